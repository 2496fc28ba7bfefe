// Block records: class record, data, names, properties and the DWG and DXF fields.
#include "kit/database/blocks/VyDbBlockTableRecord.h"

#include "kit/database/blocks/VyDbBlockTable.h"
#include "kit/database/blocks/VyDbBlockTableRecordImpl.h"
#include "kit/database/blocks/VyDbIndex.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/objects/VyDbEntity.h"
#include "kit/database/objects/VyDbFilingSupport.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/objects/VyDbFixedTypes.h"
#include "kit/database/objects/VyDbRxMembers.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/database/tables/VyDbSymbolTable.h"
#include "kit/database/tables/VyDbSymbolTableImpl.h"
#include "kit/database/tables/VyDbSymbolTableSupport.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"

namespace {

// Markers of the reference lists in DWG data: 1 block reference, 2 second list, 0 end. A list
// longer than this in one record is taken as damaged data.
constexpr uint32_t kBlkRecMaxListedRefs = 1u << 24;
// Preview bytes are read in pieces, so that memory grows only with the data actually there.
constexpr uint32_t kBlkRecPreviewPiece = 1u << 16;

VyDbBlockTableRecordImpl* blkRecData(const VyDbBlockTableRecord* record) {
  return static_cast<VyDbBlockTableRecordImpl*>(record->impl());
}
VyDbBlockTableRecordImpl* blkRecReadable(const VyDbBlockTableRecord* record) {
  return static_cast<VyDbBlockTableRecordImpl*>(record->checkReadable());
}
VyDbBlockTableRecordImpl* blkRecWritable(VyDbBlockTableRecord* record) {
  record->checkWritable();
  return blkRecData(record);
}

VySmartPtr<VyRxObject> blkRecPseudoConstructor() {
  return VySmartPtr<VyRxObject>(static_cast<VyRxObject*>(new VyDbBlockTableRecord()),
                                kVyRxObjAttach);
}

bool blkRecStartsWithNoCase(const VyString& text, const char16_t* prefix) {
  VyString p(prefix);
  if (text.length() < p.length())
    return false;
  return vyDbCompareSymbolNames(text.left(p.length()), p) == 0;
}

bool blkRecEqualsNoCase(const VyString& a, const char16_t* b) {
  return vyDbCompareSymbolNames(a, VyString(b)) == 0;
}

// The index of the first decimal digit, -1 when there is none.
int32_t blkRecFirstDigit(const VyString& name) {
  for (int32_t i = 0; i < name.length(); ++i)
    if (name.getAt(i) >= u'0' && name.getAt(i) <= u'9')
      return i;
  return -1;
}

bool blkRecIsModelSpaceName(const VyString& name) {
  return blkRecEqualsNoCase(name, u"*Model_Space");
}
bool blkRecIsPaperSpaceName(const VyString& name) {
  return blkRecStartsWithNoCase(name, u"*Paper_Space");
}

// The owning block table, opened in the mode; null when the owner is none.
VySmartPtr<VyDbBlockTable> blkRecOwnerTable(const VyDbBlockTableRecord* record, VyDbOpenMode mode) {
  const VyDbObjectId owner = record->getOwnerId();
  if (owner.isNull())
    return VySmartPtr<VyDbBlockTable>();
  VySmartPtr<VyDbObject> obj = owner.tryOpenObject(mode);
  return VySmartPtr<VyDbBlockTable>(VyDbBlockTable::cast(obj.get()));
}

void blkRecSetBit(uint8_t& flags, uint8_t bit, bool on) {
  flags = on ? static_cast<uint8_t>(flags | bit) : static_cast<uint8_t>(flags & ~bit);
}
void blkRecSetBlockBit(uint16_t& flags, uint16_t bit, bool on) {
  flags = on ? static_cast<uint16_t>(flags | bit) : static_cast<uint16_t>(flags & ~bit);
}

// The model space record of a database (through its block table), opened for read.
VySmartPtr<VyDbBlockTableRecord> blkRecModelSpaceOf(VyDbDatabase* database) {
  VySmartPtr<VyDbBlockTable> table = vyDbBlkRecOpenBlockTable(database);
  if (!table)
    return VySmartPtr<VyDbBlockTableRecord>();
  VySmartPtr<VyDbObject> ms = table->modelSpaceIdField().tryOpenObject(kVyDbForRead);
  return VySmartPtr<VyDbBlockTableRecord>(VyDbBlockTableRecord::cast(ms.get()));
}

} // namespace

