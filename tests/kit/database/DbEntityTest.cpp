// The entity's common properties, explicit-set tracking and the database defaults.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kit/database/core/VyDbDatabaseLoading.h"
#include "kit/database/objects/VyDbEntityOverrule.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxClass.h"
#include "tests/kit/database/DbEntityTestSupport.h"

using DbEntityTest = DbEntTestRuntime;

TEST_F(DbEntityTest, ClassRecordIsAbstractEntityUnderObject) {
  ASSERT_NE(VyDbEntity::desc(), nullptr);
  EXPECT_EQ(VyDbEntity::desc()->name().compare(u"AcDbEntity"), 0);
  EXPECT_TRUE(VyDbEntity::desc()->derivesFrom(VyDbObject::desc()));
  EXPECT_EQ(dbObjTestErrorCode([] { VyDbEntity::rxInit(); }), eExtendedError);
  auto e = DbEntTestEntity::make();
  EXPECT_EQ(VyDbEntity::cast(e.get()), e.get());
}

TEST_F(DbEntityTest, NewEntityAnswersTheByLayerDefaults) {
  auto db = newDatabase();
  auto e = DbEntTestEntity::make();
  db->registerObject(e.get());
  EXPECT_TRUE(e->layerId().isNull());
  EXPECT_EQ(e->layerName().compare(u"0"), 0);
  EXPECT_EQ(e->linetypeName().compare(u"ByLayer"), 0);
  EXPECT_EQ(e->materialName().compare(u"ByLayer"), 0);
  EXPECT_EQ(e->colorIndex(), 256);
  EXPECT_DOUBLE_EQ(e->linetypeScale(), 1.0);
  EXPECT_EQ(e->lineWeight(), -1);
  EXPECT_EQ(e->plotStyleName().compare(u"ByLayer"), 0);
  EXPECT_EQ(e->visibility(), kVyDbVisible);
  EXPECT_TRUE(e->castShadows());
  EXPECT_TRUE(e->receiveShadows());
  EXPECT_EQ(e->rec()->m_flags & VyDbObjectImpl::kModifiedGraphics,
            VyDbObjectImpl::kModifiedGraphics);
}

TEST_F(DbEntityTest, PlotStyleNameWithoutDatabaseIsEmpty) {
  auto e = DbEntTestEntity::make();
  EXPECT_TRUE(e->plotStyleName().isEmpty());
}

TEST_F(DbEntityTest, ColorIndexNoneIsNotCountedAsGiven) {
  auto e = DbEntTestEntity::make();
  EXPECT_EQ(e->setColorIndex(257), eOk);
  EXPECT_FALSE(e->isExplicit(VyDbEntityImpl::kExplicitColor));
  EXPECT_EQ(e->colorIndex(), 257);
  EXPECT_EQ(e->setColorIndex(5), eOk);
  EXPECT_TRUE(e->isExplicit(VyDbEntityImpl::kExplicitColor));
  EXPECT_EQ(e->colorIndex(), 5);
  EXPECT_EQ(e->setColorIndex(258), eInvalidInput);
  EXPECT_EQ(e->setColorIndex(-1), eInvalidInput);
  EXPECT_EQ(e->colorIndex(), 5);
}

TEST_F(DbEntityTest, TrueColorIsStoredWhole) {
  auto e = DbEntTestEntity::make();
  e->setColor(VyCmEntityColor(10, 20, 30));
  EXPECT_EQ(e->entityColor().color(), 0xC20A141Eu);
  EXPECT_TRUE(e->colorBookEntryId().isNull());
  EXPECT_EQ(e->setColorId(VyDbObjectId()), eOk);
}

TEST_F(DbEntityTest, ColorEntriesNeedTheColorDictionary) {
  auto db = newDatabase();
  auto other = DbObjTestObject::make();
  VyDbObjectId id = db->registerObject(other.get());
  auto e = DbEntTestEntity::make();
  EXPECT_EQ(e->setColorId(id), eNotImplementedYet);
}

