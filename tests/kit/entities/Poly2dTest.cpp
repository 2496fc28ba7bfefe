// The 2D polyline: accessors and kinds, the handling of vertex widths, DWG fields with the vertex
// list of both file forms (damaged lists included), DXF fields in both layouts, the whole DXF
// record with its vertices, drawing, explode, edge sub-entities, the audit and the vertex cache.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "tests/kit/entities/GiRecorder.h"
#include "tests/kit/entities/Poly2dTestSupport.h"
#include "kit/entities/polylines/VyDb2dPolylineCache.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/geometry/core/VyGeMatrix3d.h"

namespace {

class Poly2dTest : public Poly2dTestRuntime {
protected:
  // A polyline's DWG fields written to a stream of the kind and release, ready to read.
  void poly2dWriteDwg(const VyDb2dPolyline* p, DbFilingTestStream& s, VyDbFilerKind kind,
                      int32_t version) {
    s.m_kind = kind;
    s.m_version = version;
    s.m_db = m_db.get();
    s.openWrite();
    p->writeDwgFields(&s);
    s.openReadBytes(s.closeWrite());
  }
  // A resident polyline read from the stream: added empty, then filled.
  VyDbObjectId poly2dReadDwg(DbFilingTestStream& s, VyResult* result = nullptr) {
    VySmartPtr<VyDb2dPolyline> back = VyDb2dPolyline::createNew();
    const VyDbObjectId id = m_db->registerObject(back.get());
    const VyResult r = back->readDwgFields(&s);
    if (result)
      *result = r;
    return id;
  }
  static std::vector<const GiRecordedPrimitive*> poly2dPlines(const GiRecordingDraw& draw) {
    std::vector<const GiRecordedPrimitive*> out;
    for (const GiRecordedPrimitive& p : draw.primitives())
      if (p.kind == "pline")
        out.push_back(&p);
    return out;
  }
  VyDbHostAppServices* poly2dHost() const {
    return m_db->getHostServices() ? m_db->getHostServices() : vyDbDefaultHostServices();
  }
};

} // namespace

// ---- Data model ---------------------------------------------------------------------------------

TEST_F(Poly2dTest, ClassRecordAndDefaults) {
  EXPECT_EQ(VyDb2dPolyline::desc()->name().compare(u"AcDb2dPolyline"), 0);
  EXPECT_EQ(VyDb2dPolyline::desc()->dxfName().compare(u"POLYLINE"), 0);
  EXPECT_TRUE(VyDb2dPolyline::desc()->derivesFrom(VyDbCurve::desc()));
  EXPECT_EQ(vyDbClassForFixedType(15), VyDb2dPolyline::desc());
  VySmartPtr<VyDb2dPolyline> p = VyDb2dPolyline::createNew();
  EXPECT_EQ(p->polyType(), VyDb::k2dSimplePoly);
  EXPECT_FALSE(p->isClosed());
  EXPECT_EQ(p->elevation(), 0.0);
  EXPECT_EQ(p->thickness(), 0.0);
  EXPECT_TRUE(curveTestNear(p->normal(), VyGeVector3d(0, 0, 1)));
  EXPECT_EQ(p->numVertices(), 0u);
  EXPECT_TRUE(p->isPlanar());
  double start = -1;
  EXPECT_EQ(p->startParam(start), eOk);
  EXPECT_EQ(start, 0.0);
}

TEST_F(Poly2dTest, KindsSetFlagBitsAndCurveType) {
  VySmartPtr<VyDb2dPolyline> p = VyDb2dPolyline::createNew();
  struct Step {
    VyDb::Poly2dType set;
    VyDb::Poly2dType got;
    int16_t flags;
    int16_t curveType;
  };
  const Step steps[] = {{VyDb::k2dQuadSplinePoly, VyDb::k2dQuadSplinePoly, 0x04, 5},
                        {VyDb::k2dSimplePoly, VyDb::k2dSimplePoly, 0x00, 5},
                        {VyDb::k2dCubicSplinePoly, VyDb::k2dCubicSplinePoly, 0x04, 6},
                        {VyDb::k2dFitCurvePoly, VyDb::k2dFitCurvePoly, 0x02, 6},
                        {VyDb::Poly2dType(9), VyDb::k2dFitCurvePoly, 0x02, 6}};
  for (const Step& s : steps) {
    p->setPolyType(s.set);
    EXPECT_EQ(p->polyType(), s.got);
    EXPECT_EQ(p->polylineFlags(), s.flags);
    EXPECT_EQ(p->curveType(), s.curveType);
  }
  p->makeClosed();
  p->setLinetypeGenerationOn();
  EXPECT_TRUE(p->isClosed());
  EXPECT_TRUE(p->isLinetypeGenerationOn());
  EXPECT_EQ(p->polylineFlags(), 0x83);
  p->makeOpen();
  p->setLinetypeGenerationOff();
  EXPECT_EQ(p->polylineFlags(), 0x02);
  // A normal without direction is refused; another one is made unit length.
  EXPECT_EQ(dbObjTestErrorCode([&] { p->setNormal(VyGeVector3d(0, 0, 1e-11)); }), eInvalidInput);
  EXPECT_TRUE(curveTestNear(p->normal(), VyGeVector3d(0, 0, 1)));
  p->setNormal(VyGeVector3d(0, 3, 4));
  EXPECT_TRUE(curveTestNear(p->normal(), VyGeVector3d(0, 0.6, 0.8)));
  // The world position of a vertex ignores its own z.
  p->setElevation(2.0);
  VySmartPtr<VyDb2dVertex> v = poly2dVertex({1, 0});
  v->setPosition(VyGePoint3d(1, 0, 50));
  VyGePoint3d want(1, 0, 2);
  want.transformBy(VyGeMatrix3d::planeToWorldFrame(VyGeVector3d(0, 0.6, 0.8)));
  EXPECT_TRUE(curveTestNear(p->vertexPosition(*v), want));
}

