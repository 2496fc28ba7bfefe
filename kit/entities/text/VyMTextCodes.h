#pragma once
// Writing formatting codes back from fragments, filling distances with blanks, rescaling height
// codes, and converting multiline text contents between a drawing's code page (with the code
// pages that "\f" font codes carry) and wide text. Fragment-level writers are members of
// TextProps (VyDbMTextFragment.h).
#include <cstdint>

#include "kit/runtime/VyCodePage.h"

class VyAnsiString;
class VyDbDatabase;
class VyDbObjectId;
class VyGiTextStyle;
class VyString;

// Most blanks any of the blank-filling writers emits.
constexpr int32_t kVyMTextMaxFillBlanks = 1024;

// A number text with trailing zeros and a trailing point removed and "," appended; a text
// without "." is returned unchanged.
VyString vyTrimNumberText(const VyString& numberText);

// The blanks, each `blankWidth` wide, whose total width comes nearest to `distance` (at least
// one); empty for a width or distance too small to fill or not finite. At most
// kVyMTextMaxFillBlanks blanks.
VyString vyMTextSpacesForWidth(double blankWidth, double distance);
// The same, measuring one blank of the style in a drawing context of the database. Needs the
// fragment measurement: 3 "Not implemented yet" until it is there.
VyString vyMTextSpacesForWidth(const VyGiTextStyle& style, double distance, VyDbDatabase* database);

// Codes for a horizontal gap of `distance`: a first-line indent code, or with `asBlanks` a group
// of blanks widened by a "\W" code to span the distance. `blankWidth` is the width of one blank
// of the style. At most kVyMTextMaxFillBlanks blanks.
VyString vyMTextIndentCode(const VyGiTextStyle& style, double blankWidth, double distance,
                           bool asBlanks);
// The same, measuring the blank: 3 "Not implemented yet" until the measurement is there.
VyString vyMTextIndentCode(const VyGiTextStyle& style, double distance, VyDbDatabase* database,
                           bool asBlanks);

// The contents with every absolute "\H" code made relative to `referenceHeight`.
VyString vyMTextRelativeHeights(const VyString& contents, double referenceHeight);

// Given narrow text positioned at a "\f" or "\F" code (`avail` bytes may be read; negative: up to
// the terminating zero), the code page of the code's character set or of its big font; 0 for
// none.
VyCodePageId vyCodePageFromFontCode(const char* text, int32_t avail = -1);

// Contents stored in the code page `codePage` (with the code pages of their font codes) as wide
// text. The big-font round trip test uses the configured ANSI code page (vyAnsiCodePage), never
// the machine's.
VyString vyMTextToUnicode(const VyDbObjectId& styleId, const VyString& contents,
                          VyDbDatabase* database);
// The part of vyMTextToUnicode that needs no database: `codePage` is the drawing's code page,
// `bigFontFileName` / `hasTypeface` describe the text style.
VyString vyMTextToUnicode(const VyString& contents, VyCodePageId codePage,
                          const VyString& bigFontFileName, bool hasTypeface);

// Contents as narrow text in the database's code page, each fragment converted in the code page
// of its font code.
VyAnsiString vyMTextToCodePage(const VyString& contents, VyDbDatabase* database,
                               const VyDbObjectId& styleId);
// The same with the drawing's code page and the style's big-font file name given.
VyAnsiString vyMTextToCodePage(const VyString& contents, VyCodePageId codePage,
                               const VyString& bigFontFileName);
