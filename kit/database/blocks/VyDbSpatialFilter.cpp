// The spatial filter: its clip definition, caches, file forms, the inverted-clip outline and the
// round trip of inverted clips through older formats.
#include "kit/database/blocks/VyDbSpatialFilter.h"

#include <cmath>

#include "kit/database/blocks/VyDbSpatialFilterImpl.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/dictionaries/VyDbXrecord.h"
#include "kit/database/dictionaries/VyResBuf.h"
#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/objects/VyDbFilingSupport.h"
#include "kit/geometry/core/VyGeExtents3d.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/geometry/core/VyGeVector2d.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxDictionary.h"

namespace {

constexpr double kDbSpfPlaneOff = VyGiClipBoundary::kPlaneOff;
// Half a slit: the two sides of the keyhole slit lie this far apart.
constexpr double kDbSpfSlitWidth = 4e-05;
constexpr const char16_t* kDbSpfRoundTripKey = u"ACAD_XREC_ROUNDTRIP";
constexpr const char16_t* kDbSpfRoundTripMark = u"ACAD_INVERTEDCLIP_ROUNDTRIP";
constexpr const char16_t* kDbSpfRoundTripCompare = u"ACAD_INVERTEDCLIP_ROUNDTRIP_COMPARE";
// 83 "Object improperly read".

VySmartPtr<VyRxObject> dbSpfPseudoConstructor() {
  return VySmartPtr<VyRxObject>(static_cast<VyRxObject*>(new VyDbSpatialFilter()), kVyRxObjAttach);
}

VyDbSpatialFilterImpl* dbSpfData(const VyDbSpatialFilter* f) { return f->spatialImpl(); }

const VyDbSpatialFilterImpl* dbSpfReadable(const VyDbSpatialFilter* f) {
  f->checkReadable();
  return f->spatialImpl();
}

VyDbSpatialFilterImpl* dbSpfWritable(VyDbSpatialFilter* f) {
  f->checkWritable();
  return f->spatialImpl();
}

VyGeMatrix3d dbSpfUsable(const VyGeMatrix3d& m) {
  return vyDbIsSingularClipMatrix(m) ? VyGeMatrix3d() : m;
}

bool dbSpfFiniteMatrix(const VyGeMatrix3d& m) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (!std::isfinite(m(r, c)))
        return false;
  return true;
}

bool dbSpfFinitePoints(const VyArray<VyGePoint2d>& points) {
  for (uint32_t i = 0; i < points.length(); ++i)
    if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y))
      return false;
  return true;
}

// The inverse of the world-to-clip matrix as the filter hands it out.
VyGeMatrix3d dbSpfClipToWorld(const VyGeMatrix3d& toClip) {
  VyGeMatrix3d result;
  if (vyDbIsSingularClipMatrix(toClip))
    return result;
  // A determinant that small leaves the identity.
  toClip.inverse(result, 1e-300);
  return result;
}

void dbSpfWriteMatrixDwg(VyDbDwgFiler* filer, const VyGeMatrix3d& m) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c)
      filer->writeDouble(m(r, c));
}

void dbSpfReadMatrixDwg(VyDbDwgFiler* filer, VyGeMatrix3d& m) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c)
      m(r, c) = filer->readDouble();
}

// The first intersection of the line through a with direction d and the segment p-q: the
// parameter along the line; false when parallel or outside the segment.
bool dbSpfLineHitsSegment(const VyGePoint2d& a, const VyGeVector2d& d, const VyGePoint2d& p,
                          const VyGePoint2d& q, double& t) {
  const VyGeVector2d e = q - p;
  const double denom = d.crossProduct(e);
  if (std::fabs(denom) <= 1e-300)
    return false;
  const VyGeVector2d ap = p - a;
  t = ap.crossProduct(e) / denom;
  const double s = ap.crossProduct(d) / denom;
  return s >= 0.0 && s <= 1.0 && std::isfinite(t);
}

double dbSpfPointSegmentDistance(const VyGePoint2d& p, const VyGePoint2d& a, const VyGePoint2d& b) {
  const VyGeVector2d ab = b - a;
  const double len2 = ab.lengthSqrd();
  double t = len2 > 0.0 ? (p - a).dotProduct(ab) / len2 : 0.0;
  t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
  return p.distanceTo(a + ab * t);
}

} // namespace

// ---- Free helpers -------------------------------------------------------------------------------

