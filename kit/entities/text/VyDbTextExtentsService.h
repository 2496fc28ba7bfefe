#pragma once
// What the single-line text asks of the font layer to measure itself: the box of a text drawn
// with a text style, the pen's end position and the metrics of the style's fonts. The font
// layer registers an implementation in the system's service dictionary under
// vyDbTextExtentsServiceName(); until one is registered every measurement throws 3 "Not
// implemented yet", so nothing is ever placed from a made-up width, and the drawing's host is
// warned.
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/runtime/VyRxObject.h"

class VyDbDatabase;
class VyGiTextStyle;
class VyString;

// A measured text, in text units relative to the insertion point (X along the baseline).
struct VyDbTextMeasurement {
  VyGePoint3d minimum;
  VyGePoint3d maximum;
  // The advance point after the last character.
  VyGePoint3d endPosition;
  // Whether the style's font is an SHX font, and whether it has a font at all.
  bool shxFont = false;
  bool hasFont = false;
  // The font's height above and depth below the baseline, in font units.
  double fontAbove = 0.0;
  double fontBelow = 0.0;
  // The same for the big font, when the style has one.
  bool hasBigFont = false;
  double bigFontAbove = 0.0;
  double bigFontBelow = 0.0;
};

class VyDbTextExtentsService : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyDbTextExtentsService);

  // Measures the whole text (characters taken with "%%" codes interpreted, the box covering the
  // characters' cells) drawn with the style in a context bound to the database (may be null).
  virtual void measure(VyDbDatabase* database, const VyGiTextStyle& style, const VyString& text,
                       VyDbTextMeasurement& out) const = 0;
};

// "VyDbTextExtentsService".
const VyString& vyDbTextExtentsServiceName();
// The registered service, or null when none is registered.
VySmartPtr<VyDbTextExtentsService> vyDbTextExtentsService();
// The warning a database's host hears, once per database, when a text of it needed measuring and
// no service was registered.
const VyString& vyDbNoTextExtentsServiceWarning();
// Measures through the registered service; 3 "Not implemented yet" (thrown) without one, after
// warning the database's host (once per database; nothing for a null database).
void vyDbMeasureText(VyDbDatabase* database, const VyGiTextStyle& style, const VyString& text,
                     VyDbTextMeasurement& out);
