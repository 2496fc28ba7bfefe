// The long transaction object: its fields and work set, the work-set iterator, adding and
// removing objects with the ownership and dependency walks, the steps of check-out, check-in and
// abort, its undo records and its undo-only filing.
#include "kit/database/core/VyDbLongTransaction.h"

#include <map>
#include <set>
#include <vector>

#include "kit/database/blocks/VyDbBlockReference.h"
#include "kit/database/blocks/VyDbBlockTable.h"
#include "kit/database/blocks/VyDbBlockTableRecord.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbDatabaseReactor.h"
#include "kit/database/filers/VyDbCopyFiler.h"
#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/filers/VyDbIdMapping.h"
#include "kit/database/filers/VyDbUndoFiler.h"
#include "kit/database/objects/VyDbEntity.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/objects/VyDbFixedTypes.h"
#include "kit/database/objects/VyDbObjectImpl.h"
#include "kit/database/tables/VyDbLayerTableRecord.h"
#include "kit/database/tables/VyDbSymbolTables.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyString.h"

namespace {

VySmartPtr<VyRxObject> ltPseudoConstructor() {
  return VySmartPtr<VyRxObject>(static_cast<VyRxObject*>(new VyDbLongTransaction()),
                                kVyRxObjAttach);
}

} // namespace

// The data part: the fields of the edit.
class VyDbLongTransactionImpl : public VyDbObjectImpl {
public:
  struct IdLess {
    bool operator()(const VyDbObjectId& a, const VyDbObjectId& b) const { return a.isLess(b); }
  };
  using WorkSet = std::map<VyDbObjectId, uint8_t, IdLess>;

  ~VyDbLongTransactionImpl() override {
    if (m_pIdMap)
      m_pIdMap->releaseReference();
  }

  int32_t m_type = 0;
  VyDbObjectId m_originBlockId;
  VyDbObjectId m_destinationBlockId;
  VyDbObjectId m_blockReferenceId;
  VyDbObjectId m_savedLayerId;
  WorkSet m_workSet;
  VyDbIdMapping* m_pIdMap = nullptr;
  VyDbObjectId m_savedCurrentLayerId;
};

// ---- Class records ------------------------------------------------------------------------------

VY_RX_DEFINE_MEMBERS(VyDbLongTransWorkSetIterator, VyRxObject, nullptr)

VY_RX_DEFINE_COMMON_MEMBERS(VyDbLongTransaction, VyDbObject)

VySmartPtr<VyDbLongTransaction> VyDbLongTransaction::createObject() {
  if (!g_pDesc)
    throw VyError(VyString(u"VyDbVyDbLongTransactionis not loaded"));
  return VySmartPtr<VyDbLongTransaction>(g_pDesc->create());
}
// The record is the fixed-type map's entry 76.
void VyDbLongTransaction::rxInit() {
  if (g_pDesc)
    vyThrowError(eExtendedError);
  g_pDesc = VyDbDwgClassMap::registerClass(VyDbFixedType::kLongTransaction, VyDbObject::desc(),
                                           ltPseudoConstructor, VyString(u"AcDbLongTransaction"),
                                           VyString(u"LONG_TRANSACTION"),
                                           vyDwgNumber(VyDwgRelease::k2000Beta), 42, 0, 0x183);
}
void VyDbLongTransaction::rxUninit() {
  if (!g_pDesc)
    vyThrowError(eNotInitializedYet);
  VyDbDwgClassMap::unregisterClass(VyDbFixedType::kLongTransaction);
  g_pDesc = nullptr;
}
VyRxClass* VyDbLongTransaction::runtimeClass() const { return g_pDesc; }

VyDbLongTransaction::VyDbLongTransaction() : VyDbObject(new VyDbLongTransactionImpl()) {}
VyDbLongTransaction::VyDbLongTransaction(VyDbLongTransactionImpl* impl) : VyDbObject(impl) {}
VyDbLongTransaction::~VyDbLongTransaction() = default;

