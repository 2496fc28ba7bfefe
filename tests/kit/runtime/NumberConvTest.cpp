#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cfloat>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <locale>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "kit/runtime/VyAnsiString.h"
#include "kit/runtime/VyDoubleText.h"
#include "kit/runtime/VyNumberConv.h"
#include "kit/runtime/VyString.h"

void vyTestFailNextAllocations(int n);

namespace {

struct NumConvDigits {
  std::string digits;
  int32_t decpt = 0;
  int32_t sign = 0;
};

NumConvDigits numConvDtoa(double value, int32_t mode, int32_t ndigits) {
  VyDtoaBuffer buffer;
  NumConvDigits d;
  char* end = nullptr;
  const char* digits = vyDtoa(buffer, value, mode, ndigits, &d.decpt, &d.sign, &end);
  EXPECT_EQ(digits, buffer.digits());
  EXPECT_EQ(end, digits + std::strlen(digits));
  d.digits = digits;
  return d;
}

// Digits and point position of a positive number written by std::to_chars (fixed or scientific),
// without leading or trailing zeros; the reference the exact conversions are held against.
NumConvDigits numConvReference(const char* first, const char* last) {
  NumConvDigits d;
  int32_t integerDigits = -1;
  int32_t seen = 0;
  int32_t exponent = 0;
  const char* p = first;
  for (; p < last && *p != 'e'; ++p) {
    if (*p == '.') {
      integerDigits = seen;
      continue;
    }
    ++seen;
    d.digits += *p;
  }
  if (integerDigits < 0)
    integerDigits = seen;
  if (p < last)
    std::from_chars(p + (p[1] == '+' ? 2 : 1), last, exponent);
  size_t lead = d.digits.find_first_not_of('0');
  if (lead == std::string::npos) {
    d.digits.clear();
    return d;
  }
  d.digits.erase(0, lead);
  d.digits.erase(d.digits.find_last_not_of('0') + 1);
  d.decpt = integerDigits - int32_t(lead) + exponent;
  return d;
}

NumConvDigits numConvReferenceScientific(double v, int precision) {
  std::vector<char> text(size_t(precision) + 32);
  auto r = std::to_chars(text.data(), text.data() + text.size(), v, std::chars_format::scientific,
                         precision);
  return numConvReference(text.data(), r.ptr);
}

NumConvDigits numConvReferenceFixed(double v, int precision) {
  std::vector<char> text(size_t(precision) + 340);
  auto r =
      std::to_chars(text.data(), text.data() + text.size(), v, std::chars_format::fixed, precision);
  return numConvReference(text.data(), r.ptr);
}

// A sample of doubles: raw bit patterns, subnormals, and short decimals like those in drawings.
std::vector<double> numConvSample(size_t count, uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::vector<double> values;
  while (values.size() < count) {
    uint64_t bits = rng();
    switch (values.size() % 4) {
    case 1:
      bits &= 0x800fffffffffffffull; // subnormal
      break;
    case 2:
      bits = std::bit_cast<uint64_t>(double(rng() % 2000001) / double(1 + rng() % 1000) *
                                     std::pow(10.0, int(rng() % 9) - 4));
      break;
    default:
      break;
    }
    double v = std::bit_cast<double>(bits);
    if (std::isfinite(v) && v != 0)
      values.push_back(v);
  }
  return values;
}

const double kNumConvExtremes[] = {DBL_MAX,
                                   DBL_MIN,
                                   DBL_TRUE_MIN,
                                   std::nextafter(DBL_MIN, 0.0),
                                   std::nextafter(DBL_MIN, 1.0),
                                   std::nextafter(DBL_MAX, 0.0),
                                   2 * DBL_TRUE_MIN,
                                   1e22,
                                   1e23,
                                   9007199254740992.0,
                                   9007199254740994.0,
                                   0x1p-1000,
                                   0x1p+1000,
                                   1.0,
                                   0.1,
                                   1.0 / 3};

std::string numConvText(const NumConvDigits& d) {
  return (d.sign ? "-0." : "0.") + d.digits + "e" + std::to_string(d.decpt);
}

uint64_t numConvBits(double v) { return std::bit_cast<uint64_t>(v); }

} // namespace

