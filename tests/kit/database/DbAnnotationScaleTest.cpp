// Annotation-scale contexts, their collections and iterators, and how scale objects keep the
// collections in step.
#include <gtest/gtest.h>

#include <limits>

#include "tests/kit/database/DbObjectTestSupport.h"
#include "tests/kit/database/DbScaleListTestSupport.h"
#include "kit/database/scales/VyDbAnnotationScale.h"
#include "kit/database/scales/VyDbObjectContext.h"
#include "kit/database/scales/VyDbScale.h"
#include "kit/runtime/VyRxClass.h"

namespace {

class DbAnnoScaleTest : public DbObjTestRuntime {
protected:
  void SetUp() override {
    DbObjTestRuntime::SetUp();
    dbScaleTestInitScaleClasses();
    m_db = newDatabase();
  }
  void TearDown() override {
    m_coll.release();
    m_view.release();
    m_db.release();
    dbScaleTestUninitScaleClasses();
    DbObjTestRuntime::TearDown();
  }

  static VySmartPtr<VyDbAnnotationScale> context(const char16_t* name, double paper = 1.0,
                                                 double drawing = 1.0) {
    VySmartPtr<VyDbAnnotationScale> c = VyDbAnnotationScale::createObject();
    c->setName(VyString(name));
    c->setPaperUnits(paper);
    c->setDrawingUnits(drawing);
    return c;
  }
  // A resident scale (left closed) mirrored in both collections of the database.
  VyDbObjectId mirroredScale(const char16_t* name, double paper, double drawing) {
    VySmartPtr<VyDbScale> s(new VyDbScale(), kVyRxObjAttach);
    s->setScaleName(VyString(name));
    s->setPaperUnits(paper);
    s->setDrawingUnits(drawing);
    const VyDbObjectId id = m_db->registerObject(s.get());
    VySmartPtr<VyDbAnnotationScale> plain = VyDbAnnotationScale::createObject();
    VySmartPtr<VyDbAnnotationScaleView> view = VyDbAnnotationScaleView::createObject();
    plain->copyFrom(s.get());
    view->copyFrom(s.get());
    plain->setScaleId(id);
    view->setScaleId(id);
    m_coll->putContext(plain.get());
    m_view->putContext(view.get());
    return id;
  }
  // The database's own collections, as its object context manager holds them.
  void makeCollections() {
    VyDbObjectContextManager* manager = m_db->objectContextManager();
    m_coll = VySmartPtr<VyDbAnnotationScaleCollection>(static_cast<VyDbAnnotationScaleCollection*>(
        manager->contextCollection(VyString(u"ACDB_ANNOTATIONSCALES"))));
    m_view = VySmartPtr<VyDbAnnotationScaleViewCollection>(
        static_cast<VyDbAnnotationScaleViewCollection*>(
            manager->contextCollection(VyString(u"ACDB_ANNOTATIONSCALE_VIEW_COLLECTION"))));
  }
  // The current context once the cache is empty: the database's current annotation scale, or
  // the error the database answers with.
  void expectCurrentComesFromDatabase() {
    int32_t dbCode = -1;
    VySmartPtr<VyDbAnnotationScale> fromDb;
    try {
      fromDb = m_db->currentAnnotationScale();
    } catch (const VyError& e) {
      dbCode = e.code();
    }
    if (dbCode != -1) {
      EXPECT_EQ(dbObjTestErrorCode([&] { m_coll->currentContext(); }), dbCode);
      return;
    }
    EXPECT_EQ(m_coll->currentContext().get(), static_cast<VyDbObjectContext*>(fromDb.get()));
  }
  VySmartPtr<VyDbScale> openScale(const VyDbObjectId& id, VyDbOpenMode mode) {
    VySmartPtr<VyDbObject> o = id.openOrThrow(mode);
    return VySmartPtr<VyDbScale>(VyDbScale::cast(o.get()));
  }

  VySmartPtr<VyDbDatabase> m_db;
  VySmartPtr<VyDbAnnotationScaleCollection> m_coll;
  VySmartPtr<VyDbAnnotationScaleViewCollection> m_view;
};

} // namespace

