// The font layer's character walker behind the database's text iterator: decoded characters,
// the states reported with each, the length limit and the style's fonts.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/kit/fonts/FontsTestSupport.h"
#include "kit/fonts/VyFontTextChars.h"
#include "kit/runtime/VyGiTextStyle.h"

namespace {

using FontsTextChars = std::unique_ptr<VyTextCharIterator>;

std::u16string fontsTextCharsAll(const char16_t* text, int32_t length, bool raw) {
  FontsTextChars it(vyNewFontTextCharIterator(text, length, raw, 30, nullptr));
  std::u16string out;
  for (int guard = 0; guard < 100; ++guard) {
    const char16_t c = it->nextChar();
    if (c == 0)
      break;
    out.push_back(c);
  }
  return out;
}

TEST(FontsTextCharsTest, CodesAreDecodedUnlessRawAndTheLengthLimits) {
  struct Case {
    const char* name;
    const char16_t* text;
    int32_t length;
    bool raw;
    std::u16string expected;
  } cases[] = {
      {"empty", u"", -1, false, u""},
      {"percent codes", u"a%%%\\U+0042", -1, false, u"a%B"},
      {"raw passes percent signs on, escapes still decoded", u"a%%%\\U+0042", -1, true, u"a%%%B"},
      {"length shorter than the text", u"abcdef", 3, false, u"abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fontsTextCharsAll(c.text, c.length, c.raw), c.expected);
  }
}

TEST(FontsTextCharsTest, PropertiesFollowEachCharacter) {
  const char16_t* text = u"%%ua%%ub";
  FontsTextChars it(vyNewFontTextCharIterator(text, -1, false, 30, nullptr));
  EXPECT_EQ(it->nextChar(), u'a');
  const VyTextCharProperties* props = it->currentProperties();
  ASSERT_NE(props, nullptr);
  EXPECT_EQ(props->character, u'a');
  EXPECT_TRUE(props->underline);
  EXPECT_FALSE(props->lastCharacter);
  EXPECT_EQ(it->currentPosition(), text + 4);
  EXPECT_EQ(it->nextChar(), u'b');
  EXPECT_FALSE(props->underline);
  EXPECT_TRUE(props->lastCharacter);
  EXPECT_EQ(it->nextChar(), 0);
  EXPECT_EQ(it->currentPosition(), text + 8);
}

TEST(FontsTextCharsTest, TheStylesFontsAreUsed) {
  VySmartPtr<FontsTestFont> main = fontsTestNewFont(VyFont::kShapes10, {u'A'});
  VySmartPtr<FontsTestFont> big = fontsTestNewFont(VyFont::kBigFont, {0x82A0}, u"bigfont.shx");
  VyGiTextStyle style;
  style.setFont(main.get());
  style.setBigFont(big.get());
  FontsTextChars it(vyNewFontTextCharIterator(u"%%d\u3042", -1, false, 30, &style));
  EXPECT_EQ(it->nextChar(), char16_t(127)); // the degree shape of a shapes 1.0 font
  EXPECT_EQ(it->nextChar(), char16_t(0x82A0));
  EXPECT_TRUE(it->currentProperties()->fromBigFont);
  EXPECT_TRUE(it->currentProperties()->eastAsian);
}

} // namespace
