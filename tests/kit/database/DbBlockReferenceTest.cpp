// Block references: the block transform and its decomposition, the property rules, registration
// with the block, the DWG and DXF forms with their repairs, drawing into a recording geometry
// sink (nested and self-inserting blocks included), extents, transformations and the audit.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/kit/database/DbDxfRecorderTestSupport.h"
#include "tests/kit/database/DbEntityTestSupport.h"
#include "tests/kit/database/DbFilerTestSupport.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/blocks/VyDbBlockReference.h"
#include "kit/database/blocks/VyDbBlockReferenceImpl.h"
#include "kit/database/blocks/VyDbBlockTable.h"
#include "kit/database/blocks/VyDbBlockTableRecord.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/blocks/VyDbFilter.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/filers/VyDbIdMapping.h"
#include "kit/database/blocks/VyDbObjectIterator.h"
#include "kit/database/blocks/VyDbSequenceEnd.h"
#include "kit/database/blocks/VyDbSpatialFilter.h"
#include "kit/database/tables/VyDbSymbolTables.h"
#include "kit/geometry/core/VyGeExtents3d.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/handles/VyGePlane.h"
#include "kit/gi/VyGiClipBoundary.h"
#include "kit/runtime/VyGiCommonDraw.h"
#include "kit/runtime/VyGiGeometry.h"
#include "kit/gi/VyGiNullWorldGeometry.h"
#include "kit/database/dictionaries/VyResBuf.h"
#include "kit/runtime/VyRxClass.h"

namespace {

constexpr double kBlkRefTestPi = 3.14159265358979323846;

bool dbBlkRefNear(const VyGePoint3d& a, const VyGePoint3d& b, double tol = 1e-9) {
  return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol;
}
bool dbBlkRefNearM(const VyGeMatrix3d& a, const VyGeMatrix3d& b, double tol = 1e-9) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (std::fabs(a.entry[r][c] - b.entry[r][c]) > tol)
        return false;
  return true;
}

// What the recording sink saw.
struct DbBlkRefEvent {
  enum Kind { kPush, kPop, kDraw, kClipPush, kClipPop, kNotice } kind;
  VyDbObjectId id;       // drawn object
  VyGeMatrix3d composed; // transform in force when drawn
};

class DbBlkRefRecWorldDraw;

// A world geometry that records the calls and, like a vectorizer, draws what it is given by
// asking the drawable to draw itself; leaf entities of the tests note themselves when drawn.
class DbBlkRefRecSink : public VyStaticRxObject<VyGiNullWorldGeometry> {
public:
  DbBlkRefRecWorldDraw* m_pDraw = nullptr;
  std::vector<DbBlkRefEvent> events;
  std::vector<VyGeMatrix3d> stack;
  // The extra record of the last clip push: its type and, for an inverted clip, its points.
  int32_t lastClipRecordType = -1;
  VyArray<VyGePoint2d> lastInvertedPoints;
  VyArray<VyGePoint2d> lastClipPoints;

  VyGeMatrix3d composed() const {
    VyGeMatrix3d m;
    for (const VyGeMatrix3d& s : stack)
      m *= s;
    return m;
  }
  using VyGiNullWorldGeometry::pushModelTransform;
  void pushModelTransform(const VyGeMatrix3d& m) override {
    stack.push_back(m);
    events.push_back({DbBlkRefEvent::kPush, VyDbObjectId(), composed()});
  }
  void popModelTransform() override {
    stack.pop_back();
    events.push_back({DbBlkRefEvent::kPop, VyDbObjectId(), composed()});
  }
  void draw(const VyGiDrawable* drawable) override;
  void pushClipBoundary(VyGiClipBoundary* boundary, VyGiAbstractClipBoundary* record) override {
    lastClipRecordType = record ? record->type() : -1;
    if (record && record->type() == VyGiAbstractClipBoundary::kInverted)
      lastInvertedPoints = static_cast<VyGiInvertedClipBoundary*>(record)->points();
    lastClipPoints = boundary->points;
    events.push_back({DbBlkRefEvent::kClipPush, VyDbObjectId(), composed()});
  }
  void pushClipBoundary(VyGiClipBoundary* boundary) override {
    lastClipRecordType = -1;
    lastClipPoints = boundary->points;
    events.push_back({DbBlkRefEvent::kClipPush, VyDbObjectId(), composed()});
  }
  void popClipBoundary() override {
    events.push_back({DbBlkRefEvent::kClipPop, VyDbObjectId(), composed()});
  }
  void startAttributesSegment() override {
    events.push_back({DbBlkRefEvent::kNotice, VyDbObjectId(), composed()});
  }
  // The leaf entities drawn, in order.
  std::vector<DbBlkRefEvent> leafDraws() const {
    std::vector<DbBlkRefEvent> out;
    for (const DbBlkRefEvent& e : events)
      if (e.kind == DbBlkRefEvent::kDraw)
        out.push_back(e);
    return out;
  }
};

class DbBlkRefRecWorldDraw : public VyStaticRxObject<VyGiWorldDraw> {
public:
  explicit DbBlkRefRecWorldDraw(DbBlkRefRecSink& sink, int32_t regen = 2)
      : m_sink(sink), m_regen(regen) {
    sink.m_pDraw = this;
  }
  int32_t regenType() const override { return m_regen; }
  bool regenAbort() const override { return false; }
  VyGiSubEntityTraits& subEntityTraits() const override { throw VyError(eNotApplicable); }
  VyGiGeometry& rawGeometry() const override { return m_sink; }
  bool isDragging() const override { return false; }
  double deviation(int32_t, const VyGePoint3d&) const override { return 0.0; }
  uint32_t numberOfIsolines() const override { return 0; }
  VyGiContext* context() const override { return nullptr; }
  const VyGiPathNode* currentGiPath() const override { return nullptr; }
  VyGiWorldGeometry& geometry() const override { return m_sink; }

private:
  DbBlkRefRecSink& m_sink;
  int32_t m_regen;
};

void DbBlkRefRecSink::draw(const VyGiDrawable* drawable) {
  // The bound keeps a fault in the guards from recursing without end in the test itself.
  if (stack.size() < 40)
    drawable->worldDraw(m_pDraw);
}

// A leaf entity tells the recording sink that it was drawn.
bool dbBlkRefNoteDrawn(const VyDbEntity* entity, VyGiWorldDraw* worldDraw) {
  if (DbBlkRefRecSink* sink =
          worldDraw ? dynamic_cast<DbBlkRefRecSink*>(&worldDraw->geometry()) : nullptr)
    sink->events.push_back({DbBlkRefEvent::kDraw, entity->objectId(), sink->composed()});
  return true;
}

// The attribute class of the tests, registered under the name the reference accepts.
class DbBlkRefTestAttribute : public VyDbEntity {
public:
  static inline VyRxClass* s_pDesc = nullptr;
  VyRxClass* runtimeClass() const override { return s_pDesc; }
  static VySmartPtr<VyRxObject> make() {
    return VySmartPtr<VyRxObject>(static_cast<VyRxObject*>(new DbBlkRefTestAttribute()),
                                  kVyRxObjAttach);
  }

protected:
  bool worldDrawHook(VyGiWorldDraw* worldDraw) const override {
    return dbBlkRefNoteDrawn(this, worldDraw);
  }
};

// An entity with a fixed box as its extents.
class DbBlkRefBoxEntity : public VyDbEntity {
public:
  VyGeExtents3d box{VyGePoint3d(0, 0, 0), VyGePoint3d(1, 1, 0)};

protected:
  VyResult subGetGeomExtents(VyGeExtents3d& extents) const override {
    extents = box;
    return eOk;
  }
  bool worldDrawHook(VyGiWorldDraw* worldDraw) const override {
    return dbBlkRefNoteDrawn(this, worldDraw);
  }
};

