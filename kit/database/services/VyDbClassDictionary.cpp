// The per-drawing class map, and the database operations over it: the DWG class list by number,
// the dictionary of classes by name, and the registration of classes.
#include "kit/database/services/VyDbClassDictionary.h"

#include "kit/database/services/VyDbClassesSection.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbDatabaseImpl.h"
#include "kit/database/services/VyDbProxyClass.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"

namespace {

int classMapCompare(const VyString& a, const VyString& b) {
  const char16_t* pa = a.c_str();
  const char16_t* pb = b.c_str();
  const int32_t na = a.length();
  const int32_t nb = b.length();
  const int32_t n = na < nb ? na : nb;
  for (int32_t i = 0; i < n; ++i)
    if (pa[i] != pb[i])
      return pa[i] < pb[i] ? -1 : 1;
  return na < nb ? -1 : (na > nb ? 1 : 0);
}

struct ClassMapSnapItem {
  uint32_t id;
  VyString key;
  VySmartPtr<VyRxObject> value;
};

// Walks a copy taken under the map's lock, so it holds no lock while it lives.
class ClassMapSnapIterator : public VyRxDictionaryIterator {
public:
  explicit ClassMapSnapIterator(VyArray<ClassMapSnapItem>&& items) : m_items(std::move(items)) {}
  bool done() const override { return m_pos >= m_items.length(); }
  bool next() override {
    if (m_pos < m_items.length())
      ++m_pos;
    return m_pos < m_items.length();
  }
  VySmartPtr<VyRxObject> object() const override { return current().value; }
  VyString currentKey() const override { return current().key; }
  uint32_t currentId() const override { return current().id; }

private:
  const ClassMapSnapItem& current() const {
    if (m_pos >= m_items.length())
      throw VyError_InvalidIndex();
    return m_items.getPtr()[m_pos];
  }
  VyArray<ClassMapSnapItem> m_items;
  uint32_t m_pos = 0;
};

} // namespace

VyString vyDbClassMapName(const VyRxObject* record) {
  if (const VyProxyClass* proxy = VyProxyClass::cast(record))
    return proxy->proxyClassName();
  if (const VyRxClass* cls = VyRxClass::cast(record))
    return cls->name();
  return VyString();
}

VySmartPtr<VyDbClassDictionary> VyDbClassDictionary::newDictionary() {
  return VySmartPtr<VyDbClassDictionary>(new VyRxObjectImpl<VyDbClassDictionary>(), kVyRxObjAttach);
}

// ---- Internals (lock held) ----------------------------------------------------------------------

bool VyDbClassDictionary::findKey(const VyString& key, uint32_t& pos) const {
  const uint32_t* sorted = m_sorted.getPtr();
  const Item* items = m_items.getPtr();
  uint32_t lo = 0;
  uint32_t hi = m_sorted.length();
  while (lo < hi) {
    const uint32_t mid = lo + (hi - lo) / 2;
    if (classMapCompare(items[sorted[mid]].name, key) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  pos = lo;
  return lo < m_sorted.length() && classMapCompare(items[sorted[lo]].name, key) == 0;
}

bool VyDbClassDictionary::isLive(uint32_t id) const {
  return id < m_items.length() && m_items.getPtr()[id].record;
}

uint32_t VyDbClassDictionary::indexSlotOf(uint32_t position) const {
  if (position >= m_items.length())
    return m_sorted.length();
  uint32_t slot = 0;
  if (findKey(m_items.getPtr()[position].name, slot) && m_sorted.getPtr()[slot] == position)
    return slot;
  return m_sorted.length();
}

void VyDbClassDictionary::indexAt(const VyString& name, uint32_t position) {
  uint32_t slot = 0;
  if (findKey(name, slot))
    m_sorted[slot] = position;
  else
    m_sorted.insertAt(slot, position);
}

void VyDbClassDictionary::takeOffFreeChain(uint32_t id) {
  int32_t* link = &m_firstFree;
  while (*link >= 0) {
    if (uint32_t(*link) == id) {
      *link = m_items[id].nextFree;
      break;
    }
    link = &m_items[uint32_t(*link)].nextFree;
  }
  m_items[id].nextFree = -1;
  m_items[id].removed = false;
}

VySmartPtr<VyRxObject> VyDbClassDictionary::removeLocked(uint32_t id) {
  if (!isLive(id))
    return VySmartPtr<VyRxObject>();
  const uint32_t slot = indexSlotOf(id);
  if (slot < m_sorted.length())
    m_sorted.removeAt(slot);
  Item& item = m_items[id];
  VySmartPtr<VyRxObject> result = std::move(item.record);
  if (id + 1 == m_items.length()) {
    m_items.removeLast();
  } else {
    // The name stays until the id is reused, so keyOfId still answers it.
    item.removed = true;
    item.nextFree = m_firstFree;
    m_firstFree = int32_t(id);
  }
  return result;
}

// ---- The dictionary -----------------------------------------------------------------------------

void VyDbClassDictionary::reserve(uint32_t entryCount) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_items.reserve(entryCount);
  m_sorted.reserve(entryCount);
}

VySmartPtr<VyRxObject> VyDbClassDictionary::getById(uint32_t id) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (id >= m_items.length())
    return VySmartPtr<VyRxObject>();
  return m_items.getPtr()[id].record;
}

