// The 2D vertex: class record, accessors, vertex kinds, DWG and DXF fields (both layouts), the
// transform and the round trip of the vertex identifier through older files.
#include "kit/entities/polylines/VyDb2dVertex.h"

#include <cmath>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/dictionaries/VyResBuf.h"
#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/filers/VyDbDxfPointGroups.h"
#include "kit/database/objects/VyDbFilingSupport.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/objects/VyDbRxMembers.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/database/tables/VyDbRoundTripXrecord.h"
#include "kit/entities/polylines/VyDb2dPolyline.h"
#include "kit/entities/polylines/VyDb2dVertexImpl.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/core/VyGeVector3d.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxInit.h"

namespace {

// The kind bits: curve fit, spline fit, spline control.
constexpr uint8_t kVertex2dKindMask = 0x19;
const char16_t* const kVertex2dRoundTripName = u"VERTEXIDENTIFIER";

VySmartPtr<VyRxObject> vertex2dPseudoConstructor() {
  return VySmartPtr<VyRxObject>(static_cast<VyRxObject*>(new VyDb2dVertex()), kVyRxObjAttach);
}

VyDb2dVertexImpl* vertex2dReadable(const VyDb2dVertex* v) {
  v->checkReadable();
  return VyDb2dVertexImpl::getImpl(v);
}

VyDb2dVertexImpl* vertex2dWritable(VyDb2dVertex* v) {
  v->checkWritable();
  return VyDb2dVertexImpl::getImpl(v);
}

// The owning 2D polyline, open for read (erased allowed): 132 without owner, the wrong-class
// error for an owner of another class.
VySmartPtr<VyDb2dPolyline> vertex2dOpenOwner(const VyDbVertex* vertex) {
  const VyDbObjectId ownerId = vertex->getOwnerId();
  VySmartPtr<VyDbObject> owner;
  if (ownerId.isNull() || ownerId.openObjectCore(owner, kVyDbForRead, true) != eOk ||
      owner.isNull())
    throw VyError(eOwnerNotInDatabase);
  VyDb2dPolyline* polyline = VyDb2dPolyline::cast(owner.get());
  if (!polyline)
    throw VyError_NotThatKindOfClass(owner->runtimeClass(), VyDb2dPolyline::desc());
  return VySmartPtr<VyDb2dPolyline>(polyline);
}

} // namespace

// ---- Class record -------------------------------------------------------------------------------

VySmartPtr<VyDb2dVertex> VyDb2dVertex::createNew() {
  if (!g_pDesc)
    throw VyError(eExtendedError, "VyDb2dVertex is not loaded");
  return createObject();
}

VY_DB_DEFINE_MEMBERS_FIXED_TYPE_IF_SET(VyDb2dVertex, VyDbVertex, kFixedType,
                                       vertex2dPseudoConstructor, u"AcDb2dVertex", u"VERTEX",
                                       vyDwgNumber(VyDwgRelease::kR13), 0, 0, 387)

VyDb2dVertexImpl::~VyDb2dVertexImpl() = default;

VyDb2dVertexImpl* VyDb2dVertexImpl::getImpl(const VyDb2dVertex* vertex) {
  return vertex ? static_cast<VyDb2dVertexImpl*>(static_cast<VyDbEntityImpl*>(vertex->impl()))
                : nullptr;
}

VyDb2dVertex::VyDb2dVertex() : VyDbVertex(new VyDb2dVertexImpl()) {}
VyDb2dVertex::~VyDb2dVertex() = default;

VyDb2dVertexImpl* VyDb2dVertex::vertex2dImpl() const { return VyDb2dVertexImpl::getImpl(this); }

// ---- Accessors ----------------------------------------------------------------------------------

