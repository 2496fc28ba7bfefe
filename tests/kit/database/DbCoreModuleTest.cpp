// Start and stop of the database core module and of the root and vectorization modules it holds.
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "tests/kit/database/DbObjectTestSupport.h"
#include "kit/database/core/VyApLongTransactionManager.h"
#include "kit/database/scales/VyDbAnnotationScaleReactor.h"
#include "kit/database/services/VyDbBasePE.h"
#include "kit/database/core/VyDbCoreClasses.h"
#include "kit/database/core/VyDbCoreModule.h"
#include "kit/database/core/VyDbCoreModuleEvents.h"
#include "kit/database/services/VyDbDatabasePE.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/services/VyDbHyperlink.h"
#include "kit/database/services/VyDbLayerPE.h"
#include "kit/database/services/VyDbLongTransactionPE.h"
#include "kit/database/scales/VyDbObjectContextPE.h"
#include "kit/database/core/VyDbRootModule.h"
#include "kit/database/core/VyDbRootModuleClasses.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxDictionary.h"
#include "kit/runtime/VyRxDynamicLinker.h"

namespace {

class DbCoreModuleTest : public ::testing::Test {
protected:
  void TearDown() override {
    // A failed test must not leave the runtime up for the next one.
    while (vyDbCoreModule()) {
      try {
        vyDbCoreUninitialize();
      } catch (...) {
        break;
      }
    }
  }
  static bool dbCoreHasClass(const char16_t* name) {
    VySmartPtr<VyRxDictionary> classes = vyrxClassDictionary();
    return classes && classes->hasKey(VyString(name));
  }
  static bool dbCoreModuleLoaded(const char16_t* name) {
    VyRxDynamicLinker* linker = vyrxDynamicLinker();
    return linker && linker->getModule(VyString(name));
  }
  static uint32_t dbCoreClassCount() { return vyrxClassDictionary()->numEntries(); }
  static VyRxClass* dbCoreClass(const char16_t* name) {
    VySmartPtr<VyRxDictionary> classes = vyrxClassDictionary();
    return classes ? VyRxClass::cast(classes->getByKey(VyString(name)).get()) : nullptr;
  }
  static bool dbCoreHasEntry(const char16_t* key) {
    return vyrxSystemRegistry() && vyrxSystemRegistry()->hasKey(VyString(key));
  }
  // Every record name of both modules' starts.
  static std::vector<const char16_t*> dbCoreAllNames() {
    std::vector<const char16_t*> names = {u"VyRxEvent", u"VyEditor", u"VyRxEventImpl",
                                          u"VyEditorImpl", u"VyApLongTransactionManager"};
    for (size_t i = 0; i < vyDbCoreClassRowCount(); ++i)
      names.push_back(vyDbCoreClassRow(i).name);
    const VyDbClassRowTable& root = vyDbRootModuleClassTable();
    for (size_t i = 0; i < root.count; ++i)
      names.push_back(root.rows[i].name);
    // The vectorization module's, which the core starts.
    for (uint32_t i = 0; i < vyGiModuleClassCount(); ++i)
      names.push_back(vyGiModuleClassName(i));
    return names;
  }

  VyStaticRxObject<RxSystemServicesImpl> m_services;
};

TEST_F(DbCoreModuleTest, StartRegistersAndStopRemovesEverythingTwice) {
  vyrxInitialize(&m_services); // held, so that the class dictionary outlives the kit's stop
  const uint32_t before = dbCoreClassCount();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    vyDbCoreInitialize(&m_services);
    ASSERT_NE(vyDbCoreModule(), nullptr);
    EXPECT_EQ(vyDbCoreModule()->referenceCount(), 1u);
    EXPECT_EQ(vyDbCoreModule()->moduleName(), VyString(u"WX_DbCore.dll"));
    ASSERT_NE(vyDbRootModule(), nullptr);
    // The core's reference, and the pin of the host-services record on its parent's module.
    EXPECT_EQ(vyDbRootModule()->referenceCount(), 2u);
    ASSERT_NE(vyGiModule(), nullptr);
    EXPECT_EQ(vyGiModule()->referenceCount(), 1u);
    ASSERT_NE(vySiModule(), nullptr);
    EXPECT_EQ(vySiModule()->referenceCount(), 1u);
    for (const char16_t* name :
         {u"WX_DbCore.dll", u"WX_DbRoot.dll", u"WX_Gi.dll", u"WX_SpatialIndex.dll"})
      EXPECT_TRUE(dbCoreModuleLoaded(name)) << VyString(name).toUtf8();
    for (const char16_t* name : dbCoreAllNames())
      EXPECT_TRUE(dbCoreHasClass(name)) << VyString(name).toUtf8();

    vyDbCoreUninitialize();
    EXPECT_EQ(vyDbCoreModule(), nullptr);
    EXPECT_EQ(vyDbRootModule(), nullptr);
    EXPECT_EQ(vyGiModule(), nullptr);
    EXPECT_EQ(vySiModule(), nullptr);
    for (const char16_t* name : dbCoreAllNames())
      EXPECT_FALSE(dbCoreHasClass(name)) << VyString(name).toUtf8();
    for (const char16_t* key : {u"VyEditor", u"VyRxEvent", u"VyApLongTransactionManager",
                                u"TT_FONT_ENGINE", u"VYDB_SYSVARDICT"})
      EXPECT_FALSE(dbCoreHasEntry(key)) << VyString(key).toUtf8();
    EXPECT_EQ(vyDbAnnotationScaleReactorMgr(), nullptr);
    EXPECT_EQ(dbCoreClassCount(), before);
    EXPECT_EQ(VyRxEvent::desc(), nullptr);
  }
  vyrxUninitialize();
  EXPECT_EQ(vyrxDynamicLinker(), nullptr); // the runtime stopped with the last user
}

