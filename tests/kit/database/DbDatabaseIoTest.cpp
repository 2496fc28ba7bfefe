// Reading, writing and auditing a database through the modules found by name, and the small
// accessors of the file code (file name, loader, security parameters, view origins).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/kit/database/DbObjectTestSupport.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/core/VyDbDatabaseImpl.h"
#include "kit/database/services/VyDbDatabaseIo.h"
#include "kit/database/services/VyDbFilerController.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/runtime/VyStreamBuf.h"
#include "kit/runtime/VyRxDynamicLinker.h"

namespace {

// What the input/output module was asked.
struct DbDatabaseIoCall {
  int reads = 0;
  int writes = 0;
  VyDbDatabase* database = nullptr;
  bool partial = false;
  VyDbAuditInfo* audit = nullptr;
  VyString password;
  int32_t reserved = 0;
  int32_t fileType = -1;
  int32_t version = 0;
  bool preview = false;
  int32_t precision = 0;
};
DbDatabaseIoCall g_dbDatabaseIoCall;

class DbDatabaseIoModule : public VyDbIOModule {
public:
  void initModule() override {}
  void uninitModule() override {}
  void readFile(VyDbDatabase* database, VyStreamBuf*, bool partialLoad, VyDbAuditInfo* audit,
                const VyString& password, int32_t reserved) override {
    ++g_dbDatabaseIoCall.reads;
    g_dbDatabaseIoCall.database = database;
    g_dbDatabaseIoCall.partial = partialLoad;
    g_dbDatabaseIoCall.audit = audit;
    g_dbDatabaseIoCall.password = password;
    g_dbDatabaseIoCall.reserved = reserved;
    if (password == VyString(u"bad"))
      throw VyError(eExcessiveItemCount);
  }
  void writeFile(VyDbDatabase* database, VyStreamBuf*, int32_t fileType, int32_t version,
                 bool preview, int32_t dxfPrecision) override {
    ++g_dbDatabaseIoCall.writes;
    g_dbDatabaseIoCall.database = database;
    g_dbDatabaseIoCall.fileType = fileType;
    g_dbDatabaseIoCall.version = version;
    g_dbDatabaseIoCall.preview = preview;
    g_dbDatabaseIoCall.precision = dxfPrecision;
  }
};

// A module of another kind under the same name.
class DbDatabaseIoPlainModule : public VyRxModule {
public:
  void initModule() override {}
  void uninitModule() override {}
};

class DbDatabaseIoEntitiesModule : public VyRxModule, public VyDbEntitiesAuditService {
public:
  void initModule() override {}
  void uninitModule() override {}
  int32_t auditDatabase(VyDbDatabase*, VyDbAuditInfo* audit) override {
    audit->countErrorsFound(2);
    audit->countErrorsFixed(1);
    return 7;
  }
  VyDbAuditInfo* newAuditInfo() override { return new VyDbAuditInfo(); }
};

class DbDatabaseIoTest : public DbObjTestRuntime {
protected:
  void SetUp() override {
    DbObjTestRuntime::SetUp();
    VyDbIOModule::rxInit();
    g_dbDatabaseIoCall = DbDatabaseIoCall();
  }
  void TearDown() override {
    m_modules.clear();
    if (VyRxDynamicLinker* linker = vyrxDynamicLinker()) {
      linker->unloadModule(VyString(kVyDbIOModuleName));
      linker->unloadModule(VyString(kVyDbEntitiesModuleName));
    }
    VyDbIOModule::rxUninit();
    DbObjTestRuntime::TearDown();
  }
  template <class M> void install(const char16_t* name) {
    m_modules.append(vyrxLoadModuleWithEntry(VyString(name), &VyRxStaticModule<M>::createModule));
  }
  VyArray<VyRxModulePtr> m_modules;
};

} // namespace

TEST_F(DbDatabaseIoTest, WithoutTheModulesReadingWritingAndAuditFailClearly) {
  VySmartPtr<VyDbDatabase> db = newDatabase();
  EXPECT_EQ(dbObjTestErrorCode([&] { db->readStream(nullptr, false, nullptr, VyString()); }),
            eFileNotFound);
  EXPECT_EQ(dbObjTestErrorCode([&] { db->writeStream(nullptr, 0, 33, false); }), eFileNotFound);
  VyDbAuditInfo audit;
  EXPECT_EQ(dbObjTestErrorCode([&] { db->audit(&audit); }), eFileNotFound);
  EXPECT_TRUE(audit.infoLines().isEmpty());
}

TEST_F(DbDatabaseIoTest, ReadingHandsEveryArgumentToTheModuleInOrder) {
  install<DbDatabaseIoModule>(kVyDbIOModuleName);
  VySmartPtr<VyDbDatabase> db = newDatabase();
  VyDbAuditInfo audit;
  db->readStream(nullptr, true, &audit, VyString(u"pw"), 17);
  EXPECT_EQ(g_dbDatabaseIoCall.reads, 1);
  EXPECT_EQ(g_dbDatabaseIoCall.database, db.get());
  EXPECT_TRUE(g_dbDatabaseIoCall.partial);
  EXPECT_EQ(g_dbDatabaseIoCall.audit, &audit);
  EXPECT_EQ(g_dbDatabaseIoCall.password, VyString(u"pw"));
  EXPECT_EQ(g_dbDatabaseIoCall.reserved, 17);
  // The reader's error reaches the caller unchanged.
  EXPECT_EQ(dbObjTestErrorCode([&] { db->readStream(nullptr, false, nullptr, VyString(u"bad")); }),
            eExcessiveItemCount);
}

