#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "kit/geometry/core/VyGeArrays.h"
#include "kit/geometry/core/VyGeExtents2d.h"
#include "kit/geometry/core/VyGeMatrix2d.h"

namespace {

VyGeExtents2d geExtents2dBox(double x0, double y0, double x1, double y1) {
  return VyGeExtents2d(VyGePoint2d(x0, y0), VyGePoint2d(x1, y1));
}

TEST(GeExtents2dTest, DefaultIsEmpty) {
  VyGeExtents2d e;
  EXPECT_FALSE(e.isValidExtents());
  EXPECT_EQ(e.minPoint().x, 1e20);
  EXPECT_EQ(e.maxPoint().y, -1e20);
  e.expandBy(VyGeVector2d(1, 1)); // an empty box stays empty
  EXPECT_FALSE(e.isValidExtents());
  e.transformBy(VyGeMatrix2d::makeScaling(2));
  EXPECT_FALSE(e.isValidExtents());
  EXPECT_TRUE(e.isEqualTo(VyGeExtents2d::kInvalid));
  e.addPoint(VyGePoint2d(3, 4));
  EXPECT_TRUE(e.isValidExtents());
  EXPECT_TRUE(e.minPoint() == VyGePoint2d(3, 4) && e.maxPoint() == VyGePoint2d(3, 4));
}

TEST(GeExtents2dTest, AddPoints) {
  VyGeExtents2d e;
  VyGePoint2dArray pts;
  e.addPoints(pts);
  EXPECT_FALSE(e.isValidExtents());
  pts.append(VyGePoint2d(2, 3));
  pts.append(VyGePoint2d(-1, 5));
  e.addPoints(pts);
  EXPECT_TRUE(e.minPoint() == VyGePoint2d(-1, 3));
  EXPECT_TRUE(e.maxPoint() == VyGePoint2d(2, 5));
  VyGeExtents2d f = geExtents2dBox(0, 0, 1, 1);
  f.addExt(e);
  EXPECT_TRUE(f.isEqualTo(geExtents2dBox(-1, 0, 2, 5)));
  f.addExt(VyGeExtents2d());
  EXPECT_TRUE(f.isEqualTo(geExtents2dBox(-1, 0, 2, 5)));
}

TEST(GeExtents2dTest, ContainsWithinTolerance) {
  const VyGeExtents2d box = geExtents2dBox(0, 0, 1, 1);
  EXPECT_TRUE(box.contains(box));
  EXPECT_TRUE(box.contains(geExtents2dBox(-5e-11, 0, 1 + 5e-11, 1)));
  EXPECT_FALSE(box.contains(geExtents2dBox(-1e-9, 0, 1, 1)));
  EXPECT_TRUE(box.contains(VyGePoint2d(1 + 1e-10, 0.5)));
  EXPECT_FALSE(box.contains(VyGePoint2d(1.001, 0.5)));
}

struct GeExtents2dIntersectCase {
  VyGeExtents2d other;
  int withoutResult;
};

TEST(GeExtents2dTest, IntersectWithoutResult) {
  const VyGeExtents2d box = geExtents2dBox(0, 0, 1, 1);
  const GeExtents2dIntersectCase cases[] = {
      {geExtents2dBox(2, 0, 3, 1), 1},
      {geExtents2dBox(0.2, 0.2, 0.8, 0.8), 2},
      {geExtents2dBox(-1, -1, 2, 2), 3},
      {geExtents2dBox(0.5, 0.5, 2, 2), 4},
      // Touching along an edge overlaps within the tolerance.
      {geExtents2dBox(1, 0, 2, 1), 4},
      {geExtents2dBox(1 + 5e-11, 0, 2, 1), 4},
  };
  for (const auto& c : cases)
    EXPECT_EQ(box.intersectWith(c.other), c.withoutResult) << c.other.minPoint().x;
}

TEST(GeExtents2dTest, IntersectWithResult) {
  const VyGeExtents2d box = geExtents2dBox(0, 0, 1, 1);
  VyGeExtents2d r;
  EXPECT_EQ(box.intersectWith(geExtents2dBox(1, 0, 2, 1), &r), 4);
  EXPECT_TRUE(r.minPoint() == VyGePoint2d(1, 0) && r.maxPoint() == VyGePoint2d(1, 1));
  EXPECT_EQ(box.intersectWith(geExtents2dBox(0.5, -1, 3, 0.5), &r), 4);
  EXPECT_TRUE(r.isEqualTo(geExtents2dBox(0.5, 0, 1, 0.5)));
  // No tolerance with a result.
  EXPECT_EQ(box.intersectWith(geExtents2dBox(1 + 5e-11, 0, 2, 1), &r), 0);
}

TEST(GeExtents2dTest, TransformByRotationGivesBoxOfRotatedSquare) {
  VyGeExtents2d e = geExtents2dBox(0, 0, 1, 1);
  e.transformBy(VyGeMatrix2d::makeRotation(std::numbers::pi / 4));
  const double h = std::sqrt(0.5);
  EXPECT_NEAR(e.minPoint().x, -h, 1e-15);
  EXPECT_NEAR(e.minPoint().y, 0, 1e-15);
  EXPECT_NEAR(e.maxPoint().x, h, 1e-15);
  EXPECT_NEAR(e.maxPoint().y, 2 * h, 1e-15);
  // A degenerate (point) box stays a point.
  VyGeExtents2d p = geExtents2dBox(1, 2, 1, 2);
  p.transformBy(VyGeMatrix2d::makeTranslation(VyGeVector2d(1, 1)));
  EXPECT_TRUE(p.isEqualTo(geExtents2dBox(2, 3, 2, 3)));
}

TEST(GeExtents2dTest, ExpandEqualityAndDisjoint) {
  VyGeExtents2d e = geExtents2dBox(0, 0, 1, 1);
  e.expandBy(VyGeVector2d(2, -1));
  EXPECT_TRUE(e.isEqualTo(geExtents2dBox(0, -1, 3, 1)));
  EXPECT_FALSE(e.isEqualTo(VyGeExtents2d()));
  EXPECT_TRUE(e.isDisjoint(geExtents2dBox(4, 0, 5, 1)));
  EXPECT_FALSE(e.isDisjoint(geExtents2dBox(3, 0, 5, 1)));
  VyGeExtents2d c;
  c.comparingSet(VyGePoint2d(3, -1), VyGePoint2d(0, 1));
  EXPECT_TRUE(c.isEqualTo(e));
}

} // namespace