namespace {

using LtWorkSet = VyDbLongTransactionImpl::WorkSet;

// Filers that only collect references use small pages: they never read back what they hold.
constexpr uint32_t kLtFilerPageSize = 256;

VyDbLongTransactionImpl* ltData(const VyDbLongTransaction* lt) {
  return static_cast<VyDbLongTransactionImpl*>(lt->impl());
}
const VyDbLongTransactionImpl* ltReadable(const VyDbLongTransaction* lt) {
  return static_cast<const VyDbLongTransactionImpl*>(lt->checkReadable());
}
VyDbLongTransactionImpl* ltWritable(VyDbLongTransaction* lt) {
  lt->checkWritable();
  return ltData(lt);
}

template <class T>
VySmartPtr<T> ltOpenAs(const VyDbObjectId& id, VyDbOpenMode mode, bool openErased = false) {
  VySmartPtr<VyDbObject> object = id.tryOpenObject(mode, openErased);
  return VySmartPtr<T>(T::cast(object.get()));
}

// Walks the owned objects of an object that are in the work set, setting (remove walk) or
// clearing (un-remove walk) their removed flag, and follows each of them into what it owns.
class LtOwnershipWalker : public VyDbDwgCopyFiler {
public:
  LtOwnershipWalker(LtWorkSet& workSet, bool remove)
      : VyDbDwgCopyFiler(kLtFilerPageSize), m_workSet(workSet), m_bRemove(remove) {}

  VyDbFilerKind filerType() const override { return kVyDbIdFiler; }
  void writeSoftOwnershipId(const VyDbObjectId& id) override { follow(id); }
  void writeHardOwnershipId(const VyDbObjectId& id) override { follow(id); }

  void walk(const VyDbObject* object) {
    if (object)
      object->writeDwgFields(this);
  }

private:
  void follow(const VyDbObjectId& id) {
    if (id.isNull())
      return;
    auto it = m_workSet.find(id);
    if (it == m_workSet.end())
      return;
    // Ownership is a tree, but a damaged drawing may loop: each object is followed once.
    if (!m_visited.insert(id.stub()).second)
      return;
    if (m_bRemove)
      it->second |= VyDbLongTransaction::kRemoved;
    else
      it->second &= uint8_t(~VyDbLongTransaction::kRemoved);
    VySmartPtr<VyDbObject> owned = id.tryOpenObject(kVyDbForRead, true);
    walk(owned.get());
  }

  LtWorkSet& m_workSet;
  bool m_bRemove;
  std::set<const void*> m_visited;
};

} // namespace

// Enters the objects that an object hard-owns or hard-points to, and that the owner given does
// not own, in a work set: new entries with the dependent flag when marking, else with no flag;
// existing ones get the dependent flag when marking.
class VyDependentObjectsFiler : public VyDbDwgCopyFiler {
public:
  VyDependentObjectsFiler(bool mark, const VyDbObjectId& ownerId, LtWorkSet& workSet)
      : VyDbDwgCopyFiler(kLtFilerPageSize), m_bMark(mark), m_ownerId(ownerId), m_workSet(workSet) {
    setDatabase(ownerId.database());
  }

  VyDbFilerKind filerType() const override { return kVyDbIdFiler; }
  void writeHardOwnershipId(const VyDbObjectId& id) override { enter(id); }
  void writeHardPointerId(const VyDbObjectId& id) override { enter(id); }

private:
  void enter(const VyDbObjectId& id) {
    if (id.isNull())
      return;
    VySmartPtr<VyDbObject> object = id.tryOpenObject(kVyDbForRead, true);
    if (!object || object->ownerId() == m_ownerId)
      return;
    auto it = m_workSet.find(id);
    if (it == m_workSet.end())
      m_workSet.emplace(id, m_bMark ? uint8_t(VyDbLongTransaction::kDependent) : uint8_t(0));
    else if (m_bMark)
      it->second |= VyDbLongTransaction::kDependent;
  }

  bool m_bMark;
  VyDbObjectId m_ownerId;
  LtWorkSet& m_workSet;
};

