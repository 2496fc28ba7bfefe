// The single-line text's geometry: the working text style, measuring, the alignment that places
// the insertion point from the alignment point, the corner points, transformation (with the rules
// that keep mirrored text readable) and drawing.
#include <cmath>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/tables/VyDbTextStyleTableRecord.h"
#include "kit/database/tables/VyDbTextStyleTableRecordImpl.h"
#include "kit/entities/text/VyDbText.h"
#include "kit/entities/text/VyDbTextExtentsService.h"
#include "kit/entities/text/VyDbTextImpl.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector3d.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyGiCommonDraw.h"
#include "kit/runtime/VyGiGeometry.h"
#include "kit/runtime/VyGiTextStyle.h"
#include "kit/runtime/VyResult.h"

namespace {

constexpr double kTextGeomTwoPi = 6.28318530717958647692;
constexpr double kTextGeomPi = 3.14159265358979323846;
constexpr double kTextGeomTol = 1e-10;

bool textGeomIsZero(double v) { return std::fabs(v) <= kTextGeomTol; }

bool textGeomIsZAxis(const VyGeVector3d& n) {
  return textGeomIsZero(n.x) && textGeomIsZero(n.y) && textGeomIsZero(n.z - 1.0);
}

// Into [0, 2π).
double textGeomWrap(double a) {
  double r = a - std::floor(a / kTextGeomTwoPi) * kTextGeomTwoPi;
  if (r >= kTextGeomTwoPi)
    r -= kTextGeomTwoPi;
  return r;
}

// The angle of (x, y) from the X axis, in [0, 2π).
double textGeomAngleOf(double x, double y) { return textGeomWrap(std::atan2(y, x)); }

// A backward text reads the other way: its direction turns by a half turn.
double textGeomBackwardTurn(double angle) {
  double r = angle + kTextGeomPi;
  if (r > kTextGeomTwoPi)
    r -= kTextGeomTwoPi;
  return r;
}

VyGePoint3d textGeomOcsToWcs(const VyGePoint3d& ocs, const VyGeVector3d& normal) {
  if (textGeomIsZAxis(normal))
    return ocs;
  VyGePoint3d p = ocs;
  return p.transformBy(VyGeMatrix3d::planeToWorldFrame(normal));
}

VyGeVector3d textGeomOcsToWcs(const VyGeVector3d& ocs, const VyGeVector3d& normal) {
  if (textGeomIsZAxis(normal))
    return ocs;
  VyGeVector3d v = ocs;
  return v.transformBy(VyGeMatrix3d::planeToWorldFrame(normal));
}

// (x, y) turned by the angle about Z.
void textGeomRotate(double& x, double& y, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  const double rx = x * c - y * s;
  y = x * s + y * c;
  x = rx;
}

// |below| / above × size of a font's metrics; 0 without a font or above.
double textGeomDescent(bool hasFont, double above, double below, double size) {
  if (!hasFont || textGeomIsZero(above))
    return 0.0;
  return std::fabs(below) / above * size;
}

// What an alignment computation decided: each part is applied in the order listed.
struct TextGeomAlignment {
  bool setAlignmentPoint = false;
  VyGePoint3d alignmentPoint; // OCS
  bool setRotation = false;
  double rotation = 0.0;
  bool setWidthFactor = false;
  double widthFactor = 1.0;
  bool setHeight = false;
  double height = 0.0;
  bool setPosition = false;
  VyGePoint3d position; // OCS
};

// Computes the alignment of the text from its own fields without changing it. Measuring needs
// the font layer (3 "Not implemented yet" without it).
void textGeomComputeAlignment(const VyDbTextImpl* d, VyDbDatabase* db, TextGeomAlignment& out) {
  const VyDbText* entity = d->m_pText;
  int32_t v = d->m_verticalMode;
  const int32_t h = d->effectiveHorizontalMode(entity);
  if (v > 3 || h > 5)
    return;
  const VyString& text = d->m_text;
  const int32_t n = text.length();
  const char16_t last = n > 0 ? text.getAt(n - 1) : u'\0';
  const double elevation = d->m_elevation;
  const VyGePoint3d a = d->effectivePoint(entity, true);
  const VyGePoint3d p = d->effectivePoint(entity, false);
  double height = d->m_height;
  double current = 1.0, standard = 1.0;
  if (d->heightScales(entity, current, standard))
    height = height * standard / current;
  const double rotation = d->effectiveRotation(entity);
  double dx = 0.0, dy = 0.0;
  // Left/baseline text is placed by its insertion point alone, whatever its style: the alignment
  // point goes back to the origin (the common case needs no style and no measuring).
  if (h == 0 && v == 0) {
    out.setAlignmentPoint = true;
    out.alignmentPoint = VyGePoint3d(0.0, 0.0, elevation);
    return;
  }

  double size = height;
  if (!(size > 0.0))
    size = db ? db->getTEXTSIZE() : 0.0;
  VyGiTextStyle style;
  d->buildWorkingStyle(style, 0.0, size, d->m_widthFactor);
  VyDbTextMeasurement m;
  auto measure = [&](const VyGiTextStyle& s) { vyDbMeasureText(db, s, text, m); };

  if (!style.isVertical()) {
    if (h == 0 && v == 2) {
      dy = -0.5 * height;
    } else if (h == 0 && v == 3) {
      dy = -height;
    } else {
      if (h == 3 || h == 5) {
        // Aligned and fit: the rotation and the size (or width) follow from the two points.
        VyGiTextStyle fitStyle;
        d->buildWorkingStyle(fitStyle, 0.0, h == 5 ? height : 1.0, 1.0);
        if (a.isEqualTo(p)) {
          out.setRotation = true;
          out.rotation = 0.0;
          out.setWidthFactor = true;
          out.widthFactor = 1.0;
          return;
        }
        const double ddx = a.x - p.x, ddy = a.y - p.y;
        const double length = std::sqrt(ddx * ddx + ddy * ddy);
        measure(fitStyle);
        double w = m.endPosition.x;
        if (m.shxFont && !(n > 0 && last == u' '))
          w = m.maximum.x;
        double angle = textGeomAngleOf(ddx, ddy);
        if (fitStyle.isBackward())
          angle = textGeomBackwardTurn(angle);
        out.setRotation = true;
        out.rotation = angle;
        out.setWidthFactor = true;
        if (h == 3) {
          out.widthFactor = 1.0;
          if (!textGeomIsZero(w)) {
            out.setHeight = true;
            out.height = length / std::fabs(w);
          }
        } else {
          out.widthFactor = textGeomIsZero(w) ? 1.0 : length / std::fabs(w);
        }
        return;
      }
      measure(style);
      const bool shx = m.shxFont && n > 0;
      if (h == 1 || h == 4) {
        if (shx) {
          if (last == u' ')
            dx = -m.endPosition.x / 2.0;
          else if (m.minimum.x > 0.0)
            dx = -(m.minimum.x + m.maximum.x) / 2.0;
          else
            dx = -m.maximum.x / 2.0;
        } else if (m.minimum.x < 0.0) {
          dx = -(m.minimum.x + m.endPosition.x) / 2.0;
        } else {
          dx = -m.endPosition.x / 2.0;
        }
        if (h == 4)
          v = 2;
      } else if (h == 2) {
        if (m.shxFont)
          dx = (n == 0 || last != u' ') ? -m.maximum.x : -m.endPosition.x;
        else
          dx = -m.endPosition.x;
      }
      switch (v) {
      case 1: {
        const double size1 = style.textSize();
        dy = m.hasBigFont ? textGeomDescent(true, m.bigFontAbove, m.bigFontBelow, size1)
                          : textGeomDescent(m.hasFont, m.fontAbove, m.fontBelow, size1);
        break;
      }
      case 2:
        if (h == 4) {
          if (m.shxFont || m.minimum.y < -kTextGeomTol)
            dy = -(m.minimum.y + m.maximum.y) / 2.0;
          else
            dy = -(m.maximum.y - m.minimum.y) / 2.0;
        } else {
          dy = -0.5 * height;
        }
        break;
      case 3:
        dy = -height;
        break;
      default:
        break;
      }
    }
    if (style.isBackward())
      dx = -dx;
    if (style.isUpsideDown())
      dy = -dy;
    textGeomRotate(dx, dy, rotation);
    out.setPosition = true;
    out.position = VyGePoint3d(a.x + dx, a.y + dy, elevation);
    return;
  }

  // Vertical styles stack the characters downwards.
  if (h == 0) {
    out.setPosition = true;
    out.position = a;
    return;
  }
  if (h == 5) {
    out.setPosition = true;
    out.position = a;
    return;
  }
  if (h == 3) {
    if (a.isEqualTo(p)) {
      out.setRotation = true;
      out.rotation = 0.0;
      measure(style);
      dy = -(m.minimum.y + m.maximum.y);
      out.setAlignmentPoint = true;
      out.alignmentPoint = VyGePoint3d(a.x - dx, a.y - dy, elevation);
      out.setPosition = true;
      out.position = a;
      return;
    }
    VyGiTextStyle unitStyle;
    d->buildWorkingStyle(unitStyle, 0.0, 1.0, d->m_widthFactor);
    measure(unitStyle);
    const double ddx = p.x - a.x, ddy = p.y - a.y;
    double angle = textGeomWrap(std::atan2(ddy, ddx) - kTextGeomPi / 2.0);
    if (unitStyle.isBackward())
      angle = textGeomBackwardTurn(angle);
    out.setRotation = true;
    out.rotation = angle;
    out.setWidthFactor = true;
    out.widthFactor = 1.0;
    const double w = m.maximum.y - m.minimum.y;
    if (!textGeomIsZero(w)) {
      out.setHeight = true;
      out.height = std::sqrt(ddx * ddx + ddy * ddy) / std::fabs(w);
    }
    return;
  }
  measure(style);
  dy = h == 2 ? -(m.minimum.y + m.maximum.y) : -(m.minimum.y + m.maximum.y) / 2.0;
  if (style.isBackward())
    dx = -dx;
  if (style.isUpsideDown())
    dy = -dy;
  textGeomRotate(dx, dy, rotation);
  out.setPosition = true;
  out.position = VyGePoint3d(a.x + dx, a.y + dy, elevation);
}

// The modification counter of the text's style; 0 when it does not open.
uint32_t textGeomStyleRevision(const VyDbObjectId& styleId) {
  if (styleId.isNull())
    return 0;
  VySmartPtr<VyDbObject> object = styleId.tryOpenObject(kVyDbForRead, true);
  const VyDbTextStyleTableRecord* record = VyDbTextStyleTableRecord::cast(object.get());
  return record ? record->changeCount() : 0;
}

// The style record's text style, fonts loaded through the font services. Without font services
// the record's style goes out unloaded: whoever renders or measures it loads its fonts then.
void textGeomRecordStyle(const VyDbObjectId& styleId, VyGiTextStyle& style) {
  VySmartPtr<VyDbObject> object = styleId.tryOpenObject(kVyDbForRead, true);
  const VyDbTextStyleTableRecord* record = VyDbTextStyleTableRecord::cast(object.get());
  if (!record)
    return;
  try {
    vyGiFromDbTextStyle(record, style);
  } catch (const VyError& e) {
    if (e.code() != eNotInitializedYet)
      throw;
    style = static_cast<const VyGiTextStyle&>(*record->textStyleImpl());
  }
}

} // namespace

