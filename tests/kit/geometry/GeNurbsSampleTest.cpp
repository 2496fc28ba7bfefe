#include <gtest/gtest.h>

#include <cmath>

#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/curves/VyGeKnotVector.h"
#include "kit/geometry/handles/VyGeNurbCurve3d.h"

namespace {

// The quadratic Bezier arch (0,0) (50,40) (100,0) as a NURBS curve: B(t) = (100 t, 80 t (1 - t)).
VyGeNurbCurve3d geNurbsSampleArch() {
  const double knots[] = {0, 0, 0, 1, 1, 1};
  VyGePoint3dArray points;
  points.append(VyGePoint3d(0, 0, 0));
  points.append(VyGePoint3d(50, 40, 0));
  points.append(VyGePoint3d(100, 0, 0));
  return VyGeNurbCurve3d(2, VyGeKnotVector(6, knots), points);
}

TEST(GeNurbsSample, PointsOfTheCurveComeFromItsNurbsForm) {
  const VyGeNurbCurve3d arch = geNurbsSampleArch();
  for (double t : {0.0, 0.25, 0.5, 1.0})
    EXPECT_TRUE(arch.pointAtParam(t).isEqualTo(VyGePoint3d(100 * t, 80 * t * (1 - t), 0))) << t;
}

TEST(GeNurbsSample, SamplesByDeviationStayWithinIt) {
  const VyGeNurbCurve3d arch = geNurbsSampleArch();
  for (double deviation : {1.0, 0.1, 0.001}) {
    VyGePoint3dArray points;
    arch.samplePoints(arch.startParam(), arch.endParam(), deviation, points);
    ASSERT_GE(points.length(), 2u);
    EXPECT_TRUE(points.first().isEqualTo(VyGePoint3d(0, 0, 0)));
    EXPECT_TRUE(points.last().isEqualTo(VyGePoint3d(100, 0, 0)));
    // Between consecutive samples the arch leaves the chord by at most the deviation.
    for (uint32_t k = 0; k + 1 < points.length(); ++k) {
      const double x0 = points[k].x, x1 = points[k + 1].x;
      for (int j = 1; j < 8; ++j) {
        const double x = x0 + (x1 - x0) * j / 8.0;
        const double onCurve = 0.8 * x * (1 - x / 100);
        const double onChord = points[k].y + (points[k + 1].y - points[k].y) * j / 8.0;
        EXPECT_LE(std::fabs(onCurve - onChord), deviation * 1.0001) << deviation;
      }
    }
  }
}

} // namespace
