// Whole-text conversions and their escapes. No character is dropped: what a code page cannot hold
// travels as "\U+XXXX" in narrow text, and what cannot be decoded as "\M+nXXXX" in wide text.
#include "kit/runtime/VyTextConv.h"

#include <cstring>

#include "kit/runtime/VyCodePage.h"
#include "kit/runtime/VyHexDigit.h"
#include "kit/runtime/VyString.h"

namespace {

constexpr char16_t kVyTextConvReplacement = 0xFFFD;
constexpr char kVyTextConvHexDigits[] = "0123456789ABCDEF";

// Four hex digits, most significant first. Stops at the first non-digit, so a zero-terminated
// text is never read past its end.
template <class C> bool vyTextConvHex4(const C* p, uint16_t& value) {
  unsigned v = 0;
  for (int i = 0; i < 4; ++i) {
    int d = vyHexDigitValue(static_cast<unsigned>(p[i]));
    if (d < 0)
      return false;
    v = (v << 4) | unsigned(d);
  }
  value = uint16_t(v);
  return true;
}

template <class C> bool vyTextConvParseUnicode(const C* p, int32_t avail, char16_t& ch) {
  if (!p || (avail >= 0 && avail < 7))
    return false;
  uint16_t v;
  if (p[0] != C('\\') || (p[1] != C('U') && p[1] != C('u')) || p[2] != C('+') ||
      !vyTextConvHex4(p + 3, v))
    return false;
  // A zero would end the text it is decoded into and lose everything after it.
  if (v == 0)
    return false;
  ch = char16_t(v);
  return true;
}

// The escape digit of a double-byte id, and the id each digit reads as.
int vyTextConvEscapeDigit(VyCodePageId id) {
  switch (id) {
  case 22:
  case 38:
    return 1;
  case 24:
  case 41:
    return 2;
  case 25:
  case 40:
    return 3;
  case 26:
  case 42:
    return 4;
  case 31:
  case 39:
    return 5;
  default:
    return 0;
  }
}

constexpr VyCodePageId kVyTextConvDigitIds[6] = {0, 38, 41, 40, 42, 39};

} // namespace

bool vyIsUnicodeEscape(const char* p, int32_t avail) {
  char16_t ch;
  return vyTextConvParseUnicode(p, avail, ch);
}

bool vyDecodeUnicodeEscape(const char* p, char16_t& ch, int32_t avail) {
  return vyTextConvParseUnicode(p, avail, ch);
}

bool vyDecodeWideUnicodeEscape(const char16_t* p, char16_t& ch, int32_t avail) {
  return vyTextConvParseUnicode(p, avail, ch);
}

bool vyDecodeMultiByteEscape(const char* p, uint16_t& code, VyCodePageId& id, int32_t avail) {
  if (!p || (avail >= 0 && avail < 8))
    return false;
  uint16_t v;
  if (p[0] != '\\' || (p[1] != 'M' && p[1] != 'm') || p[2] != '+' || p[3] < '1' || p[3] > '5' ||
      !vyTextConvHex4(p + 4, v))
    return false;
  code = v;
  id = kVyTextConvDigitIds[p[3] - '0'];
  return true;
}

bool vyIsMultiByteEscape(const char* p, int32_t avail) {
  uint16_t code;
  VyCodePageId id;
  return vyDecodeMultiByteEscape(p, code, id, avail);
}

int32_t vyEncodeUnicodeEscape(char16_t ch, char* buf, int32_t size) {
  if (!buf || size < 7)
    return 0;
  buf[0] = '\\';
  buf[1] = 'U';
  buf[2] = '+';
  for (int i = 0; i < 4; ++i)
    buf[3 + i] = kVyTextConvHexDigits[(ch >> (12 - 4 * i)) & 0xF];
  return 7;
}

