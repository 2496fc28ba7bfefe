#pragma once
// The block table: the symbol table of block definitions ("AcDbBlockTable", fixed type 48,
// records "AcDbBlockTableRecord", DXF table "BLOCK_RECORD"). Its class record and constructors
// are registered with the other symbol tables.
#include "VyDbSymbolTable.h"

class VyDbBlockTable : public VyDbSymbolTable {
public:
  VY_RX_DECLARE_MEMBERS(VyDbBlockTable);
  VyDbBlockTable();
  ~VyDbBlockTable() override;

protected:
  explicit VyDbBlockTable(VyDbSymbolTableImpl* impl);
};