double VyDb2dVertex::startWidth() const { return vertex2dReadable(this)->m_startWidth; }
void VyDb2dVertex::setStartWidth(double width) { vertex2dWritable(this)->m_startWidth = width; }
double VyDb2dVertex::endWidth() const { return vertex2dReadable(this)->m_endWidth; }
void VyDb2dVertex::setEndWidth(double width) { vertex2dWritable(this)->m_endWidth = width; }
double VyDb2dVertex::bulge() const { return vertex2dReadable(this)->m_bulge; }
void VyDb2dVertex::setBulge(double bulge) { vertex2dWritable(this)->m_bulge = bulge; }
double VyDb2dVertex::tangent() const { return vertex2dReadable(this)->m_tangent; }
void VyDb2dVertex::setTangent(double angle) { vertex2dWritable(this)->m_tangent = angle; }
bool VyDb2dVertex::isTangentUsed() const {
  return (vertex2dReadable(this)->m_flags & kTangentUsed) != 0;
}
void VyDb2dVertex::useTangent() { vertex2dWritable(this)->m_flags |= kTangentUsed; }
void VyDb2dVertex::ignoreTangent() {
  VyDb2dVertexImpl* d = vertex2dWritable(this);
  d->m_flags = uint8_t(d->m_flags & ~kTangentUsed);
}
int32_t VyDb2dVertex::vertexIdentifier() const { return vertex2dReadable(this)->m_vertexId; }
void VyDb2dVertex::setVertexIdentifier(int32_t id) { vertex2dWritable(this)->m_vertexId = id; }
void VyDb2dVertex::setFlags(uint8_t flags) { vertex2dWritable(this)->m_flags = flags; }

VyDb::Vertex2dType VyDb2dVertex::vertexType() const {
  const uint8_t f = vertex2dReadable(this)->m_flags;
  if (f & kSplineControl)
    return VyDb::k2dSplineCtlVertex;
  if (f & kSplineFitMade)
    return VyDb::k2dSplineFitVertex;
  if (f & kCurveFitMade)
    return VyDb::k2dCurveFitVertex;
  return VyDb::k2dVertex;
}

void VyDb2dVertex::setVertexType(VyDb::Vertex2dType kind) {
  VyDb2dVertexImpl* d = vertex2dWritable(this);
  uint8_t bit = 0;
  switch (kind) {
  case VyDb::k2dVertex:
    break;
  case VyDb::k2dSplineCtlVertex:
    bit = kSplineControl;
    break;
  case VyDb::k2dSplineFitVertex:
    bit = kSplineFitMade;
    break;
  case VyDb::k2dCurveFitVertex:
    bit = kCurveFitMade;
    break;
  default:
    throw VyError(eInvalidInput);
  }
  d->m_flags = uint8_t((d->m_flags & ~kVertex2dKindMask) | bit);
}

// ---- DWG ----------------------------------------------------------------------------------------

VyResult VyDb2dVertex::readDwgFields(VyDbDwgFiler* filer) {
  checkWritable();
  const VyResult r = VyDbEntity::readDwgFields(filer);
  if (r != eOk)
    return r;
  VyDb2dVertexImpl* d = vertex2dImpl();
  d->setFlagByte(filer->readUInt8());
  d->m_position = filer->readPoint3d();
  const double w = filer->readDouble();
  if (w < 0.0) {
    // One negative value stands for equal widths.
    d->m_startWidth = d->m_endWidth = std::fabs(w);
  } else {
    d->m_startWidth = w;
    d->m_endWidth = filer->readDouble();
  }
  d->m_bulge = filer->readDouble();
  if (vyDwgAfter(filer->dwgVersion(), VyDwgRelease::k2007))
    d->m_vertexId = filer->readInt32();
  d->m_tangent = filer->readDouble();
  return eOk;
}

void VyDb2dVertex::writeDwgFields(VyDbDwgFiler* filer) const {
  checkReadable();
  VyDbEntity::writeDwgFields(filer);
  const VyDb2dVertexImpl* d = vertex2dImpl();
  filer->writeUInt8(d->flagByte());
  filer->writePoint3d(d->m_position);
  if (d->m_startWidth == 0.0 || d->m_startWidth != d->m_endWidth ||
      filer->filerType() != kVyDbFileFiler) {
    filer->writeDouble(std::fabs(d->m_startWidth));
    filer->writeDouble(d->m_endWidth);
  } else {
    filer->writeDouble(-std::fabs(d->m_startWidth));
  }
  filer->writeDouble(d->m_bulge);
  if (vyDwgAfter(filer->dwgVersion(), VyDwgRelease::k2007))
    filer->writeInt32(d->m_vertexId);
  filer->writeDouble(d->m_tangent);
}

// ---- DXF ----------------------------------------------------------------------------------------

