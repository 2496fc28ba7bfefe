#include "kit/runtime/VyUnitsFormatter.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "kit/runtime/VyDoubleText.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyNumberConv.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyString.h"

VY_RX_DEFINE_MEMBERS(VyUnitsFormatter, VyRxObject, nullptr)

namespace {

constexpr double kUnitsPi = 3.14159265358979323846;
constexpr double kUnitsTwoPi = 2.0 * kUnitsPi;

// Doubles become 32-bit integers without undefined behaviour: NaN gives 0, the rest saturates.
int32_t unitsToInt(double v) {
  if (!(v == v))
    return 0;
  if (v >= 2147483647.0)
    return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0)
    return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

void unitsAppendInt(VyString& s, int64_t v) {
  char buf[24];
  std::to_chars_result r = std::to_chars(buf, buf + sizeof(buf), v);
  for (const char* p = buf; p < r.ptr; ++p)
    s += static_cast<char16_t>(*p);
}

bool unitsSameText(const char16_t* a, const char16_t* b) {
  while (*a && *a == *b) {
    ++a;
    ++b;
  }
  return *a == *b;
}

// The rounding factor of degrees/minutes/seconds for a precision.
double unitsDmsFactor(int32_t p) {
  if (p <= 0)
    return 1.0;
  if (p <= 2)
    return 60.0;
  if (p <= 4)
    return 3600.0;
  return 3600.0 * std::pow(10.0, p - 4);
}

VyString unitsDmsText(double degrees, int32_t p) {
  int32_t d = 0, m = 0;
  double s = 0;
  vyDmsParts(degrees, p, d, m, s);
  return vyFormatDms(d, m, s, p);
}

// The architectural text writes its own sign.
VyString unitsArchitecturalText(bool negative, int32_t feet, int32_t whole, int32_t numerator,
                                int32_t denominator, int32_t flags, bool inputStyle) {
  VyString t;
  if (negative)
    t += u'-';
  bool feetWritten = false;
  bool showZeroInches = true;
  if (feet > 0 || !(flags & kVyZeroSuppressFeet)) {
    unitsAppendInt(t, feet);
    t += u'\'';
    feetWritten = true;
    showZeroInches = !(flags & kVyZeroSuppressInches);
  }
  if (whole == 0 && numerator == 0) {
    if (negative && feet == 0)
      t.deleteChars(0, 1);
    if (!showZeroInches && feetWritten)
      return t;
    if (!inputStyle && feetWritten)
      t += u'-';
    t += u"0\"";
    return t;
  }
  if (!inputStyle && feetWritten)
    t += u'-';
  bool wholeWritten = false;
  if (!(whole == 0 && !feetWritten && (flags & kVyZeroSuppressFeet))) {
    unitsAppendInt(t, whole);
    wholeWritten = true;
  }
  if (numerator != 0) {
    if (wholeWritten)
      t += inputStyle ? u'-' : u' ';
    unitsAppendInt(t, numerator);
    t += u'/';
    unitsAppendInt(t, denominator);
  }
  t += u'"';
  return t;
}

// ---- Parsing ----

[[noreturn]] void unitsRefuse() { throw VyError(eInvalidInput); }

bool unitsIsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

struct UnitsScanner {
  const char16_t* s;
  int32_t n;
  int32_t pos = 0;

  UnitsScanner(const char16_t* text, int32_t length) : s(text), n(length) {}
  bool atEnd() const { return pos >= n; }
  char16_t peek() const { return pos < n ? s[pos] : char16_t(0); }
  bool skip(char16_t c) {
    if (peek() != c || atEnd())
      return false;
    ++pos;
    return true;
  }

