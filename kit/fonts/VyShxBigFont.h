#pragma once
// Shape fonts and big fonts, as far as the text code needs them: a big font's escape ranges
// (the byte values that begin a double-byte code) and the shape numbers a font holds. Reading
// the shape index and drawing glyphs come later: loadFont answers 3 "Not implemented yet".
#include <cstdint>
#include <vector>

#include "kit/fonts/VyFontBase.h"

class VyShxFont : public VyFontBase {
public:
  bool isShxFont() const override { return true; }
  VyResult loadFont(VyStreamBuf& stream) override;
  double ascent() const override { return m_ascent; }
  double descent() const override { return m_descent; }
  int32_t listCharacters(VyArray<uint16_t>& codes) const override;
  bool containsCharacter(uint16_t code) const override;
  bool supportsVertical() const override { return (m_modes & 2) != 0; }
  VyString fileName() const override { return m_fileName; }
  void setFileName(const VyString& fileName) { m_fileName = fileName; }

protected:
  // Shape numbers, ascending, without repeats.
  std::vector<uint16_t> m_shapeNumbers;
  double m_ascent = 0.0;
  double m_descent = 0.0;
  uint8_t m_modes = 0;
  VyString m_fileName;
};

class VyShxBigFont : public VyShxFont {
public:
  struct EscapeRange {
    uint16_t first;
    uint16_t last;
  };

  VyShxBigFont() { setTypeFlags(kBigFont); }

  VyResult loadFont(VyStreamBuf& stream) override;
  bool inEscapeRange(uint16_t value) const override;
  virtual int32_t kindCode() const { return 3; }

  // Reads the part after the header text (the stream is positioned there): the header value,
  // the index count and the escape ranges. A count larger than the bytes left throws
  // VyError 28 "Invalid index"; the font keeps what it had then.
  void readHeader(VyStreamBuf& stream);
  const std::vector<EscapeRange>& escapeRanges() const { return m_escapeRanges; }
  int16_t indexCount() const { return m_indexCount; }

private:
  uint16_t m_headerValue = 0;
  int16_t m_indexCount = 0;
  std::vector<EscapeRange> m_escapeRanges;
};
