// The lightweight polyline drawn and taken apart: its segments, the pipeline adapter, world and
// viewport drawing, explode into lines and arcs, the entity plane and coordinate system, edge and
// vertex sub-entities, and the transform.
#include <cmath>

#include "kit/entities/curves/VyDbArc.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/entities/curves/VyDbLine.h"
#include "kit/entities/polylines/VyDbPolyline.h"
#include "kit/entities/polylines/VyDbPolylineGi.h"
#include "kit/entities/polylines/VyDbPolylineImpl.h"
#include "kit/runtime/VyError.h"
#include "kit/geometry/curves/VyGeCircArc2d.h"
#include "kit/geometry/curves/VyGeCircArc3d.h"
#include "kit/geometry/curves/VyGeLineSeg2d.h"
#include "kit/geometry/curves/VyGeLineSeg3d.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/handles/VyGePlane.h"
#include "kit/geometry/core/VyGeTol.h"
#include "kit/runtime/VyGiCommonDraw.h"
#include "kit/runtime/VyGiContext.h"
#include "kit/runtime/VyGiDrawableTraits.h"
#include "kit/runtime/VyGiGeometry.h"

namespace {

constexpr double kLwPolyDrawArcBulge = 1e-10;
// Explode makes an arc only for a bulge at least this large.
constexpr double kLwPolyDrawExplodeBulge = 1e-6;
constexpr double kLwPolyDrawTwoPi = 6.283185307179586476925286766559;

const VyDbPolylineImpl* lwPolyDrawReadable(const VyDbPolyline* p) {
  return static_cast<const VyDbPolylineImpl*>(static_cast<VyDbEntityImpl*>(p->checkReadable()));
}

// The end vertex of a segment, or 28.
uint32_t lwPolyDrawNext(const VyDbPolylineImpl* d, uint32_t index) {
  uint32_t next = 0;
  if (!d->nextVertex(index, next))
    throw VyError_InvalidIndex();
  return next;
}

VyGePoint3d lwPolyDrawToWorld(const VyDbPolylineImpl* d, const VyGePoint2d& p) {
  VyGePoint3d q(p.x, p.y, d->m_elevation);
  if (!d->hasDefaultNormal())
    q.transformBy(VyGeMatrix3d::planeToWorldFrame(d->normal()));
  return q;
}

VyGeCircArc2d lwPolyDrawArc2d(const VyDbPolylineImpl* d, uint32_t index) {
  const uint32_t next = lwPolyDrawNext(d, index);
  if (index >= d->m_bulges.length() || !(std::fabs(d->m_bulges[index]) > kLwPolyDrawArcBulge))
    throw VyError(eInvalidInput);
  return VyGeCircArc2d(d->m_vertices[index], d->m_vertices[next], d->m_bulges[index]);
}

double lwPolyDrawAngleOf(const VyGeVector2d& v) {
  double a = std::atan2(v.y, v.x);
  if (a < 0.0)
    a += kLwPolyDrawTwoPi;
  return a;
}

} // namespace

// ---- Segments -----------------------------------------------------------------------------------

VyDbPolyline::SegType VyDbPolyline::segmentKind(uint32_t index) const {
  const VyDbPolylineImpl* d = lwPolyDrawReadable(this);
  const uint32_t n = d->vertexCount();
  if (index >= n)
    return kEmpty;
  if (n == 1 || (index == n - 1 && !d->m_bClosed))
    return kPoint;
  const uint32_t next = index + 1 < n ? index + 1 : 0;
  if (d->m_vertices[index].isEqualTo(d->m_vertices[next]))
    return kCoincident;
  if (index < d->m_bulges.length() && std::fabs(d->m_bulges[index]) > kLwPolyDrawArcBulge)
    return kArc;
  return kLine;
}

void VyDbPolyline::lineSegAt2d(uint32_t index, VyGeLineSeg2d& line) const {
  const VyDbPolylineImpl* d = lwPolyDrawReadable(this);
  const uint32_t next = lwPolyDrawNext(d, index);
  line.set(d->m_vertices[index], d->m_vertices[next]);
}

void VyDbPolyline::lineSegAt(uint32_t index, VyGeLineSeg3d& line) const {
  const VyDbPolylineImpl* d = lwPolyDrawReadable(this);
  const uint32_t next = lwPolyDrawNext(d, index);
  line.set(lwPolyDrawToWorld(d, d->m_vertices[index]), lwPolyDrawToWorld(d, d->m_vertices[next]));
}

void VyDbPolyline::arcSegAt2d(uint32_t index, VyGeCircArc2d& arc) const {
  arc = lwPolyDrawArc2d(lwPolyDrawReadable(this), index);
}

