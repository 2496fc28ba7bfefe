// The character iterator: percent codes and escapes, the special signs of each font kind, the
// big-font codes and the East Asian flag, the run splitting of writers, the narrow forms of a
// text, and the narrow iterator.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/kit/fonts/FontsTestSupport.h"
#include "kit/runtime/VyString.h"
#include "kit/runtime/VyTextConv.h"
#include "kit/fonts/VyTextIterator.h"

namespace {

// Every character the iterator hands out, up to the end.
std::vector<char16_t> fontsIterAll(const char16_t* text, bool raw = false, VyFont* font = nullptr,
                                   VyFont* bigFont = nullptr, int32_t length = -1,
                                   VyCodePageId codePage = 30) {
  VyTextIterator it(text, length, raw, codePage, font, bigFont);
  std::vector<char16_t> out;
  for (int guard = 0; guard < 1000; ++guard) {
    const char16_t c = it.nextChar();
    if (c == 0)
      break;
    out.push_back(c);
  }
  return out;
}

std::string fontsIterBytes(const VyAnsiString& s) { return std::string(s.c_str(), s.length()); }

TEST(FontsTextIteratorTest, PercentCodesWithoutFont) {
  const struct {
    const char16_t* text;
    std::vector<char16_t> expected;
  } cases[] = {
      {u"%%d", {256}},          {u"%%D%%P%%C", {256, 257, 258}},
      {u"%%%", {u'%'}},         {u"a%%%b", {u'a', u'%', u'b'}},
      {u"%%065", {65}},         {u"%%65", {65}},
      {u"%%1234", {123, u'4'}}, {u"%%x", {u'x'}},
      {u"%%v", {u'v'}}, // the placeholder is off unless asked for
      {u"A%%", {u'A'}}, // "%%" closing the text
      {u"%", {u'%'}},           {u"50%", {u'5', u'0', u'%'}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(fontsIterAll(c.text), c.expected) << VyString(c.text).toUtf8();
}

TEST(FontsTextIteratorTest, RawIteratorPassesPercentSignsOn) {
  EXPECT_EQ(fontsIterAll(u"%%d", true), (std::vector<char16_t>{u'%', u'%', u'd'}));
  EXPECT_EQ(fontsIterAll(u"%%%", true), (std::vector<char16_t>{u'%', u'%', u'%'}));
}

TEST(FontsTextIteratorTest, DecorationCodesToggleAndYieldTheNextCharacter) {
  VyTextIterator it(u"%%uA%%u", -1, false, 30, nullptr, nullptr);
  EXPECT_EQ(it.nextChar(), u'A');
  EXPECT_TRUE(it.underlineOn());
  EXPECT_FALSE(it.lastReached());
  EXPECT_EQ(it.nextChar(), 0);
  EXPECT_FALSE(it.underlineOn());
  EXPECT_TRUE(it.lastReached());

  VyTextIterator all(u"%%o%%k%%UB", -1, false, 30, nullptr, nullptr);
  EXPECT_EQ(all.nextChar(), u'B');
  EXPECT_TRUE(all.overlineOn());
  EXPECT_TRUE(all.strikethroughOn());
  EXPECT_TRUE(all.underlineOn());
}

TEST(FontsTextIteratorTest, ManyDecorationCodesInARowDoNotExhaustTheStack) {
  std::u16string text;
  for (int i = 0; i < 200000; ++i)
    text += u"%%u";
  text += u"Z";
  VyTextIterator it(text.c_str(), -1, false, 30, nullptr, nullptr);
  EXPECT_EQ(it.nextChar(), u'Z');
  EXPECT_FALSE(it.underlineOn()); // an even number of toggles
  EXPECT_EQ(it.nextChar(), 0);
}

TEST(FontsTextIteratorTest, PlaceholderWhenAllowed) {
  VyTextIterator it(u"%%vA", -1, false, 30, nullptr, nullptr);
  it.setAllowPlaceholder(true);
  EXPECT_EQ(it.nextChar(), 0);
  EXPECT_TRUE(it.isPlaceholder());
  EXPECT_FALSE(it.lastReached());
  EXPECT_EQ(it.nextChar(), u'A');
  EXPECT_FALSE(it.isPlaceholder());
  EXPECT_TRUE(it.lastReached());
}

TEST(FontsTextIteratorTest, UnknownPercentCodeIsSkippedWithABigFont) {
  VySmartPtr<FontsTestFont> big = fontsTestNewFont(VyFontBase::kBigFont);
  EXPECT_EQ(fontsIterAll(u"%%xA", false, nullptr, big.get()), std::vector<char16_t>{u'A'});
  EXPECT_EQ(fontsIterAll(u"%%xA"), (std::vector<char16_t>{u'x', u'A'}));
}

TEST(FontsTextIteratorTest, SpecialSignsByFontKind) {
  const struct {
    uint32_t flags;
    std::initializer_list<uint16_t> codes;
    char16_t degree, plusMinus, diameter;
  } cases[] = {
      {VyFontBase::kShapes10, {129}, 127, 128, 129},
      {VyFontBase::kShapes10, {}, 127, 128, 258},
      {VyFontBase::kShapes11 | VyFontBase::kShapes11Header, {}, 256, 257, 258},
      {VyFontBase::kShapes11, {}, 256, 257, 258},
      {VyFontBase::kUnicodeShapes, {8709}, 176, 177, 8709},
      {VyFontBase::kUnicodeShapes, {}, 176, 177, 216},
      {VyFontBase::kTrueTypeShapes, {}, 176, 177, 216},
      {VyFontBase::kToleranceFont, {}, 126, 96, 110},
      {VyFontBase::kShapesWithHighSigns | VyFontBase::kShapes11, {}, 248, 241, 237},
      {VyFontBase::kTrueTypeGlyphs, {}, 94, 200, 201},
      {VyFontBase::kPlusMinus177 | VyFontBase::kShapes10, {}, 127, 177, 258},
      {0, {}, 256, 257, 258},
  };
  for (const auto& c : cases) {
    VySmartPtr<FontsTestFont> font = fontsTestNewFont(c.flags, c.codes);
    EXPECT_EQ(vyDegreeSign(font.get()), c.degree) << c.flags;
    EXPECT_EQ(vyPlusMinusSign(font.get()), c.plusMinus) << c.flags;
    EXPECT_EQ(vyDiameterSign(font.get()), c.diameter) << c.flags;
    EXPECT_EQ(fontsIterAll(u"%%d%%p%%c", false, font.get()),
              (std::vector<char16_t>{c.degree, c.plusMinus, c.diameter}))
        << c.flags;
  }
  EXPECT_EQ(vyDegreeSign(nullptr), 256);
}

TEST(FontsTextIteratorTest, NumberedCodesOfAShapes10FontBecomeItsSigns) {
  VySmartPtr<FontsTestFont> font = fontsTestNewFont(VyFontBase::kShapes10, {129});
  EXPECT_EQ(fontsIterAll(u"%%256%%257%%258%%259", false, font.get()),
            (std::vector<char16_t>{127, 128, 129, 259}));
  EXPECT_EQ(fontsIterAll(u"%%256"), std::vector<char16_t>{256});
}

TEST(FontsTextIteratorTest, MapSpecialChar) {
  VySmartPtr<FontsTestFont> unicode = fontsTestNewFont(VyFontBase::kUnicodeShapes, {8709});
  VySmartPtr<FontsTestFont> shapes = fontsTestNewFont(VyFontBase::kShapes10);
  const struct {
    VyFont* font;
    char16_t in, out;
    bool special;
  } cases[] = {
      {shapes.get(), 176, 127, true},    {shapes.get(), 177, 128, true},
      {shapes.get(), 216, 258, true},    {shapes.get(), 8709, 258, true},
      {unicode.get(), 8709, 8709, true}, {unicode.get(), 216, 8709, true},
      {unicode.get(), 176, 176, true},   {shapes.get(), u'A', u'A', false},
      {nullptr, 176, 256, true},
  };
  for (const auto& c : cases) {
    bool special = !c.special;
    EXPECT_EQ(vyMapSpecialChar(c.font, c.in, special), c.out) << int(c.in);
    EXPECT_EQ(special, c.special) << int(c.in);
  }
}

TEST(FontsTextIteratorTest, UnicodeAndMultiByteEscapes) {
  VySmartPtr<FontsTestFont> shapes = fontsTestNewFont(VyFontBase::kShapes10);
  EXPECT_EQ(fontsIterAll(u"\\U+00B0", false, shapes.get()), std::vector<char16_t>{127});
  EXPECT_EQ(fontsIterAll(u"\\u+0041"), std::vector<char16_t>{65});
  EXPECT_EQ(fontsIterAll(u"\\U+00e9x"), (std::vector<char16_t>{0xE9, u'x'}));
  // Not escapes: too short, bad digit, "\U+0000" (it would end the text).
  EXPECT_EQ(fontsIterAll(u"\\U+00B").size(), 6u);
  EXPECT_EQ(fontsIterAll(u"\\U+00G0").size(), 7u);
  EXPECT_EQ(fontsIterAll(u"\\U+0000").size(), 7u);
  // A length limit cuts an escape short.
  EXPECT_EQ(fontsIterAll(u"\\U+0041", false, nullptr, nullptr, 6).size(), 6u);

  VyTextIterator it(u"\\M+18140", -1, false, 30, nullptr, nullptr);
  EXPECT_EQ(it.nextChar(), 0x3000);
  EXPECT_TRUE(it.isEastAsian());
  EXPECT_FALSE(it.fromBigFont());
  EXPECT_TRUE(it.lastReached());
  // Digit 0 converts nothing; the code is the character.
  EXPECT_EQ(fontsIterAll(u"\\m+08140"), std::vector<char16_t>{0x8140});
  // Escapes switched off read as plain text.
  VyTextIterator off(u"\\U+0041", -1, false, 30, nullptr, nullptr);
  off.setExpandEscapes(false);
  EXPECT_EQ(off.nextChar(), u'\\');
}

TEST(FontsTextIteratorTest, MultiByteEscapeOfABigFontCodeStaysTheCode) {
  VySmartPtr<FontsTestFont> big = fontsTestNewFont(VyFontBase::kBigFont, {0x82A0});
  VyTextIterator it(u"\\M+182A0", -1, false, 30, nullptr, big.get());
  EXPECT_EQ(it.nextChar(), 0x82A0);
  EXPECT_TRUE(it.fromBigFont());
  EXPECT_TRUE(it.isEastAsian()); // U+3042 in code page 932
}

TEST(FontsTextIteratorTest, EastAsianFlagEdges) {
  const std::pair<char16_t, bool> cases[] = {
      {0x2FFF, false}, {0x3000, false}, {0x3002, false}, {0x3003, true},  {0x30FF, true},
      {0x3100, false}, {0x4DFF, false}, {0x4E00, true},  {0x9FFF, true},  {0xA000, false},
      {0xF8FF, false}, {0xF900, true},  {0xFAFF, true},  {0xFB00, false}, {0xFF0F, false},
      {0xFF10, true},  {0xFF19, true},  {0xFF1A, false}, {0xFF1F, false}, {0xFF20, true},
      {0xFF3A, true},  {0xFF3B, false}, {0xFF3F, false}, {0xFF40, true},  {0xFF5A, true},
      {0xFF5B, false}, {u'A', false},
  };
  for (const auto& [c, eastAsian] : cases) {
    const char16_t text[] = {c, u'x', 0};
    VyTextIterator it(text, -1, false, 30, nullptr, nullptr);
    EXPECT_EQ(it.nextChar(), c);
    EXPECT_EQ(it.isEastAsian(), eastAsian) << std::hex << int(c);
    // The flag belongs to one character only.
    EXPECT_EQ(it.nextChar(), u'x');
    EXPECT_FALSE(it.isEastAsian());
  }
  // The ideographic space counts as East Asian for the character test itself.
  EXPECT_TRUE(vyIsCjkChar(0x3000));
  EXPECT_FALSE(vyIsCjkChar(0x3001));
}

TEST(FontsTextIteratorTest, BigFontCodesFromTheBigFontsCodePage) {
  VySmartPtr<FontsTestFont> main = fontsTestNewFont(VyFontBase::kShapes10, {u'A'});
  VySmartPtr<FontsTestFont> big =
      fontsTestNewFont(VyFontBase::kBigFont, {0x82A0}, u"c:\\fonts\\BIGFONT.SHX");
  VyTextIterator it(u"A\u3042\\U+3042", -1, false, 30, main.get(), big.get());
  EXPECT_EQ(it.nextChar(), u'A');
  EXPECT_FALSE(it.fromBigFont());
  EXPECT_EQ(it.nextChar(), 0x82A0);
  EXPECT_TRUE(it.fromBigFont());
  EXPECT_TRUE(it.isEastAsian());
  EXPECT_EQ(it.lastRawChar(), 0x3042);
  EXPECT_EQ(it.nextChar(), 0x82A0);
  EXPECT_TRUE(it.fromBigFont());
  EXPECT_TRUE(it.lastReached());
}

TEST(FontsTextIteratorTest, TwoUnitsMakeOneBigFontCodeWithoutACodePage) {
  // A big font of no known code page, text and system code pages single-byte.
  VySmartPtr<FontsTestFont> main = fontsTestNewFont(VyFontBase::kShapes10);
  VySmartPtr<FontsTestFont> big =
      fontsTestNewFont(VyFontBase::kBigFont, {0x8140, 0x8500}, u"own.shx");
  VyTextIterator it(u"\u0081\u0040\u0085", -1, false, 30, main.get(), big.get());
  EXPECT_EQ(it.nextChar(), 0x8140);
  EXPECT_TRUE(it.fromBigFont());
  EXPECT_TRUE(it.isEastAsian());
  // The last unit pairs with the end of the text, which is not consumed.
  EXPECT_EQ(it.nextChar(), 0x8500);
  EXPECT_TRUE(it.lastReached());
  EXPECT_EQ(it.nextChar(), 0);
  EXPECT_EQ(it.nextChar(), 0);
}

TEST(FontsTextIteratorTest, AFollowingDigitIsNotEastAsian) {
  VySmartPtr<FontsTestFont> main = fontsTestNewFont(VyFontBase::kShapes10);
  VySmartPtr<FontsTestFont> big = fontsTestNewFont(VyFontBase::kBigFont, {0x8131}, u"own.shx");
  VyTextIterator it(u"\u00811", -1, false, 30, main.get(), big.get());
  EXPECT_EQ(it.nextChar(), 0x8131);
  EXPECT_TRUE(it.fromBigFont());
  EXPECT_FALSE(it.isEastAsian());
}

TEST(FontsTextIteratorTest, NonUnicodeMainFontGetsCodePageCodes) {
  VySmartPtr<FontsTestFont> main = fontsTestNewFont(VyFontBase::kShapes10);
  // U+20AC is byte 0x80 of code page 1252 (id 30).
  EXPECT_EQ(fontsIterAll(u"\u20AC", false, main.get()), std::vector<char16_t>{0x80});
  VySmartPtr<FontsTestFont> unicode = fontsTestNewFont(VyFontBase::kUnicodeShapes);
  EXPECT_EQ(fontsIterAll(u"\u20AC", false, unicode.get()), std::vector<char16_t>{0x20AC});
}

TEST(FontsTextIteratorTest, LengthLimitEndsTheText) {
  VyTextIterator it(u"ABC", 2, false, 30, nullptr, nullptr);
  EXPECT_EQ(it.nextChar(), u'A');
  EXPECT_FALSE(it.lastReached());
  EXPECT_EQ(it.nextChar(), u'B');
  EXPECT_TRUE(it.lastReached());
  EXPECT_EQ(it.nextChar(), 0);
  // "%%" at the limit reads nothing beyond it.
  EXPECT_EQ(fontsIterAll(u"A%%d", false, nullptr, nullptr, 3), std::vector<char16_t>{u'A'});
}

TEST(FontsTextIteratorTest, CurrentCharReadsTheFirstWhenNoneWasRead) {
  VyTextIterator it(u"%%dx", -1, false, 30, nullptr, nullptr);
  EXPECT_EQ(it.currentChar(), 256);
  EXPECT_EQ(it.currentChar(), 256);
  EXPECT_EQ(it.nextChar(), u'x');
  EXPECT_EQ(it.currentChar(), u'x');
  VyTextIterator empty(u"", -1, false, 30, nullptr, nullptr);
  EXPECT_EQ(empty.currentChar(), 0);
  EXPECT_TRUE(empty.lastReached());
}

TEST(FontsTextIteratorTest, CollectChars) {
  VyTextIterator it(u"a%%ub%%%", -1, false, 30, nullptr, nullptr);
  VyArray<char16_t> out;
  it.collectChars(out);
  ASSERT_EQ(out.length(), 3u);
  EXPECT_EQ(out[0], u'a');
  EXPECT_EQ(out[1], u'b');
  EXPECT_EQ(out[2], u'%');
}

TEST(FontsTextIteratorTest, CopyRunSplitsLongTexts) {
  const struct {
    int32_t length;
    std::vector<std::pair<int32_t, int32_t>> runs; // result, units
  } cases[] = {
      {600, {{3, 250}, {3, 250}, {1, 100}, {0, 0}}},
      {500, {{3, 250}, {1, 250}, {0, 0}}},
      // One character left still lands in a run of its own.
      {501, {{3, 250}, {3, 250}, {1, 1}, {0, 0}}},
      {1, {{1, 1}, {0, 0}}},
      {0, {{0, 0}}},
  };
  for (const auto& c : cases) {
    const std::u16string text(static_cast<size_t>(c.length), u'x');
    VyTextIterator it(text.c_str(), -1, false, 30, nullptr, nullptr);
    for (const auto& [result, units] : c.runs) {
      VyString run;
      EXPECT_EQ(it.copyRun(250, run), result) << c.length;
      EXPECT_EQ(run.length(), units) << c.length;
    }
  }
}

TEST(FontsTextIteratorTest, CopyRunKeepsCodesWholeAndUnexpanded) {
  // 249 plain units then an escape: the run ends after the escape, not inside it.
  std::u16string text(249, u'x');
  text += u"\\U+00B0%%dyz";
  VyTextIterator it(text.c_str(), -1, false, 30, nullptr, nullptr);
  VyString run;
  EXPECT_EQ(it.copyRun(250, run), 3);
  EXPECT_EQ(run.length(), 256);
  EXPECT_EQ(run.right(7).toUtf8(), "\\U+00B0");
  EXPECT_EQ(it.copyRun(250, run), 1);
  EXPECT_EQ(run.toUtf8(), "%%dyz");
}

TEST(FontsTextIteratorTest, ToCodePageEncodesInTheTargetAndEscapesTheRest) {
  const struct {
    const char16_t* text;
    VyCodePageId target;
    std::string bytes;
  } cases[] = {
      {u"Az~", 38, "Az~"},
      {u"A\u3042", 38, "A\x82\xA0"},
      {u"\u00E9", 38, "\\U+00E9"},           // code page 932 lacks it
      {u"\u00E9\u3042", 30, "\xE9\\U+3042"}, // 1252 lacks the kana
      {u"\uAC00", 40, "\xB0\xA1"},           // Korean in 949
      {u"%%d\\M+182A0", 38, "%%d\\M+182A0"}, // codes and escapes stay as written
  };
  for (const auto& c : cases) {
    VyTextIterator it(c.text, -1, false, 30, nullptr, nullptr);
    VyAnsiString out;
    it.toCodePage(out, c.target);
    EXPECT_EQ(fontsIterBytes(out), c.bytes) << VyString(c.text).toUtf8();
    EXPECT_EQ(out.codePage(), c.target);
  }
}

TEST(FontsTextIteratorTest, ToCodePageStartsAtTheReadPointer) {
  VyTextIterator it(u"ab\u3042", -1, false, 30, nullptr, nullptr);
  it.nextChar();
  VyAnsiString out;
  it.toCodePage(out, 38);
  EXPECT_EQ(fontsIterBytes(out), "b\x82\xA0");
}

TEST(FontsTextIteratorTest, ToNarrowFollowsTheTextsCodePage) {
  const struct {
    const char16_t* text;
    VyCodePageId textCodePage, target;
    std::string bytes;
  } cases[] = {
      // Target and text code page agree: the target's codes.
      {u"\u00E9", 30, 30, "\xE9"},
      {u"\u3042", 22, 38, "\x82\xA0"}, // 22 converts as 38
      // A double-byte target other than the text's: escapes, or the text's own code.
      {u"\u3042", 30, 38, "\\U+3042"},
      {u"\u00E9", 30, 38, "\xE9"},
      // Any other target escapes everything above 126.
      {u"\u00E9x", 30, 29, "\\U+00E9x"},
  };
  for (const auto& c : cases) {
    VyTextIterator it(c.text, -1, false, c.textCodePage, nullptr, nullptr);
    VyAnsiString out;
    it.toNarrow(out, c.target);
    EXPECT_EQ(fontsIterBytes(out), c.bytes) << VyString(c.text).toUtf8() << " " << c.target;
  }
}

TEST(FontsTextIteratorTest, EscapeHelpers) {
  char16_t buffer[8] = {};
  EXPECT_EQ(vyFormatUnicodeEscape(0xA5, buffer, 8), 7);
  EXPECT_EQ(std::u16string(buffer, 7), u"\\U+00A5");
  char16_t small[6] = {u'q', u'q', u'q', u'q', u'q', u'q'};
  EXPECT_EQ(vyFormatUnicodeEscape(0xA5, small, 6), 0);
  EXPECT_EQ(small[0], u'q');
  EXPECT_EQ(vyFormatUnicodeEscape(0xBEEF, buffer, 7), 7);
  EXPECT_EQ(std::u16string(buffer, 7), u"\\U+BEEF");

  EXPECT_TRUE(vyIsUnicodeEscape(u"\\u+abCD"));
  EXPECT_FALSE(vyIsUnicodeEscape(u"\\U-0041"));
  EXPECT_TRUE(vyIsMbcsEscape(u"\\M+08140"));
  EXPECT_TRUE(vyIsMbcsEscape(u"\\m+5abcd"));
  EXPECT_FALSE(vyIsMbcsEscape(u"\\M+68140"));
  EXPECT_FALSE(vyIsMbcsEscape(u"\\M+1814"));
  EXPECT_FALSE(vyIsMbcsEscape(u"\\M+18140", 7));
}

TEST(FontsTextIteratorTest, CodePageNamesAndDigits) {
  EXPECT_EQ(vyCodePageByName(VyString(u"ansi_1252")), 30);
  EXPECT_EQ(vyCodePageByName(VyString(u"ANSI_932")), 38);
  EXPECT_EQ(vyCodePageByName(VyString(u"no such page")), 0);
  const std::pair<int32_t, VyCodePageId> digits[] = {{0, 0},  {1, 38}, {2, 41}, {3, 40},
                                                     {4, 42}, {5, 39}, {6, 0}};
  for (const auto& [digit, id] : digits)
    EXPECT_EQ(vyCodePageForMbcsDigit(digit), id) << digit;
  EXPECT_TRUE(vyIsPlainNarrowText(VyAnsiString("plain text"), 30));
  EXPECT_FALSE(vyIsPlainNarrowText(VyAnsiString("a\\P"), 30));
  EXPECT_FALSE(vyIsPlainNarrowText(VyAnsiString("plain"), 38));
}

TEST(FontsTextIteratorTest, NarrowBytesAsWideConvertBackToTheSameBytes) {
  // An escape stays seven characters; bytes 1252 leaves undefined still come back.
  const std::string bytes = "A\\U+00E9\x81\x41\x82\xA0";
  VyString wide;
  ASSERT_TRUE(vyNarrowBytesAsWide(bytes.data(), static_cast<int32_t>(bytes.size()), 30, wide));
  EXPECT_EQ(wide.length(), static_cast<int32_t>(bytes.size()));
  std::string again;
  vyWideToMultiByte(30, wide.c_str(), wide.length(), again);
  EXPECT_EQ(again, bytes);
  // A double-byte code page has no character for a lone byte; a zero byte would end the text.
  VyString untouched(u"keep");
  EXPECT_FALSE(
      vyNarrowBytesAsWide(bytes.data(), static_cast<int32_t>(bytes.size()), 38, untouched));
  EXPECT_FALSE(vyNarrowBytesAsWide("a\0b", 3, 30, untouched));
  EXPECT_EQ(untouched.toUtf8(), "keep");
  EXPECT_TRUE(vyNarrowBytesAsWide("", 0, 38, untouched));
  EXPECT_TRUE(untouched.isEmpty());
}

TEST(FontsTextIteratorTest, NarrowIteratorReadsEscapesAndDoubleByteCodes) {
  VyAnsiTextIterator it;
  it.init(VyAnsiString("A\\U+00e9\\M+18140\x82\xA0\xE9"), 38);
  const std::vector<char16_t> expected = {u'A', 0xE9, 0x8140, 0x82A0, 0xFFE9};
  std::vector<char16_t> got;
  for (int guard = 0; guard < 20; ++guard) {
    const char16_t c = it.next();
    if (c == 0)
      break;
    got.push_back(c);
  }
  EXPECT_EQ(got, expected);
  EXPECT_EQ(it.next(), 0);

  // A single-byte code page never pairs bytes.
  VyAnsiTextIterator single;
  single.init(VyAnsiString("\x82\xA0"), 30);
  EXPECT_EQ(single.next(), 0xFF82);
  EXPECT_EQ(single.next(), 0xFFA0);
}

TEST(FontsTextIteratorTest, NarrowCopyRunCountsBytes) {
  std::string text(249, 'x');
  text += "\x82\xA0yz";
  VyAnsiTextIterator it;
  it.init(VyAnsiString(text.c_str(), static_cast<int32_t>(text.size())), 38);
  VyAnsiString run;
  EXPECT_EQ(it.copyRun(250, run), 3);
  EXPECT_EQ(run.length(), 251); // the double-byte code is not split
  EXPECT_EQ(it.copyRun(250, run), 1);
  EXPECT_EQ(fontsIterBytes(run), "yz");
  EXPECT_EQ(it.copyRun(250, run), 0);
  EXPECT_TRUE(run.isEmpty());
}

// A font known only through the runtime's interface: its kind and characters still count.
class FontsIterRuntimeFont : public VyFont {
public:
  bool isShxFont() const override { return true; }
  bool containsCharacter(uint16_t code) const override { return code == held; }
  uint16_t held = 0;
};

TEST(FontsTextIteratorTest, AnyFontIsAskedItsKindAndCharacters) {
  VySmartPtr<FontsIterRuntimeFont> unicode = VyRxObjectImpl<FontsIterRuntimeFont>::createObject();
  unicode->setTypeFlags(VyFont::kUnicodeShapes);
  unicode->held = 8709;
  EXPECT_EQ(fontsIterAll(u"%%d%%c", false, unicode.get()), (std::vector<char16_t>{176, 8709}));
  // A font that answers nothing has no kind: the built-in numbers.
  VySmartPtr<FontsIterRuntimeFont> bare = VyRxObjectImpl<FontsIterRuntimeFont>::createObject();
  EXPECT_EQ(fontsIterAll(u"%%d%%c", false, bare.get()), (std::vector<char16_t>{256, 258}));
  // A big font reached only through the runtime's interface still supplies its codes.
  VySmartPtr<FontsIterRuntimeFont> big = VyRxObjectImpl<FontsIterRuntimeFont>::createObject();
  big->setTypeFlags(VyFont::kBigFont);
  big->held = 0x82A0;
  VyTextIterator it(u"\\M+182A0", -1, false, 30, nullptr, big.get());
  EXPECT_EQ(it.nextChar(), char16_t(0x82A0));
  EXPECT_TRUE(it.fromBigFont());
}

TEST(FontsTextIteratorTest, SetPositionRereadsWithinTheText) {
  const char16_t buffer[] = u"xAB%%dC";
  const char16_t* text = buffer + 1;
  VyTextIterator it(text, 5, false, 30, nullptr, nullptr);
  EXPECT_EQ(it.nextChar(), u'A');
  EXPECT_EQ(it.nextChar(), u'B');
  EXPECT_EQ(it.nextChar(), char16_t(256));
  EXPECT_TRUE(it.lastReached());
  // Back to "B": no longer at the last character.
  it.setPosition(text + 1);
  EXPECT_FALSE(it.lastReached());
  EXPECT_EQ(it.nextChar(), u'B');
  // Positions outside the text are kept to its start and its length limit.
  it.setPosition(text + 6);
  EXPECT_EQ(it.position(), text + 5);
  EXPECT_TRUE(it.lastReached());
  EXPECT_EQ(it.nextChar(), 0);
  it.setPosition(buffer);
  EXPECT_EQ(it.position(), text);
  EXPECT_EQ(it.nextChar(), u'A');
}

} // namespace
