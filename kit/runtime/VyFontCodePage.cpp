#include "kit/runtime/VyFontCodePage.h"

#include <cstdarg>
#include <cstdio>

#include "kit/runtime/VyAnsiString.h"
#include "kit/runtime/VyString.h"

namespace {

bool fontCodePageIsDriveLetter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Console output goes to the process's standard output as bytes, unchanged.
void fontCodePageWriteConsole(const char* bytes, size_t count) {
  if (count == 0)
    return;
  std::fwrite(bytes, 1, count, stdout);
  std::fflush(stdout);
}

} // namespace

VyString vyFileNamePart(const VyString& path) {
  const char16_t* text = path.c_str();
  const int32_t length = path.length();
  // Names from drawings are often Windows paths, a drive-relative "c:name" included.
  int32_t start = (length >= 2 && text[1] == u':' && fontCodePageIsDriveLetter(text[0])) ? 2 : 0;
  for (int32_t i = start; i < length; ++i)
    if (text[i] == u'\\' || text[i] == u'/')
      start = i + 1;
  return start == 0 ? path : path.mid(start);
}

VyCodePageId vyFontCharsetToCodePage(uint32_t charset) {
  switch (charset & 0xFFFF) {
  case 0: // ANSI
  case 2: // symbol
    return 30;
  case 128: // Shift JIS
    return 38;
  case 129: // Hangul
    return 40;
  case 134: // GB 2312
    return 39;
  case 136: // Big5
    return 41;
  case 161: // Greek
    return 32;
  case 162: // Turkish
    return 33;
  case 177: // Hebrew
    return 34;
  case 178: // Arabic
    return 35;
  case 186: // Baltic
    return 36;
  case 204: // Cyrillic
    return 29;
  case 222: // Thai
    return 37;
  case 238: // Central European
    return 28;
  default:
    return 0;
  }
}

int32_t vyCharToFontCharset(char16_t ch) {
  if (ch >= 0x0590 && ch <= 0x05FF)
    return 177;
  if (ch >= 0x0600 && ch <= 0x06FF)
    return 178;
  return 0;
}

// Each product is a 32-bit integer: it wraps as such on very long texts (unsigned arithmetic
// keeps that wrap defined).
double vyWeightedCharSum(const VyAnsiString& text) {
  const char* bytes = text.c_str();
  const int32_t length = text.length();
  double sum = 0.0;
  for (int32_t i = 0; i < length; ++i) {
    const uint32_t value =
        static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(bytes[i])));
    sum += static_cast<int32_t>(static_cast<uint32_t>(i + 1) * value);
  }
  return sum;
}

double vyWeightedCharSum(const VyString& text) {
  const char16_t* units = text.c_str();
  const int32_t length = text.length();
  double sum = 0.0;
  for (int32_t i = 0; i < length; ++i)
    sum += static_cast<int32_t>(static_cast<uint32_t>(i + 1) * static_cast<uint32_t>(units[i]));
  return sum;
}

void vyPrintConsole(const char16_t* format, ...) {
  VyString text;
  va_list args;
  va_start(args, format);
  text.formatV(format, args);
  va_end(args);
  fontCodePageWriteConsole(text.ansiChars(), static_cast<size_t>(text.ansiLength()));
}
