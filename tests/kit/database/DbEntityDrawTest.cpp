// The entity's drawing traits, stored graphics, the base answers of its geometric operations,
// the material mapper in extended data, explosion into a block, and highlighting paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/kit/database/DbEntityTestSupport.h"
#include "kit/database/objects/VyDbEntityOverrule.h"
#include "kit/database/objects/VyDbEntityPE.h"
#include "kit/database/objects/VyDbGsPath.h"
#include "kit/database/objects/VyDbXDataBuffer.h"
#include "kit/database/objects/VyDbXDataItems.h"
#include "kit/database/objects/VyEntityContainer.h"
#include "kit/geometry/core/VyGeExtents3d.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/runtime/VyGiDrawableTraits.h"
#include "kit/gi/VyGiSubEntityTraitsStore.h"
#include "kit/runtime/VyGsCache.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"

namespace {

// Traits that record what the entity sets.
class DbEntDrawTraits : public VyGiSubEntityTraitsStore {
public:
  uint32_t mode = 3;
  std::vector<std::string> calls;
  VyDbStub* layer = nullptr;
  uint32_t color = 0;
  VyDbStub* linetype = nullptr;
  double scale = 0;
  int32_t lineweight = 0;
  double thickness = -1;
  uint32_t transparency = 0;
  VyDbStub* material = nullptr;
  bool hasMapper = false;
  VyGiMapper mapper;
  uint8_t shadows = 0xFF;
  int32_t plotType = -9;
  VyDbStub* plotId = nullptr;
  VyDbStub* visualStyle = nullptr;

