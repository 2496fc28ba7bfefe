#include "kit/runtime/VyCodePage.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/PlText.h"

namespace {

// Runs a test as on a platform that knows no code page, so that only the byte tables answer.
class CodePageNoPlatformTest : public ::testing::Test {
protected:
  void SetUp() override { plSetCodePageServicesEnabled(false); }
  void TearDown() override { plSetCodePageServicesEnabled(true); }
};

class CodePageAnsiTest : public ::testing::Test {
protected:
  void TearDown() override {
    plSetCodePageServicesEnabled(true);
    vySetAnsiCodePage(kVyCodePageAnsi1252);
  }
};

TEST(CodePageTest, WindowsCodePages) {
  const std::pair<VyCodePageId, int32_t> cases[] = {
      {0, 3},     {1, 3},     {43, 3},     {46, 3},    {47, 3},   {1000, 3},
      {-4, 3},    {22, 932},  {38, 932},   {24, 950},  {41, 950}, {25, 949},
      {40, 949},  {26, 1361}, {42, 1361},  {31, 936},  {39, 936}, {45, 65001},
      {30, 1252}, {2, 28591}, {23, 10000}, {44, 1258}, {11, 437}, {37, 874},
  };
  for (const auto& [id, cp] : cases)
    EXPECT_EQ(vyWindowsCodePage(id), cp) << id;
}

TEST(CodePageTest, RecordsAndAliases) {
  EXPECT_EQ(std::u16string(vyCodePageName(30)), u"ansi_1252");
  EXPECT_EQ(std::u16string(vyCodePageName(24)), u"big5");
  EXPECT_EQ(std::u16string(vyCodePageName(45)), u"utf_8");
  EXPECT_EQ(std::u16string(vyCodePageName(99)), u"undefined");
  EXPECT_EQ(vyCodePageRecord(43)->id, 0);
  EXPECT_EQ(vyCodePageRecord(1)->windowsCodePage, 20127);
  for (VyCodePageId id = 0; id < kVyCodePageCount; ++id)
    if (id != 43)
      EXPECT_EQ(vyCodePageRecord(id)->id, id);

  const std::pair<VyCodePageId, VyCodePageId> aliases[] = {{22, 38}, {24, 41}, {25, 40}, {26, 42},
                                                           {31, 39}, {38, 38}, {30, 30}, {46, 46}};
  for (const auto& [id, target] : aliases)
    EXPECT_EQ(vyCodePageAlias(id), target) << id;

  for (VyCodePageId id = -1; id <= 47; ++id) {
    bool dbcs = id == 22 || id == 24 || id == 25 || id == 26 || id == 31 || (id >= 38 && id <= 42);
    EXPECT_EQ(vyIsDoubleByteCodePage(id), dbcs) << id;
  }
}

// Every named single-byte code page: known characters convert to their bytes and back.
struct CodePageSampleCase {
  VyCodePageId id;
  const char* bytes;
  const char16_t* text;
};

const CodePageSampleCase kCodePageSamples[] = {
    {2, "\xA4\xD0\xE9\xFE", u"\u00A4\u00D0\u00E9\u00FE"},
    {3, "\xA1\xB5\xC8\xF9", u"\u0104\u013E\u010C\u016F"},
    {4, "\xA1\xC5\xD5\xFE", u"\u0126\u010A\u0120\u015D"},
    {5, "\xA1\xA2\xBD\xF9", u"\u0104\u0138\u014A\u0173"},
    {6, "\xA1\xB0\xD0\xF0", u"\u0401\u0410\u0430\u2116"},
    {7, "\xAC\xC1\xC8\xF2", u"\u060C\u0621\u0628\u0652"},
    {8, "\xB6\xC1\xD3\xF9", u"\u0386\u0391\u03A3\u03C9"},
    {9, "\xAA\xE0\xE9\xFA", u"\u00D7\u05D0\u05D9\u05EA"},
    {10, "\xD0\xDD\xDE\xFD", u"\u011E\u0130\u015E\u0131"},
    {11, "\x80\x9B\xB0\xE0", u"\u00C7\u00A2\u2591\u03B1"},
    {12, "\x9B\x9D\xD0\xE7", u"\u00F8\u00D8\u00F0\u00FE"},
    {13, "\x85\xA5\xAC\xFD", u"\u016F\u0105\u010C\u0159"},
    {14, "\x80\xA1\xB5\xF7", u"\u0452\u0410\u0445\u044D"},
    {15, "\x8D\x9E\xA6\xEC", u"\u0131\u015E\u011E\u00EC"},
    {16, "\x84\x8C\x8E\x99", u"\u00E3\u00D4\u00C3\u00D5"},
    {17, "\x8B\x8D\x95\x9E", u"\u00D0\u00DE\u00FE\u20A7"},
    {18, "\x84\x8D\x9B\xA4", u"\u00C2\u2017\u00A2\u00A8"},
    {19, "\x80\xA1\xC1\xE9", u"\u00B0\u00AD\uFE80\uFEEF"},
    {20, "\x9B\x9D\xAF\xE0", u"\u00F8\u00D8\u00A4\u03B1"},
    {21, "\x86\xA4\xB5\xF1", u"\u0386\u0391\u039A\u00B1"},
    {23, "\x80\x8E\xA5\xF1", u"\u00C4\u00E9\u2022\u00D2"},
    {27, "\x80\xA0\xE0\xF0", u"\u0410\u0430\u0440\u0401"},
    {28, "\x8A\xA5\xC8\xF8", u"\u0160\u0104\u010C\u0159"},
    {29, "\x80\xA8\xC0\xFF", u"\u0402\u0401\u0410\u044F"},
    {30, "\x8A\x9C\xE9\xFF", u"\u0160\u0153\u00E9\u00FF"},
    {32, "\xA2\xC1\xD3\xF9", u"\u0386\u0391\u03A3\u03C9"},
    {33, "\xD0\xDD\xDE\xF0", u"\u011E\u0130\u015E\u011F"},
    {34, "\xA4\xC0\xE0\xFA", u"\u20AA\u05B0\u05D0\u05EA"},
    {35, "\x81\xC1\xE3\xFE", u"\u067E\u0621\u0645\u200F"},
    {36, "\xA8\xC0\xD0\xFE", u"\u00D8\u0104\u0160\u017E"},
    {37, "\x85\xA1\xC0\xF0", u"\u2026\u0E01\u0E20\u0E50"},
    {44, "\xC3\xCC\xD2\xF5", u"\u0102\u0300\u0309\u01A1"},
};

TEST(CodePageTest, NamedCodePagesConvertBothWays) {
  for (const auto& c : kCodePageSamples) {
    for (int i = 0; i < 4; ++i) {
      const uint8_t byte = uint8_t(c.bytes[i]);
      char16_t ch = 0;
      ASSERT_EQ(vyCodePageCharToWide(byte, c.id, ch), eOk) << c.id << " " << int(byte);
      EXPECT_EQ(ch, c.text[i]) << c.id << " " << int(byte);
      uint16_t code = 0;
      ASSERT_EQ(vyWideCharToCodePageChar(c.text[i], c.id, code, false), eOk) << c.id;
      EXPECT_EQ(code, byte) << c.id;
    }
  }
}

// The byte tables agree with the platform's code pages wherever both define a byte, but for a
// few historical differences (older editions of 8859-7 and Mac Roman, for instance).
TEST(CodePageTest, ByteTablesAgreeWithThePlatform) {
  for (VyCodePageId id = 2; id <= 37; ++id) {
    const VyCodePageRecord* rec = vyCodePageRecord(id);
    if (vyIsDoubleByteCodePage(id) || id == 1)
      continue;
    int both = 0, differing = 0;
    for (int b = 0x80; b < 0x100; ++b) {
      char16_t table = rec->byteTable[b - 0x80];
      char byte = char(b);
      char16_t platform = 0;
      if (table == 0 || !plCodePageToWideChar(rec->windowsCodePage, &byte, 1, true, platform))
        continue;
      ++both;
      if (platform != table)
        ++differing;
    }
    EXPECT_GE(both, 80) << id;
    EXPECT_LE(differing, 5) << id;
  }
}

TEST_F(CodePageNoPlatformTest, ByteTablesConvertBothWays) {
  for (const auto& c : kCodePageSamples) {
    for (int i = 0; i < 4; ++i) {
      const uint8_t byte = uint8_t(c.bytes[i]);
      char16_t ch = 0;
      ASSERT_EQ(vyCodePageCharToWide(byte, c.id, ch), eOk);
      if (ch == 0)
        continue; // a byte the table leaves out
      uint16_t code = 0;
      ASSERT_EQ(vyWideCharToCodePageChar(ch, c.id, code, false), eOk) << c.id;
      EXPECT_EQ(code, byte) << c.id;
    }
  }
}

TEST_F(CodePageNoPlatformTest, TableFallbacks) {
  char16_t ch = 0xFFFF;
  uint16_t code = 0;
  EXPECT_EQ(vyCodePageCharToWide(0xB1, 38, ch), eOk);
  EXPECT_EQ(ch, 0xFF71);
  EXPECT_EQ(vyCodePageCharToWide(0xB1, 22, ch), eOk); // through the alias
  EXPECT_EQ(ch, 0xFF71);
  EXPECT_EQ(vyCodePageCharToWide(0x8140, 38, ch), eCodepageNotFound);
  EXPECT_EQ(vyCodePageCharToWide(0xB0A1, 39, ch), eCodepageNotFound);
  EXPECT_EQ(vyCodePageCharToWide(0xE9, 45, ch), eCodepageNotFound);

  EXPECT_EQ(vyCodePageCharToWide(0x80, 30, ch), eOk);
  EXPECT_EQ(ch, 0); // no euro sign in the table
  EXPECT_EQ(vyCodePageCharToWide(0x8D, 30, ch), eOk);
  EXPECT_EQ(ch, 0x0164);
  EXPECT_EQ(vyWideCharToCodePageChar(0x20AC, 30, code, false), eCodepageNotFound);
  EXPECT_EQ(vyWideCharToCodePageChar(0x00E9, 0, code, false), eOk);
  EXPECT_EQ(code, 0xE9); // identity table
  EXPECT_EQ(vyWideCharToCodePageChar(0xFF71, 38, code, false), eOk);
  EXPECT_EQ(code, 0xB1);
  EXPECT_EQ(vyWideCharToCodePageChar(0x3042, 38, code, true), eCodepageNotFound);

  // Characters below 0x80 need neither platform nor table.
  EXPECT_EQ(vyCodePageCharToWide('A', 45, ch), eOk);
  EXPECT_EQ(ch, u'A');
  EXPECT_EQ(vyWideCharToCodePageChar(u'z', 39, code, false), eOk);
  EXPECT_EQ(code, 'z');
}

TEST_F(CodePageNoPlatformTest, LeadBytesAndSupportFromTheTable) {
  EXPECT_TRUE(vyIsLeadByte(0x85, 38));
  EXPECT_TRUE(vyIsLeadByte(0xE5, 38));
  EXPECT_TRUE(vyIsLeadByte(0x85, 22));
  EXPECT_FALSE(vyIsLeadByte(0xA5, 38));
  EXPECT_FALSE(vyIsLeadByte(0x85, 42)); // Johab's lead bytes come from the platform only
  EXPECT_TRUE(vyIsLeadByte(0x81, 39));
  EXPECT_TRUE(vyIsLeadByte(0xFE, 41));
  EXPECT_FALSE(vyIsLeadByte(0x80, 40));

  EXPECT_TRUE(vyIsCodePageSupported(1));
  EXPECT_TRUE(vyIsCodePageSupported(2));
  EXPECT_FALSE(vyIsCodePageSupported(39));
  EXPECT_FALSE(vyIsCodePageSupported(31));
  EXPECT_FALSE(vyIsCodePageSupported(45));
  EXPECT_TRUE(vyIsCodePageSupported(42)); // complete, if empty, table
}

TEST(CodePageTest, LeadBytesAndSupportFromThePlatform) {
  EXPECT_TRUE(vyIsLeadByte(0x85, 42));
  EXPECT_TRUE(vyIsLeadByte(0x85, 26));
  EXPECT_FALSE(vyIsLeadByte(0x85, 30));
  EXPECT_FALSE(vyIsLeadByte(0x85, 46));
  // Every id converts somewhere: big5 as 950, gb2312 as 936, the unnamed ids in the ANSI page.
  for (VyCodePageId id = 0; id <= 46; ++id)
    EXPECT_TRUE(vyIsCodePageSupported(id)) << id;
}

struct CodePageDoubleCase {
  VyCodePageId id;
  uint16_t code;
  char16_t ch;
};

TEST(CodePageTest, DoubleByteCodePages) {
  const CodePageDoubleCase cases[] = {
      {38, 0x82A0, 0x3042}, {22, 0x82A0, 0x3042}, {38, 0x00B1, 0xFF71}, {38, 0x93FA, 0x65E5},
      {39, 0xD6D0, 0x4E2D}, {31, 0xD6D0, 0x4E2D}, {39, 0x8140, 0x4E02}, {40, 0xB0A1, 0xAC00},
      {25, 0xC7D1, 0xD55C}, {40, 0x8141, 0xAC02}, {41, 0xA4A4, 0x4E2D}, {24, 0xA4A4, 0x4E2D},
      {42, 0x8861, 0xAC00}, {26, 0xD065, 0xD55C}, {42, 0xE031, 0x4F3D}, {42, 0xD9E6, 0x20AC},
  };
  for (const auto& c : cases) {
    char16_t ch = 0;
    ASSERT_EQ(vyCodePageCharToWide(c.code, c.id, ch), eOk) << c.id << " " << c.code;
    EXPECT_EQ(ch, c.ch) << c.id << " " << c.code;
    uint16_t code = 0;
    ASSERT_EQ(vyWideCharToCodePageChar(c.ch, c.id, code, false), eOk) << c.id;
    EXPECT_EQ(code, c.code) << c.id;
  }
  char16_t ch = 0;
  EXPECT_EQ(vyCodePageCharToWide(0x8220, 38, ch), eCodepageNotFound); // invalid trail byte
  uint16_t code = 0;
  EXPECT_EQ(vyWideCharToCodePageChar(0x00E9, 38, code, false), eCodepageNotFound);
}

TEST(CodePageTest, TryAnsiAlsoTriesTheAnsiAndOemCodePages) {
  uint16_t code = 0;
  EXPECT_EQ(vyWideCharToCodePageChar(0x00E9, 29, code, false), eCodepageNotFound);
  ASSERT_EQ(vyWideCharToCodePageChar(0x00E9, 29, code, true), eOk);
  EXPECT_EQ(code, 0xE9); // Windows-1252
  ASSERT_EQ(vyWideCharToCodePageChar(0x2591, 29, code, true), eOk);
  EXPECT_EQ(code, 0xB0); // code page 437
  EXPECT_EQ(vyWideCharToCodePageChar(0x4E00, 29, code, true), eCodepageNotFound);
}

TEST(CodePageTest, FontLinkFindsACodePageThatHoldsTheCharacter) {
  const std::pair<char16_t, uint16_t> cases[] = {
      {u'A', 'A'},      {0x00E9, 0xE9},   {0x0160, 0x8A},   {0x0416, 0xC6},
      {0x3042, 0x82A0}, {0x4E2D, 0x9286}, {0xAC00, 0xB0A1}, {0x0E01, 0xA1},
  };
  for (const auto& [ch, expected] : cases) {
    uint16_t code = 0;
    ASSERT_EQ(vyWideCharToCodeByFontLink(ch, 30, code), eOk) << int(ch);
    EXPECT_EQ(code, expected) << int(ch);
  }
  uint16_t code = 0;
  EXPECT_EQ(vyWideCharToCodeByFontLink(0xD83D, 30, code), eCodepageNotFound);
}

TEST_F(CodePageNoPlatformTest, FontLinkFallsBackOnTheTable) {
  uint16_t code = 0;
  ASSERT_EQ(vyWideCharToCodeByFontLink(0x00E9, 30, code), eOk);
  EXPECT_EQ(code, 0xE9);
  EXPECT_EQ(vyWideCharToCodeByFontLink(0x3042, 30, code), eCodepageNotFound);
}

TEST_F(CodePageAnsiTest, AnsiCodePageIsOneProcessSetting) {
  EXPECT_EQ(vyAnsiCodePage(), kVyCodePageAnsi1252);
  char16_t ch = 0;
  ASSERT_EQ(vyCodePageCharToWide(0x80, kVyCodePageAnsi, ch), eOk);
  EXPECT_EQ(ch, 0x20AC);

  ASSERT_TRUE(vySetAnsiCodePage(29));
  EXPECT_EQ(vyAnsiCodePage(), 29);
  EXPECT_EQ(plAnsiCodePage(), 1251);
  for (VyCodePageId id : {0, 1, 43, 46}) {
    ASSERT_EQ(vyCodePageCharToWide(0xC0, id, ch), eOk) << id;
    EXPECT_EQ(ch, 0x0410) << id; // Cyrillic A: "ascii" too converts in the ANSI code page
  }
  ASSERT_TRUE(vySetAnsiCodePage(22)); // Japanese, through its alias
  EXPECT_TRUE(vyIsLeadByte(0x82, kVyCodePageAnsi));
  ASSERT_EQ(vyCodePageCharToWide(0x82A0, kVyCodePageAnsi, ch), eOk);
  EXPECT_EQ(ch, 0x3042);

  for (VyCodePageId refused : {0, 43, 46, -1, 99})
    EXPECT_FALSE(vySetAnsiCodePage(refused));
  EXPECT_EQ(vyAnsiCodePage(), 22);
  plSetCodePageServicesEnabled(false);
  EXPECT_FALSE(vySetAnsiCodePage(30)); // the platform must be able to convert it
  EXPECT_EQ(vyAnsiCodePage(), 22);
}

TEST(CodePageTest, StartAndStopKeepTheTable) {
  vyCodePageStop();
  char16_t ch = 0;
  EXPECT_EQ(vyCodePageCharToWide(0xB1, 38, ch), eOk);
  EXPECT_EQ(ch, 0xFF71);
  vyCodePageStart();
  vyCodePageStart();
  EXPECT_EQ(vyWindowsCodePage(38), 932);
  vyCodePageStop();
}

} // namespace
