// The object context manager, the context-data records and their file forms, and the per-object
// context-data store with its transfer record.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "tests/kit/database/DbObjectFilingTestSupport.h"
#include "tests/kit/database/DbScaleListTestSupport.h"
#include "kit/database/scales/VyDbAnnotationScale.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/scales/VyDbObjectContext.h"
#include "kit/database/scales/VyDbObjectContextData.h"
#include "kit/database/scales/VyDbObjectContextDataManager.h"
#include "kit/database/scales/VyDbScale.h"
#include "kit/geometry/core/VyGeScale3d.h"
#include "kit/runtime/VyRxClass.h"

namespace {

class DbObjCtxTest : public DbObjTestRuntime {
protected:
  void SetUp() override {
    DbObjTestRuntime::SetUp();
    dbScaleTestInitScaleClasses();
    VyDbObjectContextManager::rxInit();
    VyDbObjectContextData::rxInit();
    VyDbAnnotScaleObjectContextData::rxInit();
    VyDbBlkRefObjectContextData::rxInit();
    m_db = newDatabase();
  }
  void TearDown() override {
    m_db.release();
    VyDbBlkRefObjectContextData::rxUninit();
    VyDbAnnotScaleObjectContextData::rxUninit();
    VyDbObjectContextData::rxUninit();
    VyDbObjectContextManager::rxUninit();
    dbScaleTestUninitScaleClasses();
    DbObjTestRuntime::TearDown();
  }

  // A resident scale object (left closed).
  VyDbObjectId addScale(const char16_t* name, double paper, double drawing) {
    VySmartPtr<VyDbScale> s(new VyDbScale(), kVyRxObjAttach);
    s->setScaleName(VyString(name));
    s->setPaperUnits(paper);
    s->setDrawingUnits(drawing);
    return m_db->registerObject(s.get());
  }
  // A context attached to a scale object, listed in the database's collection.
  VySmartPtr<VyDbAnnotationScale> listedContext(const char16_t* name, double paper,
                                                double drawing) {
    const VyDbObjectId id = addScale(name, paper, drawing);
    VySmartPtr<VyDbAnnotationScale> c = VyDbAnnotationScale::createObject();
    c->assignLocalName(VyString(name));
    c->setScaleId(id);
    plainCollection()->putContext(c.get());
    return c;
  }
  VyDbAnnotationScaleCollection* plainCollection() {
    m_db->objectContextManager();
    return vyDbAnnotationScaleCollectionOf(m_db.get(), false);
  }
  static VySmartPtr<VyDbAnnotScaleObjectContextData> annotData(VyDbObjectContext* context) {
    VySmartPtr<VyDbAnnotScaleObjectContextData> d = VyDbAnnotScaleObjectContextData::createObject();
    d->setContext(context);
    return d;
  }

  VySmartPtr<VyDbDatabase> m_db;
};

// A collection that is only a name.
class DbObjCtxBareCollection : public VyDbObjectContextCollection {
public:
  const char16_t* collectionName() const override { return u"BARE"; }
  VySmartPtr<VyDbObjectContext> currentContext(const VyRxObject*) const override {
    return VySmartPtr<VyDbObjectContext>();
  }
  VyResult setCurrentContext(const VyDbObjectContext*) override { return eNotApplicable; }
  VyResult addContext(const VyDbObjectContext*) override { return eNotApplicable; }
  VyResult removeContext(const VyString&) override { return eNotApplicable; }
  VySmartPtr<VyDbObjectContext> getContext(const VyString&) const override {
    return VySmartPtr<VyDbObjectContext>();
  }
  bool hasContext(const VyString&) const override { return false; }
  VySmartPtr<VyDbObjectContextCollectionIterator> newIterator() const override {
    return VySmartPtr<VyDbObjectContextCollectionIterator>();
  }
};

VySmartPtr<VyDbObjectContextCollection> dbObjCtxBare() {
  return VySmartPtr<VyDbObjectContextCollection>(
      static_cast<VyDbObjectContextCollection*>(new VyRxObjectImpl<DbObjCtxBareCollection>()),
      kVyRxObjAttach);
}

// An object that answers to whatever class is registered at fixed type 7.
class DbObjCtxFakeBlockRef : public VyDbObject {
public:
  static inline VyRxClass* s_pClass = nullptr;
  VyRxClass* runtimeClass() const override { return s_pClass; }
};

} // namespace

// ---- Manager ------------------------------------------------------------------------------------

