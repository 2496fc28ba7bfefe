// The block reference: class record, placement properties, the block transform and its
// decomposition, the registration in the block's reference list, and the owned attributes.
#include <cmath>

#include "kit/database/blocks/VyDbBlockReference.h"
#include "kit/database/blocks/VyDbBlockReferenceImpl.h"
#include "kit/database/blocks/VyDbBlockTableRecord.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/objects/VyDbFixedTypes.h"
#include "kit/database/objects/VyDbObjectImpl.h"
#include "kit/database/objects/VyDbRxMembers.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/core/VyGeTol.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxDictionary.h"
#include "kit/runtime/VyRxInit.h"

namespace {

constexpr double kBlkRefTwoPi = 6.283185307179586476925286766559;

VySmartPtr<VyRxObject> blkRefPseudoConstructor() {
  return VySmartPtr<VyRxObject>(static_cast<VyRxObject*>(new VyDbBlockReference()), kVyRxObjAttach);
}

VyDbBlockReferenceImpl* blkRefReadable(const VyDbBlockReference* r) {
  return static_cast<VyDbBlockReferenceImpl*>(static_cast<VyDbEntityImpl*>(r->checkReadable()));
}

VyDbBlockReferenceImpl* blkRefWritable(VyDbBlockReference* r) {
  r->checkWritable();
  return VyDbBlockReferenceImpl::getImpl(r);
}

bool blkRefAxesPerpendicular(const VyGeMatrix3d& m) {
  const VyGeVector3d x = m.xAxis(), y = m.yAxis(), z = m.zAxis();
  if (x.isZeroLength() || y.isZeroLength() || z.isZeroLength())
    return false;
  return x.isPerpendicularTo(y) && y.isPerpendicularTo(z) && x.isPerpendicularTo(z);
}

bool blkRefFinite(const VyGeMatrix3d& m) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (!std::isfinite(m.entry[r][c]))
        return false;
  return true;
}

bool blkRefScaleUniform(const VyGeScale3d& s) {
  const double tol = gTol.equalPoint();
  return std::fabs(std::fabs(s.sx) - std::fabs(s.sy)) <= tol &&
         std::fabs(std::fabs(s.sy) - std::fabs(s.sz)) <= tol;
}

} // namespace

// ---- Free helpers -------------------------------------------------------------------------------

bool vyDbScaleFactorsValid(const VyGeScale3d& scale) {
  for (int i = 0; i < 3; ++i) {
    const double m = std::fabs(scale[i]);
    if (!(m > 1e-15 && m < 1e99))
      return false;
  }
  return true;
}

bool vyDbBlockRefIsUnitZ(const VyGeVector3d& n) { return n.x == 0.0 && n.y == 0.0 && n.z == 1.0; }

VySmartPtr<VyDbBlockTableRecord> vyDbBlockRefOpenBlock(const VyDbObjectId& id, VyDbOpenMode mode,
                                                       bool openErased) {
  if (id.isNull() || !VyDbBlockTableRecord::desc())
    return VySmartPtr<VyDbBlockTableRecord>();
  VySmartPtr<VyDbObject> object;
  if (id.openObjectCore(object, mode, openErased) != eOk || object.isNull())
    return VySmartPtr<VyDbBlockTableRecord>();
  VyDbBlockTableRecord* block = VyDbBlockTableRecord::cast(object.get());
  if (!block)
    throw VyError_NotThatKindOfClass(object->runtimeClass(), VyDbBlockTableRecord::desc());
  return VySmartPtr<VyDbBlockTableRecord>(block);
}

VyGePoint3d vyDbBlockRefOcsToWorld(const VyGePoint3d& ocs, const VyGeVector3d& normal) {
  if (vyDbBlockRefIsUnitZ(normal))
    return ocs;
  VyGePoint3d p = ocs;
  return p.transformBy(VyGeMatrix3d::planeToWorldFrame(normal));
}

VyGePoint3d vyDbBlockRefWorldToOcs(const VyGePoint3d& world, const VyGeVector3d& normal) {
  if (vyDbBlockRefIsUnitZ(normal))
    return world;
  VyGePoint3d p = world;
  return p.transformBy(VyGeMatrix3d::worldToPlaneFrame(normal));
}

