// Proxy class records: copying a class, the entity flag and item class id, creation of instances.
#include <gtest/gtest.h>

#include "tests/kit/database/DbObjectTestSupport.h"
#include "kit/database/objects/VyDbEntity.h"
#include "kit/database/services/VyDbProxyClass.h"
#include "kit/runtime/VyRxClass.h"

namespace {

int g_dbProxyClassCreations = 0;

VySmartPtr<VyRxObject> dbProxyClassRealConstructor() {
  ++g_dbProxyClassCreations;
  return VySmartPtr<VyRxObject>(VyProxyClass::newProxyClass().get());
}

class DbProxyClassTest : public DbObjTestRuntime {
protected:
  void SetUp() override {
    DbObjTestRuntime::SetUp();
    VyDbEntity::rxInit();
    VyProxyClass::rxInit();
  }
  void TearDown() override {
    VyProxyClass::rxUninit();
    VyDbEntity::rxUninit();
    DbObjTestRuntime::TearDown();
  }
};

} // namespace

TEST_F(DbProxyClassTest, StartsAsAnObjectClassWithItsTwoValuesAtOne) {
  VySmartPtr<VyProxyClass> p = VyProxyClass::newProxyClass();
  EXPECT_EQ(p->value(), 1);
  EXPECT_EQ(p->flag(), 1);
  EXPECT_FALSE(p->isEntityClass());
  EXPECT_EQ(p->itemClassId(), 499);
  EXPECT_TRUE(p->derivesFrom(VyDbObject::desc()));
  EXPECT_FALSE(p->derivesFrom(VyDbEntity::desc()));
  EXPECT_EQ(VyProxyClass::cast(p.get()), p.get());
}

TEST_F(DbProxyClassTest, CopyFromAnEntityClassMakesAnEntityProxy) {
  VyRxClass* real = vyrxCreateClass(VyString(u"DbProxyClassLine"), VyDbEntity::desc(), nullptr, 27,
                                    3, 0x401, VyString(u"PROXYLINE"), VyString(u"LineApp"), nullptr,
                                    0, nullptr, nullptr);
  VySmartPtr<VyProxyClass> p = VyProxyClass::newProxyClass();
  p->copyFrom(real);
  EXPECT_EQ(p->proxyClassName(), VyString(u"DbProxyClassLine"));
  EXPECT_EQ(p->proxyDxfName(), VyString(u"PROXYLINE"));
  EXPECT_EQ(p->proxyAppName(), VyString(u"LineApp"));
  EXPECT_EQ(p->proxyFlagsValue(), 0x401u);
  EXPECT_EQ(p->proxyDwgVersion(), 27);
  EXPECT_EQ(p->proxyMaintenanceVersion(), 3);
  EXPECT_EQ(p->itemClassId(), 498);
  EXPECT_TRUE(p->isDerivedFrom(VyDbEntity::desc()));
  p->setItemClassId(499);
  EXPECT_FALSE(p->isDerivedFrom(VyDbEntity::desc()));
  EXPECT_TRUE(p->isDerivedFrom(VyDbObject::desc()));
  vyrxDeleteClass(real);
}

TEST_F(DbProxyClassTest, CopyFromSomethingThatIsNoClassRecordFails) {
  VySmartPtr<VyProxyClass> p = VyProxyClass::newProxyClass();
  EXPECT_EQ(dbObjTestErrorCode([&] { p->copyFrom(nullptr); }), eObjectHasWrongType);
  VySmartPtr<VyDbDatabase> db = newDatabase();
  EXPECT_EQ(dbObjTestErrorCode([&] { p->copyFrom(db.get()); }), eObjectHasWrongType);
}

TEST_F(DbProxyClassTest, CreateMakesTheRealClassOnceItIsRegistered) {
  VySmartPtr<VyProxyClass> p = VyProxyClass::newProxyClass();
  p->setClassName(VyString(u"DbProxyClassLate"));
  // Nothing registers the name yet, and proxy objects cannot be made here.
  EXPECT_EQ(dbObjTestErrorCode([&] { p->create(); }), eNotImplementedYet);
  VyRxClass* real = vyrxCreateClass(VyString(u"DbProxyClassLate"), VyDbObject::desc(),
                                    dbProxyClassRealConstructor, 0, 0, 0, VyString(), VyString(),
                                    nullptr, 0, nullptr, nullptr);
  g_dbProxyClassCreations = 0;
  EXPECT_NE(p->create().get(), nullptr);
  EXPECT_EQ(g_dbProxyClassCreations, 1);
  vyrxDeleteClass(real);
}
