#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "tests/kit/geometry/GeCurveTestSupport.h"
#include "tests/kit/geometry/GeValueTestSupport.h"
#include "kit/geometry/core/VyGeBoundBlock2d.h"
#include "kit/geometry/core/VyGeBoundBlock3d.h"
#include "kit/geometry/handles/VyGeCachingCurve3d.h"
#include "kit/geometry/core/VyGeContext.h"
#include "kit/geometry/core/VyGeExtents3d.h"
#include "kit/geometry/curves/VyGeLineSeg3d.h"
#include "kit/geometry/handles/VyGeOffsetCurve3d.h"
#include "kit/geometry/curves/VyGePointOnCurve2d.h"
#include "kit/geometry/curves/VyGePointOnCurve3d.h"
#include "kit/geometry/util/VyGeReplay.h"

namespace {

// A curve whose projected closest point is fixed, to watch what the handle does around it.
class GeCurveHandleProjImpl : public GeCurveTestLine3dImpl {
public:
  GeCurveHandleProjImpl() : GeCurveTestLine3dImpl(VyGePoint3d(), VyGeVector3d(1, 0, 0)) {}
  void getProjClosestPointTo(const VyGePoint3d&, const VyGeVector3d&, VyGePointOnCurve3d& pnt,
                             const VyGeTolerance&) const override {
    pnt.setParameter(0.25);
  }
  using GeCurveTestLine3dImpl::getProjClosestPointTo;
  VyGeEntity3dImpl* copy() const override { return new GeCurveHandleProjImpl(*this); }
};

// Answers closest points from paramOf; throws on a far point.
class GeCurveHandleThrowingImpl : public GeCurveTestLine3dImpl {
public:
  GeCurveHandleThrowingImpl() : GeCurveTestLine3dImpl(VyGePoint3d(), VyGeVector3d(1, 0, 0)) {}
  void getClosestPointTo(const VyGePoint3d& p, VyGePointOnCurve3d& pnt,
                         const VyGeTolerance&) const override {
    if (p.y > 1.0)
      throw VyError(eDegenerateGeometry);
    pnt.setParameter(p.x);
  }
  using GeCurveTestLine3dImpl::getClosestPointTo;
};

} // namespace

TEST(GeCurveHandleTest, RecorderIsOffAndQualifiersFollowTheKind) {
  EXPECT_FALSE(VyGeReplay::instance().isEnabled("closestpoint"));
  EXPECT_FALSE(VyGeReplay::instance().isEnabled("projectpoint", "analytic"));
  EXPECT_EQ(&VyGeReplay::instance(), &VyGeReplay::instance());
  EXPECT_STREQ(vyGeReplayKindQualifier(kNurbCurve3d), "nurbscurve");
  EXPECT_STREQ(vyGeReplayKindQualifier(kNurbCurve2d), "nurbscurve");
  EXPECT_STREQ(vyGeReplayKindQualifier(kNurbSurface), "nurbssurface");
  EXPECT_STREQ(vyGeReplayKindQualifier(kLine3d), "analytic");
  EXPECT_STREQ(vyGeReplayKindQualifier(VyGeEntityKind(83)), "analytic");
}

TEST(GeCurveHandleTest, ForwardsToTheImplementation) {
  VyGeCurve3d arc = geCurveTestCircle(2.0, 0.0, kGeCurveTestPi);
  EXPECT_EQ(arc.type(), kCurve3d);
  VyGeInterval range;
  arc.getInterval(range);
  EXPECT_EQ(range.upperBound(), kGeCurveTestPi);
  EXPECT_TRUE(arc.pointAtParam(kGeCurveTestPi / 2).isEqualTo(VyGePoint3d(0, 2, 0)));
  EXPECT_NEAR(arc.length(), 2 * kGeCurveTestPi, 1e-7);
  EXPECT_NEAR(arc.paramOf(VyGePoint3d(0, 2, 0)), kGeCurveTestPi / 2, 1e-12);
  EXPECT_FALSE(arc.isClosed());
  VyGePoint3d start;
  EXPECT_TRUE(arc.hasStartPoint(start));
  EXPECT_TRUE(start.isEqualTo(VyGePoint3d(2, 0, 0)));
  // The copy owns its own implementation.
  VyGeCurve3d copy(arc);
  EXPECT_NE(copy.impl(), arc.impl());
  EXPECT_TRUE(copy.isEqualTo(arc));
}

