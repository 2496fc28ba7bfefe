// Drawing of a 2D polyline: one pline primitive through an adapter over the geometric vertices
// (control vertices left out), so that widths, bulges, linetype generation and thickness come
// out as for a lightweight polyline. Also the explode into lines and arcs and the edge
// sub-entities.
#include <cmath>

#include "kit/entities/polylines/VyDb2dPolyline.h"
#include "kit/entities/polylines/VyDb2dPolylineCache.h"
#include "kit/entities/polylines/VyDb2dPolylineImpl.h"
#include "kit/entities/polylines/VyDb2dVertex.h"
#include "kit/entities/polylines/VyDb2dVertexImpl.h"
#include "kit/entities/curves/VyDbArc.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/objects/VyDbFullSubentPath.h"
#include "kit/entities/curves/VyDbLine.h"
#include "kit/database/blocks/VyDbObjectIterator.h"
#include "kit/runtime/VyError.h"
#include "kit/geometry/curves/VyGeCircArc2d.h"
#include "kit/geometry/curves/VyGeCircArc3d.h"
#include "kit/geometry/curves/VyGeLineSeg2d.h"
#include "kit/geometry/curves/VyGeLineSeg3d.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/runtime/VyGiCommonDraw.h"
#include "kit/runtime/VyGiDrawableTraits.h"
#include "kit/runtime/VyGiGeometry.h"
#include "kit/gi/VyGiPolyline.h"

namespace {

constexpr double kPoly2dDrawTwoPi = 6.283185307179586476925286766559;

bool poly2dDrawUnitZ(const VyGeVector3d& n) {
  return std::fabs(n.x) <= 1e-10 && std::fabs(n.y) <= 1e-10 && std::fabs(n.z - 1.0) <= 1e-10;
}

bool poly2dDrawSamePoint(const VyGePoint2d& a, const VyGePoint2d& b) {
  return std::hypot(a.x - b.x, a.y - b.y) <= 1e-10;
}

// The pipeline's view of the drawing data; it refers to the polyline as its source object.
class Poly2dDrawAdapter : public VyGiPolyline {
public:
  Poly2dDrawAdapter(const VyDb2dPolylineDrawData& data, const VyDb2dPolyline* source)
      : m_data(data), m_pSource(source) {}
  void addReference() override {}
  void releaseReference() override {}

  uint32_t numVerts() const override { return m_data.points.length(); }
  bool isClosed() const override { return m_data.closed; }
  void normal(VyGeVector3d& normal) const override { normal = m_data.normal; }
  double thickness() const override { return m_data.thickness; }
  double getConstantWidth() const override { return m_data.constantWidth; }
  bool hasWidth() const override {
    for (uint32_t i = 0; i < m_data.startWidths.length(); ++i)
      if (m_data.startWidths[i] != 0.0 || m_data.endWidths[i] != 0.0)
        return true;
    return false;
  }
  bool hasPlinegen() const override { return m_data.plinegen; }
  double elevation() const override { return m_data.elevation; }

