// The object-context protocol extensions, the storage of context data in extension dictionaries,
// the annotative extended-data markers and the choice of the context data to draw.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "tests/kit/database/DbObjectFilingTestSupport.h"
#include "tests/kit/database/DbScaleListTestSupport.h"
#include "kit/database/scales/VyDbObjectContextData.h"
#include "kit/database/scales/VyDbObjectContextDataManager.h"
#include "kit/database/scales/VyDbObjectContextPE.h"
#include "kit/database/objects/VyDbObjectImpl.h"
#include "kit/database/objects/VyDbXDataBuffer.h"
#include "kit/database/objects/VyDbXDataItems.h"
#include "kit/runtime/VyGiCommonDraw.h"
#include "kit/runtime/VyGiContext.h"
#include "kit/runtime/VyRxClass.h"

namespace {

// An object whose data part keeps a context-data manager and records default changes.
class DbObjCtxPeImpl : public VyDbObjectImpl {
public:
  std::unique_ptr<VyDbObjectContextDataManager> m_manager;
  int m_nChanges = 0;
  VyDbObjectContextData* m_pNew = nullptr;
  VyDbObjectContextData* m_pPrevious = nullptr;
  int m_nDecompositions = 0;

  VyDbObjectContextDataManager* contextDataManager() const override { return m_manager.get(); }
  void defaultContextDataChanged(VyDbObject*, VyDbObjectContextData* n,
                                 VyDbObjectContextData* p) override {
    ++m_nChanges;
    m_pNew = n;
    m_pPrevious = p;
  }
  void annotativeDecomposition(VyDbObject*, bool) override { ++m_nDecompositions; }
};

class DbObjCtxPeObject : public VyDbObject {
public:
  VY_RX_DECLARE_MEMBERS(DbObjCtxPeObject);
  explicit DbObjCtxPeObject(bool withManager = true) : VyDbObject(new DbObjCtxPeImpl()) {
    if (withManager)
      data()->m_manager.reset(new VyDbObjectContextDataManager());
  }
  DbObjCtxPeImpl* data() const { return static_cast<DbObjCtxPeImpl*>(impl()); }
};
VY_RX_DEFINE_MEMBERS(DbObjCtxPeObject, VyDbObject, nullptr)

// Makes annotation-scale data for the context and counts its calls.
class DbObjCtxTestPE : public VyDbObjectContextPE {
public:
  mutable int m_nCreated = 0;
  mutable const VyDbObjectContext* m_pLastDefault = nullptr;
  VySmartPtr<VyDbObjectContextData>
  createContextData(const VyDbObject*, const VyDbObjectContext* context,
                    const VyDbObjectContext* defaultContext) const override {
    ++m_nCreated;
    m_pLastDefault = defaultContext;
    VySmartPtr<VyDbAnnotScaleObjectContextData> d = VyDbAnnotScaleObjectContextData::createObject();
    d->setContext(const_cast<VyDbObjectContext*>(context));
    return VySmartPtr<VyDbObjectContextData>(static_cast<VyDbObjectContextData*>(d.get()));
  }
};

class DbObjCtxPeAnnotative : public VyDbAnnotativeObjectPE {
public:
  mutable int m_nSet = 0;
  bool m_bAllVisible = false;
  bool annotative(const VyDbObject*) const override { return m_nSet > 0; }
  VyResult setAnnotative(VyDbObject*, bool) const override {
    ++m_nSet;
    return eOk;
  }
  bool forceAnnoAllVisible(const VyDbObject*) const override { return m_bAllVisible; }
};

class DbObjCtxPeTest : public DbScaleListTestRuntime {
protected:
  void SetUp() override {
    DbScaleListTestRuntime::SetUp();
    VyDbObjectContextManager::rxInit();
    VyDbObjectContextData::rxInit();
    VyDbAnnotScaleObjectContextData::rxInit();
    VyDbBlkRefObjectContextData::rxInit();
    VyDbObjectContextInterface::rxInit();
    VyDbObjectContextPE::rxInit();
    VyDbObjectContextDefaultPE::rxInit();
    VyDbAnnotativeObjectPE::rxInit();
    DbObjCtxPeObject::rxInit();
    DbObjCtxPeObject::desc()->addExtension(VyDbObjectContextInterface::desc(), &m_pe);
    DbObjCtxPeObject::desc()->addExtension(VyDbAnnotativeObjectPE::desc(), &m_annotative);
    m_db->createScaleList();
    m_coll = vyDbAnnotationScaleCollectionOf(m_db.get(), false);
    m_one = m_coll->getAnnotationScale(VyString(u"1:1"));
    m_two = m_coll->getAnnotationScale(VyString(u"1:2"));
    m_four = m_coll->getAnnotationScale(VyString(u"1:4"));
  }
  void TearDown() override {
    m_one = m_two = m_four = nullptr;
    m_db.release();
    DbObjCtxPeObject::rxUninit();
    VyDbAnnotativeObjectPE::rxUninit();
    VyDbObjectContextDefaultPE::rxUninit();
    VyDbObjectContextPE::rxUninit();
    VyDbObjectContextInterface::rxUninit();
    VyDbBlkRefObjectContextData::rxUninit();
    VyDbAnnotScaleObjectContextData::rxUninit();
    VyDbObjectContextData::rxUninit();
    VyDbObjectContextManager::rxUninit();
    DbScaleListTestRuntime::TearDown();
  }
  static VySmartPtr<DbObjCtxPeObject> loose(bool withManager = true) {
    return VySmartPtr<DbObjCtxPeObject>(new DbObjCtxPeObject(withManager), kVyRxObjAttach);
  }
  static VyDbContextDataSubManager* scales(const DbObjCtxPeObject* o) {
    return o->data()->m_manager->getSubManager(VyString(u"ACDB_ANNOTATIONSCALES"));
  }

