#pragma once
// The 32-bit colour word of every drawing colour: the top byte says how the colour is given, the
// low 24 bits hold its value (a true colour's red, green and blue, or a 16-bit index). The static
// operations work on a bare word so that owners may keep the word inside their own records; the
// members apply them to the word held here.
#include <cstdint>

class VyCmEntityColor {
public:
  enum ColorMethod : uint8_t {
    kByLayer = 0xC0,
    kByBlock = 0xC1,
    kByColor = 0xC2,    // bits 16..23 red, 8..15 green, 0..7 blue
    kByACI = 0xC3,      // bits 0..15 the colour index
    kByPen = 0xC4,      // bits 0..15 the pen index
    kForeground = 0xC5, // never stored: becomes kByACI 7
    kByDgnIndex = 0xC7, // bits 0..15 the index
    kNone = 0xC8
  };

  // Colour indices with a meaning of their own.
  enum : int16_t { kACIbyBlock = 0, kACIforeground = 7, kACIbyLayer = 256, kACInone = 257 };

  constexpr VyCmEntityColor() noexcept : m_word(uint32_t(kByLayer) << 24) {}
  // A true colour.
  constexpr VyCmEntityColor(uint8_t red, uint8_t green, uint8_t blue) noexcept
      : m_word(uint32_t(kByColor) << 24 | uint32_t(red) << 16 | uint32_t(green) << 8 | blue) {}
  // A method with its value adjusted as setColorMethod does; 5 "Invalid input" for a method
  // that is none.
  explicit VyCmEntityColor(ColorMethod method);
  // The word exactly as given, unchecked: for records that must hold a method the setters would
  // adjust (the foreground with value 0 of a fresh traits record).
  static constexpr VyCmEntityColor fromRawWord(uint32_t word) noexcept {
    VyCmEntityColor color;
    color.m_word = word;
    return color;
  }

  // Operations on a bare word. Each either succeeds or throws VyError 5 "Invalid input" and
  // leaves the word as it was.
  static void setColorMethod(uint32_t& word, uint8_t method);
  static void setColor(uint32_t& word, uint32_t packed);
  static void setColorIndex(uint32_t& word, int16_t index);
  static void setColorFromDgnIndex(uint32_t& word, int16_t index); // never throws
  // 0 by block, 256 by layer, 257 none, 1..255 a colour; 7 for pens, the foreground and a word
  // whose stored index is none of these.
  static int16_t colorIndex(const uint32_t& word);
  // The colour-index table entry as red << 16 | green << 8 | blue.
  static uint32_t lookupRgb(uint8_t index);
  // The nearest colour index 1..255 of a colour.
  static uint8_t lookupAci(uint8_t red, uint8_t green, uint8_t blue);
  // The same for a colour reference 0x00bbggrr (the top byte is ignored).
  static uint8_t nearestIndex(uint32_t colorRef);

  uint32_t color() const { return m_word; }
  void setColor(uint32_t packed) { setColor(m_word, packed); }
  ColorMethod colorMethod() const { return static_cast<ColorMethod>(m_word >> 24); }
  void setColorMethod(ColorMethod method) { setColorMethod(m_word, method); }
  int16_t colorIndex() const { return colorIndex(m_word); }
  void setColorIndex(int16_t index) { setColorIndex(m_word, index); }
  void setColorFromDgnIndex(int16_t index) { setColorFromDgnIndex(m_word, index); }
  // Makes the colour a true colour.
  void setRGB(uint8_t red, uint8_t green, uint8_t blue) {
    m_word = uint32_t(kByColor) << 24 | uint32_t(red) << 16 | uint32_t(green) << 8 | blue;
  }
  // The value bytes as stored (meaningful for kByColor).
  uint8_t red() const { return static_cast<uint8_t>(m_word >> 16); }
  uint8_t green() const { return static_cast<uint8_t>(m_word >> 8); }
  uint8_t blue() const { return static_cast<uint8_t>(m_word); }

  bool isByLayer() const { return colorMethod() == kByLayer; }
  bool isByBlock() const { return colorMethod() == kByBlock; }
  bool isByColor() const { return colorMethod() == kByColor; }
  bool isByACI() const { return colorMethod() == kByACI; }
  bool isByPen() const { return colorMethod() == kByPen; }
  bool isByDgnIndex() const { return colorMethod() == kByDgnIndex; }
  bool isNone() const { return colorMethod() == kNone; }

  bool operator==(const VyCmEntityColor& other) const { return m_word == other.m_word; }
  bool operator!=(const VyCmEntityColor& other) const { return m_word != other.m_word; }

private:
  uint32_t m_word;
};
