#pragma once
// Text services of the platform: case-insensitive comparison, case mapping, character classes,
// and conversion between numbered code pages and UTF-16. Code pages carry Windows numbers
// (1252, 932, 28591, 65001, ...); 0 and 3 name the process ANSI code page, 1 the OEM one.
#include <cstdint>

// Zero-terminated texts compared with case folded: <0, 0 or >0.
int plCompareNoCase(const char16_t* a, const char16_t* b);
// Simple (length-keeping) case mapping of n units in place.
void plToUpper(char16_t* s, int32_t n);
void plToLower(char16_t* s, int32_t n);
bool plIsSpace(char16_t c);

constexpr int32_t kPlCodePageAnsi = 0;
constexpr int32_t kPlCodePageOem = 1;
constexpr int32_t kPlCodePageThreadAnsi = 3;
constexpr int32_t kPlCodePageUtf8 = 65001;

// The process ANSI code page (default 1252); the OEM code page follows it. Refuses (false) a
// code page the platform cannot convert.
bool plSetAnsiCodePage(int32_t cp);
int32_t plAnsiCodePage();
int32_t plOemCodePage();

bool plIsValidCodePage(int32_t cp);
bool plIsLeadByte(int32_t cp, uint8_t b);
// Decodes n (1 or 2) bytes into exactly one UTF-16 unit. Strict: invalid or unmapped bytes fail;
// otherwise they give the replacement character.
bool plCodePageToWideChar(int32_t cp, const char* bytes, int32_t n, bool strict, char16_t& ch);
// Encodes one UTF-16 unit with a round-trip mapping (no best fit, no default character) into at
// most two bytes; returns the byte count, 0 when the code page cannot hold the unit.
int32_t plWideCharToCodePage(int32_t cp, char16_t ch, char bytes[2]);

// Test hook: with false, every code page reads as unknown to the platform, so that callers'
// own fallbacks can be exercised.
void plSetCodePageServicesEnabled(bool enabled);