// ---- Working style and measuring ----------------------------------------------------------------

void VyDbTextImpl::buildWorkingStyle(VyGiTextStyle& style, double oblique, double textSize,
                                     double xScale) const {
  const VyDbObjectId styleId = resolveTextStyle();
  if (!styleId.isNull())
    textGeomRecordStyle(styleId, style);
  const bool styleUpsideDown = style.isUpsideDown();
  const bool styleBackward = style.isBackward();
  style.setObliquingAngle(oblique);
  style.setTextSize(textSize);
  style.setXScale(xScale);
  style.setUpsideDown(isMirroredInY() || styleUpsideDown);
  style.setBackward(isMirroredInX() || styleBackward);
}

void VyDbTextImpl::measureText(double heightFactor, VyGePoint3d& minimum, VyGePoint3d& maximum,
                               double& boxHeight, double& boxWidth, double& descent) const {
  VyGiTextStyle style;
  buildWorkingStyle(style, m_oblique, m_height * heightFactor, m_widthFactor);
  VyDbTextMeasurement m;
  vyDbMeasureText(m_pDatabase, style, m_text, m);
  minimum = m.minimum;
  maximum = m.maximum;
  boxHeight = maximum.y - minimum.y;
  boxWidth = maximum.x - minimum.x;
  if (style.isUpsideDown()) {
    boxHeight = -boxHeight;
    minimum.y = -minimum.y;
  }
  if (style.isBackward()) {
    boxWidth = -boxWidth;
    minimum.x = -minimum.x;
  }
  descent = textGeomDescent(m.hasFont, m.fontAbove, m.fontBelow, style.textSize());
}

