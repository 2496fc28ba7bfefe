#pragma once
// Recompose data: the objects of a database whose newer data was reduced when the drawing was
// saved for an older release. The set travels in the drawing as the xrecord
// "ACDB_RECOMPOSE_DATA" of the named-objects dictionary. Also here: one result buffer read from a
// DXF filer by the kind of its group code.
#include "kit/runtime/VySmartPtr.h"

class VyDbDatabase;
class VyDbDxfFiler;
class VyResBuf;

// The key of the xrecord in the named-objects dictionary.
extern const char16_t* const kVyDbRecomposeDataKey; // "ACDB_RECOMPOSE_DATA"

// Takes the set from the xrecord (soft pointers whose handles no stub carries are skipped), then
// removes the entry and erases the xrecord. An entry that is no xrecord throws
// VyError_NotThatKindOfClass. Nothing when the dictionary or the entry is missing.
void vyDbLoadRecomposeData(VyDbDatabase* database);
// Writes the set into the xrecord (type 90 value 1, then one soft pointer per object); an empty
// set removes a stale entry and erases its xrecord. Nothing without a named-objects dictionary.
void vyDbSaveRecomposeData(VyDbDatabase* database);

// The next item of the filer as a new result buffer of its group code, read by the code's kind.
// Codes without a value kind: 5011 reads a colour, -6 to 0 give a buffer without value, any
// other fails with 67 "Invalid group code".
VySmartPtr<VyResBuf> vyDbReadResBufFromDxf(VyDbDxfFiler* filer);