  SegType segType(uint32_t index) const override {
    const uint32_t n = numVerts();
    if (index >= n)
      return kEmpty;
    if (n == 1 || (index + 1 == n && !m_data.closed))
      return kPoint;
    if (poly2dDrawSamePoint(m_data.points[index], m_data.points[nextOf(index)]))
      return kCoincident;
    if (std::fabs(m_data.bulgeAt(index)) > 1e-10)
      return kArc;
    return kLine;
  }
  void getLineSegAt(uint32_t index, VyGeLineSeg2d& line) const override {
    const uint32_t j = checkedNext(index);
    line = VyGeLineSeg2d(m_data.points[index], m_data.points[j]);
  }
  void getLineSegAt(uint32_t index, VyGeLineSeg3d& line) const override {
    const uint32_t j = checkedNext(index);
    line = VyGeLineSeg3d(toWorld(m_data.points[index]), toWorld(m_data.points[j]));
  }
  void getArcSegAt(uint32_t index, VyGeCircArc2d& arc) const override {
    const uint32_t j = checkedNext(index);
    const double b = m_data.bulgeAt(index);
    if (!(std::fabs(b) > 1e-10))
      throw VyError(eInvalidInput);
    arc = VyGeCircArc2d(m_data.points[index], m_data.points[j], b);
  }
  void getArcSegAt(uint32_t index, VyGeCircArc3d& arc) const override {
    VyGeCircArc2d flat;
    getArcSegAt(index, flat);
    const VyGePoint2d c = flat.center();
    const VyGeVector2d ref = flat.refVec();
    VyGeVector3d refVec(ref.x, ref.y, 0.0);
    VyGePoint3d centre(c.x, c.y, m_data.elevation);
    VyGeVector3d n = m_data.normal;
    if (!poly2dDrawUnitZ(m_data.normal)) {
      const VyGeMatrix3d toWorldMatrix = VyGeMatrix3d::planeToWorldFrame(m_data.normal);
      centre.transformBy(toWorldMatrix);
      refVec.transformBy(toWorldMatrix);
    }
    if (flat.isClockWise())
      n = -n;
    arc = VyGeCircArc3d(centre, n, refVec, flat.radius(), flat.startAngle(), flat.endAngle());
  }
  void getPointAt(uint32_t index, VyGePoint2d& point) const override {
    if (index >= numVerts())
      throw VyError_InvalidIndex();
    point = m_data.points[index];
  }
  void getBulgeAt(uint32_t index, double& bulge) const override {
    if (index >= numVerts())
      throw VyError_InvalidIndex();
    bulge = m_data.bulgeAt(index);
  }
  void getWidthsAt(uint32_t index, double& startWidth, double& endWidth) const override {
    if (index >= numVerts())
      throw VyError_InvalidIndex();
    startWidth = m_data.startWidthAt(index);
    endWidth = m_data.endWidthAt(index);
  }
  const VyRxObject* sourceObject() const override {
    if (m_pSource)
      const_cast<VyDb2dPolyline*>(m_pSource)->addReference();
    return m_pSource;
  }

private:
  uint32_t nextOf(uint32_t index) const { return index + 1 < numVerts() ? index + 1 : 0; }
  uint32_t checkedNext(uint32_t index) const {
    const uint32_t n = numVerts();
    if (index >= n || (index + 1 == n && !m_data.closed) || n < 2)
      throw VyError_InvalidIndex();
    return nextOf(index);
  }
  VyGePoint3d toWorld(const VyGePoint2d& p) const {
    VyGePoint3d q(p.x, p.y, m_data.elevation);
    if (!poly2dDrawUnitZ(m_data.normal))
      q.transformBy(VyGeMatrix3d::planeToWorldFrame(m_data.normal));
    return q;
  }

  const VyDb2dPolylineDrawData& m_data;
  const VyDb2dPolyline* m_pSource;
};

// One segment of the explode or the edge sub-entity, as an entity of its own: a LINE, or an ARC
// when the bulge counts as an arc for the given threshold.
VySmartPtr<VyDbEntity> poly2dDrawSegmentEntity(const VyGePoint2d& p, const VyGePoint2d& q,
                                               double bulge, double arcThreshold,
                                               const VyGeMatrix3d& placement,
                                               const VyGeVector3d& normal) {
  if (!(std::fabs(bulge) > arcThreshold) || poly2dDrawSamePoint(p, q)) {
    VySmartPtr<VyDbLine> line = VyDbLine::createNew();
    VyGePoint3d a(p.x, p.y, 0.0), b(q.x, q.y, 0.0);
    line->setNormal(normal);
    line->setStartPoint(a.transformBy(placement));
    line->setEndPoint(b.transformBy(placement));
    return VySmartPtr<VyDbEntity>(line.get());
  }
  const VyGeCircArc2d flat(p, q, bulge);
  const VyGePoint2d c = flat.center();
  const double included = 4.0 * std::atan(std::fabs(bulge));
  double w = std::atan2(p.y - c.y, p.x - c.x);
  if (w < 0.0)
    w += kPoly2dDrawTwoPi;
  VySmartPtr<VyDbArc> arc = VyDbArc::createNew();
  VyGePoint3d centre(c.x, c.y, 0.0);
  arc->setNormal(normal);
  arc->setCenter(centre.transformBy(placement));
  arc->setRadius(flat.radius());
  if (bulge > 0.0) {
    arc->setStartAngle(w);
    arc->setEndAngle(w + included);
  } else {
    arc->setStartAngle(w - included);
    arc->setEndAngle(w);
  }
  return VySmartPtr<VyDbEntity>(arc.get());
}

// Whether any vertex (control vertices included) follows the first geometric one in the list.
bool poly2dDrawVertexFollowsFirstGeometric(const VyDb2dPolylineImpl* d) {
  bool seen = false;
  VyDb2dPolylineImpl* self = const_cast<VyDb2dPolylineImpl*>(d);
  for (VySmartPtr<VyDbObjectIterator> it = self->newIterator(true, true); !it->done(); it->step()) {
    if (seen)
      return true;
    VySmartPtr<VyDbEntity> entity = it->entity(kVyDbForRead, false);
    const VyDb2dVertex* vertex = VyDb2dVertex::cast(entity.get());
    if (vertex && !(VyDb2dVertexImpl::getImpl(vertex)->m_flags & VyDb2dVertex::kSplineControl))
      seen = true;
  }
  return false;
}

} // namespace

