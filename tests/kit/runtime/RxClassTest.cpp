#include <gtest/gtest.h>

#include "VyError.h"
#include "VyRxClass.h"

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