void VyDbPolyline::arcSegAt(uint32_t index, VyGeCircArc3d& arc) const {
  const VyDbPolylineImpl* d = lwPolyDrawReadable(this);
  const VyGeCircArc2d a = lwPolyDrawArc2d(d, index);
  const VyGePoint2d c = a.center();
  const VyGeVector2d r = a.refVec();
  VyGePoint3d centre(c.x, c.y, d->m_elevation);
  VyGeVector3d ref(r.x, r.y, 0.0);
  if (!d->hasDefaultNormal()) {
    const VyGeMatrix3d toWorld = VyGeMatrix3d::planeToWorldFrame(d->normal());
    centre.transformBy(toWorld);
    ref.transformBy(toWorld);
  }
  const VyGeVector3d normal = a.isClockWise() ? -d->normal() : d->normal();
  arc = VyGeCircArc3d(centre, normal, ref, a.radius(), a.startAngle(), a.endAngle());
}

// ---- Pipeline adapter ---------------------------------------------------------------------------

VyGiPolylineImplForDbPolyline::VyGiPolylineImplForDbPolyline(const VyDbPolyline* source)
    : m_pSource(const_cast<VyDbPolyline*>(source)) {
  if (m_pSource)
    m_pSource->addReference();
}

VyGiPolylineImplForDbPolyline::VyGiPolylineImplForDbPolyline(
    const VyGiPolylineImplForDbPolyline& other)
    : VyGiPolyline(), m_pSource(other.m_pSource) {
  if (m_pSource)
    m_pSource->addReference();
}

VyGiPolylineImplForDbPolyline::~VyGiPolylineImplForDbPolyline() {
  if (m_pSource)
    m_pSource->releaseReference();
}

VySmartPtr<VyRxObject> VyGiPolylineImplForDbPolyline::clone() const {
  return VySmartPtr<VyRxObject>(
      static_cast<VyRxObject*>(
          new VyRxObjectImpl<VyGiPolylineImplForDbPolyline, VyGiPolylineImplForDbPolyline>(*this)),
      kVyRxObjAttach);
}

uint32_t VyGiPolylineImplForDbPolyline::numVerts() const { return m_pSource->vertexCount(); }
bool VyGiPolylineImplForDbPolyline::isClosed() const { return m_pSource->isClosed(); }
void VyGiPolylineImplForDbPolyline::normal(VyGeVector3d& normal) const {
  normal = m_pSource->normal();
}
double VyGiPolylineImplForDbPolyline::thickness() const { return m_pSource->thickness(); }
double VyGiPolylineImplForDbPolyline::getConstantWidth() const {
  return m_pSource->constantWidth();
}
bool VyGiPolylineImplForDbPolyline::hasWidth() const { return m_pSource->hasWidth(); }
bool VyGiPolylineImplForDbPolyline::hasPlinegen() const { return m_pSource->isPlinegen(); }
double VyGiPolylineImplForDbPolyline::elevation() const { return m_pSource->elevation(); }
VyGiPolyline::SegType VyGiPolylineImplForDbPolyline::segType(uint32_t index) const {
  return static_cast<VyGiPolyline::SegType>(m_pSource->segmentKind(index));
}
void VyGiPolylineImplForDbPolyline::getLineSegAt(uint32_t index, VyGeLineSeg2d& line) const {
  m_pSource->lineSegAt2d(index, line);
}
void VyGiPolylineImplForDbPolyline::getLineSegAt(uint32_t index, VyGeLineSeg3d& line) const {
  m_pSource->lineSegAt(index, line);
}
void VyGiPolylineImplForDbPolyline::getArcSegAt(uint32_t index, VyGeCircArc2d& arc) const {
  m_pSource->arcSegAt2d(index, arc);
}
void VyGiPolylineImplForDbPolyline::getArcSegAt(uint32_t index, VyGeCircArc3d& arc) const {
  m_pSource->arcSegAt(index, arc);
}
void VyGiPolylineImplForDbPolyline::getPointAt(uint32_t index, VyGePoint2d& point) const {
  m_pSource->pointAt2d(index, point);
}
void VyGiPolylineImplForDbPolyline::getBulgeAt(uint32_t index, double& bulge) const {
  bulge = m_pSource->bulgeAt(index);
}
void VyGiPolylineImplForDbPolyline::getWidthsAt(uint32_t index, double& startWidth,
                                                double& endWidth) const {
  if (index >= m_pSource->vertexCount())
    throw VyError_InvalidIndex();
  m_pSource->widthsAt(index, startWidth, endWidth);
}
const VyRxObject* VyGiPolylineImplForDbPolyline::sourceObject() const {
  if (m_pSource)
    m_pSource->addReference();
  return m_pSource;
}

