#include <gtest/gtest.h>

#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"

namespace {

VyRxClass* makeRxClassTestRecord(const char16_t* name, VyRxClass* parent,
                                 VyPseudoConstructor ctor = nullptr) {
  return vyrxCreateClass(VyString(name), parent, ctor, 27, 3, 0x1, VyString(u"DXFNAME"),
                         VyString(u"App"), nullptr, 0x85, nullptr, nullptr);
}

TEST(RxClassRecord, FieldsAndParentChain) {
  VyRxClass* base = makeRxClassTestRecord(u"RxClassTestBase", VyRxObject::desc());
  VyRxClass* derived = makeRxClassTestRecord(u"RxClassTestDerived", base);
  uint16_t maint = 0;
  EXPECT_EQ(derived->classVersion(&maint), 27);
  EXPECT_EQ(maint, 3);
  EXPECT_EQ(derived->classVersion(), 27);
  EXPECT_EQ(derived->proxyFlags(), 0x1u);
  EXPECT_EQ(derived->customFlags(), 0x85u);
  EXPECT_TRUE(derived->name() == VyString(u"RxClassTestDerived"));
  EXPECT_TRUE(derived->dxfName() == VyString(u"DXFNAME"));
  EXPECT_TRUE(derived->appName() == VyString(u"App"));
  EXPECT_EQ(derived->myParent(), base);
  EXPECT_EQ(derived->module(), nullptr);

  EXPECT_TRUE(derived->derivesFrom(derived));
  EXPECT_TRUE(derived->derivesFrom(base));
  EXPECT_TRUE(derived->derivesFrom(VyRxObject::desc()));
  EXPECT_FALSE(base->derivesFrom(derived));
  EXPECT_FALSE(derived->derivesFrom(nullptr));

  // Outside module initialisation nothing is pinned: the parent keeps its single reference.
  EXPECT_EQ(base->referenceCount(), 1u);
  vyrxDeleteClass(derived);
  EXPECT_EQ(base->referenceCount(), 1u);
  vyrxDeleteClass(base);
  vyrxDeleteClass(nullptr);
}

TEST(RxClassRecord, CreateWithoutPseudoConstructorIsNotApplicable) {
  VyRxClass* cls = makeRxClassTestRecord(u"RxClassTestNoCtor", VyRxObject::desc());
  try {
    cls->create();
    ADD_FAILURE();
  } catch (const VyError& e) {
    EXPECT_EQ(e.code(), eNotApplicable);
  }
  cls->setConstructor(nullptr); // the default one: yields no object, no error
  EXPECT_FALSE(cls->create());
  vyrxDeleteClass(cls);
}

TEST(RxClassRecord, ExtensionsAddReplaceRemove) {
  VyRxClass* proto = makeRxClassTestRecord(u"RxClassTestProto", VyRxObject::desc());
  VyRxClass* cls = makeRxClassTestRecord(u"RxClassTestHost", VyRxObject::desc());
  VyRxClass* ext1 = makeRxClassTestRecord(u"RxClassTestExt1", VyRxObject::desc());
  VyRxClass* ext2 = makeRxClassTestRecord(u"RxClassTestExt2", VyRxObject::desc());

  EXPECT_FALSE(cls->addExtension(proto, ext1)); // new: no previous object
  EXPECT_EQ(ext1->referenceCount(), 2u);
  EXPECT_EQ(proto->referenceCount(), 2u);
  // The same object again: returned as the previous one, the node unchanged.
  EXPECT_EQ(cls->addExtension(proto, ext1).get(), ext1);
  EXPECT_EQ(ext1->referenceCount(), 2u);
  // Another object replaces it.
  EXPECT_EQ(cls->addExtension(proto, ext2).get(), ext1);
  EXPECT_EQ(ext1->referenceCount(), 1u);
  EXPECT_EQ(cls->findExtension(proto).get(), ext2);
  // A null object removes.
  EXPECT_EQ(cls->addExtension(proto, nullptr).get(), ext2);
  EXPECT_FALSE(cls->findExtension(proto));
  EXPECT_FALSE(cls->removeExtension(proto));
  EXPECT_EQ(proto->referenceCount(), 1u);
  EXPECT_EQ(ext2->referenceCount(), 1u);

  // Destroying a record releases what its extension list holds.
  cls->addExtension(proto, ext2);
  vyrxDeleteClass(cls);
  EXPECT_EQ(ext2->referenceCount(), 1u);
  EXPECT_EQ(proto->referenceCount(), 1u);
  vyrxDeleteClass(ext2);
  vyrxDeleteClass(ext1);
  vyrxDeleteClass(proto);
}

TEST(RxClassRecord, InitTwiceAndUninitUnsetAreRefused) {
  VyRxClass* slot = nullptr;
  vyrxInitClass(slot, u"RxClassTestSlot", VyRxObject::desc());
  ASSERT_NE(slot, nullptr);
  VyRxClass* first = slot;
  try {
    vyrxInitClass(slot, u"RxClassTestSlot", VyRxObject::desc());
    ADD_FAILURE();
  } catch (const VyError& e) {
    EXPECT_EQ(e.code(), eExtendedError);
  }
  EXPECT_EQ(slot, first);
  vyrxUninitClass(slot);
  EXPECT_EQ(slot, nullptr);
  try {
    vyrxUninitClass(slot);
    ADD_FAILURE();
  } catch (const VyError& e) {
    EXPECT_EQ(e.code(), eNotInitializedYet);
  }
}

TEST(RxClassRecord, RootRecord) {
  VyRxClass* root = VyRxObject::desc();
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(root->name() == VyString(u"VyRxObject"));
  EXPECT_EQ(root->myParent(), nullptr);
  EXPECT_FALSE(root->create());
  EXPECT_EQ(root->referenceCount(), 1u);
  root->releaseReference();
  EXPECT_EQ(root, VyRxObject::desc());
}

TEST(RxClassRecord, MembersWithoutBuilderAreNull) {
  VyRxClass* cls = makeRxClassTestRecord(u"RxClassTestMembers", VyRxObject::desc());
  EXPECT_EQ(cls->members(), nullptr);
  vyrxDeleteClass(cls);
}

} // namespace

