// 3D composite curves: arc-length parameters over a chain of components, the mapping between
// composite and component parameters, evaluation, extents, closest points, splitting,
// reversal, sampling and sharing of components.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>

#include "kit/runtime/VyError.h"
#include "kit/geometry/curves/VyGeCircArc3d.h"
#include "kit/geometry/curves/VyGeCompositeCurve3d.h"
#include "kit/geometry/curves/VyGeCompositeCurve3dImpl.h"
#include "kit/geometry/core/VyGeExtents3d.h"
#include "kit/geometry/core/VyGeInterval.h"
#include "kit/geometry/curves/VyGeLine3d.h"
#include "kit/geometry/curves/VyGeLineSeg3d.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/handles/VyGePlane.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector3d.h"

namespace {

constexpr double kComposite3dTestPi = 3.14159265358979323846;

VyGeCurve3dSharedArray composite3dTestChain(std::initializer_list<VyGeCurve3d*> curves) {
  VyGeCurve3dSharedArray chain;
  for (VyGeCurve3d* c : curves)
    chain.append(VySharedPtr<VyGeCurve3d>(c));
  return chain;
}

VyGeLineSeg3d* composite3dTestSeg(double x0, double y0, double x1, double y1) {
  return new VyGeLineSeg3d(VyGePoint3d(x0, y0, 0.0), VyGePoint3d(x1, y1, 0.0));
}

// A segment of length 2 along X, then a quarter arc of radius 1 turning up to (3, 1, 0).
VyGeCompositeCurve3d composite3dTestLineArc() {
  return VyGeCompositeCurve3d(composite3dTestChain(
      {composite3dTestSeg(0, 0, 2, 0),
       new VyGeCircArc3d(VyGePoint3d(2, 1, 0), VyGeVector3d::kZAxis, VyGeVector3d::kXAxis, 1.0,
                         -kComposite3dTestPi / 2, 0.0)}));
}

// The unit square, counter-clockwise from the origin: closed, length 4.
VyGeCompositeCurve3d composite3dTestSquare() {
  return VyGeCompositeCurve3d(
      composite3dTestChain({composite3dTestSeg(0, 0, 1, 0), composite3dTestSeg(1, 0, 1, 1),
                            composite3dTestSeg(1, 1, 0, 1), composite3dTestSeg(0, 1, 0, 0)}));
}

void composite3dExpectPoint(const VyGePoint3d& actual, double x, double y, double z,
                            double eps = 1e-9) {
  EXPECT_NEAR(actual.x, x, eps);
  EXPECT_NEAR(actual.y, y, eps);
  EXPECT_NEAR(actual.z, z, eps);
}

template <class F> VyResult composite3dThrownCode(F&& f) {
  try {
    f();
  } catch (const VyError& e) {
    return e.code();
  }
  return eOk;
}

double composite3dComponentUpper(const VyGeCompositeCurve3d& c, int index) {
  VyGeCurve3dSharedArray parts;
  c.getComponentCurves(parts);
  VyGeInterval range;
  parts[uint32_t(index)]->getInterval(range);
  return range.upperBound();
}

} // namespace

TEST(CompositeCurve3d, DefaultIsUnitSegmentWithUnitTangent) {
  VyGeCompositeCurve3d c;
  EXPECT_EQ(c.type(), kCompositeCrv3d);
  EXPECT_TRUE(c.isKindOf(kCurve3d));
  VyGeInterval range;
  c.getInterval(range);
  EXPECT_TRUE(range.isBounded());
  EXPECT_DOUBLE_EQ(range.lowerBound(), 0.0);
  EXPECT_DOUBLE_EQ(range.upperBound(), 1.0);
  VyGeCurve3dSharedArray parts;
  c.getComponentCurves(parts);
  ASSERT_EQ(parts.length(), 1u);
  EXPECT_EQ(parts[0]->type(), kLineSeg3d);

  VyGePoint3d out[4];
  c.evaluate(0.5, 1, out);
  composite3dExpectPoint(out[0], 0.5, 0, 0);
  composite3dExpectPoint(out[1], 1, 0, 0);
}

