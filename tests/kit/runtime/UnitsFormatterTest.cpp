#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <locale>
#include <string>

#include "tests/support/CommaLocale.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyString.h"
#include "kit/runtime/VyUnitsFormatter.h"

namespace {

constexpr double kUnitsTestPi = 3.14159265358979323846;

std::string unitsTestUtf8(const VyString& s) { return s.toUtf8(); }

double unitsTestRad(double degrees) { return degrees * kUnitsTestPi / 180.0; }

// The code of the VyError a call throws; -1 when it throws none.
template <class F> int unitsTestCodeOf(F f) {
  try {
    f();
  } catch (const VyError& e) {
    return e.code();
  }
  return -1;
}

struct UnitsTestLinearCase {
  double value;
  int32_t kind;
  int32_t precision;
  int32_t flags;
  bool input;
  const char16_t* dec;
  const char16_t* thou;
  const char* expected;
};

const double kUnitsTestInf = std::numeric_limits<double>::infinity();

const UnitsTestLinearCase kUnitsTestLinearCases[] = {
    // Decimal.
    {1234567.891, 2, 2, 0, false, u",", u".", "1.234.567,89"},
    {1234.5, 2, 2, 0, false, nullptr, u",", "1,234.50"},
    {1234.5, 2, 2, 0, false, u",", u",", "1234,50"}, // same separators: no grouping
    {999.5, 2, 1, 0, false, nullptr, u",", "999.5"},
    {0.5, 2, 3, 4 | 8, false, nullptr, nullptr, ".5"},
    {3.0, 2, 2, 8, false, nullptr, nullptr, "3"},
    {-0.00001, 2, 2, 0, false, nullptr, nullptr, "0.00"}, // rounds to zero: no sign
    {-2.5, 2, 2, 0, false, nullptr, nullptr, "-2.50"},
    {-0.5, 2, 2, 4, false, nullptr, nullptr, "-.50"},
    {1.0 / 3.0, 2, 20, 0, false, nullptr, nullptr, "0.3333333333333333"}, // 16 digits at most
    {12.75, 2, -3, 0, false, nullptr, nullptr, "13"},                     // negative precision: 0
    {12.26, 99, 1, 0, false, nullptr, nullptr, "12.3"},                   // unknown kind: decimal
    {1e16, 2, 4, 0, false, nullptr, nullptr, "1.0000E+16"},               // too large
    // Scientific.
    {1234.5, 1, 2, 0, false, nullptr, nullptr, "1.23E+03"},
    {-1234.5, 1, 2, 0, false, nullptr, nullptr, "-1.23E+03"},
    {1234.5, 1, 0, 0, false, nullptr, nullptr, "1E+03"},
    {1e100, 1, 2, 0, false, nullptr, nullptr, "1.00E+100"},
    {0.00125, 1, 20, 0, false, nullptr, nullptr, "1.250000000000000E-03"},
    // Engineering.
    {14.5, 3, 2, 0, false, nullptr, nullptr, "1'-2.50\""},
    {14.5, 3, 2, 8, false, nullptr, nullptr, "1'-2.5\""},
    {14.5, 3, 2, 0, true, nullptr, nullptr, "1'2.50\""},
    {-14.5, 3, 2, 0, false, nullptr, nullptr, "-1'-2.50\""},
    {12.0, 3, 4, 2, false, nullptr, nullptr, "1'"},
    {12.0, 3, 2, 0, false, nullptr, nullptr, "1'-0.00\""},
    {6.0, 3, 2, 1, false, nullptr, nullptr, "6.00\""},
    {-0.001, 3, 2, 0, false, nullptr, nullptr, "0'-0.00\""},
    {30000000000.0, 3, 2, 0, false, nullptr, nullptr, "3.00E+10"},
    // Architectural.
    {15.5, 4, 4, 0, false, nullptr, nullptr, "1'-3 1/2\""},
    {15.5, 4, 4, 0, true, nullptr, nullptr, "1'3-1/2\""},
    {-15.5, 4, 4, 0, false, nullptr, nullptr, "-1'-3 1/2\""},
    {0.5, 4, 4, 1, false, nullptr, nullptr, "1/2\""},
    {11.99999999, 4, 4, 0, false, nullptr, nullptr, "1'-0\""},
    {11.99, 4, 4, 0, false, nullptr, nullptr, "1'-0\""}, // 12 inches carry into the feet
    {24.0, 4, 4, 2, false, nullptr, nullptr, "2'"},
    {0.0, 4, 4, 1, false, nullptr, nullptr, "0\""},
    {3.0, 4, 4, 1, false, nullptr, nullptr, "3\""},
    {1.0 / 3.0, 4, 3, 0, false, nullptr, nullptr, "0'-0 3/8\""},
    // Fractional.
    {2.75, 5, 2, 0, false, nullptr, nullptr, "2 3/4"},
    {2.75, 5, 2, 0, true, nullptr, nullptr, "2-3/4"},
    {-2.75, 5, 2, 0, false, nullptr, nullptr, "-2 3/4"},
    {-0.01, 5, 2, 0, false, nullptr, nullptr, "0"},
    {0.25, 5, 4, 0, false, nullptr, nullptr, "1/4"},
    {3.0, 5, 4, 0, false, nullptr, nullptr, "3"},
    {3e9, 5, 2, 0, false, nullptr, nullptr, "3.00E+09"},
    {0.5, 5, 1000, 0, false, nullptr, nullptr, "1/2"}, // the denominator stays 32-bit
    // Values no form can show come out in the exponent form's words.
    {kUnitsTestInf, 4, 2, 0, false, nullptr, nullptr, "Infinity"},
    {-kUnitsTestInf, 2, 2, 0, false, nullptr, nullptr, "-Infinity"},
    {std::nan(""), 3, 2, 0, false, nullptr, nullptr, "NaN"},
};

TEST(UnitsFormatLinear, Table) {
  for (const UnitsTestLinearCase& c : kUnitsTestLinearCases)
    EXPECT_EQ(unitsTestUtf8(
                  vyFormatLinear(c.value, c.kind, c.precision, c.flags, c.input, c.dec, c.thou)),
              c.expected)
        << c.value << " kind " << c.kind << " precision " << c.precision;
}

struct UnitsTestAngleCase {
  double degrees;
  int32_t kind;
  int32_t precision;
  bool input;
  const char16_t* dec;
  const char* expected;
};

const UnitsTestAngleCase kUnitsTestAngleCases[] = {
    {90, 0, 2, false, nullptr, "90.00"},
    {12.5, 0, 1, false, u",", "12,5"},
    {-90, 0, 0, false, nullptr, "270"},
    {450, 0, 0, false, nullptr, "90"},
    {45.5, 1, 2, false, nullptr, "45d30'"},
    {45.5125, 1, 4, false, nullptr, "45d30'45\""},
    {45.5125, 1, 3, false, nullptr, "45d30'45\""},
    {45.5125, 1, 6, false, nullptr, "45d30'45.00\""},
    {45.6, 1, 0, false, nullptr, "46d"},
    {90, 2, 0, false, nullptr, "100g"},
    {180, 3, 4, false, nullptr, "3.1416r"},
    // Surveyor's units.
    {30, 4, 0, false, nullptr, "N 60d E"},
    {30, 4, 0, true, nullptr, "N60dE"},
    {120, 4, 0, false, nullptr, "N 30d W"},
    {210, 4, 0, false, nullptr, "S 60d W"},
    {300, 4, 0, false, nullptr, "S 30d E"},
    {0, 4, 0, false, nullptr, "N 90d E"},
    {90, 4, 0, false, nullptr, "N 0d E"},
    {180, 4, 0, false, nullptr, "S 90d W"},
    {270, 4, 0, false, nullptr, "S 0d E"},
    {180, 4, 0, true, nullptr, "S90dW"},
    {0, 4, 2, false, nullptr, "E"},
    {90, 4, 2, false, nullptr, "N"},
    {180, 4, 2, false, nullptr, "W"},
    {270, 4, 2, false, nullptr, "S"},
    {45.5, 4, 2, false, nullptr, "N 44d30' E"},
    {359.7, 4, 0, false, nullptr, "N 90d E"}, // rounds to a full turn
};

TEST(UnitsFormatAngle, Table) {
  for (const UnitsTestAngleCase& c : kUnitsTestAngleCases)
    EXPECT_EQ(unitsTestUtf8(
                  vyFormatAngle(unitsTestRad(c.degrees), c.kind, c.precision, 0, c.input, c.dec)),
              c.expected)
        << c.degrees << " kind " << c.kind << " precision " << c.precision;
  EXPECT_EQ(unitsTestUtf8(vyFormatAngle(kUnitsTestInf, 0, 2, 0, false, nullptr)), "Infinity");
  EXPECT_EQ(unitsTestUtf8(vyFormatAngle(std::nan(""), 1, 2, 0, false, nullptr)), "NaN");
}

TEST(UnitsSteps, PrecisionFractionsAndDms) {
  struct LimitCase {
    double v;
    int32_t p;
    int32_t expected;
  };
  const LimitCase limits[] = {
      {1234.5, 20, 12}, {100.0, 15, 13}, {99.0, 15, 14}, {1e-20, 20, 15},
      {1e17, 3, 0},     {0.5, 20, 16},   {5.0, 4, 4},
  };
  for (const LimitCase& c : limits)
    EXPECT_EQ(vyLimitPrecision(c.v, c.p), c.expected) << c.v;

  int32_t w = 0, n = 0, d = 0;
  vyFractionParts(2.75, 2, w, n, d);
  EXPECT_EQ(w * 1000000 + n * 1000 + d, 2003004);
  vyFractionParts(2.5, 4, w, n, d);
  EXPECT_EQ(w * 1000000 + n * 1000 + d, 2001002);
  vyFractionParts(0.999, 2, w, n, d);
  EXPECT_EQ(w * 1000000 + n * 1000 + d, 1000004);

  int32_t deg = 0, min = 0;
  double sec = 0;
  vyDmsParts(45.5125, 4, deg, min, sec);
  EXPECT_EQ(deg, 45);
  EXPECT_EQ(min, 30);
  EXPECT_DOUBLE_EQ(sec, 45.0);
  EXPECT_EQ(unitsTestUtf8(vyFormatDms(10, 5, 7.25, 6)), "10d5'7.25\"");
  EXPECT_EQ(unitsTestUtf8(vyFormatDms(10, 5, 7.25, 1)), "10d5'");
}

TEST(UnitsUnformatLinear, Accepted) {
  struct Case {
    const char16_t* text;
    double expected;
  };
  const Case cases[] = {
      {u"1'-3 1/2", 15.5}, {u"1'-3 1/2\"", 15.5}, {u"1'3-1/2\"", 15.5}, {u"3/4", 0.75},
      {u"3-1/2", 3.5},     {u"3 1/2\"", 3.5},     {u"-1'6", -18},       {u"2.5'", 30},
      {u"2.5'0", 30},      {u"  +12.5\"", 12.5},  {u"1.5e2", 150},      {u"1e", 1},
      {u".5", 0.5},        {u"7/4", 1.75},        {u"1'3/4", 12.75},    {u"1'-3", 15},
      {u"12", 12},         {u"-0.25", -0.25},     {u"2.5 1/4", 2.75},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(vyUnformatLinear(VyString(c.text)), c.expected)
        << unitsTestUtf8(VyString(c.text));
}

TEST(UnitsUnformatLinear, Refused) {
  const char16_t* texts[] = {
      u"2.5'\"",  // after a foot mark a number must follow unless the text ends
      u"1'12",    // inches from 12 on
      u"1'3 3/2", // improper fraction after feet
      u"5/0",     // zero denominator
      u"1'3 ",    // a trailing blank
      u"",        u"   ",  u"-",       u"abc", u".", u"1.5/2", u"1'3.5 1/2", u"3 5/4", u"12\"x",
      u"2.5'3", // feet with decimals take no inches
      u"1e999", // no finite length
      u"1'\"2",   u"3/-4", u"1 1/2/3",
  };
  for (const char16_t* t : texts)
    EXPECT_EQ(unitsTestCodeOf([t] { vyUnformatLinear(VyString(t)); }), eInvalidInput)
        << unitsTestUtf8(VyString(t));
}

TEST(UnitsUnformatAngle, AcceptedAndRefused) {
  struct Case {
    const char16_t* text;
    double degrees;
  };
  const Case cases[] = {
      {u"45d30'", 45.5},
      {u"N 45d E", 45},
      {u"S 45d W", 225},
      {u"100g", 90},
      {u"E", 0},
      {u"w", 180},
      {u"N", 90},
      {u"-90", 270},
      {u"N45dE", 45},
      {u"N45E", 45},
      {u"N 45 E", 45},
      {u"n 30d w", 120},
      {u"S 30d E", 300},
      {u"45d30'36\"", 45.51},
      {u"  45 \t", 45},
      {u"--45", 45},
      {u"400g", 0},
      {u"+45 d", 45},
      {u"1.5707963267948966r", 90},
      {u"-N 45d E", 315},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(vyUnformatAngle(VyString(c.text)), unitsTestRad(c.degrees), 1e-12)
        << unitsTestUtf8(VyString(c.text));

  const char16_t* refused[] = {u"10d20",     u"N 95d E", u"N 45d X", u"45x", u"30'10d",
                               u"10\"5'",    u"",        u"  ",      u"d",   u"E5",
                               u"N 45d E x", u"45r r",   u"1e999"};
  for (const char16_t* t : refused)
    EXPECT_EQ(unitsTestCodeOf([t] { vyUnformatAngle(VyString(t)); }), eInvalidInput)
        << unitsTestUtf8(VyString(t));
}

TEST(UnitsParseInt, Table) {
  EXPECT_EQ(vyParseIntInRange(VyString(u"42"), 0, 100), 42);
  EXPECT_EQ(vyParseIntInRange(VyString(u"-5"), -10, 10), -5);
  EXPECT_EQ(vyParseIntInRange(VyString(u"+7"), 0, 10), 7);
  EXPECT_EQ(vyParseIntInRange(VyString(u"2147483647"), 0, 2147483647), 2147483647);
  EXPECT_EQ(vyParseIntInRange(VyString(u"-2147483648"), -2147483647 - 1, 0), -2147483647 - 1);
  struct Case {
    const char16_t* text;
    int32_t min;
    int32_t max;
  };
  const Case refused[] = {
      {u"", 0, 10},
      {u"4 2", 0, 100},
      {u"1.0", 0, 10},
      {u"101", 0, 100},
      {u"-1", 0, 10},
      {u"--5", -10, 10},
      {u"-", -10, 10},
      {u"0x10", 0, 100},
      // Far beyond 32 bits is out of range, not clamped into it.
      {u"99999999999", 0, 2147483647},
      {u"-99999999999999999999", -2147483647 - 1, 0},
  };
  for (const Case& c : refused)
    EXPECT_EQ(unitsTestCodeOf([&c] { vyParseIntInRange(VyString(c.text), c.min, c.max); }),
              eInvalidInput)
        << unitsTestUtf8(VyString(c.text));
}

TEST(UnitsFormatter, ClassRecordIsNotCreatable) {
  VyUnitsFormatter::rxInit();
  EXPECT_TRUE(VyUnitsFormatter::desc()->name() == u"VyUnitsFormatter");
  EXPECT_EQ(VyUnitsFormatter::desc()->myParent(), VyRxObject::desc());
  EXPECT_EQ(unitsTestCodeOf([] { VyUnitsFormatter::desc()->create(); }), eNotApplicable);
  EXPECT_EQ(unitsTestCodeOf([] { VyUnitsFormatter::rxInit(); }), eExtendedError);
  VyUnitsFormatter::rxUninit();
  EXPECT_EQ(unitsTestCodeOf([] { VyUnitsFormatter::rxUninit(); }), eNotInitializedYet);
}

struct UnitsTestCommaPunct : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

void unitsTestExpectLocaleFree() {
  EXPECT_EQ(unitsTestUtf8(vyFormatLinear(1234.5, 2, 2, 0, false, nullptr, nullptr)), "1234.50");
  EXPECT_EQ(unitsTestUtf8(vyFormatLinear(14.5, 3, 2, 0, false, nullptr, nullptr)), "1'-2.50\"");
  EXPECT_EQ(unitsTestUtf8(vyFormatAngle(unitsTestRad(45.5125), 1, 6, 0, false, nullptr)),
            "45d30'45.00\"");
  EXPECT_DOUBLE_EQ(vyUnformatLinear(VyString(u"2.5'")), 30.0);
  EXPECT_NEAR(vyUnformatAngle(VyString(u"12.5")), unitsTestRad(12.5), 1e-12);
}

TEST(UnitsLocale, CommaDecimalLocalesChangeNothing) {
  std::locale previous =
      std::locale::global(std::locale(std::locale::classic(), new UnitsTestCommaPunct));
  unitsTestExpectLocaleFree();
  std::locale::global(previous);

  CommaLocale comma;
  if (!comma.active())
    GTEST_SKIP() << kCommaLocaleMissing;
  SCOPED_TRACE(comma.name());
  unitsTestExpectLocaleFree();
}

} // namespace