// ---- Drawing ------------------------------------------------------------------------------------

bool VyDbPolyline::worldDrawHook(VyGiWorldDraw* worldDraw) const {
  const VyDbPolylineImpl* d = lwPolyDrawReadable(this);
  VyGiSubEntityTraits::FillType fill = VyGiSubEntityTraits::kFillAlways;
  if (const VyDbDatabase* db = vyDbDatabaseOfDraw(worldDraw))
    if (!db->getFILLMODE())
      fill = VyGiSubEntityTraits::kFillNever;
  VyGiSubEntityTraits& traits = worldDraw->subEntityTraits();
  traits.setFillType(fill);
  const VyGeVector3d normal = d->normal();
  traits.setFillPlane(&normal);
  {
    VyStaticRxObject<VyGiPolylineImplForDbPolyline> adapter(this);
    worldDraw->geometry().pline(adapter, 0, 0);
  }
  traits.setFillPlane(nullptr);
  return true;
}

void VyDbPolyline::viewportDrawHook(VyGiViewportDraw*) const { checkReadable(); }

// ---- Plane and coordinate system
// ------------------------------------------------------------------

VyResult VyDbPolyline::getPlane(VyGePlane& plane, int32_t& kind) const {
  kind = 1;
  VyGePoint3d start;
  const VyResult r = startPoint(start);
  if (r != eOk)
    return r;
  plane.set(start, lwPolyDrawReadable(this)->normal());
  return eOk;
}

void VyDbPolyline::coordinateSystem(VyGeMatrix3d& matrix) const {
  matrix = VyGeMatrix3d::planeToWorldFrame(lwPolyDrawReadable(this)->normal());
}

// ---- Explode ------------------------------------------------------------------------------------

VyResult VyDbPolyline::subExplode(VyRxObjectPtrArray& entities) const {
  const VyDbPolylineImpl* d = lwPolyDrawReadable(this);
  const uint32_t n = d->vertexCount();
  if (n == 0)
    return eDegenerateGeometry;
  VyGeMatrix3d m = VyGeMatrix3d::planeToWorldFrame(d->normal());
  m *= VyGeMatrix3d::makeTranslation(VyGeVector3d(0.0, 0.0, d->m_elevation));
  const double thickness = d->thickness();
  // New entities are gathered first and handed over only once all are complete.
  VyRxObjectPtrArray made;
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t next = i + 1;
    if (i == n - 1) {
      if (!d->m_bClosed && n != 1)
        break;
      next = 0;
    }
    const VyGePoint2d& p = d->m_vertices[i];
    const VyGePoint2d& q = d->m_vertices[next];
    const double bulge = d->bulgeAt(i);
    const double halfChord = p.distanceTo(q) / 2.0;
    if (std::fabs(bulge) < kLwPolyDrawExplodeBulge || halfChord <= gTol.equalPoint()) {
      VySmartPtr<VyDbLine> line = VyDbLine::createNew();
      line->copyPropertiesFrom(this);
      line->setStartPoint(VyGePoint3d(p.x, p.y, 0.0).transformBy(m));
      line->setEndPoint(VyGePoint3d(q.x, q.y, 0.0).transformBy(m));
      line->setThickness(thickness);
      line->setNormal(d->normal());
      made.append(VySmartPtr<VyRxObject>(line.get()));
    } else {
      const VyGeCircArc2d a(p, q, bulge);
      const VyGePoint2d c = a.center();
      const double ref = lwPolyDrawAngleOf(a.refVec());
      double start = 0.0, end = 0.0;
      if (!a.isClockWise()) {
        start = a.startAngle() + ref;
        end = a.endAngle() + ref;
      } else {
        start = ref - a.endAngle();
        end = ref - a.startAngle();
      }
      VySmartPtr<VyDbArc> arc = VyDbArc::createNew();
      arc->copyPropertiesFrom(this);
      arc->setCenter(VyGePoint3d(c.x, c.y, 0.0).transformBy(m));
      arc->setRadius(a.radius());
      arc->setStartAngle(start);
      arc->setEndAngle(end);
      arc->setThickness(thickness);
      arc->setNormal(d->normal());
      made.append(VySmartPtr<VyRxObject>(arc.get()));
    }
    if (next == 0)
      break;
  }
  for (uint32_t i = 0; i < made.length(); ++i)
    entities.append(made[i]);
  return eOk;
}

// ---- Transform ----------------------------------------------------------------------------------

