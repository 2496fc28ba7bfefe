#pragma once
// The handle of a database object: a 64-bit number unique within its database. Handle 0 is the
// null handle. Text form is upper-case hexadecimal without leading zeros ("0" for the null handle).
#include <compare>
#include <concepts>
#include <cstdint>

class VyString;

class VyDbHandle {
public:
  constexpr VyDbHandle() = default;
  constexpr VyDbHandle(uint64_t value) : m_value(value) {}

  constexpr uint64_t value() const { return m_value; }
  constexpr operator uint64_t() const { return m_value; }
  constexpr bool isNull() const { return m_value == 0; }
  constexpr void setNull() { m_value = 0; }

  constexpr VyDbHandle& operator=(uint64_t value) {
    m_value = value;
    return *this;
  }
  // Handles wrap at 2^64 like the unsigned number they are.
  constexpr VyDbHandle& operator++() {
    ++m_value;
    return *this;
  }
  constexpr VyDbHandle operator++(int) {
    VyDbHandle old = *this;
    ++m_value;
    return old;
  }
  constexpr VyDbHandle& operator+=(uint64_t n) {
    m_value += n;
    return *this;
  }
  // Integer arguments of any type take these rather than the built-in operators on the
  // converted value, which would be ambiguous.
  template <std::integral T> constexpr VyDbHandle operator+(T n) const {
    return VyDbHandle(m_value + static_cast<uint64_t>(n));
  }

  friend constexpr bool operator==(VyDbHandle a, VyDbHandle b) { return a.m_value == b.m_value; }
  friend constexpr std::strong_ordering operator<=>(VyDbHandle a, VyDbHandle b) {
    return a.m_value <=> b.m_value;
  }
  template <std::integral T> friend constexpr bool operator==(VyDbHandle a, T b) {
    return a.m_value == static_cast<uint64_t>(b);
  }
  template <std::integral T> friend constexpr std::strong_ordering operator<=>(VyDbHandle a, T b) {
    return a.m_value <=> static_cast<uint64_t>(b);
  }

  // The number of bytes needed to hold the value (0 for the null handle, at most 8).
  int significantBytes() const;
  // Writes the hexadecimal digits and a terminating zero into buf; returns the digit count
  // (1 to 16). No allocation.
  int toHexChars(char16_t (&buf)[17]) const;
  // The hexadecimal text ("0" for the null handle).
  VyString ascii() const;
  VyString toString() const;
  // Parses hexadecimal digits (either case, no prefix, at most 16 significant digits). False for
  // an empty text, any other character, or a value beyond 64 bits; the handle is then unchanged.
  bool fromHexText(const char16_t* text, int32_t length = -1);
  // The forgiving reading of handle text: blanks and tabs before the digits are skipped, then
  // every character up to the end must be a hexadecimal digit, else the handle is null; null and
  // empty text give the null handle too. Digits beyond sixteen push the first ones out.
  static VyDbHandle fromLenientText(const char16_t* text);
  static VyDbHandle fromLenientText(const char* text);

private:
  uint64_t m_value = 0;
};

// Handle queries that have no stub to read answer this.
extern const VyDbHandle g_vyDbNullHandle;
