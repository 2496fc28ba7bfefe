#include "kit/fonts/VyTextIterator.h"

#include <string>

#include "kit/runtime/VyBigFontCodePage.h"
#include "kit/runtime/VyFontServices.h"
#include "kit/runtime/VyHexDigit.h"
#include "kit/runtime/VyString.h"

namespace {

bool textIterIsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Four hexadecimal digits at p (the caller made sure four units may be read).
bool textIterHex4(const char16_t* p, uint16_t& value) {
  uint16_t v = 0;
  for (int i = 0; i < 4; ++i) {
    const int h = vyHexDigitValue(p[i]);
    if (h < 0)
      return false;
    v = static_cast<uint16_t>((v << 4) | h);
  }
  value = v;
  return true;
}

// Whether n units may be read from p: a zero unit before them ends the text.
bool textIterHasUnits(const char16_t* p, int32_t avail, int32_t n) {
  if (avail >= 0 && avail < n)
    return false;
  for (int32_t i = 0; i < n; ++i)
    if (p[i] == 0)
      return false;
  return true;
}

uint32_t textIterFlags(const VyFont* font) { return font ? font->typeFlags() : 0; }

bool textIterContains(const VyFont* font, uint32_t code) {
  return font && code <= 0xFFFF && font->containsCharacter(static_cast<uint16_t>(code));
}

// A unit's code in a code page only when it converts back to the same unit: a best-fit
// substitute would change the text.
bool textIterEncode(char16_t u, VyCodePageId codePage, bool tryAnsi, uint16_t& code) {
  uint16_t c = 0;
  if (vyWideCharToCodePageChar(u, codePage, c, tryAnsi) != eOk)
    return false;
  char16_t back = 0;
  if (vyCodePageCharToWide(c, codePage, back) != eOk || back != u)
    return false;
  code = c;
  return true;
}

void textIterAppendCode(std::string& out, uint16_t code) {
  if (code > 0xFF)
    out += static_cast<char>(code >> 8);
  out += static_cast<char>(code & 0xFF);
}

void textIterAppendEscape(std::string& out, char16_t u) {
  char buffer[8];
  const int32_t n = vyEncodeUnicodeEscape(u, buffer, 8);
  out.append(buffer, static_cast<size_t>(n));
}

} // namespace

// ---- Special characters and escapes ------------------------------------------------------------

char16_t vyDegreeSign(const VyFont* font) {
  const uint32_t flags = textIterFlags(font);
  if (flags & VyFont::kToleranceFont)
    return 126;
  if (flags & VyFont::kShapesWithHighSigns)
    return 248;
  if (flags & VyFont::kShapes10)
    return 127;
  if (flags & (VyFont::kUnicodeShapes | VyFont::kTrueTypeShapes))
    return 176;
  if (flags & VyFont::kTrueTypeGlyphs)
    return 94;
  return 256;
}

char16_t vyPlusMinusSign(const VyFont* font) {
  const uint32_t flags = textIterFlags(font);
  if (flags & VyFont::kPlusMinus177)
    return 177;
  if (flags & VyFont::kToleranceFont)
    return 96;
  if (flags & VyFont::kShapesWithHighSigns)
    return 241;
  if (flags & VyFont::kShapes10)
    return 128;
  if (flags & (VyFont::kUnicodeShapes | VyFont::kTrueTypeShapes))
    return 177;
  if (flags & VyFont::kTrueTypeGlyphs)
    return 200;
  return 257;
}

char16_t vyDiameterSign(const VyFont* font) {
  const uint32_t flags = textIterFlags(font);
  if (flags & VyFont::kToleranceFont)
    return 110;
  if (flags & VyFont::kShapesWithHighSigns)
    return 237;
  if (flags & VyFont::kShapes10)
    return textIterContains(font, 129) ? 129 : 258;
  if (flags & (VyFont::kUnicodeShapes | VyFont::kTrueTypeShapes))
    return textIterContains(font, 8709) ? 8709 : 216;
  if (flags & VyFont::kTrueTypeGlyphs)
    return 201;
  return 258;
}