VySmartPtr<VyRxObject> VyDbClassDictionary::getByKey(const VyString& key) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  uint32_t slot = 0;
  if (!findKey(key, slot))
    return VySmartPtr<VyRxObject>();
  return m_items.getPtr()[m_sorted.getPtr()[slot]].record;
}

VySmartPtr<VyRxObject> VyDbClassDictionary::putById(uint32_t id, VyRxObject* value) {
  if (!value)
    throw VyError(eInvalidInput);
  VySmartPtr<VyRxObject> stored(value);
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!isLive(id))
    throw VyError(eKeyNotFound);
  VySmartPtr<VyRxObject> old = std::move(m_items[id].record);
  m_items[id].record = std::move(stored);
  return old;
}

VySmartPtr<VyRxObject> VyDbClassDictionary::putByKey(const VyString& key, VyRxObject* value,
                                                     uint32_t* id) {
  if (!value)
    throw VyError(eInvalidInput);
  VySmartPtr<VyRxObject> stored(value);
  std::lock_guard<std::mutex> lock(m_mutex);
  uint32_t slot = 0;
  if (findKey(key, slot)) {
    const uint32_t position = m_sorted.getPtr()[slot];
    VySmartPtr<VyRxObject> old = std::move(m_items[position].record);
    m_items[position].record = std::move(stored);
    if (id)
      *id = position;
    return old;
  }
  uint32_t position = 0;
  if (m_firstFree >= 0) {
    position = uint32_t(m_firstFree);
    takeOffFreeChain(position);
  } else {
    position = m_items.append(Item());
  }
  Item& item = m_items[position];
  item.name = key;
  item.record = std::move(stored);
  m_sorted.insertAt(slot, position);
  if (id)
    *id = position;
  return VySmartPtr<VyRxObject>();
}

bool VyDbClassDictionary::renameEntry(uint32_t id, const VyString& newKey) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!isLive(id))
    return false;
  uint32_t newSlot = 0;
  if (findKey(newKey, newSlot))
    return m_sorted.getPtr()[newSlot] == id;
  const uint32_t oldSlot = indexSlotOf(id);
  if (oldSlot < m_sorted.length()) {
    m_sorted.removeAt(oldSlot);
    if (newSlot > oldSlot)
      --newSlot;
    m_sorted.insertAt(newSlot, id);
  }
  m_items[id].name = newKey;
  return true;
}

VySmartPtr<VyRxObject> VyDbClassDictionary::removeById(uint32_t id) {
  std::lock_guard<std::mutex> lock(m_mutex);
  return removeLocked(id);
}

VySmartPtr<VyRxObject> VyDbClassDictionary::removeByKey(const VyString& key) {
  std::lock_guard<std::mutex> lock(m_mutex);
  uint32_t slot = 0;
  if (!findKey(key, slot))
    return VySmartPtr<VyRxObject>();
  return removeLocked(m_sorted.getPtr()[slot]);
}