VyGeMatrix3d vyDbComposeBlockTransform(const VyDbBlockPlacement& pl,
                                       const VyGePoint3d& blockOrigin) {
  VyGeMatrix3d m = VyGeMatrix3d::makeRotation(pl.rotation, pl.normal);
  m *= VyGeMatrix3d::planeToWorldFrame(pl.normal);
  m *= VyGeMatrix3d::makeScaling(pl.scale);
  m.setTranslationPart(pl.position.asVector());
  if (!blockOrigin.isEqualTo(VyGePoint3d::kOrigin))
    m *= VyGeMatrix3d::makeTranslation(-blockOrigin.asVector());
  return m;
}

bool vyDbDecomposeBlockTransform(const VyGeMatrix3d& matrix, const VyGePoint3d& blockOrigin,
                                 VyDbBlockPlacement& out) {
  VyGeMatrix3d m = matrix;
  if (!blockOrigin.isEqualTo(VyGePoint3d::kOrigin))
    m *= VyGeMatrix3d::makeTranslation(blockOrigin.asVector());
  VyGeVector3d x = m.xAxis(), y = m.yAxis(), z = m.zAxis();
  double sx = x.length();
  const double sy = y.length(), sz = z.length();
  if (!(sx > 0.0 && sy > 0.0 && sz > 0.0) || !std::isfinite(sx) || !std::isfinite(sy) ||
      !std::isfinite(sz))
    return false;
  if (m.determinant3x3() <= 0.0)
    sx = -sx;
  x /= sx;
  z /= sz;
  out.scale = VyGeScale3d(sx, sy, sz);
  out.position = VyGePoint3d::kOrigin + m.translationPart();
  out.normal = z.normalized();
  const VyGeVector3d ocsX =
      VyGeVector3d(x).transformBy(VyGeMatrix3d::worldToPlaneFrame(out.normal));
  double angle = std::atan2(ocsX.y, ocsX.x);
  if (angle < 0.0)
    angle += kBlkRefTwoPi;
  out.rotation = angle;
  return true;
}

// ---- Class record -------------------------------------------------------------------------------

VY_DB_DEFINE_MEMBERS_FIXED_TYPE_IF_SET(VyDbBlockReference, VyDbEntity,
                                       VyDbFixedType::kBlockReference, blkRefPseudoConstructor,
                                       u"AcDbBlockReference", u"INSERT",
                                       vyDwgNumber(VyDwgRelease::kR13), 0, 0, 387)

// ---- Construction -------------------------------------------------------------------------------

VyDbBlockReferenceImpl::VyDbBlockReferenceImpl(VyDbObject* owner)
    : VyEntitySeqEndContainer(owner) {}
VyDbBlockReferenceImpl::~VyDbBlockReferenceImpl() = default;

VyDbBlockReferenceImpl* VyDbBlockReferenceImpl::getImpl(const VyDbBlockReference* reference) {
  return reference
             ? static_cast<VyDbBlockReferenceImpl*>(static_cast<VyDbEntityImpl*>(reference->impl()))
             : nullptr;
}

VyDbBlockReference::VyDbBlockReference() : VyDbEntity(new VyDbBlockReferenceImpl(this)) {}
VyDbBlockReference::VyDbBlockReference(VyDbBlockReferenceImpl* impl) : VyDbEntity(impl) {}
VyDbBlockReference::~VyDbBlockReference() = default;

VyDbBlockReferenceImpl* VyDbBlockReference::blockRefImpl() const {
  return VyDbBlockReferenceImpl::getImpl(this);
}

// ---- Impl ---------------------------------------------------------------------------------------

bool VyDbBlockReferenceImpl::isAllowedEntityClass(const VyRxClass* cls) const {
  if (!cls || !VyEntitySeqEndContainer::isAllowedEntityClass(cls))
    return false;
  VySmartPtr<VyRxDictionary> classes = vyrxClassDictionary();
  if (classes.isNull())
    return false;
  VySmartPtr<VyRxObject> record = classes->getAt(VyString(u"AcDbAttribute"));
  const VyRxClass* attributeClass = VyRxClass::cast(record.get());
  return attributeClass && cls->derivesFrom(attributeClass);
}

void VyDbBlockReferenceImpl::ensureSequenceEnd() {
  if (entityCount() == 0 && pendingCount() == 0)
    return;
  if (!sequenceEndId().isNull() || m_id.isNull() || !m_pDatabase)
    return; // made once the reference is in a database
  VyEntitySeqEndContainer::ensureSequenceEnd();
}

