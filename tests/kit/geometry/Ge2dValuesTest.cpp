#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tests/kit/geometry/GeValueTestSupport.h"
#include "kit/geometry/core/VyGeMatrix2d.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/geometry/core/VyGeVector2d.h"

namespace {

constexpr double ge2dPi = std::numbers::pi;

VyGeMatrix2d ge2dDiag(double a, double b) {
  VyGeMatrix2d m;
  m.entry[0][0] = a;
  m.entry[1][1] = b;
  return m;
}

TEST(Ge2dValuesTest, VectorEqualityIsADistance) {
  // Each coordinate differs by at most 1e-10, the distance is 1.414e-10.
  EXPECT_FALSE(VyGeVector2d(1e-10, 0).isEqualTo(VyGeVector2d(0, 1e-10)));
  EXPECT_TRUE(VyGeVector2d(1e-10, 0) == VyGeVector2d(0, 0));
  EXPECT_DOUBLE_EQ(VyGeVector2d(3, -4).length(), 5.0);
  EXPECT_NEAR(VyGeVector2d(1e300, 1e300).length() / 1e300, std::sqrt(2.0), 1e-15);
  EXPECT_EQ(VyGeVector2d().length(), 0.0);
}

TEST(Ge2dValuesTest, Normalize) {
  VyGeStatus s = kGeOk;
  VyGeVector2d v(0, 1e-11);
  v.normalize(gTol, s);
  EXPECT_EQ(s, kGeThisZero);
  EXPECT_EQ(v.y, 1e-11);
  EXPECT_EQ(geValueThrownCode([] { VyGeVector2d().normalize(); }), eInvalidInput);
  VyGeVector2d w(3, 4);
  EXPECT_DOUBLE_EQ(w.normalizeGetLength(), 5.0);
  EXPECT_DOUBLE_EQ(w.x, 0.6);
  EXPECT_TRUE(VyGeVector2d(0, -7).normalized() == VyGeVector2d(0, -1));
}

TEST(Ge2dValuesTest, DirectionTests) {
  EXPECT_TRUE(VyGeVector2d(1, 0).isParallelTo(VyGeVector2d(-3, 0)));
  EXPECT_FALSE(VyGeVector2d(1, 0).isParallelTo(VyGeVector2d(1, 1)));
  EXPECT_TRUE(VyGeVector2d().isParallelTo(VyGeVector2d()));
  VyGeStatus s = kGeOk;
  EXPECT_FALSE(VyGeVector2d().isParallelTo(VyGeVector2d(), gTol, s));
  EXPECT_EQ(s, kGeThisZero);
  EXPECT_FALSE(VyGeVector2d(1, 0).isParallelTo(VyGeVector2d(), gTol, s));
  EXPECT_EQ(s, kGeArgZero);
  EXPECT_TRUE(VyGeVector2d(1, 0).isParallelTo(VyGeVector2d(-2, 0), gTol, s));
  EXPECT_EQ(s, kGeOk);
  // Without status a zero vector against a non-zero one is reported.
  EXPECT_EQ(geValueThrownCode([] { VyGeVector2d().isParallelTo(VyGeVector2d(1, 0)); }),
            eInvalidInput);

  EXPECT_TRUE(VyGeVector2d(2, 2).isSameDirectionAs(VyGeVector2d(1, 1)));
  EXPECT_FALSE(VyGeVector2d(2, 2).isSameDirectionAs(VyGeVector2d(-1, -1)));
  EXPECT_EQ(geValueThrownCode([] { VyGeVector2d(1, 0).isSameDirectionAs(VyGeVector2d()); }),
            eInvalidInput);

  // Raw dot product: 1e6 * 1e-15 = 1e-9 is beyond 1e-10.
  EXPECT_FALSE(VyGeVector2d(1e6, 0).isPerpendicularTo(VyGeVector2d(1e-15, 1)));
  EXPECT_TRUE(VyGeVector2d(1, 0).isPerpendicularTo(VyGeVector2d(1e-11, 1)));
}

struct Ge2dAngleCase {
  VyGeVector2d v;
  double angle;
};

TEST(Ge2dValuesTest, AngleIsInHalfOpenFullTurn) {
  const Ge2dAngleCase cases[] = {
      {{0, 1}, ge2dPi / 2},
      {{-1, 0}, ge2dPi},
      {{0, -1}, 3 * ge2dPi / 2},
      {{0, 0}, 3 * ge2dPi / 2},
      {{1, 0}, 0.0},
      {{1, -1}, 7 * ge2dPi / 4},
      {{1, -0.0}, 0.0},
      // A tiny negative angle would round to a full turn.
      {{1, -1e-17}, 0.0},
  };
  for (const auto& c : cases) {
    const double a = c.v.angle();
    EXPECT_DOUBLE_EQ(a, c.angle) << c.v.x << " " << c.v.y;
    EXPECT_LT(a, 2 * ge2dPi);
  }
}

TEST(Ge2dValuesTest, AngleTo) {
  EXPECT_DOUBLE_EQ(VyGeVector2d(1, 0).angleTo(VyGeVector2d(-1, 1e-20)), ge2dPi);
  EXPECT_DOUBLE_EQ(VyGeVector2d(1, 0).angleTo(VyGeVector2d(0, -5)), ge2dPi / 2);
  EXPECT_EQ(VyGeVector2d(2, 0).angleTo(VyGeVector2d(7, 0)), 0.0);
  // Only an exactly zero vector is reported.
  EXPECT_EQ(geValueThrownCode([] { VyGeVector2d(1, 0).angleTo(VyGeVector2d()); }), eInvalidInput);
  EXPECT_DOUBLE_EQ(VyGeVector2d(1e-200, 0).angleTo(VyGeVector2d(0, 1)), ge2dPi / 2);
}

TEST(Ge2dValuesTest, RotateAndTransform) {
  VyGeVector2d v(1, 0);
  v.rotateBy(ge2dPi / 2);
  EXPECT_NEAR(v.x, 0, 1e-15);
  EXPECT_NEAR(v.y, 1, 1e-15);
  VyGePoint2d p(2, 0);
  p.rotateBy(ge2dPi / 2, VyGePoint2d(1, 0));
  EXPECT_NEAR(p.x, 1, 1e-15);
  EXPECT_NEAR(p.y, 1, 1e-15);
  const VyGeMatrix2d m = VyGeMatrix2d::makeTranslation(VyGeVector2d(5, 6));
  EXPECT_TRUE(m * VyGePoint2d(1, 1) == VyGePoint2d(6, 7));
  EXPECT_TRUE(m * VyGeVector2d(1, 1) == VyGeVector2d(1, 1));
  // Row 2 is never used to divide.
  VyGeMatrix2d odd;
  odd.entry[2][2] = 4;
  odd.entry[2][0] = 3;
  EXPECT_TRUE(odd * VyGePoint2d(1, 2) == VyGePoint2d(1, 2));
  EXPECT_TRUE(VyGePoint2d(0, 0).isEqualTo(VyGePoint2d(0, -1e-10)));
  EXPECT_FALSE(VyGePoint2d(0, 0).isEqualTo(VyGePoint2d(std::nextafter(1e-10, 1.0), 0)));
}

TEST(Ge2dValuesTest, MatrixBuilders) {
  const VyGeMatrix2d r = VyGeMatrix2d::makeRotation(ge2dPi / 2, VyGePoint2d(1, 1));
  const VyGePoint2d q = r * VyGePoint2d(2, 1);
  EXPECT_NEAR(q.x, 1, 1e-15);
  EXPECT_NEAR(q.y, 2, 1e-15);
  EXPECT_TRUE(VyGeMatrix2d::makeScaling(3, VyGePoint2d(1, 1)) * VyGePoint2d(2, 2) ==
              VyGePoint2d(4, 4));
  EXPECT_TRUE(VyGeMatrix2d::makeMirroring(VyGePoint2d(1, 2)) * VyGePoint2d(0, 0) ==
              VyGePoint2d(2, 4));
  const VyGeMatrix2d a =
      VyGeMatrix2d::alignCoordSys(VyGePoint2d(1, 0), VyGeVector2d(1, 0), VyGeVector2d(0, 1),
                                  VyGePoint2d(0, 5), VyGeVector2d(0, 1), VyGeVector2d(-1, 0));
  EXPECT_TRUE(a * VyGePoint2d(2, 0) == VyGePoint2d(0, 6));
  VyGeMatrix2d m;
  m.setAxesAndOrigin(VyGePoint2d(7, 8), VyGeVector2d(0, 2), VyGeVector2d(-2, 0));
  VyGePoint2d o;
  VyGeVector2d x, y;
  m.getAxesAndOrigin(o, x, y);
  EXPECT_TRUE(o == VyGePoint2d(7, 8) && x == VyGeVector2d(0, 2) && y == VyGeVector2d(-2, 0));
  EXPECT_DOUBLE_EQ(m.determinant(), 4.0);
  EXPECT_TRUE(m.hasUniformScaleOrthogonalAxes());
  EXPECT_FALSE(ge2dDiag(2, 3).hasUniformScaleOrthogonalAxes());
  EXPECT_FALSE(ge2dDiag(0, 0).hasUniformScaleOrthogonalAxes());
  EXPECT_DOUBLE_EQ(ge2dDiag(2, -3).maxAxisScale(), 3.0);
  VyGeMatrix2d left = VyGeMatrix2d::makeTranslation(VyGeVector2d(1, 0));
  left.multiplyOnLeft(VyGeMatrix2d::makeScaling(2));
  EXPECT_TRUE(left * VyGePoint2d(0, 0) == VyGePoint2d(2, 0));
}

TEST(Ge2dValuesTest, Inverse) {
  VyGeMatrix2d m = ge2dDiag(2, 4);
  m.setTranslationPart(VyGeVector2d(2, 4));
  VyGeMatrix2d expected = ge2dDiag(0.5, 0.25);
  expected.setTranslationPart(VyGeVector2d(-1, -1));
  EXPECT_TRUE(m.inverted() == expected);
  const VyGeMatrix2d r = VyGeMatrix2d::makeRotation(0.7, VyGePoint2d(3, -2));
  EXPECT_TRUE(r * r.inverted() == VyGeMatrix2d::kIdentity);
  // The 2D singular threshold and code differ from the 3D ones.
  EXPECT_EQ(geValueThrownCode([] { ge2dDiag(1e-50, 1e-51).inverted(); }), eInvalidInput);
  GeValueErrorRecorder recorder;
  VyGeMatrix2d s = ge2dDiag(1e-50, 1e-51);
  s.invert();
  EXPECT_TRUE(s == VyGeMatrix2d::kIdentity);
  EXPECT_TRUE(ge2dDiag(1e-6, 1e-5).isSingular());
  EXPECT_TRUE(ge2dDiag(1e-10, 1).isSingular()); // exactly at the tolerance
  EXPECT_FALSE(ge2dDiag(1e-4, 1e-5).isSingular());
}

} // namespace
