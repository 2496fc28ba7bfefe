#pragma once
// Header variables that release 13 and 14 files cannot hold travel as xrecords of the dictionary
// "ACDBHEADERROUNDTRIPXREC" in the named-objects dictionary: one xrecord per variable, keyed by
// its name, whose first buffer holds the value. The save builds the dictionary; the read restores
// the values and removes the entries it consumed. Also the entry access of the variable
// dictionary that the save steps share.
#include <cstdint>

#include "kit/database/objects/VyDbOpenMode.h"
#include "kit/runtime/VySmartPtr.h"

class VyDbDatabase;
class VyDbDictionary;
class VyDbDictionaryVar;
class VyDbObjectId;
class VyResBuf;
class VyString;

// Builds the round-trip dictionary from the database's current values (replacing an earlier
// one). Errors of the getters, dictionaries and xrecords go to the caller.
void vyDbSaveHeaderRoundTrip(VyDbDatabase* database);

// Restores the values of the round-trip dictionary after a read of version 21 or older and
// removes the entries it consumed. Any error ends the restore with the host warning
// "Invalid RoundTripR14 data"; the values applied so far stay, the entries not yet read stay.
// "DIMSTYLEDATA" values go through the dimension setters: a value a setter refuses, or one of the
// wrong kind, is skipped with the warning "Invalid ResBuf with DimensionStyle data".
void vyDbRestoreHeaderRoundTrip(VyDbDatabase* database);

// The entry under the key as a round-trip value: when it is an xrecord whose first buffer has the
// group code, out is that buffer, the entry leaves the dictionary, the xrecord is erased and the
// answer is true. A missing key gives false. An entry that is no xrecord is removed from the
// dictionary and gives false. A first buffer that is missing or of another code throws 68
// "Invalid ResBuf" and leaves the entry where it is.
bool vyDbTakeRoundTripEntry(VyDbDictionary* dictionary, VySmartPtr<VyResBuf>& out,
                            const VyString& key, int32_t groupCode);

// Opens the object for write and erases it; nothing when it does not open.
void vyDbEraseById(const VyDbObjectId& id);

// The variable dictionary's entry under the key. With no dictionary at hand (varDict null) only
// the write mode finds or creates "AcDbVariableDictionary" and hands it back through varDict. In
// write mode a missing key gets a new dictionary variable. An entry of another class throws
// VyError_NotThatKindOfClass. Null when missing and the mode is not write.
VySmartPtr<VyDbDictionaryVar> vyDbVarDictEntry(VyDbDatabase* database,
                                               VySmartPtr<VyDbDictionary>& varDict,
                                               const VyString& key, VyDbOpenMode mode);

// A new dictionary variable through its class record (255 "Not initialized yet" unregistered).
VySmartPtr<VyDbDictionaryVar> vyDbNewDictionaryVar();

// ---- The "DIMSTYLEDATA" chain ----
// "DSTYLE", "{", then for each header dimension variable that differs from its default of the
// measurement system a 1070 buffer with its DXF code and a value buffer (70, 40, 1 or 340),
// then "}".
VySmartPtr<VyResBuf> vyDbBuildDimStyleData(VyDbDatabase* database);
// Applies such a chain through the dimension setters. A malformed chain throws 2 "Invalid
// Drawing"; a pair whose value is refused is skipped with the host warning 312.
void vyDbApplyDimStyleData(VyDbDatabase* database, const VyResBuf* chain);
// The default of the dimension variable of the DXF code as a value buffer of its round-trip kind
// (70, 40, 1 or 340 with the null handle); null for a code that names no variable.
VySmartPtr<VyResBuf> vyDbDimVarDefault(int32_t dxfCode, bool metric);
