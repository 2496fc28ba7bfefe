#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tests/kit/geometry/GeValueTestSupport.h"
#include "kit/geometry/core/VyGeMatrix2d.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/core/VyGeScale3d.h"

namespace {

constexpr double geMatrix3dPi = std::numbers::pi;

VyGeMatrix3d geMatrix3dDiag(double a, double b, double c, double d = 1.0) {
  VyGeMatrix3d m;
  m.entry[0][0] = a;
  m.entry[1][1] = b;
  m.entry[2][2] = c;
  m.entry[3][3] = d;
  return m;
}

void geMatrix3dExpectPoint(const VyGePoint3d& p, double x, double y, double z) {
  EXPECT_NEAR(p.x, x, 1e-14);
  EXPECT_NEAR(p.y, y, 1e-14);
  EXPECT_NEAR(p.z, z, 1e-14);
}

TEST(GeMatrix3dTest, DefaultIsIdentityAndTranslation) {
  VyGeMatrix3d m;
  EXPECT_TRUE(m == VyGeMatrix3d::kIdentity);
  m.setToTranslationBy(VyGeVector3d(1, 2, 3));
  EXPECT_TRUE(m.translationPart() == VyGeVector3d(1, 2, 3));
  geMatrix3dExpectPoint(m * VyGePoint3d(1, 1, 1), 2, 3, 4);
  // The translation does not move vectors.
  EXPECT_TRUE(m * VyGeVector3d(1, 1, 1) == VyGeVector3d(1, 1, 1));
}

TEST(GeMatrix3dTest, RotationAboutAxesThroughACentre) {
  const VyGePoint3d c(1, 0, 0);
  geMatrix3dExpectPoint(VyGeMatrix3d::makeRotation(geMatrix3dPi / 2, VyGeVector3d(0, 0, 1), c) *
                            VyGePoint3d(2, 0, 0),
                        1, 1, 0);
  geMatrix3dExpectPoint(VyGeMatrix3d::makeRotation(geMatrix3dPi / 2, VyGeVector3d(0, 0, -1), c) *
                            VyGePoint3d(2, 0, 0),
                        1, -1, 0);
  // An unnormalized axis goes through the frame path and still gives a pure rotation.
  geMatrix3dExpectPoint(VyGeMatrix3d::makeRotation(geMatrix3dPi / 2, VyGeVector3d(3, 0, 0)) *
                            VyGePoint3d(0, 1, 0),
                        0, 0, 1);
  geMatrix3dExpectPoint(VyGeMatrix3d::makeRotation(geMatrix3dPi / 2, VyGeVector3d(0, 0, 2)) *
                            VyGePoint3d(1, 0, 0),
                        0, 1, 0);
}

TEST(GeMatrix3dTest, RotationAngleLimits) {
  EXPECT_TRUE(VyGeMatrix3d::makeRotation(5e-11, VyGeVector3d(1, 2, 3), VyGePoint3d(4, 5, 6)) ==
              VyGeMatrix3d::kIdentity);
  EXPECT_EQ(geValueThrownCode([] { VyGeMatrix3d::makeRotation(2e10, VyGeVector3d(0, 0, 1)); }),
            eInvalidInput);
  GeValueErrorRecorder recorder;
  VyGeMatrix3d m = VyGeMatrix3d::makeTranslation(VyGeVector3d(1, 0, 0));
  m.setToRotationAbout(2e10, VyGeVector3d(0, 0, 1));
  EXPECT_TRUE(m == VyGeMatrix3d::kIdentity);
  // A NaN angle is refused the same way instead of filling the matrix with NaN.
  m.setToRotationAbout(std::nan(""), VyGeVector3d(0, 0, 1));
  EXPECT_TRUE(m == VyGeMatrix3d::kIdentity);
  EXPECT_EQ(GeValueErrorRecorder::codes(), (std::vector<int>{eInvalidInput, eInvalidInput}));
}

TEST(GeMatrix3dTest, PlaneToWorldFrames) {
  EXPECT_TRUE(VyGeMatrix3d::planeToWorldFrame(VyGeVector3d(0, 0, 1)) == VyGeMatrix3d::kIdentity);
  const VyGeMatrix3d m = VyGeMatrix3d::planeToWorldFrame(VyGeVector3d(5, 0, 0));
  EXPECT_TRUE(m.xAxis() == VyGeVector3d(0, 1, 0));
  EXPECT_TRUE(m.yAxis() == VyGeVector3d(0, 0, 1));
  EXPECT_TRUE(m.zAxis() == VyGeVector3d(1, 0, 0));
  const VyGeMatrix3d w = VyGeMatrix3d::worldToPlaneFrame(VyGeVector3d(5, 0, 0));
  EXPECT_TRUE(w * m == VyGeMatrix3d::kIdentity);
  EXPECT_EQ(geValueThrownCode([] { VyGeMatrix3d::planeToWorldFrame(VyGeVector3d()); }),
            eInvalidInput);
}

TEST(GeMatrix3dTest, InverseOfScaledTranslation) {
  VyGeMatrix3d m = geMatrix3dDiag(2, 2, 2);
  m.setTranslationPart(VyGeVector3d(2, 0, 0));
  VyGeMatrix3d expected = geMatrix3dDiag(0.5, 0.5, 0.5);
  expected.setTranslationPart(VyGeVector3d(-1, 0, 0));
  EXPECT_TRUE(m.inverted() == expected);
  m.invert();
  EXPECT_TRUE(m == expected);
  // A projective row 3 of the source is dropped by inverted().
  VyGeMatrix3d p = geMatrix3dDiag(1, 1, 1);
  p.entry[3][0] = 3;
  EXPECT_TRUE(p.inverted() == VyGeMatrix3d::kIdentity);
}

TEST(GeMatrix3dTest, InverseOfSingularBlock) {
  const VyGeMatrix3d tiny = geMatrix3dDiag(1e-101, 1e-101, 1e-101);
  EXPECT_EQ(geValueThrownCode([&] { tiny.inverted(); }), eDegenerateGeometry);
  VyGeMatrix3d untouched = geMatrix3dDiag(7, 7, 7);
  EXPECT_FALSE(tiny.inverse(untouched, 1e-300));
  EXPECT_TRUE(untouched == geMatrix3dDiag(7, 7, 7));
  VyGeMatrix3d nanM;
  nanM.entry[0][0] = std::nan("");
  EXPECT_FALSE(nanM.inverse(untouched, 1e-300));
  GeValueErrorRecorder recorder;
  EXPECT_TRUE(tiny.inverted() == VyGeMatrix3d::kIdentity);
  EXPECT_EQ(GeValueErrorRecorder::codes(), (std::vector<int>{eDegenerateGeometry}));
}

TEST(GeMatrix3dTest, ProductsAndTranspose) {
  const VyGeMatrix3d t = VyGeMatrix3d::makeTranslation(VyGeVector3d(1, 0, 0));
  const VyGeMatrix3d s = VyGeMatrix3d::makeScaling(2.0);
  VyGeMatrix3d right = t, left = t;
  right.multiplyOnRight(s); // t·s: scale first
  left.multiplyOnLeft(s);   // s·t: translate first
  geMatrix3dExpectPoint(right * VyGePoint3d(1, 0, 0), 3, 0, 0);
  geMatrix3dExpectPoint(left * VyGePoint3d(1, 0, 0), 4, 0, 0);
  EXPECT_TRUE(t * s == right);
  VyGeMatrix3d tt = t.transpose();
  EXPECT_EQ(tt.entry[3][0], 1.0);
  EXPECT_EQ(tt.entry[0][3], 0.0);
  tt.transposeIt();
  EXPECT_TRUE(tt == t);
  geMatrix3dExpectPoint(VyGeMatrix3d::makeScaling(2.0, VyGePoint3d(1, 1, 1)) * VyGePoint3d(2, 2, 2),
                        3, 3, 3);
}

TEST(GeMatrix3dTest, MirrorInAPoint) {
  VyGeMatrix3d m;
  m.setToMirroring(VyGePoint3d(1, 1, 1));
  geMatrix3dExpectPoint(m * VyGePoint3d(0, 0, 0), 2, 2, 2);
  geMatrix3dExpectPoint(m * VyGePoint3d(1, 1, 1), 1, 1, 1);
}

TEST(GeMatrix3dTest, ShapePredicates) {
  VyGeMatrix3d p;
  p.entry[3][3] = 2;
  EXPECT_FALSE(p.isPerspective());
  p.entry[3][1] = 1e-9;
  EXPECT_TRUE(p.isPerspective());

  EXPECT_FALSE(VyGeMatrix3d::kIdentity.isSingular());
  EXPECT_TRUE(geMatrix3dDiag(1, 0, 1).isSingular());
  VyGeMatrix3d parallel;
  parallel.setAxesAndOrigin(VyGePoint3d(), VyGeVector3d(1, 0, 0), VyGeVector3d(-2, 0, 0),
                            VyGeVector3d(0, 0, 1));
  EXPECT_TRUE(parallel.isSingular());

  EXPECT_TRUE(
      VyGeMatrix3d::makeRotation(0.3, VyGeVector3d(1, 1, 1)).hasUniformScaleOrthogonalAxes());
  EXPECT_TRUE(geMatrix3dDiag(2, 2, -2).hasUniformScaleOrthogonalAxes());
  EXPECT_FALSE(geMatrix3dDiag(2, 3, 2).hasUniformScaleOrthogonalAxes());
  EXPECT_TRUE(geMatrix3dDiag(2, 3, 2).isScaledOrtho());
  VyGeMatrix3d shear;
  shear.entry[0][1] = 0.5;
  EXPECT_FALSE(shear.isScaledOrtho());
  EXPECT_DOUBLE_EQ(geMatrix3dDiag(2, -5, 3).maxAxisScale(), 5.0);
}

TEST(GeMatrix3dTest, ZeroSmallEntriesUsesPointTolerance) {
  VyGeMatrix3d m;
  m.entry[0][1] = 1e-10;
  m.entry[0][2] = -2e-10;
  m.zeroSmallEntries();
  EXPECT_EQ(m.entry[0][1], 0.0);
  EXPECT_EQ(m.entry[0][2], -2e-10);
}

TEST(GeMatrix3dTest, AxesAndAlignCoordSys) {
  VyGeMatrix3d m;
  m.setAxesAndOrigin(VyGePoint3d(1, 2, 3), VyGeVector3d(0, 1, 0), VyGeVector3d(-1, 0, 0),
                     VyGeVector3d(0, 0, 1));
  VyGePoint3d o;
  VyGeVector3d x, y, z;
  m.getAxesAndOrigin(o, x, y, z);
  EXPECT_TRUE(o == VyGePoint3d(1, 2, 3));
  EXPECT_TRUE(x == VyGeVector3d(0, 1, 0) && y == VyGeVector3d(-1, 0, 0));
  const VyGeMatrix3d a = VyGeMatrix3d::alignCoordSys(
      VyGePoint3d(1, 0, 0), VyGeVector3d(1, 0, 0), VyGeVector3d(0, 1, 0), VyGeVector3d(0, 0, 1),
      VyGePoint3d(0, 0, 5), VyGeVector3d(0, 1, 0), VyGeVector3d(-1, 0, 0), VyGeVector3d(0, 0, 1));
  geMatrix3dExpectPoint(a * VyGePoint3d(1, 0, 0), 0, 0, 5);
  geMatrix3dExpectPoint(a * VyGePoint3d(2, 0, 0), 0, 1, 5);
}

TEST(GeMatrix3dTest, LocalMatrix2d) {
  // A translation along the normal moves the elevation and nothing else.
  VyGeVector3d normal(0, 0, 1);
  double elevation = 2;
  const VyGeMatrix2d m2 =
      VyGeMatrix3d::makeTranslation(VyGeVector3d(1, 2, 5)).localMatrix2d(normal, elevation);
  EXPECT_NEAR(elevation, 7, 1e-14);
  EXPECT_TRUE(normal == VyGeVector3d(0, 0, 1));
  EXPECT_NEAR(m2.entry[0][2], 1, 1e-14);
  EXPECT_NEAR(m2.entry[1][2], 2, 1e-14);
  EXPECT_NEAR(m2.entry[0][0], 1, 1e-14);
  EXPECT_NEAR(m2.entry[1][1], 1, 1e-14);

  // A rotation of the plane of normal x onto the plane of normal y: the 2D part is the identity.
  VyGeVector3d n(1, 0, 0);
  double e = 0;
  const VyGeMatrix2d r =
      VyGeMatrix3d::makeRotation(geMatrix3dPi / 2, VyGeVector3d(0, 0, 1)).localMatrix2d(n, e);
  EXPECT_TRUE(n == VyGeVector3d(0, 1, 0));
  EXPECT_NEAR(e, 0, 1e-14);
  EXPECT_TRUE(r.isEqualTo(VyGeMatrix2d::kIdentity, VyGeTolerance(1e-12, 1e-12)));
}

} // namespace