TEST_F(Poly2dTest, InsertedVerticesTakeDefaultWidthsAppendedOnesKeepTheirs) {
  VySmartPtr<VyDb2dPolyline> p = VyDb2dPolyline::createNew();
  p->setDefaultStartWidth(2.0);
  p->setDefaultEndWidth(3.0);
  VySmartPtr<VyDb2dVertex> appended = poly2dVertex({0, 0, 0, -1, -1});
  p->appendVertex(appended.get());
  EXPECT_EQ(appended->startWidth(), -1.0);
  VySmartPtr<VyDb2dVertex> inserted = poly2dVertex({1, 1, 0, -1, -1});
  p->insertVertexAfter(appended.get(), inserted.get());
  EXPECT_EQ(inserted->startWidth(), 2.0);
  EXPECT_EQ(inserted->endWidth(), 3.0);
  EXPECT_EQ(p->numVertices(), 2u);
  EXPECT_EQ(dbObjTestErrorCode([&] { p->insertVertexAfter(nullptr, nullptr); }), eInvalidInput);
  // The default-width pass fixes the appended one.
  p->applyDefaultWidths();
  EXPECT_EQ(appended->startWidth(), 2.0);
  EXPECT_EQ(appended->endWidth(), 3.0);
  // Only 2D vertices join the list.
  VySmartPtr<VyDbLine> line = VyDbLine::createNew();
  EXPECT_EQ(
      dbObjTestErrorCode([&] { VyDb2dPolylineImpl::getImpl(p.get())->appendEntity(line.get()); }),
      eIllegalEntityType);
}

TEST_F(Poly2dTest, SeveralVerticesAreInsertedInTheirOrderAfterTheAnchor) {
  const VyDbObjectId pid = poly2dAdd({{0, 0}, {9, 9}});
  VySmartPtr<VyDb2dPolyline> p = poly2dOpen(pid, kVyDbForWrite);
  p->setDefaultStartWidth(0.5);
  p->setColorIndex(4, false);
  const std::vector<VyDbObjectId> before = poly2dVertexIds(p.get());
  VySmartPtr<VyDb2dVertex> first = poly2dOpenVertex(before[0], kVyDbForRead);
  VySmartPtr<VyDb2dVertex> a = poly2dVertex({1, 1, 0, -1, 2});
  VySmartPtr<VyDb2dVertex> b = poly2dVertex({2, 2});
  VyDb2dVertex* const added[] = {a.get(), b.get()};
  VyDbObjectId ids[2];
  VyDb2dPolylineImpl* d = VyDb2dPolylineImpl::getImpl(p.get());
  d->insertVerticesAfter(p.get(), first.get(), added, 2, ids);
  EXPECT_EQ(poly2dVertexIds(p.get()),
            (std::vector<VyDbObjectId>{before[0], ids[0], ids[1], before[1]}));
  EXPECT_EQ(a->startWidth(), 0.5);
  EXPECT_EQ(a->endWidth(), 2.0);
  // The new vertices take the polyline's properties.
  EXPECT_EQ(a->colorIndex(), 4);
  EXPECT_EQ(dbObjTestErrorCode([&] { d->insertVerticesAfter(p.get(), nullptr, added, 0); }),
            eInvalidInput);
  // At the front when no anchor is given.
  VySmartPtr<VyDb2dVertex> c = poly2dVertex({-1, -1});
  const VyDbObjectId cid = p->insertVertexAfter(nullptr, c.get());
  EXPECT_EQ(poly2dVertexIds(p.get()).front(), cid);
  EXPECT_EQ(p->vertexIndex(c.get()), 0);
  EXPECT_EQ(p->vertexIndex(b.get()), 3);
}

// ---- DWG ----------------------------------------------------------------------------------------

TEST_F(Poly2dTest, DwgRoundTripInBothListForms) {
  for (int32_t version : {23, 25, 33}) {
    SCOPED_TRACE(version);
    const VyDbObjectId pid = poly2dAdd({{0, 0, 0.5}, {10, 0, 0, 1, 2}, {10, 10}, {0, 10}}, true);
    std::vector<VyDbObjectId> live;
    {
      VySmartPtr<VyDb2dPolyline> p = poly2dOpen(pid, kVyDbForWrite);
      p->setElevation(4.0);
      p->setThickness(-1.5);
      p->setDefaultStartWidth(0.25);
      p->setNormal(VyGeVector3d(0, 1, 0));
      p->setPolyType(VyDb::k2dCubicSplinePoly);
      const std::vector<VyDbObjectId> ids = poly2dVertexIds(p.get());
      // An erased vertex is left out of the file.
      poly2dOpenVertex(ids[2], kVyDbForWrite)->erase();
      live = {ids[0], ids[1], ids[3]};
    }
    VySmartPtr<VyDb2dPolyline> p = poly2dOpen(pid, kVyDbForRead);
    ASSERT_FALSE(VyDb2dPolylineImpl::getImpl(p.get())->sequenceEndId().isNull());
    DbFilingTestStream s;
    poly2dWriteDwg(p.get(), s, kVyDbFileFiler, version);
    VyResult r = eNotImplementedYet;
    const VyDbObjectId backId = poly2dReadDwg(s, &r);
    EXPECT_EQ(r, eOk);
    VySmartPtr<VyDb2dPolyline> back = poly2dOpen(backId, kVyDbForRead);
    EXPECT_EQ(back->elevation(), 4.0);
    EXPECT_EQ(back->thickness(), -1.5);
    EXPECT_EQ(back->defaultStartWidth(), 0.25);
    EXPECT_EQ(back->polyType(), VyDb::k2dCubicSplinePoly);
    EXPECT_TRUE(back->isClosed());
    EXPECT_TRUE(curveTestNear(back->normal(), VyGeVector3d(0, 1, 0)));
    EXPECT_EQ(poly2dVertexIds(back.get()), live);
    EXPECT_EQ(VyDb2dPolylineImpl::getImpl(back.get())->sequenceEndId(),
              VyDb2dPolylineImpl::getImpl(p.get())->sequenceEndId());
  }
}