TEST_F(DbObjCtxTest, ManagerRegistersOncePerNameAndLooksUpWithoutInserting) {
  VySmartPtr<VyDbObjectContextManager> m = VyDbObjectContextManager::createObject();
  VySmartPtr<VyDbObjectContextCollection> first = dbObjCtxBare();
  VySmartPtr<VyDbObjectContextCollection> second = dbObjCtxBare();
  EXPECT_EQ(m->registerContextCollection(VyString(), first.get()), eInvalidInput);
  EXPECT_EQ(m->registerContextCollection(VyString(u"X"), nullptr), eInvalidInput);
  EXPECT_EQ(m->registerContextCollection(VyString(u"X"), first.get()), eOk);
  EXPECT_EQ(m->registerContextCollection(VyString(u"X"), second.get()), eOk);
  EXPECT_EQ(m->contextCollection(VyString(u"X")), first.get());
  // Exact names; a missed lookup leaves no entry behind.
  EXPECT_EQ(m->contextCollection(VyString(u"x")), nullptr);
  EXPECT_EQ(m->contextCollection(VyString(u"Y")), nullptr);
  EXPECT_EQ(m->collectionCount(), 1u);
}

TEST_F(DbObjCtxTest, DatabaseMakesItsManagerOnceWithBothScaleCollections) {
  EXPECT_EQ(vyDbExistingObjectContextManager(m_db.get()), nullptr);
  EXPECT_EQ(vyDbAnnotationScaleCollectionOf(m_db.get(), false), nullptr); // makes nothing
  VyDbObjectContextManager* m = m_db->objectContextManager();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m_db->objectContextManager(), m);
  EXPECT_EQ(vyDbExistingObjectContextManager(m_db.get()), m);
  EXPECT_EQ(m->collectionCount(), 2u);
  VyDbAnnotationScaleCollection* plain = vyDbAnnotationScaleCollectionOf(m_db.get(), false);
  VyDbAnnotationScaleCollection* view = vyDbAnnotationScaleCollectionOf(m_db.get(), true);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(view, nullptr);
  EXPECT_NE(plain, view);
  EXPECT_EQ(plain->database(), m_db.get());
  EXPECT_EQ(view->database(), m_db.get());
  EXPECT_EQ(VyString(view->collectionName()).compare(u"ACDB_ANNOTATIONSCALE_VIEW_COLLECTION"), 0);
  EXPECT_EQ(m->contextCollection(VyString(u"ACDB_ANNOTATIONSCALES")), plain);
  // The scale classes hang under the context interfaces once those are registered.
  EXPECT_EQ(VyDbAnnotationScale::desc()->myParent(), VyDbObjectContext::desc());
  EXPECT_EQ(VyDbAnnotationScaleViewCollection::desc()->myParent(),
            VyDbObjectContextCollection::desc());
}

TEST_F(DbObjCtxTest, DatabaseManagerNeedsTheCollectionClasses) {
  VyDbAnnotationScaleViewCollection::rxUninit();
  EXPECT_EQ(dbObjTestErrorCode([&] { m_db->objectContextManager(); }), eNotInitializedYet);
  EXPECT_EQ(vyDbExistingObjectContextManager(m_db.get()), nullptr); // nothing half made
  VyDbAnnotationScaleViewCollection::rxInit();
  EXPECT_NE(m_db->objectContextManager(), nullptr);
}

// ---- Context data records -----------------------------------------------------------------------

TEST_F(DbObjCtxTest, NewAnnotationScaleDataWritesItsDwgFieldsPerFilerKind) {
  struct Case {
    VyDbFilerKind kind;
    bool inMemoryFlagFiled;
  };
  const Case cases[] = {{kVyDbFileFiler, false}, {kVyDbCopyFiler, true}, {kVyDbUndoFiler, true}};
  for (const Case& c : cases) {
    VySmartPtr<VyDbAnnotScaleObjectContextData> d = VyDbAnnotScaleObjectContextData::createObject();
    DbFilingTestStream out;
    out.m_kind = c.kind;
    out.openWrite();
    d->writeContextDwg(&out);
    DbFilingTestStream in;
    in.m_kind = c.kind;
    in.openReadBytes(out.closeWrite());
    EXPECT_EQ(in.readInt16(), 3) << c.kind;
    EXPECT_FALSE(in.readBool()) << c.kind;
    if (c.inMemoryFlagFiled) {
      EXPECT_TRUE(in.readBool()) << c.kind;
    }
    int32_t code = -1;
    EXPECT_TRUE(in.readHandleReference(&code).isNull()) << c.kind;
    EXPECT_EQ(code, 5) << c.kind;
  }
}

