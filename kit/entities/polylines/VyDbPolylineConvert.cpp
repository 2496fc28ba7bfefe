// Conversions of the lightweight polyline: to and from geometry-library curves, to and from the
// old-style 2D polyline, and the steps around saves in releases that lack its data.
#include <algorithm>
#include <cmath>

#include "kit/database/blocks/VyDbObjectIterator.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/dictionaries/VyDbXrecord.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/objects/VyDbObjectImpl.h"
#include "kit/database/tables/VyDbRoundTripXrecord.h"
#include "kit/entities/polylines/VyDb2dPolyline.h"
#include "kit/entities/polylines/VyDb2dVertex.h"
#include "kit/entities/polylines/VyDbPolyline.h"
#include "kit/entities/polylines/VyDbPolylineImpl.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/core/VyGeTol.h"
#include "kit/geometry/curves/VyGeCircArc2d.h"
#include "kit/geometry/curves/VyGeCircArc3d.h"
#include "kit/geometry/curves/VyGeCompositeCurve3d.h"
#include "kit/geometry/curves/VyGeCurve3d.h"
#include "kit/geometry/curves/VyGeLineSeg3d.h"
#include "kit/geometry/curves/VyGePolyline3d.h"
#include "kit/geometry/handles/VyGePlane.h"
#include "kit/runtime/VyError.h"

namespace {

constexpr double kLwPolyConvArcBulge = 1e-10;
const char16_t* const kLwPolyConvRoundTripName = u"VERTEXIDENTIFIER";
constexpr uint32_t kLwPolyConvChunk = 127;

bool lwPolyConvCodirectional(const VyGeVector3d& a, const VyGeVector3d& b) {
  return a.isSameDirectionAs(b);
}

} // namespace

// ---- Geometry-library curves --------------------------------------------------------------------

void VyDbPolylineImpl::geSegments(VyArray<VyGeCurve3d*>& segments) const {
  const VyGeMatrix3d toWorld = VyGeMatrix3d::planeToWorldFrame(m_normal);
  const uint32_t n = m_vertices.length();
  const uint32_t steps = n + (m_bClosed && n > 0 ? 1 : 0);
  VyGePoint2d previous;
  double previousBulge = 0.0;
  for (uint32_t step = 0; step < steps; ++step) {
    const uint32_t i = step < n ? step : 0;
    const VyGePoint2d& current = m_vertices[i];
    if (step > 0 && !current.isEqualTo(previous)) {
      VyGeCurve3d* segment = nullptr;
      if (std::fabs(previousBulge) > kLwPolyConvArcBulge) {
        const VyGeCircArc2d a(previous, current, previousBulge);
        const VyGeVector3d normal =
            previousBulge > 0.0 ? VyGeVector3d::kZAxis : -VyGeVector3d::kZAxis;
        const VyGeVector3d ref(a.refVec().x, a.refVec().y, 0.0);
        const double start = VyGeVector3d::kXAxis.angleTo(ref, normal);
        VyGeCircArc3d* arc =
            new VyGeCircArc3d(VyGePoint3d(a.center().x, a.center().y, m_elevation), normal,
                              VyGeVector3d::kXAxis, a.radius(), start, start + a.endAngle());
        segment = arc;
      } else {
        segment = new VyGeLineSeg3d(VyGePoint3d(previous.x, previous.y, m_elevation),
                                    VyGePoint3d(current.x, current.y, m_elevation));
      }
      segment->transformBy(toWorld);
      segments.append(segment);
    }
    previous = current;
    previousBulge = step < n ? bulgeAt(i) : 0.0;
  }
}