namespace {

bool ltEntryMatches(uint8_t flags, bool includeRemoved, bool includeNonMembers) {
  return (includeNonMembers || (flags & VyDbLongTransaction::kMember)) &&
         (includeRemoved || !(flags & VyDbLongTransaction::kRemoved));
}

// The work-set iterator over a copy of the entries.
class LtWorkSetIteratorImpl : public VyDbLongTransWorkSetIterator {
public:
  explicit LtWorkSetIteratorImpl(const LtWorkSet& workSet)
      : m_entries(workSet.begin(), workSet.end()) {}

  void start(bool includeRemoved, bool includeNonMembers) override {
    m_bIncludeRemoved = includeRemoved;
    m_bIncludeNonMembers = includeNonMembers;
    m_pos = 0;
    skip();
  }
  bool done() const override { return m_pos >= m_entries.size(); }
  void next() override {
    if (done())
      return;
    ++m_pos;
    skip();
  }
  VyDbObjectId objectId() const override {
    return done() ? VyDbObjectId() : m_entries[m_pos].first;
  }
  bool curObjectIsErased() const override { return !done() && m_entries[m_pos].first.isErased(); }
  bool curObjectIsRemoved() const override {
    return !done() && (m_entries[m_pos].second & VyDbLongTransaction::kRemoved);
  }
  bool curObjectIsMember() const override {
    return !done() && (m_entries[m_pos].second & VyDbLongTransaction::kMember);
  }

private:
  void skip() {
    while (m_pos < m_entries.size() &&
           !ltEntryMatches(m_entries[m_pos].second, m_bIncludeRemoved, m_bIncludeNonMembers))
      ++m_pos;
  }

