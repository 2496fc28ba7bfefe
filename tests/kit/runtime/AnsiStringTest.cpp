#include <gtest/gtest.h>

#include <cstdarg>
#include <string>

#include "kit/runtime/VyAnsiString.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyString.h"

namespace {

std::string ansiTestText(const VyAnsiString& s) {
  return std::string(s.c_str(), static_cast<size_t>(s.length()));
}

int32_t ansiTestFormatLength(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  int32_t n = vyFormatLengthA(args, fmt);
  va_end(args);
  return n;
}

VyResult ansiTestErrorOf(void (*fn)()) {
  try {
    fn();
  } catch (const VyError& e) {
    return e.resultCode();
  }
  return eOk;
}

// A narrow string whose header holds code page 30 (Windows-1252).
class VyAnsiStringCodePageTest : public ::testing::Test {
protected:
  VyAnsiString abc30 = VyAnsiString::withCodePage("abc", 30);
};

} // namespace

TEST(VyAnsiStringTest, ConstructionAndEmptyBlock) {
  const VyAnsiStringData* empty = VyAnsiString().data();
  EXPECT_EQ(VyAnsiString("").data(), empty);
  EXPECT_EQ(VyAnsiString(static_cast<const char*>(nullptr)).data(), empty);
  EXPECT_EQ(VyAnsiString("abc", 0).data(), empty);
  EXPECT_EQ(VyAnsiString(-2, 'x').data(), empty);
  EXPECT_EQ(VyAnsiString::withCodePage("", 30).data(), empty);
  EXPECT_EQ(VyAnsiString(VyString(), 30).data(), empty);
  EXPECT_EQ(empty->refCount, -1);

  VyAnsiString zeros("a\0b", 3);
  EXPECT_EQ(zeros.length(), 3);
  EXPECT_EQ(ansiTestText(zeros), std::string("a\0b", 3));
  EXPECT_EQ(zeros.codePage(), 0);
  EXPECT_EQ(ansiTestText(VyAnsiString(3, 'z')), "zzz");
  EXPECT_EQ(VyAnsiString("ab", 2, 38).codePage(), 38);
  EXPECT_EQ(ansiTestErrorOf([] { VyAnsiString bad("ab", -1); }), eInvalidInput);
}

TEST(VyAnsiStringTest, CopiesShareUntilOneChanges) {
  VyAnsiString a("hello");
  VyAnsiString b(a);
  EXPECT_EQ(a.c_str(), b.c_str());
  EXPECT_EQ(a.data()->refCount, 2);
  b.setAt(0, 'j');
  EXPECT_EQ(ansiTestText(a), "hello");
  EXPECT_EQ(ansiTestText(b), "jello");
  EXPECT_EQ(ansiTestErrorOf([] {
              VyAnsiString t("ab");
              t.setAt(2, 'x');
            }),
            eInvalidIndex);
  EXPECT_EQ(ansiTestErrorOf([] {
              VyAnsiString t;
              t.setAt(0, 'x');
            }),
            eInvalidIndex);
}

TEST_F(VyAnsiStringCodePageTest, DerivedStringsKeepTheCodePage) {
  EXPECT_EQ(abc30.codePage(), 30);
  VyAnsiString bc = abc30.mid(1);
  EXPECT_EQ(ansiTestText(bc), "bc");
  EXPECT_EQ(bc.codePage(), 30);
  EXPECT_EQ(abc30.left(1).codePage(), 30);
  EXPECT_EQ(abc30.right(2).codePage(), 30);
  EXPECT_EQ(abc30.right(5).c_str(), abc30.c_str());

  // Concatenation carries the id of the text that has one.
  VyAnsiString x = "x" + abc30;
  EXPECT_EQ(ansiTestText(x), "xabc");
  EXPECT_EQ(x.codePage(), 30);
  EXPECT_EQ((abc30 + "!").codePage(), 30);
  EXPECT_EQ(('!' + abc30).codePage(), 30);
  EXPECT_EQ((abc30 + VyAnsiString("plain")).codePage(), 30);

  // Appending keeps it, in place or in a new block.
  VyAnsiString grown(abc30);
  grown += "defghijklmnop";
  EXPECT_EQ(grown.codePage(), 30);
  grown += 'q';
  EXPECT_EQ(grown.codePage(), 30);
  VyAnsiString unknown("u");
  unknown += abc30;
  EXPECT_EQ(ansiTestText(unknown), "uabc");
  EXPECT_EQ(unknown.codePage(), 30);

  VyAnsiString edited(abc30);
  edited.replace("b", "BBB");
  EXPECT_EQ(edited.codePage(), 30);
  EXPECT_EQ(abc30.codePage(), 30);
}