TEST_F(DbObjCtxTest, BlockReferenceDataRoundTripsThroughDwg) {
  const VyDbObjectId scale = addScale(u"1:2", 1.0, 2.0);
  VySmartPtr<VyDbBlkRefObjectContextData> src = VyDbBlkRefObjectContextData::createObject();
  src->setIsDefault(true);
  src->setRotation(0.5);
  src->setPositionInEcs(VyGePoint3d(1.0, 2.0, 3.0));
  src->setScaleFactors(VyGeScale3d(2.0, 3.0, 1.0));
  // The scale id through the context identifier.
  VySmartPtr<VyDbAnnotationScale> ctx = VyDbAnnotationScale::createObject();
  ctx->setScaleId(scale);
  src->setContext(ctx.get());

  DbFilingTestStream out;
  out.m_kind = kVyDbFileFiler;
  out.m_db = m_db.get();
  out.openWrite();
  src->writeDwgFields(&out);
  DbFilingTestStream in;
  in.m_db = m_db.get();
  in.openReadBytes(out.closeWrite());
  VySmartPtr<VyDbBlkRefObjectContextData> dst = VyDbBlkRefObjectContextData::createObject();
  ASSERT_EQ(dst->readDwgFields(&in), eOk);
  EXPECT_TRUE(dst->isDefaultContextData());
  EXPECT_EQ(dst->scaleId(), scale);
  EXPECT_EQ(dst->rotation(), 0.5);
  EXPECT_EQ(dst->positionInEcs(), VyGePoint3d(1.0, 2.0, 3.0));
  EXPECT_EQ(dst->scaleFactors().sx, 2.0);
  EXPECT_EQ(dst->scaleFactors().sy, 3.0);
  EXPECT_EQ(dst->scaleFactors().sz, 1.0);
}

TEST_F(DbObjCtxTest, TruncatedDwgDataIsRefused) {
  VySmartPtr<VyDbBlkRefObjectContextData> src = VyDbBlkRefObjectContextData::createObject();
  DbFilingTestStream out;
  out.m_kind = kVyDbCopyFiler;
  out.openWrite();
  src->writeContextDwg(&out);
  VyArray<uint8_t> bytes = out.closeWrite();
  bytes.resize(bytes.length() / 2);
  DbFilingTestStream in;
  in.m_kind = kVyDbCopyFiler;
  in.openReadBytes(bytes);
  VySmartPtr<VyDbBlkRefObjectContextData> dst = VyDbBlkRefObjectContextData::createObject();
  EXPECT_EQ(dbObjTestErrorCode([&] { dst->readContextDwg(&in); }), eObjectImproperlyRead);
}

TEST_F(DbObjCtxTest, DxfVersionFollowsTheFilerWithoutChangingTheRecord) {
  struct Case {
    int16_t stored;
    int32_t filerVersion;
    int64_t written;
  };
  const Case cases[] = {{3, 28, 4}, {3, 33, 4}, {3, 27, 3}, {4, 27, 3}, {2, 27, 2}, {4, 30, 4}};
  for (const Case& c : cases) {
    VySmartPtr<VyDbAnnotScaleObjectContextData> d = VyDbAnnotScaleObjectContextData::createObject();
    DbDxfRecorder setter;
    setter.add(100).text = VyString(u"AcDbObjectContextData");
    setter.add(70).integer = c.stored;
    ASSERT_EQ(d->readDxfFields(&setter), eOk);
    ASSERT_EQ(d->classVersion(), c.stored);
    DbDxfRecorder out(c.filerVersion);
    d->writeDxfFields(&out);
    ASSERT_NE(out.find(70), nullptr);
    EXPECT_EQ(out.find(70)->integer, c.written) << c.stored << " " << c.filerVersion;
    EXPECT_EQ(d->classVersion(), c.stored); // the writer leaves the record as it was
  }
}

