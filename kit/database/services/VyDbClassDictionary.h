#pragma once
// The class map of a drawing: the classes its class section lists, as one insertion-ordered list
// of items (name, class record) with a sorted name index. The position of an item is its class
// number less 500, so the same map is the drawing's DWG class list and its dictionary of classes
// by name. An item the index does not point to (a filler that keeps later numbers in place, or
// the earlier item of a name appended again) keeps its position but is not found by name; an
// item without a record is an empty class number.
//
// As a dictionary, keys compare case-sensitively (plain ordinal order of the UTF-16 units, so upper
// case sorts first), ids are positions, and the ids of removed entries are reused. One lock
// serialises every operation; iterators walk a snapshot and hold no lock.
#include <cstdint>
#include <mutex>

#include "kit/runtime/VyArray.h"
#include "kit/runtime/VyRxDictionary.h"
#include "kit/runtime/VyString.h"

class VyDbClassDictionary : public VyRxDictionary {
public:
  VyDbClassDictionary() = default;
  ~VyDbClassDictionary() override = default;
  VyDbClassDictionary(const VyDbClassDictionary&) = delete;
  VyDbClassDictionary& operator=(const VyDbClassDictionary&) = delete;

  // A new empty map (one reference, the caller's).
  static VySmartPtr<VyDbClassDictionary> newDictionary();

  // ---- The dictionary ----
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
  // The names the index finds.
  uint32_t entryCount() const override;
  VySmartPtr<VyRxDictionaryIterator> newIterator(int32_t kind = kVyDictKeyOrder) const override;
  bool isCaseSensitive() const override { return true; }

  // ---- The class list ----
  // Items, fillers and empty numbers included.
  uint32_t itemCount() const;
  // The record and the name of an item; 28 "Invalid index" beyond the last item.
  VySmartPtr<VyRxObject> itemAt(uint32_t position) const;
  VyString itemNameAt(uint32_t position) const;
  // The position the index gives the name; -1 when the name is not indexed.
  int32_t indexedPosition(const VyString& name) const;
  // Appends count copies of the first item (its name and record), not indexed; 28 "Invalid
  // index" when the map is empty.
  void appendFillers(uint32_t count);
  // Appends an item and points the name's index at it (an earlier item of the name stays where it
  // is). Answers the new position.
  uint32_t appendIndexed(const VyString& name, VyRxObject* record);
  // Puts the record at the position, first appending empty items up to it; the name (when not
  // empty) is indexed at the position.
  void storeAt(uint32_t position, const VyString& name, VyRxObject* record);
  // Drops every item.
  void clear();

private:
  struct Item {
    VyString name;
    VySmartPtr<VyRxObject> record; // null: an empty number or a removed entry
    int32_t nextFree = -1;         // the next removed entry, while this one is removed
    bool removed = false;
  };

  bool findKey(const VyString& key, uint32_t& pos) const;
  bool isLive(uint32_t id) const;
  // The index slot of the position, or the item count when the position is not indexed.
  uint32_t indexSlotOf(uint32_t position) const;
  void indexAt(const VyString& name, uint32_t position);
  VySmartPtr<VyRxObject> removeLocked(uint32_t id);
  void takeOffFreeChain(uint32_t id);

  VyArray<Item> m_items;      // by position
  VyArray<uint32_t> m_sorted; // indexed positions in key order
  int32_t m_firstFree = -1;
  mutable std::mutex m_mutex;
};

// The name a class record is mapped under: a proxy-class record's class name, else the class's
// own name; empty for a null record or an object that is no class record.
VyString vyDbClassMapName(const VyRxObject* record);