TEST_F(VyAnsiStringCodePageTest, TextOfAnotherCodePageIsConverted) {
  // 0x82 is e-acute in code page 850 (id 12); 0xE9 is e-acute in Windows-1252 (id 30).
  VyAnsiString dos("\x82", 1, 12);
  VyAnsiString joined = abc30 + dos;
  EXPECT_EQ(ansiTestText(joined), "abc\xE9");
  EXPECT_EQ(joined.codePage(), 30);
  VyAnsiString appended(abc30);
  appended += dos;
  EXPECT_EQ(ansiTestText(appended), "abc\xE9");
  EXPECT_EQ(VyString(appended), VyString(u"abc\u00E9"));
}

TEST_F(VyAnsiStringCodePageTest, CopyOfALockedStringKeepsItsCodePage) {
  VyAnsiString locked(abc30);
  char* buf = locked.lockBuffer();
  EXPECT_EQ(locked.data()->refCount, -1);
  VyAnsiString copy(locked);
  EXPECT_NE(copy.c_str(), locked.c_str());
  EXPECT_EQ(ansiTestText(copy), "abc");
  EXPECT_EQ(copy.codePage(), 30);
  buf[0] = 'z';
  EXPECT_EQ(ansiTestText(copy), "abc");
  VyAnsiString assigned;
  assigned = locked;
  EXPECT_NE(assigned.c_str(), locked.c_str());
  EXPECT_EQ(assigned.codePage(), 30);
  locked.unlockBuffer();
  EXPECT_EQ(locked.data()->refCount, 1);
}

TEST_F(VyAnsiStringCodePageTest, AssignedBytesDoNotKeepAStaleCodePage) {
  VyAnsiString s(abc30.mid(0, 2));
  ASSERT_EQ(s.data()->refCount, 1);
  const char* block = s.c_str();
  s = "x"; // reuses the block
  EXPECT_EQ(s.c_str(), block);
  EXPECT_EQ(s.codePage(), 0);

  VyAnsiString fromWide;
  fromWide = VyString(u"caf\u00E9");
  EXPECT_EQ(ansiTestText(fromWide), "caf\xE9");
  EXPECT_EQ(fromWide.codePage(), 46);
}

TEST_F(VyAnsiStringCodePageTest, SetCodePage) {
  VyAnsiString empty;
  empty.setCodePage(38);
  EXPECT_NE(empty.data(), VyAnsiString().data());
  EXPECT_EQ(empty.length(), 0);
  EXPECT_EQ(empty.codePage(), 38);
  EXPECT_EQ(empty.data()->allocated, 1);

  // A sharer keeps its own id.
  VyAnsiString other(abc30);
  other.setCodePage(29);
  EXPECT_EQ(other.codePage(), 29);
  EXPECT_EQ(abc30.codePage(), 30);

  VyAnsiString s(abc30);
  s.getBufferSetLength(3);
  EXPECT_EQ(s.codePage(), 0);
}

TEST(VyAnsiStringTest, FromWideStringSharesTheCachedForm) {
  VyString wide("\xE9", 30);
  const char* cached = wide.ansiChars();
  VyAnsiString same(wide, 30);
  VyAnsiString any(wide, 0);
  EXPECT_EQ(same.c_str(), cached);
  EXPECT_EQ(any.c_str(), cached);
  VyAnsiString other(wide, 29);
  EXPECT_NE(other.c_str(), cached);
  EXPECT_EQ(other.codePage(), 29);
  // Windows-1251 has no e-acute: it is kept as an escape.
  EXPECT_EQ(ansiTestText(other), "\\U+00E9");
}

TEST(VyAnsiStringTest, FindMidLeftRight) {
  VyAnsiString s("abcabc");
  EXPECT_EQ(s.find('c'), 2);
  EXPECT_EQ(s.find('c', 3), 5);
  EXPECT_EQ(s.find('c', 6), -1);
  EXPECT_EQ(s.find('c', -1), 2);
  EXPECT_EQ(s.find("ca"), 2);
  EXPECT_EQ(s.find("", 6), 6);
  EXPECT_EQ(s.find("", 7), -1);
  EXPECT_EQ(s.find("bc", 3), 4);
  EXPECT_EQ(VyAnsiString().find('a'), -1);
  EXPECT_EQ(ansiTestText(s.mid(5, 10)), "c");
  EXPECT_EQ(ansiTestText(s.mid(9)), "");
  EXPECT_EQ(ansiTestText(s.left(-1)), "");
  EXPECT_EQ(s.mid(0).c_str(), s.c_str());
}

