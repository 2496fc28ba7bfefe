// The host services base: host variable defaults and accessors, product texts, preview sizes,
// warnings and generated audit names.
#include <gtest/gtest.h>

#include "tests/kit/database/DbObjectTestSupport.h"
#include "kit/runtime/VyCmEntityColor.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/services/VyDbProductInfo.h"

namespace {

TEST(DbHostAppServicesTest, FreshHostHasTheDefaults) {
  VyDbHostAppServices host;
  EXPECT_TRUE(host.getFONTALT() == u"simplex.shx");
  EXPECT_EQ(host.getOSMODE(), 37);
  EXPECT_DOUBLE_EQ(host.getLWDISPSCALE(), 0.55);
  EXPECT_EQ(host.getMAXHATCHDENSITY(), 1000000);
  EXPECT_EQ(host.getVerticalApplicationsMode(), -1);
  EXPECT_EQ(host.getTableIndicatorColor(), VyCmEntityColor(173, 173, 173).color());
  EXPECT_EQ(host.getTableIndicatorColor(), 0xC2ADADADu);
  EXPECT_EQ(host.getPLOTTRANSPARENCYOVERRIDE(), 1);
  EXPECT_EQ(host.getDEMANDLOAD(), 3);
  EXPECT_EQ(host.getTHUMBSIZE(), 3);
  EXPECT_EQ(host.getPOINTCLOUDPOINTMAXLEGACY(), 1500000);
  EXPECT_EQ(host.getRestoreHatchFromBlkRef(), 1);
  EXPECT_EQ(host.getR12SaveAccuracy(), 8);
  EXPECT_TRUE(host.getLOCALROOTPREFIX().isEmpty());
  EXPECT_TRUE(host.getPDFIMPORTIMAGEPATH().isEmpty());
  EXPECT_EQ(host.mtMode(), 1);
  EXPECT_EQ(host.getNegativeHandlesReserved(), 0);
  EXPECT_TRUE(host.getSaveRoundTrip());
}

TEST(DbHostAppServicesTest, SettersStoreWithoutRangeChecks) {
  VyDbHostAppServices host;
  host.setOSMODE(-5);
  host.setFONTALT(u"txt.shx");
  host.setLWDISPSCALE(-1.0);
  host.setTableIndicatorColor(0);
  host.setSAVEROUNDTRIP(0);
  EXPECT_EQ(host.getOSMODE(), -5);
  EXPECT_TRUE(host.getFONTALT() == u"txt.shx");
  EXPECT_DOUBLE_EQ(host.getLWDISPSCALE(), -1.0);
  EXPECT_EQ(host.getTableIndicatorColor(), 0u);
  // The earlier name reads and writes the same variable.
  EXPECT_FALSE(host.getSaveRoundTrip());
  host.setSaveRoundTrip(true);
  EXPECT_EQ(host.getSAVEROUNDTRIP(), 1);
}

TEST(DbHostAppServicesTest, ProductTexts) {
  VyDbHostAppServices host;
  EXPECT_TRUE(host.productName() == u"Ferrowise SDK");
  EXPECT_TRUE(host.programName() == u"Ferrowise SDK");
  EXPECT_TRUE(host.companyName() == u"Ferrowise");
  EXPECT_TRUE(host.releaseVersionText() == u"20.08");
  EXPECT_TRUE(host.versionText() == u"20.08");
  EXPECT_EQ(host.releaseMajorVersion(), 20);
  EXPECT_EQ(host.releaseMinorVersion(), 8);
  EXPECT_EQ(host.productCode(), 3);
  EXPECT_TRUE(vyDbProductInfo().productText() == u"Ferrowise SDK 20.8.0.0");
  EXPECT_TRUE(host.unsupportedMarkerText() == u"*unsupported*");
  EXPECT_TRUE(host.verifyCrc());
  EXPECT_EQ(host.threadCountFor(1), 1);
  VyString password(u"unchanged");
  EXPECT_FALSE(host.getPassword(u"a.dwg", false, password));
  EXPECT_TRUE(password == u"unchanged");
}

TEST(DbHostAppServicesTest, ThumbnailSizeFollowsThumbsize) {
  const struct {
    int16_t thumbSize;
    uint32_t pixels;
  } cases[] = {{0, 64},   {1, 128},  {2, 256},  {3, 512},  {4, 1024},  {5, 1440},
               {6, 1600}, {7, 1920}, {8, 2560}, {9, 2560}, {-1, 2560}, {32767, 2560}};
  VyDbHostAppServices host;
  for (const auto& c : cases) {
    host.setTHUMBSIZE(c.thumbSize);
    uint32_t w = 0, h = 0;
    host.thumbnailSize(w, h);
    EXPECT_EQ(w, c.pixels) << c.thumbSize;
    EXPECT_EQ(h, c.pixels) << c.thumbSize;
  }
}

TEST(DbHostAppServicesTest, WarningsByCodeAndContext) {
  VyDbHostAppServices host;
  host.warningCode(5);
  host.warningForCode(u"group", 3);
  host.warningText(u"plain");
  host.warningForObject(nullptr, 5, VyDbObjectId());
  VyArray<VyString> w = host.warnings();
  ASSERT_EQ(w.length(), 4u);
  EXPECT_TRUE(w[0] == u"Invalid input");
  EXPECT_TRUE(w[1] == u"Not implemented yet");
  EXPECT_TRUE(w[2] == u"plain");
  EXPECT_TRUE(w[3] == u"Invalid input"); // no object line for a null id
}

// A host that sees drawing after drawing keeps the first warnings and counts the rest, so its
// memory does not grow with the number of drawings.
TEST(DbHostAppServicesTest, KeptWarningsAreBoundedAndTheRestCounted) {
  VyDbHostAppServices host;
  const int32_t total = VyDbHostAppServices::kKeptWarnings + 25;
  for (int32_t i = 0; i < total; ++i)
    host.warningText(VyString().format(u"w%d", i));
  VyArray<VyString> w = host.warnings();
  ASSERT_EQ(int32_t(w.length()), VyDbHostAppServices::kKeptWarnings);
  EXPECT_TRUE(w[0] == u"w0");
  EXPECT_EQ(host.droppedWarningCount(), 25);
  host.clearWarnings();
  EXPECT_EQ(host.warnings().length(), 0u);
  EXPECT_EQ(host.droppedWarningCount(), 0);
  host.warningText(u"again");
  EXPECT_EQ(host.warnings().length(), 1u);
}

class DbHostAppServicesDbTest : public DbObjTestRuntime {};

TEST_F(DbHostAppServicesDbTest, AuditGeneratedNameAndObjectWarning) {
  VySmartPtr<VyDbDatabase> db = newDatabase();
  VyDbHostAppServices host;
  EXPECT_TRUE(host.auditGeneratedName(VyDbObjectId()) ==
              VyString(u"$WX_AUDIT_GENERATED_") + vyDbIdToHandleText(VyDbObjectId()));

  VySmartPtr<VyDbObject> obj(new DbObjTestObject(), kVyRxObjAttach);
  VyDbObjectId id = db->registerObject(obj.get());
  const VyString handle = vyDbIdToHandleText(id);
  EXPECT_FALSE(handle.isEmpty());
  EXPECT_TRUE(host.auditGeneratedName(id) == VyString(u"$WX_AUDIT_GENERATED_") + handle);

  host.warningForObject(u"audit", 5, id);
  VyArray<VyString> w = host.warnings();
  ASSERT_EQ(w.length(), 1u);
  EXPECT_EQ(w[0].find(u"Invalid input\n"), 0);
  EXPECT_GT(w[0].length(), VyString(u"Invalid input\n").length());
}

TEST_F(DbHostAppServicesDbTest, AuditGeneratedNameOfAnObject) {
  VySmartPtr<VyDbDatabase> db = newDatabase();
  VyDbHostAppServices host;
  VySmartPtr<DbObjTestObject> obj = DbObjTestObject::make();
  const VyDbObjectId id = db->registerObject(obj.get());
  DbObjTestObject* raw = obj.get();
  // Open: named after its handle.
  EXPECT_TRUE(host.auditGeneratedName(raw) ==
              VyString(u"$WX_AUDIT_GENERATED_") + vyDbIdToHandleText(id));
  // Closed (the stub keeps it): refused.
  obj.release();
  EXPECT_EQ(dbObjTestErrorCode([&] { host.auditGeneratedName(raw); }), eNotOpenedForRead);
  EXPECT_EQ(dbObjTestErrorCode([&] { host.auditGeneratedName(static_cast<VyDbObject*>(nullptr)); }),
            eNotOpenedForRead);
}
} // namespace