  // Digits, an optional '.' and digits, an optional exponent. With keepFinalE, an 'e' or 'E'
  // that ends the text is left for the caller (the East of a bearing).
  double number(bool& hasPoint, bool keepFinalE = false) {
    std::string text;
    bool digits = false;
    hasPoint = false;
    while (!atEnd() && unitsIsDigit(peek())) {
      text += static_cast<char>(s[pos++]);
      digits = true;
    }
    if (!atEnd() && peek() == u'.') {
      text += '.';
      ++pos;
      hasPoint = true;
      while (!atEnd() && unitsIsDigit(peek())) {
        text += static_cast<char>(s[pos++]);
        digits = true;
      }
    }
    if (!digits)
      unitsRefuse();
    char16_t c = peek();
    if (!atEnd() && (c == u'e' || c == u'E') && !(keepFinalE && pos + 1 == n)) {
      ++pos;
      bool negativeExponent = false;
      skip(u'+');
      if (skip(u'-'))
        negativeExponent = true;
      std::string exponent;
      while (!atEnd() && unitsIsDigit(peek()))
        exponent += static_cast<char>(s[pos++]);
      // A letter without digits is consumed and leaves the number as it was.
      if (!exponent.empty()) {
        text += negativeExponent ? "e-" : "e";
        text += exponent;
      }
    }
    return vyStrtod(text.c_str());
  }

  // A run of decimal digits (a numerator or denominator).
  double digits() {
    std::string text;
    while (!atEnd() && unitsIsDigit(peek()))
      text += static_cast<char>(s[pos++]);
    if (text.empty())
      unitsRefuse();
    return vyStrtod(text.c_str());
  }

  // "n/D" after its numerator was read.
  double fractionAfter(double numerator, bool proper) {
    if (!skip(u'/'))
      unitsRefuse();
    double d = digits();
    if (d <= 1e-10 || numerator < 0 || (proper && numerator >= d))
      unitsRefuse();
    return numerator / d;
  }

  // Degrees, minutes and seconds (45d30'15"), or one plain number; in degrees.
  double dms(bool keepFinalE) {
    bool negative = false;
    if (skip(u'-'))
      negative = true;
    else
      skip(u'+');
    bool hasDeg = false, hasMin = false, hasSec = false, plain = false;
    double deg = 0, min = 0, sec = 0;
    int parts = 0;
    for (; parts < 3; ++parts) {
      char16_t c = peek();
      if (atEnd() || !(unitsIsDigit(c) || c == u'.'))
        break;
      if (plain)
        unitsRefuse(); // a plain number stands alone
      bool point = false;
      double v = number(point, keepFinalE);
      c = atEnd() ? char16_t(0) : peek();
      if (c == u'd' || c == u'D') {
        if (hasDeg || hasMin || hasSec)
          unitsRefuse();
        hasDeg = true;
        deg = v;
        ++pos;
      } else if (c == u'\'') {
        if (hasMin || hasSec)
          unitsRefuse();
        hasMin = true;
        min = v;
        ++pos;
      } else if (c == u'"') {
        if (hasSec)
          unitsRefuse();
        hasSec = true;
        sec = v;
        ++pos;
      } else {
        if (parts > 0)
          unitsRefuse();
        plain = true;
        deg = v;
      }
    }
    if (parts == 0)
      unitsRefuse();
    double value = deg + min / 60.0 + sec / 3600.0;
    return negative ? -value : value;
  }
};

bool unitsIsWhole(double v) { return std::floor(v) == v; }

} // namespace

int32_t vyLimitPrecision(double value, int32_t precision) {
  double a = std::fabs(value);
  if (!(a > 1e-16))
    return precision < 15 ? precision : 15;
  if (!std::isfinite(a))
    return 0;
  double lg = std::log10(a);
  double c = std::ceil(lg);
  int32_t n = static_cast<int32_t>(c);
  if (std::fabs(c - lg) <= 1e-16)
    ++n; // a power of ten has one digit more than its logarithm says
  if (n > 16)
    return 0;
  if (n + precision > 16)
    return 16 - n;
  return precision;
}

