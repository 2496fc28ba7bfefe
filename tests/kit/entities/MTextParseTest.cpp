// Parsing multiline text contents into fragments: breaks, blanks, groups, escapes, symbols,
// format codes, fonts, stacks, fields and East-Asian units.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "tests/kit/database/DbObjectTestSupport.h"
#include "kit/runtime/VyCodePage.h"
#include "kit/runtime/VyFontServices.h"
#include "kit/entities/text/VyMTextParser.h"
#include "kit/runtime/VyRxObject.h"
#include "kit/runtime/VyTextConv.h"

namespace {

constexpr double kMTextParsePi = 3.14159265358979323846;

struct MTextParseResult {
  VyMTextFragmentList fragments;
  VyMTextBraceStack braces;
  VyMTextParagraphFormatArray formats;

  std::vector<const TextProps*> list() const {
    std::vector<const TextProps*> out;
    for (const TextProps& f : fragments)
      out.push_back(&f);
    return out;
  }
};

struct MTextParseOptions {
  bool plainWords = false;
  bool conversion = false;
  bool fields = false;
  double height = 1.0;
};

void mtextParseRun(MTextParseResult& r, const VyString& contents,
                   const MTextParseOptions& options = {}) {
  TextProps initial;
  initial.style.setTextSize(options.height);
  r.braces.push_back(initial);
  VyMTextIterator parser(nullptr, contents, kVyCodePageAnsi1252, nullptr, nullptr);
  parser.setRaw(true);
  parser.conversionMode = options.conversion;
  parser.recognizeFields = options.fields;
  EXPECT_FALSE(parser.parse(r.fragments, r.braces, r.formats, options.plainWords));
}

// A fragment as a short text: markers in brackets, stacks with their raw text, characters with
// their "\U+" escapes decoded.
std::string mtextParseDescribe(const TextProps& f) {
  if (f.isParagraphBreak)
    return "[P]";
  if (f.isColumnBreak)
    return "[N]";
  if (f.isLineBreak)
    return "[L]";
  if (f.isTab)
    return "[T]";
  VyString chars = vyDecodeUnicodeEscapes(f.chars());
  std::string text = chars.toUtf8();
  if (f.isStacked)
    return "[S:" + text + "]";
  if (f.isField)
    return "[F:" + text + "]";
  return text;
}

std::vector<std::string> mtextParseDescribeAll(const MTextParseResult& r) {
  std::vector<std::string> out;
  for (const TextProps& f : r.fragments)
    out.push_back(mtextParseDescribe(f));
  return out;
}

VyString mtextParseU(const char* utf8) { return VyString::fromUtf8(utf8); }

class MTextParseTest : public DbObjTestRuntime {};

struct MTextParseCase {
  const char* name;
  const char* contents; // UTF-8
  bool plainWords;
  std::vector<std::string> expected;
};

TEST_F(MTextParseTest, ContentsGiveTheExpectedFragments) {
  const MTextParseCase cases[] = {
      {"empty text", "", false, {""}},
      {"one word", "abc", false, {"abc"}},
      {"word keeps all its trailing blanks", "ab  cd", false, {"ab  ", "cd"}},
      {"plain words keep one blank each", "ab  cd", true, {"ab ", " ", "cd"}},
      {"leading blanks are their own fragment", "  ab", false, {"  ", "ab"}},
      {"paragraph break", "a\\Pb", false, {"a", "[P]", "b"}},
      {"column break", "a\\Nb", false, {"a", "[N]", "b"}},
      {"line feed", "a\nb", false, {"a", "[L]", "b"}},
      {"tab between words", "a\tb", false, {"a", "[T]", "b"}},
      {"carriage return is dropped", "a\rb", false, {"a", "b"}},
      {"plain words: carriage return breaks the line", "a\rb", true, {"a", "[L]", "b"}},
      {"plain words: line feed only splits", "a\nb", true, {"a", "b"}},
      {"codes close the pending text", "ab\\H2;cd", false, {"ab", "cd"}},
      {"unknown code stays text", "\\Xyz", false, {"\\Xyz"}},
      {"backslash at the end stays text", "a\\", false, {"a", "\\"}},
      {"escaped backslash", "a\\\\b", false, {"a", "\\", "b"}},
      {"escaped braces", "\\{x\\}", false, {"{", "x", "}", ""}},
      {"group", "{\\H2;b}c", false, {"b", "c"}},
      {"a number ends at a foreign character", "\\Ha;b", false, {"a;b"}},
      {"surplus closing braces", "a}}", false, {"a", ""}},
      {"unclosed group ends with the text", "{a", false, {"a"}},
      {"degree", "90%%d", false, {"90\xC2\xB0"}},
      {"plus-minus inside a word",
       "x%%p1 y",
       false,
       {"x\xC2\xB1"
        "1 ",
        "y"}},
      {"diameter",
       "%%c5",
       false,
       {"\xC3\x98"
        "5"}},
      {"upper-case symbol codes", "%%D%%P%%C", false, {"\xC2\xB0\xC2\xB1\xC3\x98"}},
      {"other percent is text", "5% %%x", false, {"5% ", "%%x"}},
      {"backslash before percent", "\\%%d", false, {"\\", "\xC2\xB0"}},
      {"unicode escape",
       "a\\U+00B0b",
       false,
       {"a\xC2\xB0"
        "b"}},
      {"stack kept raw", "1\\S1/2;x", false, {"1", "[S:1/2]", "x"}},
      {"stack with escaped separator", "\\S1\\;2^3;", false, {"[S:1\\;2^3]", ""}},
      {"stack without end", "\\S1#2", false, {"[S:1#2]", ""}},
      {"paragraph code is not text", "\\pxi1,l2;ab", false, {"ab"}},
      {"font name running to the end", "a\\Fromans", false, {"a", ""}},
      {"East-Asian units",
       "\xE4\xB8\x80\xE4\xBA\x8C\xE3\x80\x82",
       false,
       {"\xE4\xB8\x80", "\xE4\xBA\x8C\xE3\x80\x82"}},
      {"no-break space keeps the ideograph",
       "a\xC2\xA0\xE4\xB8\x80",
       false,
       {"a\xC2\xA0\xE4\xB8\x80"}},
      {"Latin after an ideograph starts a fragment",
       "\xE4\xB8\x80"
       "ab",
       false,
       {"\xE4\xB8\x80", "ab"}},
      {"ideographic space is no unit",
       "\xE3\x80\x80\xE3\x80\x80",
       false,
       {"\xE3\x80\x80\xE3\x80\x80"}},
  };
  for (const MTextParseCase& c : cases) {
    SCOPED_TRACE(c.name);
    MTextParseResult r;
    MTextParseOptions options;
    options.plainWords = c.plainWords;
    mtextParseRun(r, mtextParseU(c.contents), options);
    EXPECT_EQ(mtextParseDescribeAll(r), c.expected);
  }
}

TEST_F(MTextParseTest, FragmentsPointIntoTheSourceWithTheirRawSpans) {
  MTextParseResult r;
  const VyString contents(u"ab{\\H2x;cd}\\U+00B0");
  mtextParseRun(r, contents);
  auto f = r.list();
  ASSERT_EQ(f.size(), 3u);
  EXPECT_EQ(f[1]->chars().compare(u"cd"), 0);
  EXPECT_EQ(f[1]->rawChars().compare(u"{\\H2x;cd"), 0);
  EXPECT_TRUE(f[1]->startsNewFormat);
  // The escape stays in the span; the drawing decodes it.
  EXPECT_EQ(f[2]->chars().compare(u"\\U+00B0"), 0);
  EXPECT_EQ(f[2]->rawChars().compare(u"}\\U+00B0"), 0);
  EXPECT_DOUBLE_EQ(f[2]->style.textSize(), 1.0);
  // Symbols are assembled into the fragment's own text.
  MTextParseResult s;
  mtextParseRun(s, VyString(u"a%%db"));
  ASSERT_EQ(s.fragments.size(), 1u);
  EXPECT_EQ(s.fragments.front().text.compare(u"a\u00B0b"), 0);
  EXPECT_EQ(s.fragments.front().textStart, s.fragments.front().text.c_str());
}

TEST_F(MTextParseTest, FragmentsOutliveTheCallersText) {
  MTextParseResult r;
  {
    VyString contents(u"first second");
    contents += u" third";
    mtextParseRun(r, contents);
  }
  ASSERT_EQ(r.fragments.size(), 3u);
  EXPECT_EQ(r.fragments.back().chars().compare(u"third"), 0);
}

TEST_F(MTextParseTest, HeightCodes) {
  struct Case {
    const char16_t* contents;
    double expected;
  } cases[] = {
      {u"\\H2x;a", 3.0}, {u"\\H2X;a", 3.0},    {u"\\h2.5;a", 2.5},  {u"\\H0;a", 1.5},
      {u"\\H-1;a", 1.5}, {u"\\H1e400;a", 1.5}, {u"\\H0.5xa", 0.75}, {u"\\H;a", 1.5},
      {u"\\H 4;a", 4.0}, {u"\\H1.5.2;a", 1.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(VyString(c.contents).toUtf8());
    MTextParseResult r;
    MTextParseOptions options;
    options.height = 1.5;
    mtextParseRun(r, VyString(c.contents), options);
    ASSERT_FALSE(r.fragments.empty());
    EXPECT_DOUBLE_EQ(r.fragments.front().style.textSize(), c.expected);
    EXPECT_TRUE(std::isfinite(r.fragments.front().style.textSize()));
  }
}

TEST_F(MTextParseTest, NumberEndingsLeaveTheRestAsText) {
  MTextParseResult r;
  mtextParseRun(r, VyString(u"\\H1.5.2;a"));
  ASSERT_EQ(r.fragments.size(), 1u);
  EXPECT_EQ(r.fragments.front().chars().compare(u".2;a"), 0);
}

TEST_F(MTextParseTest, WidthObliqueTrackingAndAlignmentCodes) {
  struct Case {
    const char16_t* contents;
    double width;
    double obliqueDegrees;
    double tracking;
    int32_t alignment;
  } cases[] = {
      {u"\\W20;a", 10.0, 0, 1, 0},
      {u"\\W0.01;a", 0.1, 0, 1, 0},
      {u"\\W2x;a", 4.0, 0, 1, 0},
      {u"\\w1e999;a", 10.0, 0, 1, 0},
      {u"\\Q15;a", 2.0, 15, 1, 0},
      {u"\\Q90;a", 2.0, 0, 1, 0},
      {u"\\Q-10;a", 2.0, 350, 1, 0},
      {u"\\T2;a", 2.0, 0, 2, 0},
      {u"\\t9;a", 2.0, 0, 4, 0},
      {u"\\T0.1;a", 2.0, 0, 0.75, 0},
      {u"\\A5;a", 2.0, 0, 1, 5},
      {u"\\a-2;a", 2.0, 0, 1, 0},
      {u"\\A99999999999;a", 2.0, 0, 1, INT32_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(VyString(c.contents).toUtf8());
    MTextParseResult r;
    TextProps initial;
    initial.style.setXScale(2.0);
    r.braces.push_back(initial);
    VyMTextIterator parser(nullptr, VyString(c.contents), 0, nullptr, nullptr);
    parser.parse(r.fragments, r.braces, r.formats, false);
    ASSERT_EQ(r.fragments.size(), 1u);
    const TextProps& f = r.fragments.front();
    EXPECT_DOUBLE_EQ(f.style.xScale(), c.width);
    EXPECT_NEAR(f.style.obliquingAngle(), c.obliqueDegrees * kMTextParsePi / 180.0, 1e-12);
    EXPECT_DOUBLE_EQ(f.style.tracking(), c.tracking);
    EXPECT_EQ(f.alignment, c.alignment);
  }
}

TEST_F(MTextParseTest, ColourCodes) {
  struct Case {
    const char16_t* contents;
    uint32_t word;
  } cases[] = {
      {u"\\C1;a", 0xC3000001u},           {u"\\C0;a", 0xC1000000u},
      {u"\\C256;a", 0xC0000000u},         {u"\\C257;a", 0xC8000000u},
      {u"\\C300;a", 0xC0000000u},         {u"\\C-4;a", 0xC0000000u},
      {u"\\C99999999999;a", 0xC0000000u}, {u"\\c255;a", 0xC2FF0000u},
      {u"\\c16711680;a", 0xC20000FFu},    {u"\\c65280|a", 0xC200FF00u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(VyString(c.contents).toUtf8());
    MTextParseResult r;
    mtextParseRun(r, VyString(c.contents));
    ASSERT_EQ(r.fragments.size(), 1u);
    EXPECT_EQ(r.fragments.front().color.color(), c.word);
    EXPECT_EQ(r.fragments.front().chars().compare(u"a"), 0);
  }
}

TEST_F(MTextParseTest, ACodeThatChangesNothingStartsNoNewFormat) {
  MTextParseResult same;
  mtextParseRun(same, VyString(u"a\\c0;b")); // the initial colour is true black
  ASSERT_EQ(same.fragments.size(), 2u);
  EXPECT_FALSE(same.fragments.back().startsNewFormat);
  MTextParseResult other;
  mtextParseRun(other, VyString(u"a\\c255;b"));
  ASSERT_EQ(other.fragments.size(), 2u);
  EXPECT_TRUE(other.fragments.back().startsNewFormat);
}

TEST_F(MTextParseTest, DecorationsEndWithTheirGroup) {
  MTextParseResult r;
  mtextParseRun(r, VyString(u"{\\Lu\\Oo\\Kk}p\\Lq\\lr}"));
  auto f = r.list();
  ASSERT_EQ(f.size(), 7u);
  EXPECT_TRUE(f[0]->style.isUnderlined());
  EXPECT_FALSE(f[0]->style.isOverlined());
  EXPECT_TRUE(f[1]->style.isOverlined());
  EXPECT_TRUE(f[2]->style.isStrikethrough() && f[2]->style.isUnderlined());
  EXPECT_FALSE(f[3]->style.isUnderlined() || f[3]->style.isOverlined() ||
               f[3]->style.isStrikethrough());
  EXPECT_EQ(f[3]->chars().compare(u"p"), 0);
  EXPECT_TRUE(f[4]->style.isUnderlined());
  EXPECT_FALSE(f[5]->style.isUnderlined());
  EXPECT_EQ(f[6]->textLength, 0); // the surplus "}" changes nothing
  EXPECT_EQ(r.braces.size(), 1u);
}

TEST_F(MTextParseTest, FontCodesNameFilesAndTypefaces) {
  struct Case {
    const char16_t* contents;
    const char16_t* fileName;
    const char16_t* bigFontFileName;
    const char16_t* typeface;
    bool bold;
    bool italic;
    VyCodePageId codePage;
  } cases[] = {
      {u"\\Fromans.shx;a", u"romans.shx", u"", u"", false, false, 0},
      {u"\\FC:\\Fonts\\romans.shx;a", u"romans.shx", u"", u"", false, false, 0},
      {u"\\fd:/fonts/sub/ARIAL.TTF|b1;a", u"ARIAL.TTF", u"", u"", false, false, 0},
      {u"\\Fsimplex.SHX,c:\\big\\bigfont.shx;a", u"simplex.SHX", u"bigfont.shx", u"", false, false,
       0},
      {u"\\fArial|b1|i0|c0|p34;a", u"", u"", u"Arial", true, false, 0},
      {u"\\fTimes|b0|i1|c204|p18;a", u"", u"", u"Times", false, true, 29},
      {u"\\fArial|x12|b1;a", u"", u"", u"Arial", true, false, 0},
      {u"\\Fmyfont;a", u"myfont", u"", u"", false, false, 0},
      {u"\\Fsim\r\nplex.shx;a", u"simplex.shx", u"", u"", false, false, 0},
      {u"\\F;a", u"txt.shx", u"", u"", false, false, 0},
      {u"\\Fisocp.shx,gbcbig.shx|c134;a", u"isocp.shx", u"gbcbig.shx", u"", false, false, 39},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(VyString(c.contents).toUtf8());
    MTextParseResult r;
    TextProps initial;
    initial.style.setFileName(u"txt.shx");
    r.braces.push_back(initial);
    VyMTextIterator parser(nullptr, VyString(c.contents), 0, nullptr, nullptr);
    parser.conversionMode = true; // no font services here
    parser.parse(r.fragments, r.braces, r.formats, false);
    ASSERT_EQ(r.fragments.size(), 1u);
    const TextProps& f = r.fragments.front();
    EXPECT_EQ(f.chars().compare(u"a"), 0);
    EXPECT_EQ(f.style.fileName().compare(c.fileName), 0) << f.style.fileName().toUtf8();
    EXPECT_EQ(f.style.bigFontFileName().compare(c.bigFontFileName), 0);
    VyString typeface;
    bool bold = false, italic = false;
    int charset = 0, pitch = 0;
    f.style.ttfDescriptor(typeface, bold, italic, charset, pitch);
    EXPECT_EQ(f.style.typeface().compare(c.typeface), 0);
    EXPECT_EQ(bold, c.bold);
    EXPECT_EQ(italic, c.italic);
    EXPECT_EQ(f.codePage, c.codePage);
  }
}

TEST_F(MTextParseTest, EmptyFontNameKeepsTheCurrentTypeface) {
  MTextParseResult r;
  TextProps initial;
  initial.style.setTtfDescriptor(u"Verdana", true, true, 0, 34);
  r.braces.push_back(initial);
  VyMTextIterator parser(nullptr, VyString(u"\\f|b0;a"), 0, nullptr, nullptr);
  parser.conversionMode = true;
  parser.parse(r.fragments, r.braces, r.formats, false);
  ASSERT_EQ(r.fragments.size(), 1u);
  VyString typeface;
  bool bold = false, italic = false;
  int charset = 0, pitch = 0;
  r.fragments.front().style.ttfDescriptor(typeface, bold, italic, charset, pitch);
  EXPECT_EQ(typeface.compare(u"Verdana"), 0);
  EXPECT_TRUE(bold);
  EXPECT_TRUE(italic);
  EXPECT_EQ(pitch, 34);
}

TEST_F(MTextParseTest, ParagraphFormatsGrowAtBreaksAndKeepTheirCodes) {
  MTextParseResult r;
  MTextParseOptions options;
  options.height = 2.5;
  mtextParseRun(r, VyString(u"\\pxi1;a\\Pb\\Nc\\pxqc;"), options);
  ASSERT_EQ(r.formats.length(), 3);
  EXPECT_DOUBLE_EQ(r.formats.at(0).defaultTabInterval, 10.0);
  EXPECT_DOUBLE_EQ(r.formats.at(2).defaultTabInterval, 10.0);
  EXPECT_EQ(r.formats.at(0).rawCodes.compare(u"\\pxi1;"), 0);
  EXPECT_TRUE(r.formats.at(1).rawCodes.isEmpty());
  EXPECT_EQ(r.formats.at(2).rawCodes.compare(u"\\pxqc;"), 0);
  EXPECT_EQ(mtextParseDescribeAll(r), (std::vector<std::string>{"a", "[P]", "b", "[N]", "c", ""}));
  auto f = r.list();
  EXPECT_TRUE(f[1]->isLineBreak);
  EXPECT_TRUE(f[3]->isLineBreak);
}

TEST_F(MTextParseTest, FieldsFormFragmentsOfTheirOwn) {
  struct Case {
    const char* contents;
    bool plainWords;
    std::vector<std::string> expected;
  } cases[] = {
      {"a %<\\AcVar Date>% b", false, {"a ", "[F:AcVar Date]", " ", "b"}},
      {"x%<\\AcVar>%", true, {"x", "[F:\\AcVar]", ""}},
      {"%<open", false, {"%<open"}},
      {"%<a %<b>%", false, {"%<a ", "[F:b]", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.contents);
    MTextParseResult r;
    MTextParseOptions options;
    options.fields = true;
    options.plainWords = c.plainWords;
    mtextParseRun(r, mtextParseU(c.contents), options);
    EXPECT_EQ(mtextParseDescribeAll(r), c.expected);
  }
}

TEST_F(MTextParseTest, EastAsianUnitsAreBreakable) {
  MTextParseResult r;
  mtextParseRun(r, mtextParseU("\xE4\xB8\x80\xE4\xBA\x8C"
                               "a"));
  auto f = r.list();
  ASSERT_EQ(f.size(), 3u);
  EXPECT_TRUE(f[0]->isBreakableUnit);
  EXPECT_TRUE(f[1]->isBreakableUnit);
  EXPECT_FALSE(f[2]->isBreakableUnit);
  MTextParseResult off;
  TextProps initial;
  off.braces.push_back(initial);
  VyMTextIterator parser(nullptr, mtextParseU("\xE4\xB8\x80\xE4\xBA\x8C"), 0, nullptr, nullptr);
  parser.splitEastAsian = false;
  parser.parse(off.fragments, off.braces, off.formats, false);
  EXPECT_EQ(off.fragments.size(), 1u);
}

// The parser's decoding read is the font layer's character walker.
char16_t mtextParseDecoded(VyMTextIterator& it) { return it.VyTextIterator::nextChar(); }

TEST_F(MTextParseTest, IteratorDecodesEscapes) {
  VyMTextIterator it(nullptr, VyString(u"\\U+4E00\\U+12x\\M+5"), kVyCodePageAnsi1252, nullptr,
                     nullptr);
  it.setRaw(true);
  EXPECT_EQ(mtextParseDecoded(it), char16_t(0x4E00));
  // Without a big font that holds it, an escaped character is not flagged East-Asian.
  EXPECT_FALSE(it.isEastAsian());
  // A short or malformed escape is plain text.
  EXPECT_EQ(mtextParseDecoded(it), u'\\');
  EXPECT_EQ(mtextParseDecoded(it), u'U');
  for (char16_t c : std::u16string(u"+12x"))
    EXPECT_EQ(mtextParseDecoded(it), c);
  EXPECT_EQ(mtextParseDecoded(it), u'\\');
  EXPECT_EQ(mtextParseDecoded(it), u'M');
  EXPECT_EQ(mtextParseDecoded(it), u'+');
  EXPECT_EQ(mtextParseDecoded(it), u'5');
  EXPECT_EQ(mtextParseDecoded(it), 0);
  EXPECT_EQ(mtextParseDecoded(it), 0);
  EXPECT_TRUE(it.atEnd());
}

TEST_F(MTextParseTest, IteratorDecodesDoubleByteEscapes) {
  const VyCodePageId shiftJis = 38;
  uint16_t code = 0;
  ASSERT_EQ(vyWideCharToCodePageChar(char16_t(0x4E00), shiftJis, code, false), eOk);
  char16_t escape[9] = {};
  ASSERT_EQ(vyEncodeMultiByteEscape(code, shiftJis, escape, 8), 8);
  VyString text(escape, 8);
  text += u"z";
  VyMTextIterator it(nullptr, text, shiftJis, nullptr, nullptr);
  it.setRaw(true);
  EXPECT_EQ(mtextParseDecoded(it), char16_t(0x4E00));
  EXPECT_TRUE(it.isEastAsian());
  EXPECT_EQ(mtextParseDecoded(it), u'z');
}

TEST_F(MTextParseTest, IteratorPercentCodesWhenNotRaw) {
  // Without a font the symbols are the shape numbers 256 (degree) and 257 (plus-minus); "%%"
  // closing the text ends it.
  VyMTextIterator it(nullptr, VyString(u"%%%%%d%%u%%065%%p%%"), 0, nullptr, nullptr);
  EXPECT_EQ(mtextParseDecoded(it), u'%');
  EXPECT_EQ(mtextParseDecoded(it), char16_t(256));
  EXPECT_EQ(mtextParseDecoded(it), u'A'); // "%%u" toggles underline and yields nothing
  EXPECT_TRUE(it.underlineOn());
  EXPECT_EQ(mtextParseDecoded(it), char16_t(257));
  EXPECT_EQ(mtextParseDecoded(it), 0);
  EXPECT_TRUE(it.atEnd());
  it.setRaw(true);
  it.setPosition(it.textBegin());
  EXPECT_EQ(mtextParseDecoded(it), u'%');
  EXPECT_EQ(mtextParseDecoded(it), u'%');
}

TEST_F(MTextParseTest, RawReadsRememberWhereTheyBeganAndGiveBack) {
  VyMTextIterator it(nullptr, VyString(u"\\U+0041;"), 0, nullptr, nullptr);
  EXPECT_EQ(it.nextChar(), u'\\');
  EXPECT_EQ(it.nextChar(), u'U'); // no decoding
  EXPECT_EQ(it.lastPosition, it.textBegin() + 1);
  it.setPosition(it.lastPosition);
  EXPECT_EQ(it.peek(0), u'U');
  EXPECT_EQ(it.peek(-1), u'\\');
  EXPECT_EQ(it.peek(-2), 0); // outside the text
  EXPECT_EQ(it.peek(7), 0);
  it.setPosition(it.textBegin());
  EXPECT_EQ(mtextParseDecoded(it), u'A'); // the whole escape
  EXPECT_EQ(it.nextChar(), u';');
  EXPECT_EQ(it.nextChar(), 0);
  EXPECT_EQ(it.lastPosition, it.textEnd());
}

TEST_F(MTextParseTest, TextEndsAtItsFirstZero) {
  const char16_t withZero[] = {u'a', u' ', u'b', 0, u'c'};
  MTextParseResult r;
  mtextParseRun(r, VyString(withZero, 5));
  EXPECT_EQ(mtextParseDescribeAll(r), (std::vector<std::string>{"a ", "b"}));
}

TEST_F(MTextParseTest, DamagedCodesStayWithinTheText) {
  // Codes cut off at every possible point: the parse ends and every span lies in the text.
  const VyString full(u"{\\fArial|b1|i0|c0|p34;\\H2.5x;\\W1.2;\\Q10;\\T1.1;\\C3;\\c255;\\A1;"
                      u"\\S1/2;\\pxi1;%<f>%\\U+4E00}");
  for (int32_t n = 0; n <= full.length(); ++n) {
    const VyString cut = full.left(n);
    MTextParseResult r;
    TextProps initial;
    r.braces.push_back(initial);
    VyMTextIterator parser(nullptr, cut, 0, nullptr, nullptr);
    parser.conversionMode = true;
    parser.recognizeFields = true;
    parser.parse(r.fragments, r.braces, r.formats, false);
    ASSERT_FALSE(r.fragments.empty());
    const char16_t* begin = parser.textBegin();
    const char16_t* end = parser.textEnd();
    for (const TextProps& f : r.fragments) {
      EXPECT_GE(f.textLength, 0);
      EXPECT_GE(f.rawLength, 0);
      if (f.textStart && f.text.isEmpty() && f.textLength > 0) {
        EXPECT_GE(f.textStart, begin);
        EXPECT_LE(f.textStart + f.textLength, end);
      }
      if (f.rawStart && f.rawLength > 0) {
        EXPECT_GE(f.rawStart, begin);
        EXPECT_LE(f.rawStart + f.rawLength, end);
      }
    }
  }
}

TEST_F(MTextParseTest, Symbols) {
  EXPECT_EQ(VyMTextIterator::degreeSign().compare(u"\u00B0"), 0);
  EXPECT_EQ(VyMTextIterator::plusMinusSign().compare(u"\u00B1"), 0);
}

} // namespace

namespace {

TEST_F(MTextParseTest, DeepGroupsKeepTheBraceStackBounded) {
  const int32_t depth = 5000;
  VyString contents(depth, u'{');
  contents += u"\\C1;x";
  contents += VyString(depth, u'}');
  contents += u"y";
  MTextParseResult r;
  TextProps initial;
  r.braces.push_back(initial);
  VyMTextIterator parser(nullptr, contents, 0, nullptr, nullptr);
  parser.parse(r.fragments, r.braces, r.formats, false);
  EXPECT_EQ(r.braces.size(), 1u);
  EXPECT_EQ(mtextParseDescribeAll(r), (std::vector<std::string>{"x", "y"}));
  EXPECT_TRUE(r.fragments.front().color.isByACI());
  EXPECT_TRUE(r.fragments.back().isSameFormat(initial, true)); // every group was closed
}

} // namespace

namespace {

TEST_F(MTextParseTest, DoubleByteEscapesSplitAsEastAsianUnits) {
  const VyCodePageId shiftJis = 38;
  uint16_t code = 0;
  ASSERT_EQ(vyWideCharToCodePageChar(char16_t(0x4E00), shiftJis, code, false), eOk);
  char16_t escape[9] = {};
  ASSERT_EQ(vyEncodeMultiByteEscape(code, shiftJis, escape, 8), 8);
  VyString contents(u"ab");
  contents += VyString(escape, 8);
  contents += VyString(escape, 8);
  MTextParseResult r;
  TextProps initial;
  r.braces.push_back(initial);
  VyMTextIterator parser(nullptr, contents, shiftJis, nullptr, nullptr);
  parser.parse(r.fragments, r.braces, r.formats, false);
  auto f = r.list();
  ASSERT_EQ(f.size(), 3u);
  EXPECT_EQ(f[0]->chars().compare(u"ab"), 0);
  // The escapes stay in the spans, one unit each.
  EXPECT_EQ(f[1]->chars().compare(VyString(escape, 8)), 0);
  EXPECT_TRUE(f[1]->isBreakableUnit);
  EXPECT_TRUE(f[2]->isBreakableUnit);
}

} // namespace

namespace {

// A font that holds the codes a test gives it; its kind and file name are set by the test.
class MTextParseFont : public VyFont {
public:
  bool isShxFont() const override { return true; }
  bool containsCharacter(uint16_t code) const override {
    for (uint16_t c : codes)
      if (c == code)
        return true;
    return false;
  }
  VyString fileName() const override { return name; }

  std::vector<uint16_t> codes;
  VyString name;
};

VySmartPtr<MTextParseFont> mtextParseNewFont(std::vector<uint16_t> codes, const char16_t* name) {
  VySmartPtr<MTextParseFont> font = VyRxObjectImpl<MTextParseFont>::createObject();
  font->codes = std::move(codes);
  font->name = VyString(name);
  return font;
}

std::vector<std::string> mtextParseWithFonts(const VyString& contents, VyFont* font,
                                             VyFont* bigFont) {
  MTextParseResult r;
  TextProps initial;
  initial.style.setFont(font);
  initial.style.setBigFont(bigFont);
  r.braces.push_back(initial);
  VyMTextIterator parser(nullptr, contents, kVyCodePageAnsi1252, font, bigFont);
  parser.setRaw(true);
  parser.parse(r.fragments, r.braces, r.formats, false);
  return mtextParseDescribeAll(r);
}

TEST_F(MTextParseTest, DiameterSignFollowsTheFont) {
  const auto withSign = mtextParseNewFont({0x2205}, u"sign.shx");
  const auto withoutSign = mtextParseNewFont({0x00D8}, u"plain.shx");
  struct Case {
    const char* name;
    VyFont* font;
    const char* expected;
  } cases[] = {
      {"no font", nullptr, "\xC3\x98"},
      {"font with the diameter sign", withSign.get(), "\xE2\x88\x85"},
      {"font without it", withoutSign.get(), "\xC3\x98"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(mtextParseWithFonts(VyString(u"%%c5"), c.font, nullptr),
              (std::vector<std::string>{std::string(c.expected) + "5"}));
  }
}

TEST_F(MTextParseTest, EscapedCharactersOfTheBigFontSplitAsEastAsianUnits) {
  // A big font known by its file name as a Japanese one, holding both ideographs.
  uint16_t first = 0;
  uint16_t second = 0;
  ASSERT_EQ(vyWideCharToCodePageChar(char16_t(0x4E00), 38, first, false), eOk);
  ASSERT_EQ(vyWideCharToCodePageChar(char16_t(0x4E8C), 38, second, false), eOk);
  const auto main = mtextParseNewFont({u'a', u'b', u'c'}, u"txt.shx");
  const auto big = mtextParseNewFont({first, second}, u"bigfont.shx");
  const auto otherBig = mtextParseNewFont({}, u"bigfont.shx");
  const VyString contents(u"ab\\U+4E00\\U+4E8Cc");
  struct Case {
    const char* name;
    VyFont* bigFont;
    std::vector<std::string> expected;
  } cases[] = {
      {"big font holds them", big.get(), {"ab", "\xE4\xB8\x80", "\xE4\xBA\x8C", "c"}},
      {"big font lacks them",
       otherBig.get(),
       {"ab\xE4\xB8\x80\xE4\xBA\x8C"
        "c"}},
      {"no big font",
       nullptr,
       {"ab\xE4\xB8\x80\xE4\xBA\x8C"
        "c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(mtextParseWithFonts(contents, main.get(), c.bigFont), c.expected);
  }
}

TEST_F(MTextParseTest, CodesClosingTheTextStayInTheLastFragment) {
  // With "%%" codes decoded by the character walker, a code that ends the text yields no
  // character; the source it came from is still kept.
  struct Case {
    const char16_t* contents;
    bool plainWords;
    std::vector<std::string> expected;
  } cases[] = {
      {u"50%%", false, {"50%%"}}, {u"a %%u", false, {"a ", "%%u"}}, {u"%%", false, {"%%"}},
      {u"50%%", true, {"50%%"}},  {u"a %%k", true, {"a ", "%%k"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(VyString(c.contents).toUtf8());
    MTextParseResult r;
    TextProps initial;
    r.braces.push_back(initial);
    VyMTextIterator parser(nullptr, VyString(c.contents), 0, nullptr, nullptr);
    parser.parse(r.fragments, r.braces, r.formats, c.plainWords);
    EXPECT_EQ(mtextParseDescribeAll(r), c.expected);
  }
}

} // namespace
