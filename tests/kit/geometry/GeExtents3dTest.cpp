#include <gtest/gtest.h>

#include <cmath>

#include "kit/geometry/core/VyGeExtents2d.h"
#include "kit/geometry/core/VyGeExtents3d.h"
#include "kit/geometry/core/VyGeMatrix3d.h"

namespace {

constexpr double kGeExtTestPi = 3.14159265358979323846;

VyGeExtents3d geExtTestBox(double x0, double y0, double z0, double x1, double y1, double z1) {
  return VyGeExtents3d(VyGePoint3d(x0, y0, z0), VyGePoint3d(x1, y1, z1));
}

void geExtTestExpectBox(const VyGeExtents3d& box, const VyGePoint3d& lo, const VyGePoint3d& hi,
                        double eps = 1e-12) {
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(box.minPoint()[k], lo[k], eps) << "min " << k;
    EXPECT_NEAR(box.maxPoint()[k], hi[k], eps) << "max " << k;
  }
}

TEST(GeExtents3dTest, DefaultIsTheEmptyBox) {
  VyGeExtents3d box;
  EXPECT_FALSE(box.isValidExtents());
  EXPECT_EQ(box.minPoint().x, 1e20);
  EXPECT_EQ(box.maxPoint().z, -1e20);
  EXPECT_TRUE(VyGeExtents3d::kInvalid.isEqualTo(box));
  // A single point is a valid box.
  EXPECT_TRUE(geExtTestBox(1, 1, 1, 1, 1, 1).isValidExtents());
  EXPECT_FALSE(geExtTestBox(0, 0, 1, 1, 1, 0).isValidExtents());
}

TEST(GeExtents3dTest, AddPointStartsAtThePointThenWidens) {
  VyGeExtents3d box;
  box.addPoint(VyGePoint3d(1, 2, 3));
  geExtTestExpectBox(box, VyGePoint3d(1, 2, 3), VyGePoint3d(1, 2, 3));
  box.addPoint(VyGePoint3d(-1, 5, 3));
  geExtTestExpectBox(box, VyGePoint3d(-1, 2, 3), VyGePoint3d(1, 5, 3));
}

TEST(GeExtents3dTest, AddExtWithEmptyBoxes) {
  const VyGeExtents3d unit = geExtTestBox(0, 0, 0, 1, 1, 1);
  VyGeExtents3d a = unit;
  a.addExt(VyGeExtents3d());
  EXPECT_TRUE(a.isEqualTo(unit));
  VyGeExtents3d b;
  b.addExt(unit);
  EXPECT_TRUE(b.isEqualTo(unit));
  VyGeExtents3d c = unit;
  c.addExt(geExtTestBox(-1, 0.5, 0.5, 0.5, 3, 0.5));
  geExtTestExpectBox(c, VyGePoint3d(-1, 0, 0), VyGePoint3d(1, 3, 1));
}

TEST(GeExtents3dTest, AddPoints) {
  VyGeExtents3d box = geExtTestBox(0, 0, 0, 1, 1, 1);
  box.addPoints(VyGePoint3dArray());
  geExtTestExpectBox(box, VyGePoint3d(0, 0, 0), VyGePoint3d(1, 1, 1));
  VyGePoint3dArray points;
  points.append(VyGePoint3d(2, -1, 0.5));
  points.append(VyGePoint3d(0.5, 0.5, 4));
  box.addPoints(points);
  geExtTestExpectBox(box, VyGePoint3d(0, -1, 0), VyGePoint3d(2, 1, 4));
  VyGeExtents3d empty;
  empty.addPoints(points);
  geExtTestExpectBox(empty, VyGePoint3d(0.5, -1, 0.5), VyGePoint3d(2, 0.5, 4));
}

TEST(GeExtents3dTest, ExpandBy) {
  VyGeExtents3d box = geExtTestBox(0, 0, 0, 1, 1, 1);
  box.expandBy(VyGeVector3d(2, -1, 0));
  geExtTestExpectBox(box, VyGePoint3d(0, -1, 0), VyGePoint3d(3, 1, 1));
}