char16_t vyMapSpecialChar(const VyFont* font, char16_t c, bool& wasSpecial) {
  wasSpecial = true;
  if (c == 176)
    return vyDegreeSign(font);
  if (c == 177)
    return vyPlusMinusSign(font);
  if (c == 216 || c == 8709) {
    const uint32_t flags = textIterFlags(font);
    if ((flags & (VyFont::kUnicodeShapes | VyFont::kTrueTypeShapes)) && textIterContains(font, c))
      return c;
    return vyDiameterSign(font);
  }
  wasSpecial = false;
  return c;
}

bool vyDecodeUnicodeEscape(const char16_t* p, char16_t& ch, int32_t avail) {
  if (!p || !textIterHasUnits(p, avail, 7))
    return false;
  uint16_t value = 0;
  if (p[0] != u'\\' || (p[1] != u'U' && p[1] != u'u') || p[2] != u'+' ||
      !textIterHex4(p + 3, value) || value == 0)
    return false;
  ch = static_cast<char16_t>(value);
  return true;
}

bool vyIsUnicodeEscape(const char16_t* p, int32_t avail) {
  char16_t ch = 0;
  return vyDecodeUnicodeEscape(p, ch, avail);
}

bool vyIsMbcsEscape(const char16_t* p, int32_t avail) {
  if (!p || !textIterHasUnits(p, avail, 8))
    return false;
  uint16_t value = 0;
  return p[0] == u'\\' && (p[1] == u'M' || p[1] == u'm') && p[2] == u'+' && p[3] >= u'0' &&
         p[3] <= u'5' && textIterHex4(p + 4, value);
}

int32_t vyFormatUnicodeEscape(char16_t code, char16_t* buffer, int32_t size) {
  if (!buffer || size < 7)
    return 0;
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  buffer[0] = u'\\';
  buffer[1] = u'U';
  buffer[2] = u'+';
  for (int i = 0; i < 4; ++i)
    buffer[3 + i] = kDigits[(code >> (12 - 4 * i)) & 0xF];
  return 7;
}

bool vyIsCjkChar(char16_t c) {
  return (c >= 0x4E00 && c <= 0x9FFF) || c == 0x3000 || (c >= 0x3003 && c <= 0x30FF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF10 && c <= 0xFF19) ||
         (c >= 0xFF20 && c <= 0xFF3A) || (c >= 0xFF40 && c <= 0xFF5A);
}

VyCodePageId vyCodePageForMbcsDigit(int32_t digit) {
  switch (digit) {
  case 1:
    return 38;
  case 2:
    return 41;
  case 3:
    return 40;
  case 4:
    return 42;
  case 5:
    return 39;
  default:
    return 0;
  }
}

VyCodePageId vyCodePageByName(const VyString& name) {
  for (VyCodePageId id = 45; id >= 0; --id) {
    const char16_t* known = vyCodePageName(id);
    if (known && name.iCompare(known) == 0)
      return id;
  }
  return 0;
}

bool vyIsPlainNarrowText(const VyAnsiString& text, VyCodePageId codePage) {
  if (vyIsDoubleByteCodePage(codePage))
    return false;
  const char* bytes = text.c_str();
  const int32_t n = text.length();
  for (int32_t i = 0; i < n; ++i)
    if (bytes[i] == '\\')
      return false;
  return true;
}

bool vyNarrowBytesAsWide(const char* bytes, int32_t n, VyCodePageId codePage, VyString& out) {
  if (n <= 0) {
    out = VyString();
    return true;
  }
  if (vyIsDoubleByteCodePage(codePage))
    return false;
  std::u16string wide(static_cast<size_t>(n), u'\0');
  for (int32_t i = 0; i < n; ++i) {
    const uint8_t b = static_cast<uint8_t>(bytes[i]);
    char16_t ch = b;
    if (b == 0)
      return false;
    if (b >= 0x80) {
      uint16_t again = 0;
      if (vyCodePageCharToWide(b, codePage, ch) != eOk || ch == 0 ||
          vyWideCharToCodePageChar(ch, codePage, again, false) != eOk || again != b)
        return false;
    }
    wide[static_cast<size_t>(i)] = ch;
  }
  out = VyString(wide.data(), n);
  return true;
}