// ---------------------------------------------------------------------------------------------
// Double to digits

TEST(NumberConvDtoa, SpecialValues) {
  struct Case {
    double value;
    const char* digits;
    int32_t decpt;
    int32_t sign;
  };
  const Case cases[] = {
      {0.0, "0", 1, 0},
      {-0.0, "0", 1, 1},
      {INFINITY, "Infinity", 9999, 0},
      {-INFINITY, "Infinity", 9999, 1},
      {std::bit_cast<double>(0x7ff8000000000000ull), "NaN", 9999, 0},
      {std::bit_cast<double>(0xfff0000000000001ull), "NaN", 9999, 1},
  };
  for (const Case& c : cases) {
    for (int32_t mode : {0, 2, 3, 5, 9}) {
      SCOPED_TRACE(std::string(c.digits) + " mode " + std::to_string(mode));
      NumConvDigits d = numConvDtoa(c.value, mode, 3);
      EXPECT_EQ(d.digits, c.digits);
      EXPECT_EQ(d.decpt, c.decpt);
      EXPECT_EQ(d.sign, c.sign);
    }
  }
}

TEST(NumberConvDtoa, EveryModeMatchesItsTable) {
  struct Case {
    double value;
    int32_t mode;
    int32_t ndigits;
    const char* digits;
    int32_t decpt;
  };
  const Case cases[] = {
      // Shortest digits that read back; mode 1 and unknown modes are mode 0.
      {0.1, 0, 0, "1", 0},
      {1e23, 0, 0, "1", 24},
      {1e23, 1, 0, "1", 24},
      {DBL_TRUE_MIN, 0, 0, "5", -323},
      {123.456, 0, 5, "123456", 3},
      {DBL_MAX, 0, 0, "17976931348623157", 309},
      {DBL_MIN, 0, 0, "22250738585072014", -307},
      {-2.5, -1, 0, "25", 1},
      {2.5, 10, 1, "25", 1},
      // Significant digits, correctly rounded with ties to even.
      {0.1, 2, 20, "10000000000000000555", 0},
      {2.5, 2, 1, "2", 1},
      {3.5, 2, 1, "4", 1},
      {0.125, 2, 2, "12", 0},
      {9.96, 2, 2, "1", 2},
      {1234.5, 2, 0, "1", 4},
      {1234.5, 2, -3, "1", 4},
      {DBL_TRUE_MIN, 2, 2, "49", -323},
      {100.0, 2, 10, "1", 3},
      // Places after the point; negative places round to tens and beyond.
      {0.004, 3, 2, "", -2},
      {0.005, 3, 2, "1", -1},
      {0.125, 3, 2, "12", 0},
      {2.5, 3, 0, "2", 1},
      {99.5, 3, 0, "1", 3},
      {1234.5, 3, -2, "12", 4},
      {1250.0, 3, -2, "12", 4},
      {1350.0, 3, -2, "14", 4},
      {60.0, 3, -2, "1", 3},
      {50.0, 3, -2, "", 2},
      {3.0, 3, -5, "", 5},
      {0.1, 3, 20, "10000000000000000555", 0},
      // As 2 and 3, but the shortest digits when they fit.
      {0.1, 4, 20, "1", 0},
      {0.1, 4, 3, "1", 0},
      {1.0 / 3, 4, 5, "33333", 0},
      {DBL_TRUE_MIN, 4, 2, "5", -323},
      {0.1, 5, 20, "1", 0},
      {2.5, 5, 0, "2", 1},
      {1.0 / 3, 5, 3, "333", 0},
      {1e300, 5, 3, "1", 301},
      {0.004, 5, 2, "", -2},
      {1234.5, 5, -2, "12", 4},
  };
  for (const Case& c : cases) {
    // Modes 6 to 9 give the same digits as 2 to 5 by the exact route alone.
    std::vector<int32_t> modes = {c.mode};
    if (c.mode >= 2 && c.mode <= 5)
      modes.push_back(c.mode + 4);
    for (int32_t mode : modes) {
      SCOPED_TRACE(std::to_string(c.value) + " mode " + std::to_string(mode) + " ndigits " +
                   std::to_string(c.ndigits));
      NumConvDigits d = numConvDtoa(c.value, mode, c.ndigits);
      EXPECT_EQ(d.digits, c.digits);
      EXPECT_EQ(d.decpt, c.decpt);
      EXPECT_EQ(d.sign, c.value < 0 ? 1 : 0);
    }
  }
}