TEST(GeCurveHandleTest, EvaluateNeverPassesMoreThanThreeDerivatives) {
  GeCurveTestStats::reset();
  VyGeCurve3d arc = geCurveTestCircle();
  VyGePoint3d buf[4];
  EXPECT_EQ(geValueThrownCode([&] { arc.evaluate(0.0, 7, buf); }), eInvalidInput);
  GeValueErrorRecorder rec;
  arc.evaluate(0.0, 7, buf);
  EXPECT_LE(GeCurveTestStats::get().maxDerivAsked, 3);
  EXPECT_TRUE(buf[3].isEqualTo(VyGePoint3d(0, -1, 0)));
}

TEST(GeCurveHandleTest, ClosestPointOnTheChords) {
  VyGeCurve3d arc = geCurveTestCircle(1.0, 0.0, kGeCurveTestPi);
  const VyGePoint3d p = arc.closestPointTo(VyGePoint3d(0, 3, 0), VyGeTolerance(1e-8, 1e-8));
  EXPECT_TRUE(p.isEqualTo(VyGePoint3d(0, 1, 0), VyGeTolerance(1e-6, 1e-6)));
  EXPECT_NEAR(arc.distanceTo(VyGePoint3d(0, 3, 0), VyGeTolerance(1e-8, 1e-8)), 2.0, 1e-6);
  // Unbounded curves have no chords to search.
  VyGeCurve3d line = geCurveTestLine(VyGePoint3d(), VyGeVector3d(1, 0, 0), 0, 0, false);
  EXPECT_EQ(geValueThrownCode([&] { line.closestPointTo(VyGePoint3d(0, 1, 0)); }),
            eNotImplementedYet);
}

TEST(GeCurveHandleTest, ClosestPointsOfTwoCurves) {
  VyGeCurve3d arc =
      geCurveTestCircle(1.0, -kGeCurveTestPi / 2, kGeCurveTestPi / 2, GeCurveTestPeriodic::kNo);
  VyGeCurve3d seg = geCurveTestLine(VyGePoint3d(3, -1, 0), VyGeVector3d(0, 2, 0));
  VyGePointOnCurve3d onArc, onSeg;
  arc.getClosestPointTo(seg, onArc, onSeg);
  EXPECT_EQ(onArc.curve(), &arc);
  EXPECT_EQ(onSeg.curve(), &seg);
  EXPECT_NEAR(onArc.parameter(), 0.0, 1e-6);
  EXPECT_NEAR(onSeg.parameter(), 0.5, 1e-6);
  EXPECT_TRUE(onSeg.point().isEqualTo(VyGePoint3d(3, 0, 0), VyGeTolerance(1e-6, 1e-6)));
  VyGePoint3d q;
  const VyGePoint3d p = arc.closestPointTo(seg, q);
  EXPECT_TRUE(p.isEqualTo(VyGePoint3d(1, 0, 0), VyGeTolerance(1e-6, 1e-6)));
  EXPECT_NEAR(arc.distanceTo(seg), 2.0, 1e-9);
}

// A segment whose whole range lies beyond the arc's box: its end towards the box and the arc's
// closest point to that end.
TEST(GeCurveHandleTest, ClosestPointsToASegmentBeyondTheBox) {
  VyGeCurve3d arc =
      geCurveTestCircle(1.0, -kGeCurveTestPi / 2, kGeCurveTestPi / 2, GeCurveTestPeriodic::kNo);
  const VyGeLineSeg3d seg(VyGePoint3d(10, 0.5, 0), VyGePoint3d(20, 0.5, 0));
  VyGePointOnCurve3d onArc, onSeg;
  arc.getClosestPointTo(seg, onArc, onSeg);
  EXPECT_EQ(onSeg.parameter(), 0.0);
  EXPECT_NEAR(onArc.parameter(), std::atan2(0.5, 10.0), 1e-12);
}

