// The database's class map: one insertion-ordered map whose position gives the class number,
// padded with copies of its first item when a number lies ahead, appending a mapped name's
// record again when the name moves, and keeping proxy-class copies of registered classes.
#include <gtest/gtest.h>

#include <vector>

#include "tests/kit/database/DbObjectTestSupport.h"
#include "kit/database/services/VyDbClassDictionary.h"
#include "kit/database/services/VyDbClassesSection.h"
#include "kit/database/objects/VyDbEntity.h"
#include "kit/database/services/VyDbProxyClass.h"
#include "kit/runtime/VyRxDictionary.h"

namespace {

class ClassMapTest : public DbObjTestRuntime {
protected:
  void SetUp() override {
    DbObjTestRuntime::SetUp();
    VyDbEntity::rxInit();
    VyProxyClass::rxInit();
    m_db = newDatabase();
  }
  void TearDown() override {
    m_db = nullptr;
    m_kept.clear();
    VyProxyClass::rxUninit();
    VyDbEntity::rxUninit();
    DbObjTestRuntime::TearDown();
  }

  // A proxy class record of the name, kept alive by the fixture.
  VyProxyClass* proxy(const char16_t* name) {
    VySmartPtr<VyProxyClass> p = VyProxyClass::newProxyClass();
    p->setClassName(VyString(name));
    p->setDxfName(VyString(u"DXF_") + VyString(name));
    m_kept.push_back(p);
    return p.get();
  }
  // A map holding the named classes at 500, 501, ...
  void fill(std::initializer_list<const char16_t*> names) {
    uint32_t number = 500 + m_db->numDwgClasses();
    for (const char16_t* name : names)
      m_db->registerClassAt(number++, proxy(name));
  }
  uint32_t positionOf(const char16_t* name) const {
    return m_db->classDictionary()->idOfKey(VyString(name));
  }
  const VyRxObject* byName(const char16_t* name) const {
    return m_db->classDictionary()->getAt(VyString(name)).get();
  }

  VySmartPtr<VyDbDatabase> m_db;
  std::vector<VySmartPtr<VyProxyClass>> m_kept;
};

} // namespace

TEST_F(ClassMapTest, TheFirstClassTakesNumber500AndIsFoundByName) {
  VyProxyClass* first = proxy(u"ClassMapFirst");
  m_db->registerClassAt(500, first);
  ASSERT_EQ(m_db->numDwgClasses(), 1u);
  EXPECT_EQ(m_db->dwgClassAt(0), first);
  EXPECT_EQ(byName(u"ClassMapFirst"), first);
  EXPECT_EQ(positionOf(u"ClassMapFirst"), 0u);
}