bool vyDbIsSingularClipMatrix(const VyGeMatrix3d& m) {
  if (!dbSpfFiniteMatrix(m))
    return true;
  const VyGeVector3d cols[3] = {m.xAxis(), m.yAxis(), m.zAxis()};
  double len[3];
  for (int i = 0; i < 3; ++i) {
    len[i] = cols[i].length();
    if (!(len[i] > 1e-300))
      return true;
  }
  for (int i = 0; i < 3; ++i)
    for (int k = i + 1; k < 3; ++k) {
      const VyGeVector3d a = cols[i] * (1.0 / len[i]);
      const VyGeVector3d b = cols[k] * (1.0 / len[k]);
      if (!(a.crossProduct(b).length() > 1e-300))
        return true;
    }
  return false;
}

bool vyDbKeyholeOutline(const VyArray<VyGePoint2d>& boundaryIn, double minX, double minY,
                        double maxX, double maxY, VyArray<VyGePoint2d>& outline) {
  VyArray<VyGePoint2d> boundary;
  if (boundaryIn.length() == 2) {
    const VyGePoint2d& a = boundaryIn[0];
    const VyGePoint2d& b = boundaryIn[1];
    boundary.append(VyGePoint2d(a.x, b.y));
    boundary.append(VyGePoint2d(b.x, b.y));
    boundary.append(VyGePoint2d(b.x, a.y));
    boundary.append(VyGePoint2d(a.x, a.y));
  } else {
    boundary = boundaryIn;
  }
  const uint32_t n = boundary.length();
  if (n == 0 || !dbSpfFinitePoints(boundary) || !std::isfinite(minX) || !std::isfinite(minY) ||
      !std::isfinite(maxX) || !std::isfinite(maxY))
    return false;
  const VyGePoint2d corner[4] = {VyGePoint2d(minX, minY), VyGePoint2d(minX, maxY),
                                 VyGePoint2d(maxX, maxY), VyGePoint2d(maxX, minY)};
  // The nearest pair of boundary vertex and rectangle edge; only a strictly smaller distance
  // replaces the pair found so far.
  uint32_t v = 0;
  int j = 0;
  double best = -1.0;
  for (uint32_t i = 0; i < n; ++i)
    for (int k = 0; k < 4; ++k) {
      const double d = dbSpfPointSegmentDistance(boundary[i], corner[k], corner[(k + 1) % 4]);
      if (best < 0.0 || d < best) {
        best = d;
        v = i;
        j = k;
      }
    }
  // The boundary turned so that the chosen vertex is its second one: both edges at it then lie
  // inside the vertex list, and the outline never has to wrap around its ends.
  if (n >= 3) {
    VyArray<VyGePoint2d> turned;
    turned.reserve(n);
    for (uint32_t i = 0; i < n; ++i)
      turned.append(boundary[(i + v + n - 1) % n]);
    boundary = turned;
    v = 1;
  }
  const VyGePoint2d P = boundary[v];
  const VyGePoint2d& c0 = corner[j];
  const VyGePoint2d& c1 = corner[(j + 1) % 4];
  VyGeVector2d along = c1 - c0;
  const double edgeLength = along.length();
  if (!(edgeLength > 0.0))
    return false;
  along = along * (1.0 / edgeLength);
  const double t = (P - c0).dotProduct(along);
  const VyGePoint2d Q = c0 + along * t;
  // The slit runs across the edge's direction; its second side is shifted along the edge: toward
  // the edge's end corner when it meets the boundary after P, toward its first corner when before.
  const VyGeVector2d across = along.perpVector();
  bool found = false;
  uint32_t w = 0;
  VyGePoint2d X;
  VyGeVector2d shift;
  double nearest = 0.0;
  for (int sense = 0; sense < 2; ++sense) {
    const VyGeVector2d s = along * (sense == 0 ? kDbSpfSlitWidth : -kDbSpfSlitWidth);
    const VyGePoint2d start = P + s;
    for (uint32_t k = 0; k < n; ++k) {
      double hit = 0.0;
      if (!dbSpfLineHitsSegment(start, across, boundary[k], boundary[(k + 1) % n], hit))
        continue;
      // The side of the slit must leave on the boundary edge that matches the shift's sense, so
      // that the slit's two sides never cross.
      const bool after = k >= v;
      if (after != (sense == 0))
        continue;
      const VyGePoint2d x = start + across * hit;
      const double dist = x.distanceTo(P);
      if (!found || dist < nearest) {
        found = true;
        nearest = dist;
        w = k;
        X = x;
        shift = s;
      }
    }
  }
  if (!found)
    return false;
  VyArray<VyGePoint2d> out;
  out.reserve(n + 7);
  const uint32_t low = w < v ? w : v;
  const uint32_t high = w < v ? v : w;
  for (uint32_t i = 0; i <= low; ++i)
    out.append(boundary[i]);
  auto appendCorners = [&]() {
    for (int k = 0; k < 4; ++k)
      out.append(corner[(j - k + 8) % 4]);
  };
  if (w < v) {
    out.append(X);
    out.append(Q + shift);
    appendCorners();
    out.append(Q);
    out.append(P);
  } else {
    out.append(Q);
    appendCorners();
    out.append(Q + shift);
    out.append(X);
  }
  for (uint32_t i = high + 1; i < n; ++i)
    out.append(boundary[i]);
  outline = out;
  return true;
}

