#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "kit/runtime/VyDoubleText.h"
#include "kit/runtime/VyString.h"

namespace {

struct DoubleTextCase {
  double value;
  char letter;
  int32_t precision;
  int32_t altMode;
  std::string text;
};

const DoubleTextCase kDoubleTextCases[] = {
    // Fixed form.
    {1.5, 'f', 3, 0, "1.500"},
    {-0.25, 'f', 3, 0, "-0.250"},
    {0.0004, 'f', 3, 0, "0.000"},
    {123456.0, 'f', 3, 0, "123456.000"},
    {2.5, 'f', 0, 0, "2"},
    {3.5, 'f', 0, 0, "4"},
    {0.5, 'f', 0, 0, "0"},
    {0.0, 'f', 2, 0, "0.00"},
    {-0.0, 'f', 1, 0, "-0.0"},
    {0.125, 'f', 2, 0, "0.12"},
    {9.995, 'f', 2, 0, "9.99"},
    {99.96, 'f', 1, 0, "100.0"},
    {1e21, 'f', 0, 0, "1000000000000000000000"},
    {1e-7, 'f', 3, 0, "0.000"},
    {123.456, 'f', -1, 0, "123.456000"},
    {1.0 / 3, 'F', 4, 0, "0.3333"},
    // Digits beyond those that read back are not invented.
    {0.1, 'f', 20, 0, "0.10000000000000000000"},
    {1e300, 'f', 1, 0, "1" + std::string(300, '0') + ".0"},
    // Exponent form: sign and three digits.
    {12345.0, 'e', 2, 0, "1.23e+004"},
    {5.0, 'E', 0, 0, "5E+000"},
    {0.0, 'e', 2, 0, "0.00e+000"},
    {1.0, 'e', 0, 0, "1e+000"},
    {1e100, 'e', 0, 0, "1e+100"},
    {1e-10, 'e', 1, 0, "1.0e-010"},
    {-1.5, 'e', 0, 0, "-2e+000"},
    {9.99, 'e', 1, 0, "1.0e+001"},
    {DBL_MAX, 'e', 3, 0, "1.798e+308"},
    {DBL_TRUE_MIN, 'E', 3, 0, "4.941E-324"},
    // General form.
    {100000.0, 'g', 6, 0, "100000"},
    {1000000.0, 'g', 6, 0, "1e+006"},
    {0.0001, 'g', 6, 0, "0.0001"},
    {0.00001, 'g', 6, 0, "1e-005"},
    {1.5, 'g', 6, 0, "1.5"},
    {2.0, 'g', 6, 0, "2"},
    {2.0, 'g', 6, 2, "2.0"},
    {2.0, 'g', 6, 1, "2.00000"},
    {123456789.0, 'g', 6, 0, "1.23457e+008"},
    {0.000123456789, 'g', 6, 0, "0.000123457"},
    {0.00001, 'g', 6, 1, "1.00000e-005"},
    {0.00001, 'g', 6, 2, "1.0e-005"},
    {0.0000125, 'G', 6, 2, "1.25E-005"},
    {0.0000125, 'g', 6, 1, "1.25000e-005"},
    {0.1, 'G', 16, 1, "0.1000000000000000"},
    {1.5, 'G', 16, 1, "1.500000000000000"},
    {123456.0, 'g', 6, 1, "123456."},
    {1e20, 'G', 16, 1, "1.000000000000000E+020"},
    {0.1, 'g', 17, 0, "0.10000000000000001"},
    {123.456, 'g', 17, 0, "123.456"},
    {5.0, 'g', 0, 0, "5"},
    {15.0, 'g', 0, 0, "2e+001"},
    {0.0, 'g', 6, 0, "0"},
    {-0.0, 'g', 6, 2, "-0.0"},
    // Infinities and NaNs in every form.
    {INFINITY, 'f', 3, 0, "Infinity"},
    {-INFINITY, 'f', 3, 0, "-Infinity"},
    {INFINITY, 'e', 3, 0, "Infinity"},
    {-INFINITY, 'E', 3, 0, "-Infinity"},
    {INFINITY, 'g', 6, 1, "Infinity"},
    {-INFINITY, 'G', 16, 2, "-Infinity"},
    {std::bit_cast<double>(0x7ff8000000000000ull), 'f', 2, 0, "NaN"},
    {std::bit_cast<double>(0x7ff8000000000000ull), 'e', 2, 0, "NaN"},
    {std::bit_cast<double>(0x7ff8000000000000ull), 'g', 6, 1, "NaN"},
    {std::bit_cast<double>(0xfff8000000000000ull), 'g', 6, 0, "-NaN"},
};

std::string doubleTextTrace(const DoubleTextCase& c) {
  return std::to_string(c.value) + " '" + c.letter + "' " + std::to_string(c.precision) + " " +
         std::to_string(c.altMode);
}

std::string doubleTextNarrow(double value, char letter, int32_t precision, int32_t altMode) {
  std::string buffer(2000, '#');
  int32_t n = vyFormatDoubleNarrow(buffer.data(), value, letter, precision, altMode);
  EXPECT_EQ(buffer[size_t(n)], '\0');
  buffer.resize(size_t(n));
  return buffer;
}

// std::to_chars writes exponents with at least two digits; the kit writes three.
std::string doubleTextThreeDigitExponent(std::string text) {
  size_t e = text.find_first_of("eE");
  if (e != std::string::npos && text.size() - e == 4)
    text.insert(e + 2, "0");
  return text;
}

std::string doubleTextReference(double value, std::chars_format format, int precision) {
  char buffer[512];
  auto r = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
  return doubleTextThreeDigitExponent(std::string(buffer, r.ptr));
}

} // namespace

