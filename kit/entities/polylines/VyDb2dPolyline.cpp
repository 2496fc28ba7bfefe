// The 2D polyline: class record, accessors, the vertex list, the DWG and DXF fields (both
// layouts), the whole DXF record with its vertices, the default widths and the audit.
#include "kit/entities/polylines/VyDb2dPolyline.h"

#include <cmath>

#include "kit/database/blocks/VyDbObjectIterator.h"
#include "kit/database/blocks/VyDbSequenceEnd.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/filers/VyDbDxfPointGroups.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/objects/VyDbFilingSupport.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/objects/VyDbRxMembers.h"
#include "kit/entities/polylines/VyDb2dPolylineCache.h"
#include "kit/entities/polylines/VyDb2dPolylineImpl.h"
#include "kit/entities/polylines/VyDb2dVertex.h"
#include "kit/entities/polylines/VyDb2dVertexImpl.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxInit.h"

namespace {

VySmartPtr<VyRxObject> poly2dPseudoConstructor() {
  return VySmartPtr<VyRxObject>(static_cast<VyRxObject*>(new VyDb2dPolyline()), kVyRxObjAttach);
}

VyDb2dPolylineImpl* poly2dReadable(const VyDb2dPolyline* p) {
  p->checkReadable();
  return VyDb2dPolylineImpl::getImpl(p);
}

VyDb2dPolylineImpl* poly2dWritable(VyDb2dPolyline* p) {
  p->checkWritable();
  return VyDb2dPolylineImpl::getImpl(p);
}

bool poly2dIsUnitZ(const VyGeVector3d& n) {
  return std::fabs(n.x) <= 1e-10 && std::fabs(n.y) <= 1e-10 && std::fabs(n.z - 1.0) <= 1e-10;
}

// A normal read from a file: unit length, or (0, 0, 1) without direction; a repair is reported.
VyGeVector3d poly2dCheckNormal(const VyDbDxfFiler* filer, const VyDb2dPolyline* polyline,
                               const VyGeVector3d& v) {
  bool repaired = false;
  const VyGeVector3d n = vyDbCheckNormal(v, &repaired);
  if (repaired) {
    VyDbHostAppServices* host = vyDbFilerHostServices(filer);
    vyDbReportRepairedValue(filer, polyline, host->formatMessage(eNormalDirection, v.x, v.y, v.z),
                            host->formatMessage(eInvalid), host->formatMessage(eNormalized));
  }
  return n;
}

// The vertex behind an iterator entry, opened in the mode: a list entry that is no 2D vertex
// throws the wrong-class error naming the 2D vertex class.
VySmartPtr<VyDb2dVertex> poly2dVertexAt(VyDbObjectIterator* it, VyDbOpenMode mode) {
  VySmartPtr<VyDbEntity> entity = it->entity(mode, false);
  if (entity.isNull())
    return VySmartPtr<VyDb2dVertex>();
  VyDb2dVertex* vertex = VyDb2dVertex::cast(entity.get());
  if (!vertex)
    throw VyError_NotThatKindOfClass(entity->runtimeClass(), VyDb2dVertex::desc());
  return VySmartPtr<VyDb2dVertex>(vertex);
}

} // namespace

// ---- Class record -------------------------------------------------------------------------------

VySmartPtr<VyDb2dPolyline> VyDb2dPolyline::createNew() {
  if (!g_pDesc)
    throw VyError(eExtendedError, "VyDb2dPolyline is not loaded");
  return createObject();
}

VY_DB_DEFINE_MEMBERS_FIXED_TYPE_IF_SET(VyDb2dPolyline, VyDbCurve, kFixedType,
                                       poly2dPseudoConstructor, u"AcDb2dPolyline", u"POLYLINE",
                                       vyDwgNumber(VyDwgRelease::kR13), 0, 0, 387)

// ---- Construction -------------------------------------------------------------------------------

VyDb2dPolylineImpl::VyDb2dPolylineImpl(VyDbObject* owner) : VyPolylineBaseImpl(owner) {}

VyDb2dPolylineImpl::~VyDb2dPolylineImpl() { setCache(nullptr); }

VyDb2dPolylineImpl* VyDb2dPolylineImpl::getImpl(const VyDb2dPolyline* polyline) {
  return polyline ? static_cast<VyDb2dPolylineImpl*>(static_cast<VyDbEntityImpl*>(polyline->impl()))
                  : nullptr;
}