// ---- VyTextIterator -----------------------------------------------------------------------------

VyTextIterator::VyTextIterator(const char16_t* text, int32_t length, bool raw,
                               VyCodePageId textCodePage, VyFont* font, VyFont* bigFont)
    : m_text(text ? text : u""), m_length(length < 0 ? -1 : length), m_textCodePage(textCodePage),
      m_read(m_text), m_expandPercent(!raw) {
  setFont(font);
  setBigFont(bigFont);
}

VyTextIterator::~VyTextIterator() = default;

void VyTextIterator::setBigFont(VyFont* bigFont) {
  if (bigFont != m_bigFont)
    m_bigFontCodePageKnown = false;
  m_bigFont = bigFont;
}

void VyTextIterator::setPosition(const char16_t* p) {
  if (p < m_text)
    p = m_text;
  if (m_length >= 0 && p - m_text > m_length)
    p = m_text + m_length;
  m_read = p;
  m_lastReached = atEnd(p);
}

bool VyTextIterator::atEnd(const char16_t* p) const {
  if (m_length >= 0 && p - m_text >= m_length)
    return true;
  return *p == 0;
}

int32_t VyTextIterator::available(const char16_t* p) const {
  if (m_length < 0)
    return -1;
  const std::ptrdiff_t left = m_length - (p - m_text);
  return left > 0 ? static_cast<int32_t>(left) : 0;
}

char16_t VyTextIterator::nextRaw() {
  m_computed = true;
  if (atEnd(m_read)) {
    m_current = 0;
    m_lastReached = true;
    return 0;
  }
  m_current = *m_read++;
  return m_current;
}

VyCodePageId VyTextIterator::bigFontCodePage() {
  if (!m_bigFontCodePageKnown) {
    VyCodePageId id = m_bigFont ? vyCodePageForBigFont(m_bigFont->fileName()) : 0;
    if (id == 0 && vyIsDoubleByteCodePage(m_textCodePage))
      id = m_textCodePage;
    if (id == 0 && vyIsDoubleByteCodePage(vyAnsiCodePage()))
      id = vyAnsiCodePage();
    m_bigFontCodePage = id;
    m_bigFontCodePageKnown = true;
  }
  return m_bigFontCodePage;
}

