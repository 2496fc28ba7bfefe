#pragma once
// What the runtime asks of the font subsystem: a loaded font, and the font services object that
// the database root module registers in the system registry under vyrxFontServicesName(). The
// font subsystem implements both.
#include <cstdint>

#include "kit/runtime/VyRxObject.h"
#include "kit/runtime/VyString.h"

class VyDbDatabase;
class VyGiTextStyle;

// A loaded font, reference counted.
class VyFont : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyFont);

  // Type flags: the font's kind. The shape-font kinds are the bits of kShapeKindMask; each kind
  // has its own shape numbers for the degree, plus-minus and diameter signs.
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

  // True for an SHX (shape-compiled) font.
  virtual bool isShxFont() const = 0;

  // The queries text walking asks of any font; a font that does not know answers "none".
  uint32_t typeFlags() const { return m_typeFlags; }
  void setTypeFlags(uint32_t flags) { m_typeFlags = flags; }
  virtual bool containsCharacter(uint16_t code) const { return false; }
  // The name of the file the font was read from; empty when unknown.
  virtual VyString fileName() const { return VyString(); }
  // Whether a byte value begins a double-byte code of a big font; false for other fonts.
  virtual bool inEscapeRange(uint16_t value) const { return false; }

private:
  uint32_t m_typeFlags = 0;
};

class VyFontServices : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyFontServices);

  // Loads the fonts of the style for the database (which may be null): sets the style's font and
  // big font, their found file paths and, when the services chose the font themselves, its
  // font-assigned flag.
  virtual void loadStyleRecord(VyGiTextStyle& style, VyDbDatabase* database) = 0;
  // The found path of the style's font file.
  virtual VyString fontFilePath(VyGiTextStyle& style, VyDbDatabase* database) = 0;
  // The font used when a style names none; possibly null.
  virtual VySmartPtr<VyFont> defaultFont() = 0;
};
