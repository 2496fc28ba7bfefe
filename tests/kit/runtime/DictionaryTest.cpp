#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "kit/runtime/VyError.h"
#include "kit/runtime/VyMutex.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxDictionaryImpl.h"

namespace {

// A plain counted value to store.
class DictionaryTestValue : public VyRxObject {
public:
  explicit DictionaryTestValue(int n) : m_n(n) {}
  int number() const { return m_n; }

private:
  int m_n;
};

VySmartPtr<VyRxObject> dictionaryTestValue(int n) {
  return VyRxObjectImpl<DictionaryTestValue, VyRxObject>::createObject(n);
}

int dictionaryTestNumber(const VySmartPtr<VyRxObject>& p) {
  return p ? static_cast<DictionaryTestValue*>(p.get())->number() : -1;
}

std::string dictionaryTestUtf8(const VyString& s) { return s.toUtf8(); }

enum class DictionaryTestKind { CaseSensitive, NoCase, NoCaseAux };

VySmartPtr<VyRxDictionary> dictionaryTestMake(DictionaryTestKind kind) {
  switch (kind) {
  case DictionaryTestKind::CaseSensitive:
    return vyrxNewCaseSensitiveDictionary();
  case DictionaryTestKind::NoCase:
    return vyrxNewCaseInsensitiveDictionary();
  case DictionaryTestKind::NoCaseAux:
    return VyRxObjectImpl<VyRxDictionaryNoCaseAux, VyRxDictionary>::createObject();
  }
  return nullptr;
}

// Visits an iterator to the end, as "key:id" items.
std::vector<std::string> dictionaryTestWalk(VyRxDictionaryIterator* it) {
  std::vector<std::string> seen;
  for (; !it->done(); it->next())
    seen.push_back(dictionaryTestUtf8(it->currentKey()) + ":" + std::to_string(it->currentId()));
  return seen;
}

VyResult dictionaryTestErrorCode(const std::function<void()>& f) {
  try {
    f();
  } catch (const VyError& e) {
    return e.code();
  }
  return eOk;
}

class DictionaryTest : public ::testing::Test {
protected:
  void SetUp() override {
    VyRxIterator::rxInit();
    VyRxDictionaryIterator::rxInit();
    VyRxDictionary::rxInit();
  }
  void TearDown() override {
    vyThreadsCounter().setThreadCount(1);
    VyRxDictionary::rxUninit();
    VyRxDictionaryIterator::rxUninit();
    VyRxIterator::rxUninit();
  }

