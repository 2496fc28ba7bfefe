#include "platform/PlText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct PlTextCompareCase {
  const char16_t* a;
  const char16_t* b;
  int sign;
};

TEST(PlTextCompareTest, ComparesWithCaseFolded) {
  const PlTextCompareCase cases[] = {
      {u"abc", u"ABC", 0},
      {u"AcDbLine", u"ACDBLINE", 0},
      {u"\u00E9t\u00E9", u"\u00C9T\u00C9", 0}, // accented letters fold too
      {u"\u0391\u03B2", u"\u03B1\u0392", 0},   // Greek
      {u"stra\u00DFe", u"STRASSE", 0},         // full folding: sharp s is "ss"
      {u"a", u"B", -1},
      {u"B", u"a", 1},
      {u"abc", u"abcd", -1},
      {u"", u"", 0},
      {u"", u"a", -1},
  };
  for (const auto& c : cases) {
    int r = plCompareNoCase(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << std::u16string(c.a).size();
  }
  EXPECT_EQ(plCompareNoCase(nullptr, u""), 0);
  EXPECT_LT(plCompareNoCase(nullptr, u"x"), 0);
}

TEST(PlTextCaseTest, MapsEachUnitKeepingTheLength) {
  std::u16string s = u"abc\u00E9\u00DF\u0101z1";
  plToUpper(s.data(), int32_t(s.size()));
  EXPECT_EQ(s, u"ABC\u00C9\u00DF\u0100Z1"); // sharp s has no one-unit upper case
  plToLower(s.data(), int32_t(s.size()));
  EXPECT_EQ(s, u"abc\u00E9\u00DF\u0101z1");

  // A surrogate pair maps as one character (Deseret).
  std::u16string d = u"\U00010428x";
  plToUpper(d.data(), int32_t(d.size()));
  EXPECT_EQ(d, u"\U00010400X");

  // Only n units are touched.
  std::u16string part = u"abcd";
  plToUpper(part.data(), 2);
  EXPECT_EQ(part, u"ABcd");
}

TEST(PlTextSpaceTest, KnowsWhiteSpace) {
  for (char16_t c : {u' ', u'\t', u'\n', u'\r', u'\v', u'\f', char16_t(0x3000), char16_t(0x2003)})
    EXPECT_TRUE(plIsSpace(c)) << int(c);
  for (char16_t c : {u'a', u'0', u'_', char16_t(0), char16_t(0x4E00)})
    EXPECT_FALSE(plIsSpace(c)) << int(c);
}

TEST(PlTextCodePageTest, KnowsTheKitCodePages) {
  for (int32_t cp :
       {437,  850,   852,   855,   857,   860,   861,   863,   864,   865,   866,   869,   874,
        932,  936,   949,   950,   1250,  1251,  1252,  1253,  1254,  1255,  1256,  1257,  1258,
        1361, 10000, 20127, 28591, 28592, 28593, 28594, 28595, 28596, 28597, 28598, 28599, 65001})
    EXPECT_TRUE(plIsValidCodePage(cp)) << cp;
  for (int32_t cp : {-1, 2000, 10002, 99999})
    EXPECT_FALSE(plIsValidCodePage(cp)) << cp;
  EXPECT_TRUE(plIsValidCodePage(kPlCodePageAnsi));
  EXPECT_TRUE(plIsValidCodePage(kPlCodePageThreadAnsi));
}

struct PlTextLeadCase {
  int32_t cp;
  uint8_t byte;
  bool lead;
};

TEST(PlTextCodePageTest, LeadBytes) {
  const PlTextLeadCase cases[] = {
      {932, 0x81, true},  {932, 0x9F, true},   {932, 0xA0, false},  {932, 0xB1, false},
      {932, 0xE0, true},  {932, 0xFC, true},   {932, 0x41, false},  {936, 0x81, true},
      {936, 0xFE, true},  {936, 0x80, false},  {949, 0x81, true},   {949, 0xFE, true},
      {950, 0x81, true},  {950, 0xFE, true},   {950, 0x80, false},  {1361, 0x84, true},
      {1361, 0xD3, true}, {1361, 0xD4, false}, {1361, 0xD8, true},  {1361, 0xDF, false},
      {1361, 0xF9, true}, {1361, 0xFA, false}, {1252, 0x81, false}, {65001, 0xC3, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(plIsLeadByte(c.cp, c.byte), c.lead) << c.cp << " " << int(c.byte);
}

struct PlTextCharCase {
  int32_t cp;
  uint16_t code; // one byte, or lead byte high
  char16_t ch;
};

// Known characters of each double-byte code page, and a few single-byte ones.
const PlTextCharCase kPlTextCharCases[] = {
    {932, 0x82A0, 0x3042},  {932, 0x00B1, 0xFF71},   {932, 0x889F, 0x4E9C},
    {936, 0xB0A1, 0x554A},  {936, 0x8140, 0x4E02},   {949, 0xB0A1, 0xAC00},
    {949, 0x8141, 0xAC02},  {950, 0xA440, 0x4E00},   {950, 0xA145, 0x2027},
    {1361, 0x8861, 0xAC00}, {1361, 0xD3BD, 0xD7A3},  {1361, 0x8841, 0x3131},
    {1361, 0x8444, 0x3133}, {1361, 0x8461, 0x314F},  {1361, 0x8441, 0x3164},
    {1361, 0xD931, 0x3000}, {1361, 0xE031, 0x4F3D},  {1361, 0xD9E6, 0x20AC},
    {1252, 0x0080, 0x20AC}, {1252, 0x00E9, 0x00E9},  {1251, 0x00C0, 0x0410},
    {437, 0x0082, 0x00E9},  {28597, 0x00C1, 0x0391}, {10000, 0x0080, 0x00C4},
};

TEST(PlTextCodePageTest, DecodesAndEncodesCharacters) {
  for (const auto& c : kPlTextCharCases) {
    char bytes[2];
    int32_t n = c.code > 0xFF ? 2 : 1;
    if (n == 2) {
      bytes[0] = char(c.code >> 8);
      bytes[1] = char(c.code & 0xFF);
    } else {
      bytes[0] = char(c.code);
    }
    char16_t ch = 0;
    ASSERT_TRUE(plCodePageToWideChar(c.cp, bytes, n, true, ch)) << c.cp << " " << c.code;
    EXPECT_EQ(ch, c.ch) << c.cp << " " << c.code;

    char back[2] = {};
    ASSERT_EQ(plWideCharToCodePage(c.cp, c.ch, back), n) << c.cp << " " << c.code;
    EXPECT_EQ(uint8_t(back[0]), uint8_t(bytes[0]));
    if (n == 2) {
      EXPECT_EQ(uint8_t(back[1]), uint8_t(bytes[1]));
    }
  }
}

TEST(PlTextCodePageTest, RefusesWhatACodePageCannotHold) {
  char bytes[2];
  char16_t ch = 0;
  // A lead byte alone, an invalid trail byte, an unassigned single byte.
  EXPECT_FALSE(plCodePageToWideChar(932, "\x82", 1, true, ch));
  EXPECT_FALSE(plCodePageToWideChar(932, "\x82\x20", 2, true, ch));
  EXPECT_FALSE(plCodePageToWideChar(28593, "\xA5", 1, true, ch));
  EXPECT_FALSE(plCodePageToWideChar(1361, "\xD8\x31", 2, true, ch)); // user-defined area
  // Without the strict flag an invalid code gives the replacement character.
  EXPECT_TRUE(plCodePageToWideChar(28593, "\xA5", 1, false, ch));
  EXPECT_EQ(ch, 0xFFFD);
  EXPECT_FALSE(plCodePageToWideChar(99999, "A", 1, false, ch));

  // Encoding uses round-trip mappings only: no best fit ("A" for A-macron) and no "?".
  EXPECT_EQ(plWideCharToCodePage(1252, 0x0100, bytes), 0);
  EXPECT_EQ(plWideCharToCodePage(1252, 0x4E00, bytes), 0);
  EXPECT_EQ(plWideCharToCodePage(932, 0xD83D, bytes), 0);   // a lone surrogate
  EXPECT_EQ(plWideCharToCodePage(65001, 0x4E00, bytes), 0); // needs three bytes
  EXPECT_EQ(plWideCharToCodePage(1361, 0x0E01, bytes), 0);
}

// Every code of Johab that decodes encodes back to itself, except the second code of the
// Hangul filler (also a KS X 1001 symbol).
TEST(PlTextCodePageTest, JohabDecodingAndEncodingAgree) {
  int decoded = 0;
  for (int lead = 0x84; lead <= 0xF9; ++lead)
    for (int trail = 0x31; trail <= 0xFE; ++trail) {
      char bytes[2] = {char(lead), char(trail)};
      char16_t ch;
      if (!plCodePageToWideChar(1361, bytes, 2, true, ch))
        continue;
      ++decoded;
      char back[2];
      ASSERT_EQ(plWideCharToCodePage(1361, ch, back), 2) << std::hex << lead << trail;
      int code = (uint8_t(back[0]) << 8) | uint8_t(back[1]);
      if (ch == 0x3164)
        continue;
      EXPECT_EQ(code, (lead << 8) | trail) << std::hex << int(ch);
    }
  // 11172 syllables, 51 jamo, the filler, and the symbols and hanja of KS X 1001.
  EXPECT_EQ(decoded, 17049);
}

class PlTextAnsiTest : public ::testing::Test {
protected:
  void TearDown() override {
    plSetCodePageServicesEnabled(true);
    plSetAnsiCodePage(1252);
  }
};

TEST_F(PlTextAnsiTest, AnsiAndOemFollowTheProcessSetting) {
  EXPECT_EQ(plAnsiCodePage(), 1252);
  char16_t ch = 0;
  ASSERT_TRUE(plCodePageToWideChar(kPlCodePageThreadAnsi, "\x80", 1, true, ch));
  EXPECT_EQ(ch, 0x20AC);
  ASSERT_TRUE(plCodePageToWideChar(kPlCodePageOem, "\x82", 1, true, ch));
  EXPECT_EQ(ch, 0x00E9); // code page 437

  ASSERT_TRUE(plSetAnsiCodePage(932));
  EXPECT_EQ(plAnsiCodePage(), 932);
  EXPECT_TRUE(plIsLeadByte(kPlCodePageAnsi, 0x82));
  ASSERT_TRUE(plCodePageToWideChar(kPlCodePageThreadAnsi, "\x82\xA0", 2, true, ch));
  EXPECT_EQ(ch, 0x3042);

  for (int32_t refused : {0, 1, 3, 99999})
    EXPECT_FALSE(plSetAnsiCodePage(refused)) << refused;
  EXPECT_EQ(plAnsiCodePage(), 932);
}

TEST_F(PlTextAnsiTest, DisabledServicesKnowNoCodePage) {
  plSetCodePageServicesEnabled(false);
  char16_t ch = 0;
  char bytes[2];
  EXPECT_FALSE(plIsValidCodePage(1252));
  EXPECT_FALSE(plIsLeadByte(932, 0x82));
  EXPECT_FALSE(plCodePageToWideChar(1252, "\xE9", 1, true, ch));
  EXPECT_EQ(plWideCharToCodePage(1252, 0xE9, bytes), 0);
  EXPECT_FALSE(plSetAnsiCodePage(1251));
  // Case services do not depend on code pages.
  EXPECT_EQ(plCompareNoCase(u"Ab", u"aB"), 0);
  plSetCodePageServicesEnabled(true);
  EXPECT_TRUE(plIsValidCodePage(1252));
}

} // namespace
