// The default scale list of a database and the loading of the annotation-scale collections from
// the scale list of a drawing.
#include <gtest/gtest.h>

#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/scales/VyDbScaleList.h"
#include "kit/runtime/VyResult.h"
#include "tests/kit/database/DbScaleListTestSupport.h"

namespace {

class DbScaleListTest : public DbScaleListTestRuntime {
protected:
  VyDbAnnotationScaleCollection* collection(bool view) {
    m_db->objectContextManager();
    return vyDbAnnotationScaleCollectionOf(m_db.get(), view);
  }
  // A drawing as loaded: a scale list holding the given scales under "A0", "A1", ...
  VyDbObjectId loadedList(std::initializer_list<const char16_t*> names) {
    const VyDbObjectId listId = addRootDictionary(u"ACAD_SCALELIST");
    char16_t key[3] = {u'A', u'0', 0};
    for (const char16_t* name : names) {
      putInto(listId, key, makeScale(name, 1.0, 50.0).get());
      ++key[1];
    }
    return listId;
  }
};

TEST_F(DbScaleListTest, NewListHoldsTheDefaultScalesInBothCollections) {
  m_db->createScaleList();
  const VyDbObjectId listId = m_db->scaleListId(false);
  ASSERT_TRUE(listId.isValid());
  VySmartPtr<VyDbDictionary> list = openAs<VyDbDictionary>(listId, kVyDbForRead);
  ASSERT_EQ(list->numEntries(), kVyDbDefaultScaleCount);
  for (uint32_t i = 0; i < kVyDbDefaultScaleCount; ++i) {
    const VyDbDefaultScaleRow& row = vyDbDefaultScaleRow(i);
    SCOPED_TRACE(VyString(row.key).toUtf8());
    VySmartPtr<VyDbScale> scale = openAs<VyDbScale>(list->getAt(VyString(row.key)), kVyDbForRead);
    ASSERT_TRUE(scale);
    EXPECT_EQ(scale->scaleName().compare(row.name), 0);
    EXPECT_EQ(scale->paperUnits(), row.paperUnits);
    EXPECT_EQ(scale->drawingUnits(), row.drawingUnits);
    EXPECT_EQ(scale->isUnitScale(), i == 0);
    EXPECT_FALSE(scale->isTemporaryScale());
    for (bool view : {false, true}) {
      VySmartPtr<VyDbAnnotationScale> context = collection(view)->getContext(VyString(row.name));
      ASSERT_TRUE(context);
      EXPECT_EQ(context->scaleId(), scale->objectId());
      EXPECT_EQ(context->isUnitScale(), i == 0);
      EXPECT_FALSE(context->isTemporaryScale());
    }
  }
  EXPECT_EQ(collection(false)->contextCount(), kVyDbDefaultScaleCount);
  EXPECT_EQ(collection(true)->contextCount(), kVyDbDefaultScaleCount);
  VySmartPtr<VyDbAnnotationScale> current = m_db->currentAnnotationScale();
  ASSERT_TRUE(current);
  EXPECT_EQ(current->getName().compare(u"1:1"), 0);
}

TEST_F(DbScaleListTest, DefaultRowsKeepTheirOrderNamesAndRatios) {
  struct Case {
    uint32_t index;
    const char16_t* key;
    const char16_t* name;
    double ratio;
  };
  const Case cases[] = {
      {0, u"A0", u"1:1", 1.0},
      {10, u"B0", u"1:50", 0.02},
      {16, u"B6", u"100:1", 100.0},
      {17, u"B7", u"1/128\" = 1'-0\"", 0.0078125 / 12.0},
      {29, u"C9", u"1-1/2\" = 1'-0\"", 0.125},
      {32, u"D2", u"1'-0\" = 1'-0\"", 1.0},
  };
  for (const Case& c : cases) {
    const VyDbDefaultScaleRow& row = vyDbDefaultScaleRow(c.index);
    EXPECT_EQ(VyString(row.key).compare(c.key), 0);
    EXPECT_EQ(VyString(row.name).compare(c.name), 0);
    EXPECT_DOUBLE_EQ(row.paperUnits / row.drawingUnits, c.ratio);
  }
  EXPECT_EQ(dbObjTestErrorCode([] { vyDbDefaultScaleRow(kVyDbDefaultScaleCount); }), eInvalidIndex);
}

TEST_F(DbScaleListTest, CreateScaleListLeavesAListWithEntriesAlone) {
  const VyDbObjectId listId = loadedList({u"1:50"});
  m_db->createScaleList();
  EXPECT_EQ(m_db->scaleListId(false), listId);
  EXPECT_EQ(entryCount(listId), 1u);
  EXPECT_EQ(m_db->scaleListId(true), listId);
  EXPECT_EQ(entryCount(listId), 1u);
}

TEST_F(DbScaleListTest, ScaleListIdCreatesOnlyWhenAsked) {
  EXPECT_TRUE(m_db->scaleListId(false).isNull());
  const VyDbObjectId listId = m_db->scaleListId(true);
  ASSERT_TRUE(listId.isValid());
  EXPECT_EQ(entryCount(listId), kVyDbDefaultScaleCount);
  // An empty list that exists is filled in place.
  VySmartPtr<VyDbDatabase> other = newDatabase();
  m_db.release();
  m_db = other;
  VySmartPtr<VyDbDictionary> root(new VyDbDictionary(), kVyRxObjAttach);
  m_rootId = m_db->registerObject(root.get());
  root.release();
  m_db->setRootObjectId(VyDbDatabase::kNamedObjectsDictionary, m_rootId);
  const VyDbObjectId emptyId = addRootDictionary(u"ACAD_SCALELIST");
  EXPECT_EQ(m_db->scaleListId(true), emptyId);
  EXPECT_EQ(entryCount(emptyId), kVyDbDefaultScaleCount);
}

TEST_F(DbScaleListTest, RootOrListOfAnotherClassIsRefused) {
  // A scale list entry that is not a dictionary.
  putInto(m_rootId, u"ACAD_SCALELIST", makeScale(u"odd", 1.0, 1.0).get());
  EXPECT_EQ(dbObjTestErrorCode([&] { m_db->createScaleList(); }), eNotThatKindOfClass);
  // A root object that is not a dictionary.
  VySmartPtr<VyDbScale> notADictionary = makeScale(u"root", 1.0, 1.0);
  m_db->setRootObjectId(VyDbDatabase::kNamedObjectsDictionary,
                        m_db->registerObject(notADictionary.get()));
  notADictionary.release();
  EXPECT_EQ(dbObjTestErrorCode([&] { m_db->createScaleList(); }), eNotThatKindOfClass);
}

TEST_F(DbScaleListTest, LoadingMirrorsTheListOrCreatesTheDefaults) {
  struct Case {
    std::initializer_list<const char16_t*> names;
    uint32_t expected;
  };
  const Case cases[] = {{{u"1:50"}, 1}, {{}, kVyDbDefaultScaleCount}, {{u"1:50", u"1:7"}, 2}};
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    const VyDbObjectId listId = loadedList(c.names);
    vyDbLoadAnnotationScaleCollections(listId);
    EXPECT_EQ(collection(false)->contextCount(), c.expected);
    EXPECT_EQ(collection(true)->contextCount(), c.expected);
    EXPECT_EQ(entryCount(listId), c.expected);
  }
  VySmartPtr<VyDbAnnotationScale> mirror = collection(false)->getContext(VyString(u"1:7"));
  ASSERT_TRUE(mirror);
  EXPECT_EQ(mirror->getDrawingUnits(), 50.0);
  EXPECT_FALSE(collection(false)->getContext(VyString(u"1:1")).get());
}