// Setters that answer a code: every invalid value is refused and leaves the property alone.
TEST_F(DbEntityTest, SettersRefuseInvalidValues) {
  auto e = DbEntTestEntity::make();
  // A scale is stored as given: the audit repairs the ones that are not positive.
  EXPECT_EQ(e->setLinetypeScale(-2.0), eOk);
  EXPECT_DOUBLE_EQ(e->linetypeScale(), -2.0);
  EXPECT_TRUE(e->isExplicit(VyDbEntityImpl::kExplicitLinetypeScale));
  for (int32_t bad : {7, 212, -4, 1000}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(e->setLineWeight(bad), eInvalidInput);
    EXPECT_EQ(e->lineWeight(), -1);
  }
  EXPECT_EQ(e->setVisualStyle(VyDbObjectId(), 3), eInvalidIndex);
  EXPECT_EQ(dbObjTestErrorCode([&] { e->visualStyleId(3); }), eInvalidIndex);
  EXPECT_EQ(dbObjTestErrorCode([&] { e->visualStyleId(-1); }), eInvalidIndex);
  EXPECT_EQ(e->setPlotStyleNameById(4, VyDbObjectId()), eInvalidInput);
}

TEST_F(DbEntityTest, ValidValuesAreStoredAndMarkedGiven) {
  auto e = DbEntTestEntity::make();
  EXPECT_EQ(e->setLinetypeScale(2.5), eOk);
  EXPECT_EQ(e->setLineWeight(50), eOk);
  EXPECT_EQ(e->setTransparency(0x020000FFu), eOk);
  EXPECT_DOUBLE_EQ(e->linetypeScale(), 2.5);
  EXPECT_EQ(e->lineWeight(), 50);
  EXPECT_EQ(e->transparency(), 0x020000FFu);
  for (uint8_t bit : {VyDbEntityImpl::kExplicitLinetypeScale, VyDbEntityImpl::kExplicitLineweight,
                      VyDbEntityImpl::kExplicitTransparency})
    EXPECT_TRUE(e->isExplicit(bit));
}

TEST_F(DbEntityTest, ShadowsAndVisibilityBits) {
  auto e = DbEntTestEntity::make();
  e->setCastShadows(false);
  EXPECT_FALSE(e->castShadows());
  EXPECT_TRUE(e->receiveShadows());
  e->setReceiveShadows(false);
  EXPECT_EQ(e->rec()->m_propertyBits & 3u, 3u);
  e->setVisibility(kVyDbInvisible);
  EXPECT_EQ(e->visibility(), kVyDbInvisible);
  e->setVisibility(kVyDbVisible);
  e->setVisibilityOverride(true);
  EXPECT_EQ(e->visibility(), kVyDbInvisible);
  EXPECT_EQ(e->rec()->m_propertyBits & VyDbEntityImpl::kInvisible, 0u);
  e->setVisibilityOverride(false);
  EXPECT_EQ(e->visibility(), kVyDbVisible);
}

TEST_F(DbEntityTest, MaterialKindFollowsTheId) {
  auto db = newDatabase();
  auto mat = DbObjTestObject::make();
  VyDbObjectId id = db->registerObject(mat.get());
  auto e = DbEntTestEntity::make();
  db->registerObject(e.get());
  e->setMaterial(id);
  EXPECT_EQ(e->materialKind(), kVyDbMaterialById);
  EXPECT_EQ(e->materialId(), id);
  e->setMaterial(VyDbObjectId());
  EXPECT_EQ(e->materialKind(), kVyDbMaterialByLayer);
}