void VyDb2dPolylineImpl::setCache(VyDb2dPolylineCache* cache) {
  if (cache == m_pCache)
    return;
  if (cache)
    cache->addReference();
  VyDb2dPolylineCache* old = m_pCache;
  m_pCache = cache;
  if (old)
    old->releaseReference();
}

bool VyDb2dPolylineImpl::isAllowedEntityClass(const VyRxClass* cls) const {
  const VyRxClass* vertexClass = VyDb2dVertex::desc();
  return cls && vertexClass && cls->derivesFrom(vertexClass);
}

VyDb2dPolyline::VyDb2dPolyline() : VyDbCurve(new VyDb2dPolylineImpl(this)) {}
VyDb2dPolyline::~VyDb2dPolyline() = default;

VyDb2dPolylineImpl* VyDb2dPolyline::polylineImpl() const {
  return VyDb2dPolylineImpl::getImpl(this);
}

// ---- Accessors ----------------------------------------------------------------------------------

VyDb::Poly2dType VyDb2dPolyline::polyType() const {
  const VyDb2dPolylineImpl* d = poly2dReadable(this);
  if (d->m_polylineFlags & kCurveFit)
    return VyDb::k2dFitCurvePoly;
  if (d->m_polylineFlags & kSplineFit)
    return d->m_curveType == 5 ? VyDb::k2dQuadSplinePoly : VyDb::k2dCubicSplinePoly;
  return VyDb::k2dSimplePoly;
}

void VyDb2dPolyline::setPolyType(VyDb::Poly2dType kind) {
  VyDb2dPolylineImpl* d = poly2dWritable(this);
  const int16_t fitBits = kCurveFit | kSplineFit;
  switch (kind) {
  case VyDb::k2dSimplePoly:
    d->m_polylineFlags = int16_t(d->m_polylineFlags & ~fitBits);
    break;
  case VyDb::k2dFitCurvePoly:
    d->m_polylineFlags = int16_t((d->m_polylineFlags & ~fitBits) | kCurveFit);
    break;
  case VyDb::k2dQuadSplinePoly:
    d->m_curveType = 5;
    d->m_polylineFlags = int16_t((d->m_polylineFlags & ~fitBits) | kSplineFit);
    break;
  case VyDb::k2dCubicSplinePoly:
    d->m_curveType = 6;
    d->m_polylineFlags = int16_t((d->m_polylineFlags & ~fitBits) | kSplineFit);
    break;
  default:
    break;
  }
}

void VyDb2dPolyline::makeClosed() { poly2dWritable(this)->m_polylineFlags |= kClosed; }
void VyDb2dPolyline::makeOpen() {
  VyDb2dPolylineImpl* d = poly2dWritable(this);
  d->m_polylineFlags = int16_t(d->m_polylineFlags & ~kClosed);
}
bool VyDb2dPolyline::isClosed() const {
  return (poly2dReadable(this)->m_polylineFlags & kClosed) != 0;
}
bool VyDb2dPolyline::isLinetypeGenerationOn() const {
  return (poly2dReadable(this)->m_polylineFlags & kPlinegen) != 0;
}
void VyDb2dPolyline::setLinetypeGenerationOn() {
  poly2dWritable(this)->m_polylineFlags |= kPlinegen;
}
void VyDb2dPolyline::setLinetypeGenerationOff() {
  VyDb2dPolylineImpl* d = poly2dWritable(this);
  d->m_polylineFlags = int16_t(d->m_polylineFlags & ~kPlinegen);
}
double VyDb2dPolyline::defaultStartWidth() const {
  return poly2dReadable(this)->m_defaultStartWidth;
}
double VyDb2dPolyline::defaultEndWidth() const { return poly2dReadable(this)->m_defaultEndWidth; }
void VyDb2dPolyline::setDefaultStartWidth(double width) {
  poly2dWritable(this)->m_defaultStartWidth = width;
}
void VyDb2dPolyline::setDefaultEndWidth(double width) {
  poly2dWritable(this)->m_defaultEndWidth = width;
}
double VyDb2dPolyline::thickness() const { return poly2dReadable(this)->thickness(); }
void VyDb2dPolyline::setThickness(double thickness) {
  poly2dWritable(this)->setThickness(thickness);
}
double VyDb2dPolyline::elevation() const { return poly2dReadable(this)->m_elevation; }
void VyDb2dPolyline::setElevation(double elevation) {
  poly2dWritable(this)->m_elevation = elevation;
}
VyGeVector3d VyDb2dPolyline::normal() const { return poly2dReadable(this)->normal(); }
void VyDb2dPolyline::setNormal(const VyGeVector3d& normal) {
  const double length = normal.length();
  if (!(length > 1e-10))
    throw VyError(eInvalidInput);
  poly2dWritable(this)->setNormal(normal);
}
int16_t VyDb2dPolyline::polylineFlags() const { return poly2dReadable(this)->m_polylineFlags; }
int16_t VyDb2dPolyline::curveType() const { return poly2dReadable(this)->m_curveType; }
void VyDb2dPolyline::setCurveType(int16_t type) { poly2dWritable(this)->m_curveType = type; }

