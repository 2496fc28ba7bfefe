// The vertex entities: the vertex kinds of a 2D vertex, its DWG fields (the one-value width form,
// the identifier by release, damaged data), its DXF groups (defaults from the owning polyline,
// widths not given), its transform, extents and edge sub-entity.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/geometry/core/VyGeExtents3d.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "tests/kit/entities/Poly2dTestSupport.h"

namespace {

class VertexTest : public Poly2dTestRuntime {
protected:
  // A vertex written to a DWG stream of the kind and release, and the stream ready to read.
  void vertexWrite(const VyDb2dVertex* v, DbFilingTestStream& s, VyDbFilerKind kind,
                   int32_t version) {
    s.m_kind = kind;
    s.m_version = version;
    s.m_db = m_db.get();
    s.openWrite();
    v->writeDwgFields(&s);
    s.openReadBytes(s.closeWrite());
  }
  // Reads the entity part that precedes the vertex's own fields, through a plain vertex.
  void vertexSkipEntityPart(DbFilingTestStream& s) {
    VySmartPtr<DbEntTestEntity> e = DbEntTestEntity::make();
    e->VyDbEntity::readDwgFields(&s);
  }
};

} // namespace

TEST_F(VertexTest, ClassRecordsAndKindsFollowTheFlagBits) {
  ASSERT_NE(VyDbVertex::desc(), nullptr);
  EXPECT_EQ(VyDbVertex::desc()->name().compare(u"AcDbVertex"), 0);
  EXPECT_EQ(VyDb2dVertex::desc()->name().compare(u"AcDb2dVertex"), 0);
  EXPECT_EQ(VyDb2dVertex::desc()->dxfName().compare(u"VERTEX"), 0);
  EXPECT_TRUE(VyDb2dVertex::desc()->derivesFrom(VyDbVertex::desc()));
  EXPECT_EQ(vyDbClassForFixedType(10), VyDb2dVertex::desc());
  EXPECT_EQ(vyDbClassForFixedType(85), VyDbVertex::desc());
  // The abstract vertex creates nothing.
  EXPECT_NE(dbObjTestErrorCode([] { VyDbVertex::desc()->create(); }), -1);

  struct Case {
    uint8_t flags;
    VyDb::Vertex2dType kind;
  };
  const Case cases[] = {{0x00, VyDb::k2dVertex},          {0x02, VyDb::k2dVertex},
                        {0x01, VyDb::k2dCurveFitVertex},  {0x08, VyDb::k2dSplineFitVertex},
                        {0x09, VyDb::k2dSplineFitVertex}, {0x19, VyDb::k2dSplineCtlVertex}};
  VySmartPtr<VyDb2dVertex> v = VyDb2dVertex::createNew();
  for (const Case& c : cases) {
    v->setFlags(c.flags);
    EXPECT_EQ(v->vertexType(), c.kind) << int(c.flags);
  }
  // Setting a kind keeps the tangent bit and the unknown bits.
  v->setFlags(0x1A);
  v->setVertexType(VyDb::k2dCurveFitVertex);
  EXPECT_EQ(v->flags(), 0x03);
  v->setFlags(0x46);
  v->setVertexType(VyDb::k2dSplineCtlVertex);
  EXPECT_EQ(v->flags(), 0x56);
  EXPECT_EQ(dbObjTestErrorCode([&] { v->setVertexType(VyDb::Vertex2dType(4)); }), eInvalidInput);
  EXPECT_EQ(v->flags(), 0x56);
  v->useTangent();
  EXPECT_TRUE(v->isTangentUsed());
  v->ignoreTangent();
  EXPECT_FALSE(v->isTangentUsed());
}

