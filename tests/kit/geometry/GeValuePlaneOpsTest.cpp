#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tests/kit/geometry/GeValueTestSupport.h"
#include "kit/geometry/curves/VyGeLine2d.h"
#include "kit/geometry/curves/VyGeLine3d.h"
#include "kit/geometry/core/VyGeMatrix2d.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/handles/VyGePlane.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/geometry/core/VyGePoint3d.h"

namespace {

void gePlaneOpsExpectPoint(const VyGePoint3d& p, double x, double y, double z) {
  EXPECT_NEAR(p.x, x, 1e-14);
  EXPECT_NEAR(p.y, y, 1e-14);
  EXPECT_NEAR(p.z, z, 1e-14);
}

TEST(GeValuePlaneOpsTest, PlaneCoordinatesOfPointsAndVectors) {
  // Origin (0, 0, 5), axis1 = y, axis2 = z.
  const VyGePlane plane(VyGePoint3d(0, 0, 5), VyGeVector3d(0, 1, 0), VyGeVector3d(0, 0, 1));
  gePlaneOpsExpectPoint(VyGePoint3d(plane, VyGePoint2d(2, 3)), 0, 2, 8);
  const VyGePoint2d uv = VyGePoint3d(7, 2, 8).convert2d(plane);
  EXPECT_DOUBLE_EQ(uv.x, 2.0);
  EXPECT_DOUBLE_EQ(uv.y, 3.0);
  const VyGeVector3d v(plane, VyGeVector2d(1, -1));
  EXPECT_TRUE(v == VyGeVector3d(0, 1, -1));
  const VyGeVector2d v2 = VyGeVector3d(9, 0, -2).convert2d(plane);
  EXPECT_TRUE(v2 == VyGeVector2d(0, -2));
  EXPECT_DOUBLE_EQ(VyGeVector3d(9, 0, -2).angleOnPlane(plane), 1.5 * std::numbers::pi);
}

TEST(GeValuePlaneOpsTest, PointProjections) {
  const VyGePlane plane(VyGePoint3d(0, 0, 2), VyGeVector3d(0, 0, 1));
  gePlaneOpsExpectPoint(VyGePoint3d(1, 2, 3).orthoProject(plane), 1, 2, 2);
  gePlaneOpsExpectPoint(VyGePoint3d(0, 0, 3).project(plane, VyGeVector3d(1, 0, -1)), 1, 0, 2);
  EXPECT_EQ(geValueThrownCode([&] { VyGePoint3d(0, 0, 3).project(plane, VyGeVector3d(1, 0, 0)); }),
            eInvalidAxis);
  GeValueErrorRecorder recorder;
  gePlaneOpsExpectPoint(VyGePoint3d(4, 4, 4).project(plane, VyGeVector3d(0, 1, 0)), 0, 0, 0);
  EXPECT_EQ(GeValueErrorRecorder::codes(), (std::vector<int>{eInvalidAxis}));
}

TEST(GeValuePlaneOpsTest, MirrorInStaticPlanesIsExact) {
  VyGeMatrix3d m;
  m.setToMirroring(VyGePlane::kXYPlane);
  VyGeMatrix3d expected;
  expected.entry[2][2] = -1;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      EXPECT_EQ(m.entry[i][j], expected.entry[i][j]) << i << j;
  m.setToMirroring(VyGePlane::kYZPlane);
  EXPECT_EQ(m.entry[0][0], -1.0);
  EXPECT_EQ(m.entry[2][2], 1.0);
  m.setToMirroring(VyGePlane::kZXPlane);
  EXPECT_EQ(m.entry[1][1], -1.0);
  EXPECT_EQ(m.entry[0][0], 1.0);
  // A copy takes the general path and agrees within the tolerance.
  const VyGePlane copy(VyGePlane::kXYPlane);
  m.setToMirroring(copy);
  EXPECT_TRUE(m == expected);
}

TEST(GeValuePlaneOpsTest, MirrorInGeneralPlaneAndLine) {
  VyGeMatrix3d m;
  m.setToMirroring(VyGePlane(VyGePoint3d(0, 0, 1), VyGeVector3d(0, 0, 1)));
  gePlaneOpsExpectPoint(m * VyGePoint3d(1, 2, 3), 1, 2, -1);
  m.setToMirroring(VyGePlane(VyGePoint3d(0, 0, 0), VyGeVector3d(1, 1, 0)));
  gePlaneOpsExpectPoint(m * VyGePoint3d(1, 0, 7), 0, -1, 7);
  // A half turn about the line through (1, 0, 0) along z.
  m.setToMirroring(VyGeLine3d(VyGePoint3d(1, 0, 0), VyGeVector3d(0, 0, 3)));
  gePlaneOpsExpectPoint(m * VyGePoint3d(2, 0, 5), 0, 0, 5);
  gePlaneOpsExpectPoint(m * VyGePoint3d(1, 1, -2), 1, -1, -2);
}

TEST(GeValuePlaneOpsTest, ParallelProjection) {
  const VyGeMatrix3d down = VyGeMatrix3d::projection(VyGePlane::kXYPlane, VyGeVector3d(0, 0, 1));
  gePlaneOpsExpectPoint(down * VyGePoint3d(1, 2, 3), 1, 2, 0);
  const VyGeMatrix3d slanted = VyGeMatrix3d::projection(
      VyGePlane(VyGePoint3d(0, 0, 1), VyGeVector3d(0, 0, 1)), VyGeVector3d(1, 0, 1));
  gePlaneOpsExpectPoint(slanted * VyGePoint3d(0, 0, 3), -2, 0, 1);
}

TEST(GeValuePlaneOpsTest, ProjectionAlongThePlaneIsReported) {
  EXPECT_EQ(geValueThrownCode(
                [] { VyGeMatrix3d::projection(VyGePlane::kXYPlane, VyGeVector3d(1, 1, 0)); }),
            eInvalidInput);
  GeValueErrorRecorder recorder;
  VyGeMatrix3d m = VyGeMatrix3d::makeTranslation(VyGeVector3d(1, 2, 3));
  m.setToProjection(VyGePlane::kXYPlane, VyGeVector3d(1, 0, 0));
  EXPECT_TRUE(m == VyGeMatrix3d::makeTranslation(VyGeVector3d(1, 2, 3)));
  m.setToProjection(VyGePlane::kXYPlane, VyGeVector3d());
  EXPECT_TRUE(m == VyGeMatrix3d::makeTranslation(VyGeVector3d(1, 2, 3)));
  EXPECT_TRUE(VyGeMatrix3d::projection(VyGePlane::kXYPlane, VyGeVector3d(0, 1, 0)) ==
              VyGeMatrix3d::kIdentity);
  EXPECT_EQ(GeValueErrorRecorder::codes(),
            (std::vector<int>{eInvalidInput, eInvalidInput, eInvalidInput}));
}

TEST(GeValuePlaneOpsTest, PlaneFrames) {
  const VyGePlane plane(VyGePoint3d(1, 2, 3), VyGeVector3d(0, 1, 0), VyGeVector3d(0, 0, 1));
  const VyGeMatrix3d toWorld = VyGeMatrix3d::planeToWorldFrame(plane);
  EXPECT_TRUE(toWorld.xAxis() == VyGeVector3d(0, 1, 0));
  EXPECT_TRUE(toWorld.yAxis() == VyGeVector3d(0, 0, 1));
  EXPECT_TRUE(toWorld.zAxis() == VyGeVector3d(1, 0, 0));
  EXPECT_TRUE(toWorld.translationPart() == VyGeVector3d(1, 2, 3));
  EXPECT_TRUE(VyGeMatrix3d::worldToPlaneFrame(plane) * toWorld == VyGeMatrix3d::kIdentity);
  VyGeMatrix3d m;
  m.setToWorldToPlane(plane);
  gePlaneOpsExpectPoint(m * VyGePoint3d(1, 2, 3), 0, 0, 0);
}

struct GePlaneOpsMirror2dCase {
  VyGePoint2d linePoint;
  VyGeVector2d lineDir;
  VyGePoint2d in, out;
};

TEST(GeValuePlaneOpsTest, MirrorIn2dLines) {
  const GePlaneOpsMirror2dCase cases[] = {
      {{0, 0}, {1, 1}, {0, 1}, {1, 0}},
      {{0, 2}, {1, 0}, {0, 1}, {0, 3}},
      {{0, 1}, {1, 1}, {0, 0}, {-1, 1}},
      {{3, 0}, {0, 2}, {1, 5}, {5, 5}},
  };
  for (const auto& c : cases) {
    const VyGeLine2d line(c.linePoint, c.lineDir);
    VyGePoint2d p = c.in;
    p.mirror(line);
    EXPECT_NEAR(p.x, c.out.x, 1e-14);
    EXPECT_NEAR(p.y, c.out.y, 1e-14);
    const VyGePoint2d q = VyGeMatrix2d::makeMirroring(line) * c.in;
    EXPECT_NEAR(q.x, c.out.x, 1e-14);
    EXPECT_NEAR(q.y, c.out.y, 1e-14);
  }
}

TEST(GeValuePlaneOpsTest, MirrorInLineWithoutDirection) {
  const VyGeLine2d degenerate(VyGePoint2d(1, 1), VyGeVector2d(0, 0));
  EXPECT_EQ(geValueThrownCode([&] {
              VyGePoint2d p(3, 4);
              p.mirror(degenerate);
            }),
            eInvalidInput);
  GeValueErrorRecorder recorder;
  VyGePoint2d p(3, 4);
  p.mirror(degenerate);
  EXPECT_TRUE(p == VyGePoint2d(3, 4));
}

} // namespace
