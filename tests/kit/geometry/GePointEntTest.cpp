#include <gtest/gtest.h>

#include "tests/kit/geometry/GeCurveTestSupport.h"
#include "tests/kit/geometry/GeValueTestSupport.h"
#include "kit/geometry/core/VyGeContext.h"
#include "kit/geometry/curves/VyGePointEntImpl.h"
#include "kit/geometry/curves/VyGePointOnCurve2d.h"
#include "kit/geometry/curves/VyGePointOnCurve3d.h"
#include "kit/geometry/curves/VyGePosition2d.h"
#include "kit/geometry/curves/VyGePosition3d.h"

TEST(GePointEntTest, NewPointOnCurveIsUnbound) {
  VyGePointOnCurve3d pnt;
  EXPECT_EQ(pnt.type(), kPointOnCurve3d);
  EXPECT_TRUE(pnt.isKindOf(kPointEnt3d));
  EXPECT_TRUE(pnt.isKindOf(kEntity3d));
  EXPECT_EQ(pnt.parameter(), 0.0);
  EXPECT_EQ(pnt.curve(), nullptr);
  EXPECT_EQ(geValueThrownCode([&] { pnt.point(); }), eNotInitializedYet);
  GeValueErrorRecorder rec;
  EXPECT_TRUE(pnt.point().isEqualTo(VyGePoint3d()));
  EXPECT_TRUE(pnt.deriv(1).isEqualTo(VyGeVector3d()));
  EXPECT_EQ(GeValueErrorRecorder::codes(),
            (std::vector<int>{eNotInitializedYet, eNotInitializedYet}));

  VyGePointOnCurve2d pnt2;
  EXPECT_EQ(pnt2.type(), kPointOnCurve2d);
  EXPECT_TRUE(pnt2.point().isEqualTo(VyGePoint2d()));
}

TEST(GePointEntTest, PointOnALine) {
  VyGeCurve3d line = geCurveTestLine(VyGePoint3d(), VyGeVector3d(1, 0, 0), -10, 10);
  VyGePointOnCurve3d pnt;
  EXPECT_TRUE(pnt.point(line, 2.5).isEqualTo(VyGePoint3d(2.5, 0, 0)));
  EXPECT_EQ(pnt.curve(), &line);
  EXPECT_EQ(pnt.parameter(), 2.5);
  EXPECT_TRUE(pnt.point3d().isEqualTo(VyGePoint3d(2.5, 0, 0)));
  EXPECT_EQ(&pnt.setParameter(-1.0), &pnt);
  EXPECT_TRUE(pnt.point().isEqualTo(VyGePoint3d(-1, 0, 0)));
  EXPECT_TRUE(pnt.point(4.0).isEqualTo(VyGePoint3d(4, 0, 0)));
  EXPECT_EQ(&pnt.setCurve(nullptr), &pnt);
  EXPECT_EQ(pnt.curve(), nullptr);
}

TEST(GePointEntTest, EqualityOfPointsOnCurves) {
  VyGeCurve3d line = geCurveTestLine(VyGePoint3d(), VyGeVector3d(1, 0, 0));
  VyGeCurve3d same = geCurveTestLine(VyGePoint3d(), VyGeVector3d(1, 0, 0));
  VyGeCurve3d other = geCurveTestLine(VyGePoint3d(), VyGeVector3d(0, 1, 0));
  const struct {
    const VyGeCurve3d* c1;
    double t1;
    const VyGeCurve3d* c2;
    double t2;
    bool equal;
  } cases[] = {
      {&line, 1.0, &line, 1.0 + 5e-11, true}, {&line, 1.0, &same, 1.0, true},
      {&line, 1.0, &line, 1.1, false},        {&line, 1.0, &other, 1.0, false},
      {&line, 1.0, nullptr, 1.0, false},
  };
  for (const auto& k : cases) {
    VyGePointOnCurve3d a, b;
    a.setCurve(k.c1).setParameter(k.t1);
    b.setCurve(k.c2).setParameter(k.t2);
    EXPECT_EQ(a.isEqualTo(b), k.equal) << k.t1 << " " << k.t2;
  }
  VyGePointOnCurve3d a(line, 1.0);
  EXPECT_FALSE(a.isEqualTo(VyGePosition3d(1, 0, 0)));
}

TEST(GePointEntTest, CopyRefersToTheSameCurve) {
  VyGeCurve3d line = geCurveTestLine(VyGePoint3d(), VyGeVector3d(1, 0, 0));
  VyGePointOnCurve3d a(line, 0.5);
  {
    VyGePointOnCurve3d b(a);
    EXPECT_EQ(b.curve(), &line);
    EXPECT_NE(b.impl(), a.impl());
    EXPECT_EQ(b.parameter(), 0.5);
  }
  EXPECT_TRUE(line.pointAtParam(1.0).isEqualTo(VyGePoint3d(1, 0, 0)));
  VyGeEntity3d* c = a.copy();
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->isEqualTo(a));
  delete c;
}

