#pragma once
// A 128-bit globally unique identifier, kept in the byte order of the classic GUID record: a
// 32-bit part, two 16-bit parts (each least significant byte first) and eight single bytes.
#include <cstdint>

class VyString;

class VyGUID {
public:
  constexpr VyGUID() = default;
  constexpr VyGUID(uint32_t data1, uint16_t data2, uint16_t data3, uint8_t b0, uint8_t b1,
                   uint8_t b2, uint8_t b3, uint8_t b4, uint8_t b5, uint8_t b6, uint8_t b7)
      : m_data1(data1), m_data2(data2), m_data3(data3), m_data4{b0, b1, b2, b3, b4, b5, b6, b7} {}
  VyGUID(uint32_t data1, uint16_t data2, uint16_t data3, const uint8_t data4[8]);

  // Reads hexadecimal digits into the fields in order, ignoring '-', '{', '}', '(', ')' and ','
  // and the case of the letters, so every text form below reads back. Reading stops at the first
  // other character; the fields it does not reach become zero. Returns this GUID.
  VyGUID& parse(const VyString& text);
  // True when parse would find all 32 digits and nothing else.
  static bool isValidText(const VyString& text);

  // Text forms, lower-case digits:
  // 0 "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", 1 "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx",
  // 2 the same in braces, 3 the same in parentheses,
  // 4 "{xxxxxxxx,xxxx,xxxx,{xx,xx,xx,xx,xx,xx,xx,xx}}". Any other form throws VyError 294.
  VyString toString(int form = 1) const;

  uint32_t data1() const { return m_data1; }
  uint16_t data2() const { return m_data2; }
  uint16_t data3() const { return m_data3; }
  const uint8_t* data4() const { return m_data4; }

  // The 16 bytes in stored order (parts least significant byte first).
  void toBytes(uint8_t out[16]) const;
  static VyGUID fromBytes(const uint8_t bytes[16]);

  bool isNull() const;
  bool operator==(const VyGUID& other) const;
  bool operator!=(const VyGUID& other) const { return !(*this == other); }
  // Ordering by stored bytes, for sorted containers.
  bool operator<(const VyGUID& other) const;

  // The all-zero GUID.
  static const VyGUID kNull;

private:
  uint32_t m_data1 = 0;
  uint16_t m_data2 = 0;
  uint16_t m_data3 = 0;
  uint8_t m_data4[8] = {};
};