  std::vector<std::pair<VyDbObjectId, uint8_t>> m_entries;
  size_t m_pos = 0;
  bool m_bIncludeRemoved = false;
  bool m_bIncludeNonMembers = false;
};

// The pairs of an id map, taken before anything changes it.
std::vector<VyDbIdPair> ltPairsOf(VyDbIdMapping* map) {
  std::vector<VyDbIdPair> pairs;
  if (!map)
    return pairs;
  VySmartPtr<VyDbIdMappingIter> it = map->createIterator();
  for (it->start(); !it->done(); it->next()) {
    VyDbIdPair pair;
    it->getPair(pair);
    pairs.push_back(pair);
  }
  return pairs;
}

bool ltIsMember(const LtWorkSet& workSet, const VyDbObjectId& id) {
  auto it = workSet.find(id);
  return it != workSet.end() && (it->second & VyDbLongTransaction::kMember);
}

// The name of a layer id as an entity sees it: the null id stands for layer "0".
VyString ltLayerName(const VyDbObjectId& layerId) {
  if (layerId.isNull())
    return VyString(u"0");
  VySmartPtr<VyDbSymbolTableRecord> layer =
      ltOpenAs<VyDbSymbolTableRecord>(layerId, kVyDbForRead, true);
  return layer ? layer->getName() : VyString();
}

// "<base>-RefEdit<n>" with n written in decimal.
VyString ltRefEditName(const VyString& base, uint32_t n) {
  std::u16string text(base.c_str());
  text += u"-RefEdit";
  const std::string digits = std::to_string(n);
  text.append(digits.begin(), digits.end());
  return VyString(text.c_str());
}

// The external-reference database through which the long transaction's origin is attached to
// its destination database, and that block's name; empty and null when the origin lives in the
// destination database.
VyString ltXrefBlockName(const VyDbLongTransactionImpl* d, VyDbDatabase* destination) {
  VyDbDatabase* origin = d->m_originBlockId.database();
  if (!origin || origin == destination)
    return VyString();
  VySmartPtr<VyDbBlockTableRecord> block =
      ltOpenAs<VyDbBlockTableRecord>(origin->xrefBlockId(), kVyDbForRead, true);
  return block ? block->getName() : VyString();
}

VyDbDatabase* ltXrefDatabaseNamed(VyDbDatabase* destination, const VyString& name) {
  if (!destination || name.isEmpty())
    return nullptr;
  VySmartPtr<VyDbBlockTable> table =
      ltOpenAs<VyDbBlockTable>(destination->blockTableId(), kVyDbForRead);
  if (!table)
    return nullptr;
  VySmartPtr<VyDbBlockTableRecord> block = VySmartPtr<VyDbBlockTableRecord>(
      VyDbBlockTableRecord::cast(table->openByName(name, kVyDbForRead).get()));
  return block ? block->xrefDatabase() : nullptr;
}

// Pair flag bits of the undo form of an id map.
constexpr uint8_t kLtPairCloned = 0x01;
constexpr uint8_t kLtPairOwnerXlated = 0x02;
constexpr uint8_t kLtPairExtra = 0x04;

void ltWriteIdMap(VyDbDwgFiler* filer, VyDbIdMapping* map, const VyString& xrefName) {
  filer->writeInt32(map ? map->deepCloneContext() : 0);
  filer->writeInt16(int16_t(map ? map->duplicateRecordCloning() : VyDb::kDrcIgnore));
  filer->writeString(xrefName);
  for (const VyDbIdPair& pair : ltPairsOf(map)) {
    if (pair.key().isNull())
      continue;
    filer->writeDbHandle(pair.key().handle());
    filer->writeDbHandle(pair.value().handle());
    filer->writeUInt8(uint8_t((pair.isCloned() ? kLtPairCloned : 0) |
                              (pair.isOwnerXlated() ? kLtPairOwnerXlated : 0) |
                              (pair.extraFlag() ? kLtPairExtra : 0)));
  }
  filer->writeDbHandle(VyDbHandle());
}

VyDbObjectId ltIdOfHandle(VyDbDatabase* database, const VyDbHandle& handle) {
  return database ? VyDbObjectId(database->stubForHandle(handle)) : VyDbObjectId();
}

// Reads a map written by ltWriteIdMap; keys are resolved in the origin database, values in the
// destination database.
VySmartPtr<VyDbIdMapping> ltReadIdMap(VyDbDwgFiler* filer, VyDbDatabase* origin,
                                      VyDbDatabase* destination) {
  const int32_t context = filer->readInt32();
  const auto drc = static_cast<VyDb::DuplicateRecordCloning>(filer->readInt16());
  filer->readString();
  VySmartPtr<VyDbIdMapping> map(static_cast<VyDbIdMapping*>(new VyRxObjectImpl<VyDbIdMappingImpl>(
                                    origin, destination, context, drc, false)),
                                kVyRxObjAttach);
  for (;;) {
    const VyDbHandle key = filer->readDbHandle();
    if (key.isNull())
      break;
    const VyDbHandle value = filer->readDbHandle();
    const uint8_t flags = filer->readUInt8();
    const VyDbObjectId keyId = ltIdOfHandle(origin, key);
    if (keyId.isNull())
      continue; // the object is gone; its pair cannot come back
    map->addPair(VyDbIdPair(keyId, ltIdOfHandle(destination, value), flags & kLtPairCloned,
                            flags & kLtPairOwnerXlated, flags & kLtPairExtra));
  }
  return map;
}

} // namespace

// ---- Read access --------------------------------------------------------------------------------

