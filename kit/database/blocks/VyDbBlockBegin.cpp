// The block begin and block end entities: class records, the block begin's fields in DWG, DXF and
// release-12 DXF (where it carries its block record's data), and its audit.
#include "kit/database/blocks/VyDbBlockBegin.h"

#include "kit/database/blocks/VyDbBlockEnd.h"
#include "kit/database/blocks/VyDbBlockTable.h"
#include "kit/database/blocks/VyDbBlockTableRecord.h"
#include "kit/database/blocks/VyDbBlockTableRecordImpl.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/objects/VyDbEntityImpl.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/objects/VyDbFixedTypes.h"
#include "kit/database/objects/VyDbRxMembers.h"
#include "kit/database/tables/VyDbSymbolTableImpl.h"
#include "kit/database/tables/VyDbSymbolTableSupport.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"

class VyDbBlockBeginImpl : public VyDbEntityImpl {
public:
  VyString m_pendingName;
};

namespace {

VySmartPtr<VyRxObject> blkBeginPseudoConstructor() {
  return VySmartPtr<VyRxObject>(static_cast<VyRxObject*>(new VyDbBlockBegin()), kVyRxObjAttach);
}
VySmartPtr<VyRxObject> blkEndPseudoConstructor() {
  return VySmartPtr<VyRxObject>(static_cast<VyRxObject*>(new VyDbBlockEnd()), kVyRxObjAttach);
}

// The owner as a block record, opened in the mode; throws when it is another kind of object.
VySmartPtr<VyDbBlockTableRecord> blkBeginOwnerOrThrow(const VyDbObject* entity, VyDbOpenMode mode,
                                                      bool openErased) {
  VySmartPtr<VyDbObject> obj = entity->getOwnerId().openOrThrow(mode, openErased);
  VyDbBlockTableRecord* record = VyDbBlockTableRecord::cast(obj.get());
  if (!record)
    throw VyError_NotThatKindOfClass(obj->runtimeClass(), VyDbBlockTableRecord::desc());
  return VySmartPtr<VyDbBlockTableRecord>(record);
}

// The owner as a block record, or null.
VySmartPtr<VyDbBlockTableRecord> blkBeginOwner(const VyDbObject* entity, VyDbOpenMode mode,
                                               bool openErased = false) {
  VySmartPtr<VyDbObject> obj = entity->getOwnerId().tryOpenObject(mode, openErased);
  return VySmartPtr<VyDbBlockTableRecord>(VyDbBlockTableRecord::cast(obj.get()));
}

// The block table of the database, opened in the mode (null when missing).
VySmartPtr<VyDbBlockTable> blkBeginTable(VyDbDatabase* db, VyDbOpenMode mode) {
  if (!db)
    return VySmartPtr<VyDbBlockTable>();
  VySmartPtr<VyDbObject> obj = db->blockTableId().tryOpenObject(mode);
  return VySmartPtr<VyDbBlockTable>(VyDbBlockTable::cast(obj.get()));
}

// Whether the id is the database's model space or current paper space record.
bool blkBeginIsSpaceBlock(VyDbDatabase* db, const VyDbObjectId& id, bool paperOnly) {
  VySmartPtr<VyDbBlockTable> table = blkBeginTable(db, kVyDbForRead);
  if (!table || id.isNull())
    return false;
  if (!paperOnly && id.isSameObject(table->modelSpaceIdField()))
    return true;
  return id.isSameObject(table->paperSpaceIdField());
}

// The groups both DXF forms of a block begin read alike: the path (1), the name (2), the base
// point and the flags. False for any other group.
bool blkBeginReadCommonGroup(VyDbDxfFiler* filer, int32_t code, VyString& path, VyString& name,
                             VyGePoint3d& base, int16_t& flags) {
  switch (code) {
  case 1:
    path = filer->readString();
    return true;
  case 2:
    name = filer->readString();
    return true;
  case 10:
    base.x = filer->readDouble();
    return true;
  case 20:
    base.y = filer->readDouble();
    return true;
  case 30:
    base.z = filer->readDouble();
    return true;
  case 70:
    flags = filer->readInt16();
    return true;
  default:
    return false;
  }
}

// The group-70 value of the record's flags (release 13 and later, or release 12).
int16_t blkBeginFlagsGroup(const VyDbBlockTableRecord* record, bool r12, int32_t version) {
  const uint8_t flags = record->flags();
  int16_t value = 0;
  if (flags & VyDbBlockTableRecord::kAnonymous)
    value |= 1;
  if (flags & VyDbBlockTableRecord::kHasAttributeDefinitions)
    value |= 2;
  if (flags & VyDbBlockTableRecord::kFromExternalReference) {
    value |= 4;
    if (!r12 && (flags & VyDbBlockTableRecord::kFromOverlayReference))
      value |= 8;
    if (flags & VyDbBlockTableRecord::kResolved)
      value |= 32;
    if (flags & VyDbBlockTableRecord::kReferenced)
      value |= 64;
  }
  if ((flags & VyDbBlockTableRecord::kDependent) &&
      (!r12 || vyDwgAfter(version, VyDwgRelease::kR10)))
    value |= 16;
  return value;
}

// The external-reference path to write: empty for the space blocks in files up to release 14.
VyString blkBeginPathToWrite(const VyDbBlockBegin* begin, const VyDbBlockTableRecord* record,
                             int32_t version, bool r12) {
  VyDbDatabase* db = begin->database();
  if ((r12 || vyDwgAtMost(version, VyDwgRelease::kR14)) &&
      blkBeginIsSpaceBlock(db, record->objectId(), false))
    return VyString();
  return record->pathName();
}

} // namespace

