#pragma once
// The base of every symbol table of a drawing. The table owns its records through a name index:
// the record ids in insertion (file) order and an index of them sorted by name without regard to
// case. At most one live record of a table carries a name; erased records may share it.
#include <cstdint>

#include "kit/database/objects/VyDbObject.h"
#include "kit/database/tables/VyDbSymbolTableRecord.h"
#include "kit/database/objects/VyError_WithId.h"
#include "kit/runtime/VyString.h"

class VyDbSymbolTableImpl;
class VyDbSymbolTableRecord;
class VyDbSymbolTableIterator;
class VyDbSymbolTableIteratorImpl;

// 104 "Duplicate Record name", carrying the id of the live record that already has the name.
class VyError_DuplicateRecordName : public VyError_WithId {
public:
  explicit VyError_DuplicateRecordName(const VyDbObjectId& existingId);
};

class VyDbSymbolTable : public VyDbObject {
public:
  // Registered as "AcDbSymbolTable" (abstract: no pseudo-constructor).
  VY_RX_DECLARE_MEMBERS(VyDbSymbolTable);

  // The index value of "no such record".
  static constexpr uint16_t kNoIndex = 0xFFFF;

  ~VyDbSymbolTable() override;

  // ---- Lookups (each 61 unless open for read) ----
  // The id of the live record of the name (with includeErased, the first record of that name,
  // which may be erased); null when absent.
  virtual VyDbObjectId getIdByName(const VyString& name, bool includeErased = false) const;
  // The record opened in the mode; null when absent, when the open fails or when it is no record.
  virtual VySmartPtr<VyDbSymbolTableRecord> openByName(const VyString& name, VyDbOpenMode mode,
                                                       bool openErased = false) const;
  // Whether the id is listed (erased records count).
  virtual bool containsId(const VyDbObjectId& id) const;
  // Whether a live record has the name.
  virtual bool containsName(const VyString& name) const;
  virtual VySmartPtr<VyDbSymbolTableIterator> createIterator(bool atStart = true,
                                                             bool skipErased = true) const;
  // Adds the record and answers its id: 122 "No Database" for a table outside a database, 63 for
  // a record of a class the table does not take, 106 for an empty name, 62 unless open for write,
  // VyError_DuplicateRecordName when a live record has the name. The table is unchanged on error.
  virtual VyDbObjectId add(VyDbSymbolTableRecord* record);

  // The same services under their conventional names.
  // eOk with the id, or 26 "Key not found" with the null id.
  VyResult getAt(const VyString& name, VyDbObjectId& id, bool getErased = false) const;
  VySmartPtr<VyDbSymbolTableRecord> getAt(const VyString& name, VyDbOpenMode mode,
                                          bool openErased = false) const {
    return openByName(name, mode, openErased);
  }
  bool has(const VyString& name) const { return containsName(name); }
  bool has(const VyDbObjectId& id) const { return containsId(id); }
  VySmartPtr<VyDbSymbolTableIterator> newIterator(bool atStart = true,
                                                  bool skipErased = true) const {
    return createIterator(atStart, skipErased);
  }
  // add with the id as out value (throws as add does).
  void add(VyDbSymbolTableRecord* record, VyDbObjectId& id) { id = add(record); }

  // ---- Name index (61 unless open for read) ----
  // Number of items, null slots included.
  uint32_t numItems() const;
  // items[index]; 28 "Invalid index" outside.
  VyDbObjectId idAt(uint16_t index) const;
  // The item index of the id; kNoIndex when absent.
  uint16_t indexOfId(const VyDbObjectId& id) const;
  // The name of the record at the item (erased allowed); empty when it does not open.
  VyString nameAt(uint16_t index) const;
  // The item index of the live record of the name; kNoIndex when absent.
  uint16_t indexOfName(const VyString& name) const;

  // ---- Services used by records, readers, audits and cloning ----
  // Renames the index entry of the record: eOk (the record holds the new name), 26 "Key not found"
  // (not listed under the old name) or 104 (a live record has the new name).
  VyResult rename(const VyString& oldName, const VyString& newName, const VyDbObjectId& id);
  // Appends without sorting (readers); the index stays sorted only when it was empty.
  void appendUnsorted(const VyDbObjectId& id);
  // The item becomes the null id and its sorted entry goes.
  void removeId(const VyDbObjectId& id);
  // Swaps the item with item 0 (the table's first record must stay first).
  void moveToFront(const VyDbObjectId& id);
  // The next lookup sorts again.
  void markUnsorted();
  // Opens the table for write and removes every item whose id belongs to the database.
  static void removeRecordsOf(const VyDbObjectId& tableId, const VyDbDatabase* database);

  // Whether names must be unique for the record (or, with none, whether the table checks names).
  bool uniqueNames(const VyDbSymbolTableRecord* record) const;
  // Whether records of the class may be added.
  bool isRecordClass(const VyRxClass* recordClass) const;
  // Group 2 of the table head in DXF.
  VyString dxfTableName() const;

  // ---- Files ----
  VyResult readDwgFields(VyDbDwgFiler* filer) override;
  void writeDwgFields(VyDbDwgFiler* filer) const override;
  VyResult readDxfFields(VyDbDxfFiler* filer) override;
  void writeDxfFields(VyDbDxfFiler* filer) const override;
  VyResult readDxfFieldsR12(VyDbDxfFiler* filer) override;
  void writeDxfFieldsR12(VyDbDxfFiler* filer) const override;
  // The table head, then (file filers) its records, then "ENDTAB".
  virtual void writeDxf(VyDbDxfFiler* filer) const;
  // The table head, then records up to "ENDTAB" read through the filer's controller.
  VyResult readDxf(VyDbDxfFiler* filer);

  // The object's own audit, then the table's: list, records, names, and what the concrete table
  // adds (its data part decides).
  void audit(VyDbAuditInfo* audit) override;

  VyDbSymbolTableImpl* tableImpl() const;

protected:
  explicit VyDbSymbolTable(VyDbSymbolTableImpl* impl);
};

// Walks the items of a table, forwards or backwards, optionally skipping erased records.
class VyDbSymbolTableIterator : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyDbSymbolTableIterator);

  explicit VyDbSymbolTableIterator(const VyDbSymbolTable* table);
  ~VyDbSymbolTableIterator() override;

  // The walk itself is virtual: a table with records outside its item list walks them too.
  virtual void start(bool atStart = true, bool skipErased = true);
  virtual bool done() const;
  // The id at the position; null when done.
  virtual VyDbObjectId recordId() const;
  VyDbObjectId getRecordId() const { return recordId(); }
  // The record at the position opened in the mode; a non-record object throws
  // VyError_NotThatKindOfClass, a failed open throws its error.
  VySmartPtr<VyDbSymbolTableRecord> openRecord(VyDbOpenMode mode = kVyDbForRead,
                                               bool openErased = false) const;
  VySmartPtr<VyDbSymbolTableRecord> getRecord(VyDbOpenMode mode = kVyDbForRead,
                                              bool openErased = false) const {
    return openRecord(mode, openErased);
  }
  virtual void step(bool forward = true, bool skipErased = true);
  // Positions on the first item equal to the id (the record's id); false when absent.
  virtual bool seekId(const VyDbObjectId& id);
  bool seekRecord(const VyDbSymbolTableRecord* record);
  bool seek(const VyDbObjectId& id) { return seekId(id); }

private:
  VyDbSymbolTableIteratorImpl* m_pImpl;
};