  uint32_t traitsCapabilities() const override { return mode; }
  void setTrueColor(const VyCmEntityColor& c) override {
    calls.push_back("color");
    color = c.color();
  }
  void setLayer(VyDbStub* id) override {
    calls.push_back("layer");
    layer = id;
  }
  void setLineType(VyDbStub* id) override {
    calls.push_back("linetype");
    linetype = id;
  }
  void setLineWeight(int32_t w) override {
    calls.push_back("lineweight");
    lineweight = w;
  }
  void setLineTypeScale(double s) override {
    calls.push_back("scale");
    scale = s;
  }
  void setThickness(double t) override {
    calls.push_back("thickness");
    thickness = t;
  }
  void setPlotStyleName(int32_t type, VyDbStub* id) override {
    calls.push_back("plotstyle");
    plotType = type;
    plotId = id;
  }
  void setMaterial(VyDbStub* id) override {
    calls.push_back("material");
    material = id;
  }
  void setMapper(const VyGiMapper* m) override {
    calls.push_back("mapper");
    hasMapper = m != nullptr;
    if (m)
      mapper = *m;
  }
  void setVisualStyle(VyDbStub* id) override {
    calls.push_back("visualstyle");
    visualStyle = id;
  }
  void setTransparency(uint32_t t) override {
    calls.push_back("transparency");
    transparency = t;
  }
  void setShadowFlags(uint8_t f) override {
    calls.push_back("shadows");
    shadows = f;
  }
};

// An entity kind with one point of geometry: it transforms, explodes into two copies of itself
// and can be cloned through its class record.
class DbEntDrawShape : public VyDbEntity {
public:
  VY_RX_DECLARE_MEMBERS(DbEntDrawShape);
  static VySmartPtr<DbEntDrawShape> make() {
    return VySmartPtr<DbEntDrawShape>(new DbEntDrawShape(), kVyRxObjAttach);
  }
  VyGePoint3d point;
  VyResult transformAnswer = eOk;
  int explodePieces = 2;
  static VySmartPtr<VyRxObject> pseudoConstructor() {
    return VySmartPtr<VyRxObject>(new DbEntDrawShape(), kVyRxObjAttach);
  }
  void copyFrom(const VyRxObject* other) override {
    VyDbEntity::copyFrom(other);
    if (const DbEntDrawShape* s = DbEntDrawShape::cast(other)) {
      point = s->point;
      transformAnswer = s->transformAnswer;
    }
  }

protected:
  VyResult subTransformBy(const VyGeMatrix3d& m) override {
    if (transformAnswer != eOk)
      return transformAnswer;
    point = m * point;
    return eOk;
  }
  VyResult subExplode(VyRxObjectPtrArray& out) const override {
    for (int i = 0; i < explodePieces; ++i) {
      auto piece = DbEntDrawShape::make();
      piece->point = point + VyGeVector3d(i, 0, 0);
      out.append(VySmartPtr<VyRxObject>(piece.get()));
    }
    return eOk;
  }
};

VY_RX_DEFINE_MEMBERS(DbEntDrawShape, VyDbEntity, DbEntDrawShape::pseudoConstructor)

// A graphics node that records what it is asked to highlight.
class DbEntDrawNode : public VyGsCache, public VyDbGsNodeHighlight {
public:
  struct Seen {
    std::vector<VyDbStub*> ids;
    std::vector<int32_t> markers;
    std::vector<const VyGiDrawable*> drawables;
    bool on = false;
  };
  std::vector<Seen> seen;
  VyGsModel* model() const override { return nullptr; }
  void setDrawableNull() override {}
  void highlight(const VyGiPathNode& path, bool on) override {
    Seen s;
    s.on = on;
    for (const VyGiPathNode* n = &path; n; n = n->parent()) {
      s.ids.push_back(n->persistentDrawableId());
      s.markers.push_back(n->selectionMarker());
      s.drawables.push_back(n->transientDrawable());
    }
    seen.push_back(s);
  }
};

class DbEntDrawModifiersPE : public VyDbDgnLSModifiersPE {
public:
  bool answer = true;
  mutable int asked = 0;
  bool hasModifiers(const VyDbEntity*, VyGiDrawableTraits*) const override {
    ++asked;
    return answer;
  }
};

class DbEntDrawGrDataPE : public VyDbEntityWithGrDataPE {
public:
  const VyDbEntity* drawn = nullptr;
  bool worldDraw(const VyDbEntity* e, VyGiWorldDraw*) override {
    drawn = e;
    return false;
  }
};

// Answers only the six-argument snap form, to show the seven-argument one passing on.
class DbEntDrawGripPE : public VyDbGripPointsPE {
public:
  mutable int alt = 0;
  mutable int pointsAsked = 0;
  VyResult snapPointsAlt(const VyDbEntity*, int32_t mode, int32_t, const VyGePoint3d&,
                         const VyGePoint3d&, const VyGeMatrix3d&,
                         VyGePoint3dArray& points) const override {
    ++alt;
    points.append(VyGePoint3d(mode, 0, 0));
    return eOk;
  }
  VyResult gripPoints(const VyDbEntity*, VyGePoint3dArray& points) const override {
    ++pointsAsked;
    points.append(VyGePoint3d(1, 2, 3));
    return eOk;
  }
};

class DbEntDrawIntersectPE : public VyDbEntityIntersectionPE {
public:
  mutable const VyDbEntity* other = nullptr;
  VyResult intersect(const VyDbEntity*, const VyDbEntity* o, int32_t, const VyGePlane&,
                     VyGePoint3dArray&, int32_t, int32_t) const override {
    other = o;
    return eOk;
  }
  VyResult intersectAlt(const VyDbEntity*, const VyDbEntity* o, int32_t kind,
                        VyGePoint3dArray& points, int32_t, int32_t) const override {
    other = o;
    points.append(VyGePoint3d(kind, 0, 0));
    return eOk;
  }
};

VyUInt8Array dbEntDrawItems(const std::function<void(VyXDataIterator&)>& fill) {
  VySmartPtr<VyXDataIterator> it = VyXDataIterator::create(VyDbXDataBuffer().layout());
  fill(*it);
  return it->buffer();
}

void dbEntDrawPut(VyXDataIterator& it, int32_t code, int16_t value) {
  it.setInt16(code, value);
  it.setPosition(it.buffer().length());
}

void dbEntDrawPutText(VyXDataIterator& it, int32_t code, const char16_t* text) {
  it.setString(code, VyString(text));
  it.setPosition(it.buffer().length());
}

class DbEntityDrawTest : public DbEntTestRuntime {
protected:
  void SetUp() override {
    DbEntTestRuntime::SetUp();
    DbEntDrawShape::rxInit();
    VyDbEntityWithGrDataPE::rxInit();
    VyDbGripPointsPE::rxInit();
    VyDbDgnLSModifiersPE::rxInit();
    VyDbEntityIntersectionPE::rxInit();
    VyDbSubentityOverrule::rxInit();
  }
  void TearDown() override {
    for (VyRxClass* pe : {VyDbEntityWithGrDataPE::desc(), VyDbGripPointsPE::desc(),
                          VyDbDgnLSModifiersPE::desc(), VyDbEntityIntersectionPE::desc()})
      VyDbEntity::desc()->removeExtension(pe);
    VyDbSubentityOverrule::rxUninit();
    VyDbEntityIntersectionPE::rxUninit();
    VyDbDgnLSModifiersPE::rxUninit();
    VyDbGripPointsPE::rxUninit();
    VyDbEntityWithGrDataPE::rxUninit();
    DbEntDrawShape::rxUninit();
    DbEntTestRuntime::TearDown();
  }
  // Extensions the tests register on the entity class; the records are removed in TearDown,
  // before the extensions go.
  VyStaticRxObject<DbEntDrawModifiersPE> m_modifiersPE;
  VyStaticRxObject<DbEntDrawGrDataPE> m_grDataPE;
  VyStaticRxObject<DbEntDrawGripPE> m_gripPE;
  VyStaticRxObject<DbEntDrawIntersectPE> m_intersectPE;
  // An id of a plain object of the database.
  VyDbObjectId newId(VyDbDatabase* db) {
    auto o = VySmartPtr<DbObjTestObject>(new DbObjTestObject(), kVyRxObjAttach);
    return db->registerObject(o.get());
  }
};

} // namespace

// ---- Traits -------------------------------------------------------------------------------------

