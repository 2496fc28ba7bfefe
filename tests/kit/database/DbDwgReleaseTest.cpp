// The DWG release vocabulary: the names stand for the numbers the version strings give, and each
// boundary between two numbers reads the same through the comparisons on both of its sides.
#include <gtest/gtest.h>

#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/services/VyDbVersionNames.h"

namespace {

// Usable where a constant expression is needed.
static_assert(vyDwgAfter(22, VyDwgRelease::kR14) && !vyDwgAfter(21, VyDwgRelease::kR14));
static_assert(vyDwgNumber(VyDwgRelease::k2018) == 33);

TEST(DbDwgReleaseTest, NamesAreTheNumbersOfTheirVersionStrings) {
  const struct {
    VyDwgRelease release;
    const char* text;
  } cases[] = {
      {VyDwgRelease::kR1, "AC1.2"},        {VyDwgRelease::kR2_10, "AC2.10"},
      {VyDwgRelease::kR2_22, "AC2.22"},    {VyDwgRelease::kR2_5, "AC1002"},
      {VyDwgRelease::kR9, "AC1004"},       {VyDwgRelease::kR10, "AC1006"},
      {VyDwgRelease::kR12, "AC1009"},      {VyDwgRelease::kAC1010, "AC1010"},
      {VyDwgRelease::kR13, "AC1012"},      {VyDwgRelease::kR14Beta, "AC1013"},
      {VyDwgRelease::kR14, "AC1014"},      {VyDwgRelease::k2000Beta, "AC1500"},
      {VyDwgRelease::k2000, "AC1015"},     {VyDwgRelease::k2004, "AC1018"},
      {VyDwgRelease::k2007Beta, "AC701a"}, {VyDwgRelease::k2007, "AC1021"},
      {VyDwgRelease::k2010, "AC1024"},     {VyDwgRelease::k2013, "AC1027"},
      {VyDwgRelease::k2018, "AC1032"},     {VyDwgRelease::kUnknown, "AC9999"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(vyDwgVersionFromString(c.text), vyDwgNumber(c.release)) << c.text;
  EXPECT_EQ(kVyDwgVersionUnknown, vyDwgNumber(VyDwgRelease::kUnknown));
}

TEST(DbDwgReleaseTest, ComparisonsAroundEveryBoundary) {
  // A step and the release before it, a release and the step before it, and two releases with
  // numbers between them: the versions on each side of each boundary.
  const struct {
    int32_t lastOld;
    VyDwgRelease release;
    bool releaseIsNewSide; // the release names the first new number, else the last old one
  } cases[] = {
      {21, VyDwgRelease::kR14, false},  {22, VyDwgRelease::k2000, true},
      {25, VyDwgRelease::k2004, false}, {26, VyDwgRelease::k2007, true},
      {16, VyDwgRelease::kR12, false},  {18, VyDwgRelease::kR13, true},
      {32, VyDwgRelease::k2018, true},  {33, VyDwgRelease::k2018, false},
  };
  for (const auto& c : cases) {
    for (int32_t v = c.lastOld - 2; v <= c.lastOld + 3; ++v) {
      const bool newer = v > c.lastOld;
      if (c.releaseIsNewSide) {
        EXPECT_EQ(vyDwgAtLeast(v, c.release), newer) << v;
        EXPECT_EQ(vyDwgBefore(v, c.release), !newer) << v;
      } else {
        EXPECT_EQ(vyDwgAfter(v, c.release), newer) << v;
        EXPECT_EQ(vyDwgAtMost(v, c.release), !newer) << v;
      }
      EXPECT_EQ(vyDwgIs(v, c.release), v == vyDwgNumber(c.release)) << v;
    }
  }
}

TEST(DbDwgReleaseTest, NumbersSwitchOnTheirNames) {
  const auto kind = [](int32_t version) {
    switch (vyDwgRelease(version)) {
    case VyDwgRelease::kR14:
      return 1;
    case VyDwgRelease::k2018:
      return 2;
    default:
      return 0;
    }
  };
  EXPECT_EQ(kind(21), 1);
  EXPECT_EQ(kind(33), 2);
  EXPECT_EQ(kind(22), 0);
  EXPECT_EQ(kind(-1), 0);
}

} // namespace
