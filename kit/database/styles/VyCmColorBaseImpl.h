#pragma once
// A self-contained colour value: a colour word (VyCmEntityColor layout) with a colour name and
// the name of its colour book. What the base units formatter's colour reading answers.
#include <cstdint>

#include "kit/runtime/VyGiVisualStyle.h"
#include "kit/runtime/VyString.h"

class VyCmColorBaseImpl : public VyCmColorBase {
public:
  // By colour with red, green and blue 0; no names.
  VyCmColorBaseImpl();
  ~VyCmColorBaseImpl() override;

  uint32_t color() const override { return m_word; }
  // The method byte must be one of 0xC0 to 0xC8 other than 0xC6 (else 5 "Invalid input", the
  // word unchanged); the rest of the word is kept as far as that method reads it.
  void setColor(uint32_t word) override;

  VyCmEntityColor::ColorMethod colorMethod() const {
    return static_cast<VyCmEntityColor::ColorMethod>(m_word >> 24);
  }
  // By layer, by block, by colour and none clear the rest of the word; the index methods keep
  // the 16-bit index; the foreground becomes index 7. Any other byte: 5 "Invalid input".
  void setColorMethod(uint8_t method);

  bool isByColor() const { return colorMethod() == VyCmEntityColor::kByColor; }
  bool isByLayer() const;
  bool isByBlock() const;
  bool isByACI() const { return colorMethod() == VyCmEntityColor::kByACI; }
  bool isForeground() const;
  bool isByDgnIndex() const { return colorMethod() == VyCmEntityColor::kByDgnIndex; }
  bool isNone() const;

  void setRGB(uint8_t red, uint8_t green, uint8_t blue);
  // Only for a colour by colour, else 4 "Not applicable" and the word unchanged.
  void setRed(uint8_t red);
  void setGreen(uint8_t green);
  void setBlue(uint8_t blue);
  // The byte of a colour by colour; 0 for every other method.
  uint8_t red() const;
  uint8_t green() const;
  uint8_t blue() const;

  int16_t colorIndex() const { return VyCmEntityColor::colorIndex(m_word); }
  // 0 by block, 256 by layer, 257 none, else index method; above 257: 5 "Invalid input".
  void setColorIndex(int16_t index);

  // Stores the colour name; a book name is kept only with a colour name. False when a book
  // name came without a colour name (both names are then empty).
  bool setNames(const VyString& colorName, const VyString& bookName);
  VyString colorName() const { return m_colorName; }
  VyString bookName() const { return m_bookName; }
  // The colour name when set; else "ByLayer", "ByBlock", "r,g,b", "None" or "Invalid".
  VyString displayName() const;

private:
  uint32_t m_word;
  VyString m_colorName;
  VyString m_bookName;
};
