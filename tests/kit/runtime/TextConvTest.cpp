#include "kit/runtime/VyTextConv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/PlText.h"
#include "kit/runtime/VyCodePage.h"
#include "kit/runtime/VyString.h"

namespace {

std::u16string textConvToWide(VyCodePageId id, const std::string& bytes) {
  std::u16string out;
  vyMultiByteToWide(id, bytes.data(), int32_t(bytes.size()), out);
  return out;
}

std::string textConvToNarrow(VyCodePageId id, const std::u16string& text) {
  std::string out;
  vyWideToMultiByte(id, text.data(), int32_t(text.size()), out);
  return out;
}

class TextConvNoPlatformTest : public ::testing::Test {
protected:
  void SetUp() override { plSetCodePageServicesEnabled(false); }
  void TearDown() override { plSetCodePageServicesEnabled(true); }
};

struct TextConvRoundTripCase {
  VyCodePageId id;
  const char* bytes;
  const char16_t* text;
};

// Whole texts in the double-byte code pages (and their alias ids), ASCII trail bytes included.
const TextConvRoundTripCase kTextConvDoubleByteCases[] = {
    {38, "\x93\xFA\x96\x7B\x8C\xEA\xC3\xB7\xBD\xC4", u"\u65E5\u672C\u8A9E\uFF83\uFF77\uFF7D\uFF84"},
    {22, "\x93\xFA\x96\x7B", u"\u65E5\u672C"},
    {38, "\x83\x5CU+0041", u"\u30BDU+0041"}, // a backslash trail byte starts no escape
    {39, "\xD6\xD0\xCE\xC4\xD7\xD6\xB7\xFB", u"\u4E2D\u6587\u5B57\u7B26"},
    {31, "\xD6\xD0\xCE\xC4", u"\u4E2D\u6587"},
    {40, "\xC7\xD1\xB1\xB9\xBE\xEE\x20\x8C\x63", u"\uD55C\uAD6D\uC5B4\u0020\uB620"},
    {25, "\xC7\xD1", u"\uD55C"},
    {41, "\xA4\xA4\xA4\xE5\xC1\x63\xC5\xE9", u"\u4E2D\u6587\u7E41\u9AD4"},
    {24, "\xA4\xA4\xA4\xE5", u"\u4E2D\u6587"},
    {42, "\xD0\x65\x8B\x69\x20\xF7\xD3\xF1\xAE", u"\uD55C\uAE00\u0020\u6F22\u5B57"},
    {26, "\xD0\x65\x8B\x69", u"\uD55C\uAE00"},
    {30, "caf\xE9 \x80 \x8A", u"caf\u00E9 \u20AC \u0160"},
    {29, "\xCF\xF0\xE8\xE2\xE5\xF2", u"\u041F\u0440\u0438\u0432\u0435\u0442"},
    {45, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", u"\u00E9\u20AC\U0001F600"},
};

TEST(TextConvTest, WholeTextsConvertBothWays) {
  for (const auto& c : kTextConvDoubleByteCases) {
    EXPECT_EQ(textConvToWide(c.id, c.bytes), c.text) << c.id << " " << c.bytes;
    EXPECT_EQ(textConvToNarrow(c.id, c.text), c.bytes) << c.id << " " << c.bytes;
  }
}

struct TextConvEscapeCase {
  VyCodePageId id;
  const char16_t* text;
  const char* bytes;
};

// Characters the code page lacks are written as "\U+XXXX" and read back as themselves.
TEST(TextConvTest, UnmappableCharactersSurviveAsEscapes) {
  const TextConvEscapeCase cases[] = {
      {30, u"\u0416\u20AC\u4E2D", "\\U+0416\x80\\U+4E2D"},
      {29, u"\u00E9x", "\\U+00E9x"},
      {38, u"\u00E9\u3042", "\\U+00E9\x82\xA0"},
      {2, u"\u20AC", "\\U+20AC"},
      {30, u"\U0001F600", "\\U+D83D\\U+DE00"}, // each half of a pair
      {30,
       u"\xDE00"
       u"a",
       "\\U+DE00a"},
      {30, u"\uABCD", "\\U+ABCD"}, // upper-case digits
  };
  for (const auto& c : cases) {
    EXPECT_EQ(textConvToNarrow(c.id, c.text), c.bytes) << c.id;
    EXPECT_EQ(textConvToWide(c.id, c.bytes), c.text) << c.id;
  }
}

TEST_F(TextConvNoPlatformTest, EscapesCarryWhatTheTablesLack) {
  EXPECT_EQ(textConvToNarrow(28, u"\u20AC"), "\\U+20AC");
  EXPECT_EQ(textConvToWide(28, "\\U+20AC"), u"\u20AC");

  // An undecodable double code becomes "\M+nXXXX" in wide text.
  EXPECT_EQ(textConvToWide(38, "\x82\xA0"), u"\\M+182A0");
  EXPECT_EQ(textConvToWide(22, "\x82\xA0"), u"\\M+182A0");
  EXPECT_EQ(textConvToWide(41, "\xA4\xA4"), u"\\M+2A4A4");
  EXPECT_EQ(textConvToWide(40, "\xB0\xA1x"), u"\\M+3B0A1x");
  EXPECT_EQ(textConvToWide(39, "\xD6\xD0"), u"\\M+5D6D0");
  EXPECT_EQ(textConvToWide(38, "\xB1"), u"\uFF71"); // the table's katakana
  // Without the platform the escape cannot be decoded either: its text stays.
  EXPECT_EQ(textConvToWide(30, "\\M+182A0"), u"\\M+182A0");
}

TEST(TextConvTest, MultiByteEscapesAreDecodedInAnyCodePage) {
  // Wide text holding "\M+182A0", written out and read again, gives the character.
  EXPECT_EQ(textConvToNarrow(30, u"\\M+182A0"), "\\M+182A0");
  EXPECT_EQ(textConvToWide(30, "\\M+182A0"), u"\u3042");
  EXPECT_EQ(textConvToWide(29, "a\\m+5d6d0b"), u"a\u4E2Db");
  EXPECT_EQ(textConvToWide(30, "\\M+2A4A4"), u"\u4E2D");
  EXPECT_EQ(textConvToWide(30, "\\M+3B0A1"), u"\uAC00");
  EXPECT_EQ(textConvToWide(30, "\\M+48861"), u"\uAC00");
  // Not escapes: digit 0 or 6, too short, undecodable code.
  EXPECT_EQ(textConvToWide(30, "\\M+082A0"), u"\\M+082A0");
  EXPECT_EQ(textConvToWide(30, "\\M+682A0"), u"\\M+682A0");
  EXPECT_EQ(textConvToWide(30, "\\M+182A"), u"\\M+182A");
  EXPECT_EQ(textConvToWide(30, "\\M+18220"), u"\\M+18220");
  // A code that decodes to a zero would cut the text: the escape stays as it is.
  EXPECT_EQ(textConvToWide(30, "\\M+10000x"), u"\\M+10000x");
}

struct TextConvUnicodeEscapeCase {
  const char* bytes;
  const char16_t* text;
};

TEST(TextConvTest, UnicodeEscapesReadFromNarrowText) {
  const TextConvUnicodeEscapeCase cases[] = {
      {"\\U+004a", u"J"},
      {"\\u+004A", u"J"},
      {"x\\U+4A", u"x\\U+4A"},   // too short at the end of the text
      {"\\U+4AG0", u"\\U+4AG0"}, // not a hex digit
      {"\\U-004A", u"\\U-004A"},
      {"\\\\U+0041", u"\\A"},      // a backslash before the escape is copied
      {"\\U+0000z", u"\\U+0000z"}, // no zero is ever injected
      {"\\U+D83D\\U+DE00", u"\U0001F600"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(textConvToWide(30, c.bytes), c.text) << c.bytes;

  // The count bounds the escape: 6 bytes of "\U+0041" are not an escape.
  std::u16string out;
  vyMultiByteToWide(30, "\\U+0041", 6, out);
  EXPECT_EQ(out, u"\\U+004");
}

TEST(TextConvTest, CountsAndZeros) {
  std::u16string wide = u"stale";
  vyMultiByteToWide(30, "abc", 0, wide);
  EXPECT_TRUE(wide.empty());
  vyMultiByteToWide(30, nullptr, 5, wide);
  EXPECT_TRUE(wide.empty());
  vyMultiByteToWide(30, "ab\0cd", 5, wide);
  EXPECT_EQ(wide, u"ab");
  vyMultiByteToWide(30, "abcd", 2, wide);
  EXPECT_EQ(wide, u"ab");

  std::string narrow = "stale";
  vyWideToMultiByte(30, u"abc", 0, narrow);
  EXPECT_TRUE(narrow.empty());
  vyWideToMultiByte(30, u"ab\0cd", 5, narrow);
  EXPECT_EQ(narrow, "ab");
  // Id 45 follows the UTF-8 rule: a count of 0 reads up to the zero.
  vyMultiByteToWide(45, "\xC3\xA9z", 0, wide);
  EXPECT_EQ(wide, u"\u00E9z");
  vyWideToMultiByte(45, u"\u00E9z", 0, narrow);
  EXPECT_EQ(narrow, "\xC3\xA9z");
}

TEST(TextConvTest, LeadByteAtTheEnd) {
  // With the platform, a lone lead byte of 932 is tried in the ANSI code page (Windows-1252).
  EXPECT_EQ(textConvToWide(38, "a\x82"), u"a\u201A");
  // Nor is a trail byte beyond the count ever read.
  std::u16string out;
  vyMultiByteToWide(38, "\x82\xA0", 1, out);
  EXPECT_EQ(out, u"\u201A");
}

TEST_F(TextConvNoPlatformTest, LeadByteAtTheEndWithoutPlatform) {
  EXPECT_EQ(textConvToWide(38, "a\x82"), u"a\u0082");
  EXPECT_EQ(textConvToWide(38, "\xB1\x82"), u"\uFF71\u0082");
  // An undecodable single byte keeps its own value.
  EXPECT_EQ(textConvToWide(39, "\x80"), u"\u0080");
}

TEST(TextConvTest, AnsiCodePageWithDoubleBytesAndNoEscapeDigit) {
  ASSERT_TRUE(vySetAnsiCodePage(38));
  EXPECT_EQ(textConvToWide(kVyCodePageAnsi, "\x82\xA0"), u"\u3042");
  // An undecodable double code in a page without an escape digit keeps both bytes.
  EXPECT_EQ(textConvToWide(kVyCodePageAnsi, "\x82\x20"), u"\u0082\u0020");
  EXPECT_EQ(textConvToNarrow(kVyCodePageAnsi, u"\u3042\u20AC"), "\x82\xA0\\U+20AC");
  ASSERT_TRUE(vySetAnsiCodePage(kVyCodePageAnsi1252));
}

struct TextConvUtf8Case {
  const char* bytes;
  const char16_t* text;
};

TEST(TextConvTest, Utf8ToWide) {
  const TextConvUtf8Case cases[] = {
      {"\xC3\xA9", u"\u00E9"},
      {"\xE9"
       "A",
       u"\u00E9A"}, // a stray byte reads as Latin-1
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
      {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
      {"\xE2\x82\xAC", u"\u20AC"},
      {"\xEF\xBF\xBF", u"\uFFFF"},
      {"\xE2\x82", u"\u00E2\u0082"}, // cut short: stray bytes
      {"\xF0\x9F\x98"
       "A",
       u"\u00F0\u009F\u0098A"},
      {"\xC0\xAF", u"\uFFFD"}, // overlong "/"
      {"\xC1\xBF", u"\uFFFD"},
      {"\xE0\x80\xAF", u"\uFFFD"},
      {"\xF0\x80\x80\xAF", u"\uFFFD"},
      {"\xED\xA0\x80", u"\uFFFD"}, // encoded surrogates
      {"\xED\xBF\xBFx", u"\uFFFDx"},
      {"\xF4\x90\x80\x80", u"\uFFFD"}, // above U+10FFFF
      {"\xF8\x88\x80\x80\x80", u"\u00F8\u0088\u0080\u0080\u0080"},
      {"\x80\xBF", u"\u0080\u00BF"},
  };
  for (const auto& c : cases) {
    std::u16string out;
    vyUtf8ToWide(c.bytes, 0, out);
    EXPECT_EQ(out, c.text) << c.bytes;
    vyUtf8ToWide(c.bytes, int32_t(std::strlen(c.bytes)), out);
    EXPECT_EQ(out, c.text) << c.bytes;
  }
}

TEST(TextConvTest, Utf8ToWideStaysWithinTheCount) {
  // The input has no terminator: the sanitizer catches any read past it.
  const char src[] = {'a', '\xC3', '\xA9', '\xE2', '\x82', '\xAC'};
  auto bytes = std::make_unique<char[]>(sizeof src);
  std::memcpy(bytes.get(), src, sizeof src);
  std::u16string out;
  vyUtf8ToWide(bytes.get(), int32_t(sizeof src), out);
  EXPECT_EQ(out, u"a\u00E9\u20AC");
  vyUtf8ToWide(bytes.get(), 2, out);
  EXPECT_EQ(out, u"a\u00C3"); // the sequence is cut by the count
  vyUtf8ToWide(bytes.get(), 5, out);
  EXPECT_EQ(out, u"a\u00E9\u00E2\u0082");

  // n = 0: up to the zero, however long the text (this overflowed a buffer sized n + 1).
  std::string longText(1000, 'x');
  longText += "\xC3\xA9";
  vyUtf8ToWide(longText.c_str(), 0, out);
  EXPECT_EQ(out.size(), 1001u);
  EXPECT_EQ(out.back(), 0x00E9);
  vyUtf8ToWide("ab", -1, out);
  EXPECT_TRUE(out.empty());
}

struct TextConvWideUtf8Case {
  const char16_t* text;
  const char* bytes;
};

TEST(TextConvTest, WideToUtf8) {
  const TextConvWideUtf8Case cases[] = {
      {u"A", "A"},
      {u"\u00E9", "\xC3\xA9"},
      {u"\u07FF", "\xDF\xBF"},
      {u"\u0800", "\xE0\xA0\x80"},
      {u"\U0001F600", "\xF0\x9F\x98\x80"},
      {u"\xDE00", "\xED\xB8\x80"}, // a lone low surrogate
      {u"\xD83D"
       u"x",
       "\xED\xA0\xBDx"}, // a lone high surrogate
      {u"", ""},
  };
  for (const auto& c : cases) {
    std::string out = "stale";
    vyWideToUtf8(c.text, 0, out);
    EXPECT_EQ(out, c.bytes);
  }
  // The count cuts a pair: its high half alone is written.
  std::string out;
  vyWideToUtf8(u"\U0001F600", 1, out);
  EXPECT_EQ(out, "\xED\xA0\xBD");
}

TEST(TextConvTest, Utf8RoundTrip) {
  const std::u16string text = u"Plan \u00C9tage 2 \u2013 \u65E5\u672C \U0001F600 \uFFFF";
  std::string utf8;
  vyWideToUtf8(text.c_str(), int32_t(text.size()), utf8);
  std::u16string back;
  vyUtf8ToWide(utf8.c_str(), int32_t(utf8.size()), back);
  EXPECT_EQ(back, text);
}

TEST(TextConvTest, EncodeEscapes) {
  char narrow[8] = {};
  EXPECT_EQ(vyEncodeUnicodeEscape(0x20AC, narrow, 6), 0);
  ASSERT_EQ(vyEncodeUnicodeEscape(0x20ac, narrow, 7), 7);
  EXPECT_EQ(std::string(narrow, 7), "\\U+20AC");
  ASSERT_EQ(vyEncodeUnicodeEscape(0x00ff, narrow, 8), 7);
  EXPECT_EQ(std::string(narrow, 7), "\\U+00FF");

  const std::pair<VyCodePageId, char16_t> digits[] = {
      {22, u'1'}, {38, u'1'}, {24, u'2'}, {41, u'2'}, {25, u'3'}, {40, u'3'},
      {26, u'4'}, {42, u'4'}, {31, u'5'}, {39, u'5'}, {30, u'0'}, {46, u'0'}};
  char16_t wide[8];
  for (const auto& [id, digit] : digits) {
    ASSERT_EQ(vyEncodeMultiByteEscape(0xab01, id, wide, 8), 8);
    EXPECT_EQ(std::u16string(wide, 8), std::u16string(u"\\M+") + digit + u"AB01") << id;
  }
  EXPECT_EQ(vyEncodeMultiByteEscape(0x82A0, 38, wide, 7), 0);
}

TEST(TextConvTest, DecodeEscapes) {
  char16_t ch = u'?';
  EXPECT_TRUE(vyIsUnicodeEscape("\\U+0041"));
  EXPECT_FALSE(vyIsUnicodeEscape("\\U+0041", 6));
  EXPECT_FALSE(vyIsUnicodeEscape("\\U+0000"));
  EXPECT_FALSE(vyIsUnicodeEscape(nullptr));
  EXPECT_TRUE(vyDecodeUnicodeEscape("\\u+fFfF", ch));
  EXPECT_EQ(ch, 0xFFFF);
  EXPECT_FALSE(vyDecodeUnicodeEscape("\\U+12", ch));
  EXPECT_EQ(ch, 0xFFFF); // untouched

  EXPECT_TRUE(vyDecodeWideUnicodeEscape(u"\\U+00e9", ch));
  EXPECT_EQ(ch, 0x00E9);
  EXPECT_FALSE(vyDecodeWideUnicodeEscape(u"\\U+00e", ch));
  EXPECT_FALSE(vyDecodeWideUnicodeEscape(nullptr, ch));

  uint16_t code = 0;
  VyCodePageId id = -1;
  const std::pair<const char*, VyCodePageId> escapes[] = {{"\\M+182a0", 38},
                                                          {"\\m+282A0", 41},
                                                          {"\\M+382A0", 40},
                                                          {"\\M+482A0", 42},
                                                          {"\\M+582A0", 39}};
  for (const auto& [text, expected] : escapes) {
    ASSERT_TRUE(vyDecodeMultiByteEscape(text, code, id)) << text;
    EXPECT_EQ(code, 0x82A0);
    EXPECT_EQ(id, expected);
  }
  EXPECT_TRUE(vyIsMultiByteEscape("\\M+182A0"));
  EXPECT_FALSE(vyIsMultiByteEscape("\\M+182A0", 7));
  EXPECT_FALSE(vyIsMultiByteEscape("\\M+082A0"));
  EXPECT_FALSE(vyIsMultiByteEscape("\\M+182A"));
  EXPECT_FALSE(vyIsMultiByteEscape("\\U+182A0"));
}

TEST(TextConvTest, DecodeUnicodeEscapesInWideText) {
  std::u16string out = u"untouched";
  EXPECT_FALSE(vyDecodeUnicodeEscapes(u"plain \\M+182A0", 14, out));
  EXPECT_EQ(out, u"untouched");

  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"a\\U+0042c", u"aBc"},
      {u"\\u+0062", u"b"}, // a lower-case escape alone is decoded too
      {u"\\U+0041\\U+00", u"A\\U+00"},
      {u"\\U+0000\\U+0041", u"\\U+0000A"},
      {u"\\U+D83D\\U+DE00!", u"\U0001F600!"},
  };
  for (const auto& [text, expected] : cases) {
    int32_t n = int32_t(std::char_traits<char16_t>::length(text));
    ASSERT_TRUE(vyDecodeUnicodeEscapes(text, n, out));
    EXPECT_EQ(out, expected);
  }
  // The count and a zero unit end the text.
  ASSERT_TRUE(vyDecodeUnicodeEscapes(u"\\U+0041\\U+0042", 10, out));
  EXPECT_EQ(out, u"A\\U+");
  ASSERT_TRUE(vyDecodeUnicodeEscapes(u"\\U+0041\0\\U+0042", 15, out));
  EXPECT_EQ(out, u"A");
}

TEST(TextConvTest, DecodeUnicodeEscapesInAString) {
  VyString plain(u"no escape \\M+182A0");
  VyString same = vyDecodeUnicodeEscapes(plain);
  EXPECT_EQ(same.data(), plain.data()); // shared, not copied
  VyString decoded = vyDecodeUnicodeEscapes(VyString(u"x\\U+00e9y"));
  EXPECT_EQ(std::u16string(decoded.c_str()), u"x\u00E9y");
}

} // namespace
