#pragma once
// The text style handed to the vectorizer with every piece of text: font and big font, the
// TrueType face, size, width, slant, spacing and presentation flags. A plain value: its owners
// copy it. The setters correct out-of-range values silently. The fonts are loaded once, by the
// font services registered in the system registry.
#include <cstdint>

#include "kit/runtime/VySmartPtr.h"
#include "kit/runtime/VyString.h"

class VyDbDatabase;
class VyFont;

class VyGiTextStyle {
public:
  // Flag bits.
  enum : uint16_t {
    kShapeFile = 0x0001, // a shape file, not a text font (set by the owner)
    kUpsideDown = 0x0002,
    kVertical = 0x0004,
    kUnderlined = 0x0008,
    kOverlined = 0x0010,
    kShxFont = 0x0020,
    kLoaded = 0x0040, // the font pointers are valid
    kBackward = 0x0080,
    kFontAssigned = 0x0100, // set by the font services
    kStrikethrough = 0x0200
  };

  // Defaults; the font is the font services' default font, or null without font services.
  // VyError_NotThatKindOfClass when the registry entry is not a font services object.
  VyGiTextStyle();
  ~VyGiTextStyle();
  VyGiTextStyle(const VyGiTextStyle& other);
  VyGiTextStyle(VyGiTextStyle&& other) noexcept;
  VyGiTextStyle& operator=(const VyGiTextStyle& other);
  VyGiTextStyle& operator=(VyGiTextStyle&& other) noexcept;

  void set(const VyString& fontFileName, const VyString& bigFontFileName, double textSize,
           double xScale, double obliquingAngle, double tracking, bool backward, bool upsideDown,
           bool vertical, bool overlined, bool underlined);

  // Naming a font file makes the style an SHX style again and unloads it.
  void setFileName(const VyString& fontFileName);
  void setBigFontFileName(const VyString& bigFontFileName);
  const VyString& fileName() const { return m_fontFileName; }
  const VyString& bigFontFileName() const { return m_bigFontFileName; }

  // A TrueType face: clears both file names and the SHX flag and unloads the style. Only the low
  // 8 bits of the character set and of the pitch and family count.
  void setTtfDescriptor(const VyString& typeface, bool bold, bool italic, int charset,
                        int pitchAndFamily);
  void ttfDescriptor(VyString& typeface, bool& bold, bool& italic, int& charset,
                     int& pitchAndFamily) const;
  const VyString& typeface() const { return m_typeface; }

  void setTextSize(double size) { m_textSize = size; }
  double textSize() const { return m_textSize; }
  // Anything but a positive value stores 1.0.
  void setXScale(double xScale);
  double xScale() const { return m_xScale; }
  // Radians; kept only within 0..85 or 275..360 degrees (after reduction to one turn), else 0.
  void setObliquingAngle(double angle);
  double obliquingAngle() const { return m_obliquingAngle; }
  // Clamped to 0.75..4.
  void setTracking(double tracking);
  double tracking() const { return m_tracking; }

  void setBackward(bool on) { setFlag(kBackward, on); }
  void setUpsideDown(bool on) { setFlag(kUpsideDown, on); }
  void setVertical(bool on) { setFlag(kVertical, on); }
  void setUnderlined(bool on) { setFlag(kUnderlined, on); }
  void setOverlined(bool on) { setFlag(kOverlined, on); }
  void setStrikethrough(bool on) { setFlag(kStrikethrough, on); }
  void setShxFont(bool on) { setFlag(kShxFont, on); }
  void setLoaded(bool on) { setFlag(kLoaded, on); }
  void setFontAssigned(bool on) { setFlag(kFontAssigned, on); }
  void setShapeFile(bool on) { setFlag(kShapeFile, on); }
  bool isBackward() const { return (m_flags & kBackward) != 0; }
  bool isUpsideDown() const { return (m_flags & kUpsideDown) != 0; }
  bool isVertical() const { return (m_flags & kVertical) != 0; }
  bool isUnderlined() const { return (m_flags & kUnderlined) != 0; }
  bool isOverlined() const { return (m_flags & kOverlined) != 0; }
  bool isStrikethrough() const { return (m_flags & kStrikethrough) != 0; }
  bool isShxFont() const { return (m_flags & kShxFont) != 0; }
  bool isLoaded() const { return (m_flags & kLoaded) != 0; }
  bool isFontAssigned() const { return (m_flags & kFontAssigned) != 0; }
  bool isShapeFile() const { return (m_flags & kShapeFile) != 0; }
  uint16_t flags() const { return m_flags; }

  // Loads the fonts once through the font services. Without font services registered it throws
  // VyError 255 "Not initialized yet"; a registry entry of another class throws
  // VyError_NotThatKindOfClass.
  void loadStyleRecord(VyDbDatabase* database);
  // The found path of the font file: the stored one while loaded, else asked of the font
  // services (same errors as loadStyleRecord) and stored.
  VyString fontFilePath(VyDbDatabase* database);

  // Filled by the font services while loading.
  VyFont* font() const { return m_font.get(); }
  VyFont* bigFont() const { return m_bigFont.get(); }
  void setFont(VyFont* font);
  void setBigFont(VyFont* bigFont);
  void setFontFilePath(const VyString& path) { m_fontFilePath = path; }
  void setBigFontFilePath(const VyString& path) { m_bigFontFilePath = path; }
  const VyString& bigFontFilePath() const { return m_bigFontFilePath; }

  // A value the owner of a style table record keeps here from its database.
  void setDatabaseValue(uint32_t value) { m_databaseValue = value; }
  uint32_t databaseValue() const { return m_databaseValue; }

private:
  void setFlag(uint16_t bit, bool on) {
    m_flags = on ? uint16_t(m_flags | bit) : uint16_t(m_flags & ~bit);
  }

  uint32_t m_ttfDescriptor = 0; // bit 25 bold, 24 italic, 8..15 character set, 0..7 pitch/family
  VyString m_fontFileName;
  VyString m_typeface;
  VySmartPtr<VyFont> m_font;
  VySmartPtr<VyFont> m_bigFont;
  VyString m_fontFilePath;
  VyString m_bigFontFilePath;
  VyString m_bigFontFileName;
  double m_textSize = 0.2;
  double m_xScale = 1.0;
  double m_obliquingAngle = 0.0;
  double m_tracking = 1.0;
  uint16_t m_flags = 0;
  uint32_t m_databaseValue = 0;
};
