#pragma once
// The dimension variables of release 2007 (DIMFXL, DIMFXLON, DIMARCSYM, DIMJOGANG, DIMTFILL,
// DIMTFILLCLR) that older drawings may carry in the dictionary "ACAD_2007HEADERVARS_RT" of the
// named-objects dictionary.
class VyDbDatabase;

// Moves the six values into the header variables, then removes the dictionary from the
// named-objects dictionary and erases it with its records. A value the header refuses, a
// DIMTFILLCLR record whose colour chunk is shorter than 12 bytes or whose colour word has no
// valid colour method, is reported as an invalid header variable and skipped. An entry
// "ACAD_2007HEADERVARS_RT" that is not a dictionary: VyError_NotThatKindOfClass, nothing changed.
void vyDbRestore2007DimVars(VyDbDatabase* database);
