#pragma once
// The concrete symbol tables of a drawing. Each takes the records of one class, writes its DXF
// table name and registers itself in the fixed-type class map (the abstract view table is an
// ordinary class). Tables whose own operations are replaced by their own parts (blocks, linetypes,
// viewports, dimension styles, VX) have the common behaviour here until those parts exist.
#include "kit/database/blocks/VyDbBlockTable.h"
#include "kit/database/tables/VyDbSymbolTable.h"
#include "kit/runtime/VyArray.h"

class VyDbAuditInfo;
class VyDbLinetypeTableImpl;
class VyDbLinetypeTableIterator;

#define VY_DB_DECLARE_SYMBOL_TABLE(ClassName, BaseName)                                            \
  class ClassName : public BaseName {                                                              \
  public:                                                                                          \
    VY_RX_DECLARE_MEMBERS(ClassName);                                                              \
    ClassName();                                                                                   \
    ~ClassName() override;                                                                         \
                                                                                                   \
  protected:                                                                                       \
    explicit ClassName(VyDbSymbolTableImpl* impl);                                                 \
  }

// "AcDbUCSTable", fixed type 62, records "AcDbUCSTableRecord", "UCS".
VY_DB_DECLARE_SYMBOL_TABLE(VyDbUCSTable, VyDbSymbolTable);
// "AcDbAbstractViewTable": not in the fixed-type map; any record, "SYMBOL_TABLE_RECORD".
VY_DB_DECLARE_SYMBOL_TABLE(VyDbAbstractViewTable, VyDbSymbolTable);
// "AcDbViewTable", fixed type 60, records "AcDbViewTableRecord", "VIEW".
VY_DB_DECLARE_SYMBOL_TABLE(VyDbViewTable, VyDbAbstractViewTable);

// "AcDbViewportTable", fixed type 64, records "AcDbViewportTableRecord", "VPORT"; names need not
// be unique: every record of the current tiled configuration is named "*Active".
class VyDbViewportTable : public VyDbAbstractViewTable {
public:
  VY_RX_DECLARE_MEMBERS(VyDbViewportTable);
  VyDbViewportTable();
  ~VyDbViewportTable() override;

  // Adds a viewport record even when a record has its name: 63 for another record class, 122
  // outside a database, 106 for an empty name, 62 unless open for write. Answers the new id.
  VyDbObjectId add(VyDbSymbolTableRecord* record) override;
  using VyDbSymbolTable::add;
  // The first live record, in item order, named "*Active" in any letter case; null when none.
  // 61 unless open for read.
  VyDbObjectId activeRecordId() const;
  // Makes the record the first item (the active one). Nothing when it already is the active
  // record; 26 "Key not found" when the id is not listed, 63 when it is no viewport record, 62
  // unless open for write.
  void setActiveRecord(const VyDbObjectId& id);

protected:
  explicit VyDbViewportTable(VyDbSymbolTableImpl* impl);
};
// "AcDbRegAppTable", fixed type 66, records "AcDbRegAppTableRecord", "APPID".
VY_DB_DECLARE_SYMBOL_TABLE(VyDbRegAppTable, VyDbSymbolTable);
// "AcDbDimStyleTable", fixed type 68, records "AcDbDimStyleTableRecord", "DIMSTYLE". DWG files
// from 2000 on carry, after the record list, a further list of hard pointers that the table keeps
// as read and writes back.
class VyDbDimStyleTable : public VyDbSymbolTable {
public:
  VY_RX_DECLARE_MEMBERS(VyDbDimStyleTable);
  VyDbDimStyleTable();
  ~VyDbDimStyleTable() override;

  VyResult readDwgFields(VyDbDwgFiler* filer) override;
  void writeDwgFields(VyDbDwgFiler* filer) const override;

  // The extra ids as last read from a file (61 unless open for read).
  VyArray<VyDbObjectId> keptIds() const;

protected:
  explicit VyDbDimStyleTable(VyDbSymbolTableImpl* impl);
};
// "AcDbVXTable", fixed type 70, any record, "SYMBOL_TABLE_RECORD"; names need not be unique.
// Its records are reached by position; a DWG save to version 24 or later erases the table.
class VyDbVXTable : public VyDbSymbolTable {
public:
  VY_RX_DECLARE_MEMBERS(VyDbVXTable);
  VyDbVXTable();
  ~VyDbVXTable() override;