  VyStaticRxObject<DbObjCtxTestPE> m_pe;
  VyStaticRxObject<DbObjCtxPeAnnotative> m_annotative;
  VyDbAnnotationScaleCollection* m_coll = nullptr;
  VySmartPtr<VyDbAnnotationScale> m_one, m_two, m_four;
};

} // namespace

namespace {

class DbObjCtxGiContext : public VyGiContext {
public:
  VyDbBaseDatabase* m_pDb = nullptr;
  VyDbBaseDatabase* database() const override { return m_pDb; }
};

class DbObjCtxDraw : public VyGiCommonDraw {
public:
  int32_t m_regen = 2;
  VyGiContext* m_pContext = nullptr;
  int32_t regenType() const override { return m_regen; }
  bool regenAbort() const override { return false; }
  VyGiSubEntityTraits& subEntityTraits() const override { throw VyError(eNotApplicable); }
  VyGiGeometry& rawGeometry() const override { throw VyError(eNotApplicable); }
  bool isDragging() const override { return false; }
  double deviation(int32_t, const VyGePoint3d&) const override { return 0.0; }
  uint32_t numberOfIsolines() const override { return 0; }
  VyGiContext* context() const override { return m_pContext; }
  const VyGiPathNode* currentGiPath() const override { return nullptr; }
};

} // namespace

// ---- Protocol extensions ------------------------------------------------------------------------

TEST_F(DbObjCtxPeTest, ObjectsWithoutTheirOwnExtensionHaveNoContexts) {
  vyDbAttachObjectContextDefaultPE();
  VySmartPtr<DbFilingPlainObject> plain(new DbFilingPlainObject(), kVyRxObjAttach);
  VySmartPtr<VyDbObjectContextInterface> found =
      VySmartPtr<VyDbObjectContextInterface>::query(plain.get());
  ASSERT_TRUE(found);
  EXPECT_EQ(found->runtimeClass(), VyDbObjectContextDefaultPE::desc());
  // The annotative class keeps its own.
  VySmartPtr<DbObjCtxPeObject> own = loose();
  EXPECT_EQ(VySmartPtr<VyDbObjectContextInterface>::query(own.get()).get(),
            static_cast<VyDbObjectContextInterface*>(&m_pe));
  EXPECT_FALSE(found->hasCollection(plain.get(), VyString(u"ACDB_ANNOTATIONSCALES")));
  EXPECT_FALSE(found->hasContext(plain.get(), m_one.get()));
  EXPECT_EQ(found->addContext(plain.get(), m_one.get()), eNotApplicable);
  EXPECT_EQ(found->removeContext(plain.get(), m_one.get()), eNotApplicable);
  // The drawn-context selection needs the shared extension.
  VyStaticRxObject<DbObjCtxGiContext> gi;
  gi.m_pDb = static_cast<VyDbBaseDatabase*>(m_db.get());
  VyStaticRxObject<DbObjCtxDraw> draw;
  draw.m_pContext = &gi;
  VySmartPtr<VyDbObjectContextData> data;
  EXPECT_EQ(dbObjTestErrorCode(
                [&] { vyDbFindDrawnContextData(&draw, plain.get(), data, nullptr, false); }),
            eNotThatKindOfClass);
  vyDbDetachObjectContextDefaultPE();
  EXPECT_FALSE(VySmartPtr<VyDbObjectContextInterface>::query(plain.get()));
}