VySmartPtr<VyDbBlockTable> vyDbBlkRecOpenBlockTable(VyDbDatabase* database) {
  if (!database)
    return VySmartPtr<VyDbBlockTable>();
  VySmartPtr<VyDbObject> t = database->blockTableId().tryOpenObject(kVyDbForRead);
  return VySmartPtr<VyDbBlockTable>(VyDbBlockTable::cast(t.get()));
}

// ---- Normalising names --------------------------------------------------------------------------

bool vyDbNormalizeBlockName(const VyString& name, int32_t version, VyString& keyName,
                            VyString& fullName) {
  keyName = name;
  fullName = name;
  if (name.isEmpty() || name.getAt(0) != u'*')
    return true;
  const char16_t* paper =
      vyDwgAtMost(version, VyDwgRelease::kR12) ? u"$PAPER_SPACE" : u"*Paper_Space";
  const char16_t* model =
      vyDwgAtMost(version, VyDwgRelease::kR12) ? u"$MODEL_SPACE" : u"*Model_Space";
  if (blkRecStartsWithNoCase(name, paper)) {
    keyName = VyString(paper);
    return true;
  }
  if (blkRecStartsWithNoCase(name, model)) {
    keyName = VyString(model);
    return true;
  }
  if (name.length() == 1) {
    keyName = VyString(u"*U");
    fullName = keyName;
    return true;
  }
  if (blkRecFirstDigit(name) == 2) {
    keyName = name.left(2);
    return true;
  }
  return vyDwgAtMost(version, VyDwgRelease::kR12);
}

// ---- Class record -------------------------------------------------------------------------------

VY_DB_DEFINE_MEMBERS_OWN_INIT(VyDbBlockTableRecord, VyDbSymbolTableRecord)

void VyDbBlockTableRecord::rxInit() {
  g_pDesc = VyDbFixedTypeClassMap::registerClass(
      VyDbFixedType::kBlockTableRecord, VyDbSymbolTableRecord::desc(), blkRecPseudoConstructor,
      VyString(u"AcDbBlockTableRecord"), VyString(u"BLOCK_RECORD"), vyDwgNumber(VyDwgRelease::kR13),
      0, 0, 387);
}

void VyDbBlockTableRecord::rxUninit() {
  VyDbFixedTypeClassMap::unregisterClass(VyDbFixedType::kBlockTableRecord);
  g_pDesc = nullptr;
}

VY_RX_DEFINE_MEMBERS(VyDbLayoutPaperPE, VyRxObject, nullptr)

// ---- Construction -------------------------------------------------------------------------------

VyDbBlockRecordContainer::VyDbBlockRecordContainer(VyDbBlockTableRecord* owner)
    : VyEntityContainer(owner) {}

bool VyDbBlockRecordContainer::isAllowedEntityClass(const VyRxClass* cls) const {
  if (!cls || !VyDbEntity::desc() || !cls->derivesFrom(VyDbEntity::desc()))
    return false;
  // Block begin 4, block end 5, sequence end 6, face record 14, attribute 2, vertex 85.
  static const int32_t kRefused[] = {4, 5, 6, 14, 2, 85};
  for (int32_t type : kRefused) {
    VyRxClass* refused = vyDbClassForFixedType(type);
    if (refused && cls->derivesFrom(refused))
      return false;
  }
  return true;
}

VyDbObjectId VyDbBlockRecordContainer::ownEntity(VyDbEntity* entity) {
  const VyDbObjectId id = VyEntityContainer::ownEntity(entity);
  // The database keeps no last-entity-of-a-layout id yet; the draw order is told.
  VyDbBlockTableRecordImpl* d = static_cast<VyDbBlockTableRecordImpl*>(ownerImpl());
  if (d)
    d->m_blockFlags =
        static_cast<uint16_t>(d->m_blockFlags | VyDbBlockTableRecord::kEntityListChanged);
  return id;
}

VyDbBlockTableRecordImpl::VyDbBlockTableRecordImpl() = default;

VyDbBlockTableRecordImpl::~VyDbBlockTableRecordImpl() {
  delete m_pContainer;
  delete m_pChangeRecord;
  if (m_pXrefDatabase)
    m_pXrefDatabase->releaseReference();
}

void VyDbBlockTableRecordImpl::setNameRaw(const VyString& name) {
  VyString key;
  VyString full;
  vyDbNormalizeBlockName(name, vyDwgNumber(VyDwgRelease::k2018), key, full);
  m_name = key;
  m_fullName = name;
}