VyGePoint3d VyDb2dPolyline::vertexPosition(const VyDb2dVertex& vertex) const {
  const VyDb2dPolylineImpl* d = poly2dReadable(this);
  const VyGePoint3d at = vertex.position();
  VyGePoint3d p(at.x, at.y, d->m_elevation);
  if (!poly2dIsUnitZ(d->normal()))
    p.transformBy(VyGeMatrix3d::planeToWorldFrame(d->normal()));
  return p;
}

// ---- Vertices -----------------------------------------------------------------------------------

VyDbObjectId VyDb2dPolyline::appendVertex(VyDb2dVertex* vertex) {
  VyDb2dPolylineImpl* d = poly2dWritable(this);
  return d->appendEntity(vertex);
}

VyDbObjectId VyDb2dPolyline::insertVertexAfter(const VyDb2dVertex* after, VyDb2dVertex* vertex) {
  return poly2dWritable(this)->insertVertexAfter(this, after, vertex);
}

VySmartPtr<VyDbObjectIterator> VyDb2dPolyline::vertexIterator() const {
  return poly2dReadable(this)->newIterator(true, true);
}

VySmartPtr<VyDbSequenceEnd> VyDb2dPolyline::openSequenceEnd(VyDbOpenMode mode) const {
  return poly2dReadable(this)->openSequenceEnd(mode);
}

uint32_t VyDb2dPolyline::numVertices() const {
  VyDb2dPolylineImpl* d = poly2dReadable(this);
  uint32_t n = 0;
  for (VySmartPtr<VyDbObjectIterator> it = d->newIterator(true, true); !it->done(); it->step())
    ++n;
  return n;
}

int32_t VyDb2dPolyline::vertexIndex(const VyDbEntity* vertex) const {
  VyDb2dPolylineImpl* d = poly2dReadable(this);
  if (!vertex)
    return 0;
  const VyDbObjectId id = vertex->objectId();
  int32_t at = 0;
  for (VySmartPtr<VyDbObjectIterator> it = d->newIterator(true, true); !it->done(); it->step()) {
    if (!id.isNull() ? it->objectId() == id : it->entity(kVyDbForRead).get() == vertex)
      return at;
    ++at;
  }
  return 0;
}

VyResult VyDb2dPolyline::startParam(double& param) const {
  checkReadable();
  param = 0.0;
  return eOk;
}

static void poly2dPrepareInsert(VyDb2dPolyline* polyline, VyDb2dPolylineImpl* d,
                                VyDb2dVertex* vertex) {
  if (!vertex)
    throw VyError(eInvalidInput);
  if (!VyDb2dVertex::cast(vertex))
    throw VyError_NotThatKindOfClass(vertex->runtimeClass(), VyDb2dVertex::desc());
  if (vertex->startWidth() < 0.0)
    vertex->setStartWidth(d->m_defaultStartWidth);
  if (vertex->endWidth() < 0.0)
    vertex->setEndWidth(d->m_defaultEndWidth);
  vertex->copyPropertiesFrom(polyline, false);
}

VyDbObjectId VyDb2dPolylineImpl::insertVertexAfter(VyDb2dPolyline* polyline,
                                                   const VyDb2dVertex* after,
                                                   VyDb2dVertex* vertex) {
  poly2dPrepareInsert(polyline, this, vertex);
  return insertEntityAfter(after, vertex);
}