TEST_F(DbObjCtxPeTest, FirstContextBecomesTheDefaultAndARepeatMakesNothing) {
  VySmartPtr<DbObjCtxPeObject> o = loose();
  EXPECT_FALSE(m_pe.hasCollection(o.get(), VyString(u"ACDB_ANNOTATIONSCALES")));
  ASSERT_EQ(m_pe.addContext(o.get(), m_two.get()), eOk);
  EXPECT_EQ(m_pe.m_pLastDefault, static_cast<VyDbObjectContext*>(m_two.get()));
  ASSERT_EQ(m_pe.addContext(o.get(), m_four.get()), eOk);
  EXPECT_EQ(m_pe.m_pLastDefault, static_cast<VyDbObjectContext*>(m_two.get()));
  EXPECT_EQ(m_pe.addContext(o.get(), m_two.get()), eOk);
  EXPECT_EQ(m_pe.m_nCreated, 2);
  EXPECT_TRUE(m_pe.hasCollection(o.get(), VyString(u"ACDB_ANNOTATIONSCALES")));
  EXPECT_TRUE(m_pe.hasContext(o.get(), m_four.get()));
  EXPECT_FALSE(m_pe.hasContext(o.get(), m_one.get()));
  VySmartPtr<VyDbObjectContextData> def =
      m_pe.getDefaultContextData(o.get(), VyString(u"ACDB_ANNOTATIONSCALES"));
  ASSERT_TRUE(def);
  EXPECT_TRUE(def->matchesContext(m_two.get()));
  EXPECT_FALSE(m_pe.getContextData(o.get(), m_four.get())->isDefaultContextData());
  EXPECT_FALSE(m_pe.getContextData(o.get(), m_one.get()));
}

TEST_F(DbObjCtxPeTest, WithoutManagerOrWriteAccessNothingIsAdded) {
  VySmartPtr<DbObjCtxPeObject> bare = loose(false);
  EXPECT_EQ(m_pe.addContext(bare.get(), m_one.get()), eNotImplementedYet);
  EXPECT_EQ(m_pe.removeContext(bare.get(), m_one.get()), eNotImplementedYet);
  EXPECT_EQ(m_pe.setDefaultContext(bare.get(), m_one.get()), eNotImplementedYet);
  EXPECT_FALSE(m_pe.getDefaultContextData(bare.get(), VyString(u"ACDB_ANNOTATIONSCALES")));

  VySmartPtr<DbObjCtxPeObject> o = loose();
  const VyDbObjectId id = m_db->registerObject(o.get());
  o = nullptr;
  VySmartPtr<VyDbObject> reader = id.openOrThrow(kVyDbForRead);
  EXPECT_EQ(dbObjTestErrorCode([&] { m_pe.addContext(reader.get(), m_one.get()); }),
            eNotOpenedForWrite);
  EXPECT_FALSE(m_pe.hasCollection(reader.get(), VyString(u"ACDB_ANNOTATIONSCALES")));
}

TEST_F(DbObjCtxPeTest, RemovingTheDefaultScaleTellsTheObject) {
  VySmartPtr<DbObjCtxPeObject> o = loose();
  ASSERT_EQ(m_pe.addContext(o.get(), m_one.get()), eOk);
  ASSERT_EQ(m_pe.addContext(o.get(), m_two.get()), eOk);
  VySmartPtr<VyDbObjectContextData> removed = m_pe.getContextData(o.get(), m_one.get());
  EXPECT_EQ(m_pe.removeContext(o.get(), m_two.get()), eOk); // not the default: no word
  EXPECT_EQ(o->data()->m_nChanges, 0);
  ASSERT_EQ(m_pe.addContext(o.get(), m_four.get()), eOk);
  EXPECT_EQ(m_pe.removeContext(o.get(), m_one.get()), eOk);
  EXPECT_EQ(o->data()->m_nChanges, 1);
  EXPECT_EQ(o->data()->m_pPrevious, removed.get());
  EXPECT_EQ(o->data()->m_pNew, m_pe.getContextData(o.get(), m_four.get()).get());
  EXPECT_TRUE(o->data()->m_pNew->isDefaultContextData());
  EXPECT_EQ(m_pe.removeContext(o.get(), m_one.get()), eKeyNotFound);
}