// ---- Drawing data -------------------------------------------------------------------------------

void VyDb2dPolylineDrawData::clear() {
  points.clear();
  bulges.clear();
  startWidths.clear();
  endWidths.clear();
  identifiers.clear();
  constantWidth = 0.0;
}

void VyDb2dPolylineImpl::collectDrawData(const VyDb2dPolyline* polyline,
                                         VyDb2dPolylineDrawData& out) const {
  out.clear();
  out.closed = (m_polylineFlags & VyDb2dPolyline::kClosed) != 0;
  out.plinegen = (m_polylineFlags & VyDb2dPolyline::kPlinegen) != 0;
  out.elevation = m_elevation;
  out.thickness = m_thickness;
  out.normal = normal();
  if (m_pCache) {
    m_pCache->fillDrawData(polyline, out);
    return;
  }
  bool anyBulge = false, anyWidth = false, anyId = false;
  VyDb2dPolylineImpl* self = const_cast<VyDb2dPolylineImpl*>(this);
  for (VySmartPtr<VyDbObjectIterator> it = self->newIterator(true, true); !it->done(); it->step()) {
    VySmartPtr<VyDbEntity> entity = it->entity(kVyDbForRead, false);
    if (entity.isNull())
      continue;
    const VyDb2dVertex* vertex = VyDb2dVertex::cast(entity.get());
    if (!vertex)
      throw VyError_NotThatKindOfClass(entity->runtimeClass(), VyDb2dVertex::desc());
    const VyDb2dVertexImpl* v = VyDb2dVertexImpl::getImpl(vertex);
    if (v->m_flags & VyDb2dVertex::kSplineControl)
      continue;
    const uint32_t i = out.points.length();
    out.points.append(VyGePoint2d(v->m_position.x, v->m_position.y));
    // The arrays start once a value differs from the default.
    const double sw = v->m_startWidth < 0.0 ? m_defaultStartWidth : v->m_startWidth;
    const double ew = v->m_endWidth < 0.0 ? m_defaultEndWidth : v->m_endWidth;
    if (!anyBulge && v->m_bulge != 0.0) {
      anyBulge = true;
      out.bulges.resize(i, 0.0);
    }
    if (anyBulge)
      out.bulges.append(v->m_bulge);
    if (!anyWidth && (sw != 0.0 || ew != 0.0)) {
      anyWidth = true;
      out.startWidths.resize(i, 0.0);
      out.endWidths.resize(i, 0.0);
    }
    if (anyWidth) {
      out.startWidths.append(sw);
      out.endWidths.append(ew);
    }
    if (!anyId && v->m_vertexId != 0) {
      anyId = true;
      out.identifiers.resize(i, 0);
    }
    if (anyId)
      out.identifiers.append(v->m_vertexId);
  }
}

// ---- World draw ---------------------------------------------------------------------------------

bool VyDb2dPolyline::worldDrawHook(VyGiWorldDraw* worldDraw) const {
  const VyDb2dPolylineImpl* d = VyDb2dPolylineImpl::getImpl(this);
  checkReadable();
  VyDb2dPolylineDrawData data;
  d->collectDrawData(this, data);
  if (data.points.isEmpty())
    return true;
  VyGiSubEntityTraits& traits = worldDraw->subEntityTraits();
  // The fill follows FILLMODE of the database being drawn, as for a lightweight polyline.
  const VyDbDatabase* db = vyDbDatabaseOfDraw(worldDraw);
  traits.setFillType(db && !db->getFILLMODE() ? VyGiSubEntityTraits::kFillNever
                                              : VyGiSubEntityTraits::kFillAlways);
  traits.setFillPlane(&data.normal);
  const Poly2dDrawAdapter adapter(data, this);
  worldDraw->geometry().pline(adapter, 0, 0);
  traits.setFillPlane(nullptr);
  return true;
}

// ---- Explode ------------------------------------------------------------------------------------