VySmartPtr<VyDbEntity> VyDbBlockReferenceImpl::openSequenceEndForWrite() const {
  VySmartPtr<VyDbObject> object;
  if (sequenceEndId().isNull() ||
      sequenceEndId().openObjectCore(object, kVyDbForWrite, true) != eOk || object.isNull())
    return VySmartPtr<VyDbEntity>();
  return VySmartPtr<VyDbEntity>(vyDbCastToSequenceEnd(object.get()));
}

void VyDbBlockReferenceImpl::applyDefaultsForAll(VyDbDatabase* database) {
  if (VySmartPtr<VyDbEntity> seqEnd = openSequenceEndForWrite())
    seqEnd->applyDatabaseDefaults(database, false);
}
void VyDbBlockReferenceImpl::setColorIdForAll(const VyDbObjectId& colorId) {
  if (VySmartPtr<VyDbEntity> seqEnd = openSequenceEndForWrite())
    seqEnd->setColorId(colorId, false);
}
void VyDbBlockReferenceImpl::setLayerForAll(const VyDbObjectId& layerId) {
  if (VySmartPtr<VyDbEntity> seqEnd = openSequenceEndForWrite())
    seqEnd->setLayer(layerId, false, true);
}
void VyDbBlockReferenceImpl::setLinetypeForAll(const VyDbObjectId& linetypeId) {
  if (VySmartPtr<VyDbEntity> seqEnd = openSequenceEndForWrite())
    seqEnd->setLinetype(linetypeId, false);
}
void VyDbBlockReferenceImpl::setMaterialForAll(const VyDbObjectId& materialId) {
  if (VySmartPtr<VyDbEntity> seqEnd = openSequenceEndForWrite())
    seqEnd->setMaterial(materialId, false);
}
void VyDbBlockReferenceImpl::setVisualStyleForAll(const VyDbObjectId& styleId, int32_t kind) {
  if (VySmartPtr<VyDbEntity> seqEnd = openSequenceEndForWrite())
    seqEnd->setVisualStyle(styleId, kind, false);
}
void VyDbBlockReferenceImpl::setPlotStyleNameForAll(int32_t kind, const VyDbObjectId& plotStyleId) {
  if (VySmartPtr<VyDbEntity> seqEnd = openSequenceEndForWrite())
    seqEnd->setPlotStyleNameById(kind, plotStyleId, false);
}
void VyDbBlockReferenceImpl::copyPropertiesForAll(const VyDbEntity* source) {
  if (VySmartPtr<VyDbEntity> seqEnd = openSequenceEndForWrite())
    seqEnd->copyPropertiesFrom(source, false);
}

bool VyDbBlockReferenceImpl::requiresSequenceEnd() const { return hasAttributesOrSeqEnd(); }

bool VyDbBlockReferenceImpl::hasAttributesOrSeqEnd() const {
  return entityCount() > 0 || pendingCount() > 0 || !sequenceEndId().isNull();
}

void VyDbBlockReferenceImpl::setBlockId(VyDbBlockReference* reference, const VyDbObjectId& id) {
  if (id == m_blockId)
    return;
  const VyDbObjectId refId = m_id;
  if (!m_blockId.isNull() && !refId.isNull()) {
    if (VySmartPtr<VyDbBlockTableRecord> old =
            vyDbBlockRefOpenBlock(m_blockId, kVyDbForWrite, true))
      old->removeBlockReferenceId(refId);
  }
  m_blockId = id;
  m_bReferenceRegistered = false;
  m_pendingBlockName = VyString();
  VySmartPtr<VyDbBlockTableRecord> block = vyDbBlockRefOpenBlock(id, kVyDbForWrite);
  if (block && !refId.isNull())
    m_bReferenceRegistered = block->addBlockReferenceId(refId);
  (void)reference;
}

bool VyDbBlockReferenceImpl::registerWithBlock(const VyDbBlockReference*) {
  if (m_bReferenceRegistered || m_id.isNull() || m_blockId.isNull())
    return m_bReferenceRegistered;
  if (VySmartPtr<VyDbBlockTableRecord> block = vyDbBlockRefOpenBlock(m_blockId, kVyDbForWrite)) {
    block->addBlockReferenceId(m_id);
    // The list holds the id now, whether it was added here or was there already.
    m_bReferenceRegistered = true;
  }
  return m_bReferenceRegistered;
}