TEST_F(DbEntityTest, NameSettersWithoutDatabase) {
  auto e = DbEntTestEntity::make();
  EXPECT_EQ(e->setLayerByName(VyString(u"0")), eNoDatabase);
  EXPECT_EQ(dbObjTestErrorCode([&] { e->setLinetypeByName(VyString(u"ByBlock")); }), eNoDatabase);
  EXPECT_EQ(dbObjTestErrorCode([&] { e->setMaterialByName(VyString(u"ByLayer")); }), eNoDatabase);
  EXPECT_EQ(dbObjTestErrorCode([&] { e->setPlotStyleName(VyString(u"ByLayer")); }), eNoDatabase);
}

// A database without tables holds no named layers or linetypes.
TEST_F(DbEntityTest, NamesMissingFromTheTablesAreNotFound) {
  auto db = newDatabase();
  auto e = DbEntTestEntity::make();
  db->registerObject(e.get());
  EXPECT_EQ(e->setLayerByName(VyString(u"WALLS")), eKeyNotFound);
  EXPECT_EQ(dbObjTestErrorCode([&] { e->setLinetypeByName(VyString(u"DASHED")); }),
            eInvalidSymbolTableName);
  EXPECT_EQ(e->setLinetypeByName(VyString(u"CONTINUOUS")), eOk);
  EXPECT_EQ(e->linetypeName().compare(u"Continuous"), 0);
  EXPECT_EQ(e->linetypeKind(), kVyDbLinetypeContinuous);
}

TEST_F(DbEntityTest, PlotStyleNamesInAnyCase) {
  auto db = newDatabase();
  VyDbDatabaseLoading(db.get()).setRawPSTYLEMODE(false);
  auto e = DbEntTestEntity::make();
  db->registerObject(e.get());
  EXPECT_EQ(e->setPlotStyleName(VyString(u"bYbLoCk")), eOk);
  EXPECT_EQ(e->plotStyleType(), 1);
  EXPECT_EQ(e->plotStyleName().compare(u"ByBlock"), 0);
  EXPECT_EQ(e->setPlotStyleName(VyString(u"BYLAYER")), eOk);
  EXPECT_EQ(e->plotStyleType(), 0);
  EXPECT_TRUE(e->isExplicit(VyDbEntityImpl::kExplicitPlotStyle));
  e->setPlotStyleNameById(2, VyDbObjectId());
  EXPECT_EQ(e->plotStyleName().compare(u"Normal"), 0);
}

TEST_F(DbEntityTest, SettersNeedWriteAndGettersNeedRead) {
  auto db = newDatabase();
  VyDbObjectId id;
  {
    auto e = DbEntTestEntity::make();
    id = db->registerObject(e.get());
  }
  VySmartPtr<VyDbObject> obj = id.openOrThrow(kVyDbForRead);
  VyDbEntity* e = VyDbEntity::cast(obj.get());
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(dbObjTestErrorCode([&] { e->setColorIndex(1); }), eNotOpenedForWrite);
  EXPECT_EQ(dbObjTestErrorCode([&] { e->setLinetypeScale(2.0); }), eNotOpenedForWrite);
  EXPECT_EQ(e->colorIndex(), 256);
}

TEST_F(DbEntityTest, DefaultsLeaveGivenPropertiesAlone) {
  auto db = newDatabase();
  auto e = DbEntTestEntity::make();
  db->registerObject(e.get());
  e->setLinetypeScale(2.0);
  e->setColorIndex(257);
  e->setVisibility(kVyDbInvisible);
  VyDbEntityDefaults d;
  d.color.setColorIndex(3);
  d.linetypeScale = 4.0;
  d.lineweight = 25;
  d.shadowFlags = 2;
  d.transparency = 0x02000080u;
  e->applyDefaults(db.get(), d, true);
  EXPECT_DOUBLE_EQ(e->linetypeScale(), 2.0);
  EXPECT_EQ(e->colorIndex(), 3); // None did not count as given
  EXPECT_EQ(e->lineWeight(), 25);
  EXPECT_EQ(e->visibility(), kVyDbVisible);
  EXPECT_EQ(e->rec()->m_propertyBits & 3u, 2u);
  EXPECT_EQ(e->transparency(), 0x02000080u);
  EXPECT_TRUE(e->isExplicit(VyDbEntityImpl::kExplicitPlotStyle));
}

