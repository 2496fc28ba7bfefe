#pragma once
// The kit's code-page ids and single-character conversion between a code page and UTF-16.
// Each conversion asks the platform first and falls back on the byte tables held here.
#include <cstdint>

#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyTextConv.h"

using VyCodePageId = int32_t;

constexpr VyCodePageId kVyCodePageUndefined = 0;
constexpr VyCodePageId kVyCodePageAscii = 1;
constexpr VyCodePageId kVyCodePageAnsi1252 = 30;
constexpr VyCodePageId kVyCodePageUtf8 = 45;
// Ids 0..45 are named; id 46 stands for the process ANSI code page; any other id reads as 0.
constexpr VyCodePageId kVyCodePageCount = 46;
constexpr VyCodePageId kVyCodePageAnsi = 46;

struct VyCodePageRecord {
  VyCodePageId id; // the id the record was made for (slot 43 holds 0)
  const char16_t* name;
  int32_t windowsCodePage;    // platform code page, 0 for none
  const char16_t* byteTable;  // 128 characters of bytes 0x80..0xFF, 0 where a byte has none
  uint16_t leadByteRanges[2]; // low byte first lead byte, high byte last; 0 = unused entry
  int32_t leadByteRangeCount;
  bool tableComplete; // the byte table may serve as the code page's character set
};

// Replaces the alias ids by the ids that convert for them (22->38, 24->41, 25->40, 26->42, 31->39).
VyCodePageId vyCodePageAlias(VyCodePageId id);
// The record of an id as given (no alias); ids outside 0..45 give record 0.
const VyCodePageRecord* vyCodePageRecord(VyCodePageId id);
const char16_t* vyCodePageName(VyCodePageId id);

// The process ANSI code page that id 46 (and ids 0, 1, 43) convert in; default id 30
// (Windows-1252). Refuses (returns false) ids without a code page of their own or that the platform
// cannot convert.
bool vySetAnsiCodePage(VyCodePageId id);
VyCodePageId vyAnsiCodePage();

// The platform code page of an id; 3 (the process ANSI code page) for ids without one, and for
// id 1 ("ascii") too, which therefore converts as the ANSI code page rather than as US-ASCII.
int32_t vyWindowsCodePage(VyCodePageId id);
// code: one byte, or lead byte in the high half and trail byte in the low half.
VyResult vyCodePageCharToWide(uint16_t code, VyCodePageId id, char16_t& ch);
VyResult vyWideCharToCodePageChar(char16_t ch, VyCodePageId id, uint16_t& code, bool tryAnsi);
// Finds a code page that can show the character and returns its code there.
VyResult vyWideCharToCodeByFontLink(char16_t ch, VyCodePageId id, uint16_t& code);
bool vyIsLeadByte(uint8_t byte, VyCodePageId id);
bool vyIsCodePageSupported(VyCodePageId id);
// True for the double-byte ids 22, 24, 25, 26, 31 and 38..42 (no alias applied).
bool vyIsDoubleByteCodePage(VyCodePageId id);

void vyCodePageInit();
void vyCodePageStart();
void vyCodePageStop();