TEST_F(VertexTest, DwgWidthsTakeOneValueWhenEqualInFiles) {
  struct Case {
    double start, end;
    VyDbFilerKind kind;
    bool oneValue;
  };
  const Case cases[] = {{2.5, 2.5, kVyDbFileFiler, true},
                        {0.0, 0.0, kVyDbFileFiler, false},
                        {1.0, 2.0, kVyDbFileFiler, false},
                        {2.5, 2.5, kVyDbCopyFiler, false},
                        {3.0, 0.5, kVyDbCopyFiler, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << "/" << c.end << "/" << int(c.kind));
    VySmartPtr<VyDb2dVertex> v = VyDb2dVertex::createNew();
    v->setPosition(VyGePoint3d(1, 2, 3));
    v->setStartWidth(c.start);
    v->setEndWidth(c.end);
    v->setBulge(0.25);
    v->setTangent(0.5);
    v->setFlags(0x0B);
    DbFilingTestStream s;
    vertexWrite(v.get(), s, c.kind, 33);
    // The raw fields.
    DbFilingTestStream raw;
    vertexWrite(v.get(), raw, c.kind, 33);
    vertexSkipEntityPart(raw);
    EXPECT_EQ(raw.readUInt8(), 0x0B);
    EXPECT_TRUE(curveTestNear(raw.readPoint3d(), VyGePoint3d(1, 2, 3)));
    const double first = raw.readDouble();
    if (c.oneValue) {
      EXPECT_EQ(first, -c.start);
    } else {
      EXPECT_EQ(first, c.start);
      EXPECT_EQ(raw.readDouble(), c.end);
    }
    EXPECT_EQ(raw.readDouble(), 0.25);
    // Read back.
    VySmartPtr<VyDb2dVertex> back = VyDb2dVertex::createNew();
    ASSERT_EQ(back->readDwgFields(&s), eOk);
    EXPECT_EQ(back->startWidth(), c.start);
    EXPECT_EQ(back->endWidth(), c.end);
    EXPECT_EQ(back->bulge(), 0.25);
    EXPECT_EQ(back->tangent(), 0.5);
    EXPECT_EQ(back->flags(), 0x0B);
    EXPECT_TRUE(curveTestNear(back->position(), VyGePoint3d(1, 2, 3)));
  }
}

TEST_F(VertexTest, DwgIdentifierTravelsFromR2010On) {
  for (int32_t version : {27, 29}) {
    SCOPED_TRACE(version);
    VySmartPtr<VyDb2dVertex> v = VyDb2dVertex::createNew();
    v->setVertexIdentifier(7);
    v->setTangent(1.25);
    DbFilingTestStream s;
    vertexWrite(v.get(), s, kVyDbFileFiler, version);
    VySmartPtr<VyDb2dVertex> back = VyDb2dVertex::createNew();
    ASSERT_EQ(back->readDwgFields(&s), eOk);
    EXPECT_EQ(back->vertexIdentifier(), vyDwgAfter(version, VyDwgRelease::k2007) ? 7 : 0);
    EXPECT_EQ(back->tangent(), 1.25);
  }
}

TEST_F(VertexTest, TruncatedDwgDataIsAnError) {
  VySmartPtr<VyDb2dVertex> v = VyDb2dVertex::createNew();
  v->setStartWidth(1.0);
  v->setEndWidth(2.0);
  DbFilingTestStream s;
  s.m_db = m_db.get();
  s.openWrite();
  v->writeDwgFields(&s);
  VyArray<uint8_t> bytes = s.closeWrite();
  // Cut in the middle of the vertex's own fields.
  bytes.resize(bytes.length() - 10);
  s.openReadBytes(bytes);
  VySmartPtr<VyDb2dVertex> back = VyDb2dVertex::createNew();
  EXPECT_NE(dbObjTestErrorCode([&] { back->readDwgFields(&s); }), -1);
}

TEST_F(VertexTest, DxfReadMarksWidthsNotGivenAndKeepsKnownGroups) {
  for (VyDbFilerKind kind : {kVyDbFileFiler, kVyDbBagFiler}) {
    SCOPED_TRACE(int(kind));
    DbDxfRecorder r(33, kind);
    r.add(100).text = VyString(u"AcDbEntity");
    r.add(100).text = VyString(u"AcDbVertex");
    r.add(100).text = VyString(u"AcDb2dVertex");
    r.add(10).point = VyGePoint3d(3, 4, 5);
    r.add(42).real = -0.5;
    r.add(50).real = 0.75;
    r.add(70).integer = 0x1FF; // only the low byte counts
    r.add(91).integer = 12;
    r.add(999).text = VyString(u"not ours");
    VySmartPtr<VyDb2dVertex> v = VyDb2dVertex::createNew();
    v->setStartWidth(4.0);
    v->setEndWidth(6.0);
    ASSERT_EQ(v->readDxfFields(&r), eOk);
    EXPECT_EQ(r.readIndex, r.items.size());
    EXPECT_EQ(v->startWidth(), kind == kVyDbBagFiler ? 4.0 : -1.0);
    EXPECT_EQ(v->endWidth(), kind == kVyDbBagFiler ? 6.0 : -1.0);
    EXPECT_TRUE(curveTestNear(v->position(), VyGePoint3d(3, 4, 5)));
    EXPECT_EQ(v->bulge(), -0.5);
    EXPECT_EQ(v->tangent(), 0.75);
    EXPECT_EQ(v->flags(), 0xFF);
    EXPECT_EQ(v->vertexIdentifier(), 12);
  }
  // Another kind's marker is taken as well.
  DbDxfRecorder r;
  r.add(100).text = VyString(u"AcDb3dPolylineVertex");
  r.add(10).point = VyGePoint3d(1, 1, 0);
  VySmartPtr<VyDb2dVertex> v = VyDb2dVertex::createNew();
  ASSERT_EQ(v->readDxfFields(&r), eOk);
  EXPECT_TRUE(curveTestNear(v->position(), VyGePoint3d(1, 1, 0)));
}