TEST_F(DbObjCtxPeTest, SetDefaultContextIgnoresContextsTheObjectLacks) {
  VySmartPtr<DbObjCtxPeObject> o = loose();
  ASSERT_EQ(m_pe.addContext(o.get(), m_one.get()), eOk);
  ASSERT_EQ(m_pe.addContext(o.get(), m_two.get()), eOk);
  EXPECT_EQ(m_pe.setDefaultContext(o.get(), m_four.get()), eOk);
  EXPECT_TRUE(m_pe.getContextData(o.get(), m_one.get())->isDefaultContextData());
  EXPECT_EQ(m_pe.setDefaultContext(o.get(), m_two.get()), eOk);
  EXPECT_FALSE(m_pe.getContextData(o.get(), m_one.get())->isDefaultContextData());
  EXPECT_TRUE(m_pe.getContextData(o.get(), m_two.get())->isDefaultContextData());
  // Without any default flag the first entry stands in.
  m_pe.getContextData(o.get(), m_two.get())->setIsDefault(false);
  EXPECT_EQ(m_pe.getDefaultContextData(o.get(), VyString(u"ACDB_ANNOTATIONSCALES")).get(),
            m_pe.getContextData(o.get(), m_one.get()).get());
}

TEST_F(DbObjCtxPeTest, SyncMakesTheObjectAnnotativeAndHandsOverTheDefault) {
  VySmartPtr<DbObjCtxPeObject> o = loose();
  m_pe.syncWithDefaultContext(o.get());
  EXPECT_EQ(o->data()->m_nDecompositions, 1);
  EXPECT_EQ(m_annotative.m_nSet, 0);
  EXPECT_EQ(o->data()->m_nChanges, 0);
  ASSERT_EQ(m_pe.addContext(o.get(), m_two.get()), eOk);
  m_pe.syncWithDefaultContext(o.get());
  EXPECT_EQ(o->data()->m_nDecompositions, 2);
  EXPECT_EQ(m_annotative.m_nSet, 1);
  EXPECT_EQ(o->data()->m_nChanges, 1);
  EXPECT_EQ(o->data()->m_pNew, o->data()->m_pPrevious);
}

// ---- Storage in the extension dictionary --------------------------------------------------------

TEST_F(DbObjCtxPeTest, SaveLoadAndEmptySaveThroughTheExtensionDictionary) {
  VySmartPtr<DbObjCtxPeObject> o = loose();
  const VyDbObjectId id = m_db->registerObject(o.get());
  ASSERT_EQ(m_pe.addContext(o.get(), m_one.get()), eOk); // resident: saved at once
  ASSERT_EQ(m_pe.addContext(o.get(), m_two.get()), eOk);
  VyDbContextDataSubManager* sub = scales(o.get());
  ASSERT_EQ(sub->count(), 2u);
  ASSERT_FALSE(sub->entryAt(0).storedId.isNull());
  VySmartPtr<VyDbDictionary> ext = openAs<VyDbDictionary>(o->extensionDictionary(), kVyDbForRead);
  const VyDbObjectId storageId = ext->getAt(VyString(u"AcDbContextDataManager"));
  ext = nullptr;
  EXPECT_EQ(o->data()->m_manager->storageId(), storageId);
  VySmartPtr<VyDbDictionary> storage = openAs<VyDbDictionary>(storageId, kVyDbForRead);
  const VyDbObjectId collectionId = storage->getAt(VyString(u"ACDB_ANNOTATIONSCALES"));
  storage = nullptr;
  EXPECT_EQ(entryCount(collectionId), 2u);
  VySmartPtr<VyDbAnnotScaleObjectContextData> stored =
      openAs<VyDbAnnotScaleObjectContextData>(sub->entryAt(1).storedId, kVyDbForRead);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->scaleId(), m_two->scaleId());
  stored = nullptr;

  // A second save reuses the stored objects.
  ASSERT_EQ(o->data()->m_manager->saveToDb(o.get()), eOk);
  EXPECT_EQ(entryCount(collectionId), 2u);

  // A fresh manager reloads copies under the stored ids.
  o->data()->m_manager.reset(new VyDbObjectContextDataManager());
  o->data()->m_manager->loadFromDb(o.get());
  sub = scales(o.get());
  ASSERT_NE(sub, nullptr);
  ASSERT_EQ(sub->count(), 2u);
  EXPECT_EQ(sub->storageId(), collectionId);
  EXPECT_TRUE(m_pe.hasContext(o.get(), m_two.get()));
  EXPECT_TRUE(m_pe.getContextData(o.get(), m_one.get())->isDefaultContextData());
  EXPECT_FALSE(sub->entryAt(0).data->isDatabaseResident());

  // Without sub-managers the storage goes.
  o->data()->m_manager.reset(new VyDbObjectContextDataManager());
  ASSERT_EQ(o->data()->m_manager->saveToDb(o.get()), eOk);
  ext = openAs<VyDbDictionary>(o->extensionDictionary(), kVyDbForRead);
  EXPECT_FALSE(ext->has(VyString(u"AcDbContextDataManager")));
  (void)id;
}

