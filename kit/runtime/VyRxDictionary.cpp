#include "kit/runtime/VyRxDictionaryImpl.h"

#include <type_traits>

#include "platform/PlText.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"

VY_RX_DEFINE_MEMBERS(VyRxIterator, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyRxDictionaryIterator, VyRxIterator, nullptr)
VY_RX_DEFINE_MEMBERS(VyRxDictionary, VyRxObject, vyrxPseudoConstructor<VyRxDictionaryCaseSensitive>)

// ---- Key orders ---------------------------------------------------------------------------------

int VyRxKeyOrdinal::compare(const VyString& a, const VyString& b) {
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

int VyRxKeyNoCase::compare(const VyString& a, const VyString& b) {
  return plCompareNoCase(a.c_str(), b.c_str());
}

// ---- Snapshot iterator --------------------------------------------------------------------------

namespace {

struct VyRxDictSnapItem {
  uint32_t id;
  VyString key;
  VySmartPtr<VyRxObject> value;
};

// Walks a copy of the entries taken under the dictionary's lock, so it never holds that lock:
// an iterator kept across calls can neither block other threads nor deadlock with them, and
// changes made while it walks do not disturb it.
class VyRxDictSnapIterator : public VyRxDictionaryIterator {
public:
  explicit VyRxDictSnapIterator(VyArray<VyRxDictSnapItem>&& items) : m_items(std::move(items)) {}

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
  const VyRxDictSnapItem& current() const {
    if (m_pos >= m_items.length())
      throw VyError_InvalidIndex();
    return m_items.getPtr()[m_pos];
  }

  VyArray<VyRxDictSnapItem> m_items;
  uint32_t m_pos = 0;
};

} // namespace

// ---- Dictionary ---------------------------------------------------------------------------------

template <class K, class M> bool VyRxDictionaryImpl<K, M>::isLive(uint32_t id) const {
  return id < m_entries.length() && m_entries.getPtr()[id].value;
}

template <class K, class M>
bool VyRxDictionaryImpl<K, M>::findKey(const VyString& key, uint32_t& pos) const {
  const uint32_t* ids = m_sortedIds.getPtr();
  const VyRxDictionaryItemImpl* entries = m_entries.getPtr();
  uint32_t lo = 0;
  uint32_t hi = m_sortedIds.length();
  while (lo < hi) {
    const uint32_t mid = lo + (hi - lo) / 2;
    if (K::compare(entries[ids[mid]].key, key) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  pos = lo;
  return lo < m_sortedIds.length() && K::compare(entries[ids[lo]].key, key) == 0;
}

template <class K, class M>
VySmartPtr<VyRxObject> VyRxDictionaryImpl<K, M>::removeAtPos(uint32_t pos) {
  const uint32_t id = m_sortedIds.getPtr()[pos];
  VyRxDictionaryItemImpl& entry = m_entries[id];
  VySmartPtr<VyRxObject> result = std::move(entry.value);
  m_sortedIds.removeAt(pos);
  if (id + 1 == m_entries.length()) {
    m_entries.removeLast();
  } else {
    // The key stays until the id is reused, so keyOfId still answers it.
    entry.nextFree = m_firstFree;
    m_firstFree = static_cast<int32_t>(id);
    ++m_freeCount;
  }
  return result;
}

template <class K, class M> void VyRxDictionaryImpl<K, M>::reserve(uint32_t entryCount) {
  Lock lock(m_mutex);
  m_entries.reserve(entryCount);
  m_sortedIds.reserve(entryCount);
}

template <class K, class M>
VySmartPtr<VyRxObject> VyRxDictionaryImpl<K, M>::getById(uint32_t id) const {
  Lock lock(m_mutex);
  if (id >= m_entries.length())
    return VySmartPtr<VyRxObject>();
  return m_entries.getPtr()[id].value;
}

template <class K, class M>
VySmartPtr<VyRxObject> VyRxDictionaryImpl<K, M>::getByKey(const VyString& key) const {
  Lock lock(m_mutex);
  uint32_t pos;
  if (!findKey(key, pos))
    return VySmartPtr<VyRxObject>();
  return m_entries.getPtr()[m_sortedIds.getPtr()[pos]].value;
}

template <class K, class M>
VySmartPtr<VyRxObject> VyRxDictionaryImpl<K, M>::putById(uint32_t id, VyRxObject* value) {
  if (!value)
    throw VyError(eInvalidInput);
  VySmartPtr<VyRxObject> stored(value);
  Lock lock(m_mutex);
  // A removed entry is on the free chain and out of the key order: giving it a value would make
  // an entry that no key finds.
  if (!isLive(id))
    throw VyError(eKeyNotFound);
  std::swap(m_entries[id].value, stored);
  return stored;
}

template <class K, class M>
VySmartPtr<VyRxObject> VyRxDictionaryImpl<K, M>::putByKey(const VyString& key, VyRxObject* value,
                                                          uint32_t* id) {
  if (!value)
    throw VyError(eInvalidInput);
  VySmartPtr<VyRxObject> stored(value);
  // Copied before the lock: nothing below may fail half-way through changing the free chain.
  VyString storedKey(key);
  Lock lock(m_mutex);
  uint32_t pos;
  uint32_t newId;
  if (findKey(key, pos)) {
    newId = m_sortedIds.getPtr()[pos];
    std::swap(m_entries[newId].value, stored);
  } else {
    // Make room in the key order first, so that a failed allocation leaves everything unchanged.
    m_sortedIds.reserve(m_sortedIds.length() + 1);
    if (m_freeCount > 0) {
      newId = static_cast<uint32_t>(m_firstFree);
      VyRxDictionaryItemImpl& entry = m_entries[newId];
      m_firstFree = entry.nextFree;
      entry.nextFree = -1;
      --m_freeCount;
      entry.key = std::move(storedKey);
      entry.value = std::move(stored);
    } else {
      newId = m_entries.length();
      m_entries.append(VyRxDictionaryItemImpl{std::move(storedKey), std::move(stored), -1});
    }
    m_sortedIds.insertAt(pos, newId);
  }
  if (id)
    *id = newId;
  return stored;
}

template <class K, class M>
bool VyRxDictionaryImpl<K, M>::renameEntry(uint32_t id, const VyString& newKey) {
  Lock lock(m_mutex);
  if (!isLive(id))
    return false;
  uint32_t newPos;
  if (findKey(newKey, newPos)) {
    // Keys stay unique; renaming an entry to a key equal to its own (a change of case in a
    // case-insensitive dictionary) keeps its place.
    if (m_sortedIds.getPtr()[newPos] != id)
      return false;
    m_entries[id].key = newKey;
    return true;
  }
  uint32_t oldPos;
  findKey(m_entries.getPtr()[id].key, oldPos);
  m_sortedIds.removeAt(oldPos);
  if (newPos > oldPos)
    --newPos;
  m_sortedIds.insertAt(newPos, id); // cannot fail: the slot was just freed
  m_entries[id].key = newKey;
  return true;
}

template <class K, class M>
VySmartPtr<VyRxObject> VyRxDictionaryImpl<K, M>::removeById(uint32_t id) {
  Lock lock(m_mutex);
  if (!isLive(id))
    return VySmartPtr<VyRxObject>();
  uint32_t pos;
  findKey(m_entries.getPtr()[id].key, pos);
  return removeAtPos(pos);
}

template <class K, class M>
VySmartPtr<VyRxObject> VyRxDictionaryImpl<K, M>::removeByKey(const VyString& key) {
  Lock lock(m_mutex);
  uint32_t pos;
  if (!findKey(key, pos))
    return VySmartPtr<VyRxObject>();
  return removeAtPos(pos);
}

template <class K, class M> bool VyRxDictionaryImpl<K, M>::hasId(uint32_t id) const {
  Lock lock(m_mutex);
  return isLive(id);
}

template <class K, class M> bool VyRxDictionaryImpl<K, M>::hasKey(const VyString& key) const {
  Lock lock(m_mutex);
  uint32_t pos;
  return findKey(key, pos);
}

template <class K, class M> uint32_t VyRxDictionaryImpl<K, M>::idOfKey(const VyString& key) const {
  Lock lock(m_mutex);
  uint32_t pos;
  return findKey(key, pos) ? m_sortedIds.getPtr()[pos] : kNoId;
}

template <class K, class M> VyString VyRxDictionaryImpl<K, M>::keyOfId(uint32_t id) const {
  Lock lock(m_mutex);
  if (id >= m_entries.length())
    throw VyError_InvalidIndex();
  return m_entries.getPtr()[id].key;
}

template <class K, class M> uint32_t VyRxDictionaryImpl<K, M>::entryCount() const {
  Lock lock(m_mutex);
  return m_entries.length() - m_freeCount;
}

template <class K, class M>
VySmartPtr<VyRxDictionaryIterator> VyRxDictionaryImpl<K, M>::newIterator(int32_t kind) const {
  if (kind != kVyDictKeyOrder && kind != kVyDictIdUp && kind != kVyDictIdDown)
    return VySmartPtr<VyRxDictionaryIterator>();
  VyArray<VyRxDictSnapItem> items;
  {
    Lock lock(m_mutex);
    const uint32_t count = m_sortedIds.length();
    items.reserve(count);
    const VyRxDictionaryItemImpl* entries = m_entries.getPtr();
    if (kind == kVyDictKeyOrder) {
      const uint32_t* ids = m_sortedIds.getPtr();
      for (uint32_t i = 0; i < count; ++i)
        items.append(VyRxDictSnapItem{ids[i], entries[ids[i]].key, entries[ids[i]].value});
    } else {
      const uint32_t n = m_entries.length();
      for (uint32_t i = 0; i < n; ++i) {
        const uint32_t id = kind == kVyDictIdUp ? i : n - 1 - i;
        if (entries[id].value)
          items.append(VyRxDictSnapItem{id, entries[id].key, entries[id].value});
      }
    }
  }
  return VyRxObjectImpl<VyRxDictSnapIterator, VyRxDictionaryIterator>::createObject(
      std::move(items));
}

template <class K, class M> bool VyRxDictionaryImpl<K, M>::isCaseSensitive() const {
  static const VyString s_upper(u"A");
  static const VyString s_lower(u"a");
  return K::compare(s_upper, s_lower) < 0;
}

template <class K, class M> bool VyRxDictionaryImpl<K, M>::isLockCreated() const {
  if constexpr (std::is_same_v<M, VyMutexAux>)
    return m_mutex.isCreated();
  else
    return true;
}

template class VyRxDictionaryImpl<VyRxKeyOrdinal, VyMutexAux>;
template class VyRxDictionaryImpl<VyRxKeyNoCase, VyMutex>;
template class VyRxDictionaryImpl<VyRxKeyNoCase, VyMutexAux>;

// ---- Creation -----------------------------------------------------------------------------------

VySmartPtr<VyRxDictionary> vyrxNewCaseInsensitiveDictionary() {
  return VyRxObjectImpl<VyRxDictionaryNoCase, VyRxDictionary>::createObject();
}

VySmartPtr<VyRxDictionary> vyrxNewCaseSensitiveDictionary() {
  return VyRxObjectImpl<VyRxDictionaryCaseSensitive, VyRxDictionary>::createObject();
}