class DbBlkRefTest : public DbEntTestRuntime {
protected:
  void SetUp() override {
    DbEntTestRuntime::SetUp();
    VyResBuf::rxInit();
    vyDbIdMappingRxInit();
    vyDbRegisterSymbolTableClasses();
    VyDbBlockTableRecord::rxInit();
    VyDbDictionary::rxInit();
    VyDbObjectIterator::rxInit();
    VyDbSequenceEnd::rxInit();
    VyDbFilter::rxInit();
    VyDbSpatialFilter::rxInit();
    VyDbBlockReference::rxInit();
    vyrxInitClass(DbBlkRefTestAttribute::s_pDesc, u"AcDbAttribute", VyDbEntity::desc(),
                  DbBlkRefTestAttribute::make, 0, 0, 0, u"ATTRIB");
    m_db = newDatabase();
    m_db->setHostServices(&m_host);
    VySmartPtr<VyDbBlockTable> table(new VyDbBlockTable(), kVyRxObjAttach);
    m_tableId = m_db->registerObject(table.get(), m_db->objectId());
    m_db->setRootObjectId(VyDbDatabase::kBlockTable, m_tableId);
  }
  void TearDown() override {
    m_db = nullptr;
    vyrxUninitClass(DbBlkRefTestAttribute::s_pDesc);
    VyDbBlockReference::rxUninit();
    VyDbSpatialFilter::rxUninit();
    VyDbFilter::rxUninit();
    VyDbSequenceEnd::rxUninit();
    VyDbObjectIterator::rxUninit();
    VyDbDictionary::rxUninit();
    VyDbBlockTableRecord::rxUninit();
    vyDbUnregisterSymbolTableClasses();
    vyDbIdMappingRxUninit();
    VyResBuf::rxUninit();
    DbEntTestRuntime::TearDown();
  }

  template <class T>
  static VySmartPtr<T> open(const VyDbObjectId& id, VyDbOpenMode mode = kVyDbForRead) {
    VySmartPtr<VyDbObject> o = id.openOrThrow(mode, true);
    return VySmartPtr<T>(T::cast(o.get()));
  }

  VyDbObjectId addBlock(const char16_t* name, const VyGePoint3d& origin = VyGePoint3d::kOrigin,
                        bool uniform = false) {
    VySmartPtr<VyDbBlockTableRecord> block = VyDbBlockTableRecord::createNew();
    block->setName(VyString(name));
    block->setOrigin(origin);
    if (uniform)
      block->setBlockScaling(VyDbBlockTableRecord::kUniform);
    VySmartPtr<VyDbBlockTable> table = open<VyDbBlockTable>(m_tableId, kVyDbForWrite);
    return table->add(block.get());
  }
  static VyDbObjectId addToBlock(const VyDbObjectId& blockId, VyDbEntity* entity) {
    return open<VyDbBlockTableRecord>(blockId, kVyDbForWrite)->appendEntity(entity);
  }
  VyDbObjectId addBox(const VyDbObjectId& blockId, const VyGePoint3d& lo, const VyGePoint3d& hi) {
    VySmartPtr<DbBlkRefBoxEntity> e(new DbBlkRefBoxEntity(), kVyRxObjAttach);
    e->box = VyGeExtents3d(lo, hi);
    return addToBlock(blockId, e.get());
  }
  // A reference to the block placed into the owner block (or into the database alone).
  VyDbObjectId addRef(const VyDbObjectId& ownerBlock, const VyDbObjectId& blockId,
                      const VyGePoint3d& position = VyGePoint3d::kOrigin) {
    VySmartPtr<VyDbBlockReference> r = VyDbBlockReference::createObject();
    r->setBlockTableRecord(blockId);
    r->setPosition(position);
    if (ownerBlock.isNull())
      return m_db->registerObject(r.get());
    return addToBlock(ownerBlock, r.get());
  }
  static std::vector<VyDbObjectId> refsOf(const VyDbObjectId& blockId) {
    VySmartPtr<VyDbBlockTableRecord> b = open<VyDbBlockTableRecord>(blockId);
    VyArray<VyDbObjectId> list;
    b->getBlockReferenceIds(list);
    std::vector<VyDbObjectId> out;
    for (uint32_t i = 0; i < list.length(); ++i)
      out.push_back(list[i]);
    return out;
  }
  // Draws the reference for the world into a recording sink.
  static void drawRef(const VyDbObjectId& refId, DbBlkRefRecSink& sink, int32_t regen = 2) {
    DbBlkRefRecWorldDraw draw(sink, regen);
    open<VyDbBlockReference>(refId)->worldDraw(&draw);
  }

  VyDbHostAppServices m_host;
  VySmartPtr<VyDbDatabase> m_db;
  VyDbObjectId m_tableId;
};

// ---- Block transform ----------------------------------------------------------------------------