void VyDb2dPolylineImpl::insertVerticesAfter(VyDb2dPolyline* polyline, const VyDb2dVertex* after,
                                             VyDb2dVertex* const* vertices, uint32_t count,
                                             VyDbObjectId* outIds) {
  if (!vertices || count == 0)
    throw VyError(eInvalidInput);
  VyArray<VyDbEntity*> entities;
  entities.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    poly2dPrepareInsert(polyline, this, vertices[i]);
    entities.append(vertices[i]);
  }
  insertEntitiesAfter(after, entities.getPtr(), count, outIds);
}

void VyDb2dPolyline::applyDefaultWidths() { poly2dWritable(this)->applyDefaultWidths(this); }

void VyDb2dPolylineImpl::applyDefaultWidths(VyDb2dPolyline*) {
  for (VySmartPtr<VyDbObjectIterator> it = newIterator(true, true); !it->done(); it->step()) {
    VySmartPtr<VyDb2dVertex> vertex = poly2dVertexAt(it.get(), kVyDbForRead);
    if (vertex.isNull())
      continue;
    const VyDb2dVertexImpl* v = VyDb2dVertexImpl::getImpl(vertex.get());
    if (v->m_startWidth >= 0.0 && v->m_endWidth >= 0.0)
      continue;
    vertex.release();
    VySmartPtr<VyDb2dVertex> writable = poly2dVertexAt(it.get(), kVyDbForWrite);
    if (writable.isNull())
      continue;
    if (writable->startWidth() < 0.0)
      writable->setStartWidth(m_defaultStartWidth);
    if (writable->endWidth() < 0.0)
      writable->setEndWidth(m_defaultEndWidth);
  }
}

// ---- DWG ----------------------------------------------------------------------------------------

VyResult VyDb2dPolyline::readDwgFields(VyDbDwgFiler* filer) {
  checkWritable();
  const VyResult r = VyDbCurve::readDwgFields(filer);
  if (r != eOk)
    return r;
  VyDb2dPolylineImpl* d = polylineImpl();
  d->m_polylineFlags = filer->readInt16();
  d->m_curveType = filer->readInt16();
  d->m_defaultStartWidth = filer->readDouble();
  d->m_defaultEndWidth = filer->readDouble();
  d->setThickness(filer->readThickness());
  d->m_elevation = filer->readDouble();
  const VyGeVector3d normal = filer->readExtrusion();
  bool repaired = false;
  d->setNormalUnchecked(vyDbCheckNormal(normal, &repaired));
  if (repaired) {
    VyDbHostAppServices* host = vyDbFilerHostServices(filer);
    vyDbReportRepairedValue(filer, this,
                            host->formatMessage(eNormalDirection, normal.x, normal.y, normal.z),
                            host->formatMessage(eInvalid), host->formatMessage(eNormalized));
  }
  d->readDwgEntities(filer);
  // An older file's chain of links is expanded at once; the walk ends where a damaged chain
  // comes back on itself.
  if (d->hasPendingLinks())
    d->resolveLinks(filer->controllerAuditInfo());
  return eOk;
}

void VyDb2dPolyline::writeDwgFields(VyDbDwgFiler* filer) const {
  checkReadable();
  VyDbCurve::writeDwgFields(filer);
  VyDb2dPolylineImpl* d = polylineImpl();
  filer->writeInt16(d->m_polylineFlags);
  filer->writeInt16(d->m_curveType);
  filer->writeDouble(d->m_defaultStartWidth);
  filer->writeDouble(d->m_defaultEndWidth);
  filer->writeThickness(d->thickness());
  filer->writeDouble(d->m_elevation);
  filer->writeExtrusion(d->normal());
  d->writeDwgEntities(filer);
}

// ---- DXF ----------------------------------------------------------------------------------------

void VyDb2dPolyline::writeDxfFields(VyDbDxfFiler* filer) const {
  checkReadable();
  VyDbCurve::writeDxfFields(filer);
  const VyDb2dPolylineImpl* d = polylineImpl();
  const VyRxClass* cls = runtimeClass();
  filer->writeSubclassMarker(cls ? cls->name() : VyString(u"AcDb2dPolyline"));
  filer->writeInt16(66, 1);
  filer->writePoint3d(10, VyGePoint3d(0.0, 0.0, d->m_elevation));
  filer->writeDoubleUnlessDefault(39, d->thickness(), 0.0);
  const bool bag = filer->filerType() == kVyDbBagFiler;
  const bool all = bag || filer->includesDefaultValues();
  if (all || d->m_polylineFlags != 0)
    filer->writeInt16(70, d->m_polylineFlags);
  if (all || d->m_defaultStartWidth != 0.0)
    filer->writeDouble(40, d->m_defaultStartWidth);
  if (all || d->m_defaultEndWidth != 0.0)
    filer->writeDouble(41, d->m_defaultEndWidth);
  if (all)
    for (int32_t code = 71; code <= 74; ++code)
      filer->writeInt16(code, 0);
  if (all || !poly2dIsUnitZ(d->normal()))
    filer->writeVector3d(210, d->normal(), 16);
  if (all || d->m_curveType != 0)
    filer->writeInt16(75, d->m_curveType);
}