TEST_F(DbObjCtxTest, BlockReferenceDataDxfGroupsInOrder) {
  VySmartPtr<VyDbBlkRefObjectContextData> d = VyDbBlkRefObjectContextData::createObject();
  d->setRotation(0.25);
  d->setScaleFactors(VyGeScale3d(2.0, 3.0, 4.0));
  DbDxfRecorder out(33);
  d->writeDxfFields(&out);
  const int32_t codes[] = {100, 70, 290, 100, 340, 50, 10, 41, 42, 43};
  ASSERT_EQ(out.items.size(), sizeof(codes) / sizeof(codes[0]));
  for (size_t i = 0; i < out.items.size(); ++i)
    EXPECT_EQ(out.items[i].code, codes[i]) << i;
  EXPECT_EQ(out.items[0].text.compare(u"AcDbObjectContextData"), 0);
  EXPECT_EQ(out.items[3].text.compare(u"AcDbAnnotScaleObjectContextData"), 0);

  out.readIndex = 0;
  VySmartPtr<VyDbBlkRefObjectContextData> back = VyDbBlkRefObjectContextData::createObject();
  ASSERT_EQ(back->readDxfFields(&out), eOk);
  EXPECT_EQ(back->rotation(), 0.25);
  EXPECT_EQ(back->scaleFactors().sz, 4.0);
}

TEST_F(DbObjCtxTest, DxfReadOfDamagedOrPartialRecords) {
  const VyDbObjectId scale = addScale(u"1:1", 1.0, 1.0);
  // The scale subclass must start with its id.
  {
    DbDxfRecorder in;
    in.add(100).text = VyString(u"AcDbObjectContextData");
    in.add(290).integer = 1;
    in.add(100).text = VyString(u"AcDbAnnotScaleObjectContextData");
    in.add(41).real = 2.0;
    VySmartPtr<VyDbAnnotScaleObjectContextData> d = VyDbAnnotScaleObjectContextData::createObject();
    EXPECT_EQ(d->readDxfFields(&in), eBadDxfSequence);
    EXPECT_TRUE(d->isDefaultContextData());
  }
  // Unknown groups are skipped; values that are not numbers fall back to the defaults.
  {
    DbDxfRecorder in;
    in.add(100).text = VyString(u"AcDbObjectContextData");
    in.add(999).text = VyString(u"comment");
    in.add(100).text = VyString(u"AcDbAnnotScaleObjectContextData");
    in.add(340).id = scale;
    in.add(41).real = std::numeric_limits<double>::quiet_NaN();
    in.add(42).real = 5.0;
    in.add(50).real = std::numeric_limits<double>::infinity();
    in.add(77).integer = 1;
    VySmartPtr<VyDbBlkRefObjectContextData> d = VyDbBlkRefObjectContextData::createObject();
    ASSERT_EQ(d->readDxfFields(&in), eOk);
    EXPECT_EQ(d->scaleId(), scale);
    EXPECT_EQ(d->scaleFactors().sx, 1.0);
    EXPECT_EQ(d->scaleFactors().sy, 5.0);
    EXPECT_EQ(d->rotation(), 0.0);
  }
}

TEST_F(DbObjCtxTest, ContextResolvesFromTheScaleThroughTheDatabaseCollection) {
  VySmartPtr<VyDbAnnotationScale> listed = listedContext(u"1:4", 1.0, 4.0);
  VySmartPtr<VyDbAnnotScaleObjectContextData> d = VyDbAnnotScaleObjectContextData::createObject();
  EXPECT_FALSE(d->context());
  EXPECT_FALSE(d->matchesContext(listed.get())); // no scale: never matches
  // A record read from a file knows only the id.
  DbDxfRecorder in;
  in.add(100).text = VyString(u"AcDbAnnotScaleObjectContextData");
  in.add(340).id = listed->scaleId();
  ASSERT_EQ(d->readDxfFields(&in), eOk);
  EXPECT_EQ(d->context().get(), static_cast<VyDbObjectContext*>(listed.get()));
  EXPECT_TRUE(d->matchesContext(listed.get()));
  double scale = 0.0;
  EXPECT_EQ(d->getScale(scale), eOk);
  EXPECT_EQ(scale, 0.25);
  d->clearCachedContext();
  EXPECT_EQ(d->context().get(), static_cast<VyDbObjectContext*>(listed.get()));
}

TEST_F(DbObjCtxTest, GetScaleWithoutScaleOrWithAnotherObject) {
  VySmartPtr<VyDbAnnotScaleObjectContextData> d = VyDbAnnotScaleObjectContextData::createObject();
  double scale = 7.0;
  EXPECT_EQ(d->getScale(scale), eNullObjectPointer);
  EXPECT_EQ(scale, 7.0);
  VySmartPtr<VyDbAnnotationScale> notAScale = VyDbAnnotationScale::createObject();
  notAScale->setScaleId(dbFilingAddPlain(m_db.get()));
  d->setContext(notAScale.get());
  EXPECT_EQ(dbObjTestErrorCode([&] { d->getScale(scale); }), eNotThatKindOfClass);
}