TEST(NumberConvDtoa, QuickAndExactRoutesAgree) {
  std::mt19937 rng(7);
  std::vector<double> values = numConvSample(4000, 42);
  values.insert(values.end(), std::begin(kNumConvExtremes), std::end(kNumConvExtremes));
  for (double v : values) {
    NumConvDigits shortest = numConvDtoa(v, 0, 0);
    NumConvDigits exactShortest = numConvDtoa(v, 8, 30);
    ASSERT_EQ(shortest.digits, exactShortest.digits) << v;
    ASSERT_EQ(shortest.decpt, exactShortest.decpt) << v;
    for (int32_t mode = 2; mode <= 5; ++mode) {
      int32_t ndigits = int32_t(rng() % 25);
      if (mode == 3 || mode == 5)
        ndigits = rng() % 2 ? int32_t(rng() % 40) - 8 : int32_t(rng() % 400);
      NumConvDigits quick = numConvDtoa(v, mode, ndigits);
      NumConvDigits exact = numConvDtoa(v, mode + 4, ndigits);
      ASSERT_EQ(quick.digits, exact.digits) << v << " mode " << mode << " ndigits " << ndigits;
      ASSERT_EQ(quick.decpt, exact.decpt) << v << " mode " << mode << " ndigits " << ndigits;
    }
  }
}

TEST(NumberConvDtoa, ExactRouteMatchesReferenceDigits) {
  std::mt19937 rng(11);
  std::vector<double> values = numConvSample(1500, 5);
  values.insert(values.end(), std::begin(kNumConvExtremes), std::end(kNumConvExtremes));
  for (double v : values) {
    double a = std::fabs(v);
    int32_t significant = 1 + int32_t(rng() % 120);
    NumConvDigits exact = numConvDtoa(v, 6, significant);
    NumConvDigits reference = numConvReferenceScientific(a, significant - 1);
    ASSERT_EQ(exact.digits, reference.digits) << v << " significant " << significant;
    ASSERT_EQ(exact.decpt, reference.decpt) << v << " significant " << significant;

    int32_t places = int32_t(rng() % 400);
    exact = numConvDtoa(v, 7, places);
    reference = numConvReferenceFixed(a, places);
    ASSERT_EQ(exact.digits, reference.digits) << v << " places " << places;
    if (reference.digits.empty())
      ASSERT_EQ(exact.decpt, -places) << v << " places " << places;
    else
      ASSERT_EQ(exact.decpt, reference.decpt) << v << " places " << places;
  }
}

TEST(NumberConvDtoa, ShortestAndSeventeenDigitsReadBack) {
  std::vector<double> values = numConvSample(20000, 1234);
  values.insert(values.end(), std::begin(kNumConvExtremes), std::end(kNumConvExtremes));
  for (double v : values) {
    for (double x : {v, -v}) {
      NumConvDigits shortest = numConvDtoa(x, 0, 0);
      ASSERT_LE(shortest.digits.size(), 17u);
      ASSERT_EQ(numConvBits(vyStrtod(numConvText(shortest).c_str())), numConvBits(x))
          << numConvText(shortest);
      NumConvDigits full = numConvDtoa(x, 2, 17);
      ASSERT_EQ(numConvBits(vyStrtod(numConvText(full).c_str())), numConvBits(x))
          << numConvText(full);
    }
  }
}

