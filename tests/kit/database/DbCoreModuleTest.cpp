// Start and stop of the database core module and of the root and vectorization modules it holds.
#include <gtest/gtest.h>

#include "DbObjectTestSupport.h"
#include "VyDbCoreClasses.h"
#include "VyDbCoreModule.h"
#include "VyDbCoreModuleEvents.h"
#include "VyDbRootModule.h"
#include "VyRxClass.h"
#include "VyRxDictionary.h"
#include "VyRxDynamicLinker.h"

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

  VyStaticRxObject<RxSystemServicesImpl> m_services;
};

TEST_F(DbCoreModuleTest, StartRegistersAndStopRemovesEverythingTwice) {
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    vyDbCoreInitialize(&m_services);
    ASSERT_NE(vyDbCoreModule(), nullptr);
    EXPECT_EQ(vyDbCoreModule()->referenceCount(), 1u);
    EXPECT_EQ(vyDbCoreModule()->moduleName(), VyString(u"WX_DbCore.dll"));
    ASSERT_NE(vyDbRootModule(), nullptr);
    EXPECT_EQ(vyDbRootModule()->referenceCount(), 1u);
    ASSERT_NE(vyGiModule(), nullptr);
    EXPECT_EQ(vyGiModule()->referenceCount(), 1u);
    ASSERT_NE(vySiModule(), nullptr);
    EXPECT_EQ(vySiModule()->referenceCount(), 1u);
    for (const char16_t* name :
         {u"WX_DbCore.dll", u"WX_DbRoot.dll", u"WX_Gi.dll", u"WX_SpatialIndex.dll"})
      EXPECT_TRUE(dbCoreModuleLoaded(name)) << VyString(name).toUtf8();

    // One broadcaster under both names.
    VySmartPtr<VyRxObject> editor = vyrxSystemRegistry()->getByKey(VyString(u"VyEditor"));
    VySmartPtr<VyRxObject> event = vyrxSystemRegistry()->getByKey(VyString(u"VyRxEvent"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor.get(), event.get());
    EXPECT_NE(VyEditorImpl::cast(editor.get()), nullptr);
    editor = nullptr;
    event = nullptr;
    for (const char16_t* name : {u"VyRxEvent", u"VyEditorImpl", u"VyEditorReactor", u"VyDbDatabase",
                                 u"AcDbBlockTableRecord"})
      EXPECT_TRUE(dbCoreHasClass(name)) << VyString(name).toUtf8();
    EXPECT_TRUE(vyDbCoreClassGroupIsRegistered());

    vyDbCoreUninitialize();
    EXPECT_EQ(vyDbCoreModule(), nullptr);
    EXPECT_EQ(vyDbRootModule(), nullptr);
    EXPECT_EQ(vyGiModule(), nullptr);
    EXPECT_EQ(vySiModule(), nullptr);
    EXPECT_FALSE(vyDbCoreClassGroupIsRegistered());
    EXPECT_EQ(VyRxEvent::desc(), nullptr);
    EXPECT_EQ(VyEditorImpl::desc(), nullptr);
    EXPECT_EQ(vyrxDynamicLinker(), nullptr); // the runtime stopped with the last user
  }
}

TEST_F(DbCoreModuleTest, SecondStartFailsAtTheEventClassAndGivesBackItsModuleReferences) {
  vyDbCoreInitialize(&m_services);
  VyRxModule* first = vyDbCoreModule();
  VySmartPtr<VyRxObject> editorBefore = vyrxSystemRegistry()->getByKey(VyString(u"VyEditor"));
  VyRxModule* second = vyDbCoreModuleEntry(VyString(u"WX_DbCore.dll"));
  EXPECT_EQ(dbObjTestErrorCode([&] { second->initModule(); }), eExtendedError);
  second->deleteModule();
  // Nothing of the failed start stays behind, and nothing of the running one went.
  EXPECT_EQ(vyDbCoreModule(), first);
  EXPECT_EQ(vyDbRootModule()->referenceCount(), 1u);
  EXPECT_EQ(vyGiModule()->referenceCount(), 1u);
  EXPECT_NE(VyRxEvent::desc(), nullptr);
  EXPECT_TRUE(vyDbCoreClassGroupIsRegistered());
  EXPECT_EQ(vyrxSystemRegistry()->getByKey(VyString(u"VyEditor")).get(), editorBefore.get());
  editorBefore = nullptr;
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