TEST_F(DbObjCtxTest, BlockReferenceDataCopiesOnlyFromItsOwnKind) {
  VySmartPtr<VyDbBlkRefObjectContextData> d = VyDbBlkRefObjectContextData::createObject();
  d->setRotation(0.5);
  VySmartPtr<DbFilingPlainObject> other(new DbFilingPlainObject(), kVyRxObjAttach);
  d->copyFrom(other.get());
  EXPECT_EQ(d->rotation(), 0.5);
  d->copyFrom(nullptr);
  EXPECT_EQ(d->rotation(), 0.5);
  // One of its own kind hands over everything it files.
  VySmartPtr<VyDbBlkRefObjectContextData> src = VyDbBlkRefObjectContextData::createObject();
  src->setRotation(0.75);
  src->setScaleFactors(VyGeScale3d(2.0, 3.0, 1.0));
  src->setIsDefault(true);
  d->copyFrom(src.get());
  EXPECT_EQ(d->rotation(), 0.75);
  EXPECT_EQ(d->scaleFactors().sy, 3.0);
  EXPECT_TRUE(d->isDefaultContextData());
  // A block reference would hand over its placement; its class is not available here.
  DbObjCtxFakeBlockRef::s_pClass = VyDbDwgClassMap::registerClass(7, VyDbObject::desc(), nullptr,
                                                                  VyString(u"AcDbBlockReference"),
                                                                  VyString(u"INSERT"), 0, 0, 0, 0);
  VySmartPtr<DbObjCtxFakeBlockRef> insert(new DbObjCtxFakeBlockRef(), kVyRxObjAttach);
  EXPECT_EQ(dbObjTestErrorCode([&] { d->copyFrom(insert.get()); }), eNotImplementedYet);
  VyDbDwgClassMap::unregisterClass(7);
  EXPECT_EQ(d->rotation(), 0.75);
}

TEST_F(DbObjCtxTest, SavingToAnOlderVersionDropsScaleData) {
  struct Case {
    int32_t version;
    bool erased;
  };
  const Case cases[] = {{21, true}, {16, true}, {22, false}, {33, false}};
  for (const Case& c : cases) {
    const VyDbObjectId id = dbFilingAddObject(m_db.get(), new VyDbAnnotScaleObjectContextData());
    VySmartPtr<VyDbObject> d = id.openOrThrow(kVyDbForRead);
    d->impl()->prepareForOlderSave(d.get(), 0, c.version);
    EXPECT_EQ(id.isErased(), c.erased) << c.version;
  }
}

TEST_F(DbObjCtxTest, ContextDataClassRecords) {
  struct Case {
    VyRxClass* cls;
    const char16_t* name;
    const char16_t* parent;
    const char16_t* dxf;
  };
  const Case cases[] = {
      {VyDbObjectContextData::desc(), u"AcDbObjectContextData", u"AcDbObject", u""},
      {VyDbAnnotScaleObjectContextData::desc(), u"AcDbAnnotScaleObjectContextData",
       u"AcDbObjectContextData", u"ACDB_ANNOTSCALEOBJECTCONTEXTDATA_CLASS"},
      {VyDbBlkRefObjectContextData::desc(), u"AcDbBlkRefObjectContextData",
       u"AcDbAnnotScaleObjectContextData", u"ACDB_BLKREFOBJECTCONTEXTDATA_CLASS"},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.cls, nullptr);
    EXPECT_EQ(c.cls->name().compare(c.name), 0);
    EXPECT_EQ(c.cls->myParent()->name().compare(c.parent), 0);
    EXPECT_EQ(c.cls->dxfName().compare(c.dxf), 0);
  }
  EXPECT_EQ(dbObjTestErrorCode([] { VyDbBlkRefObjectContextData::rxInit(); }), eExtendedError);
}

// ---- Sub-managers -------------------------------------------------------------------------------

