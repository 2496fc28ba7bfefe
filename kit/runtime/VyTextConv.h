#pragma once
// Whole-text conversion between code pages and UTF-16, and the escapes that keep characters a code
// page cannot hold: "\U+XXXX" (a wide character, written into narrow text) and "\M+nXXXX" (an
// undecodable double-byte code, written into wide text). Outputs hold the text without a
// terminating zero; a zero unit or byte in the input ends the text early.
#include <cstdint>
#include <string>

using VyCodePageId = int32_t;
class VyString;

// Bytes of code page `id` to UTF-16. For id 45 (UTF-8) this is vyUtf8ToWide; for any other id
// exactly n bytes are read (n <= 0 converts nothing).
void vyMultiByteToWide(VyCodePageId id, const char* bytes, int32_t n, std::u16string& out);
// UTF-16 to bytes of code page `id`; characters the code page lacks become "\U+XXXX". For id 45
// this is vyWideToUtf8; for any other id exactly n units are read (n <= 0 converts nothing).
void vyWideToMultiByte(VyCodePageId id, const char16_t* text, int32_t n, std::string& out);
// UTF-8 to UTF-16; n = 0 reads up to the terminating zero. Malformed sequences (overlong forms,
// encoded surrogates, code points above U+10FFFF) become U+FFFD; a stray byte b reads as U+00b.
void vyUtf8ToWide(const char* bytes, int32_t n, std::u16string& out);
// UTF-16 to UTF-8; n = 0 reads up to the terminating zero. Unpaired surrogates are written as
// three-byte forms.
void vyWideToUtf8(const char16_t* text, int32_t n, std::string& out);

// Escape tests and decoders on narrow text. `avail` bounds how many bytes may be read from p
// (negative: the text is zero-terminated). "\U+0000" is not an escape: decoding it would cut the
// text at the injected zero.
bool vyIsUnicodeEscape(const char* p, int32_t avail = -1);
bool vyIsMultiByteEscape(const char* p, int32_t avail = -1);
bool vyDecodeUnicodeEscape(const char* p, char16_t& ch, int32_t avail = -1);
bool vyDecodeMultiByteEscape(const char* p, uint16_t& code, VyCodePageId& id, int32_t avail = -1);
// The same test on wide text ("\U+XXXX" only).
bool vyDecodeWideUnicodeEscape(const char16_t* p, char16_t& ch, int32_t avail = -1);

// Writes the 7 bytes of "\U+XXXX" (no terminator); returns 7, or 0 when size < 7.
int32_t vyEncodeUnicodeEscape(char16_t ch, char* buf, int32_t size);
// Writes the 8 units of "\M+nXXXX" (no terminator), n chosen by the id (0 for an id that has no
// digit); returns 8, or 0 when size < 8.
int32_t vyEncodeMultiByteEscape(uint16_t code, VyCodePageId id, char16_t* buf, int32_t size);

// Replaces every "\U+XXXX" (U or u) of the first n units (up to a zero unit) by its character.
// Returns false, leaving `out` untouched, when the text holds no "\U+" at all (the caller keeps
// sharing its text).
bool vyDecodeUnicodeEscapes(const char16_t* text, int32_t n, std::u16string& out);
// The same on a string; a text without any "\U+" is returned as a shared copy.
VyString vyDecodeUnicodeEscapes(const VyString& text);
