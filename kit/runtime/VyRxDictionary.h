#pragma once
// Dictionaries: string keys to runtime objects, each entry with a stable integer id. Ids of
// removed entries are reused before new ones are handed out. Every operation is atomic with
// respect to the dictionary's own lock.
#include <cstdint>

#include "kit/runtime/VyRxIterator.h"

class VyString;

// Iteration kinds of VyRxDictionary::newIterator.
enum VyRxDictIterKind : int32_t {
  kVyDictKeyOrder = 0, // ascending key order of the dictionary's comparison
  kVyDictIdUp = 1,     // ascending ids
  kVyDictIdDown = 2    // descending ids
};

// An iterator over a dictionary. It works on a snapshot of the entries taken when it is created:
// it holds no lock, the dictionary may be changed (from any thread, the iterating one included)
// while it walks, and the values it yields stay alive as long as it does.
class VyRxDictionaryIterator : public VyRxIterator {
public:
  VY_RX_DECLARE_MEMBERS(VyRxDictionaryIterator);

  // Key and id of the current entry; VyError_InvalidIndex when done.
  virtual VyString currentKey() const = 0;
  virtual uint32_t currentId() const = 0;
};

class VyRxDictionary : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyRxDictionary);

  static constexpr uint32_t kNoId = 0xFFFFFFFFu;

  // Capacity hint for the given number of entries; changes no content.
  virtual void reserve(uint32_t entryCount) = 0;
  // The value (reference added), or null for an id that holds no entry.
  virtual VySmartPtr<VyRxObject> getById(uint32_t id) const = 0;
  virtual VySmartPtr<VyRxObject> getByKey(const VyString& key) const = 0;
  // Replaces the value of a live entry and returns the old one; 26 "Key not found" for an id
  // without a live entry, 5 "Invalid input" for a null value.
  virtual VySmartPtr<VyRxObject> putById(uint32_t id, VyRxObject* value) = 0;
  // Stores the value under the key and returns the previous value (null for a new key); the
  // entry's id goes to *id when given. 5 "Invalid input" for a null value.
  virtual VySmartPtr<VyRxObject> putByKey(const VyString& key, VyRxObject* value,
                                          uint32_t* id = nullptr) = 0;
  // Gives a live entry a new key. False when the id holds no live entry or another entry already
  // has a key equal to the new one.
  virtual bool renameEntry(uint32_t id, const VyString& newKey) = 0;
  // The removed value, or null when there was no such entry.
  virtual VySmartPtr<VyRxObject> removeById(uint32_t id) = 0;
  virtual VySmartPtr<VyRxObject> removeByKey(const VyString& key) = 0;
  virtual bool hasId(uint32_t id) const = 0;
  virtual bool hasKey(const VyString& key) const = 0;
  // kNoId when absent.
  virtual uint32_t idOfKey(const VyString& key) const = 0;
  // The key stored at the id; a removed entry answers its old key until the id is reused.
  // VyError_InvalidIndex for an id that was never handed out (or has been dropped).
  virtual VyString keyOfId(uint32_t id) const = 0;
  virtual uint32_t entryCount() const = 0;
  // Null for an unknown kind.
  virtual VySmartPtr<VyRxDictionaryIterator> newIterator(int32_t kind = kVyDictKeyOrder) const = 0;
  virtual bool isCaseSensitive() const = 0;

  // Short forms.
  VySmartPtr<VyRxObject> getAt(const VyString& key) const { return getByKey(key); }
  VySmartPtr<VyRxObject> putAt(const VyString& key, VyRxObject* obj, uint32_t* id = nullptr) {
    return putByKey(key, obj, id);
  }
  VySmartPtr<VyRxObject> remove(const VyString& key) { return removeByKey(key); }
  bool has(const VyString& key) const { return hasKey(key); }
  uint32_t numEntries() const { return entryCount(); }
};

// A new case-insensitive dictionary whose lock is always taken (registry dictionaries).
VySmartPtr<VyRxDictionary> vyrxNewCaseInsensitiveDictionary();
// A new case-sensitive dictionary, as the "VyRxDictionary" record's pseudo-constructor makes.
VySmartPtr<VyRxDictionary> vyrxNewCaseSensitiveDictionary();
