// The per-object context-data store: sub-managers, dictionary storage and the transfer record.
#include "kit/database/scales/VyDbObjectContextDataManager.h"

#include <map>
#include <memory>
#include <vector>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/filers/VyDwgStream.h"
#include "kit/database/objects/VyDbObject.h"
#include "kit/database/objects/VyDbObjectImpl.h"
#include "kit/database/scales/VyDbObjectContext.h"
#include "kit/database/scales/VyDbObjectContextData.h"
#include "kit/database/scales/VyDbScaleList.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxDictionary.h"

namespace {

const char16_t* const kCtxMgrStorageKey = u"AcDbContextDataManager";
const char16_t* const kCtxMgrAnnoScales = u"ACDB_ANNOTATIONSCALES";

struct CtxMgrNameLess {
  bool operator()(const VyString& a, const VyString& b) const { return a.compare(b) < 0; }
};

// Opens a dictionary for the mode; 63 "Not that kind of class" when the id holds something else,
// null when it does not open.
VySmartPtr<VyDbDictionary> ctxMgrOpenDictionary(const VyDbObjectId& id, VyDbOpenMode mode) {
  if (id.isNull())
    return VySmartPtr<VyDbDictionary>();
  VySmartPtr<VyDbObject> object = id.tryOpenObject(mode);
  if (!object)
    return VySmartPtr<VyDbDictionary>();
  VyDbDictionary* dict = VyDbDictionary::cast(object.get());
  if (!dict)
    throw VyError(eNotThatKindOfClass);
  return VySmartPtr<VyDbDictionary>(dict);
}

// The entry of the parent under the key opened for write, or a new dictionary stored there.
VySmartPtr<VyDbDictionary> ctxMgrEntryDictionary(VyDbDictionary* parent, const VyString& key) {
  VySmartPtr<VyDbDictionary> found = ctxMgrOpenDictionary(parent->getAt(key), kVyDbForWrite);
  if (found)
    return found;
  VySmartPtr<VyDbDictionary> made(new VyDbDictionary(), kVyRxObjAttach);
  parent->setAt(key, made.get());
  return made;
}

void ctxMgrEraseStored(const VyDbObjectId& id) {
  if (id.isNull())
    return;
  VySmartPtr<VyDbObject> stored = id.tryOpenObject(kVyDbForWrite, true);
  if (stored && !stored->isErased())
    stored->setErased(true);
}

// Keeps the object's undo recording suppressed while the store writes its dictionaries.
class CtxMgrUndoSuppression {
public:
  explicit CtxMgrUndoSuppression(VyDbObject* object) : m_pObject(object) {
    m_pObject->suppressUndoRecording(true);
  }
  ~CtxMgrUndoSuppression() { m_pObject->suppressUndoRecording(false); }
  CtxMgrUndoSuppression(const CtxMgrUndoSuppression&) = delete;
  CtxMgrUndoSuppression& operator=(const CtxMgrUndoSuppression&) = delete;

private:
  VyDbObject* m_pObject;
};

// A count read from a filer: never negative, and on a stream never more than its remaining bits
// (every record takes at least one).
uint32_t ctxMgrCheckedCount(VyDbDwgFiler* filer, int32_t count) {
  if (count < 0)
    throw VyError(eObjectImproperlyRead);
  if (const VyDwgStream* stream = dynamic_cast<const VyDwgStream*>(filer)) {
    const uint64_t at = stream->bitPosition();
    const uint64_t size = stream->sizeInBits();
    if (at > size || uint64_t(count) > size - at)
      throw VyError(eObjectImproperlyRead);
  }
  return static_cast<uint32_t>(count);
}

VyDbObjectContextData* ctxMgrCreateData(const VyString& className) {
  VyRxDictionary* classes = vyrxCachedClassDictionary();
  VyRxClass* cls = classes ? VyRxClass::cast(classes->getByKey(className).get()) : nullptr;
  if (!cls)
    throw VyError(eNotThatKindOfClass);
  VySmartPtr<VyRxObject> made = cls->create();
  VyDbObjectContextData* data = VyDbObjectContextData::cast(made.get());
  if (!data)
    throw VyError(eNotThatKindOfClass);
  data->addReference(); // the caller's reference
  return data;
}

} // namespace