// ---- Class records ------------------------------------------------------------------------------

VY_DB_DEFINE_MEMBERS_OWN_INIT(VyDbBlockBegin, VyDbEntity)

void VyDbBlockBegin::rxInit() {
  g_pDesc = VyDbFixedTypeClassMap::registerClass(
      VyDbFixedType::kBlockBegin, VyDbEntity::desc(), blkBeginPseudoConstructor,
      VyString(u"AcDbBlockBegin"), VyString(u"BLOCK"), vyDwgNumber(VyDwgRelease::kR13), 0, 0, 387);
}
void VyDbBlockBegin::rxUninit() {
  VyDbFixedTypeClassMap::unregisterClass(VyDbFixedType::kBlockBegin);
  g_pDesc = nullptr;
}

VY_DB_DEFINE_MEMBERS_OWN_INIT(VyDbBlockEnd, VyDbEntity)

void VyDbBlockEnd::rxInit() {
  g_pDesc = VyDbFixedTypeClassMap::registerClass(
      VyDbFixedType::kBlockEnd, VyDbEntity::desc(), blkEndPseudoConstructor,
      VyString(u"AcDbBlockEnd"), VyString(u"ENDBLK"), vyDwgNumber(VyDwgRelease::kR13), 0, 0, 387);
}
void VyDbBlockEnd::rxUninit() {
  VyDbFixedTypeClassMap::unregisterClass(VyDbFixedType::kBlockEnd);
  g_pDesc = nullptr;
}

VyDbBlockBegin::VyDbBlockBegin() : VyDbEntity(new VyDbBlockBeginImpl()) {}
VyDbBlockBegin::~VyDbBlockBegin() = default;
VyDbBlockEnd::VyDbBlockEnd() = default;
VyDbBlockEnd::~VyDbBlockEnd() = default;

VyString VyDbBlockBegin::pendingBlockName() const {
  return static_cast<VyDbBlockBeginImpl*>(checkReadable())->m_pendingName;
}
void VyDbBlockBegin::setPendingBlockName(const VyString& name) {
  checkWritable();
  static_cast<VyDbBlockBeginImpl*>(impl())->m_pendingName = name;
}

// ---- Extents ------------------------------------------------------------------------------------

VyResult VyDbBlockBegin::subGetGeomExtents(VyGeExtents3d&) const {
  checkReadable();
  return eInvalidExtents;
}
VyResult VyDbBlockEnd::subGetGeomExtents(VyGeExtents3d&) const {
  checkReadable();
  return eInvalidExtents;
}

// ---- Block end ----------------------------------------------------------------------------------

