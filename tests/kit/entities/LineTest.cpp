// The line entity: curve queries, conversions, transform, extents, drawing and stored forms.
#include <gtest/gtest.h>

#include <memory>

#include "tests/kit/entities/CurveTestSupport.h"
#include "tests/kit/entities/GiRecorder.h"
#include "kit/entities/curves/VyDbLineImpl.h"
#include "kit/geometry/curves/VyGeCircArc3d.h"
#include "kit/geometry/core/VyGeExtents3d.h"
#include "kit/geometry/core/VyGeInterval.h"
#include "kit/geometry/curves/VyGeLineSeg3d.h"
#include "kit/geometry/handles/VyGePlane.h"

namespace {

class LineTest : public CurveTestRuntime {
protected:
  static VySmartPtr<VyDbLine> make(const VyGePoint3d& s, const VyGePoint3d& e) {
    VySmartPtr<VyDbLine> line = VyDbLine::createNew();
    line->setStartPoint(s);
    line->setEndPoint(e);
    return line;
  }
};

TEST_F(LineTest, ClassRecordAndPseudoConstructor) {
  ASSERT_NE(VyDbLine::desc(), nullptr);
  EXPECT_EQ(VyDbLine::desc()->name().compare(u"AcDbLine"), 0);
  EXPECT_EQ(vyDbClassForFixedType(19), VyDbLine::desc());
  EXPECT_TRUE(VyDbLine::desc()->derivesFrom(VyDbCurve::desc()));
  VySmartPtr<VyDbLine> line = VyDbLine::createNew();
  ASSERT_TRUE(line);
  EXPECT_EQ(line->start(), VyGePoint3d::kOrigin);
  EXPECT_EQ(line->normal(), VyGeVector3d(0, 0, 1));
  EXPECT_DOUBLE_EQ(line->thickness(), 0.0);
}

TEST_F(LineTest, ParameterIsTheDistanceFromTheStart) {
  VySmartPtr<VyDbLine> line = make({0, 0, 0}, {3, 4, 0});
  double p = -1;
  ASSERT_EQ(line->startParam(p), eOk);
  EXPECT_DOUBLE_EQ(p, 0.0);
  ASSERT_EQ(line->endParam(p), eOk);
  EXPECT_DOUBLE_EQ(p, 5.0);
  EXPECT_FALSE(line->isClosed());
  EXPECT_FALSE(line->isPeriodic());

  struct Case {
    double param;
    VyResult result;
    VyGePoint3d point;
  };
  const Case cases[] = {{2.5, eOk, {1.5, 2, 0}},
                        {0.0, eOk, {0, 0, 0}},
                        {5.0, eOk, {3, 4, 0}},
                        {6.0, eInvalidInput, {3.6, 4.8, 0}},
                        {-1.0, eInvalidInput, {-0.6, -0.8, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.param);
    VyGePoint3d pt;
    EXPECT_EQ(line->pointAtParam(c.param, pt), c.result);
    EXPECT_TRUE(curveTestNear(pt, c.point));
  }
  VyGeVector3d d;
  for (double t : {0.0, 2.0, 17.0}) {
    ASSERT_EQ(line->firstDeriv(t, d), eOk);
    EXPECT_EQ(d, VyGeVector3d(3, 4, 0));
  }
  ASSERT_EQ(line->secondDeriv(1.0, d), eOk);
  EXPECT_TRUE(d.isZeroLength());
  double dist = 0;
  EXPECT_EQ(line->distAtParam(7.5, dist), eOk);
  EXPECT_DOUBLE_EQ(dist, 7.5);
  EXPECT_EQ(line->area(dist), eOk);
  EXPECT_DOUBLE_EQ(dist, 0.0);
}

TEST_F(LineTest, ParamAtPointClampsWithinTheToleranceAndRefusesOthers) {
  VySmartPtr<VyDbLine> line = make({0, 0, 0}, {10, 0, 0});
  struct Case {
    VyGePoint3d point;
    VyResult result;
    double param;
  };
  const Case cases[] = {{{4, 0, 0}, eOk, 4.0},
                        {{-1e-11, 0, 0}, eOk, 0.0},
                        {{10 + 1e-11, 0, 0}, eOk, 10.0},
                        {{-1e-9, 0, 0}, eInvalidInput, -1e-9},
                        {{4, 1e-6, 0}, eInvalidInput, 4.0},
                        {{12, 0, 0}, eInvalidInput, 12.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.point.x);
    double p = 99;
    EXPECT_EQ(line->paramAtPoint(c.point, p), c.result);
    EXPECT_NEAR(p, c.param, 1e-15);
  }
  // The composed queries return the first step's refusal unchanged.
  double dist = 42;
  EXPECT_EQ(line->distAtPoint(VyGePoint3d(4, 1, 0), dist), eInvalidInput);
  EXPECT_DOUBLE_EQ(dist, 42);
  VyGePoint3d pt;
  ASSERT_EQ(line->pointAtDist(3, pt), eOk);
  EXPECT_TRUE(curveTestNear(pt, VyGePoint3d(3, 0, 0)));
}

TEST_F(LineTest, ZeroLengthLineAnswersDegenerateGeometry) {
  VySmartPtr<VyDbLine> line = make({1, 1, 1}, {1, 1, 1});
  VyGePoint3d pt(7, 7, 7);
  EXPECT_EQ(line->pointAtParam(0.0, pt), eDegenerateGeometry);
  EXPECT_EQ(pt, VyGePoint3d(7, 7, 7));
  double p = 0;
  EXPECT_EQ(line->paramAtPoint(VyGePoint3d(1, 1, 1), p), eDegenerateGeometry);
  VyGeCurve3d* ge = nullptr;
  EXPECT_EQ(line->toGeCurve(ge), eInvalidInput);
  EXPECT_EQ(ge, nullptr);
  // It is still drawn, as a two-point polyline.
  GiRecordingDraw draw;
  EXPECT_TRUE(line->worldDraw(&draw));
  ASSERT_EQ(draw.primitives().size(), 1u);
  EXPECT_EQ(draw.primitives()[0].points.size(), 2u);
}

TEST_F(LineTest, ForwardedOperationsWithoutExtensionAnswerNotImplemented) {
  VySmartPtr<VyDbLine> line = make({0, 0, 0}, {1, 0, 0});
  VyGePoint3d closest(5, 5, 5);
  EXPECT_EQ(line->closestPoint(VyGePoint3d(0.5, 1, 0), closest), eNotImplementedYet);
  EXPECT_EQ(closest, VyGePoint3d(5, 5, 5));
  VyRxObjectPtrArray made;
  EXPECT_EQ(line->offsetCurves(1.0, made), eNotImplementedYet);
  VyGeDoubleArray params;
  params.append(0.5);
  EXPECT_EQ(line->splitAtParams(params, made), eNotImplementedYet);
  EXPECT_EQ(made.length(), 0u);
}

TEST_F(LineTest, ReverseSwapsTheEnds) {
  VySmartPtr<VyDbLine> line = make({1, 2, 3}, {4, 5, 6});
  ASSERT_EQ(line->reverse(), eOk);
  EXPECT_EQ(line->start(), VyGePoint3d(4, 5, 6));
  EXPECT_EQ(line->end(), VyGePoint3d(1, 2, 3));
}

TEST_F(LineTest, GeCurveConversionsKeepTheParameterization) {
  VySmartPtr<VyDbLine> line = make({0, 0, 0}, {3, 4, 0});
  VyGeCurve3d* ge = nullptr;
  ASSERT_EQ(line->toGeCurve(ge), eOk);
  std::unique_ptr<VyGeCurve3d> owned(ge);
  ASSERT_EQ(ge->type(), kLineSeg3d);
  VyGeInterval range;
  ge->getInterval(range);
  EXPECT_NEAR(range.lowerBound(), 0.0, 1e-12);
  EXPECT_NEAR(range.upperBound(), 5.0, 1e-12);

  VySmartPtr<VyDbLine> other = VyDbLine::createNew();
  const VyGeLineSeg3d seg(VyGePoint3d(1, 0, 0), VyGePoint3d(1, 0, 5));
  ASSERT_EQ(other->setFromGeCurve(seg), eOk);
  EXPECT_EQ(other->start(), VyGePoint3d(1, 0, 0));
  EXPECT_EQ(other->end(), VyGePoint3d(1, 0, 5));
  EXPECT_NEAR(other->normal().dotProduct(VyGeVector3d(0, 0, 1)), 0.0, 1e-12);
  EXPECT_NEAR(other->normal().length(), 1.0, 1e-12);
  const VyGeVector3d given(0, 2, 0);
  ASSERT_EQ(other->setFromGeCurve(seg, &given), eOk);
  EXPECT_EQ(other->normal(), VyGeVector3d(0, 1, 0));

  const VyGeCircArc3d arc(VyGePoint3d(0, 0, 0), VyGeVector3d(0, 0, 1), 1.0);
  EXPECT_EQ(other->setFromGeCurve(arc), eWrongObjectType);
  EXPECT_EQ(other->start(), VyGePoint3d(1, 0, 0));
}

TEST_F(LineTest, TransformScalesThicknessAndKeepsTheNormalDirection) {
  VySmartPtr<VyDbLine> line = make({1, 0, 0}, {2, 0, 0});
  line->setThickness(2.0);
  VyGeMatrix3d scale;
  scale.setToScaling(3.0);
  ASSERT_EQ(line->applyTransform(scale), eOk);
  EXPECT_DOUBLE_EQ(line->thickness(), 6.0);
  EXPECT_EQ(line->normal(), VyGeVector3d(0, 0, 1));
  EXPECT_EQ(line->end(), VyGePoint3d(6, 0, 0));

  // A mirror through the XY plane flips the normal; non-uniform scaling is accepted.
  VyGeMatrix3d mirror;
  mirror.setToMirroring(VyGePlane(VyGePoint3d::kOrigin, VyGeVector3d(0, 0, 1)));
  ASSERT_EQ(line->applyTransform(mirror), eOk);
  EXPECT_EQ(line->normal(), VyGeVector3d(0, 0, -1));
  VyGeMatrix3d squash;
  squash.setToScaling(VyGeScale3d(2, 1, 0.5));
  ASSERT_EQ(line->applyTransform(squash), eOk);
  EXPECT_DOUBLE_EQ(line->thickness(), 3.0);
  EXPECT_EQ(line->end(), VyGePoint3d(12, 0, 0));
}

TEST_F(LineTest, MatrixWithoutNumbersIsRefused) {
  VySmartPtr<VyDbLine> line = make({1, 0, 0}, {2, 0, 0});
  VyGeMatrix3d bad;
  bad.entry[1][3] = std::nan("");
  EXPECT_EQ(line->applyTransform(bad), eInvalidInput);
  EXPECT_EQ(line->start(), VyGePoint3d(1, 0, 0));
  VySmartPtr<VyDbCircle> circle = VyDbCircle::createNew();
  circle->setRadius(1);
  EXPECT_EQ(circle->applyTransform(bad), eInvalidInput);
  EXPECT_EQ(circle->center(), VyGePoint3d::kOrigin);
}

TEST_F(LineTest, AccessorsCheckTheOpenState) {
  VySmartPtr<VyDbDatabase> db = newDatabase();
  VySmartPtr<VyDbLine> line = make({1, 0, 0}, {2, 0, 0});
  const VyDbObjectId id = db->registerObject(line.get());
  line = nullptr;
  VyDbLine* raw = nullptr;
  {
    VySmartPtr<VyDbObject> o = id.openOrThrow(kVyDbForRead, true);
    raw = VyDbLine::cast(o.get());
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(raw->end(), VyGePoint3d(2, 0, 0));
    EXPECT_EQ(dbFilerErrorCode([&] { raw->setEndPoint(VyGePoint3d(3, 0, 0)); }),
              eNotOpenedForWrite);
    EXPECT_EQ(dbFilerErrorCode([&] { raw->reverse(); }), eNotOpenedForWrite);
  }
  // Closed (the database keeps the object): neither queries nor changes.
  EXPECT_EQ(dbFilerErrorCode([&] { raw->start(); }), eNotOpenedForRead);
  double p = 0;
  EXPECT_EQ(dbFilerErrorCode([&] { raw->endParam(p); }), eNotOpenedForRead);
}

TEST_F(LineTest, ExtentsIncludeTheThicknessOffset) {
  VySmartPtr<VyDbLine> line = make({0, 0, 0}, {2, 1, 0});
  VyGeExtents3d ext;
  ASSERT_EQ(line->geomExtents(ext), eOk);
  EXPECT_EQ(ext.minPoint(), VyGePoint3d(0, 0, 0));
  EXPECT_EQ(ext.maxPoint(), VyGePoint3d(2, 1, 0));
  line->setThickness(-3.0);
  ASSERT_EQ(line->geomExtents(ext), eOk);
  EXPECT_EQ(ext.minPoint(), VyGePoint3d(0, 0, -3));
  EXPECT_EQ(ext.maxPoint(), VyGePoint3d(2, 1, 0));
}

TEST_F(LineTest, PlaneAndCoordinateSystem) {
  VySmartPtr<VyDbLine> line = make({1, 2, 3}, {4, 2, 3});
  line->setNormal(VyGeVector3d(0, 3, 0));
  EXPECT_TRUE(line->isPlanar());
  VyGePlane plane;
  int32_t kind = 0;
  ASSERT_EQ(line->getPlane(plane, kind), eOk);
  EXPECT_EQ(kind, 2);
  EXPECT_TRUE(plane.normal().isParallelTo(VyGeVector3d(0, 1, 0)));
  VyGeMatrix3d cs;
  line->coordinateSystem(cs);
  EXPECT_TRUE(curveTestNear(cs.zAxis(), VyGeVector3d(0, 1, 0)));
  EXPECT_EQ(dbFilerErrorCode([&] { line->setNormal(VyGeVector3d(0, 0, 1e-11)); }), eInvalidInput);
  EXPECT_EQ(line->normal(), VyGeVector3d(0, 1, 0));
}

TEST_F(LineTest, DrawsOnePolylineWithTheThicknessInTheTraits) {
  VySmartPtr<VyDbLine> line = make({0, 0, 0}, {1, 2, 3});
  line->setThickness(1.5);
  line->setNormal(VyGeVector3d(1, 0, 0));
  GiRecordingDraw draw;
  line->setAttributes(&draw.traits);
  EXPECT_TRUE(line->worldDraw(&draw));
  ASSERT_EQ(draw.primitives().size(), 1u);
  const GiRecordedPrimitive& p = draw.primitives()[0];
  EXPECT_EQ(p.kind, "polyline");
  ASSERT_EQ(p.points.size(), 2u);
  EXPECT_EQ(p.points[0], VyGePoint3d(0, 0, 0));
  EXPECT_EQ(p.points[1], VyGePoint3d(1, 2, 3));
  ASSERT_TRUE(p.hasNormal);
  EXPECT_EQ(p.normal, VyGeVector3d(1, 0, 0));
  EXPECT_EQ(p.marker, -1);
  EXPECT_DOUBLE_EQ(p.traits.thickness, 1.5);
}

// ---- DWG ----

TEST_F(LineTest, DwgRoundTripInEveryFilerKind) {
  struct Case {
    VyDbFilerKind kind;
    int32_t version;
  };
  const Case cases[] = {
      {kVyDbFileFiler, 33}, {kVyDbFileFiler, 21}, {kVyDbCopyFiler, 33}, {kVyDbUndoFiler, 33}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind * 100 + c.version);
    for (const VyGePoint3d& z : {VyGePoint3d(0, 0, 0), VyGePoint3d(0, 0, -2.5)}) {
      VySmartPtr<VyDbLine> line =
          make(VyGePoint3d(1.25, -7, 0) + z.asVector(), VyGePoint3d(1.25, 3e10, 4) + z.asVector());
      line->setThickness(0.75);
      line->setNormal(VyGeVector3d(0, 0.6, 0.8));
      CurveTestStream s(c.kind, c.version);
      line->writeDwgFields(&s);
      s.rewind();
      VySmartPtr<VyDbLine> back = VyDbLine::createNew();
      ASSERT_EQ(back->readDwgFields(&s), eOk);
      EXPECT_EQ(back->start(), line->start());
      EXPECT_EQ(back->end(), line->end());
      EXPECT_DOUBLE_EQ(back->thickness(), 0.75);
      EXPECT_TRUE(curveTestNear(back->normal(), VyGeVector3d(0, 0.6, 0.8)));
    }
  }
}

// The bits the line adds after the entity's common part.
std::string lineTestOwnBits(const VyDbLine* line, uint64_t* count) {
  CurveTestStream common;
  line->VyDbEntity::writeDwgFields(&common);
  const uint64_t start = common.bitPosition();
  CurveTestStream s;
  line->writeDwgFields(&s);
  *count = s.bitPosition() - start;
  const std::string all = dbFilerBitString(s.closeWrite(), s.bitPosition());
  return all.substr(size_t(start));
}

TEST_F(LineTest, CompressedPointsSkipZAndRepeatedValues) {
  // Both z exactly zero (-0.0 counts): flag 1 and no z values; an end equal to the start costs
  // the two-bit prefix 0 per coordinate.
  uint64_t flat = 0, raised = 0, apart = 0;
  VySmartPtr<VyDbLine> a = make({2, 3, -0.0}, {2, 3, 0});
  const std::string bits = lineTestOwnBits(a.get(), &flat);
  EXPECT_EQ(bits.substr(0, 1), "1");
  EXPECT_EQ(bits.substr(65, 2), "00");  // end x
  EXPECT_EQ(bits.substr(131, 2), "00"); // end y
  VySmartPtr<VyDbLine> b = make({2, 3, 1}, {2, 3, 1});
  EXPECT_EQ(lineTestOwnBits(b.get(), &raised).substr(0, 1), "0");
  EXPECT_EQ(raised - flat, 66u);
  // An end x sharing no high bits with the start x is written in full (prefix 3).
  VySmartPtr<VyDbLine> c = make({2, 3, 0}, {-1e300, 3, 0});
  const std::string far = lineTestOwnBits(c.get(), &apart);
  EXPECT_EQ(far.substr(65, 2), "11");
  EXPECT_EQ(apart - flat, 64u);

  CurveTestStream s;
  c->writeDwgFields(&s);
  s.rewind();
  VySmartPtr<VyDbLine> back = VyDbLine::createNew();
  ASSERT_EQ(back->readDwgFields(&s), eOk);
  EXPECT_EQ(back->end().x, -1e300);
}

TEST_F(LineTest, DamagedDwgDataIsRepairedOrRefused) {
  VySmartPtr<VyDbLine> line = make({1, 2, 3}, {4, 5, 6});
  static_cast<VyDbLineImpl*>(line->entityImpl())->setNormalUnchecked(VyGeVector3d(0, 3, 4));
  for (VyDbFilerKind kind : {kVyDbFileFiler, kVyDbCopyFiler}) {
    CurveTestStream s(kind);
    line->writeDwgFields(&s);
    VyArray<uint8_t> bytes = s.closeWrite();
    {
      CurveTestStream in(kind);
      in.openReadBytes(bytes);
      VySmartPtr<VyDbLine> back = VyDbLine::createNew();
      ASSERT_EQ(back->readDwgFields(&in), eOk);
      // A normal that is no unit vector is made one.
      EXPECT_TRUE(curveTestNear(back->normal(), VyGeVector3d(0, 0.6, 0.8)));
    }
    // Every truncation throws a clear error, never a read past the data.
    for (uint32_t n : {0u, 3u, 10u, 20u, bytes.length() - 1}) {
      VyArray<uint8_t> cut = bytes;
      cut.resize(n);
      CurveTestStream in(kind);
      in.openReadBytes(cut);
      VySmartPtr<VyDbLine> back = VyDbLine::createNew();
      EXPECT_NE(dbFilerErrorCode([&] { back->readDwgFields(&in); }), -1) << n;
    }
  }
}

TEST_F(LineTest, PointsThatAreNoNumbersNeverReachTheLine) {
  VySmartPtr<VyDbLine> line = make({1, 2, 3}, {4, 5, 6});
  static_cast<VyDbLineImpl*>(line->entityImpl())->m_end.y = std::nan("");
  // DWG data: the stream repairs the value or the read is refused.
  for (VyDbFilerKind kind : {kVyDbFileFiler, kVyDbCopyFiler}) {
    CurveTestStream s(kind);
    line->writeDwgFields(&s);
    s.rewind();
    VySmartPtr<VyDbLine> back = VyDbLine::createNew();
    const int32_t code = dbFilerErrorCode([&] { back->readDwgFields(&s); });
    EXPECT_TRUE(code == -1 || code == 83) << code;
    EXPECT_TRUE(std::isfinite(back->end().y));
  }
  // DXF groups: refused before anything is stored.
  DbDxfRecorder f;
  line->writeDxfFields(&f);
  f.readIndex = 0;
  VySmartPtr<VyDbLine> back = VyDbLine::createNew();
  EXPECT_EQ(dbFilerErrorCode([&] { back->readDxfFields(&f); }), eObjectImproperlyRead);
  EXPECT_EQ(back->end(), VyGePoint3d::kOrigin);
  DbDxfRecorder r(12);
  r.add(11).real = std::nan("");
  EXPECT_EQ(dbFilerErrorCode([&] { back->readDxfFieldsR12(&r); }), eObjectImproperlyRead);
}

// ---- DXF ----

TEST_F(LineTest, DxfWritesDefaultsOnlyWhenAsked) {
  VySmartPtr<VyDbLine> line = make({1, 2, 3}, {4, 5, 6});
  DbDxfRecorder plain;
  line->writeDxfFields(&plain);
  ASSERT_NE(plain.find(100), nullptr);
  EXPECT_NE(plain.find(10), nullptr);
  EXPECT_EQ(plain.find(39), nullptr);
  EXPECT_EQ(plain.find(210), nullptr);
  DbDxfRecorder all;
  all.defaults = true;
  line->writeDxfFields(&all);
  EXPECT_NE(all.find(39), nullptr);
  EXPECT_NE(all.find(210), nullptr);
  DbDxfRecorder bag(33, kVyDbBagFiler);
  line->writeDxfFields(&bag);
  EXPECT_NE(bag.find(210), nullptr);
}

TEST_F(LineTest, DxfRoundTripAndNormalRepair) {
  VySmartPtr<VyDbLine> line = make({1, 2, 3}, {4, 5, 6});
  line->setThickness(-2);
  line->setNormal(VyGeVector3d(1, 1, 0));
  DbDxfRecorder f;
  line->writeDxfFields(&f);
  f.readIndex = 0;
  VySmartPtr<VyDbLine> back = VyDbLine::createNew();
  ASSERT_EQ(back->readDxfFields(&f), eOk);
  EXPECT_EQ(back->start(), VyGePoint3d(1, 2, 3));
  EXPECT_EQ(back->end(), VyGePoint3d(4, 5, 6));
  EXPECT_DOUBLE_EQ(back->thickness(), -2);
  EXPECT_TRUE(curveTestNear(back->normal(), VyGeVector3d(1, 1, 0).normalized()));

  // A zero normal in the file reads as (0, 0, 1).
  for (DbDxfRecItem& i : f.items)
    if (i.code == 210)
      i.point = VyGePoint3d(0, 0, 0);
  f.readIndex = 0;
  VySmartPtr<VyDbLine> repaired = VyDbLine::createNew();
  ASSERT_EQ(repaired->readDxfFields(&f), eOk);
  EXPECT_EQ(repaired->normal(), VyGeVector3d(0, 0, 1));
}

TEST_F(LineTest, Release12LayoutAndElevation) {
  VySmartPtr<VyDbLine> line = make({1, 2, 3}, {4, 5, 6});
  line->setNormal(VyGeVector3d(0, 0, -1));
  DbDxfRecorder f(12);
  line->writeDxfFieldsR12(&f);
  EXPECT_NE(f.find(210), nullptr);
  EXPECT_EQ(f.find(11)->point, VyGePoint3d(4, 5, 6));
  DbDxfRecorder old(11);
  line->writeDxfFieldsR12(&old);
  EXPECT_EQ(old.find(210), nullptr);
  EXPECT_EQ(old.find(11)->point, VyGePoint3d(4, 5, 0));

  struct Case {
    bool withZ;
    double expectedZ;
  };
  for (const Case c : {Case{false, 5.0}, Case{true, 1.0}}) {
    DbDxfRecorder r(12);
    r.add(10).real = 1;
    r.add(20).real = 2;
    if (c.withZ)
      r.add(30).real = 1.0;
    r.add(11).real = 7;
    r.add(21).real = 8;
    r.add(38).real = 5.0;
    r.add(39).real = 0.5;
    r.add(210).real = 0; // a zero normal is ignored
    r.add(1001).text = VyString(u"APP");
    VySmartPtr<VyDbLine> back = VyDbLine::createNew();
    back->setNormal(VyGeVector3d(0, 1, 0));
    ASSERT_EQ(back->readDxfFieldsR12(&r), eOk);
    EXPECT_EQ(back->start(), VyGePoint3d(1, 2, c.expectedZ));
    EXPECT_EQ(back->end().z, c.withZ ? 0.0 : 5.0);
    EXPECT_DOUBLE_EQ(back->thickness(), 0.5);
    EXPECT_EQ(back->normal(), VyGeVector3d(0, 1, 0));
    // Reading stopped at the extended data.
    EXPECT_EQ(r.items[r.readIndex].code, 1001);
  }
}

// A bag filer carries each point, and the normal, whole in its first group.
TEST_F(LineTest, Release12FromABagTakesWholeValues) {
  DbDxfRecorder r(12, kVyDbBagFiler);
  r.add(10).point = VyGePoint3d(1, 2, 3);
  r.add(11).point = VyGePoint3d(4, 5, 6);
  r.add(210).point = VyGePoint3d(0, 0, -1);
  VySmartPtr<VyDbLine> back = VyDbLine::createNew();
  ASSERT_EQ(back->readDxfFieldsR12(&r), eOk);
  EXPECT_EQ(back->start(), VyGePoint3d(1, 2, 3));
  EXPECT_EQ(back->end(), VyGePoint3d(4, 5, 6));
  EXPECT_EQ(back->normal(), VyGeVector3d(0, 0, -1));
}

} // namespace
