// Writing formatting codes back from fragments, paragraph format codes, blank filling, relative
// heights, and the code-page conversions of multiline text contents.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/kit/database/DbEntityTestSupport.h"
#include "tests/kit/database/DbObjectTestSupport.h"
#include "kit/runtime/VyAnsiString.h"
#include "kit/runtime/VyBigFontCodePage.h"
#include "kit/runtime/VyCodePage.h"
#include "kit/entities/text/VyDbFrame.h"
#include "kit/runtime/VyFontCodePage.h"
#include "kit/entities/text/VyMTextCodes.h"
#include "kit/entities/text/VyMTextParser.h"
#include "kit/runtime/VyRxClass.h"

namespace {

constexpr double kMTextCodesPi = 3.14159265358979323846;

class MTextCodesTest : public DbObjTestRuntime {};

std::string mtextCodesUtf8(const VyString& s) { return s.toUtf8(); }

TEST_F(MTextCodesTest, FormatChangeCodesTable) {
  struct Case {
    const char* name;
    void (*change)(TextProps&);
    const char* expected;
  } cases[] = {
      {"nothing", [](TextProps&) {}, ""},
      {"colour index", [](TextProps& f) { f.color.setColorIndex(1); }, "\\C1;"},
      {"by layer writes nothing", [](TextProps& f) { f.color.setColorIndex(256); }, ""},
      {"true colour", [](TextProps& f) { f.color.setRGB(255, 1, 0); }, "\\c511;"},
      {"double height", [](TextProps& f) { f.style.setTextSize(4.0); }, "\\H2.00000x;"},
      {"oblique", [](TextProps& f) { f.style.setObliquingAngle(15 * kMTextCodesPi / 180); },
       "\\Q15.00000;"},
      {"width", [](TextProps& f) { f.style.setXScale(3.0); }, "\\W3.00000x;"},
      {"tracking", [](TextProps& f) { f.style.setTracking(1.5); }, "\\T1.50000;"},
      {"alignment", [](TextProps& f) { f.alignment = 2; }, "\\A2;"},
      {"underline", [](TextProps& f) { f.style.setUnderlined(true); }, "\\L"},
      {"underline segment", [](TextProps& f) { f.hasUnderlineSegment = true; }, "\\L"},
      {"overline", [](TextProps& f) { f.style.setOverlined(true); }, "\\O"},
      {"strike", [](TextProps& f) { f.style.setStrikethrough(true); }, "\\K"},
      {"several, in order",
       [](TextProps& f) {
         f.alignment = 1;
         f.style.setTextSize(1.0);
         f.style.setUnderlined(true);
         f.color.setColorIndex(3);
       },
       "\\A1;\\H0.50000x;\\L\\C3;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TextProps previous;
    previous.style.setTextSize(2.0);
    previous.color.setColorIndex(256);
    TextProps f = previous;
    c.change(f);
    EXPECT_EQ(mtextCodesUtf8(f.formatChangeCodes(previous)), c.expected);
  }
}

TEST_F(MTextCodesTest, DecorationsSwitchOffAndColoursGoBack) {
  TextProps previous;
  previous.style.setUnderlined(true);
  previous.style.setOverlined(true);
  previous.style.setStrikethrough(true);
  previous.color.setColorIndex(1);
  TextProps f;
  f.color.setColorIndex(256);
  EXPECT_EQ(mtextCodesUtf8(f.formatChangeCodes(previous)), "\\l\\o\\k");
}

TEST_F(MTextCodesTest, HeightAgainstNoPreviousHeightIsAbsolute) {
  TextProps previous;
  previous.style.setTextSize(0.0);
  TextProps f;
  f.style.setTextSize(2.5);
  EXPECT_EQ(mtextCodesUtf8(f.formatChangeCodes(previous)), "\\H2.50000;");
}

TEST_F(MTextCodesTest, FontCodes) {
  TextProps shx;
  shx.style.setFileName(u"romans.shx");
  EXPECT_EQ(mtextCodesUtf8(shx.fontCode()), "\\Fromans.shx;");
  TextProps ttf;
  ttf.style.setTtfDescriptor(u"Arial", true, false, 0, 34);
  EXPECT_EQ(mtextCodesUtf8(ttf.fontCode()), "\\fArial|b1|i0|c0|p34;");
  TextProps none;
  none.style.setFileName(u"");
  EXPECT_TRUE(none.fontCode().isEmpty());
}

TEST_F(MTextCodesTest, ToCodesEscapesCodeCharacters) {
  const VyString chars(u"a\\b{c}");
  TextProps previous;
  TextProps f;
  f.textStart = chars.c_str();
  f.textLength = chars.length();
  const TextProps* group = nullptr;
  EXPECT_EQ(mtextCodesUtf8(f.toCodes(group, previous)), "a\\\\b\\{c\\}");
  EXPECT_EQ(group, nullptr);
}

TEST_F(MTextCodesTest, ToCodesOpensAndClosesGroups) {
  const VyString chars(u"xyz");
  TextProps plain;
  plain.textStart = chars.c_str();
  plain.textLength = 1;
  TextProps red = plain;
  red.color.setColorIndex(1);
  red.textStart = chars.c_str() + 1;
  TextProps redToo = red;
  redToo.textStart = chars.c_str() + 2;
  const TextProps* group = nullptr;
  VyString out = plain.toCodes(group, plain);
  out += red.toCodes(group, plain);
  EXPECT_EQ(group, &red);
  out += redToo.toCodes(group, red);
  EXPECT_EQ(group, &red);
  out += plain.toCodes(group, plain);
  EXPECT_EQ(group, nullptr);
  EXPECT_EQ(mtextCodesUtf8(out), "x{\\C1;yz}x");
}

// Contents parsed and written back from their fragments read back to the same formats.
TEST_F(MTextCodesTest, WrittenCodesParseBackToTheSameFormats) {
  const char16_t* contents[] = {
      u"plain {\\C1;red} {\\H2x;big \\Lunder\\l} back",
      u"\\W2;wide\\Q10;slant\\T1.5;spaced \\c16711680;blue",
      u"{\\Kstrike}{\\Oover}x\\\\y\\{z\\}",
      u"\\A1;mid {\\A2;top}",
  };
  for (const char16_t* text : contents) {
    SCOPED_TRACE(VyString(text).toUtf8());
    auto parseText = [](const VyString& source, VyMTextFragmentList& out) {
      VyMTextBraceStack braces;
      VyMTextParagraphFormatArray formats;
      braces.emplace_back();
      VyMTextIterator parser(nullptr, source, 0, nullptr, nullptr);
      parser.parse(out, braces, formats, false);
    };
    const VyString source(text);
    VyMTextFragmentList first;
    parseText(source, first);
    VyString written;
    const TextProps initial;
    // Every change is written in a group, so outside the groups the initial format holds.
    const TextProps* group = nullptr;
    for (const TextProps& f : first)
      written += f.toCodes(group, initial);
    if (group)
      written += u"}";
    VyMTextFragmentList second;
    parseText(written, second);
    // Compare the formats character by character.
    auto flatten = [](const VyMTextFragmentList& list) {
      std::vector<std::pair<char16_t, const TextProps*>> out;
      for (const TextProps& f : list)
        for (int32_t i = 0; i < f.textLength; ++i)
          out.push_back({f.textStart[i], &f});
      return out;
    };
    auto a = flatten(first);
    auto b = flatten(second);
    ASSERT_EQ(a.size(), b.size()) << written.toUtf8();
    for (size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(a[i].first, b[i].first) << i;
      EXPECT_TRUE(a[i].second->isSameFormat(*b[i].second, true)) << i << " " << written.toUtf8();
    }
  }
}

TEST_F(MTextCodesTest, SameFormat) {
  TextProps a;
  TextProps b;
  EXPECT_TRUE(a.isSameFormat(b, true));
  b.isStackTop = true;
  EXPECT_FALSE(a.isSameFormat(b, true));
  b = a;
  b.style.setTextSize(a.style.textSize() + 1e-12);
  EXPECT_TRUE(a.isSameFormat(b, true));
  b.style.setUnderlined(true);
  EXPECT_FALSE(a.isSameFormat(b, true));
  EXPECT_TRUE(a.isSameFormat(b, false)); // only the segment flags count then
  b = a;
  b.style.setTtfDescriptor(u"arial", false, false, 0, 0);
  a.style.setTtfDescriptor(u"Arial", false, false, 0, 0);
  EXPECT_FALSE(a.isSameFormat(b, true));
}

TEST_F(MTextCodesTest, TrimNumberText) {
  EXPECT_EQ(mtextCodesUtf8(vyTrimNumberText(u"1.500000")), "1.5,");
  EXPECT_EQ(mtextCodesUtf8(vyTrimNumberText(u"2.000000")), "2,");
  EXPECT_EQ(mtextCodesUtf8(vyTrimNumberText(u"120")), "120");
  EXPECT_EQ(mtextCodesUtf8(vyTrimNumberText(u"0.000000")), "0,");
}

TEST_F(MTextCodesTest, ParagraphFormatCodes) {
  VyMTextParagraphFormat empty;
  empty.defaultTabInterval = 4.0;
  EXPECT_TRUE(empty.toCodes(false).isEmpty());
  EXPECT_TRUE(empty.toCodes(true).isEmpty());

  VyMTextParagraphFormat indent;
  indent.firstIndent = 1.0;
  EXPECT_EQ(mtextCodesUtf8(indent.toCodes(true)), "\\pi1;");

  VyMTextParagraphFormat full;
  full.defaultTabInterval = 8.0; // text size 2
  full.firstIndent = 1.0;
  full.leftIndent = 3.0;
  full.rightIndent = 4.0;
  full.hasSpaceBefore = true;
  full.spaceBefore = 1.0;
  full.hasLineSpacing = true;
  full.lineSpacingKind = 3;
  full.lineSpacingFactor = 1.5;
  full.hasAlignment = true;
  full.alignmentKind = 2;
  VyMTextTabStop stop;
  stop.position = 5.0;
  full.tabStops.append(stop);
  EXPECT_EQ(mtextCodesUtf8(full.toCodes(false)), "\\pxi0.5,l1.5,r2,b0.5,sm1.5,qc,t2.5;");
  EXPECT_EQ(mtextCodesUtf8(full.toCodes(true)), "\\pi1,l3,t5;");

  // A format made without a text size still writes finite numbers.
  VyMTextParagraphFormat unsized;
  unsized.leftIndent = 2.0;
  EXPECT_EQ(mtextCodesUtf8(unsized.toCodes(false)), "\\pxl2;");
}

TEST_F(MTextCodesTest, SpacesForWidth) {
  struct Case {
    double distance;
    int32_t blanks;
  } cases[] = {{2.4, 2}, {2.6, 3}, {0.4, 0}, {1.0, 1}, {0.0, 0}, {-5.0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    EXPECT_EQ(vyMTextSpacesForWidth(1.0, c.distance).length(), c.blanks);
  }
  EXPECT_TRUE(vyMTextSpacesForWidth(1e-6, 10.0).isEmpty());
  // Huge or undefined distances stay bounded.
  EXPECT_EQ(vyMTextSpacesForWidth(1.0, 1e300).length(), kVyMTextMaxFillBlanks);
  EXPECT_TRUE(vyMTextSpacesForWidth(1.0, std::numeric_limits<double>::infinity()).isEmpty());
  EXPECT_TRUE(vyMTextSpacesForWidth(1.0, std::nan("")).isEmpty());
  VyGiTextStyle style;
  EXPECT_EQ(dbObjTestErrorCode([&] { vyMTextSpacesForWidth(style, 2.0, nullptr); }),
            eNotImplementedYet);
}

TEST_F(MTextCodesTest, IndentCodes) {
  VyGiTextStyle style;
  style.setFileName(u"txt.shx");
  EXPECT_EQ(mtextCodesUtf8(vyMTextIndentCode(style, 1.0, 2.5, false)), "\\pi2.50000;");
  EXPECT_EQ(mtextCodesUtf8(vyMTextIndentCode(style, 2.0, 50.0, true)),
            "{\\Ftxt.shx;\\W8.33333;   }");
  EXPECT_EQ(mtextCodesUtf8(vyMTextIndentCode(style, 1.0, 5.0, true)), "{\\Ftxt.shx;\\W5.00000; }");
  EXPECT_TRUE(vyMTextIndentCode(style, 1.0, 0.05, true).isEmpty());
  EXPECT_TRUE(vyMTextIndentCode(style, 0.0, 5.0, true).isEmpty());
  EXPECT_TRUE(vyMTextIndentCode(style, 1.0, std::nan(""), true).isEmpty());
  const VyString huge = vyMTextIndentCode(style, 1.0, 1e300, true);
  EXPECT_LT(huge.length(), kVyMTextMaxFillBlanks + 64);
  EXPECT_EQ(dbObjTestErrorCode([&] { vyMTextIndentCode(style, 2.0, nullptr, true); }),
            eNotImplementedYet);
}

TEST_F(MTextCodesTest, RelativeHeights) {
  struct Case {
    const char16_t* contents;
    double reference;
    const char* expected;
  } cases[] = {
      {u"\\H2.5;a\\H2x;b", 2.0, "\\H1.25000x;a\\H2x;b"},
      {u"a\\h5b", 2.0, "a\\H2.50000x;b"},
      {u"\\\\H5;", 2.0, "\\\\H5;"},
      {u"\\H5;", 0.0, "\\H5;"},
      {u"\\H;x", 2.0, "\\H;x"},
      {u"\\H1e400;x", 2.0, "\\H1e400;x"},
      {u"{\\fArial|b0;\\H3;x}", 1.5, "{\\fArial|b0;\\H2.00000x;x}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(VyString(c.contents).toUtf8());
    EXPECT_EQ(mtextCodesUtf8(vyMTextRelativeHeights(VyString(c.contents), c.reference)),
              c.expected);
  }
}

TEST_F(MTextCodesTest, CodePageFromFontCode) {
  EXPECT_EQ(vyCodePageFromFontCode("\\fSimSun|b0|i0|c134|p2;x"), 39);
  EXPECT_EQ(vyCodePageFromFontCode("\\fArial|b0|i0|c204|p34;"), 29);
  EXPECT_EQ(vyCodePageFromFontCode("\\fArial|b0|i0|c0|p34;"), 0);
  EXPECT_EQ(vyCodePageFromFontCode("\\Ftxt.shx,gbcbig.shx;"), vyCodePageForBigFont(u"gbcbig.shx"));
  EXPECT_NE(vyCodePageForBigFont(u"gbcbig.shx"), 0);
  EXPECT_EQ(vyCodePageFromFontCode("\\Ftxt.shx;"), 0);
  EXPECT_EQ(vyCodePageFromFontCode("\\fArial|c204"), 29);
  EXPECT_EQ(vyCodePageFromFontCode("\\fArial|c2", 8), 0); // the count bounds the read
  EXPECT_EQ(vyCodePageFromFontCode(nullptr), 0);
}

// Narrow contents as a file of the code page leaves them in a string.
VyString mtextCodesFromBytes(const std::string& bytes, VyCodePageId codePage) {
  return VyString(VyAnsiString(bytes.data(), static_cast<int32_t>(bytes.size()), codePage));
}

TEST_F(MTextCodesTest, ToUnicodeWithoutFontCodesKeepsTheContents) {
  const VyString contents(u"{\\H2x;ab}\\Pc");
  EXPECT_EQ(vyMTextToUnicode(contents, kVyCodePageAnsi1252, VyString(), false).compare(contents),
            0);
  EXPECT_TRUE(vyMTextToUnicode(VyString(), kVyCodePageAnsi1252, VyString(), false).isEmpty());
}

TEST_F(MTextCodesTest, ToUnicodeConvertsFontCodeChunks) {
  // "Ж" in Windows-1251 is 0xC6, "é" in Windows-1252 is 0xE9.
  const std::string bytes =
      std::string("\xE9{\\fArial|b0|i0|c204|p34;\xC6}\xE9") + "\\fTimes|c204;\xC6";
  const VyString contents = mtextCodesFromBytes(bytes, kVyCodePageAnsi1252);
  const VyString wide = vyMTextToUnicode(contents, kVyCodePageAnsi1252, VyString(), false);
  EXPECT_EQ(wide.toUtf8(),
            "\xC3\xA9{\\fArial|b0|i0|c204|p34;\xD0\x96}\xC3\xA9\\fTimes|c204;\xD0\x96");
}

TEST_F(MTextCodesTest, ToCodePageKeepsCodesAndConvertsText) {
  const VyString contents(u"{\\H2x;\\C1;ab}\\Pc\\S1/2;\\pxi1;d\\\\e\t%%d\\U+00E9\r\nz");
  const VyAnsiString narrow = vyMTextToCodePage(contents, kVyCodePageAnsi1252, VyString());
  EXPECT_EQ(std::string(narrow.c_str(), narrow.length()),
            "{\\H2x;\\C1;ab}\\Pc\\S1/2;\\pxi1;d\\\\e\t%%d\xE9\r\nz");
  EXPECT_EQ(narrow.codePage(), kVyCodePageAnsi1252);
  EXPECT_TRUE(vyMTextToCodePage(VyString(), kVyCodePageAnsi1252, VyString()).isEmpty());
}

TEST_F(MTextCodesTest, ToCodePageUsesTheFontCodePage) {
  const VyString contents = VyString::fromUtf8("\xC3\xA9{\\fArial|b0|i0|c204|p34;\xD0\x96}"
                                               "\xC3\xA9");
  const VyAnsiString narrow = vyMTextToCodePage(contents, kVyCodePageAnsi1252, VyString());
  EXPECT_EQ(std::string(narrow.c_str(), narrow.length()), "\xE9{\\fArial|b0|i0|c204|p34;\xC6}\xE9");
  // And back.
  EXPECT_EQ(
      vyMTextToUnicode(VyString(narrow), kVyCodePageAnsi1252, VyString(), false).compare(contents),
      0);
}

TEST_F(MTextCodesTest, ToCodePageKeepsCharactersTheCodePageLacks) {
  const VyString contents = VyString::fromUtf8("a\xE4\xB8\x80"
                                               "b");
  const VyAnsiString narrow = vyMTextToCodePage(contents, kVyCodePageAnsi1252, VyString());
  EXPECT_EQ(std::string(narrow.c_str(), narrow.length()), "a\\U+4E00b");
}

TEST_F(MTextCodesTest, ToUnicodeBigFontRoundTripUsesTheConfiguredCodePage) {
  // Bytes that read as Shift-JIS (big font) and survive the configured ANSI code page only when
  // the decoded text is plain ASCII.
  const VyString ascii = mtextCodesFromBytes("abc", kVyCodePageAnsi1252);
  EXPECT_EQ(vyMTextToUnicode(ascii, kVyCodePageAnsi1252, u"extfont.shx", false).compare(u"abc"), 0);
  ASSERT_EQ(vyAnsiCodePage(), kVyCodePageAnsi1252);
  // A Shift-JIS ideograph does not survive Windows-1252: the contents stay as they were.
  uint16_t code = 0;
  ASSERT_EQ(vyWideCharToCodePageChar(char16_t(0x4E00), 38, code, false), eOk);
  std::string sjis;
  sjis += static_cast<char>(code >> 8);
  sjis += static_cast<char>(code & 0xFF);
  const VyString contents = mtextCodesFromBytes(sjis, kVyCodePageAnsi1252);
  EXPECT_EQ(
      vyMTextToUnicode(contents, kVyCodePageAnsi1252, u"extfont.shx", false).compare(contents), 0);
  // With a typeface the big font does not count.
  EXPECT_EQ(vyMTextToUnicode(contents, kVyCodePageAnsi1252, u"extfont.shx", true).compare(contents),
            0);
}

} // namespace

namespace {

class MTextCodesFrameTest : public DbEntTestRuntime {};

TEST_F(MTextCodesFrameTest, FrameClassRegistration) {
  ASSERT_EQ(VyDbFrame::desc(), nullptr);
  VyDbFrame::rxInit();
  VyRxClass* frame = VyDbFrame::desc();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->name().compare(u"AcDbFrame"), 0);
  EXPECT_EQ(frame->myParent(), VyDbEntity::desc());
  EXPECT_TRUE(frame->dxfName().isEmpty());
  EXPECT_TRUE(frame->appName().isEmpty());
  uint16_t maintenance = 9;
  EXPECT_EQ(frame->classVersion(&maintenance), 0);
  EXPECT_EQ(maintenance, 0);
  EXPECT_EQ(frame->proxyFlags(), 0u);
  EXPECT_EQ(dbObjTestErrorCode([] { VyDbFrame::rxInit(); }), eExtendedError);
  EXPECT_EQ(VyDbFrame::desc(), frame);
  VyDbFrame::rxUninit();
  EXPECT_EQ(VyDbFrame::desc(), nullptr);
  EXPECT_EQ(dbObjTestErrorCode([] { VyDbFrame::rxUninit(); }), eNotInitializedYet);
}

} // namespace
