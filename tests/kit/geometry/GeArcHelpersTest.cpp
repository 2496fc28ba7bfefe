#include <gtest/gtest.h>

#include <cmath>

#include "kit/geometry/util/VyGeArcExtents.h"
#include "kit/geometry/curves/VyGeCircArc2dImpl.h"
#include "kit/geometry/curves/VyGeEllipArc3d.h"
#include "kit/geometry/core/VyGeExtents2d.h"
#include "kit/geometry/core/VyGeExtents3d.h"
#include "kit/geometry/core/VyGeMatrix2d.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector2d.h"
#include "kit/geometry/core/VyGeVector3d.h"

namespace {

constexpr double kArcExtTestPi = 3.14159265358979323846;

struct ArcExtTestCase {
  double r1, r2, lower, upper;
};

// Arcs with extremes inside and outside the range, ranges whole turns below and above zero, a
// whole turn, a zero range and a collapsed axis.
const ArcExtTestCase kArcExtTestCases[] = {
    {1.0, 1.0, 0.0, kArcExtTestPi / 2},
    {2.0, 2.0, -4.0, -0.2},
    {2.0, 1.0, -9.0, -7.5},
    {3.0, 0.5, 7.0, 9.5},
    {1.5, 1.0, 0.3, 0.3 + 2 * kArcExtTestPi},
    {1.0, 2.0, 1.0, 1.0},
    {0.0, 2.0, -3.0, 0.5},
    {2.0, -1.0, 2.5, 5.0},
};

VyGeExtents3d arcExtTestDense3d(const VyGePoint3d& c, const VyGeVector3d& p, const VyGeVector3d& q,
                                double lower, double upper) {
  VyGeExtents3d box;
  const int n = 20000;
  for (int i = 0; i <= n; ++i) {
    const double t = lower + (upper - lower) * double(i) / double(n);
    box.addPoint(c + p * std::cos(t) + q * std::sin(t));
  }
  return box;
}

void arcExtTestExpect3d(const VyGeExtents3d& got, const VyGeExtents3d& want, double eps) {
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(got.minPoint()[k], want.minPoint()[k], eps) << k;
    EXPECT_NEAR(got.maxPoint()[k], want.maxPoint()[k], eps) << k;
  }
}

} // namespace

TEST(GeArcExtents, MatchesDenseSamples3d) {
  const VyGePoint3d c(1.0, -2.0, 0.5);
  const VyGeVector3d m = VyGeVector3d(1.0, 1.0, 1.0).normalized();
  const VyGeVector3d n = VyGeVector3d(1.0, -1.0, 0.0).normalized();
  for (const ArcExtTestCase& t : kArcExtTestCases) {
    const VyGeExtents3d got = vyGeArcExtents(c, m, n, t.r1, t.r2, t.lower, t.upper);
    arcExtTestExpect3d(got, arcExtTestDense3d(c, m * t.r1, n * t.r2, t.lower, t.upper), 1e-7);
  }
}

TEST(GeArcExtents, MatrixTransformsCentreAndAxesFirst) {
  const VyGeMatrix3d rot =
      VyGeMatrix3d::makeRotation(0.7, VyGeVector3d::kZAxis, VyGePoint3d(1, 1, 0));
  const VyGePoint3d c(2.0, 0.0, 1.0);
  for (const ArcExtTestCase& t : kArcExtTestCases) {
    const VyGeExtents3d got = vyGeArcExtents(c, VyGeVector3d::kXAxis, VyGeVector3d::kYAxis, t.r1,
                                             t.r2, t.lower, t.upper, &rot);
    const VyGeExtents3d want =
        arcExtTestDense3d(rot * c, rot * (VyGeVector3d::kXAxis * t.r1),
                          rot * (VyGeVector3d::kYAxis * t.r2), t.lower, t.upper);
    arcExtTestExpect3d(got, want, 1e-7);
  }
}

