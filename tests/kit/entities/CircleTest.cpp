// The circle entity: curve queries, conversions, transforms, drawing and stored forms (with the
// center in the OCS of the normal).
#include <gtest/gtest.h>

#include <memory>

#include "tests/kit/entities/CurveTestSupport.h"
#include "tests/kit/entities/GiRecorder.h"
#include "kit/entities/curves/VyDbCircleImpl.h"
#include "kit/geometry/curves/VyGeCircArc3d.h"
#include "kit/geometry/curves/VyGeEllipArc3d.h"
#include "kit/geometry/curves/VyGeLineSeg3d.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/handles/VyGePlane.h"

namespace {

class CircleTest : public CurveTestRuntime {
protected:
  static VySmartPtr<VyDbCircle> make(const VyGePoint3d& c, double r,
                                     const VyGeVector3d& n = VyGeVector3d(0, 0, 1)) {
    VySmartPtr<VyDbCircle> circle = VyDbCircle::createNew();
    circle->setNormal(n);
    circle->setCenter(c);
    circle->setRadius(r);
    return circle;
  }
};

TEST_F(CircleTest, ClassRecord) {
  ASSERT_NE(VyDbCircle::desc(), nullptr);
  EXPECT_EQ(VyDbCircle::desc()->name().compare(u"AcDbCircle"), 0);
  EXPECT_EQ(vyDbClassForFixedType(18), VyDbCircle::desc());
  EXPECT_TRUE(VyDbCircle::desc()->derivesFrom(VyDbCurve::desc()));
}

TEST_F(CircleTest, CurveQueriesFollowTheAngle) {
  VySmartPtr<VyDbCircle> c = make({1, 1, 0}, 2);
  EXPECT_TRUE(c->isClosed());
  EXPECT_TRUE(c->isPeriodic());
  double v = 0;
  ASSERT_EQ(c->endParam(v), eOk);
  EXPECT_DOUBLE_EQ(v, 2 * kCurveTestPi);
  VyGePoint3d p;
  ASSERT_EQ(c->pointAtParam(kCurveTestPi / 2, p), eOk);
  EXPECT_TRUE(curveTestNear(p, VyGePoint3d(1, 3, 0)));
  ASSERT_EQ(c->startPoint(p), eOk);
  EXPECT_TRUE(curveTestNear(p, VyGePoint3d(3, 1, 0)));
  ASSERT_EQ(c->area(v), eOk);
  EXPECT_DOUBLE_EQ(v, 4 * kCurveTestPi);
  VyGeVector3d d;
  ASSERT_EQ(c->firstDeriv(0, d), eOk);
  EXPECT_TRUE(curveTestNear(d, VyGeVector3d(0, 2, 0)));
  ASSERT_EQ(c->secondDeriv(0, d), eOk);
  EXPECT_TRUE(curveTestNear(d, VyGeVector3d(-2, 0, 0)));
  ASSERT_EQ(c->distAtParam(kCurveTestPi, v), eOk);
  EXPECT_DOUBLE_EQ(v, 2 * kCurveTestPi);
  ASSERT_EQ(c->paramAtDist(kCurveTestPi, v), eOk);
  EXPECT_DOUBLE_EQ(v, kCurveTestPi / 2);

  struct Case {
    VyGePoint3d point;
    VyResult result;
    double param;
  };
  const Case cases[] = {{{1, 5, 0}, eOk, kCurveTestPi / 2}, // not on the circle, still answered
                        {{0, 1, 0}, eOk, kCurveTestPi},
                        {{1, 0, 0}, eOk, 1.5 * kCurveTestPi},
                        {{1, 1, 0}, eInvalidInput, -1},
                        {{3, 1, 1}, eInvalidInput, -1}};
  for (const Case& k : cases) {
    double t = -1;
    EXPECT_EQ(c->paramAtPoint(k.point, t), k.result);
    EXPECT_NEAR(t, k.param, 1e-12);
  }
}

TEST_F(CircleTest, ZeroRadiusHasNoParameterForADistance) {
  VySmartPtr<VyDbCircle> c = make({0, 0, 0}, 0);
  double t = 5;
  EXPECT_EQ(c->paramAtDist(1.0, t), eDegenerateGeometry);
  EXPECT_DOUBLE_EQ(t, 5);
  VyGePoint3d p;
  EXPECT_EQ(c->pointAtDist(0.0, p), eDegenerateGeometry);
}

TEST_F(CircleTest, GeConversions) {
  VySmartPtr<VyDbCircle> c = make({1, 2, 3}, 4, VyGeVector3d(0, 1, 0));
  VyGeCurve3d* ge = nullptr;
  ASSERT_EQ(c->toGeCurve(ge), eOk);
  std::unique_ptr<VyGeCurve3d> owned(ge);
  ASSERT_EQ(ge->type(), kCircArc3d);
  EXPECT_TRUE(ge->isClosed());
  const auto* arc = static_cast<const VyGeCircArc3d*>(ge);
  EXPECT_DOUBLE_EQ(arc->radius(), 4);
  VyGePoint3d start;
  c->startPoint(start);
  EXPECT_TRUE(curveTestNear(arc->startPoint(), start));

  VySmartPtr<VyDbCircle> other = VyDbCircle::createNew();
  ASSERT_EQ(other->setFromGeCurve(*arc), eOk);
  EXPECT_EQ(other->center(), VyGePoint3d(1, 2, 3));
  EXPECT_DOUBLE_EQ(other->radius(), 4);
  EXPECT_EQ(other->normal(), VyGeVector3d(0, 1, 0));
  const VyGeCircArc3d open(VyGePoint3d(0, 0, 0), VyGeVector3d(0, 0, 1), VyGeVector3d(1, 0, 0), 1, 0,
                           kCurveTestPi);
  EXPECT_EQ(other->setFromGeCurve(open), eWrongObjectType);
  EXPECT_EQ(other->setFromGeCurve(VyGeLineSeg3d(VyGePoint3d(0, 0, 0), VyGePoint3d(1, 0, 0))),
            eWrongObjectType);
  EXPECT_DOUBLE_EQ(other->radius(), 4);
}

TEST_F(CircleTest, TransformKeepsCirclesOrRefusesTheMatrix) {
  VySmartPtr<VyDbCircle> c = make({1, 0, 0}, 2);
  c->setThickness(1);
  VyGeMatrix3d m;
  m.setToScaling(2.0);
  ASSERT_EQ(c->applyTransform(m), eOk);
  EXPECT_DOUBLE_EQ(c->radius(), 4);
  EXPECT_DOUBLE_EQ(c->thickness(), 2);
  EXPECT_EQ(c->center(), VyGePoint3d(2, 0, 0));

  m.setToMirroring(VyGePlane(VyGePoint3d::kOrigin, VyGeVector3d(1, 0, 0)));
  ASSERT_EQ(c->applyTransform(m), eOk);
  EXPECT_EQ(c->center(), VyGePoint3d(-2, 0, 0));
  EXPECT_DOUBLE_EQ(c->radius(), 4);

  // Uneven scaling, shear and a collapsing matrix are refused; nothing changes.
  VyGeMatrix3d uneven;
  uneven.setToScaling(VyGeScale3d(2, 1, 1));
  VyGeMatrix3d shear;
  shear.entry[0][1] = 0.5;
  VyGeMatrix3d flat;
  flat.setToScaling(VyGeScale3d(0, 0, 1));
  for (const VyGeMatrix3d* bad : {&uneven, &shear, &flat}) {
    EXPECT_EQ(c->applyTransform(*bad), eCannotTransformByNonUniformScaling);
    EXPECT_EQ(c->center(), VyGePoint3d(-2, 0, 0));
    EXPECT_DOUBLE_EQ(c->radius(), 4);
  }
}

TEST_F(CircleTest, TransformedCopyUnderUnevenScalingIsAnErrorWithoutAnEllipse) {
  VySmartPtr<VyDbCircle> c = make({1, 0, 0}, 2);
  VyGeMatrix3d uneven;
  uneven.setToScaling(VyGeScale3d(2, 1, 1));
  VySmartPtr<VyDbEntity> copy;
  // No ellipse class is registered here: the geometry is not silently turned into a line.
  EXPECT_EQ(c->transformedCopy(uneven, copy), eCannotTransformByNonUniformScaling);
  EXPECT_FALSE(copy);
  VyGeMatrix3d move;
  move.setToTranslationBy(VyGeVector3d(0, 0, 5));
  ASSERT_EQ(c->transformedCopy(move, copy), eOk);
  VyDbCircle* moved = VyDbCircle::cast(copy.get());
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved->center(), VyGePoint3d(1, 0, 5));
  EXPECT_EQ(c->center(), VyGePoint3d(1, 0, 0));
}