// ---- Sub-manager --------------------------------------------------------------------------------

VyDbContextDataSubManager::VyDbContextDataSubManager(const VyString& collectionName)
    : m_collectionName(collectionName) {}

VyDbContextDataSubManager::~VyDbContextDataSubManager() = default;

int32_t VyDbContextDataSubManager::findIndex(int64_t uniqueIdentifier) const {
  const uint32_t n = m_entries.length();
  for (uint32_t i = 0; i < n; ++i) {
    const VyDbObjectContextData* data = m_entries[i].data.get();
    if (!data)
      continue;
    VySmartPtr<VyDbObjectContext> context = data->context();
    if (context && context->uniqueIdentifier() == uniqueIdentifier)
      return static_cast<int32_t>(i);
  }
  return -1;
}

bool VyDbContextDataSubManager::hasContext(const VyDbObjectContext* context) const {
  return context && findIndex(context->uniqueIdentifier()) >= 0;
}

VySmartPtr<VyDbObjectContextData>
VyDbContextDataSubManager::getContextData(const VyDbObjectContext* context) const {
  if (!context)
    return VySmartPtr<VyDbObjectContextData>();
  const int32_t at = findIndex(context->uniqueIdentifier());
  if (at < 0)
    return VySmartPtr<VyDbObjectContextData>();
  return entryAt(static_cast<uint32_t>(at)).data;
}

const VyDbContextDataEntry& VyDbContextDataSubManager::entryAt(uint32_t index) const {
  if (index >= m_entries.length())
    throw VyError(eInvalidIndex);
  return m_entries[index];
}

void VyDbContextDataSubManager::appendEntry(const VyDbObjectId& storedId,
                                            VyDbObjectContextData* data) {
  m_entries.append(VyDbContextDataEntry{storedId, VySmartPtr<VyDbObjectContextData>(data)});
}

void VyDbContextDataSubManager::addContextData(VyDbObjectContextData* data) {
  if (!data || !VyDbObjectContextData::cast(data))
    throw VyError(eNotThatKindOfClass);
  if (!data->isDatabaseResident()) {
    appendEntry(VyDbObjectId(), data);
    return;
  }
  VySmartPtr<VyDbObjectContext> context = data->context();
  if (!context)
    return;
  VySmartPtr<VyRxObject> copied = data->clone();
  VyDbObjectContextData* copy = VyDbObjectContextData::cast(copied.get());
  if (!copy)
    throw VyError(eNotThatKindOfClass);
  copy->setContext(context.get());
  appendEntry(data->objectId(), copy);
}

VyResult VyDbContextDataSubManager::removeContextData(const VyDbObjectContext* context) {
  if (!context)
    return eKeyNotFound;
  const int32_t at = findIndex(context->uniqueIdentifier());
  if (at < 0)
    return eKeyNotFound;
  const VyDbContextDataEntry& entry = m_entries[uint32_t(at)];
  const bool wasDefault = entry.data && entry.data->isDefaultContextData();
  if (!entry.storedId.isNull() && !entry.storedId.isErased())
    ctxMgrEraseStored(entry.storedId);
  m_entries.removeAt(uint32_t(at));
  if (wasDefault && !m_entries.isEmpty() && m_entries[0].data)
    m_entries[0].data->setIsDefault(true);
  return eOk;
}

VyResult VyDbContextDataSubManager::setDefaultContext(const VyDbObjectContext* context) {
  if (!context)
    return eKeyNotFound;
  const int64_t wanted = context->uniqueIdentifier();
  if (findIndex(wanted) < 0)
    return eKeyNotFound;
  const uint32_t n = m_entries.length();
  for (uint32_t i = 0; i < n; ++i) {
    VyDbObjectContextData* data = m_entries[i].data.get();
    if (!data)
      continue;
    VySmartPtr<VyDbObjectContext> own = data->context();
    const bool on = own && own->uniqueIdentifier() == wanted;
    if (data->isDefaultContextData() != on)
      data->setIsDefault(on);
  }
  return eOk;
}

VySmartPtr<VyDbObjectContextData> VyDbContextDataSubManager::getDefaultContextData() const {
  const uint32_t n = m_entries.length();
  for (uint32_t i = 0; i < n; ++i)
    if (m_entries[i].data && m_entries[i].data->isDefaultContextData())
      return m_entries[i].data;
  return VySmartPtr<VyDbObjectContextData>();
}