VyGePoint3d VyDbBlockReferenceImpl::blockOrigin() const {
  VySmartPtr<VyDbBlockTableRecord> block = vyDbBlockRefOpenBlock(m_blockId, kVyDbForRead);
  return block ? block->origin() : VyGePoint3d::kOrigin;
}

VyDbBlockPlacement VyDbBlockReferenceImpl::placement() const {
  VyDbBlockPlacement pl;
  pl.position = m_position;
  pl.scale = m_scale;
  pl.rotation = m_rotation;
  pl.normal = m_normal;
  return pl;
}

void VyDbBlockReferenceImpl::setPlacement(const VyDbBlockPlacement& pl) {
  m_position = pl.position;
  m_scale = pl.scale;
  m_rotation = pl.rotation;
  m_normal = pl.normal;
}

VyGeMatrix3d VyDbBlockReferenceImpl::computeBlockTransform() const {
  return vyDbComposeBlockTransform(placement(), blockOrigin());
}

VyGePoint3d VyDbBlockReferenceImpl::ocsPosition() const {
  return vyDbBlockRefWorldToOcs(m_position, m_normal);
}

void VyDbBlockReferenceImpl::setOcsPosition(const VyGePoint3d& ocs) {
  m_position = vyDbBlockRefOcsToWorld(ocs, m_normal);
}

// ---- Properties ---------------------------------------------------------------------------------

VyDbObjectId VyDbBlockReference::blockTableRecord() const {
  const VyDbBlockReferenceImpl* d = blockRefImpl();
  return d ? d->blockId() : VyDbObjectId();
}

void VyDbBlockReference::setBlockTableRecord(const VyDbObjectId& blockId) {
  blkRefWritable(this)->setBlockId(this, blockId);
}

VyGePoint3d VyDbBlockReference::position() const { return blkRefReadable(this)->m_position; }

void VyDbBlockReference::setPosition(const VyGePoint3d& position) {
  if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z))
    throw VyError(eInvalidInput);
  blkRefWritable(this)->m_position = position;
}

VyGeScale3d VyDbBlockReference::scaleFactors() const { return blkRefReadable(this)->m_scale; }

void VyDbBlockReference::setScaleFactors(const VyGeScale3d& scale) {
  VyDbBlockReferenceImpl* d = blkRefWritable(this);
  if (!vyDbScaleFactorsValid(scale))
    throw VyError(eInvalidInput);
  VySmartPtr<VyDbBlockTableRecord> block = vyDbBlockRefOpenBlock(d->blockId(), kVyDbForRead);
  if (block && block->blockScaling() == VyDbBlockTableRecord::kUniform &&
      !blkRefScaleUniform(scale))
    throw VyError(eCannotTransformByNonUniformScaling);
  d->m_scale = scale;
}

double VyDbBlockReference::rotation() const { return blkRefReadable(this)->m_rotation; }

void VyDbBlockReference::setRotation(double angle) {
  // An angle this large has lost its direction; refusing it keeps the caller from believing a
  // value was stored.
  if (!std::isfinite(angle) || std::fabs(angle) > 1e15)
    throw VyError(eInvalidInput);
  VyDbBlockReferenceImpl* d = blkRefWritable(this);
  VyDbObject::normalizeAngle(angle);
  d->m_rotation = angle;
}

VyGeVector3d VyDbBlockReference::normal() const { return blkRefReadable(this)->m_normal; }

void VyDbBlockReference::setNormal(const VyGeVector3d& normal) {
  if (!std::isfinite(normal.x) || !std::isfinite(normal.y) || !std::isfinite(normal.z) ||
      normal.isZeroLength())
    throw VyError(eInvalidInput);
  VyDbBlockReferenceImpl* d = blkRefWritable(this);
  const VyGePoint3d ocs = d->ocsPosition();
  d->m_normal = normal.normalized();
  d->m_position = vyDbBlockRefOcsToWorld(ocs, d->m_normal);
}

VyGeMatrix3d VyDbBlockReference::blockTransform() const {
  return blkRefReadable(this)->computeBlockTransform();
}

