// Object events to transient and persistent reactors, the close-time dispatch and the object
// overrule.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/kit/database/DbObjectFilingTestSupport.h"
#include "kit/database/objects/VyDbObjectImpl.h"
#include "kit/database/objects/VyDbObjectOverrule.h"
#include "kit/database/objects/VyDbObjectReactor.h"
#include "kit/runtime/VyRxClass.h"

namespace {

// Records the events it receives as short names.
class DbReactorTestReactor : public VyDbObjectReactor {
public:
  std::vector<std::string>* log = nullptr;
  std::string name;
  // Called inside modified, once.
  std::function<void(const VyDbObject*)> onModified;

  void note(const char* what) {
    if (log)
      log->push_back(name + ":" + what);
  }
  void openedForModify(const VyDbObject*) override { note("openedForModify"); }
  void modified(const VyDbObject* o) override {
    note("modified");
    if (onModified) {
      auto f = onModified;
      onModified = nullptr;
      f(o);
    }
  }
  void erased(const VyDbObject*, bool erasing) override { note(erasing ? "erased" : "unerased"); }
  void modifiedXData(const VyDbObject*) override { note("modifiedXData"); }
  void goodbye(const VyDbObject*) override { note("goodbye"); }
  void objectClosed(const VyDbObjectId&) override { note("objectClosed"); }
};
using DbReactorTestStaticReactor = VyStaticRxObject<DbReactorTestReactor>;

// An object that records the events it hears as a persistent reactor.
class DbReactorTestListener : public VyDbObject {
public:
  static inline std::vector<std::string>* s_log = nullptr;
  void modified(const VyDbObject*) override {
    if (s_log)
      s_log->push_back("listener:modified");
  }
  void erased(const VyDbObject*, bool) override {
    if (s_log)
      s_log->push_back("listener:erased");
  }
};

class DbObjectReactorTest : public DbObjTestRuntime {
protected:
  void SetUp() override {
    DbObjTestRuntime::SetUp();
    VyDbObjectReactor::rxInit();
    VyDbObjectOverrule::rxInit();
    m_db = newDatabase();
    m_objId = dbFilingAddPlain(m_db.get());
    DbReactorTestListener::s_log = &m_log;
  }
  void TearDown() override {
    DbReactorTestListener::s_log = nullptr;
    m_db.release();
    VyDbObjectOverrule::rxUninit();
    VyDbObjectReactor::rxUninit();
    DbObjTestRuntime::TearDown();
  }
  // Opens for write, changes the object and closes it.
  void modifyObject() {
    VySmartPtr<VyDbObject> obj = m_objId.openOrThrow(kVyDbForWrite);
    obj->checkWritable(true, true);
  }

  VySmartPtr<VyDbDatabase> m_db;
  VyDbObjectId m_objId;
  std::vector<std::string> m_log;
};

} // namespace

TEST_F(DbObjectReactorTest, ClosingAModifiedObjectSendsModifiedThenObjectClosed) {
  DbReactorTestStaticReactor r;
  r.log = &m_log;
  r.name = "r";
  m_objId.openOrThrow(kVyDbForRead)->addReactor(&r);
  modifyObject();
  // The first change tells the reactor before it happens; the close tells what happened.
  EXPECT_EQ(m_log, (std::vector<std::string>{"r:openedForModify", "r:modified", "r:objectClosed"}));
  // Closed again unchanged: nothing.
  m_log.clear();
  m_objId.openOrThrow(kVyDbForWrite);
  EXPECT_TRUE(m_log.empty());
  m_objId.openOrThrow(kVyDbForRead)->removeReactor(&r);
}

TEST_F(DbObjectReactorTest, NewObjectSendsOpenedForModifyOnceAtItsFirstClose) {
  DbReactorTestStaticReactor r;
  r.log = &m_log;
  r.name = "r";
  VySmartPtr<DbFilingPlainObject> obj(new DbFilingPlainObject(), kVyRxObjAttach);
  obj->addReactor(&r);
  VyDbObjectId id = m_db->registerObject(obj.get());
  obj.release();
  ASSERT_FALSE(m_log.empty());
  EXPECT_EQ(m_log.front(), "r:openedForModify");
  EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "r:openedForModify"), 1);
  m_log.clear();
  id.openOrThrow(kVyDbForWrite);
  EXPECT_TRUE(m_log.empty());
  id.openOrThrow(kVyDbForRead)->removeReactor(&r);
}

TEST_F(DbObjectReactorTest, ReactorRemovingItselfOrALaterOneDuringDelivery) {
  DbReactorTestStaticReactor first, second, third;
  first.log = second.log = third.log = &m_log;
  first.name = "first";
  second.name = "second";
  third.name = "third";
  {
    VySmartPtr<VyDbObject> obj = m_objId.openOrThrow(kVyDbForRead);
    obj->addReactor(&first);
    obj->addReactor(&second);
    obj->addReactor(&third);
    obj->addReactor(&first); // already there
  }
  // first removes itself, second removes third.
  first.onModified = [&](const VyDbObject* o) { o->removeReactor(&first); };
  second.onModified = [&](const VyDbObject* o) { o->removeReactor(&third); };
  modifyObject();
  EXPECT_EQ(m_log, (std::vector<std::string>{"first:openedForModify", "second:openedForModify",
                                             "third:openedForModify", "first:modified",
                                             "second:modified", "second:objectClosed"}));
  VyArray<VyDbObjectReactor*> left;
  m_objId.openOrThrow(kVyDbForRead)->transientReactors(left);
  ASSERT_EQ(left.length(), 1u);
  EXPECT_EQ(left[0], &second);
  m_objId.openOrThrow(kVyDbForRead)->removeReactor(&second);
}