int32_t vyEncodeMultiByteEscape(uint16_t code, VyCodePageId id, char16_t* buf, int32_t size) {
  if (!buf || size < 8)
    return 0;
  buf[0] = u'\\';
  buf[1] = u'M';
  buf[2] = u'+';
  buf[3] = char16_t(u'0' + vyTextConvEscapeDigit(id));
  for (int i = 0; i < 4; ++i)
    buf[4 + i] = char16_t(kVyTextConvHexDigits[(code >> (12 - 4 * i)) & 0xF]);
  return 8;
}

void vyMultiByteToWide(VyCodePageId id, const char* bytes, int32_t n, std::u16string& out) {
  if (id == kVyCodePageUtf8) {
    vyUtf8ToWide(bytes, n, out);
    return;
  }
  out.clear();
  if (!bytes || n <= 0)
    return;
  out.reserve(size_t(n));
  const auto* s = reinterpret_cast<const uint8_t*>(bytes);
  const int32_t end = n;
  int32_t i = 0;
  while (i < end && s[i] != 0) {
    const uint8_t b = s[i];
    if (b == '\\') {
      char16_t ch;
      if (vyDecodeUnicodeEscape(bytes + i, ch, end - i)) {
        out.push_back(ch);
        i += 7;
        continue;
      }
      uint16_t code;
      VyCodePageId escId;
      if (vyDecodeMultiByteEscape(bytes + i, code, escId, end - i)) {
        if (vyCodePageCharToWide(code, escId, ch) == eOk && ch != 0) {
          out.push_back(ch);
        } else {
          for (int k = 0; k < 8; ++k)
            out.push_back(char16_t(s[i + k]));
        }
        i += 8;
        continue;
      }
    }
    if (b < 0x80) {
      out.push_back(char16_t(b));
      ++i;
      continue;
    }
    uint16_t code = b;
    bool isDouble = false;
    if (vyIsLeadByte(b, id)) {
      if (i + 1 < end && s[i + 1] != 0) {
        code = uint16_t((b << 8) | s[i + 1]);
        isDouble = true;
      } else {
        // A lead byte that ends the text may still be a character of the ANSI code page.
        char16_t ch;
        if (vyCodePageCharToWide(b, kVyCodePageAscii, ch) == eOk && ch != 0 && ch != u'?') {
          out.push_back(ch);
          ++i;
          continue;
        }
      }
    }
    i += isDouble ? 2 : 1;
    char16_t ch;
    if (vyCodePageCharToWide(code, id, ch) == eOk && ch != 0 && ch != u'?') {
      out.push_back(ch);
    } else if (isDouble && vyIsDoubleByteCodePage(id)) {
      char16_t esc[8];
      vyEncodeMultiByteEscape(code, id, esc, 8);
      out.append(esc, 8);
    } else if (isDouble) {
      // No escape digit names this code page: keep both bytes, each as its own unit.
      out.push_back(char16_t(code >> 8));
      out.push_back(char16_t(code & 0xFF));
    } else {
      out.push_back(char16_t(code));
    }
  }
}

void vyWideToMultiByte(VyCodePageId id, const char16_t* text, int32_t n, std::string& out) {
  if (id == kVyCodePageUtf8) {
    vyWideToUtf8(text, n, out);
    return;
  }
  out.clear();
  if (!text || n <= 0)
    return;
  out.reserve(size_t(n));
  for (int32_t i = 0; i < n && text[i] != 0; ++i) {
    const char16_t u = text[i];
    if (u < 0x80) {
      out.push_back(char(u));
      continue;
    }
    uint16_t code;
    if (vyWideCharToCodePageChar(u, id, code, false) == eOk) {
      if (code > 0xFF)
        out.push_back(char(code >> 8));
      out.push_back(char(code & 0xFF));
    } else {
      char esc[7];
      vyEncodeUnicodeEscape(u, esc, 7);
      out.append(esc, 7);
    }
  }
}

