#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "tests/kit/geometry/GeValueTestSupport.h"
#include "kit/runtime/VyError.h"
#include "kit/geometry/core/VyGeContext.h"
#include "kit/geometry/core/VyGeInterval.h"
#include "kit/geometry/curves/VyGeLine3d.h"
#include "kit/geometry/curves/VyGeLineSeg3d.h"
#include "kit/geometry/curves/VyGeLineSeg3dImpl.h"
#include "kit/geometry/curves/VyGePointOnCurve3d.h"
#include "kit/geometry/curves/VyGeRay3d.h"

namespace {

void geLineSeg3dExpectPoint(const VyGePoint3d& p, double x, double y, double z,
                            double eps = 1e-12) {
  EXPECT_NEAR(p.x, x, eps);
  EXPECT_NEAR(p.y, y, eps);
  EXPECT_NEAR(p.z, z, eps);
}

} // namespace

// A segment from (0,0,0) to (1,0,0) whose interval was widened to [0, 2]: it reaches (2,0,0).
class GeLineSeg3dWidened : public ::testing::Test {
protected:
  GeLineSeg3dWidened() : seg(VyGePoint3d(0, 0, 0), VyGePoint3d(1, 0, 0)) {
    seg.setInterval(VyGeInterval(0.0, 2.0));
  }
  VyGeLineSeg3d seg;
};

TEST(GeLineSeg3dBasics, PointsLengthAndReverse) {
  VyGeLineSeg3d seg(VyGePoint3d(1, 1, 0), VyGePoint3d(3, 1, 0));
  VyGeInterval range;
  seg.getInterval(range);
  EXPECT_EQ(range.lowerBound(), 0.0);
  EXPECT_EQ(range.upperBound(), 1.0);
  EXPECT_TRUE(range.isBounded());
  geLineSeg3dExpectPoint(seg.startPoint(), 1, 1, 0, 0.0);
  geLineSeg3dExpectPoint(seg.endPoint(), 3, 1, 0, 0.0);
  geLineSeg3dExpectPoint(seg.midPoint(), 2, 1, 0, 0.0);
  EXPECT_DOUBLE_EQ(seg.length(), 2.0);
  EXPECT_DOUBLE_EQ(seg.length(0.75, 0.25), -1.0); // signed
  geLineSeg3dExpectPoint(seg.baryComb(0.25), 1.5, 1, 0, 0.0);

  seg.reverseParam();
  geLineSeg3dExpectPoint(seg.pointOnLine(), 3, 1, 0, 0.0);
  EXPECT_EQ(seg.segImpl()->storedDirection(), VyGeVector3d(-2, 0, 0));
  seg.getInterval(range);
  EXPECT_EQ(range.lowerBound(), 0.0);
  EXPECT_EQ(range.upperBound(), 1.0);
  geLineSeg3dExpectPoint(seg.startPoint(), 3, 1, 0, 0.0);
  geLineSeg3dExpectPoint(seg.endPoint(), 1, 1, 0, 0.0);

  VyGePoint3d start, end;
  EXPECT_TRUE(seg.hasStartPoint(start));
  EXPECT_TRUE(seg.hasEndPoint(end));
  geLineSeg3dExpectPoint(end, 1, 1, 0, 0.0);
}

