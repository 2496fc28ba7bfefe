#pragma once
// Lengths and angles as users see and type them: scientific, decimal, engineering (feet and
// decimal inches), architectural (feet and fractional inches) and fractional lengths; decimal
// degrees, degrees/minutes/seconds, grads, radians and surveyor's bearings. No locale is ever
// consulted: the separators are the caller's.
//
// Lengths are in drawing units (inches for engineering and architectural, 12 to the foot);
// angles are in radians at the interfaces. The foot mark is ', the inch mark ".
#include <cstdint>

#include "kit/runtime/VyRxObject.h"

class VyString;

// Linear unit kinds; any other value counts as decimal.
constexpr int32_t kVyUnitsScientific = 1;
constexpr int32_t kVyUnitsDecimal = 2;
constexpr int32_t kVyUnitsEngineering = 3;
constexpr int32_t kVyUnitsArchitectural = 4;
constexpr int32_t kVyUnitsFractional = 5;

// Angular unit kinds; any other value counts as decimal degrees.
constexpr int32_t kVyAngleDegrees = 0;
constexpr int32_t kVyAngleDegMinSec = 1;
constexpr int32_t kVyAngleGrads = 2;
constexpr int32_t kVyAngleRadians = 3;
constexpr int32_t kVyAngleSurveyor = 4;

// Zero-suppression flags.
constexpr int32_t kVyZeroSuppressFeet = 1;     // no "0'" before the inches
constexpr int32_t kVyZeroSuppressInches = 2;   // no zero inches after written feet
constexpr int32_t kVyZeroSuppressLeading = 4;  // ".5" for 0.5
constexpr int32_t kVyZeroSuppressTrailing = 8; // "2.5" for 2.50, "3" for 3.00

// inputStyle false gives the display forms (1'-3 1/2", N 45d E); true the forms users type
// (1'3-1/2", N45dE). A null separator means none (no replacement of '.', no grouping).
VyString vyFormatLinear(double value, int32_t kind, int32_t precision, int32_t zeroSuppression,
                        bool inputStyle, const char16_t* decimalSeparator,
                        const char16_t* thousandsSeparator);
VyString vyFormatAngle(double radians, int32_t kind, int32_t precision, int32_t zeroSuppression,
                       bool inputStyle, const char16_t* decimalSeparator);

// Text to drawing units; throws VyError 5 "Invalid input" for text it does not accept.
double vyUnformatLinear(const VyString& text);
// Text to radians in 0 to 2 pi; throws 5 for text it does not accept.
double vyUnformatAngle(const VyString& text);
// A decimal integer with at most one sign within minimum..maximum (inclusive); throws 5 otherwise.
int32_t vyParseIntInRange(const VyString& text, int32_t minimum, int32_t maximum);

// The steps of the forms above.
// The precision that keeps at most 16 significant digits for the value.
int32_t vyLimitPrecision(double value, int32_t precision);
// |value| with precision decimals, zero suppression (flags 4 and 8), the separators (grouping
// from 1000 on), and '-' in front when the value is negative.
VyString vyFormatDecimal(double value, int32_t precision, int32_t zeroSuppression,
                         const char16_t* decimalSeparator, const char16_t* thousandsSeparator);
// value rounded to 1/2^precision as whole + numerator/denominator, the fraction reduced.
void vyFractionParts(double value, int32_t precision, int32_t& whole, int32_t& numerator,
                     int32_t& denominator);
// Degrees rounded for the precision (0: degrees, 1-2: minutes, 3-4: seconds, 5 on: decimals of
// seconds) and split.
void vyDmsParts(double degrees, int32_t precision, int32_t& wholeDegrees, int32_t& minutes,
                double& seconds);
// 45d, 45d30', 45d30'15" or 45d30'15.25" by precision.
VyString vyFormatDms(int32_t degrees, int32_t minutes, double seconds, int32_t precision);

// The formatter interface; its implementations (with and without a drawing's settings) live with
// the database.
class VyUnitsFormatter : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyUnitsFormatter);

  virtual VyString formatLinear(double value) const = 0;
  virtual double unformatLinear(const VyString& text) const = 0;
  virtual VyString formatAngle(double radians) const = 0;
  virtual double unformatAngle(const VyString& text) const = 0;
};
