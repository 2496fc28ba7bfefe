#pragma once
// The value converters that access by name applies to some header variables, and the colour
// texts they use. direction 1 turns the by-name form into the stored form; any other direction
// turns the stored form into the by-name form. The buffer is converted in place (its type code
// and value change).
#include <cstdint>

class VyDbDatabase;
class VyDbObjectId;
class VyResBuf;
class VyString;
class VyCmColor;
class VyCmTransparency;

// Flags: by name 0 or 1 (type 5003), stored as a boolean (290). Any other number refuses with
// VyError_InvalidSysvarValue bounds 0 and 1.
void vyDbConvertBoolVar(VyDbDatabase* database, VyResBuf* buffer, int32_t direction);
// 8-bit numbers: by name 0 to 255 (5003), stored as a signed byte (280).
void vyDbConvertInt8Var(VyDbDatabase* database, VyResBuf* buffer, int32_t direction);
// Code pages: stored as the id (5003), by name as the code page's name in upper case (5005). An
// id outside 0..45 or a name of no code page: 5 "Invalid input".
void vyDbConvertCodePageVar(VyDbDatabase* database, VyResBuf* buffer, int32_t direction);
// Colours: stored as a colour (5011), by name as its text (5005, vyDbColorText).
void vyDbConvertColorVar(VyDbDatabase* database, VyResBuf* buffer, int32_t direction);
// Ids of dictionary entries: stored as the id (330), by name as the entry's key (5005). The
// default name (may be null) stands for the null id. A name that is no key, not empty and not
// the default (compared case-sensitively): 5 "Invalid input". An id that is no dictionary:
// VyError_NotThatKindOfClass.
void vyDbConvertDictionaryEntryVar(const VyDbObjectId& dictionaryId, VyResBuf* buffer,
                                   int32_t direction, const char16_t* defaultName);
// The by-name text of a transparency (5005): "ByLayer", "ByBlock", "." for the error value, the
// percentage of transparency for an alpha, empty for any other method.
void vyDbConvertTransparencyVar(const VyCmTransparency& value, VyResBuf* buffer);

// "BYLAYER", "BYBLOCK", "RGB:r,g,b", the colour index as a number, "NONE".
VyString vyDbColorText(const VyCmColor& color);
// The reverse, after removing double quotes and going to upper case: "." none, "BYLAYER",
// "BYBLOCK", "RGB:r,g,b" or "r,g,b" (exactly two commas, parts 0 to 255), a colour name "RED" to
// "WHITE", or an index 0 to 256. Anything else: 5 "Invalid input".
VyCmColor vyDbColorFromText(const VyString& text);