int32_t VyDbLongTransaction::type() const { return ltReadable(this)->m_type; }
VyDbObjectId VyDbLongTransaction::originBlockId() const {
  return ltReadable(this)->m_originBlockId;
}
VyDbObjectId VyDbLongTransaction::destinationBlockId() const {
  return ltReadable(this)->m_destinationBlockId;
}
VyString VyDbLongTransaction::originBlockName() const {
  VySmartPtr<VyDbBlockTableRecord> block =
      ltOpenAs<VyDbBlockTableRecord>(ltReadable(this)->m_originBlockId, kVyDbForRead);
  return block ? block->getName() : VyString();
}
VySmartPtr<VyDbLongTransWorkSetIterator>
VyDbLongTransaction::newWorkSetIterator(bool includeRemoved, bool includeNonMembers) const {
  const VyDbLongTransactionImpl* d = ltReadable(this);
  VySmartPtr<VyDbLongTransWorkSetIterator> it(
      static_cast<VyDbLongTransWorkSetIterator*>(
          new VyRxObjectImpl<LtWorkSetIteratorImpl>(d->m_workSet)),
      kVyRxObjAttach);
  it->start(includeRemoved, includeNonMembers);
  return it;
}
bool VyDbLongTransaction::workSetHas(const VyDbObjectId& id, bool includeRemovedAndErased) const {
  const VyDbLongTransactionImpl* d = ltReadable(this);
  auto it = d->m_workSet.find(id);
  if (it == d->m_workSet.end())
    return false;
  return includeRemovedAndErased || (!(it->second & kRemoved) && !id.isErased());
}
bool VyDbLongTransaction::workSetFlags(const VyDbObjectId& id, uint8_t& flags) const {
  const VyDbLongTransactionImpl* d = ltReadable(this);
  auto it = d->m_workSet.find(id);
  if (it == d->m_workSet.end())
    return false;
  flags = it->second;
  return true;
}
VyDbObjectId VyDbLongTransaction::blockReferenceId() const {
  return ltReadable(this)->m_blockReferenceId;
}
VyDbObjectId VyDbLongTransaction::savedLayerId() const { return ltReadable(this)->m_savedLayerId; }
VyDbObjectId VyDbLongTransaction::savedCurrentLayerId() const {
  return ltReadable(this)->m_savedCurrentLayerId;
}
VyDbIdMapping* VyDbLongTransaction::activeIdMap() const { return ltReadable(this)->m_pIdMap; }

// ---- Work set changes ---------------------------------------------------------------------------

VyResult VyDbLongTransaction::addToWorkSet(const VyDbObjectId& id) {
  VyDbLongTransactionImpl* d = ltWritable(this);
  if (id.isNull())
    return eNullObjectId;
  if (d->m_workSet.empty())
    return eNoActiveTransactions;
  if (id.database() != database())
    return eWrongDatabase;
  if (id.isErased()) {
    VySmartPtr<VyDbObject> erased = id.tryOpenObject(kVyDbForRead, true);
    return erased ? eObjectWasErased : eObjectWasPermanentlyErased;
  }
  if (id == d->m_blockReferenceId)
    return eEntityReferencesItself;
  VySmartPtr<VyDbObject> object;
  const VyResult opened = id.openObjectCore(object, kVyDbForRead);
  if (opened != eOk)
    return opened;
  const VyDbEntity* entity = VyDbEntity::cast(object.get());
  if (!entity)
    return eObjectToMoveNotAnEntity;
  const VyDbObjectId owner = entity->ownerId();
  const bool inOrigin = owner == d->m_originBlockId;
  if (!inOrigin && owner != d->m_destinationBlockId)
    return eInvalidOwnerObject;
  if (const VyDbBlockReference* reference = VyDbBlockReference::cast(entity)) {
    if (reference->blockTableRecord() == d->m_originBlockId)
      return eEntityReferencesItself;
  }
  auto it = d->m_workSet.find(id);
  if (it == d->m_workSet.end()) {
    uint8_t flags = kMember | kAdded;
    if (entity->isNewObject())
      flags |= kCreatedAfter;
    if (inOrigin)
      flags |= kInOriginBlock;
    d->m_workSet.emplace(id, flags);
    if (!inOrigin) {
      VyStaticRxObject<VyDependentObjectsFiler> filer(false, d->m_destinationBlockId, d->m_workSet);
      entity->writeDwgFields(&filer);
    }
  } else {
    it->second &= uint8_t(~kRemoved);
    VyStaticRxObject<LtOwnershipWalker> walker(d->m_workSet, false);
    walker.walk(entity);
  }
  return eOk;
}