VyResult VyDbPolyline::subTransformBy(const VyGeMatrix3d& matrix) {
  if (!matrix.hasUniformScaleOrthogonalAxes())
    return eCannotTransformByNonUniformScaling;
  checkWritable();
  VyDbPolylineImpl* d = polylineImpl();
  const VyGeVector3d oldNormal = d->normal();
  d->transformNormal(matrix);
  VyGeMatrix3d q = VyGeMatrix3d::worldToPlaneFrame(d->normal());
  q *= matrix;
  q *= VyGeMatrix3d::planeToWorldFrame(oldNormal);
  double elevation = 0.0;
  for (uint32_t i = 0; i < d->m_vertices.length(); ++i) {
    VyGePoint3d p(d->m_vertices[i].x, d->m_vertices[i].y, d->m_elevation);
    p.transformBy(q);
    d->m_vertices[i] = VyGePoint2d(p.x, p.y);
    if (i == 0)
      elevation = p.z;
  }
  d->m_elevation = elevation;
  const double s = std::fmax(matrix.xAxis().length(),
                             std::fmax(matrix.yAxis().length(), matrix.zAxis().length()));
  d->m_constantWidth *= s;
  for (VyGePoint2d& w : d->m_widths) {
    w.x *= s;
    w.y *= s;
  }
  VyGeVector3d x = VyGeVector3d::kXAxis;
  VyGeVector3d y = VyGeVector3d::kYAxis;
  x.transformBy(q);
  y.transformBy(q);
  if (x.x * y.y - x.y * y.x < 0.0)
    for (double& b : d->m_bulges)
      b = -b;
  transformXData(matrix);
  return eOk;
}

VyResult VyDbPolyline::subGetTransformedCopy(const VyGeMatrix3d& matrix,
                                             VySmartPtr<VyDbEntity>& copy) const {
  if (!matrix.hasUniformScaleOrthogonalAxes(VyGeTolerance(1e-10, 1e-10)))
    return eExplodeBeforeTransform;
  return VyDbCurve::subGetTransformedCopy(matrix, copy);
}

// ---- Sub-entities -------------------------------------------------------------------------------

VyResult VyDbPolyline::subMarkersForPath(const VyDbFullSubentPath& path,
                                         VyIntArray& markers) const {
  const uint32_t n = lwPolyDrawReadable(this)->vertexCount();
  const VyDbSubentId& id = path.subentId();
  if ((id.type != VyDbSubentId::kEdge && id.type != VyDbSubentId::kVertex) || id.index < 1 ||
      id.index > int64_t(n))
    return eInvalidInput;
  markers.append(int(id.index));
  return eOk;
}

VyResult VyDbPolyline::subSubentityOperation6(int32_t type, int32_t gsMarker, const VyGePoint3d&,
                                              const VyGeMatrix3d&, VyDbFullSubentPathArray& paths,
                                              const VyArray<VyDbObjectId>*) const {
  const uint32_t n = lwPolyDrawReadable(this)->vertexCount();
  if ((type != VyDbSubentId::kEdge && type != VyDbSubentId::kVertex) || gsMarker < 1 ||
      uint32_t(gsMarker) > n)
    return eInvalidInput;
  VyArray<VyDbObjectId> ids;
  ids.append(objectId());
  VyDbSubentId sub;
  sub.type = type;
  sub.index = gsMarker;
  paths.append(VyDbFullSubentPath(ids, sub));
  return eOk;
}

VySmartPtr<VyDbEntity> VyDbPolyline::subEntityForPath(const VyDbFullSubentPath& path) const {
  const VyDbPolylineImpl* d = lwPolyDrawReadable(this);
  const VyDbSubentId& id = path.subentId();
  if (id.type != VyDbSubentId::kEdge || id.index > int64_t(d->vertexCount()))
    return VySmartPtr<VyDbEntity>();
  // Index 0 names no edge: the segment query below refuses it with 28.
  const uint32_t edge = id.index >= 1 ? uint32_t(id.index - 1) : UINT32_MAX;
  if (edge < d->m_bulges.length() && std::fabs(d->m_bulges[edge]) > kLwPolyDrawArcBulge) {
    VyGeCircArc3d geArc;
    arcSegAt(edge, geArc);
    VySmartPtr<VyDbArc> arc = VyDbArc::createNew();
    arc->setFromGeCurve(geArc);
    arc->copyPropertiesFrom(this);
    return VySmartPtr<VyDbEntity>(arc.get());
  }
  VyGeLineSeg3d seg;
  lineSegAt(edge, seg);
  VySmartPtr<VyDbLine> line = VyDbLine::createNew();
  const VyGeVector3d normal = d->normal();
  line->setFromGeCurve(seg, &normal);
  line->copyPropertiesFrom(this);
  return VySmartPtr<VyDbEntity>(line.get());
}