VyResult VyDbBlockEnd::readDxfFields(VyDbDxfFiler* filer) {
  checkWritable();
  const VyResult r = VyDbEntity::readDxfFields(filer);
  if (r != eOk)
    return r;
  filer->atSubclassData(u"AcDbBlockEnd");
  return eOk;
}

void VyDbBlockEnd::writeDxfFields(VyDbDxfFiler* filer) const {
  VyDbEntity::writeDxfFields(filer);
  filer->writeSubclassMarker(VyString(u"AcDbBlockEnd"));
}

// ---- Block begin: DWG ---------------------------------------------------------------------------

VyResult VyDbBlockBegin::dxfIn(VyDbDxfFiler* filer) { return VyDbObject::dxfIn(filer); }

void VyDbBlockBegin::writeDwgFields(VyDbDwgFiler* filer) const {
  VyDbEntity::writeDwgFields(filer);
  if (filer->filerType() != kVyDbFileFiler)
    return;
  VySmartPtr<VyDbBlockTableRecord> owner = blkBeginOwner(this, kVyDbForRead);
  filer->writeString(owner ? owner->getName() : VyString());
}

VyResult VyDbBlockBegin::readDwgFields(VyDbDwgFiler* filer) {
  const VyResult r = VyDbEntity::readDwgFields(filer);
  if (r != eOk)
    return r;
  if (filer->filerType() != kVyDbFileFiler)
    return eOk;
  const VyString name = filer->readString();
  if (name.isEmpty() || name.getAt(0) != u'*')
    return eOk;
  // Objects are read one after the other here: the parallel mode that would leave the name
  // pending is never on.
  VySmartPtr<VyDbBlockTableRecord> owner = blkBeginOwnerOrThrow(this, kVyDbForWrite, true);
  const VyString stem = owner->keyName();
  if (!stem.isEmpty() && stem.getAt(0) == u'*') {
    owner->setNameAndKeyRaw(name, stem);
    return eOk;
  }
  VyDbDatabase* db = database() ? database() : filer->database();
  vyDbSymtabHost(db)->warning(eInvalidBlockTableRecordName, objectId());
  owner->setNameForVersion(name, filer->dwgVersion());
  return eOk;
}

// ---- Block begin: DXF ---------------------------------------------------------------------------

void VyDbBlockBegin::writeDxfFields(VyDbDxfFiler* filer) const {
  VyDbEntity::writeDxfFields(filer);
  VySmartPtr<VyDbBlockTableRecord> owner =
      blkBeginOwnerOrThrow(this, kVyDbForRead, filer->filerType() == kVyDbBagFiler);
  const int32_t version = filer->dwgVersion();
  const VyString name = owner->getName();
  filer->writeSubclassMarker(VyString(u"AcDbBlockBegin"));
  filer->writeString(2, name);
  filer->writeInt16(70, blkBeginFlagsGroup(owner.get(), false, version));
  filer->writeInt16UnlessDefault(71, owner->isUnloaded() ? 1 : 0, 0);
  filer->writePoint3d(10, owner->origin());
  filer->writeString(3, name);
  filer->writeString(1, blkBeginPathToWrite(this, owner.get(), version, false));
  filer->writeStringUnlessEmpty(4, owner->comments());
}

