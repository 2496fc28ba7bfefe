#include <gtest/gtest.h>

#include "tests/kit/runtime/RuntimeTestSupport.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/PlFiles.h"
#include "platform/PlSystem.h"
#include "kit/runtime/VyCodePage.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyFileBuf.h"
#include "kit/runtime/VyMemoryStream.h"
#include "kit/runtime/VyRxModule.h"
#include "kit/runtime/VyRxSystemServices.h"
#include "kit/runtime/VyStreamBuf.h"
#include "kit/runtime/VyString.h"

namespace {

std::string sysSvcTestUtf8(const VyString& s) { return s.toUtf8(); }

// Services that record warnings and serve the special name "mem:" from memory.
class SysSvcTestServices : public RxSystemServicesImpl {
public:
  VySmartPtr<VyStreamBuf> createFile(const VyString& name, uint32_t access = kVyFileRead,
                                     uint32_t share = kVyShareDenyNo,
                                     uint32_t disposition = kVyOpenExisting) override {
    if (name == u"mem:")
      return VySmartPtr<VyStreamBuf>(VyMemoryStream::createNew());
    return RxSystemServicesImpl::createFile(name, access, share, disposition);
  }
  void warning(uint32_t context, const VyString& text) override {
    warnings.push_back(std::to_string(context) + ":" + sysSvcTestUtf8(text));
  }
  std::vector<std::string> warnings;
};

// Rewords every message, to show that formatMessageArgs goes through formatMessage.
class SysSvcTestRewording : public RxSystemServicesImpl {
public:
  VyString formatMessage(uint32_t code, va_list* args) override {
    return VyString(u"reworded ") + RxSystemServicesImpl::formatMessage(code, args);
  }
};

// Only what must be implemented: the base behaviour of everything else.
class SysSvcTestMinimal : public VyRxSystemServices {
public:
  int64_t fileCreationTime(const VyString&) override { return -1; }
  int64_t fileModificationTime(const VyString&) override { return -1; }
  int64_t fileSize(const VyString&) override { return -1; }
  VyString formatMessage(uint32_t, va_list*) override { return VyString(); }
  int32_t systemCodePage() const override { return 0; }
  VyResult getEnvVar(const VyString&, VyString&) override { return eKeyNotFound; }
  VyResult setEnvVar(const VyString&, const VyString&) override { return eOk; }
};

class SystemServicesTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!VyStreamBuf::desc()) {
      VyStreamBuf::rxInit();
      m_ownStreamBuf = true;
    }
    if (!VyMemoryStream::desc()) {
      VyMemoryStream::rxInit();
      m_ownMemoryStream = true;
    }
    m_dir = std::filesystem::path(plTempFolder()) /
            ("syssvctest-" + std::to_string(plPerformanceCounter()));
    std::filesystem::create_directories(m_dir);
    m_services = VyRxObjectImpl<SysSvcTestServices>::createObject();
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::permissions(m_dir, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(m_dir, ec);
    if (m_ownMemoryStream)
      VyMemoryStream::rxUninit();
    if (m_ownStreamBuf)
      VyStreamBuf::rxUninit();
  }
  VyString path(const char* name) const { return VyString::fromUtf8((m_dir / name).c_str()); }
  VyString make(const char* name, const std::string& content) const {
    std::ofstream(m_dir / name, std::ios::binary) << content;
    return path(name);
  }

  std::filesystem::path m_dir;
  VySmartPtr<SysSvcTestServices> m_services;
  bool m_ownStreamBuf = false;
  bool m_ownMemoryStream = false;
};

TEST_F(SystemServicesTest, CreateFileWritesAndReads) {
  VyString name = path("a.dat");
  {
    VySmartPtr<VyStreamBuf> w =
        m_services->createFile(name, kVyFileWrite, kVyShareDenyWrite, kVyCreateAlways);
    ASSERT_TRUE(w);
    w->writeBytes("hello", 5);
    EXPECT_EQ(w->shareMode(), kVyShareDenyWrite);
    EXPECT_EQ(w->fileName(), name);
  }
  VySmartPtr<VyStreamBuf> r = m_services->createFile(name);
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->isKindOf(VyStreamBuf::desc()));
  char buf[6] = {};
  r->readBytes(buf, 5);
  EXPECT_STREQ(buf, "hello");
  EXPECT_TRUE(r->isEof());
  // A read stream refuses to write.
  EXPECT_EQ(vyTestErrorCode([&] { r->writeByte(1); }), eNotApplicable);
}

