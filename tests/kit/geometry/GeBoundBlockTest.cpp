#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "kit/runtime/VyError.h"
#include "kit/geometry/core/VyGeBoundBlock2d.h"
#include "kit/geometry/core/VyGeBoundBlock3d.h"
#include "kit/geometry/core/VyGeBoundBlockImpl.h"
#include "kit/geometry/core/VyGeMatrix2d.h"
#include "kit/geometry/core/VyGeMatrix3d.h"

namespace {

constexpr double kGeBbTestPi = 3.14159265358979323846;

int32_t geBbTestErrorCode(const std::function<void()>& f) {
  try {
    f();
  } catch (const VyError& e) {
    return e.code();
  }
  return -1;
}

void geBbTestExpectPoint(const VyGePoint3d& p, double x, double y, double z, double eps = 1e-9) {
  EXPECT_NEAR(p.x, x, eps);
  EXPECT_NEAR(p.y, y, eps);
  EXPECT_NEAR(p.z, z, eps);
}

void geBbTestExpectBounds(const VyGeBoundBlock3d& block, const VyGePoint3d& lo,
                          const VyGePoint3d& hi, double eps = 1e-9) {
  VyGePoint3d a, b;
  block.getMinMaxPoints(a, b);
  geBbTestExpectPoint(a, lo.x, lo.y, lo.z, eps);
  geBbTestExpectPoint(b, hi.x, hi.y, hi.z, eps);
}

const VyGeBoundBlock3dImpl& geBbTestImpl(const VyGeBoundBlock3d& block) {
  return *static_cast<const VyGeBoundBlock3dImpl*>(block.impl());
}

// ---- 3D ----------------------------------------------------------------------------------------

TEST(GeBoundBlock3dTest, DefaultIsTheEmptyBox) {
  VyGeBoundBlock3d block;
  EXPECT_TRUE(block.isBox());
  EXPECT_EQ(block.type(), kBoundBlock3d);
  EXPECT_TRUE(block.isKindOf(kBoundBlock3d));
  EXPECT_TRUE(block.isKindOf(kEntity3d));
  EXPECT_FALSE(block.isKindOf(kBoundBlock2d));
  geBbTestExpectBounds(block, VyGePoint3d(1e20, 1e20, 1e20), VyGePoint3d(-1e20, -1e20, -1e20));
  EXPECT_FALSE(block.contains(VyGePoint3d()));
  block.extend(VyGePoint3d(1, 2, 3));
  geBbTestExpectBounds(block, VyGePoint3d(1, 2, 3), VyGePoint3d(1, 2, 3));
  block.extend(VyGePoint3d(0, 5, 3));
  geBbTestExpectBounds(block, VyGePoint3d(0, 2, 3), VyGePoint3d(1, 5, 3));
}

TEST(GeBoundBlock3dTest, SetTwoPointsOrdersTheCorners) {
  VyGeBoundBlock3d block(VyGePoint3d(1, 5, 2), VyGePoint3d(3, 0, 4));
  geBbTestExpectBounds(block, VyGePoint3d(1, 0, 2), VyGePoint3d(3, 5, 4));
  geBbTestExpectPoint(block.center(), 2, 2.5, 3);
  VyGePoint3d base;
  VyGeVector3d s1, s2, s3;
  block.getBaseAndSides(base, s1, s2, s3);
  geBbTestExpectPoint(base, 1, 0, 2);
  EXPECT_TRUE(s1.isEqualTo(VyGeVector3d(2, 0, 0)));
  EXPECT_TRUE(s2.isEqualTo(VyGeVector3d(0, 5, 0)));
  EXPECT_TRUE(s3.isEqualTo(VyGeVector3d(0, 0, 2)));
}

TEST(GeBoundBlock3dTest, SetSidesRebuildsAZeroSide) {
  VyGeBoundBlock3d block;
  block.set(VyGePoint3d(1, 1, 1), VyGeVector3d(2, 0, 0), VyGeVector3d(0, 4, 0), VyGeVector3d());
  EXPECT_FALSE(block.isBox());
  const VyGeBoundBlock3dImpl& impl = geBbTestImpl(block);
  EXPECT_TRUE(impl.m_dir[2].isEqualTo(VyGeVector3d::kZAxis));
  geBbTestExpectPoint(impl.m_second, 1, 2, 0);
  geBbTestExpectPoint(block.center(), 2, 3, 1);
  geBbTestExpectBounds(block, VyGePoint3d(1, 1, 1), VyGePoint3d(3, 5, 1));
  VyGePoint3d base;
  VyGeVector3d s1, s2, s3;
  block.getBaseAndSides(base, s1, s2, s3);
  geBbTestExpectPoint(base, 1, 1, 1);
  EXPECT_TRUE(s1.isEqualTo(VyGeVector3d(2, 0, 0)));
  EXPECT_TRUE(s3.isZeroLength());
}

TEST(GeBoundBlock3dTest, SetWithOneSideOnAnAxisGetsIndependentDirections) {
  // One non-zero side along an axis: its two perpendiculars must not degenerate.
  const VyGeVector3d axes[] = {VyGeVector3d(3, 0, 0), VyGeVector3d(0, 3, 0), VyGeVector3d(0, 0, 3),
                               VyGeVector3d(1, 1, 1)};
  for (const VyGeVector3d& side : axes) {
    VyGeBoundBlock3d block;
    block.set(VyGePoint3d(), side, VyGeVector3d(), VyGeVector3d());
    const VyGeBoundBlock3dImpl& impl = geBbTestImpl(block);
    const double det = impl.m_dir[0].dotProduct(impl.m_dir[1].crossProduct(impl.m_dir[2]));
    EXPECT_NEAR(std::fabs(det), 1.0, 1e-12);
    EXPECT_TRUE(block.contains(VyGePoint3d() + side * 0.5));
    EXPECT_FALSE(block.contains(VyGePoint3d() + side * 0.5 + impl.m_dir[1] * 0.01));
  }
}

TEST(GeBoundBlock3dTest, AllZeroSidesGiveABoxOfOnePoint) {
  VyGeBoundBlock3d block;
  block.set(VyGePoint3d(1, 2, 3), VyGeVector3d(), VyGeVector3d(), VyGeVector3d());
  EXPECT_TRUE(block.isBox());
  geBbTestExpectBounds(block, VyGePoint3d(1, 2, 3), VyGePoint3d(1, 2, 3));
}

TEST(GeBoundBlock3dTest, InvalidSidesFailAndLeaveTheBlockUnchanged) {
  struct Case {
    VyGeVector3d s1, s2, s3;
  } cases[] = {
      {VyGeVector3d(1, 0, 0), VyGeVector3d(2, 0, 0), VyGeVector3d(0, 0, 1)}, // parallel
      {VyGeVector3d(1, 0, 0), VyGeVector3d(-3, 0, 0), VyGeVector3d()},       // antiparallel
      {VyGeVector3d(1, 0, 0), VyGeVector3d(0, 1, 0), VyGeVector3d(1, 1, 0)}, // coplanar
  };
  for (const Case& c : cases) {
    VyGeBoundBlock3d block(VyGePoint3d(0, 0, 0), VyGeVector3d(1, 0, 0), VyGeVector3d(0, 1, 1),
                           VyGeVector3d(0, -1, 1));
    const VyGeBoundBlock3d before(block);
    EXPECT_EQ(geBbTestErrorCode([&] { block.set(VyGePoint3d(5, 5, 5), c.s1, c.s2, c.s3); }),
              eInvalidInput);
    EXPECT_TRUE(block.isEqualTo(before));
    EXPECT_EQ(geBbTestErrorCode([&] { VyGeBoundBlock3d(VyGePoint3d(), c.s1, c.s2, c.s3); }),
              eInvalidInput);
  }
}

TEST(GeBoundBlock3dTest, TransformByRotationReturnsToABoxRotateByDoesNot) {
  const VyGeMatrix3d quarter = VyGeMatrix3d::makeRotation(kGeBbTestPi / 2, VyGeVector3d(0, 0, 1));
  VyGeBoundBlock3d a(VyGePoint3d(0, 0, 0), VyGePoint3d(2, 1, 1));
  a.transformBy(quarter);
  EXPECT_TRUE(a.isBox());
  geBbTestExpectBounds(a, VyGePoint3d(-1, 0, 0), VyGePoint3d(0, 2, 1));

  VyGeBoundBlock3d b(VyGePoint3d(0, 0, 0), VyGePoint3d(2, 1, 1));
  b.rotateBy(kGeBbTestPi / 2, VyGeVector3d(0, 0, 1), VyGePoint3d());
  EXPECT_FALSE(b.isBox());
  geBbTestExpectBounds(b, VyGePoint3d(-1, 0, 0), VyGePoint3d(0, 2, 1));
}

TEST(GeBoundBlock3dTest, TransformByGeneralRotationKeepsTheSolid) {
  VyGeBoundBlock3d block(VyGePoint3d(0, 0, 0), VyGePoint3d(1, 1, 1));
  block.transformBy(VyGeMatrix3d::makeRotation(kGeBbTestPi / 4, VyGeVector3d(0, 0, 1)));
  EXPECT_FALSE(block.isBox());
  const double h = std::sqrt(0.5);
  geBbTestExpectBounds(block, VyGePoint3d(-h, 0, 0), VyGePoint3d(h, 2 * h, 1));
  EXPECT_TRUE(block.contains(VyGePoint3d(0, 2 * h, 0.5)));
  EXPECT_FALSE(block.contains(VyGePoint3d(0.6, 0.2, 0.5)));
  // A scaling transform multiplies the half-lengths.
  block.transformBy(VyGeMatrix3d::makeScaling(2.0));
  geBbTestExpectBounds(block, VyGePoint3d(-2 * h, 0, 0), VyGePoint3d(2 * h, 4 * h, 2));
}

TEST(GeBoundBlock3dTest, SingularTransformFlattensWithoutNaN) {
  // Projection onto the XY plane: the Z direction collapses.
  VyGeMatrix3d flatten;
  flatten.entry[2][2] = 0.0;
  VyGeBoundBlock3d block(VyGePoint3d(0, 0, 1), VyGePoint3d(2, 1, 3));
  block.transformBy(flatten);
  EXPECT_TRUE(block.isBox());
  geBbTestExpectBounds(block, VyGePoint3d(0, 0, 0), VyGePoint3d(2, 1, 0));

  // The same after a rotation that keeps the block a parallelepiped.
  VyGeBoundBlock3d turned(VyGePoint3d(0, 0, 1), VyGePoint3d(2, 1, 3));
  turned.rotateBy(0.3, VyGeVector3d(1, 0, 0), VyGePoint3d());
  turned.transformBy(flatten);
  VyGePoint3d lo, hi;
  turned.getMinMaxPoints(lo, hi);
  for (int k = 0; k < 3; ++k) {
    EXPECT_TRUE(std::isfinite(lo[k]) && std::isfinite(hi[k]));
  }
  EXPECT_EQ(lo.z, 0.0);
  EXPECT_EQ(hi.z, 0.0);
}

TEST(GeBoundBlock3dTest, EmptyBlockStaysEmptyUnderTransforms) {
  const std::function<void(VyGeBoundBlock3d&)> ops[] = {
      [](VyGeBoundBlock3d& b) {
        b.transformBy(VyGeMatrix3d::makeRotation(0.4, VyGeVector3d(1, 2, 3)));
      },
      [](VyGeBoundBlock3d& b) { b.rotateBy(0.4, VyGeVector3d(0, 0, 1)); },
      [](VyGeBoundBlock3d& b) { b.translateBy(VyGeVector3d(1, 2, 3)); },
      [](VyGeBoundBlock3d& b) { b.scaleBy(-2.0); },
      [](VyGeBoundBlock3d& b) { b.setToBox(false); },
  };
  for (const auto& op : ops) {
    VyGeBoundBlock3d block;
    op(block);
    EXPECT_TRUE(block.isBox());
    EXPECT_TRUE(block.isEqualTo(VyGeBoundBlock3d()));
    EXPECT_TRUE(block.isDisjoint(VyGeBoundBlock3d(VyGePoint3d(), VyGePoint3d(1, 1, 1))));
  }
}

TEST(GeBoundBlock3dTest, NegativeScaleKeepsTheBlockValid) {
  VyGeBoundBlock3d box(VyGePoint3d(0, 0, 0), VyGePoint3d(1, 2, 3));
  box.scaleBy(-1.0);
  geBbTestExpectBounds(box, VyGePoint3d(-1, -2, -3), VyGePoint3d(0, 0, 0));
  EXPECT_TRUE(box.contains(VyGePoint3d(-0.5, -1, -1)));

  VyGeBoundBlock3d turned(VyGePoint3d(0, 0, 0), VyGePoint3d(1, 2, 3));
  turned.rotateBy(0.5, VyGeVector3d(0, 0, 1));
  const VyGePoint3d inside = turned.center();
  turned.scaleBy(-2.0);
  EXPECT_TRUE(turned.contains(VyGePoint3d(-inside.x * 2, -inside.y * 2, -inside.z * 2)));
  EXPECT_GE(geBbTestImpl(turned).m_second.x, 0.0);
}

TEST(GeBoundBlock3dTest, TranslateAndSwell) {
  VyGeBoundBlock3d box(VyGePoint3d(0, 0, 0), VyGePoint3d(1, 1, 1));
  box.translateBy(VyGeVector3d(1, 2, 3));
  geBbTestExpectBounds(box, VyGePoint3d(1, 2, 3), VyGePoint3d(2, 3, 4));
  box.swell(0.5);
  geBbTestExpectBounds(box, VyGePoint3d(0.5, 1.5, 2.5), VyGePoint3d(2.5, 3.5, 4.5));

  VyGeBoundBlock3d turned(VyGePoint3d(0, 0, 0), VyGeVector3d(2, 0, 0), VyGeVector3d(0, 2, 0),
                          VyGeVector3d(0, 0, 2));
  turned.translateBy(VyGeVector3d(1, 0, 0));
  geBbTestExpectPoint(turned.center(), 2, 1, 1);
  turned.swell(1.0);
  geBbTestExpectBounds(turned, VyGePoint3d(0, -1, -1), VyGePoint3d(4, 3, 3));
}

TEST(GeBoundBlock3dTest, ExtendAParallelepipedOnTheSideOfThePoint) {
  VyGeBoundBlock3d block(VyGePoint3d(0, 0, 0), VyGeVector3d(2, 0, 0), VyGeVector3d(0, 2, 0),
                         VyGeVector3d(0, 0, 2));
  block.extend(VyGePoint3d(5, 1, 1));
  geBbTestExpectBounds(block, VyGePoint3d(0, 0, 0), VyGePoint3d(5, 2, 2));
  block.extend(VyGePoint3d(1, -3, 1));
  geBbTestExpectBounds(block, VyGePoint3d(0, -3, 0), VyGePoint3d(5, 2, 2));
  block.extend(VyGePoint3d(1, 1, 1)); // inside: unchanged
  geBbTestExpectBounds(block, VyGePoint3d(0, -3, 0), VyGePoint3d(5, 2, 2));
}

TEST(GeBoundBlock3dTest, ContainsOfAParallelepipedAtTheTolerance) {
  VyGeBoundBlock3d block(VyGePoint3d(0, 0, 0), VyGeVector3d(2, 0, 0), VyGeVector3d(0, 2, 0),
                         VyGeVector3d(0, 0, 2));
  EXPECT_TRUE(block.contains(VyGePoint3d(2 + 1e-10, 1, 1)));
  EXPECT_FALSE(block.contains(VyGePoint3d(2 + 1e-9, 1, 1)));
  EXPECT_TRUE(block.contains(VyGePoint3d(2 + 1e-9, 1, 1), VyGeTolerance(1e-8, 1e-8)));
}

TEST(GeBoundBlock3dTest, ContainsOfAShearedBlockUsesItsOwnCoordinates) {
  // A unit cube sheared along x by y: its far corner (2, 1, 1) lies inside, (0, 1, 0.5) outside.
  VyGeMatrix3d shear;
  shear.entry[0][1] = 1.0;
  VyGeBoundBlock3d block(VyGePoint3d(0, 0, 0), VyGePoint3d(1, 1, 1));
  block.transformBy(shear);
  EXPECT_FALSE(block.isBox());
  geBbTestExpectBounds(block, VyGePoint3d(0, 0, 0), VyGePoint3d(2, 1, 1));
  EXPECT_TRUE(block.contains(VyGePoint3d(2, 1, 1)));
  EXPECT_TRUE(block.contains(VyGePoint3d(1.5, 0.75, 0.5)));
  EXPECT_FALSE(block.contains(VyGePoint3d(0, 1, 0.5)));
  EXPECT_FALSE(block.contains(VyGePoint3d(2, 0, 0.5)));
}

TEST(GeBoundBlock3dTest, SetToBoxBothWays) {
  VyGeBoundBlock3d block(VyGePoint3d(0, 0, 0), VyGePoint3d(2, 4, 6));
  block.setToBox(false);
  EXPECT_FALSE(block.isBox());
  geBbTestExpectPoint(block.center(), 1, 2, 3);
  geBbTestExpectPoint(geBbTestImpl(block).m_second, 1, 2, 3);
  geBbTestExpectBounds(block, VyGePoint3d(0, 0, 0), VyGePoint3d(2, 4, 6));
  block.rotateBy(kGeBbTestPi / 4, VyGeVector3d(0, 0, 1), VyGePoint3d(1, 2, 3));
  block.setToBox(true);
  EXPECT_TRUE(block.isBox());
  const double e = 3 * std::sqrt(0.5);
  geBbTestExpectBounds(block, VyGePoint3d(1 - e, 2 - e, 0), VyGePoint3d(1 + e, 2 + e, 6));
  EXPECT_TRUE(geBbTestImpl(block).m_dir[0].isEqualTo(VyGeVector3d::kXAxis));
}

TEST(GeBoundBlock3dTest, DisjointTable) {
  const VyGeBoundBlock3d unit(VyGePoint3d(0, 0, 0), VyGePoint3d(1, 1, 1));
  VyGeBoundBlock3d diamond(VyGePoint3d(0, 0, 0), VyGePoint3d(1, 1, 1));
  diamond.rotateBy(kGeBbTestPi / 4, VyGeVector3d(0, 0, 1), VyGePoint3d(0.5, 0.5, 0.5));
  diamond.translateBy(VyGeVector3d(1.0, 0, 0)); // nearest corner at x = 1.5 - 0.707
  VyGeBoundBlock3d diamondFar = diamond;
  diamondFar.translateBy(VyGeVector3d(0.5, 0, 0)); // nearest corner at x = 2 - 0.707
  struct Case {
    const char* what;
    VyGeBoundBlock3d other;
    bool disjoint;
  } cases[] = {
      {"touching face", VyGeBoundBlock3d(VyGePoint3d(1, 0, 0), VyGePoint3d(2, 1, 1)), false},
      {"gap 1e-11", VyGeBoundBlock3d(VyGePoint3d(1 + 1e-11, 0, 0), VyGePoint3d(2, 1, 1)), false},
      {"gap 1e-3", VyGeBoundBlock3d(VyGePoint3d(1.001, 0, 0), VyGePoint3d(2, 1, 1)), true},
      {"overlapping diamond", diamond, false},
      {"separate diamond", diamondFar, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(unit.isDisjoint(c.other), c.disjoint) << c.what;
    EXPECT_EQ(c.other.isDisjoint(unit), c.disjoint) << c.what;
  }
  EXPECT_FALSE(diamond.isDisjoint(diamond));
}

TEST(GeBoundBlock3dTest, CopiesAndEquality) {
  VyGeBoundBlock3d a(VyGePoint3d(0, 0, 0), VyGePoint3d(1, 1, 1));
  VyGeBoundBlock3d b(a);
  EXPECT_NE(a.impl(), b.impl());
  EXPECT_TRUE(a == b);
  b.rotateBy(0.1, VyGeVector3d(0, 0, 1));
  EXPECT_FALSE(a == b);
  // Assignment between bound blocks copies in place.
  VyGeEntity3dImpl* before = a.impl();
  a = b;
  EXPECT_EQ(a.impl(), before);
  EXPECT_TRUE(a == b);
  VyGeEntity3d* c = b.copy();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->type(), kBoundBlock3d);
  EXPECT_TRUE(c->isEqualTo(b));
  delete c;
}

TEST(GeBoundBlock3dTest, IsOnIsNotImplemented) {
  VyGeBoundBlock3d block(VyGePoint3d(0, 0, 0), VyGePoint3d(1, 1, 1));
  EXPECT_EQ(geBbTestErrorCode([&] { block.isOn(VyGePoint3d()); }), eNotImplementedYet);
}

TEST(GeBoundBlock3dTest, HandlesComeFromTheClassPool) {
  VyGeImplPool& pool = VyGeBoundBlock3dImpl::implPool();
  const size_t used = pool.usedCount();
  {
    VyGeBoundBlock3d a;
    VyGeBoundBlock3d b(a);
    EXPECT_EQ(pool.usedCount(), used + 2);
  }
  EXPECT_EQ(pool.usedCount(), used);
  // A constructor that throws leaves nothing in use.
  EXPECT_EQ(geBbTestErrorCode([] {
              VyGeBoundBlock3d(VyGePoint3d(), VyGeVector3d(1, 0, 0), VyGeVector3d(1, 0, 0),
                               VyGeVector3d());
            }),
            eInvalidInput);
  EXPECT_EQ(pool.usedCount(), used);
}

// ---- 2D ----------------------------------------------------------------------------------------

void geBbTestExpectBounds2d(const VyGeBoundBlock2d& block, double x0, double y0, double x1,
                            double y1, double eps = 1e-9) {
  VyGePoint2d lo, hi;
  block.getMinMaxPoints(lo, hi);
  EXPECT_NEAR(lo.x, x0, eps);
  EXPECT_NEAR(lo.y, y0, eps);
  EXPECT_NEAR(hi.x, x1, eps);
  EXPECT_NEAR(hi.y, y1, eps);
}

TEST(GeBoundBlock2dTest, DefaultAndTwoPoints) {
  VyGeBoundBlock2d block;
  EXPECT_TRUE(block.isBox());
  EXPECT_EQ(block.type(), kBoundBlock2d);
  EXPECT_TRUE(block.isKindOf(kEntity2d));
  geBbTestExpectBounds2d(block, 0, 0, 0, 0);
  VyGeBoundBlock2d spanned(VyGePoint2d(3, 1), VyGePoint2d(1, 4));
  geBbTestExpectBounds2d(spanned, 1, 1, 3, 4);
}

TEST(GeBoundBlock2dTest, SetTwoPointsOrdersTheCorners) {
  VyGeBoundBlock2d block;
  block.set(VyGePoint2d(1, 5), VyGePoint2d(3, 0)); // first point above the second
  geBbTestExpectBounds2d(block, 1, 0, 3, 5);
  block.extend(VyGePoint2d(2, 2)); // inside: unchanged, not read as an empty box
  geBbTestExpectBounds2d(block, 1, 0, 3, 5);
  VyGePoint2d base;
  VyGeVector2d s1, s2;
  block.getBaseAndSides(base, s1, s2);
  EXPECT_EQ(base.x, 1);
  EXPECT_EQ(base.y, 0);
  EXPECT_TRUE(s1.isEqualTo(VyGeVector2d(2, 0)));
  EXPECT_TRUE(s2.isEqualTo(VyGeVector2d(0, 5)));
  // A box equals a box of the same corners whatever it was before.
  VyGeBoundBlock2d other(VyGePoint2d(0, 0), VyGeVector2d(1, 0), VyGeVector2d(0, 1));
  other.set(VyGePoint2d(3, 5), VyGePoint2d(1, 0));
  EXPECT_TRUE(other == block);
}

TEST(GeBoundBlock2dTest, RotationKeepsAParallelogram) {
  VyGeBoundBlock2d block(VyGePoint2d(0, 0), VyGePoint2d(2, 1));
  block.rotateBy(kGeBbTestPi / 6, VyGePoint2d());
  EXPECT_FALSE(block.isBox());
  const double c = std::cos(kGeBbTestPi / 6), s = std::sin(kGeBbTestPi / 6);
  geBbTestExpectBounds2d(block, -s, 0, 2 * c, 2 * s + c);
}

TEST(GeBoundBlock2dTest, RotationOfADrawingSizeBlockKeepsAParallelogram) {
  VyGeBoundBlock2d block(VyGePoint2d(1e5, 2e5), VyGePoint2d(3e5, 2.5e5));
  block.rotateBy(0.3, VyGePoint2d(1e5, 1e5));
  EXPECT_FALSE(block.isBox());
}

TEST(GeBoundBlock2dTest, ShearGivesTheBoxOfTheShape) {
  VyGeBoundBlock2d block(VyGePoint2d(0, 0), VyGePoint2d(1, 1));
  VyGeMatrix2d shear;
  shear.entry[0][1] = 1.0;
  block.transformBy(shear);
  EXPECT_TRUE(block.isBox());
  geBbTestExpectBounds2d(block, 0, 0, 2, 1);
}

TEST(GeBoundBlock2dTest, TranslateAndMirrorScale) {
  VyGeBoundBlock2d block(VyGePoint2d(0, 0), VyGePoint2d(1, 2));
  block.translateBy(VyGeVector2d(1, 1));
  geBbTestExpectBounds2d(block, 1, 1, 2, 3);
  block.scaleBy(-1.0, VyGePoint2d());
  geBbTestExpectBounds2d(block, -2, -3, -1, -1);
  block.translateBy(VyGeVector2d(1, 0));
  geBbTestExpectBounds2d(block, -1, -3, 0, -1);
}

TEST(GeBoundBlock2dTest, ExtendAParallelogramAlongItsSides) {
  VyGeBoundBlock2d block(VyGePoint2d(0, 0), VyGeVector2d(1, 1), VyGeVector2d(-1, 1));
  EXPECT_FALSE(block.isBox());
  block.extend(VyGePoint2d(2, 2)); // s = 2 along the first side
  EXPECT_FALSE(block.isBox());
  VyGePoint2d base;
  VyGeVector2d s1, s2;
  block.getBaseAndSides(base, s1, s2);
  EXPECT_TRUE(s1.isEqualTo(VyGeVector2d(2, 2)));
  EXPECT_TRUE(s2.isEqualTo(VyGeVector2d(-1, 1)));
  block.extend(VyGePoint2d(1, -1)); // t = -1 along the second side
  block.getBaseAndSides(base, s1, s2);
  EXPECT_NEAR(base.x, 1, 1e-12);
  EXPECT_NEAR(base.y, -1, 1e-12);
  EXPECT_TRUE(s2.isEqualTo(VyGeVector2d(-2, 2)));

  // A flat parallelogram becomes its box, then grows.
  VyGeBoundBlock2d flat(VyGePoint2d(0, 0), VyGeVector2d(1, 0), VyGeVector2d());
  flat.extend(VyGePoint2d(0.5, 2));
  EXPECT_TRUE(flat.isBox());
  geBbTestExpectBounds2d(flat, 0, 0, 1, 2);
}

TEST(GeBoundBlock2dTest, CopiesAndEquality) {
  VyGeBoundBlock2d a(VyGePoint2d(0, 0), VyGePoint2d(1, 1));
  VyGeBoundBlock2d b(a);
  EXPECT_TRUE(a == b);
  b.rotateBy(0.2);
  EXPECT_TRUE(a != b);
  VyGeEntity2dImpl* before = a.impl();
  a = b;
  EXPECT_EQ(a.impl(), before);
  EXPECT_TRUE(a == b);
  EXPECT_EQ(geBbTestErrorCode([&] { a.isOn(VyGePoint2d()); }), eNotImplementedYet);
}

} // namespace