TEST(GeArcExtents, PlaneFormMatchesDenseSamples) {
  const VyGePoint2d c(-3.0, 4.0);
  const VyGeVector2d m = VyGeVector2d(-1.0, 1.0).normalized();
  const VyGeVector2d n = m.perpVector();
  const VyGeMatrix2d scale = VyGeMatrix2d::makeScaling(2.0, VyGePoint2d(1.0, 1.0));
  for (const ArcExtTestCase& t : kArcExtTestCases) {
    for (const VyGeMatrix2d* xform : {static_cast<const VyGeMatrix2d*>(nullptr), &scale}) {
      const VyGeExtents2d got = vyGeArcExtents(c, m, n, t.r1, t.r2, t.lower, t.upper, xform);
      const double f = xform ? 2.0 : 1.0;
      const VyGePoint2d cc = xform ? scale * c : c;
      const VyGeExtents3d want =
          arcExtTestDense3d(VyGePoint3d(cc.x, cc.y, 0.0), VyGeVector3d(m.x, m.y, 0.0) * t.r1 * f,
                            VyGeVector3d(n.x, n.y, 0.0) * t.r2 * f, t.lower, t.upper);
      EXPECT_NEAR(got.minPoint().x, want.minPoint().x, 1e-7);
      EXPECT_NEAR(got.minPoint().y, want.minPoint().y, 1e-7);
      EXPECT_NEAR(got.maxPoint().x, want.maxPoint().x, 1e-7);
      EXPECT_NEAR(got.maxPoint().y, want.maxPoint().y, 1e-7);
    }
  }
}

// An elliptic arc whose angles lie more than a turn below zero still reaches the extremes inside.
TEST(GeArcExtents, EllipticArcWithNegativeAngles) {
  const VyGeEllipArc3d arc(VyGePoint3d(1, 2, 0), VyGeVector3d::kXAxis, VyGeVector3d::kYAxis, 2.0,
                           1.0, -9.0, -7.5);
  const VyGeExtents3d got = arc.getGeomExtents();
  arcExtTestExpect3d(got,
                     arcExtTestDense3d(VyGePoint3d(1, 2, 0), VyGeVector3d::kXAxis * 2.0,
                                       VyGeVector3d::kYAxis, arc.startAngle(), arc.endAngle()),
                     1e-7);
}

// The meeting points of two circles, as offsets from the first centre.
TEST(GeArcCircleMeetings, CountsAndOrder) {
  struct Case {
    double x, y, r1, r2;
    int count;
    double x0, y0, x1, y1;
  };
  const Case cases[] = {
      {2.0, 0.0, 1.0, 1.0, 1, 1.0, 0.0, 0.0, 0.0}, // touching from outside
      {0.5, 0.0, 1.0, 0.5, 1, 1.0, 0.0, 0.0, 0.0}, // touching from inside
      {1.0, 0.0, 1.0, 1.0, 2, 0.5, -0.8660254037844386, 0.5, 0.8660254037844386},
      {3.0, 0.0, 1.0, 1.0, 0, 0.0, 0.0, 0.0, 0.0},  // apart
      {0.1, 0.0, 1.0, 0.5, 0, 0.0, 0.0, 0.0, 0.0},  // one inside the other
      {0.0, 0.0, 1.0, 1.0, 0, 0.0, 0.0, 0.0, 0.0},  // coincident
      {1e-5, 0.0, 0.0, 0.0, 1, 0.0, 0.0, 0.0, 0.0}, // two point circles at nearly one place
  };
  for (const Case& c : cases) {
    double x[2] = {0.0, 0.0}, y[2] = {0.0, 0.0};
    const int n = vyGeArcCircleMeetings(c.x, c.y, c.r1, c.r2, 2e-10, 1e-12, x, y);
    ASSERT_EQ(n, c.count) << c.x << " " << c.r1 << " " << c.r2;
    if (n >= 1) {
      EXPECT_NEAR(x[0], c.x0, 1e-12);
      EXPECT_NEAR(y[0], c.y0, 1e-12);
    }
    if (n == 2) {
      EXPECT_NEAR(x[1], c.x1, 1e-12);
      EXPECT_NEAR(y[1], c.y1, 1e-12);
    }
  }
}
