#pragma once
// The dictionary implementation, for code that embeds a dictionary in an object of its own
// (as a VyStaticRxObject). Everyone else creates dictionaries through the functions of
// VyRxDictionary.h.
#include <cstdint>

#include "kit/runtime/VyArray.h"
#include "kit/runtime/VyMutex.h"
#include "kit/runtime/VyRxDictionary.h"
#include "kit/runtime/VyString.h"

// Key orders. compare is a three-way comparison that defines a total order on keys (keys that
// compare 0 are the same key); it has no failure outcome, so the binary searches stay sound.
struct VyRxKeyOrdinal {
  // Unit by unit as unsigned 16-bit values; a prefix sorts first.
  static int compare(const VyString& a, const VyString& b);
};
struct VyRxKeyNoCase {
  // The kit's case-insensitive comparison (case folding, no locale).
  static int compare(const VyString& a, const VyString& b);
};

struct VyRxDictionaryItemImpl {
  VyString key;
  VySmartPtr<VyRxObject> value; // null while the entry is removed
  int32_t nextFree = -1;        // -1 while in use, else the id of the next removed entry
};

template <class TKeyOrder, class TMutex> class VyRxDictionaryImpl : public VyRxDictionary {
public:
  VyRxDictionaryImpl() = default;
  ~VyRxDictionaryImpl() override = default;
  VyRxDictionaryImpl(const VyRxDictionaryImpl&) = delete;
  VyRxDictionaryImpl& operator=(const VyRxDictionaryImpl&) = delete;

  void reserve(uint32_t entryCount) override;
  VySmartPtr<VyRxObject> getById(uint32_t id) const override;
  VySmartPtr<VyRxObject> getByKey(const VyString& key) const override;
  VySmartPtr<VyRxObject> putById(uint32_t id, VyRxObject* value) override;
  VySmartPtr<VyRxObject> putByKey(const VyString& key, VyRxObject* value,
                                  uint32_t* id = nullptr) override;
  bool renameEntry(uint32_t id, const VyString& newKey) override;
  VySmartPtr<VyRxObject> removeById(uint32_t id) override;
  VySmartPtr<VyRxObject> removeByKey(const VyString& key) override;
  bool hasId(uint32_t id) const override;
  bool hasKey(const VyString& key) const override;
  uint32_t idOfKey(const VyString& key) const override;
  VyString keyOfId(uint32_t id) const override;
  uint32_t entryCount() const override;
  VySmartPtr<VyRxDictionaryIterator> newIterator(int32_t kind = kVyDictKeyOrder) const override;
  bool isCaseSensitive() const override;

  // True once the lock exists (a VyMutexAux creates it only when several threads are counted).
  bool isLockCreated() const;

private:
  using Lock = VyMutexAutoLock<TMutex>;

  // Lower bound of key in the sorted ids; true when the entry there has the key.
  bool findKey(const VyString& key, uint32_t& pos) const;
  bool isLive(uint32_t id) const;
  // Removes the entry whose id stands at pos of the sorted ids; returns its value.
  VySmartPtr<VyRxObject> removeAtPos(uint32_t pos);

  // Destroyed in reverse: the lock first, then the sorted ids, then the entries.
  VyArray<VyRxDictionaryItemImpl> m_entries;                  // index = id
  VyArray<uint32_t, VyMemoryAllocator<uint32_t>> m_sortedIds; // live ids in key order
  mutable TMutex m_mutex;
  int32_t m_firstFree = -2; // head of the removed-entry chain
  uint32_t m_freeCount = 0; // removed entries still in m_entries
};

extern template class VyRxDictionaryImpl<VyRxKeyOrdinal, VyMutexAux>;
extern template class VyRxDictionaryImpl<VyRxKeyNoCase, VyMutex>;
extern template class VyRxDictionaryImpl<VyRxKeyNoCase, VyMutexAux>;

// The three forms in use.
using VyRxDictionaryCaseSensitive = VyRxDictionaryImpl<VyRxKeyOrdinal, VyMutexAux>;
using VyRxDictionaryNoCase = VyRxDictionaryImpl<VyRxKeyNoCase, VyMutex>;
using VyRxDictionaryNoCaseAux = VyRxDictionaryImpl<VyRxKeyNoCase, VyMutexAux>;