TEST_F(DbBlkRefTest, BlockTransformMapsBlockPointsThroughThePlacement) {
  struct Case {
    const char* name;
    VyGePoint3d position;
    VyGeScale3d scale;
    double rotation;
    VyGeVector3d normal;
    VyGePoint3d base;
    VyGePoint3d blockPoint;
    VyGePoint3d expected;
  };
  const Case cases[] = {
      {"identity", {0, 0, 0}, {1, 1, 1}, 0, {0, 0, 1}, {0, 0, 0}, {1, 2, 3}, {1, 2, 3}},
      {"moved", {10, 20, 30}, {1, 1, 1}, 0, {0, 0, 1}, {0, 0, 0}, {1, 0, 0}, {11, 20, 30}},
      {"scaled", {0, 0, 0}, {2, 3, 4}, 0, {0, 0, 1}, {0, 0, 0}, {1, 1, 1}, {2, 3, 4}},
      {"rotated",
       {5, 0, 0},
       {1, 1, 1},
       kBlkRefTestPi / 2,
       {0, 0, 1},
       {0, 0, 0},
       {1, 0, 0},
       {5, 1, 0}},
      {"base point", {10, 0, 0}, {2, 2, 2}, 0, {0, 0, 1}, {1, 1, 0}, {1, 1, 0}, {10, 0, 0}},
      // Normal (0,0,-1): the arbitrary-axis frame has x = (-1,0,0), y = (0,1,0).
      {"flipped normal", {0, 0, 0}, {1, 1, 1}, 0, {0, 0, -1}, {0, 0, 0}, {1, 2, 3}, {-1, 2, -3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const char16_t name[] = {u'B', char16_t(u'0' + (&c - cases)), 0};
    const VyDbObjectId blockId = addBlock(name, c.base);
    VySmartPtr<VyDbBlockReference> r = VyDbBlockReference::createObject();
    r->setBlockTableRecord(blockId);
    r->setNormal(c.normal);
    r->setPosition(c.position);
    r->setScaleFactors(c.scale);
    r->setRotation(c.rotation);
    const VyGeMatrix3d m = r->blockTransform();
    VyGePoint3d p = c.blockPoint;
    EXPECT_TRUE(dbBlkRefNear(p.transformBy(m), c.expected));
  }
}

TEST_F(DbBlkRefTest, SetBlockTransformRoundTripsPerpendicularMatricesAndKeepsMirrors) {
  const VyDbObjectId blockId = addBlock(u"B", VyGePoint3d(3, -2, 1));
  VyGeMatrix3d rotated = VyGeMatrix3d::makeRotation(0.7, VyGeVector3d(1, 2, 3).normalized());
  rotated *= VyGeMatrix3d::makeScaling(VyGeScale3d(2, 3, 0.5));
  rotated.setTranslationPart(VyGeVector3d(4, 5, 6));
  VyGeMatrix3d mirror = VyGeMatrix3d::makeScaling(VyGeScale3d(-1, 1, 1));
  mirror.setTranslationPart(VyGeVector3d(1, 0, 0));
  for (const VyGeMatrix3d& m : {rotated, mirror}) {
    VySmartPtr<VyDbBlockReference> r = VyDbBlockReference::createObject();
    r->setBlockTableRecord(blockId);
    ASSERT_EQ(r->setBlockTransform(m), eOk);
    EXPECT_TRUE(dbBlkRefNearM(r->blockTransform(), m));
    EXPECT_NEAR(r->normal().length(), 1.0, 1e-12);
    EXPECT_GE(r->rotation(), 0.0);
  }
  VySmartPtr<VyDbBlockReference> r = VyDbBlockReference::createObject();
  ASSERT_EQ(r->setBlockTransform(VyGeMatrix3d::makeScaling(VyGeScale3d(-1, 1, 1))), eOk);
  EXPECT_DOUBLE_EQ(r->scaleFactors().sx, -1.0);
  EXPECT_DOUBLE_EQ(r->scaleFactors().sy, 1.0);

  // Sheared axes and a degenerate axis are refused, the placement kept.
  VyGeMatrix3d sheared;
  sheared.entry[0][1] = 0.5;
  VyGeMatrix3d flat = VyGeMatrix3d::makeScaling(VyGeScale3d(1, 1, 0));
  r->setPosition(VyGePoint3d(7, 7, 7));
  EXPECT_EQ(r->setBlockTransform(sheared), eInvalidInput);
  EXPECT_EQ(r->setBlockTransform(flat), eInvalidInput);
  EXPECT_TRUE(dbBlkRefNear(r->position(), VyGePoint3d(7, 7, 7)));
}

TEST_F(DbBlkRefTest, UniformBlocksRefuseNonUniformScaling) {
  const VyDbObjectId blockId = addBlock(u"U", VyGePoint3d::kOrigin, true);
  VySmartPtr<VyDbBlockReference> r = VyDbBlockReference::createObject();
  r->setBlockTableRecord(blockId);
  r->setScaleFactors(VyGeScale3d(1, -1, 1)); // mirrored factors count as uniform
  EXPECT_DOUBLE_EQ(r->scaleFactors().sy, -1.0);
  EXPECT_EQ(dbObjTestErrorCode([&] { r->setScaleFactors(VyGeScale3d(1, 2, 1)); }),
            eCannotTransformByNonUniformScaling);
  EXPECT_EQ(r->setBlockTransform(VyGeMatrix3d::makeScaling(VyGeScale3d(1, 2, 1))),
            eCannotTransformByNonUniformScaling);
  EXPECT_DOUBLE_EQ(r->scaleFactors().sy, -1.0);
}

TEST_F(DbBlkRefTest, ScaleFactorsOutsideTheValidRangeAreRefused) {
  VySmartPtr<VyDbBlockReference> r = VyDbBlockReference::createObject();
  const VyGeScale3d bad[] = {{0, 1, 1}, {1, 1e-16, 1}, {1, 1, 1e99}, {NAN, 1, 1}, {1, INFINITY, 1}};
  for (const VyGeScale3d& s : bad) {
    EXPECT_EQ(dbObjTestErrorCode([&] { r->setScaleFactors(s); }), eInvalidInput);
    EXPECT_EQ(r->scaleFactors(), VyGeScale3d(1, 1, 1));
  }
}

TEST_F(DbBlkRefTest, RotationIsNormalizedAndHugeOrNonFiniteAnglesAreRefused) {
  VySmartPtr<VyDbBlockReference> r = VyDbBlockReference::createObject();
  struct Case {
    double in, out;
  };
  const Case cases[] = {{-kBlkRefTestPi / 2, 3 * kBlkRefTestPi / 2},
                        {2 * kBlkRefTestPi, 2 * kBlkRefTestPi},
                        {7 * kBlkRefTestPi, kBlkRefTestPi},
                        {0.25, 0.25}};
  for (const Case& c : cases) {
    r->setRotation(c.in);
    EXPECT_NEAR(r->rotation(), c.out, 1e-12) << c.in;
  }
  r->setRotation(1.0);
  for (double bad : {1e16, -1e16, double(NAN), double(INFINITY)}) {
    EXPECT_EQ(dbObjTestErrorCode([&] { r->setRotation(bad); }), eInvalidInput) << bad;
    EXPECT_DOUBLE_EQ(r->rotation(), 1.0);
  }
}

TEST_F(DbBlkRefTest, SetNormalKeepsTheOcsCoordinatesOfTheInsertionPoint) {
  VySmartPtr<VyDbBlockReference> r = VyDbBlockReference::createObject();
  r->setPosition(VyGePoint3d(5, 0, 0));
  r->setNormal(VyGeVector3d(0, 0, -1));
  EXPECT_TRUE(dbBlkRefNear(r->position(), VyGePoint3d(-5, 0, 0)));
  r->setNormal(VyGeVector3d(0, 0, 3));
  EXPECT_TRUE(dbBlkRefNear(r->position(), VyGePoint3d(5, 0, 0)));
  EXPECT_EQ(dbObjTestErrorCode([&] { r->setNormal(VyGeVector3d(0, 0, 0)); }), eInvalidInput);
}

TEST_F(DbBlkRefTest, GettersAndSettersCheckTheOpenMode) {
  const VyDbObjectId refId = addRef(VyDbObjectId(), VyDbObjectId());
  VySmartPtr<VyDbBlockReference> r = open<VyDbBlockReference>(refId);
  EXPECT_EQ(dbObjTestErrorCode([&] { r->setRotation(1.0); }), eNotOpenedForWrite);
  EXPECT_EQ(dbObjTestErrorCode([&] { r->setPosition(VyGePoint3d(1, 1, 1)); }), eNotOpenedForWrite);
  EXPECT_NO_THROW(r->position());
}

// ---- Registration -------------------------------------------------------------------------------

TEST_F(DbBlkRefTest, TheReferenceMovesBetweenTheBlocksReferenceLists) {
  const VyDbObjectId a = addBlock(u"A");
  const VyDbObjectId b = addBlock(u"B");
  const VyDbObjectId refId = addRef(VyDbObjectId(), a);
  EXPECT_EQ(refsOf(a), std::vector<VyDbObjectId>{refId});
  {
    VySmartPtr<VyDbBlockReference> r = open<VyDbBlockReference>(refId, kVyDbForWrite);
    r->setBlockTableRecord(a); // the same block: the list is not touched
  }
  EXPECT_EQ(refsOf(a), std::vector<VyDbObjectId>{refId});
  open<VyDbBlockReference>(refId, kVyDbForWrite)->setBlockTableRecord(b);
  EXPECT_TRUE(refsOf(a).empty());
  EXPECT_EQ(refsOf(b), std::vector<VyDbObjectId>{refId});
}

TEST_F(DbBlkRefTest, ABlockIdOfAnotherClassThrowsTheWrongClassError) {
  const VyDbObjectId notABlock = addRef(VyDbObjectId(), VyDbObjectId());
  VySmartPtr<VyDbBlockReference> r = VyDbBlockReference::createObject();
  EXPECT_EQ(dbObjTestErrorCode([&] { r->setBlockTableRecord(notABlock); }), eNotThatKindOfClass);
}

// ---- DWG ----------------------------------------------------------------------------------------

class DbBlkRefStream : public DbEntTestStream {
public:
  explicit DbBlkRefStream(VyDbFilerKind kind = kVyDbFileFiler, int32_t version = 33)
      : DbEntTestStream(version, kind) {
    openWrite();
  }
  // Switches to reading what was written.
  void rewind() { openReadBytes(closeWrite()); }
};

TEST_F(DbBlkRefTest, DwgScaleUsesTheCompressedFormOfFileStreams) {
  struct Case {
    VyGeScale3d scale;
    const char* leadingBits;
    int64_t bitCount; // -1: not fixed by the form
  };
  const Case cases[] = {
      {{1, 1, 1}, "11", 2},  {{2, 2, 2}, "10", 2 + 64},    {{1, 2, 3}, "01", -1},
      {{2, 3, 4}, "00", -1}, {{-1, -1, -1}, "10", 2 + 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.leadingBits);
    DbBlkRefStream s;
    vyDbWriteBlockScale(&s, c.scale);
    const uint64_t bits = s.bitPosition();
    VyArray<uint8_t> bytes = s.closeWrite();
    EXPECT_EQ(dbFilerBitString(bytes, 2), c.leadingBits);
    if (c.bitCount >= 0)
      EXPECT_EQ(int64_t(bits), c.bitCount);
    DbBlkRefStream in;
    in.openReadBytes(bytes);
    EXPECT_EQ(vyDbReadBlockScale(&in), c.scale);
  }
  // Other filers, and files before release 2000, use the plain 3D scale.
  for (DbBlkRefStream* s :
       {new DbBlkRefStream(kVyDbCopyFiler), new DbBlkRefStream(kVyDbFileFiler, 21)}) {
    vyDbWriteBlockScale(s, VyGeScale3d(1, 1, 1));
    EXPECT_GT(s->bitPosition(), 2u);
    s->rewind();
    EXPECT_EQ(vyDbReadBlockScale(s), VyGeScale3d(1, 1, 1));
    delete s;
  }
}

TEST_F(DbBlkRefTest, TruncatedDwgScaleThrowsInsteadOfReadingPastTheData) {
  DbBlkRefStream s;
  vyDbWriteBlockScale(&s, VyGeScale3d(2, 3, 4));
  VyArray<uint8_t> bytes = s.closeWrite();
  bytes.resize(3);
  DbBlkRefStream in;
  in.openReadBytes(bytes);
  EXPECT_EQ(dbFilerErrorCode([&] { vyDbReadBlockScale(&in); }), eObjectImproperlyRead);
}

TEST_F(DbBlkRefTest, DwgNormalsOnTheZAxisAreUnitVectors) {
  struct Case {
    VyGeVector3d in, out;
  };
  const Case cases[] = {{{0, 0, -0.5}, {0, 0, -1}},
                        {{0, 0, 0}, {0, 0, -1}},
                        {{0, 0, 7}, {0, 0, 1}},
                        {{0.6, 0.8, 0}, {0.6, 0.8, 0}}};
  for (const Case& c : cases) {
    DbBlkRefStream s(kVyDbCopyFiler);
    s.writeVector3d(c.in);
    s.rewind();
    EXPECT_EQ(vyDbReadNormal(&s), c.out);
  }
}

TEST_F(DbBlkRefTest, DwgFieldsRoundTripThePlacementInOcsForm) {
  const VyDbObjectId blockId = addBlock(u"B");
  VySmartPtr<VyDbBlockReference> r = VyDbBlockReference::createObject();
  r->setBlockTableRecord(blockId);
  r->setNormal(VyGeVector3d(0, 1, 1));
  r->setPosition(VyGePoint3d(1, 2, 3));
  r->setScaleFactors(VyGeScale3d(2, -3, 4));
  r->setRotation(1.25);
  DbBlkRefStream s(kVyDbFileFiler, 33);
  r->writeDwgFields(&s);
  s.rewind();
  VySmartPtr<VyDbBlockReference> back = VyDbBlockReference::createObject();
  ASSERT_EQ(back->readDwgFields(&s), eOk);
  EXPECT_TRUE(dbBlkRefNear(back->position(), VyGePoint3d(1, 2, 3)));
  EXPECT_EQ(back->scaleFactors(), VyGeScale3d(2, -3, 4));
  EXPECT_DOUBLE_EQ(back->rotation(), 1.25);
  EXPECT_TRUE(back->normal().isEqualTo(VyGeVector3d(0, 1, 1).normalized()));
  EXPECT_EQ(back->blockTableRecord(), blockId);
}

TEST_F(DbBlkRefTest, DamagedDwgFieldsAreRepairedOrRefused) {
  // Scale 0 and a huge angle in the data: repaired and reported.
  VySmartPtr<VyDbBlockReference> r = VyDbBlockReference::createObject();
  r->blockRefImpl()->m_scale = VyGeScale3d(0, 1, 1);
  r->blockRefImpl()->m_rotation = 1e300;
  DbBlkRefStream s(kVyDbCopyFiler);
  r->writeDwgFields(&s);
  VyArray<uint8_t> bytes = s.closeWrite();
  {
    DbBlkRefStream in(kVyDbCopyFiler);
    in.openReadBytes(bytes);
    VySmartPtr<VyDbBlockReference> back = VyDbBlockReference::createObject();
    ASSERT_EQ(back->readDwgFields(&in), eOk);
    EXPECT_EQ(back->scaleFactors(), VyGeScale3d(1, 1, 1));
    EXPECT_DOUBLE_EQ(back->rotation(), 0.0);
  }
  // Every truncation throws a clear error, never a crash.
  for (uint32_t n : {0u, 4u, 20u, bytes.length() - 1}) {
    VyArray<uint8_t> cut = bytes;
    cut.resize(n);
    DbBlkRefStream in(kVyDbCopyFiler);
    in.openReadBytes(cut);
    VySmartPtr<VyDbBlockReference> back = VyDbBlockReference::createObject();
    EXPECT_NE(dbFilerErrorCode([&] { back->readDwgFields(&in); }), -1) << n;
  }
}

TEST_F(DbBlkRefTest, FileReadBlockIdIsRegisteredAfterTheLoad) {
  const VyDbObjectId blockId = addBlock(u"B");
  VySmartPtr<VyDbBlockReference> source = VyDbBlockReference::createObject();
  source->setBlockTableRecord(blockId);
  DbBlkRefStream s(kVyDbFileFiler, 33);
  source->writeDwgFields(&s);
  s.rewind();
  VySmartPtr<VyDbBlockReference> read = VyDbBlockReference::createObject();
  const VyDbObjectId refId = m_db->registerObject(read.get());
  ASSERT_EQ(read->readDwgFields(&s), eOk);
  EXPECT_EQ(read->blockTableRecord(), blockId);
  // A file read stores the id only: the block learns of the reference after the load.
  EXPECT_TRUE(refsOf(blockId).empty());
  read->composeAfterLoad();
  EXPECT_EQ(refsOf(blockId), std::vector<VyDbObjectId>{refId});
  read->composeAfterLoad();
  EXPECT_EQ(refsOf(blockId), std::vector<VyDbObjectId>{refId});
}

TEST_F(DbBlkRefTest, DwgFieldsCarryTheAttributesAndTheSequenceEnd) {
  const VyDbObjectId blockId = addBlock(u"B");
  const VyDbObjectId refId = addRef(VyDbObjectId(), blockId);
  VyDbObjectId attrId;
  {
    VySmartPtr<VyDbBlockReference> r = open<VyDbBlockReference>(refId, kVyDbForWrite);
    VySmartPtr<VyRxObject> attr = DbBlkRefTestAttribute::make();
    attrId = r->appendAttribute(VyDbEntity::cast(attr.get()));
  }
  VySmartPtr<VyDbBlockReference> r = open<VyDbBlockReference>(refId);
  const VyDbObjectId seqEndId = r->sequenceEndId();
  ASSERT_FALSE(seqEndId.isNull());
  DbBlkRefStream s(kVyDbFileFiler, 33);
  r->writeDwgFields(&s);
  s.rewind();
  VySmartPtr<VyDbBlockReference> read = VyDbBlockReference::createObject();
  m_db->registerObject(read.get());
  ASSERT_EQ(read->readDwgFields(&s), eOk);
  VyArray<VyDbObjectId> ids;
  read->ownedAttributeIds(ids);
  ASSERT_EQ(ids.length(), 1u);
  EXPECT_EQ(ids[0], attrId);
  EXPECT_EQ(read->sequenceEndId(), seqEndId);
}

// ---- DXF ----------------------------------------------------------------------------------------

class DbBlkRefDxfTest : public DbBlkRefTest {
protected:
  // The groups of a reference to block "B" at (1,2,3) written for a file.
  DbDxfRecorder written(bool defaults = false, VyGeVector3d normal = VyGeVector3d(0, 0, 1)) {
    if (m_blockId.isNull())
      m_blockId = addBlock(u"B");
    VySmartPtr<VyDbBlockReference> r = VyDbBlockReference::createObject();
    r->setBlockTableRecord(m_blockId);
    r->setNormal(normal);
    r->setPosition(VyGePoint3d(1, 2, 3));
    DbDxfRecorder f;
    f.defaults = defaults;
    r->writeDxfFields(&f);
    return f;
  }
  // Reads the groups back into a new reference of the database.
  VySmartPtr<VyDbBlockReference> readBack(DbDxfRecorder& f) {
    VySmartPtr<VyDbBlockReference> r = VyDbBlockReference::createObject();
    m_db->registerObject(r.get());
    f.readIndex = 0;
    EXPECT_EQ(r->readDxfFields(&f), eOk);
    return r;
  }
  static void set(DbDxfRecorder& f, int32_t code, double real) {
    for (DbDxfRecItem& i : f.items)
      if (i.code == code)
        i.real = real;
  }
  VyDbObjectId m_blockId;
};

TEST_F(DbBlkRefDxfTest, WritesOcsPositionAndSkipsDefaultsUnlessAsked) {
  DbDxfRecorder plain = written(false, VyGeVector3d(0, 0, -1));
  ASSERT_NE(plain.find(10), nullptr);
  EXPECT_TRUE(dbBlkRefNear(plain.find(10)->point, VyGePoint3d(-1, 2, -3)));
  EXPECT_EQ(plain.find(2)->text.compare(u"B"), 0);
  for (int32_t code : {41, 42, 43, 50})
    EXPECT_EQ(plain.find(code), nullptr) << code;
  ASSERT_NE(plain.find(210), nullptr);

  DbDxfRecorder all = written(true);
  for (int32_t code : {41, 42, 43, 50, 210})
    EXPECT_NE(all.find(code), nullptr) << code;
}

TEST_F(DbBlkRefDxfTest, FlippedNormalStoresTheArbitraryAxisOcsForm) {
  m_blockId = addBlock(u"B");
  VySmartPtr<VyDbBlockReference> r = VyDbBlockReference::createObject();
  r->setBlockTableRecord(m_blockId);
  r->setNormal(VyGeVector3d(0, 0, -1));
  r->setPosition(VyGePoint3d(1, 2, 3)); // world
  DbDxfRecorder f;
  r->writeDxfFields(&f);
  EXPECT_TRUE(dbBlkRefNear(f.find(10)->point, VyGePoint3d(-1, 2, -3)));
  VySmartPtr<VyDbBlockReference> back = readBack(f);
  EXPECT_TRUE(dbBlkRefNear(back->position(), VyGePoint3d(1, 2, 3)));
  EXPECT_EQ(back->blockTableRecord(), m_blockId);
}

TEST_F(DbBlkRefDxfTest, DamagedGroupsAreRepairedAndReported) {
  struct Case {
    const char* name;
    int32_t code;
    VyGePoint3d value; // the real in x for single doubles
    VyGeScale3d scale;
    VyGeVector3d normal;
    const char16_t* message;
  };
  const Case cases[] = {
      {"zero x scale", 41, {0, 0, 0}, {1, 1, 1}, {0, 0, 1}, u"Scale has zero component (0 1 1)"},
      {"long normal", 210, {0, 0, 2}, {1, 1, 1}, {0, 0, 1}, u"Normal direction (0 0 2)"},
      {"zero normal", 210, {0, 0, 0}, {1, 1, 1}, {0, 0, 1}, u"Normal direction (0 0 0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_host.clearWarnings();
    DbDxfRecorder f = written(true);
    for (DbDxfRecItem& i : f.items)
      if (i.code == c.code) {
        i.real = c.value.x;
        i.point = c.value;
      }
    VySmartPtr<VyDbBlockReference> r = readBack(f);
    EXPECT_EQ(r->scaleFactors(), c.scale);
    EXPECT_EQ(r->normal(), c.normal);
    const VyArray<VyString> warnings = m_host.warnings();
    ASSERT_EQ(warnings.length(), 1u);
    EXPECT_NE(warnings[0].find(c.message), -1) << warnings[0].toUtf8();
  }
}

TEST_F(DbBlkRefDxfTest, AMissingBlockNameLeavesANullBlockThatDrawsNothing) {
  DbDxfRecorder f = written();
  for (DbDxfRecItem& i : f.items)
    if (i.code == 2)
      i.text = VyString(u"NoSuchBlock");
  VySmartPtr<VyDbBlockReference> r = readBack(f);
  EXPECT_TRUE(r->blockTableRecord().isNull());
  const VyDbObjectId refId = r->objectId();
  r = nullptr;
  DbBlkRefRecSink sink;
  drawRef(refId, sink);
  EXPECT_TRUE(sink.events.empty());
  VyGeExtents3d ext;
  EXPECT_EQ(open<VyDbBlockReference>(refId)->geomExtents(ext), eInvalidExtents);
}

TEST_F(DbBlkRefDxfTest, AnEmptyBlockNameIsRefusedForFilesOnly) {
  const VyDbObjectId refId = addRef(VyDbObjectId(), VyDbObjectId());
  VySmartPtr<VyDbBlockReference> r = open<VyDbBlockReference>(refId);
  DbDxfRecorder file;
  EXPECT_EQ(dbObjTestErrorCode([&] { r->writeDxfFields(&file); }), eEmptyRecordName);
  DbDxfRecorder copy(33, kVyDbCopyFiler);
  EXPECT_NO_THROW(r->writeDxfFields(&copy));
  EXPECT_TRUE(copy.find(2)->text.isEmpty());
}

TEST_F(DbBlkRefDxfTest, Release12ElevationAndLateBlockNames) {
  struct Case {
    const char* name;
    bool giveZ;
    double expectedZ;
  };
  for (const Case& c : {Case{"elevation only", false, 5.0}, Case{"z given", true, 2.0}}) {
    SCOPED_TRACE(c.name);
    DbDxfRecorder f(16);
    f.add(2).text = VyString(u"*U7");
    f.add(10).real = 1.0;
    f.add(20).real = 1.0;
    if (c.giveZ)
      f.add(30).real = 2.0;
    f.add(38).real = 5.0;
    VySmartPtr<VyDbBlockReference> r = VyDbBlockReference::createObject();
    m_db->registerObject(r.get());
    ASSERT_EQ(r->readDxfFieldsR12(&f), eOk);
    EXPECT_DOUBLE_EQ(r->position().z, c.expectedZ);
    // The block was not read yet: the name waits, and is bound after the file.
    EXPECT_TRUE(r->blockTableRecord().isNull());
    EXPECT_EQ(r->pendingBlockName().compare(u"*U7"), 0);
    VyDbAuditInfo audit;
    r->resolvePendingBlockName(&audit);
    ASSERT_FALSE(r->blockTableRecord().isNull());
    EXPECT_EQ(open<VyDbBlockTableRecord>(r->blockTableRecord())->getName().left(2).compare(u"*U"),
              0);
    EXPECT_EQ(audit.numErrors(), 1);
    EXPECT_EQ(audit.numFixes(), 1);
    EXPECT_TRUE(r->pendingBlockName().isEmpty());
  }
}

// In a release 12 file the common entity groups stand among the reference's own and are read,
// also after the block name and the placement.
TEST_F(DbBlkRefDxfTest, Release12CommonGroupsAmongTheReferencesOwn) {
  DbDxfRecorder f(16);
  f.add(2).text = VyString(u"*U7");
  f.add(62).integer = 6;
  f.add(10).real = 1.0;
  f.add(20).real = 2.0;
  f.add(41).real = 3.0;
  VySmartPtr<VyDbBlockReference> r = VyDbBlockReference::createObject();
  m_db->registerObject(r.get());
  ASSERT_EQ(r->readDxfFieldsR12(&f), eOk);
  EXPECT_EQ(r->colorIndex(), 6);
  EXPECT_DOUBLE_EQ(r->position().y, 2.0);
  EXPECT_DOUBLE_EQ(r->scaleFactors().sx, 3.0);
}

TEST_F(DbBlkRefDxfTest, OwnedRecordsMustStartWithGroupZero) {
  struct DbBlkRefNoRecords : VyDbBlockReference::OwnedRecordReader {
    VySmartPtr<VyDbObject> readRecord(VyDbDxfFiler*) override { return VySmartPtr<VyDbObject>(); }
    bool isAttributeRecord(const VyString&) const override { return true; }
  } reader;
  VySmartPtr<VyDbBlockReference> r = VyDbBlockReference::createObject();
  DbDxfRecorder f;
  f.add(8).text = VyString(u"0");
  EXPECT_EQ(dbObjTestErrorCode([&] { r->readDxfOwnedEntities(&f, reader); }), eBadDxfSequence);
  // A record that is not an attribute ends the owned records, left for the next reader.
  struct DbBlkRefOtherRecord : DbBlkRefNoRecords {
    bool isAttributeRecord(const VyString&) const override { return false; }
  } other;
  DbDxfRecorder g;
  g.add(0).text = VyString(u"LINE");
  EXPECT_EQ(r->readDxfOwnedEntities(&g, other), eOk);
  EXPECT_EQ(g.readIndex, 0u);
}

// ---- Drawing ------------------------------------------------------------------------------------

TEST_F(DbBlkRefTest, DrawsTheBlockEntitiesUnderTheBlockTransform) {
  const VyDbObjectId blockId = addBlock(u"B", VyGePoint3d(1, 0, 0));
  const VyDbObjectId e1 = addBox(blockId, VyGePoint3d(0, 0, 0), VyGePoint3d(1, 1, 0));
  const VyDbObjectId e2 = addBox(blockId, VyGePoint3d(2, 0, 0), VyGePoint3d(3, 1, 0));
  const VyDbObjectId refId = addRef(VyDbObjectId(), blockId, VyGePoint3d(10, 0, 0));
  const VyGeMatrix3d m = open<VyDbBlockReference>(refId)->blockTransform();
  DbBlkRefRecSink sink;
  drawRef(refId, sink);
  const std::vector<DbBlkRefEvent> drawn = sink.leafDraws();
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].id, e1);
  EXPECT_EQ(drawn[1].id, e2);
  for (const DbBlkRefEvent& e : drawn)
    EXPECT_TRUE(dbBlkRefNearM(e.composed, m));
  VyGePoint3d base(1, 0, 0);
  EXPECT_TRUE(dbBlkRefNear(base.transformBy(m), VyGePoint3d(10, 0, 0)));
  EXPECT_TRUE(sink.stack.empty());
}

TEST_F(DbBlkRefTest, SelfInsertingBlocksAreDrawnOnce) {
  struct Case {
    const char* name;
    bool indirect;
  };
  for (const Case& c : {Case{"A in A", false}, Case{"A in B in A", true}}) {
    SCOPED_TRACE(c.name);
    const VyDbObjectId a = addBlock(c.indirect ? u"A2" : u"A1");
    const VyDbObjectId inA = addBox(a, VyGePoint3d(0, 0, 0), VyGePoint3d(1, 1, 0));
    VyDbObjectId inB;
    if (c.indirect) {
      const VyDbObjectId b = addBlock(u"B2");
      inB = addBox(b, VyGePoint3d(0, 0, 0), VyGePoint3d(1, 1, 0));
      addRef(a, b, VyGePoint3d(5, 0, 0));
      addRef(b, a, VyGePoint3d(0, 5, 0));
    } else {
      addRef(a, a, VyGePoint3d(5, 0, 0));
    }
    const VyDbObjectId top = addRef(VyDbObjectId(), a);
    DbBlkRefRecSink sink;
    drawRef(top, sink);
    int nA = 0, nB = 0;
    for (const DbBlkRefEvent& e : sink.leafDraws()) {
      nA += e.id == inA;
      nB += !inB.isNull() && e.id == inB;
    }
    EXPECT_EQ(nA, 1);
    EXPECT_EQ(nB, c.indirect ? 1 : 0);
    EXPECT_TRUE(sink.stack.empty());
    // The extents of the exploded reference stay finite too.
    VyGeExtents3d ext;
    ASSERT_EQ(open<VyDbBlockReference>(top)->explodedGeomExtents(ext, VyGeMatrix3d()), eOk);
    EXPECT_TRUE(ext.isValidExtents());
    EXPECT_TRUE(std::isfinite(ext.maxPoint().x));
  }
}

TEST_F(DbBlkRefTest, AttributesAreDrawnAfterTheBlockAndNotForExplode) {
  const VyDbObjectId blockId = addBlock(u"B");
  addBox(blockId, VyGePoint3d(0, 0, 0), VyGePoint3d(1, 1, 0));
  const VyDbObjectId refId = addRef(VyDbObjectId(), blockId, VyGePoint3d(10, 0, 0));
  VyDbObjectId attrId;
  {
    VySmartPtr<VyDbBlockReference> r = open<VyDbBlockReference>(refId, kVyDbForWrite);
    VySmartPtr<VyRxObject> attr = DbBlkRefTestAttribute::make();
    attrId = r->appendAttribute(VyDbEntity::cast(attr.get()));
  }
  ASSERT_FALSE(attrId.isNull());
  // Closing the modified reference made its sequence end.
  EXPECT_FALSE(open<VyDbBlockReference>(refId)->sequenceEndId().isNull());
  EXPECT_FALSE(open<VyDbBlockReference>(refId)->openSequenceEnd(kVyDbForRead).isNull());

  DbBlkRefRecSink sink;
  drawRef(refId, sink);
  const std::vector<DbBlkRefEvent> drawn = sink.leafDraws();
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[1].id, attrId);
  // In world coordinates: not under the block transform.
  EXPECT_TRUE(dbBlkRefNearM(drawn[1].composed, VyGeMatrix3d()));
  int notices = 0;
  for (const DbBlkRefEvent& e : sink.events)
    notices += e.kind == DbBlkRefEvent::kNotice;
  EXPECT_EQ(notices, 1);

  DbBlkRefRecSink forExplode;
  drawRef(refId, forExplode, 5);
  ASSERT_EQ(forExplode.leafDraws().size(), 1u);
  EXPECT_NE(forExplode.leafDraws()[0].id, attrId);
}