namespace {

class DbObjCtxSubTest : public DbObjCtxTest {
protected:
  void SetUp() override {
    DbObjCtxTest::SetUp();
    for (const char16_t* n : {u"A", u"B", u"C"}) {
      VySmartPtr<VyDbAnnotationScale> c = VyDbAnnotationScale::createObject();
      c->assignLocalName(VyString(n));
      c->setScaleId(dbFilingAddPlain(m_db.get()));
      m_ctx.push_back(c);
    }
  }
  void TearDown() override {
    m_ctx.clear();
    DbObjCtxTest::TearDown();
  }
  // A sub-manager with data for A, B and C (in that order), default as given (-1: none).
  std::unique_ptr<VyDbContextDataSubManager> filled(int defaultIndex) {
    std::unique_ptr<VyDbContextDataSubManager> sub(
        new VyDbContextDataSubManager(VyString(u"ACDB_ANNOTATIONSCALES")));
    for (size_t i = 0; i < m_ctx.size(); ++i) {
      VySmartPtr<VyDbAnnotScaleObjectContextData> d = annotData(m_ctx[i].get());
      d->setIsDefault(int(i) == defaultIndex);
      sub->addContextData(d.get());
    }
    return sub;
  }
  // The names of the entries' contexts, in order.
  static std::string names(const VyDbContextDataSubManager& sub) {
    std::string out;
    for (VyDbContextDataSubManagerIterator it(&sub); !it.done(); it.next())
      out += char(it.current()->context()->getName()[0]);
    return out;
  }
  static std::string defaults(const VyDbContextDataSubManager& sub) {
    std::string out;
    for (uint32_t i = 0; i < sub.count(); ++i)
      out += sub.entryAt(i).data->isDefaultContextData() ? '1' : '0';
    return out;
  }

  std::vector<VySmartPtr<VyDbAnnotationScale>> m_ctx;
};

} // namespace

TEST_F(DbObjCtxSubTest, LookupByContextIdentity) {
  std::unique_ptr<VyDbContextDataSubManager> sub = filled(1);
  EXPECT_EQ(sub->count(), 3u);
  EXPECT_EQ(sub->findIndex(m_ctx[2]->uniqueIdentifier()), 2);
  EXPECT_EQ(sub->findIndex(0), -1);
  EXPECT_TRUE(sub->hasContext(m_ctx[0].get()));
  EXPECT_EQ(sub->getContextData(m_ctx[1].get()).get(), sub->entryAt(1).data.get());
  EXPECT_EQ(sub->getDefaultContextData().get(), sub->entryAt(1).data.get());
  VySmartPtr<VyDbAnnotationScale> stranger = VyDbAnnotationScale::createObject();
  stranger->setScaleId(dbFilingAddPlain(m_db.get()));
  EXPECT_FALSE(sub->hasContext(stranger.get()));
  EXPECT_FALSE(sub->getContextData(stranger.get()));
  EXPECT_EQ(dbObjTestErrorCode([&] { sub->entryAt(3); }), eInvalidIndex);
  // Data without a context is skipped by the lookup.
  sub->addContextData(VyDbAnnotScaleObjectContextData::createObject().get());
  EXPECT_EQ(sub->count(), 4u);
  EXPECT_EQ(sub->findIndex(0), -1);
}

TEST_F(DbObjCtxSubTest, RemovingPassesTheDefaultOn) {
  struct Case {
    int defaultIndex;
    int removed;
    const char* namesAfter;
    const char* defaultsAfter;
  };
  const Case cases[] = {
      {0, 0, "BC", "10"}, {1, 1, "AC", "10"}, {1, 0, "BC", "10"}, {-1, 2, "AB", "00"}};
  for (const Case& c : cases) {
    std::unique_ptr<VyDbContextDataSubManager> sub = filled(c.defaultIndex);
    EXPECT_EQ(sub->removeContextData(m_ctx[size_t(c.removed)].get()), eOk);
    EXPECT_EQ(names(*sub), c.namesAfter);
    EXPECT_EQ(defaults(*sub), c.defaultsAfter);
    EXPECT_EQ(sub->removeContextData(m_ctx[size_t(c.removed)].get()), eKeyNotFound);
  }
  // The last entry goes: no default is left.
  std::unique_ptr<VyDbContextDataSubManager> one(new VyDbContextDataSubManager(VyString(u"S")));
  VySmartPtr<VyDbAnnotScaleObjectContextData> d = annotData(m_ctx[0].get());
  d->setIsDefault(true);
  one->addContextData(d.get());
  EXPECT_EQ(one->removeContextData(m_ctx[0].get()), eOk);
  EXPECT_EQ(one->count(), 0u);
  EXPECT_FALSE(one->getDefaultContextData());
}

TEST_F(DbObjCtxSubTest, SetDefaultContextMarksExactlyThatEntry) {
  std::unique_ptr<VyDbContextDataSubManager> sub = filled(0);
  EXPECT_EQ(sub->setDefaultContext(m_ctx[2].get()), eOk);
  EXPECT_EQ(defaults(*sub), "001");
  VySmartPtr<VyDbAnnotationScale> stranger = VyDbAnnotationScale::createObject();
  EXPECT_EQ(sub->setDefaultContext(stranger.get()), eKeyNotFound);
  EXPECT_EQ(defaults(*sub), "001");
}

