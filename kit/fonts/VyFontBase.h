#pragma once
// What every font of the font layer answers beyond the runtime's VyFont (kind, characters, file):
// loading and metrics. Shape fonts, big fonts and TrueType fonts derive from it.
#include <cstdint>

#include "kit/runtime/VyArray.h"
#include "kit/runtime/VyFontServices.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyString.h"

class VyStreamBuf;

class VyFontBase : public VyFont {
public:
  virtual VyResult loadFont(VyStreamBuf& stream) = 0;
  virtual double ascent() const = 0;
  virtual double descent() const = 0;
  // Appends every character code of the font, ascending; returns how many were appended.
  virtual int32_t listCharacters(VyArray<uint16_t>& codes) const = 0;
  // Every font of the font layer knows its characters.
  bool containsCharacter(uint16_t code) const override = 0;

  virtual double lineHeight() const { return descent() + ascent(); }
  virtual double extraLeading() const { return 0.0; }
  virtual double underlineOffset(double size) const { return size * -0.2; }
  virtual double overlineOffset(double size) const { return size * 1.2; }
  virtual bool isShapeFont() const { return true; }
  virtual double widthMetric() const { return 0.0; }
  virtual bool supportsVertical() const { return false; }
};
