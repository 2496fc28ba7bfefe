#pragma once
// What the runtime asks of the font subsystem: a loaded font, and the font services object that
// the database root module registers in the system registry under vyrxFontServicesName(). The
// font subsystem implements both.
#include "VyRxObject.h"

class VyDbDatabase;
class VyGiTextStyle;
class VyString;

// A loaded font, reference counted.
class VyFont : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyFont);

  // True for an SHX (shape-compiled) font.
  virtual bool isShxFont() const = 0;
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
