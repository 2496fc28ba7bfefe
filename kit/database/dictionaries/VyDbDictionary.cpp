// The dictionary object: keyed, owned entries with a lazily sorted index, its iterators, its
// change operations with their undo records, and its DWG and DXF fields.
#include "kit/database/dictionaries/VyDbDictionary.h"

#include <algorithm>
#include <cstdarg>
#include <vector>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/dictionaries/VyDbDictionaryImpl.h"
#include "kit/database/filers/VyDbCloneFilers.h"
#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/filers/VyDbIdMapping.h"
#include "kit/database/filers/VyDbUndoFiler.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/objects/VyDbFilingSupport.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/objects/VyDbFixedTypes.h"
#include "kit/database/objects/VyDbObjectImpl.h"
#include "kit/database/objects/VyDbRxMembers.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/database/objects/VyDbXDataBuffer.h"
#include "kit/database/objects/VyDbXDataItems.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxClass.h"

namespace {

// The operation codes of the dictionary's undo records.
constexpr int16_t kDictUndoAdd = 0;
constexpr int16_t kDictUndoReplace = 1;
constexpr int16_t kDictUndoRemove = 2;
constexpr int16_t kDictUndoRename = 3;

// A file may claim any number of entries; memory grows with the entries actually read, and this
// much is reserved up front at most.
constexpr uint32_t kDictReserveLimit = 4096;

VyDbDictionaryImpl* dictData(const VyDbDictionary* d) {
  return static_cast<VyDbDictionaryImpl*>(d->impl());
}

const VyDbDictionaryImpl* dictReadable(const VyDbDictionary* d) {
  return static_cast<const VyDbDictionaryImpl*>(d->checkReadable());
}

// The keys the DXF writer always files as hard owner ids.
bool dictIsHardKeyForDxf(const VyString& key) {
  return key.compare(u"ACAD_SORTENTS") == 0 || key.compare(u"SPATIAL") == 0 ||
         key.compare(u"ACAD_FILTER") == 0;
}

} // namespace

// ---- Storage ------------------------------------------------------------------------------------

VyDbDictionaryImpl::~VyDbDictionaryImpl() = default;

int VyDbDictionaryImpl::compareKeys(const VyString& a, const VyString& b) { return a.iCompare(b); }

void VyDbDictionaryImpl::sort() const {
  if (m_bSorted)
    return;
  const uint32_t n = m_index.length();
  if (n > 1) {
    uint32_t* first = m_index.asArrayPtr();
    const VyDbDictItem* items = m_items.getPtr();
    const uint32_t itemCount = m_items.length();
    std::sort(first, first + n, [items, itemCount](uint32_t a, uint32_t b) {
      if (a >= itemCount || b >= itemCount)
        vyThrowError(eInvalidIndex);
      return compareKeys(items[a].key, items[b].key) < 0;
    });
  }
  m_bSorted = true;
}

