// Start and stop of the database root module on its own.
#include <gtest/gtest.h>

#include <functional>

#include "tests/kit/database/DbObjectTestSupport.h"
#include "kit/database/core/VyDbCoreClasses.h"
#include "kit/database/core/VyDbRootModule.h"
#include "kit/database/core/VyDbRootModuleClasses.h"
#include "kit/database/services/VyDbBasePE.h"
#include "kit/database/services/VyDbBlockPE.h"
#include "kit/database/services/VyDbLongTransactionPE.h"
#include "kit/gi/VyGiDefaultContext.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxDictionary.h"
#include "kit/runtime/VyRxDynamicLinker.h"
#include "kit/runtime/VyRxValueType.h"

namespace {

class DbRootModuleTest : public ::testing::Test {
protected:
  void SetUp() override { vyrxInitialize(&m_services); }
  void TearDown() override {
    while (vyDbRootModule()) {
      try {
        vyDbRootModuleRelease();
      } catch (...) {
        break;
      }
    }
    vyrxUninitialize();
  }
  static VyRxClass* rootClass(const char16_t* name) {
    VySmartPtr<VyRxDictionary> classes = vyrxClassDictionary();
    return classes ? VyRxClass::cast(classes->getByKey(VyString(name)).get()) : nullptr;
  }
  static uint32_t rootClassCount() { return vyrxClassDictionary()->numEntries(); }
  static VySmartPtr<VyRxObject> rootEntry(const char16_t* key) {
    return vyrxSystemRegistry()->getByKey(VyString(key));
  }

  VyStaticRxObject<RxSystemServicesImpl> m_services;
};

TEST_F(DbRootModuleTest, StartRegistersRecordsAndServicesAndStopTakesThemBack) {
  const uint32_t before = rootClassCount();
  const VyDbClassRowTable& rows = vyDbRootModuleClassTable();
  VySmartPtr<VyRxClass> gsView(rootClass(u"VyGsView"));
  ASSERT_NE(gsView, nullptr);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    vyDbRootModuleAcquire();
    ASSERT_NE(vyDbRootModule(), nullptr);
    EXPECT_EQ(rootClassCount(), before + rows.count);
    for (size_t i = 0; i < rows.count; ++i) {
      SCOPED_TRACE(VyString(rows.rows[i].name).toUtf8());
      VyRxClass* record = rootClass(rows.rows[i].name);
      ASSERT_NE(record, nullptr);
      EXPECT_EQ(record->myParent()->name(), VyString(rows.rows[i].parent));
    }
    VySmartPtr<VyRxObject> engine = rootEntry(u"TT_FONT_ENGINE");
    EXPECT_EQ(engine.get(), vyDbTrueTypeEngine());
    EXPECT_EQ(engine->runtimeClass(), rootClass(u"VyTrueTypeEngineWin"));
    engine = nullptr;
    // The abstract view record stays reachable through this reference after the stop.
    VySmartPtr<VyRxClass> viewProtocol(VyAbstractViewPE::desc());
    EXPECT_EQ(gsView->findExtension(viewProtocol.get()).get(), vyDbAbstractViewPeForGsView());
    EXPECT_EQ(vyDbAbstractViewPeForGsView()->runtimeClass(),
              rootClass(u"VyAbstractViewPeForGsView"));

    vyDbRootModuleRelease();
    EXPECT_EQ(vyDbRootModule(), nullptr);
    EXPECT_EQ(rootClassCount(), before);
    EXPECT_EQ(rootEntry(u"TT_FONT_ENGINE"), nullptr);
    EXPECT_EQ(gsView->findExtension(viewProtocol.get()), nullptr);
    EXPECT_EQ(VyBaseDatabasePEImpl::desc(), nullptr);
  }
}