TEST_F(DbObjCtxSubTest, RemoveAllKeepsOnlyTheDefaultUnlessAllGo) {
  struct Case {
    int defaultIndex;
    bool eraseAll;
    const char* namesAfter;
  };
  const Case cases[] = {{1, false, "B"}, {2, false, "C"}, {-1, false, ""}, {1, true, ""}};
  for (const Case& c : cases) {
    std::unique_ptr<VyDbContextDataSubManager> sub = filled(c.defaultIndex);
    sub->removeAllContextData(c.eraseAll);
    EXPECT_EQ(names(*sub), c.namesAfter) << c.defaultIndex << c.eraseAll;
  }
}

TEST_F(DbObjCtxSubTest, IteratorOverNothingIsDone) {
  VyDbContextDataSubManagerIterator none(nullptr);
  EXPECT_TRUE(none.done());
  EXPECT_FALSE(none.next());
  EXPECT_FALSE(none.current());
  std::unique_ptr<VyDbContextDataSubManager> sub = filled(0);
  VyDbContextDataSubManagerIterator it(sub.get());
  EXPECT_TRUE(it.next());
  EXPECT_TRUE(it.next());
  EXPECT_TRUE(it.next());
  EXPECT_TRUE(it.done());
  EXPECT_FALSE(it.next());
}

TEST_F(DbObjCtxSubTest, ManagerKeepsOneSubManagerPerCollection) {
  VyDbObjectContextDataManager manager;
  VyDbContextDataSubManager* a = new VyDbContextDataSubManager(VyString(u"ACDB_ANNOTATIONSCALES"));
  std::unique_ptr<VyDbContextDataSubManager> twin(
      new VyDbContextDataSubManager(VyString(u"ACDB_ANNOTATIONSCALES")));
  EXPECT_EQ(manager.addSubManager(a), eOk);
  EXPECT_EQ(manager.addSubManager(twin.get()), eDuplicateKey);
  EXPECT_EQ(manager.addSubManager(nullptr), eInvalidInput);
  EXPECT_EQ(manager.getSubManager(VyString(u"ACDB_ANNOTATIONSCALES")), a);
  EXPECT_EQ(manager.getSubManager(VyString(u"acdb_annotationscales")), nullptr);
  EXPECT_EQ(manager.subManagerCount(), 1u);
}

TEST_F(DbObjCtxSubTest, SaveNeedsAResidentObject) {
  VyDbObjectContextDataManager manager;
  VySmartPtr<DbFilingPlainObject> loose(new DbFilingPlainObject(), kVyRxObjAttach);
  EXPECT_EQ(manager.saveToDb(loose.get()), eObjectNotInDatabase);
}

// ---- Transfer record ----------------------------------------------------------------------------

namespace {

class DbObjCtxTransferTest : public DbObjCtxSubTest {
protected:
  // A manager whose sub-manager holds A (stored under a resident id, default) and B (not stored).
  void fill(VyDbObjectContextDataManager& manager) {
    VyDbContextDataSubManager* sub =
        new VyDbContextDataSubManager(VyString(u"ACDB_ANNOTATIONSCALES"));
    manager.addSubManager(sub);
    VySmartPtr<VyDbAnnotScaleObjectContextData> a = annotData(m_ctx[0].get());
    a->setIsDefault(true);
    m_stored = dbFilingAddPlain(m_db.get());
    sub->appendEntry(m_stored, a.get());
    VySmartPtr<VyDbBlkRefObjectContextData> b = VyDbBlkRefObjectContextData::createObject();
    b->setContext(m_ctx[1].get());
    b->setRotation(1.5);
    sub->appendEntry(VyDbObjectId(), b.get());
    sub->setStorageId(m_stored);
  }
  VyArray<uint8_t> written(const VyDbObjectContextDataManager& manager, VyDbFilerKind kind,
                           VyDbDatabase* filerDb = nullptr) {
    DbFilingTestStream out;
    out.m_kind = kind;
    out.m_db = filerDb;
    out.openWrite();
    manager.writeTransfer(&out);
    return out.closeWrite();
  }
  VyResult readBack(VyDbObjectContextDataManager& manager, const VyArray<uint8_t>& bytes,
                    VyDbFilerKind kind) {
    DbFilingTestStream in;
    in.m_kind = kind;
    in.m_db = m_db.get();
    in.openReadBytes(bytes);
    return manager.readTransfer(nullptr, &in);
  }