TEST_F(DbEntityDrawTest, AttributeFlagsFollowVisibility) {
  struct Row {
    bool invisible;
    bool overrideOn;
    uint32_t flags;
  } rows[] = {{false, false, 0x01}, {true, false, 0x11}, {false, true, 0x11}};
  for (const Row& r : rows) {
    auto e = DbEntTestEntity::make();
    e->setVisibility(r.invisible ? kVyDbInvisible : kVyDbVisible);
    e->setVisibilityOverride(r.overrideOn);
    VyStaticRxObject<DbEntDrawTraits> t;
    EXPECT_EQ(e->setAttributes(&t), r.flags) << r.invisible << r.overrideOn;
    // Null traits and traits of another kind take only the visibility.
    EXPECT_EQ(e->setAttributes(nullptr), r.flags);
    VyStaticRxObject<VyGiLayerTraits> other;
    EXPECT_EQ(e->setAttributes(&other), r.flags);
  }
}

TEST_F(DbEntityDrawTest, TraitsReceiveTheCommonProperties) {
  auto db = newDatabase();
  auto e = DbEntTestEntity::make();
  db->registerObject(e.get());
  const VyDbObjectId layer = newId(db.get()), linetype = newId(db.get());
  const VyDbObjectId material = newId(db.get()), style = newId(db.get());
  e->setLayer(layer);
  e->setLinetype(linetype);
  e->setMaterial(material);
  e->setColor(VyCmEntityColor(10, 20, 30));
  e->setLinetypeScale(2.5);
  e->setLineWeight(35);
  e->setTransparency(0x02000040u);
  e->setVisualStyle(style, 0);
  VyStaticRxObject<DbEntDrawTraits> t;
  e->setAttributes(&t);
  EXPECT_EQ(t.layer, layer.stub());
  EXPECT_EQ(t.color, VyCmEntityColor(10, 20, 30).color());
  EXPECT_EQ(t.linetype, linetype.stub());
  EXPECT_DOUBLE_EQ(t.scale, 2.5);
  EXPECT_EQ(t.material, material.stub());
  EXPECT_FALSE(t.hasMapper);
  EXPECT_EQ(t.lineweight, 35);
  EXPECT_DOUBLE_EQ(t.thickness, 0.0);
  EXPECT_EQ(t.transparency, 0x02000040u);
  EXPECT_EQ(t.plotType, 0);
  EXPECT_EQ(t.visualStyle, style.stub());
  const std::vector<std::string> order = {"layer",     "color",        "linetype",  "scale",
                                          "material",  "mapper",       "shadows",   "lineweight",
                                          "thickness", "transparency", "plotstyle", "visualstyle"};
  EXPECT_EQ(t.calls, order);
}

TEST_F(DbEntityDrawTest, ModeBitsSelectPlotStyleAndMaterial) {
  struct Row {
    uint32_t mode;
    bool material;
    bool plotStyle;
  } rows[] = {{0, false, false}, {1, false, true}, {2, true, false}, {3, true, true}};
  for (const Row& r : rows) {
    auto e = DbEntTestEntity::make();
    VyStaticRxObject<DbEntDrawTraits> t;
    t.mode = r.mode;
    e->setAttributes(&t);
    auto has = [&](const char* name) {
      return std::find(t.calls.begin(), t.calls.end(), name) != t.calls.end();
    };
    EXPECT_EQ(has("material"), r.material) << r.mode;
    EXPECT_EQ(has("mapper"), r.material) << r.mode;
    EXPECT_EQ(has("shadows"), r.material) << r.mode;
    EXPECT_EQ(has("plotstyle"), r.plotStyle) << r.mode;
    // No visual style was set.
    EXPECT_FALSE(has("visualstyle"));
  }
}

TEST_F(DbEntityDrawTest, ShadowFlagsReachTheTraitsSwapped) {
  const uint8_t expected[4] = {0, 2, 1, 3};
  for (uint8_t stored = 0; stored < 4; ++stored) {
    auto e = DbEntTestEntity::make();
    e->setReceiveShadows(!(stored & 1));
    e->setCastShadows(!(stored & 2));
    VyStaticRxObject<DbEntDrawTraits> t;
    e->setAttributes(&t);
    EXPECT_EQ(t.shadows, expected[stored]) << int(stored);
  }
}

TEST_F(DbEntityDrawTest, PlotStyleTypesReachTheTraits) {
  auto db = newDatabase();
  const VyDbObjectId entry = newId(db.get());
  struct Row {
    int8_t type;
    int32_t traitsType;
    bool withId;
  } rows[] = {{-3, 0, false}, {0, 0, false}, {1, 1, false}, {2, 2, false}, {3, 3, true}};
  for (const Row& r : rows) {
    auto e = DbEntTestEntity::make();
    e->rec()->m_plotStyleId = entry;
    e->rec()->m_plotStyleType = r.type;
    VyStaticRxObject<DbEntDrawTraits> t;
    t.mode = 1;
    e->setAttributes(&t);
    EXPECT_EQ(t.plotType, r.traitsType) << int(r.type);
    EXPECT_EQ(t.plotId, r.withId ? entry.stub() : nullptr) << int(r.type);
  }
}