VyDbBlockTableRecordImpl* VyDbBlockTableRecordImpl::getImpl(const VyDbBlockTableRecord* record) {
  return blkRecData(record);
}

VyDbBlockTableRecord::VyDbBlockTableRecord()
    : VyDbBlockTableRecord(new VyDbBlockTableRecordImpl()) {}

VyDbBlockTableRecord::VyDbBlockTableRecord(VyDbBlockTableRecordImpl* impl)
    : VyDbSymbolTableRecord(impl) {
  impl->m_pContainer = new VyDbBlockRecordContainer(this);
}

VyDbBlockTableRecord::~VyDbBlockTableRecord() = default;

VySmartPtr<VyDbBlockTableRecord> VyDbBlockTableRecord::createNew() {
  VyRxClass* cls = vyDbClassForFixedType(VyDbFixedType::kBlockTableRecord);
  if (!cls)
    vyrxThrowNotInitialized();
  VySmartPtr<VyRxObject> made = cls->create();
  VyDbBlockTableRecord* record = VyDbBlockTableRecord::cast(made.get());
  if (!record)
    throw VyError_NotThatKindOfClass(made ? made->runtimeClass() : nullptr, g_pDesc);
  return VySmartPtr<VyDbBlockTableRecord>(record);
}

VyDbBlockTableRecordImpl* VyDbBlockTableRecord::blockImpl() const { return blkRecData(this); }

VyEntityContainer* VyDbBlockTableRecord::entityContainer() const {
  return blkRecData(this)->m_pContainer;
}

// ---- Names --------------------------------------------------------------------------------------

VyString VyDbBlockTableRecord::getName() const { return blkRecReadable(this)->m_fullName; }

VyString VyDbBlockTableRecord::keyName() const { return blkRecReadable(this)->m_name; }

bool VyDbBlockTableRecord::hasNumberedName() const {
  return (blkRecReadable(this)->m_blockFlags & kNameNotNormalised) != 0;
}

void VyDbBlockTableRecord::setNameAndKeyRaw(const VyString& fullName, const VyString& key) {
  VyDbBlockTableRecordImpl* d = blkRecData(this);
  d->m_fullName = fullName;
  d->m_name = key;
}

void VyDbBlockTableRecord::setName(const VyString& name) {
  VyDbBlockTableRecordImpl* d = blkRecWritable(this);
  if (d->m_name.compare(name) == 0)
    return;
  if (name.isEmpty())
    throw VyError(eEmptyRecordName);
  if (vyDbFindInvalidSymbolNameChar(name, true) >= 0)
    throw VyError(eInvalidSymbolTableName);
  const bool model = blkRecIsModelSpaceName(name);
  const bool paper = !model && blkRecIsPaperSpaceName(name);
  const bool star = name.getAt(0) == u'*';
  const bool anonymous = star && !model && !paper;
  // The database state that lifts name checks is not kept yet: names are always checked.
  if (anonymous && name.length() > 2)
    throw VyError(eInvalidBlockName);
  VyString key;
  VyString full;
  vyDbNormalizeBlockName(name, vyDwgNumber(VyDwgRelease::k2018), key, full);
  uint8_t flags = d->getFlags();
  blkRecSetBit(flags, kAnonymous, anonymous);

  VySmartPtr<VyDbBlockTable> table;
  if (isDatabaseResident() && !model && !paper)
    table = blkRecOwnerTable(this, kVyDbForWrite);
  if (!table) {
    d->setFlags(flags);
    d->m_name = key;
    d->m_fullName = full;
    return;
  }
  table->checkWritable();
  // An anonymous name is numbered by the record's place in the table.
  if (anonymous) {
    const uint16_t index = table->indexOfId(objectId());
    if (index != VyDbSymbolTable::kNoIndex)
      full.format(u"%ls%d", key.c_str(), static_cast<int>(index));
  }
  VyString oldName;
  d->getNameInto(oldName);
  const VyResult r = table->tableImpl()->rename(oldName, full, objectId());
  if (r == eDuplicateRecordName)
    throw VyError_DuplicateRecordName(table->getIdByName(full));
  if (r != eOk && r != eKeyNotFound)
    throw VyError(r);
  d->setFlags(flags);
  d->m_name = key;
  d->m_fullName = full;
}