// A stand-in for the ellipse entity at its fixed type: it takes an elliptic arc and transforms
// it as the geometry library does.
class CircleTestEllipse : public VyDbCurve {
public:
  static VySmartPtr<VyRxObject> create() {
    return VySmartPtr<VyRxObject>(static_cast<VyRxObject*>(new CircleTestEllipse()),
                                  kVyRxObjAttach);
  }
  VyGeEllipArc3d shape;
  VyResult setFromGeCurve(const VyGeCurve3d& curve, const VyGeVector3d*,
                          const VyGeTolerance&) override {
    if (curve.type() != kEllipArc3d)
      return eWrongObjectType;
    shape = static_cast<const VyGeEllipArc3d&>(curve);
    return eOk;
  }

protected:
  VyResult subTransformBy(const VyGeMatrix3d& matrix) override {
    shape.transformBy(matrix);
    return eOk;
  }
};

TEST_F(CircleTest, TransformedCopyUnderUnevenScalingIsAnEllipseWhenOneCanBeMade) {
  VyDbFixedTypeClassMap::registerClass(35, VyDbCurve::desc(), CircleTestEllipse::create,
                                       VyString(u"AcDbEllipse"), VyString(u"ELLIPSE"), 19, 0, 0,
                                       387);
  VySmartPtr<VyDbCircle> c = make({1, 0, 0}, 2);
  c->setColorIndex(3);
  VyGeMatrix3d uneven;
  uneven.setToScaling(VyGeScale3d(2, 1, 1));
  VySmartPtr<VyDbEntity> copy;
  const VyResult r = c->transformedCopy(uneven, copy);
  VyDbFixedTypeClassMap::unregisterClass(35);
  ASSERT_EQ(r, eOk);
  auto* ellipse = dynamic_cast<CircleTestEllipse*>(copy.get());
  ASSERT_NE(ellipse, nullptr);
  EXPECT_TRUE(curveTestNear(ellipse->shape.center(), VyGePoint3d(2, 0, 0)));
  EXPECT_NEAR(ellipse->shape.majorRadius(), 4, 1e-9);
  EXPECT_NEAR(ellipse->shape.minorRadius(), 2, 1e-9);
  EXPECT_EQ(ellipse->colorIndex(), 3);
  // The circle itself is unchanged.
  EXPECT_DOUBLE_EQ(c->radius(), 2);
}