// Gives the reference an "ACAD_FILTER" dictionary, with a spatial filter under "SPATIAL" when
// asked.
void dbBlkRefAddFilter(const VyDbObjectId& refId, bool withSpatial, bool enabled,
                       bool inverted = false) {
  VySmartPtr<VyDbObject> ref = refId.openOrThrow(kVyDbForWrite);
  ref->impl()->ensureExtensionDictionary();
  VySmartPtr<VyDbObject> ext = ref->extensionDictionary().openOrThrow(kVyDbForWrite);
  VySmartPtr<VyDbDictionary> filters(new VyDbDictionary(), kVyRxObjAttach);
  VyDbDictionary::cast(ext.get())->setAt(VyString(u"ACAD_FILTER"), filters.get());
  if (!withSpatial)
    return;
  VySmartPtr<VyDbSpatialFilter> filter(new VyDbSpatialFilter(), kVyRxObjAttach);
  VyArray<VyGePoint2d> corners;
  corners.append(VyGePoint2d(0, 0));
  corners.append(VyGePoint2d(1, 1));
  filter->setDefinitionFromNormal(corners, VyGeVector3d(0, 0, 1), 0.0, 1e300, 1e300, enabled);
  if (inverted)
    filter->setInverted(true);
  filters->setAt(VyString(u"SPATIAL"), filter.get());
}