bool VyDbDictionaryImpl::find(const VyString& key, uint32_t& indexPos) const {
  sort();
  uint32_t lo = 0, hi = m_index.length();
  while (lo < hi) {
    const uint32_t mid = lo + (hi - lo) / 2;
    if (compareKeys(m_items.at(m_index.at(mid)).key, key) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  indexPos = lo;
  return lo < m_index.length() && compareKeys(key, m_items.at(m_index.at(lo)).key) >= 0;
}

int64_t VyDbDictionaryImpl::indexPosOfItem(uint32_t item) const {
  for (uint32_t i = 0; i < m_index.length(); ++i)
    if (m_index[i] == item)
      return i;
  return -1;
}

int64_t VyDbDictionaryImpl::itemOfId(const VyDbObjectId& id) const {
  if (id.isNull())
    return -1;
  for (uint32_t i = 0; i < m_items.length(); ++i)
    if (m_items[i].id == id)
      return i;
  return -1;
}

void VyDbDictionaryImpl::appendUnsorted(const VyString& key, const VyDbObjectId& id) {
  const uint32_t n = m_items.append(VyDbDictItem{key, id});
  if (!m_index.isEmpty())
    m_bSorted = false;
  m_index.append(n);
}

void VyDbDictionaryImpl::dropDuplicateKeys() {
  sort();
  const uint32_t n = m_index.length();
  if (n < 2)
    return;
  // Equal keys are neighbours in the sorted index; the entry read last (highest item number)
  // stays, as a later put of the same key would have replaced the earlier one.
  bool any = false;
  VyArray<uint8_t> dropped;
  dropped.resize(m_items.length(), 0);
  uint32_t runStart = 0;
  for (uint32_t i = 1; i <= n; ++i) {
    if (i < n && compareKeys(m_items.at(m_index[runStart]).key, m_items.at(m_index[i]).key) == 0)
      continue;
    if (i - runStart > 1) {
      uint32_t keep = m_index[runStart];
      for (uint32_t j = runStart + 1; j < i; ++j)
        keep = std::max(keep, m_index[j]);
      for (uint32_t j = runStart; j < i; ++j)
        if (m_index[j] != keep) {
          dropped[m_index[j]] = 1;
          any = true;
        }
    }
    runStart = i;
  }
  if (!any)
    return;
  // Rebuild both arrays without the dropped items; insertion order is kept.
  VyArray<VyDbDictItem> items;
  VyArray<uint32_t> renumber;
  renumber.resize(m_items.length(), 0);
  for (uint32_t i = 0; i < m_items.length(); ++i) {
    if (dropped[i])
      continue;
    renumber[i] = items.append(m_items[i]);
  }
  VyArray<uint32_t> index;
  for (uint32_t i = 0; i < n; ++i)
    if (!dropped[m_index[i]])
      index.append(renumber[m_index[i]]);
  m_items = items;
  m_index = index;
}

void VyDbDictionaryImpl::removeAt(uint32_t indexPos) {
  const uint32_t item = m_index.at(indexPos);
  VyDbDictItem& entry = m_items.at(item);
  entry.key.clear();
  entry.id.setNull();
  m_index.removeAt(indexPos);
}

void VyDbDictionaryImpl::clearEntries() {
  m_items.clear();
  m_index.clear();
  m_bSorted = true;
}

// ---- Iterators ----------------------------------------------------------------------------------

VY_RX_DEFINE_MEMBERS(VyDbDictionaryIterator, VyRxIterator, nullptr)

void VyDbDictionaryIterator::copyFrom(const VyRxObject*) { vyThrowError(eNotApplicable); }

namespace {

// Walks either the index (key order) or the item array (insertion order) of a dictionary it
// holds. Positions are checked against the current lengths at every step, so a dictionary that
// changes under the iterator ends the walk early instead of reading outside its arrays.
class DictIteratorImpl : public VyDbDictionaryIterator {
public:
  DictIteratorImpl(const VyDbDictionary* dict, bool keyOrder)
      : m_dict(const_cast<VyDbDictionary*>(dict)), m_bKeyOrder(keyOrder) {
    skipErased();
  }

  bool done() const override { return m_pos >= length(); }
  bool next() override {
    if (done())
      return false;
    ++m_pos;
    skipErased();
    return !done();
  }
  VySmartPtr<VyRxObject> object() const override {
    VySmartPtr<VyDbObject> o;
    getObject(o, kVyDbForRead);
    return VySmartPtr<VyRxObject>(static_cast<VyRxObject*>(o.get()));
  }
  VyString name() const override {
    const VyDbDictItem* e = current();
    return e ? e->key : VyString();
  }
  VyResult getObject(VySmartPtr<VyDbObject>& out, VyDbOpenMode mode) const override {
    out = VySmartPtr<VyDbObject>();
    const VyDbDictItem* e = current();
    if (!e)
      return eInvalidIndex;
    return e->id.openObjectCore(out, mode, false);
  }
  VyDbObjectId objectId() const override {
    const VyDbDictItem* e = current();
    return e ? e->id : VyDbObjectId();
  }
  bool seek(const VyDbObjectId& id) override {
    if (id.isNull())
      return false;
    for (uint32_t p = 0; p < length(); ++p) {
      const VyDbDictItem* e = at(p);
      if (e && e->id == id) {
        m_pos = p;
        return true;
      }
    }
    return false;
  }

private:
  const VyDbDictionaryImpl* data() const { return dictData(m_dict.get()); }
  uint32_t length() const {
    return m_bKeyOrder ? data()->m_index.length() : data()->m_items.length();
  }
  const VyDbDictItem* at(uint32_t p) const {
    const VyDbDictionaryImpl* d = data();
    if (p >= length())
      return nullptr;
    const uint32_t item = m_bKeyOrder ? d->m_index[p] : p;
    return item < d->m_items.length() ? &d->m_items[item] : nullptr;
  }
  const VyDbDictItem* current() const { return at(m_pos); }
  void skipErased() {
    while (m_pos < length()) {
      const VyDbDictItem* e = at(m_pos);
      if (e && !e->id.isErased())
        break;
      ++m_pos;
    }
  }

  VySmartPtr<VyDbDictionary> m_dict;
  uint32_t m_pos = 0;
  bool m_bKeyOrder;
};

} // namespace

// ---- Class record -------------------------------------------------------------------------------

VY_DB_DEFINE_MEMBERS_OWN_INIT(VyDbDictionary, VyDbObject)
// The record is the fixed-type map's entry 42, the number under which DWG files name the class.
void VyDbDictionary::rxInit() {
  if (g_pDesc)
    vyThrowError(eExtendedError);
  g_pDesc = VyDbDwgClassMap::registerClass(VyDbFixedType::kDictionary, VyDbObject::desc(),
                                           vyDbPseudoConstructor<VyDbDictionary>,
                                           VyString(u"AcDbDictionary"), VyString(u"DICTIONARY"),
                                           vyDwgNumber(VyDwgRelease::kR13), 0, 0, 387);
}
void VyDbDictionary::rxUninit() {
  if (!g_pDesc)
    vyThrowError(eNotInitializedYet);
  VyDbDwgClassMap::unregisterClass(VyDbFixedType::kDictionary);
  g_pDesc = nullptr;
}

// ---- Construction -------------------------------------------------------------------------------

VyDbDictionary::VyDbDictionary() : VyDbObject(new VyDbDictionaryImpl()) {}
VyDbDictionary::VyDbDictionary(VyDbDictionaryImpl* impl) : VyDbObject(impl) {}
VyDbDictionary::~VyDbDictionary() = default;

VyDbDictionaryImpl* VyDbDictionary::dictImpl() const { return dictData(this); }

// ---- Readers ------------------------------------------------------------------------------------

VyDbObjectId VyDbDictionary::getIdByKey(const VyString& key, VyResult* result) const {
  const VyDbDictionaryImpl* d = dictReadable(this);
  uint32_t pos = 0;
  if (!d->find(key, pos)) {
    if (result)
      *result = eKeyNotFound;
    return VyDbObjectId();
  }
  if (result)
    *result = eOk;
  return d->m_items.at(d->m_index.at(pos)).id;
}

VySmartPtr<VyDbObject> VyDbDictionary::getAtAndOpen(const VyString& key, VyDbOpenMode mode) const {
  const VyDbObjectId id = getIdByKey(key);
  if (id.isNull())
    return VySmartPtr<VyDbObject>();
  return id.tryOpenObject(mode, false);
}

bool VyDbDictionary::hasKey(const VyString& key) const {
  uint32_t pos = 0;
  return dictReadable(this)->find(key, pos);
}

bool VyDbDictionary::hasId(const VyDbObjectId& id) const {
  return dictReadable(this)->itemOfId(id) >= 0;
}

VyString VyDbDictionary::keyOfId(const VyDbObjectId& id) const {
  const VyDbDictionaryImpl* d = dictReadable(this);
  const int64_t item = d->itemOfId(id);
  return item < 0 ? VyString() : d->m_items.at(uint32_t(item)).key;
}

uint32_t VyDbDictionary::entryCount() const { return dictReadable(this)->entryCount(); }

VySmartPtr<VyDbDictionaryIterator> VyDbDictionary::createIterator(int32_t order) const {
  const VyDbDictionaryImpl* d = dictReadable(this);
  const bool keyOrder = order == kKeyOrder;
  if (keyOrder)
    d->sort();
  return VyRxObjectImpl<DictIteratorImpl, VyDbDictionaryIterator>::createObject(this, keyOrder);
}

bool VyDbDictionary::isTreatElementsAsHard() const {
  return (dictReadable(this)->m_dictFlags & VyDbDictionaryImpl::kDictHardOwner) != 0;
}

int32_t VyDbDictionary::mergeStyle() const { return dictData(this)->m_mergeStyle; }

void VyDbDictionary::setMergeStyle(int32_t style) { dictData(this)->m_mergeStyle = style; }

VyString VyDbDictionary::suggestName(const VyString& text, int32_t maxLength) const {
  const VyDbDictionaryImpl* d = dictReadable(this);
  if (maxLength < 0)
    maxLength = 0;
  const int32_t slash = std::max(text.reverseFind(u'\\'), text.reverseFind(u'/'));
  VyString base = text.mid(slash + 1);
  const int32_t dot = base.reverseFind(u'.');
  if (dot >= 0)
    base = base.left(dot);
  if (base.length() > maxLength)
    base = base.left(maxLength);
  uint32_t pos = 0;
  if (!d->find(base, pos))
    return base;
  // Every entry can take at most one suffix, so a free one is found within count + 1 tries.
  const uint32_t tries = d->entryCount() + 1;
  for (uint32_t n = 1; n <= tries; ++n) {
    VyString suffix;
    suffix.format(u"_%d", int32_t(n));
    if (suffix.length() > maxLength)
      return VyString();
    VyString stem = base;
    if (stem.length() + suffix.length() > maxLength)
      stem = stem.left(std::max(0, stem.length() - suffix.length()));
    const VyString candidate = stem + suffix;
    if (!d->find(candidate, pos))
      return candidate;
  }
  return VyString();
}

// ---- Changers -----------------------------------------------------------------------------------

VyString VyDbDictionary::makeAnonymousKey(const VyString& key) {
  if (key.isEmpty() || key.getAt(0) != u'*')
    return key;
  VyDbDictionaryImpl* d = dictData(this);
  // A counter taken from a file may stand anywhere: it wraps instead of overflowing.
  d->m_anonymousCounter = int32_t(uint32_t(d->m_anonymousCounter) + 1u);
  VyString out;
  out.format(u"*A%d", d->m_anonymousCounter);
  return out;
}

namespace {

// The undo record header of a dictionary change, or the "changed without undo" flag.
VyDbUndoFiler* dictUndoStart(VyDbDictionary* dict, int16_t op) {
  // No open-state test here: the erase notification removes entries while the dictionary is
  // open for notification only.
  VyDbDictionaryImpl* d = dictData(dict);
  VyDbUndoFiler* undo =
      d->m_id.isNull() || !d->m_pDatabase || d->m_nUndoSuppress.load(std::memory_order_relaxed)
          ? nullptr
          : d->m_pDatabase->undoFiler();
  if (!undo) {
    d->m_dictFlags |= VyDbDictionaryImpl::kDictChangedWithoutUndo;
    return nullptr;
  }
  undo->writeClassTag(VyDbDictionary::desc());
  undo->writeInt16(op);
  return undo;
}

// Removes the entry at an index position with its undo record.
VyDbObjectId dictRemoveAtPos(VyDbDictionary* dict, uint32_t pos) {
  VyDbDictionaryImpl* d = dictData(dict);
  const uint32_t item = d->m_index.at(pos);
  const VyDbDictItem entry = d->m_items.at(item);
  if (VyDbUndoFiler* undo = dictUndoStart(dict, kDictUndoRemove)) {
    undo->writeString(entry.key);
    undo->writeHardPointerId(entry.id);
    undo->writeInt32(int32_t(item));
    undo->writeInt32(int32_t(pos));
    undo->writeInt32(int32_t(d->m_items.length()));
  }
  d->removeAt(pos);
  return entry.id;
}

} // namespace

namespace {

// The put of putEntry; undo replay passes anonymize = false so that a key comes back as it was.
VyDbObjectId dictPut(VyDbDictionary* dict, const VyString& key, VyDbObject* object,
                     bool anonymize) {
  if (!object)
    vyThrowError(eNullEntityPointer);
  dict->checkWritable();
  VyDbDictionaryImpl* d = dictData(dict);
  VyDbObjectImpl* objImpl = object->impl();
  if (!objImpl->m_id.isNull()) {
    object->setOwnerId(d->m_id);
  } else {
    if (!d->m_pDatabase)
      vyThrowError(eObjectNotInDatabase);
    d->m_pDatabase->registerObject(object, d->m_id);
  }
  const VyDbObjectId newId = objImpl->m_id;
  const VyString given = key.isEmpty() ? VyString(u"*") : key;
  const VyString finalKey = anonymize ? dict->makeAnonymousKey(given) : given;

  uint32_t pos = 0;
  if (d->find(finalKey, pos)) {
    const uint32_t item = d->m_index.at(pos);
    const VyDbObjectId oldId = d->m_items.at(item).id;
    if (oldId != newId) {
      if (VyDbUndoFiler* undo = dictUndoStart(dict, kDictUndoReplace)) {
        undo->writeString(d->m_items.at(item).key);
        undo->writeHardPointerId(oldId);
      }
      d->m_items.at(item).id = newId;
      VySmartPtr<VyDbObject> old;
      if (oldId.openObjectCore(old, kVyDbForWrite, false) == eOk && old)
        old->erase(true);
      old.release();
      // Erasing may run notifications that touch the entry.
      if (item < d->m_items.length())
        d->m_items.at(item).id = newId;
    }
  } else {
    if (VyDbUndoFiler* undo = dictUndoStart(dict, kDictUndoAdd))
      undo->writeString(finalKey);
    const uint32_t item = d->m_items.append(VyDbDictItem{finalKey, newId});
    d->m_index.insertAt(pos, item);
  }
  if (!d->m_id.isNull())
    object->addPersistentReactor(d->m_id);
  return newId;
}

bool dictRename(VyDbDictionary* dict, const VyString& oldKey, const VyString& newKey,
                bool anonymize) {
  if (newKey.isEmpty())
    return false;
  dict->checkWritable();
  VyDbDictionaryImpl* d = dictData(dict);
  uint32_t oldPos = 0;
  if (!d->find(oldKey, oldPos))
    return false;
  const VyString finalKey = anonymize ? dict->makeAnonymousKey(newKey) : newKey;
  const uint32_t item = d->m_index.at(oldPos);
  d->m_index.removeAt(oldPos);
  uint32_t newPos = 0;
  if (d->find(finalKey, newPos)) {
    d->m_index.insertAt(oldPos, item);
    return false;
  }
  d->m_index.insertAt(newPos, item);
  const VyString previous = d->m_items.at(item).key;
  d->m_items.at(item).key = finalKey;
  if (VyDbUndoFiler* undo = dictUndoStart(dict, kDictUndoRename)) {
    undo->writeString(previous);
    undo->writeString(finalKey);
  }
  return true;
}

} // namespace

VyDbObjectId VyDbDictionary::putEntry(const VyString& key, VyDbObject* object) {
  return dictPut(this, key, object, true);
}

VyDbObjectId VyDbDictionary::removeByKey(const VyString& key) {
  checkWritable();
  uint32_t pos = 0;
  if (!dictData(this)->find(key, pos))
    return VyDbObjectId();
  return dictRemoveAtPos(this, pos);
}

void VyDbDictionary::removeById(const VyDbObjectId& id) {
  checkWritable();
  VyDbDictionaryImpl* d = dictData(this);
  const int64_t item = d->itemOfId(id);
  if (item < 0)
    return;
  const int64_t pos = d->indexPosOfItem(uint32_t(item));
  if (pos >= 0)
    dictRemoveAtPos(this, uint32_t(pos));
}

bool VyDbDictionary::renameEntry(const VyString& oldKey, const VyString& newKey) {
  return dictRename(this, oldKey, newKey, true);
}

void VyDbDictionary::setTreatElementsAsHard(bool hard) {
  checkWritable();
  VyDbDictionaryImpl* d = dictData(this);
  if (hard)
    d->m_dictFlags |= VyDbDictionaryImpl::kDictHardOwner;
  else
    d->m_dictFlags &= uint8_t(~VyDbDictionaryImpl::kDictHardOwner);
}

// ---- Familiar forms -----------------------------------------------------------------------------

VyResult VyDbDictionary::getAt(const VyString& key, VyDbObjectId& id) const {
  VyResult r = eOk;
  id = getIdByKey(key, &r);
  return r;
}

VyDbObjectId VyDbDictionary::getAt(const VyString& key) const { return getIdByKey(key); }

VyResult VyDbDictionary::getAt(const VyString& key, VySmartPtr<VyDbObject>& object,
                               VyDbOpenMode mode) const {
  object = VySmartPtr<VyDbObject>();
  VyResult r = eOk;
  const VyDbObjectId id = getIdByKey(key, &r);
  if (r != eOk)
    return r;
  return id.openObjectCore(object, mode, false);
}

VyResult VyDbDictionary::setAt(const VyString& key, VyDbObject* value, VyDbObjectId& outId) {
  outId = putEntry(key, value);
  return eOk;
}

VyResult VyDbDictionary::remove(const VyString& key) {
  VyDbObjectId id;
  return remove(key, id);
}

VyResult VyDbDictionary::remove(const VyString& key, VyDbObjectId& removedId) {
  checkWritable();
  uint32_t pos = 0;
  if (!dictData(this)->find(key, pos)) {
    removedId = VyDbObjectId();
    return eKeyNotFound;
  }
  removedId = dictRemoveAtPos(this, pos);
  return eOk;
}

VyResult VyDbDictionary::remove(const VyDbObjectId& id) {
  checkWritable();
  if (dictData(this)->itemOfId(id) < 0)
    return eKeyNotFound;
  removeById(id);
  return eOk;
}

VyResult VyDbDictionary::nameAt(const VyDbObjectId& id, VyString& name) const {
  const VyDbDictionaryImpl* d = dictReadable(this);
  const int64_t item = d->itemOfId(id);
  if (item < 0) {
    name = VyString();
    return eKeyNotFound;
  }
  name = d->m_items.at(uint32_t(item)).key;
  return eOk;
}

// ---- Notifications and close --------------------------------------------------------------------

void VyDbDictionary::erased(const VyDbObject* object, bool erasing) {
  checkNotifyEnabled();
  if (!erasing || !object || object->isUndoing())
    return;
  VyDbDictionaryImpl* d = dictData(this);
  const int64_t item = d->itemOfId(object->impl()->m_id);
  if (item < 0)
    return;
  const int64_t pos = d->indexPosOfItem(uint32_t(item));
  if (pos < 0)
    return;
  // Opened for notification only: the removal is the dictionary's own bookkeeping.
  dictRemoveAtPos(this, uint32_t(pos));
  d->setModified(true);
}

void VyDbDictionary::subClose() {
  VyDbObject::subClose();
  VyDbDictionaryImpl* d = dictData(this);
  if (!(d->m_flags & VyDbObjectImpl::kWriteEnabled) || !(d->m_flags & VyDbObjectImpl::kNewObject))
    return;
  if (d->m_id.isNull() || (d->m_pDatabase && d->m_pDatabase->isRecomputeSuppressed()) ||
      isUndoing() || isObjectIdsInFlux())
    return;
  VyArray<VyString> erasedKeys;
  for (uint32_t i = 0; i < d->m_index.length(); ++i) {
    const VyDbDictItem& e = d->m_items.at(d->m_index[i]);
    if (e.id.isErased()) {
      erasedKeys.append(e.key);
      continue;
    }
    VySmartPtr<VyDbObject> o;
    if (e.id.openObjectCore(o, kVyDbForWrite, false) == eOk && o)
      o->addPersistentReactor(d->m_id);
  }
  for (uint32_t i = 0; i < erasedKeys.length(); ++i) {
    uint32_t pos = 0;
    if (d->find(erasedKeys[i], pos))
      dictRemoveAtPos(this, pos);
  }
}

// ---- Partial undo -------------------------------------------------------------------------------

void VyDbDictionaryImpl::setIdAt(VyDbDictionary* dict, const VyString& key,
                                 const VyDbObjectId& id) {
  uint32_t pos = 0;
  if (find(key, pos)) {
    m_items.at(m_index.at(pos)).id = id;
    return;
  }
  if (VyDbUndoFiler* undo = dictUndoStart(dict, kDictUndoAdd))
    undo->writeString(key);
  m_index.insertAt(pos, m_items.append(VyDbDictItem{key, id}));
}

namespace {

// Puts a removed entry back as its undo record describes it.
void dictRestoreRemoved(VyDbDictionary* dict, const VyString& key, const VyDbObjectId& id,
                        int32_t item, int32_t pos, int32_t count) {
  VyDbDictionaryImpl* d = dictData(dict);
  // Recorded positions are checked before anything grows: undo data never makes the arrays
  // larger than the entries they held plus what the record itself names.
  if (item < 0 || pos < 0 || count < 0 || item >= count)
    vyThrowError(eInvalidInput);
  if (uint32_t(count) > d->m_items.length() + kDictReserveLimit)
    vyThrowError(eInvalidInput);
  const uint32_t uItem = uint32_t(item), uPos = uint32_t(pos), uCount = uint32_t(count);
  VyDbStub* stub = id.stub();
  if (stub && stub->hasFlags(VyDbStub::kErased) && stub->hasFlags(VyDbStub::kLoadPlaceholder)) {
    VySmartPtr<VyDbObject> wake = id.tryOpenObject(kVyDbForRead, true);
    if (d->m_items.length() == uCount && d->m_items.at(uItem).isTombstone()) {
      d->m_items.at(uItem) = VyDbDictItem{key, id};
      uint32_t at = 0;
      d->find(key, at);
      d->m_index.insertAt(at, uItem);
    } else {
      d->setIdAt(dict, key, id);
    }
    return;
  }
  if (uItem < d->m_items.length() && !d->m_items[uItem].isTombstone()) {
    // The slot is in use again: the entry comes back by key, so no item is indexed twice.
    d->setIdAt(dict, key, id);
    return;
  }
  if (d->m_items.length() < uCount)
    d->m_items.resize(uCount);
  d->m_items.at(uItem) = VyDbDictItem{key, id};
  if (d->m_dictFlags & VyDbDictionaryImpl::kDictChangedWithoutUndo) {
    d->m_index.append(uItem);
    if (d->m_index.length() > 1)
      d->m_bSorted = false;
  } else if (uPos <= d->m_index.length()) {
    d->m_index.insertAt(uPos, uItem);
  } else if (uPos <= uCount) {
    d->m_index.append(uItem);
    d->m_bSorted = false;
  }
}

} // namespace

VyResult VyDbDictionary::applyPartialUndo(VyDbDwgFiler* filer, const VyRxClass* classTag) {
  if (classTag != desc())
    return VyDbObject::applyPartialUndo(filer, classTag);
  checkWritable();
  const int16_t op = filer->readInt16();
  switch (op) {
  case kDictUndoAdd:
    removeByKey(filer->readString());
    return eOk;
  case kDictUndoReplace: {
    const VyString key = filer->readString();
    const VyDbObjectId oldId = filer->readHardPointerId();
    VySmartPtr<VyDbObject> old = oldId.openOrThrow(kVyDbForWrite, true);
    dictPut(this, key, old.get(), false);
    return eOk;
  }
  case kDictUndoRemove: {
    const VyString key = filer->readString();
    const VyDbObjectId id = filer->readHardPointerId();
    const int32_t item = filer->readInt32();
    const int32_t pos = filer->readInt32();
    const int32_t count = filer->readInt32();
    dictRestoreRemoved(this, key, id, item, pos, count);
    if (VyDbUndoFiler* undo = dictUndoStart(this, kDictUndoAdd))
      undo->writeString(key);
    return eOk;
  }
  case kDictUndoRename: {
    const VyString oldKey = filer->readString();
    const VyString newKey = filer->readString();
    dictRename(this, newKey, oldKey, false);
    return eOk;
  }
  default:
    return static_cast<VyResult>(op);
  }
}

// ---- Audit --------------------------------------------------------------------------------------

namespace {

VyString dictAuditText(const VyDbDatabase* db, int32_t number, ...) {
  VyDbHostAppServices* host = db ? db->getHostServices() : nullptr;
  if (!host)
    host = vyDbDefaultHostServices();
  va_list args;
  va_start(args, number);
  VyString text = host->formatMessageV(number, args);
  va_end(args);
  return text;
}

} // namespace

void VyDbDictionaryImpl::auditObject(VyDbObject* object, VyDbAuditInfo* info) {
  VyDbObjectImpl::auditObject(object, info);
  if (!info)
    return;
  VyDbDictionary* dict = static_cast<VyDbDictionary*>(object);
  const bool fix = info->fixErrors();
  const VyDbDatabase* db = m_pDatabase;
  int32_t found = 0;

  if (m_mergeStyle < 0 || m_mergeStyle > 5) {
    ++found;
    info->printError(dict, dictAuditText(db, 576, int(m_mergeStyle)), dictAuditText(db, 521, 0, 5),
                     dictAuditText(db, 532, 1));
    if (fix)
      m_mergeStyle = 1;
  }

  const VyString invalid = dictAuditText(db, 526);
  const VyString removed = dictAuditText(db, 545);
  // Ids met in this walk (a local set instead of marks on the stubs).
  std::vector<const VyDbStub*> seen;
  for (uint32_t i = 0; i < m_items.length(); ++i) {
    const VyDbObjectId id = m_items[i].id;
    if (id.isNull() || id.isErased())
      continue;
    auto at = std::lower_bound(seen.begin(), seen.end(), id.stub());
    if (at == seen.end() || *at != id.stub()) {
      seen.insert(at, id.stub());
      continue;
    }
    ++found;
    const VyString handle = vyDbIdToHandleText(id);
    info->printError(dict, dictAuditText(db, 717, handle.c_str()), invalid, removed);
    if (fix) {
      const int64_t pos = indexPosOfItem(i);
      if (pos >= 0)
        removeAt(uint32_t(pos));
      else
        m_items.at(i) = VyDbDictItem{};
    }
  }

  sort();
  for (uint32_t p = 0; p < m_index.length();) {
    const VyDbObjectId id = m_items.at(m_index[p]).id;
    VySmartPtr<VyDbObject> o;
    if (id.openObjectCore(o, kVyDbForRead, false) == eOk && o) {
      ++p;
      continue;
    }
    ++found;
    VySmartPtr<VyDbObject> erased = id.tryOpenObject(kVyDbForRead, true);
    const VyString what = erased ? vyDbObjectDescription(erased.get()) : vyDbIdToHandleText(id);
    erased.release();
    info->printError(dict, dictAuditText(db, 715, what.c_str()), invalid, removed);
    if (fix)
      removeAt(p);
    else
      ++p;
  }

  if (found) {
    info->countErrorsFound(found);
    if (fix)
      info->countErrorsFixed(found);
  }
}

// ---- Older formats ------------------------------------------------------------------------------

namespace {

constexpr int32_t kDictShortKeyLimit = 31;
constexpr int32_t kDictShortKeyCut = 26;

// The "ACAD" extended data items in the object's layout, and that layout.
VyXDataLayout dictXDataLayout(const VyDbObject* object) {
  const VyDbXDataBuffer* buf = object->impl()->m_pXData;
  return buf ? buf->layout() : VyDbXDataBuffer().layout();
}

// The key as an older format can hold it: at most 31 characters (longer ones cut to 26), upper
// case, blanks as "_".
VyString dictShortKey(const VyString& key) {
  VyString name = key.length() > kDictShortKeyLimit ? key.left(kDictShortKeyCut) : key;
  name.makeUpper();
  name.replace(u' ', u'_');
  return name;
}

// Every entry's object (insertion order, erased ones skipped) gets the step of its own class.
template <class F> void dictForEachEntryObject(VyDbDictionaryImpl* d, F&& step) {
  const VyArray<VyDbDictItem> items = d->m_items;
  for (uint32_t i = 0; i < items.length(); ++i) {
    if (items[i].id.isErased())
      continue;
    VySmartPtr<VyDbObject> o;
    if (items[i].id.openObjectCore(o, kVyDbForWrite, false) == eOk && o)
      step(o.get());
  }
}

} // namespace

void VyDbDictionaryImpl::prepareForOlderSave(VyDbObject* object, int32_t saveType,
                                             int32_t version) {
  if (vyDwgAtMost(version, VyDwgRelease::kR12))
    return;
  VyDbObjectImpl::prepareForOlderSave(object, saveType, version);
  VyDbDictionary* dict = VyDbDictionary::cast(object);
  if (!dict)
    return;
  dictForEachEntryObject(
      this, [&](VyDbObject* o) { o->impl()->prepareForOlderSave(o, saveType, version); });

  if (vyDwgAtMost(version, VyDwgRelease::kR14)) {
    // Keys too long or not fit for the older format get a fitting name; names made twice are
    // told apart by a counter printed over their last characters.
    sort();
    VyArray<VyString> oldKeys, newKeys;
    for (uint32_t p = 0; p < m_index.length(); ++p) {
      const VyString& key = m_items.at(m_index[p]).key;
      VyString name = dictShortKey(key);
      // Each counter value is tried once; there are never more clashes than recorded names.
      for (uint32_t counter = 0; counter <= newKeys.length(); ++counter) {
        bool clash = false;
        for (uint32_t r = 0; r < newKeys.length() && !clash; ++r)
          clash = newKeys[r].compare(name) == 0;
        if (!clash)
          break;
        VyString digits;
        digits.format(u"%u", counter);
        const int32_t keep = std::max(0, name.length() - digits.length());
        name = name.left(keep) + digits;
      }
      if (name.compare(key) != 0) {
        oldKeys.append(key);
        newKeys.append(name);
      }
    }
    for (uint32_t r = 0; r < oldKeys.length(); ++r)
      dictRename(dict, oldKeys[r], newKeys[r], false);
  }

  if (vyDwgAtMost(version, VyDwgRelease::kR13)) {
    VyUInt8Array items;
    const VyString acad(u"ACAD");
    object->xDataGroup(acad, items);
    VySmartPtr<VyXDataIterator> it = VyXDataIterator::create(dictXDataLayout(object), items);
    bool present = false;
    // Each pass moves past one item; the end of the items ends the loop.
    for (; !it->atEnd(); it->next())
      if (it->restype() == 1000 && it->getString().compare(u"TREAT_AS_HARD") == 0)
        present = true;
    if (!present) {
      it->setString(1000, VyString(u"TREAT_AS_HARD"));
      it->next();
      it->setInt16(1070, int16_t(m_dictFlags & kDictHardOwner));
      object->setXDataGroup(acad, it->buffer());
    }
  }
}

void VyDbDictionaryImpl::restoreAfterOlderLoad(VyDbObject* object, int32_t saveType,
                                               int32_t version) {
  VyDbObjectImpl::restoreAfterOlderLoad(object, saveType, version);
  VyDbDictionary* dict = VyDbDictionary::cast(object);
  if (!dict)
    return;
  if (vyDwgAfter(version, VyDwgRelease::kR12) && vyDwgAtMost(version, VyDwgRelease::kR13)) {
    VyUInt8Array items;
    const VyString acad(u"ACAD");
    if (object->xDataGroup(acad, items)) {
      VySmartPtr<VyXDataIterator> it = VyXDataIterator::create(dictXDataLayout(object), items);
      // Each pass moves past one item; the end of the items ends the loop.
      for (; !it->atEnd(); it->next()) {
        if (it->restype() != 1000 || it->getString().compare(u"TREAT_AS_HARD") != 0)
          continue;
        const uint32_t start = it->position();
        it->next();
        if (it->atEnd() || it->restype() != 1070)
          vyThrowError(eInvalidResBuf);
        if (it->getInt16() != 0)
          m_dictFlags |= kDictHardOwner;
        else
          m_dictFlags &= uint8_t(~kDictHardOwner);
        it->next();
        it->removeBytes(start, it->position());
        object->setXDataGroup(acad, it->buffer());
        break;
      }
    }
  }
  dictForEachEntryObject(this,
                         [&](VyDbObject* o) { o->restoreAfterOlderLoadOnce(saveType, version); });
  if (!(m_dictFlags & kDictHardOwner) && !m_id.isNull()) {
    VySmartPtr<VyDbObject> owner = dict->ownerId().tryOpenObject(kVyDbForRead, true);
    if (owner && owner->extensionDictionary() == m_id)
      m_dictFlags |= kDictHardOwner;
  }
}

// ---- DWG fields ---------------------------------------------------------------------------------

namespace {

// The version an object is saved in: the filer's, raised to the class's own version for objects
// that carry the save-version override flag.
int32_t dictSaveVersion(const VyDbDictionary* dict, const VyDbFiler* filer, int32_t* maintenance) {
  int32_t maint = 0;
  int32_t version = filer->dwgVersion(&maint);
  if (dict->hasSaveVersionOverride()) {
    uint16_t classMaint = 0;
    const int32_t classVersion = dict->runtimeClass()->classVersion(&classMaint);
    if (classVersion > version) {
      version = classVersion;
      maint = classMaint;
    }
  }
  if (maintenance)
    *maintenance = maint;
  return version;
}

} // namespace

VyResult VyDbDictionary::readDwgFields(VyDbDwgFiler* filer) {
  const VyResult base = VyDbObject::readDwgFields(filer);
  if (base != eOk)
    return base;
  VyDbDictionaryImpl* d = dictData(this);
  int32_t maint = 0;
  const int32_t version = dictSaveVersion(this, filer, &maint);
  const VyDbFilerKind kind = filer->filerType();

  const int32_t count = filer->readInt32();
  if (count < 0)
    vyThrowError(eObjectImproperlyRead);
  d->clearEntries();
  d->m_items.reserve(std::min(uint32_t(count), kDictReserveLimit));
  d->m_index.reserve(std::min(uint32_t(count), kDictReserveLimit));
  if (vyDwgAfter(version, VyDwgRelease::kR14))
    d->m_mergeStyle = filer->readInt16();
  if (vyDwgAtLeast(version, maint, kVyDwgDictionaryFlags))
    d->m_dictFlags = uint8_t(filer->readInt8());
  if (kind != kVyDbFileFiler)
    d->m_anonymousCounter = filer->readInt32();
  else
    d->m_anonymousCounter = 0;

  const bool hardIds =
      kind != kVyDbFileFiler && (d->m_dictFlags & VyDbDictionaryImpl::kDictHardOwner);
  const bool keepErased =
      kind == kVyDbUndoFiler || (kind == kVyDbFileFiler && !filer->controller());
  for (int32_t i = 0; i < count; ++i) {
    VyString key = filer->readString();
    const VyDbObjectId id = hardIds ? filer->readHardOwnershipId() : filer->readSoftOwnershipId();
    if (kind == kVyDbFileFiler)
      key = makeAnonymousKey(key);
    if (id.isNull()) {
      if (kind != kVyDbFileFiler)
        d->m_items.append(VyDbDictItem{VyString(), VyDbObjectId()});
      continue;
    }
    if (!id.isErased() || keepErased)
      d->appendUnsorted(key, id);
  }
  if (kind == kVyDbFileFiler)
    d->dropDuplicateKeys();
  return eOk;
}

void VyDbDictionary::writeDwgFields(VyDbDwgFiler* filer) const {
  VyDbObject::writeDwgFields(filer);
  const VyDbDictionaryImpl* d = dictReadable(this);
  const int32_t version = dictSaveVersion(this, filer, nullptr);
  const VyDbFilerKind kind = filer->filerType();
  const bool hardOwner = (d->m_dictFlags & VyDbDictionaryImpl::kDictHardOwner) != 0;
  bool hardIds = kind != kVyDbFileFiler && hardOwner;
  bool writeEntries = true;
  if (kind == kVyDbWblockCloneFiler && !hardOwner) {
    // A soft-owning dictionary takes its entries along only in the clone contexts that copy
    // whole dictionaries; then they are written as owned hard so that they are cloned.
    const VyDbDeepCloneFiler* clone = dynamic_cast<const VyDbDeepCloneFiler*>(filer);
    const int32_t context = clone ? clone->idMapping().deepCloneContext() : -1;
    if (context == 6 || context == 10)
      hardIds = true;
    else
      writeEntries = false;
  }
  const uint32_t count = writeEntries ? d->m_items.length() : 0;
  filer->writeInt32(int32_t(count));
  if (vyDwgAfter(version, VyDwgRelease::kR14))
    filer->writeInt16(int16_t(d->m_mergeStyle));
  if (vyDwgAfter(version, VyDwgRelease::kR13))
    filer->writeInt8(int8_t(d->m_dictFlags));
  if (kind != kVyDbFileFiler)
    filer->writeInt32(d->m_anonymousCounter);
  for (uint32_t i = 0; i < count; ++i) {
    const VyDbDictItem& e = d->m_items[i];
    const bool blank = kind != kVyDbUndoFiler && e.id.isErased();
    filer->writeString(blank ? VyString() : e.key);
    const VyDbObjectId id = blank ? VyDbObjectId() : e.id;
    if (hardIds)
      filer->writeHardOwnershipId(id);
    else
      filer->writeSoftOwnershipId(id);
  }
}

// ---- DXF fields ---------------------------------------------------------------------------------

VyResult VyDbDictionary::readDxfFields(VyDbDxfFiler* filer) {
  const VyResult base = VyDbObject::readDxfFields(filer);
  if (base != eOk)
    return base;
  if (!filer->atSubclassData(u"AcDbDictionary"))
    return eOk;
  VyDbDictionaryImpl* d = dictData(this);
  d->m_anonymousCounter = 0;
  VyString key;
  // Every pass consumes one group; the end of the subclass data ends the loop.
  int32_t code = 0;
  while (vyDbDxfNextField(filer, code, true)) {
    switch (code) {
    case 3:
      key = makeAnonymousKey(filer->readString());
      break;
    case 280:
      if (filer->readInt8() != 0)
        d->m_dictFlags |= VyDbDictionaryImpl::kDictHardOwner;
      else
        d->m_dictFlags &= uint8_t(~VyDbDictionaryImpl::kDictHardOwner);
      break;
    case 281:
      d->m_mergeStyle = filer->readInt8();
      break;
    case 350:
    case 360:
      d->appendUnsorted(key, filer->readObjectId());
      break;
    default:
      break;
    }
  }
  d->dropDuplicateKeys();
  return eOk;
}

void VyDbDictionary::writeDxfFields(VyDbDxfFiler* filer) const {
  VyDbObject::writeDxfFields(filer);
  const VyDbDictionaryImpl* d = dictReadable(this);
  const int32_t version = dictSaveVersion(this, filer, nullptr);
  const bool hardOwner = (d->m_dictFlags & VyDbDictionaryImpl::kDictHardOwner) != 0;
  filer->writeSubclassMarker(VyString(u"AcDbDictionary"));
  if (vyDwgAfter(version, VyDwgRelease::kR13) && hardOwner)
    filer->writeInt8(280, 1);
  if (vyDwgAfter(version, VyDwgRelease::kR14) &&
      (d->m_mergeStyle != 0 || filer->includesDefaultValues()))
    filer->writeInt8(281, int8_t(d->m_mergeStyle));
  d->sort();
  for (uint32_t i = 0; i < d->m_index.length(); ++i) {
    const VyDbDictItem& e = d->m_items.at(d->m_index[i]);
    if (e.id.isErased())
      continue;
    filer->writeString(3, e.key);
    filer->writeObjectId(hardOwner || dictIsHardKeyForDxf(e.key) ? 360 : 350, e.id);
  }
}