TEST_F(DbEntityDrawTest, LineStyleModifiersAreEvaluatedOnceAndRechecked) {
  auto e = DbEntTestEntity::make();
  VyDbEntityImpl* r = e->rec();
  VyStaticRxObject<DbEntDrawTraits> t;
  // Without the extension the cache says no modifiers.
  e->setAttributes(&t);
  EXPECT_EQ(r->m_propertyBits & 0xC0, 0x40);

  DbEntDrawModifiersPE& pe = m_modifiersPE;
  VyDbEntity::desc()->addExtension(VyDbDgnLSModifiersPE::desc(), &pe);
  // Without extended data the extension is not asked.
  r->m_propertyBits &= 0x1F;
  e->setAttributes(&t);
  EXPECT_EQ(pe.asked, 0);
  EXPECT_EQ(r->m_propertyBits & 0xC0, 0x40);

  e->setXDataGroup(VyString(u"APP"),
                   dbEntDrawItems([](VyXDataIterator& it) { dbEntDrawPut(it, 1070, 1); }));
  r->m_propertyBits &= 0x1F;
  e->setAttributes(&t);
  EXPECT_EQ(pe.asked, 1);
  EXPECT_EQ(r->m_propertyBits & 0xC0, 0xC0);
  // Present modifiers are asked again on every draw; a false answer clears them.
  pe.answer = false;
  e->setAttributes(&t);
  EXPECT_EQ(pe.asked, 2);
  EXPECT_EQ(r->m_propertyBits & 0xC0, 0x40);
  e->setAttributes(&t);
  EXPECT_EQ(pe.asked, 2);
}

// ---- World draw ---------------------------------------------------------------------------------

TEST_F(DbEntityDrawTest, WorldDrawUsesTheStoredGraphicsExtension) {
  auto e = DbEntTestEntity::make();
  EXPECT_TRUE(e->worldDraw(nullptr));
  EXPECT_TRUE(e->drawForWorld(nullptr));
  DbEntDrawGrDataPE& pe = m_grDataPE;
  VyDbEntity::desc()->addExtension(VyDbEntityWithGrDataPE::desc(), &pe);
  EXPECT_FALSE(e->drawForWorld(nullptr));
  EXPECT_EQ(pe.drawn, e.get());
}

TEST_F(DbEntityDrawTest, SharedStoredGraphicsExtensionNeedsTheGraphicsReader) {
  auto e = DbEntTestEntity::make();
  VyDbEntityWithGrDataPE* pe = vyDbEntityWithGrDataPEInstance();
  EXPECT_TRUE(pe->worldDraw(e.get(), nullptr));
  e->rec()->graphicsDataBuffer(4);
  EXPECT_EQ(dbObjTestErrorCode([&] { pe->worldDraw(e.get(), nullptr); }), eNotImplementedYet);
  // Static instances are not counted.
  pe->releaseReference();
  EXPECT_EQ(pe->referenceCount(), 1u);
  EXPECT_EQ(vyDbEntityWithGrDataPEInstance(), pe);
}

// ---- Transform, copy, explode -------------------------------------------------------------------

TEST_F(DbEntityDrawTest, BaseTransformRefusesNonUniformScaling) {
  auto e = DbEntTestEntity::make();
  VyGeMatrix3d uniform = VyGeMatrix3d::makeTranslation(VyGeVector3d(1, 2, 3));
  uniform.entry[0][0] = uniform.entry[1][1] = uniform.entry[2][2] = 2.0;
  VyGeMatrix3d stretch;
  stretch.entry[0][0] = 3.0;
  EXPECT_EQ(e->applyTransform(uniform), eNotApplicable);
  EXPECT_EQ(e->applyTransform(stretch), eCannotTransformByNonUniformScaling);
  VyGeMatrix3d cs = stretch;
  e->coordinateSystem(cs);
  EXPECT_EQ(cs, VyGeMatrix3d::kIdentity);
}

TEST_F(DbEntityDrawTest, TransformedCopyTransformsAClone) {
  // The copy comes from the class record, which makes shapes.
  ASSERT_NE(DbEntDrawShape::createObject().get(), nullptr);
  auto s = DbEntDrawShape::make();
  s->point = VyGePoint3d(1, 1, 1);
  VySmartPtr<VyDbEntity> copy;
  ASSERT_EQ(s->transformedCopy(VyGeMatrix3d::makeTranslation(VyGeVector3d(0, 0, 5)), copy), eOk);
  auto* shape = DbEntDrawShape::cast(copy.get());
  ASSERT_NE(shape, nullptr);
  EXPECT_NE(shape, s.get());
  EXPECT_EQ(shape->point, VyGePoint3d(1, 1, 6));
  EXPECT_EQ(s->point, VyGePoint3d(1, 1, 1));
  // A failing transformation releases the clone.
  s->transformAnswer = eCannotTransformByNonUniformScaling;
  EXPECT_EQ(s->transformedCopy(VyGeMatrix3d::kIdentity, copy), eCannotTransformByNonUniformScaling);
  EXPECT_EQ(copy.get(), nullptr);
  // An entity whose class makes no objects cannot be copied.
  auto e = DbEntTestEntity::make();
  copy = s;
  EXPECT_EQ(dbObjTestErrorCode([&] { e->transformedCopy(VyGeMatrix3d::kIdentity, copy); }),
            eNotApplicable);
  EXPECT_EQ(copy.get(), nullptr);
}