TEST_F(CircleTest, DrawsACircleWithThicknessInTheTraits) {
  VySmartPtr<VyDbCircle> c = make({1, 2, 3}, 4, VyGeVector3d(0, 0, -1));
  c->setThickness(2.5);
  GiRecordingDraw draw;
  c->setAttributes(&draw.traits);
  EXPECT_TRUE(c->worldDraw(&draw));
  ASSERT_EQ(draw.primitives().size(), 1u);
  const GiRecordedPrimitive& p = draw.primitives()[0];
  EXPECT_EQ(p.kind, "circle");
  EXPECT_EQ(p.center, VyGePoint3d(1, 2, 3));
  EXPECT_DOUBLE_EQ(p.radius, 4);
  EXPECT_EQ(p.normal, VyGeVector3d(0, 0, -1));
  EXPECT_DOUBLE_EQ(p.traits.thickness, 2.5);
}

TEST_F(CircleTest, PlaneKindOne) {
  VySmartPtr<VyDbCircle> c = make({1, 2, 3}, 4, VyGeVector3d(1, 0, 0));
  VyGePlane plane;
  int32_t kind = 0;
  ASSERT_EQ(c->getPlane(plane, kind), eOk);
  EXPECT_EQ(kind, 1);
  EXPECT_TRUE(plane.isOn(VyGePoint3d(1, 7, 7)));
}