void VyDbContextDataSubManager::removeAllContextData(bool eraseAll) {
  const uint32_t n = m_entries.length();
  int64_t keep = -1;
  if (!eraseAll)
    for (uint32_t i = 0; i < n; ++i)
      if (m_entries[i].data && m_entries[i].data->isDefaultContextData())
        keep = i;
  for (uint32_t i = 0; i < n; ++i)
    if (int64_t(i) != keep)
      ctxMgrEraseStored(m_entries[i].storedId);
  if (keep < 0) {
    m_entries.clear();
    return;
  }
  const VyDbContextDataEntry kept = m_entries[uint32_t(keep)];
  m_entries.clear();
  m_entries.append(kept);
}

bool VyDbContextDataSubManagerIterator::next() {
  if (done())
    return false;
  ++m_index;
  return true;
}

VySmartPtr<VyDbObjectContextData> VyDbContextDataSubManagerIterator::current() const {
  if (done())
    return VySmartPtr<VyDbObjectContextData>();
  return m_pSub->entryAt(m_index).data;
}

// ---- Manager ------------------------------------------------------------------------------------

class VyDbObjectContextDataManagerImpl {
public:
  ~VyDbObjectContextDataManagerImpl() { clear(); }
  void clear() {
    for (auto& entry : m_subs)
      delete entry.second;
    m_subs.clear();
  }
  // Stores the sub-manager under the name; one already there is deleted.
  void put(const VyString& name, VyDbContextDataSubManager* sub) {
    auto it = m_subs.find(name);
    if (it != m_subs.end()) {
      if (it->second != sub)
        delete it->second;
      it->second = sub;
      return;
    }
    m_subs.emplace(name, sub);
  }

  std::map<VyString, VyDbContextDataSubManager*, CtxMgrNameLess> m_subs;
  VyDbObjectId m_storageId;
};

VyDbObjectContextDataManager::VyDbObjectContextDataManager()
    : m_pImpl(new VyDbObjectContextDataManagerImpl()) {}

VyDbObjectContextDataManager::~VyDbObjectContextDataManager() { delete m_pImpl; }

VyDbContextDataSubManager*
VyDbObjectContextDataManager::getSubManager(const VyString& collectionName) const {
  auto it = m_pImpl->m_subs.find(collectionName);
  return it == m_pImpl->m_subs.end() ? nullptr : it->second;
}

VyResult VyDbObjectContextDataManager::addSubManager(VyDbContextDataSubManager* subManager) {
  if (!subManager)
    return eInvalidInput;
  if (m_pImpl->m_subs.count(subManager->collectionName()))
    return eDuplicateKey;
  m_pImpl->m_subs.emplace(subManager->collectionName(), subManager);
  return eOk;
}

uint32_t VyDbObjectContextDataManager::subManagerCount() const {
  return static_cast<uint32_t>(m_pImpl->m_subs.size());
}

VyDbContextDataSubManager* VyDbObjectContextDataManager::subManagerAt(uint32_t index) const {
  if (index >= m_pImpl->m_subs.size())
    throw VyError(eInvalidIndex);
  auto it = m_pImpl->m_subs.begin();
  std::advance(it, index);
  return it->second;
}

VyDbObjectId VyDbObjectContextDataManager::storageId() const { return m_pImpl->m_storageId; }

void VyDbObjectContextDataManager::prepareStorage(VyDbObject* object) {
  object->impl()->ensureExtensionDictionary();
  VySmartPtr<VyDbDictionary> extDict =
      ctxMgrOpenDictionary(object->extensionDictionary(), kVyDbForWrite);
  if (!extDict)
    throw VyError(eNotThatKindOfClass);
  VySmartPtr<VyDbDictionary> storage = ctxMgrEntryDictionary(extDict.get(), kCtxMgrStorageKey);
  m_pImpl->m_storageId = storage->objectId();
  for (auto& named : m_pImpl->m_subs) {
    VyDbContextDataSubManager* sub = named.second;
    VySmartPtr<VyDbDictionary> collection = ctxMgrEntryDictionary(storage.get(), named.first);
    const VyDbObjectId collectionId = collection->objectId();
    sub->setStorageId(collectionId);
    VyArray<VyDbContextDataEntry>& entries = sub->entries();
    for (uint32_t i = 0; i < entries.length(); ++i) {
      const VyDbObjectId stored = entries[i].storedId;
      if (stored.isNull())
        continue;
      VySmartPtr<VyDbObject> o = stored.tryOpenObject(kVyDbForWrite, true);
      // Storage that went astray is replaced on the next save.
      if (!o || o->isErased() || !(o->ownerId() == collectionId))
        entries[i].storedId = VyDbObjectId();
    }
  }
}