TEST_F(DbEntityDrawTest, ExplodeIntoBlockOfTheBaseEntityAppendsNothing) {
  auto db = newDatabase();
  auto owner = VySmartPtr<DbObjTestObject>(new DbObjTestObject(), kVyRxObjAttach);
  db->registerObject(owner.get());
  VyEntityContainer block(owner.get());
  auto e = DbEntTestEntity::make();
  VyArray<VyDbObjectId> ids;
  VyRxObjectPtrArray pieces;
  EXPECT_EQ(e->explode(pieces), eNotApplicable);
  EXPECT_EQ(e->explodeIntoBlock(block, &ids), eNotApplicable);
  EXPECT_EQ(block.entityCount(), 0u);
  EXPECT_TRUE(ids.isEmpty());
  // No entity module is loaded: the geometric explosion is not available.
  EXPECT_EQ(e->explodeToGeometry(pieces), eNotImplementedYet);
  EXPECT_EQ(e->explodeGeometryIntoBlock(block, &ids), eNotImplementedYet);
  EXPECT_EQ(block.entityCount(), 0u);
}

TEST_F(DbEntityDrawTest, ExplodedPiecesInheritExtendedDataButNotAnnotative) {
  auto db = newDatabase();
  auto owner = VySmartPtr<DbObjTestObject>(new DbObjTestObject(), kVyRxObjAttach);
  db->registerObject(owner.get());
  VyEntityContainer block(owner.get());
  auto s = DbEntDrawShape::make();
  const VyUInt8Array app = dbEntDrawItems([](VyXDataIterator& it) { dbEntDrawPut(it, 1070, 42); });
  s->setXDataGroup(VyString(u"APP"), app);
  s->setXDataGroup(VyString(u"AcadAnnotative"), dbEntDrawItems([](VyXDataIterator& it) {
                     dbEntDrawPutText(it, 1000, u"AnnotativeData");
                     dbEntDrawPutText(it, 1002, u"{");
                     dbEntDrawPut(it, 1070, 1);
                     dbEntDrawPut(it, 1070, 1);
                     dbEntDrawPutText(it, 1002, u"}");
                   }));
  VyArray<VyDbObjectId> ids;
  ASSERT_EQ(s->explodeIntoBlock(block, &ids), eOk);
  ASSERT_EQ(ids.length(), 2u);
  EXPECT_EQ(block.entityCount(), 2u);
  for (uint32_t i = 0; i < ids.length(); ++i) {
    VySmartPtr<VyDbObject> piece = ids[i].openOrThrow(kVyDbForRead);
    EXPECT_EQ(piece->ownerId(), owner->objectId());
    VyUInt8Array items;
    ASSERT_TRUE(piece->xDataGroup(VyString(u"APP"), items));
    EXPECT_EQ(items, app);
    ASSERT_TRUE(piece->xDataGroup(VyString(u"AcadAnnotative"), items));
    VySmartPtr<VyXDataIterator> it = VyXDataIterator::create(VyDbXDataBuffer().layout(), items);
    it->start();
    it->next();
    it->next();
    EXPECT_EQ(it->getInt16(), 1); // the version stays
    it->next();
    EXPECT_EQ(it->getInt16(), 0); // not annotative any more
  }
  // The source keeps its own data.
  VyUInt8Array own;
  ASSERT_TRUE(s->xDataGroup(VyString(u"AcadAnnotative"), own));
  VySmartPtr<VyXDataIterator> it = VyXDataIterator::create(VyDbXDataBuffer().layout(), own);
  it->start();
  for (int i = 0; i < 3; ++i)
    it->next();
  EXPECT_EQ(it->getInt16(), 1);
}

TEST_F(DbEntityDrawTest, AnnotativeDataOfAnotherFormStaysUntouched) {
  auto piece = DbEntTestEntity::make();
  VyDbEntityXDataGroups groups;
  VyDbEntityXDataGroup g;
  g.appName = VyString(u"AcadAnnotative");
  g.items = dbEntDrawItems([](VyXDataIterator& it) {
    dbEntDrawPutText(it, 1000, u"AnnotativeData");
    dbEntDrawPut(it, 1070, 1);
    dbEntDrawPut(it, 1070, 1);
  });
  groups.append(g);
  piece->rec()->applyXDataToExploded(piece.get(), groups);
  VyUInt8Array items;
  ASSERT_TRUE(piece->xDataGroup(VyString(u"AcadAnnotative"), items));
  EXPECT_EQ(items, g.items);
}

// ---- Grips, snaps, intersections, sub-entities --------------------------------------------------