void VyDbBlockTableRecord::setNameForVersion(const VyString& name, int32_t version) {
  VyDbBlockTableRecordImpl* d = blkRecWritable(this);
  // The database does not allow empty names (that setting is not kept yet).
  if (name.isEmpty())
    throw VyError(eEmptyRecordName);
  VyString key;
  VyString full;
  const bool normalised = vyDbNormalizeBlockName(name, version, key, full);
  d->m_name = key;
  d->m_fullName = full;
  blkRecSetBlockBit(d->m_blockFlags, kNameNotNormalised, !normalised);
}

void VyDbBlockTableRecord::setListPosition(int32_t position) {
  VyDbBlockTableRecordImpl* d = blkRecData(this);
  if (d->m_name.isEmpty() || d->m_name.getAt(0) != u'*' ||
      (d->m_blockFlags & kNameNotNormalised) == 0)
    return;
  d->m_fullName.format(u"%ls%d", d->m_name.c_str(), static_cast<int>(position));
}

// ---- Properties ---------------------------------------------------------------------------------

VyGePoint3d VyDbBlockTableRecord::origin() const { return blkRecReadable(this)->m_origin; }
void VyDbBlockTableRecord::setOrigin(const VyGePoint3d& origin) {
  blkRecWritable(this)->m_origin = origin;
}
VyString VyDbBlockTableRecord::comments() const { return blkRecReadable(this)->m_description; }
void VyDbBlockTableRecord::setComments(const VyString& comments) {
  blkRecWritable(this)->m_description = comments;
}
VyString VyDbBlockTableRecord::pathName() const { return blkRecReadable(this)->m_pathName; }
void VyDbBlockTableRecord::setPathName(const VyString& path) {
  VyDbBlockTableRecordImpl* d = blkRecWritable(this);
  if (d->m_pathName.compare(path) == 0)
    return;
  d->m_pathName = path;
  d->m_blockFlags = static_cast<uint16_t>(d->m_blockFlags & ~kFileNotFound);
}
bool VyDbBlockTableRecord::isUnloaded() const {
  return (blkRecReadable(this)->m_blockFlags & kUnloaded) != 0;
}
void VyDbBlockTableRecord::setIsUnloaded(bool unloaded) {
  blkRecSetBlockBit(blkRecWritable(this)->m_blockFlags, kUnloaded, unloaded);
}
VyDbObjectId VyDbBlockTableRecord::layoutId() const { return blkRecReadable(this)->m_layoutId; }
void VyDbBlockTableRecord::setLayoutId(const VyDbObjectId& layoutId) {
  blkRecWritable(this)->m_layoutId = layoutId;
}
int16_t VyDbBlockTableRecord::units() const { return blkRecReadable(this)->m_insertUnits; }
void VyDbBlockTableRecord::setUnits(int16_t units) { blkRecWritable(this)->m_insertUnits = units; }
VyDbBlockTableRecord::BlockScaling VyDbBlockTableRecord::blockScaling() const {
  return static_cast<BlockScaling>(blkRecReadable(this)->m_blockScaling);
}
void VyDbBlockTableRecord::setBlockScaling(BlockScaling scaling) {
  if (scaling != kAny && scaling != kUniform)
    throw VyError(eInvalidInput);
  blkRecWritable(this)->m_blockScaling = scaling;
}
bool VyDbBlockTableRecord::explodable() const { return blkRecReadable(this)->m_explodable; }
void VyDbBlockTableRecord::setExplodable(bool explodable) {
  blkRecWritable(this)->m_explodable = explodable;
}

namespace {
bool blkRecFlag(const VyDbBlockTableRecord* r, uint8_t bit) {
  return (blkRecReadable(r)->getFlags() & bit) != 0;
}
void blkRecSetFlag(VyDbBlockTableRecord* r, uint8_t bit, bool on) {
  VyDbBlockTableRecordImpl* d = blkRecWritable(r);
  uint8_t flags = d->getFlags();
  blkRecSetBit(flags, bit, on);
  d->setFlags(flags);
}
} // namespace