TEST_F(Poly2dTest, CopyFilerCopyStartsWithoutVertices) {
  const VyDbObjectId pid = poly2dAdd({{0, 0}, {1, 1}});
  VySmartPtr<VyDb2dPolyline> p = poly2dOpen(pid, kVyDbForRead);
  DbFilingTestStream s;
  poly2dWriteDwg(p.get(), s, kVyDbCopyFiler, 33);
  VySmartPtr<VyDb2dPolyline> copy = VyDb2dPolyline::createNew();
  ASSERT_EQ(copy->readDwgFields(&s), eOk);
  EXPECT_EQ(copy->numVertices(), 0u);
  EXPECT_TRUE(VyDb2dPolylineImpl::getImpl(copy.get())->sequenceEndId().isNull());
}

TEST_F(Poly2dTest, DamagedDwgListsEndWithAnErrorOrAtTheLoop) {
  // A count far beyond the data: an error, no list sized from it.
  {
    VySmartPtr<VyDb2dPolyline> p = VyDb2dPolyline::createNew();
    DbFilingTestStream s;
    s.m_db = m_db.get();
    s.m_version = 33;
    s.openWrite();
    VySmartPtr<DbEntTestEntity> e = DbEntTestEntity::make();
    e->VyDbEntity::writeDwgFields(&s);
    s.writeInt16(0);
    s.writeInt16(0);
    s.writeDouble(0);
    s.writeDouble(0);
    s.writeThickness(0);
    s.writeDouble(0);
    s.writeExtrusion(VyGeVector3d(0, 0, 1));
    s.writeInt32(std::numeric_limits<int32_t>::max());
    s.openReadBytes(s.closeWrite());
    VySmartPtr<VyDb2dPolyline> back = VyDb2dPolyline::createNew();
    EXPECT_NE(dbObjTestErrorCode([&] { back->readDwgFields(&s); }), -1);
    EXPECT_EQ(back->numVertices(), 0u);
  }
  // An R2000 chain whose next links come back on themselves: the walk ends at the repeat.
  const VyDbObjectId pid = poly2dAdd({{0, 0}, {1, 0}, {2, 0}});
  VySmartPtr<VyDb2dPolyline> p = poly2dOpen(pid, kVyDbForRead);
  const std::vector<VyDbObjectId> ids = poly2dVertexIds(p.get());
  DbFilingTestStream s;
  poly2dWriteDwg(p.get(), s, kVyDbFileFiler, 23);
  {
    VySmartPtr<VyDb2dVertex> last = poly2dOpenVertex(ids[2], kVyDbForWrite);
    last->entityImpl()->setLinks(ids[1], ids[0]); // 0 -> 1 -> 2 -> 0 ...
  }
  const VyDbObjectId backId = poly2dReadDwg(s);
  VySmartPtr<VyDb2dPolyline> back = poly2dOpen(backId, kVyDbForRead);
  EXPECT_EQ(poly2dVertexIds(back.get()), ids);
  EXPECT_EQ(back->numVertices(), 3u);
}

// ---- DXF fields ---------------------------------------------------------------------------------

TEST_F(Poly2dTest, DxfWritesOnlyWhatDiffersFromTheDefaults) {
  VySmartPtr<VyDb2dPolyline> p = VyDb2dPolyline::createNew();
  auto ownCodes = [](const DbDxfRecorder& r) {
    std::vector<int32_t> codes;
    bool own = false;
    for (const DbDxfRecItem& i : r.items) {
      if (i.code == 100 && i.text.compare(u"AcDb2dPolyline") == 0)
        own = true;
      if (own)
        codes.push_back(i.code);
    }
    return codes;
  };
  {
    DbDxfRecorder r;
    p->writeDxfFields(&r);
    EXPECT_EQ(ownCodes(r), (std::vector<int32_t>{100, 66, 10}));
    EXPECT_EQ(r.find(66)->integer, 1);
  }
  {
    DbDxfRecorder r;
    r.defaults = true;
    p->writeDxfFields(&r);
    EXPECT_EQ(ownCodes(r),
              (std::vector<int32_t>{100, 66, 10, 39, 70, 40, 41, 71, 72, 73, 74, 210, 75}));
  }
  {
    // The bag filer writes everything but a zero thickness.
    DbDxfRecorder r(33, kVyDbBagFiler);
    p->writeDxfFields(&r);
    EXPECT_EQ(ownCodes(r),
              (std::vector<int32_t>{100, 66, 10, 70, 40, 41, 71, 72, 73, 74, 210, 75}));
  }
  p->setThickness(2.0);
  p->setElevation(3.0);
  p->setNormal(VyGeVector3d(1, 0, 0));
  p->makeClosed();
  DbDxfRecorder r;
  p->writeDxfFields(&r);
  EXPECT_EQ(ownCodes(r), (std::vector<int32_t>{100, 66, 10, 39, 70, 210}));
  EXPECT_TRUE(curveTestNear(r.find(10)->point, VyGePoint3d(0, 0, 3)));
}