TEST_F(DbEntityDrawTest, WithoutExtensionsGripAndSnapBodiesAreNotImplemented) {
  auto e = DbEntTestEntity::make();
  VyDbGripDataPtrArray grips;
  VyDbVoidPtrArray appData;
  VyGePoint3dArray points;
  VyDbFullSubentPath path;
  VyDbFullSubentPathArray paths;
  const VyGeVector3d dir(0, 0, 1);
  const VyGeMatrix3d m;
  const std::pair<const char*, std::function<VyResult()>> rows[] = {
      {"gripData", [&] { return e->gripData(grips, 1.0, 5, dir, 0); }},
      {"gripPoints", [&] { return e->gripPoints(points); }},
      {"moveGripData", [&] { return e->moveGripData(appData, dir, 0); }},
      {"secondaryPoints", [&] { return e->secondaryPoints(points); }},
      {"snapPoints", [&] { return e->snapPoints(1, 0, {}, {}, m, points, m); }},
      {"snapPointsAlt", [&] { return e->snapPointsAlt(1, 0, {}, {}, m, points); }},
      {"subentityGripData", [&] { return e->subentityGripData(path, grips, 1.0, 5, dir, 0); }},
      {"moveSubentityGripData", [&] { return e->moveSubentityGripData(paths, appData, dir, 0); }},
      {"intersect", [&] { return e->intersectAlt(e.get(), 0, points); }},
      {"moveSecondaryPoints", [&] { return e->moveSecondaryPoints(VyIntArray{0}, dir); }},
  };
  for (const auto& r : rows)
    EXPECT_EQ(r.second(), eNotImplementedYet) << r.first;
  EXPECT_TRUE(points.isEmpty());
  EXPECT_EQ(e->moveGripPoints(VyIntArray(), dir), eInvalidInput);
  EXPECT_EQ(e->moveSecondaryPoints(VyIntArray(), dir), eInvalidInput);
  EXPECT_TRUE(e->snapsToContent());
  EXPECT_TRUE(e->transformFlagA());
  EXPECT_FALSE(e->transformFlagB());
  e->gripStateChanged(3);
}

TEST_F(DbEntityDrawTest, MovingGripsWithoutExtensionMovesTheWholeEntity) {
  auto s = DbEntDrawShape::make();
  s->point = VyGePoint3d(1, 2, 3);
  VyIntArray indices;
  indices.append(0);
  EXPECT_EQ(s->moveGripPoints(indices, VyGeVector3d(10, 0, -1)), eOk);
  EXPECT_EQ(s->point, VyGePoint3d(11, 2, 2));
  // The base entity cannot move.
  auto e = DbEntTestEntity::make();
  EXPECT_EQ(e->moveGripPoints(indices, VyGeVector3d(1, 0, 0)), eNotApplicable);
}

TEST_F(DbEntityDrawTest, GripExtensionTakesTheBodies) {
  auto e = DbEntTestEntity::make();
  DbEntDrawGripPE& pe = m_gripPE;
  VyDbEntity::desc()->addExtension(VyDbGripPointsPE::desc(), &pe);
  VyGePoint3dArray points;
  EXPECT_EQ(e->gripPoints(points), eOk);
  EXPECT_EQ(pe.pointsAsked, 1);
  // The seven-argument snap form of the base extension passes on to the six-argument one.
  EXPECT_EQ(e->snapPoints(7, 0, {}, {}, VyGeMatrix3d(), points, VyGeMatrix3d()), eOk);
  EXPECT_EQ(pe.alt, 1);
  ASSERT_EQ(points.length(), 2u);
  EXPECT_EQ(points[1], VyGePoint3d(7, 0, 0));
  // What the extension does not answer stays not implemented, also for the index arrays.
  EXPECT_EQ(e->moveGripPoints(VyIntArray(), VyGeVector3d()), eNotImplementedYet);
  EXPECT_EQ(e->secondaryPoints(points), eNotImplementedYet);
}

TEST_F(DbEntityDrawTest, IntersectionExtensionGetsTheArguments) {
  auto e = DbEntTestEntity::make();
  auto other = DbEntTestEntity::make();
  DbEntDrawIntersectPE& pe = m_intersectPE;
  VyDbEntity::desc()->addExtension(VyDbEntityIntersectionPE::desc(), &pe);
  VyGePoint3dArray points;
  EXPECT_EQ(e->intersectAlt(other.get(), 2, points), eOk);
  EXPECT_EQ(pe.other, other.get());
  ASSERT_EQ(points.length(), 1u);
  EXPECT_EQ(points[0], VyGePoint3d(2, 0, 0));
}

TEST_F(DbEntityDrawTest, SubentityBodiesAnswerNotApplicable) {
  auto e = DbEntTestEntity::make();
  VyDbFullSubentPath path;
  VyDbFullSubentPathArray paths;
  VyGeMatrix3d m;
  m.entry[0][3] = 4.0;
  EXPECT_EQ(e->subentityTransform(path, m), eNotApplicable);
  EXPECT_EQ(m, VyGeMatrix3d::kIdentity);
  VyIntArray markers;
  VyGeExtents3d ext;
  VyRxClass* cls = nullptr;
  const std::pair<const char*, std::function<VyResult()>> rows[] = {
      {"op1", [&] { return e->subentityOperation1(paths); }},
      {"op2", [&] { return e->subentityOperation2(paths); }},
      {"op3", [&] { return e->subentityOperation3(paths, m); }},
      {"op6", [&] { return e->subentityOperation6(1, 2, {}, m, paths, nullptr); }},
      {"markers", [&] { return e->markersForPath(path, markers); }},
      {"op10", [&] { return e->subentityOperation10(path, ext); }},
      {"op12", [&] { return e->subentityOperation12(path, cls); }},
  };
  for (const auto& r : rows)
    EXPECT_EQ(r.second(), eNotApplicable) << r.first;
  EXPECT_EQ(e->entityForPath(path).get(), nullptr);
  e->subentityOperation11(1, path);
}

