// The filer controller base, DWG class numbers, demand loading of application modules and the
// trailing fields of the DWG header variables.
#include <gtest/gtest.h>

#include "tests/kit/database/DbObjectTestSupport.h"
#include "kit/database/services/VyDbFilerController.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/filers/VyDwgStream.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxDynamicLinker.h"
#include "kit/runtime/VyRxModule.h"

namespace {

class FilerCtlTestStreamBase : public VyDwgStream {
public:
  int32_t m_version = 33;
  int32_t dwgVersion(int32_t* maintenanceOut) const override {
    if (maintenanceOut)
      *maintenanceOut = 0;
    return m_version;
  }
};
using FilerCtlTestStream = VyStaticRxObject<FilerCtlTestStreamBase>;

using DbFilerControllerTest = DbObjTestRuntime;

TEST_F(DbFilerControllerTest, NewControllerDefaults) {
  VyDbFilerController ctl;
  int32_t maint = 0;
  EXPECT_EQ(ctl.fileVersion(&maint), 33);
  EXPECT_EQ(maint, 55);
  EXPECT_EQ(ctl.fileVersion(), 33);
  EXPECT_EQ(ctl.auditInfo(), nullptr);
  EXPECT_EQ(ctl.stream(), nullptr);
  EXPECT_EQ(ctl.unsupportedForObject(nullptr, 0, 0), 13);
  EXPECT_EQ(dbObjTestErrorCode([&] { ctl.notImplemented(); }), eNotImplementedYet);
  EXPECT_NO_THROW(ctl.endDbLoading()); // no database: nothing to finish
}

TEST_F(DbFilerControllerTest, SavingTakesTheDatabaseVersion) {
  VySmartPtr<VyDbDatabase> db = newDatabase();
  db->setFileVersion(23);
  VyDbFilerController ctl;
  ctl.startDbSaving(db.get());
  EXPECT_EQ(ctl.database(), db.get());
  EXPECT_EQ(ctl.fileVersion(), 23);
}

TEST_F(DbFilerControllerTest, OwnedIdQueueKeepsOrderAndHonoursNoQueue) {
  VySmartPtr<VyDbDatabase> db = newDatabase();
  VySmartPtr<VyDbObject> a(new DbObjTestObject(), kVyRxObjAttach);
  VySmartPtr<VyDbObject> b(new DbObjTestObject(), kVyRxObjAttach);
  const VyDbObjectId idA = db->registerObject(a.get());
  const VyDbObjectId idB = db->registerObject(b.get());
  VyDbFilerController ctl;
  ctl.queueOwnedId(idA);
  ctl.queueOwnedId(VyDbObjectId());
  ctl.setNoQueue(true);
  ctl.queueOwnedId(idB);
  ctl.setNoQueue(false);
  ctl.queueOwnedId(idB);
  VyDbObjectId got;
  ASSERT_TRUE(ctl.popOwnedId(got));
  EXPECT_EQ(got, idA);
  ASSERT_TRUE(ctl.popOwnedId(got));
  EXPECT_EQ(got, idB);
  EXPECT_FALSE(ctl.popOwnedId(got));
}

TEST_F(DbFilerControllerTest, ClassRecordsCreatedOnceAndDeletedOnce) {
  vyDbFilerControllerRxInit();
  vyDbCryptRxInit();
  EXPECT_EQ(dbObjTestErrorCode([] { vyDbFilerControllerRxInit(); }), eExtendedError);
  VyDbFilerController ctl;
  ASSERT_NE(ctl.runtimeClass(), nullptr);
  EXPECT_TRUE(ctl.runtimeClass()->name() == u"VyDbFilerController");
  EXPECT_TRUE(VyDbCrypt::desc()->name() == u"VyDbCrypt");
  vyDbCryptRxUninit();
  vyDbFilerControllerRxUninit();
  EXPECT_EQ(dbObjTestErrorCode([] { vyDbFilerControllerRxUninit(); }), eNotInitializedYet);
  EXPECT_EQ(dbObjTestErrorCode([] { vyDbCryptRxUninit(); }), eNotInitializedYet);
}

TEST_F(DbFilerControllerTest, ClassForIndex) {
  VyRxClass* fixed = VyDbFixedTypeClassMap::registerClass(60, VyDbObject::desc(), nullptr,
                                                          VyString(u"FilerCtlTestFixed"),
                                                          VyString(u"FCT"), 19, 0, 0, 0);
  VyRxClass* proxyEntity = VyDbFixedTypeClassMap::registerClass(84, VyDbObject::desc(), nullptr,
                                                                VyString(u"FilerCtlTestProxyEnt"),
                                                                VyString(u"PE"), 19, 0, 0, 0);
  VyArray<VyRxClass*> fileClasses;
  fileClasses.append(fixed);
  fileClasses.append(nullptr); // a class the file named but nobody registered

  EXPECT_EQ(vyDbClassForIndex(60, 33, 0, fileClasses), fixed);
  EXPECT_EQ(vyDbClassForIndex(498, 33, 0, fileClasses), proxyEntity);
  EXPECT_EQ(vyDbClassForIndex(500, 33, 0, fileClasses), fixed);
  const struct {
    int32_t type;
    VyResult code;
  } errors[] = {{0, eInvalidInput},           {100, eDwgFileNeedsRecovery},
                {84, eDwgFileNeedsRecovery},  {497, eDwgFileNeedsRecovery},
                {83, eDwgFileNeedsRecovery},  {61, eDwgFileNeedsRecovery},
                {501, eDwgFileNeedsRecovery}, {502, eDwgFileNeedsRecovery},
                {-1, eDwgFileNeedsRecovery},  {0x7fffffff, eDwgFileNeedsRecovery}};
  for (const auto& e : errors)
    EXPECT_EQ(dbObjTestErrorCode([&] { vyDbClassForIndex(e.type, 33, 0, fileClasses); }), e.code)
        << e.type;
  VyDbFixedTypeClassMap::unregisterClass(84);
  VyDbFixedTypeClassMap::unregisterClass(60);
}

TEST(DbFilerControllerNameTest, DemandLoadAppName) {
  const struct {
    const char16_t* in;
    const char16_t* out;
  } cases[] = {
      {u"\"MyApp|Extra\"", u"MyApp"},
      {u"MyApp", u"MyApp"},
      {u"\"\"MyApp\"\"", u"MyApp"},
      {u"  MyApp  |x", u"MyApp"},
      {u"|Extra", u""},
      {u"\"", u""},
      {u"", u""},
      {u"a|b|c", u"a"},
  };
  for (const auto& c : cases)
    EXPECT_TRUE(vyDbDemandLoadAppName(c.in) == c.out) << VyString(c.in).toUtf8();
}

int g_filerCtlModuleStarts = 0;
class FilerCtlTestModule : public VyRxModule {
public:
  void initModule() override { ++g_filerCtlModuleStarts; }
  void uninitModule() override {}
};
const VyRxStaticModuleEntry kFilerCtlModuleTable[] = {
    {u"FilerCtlTestApp", VyRxStaticModule<FilerCtlTestModule>::createModule},
    {nullptr, nullptr},
};

TEST_F(DbFilerControllerTest, DemandLoadStartsOnlyBuiltInModules) {
  const VyRxStaticModuleEntry* previous = vyrxStaticModuleTable();
  vyrxSetStaticModuleTable(kFilerCtlModuleTable);
  VyDbHostAppServices host;
  g_filerCtlModuleStarts = 0;

  // Names a drawing may carry that must select nothing.
  const char16_t* refused[] = {u"/tmp/evil.so",      u"..\\evil",        u"C:evil", u"libc.so.6",
                               u"FilerCtlTestApp/x", u"filerctltestapp", u""};
  for (const char16_t* name : refused)
    EXPECT_FALSE(vyDbDemandLoadClass(&host, u"FilerCtlUnknownClass", name))
        << VyString(name).toUtf8();

  // Bit 1 of DEMANDLOAD off: nothing is loaded even for a listed module.
  host.setDEMANDLOAD(2);
  EXPECT_FALSE(vyDbDemandLoadClass(&host, u"FilerCtlUnknownClass", u"FilerCtlTestApp"));
  // A class that is already known needs no module.
  host.setDEMANDLOAD(1);
  EXPECT_FALSE(vyDbDemandLoadClass(&host, u"AcDbObject", u"FilerCtlTestApp"));
  EXPECT_FALSE(vyDbDemandLoadClass(nullptr, u"FilerCtlUnknownClass", u"FilerCtlTestApp"));
  EXPECT_EQ(g_filerCtlModuleStarts, 0);

  EXPECT_TRUE(vyDbDemandLoadClass(&host, u"FilerCtlUnknownClass", u"\"FilerCtlTestApp|Extra\""));
  EXPECT_EQ(g_filerCtlModuleStarts, 1);

  vyrxDynamicLinker()->unloadModule(u"FilerCtlTestApp");
  vyrxSetStaticModuleTable(previous);
}

TEST(DbFilerControllerTrailerTest, TrailerByVersion) {
  // Each version writes what its reader takes, so the value after the trailer reads back.
  const struct { int32_t version; } cases[] = {{19}, {20}, {23}, {24}, {33}};
  for (const auto& c : cases) {
    FilerCtlTestStream w;
    w.m_version = c.version;
    w.openWrite();
    vyDbWriteHeaderTrailer(&w);
    w.writeInt32(0x12345678); // what follows the trailer
    VyArray<uint8_t> bytes = w.closeWrite();

    FilerCtlTestStream r;
    r.m_version = c.version;
    r.openReadBytes(bytes);
    vyDbReadHeaderTrailer(&r);
    EXPECT_EQ(r.readInt32(), 0x12345678) << c.version;
  }
}

TEST(DbFilerControllerTrailerTest, TruncatedTrailerEndsQuietly) {
  FilerCtlTestStream w;
  w.m_version = 24;
  w.openWrite();
  w.writeInt16(-1);
  w.writeInt16(-1);
  VyArray<uint8_t> bytes = w.closeWrite();
  FilerCtlTestStream r;
  r.m_version = 24;
  r.openReadBytes(bytes);
  EXPECT_NO_THROW(vyDbReadHeaderTrailer(&r));
}
} // namespace
