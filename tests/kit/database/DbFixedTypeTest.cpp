// The table of built-in DWG classes by fixed type: registration, lookups both ways and errors.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "tests/kit/database/DbObjectTestSupport.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxDictionary.h"

namespace {

class FixedTypeMadeObject : public VyRxObject {
public:
  void addReference() override { ++m_nRefs; }
  void releaseReference() override {
    if (--m_nRefs == 0)
      delete this;
  }
  int m_nRefs = 1;
};

VySmartPtr<VyRxObject> fixedTypeTestConstructor() {
  return VySmartPtr<VyRxObject>(new FixedTypeMadeObject(), kVyRxObjAttach);
}

bool fixedTypeNameKnown(const char16_t* name) {
  VyRxDictionary* dict = vyrxCachedClassDictionary();
  return dict && dict->getAt(VyString(name)).get() != nullptr;
}

} // namespace

using DbFixedTypeTest = DbObjTestRuntime;

TEST_F(DbFixedTypeTest, RegisteredEntryIsTheClassRecordAndLeavesNoTraceWhenRemoved) {
  VyDbDwgClassMap map;
  VyRxClass* entry = map.entryAt(42);
  EXPECT_EQ(map.classAt(42), nullptr);
  EXPECT_TRUE(entry->name().isEmpty());

  VyRxClass* cls =
      map.addClass(42, VyDbObject::desc(), fixedTypeTestConstructor,
                   VyString(u"FixedTypeTestDictionary"), VyString(u"DICTIONARY"), 19, 0, 0, 0x183);
  EXPECT_EQ(cls, entry);
  EXPECT_EQ(map.classAt(42), entry);
  EXPECT_EQ(cls->name(), VyString(u"FixedTypeTestDictionary"));
  EXPECT_EQ(cls->dxfName(), VyString(u"DICTIONARY"));
  EXPECT_EQ(cls->appName(), VyString(u"ObjectDBX Classes"));
  EXPECT_EQ(cls->myParent(), VyDbObject::desc());
  uint16_t maint = 7;
  EXPECT_EQ(cls->classVersion(&maint), 19);
  EXPECT_EQ(maint, 0);
  EXPECT_EQ(cls->customFlags(), 0x183u);
  EXPECT_TRUE(cls->derivesFrom(VyDbObject::desc()));
  // Found by name while registered, and creates through its pseudo-constructor.
  EXPECT_TRUE(fixedTypeNameKnown(u"FixedTypeTestDictionary"));
  EXPECT_NE(vyrxCreateObject(VyString(u"FixedTypeTestDictionary")).get(), nullptr);
  // The record's number both ways.
  EXPECT_EQ(map.fixedTypeOf(cls), 42);
  EXPECT_TRUE(map.isFixedType(cls));

  map.removeClass(42);
  EXPECT_EQ(map.classAt(42), nullptr);
  EXPECT_FALSE(fixedTypeNameKnown(u"FixedTypeTestDictionary"));
  EXPECT_TRUE(entry->name().isEmpty());
  EXPECT_EQ(entry->myParent(), nullptr);
  EXPECT_EQ(vyrxCreateObject(VyString(u"FixedTypeTestDictionary")).get(), nullptr);

  // A later registration reuses the same record.
  EXPECT_EQ(map.addClass(42, VyDbObject::desc(), nullptr, VyString(u"FixedTypeTestAgain"),
                         VyString(u"X"), 19, 0, 0, 0),
            entry);
  map.removeClass(42);
}

TEST_F(DbFixedTypeTest, BadIndexesAndDoubleRegistrationThrowAndChangeNothing) {
  VyDbDwgClassMap map;
  map.addClass(51, VyDbObject::desc(), nullptr, VyString(u"FixedTypeTestLayer"), VyString(u"LAYER"),
               19, 0, 0, 0x183);
  struct Case {
    const char* what;
    std::function<void()> call;
    int32_t code;
  };
  const Case cases[] = {
      {"register above 86",
       [&] { map.addClass(87, nullptr, nullptr, VyString(u"A"), VyString(), 0, 0, 0, 0); },
       eInvalidIndex},
      {"register negative",
       [&] { map.addClass(-1, nullptr, nullptr, VyString(u"A"), VyString(), 0, 0, 0, 0); },
       eInvalidIndex},
      {"register taken",
       [&] {
         map.addClass(51, nullptr, nullptr, VyString(u"FixedTypeTestOther"), VyString(), 0, 0, 0,
                      0);
       },
       eDuplicateKey},
      {"unregister above 86", [&] { map.removeClass(87); }, eInvalidIndex},
      {"unregister free", [&] { map.removeClass(50); }, eNotInitializedYet},
      {"lookup 87", [&] { map.classAt(87); }, eInvalidInput},
      {"lookup negative", [&] { map.classAt(-5); }, eInvalidInput},
      {"entry 83", [&] { map.entryAt(83); }, eInvalidInput},
  };
  for (const Case& c : cases)
    EXPECT_EQ(dbObjTestErrorCode(c.call), c.code) << c.what;
  // The taken entry still holds its first class; the free ones stay free.
  EXPECT_EQ(map.classAt(51)->name(), VyString(u"FixedTypeTestLayer"));
  EXPECT_FALSE(fixedTypeNameKnown(u"FixedTypeTestOther"));
  EXPECT_EQ(map.classAt(50), nullptr);
  EXPECT_EQ(map.classAt(86), nullptr);
  map.removeClass(51);
}

