// The planar part of the implementation records: checked normal setter and the transform of
// normal and thickness.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/kit/database/DbFilerTestSupport.h"
#include "kit/entities/text/VyDb2dEntityImpl.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/handles/VyGePlane.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeScale3d.h"

namespace {

bool planarTestNear(const VyGeVector3d& a, const VyGeVector3d& b) {
  return (a - b).length() <= 1e-12;
}

TEST(PlanarEntityTest, DefaultsAndCheckedNormal) {
  VyDb2dEntityImpl p;
  EXPECT_EQ(p.normal(), VyGeVector3d(0, 0, 1));
  EXPECT_DOUBLE_EQ(p.thickness(), 0.0);
  p.setNormal(VyGeVector3d(0, 0, -7));
  EXPECT_EQ(p.normal(), VyGeVector3d(0, 0, -1));
  p.setNormal(VyGeVector3d(3, 4, 0));
  EXPECT_TRUE(planarTestNear(p.normal(), VyGeVector3d(0.6, 0.8, 0)));

  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (const VyGeVector3d& bad :
       {VyGeVector3d(0, 0, 0), VyGeVector3d(1e-11, 0, 0), VyGeVector3d(0, 0, 1e-10),
        VyGeVector3d(nan, 0, 1), VyGeVector3d(0, inf, 0)}) {
    EXPECT_EQ(dbFilerErrorCode([&] { p.setNormal(bad); }), eInvalidInput) << bad.x << " " << bad.y;
    EXPECT_TRUE(planarTestNear(p.normal(), VyGeVector3d(0.6, 0.8, 0)));
  }
  // Slightly longer than the tolerance is a direction.
  p.setNormal(VyGeVector3d(0, 2e-10, 0));
  EXPECT_EQ(p.normal(), VyGeVector3d(0, 1, 0));
}

TEST(PlanarEntityTest, TransformMapsNormalAndScalesThickness) {
  struct Case {
    const char* name;
    VyGeMatrix3d matrix;
    VyGeVector3d normal;
    double thickness;
  };
  VyGeMatrix3d uniform;
  uniform.setToScaling(3.0);
  VyGeMatrix3d stretch;
  stretch.setToScaling(VyGeScale3d(1, 1, 0.5));
  VyGeMatrix3d mirror;
  mirror.setToMirroring(VyGePlane(VyGePoint3d::kOrigin, VyGeVector3d(0, 0, 1)));
  VyGeMatrix3d turn = VyGeMatrix3d::makeRotation(std::acos(-1.0) / 2, VyGeVector3d(1, 0, 0));
  VyGeMatrix3d move;
  move.setToTranslationBy(VyGeVector3d(5, 6, 7));
  const Case cases[] = {{"uniform", uniform, {0, 0, 1}, 6},
                        {"stretch", stretch, {0, 0, 1}, 1},
                        {"mirror", mirror, {0, 0, -1}, 2},
                        {"rotation", turn, {0, -1, 0}, 2},
                        {"translation", move, {0, 0, 1}, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VyDb2dEntityImpl p;
    p.setThickness(2);
    p.transformNormal(c.matrix);
    EXPECT_TRUE(planarTestNear(p.normal(), c.normal));
    EXPECT_NEAR(p.thickness(), c.thickness, 1e-12);
  }
}

TEST(PlanarEntityTest, DegenerateMatrixKeepsTheNormal) {
  // A projection onto the XY plane flattens the normal: it keeps its direction and the
  // thickness collapses.
  VyGeMatrix3d flatten;
  flatten.setToScaling(VyGeScale3d(1, 1, 0));
  VyDb2dEntityImpl p;
  p.setThickness(4);
  p.transformNormal(flatten);
  EXPECT_EQ(p.normal(), VyGeVector3d(0, 0, 1));
  EXPECT_DOUBLE_EQ(p.thickness(), 0.0);
  // An oblique normal under the same matrix keeps its in-plane part.
  VyDb2dEntityImpl q;
  q.setNormal(VyGeVector3d(0, 3, 4));
  q.setThickness(5);
  q.transformNormal(flatten);
  EXPECT_EQ(q.normal(), VyGeVector3d(0, 1, 0));
  EXPECT_NEAR(q.thickness(), 3.0, 1e-12);
}

} // namespace