TEST_F(DbBlkRefTest, AnEnabledSpatialFilterClipsTheBlockAndTheAttributes) {
  struct Case {
    const char* name;
    bool withSpatial;
    bool enabled;
    bool clipped;
  };
  const Case cases[] = {{"filter dictionary without spatial filter", false, false, false},
                        {"disabled filter", true, false, false},
                        {"enabled filter", true, true, true}};
  const VyDbObjectId blockId = addBlock(u"B");
  addBox(blockId, VyGePoint3d(0, 0, 0), VyGePoint3d(1, 1, 0));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const VyDbObjectId refId = addRef(VyDbObjectId(), blockId, VyGePoint3d(3, 0, 0));
    {
      VySmartPtr<VyDbBlockReference> r = open<VyDbBlockReference>(refId, kVyDbForWrite);
      VySmartPtr<VyRxObject> attr = DbBlkRefTestAttribute::make();
      r->appendAttribute(VyDbEntity::cast(attr.get()));
    }
    dbBlkRefAddFilter(refId, c.withSpatial, c.enabled);
    DbBlkRefRecSink sink;
    drawRef(refId, sink);
    std::vector<DbBlkRefEvent::Kind> kinds;
    for (const DbBlkRefEvent& e : sink.events)
      kinds.push_back(e.kind);
    using K = DbBlkRefEvent;
    const std::vector<DbBlkRefEvent::Kind> plain = {K::kPush,   K::kDraw, K::kPop, K::kPush,
                                                    K::kNotice, K::kDraw, K::kPop};
    const std::vector<DbBlkRefEvent::Kind> clipped = {K::kPush, K::kClipPush, K::kDraw,
                                                      K::kPop,  K::kPush,     K::kNotice,
                                                      K::kDraw, K::kPop,      K::kClipPop};
    EXPECT_EQ(kinds, c.clipped ? clipped : plain);
  }
}