// ---- Class record -------------------------------------------------------------------------------

VY_RX_DEFINE_MEMBERS_NAMED(VyDbSpatialFilter, VyDbFilter, u"AcDbSpatialFilter",
                           dbSpfPseudoConstructor, vyDwgNumber(VyDwgRelease::kR14Beta), 0, 0,
                           u"SPATIAL_FILTER", u"ObjectDBX Classes", 0x180)

// ---- Construction and definition ----------------------------------------------------------------

VyDbSpatialFilter::VyDbSpatialFilter() : VyDbFilter(new VyDbSpatialFilterImpl()) {}

VyDbSpatialFilter::~VyDbSpatialFilter() = default;

VyDbSpatialFilterImpl* VyDbSpatialFilter::spatialImpl() const {
  return static_cast<VyDbSpatialFilterImpl*>(impl());
}

VyRxClass* VyDbSpatialFilter::indexClass() const {
  VyRxDictionary* classes = vyrxCachedClassDictionary();
  return classes ? VyRxClass::cast(classes->getByKey(VyString(u"AcDbSpatialIndex")).get())
                 : nullptr;
}

bool VyDbSpatialFilter::isEnabled() const { return dbSpfReadable(this)->m_enabled; }

bool VyDbSpatialFilter::isInverted() const { return dbSpfReadable(this)->m_inverted; }

void VyDbSpatialFilter::setInverted(bool inverted) {
  VyDbSpatialFilterImpl* d = dbSpfWritable(this);
  d->m_inverted = inverted;
  d->m_invertedOutline = VyArray<VyGePoint2d>();
}

void VyDbSpatialFilter::getDefinition(VyGiClipBoundary& boundary, bool& enabled,
                                      bool forPlot) const {
  checkReadable();
  const VyDbDatabase* db = database();
  getDefinitionWithFrame(boundary, enabled, forPlot, db ? db->getXCLIPFRAME() : int16_t(0));
}

void VyDbSpatialFilter::getDefinitionWithFrame(VyGiClipBoundary& boundary, bool& enabled,
                                               bool forPlot, int16_t xclipFrame) const {
  const VyDbSpatialFilterImpl* c = dbSpfReadable(this);
  VyDbSpatialFilterImpl* d = dbSpfData(this);
  boundary.normal = d->normal;
  boundary.origin = d->origin;
  boundary.points = d->m_inverted ? d->computeInvertedOutline() : d->points;
  boundary.toClipSpace = dbSpfUsable(d->toClipSpace);
  boundary.inverseBlockTransform = dbSpfUsable(d->inverseBlockTransform);
  boundary.frontClipZ = d->frontClipZ;
  boundary.backClipZ = d->backClipZ;
  boundary.clipFront = d->clipFront;
  boundary.clipBack = d->clipBack;
  boundary.drawBoundary = forPlot ? xclipFrame == 1 : xclipFrame != 0;
  enabled = c->m_enabled;
}

void VyDbSpatialFilter::setDefinition(const VyGiClipBoundary& boundary, bool enabled) {
  VyDbSpatialFilterImpl* d = dbSpfWritable(this);
  d->normal = boundary.normal;
  d->origin = boundary.origin;
  d->points = boundary.points;
  d->toClipSpace = boundary.toClipSpace;
  d->inverseBlockTransform = boundary.inverseBlockTransform;
  d->frontClipZ = boundary.frontClipZ;
  d->backClipZ = boundary.backClipZ;
  d->clipFront = boundary.clipFront;
  d->clipBack = boundary.clipBack;
  d->m_enabled = enabled;
  d->m_inverted = false;
  d->definitionChanged();
}