  // "b", "a", "c" put in that order: ids 0, 1, 2.
  static VySmartPtr<VyRxDictionary> makeBac(DictionaryTestKind kind) {
    VySmartPtr<VyRxDictionary> d = dictionaryTestMake(kind);
    const char16_t* keys[] = {u"b", u"a", u"c"};
    for (int i = 0; i < 3; ++i) {
      uint32_t id = 99;
      EXPECT_FALSE(d->putByKey(VyString(keys[i]), dictionaryTestValue(i).get(), &id));
      EXPECT_EQ(id, uint32_t(i));
    }
    return d;
  }
};

TEST_F(DictionaryTest, KeyOrderAndIdOrder) {
  for (DictionaryTestKind kind : {DictionaryTestKind::CaseSensitive, DictionaryTestKind::NoCase,
                                  DictionaryTestKind::NoCaseAux}) {
    VySmartPtr<VyRxDictionary> d = makeBac(kind);
    EXPECT_EQ(d->entryCount(), 3u);
    EXPECT_EQ(dictionaryTestWalk(d->newIterator(kVyDictKeyOrder).get()),
              (std::vector<std::string>{"a:1", "b:0", "c:2"}));
    EXPECT_EQ(dictionaryTestWalk(d->newIterator(kVyDictIdUp).get()),
              (std::vector<std::string>{"b:0", "a:1", "c:2"}));
    EXPECT_EQ(dictionaryTestWalk(d->newIterator(kVyDictIdDown).get()),
              (std::vector<std::string>{"c:2", "a:1", "b:0"}));
  }
}

TEST_F(DictionaryTest, OrdinalOrderComparesUnsignedUnitsAndPrefixesFirst) {
  VySmartPtr<VyRxDictionary> d = vyrxNewCaseSensitiveDictionary();
  const char16_t* keys[] = {u"\xE9t\xE9", u"ab", u"a", u"B", u"b", u"\x4E2D"};
  for (const char16_t* k : keys)
    d->putByKey(VyString(k), dictionaryTestValue(0).get());
  std::vector<std::string> order;
  for (VySmartPtr<VyRxDictionaryIterator> it = d->newIterator(); !it->done(); it->next())
    order.push_back(dictionaryTestUtf8(it->currentKey()));
  EXPECT_EQ(order,
            (std::vector<std::string>{"B", "a", "ab", "b", "\xC3\xA9t\xC3\xA9", "\xE4\xB8\xAD"}));
}

TEST_F(DictionaryTest, CaseSensitivityOfLookup) {
  struct Case {
    DictionaryTestKind kind;
    const char16_t* stored;
    const char16_t* asked;
    bool found;
    bool caseSensitive;
  };
  const Case cases[] = {
      {DictionaryTestKind::NoCase, u"ClassDictionary", u"CLASSDICTIONARY", true, false},
      {DictionaryTestKind::NoCase, u"ClassDictionary", u"classdictionary", true, false},
      {DictionaryTestKind::NoCaseAux, u"LINE", u"line", true, false},
      {DictionaryTestKind::NoCase, u"\xC4rger", u"\xE4RGER", true, false},
      {DictionaryTestKind::CaseSensitive, u"ClassDictionary", u"CLASSDICTIONARY", false, true},
      {DictionaryTestKind::CaseSensitive, u"ClassDictionary", u"ClassDictionary", true, true},
      {DictionaryTestKind::NoCase, u"ClassDictionary", u"ClassDictionar", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(dictionaryTestUtf8(VyString(c.asked)));
    VySmartPtr<VyRxDictionary> d = dictionaryTestMake(c.kind);
    EXPECT_EQ(d->isCaseSensitive(), c.caseSensitive);
    d->putByKey(VyString(c.stored), dictionaryTestValue(7).get());
    EXPECT_EQ(d->hasKey(VyString(c.asked)), c.found);
    EXPECT_EQ(dictionaryTestNumber(d->getByKey(VyString(c.asked))), c.found ? 7 : -1);
    EXPECT_EQ(d->idOfKey(VyString(c.asked)), c.found ? 0u : VyRxDictionary::kNoId);
  }
}

TEST_F(DictionaryTest, PutOnExistingKeyReplacesValueAndKeepsIdAndKey) {
  VySmartPtr<VyRxDictionary> d = vyrxNewCaseInsensitiveDictionary();
  VySmartPtr<VyRxObject> first = dictionaryTestValue(1);
  VySmartPtr<VyRxObject> second = dictionaryTestValue(2);
  uint32_t id = 99;
  EXPECT_FALSE(d->putByKey(VyString(u"Line"), first.get(), &id));
  EXPECT_EQ(id, 0u);
  EXPECT_EQ(first->referenceCount(), 2u); // the dictionary holds one
  VySmartPtr<VyRxObject> previous = d->putByKey(VyString(u"LINE"), second.get(), &id);
  EXPECT_EQ(previous.get(), first.get());
  EXPECT_EQ(id, 0u);
  EXPECT_EQ(d->entryCount(), 1u);
  EXPECT_EQ(dictionaryTestUtf8(d->keyOfId(0)), "Line");
  previous = nullptr;
  EXPECT_EQ(first->referenceCount(), 1u);
  EXPECT_EQ(second->referenceCount(), 2u);
  d = nullptr; // destroying the dictionary releases what it holds
  EXPECT_EQ(second->referenceCount(), 1u);
}

TEST_F(DictionaryTest, RemovedIdIsReusedFirst) {
  VySmartPtr<VyRxDictionary> d = makeBac(DictionaryTestKind::CaseSensitive);
  EXPECT_EQ(dictionaryTestNumber(d->removeById(1)), 1);
  EXPECT_EQ(d->entryCount(), 2u);
  EXPECT_FALSE(d->hasId(1));
  EXPECT_FALSE(d->getById(1));
  EXPECT_FALSE(d->hasKey(VyString(u"a")));
  EXPECT_EQ(dictionaryTestUtf8(d->keyOfId(1)), "a"); // a removed entry keeps its old key
  EXPECT_FALSE(d->removeById(1));

  uint32_t id = 99;
  d->putByKey(VyString(u"d"), dictionaryTestValue(3).get(), &id);
  EXPECT_EQ(id, 1u);
  EXPECT_EQ(d->entryCount(), 3u);
  EXPECT_EQ(dictionaryTestUtf8(d->keyOfId(1)), "d");
  EXPECT_EQ(dictionaryTestWalk(d->newIterator().get()),
            (std::vector<std::string>{"b:0", "c:2", "d:1"}));
}

TEST_F(DictionaryTest, RemovingHighestIdShortensEntries) {
  VySmartPtr<VyRxDictionary> d = makeBac(DictionaryTestKind::CaseSensitive);
  EXPECT_EQ(dictionaryTestNumber(d->removeByKey(VyString(u"c"))), 2);
  EXPECT_EQ(dictionaryTestErrorCode([&] { d->keyOfId(2); }), eInvalidIndex);
  EXPECT_FALSE(d->getById(2));
  EXPECT_EQ(d->entryCount(), 2u);
  uint32_t id = 99;
  d->putByKey(VyString(u"e"), dictionaryTestValue(4).get(), &id);
  EXPECT_EQ(id, 2u);
  // Several removals: the chain of freed ids is taken newest first.
  d->removeById(0);
  d->removeById(1);
  EXPECT_EQ(d->entryCount(), 1u);
  d->putByKey(VyString(u"f"), dictionaryTestValue(5).get(), &id);
  EXPECT_EQ(id, 1u);
  d->putByKey(VyString(u"g"), dictionaryTestValue(6).get(), &id);
  EXPECT_EQ(id, 0u);
  d->putByKey(VyString(u"h"), dictionaryTestValue(7).get(), &id);
  EXPECT_EQ(id, 3u);
  EXPECT_EQ(d->entryCount(), 4u);
}

TEST_F(DictionaryTest, LookupsOfAbsentEntries) {
  VySmartPtr<VyRxDictionary> d = makeBac(DictionaryTestKind::NoCase);
  EXPECT_EQ(d->idOfKey(VyString(u"zz")), 0xFFFFFFFFu);
  EXPECT_FALSE(d->getByKey(VyString(u"zz")));
  EXPECT_FALSE(d->removeByKey(VyString(u"zz")));
  EXPECT_FALSE(d->getById(3));
  EXPECT_FALSE(d->hasId(0xFFFFFFFFu));
  EXPECT_EQ(dictionaryTestErrorCode([&] { d->keyOfId(3); }), eInvalidIndex);
  EXPECT_FALSE(d->removeById(3));
  EXPECT_EQ(d->entryCount(), 3u);
}

TEST_F(DictionaryTest, PutByIdReplacesOnlyLiveEntries) {
  VySmartPtr<VyRxDictionary> d = makeBac(DictionaryTestKind::CaseSensitive);
  VySmartPtr<VyRxObject> old = d->putById(1, dictionaryTestValue(10).get());
  EXPECT_EQ(dictionaryTestNumber(old), 1);
  EXPECT_EQ(dictionaryTestNumber(d->getByKey(VyString(u"a"))), 10);
  EXPECT_EQ(dictionaryTestErrorCode([&] { d->putById(3, dictionaryTestValue(0).get()); }),
            eKeyNotFound);
  EXPECT_EQ(dictionaryTestErrorCode([&] { d->putById(0, nullptr); }), eInvalidInput);
  EXPECT_EQ(dictionaryTestErrorCode([&] { d->putByKey(VyString(u"x"), nullptr); }), eInvalidInput);
  // A removed entry cannot be revived by id: no key would find it.
  d->removeById(1);
  EXPECT_EQ(dictionaryTestErrorCode([&] { d->putById(1, dictionaryTestValue(0).get()); }),
            eKeyNotFound);
  EXPECT_FALSE(d->getById(1));
  EXPECT_EQ(d->entryCount(), 2u);
}

TEST_F(DictionaryTest, RenameMovesEntryInKeyOrder) {
  VySmartPtr<VyRxDictionary> d = makeBac(DictionaryTestKind::CaseSensitive);
  EXPECT_TRUE(d->renameEntry(1, VyString(u"z")));
  EXPECT_FALSE(d->hasKey(VyString(u"a")));
  EXPECT_EQ(d->idOfKey(VyString(u"z")), 1u);
  EXPECT_EQ(dictionaryTestNumber(d->getByKey(VyString(u"z"))), 1);
  EXPECT_EQ(dictionaryTestWalk(d->newIterator().get()),
            (std::vector<std::string>{"b:0", "c:2", "z:1"}));
  EXPECT_TRUE(d->renameEntry(2, VyString(u"a")));
  EXPECT_EQ(dictionaryTestWalk(d->newIterator().get()),
            (std::vector<std::string>{"a:2", "b:0", "z:1"}));
  // Every key is still found where the binary search looks.
  for (const char16_t* k : {u"a", u"b", u"z"})
    EXPECT_TRUE(d->hasKey(VyString(k)));
}

TEST_F(DictionaryTest, RenameRefusesDuplicateAndMissingEntries) {
  VySmartPtr<VyRxDictionary> d = makeBac(DictionaryTestKind::NoCase);
  EXPECT_FALSE(d->renameEntry(0, VyString(u"A"))); // "a" is id 1's key
  EXPECT_EQ(dictionaryTestUtf8(d->keyOfId(0)), "b");
  EXPECT_EQ(d->idOfKey(VyString(u"a")), 1u);
  EXPECT_FALSE(d->renameEntry(3, VyString(u"q")));
  d->removeById(1);
  EXPECT_FALSE(d->renameEntry(1, VyString(u"q"))); // removed
  EXPECT_FALSE(d->hasKey(VyString(u"q")));
  // A change of case only is a rename onto the entry's own key.
  EXPECT_TRUE(d->renameEntry(0, VyString(u"B")));
  EXPECT_EQ(dictionaryTestUtf8(d->keyOfId(0)), "B");
  EXPECT_EQ(d->idOfKey(VyString(u"b")), 0u);
  EXPECT_EQ(d->entryCount(), 2u);
}

TEST_F(DictionaryTest, IteratorContract) {
  VySmartPtr<VyRxDictionary> d = makeBac(DictionaryTestKind::CaseSensitive);
  EXPECT_FALSE(d->newIterator(3));
  EXPECT_FALSE(d->newIterator(-1));

  d->removeById(1);
  VySmartPtr<VyRxDictionaryIterator> it = d->newIterator(kVyDictIdDown);
  ASSERT_FALSE(it->done());
  EXPECT_EQ(it->currentId(), 2u);
  EXPECT_EQ(dictionaryTestNumber(it->object()), 2);
  EXPECT_TRUE(it->next());
  EXPECT_EQ(it->currentId(), 0u);
  EXPECT_EQ(dictionaryTestUtf8(it->currentKey()), "b");
  EXPECT_FALSE(it->next());
  EXPECT_TRUE(it->done());
  EXPECT_FALSE(it->next());
  EXPECT_EQ(dictionaryTestErrorCode([&] { it->object(); }), eInvalidIndex);
  EXPECT_EQ(dictionaryTestErrorCode([&] { it->currentKey(); }), eInvalidIndex);
  EXPECT_EQ(dictionaryTestErrorCode([&] { it->currentId(); }), eInvalidIndex);

  VySmartPtr<VyRxDictionary> empty = vyrxNewCaseInsensitiveDictionary();
  for (int kind = 0; kind < 3; ++kind) {
    VySmartPtr<VyRxDictionaryIterator> e = empty->newIterator(kind);
    EXPECT_TRUE(e->done());
    EXPECT_FALSE(e->next());
  }
}

TEST_F(DictionaryTest, IteratorIsASnapshotAndHoldsNoLock) {
  VySmartPtr<VyRxDictionary> d = makeBac(DictionaryTestKind::NoCase);
  VySmartPtr<VyRxDictionaryIterator> it = d->newIterator();
  // The iterating thread changes the dictionary: the walk is not disturbed.
  d->removeByKey(VyString(u"b"));
  d->putByKey(VyString(u"aa"), dictionaryTestValue(9).get());
  EXPECT_EQ(dictionaryTestNumber(it->object()), 1);
  it->next();
  EXPECT_EQ(dictionaryTestUtf8(it->currentKey()), "b");
  EXPECT_EQ(dictionaryTestNumber(it->object()), 0); // removed, but kept alive by the iterator

  // Another thread can use the (always locking) dictionary while the iterator lives.
  std::promise<uint32_t> done;
  std::future<uint32_t> result = done.get_future();
  std::thread other([&d, &done] {
    d->putByKey(VyString(u"other"), dictionaryTestValue(5).get());
    done.set_value(d->entryCount());
  });
  if (result.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    other.detach();
    FAIL() << "the dictionary stayed locked while an iterator existed";
  }
  other.join();
  EXPECT_EQ(result.get(), 4u);
  it->next();
  EXPECT_EQ(dictionaryTestUtf8(it->currentKey()), "c");
  EXPECT_FALSE(it->next());
}

TEST_F(DictionaryTest, AuxLockIsNeverCreatedWhileOneThreadIsCounted) {
  // Held inside another object, as the command groups hold their name dictionaries.
  struct Holder {
    VyStaticRxObject<VyRxDictionaryNoCaseAux> names;
  } holder;
  holder.names.putByKey(VyString(u"LINE"), dictionaryTestValue(1).get());
  EXPECT_EQ(dictionaryTestNumber(holder.names.getByKey(VyString(u"line"))), 1);
  for (int kind = 0; kind < 3; ++kind)
    EXPECT_EQ(dictionaryTestWalk(holder.names.newIterator(kind).get()),
              (std::vector<std::string>{"LINE:0"}));
  holder.names.renameEntry(0, VyString(u"PLINE"));
  holder.names.removeById(0);
  EXPECT_FALSE(holder.names.isLockCreated());

  vyThreadsCounter().setThreadCount(2);
  holder.names.hasKey(VyString(u"x"));
  EXPECT_TRUE(holder.names.isLockCreated());
}

TEST_F(DictionaryTest, ClassRecordsAndCreation) {
  VySmartPtr<VyRxDictionary> d = VyRxDictionary::createObject();
  ASSERT_TRUE(d);
  EXPECT_TRUE(d->isCaseSensitive());
  EXPECT_EQ(d->runtimeClass(), VyRxDictionary::desc());
  EXPECT_TRUE(d->runtimeClass()->name() == VyString(u"VyRxDictionary"));
  EXPECT_FALSE(vyrxNewCaseInsensitiveDictionary()->isCaseSensitive());

  d->putByKey(VyString(u"k"), dictionaryTestValue(1).get());
  VySmartPtr<VyRxDictionaryIterator> it = d->newIterator();
  EXPECT_TRUE(it->isKindOf(VyRxIterator::desc()));
  EXPECT_TRUE(it->runtimeClass()->name() == VyString(u"VyRxDictionaryIterator"));
  EXPECT_EQ(VyRxDictionaryIterator::desc()->myParent(), VyRxIterator::desc());
  VySmartPtr<VyRxIterator> asIterator(it);
  EXPECT_EQ(asIterator.get(), it.get());

  EXPECT_EQ(dictionaryTestErrorCode([] { VyRxDictionary::rxInit(); }), eExtendedError);
}

TEST_F(DictionaryTest, ConcurrentUseKeepsEntriesConsistent) {
  constexpr int kThreads = 4;
  constexpr int kKeysPerThread = 300;
  vyThreadsCounter().setThreadCount(kThreads); // the aux locks take part too
  for (DictionaryTestKind kind : {DictionaryTestKind::CaseSensitive, DictionaryTestKind::NoCase,
                                  DictionaryTestKind::NoCaseAux}) {
    VySmartPtr<VyRxDictionary> d = dictionaryTestMake(kind);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&d, t] {
        for (int i = 0; i < kKeysPerThread; ++i) {
          const VyString key = VyString::fromUtf8(("k" + std::to_string(t * 1000 + i)).c_str());
          d->putByKey(key, dictionaryTestValue(t * 1000 + i).get());
          if (i % 2 == 1) // remove every odd key again, so ids get recycled under contention
            d->removeByKey(key);
          if (i % 50 == 0)
            dictionaryTestWalk(d->newIterator(i % 3).get());
        }
      });
    }
    for (std::thread& th : threads)
      th.join();

    EXPECT_EQ(d->entryCount(), uint32_t(kThreads * kKeysPerThread / 2));
    std::vector<bool> idSeen(kThreads * kKeysPerThread, false);
    uint32_t walked = 0;
    for (VySmartPtr<VyRxDictionaryIterator> it = d->newIterator(); !it->done(); it->next()) {
      ++walked;
      const uint32_t id = it->currentId();
      ASSERT_LT(id, idSeen.size());
      EXPECT_FALSE(idSeen[id]);
      idSeen[id] = true;
      // Each surviving key maps back to its own value and id.
      const std::string key = dictionaryTestUtf8(it->currentKey());
      EXPECT_EQ("k" + std::to_string(dictionaryTestNumber(it->object())), key);
      EXPECT_EQ(d->idOfKey(it->currentKey()), id);
    }
    EXPECT_EQ(walked, d->entryCount());
  }
}

} // namespace