char16_t VyTextIterator::nextChar() {
  // Codes that only switch a state (%%u, %%o, %%k, and with a big font an unknown %% code) are
  // followed by the next character; a loop rather than a call per code keeps long runs of
  // them from deepening the stack.
  for (;;) {
    m_placeholder = false;
    if (atEnd(m_read)) {
      m_lastReached = true;
      m_current = 0;
      m_computed = true;
      return 0;
    }
    if (atEnd(m_read + 1))
      m_lastReached = true;
    m_current = 0;
    m_fromBigFont = false;
    m_eastAsian = false;
    m_present = true;
    const char16_t* p = m_read;
    const int32_t avail = available(p);
    char16_t escaped = 0;

    if (m_expandEscapes && vyIsMbcsEscape(p, avail)) {
      m_read = p + 8;
      uint16_t value = 0;
      textIterHex4(p + 4, value);
      m_current = static_cast<char16_t>(value);
      if (textIterContains(m_bigFont, value))
        m_fromBigFont = true;
      const VyCodePageId codePage = vyCodePageForMbcsDigit(p[3] - u'0');
      char16_t unicode = 0;
      if (codePage != 0 && vyCodePageCharToWide(value, codePage, unicode) == eOk) {
        if (!m_fromBigFont)
          m_current = unicode;
        if (vyIsCjkChar(unicode))
          m_eastAsian = true;
      }
    } else if (m_expandEscapes && vyDecodeUnicodeEscape(p, escaped, avail)) {
      bool special = false;
      const char16_t mapped = vyMapSpecialChar(m_font, escaped, special);
      m_current = mapped;
      m_lastRaw = mapped;
      if (!special && m_bigFont) {
        const VyCodePageId codePage = vyCodePageForBigFont(m_bigFont->fileName());
        uint16_t code = 0;
        if (codePage != 0 && textIterEncode(escaped, codePage, false, code) &&
            m_bigFont->containsCharacter(code)) {
          m_fromBigFont = true;
          m_eastAsian = vyIsCjkChar(escaped);
          m_current = static_cast<char16_t>(code);
        }
      }
      m_read = p + 7;
    } else if (p[0] == u'%' && !atEnd(p + 1) && p[1] == u'%') {
      if (!m_expandPercent) {
        m_current = u'%';
        m_read = p + 1;
      } else {
        m_read = p + 2;
        if (atEnd(m_read)) {
          // "%%" closing the text: nothing beyond the end is read.
          m_current = 0;
        } else {
          const char16_t c = *m_read;
          bool again = false;
          switch (c) {
          case u'%':
            m_current = u'%';
            ++m_read;
            break;
          case u'd':
          case u'D':
            m_current = vyDegreeSign(m_font);
            ++m_read;
            break;
          case u'p':
          case u'P':
            m_current = vyPlusMinusSign(m_font);
            ++m_read;
            break;
          case u'c':
          case u'C':
            m_current = vyDiameterSign(m_font);
            ++m_read;
            break;
          case u'u':
          case u'U':
            m_underline = !m_underline;
            ++m_read;
            again = true;
            break;
          case u'o':
          case u'O':
            m_overline = !m_overline;
            ++m_read;
            again = true;
            break;
          case u'k':
          case u'K':
            m_strikethrough = !m_strikethrough;
            ++m_read;
            again = true;
            break;
          default:
            if ((c == u'v' || c == u'V') && m_allowPlaceholder) {
              m_current = 0;
              m_placeholder = true;
              ++m_read;
            } else if (textIterIsDigit(c)) {
              int32_t value = 0;
              for (int i = 0; i < 3 && !atEnd(m_read) && textIterIsDigit(*m_read); ++i)
                value = value * 10 + (*m_read++ - u'0');
              if (m_font && (m_font->typeFlags() & VyFont::kShapes10)) {
                if (value == 256)
                  value = vyDegreeSign(m_font);
                else if (value == 257)
                  value = vyPlusMinusSign(m_font);
                else if (value == 258)
                  value = vyDiameterSign(m_font);
              }
              m_current = static_cast<char16_t>(value);
            } else {
              ++m_read;
              if (m_bigFont)
                again = true;
              else
                m_current = c;
            }
            break;
          }
          if (again)
            continue;
        }
      }
    } else if (m_font) {
      const char16_t c = *m_read++;
      m_current = readBigFontChar(c);
    } else {
      const char16_t c = *m_read++;
      m_current = c;
      m_eastAsian = vyIsCjkChar(c) && c != 0x3000;
    }

    if (atEnd(m_read))
      m_lastReached = true;
    m_computed = true;
    return m_current;
  }
}

