#pragma once
// The storage of a dictionary: the entries in insertion order (removed ones stay as tombstones so
// that item numbers recorded for undo stay valid) and an index of live item numbers that is
// sorted by key lazily, at the first lookup after an append.
#include <cstdint>

#include "kit/runtime/VyArray.h"
#include "kit/database/objects/VyDbObjectId.h"
#include "kit/database/objects/VyDbObjectImpl.h"
#include "kit/runtime/VyString.h"

class VyDbDictionary;
class VyDbAuditInfo;

struct VyDbDictItem {
  VyString key;
  VyDbObjectId id;
  bool isTombstone() const { return id.isNull() && key.isEmpty(); }
};

class VyDbDictionaryImpl : public VyDbObjectImpl {
public:
  // Flag bits.
  enum : uint8_t {
    kDictHardOwner = 0x01,
    // An entry was added, replaced, removed or renamed while no undo was being recorded.
    kDictChangedWithoutUndo = 0x02,
  };

  VyDbDictionaryImpl() = default;
  ~VyDbDictionaryImpl() override;

  // The case-insensitive key order shared by sorting and lookups.
  static int compareKeys(const VyString& a, const VyString& b);

  // Sorts the index by key when an append left it unsorted.
  void sort() const;
  // Lower bound of the key in the sorted index; true when the entry there has the key.
  bool find(const VyString& key, uint32_t& indexPos) const;
  // The index position of a live item number, or -1.
  int64_t indexPosOfItem(uint32_t item) const;
  // The item number that holds the id (live entries only), or -1.
  int64_t itemOfId(const VyDbObjectId& id) const;
  // Appends an entry read from a file without sorting (the index is then marked unsorted).
  void appendUnsorted(const VyString& key, const VyDbObjectId& id);
  // After a file read: one entry per key (case ignored), the one read last; the others leave both
  // arrays, which are renumbered in insertion order.
  void dropDuplicateKeys();
  // Tombstones the item at the index position and takes it out of the index.
  void removeAt(uint32_t indexPos);
  // Replaces the id of an existing key, or adds the key in sorted position (with its undo record).
  void setIdAt(VyDbDictionary* dict, const VyString& key, const VyDbObjectId& id);
  // The object's checks, then merge style, repeated references and entries that do not open;
  // fixes when the information asks for it (VyDbObject::audit has made the dictionary writable).
  void auditObject(VyDbObject* object, VyDbAuditInfo* info) override;
  // Empties both arrays (sorted, nothing reserved).
  void clearEntries();
  uint32_t entryCount() const { return m_index.length(); }
  const VyDbDictItem& item(uint32_t n) const { return m_items.at(n); }
  uint32_t indexAt(uint32_t pos) const { return m_index.at(pos); }

  // The hooks of the object implementation.
  void prepareForOlderSave(VyDbObject* object, int32_t saveType, int32_t version) override;
  void restoreAfterOlderLoad(VyDbObject* object, int32_t saveType, int32_t version) override;

  mutable bool m_bSorted = true;
  VyArray<VyDbDictItem> m_items;
  mutable VyArray<uint32_t> m_index;
  int32_t m_mergeStyle = 1;
  int32_t m_anonymousCounter = 0;
  uint8_t m_dictFlags = 0;
};