VyResult VyDbBlockBegin::readDxfFields(VyDbDxfFiler* filer) {
  checkWritable();
  VyDbDatabase* db = requireDatabase();
  const VyResult r = VyDbEntity::readDxfFields(filer);
  if (r != eOk)
    return r;
  if (!filer->atSubclassData(u"AcDbBlockBegin"))
    return eOk;
  VyString path;
  VyString name;
  VyString comments;
  VyGePoint3d base;
  int16_t flags = 0;
  bool unloaded = false;
  for (;;) {
    const int32_t code = filer->nextItem();
    if (code == 0 || code == 100 || code == 101 || code == 1001 || code < 0) {
      filer->pushBackItem();
      break;
    }
    switch (code) {
    case 4:
      comments = filer->readString();
      break;
    case 71:
      unloaded = (filer->readInt16() & 1) != 0;
      break;
    default:
      blkBeginReadCommonGroup(filer, code, path, name, base, flags);
      break;
    }
  }
  const int32_t version = filer->dwgVersion();

  // A missing name: the owner's, unless the owner is a space block; else a generated one.
  if (name.isEmpty()) {
    VySmartPtr<VyDbBlockTableRecord> owner = blkBeginOwner(this, kVyDbForRead);
    if (owner && !blkBeginIsSpaceBlock(db, owner->objectId(), false)) {
      name = owner->getName();
    } else {
      name.format(u"%ls_%d",
                  vyDbSymtabMessage(db, eWxAuditGenerated, u"$WX_AUDIT_GENERATED").c_str(), 0);
    }
    vyDbSymtabReportReadRepair(filer, this,
                               vyDbSymtabMessage(db, eRecordNameIsEmpty, u"Record name is empty"),
                               name, true);
  }

  VySmartPtr<VyDbBlockTable> table = blkBeginTable(db, kVyDbForRead);
  if (!table)
    throw VyError(eNoDatabase);
  VyDbObjectId recordId = table->getIdByName(name, false);
  VySmartPtr<VyDbBlockTableRecord> record;
  if (recordId.isNull()) {
    record = VyDbBlockTableRecord::createNew();
    record->setNameForVersion(name, version);
    table->promoteToWrite();
    recordId = table->add(record.get());
    const VyString missing = vyDbSymtabMessage(db, eBlockTableRecordIsMissing,
                                               u"BlockTableRecord %ls is missing", name.c_str());
    if (VyDbAuditInfo* audit = filer->controllerAuditInfo()) {
      audit->countErrorsFound(1);
      audit->countErrorsFixed(1);
      audit->printError(this, missing, vyDbSymtabMessage(db, eInvalid, u"Invalid"),
                        vyDbSymtabMessage(db, eCreated, u"Created"));
    } else {
      vyDbSymtabHost(db)->warning(vyDbObjectDescription(this) + u": " + missing);
    }
  }
  setOwnerId(recordId);
  if (!record) {
    VySmartPtr<VyDbObject> obj = recordId.openOrThrow(kVyDbForWrite);
    record = VySmartPtr<VyDbBlockTableRecord>(VyDbBlockTableRecord::cast(obj.get()));
    if (!record)
      throw VyError_NotThatKindOfClass(obj->runtimeClass(), VyDbBlockTableRecord::desc());
  }
  uint8_t recordFlags = record->flags();
  const uint8_t taken = VyDbBlockTableRecord::kAnonymous |
                        VyDbBlockTableRecord::kFromExternalReference |
                        VyDbBlockTableRecord::kFromOverlayReference |
                        VyDbBlockTableRecord::kDependent | VyDbBlockTableRecord::kResolved;
  recordFlags = static_cast<uint8_t>(recordFlags & ~taken);
  recordFlags |= static_cast<uint8_t>(flags & (1 | 4 | 8 | 16));
  record->setFlags(recordFlags);
  record->setComments(comments);
  // The path is kept as written (separators and drive letters included).
  record->setPathName(path);
  record->setOrigin(base);
  record->setIsUnloaded(unloaded);
  record->setNameForVersion(name, version);
  return eOk;
}

// ---- Block begin: release 12 DXF ----------------------------------------------------------------

void VyDbBlockBegin::writeDxfFieldsR12(VyDbDxfFiler* filer) const {
  VySmartPtr<VyDbBlockTableRecord> owner = blkBeginOwnerOrThrow(this, kVyDbForRead, false);
  const int32_t version = filer->dwgVersion();
  VyDbDatabase* db = database();
  if (blkBeginIsSpaceBlock(db, owner->objectId(), true))
    filer->writeInt16(67, 1);
  filer->writeString(8, layerName());
  const VyString name = owner->getName();
  filer->writeString(2, name);
  filer->writeInt16(70, blkBeginFlagsGroup(owner.get(), true, version));
  const VyGePoint3d origin = owner->origin();
  filer->writeDouble(10, origin.x);
  filer->writeDouble(20, origin.y);
  if (vyDwgAfter(version, VyDwgRelease::kR9))
    filer->writeDouble(30, origin.z);
  if (vyDwgAfter(version, VyDwgRelease::kR10)) {
    filer->writeString(3, name);
    filer->writeString(1, blkBeginPathToWrite(this, owner.get(), version, true));
  }
}