bool VyDbClassDictionary::hasId(uint32_t id) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return isLive(id);
}

bool VyDbClassDictionary::hasKey(const VyString& key) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  uint32_t slot = 0;
  return findKey(key, slot);
}

uint32_t VyDbClassDictionary::idOfKey(const VyString& key) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  uint32_t slot = 0;
  return findKey(key, slot) ? m_sorted.getPtr()[slot] : kNoId;
}

VyString VyDbClassDictionary::keyOfId(uint32_t id) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (id >= m_items.length())
    throw VyError_InvalidIndex();
  return m_items.getPtr()[id].name;
}

uint32_t VyDbClassDictionary::entryCount() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_sorted.length();
}

VySmartPtr<VyRxDictionaryIterator> VyDbClassDictionary::newIterator(int32_t kind) const {
  if (kind != kVyDictKeyOrder && kind != kVyDictIdUp && kind != kVyDictIdDown)
    return VySmartPtr<VyRxDictionaryIterator>();
  VyArray<ClassMapSnapItem> snapshot;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    const Item* items = m_items.getPtr();
    if (kind == kVyDictKeyOrder) {
      snapshot.reserve(m_sorted.length());
      for (uint32_t position : m_sorted)
        snapshot.append(ClassMapSnapItem{position, items[position].name, items[position].record});
    } else {
      const uint32_t n = m_items.length();
      for (uint32_t i = 0; i < n; ++i) {
        const uint32_t position = kind == kVyDictIdUp ? i : n - 1 - i;
        if (items[position].record)
          snapshot.append(ClassMapSnapItem{position, items[position].name, items[position].record});
      }
    }
  }
  return VySmartPtr<VyRxDictionaryIterator>(
      new VyRxObjectImpl<ClassMapSnapIterator>(std::move(snapshot)), kVyRxObjAttach);
}

// ---- The class list -----------------------------------------------------------------------------

uint32_t VyDbClassDictionary::itemCount() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_items.length();
}

VySmartPtr<VyRxObject> VyDbClassDictionary::itemAt(uint32_t position) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (position >= m_items.length())
    throw VyError_InvalidIndex();
  return m_items.getPtr()[position].record;
}

VyString VyDbClassDictionary::itemNameAt(uint32_t position) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (position >= m_items.length())
    throw VyError_InvalidIndex();
  return m_items.getPtr()[position].name;
}

int32_t VyDbClassDictionary::indexedPosition(const VyString& name) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  uint32_t slot = 0;
  return findKey(name, slot) ? int32_t(m_sorted.getPtr()[slot]) : -1;
}

void VyDbClassDictionary::appendFillers(uint32_t count) {
  if (count == 0)
    return;
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_items.isEmpty())
    throw VyError_InvalidIndex();
  Item filler;
  filler.name = m_items.getPtr()[0].name;
  filler.record = m_items.getPtr()[0].record;
  m_items.reserve(m_items.length() + count);
  for (uint32_t i = 0; i < count; ++i)
    m_items.append(filler);
}

uint32_t VyDbClassDictionary::appendIndexed(const VyString& name, VyRxObject* record) {
  std::lock_guard<std::mutex> lock(m_mutex);
  Item item;
  item.name = name;
  item.record = VySmartPtr<VyRxObject>(record);
  const uint32_t position = m_items.append(std::move(item));
  indexAt(name, position);
  return position;
}

void VyDbClassDictionary::storeAt(uint32_t position, const VyString& name, VyRxObject* record) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (position >= m_items.length())
    m_items.resize(position + 1);
  // The item loses its old name's index entry and any place on the free chain.
  const uint32_t oldSlot = indexSlotOf(position);
  if (oldSlot < m_sorted.length())
    m_sorted.removeAt(oldSlot);
  if (m_items.getPtr()[position].removed)
    takeOffFreeChain(position);
  Item& item = m_items[position];
  item.name = name;
  item.record = VySmartPtr<VyRxObject>(record);
  if (!name.isEmpty())
    indexAt(name, position);
}