TEST(GeExtents3dTest, TransformByRotationGivesTheBoxOfTheCorners) {
  VyGeExtents3d box = geExtTestBox(0, 0, 0, 1, 1, 1);
  box.transformBy(VyGeMatrix3d::makeRotation(kGeExtTestPi / 4, VyGeVector3d(0, 0, 1)));
  const double h = std::sqrt(0.5);
  geExtTestExpectBox(box, VyGePoint3d(-h, 0, 0), VyGePoint3d(h, 2 * h, 1));
}

TEST(GeExtents3dTest, TransformByTranslationAndFlatBox) {
  VyGeExtents3d box = geExtTestBox(0, 0, 2, 1, 3, 2);
  box.transformBy(VyGeMatrix3d::makeTranslation(VyGeVector3d(1, 1, 1)));
  geExtTestExpectBox(box, VyGePoint3d(1, 1, 3), VyGePoint3d(2, 4, 3));
  // A negative scale still gives an ordered box.
  box.transformBy(VyGeMatrix3d::makeScaling(-1.0));
  geExtTestExpectBox(box, VyGePoint3d(-2, -4, -3), VyGePoint3d(-1, -1, -3));
}

TEST(GeExtents3dTest, EmptyBoxStaysEmptyUnderAnyTransform) {
  const VyGeMatrix3d matrices[] = {
      VyGeMatrix3d(),
      VyGeMatrix3d::makeTranslation(VyGeVector3d(5, 6, 7)),
      VyGeMatrix3d::makeRotation(0.7, VyGeVector3d(1, 1, 0)),
      VyGeMatrix3d::makeScaling(-3.0),
  };
  for (const VyGeMatrix3d& m : matrices) {
    VyGeExtents3d box;
    box.transformBy(m);
    EXPECT_FALSE(box.isValidExtents());
    EXPECT_TRUE(box.isEqualTo(VyGeExtents3d()));
    // And it still behaves as empty afterwards.
    box.addPoint(VyGePoint3d(1, 2, 3));
    geExtTestExpectBox(box, VyGePoint3d(1, 2, 3), VyGePoint3d(1, 2, 3));
  }
}

TEST(GeExtents3dTest, IsEqualTo) {
  const VyGeExtents3d unit = geExtTestBox(0, 0, 0, 1, 1, 1);
  EXPECT_TRUE(VyGeExtents3d().isEqualTo(VyGeExtents3d()));
  EXPECT_TRUE(VyGeExtents3d().isEqualTo(geExtTestBox(5, 5, 5, 0, 0, 0)));
  EXPECT_FALSE(VyGeExtents3d().isEqualTo(unit));
  EXPECT_FALSE(unit.isEqualTo(VyGeExtents3d()));
  EXPECT_TRUE(unit.isEqualTo(geExtTestBox(0, 0, 5e-11, 1, 1, 1)));
  EXPECT_FALSE(unit.isEqualTo(geExtTestBox(0, 0, 2e-10, 1, 1, 1)));
  EXPECT_TRUE(unit == unit);
  EXPECT_TRUE(unit != VyGeExtents3d());
}

TEST(GeExtents3dTest, ContainsWithTolerance) {
  const VyGeExtents3d unit = geExtTestBox(0, 0, 0, 1, 1, 1);
  EXPECT_TRUE(unit.contains(VyGePoint3d(1 + 1e-10, 0.5, 0)));
  EXPECT_FALSE(unit.contains(VyGePoint3d(1 + 2e-10, 0.5, 0)));
  EXPECT_TRUE(unit.contains(geExtTestBox(0, 0, -1e-10, 1, 1, 1)));
  EXPECT_FALSE(unit.contains(geExtTestBox(0, 0, -1e-9, 1, 1, 1)));
  EXPECT_FALSE(VyGeExtents3d().contains(VyGePoint3d()));
}

