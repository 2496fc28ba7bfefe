// DWG version strings and version numbers.
#include <gtest/gtest.h>

#include <string>

#include "kit/database/services/VyDbVersionNames.h"

namespace {
struct VersionNamesFromTextCase {
  const char* text;
  int32_t version;
};

TEST(DbVersionNamesTest, StringsGiveTheirNumbers) {
  const VersionNamesFromTextCase cases[] = {
      {"AC1032", 33}, {"AC1027", 31}, {"AC1024", 29}, {"AC1021", 27}, {"AC1018", 25},
      {"AC402b", 25}, {"AC701a", 26}, {"AC1015", 23}, {"AC1500", 22}, {"AC1014", 21},
      {"AC1013", 20}, {"AC1012", 19}, {"AC1011", 18}, {"AC1010", 17}, {"AC1009", 16},
      {"AC1008", 15}, {"AC1001", 8},  {"AC2.10", 5},  {"AC2.22", 7},  {"AC1.2", 0},
      {"AC1.40", 0},  {"AC1.50", 0},
      // Whole-string, case-sensitive matches only.
      {"ac1015", kVyDwgVersionUnknown}, {"AC1015 ", kVyDwgVersionUnknown},
      {"AC101", kVyDwgVersionUnknown},  {"", kVyDwgVersionUnknown},
      {"AC1032X", kVyDwgVersionUnknown},
  };
  for (const VersionNamesFromTextCase& c : cases)
    EXPECT_EQ(vyDwgVersionFromString(c.text), c.version) << '"' << c.text << '"';
  EXPECT_EQ(kVyDwgVersionUnknown, 32766);
  EXPECT_EQ(vyDwgVersionFromString(nullptr), kVyDwgVersionUnknown);
}

TEST(DbVersionNamesTest, NumbersGiveTheirStrings) {
  const struct {
    int32_t version;
    const char* text;
  } cases[] = {
      {33, "AC1032"}, {31, "AC1027"}, {29, "AC1024"}, {27, "AC1021"}, {26, "AC701a"},
      {25, "AC1018"}, {24, "AC1018"}, {23, "AC1015"}, {22, "AC1500"}, {21, "AC1014"},
      {16, "AC1009"}, {13, "AC1006"}, {9, "AC1002"},
      // Numbers without a name, even where a string maps to them.
      {17, ""}, {18, ""}, {28, ""}, {30, ""}, {32, ""}, {0, ""}, {-1, ""}, {32766, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(std::string(vyDwgVersionName(c.version)), c.text) << c.version;
}

TEST(DbVersionNamesTest, NamedNumbersRoundTrip) {
  for (int32_t v = 0; v <= 40; ++v) {
    const std::string name = vyDwgVersionName(v);
    if (name.empty() || v == 24) // 24 shares "AC1018" with 25
      continue;
    EXPECT_EQ(vyDwgVersionFromString(name.c_str()), v) << name;
  }
}
} // namespace