VyResult VyDbPolylineImpl::setFromGeSegments(const VyArray<const VyGeCurve3d*>& segments,
                                             const VyGePlane& plane) {
  // Every segment is checked before the polyline changes.
  for (const VyGeCurve3d* s : segments) {
    const VyGeEntityKind kind = s ? s->type() : kEntity3d;
    if (kind != kLineSeg3d && kind != kCircArc3d && kind != kPolyline3d)
      return eIllegalEntityType;
  }
  const VyGeVector3d n = plane.normal();
  int t = 0;
  if (!segments.isEmpty()) {
    const VyGeCurve3d* first = segments[0];
    VyGeVector3d firstNormal = n;
    if (first->type() == kCircArc3d) {
      firstNormal = static_cast<const VyGeCircArc3d*>(first)->normal();
    } else if (first->type() == kPolyline3d) {
      VyGePlane own;
      if (first->isPlanar(own))
        firstNormal = own.normal();
    }
    t = lwPolyConvCodirectional(firstNormal, VyGeVector3d::kZAxis) ? 0 : 1;
  }
  VyArray<VyGePoint3d> points;
  VyArray<double> bulges;
  const uint32_t count = segments.length();
  for (uint32_t m = 0; m < count; ++m) {
    const VyGeCurve3d* s = segments[m];
    switch (s->type()) {
    case kLineSeg3d: {
      const VyGeLineSeg3d* line = static_cast<const VyGeLineSeg3d*>(s);
      if (m == 0) {
        points.append(line->startPoint());
        bulges.append(0.0);
      }
      points.append(line->endPoint());
      bulges.append(0.0);
      break;
    }
    case kCircArc3d: {
      const VyGeCircArc3d* arc = static_cast<const VyGeCircArc3d*>(s);
      double b = std::tan((arc->endAngle() - arc->startAngle()) / 4.0);
      const bool same = lwPolyConvCodirectional(arc->normal(), n);
      if ((t == 1 && same) || (t == 0 && !same))
        b = -b;
      if (m == 0) {
        points.append(arc->startPoint());
        bulges.append(b);
      } else {
        bulges.last() = b;
      }
      points.append(arc->endPoint());
      bulges.append(m + 1 == count ? b : 0.0);
      break;
    }
    default: {
      const VyGePolyline3d* pl = static_cast<const VyGePolyline3d*>(s);
      for (int k = m == 0 ? 0 : 1; k < pl->numVertices(); ++k) {
        points.append(pl->vertexAt(k));
        bulges.append(0.0);
      }
      break;
    }
    }
  }
  VyGeVector3d unit = n;
  const double length = unit.length();
  if (!(length > 1e-10))
    throw VyError(eInvalidInput);
  unit /= length;
  reset(false, 0);
  const VyGeMatrix3d toPlane = VyGeMatrix3d::worldToPlaneFrame(unit);
  double elevation = 0.0;
  for (uint32_t i = 0; i < points.length(); ++i) {
    VyGePoint3d p = plane.closestPointTo(points[i]);
    p.transformBy(toPlane);
    if (i == 0)
      elevation = p.z;
    addVertexAt(m_vertices.length(), VyGePoint2d(t == 1 ? -p.x : p.x, p.y), bulges[i], -1.0, -1.0,
                0);
  }
  m_normal = t == 0 ? unit : -unit;
  m_elevation = t == 0 ? elevation : -elevation;
  return eOk;
}

VyResult VyDbPolyline::toGeCurve(VyGeCurve3d*& curve, const VyGeTolerance&) const {
  const VyDbPolylineImpl* d =
      static_cast<const VyDbPolylineImpl*>(static_cast<VyDbEntityImpl*>(checkReadable()));
  VyArray<VyGeCurve3d*> made;
  VyGeCurve3dSharedArray components;
  try {
    d->geSegments(made);
    components.reserve(made.length());
    for (uint32_t i = 0; i < made.length(); ++i) {
      VyGeCurve3d* segment = made[i];
      made[i] = nullptr;
      components.append(VySharedPtr<VyGeCurve3d>(segment));
    }
  } catch (...) {
    for (VyGeCurve3d* segment : made)
      delete segment;
    throw;
  }
  if (components.isEmpty())
    return eDegenerateGeometry;
  // Also a single segment becomes a composite, so that callers always get one kind.
  curve = new VyGeCompositeCurve3d(components);
  return eOk;
}

VyResult VyDbPolyline::setFromGeCurve(const VyGeCurve3d& curve, const VyGeVector3d*,
                                      const VyGeTolerance& tol) {
  checkWritable();
  VyGePlane plane;
  if (!curve.isPlanar(plane, tol))
    return eNonPlanarEntity;
  // The kind and every segment are checked before anything changes, so a refusal leaves the
  // polyline as it was.
  const VyGeEntityKind kind = curve.type();
  if (kind == kPolyline3d)
    return eNotImplementedYet;
  if (kind != kCompositeCrv3d)
    return eWrongObjectType;
  VyGeCurve3dSharedArray components;
  static_cast<const VyGeCompositeCurve3d&>(curve).getComponentCurves(components);
  VyArray<const VyGeCurve3d*> segments;
  segments.reserve(components.length());
  for (const VySharedPtr<VyGeCurve3d>& c : components)
    segments.append(c.get());
  return polylineImpl()->setFromGeSegments(segments, plane);
}

// ---- 2D polylines -------------------------------------------------------------------------------

