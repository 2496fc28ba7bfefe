#pragma once
// The colour value that database objects hold wherever a full colour is stored: the entity colour
// word with the name of a colour-book colour and the name of its book. A plain value: objects
// embed it and copy it freely. The word-level rules are VyCmEntityColor's; this class applies them
// to its own word and adds the names, the display text and the file forms.
#include <cstdint>

#include "kit/runtime/VyCmEntityColor.h"
#include "kit/runtime/VyGiVisualStyle.h"
#include "kit/runtime/VyString.h"

class VyDbDwgFiler;
class VyDbDxfFiler;
class VyDbFiler;
class VyDbObject;

class VyCmColor : public VyCmColorBase {
public:
  // By layer, no names.
  VyCmColor();
  VyCmColor(const VyCmColor& other);
  // The word starts at 0 and takes the method as setColorMethod does; 5 for a method that is
  // none.
  explicit VyCmColor(VyCmEntityColor::ColorMethod method);
  // From any colour object: its word through the validating setter; names when it carries any.
  explicit VyCmColor(const VyCmColorBase& other);
  ~VyCmColor() override;

  // Plain assignment copies the word and the names as they are.
  VyCmColor& operator=(const VyCmColor& other);
  // As the constructor from a colour object, on an existing value.
  VyCmColor& assignFromBase(const VyCmColorBase& other);

  // A colour read through its own DWG read from a default colour (what a partial undo replays);
  // 20 "Null object pointer" without a filer.
  static VyCmColor readFromFiler(VyDbDwgFiler* filer);

  bool operator==(const VyCmColor& other) const;
  bool operator!=(const VyCmColor& other) const { return !(*this == other); }

  // ---- The word ----
  uint32_t color() const override { return m_word; }
  // The validating setter (VyCmEntityColor::setColor); 5 "Invalid input" for a word whose method
  // is none or an index word above 257. The names stay.
  void setColor(uint32_t word) override;

  VyCmEntityColor::ColorMethod colorMethod() const {
    return static_cast<VyCmEntityColor::ColorMethod>(m_word >> 24);
  }
  // 5 "Invalid input" for a byte that is no method; kForeground stores kByACI 7.
  void setColorMethod(uint8_t method);

  bool isByColor() const { return colorMethod() == VyCmEntityColor::kByColor; }
  bool isByLayer() const;
  bool isByBlock() const;
  bool isByACI() const { return colorMethod() == VyCmEntityColor::kByACI; }
  bool isForeground() const;
  // This value never reports a DGN index (callers treat such colours by their index).
  bool isByDgnIndex() const { return false; }
  bool isNone() const { return colorMethod() == VyCmEntityColor::kNone; }

  // Makes the value a true colour; the names stay.
  void setRGB(uint8_t red, uint8_t green, uint8_t blue);
  // Only for a true colour, else 4 "Not applicable".
  void setRed(uint8_t red);
  void setGreen(uint8_t green);
  void setBlue(uint8_t blue);
  // A true colour's bytes; for an index colour the colour-index table entry of its index (0 for
  // an index word holding a value above 255); 0 for every other method.
  uint8_t red() const;
  uint8_t green() const;
  uint8_t blue() const;

  // 256 by layer, 0 by block, 257 none, the nearest index of a true colour, 7 for pens and the
  // foreground.
  int16_t colorIndex() const { return VyCmEntityColor::colorIndex(m_word); }
  // 0 by block, 256 by layer, 257 none, else an index colour; above 257 (as an unsigned 16-bit
  // value, so negatives too) 5 "Invalid input".
  void setColorIndex(int16_t index);

  // ---- Names ----
  // Keeps a book name only together with a colour name; false when a book name was given without
  // a colour name (it is then dropped).
  bool setNames(const VyString& colorName, const VyString& bookName = VyString());
  VyString colorName() const { return m_colorName; }
  VyString bookName() const { return m_bookName; }
  // The colour name when there is one, else "BYLAYER", "BYBLOCK", "r,g,b", a colour's name for
  // indexes 1 to 7, the index as a number, "None".
  VyString colorNameForDisplay() const;
  // The text of DXF group 430: empty without a colour name, else book name (or "UNNAMED"), "$",
  // colour name.
  VyString colorBookKey() const;
  // Splits a key at its first "$"; false and nothing changed without one.
  bool setNamesFromColorBookKey(const VyString& key);

  // The bare entity colour of the value.
  VyCmEntityColor toEntityColor() const;

  // ---- File forms ----
  // DWG: versions below 24 hold the colour index only; later ones the word and the names.
  // object: the object being read, named in reports of a bad index (null: the one the filer's
  // controller reads).
  void readDwg(VyDbDwgFiler* filer, const VyDbObject* object = nullptr);
  void writeDwg(VyDbDwgFiler* filer) const;
  // DXF: group 62 (+ base), and for version 24 and later true colours 420 and 430 (+ base).
  void readDxf(VyDbDxfFiler* filer, int32_t baseCode = 0, const VyDbObject* object = nullptr);
  void writeDxf(VyDbDxfFiler* filer, int32_t baseCode = 0) const;

private:
  uint32_t m_word;
  VyString m_colorName;
  VyString m_bookName;
};

// A colour index read from a file: 0..257 passes; any other value is reported (an audit error
// through the filer's controller, else a host warning naming the object) and becomes 256.
// object: the object being read; null names the object the filer's controller reads.
int16_t vyCmValidateColorIndex(int16_t index, const VyDbFiler* filer, const VyDbObject* object);

// A bare entity colour word filed as one 32-bit integer.
void vyCmWriteDwgWord(VyDbDwgFiler* filer, const VyCmEntityColor& color);
VyCmEntityColor vyCmReadDwgWord(VyDbDwgFiler* filer);
