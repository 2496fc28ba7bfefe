#pragma once
// Walking a text character by character for everything that draws, measures or writes text with
// fonts: the percent codes (%%d, %%p, %%c, %%u, %%o, %%k, %%nnn, %%%), the escapes "\U+XXXX" and
// "\M+nXXXX", the shape numbers of the text's fonts (code-page codes for non-Unicode shape fonts,
// double-byte codes of a big font), and the narrow forms of a text in a code page. The narrow
// counterpart walks code-page bytes.
#include <cstdint>

#include "kit/runtime/VyAnsiString.h"
#include "kit/runtime/VyArray.h"
#include "kit/runtime/VyCodePage.h"

class VyFont;
class VyString;

// Shape numbers of the degree, plus-minus and diameter signs in a font of the given kind (a null
// font, or one without type flags, uses the built-in numbers 256, 257 and 258).
char16_t vyDegreeSign(const VyFont* font);
char16_t vyPlusMinusSign(const VyFont* font);
char16_t vyDiameterSign(const VyFont* font);
// The shape number of U+00B0, U+00B1, U+00D8 and U+2205 in the main font; every other character
// passes unchanged. `wasSpecial` tells whether c was one of the four.
char16_t vyMapSpecialChar(const VyFont* font, char16_t c, bool& wasSpecial);

// "\U+XXXX" (U or u, hexadecimal digits of either case) at p; `avail` bounds the units read
// (negative: up to the terminating zero). "\U+0000" is no escape: it would end the text.
bool vyIsUnicodeEscape(const char16_t* p, int32_t avail = -1);
bool vyDecodeUnicodeEscape(const char16_t* p, char16_t& ch, int32_t avail = -1);
// "\M+nXXXX" with n 0 to 5.
bool vyIsMbcsEscape(const char16_t* p, int32_t avail = -1);
// Writes "\U+XXXX" (upper-case digits, no terminator) and returns 7; 0 when size < 7.
int32_t vyFormatUnicodeEscape(char16_t code, char16_t* buffer, int32_t size);

// East Asian characters: U+3000, U+3003..U+30FF, U+4E00..U+9FFF, U+F900..U+FAFF and the
// full-width digits and letters.
bool vyIsCjkChar(char16_t c);
// The code page of digit n of "\M+n": 1 -> 38, 2 -> 41, 3 -> 40, 4 -> 42, 5 -> 39; 0 otherwise.
VyCodePageId vyCodePageForMbcsDigit(int32_t digit);
// The id of a code-page name (any case), searched from id 45 down; 0 when none matches.
VyCodePageId vyCodePageByName(const VyString& name);
// True when the code page is a single-byte one and the text holds no backslash.
bool vyIsPlainNarrowText(const VyAnsiString& text, VyCodePageId codePage);
// Narrow text as wide text that converts back into exactly the same bytes in `codePage`: each
// byte on its own, so that a "\U+XXXX" in it stays seven characters instead of turning into the
// character it names. False, leaving `out` alone, when a byte has no character of its own there
// (a double-byte code page) or the text holds a zero byte.
bool vyNarrowBytesAsWide(const char* bytes, int32_t n, VyCodePageId codePage, VyString& out);

class VyTextIterator {
public:
  // `length` -1: the text ends at its first zero unit; otherwise it also ends after `length`
  // units. `raw`: percent codes are not interpreted. The text and the fonts must outlive the
  // iterator.
  VyTextIterator(const char16_t* text, int32_t length, bool raw, VyCodePageId textCodePage,
                 VyFont* font, VyFont* bigFont);
  virtual ~VyTextIterator();
  VyTextIterator(const VyTextIterator&) = delete;
  VyTextIterator& operator=(const VyTextIterator&) = delete;

