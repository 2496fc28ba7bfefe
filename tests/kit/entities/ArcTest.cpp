// The arc entity: angle rules, parameter ranges, area, reverse, transforms, drawing and stored
// forms.
#include <gtest/gtest.h>

#include <memory>

#include "tests/kit/entities/CurveTestSupport.h"
#include "tests/kit/entities/GiRecorder.h"
#include "kit/entities/curves/VyDbArcImpl.h"
#include "kit/geometry/curves/VyGeCircArc3d.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/handles/VyGePlane.h"

namespace {

class ArcTest : public CurveTestRuntime {
protected:
  static VySmartPtr<VyDbArc> make(const VyGePoint3d& c, double r, double s, double e,
                                  const VyGeVector3d& n = VyGeVector3d(0, 0, 1)) {
    VySmartPtr<VyDbArc> arc = VyDbArc::createNew();
    arc->setNormal(n);
    arc->setCenter(c);
    arc->setRadius(r);
    arc->setStartAngle(s);
    arc->setEndAngle(e);
    return arc;
  }
  static double sweepDrawn(const VyDbArc* arc) {
    GiRecordingDraw draw;
    arc->worldDraw(&draw);
    return draw.primitives().empty() ? -1 : draw.primitives()[0].sweep;
  }
};

TEST_F(ArcTest, ClassRecord) {
  ASSERT_NE(VyDbArc::desc(), nullptr);
  EXPECT_EQ(VyDbArc::desc()->name().compare(u"AcDbArc"), 0);
  EXPECT_EQ(vyDbClassForFixedType(17), VyDbArc::desc());
}

TEST_F(ArcTest, AngleSettersNormalize) {
  struct Case {
    double in, out;
  };
  const Case cases[] = {{-kCurveTestPi / 2, 1.5 * kCurveTestPi},
                        {7.0, 7.0 - 2 * kCurveTestPi},
                        {1.0, 1.0},
                        {2 * kCurveTestPi, 0.0},
                        {-2 * kCurveTestPi, 2 * kCurveTestPi}};
  VySmartPtr<VyDbArc> arc = VyDbArc::createNew();
  for (const Case& c : cases) {
    arc->setStartAngle(c.in);
    EXPECT_NEAR(arc->startAngle(), c.out, 1e-12) << c.in;
  }
  const double nan = std::nan("");
  EXPECT_EQ(dbFilerErrorCode([&] { arc->setEndAngle(nan); }), eInvalidInput);
  EXPECT_EQ(dbFilerErrorCode([&] { arc->setEndAngle(HUGE_VAL); }), eInvalidInput);
}

TEST_F(ArcTest, ParametersAcrossTheZeroAngle) {
  VySmartPtr<VyDbArc> arc = make({0, 0, 0}, 1, 1.5 * kCurveTestPi, kCurveTestPi / 2);
  double e = 0;
  ASSERT_EQ(arc->endParam(e), eOk);
  EXPECT_DOUBLE_EQ(e, 2.5 * kCurveTestPi);
  VyGePoint3d p;
  ASSERT_EQ(arc->pointAtParam(0.0, p), eOk); // 0 lies below the start: 2π is added
  EXPECT_TRUE(curveTestNear(p, VyGePoint3d(1, 0, 0)));
  EXPECT_EQ(arc->pointAtParam(kCurveTestPi, p), eInvalidInput);
  EXPECT_NEAR(sweepDrawn(arc.get()), kCurveTestPi, 1e-12);
  EXPECT_FALSE(arc->isClosed());

  double t = 0;
  ASSERT_EQ(arc->paramAtPoint(VyGePoint3d(1, 0, 0), t), eOk);
  EXPECT_NEAR(t, 2 * kCurveTestPi, 1e-12);
  EXPECT_EQ(arc->paramAtPoint(VyGePoint3d(-1, 0, 0), t), eInvalidInput);
  double dist = 0;
  ASSERT_EQ(arc->distAtParam(2 * kCurveTestPi, dist), eOk);
  EXPECT_NEAR(dist, kCurveTestPi / 2, 1e-12);
  EXPECT_EQ(arc->distAtParam(0.0, dist), eInvalidInput);
  ASSERT_EQ(arc->paramAtDist(kCurveTestPi, t), eOk);
  EXPECT_NEAR(t, 2.5 * kCurveTestPi, 1e-12);
  EXPECT_EQ(arc->paramAtDist(4.0, t), eInvalidInput);
  EXPECT_EQ(arc->paramAtDist(-1e-9, t), eInvalidInput);
  VyGeVector3d d;
  EXPECT_EQ(arc->firstDeriv(0.0, d), eInvalidInput);
  ASSERT_EQ(arc->firstDeriv(2 * kCurveTestPi, d), eOk);
  EXPECT_TRUE(curveTestNear(d, VyGeVector3d(0, 1, 0)));
}

TEST_F(ArcTest, EqualAnglesMakeAZeroSweep) {
  VySmartPtr<VyDbArc> arc = make({0, 0, 0}, 2, 1.0, 1.0);
  double s = 0, e = 0;
  arc->startParam(s);
  arc->endParam(e);
  EXPECT_DOUBLE_EQ(s, e);
  EXPECT_DOUBLE_EQ(sweepDrawn(arc.get()), 0.0);
  double a = -1;
  ASSERT_EQ(arc->area(a), eOk);
  EXPECT_DOUBLE_EQ(a, 0.0);
}

TEST_F(ArcTest, PointTolerance) {
  VySmartPtr<VyDbArc> arc = make({0, 0, 0}, 1, 0, kCurveTestPi);
  double t = 0;
  EXPECT_EQ(arc->paramAtPoint(VyGePoint3d(0, 1 + 1e-8, 0), t), eOk);
  EXPECT_NEAR(t, kCurveTestPi / 2, 1e-9);
  EXPECT_EQ(arc->paramAtPoint(VyGePoint3d(0, 1 + 1e-7, 0), t), eInvalidInput);
  EXPECT_EQ(arc->paramAtPoint(VyGePoint3d(0, 0, 0), t), eInvalidInput);
  EXPECT_EQ(arc->paramAtPoint(VyGePoint3d(0, -1, 0), t), eInvalidInput);
}

TEST_F(ArcTest, AreaBetweenArcAndChord) {
  VySmartPtr<VyDbArc> half = make({3, 3, 0}, 2, 0, kCurveTestPi);
  double a = 0;
  ASSERT_EQ(half->area(a), eOk);
  EXPECT_NEAR(a, 2 * kCurveTestPi, 1e-12);
  VySmartPtr<VyDbArc> quarter = make({0, 0, 0}, 1, 0, kCurveTestPi / 2);
  ASSERT_EQ(quarter->area(a), eOk);
  EXPECT_NEAR(a, (kCurveTestPi / 2 - 1) / 2, 1e-12);
}

TEST_F(ArcTest, ReverseFlipsTheNormalAndKeepsThePoints) {
  VySmartPtr<VyDbArc> arc = make({0, 0, 0}, 1, 0, kCurveTestPi / 2);
  VyGePoint3d s0, e0;
  arc->startPoint(s0);
  arc->endPoint(e0);
  ASSERT_EQ(arc->reverse(), eOk);
  EXPECT_EQ(arc->normal(), VyGeVector3d(0, 0, -1));
  EXPECT_NEAR(arc->startAngle(), kCurveTestPi / 2, 1e-12);
  EXPECT_NEAR(arc->endAngle(), kCurveTestPi, 1e-12);
  VyGePoint3d s1, e1;
  arc->startPoint(s1);
  arc->endPoint(e1);
  EXPECT_TRUE(curveTestNear(s1, e0));
  EXPECT_TRUE(curveTestNear(e1, s0));
}

TEST_F(ArcTest, MirrorSwapsTheAngles) {
  VySmartPtr<VyDbArc> arc = make({0, 0, 0}, 1, 0, kCurveTestPi / 2);
  VyGeMatrix3d m;
  m.setToMirroring(VyGePlane(VyGePoint3d::kOrigin, VyGeVector3d(1, 0, 0)));
  ASSERT_EQ(arc->applyTransform(m), eOk);
  EXPECT_EQ(arc->normal(), VyGeVector3d(0, 0, 1));
  EXPECT_NEAR(arc->startAngle(), kCurveTestPi / 2, 1e-12);
  EXPECT_NEAR(arc->endAngle(), kCurveTestPi, 1e-12);

  VyGeMatrix3d move;
  move.setToTranslationBy(VyGeVector3d(1, 1, 0));
  const VyGeMatrix3d turn =
      move * VyGeMatrix3d::makeRotation(kCurveTestPi / 2, VyGeVector3d(0, 0, 1));
  ASSERT_EQ(arc->applyTransform(turn), eOk);
  EXPECT_EQ(arc->center(), VyGePoint3d(1, 1, 0));
  EXPECT_NEAR(arc->startAngle(), kCurveTestPi, 1e-12);
  EXPECT_NEAR(arc->endAngle(), 1.5 * kCurveTestPi, 1e-12);

  VyGeMatrix3d uneven;
  uneven.setToScaling(VyGeScale3d(1, 3, 1));
  EXPECT_EQ(arc->applyTransform(uneven), eCannotTransformByNonUniformScaling);
  EXPECT_NEAR(arc->endAngle(), 1.5 * kCurveTestPi, 1e-12);
  VySmartPtr<VyDbEntity> copy;
  EXPECT_EQ(arc->transformedCopy(uneven, copy), eCannotTransformByNonUniformScaling);
  EXPECT_FALSE(copy);
}

TEST_F(ArcTest, DrawsAnOpenArcFromTheStartVector) {
  VySmartPtr<VyDbArc> arc = make({1, 2, 3}, 2, kCurveTestPi / 2, kCurveTestPi, {0, 0, -1});
  arc->setThickness(4);
  GiRecordingDraw draw;
  arc->setAttributes(&draw.traits);
  EXPECT_TRUE(arc->worldDraw(&draw));
  ASSERT_EQ(draw.primitives().size(), 1u);
  const GiRecordedPrimitive& p = draw.primitives()[0];
  EXPECT_EQ(p.kind, "arc");
  EXPECT_EQ(p.center, VyGePoint3d(1, 2, 3));
  EXPECT_DOUBLE_EQ(p.radius, 2);
  EXPECT_EQ(p.normal, VyGeVector3d(0, 0, -1));
  EXPECT_TRUE(curveTestNear(p.startVector, VyGeVector3d(0, 1, 0)));
  EXPECT_NEAR(p.sweep, kCurveTestPi / 2, 1e-12);
  EXPECT_EQ(p.arcType, 0);
  EXPECT_DOUBLE_EQ(p.traits.thickness, 4);
  // The drawn start and end agree with the curve's.
  VyGePoint3d s;
  arc->startPoint(s);
  EXPECT_TRUE(curveTestNear(p.center + p.startVector * p.radius, s));
}

TEST_F(ArcTest, GeConversions) {
  VySmartPtr<VyDbArc> arc = make({0, 0, 1}, 2, 1.5 * kCurveTestPi, kCurveTestPi / 2);
  VyGeCurve3d* ge = nullptr;
  ASSERT_EQ(arc->toGeCurve(ge), eOk);
  std::unique_ptr<VyGeCurve3d> owned(ge);
  const auto* geArc = static_cast<const VyGeCircArc3d*>(ge);
  VyGePoint3d s, e;
  arc->startPoint(s);
  arc->endPoint(e);
  EXPECT_TRUE(curveTestNear(geArc->startPoint(), s));
  EXPECT_TRUE(curveTestNear(geArc->endPoint(), e));

  VySmartPtr<VyDbArc> back = VyDbArc::createNew();
  ASSERT_EQ(back->setFromGeCurve(*geArc), eOk);
  VyGePoint3d s2, e2;
  back->startPoint(s2);
  back->endPoint(e2);
  EXPECT_TRUE(curveTestNear(s2, s));
  EXPECT_TRUE(curveTestNear(e2, e));
  // A normal the other way round keeps the points and swaps the ends' roles.
  const VyGeVector3d down(0, 0, -1);
  ASSERT_EQ(back->setFromGeCurve(*geArc, &down), eOk);
  EXPECT_EQ(back->normal(), down);
  back->startPoint(s2);
  back->endPoint(e2);
  EXPECT_TRUE(curveTestNear(s2, e));
  EXPECT_TRUE(curveTestNear(e2, s));
  const VyGeCircArc3d full(VyGePoint3d(0, 0, 0), VyGeVector3d(0, 0, 1), 1.0);
  EXPECT_EQ(back->setFromGeCurve(full), eWrongObjectType);
}

TEST_F(ArcTest, SubEntityIsACopy) {
  VySmartPtr<VyDbArc> arc = make({0, 0, 0}, 3, 0, 1);
  VySmartPtr<VyDbEntity> sub = arc->entityForPath(VyDbFullSubentPath());
  VyDbArc* copy = VyDbArc::cast(sub.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, arc.get());
  EXPECT_DOUBLE_EQ(copy->radius(), 3);
}

// ---- Stored forms ----

TEST_F(ArcTest, DwgRoundTripAndAnglesNormalizedOnRead) {
  VySmartPtr<VyDbArc> arc = make({1, 2, 3}, 4, 0.5, 2.0, {0, 1, 1});
  CurveTestStream s;
  arc->writeDwgFields(&s);
  s.rewind();
  VySmartPtr<VyDbArc> back = VyDbArc::createNew();
  ASSERT_EQ(back->readDwgFields(&s), eOk);
  EXPECT_TRUE(curveTestNear(back->center(), VyGePoint3d(1, 2, 3)));
  EXPECT_DOUBLE_EQ(back->startAngle(), 0.5);
  EXPECT_DOUBLE_EQ(back->endAngle(), 2.0);

  // Angles beyond 2π in the data: the curve and the drawing agree on the arc.
  VyDbArcImpl* d = static_cast<VyDbArcImpl*>(arc->entityImpl());
  d->m_startAngle = 0.0;
  d->m_endAngle = 401.0 * kCurveTestPi / 180.0;
  CurveTestStream s2(kVyDbCopyFiler);
  arc->writeDwgFields(&s2);
  VyArray<uint8_t> bytes = s2.closeWrite();
  CurveTestStream in(kVyDbCopyFiler);
  in.openReadBytes(bytes);
  ASSERT_EQ(back->readDwgFields(&in), eOk);
  double e = 0;
  back->endParam(e);
  EXPECT_NEAR(e, 41.0 * kCurveTestPi / 180.0, 1e-12);
  EXPECT_NEAR(sweepDrawn(back.get()), e, 1e-12);

  for (uint32_t n : {0u, 8u, 40u, bytes.length() - 1}) {
    VyArray<uint8_t> cut = bytes;
    cut.resize(n);
    CurveTestStream t(kVyDbCopyFiler);
    t.openReadBytes(cut);
    VySmartPtr<VyDbArc> b = VyDbArc::createNew();
    EXPECT_NE(dbFilerErrorCode([&] { b->readDwgFields(&t); }), -1) << n;
  }
}

TEST_F(ArcTest, DxfGroupsOfBothSubclasses) {
  VySmartPtr<VyDbArc> arc = make({2, 0, 0}, 1, 0.25, 1.75, {0, 0, -1});
  DbDxfRecorder f;
  arc->writeDxfFields(&f);
  int markers = 0;
  for (const DbDxfRecItem& i : f.items)
    if (i.code == 100)
      ++markers;
  EXPECT_EQ(markers, 3); // entity, circle, arc
  ASSERT_NE(f.find(50), nullptr);
  EXPECT_DOUBLE_EQ(f.find(50)->real, 0.25);
  EXPECT_DOUBLE_EQ(f.find(51)->real, 1.75);
  EXPECT_TRUE(curveTestNear(f.find(10)->point, VyGePoint3d(-2, 0, 0)));

  // Angles read from the file are brought into range.
  for (DbDxfRecItem& i : f.items)
    if (i.code == 51)
      i.real = 1.75 + 4 * kCurveTestPi;
  f.readIndex = 0;
  VySmartPtr<VyDbArc> back = VyDbArc::createNew();
  ASSERT_EQ(back->readDxfFields(&f), eOk);
  EXPECT_TRUE(curveTestNear(back->center(), VyGePoint3d(2, 0, 0)));
  EXPECT_DOUBLE_EQ(back->startAngle(), 0.25);
  EXPECT_NEAR(back->endAngle(), 1.75, 1e-12);
}

TEST_F(ArcTest, Release12Groups) {
  VySmartPtr<VyDbArc> arc = make({1, 2, 3}, 4, 0.5, 1.5);
  DbDxfRecorder f(12);
  arc->writeDxfFieldsR12(&f);
  ASSERT_NE(f.find(50), nullptr);
  EXPECT_DOUBLE_EQ(f.find(51)->real, 1.5);

  DbDxfRecorder r(12);
  r.add(10).real = 1;
  r.add(20).real = 2;
  r.add(40).real = 3;
  r.add(50).real = -kCurveTestPi / 2;
  r.add(51).real = 0.5;
  r.add(62).integer = 1;
  VySmartPtr<VyDbArc> back = VyDbArc::createNew();
  ASSERT_EQ(back->readDxfFieldsR12(&r), eOk);
  EXPECT_EQ(back->center(), VyGePoint3d(1, 2, 0));
  EXPECT_DOUBLE_EQ(back->radius(), 3);
  EXPECT_NEAR(back->startAngle(), 1.5 * kCurveTestPi, 1e-12);
  EXPECT_DOUBLE_EQ(back->endAngle(), 0.5);
  EXPECT_EQ(back->colorIndex(), 1);
}

} // namespace
