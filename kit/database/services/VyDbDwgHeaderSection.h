#pragma once
// The header variables section of DWG data (releases 13 to 2018): every header variable of the
// drawing in one fixed order with release-dependent rows, then the references to the symbol
// tables, the root dictionary, the standard dictionaries and a few standard records. The same
// exchange serves file, copy, undo, id-collecting, purge and wblock filers; the filer's kind
// decides what is exchanged. The database's writeHeader / readHeaderFields are the entry points.
#include <cstdint>

class VyDbDatabase;
class VyDbDwgFiler;
class VyString;

// The lineweight code that the header's flag word keeps for a lineweight: the first code whose
// lineweight matches; a lineweight in no code gives 31 (the default lineweight).
uint32_t vyDbDwgHeaderLineweightCode(int32_t lineweight);

// Writes the section of the database to the filer.
void vyDbWriteDwgHeader(VyDbDatabase* database, VyDbDwgFiler* filer);
// Reads the section into the database's fields, without notification, undo or range checks. The
// names of the dimension arrow blocks that releases 13 and 14 keep as texts come back through the
// three strings. A double that reads as NaN or an infinity, and a coordinate that reads as NaN,
// is refused: the variable takes its constructed default. Past the end: 83.
void vyDbReadDwgHeader(VyDbDatabase* database, VyDbDwgFiler* filer, VyString& dimblk,
                       VyString& dimblk1, VyString& dimblk2);