TEST_F(DbAnnoScaleTest, StandaloneContextDefaults) {
  VySmartPtr<VyDbAnnotationScale> c = VyDbAnnotationScale::createObject();
  EXPECT_TRUE(c->isTemporaryScale());
  EXPECT_EQ(c->getPaperUnits(), 1.0);
  EXPECT_EQ(c->getDrawingUnits(), 1.0);
  double scale = -1.0;
  EXPECT_EQ(c->getScale(scale), eOk);
  EXPECT_EQ(scale, 1.0);
  EXPECT_EQ(c->uniqueIdentifier(), 0);
  EXPECT_TRUE(c->matchesIdentifier(0));
  EXPECT_EQ(VyString(c->collectionName()).compare(u"ACDB_ANNOTATIONSCALES"), 0);
  VySmartPtr<VyDbAnnotationScaleView> v = VyDbAnnotationScaleView::createObject();
  EXPECT_EQ(VyString(v->collectionName()).compare(u"ACDB_ANNOTATIONSCALE_VIEW_COLLECTION"), 0);
}

TEST_F(DbAnnoScaleTest, UnitSettersRefuseNonPositiveAndNonFiniteLengths) {
  const double bad[] = {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity()};
  VySmartPtr<VyDbAnnotationScale> c = context(u"1:2", 1.0, 2.0);
  for (double v : bad) {
    EXPECT_EQ(c->setPaperUnits(v), eInvalidInput) << v;
    EXPECT_EQ(c->setDrawingUnits(v), eInvalidInput) << v;
  }
  EXPECT_EQ(c->getPaperUnits(), 1.0);
  EXPECT_EQ(c->getDrawingUnits(), 2.0);
}

TEST_F(DbAnnoScaleTest, DetachedScaleOfOverflowingQuotientIsAnArithmeticOverflow) {
  VySmartPtr<VyDbAnnotationScale> c = context(u"big", 1e308, 1e-9);
  double scale = 7.0;
  EXPECT_EQ(c->getScale(scale), eArithmeticOverflow);
  EXPECT_EQ(scale, 7.0);
}

TEST_F(DbAnnoScaleTest, AttachedContextReadsAndWritesThroughItsScale) {
  VySmartPtr<VyDbScale> s(new VyDbScale(), kVyRxObjAttach);
  s->setScaleName(VyString(u"1:10"));
  s->setDrawingUnits(0.0);
  const VyDbObjectId id = m_db->registerObject(s.get());
  s.release();
  VySmartPtr<VyDbAnnotationScale> c = VyDbAnnotationScale::createObject();
  c->setScaleId(id);
  EXPECT_EQ(c->getName().compare(u"1:10"), 0);
  double scale = 7.0;
  EXPECT_EQ(c->getScale(scale), eOk); // the scale object answers 0.0 rather than an error
  EXPECT_EQ(scale, 0.0);
  EXPECT_EQ(c->setDrawingUnits(10.0), eOk);
  EXPECT_EQ(openScale(id, kVyDbForRead)->drawingUnits(), 10.0);
  EXPECT_EQ(c->getScale(scale), eOk);
  EXPECT_DOUBLE_EQ(scale, 0.1);
  EXPECT_FALSE(c->matchesIdentifier(0));
  EXPECT_TRUE(c->matchesIdentifier(c->uniqueIdentifier()));
}

TEST_F(DbAnnoScaleTest, CopyFromContextScaleOrOtherObject) {
  VySmartPtr<VyDbAnnotationScale> src = context(u"1:5", 1.0, 5.0);
  src->setScaleId(m_db->objectId());
  VySmartPtr<VyDbAnnotationScale> dst = VyDbAnnotationScale::createObject();
  dst->copyFrom(src.get());
  EXPECT_EQ(dst->scaleId(), m_db->objectId());
  EXPECT_TRUE(dst->isTemporaryScale());

  VySmartPtr<VyDbScale> s(new VyDbScale(), kVyRxObjAttach);
  s->setScaleName(VyString(u"2:1"));
  s->setPaperUnits(2.0);
  s->setIsUnitScale(true);
  dst->copyFrom(s.get());
  EXPECT_TRUE(dst->scaleId().isNull());
  EXPECT_FALSE(dst->isTemporaryScale());
  EXPECT_TRUE(dst->isUnitScale());
  EXPECT_EQ(dst->getName().compare(u"2:1"), 0);
  EXPECT_EQ(dst->getPaperUnits(), 2.0);

  dst->copyFrom(m_db.get()); // neither a context nor a scale
  EXPECT_EQ(dst->getName().compare(u"2:1"), 0);
}