VyResult VyDbPolyline::convertTo2dPolyline(VyDb2dPolyline* target, bool transferId) {
  const VyDbPolylineImpl* d =
      static_cast<const VyDbPolylineImpl*>(static_cast<VyDbEntityImpl*>(checkReadable()));
  if (!target)
    throw VyError(eInvalidInput);
  if (transferId && !isDatabaseResident())
    return eIllegalReplacement;
  target->copyPropertiesFrom(this, true);
  target->setPolyType(VyDb::k2dSimplePoly);
  if (d->m_bClosed)
    target->makeClosed();
  else
    target->makeOpen();
  if (d->m_bPlinegen)
    target->setLinetypeGenerationOn();
  else
    target->setLinetypeGenerationOff();
  if (!d->hasWidth()) {
    target->setDefaultStartWidth(d->m_constantWidth);
    target->setDefaultEndWidth(d->m_constantWidth);
  }
  target->setThickness(d->thickness());
  target->setNormal(d->normal());
  target->setElevation(d->m_elevation);
  VyResult result = eOk;
  if (transferId) {
    transferIdentityTo(target, true, true);
    result = eObjectToBeDeleted;
  }
  for (uint32_t i = 0; i < d->vertexCount(); ++i) {
    VySmartPtr<VyDb2dVertex> v = VyDb2dVertex::createNew();
    v->setColorIndex(colorIndex());
    const VyGePoint2d& p = d->m_vertices[i];
    v->setPosition(VyGePoint3d(p.x, p.y, 0.0));
    double s = 0.0, e = 0.0;
    d->widthsAt(i, s, e);
    v->setStartWidth(s);
    v->setEndWidth(e);
    v->setBulge(d->bulgeAt(i));
    v->ignoreTangent();
    v->setLayer(layerId());
    v->setLinetype(linetypeId());
    v->setVertexIdentifier(d->identifierAt(i));
    target->appendVertex(v.get());
  }
  return result;
}

VyResult VyDbPolyline::convertFrom2dPolyline(VyDbEntity* source, bool transferId) {
  if (transferId && !objectId().isNull())
    return eAlreadyInDatabase;
  VyDb2dPolyline* poly = VyDb2dPolyline::cast(source);
  if (!poly)
    return eIllegalEntityType;
  const VyDb::Poly2dType kind = poly->polyType();
  if (kind != VyDb::k2dSimplePoly && kind != VyDb::k2dFitCurvePoly)
    return eNotApplicable;
  const VyResult r = copyFrom2dPolyline(poly, false);
  if (r == eOk && transferId)
    poly->transferIdentityTo(this, true, true);
  return r;
}

VyResult VyDbPolyline::copyFrom2dPolyline(const VyDb2dPolyline* source, bool forDisplay) {
  checkWritable();
  if (!source)
    throw VyError(eInvalidInput);
  VyDbPolylineImpl* d = polylineImpl();
  copyPropertiesFrom(source);
  d->m_bClosed = source->isClosed();
  d->m_bPlinegen = source->isLinetypeGenerationOn();
  d->m_elevation = source->elevation();
  d->setThickness(source->thickness());
  d->setNormalUnchecked(source->normal());

  VyArray<VyGePoint2d> points;
  VyArray<double> bulges;
  VyArray<VyGePoint2d> widths;
  VyArray<int32_t> identifiers;
  bool anyBulge = false, anyId = false, uniform = true;
  double reference = 0.0;
  VySmartPtr<VyDbObjectIterator> it = source->vertexIterator();
  // One pass per live vertex of the source's list.
  for (; it && !it->done(); it->step()) {
    VySmartPtr<VyDbEntity> entity = it->entity(kVyDbForRead);
    if (!entity)
      continue;
    const VyDb2dVertex* v = VyDb2dVertex::cast(entity.get());
    if (!v)
      throw VyError_NotThatKindOfClass(entity->runtimeClass(), VyDb2dVertex::desc());
    if (v->vertexType() == VyDb::k2dSplineCtlVertex)
      continue;
    if (!forDisplay && v->impl()->m_pXData)
      return eNotApplicable;
    const VyGePoint3d p = v->position();
    const double s = v->startWidth(), e = v->endWidth(), b = v->bulge();
    const int32_t id = v->vertexIdentifier();
    if (points.isEmpty() || reference < 0.0)
      reference = s;
    if (std::fabs(s - e) > 1e-10 || std::fabs(s - reference) > 1e-10)
      uniform = false;
    points.append(VyGePoint2d(p.x, p.y));
    bulges.append(b);
    widths.append(VyGePoint2d(s, e));
    identifiers.append(id);
    anyBulge = anyBulge || std::fabs(b) > kLwPolyConvArcBulge;
    anyId = anyId || id != 0;
  }

  d->m_vertices = points;
  d->m_bulges = anyBulge ? bulges : VyArray<double>();
  if (uniform && reference >= 0.0) {
    d->m_constantWidth = reference;
    d->m_widths.clear();
  } else if (uniform) {
    VyArray<VyGePoint2d> defaults;
    defaults.resize(points.length(),
                    VyGePoint2d(source->defaultStartWidth(), source->defaultEndWidth()));
    d->m_widths = defaults;
  } else {
    d->m_widths = widths;
  }
  d->m_identifiers = anyId ? identifiers : VyArray<int32_t>();
  if (!forDisplay)
    d->ensureTwoVertices();
  return eOk;
}