TEST(NumberConvDtoa, LongResultsLiveOnTheHeap) {
  VyDtoaBuffer buffer;
  int32_t decpt = 0;
  int32_t sign = 0;
  char* end = nullptr;
  // The smallest subnormal has 751 significant digits.
  const char* digits = vyDtoa(buffer, DBL_TRUE_MIN, 3, 1074, &decpt, &sign, &end);
  ASSERT_NE(buffer.heapDigits, nullptr);
  EXPECT_EQ(digits, buffer.heapDigits);
  EXPECT_EQ(end - digits, 751);
  EXPECT_EQ(std::string(digits, 20), "49406564584124654417");
  EXPECT_EQ(decpt, -323);
  NumConvDigits reference = numConvReferenceFixed(DBL_TRUE_MIN, 1074);
  EXPECT_EQ(digits, reference.digits);

  // Asking for more digits than a double has gives the same digits.
  NumConvDigits more = numConvDtoa(DBL_TRUE_MIN, 2, 100000);
  EXPECT_EQ(more.digits, reference.digits);

  // A short result after a long one is back in the inline buffer.
  digits = vyDtoa(buffer, 0.5, 0, 0, &decpt, &sign, &end);
  EXPECT_EQ(buffer.heapDigits, nullptr);
  EXPECT_STREQ(digits, "5");
}

TEST(NumberConvDtoa, FailedAllocationLeavesNoDigits) {
  VyDtoaBuffer buffer;
  int32_t decpt = 0;
  int32_t sign = 0;
  vyDtoa(buffer, 1.5, 0, 0, &decpt, &sign);
  vyTestFailNextAllocations(1);
  EXPECT_THROW(vyDtoa(buffer, DBL_TRUE_MIN, 3, 1074, &decpt, &sign), std::bad_alloc);
  vyTestFailNextAllocations(0);
  EXPECT_EQ(buffer.heapDigits, nullptr);
  EXPECT_STREQ(buffer.digits(), "");
}

// ---------------------------------------------------------------------------------------------
// Text to double