TEST_F(DbAnnoScaleTest, EmptyCollectionIteratorIsDoneAtOnce) {
  VySmartPtr<VyDbAnnotationScaleCollection> c = VyDbAnnotationScaleCollection::createObject();
  VySmartPtr<VyDbAnnotationScaleCollectionIterator> it = c->newIterator();
  EXPECT_TRUE(it->done());
  EXPECT_FALSE(it->getContext());
  EXPECT_FALSE(it->next());
}

TEST_F(DbAnnoScaleTest, IterationVisitsNamesInExactCharacterOrder) {
  VySmartPtr<VyDbAnnotationScaleCollection> c = VyDbAnnotationScaleCollection::createObject();
  for (const char16_t* n : {u"b", u"B", u"a", u"1:1"})
    c->putContext(context(n).get());
  c->putContext(context(u"a", 3.0).get()); // replaces the entry of that name
  VySmartPtr<VyDbAnnotationScaleCollectionIterator> it = c->newIterator();
  const char16_t* expected[] = {u"1:1", u"B", u"a", u"b"};
  for (const char16_t* n : expected) {
    ASSERT_FALSE(it->done());
    EXPECT_EQ(it->getContext()->getName().compare(n), 0);
    EXPECT_TRUE(it->next());
  }
  EXPECT_TRUE(it->done());
  EXPECT_FALSE(it->next());
  it->start();
  EXPECT_EQ(it->getContext()->getName().compare(u"1:1"), 0);
  EXPECT_EQ(c->getAnnotationScale(VyString(u"a"))->getPaperUnits(), 3.0);
  EXPECT_TRUE(c->hasContext(VyString(u"B")));
  EXPECT_FALSE(c->hasContext(VyString(u"A")));
}

TEST_F(DbAnnoScaleTest, SetCurrentContextResults) {
  makeCollections();
  m_coll->putContext(context(u"1:1").get());
  struct Case {
    VySmartPtr<VyDbAnnotationScale> ctx;
    VyResult expected;
  };
  const Case cases[] = {{VySmartPtr<VyDbAnnotationScale>(), eInvalidInput},
                        {VyDbAnnotationScale::createObject(), eInvalidInput},
                        {context(u"1:2"), eKeyNotFound},
                        {context(u"1:1"), eOk}};
  for (const Case& c : cases)
    EXPECT_EQ(m_coll->setCurrentContext(c.ctx.get()), c.expected);
  // The map's own entry is cached, not the argument.
  EXPECT_EQ(m_coll->currentContext().get(), m_coll->getContext(VyString(u"1:1")).get());
}

TEST_F(DbAnnoScaleTest, RemovingTheCurrentContextClearsTheCache) {
  makeCollections();
  m_coll->putContext(context(u"1:1").get());
  ASSERT_EQ(m_coll->setCurrentContext(context(u"1:1").get()), eOk);
  EXPECT_EQ(m_coll->removeContext(VyString(u"1:1")), eOk);
  EXPECT_FALSE(m_coll->hasContext(VyString(u"1:1")));
  expectCurrentComesFromDatabase();
  EXPECT_EQ(m_coll->removeContext(VyString(u"1:1")), eKeyNotFound);
}

TEST_F(DbAnnoScaleTest, CurrentContextWithoutDatabaseThrowsNoDatabase) {
  VySmartPtr<VyDbAnnotationScaleCollection> c = VyDbAnnotationScaleCollection::createObject();
  VySmartPtr<VyDbAnnotationScaleViewCollection> v =
      VyDbAnnotationScaleViewCollection::createObject();
  EXPECT_EQ(dbObjTestErrorCode([&] { c->currentContext(); }), eNoDatabase);
  EXPECT_EQ(dbObjTestErrorCode([&] { v->currentContext(); }), eNoDatabase);
}