TEST(CompositeCurve3d, GlobalToLocalOnAnOpenChain) {
  // Segments of length 2 and 3.
  const VyGeCompositeCurve3d c(
      composite3dTestChain({composite3dTestSeg(0, 0, 2, 0), composite3dTestSeg(2, 0, 2, 3)}));
  EXPECT_NEAR(c.length(), 5.0, 1e-12);
  const double firstEnd = composite3dComponentUpper(c, 0);
  struct Case {
    double param;
    int index;
    double local;
  } cases[] = {
      {0.0, 0, 0.0},
      {1.0, 0, firstEnd / 2},
      {2.0, 0, firstEnd}, // a joint belongs to the component that ends there
      {2.0 + 1e-12, 1, 1e-12 / 3.0},
      {3.5, 1, 0.5},
      {5.0 + 0.5e-10, 1, 1.0}, // the end is widened by the point tolerance
  };
  for (const Case& k : cases) {
    int index = -1;
    const double local = c.globalToLocalParam(k.param, index);
    EXPECT_EQ(index, k.index) << k.param;
    EXPECT_NEAR(local, k.local, 1e-9) << k.param;
  }
  int index = -1;
  EXPECT_EQ(composite3dThrownCode([&] { c.globalToLocalParam(5.1, index); }), eInvalidInput);
}

TEST(CompositeCurve3d, LocalToGlobalAccumulatesAndCaps) {
  const VyGeCompositeCurve3d c(
      composite3dTestChain({composite3dTestSeg(0, 0, 2, 0), composite3dTestSeg(2, 0, 2, 3)}));
  const double end0 = composite3dComponentUpper(c, 0);
  const double end1 = composite3dComponentUpper(c, 1);
  EXPECT_NEAR(c.localToGlobalParam(end0, 0), 2.0, 1e-12);
  EXPECT_NEAR(c.localToGlobalParam(end1 / 3, 1), 3.0, 1e-12);
  EXPECT_NEAR(c.localToGlobalParam(end1, 1), 5.0, 1e-12);
  // Past a component's end the result stays at that component's end.
  EXPECT_NEAR(c.localToGlobalParam(end0 * 1.5, 0), 2.0, 1e-12);
  for (int bad : {-1, 2, 100})
    EXPECT_EQ(composite3dThrownCode([&] { c.localToGlobalParam(0.0, bad); }), eInvalidIndex) << bad;
}

TEST(CompositeCurve3d, EmptyChainRefusesParameters) {
  const VyGeCompositeCurve3d c{VyGeCurve3dSharedArray()};
  VyGeInterval range;
  c.getInterval(range);
  EXPECT_TRUE(range.isBounded());
  EXPECT_DOUBLE_EQ(range.upperBound(), 0.0);
  VyGePoint3d p;
  EXPECT_FALSE(c.hasStartPoint(p));
  EXPECT_FALSE(c.hasEndPoint(p));
  int index = 7;
  EXPECT_EQ(composite3dThrownCode([&] { c.globalToLocalParam(0.0, index); }), eInvalidInput);
  EXPECT_EQ(index, 7);
  EXPECT_EQ(composite3dThrownCode([&] { c.localToGlobalParam(0.0, 0); }), eInvalidIndex);
  EXPECT_EQ(composite3dThrownCode([&] { c.paramOf(VyGePoint3d(1, 1, 1)); }), eInvalidIndex);
  composite3dExpectPoint(c.closestPointTo(VyGePoint3d(4, 5, 6)), 0, 0, 0);
}

TEST(CompositeCurve3d, ZeroLengthComponentsAreSkipped) {
  // zero, 2, zero, 3, zero
  const VyGeCompositeCurve3d c(
      composite3dTestChain({composite3dTestSeg(0, 0, 0, 0), composite3dTestSeg(0, 0, 2, 0),
                            composite3dTestSeg(2, 0, 2, 0), composite3dTestSeg(2, 0, 5, 0),
                            composite3dTestSeg(5, 0, 5, 0)}));
  EXPECT_NEAR(c.length(), 5.0, 1e-12);
  struct Case {
    double param;
    int index;
  } cases[] = {{0.0, 1}, {1.0, 1}, {2.0, 1}, {2.0 + 1e-9, 3}, {5.0, 3}};
  for (const Case& k : cases) {
    int index = -1;
    c.globalToLocalParam(k.param, index);
    EXPECT_EQ(index, k.index) << k.param;
  }
  // Just past the end the point-like last component is chosen, and it cannot walk a length;
  // the segment before it could.
  int index = -1;
  EXPECT_EQ(composite3dThrownCode([&] { c.globalToLocalParam(5.0 + 0.5e-10, index); }),
            eInvalidInput);
}