TEST(NumberConvStrtod, ReadingRules) {
  struct Case {
    const char* text;
    double value;
    ptrdiff_t end;
  };
  const Case cases[] = {
      {"0.1", 0.1, 3},
      {"  \t\n\v\f\r-12.5e-1x", -1.25, 15},
      {"+7", 7.0, 2},
      {"1e400", INFINITY, 5},
      {"-1e400", -INFINITY, 6},
      {"1e-400", 0.0, 6},
      {"-1e-400", -0.0, 7},
      {"9007199254740993", 9007199254740992.0, 16},
      {"9007199254740995", 9007199254740996.0, 16},
      {"2.4703282292062327e-324", 0.0, 23},
      {"2.4703282292062328e-324", DBL_TRUE_MIN, 23},
      {"1.7976931348623158e308", DBL_MAX, 22},
      {"1.7976931348623159e308", INFINITY, 22},
      {"1e", 1.0, 1},
      {"1e+", 1.0, 1},
      {"1E+2", 100.0, 4},
      {".5", 0.5, 2},
      {"5.", 5.0, 2},
      {".", 0.0, 0},
      {"-.e5", 0.0, 0},
      {"inf", 0.0, 0},
      {"-nan", 0.0, 0},
      {"0x1p3", 0.0, 1},
      {"1,5", 1.0, 1},
      {"1 000", 1.0, 1},
      {"+", 0.0, 0},
      {"  -", 0.0, 0},
      {"", 0.0, 0},
      {"\xa0"
       "1",
       0.0, 0},
      {"000", 0.0, 3},
      {"-0", -0.0, 2},
      {"-0.000e5", -0.0, 8},
      {"00012.50", 12.5, 8},
      {"1e0000000000000005", 1e5, 18},
      {"1e-0000000000000005", 1e-5, 19},
      {"1e99999999999", INFINITY, 13},
      {"-1e-99999999999", -0.0, 15},
      {"123456789012345678901234567890", 123456789012345678901234567890.0, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const char* end = nullptr;
    double value = vyStrtod(c.text, &end);
    EXPECT_EQ(numConvBits(value), numConvBits(c.value)) << value;
    EXPECT_EQ(end - c.text, c.end);

    std::u16string wide(c.text, c.text + std::strlen(c.text));
    for (char16_t& u : wide)
      u = char16_t(static_cast<unsigned char>(u));
    const char16_t* wideEnd = nullptr;
    value = vyStrtod(wide.c_str(), &wideEnd);
    EXPECT_EQ(numConvBits(value), numConvBits(c.value)) << value;
    EXPECT_EQ(wideEnd - wide.c_str(), c.end);
    EXPECT_EQ(numConvBits(vyStrtod(wide.c_str())), numConvBits(c.value));
  }
}

TEST(NumberConvStrtod, HugeExponentsCountAs19999) {
  // The exponent is limited before the digits' own position is added, so a long run of zeros
  // shifts the value.
  std::string zeros(25000, '0');
  std::string text = "0." + zeros + "1e25000";
  EXPECT_EQ(vyStrtod(text.c_str()), 0.0);
  text = "1" + zeros + "e-25000";
  EXPECT_EQ(vyStrtod(text.c_str()), INFINITY);
  std::u16string wide(text.begin(), text.end());
  EXPECT_EQ(vyStrtod(wide.c_str()), INFINITY);
  text = "1" + zeros + "e-999999999999";
  EXPECT_EQ(vyStrtod(text.c_str()), INFINITY);
  // Up to 19999 the exponent is taken as written.
  text = "1" + std::string(19990, '0') + "e-19999";
  EXPECT_EQ(vyStrtod(text.c_str()), 1e-9);
  wide.assign(text.begin(), text.end());
  EXPECT_EQ(vyStrtod(wide.c_str()), 1e-9);
}

TEST(NumberConvStrtod, LongDigitStringsRoundCorrectly) {
  // Exact decimal halfway points between neighbouring doubles, and texts just above and below
  // them: the digits beyond the 17th decide.
  std::vector<double> values = numConvSample(60, 99);
  values.push_back(1.0);
  values.push_back(DBL_TRUE_MIN);
  values.push_back(std::nextafter(DBL_MIN, 0.0));
  for (double v : values) {
    double x = std::fabs(v);
    double next = std::nextafter(x, INFINITY);
    if (!std::isfinite(next))
      continue;
    long double mid = (static_cast<long double>(x) + next) / 2;
    std::vector<char> text(1200);
    auto r = std::to_chars(text.data(), text.data() + text.size(), mid,
                           std::chars_format::scientific, 1000);
    std::string exact(text.data(), r.ptr);
    size_t e = exact.find('e');
    std::string mantissa = exact.substr(0, e);
    std::string exponent = exact.substr(e);
    mantissa.erase(mantissa.find_last_not_of('0') + 1);
    ASSERT_GT(mantissa.size(), 17u);
    double even = (numConvBits(x) & 1) ? next : x;

    std::string above = mantissa + std::string(900, '0') + "1" + exponent;
    std::string below = mantissa;
    size_t last = below.size() - 1;
    while (below[last] == '0' || below[last] == '.')
      --last;
    below[last] = char(below[last] - 1);
    below += std::string(40, '9') + exponent;
    mantissa += exponent;

    SCOPED_TRACE(mantissa);
    for (const auto& [t, expected] :
         {std::pair{mantissa, even}, std::pair{above, next}, std::pair{below, x}}) {
      EXPECT_EQ(numConvBits(vyStrtod(t.c_str())), numConvBits(expected));
      std::u16string wide(t.begin(), t.end());
      EXPECT_EQ(numConvBits(vyStrtod(wide.c_str())), numConvBits(expected));
    }
  }
}

TEST(NumberConvStrtod, NineteenDigitsNearHalfwayPointsMatchTheReference) {
  // Up to 19 digits with small exponents take a quick route; texts at and around the halfway
  // points between neighbouring doubles must still round exactly.
  std::mt19937_64 rng(8);
  std::uniform_real_distribution<double> exponent(-9.0, 12.0);
  for (int i = 0; i < 20000; ++i) {
    double x = std::pow(10.0, exponent(rng)) * (1 + double(rng() % 1000) / 1000);
    long double mid = (static_cast<long double>(x) + std::nextafter(x, INFINITY)) / 2;
    int digits = 15 + int(rng() % 5);
    char text[64];
    auto r = std::to_chars(text, text + sizeof text, rng() % 4 ? mid : static_cast<long double>(x),
                           rng() % 2 ? std::chars_format::fixed : std::chars_format::scientific,
                           digits - 1);
    *r.ptr = '\0';
    if (text[0] == '0' || r.ptr - text > 40)
      continue;
    // Nudge the last digit now and then to land just beside the halfway point.
    if (rng() % 3 == 0) {
      char* last = r.ptr - 1;
      while (*last < '0' || *last > '9' || last[1] == '+' || last[1] == '-')
        --last;
      if (*last > '0' && *last < '9')
        *last = char(*last + (rng() % 2 ? 1 : -1));
    }
    double reference = 0;
    std::from_chars(text, r.ptr, reference);
    SCOPED_TRACE(text);
    ASSERT_EQ(numConvBits(vyStrtod(text)), numConvBits(reference));
    std::u16string wide(text, r.ptr);
    ASSERT_EQ(numConvBits(vyStrtod(wide.c_str())), numConvBits(reference));
  }
}

TEST(NumberConvStrtod, RandomTextsMatchTheReference) {
  // Random decimal texts, narrow and wide, against std::from_chars on the same number.
  std::mt19937 rng(2024);
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    int leadingZeros = int(rng() % 4);
    text.append(size_t(leadingZeros), '0');
    int intDigits = int(rng() % 25);
    for (int k = 0; k < intDigits; ++k)
      text += char('0' + rng() % 10);
    if (rng() % 2) {
      text += '.';
      int fracDigits = int(rng() % (rng() % 8 ? 25 : 900));
      for (int k = 0; k < fracDigits; ++k)
        text += char('0' + rng() % 10);
    }
    if (text.find_first_of("0123456789") == std::string::npos)
      text += '7';
    if (rng() % 3) {
      text += rng() % 2 ? 'e' : 'E';
      int exponent = int(rng() % 700) - 350;
      text += std::to_string(exponent);
    }
    double reference = 0;
    auto fc = std::from_chars(text.data(), text.data() + text.size(), reference);
    if (fc.ec == std::errc::result_out_of_range)
      reference = text[text.find_first_of("eE") + 1] == '-' ? 0.0 : INFINITY;
    SCOPED_TRACE(text);
    const char* end = nullptr;
    ASSERT_EQ(numConvBits(vyStrtod(text.c_str(), &end)), numConvBits(reference));
    ASSERT_EQ(end, text.c_str() + text.size());
    std::u16string wide(text.begin(), text.end());
    wide = u"-" + wide;
    ASSERT_EQ(numConvBits(vyStrtod(wide.c_str())), numConvBits(-reference));
  }
}