TEST_F(DbAnnoScaleTest, AddContextChecksAndRefusesSecondScaleOfAName) {
  makeCollections();
  m_coll->putContext(context(u"1:1").get());
  VySmartPtr<VyDbAnnotationScaleView> viewCtx = VyDbAnnotationScaleView::createObject();
  viewCtx->setName(VyString(u"v"));
  EXPECT_EQ(m_coll->addContext(nullptr), eInvalidInput);
  EXPECT_EQ(m_coll->addContext(VyDbAnnotationScale::createObject().get()), eInvalidInput);
  EXPECT_EQ(m_view->addContext(context(u"plain").get()), eInvalidInput);
  // An existing name: no second entry and no scale object.
  const uint64_t stubs = m_db->stubCount();
  EXPECT_EQ(m_coll->addContext(context(u"1:1", 5.0).get()), eOk);
  EXPECT_EQ(m_coll->contextCount(), 1u);
  EXPECT_EQ(m_coll->getAnnotationScale(VyString(u"1:1"))->getPaperUnits(), 1.0);
  EXPECT_EQ(m_db->stubCount(), stubs);
  VySmartPtr<VyDbAnnotationScaleCollection> loose = VyDbAnnotationScaleCollection::createObject();
  EXPECT_EQ(loose->addContext(context(u"1:2").get()), eNoDatabase);
}

TEST_F(DbAnnoScaleTest, RenamingAScaleMovesBothMirrorEntries) {
  makeCollections();
  const VyDbObjectId id = mirroredScale(u"1:50", 1.0, 50.0);
  openScale(id, kVyDbForWrite)->setScaleName(VyString(u"1:fifty"));
  EXPECT_FALSE(m_coll->hasContext(VyString(u"1:50")));
  EXPECT_FALSE(m_view->hasContext(VyString(u"1:50")));
  ASSERT_TRUE(m_coll->hasContext(VyString(u"1:fifty")));
  ASSERT_TRUE(m_view->hasContext(VyString(u"1:fifty")));
  EXPECT_EQ(m_view->getContext(VyString(u"1:fifty"))->getName().compare(u"1:fifty"), 0);
  // Through the context, which renames its scale object.
  EXPECT_EQ(m_coll->getContext(VyString(u"1:fifty"))->setName(VyString(u"1:50")), eOk);
  EXPECT_EQ(openScale(id, kVyDbForRead)->scaleName().compare(u"1:50"), 0);
  EXPECT_TRUE(m_coll->hasContext(VyString(u"1:50")));
  EXPECT_TRUE(m_view->hasContext(VyString(u"1:50")));
}

TEST_F(DbAnnoScaleTest, RenamingOntoAnotherScalesNameIsRefused) {
  makeCollections();
  const VyDbObjectId a = mirroredScale(u"1:10", 1.0, 10.0);
  mirroredScale(u"1:20", 1.0, 20.0);
  VySmartPtr<VyDbScale> s = openScale(a, kVyDbForWrite);
  EXPECT_EQ(dbObjTestErrorCode([&] { s->setScaleName(VyString(u"1:20")); }), eDuplicateKey);
  EXPECT_EQ(s->scaleName().compare(u"1:10"), 0);
  EXPECT_TRUE(m_coll->hasContext(VyString(u"1:10")));
  EXPECT_EQ(m_coll->getAnnotationScale(VyString(u"1:20"))->getDrawingUnits(), 20.0);
}

TEST_F(DbAnnoScaleTest, ErasingAScaleDropsItsEntriesAndCachedContext) {
  makeCollections();
  const VyDbObjectId id = mirroredScale(u"1:4", 1.0, 4.0);
  ASSERT_EQ(m_coll->setCurrentContext(context(u"1:4").get()), eOk);
  EXPECT_EQ(openScale(id, kVyDbForWrite)->setErased(true), eOk);
  EXPECT_FALSE(m_coll->hasContext(VyString(u"1:4")));
  EXPECT_FALSE(m_view->hasContext(VyString(u"1:4")));
  expectCurrentComesFromDatabase();
}

TEST_F(DbAnnoScaleTest, RemovingAnAttachedContextErasesItsScale) {
  makeCollections();
  const VyDbObjectId id = mirroredScale(u"1:8", 1.0, 8.0);
  mirroredScale(u"1:9", 1.0, 9.0);
  EXPECT_EQ(m_coll->removeContext(VyString(u"1:8")), eOk);
  EXPECT_TRUE(id.isErased());
  EXPECT_FALSE(m_coll->hasContext(VyString(u"1:8")));
  EXPECT_FALSE(m_view->hasContext(VyString(u"1:8")));
  EXPECT_TRUE(m_view->hasContext(VyString(u"1:9")));
}