// ---- Alignment ----------------------------------------------------------------------------------

void VyDbText::adjustAlignment(const VyDbDatabase* database) {
  VyDbTextImpl* d = VyDbTextImpl::getImpl(this);
  checkReadable();
  if (d->m_verticalMode > 3 || d->m_horizontalMode > 5)
    return;
  VyDbDatabase* db = const_cast<VyDbDatabase*>(database);
  if (!db)
    db = this->database();
  if (!db)
    throw VyError(eNoDatabase);

  TextGeomAlignment result;
  textGeomComputeAlignment(d, db, result);
  checkWritable();
  if (result.setAlignmentPoint)
    d->storePoint(this, result.alignmentPoint, true);
  if (result.setRotation)
    setRotation(result.rotation);
  if (result.setWidthFactor)
    setWidthFactor(result.widthFactor);
  if (result.setHeight)
    setHeight(result.height);
  if (result.setPosition)
    d->storePoint(this, result.position, false);
  d->m_styleRevision = textGeomStyleRevision(d->resolveTextStyle());
}

void VyDbTextImpl::drawPlacement(VyGePoint3d& ocsPosition, double& rotation, double& height,
                                 double& widthFactor) const {
  ocsPosition = effectivePoint(m_pText, false);
  rotation = effectiveRotation(m_pText);
  height = m_height;
  double current = 1.0, standard = 1.0;
  if (heightScales(m_pText, current, standard))
    height = m_height * standard / current;
  widthFactor = m_widthFactor;
  const int32_t h = effectiveHorizontalMode(m_pText);
  if ((m_verticalMode == 0 && h == 0) || m_verticalMode > 3 || h > 5 || !m_pDatabase)
    return;
  if (textGeomStyleRevision(resolveTextStyle()) == m_styleRevision)
    return;
  // The style changed since the alignment was computed: draw where the text belongs now, but
  // leave the entity as it is (drawing never writes to the drawing).
  TextGeomAlignment result;
  try {
    textGeomComputeAlignment(this, m_pDatabase, result);
  } catch (const VyError& e) {
    if (e.code() != eNotImplementedYet)
      throw;
    return;
  }
  if (result.setRotation)
    rotation = result.rotation;
  if (result.setWidthFactor)
    widthFactor = result.widthFactor;
  if (result.setHeight)
    height = result.height;
  if (result.setPosition)
    ocsPosition = result.position;
}

