#pragma once
// The queries every font of the font layer answers beyond the runtime's bare VyFont: its kind
// (type flags), metrics, the characters it holds and its file. Shape fonts, big fonts and
// TrueType fonts derive from it; the text iterator and the text layout ask these of the fonts a
// text style holds.
#include <cstdint>

#include "VyArray.h"
#include "VyFontServices.h"
#include "VyResult.h"
#include "VyString.h"

class VyStreamBuf;

class VyFontBase : public VyFont {
public:
  // Type flags; the shape-font kinds are the bits of kShapeKindMask.
  enum TypeFlag : uint32_t {
    kBigFont = 0x001,
    kUnicodeShapes = 0x002, // shape numbers are Unicode code points
    kShapes10 = 0x004,
    kShapes11 = 0x008,
    kShapesWithHighSigns = 0x010, // a shapes font defining both 127 and 248
    kTrueTypeShapes = 0x020,
    kToleranceFont = 0x040,
    kPlusMinus177 = 0x080, // only the plus-minus sign is at 177
    kShapes11Header = 0x100,
    kTrueTypeGlyphs = 0x200,
    kShapeKindMask = 0x1DF,
  };

  uint32_t typeFlags() const { return m_typeFlags; }
  void setTypeFlags(uint32_t flags) { m_typeFlags = flags; }

  virtual VyResult loadFont(VyStreamBuf& stream) = 0;
  virtual double ascent() const = 0;
  virtual double descent() const = 0;
  // Appends every character code of the font, ascending; returns how many were appended.
  virtual int32_t listCharacters(VyArray<uint16_t>& codes) const = 0;
  virtual bool containsCharacter(uint16_t code) const = 0;

  virtual double lineHeight() const { return descent() + ascent(); }
  virtual double extraLeading() const { return 0.0; }
  virtual double underlineOffset(double size) const { return size * -0.2; }
  virtual double overlineOffset(double size) const { return size * 1.2; }
  virtual bool isShapeFont() const { return true; }
  virtual double widthMetric() const { return 0.0; }
  virtual bool supportsVertical() const { return false; }
  virtual VyString fileName() const { return VyString(); }
  // Whether a byte value begins a double-byte code of a big font; false for other fonts.
  virtual bool inEscapeRange(uint16_t value) const;

  // The queries of a font, null for a null font or one that does not answer them.
  static const VyFontBase* queriesOf(const VyFont* font);

private:
  uint32_t m_typeFlags = 0;
};