VyResult VyDbLongTransaction::removeFromWorkSet(const VyDbObjectId& id) {
  VyDbLongTransactionImpl* d = ltWritable(this);
  auto it = d->m_workSet.find(id);
  if (it == d->m_workSet.end())
    return eKeyNotFound;
  it->second |= kRemoved;
  VySmartPtr<VyDbObject> object = id.openOrThrow(kVyDbForRead, true);
  VyStaticRxObject<LtOwnershipWalker> walker(d->m_workSet, true);
  walker.walk(object.get());
  return eOk;
}

void VyDbLongTransaction::setType(int32_t type) { ltWritable(this)->m_type = type; }
void VyDbLongTransaction::setOriginBlockId(const VyDbObjectId& id) {
  ltWritable(this)->m_originBlockId = id;
}
void VyDbLongTransaction::setDestinationBlockId(const VyDbObjectId& id) {
  ltWritable(this)->m_destinationBlockId = id;
}
void VyDbLongTransaction::setWorkSetFlags(const VyDbObjectId& id, uint8_t flags) {
  if (id.isNull())
    throw VyError(eNullObjectId);
  ltWritable(this)->m_workSet[id] = flags;
}
void VyDbLongTransaction::setIdMap(VyDbIdMapping* map) {
  VyDbLongTransactionImpl* d = ltWritable(this);
  if (map)
    map->addReference();
  if (d->m_pIdMap)
    d->m_pIdMap->releaseReference();
  d->m_pIdMap = map;
}
void VyDbLongTransaction::releaseIdMap() { setIdMap(nullptr); }
void VyDbLongTransaction::setSavedCurrentLayerId(const VyDbObjectId& id) {
  ltWritable(this)->m_savedCurrentLayerId = id;
}

// ---- Steps of the edit --------------------------------------------------------------------------

void VyDbLongTransaction::startRefEditLayer(const VyDbObjectId& referenceId) {
  VyDbLongTransactionImpl* d = ltWritable(this);
  d->m_blockReferenceId = referenceId;
  if (!referenceId.isValid()) {
    d->m_savedLayerId = VyDbObjectId();
    return;
  }
  VySmartPtr<VyDbObject> object = referenceId.openOrThrow(kVyDbForWrite);
  VyDbEntity* reference = VyDbEntity::cast(object.get());
  if (!reference)
    vyrxThrowNotThatKindOfClass(object.get(), VyDbEntity::desc());
  d->m_savedLayerId = reference->layerId();

  VyDbDatabase* db = requireDatabase();
  VySmartPtr<VyDbObject> tableObject = db->layerTableId().openOrThrow(kVyDbForWrite);
  VyDbSymbolTable* table = VyDbSymbolTable::cast(tableObject.get());
  if (!table)
    vyrxThrowNotThatKindOfClass(tableObject.get(), VyDbLayerTable::desc());
  const VyString base = ltLayerName(d->m_savedLayerId);
  // Every taken name is a live record, so a free number is found within one more than the count.
  const uint32_t limit = table->numItems() + 1;
  VyString name;
  for (uint32_t n = 0; n <= limit; ++n) {
    name = ltRefEditName(base, n);
    if (!table->has(name))
      break;
  }
  VySmartPtr<VyDbLayerTableRecord> layer(new VyDbLayerTableRecord(), kVyRxObjAttach);
  layer->setName(name);
  layer->setIsLocked(true);
  const VyDbObjectId layerId = table->add(layer.get());
  layer = nullptr;
  reference->setLayer(layerId, true, false);

  for (const VyDbIdPair& pair : ltPairsOf(d->m_pIdMap)) {
    if (!ltIsMember(d->m_workSet, pair.value()))
      continue;
    VySmartPtr<VyDbEntity> origin = ltOpenAs<VyDbEntity>(pair.key(), kVyDbForWrite);
    if (origin)
      origin->setVisibility(kVyDbInvisible, true);
  }
}

void VyDbLongTransaction::showOriginals() {
  VyDbLongTransactionImpl* d = ltWritable(this);
  for (const VyDbIdPair& pair : ltPairsOf(d->m_pIdMap)) {
    auto it = d->m_workSet.find(pair.value());
    if (it == d->m_workSet.end() || !(it->second & kMember) || (it->second & kWasInvisible))
      continue;
    VySmartPtr<VyDbEntity> origin = ltOpenAs<VyDbEntity>(pair.key(), kVyDbForWrite, true);
    if (origin)
      origin->setVisibility(kVyDbVisible, true);
  }
}