VyResult VyDbBlockBegin::readDxfFieldsR12(VyDbDxfFiler* filer) {
  checkWritable();
  VyString path;
  VyString name;
  VyGePoint3d base;
  int16_t flags = 0;
  VyUInt8Array dropped;
  for (;;) {
    const int32_t code = filer->nextItem();
    if (code == 0 || code == 1001 || code < 0) {
      filer->pushBackItem();
      break;
    }
    switch (code) {
    case 3:
    case 67:
      break;
    default:
      if (!blkBeginReadCommonGroup(filer, code, path, name, base, flags))
        readDxfGroup(filer, code, dropped);
      break;
    }
  }
  const int32_t version = filer->dwgVersion();
  VyDbDatabase* db = database() ? database() : filer->database();
  if (getOwnerId().isNull()) {
    if (!db)
      throw VyError(eNoDatabase);
    VySmartPtr<VyDbBlockTableRecord> record = VyDbBlockTableRecord::createNew();
    record->setNameForVersion(name, version);
    VySmartPtr<VyDbObject> tableObj = db->blockTableId().openOrThrow(kVyDbForWrite);
    VyDbBlockTable* table = VyDbBlockTable::cast(tableObj.get());
    if (!table)
      throw VyError_NotThatKindOfClass(tableObj->runtimeClass(), VyDbBlockTable::desc());
    const VyDbObjectId recordId = db->registerObject(record.get(), table->objectId());
    try {
      table->add(record.get());
    } catch (const VyError_DuplicateRecordName&) {
      vyDbSymtabReportReadRepair(filer, this,
                                 vyDbSymtabMessage(db, eBlockBeginId, u"BlockBegin Id"),
                                 vyDbSymtabMessage(db, eRemoved, u"Removed"), false);
      // The record made for the name goes with the block begin.
      record->setErased(true);
      setErased(true);
      return eObjectWasErased;
    }
    setOwnerId(recordId);
  }
  VySmartPtr<VyDbBlockTableRecord> owner = blkBeginOwnerOrThrow(this, kVyDbForWrite, false);
  uint8_t recordFlags = owner->flags();
  const uint8_t taken =
      VyDbBlockTableRecord::kAnonymous | VyDbBlockTableRecord::kFromExternalReference |
      VyDbBlockTableRecord::kFromOverlayReference | VyDbBlockTableRecord::kDependent |
      VyDbBlockTableRecord::kResolved | VyDbBlockTableRecord::kReferenced;
  recordFlags = static_cast<uint8_t>(recordFlags & ~taken);
  recordFlags |= static_cast<uint8_t>(flags & (1 | 4 | 8 | 16 | 32 | 64));
  owner->setFlags(recordFlags);
  owner->setPathName(path);
  owner->setOrigin(base);
  if (!name.isEmpty())
    owner->setNameForVersion(name, version);
  return eOk;
}

// ---- Block begin: audit -------------------------------------------------------------------------

void VyDbBlockBegin::audit(VyDbAuditInfo* audit) {
  VyDbEntity::audit(audit);
  if (!audit)
    return;
  checkReadable();
  if (blkBeginOwner(this, kVyDbForRead))
    return;
  VyDbDatabase* db = database();
  const VyDbObjectId ownerId = getOwnerId();
  VySmartPtr<VyDbObject> ownerObj = ownerId.tryOpenObject(kVyDbForRead, true);
  const VyString what =
      ownerObj ? vyDbObjectDescription(ownerObj.get()) : vyDbIdToHandleText(ownerId);
  audit->countErrorsFound(1);
  audit->printError(this,
                    vyDbSymtabMessage(db, eBlockBeginOwnerIdIsInvalid,
                                      u"BlockBegin owner Id is invalid %ls", what.c_str()),
                    vyDbSymtabMessage(db, eInvalid, u"Invalid"),
                    vyDbSymtabMessage(db, eRemoved, u"Removed"));
  if (audit->fixErrors()) {
    promoteToWrite();
    setErased(true);
    audit->countErrorsFixed(1);
  }
}