TEST_F(Poly2dTest, DxfReadTakesElevationFromThePointAndChecksTheNormal) {
  DbDxfRecorder r;
  r.add(100).text = VyString(u"AcDbEntity");
  r.add(100).text = VyString(u"AcDb2dPolyline");
  r.add(66).integer = 1;
  r.add(10).point = VyGePoint3d(3, 4, 5);
  r.add(39).real = 1.5;
  r.add(40).real = 0.5;
  r.add(41).real = 0.75;
  r.add(70).integer = 0x81;
  r.add(71).integer = 3;
  r.add(75).integer = 6;
  r.add(210).point = VyGePoint3d(0, 0, 2);
  VySmartPtr<VyDb2dPolyline> p = VyDb2dPolyline::createNew();
  ASSERT_EQ(p->readDxfFields(&r), eOk);
  EXPECT_EQ(r.readIndex, r.items.size());
  EXPECT_EQ(p->elevation(), 5.0);
  EXPECT_EQ(p->thickness(), 1.5);
  EXPECT_EQ(p->defaultStartWidth(), 0.5);
  EXPECT_EQ(p->defaultEndWidth(), 0.75);
  EXPECT_TRUE(p->isClosed());
  EXPECT_TRUE(p->isLinetypeGenerationOn());
  EXPECT_EQ(p->curveType(), 6);
  EXPECT_TRUE(curveTestNear(p->normal(), VyGeVector3d(0, 0, 1)));
  // Without its subclass marker the record keeps the defaults.
  DbDxfRecorder other;
  other.add(100).text = VyString(u"AcDbEntity");
  other.add(100).text = VyString(u"AcDb3dPolyline");
  other.add(70).integer = 1;
  VySmartPtr<VyDb2dPolyline> q = VyDb2dPolyline::createNew();
  EXPECT_EQ(q->readDxfFields(&other), eOk);
  EXPECT_FALSE(q->isClosed());
}

TEST_F(Poly2dTest, R12ElevationComesFrom30BeforeGroup38) {
  struct Case {
    std::vector<std::pair<int32_t, double>> groups;
    double elevation;
  };
  const Case cases[] = {{{{38, 7.0}}, 7.0},
                        {{{30, 2.0}, {38, 7.0}}, 2.0},
                        {{{38, 7.0}, {30, 2.0}}, 2.0},
                        {{{10, 9.0}, {20, 9.0}, {38, 1e-12}}, 0.0}};
  for (const Case& c : cases) {
    DbDxfRecorder r(12);
    for (const auto& g : c.groups)
      r.add(g.first).real = g.second;
    VySmartPtr<VyDb2dPolyline> p = VyDb2dPolyline::createNew();
    ASSERT_EQ(p->readDxfFieldsR12(&r), eOk);
    EXPECT_EQ(p->elevation(), c.elevation);
  }
  // The normal comes in single coordinates; a zero vector leaves it.
  DbDxfRecorder r(12);
  r.add(210).real = 0.0;
  r.add(220).real = 0.0;
  r.add(230).real = -3.0;
  r.add(1001).text = VyString(u"APP");
  VySmartPtr<VyDb2dPolyline> p = VyDb2dPolyline::createNew();
  ASSERT_EQ(p->readDxfFieldsR12(&r), eOk);
  EXPECT_TRUE(curveTestNear(p->normal(), VyGeVector3d(0, 0, -1)));
  EXPECT_EQ(r.items[r.readIndex].code, 1001);
  // Writing for release 11: no point, no 71..75.
  DbDxfRecorder w(11);
  p->writeDxfFieldsR12(&w);
  EXPECT_NE(w.find(66), nullptr);
  EXPECT_EQ(w.find(10), nullptr);
  EXPECT_EQ(w.find(210), nullptr);
}

// ---- DXF records with vertices ------------------------------------------------------------------

TEST_F(Poly2dTest, DxfRecordRoundTripWithVerticesAndSequenceEnd) {
  const VyDbObjectId pid = poly2dAdd({{0, 0, 0.5, -1, -1}, {10, 0, 0, 1, 2, 0, 4}, {10, 10}});
  {
    VySmartPtr<VyDb2dPolyline> p = poly2dOpen(pid, kVyDbForWrite);
    p->setDefaultStartWidth(3.0);
    p->setDefaultEndWidth(3.5);
    p->setElevation(1.0);
  }
  VySmartPtr<VyDb2dPolyline> p = poly2dOpen(pid, kVyDbForRead);
  DbDxfRecorder r(33);
  EXPECT_EQ(p->writeDxfObject(&r), eOk);
  int vertices = 0, seqEnds = 0;
  for (const DbDxfRecItem& i : r.items)
    if (i.code == 0) {
      vertices += i.text.compare(u"VERTEX") == 0;
      seqEnds += i.text.compare(u"SEQEND") == 0;
    }
  EXPECT_EQ(vertices, 3);
  EXPECT_EQ(seqEnds, 1);
  // Not a file filer: the header only, and still a result code.
  DbDxfRecorder bag(33, kVyDbBagFiler);
  EXPECT_EQ(p->writeDxfObject(&bag), eOk);
  EXPECT_EQ(bag.find(0)->text.compare(u"POLYLINE"), 0);
  for (const DbDxfRecItem& i : bag.items)
    EXPECT_FALSE(i.code == 0 && i.text.compare(u"VERTEX") == 0);

  // Read back: the record name is read by the caller.
  r.readIndex = 1;
  VySmartPtr<VyDb2dPolyline> back = VyDb2dPolyline::createNew();
  const VyDbObjectId backId = m_db->registerObject(back.get());
  Poly2dTestRecordReader reader(m_db.get());
  ASSERT_EQ(back->readDxfObject(&r, &reader), eOk);
  EXPECT_EQ(r.readIndex, r.items.size());
  EXPECT_EQ(back->numVertices(), 3u);
  EXPECT_FALSE(VyDb2dPolylineImpl::getImpl(back.get())->sequenceEndId().isNull());
  back.release();
  VySmartPtr<VyDb2dPolyline> got = poly2dOpen(backId, kVyDbForRead);
  const std::vector<VyDbObjectId> ids = poly2dVertexIds(got.get());
  ASSERT_EQ(ids.size(), 3u);
  // Widths not written (equal to the defaults, or -1 before) take the defaults.
  VySmartPtr<VyDb2dVertex> v0 = poly2dOpenVertex(ids[0], kVyDbForRead);
  EXPECT_EQ(v0->startWidth(), 3.0);
  EXPECT_EQ(v0->endWidth(), 3.5);
  EXPECT_EQ(v0->bulge(), 0.5);
  VySmartPtr<VyDb2dVertex> v1 = poly2dOpenVertex(ids[1], kVyDbForRead);
  EXPECT_EQ(v1->startWidth(), 1.0);
  EXPECT_EQ(v1->endWidth(), 2.0);
  EXPECT_EQ(v1->vertexIdentifier(), 4);
  EXPECT_EQ(v1->getOwnerId(), backId);
  EXPECT_EQ(VyDb2dPolylineImpl::getImpl(got.get())->sequenceEndId().stub()->ownerId(), backId);
}