TEST_F(VertexTest, DxfWriteUsesTheOwnersElevationAndDefaultWidths) {
  const VyDbObjectId pid = poly2dAdd({{1, 2, 0, 2.0, 3.0, 0, 7}, {5, 6, 0.5, 1.0, 3.0}});
  {
    VySmartPtr<VyDb2dPolyline> p = poly2dOpen(pid, kVyDbForWrite);
    p->setElevation(9.0);
    p->setDefaultStartWidth(2.0);
    p->setDefaultEndWidth(3.0);
  }
  VySmartPtr<VyDb2dPolyline> p = poly2dOpen(pid, kVyDbForRead);
  const std::vector<VyDbObjectId> ids = poly2dVertexIds(p.get());
  ASSERT_EQ(ids.size(), 2u);
  VySmartPtr<VyDb2dVertex> first = poly2dOpenVertex(ids[0], kVyDbForRead);
  {
    DbDxfRecorder r(33);
    first->writeDxfFields(&r);
    ASSERT_NE(r.find(10), nullptr);
    EXPECT_TRUE(curveTestNear(r.find(10)->point, VyGePoint3d(1, 2, 9)));
    EXPECT_EQ(r.find(40), nullptr); // equal to the default start width
    EXPECT_EQ(r.find(41), nullptr);
    EXPECT_EQ(r.find(42), nullptr);
    ASSERT_NE(r.find(91), nullptr);
    EXPECT_EQ(r.find(91)->integer, 7);
  }
  {
    // Identifier 7 is not written for release 27; defaults come out when asked for.
    DbDxfRecorder r(27);
    r.defaults = true;
    first->writeDxfFields(&r);
    EXPECT_EQ(r.find(91), nullptr);
    ASSERT_NE(r.find(40), nullptr);
    EXPECT_EQ(r.find(40)->real, 2.0);
  }
  {
    VySmartPtr<VyDb2dVertex> second = poly2dOpenVertex(ids[1], kVyDbForRead);
    DbDxfRecorder r(33);
    second->writeDxfFields(&r);
    ASSERT_NE(r.find(40), nullptr);
    EXPECT_EQ(r.find(40)->real, 1.0);
    EXPECT_EQ(r.find(41), nullptr);
    ASSERT_NE(r.find(42), nullptr);
    EXPECT_EQ(r.find(91), nullptr); // identifier 0
  }
  {
    // Release 12: 2D point before release 12, no identifier.
    DbDxfRecorder r(11);
    first->writeDxfFieldsR12(&r);
    ASSERT_NE(r.find(10), nullptr);
    EXPECT_EQ(r.find(10)->point.z, 0.0);
    EXPECT_EQ(r.find(91), nullptr);
  }
  // A vertex without owner cannot be written.
  VySmartPtr<VyDb2dVertex> free = VyDb2dVertex::createNew();
  DbDxfRecorder r;
  EXPECT_EQ(dbObjTestErrorCode([&] { free->writeDxfFields(&r); }), eOwnerNotInDatabase);
}

