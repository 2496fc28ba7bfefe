#pragma once
// Restoring header variables from the variable dictionary ("AcDbVariableDictionary" of the
// named-objects dictionary) after a drawing has been read, and removing the round-trip entries
// before a save that keeps none. Each variable is moved in its own guarded step: a value that its
// reading, conversion or setter refuses is reported and skipped, and the restore goes on.
//
// Entry points for the readers:
//   vyDbRestoreRoundTripVars  drawings of version 23 ("AC1015") or older, after the xrecord round
//                             trip (VyDbHeaderRoundTripXrecord.h) for version 21 and older;
//   vyDbRestoreVarDictionary  drawings of version 25 ("AC1018") and later;
//   vyDbStripVarDictRoundTrip before a save below version 25 with SAVEROUNDTRIP off.
#include <cstdint>

#include "kit/runtime/VySmartPtr.h"

class VyCmColor;
class VyCmTransparency;
class VyDbAnnotationScale;
class VyDbObjectId;
class VyDbDatabase;
class VyDbDictionaryVar;
class VyString;

// ---- Whole restores ----

// The restore after a drawing of version 23 or older: renames "OBSCOLOR"/"OBSLTYPE" to their long
// keys, keeps INDEXCTL's two low bits, restores the 78 variables from CTABLESTYLE to
// CENTERMARKEXE, always renames the two entries back, removes "PSOLHEIGHT", "PSOLWIDTH" and
// "CANNOSCALE", recreates "ACAD_COLOR" / "ACAD_MATERIAL" from the round-trip dictionary (which
// is then erased) and moves the "DWGPROPS" record into the drawing properties. The flag is
// handed on to the drawing-properties step only.
//
// A drawing without a named-objects dictionary (small exporters write DXF without OBJECTS) has
// nothing to restore: the routine returns. An entry of the wrong class under a variable's key is
// reported and skipped. A variable without an entry keeps its value: for MSLTSCALE that is the
// false the reader set before, as releases before 2007 had no linetype scaling by annotation
// scale.
void vyDbRestoreRoundTripVars(VyDbDatabase* database, int32_t flag);

// The restore after a drawing of version 25 or later: the 65 variables from CTABLESTYLE to
// CENTERMARKEXE that such drawings keep in the variable dictionary, then TEXTSIZE from the prior
// size of the current text style (stored directly). Without a named-objects dictionary: with
// audit information nothing happens; without, TEXTSIZE is still taken.
void vyDbRestoreVarDictionary(VyDbDatabase* database);

// Removes the 65 entries that later releases keep in their header (CMLEADERSTYLE only while the
// class "AcDbMLeaderStyle" is registered). The removed objects are not erased.
void vyDbStripVarDictRoundTrip(VyDbDatabase* database);

// Reports a variable whose stored value was not applied. With the audit information of the read
// (database or its file controller): one audit line "Database header" / "System Variable
// "NAME"" / "Invalid" / "Ignored", one error found, and when the audit fixes errors the entry is
// erased and one error fixed. Without: the host's warning "Cannot set NAME to that value.". The
// entry (may be null) is kept in that case, so that the stored value survives to the next save.
void vyDbReportInvalidHeaderVar(VyDbDatabase* database, const VyString& name,
                                VyDbDictionaryVar* entry);

// ---- Readings of a variable's text ----
// Integer: leading white space, one sign, decimal digits; reading stops at the first other
// character; a text without digits reads 0. False for the empty text. A number outside the 32-bit
// range is refused with 145 "Out of range" (never clamped).
bool vyDbVarTextToInt(const VyString& text, int32_t& value);
// The same narrowed: the value must fit the signed 8- or 16-bit setter type, else the variable's
// invalid-value error with the type's bounds.
bool vyDbVarTextToInt16(const VyString& name, const VyString& text, int16_t& value);
bool vyDbVarTextToInt8(const VyString& name, const VyString& text, int8_t& value);

// ---- Conversions of a variable's text ----
// "BYLAYER", "BYBLOCK", "." (trimmed, any case) or a whole percentage 0..90 of transparency.
// Empty text: 5 "Invalid input"; another character or a number above 90: 145 "Out of range".
VyCmTransparency vyDbTextToTransparency(const VyString& text);
// The decimal 32-bit word (a negative number is the word of its two's complement); empty text
// gives 0. A number beyond 32 bits: 145 "Out of range".
VyCmTransparency vyDbTextToTransparencyWord(const VyString& text);
// The colour text forms ("BYLAYER", "BYBLOCK", ".", "RGB:r,g,b", "r,g,b", a name "RED" to
// "WHITE", an index 0..256). Malformed: 5 "Invalid input".
VyCmColor vyDbTextToColor(const VyString& text);
// Style ids by name. Empty text gives the default entry ("Standard"; for view styles "Metric50"
// when MEASUREMENT is 1, else "Imperial24"); a name the dictionary lacks: 5 "Invalid input".
// The table and multileader style dictionaries are created when missing; the view style
// dictionaries never are (no id could come from a new empty one): a missing one, or a missing
// default, gives 5.
VyDbObjectId vyDbTableStyleIdOfName(VyDbDatabase* database, const VyString& name);
VyDbObjectId vyDbMLeaderStyleIdOfName(VyDbDatabase* database, const VyString& name);
VyDbObjectId vyDbTextToDetailViewStyleId(VyDbDatabase* database, const VyString& name);
VyDbObjectId vyDbTextToSectionViewStyleId(VyDbDatabase* database, const VyString& name);
// The annotation scale of the name from the database's annotation-scale collection; null when
// the collection has no such name.
VySmartPtr<VyDbAnnotationScale> vyDbAnnotationScaleOfName(VyDbDatabase* database,
                                                          const VyString& name);