void VyDbClassDictionary::clear() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_sorted.clear();
  m_items.clear();
  m_firstFree = -1;
}

// ---- The database's class map -------------------------------------------------------------------

namespace {

VyDbClassDictionary* classMapOf(const VyDbDatabase* database) {
  return static_cast<VyDbClassDictionary*>(database->classDictionary());
}

} // namespace

VyRxDictionary* VyDbDatabase::classDictionary() const {
  VyDbDatabaseImpl* impl = dbImpl();
  std::lock_guard<std::mutex> lock(impl->m_lazyMemberMutex);
  if (!impl->m_classDictionary) {
    VySmartPtr<VyDbClassDictionary> dict = VyDbClassDictionary::newDictionary();
    impl->m_classDictionary = VySmartPtr<VyRxObject>(dict.get());
  }
  return static_cast<VyDbClassDictionary*>(impl->m_classDictionary.get());
}

uint32_t VyDbDatabase::numDwgClasses() const { return classMapOf(this)->itemCount(); }

VyRxClass* VyDbDatabase::dwgClassAt(uint32_t index) const {
  // The map keeps its own reference: the record outlives the returned pointer's use.
  return VyRxClass::cast(classMapOf(this)->itemAt(index).get());
}

void VyDbDatabase::setDwgClass(int32_t classNumber, VyRxClass* cls) {
  // Numbers below 500 are fixed types; the bound keeps a damaged number from growing the list
  // without end.
  if (classNumber < kVyDbFirstClassNumber || classNumber > kVyDbLastClassNumber)
    throw VyError(eInvalidInput);
  classMapOf(this)->storeAt(uint32_t(classNumber - kVyDbFirstClassNumber), vyDbClassMapName(cls),
                            cls);
}

void VyDbDatabase::clearDwgClasses() { classMapOf(this)->clear(); }

void VyDbDatabase::registerClassAt(uint32_t classNumber, VyRxClass* cls) {
  if (!cls)
    throw VyError(eInvalidInput);
  // The number may come from a file: it must not size the map beyond the numbers a drawing can
  // use.
  if (classNumber > uint32_t(kVyDbLastClassNumber))
    throw VyError(eInvalidInput);
  VyDbClassDictionary* map = classMapOf(this);
  const uint32_t count = map->itemCount();
  if (classNumber > count + uint32_t(kVyDbFirstClassNumber))
    map->appendFillers(classNumber - count - uint32_t(kVyDbFirstClassNumber));
  const VyString name = vyDbClassMapName(cls);
  const int32_t found = map->indexedPosition(name);
  if (found >= 0) {
    // The record already mapped under the name is appended again; the name moves with it.
    const VySmartPtr<VyRxObject> record = map->itemAt(uint32_t(found));
    map->appendIndexed(map->itemNameAt(uint32_t(found)), record.get());
    return;
  }
  map->appendIndexed(name, cls);
}

void VyDbDatabase::registerClass(VyRxClass* cls, bool moveToEnd) {
  if (!cls)
    throw VyError(eInvalidInput);
  VyDbClassDictionary* map = classMapOf(this);
  const VyString name = vyDbClassMapName(cls);
  const int32_t found = map->indexedPosition(name);
  if (found < 0) {
    // The map keeps a description of its own of every class it did not receive as one.
    VySmartPtr<VyRxObject> record;
    if (VyProxyClass::desc() && VyProxyClass::cast(cls)) {
      record = VySmartPtr<VyRxObject>(cls);
    } else {
      if (!VyProxyClass::desc())
        throw VyError(eNotInitializedYet);
      VySmartPtr<VyProxyClass> copy = VyProxyClass::newProxyClass();
      copy->copyFrom(cls);
      record = VySmartPtr<VyRxObject>(copy.get());
    }
    map->appendIndexed(name, record.get());
    return;
  }
  if (!moveToEnd)
    return;
  const VySmartPtr<VyRxObject> record = map->itemAt(uint32_t(found));
  map->appendIndexed(map->itemNameAt(uint32_t(found)), record.get());
}