char16_t VyTextIterator::readBigFontChar(char16_t c) {
  m_lastRaw = c;
  m_fromBigFont = false;
  m_eastAsian = false;
  if (c == 0) {
    m_lastReached = true;
    return 0;
  }
  bool special = false;
  const char16_t s = vyMapSpecialChar(m_font, c, special);
  const VyFont* main = m_font;
  const uint32_t mainFlags = main ? main->typeFlags() : 0;
  if (mainFlags & (VyFont::kTrueTypeShapes | VyFont::kTrueTypeGlyphs)) {
    m_eastAsian = vyIsCjkChar(c);
    return s;
  }
  const bool mainIsUnicode = (mainFlags & VyFont::kUnicodeShapes) != 0;
  if (m_bigFont) {
    const VyFont* big = m_bigFont;
    const VyCodePageId codePage = bigFontCodePage();
    uint16_t m = 0;
    bool converted = false;
    if (codePage != 0) {
      if (special && textIterContains(main, s))
        return s;
      converted = vyWideCharToCodePageChar(c, codePage, m, false) == eOk;
      if (converted && textIterContains(big, m)) {
        m_fromBigFont = true;
        m_eastAsian = vyIsCjkChar(c);
        return static_cast<char16_t>(m);
      }
    }
    if (!mainIsUnicode) {
      if (converted && textIterContains(main, m))
        return static_cast<char16_t>(m);
      if (!textIterContains(main, c) && textIterContains(big, c)) {
        m_fromBigFont = true;
        return c;
      }
    }
    // Two units that together make one double-byte code of the big font.
    const char16_t n = atEnd(m_read) ? char16_t(0) : *m_read;
    uint16_t k = 4095;
    if (n >= 256) {
      uint16_t code = 0;
      if (codePage != 0 && vyWideCharToCodePageChar(n, codePage, code, false) == eOk)
        k = code;
    }
    uint32_t candidate = 0;
    if (converted && c < 256 && (k < 256 || n < 256) && c >= 112 && big && big->inEscapeRange(c))
      candidate = k >= 256 ? uint32_t(c) * 256 + n : uint32_t(m) * 256 + k;
    else if (codePage == 0 && c < 256)
      candidate = uint32_t(c) * 256 + n;
    if (candidate != 0 && textIterContains(big, candidate)) {
      m_fromBigFont = true;
      m_eastAsian = !textIterIsDigit(n);
      // The end of the text is never consumed.
      if (n != 0)
        ++m_read;
      return static_cast<char16_t>(candidate);
    }
  }
  if (special && textIterContains(main, s))
    return s;
  if (!mainIsUnicode) {
    m_eastAsian = vyIsCjkChar(c);
    uint16_t code = 0;
    if (vyWideCharToCodePageChar(c, m_textCodePage, code, false) == eOk ||
        vyWideCharToCodeByFontLink(c, m_textCodePage, code) == eOk)
      return static_cast<char16_t>(code);
  }
  m_eastAsian = vyIsCjkChar(c) && c != 0x3000;
  return c;
}

char16_t VyTextIterator::currentChar() {
  if (!m_computed)
    return nextChar();
  return m_current;
}

void VyTextIterator::collectChars(VyArray<char16_t>& out) {
  // Every call consumes at least one unit or ends the text, so the loop ends with the text.
  for (;;) {
    const char16_t c = nextChar();
    if (c == 0 && !m_placeholder)
      return;
    out.append(c);
  }
}

int32_t VyTextIterator::copyRun(int32_t maxLength, VyString& out) {
  const char16_t* start = m_read;
  if (atEnd(start)) {
    out = VyString();
    return 0;
  }
  int32_t result = 1;
  for (;;) {
    const char16_t c = nextChar();
    if ((c == 0 && !m_placeholder) || m_lastReached)
      break;
    if (m_read - start >= maxLength) {
      result = 3;
      break;
    }
  }
  out = VyString(start, static_cast<int32_t>(m_read - start));
  return result;
}

void VyTextIterator::toNarrow(VyAnsiString& out, VyCodePageId target) {
  const VyCodePageId textPage = vyCodePageAlias(m_textCodePage);
  const bool useTarget = vyIsDoubleByteCodePage(target) || target == textPage;
  std::string bytes;
  for (const char16_t* p = m_read; !atEnd(p); ++p) {
    const char16_t u = *p;
    if (u <= 126) {
      bytes += static_cast<char>(u);
      continue;
    }
    uint16_t code = 0;
    if (!useTarget) {
      textIterAppendEscape(bytes, u);
    } else if (!textIterEncode(u, target, true, code)) {
      if (vyWideCharToCodePageChar(u, m_textCodePage, code, false) == eOk)
        textIterAppendCode(bytes, code);
      else
        textIterAppendEscape(bytes, u);
    } else if (target == textPage) {
      textIterAppendCode(bytes, code);
    } else {
      textIterAppendEscape(bytes, u);
    }
  }
  out = VyAnsiString(bytes.data(), static_cast<int32_t>(bytes.size()), target);
}