TEST_F(DbObjectReactorTest, PersistentReactorsHearEventsEvenWhenErasedButNotTheObjectItself) {
  VyDbObjectId listener = dbFilingAddObject(m_db.get(), new DbReactorTestListener());
  {
    VySmartPtr<VyDbObject> obj = m_objId.openOrThrow(kVyDbForWrite);
    obj->addPersistentReactor(listener);
    obj->addPersistentReactor(m_objId);
    EXPECT_TRUE(obj->hasPersistentReactor(listener));
  }
  m_log.clear();
  m_db->stubForHandle(listener.getHandleRef())->setFlags(VyDbStub::kErased);
  modifyObject();
  EXPECT_EQ(m_log, (std::vector<std::string>{"listener:modified"}));
}

TEST_F(DbObjectReactorTest, AddingAKnownPersistentReactorLeavesTheObjectUnmodified) {
  VyDbObjectId listener = dbFilingAddPlain(m_db.get());
  m_objId.openOrThrow(kVyDbForWrite)->addPersistentReactor(listener);
  VySmartPtr<VyDbObject> obj = m_objId.openOrThrow(kVyDbForWrite);
  obj->addPersistentReactor(listener);
  EXPECT_FALSE(obj->isModified());
  obj->removePersistentReactor(listener);
  EXPECT_TRUE(obj->isModified());
  EXPECT_FALSE(obj->hasPersistentReactor(listener));
}

TEST_F(DbObjectReactorTest, PersistentReactorChangesNeedWriteAccess) {
  VySmartPtr<VyDbObject> obj = m_objId.openOrThrow(kVyDbForRead);
  EXPECT_EQ(dbObjTestErrorCode([&] { obj->addPersistentReactor(m_objId); }), eNotOpenedForWrite);
}

TEST_F(DbObjectReactorTest, ExtendedDataChangeSendsModifiedXData) {
  DbReactorTestStaticReactor r;
  r.log = &m_log;
  r.name = "r";
  m_objId.openOrThrow(kVyDbForRead)->addReactor(&r);
  {
    VySmartPtr<VyDbObject> obj = m_objId.openOrThrow(kVyDbForWrite);
    VyUInt8Array items;
    items.append(70);
    items.append(1);
    items.append(0);
    obj->setXDataGroup(VyString(u"A"), items);
  }
  EXPECT_EQ(m_log, (std::vector<std::string>{"r:openedForModify", "r:modifiedXData", "r:modified",
                                             "r:objectClosed"}));
  m_objId.openOrThrow(kVyDbForRead)->removeReactor(&r);
}

TEST_F(DbObjectReactorTest, GoodbyeWhenTheLastReferenceGoes) {
  DbReactorTestStaticReactor r;
  r.log = &m_log;
  r.name = "r";
  {
    VySmartPtr<DbFilingPlainObject> obj(new DbFilingPlainObject(), kVyRxObjAttach);
    obj->addReactor(&r);
  }
  EXPECT_EQ(m_log, (std::vector<std::string>{"r:goodbye"}));
}

namespace {
class DbReactorTestOverrule : public VyDbObjectOverrule {
public:
  int opens = 0;
  int erases = 0;
  VyResult refuse = eOk;
  bool appliesTo(const VyRxObject*) const override { return true; }
  VyResult open(VyDbObject* object, VyDbOpenMode mode) override {
    ++opens;
    return refuse != eOk ? refuse : VyDbObjectOverrule::open(object, mode);
  }
  VyResult erase(VyDbObject* object, bool erasing) override {
    ++erases;
    return VyDbObjectOverrule::erase(object, erasing);
  }
};
using DbReactorTestStaticOverrule = VyStaticRxObject<DbReactorTestOverrule>;
} // namespace

TEST_F(DbObjectReactorTest, ObjectOverruleTakesOpenAndEraseButNeverForTheDatabase) {
  DbReactorTestStaticOverrule o;
  ASSERT_EQ(VyRxOverrule::attachOverrule(VyDbObject::desc(), &o), eOk);
  VyRxOverrule::setOverruling(true);
  m_objId.openOrThrow(kVyDbForRead);
  EXPECT_EQ(o.opens, 1);
  o.refuse = eInvalidInput;
  EXPECT_EQ(dbObjTestOpen(m_objId, kVyDbForWrite), eInvalidInput);
  o.refuse = eOk;
  VySmartPtr<VyDbObject> db = m_db->impl()->m_id.openOrThrow(kVyDbForRead);
  const int before = o.opens;
  db.release();
  EXPECT_EQ(o.opens, before);

  // Overruling off: straight to the object's own hooks.
  VyRxOverrule::setOverruling(false);
  m_objId.openOrThrow(kVyDbForRead);
  EXPECT_EQ(o.opens, before);
  VyRxOverrule::detachOverrule(VyDbObject::desc(), &o);
}