TEST_F(DbAnnoScaleTest, ClassRecordsRefuseDoubleRegistration) {
  EXPECT_EQ(VyDbAnnotationScaleView::desc()->myParent(), VyDbAnnotationScale::desc());
  EXPECT_EQ(VyDbAnnotationScale::desc()->dxfName().isEmpty(), true);
  EXPECT_EQ(dbObjTestErrorCode([] { VyDbAnnotationScale::rxInit(); }), eExtendedError);
  EXPECT_EQ(dbObjTestErrorCode([] { VyDbAnnotationScaleCollection::rxInit(); }), eExtendedError);
  VyDbAnnotationScaleViewCollectionIterator::rxUninit();
  EXPECT_EQ(dbObjTestErrorCode([] { VyDbAnnotationScaleViewCollectionIterator::rxUninit(); }),
            eNotInitializedYet);
  VySmartPtr<VyDbAnnotationScaleViewCollection> v =
      VyDbAnnotationScaleViewCollection::createObject();
  EXPECT_EQ(dbObjTestErrorCode([&] { v->newIterator(); }), eNotInitializedYet);
  VyDbAnnotationScaleViewCollectionIterator::rxInit(); // for TearDown
}

TEST_F(DbAnnoScaleTest, UnerasingAScaleBringsItsEntriesBackUnderItsName) {
  makeCollections();
  const VyDbObjectId id = mirroredScale(u"1:3", 1.0, 3.0);
  VySmartPtr<VyDbScale> s = openScale(id, kVyDbForWrite);
  // As if undo had recorded a change: the erased scale is kept, not ended for good.
  s->impl()->m_flags |= VyDbObjectImpl::kModificationRecorded;
  ASSERT_EQ(s->setErased(true), eOk);
  ASSERT_TRUE(id.isValid());
  EXPECT_FALSE(m_coll->hasContext(VyString(u"1:3")));
  ASSERT_EQ(s->setErased(false), eOk);
  VySmartPtr<VyDbAnnotationScale> plain = m_coll->getContext(VyString(u"1:3"));
  VySmartPtr<VyDbAnnotationScale> view = m_view->getContext(VyString(u"1:3"));
  ASSERT_TRUE(plain);
  ASSERT_TRUE(view);
  EXPECT_TRUE(view->isKindOf(VyDbAnnotationScaleView::desc()));
  EXPECT_FALSE(plain->isKindOf(VyDbAnnotationScaleView::desc()));
  EXPECT_EQ(plain->scaleId(), id);
  EXPECT_FALSE(plain->isTemporaryScale());
}

namespace {
class DbAnnoScaleListTest : public DbScaleListTestRuntime {};
} // namespace

TEST_F(DbAnnoScaleListTest, AddingANewNameStoresAScaleAndAttachesTheContext) {
  VyDbObjectContextManager* manager = m_db->objectContextManager();
  VyDbAnnotationScaleCollection* coll = static_cast<VyDbAnnotationScaleCollection*>(
      manager->contextCollection(VyString(u"ACDB_ANNOTATIONSCALES")));
  VySmartPtr<VyDbAnnotationScale> c = VyDbAnnotationScale::createObject();
  c->setName(VyString(u"7:3"));
  c->setPaperUnits(7.0);
  c->setDrawingUnits(3.0);
  ASSERT_EQ(coll->addContext(c.get()), eOk);
  ASSERT_TRUE(c->scaleId().isValid());
  EXPECT_EQ(coll->getAnnotationScale(VyString(u"7:3")).get(), c.get());
  VySmartPtr<VyDbScale> scale = openAs<VyDbScale>(c->scaleId(), kVyDbForRead);
  ASSERT_TRUE(scale);
  EXPECT_EQ(scale->scaleName().compare(u"7:3"), 0);
  EXPECT_EQ(scale->paperUnits(), 7.0);
  EXPECT_EQ(scale->drawingUnits(), 3.0);
  EXPECT_FALSE(scale->isUnitScale());
  // The scale lives in the scale list under an anonymous key.
  VySmartPtr<VyDbDictionary> list = openAs<VyDbDictionary>(m_db->scaleListId(false), kVyDbForRead);
  VyString key;
  ASSERT_EQ(list->nameAt(c->scaleId(), key), eOk);
  EXPECT_EQ(key.left(2).compare(u"*A"), 0);
}