void VyDbSpatialFilter::setDefinitionFromMatrix(const VyArray<VyGePoint2d>& points,
                                                const VyGeMatrix3d& toClipSpace, double frontClip,
                                                double backClip, bool enabled) {
  checkWritable(false, false);
  if (!dbSpfFiniteMatrix(toClipSpace) || !dbSpfFinitePoints(points) || std::isnan(frontClip) ||
      std::isnan(backClip))
    throw VyError(eInvalidInput);
  VyDbSpatialFilterImpl* d = dbSpfWritable(this);
  d->toClipSpace = toClipSpace;
  const VyGeMatrix3d m = dbSpfClipToWorld(toClipSpace);
  const VyGeVector3d t = m.translationPart();
  d->origin = VyGePoint3d(t.x, t.y, t.z);
  d->normal = m.zAxis();
  d->points = points;
  d->frontClipZ = frontClip;
  d->clipFront = frontClip != kDbSpfPlaneOff;
  d->backClipZ = backClip;
  d->clipBack = backClip != kDbSpfPlaneOff;
  d->m_enabled = enabled;
  d->definitionChanged();
}

void VyDbSpatialFilter::setDefinitionFromNormal(const VyArray<VyGePoint2d>& points,
                                                const VyGeVector3d& normal, double elevation,
                                                double frontClip, double backClip, bool enabled) {
  checkWritable(false, false);
  if (!std::isfinite(normal.x) || !std::isfinite(normal.y) || !std::isfinite(normal.z) ||
      !(normal.length() > 0.0) || !std::isfinite(elevation))
    throw VyError(eInvalidInput);
  const VyGeMatrix3d toClip = VyGeMatrix3d::makeTranslation(VyGeVector3d(0.0, 0.0, -elevation)) *
                              VyGeMatrix3d::worldToPlaneFrame(normal);
  setDefinitionFromMatrix(points, toClip, frontClip, backClip, enabled);
}

void VyDbSpatialFilter::getDefinitionData(VyArray<VyGePoint2d>& points, VyGeVector3d& normal,
                                          double& elevation, double& frontClip, double& backClip,
                                          bool& enabled) const {
  const VyDbSpatialFilterImpl* d = dbSpfReadable(this);
  points = d->points;
  normal = d->normal;
  elevation = -d->toClipSpace(2, 3);
  frontClip = d->frontClipZ;
  backClip = d->backClipZ;
  enabled = d->m_enabled;
}

void VyDbSpatialFilter::getPoints(VyArray<VyGePoint2d>& points) const {
  points = dbSpfReadable(this)->points;
}

VyGeMatrix3d VyDbSpatialFilter::getClipSpaceToWcsMatrix() const {
  return dbSpfClipToWorld(dbSpfReadable(this)->toClipSpace);
}

VyGeMatrix3d VyDbSpatialFilter::getOriginalInverseBlockXform() const {
  return dbSpfReadable(this)->inverseBlockTransform;
}

VyGeExtents3d VyDbSpatialFilter::clipExtents() const {
  checkReadable();
  return dbSpfData(this)->computeClipExtents();
}

VyArray<VyGePoint2d> VyDbSpatialFilter::invertedOutline() const {
  checkReadable();
  return dbSpfData(this)->computeInvertedOutline();
}

// ---- Caches -------------------------------------------------------------------------------------

const VyGeExtents3d& VyDbSpatialFilterImpl::computeClipExtents() {
  if (m_clipExtentsValid)
    return m_clipExtents;
  if (points.length() < 2)
    throw VyError(eNotInitializedYet);
  double minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
  for (uint32_t i = 1; i < points.length(); ++i) {
    const VyGePoint2d& p = points[i];
    minX = p.x < minX ? p.x : minX;
    maxX = p.x > maxX ? p.x : maxX;
    minY = p.y < minY ? p.y : minY;
    maxY = p.y > maxY ? p.y : maxY;
  }
  m_clipExtents.set(VyGePoint3d(minX, minY, clipBack ? backClipZ : -kDbSpfPlaneOff),
                    VyGePoint3d(maxX, maxY, clipFront ? frontClipZ : kDbSpfPlaneOff));
  m_clipExtentsValid = true;
  return m_clipExtents;
}

