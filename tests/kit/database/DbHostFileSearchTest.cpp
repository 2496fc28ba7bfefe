// The host's file search for names that drawings supply, and its font decisions.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/kit/database/DbObjectTestSupport.h"
#include "platform/PlFont.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/services/VyDbHostFileSearch.h"
#include "kit/runtime/VyRxInit.h"

namespace {

class HostFsTestHost : public VyDbHostAppServices {
public:
  VyString m_acad;
  bool m_hasAcad = false;
  VyResult getEnvironmentVariable(const VyString& name, VyString& value) override {
    if (name != u"ACAD" || !m_hasAcad)
      return eKeyNotFound;
    value = m_acad;
    return eOk;
  }
};

class DbHostFileSearchTest : public ::testing::Test {
protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    m_root = fs::temp_directory_path() /
             ("plotmeld-hostfs-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
    fs::remove_all(m_root);
    fs::create_directories(m_root / "draw" / "sub");
    fs::create_directories(m_root / "acad");
    fs::create_directories(m_root / "acad" / "trap.shx"); // a folder, never an answer
    touch(m_root / "draw" / "plan.dwg");
    touch(m_root / "draw" / "sub" / "image.png");
    touch(m_root / "acad" / "Romans.SHX");
    touch(m_root / "acad" / "txt.shx");
    touch(m_root / "cwdonly.shx");
  }
  void TearDown() override { std::filesystem::remove_all(m_root); }

  static void touch(const std::filesystem::path& p) { std::ofstream(p) << "x"; }
  VyString path(const char* rel) const {
    return VyString::fromUtf8((m_root.string() + "/" + rel).c_str());
  }
  VyString drawing() const { return path("draw/main.dwg"); }