TEST_F(ClassMapTest, AnEmptyMapCannotBePaddedAndNumbersStayBounded) {
  EXPECT_EQ(dbObjTestErrorCode([&] { m_db->registerClassAt(502, proxy(u"ClassMapLate")); }),
            eInvalidIndex);
  EXPECT_EQ(m_db->numDwgClasses(), 0u);
  fill({u"ClassMapA"});
  // A number from a damaged file may not size the map.
  for (uint32_t number : {uint32_t(kVyDbLastClassNumber) + 1, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
    EXPECT_EQ(dbObjTestErrorCode([&] { m_db->registerClassAt(number, proxy(u"ClassMapHuge")); }),
              eInvalidInput)
        << number;
  }
  EXPECT_EQ(m_db->numDwgClasses(), 1u);
  EXPECT_EQ(dbObjTestErrorCode([&] { m_db->registerClassAt(501, nullptr); }), eInvalidInput);
  // The last number in bounds is reached by padding.
  m_db->registerClassAt(uint32_t(kVyDbLastClassNumber), proxy(u"ClassMapLast"));
  EXPECT_EQ(m_db->numDwgClasses(), uint32_t(kVyDbLastClassNumber - 499));
  EXPECT_EQ(positionOf(u"ClassMapLast"), uint32_t(kVyDbLastClassNumber - 500));
}

TEST_F(ClassMapTest, ANumberAheadIsReachedWithCopiesOfTheFirstItem) {
  fill({u"ClassMapA", u"ClassMapB", u"ClassMapC"});
  VyProxyClass* late = proxy(u"ClassMapLate");
  m_db->registerClassAt(505, late);
  ASSERT_EQ(m_db->numDwgClasses(), 6u);
  for (uint32_t filler : {3u, 4u}) {
    EXPECT_EQ(m_db->dwgClassAt(filler), m_db->dwgClassAt(0)) << filler;
    EXPECT_EQ(static_cast<VyDbClassDictionary*>(m_db->classDictionary())->itemNameAt(filler),
              VyString(u"ClassMapA"));
  }
  EXPECT_EQ(m_db->dwgClassAt(5), late);
  // The fillers are not indexed: the first item's name still finds position 0.
  EXPECT_EQ(positionOf(u"ClassMapA"), 0u);
  EXPECT_EQ(positionOf(u"ClassMapLate"), 5u);
  EXPECT_EQ(m_db->classDictionary()->entryCount(), 4u);
}

TEST_F(ClassMapTest, AMappedNameMovesToTheEndWithItsOwnRecord) {
  fill({u"ClassMapA", u"ClassMapB", u"ClassMapC", u"ClassMapD"});
  VyRxClass* mapped = m_db->dwgClassAt(1);
  // Another record of the same name, under the next number: the mapped record is appended.
  m_db->registerClassAt(504, proxy(u"ClassMapB"));
  ASSERT_EQ(m_db->numDwgClasses(), 5u);
  EXPECT_EQ(m_db->dwgClassAt(4), mapped);
  EXPECT_EQ(m_db->dwgClassAt(1), mapped);
  EXPECT_EQ(positionOf(u"ClassMapB"), 4u);
  // A number that is taken: still appended, at the next free number.
  VyProxyClass* e = proxy(u"ClassMapE");
  m_db->registerClassAt(501, e);
  EXPECT_EQ(m_db->dwgClassAt(5), e);
  EXPECT_EQ(positionOf(u"ClassMapE"), 5u);
}

TEST_F(ClassMapTest, RegisteringKeepsAProxyCopyOfAClassThatIsNotOne) {
  fill({u"ClassMapA"});
  VyRxClass* entity = VyDbEntity::desc();
  m_db->registerClass(entity, false);
  ASSERT_EQ(m_db->numDwgClasses(), 2u);
  const VyProxyClass* copy = VyProxyClass::cast(m_db->dwgClassAt(1));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(static_cast<const VyRxClass*>(copy), entity);
  EXPECT_EQ(copy->proxyClassName(), entity->name());
  EXPECT_TRUE(copy->isEntityClass());
  EXPECT_EQ(byName(entity->name().c_str()), copy);

  // Present and not moved: nothing. Moved: the same record again at the end.
  m_db->registerClass(entity, false);
  EXPECT_EQ(m_db->numDwgClasses(), 2u);
  m_db->registerClass(entity, true);
  ASSERT_EQ(m_db->numDwgClasses(), 3u);
  EXPECT_EQ(m_db->dwgClassAt(2), copy);
  EXPECT_EQ(positionOf(entity->name().c_str()), 2u);

  // A proxy class is kept itself.
  VyProxyClass* own = proxy(u"ClassMapOwn");
  m_db->registerClass(own, false);
  EXPECT_EQ(m_db->dwgClassAt(3), own);
}

TEST_F(ClassMapTest, CopiesNeedTheProxyClassRecord) {
  VyProxyClass::rxUninit();
  EXPECT_EQ(dbObjTestErrorCode([&] { m_db->registerClass(VyDbEntity::desc(), false); }),
            eNotInitializedYet);
  EXPECT_EQ(m_db->numDwgClasses(), 0u);
  VyProxyClass::rxInit();
}

TEST_F(ClassMapTest, TheClassListAndTheDictionaryAreOneMap) {
  // A class stored under its number is found by name; its number stays when an earlier
  // dictionary entry is removed.
  m_db->setDwgClass(500, proxy(u"ClassMapA"));
  m_db->setDwgClass(501, proxy(u"ClassMapB"));
  m_db->setDwgClass(502, proxy(u"ClassMapC"));
  EXPECT_EQ(positionOf(u"ClassMapB"), 1u);
  VyRxClass* c = m_db->dwgClassAt(2);
  EXPECT_NE(m_db->classDictionary()->remove(VyString(u"ClassMapB")).get(), nullptr);
  EXPECT_EQ(m_db->numDwgClasses(), 3u);
  EXPECT_EQ(m_db->dwgClassAt(1), nullptr);
  EXPECT_EQ(m_db->dwgClassAt(2), c);
  EXPECT_EQ(positionOf(u"ClassMapC"), 2u);
  // Storing at a number again re-indexes the name there.
  m_db->setDwgClass(501, c);
  EXPECT_EQ(positionOf(u"ClassMapC"), 1u);
  EXPECT_EQ(m_db->dwgClassAt(1), c);
  m_db->clearDwgClasses();
  EXPECT_EQ(m_db->numDwgClasses(), 0u);
  EXPECT_EQ(m_db->classDictionary()->entryCount(), 0u);
}