// Class records inside a started runtime: the class dictionary and modules.
#include "kit/runtime/VyRxDictionary.h"
#include "kit/runtime/VyRxDynamicLinker.h"
#include "kit/runtime/VyRxInit.h"
#include "kit/runtime/VyRxModule.h"
#include "kit/runtime/VyRxSystemServices.h"

namespace {

VyRxClass* g_rxClsTestBaseRecord = nullptr;
VyRxClass* g_rxClsTestDerivedRecord = nullptr;

// "RxClsBase" registers a record; "RxClsDerived" registers a subclass of it.
class RxClsTestModule : public VyRxModule {
public:
  void initModule() override {
    if (moduleName().find(u"Derived") >= 0)
      vyrxInitClass(g_rxClsTestDerivedRecord, u"RxClsTestDerived", g_rxClsTestBaseRecord);
    else
      vyrxInitClass(g_rxClsTestBaseRecord, u"RxClsTestBase", VyRxObject::desc());
  }
  void uninitModule() override {
    if (moduleName().find(u"Derived") >= 0)
      vyrxUninitClass(g_rxClsTestDerivedRecord);
    else
      vyrxUninitClass(g_rxClsTestBaseRecord);
  }
};
using RxClsTestStatic = VyRxStaticModule<RxClsTestModule>;

const VyRxStaticModuleEntry kRxClsTestTable[] = {
    {u"RxClsBase", &RxClsTestStatic::createModule},
    {u"RxClsDerived", &RxClsTestStatic::createModule},
    {nullptr, nullptr},
};

class RxClassRuntimeTest : public ::testing::Test {
protected:
  void SetUp() override {
    vyrxSetStaticModuleTable(kRxClsTestTable);
    ASSERT_TRUE(vyrxInitialize(&m_services));
  }
  void TearDown() override {
    vyrxDynamicLinker()->unloadUnreferenced();
    vyrxUninitialize();
    vyrxSetStaticModuleTable(nullptr);
  }
  VyStaticRxObject<RxSystemServicesImpl> m_services;
};

TEST_F(RxClassRuntimeTest, DeletingTheFirstOfTwoSameNamedRecordsKeepsTheSecondsEntry) {
  VyRxClass* first = makeRxClassTestRecord(u"RxClassTestTwin", VyRxObject::desc());
  VyRxClass* second = makeRxClassTestRecord(u"RxClassTestTwin", VyRxObject::desc());
  VySmartPtr<VyRxDictionary> classes = vyrxClassDictionary();
  EXPECT_EQ(classes->getAt(VyString(u"rxclasstesttwin")).get(), second);
  vyrxDeleteClass(first);
  EXPECT_EQ(classes->getAt(VyString(u"RxClassTestTwin")).get(), second);
  vyrxDeleteClass(second);
  EXPECT_FALSE(classes->getAt(VyString(u"RxClassTestTwin")));
}

TEST_F(RxClassRuntimeTest, CreateObjectByName) {
  VyRxClass* cls = makeRxClassTestRecord(u"RxClassTestMaker", VyRxObject::desc(),
                                         vyrxPseudoConstructor<VyRxClass>);
  VySmartPtr<VyRxObject> made = vyrxCreateObject(VyString(u"rxclasstestMAKER"));
  ASSERT_TRUE(made);
  EXPECT_EQ(made->runtimeClass(), VyRxClass::desc());
  EXPECT_FALSE(vyrxCreateObject(VyString(u"RxClassTestNobody")));
  vyrxDeleteClass(cls);
  EXPECT_FALSE(vyrxCreateObject(VyString(u"RxClassTestMaker")));
  // Records made before the class dictionary existed are not in it.
  for (const char16_t* early : {u"VyRxObject", u"VyRxClass", u"VyRxIterator",
                                u"VyRxDictionaryIterator", u"VyRxDictionary", u"VyRxModule",
                                u"VyRxDLinkerReactor", u"VyRxDynamicLinker"})
    EXPECT_FALSE(vyrxCreateObject(VyString(early))) << VyString(early).toUtf8();
}

TEST_F(RxClassRuntimeTest, RecordsMadeDuringModuleStartPinTheirParentAndItsModule) {
  VyRxModulePtr base = vyrxDynamicLinker()->loadModule(VyString(u"RxClsBase"), false);
  ASSERT_TRUE(base);
  ASSERT_NE(g_rxClsTestBaseRecord, nullptr);
  EXPECT_EQ(g_rxClsTestBaseRecord->module(), base.get());
  const uint32_t baseModuleCount = base->referenceCount();
  const uint32_t baseRecordCount = g_rxClsTestBaseRecord->referenceCount();

  VyRxModulePtr derived = vyrxDynamicLinker()->loadModule(VyString(u"RxClsDerived"), false);
  ASSERT_NE(g_rxClsTestDerivedRecord, nullptr);
  EXPECT_EQ(g_rxClsTestDerivedRecord->module(), derived.get());
  EXPECT_EQ(base->referenceCount(), baseModuleCount + 1);
  EXPECT_EQ(g_rxClsTestBaseRecord->referenceCount(), baseRecordCount + 1);

  // The base module cannot go while the subclass elsewhere holds it.
  base.release();
  derived.release();
  vyrxDynamicLinker()->unloadUnreferenced();
  EXPECT_EQ(g_rxClsTestDerivedRecord, nullptr);
  EXPECT_EQ(g_rxClsTestBaseRecord, nullptr);
}

} // namespace