TEST_F(Poly2dTest, DxfVertexListEndsAtSeqendAnyCaseOrAtAForeignRecord) {
  auto header = [](DbDxfRecorder& r) {
    r.add(100).text = VyString(u"AcDbEntity");
    r.add(100).text = VyString(u"AcDb2dPolyline");
    r.add(66).integer = 1;
  };
  auto vertex = [](DbDxfRecorder& r, double x) {
    r.add(0).text = VyString(u"VERTEX");
    r.add(100).text = VyString(u"AcDbEntity");
    r.add(100).text = VyString(u"AcDbVertex");
    r.add(100).text = VyString(u"AcDb2dVertex");
    r.add(10).point = VyGePoint3d(x, 0, 0);
  };
  {
    DbDxfRecorder r;
    header(r);
    vertex(r, 1);
    r.add(0).text = VyString(u"seqend");
    r.add(100).text = VyString(u"AcDbEntity");
    VySmartPtr<VyDb2dPolyline> p = VyDb2dPolyline::createNew();
    m_db->registerObject(p.get());
    Poly2dTestRecordReader reader(m_db.get());
    EXPECT_EQ(p->readDxfObject(&r, &reader), eOk);
    EXPECT_EQ(p->numVertices(), 1u);
    EXPECT_FALSE(VyDb2dPolylineImpl::getImpl(p.get())->sequenceEndId().isNull());
  }
  {
    // A LINE among the vertices ends the list; without an owning block it is reported.
    DbDxfRecorder r;
    header(r);
    vertex(r, 1);
    r.add(0).text = VyString(u"LINE");
    r.add(100).text = VyString(u"AcDbEntity");
    vertex(r, 2);
    r.add(0).text = VyString(u"SEQEND");
    VySmartPtr<VyDb2dPolyline> p = VyDb2dPolyline::createNew();
    m_db->registerObject(p.get());
    Poly2dTestRecordReader reader(m_db.get());
    const uint32_t warnings = poly2dHost()->warnings().length();
    EXPECT_EQ(p->readDxfObject(&r, &reader), eOk);
    EXPECT_EQ(p->numVertices(), 1u);
    EXPECT_EQ(reader.m_nReads, 2);
    EXPECT_EQ(poly2dHost()->warnings().length(), warnings + 1);
    // The remaining records are the caller's.
    EXPECT_EQ(r.items[r.readIndex].code, 0);
    EXPECT_EQ(r.items[r.readIndex].text.compare(u"VERTEX"), 0);
  }
  {
    // The data ends after the header: a file filer reports a bad sequence.
    DbDxfRecorder r;
    header(r);
    VySmartPtr<VyDb2dPolyline> p = VyDb2dPolyline::createNew();
    m_db->registerObject(p.get());
    Poly2dTestRecordReader reader(m_db.get());
    EXPECT_EQ(dbObjTestErrorCode([&] { p->readDxfObject(&r, &reader); }), eBadDxfSequence);
  }
  {
    // A group other than 0 where a record is expected.
    DbDxfRecorder r;
    header(r);
    r.add(1000).text = VyString(u"stray");
    VySmartPtr<VyDb2dPolyline> p = VyDb2dPolyline::createNew();
    m_db->registerObject(p.get());
    Poly2dTestRecordReader reader(m_db.get());
    VyPolylineBaseImpl* base = VyDb2dPolylineImpl::getImpl(p.get());
    r.readIndex = r.items.size() - 1;
    EXPECT_EQ(dbObjTestErrorCode([&] { base->readSubEntitiesDxf(p.get(), &r, &reader); }),
              eBadDxfSequence);
  }
}

// ---- Drawing ------------------------------------------------------------------------------------

