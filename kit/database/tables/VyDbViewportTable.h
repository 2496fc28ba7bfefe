#pragma once
// The names under which each viewport record's rendering data travels through saves to older
// releases, and the safe division of the viewport scale. The table's own operations (duplicate
// names, the active record) are members of VyDbViewportTable (VyDbSymbolTables.h).
#include <cstdint>

#include "kit/database/objects/VyDbObjectId.h"
#include "kit/runtime/VyString.h"

class VyDbSymbolTableImpl;

class VyDbViewportTableRecord;

// The data part of the viewport table: any viewport record, names need not be unique, "VPORT";
// saves to releases 2000 to 2004 keep every record's rendering data in the table's round-trip
// xrecord, and the after-load step gives it back.
VyDbSymbolTableImpl* vyDbNewViewportTableImpl();

// "VTR_%04.3f_%04.3f_%04.3f_%04.3f_" with the corners (lower-left x, y, upper-right x, y), always
// with decimal points. 61 unless the record is open for read.
VyString vyDbViewportRoundTripName(const VyDbViewportTableRecord* record);

// A quotient that never overflows: 0 for a zero numerator; +-1e300 (the sign of the quotient)
// for a zero denominator, an infinite numerator or when the binary exponents differ by 997 or
// more; else num / den. NaN operands give 0.
// The sign of a zero denominator counts, so -3 / -0.0 gives +1e300.
double safeDivide(double numerator, double denominator);