TEST(GeLineSeg3dBasics, OnTestNearTheEnds) {
  const VyGeLineSeg3d seg(VyGePoint3d(0, 0, 0), VyGePoint3d(2, 0, 0));
  struct Case {
    VyGePoint3d p;
    bool on;
  };
  const Case cases[] = {
      {{1, 0, 0}, true},         {{0, 0, 0}, true},      {{2, 0, 0}, true},
      {{2 + 5e-11, 0, 0}, true}, {{-5e-11, 0, 0}, true}, {{2 + 1e-9, 0, 0}, false},
      {{-1e-9, 0, 0}, false},    {{1, 5e-11, 0}, true},  {{1, 0, 2e-10}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(seg.isOn(c.p), c.on) << c.p.x << " " << c.p.y << " " << c.p.z;
  EXPECT_TRUE(seg.isOn(1.0 + 5e-11, gTol));
  EXPECT_FALSE(seg.isOn(1.1, gTol));
}

TEST_F(GeLineSeg3dWidened, OnTestFollowsTheInterval) {
  EXPECT_TRUE(seg.isOn(VyGePoint3d(1.5, 0, 0))); // parameter 1.5 lies in [0, 2]
  EXPECT_TRUE(seg.isOn(VyGePoint3d(2, 0, 0)));
  EXPECT_FALSE(seg.isOn(VyGePoint3d(2.5, 0, 0)));
  EXPECT_TRUE(seg.isOn(1.5, gTol));
  double param = 0.0;
  EXPECT_TRUE(seg.isOn(VyGePoint3d(1.5, 0, 0), param));
  EXPECT_DOUBLE_EQ(param, 1.5);
  EXPECT_DOUBLE_EQ(seg.length(), 2.0);
  geLineSeg3dExpectPoint(seg.endPoint(), 2, 0, 0, 0.0);
  geLineSeg3dExpectPoint(seg.midPoint(), 1, 0, 0, 0.0);
}

TEST_F(GeLineSeg3dWidened, DistanceAndNormalPointFollowTheInterval) {
  EXPECT_DOUBLE_EQ(seg.distanceTo(VyGePoint3d(1.5, 3, 0)), 3.0);
  EXPECT_DOUBLE_EQ(seg.distanceTo(VyGePoint3d(6, 3, 0)), 5.0);
  EXPECT_DOUBLE_EQ(seg.distanceTo(VyGePoint3d(-4, 3, 0)), 5.0);

  VyGePointOnCurve3d foot;
  ASSERT_TRUE(seg.getNormalPoint(VyGePoint3d(1.5, 4, 0), foot));
  EXPECT_NEAR(foot.parameter(), 1.5, 1e-12);
  geLineSeg3dExpectPoint(seg.pointAtParam(foot.parameter()), 1.5, 0, 0);
  double param = 0.0;
  geLineSeg3dExpectPoint(seg.closestPointTo(VyGePoint3d(7, 1, 0), param, nullptr), 2, 0, 0);
  EXPECT_EQ(param, 2.0);
}

TEST(GeLineSeg3dBasics, NormalPoint) {
  const VyGeLineSeg3d seg(VyGePoint3d(0, 0, 0), VyGePoint3d(4, 0, 0));
  VyGePointOnCurve3d foot;
  ASSERT_TRUE(seg.getNormalPoint(VyGePoint3d(2, 5, 0), foot));
  EXPECT_NEAR(foot.parameter(), 0.5, 1e-12);
  foot.setParameter(-3.0);
  EXPECT_FALSE(seg.getNormalPoint(VyGePoint3d(9, 1, 0), foot));
  EXPECT_EQ(foot.parameter(), -3.0);
}

TEST(GeLineSeg3dBasics, DistanceToInfiniteLine) {
  const VyGeLineSeg3d seg(VyGePoint3d(0, 0, 0), VyGePoint3d(4, 0, 0));
  EXPECT_DOUBLE_EQ(seg.distanceToInfiniteLine(VyGePoint3d(2, 5, 0)), 5.0);
  EXPECT_EQ(seg.distanceToInfiniteLine(VyGePoint3d(2, 0, 0)), 0.0);
  EXPECT_DOUBLE_EQ(seg.distanceToInfiniteLine(VyGePoint3d(-6, 0, 3)), 3.0);
  // Far along the carrier at a small angle: still the true distance.
  EXPECT_NEAR(seg.distanceToInfiniteLine(VyGePoint3d(1e6, 0.01, 0)), 0.01, 1e-12);
}

TEST(GeLineSeg3dBasics, JoinWith) {
  struct Case {
    VyGePoint3d otherStart, otherEnd, start, end;
  };
  const Case cases[] = {
      {{1, 0, 0}, {3, 0, 0}, {0, 0, 0}, {3, 0, 0}},   // extends
      {{1, 0, 0}, {0.5, 0, 0}, {0, 0, 0}, {1, 0, 0}}, // its end is on this one
      {{1, 0, 0}, {1, 2, 0}, {0, 0, 0}, {1, 0, 0}},   // not parallel
      {{2, 0, 0}, {3, 0, 0}, {0, 0, 0}, {1, 0, 0}},   // does not start at this end
  };
  for (const Case& c : cases) {
    VyGeLineSeg3d seg(VyGePoint3d(0, 0, 0), VyGePoint3d(1, 0, 0));
    seg.joinWith(VyGeLineSeg3d(c.otherStart, c.otherEnd));
    geLineSeg3dExpectPoint(seg.startPoint(), c.start.x, c.start.y, c.start.z);
    geLineSeg3dExpectPoint(seg.endPoint(), c.end.x, c.end.y, c.end.z);
  }
  // The joined segment gets the interval [0, 1].
  VyGeLineSeg3d seg(VyGePoint3d(0, 0, 0), VyGePoint3d(1, 0, 0));
  seg.setInterval(VyGeInterval(0.0, 2.0));
  seg.joinWith(VyGeLineSeg3d(VyGePoint3d(2, 0, 0), VyGePoint3d(5, 0, 0)));
  VyGeInterval range;
  seg.getInterval(range);
  EXPECT_EQ(range.upperBound(), 1.0);
  geLineSeg3dExpectPoint(seg.endPoint(), 5, 0, 0);
}

TEST(GeLineSeg3dBasics, IntersectionsOfSegments) {
  const VyGeLineSeg3d a(VyGePoint3d(0, 0, 0), VyGePoint3d(1, 0, 0));
  VyGePoint3d p(-7, -7, -7);
  // The carriers meet at parameter 2 of the first: outside, and the point stays.
  EXPECT_FALSE(a.intersectWith(VyGeLineSeg3d(VyGePoint3d(2, -1, 0), VyGePoint3d(2, 1, 0)), p));
  geLineSeg3dExpectPoint(p, -7, -7, -7, 0.0);
  EXPECT_TRUE(a.intersectWith(VyGeLineSeg3d(VyGePoint3d(0.25, -1, 0), VyGePoint3d(0.25, 1, 0)), p));
  geLineSeg3dExpectPoint(p, 0.25, 0, 0);
  // Touching at an end, within equalVector of the parameter bound.
  EXPECT_TRUE(a.intersectWith(VyGeLineSeg3d(VyGePoint3d(1, 0, 0), VyGePoint3d(1, 0, 4)), p));
  geLineSeg3dExpectPoint(p, 1, 0, 0);
}

TEST(GeLineSeg3dBasics, SplitCurves) {
  const VyGeLineSeg3d seg(VyGePoint3d(0, 0, 0), VyGePoint3d(4, 0, 0));
  VyGeCurve3d* p1 = nullptr;
  VyGeCurve3d* p2 = nullptr;
  for (double at : {0.0, 5e-11, 1.0, 1.0 - 5e-11, -0.5, 1.5}) {
    seg.getSplitCurves(at, p1, p2);
    EXPECT_EQ(p1, nullptr) << at;
    EXPECT_EQ(p2, nullptr) << at;
  }
  seg.getSplitCurves(0.25, p1, p2);
  std::unique_ptr<VyGeCurve3d> o1(p1), o2(p2);
  ASSERT_NE(p1, nullptr);
  ASSERT_NE(p2, nullptr);
  ASSERT_EQ(p1->type(), kLineSeg3d);
  ASSERT_EQ(p2->type(), kLineSeg3d);
  const auto& s1 = static_cast<const VyGeLineSeg3d&>(*p1);
  const auto& s2 = static_cast<const VyGeLineSeg3d&>(*p2);
  geLineSeg3dExpectPoint(s1.startPoint(), 0, 0, 0);
  geLineSeg3dExpectPoint(s1.endPoint(), 1, 0, 0);
  geLineSeg3dExpectPoint(s2.startPoint(), 1, 0, 0);
  geLineSeg3dExpectPoint(s2.endPoint(), 4, 0, 0);
}

// A segment without length: every answer is finite and nothing claims more than its point.
TEST(GeLineSeg3dDegenerate, ZeroLengthSegment) {
  const VyGeLineSeg3d dot(VyGePoint3d(1, 2, 3), VyGePoint3d(1, 2, 3));
  GeValueErrorRecorder recorder;
  EXPECT_TRUE(dot.isOn(VyGePoint3d(1, 2, 3)));
  EXPECT_FALSE(dot.isOn(VyGePoint3d(1, 2, 4)));
  EXPECT_EQ(dot.paramOf(VyGePoint3d(9, 9, 9)), 0.0);
  EXPECT_DOUBLE_EQ(dot.distanceTo(VyGePoint3d(1, 2, 5)), 2.0);
  EXPECT_DOUBLE_EQ(dot.distanceToInfiniteLine(VyGePoint3d(1, 2, 5)), 2.0);
  EXPECT_EQ(dot.length(), 0.0);
  EXPECT_EQ(dot.direction(), VyGeVector3d(0, 0, 0));
  geLineSeg3dExpectPoint(dot.closestPointTo(VyGePoint3d(5, 5, 5)), 1, 2, 3, 0.0);

  VyGePointOnCurve3d foot;
  foot.setParameter(0.5);
  ASSERT_TRUE(dot.getNormalPoint(VyGePoint3d(1, 7, 3), foot));
  EXPECT_EQ(foot.parameter(), 0.0);

  VyGePoint3d p(-7, -7, -7);
  EXPECT_FALSE(dot.intersectWith(VyGeLineSeg3d(VyGePoint3d(0, 2, 3), VyGePoint3d(2, 2, 3)), p));
  geLineSeg3dExpectPoint(p, -7, -7, -7, 0.0);
  EXPECT_FALSE(dot.isParallelTo(VyGeLine3d::kXAxis));
  EXPECT_FALSE(dot.isPerpendicularTo(VyGeLine3d::kXAxis));

  VyGeLineSeg3d joined(dot);
  joined.joinWith(VyGeLineSeg3d(VyGePoint3d(1, 2, 3), VyGePoint3d(5, 2, 3)));
  geLineSeg3dExpectPoint(joined.endPoint(), 1, 2, 3, 0.0);
  EXPECT_TRUE(GeValueErrorRecorder::codes().empty());
}

TEST(GeLineSeg3dHandles, EqualityAssignmentAndCopy) {
  VyGeLineSeg3d a(VyGePoint3d(0, 0, 0), VyGePoint3d(1, 0, 0));
  VyGeLineSeg3d b(VyGePoint3d(0, 0, 0), VyGeVector3d(1, 0, 0));
  EXPECT_TRUE(a.isEqualTo(b));
  b.setInterval(VyGeInterval(0.0, 1.0 + 1e-15));
  EXPECT_FALSE(a.isEqualTo(b)); // bounds compare exactly

  const VyGeEntity3dImpl* before = a.impl();
  a = b;
  EXPECT_EQ(a.impl(), before);
  EXPECT_TRUE(a.isEqualTo(b));
  a.set(VyGePoint3d(5, 5, 5), VyGePoint3d(6, 5, 5)); // back to [0, 1]
  EXPECT_DOUBLE_EQ(a.length(), 1.0);

  std::unique_ptr<VyGeEntity3d> c(b.copy());
  ASSERT_EQ(c->type(), kLineSeg3d);
  EXPECT_TRUE(c->isEqualTo(b));

  const VyGeLineSeg3d dflt;
  geLineSeg3dExpectPoint(dflt.startPoint(), 0, 0, 0, 0.0);
  geLineSeg3dExpectPoint(dflt.endPoint(), 0, 0, 0, 0.0);

  double param = 0.0;
  bool success = true;
  EXPECT_EQ(geValueThrownCode([&] { a.set(b, VyGePoint3d(1, 1, 1), param, success); }),
            eNotImplementedYet);
}