VyResult VyDb2dVertexImpl::readDxfGroups(VyDbVertex*, VyDbDxfFiler* filer) {
  if (filer->filerType() != kVyDbBagFiler)
    m_startWidth = m_endWidth = -1.0; // the polyline's defaults apply unless given
  int32_t code = 0;
  while (vyDbDxfNextField(filer, code, true)) {
    switch (code) {
    case 10:
      m_position = filer->readPoint3d();
      break;
    case 40:
      m_startWidth = filer->readDouble();
      break;
    case 41:
      m_endWidth = filer->readDouble();
      break;
    case 42:
      m_bulge = filer->readDouble();
      break;
    case 50:
      m_tangent = filer->readAngle();
      break;
    case 70:
      m_flags = uint8_t(filer->readInt16() & 0xFF);
      break;
    case 91:
      m_vertexId = filer->readInt32();
      break;
    default:
      filer->pushBackItem(); // not ours: the whole group is read and dropped
      filer->readResBuf();
      break;
    }
  }
  return eOk;
}

void VyDb2dVertexImpl::writeDxfGroups(const VyDbVertex* vertex, VyDbDxfFiler* filer) const {
  VySmartPtr<VyDb2dPolyline> owner = vertex2dOpenOwner(vertex);
  filer->writePoint3d(10, VyGePoint3d(m_position.x, m_position.y, owner->elevation()));
  const bool identifier = vyDwgAfter(filer->dwgVersion(), VyDwgRelease::k2007) && m_vertexId != 0;
  if (filer->filerType() == kVyDbBagFiler) {
    filer->writeDouble(40, m_startWidth);
    filer->writeDouble(41, m_endWidth);
    filer->writeDouble(42, m_bulge);
    if (identifier)
      filer->writeInt32(91, m_vertexId);
    filer->writeInt16(70, int16_t(m_flags));
    filer->writeAngle(50, m_tangent);
    return;
  }
  filer->writeDoubleUnlessDefault(40, m_startWidth, owner->defaultStartWidth());
  filer->writeDoubleUnlessDefault(41, m_endWidth, owner->defaultEndWidth());
  filer->writeDoubleUnlessDefault(42, m_bulge, 0.0);
  if (identifier)
    filer->writeInt32(91, m_vertexId);
  filer->writeInt16UnlessDefault(70, int16_t(m_flags), 0);
  filer->writeAngleUnlessDefault(50, m_tangent, 0.0);
}

VyResult VyDb2dVertex::readDxfFieldsR12(VyDbDxfFiler* filer) {
  checkWritable();
  VyDb2dVertexImpl* d = vertex2dImpl();
  const bool bag = filer->filerType() == kVyDbBagFiler;
  if (!bag)
    d->m_startWidth = d->m_endWidth = -1.0;
  VyUInt8Array dropped;
  // Each pass consumes one group; the end of the object or its extended data ends the loop.
  for (;;) {
    const int32_t code = filer->nextItem();
    if (code == 0 || code == 1001 || code < 0) {
      filer->pushBackItem();
      break;
    }
    switch (code) {
    case 10:
      vyDbDxfReadFirstCoordinate(filer, d->m_position);
      break;
    case 20:
      d->m_position.y = filer->readDouble();
      break;
    case 30:
      d->m_position.z = filer->readDouble();
      break;
    case 40:
      d->m_startWidth = filer->readDouble();
      break;
    case 41:
      d->m_endWidth = filer->readDouble();
      break;
    case 42:
      d->m_bulge = filer->readDouble();
      break;
    case 50:
      d->m_tangent = filer->readAngle();
      break;
    case 67:
      filer->readInt16();
      break;
    case 70:
      d->m_flags = uint8_t(filer->readInt16() & 0xFF);
      break;
    default:
      readDxfGroup(filer, code, dropped);
      break;
    }
  }
  return eOk;
}

void VyDb2dVertex::writeDxfFieldsR12(VyDbDxfFiler* filer) const {
  checkReadable();
  VyDbEntity::writeDxfFieldsR12(filer);
  const VyDb2dVertexImpl* d = vertex2dImpl();
  VySmartPtr<VyDb2dPolyline> owner = vertex2dOpenOwner(this);
  if (vyDwgAtMost(filer->dwgVersion(), VyDwgRelease::kR9))
    filer->writePoint2d(10, VyGePoint2d(d->m_position.x, d->m_position.y));
  else
    filer->writePoint3d(10, VyGePoint3d(d->m_position.x, d->m_position.y, owner->elevation()));
  filer->writeDoubleUnlessDefault(40, d->m_startWidth, owner->defaultStartWidth());
  filer->writeDoubleUnlessDefault(41, d->m_endWidth, owner->defaultEndWidth());
  filer->writeDoubleUnlessDefault(42, d->m_bulge, 0.0);
  filer->writeInt16UnlessDefault(70, int16_t(d->m_flags), 0);
  filer->writeAngleUnlessDefault(50, d->m_tangent, 0.0);
}

