// Entity protocol extension and overrule classes: their records, the consulting of overrules by
// every public entity operation, and the chaining of the grip overrule's default operations.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/kit/database/DbEntityTestSupport.h"
#include "kit/database/objects/VyDbEntityOverrule.h"
#include "kit/database/objects/VyDbEntityPE.h"
#include "kit/database/objects/VyEntityContainer.h"
#include "kit/geometry/core/VyGeExtents3d.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/runtime/VyRxClass.h"

namespace {

struct DbEntProtoClassRow {
  const char16_t* name;
  void (*init)();
  void (*uninit)();
  VyRxClass* (*desc)();
  VyRxClass* (*parent)();
};

#define DB_ENT_PROTO_ROW(C, P)                                                                     \
  { u"" #C, C::rxInit, C::rxUninit, C::desc, P::desc }

const DbEntProtoClassRow kDbEntProtoClasses[] = {
    DB_ENT_PROTO_ROW(VyDbEntityWithGrDataPE, VyRxObject),
    DB_ENT_PROTO_ROW(VyDbPaperOrientationPE, VyRxObject),
    DB_ENT_PROTO_ROW(VyDbGripPointsPE, VyRxObject),
    DB_ENT_PROTO_ROW(VyDbDgnLSModifiersPE, VyRxObject),
    DB_ENT_PROTO_ROW(VyDbEntityIntersectionPE, VyRxObject),
    DB_ENT_PROTO_ROW(VyDbGripOverrule, VyRxOverrule),
    DB_ENT_PROTO_ROW(VyDbOsnapOverrule, VyRxOverrule),
    DB_ENT_PROTO_ROW(VyDbTransformOverrule, VyRxOverrule),
    DB_ENT_PROTO_ROW(VyDbSubentityOverrule, VyRxOverrule),
    DB_ENT_PROTO_ROW(VyDbHighlightOverrule, VyRxOverrule),
    DB_ENT_PROTO_ROW(VyDbGeometryOverrule, VyRxOverrule),
};

// An overrule of any kind that only counts how often it was asked whether it applies.
template <class Base> class DbEntProtoAsking : public Base {
public:
  mutable int asked = 0;
  bool appliesTo(const VyRxObject*) const override {
    ++asked;
    return false;
  }
};

// A grip overrule that records its calls and passes on when told to.
class DbEntProtoGrip : public VyDbGripOverrule {
public:
  std::string* log = nullptr;
  char tag = '?';
  bool passOn = true;
  bool appliesTo(const VyRxObject*) const override { return true; }
  VyResult gripPoints(const VyDbEntity* e, VyGePoint3dArray& points) override {
    *log += tag;
    if (!passOn)
      return eOk;
    return VyDbGripOverrule::gripPoints(e, points);
  }
  VyResult moveGripPoints(VyDbEntity* e, const VyIntArray& indices,
                          const VyGeVector3d& offset) override {
    *log += tag;
    return VyDbGripOverrule::moveGripPoints(e, indices, offset);
  }
};

// A transform overrule that explodes every entity into one new entity.
class DbEntProtoExploder : public VyDbTransformOverrule {
public:
  bool appliesTo(const VyRxObject*) const override { return true; }
  VyResult explode(const VyDbEntity*, VyRxObjectPtrArray& pieces) override {
    pieces.append(VySmartPtr<VyRxObject>(DbEntTestEntity::make().get()));
    return eOk;
  }
};

class DbEntityProtocolTest : public DbEntTestRuntime {
protected:
  void SetUp() override {
    DbEntTestRuntime::SetUp();
    for (const DbEntProtoClassRow& r : kDbEntProtoClasses)
      r.init();
    VyRxOverrule::setOverruling(true);
  }
  void TearDown() override {
    vyrxDetachClassOverrules(VyDbEntity::desc());
    VyRxOverrule::setOverruling(false);
    for (const DbEntProtoClassRow& r : kDbEntProtoClasses)
      r.uninit();
    DbEntTestRuntime::TearDown();
  }
};

} // namespace

TEST_F(DbEntityProtocolTest, ClassRecordsAreCreatedOnceAndRemovedOnce) {
  for (const DbEntProtoClassRow& r : kDbEntProtoClasses) {
    ASSERT_NE(r.desc(), nullptr);
    EXPECT_EQ(r.desc()->name(), VyString(r.name));
    EXPECT_EQ(r.desc()->myParent(), r.parent());
    EXPECT_EQ(dbObjTestErrorCode([&] { r.init(); }), eExtendedError);
    r.uninit();
    EXPECT_EQ(r.desc(), nullptr);
    EXPECT_EQ(dbObjTestErrorCode([&] { r.uninit(); }), eNotInitializedYet);
    r.init();
  }
}

TEST_F(DbEntityProtocolTest, OverruleKindsFollowTheClassNames) {
  const std::pair<VyRxClass*, int> rows[] = {
      {VyDbGeometryOverrule::desc(), VyRxOverrule::kGeometry},
      {VyDbHighlightOverrule::desc(), VyRxOverrule::kHighlight},
      {VyDbSubentityOverrule::desc(), VyRxOverrule::kSubentity},
      {VyDbGripOverrule::desc(), VyRxOverrule::kGrip},
      {VyDbTransformOverrule::desc(), VyRxOverrule::kTransform},
      {VyDbOsnapOverrule::desc(), VyRxOverrule::kOsnap},
  };
  for (const auto& r : rows)
    EXPECT_EQ(vyrxOverruleKind(r.first), r.second);
}

TEST_F(DbEntityProtocolTest, ExtensionAnswersItsOwnClass) {
  VyStaticRxObject<DbEntProtoAsking<VyDbGripOverrule>> overrule;
  VyRxObject* self = overrule.queryProtocol(VyDbGripOverrule::desc());
  EXPECT_EQ(self, &overrule);
  EXPECT_EQ(overrule.queryProtocol(VyDbOsnapOverrule::desc()), nullptr);
  // An entity without extensions answers none of them.
  auto e = DbEntTestEntity::make();
  EXPECT_EQ(vyDbGripPointsPEOf(e.get()).get(), nullptr);
  EXPECT_EQ(vyDbEntityWithGrDataPEOf(e.get()).get(), nullptr);
  EXPECT_EQ(vyDbDgnLSModifiersPEOf(e.get()).get(), nullptr);
  EXPECT_EQ(vyDbEntityIntersectionPEOf(e.get()).get(), nullptr);
}

TEST_F(DbEntityProtocolTest, EveryPublicOperationAsksItsOverruleKind) {
  auto e = DbEntTestEntity::make();
  auto other = DbEntTestEntity::make();
  VyStaticRxObject<DbEntProtoAsking<VyDbGeometryOverrule>> geometry;
  VyStaticRxObject<DbEntProtoAsking<VyDbHighlightOverrule>> highlight;
  VyStaticRxObject<DbEntProtoAsking<VyDbSubentityOverrule>> subentity;
  VyStaticRxObject<DbEntProtoAsking<VyDbGripOverrule>> grip;
  VyStaticRxObject<DbEntProtoAsking<VyDbTransformOverrule>> transform;
  VyStaticRxObject<DbEntProtoAsking<VyDbOsnapOverrule>> osnap;
  VyGePoint3dArray points;
  VyDbGripDataPtrArray grips;
  VyDbVoidPtrArray appData;
  VyDbFullSubentPath path;
  VyDbFullSubentPathArray paths;
  VyIntArray markers;
  VyGeMatrix3d m;
  VyGeExtents3d ext;
  VyRxClass* cls = nullptr;
  VyRxObjectPtrArray pieces;
  VySmartPtr<VyDbEntity> copy;
  const VyGeVector3d v(1, 0, 0);
  struct Row {
    const char* name;
    VyRxOverrule* overrule;
    const int* asked;
    std::function<void()> call;
  };
  const Row rows[] = {
      {"intersect", &geometry, &geometry.asked, [&] { e->intersectAlt(other.get(), 0, points); }},
      {"extents", &geometry, &geometry.asked, [&] { e->geomExtents(ext); }},
      {"highlight", &highlight, &highlight.asked, [&] { e->highlight(); }},
      {"op1", &subentity, &subentity.asked, [&] { e->subentityOperation1(paths); }},
      {"op2", &subentity, &subentity.asked, [&] { e->subentityOperation2(paths); }},
      {"op3", &subentity, &subentity.asked, [&] { e->subentityOperation3(paths, m); }},
      {"subentGrips", &subentity, &subentity.asked,
       [&] { e->subentityGripData(path, grips, 1.0, 3, v, 0); }},
      {"moveSubentGrips", &subentity, &subentity.asked,
       [&] { e->moveSubentityGripData(paths, appData, v, 0); }},
      {"op6", &subentity, &subentity.asked,
       [&] { e->subentityOperation6(0, 0, {}, m, paths, nullptr); }},
      {"markers", &subentity, &subentity.asked, [&] { e->markersForPath(path, markers); }},
      {"entityForPath", &subentity, &subentity.asked, [&] { e->entityForPath(path); }},
      {"subentTransform", &subentity, &subentity.asked, [&] { e->subentityTransform(path, m); }},
      {"op10", &subentity, &subentity.asked, [&] { e->subentityOperation10(path, ext); }},
      {"op11", &subentity, &subentity.asked, [&] { e->subentityOperation11(0, path); }},
      {"op12", &subentity, &subentity.asked, [&] { e->subentityOperation12(path, cls); }},
      {"gripData", &grip, &grip.asked, [&] { e->gripData(grips, 1.0, 3, v, 0); }},
      {"gripPoints", &grip, &grip.asked, [&] { e->gripPoints(points); }},
      {"moveGripData", &grip, &grip.asked, [&] { e->moveGripData(appData, v, 0); }},
      {"moveGripPoints", &grip, &grip.asked, [&] { e->moveGripPoints(VyIntArray(), v); }},
      {"secondary", &grip, &grip.asked, [&] { e->secondaryPoints(points); }},
      {"moveSecondary", &grip, &grip.asked, [&] { e->moveSecondaryPoints(VyIntArray(), v); }},
      {"gripState", &grip, &grip.asked, [&] { e->gripStateChanged(1); }},
      {"transform", &transform, &transform.asked, [&] { e->applyTransform(m); }},
      {"explode", &transform, &transform.asked, [&] { e->explode(pieces); }},
      {"flagA", &transform, &transform.asked, [&] { e->transformFlagA(); }},
      {"flagB", &transform, &transform.asked, [&] { e->transformFlagB(); }},
      {"snap", &osnap, &osnap.asked, [&] { e->snapPoints(0, 0, {}, {}, m, points, m); }},
      {"snapAlt", &osnap, &osnap.asked, [&] { e->snapPointsAlt(0, 0, {}, {}, m, points); }},
      {"snapsToContent", &osnap, &osnap.asked, [&] { e->snapsToContent(); }},
  };
  for (const Row& r : rows) {
    ASSERT_EQ(VyRxOverrule::attachOverrule(VyDbEntity::desc(), r.overrule), eOk) << r.name;
    const int before = *r.asked;
    r.call();
    EXPECT_EQ(*r.asked, before + 1) << r.name;
    VyRxOverrule::detachOverrule(VyDbEntity::desc(), r.overrule);
  }
}

TEST_F(DbEntityProtocolTest, GripOverrulesChainToTheEntityBody) {
  auto e = DbEntTestEntity::make();
  std::string log;
  VyStaticRxObject<DbEntProtoGrip> first, second;
  first.log = second.log = &log;
  first.tag = '1';
  second.tag = '2';
  VyRxOverrule::attachOverrule(VyDbEntity::desc(), &second);
  VyRxOverrule::attachOverrule(VyDbEntity::desc(), &first);
  VyGePoint3dArray points;
  // Both pass on: the entity's body answers without a grip extension.
  EXPECT_EQ(e->gripPoints(points), eNotImplementedYet);
  EXPECT_EQ(log, "12");
  // The first may answer alone.
  log.clear();
  first.passOn = false;
  EXPECT_EQ(e->gripPoints(points), eOk);
  EXPECT_EQ(log, "1");
  // The default of an overrule that does not replace an operation passes on as well.
  log.clear();
  EXPECT_EQ(e->moveGripPoints(VyIntArray(), VyGeVector3d(1, 0, 0)), eInvalidInput);
  EXPECT_EQ(log, "12");
  // Overruling off: no overrule is asked.
  log.clear();
  VyRxOverrule::setOverruling(false);
  EXPECT_EQ(e->gripPoints(points), eNotImplementedYet);
  EXPECT_EQ(log, "");
}

TEST_F(DbEntityProtocolTest, TransformOverruleReplacesExplosion) {
  auto db = newDatabase();
  auto owner = VySmartPtr<DbObjTestObject>(new DbObjTestObject(), kVyRxObjAttach);
  db->registerObject(owner.get());
  VyEntityContainer block(owner.get());
  auto e = DbEntTestEntity::make();
  VyStaticRxObject<DbEntProtoExploder> exploder;
  VyRxOverrule::attachOverrule(VyDbEntity::desc(), &exploder);
  VyArray<VyDbObjectId> ids;
  ASSERT_EQ(e->explodeIntoBlock(block, &ids), eOk);
  ASSERT_EQ(ids.length(), 1u);
  EXPECT_EQ(block.entityCount(), 1u);
  EXPECT_FALSE(ids[0].isNull());
  // The default operations of the other transform operations reach the entity's bodies.
  EXPECT_TRUE(exploder.transformFlagA(e.get()));
  EXPECT_FALSE(exploder.transformFlagB(e.get()));
  EXPECT_EQ(exploder.applyTransform(e.get(), VyGeMatrix3d()), eNotApplicable);
}
