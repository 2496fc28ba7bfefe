// Protocol reactors: managers per class record, lists per reactor class, and their iterators.
#include <gtest/gtest.h>

#include "tests/kit/runtime/RuntimeTestSupport.h"

#include <functional>
#include <vector>

#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxDictionary.h"
#include "kit/runtime/VyRxInit.h"
#include "kit/runtime/VyRxProtocolReactor.h"
#include "kit/runtime/VyRxSystemServices.h"
#include "kit/runtime/VyString.h"

// A reactor class with a record of its own, so that lists can be made for it.
class ProtoTestReactor : public VyRxProtocolReactor {
public:
  VY_RX_DECLARE_MEMBERS(ProtoTestReactor);
  explicit ProtoTestReactor(bool* destroyed = nullptr) : m_pDestroyed(destroyed) {}
  ~ProtoTestReactor() override {
    if (m_pDestroyed)
      *m_pDestroyed = true;
  }

private:
  bool* m_pDestroyed;
};
VY_RX_DEFINE_MEMBERS(ProtoTestReactor, VyRxProtocolReactor, nullptr)

namespace {

VySmartPtr<ProtoTestReactor> protoTestReactor(bool* destroyed = nullptr) {
  return VySmartPtr<ProtoTestReactor>(new VyRxObjectImpl<ProtoTestReactor>(destroyed),
                                      kVyRxObjAttach);
}

// A plain reactor that answers for no reactor class of the tests.
class ProtoTestPlainReactor : public VyRxProtocolReactor {};

// The six records, the test's reactor record and two watched classes (a base and a derived one)
// plus a second reactor class.
class ProtocolReactorTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!VyRxProtocolReactor::desc()) {
      vyrxInitProtocolReactorClasses();
      m_ownRecords = true;
    }
    ProtoTestReactor::rxInit();
    vyrxInitClass(watched, u"ProtoTestWatched", VyRxObject::desc());
    vyrxInitClass(derived, u"ProtoTestDerived", watched);
    vyrxInitClass(otherReactorClass, u"ProtoTestOtherReactor", VyRxProtocolReactor::desc());
    factory = vyrxNewProtocolReactorManagerFactory();
  }
  void TearDown() override {
    factory.release();
    vyrxUninitClass(otherReactorClass);
    vyrxUninitClass(derived);
    vyrxUninitClass(watched);
    ProtoTestReactor::rxUninit();
    if (m_ownRecords)
      vyrxUninitProtocolReactorClasses();
  }

  static std::vector<VyRxProtocolReactor*> walk(VyRxProtocolReactorList* list) {
    std::vector<VyRxProtocolReactor*> seen;
    VySmartPtr<VyRxProtocolReactorIterator> it = list->reactorsIterator();
    for (; !it->done(); it->next())
      seen.push_back(it->object().get());
    return seen;
  }

  VyRxClass* watched = nullptr;
  VyRxClass* derived = nullptr;
  VyRxClass* otherReactorClass = nullptr;
  VySmartPtr<VyRxProtocolReactorManagerFactory> factory;
  bool m_ownRecords = false;
};

TEST_F(ProtocolReactorTest, EachRecordHasOneManagerOfItsOwn) {
  EXPECT_EQ(factory->runtimeClass(), VyRxProtocolReactorManagerFactory::desc());
  VyRxProtocolReactorManager* m = factory->managerForClass(watched);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(factory->managerForClass(watched), m);
  EXPECT_EQ(watched->findExtension(VyRxProtocolReactorManager::desc()).get(), m);
  VyRxProtocolReactorManager* d = factory->managerForClass(derived);
  EXPECT_NE(d, m);
  EXPECT_EQ(m->runtimeClass(), VyRxProtocolReactorManager::desc());
  EXPECT_EQ(vyTestErrorCode([&] { factory->managerForClass(nullptr); }), eInvalidInput);
}

TEST_F(ProtocolReactorTest, SomethingElseUnderTheManagerClassIsRefused) {
  VyStaticRxObject<ProtoTestPlainReactor> notAManager;
  watched->addExtension(VyRxProtocolReactorManager::desc(), &notAManager);
  EXPECT_EQ(vyTestErrorCode([&] { factory->managerForClass(watched); }), eNotThatKindOfClass);
  watched->removeExtension(VyRxProtocolReactorManager::desc());
}