TEST_F(DbDatabaseIoTest, AModuleOfAnotherKindIsRefused) {
  install<DbDatabaseIoPlainModule>(kVyDbIOModuleName);
  install<DbDatabaseIoPlainModule>(kVyDbEntitiesModuleName);
  VySmartPtr<VyDbDatabase> db = newDatabase();
  EXPECT_EQ(dbObjTestErrorCode([&] { db->readStream(nullptr, false, nullptr, VyString()); }),
            eNotThatKindOfClass);
  VyDbAuditInfo audit;
  EXPECT_EQ(dbObjTestErrorCode([&] { db->audit(&audit); }), eNotThatKindOfClass);
}

TEST_F(DbDatabaseIoTest, WritingChecksFileTypeAndDwgVersionFirst) {
  install<DbDatabaseIoModule>(kVyDbIOModuleName);
  VySmartPtr<VyDbDatabase> db = newDatabase();
  struct Case {
    int32_t fileType;
    int32_t version;
    int32_t code; // -1: handed to the module
  } cases[] = {{3, 33, 5},  {-1, 33, 5}, {0, 24, 42}, {0, 17, 42}, {0, 16, -1}, {0, 21, -1},
               {0, 33, -1}, {1, 24, -1}, {2, 12, -1}};
  for (const Case& c : cases) {
    const int before = g_dbDatabaseIoCall.writes;
    EXPECT_EQ(dbObjTestErrorCode([&] { db->writeStream(nullptr, c.fileType, c.version, true, 9); }),
              c.code)
        << c.fileType << " " << c.version;
    EXPECT_EQ(g_dbDatabaseIoCall.writes - before, c.code < 0 ? 1 : 0);
  }
  EXPECT_EQ(g_dbDatabaseIoCall.fileType, 2);
  EXPECT_EQ(g_dbDatabaseIoCall.version, 12);
  EXPECT_TRUE(g_dbDatabaseIoCall.preview);
  EXPECT_EQ(g_dbDatabaseIoCall.precision, 9);
}

TEST_F(DbDatabaseIoTest, AuditPrintsTheCountAndTheTotalsAfterTheModulesAudit) {
  VySmartPtr<VyDbDatabase> db = newDatabase();
  EXPECT_EQ(dbObjTestErrorCode([&] { db->audit(nullptr); }), eNullObjectPointer);
  install<DbDatabaseIoEntitiesModule>(kVyDbEntitiesModuleName);
  VyDbAuditInfo audit(true);
  db->audit(&audit);
  ASSERT_EQ(audit.infoLines().length(), 2u);
  EXPECT_EQ(audit.infoLines()[0], VyString(u"7 objects audited"));
  EXPECT_EQ(audit.infoLines()[1], VyString(u"Total errors found during audit 2, fixed 1"));
}

TEST_F(DbDatabaseIoTest, ViewOriginsByCode) {
  VySmartPtr<VyDbDatabase> db = newDatabase();
  VyDbDatabaseImpl* im = db->dbImpl();
  im->m_hvUCSORGTOP = VyGePoint3d(1, 0, 0);
  im->m_hvUCSORGBOTTOM = VyGePoint3d(2, 0, 0);
  im->m_hvUCSORGFRONT = VyGePoint3d(3, 0, 0);
  im->m_hvUCSORGBACK = VyGePoint3d(4, 0, 0);
  im->m_hvUCSORGLEFT = VyGePoint3d(5, 0, 0);
  im->m_hvUCSORGRIGHT = VyGePoint3d(6, 0, 0);
  im->m_hvPUCSORGLEFT = VyGePoint3d(0, 5, 0);
  for (int32_t code = 1; code <= 6; ++code)
    EXPECT_EQ(db->ucsOriginForView(code).x, double(code));
  EXPECT_EQ(db->paperUcsOriginForView(5), VyGePoint3d(0, 5, 0));
  for (int32_t code : {0, 7, -1}) {
    EXPECT_EQ(dbObjTestErrorCode([&] { db->ucsOriginForView(code); }), eInvalidInput) << code;
    EXPECT_EQ(dbObjTestErrorCode([&] { db->paperUcsOriginForView(code); }), eInvalidInput) << code;
  }
}