bool VyDbBlockTableRecord::isAnonymous() const { return blkRecFlag(this, kAnonymous); }
bool VyDbBlockTableRecord::hasAttributeDefinitions() const {
  return blkRecFlag(this, kHasAttributeDefinitions);
}
bool VyDbBlockTableRecord::isFromExternalReference() const {
  return blkRecFlag(this, kFromExternalReference);
}
bool VyDbBlockTableRecord::isFromOverlayReference() const {
  return blkRecFlag(this, kFromOverlayReference);
}
bool VyDbBlockTableRecord::isReferenced() const { return blkRecFlag(this, kReferenced); }
void VyDbBlockTableRecord::setIsAnonymous(bool on) { blkRecSetFlag(this, kAnonymous, on); }
void VyDbBlockTableRecord::setHasAttributeDefinitions(bool on) {
  blkRecSetFlag(this, kHasAttributeDefinitions, on);
}
void VyDbBlockTableRecord::setIsFromExternalReference(bool on) {
  blkRecSetFlag(this, kFromExternalReference, on);
}
void VyDbBlockTableRecord::setIsFromOverlayReference(bool on) {
  blkRecSetFlag(this, kFromOverlayReference, on);
}
void VyDbBlockTableRecord::setIsDependent(bool on) { blkRecSetFlag(this, kDependent, on); }
void VyDbBlockTableRecord::setIsResolved(bool on) { blkRecSetFlag(this, kResolved, on); }
void VyDbBlockTableRecord::setIsReferenced(bool on) { blkRecSetFlag(this, kReferenced, on); }
bool VyDbBlockTableRecord::isLayout() const { return !blkRecReadable(this)->m_layoutId.isNull(); }

bool VyDbBlockTableRecord::hasPreviewIcon() const {
  return !blkRecReadable(this)->m_preview.isEmpty();
}
void VyDbBlockTableRecord::getPreviewIcon(VyArray<uint8_t>& bytes) const {
  bytes = blkRecReadable(this)->m_preview;
}
void VyDbBlockTableRecord::setPreviewIcon(const VyArray<uint8_t>& bytes) {
  blkRecWritable(this)->m_preview = bytes;
}

uint16_t VyDbBlockTableRecord::blockFlags() const { return blkRecData(this)->m_blockFlags; }
void VyDbBlockTableRecord::setBlockFlags(uint16_t flags) { blkRecData(this)->m_blockFlags = flags; }

VyDbObjectId VyDbBlockTableRecord::blockBeginId() const {
  return blkRecReadable(this)->m_blockBeginId;
}
VyDbObjectId VyDbBlockTableRecord::blockEndId() const { return blkRecReadable(this)->m_blockEndId; }
void VyDbBlockTableRecord::setBlockBeginId(const VyDbObjectId& id) {
  blkRecWritable(this)->m_blockBeginId = id;
}
void VyDbBlockTableRecord::setBlockEndId(const VyDbObjectId& id) {
  blkRecWritable(this)->m_blockEndId = id;
}

VyDbDatabase* VyDbBlockTableRecord::xrefDatabase() const {
  return blkRecReadable(this)->m_pXrefDatabase;
}

VyDbBlockChangeRecord* VyDbBlockTableRecord::blockChangeRecord() const {
  return blkRecReadable(this)->m_pChangeRecord;
}
void VyDbBlockTableRecord::setBlockChangeRecord(VyDbBlockChangeRecord* record) {
  VyDbBlockTableRecordImpl* d = blkRecData(this);
  if (d->m_pChangeRecord == record)
    return;
  delete d->m_pChangeRecord;
  d->m_pChangeRecord = record;
}

// ---- DWG fields ---------------------------------------------------------------------------------

