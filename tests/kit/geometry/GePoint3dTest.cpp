#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tests/kit/geometry/GeValueTestSupport.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeScale3d.h"
#include "kit/geometry/core/VyGeVector3d.h"

namespace {

constexpr double gePoint3dPi = std::numbers::pi;

TEST(GePoint3dTest, VectorLengthIsOverflowSafe) {
  EXPECT_NEAR(VyGeVector3d(1e200, 1e200, 0).length() / 1e200, std::sqrt(2.0), 1e-15);
  EXPECT_NEAR(VyGeVector3d(1e-200, 1e-200, 0).length() / 1e-200, std::sqrt(2.0), 1e-15);
  EXPECT_EQ(VyGeVector3d().length(), 0.0);
  EXPECT_DOUBLE_EQ(VyGeVector3d(3, 4, 12).length(), 13.0);
}

TEST(GePoint3dTest, ZeroLengthAndCoordinateWiseEquality) {
  EXPECT_TRUE(VyGeVector3d(1e-11, 0, 0).isZeroLength());
  EXPECT_FALSE(VyGeVector3d(1.1e-10, 0, 0).isZeroLength());
  // Coordinate-wise: each coordinate within 1e-10, though the distance is 1.41e-10.
  EXPECT_TRUE(VyGeVector3d(1e-10, 0, 0) == VyGeVector3d(0, 1e-10, 0));
  EXPECT_TRUE(VyGeVector3d(1, 2, 3) != VyGeVector3d(1, 2, 3.001));
}

TEST(GePoint3dTest, NormalizeReportsZeroVectorAndLeavesItUnchanged) {
  EXPECT_EQ(geValueThrownCode([] { VyGeVector3d(0, 0, 0).normalize(); }), eInvalidInput);
  {
    GeValueErrorRecorder recorder;
    VyGeVector3d v(5e-11, 0, 0);
    v.normalize();
    EXPECT_EQ(v.x, 5e-11);
    ASSERT_EQ(GeValueErrorRecorder::codes().size(), 1u);
    EXPECT_EQ(GeValueErrorRecorder::codes()[0], eInvalidInput);
  }
  VyGeStatus status = kGeOk;
  VyGeVector3d v(5e-11, 0, 0);
  v.normalize(gTol, status); // the status form never reports
  EXPECT_EQ(status, kGeThisZero);
  EXPECT_EQ(v.x, 5e-11);
  VyGeVector3d w(0, 3, 4);
  w.normalize(gTol, status);
  EXPECT_EQ(status, kGeOk);
  EXPECT_DOUBLE_EQ(w.y, 0.6);
  EXPECT_DOUBLE_EQ(w.z, 0.8);
}

TEST(GePoint3dTest, NormalizeGetLengthAndSetLength) {
  VyGeVector3d v(0, 3, 4);
  EXPECT_DOUBLE_EQ(v.normalizeGetLength(), 5.0);
  EXPECT_DOUBLE_EQ(v.z, 0.8);
  VyGeVector3d tiny(1e-5, 0, 0);
  EXPECT_EQ(tiny.normalizeGetLength(1e-4), 0.0);
  EXPECT_EQ(tiny.x, 1e-5);

  VyGeVector3d s(0, 3, 4);
  s.setLength(5);
  EXPECT_DOUBLE_EQ(s.y, 3.0);
  EXPECT_DOUBLE_EQ(s.z, 4.0);
  VyGeVector3d zero;
  zero.setLength(5);
  EXPECT_TRUE(zero.x == 0 && zero.y == 0 && zero.z == 0);
}

struct GePoint3dDirectionCase {
  VyGeVector3d a, b;
  bool parallel, same;
  VyGeStatus status;
};

TEST(GePoint3dTest, ParallelAndSameDirection) {
  const GePoint3dDirectionCase cases[] = {
      {{1, 0, 0}, {-2, 0, 0}, true, false, kGeOk},
      {{1, 0, 0}, {2, 0, 0}, true, true, kGeOk},
      {{1, 0, 0}, {0, 1, 0}, false, false, kGeOk},
      {{0, 0, 0}, {0, 0, 0}, true, true, kGeThisZero},
      {{0, 0, 0}, {1, 0, 0}, false, false, kGeThisZero},
      {{1, 0, 0}, {0, 0, 0}, false, false, kGeArgZero},
  };
  for (const auto& c : cases) {
    VyGeStatus s1 = kGeDegenerate, s2 = kGeDegenerate;
    EXPECT_EQ(c.a.isParallelTo(c.b), c.parallel);
    EXPECT_EQ(c.a.isParallelTo(c.b, gTol, s1), c.parallel);
    EXPECT_EQ(c.a.isSameDirectionAs(c.b), c.same);
    EXPECT_EQ(c.a.isSameDirectionAs(c.b, gTol, s2), c.same);
    EXPECT_EQ(s1, c.status);
    EXPECT_EQ(s2, c.status);
  }
}

TEST(GePoint3dTest, PerpendicularCountsZeroVectorsAsPerpendicular) {
  VyGeStatus s = kGeOk;
  EXPECT_TRUE(VyGeVector3d().isPerpendicularTo(VyGeVector3d(1, 2, 3), gTol, s));
  EXPECT_EQ(s, kGeThisZero);
  EXPECT_TRUE(VyGeVector3d(1, 2, 3).isPerpendicularTo(VyGeVector3d(), gTol, s));
  EXPECT_EQ(s, kGeArgZero);
  EXPECT_TRUE(VyGeVector3d(5, 0, 0).isPerpendicularTo(VyGeVector3d(0, 0, 9)));
  EXPECT_FALSE(VyGeVector3d(1, 0, 0).isPerpendicularTo(VyGeVector3d(1, 1, 0)));
}

TEST(GePoint3dTest, Angles) {
  const VyGeVector3d x(1, 0, 0), y(0, 1, 0);
  EXPECT_DOUBLE_EQ(x.angleTo(y), gePoint3dPi / 2);
  EXPECT_DOUBLE_EQ(x.angleTo(y, VyGeVector3d(0, 0, 1)), gePoint3dPi / 2);
  EXPECT_DOUBLE_EQ(x.angleTo(y, VyGeVector3d(0, 0, -1)), 3 * gePoint3dPi / 2);
  EXPECT_EQ(x.angleTo(VyGeVector3d()), 0.0);
  EXPECT_DOUBLE_EQ(x.angleTo(VyGeVector3d(-3, 0, 0)), gePoint3dPi);
  // Nearly parallel vectors keep their small angle (atan2, not acos).
  EXPECT_NEAR(x.angleTo(VyGeVector3d(1, 1e-9, 0)), 1e-9, 1e-20);
}

TEST(GePoint3dTest, LargestElementTiesGoToTheLaterCoordinate) {
  EXPECT_EQ(VyGeVector3d(-3, 3, 1).largestElement(), 1u);
  EXPECT_EQ(VyGeVector3d(1, 2, -2).largestElement(), 2u);
  EXPECT_EQ(VyGeVector3d(-5, 2, 1).largestElement(), 0u);
  EXPECT_EQ(VyGeVector3d(4, 0, -4).largestElement(), 2u);
}

TEST(GePoint3dTest, VectorTransformIgnoresTranslationAndProjectiveRow) {
  VyGeMatrix3d m = VyGeMatrix3d::makeTranslation(VyGeVector3d(5, 6, 7));
  m.entry[3][2] = 1.0;
  m.entry[0][1] = 2.0;
  const VyGeVector3d v = m * VyGeVector3d(1, 1, 1);
  EXPECT_EQ(v.x, 3.0);
  EXPECT_EQ(v.y, 1.0);
  EXPECT_EQ(v.z, 1.0);
  VyGeVector3d r(1, 0, 0);
  r.rotateBy(gePoint3dPi / 2, VyGeVector3d(0, 0, 1));
  EXPECT_NEAR(r.x, 0.0, 1e-15);
  EXPECT_NEAR(r.y, 1.0, 1e-15);
}

TEST(GePoint3dTest, OrthoProjectOntoPlaneNormal) {
  const VyGeVector3d p = VyGeVector3d(1, 2, 3).orthoProject(VyGeVector3d(0, 0, 10));
  EXPECT_DOUBLE_EQ(p.x, 1.0);
  EXPECT_DOUBLE_EQ(p.y, 2.0);
  EXPECT_DOUBLE_EQ(p.z, 0.0);
  EXPECT_EQ(geValueThrownCode([] { VyGeVector3d(1, 2, 3).orthoProject(VyGeVector3d()); }),
            eInvalidInput);
}

TEST(GePoint3dTest, PointTransformDividesByW) {
  VyGeMatrix3d m;
  m.entry[3][2] = 1.0; // w = z
  m.entry[3][3] = 0.0;
  VyGePoint3d p(2, 4, 2);
  p.transformBy(m);
  EXPECT_DOUBLE_EQ(p.x, 1.0);
  EXPECT_DOUBLE_EQ(p.y, 2.0);
  EXPECT_DOUBLE_EQ(p.z, 1.0);

  VyGePoint3d pts[2] = {{1, 0, 0}, {0, 1, 0}};
  transformPoints(pts, pts + 2, VyGeMatrix3d::makeTranslation(VyGeVector3d(1, 1, 1)));
  EXPECT_TRUE(pts[0] == VyGePoint3d(2, 1, 1));
  EXPECT_TRUE(pts[1] == VyGePoint3d(1, 2, 1));
}

TEST(GePoint3dTest, PointRotateScaleAndDistance) {
  VyGePoint3d p(2, 0, 0);
  p.rotateBy(gePoint3dPi / 2, VyGeVector3d(0, 0, 1), VyGePoint3d(1, 0, 0));
  EXPECT_NEAR(p.x, 1.0, 1e-15);
  EXPECT_NEAR(p.y, 1.0, 1e-15);
  VyGePoint3d q(3, 3, 3);
  q.scaleBy(2, VyGePoint3d(1, 1, 1));
  EXPECT_TRUE(q == VyGePoint3d(5, 5, 5));
  EXPECT_DOUBLE_EQ(VyGePoint3d(1, 2, 3).distanceTo(VyGePoint3d(4, 6, 3)), 5.0);
  EXPECT_TRUE((VyGePoint3d(1, 2, 3) - VyGePoint3d(1, 1, 1)) == VyGeVector3d(0, 1, 2));
}

TEST(GePoint3dTest, ScaleInverseAndProportion) {
  const VyGeScale3d inv = VyGeScale3d(2, 4, -0.5).inverse();
  EXPECT_EQ(inv.sx, 0.5);
  EXPECT_EQ(inv.sy, 0.25);
  EXPECT_EQ(inv.sz, -2.0);
  EXPECT_TRUE(VyGeScale3d(2, -2, 2).isProportional());
  EXPECT_FALSE(VyGeScale3d(2, 3, 2).isProportional());
  VyGeScale3d s(2, 3, 4);
  s *= VyGeScale3d(2, 2, 2);
  s *= 0.5;
  EXPECT_TRUE(s == VyGeScale3d(2, 3, 4));
}

TEST(GePoint3dTest, ScaleInverseOfZeroFactorIsReportedNotInfinite) {
  EXPECT_EQ(geValueThrownCode([] { VyGeScale3d(1, 0, 1).inverse(); }), eDegenerateGeometry);
  GeValueErrorRecorder recorder;
  VyGeScale3d s(2, 0, 4);
  s.invert();
  EXPECT_TRUE(s == VyGeScale3d(2, 0, 4));
  const VyGeScale3d t = VyGeScale3d(1, 1, std::nan("")).inverse();
  EXPECT_EQ(t.sx, 1.0);
  EXPECT_EQ(GeValueErrorRecorder::codes(),
            (std::vector<int>{eDegenerateGeometry, eDegenerateGeometry}));
}

TEST(GePoint3dTest, ExtractAndRemoveScale) {
  VyGeMatrix3d m;
  m.entry[0][0] = 2;
  m.entry[1][1] = 3;
  m.entry[2][2] = -4;
  m.entry[0][3] = 7;
  VyGeScale3d s;
  s.extractScale(m);
  EXPECT_TRUE(s == VyGeScale3d(2, 3, -4));
  VyGeMatrix3d r = m;
  s.removeScale(r, false);
  EXPECT_TRUE(s == VyGeScale3d(2, 3, -4));
  EXPECT_TRUE(r == VyGeMatrix3d::makeTranslation(VyGeVector3d(7, 0, 0)));
  VyGeMatrix3d r2 = m;
  s.removeScale(r2, true);
  EXPECT_TRUE(s == VyGeScale3d(-2, 3, 4));
  EXPECT_EQ(r2.entry[0][0], -1.0);
  EXPECT_EQ(r2.entry[2][2], -1.0);
  VyGeMatrix3d g;
  VyGeScale3d(2, 3, 4).getMatrix(g);
  EXPECT_TRUE(g == VyGeMatrix3d::makeScaling(VyGeScale3d(2, 3, 4)));
}

} // namespace