TEST_F(DbDatabaseIoTest, PasswordProtectionNeedsFlagsAndAPassword) {
  VySmartPtr<VyDbDatabase> db = newDatabase();
  VyDbSecurityParams out;
  EXPECT_FALSE(db->hasPasswordProtection(out));
  VyDbSecurityParams in;
  in.flags = 1;
  in.providerName = VyString(u"prov");
  EXPECT_FALSE(in.hasPassword());
  db->setSecurityParams(in);
  EXPECT_FALSE(db->hasPasswordProtection(out));
  in.setPassword(VyString(u"s3cret"));
  db->setSecurityParams(in);
  EXPECT_TRUE(db->hasPasswordProtection(out));
  EXPECT_EQ(out.password(), VyString(u"s3cret"));
  EXPECT_EQ(out.providerName, VyString(u"prov"));
  in.flags = 0;
  db->setSecurityParams(in);
  EXPECT_FALSE(db->hasPasswordProtection(out));
  in.clearPassword();
  EXPECT_FALSE(in.hasPassword());
  EXPECT_TRUE(in.password().isEmpty());
}

TEST_F(DbDatabaseIoTest, PartiallyOpenedWhileAPartialLoaderIsAttached) {
  VySmartPtr<VyDbDatabase> db = newDatabase();
  db->setFileName(VyString(u"/tmp/a.dwg"));
  EXPECT_EQ(db->fileName(), VyString(u"/tmp/a.dwg"));
  EXPECT_FALSE(db->isPartiallyOpened());
  db->loadAllFromFile(); // nothing attached: nothing happens
  VySmartPtr<VyDbFilerController> loader(new VyRxObjectImpl<VyDbFilerController>(),
                                         kVyRxObjAttach);
  db->attachFileLoader(loader.get());
  EXPECT_EQ(db->fileLoader(), loader.get());
  EXPECT_FALSE(db->isPartiallyOpened());
  db->setPartiallyLoaded(true);
  EXPECT_TRUE(db->isPartiallyOpened());
  db->attachFileLoader(nullptr);
  EXPECT_FALSE(db->isPartiallyOpened());
}

TEST_F(DbDatabaseIoTest, HostReadStreamMakesAnEmptyDatabaseAndPassesTheFirstOptionLast) {
  install<DbDatabaseIoModule>(kVyDbIOModuleName);
  VyDbHostAppServices host;
  VySmartPtr<VyDbDatabase> db = host.readStream(nullptr, 5, true, VyString(u"pw"));
  ASSERT_NE(db.get(), nullptr);
  EXPECT_EQ(db->getHostServices(), &host);
  EXPECT_EQ(g_dbDatabaseIoCall.database, db.get());
  EXPECT_TRUE(g_dbDatabaseIoCall.partial);
  EXPECT_EQ(g_dbDatabaseIoCall.audit, nullptr);
  EXPECT_EQ(g_dbDatabaseIoCall.reserved, 5);
  EXPECT_EQ(dbObjTestErrorCode([&] { host.readStream(nullptr, 0, false, VyString(u"bad")); }),
            eExcessiveItemCount);
  EXPECT_EQ(host.databaseClass(), VyDbDatabase::desc());
  db->setHostServices(nullptr);
}

TEST_F(DbDatabaseIoTest, HostRecoverStreamReadsWithAFixingAudit) {
  install<DbDatabaseIoModule>(kVyDbIOModuleName);
  VyDbHostAppServices host;
  VyDbAuditInfo audit(false);
  VySmartPtr<VyDbDatabase> db = host.recoverStream(nullptr, &audit, VyString(u"pw"));
  EXPECT_TRUE(audit.fixErrors());
  EXPECT_EQ(g_dbDatabaseIoCall.audit, &audit);
  EXPECT_FALSE(g_dbDatabaseIoCall.partial);
  EXPECT_EQ(g_dbDatabaseIoCall.reserved, 0);
  db->setHostServices(nullptr);
  // Without audit information the entity module has to make one.
  EXPECT_EQ(dbObjTestErrorCode([&] { host.recoverStream(nullptr, nullptr, VyString()); }),
            eFileNotFound);
  install<DbDatabaseIoEntitiesModule>(kVyDbEntitiesModuleName);
  g_dbDatabaseIoCall = DbDatabaseIoCall();
  VySmartPtr<VyDbDatabase> db2 = host.recoverStream(nullptr, nullptr, VyString());
  EXPECT_EQ(g_dbDatabaseIoCall.reads, 1);
  EXPECT_NE(g_dbDatabaseIoCall.audit, nullptr);
  db2->setHostServices(nullptr);
}

TEST_F(DbDatabaseIoTest, HistoryStreamOnlyForAnExistingFileBesideTheDrawing) {
  VyDbHostAppServices host;
  VySmartPtr<VyDbDatabase> db = newDatabase();
  EXPECT_TRUE(host.openHistoryStream(db.get()).isNull()) << "no file name";
  const std::string dir = ::testing::TempDir();
  const std::string drawing = dir + "db_io_history_test.dwg";
  db->setFileName(VyString::fromUtf8(drawing.c_str()));
  std::remove((drawing + ".history").c_str());
  EXPECT_TRUE(host.openHistoryStream(db.get()).isNull()) << "no history file";
  if (FILE* f = std::fopen((drawing + ".history").c_str(), "wb")) {
    std::fputs("h", f);
    std::fclose(f);
  }
  EXPECT_FALSE(host.openHistoryStream(db.get()).isNull());
  std::remove((drawing + ".history").c_str());
  EXPECT_TRUE(host.historyManager().isNull());
}