void VyDbBlockTableRecord::writeDwgFields(VyDbDwgFiler* filer) const {
  VyDbSymbolTableRecord::writeDwgFields(filer);
  const VyDbBlockTableRecordImpl* d = blkRecReadable(this);
  const VyDbFilerKind kind = filer->filerType();
  const int32_t version = filer->dwgVersion();
  const uint8_t flags = d->getFlags();
  if (kind != kVyDbFileFiler && kind != kVyDbIdXlateFiler && kind != kVyDbDeepCloneFiler &&
      kind != kVyDbWblockCloneFiler)
    filer->writeString(d->m_fullName);
  const bool xref = (flags & kFromExternalReference) != 0;
  const bool overlay = (flags & kFromOverlayReference) != 0;
  filer->writeBool((flags & kAnonymous) != 0);
  filer->writeBool((flags & kHasAttributeDefinitions) != 0);
  filer->writeBool(xref);
  filer->writeBool(overlay);
  if (vyDwgAfter(version, VyDwgRelease::kR14))
    filer->writeBool((d->m_blockFlags & kUnloaded) != 0);
  filer->writeHardOwnershipId(d->m_blockBeginId);
  if (!xref && !overlay) {
    d->m_pContainer->writeDwgEntities(filer);
  } else if (kind == kVyDbCopyFiler || kind == kVyDbPageFiler) {
    filer->writeInt16(static_cast<int16_t>(d->m_blockFlags));
    if (flags & kResolved)
      filer->writeAddress(d->m_pXrefDatabase);
  } else if ((kind == kVyDbIdFiler || kind == kVyDbPurgeFiler) && d->m_pXrefDatabase) {
    VySmartPtr<VyDbBlockTableRecord> ms = blkRecModelSpaceOf(d->m_pXrefDatabase);
    if (ms)
      blkRecData(ms.get())->m_pContainer->writeDwgEntities(filer);
  }
  filer->writeHardOwnershipId(d->m_blockEndId);
  filer->writePoint3d(d->m_origin);
  filer->writeString(d->m_pathName);
  if (vyDwgAtMost(version, VyDwgRelease::kR14))
    return;
  for (uint32_t i = 0; i < d->m_blockRefs.length(); ++i) {
    const VyDbObjectId& id = d->m_blockRefs[i];
    if (kind != kVyDbUndoFiler && id.isErased())
      continue;
    filer->writeUInt8(1);
    filer->writeSoftPointerId(id);
  }
  for (uint32_t i = 0; i < d->m_secondRefs.length(); ++i) {
    const VyDbObjectId& id = d->m_secondRefs[i];
    if (id.isErased())
      continue;
    filer->writeUInt8(2);
    filer->writeSoftPointerId(id);
    filer->addReference(id, kind == kVyDbPurgeFiler ? kVyDbSoftPointerRef : kVyDbHardPointerRef);
  }
  filer->writeUInt8(0);
  filer->writeHardPointerId(d->m_layoutId);
  filer->writeString(d->m_description);
  filer->writeInt32(static_cast<int32_t>(d->m_preview.length()));
  if (!d->m_preview.isEmpty())
    filer->writeBytes(d->m_preview.getPtr(), d->m_preview.length());
  if (vyDwgAfter(version, VyDwgRelease::k2004)) {
    filer->writeInt16(d->m_insertUnits);
    filer->writeBool(d->m_explodable);
    filer->writeUInt8(d->m_blockScaling);
  }
}