TEST_F(DbEntityTest, DefaultsNeedTheEntitysOwnDatabase) {
  auto e = DbEntTestEntity::make();
  EXPECT_EQ(dbObjTestErrorCode([&] { e->applyDatabaseDefaults(nullptr); }), eNoDatabase);
  auto db = newDatabase();
  auto other = newDatabase();
  e->applyDatabaseDefaults(db.get());
  EXPECT_EQ(e->database(), db.get());
  EXPECT_EQ(dbObjTestErrorCode([&] { e->applyDatabaseDefaults(other.get()); }), eWrongDatabase);
  // A non-finite default scale never reaches the entity.
  auto f = DbEntTestEntity::make();
  VyDbEntityDefaults d;
  d.linetypeScale = std::numeric_limits<double>::quiet_NaN();
  f->applyDefaults(db.get(), d, false);
  EXPECT_DOUBLE_EQ(f->linetypeScale(), 1.0);
}

TEST_F(DbEntityTest, CopyPropertiesCarriesTheCommonTraits) {
  auto db = newDatabase();
  auto a = DbEntTestEntity::make();
  auto b = DbEntTestEntity::make();
  db->registerObject(a.get());
  a->setColor(VyCmEntityColor(1, 2, 3));
  a->setLinetypeScale(3.0);
  a->setLineWeight(211);
  a->setCastShadows(false);
  a->rec()->setMaterialKind(kVyDbMaterialByBlock);
  a->setLinetypeByName(VyString(u"ByBlock"));
  a->rec()->m_plotStyleType = -4;
  b->copyPropertiesFrom(a.get());
  EXPECT_EQ(b->database(), db.get());
  EXPECT_EQ(b->entityColor().color(), a->entityColor().color());
  EXPECT_DOUBLE_EQ(b->linetypeScale(), 3.0);
  EXPECT_EQ(b->lineWeight(), 211);
  EXPECT_FALSE(b->castShadows());
  EXPECT_EQ(b->materialKind(), kVyDbMaterialByBlock);
  EXPECT_EQ(b->linetypeKind(), kVyDbLinetypeByBlock);
  EXPECT_EQ(b->plotStyleType(), 0);
  EXPECT_TRUE(b->isExplicit(VyDbEntityImpl::kExplicitPlotStyle));
  EXPECT_EQ(dbObjTestErrorCode([&] { b->copyPropertiesFrom(nullptr); }), eInvalidInput);
}

TEST_F(DbEntityTest, MaterialMapperIsOptional) {
  auto e = DbEntTestEntity::make();
  VyDbMaterialMapperData m;
  EXPECT_FALSE(e->materialMapper(m));
  m.projection = 3;
  e->setMaterialMapper(&m);
  VyDbMaterialMapperData out;
  ASSERT_TRUE(e->materialMapper(out));
  EXPECT_EQ(out.projection, 3);
  e->setMaterialMapper(nullptr);
  EXPECT_FALSE(e->materialMapper(out));
}

TEST_F(DbEntityTest, ModifiedMarkDropsTheCacheBits) {
  auto e = DbEntTestEntity::make();
  VyDbEntityImpl* r = e->rec();
  r->m_propertyBits = 0xE5;
  r->setEntityModified(true);
  EXPECT_EQ(r->m_propertyBits, 0x05);
  r->setEntityModified(false);
  EXPECT_EQ(r->m_flags & (VyDbObjectImpl::kModified | VyDbObjectImpl::kModifiedGraphics), 0u);
}

TEST_F(DbEntityTest, BaseAnswersOfTheEntityKindOperations) {
  auto e = DbEntTestEntity::make();
  EXPECT_EQ(e->collisionType(), 1);
  EXPECT_FALSE(e->isPlanar());
}