TEST(CompositeCurve3d, LineArcChainEvaluatesMeasuresAndBounds) {
  const VyGeCompositeCurve3d c = composite3dTestLineArc();
  const double total = 2.0 + kComposite3dTestPi / 2;
  EXPECT_NEAR(c.length(), total, 1e-9);
  EXPECT_FALSE(c.isClosed());
  VyGePoint3d start, end;
  ASSERT_TRUE(c.hasStartPoint(start));
  ASSERT_TRUE(c.hasEndPoint(end));
  composite3dExpectPoint(start, 0, 0, 0);
  composite3dExpectPoint(end, 3, 1, 0);

  // Half way round the arc: the point at 45 degrees and a unit tangent.
  const double h = std::sqrt(0.5);
  VyGePoint3d out[4];
  c.evaluate(2.0 + kComposite3dTestPi / 4, 1, out);
  composite3dExpectPoint(out[0], 2 + h, 1 - h, 0);
  composite3dExpectPoint(out[1], h, h, 0);
  c.evaluate(1.0, 1, out);
  composite3dExpectPoint(out[0], 1, 0, 0);
  composite3dExpectPoint(out[1], 1, 0, 0);

  const VyGeExtents3d whole = c.getGeomExtents();
  composite3dExpectPoint(whole.minPoint(), 0, 0, 0, 1e-6);
  composite3dExpectPoint(whole.maxPoint(), 3, 1, 0, 1e-6);
  const VyGeExtents3d part = c.getGeomExtents(VyGeInterval(1.0, 2.0 + kComposite3dTestPi / 4));
  composite3dExpectPoint(part.minPoint(), 1, 0, 0, 1e-6);
  composite3dExpectPoint(part.maxPoint(), 2 + h, 1 - h, 0, 1e-6);
  EXPECT_EQ(composite3dThrownCode([&] { c.getGeomExtents(VyGeInterval(total + 1, total + 2)); }),
            eInvalidInput);

  // The arc's end is nearer than the segment's.
  composite3dExpectPoint(c.closestPointTo(VyGePoint3d(3, 2, 0)), 3, 1, 0);
  EXPECT_NEAR(c.paramOf(VyGePoint3d(1, 0.25, 0)), 1.0, 1e-9);
  EXPECT_NEAR(c.paramOf(VyGePoint3d(3, 1, 0)), total, 1e-9);
  // Beyond the chain's end the component parameter is clamped: the end.
  EXPECT_NEAR(c.paramOf(VyGePoint3d(-3, 0, 0)), 0.0, 1e-9);
}

TEST(CompositeCurve3d, MoreThanOneDerivativeIsNotImplemented) {
  const VyGeCompositeCurve3d c = composite3dTestLineArc();
  VyGePoint3d out[4];
  EXPECT_EQ(composite3dThrownCode([&] { c.evaluate(0.5, 2, out); }), eNotImplementedYet);
  // The point was still evaluated.
  composite3dExpectPoint(out[0], 0.5, 0, 0);
}

TEST(CompositeCurve3d, ClosedChainReducesParameters) {
  const VyGeCompositeCurve3d c = composite3dTestSquare();
  EXPECT_TRUE(c.isClosed());
  EXPECT_NEAR(c.length(), 4.0, 1e-12);
  for (double p : {-1.0, -5.0, 1e12 + 3.0}) {
    int i1 = -1, i2 = -1;
    const double a = c.globalToLocalParam(p, i1);
    const double b = c.globalToLocalParam(3.0, i2);
    EXPECT_EQ(i1, i2) << p;
    EXPECT_NEAR(a, b, 1e-9) << p;
  }
  const double t = c.paramOf(VyGePoint3d(0.0, 0.5, 0.0));
  EXPECT_GE(t, 0.0);
  EXPECT_LE(t, 4.0);
  EXPECT_NEAR(t, 3.5, 1e-9);
}