VyResult VyDbBlockTableRecord::readDwgFields(VyDbDwgFiler* filer) {
  const VyResult r = VyDbSymbolTableRecord::readDwgFields(filer);
  if (r != eOk)
    return r;
  VyDbBlockTableRecordImpl* d = blkRecData(this);
  const VyDbFilerKind kind = filer->filerType();
  const int32_t version = filer->dwgVersion();
  uint8_t flags = d->getFlags();

  // 1. Name.
  if (kind == kVyDbFileFiler) {
    blkRecSetBit(flags, kResolved, false);
    d->m_blockFlags =
        static_cast<uint16_t>(d->m_blockFlags & ~(kLoaderManaged | kNameNotNormalised));
    d->m_fullName = d->m_name;
  } else if (kind == kVyDbDeepCloneFiler || kind == kVyDbWblockCloneFiler) {
    d->m_fullName = d->m_name;
  } else if (kind != kVyDbIdXlateFiler) {
    d->m_fullName = filer->readString();
  }

  // 2. Flags.
  blkRecSetBit(flags, kAnonymous, filer->readBool());
  blkRecSetBit(flags, kHasAttributeDefinitions, filer->readBool());
  blkRecSetBit(flags, kFromExternalReference, filer->readBool());
  blkRecSetBit(flags, kFromOverlayReference, filer->readBool());
  if (vyDwgAfter(version, VyDwgRelease::kR14))
    blkRecSetBlockBit(d->m_blockFlags, kUnloaded, filer->readBool());

  // 3. Block begin.
  d->m_blockBeginId = filer->readHardOwnershipId();

  // 4. Entity list.
  const bool xref = (flags & (kFromExternalReference | kFromOverlayReference)) != 0;
  if (!xref) {
    d->m_pContainer->readDwgEntities(filer);
  } else {
    if (kind == kVyDbUndoFiler) {
      if (!d->m_pXrefDatabase)
        blkRecSetBit(flags, kResolved, false);
    } else {
      d->m_blockFlags = static_cast<uint16_t>(d->m_blockFlags & ~kLoaderManaged);
      blkRecSetBit(flags, kResolved, false);
    }
    switch (kind) {
    case kVyDbFileFiler:
      blkRecSetBit(flags, kReferenced, false);
      d->m_pContainer->clearEntityIds();
      break;
    case kVyDbUndoFiler:
    case kVyDbIdXlateFiler:
    case kVyDbDeepCloneFiler:
    case kVyDbWblockCloneFiler:
      d->m_pContainer->clearEntityIds();
      break;
    case kVyDbCopyFiler:
    case kVyDbPageFiler: {
      // The copy carries the source's flags (and the resolved bit with them) and its database.
      const uint16_t blockFlags = static_cast<uint16_t>(filer->readInt16());
      d->m_blockFlags = blockFlags;
      if (d->getFlags() & kResolved) {
        VyDbDatabase* xdb = static_cast<VyDbDatabase*>(filer->readAddress());
        if (xdb != d->m_pXrefDatabase) {
          if (xdb)
            xdb->addReference();
          if (d->m_pXrefDatabase)
            d->m_pXrefDatabase->releaseReference();
          d->m_pXrefDatabase = xdb;
        }
        blkRecSetBit(flags, kResolved, xdb != nullptr);
      }
      break;
    }
    default:
      break;
    }
  }
  d->setFlags(flags);

  // 5. Recursion guards, block end, origin, path.
  d->m_blockFlags = static_cast<uint16_t>(d->m_blockFlags & ~(kBeingDrawn | kClearedOnRead));
  d->m_blockEndId = filer->readHardOwnershipId();
  d->m_origin = filer->readPoint3d();
  // The path is kept as the file has it (separators and drive letters included).
  d->m_pathName = filer->readString();

  // 6. Reference lists, layout, description, preview.
  if (vyDwgAfter(version, VyDwgRelease::kR14)) {
    d->m_blockRefs.clear();
    d->m_secondRefs.clear();
    uint32_t listed = 0;
    for (;;) {
      const uint8_t marker = filer->readUInt8();
      if (marker == 0)
        break;
      if (++listed > kBlkRecMaxListedRefs)
        throw VyError(eObjectImproperlyRead);
      if (marker == 1) {
        const VyDbObjectId id = filer->readSoftPointerId();
        // The database keeps no block-reference tracking: a file's list is dropped (references
        // enter themselves when they are read).
        if (kind == kVyDbFileFiler)
          continue;
        if (kind != kVyDbUndoFiler && id.isErased())
          continue;
        d->m_blockRefs.append(id);
      } else if (marker == 2) {
        d->m_secondRefs.append(filer->readSoftPointerId());
      }
    }
    d->m_layoutId = filer->readHardPointerId();
    d->m_description = filer->readString();
    const int32_t size = filer->readInt32();
    if (size < 0)
      throw VyError(eObjectImproperlyRead);
    VyArray<uint8_t> preview;
    uint32_t left = static_cast<uint32_t>(size);
    while (left > 0) {
      const uint32_t piece = left < kBlkRecPreviewPiece ? left : kBlkRecPreviewPiece;
      const uint32_t at = preview.length();
      preview.resize(at + piece);
      filer->readBytes(preview.asArrayPtr() + at, piece);
      left -= piece;
    }
    d->m_preview = preview;
  }

  // 7. Insert units, explodable, scaling.
  if (vyDwgAfter(version, VyDwgRelease::k2004)) {
    d->m_insertUnits = filer->readInt16();
    d->m_explodable = filer->readBool();
    d->m_blockScaling = filer->readUInt8();
  }

  // 8. Names of a file.
  if (kind == kVyDbFileFiler) {
    const VyString& name = d->m_fullName;
    const int32_t n = name.length();
    if (n > 2 && name.getAt(0) == u'*' && name.getAt(n - 1) >= u'0' && name.getAt(n - 1) <= u'9') {
      const VyString asRead = name;
      setNameForVersion(asRead, version);
    }
    if ((d->getFlags() & kAnonymous) && (blkRecIsModelSpaceName(d->m_fullName) ||
                                         blkRecEqualsNoCase(d->m_fullName, u"*Paper_Space")))
      d->setFlags(static_cast<uint8_t>(d->getFlags() & ~kAnonymous));
  }

  // 9. Undo: the entity list may differ from what the draw order saw.
  if (kind == kVyDbUndoFiler) {
    VyDbDatabase* db = database();
    if (!db || !db->isRecomputeSuppressed())
      d->m_blockFlags = static_cast<uint16_t>(d->m_blockFlags | kEntityListChanged);
  }
  return eOk;
}

// ---- DXF fields ---------------------------------------------------------------------------------