TEST_F(DbCoreModuleTest, StartPublishesItsServicesAndAttachesItsExtensions) {
  vyDbCoreInitialize(&m_services);
  VyRxDictionary* registry = vyrxSystemRegistry();
  // One broadcaster under both names.
  VySmartPtr<VyRxObject> editor = registry->getByKey(VyString(u"VyEditor"));
  EXPECT_NE(VyEditorImpl::cast(editor.get()), nullptr);
  EXPECT_EQ(registry->getByKey(VyString(u"VyRxEvent")).get(), editor.get());
  EXPECT_NE(VyApLongTransactionManager::cast(
                registry->getByKey(VyString(u"VyApLongTransactionManager")).get()),
            nullptr);
  EXPECT_EQ(registry->getByKey(VyString(u"TT_FONT_ENGINE")).get(), vyDbTrueTypeEngine());
  EXPECT_NE(vyDbAnnotationScaleReactorMgr(), nullptr);

  // Fixed types whose classes are not in the kit yet still hold their records.
  const struct {
    int32_t fixedType;
    const char16_t* name;
  } fixed[] = {{34, u"AcDbViewport"},
               {61, u"AcDbViewTableRecord"},
               {63, u"AcDbUCSTableRecord"},
               {76, u"AcDbLongTransaction"}};
  for (const auto& row : fixed) {
    VyRxClass* record = vyDbClassForFixedType(row.fixedType);
    ASSERT_NE(record, nullptr) << row.fixedType;
    EXPECT_EQ(record, dbCoreClass(row.name));
  }

  const struct {
    VyRxClass* record;
    VyRxClass* protocol;
    VyRxObject* expected;
  } extensions[] = {
      {VyDbDatabase::desc(), VyDbBaseDatabasePE::desc(), vyDbDatabasePE()},
      {vyDbClassForFixedType(51), VyDbBaseLayerPE::desc(), vyDbBaseLayerPE()},
      {vyDbClassForFixedType(76), VyDbBaseLongTransactionPE::desc(), vyDbBaseLongTransactionPE()},
      {dbCoreClass(u"AcDbMaterial"), VyDbBaseMaterialPE::desc(), vyDbBaseMaterialPE()},
      {VyDbEntity::desc(), VyDbEntityHyperlinkPE::desc(), vyDbEntityHyperlinkPE()},
      {vyDbClassForFixedType(49), VyDbEntityHyperlinkPE::desc(), vyDbEntityHyperlinkPE()},
      {dbCoreClass(u"VyGsView"), VyAbstractViewPE::desc(), vyDbAbstractViewPeForGsView()},
  };
  for (size_t i = 0; i < std::size(extensions); ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(extensions[i].record, nullptr);
    ASSERT_NE(extensions[i].protocol, nullptr);
    EXPECT_EQ(extensions[i].record->findExtension(extensions[i].protocol).get(),
              extensions[i].expected);
  }
  EXPECT_NE(VyDbObject::desc()->findExtension(VyDbObjectContextInterface::desc()), nullptr);
  editor = nullptr;
  vyDbCoreUninitialize();
}

