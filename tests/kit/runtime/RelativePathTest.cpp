#include <gtest/gtest.h>

#include <string>

#include "kit/runtime/VyRelativePath.h"
#include "kit/runtime/VyString.h"

namespace {

std::string relPathTestUtf8(const VyString& s) { return s.toUtf8(); }

TEST(RelativePathCollapse, Table) {
  struct Case {
    const char16_t* in;
    const char* out;
    bool ok;
  };
  const Case cases[] = {
      {u"C:\\a\\b\\..\\.\\c\\", "C:/a/c/", true},
      {u"..\\x\\", "../x/", true}, // no "/../" inside
      {u"C:\\a\\..\\..\\x", "C:/../x", false},
      {u"C:\\a\\b\\..\\c", "C:/a/c", true}, // a last name without a separator stays
      {u"/home/u/plans/", "/home/u/plans/", true},
      {u"/home/u/./././plans/", "/home/u/plans/", true},
      {u"/a/b/c/../../d/", "/a/d/", true},
      {u"/a/b/../../../d", "/../d", false}, // climbs above the root
      {u"a/../b", "a/../b", false},         // no folder before the first name
      {u"mixed/sep\\..\\x/", "mixed/x/", true},
      {u"", "", true},
  };
  for (const Case& c : cases) {
    VyString path(c.in);
    EXPECT_EQ(vyCollapseDotSegments(path), c.ok) << c.out;
    EXPECT_EQ(relPathTestUtf8(path), c.out);
  }
}

TEST(RelativePathFolder, Table) {
  struct Case {
    const char16_t* from;
    const char16_t* to;
    const char* out; // null: refused
  };
  const Case cases[] = {
      {u"C:\\a\\b\\", u"C:\\a\\c\\", "../c/"},
      {u"C:\\a\\", u"C:\\a\\b\\", "./b/"},
      {u"C:\\a\\b\\", u"C:\\a\\", "../"},
      {u"C:\\a\\b\\", u"C:\\a\\b\\", "./"},
      {u"C:\\x\\", u"D:\\y\\", nullptr},
      // Folder names compare without case, as file names do.
      {u"C:\\A\\", u"C:\\a\\x\\", "./x/"},
      {u"c:\\Plans\\Floor\\", u"C:\\plans\\xrefs\\site\\", "../xrefs/site/"},
      // Without its trailing separator the last folder of fromFolder is not counted.
      {u"C:\\a\\b", u"C:\\a\\c", "./c/"},
      {u"/home/u/plans/", u"/home/u/refs/", "../refs/"},
      {u"/home/u/a/b/c/", u"/srv/x/", "../../../../../srv/x/"},
      {u"rel/", u"other/", nullptr},
  };
  for (const Case& c : cases) {
    VyString result(u"untouched");
    bool ok = vyRelativeFolderPath(VyString(c.from), VyString(c.to), result);
    EXPECT_EQ(ok, c.out != nullptr) << relPathTestUtf8(VyString(c.from));
    EXPECT_EQ(relPathTestUtf8(result), c.out ? c.out : "untouched");
  }
  VyString result(u"untouched");
  EXPECT_FALSE(vyRelativeFolderPath(VyString(), VyString(u"C:\\"), result));
  EXPECT_FALSE(vyRelativeFolderPath(VyString(u"C:\\"), VyString(), result));
  EXPECT_EQ(relPathTestUtf8(result), "untouched");
}

// Relative paths from drawings resolve against the drawing's folder and stay under the root the
// caller allows; "..\..\" cannot reach any other file of the machine.
TEST(RelativePathConfined, Table) {
  const VyString root(u"/data/jobs/");
  const VyString base(u"/data/jobs/site/plans/");
  struct Case {
    const char16_t* rel;
    const char* out; // null: refused
  };
  const Case cases[] = {
      {u"xref.dwg", "/data/jobs/site/plans/xref.dwg"},
      {u".\\refs\\xref.dwg", "/data/jobs/site/plans/refs/xref.dwg"},
      {u"..\\shared\\title.dwg", "/data/jobs/site/shared/title.dwg"},
      {u"..\\..\\common\\logo.png", "/data/jobs/common/logo.png"},
      {u"..\\..\\", "/data/jobs/"},
      {u"a\\..\\..\\..\\x.dwg", "/data/jobs/x.dwg"},
      {u"..\\..\\..\\etc\\passwd", nullptr},
      {u"a/../../../../etc/passwd", nullptr},
      {u"\\etc\\passwd", nullptr},
      {u"/etc/passwd", nullptr},
      {u"\\\\server\\share\\x.dwg", nullptr},
      {u"C:\\refs\\x.dwg", nullptr},
      {u"c:x.dwg", nullptr},
      {u"", nullptr},
  };
  for (const Case& c : cases) {
    VyString result(u"untouched");
    bool ok = vyResolveConfinedPath(base, VyString(c.rel), root, result);
    EXPECT_EQ(ok, c.out != nullptr) << relPathTestUtf8(VyString(c.rel));
    EXPECT_EQ(relPathTestUtf8(result), c.out ? c.out : "untouched");
  }
}

TEST(RelativePathConfined, RootAndBaseChecks) {
  VyString result(u"untouched");
  // The base outside the root, or a root that differs only in letter case (another folder here).
  EXPECT_FALSE(vyResolveConfinedPath(VyString(u"/data/other/"), VyString(u"x"),
                                     VyString(u"/data/jobs/"), result));
  EXPECT_FALSE(vyResolveConfinedPath(VyString(u"/data/Jobs/a/"), VyString(u"x"),
                                     VyString(u"/data/jobs/"), result));
  EXPECT_FALSE(vyResolveConfinedPath(VyString(u"/data/jobs/../../etc/"), VyString(u"passwd"),
                                     VyString(u"/data/jobs/"), result));
  // An embedded zero cannot cut the name short later on.
  const char16_t withZero[] = {u'a', 0, u'b'};
  EXPECT_FALSE(vyResolveConfinedPath(VyString(u"/data/jobs/"), VyString(withZero, 3),
                                     VyString(u"/data/jobs/"), result));
  EXPECT_EQ(relPathTestUtf8(result), "untouched");
  // Base and root given without trailing separators, and with "." folders.
  ASSERT_TRUE(vyResolveConfinedPath(VyString(u"/data/./jobs/site"), VyString(u"../x.dwg"),
                                    VyString(u"/data/jobs"), result));
  EXPECT_EQ(relPathTestUtf8(result), "/data/jobs/x.dwg");
}

} // namespace