// ---- Corner points ------------------------------------------------------------------------------

void VyDbText::getBoundingPoints(VyGePoint3dArray& points) const {
  const VyDbTextImpl* d =
      static_cast<const VyDbTextImpl*>(static_cast<VyDbEntityImpl*>(checkReadable()));
  double factor = 1.0, current = 1.0, standard = 1.0;
  if (d->heightScales(this, current, standard))
    factor = standard / current;
  VyGePoint3d m, mx;
  double boxHeight = 0.0, boxWidth = 0.0, descent = 0.0;
  d->measureText(factor, m, mx, boxHeight, boxWidth, descent);
  const VyGePoint3d at = d->effectivePoint(this, false);
  const double x = at.x, y = at.y, z = at.z;
  VyGePoint3d corners[4] = {VyGePoint3d(x + m.x, y + m.y + boxHeight, z),
                            VyGePoint3d(x + m.x + boxWidth, y + m.y + boxHeight, z),
                            VyGePoint3d(x + m.x, y + m.y, z),
                            VyGePoint3d(x + m.x + boxWidth, y + m.y, z)};
  double rotation = d->effectiveRotation(this);
  if (std::fabs(rotation) > 1e10 || d->m_rotation == 0.0)
    rotation = 0.0;
  if (rotation != 0.0) {
    for (VyGePoint3d& c : corners) {
      double rx = c.x - x, ry = c.y - y;
      textGeomRotate(rx, ry, rotation);
      c.x = x + rx;
      c.y = y + ry;
    }
  }
  points.clear();
  for (const VyGePoint3d& c : corners)
    points.append(textGeomOcsToWcs(c, d->normal()));
}

// ---- Transformation -----------------------------------------------------------------------------

