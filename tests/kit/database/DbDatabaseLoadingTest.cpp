// The readers' view of a database: header values stored as read (no check, no notification),
// the load flag, the class list and the data-storage slot; and the TILEMODE switch of a layout
// change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/kit/database/DbObjectTestSupport.h"
#include "kit/database/core/VyDbDatabaseLoading.h"
#include "kit/database/core/VyDbDatabaseReactor.h"
#include "kit/database/core/VyDbTileModeSwitch.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyString.h"

namespace {

// Writes every header-variable notification it hears as "will:NAME", "changed:NAME" and, for
// TILEMODE, "TILEMODE-will" and "TILEMODE-changed".
class DbLoadingTestReactor : public VyStaticRxObject<VyDbDatabaseReactor> {
public:
  void headerVariableWillChange(const VyDbDatabase*, const VyString& name) override {
    log.push_back("will:" + name.toUtf8());
  }
  void headerVariableChanged(const VyDbDatabase*, const VyString& name) override {
    log.push_back("changed:" + name.toUtf8());
  }
  void headerVar_TILEMODE_WillChange(const VyDbDatabase*) override {
    log.push_back("TILEMODE-will");
  }
  void headerVar_TILEMODE_Changed(const VyDbDatabase*) override {
    log.push_back("TILEMODE-changed");
  }
  std::vector<std::string> log;
};

class DbDatabaseLoadingTest : public DbObjTestRuntime {
protected:
  void SetUp() override {
    DbObjTestRuntime::SetUp();
    VyDbDatabaseReactor::rxInit();
    m_db = newDatabase();
    m_db->addReactor(&m_reactor);
  }
  void TearDown() override {
    m_db->removeReactor(&m_reactor);
    m_db = nullptr;
    VyDbDatabaseReactor::rxUninit();
    DbObjTestRuntime::TearDown();
  }

  VySmartPtr<VyDbDatabase> m_db;
  DbLoadingTestReactor m_reactor;
};

using Log = std::vector<std::string>;

TEST_F(DbDatabaseLoadingTest, RawValuesAreStoredAsGivenWithoutCheckOrNotification) {
  const VyDbDatabaseLoading loading(m_db.get());
  // A frame setting the typed setter refuses is kept as the file had it.
  EXPECT_EQ(dbObjTestErrorCode([&] { m_db->setXCLIPFRAME(7); }), eInvalidInput);
  loading.setRawXCLIPFRAME(7);
  EXPECT_EQ(m_db->getXCLIPFRAME(), 7);
  EXPECT_EQ(loading.rawXCLIPFRAME(), 7);
  // Variables without a public setter.
  loading.setRawDWGCODEPAGE(42);
  EXPECT_EQ(m_db->getDWGCODEPAGE(), 42);
  loading.setRawREQUIREDVERSIONS(int64_t(1) << 40);
  EXPECT_EQ(m_db->getREQUIREDVERSIONS(), int64_t(1) << 40);
  // Others of each kind of value.
  loading.setRawLIMMAX(VyGePoint2d(100.0, 50.0));
  EXPECT_EQ(m_db->getLIMMAX(), VyGePoint2d(100.0, 50.0));
  loading.setRawMEASUREMENT(VyDb::kMetric);
  EXPECT_EQ(m_db->getMEASUREMENT(), VyDb::kMetric);
  loading.setRawPROJECTNAME(VyString(u"Site"));
  EXPECT_EQ(m_db->getPROJECTNAME(), VyString(u"Site"));
  loading.setRawTILEMODE(false);
  EXPECT_FALSE(m_db->getTILEMODE());
  loading.rawDimVars().setDimdec(6);
  EXPECT_EQ(m_db->getDIMDEC(), 6);
  EXPECT_EQ(m_reactor.log, Log());
}

TEST_F(DbDatabaseLoadingTest, ANullDatabaseIsRefused) {
  EXPECT_EQ(dbObjTestErrorCode([] { VyDbDatabaseLoading loading(nullptr); }), eInvalidInput);
}

TEST_F(DbDatabaseLoadingTest, TheLoadFlagIsKeptUntilTakenBack) {
  const VyDbDatabaseLoading loading(m_db.get());
  EXPECT_FALSE(loading.isLoading());
  loading.setLoading(true);
  EXPECT_TRUE(VyDbDatabaseLoading(m_db.get()).isLoading());
  loading.setLoading(false);
  EXPECT_FALSE(loading.isLoading());
}

TEST_F(DbDatabaseLoadingTest, AClassIsAddedToTheClassListOnce) {
  const VyDbDatabaseLoading loading(m_db.get());
  VyRxClass* cls = VyDbDatabaseReactor::desc();
  ASSERT_NE(cls, nullptr);
  EXPECT_FALSE(m_db->hasClassListEntry(cls->name()));
  EXPECT_TRUE(loading.ensureClassListEntry(cls));
  EXPECT_TRUE(m_db->hasClassListEntry(cls->name()));
  EXPECT_FALSE(loading.ensureClassListEntry(cls));
  EXPECT_FALSE(loading.ensureClassListEntry(nullptr));
}

int g_dbLoadingTestMade = 0;
VySmartPtr<VyRxObject> dbLoadingTestMakeStorage() {
  ++g_dbLoadingTestMade;
  return VySmartPtr<VyRxObject>(VyRxObjectImpl<VyDbDatabaseReactor>::createObject().get());
}

TEST_F(DbDatabaseLoadingTest, TheDataStorageIsMadeOnFirstUseAndKept) {
  g_dbLoadingTestMade = 0;
  const VyDbDatabaseLoading loading(m_db.get());
  EXPECT_EQ(loading.dataStorage(nullptr), nullptr);
  VyRxObject* first = loading.dataStorage(&dbLoadingTestMakeStorage);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(loading.dataStorage(&dbLoadingTestMakeStorage), first);
  EXPECT_EQ(loading.dataStorage(nullptr), first);
  EXPECT_EQ(g_dbLoadingTestMade, 1);
}

TEST_F(DbDatabaseLoadingTest, ATileModeSwitchNotifiesAroundTheLayoutChange) {
  ASSERT_TRUE(m_db->getTILEMODE());
  vyDbBeginTileModeSwitch(m_db.get(), false);
  EXPECT_FALSE(m_db->getTILEMODE());
  EXPECT_EQ(m_reactor.log, (Log{"will:TILEMODE", "TILEMODE-will"}));
  m_reactor.log.clear();
  vyDbFinishTileModeSwitch(m_db.get());
  EXPECT_EQ(m_reactor.log, (Log{"changed:TILEMODE", "TILEMODE-changed"}));
  // A null database is left alone.
  vyDbBeginTileModeSwitch(nullptr, true);
  vyDbFinishTileModeSwitch(nullptr);
}

} // namespace
