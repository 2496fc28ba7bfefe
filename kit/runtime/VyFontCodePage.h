#pragma once
// Code-page helpers of the font and text code: font character sets, file names of fonts, a
// weighted character sum, and formatted console output. The code page of a big font is in
// VyBigFontCodePage.h.
#include <cstdint>

#include "kit/runtime/VyCodePage.h"

class VyString;
class VyAnsiString;

// The file-name part of a path: the text after the last '\' or '/', and without a leading
// drive ("c:"), whichever style the path was written in.
VyString vyFileNamePart(const VyString& path);
// The code page of a font character-set number (low 16 bits); 0 for an unknown set.
VyCodePageId vyFontCharsetToCodePage(uint32_t charset);
// 177 for Hebrew and 178 for Arabic characters, else 0.
int32_t vyCharToFontCharset(char16_t ch);
// The sum of (position + 1) x character over the text, each product taken as a 32-bit integer;
// narrow bytes count as signed, wide units as unsigned.
double vyWeightedCharSum(const VyAnsiString& text);
double vyWeightedCharSum(const VyString& text);
// printf-style wide formatting (that of VyString::format) written to standard output as bytes of
// the current ANSI code page.
void vyPrintConsole(const char16_t* format, ...);