VyResult VyDbTextImpl::transformData(const VyGeMatrix3d& matrix, bool mirrorText, bool upsideDown) {
  // Everything is computed into locals first: measuring may fail, and a failed transformation
  // must leave the text as it was.
  const VyGeVector3d oldNormal = m_normal;
  VyGeVector3d mappedNormal = oldNormal;
  mappedNormal.transformBy(matrix);
  const double normalLength = mappedNormal.length();
  const VyGeVector3d newNormal =
      std::fabs(normalLength) > kTextGeomTol ? mappedNormal / normalLength : oldNormal;
  const double newThickness = m_thickness * normalLength;

  const VyGeMatrix3d t = VyGeMatrix3d::worldToPlaneFrame(newNormal) * matrix *
                         VyGeMatrix3d::planeToWorldFrame(oldNormal);
  const bool mirrored = t.determinant3x3() < 0.0;

  VyGePoint3d position(m_position.x, m_position.y, m_elevation);
  VyGePoint3d alignment(m_alignmentPoint.x, m_alignmentPoint.y, m_elevation);
  position.transformBy(t);
  alignment.transformBy(t);

  double rotation = m_rotation;
  if (std::fabs(rotation) > 1e16)
    rotation = 0.0;
  VyGeVector3d u(1.0, 0.0, 0.0);
  VyGeVector3d up(0.0, m_height, 0.0);
  u.rotateBy(rotation, VyGeVector3d::kZAxis);
  up.rotateBy(rotation, VyGeVector3d::kZAxis);
  if (m_height > 0.0)
    u *= m_widthFactor == 0.0 ? m_height : m_height * m_widthFactor;
  if (m_oblique != 0.0) {
    up.rotateBy(-m_oblique, VyGeVector3d::kZAxis);
    const double c = std::cos(m_oblique);
    if (c != 0.0)
      up /= c;
  }
  const VyGeVector3d u0 = u;
  VyGeMatrix3d block = t;
  block.setTranslationPart(VyGeVector3d(0.0, 0.0, 0.0));
  u.transformBy(block);
  up.transformBy(block);
  rotation = textGeomAngleOf(u.x, u.y);

  const int32_t h = m_horizontalMode;
  if ((h == 5 || h == 3) && position.distanceTo(alignment) == 0.0)
    rotation = 0.0;

  uint8_t flags = m_generationFlags;
  if (mirrored) {
    if (mirrorText) {
      if (upsideDown) {
        flags ^= kMirroredInY;
      } else {
        flags ^= kMirroredInX;
        rotation = textGeomAngleOf(-u.x, -u.y);
      }
    } else {
      VyGePoint3d m, mx;
      double boxHeight = 0.0, boxWidth = 0.0, descent = 0.0;
      measureText(matrix.maxAxisScale(), m, mx, boxHeight, boxWidth, descent);
      const double ox = u0.x, oy = u0.y, nx = u.x, ny = u.y;
      const bool zox = textGeomIsZero(ox), znx = textGeomIsZero(nx);
      const bool turned = (ox > 0.0 && !zox && ((nx < 0.0 && !znx) || (znx && ny < 0.0))) ||
                          (ox < 0.0 && !zox && ((nx > 0.0 && !znx) || (znx && ny > 0.0))) ||
                          (zox && oy > 0.0 && nx < 0.0 && !znx) ||
                          (zox && oy < 0.0 && nx > 0.0 && !znx) ||
                          (znx && zox && textGeomIsZero(oy + ny));
      if (turned) {
        rotation = textGeomWrap(rotation + kTextGeomPi);
        const VyGeVector3d s(std::cos(rotation) * boxWidth, std::sin(rotation) * boxWidth, 0.0);
        position -= s;
        if (h == 0)
          alignment -= s;
        else if (h == 2 || h == 3 || h == 5)
          alignment += s;
      } else {
        const VyGeVector3d s(-std::sin(rotation), std::cos(rotation), 0.0);
        const int32_t y = h == 4 ? 2 : m_verticalMode;
        const bool descentIsBottom = std::fabs(std::fabs(m.y) - descent) <= kTextGeomTol;
        VyGeVector3d k(0.0, 0.0, 0.0);
        switch (y) {
        case 0:
          k = s * (mx.y + m.y);
          break;
        case 1:
          k = s * -(mx.y - m.y);
          if (!descentIsBottom)
            k -= s * (2.0 * descent);
          break;
        case 2:
          if (h != 4 && descentIsBottom)
            k = s * descent;
          break;
        case 3:
          k = s * (mx.y - m.y);
          break;
        default:
          break;
        }
        if (flags & kMirroredInY)
          k = -k;
        position -= k;
        if (y != 0)
          alignment += k;
        else if (h == 2 && u0.dotProduct(u) <= 0.0)
          alignment += k;
        else
          alignment -= k;
      }
    }
  }

  double height = m_height, oblique = m_oblique, widthFactor = m_widthFactor;
  if (m_height > 0.0) {
    const double uu = u.dotProduct(u);
    const VyGeVector3d s = uu > 0.0 ? up - u * (up.dotProduct(u) / uu) : up;
    height = s.length();
    if (textGeomIsZero(up.dotProduct(u)) || !(height > 0.0)) {
      oblique = 0.0;
    } else if (!mirrored) {
      oblique = textGeomWrap(std::atan2(up.x * s.y - up.y * s.x, up.x * s.x + up.y * s.y));
    } else {
      oblique = up.angleTo(s);
    }
    widthFactor = height > 0.0 ? u.length() / height : m_widthFactor;
  }

  const double values[] = {position.x, position.y, alignment.x, alignment.y, alignment.z,
                           rotation,   height,     oblique,     widthFactor, newThickness};
  for (double v : values)
    if (!std::isfinite(v))
      throw VyError(eDegenerateGeometry);

  m_normal = newNormal;
  m_thickness = newThickness;
  m_position.set(position.x, position.y);
  m_alignmentPoint.set(alignment.x, alignment.y);
  m_elevation = alignment.z;
  m_rotation = rotation;
  m_generationFlags = flags;
  m_height = height;
  m_oblique = oblique;
  m_widthFactor = widthFactor;
  return eOk;
}

