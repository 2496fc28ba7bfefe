// The stored forms of a block reference: DWG fields with the compressed scale, current and
// release-12 DXF groups, the owned attribute and sequence-end records, the binding of a block
// name read before its block, the repairs made while reading, the after-load step and the audit.
#include <cmath>

#include "kit/database/blocks/VyDbBlockReference.h"
#include "kit/database/blocks/VyDbBlockReferenceImpl.h"
#include "kit/database/blocks/VyDbBlockTable.h"
#include "kit/database/blocks/VyDbBlockTableRecord.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/filers/VyDwgStream.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/objects/VyDbFilingSupport.h"
#include "kit/database/objects/VyDbHandle.h"
#include "kit/database/objects/VyError_WithId.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/runtime/VyError.h"

namespace {

VyDbBlockReferenceImpl* blkRefFileImpl(const VyDbBlockReference* r) {
  return VyDbBlockReferenceImpl::getImpl(r);
}

bool blkRefFileFinite(const VyGePoint3d& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

VyDbHostAppServices* blkRefFileHost(const VyDbObject* object) {
  VyDbDatabase* db = object->database();
  return db ? db->getHostServices() : nullptr;
}

VySmartPtr<VyDbBlockTable> blkRefFileOpenTable(VyDbDatabase* db, VyDbOpenMode mode) {
  if (!db || db->blockTableId().isNull())
    return VySmartPtr<VyDbBlockTable>();
  VySmartPtr<VyDbObject> object;
  if (db->blockTableId().openObjectCore(object, mode) != eOk || object.isNull())
    return VySmartPtr<VyDbBlockTable>();
  VyDbBlockTable* table = VyDbBlockTable::desc() ? VyDbBlockTable::cast(object.get()) : nullptr;
  if (!table)
    throw VyError_NotThatKindOfClass(object->runtimeClass(), VyDbBlockTable::desc());
  return VySmartPtr<VyDbBlockTable>(table);
}

// The id of the block of that name; null when there is none (or no block table).
VyDbObjectId blkRefFileLookupBlock(VyDbDatabase* db, const VyString& name) {
  VyDbObjectId id;
  if (name.isEmpty())
    return id;
  if (VySmartPtr<VyDbBlockTable> table = blkRefFileOpenTable(db, kVyDbForRead))
    if (table->getAt(name, id) != eOk)
      id = VyDbObjectId();
  return id;
}

// The name of the block record behind the id (erased ones too); empty when it cannot be opened.
VyString blkRefFileBlockName(const VyDbObjectId& id) {
  if (id.isNull())
    return VyString();
  VySmartPtr<VyDbObject> object;
  if (id.openObjectCore(object, kVyDbForRead, true) != eOk || object.isNull())
    return VyString();
  const VyDbSymbolTableRecord* record = VyDbSymbolTableRecord::cast(object.get());
  return record ? record->getName() : VyString();
}

// A normal read from DXF: made unit length, or (0,0,1) when it has no direction; the repair is
// reported through the audit information or the host's warnings.
VyGeVector3d blkRefFileCheckNormal(VyDbBlockReference* ref, const VyGeVector3d& v,
                                   VyDbAuditInfo* audit) {
  bool repaired = false;
  const VyGeVector3d n = vyDbCheckNormal(v, &repaired);
  if (!repaired)
    return n;
  const bool reset = vyDbBlockRefIsUnitZ(n) && !(std::isfinite(v.length()) && v.length() >= 2e-8);
  VyDbHostAppServices* host = blkRefFileHost(ref);
  VyDbHostAppServices fallback;
  VyDbHostAppServices* texts = host ? host : &fallback;
  const VyString value = texts->formatMessage(eNormalDirection, v.x, v.y, v.z);
  const VyString fix = texts->formatMessage(reset ? eSetToUnitZ : eNormalized);
  if (audit) {
    audit->countErrorsFound(1);
    audit->countErrorsFixed(1);
    audit->printError(ref, value, texts->formatMessage(eInvalid), fix);
  } else if (host) {
    VyString text = vyDbObjectDescription(ref);
    text += u":\n";
    text += value;
    host->warning(text);
  }
  return n;
}

// The groups both DXF forms read alike: the scale factors, the rotation, and the column and row
// groups that a plain reference skips. False for any other group.
bool blkRefFileReadPlacementGroup(VyDbDxfFiler* filer, int32_t code, VyGeScale3d& scale,
                                  double& angle) {
  switch (code) {
  case 41:
    scale.sx = filer->readDouble();
    return true;
  case 42:
    scale.sy = filer->readDouble();
    return true;
  case 43:
    scale.sz = filer->readDouble();
    return true;
  case 44:
  case 45:
    filer->readDouble();
    return true;
  case 70:
  case 71:
    filer->readInt16();
    return true;
  case 50:
    angle = filer->readAngle();
    return true;
  default:
    return false;
  }
}

// The end of both DXF reads: a position that is not finite fails the read before anything is
// stored; the factors are checked once stored.
void blkRefFileStoreScaleAndRotation(VyDbBlockReference* ref, const VyGePoint3d& ocs,
                                     const VyGeScale3d& scale, double angle, VyDbAuditInfo* audit) {
  if (!blkRefFileFinite(ocs))
    throw VyError(eObjectImproperlyRead);
  VyDbBlockReferenceImpl* d = blkRefFileImpl(ref);
  d->m_scale = scale;
  ref->checkScaleFactors(audit);
  VyDbObject::normalizeAngle(angle);
  d->m_rotation = angle;
}

// The groups both DXF forms start with: 66 when attributes follow, then the block's name. A file
// cannot hold a reference without a block name.
void blkRefFileWriteBlockName(VyDbDxfFiler* filer, VyDbBlockReferenceImpl* d) {
  if (d->hasAttributesOrSeqEnd())
    filer->writeInt16(66, 1);
  const VyString name = blkRefFileBlockName(d->blockId());
  if (name.isEmpty() && filer->filerType() == kVyDbFileFiler)
    throw VyError_WithId(eEmptyRecordName, d->m_id, VyString(u"AcDbBlockReference"));
  filer->writeString(2, name);
}

// The placement groups of both DXF forms; values at their defaults only when the filer asks for
// them.
void blkRefFileWritePlacement(VyDbDxfFiler* filer, VyDbBlockReferenceImpl* d) {
  const bool all = filer->includesDefaultValues();
  filer->writePoint3d(10, d->ocsPosition());
  if (all || d->m_scale.sx != 1.0)
    filer->writeDouble(41, d->m_scale.sx);
  if (all || d->m_scale.sy != 1.0)
    filer->writeDouble(42, d->m_scale.sy);
  if (all || d->m_scale.sz != 1.0)
    filer->writeDouble(43, d->m_scale.sz);
  if (all || d->m_rotation != 0.0)
    filer->writeAngle(50, d->m_rotation);
  if (all || !vyDbBlockRefIsUnitZ(d->m_normal))
    filer->writeVector3d(210, d->m_normal, 16);
}

// Scale factors in the compressed form of DWG file streams.
VyDwgStream* blkRefFileCompressedStream(VyDbDwgFiler* filer) {
  if (filer->filerType() != kVyDbFileFiler || vyDwgAtMost(filer->dwgVersion(), VyDwgRelease::kR14))
    return nullptr;
  return dynamic_cast<VyDwgStream*>(filer);
}

} // namespace

// ---- Scale and normal in DWG data ---------------------------------------------------------------

void vyDbWriteBlockScale(VyDbDwgFiler* filer, const VyGeScale3d& scale) {
  VyDwgStream* stream = blkRefFileCompressedStream(filer);
  if (!stream) {
    filer->writeScale3d(scale);
    return;
  }
  const bool unitX = scale.sx == 1.0;
  const bool same =
      unitX ? (scale.sy == 1.0 && scale.sz == 1.0) : (scale.sy == scale.sx && scale.sz == scale.sx);
  stream->writeBool(same);
  stream->writeBool(unitX);
  if (unitX) {
    if (!same) {
      stream->writeDoubleWithDefault(scale.sy, 1.0);
      stream->writeDoubleWithDefault(scale.sz, 1.0);
    }
    return;
  }
  stream->writeRawDouble(scale.sx);
  if (!same) {
    stream->writeDoubleWithDefault(scale.sy, scale.sx);
    stream->writeDoubleWithDefault(scale.sz, scale.sx);
  }
}

VyGeScale3d vyDbReadBlockScale(VyDbDwgFiler* filer) {
  VyDwgStream* stream = blkRefFileCompressedStream(filer);
  if (!stream)
    return filer->readScale3d();
  const bool same = stream->readBool();
  const bool unitX = stream->readBool();
  if (unitX) {
    if (same)
      return VyGeScale3d(1.0, 1.0, 1.0);
    const double y = stream->readDoubleWithDefault(1.0);
    const double z = stream->readDoubleWithDefault(1.0);
    return VyGeScale3d(1.0, y, z);
  }
  const double x = stream->readRawDouble();
  if (same)
    return VyGeScale3d(x, x, x);
  const double y = stream->readDoubleWithDefault(x);
  const double z = stream->readDoubleWithDefault(x);
  return VyGeScale3d(x, y, z);
}

void vyDbWriteNormal(VyDbDwgFiler* filer, const VyGeVector3d& normal) {
  if (normal.x == 0.0 && normal.y == 0.0)
    filer->writeVector3d(VyGeVector3d(0.0, 0.0, normal.z > 0.0 ? 1.0 : -1.0));
  else
    filer->writeVector3d(normal);
}

VyGeVector3d vyDbReadNormal(VyDbDwgFiler* filer) {
  const VyGeVector3d v = filer->readVector3d();
  if (v.x == 0.0 && v.y == 0.0)
    return VyGeVector3d(0.0, 0.0, v.z > 0.0 ? 1.0 : -1.0);
  return v;
}

// ---- Scale factor repair ------------------------------------------------------------------------

bool VyDbBlockReference::checkScaleFactors(VyDbAuditInfo* audit) {
  VyDbBlockReferenceImpl* d = blkRefFileImpl(this);
  const VyGeScale3d old = d->m_scale;
  if (vyDbScaleFactorsValid(old))
    return true;
  VyGeScale3d fixed = old;
  for (int i = 0; i < 3; ++i) {
    const double m = std::fabs(fixed[i]);
    if (!(m > 1e-15 && m < 1e99))
      fixed[i] = 1.0;
  }
  d->m_scale = fixed;
  VyDbHostAppServices* host = blkRefFileHost(this);
  VyDbHostAppServices fallback;
  VyDbHostAppServices* texts = host ? host : &fallback;
  const VyString value = texts->formatMessage(eScaleHasZeroComponent, old.sx, old.sy, old.sz);
  if (audit) {
    audit->countErrorsFound(1);
    audit->countErrorsFixed(1);
    audit->printError(this, value, texts->formatMessage(eScaleMustHaveNoZeroComponents),
                      VyString(u"1.0"));
  } else if (host) {
    VyString text = vyDbObjectDescription(this);
    text += u":\n";
    text += value;
    host->warning(text);
  }
  return false;
}

// ---- DWG ----------------------------------------------------------------------------------------

void VyDbBlockReference::writeDwgFields(VyDbDwgFiler* filer) const {
  VyDbEntity::writeDwgFields(filer);
  VyDbBlockReferenceImpl* d = blkRefFileImpl(this);
  filer->writePoint3d(d->ocsPosition());
  vyDbWriteBlockScale(filer, d->m_scale);
  filer->writeDouble(d->m_rotation);
  vyDbWriteNormal(filer, d->m_normal);
  filer->writeHardPointerId(d->blockId());
  const bool has = d->hasAttributesOrSeqEnd();
  filer->writeBool(has);
  if (has)
    d->writeDwgEntities(filer);
}

VyResult VyDbBlockReference::readDwgFields(VyDbDwgFiler* filer) {
  const VyResult r = VyDbEntity::readDwgFields(filer);
  if (r != eOk)
    return r;
  VyDbBlockReferenceImpl* d = blkRefFileImpl(this);
  const VyGePoint3d ocs = filer->readPoint3d();
  if (!blkRefFileFinite(ocs))
    throw VyError(eObjectImproperlyRead);
  d->m_scale = vyDbReadBlockScale(filer);
  checkScaleFactors(filer->controllerAuditInfo());
  double angle = filer->readDouble();
  VyDbObject::normalizeAngle(angle);
  d->m_rotation = angle;
  // A file's normal is made a unit vector here, so no placement computed from it carries NaN.
  d->m_normal = vyDbCheckNormal(vyDbReadNormal(filer));

  const VyDbObjectId blockId = filer->readHardPointerId();
  if (!(blockId == d->blockId())) {
    d->storeBlockId(blockId);
    switch (filer->filerType()) {
    case kVyDbFileFiler:
    case kVyDbIdFiler:
    case kVyDbPurgeFiler:
      break;
    case kVyDbCopyFiler:
    case kVyDbDeepCloneFiler:
      d->m_bReferenceRegistered = false;
      break;
    case kVyDbIdXlateFiler:
      if (VySmartPtr<VyDbBlockTableRecord> block = vyDbBlockRefOpenBlock(blockId, kVyDbForRead)) {
        bool listed = false;
        const VyArray<VyDbObjectId>& refs = block->blockReferenceList();
        for (uint32_t i = 0; i < refs.length() && !listed; ++i)
          listed = refs[i] == d->m_id;
        if (!listed)
          d->m_bReferenceRegistered = false;
      }
      break;
    default:
      d->m_bReferenceRegistered = !d->m_id.isNull();
      break;
    }
  }
  if (filer->readBool())
    d->readDwgEntities(filer);
  d->setOcsPosition(ocs);
  return eOk;
}

// ---- DXF ----------------------------------------------------------------------------------------

void VyDbBlockReference::writeDxfFields(VyDbDxfFiler* filer) const {
  VyDbEntity::writeDxfFields(filer);
  VyDbBlockReferenceImpl* d = blkRefFileImpl(this);
  filer->writeSubclassMarker(VyString(u"AcDbBlockReference"));
  blkRefFileWriteBlockName(filer, d);
  if (filer->filerType() == kVyDbBagFiler) {
    filer->writePoint3d(10, d->ocsPosition());
    filer->writeDouble(41, d->m_scale.sx);
    filer->writeDouble(42, d->m_scale.sy);
    filer->writeDouble(43, d->m_scale.sz);
    filer->writeAngle(50, d->m_rotation);
    filer->writeInt16(70, 1);
    filer->writeInt16(71, 1);
    filer->writeDouble(44, 0.0);
    filer->writeDouble(45, 0.0);
    filer->writeVector3d(210, d->m_normal, 16);
    return;
  }
  blkRefFileWritePlacement(filer, d);
}

void VyDbBlockReference::writeDxfFieldsR12(VyDbDxfFiler* filer) const {
  VyDbEntity::writeDxfFieldsR12(filer);
  VyDbBlockReferenceImpl* d = blkRefFileImpl(this);
  blkRefFileWriteBlockName(filer, d);
  blkRefFileWritePlacement(filer, d);
}

VyResult VyDbBlockReference::readDxfFields(VyDbDxfFiler* filer) {
  checkWritable();
  const VyResult r = VyDbEntity::readDxfFields(filer);
  if (r != eOk)
    return r;
  if (!filer->atSubclassData(u"AcDbBlockReference"))
    return eOk;
  VyDbBlockReferenceImpl* d = blkRefFileImpl(this);
  VyDbAuditInfo* audit = filer->controllerAuditInfo();
  VyDbDatabase* db = filer->database() ? filer->database() : database();
  VyGeScale3d scale(1.0, 1.0, 1.0);
  VyGePoint3d ocs = d->ocsPosition();
  VyGeVector3d normal = d->m_normal;
  double angle = d->m_rotation;
  // Every pass consumes one group; the end of the subclass ends the loop.
  int32_t code = 0;
  while (vyDbDxfNextField(filer, code, true)) {
    switch (code) {
    case 2:
      // A name without block leaves the id null: every drawer copes with a missing block.
      d->setBlockId(this, blkRefFileLookupBlock(db, filer->readString()));
      break;
    case 10:
      ocs = filer->readPoint3d();
      break;
    case 66:
      filer->readInt16();
      break;
    case 210:
      normal = blkRefFileCheckNormal(this, filer->readVector3d(), audit);
      break;
    default:
      if (!blkRefFileReadPlacementGroup(filer, code, scale, angle))
        d->handleUnknownDxfGroup(filer, code, 0);
      break;
    }
  }
  blkRefFileStoreScaleAndRotation(this, ocs, scale, angle, audit);
  d->m_normal = normal;
  d->setOcsPosition(ocs);
  return eOk;
}

VyResult VyDbBlockReference::readDxfFieldsR12(VyDbDxfFiler* filer) {
  checkWritable();
  VyDbBlockReferenceImpl* d = blkRefFileImpl(this);
  VyDbAuditInfo* audit = filer->controllerAuditInfo();
  VyDbDatabase* db = filer->database() ? filer->database() : database();
  VyGePoint3d ocs = d->ocsPosition();
  VyGeScale3d scale(1.0, 1.0, 1.0);
  VyGeVector3d normal;
  double angle = d->m_rotation;
  double elevation = 0.0;
  bool zGiven = false;
  VyUInt8Array dropped;
  int32_t code = 0;
  while (vyDbDxfNextField(filer, code, true)) {
    switch (code) {
    case 2: {
      const VyString name = filer->readString();
      const VyDbObjectId id = blkRefFileLookupBlock(db, name);
      if (!id.isNull())
        d->setBlockId(this, id);
      else
        d->m_pendingBlockName = name; // bound once the whole file is read
      break;
    }
    case 10:
      ocs.x = filer->readDouble();
      break;
    case 20:
      ocs.y = filer->readDouble();
      break;
    case 30:
      ocs.z = filer->readDouble();
      zGiven = true;
      break;
    case 38:
      elevation = filer->readDouble();
      break;
    case 210:
      normal.x = filer->readDouble();
      break;
    case 220:
      normal.y = filer->readDouble();
      break;
    case 230:
      normal.z = filer->readDouble();
      break;
    default:
      // The common entity groups (layer, colour, linetype) stand among the reference's own.
      if (!blkRefFileReadPlacementGroup(filer, code, scale, angle))
        readDxfGroup(filer, code, dropped);
      break;
    }
  }
  d->m_normal = (normal.x != 0.0 || normal.y != 0.0 || normal.z != 0.0)
                    ? blkRefFileCheckNormal(this, normal, audit)
                    : VyGeVector3d(0.0, 0.0, 1.0);
  if (std::fabs(elevation) > 1e-10 && !zGiven)
    ocs.z = elevation;
  blkRefFileStoreScaleAndRotation(this, ocs, scale, angle, audit);
  d->setOcsPosition(ocs);
  return eOk;
}

// ---- Owned records ------------------------------------------------------------------------------

VyResult VyDbBlockReference::readDxfOwnedEntities(VyDbDxfFiler* filer, OwnedRecordReader& reader) {
  if (filer->filerType() == kVyDbBagFiler)
    return eOk;
  checkWritable();
  VyDbBlockReferenceImpl* d = blkRefFileImpl(this);
  // Each pass reads one record; a record that cannot be read ends the list, so the loop is
  // bounded by the records of the file.
  for (;;) {
    if (filer->nextItem() != 0)
      throw VyError(eBadDxfSequence);
    const VyString name = filer->readString();
    filer->pushBackItem();
    if (name.iCompare(u"SEQEND") == 0) {
      VySmartPtr<VyDbObject> seqEnd = reader.readRecord(filer);
      if (seqEnd.isNull())
        return eOk;
      if (!seqEnd->objectId().isNull())
        d->setSequenceEndId(seqEnd->objectId());
      return eOk;
    }
    if (!reader.isAttributeRecord(name))
      return eOk; // the record is the next entity of the section
    VySmartPtr<VyDbObject> object = reader.readRecord(filer);
    VyDbEntity* entity = VyDbEntity::cast(object.get());
    if (!entity)
      return eOk;
    d->appendEntity(entity);
  }
}

void VyDbBlockReference::writeDxfOwnedEntities(VyDbDxfFiler* filer) const {
  checkReadable();
  blkRefFileImpl(this)->dxfOutEntitiesAndSequenceEnd(filer);
}

// ---- Late binding of a block name ---------------------------------------------------------------

void VyDbBlockReference::resolvePendingBlockName(VyDbAuditInfo* audit) {
  VyDbBlockReferenceImpl* d = blkRefFileImpl(this);
  if (d->m_pendingBlockName.isEmpty() || isErased())
    return;
  checkWritable();
  const VyString name = d->m_pendingBlockName;
  VyDbDatabase* db = database();
  VyDbObjectId id = blkRefFileLookupBlock(db, name);
  if (id.isNull()) {
    VySmartPtr<VyDbBlockTable> table = blkRefFileOpenTable(db, kVyDbForWrite);
    if (!table)
      return; // without a block table the name stays pending
    VySmartPtr<VyDbBlockTableRecord> block = VyDbBlockTableRecord::createNew();
    // The table numbers anonymous names itself: only the two-character stem is kept.
    block->setName(name.getLength() > 2 && name.getAt(0) == u'*' ? name.left(2) : name);
    id = table->add(block.get());
    VyDbHostAppServices* host = blkRefFileHost(this);
    VyDbHostAppServices fallback;
    VyDbHostAppServices* texts = host ? host : &fallback;
    const VyString missing = texts->formatMessage(eBlockTableRecordIsMissing, name.c_str());
    if (audit) {
      audit->countErrorsFound(1);
      audit->countErrorsFixed(1);
      audit->printError(this, missing, texts->formatMessage(eInvalid),
                        texts->formatMessage(eCreated));
    } else if (host) {
      VyString text = vyDbObjectDescription(this);
      text += u": ";
      text += missing;
      text += u" - ";
      text += texts->formatMessage(eCreated);
      host->warning(text);
    }
  }
  d->setBlockId(this, id);
}

// ---- After load and audit -----------------------------------------------------------------------

void VyDbBlockReference::composeAfterLoad() {
  checkWritable();
  VyDbBlockReferenceImpl* d = blkRefFileImpl(this);
  if (VyDbDatabase* db = database())
    d->convertEntitiesAfterLoad(db->loadSaveType(), db->fileVersion());
  if (!d->m_id.isNull() && !d->m_bReferenceRegistered)
    d->registerWithBlock(this);
}

void VyDbBlockReference::audit(VyDbAuditInfo* audit) {
  VyDbEntity::audit(audit);
  if (!audit)
    return;
  VyDbBlockReferenceImpl* d = blkRefFileImpl(this);
  const bool fix = audit->fixErrors();
  d->VyEntitySeqEndContainer::audit(audit);
  checkScaleFactors(audit);

  VyDbHostAppServices* host = blkRefFileHost(this);
  VyDbHostAppServices fallback;
  VyDbHostAppServices* texts = host ? host : &fallback;
  const VyDbObjectId blockId = d->blockId();
  bool found = false;
  if (!vyDbBlockRefOpenBlock(blockId, kVyDbForRead)) {
    found = true;
    if (VySmartPtr<VyDbBlockTableRecord> erased =
            vyDbBlockRefOpenBlock(blockId, kVyDbForWrite, true)) {
      audit->printError(this,
                        texts->formatMessage(eBlockTableRecordIsErased,
                                             vyDbObjectDescription(erased.get()).c_str()),
                        texts->formatMessage(eInvalid), texts->formatMessage(eUnErased));
      if (fix)
        erased->erase(false);
    } else {
      const VyString handle = vyDbIdToHandleText(blockId);
      audit->printError(this, texts->formatMessage(eBlockTableRecord, handle.c_str()),
                        texts->formatMessage(eInvalid), texts->formatMessage(eCreated));
      if (fix) {
        if (VySmartPtr<VyDbBlockTable> table = blkRefFileOpenTable(database(), kVyDbForWrite)) {
          VyString name = texts->formatMessage(eWxAuditGenerated);
          name += u"_";
          name += handle;
          VyDbObjectId id = blkRefFileLookupBlock(database(), name);
          if (id.isNull()) {
            VySmartPtr<VyDbBlockTableRecord> block = VyDbBlockTableRecord::createNew();
            block->setName(name);
            id = table->add(block.get());
          }
          d->setBlockId(this, id);
        }
      }
    }
  }
  if (fix && !d->m_id.isNull()) {
    if (VySmartPtr<VyDbBlockTableRecord> block =
            vyDbBlockRefOpenBlock(d->blockId(), kVyDbForWrite)) {
      block->updateFromReference(d->m_id);
      d->m_bReferenceRegistered = true;
    }
  }
  if (found) {
    audit->countErrorsFound(1);
    if (fix)
      audit->countErrorsFixed(1);
  }
}