TEST(VyAnsiStringTest, Editing) {
  VyAnsiString d("abcd");
  EXPECT_EQ(d.deleteChars(2, 10), 2);
  EXPECT_EQ(ansiTestText(d), "ab");
  EXPECT_EQ(d.deleteChars(5, 1), 2);

  VyAnsiString r("aaaa");
  VyAnsiString rShared(r);
  EXPECT_EQ(r.replace("aa", "b"), 2);
  EXPECT_EQ(ansiTestText(r), "bb");
  EXPECT_EQ(ansiTestText(rShared), "aaaa");
  EXPECT_EQ(r.replace("b", nullptr), 2);
  EXPECT_TRUE(r.isEmpty());
  VyAnsiString g("a.b");
  EXPECT_EQ(g.replace(".", "::"), 1);
  EXPECT_EQ(ansiTestText(g), "a::b");
  EXPECT_EQ(g.replace(':', '-'), 2);
  EXPECT_EQ(g.replace('-', '-'), 0);
  EXPECT_EQ(g.remove('-'), 2);
  EXPECT_EQ(ansiTestText(g), "ab");

  VyAnsiString c("MiXeD");
  VyAnsiString cShared(c);
  c.makeLower();
  EXPECT_EQ(ansiTestText(c), "mixed");
  EXPECT_EQ(ansiTestText(cShared), "MiXeD");
  c.makeUpper();
  EXPECT_EQ(ansiTestText(c), "MIXED");

  VyAnsiString t("xxabxx");
  t.trimRight('x');
  EXPECT_EQ(ansiTestText(t), "xxab");
  t.trimLeft('x');
  EXPECT_EQ(ansiTestText(t), "ab");

  VyAnsiString a;
  a += "ab";
  a += VyAnsiString("cd");
  a += 'e';
  a += static_cast<const char*>(nullptr);
  a += a;
  EXPECT_EQ(ansiTestText(a), "abcdeabcde");
  a.clear();
  EXPECT_EQ(a.data(), VyAnsiString().data());

  VyAnsiString locked("abc");
  locked.lockBuffer();
  locked.clear();
  EXPECT_EQ(locked.length(), 0);
  EXPECT_EQ(locked.data()->refCount, -1);
  locked.unlockBuffer();
}

TEST(VyAnsiStringTest, BufferAccess) {
  VyAnsiString a("abc");
  VyAnsiString b(a);
  char* buf = a.getBuffer(10);
  EXPECT_NE(a.c_str(), b.c_str());
  EXPECT_GE(a.data()->allocated, 10);
  buf[0] = 'x';
  buf[1] = 0;
  a.releaseBuffer();
  EXPECT_EQ(ansiTestText(a), "x");
  EXPECT_EQ(ansiTestText(b), "abc");
  EXPECT_EQ(ansiTestErrorOf([] {
              VyAnsiString t("ab");
              t.releaseBuffer(5);
            }),
            eInvalidInput);
}

TEST(VyAnsiStringTest, Format) {
  EXPECT_EQ(ansiTestFormatLength("ab%%"), 3);
  EXPECT_EQ(ansiTestFormatLength("%S", u"12345"), 5);
  EXPECT_EQ(ansiTestFormatLength("%s", "123"), 3);
  EXPECT_EQ(ansiTestFormatLength("%5.2f", 1.0), 321);
  EXPECT_EQ(ansiTestFormatLength("%#x", 1), 34);

  VyAnsiString s;
  s.format("%s=%d %S %.1f", "n", -3, u"caf\u00E9", 2.25);
  EXPECT_EQ(ansiTestText(s), "n=-3 caf\xE9 2.2");
  EXPECT_EQ(s.codePage(), 46); // wide text was written in the ANSI code page
  // Wide text goes into the string's own code page, which the result keeps.
  VyAnsiString cyrillic;
  cyrillic.setCodePage(29);
  cyrillic.format("%S%c", u"\u0416", '!');
  EXPECT_EQ(ansiTestText(cyrillic), "\xC6!");
  EXPECT_EQ(cyrillic.codePage(), 29);
  cyrillic.format("%s", "plain");
  EXPECT_EQ(cyrillic.codePage(), 29);
  s.format("%s", "plain");
  s.format("%300d|%s", 1, s.c_str());
  EXPECT_EQ(s.length(), 306);
  EXPECT_EQ(ansiTestText(s.right(6)), "|plain");
}