TEST(CompositeCurve3d, ReverseKeepsLengthAndMirrorsParameters) {
  VyGeCompositeCurve3d c = composite3dTestLineArc();
  const VyGeCompositeCurve3d before = c;
  const double total = c.length();
  c.reverseParam();
  VyGeInterval range;
  c.getInterval(range);
  EXPECT_NEAR(range.lowerBound(), 0.0, 1e-12);
  EXPECT_NEAR(range.upperBound(), total, 1e-9);
  for (double s : {0.0, 0.3, 1.2, 2.5, total}) {
    const VyGePoint3d a = c.pointAtParam(s);
    const VyGePoint3d b = before.pointAtParam(total - s);
    composite3dExpectPoint(a, b.x, b.y, b.z, 1e-9);
  }
}

TEST(CompositeCurve3d, SetIntervalNarrowsWithoutTrimming) {
  VyGeCompositeCurve3d c = composite3dTestLineArc();
  VyGeInterval range;
  EXPECT_FALSE(c.setInterval(VyGeInterval(true, 1.0)));
  c.getInterval(range);
  EXPECT_DOUBLE_EQ(range.lowerBound(), 0.0);
  EXPECT_NEAR(range.upperBound(), 2.0 + kComposite3dTestPi / 2, 1e-9);

  EXPECT_TRUE(c.setInterval(VyGeInterval(1.0, 2.0, 1e-3)));
  c.getInterval(range);
  EXPECT_DOUBLE_EQ(range.lowerBound(), 1.0);
  EXPECT_DOUBLE_EQ(range.upperBound(), 2.0);
  EXPECT_DOUBLE_EQ(range.tolerance(), 1e-3);
  // The components are whole: the start point is still the chain's.
  VyGePoint3d start;
  ASSERT_TRUE(c.hasStartPoint(start));
  composite3dExpectPoint(start, 0, 0, 0);

  // Back to [0, length over the narrowed interval], the tolerance kept.
  c.setInterval();
  c.getInterval(range);
  EXPECT_DOUBLE_EQ(range.lowerBound(), 0.0);
  EXPECT_DOUBLE_EQ(range.upperBound(), 1.0);
  EXPECT_DOUBLE_EQ(range.tolerance(), 1e-3);

  // transformBy recomputes the interval.
  c.transformBy(VyGeMatrix3d::makeTranslation(VyGeVector3d(0, 0, 5)));
  c.getInterval(range);
  EXPECT_NEAR(range.upperBound(), 2.0 + kComposite3dTestPi / 2, 1e-9);
  composite3dExpectPoint(c.pointAtParam(1.0), 1, 0, 5);
}

TEST(CompositeCurve3d, SplitKeepsComponentsAndHalvesTheInterval) {
  const VyGeCompositeCurve3d c = composite3dTestLineArc();
  const double total = c.length();
  VyGeCurve3d* a = nullptr;
  VyGeCurve3d* b = nullptr;
  c.getSplitCurves(total / 2, a, b);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  for (const auto& k : {std::make_pair(a, std::make_pair(0.0, total / 2)),
                        std::make_pair(b, std::make_pair(total / 2, total))}) {
    ASSERT_EQ(k.first->type(), kCompositeCrv3d);
    VyGeInterval range;
    k.first->getInterval(range);
    EXPECT_NEAR(range.lowerBound(), k.second.first, 1e-12);
    EXPECT_NEAR(range.upperBound(), k.second.second, 1e-12);
    VyGeCurve3dSharedArray parts;
    static_cast<VyGeCompositeCurve3d*>(k.first)->getComponentCurves(parts);
    EXPECT_EQ(parts.length(), 2u);
  }
  composite3dExpectPoint(b->pointAtParam(total), 3, 1, 0);
  delete a;
  delete b;

  VyGeCompositeCurve3d marker;
  a = b = &marker; // must be overwritten
  c.getSplitCurves(total + 1, a, b);
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(b, nullptr);
}

