// The abstract vertex entity: class record, position, extents, transform, the DXF dispatch to
// the vertex kinds and the edge sub-entity answered by the owning polyline.
#include "kit/entities/polylines/VyDbVertex.h"

#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/objects/VyDbFilingSupport.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/objects/VyDbFullSubentPath.h"
#include "kit/database/objects/VyDbRxMembers.h"
#include "kit/entities/curves/VyDbCurve.h"
#include "kit/entities/polylines/VyDbVertexImpl.h"
#include "kit/geometry/core/VyGeExtents3d.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxInit.h"

namespace {
// An abstract class: its record creates nothing.
VySmartPtr<VyRxObject> vertexBaseAbstractConstructor() { throw VyError(eNotApplicable); }
} // namespace

VY_DB_DEFINE_MEMBERS_FIXED_TYPE_IF_SET(VyDbVertex, VyDbEntity, kFixedType,
                                       vertexBaseAbstractConstructor, u"AcDbVertex", u"VERTEX",
                                       vyDwgNumber(VyDwgRelease::kR13), 0, 0, 0)

VyDbVertexImpl::~VyDbVertexImpl() = default;

VyDbVertexImpl* VyDbVertexImpl::getImpl(const VyDbVertex* vertex) {
  return vertex ? static_cast<VyDbVertexImpl*>(static_cast<VyDbEntityImpl*>(vertex->impl()))
                : nullptr;
}

VyDbVertex::VyDbVertex(VyDbVertexImpl* impl) : VyDbEntity(impl) {}
VyDbVertex::~VyDbVertex() = default;

VyDbVertexImpl* VyDbVertex::vertexImpl() const { return VyDbVertexImpl::getImpl(this); }

VyRxObject* VyDbVertex::findInterface(const VyRxClass* wanted) const {
  return queryProtocol(wanted);
}

VyGePoint3d VyDbVertex::position() const {
  checkReadable();
  return vertexImpl()->m_position;
}

void VyDbVertex::setPosition(const VyGePoint3d& position) {
  checkWritable();
  vertexImpl()->m_position = position;
}

uint8_t VyDbVertex::flagByte() const {
  checkReadable();
  return vertexImpl()->flagByte();
}

VyResult VyDbVertex::subTransformBy(const VyGeMatrix3d& matrix) {
  checkWritable();
  vertexImpl()->m_position.transformBy(matrix);
  transformXData(matrix);
  return eOk;
}

VyResult VyDbVertex::subGetGeomExtents(VyGeExtents3d& extents) const {
  checkReadable();
  VyGeExtents3d box;
  box.addPoint(vertexImpl()->m_position);
  extents = box;
  return eOk;
}

VyResult VyDbVertex::readDxfFields(VyDbDxfFiler* filer) {
  checkWritable();
  const VyResult r = VyDbEntity::readDxfFields(filer);
  if (r != eOk)
    return r;
  if (filer->atSubclassData(u"AcDbVertex"))
    vyDbDxfSkipFields(filer, true);
  // Any kind's marker is taken: the kind reads the groups it knows.
  static const char16_t* const kKinds[] = {u"AcDb3dPolylineVertex", u"AcDbPolyFaceMeshVertex",
                                           u"AcDbPolygonMeshVertex", u"AcDb2dVertex"};
  for (const char16_t* kind : kKinds)
    if (filer->atSubclassData(kind))
      return vertexImpl()->readDxfGroups(this, filer);
  return eOk;
}

void VyDbVertex::writeDxfFields(VyDbDxfFiler* filer) const {
  checkReadable();
  VyDbEntity::writeDxfFields(filer);
  if (vyDwgAfter(filer->dwgVersion(), VyDwgRelease::kR12)) {
    filer->writeSubclassMarker(VyString(u"AcDbVertex"));
    const VyRxClass* cls = runtimeClass();
    filer->writeSubclassMarker(cls ? cls->name() : VyString());
  }
  vertexImpl()->writeDxfGroups(this, filer);
}

VySmartPtr<VyDbEntity> VyDbVertex::subEntityForPath(const VyDbFullSubentPath& path) const {
  checkReadable();
  if (path.subentId().type != VyDbSubentId::kEdge)
    return VySmartPtr<VyDbEntity>();
  const VyDbObjectId ownerId = getOwnerId();
  VySmartPtr<VyDbObject> owner = ownerId.openOrThrow(kVyDbForRead);
  const VyDbCurve* curve = VyDbCurve::cast(owner.get());
  if (!curve)
    throw VyError_NotThatKindOfClass(owner->runtimeClass(), VyDbCurve::desc());
  const int32_t at = curve->vertexIndex(this);
  VyDbSubentId edge;
  edge.type = VyDbSubentId::kEdge;
  edge.index = int64_t(at) + 1;
  const VyDbFullSubentPath ownerPath(path.objectIds(), edge);
  const VyDbEntity* entity = VyDbEntity::cast(owner.get());
  return entity->entityForPath(ownerPath);
}