TEST_F(DbObjCtxPeTest, LoadDropsDataWhoseScaleIsGone) {
  VySmartPtr<DbObjCtxPeObject> o = loose();
  m_db->registerObject(o.get());
  ASSERT_EQ(m_pe.addContext(o.get(), m_one.get()), eOk);
  ASSERT_EQ(m_pe.addContext(o.get(), m_two.get()), eOk);
  const VyDbObjectId collectionId = scales(o.get())->storageId();
  const VyDbObjectId twoScale = m_two->scaleId();
  m_two = nullptr;
  ASSERT_EQ(openAs<VyDbScale>(twoScale, kVyDbForWrite)->setErased(true), eOk);
  o->data()->m_manager.reset(new VyDbObjectContextDataManager());
  o->data()->m_manager->loadFromDb(o.get());
  EXPECT_EQ(scales(o.get())->count(), 1u);
  EXPECT_EQ(entryCount(collectionId), 1u);
}

// ---- Extended-data markers ----------------------------------------------------------------------

namespace {

VyUInt8Array dbObjCtxItems(const std::function<void(VyXDataIterator&)>& fill) {
  VySmartPtr<VyXDataIterator> it = VyXDataIterator::create(VyDbXDataBuffer().layout());
  fill(*it);
  return it->buffer();
}
void dbObjCtxInt16(VyXDataIterator& it, int16_t v) {
  it.setInt16(1070, v);
  it.setPosition(it.buffer().length());
}
void dbObjCtxText(VyXDataIterator& it, int32_t code, const char16_t* text) {
  it.setString(code, VyString(text));
  it.setPosition(it.buffer().length());
}
// "AnnotativeData" { version flag }
VyUInt8Array dbObjCtxAnnotative(int16_t flag, bool cut = false) {
  return dbObjCtxItems([&](VyXDataIterator& it) {
    dbObjCtxText(it, 1000, u"AnnotativeData");
    dbObjCtxText(it, 1002, u"{");
    dbObjCtxInt16(it, 1);
    if (cut)
      return;
    dbObjCtxInt16(it, flag);
    dbObjCtxText(it, 1002, u"}");
  });
}

} // namespace

TEST_F(DbObjCtxPeTest, AnnotativeMarkersInExtendedData) {
  struct Case {
    const char16_t* app;
    VyUInt8Array items;
    bool annotative;
  };
  const Case cases[] = {
      {u"AcadAnnotative", dbObjCtxAnnotative(1), true},
      {u"AcadAnnotative", dbObjCtxAnnotative(0), false},
      {u"AcadAnnotative", dbObjCtxAnnotative(1, true), false},
      {u"AcadAnnotativeDecomposition", dbObjCtxAnnotative(1), true},
      {u"OtherApp", dbObjCtxAnnotative(1), false},
  };
  for (const Case& c : cases) {
    VySmartPtr<DbFilingPlainObject> o(new DbFilingPlainObject(), kVyRxObjAttach);
    o->setXDataGroup(VyString(c.app), c.items);
    EXPECT_EQ(o->impl()->isAnnotativeByXData(o.get()), c.annotative) << VyString(c.app).toUtf8();
  }
  // The first application decides when both are there.
  VySmartPtr<DbFilingPlainObject> o(new DbFilingPlainObject(), kVyRxObjAttach);
  o->setXDataGroup(VyString(u"AcadAnnotativeDecomposition"), dbObjCtxAnnotative(1));
  o->setXDataGroup(VyString(u"AcadAnnotative"), dbObjCtxAnnotative(0));
  EXPECT_FALSE(o->impl()->isAnnotativeByXData(o.get()));
}

