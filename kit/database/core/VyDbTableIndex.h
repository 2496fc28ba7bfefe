#pragma once
// Symbol-table records by position: proxy graphics and older formats refer to layers, linetypes
// and plot styles by their index in the table (or the plot-style dictionary) rather than by id.
#include <cstdint>

#include "kit/database/objects/VyDbObjectId.h"
#include "kit/runtime/VyString.h"

class VyDbDatabase;
class VyDbSymbolTable;

// The table's index of the live record with the name (the table must be open for read); an
// absent name throws 38 "Invalid key".
uint16_t vyDbTableRecordIndex(const VyDbSymbolTable* table, const VyString& name);
// The index of the named record in the database's linetype (layer) table; 0xFFFF when absent or
// when there is no database. A table that does not open throws the open's error, a table id that
// leads to another class throws 63.
uint16_t vyDbLinetypeIndexByName(const VyString& name, const VyDbDatabase* database);
uint16_t vyDbLayerIndexByName(const VyString& name, const VyDbDatabase* database);

// The table's record id at the index; an index the table does not have gives the fallback.
VyDbObjectId vyDbTableRecordIdByIndex(const VyDbSymbolTable* table, uint16_t index,
                                      const VyDbObjectId& fallbackId);
// The same on the database's linetype (layer) table; the fallback without database.
VyDbObjectId vyDbLinetypeIdByIndex(const VyDbDatabase* database, uint16_t index,
                                   const VyDbObjectId& fallbackId);
VyDbObjectId vyDbLayerIdByIndex(const VyDbDatabase* database, uint16_t index,
                                const VyDbObjectId& fallbackId);

// The plot-style name at the index in the database's "ACAD_PLOTSTYLENAME" dictionary (in its
// insertion order); an index past its entries gives the dictionary's default entry. Null without
// database or without that dictionary; a dictionary of another class throws 63.
VyDbObjectId vyDbPlotStyleIdByIndex(uint16_t index, const VyDbDatabase* database);