VyResult VyDbBlockReference::setBlockTransform(const VyGeMatrix3d& matrix) {
  VyDbBlockReferenceImpl* d = blkRefWritable(this);
  if (!blkRefFinite(matrix) || !blkRefAxesPerpendicular(matrix))
    return eInvalidInput;
  VySmartPtr<VyDbBlockTableRecord> block = vyDbBlockRefOpenBlock(d->blockId(), kVyDbForRead);
  if (block && block->blockScaling() == VyDbBlockTableRecord::kUniform &&
      !matrix.hasUniformScaleOrthogonalAxes())
    return eCannotTransformByNonUniformScaling;
  VyDbBlockPlacement pl;
  if (!vyDbDecomposeBlockTransform(matrix, block ? block->origin() : VyGePoint3d::kOrigin, pl))
    return eInvalidInput;
  d->setPlacement(pl);
  return eOk;
}

VyResult VyDbBlockReference::compoundObjectTransform(VyGeMatrix3d& matrix) const {
  matrix = blockTransform();
  return eOk;
}

bool VyDbBlockReference::isAnnotative() const {
  const VyDbBlockReferenceImpl* d = blkRefReadable(this);
  VySmartPtr<VyDbBlockTableRecord> block = vyDbBlockRefOpenBlock(d->blockId(), kVyDbForRead);
  return block && block->impl()->isAnnotativeByXData(block.get());
}

// ---- Attributes ---------------------------------------------------------------------------------

VyDbObjectId VyDbBlockReference::appendAttribute(VyDbEntity* attribute) {
  VyDbBlockReferenceImpl* d = blkRefWritable(this);
  return d->appendEntity(attribute);
}

void VyDbBlockReference::ownedAttributeIds(VyArray<VyDbObjectId>& ids) const {
  const VyDbBlockReferenceImpl* d = blkRefReadable(this);
  ids.clear();
  for (VyDbIdLinkedArray::Position p = d->entityIds().begin(); !p.isEnd();
       VyDbIdLinkedArray::advance(p))
    ids.append(p.id());
}

void VyDbBlockReference::attributeIds(VyArray<VyDbObjectId>& ids) const {
  ownedAttributeIds(ids);
  VyArray<VyDbObjectId> live;
  for (uint32_t i = 0; i < ids.length(); ++i)
    if (!ids[i].isNull() && !ids[i].isErased())
      live.append(ids[i]);
  ids = live;
}

VyDbObjectId VyDbBlockReference::sequenceEndId() const {
  return blkRefReadable(this)->sequenceEndId();
}

VySmartPtr<VyDbEntity> VyDbBlockReference::openSequenceEnd(VyDbOpenMode mode) const {
  const VyDbObjectId id = blkRefReadable(this)->sequenceEndId();
  if (id.isNull())
    return VySmartPtr<VyDbEntity>();
  VySmartPtr<VyDbObject> object;
  if (id.openObjectCore(object, mode) != eOk || object.isNull())
    return VySmartPtr<VyDbEntity>();
  VyDbEntity* seqEnd = vyDbCastToSequenceEnd(object.get());
  if (!seqEnd)
    throw VyError_NotThatKindOfClass(object->runtimeClass(), VyDbEntity::desc());
  return VySmartPtr<VyDbEntity>(seqEnd);
}

void VyDbBlockReference::ensureSequenceEnd() { blockRefImpl()->ensureSequenceEnd(); }

// ---- Close and identity hooks -------------------------------------------------------------------

void VyDbBlockReference::subClose() {
  VyDbEntity::subClose();
  VyDbBlockReferenceImpl* d = blockRefImpl();
  if (!isWriteEnabled() || !isModified() || isErased())
    return;
  ensureSequenceEnd();
  if (!d->m_bReferenceRegistered)
    d->registerWithBlock(this);
}

void VyDbBlockReference::subHandOverTo(VyDbObject* newObject) {
  VyDbEntity::subHandOverTo(newObject);
  VyDbBlockReferenceImpl* d = blockRefImpl();
  d->m_bReferenceRegistered = false;
  if (VyDbBlockReference* other = VyDbBlockReference::cast(newObject)) {
    other->blockRefImpl()->m_bReferenceRegistered = true;
    return;
  }
  if (!d->m_id.isNull())
    if (VySmartPtr<VyDbBlockTableRecord> block =
            vyDbBlockRefOpenBlock(d->blockId(), kVyDbForWrite, true))
      block->removeBlockReferenceId(d->m_id);
}

VyString VyDbBlockReference::pendingBlockName() const {
  return blkRefReadable(this)->m_pendingBlockName;
}