const VyArray<VyGePoint2d>& VyDbSpatialFilterImpl::computeInvertedOutline() {
  if (!m_invertedOutline.isEmpty() || points.length() < 2)
    return m_invertedOutline;
  // The extents of the owning reference drawn without its clip need the drawing pipeline, which
  // this library does not have: the box comes from the clip's own extents, as for a filter
  // without a reference.
  const VyGeExtents3d& box = computeClipExtents();
  if (!box.isValidExtents() ||
      !vyDbKeyholeOutline(points, box.minPoint().x, box.minPoint().y, box.maxPoint().x,
                          box.maxPoint().y, m_invertedOutline))
    m_invertedOutline = points;
  return m_invertedOutline;
}

// ---- Older formats ------------------------------------------------------------------------------

void VyDbSpatialFilterImpl::prepareForOlderSave(VyDbObject* object, int32_t saveType,
                                                int32_t version) {
  VyDbFilterImpl::prepareForOlderSave(object, saveType, version);
  VyDbDatabase* db = object ? object->database() : nullptr;
  VyDbHostAppServices* host = db ? db->getHostServices() : nullptr;
  if (vyDwgAtMost(version, VyDwgRelease::kR12) || !host || !host->getSaveRoundTrip() || !m_inverted)
    return;
  const VyArray<VyGePoint2d> outline = computeInvertedOutline();
  if (points.length() < 2 || outline.length() < 3)
    return;
  VySmartPtr<VyResBuf> head = VyResBuf::createWithType(102);
  head->setString(VyString(kDbSpfRoundTripMark));
  VySmartPtr<VyResBuf> tail = head;
  auto appendItem = [&](VySmartPtr<VyResBuf> item) {
    tail->setNext(item.get());
    tail = item;
  };
  auto appendPoints = [&](const VyArray<VyGePoint2d>& list) {
    for (uint32_t i = 0; i < list.length(); ++i) {
      VySmartPtr<VyResBuf> p = VyResBuf::createWithType(10);
      p->setPoint3d(VyGePoint3d(list[i].x, list[i].y, 0.0));
      appendItem(p);
    }
  };
  appendPoints(points);
  VySmartPtr<VyResBuf> mark = VyResBuf::createWithType(102);
  mark->setString(VyString(kDbSpfRoundTripCompare));
  appendItem(mark);
  appendPoints(outline);
  object->promoteToWrite();
  VySmartPtr<VyDbXrecord> record = vyOpenXrecordByKey(object, VyString(kDbSpfRoundTripKey), true);
  if (!record || record->setDataChain(head.get(), db) != eOk)
    return;
  points = outline;
  m_clipExtentsValid = false;
}

void VyDbSpatialFilterImpl::restoreAfterOlderLoad(VyDbObject* object, int32_t saveType,
                                                  int32_t version) {
  VyDbFilterImpl::restoreAfterOlderLoad(object, saveType, version);
  if (!object || m_extDictId.isNull())
    return;
  VySmartPtr<VyDbXrecord> record = vyOpenXrecordByKey(object, VyString(kDbSpfRoundTripKey), false);
  if (!record)
    return;
  VyArray<VyGePoint2d> own, compare;
  bool marked = false;
  int part = 0;
  VySmartPtr<VyResBuf> rb = record->getDataChain(object->database());
  // Each pass moves one buffer on; the chain ends the loop.
  for (; rb; rb = rb->next()) {
    if (rb->restype() == 102) {
      const VyString text = rb->getString();
      if (part == 0 && text.compare(kDbSpfRoundTripMark) == 0) {
        marked = true;
        part = 1;
      } else if (part == 1 && text.compare(kDbSpfRoundTripCompare) == 0) {
        part = 2;
      } else {
        part = 3; // not a record of this form
      }
    } else if (rb->restype() == 10 && (part == 1 || part == 2)) {
      const VyGePoint3d p = rb->getPoint3d();
      (part == 1 ? own : compare).append(VyGePoint2d(p.x, p.y));
    }
  }
  record->setErased(true);
  // The record applies only when the file still holds the outline that was written with it.
  if (!marked || part != 2 || own.length() < 2 || compare.length() != points.length())
    return;
  for (uint32_t i = 0; i < compare.length(); ++i)
    if (!compare[i].isEqualTo(points[i]))
      return;
  object->promoteToWrite();
  m_inverted = true;
  m_invertedOutline = points;
  points = own;
  m_clipExtentsValid = false;
  if (m_invertedOutline.length() == points.length()) {
    bool same = true;
    for (uint32_t i = 0; i < points.length() && same; ++i)
      same = m_invertedOutline[i].isEqualTo(points[i]);
    if (same)
      m_invertedOutline = VyArray<VyGePoint2d>();
  }
}