TEST(CompositeCurve3d, SamplingKeepsAJointOnce) {
  const VyGeCompositeCurve3d c(
      composite3dTestChain({composite3dTestSeg(0, 0, 2, 0), composite3dTestSeg(2, 0, 2, 3)}));
  VyGePoint3dArray points;
  VyGeDoubleArray params;
  c.appendSamplePoints(0.0, 5.0, 1e-3, points, &params);
  ASSERT_EQ(points.length(), params.length());
  int joints = 0;
  for (uint32_t k = 0; k < points.length(); ++k) {
    if (points[k].isEqualTo(VyGePoint3d(2, 0, 0)))
      ++joints;
    composite3dExpectPoint(c.pointAtParam(params[k]), points[k].x, points[k].y, points[k].z);
    if (k > 0)
      EXPECT_GT(params[k], params[k - 1]);
  }
  EXPECT_EQ(joints, 1);
  composite3dExpectPoint(points.first(), 0, 0, 0);
  composite3dExpectPoint(points.last(), 2, 3, 0);
  EXPECT_NEAR(params.last(), 5.0, 1e-12);

  // A reversed range appends nothing.
  VyGePoint3dArray none;
  c.appendSamplePoints(4.0, 1.0, 1e-3, none, nullptr);
  EXPECT_TRUE(none.isEmpty());
}

TEST(CompositeCurve3d, CopiesAreDeepAndEqualUntilNarrowed) {
  VyGeCurve3dSharedArray chain =
      composite3dTestChain({composite3dTestSeg(0, 0, 2, 0), composite3dTestSeg(2, 0, 2, 3)});
  VyGeCompositeCurve3d shared(chain);
  // The shared-array form shares the component objects with the caller.
  EXPECT_EQ(chain[0].useCount(), 2);
  VyGeCompositeCurve3d copy(shared);
  VyGeCurve3dSharedArray copied;
  copy.getComponentCurves(copied);
  EXPECT_NE(copied[0].get(), chain[0].get());
  EXPECT_TRUE(shared.isEqualTo(copy));
  EXPECT_TRUE(copy.isEqualTo(shared));

  ASSERT_TRUE(copy.setInterval(VyGeInterval(0.0, 1.0)));
  EXPECT_FALSE(shared.isEqualTo(copy));

  // Changing the caller's component shows through the sharing composite only.
  chain[0]->transformBy(VyGeMatrix3d::makeTranslation(VyGeVector3d(0, 0, 1)));
  composite3dExpectPoint(shared.pointAtParam(1.0), 1, 0, 1);
  composite3dExpectPoint(copy.pointAtParam(1.0), 1, 0, 0);

  // The counted form copies each curve handed over.
  const VyGeLineSeg3d seg(VyGePoint3d(0, 0, 0), VyGePoint3d(0, 4, 0));
  const VyGeCompositeCurve3d one(&seg, 1);
  EXPECT_NEAR(one.length(), 4.0, 1e-12);
  VyGeCurve3dSharedArray parts;
  one.getComponentCurves(parts);
  ASSERT_EQ(parts.length(), 1u);
  EXPECT_NE(static_cast<const VyGeCurve3d*>(parts[0].get()), &seg);
  EXPECT_EQ(composite3dThrownCode([&] { VyGeCompositeCurve3d bad(&seg, -1); }), eInvalidInput);
}

TEST(CompositeCurve3d, UnboundedComponentIsInvalidInput) {
  EXPECT_EQ(composite3dThrownCode([] {
              VyGeCompositeCurve3d c(composite3dTestChain(
                  {new VyGeLine3d(VyGePoint3d(0, 0, 0), VyGeVector3d::kXAxis)}));
            }),
            eInvalidInput);
}

TEST(CompositeCurve3d, PlanarChainReportsItsPlane) {
  VyGeCompositeCurve3d c = composite3dTestLineArc();
  c.transformBy(VyGeMatrix3d::makeTranslation(VyGeVector3d(0, 0, 5)));
  VyGePlane plane;
  ASSERT_TRUE(c.isPlanar(plane));
  EXPECT_TRUE(plane.normal().isParallelTo(VyGeVector3d::kZAxis));
  EXPECT_NEAR(plane.pointOnPlane().z, 5.0, 1e-9);
}