VyString vyFormatDecimal(double value, int32_t precision, int32_t zeroSuppression,
                         const char16_t* decimalSeparator, const char16_t* thousandsSeparator) {
  if (precision < 0)
    precision = 0;
  VyString t;
  vyFormatDouble(t, std::fabs(value), 'f', precision, 0);
  if ((zeroSuppression & kVyZeroSuppressTrailing) && precision > 0 && t.find(u'.') >= 0) {
    t.trimRight(u'0');
    if (t.length() > 0 && t.getAt(t.length() - 1) == u'.')
      t.deleteChars(t.length() - 1, 1);
  }
  if ((zeroSuppression & kVyZeroSuppressLeading) && value < 1 && t.length() > 1 &&
      t.getAt(0) == u'0')
    t.deleteChars(0, 1);
  int32_t k = t.find(u'.');
  if (decimalSeparator && !unitsSameText(decimalSeparator, u".") && k >= 0)
    t = t.left(k) + VyString(decimalSeparator) + t.mid(k + 1);
  if (thousandsSeparator && *thousandsSeparator &&
      (!decimalSeparator || !unitsSameText(thousandsSeparator, decimalSeparator)) &&
      std::fabs(value) >= 1000 && std::isfinite(value)) {
    for (int32_t pos = (k < 0 ? t.length() : k) - 3; pos > 0; pos -= 3)
      t.insert(pos, thousandsSeparator);
  }
  if (value < 0)
    t.insert(0, u'-');
  return t;
}

void vyFractionParts(double value, int32_t precision, int32_t& whole, int32_t& numerator,
                     int32_t& denominator) {
  // The denominator is a 32-bit power of two.
  if (precision < 0)
    precision = 0;
  if (precision > 30)
    precision = 30;
  int32_t den = int32_t(1) << precision;
  double x = std::floor(value * den + 0.5) / den;
  int32_t w = unitsToInt(std::floor(x));
  int32_t num = unitsToInt((x - w) * den);
  while (num != 0 && num % 2 == 0) {
    num /= 2;
    den /= 2;
  }
  whole = w;
  numerator = num;
  denominator = den;
}

void vyDmsParts(double degrees, int32_t precision, int32_t& wholeDegrees, int32_t& minutes,
                double& seconds) {
  if (precision > 18)
    precision = 18;
  double f = unitsDmsFactor(precision);
  double d = std::floor(f * degrees + 0.5) / f;
  int32_t deg = unitsToInt(std::floor(d));
  double m = std::floor((d - deg) * 60.0 * f + 0.5) / f;
  int32_t min = unitsToInt(std::floor(m));
  wholeDegrees = deg;
  minutes = min;
  seconds = (m - min) * 60.0;
}

VyString vyFormatDms(int32_t degrees, int32_t minutes, double seconds, int32_t precision) {
  VyString t;
  unitsAppendInt(t, degrees);
  t += u'd';
  if (precision <= 0)
    return t;
  unitsAppendInt(t, minutes);
  t += u'\'';
  if (precision <= 2)
    return t;
  VyString s;
  vyFormatDouble(s, seconds, 'f', precision > 4 ? precision - 4 : 0, 0);
  t += s;
  t += u'"';
  return t;
}