TEST_F(DbFixedTypeTest, OnlyTheFirst83EntriesAreFixedTypes) {
  VyDbDwgClassMap map;
  VyRxClass* proxy =
      map.addClass(84, VyDbObject::desc(), nullptr, VyString(u"FixedTypeTestProxyEntity"),
                   VyString(u"ACAD_PROXY_ENTITY"), 0, 0, 0, 0x83);
  VyRxClass* foreign = vyrxCreateClass(VyString(u"FixedTypeTestForeign"), nullptr, nullptr, 0, 0, 0,
                                       VyString(), VyString(), nullptr, 0, nullptr, nullptr);
  VyDbDwgClassMap other;
  struct Case {
    const char* what;
    const VyRxClass* cls;
    int32_t type;
    bool fixed;
  };
  const Case cases[] = {
      {"entry 82", map.entryAt(82), 82, true},
      {"entry 1", map.entryAt(1), 1, true},
      {"entry 0 is a fixed type numbered 0", map.entryAt(0), 0, true},
      {"proxy entity", proxy, 0, false},
      {"ordinary class record", foreign, 0, false},
      {"entry of another map", other.entryAt(7), 0, false},
      {"null", nullptr, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(map.fixedTypeOf(c.cls), c.type) << c.what;
    EXPECT_EQ(map.isFixedType(c.cls), c.fixed) << c.what;
  }
  vyrxDeleteClass(foreign);
  map.removeClass(84);
}

TEST_F(DbFixedTypeTest, ProcessMapGivesDwgTypeNumbersOfBuiltInAndProxyClasses) {
  VyDbDwgClassMap* map = vyDbFixedTypeClassMap();
  ASSERT_EQ(map, vyDbFixedTypeClassMap());
  // Indexes no built-in class uses, and the two proxies when nothing registered them yet.
  VyRxClass* free75 = VyDbFixedTypeClassMap::registerClass(
      75, VyDbObject::desc(), nullptr, VyString(u"FixedTypeTest75"), VyString(u"T75"), 19, 0, 0, 0);
  EXPECT_EQ(vyDbClassForFixedType(75), free75);
  EXPECT_EQ(vyDbDwgTypeNumberOfClass(free75), 75);
  const bool ownProxies = !vyDbClassForFixedType(83) && !vyDbClassForFixedType(84);
  if (ownProxies) {
    VyDbFixedTypeClassMap::registerClass(83, VyDbObject::desc(), nullptr,
                                         VyString(u"FixedTypeTestProxyObject"),
                                         VyString(u"ACAD_PROXY_OBJECT"), 0, 0, 0, 0x180);
    VyDbFixedTypeClassMap::registerClass(84, VyDbObject::desc(), nullptr,
                                         VyString(u"FixedTypeTestProxyEntity"),
                                         VyString(u"ACAD_PROXY_ENTITY"), 0, 0, 0, 0x83);
  }
  EXPECT_EQ(vyDbDwgTypeNumberOfClass(vyDbClassForFixedType(83)), 499);
  EXPECT_EQ(vyDbDwgTypeNumberOfClass(vyDbClassForFixedType(84)), 498);
  EXPECT_EQ(vyDbDwgTypeNumberOfClass(VyDbObject::desc()), 0);
  EXPECT_EQ(dbObjTestErrorCode([] { vyDbClassForFixedType(87); }), eInvalidInput);
  if (ownProxies) {
    VyDbFixedTypeClassMap::unregisterClass(84);
    VyDbFixedTypeClassMap::unregisterClass(83);
  }
  VyDbFixedTypeClassMap::unregisterClass(75);
  EXPECT_EQ(vyDbClassForFixedType(75), nullptr);
}

TEST_F(DbFixedTypeTest, ConcurrentRegistrationsOfOneIndexLetExactlyOneWin) {
  VyDbDwgClassMap map;
  std::atomic<int> wins{0};
  std::atomic<int> duplicates{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t) {
    threads.emplace_back([&, t] {
      VyString name;
      name.format(u"FixedTypeTestRace%d", t);
      try {
        map.addClass(60, nullptr, nullptr, name, VyString(), 19, 0, 0, 0);
        ++wins;
      } catch (const VyError& e) {
        if (e.code() == eDuplicateKey)
          ++duplicates;
      }
    });
  }
  for (std::thread& th : threads)
    th.join();
  EXPECT_EQ(wins.load(), 1);
  EXPECT_EQ(duplicates.load(), 5);
  map.removeClass(60);
}