  std::filesystem::path m_root;
  HostFsTestHost m_host;
};

TEST_F(DbHostFileSearchTest, FilesBesideTheDrawing) {
  const struct {
    const char* name;
    int32_t hint;
    const char* expected; // relative to the test folder; null for not found
  } cases[] = {
      {"..\\draw\\plan.dwg", 5, "draw/plan.dwg"},
      {"../draw/plan", 5, "draw/plan.dwg"}, // ".dwg" appended for references
      {"plan", 5, "draw/plan.dwg"},
      {"C:\\old\\place\\PLAN.DWG", 5, "draw/plan.dwg"}, // drive dropped, case folded
      {"sub\\image.png", 4, "draw/sub/image.png"},
      {"image.png", 4, nullptr}, // the bare name is only tried beside the drawing
      {"plan", 4, nullptr},      // no ".dwg" for other kinds
      {"..\\..\\..\\..\\..\\..\\..\\..\\..\\nothing.dwg", 5, nullptr},
      {"sub", 4, nullptr}, // a folder is no file
      {"", 5, nullptr},
  };
  for (const auto& c : cases) {
    const VyString found = m_host.findFileBeside(VyString::fromUtf8(c.name), drawing(), c.hint);
    if (c.expected)
      EXPECT_TRUE(found == path(c.expected)) << c.name << " -> " << found.toUtf8();
    else
      EXPECT_TRUE(found.isEmpty()) << c.name << " -> " << found.toUtf8();
  }
}

TEST_F(DbHostFileSearchTest, FontsThroughTheAcadFolders) {
  m_host.m_hasAcad = true;
  // Empty entries and blanks name no folder.
  m_host.m_acad =
      VyString(u";;  ;") + path("draw") + VyString(u";") + path("acad") + VyString(u"/");
  const struct {
    const char* name;
    int32_t hint;
    const char* expected;
  } cases[] = {
      {"romans", 1, "acad/Romans.SHX"}, // ".shx" added, letter case folded
      {"fonts\\ROMANS.shx", 1, "acad/Romans.SHX"},
      {"romans.shx", 1, "acad/Romans.SHX"},
      {"C:\\Fonts\\txt.shx", 1, "acad/txt.shx"}, // drive and folder of another system
      {"txt", 2, "acad/txt.shx"},
      {"TXT", 6, "acad/txt.shx"},
      {"trap", 1, nullptr},      // trap.shx is a folder
      {"arial.TTF", 1, nullptr}, // TrueType: not in these folders
      {"cwdonly", 1, nullptr},   // never looked up in the working folder
  };
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(m_root);
  for (const auto& c : cases) {
    const VyString found = m_host.findFileBeside(VyString::fromUtf8(c.name), drawing(), c.hint);
    if (c.expected)
      EXPECT_TRUE(found == path(c.expected)) << c.name << " -> " << found.toUtf8();
    else
      EXPECT_TRUE(found.isEmpty()) << c.name << " -> " << found.toUtf8();
  }
  std::filesystem::current_path(previous);
}

TEST_F(DbHostFileSearchTest, AbsolutePathIsTakenAsItIs) {
  EXPECT_TRUE(m_host.findFileBeside(path("acad/txt.shx"), VyString(), 1) == path("acad/txt.shx"));
  EXPECT_TRUE(m_host.findFile(path("acad/TXT.SHX"), nullptr, 1) == path("acad/txt.shx"));
  EXPECT_TRUE(m_host.findFileBeside(path("acad/trap.shx"), VyString(), 1).isEmpty());
}

TEST(DbHostFileSearchPathTest, FontSearchFoldersSkipEmptyEntries) {
  HostFsTestHost host;
  VyArray<VyString> folders;
  EXPECT_FALSE(host.fontSearchFolders(folders));
  host.m_hasAcad = true;
  host.m_acad = u";;";
  EXPECT_FALSE(host.fontSearchFolders(folders));
  EXPECT_TRUE(folders.isEmpty());
  host.m_acad = u"C:\\one; ;C:\\two\\;";
  ASSERT_TRUE(host.fontSearchFolders(folders));
  ASSERT_EQ(folders.length(), 2u);
  EXPECT_TRUE(folders[0] == u"C:\\one");
  EXPECT_TRUE(folders[1] == u"C:\\two\\");
}

TEST(DbHostFileSearchPathTest, NormalizeAndDrawingNames) {
  const struct {
    const char16_t* in;
    bool ok;
    const char16_t* out;
  } cases[] = {
      {u"/a/b/../c", true, u"/a/c"},
      {u"/a/./b/./c", true, u"/a/b/c"},
      {u"/a/b/../../c", true, u"/c"},
      {u"a/../b", false, u"a/../b"},
      {u"/../x", false, u"/../x"},
      {u"/a/b/c", true, u"/a/b/c"},
      {u"", true, u""},
  };
  for (const auto& c : cases) {
    VyString p(c.in);
    EXPECT_EQ(vyNormalizePath(p), c.ok) << VyString(c.in).toUtf8();
    EXPECT_TRUE(p == c.out) << VyString(c.in).toUtf8() << " -> " << p.toUtf8();
  }
  EXPECT_TRUE(vyDbHostPathFromDrawing(u"C:\\a\\b.dwg") == u"/a/b.dwg");
  EXPECT_TRUE(vyDbHostPathFromDrawing(u"d:rel\\x") == u"rel/x");
  EXPECT_TRUE(vyDbHostPathFromDrawing(u"1:x") == u"1:x");
}

TEST(DbHostFileSearchPathTest, SubstituteAndAlternateFonts) {
  VyDbHostAppServices host;
  host.setFONTALT(u"alt.shx");
  EXPECT_TRUE(host.alternateFontName() == u"alt.shx");
  EXPECT_TRUE(host.fontMapFileName().isEmpty());
  const struct {
    const char16_t* name;
    int32_t kind;
    const char16_t* out;
  } cases[] = {
      {u"GDT.SHX", 1, u""},       {u"gdt", 1, u""},   {u"GDT.SHX", 2, u"alt.shx"},
      {u"romans", 1, u"alt.shx"}, {u"arial", 3, u""}, {u"arial", 4, u""},
  };
  for (const auto& c : cases)
    EXPECT_TRUE(host.substituteFontName(c.name, c.kind) == c.out) << VyString(c.name).toUtf8();
}

using DbHostFileSearchEnvTest = DbObjTestRuntime;

TEST_F(DbHostFileSearchEnvTest, EnvironmentThroughSystemServices) {
  VyDbHostAppServices host;
  VyString value(u"kept");
  EXPECT_EQ(host.getEnvironmentVariable(u"PLOTMELD_HOSTFS_SURELY_UNSET", value), eKeyNotFound);
  ASSERT_EQ(host.setEnvironmentVariable(u"PLOTMELD_HOSTFS_VAR", u"one;two"), eOk);
  ASSERT_EQ(host.getEnvironmentVariable(u"PLOTMELD_HOSTFS_VAR", value), eOk);
  EXPECT_TRUE(value == u"one;two");
  EXPECT_EQ(host.setEnvironmentVariable(u"BAD=NAME", u"x"), eCanNotSetEnvironmentVariable);
  EXPECT_FALSE(host.tempFolder().isEmpty());
}

TEST(DbHostFileSearchNoRuntimeTest, EnvironmentWithoutSystemServicesIsRefused) {
  // Outside a started runtime there are no system services to ask.
  if (vyrxSystemServices())
    GTEST_SKIP() << "a runtime is running";
  VyDbHostAppServices host;
  VyString value;
  EXPECT_EQ(host.getEnvironmentVariable(u"HOME", value), eNullPtr);
  EXPECT_EQ(host.setEnvironmentVariable(u"PLOTMELD_HOSTFS_VAR", u"x"), eNullPtr);
  EXPECT_TRUE(host.tempFolder().isEmpty());
  EXPECT_TRUE(host.userName(1).isEmpty());
}
} // namespace