VyString vyFormatLinear(double value, int32_t kind, int32_t precision, int32_t zeroSuppression,
                        bool inputStyle, const char16_t* decimalSeparator,
                        const char16_t* thousandsSeparator) {
  VyString text;
  bool negative = false;
  double v = value;
  if (v < 0) {
    text += u'-';
    negative = true;
    v = -v;
  }
  int32_t p = precision < 0 ? 0 : precision;
  // Beyond these the powers of the rounding steps stop being finite.
  if (p > 100)
    p = 100;
  int32_t fp = p > 30 ? 30 : p; // fraction denominators stay 32-bit

  enum { kSci, kDec, kEng, kArch, kFrac } form;
  switch (kind) {
  case kVyUnitsScientific:
    form = kSci;
    break;
  case kVyUnitsEngineering:
    form = v > 25769803775.0 ? kSci : kEng;
    break;
  case kVyUnitsArchitectural:
    form = v > 25769803776.0 - std::ldexp(1.0, -fp) ? kSci : kArch;
    break;
  case kVyUnitsFractional:
    form = v > 2147483647.0 ? kSci : kFrac;
    break;
  default:
    form = v > 9999999999999998.0 ? kSci : kDec;
    break;
  }
  if (!std::isfinite(v))
    form = kSci; // "Infinity" and "NaN" come from the exponent form

  switch (form) {
  case kSci: {
    int32_t sp = p < 15 ? p : 15;
    VyString s;
    vyFormatDouble(s, v, 'E', sp, 0);
    int32_t n = s.length();
    if (n >= 3 && s.getAt(n - 3) == u'0')
      s.deleteChars(n - 3, 1); // E+004 becomes E+04
    if (sp == 0)
      s.remove(u'.');
    text += s;
    return text;
  }
  case kDec: {
    p = vyLimitPrecision(v, p);
    VyString d = vyFormatDecimal(v, p, zeroSuppression, decimalSeparator, thousandsSeparator);
    if (v < 0.5 * std::pow(10.0, -p))
      return d; // rounds to zero: no sign
    text += d;
    return text;
  }
  case kEng: {
    double f = std::pow(10.0, p);
    double t = std::floor(v * f + 0.5) / f;
    int32_t feet = unitsToInt(std::trunc(t / 12.0));
    double inches = t - 12.0 * feet;
    if (inches < 0)
      inches = 0;
    p = vyLimitPrecision(inches, p);
    bool feetWritten = false;
    bool showZeroInches = true;
    if (feet > 0 || !(zeroSuppression & kVyZeroSuppressFeet)) {
      unitsAppendInt(text, feet);
      text += u'\'';
      feetWritten = true;
      showZeroInches = !(zeroSuppression & kVyZeroSuppressInches);
    }
    bool zero = inches < 0.5 * std::pow(10.0, -p);
    if (negative && feet == 0 && zero)
      text.deleteChars(0, 1);
    if (zero && !showZeroInches && feetWritten)
      return text;
    VyString d = vyFormatDecimal(inches, p, zeroSuppression, decimalSeparator, thousandsSeparator);
    if (!inputStyle && feetWritten)
      text += u'-';
    text += d;
    if (!d.isEmpty())
      text += u'"';
    return text;
  }
  case kArch: {
    double f = std::pow(12.0, fp);
    double t = fp <= 8 ? std::floor(v * f + 0.5) / f : v + 0.5 / f;
    int32_t feet = unitsToInt(std::trunc(t / 12.0));
    double inches = v - 12.0 * feet;
    int32_t whole = 0, num = 0, den = 1;
    vyFractionParts(inches, fp, whole, num, den);
    if (whole == 12) {
      ++feet;
      whole = 0;
    }
    return unitsArchitecturalText(negative, feet, whole, num, den, zeroSuppression, inputStyle);
  }
  case kFrac: {
    int32_t whole = 0, num = 0, den = 1;
    vyFractionParts(v, fp, whole, num, den);
    if (whole == 0 && num == 0)
      return VyString(u"0");
    bool wholeWritten = false;
    if (whole != 0) {
      unitsAppendInt(text, whole);
      wholeWritten = true;
    }
    if (num != 0) {
      if (wholeWritten)
        text += inputStyle ? u'-' : u' ';
      unitsAppendInt(text, num);
      text += u'/';
      unitsAppendInt(text, den);
    }
    return text;
  }
  }
  return text;
}