void VyDbBlockTableRecord::writeDxfFields(VyDbDxfFiler* filer) const {
  VyDbObject::writeDxfFields(filer);
  const VyDbBlockTableRecordImpl* d = blkRecReadable(this);
  if (d->m_fullName.isEmpty())
    throw VyError(eInvalidSymbolTableName);
  filer->writeSubclassMarker(VyString(u"AcDbSymbolTableRecord"));
  filer->writeSubclassMarker(VyString(u"AcDbBlockTableRecord"));
  filer->writeString(2, d->m_fullName);
  const int32_t version = filer->dwgVersion();
  if (vyDwgAtMost(version, VyDwgRelease::kR14))
    return;
  if (filer->filerType() == kVyDbBagFiler)
    filer->writeObjectId(360, d->m_blockBeginId);
  filer->writeObjectId(340, d->m_layoutId);
  if (!d->m_preview.isEmpty()) {
    // Binary chunks of at most 127 bytes, as the files hold them.
    const uint8_t* bytes = d->m_preview.getPtr();
    const uint32_t n = d->m_preview.length();
    for (uint32_t at = 0; at < n; at += 127)
      filer->writeBinaryChunk(310, bytes + at, n - at < 127 ? n - at : 127);
  }
  if (!d->m_blockRefs.isEmpty()) {
    filer->writeString(102, VyString(u"{BLKREFS"));
    for (uint32_t i = 0; i < d->m_blockRefs.length(); ++i)
      filer->writeObjectId(331, d->m_blockRefs[i]);
    for (uint32_t i = 0; i < d->m_secondRefs.length(); ++i)
      filer->writeObjectId(332, d->m_secondRefs[i]);
    filer->writeString(102, VyString(u"}"));
  }
  if (vyDwgAfter(version, VyDwgRelease::k2004)) {
    filer->writeInt16(70, d->m_insertUnits);
    filer->writeInt16(280, d->m_explodable ? 1 : 0);
    filer->writeInt16(281, d->m_blockScaling);
  }
}

VyResult VyDbBlockTableRecord::readDxfFields(VyDbDxfFiler* filer) {
  const VyResult r = VyDbSymbolTableRecord::readDxfFields(filer);
  if (r != eOk)
    return r;
  if (!filer->atSubclassData(u"AcDbBlockTableRecord"))
    return eOk;
  VyDbBlockTableRecordImpl* d = blkRecData(this);
  d->m_preview.clear();
  d->m_blockRefs.clear();
  d->m_secondRefs.clear();
  int32_t code = 0;
  while (vyDbDxfNextField(filer, code, true)) {
    switch (code) {
    case 2: {
      const VyString name = filer->readString();
      if (name.isEmpty()) {
        // The table's reader repairs an empty name.
        d->m_fullName = name;
        d->m_name = name;
      } else {
        // The name is kept as the file stores it ("*D3", "*Paper_Space0"): the key becomes its
        // stem and the record is no longer waiting for a number.
        setNameForVersion(name, filer->dwgVersion());
      }
      break;
    }
    case 70:
      d->m_insertUnits = filer->readInt16();
      break;
    case 280:
      d->m_explodable = filer->readInt16() != 0;
      break;
    case 281:
      d->m_blockScaling = static_cast<uint8_t>(filer->readInt16());
      break;
    case 310: {
      const VyArray<uint8_t> chunk = filer->readBinaryChunk();
      for (uint32_t i = 0; i < chunk.length(); ++i)
        d->m_preview.append(chunk[i]);
      break;
    }
    case 340:
      d->m_layoutId = filer->readObjectId();
      break;
    case 102: {
      const VyString text = filer->readString();
      if (text.compare(u"{BLKREFS") != 0)
        break;
      // Read to the balancing "}": nested "{" groups count, as every 102 group does. Block
      // references enter themselves; only the second list is taken from here.
      int32_t depth = 1;
      while (depth > 0) {
        const int32_t inner = filer->nextItem();
        if (inner == 0) {
          filer->pushBackItem();
          break;
        }
        if (inner == 102) {
          const VyString mark = filer->readString();
          if (!mark.isEmpty() && mark.getAt(0) == u'{')
            ++depth;
          else if (!mark.isEmpty() && mark.getAt(0) == u'}')
            --depth;
        } else if (inner == 332) {
          d->m_secondRefs.append(filer->readObjectId());
        }
      }
      break;
    }
    default:
      break;
    }
  }
  return eOk;
}
