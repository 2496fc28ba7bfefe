#pragma once
// The units formatter that needs no drawing: lengths in decimal units with 4 places, angles in
// whole degrees, and colour triples read into a colour value. The database's own formatter
// derives from it and replaces the writing with the drawing's settings.
#include "kit/runtime/VySharedPtr.h"
#include "kit/runtime/VyUnitsFormatter.h"

class VyCmColorBase;
class VyString;

class VyDbBaseUnitsFormatter : public VyUnitsFormatter {
public:
  VY_RX_DECLARE_MEMBERS(VyDbBaseUnitsFormatter);

  // No colour writing without a drawing: 3 "Not implemented yet".
  virtual VyString formatColor(const VyCmColorBase& color) const;
  // "RGB:r,g,b" or "r,g,b" (optionally in double quotes, any letter case) as a colour by colour;
  // any text that is no triple gives by colour 0, 0, 0. A triple without exactly two commas, or
  // with a part that is empty, not a number or outside 0 to 255: 5 "Invalid input".
  virtual VySharedPtr<VyCmColorBase> parseColor(const VyString& text) const;

  VyString formatLinear(double value) const override;
  double unformatLinear(const VyString& text) const override;
  VyString formatAngle(double radians) const override;
  // In [0, 2 pi).
  double unformatAngle(const VyString& text) const override;
};