TEST_F(SystemServicesTest, CreateFileFailures) {
  EXPECT_EQ(vyTestErrorCode([&] { m_services->createFile(VyString()); }), eNoFileName);
  EXPECT_EQ(vyTestErrorCode([&] { m_services->createFile(VyString(u"\0abc", 4)); }), eNoFileName);
  EXPECT_EQ(vyTestErrorCode([&] { m_services->createFile(path("missing")); }), eFileNotFound);
  EXPECT_EQ(vyTestErrorCode([&] { m_services->createFile(VyString::fromUtf8(m_dir.c_str())); }),
            eFileAccessErr);
  try {
    m_services->createFile(path("missing"));
    ADD_FAILURE();
  } catch (const VyError_FileNotFound& e) {
    EXPECT_NE(sysSvcTestUtf8(e.describe()).find("missing"), std::string::npos);
  }
}

TEST_F(SystemServicesTest, HostServesSpecialNamesFirst) {
  VySmartPtr<VyStreamBuf> s = m_services->createFile(VyString(u"mem:"));
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->isKindOf(VyMemoryStream::desc()));
  VyStaticRxObject<SysSvcTestMinimal> minimal;
  EXPECT_FALSE(minimal.createFile(path("anything")));
  EXPECT_FALSE(minimal.accessFile(path("anything"), 0));
}