TEST(GePointEntTest, DerivativesAndCurvature) {
  VyGeCurve3d circle = geCurveTestCircle(2.0);
  VyGePointOnCurve3d pnt(circle, 0.0);
  EXPECT_TRUE(pnt.deriv(1).isEqualTo(VyGeVector3d(0, 2, 0)));
  EXPECT_TRUE(pnt.deriv(3, kGeCurveTestPi / 2).isEqualTo(VyGeVector3d(2, 0, 0)));
  EXPECT_EQ(pnt.parameter(), kGeCurveTestPi / 2);
  double k = 0.0;
  ASSERT_TRUE(pnt.curvature(k));
  EXPECT_NEAR(k, 0.5, 1e-12);
  EXPECT_FALSE(pnt.isSingular());
  EXPECT_EQ(geValueThrownCode([&] { pnt.deriv(4); }), eInvalidInput);
  EXPECT_EQ(geValueThrownCode([&] { pnt.deriv(0); }), eInvalidInput);

  VyGeCurve3d still = geCurveTestLine(VyGePoint3d(1, 1, 1), VyGeVector3d());
  VyGePointOnCurve3d stuck(still, 0.3);
  EXPECT_TRUE(stuck.isSingular());
  EXPECT_FALSE(stuck.curvature(k));
  EXPECT_EQ(k, 0.0);

  VyGeCurve2d c2(new GeCurveTestCircle2dImpl(4.0, 0.0, 1.0));
  VyGePointOnCurve2d p2(c2, 0.0);
  ASSERT_TRUE(p2.curvature(0.5, k));
  EXPECT_NEAR(k, 0.25, 1e-12); // counter-clockwise: positive
  EXPECT_TRUE(p2.point2d().isEqualTo(c2.pointAtParam(0.5)));
  EXPECT_TRUE(p2.deriv(2).isEqualTo(VyGeVector2d(-4 * std::cos(0.5), -4 * std::sin(0.5))));
}

TEST(GePointEntTest, Positions) {
  VyGePosition3d pos(VyGePoint3d(0.1, -2, 7e8));
  EXPECT_EQ(pos.type(), kPosition3d);
  EXPECT_TRUE(pos.isKindOf(kPointEnt3d));
  EXPECT_EQ(pos.point3d().x, 0.1);
  EXPECT_EQ(pos.point3d().z, 7e8);
  EXPECT_EQ(&pos.set(1, 2, 3), &pos);
  EXPECT_TRUE(pos.point3d().isEqualTo(VyGePoint3d(1, 2, 3), VyGeTolerance(0, 0)));
  EXPECT_TRUE(pos.isEqualTo(VyGePosition3d(1 + 5e-11, 2, 3)));
  EXPECT_FALSE(pos.isEqualTo(VyGePosition3d(1.1, 2, 3)));
  VyGePosition3d copy(pos);
  EXPECT_TRUE(copy.isEqualTo(pos));

  VyGePosition2d p2(3, 4);
  EXPECT_EQ(p2.type(), kPosition2d);
  EXPECT_TRUE(p2.point2d().isEqualTo(VyGePoint2d(3, 4)));
  EXPECT_TRUE(p2.isEqualTo(VyGePosition2d(3, 4 + 5e-11)));
  EXPECT_FALSE(p2.isEqualTo(VyGePointOnCurve2d()));
}

TEST(GePointEntTest, BaseClassesReportNotImplemented) {
  VyGePointEnt3dImpl base3;
  EXPECT_EQ(base3.type(), kPointEnt3d);
  EXPECT_EQ(geValueThrownCode([&] { base3.point3d(); }), eNotImplementedYet);
  EXPECT_EQ(geValueThrownCode([&] { base3.copy(); }), eNotImplementedYet);
  VyGePointEnt2dImpl base2;
  EXPECT_EQ(geValueThrownCode([&] { base2.point2d(); }), eNotImplementedYet);
  GeValueErrorRecorder rec;
  VyGePoint3d r(5, 5, 5);
  EXPECT_TRUE(base3.toPoint3d(r).isEqualTo(VyGePoint3d()));
  EXPECT_FALSE(base2.isEqualTo(base2));
}

TEST(GePointEntTest, PoolReusesBlocks) {
  { VyGePosition3d warm; }
  VyGeImplPool& pool = VyGePosition3dImpl::implPool();
  const size_t used = pool.usedCount();
  const size_t freeBefore = pool.freeCount();
  ASSERT_GE(freeBefore, 1u);
  {
    VyGePosition3d a(VyGePoint3d(1, 2, 3));
    EXPECT_EQ(pool.usedCount(), used + 1);
    EXPECT_EQ(pool.freeCount(), freeBefore - 1);
  }
  EXPECT_EQ(pool.usedCount(), used);
  EXPECT_EQ(pool.freeCount(), freeBefore);
}
