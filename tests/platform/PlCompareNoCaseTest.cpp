// The case-insensitive order folds ASCII prefixes itself and hands the rest to the full case
// folding: its sign must be that of the full folding over the whole texts, wherever the first
// non-ASCII unit stands.
#include <gtest/gtest.h>

#include "platform/PlText.h"

namespace {

struct RxKeyNoCaseCase {
  const char16_t* a;
  const char16_t* b;
  int expected; // -1, 0 or 1
};

int rxKeyNoCaseSign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

const RxKeyNoCaseCase kRxKeyNoCaseCases[] = {
    {u"", u"", 0},
    {u"", u"a", -1},
    {u"AcDbLine", u"ACDBLINE", 0},
    {u"AcDbLine", u"acdblinE", 0},
    {u"AcDbLine", u"AcDbLines", -1}, // a prefix sorts first
    {u"AcDbLineX", u"AcDbLine", 1},
    {u"AcDbArc", u"AcDbCircle", -1},
    {u"Z", u"a", 1},                 // folded: 'z' after 'a'
    {u"_", u"A", -1},                // '_' (0x5F) before folded 'a' (0x61)
    {u"[", u"a", -1},                // '[' (0x5B) before folded 'a', though after 'A'
    {u"@", u"`", -1},                // neighbours of the letter ranges stay as they are
    {u"A\u00C9", u"a\u00E9", 0},     // non-ASCII after an equal ASCII prefix
    {u"\u00C9", u"\u00E9", 0},       // non-ASCII first
    {u"Stra\u00DFe", u"STRASSE", 0}, // full folding: sharp s folds to "ss"
    {u"Stra\u00DFe", u"strassf", -1},
    {u"K", u"\u212A", 0}, // Kelvin sign folds to 'k'
    {u"k1", u"\u212A2", -1},
    {u"abc", u"ab\u00E9", -1}, // ASCII against non-ASCII at the first difference
    {u"ab", u"ab\u00E9", -1},  // end of one key against a non-ASCII unit
    {u"ab\u00E9", u"ab", 1},
    {u"\u0391\u0392", u"\u03B1\u03B2", 0}, // Greek capitals and smalls
    {u"x\U0001F600", u"X\U0001F600", 0},   // a surrogate pair after the prefix
};

TEST(PlCompareNoCaseTest, OrderMatchesFullFoldingOfWholeTexts) {
  int index = 0;
  for (const RxKeyNoCaseCase& c : kRxKeyNoCaseCases) {
    SCOPED_TRACE(index++);
    EXPECT_EQ(rxKeyNoCaseSign(plCompareNoCase(c.a, c.b)), c.expected);
    EXPECT_EQ(rxKeyNoCaseSign(plCompareNoCase(c.b, c.a)), -c.expected);
  }
  EXPECT_EQ(plCompareNoCase(nullptr, u""), 0);
  EXPECT_EQ(plCompareNoCase(nullptr, u"a"), -1);
}

TEST(PlCompareNoCaseTest, EveryAsciiPairFoldsLetterCaseOnly) {
  // All pairs of printable ASCII units, after a shared prefix, so the fold of each letter case and
  // the place of the punctuation between the letter ranges are all checked.
  for (char16_t x = 0x20; x < 0x7F; ++x) {
    for (char16_t y = 0x20; y < 0x7F; ++y) {
      const char16_t ka[] = {u'p', x, 0};
      const char16_t kb[] = {u'P', y, 0};
      const int fx = (x >= u'A' && x <= u'Z') ? x + 0x20 : x;
      const int fy = (y >= u'A' && y <= u'Z') ? y + 0x20 : y;
      ASSERT_EQ(rxKeyNoCaseSign(plCompareNoCase(ka, kb)), rxKeyNoCaseSign(fx - fy))
          << int(x) << " " << int(y);
    }
  }
}

} // namespace