VyString vyFormatAngle(double radians, int32_t kind, int32_t precision, int32_t zeroSuppression,
                       bool inputStyle, const char16_t* decimalSeparator) {
  if (!std::isfinite(radians)) {
    VyString s;
    vyFormatDouble(s, radians, 'f', 0, 0);
    return s;
  }
  double t = std::fmod(radians, kUnitsTwoPi) / kUnitsTwoPi;
  if (t < 0)
    t += 1.0;
  int32_t p = precision < 0 ? 0 : precision;

  switch (kind) {
  case kVyAngleDegMinSec:
    return unitsDmsText(t * 360.0, p < 18 ? p : 18);
  case kVyAngleGrads: {
    double g = t * 400.0;
    VyString s =
        vyFormatDecimal(g, vyLimitPrecision(g, p), zeroSuppression, decimalSeparator, nullptr);
    s += u'g';
    return s;
  }
  case kVyAngleRadians: {
    double r = t * kUnitsTwoPi;
    VyString s =
        vyFormatDecimal(r, vyLimitPrecision(r, p), zeroSuppression, decimalSeparator, nullptr);
    s += u'r';
    return s;
  }
  case kVyAngleSurveyor: {
    if (p > 18)
      p = 18;
    double f = unitsDmsFactor(p);
    double h = 0.5 / f;
    double a = std::floor(f * t * 360.0 + 0.5) / f;
    auto within = [a, h](double x) { return std::fabs(a - x) <= h; };
    const char16_t* blank = inputStyle ? u"" : u" ";
    VyString s;
    if (within(180)) {
      if (p > 0)
        return VyString(u"W");
      return VyString(u"S") + blank + u"90d" + blank + u"W";
    }
    if (within(0) || within(360)) {
      if (p > 0)
        return VyString(u"E");
      return VyString(u"N") + blank + u"90d" + blank + u"E";
    }
    bool north = a < 180;
    double axis = north ? 90.0 : 270.0;
    s = north ? u"N" : u"S";
    if (within(axis)) {
      if (p == 0)
        s = s + blank + u"0d" + blank + u"E";
      return s;
    }
    s = s + blank + unitsDmsText(std::fabs(a - axis), p) + blank;
    if (north)
      s += a < 90 ? u'E' : u'W';
    else
      s += a < 270 ? u'W' : u'E';
    return s;
  }
  default: {
    double a = t * 360.0;
    return vyFormatDecimal(a, vyLimitPrecision(a, p), zeroSuppression, decimalSeparator, nullptr);
  }
  }
}

double vyUnformatLinear(const VyString& text) {
  UnitsScanner sc(text.c_str(), text.length());
  while (!sc.atEnd() && sc.peek() == u' ')
    ++sc.pos;
  char16_t first = sc.peek();
  if (!sc.atEnd() && (first == u'+' || first == u'-'))
    ++sc.pos;
  if (sc.atEnd())
    unitsRefuse();
  bool nPoint = false;
  double n = sc.number(nPoint);
  double result = 0;
  char16_t c = sc.peek();
  if (sc.atEnd()) {
    result = n;
  } else if (c == u'"') {
    ++sc.pos;
    result = n;
  } else if (c == u'\'') {
    ++sc.pos;
    if (sc.atEnd()) {
      result = 12.0 * n;
    } else {
      if (sc.peek() == u' ' || sc.peek() == u'-')
        ++sc.pos;
      bool iPoint = false;
      double in = sc.number(iPoint);
      double inches = 0;
      char16_t c2 = sc.peek();
      if (!sc.atEnd() && c2 == u'/') {
        if (!unitsIsWhole(in))
          unitsRefuse();
        inches = sc.fractionAfter(in, true);
      } else if (!sc.atEnd() && (c2 == u' ' || c2 == u'-')) {
        if (!unitsIsWhole(in) || iPoint || in >= 12)
          unitsRefuse();
        ++sc.pos;
        double num = sc.digits();
        inches = in + sc.fractionAfter(num, true);
      } else {
        if (in >= 12)
          unitsRefuse();
        inches = in;
      }
      // Feet with decimals take no inches of their own.
      if (!unitsIsWhole(n) && std::fabs(inches) > 1e-10)
        unitsRefuse();
      result = 12.0 * n + inches;
      sc.skip(u'"');
    }
  } else if (c == u'/') {
    if (!unitsIsWhole(n))
      unitsRefuse();
    result = sc.fractionAfter(n, false); // improper fractions welcome here
    sc.skip(u'"');
  } else if (c == u' ' || c == u'-') {
    ++sc.pos;
    double num = sc.digits();
    result = n + sc.fractionAfter(num, true);
    sc.skip(u'"');
  } else {
    unitsRefuse();
  }
  if (!sc.atEnd() || !std::isfinite(result))
    unitsRefuse();
  return first == u'-' ? -result : result;
}