TEST_F(ProtocolReactorTest, ListsAreMadeOncePerReactorClassAndWalkedByAddress) {
  VyRxProtocolReactorManager* m = factory->managerForClass(watched);
  EXPECT_TRUE(m->listsIterator()->done());
  VyRxProtocolReactorList* a = m->listForClass(ProtoTestReactor::desc());
  VyRxProtocolReactorList* b = m->listForClass(otherReactorClass);
  EXPECT_EQ(m->listForClass(ProtoTestReactor::desc()), a);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->acceptedClass(), ProtoTestReactor::desc());
  EXPECT_EQ(vyTestErrorCode([&] { m->listForClass(nullptr); }), eInvalidInput);

  std::vector<VyRxProtocolReactorList*> lists;
  VySmartPtr<VyRxProtocolReactorListIterator> it = m->listsIterator();
  for (; !it->done(); it->next())
    lists.push_back(it->object());
  EXPECT_EQ(it->object(), nullptr);
  EXPECT_FALSE(it->next());
  const bool aFirst = std::less<VyRxClass*>()(ProtoTestReactor::desc(), otherReactorClass);
  EXPECT_EQ(lists, (aFirst ? std::vector<VyRxProtocolReactorList*>{a, b}
                           : std::vector<VyRxProtocolReactorList*>{b, a}));
  it->start();
  EXPECT_EQ(it->object(), lists[0]);
}

TEST_F(ProtocolReactorTest, AttachingChecksTheReactorClassAndKeepsDuplicates) {
  VyRxProtocolReactorList* list =
      factory->managerForClass(watched)->listForClass(ProtoTestReactor::desc());
  EXPECT_TRUE(list->reactorsIterator()->done());
  EXPECT_EQ(list->reactorsIterator()->object(), nullptr);

  VyStaticRxObject<ProtoTestPlainReactor> plain;
  EXPECT_FALSE(list->attachReactor(&plain));
  EXPECT_FALSE(list->attachReactor(nullptr));
  EXPECT_TRUE(walk(list).empty());

  VySmartPtr<ProtoTestReactor> r1 = protoTestReactor();
  VySmartPtr<ProtoTestReactor> r2 = protoTestReactor();
  EXPECT_TRUE(list->attachReactor(r1.get()));
  EXPECT_TRUE(list->attachReactor(r2.get()));
  EXPECT_TRUE(list->attachReactor(r1.get()));
  EXPECT_EQ(walk(list), (std::vector<VyRxProtocolReactor*>{r1.get(), r2.get(), r1.get()}));
  list->detachReactor(r1.get());
  EXPECT_EQ(walk(list), (std::vector<VyRxProtocolReactor*>{r2.get(), r1.get()}));
  list->detachReactor(&plain); // not in the list: nothing
  EXPECT_EQ(walk(list).size(), 2u);
  VySmartPtr<VyRxProtocolReactorIterator> it = list->reactorsIterator();
  EXPECT_EQ(it->acceptedClass(), ProtoTestReactor::desc());
}

TEST_F(ProtocolReactorTest, AListHoldsItsReactors) {
  bool destroyed = false;
  VyRxProtocolReactorList* list =
      factory->managerForClass(watched)->listForClass(ProtoTestReactor::desc());
  VySmartPtr<ProtoTestReactor> r = protoTestReactor(&destroyed);
  ASSERT_TRUE(list->attachReactor(r.get()));
  VyRxProtocolReactor* raw = r.get();
  r.release(); // a reactor dropped without detaching stays valid in the list
  EXPECT_FALSE(destroyed);
  EXPECT_EQ(walk(list), std::vector<VyRxProtocolReactor*>{raw});
  list->detachReactor(raw);
  EXPECT_TRUE(destroyed);
}

TEST_F(ProtocolReactorTest, AWalkEndsWhenReactorsAreDetachedUnderIt) {
  VyRxProtocolReactorList* list =
      factory->managerForClass(watched)->listForClass(ProtoTestReactor::desc());
  VySmartPtr<ProtoTestReactor> a = protoTestReactor();
  VySmartPtr<ProtoTestReactor> b = protoTestReactor();
  VySmartPtr<ProtoTestReactor> c = protoTestReactor();
  list->attachReactor(a.get());
  list->attachReactor(b.get());
  list->attachReactor(c.get());

  VySmartPtr<VyRxProtocolReactorIterator> it = list->reactorsIterator();
  ASSERT_TRUE(it->next());
  EXPECT_EQ(it->object().get(), b.get());
  // At position 1 with three reactors, two go: the position now lies past the end.
  list->detachReactor(a.get());
  list->detachReactor(b.get());
  EXPECT_TRUE(it->done());
  EXPECT_EQ(it->object(), nullptr);
  EXPECT_FALSE(it->next());
  EXPECT_TRUE(it->done());

  // A walk that detaches each reactor as it goes finishes.
  list->attachReactor(a.get());
  list->attachReactor(b.get());
  int steps = 0;
  for (it->start(); !it->done() && steps < 10; it->next(), ++steps)
    list->detachReactor(it->object().get());
  EXPECT_LT(steps, 10);
  EXPECT_TRUE(it->done());
}

