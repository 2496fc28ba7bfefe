#pragma once
// How a table takes a record in (not a public interface), shared by the table classes' add.
class VyDbDatabase;
class VyDbObjectId;
class VyDbSymbolTable;
class VyDbSymbolTableRecord;

// The id under which the table holds the record: a resident record gets the table as its owner,
// any other one is entered in the database with the table as owner. The caller lists the id.
VyDbObjectId vyDbSymtabEnterRecord(VyDbSymbolTable* table, VyDbDatabase* db,
                                   VyDbSymbolTableRecord* record);