VyResult VyDb2dPolyline::readDxfFields(VyDbDxfFiler* filer) {
  checkWritable();
  const VyResult r = VyDbCurve::readDxfFields(filer);
  if (r != eOk)
    return r;
  if (!filer->atSubclassData(u"AcDb2dPolyline"))
    return eOk;
  VyDb2dPolylineImpl* d = polylineImpl();
  VyUInt8Array dropped;
  int32_t code = 0;
  while (vyDbDxfNextField(filer, code, true)) {
    switch (code) {
    case 10:
      d->m_elevation = filer->readPoint3d().z;
      break;
    case 39:
      d->setThickness(filer->readDouble());
      break;
    case 40:
      d->m_defaultStartWidth = filer->readDouble();
      break;
    case 41:
      d->m_defaultEndWidth = filer->readDouble();
      break;
    case 70:
      d->m_polylineFlags = filer->readInt16();
      break;
    case 75:
      d->m_curveType = filer->readInt16();
      break;
    case 66:
    case 71:
    case 72:
    case 73:
    case 74:
      filer->readInt16();
      break;
    case 210:
      d->setNormalUnchecked(poly2dCheckNormal(filer, this, filer->readVector3d()));
      break;
    default:
      readDxfGroup(filer, code, dropped);
      break;
    }
  }
  return eOk;
}

void VyDb2dPolyline::writeDxfFieldsR12(VyDbDxfFiler* filer) const {
  checkReadable();
  VyDbCurve::writeDxfFieldsR12(filer);
  const VyDb2dPolylineImpl* d = polylineImpl();
  const int32_t v = filer->dwgVersion();
  filer->writeInt16(66, 1);
  if (vyDwgAfter(v, VyDwgRelease::kR9))
    filer->writePoint3d(10, VyGePoint3d(0.0, 0.0, d->m_elevation));
  if (vyDwgAfter(v, VyDwgRelease::kR10))
    filer->writeDoubleUnlessDefault(39, d->thickness(), 0.0);
  filer->writeInt16UnlessDefault(70, d->m_polylineFlags, 0);
  filer->writeDoubleUnlessDefault(40, d->m_defaultStartWidth, 0.0);
  filer->writeDoubleUnlessDefault(41, d->m_defaultEndWidth, 0.0);
  if (vyDwgAtMost(v, VyDwgRelease::kR9))
    return;
  for (int32_t code = 71; code <= 74; ++code)
    filer->writeInt16UnlessDefault(code, 0, 0);
  if (filer->includesDefaultValues() || !poly2dIsUnitZ(d->normal()))
    filer->writeVector3d(210, d->normal(), 16);
  filer->writeInt16UnlessDefault(75, d->m_curveType, 0);
}

VyResult VyDb2dPolyline::readDxfFieldsR12(VyDbDxfFiler* filer) {
  checkWritable();
  VyDb2dPolylineImpl* d = polylineImpl();
  const bool bag = filer->filerType() == kVyDbBagFiler;
  VyUInt8Array dropped;
  VyGeVector3d normal(0.0, 0.0, 0.0);
  double elevation38 = 0.0;
  bool elevationGiven = false;
  // Each pass consumes one group; the end of the object or its extended data ends the loop.
  for (;;) {
    const int32_t code = filer->nextItem();
    if (code == 0 || code == 1001 || code < 0) {
      filer->pushBackItem();
      break;
    }
    switch (code) {
    case 10:
      if (bag) {
        const double z = filer->readPoint3d().z;
        if (std::fabs(z) > 1e-10) {
          d->m_elevation = z;
          elevationGiven = true;
        }
      } else {
        filer->readDouble();
      }
      break;
    case 20:
      filer->readDouble();
      break;
    case 30:
      d->m_elevation = filer->readDouble();
      elevationGiven = true;
      break;
    case 38:
      elevation38 = filer->readDouble();
      break;
    case 40:
      d->m_defaultStartWidth = filer->readDouble();
      break;
    case 41:
      d->m_defaultEndWidth = filer->readDouble();
      break;
    case 70:
      d->m_polylineFlags = filer->readInt16();
      break;
    case 75:
      d->m_curveType = filer->readInt16();
      break;
    case 71:
    case 72:
    case 73:
    case 74:
      filer->readInt16();
      break;
    case 210:
      vyDbDxfReadFirstCoordinate(filer, normal);
      break;
    case 220:
      normal.y = filer->readDouble();
      break;
    case 230:
      normal.z = filer->readDouble();
      break;
    default:
      readDxfGroup(filer, code, dropped);
      break;
    }
  }
  if (std::fabs(normal.x) > 1e-10 || std::fabs(normal.y) > 1e-10 || std::fabs(normal.z) > 1e-10)
    d->setNormalUnchecked(poly2dCheckNormal(filer, this, normal));
  if (std::fabs(elevation38) > 1e-10 && !elevationGiven)
    d->m_elevation = elevation38;
  return eOk;
}