// A record of the start's last class made by someone else stops the start at its end: everything
// before it is taken back, and a start without the intruder works again.
TEST_F(DbCoreModuleTest, FailedStartTakesBackWhatItDid) {
  vyrxInitialize(&m_services);
  const uint32_t before = dbCoreClassCount();
  VyRxClass* foreign = nullptr;
  vyrxInitClass(foreign, u"VyDbGeoCoordinateSystemTransformerPE", VyRxObject::desc());
  EXPECT_NE(dbObjTestErrorCode([&] { vyDbCoreInitialize(&m_services); }), -1);
  EXPECT_EQ(vyDbCoreModule(), nullptr);
  EXPECT_EQ(vyDbRootModule(), nullptr);
  EXPECT_EQ(vyGiModule(), nullptr);
  EXPECT_EQ(dbCoreClassCount(), before + 1);
  EXPECT_EQ(dbCoreClass(u"VyDbGeoCoordinateSystemTransformerPE"), foreign);
  for (const char16_t* key :
       {u"VyEditor", u"VyRxEvent", u"VyApLongTransactionManager", u"TT_FONT_ENGINE"})
    EXPECT_FALSE(dbCoreHasEntry(key)) << VyString(key).toUtf8();
  EXPECT_EQ(vyDbClassForFixedType(34), nullptr);
  vyrxUninitClass(foreign);

  vyDbCoreInitialize(&m_services);
  EXPECT_NE(vyDbCoreModule(), nullptr);
  vyDbCoreUninitialize();
  vyrxUninitialize();
}

TEST_F(DbCoreModuleTest, SecondStartFailsAtTheEventClassAndGivesBackItsModuleReferences) {
  vyDbCoreInitialize(&m_services);
  VyRxModule* first = vyDbCoreModule();
  VySmartPtr<VyRxObject> editorBefore = vyrxSystemRegistry()->getByKey(VyString(u"VyEditor"));
  VySmartPtr<VyRxObject> managerBefore =
      vyrxSystemRegistry()->getByKey(VyString(u"VyApLongTransactionManager"));
  const uint32_t classesBefore = dbCoreClassCount();
  VyRxModule* second = vyDbCoreModuleEntry(VyString(u"WX_DbCore.dll"));
  EXPECT_EQ(dbObjTestErrorCode([&] { second->initModule(); }), eExtendedError);
  second->deleteModule();
  // Nothing of the failed start stays behind, and nothing of the running one went.
  EXPECT_EQ(vyDbCoreModule(), first);
  EXPECT_EQ(vyDbRootModule()->referenceCount(), 2u);
  EXPECT_EQ(vyGiModule()->referenceCount(), 1u);
  EXPECT_NE(VyRxEvent::desc(), nullptr);
  EXPECT_EQ(dbCoreClassCount(), classesBefore);
  EXPECT_EQ(vyrxSystemRegistry()->getByKey(VyString(u"VyEditor")).get(), editorBefore.get());
  EXPECT_EQ(vyrxSystemRegistry()->getByKey(VyString(u"VyApLongTransactionManager")).get(),
            managerBefore.get());
  editorBefore = nullptr;
  managerBefore = nullptr;
  vyDbCoreUninitialize();
  EXPECT_EQ(vyDbRootModule(), nullptr);
}

TEST_F(DbCoreModuleTest, StoppingWhatWasNeverStartedFailsWithNotInitialized) {
  EXPECT_EQ(dbObjTestErrorCode([] { vyDbCoreUninitialize(); }), eNotInitializedYet);
  vyrxInitialize(&m_services);
  EXPECT_EQ(dbObjTestErrorCode([] { vyDbRootModuleRelease(); }), eNotInitializedYet);
  EXPECT_EQ(dbObjTestErrorCode([] { vyGiModuleRelease(); }), eNotInitializedYet);
  EXPECT_EQ(vyDbRootModule(), nullptr);
  vyrxUninitialize();
}

TEST_F(DbCoreModuleTest, RootModuleStartsOnceAndUnloadsWithItsLastReference) {
  vyrxInitialize(&m_services);
  vyDbRootModuleAcquire();
  VyRxModule* root = vyDbRootModule();
  ASSERT_NE(root, nullptr);
  vyDbRootModuleAcquire(); // a second user adds a reference only
  EXPECT_EQ(vyDbRootModule(), root);
  EXPECT_EQ(root->referenceCount(), 2u);
  vyDbRootModuleRelease();
  EXPECT_TRUE(dbCoreModuleLoaded(u"WX_DbRoot.dll"));
  vyDbRootModuleRelease();
  EXPECT_EQ(vyDbRootModule(), nullptr);
  EXPECT_FALSE(dbCoreModuleLoaded(u"WX_DbRoot.dll"));
  // And it starts again afterwards.
  vyDbRootModuleAcquire();
  EXPECT_NE(vyDbRootModule(), nullptr);
  vyDbRootModuleRelease();
  vyrxUninitialize();
}

} // namespace