double vyUnformatAngle(const VyString& text) {
  VyString copy = text;
  copy.trimRight();
  UnitsScanner sc(copy.c_str(), copy.length());
  bool negative = false;
  while (!sc.atEnd() && (sc.peek() == u' ' || sc.peek() == u'+' || sc.peek() == u'-')) {
    if (sc.peek() == u'-')
      negative = !negative;
    ++sc.pos;
  }
  if (sc.atEnd())
    unitsRefuse();
  char16_t c = sc.peek();
  bool alone = sc.pos + 1 == sc.n;
  double radians = 0;
  if ((c == u'E' || c == u'e') && alone) {
    radians = 0;
  } else if ((c == u'W' || c == u'w') && alone) {
    radians = kUnitsPi;
  } else if (c == u'N' || c == u'n' || c == u'S' || c == u's') {
    bool north = c == u'N' || c == u'n';
    ++sc.pos;
    double degrees = north ? 90.0 : 270.0;
    if (!sc.atEnd()) {
      sc.skip(u' ');
      double g = sc.dms(true);
      if (std::fabs(g) > 90)
        unitsRefuse();
      sc.skip(u' ');
      char16_t side = sc.peek();
      if (sc.atEnd())
        unitsRefuse();
      if (side == u'E' || side == u'e')
        degrees = north ? 90.0 - g : 270.0 + g;
      else if (side == u'W' || side == u'w')
        degrees = north ? 90.0 + g : 270.0 - g;
      else
        unitsRefuse();
      ++sc.pos;
      if (!sc.atEnd())
        unitsRefuse();
    }
    radians = degrees * kUnitsPi / 180.0;
  } else {
    double v = sc.dms(false);
    sc.skip(u' ');
    if (sc.atEnd()) {
      radians = v * kUnitsPi / 180.0;
    } else {
      char16_t unit = sc.peek();
      if (unit == u'd' || unit == u'D')
        radians = v * kUnitsPi / 180.0;
      else if (unit == u'g' || unit == u'G')
        radians = v * kUnitsPi / 200.0;
      else if (unit == u'r' || unit == u'R')
        radians = v;
      else
        unitsRefuse();
      ++sc.pos;
      if (!sc.atEnd())
        unitsRefuse();
    }
  }
  if (negative)
    radians = -radians;
  if (!std::isfinite(radians))
    unitsRefuse();
  radians = std::fmod(radians, kUnitsTwoPi);
  if (radians < 0)
    radians += kUnitsTwoPi;
  return radians;
}

int32_t vyParseIntInRange(const VyString& text, int32_t minimum, int32_t maximum) {
  const char16_t* s = text.c_str();
  int32_t n = text.length();
  int32_t pos = 0;
  bool negative = false;
  if (n > 0 && (s[0] == u'+' || s[0] == u'-')) {
    negative = s[0] == u'-';
    pos = 1;
  }
  if (pos >= n)
    unitsRefuse();
  int64_t v = 0;
  for (; pos < n; ++pos) {
    if (!unitsIsDigit(s[pos]))
      unitsRefuse();
    if (v < (int64_t(1) << 40)) // far beyond 32 bits: the range check refuses it
      v = v * 10 + (s[pos] - u'0');
  }
  if (negative)
    v = -v;
  if (v < minimum || v > maximum)
    unitsRefuse();
  return static_cast<int32_t>(v);
}