// ---- Filing -------------------------------------------------------------------------------------

VyResult VyDbSpatialFilter::readDwgFields(VyDbDwgFiler* filer) {
  const VyResult r = VyDbFilter::readDwgFields(filer);
  if (r != eOk)
    return r;
  VyDbSpatialFilterImpl* d = dbSpfData(this);
  const int16_t n = filer->readInt16();
  if (n < 0)
    throw VyError(eObjectImproperlyRead);
  // At most 32767 points, each read from the data before it is kept.
  VyArray<VyGePoint2d> points;
  for (int16_t i = 0; i < n; ++i)
    points.append(filer->readPoint2d());
  d->points = points;
  d->normal = filer->readVector3d();
  d->origin = filer->readPoint3d();
  d->m_enabled = filer->readInt16() != 0;
  d->clipFront = filer->readInt16() != 0;
  d->frontClipZ = d->clipFront ? filer->readDouble() : kDbSpfPlaneOff;
  d->clipBack = filer->readInt16() != 0;
  d->backClipZ = d->clipBack ? filer->readDouble() : kDbSpfPlaneOff;
  dbSpfReadMatrixDwg(filer, d->inverseBlockTransform);
  dbSpfReadMatrixDwg(filer, d->toClipSpace);
  d->m_inverted = false;
  d->m_invertedOutline = VyArray<VyGePoint2d>();
  if (filer->filerType() != kVyDbFileFiler) {
    d->m_inverted = filer->readBool();
    if (d->m_inverted) {
      const int16_t m = filer->readInt16();
      if (m < 0)
        throw VyError(eObjectImproperlyRead);
      VyArray<VyGePoint2d> outline;
      for (int16_t i = 0; i < m; ++i)
        outline.append(filer->readPoint2d());
      d->m_invertedOutline = outline;
    }
  }
  d->m_clipExtentsValid = false;
  return eOk;
}

void VyDbSpatialFilter::writeDwgFields(VyDbDwgFiler* filer) const {
  VyDbFilter::writeDwgFields(filer);
  VyDbSpatialFilterImpl* d = dbSpfData(this);
  const uint32_t n = d->points.length() > 32767u ? 32767u : d->points.length();
  filer->writeInt16(int16_t(n));
  for (uint32_t i = 0; i < n; ++i)
    filer->writePoint2d(d->points[i]);
  filer->writeVector3d(d->normal);
  filer->writePoint3d(d->origin);
  filer->writeInt16(d->m_enabled ? 1 : 0);
  filer->writeInt16(d->clipFront ? 1 : 0);
  if (d->clipFront)
    filer->writeDouble(d->frontClipZ);
  filer->writeInt16(d->clipBack ? 1 : 0);
  if (d->clipBack)
    filer->writeDouble(d->backClipZ);
  dbSpfWriteMatrixDwg(filer, d->inverseBlockTransform);
  dbSpfWriteMatrixDwg(filer, d->toClipSpace);
  if (filer->filerType() == kVyDbFileFiler)
    return;
  filer->writeBool(d->m_inverted);
  if (!d->m_inverted)
    return;
  const VyArray<VyGePoint2d> outline = d->computeInvertedOutline();
  const uint32_t m = outline.length() > 32767u ? 32767u : outline.length();
  filer->writeInt16(int16_t(m));
  for (uint32_t i = 0; i < m; ++i)
    filer->writePoint2d(outline[i]);
}

