#include <gtest/gtest.h>

#include <atomic>
#include <cstdarg>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "kit/runtime/VyAnsiString.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyString.h"

namespace {

std::u16string stringTestText(const VyString& s) {
  return std::u16string(s.c_str(), static_cast<size_t>(s.length()));
}

int32_t stringTestFormatLength(const char16_t* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  int32_t n = vyFormatLength(args, fmt);
  va_end(args);
  return n;
}

VyResult stringTestErrorOf(void (*fn)()) {
  try {
    fn();
  } catch (const VyError& e) {
    return e.resultCode();
  }
  return eOk;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction, copies and the shared blocks

TEST(VyStringTest, EmptyStringsShareTheEmptyBlock) {
  const VyStringData* empty = VyString().data();
  VyAnsiString emptyNarrow;
  VyString fromAnsi(emptyNarrow);
  VyString fromEmptyNarrow("", 30);
  VyString fromZeroBytes("abc", 0, 30);
  VyString fromNull(static_cast<const char16_t*>(nullptr));
  VyString fromNoUnits(u"abc", 0);
  VyString fromNoCopies(0, u'x');
  VyString copy(fromNull);
  for (const VyString* s : {&fromAnsi, &fromEmptyNarrow, &fromZeroBytes, &fromNull, &fromNoUnits,
                            &fromNoCopies, &copy}) {
    EXPECT_EQ(s->data(), empty);
    EXPECT_TRUE(s->isEmpty());
    EXPECT_STREQ(s->ansiChars(), "");
  }
  EXPECT_EQ(empty->refCount, -1);
}

TEST(VyStringTest, BuildsFromUnitsIncludingZeros) {
  const char16_t text[] = {u'a', 0, u'b'};
  VyString s(text, 3);
  EXPECT_EQ(s.length(), 3);
  EXPECT_EQ(stringTestText(s), std::u16string(text, 3));
  EXPECT_EQ(s.c_str()[3], 0);
  EXPECT_EQ(s.data()->allocated, 3);

  VyString xs(4, u'x');
  EXPECT_EQ(stringTestText(xs), u"xxxx");
  EXPECT_EQ(stringTestErrorOf([] { VyString bad(u"abc", -1); }), eInvalidInput);
}

TEST(VyStringTest, CopiesShareUntilOneChanges) {
  VyString a(u"hello");
  VyString b(a);
  EXPECT_EQ(a.data(), b.data());
  EXPECT_EQ(a.data()->refCount, 2);
  b.setAt(0, u'j');
  EXPECT_EQ(stringTestText(a), u"hello");
  EXPECT_EQ(stringTestText(b), u"jello");
  EXPECT_EQ(a.data()->refCount, 1);

  VyString c;
  c = a;
  EXPECT_EQ(c.data(), a.data());
  VyString moved(std::move(c));
  EXPECT_EQ(moved.data(), a.data());
  EXPECT_TRUE(c.isEmpty());
}

TEST(VyStringTest, LockedStringsAreCopiedByText) {
  VyString a(u"abc");
  char16_t* buf = a.lockBuffer();
  EXPECT_EQ(a.data()->refCount, -1);
  VyString copy(a);
  EXPECT_NE(copy.data(), a.data());
  VyString assigned;
  assigned = a;
  EXPECT_NE(assigned.data(), a.data());
  buf[0] = u'z';
  EXPECT_EQ(stringTestText(copy), u"abc");
  EXPECT_EQ(stringTestText(assigned), u"abc");
  copy.setAt(1, u'q');
  EXPECT_EQ(stringTestText(a), u"zbc");
  a.unlockBuffer();
  EXPECT_EQ(a.data()->refCount, 1);
  VyString shared(a);
  EXPECT_EQ(shared.data(), a.data());
}

TEST(VyStringTest, StaticStringPointsAtItsTextAndCopiesIt) {
  static const char16_t kText[] = u"Name";
  VyStaticString name(kText);
  EXPECT_EQ(name.c_str(), kText);
  EXPECT_EQ(name.data()->refCount, -2);
  EXPECT_EQ(name.length(), 4);

  VyString copy(name);
  EXPECT_NE(copy.c_str(), kText);
  copy.setAt(0, u'G');
  EXPECT_EQ(stringTestText(name), u"Name");
  EXPECT_EQ(stringTestText(copy), u"Game");

  // A change moves the static string to a private copy; the outside text stays as it was.
  VyStaticString changed(kText);
  changed += u"s";
  EXPECT_EQ(stringTestText(changed), u"Names");
  EXPECT_EQ(std::u16string(kText), u"Name");

  // Assigning text does not leave the string pointing at the caller's (possibly temporary) text.
  VyStaticString assigned(kText);
  {
    std::u16string temp = u"temporary";
    assigned = temp.c_str();
    EXPECT_NE(assigned.c_str(), temp.c_str());
  }
  EXPECT_EQ(stringTestText(assigned), u"temporary");

  VyString moved(std::move(name));
  EXPECT_NE(moved.c_str(), kText);
  EXPECT_EQ(stringTestText(moved), u"Name");

  VyStaticString cleared(kText);
  cleared.clear();
  EXPECT_TRUE(cleared.isEmpty());
  EXPECT_EQ(std::u16string(kText), u"Name");
}

TEST(VyStringTest, NarrowTextIsDecodedWithItsOwnCodePage) {
  VyString s("\xE9", 30);
  // Only the narrow form until the wide one is needed.
  EXPECT_EQ(s.data()->unicodeBuffer, nullptr);
  EXPECT_FALSE(s.isEmpty());
  EXPECT_EQ(stringTestText(s), u"\u00E9");
  ASSERT_NE(s.data()->unicodeBuffer, nullptr);

  const char* narrow = s.ansiChars();
  EXPECT_EQ(narrow, s.data()->ansiString.c_str());
  EXPECT_STREQ(narrow, "\xE9");
  EXPECT_EQ(s.data()->ansiString.codePage(), 30);
  EXPECT_EQ(s.ansiLength(), 1);
}

TEST(VyStringTest, NarrowFormIsBuiltOnceAndDroppedOnChange) {
  VyString s(u"abc");
  EXPECT_TRUE(s.data()->ansiString.isEmpty());
  const char* first = s.ansiChars();
  EXPECT_STREQ(first, "abc");
  EXPECT_EQ(s.data()->ansiString.codePage(), 46);
  EXPECT_EQ(s.ansiChars(), first);
  EXPECT_EQ(s.compare("abc"), 0);
  EXPECT_EQ(s.compare("abd"), -1);
  EXPECT_EQ(s.compare("ab"), 1);
  s += u"d";
  EXPECT_TRUE(s.data()->ansiString.isEmpty());
  EXPECT_STREQ(s.ansiChars(), "abcd");
}

TEST(VyStringTest, AssignmentFromNarrowOnlyKeepsTheNarrowForm) {
  VyString narrow("\xE9t\xE9", 30);
  VyString dest(u"old");
  char16_t* locked = dest.lockBuffer();
  (void)locked;
  dest = narrow; // a locked destination copies the text
  EXPECT_NE(dest.data(), narrow.data());
  EXPECT_EQ(stringTestText(dest), u"\u00E9t\u00E9");

  VyString plain;
  plain = narrow;
  EXPECT_EQ(plain.data(), narrow.data());
}

TEST(VyStringTest, Utf8RoundTrip) {
  VyString s = VyString::fromUtf8("gr\xC3\xBC\xC3\x9F \xE2\x82\xAC");
  EXPECT_EQ(stringTestText(s), u"gr\u00FC\u00DF \u20AC");
  EXPECT_EQ(s.toUtf8(), "gr\xC3\xBC\xC3\x9F \xE2\x82\xAC");
  // No UTF-8 form is left cached to be handed out as ANSI text.
  EXPECT_TRUE(s.data()->ansiString.isEmpty());
  EXPECT_TRUE(VyString::fromUtf8(nullptr).isEmpty());
  EXPECT_EQ(VyString().toUtf8(), "");
}

// ---------------------------------------------------------------------------------------------
// Reading

TEST(VyStringTest, MidLeftRight) {
  VyString abc(u"abc");
  struct Case {
    VyString result;
    const char16_t* expected;
  } cases[] = {
      {abc.mid(5, 2), u""},  {abc.mid(1, 100), u"bc"}, {abc.mid(-3, 2), u"ab"},
      {abc.mid(1, -1), u""}, {abc.mid(3), u""},        {abc.mid(1), u"bc"},
      {abc.left(-1), u""},   {abc.left(2), u"ab"},     {abc.right(2), u"bc"},
      {abc.right(-4), u""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(stringTestText(c.result), c.expected);
  EXPECT_EQ(abc.right(10).data(), abc.data());
  EXPECT_EQ(abc.left(3).data(), abc.data());
  EXPECT_EQ(abc.mid(0, 3).data(), abc.data());
  EXPECT_EQ(abc.mid(1, 1).data()->allocated, 1);
}

TEST(VyStringTest, Find) {
  VyString s(u"abcabc");
  EXPECT_EQ(VyString(u"abc").find(u"", 3), 3);
  EXPECT_EQ(VyString(u"abc").find(u"", 4), -1);
  EXPECT_EQ(VyString(u"abc").find(u'x', 4), -1);
  EXPECT_EQ(s.find(u'c'), 2);
  EXPECT_EQ(s.find(u'c', 3), 5);
  EXPECT_EQ(s.find(u'c', -7), 2);
  EXPECT_EQ(s.find(u"ca"), 2);
  EXPECT_EQ(s.find(u"bc", 2), 4);
  EXPECT_EQ(s.find(u"cd"), -1);
  EXPECT_EQ(s.reverseFind(u'a'), 3);
  EXPECT_EQ(s.reverseFind(u'z'), -1);
  EXPECT_EQ(s.findOneOf(u"xc"), 2);
  EXPECT_EQ(s.findOneOf(u"xyz"), -1);
  EXPECT_EQ(stringTestText(s.spanExcluding(u"c")), u"ab");
  EXPECT_EQ(stringTestText(s.spanIncluding(u"ba")), u"ab");
  EXPECT_EQ(VyString().find(u'a'), -1);
}

TEST(VyStringTest, ComparisonsAreOrdinalAndCaseInsensitiveOnRequest) {
  VyString a(u"Apple"), b(u"apple"), c(u"\u00C9cole"), d(u"\u00E9cole");
  EXPECT_LT(a, b); // 'A' (0x41) before 'a' (0x61)
  EXPECT_GT(VyString(u"\uFF01"), VyString(u"z"));
  EXPECT_NE(a, b);
  EXPECT_EQ(a.iCompare(b), 0);
  EXPECT_EQ(c.iCompare(d), 0);
  EXPECT_LT(VyString(u"abc").iCompare(u"ABD"), 0);
  EXPECT_GT(VyString(u"abd").iCompare(VyString(u"ABC")), 0);
  EXPECT_TRUE(a == u"Apple");
  EXPECT_TRUE(u"Apple" == a);
  EXPECT_LT(VyString(u"ab"), VyString(u"abc"));
  EXPECT_LT(VyString(), VyString(u"a"));
  EXPECT_EQ(VyString().compare(static_cast<const char16_t*>(nullptr)), 0);
  // Embedded zeros take part in equality.
  const char16_t z1[] = {u'a', 0, u'b'}, z2[] = {u'a', 0, u'c'};
  EXPECT_NE(VyString(z1, 3), VyString(z2, 3));
  EXPECT_EQ(VyString(z1, 3), VyString(z1, 3));
}

// ---------------------------------------------------------------------------------------------
// Changing

TEST(VyStringTest, SetAtChecksTheIndex) {
  VyString s(u"abc");
  s.setAt(2, u'z');
  EXPECT_EQ(stringTestText(s), u"abz");
  EXPECT_EQ(stringTestErrorOf([] {
              VyString t(u"abc");
              t.setAt(3, u'x');
            }),
            eInvalidIndex);
  EXPECT_EQ(stringTestErrorOf([] {
              VyString t(u"abc");
              t.setAt(-1, u'x');
            }),
            eInvalidIndex);
  EXPECT_EQ(stringTestErrorOf([] {
              VyString t;
              t.setAt(0, u'x');
            }),
            eInvalidIndex);
}

TEST(VyStringTest, Insert) {
  struct Case {
    int32_t index;
    const char16_t* text;
    const char16_t* expected;
  } cases[] = {
      {-5, u"xy", u"xyabc"}, {99, u"xy", u"abcxy"}, {1, u"xy", u"axybc"},
      {1, u"", u"abc"},      {1, nullptr, u"abc"},
  };
  for (const Case& c : cases) {
    VyString s(u"abc");
    VyString other(s);
    EXPECT_EQ(s.insert(c.index, c.text), static_cast<int32_t>(std::u16string(c.expected).size()));
    EXPECT_EQ(stringTestText(s), c.expected);
    EXPECT_EQ(stringTestText(other), u"abc");
  }
  VyString s(u"ac");
  EXPECT_EQ(s.insert(1, u'b'), 3);
  EXPECT_EQ(stringTestText(s), u"abc");
  EXPECT_EQ(s.data()->allocated, 3);
  s.insert(0, s.c_str() + 1); // text from the string itself
  EXPECT_EQ(stringTestText(s), u"bcabc");
}

TEST(VyStringTest, DeleteChars) {
  struct Case {
    int32_t index, count;
    const char16_t* expected;
  } cases[] = {
      {1, 100, u"a"}, {-2, 2, u"cd"}, {1, 0, u"abcd"}, {4, 1, u"abcd"}, {1, 2, u"ad"},
  };
  for (const Case& c : cases) {
    VyString s(u"abcd");
    EXPECT_EQ(s.deleteChars(c.index, c.count),
              static_cast<int32_t>(std::u16string(c.expected).size()));
    EXPECT_EQ(stringTestText(s), c.expected);
  }
}

TEST(VyStringTest, ReplaceAndRemove) {
  VyString s(u"aaaa");
  EXPECT_EQ(s.replace(u"aa", u"b"), 2);
  EXPECT_EQ(stringTestText(s), u"bb");

  VyString d(u"banana");
  EXPECT_EQ(d.replace(u"a", nullptr), 3);
  EXPECT_EQ(stringTestText(d), u"bnn");

  VyString g(u"a-b-c");
  VyString gShared(g);
  EXPECT_EQ(g.replace(u"-", u"<->"), 2);
  EXPECT_EQ(stringTestText(g), u"a<->b<->c");
  EXPECT_EQ(g.data()->allocated, 9);
  EXPECT_EQ(stringTestText(gShared), u"a-b-c");

  VyString none(u"abc");
  const VyStringData* before = none.data();
  EXPECT_EQ(none.replace(u"x", u"y"), 0);
  EXPECT_EQ(none.replace(u"", u"y"), 0);
  EXPECT_EQ(none.replace(nullptr, u"y"), 0);
  EXPECT_EQ(none.data(), before);

  // Matches on both sides of an embedded zero.
  const char16_t z[] = {u'a', u'b', 0, u'a', u'b'};
  VyString zs(z, 5);
  EXPECT_EQ(zs.replace(u"ab", u"x"), 2);
  EXPECT_EQ(stringTestText(zs), std::u16string(u"x\0x", 3));

  // A pattern taken from the string itself.
  VyString self(u"xyxy");
  EXPECT_EQ(self.replace(self.c_str() + 2, u"-"), 2); // "xy"
  EXPECT_EQ(stringTestText(self), u"--");

  VyString c(u"abcabc");
  VyString cShared(c);
  EXPECT_EQ(c.replace(u'b', u'x'), 2);
  EXPECT_EQ(c.replace(u'q', u'x'), 0);
  EXPECT_EQ(c.replace(u'x', u'x'), 0);
  EXPECT_EQ(stringTestText(c), u"axcaxc");
  EXPECT_EQ(stringTestText(cShared), u"abcabc");

  EXPECT_EQ(c.remove(u'x'), 2);
  EXPECT_EQ(stringTestText(c), u"acac");
  EXPECT_EQ(c.remove(u'q'), 0);
}

TEST(VyStringTest, CaseMappingAndTrims) {
  VyString s(u"Stra\u00DFe \u00C9t\u00E9");
  VyString shared(s);
  s.makeUpper();
  EXPECT_EQ(s.length(), shared.length());
  EXPECT_EQ(stringTestText(s), u"STRA\u00DFE \u00C9T\u00C9");
  s.makeLower();
  EXPECT_EQ(stringTestText(s), u"stra\u00DFe \u00E9t\u00E9");
  EXPECT_EQ(stringTestText(shared), u"Stra\u00DFe \u00C9t\u00E9");

  VyString t(u" \t\n ab c \r\n");
  VyString tShared(t);
  t.trimRight();
  EXPECT_EQ(stringTestText(t), u" \t\n ab c");
  t.trimLeft();
  EXPECT_EQ(stringTestText(t), u"ab c");
  EXPECT_EQ(stringTestText(tShared), u" \t\n ab c \r\n");

  VyString u(u"xxabxx");
  u.trimLeft(u'x').trimRight(u'x');
  EXPECT_EQ(stringTestText(u), u"ab");
  VyString v(u"-+ab+-");
  v.trimLeft(u"+-").trimRight(u"-+");
  EXPECT_EQ(stringTestText(v), u"ab");

  // Nothing to remove: the block stays shared.
  VyString w(u"ab");
  VyString wShared(w);
  w.trimLeft().trimRight().trimLeft(u'x').trimRight(u"").trimLeft(
      static_cast<const char16_t*>(nullptr));
  EXPECT_EQ(w.data(), wShared.data());
}

TEST(VyStringTest, AppendAndConcatenate) {
  VyString s;
  s += u"ab";
  s += VyString(u"cd");
  s += u'e';
  s += u'\0';
  s += static_cast<const char16_t*>(nullptr);
  s += "fg";
  EXPECT_EQ(stringTestText(s), u"abcdefg");
  s += s;
  EXPECT_EQ(stringTestText(s), u"abcdefgabcdefg");

  VyString a(u"ab"), b(u"cd");
  VyString ab = a + b;
  EXPECT_EQ(stringTestText(ab), u"abcd");
  EXPECT_EQ(ab.data()->allocated, 4);
  EXPECT_EQ(stringTestText(a + u"x"), u"abx");
  EXPECT_EQ(stringTestText(u"x" + a), u"xab");
  EXPECT_EQ(stringTestText(a + u'!'), u"ab!");
  EXPECT_EQ(stringTestText(u'!' + a), u"!ab");
  EXPECT_EQ(stringTestText(a + static_cast<const char16_t*>(nullptr)), u"ab");
  EXPECT_EQ((VyString() + VyString()).data(), VyString().data());
  // A narrow-only operand is decoded first.
  EXPECT_EQ(stringTestText(a + VyString("\xE9", 30)), u"ab\u00E9");

  // Many appends stay correct across reallocations.
  VyString big;
  std::u16string expected;
  for (int i = 0; i < 1000; ++i) {
    char16_t c = static_cast<char16_t>(u'a' + i % 26);
    big += c;
    expected += c;
  }
  EXPECT_EQ(stringTestText(big), expected);
  EXPECT_GE(big.data()->allocated, big.length());

  VyString shared(u"base");
  VyString other(shared);
  other += u"+";
  EXPECT_EQ(stringTestText(shared), u"base");
}

TEST(VyStringTest, AssignAndClear) {
  VyString s(u"abcdef");
  const VyStringData* block = s.data();
  s = u"xyz"; // fits: the block is reused
  EXPECT_EQ(s.data(), block);
  EXPECT_EQ(stringTestText(s), u"xyz");
  s = u'q';
  EXPECT_EQ(stringTestText(s), u"q");
  s = "narrow";
  EXPECT_EQ(stringTestText(s), u"narrow");
  s = VyAnsiString::withCodePage("\xE9", 30);
  EXPECT_EQ(stringTestText(s), u"\u00E9");
  s = static_cast<const char16_t*>(nullptr);
  EXPECT_EQ(s.data(), VyString().data());

  VyString t(u"abc");
  t.clear();
  EXPECT_EQ(t.data(), VyString().data());
  VyString locked(u"abc");
  locked.lockBuffer();
  locked.clear();
  EXPECT_TRUE(locked.isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Direct buffer access

TEST(VyStringTest, GetBufferUnsharesAndReleaseBufferSetsTheLength) {
  VyString a(u"abc");
  VyString b(a);
  char16_t* buf = a.getBuffer(10);
  EXPECT_NE(a.data(), b.data());
  EXPECT_GE(a.data()->allocated, 10);
  EXPECT_EQ(std::u16string(buf), u"abc");
  buf[0] = u'x';
  buf[1] = u'y';
  buf[2] = 0;
  a.releaseBuffer(-1);
  EXPECT_EQ(a.length(), 2);
  EXPECT_EQ(stringTestText(a), u"xy");
  EXPECT_EQ(stringTestText(b), u"abc");

  char16_t* w = a.getBufferSetLength(4);
  EXPECT_EQ(a.length(), 4);
  EXPECT_EQ(w[4], 0);
  EXPECT_EQ(stringTestErrorOf([] {
              VyString t(u"ab");
              t.releaseBuffer(3);
            }),
            eInvalidInput);
  EXPECT_EQ(stringTestErrorOf([] {
              VyString t;
              t.getBuffer(-1);
            }),
            eInvalidInput);
  EXPECT_EQ(stringTestErrorOf([] {
              VyString t;
              t.getBufferSetLength(-1);
            }),
            eInvalidInput);

  VyString e;
  EXPECT_EQ(e.getBuffer(0)[0], 0);
  EXPECT_EQ(e.data(), VyString().data());
  char16_t* fresh = e.getBuffer(3);
  fresh[0] = u'o';
  fresh[1] = u'k';
  fresh[2] = 0;
  e.releaseBuffer();
  EXPECT_EQ(stringTestText(e), u"ok");
}

// ---------------------------------------------------------------------------------------------
// Formatting

TEST(VyStringFormatTest, LengthEstimates) {
  EXPECT_EQ(stringTestFormatLength(u"%5.2f", 1.0), 321);
  EXPECT_EQ(stringTestFormatLength(u"%d", 7), 32);
  EXPECT_EQ(stringTestFormatLength(u"%-40d", 7), 40);
  EXPECT_EQ(stringTestFormatLength(u"%#x", 7), 34);
  EXPECT_EQ(stringTestFormatLength(u"ab%%"), 6);
  EXPECT_EQ(stringTestFormatLength(u"%s", static_cast<const char16_t*>(nullptr)), 6);
  EXPECT_EQ(stringTestFormatLength(u"%s", u"hello"), 5);
  EXPECT_EQ(stringTestFormatLength(u"%S", "hello"), 5);
  EXPECT_EQ(stringTestFormatLength(u"%.2s", u"hello"), 2);
  EXPECT_EQ(stringTestFormatLength(u"%8s", u""), 8);
  EXPECT_EQ(stringTestFormatLength(u"%*d", 50, 7), 50);
  EXPECT_EQ(stringTestFormatLength(u"%e", 1.0), 128);
  EXPECT_EQ(stringTestFormatLength(u"%c", 'x'), 2);
  EXPECT_EQ(stringTestFormatLength(u"%n", nullptr), 0);
}

TEST(VyStringFormatTest, NullTextReservesItsEstimate) {
  VyString s;
  s.format(u"%s", static_cast<const char16_t*>(nullptr));
  EXPECT_EQ(stringTestText(s), u"(null)");
  EXPECT_EQ(s.data()->allocated, 6); // 6 units plus the terminator
}

TEST(VyStringFormatTest, Conversions) {
  struct Case {
    VyString result;
    const char16_t* expected;
  } cases[] = {
      {VyString().format(u"%d|%5d|%-5d|%05d|%+d|% d", 42, 42, 42, 42, 42, 42),
       u"42|   42|42   |00042|+42| 42"},
      {VyString().format(u"%i %d %.3d %.0d|", -7, INT32_MIN, 5, 0), u"-7 -2147483648 005 |"},
      {VyString().format(u"%u %x %X %#x %o %#o", 4294967295u, 255u, 255u, 255u, 8u, 8u),
       u"4294967295 ff FF 0xff 10 010"},
      {VyString().format(u"%lld %I64d %llu", -9000000000LL, 9000000000LL, 18446744073709551615ULL),
       u"-9000000000 9000000000 18446744073709551615"},
      {VyString().format(u"%hd %hhd %ld %zu", 70000, 300, 123456789L, size_t(12)),
       u"4464 44 123456789 12"},
      {VyString().format(u"%f %.2f %10.3f %-8.1f|", 3.14159, 2.005, -1.5, 0.25),
       u"3.141590 2.00     -1.500 0.2     |"},
      {VyString().format(u"%e %E %.0e %#.0e", 12345.678, 0.000123, 5.0, 5.0),
       u"1.234568e+04 1.230000E-04 5e+00 5.e+00"},
      {VyString().format(u"%g %g %g %G %#g", 0.0001, 1e-5, 123456789.0, 1e20, 1.5),
       u"0.0001 1e-05 1.23457e+08 1E+20 1.50000"},
      {VyString().format(u"%a %.1f %.0f", 1.0, 0.05, 2.5), u"0x1p+0 0.1 2"},
      {VyString().format(u"%f %F %e %+f", 1.0 / 0.0, -1.0 / 0.0, __builtin_nan(""), 0.0),
       u"inf -INF nan +0.000000"},
      {VyString().format(u"%s|%ls|%S|%hs|%.2s|%6s|%-6s|", u"w\u00E9", u"w", "n", "n", u"abc", u"ab",
                         u"ab"),
       u"w\u00E9|w|n|n|ab|    ab|ab    |"},
      {VyString().format(u"%S", "\xE9"), u"\u00E9"},
      {VyString().format(u"%c%c%C|%3c", u'a', u'\u20AC', 'b', u'z'), u"a\u20ACb|  z"},
      {VyString().format(u"100%% %q %llc", 5), u"100% %q %llc"},
      {VyString().format(u"%*d|%-*d|%.*f", 4, 1, 4, 2, 1, 0.25), u"   1|2   |0.2"},
      {VyString().format(u"%p", reinterpret_cast<void*>(0x1234)), u"0000000000001234"},
      {VyString().format(u"abc%"), u"abc%"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(stringTestText(c.result), c.expected);
}

TEST(VyStringFormatTest, OutputBeyondTheEstimateStaysInTheBuffer) {
  // The estimate ignores the width of %f and undercounts long %e and %S expansions.
  VyString s;
  s.format(u"%400f", 1.5);
  EXPECT_EQ(s.length(), 400);
  EXPECT_EQ(stringTestText(s.right(8)), u"1.500000");
  EXPECT_GE(s.data()->allocated, s.length());

  s.format(u"%.200e", 1.0);
  EXPECT_EQ(s.length(), 206);

  s.format(u"%.2000f", 1.0);
  EXPECT_EQ(s.length(), 2002);
  EXPECT_EQ(s.find(u'1'), 0);
  EXPECT_EQ(s.findOneOf(u"123456789"), 0);

  s.format(u"%.40d", 1);
  EXPECT_EQ(s.length(), 40);

  VyString big(1000, u'x');
  s.format(u"[%s]", big.c_str());
  EXPECT_EQ(s.length(), 1002);
}

TEST(VyStringFormatTest, ArgumentMayBeTheStringItself) {
  VyString s(u"abc");
  s.format(u"%s-%s", s.c_str(), s.c_str());
  EXPECT_EQ(stringTestText(s), u"abc-abc");
}

TEST(VyStringFormatTest, FormatIsLocaleFree) {
  VyString s;
  s.format(u"%.3f %g", 1234.5, 0.5);
  EXPECT_EQ(stringTestText(s), u"1234.500 0.5");
}

// ---------------------------------------------------------------------------------------------
// Threads

TEST(VyStringTest, SharedBlocksSurviveConcurrentCopiesAndLazyBuilds) {
  for (int round = 0; round < 20; ++round) {
    VyString narrowOnly("caf\xE9 cr\xE8me", 30);
    VyString wideOnly(u"na\u00EFve");
    std::atomic<int> go{0};
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < 4; ++t) {
      threads.emplace_back([&] {
        while (!go.load()) {
        }
        for (int i = 0; i < 200; ++i) {
          VyString c1(narrowOnly), c2(wideOnly);
          if (std::u16string(c1.c_str()) != u"caf\u00E9 cr\u00E8me")
            ++failures;
          if (std::strcmp(c2.ansiChars(), "na\xEFve") != 0)
            ++failures;
        }
      });
    }
    go = 1;
    for (auto& th : threads)
      th.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(narrowOnly.data()->refCount, 1);
  }
}

namespace {
constinit VyStaticString g_stringTestConstant(u"Constant");
constinit VyStaticString g_stringTestNullConstant(nullptr);
} // namespace

TEST(VyStaticStringTest, ConstantsAreReadyBeforeMain) {
  EXPECT_EQ(stringTestText(g_stringTestConstant), u"Constant");
  EXPECT_EQ(g_stringTestConstant.data()->refCount, -2);
  EXPECT_TRUE(g_stringTestNullConstant.isEmpty());
  VyString copy(g_stringTestNullConstant);
  EXPECT_EQ(copy.data(), VyString().data());
}