VyResult VyDbObjectContextDataManager::saveToDb(VyDbObject* object) {
  if (!object || !object->isDatabaseResident())
    return eObjectNotInDatabase;
  CtxMgrUndoSuppression suppress(object);
  if (m_pImpl->m_subs.empty()) {
    if (VySmartPtr<VyDbDictionary> extDict =
            ctxMgrOpenDictionary(object->extensionDictionary(), kVyDbForWrite))
      extDict->remove(VyString(kCtxMgrStorageKey));
    m_pImpl->m_storageId = VyDbObjectId();
    return eOk;
  }
  prepareStorage(object);
  for (auto& named : m_pImpl->m_subs) {
    VyDbContextDataSubManager* sub = named.second;
    VySmartPtr<VyDbDictionary> collection = ctxMgrOpenDictionary(sub->storageId(), kVyDbForWrite);
    if (!collection)
      throw VyError(eNotThatKindOfClass);
    // Every stored object that no entry claims goes at the end.
    std::vector<VyDbObjectId> unclaimed;
    for (VySmartPtr<VyDbDictionaryIterator> it = collection->newIterator(); !it->done(); it->next())
      unclaimed.push_back(it->objectId());
    VyArray<VyDbContextDataEntry>& entries = sub->entries();
    for (uint32_t i = 0; i < entries.length(); ++i) {
      VyDbObjectContextData* data = entries[i].data.get();
      if (!data)
        continue;
      const VyDbObjectId stored = entries[i].storedId;
      VySmartPtr<VyDbObject> target =
          stored.isNull() ? VySmartPtr<VyDbObject>() : stored.tryOpenObject(kVyDbForWrite);
      if (target && target->runtimeClass() == data->runtimeClass()) {
        target->copyFrom(data);
        for (size_t k = 0; k < unclaimed.size(); ++k)
          if (unclaimed[k] == stored) {
            unclaimed.erase(unclaimed.begin() + ptrdiff_t(k));
            break;
          }
        continue;
      }
      VySmartPtr<VyRxObject> copied = data->clone();
      VyDbObject* copy = VyDbObjectContextData::cast(copied.get());
      if (!copy)
        throw VyError(eNotThatKindOfClass);
      entries[i].storedId = collection->setAt(VyString(u"*"), copy);
    }
    for (const VyDbObjectId& id : unclaimed) {
      collection->remove(id);
      ctxMgrEraseStored(id);
    }
  }
  return eOk;
}