VyResult VyDbSpatialFilter::readDxfFields(VyDbDxfFiler* filer) {
  const VyResult r = VyDbFilter::readDxfFields(filer);
  if (r != eOk)
    return r;
  if (!filer->atSubclassData(u"AcDbSpatialFilter"))
    return eOk;
  VyDbSpatialFilterImpl* d = dbSpfData(this);
  VyArray<VyGePoint2d> points = d->points;
  VyArray<VyGePoint2d> outline = d->m_invertedOutline;
  bool outlineCurrent = false;
  uint32_t counter = 0;
  bool frontTaken = false;
  int32_t backCount = 0;
  auto setLength = [](VyArray<VyGePoint2d>& list, int16_t length) {
    if (length < 0)
      throw VyError(eInvalidInput);
    list.resize(uint32_t(length));
  };
  int32_t code = 0;
  while (vyDbDxfNextField(filer, code, false)) {
    switch (code) {
    case 70:
      setLength(outlineCurrent ? outline : points, filer->readInt16());
      break;
    case 170:
      setLength(outline, filer->readInt16());
      counter = 0;
      break;
    case 10:
    case 12: {
      if (code == 12)
        outlineCurrent = true;
      VyArray<VyGePoint2d>& list = outlineCurrent ? outline : points;
      if (counter >= list.length())
        throw VyError(eInvalidIndex);
      list[counter++] = filer->readPoint2d();
      break;
    }
    case 210:
      d->normal = filer->readVector3d();
      break;
    case 11:
      d->origin = filer->readPoint3d();
      break;
    case 71:
      d->m_enabled = filer->readInt16() != 0;
      break;
    case 72:
      d->clipFront = filer->readInt16() != 0;
      break;
    case 73:
      d->clipBack = filer->readInt16() != 0;
      ++backCount;
      break;
    case 41:
      d->backClipZ = filer->readDouble();
      break;
    case 290:
      d->m_inverted = filer->readBool();
      break;
    case 40:
      if (!frontTaken && backCount == 0) {
        d->frontClipZ = filer->readDouble();
        frontTaken = true;
        break;
      }
      {
        // The matrices: this value and the next 23, whatever their group codes.
        double values[24];
        values[0] = filer->readDouble();
        for (int i = 1; i < 24; ++i) {
          const int32_t next = filer->nextItem();
          if (vyDbDxfEndsFields(next, false)) {
            filer->pushBackItem();
            throw VyError(eObjectImproperlyRead);
          }
          values[i] = filer->readDouble();
        }
        for (int i = 0; i < 12; ++i) {
          d->inverseBlockTransform(i / 4, i % 4) = values[i];
          d->toClipSpace(i / 4, i % 4) = values[12 + i];
        }
      }
      break;
    default:
      break;
    }
  }
  d->points = points;
  d->m_invertedOutline = outline;
  if (!d->clipFront)
    d->frontClipZ = kDbSpfPlaneOff;
  if (!d->clipBack)
    d->backClipZ = kDbSpfPlaneOff;
  d->m_clipExtentsValid = false;
  return eOk;
}

void VyDbSpatialFilter::writeDxfFields(VyDbDxfFiler* filer) const {
  VyDbFilter::writeDxfFields(filer);
  VyDbSpatialFilterImpl* d = dbSpfData(this);
  filer->writeSubclassMarker(VyString(u"AcDbSpatialFilter"));
  const uint32_t n = d->points.length() > 32767u ? 32767u : d->points.length();
  filer->writeInt16(70, int16_t(n));
  for (uint32_t i = 0; i < n; ++i)
    filer->writePoint2d(10, d->points[i]);
  filer->writeVector3d(210, d->normal);
  filer->writePoint3d(11, d->origin);
  filer->writeInt16(71, d->m_enabled ? 1 : 0);
  filer->writeInt16(72, d->clipFront ? 1 : 0);
  if (d->clipFront)
    filer->writeDouble(40, d->frontClipZ);
  filer->writeInt16(73, d->clipBack ? 1 : 0);
  if (d->clipBack)
    filer->writeDouble(41, d->backClipZ);
  for (int i = 0; i < 12; ++i)
    filer->writeDouble(40, d->inverseBlockTransform(i / 4, i % 4));
  for (int i = 0; i < 12; ++i)
    filer->writeDouble(40, d->toClipSpace(i / 4, i % 4));
  if (filer->filerType() == kVyDbFileFiler)
    return;
  filer->writeBool(290, d->m_inverted);
  if (!d->m_inverted)
    return;
  const VyArray<VyGePoint2d> outline = d->computeInvertedOutline();
  const uint32_t m = outline.length() > 32767u ? 32767u : outline.length();
  filer->writeInt16(170, int16_t(m));
  for (uint32_t i = 0; i < m; ++i)
    filer->writePoint2d(12, outline[i]);
}