// ---- Transform ----------------------------------------------------------------------------------

void VyDb2dVertexImpl::transformData(const VyGeMatrix3d& matrix, double scale, bool mirror) {
  m_position.transformBy(matrix);
  m_startWidth *= scale;
  m_endWidth *= scale;
  if (mirror)
    m_bulge = -m_bulge;
  if (m_flags & VyDb2dVertex::kTangentUsed) {
    VyGeVector3d direction(std::cos(m_tangent), std::sin(m_tangent), 0.0);
    direction.transformBy(matrix);
    m_tangent = std::atan2(direction.y, direction.x);
  }
}

VyResult VyDb2dVertex::subTransformBy(const VyGeMatrix3d& matrix) {
  checkWritable();
  if (!matrix.hasUniformScaleOrthogonalAxes())
    return eCannotTransformByNonUniformScaling;
  const double scale = matrix.xAxis().length();
  const bool mirror = matrix.determinant3x3() < 0.0;
  vertex2dImpl()->transformData(matrix, scale, mirror);
  transformXData(matrix);
  return eOk;
}

VyResult VyDb2dVertex::subGetTransformedCopy(const VyGeMatrix3d&,
                                             VySmartPtr<VyDbEntity>& copy) const {
  copy = nullptr;
  return eNotApplicable;
}

// ---- Identifier round trip ----------------------------------------------------------------------

void VyDb2dVertex::storeIdentifierRoundTrip() {
  if (!isWriteEnabled())
    promoteToWrite();
  checkWritable();
  VyDbRoundTripItems items;
  items.append(vyDbRtText(102, VyString(kVertex2dRoundTripName)));
  items.append(vyDbRtInt(90, vertex2dImpl()->m_vertexId));
  vyDbRtWriteXrecord(this, VyString(kVyDbRoundTripKey), items);
}

void VyDb2dVertex::restoreIdentifierRoundTrip() {
  if (getExtensionDictionaryId().isNull())
    return;
  if (!isWriteEnabled())
    promoteToWrite();
  checkWritable();
  if (vyDbRtOpenXrecord(this, VyString(kVyDbRoundTripKey), false).isNull())
    return;
  const VyDbRoundTripItems items = vyDbRtReadXrecord(this, VyString(kVyDbRoundTripKey));
  if (items.length() >= 2 && items[0] && items[0]->restype() == 102 &&
      items[0]->getString().compare(kVertex2dRoundTripName) == 0 && items[1] &&
      items[1]->restype() == 90)
    vertex2dImpl()->m_vertexId = int32_t(vyDbRtIntOf(items[1].get()));
  // The xrecord goes whatever it held.
  vyDbRtRemoveEntry(this, VyString(kVyDbRoundTripKey));
}

void VyDb2dVertexImpl::prepareForOlderSave(VyDbObject* object, int32_t saveType, int32_t version) {
  VyDbStub* stub = m_id.stub();
  const bool handled = stub && stub->hasFlags(VyDbStub::kHandledInSave);
  VyDbVertexImpl::prepareForOlderSave(object, saveType, version);
  VyDb2dVertex* vertex = VyDb2dVertex::cast(object);
  if (handled || !vertex || vyDwgAtMost(version, VyDwgRelease::kR12) ||
      vyDwgAfter(version, VyDwgRelease::k2007))
    return;
  VyDbHostAppServices* host = m_pDatabase ? m_pDatabase->getHostServices() : nullptr;
  if (!host)
    host = vyDbDefaultHostServices();
  if (host->getSaveRoundTrip())
    vertex->storeIdentifierRoundTrip();
}

void VyDb2dVertexImpl::restoreAfterOlderLoad(VyDbObject* object, int32_t saveType,
                                             int32_t version) {
  VyDbVertexImpl::restoreAfterOlderLoad(object, saveType, version);
  if (VyDb2dVertex* vertex = VyDb2dVertex::cast(object))
    vertex->restoreIdentifierRoundTrip();
}