TEST_F(Poly2dTest, DrawsOnePlineOfTheGeometricVertices) {
  VySmartPtr<VyDb2dPolyline> p = poly2dMake({{0, 0, 0.5, 1, 2},
                                             {5, 5, 0, 0, 0, VyDb2dVertex::kSplineControl},
                                             {10, 0, 0, -1, -1, VyDb2dVertex::kSplineFitMade},
                                             {10, 10}},
                                            true);
  p->setDefaultStartWidth(0.5);
  p->setDefaultEndWidth(0.25);
  p->setElevation(3.0);
  p->setThickness(2.0);
  p->setLinetypeGenerationOn();
  GiRecordingDraw draw;
  EXPECT_TRUE(p->worldDraw(&draw));
  const auto plines = poly2dPlines(draw);
  ASSERT_EQ(plines.size(), 1u);
  const GiRecordedPrimitive& pl = *plines[0];
  ASSERT_EQ(pl.plinePoints.size(), 3u);
  EXPECT_TRUE(poly2dNear2d(pl.plinePoints[1], VyGePoint2d(10, 0)));
  EXPECT_EQ(pl.bulges, (std::vector<double>{0.5, 0.0, 0.0}));
  EXPECT_EQ(pl.startWidths, (std::vector<double>{1.0, 0.5, 0.0}));
  EXPECT_EQ(pl.endWidths, (std::vector<double>{2.0, 0.25, 0.0}));
  EXPECT_TRUE(pl.closed);
  EXPECT_EQ(pl.elevation, 3.0);
  EXPECT_EQ(pl.thickness, 2.0);
  EXPECT_EQ(pl.fromIndex, 0u);
  EXPECT_EQ(pl.numSegments, 0u);
  EXPECT_EQ(pl.traits.fillType, VyGiSubEntityTraits::kFillAlways);
  // A drawing with FILLMODE off draws wide segments unfilled.
  const VyDbObjectId pid = poly2dAdd({{0, 0, 0, 1, 1}, {4, 0}});
  m_db->setFILLMODE(false);
  GiRecordingDraw unfilled;
  GiRecordingContext context(m_db.get());
  unfilled.giContext = &context;
  poly2dOpen(pid, kVyDbForRead)->worldDraw(&unfilled);
  ASSERT_EQ(poly2dPlines(unfilled).size(), 1u);
  EXPECT_EQ(poly2dPlines(unfilled)[0]->traits.fillType, VyGiSubEntityTraits::kFillNever);
  // Without vertices nothing is drawn.
  GiRecordingDraw empty;
  EXPECT_TRUE(VyDb2dPolyline::createNew()->worldDraw(&empty));
  EXPECT_TRUE(poly2dPlines(empty).empty());
}

TEST_F(Poly2dTest, CachedPolylineDrawsTheSameAndFollowsVertexChanges) {
  const VyDbObjectId pid = poly2dAdd(
      {{0, 0, 0.5, 1, 1, 0, 3}, {4, 0, 0, 1, 1, VyDb2dVertex::kSplineControl}, {8, 2}, {9, 9}});
  std::vector<VyDbObjectId> ids;
  GiRecordingDraw plain;
  {
    VySmartPtr<VyDb2dPolyline> p = poly2dOpen(pid, kVyDbForRead);
    ids = poly2dVertexIds(p.get());
    p->worldDraw(&plain);
    VyDb2dPolylineCache::build(p.get());
    ASSERT_NE(VyDb2dPolylineImpl::getImpl(p.get())->cache(), nullptr);
    // The vertices are released: their ids stand for the cache's entries.
    for (const VyDbObjectId& id : ids)
      EXPECT_TRUE(id.stub()->hasFlags(VyDbStub::kUnloadedPlaceholder));
    GiRecordingDraw cached;
    p->worldDraw(&cached);
    const auto a = poly2dPlines(plain), b = poly2dPlines(cached);
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(a[0]->plinePoints.size(), b[0]->plinePoints.size());
    EXPECT_EQ(a[0]->bulges, b[0]->bulges);
    EXPECT_EQ(a[0]->startWidths, b[0]->startWidths);
    EXPECT_EQ(a[0]->endWidths, b[0]->endWidths);
    for (size_t i = 0; i < a[0]->plinePoints.size(); ++i)
      EXPECT_TRUE(poly2dNear2d(a[0]->plinePoints[i], b[0]->plinePoints[i]));
  }
  // Opening a released vertex rebuilds it from the cache.
  {
    VySmartPtr<VyDb2dVertex> v0 = poly2dOpenVertex(ids[0], kVyDbForRead);
    EXPECT_FALSE(ids[0].stub()->hasFlags(VyDbStub::kUnloadedPlaceholder));
    EXPECT_TRUE(curveTestNear(v0->position(), VyGePoint3d(0, 0, 0)));
    EXPECT_EQ(v0->bulge(), 0.5);
    EXPECT_EQ(v0->startWidth(), 1.0);
    EXPECT_EQ(v0->vertexIdentifier(), 3);
    EXPECT_EQ(v0->getOwnerId(), pid);
    VySmartPtr<VyDb2dVertex> v1 = poly2dOpenVertex(ids[1], kVyDbForRead);
    EXPECT_EQ(v1->vertexType(), VyDb::k2dSplineCtlVertex);
    EXPECT_TRUE(
        curveTestNear(poly2dOpenVertex(ids[3], kVyDbForRead)->position(), VyGePoint3d(9, 9, 0)));
  }
  // A changed vertex refreshes its entries.
  {
    VySmartPtr<VyDb2dVertex> v = poly2dOpenVertex(ids[2], kVyDbForWrite);
    v->setPosition(VyGePoint3d(8, 3, 0));
    v->setBulge(-0.25);
  }
  {
    VySmartPtr<VyDb2dPolyline> p = poly2dOpen(pid, kVyDbForRead);
    VyDb2dPolylineCache* cache = VyDb2dPolylineImpl::getImpl(p.get())->cache();
    ASSERT_NE(cache, nullptr);
    GiRecordingDraw draw;
    p->worldDraw(&draw);
    const auto pl = poly2dPlines(draw);
    ASSERT_EQ(pl.size(), 1u);
    EXPECT_TRUE(poly2dNear2d(pl[0]->plinePoints[1], VyGePoint2d(8, 3)));
    EXPECT_EQ(pl[0]->bulges[1], -0.25);
  }
  // Opening the polyline for a change drops the cache.
  {
    VySmartPtr<VyDb2dPolyline> p = poly2dOpen(pid, kVyDbForWrite);
    p->setElevation(1.0);
  }
  VySmartPtr<VyDb2dPolyline> p = poly2dOpen(pid, kVyDbForRead);
  EXPECT_EQ(VyDb2dPolylineImpl::getImpl(p.get())->cache(), nullptr);
  for (const VyDbObjectId& id : ids)
    EXPECT_FALSE(id.stub()->hasFlags(VyDbStub::kUnloadedPlaceholder));
  EXPECT_TRUE(
      curveTestNear(poly2dOpenVertex(ids[2], kVyDbForRead)->position(), VyGePoint3d(8, 3, 0)));
}