// The drawing context and the base protocol-extension interfaces are real classes of the module:
// their own records while it runs, none after.
TEST_F(DbRootModuleTest, BaseInterfacesHaveTheirOwnRecordsWhileTheModuleRuns) {
  const struct {
    const char16_t* name;
    VyRxClass* (*desc)();
  } cases[] = {
      {u"VyGiDefaultContext", VyGiDefaultContext::desc},
      {u"VyDbUndoControllerRecord", VyDbUndoControllerRecord::desc},
      {u"VyDbUndoController", VyDbUndoController::desc},
      {u"VyDbBaseDatabasePE", VyDbBaseDatabasePE::desc},
      {u"VyDbBaseHostAppServices", VyDbBaseHostAppServices::desc},
      {u"VyDbBaseLayerPE", VyDbBaseLayerPE::desc},
      {u"VyDbBaseVisualStylePE", VyDbBaseVisualStylePE::desc},
      {u"VyDbBaseMaterialPE", VyDbBaseMaterialPE::desc},
      {u"VyDbBaseAnnotationScalePE", VyDbBaseAnnotationScalePE::desc},
      {u"VyDbBaseLayoutPE", VyDbBaseLayoutPE::desc},
      {u"VyDbSetBasePlotSettingsPE", VyDbSetBasePlotSettingsPE::desc},
      {u"VyDbBaseBlockPE", VyDbBaseBlockPE::desc},
      {u"VyDbBaseBlockRefPE", VyDbBaseBlockRefPE::desc},
      {u"VyDbBaseSortEntsPE", VyDbBaseSortEntsPE::desc},
      {u"VyDbBaseLongTransactionPE", VyDbBaseLongTransactionPE::desc},
      {u"VyDbBaseHatchPE", VyDbBaseHatchPE::desc},
  };
  vyDbRootModuleAcquire();
  for (const auto& c : cases) {
    SCOPED_TRACE(VyString(c.name).toUtf8());
    ASSERT_NE(c.desc(), nullptr);
    EXPECT_EQ(c.desc(), rootClass(c.name));
    EXPECT_EQ(c.desc()->myParent(), c.desc == VyGiDefaultContext::desc ? VyGiContext::desc()
                                                                        : VyRxObject::desc());
    EXPECT_EQ(dbObjTestErrorCode([&] { c.desc()->create(); }), eNotApplicable);
  }
  vyDbRootModuleRelease();
  for (const auto& c : cases) {
    EXPECT_EQ(c.desc(), nullptr) << VyString(c.name).toUtf8();
    EXPECT_EQ(rootClass(c.name), nullptr) << VyString(c.name).toUtf8();
  }
}

// The default extensions answer their interface's class and themselves for it.
TEST_F(DbRootModuleTest, DefaultExtensionsAnswerTheirInterface) {
  vyDbRootModuleAcquire();
  const struct {
    const char* name;
    VyRxObject* pe;
    VyRxClass* cls;
  } cases[] = {
      {"hatch", vyDbBaseHatchPE(), VyDbBaseHatchPE::desc()},
      {"block", vyDbBaseBlockPE(), VyDbBaseBlockPE::desc()},
      {"block reference", vyDbBaseBlockRefPE(), VyDbBaseBlockRefPE::desc()},
      {"draw order", vyDbBaseSortEntsPE(), VyDbBaseSortEntsPE::desc()},
      {"long transaction", vyDbBaseLongTransactionPE(), VyDbBaseLongTransactionPE::desc()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.pe->runtimeClass(), c.cls) << c.name;
    EXPECT_EQ(c.pe->queryProtocol(c.cls), c.pe) << c.name;
    EXPECT_EQ(c.pe->queryProtocol(VyDbBaseLayerPE::desc()), nullptr) << c.name;
  }
  vyDbRootModuleRelease();
}

// Types made on first use that bear one of the module's names go with its stop; others stay.
TEST_F(DbRootModuleTest, StopRemovesTheModulesValueTypesOnly) {
  vyDbRootModuleAcquire();
  VyRxValueType* ours = new VyRxObjectImpl<VyRxValueTypePOD<int32_t>>();
  VyRxValueType::registerRecord(ours, u"VyGiColorRGB");
  VyRxValueType* other = new VyRxObjectImpl<VyRxValueTypePOD<int32_t>>();
  VyRxValueType::registerRecord(other, u"DbRootTestKeptType");
  vyDbRootModuleRelease();
  EXPECT_EQ(rootClass(u"VyGiColorRGB"), nullptr);
  EXPECT_EQ(rootClass(u"DbRootTestKeptType"), other);
  VyRxValueType::deleteRecord(other);
}

// A record of the module's last class made by someone else stops the start: everything the start
// had done is taken back, the other owner's record stays, and a later start works.
TEST_F(DbRootModuleTest, FailedStartTakesBackWhatItDid) {
  const uint32_t before = rootClassCount();
  VyRxClass* foreign = nullptr;
  vyrxInitClass(foreign, u"VyDbUnderlayItem", VyRxObject::desc());
  EXPECT_NE(dbObjTestErrorCode([] { vyDbRootModuleAcquire(); }), -1);
  EXPECT_EQ(vyDbRootModule(), nullptr);
  EXPECT_EQ(rootClassCount(), before + 1);
  EXPECT_EQ(rootClass(u"VyDbUnderlayItem"), foreign);
  EXPECT_EQ(rootEntry(u"TT_FONT_ENGINE"), nullptr);
  EXPECT_EQ(VyAbstractViewPE::desc(), nullptr);
  vyrxUninitClass(foreign);

  vyDbRootModuleAcquire();
  EXPECT_NE(rootClass(u"VyDbUnderlayItem"), nullptr);
  vyDbRootModuleRelease();
}

TEST_F(DbRootModuleTest, AbstractViewOfGraphicsViewsIsNotImplementedYet) {
  const VyAbstractViewPE* view = vyDbAbstractViewPeForGsView();
  const std::function<void()> calls[] = {
      [&] { view->target(nullptr); },
      [&] { view->fieldWidth(nullptr); },
      [&] { view->fieldHeight(nullptr); },
  };
  for (const auto& call : calls)
    EXPECT_EQ(dbObjTestErrorCode(call), eNotImplementedYet);
}

} // namespace