  VyDbObjectId m_stored;
};

// Bytes of a transfer record of n sub-managers with m entries each, written by hand.
VyArray<uint8_t> dbObjCtxHandWritten(int32_t n, int32_t m, const char16_t* className) {
  DbFilingTestStream out;
  out.m_kind = kVyDbUndoFiler;
  out.openWrite();
  out.writeHardPointerId(VyDbObjectId());
  out.writeInt32(n);
  out.writeString(VyString(u"ACDB_ANNOTATIONSCALES"));
  out.writeHardPointerId(VyDbObjectId());
  out.writeInt32(m);
  out.writeHardPointerId(VyDbObjectId());
  out.writeString(VyString(className));
  return out.closeWrite();
}

} // namespace

TEST_F(DbObjCtxTransferTest, RoundTripKeepsStoredIdsExceptThroughCopies) {
  struct Case {
    VyDbFilerKind kind;
    bool idsKept;
  };
  const Case cases[] = {
      {kVyDbUndoFiler, true}, {kVyDbCopyFiler, false}, {kVyDbDeepCloneFiler, true}};
  for (const Case& c : cases) {
    VyDbObjectContextDataManager source;
    fill(source);
    VyDbObjectContextDataManager target;
    // Whatever the target held before is replaced.
    target.addSubManager(new VyDbContextDataSubManager(VyString(u"OLD")));
    ASSERT_EQ(readBack(target, written(source, c.kind), c.kind), eOk) << c.kind;
    EXPECT_EQ(target.subManagerCount(), 1u);
    VyDbContextDataSubManager* sub = target.getSubManager(VyString(u"ACDB_ANNOTATIONSCALES"));
    ASSERT_NE(sub, nullptr);
    ASSERT_EQ(sub->count(), 2u);
    EXPECT_EQ(sub->entryAt(0).storedId, c.idsKept ? m_stored : VyDbObjectId()) << c.kind;
    EXPECT_TRUE(sub->entryAt(1).storedId.isNull());
    EXPECT_EQ(sub->storageId(), c.idsKept ? m_stored : VyDbObjectId());
    EXPECT_TRUE(sub->entryAt(0).data->isDefaultContextData());
    VyDbBlkRefObjectContextData* b = VyDbBlkRefObjectContextData::cast(sub->entryAt(1).data.get());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->rotation(), 1.5);
    EXPECT_EQ(b->scaleId(), m_ctx[1]->scaleId());
  }
}

TEST_F(DbObjCtxTransferTest, CollectionsTheFilerDatabaseLacksTravelAsPlaceholders) {
  VyDbObjectContextDataManager source;
  fill(source);
  source.addSubManager(new VyDbContextDataSubManager(VyString(u"AAA_OTHER")));
  m_db->objectContextManager(); // the database knows only the two scale collections
  VyDbObjectContextDataManager target;
  ASSERT_EQ(readBack(target, written(source, kVyDbUndoFiler, m_db.get()), kVyDbUndoFiler), eOk);
  // "AAA_OTHER" came first as an empty annotation-scale placeholder, replaced by the real one.
  EXPECT_EQ(target.subManagerCount(), 1u);
  EXPECT_EQ(target.getSubManager(VyString(u"AAA_OTHER")), nullptr);
  EXPECT_EQ(target.getSubManager(VyString(u"ACDB_ANNOTATIONSCALES"))->count(), 2u);
}

TEST_F(DbObjCtxTransferTest, DamagedRecordsAreRefused) {
  struct Case {
    int32_t n;
    int32_t m;
    const char16_t* className;
    int32_t expected;
  };
  const Case cases[] = {
      {-1, 0, u"AcDbAnnotScaleObjectContextData", 83},
      {1, -5, u"AcDbAnnotScaleObjectContextData", 83},
      {0x7FFFFFFF, 1, u"AcDbAnnotScaleObjectContextData", 83},
      {1, 0x7FFFFFFF, u"AcDbAnnotScaleObjectContextData", 83},
      {1, 1, u"AcDbAnnotScaleObjectContextData", 83}, // its fields are missing
      {1, 1, u"AcDbScale", eNotThatKindOfClass},
      {1, 1, u"NoSuchClass", eNotThatKindOfClass},
  };
  for (const Case& c : cases) {
    VyDbObjectContextDataManager target;
    EXPECT_EQ(dbObjTestErrorCode([&] {
                readBack(target, dbObjCtxHandWritten(c.n, c.m, c.className), kVyDbUndoFiler);
              }),
              c.expected)
        << c.n << " " << c.m;
  }
}