TEST_F(DbEntityDrawTest, ExtentsNeedTheExtentsCollector) {
  auto e = DbEntTestEntity::make();
  VyGeExtents3d ext(VyGePoint3d(1, 1, 1), VyGePoint3d(2, 2, 2));
  EXPECT_EQ(e->geomExtents(ext), eNotImplementedYet);
  EXPECT_EQ(ext.minPoint(), VyGePoint3d(1, 1, 1));
}

// ---- Material mapper ----------------------------------------------------------------------------

TEST_F(DbEntityDrawTest, MapperIsReadFromExtendedDataAndCached) {
  auto e = DbEntTestEntity::make();
  VyDbMaterialMapperData m;
  EXPECT_FALSE(e->materialMapper(m));
  EXPECT_NE(e->rec()->m_propertyBits & VyDbEntityImpl::kMapperCached, 0);
  e->rec()->setEntityModified(true);
  EXPECT_EQ(e->rec()->m_propertyBits & VyDbEntityImpl::kMapperCached, 0);

  VyDbMaterialMapperData in;
  in.projection = 2;
  in.uTiling = 2;
  in.vTiling = 3;
  in.autoTransform = 4;
  in.transform = VyGeMatrix3d::makeTranslation(VyGeVector3d(5, 6, 7));
  in.transform.entry[0][0] = 2.0;
  ASSERT_EQ(e->setMaterialMapper(&in), eOk);
  EXPECT_TRUE(e->hasXData(VyString(u"ACAD_MATERIAL_MAPPER")));
  EXPECT_TRUE(e->hasXData(VyString(u"ACAD_MATERIAL_MAPPER_2")));
  // Read back from the extended data alone.
  e->rec()->setMapper(nullptr);
  e->rec()->m_propertyBits &= uint8_t(~VyDbEntityImpl::kMapperCached);
  VyDbMaterialMapperData out;
  ASSERT_TRUE(e->materialMapper(out));
  EXPECT_EQ(out.projection, 2);
  EXPECT_EQ(out.uTiling, 2);
  EXPECT_EQ(out.vTiling, 3);
  EXPECT_EQ(out.autoTransform, 4);
  EXPECT_EQ(out.transform, in.transform);

  // Equal tilings need no second group.
  in.vTiling = 2;
  e->setMaterialMapper(&in);
  EXPECT_FALSE(e->hasXData(VyString(u"ACAD_MATERIAL_MAPPER_2")));
  VyStaticRxObject<DbEntDrawTraits> t;
  e->setAttributes(&t);
  ASSERT_TRUE(t.hasMapper);
  EXPECT_EQ(t.mapper.projection, 2);
  EXPECT_DOUBLE_EQ(t.mapper.transform[0][0], 2.0);
  EXPECT_DOUBLE_EQ(t.mapper.transform[2][3], 7.0);

  e->setMaterialMapper(nullptr);
  EXPECT_FALSE(e->hasXData(VyString(u"ACAD_MATERIAL_MAPPER")));
  EXPECT_FALSE(e->materialMapper(out));
}

TEST_F(DbEntityDrawTest, DamagedMapperDataGiveNoMapper) {
  const std::pair<const char*, std::function<void(VyXDataIterator&)>> rows[] = {
      {"too short", [](VyXDataIterator& it) { dbEntDrawPut(it, 1070, 1); }},
      {"wrong kind",
       [](VyXDataIterator& it) {
         dbEntDrawPut(it, 1070, 1);
         dbEntDrawPut(it, 1070, 1);
         dbEntDrawPutText(it, 1000, u"x");
       }},
      {"no points",
       [](VyXDataIterator& it) {
         for (int i = 0; i < 3; ++i)
           dbEntDrawPut(it, 1070, 1);
       }},
  };
  for (const auto& r : rows) {
    auto e = DbEntTestEntity::make();
    e->setXDataGroup(VyString(u"ACAD_MATERIAL_MAPPER"), dbEntDrawItems(r.second));
    VyDbMaterialMapperData m;
    EXPECT_FALSE(e->materialMapper(m)) << r.first;
  }
}

// ---- Highlighting -------------------------------------------------------------------------------

// Without a graphics node there is nobody to tell: the call ends before it looks at the path.
TEST_F(DbEntityDrawTest, HighlightWithoutNodeDoesNothing) {
  auto e = DbEntTestEntity::make();
  VyDbFullSubentPath empty;
  EXPECT_NO_THROW(e->highlight(nullptr, true));
  EXPECT_NO_THROW(e->highlight(&empty, true));

  // With a node, the same empty path is refused and nothing reaches the node.
  VyStaticRxObject<DbEntDrawNode> node;
  e->attachCacheNode(&node);
  int32_t code = 0;
  try {
    e->highlight(&empty, true);
  } catch (const VyError& error) {
    code = error.code();
  }
  EXPECT_EQ(code, int32_t(eInvalidInput));
  EXPECT_TRUE(node.seen.empty());
  e->attachCacheNode(nullptr);

  // A database entity open for write, still without a node, is open for write afterwards.
  auto db = newDatabase();
  auto resident = DbEntTestEntity::make();
  db->registerObject(resident.get(), newId(db.get()));
  ASSERT_TRUE(resident->isWriteEnabled());
  EXPECT_NO_THROW(resident->highlight(nullptr, true));
  EXPECT_TRUE(resident->isWriteEnabled());
}