TEST_F(DbBlkRefTest, ClipsHandTheInvertedBoundaryRecordOnlyForInvertedFilters) {
  const VyDbObjectId blockId = addBlock(u"B");
  addBox(blockId, VyGePoint3d(0, 0, 0), VyGePoint3d(1, 1, 0));
  for (const bool inverted : {false, true}) {
    SCOPED_TRACE(inverted ? "inverted" : "plain");
    const VyDbObjectId refId = addRef(VyDbObjectId(), blockId, VyGePoint3d(3, 0, 0));
    dbBlkRefAddFilter(refId, true, true, inverted);
    DbBlkRefRecSink sink;
    drawRef(refId, sink);
    int pushes = 0, pops = 0;
    for (const DbBlkRefEvent& e : sink.events) {
      pushes += e.kind == DbBlkRefEvent::kClipPush;
      pops += e.kind == DbBlkRefEvent::kClipPop;
    }
    EXPECT_EQ(pushes, 1);
    EXPECT_EQ(pops, 1);
    if (!inverted) {
      EXPECT_EQ(sink.lastClipRecordType, -1); // the boundary alone
      EXPECT_EQ(sink.lastClipPoints.length(), 2u);
      continue;
    }
    // The record holds the filter's own corners; the boundary holds the outline around them.
    ASSERT_EQ(sink.lastClipRecordType, VyGiAbstractClipBoundary::kInverted);
    ASSERT_EQ(sink.lastInvertedPoints.length(), 2u);
    EXPECT_TRUE(sink.lastInvertedPoints[0].isEqualTo(VyGePoint2d(0, 0)));
    EXPECT_TRUE(sink.lastInvertedPoints[1].isEqualTo(VyGePoint2d(1, 1)));
    EXPECT_GT(sink.lastClipPoints.length(), 2u);
  }
}