TEST(NumberConvStrtod, CallersRoundingModeChangesNothing) {
  const char* const texts[] = {"0.1",
                               "0.3",
                               "-123456.789",
                               "2.5e-3",
                               "1.7976931348623157e308",
                               "4.9e-324",
                               "0.10000000000000000555111512312578270211815834045410156251",
                               "98765432109876543210"};
  std::vector<uint64_t> expected;
  for (const char* t : texts)
    expected.push_back(numConvBits(vyStrtod(t)));
  for (int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    // Collect under the mode, compare after restoring it.
    ASSERT_EQ(std::fesetround(mode), 0);
    std::vector<uint64_t> narrow;
    std::vector<uint64_t> wide;
    for (const char* t : texts) {
      narrow.push_back(numConvBits(vyStrtod(t)));
      std::u16string w(t, t + std::strlen(t));
      wide.push_back(numConvBits(vyStrtod(w.c_str())));
    }
    NumConvDigits shortest = numConvDtoa(0.3, 0, 0);
    NumConvDigits exact = numConvDtoa(0.3, 6, 20);
    std::fesetround(FE_TONEAREST);
    SCOPED_TRACE(mode);
    EXPECT_EQ(narrow, expected);
    EXPECT_EQ(wide, expected);
    EXPECT_EQ(shortest.digits, "3");
    EXPECT_EQ(exact.digits, "2999999999999999889");
  }
}