namespace {

class DbHostAppServicesClassTest : public DbObjTestRuntime {
protected:
  void SetUp() override {
    DbObjTestRuntime::SetUp();
    VyDbBaseHostAppServices::rxInit();
    VyDbHostAppServices::rxInit();
  }
  void TearDown() override {
    VyDbHostAppServices::rxUninit();
    VyDbBaseHostAppServices::rxUninit();
    DbObjTestRuntime::TearDown();
  }
};

} // namespace

// A host is a kit object of an abstract class that counts no references.
TEST_F(DbHostAppServicesClassTest, HostIsAKitObjectOfItsOwnClass) {
  VyDbHostAppServices host;
  VyRxClass* cls = VyDbHostAppServices::desc();
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(host.runtimeClass(), cls);
  EXPECT_EQ(cls->myParent(), VyDbBaseHostAppServices::desc());
  EXPECT_EQ(cls->constructor(), nullptr);
  EXPECT_TRUE(host.isKindOf(VyDbBaseHostAppServices::desc()));
  EXPECT_EQ(VyDbHostAppServices::cast(&host), &host);
  EXPECT_EQ(host.queryProtocol(cls), &host);
  EXPECT_EQ(host.queryProtocol(VyDbDatabase::desc()), nullptr);
  host.addReference();
  host.releaseReference();
  EXPECT_EQ(host.referenceCount(), 1u);
}

// Every host has one progress meter; a read starts it and hands it back.
TEST(DbHostAppServicesTest, ProgressMeterIsTheHostsOwn) {
  VyDbHostAppServices host;
  VyDbHostAppProgressMeter* meter = host.progressMeter();
  ASSERT_NE(meter, nullptr);
  EXPECT_EQ(host.progressMeter(), meter);
  meter->setLimit(2);
  meter->start(VyString(u"Loading"));
  for (int i = 0; i < 5; ++i)
    meter->meterProgress();
  EXPECT_EQ(meter->position(), 2); // never past its limit
  EXPECT_TRUE(meter->isRunning());
  meter->stop();
  host.releaseProgressMeter(meter);
  EXPECT_FALSE(meter->isRunning());
  EXPECT_EQ(meter->displayText().toUtf8(), "Loading");
  EXPECT_EQ(host.emrFlag(), 0);
}