TEST_F(Poly2dTest, CacheKeepsVerticesWithExtendedDataAndGivesUpWhenMostStay) {
  const VyDbObjectId pid = poly2dAdd({{0, 0}, {1, 0}, {2, 0}});
  VySmartPtr<VyDb2dPolyline> p = poly2dOpen(pid, kVyDbForRead);
  const std::vector<VyDbObjectId> ids = poly2dVertexIds(p.get());
  // Two of three vertices are held elsewhere: the cache is dropped at once.
  VySmartPtr<VyDb2dVertex> held0 = poly2dOpenVertex(ids[0], kVyDbForRead);
  VySmartPtr<VyDb2dVertex> held1 = poly2dOpenVertex(ids[1], kVyDbForRead);
  VyDb2dPolylineCache::build(p.get());
  EXPECT_EQ(VyDb2dPolylineImpl::getImpl(p.get())->cache(), nullptr);
  for (const VyDbObjectId& id : ids)
    EXPECT_FALSE(id.stub()->hasFlags(VyDbStub::kUnloadedPlaceholder));
  held0.release();
  held1.release();
  VyDb2dPolylineCache::build(p.get());
  ASSERT_NE(VyDb2dPolylineImpl::getImpl(p.get())->cache(), nullptr);
  VyDb2dPolylineCache::drop(p.get());
  EXPECT_EQ(VyDb2dPolylineImpl::getImpl(p.get())->cache(), nullptr);
  EXPECT_EQ(poly2dVertexIds(p.get()), ids);
  EXPECT_TRUE(
      curveTestNear(poly2dOpenVertex(ids[2], kVyDbForRead)->position(), VyGePoint3d(2, 0, 0)));
}

// ---- Explode and sub-entities -------------------------------------------------------------------

TEST_F(Poly2dTest, ExplodeMakesArcsAndLinesPerSegment) {
  VySmartPtr<VyDb2dPolyline> p = poly2dMake({{0, 0, 1.0}, {10, 0}}, true);
  p->setThickness(0.5);
  VyRxObjectPtrArray pieces;
  ASSERT_EQ(p->explode(pieces), eOk);
  ASSERT_EQ(pieces.length(), 2u);
  const VyDbArc* arc = VyDbArc::cast(pieces[0].get());
  ASSERT_NE(arc, nullptr);
  EXPECT_TRUE(curveTestNear(arc->center(), VyGePoint3d(5, 0, 0)));
  EXPECT_NEAR(arc->radius(), 5.0, 1e-9);
  EXPECT_NEAR(arc->startAngle(), std::numbers::pi, 1e-9);
  // 2π and 0 name the same direction.
  EXPECT_NEAR(std::fmod(arc->endAngle(), 2 * std::numbers::pi), 0.0, 1e-9);
  EXPECT_EQ(arc->thickness(), 0.5);
  const VyDbLine* line = VyDbLine::cast(pieces[1].get());
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(curveTestNear(line->start(), VyGePoint3d(10, 0, 0)));
  EXPECT_TRUE(curveTestNear(line->end(), VyGePoint3d(0, 0, 0)));

  // A clockwise bulge runs the arc the other way round.
  VySmartPtr<VyDb2dPolyline> cw = poly2dMake({{0, 0, -1.0}, {10, 0}});
  VyRxObjectPtrArray cwPieces;
  ASSERT_EQ(cw->explode(cwPieces), eOk);
  ASSERT_EQ(cwPieces.length(), 1u);
  const VyDbArc* cwArc = VyDbArc::cast(cwPieces[0].get());
  ASSERT_NE(cwArc, nullptr);
  EXPECT_NEAR(cwArc->startAngle(), 0.0, 1e-9);
  EXPECT_NEAR(cwArc->endAngle(), std::numbers::pi, 1e-9);

  // A bulge of 5e-7 explodes as a line, while its edge sub-entity is an arc.
  VySmartPtr<VyDb2dPolyline> flat = poly2dMake({{0, 0, 5e-7}, {10, 0}});
  VyRxObjectPtrArray flatPieces;
  ASSERT_EQ(flat->explode(flatPieces), eOk);
  ASSERT_EQ(flatPieces.length(), 1u);
  EXPECT_NE(VyDbLine::cast(flatPieces[0].get()), nullptr);
  VyArray<VyDbObjectId> none;
  VySmartPtr<VyDbEntity> edge =
      flat->entityForPath(VyDbFullSubentPath(none, VyDbSubentId{VyDbSubentId::kEdge, 1}));
  EXPECT_NE(VyDbArc::cast(edge.get()), nullptr);

  // Control vertices are left out; no geometric vertex is degenerate.
  VySmartPtr<VyDb2dPolyline> ctl =
      poly2dMake({{0, 0}, {5, 5, 0, 0, 0, VyDb2dVertex::kSplineControl}, {10, 0}});
  VyRxObjectPtrArray ctlPieces;
  ASSERT_EQ(ctl->explode(ctlPieces), eOk);
  ASSERT_EQ(ctlPieces.length(), 1u);
  EXPECT_TRUE(curveTestNear(VyDbLine::cast(ctlPieces[0].get())->end(), VyGePoint3d(10, 0, 0)));
  // A single geometric vertex at the end of the list gives a line of length zero; followed by a
  // control vertex it gives nothing.
  struct Single {
    bool controlAfter;
    uint32_t pieces;
  };
  for (const Single& c : {Single{false, 1u}, Single{true, 0u}}) {
    VySmartPtr<VyDb2dPolyline> one =
        c.controlAfter ? poly2dMake({{3, 3}, {5, 5, 0, 0, 0, VyDb2dVertex::kSplineControl}})
                       : poly2dMake({{5, 5, 0, 0, 0, VyDb2dVertex::kSplineControl}, {3, 3}});
    VyRxObjectPtrArray got;
    ASSERT_EQ(one->explode(got), eOk);
    EXPECT_EQ(got.length(), c.pieces);
  }
  VyRxObjectPtrArray nothing;
  EXPECT_EQ(VyDb2dPolyline::createNew()->explode(nothing), eDegenerateGeometry);
  EXPECT_EQ(nothing.length(), 0u);
}