TEST_F(ProtocolReactorTest, IteratorsHoldWhatTheyWalk) {
  VySmartPtr<ProtoTestReactor> r = protoTestReactor();
  VySmartPtr<VyRxProtocolReactorIterator> reactors;
  VySmartPtr<VyRxProtocolReactorListIterator> lists;
  {
    VyRxProtocolReactorManager* m = factory->managerForClass(watched);
    m->listForClass(ProtoTestReactor::desc())->attachReactor(r.get());
    reactors = m->listForClass(ProtoTestReactor::desc())->reactorsIterator();
    lists = m->listsIterator();
  }
  // The record lets go of its manager (and so of the manager's lists).
  watched->removeExtension(VyRxProtocolReactorManager::desc());
  EXPECT_EQ(reactors->object().get(), r.get());
  EXPECT_EQ(reactors->acceptedClass(), ProtoTestReactor::desc());
  ASSERT_NE(lists->object(), nullptr);
  EXPECT_EQ(lists->object()->acceptedClass(), ProtoTestReactor::desc());
  // A new manager is made on the next request.
  EXPECT_TRUE(factory->managerForClass(watched)->listsIterator()->done());
}

TEST_F(ProtocolReactorTest, ListsMadeDuringAWalkDoNotRepeatEntries) {
  VyRxProtocolReactorManager* m = factory->managerForClass(watched);
  VyRxClass* low = std::less<VyRxClass*>()(ProtoTestReactor::desc(), otherReactorClass)
                       ? ProtoTestReactor::desc()
                       : otherReactorClass;
  VyRxClass* high = low == otherReactorClass ? ProtoTestReactor::desc() : otherReactorClass;
  m->listForClass(high);
  VySmartPtr<VyRxProtocolReactorListIterator> it = m->listsIterator();
  EXPECT_EQ(it->object()->acceptedClass(), high);
  m->listForClass(low); // sorts before the current entry
  EXPECT_EQ(it->object()->acceptedClass(), high);
  EXPECT_FALSE(it->next());
  it->start();
  EXPECT_EQ(it->object()->acceptedClass(), low);
}

TEST_F(ProtocolReactorTest, RecordsRefuseToBeCreatedOrDeletedTwice) {
  if (!m_ownRecords)
    GTEST_SKIP() << "the runtime owns the records";
  const char16_t* names[] = {u"VyRxProtocolReactor",        u"VyRxProtocolReactorIterator",
                             u"VyRxProtocolReactorList",    u"VyRxProtocolReactorListIterator",
                             u"VyRxProtocolReactorManager", u"VyRxProtocolReactorManagerFactory"};
  VyRxClass* records[] = {
      VyRxProtocolReactor::desc(),        VyRxProtocolReactorIterator::desc(),
      VyRxProtocolReactorList::desc(),    VyRxProtocolReactorListIterator::desc(),
      VyRxProtocolReactorManager::desc(), VyRxProtocolReactorManagerFactory::desc()};
  for (int i = 0; i < 6; ++i) {
    ASSERT_NE(records[i], nullptr);
    EXPECT_TRUE(records[i]->name() == names[i]);
    EXPECT_EQ(records[i]->myParent(), VyRxObject::desc());
  }
  EXPECT_EQ(vyTestErrorCode([] { vyrxInitProtocolReactorClasses(); }), eExtendedError);

  // The test's own records derive from these; take them down first.
  vyrxUninitClass(otherReactorClass);
  ProtoTestReactor::rxUninit();
  vyrxUninitProtocolReactorClasses();
  EXPECT_EQ(VyRxProtocolReactorManagerFactory::desc(), nullptr);
  EXPECT_EQ(vyTestErrorCode([] { vyrxUninitProtocolReactorClasses(); }), eNotInitializedYet);
  EXPECT_EQ(vyTestErrorCode([&] { factory->managerForClass(watched); }), eNotInitializedYet);
  vyrxInitProtocolReactorClasses();
  ProtoTestReactor::rxInit();
  vyrxInitClass(otherReactorClass, u"ProtoTestOtherReactor", VyRxProtocolReactor::desc());
}

} // namespace

namespace {

TEST(ProtocolReactorServiceTest, TheRunningRuntimeOffersTheFactory) {
  VySmartPtr<VyRxSystemServices> services(
      VyRxObjectImpl<RxSystemServicesImpl>::createObject().detach(), kVyRxObjAttach);
  ASSERT_TRUE(vyrxInitialize(services.get()));
  const bool wired = VyRxProtocolReactorManagerFactory::desc() != nullptr;
  VySmartPtr<VyRxProtocolReactorManagerFactory> factory;
  VyRxProtocolReactorManager* manager = nullptr;
  if (VySmartPtr<VyRxDictionary> dict = vyrxServiceDictionary()) {
    factory = VySmartPtr<VyRxProtocolReactorManagerFactory>::query(
        dict->getAt(u"ProtocolReactorManager").get());
    if (factory)
      manager = factory->managerForClass(VyRxDictionary::desc());
  }
  const bool managerAttached =
      manager &&
      VyRxDictionary::desc()->findExtension(VyRxProtocolReactorManager::desc()).get() == manager;
  factory.release();
  vyrxUninitialize();
  if (!wired)
    GTEST_SKIP() << "the runtime start does not offer the factory yet";
  EXPECT_TRUE(managerAttached);
  EXPECT_FALSE(vyrxServiceDictionary());
}

} // namespace
