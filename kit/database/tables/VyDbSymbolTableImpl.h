#pragma once
// The data part of every symbol table: the name index, then the object data part. Concrete tables
// answer the index's class questions (which records, which names, which DXF table name).
#include <cstdint>

#include "kit/runtime/VyArray.h"
#include "kit/database/objects/VyDbObjectImpl.h"
#include "kit/runtime/VyString.h"

class VyDbSymbolTable;
class VyDbSymbolTableRecord;
class VyRxClass;

class VyDbSymbolTableImpl : public VyDbObjectImpl {
public:
  VyDbSymbolTableImpl() = default;
  ~VyDbSymbolTableImpl() override;

  static VyDbSymbolTableImpl* getImpl(const VyDbSymbolTable* table);

  // ---- Name index (the first five are kept by every table but the linetype table) ----
  // Reads every listed record's name once and sorts the index by them.
  virtual void sort();
  // items[index]; 28 "Invalid index" outside.
  virtual VyDbObjectId idAt(uint16_t index) const;
  // -1 (0xFFFF) when absent.
  virtual uint16_t indexOfId(const VyDbObjectId& id) const;
  virtual VyString nameAt(uint16_t index) const;
  virtual uint16_t indexOfName(const VyString& name);
  // The concrete table's questions.
  virtual bool uniqueNames(const VyDbSymbolTableRecord* record) const;
  virtual bool isRecordClass(const VyRxClass* recordClass) const;
  virtual VyString dxfTableName() const;
  // The class of the records a DXF reader creates for the table (null: none).
  virtual VyRxClass* recordClass() const;

  // Lower-bound search by name; see the table's lookups. pos is an index into m_sorted.
  bool findRecord(const VyString& name, int32_t& pos, bool includeErased);
  VyResult rename(const VyString& oldName, const VyString& newName, const VyDbObjectId& id);
  void appendUnsorted(const VyDbObjectId& id);
  int32_t insertSorted(const VyDbObjectId& id, int32_t pos);
  void removeId(const VyDbObjectId& id);
  void moveToFront(const VyDbObjectId& id);
  void markUnsorted() { m_bSorted = false; }

  // The steps around saves and loads run for every live record.
  void prepareForOlderSave(VyDbObject* object, int32_t saveType, int32_t version) override;
  void restoreAfterOlderLoad(VyDbObject* object, int32_t saveType, int32_t version) override;
  // The list audit: duplicate and foreign entries, record audits, then duplicate names.
  virtual void audit(VyDbSymbolTable* table, VyDbAuditInfo* audit);

  bool m_bSorted = true;
  // Record ids in insertion order; null for freed slots.
  VyArray<VyDbObjectId> m_items;
  // Indices into m_items in ascending name order; null items are not listed.
  VyArray<int32_t> m_sorted;
};

// The name order of symbol tables: case folded, no locale.
int vyDbCompareSymbolNames(const VyString& a, const VyString& b);