  // The unit at the read pointer, uninterpreted, made the current character; 0 at the end.
  virtual char16_t nextRaw();
  // The next character with codes and escapes interpreted; 0 at the end of the text (with
  // lastReached) and for an allowed %%v placeholder.
  char16_t nextChar();
  // The character read last; reads the first one when none was read yet.
  char16_t currentChar();
  // Appends every remaining character up to the first 0.
  void collectChars(VyArray<char16_t>& out);
  // Reads characters until the text ends or at least maxLength units were consumed, and puts
  // the raw units consumed into `out`: 1 when the text ended in this run, 3 when it stopped at
  // the limit with text left, 0 when nothing was left to read.
  int32_t copyRun(int32_t maxLength, VyString& out);
  // The text from the read pointer as bytes of `target`, by the iterator's own rule: units up
  // to 126 as they are; others in the target when it is a double-byte code page or the text's
  // code page and the code converts back, else in the text's code page, else "\U+XXXX".
  void toNarrow(VyAnsiString& out, VyCodePageId target);
  // The text from the read pointer as bytes of `target`, as written for older file versions:
  // units up to 126 as they are, every other unit encoded in the target (a double-byte code
  // high byte first); a unit the target cannot hold becomes "\U+XXXX". The result is labelled
  // with the target.
  void toCodePage(VyAnsiString& out, VyCodePageId target);

  bool underlineOn() const { return m_underline; }
  bool overlineOn() const { return m_overline; }
  bool strikethroughOn() const { return m_strikethrough; }
  bool lastReached() const { return m_lastReached; }
  bool fromBigFont() const { return m_fromBigFont; }
  bool isEastAsian() const { return m_eastAsian; }
  bool isPresent() const { return m_present; }
  bool isPlaceholder() const { return m_placeholder; }
  char16_t lastRawChar() const { return m_lastRaw; }
  const char16_t* position() const { return m_read; }
  // Moves the read pointer, within the text, so that a reader can give characters back.
  void setPosition(const char16_t* p);
  VyCodePageId textCodePage() const { return m_textCodePage; }

  VyFont* font() const { return m_font; }
  VyFont* bigFont() const { return m_bigFont; }
  void setFont(VyFont* font) { m_font = font; }
  void setBigFont(VyFont* bigFont);

  void setExpandPercentCodes(bool on) { m_expandPercent = on; }
  bool expandsPercentCodes() const { return m_expandPercent; }
  void setAllowPlaceholder(bool on) { m_allowPlaceholder = on; }
  void setExpandEscapes(bool on) { m_expandEscapes = on; }

protected:
  // Whether p is at the end of the text: at a zero unit or at the length limit.
  bool atEnd(const char16_t* p) const;
  // Units that may be read from p (stopping earlier at a zero is the reader's task); -1 when
  // only the terminating zero bounds the text.
  int32_t available(const char16_t* p) const;
  char16_t readBigFontChar(char16_t c);
  VyCodePageId bigFontCodePage();

  const char16_t* m_text;
  int32_t m_length;
  bool m_underline = false;
  bool m_overline = false;
  bool m_strikethrough = false;
  bool m_lastReached = false;
  bool m_fromBigFont = false;
  bool m_eastAsian = false;
  bool m_present = false;
  VyCodePageId m_textCodePage;
  VyCodePageId m_bigFontCodePage = 0;
  bool m_bigFontCodePageKnown = false;
  char16_t m_current = 0;
  bool m_computed = false;
  bool m_placeholder = false;
  VyFont* m_bigFont = nullptr;
  VyFont* m_font = nullptr;
  const char16_t* m_read;
  bool m_expandPercent;
  bool m_allowPlaceholder = false;
  bool m_expandEscapes = true;
  char16_t m_lastRaw = 0;
};

// Walks narrow text of a code page; "\U+XXXX" and "\M+nXXXX" read as one character each, and a
// lead byte of a double-byte code page with its trail byte as one code.
class VyAnsiTextIterator {
public:
  void init(const VyAnsiString& text, VyCodePageId codePage);
  // The next character (0 at the end): an escape's value, a double-byte code, or a single byte
  // sign-extended to 16 bits.
  char16_t next();
  char16_t current() const { return m_current; }
  // Reads up to `count` digits (hexadecimal or decimal) at the read pointer and returns their
  // value; stops at the first other byte.
  uint32_t readDigits(int32_t count, bool hexadecimal);
  // As VyTextIterator::copyRun, counting bytes.
  int32_t copyRun(int32_t maxLength, VyAnsiString& out);
  const char* position() const { return m_read; }

private:
  VyAnsiString m_text; // keeps the bytes alive
  const char* m_read = nullptr;
  const char* m_end = nullptr;
  int32_t m_length = 0;
  VyCodePageId m_codePage = 0;
  bool m_doubleByte = false;
  char16_t m_current = 0;
  const char* m_lastStart = nullptr;
};
