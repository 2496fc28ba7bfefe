#pragma once
// Small services around symbol names and the standard records: the character test of names,
// and the lookups of the records new objects refer to by default (the standard multiline style,
// text style and dimension style) and of a layer by name, made when missing.
#include <cstdint>

#include "kit/database/objects/VyDbObjectId.h"
#include "kit/runtime/VyResult.h"

class VyDbDatabase;
class VyString;

// A range of UTF-16 code units allowed anywhere in a name (both ends included).
struct VyDbNameCharRange {
  char16_t first;
  char16_t last;
};
// A range allowed only at the positions whose class shares a bit with the mask. Position
// classes: first character 1, middle 2, last 4; with vertical bars allowed 9, 18 and 36.
struct VyDbNamePositionRange {
  uint32_t mask;
  char16_t first;
  char16_t last;
};

// The character tables of names.
const VyDbNameCharRange* vyDbNameCharTable(uint32_t& count);
const VyDbNamePositionRange* vyDbNamePositionTable(uint32_t& count);
// Whether the character is allowed anywhere in a name (the first table).
bool vyDbNameCharAllowed(char16_t ch);

// At most this many characters of a name are examined; a longer name counts as valid after them.
constexpr int32_t kVyDbNameCheckLimit = 4096;

// The index of the first character of the name that is not allowed; 0 for an empty name, -1
// when all are allowed. A one-character name's character counts as first.
int32_t vyDbFirstInvalidNameChar(const char16_t* name, bool allowVerticalBar,
                                 const VyDbNameCharRange* table, uint32_t tableCount,
                                 const VyDbNamePositionRange* positionTable,
                                 uint32_t positionCount);
// The same with the standard tables.
int32_t vyDbFirstInvalidNameChar(const char16_t* name, bool allowVerticalBar);

// eOk when every character is allowed, else 5 "Invalid input". The database is not consulted.
VyResult vyDbValidateSymbolName(const VyString& name, const VyDbDatabase* database,
                                bool allowVerticalBar);

// The entry "Standard" of the multiline style dictionary ("ACAD_MLINESTYLE" of the named-objects
// dictionary, created when missing); null when absent. A dictionary entry of another class:
// VyError_NotThatKindOfClass; an empty dictionary or no named-objects dictionary: 2 "Invalid
// Drawing".
VyDbObjectId vyDbStandardMLineStyleId(VyDbDatabase* database);

// The text style record "Standard"; null when the drawing has none.
VyDbObjectId vyDbStandardTextStyleId(VyDbDatabase* database);

// The dimension style record "ISO-25" for a metric drawing (measurement not 0), else "Standard";
// null when absent. The form without measurement takes the drawing's.
VyDbObjectId vyDbStandardDimStyleId(VyDbDatabase* database, int32_t measurement);
VyDbObjectId vyDbStandardDimStyleId(VyDbDatabase* database);

// The drawing's measurement system (0 imperial, 1 metric).
int32_t vyDbMeasurementOf(const VyDbDatabase* database);

// The layer of the name, created (and added to the layer table) when missing; null for the name
// "." and when the layer cannot be made (the kit error is swallowed).
VyDbObjectId vyDbLayerIdCreate(VyDbDatabase* database, const VyString& name);
