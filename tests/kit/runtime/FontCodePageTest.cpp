// Big-font code pages, font character sets, weighted sums and console output.
#include <gtest/gtest.h>

#include <string>

#include "kit/runtime/VyAnsiString.h"
#include "kit/runtime/VyBigFontCodePage.h"
#include "kit/runtime/VyFontCodePage.h"
#include "kit/runtime/VyString.h"

namespace {

TEST(FontCodePageTest, FileNamePart) {
  const struct {
    const char16_t* path;
    const char16_t* part;
  } cases[] = {
      {u"a/b\\c.shx", u"c.shx"},
      {u"a\\b/c.shx", u"c.shx"},
      {u"c:\\dir\\", u""},
      {u"C:\\fonts\\BIGFONT", u"BIGFONT"},
      {u"/usr/share/fonts/x.shx", u"x.shx"},
      {u"plain.shx", u"plain.shx"},
      {u"", u""},
      // A drive without a folder is no part of the name.
      {u"c:bigfont", u"bigfont"},
      {u"Z:", u""},
      {u"\\\\server\\share\\txt.shx", u"txt.shx"},
      // Only a letter followed by a colon at the start is a drive.
      {u"1:x.shx", u"1:x.shx"},
      {u"ab:x.shx", u"ab:x.shx"},
  };
  for (const auto& c : cases)
    EXPECT_TRUE(vyFileNamePart(VyString(c.path)) == c.part) << VyString(c.path).toUtf8();
}

TEST(FontCodePageTest, BigFontCodePage) {
  const struct {
    const char16_t* name;
    VyCodePageId codePage;
  } cases[] = {
      {u"C:\\fonts\\BIGFONT", 38},
      {u"c:BIGFONT", 38},
      {u"gbcbig.shx", 39},
      {u"d:/x/WHGTXT.SHX", 40},
      {u"chineset", 41},
      {u"@EXTFONT2.shx", 38},
      {u"extfont.shx", 38},
      {u"whgdtxt.shx", 40},
      {u"whtgtxt", 40},
      {u"whtmtxt.shx", 40},
      {u"simplex.shx", 0},
      {u"bigfont.shp", 0}, // an extension given is kept
      {u"bigfont.shx.bak", 0},
      {u"", 0},
      {u"fonts/", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(vyCodePageForBigFont(VyString(c.name)), c.codePage) << VyString(c.name).toUtf8();
}

TEST(FontCodePageTest, FontCharsetToCodePage) {
  const std::pair<uint32_t, VyCodePageId> cases[] = {
      {0, 30},     {2, 30},          {128, 38},       {129, 40}, {134, 39}, {136, 41},
      {161, 32},   {162, 33},        {177, 34},       {178, 35}, {186, 36}, {204, 29},
      {222, 37},   {238, 28},        {1, 0},          {130, 0},  {255, 0},  {0x10080, 38},
      {0x0180, 0}, {0xFFFF0000, 30}, {0xFFFFFFFF, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(vyFontCharsetToCodePage(c.first), c.second) << c.first;
}

TEST(FontCodePageTest, CharToFontCharset) {
  const std::pair<char16_t, int32_t> cases[] = {
      {u'A', 0},     {0x058F, 0},   {0x0590, 177}, {0x05D0, 177}, {0x05FF, 177},
      {0x0600, 178}, {0x0627, 178}, {0x06FF, 178}, {0x0700, 0},   {0xFB1D, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(vyCharToFontCharset(c.first), c.second) << int(c.first);
}

TEST(FontCodePageTest, WeightedCharSum) {
  EXPECT_EQ(vyWeightedCharSum(VyAnsiString("AB")), 197.0);
  EXPECT_EQ(vyWeightedCharSum(VyAnsiString("\xFF")), -1.0);
  EXPECT_EQ(vyWeightedCharSum(VyAnsiString("A\x80")), 65.0 - 256.0);
  EXPECT_EQ(vyWeightedCharSum(VyAnsiString()), 0.0);
  EXPECT_EQ(vyWeightedCharSum(VyString(u"AB")), 197.0);
  // Wide units count unsigned.
  EXPECT_EQ(vyWeightedCharSum(VyString(u"\xFFFF")), 65535.0);
  EXPECT_EQ(vyWeightedCharSum(VyString(u"a\x00E9")), 97.0 + 2 * 233.0);
  EXPECT_EQ(vyWeightedCharSum(VyString()), 0.0);
  // A wide form built from narrow text.
  EXPECT_EQ(vyWeightedCharSum(VyString("AB", kVyCodePageAnsi1252)), 197.0);
}

TEST(FontCodePageTest, WeightedCharSumWrapsEachProductAt32Bits) {
  // The last unit is 0xFFFF at weight 65537: 65537 x 65535 = 4294967295 wraps to -1.
  VyString text(65537, u'\0');
  char16_t* buffer = text.getBuffer(65537);
  buffer[65536] = 0xFFFF;
  text.releaseBuffer(65537);
  EXPECT_EQ(vyWeightedCharSum(text), -1.0);
}

TEST(FontCodePageTest, PrintConsoleWritesAnsiBytes) {
  ::testing::internal::CaptureStdout();
  vyPrintConsole(u"%ls=%d\n%c|", u"caf\x00E9", 42, u'x');
  const std::string out = ::testing::internal::GetCapturedStdout();
  // No byte-order mark and no change of line ends; é as its Windows-1252 byte.
  EXPECT_EQ(out, std::string("caf\xE9=42\nx|"));
}

TEST(FontCodePageTest, PrintConsoleEmptyTextWritesNothing) {
  ::testing::internal::CaptureStdout();
  vyPrintConsole(u"");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), std::string());
}

} // namespace