TEST_F(DbEntityDrawTest, HighlightPathOfTheEntityAlone) {
  auto db = newDatabase();
  const VyDbObjectId owner = newId(db.get());
  auto e = DbEntTestEntity::make();
  const VyDbObjectId id = db->registerObject(e.get(), owner);
  VyStaticRxObject<DbEntDrawNode> node;
  e->attachCacheNode(&node);
  e->highlight(nullptr, true);
  ASSERT_EQ(node.seen.size(), 1u);
  const DbEntDrawNode::Seen& s = node.seen[0];
  EXPECT_TRUE(s.on);
  EXPECT_EQ(s.ids, (std::vector<VyDbStub*>{id.stub(), owner.stub()}));
  EXPECT_EQ(s.markers, (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(s.drawables[0], nullptr); // persistent: named by id
  e->attachCacheNode(nullptr);

  // An entity outside a database is named by itself.
  auto loose = DbEntTestEntity::make();
  loose->attachCacheNode(&node);
  loose->highlight(nullptr, false);
  ASSERT_EQ(node.seen.size(), 2u);
  EXPECT_EQ(node.seen[1].drawables[0], loose.get());
  EXPECT_FALSE(node.seen[1].on);
  loose->attachCacheNode(nullptr);
}

namespace {
// Answers two graphics markers for every path.
class DbEntDrawMarkerOverrule : public VyDbSubentityOverrule {
public:
  bool appliesTo(const VyRxObject*) const override { return true; }
  VyResult markersForPath(const VyDbEntity*, const VyDbFullSubentPath&,
                          VyIntArray& markers) override {
    markers.append(7);
    markers.append(9);
    return eOk;
  }
};
} // namespace

TEST_F(DbEntityDrawTest, HighlightPathOfANestedPart) {
  auto db = newDatabase();
  const VyDbObjectId root = newId(db.get());
  auto outer = DbEntTestEntity::make();
  const VyDbObjectId outerId = db->registerObject(outer.get(), root);
  outer->downgradeToRead();
  const VyDbObjectId middle = newId(db.get());
  auto e = DbEntTestEntity::make();
  const VyDbObjectId id = db->registerObject(e.get(), middle);
  VyStaticRxObject<DbEntDrawNode> node;
  e->attachCacheNode(&node);

  VyArray<VyDbObjectId> ids;
  ids.append(outerId);
  ids.append(middle);
  ids.append(id);
  VyDbFullSubentPath path(ids, VyDbSubentId{VyDbSubentId::kEdge, 1});
  e->highlight(&path, true);
  ASSERT_EQ(node.seen.size(), 1u);
  EXPECT_EQ(node.seen[0].ids,
            (std::vector<VyDbStub*>{id.stub(), middle.stub(), outerId.stub(), root.stub()}));
  EXPECT_EQ(node.seen[0].markers, (std::vector<int32_t>{0, 0, 0, 0}));

  // One highlight per marker, the marker on the innermost node.
  VyRxOverrule::setOverruling(true);
  VyStaticRxObject<DbEntDrawMarkerOverrule> markers;
  VyRxOverrule::attachOverrule(VyDbEntity::desc(), &markers);
  e->highlight(&path, true);
  VyRxOverrule::detachOverrule(VyDbEntity::desc(), &markers);
  VyRxOverrule::setOverruling(false);
  ASSERT_EQ(node.seen.size(), 3u);
  EXPECT_EQ(node.seen[1].markers[0], 7);
  EXPECT_EQ(node.seen[2].markers[0], 9);
  EXPECT_EQ(node.seen[2].ids.size(), 4u);

  VyDbFullSubentPath empty;
  EXPECT_EQ(dbObjTestErrorCode([&] { e->highlight(&empty, true); }), eInvalidInput);
  e->attachCacheNode(nullptr);
}

TEST_F(DbEntityDrawTest, GsPathHoldsTransientDrawables) {
  auto e = DbEntTestEntity::make();
  const uint32_t before = e->referenceCount();
  {
    VyDbGsPath path;
    EXPECT_TRUE(path.isEmpty());
    path.addNode(VyDbObjectId(), nullptr, 5);
    path.addNode(e.get(), 6);
    EXPECT_EQ(e->referenceCount(), before + 1);
    ASSERT_NE(path.head(), nullptr);
    EXPECT_EQ(path.head()->transientDrawable(), e.get());
    EXPECT_EQ(path.head()->selectionMarker(), 6);
    ASSERT_NE(path.head()->parent(), nullptr);
    EXPECT_EQ(path.head()->parent()->selectionMarker(), 5);
    EXPECT_EQ(path.head()->parent()->parent(), nullptr);
    path.clear();
    EXPECT_TRUE(path.isEmpty());
    EXPECT_EQ(e->referenceCount(), before);
    path.addNode(e.get());
  }
  EXPECT_EQ(e->referenceCount(), before);
}