VyResult VyDbText::subTransformBy(const VyGeMatrix3d& matrix) {
  if (!matrix.hasUniformScaleOrthogonalAxes())
    return eCannotTransformByNonUniformScaling;
  checkWritable();
  VyDbTextImpl* d = textImpl();
  VyDbDatabase* db = database();
  const bool mirrorText = db ? db->getMIRRTEXT() : false;
  d->transformContextData(this, matrix, mirrorText, false);
  const VyResult r = d->transformData(matrix, mirrorText, false);
  if (r == eOk)
    transformXData(matrix);
  return r;
}

VyResult VyDbText::subGetTransformedCopy(const VyGeMatrix3d& matrix,
                                         VySmartPtr<VyDbEntity>& copy) const {
  VySmartPtr<VyRxObject> cloned = clone();
  VyDbText* text = VyDbText::cast(cloned.get());
  if (!text)
    throw VyError_NotThatKindOfClass(cloned ? cloned->runtimeClass() : nullptr, VyDbText::desc());
  VyDbTextImpl* d = text->textImpl();
  d->transformContextData(text, matrix, true, true);
  const VyResult r = d->transformData(matrix, true, true);
  if (r != eOk)
    return r;
  text->transformXData(matrix);
  copy = VySmartPtr<VyDbEntity>(text);
  return eOk;
}

// ---- Drawing ------------------------------------------------------------------------------------

uint32_t VyDbText::setAttributesHook(VyGiDrawableTraits* traits) const {
  return VyDbEntity::setAttributesHook(traits);
}

bool VyDbText::worldDrawHook(VyGiWorldDraw* worldDraw) const {
  const VyDbTextImpl* d =
      static_cast<const VyDbTextImpl*>(static_cast<VyDbEntityImpl*>(checkReadable()));
  drawString(worldDraw, d->m_text);
  return true;
}

void VyDbText::drawString(VyGiWorldDraw* worldDraw, const VyString& text) const {
  const VyDbTextImpl* d =
      static_cast<const VyDbTextImpl*>(static_cast<VyDbEntityImpl*>(checkReadable()));
  VyGePoint3d ocsPosition;
  double rotation = 0.0, height = 0.0, widthFactor = 1.0;
  d->drawPlacement(ocsPosition, rotation, height, widthFactor);

  VyGiTextStyle style;
  d->buildWorkingStyle(style, d->m_oblique, height, widthFactor);
  const VyGeVector3d direction =
      textGeomOcsToWcs(VyGeVector3d(std::cos(rotation), std::sin(rotation), 0.0), d->normal());
  const VyGePoint3d position = textGeomOcsToWcs(ocsPosition, d->normal());
  worldDraw->geometry().text(position, d->normal(), direction, text.c_str(), text.length(), false,
                             style);
}

void VyDbText::viewportDrawHook(VyGiViewportDraw*) const {}