void VyDbLongTransaction::eraseWorkSetObjects(bool abortMode) {
  VyDbLongTransactionImpl* d = ltWritable(this);
  const LtWorkSet entries = d->m_workSet;
  for (const auto& [id, flags] : entries) {
    // Objects of the origin block were never copied: they are the drawing's own.
    if (flags & kInOriginBlock)
      continue;
    if (abortMode) {
      if ((flags & kAdded) && (flags & kRemoved))
        continue;
      if ((flags & kAdded) && !(flags & kCreatedAfter))
        continue;
    } else if (flags & kRemoved) {
      continue;
    }
    VySmartPtr<VyDbObject> object = id.tryOpenObject(kVyDbForWrite, true);
    if (!object || object->isErased())
      continue;
    // A dependent that an added object brought in (its layer, say) existed before the edit and
    // lies outside the copied trees: it stays.
    if (!(flags & (kMember | kAdded))) {
      const VyDbObjectId owner = object->ownerId();
      if (owner != d->m_destinationBlockId && d->m_workSet.find(owner) == d->m_workSet.end())
        continue;
    }
    object->erase(true);
  }
}

void VyDbLongTransaction::restoreBlockReference() {
  VyDbLongTransactionImpl* d = ltWritable(this);
  if (!d->m_blockReferenceId.isValid())
    return;
  VySmartPtr<VyDbEntity> reference = ltOpenAs<VyDbEntity>(d->m_blockReferenceId, kVyDbForWrite);
  if (!reference)
    return;
  const VyDbObjectId current = reference->layerId();
  // Only the edit's own layer goes: never the layer the reference was on before.
  if (!current.isNull() && current != d->m_savedLayerId && !current.isErased()) {
    VySmartPtr<VyDbObject> layer = current.openOrThrow(kVyDbForWrite);
    layer->erase(true);
  }
  reference->setLayer(d->m_savedLayerId, true, false);
}

void VyDbLongTransaction::restoreCurrentLayer() {
  VyDbLongTransactionImpl* d = ltWritable(this);
  if (d->m_savedCurrentLayerId.isNull() || d->m_savedCurrentLayerId.isErased() || !d->m_pIdMap)
    return;
  VyDbDatabase* db = requireDatabase();
  VyDbIdPair pair(db->getCLAYER());
  if (d->m_pIdMap->lookup(pair) && pair.isCloned())
    db->setCLAYER(d->m_savedCurrentLayerId);
}

// ---- Undo ---------------------------------------------------------------------------------------

void VyDbLongTransaction::writeUndoState(int16_t state) {
  checkWritable(false, true);
  VyDbUndoFiler* undo = undoFiler();
  if (!undo)
    return;
  const VyDbLongTransactionImpl* d = ltData(this);
  const VyString xrefName = ltXrefBlockName(d, database());
  undo->writeClassTag(desc());
  undo->writeInt16(state);
  undo->writeString(xrefName);
  if (state == kUndoCheckIn || state == kRedoCheckOut)
    ltWriteIdMap(undo, d->m_pIdMap, xrefName);
}