TEST_F(DbBlkRefTest, TheInvertedRecordClonesWithItsPoints) {
  VyArray<VyGePoint2d> points;
  points.append(VyGePoint2d(1, 2));
  points.append(VyGePoint2d(3, 4));
  const VyGiInvertedClipBoundary inverted(points);
  const std::unique_ptr<VyGiAbstractClipBoundary> copy = inverted.cloneRecord();
  ASSERT_EQ(copy->type(), VyGiAbstractClipBoundary::kInverted);
  const VyGiInvertedClipBoundary* typed = static_cast<const VyGiInvertedClipBoundary*>(copy.get());
  ASSERT_EQ(typed->points().length(), 2u);
  EXPECT_TRUE(typed->points()[1].isEqualTo(VyGePoint2d(3, 4)));
}

TEST_F(DbBlkRefTest, AnUnresolvedExternalReferenceIsNotLoadedWhileDrawing) {
  const VyDbObjectId blockId = addBlock(u"XREF");
  addBox(blockId, VyGePoint3d(0, 0, 0), VyGePoint3d(1, 1, 0));
  {
    VySmartPtr<VyDbBlockTableRecord> b = open<VyDbBlockTableRecord>(blockId, kVyDbForWrite);
    b->setIsFromExternalReference(true);
    b->setPathName(VyString(u"C:\\drawings\\site.dwg"));
  }
  const VyDbObjectId refId = addRef(VyDbObjectId(), blockId);
  DbBlkRefRecSink sink;
  drawRef(refId, sink);
  EXPECT_TRUE(sink.events.empty());
  EXPECT_EQ(open<VyDbBlockReference>(refId)->setAttributes(nullptr) & 0x2000u, 0x2000u);
}

TEST_F(DbBlkRefTest, PropertyChangesForOwnedEntitiesReachOnlyTheSequenceEnd) {
  const VyDbObjectId refId = addRef(VyDbObjectId(), addBlock(u"B"));
  VyDbObjectId attrId;
  {
    VySmartPtr<VyDbBlockReference> r = open<VyDbBlockReference>(refId, kVyDbForWrite);
    VySmartPtr<VyRxObject> attr = DbBlkRefTestAttribute::make();
    attrId = r->appendAttribute(VyDbEntity::cast(attr.get()));
  }
  const VyDbObjectId seqEndId = open<VyDbBlockReference>(refId)->sequenceEndId();
  ASSERT_FALSE(seqEndId.isNull());
  VySmartPtr<DbEntTestEntity> source = DbEntTestEntity::make();
  source->setColorIndex(3);
  {
    VySmartPtr<VyDbBlockReference> r = open<VyDbBlockReference>(refId, kVyDbForWrite);
    r->blockRefImpl()->copyPropertiesForAll(source.get());
    r->blockRefImpl()->setColorIndexForAll(5);
  }
  EXPECT_EQ(open<VyDbEntity>(seqEndId)->colorIndex(), 3);
  EXPECT_EQ(open<VyDbEntity>(attrId)->colorIndex(), 256);
}

TEST_F(DbBlkRefTest, OnlyAttributesMayBeOwned) {
  VySmartPtr<VyDbBlockReference> r = VyDbBlockReference::createObject();
  VySmartPtr<DbEntTestEntity> plain = DbEntTestEntity::make();
  EXPECT_EQ(dbObjTestErrorCode([&] { r->appendAttribute(plain.get()); }), eIllegalEntityType);
  VySmartPtr<VyDbSequenceEnd> seqEnd(new VyDbSequenceEnd(), kVyRxObjAttach);
  EXPECT_EQ(dbObjTestErrorCode([&] { r->appendAttribute(seqEnd.get()); }), eIllegalEntityType);
}