TEST_F(DbHostFileSearchTest, TrueTypeFilesComeFromTheSystemFontFolders) {
  std::string installed;
  if (!plFindInstalledFontFile("DejaVuSans.ttf", installed))
    GTEST_SKIP() << "DejaVu Sans is not installed";
  const VyString expected = VyString::fromUtf8(installed.c_str());
  const struct {
    const char* name;
    int32_t hint;
    bool found;
  } cases[] = {
      {"dejavusans.ttf", 3, true},                     // any letter case
      {"C:\\Windows\\Fonts\\DEJAVUSANS.TTF", 1, true}, // ".TTF" turns hint 1 into 3
      {"DejaVuSans", 3, true},                         // ".ttf" added
      {"DejaVuSans.ttf", 6, true}, // a TrueType name makes any font search a TrueType one
      {"DejaVuSans", 2, false},    // a big font: DejaVuSans.shx
      {"DejaVuSans", 6, false},
      {"no-such-face.ttf", 3, false},
  };
  for (const auto& c : cases) {
    const VyString found = m_host.findFileBeside(VyString::fromUtf8(c.name), drawing(), c.hint);
    if (c.found)
      EXPECT_TRUE(found == expected) << c.name << " -> " << found.toUtf8();
    else
      EXPECT_TRUE(found.isEmpty()) << c.name << " -> " << found.toUtf8();
  }
}

namespace {

class HostFsMapHost : public VyDbHostAppServices {
public:
  VyString m_map;
  mutable int m_nAsked = 0;
  VyString fontMapFileName() const override {
    ++m_nAsked;
    return m_map;
  }
};

} // namespace

TEST_F(DbHostFileSearchTest, FontMapIsLoadedOnceAndRetriedWhileUnreadable) {
  vyDbResetFontMap();
  HostFsMapHost host;
  host.m_map = path("missing.fmp");
  // No map yet: nothing mapped, and the next call tries again.
  EXPECT_TRUE(vyDbMappedFontName(&host, VyString(u"romans"), 1).isEmpty());
  EXPECT_TRUE(vyDbMappedFontName(&host, VyString(u"romans"), 1).isEmpty());
  EXPECT_EQ(host.m_nAsked, 2);

  std::ofstream(m_root / "missing.fmp") << "romans.shx;simplex.shx\r\n"
                                        << "no separator line\n"
                                        << ";empty name\n"
                                        << "Txt ; monotxt.shx\n";
  const struct {
    const char16_t* name;
    int32_t kind;
    const char16_t* expected;
  } cases[] = {
      {u"ROMANS.SHX", 1, u"simplex.shx"},
      {u"txt", 2, u"monotxt.shx"},
      {u"romans.shx", 3, u""},
      {u"romans", 1, u""},
      {u"no separator line", 1, u""},
      {u"", 1, u""},
  };
  for (const auto& c : cases)
    EXPECT_TRUE(vyDbMappedFontName(&host, VyString(c.name), c.kind) == c.expected)
        << VyString(c.name).toUtf8();
  EXPECT_EQ(host.m_nAsked, 3); // loaded once
  EXPECT_TRUE(vyDbMappedFontName(nullptr, VyString(u"romans.shx"), 1).isEmpty());
  vyDbResetFontMap();
}

TEST(DbHostFileSearchFontTest, FaceForACharacterFallsBackByRange) {
  EXPECT_TRUE(vyDbFontForCharacter(kVyDbCharacterFontOther, U'A').isEmpty());
  // A character that no installed face has: the fixed fallbacks by range.
  EXPECT_TRUE(vyDbFontForCharacter(kVyDbCharacterFontTrueType, U'\U0010FFFD') == u"SimSun");
  if (plFontFamilyForCharacter("Arial", 0xAC00).empty()) {
    EXPECT_TRUE(vyDbFontForCharacter(kVyDbCharacterFontShx, 0xAC00) == u"Gulim");
    EXPECT_TRUE(vyDbFontForCharacter(kVyDbCharacterFontTrueType, 0xD7AF) == u"Gulim");
  }
  if (plFontFamilyForCharacter("Arial", 0x4E00).empty()) {
    EXPECT_TRUE(vyDbFontForCharacter(kVyDbCharacterFontTrueType, 0x4E00) == u"SimSun");
  }
  // An installed face that has the glyph is named by its own family.
  const std::string latin = plFontFamilyForCharacter("Arial", U'A');
  if (!latin.empty()) {
    EXPECT_TRUE(vyDbFontForCharacter(kVyDbCharacterFontShx, U'A') ==
                VyString::fromUtf8(latin.c_str()));
  }
}
