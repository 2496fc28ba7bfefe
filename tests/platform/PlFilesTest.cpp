#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h> // mkfifo: the platform layer's own tests may use the system directly

#include "platform/PlFiles.h"
#include "platform/PlSystem.h"

namespace {

// A fresh folder under the temporary folder, removed with everything in it afterwards.
class PlFilesTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string base = plTempFolder();
    ASSERT_FALSE(base.empty());
    m_dir = std::filesystem::path(base) /
            ("plfiles-" + std::to_string(plPerformanceCounter()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(m_dir);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::permissions(m_dir, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(m_dir, ec);
  }
  std::string path(const char* name) const { return (m_dir / name).string(); }
  std::string make(const char* name, const std::string& content) const {
    std::string p = path(name);
    std::ofstream(p, std::ios::binary) << content;
    return p;
  }
  std::filesystem::path m_dir;
};

TEST_F(PlFilesTest, StatusReportsExactlyThePathGiven) {
  std::string a = make("a.dwg", "12345");
  make("ab.dwg", std::string(100, 'x'));
  PlFileStatus st;
  ASSERT_TRUE(plFileStatus(a.c_str(), st));
  EXPECT_TRUE(st.isRegular);
  EXPECT_FALSE(st.isDirectory);
  EXPECT_EQ(st.size, 5u);
  EXPECT_GT(st.modificationTime, 0);
  if (st.hasCreationTime) {
    EXPECT_LE(st.creationTime, plSecondsNow());
    EXPECT_GT(st.creationTime, plSecondsNow() - 3600);
  }
  // A wildcard is an ordinary character, not a search pattern.
  EXPECT_FALSE(plFileStatus(path("a*.dwg").c_str(), st));
  EXPECT_FALSE(plFileStatus(path("?.dwg").c_str(), st));
  EXPECT_FALSE(plFileStatus("", st));
  EXPECT_FALSE(plFileStatus(nullptr, st));
  ASSERT_TRUE(plFileStatus(m_dir.string().c_str(), st));
  EXPECT_TRUE(st.isDirectory);
}

TEST_F(PlFilesTest, AccessTests) {
  std::string f = make("f.txt", "x");
  EXPECT_TRUE(plAccess(f.c_str(), false, false));
  EXPECT_TRUE(plAccess(f.c_str(), true, true));
  EXPECT_FALSE(plAccess(path("missing").c_str(), false, false));
  EXPECT_FALSE(plAccess("", false, false));
  EXPECT_TRUE(plIsDirectory(m_dir.string().c_str()));
  EXPECT_FALSE(plIsDirectory(f.c_str()));
}

TEST_F(PlFilesTest, TempAndExecutableFolders) {
  std::string t = plTempFolder();
  ASSERT_FALSE(t.empty());
  EXPECT_EQ(t.back(), '/');
  EXPECT_TRUE(plIsDirectory(t.c_str()));
  std::string e = plExecutableFolder();
  ASSERT_FALSE(e.empty());
  EXPECT_EQ(e.back(), '/');
  EXPECT_EQ(e.front(), '/');
  EXPECT_TRUE(plIsDirectory(e.c_str()));
}

TEST_F(PlFilesTest, TempFolderFollowsTmpdir) {
  std::string old;
  bool had = plGetEnv("TMPDIR", old);
  ASSERT_TRUE(plSetEnv("TMPDIR", m_dir.string().c_str()));
  EXPECT_EQ(plTempFolder(), m_dir.string() + "/");
  // A TMPDIR that names no folder is ignored.
  ASSERT_TRUE(plSetEnv("TMPDIR", path("nowhere").c_str()));
  EXPECT_EQ(plTempFolder(), "/tmp/");
  plSetEnv("TMPDIR", had ? old.c_str() : nullptr);
}

TEST_F(PlFilesTest, ReadWriteAtPositions) {
  std::string p = path("rw.bin");
  PlFile f;
  std::string err;
  PlOpenMode mode;
  mode.read = true;
  mode.write = true;
  mode.disposition = 1;
  ASSERT_EQ(f.open(p.c_str(), mode, err), PlOpenError::kNone) << err;
  ASSERT_TRUE(f.writeAt(0, "hello world", 11));
  ASSERT_TRUE(f.writeAt(6, "WORLD", 5));
  EXPECT_EQ(f.size(), 11);
  char buf[32] = {};
  EXPECT_EQ(f.readAt(0, buf, sizeof buf), 11);
  EXPECT_STREQ(buf, "hello WORLD");
  EXPECT_EQ(f.readAt(11, buf, 4), 0);
  ASSERT_TRUE(f.resize(5));
  EXPECT_EQ(f.size(), 5);
  EXPECT_TRUE(f.close());
  // Create-new refuses an existing file.
  PlFile g;
  EXPECT_EQ(g.open(p.c_str(), mode, err), PlOpenError::kOther);
  EXPECT_FALSE(err.empty());
}

TEST_F(PlFilesTest, OpenFailuresAreClassified) {
  std::string err;
  PlOpenMode rd;
  PlFile f;
  EXPECT_EQ(f.open(path("missing").c_str(), rd, err), PlOpenError::kNotFound);
  EXPECT_FALSE(err.empty());
  EXPECT_EQ(f.open(path("no/such/dir/x").c_str(), rd, err), PlOpenError::kNotFound);
  EXPECT_EQ(f.open("", rd, err), PlOpenError::kNotFound);
  // A folder is never opened as a file.
  EXPECT_EQ(f.open(m_dir.string().c_str(), rd, err), PlOpenError::kAccessDenied);
  // Nor a device or a pipe.
  EXPECT_EQ(f.open("/dev/null", rd, err), PlOpenError::kOther);
  std::string fifo = path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(f.open(fifo.c_str(), rd, err), PlOpenError::kOther);
  EXPECT_FALSE(f.isOpen());
  // Truncating needs write access; unknown dispositions are refused.
  std::string x = make("x", "abc");
  PlOpenMode trunc;
  trunc.disposition = 5;
  EXPECT_EQ(f.open(x.c_str(), trunc, err), PlOpenError::kAccessDenied);
  PlOpenMode bad;
  bad.disposition = 9;
  EXPECT_EQ(f.open(x.c_str(), bad, err), PlOpenError::kOther);
  EXPECT_EQ(std::filesystem::file_size(x), 3u);
}

TEST_F(PlFilesTest, DispositionsAndDeleteOnClose) {
  std::string x = make("x", "abcdef");
  std::string err;
  PlOpenMode m;
  m.write = true;
  m.disposition = 5; // truncate existing
  {
    PlFile f;
    ASSERT_EQ(f.open(x.c_str(), m, err), PlOpenError::kNone);
    EXPECT_EQ(f.size(), 0);
  }
  m.disposition = 4; // open always: creates
  std::string y = path("y");
  {
    PlFile f;
    ASSERT_EQ(f.open(y.c_str(), m, err), PlOpenError::kNone);
    EXPECT_TRUE(f.writeAt(0, "zz", 2));
  }
  EXPECT_EQ(std::filesystem::file_size(y), 2u);
  m.disposition = 2; // create always: truncates
  m.deleteOnClose = true;
  {
    PlFile f;
    ASSERT_EQ(f.open(y.c_str(), m, err), PlOpenError::kNone);
    EXPECT_EQ(f.size(), 0);
    EXPECT_TRUE(std::filesystem::exists(y));
  }
  EXPECT_FALSE(std::filesystem::exists(y));
}

TEST_F(PlFilesTest, ReadOnlyFileRefusesWrite) {
  if (plUserLogonName() == "root")
    GTEST_SKIP() << "permissions do not bind root";
  std::string x = make("ro", "abc");
  std::filesystem::permissions(x, std::filesystem::perms::owner_read);
  EXPECT_FALSE(plAccess(x.c_str(), false, true));
  EXPECT_TRUE(plAccess(x.c_str(), true, false));
  PlFile f;
  std::string err;
  PlOpenMode m;
  m.write = true;
  EXPECT_EQ(f.open(x.c_str(), m, err), PlOpenError::kAccessDenied);
}

TEST(PlFilesErrorText, HasTheSystemsText) {
  EXPECT_FALSE(plErrorText(2).empty());
  EXPECT_NE(plErrorText(2), plErrorText(13));
}

} // namespace