  // 62 unless open for write. With exactly one item, the record is named "1" and added as any
  // record; otherwise it is appended without a name check (122 outside a database). Answers the
  // id.
  VyDbObjectId add(VyDbSymbolTableRecord* record) override;
  using VyDbSymbolTable::add;

protected:
  explicit VyDbVXTable(VyDbSymbolTableImpl* impl);
};

// "AcDbLayerTable", fixed type 50, records "AcDbLayerTableRecord", "LAYER".
class VyDbLayerTable : public VyDbSymbolTable {
public:
  VY_RX_DECLARE_MEMBERS(VyDbLayerTable);
  VyDbLayerTable();
  ~VyDbLayerTable() override;
  // The common audit, then layer "0": created when missing (when fixing), moved to the first
  // item when it is not there.
  void audit(VyDbAuditInfo* audit) override;
};

// "AcDbLinetypeTable", fixed type 56, records "AcDbLinetypeTableRecord", "LTYPE". The two special
// linetypes "ByBlock" and "ByLayer" live in two slots outside the name index: every lookup answers
// them first, the iterator visits them before the ordinary records, the DWG form stores them
// after the ordinary list and the audit repairs them (VyDbLinetypeTable.h has the rest).
class VyDbLinetypeTable : public VyDbSymbolTable {
public:
  VY_RX_DECLARE_MEMBERS(VyDbLinetypeTable);
  VyDbLinetypeTable();
  ~VyDbLinetypeTable() override;

  // The slots (61 unless open for read).
  VyDbObjectId byBlockRecordId() const;
  VyDbObjectId byLayerRecordId() const;

  // "ByBlock" / "ByLayer" answer the slots, whatever the letter case.
  VyDbObjectId getIdByName(const VyString& name, bool includeErased = false) const override;
  VySmartPtr<VyDbSymbolTableRecord> openByName(const VyString& name, VyDbOpenMode mode,
                                               bool openErased = false) const override;
  bool containsId(const VyDbObjectId& id) const override;
  // True for "ByBlock" and "ByLayer" whether or not the records exist.
  bool containsName(const VyString& name) const override;
  // A VyDbLinetypeTableIterator.
  VySmartPtr<VyDbSymbolTableIterator> createIterator(bool atStart = true,
                                                     bool skipErased = true) const override;
  VySmartPtr<VyDbLinetypeTableIterator> newLinetypeIterator(bool atStart = true,
                                                            bool skipErased = true) const;
  // Only linetype records (VyError_NotThatKindOfClass otherwise). "ByBlock" and "ByLayer" go to
  // their slots: 104 with the existing id while the slot holds a live record.
  VyDbObjectId add(VyDbSymbolTableRecord* record) override;
  using VyDbSymbolTable::add;

  // The common part, then the ByBlock and ByLayer records as hard owner ids.
  VyResult readDwgFields(VyDbDwgFiler* filer) override;
  void writeDwgFields(VyDbDwgFiler* filer) const override;
  // The table head counts the special records too.
  void writeDxfFields(VyDbDxfFiler* filer) const override;
  // The table head, then (file filers only) ByBlock, ByLayer and the ordinary records of the
  // table's database, skipping erased ones (release-12 files leave the special records out),
  // then "ENDTAB".
  void writeDxf(VyDbDxfFiler* filer) const override;
  // The common audit, then the slots and "Continuous".
  void audit(VyDbAuditInfo* audit) override;

  VyDbLinetypeTableImpl* linetypeTableImpl() const;

protected:
  explicit VyDbLinetypeTable(VyDbLinetypeTableImpl* impl);
};

// "AcDbTextStyleTable", fixed type 52, records "AcDbTextStyleTableRecord", "STYLE".
class VyDbTextStyleTable : public VyDbSymbolTable {
public:
  VY_RX_DECLARE_MEMBERS(VyDbTextStyleTable);
  VyDbTextStyleTable();
  ~VyDbTextStyleTable() override;
  // A shape-file style (flag bit 0x01) is added without a name check and without an entry in
  // the name index: it is reached by index and by iteration only.
  VyDbObjectId add(VyDbSymbolTableRecord* record) override;
  using VyDbSymbolTable::add;
};

#undef VY_DB_DECLARE_SYMBOL_TABLE

// The common audit of any table.
void vyDbAuditSymbolTable(VyDbSymbolTable* table, VyDbAuditInfo* audit);

// Registers (and removes) every table class above, parents first; a failure takes back what the
// call registered and rethrows.
void vyDbRegisterSymbolTableClasses();
void vyDbUnregisterSymbolTableClasses();
