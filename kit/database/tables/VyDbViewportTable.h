#pragma once
// What the viewport table adds to the common table: duplicate names (every record of the current
// tiled configuration is named "*Active"), the active record, and the names under which each
// record's rendering data travels through saves to older releases. Also the safe division of
// the viewport scale.
#include <cstdint>

#include "VyDbObjectId.h"
#include "VyString.h"

class VyDbViewportTable;
class VyDbSymbolTableRecord;
class VyDbViewportTableRecord;

// The first live record, in item order, named "*Active" in any letter case; null when none.
// 61 unless the table is open for read.
VyDbObjectId vyDbViewportActiveRecordId(const VyDbViewportTable* table);

// Makes the record the first item of the table (the active one). Nothing when it already is the
// active record; 26 "Key not found" when the id is not listed, 63 when it is no viewport record,
// 62 unless the table is open for write.
void vyDbViewportSetActiveRecord(VyDbViewportTable* table, const VyDbObjectId& id);

// Adds a viewport record even when a record has its name: 63 for another record class, 122
// outside a database, 106 for an empty name, 62 unless open for write. Answers the new id.
VyDbObjectId vyDbViewportTableAdd(VyDbViewportTable* table, VyDbSymbolTableRecord* record);

// "VTR_%04.3f_%04.3f_%04.3f_%04.3f_" with the corners (lower-left x, y, upper-right x, y), always
// with decimal points. 61 unless the record is open for read.
VyString vyDbViewportRoundTripName(const VyDbViewportTableRecord* record);

// A quotient that never overflows: 0 for a zero numerator; +-1e300 (the sign of the quotient)
// for a zero denominator, an infinite numerator or when the binary exponents differ by 997 or
// more; else num / den. NaN operands give 0.
// The sign of a zero denominator counts, so -3 / -0.0 gives +1e300.
double safeDivide(double numerator, double denominator);
