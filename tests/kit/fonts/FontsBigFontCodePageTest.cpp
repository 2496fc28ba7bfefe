// The code page of a big font by its file name: the built-in names, names given with folders,
// without extension or in another case, and names registered at run time.
#include <gtest/gtest.h>

#include "kit/runtime/VyBigFontCodePage.h"
#include "kit/runtime/VyString.h"

namespace {

TEST(FontsBigFontCodePageTest, BuiltInNamesMapToTheirCodePages) {
  const struct {
    const char16_t* name;
    VyCodePageId codePage;
  } cases[] = {
      {u"bigfont.shx", 38},
      {u"BIGFONT", 38},
      {u"BigFont.SHX", 38},
      {u"@extfont2.shx", 38},
      {u"extfont2", 38},
      {u"extfont.shx", 38},
      {u"chineset", 41},
      {u"whgtxt.shx", 40},
      {u"WHTMTXT", 40},
      {u"whtgtxt.shx", 40},
      {u"whgdtxt.shx", 40},
      {u"gbcbig", 39},
      {u"c:\\fonts\\gbcbig.shx", 39},
      {u"/usr/share/fonts/chineset.shx", 41},
      {u"d:bigfont", 38},
      // Not big fonts, or another extension than the one added.
      {u"txt.shx", 0},
      {u"bigfont.ttf", 0},
      {u"bigfont.shx.bak", 0},
      {u"", 0},
      {u"c:\\fonts\\", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(vyCodePageForBigFont(VyString(c.name)), c.codePage) << VyString(c.name).toUtf8();
}

TEST(FontsBigFontCodePageTest, KindsMapToCodePages) {
  const std::pair<int32_t, VyCodePageId> cases[] = {{0, 0},  {1, 38}, {2, 41}, {3, 40},
                                                    {4, 42}, {5, 39}, {6, 0},  {-1, 0}};
  for (const auto& [kind, codePage] : cases)
    EXPECT_EQ(vyCodePageOfBigFontKind(kind), codePage) << kind;
}

TEST(FontsBigFontCodePageTest, NamesRegisteredAtRunTimeAreFoundAndRemoved) {
  EXPECT_EQ(vyCodePageForBigFont(VyString(u"myjohab")), 0);
  ASSERT_TRUE(vyRegisterBigFont(VyString(u"MyJohab"), kVyBigFontKoreanJohab));
  EXPECT_EQ(vyCodePageForBigFont(VyString(u"myjohab.SHX")), 42);
  EXPECT_EQ(vyCodePageForBigFont(VyString(u"c:\\x\\MYJOHAB")), 42);
  // Registering again changes the kind.
  ASSERT_TRUE(vyRegisterBigFont(VyString(u"myjohab.shx"), kVyBigFontSimplifiedChinese));
  EXPECT_EQ(vyCodePageForBigFont(VyString(u"myjohab")), 39);
  EXPECT_TRUE(vyUnregisterBigFont(VyString(u"MYJOHAB")));
  EXPECT_EQ(vyCodePageForBigFont(VyString(u"myjohab")), 0);
  EXPECT_FALSE(vyUnregisterBigFont(VyString(u"myjohab")));
}

TEST(FontsBigFontCodePageTest, RegistrationOverridesABuiltInNameUntilRemoved) {
  ASSERT_TRUE(vyRegisterBigFont(VyString(u"bigfont"), kVyBigFontSimplifiedChinese));
  EXPECT_EQ(vyCodePageForBigFont(VyString(u"bigfont.shx")), 39);
  EXPECT_TRUE(vyUnregisterBigFont(VyString(u"bigfont.shx")));
  EXPECT_EQ(vyCodePageForBigFont(VyString(u"bigfont.shx")), 38);
  // Built-in names cannot be removed.
  EXPECT_FALSE(vyUnregisterBigFont(VyString(u"bigfont.shx")));
  EXPECT_EQ(vyCodePageForBigFont(VyString(u"bigfont.shx")), 38);
}

TEST(FontsBigFontCodePageTest, InvalidRegistrationsAreRefused) {
  EXPECT_FALSE(vyRegisterBigFont(VyString(u""), kVyBigFontJapanese));
  EXPECT_FALSE(vyRegisterBigFont(VyString(u"odd.shx"), 0));
  EXPECT_FALSE(vyRegisterBigFont(VyString(u"odd.shx"), 6));
  EXPECT_EQ(vyCodePageForBigFont(VyString(u"odd.shx")), 0);
}

} // namespace