TEST_F(DbObjCtxPeTest, PaperOrientationMarker) {
  struct Case {
    VyUInt8Array items;
    bool on;
  };
  const Case cases[] = {
      {dbObjCtxItems([](VyXDataIterator& it) { dbObjCtxInt16(it, 1); }), true},
      {dbObjCtxItems([](VyXDataIterator& it) { dbObjCtxInt16(it, 0); }), false},
      {dbObjCtxItems([](VyXDataIterator& it) { dbObjCtxText(it, 1000, u"1"); }), false},
  };
  for (const Case& c : cases) {
    VySmartPtr<DbFilingPlainObject> o(new DbFilingPlainObject(), kVyRxObjAttach);
    o->setXDataGroup(VyString(u"AcadAnnoPO"), c.items);
    EXPECT_EQ(vyDbIsAnnoPaperOriented(o.get()), c.on);
  }
  VySmartPtr<DbFilingPlainObject> none(new DbFilingPlainObject(), kVyRxObjAttach);
  EXPECT_FALSE(vyDbIsAnnoPaperOriented(none.get()));
  EXPECT_FALSE(vyDbIsAnnoPaperOriented(nullptr));
}

// ---- Drawn context selection --------------------------------------------------------------------

TEST_F(DbObjCtxPeTest, DrawnDataFollowsTheCurrentScaleWithItsFactor) {
  VyStaticRxObject<DbObjCtxGiContext> gi;
  gi.m_pDb = static_cast<VyDbBaseDatabase*>(m_db.get());
  VyStaticRxObject<DbObjCtxDraw> draw;
  draw.m_pContext = &gi;
  VySmartPtr<DbObjCtxPeObject> o = loose();
  m_db->registerObject(o.get());
  ASSERT_EQ(m_pe.addContext(o.get(), m_one.get()), eOk); // default, 1:1
  ASSERT_EQ(m_pe.addContext(o.get(), m_four.get()), eOk);

  struct Case {
    VyDbAnnotationScale* current;
    bool keepDefaultFactor;
    VyDbAnnotationScale* drawnAt;
    double factor;
  };
  const Case cases[] = {
      {m_four.get(), false, m_four.get(), 4.0}, // 1 / 0.25
      {m_one.get(), false, m_one.get(), 1.0},   // the default itself
      {m_one.get(), true, m_one.get(), 1.0},    // default scale over default scale
      {m_two.get(), false, m_one.get(), 1.0},   // no data at 1:2: all visible, the default
  };
  for (const Case& c : cases) {
    ASSERT_EQ(m_coll->setCurrentContext(c.current), eOk);
    EXPECT_EQ(vyDbCurrentAnnotationScaleForDraw(&draw, o.get()).get(), c.current);
    VySmartPtr<VyDbObjectContextData> data;
    double factor = -1.0;
    ASSERT_TRUE(vyDbFindDrawnContextData(&draw, o.get(), data, &factor, c.keepDefaultFactor));
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->matchesContext(c.drawnAt));
    EXPECT_DOUBLE_EQ(factor, c.factor);
  }
}

TEST_F(DbObjCtxPeTest, NothingIsDrawnWithoutDatabaseOrDefaultData) {
  VyStaticRxObject<DbObjCtxGiContext> gi;
  VyStaticRxObject<DbObjCtxDraw> draw;
  draw.m_pContext = &gi;
  VySmartPtr<DbObjCtxPeObject> o = loose();
  m_db->registerObject(o.get());
  ASSERT_EQ(m_coll->setCurrentContext(m_two.get()), eOk);
  VySmartPtr<VyDbObjectContextData> data;
  // The draw's context has no database.
  EXPECT_FALSE(vyDbFindDrawnContextData(&draw, o.get(), data, nullptr, false));
  gi.m_pDb = static_cast<VyDbBaseDatabase*>(m_db.get());
  // No data at all.
  EXPECT_FALSE(vyDbFindDrawnContextData(&draw, o.get(), data, nullptr, false));
  EXPECT_FALSE(data);
}