TEST_F(Poly2dTest, EdgesAndMarkersNameGeometricVertices) {
  VyArray<VyDbObjectId> none;
  auto edgePath = [&](int64_t k, int32_t type = VyDbSubentId::kEdge) {
    return VyDbFullSubentPath(none, VyDbSubentId{type, k});
  };
  for (bool closed : {false, true}) {
    SCOPED_TRACE(closed);
    VySmartPtr<VyDb2dPolyline> p = poly2dMake({{0, 0}, {10, 0}, {10, 10}}, closed);
    p->setElevation(2.0);
    VySmartPtr<VyDbEntity> last = p->entityForPath(edgePath(3));
    if (closed) {
      const VyDbLine* line = VyDbLine::cast(last.get());
      ASSERT_NE(line, nullptr);
      EXPECT_TRUE(curveTestNear(line->start(), VyGePoint3d(10, 10, 2)));
      EXPECT_TRUE(curveTestNear(line->end(), VyGePoint3d(0, 0, 2)));
    } else {
      EXPECT_TRUE(last.isNull());
    }
    EXPECT_TRUE(p->entityForPath(edgePath(4)).isNull());
    EXPECT_TRUE(p->entityForPath(edgePath(0)).isNull());
    EXPECT_TRUE(p->entityForPath(edgePath(1, VyDbSubentId::kVertex)).isNull());
  }
  VySmartPtr<VyDb2dPolyline> p = poly2dMake({{0, 0}, {10, 0}, {10, 10}});
  struct Case {
    int32_t type;
    int64_t index;
    VyResult result;
  };
  const Case cases[] = {{VyDbSubentId::kEdge, 1, eOk},
                        {VyDbSubentId::kVertex, 3, eOk},
                        {VyDbSubentId::kVertex, 0, eInvalidInput},
                        {VyDbSubentId::kEdge, 4, eInvalidInput},
                        {VyDbSubentId::kFace, 1, eInvalidInput}};
  for (const Case& c : cases) {
    VyIntArray markers;
    EXPECT_EQ(p->markersForPath(edgePath(c.index, c.type), markers), c.result);
    EXPECT_EQ(markers.length(), c.result == eOk ? 1u : 0u);
    VyDbFullSubentPathArray paths;
    EXPECT_EQ(p->subentityOperation6(c.type, int32_t(c.index), VyGePoint3d(), VyGeMatrix3d(), paths,
                                     nullptr),
              c.result == eOk ? eOk : eInvalidInput);
  }
}

// ---- Audit --------------------------------------------------------------------------------------

TEST_F(Poly2dTest, AuditCompletesVerticesAndRepairsCurveTypeAndVertexColours) {
  for (bool fix : {false, true}) {
    SCOPED_TRACE(fix);
    const VyDbObjectId pid = poly2dAdd({{3, 4}});
    {
      VySmartPtr<VyDb2dPolyline> p = poly2dOpen(pid, kVyDbForWrite);
      p->setCurveType(7);
      const std::vector<VyDbObjectId> ids = poly2dVertexIds(p.get());
      poly2dOpenVertex(ids[0], kVyDbForWrite)->setColorIndex(1, false);
    }
    VyDbAuditInfo audit(fix);
    {
      VySmartPtr<VyDb2dPolyline> p = poly2dOpen(pid, kVyDbForRead);
      p->audit(&audit);
    }
    // Curve type, the vertex colour and the vertex count.
    EXPECT_EQ(audit.numErrors(), 3);
    EXPECT_EQ(audit.numFixes(), fix ? 3 : 0);
    VySmartPtr<VyDb2dPolyline> p = poly2dOpen(pid, kVyDbForRead);
    EXPECT_EQ(p->curveType(), fix ? 0 : 7);
    const std::vector<VyDbObjectId> ids = poly2dVertexIds(p.get());
    ASSERT_EQ(ids.size(), fix ? 2u : 1u);
    EXPECT_EQ(poly2dOpenVertex(ids[0], kVyDbForRead)->colorIndex(), fix ? 256 : 1);
    if (fix) {
      EXPECT_TRUE(
          curveTestNear(poly2dOpenVertex(ids[1], kVyDbForRead)->position(), VyGePoint3d(3, 4, 0)));
    }
  }
  // Valid curve types pass.
  for (int16_t type : {0, 5, 6, 8}) {
    const VyDbObjectId pid = poly2dAdd({{0, 0}, {1, 1}});
    poly2dOpen(pid, kVyDbForWrite)->setCurveType(type);
    VyDbAuditInfo audit(true);
    poly2dOpen(pid, kVyDbForRead)->audit(&audit);
    EXPECT_EQ(audit.numErrors(), 0) << type;
  }
  // Without an audit the count repair goes to the host's warnings.
  const VyDbObjectId empty = poly2dAdd({});
  const uint32_t warnings = poly2dHost()->warnings().length();
  poly2dOpen(empty, kVyDbForWrite)->checkVertexCount(nullptr);
  EXPECT_EQ(poly2dHost()->warnings().length(), warnings + 1);
  EXPECT_EQ(poly2dOpen(empty, kVyDbForRead)->numVertices(), 2u);
}