VyResult VyDbLongTransaction::applyPartialUndo(VyDbDwgFiler* filer, const VyRxClass* classTag) {
  if (classTag != desc())
    return VyDbObject::applyPartialUndo(filer, classTag);
  VyDbLongTransactionImpl* d = ltWritable(this);
  const int16_t state = filer->readInt16();
  const VyString xrefName = filer->readString();
  VyDbDatabase* destination = database();
  VyDbDatabase* xref = ltXrefDatabaseNamed(destination, xrefName);
  VyDbDatabase* origin = xref ? xref : d->m_originBlockId.database();
  if (!origin)
    origin = destination;
  auto undoExternal = [&] {
    if (!xref)
      return;
    if (!xref->hasUndo())
      throw VyError(eUndoOperationIsNotAvailable);
    xref->undo();
  };
  auto redoExternal = [&] {
    if (xref)
      xref->redo();
  };
  switch (state) {
  case kUndoCheckIn: {
    undoExternal();
    VySmartPtr<VyDbIdMapping> map = ltReadIdMap(filer, origin, destination);
    setIdMap(map.get());
    writeUndoState(kRedoCheckIn);
    return eOk;
  }
  case kRedoCheckIn:
    writeUndoState(kUndoCheckIn);
    releaseIdMap();
    redoExternal();
    return eOk;
  case kUndoCheckOut:
    writeUndoState(kRedoCheckOut);
    releaseIdMap();
    undoExternal();
    return eOk;
  case kRedoCheckOut: {
    redoExternal();
    VySmartPtr<VyDbIdMapping> map = ltReadIdMap(filer, origin, destination);
    setIdMap(map.get());
    writeUndoState(kUndoCheckOut);
    return eOk;
  }
  default:
    return static_cast<VyResult>(state);
  }
}

// ---- Filing and erase ---------------------------------------------------------------------------

VyResult VyDbLongTransaction::readDwgFields(VyDbDwgFiler* filer) {
  const VyResult base = VyDbObject::readDwgFields(filer);
  if (base != eOk || filer->filerType() != kVyDbUndoFiler)
    return base;
  VyDbLongTransactionImpl* d = ltData(this);
  d->m_workSet.clear();
  const int32_t count = filer->readInt32();
  if (count < 0)
    throw VyError(eInvalidInput);
  for (int32_t i = 0; i < count; ++i) {
    const VyDbObjectId id = filer->readSoftPointerId();
    const uint8_t flags = filer->readUInt8();
    if (!id.isNull())
      d->m_workSet[id] = flags;
  }
  d->m_originBlockId = filer->readSoftPointerId();
  d->m_destinationBlockId = filer->readSoftPointerId();
  d->m_blockReferenceId = filer->readSoftPointerId();
  d->m_savedLayerId = filer->readSoftPointerId();
  d->m_type = filer->readInt32();
  return eOk;
}

void VyDbLongTransaction::writeDwgFields(VyDbDwgFiler* filer) const {
  VyDbObject::writeDwgFields(filer);
  if (filer->filerType() != kVyDbUndoFiler)
    return;
  const VyDbLongTransactionImpl* d = ltReadable(this);
  filer->writeInt32(int32_t(d->m_workSet.size()));
  for (const auto& [id, flags] : d->m_workSet) {
    filer->writeSoftPointerId(id);
    filer->writeUInt8(flags);
  }
  filer->writeSoftPointerId(d->m_originBlockId);
  filer->writeSoftPointerId(d->m_destinationBlockId);
  filer->writeSoftPointerId(d->m_blockReferenceId);
  filer->writeSoftPointerId(d->m_savedLayerId);
  filer->writeInt32(d->m_type);
}

VyResult VyDbLongTransaction::subErase(bool erasing) {
  const VyResult base = VyDbObject::subErase(erasing);
  if (base == eOk && erasing) {
    VyDbLongTransactionImpl* d = ltData(this);
    // An erased edit is no database's current one.
    VyDbDatabase* db = database();
    if (db && vyDbCurrentLongTransactionId(db) == d->m_id)
      vyDbSetCurrentLongTransactionId(db, VyDbObjectId());
    if (d->m_pIdMap) {
      d->m_pIdMap->releaseReference();
      d->m_pIdMap = nullptr;
    }
  }
  return base;
}

// ---- Current long transaction of a database -------------------------------------------------

VyDbObjectId vyDbCurrentLongTransactionId(const VyDbDatabase* database) {
  return database ? database->currentLongTransactionId() : VyDbObjectId();
}

void vyDbSetCurrentLongTransactionId(const VyDbDatabase* database, const VyDbObjectId& id) {
  if (database)
    const_cast<VyDbDatabase*>(database)->setCurrentLongTransactionId(id);
}