TEST(DoubleText, NarrowFormsMatchTheTable) {
  for (const DoubleTextCase& c : kDoubleTextCases) {
    SCOPED_TRACE(doubleTextTrace(c));
    EXPECT_EQ(doubleTextNarrow(c.value, c.letter, c.precision, c.altMode), c.text);
  }
}

TEST(DoubleText, WideFormsMatchTheTable) {
  VyString text(u"previous text that is longer than most results");
  for (const DoubleTextCase& c : kDoubleTextCases) {
    SCOPED_TRACE(doubleTextTrace(c));
    VyString& result = vyFormatDouble(text, c.value, c.letter, c.precision, c.altMode);
    EXPECT_EQ(&result, &text);
    EXPECT_EQ(text.toUtf8(), c.text);
    EXPECT_EQ(text.length(), int32_t(c.text.size()));
  }
}

TEST(DoubleText, WideFormLeavesSharingStringsAlone) {
  VyString original(u"keep me");
  VyString copy(original);
  vyFormatDouble(copy, 0.75, 'f', 2, 0);
  EXPECT_TRUE(copy == u"0.75");
  EXPECT_TRUE(original == u"keep me");
}

TEST(DoubleText, ExponentAndGeneralFormsAgreeWithTheStandardLibrary) {
  // printf's %e and %g layouts with the kit's three-digit exponents. The wide form always lays
  // out the digits itself.
  std::mt19937_64 rng(31);
  VyString wide;
  for (int i = 0; i < 20000; ++i) {
    double value = std::bit_cast<double>(rng());
    if (!std::isfinite(value))
      continue;
    if (i % 2)
      value = double(int64_t(rng() % 20000000) - 10000000) / double(1 + rng() % 10000);
    int32_t precision = int32_t(rng() % 20);
    SCOPED_TRACE(std::to_string(value) + " precision " + std::to_string(precision));
    std::string reference = doubleTextReference(value, std::chars_format::scientific, precision);
    ASSERT_EQ(doubleTextNarrow(value, 'e', precision, 0), reference);
    ASSERT_EQ(vyFormatDouble(wide, value, 'e', precision, 0).toUtf8(), reference);
    if (precision > 0) {
      reference = doubleTextReference(value, std::chars_format::general, precision);
      ASSERT_EQ(doubleTextNarrow(value, 'g', precision, 0), reference);
      ASSERT_EQ(vyFormatDouble(wide, value, 'g', precision, 0).toUtf8(), reference);
    }
  }
}

TEST(DoubleText, AlternateModesFollowTheGeneralLayout) {
  // Mode 1 keeps p significant places and the point (printf's "#"), mode 2 only adds ".0" to a
  // value without a fraction; both agree with mode 0 once the additions are taken away.
  std::mt19937_64 rng(53);
  for (int i = 0; i < 5000; ++i) {
    double value = double(int64_t(rng() % 2000000) - 1000000) / double(1 + rng() % 1000) *
                   std::pow(10.0, int(rng() % 16) - 8);
    int32_t precision = 1 + int32_t(rng() % 17);
    SCOPED_TRACE(std::to_string(value) + " precision " + std::to_string(precision));
    std::string plain = doubleTextNarrow(value, 'G', precision, 0);
    std::string keep = doubleTextNarrow(value, 'G', precision, 1);
    std::string point = doubleTextNarrow(value, 'G', precision, 2);
    size_t e = keep.find('E');
    std::string keepMantissa = keep.substr(0, e);
    std::string exponent = e == std::string::npos ? "" : keep.substr(e);
    ASSERT_NE(keepMantissa.find('.'), std::string::npos);
    size_t firstSignificant = keepMantissa.find_first_of("123456789");
    if (firstSignificant != std::string::npos) {
      size_t digits = 0;
      for (size_t k = firstSignificant; k < keepMantissa.size(); ++k)
        digits += keepMantissa[k] != '.' && keepMantissa[k] != '-';
      ASSERT_EQ(digits, size_t(precision));
    }
    std::string trimmed = keepMantissa;
    trimmed.erase(trimmed.find_last_not_of('0') + 1);
    if (trimmed.back() == '.')
      trimmed.pop_back();
    ASSERT_EQ(trimmed + exponent, plain);
    size_t pe = plain.find('E');
    std::string plainMantissa = plain.substr(0, pe);
    std::string expectedPoint =
        plainMantissa.find('.') == std::string::npos ? plainMantissa + ".0" + exponent : plain;
    ASSERT_EQ(point, expectedPoint);
  }
}

TEST(DoubleText, FixedFormAgreesWithTheStandardLibraryWithinSignificantDigits) {
  // Up to 15 significant places the fixed form is printf's %f; beyond them it stops at the
  // digits that read back. The wide form always lays out the digits itself.
  std::mt19937_64 rng(77);
  VyString wide;
  for (int i = 0; i < 20000; ++i) {
    int32_t precision = int32_t(rng() % 16);
    double limit = std::pow(10.0, 15 - precision);
    double value = std::ldexp(double(rng() >> 11), -int(rng() % 90)) * (i % 2 ? -1 : 1);
    if (!(std::fabs(value) < limit))
      continue;
    SCOPED_TRACE(std::to_string(value) + " precision " + std::to_string(precision));
    std::string reference = doubleTextReference(value, std::chars_format::fixed, precision);
    ASSERT_EQ(doubleTextNarrow(value, 'f', precision, 0), reference);
    ASSERT_EQ(vyFormatDouble(wide, value, 'f', precision, 0).toUtf8(), reference);
  }
}
