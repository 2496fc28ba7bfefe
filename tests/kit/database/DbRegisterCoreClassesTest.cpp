// The database core class group and the evaluation watcher dispatch.
#include <gtest/gtest.h>

#include "tests/kit/database/DbObjectTestSupport.h"
#include "kit/database/core/VyDbCoreClasses.h"
#include "kit/database/objects/VyDbEvalWatcherPE.h"
#include "kit/database/objects/VyDbObject.h"
#include "kit/database/scales/VyDbScale.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxDictionary.h"
#include "kit/runtime/VyRxInit.h"
#include "kit/runtime/VyRxSystemServices.h"

namespace {

class DbCoreClassesRuntime : public ::testing::Test {
protected:
  void SetUp() override { vyrxInitialize(&m_services); }
  void TearDown() override {
    if (vyDbCoreClassGroupIsRegistered())
      vyDbUnregisterCoreClassGroup();
    vyrxUninitialize();
  }
  static VyRxClass* dbCoreRecord(const char16_t* name) {
    VySmartPtr<VyRxDictionary> classes = vyrxClassDictionary();
    return classes ? VyRxClass::cast(classes->getByKey(VyString(name)).get()) : nullptr;
  }
  static uint32_t dbCoreRecordCount() { return vyrxClassDictionary()->numEntries(); }

  VyStaticRxObject<RxSystemServicesImpl> m_services;
};

TEST_F(DbCoreClassesRuntime, RegistersEveryRowWithItsParentAndDxfName) {
  vyDbRegisterCoreClassGroup();
  ASSERT_TRUE(vyDbCoreClassGroupIsRegistered());
  for (size_t i = 0; i < vyDbCoreClassRowCount(); ++i) {
    VyDbCoreClassRow row = vyDbCoreClassRow(i);
    SCOPED_TRACE(VyString(row.name).toUtf8().c_str());
    VyRxClass* record = dbCoreRecord(row.name);
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->myParent(), nullptr);
    // Without the root module's base record the host services hang under the root class.
    const bool hostWithoutBase = VyString(row.name) == VyString(u"VyDbHostAppServices") &&
                                 !dbCoreRecord(u"VyDbBaseHostAppServices");
    EXPECT_EQ(record->myParent()->name(),
              hostWithoutBase ? VyString(u"VyRxObject") : VyString(row.parent));
    if (row.bare) {
      EXPECT_EQ(record->dxfName(), VyString(row.dxfName ? row.dxfName : u""));
    }
  }
  // A few rows by name, so that a wrong table entry cannot hide behind the loop above.
  EXPECT_TRUE(dbCoreRecord(u"AcDbSpatialFilter")->derivesFrom(dbCoreRecord(u"AcDbFilter")));
  // Layouts and plot settings are the layouts library's own records.
  EXPECT_EQ(dbCoreRecord(u"AcDbLayout"), nullptr);
  EXPECT_EQ(dbCoreRecord(u"AcDbPlotSettings"), nullptr);
  EXPECT_TRUE(dbCoreRecord(u"AcDbBlockTableRecord")->derivesFrom(VyDbObject::desc()));
  EXPECT_TRUE(dbCoreRecord(u"AcDbViewport")->derivesFrom(dbCoreRecord(u"AcDbEntity")));
  EXPECT_EQ(dbCoreRecord(u"AcDbVXTableRecord")->dxfName(), VyString(u"VX_TABLE_RECORD"));
  EXPECT_EQ(VyDbEvalWatcherPE::desc(), dbCoreRecord(u"VyDbEvalWatcherPE"));
  EXPECT_EQ(VyDbEvalWatcherPE::desc()->myParent(), VyRxObject::desc());
  EXPECT_EQ(VyDbMatchProperties::desc()->myParent(), VyRxObject::desc());
}

TEST_F(DbCoreClassesRuntime, StopLeavesNoRecordBehindAndCanStartAgain) {
  const uint32_t before = dbCoreRecordCount();
  for (int round = 0; round < 2; ++round) {
    vyDbRegisterCoreClassGroup();
    EXPECT_EQ(dbCoreRecordCount(), before + vyDbCoreClassRowCount());
    vyDbUnregisterCoreClassGroup();
    EXPECT_EQ(dbCoreRecordCount(), before);
    for (size_t i = 0; i < vyDbCoreClassRowCount(); ++i)
      EXPECT_EQ(dbCoreRecord(vyDbCoreClassRow(i).name), nullptr);
    EXPECT_EQ(VyDbObject::desc(), nullptr);
    EXPECT_EQ(VyDbEvalWatcherPE::desc(), nullptr);
  }
  EXPECT_EQ(dbObjTestErrorCode([] { vyDbUnregisterCoreClassGroup(); }), eNotInitializedYet);
}

TEST_F(DbCoreClassesRuntime, SecondStartIsRefusedAndChangesNothing) {
  vyDbRegisterCoreClassGroup();
  const uint32_t up = dbCoreRecordCount();
  VyRxClass* viewport = dbCoreRecord(u"AcDbViewport");
  EXPECT_EQ(dbObjTestErrorCode([] { vyDbRegisterCoreClassGroup(); }), eExtendedError);
  EXPECT_TRUE(vyDbCoreClassGroupIsRegistered());
  EXPECT_EQ(dbCoreRecordCount(), up);
  EXPECT_EQ(dbCoreRecord(u"AcDbViewport"), viewport);
}