TEST_F(DbScaleListTest, LoadingTwiceDoesNothingTheSecondTime) {
  const VyDbObjectId listId = loadedList({u"1:50"});
  vyDbLoadAnnotationScaleCollections(listId);
  putInto(listId, u"B0", makeScale(u"1:75", 1.0, 75.0).get());
  vyDbLoadAnnotationScaleCollections(listId);
  EXPECT_EQ(collection(false)->contextCount(), 1u);
  EXPECT_FALSE(collection(false)->hasContext(VyString(u"1:75")));
  // An invalid id is no list at all.
  vyDbLoadAnnotationScaleCollections(VyDbObjectId());
}

TEST_F(DbScaleListTest, ForeignEntryIsReportedAndErasedWhileAuditing) {
  const VyDbObjectId listId = loadedList({u"1:50"});
  VySmartPtr<VyDbDictionary> foreign(new VyDbDictionary(), kVyRxObjAttach);
  const VyDbObjectId foreignId = putInto(listId, u"ZZ", foreign.get());
  foreign.release();
  VyDbAuditInfo audit(true);
  m_db->setAuditInfo(&audit);
  vyDbLoadAnnotationScaleCollections(listId);
  m_db->setAuditInfo(nullptr);
  EXPECT_EQ(audit.numErrors(), 1);
  EXPECT_EQ(audit.numFixes(), 1);
  ASSERT_EQ(audit.messages().length(), 1u);
  EXPECT_EQ(audit.messages()[0].value.compare(u"Invalid use of entity AcDbDictionary"), 0);
  EXPECT_EQ(audit.messages()[0].validation.compare(u"Removed"), 0);
  EXPECT_TRUE(audit.messages()[0].defaultValue.isEmpty());
  EXPECT_TRUE(foreignId.isErased());
  EXPECT_EQ(collection(false)->contextCount(), 1u);
}

TEST_F(DbScaleListTest, ForeignEntryWithoutAuditNeedsRecovery) {
  const VyDbObjectId listId = loadedList({});
  VySmartPtr<VyDbDictionary> foreign(new VyDbDictionary(), kVyRxObjAttach);
  const VyDbObjectId foreignId = putInto(listId, u"ZZ", foreign.get());
  foreign.release();
  EXPECT_EQ(dbObjTestErrorCode([&] { vyDbLoadAnnotationScaleCollections(listId); }),
            eDwgFileNeedsRecovery);
  EXPECT_FALSE(foreignId.isErased());
}

TEST_F(DbScaleListTest, CurrentScaleFallsBackToTheLoadedList) {
  EXPECT_FALSE(m_db->currentAnnotationScale().get());
  loadedList({u"1:50", u"1:7"});
  VySmartPtr<VyDbAnnotationScale> current = m_db->currentAnnotationScale();
  ASSERT_TRUE(current);
  EXPECT_EQ(current->getName().compare(u"1:50"), 0);
  VySmartPtr<VyDbAnnotationScale> other = collection(false)->getContext(VyString(u"1:7"));
  m_db->setCurrentAnnotationScale(other.get());
  EXPECT_EQ(m_db->currentAnnotationScale().get(), other.get());
}

} // namespace