// ---- Visibility overrules ----

class DbEntTestVisOverrule : public VyDbVisibilityOverrule {
public:
  bool applies = true;
  bool passOn = false;
  int asked = 0;
  bool appliesTo(const VyRxObject*) const override { return applies; }
  VyDbVisibility visibility(const VyDbEntity* e) override {
    ++asked;
    return passOn ? VyDbVisibilityOverrule::visibility(e) : kVyDbInvisible;
  }
  VyResult setVisibility(VyDbEntity* e, VyDbVisibility v, bool doSubents) override {
    ++asked;
    return passOn ? VyDbVisibilityOverrule::setVisibility(e, v, doSubents) : eNotApplicable;
  }
};

class DbEntityOverruleTest : public DbEntTestRuntime {
protected:
  void SetUp() override {
    DbEntTestRuntime::SetUp();
    VyDbVisibilityOverrule::rxInit();
    VyRxOverrule::setOverruling(true);
  }
  void TearDown() override {
    VyRxOverrule::detachOverrule(VyDbEntity::desc(), &m_first);
    VyRxOverrule::detachOverrule(VyDbEntity::desc(), &m_second);
    VyRxOverrule::setOverruling(false);
    VyDbVisibilityOverrule::rxUninit();
    DbEntTestRuntime::TearDown();
  }
  VyStaticRxObject<DbEntTestVisOverrule> m_first;
  VyStaticRxObject<DbEntTestVisOverrule> m_second;
};

TEST_F(DbEntityOverruleTest, FirstApplicableOverruleAnswers) {
  auto e = DbEntTestEntity::make();
  ASSERT_EQ(VyRxOverrule::attachOverrule(VyDbEntity::desc(), &m_second), eOk);
  ASSERT_EQ(VyRxOverrule::attachOverrule(VyDbEntity::desc(), &m_first), eOk);
  EXPECT_EQ(e->visibility(), kVyDbInvisible);
  EXPECT_EQ(e->setVisibility(kVyDbInvisible), eNotApplicable);
  EXPECT_EQ(m_first.asked, 2);
  EXPECT_EQ(m_second.asked, 0);
  EXPECT_EQ(e->rec()->m_propertyBits & VyDbEntityImpl::kInvisible, 0u);
}

TEST_F(DbEntityOverruleTest, BaseOperationsChainToTheEntityBody) {
  auto e = DbEntTestEntity::make();
  VyRxOverrule::attachOverrule(VyDbEntity::desc(), &m_second);
  VyRxOverrule::attachOverrule(VyDbEntity::desc(), &m_first);
  m_first.passOn = true;
  m_second.passOn = true;
  EXPECT_EQ(e->setVisibility(kVyDbInvisible), eOk);
  EXPECT_EQ(e->rec()->m_propertyBits & VyDbEntityImpl::kInvisible, VyDbEntityImpl::kInvisible);
  EXPECT_EQ(e->visibility(), kVyDbInvisible);
  EXPECT_EQ(m_first.asked, 2);
  EXPECT_EQ(m_second.asked, 2);
  m_first.applies = false;
  m_second.passOn = false;
  e->setVisibility(kVyDbVisible);
  EXPECT_EQ(m_first.asked, 2);
  EXPECT_EQ(m_second.asked, 3);
}

TEST_F(DbEntityOverruleTest, OverrulingOffNeverAsks) {
  auto e = DbEntTestEntity::make();
  VyRxOverrule::attachOverrule(VyDbEntity::desc(), &m_first);
  VyRxOverrule::setOverruling(false);
  EXPECT_EQ(e->visibility(), kVyDbVisible);
  EXPECT_EQ(e->setVisibility(kVyDbInvisible), eOk);
  EXPECT_EQ(m_first.asked, 0);
  EXPECT_EQ(dbObjTestErrorCode([] { VyDbVisibilityOverrule::rxInit(); }), eExtendedError);
}