// A record of the group made by someone else stops the start halfway: everything the start had
// registered goes again, the other owner's record stays. Once for a bare row, once for a real one.
TEST_F(DbCoreClassesRuntime, FailureHalfwayRollsBack) {
  const uint32_t before = dbCoreRecordCount();
  VyRxClass* foreign = nullptr;
  vyrxInitClass(foreign, u"AcDbXrecord", VyRxObject::desc());
  EXPECT_EQ(dbObjTestErrorCode([] { vyDbRegisterCoreClassGroup(); }), eExtendedError);
  EXPECT_FALSE(vyDbCoreClassGroupIsRegistered());
  EXPECT_EQ(dbCoreRecordCount(), before + 1);
  EXPECT_EQ(dbCoreRecord(u"AcDbXrecord"), foreign);
  EXPECT_EQ(dbCoreRecord(u"AcDbLongTransaction"), nullptr);
  EXPECT_EQ(VyDbObject::desc(), nullptr);
  vyrxUninitClass(foreign);

  // The scale needs its parent before it can be made out of turn.
  VyDbObject::rxInit();
  VyDbScale::rxInit();
  VyRxClass* scale = VyDbScale::desc();
  EXPECT_EQ(dbObjTestErrorCode([] { vyDbRegisterCoreClassGroup(); }), eExtendedError);
  EXPECT_FALSE(vyDbCoreClassGroupIsRegistered());
  EXPECT_EQ(dbCoreRecordCount(), before + 2);
  EXPECT_EQ(VyDbScale::desc(), scale);
  EXPECT_EQ(dbCoreRecord(u"AcDbIdBuffer"), nullptr);
  VyDbScale::rxUninit();
  VyDbObject::rxUninit();

  EXPECT_EQ(dbCoreRecordCount(), before);
  vyDbRegisterCoreClassGroup(); // and a clean start works afterwards
  EXPECT_NE(dbCoreRecord(u"AcDbXrecord"), nullptr);
}

TEST_F(DbCoreClassesRuntime, RowIndexIsChecked) {
  EXPECT_EQ(dbObjTestErrorCode([] { vyDbCoreClassRow(vyDbCoreClassRowCount()); }), eInvalidIndex);
}

// A watcher that records what reached it.
class DbCoreEvalWatcherProbe : public VyDbEvalWatcherPE {
public:
  void objectModified(VyDbObject* watching, const VyDbObject* changed) override {
    ++m_nModified;
    m_pWatching = watching;
    m_pChanged = changed;
  }
  void objectNotified(VyDbObject* watching, int32_t value) override {
    ++m_nNotified;
    m_pWatching = watching;
    m_nValue = value;
  }
  int m_nModified = 0;
  int m_nNotified = 0;
  int32_t m_nValue = 0;
  VyDbObject* m_pWatching = nullptr;
  const VyDbObject* m_pChanged = nullptr;
};

TEST_F(DbCoreClassesRuntime, DispatchReachesTheClassWatcher) {
  vyDbRegisterCoreClassGroup();
  VyStaticRxObject<DbCoreEvalWatcherProbe> probe;
  VySmartPtr<DbObjTestObject> watching = DbObjTestObject::make();
  VySmartPtr<DbObjTestObject> changed = DbObjTestObject::make();
  VyDbObject::desc()->addExtension(VyDbEvalWatcherPE::desc(), &probe);

  vyDbEvalWatcherObjectModified(watching.get(), changed.get());
  vyDbEvalWatcherObjectNotified(watching.get(), 7);
  EXPECT_EQ(probe.m_nModified, 1);
  EXPECT_EQ(probe.m_nNotified, 1);
  EXPECT_EQ(probe.m_pWatching, watching.get());
  EXPECT_EQ(probe.m_pChanged, changed.get());
  EXPECT_EQ(probe.m_nValue, 7);

  VyDbObject::desc()->removeExtension(VyDbEvalWatcherPE::desc());
}

// Without a watcher (or without the record, or without an object) a change is ignored quietly.
TEST_F(DbCoreClassesRuntime, DispatchWithoutWatcherDoesNothing) {
  VyDbObject::rxInit(); // objects need their record; the watcher record is not there yet
  VySmartPtr<DbObjTestObject> watching = DbObjTestObject::make();
  EXPECT_NO_THROW(vyDbEvalWatcherObjectModified(watching.get(), watching.get()));
  EXPECT_NO_THROW(vyDbEvalWatcherObjectNotified(watching.get(), 1));
  watching.release();
  VyDbObject::rxUninit();

  vyDbRegisterCoreClassGroup();
  VySmartPtr<DbObjTestObject> other = DbObjTestObject::make();
  EXPECT_NO_THROW(vyDbEvalWatcherObjectModified(other.get(), nullptr));
  EXPECT_NO_THROW(vyDbEvalWatcherObjectModified(nullptr, other.get()));
  EXPECT_NO_THROW(vyDbEvalWatcherObjectNotified(nullptr, 0));
}

TEST_F(DbCoreClassesRuntime, WatcherRecordTwiceAndMissing) {
  VyDbEvalWatcherPE::rxInit();
  EXPECT_EQ(dbObjTestErrorCode([] { VyDbEvalWatcherPE::rxInit(); }), eExtendedError);
  VyDbEvalWatcherPE::rxUninit();
  EXPECT_EQ(dbObjTestErrorCode([] { VyDbEvalWatcherPE::rxUninit(); }), eNotInitializedYet);
}

} // namespace