// ---- Stored forms ----

TEST_F(CircleTest, DwgRoundTripHoldsTheCenterInOcs) {
  for (const VyGeVector3d& n :
       {VyGeVector3d(0, 0, 1), VyGeVector3d(0, 0, -1), VyGeVector3d(0.3, -0.4, 0.5)}) {
    for (VyDbFilerKind kind : {kVyDbFileFiler, kVyDbCopyFiler}) {
      VySmartPtr<VyDbCircle> c = make({2, -1, 7}, 3, n);
      c->setThickness(-1);
      CurveTestStream s(kind);
      c->writeDwgFields(&s);
      s.rewind();
      VySmartPtr<VyDbCircle> back = VyDbCircle::createNew();
      ASSERT_EQ(back->readDwgFields(&s), eOk);
      EXPECT_TRUE(curveTestNear(back->center(), VyGePoint3d(2, -1, 7)));
      EXPECT_DOUBLE_EQ(back->radius(), 3);
      EXPECT_DOUBLE_EQ(back->thickness(), -1);
      EXPECT_TRUE(curveTestNear(back->normal(), n.normalized()));
    }
  }
}

TEST_F(CircleTest, DamagedDwgRadiusReadsAsZeroAndTruncationThrows) {
  VySmartPtr<VyDbCircle> c = make({0, 0, 0}, 1);
  static_cast<VyDbCircleImpl*>(c->entityImpl())->m_radius = -3;
  CurveTestStream s(kVyDbCopyFiler);
  c->writeDwgFields(&s);
  VyArray<uint8_t> bytes = s.closeWrite();
  CurveTestStream in(kVyDbCopyFiler);
  in.openReadBytes(bytes);
  VySmartPtr<VyDbCircle> back = VyDbCircle::createNew();
  ASSERT_EQ(back->readDwgFields(&in), eOk);
  EXPECT_DOUBLE_EQ(back->radius(), 0.0);
  for (uint32_t n : {0u, 5u, 30u, bytes.length() - 1}) {
    VyArray<uint8_t> cut = bytes;
    cut.resize(n);
    CurveTestStream t(kVyDbCopyFiler);
    t.openReadBytes(cut);
    VySmartPtr<VyDbCircle> b = VyDbCircle::createNew();
    EXPECT_NE(dbFilerErrorCode([&] { b->readDwgFields(&t); }), -1) << n;
  }
}

TEST_F(CircleTest, CentersAndRadiiThatAreNoNumbersNeverReachTheCircle) {
  VySmartPtr<VyDbCircle> c = make({1, 2, 3}, 4);
  static_cast<VyDbCircleImpl*>(c->entityImpl())->m_center.x = HUGE_VAL;
  static_cast<VyDbCircleImpl*>(c->entityImpl())->m_radius = std::nan("");
  CurveTestStream s(kVyDbCopyFiler);
  c->writeDwgFields(&s);
  s.rewind();
  VySmartPtr<VyDbCircle> back = VyDbCircle::createNew();
  const int32_t code = dbFilerErrorCode([&] { back->readDwgFields(&s); });
  EXPECT_TRUE(code == -1 || code == 83) << code;
  EXPECT_TRUE(std::isfinite(back->center().x));
  EXPECT_TRUE(std::isfinite(back->radius()));
  DbDxfRecorder f;
  c->writeDxfFields(&f);
  f.readIndex = 0;
  EXPECT_EQ(dbFilerErrorCode([&] { back->readDxfFields(&f); }), eObjectImproperlyRead);
}

