#include "kit/database/objects/VyDbHandle.h"

#include <type_traits>

#include "kit/runtime/VyHexDigit.h"
#include "kit/runtime/VyString.h"

const VyDbHandle g_vyDbNullHandle;

int VyDbHandle::significantBytes() const {
  int n = 0;
  for (uint64_t v = m_value; v != 0; v >>= 8)
    ++n;
  return n;
}

int VyDbHandle::toHexChars(char16_t (&buf)[17]) const {
  static const char16_t kHandleHexDigits[] = u"0123456789ABCDEF";
  char16_t tmp[16];
  int n = 0;
  uint64_t v = m_value;
  do {
    tmp[n++] = kHandleHexDigits[v & 0xF];
    v >>= 4;
  } while (v != 0);
  for (int i = 0; i < n; ++i)
    buf[i] = tmp[n - 1 - i];
  buf[n] = 0;
  return n;
}

VyString VyDbHandle::ascii() const {
  char16_t buf[17];
  int n = toHexChars(buf);
  return VyString(buf, n);
}

VyString VyDbHandle::toString() const { return ascii(); }

bool VyDbHandle::fromHexText(const char16_t* text, int32_t length) {
  if (!text)
    return false;
  if (length < 0) {
    length = 0;
    while (text[length] != 0)
      ++length;
  }
  if (length == 0)
    return false;
  uint64_t v = 0;
  int digits = 0;
  for (int32_t i = 0; i < length; ++i) {
    char16_t c = text[i];
    const int digit = vyHexDigitValue(c);
    if (digit < 0)
      return false;
    const unsigned d = unsigned(digit);
    // Leading zeros do not count against the 16 digits a 64-bit value has.
    if (digits > 0 || d != 0)
      ++digits;
    if (digits > 16)
      return false;
    v = (v << 4) | d;
  }
  m_value = v;
  return true;
}

namespace {

template <class Char> uint64_t lenientHexValue(const Char* text) {
  if (!text)
    return 0;
  while (*text == Char(' ') || *text == Char('\t'))
    ++text;
  uint64_t v = 0;
  for (; *text; ++text) {
    const int digit = vyHexDigitValue(char32_t(std::make_unsigned_t<Char>(*text)));
    if (digit < 0)
      return 0;
    v = (v << 4) | unsigned(digit);
  }
  return v;
}

} // namespace

VyDbHandle VyDbHandle::fromLenientText(const char16_t* text) { return lenientHexValue(text); }

VyDbHandle VyDbHandle::fromLenientText(const char* text) { return lenientHexValue(text); }