TEST_F(DbBlkRefTest, DrawableFlagsTellChildrenAndAttributes) {
  const VyDbObjectId blockId = addBlock(u"B");
  const VyDbObjectId refId = addRef(VyDbObjectId(), blockId);
  const VyDbObjectId orphan = addRef(VyDbObjectId(), VyDbObjectId());
  EXPECT_EQ(open<VyDbBlockReference>(refId)->setAttributes(nullptr) & 0x24u, 0x4u);
  EXPECT_EQ(open<VyDbBlockReference>(orphan)->setAttributes(nullptr) & 0x2024u, 0x4u);
  {
    VySmartPtr<VyDbBlockReference> r = open<VyDbBlockReference>(refId, kVyDbForWrite);
    VySmartPtr<VyRxObject> attr = DbBlkRefTestAttribute::make();
    r->appendAttribute(VyDbEntity::cast(attr.get()));
  }
  EXPECT_EQ(open<VyDbBlockReference>(refId)->setAttributes(nullptr) & 0x24u, 0x24u);
}

// ---- Extents and plane --------------------------------------------------------------------------

TEST_F(DbBlkRefTest, ExtentsAreTheBlockExtentsUnderTheTransform) {
  const VyDbObjectId blockId = addBlock(u"B", VyGePoint3d(1, 1, 0));
  addBox(blockId, VyGePoint3d(1, 1, 0), VyGePoint3d(3, 2, 0));
  const VyDbObjectId refId = addRef(VyDbObjectId(), blockId, VyGePoint3d(10, 10, 0));
  {
    VySmartPtr<VyDbBlockReference> r = open<VyDbBlockReference>(refId, kVyDbForWrite);
    r->setScaleFactors(VyGeScale3d(2, 2, 2));
  }
  VyGeExtents3d ext;
  ASSERT_EQ(open<VyDbBlockReference>(refId)->geomExtents(ext), eOk);
  EXPECT_TRUE(dbBlkRefNear(ext.minPoint(), VyGePoint3d(10, 10, 0)));
  EXPECT_TRUE(dbBlkRefNear(ext.maxPoint(), VyGePoint3d(14, 12, 0)));

  VyGePlane plane;
  int32_t kind = 0;
  ASSERT_EQ(open<VyDbBlockReference>(refId)->getPlane(plane, kind), eOk);
  EXPECT_EQ(kind, 1);
  const VyDbObjectId orphan = addRef(VyDbObjectId(), VyDbObjectId());
  EXPECT_EQ(open<VyDbBlockReference>(orphan)->getPlane(plane, kind), eNotApplicable);
}

// ---- Transformations ----------------------------------------------------------------------------

TEST_F(DbBlkRefTest, TransformByFollowsMirrorsAndUniformScales) {
  struct Case {
    const char* name;
    VyGeMatrix3d matrix;
    VyGeScale3d scale;
    double rotation;
  };
  const Case cases[] = {
      {"mirror x", VyGeMatrix3d::makeScaling(VyGeScale3d(-1, 1, 1)), {-1, 1, 1}, 0.0},
      {"mirror y", VyGeMatrix3d::makeScaling(VyGeScale3d(1, -1, 1)), {-1, 1, 1}, kBlkRefTestPi},
      {"scale 2", VyGeMatrix3d::makeScaling(2.0), {2, 2, 2}, 0.0},
      {"quarter turn",
       VyGeMatrix3d::makeRotation(kBlkRefTestPi / 2, VyGeVector3d(0, 0, 1)),
       {1, 1, 1},
       kBlkRefTestPi / 2},
  };
  const VyDbObjectId blockId = addBlock(u"B");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const VyDbObjectId refId = addRef(VyDbObjectId(), blockId, VyGePoint3d(1, 0, 0));
    VySmartPtr<VyDbBlockReference> r = open<VyDbBlockReference>(refId, kVyDbForWrite);
    const VyGeMatrix3d before = r->blockTransform();
    ASSERT_EQ(r->applyTransform(c.matrix), eOk);
    EXPECT_NEAR(r->scaleFactors().sx, c.scale.sx, 1e-12);
    EXPECT_NEAR(r->scaleFactors().sy, c.scale.sy, 1e-12);
    EXPECT_NEAR(r->scaleFactors().sz, c.scale.sz, 1e-12);
    EXPECT_NEAR(r->rotation(), c.rotation, 1e-12);
    // Whatever the decomposition, the reference lands where the matrix sends it.
    EXPECT_TRUE(dbBlkRefNearM(r->blockTransform(), c.matrix * before));
  }
  const VyDbObjectId refId = addRef(VyDbObjectId(), blockId, VyGePoint3d(1, 0, 0));
  VySmartPtr<VyDbBlockReference> r = open<VyDbBlockReference>(refId, kVyDbForWrite);
  EXPECT_EQ(r->applyTransform(VyGeMatrix3d::makeScaling(VyGeScale3d(1, 2, 1))),
            eCannotTransformByNonUniformScaling);
  EXPECT_EQ(r->scaleFactors(), VyGeScale3d(1, 1, 1));
  EXPECT_TRUE(dbBlkRefNear(r->position(), VyGePoint3d(1, 0, 0)));
}

TEST_F(DbBlkRefTest, TransformedCopyLeavesTheOriginalAndChecksTheMatrix) {
  const VyDbObjectId blockId = addBlock(u"B");
  const VyDbObjectId refId = addRef(VyDbObjectId(), blockId, VyGePoint3d(1, 0, 0));
  VySmartPtr<VyDbBlockReference> r = open<VyDbBlockReference>(refId);
  VySmartPtr<VyDbEntity> copy;
  const VyGeMatrix3d move = VyGeMatrix3d::makeTranslation(VyGeVector3d(0, 4, 0));
  ASSERT_EQ(r->transformedCopy(move, copy), eOk);
  ASSERT_FALSE(copy.isNull());
  EXPECT_TRUE(dbBlkRefNear(VyDbBlockReference::cast(copy.get())->position(), VyGePoint3d(1, 4, 0)));
  EXPECT_TRUE(dbBlkRefNear(r->position(), VyGePoint3d(1, 0, 0)));
  VyGeMatrix3d sheared;
  sheared.entry[0][1] = 0.5;
  EXPECT_EQ(r->transformedCopy(sheared, copy), eInvalidInput);
  EXPECT_EQ(r->transformedCopy(VyGeMatrix3d::makeScaling(VyGeScale3d(1, 3, 1)), copy),
            eCannotTransformByNonUniformScaling);
  EXPECT_TRUE(copy.isNull());
}

// ---- Audit --------------------------------------------------------------------------------------

TEST_F(DbBlkRefTest, AuditRestoresAnErasedBlock) {
  const VyDbObjectId blockId = addBlock(u"Gone");
  const VyDbObjectId refId = addRef(VyDbObjectId(), blockId);
  // Marked erased the way an undoable erase leaves it (a plain erase ends the record for good).
  open<VyDbObject>(blockId, kVyDbForWrite)->impl()->setStubErasedBit(true);
  VyDbAuditInfo report(false);
  open<VyDbBlockReference>(refId)->audit(&report);
  EXPECT_EQ(report.numErrors(), 1);
  EXPECT_TRUE(blockId.isErased());
  VyDbAuditInfo fix(true);
  open<VyDbBlockReference>(refId, kVyDbForWrite)->audit(&fix);
  EXPECT_EQ(fix.numFixes(), 1);
  EXPECT_FALSE(blockId.isErased());
}

TEST_F(DbBlkRefTest, AuditCreatesAMissingBlock) {
  const VyDbObjectId refId = addRef(VyDbObjectId(), VyDbObjectId());
  VyDbAuditInfo fix(true);
  open<VyDbBlockReference>(refId, kVyDbForWrite)->audit(&fix);
  EXPECT_EQ(fix.numErrors(), 1);
  EXPECT_EQ(fix.numFixes(), 1);
  const VyDbObjectId made = open<VyDbBlockReference>(refId)->blockTableRecord();
  ASSERT_FALSE(made.isNull());
  EXPECT_EQ(open<VyDbBlockTableRecord>(made)->getName().left(20).compare(u"$WX_AUDIT_GENERATED_"),
            0);
  EXPECT_EQ(refsOf(made), std::vector<VyDbObjectId>{refId});
}

} // namespace