VyResult VyDb2dPolyline::readDxfObject(VyDbDxfFiler* filer, VyDbDxfSubEntityReader* reader) {
  const VyResult r = dxfIn(filer);
  if (r != eOk)
    return r;
  VyDb2dPolylineImpl* d = poly2dWritable(this);
  const VyResult sub = d->readSubEntitiesDxf(this, filer, reader);
  d->applyDefaultWidths(this);
  return sub;
}

VyResult VyDb2dPolyline::writeDxfObject(VyDbDxfFiler* filer) const {
  checkReadable();
  const VyRxClass* cls = runtimeClass();
  filer->writeString(0, cls ? cls->dxfName() : VyString(u"POLYLINE"));
  dxfOut(filer);
  return polylineImpl()->writeSubEntitiesDxf(filer);
}

// ---- Close, audit -------------------------------------------------------------------------------

void VyDb2dPolyline::subClose() {
  VyDbCurve::subClose();
  polylineImpl()->closeStep(this);
}

void VyDb2dPolyline::audit(VyDbAuditInfo* audit) { VyDbCurve::audit(audit); }

void VyDb2dPolylineImpl::auditObject(VyDbObject* object, VyDbAuditInfo* audit) {
  VyPolylineBaseImpl::auditObject(object, audit);
  if (VyDb2dPolyline* polyline = VyDb2dPolyline::cast(object))
    polyline->checkVertexCount(audit);
}

void VyDb2dPolyline::checkVertexCount(VyDbAuditInfo* audit) {
  VyDb2dPolylineImpl* d = poly2dReadable(this);
  // Counting stops at two: more do not matter.
  uint32_t count = 0;
  for (VySmartPtr<VyDbObjectIterator> it = d->newIterator(true, true); !it->done() && count < 2;
       it->step())
    ++count;
  if (count >= 2)
    return;
  VyDbDatabase* db = database();
  VyDbHostAppServices* host =
      db && db->getHostServices() ? db->getHostServices() : vyDbDefaultHostServices();
  const VyString problem = host->formatMessage(eHasOnlyVertices, int(count));
  const VyString expected = host->formatMessage(eNotAtLeast, 2);
  const VyString fix = host->formatMessage(eVerticesAdded, int(2 - count));
  if (audit) {
    audit->countErrorsFound(1);
    audit->printError(this, problem, expected, fix);
    if (!audit->fixErrors())
      return;
  } else {
    VyString text = vyDbObjectDescription(this);
    text += u": ";
    text += problem;
    text += u". ";
    text += fix;
    host->warning(text);
  }
  VyGePoint3d at;
  if (count == 1) {
    VySmartPtr<VyDbObjectIterator> it = d->newIterator(true, true);
    VySmartPtr<VyDb2dVertex> first = poly2dVertexAt(it.get(), kVyDbForRead);
    if (!first.isNull())
      at = first->position();
  }
  if (!isWriteEnabled())
    promoteToWrite();
  checkWritable();
  for (uint32_t i = count; i < 2; ++i) {
    VySmartPtr<VyDb2dVertex> vertex = VyDb2dVertex::createNew();
    vertex->setPosition(at);
    vertex->copyPropertiesFrom(this, false);
    d->appendEntity(vertex.get());
  }
  if (audit)
    audit->countErrorsFixed(1);
}