TEST(GeCurveHandleTest, BindingOfPointsOnCurves) {
  VyGeCurve3d first = geCurveTestLine(VyGePoint3d(), VyGeVector3d(0, 1, 0));
  VyGeCurve3d proj(new GeCurveHandleProjImpl());
  VyGeCurve3d near(new GeCurveHandleThrowingImpl());
  VyGePointOnCurve3d pnt(first, 0.5);
  // getProjClosestPointTo leaves the binding as it was.
  proj.getProjClosestPointTo(VyGePoint3d(), VyGeVector3d(0, 0, 1), pnt);
  EXPECT_EQ(pnt.curve(), &first);
  EXPECT_EQ(pnt.parameter(), 0.25);
  // getClosestPointTo binds to the queried curve, even if the point was bound elsewhere.
  near.getClosestPointTo(VyGePoint3d(0.75, 0.5, 0), pnt);
  EXPECT_EQ(pnt.curve(), &near);
  EXPECT_TRUE(pnt.point().isEqualTo(VyGePoint3d(0.75, 0, 0)));
  // An exception of the implementation reaches the caller.
  EXPECT_EQ(geValueThrownCode([&] { near.getClosestPointTo(VyGePoint3d(0, 5, 0), pnt); }),
            eDegenerateGeometry);
  // The projection default goes through getProjClosestPointTo and the curve's own points.
  EXPECT_TRUE(proj.projClosestPointTo(VyGePoint3d(), VyGeVector3d(0, 0, 1))
                  .isEqualTo(VyGePoint3d(0.25, 0, 0)));
}

TEST(GeCurveHandleTest, TwoDimensionalHandle) {
  VyGeCurve2d c2(new GeCurveTestCircle2dImpl(1.0, 0.0, kGeCurveTestPi));
  EXPECT_EQ(c2.type(), kCurve2d);
  EXPECT_NEAR(c2.length(), kGeCurveTestPi, 1e-7);
  EXPECT_NEAR(c2.paramAtLength(0.0, 1.0), 1.0, 1e-6);
  VyGePoint2dArray pts;
  c2.samplePoints(3, pts);
  ASSERT_EQ(pts.length(), 3u);
  EXPECT_TRUE(pts[1].isEqualTo(VyGePoint2d(0, 1), VyGeTolerance(1e-12, 1e-12)));
  double param = 0.0;
  EXPECT_FALSE(c2.isOn(VyGePoint2d(3, 0), param));
  EXPECT_EQ(geValueThrownCode([&] { c2.distanceTo(VyGePoint2d()); }), eNotImplementedYet);
  EXPECT_EQ(geValueThrownCode([&] { c2.boundBlock(); }), eNotImplementedYet);
  EXPECT_EQ(geValueThrownCode([&] { VyGeCurve2d::restoreUvCurve(nullptr, nullptr); }),
            eInvalidInput);
}

TEST(GeCurveHandleTest, CachingAndOffsetCurvesAreNotImplementedYet) {
  VyGeCurve3d arc = geCurveTestCircle();
  EXPECT_EQ(geValueThrownCode([&] { VyGeCachingCurve3d c(arc, 1e-3); }), eNotImplementedYet);
  EXPECT_EQ(geValueThrownCode([&] { VyGeOffsetCurve3d c(arc, VyGeVector3d(0, 0, 2), 1.0); }),
            eNotImplementedYet);
  // Even a callback that returns gets no half-built handle.
  GeValueErrorRecorder rec;
  EXPECT_EQ(geValueThrownCode([&] { VyGeCachingCurve3d c(arc, 1e-3); }), eNotImplementedYet);
}