TEST(GeExtents3dTest, DisjointAndIntersectionTable) {
  const VyGeExtents3d unit = geExtTestBox(0, 0, 0, 1, 1, 1);
  struct Case {
    VyGeExtents3d other;
    bool disjoint;
    int classification;
  } cases[] = {
      {geExtTestBox(1, 0, 0, 2, 1, 1), false, 4},         // touching at a face
      {geExtTestBox(1 + 5e-11, 0, 0, 2, 1, 1), false, 4}, // within tolerance
      {geExtTestBox(1 + 2e-10, 1 + 2e-10, 1 + 2e-10, 2, 2, 2), true, 1},
      {geExtTestBox(0.25, 0.25, 0.25, 0.75, 0.75, 0.75), false, 2},
      {geExtTestBox(-1, -1, -1, 2, 2, 2), false, 3},
      {geExtTestBox(0.5, 0.5, 0.5, 2, 2, 2), false, 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(unit.isDisjoint(c.other), c.disjoint);
    EXPECT_EQ(unit.intersectWith(c.other), c.classification);
  }
}

TEST(GeExtents3dTest, IntersectionResult) {
  const VyGeExtents3d unit = geExtTestBox(0, 0, 0, 1, 1, 1);
  VyGeExtents3d result;
  EXPECT_EQ(unit.intersectWith(geExtTestBox(1, 0, 0, 2, 1, 1), &result), 4);
  geExtTestExpectBox(result, VyGePoint3d(1, 0, 0), VyGePoint3d(1, 1, 1));
  EXPECT_EQ(unit.intersectWith(geExtTestBox(0.5, -1, 0.5, 3, 0.5, 3), &result), 4);
  geExtTestExpectBox(result, VyGePoint3d(0.5, 0, 0.5), VyGePoint3d(1, 0.5, 1));
  EXPECT_EQ(unit.intersectWith(geExtTestBox(2, 0, 0, 3, 1, 1), &result), 0);
  EXPECT_FALSE(result.isValidExtents());
  // The result may be one of the operands.
  VyGeExtents3d self = unit;
  EXPECT_EQ(self.intersectWith(geExtTestBox(0.5, 0.5, 0.5, 2, 2, 2), &self), 4);
  geExtTestExpectBox(self, VyGePoint3d(0.5, 0.5, 0.5), VyGePoint3d(1, 1, 1));
}

TEST(GeExtents3dTest, DisjointByGapMeasuresTheEuclideanGap) {
  const VyGeExtents3d unit = geExtTestBox(0, 0, 0, 1, 1, 1);
  // Apart by 1e-10 on two axes: each within tolerance, together 1.414e-10.
  const VyGeExtents3d diagonal = geExtTestBox(1 + 1e-10, 1 + 1e-10, 0, 2, 2, 1);
  EXPECT_TRUE(unit.isDisjointByGap(diagonal));
  EXPECT_FALSE(unit.isDisjoint(diagonal));
  EXPECT_FALSE(unit.isDisjointByGap(geExtTestBox(1 + 5e-11, 0, 0, 2, 1, 1)));
  EXPECT_FALSE(unit.isDisjointByGap(geExtTestBox(0.5, 0.5, 0.5, 2, 2, 2)));
}

TEST(GeExtents3dTest, Convert2dPicksTheAxes) {
  const VyGeExtents3d box = geExtTestBox(1, 2, 3, 4, 5, 6);
  struct Case {
    int code;
    double x0, y0, x1, y1;
  } cases[] = {
      {0 | (1 << 2), 1, 2, 4, 5}, // (x, y)
      {2 | (0 << 2), 3, 1, 6, 4}, // (z, x)
      {1 | (2 << 2), 2, 3, 5, 6}, // (y, z)
  };
  for (const Case& c : cases) {
    const VyGeExtents2d flat = box.convert2d(c.code);
    EXPECT_EQ(flat.minPoint().x, c.x0) << c.code;
    EXPECT_EQ(flat.minPoint().y, c.y0) << c.code;
    EXPECT_EQ(flat.maxPoint().x, c.x1) << c.code;
    EXPECT_EQ(flat.maxPoint().y, c.y1) << c.code;
  }
}

} // namespace
