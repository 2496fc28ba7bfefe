// Hyperlinks: the collection, the "PE_URL" extended-data form read and written by the protocol
// extension (with the data a write used to lose), the checks of its arguments, its registration,
// and which link addresses may be passed on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/kit/database/DbSymbolUtilTestSupport.h"
#include "kit/database/objects/VyDbEntity.h"
#include "kit/database/services/VyDbHyperlink.h"
#include "kit/database/tables/VyDbRegAppTableRecord.h"
#include "kit/database/objects/VyDbXDataItems.h"
#include "kit/runtime/VyRxClass.h"

namespace {

std::string hyperlinkUtf8(const VyString& s) { return s.toUtf8(); }

// One hyperlink as "name|description|sub-location|flags".
std::string hyperlinkText(const VyDbHyperlink* link) {
  return hyperlinkUtf8(link->name()) + "|" + hyperlinkUtf8(link->description()) + "|" +
         hyperlinkUtf8(link->subLocation()) + "|" + std::to_string(link->flags());
}

std::vector<std::string> hyperlinkTexts(const VyDbHyperlinkCollection* links) {
  std::vector<std::string> out;
  for (uint32_t i = 0; i < links->count(); ++i)
    out.push_back(hyperlinkText(links->itemAt(i)));
  return out;
}

TEST(DbHyperlinkCollection, AddInsertRemoveAndItems) {
  VySmartPtr<VyDbHyperlinkCollection> links = VyDbHyperlinkCollectionImpl::createObject();
  EXPECT_EQ(links->referenceCount(), 1u);
  EXPECT_EQ(links->count(), 0u);
  const VyString empty;
  links->addFirst(VyString(u"b"), empty, empty);
  EXPECT_EQ(links->count(), 1u);
  links->addFirst(VyString(u"a"), VyString(u"A"), empty);
  links->addLast(VyString(u"d"), empty, VyString(u"view1"));
  links->insertAt(2, VyString(u"c"), empty, empty);
  links->insertAt(4, VyString(u"e"), empty, empty); // the count: appends
  links->insertAt(6, VyString(u"x"), empty, empty); // beyond the count: nothing
  EXPECT_EQ(hyperlinkTexts(links.get()),
            (std::vector<std::string>{"a|A||0", "b|||0", "c|||0", "d||view1|0", "e|||0"}));
  EXPECT_EQ(dbObjTestErrorCode([&] { links->insertAt(-1, empty, empty, empty); }), eInvalidIndex);
  EXPECT_EQ(dbObjTestErrorCode([&] { links->itemAt(5); }), eInvalidIndex);
  EXPECT_EQ(dbObjTestErrorCode([&] { links->removeAt(5); }), eInvalidIndex);
  links->itemAt(1)->setFlags(9);
  links->removeAt(0);
  links->removeLast();
  links->removeFirst();
  EXPECT_EQ(hyperlinkTexts(links.get()), (std::vector<std::string>{"c|||0", "d||view1|0"}));
  links->removeFirst();
  links->removeFirst();
  EXPECT_EQ(dbObjTestErrorCode([&] { links->removeFirst(); }), eInvalidIndex);
  EXPECT_EQ(dbObjTestErrorCode([&] { links->removeLast(); }), eInvalidIndex);
  EXPECT_EQ(dbObjTestErrorCode([&] { links->itemAt(0); }), eInvalidIndex);
}

TEST(DbHyperlinkCollection, DisplayString) {
  EXPECT_EQ(hyperlinkUtf8(
                VyDbHyperlinkImpl(VyString(u"n"), VyString(u"d"), VyString(u"s")).displayString()),
            "d");
  EXPECT_EQ(
      hyperlinkUtf8(VyDbHyperlinkImpl(VyString(u"n"), VyString(), VyString(u"s")).displayString()),
      "n - s");
  EXPECT_EQ(
      hyperlinkUtf8(VyDbHyperlinkImpl(VyString(u"n"), VyString(), VyString()).displayString()),
      "n");
}

TEST(DbHyperlinkTargets, OnlyWebMailAndRelativeLinksPass) {
  struct Case {
    const char16_t* name;
    bool safe;
  } cases[] = {
      {u"http://example.com/a", true},
      {u"HTTPS://example.com", true},
      {u"mailto:someone@example.com", true},
      {u"docs/plan.pdf", true},
      {u"../sheets/a.dwg#view", true},
      {u"..\\sheets\\a.dwg", true},
      {u"page.html?x=a:b", true},
      {u"  http://example.com  ", true},
      {u"javascript:alert(1)", false},
      {u"JavaScript:alert(1)", false},
      {u"  javascript:alert(1)", false},
      {u"java\tscript:alert(1)", false},
      {u"file:///etc/passwd", false},
      {u"FILE://server/share", false},
      {u"data:text/html,hi", false},
      {u"vbscript:x", false},
      {u"C:\\drawings\\a.dwg", false},
      {u"\\\\server\\share\\a.dwg", false},
      {u"//server/share", false},
      {u"http\n://example.com", false},
      {u"", false},
      {u"   ", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(vyDbIsSafeHyperlinkTarget(VyString(c.name)), c.safe) << VyString(c.name).toUtf8();
}

// Objects of a database with a registered-application table.
class DbHyperlinkTest : public DbSvcFixture {
protected:
  // A resident object; its creation reference is returned (open for write).
  VySmartPtr<DbObjTestObject> newObject() {
    VySmartPtr<DbObjTestObject> object = DbObjTestObject::make();
    m_db->registerObject(object.get(), m_db->objectId());
    return object;
  }

public:
  // One stored item: a text item, or an integer item (1070, 1071) with its value.
  struct Item {
    int32_t code;
    const char16_t* text;
    int32_t value;
  };

protected:
  void storeItems(VyDbObject* object, std::initializer_list<Item> items) {
    vyDbRegisterAppName(m_db.get(), VyString(u"PE_URL"));
    VySmartPtr<VyXDataIterator> it = VyXDataIterator::create(VyXDataLayout::kR21);
    for (const Item& item : items) {
      if (item.code == 1070)
        it->setInt16(1070, static_cast<int16_t>(item.value));
      else if (item.code == 1071)
        it->setInt32(1071, item.value);
      else
        it->setString(item.code, VyString(item.text));
      it->next();
    }
    object->setXDataGroup(VyString(u"PE_URL"), it->buffer());
  }
  std::vector<std::string> storedItems(const VyDbObject* object) {
    std::vector<std::string> out;
    VyUInt8Array items;
    if (!object->xDataGroup(VyString(u"PE_URL"), items))
      return out;
    VySmartPtr<VyXDataIterator> it = VyXDataIterator::create(VyXDataLayout::kR21, items);
    for (; !it->atEnd(); it->next())
      out.push_back(std::to_string(it->restype()) + ":" +
                    (it->restype() == 1071 ? std::to_string(it->getInt32())
                                           : hyperlinkUtf8(it->getString())));
    return out;
  }
  VyDbEntityHyperlinkPE* pe() const { return vyDbEntityHyperlinkPE(); }
};

struct DbHyperlinkReadCase {
  const char* what;
  std::initializer_list<DbHyperlinkTest::Item> items;
  std::vector<std::string> links;
  bool has;
};

TEST_F(DbHyperlinkTest, ReadingTheStoredForms) {
  const DbHyperlinkReadCase cases[] = {
      {"name only", {{1000, u"http://a", 0}}, {"http://a|||0"}, true},
      {"two full records",
       {{1000, u"n1", 0},
        {1002, u"{", 0},
        {1000, u"d1", 0},
        {1000, u"s1", 0},
        {1002, u"}", 0},
        {1000, u"n2", 0},
        {1002, u"{", 0},
        {1000, u"d2", 0},
        {1002, u"}", 0}},
       {"n1|d1|s1|0", "n2|d2||0"},
       true},
      {"flags group",
       {{1000, u"n", 0},
        {1002, u"{", 0},
        {1000, u"d", 0},
        {1002, u"{", 0},
        {1070, nullptr, -5},
        {1002, u"}", 0},
        {1000, u"next", 0}},
       {"n|d||-5", "next|||0"},
       true},
      {"opening brace and nothing more", {{1000, u"n", 0}, {1002, u"{", 0}}, {}, false},
      {"other brace text still opens",
       {{1000, u"n", 0}, {1002, u"}", 0}, {1000, u"d", 0}, {1002, u"}", 0}},
       {"n|d||0"},
       true},
      {"record not starting with a name", {{1070, nullptr, 1}, {1000, u"n", 0}}, {}, false},
      {"broken second record keeps the first",
       {{1000, u"n1", 0}, {1000, u"n2", 0}, {1002, u"{", 0}, {1000, u"d2", 0}},
       {"n1|||0"},
       true},
  };
  for (const DbHyperlinkReadCase& c : cases) {
    VySmartPtr<DbObjTestObject> object = newObject();
    storeItems(object.get(), c.items);
    VySmartPtr<VyDbHyperlinkCollection> links = pe()->getHyperlinks(object.get(), false, true);
    EXPECT_EQ(hyperlinkTexts(links.get()), c.links) << c.what;
    EXPECT_EQ(pe()->hasHyperlink(object.get(), true), c.has) << c.what;
    EXPECT_EQ(pe()->getHyperlinkCount(object.get(), true), c.links.size()) << c.what;
  }
}

TEST_F(DbHyperlinkTest, ObjectWithoutHyperlinksAndBadFlags) {
  VySmartPtr<DbObjTestObject> object = newObject();
  EXPECT_EQ(pe()->getHyperlinks(object.get(), false, true)->count(), 0u);
  EXPECT_FALSE(pe()->hasHyperlink(object.get(), true));
  EXPECT_EQ(pe()->getHyperlinkCount(object.get(), true), 0u);
  storeItems(object.get(), {{1000, u"n", 0},
                            {1002, u"{", 0},
                            {1000, u"d", 0},
                            {1002, u"{", 0},
                            {1000, u"not a number", 0},
                            {1002, u"}", 0}});
  EXPECT_EQ(dbObjTestErrorCode([&] { pe()->getHyperlinks(object.get(), false, true); }),
            eInvalidResBuf);
}

TEST_F(DbHyperlinkTest, OneOnlyStopsAfterTheFirstRecord) {
  VySmartPtr<DbObjTestObject> object = newObject();
  storeItems(object.get(), {{1000, u"a", 0}, {1000, u"b", 0}});
  EXPECT_EQ(hyperlinkTexts(pe()->getHyperlinks(object.get(), true, true).get()),
            (std::vector<std::string>{"a|||0"}));
}

// Writing used to drop a sub-location without description and never stored the flags.
TEST_F(DbHyperlinkTest, WriteThenReadKeepsEverything) {
  VySmartPtr<DbObjTestObject> object = newObject();
  VySmartPtr<VyDbHyperlinkCollection> links = VyDbHyperlinkCollectionImpl::createObject();
  const VyString empty;
  links->addLast(VyString(u"plain"), empty, empty);
  links->addLast(VyString(u"a.dwg"), empty, VyString(u"Layout1"));
  links->addLast(VyString(u"b.dwg"), VyString(u"Sheet B"), VyString(u"Model"));
  links->itemAt(2)->setFlags(3);
  links->addLast(VyString(u"c.dwg"), empty, empty);
  links->itemAt(3)->setFlags(-1);
  links->addLast(VyString(u"d.dwg"), VyString(u"D"), empty);
  pe()->setHyperlinks(object.get(), links.get());
  EXPECT_EQ(hyperlinkTexts(pe()->getHyperlinks(object.get(), false, true).get()),
            hyperlinkTexts(links.get()));
  // The forms stored: a lone name stays a lone name; the original form when there are no flags.
  const std::vector<std::string> stored = storedItems(object.get());
  ASSERT_GE(stored.size(), 13u);
  EXPECT_EQ(stored[0], "1000:plain");
  const std::vector<std::string> subOnly(stored.begin() + 1, stored.begin() + 6);
  EXPECT_EQ(subOnly,
            (std::vector<std::string>{"1000:a.dwg", "1002:{", "1000:", "1000:Layout1", "1002:}"}));
  const std::vector<std::string> withFlags(stored.begin() + 6, stored.begin() + 13);
  EXPECT_EQ(withFlags, (std::vector<std::string>{"1000:b.dwg", "1002:{", "1000:Sheet B",
                                                 "1000:Model", "1002:{", "1071:3", "1002:}"}));
  const std::vector<std::string> tail(stored.end() - 4, stored.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"1000:d.dwg", "1002:{", "1000:D", "1002:}"}));
}

TEST_F(DbHyperlinkTest, EmptyCollectionRemovesTheData) {
  VySmartPtr<DbObjTestObject> object = newObject();
  storeItems(object.get(), {{1000, u"n", 0}});
  VySmartPtr<VyDbHyperlinkCollection> none = VyDbHyperlinkCollectionImpl::createObject();
  pe()->setHyperlinks(object.get(), none.get());
  EXPECT_FALSE(object->hasXData(VyString(u"PE_URL")));
  EXPECT_FALSE(pe()->hasHyperlink(object.get(), true));
}

TEST_F(DbHyperlinkTest, WritingRegistersTheApplication) {
  VySmartPtr<VyDbSymbolTable> apps(m_db->regAppTableId().openOrThrow(kVyDbForRead));
  EXPECT_FALSE(apps->has(VyString(u"PE_URL")));
  apps = nullptr;
  VySmartPtr<DbObjTestObject> object = newObject();
  VySmartPtr<VyDbHyperlinkCollection> links = VyDbHyperlinkCollectionImpl::createObject();
  links->addLast(VyString(u"x"), VyString(), VyString());
  pe()->setHyperlinks(object.get(), links.get());
  apps = VySmartPtr<VyDbSymbolTable>(m_db->regAppTableId().openOrThrow(kVyDbForRead));
  EXPECT_TRUE(apps->has(VyString(u"PE_URL")));
  EXPECT_EQ(pe()->getHyperlinkCount(object.get(), true), 1u);
}

TEST_F(DbHyperlinkTest, ArgumentsAreChecked) {
  VySmartPtr<VyDbHyperlinkCollection> links = VyDbHyperlinkCollectionImpl::createObject();
  EXPECT_EQ(dbObjTestErrorCode([&] { pe()->getHyperlinks(nullptr, false, true); }),
            eNotOpenedForRead);
  EXPECT_EQ(dbObjTestErrorCode([&] { pe()->hasHyperlink(nullptr, true); }), eNotOpenedForRead);
  EXPECT_EQ(dbObjTestErrorCode([&] { pe()->getHyperlinkCount(nullptr, true); }), eNotOpenedForRead);
  EXPECT_EQ(dbObjTestErrorCode([&] { pe()->setHyperlinks(nullptr, links.get()); }),
            eNotOpenedForWrite);
  // Not a database object.
  VySmartPtr<VyResBuf> notAnObject = VyResBuf::createWithType(1000);
  EXPECT_EQ(dbObjTestErrorCode([&] { pe()->getHyperlinks(notAnObject.get(), false, true); }),
            eNotThatKindOfClass);
  EXPECT_EQ(dbObjTestErrorCode([&] { pe()->setHyperlinks(notAnObject.get(), links.get()); }),
            eNotThatKindOfClass);
  // Open for read only.
  VyDbObjectId id = newObject()->objectId();
  VySmartPtr<VyDbObject> reading = id.openOrThrow(kVyDbForRead);
  EXPECT_EQ(dbObjTestErrorCode([&] { pe()->setHyperlinks(reading.get(), links.get()); }),
            eNotOpenedForWrite);
  VySmartPtr<VyDbObject> writing;
  reading = nullptr;
  writing = id.openOrThrow(kVyDbForWrite);
  EXPECT_EQ(dbObjTestErrorCode([&] { pe()->setHyperlinks(writing.get(), nullptr); }),
            eInvalidInput);
}

TEST_F(DbHyperlinkTest, ObjectsByIds) {
  VyDbObjectId first, second, erased;
  {
    VySmartPtr<DbObjTestObject> a = newObject();
    storeItems(a.get(), {{1000, u"a1", 0}, {1000, u"a2", 0}});
    first = a->objectId();
    VySmartPtr<DbObjTestObject> b = newObject();
    storeItems(b.get(), {{1000, u"b1", 0}});
    second = b->objectId();
    VySmartPtr<DbObjTestObject> c = newObject();
    storeItems(c.get(), {{1000, u"c1", 0}});
    erased = c->objectId();
  }
  ASSERT_EQ(erased.openOrThrow(kVyDbForWrite)->erase(), eOk);
  VySmartPtr<DbObjTestObject> bare = newObject();
  const VyDbObjectId empty = bare->objectId();
  bare = nullptr;

  VyArray<VyDbObjectId> ids;
  ids.append(empty);
  ids.append(first);
  ids.append(second);
  EXPECT_EQ(pe()->getHyperlinkCountOfIds(ids, true), 3u);
  EXPECT_TRUE(pe()->hasHyperlinkInIds(ids, true));
  EXPECT_EQ(hyperlinkTexts(pe()->getHyperlinksOfIds(ids, false, true).get()),
            (std::vector<std::string>{"a1|||0", "a2|||0", "b1|||0"}));
  EXPECT_EQ(hyperlinkTexts(pe()->getHyperlinksOfIds(ids, true, true).get()),
            (std::vector<std::string>{"a1|||0"}));
  VyArray<VyDbObjectId> none;
  EXPECT_EQ(pe()->getHyperlinkCountOfIds(none, true), 0u);
  EXPECT_FALSE(pe()->hasHyperlinkInIds(none, true));
  EXPECT_EQ(pe()->getHyperlinksOfIds(none, false, true)->count(), 0u);
  VyArray<VyDbObjectId> withErased;
  withErased.append(first);
  withErased.append(erased);
  EXPECT_NE(dbObjTestErrorCode([&] { pe()->getHyperlinkCountOfIds(withErased, true); }), -1);
  EXPECT_NE(dbObjTestErrorCode([&] { pe()->getHyperlinksOfIds(withErased, false, true); }), -1);
  VyArray<VyDbObjectId> nullId;
  nullId.append(VyDbObjectId());
  EXPECT_NE(dbObjTestErrorCode([&] { pe()->hasHyperlinkInIds(nullId, true); }), -1);
}

TEST_F(DbHyperlinkTest, RegisteredOnEntitiesAndBlockRecords) {
  EXPECT_EQ(dbObjTestErrorCode(vyDbRegisterEntityHyperlinkPE), eNotInitializedYet);
  VyDbEntityHyperlinkPE::rxInit();
  vyDbRegisterEntityHyperlinkPE();
  EXPECT_EQ(VyDbEntity::desc()->findExtension(VyDbEntityHyperlinkPE::desc()).get(), pe());
  EXPECT_EQ(VyDbBlockTableRecord::desc()->findExtension(VyDbEntityHyperlinkPE::desc()).get(), pe());
  VySmartPtr<DbEntTestEntity> entity = DbEntTestEntity::make();
  VyRxObject* answer = entity->queryProtocol(VyDbEntityHyperlinkPE::desc());
  EXPECT_EQ(answer, pe());
  vyDbUnregisterEntityHyperlinkPE();
  EXPECT_FALSE(VyDbEntity::desc()->findExtension(VyDbEntityHyperlinkPE::desc()));
  VyDbEntityHyperlinkPE::rxUninit();
  VyDbHyperlinkCollection::rxInit();
  VySmartPtr<VyDbHyperlinkCollection> made = VyDbHyperlinkCollection::createObject();
  ASSERT_TRUE(made);
  EXPECT_EQ(made->runtimeClass(), VyDbHyperlinkCollection::desc());
  made = nullptr;
  VyDbHyperlinkCollection::rxUninit();
}

} // namespace