TEST_F(VertexTest, R12DxfReadsSingleCoordinatesAndStopsAtExtendedData) {
  DbDxfRecorder r(12);
  r.add(10).real = 1.5;
  r.add(20).real = 2.5;
  r.add(30).real = 3.5;
  r.add(41).real = 0.75;
  r.add(67).integer = 1;
  r.add(70).integer = 0x108;
  r.add(1001).text = VyString(u"APP");
  VySmartPtr<VyDb2dVertex> v = VyDb2dVertex::createNew();
  ASSERT_EQ(v->readDxfFieldsR12(&r), eOk);
  EXPECT_TRUE(curveTestNear(v->position(), VyGePoint3d(1.5, 2.5, 3.5)));
  EXPECT_EQ(v->startWidth(), -1.0);
  EXPECT_EQ(v->endWidth(), 0.75);
  EXPECT_EQ(v->flags(), 0x08);
  EXPECT_EQ(r.items[r.readIndex].code, 1001);
}

TEST_F(VertexTest, TransformScalesWidthsAndMirrorsBulgeAndTangent) {
  VySmartPtr<VyDb2dVertex> v = VyDb2dVertex::createNew();
  v->setPosition(VyGePoint3d(1, 2, 0));
  v->setStartWidth(1.0);
  v->setEndWidth(2.0);
  v->setBulge(0.5);
  v->setTangent(std::numbers::pi / 4);
  // Non-uniform scaling is refused and changes nothing.
  VyGeMatrix3d stretch = VyGeMatrix3d::makeScaling(VyGeScale3d(2.0, 1.0, 1.0));
  EXPECT_EQ(v->applyTransform(stretch), eCannotTransformByNonUniformScaling);
  EXPECT_EQ(v->startWidth(), 1.0);
  // Uniform scaling by 2: widths double.
  EXPECT_EQ(v->applyTransform(VyGeMatrix3d::makeScaling(2.0)), eOk);
  EXPECT_TRUE(curveTestNear(v->position(), VyGePoint3d(2, 4, 0)));
  EXPECT_EQ(v->startWidth(), 2.0);
  EXPECT_EQ(v->endWidth(), 4.0);
  // A mirror about the y axis (x -> -x): bulge turns; the tangent stays while it is not used.
  VyGeMatrix3d mirror;
  mirror.entry[0][0] = -1.0;
  EXPECT_EQ(v->applyTransform(mirror), eOk);
  EXPECT_EQ(v->bulge(), -0.5);
  EXPECT_EQ(v->tangent(), std::numbers::pi / 4);
  v->useTangent();
  EXPECT_EQ(v->applyTransform(mirror), eOk);
  EXPECT_EQ(v->bulge(), 0.5);
  EXPECT_NEAR(v->tangent(), 3 * std::numbers::pi / 4, 1e-12);
  // No transformed copy.
  VySmartPtr<VyDbEntity> copy;
  EXPECT_EQ(v->transformedCopy(VyGeMatrix3d(), copy), eNotApplicable);
  EXPECT_TRUE(copy.isNull());
}

TEST_F(VertexTest, ExtentsAreThePositionAndTheEdgeIsTheOwnersEdge) {
  const VyDbObjectId pid = poly2dAdd({{0, 0}, {10, 0}, {10, 5}});
  VySmartPtr<VyDb2dPolyline> p = poly2dOpen(pid, kVyDbForRead);
  const std::vector<VyDbObjectId> ids = poly2dVertexIds(p.get());
  VySmartPtr<VyDb2dVertex> second = poly2dOpenVertex(ids[1], kVyDbForRead);
  VyGeExtents3d box;
  ASSERT_EQ(second->geomExtents(box), eOk);
  EXPECT_TRUE(curveTestNear(box.minPoint(), VyGePoint3d(10, 0, 0)));
  EXPECT_TRUE(curveTestNear(box.maxPoint(), VyGePoint3d(10, 0, 0)));
  // The edge that starts at the second vertex: from (10,0) to (10,5); the index given is unused.
  VyArray<VyDbObjectId> path;
  path.append(pid);
  VySmartPtr<VyDbEntity> edge =
      second->entityForPath(VyDbFullSubentPath(path, VyDbSubentId{VyDbSubentId::kEdge, 99}));
  VyDbLine* line = VyDbLine::cast(edge.get());
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(curveTestNear(line->start(), VyGePoint3d(10, 0, 0)));
  EXPECT_TRUE(curveTestNear(line->end(), VyGePoint3d(10, 5, 0)));
  EXPECT_TRUE(second->entityForPath(VyDbFullSubentPath(path, VyDbSubentId{VyDbSubentId::kFace, 1}))
                  .isNull());
}
