#pragma once
// The concrete symbol tables of a drawing. Each takes the records of one class, writes its DXF
// table name and registers itself in the fixed-type class map (the abstract view table is an
// ordinary class). Tables whose own operations are replaced by their own parts (blocks, linetypes,
// viewports, dimension styles, VX) have the common behaviour here until those parts exist.
#include "VyDbBlockTable.h"
#include "VyDbSymbolTable.h"

class VyDbAuditInfo;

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

// "AcDbLinetypeTable", fixed type 56, records "AcDbLinetypeTableRecord", "LTYPE".
VY_DB_DECLARE_SYMBOL_TABLE(VyDbLinetypeTable, VyDbSymbolTable);
// "AcDbUCSTable", fixed type 62, records "AcDbUCSTableRecord", "UCS".
VY_DB_DECLARE_SYMBOL_TABLE(VyDbUCSTable, VyDbSymbolTable);
// "AcDbAbstractViewTable": not in the fixed-type map; any record, "SYMBOL_TABLE_RECORD".
VY_DB_DECLARE_SYMBOL_TABLE(VyDbAbstractViewTable, VyDbSymbolTable);
// "AcDbViewTable", fixed type 60, records "AcDbViewTableRecord", "VIEW".
VY_DB_DECLARE_SYMBOL_TABLE(VyDbViewTable, VyDbAbstractViewTable);
// "AcDbViewportTable", fixed type 64, records "AcDbViewportTableRecord", "VPORT"; names need not
// be unique.
VY_DB_DECLARE_SYMBOL_TABLE(VyDbViewportTable, VyDbAbstractViewTable);
// "AcDbRegAppTable", fixed type 66, records "AcDbRegAppTableRecord", "APPID".
VY_DB_DECLARE_SYMBOL_TABLE(VyDbRegAppTable, VyDbSymbolTable);
// "AcDbDimStyleTable", fixed type 68, records "AcDbDimStyleTableRecord", "DIMSTYLE".
VY_DB_DECLARE_SYMBOL_TABLE(VyDbDimStyleTable, VyDbSymbolTable);
// "AcDbVXTable", fixed type 70, any record, "SYMBOL_TABLE_RECORD"; names need not be unique.
VY_DB_DECLARE_SYMBOL_TABLE(VyDbVXTable, VyDbSymbolTable);

// "AcDbLayerTable", fixed type 50, records "AcDbLayerTableRecord", "LAYER".
class VyDbLayerTable : public VyDbSymbolTable {
public:
  VY_RX_DECLARE_MEMBERS(VyDbLayerTable);
  VyDbLayerTable();
  ~VyDbLayerTable() override;
  // The common audit, then layer "0": created when missing (when fixing), moved to the first
  // item when it is not there.
  void audit(VyDbAuditInfo* audit);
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
