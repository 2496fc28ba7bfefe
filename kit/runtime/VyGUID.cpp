#include "kit/runtime/VyGUID.h"

#include <cstring>

#include "kit/runtime/VyError.h"
#include "kit/runtime/VyHexDigit.h"
#include "kit/runtime/VyString.h"

const VyGUID VyGUID::kNull;

namespace {

// Digits of the eleven fields in reading order.
constexpr int kGuidFieldDigits[11] = {8, 4, 4, 2, 2, 2, 2, 2, 2, 2, 2};

bool guidIsDecoration(char16_t c) {
  return c == u'-' || c == u'{' || c == u'}' || c == u'(' || c == u')' || c == u',';
}

bool guidIsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// Reads up to 32 digits into fields; returns the digits read and whether anything other than
// decoration followed.
int guidReadFields(const char16_t* p, int32_t n, uint32_t fields[11], bool& trailing) {
  std::memset(fields, 0, 11 * sizeof(uint32_t));
  trailing = false;
  int32_t i = 0;
  while (i < n && guidIsBlank(p[i]))
    ++i;
  int field = 0, inField = 0, digits = 0;
  for (; i < n; ++i) {
    char16_t c = p[i];
    if (guidIsDecoration(c))
      continue;
    int v = vyHexDigitValue(c);
    if (v < 0 || field == 11) {
      // Blanks after the last digit are harmless; anything else is not a GUID.
      for (; i < n; ++i)
        if (!guidIsBlank(p[i]) && !guidIsDecoration(p[i]))
          trailing = true;
      break;
    }
    fields[field] = (fields[field] << 4) | static_cast<uint32_t>(v);
    ++digits;
    if (++inField == kGuidFieldDigits[field]) {
      ++field;
      inField = 0;
    }
  }
  return digits;
}

void guidPutHex(char16_t*& out, uint32_t value, int digits) {
  static const char16_t kHex[] = u"0123456789abcdef";
  for (int s = (digits - 1) * 4; s >= 0; s -= 4)
    *out++ = kHex[(value >> s) & 0xF];
}

} // namespace

VyGUID::VyGUID(uint32_t data1, uint16_t data2, uint16_t data3, const uint8_t data4[8])
    : m_data1(data1), m_data2(data2), m_data3(data3) {
  std::memcpy(m_data4, data4, 8);
}

VyGUID& VyGUID::parse(const VyString& text) {
  uint32_t f[11];
  bool trailing;
  guidReadFields(text.c_str(), text.length(), f, trailing);
  m_data1 = f[0];
  m_data2 = static_cast<uint16_t>(f[1]);
  m_data3 = static_cast<uint16_t>(f[2]);
  for (int i = 0; i < 8; ++i)
    m_data4[i] = static_cast<uint8_t>(f[3 + i]);
  return *this;
}

bool VyGUID::isValidText(const VyString& text) {
  uint32_t f[11];
  bool trailing;
  return guidReadFields(text.c_str(), text.length(), f, trailing) == 32 && !trailing;
}

VyString VyGUID::toString(int form) const {
  if (form < 0 || form > 4)
    throw VyError(eNotHandled);
  char16_t buf[64];
  char16_t* o = buf;
  if (form == 2 || form == 4)
    *o++ = u'{';
  else if (form == 3)
    *o++ = u'(';
  if (form == 4) {
    guidPutHex(o, m_data1, 8);
    *o++ = u',';
    guidPutHex(o, m_data2, 4);
    *o++ = u',';
    guidPutHex(o, m_data3, 4);
    *o++ = u',';
    *o++ = u'{';
    for (int i = 0; i < 8; ++i) {
      if (i)
        *o++ = u',';
      guidPutHex(o, m_data4[i], 2);
    }
    *o++ = u'}';
    *o++ = u'}';
  } else {
    char16_t sep = form == 0 ? 0 : u'-';
    guidPutHex(o, m_data1, 8);
    if (sep)
      *o++ = sep;
    guidPutHex(o, m_data2, 4);
    if (sep)
      *o++ = sep;
    guidPutHex(o, m_data3, 4);
    if (sep)
      *o++ = sep;
    guidPutHex(o, m_data4[0], 2);
    guidPutHex(o, m_data4[1], 2);
    if (sep)
      *o++ = sep;
    for (int i = 2; i < 8; ++i)
      guidPutHex(o, m_data4[i], 2);
    if (form == 2)
      *o++ = u'}';
    else if (form == 3)
      *o++ = u')';
  }
  return VyString(buf, static_cast<int32_t>(o - buf));
}

void VyGUID::toBytes(uint8_t out[16]) const {
  out[0] = static_cast<uint8_t>(m_data1);
  out[1] = static_cast<uint8_t>(m_data1 >> 8);
  out[2] = static_cast<uint8_t>(m_data1 >> 16);
  out[3] = static_cast<uint8_t>(m_data1 >> 24);
  out[4] = static_cast<uint8_t>(m_data2);
  out[5] = static_cast<uint8_t>(m_data2 >> 8);
  out[6] = static_cast<uint8_t>(m_data3);
  out[7] = static_cast<uint8_t>(m_data3 >> 8);
  std::memcpy(out + 8, m_data4, 8);
}

VyGUID VyGUID::fromBytes(const uint8_t b[16]) {
  return VyGUID(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                    static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24,
                static_cast<uint16_t>(b[4] | b[5] << 8), static_cast<uint16_t>(b[6] | b[7] << 8),
                b + 8);
}

bool VyGUID::isNull() const { return *this == kNull; }

bool VyGUID::operator==(const VyGUID& o) const {
  return m_data1 == o.m_data1 && m_data2 == o.m_data2 && m_data3 == o.m_data3 &&
         std::memcmp(m_data4, o.m_data4, 8) == 0;
}

bool VyGUID::operator<(const VyGUID& o) const {
  uint8_t a[16], b[16];
  toBytes(a);
  o.toBytes(b);
  return std::memcmp(a, b, 16) < 0;
}