TEST_F(CircleTest, BagFilerTakesTheElevationAsCenterZ) {
  VySmartPtr<VyDbCircle> c = make({1, 2, 3}, 4);
  DbDxfRecorder f(33, kVyDbBagFiler);
  c->writeDxfFields(&f);
  ASSERT_NE(f.find(210), nullptr); // the bag filer always gets the normal
  f.add(38).real = 9;
  for (VyDbFilerKind kind : {kVyDbBagFiler, kVyDbFileFiler}) {
    f.m_kind = kind;
    f.readIndex = 0;
    VySmartPtr<VyDbCircle> back = VyDbCircle::createNew();
    ASSERT_EQ(back->readDxfFields(&f), eOk);
    EXPECT_EQ(back->center(), VyGePoint3d(1, 2, kind == kVyDbBagFiler ? 9 : 3));
  }
}

TEST_F(CircleTest, DxfWritesTheOcsCenterAndReadsItBack) {
  VySmartPtr<VyDbCircle> c = make({2, 0, 0}, 1.5, VyGeVector3d(0, 0, -1));
  DbDxfRecorder f;
  c->writeDxfFields(&f);
  ASSERT_NE(f.find(10), nullptr);
  EXPECT_TRUE(curveTestNear(f.find(10)->point, VyGePoint3d(-2, 0, 0)));
  ASSERT_NE(f.find(210), nullptr);
  EXPECT_EQ(f.find(210)->point, VyGePoint3d(0, 0, -1));
  EXPECT_EQ(f.find(39), nullptr);
  f.readIndex = 0;
  VySmartPtr<VyDbCircle> back = VyDbCircle::createNew();
  ASSERT_EQ(back->readDxfFields(&f), eOk);
  EXPECT_TRUE(curveTestNear(back->center(), VyGePoint3d(2, 0, 0)));
  EXPECT_DOUBLE_EQ(back->radius(), 1.5);
  EXPECT_EQ(back->normal(), VyGeVector3d(0, 0, -1));

  // Without the subclass marker nothing of the circle is read.
  DbDxfRecorder bare;
  bare.add(10).point = VyGePoint3d(5, 5, 5);
  VySmartPtr<VyDbCircle> none = VyDbCircle::createNew();
  ASSERT_EQ(none->readDxfFields(&bare), eOk);
  EXPECT_EQ(none->center(), VyGePoint3d::kOrigin);
}

TEST_F(CircleTest, Release12GroupsAndElevation) {
  VySmartPtr<VyDbCircle> c = make({1, 2, 3}, 4);
  DbDxfRecorder old(11);
  c->writeDxfFieldsR12(&old);
  EXPECT_EQ(old.find(10)->point, VyGePoint3d(1, 2, 0));
  EXPECT_EQ(old.find(210), nullptr);

  for (bool withZ : {false, true}) {
    DbDxfRecorder r(12);
    r.add(10).real = 1;
    r.add(20).real = 2;
    if (withZ)
      r.add(30).real = 9;
    r.add(38).real = 5;
    r.add(40).real = 6;
    r.add(210).real = 0;
    r.add(220).real = 0;
    r.add(230).real = -3;
    VySmartPtr<VyDbCircle> back = VyDbCircle::createNew();
    ASSERT_EQ(back->readDxfFieldsR12(&r), eOk);
    EXPECT_EQ(back->normal(), VyGeVector3d(0, 0, -1));
    // The OCS of (0, 0, -1) flips x and z.
    EXPECT_TRUE(curveTestNear(back->center(), VyGePoint3d(-1, 2, withZ ? -9 : -5)));
    EXPECT_DOUBLE_EQ(back->radius(), 6);
  }
}

// A bag filer carries the centre and the normal whole in their first groups.
TEST_F(CircleTest, Release12FromABagTakesWholeValues) {
  DbDxfRecorder r(12, kVyDbBagFiler);
  r.add(10).point = VyGePoint3d(1, 2, 3);
  r.add(40).real = 6;
  r.add(210).point = VyGePoint3d(0, 0, -1);
  VySmartPtr<VyDbCircle> back = VyDbCircle::createNew();
  ASSERT_EQ(back->readDxfFieldsR12(&r), eOk);
  EXPECT_EQ(back->normal(), VyGeVector3d(0, 0, -1));
  // The OCS of (0, 0, -1) flips x and z.
  EXPECT_TRUE(curveTestNear(back->center(), VyGePoint3d(-1, 2, -3)));
  EXPECT_DOUBLE_EQ(back->radius(), 6);
}

} // namespace