void VyDbObjectContextDataManager::loadFromDb(VyDbObject* object) {
  if (!object)
    return;
  VyDbObjectId storageId;
  {
    VySmartPtr<VyDbDictionary> extDict =
        ctxMgrOpenDictionary(object->extensionDictionary(), kVyDbForRead);
    if (!extDict)
      return;
    storageId = extDict->getAt(VyString(kCtxMgrStorageKey));
  }
  if (storageId.isNull())
    return;
  if (VyDbDatabase* db = object->database())
    vyDbLoadAnnotationScaleCollections(db->scaleListId(true));

  // Names and ids first, so that no dictionary stays open while its entries are worked on.
  std::vector<std::pair<VyString, VyDbObjectId>> collections;
  {
    VySmartPtr<VyDbDictionary> storage = ctxMgrOpenDictionary(storageId, kVyDbForRead);
    if (!storage)
      return;
    for (VySmartPtr<VyDbDictionaryIterator> it = storage->newIterator(); !it->done(); it->next())
      collections.emplace_back(it->name(), it->objectId());
  }
  for (const auto& named : collections) {
    VyDbContextDataSubManager* sub = getSubManager(named.first);
    std::unique_ptr<VyDbContextDataSubManager> made;
    if (sub) {
      sub->entries().clear();
    } else {
      made.reset(new VyDbContextDataSubManager(named.first));
      sub = made.get();
    }
    sub->setStorageId(named.second);
    std::vector<VyDbObjectId> ids;
    {
      VySmartPtr<VyDbDictionary> collection = ctxMgrOpenDictionary(named.second, kVyDbForRead);
      if (!collection)
        throw VyError(eNotThatKindOfClass);
      for (VySmartPtr<VyDbDictionaryIterator> it = collection->newIterator(); !it->done();
           it->next())
        ids.push_back(it->objectId());
    }
    std::vector<VyDbObjectId> dropped;
    for (const VyDbObjectId& id : ids) {
      VySmartPtr<VyDbObject> stored = id.tryOpenObject(kVyDbForRead);
      VyDbObjectContextData* data = VyDbObjectContextData::cast(stored.get());
      if (data && data->context())
        sub->addContextData(data);
      else
        dropped.push_back(id);
    }
    if (!dropped.empty())
      if (VySmartPtr<VyDbDictionary> collection = ctxMgrOpenDictionary(named.second, kVyDbForWrite))
        for (const VyDbObjectId& id : dropped)
          collection->remove(id);
    if (made)
      m_pImpl->put(named.first, made.release());
  }
}

VyResult VyDbObjectContextDataManager::writeTransfer(VyDbDwgFiler* filer) const {
  filer->writeHardPointerId(m_pImpl->m_storageId);
  filer->writeInt32(static_cast<int32_t>(m_pImpl->m_subs.size()));
  const VyDbObjectContextManager* known = vyDbExistingObjectContextManager(filer->database());
  for (const auto& named : m_pImpl->m_subs) {
    const VyDbContextDataSubManager* sub = named.second;
    // A collection the filer's database does not know travels as an empty placeholder.
    if (known && !known->contextCollection(named.first)) {
      filer->writeString(VyString(kCtxMgrAnnoScales));
      filer->writeHardPointerId(VyDbObjectId());
      filer->writeInt32(0);
      continue;
    }
    filer->writeString(named.first);
    filer->writeHardPointerId(sub->storageId());
    const VyArray<VyDbContextDataEntry>& entries = sub->entries();
    int32_t withData = 0;
    for (uint32_t i = 0; i < entries.length(); ++i)
      if (entries[i].data)
        ++withData;
    filer->writeInt32(withData);
    for (uint32_t i = 0; i < entries.length(); ++i) {
      const VyDbObjectContextData* data = entries[i].data.get();
      if (!data)
        continue;
      filer->writeHardPointerId(entries[i].storedId);
      filer->writeString(data->runtimeClass() ? data->runtimeClass()->name() : VyString());
      data->writeContextDwg(filer);
    }
  }
  return eOk;
}

VyResult VyDbObjectContextDataManager::readTransfer(VyDbObject*, VyDbDwgFiler* filer) {
  const bool copying = filer->filerType() == kVyDbCopyFiler;
  const VyDbObjectId storage = filer->readHardPointerId();
  if (!copying)
    m_pImpl->m_storageId = storage;
  m_pImpl->clear();
  const uint32_t n = ctxMgrCheckedCount(filer, filer->readInt32());
  for (uint32_t s = 0; s < n; ++s) {
    const VyString name = filer->readString();
    std::unique_ptr<VyDbContextDataSubManager> sub(new VyDbContextDataSubManager(name));
    const VyDbObjectId subStorage = filer->readHardPointerId();
    if (!copying)
      sub->setStorageId(subStorage);
    const uint32_t m = ctxMgrCheckedCount(filer, filer->readInt32());
    for (uint32_t e = 0; e < m; ++e) {
      VyDbObjectId stored = filer->readHardPointerId();
      if (copying)
        stored = VyDbObjectId();
      VySmartPtr<VyDbObjectContextData> data(ctxMgrCreateData(filer->readString()), kVyRxObjAttach);
      const VyResult r = data->readContextDwg(filer);
      if (r != eOk)
        return r;
      sub->appendEntry(stored, data.get());
    }
    m_pImpl->put(name, sub.release());
  }
  return eOk;
}