void vyWideToUtf8(const char16_t* text, int32_t n, std::string& out) {
  out.clear();
  if (!text || n < 0)
    return;
  // n = 0: no limit; the text ends at its zero unit.
  const size_t limit = n == 0 ? SIZE_MAX : size_t(n);
  for (size_t i = 0; i < limit && text[i] != 0; ++i) {
    const char32_t u = text[i];
    if (u < 0x80) {
      out.push_back(char(u));
    } else if (u < 0x800) {
      out.push_back(char(0xC0 | (u >> 6)));
      out.push_back(char(0x80 | (u & 0x3F)));
    } else if (u >= 0xD800 && u <= 0xDBFF && i + 1 < limit && text[i + 1] >= 0xDC00 &&
               text[i + 1] <= 0xDFFF) {
      const char32_t cp = 0x10000 + ((u - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
      out.push_back(char(0xF0 | (cp >> 18)));
      out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(char(0x80 | (cp & 0x3F)));
      ++i;
    } else {
      out.push_back(char(0xE0 | (u >> 12)));
      out.push_back(char(0x80 | ((u >> 6) & 0x3F)));
      out.push_back(char(0x80 | (u & 0x3F)));
    }
  }
}

void vyUtf8ToWide(const char* bytes, int32_t n, std::u16string& out) {
  out.clear();
  if (!bytes || n < 0)
    return;
  // n = 0: up to the terminating zero. Nothing is ever read past `end`.
  const size_t end = n == 0 ? std::strlen(bytes) : size_t(n);
  const auto* s = reinterpret_cast<const uint8_t*>(bytes);
  out.reserve(end);
  size_t i = 0;
  while (i < end && s[i] != 0) {
    const uint8_t b0 = s[i];
    size_t len = 0;
    char32_t cp = 0, minimum = 0;
    if (b0 >= 0xC0 && b0 <= 0xDF) {
      len = 2, cp = b0 & 0x1F, minimum = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      len = 3, cp = b0 & 0x0F, minimum = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF7) {
      len = 4, cp = b0 & 0x07, minimum = 0x10000;
    }
    bool whole = len != 0 && i + len <= end;
    for (size_t k = 1; whole && k < len; ++k) {
      if ((s[i + k] & 0xC0) != 0x80)
        whole = false;
      else
        cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    if (!whole) {
      // A byte outside any complete sequence is read as Latin-1, so that narrow text mistaken
      // for UTF-8 keeps its characters.
      out.push_back(char16_t(b0));
      ++i;
      continue;
    }
    i += len;
    if (cp < minimum || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
      out.push_back(kVyTextConvReplacement);
    } else if (cp >= 0x10000) {
      out.push_back(char16_t(0xD800 + ((cp - 0x10000) >> 10)));
      out.push_back(char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      out.push_back(char16_t(cp));
    }
  }
}

bool vyDecodeUnicodeEscapes(const char16_t* text, int32_t n, std::u16string& out) {
  if (!text || n <= 0)
    return false;
  int32_t len = 0;
  bool any = false;
  for (; len < n && text[len] != 0; ++len)
    if (text[len] == u'\\' && len + 2 < n && (text[len + 1] == u'U' || text[len + 1] == u'u') &&
        text[len + 2] == u'+')
      any = true;
  if (!any)
    return false;
  out.clear();
  out.reserve(size_t(len));
  for (int32_t i = 0; i < len;) {
    char16_t ch;
    if (text[i] == u'\\' && vyDecodeWideUnicodeEscape(text + i, ch, len - i)) {
      out.push_back(ch);
      i += 7;
    } else {
      out.push_back(text[i++]);
    }
  }
  return true;
}

VyString vyDecodeUnicodeEscapes(const VyString& text) {
  std::u16string out;
  if (!vyDecodeUnicodeEscapes(text.c_str(), text.length(), out))
    return text;
  return VyString(out.data(), int32_t(out.size()));
}
