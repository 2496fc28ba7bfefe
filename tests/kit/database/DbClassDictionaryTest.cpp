// The per-drawing class dictionary: case-sensitive keys, stable ids with reuse of freed ones, and
// its iterators.
#include <gtest/gtest.h>

#include "tests/kit/database/DbObjectTestSupport.h"
#include "kit/database/services/VyDbClassDictionary.h"
#include "kit/database/services/VyDbProxyClass.h"
#include "kit/runtime/VyRxDictionary.h"

namespace {

class DbClassDictionaryTest : public DbObjTestRuntime {
protected:
  static VySmartPtr<VyRxObject> value() {
    return VySmartPtr<VyRxObject>(VyProxyClass::newProxyClass().get());
  }
};

} // namespace

TEST_F(DbClassDictionaryTest, KeysDifferingInCaseAreTwoEntries) {
  VySmartPtr<VyDbDatabase> db = newDatabase();
  VyRxDictionary* dict = db->classDictionary();
  ASSERT_NE(dict, nullptr);
  EXPECT_EQ(dict, db->classDictionary());
  EXPECT_TRUE(dict->isCaseSensitive());
  VySmartPtr<VyRxObject> upper = value(), lower = value();
  dict->putAt(VyString(u"Line"), upper.get());
  dict->putAt(VyString(u"line"), lower.get());
  EXPECT_EQ(dict->entryCount(), 2u);
  EXPECT_EQ(dict->getAt(VyString(u"Line")).get(), upper.get());
  EXPECT_EQ(dict->getAt(VyString(u"line")).get(), lower.get());
  EXPECT_EQ(dict->getAt(VyString(u"LINE")).get(), nullptr);
}

TEST_F(DbClassDictionaryTest, RemovedIdsStayStableAndAreReused) {
  VySmartPtr<VyDbClassDictionary> dict = VyDbClassDictionary::newDictionary();
  uint32_t a = 0, b = 0, c = 0, d = 0;
  dict->putAt(VyString(u"A"), value().get(), &a);
  dict->putAt(VyString(u"B"), value().get(), &b);
  dict->putAt(VyString(u"C"), value().get(), &c);
  EXPECT_NE(dict->remove(VyString(u"B")).get(), nullptr);
  EXPECT_EQ(dict->entryCount(), 2u);
  EXPECT_EQ(dict->idOfKey(VyString(u"A")), a);
  EXPECT_EQ(dict->idOfKey(VyString(u"C")), c);
  EXPECT_FALSE(dict->hasId(b));
  dict->putAt(VyString(u"D"), value().get(), &d);
  EXPECT_EQ(d, b);
  EXPECT_EQ(dict->keyOfId(d), VyString(u"D"));
  EXPECT_EQ(dbObjTestErrorCode([&] { dict->keyOfId(99); }), eInvalidIndex);
  EXPECT_EQ(dbObjTestErrorCode([&] { dict->putById(99, value().get()); }), eKeyNotFound);
}

TEST_F(DbClassDictionaryTest, KeyOrderPutsUpperCaseFirst) {
  VySmartPtr<VyDbClassDictionary> dict = VyDbClassDictionary::newDictionary();
  for (const char16_t* key : {u"a", u"B", u"c", u"A"})
    dict->putAt(VyString(key), value().get());
  VyString order;
  for (VySmartPtr<VyRxDictionaryIterator> it = dict->newIterator(kVyDictKeyOrder); !it->done();
       it->next())
    order += it->currentKey();
  EXPECT_EQ(order, VyString(u"ABac"));
  VyString backwards;
  for (VySmartPtr<VyRxDictionaryIterator> it = dict->newIterator(kVyDictIdDown); !it->done();
       it->next())
    backwards += it->currentKey();
  EXPECT_EQ(backwards, VyString(u"AcBa"));
}