TEST_F(SystemServicesTest, AccessFile) {
  VyString file = make("f.txt", "x");
  VyString folder = VyString::fromUtf8(m_dir.c_str());
  struct Case {
    VyString name;
    uint32_t mode;
    bool expected;
  } cases[] = {
      {file, 0, true},
      {file, kVyFileRead, true},
      {file, kVyFileRead | kVyFileWrite, true},
      {file, kVyFileTemporary | kVyFileDeleteOnClose, true}, // bits the test ignores
      {folder, kVyFileRead, false},
      {folder, 0, false},
      {path("missing"), 0, false},
      {VyString(), 0, false},
      {VyString(u"rx:anything"), 0, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(m_services->accessFile(c.name, c.mode), c.expected)
        << sysSvcTestUtf8(c.name) << " " << std::hex << c.mode;
}

TEST_F(SystemServicesTest, AccessFileNeverTreatsRxNamesAsFiles) {
  make("rx:thing", "x");
  std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(m_dir);
  EXPECT_TRUE(m_services->accessFile(VyString(u"./rx:thing"), 0));
  EXPECT_FALSE(m_services->accessFile(VyString(u"rx:thing"), 0));
  std::filesystem::current_path(old);
}

TEST_F(SystemServicesTest, AccessFileWriteOnReadOnlyFile) {
  VyString file = make("ro.txt", "x");
  std::filesystem::permissions(m_dir / "ro.txt", std::filesystem::perms::owner_read);
  if (m_services->accessFile(file, kVyFileWrite))
    GTEST_SKIP() << "running with rights that ignore permissions";
  EXPECT_TRUE(m_services->accessFile(file, kVyFileRead));
  EXPECT_FALSE(m_services->accessFile(file, kVyFileRead | kVyFileWrite));
}

TEST_F(SystemServicesTest, FileSizeIsOfExactlyThatName) {
  make("a.txt", "12345");
  make("empty.txt", "");
  EXPECT_EQ(m_services->fileSize(path("a.txt")), 5);
  EXPECT_EQ(m_services->fileSize(path("empty.txt")), 0);
  EXPECT_EQ(m_services->fileSize(path("missing.txt")), -1);
  // Wildcards are not patterns: no file is called "a*.txt" or "?.txt".
  EXPECT_EQ(m_services->fileSize(path("a*.txt")), -1);
  EXPECT_EQ(m_services->fileSize(path("?.txt")), -1);
  EXPECT_EQ(m_services->fileSize(path("*")), -1);
  EXPECT_EQ(m_services->fileSize(VyString::fromUtf8(m_dir.c_str())), 0);
  EXPECT_EQ(m_services->fileSize(VyString()), -1);
}

TEST_F(SystemServicesTest, FileTimes) {
  VyString file = make("t.txt", "x");
  int64_t now = plSecondsNow();
  int64_t m = m_services->fileModificationTime(file);
  EXPECT_GE(m, now - 60);
  EXPECT_LE(m, now + 60);
  EXPECT_EQ(m_services->fileModificationTime(path("missing")), -1);
  EXPECT_EQ(m_services->fileCreationTime(path("missing")), -1);
  // A birth time where the file system records one; otherwise "not available".
  int64_t c = m_services->fileCreationTime(file);
  if (c != -1) {
    EXPECT_GE(c, now - 60);
    EXPECT_LE(c, m);
  }
  // Changing the contents later moves the modification time, never the creation time.
  std::filesystem::last_write_time(
      m_dir / "t.txt", std::filesystem::last_write_time(m_dir / "t.txt") + std::chrono::hours(2));
  EXPECT_GE(m_services->fileModificationTime(file), m + 7200 - 1);
  EXPECT_EQ(m_services->fileCreationTime(file), c);
}

TEST_F(SystemServicesTest, FormatMessage) {
  EXPECT_EQ(sysSvcTestUtf8(m_services->formatMessage(eFileNotFound)), "File not found");
  EXPECT_EQ(sysSvcTestUtf8(m_services->formatMessage(eOk)), "No error");
  EXPECT_EQ(sysSvcTestUtf8(m_services->formatMessage(881)), "Unknown message (code: 881)");
  EXPECT_EQ(sysSvcTestUtf8(m_services->formatMessage(100000)), "Unknown message (code: 100000)");
  EXPECT_EQ(sysSvcTestUtf8(m_services->formatMessage(eNullObjectIdsFound)),
            "null object id(s) found");
  // Without arguments a format text comes back unchanged.
  EXPECT_EQ(sysSvcTestUtf8(m_services->formatMessage(eDictionary)), "%ls Dictionary");
  EXPECT_EQ(sysSvcTestUtf8(m_services->formatMessageArgs(eLayoutNumbered, 5)), "Layout5");
  EXPECT_EQ(sysSvcTestUtf8(m_services->formatMessageArgs(eDictionary, u"Named Object")),
            "Named Object Dictionary");
  EXPECT_EQ(sysSvcTestUtf8(m_services->formatMessageArgs(eTotalErrorsFoundDuringAuditFixed, 3, 2)),
            "Total errors found during audit 3, fixed 2");
  EXPECT_EQ(sysSvcTestUtf8(m_services->formatMessageArgs(eNotReal, 2.5)), "Not 2.5");
  // "%s" in a message takes narrow text.
  EXPECT_EQ(sysSvcTestUtf8(m_services->formatMessageArgs(eCannotSetToThatValue, "LTSCALE")),
            "Cannot set LTSCALE to that value.");
  EXPECT_EQ(sysSvcTestUtf8(m_services->formatMessageArgs(881, 1)), "Unknown message (code: 881)");
  VyStaticRxObject<SysSvcTestRewording> rewording;
  EXPECT_EQ(sysSvcTestUtf8(rewording.formatMessageArgs(eLayoutNumbered, 2)), "reworded Layout2");
}

TEST_F(SystemServicesTest, ModuleFileName) {
  struct Case {
    const char16_t* in;
    const char* out;
  } cases[] = {
      {u"  ExFieldEvaluator \t", "ExFieldEvaluator.nx"},
      {u"WX_Db.nx", "WX_Db.nx"},
      {u"WX_Db.NX", "WX_Db.NX"},
      {u"WX_Db.Nx ", "WX_Db.Nx"},
      {u"Device.dll", "Device.dll.nx"},
      {u".nx", ".nx.nx"}, // a dot in first place is no extension
      {u"a.nxx", "a.nxx.nx"},
      {u"", ".nx"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(sysSvcTestUtf8(m_services->moduleFileName(VyString(c.in))), c.out) << c.out;
}

TEST_F(SystemServicesTest, Environment) {
  const VyString name(u"PLOTMELD_SYSSVC_TEST");
  VyString value(u"untouched");
  EXPECT_EQ(m_services->getEnvVar(name, value), eKeyNotFound);
  EXPECT_EQ(value, VyString(u"untouched"));
  EXPECT_EQ(m_services->setEnvVar(name, VyString(u"Stra\u00dfe =1")), eOk);
  EXPECT_EQ(m_services->getEnvVar(name, value), eOk);
  EXPECT_EQ(value, VyString(u"Stra\u00dfe =1"));
  // An empty value removes the variable.
  EXPECT_EQ(m_services->setEnvVar(name, VyString()), eOk);
  EXPECT_EQ(m_services->getEnvVar(name, value), eKeyNotFound);
  EXPECT_EQ(m_services->setEnvVar(VyString(u"A=B"), VyString(u"x")), eCanNotSetEnvironmentVariable);
  EXPECT_EQ(m_services->setEnvVar(VyString(), VyString(u"x")), eCanNotSetEnvironmentVariable);
  EXPECT_EQ(m_services->setEnvVar(name, VyString(u"a\0b", 3)), eCanNotSetEnvironmentVariable);
  EXPECT_EQ(m_services->getEnvVar(VyString(), value), eKeyNotFound);
}

TEST_F(SystemServicesTest, TempPath) {
  std::string old;
  bool had = plGetEnv("TMPDIR", old);
  std::string t = sysSvcTestUtf8(m_services->tempPath());
  ASSERT_FALSE(t.empty());
  EXPECT_EQ(t.back(), '/');
  plSetEnv("TMPDIR", m_dir.c_str());
  EXPECT_EQ(sysSvcTestUtf8(m_services->tempPath()), m_dir.string() + "/");
  plSetEnv("TMPDIR", (m_dir / "gone").c_str());
  EXPECT_EQ(sysSvcTestUtf8(m_services->tempPath()), "/tmp/");
  plSetEnv("TMPDIR", had ? old.c_str() : nullptr);
}

TEST_F(SystemServicesTest, UserNames) {
  EXPECT_FALSE(m_services->userName(1).isEmpty());
  EXPECT_FALSE(m_services->userName(2).isEmpty());
  EXPECT_EQ(m_services->userName(1), VyString::fromUtf8(plUserLogonName().c_str()));
}

TEST_F(SystemServicesTest, Guids) {
  std::set<std::string> seen;
  for (int i = 0; i < 100; ++i) {
    VyGUID g = m_services->createGuid();
    EXPECT_EQ(g.data3() >> 12, 4); // random GUID
    EXPECT_EQ(g.data4()[0] & 0xC0, 0x80);
    seen.insert(sysSvcTestUtf8(g.toString(0)));
  }
  EXPECT_EQ(seen.size(), 100u);
  VyString braced = m_services->createGuidText();
  ASSERT_EQ(braced.length(), 38);
  EXPECT_EQ(braced.getAt(0), u'{');
  EXPECT_EQ(braced.getAt(37), u'}');
  EXPECT_TRUE(VyGUID::isValidText(braced));
  VyString plain = m_services->createGuidTextPlain();
  ASSERT_EQ(plain.length(), 36);
  EXPECT_EQ(plain.getAt(8), u'-');
  EXPECT_EQ(VyGUID().parse(plain).toString(1), plain);
}

TEST_F(SystemServicesTest, CodePage) {
  struct Case {
    int32_t windows, id;
  } cases[] = {{874, 37},  {932, 38},  {936, 39},  {949, 40},  {950, 41},  {1200, 43},
               {1250, 28}, {1251, 29}, {1252, 30}, {1253, 32}, {1254, 33}, {1255, 34},
               {1256, 35}, {1257, 36}, {437, 0},   {1258, 0},  {65001, 0}, {0, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(RxSystemServicesImpl::codePageIdOfWindowsCodePage(c.windows), c.id) << c.windows;
  EXPECT_EQ(m_services->systemCodePage(),
            RxSystemServicesImpl::codePageIdOfWindowsCodePage(vyWindowsCodePage(vyAnsiCodePage())));
  if (vyAnsiCodePage() == kVyCodePageAnsi1252) {
    EXPECT_EQ(m_services->systemCodePage(), 30);
  }
}

TEST_F(SystemServicesTest, WarningsAndReservedSlots) {
  m_services->warningText(VyString(u"careful"));
  m_services->warning(7, VyString(u"direct"));
  EXPECT_EQ(m_services->warnings, (std::vector<std::string>{"0:careful", "7:direct"}));
  EXPECT_EQ(m_services->reservedService26(nullptr), eNotImplementedYet);
  EXPECT_EQ(m_services->reservedService27(nullptr), eNotImplementedYet);
}

int g_sysSvcTestModulesDeleted = 0;

class SysSvcTestModule : public VyRxModule {
public:
  ~SysSvcTestModule() override { ++g_sysSvcTestModulesDeleted; }
  void initModule() override {}
  void uninitModule() override {}
};

const VyRxStaticModuleEntry kSysSvcTestTable[] = {
    {u"SysSvcTestMod", &VyRxStaticModule<SysSvcTestModule>::createModule},
    {nullptr, nullptr},
};

TEST_F(SystemServicesTest, ModulesComeFromTheStaticTable) {
  const VyRxStaticModuleEntry* previous = vyrxStaticModuleTable();
  vyrxSetStaticModuleTable(kSysSvcTestTable);
  g_sysSvcTestModulesDeleted = 0;
  for (const char16_t* request : {u"SysSvcTestMod", u"SysSvcTestMod.nx"}) {
    VyRxModule* m = m_services->loadModuleLibrary(VyString(request), false);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->moduleName(), VyString(request));
    EXPECT_EQ(m->referenceCount(), 0u);
    m_services->unloadModuleLibrary(m);
  }
  EXPECT_EQ(g_sysSvcTestModulesDeleted, 2);
  m_services->unloadModuleLibrary(nullptr);
  EXPECT_EQ(m_services->loadModuleLibrary(VyString(u"sysSvcTestMod"), true), nullptr);
  try {
    m_services->loadModuleLibrary(VyString(u"NoSuchModule"), false);
    ADD_FAILURE();
  } catch (const VyError_FileNotFound& e) {
    EXPECT_EQ(e.code(), eFileNotFound);
    EXPECT_NE(sysSvcTestUtf8(e.describe()).find("NoSuchModule"), std::string::npos);
  }
  vyrxSetStaticModuleTable(previous);
}

} // namespace