void VyTextIterator::toCodePage(VyAnsiString& out, VyCodePageId target) {
  std::string bytes;
  for (const char16_t* p = m_read; !atEnd(p); ++p) {
    const char16_t u = *p;
    uint16_t code = 0;
    if (u <= 126)
      bytes += static_cast<char>(u);
    else if (textIterEncode(u, target, false, code))
      textIterAppendCode(bytes, code);
    else
      textIterAppendEscape(bytes, u);
  }
  out = VyAnsiString(bytes.data(), static_cast<int32_t>(bytes.size()), target);
}

// ---- VyAnsiTextIterator -------------------------------------------------------------------------

void VyAnsiTextIterator::init(const VyAnsiString& text, VyCodePageId codePage) {
  m_text = text;
  m_read = m_text.c_str();
  m_length = m_text.length();
  m_end = m_read + m_length;
  m_codePage = codePage;
  m_doubleByte = vyIsDoubleByteCodePage(codePage);
  m_current = 0;
  m_lastStart = m_read;
}

uint32_t VyAnsiTextIterator::readDigits(int32_t count, bool hexadecimal) {
  uint32_t value = 0;
  for (int32_t i = 0; i < count && m_read < m_end; ++i) {
    const char16_t c = static_cast<unsigned char>(*m_read);
    const int digit = hexadecimal ? vyHexDigitValue(c) : (textIterIsDigit(c) ? c - u'0' : -1);
    if (digit < 0)
      break;
    value = value * (hexadecimal ? 16 : 10) + static_cast<uint32_t>(digit);
    ++m_read;
  }
  return value;
}

char16_t VyAnsiTextIterator::next() {
  m_lastStart = m_read;
  if (!m_read || m_read >= m_end || *m_read == 0) {
    m_current = 0;
    return 0;
  }
  const int32_t avail = static_cast<int32_t>(m_end - m_read);
  if (vyIsUnicodeEscape(m_read, avail)) {
    m_read += 3;
    m_current = static_cast<char16_t>(readDigits(4, true));
    return m_current;
  }
  if (avail >= 8 && m_read[0] == '\\' && (m_read[1] == 'M' || m_read[1] == 'm') &&
      m_read[2] == '+' && m_read[3] >= '1' && m_read[3] <= '5') {
    uint16_t code = 0;
    VyCodePageId id = 0;
    if (vyDecodeMultiByteEscape(m_read, code, id, avail)) {
      m_read += 4;
      m_current = static_cast<char16_t>(readDigits(4, true));
      return m_current;
    }
  }
  const uint8_t byte = static_cast<uint8_t>(*m_read++);
  m_current = static_cast<char16_t>(static_cast<int16_t>(static_cast<int8_t>(byte)));
  if (m_doubleByte && m_read < m_end && *m_read != 0 && vyIsLeadByte(byte, m_codePage)) {
    m_current = static_cast<char16_t>((byte << 8) | static_cast<uint8_t>(*m_read));
    ++m_read;
  }
  return m_current;
}

int32_t VyAnsiTextIterator::copyRun(int32_t maxLength, VyAnsiString& out) {
  const char* start = m_read;
  if (!start || start >= m_end || *start == 0) {
    out = VyAnsiString();
    return 0;
  }
  int32_t result = 1;
  for (;;) {
    next();
    if (m_read >= m_end || *m_read == 0)
      break;
    if (m_read - start >= maxLength) {
      result = 3;
      break;
    }
  }
  out = VyAnsiString(start, static_cast<int32_t>(m_read - start), m_codePage);
  return result;
}
