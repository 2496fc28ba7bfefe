#pragma once
// Variables that need more than a typed getter and setter: the converters between the names that
// users type and the ids that id-valued variables store, the check that an id is an entry of its
// dictionary, and the converter table that the registration uses.
#include <cstdint>

#include "kit/database/services/VySysVarRegistry.h"

class VyDbObjectId;
class VyResBuf;
class VyString;

// Direction 1: the buffer's text to the id (code 330) of the table record of that name; the
// default name (compared exactly) gives the null id; a missing or erased record 5 "Invalid
// input". Other directions: the id to the record's name (code 5005); the null id gives the
// default name (empty without one); a record that does not open gives the empty text.
void vySysVarSymbolTableConvert(const VyDbObjectId& tableId, VyResBuf* value, int32_t direction,
                                const char16_t* defaultName);
// Throws VyError_InvalidSysvarValue with the name ("Cannot set NAME to that value.") unless the
// id is an entry of the dictionary; a dictionary id of another class VyError_NotThatKindOfClass.
void vySysVarCheckIdInDictionary(const char16_t* name, const VyDbObjectId& id,
                                 const VyDbObjectId& dictionaryId);

// The converter that the variable of this name (upper case) is registered with; null for most.
VySysVarConverter vyDbSysVarConverterFor(const VyString& name);
