#include "kit/database/core/VyDbBaseUnitsFormatter.h"

#include <cmath>

#include "kit/database/styles/VyCmColorBaseImpl.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyString.h"

VY_RX_DEFINE_MEMBERS(VyDbBaseUnitsFormatter, VyUnitsFormatter,
                     vyrxPseudoConstructor<VyDbBaseUnitsFormatter>)

namespace {

constexpr double kBaseUnitsTwoPi = 6.283185307179586476925286766559;

bool baseUnitsIsDigit(char16_t ch) { return ch >= u'0' && ch <= u'9'; }

// The number of commas that separate signed numbers from the start of the text; the scan ends
// at the first character that does not fit.
int32_t baseUnitsCommaCount(const VyString& text) {
  int32_t commas = 0;
  bool digits = false;
  bool sign = false;
  for (const char16_t* p = text.c_str(); *p; ++p) {
    if (baseUnitsIsDigit(*p)) {
      digits = true;
    } else if (*p == u'+' || *p == u'-') {
      if (digits || sign)
        break;
      sign = true;
    } else if (*p == u',' && digits) {
      ++commas;
      digits = false;
      sign = false;
    } else {
      break;
    }
  }
  return commas;
}

} // namespace

VyString VyDbBaseUnitsFormatter::formatColor(const VyCmColorBase&) const {
  throw VyError(eNotImplementedYet);
}

VySharedPtr<VyCmColorBase> VyDbBaseUnitsFormatter::parseColor(const VyString& source) const {
  VyCmColorBaseImpl color;
  VyString text(source);
  text.trimLeft(u'"');
  text.trimRight(u'"');
  text.makeUpper();
  const bool prefixed = text.left(4).compare(u"RGB:") == 0;
  if (prefixed || text.find(u',') >= 0) {
    if (prefixed)
      text = text.mid(4);
    if (baseUnitsCommaCount(text) != 2)
      throw VyError(eInvalidInput);
    const int32_t first = text.find(u',');
    const int32_t second = text.find(u',', first + 1);
    const int32_t red = vyParseIntInRange(text.left(first), 0, 255);
    const int32_t green = vyParseIntInRange(text.mid(first + 1, second - first - 1), 0, 255);
    const int32_t blue = vyParseIntInRange(text.mid(second + 1), 0, 255);
    color.setRGB(uint8_t(red), uint8_t(green), uint8_t(blue));
  }
  return VySharedPtr<VyCmColorBase>(new VyCmColorBaseImpl(color));
}

VyString VyDbBaseUnitsFormatter::formatLinear(double value) const {
  return vyFormatLinear(value, kVyUnitsDecimal, 4, 0, false, nullptr, nullptr);
}

double VyDbBaseUnitsFormatter::unformatLinear(const VyString& text) const {
  return vyUnformatLinear(text);
}

VyString VyDbBaseUnitsFormatter::formatAngle(double radians) const {
  return vyFormatAngle(radians, kVyAngleDegrees, 0, 0, false, nullptr);
}

double VyDbBaseUnitsFormatter::unformatAngle(const VyString& text) const {
  double angle = std::fmod(vyUnformatAngle(text), kBaseUnitsTwoPi);
  if (angle < 0.0)
    angle += kBaseUnitsTwoPi;
  // A remainder a hair below zero lands on 2 pi itself.
  if (angle >= kBaseUnitsTwoPi)
    angle = 0.0;
  return angle;
}