VyResult VyDb2dPolyline::subExplode(VyRxObjectPtrArray& entities) const {
  checkReadable();
  const VyDb2dPolylineImpl* d = VyDb2dPolylineImpl::getImpl(this);
  VyDb2dPolylineDrawData data;
  d->collectDrawData(this, data);
  const uint32_t n = data.points.length();
  if (n == 0)
    return eDegenerateGeometry;
  VyGeMatrix3d placement = VyGeMatrix3d::planeToWorldFrame(data.normal);
  placement *= VyGeMatrix3d::makeTranslation(VyGeVector3d(0.0, 0.0, data.elevation));
  // An open polyline makes no closing segment, except that a single geometric vertex that ends
  // the list gives one line of length zero.
  uint32_t segments = data.closed ? n : n - 1;
  if (!data.closed && n == 1 && !poly2dDrawVertexFollowsFirstGeometric(d))
    segments = 1;
  for (uint32_t i = 0; i < segments; ++i) {
    const uint32_t j = i + 1 < n ? i + 1 : 0;
    // Bulges below 1e-6 explode as straight segments.
    const double b = data.bulgeAt(i);
    VySmartPtr<VyDbEntity> piece = poly2dDrawSegmentEntity(
        data.points[i], data.points[j], std::fabs(b) < 1e-6 ? 0.0 : b, 0.0, placement, data.normal);
    piece->copyPropertiesFrom(this, false);
    if (VyDbLine* line = VyDbLine::cast(piece.get()))
      line->setThickness(data.thickness);
    else if (VyDbArc* arc = VyDbArc::cast(piece.get()))
      arc->setThickness(data.thickness);
    entities.append(VySmartPtr<VyRxObject>(piece.get()));
  }
  return eOk;
}

// ---- Sub-entities -------------------------------------------------------------------------------

VySmartPtr<VyDbEntity> VyDb2dPolyline::subEntityForPath(const VyDbFullSubentPath& path) const {
  checkReadable();
  if (path.subentId().type != VyDbSubentId::kEdge)
    return VySmartPtr<VyDbEntity>();
  VyDb2dPolylineDrawData data;
  VyDb2dPolylineImpl::getImpl(this)->collectDrawData(this, data);
  const int64_t k = path.subentId().index;
  const uint32_t n = data.points.length();
  if (k < 1 || k > int64_t(n))
    return VySmartPtr<VyDbEntity>();
  const uint32_t i = uint32_t(k - 1);
  uint32_t j = i + 1;
  if (j >= n) {
    if (!data.closed)
      return VySmartPtr<VyDbEntity>();
    j = 0;
  }
  VyGeMatrix3d placement = VyGeMatrix3d::planeToWorldFrame(data.normal);
  placement *= VyGeMatrix3d::makeTranslation(VyGeVector3d(0.0, 0.0, data.elevation));
  return poly2dDrawSegmentEntity(data.points[i], data.points[j], data.bulgeAt(i), 1e-10, placement,
                                 data.normal);
}

VyResult VyDb2dPolyline::subMarkersForPath(const VyDbFullSubentPath& path,
                                           VyIntArray& markers) const {
  checkReadable();
  const int32_t type = path.subentId().type;
  const int64_t k = path.subentId().index;
  if (type != VyDbSubentId::kEdge && type != VyDbSubentId::kVertex)
    return eInvalidInput;
  if (type == VyDbSubentId::kVertex && k <= 0)
    return eInvalidInput;
  VyDb2dPolylineDrawData data;
  VyDb2dPolylineImpl::getImpl(this)->collectDrawData(this, data);
  if (k < 1 || k > int64_t(data.points.length()))
    return eInvalidInput;
  markers.append(int(k));
  return eOk;
}

VyResult VyDb2dPolyline::subSubentityOperation6(int32_t type, int32_t gsMarker, const VyGePoint3d&,
                                                const VyGeMatrix3d&, VyDbFullSubentPathArray& paths,
                                                const VyArray<VyDbObjectId>*) const {
  checkReadable();
  if ((type != VyDbSubentId::kEdge && type != VyDbSubentId::kVertex) || gsMarker <= 0)
    return eInvalidInput;
  VyDb2dPolylineDrawData data;
  VyDb2dPolylineImpl::getImpl(this)->collectDrawData(this, data);
  if (gsMarker > int32_t(data.points.length()))
    return eInvalidInput;
  VyArray<VyDbObjectId> ids;
  ids.append(objectId());
  VyDbSubentId sub;
  sub.type = type;
  sub.index = gsMarker;
  paths.append(VyDbFullSubentPath(ids, sub));
  return eOk;
}