// ---- Older releases -----------------------------------------------------------------------------

VySmartPtr<VyDbObject> VyDbPolylineImpl::replacementForOlderVersion(const VyDbObject* object,
                                                                    int32_t, int32_t version,
                                                                    VyDbObjectId& replacementId,
                                                                    bool& handOverXData) {
  replacementId.setNull();
  handOverXData = true;
  VyDbPolyline* polyline = VyDbPolyline::cast(object);
  // Sketch polylines would become proxies made by the I/O module, which is not built in: they
  // are replaced like every other polyline.
  if (vyDwgAfter(version, VyDwgRelease::kR13) || !polyline || m_id.isNull() ||
      !VyDb2dPolyline::desc())
    return VySmartPtr<VyDbObject>();
  VySmartPtr<VyDb2dPolyline> replacement = VyDb2dPolyline::createNew();
  polyline->convertTo2dPolyline(replacement.get(), false);
  return VySmartPtr<VyDbObject>(replacement.get());
}

void VyDbPolylineImpl::prepareForOlderSave(VyDbObject* object, int32_t saveType, int32_t version) {
  // The entity step; for release 14 and older it hands the identity to the replacement.
  VyDbEntityImpl::prepareForOlderSave(object, saveType, version);
  if (vyDwgAtMost(version, VyDwgRelease::kR13) || vyDwgAfter(version, VyDwgRelease::k2007) ||
      m_identifiers.isEmpty())
    return;
  VyDbDatabase* db = object->database();
  VyDbHostAppServices* host = db ? db->getHostServices() : nullptr;
  if (!host || !host->getSaveRoundTrip())
    return;
  // Little-endian words: the word count including itself, then every identifier.
  VyArray<uint8_t> block;
  const uint32_t words = m_identifiers.length() + 1;
  block.reserve(words * 4);
  auto putWord = [&block](uint32_t w) {
    for (int k = 0; k < 4; ++k)
      block.append(uint8_t((w >> (8 * k)) & 0xFF));
  };
  putWord(words);
  for (int32_t id : m_identifiers)
    putWord(uint32_t(id));
  VyDbRoundTripItems items;
  items.append(vyDbRtText(102, VyString(kLwPolyConvRoundTripName)));
  uint32_t at = 0;
  // Full chunks, then the remainder (an empty chunk when nothing remains).
  for (;;) {
    const uint32_t take = std::min(kLwPolyConvChunk, block.length() - at);
    VyArray<uint8_t> chunk;
    chunk.reserve(take);
    for (uint32_t k = 0; k < take; ++k)
      chunk.append(block[at + k]);
    VySmartPtr<VyResBuf> rb = VyResBuf::createWithType(310);
    rb->setBinaryChunk(chunk);
    items.append(rb);
    at += take;
    if (take < kLwPolyConvChunk)
      break;
  }
  vyDbRtWriteXrecord(object, VyString(kVyDbRoundTripKey), items);
}

void VyDbPolylineImpl::restoreAfterOlderLoad(VyDbObject* object, int32_t saveType,
                                             int32_t version) {
  VyDbEntityImpl::restoreAfterOlderLoad(object, saveType, version);
  if (object->getExtensionDictionaryId().isNull())
    return;
  if (vyDbRtOpenXrecord(object, VyString(kVyDbRoundTripKey), false).isNull())
    return;
  const VyDbRoundTripItems items = vyDbRtReadXrecord(object, VyString(kVyDbRoundTripKey));
  if (!items.isEmpty() && items[0] && items[0]->restype() == 102 &&
      items[0]->getString().compare(kLwPolyConvRoundTripName) == 0) {
    VyArray<uint8_t> block;
    for (uint32_t i = 1; i < items.length(); ++i)
      if (items[i] && items[i]->restype() == 310)
        block.append(items[i]->getBinaryChunk());
    auto wordAt = [&block](uint32_t k) {
      uint32_t w = 0;
      for (int b = 0; b < 4; ++b)
        w |= uint32_t(block[k * 4 + b]) << (8 * b);
      return w;
    };
    if (block.length() >= 4 && wordAt(0) == block.length() / 4) {
      const uint32_t stored = wordAt(0) - 1;
      const uint32_t n = m_vertices.length();
      if (stored != n)
        m_identifiers.clear();
      m_identifiers.resize(n, 0);
      for (uint32_t k = 0; k < stored && k < n; ++k)
        m_identifiers[k] = int32_t(wordAt(k + 1));
    }
  }
  // The xrecord goes whatever it held.
  vyDbRtRemoveEntry(object, VyString(kVyDbRoundTripKey));
}