TEST(NumberConvStrtod, StringsAreReadThroughTheirWideForm) {
  EXPECT_EQ(vyStringToDouble(VyString(u"  -2.5e3xyz")), -2500.0);
  EXPECT_EQ(vyStringToDouble(VyString("12.75", 0)), 12.75);
  EXPECT_EQ(vyStringToDouble(VyAnsiString("0.125")), 0.125);
  EXPECT_EQ(vyStringToDouble(VyString()), 0.0);
}

// The exact routes scale by powers of five from a table of 5^4, 5^8, ..., 5^256: powers of ten
// whose exponents need each entry (alone and together) read back and print to 60 digits as the
// reference does. The start-up check passes on the table the program carries.
TEST(NumberConvPow5, EveryTableEntryGivesExactPowersOfTen) {
  EXPECT_NO_THROW(vyCheckPow5Table());
  for (int k :
       {4, 8, 16, 32, 64, 128, 256, 300, 307, -4, -8, -16, -32, -64, -128, -256, -300, -323}) {
    const std::string text = "1e" + std::to_string(k);
    SCOPED_TRACE(text);
    double expected = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), expected);
    EXPECT_EQ(numConvBits(vyStrtod(text.c_str())), numConvBits(expected));
    const NumConvDigits exact = numConvDtoa(expected, 6, 60);
    const NumConvDigits reference = numConvReferenceScientific(expected, 59);
    EXPECT_EQ(exact.digits, reference.digits);
    EXPECT_EQ(exact.decpt, reference.decpt);
  }
}

// ---------------------------------------------------------------------------------------------
// Locales

namespace {

struct NumConvCommaPunct : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

void numConvExpectLocaleFree() {
  const char* end = nullptr;
  EXPECT_EQ(vyStrtod("1.5", &end), 1.5);
  EXPECT_EQ(vyStrtod("1,5", &end), 1.0);
  EXPECT_STREQ(end, ",5");
  EXPECT_EQ(vyStrtod(u"-2.25e1"), -22.5);
  char text[64];
  vyFormatDoubleNarrow(text, 1234.5, 'f', 2, 0);
  EXPECT_STREQ(text, "1234.50");
  vyFormatDoubleNarrow(text, 0.000125, 'g', 6, 0);
  EXPECT_STREQ(text, "0.000125");
  vyFormatDoubleNarrow(text, 1.5e10, 'E', 3, 0);
  EXPECT_STREQ(text, "1.500E+010");
  VyString wide;
  EXPECT_TRUE(vyFormatDouble(wide, -0.5, 'G', 16, 1) == u"-0.5000000000000000");
  NumConvDigits d = numConvDtoa(1234.5, 0, 0);
  EXPECT_EQ(d.digits, "12345");
  EXPECT_EQ(d.decpt, 4);
}

} // namespace

TEST(NumberConvLocale, CppGlobalLocaleWithCommaChangesNothing) {
  std::locale previous =
      std::locale::global(std::locale(std::locale::classic(), new NumConvCommaPunct));
  numConvExpectLocaleFree();
  std::locale::global(previous);
}

TEST(NumberConvLocale, CommaDecimalCLocaleChangesNothing) {
  std::string previous = std::setlocale(LC_ALL, nullptr);
  const char* found = nullptr;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE",
                           "fr_FR", "nl_NL.UTF-8", "it_IT.UTF-8", "ru_RU.UTF-8", "C.UTF-8"}) {
    if (std::setlocale(LC_ALL, name) && std::strcmp(std::localeconv()->decimal_point, ",") == 0) {
      found = name;
      break;
    }
  }
  if (!found) {
    std::setlocale(LC_ALL, previous.c_str());
    GTEST_SKIP() << "no C locale with a decimal comma is installed (generate one, e.g. "
                    "localedef -i de_DE -f UTF-8 de_DE.UTF-8)";
  }
  SCOPED_TRACE(found);
  // The locale is really active: the C library now writes a comma.
  char check[16];
  std::snprintf(check, sizeof check, "%.1f", 1.5);
  EXPECT_STREQ(check, "1,5");
  numConvExpectLocaleFree();
  std::setlocale(LC_ALL, previous.c_str());
}
