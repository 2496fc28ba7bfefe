// 2D composite curves: the same chain model as in 3D, and where the 2D class differs (raw
// component derivatives, repeated joint samples, no split or interval reset of its own).
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "kit/runtime/VyError.h"
#include "kit/geometry/curves/VyGeCircArc2d.h"
#include "kit/geometry/curves/VyGeCompositeCurve2d.h"
#include "kit/geometry/core/VyGeExtents2d.h"
#include "kit/geometry/core/VyGeInterval.h"
#include "kit/geometry/curves/VyGeLineSeg2d.h"
#include "kit/geometry/core/VyGeMatrix2d.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/geometry/core/VyGeVector2d.h"

namespace {

VyGeCurve2dSharedArray composite2dTestChain(std::initializer_list<VyGeCurve2d*> curves) {
  VyGeCurve2dSharedArray chain;
  for (VyGeCurve2d* c : curves)
    chain.append(VySharedPtr<VyGeCurve2d>(c));
  return chain;
}

VyGeLineSeg2d* composite2dTestSeg(double x0, double y0, double x1, double y1) {
  return new VyGeLineSeg2d(VyGePoint2d(x0, y0), VyGePoint2d(x1, y1));
}

// Segments of length 2 and 3 meeting at (2, 0).
VyGeCompositeCurve2d composite2dTestOpen() {
  return VyGeCompositeCurve2d(
      composite2dTestChain({composite2dTestSeg(0, 0, 2, 0), composite2dTestSeg(2, 0, 2, 3)}));
}

void composite2dExpectPoint(const VyGePoint2d& actual, double x, double y, double eps = 1e-9) {
  EXPECT_NEAR(actual.x, x, eps);
  EXPECT_NEAR(actual.y, y, eps);
}

template <class F> VyResult composite2dThrownCode(F&& f) {
  try {
    f();
  } catch (const VyError& e) {
    return e.code();
  }
  return eOk;
}

} // namespace

TEST(CompositeCurve2d, DefaultIsUnitSegment) {
  const VyGeCompositeCurve2d c;
  EXPECT_EQ(c.type(), kCompositeCrv2d);
  VyGeInterval range;
  c.getInterval(range);
  EXPECT_DOUBLE_EQ(range.lowerBound(), 0.0);
  EXPECT_DOUBLE_EQ(range.upperBound(), 1.0);
  composite2dExpectPoint(c.pointAtParam(0.25), 0.25, 0);
}

TEST(CompositeCurve2d, ParametersMapThroughLengths) {
  const VyGeCompositeCurve2d c = composite2dTestOpen();
  EXPECT_NEAR(c.length(), 5.0, 1e-12);
  struct Case {
    double param;
    int index;
    double x, y;
  } cases[] = {{0.0, 0, 0, 0}, {2.0, 0, 2, 0}, {2.5, 1, 2, 0.5}, {5.0, 1, 2, 3}};
  for (const Case& k : cases) {
    int index = -1;
    c.globalToLocalParam(k.param, index);
    EXPECT_EQ(index, k.index) << k.param;
    composite2dExpectPoint(c.pointAtParam(k.param), k.x, k.y);
    EXPECT_NEAR(c.paramOf(VyGePoint2d(k.x, k.y)), k.param, 1e-9) << k.param;
  }
  int index = -1;
  EXPECT_EQ(composite2dThrownCode([&] { c.globalToLocalParam(5.5, index); }), eInvalidInput);
  EXPECT_EQ(composite2dThrownCode([&] { c.localToGlobalParam(0.0, 2); }), eInvalidIndex);
  EXPECT_EQ(composite2dThrownCode([] {
              VyGeCompositeCurve2d empty{VyGeCurve2dSharedArray()};
              int i = 0;
              empty.globalToLocalParam(0.0, i);
            }),
            eInvalidInput);
}

TEST(CompositeCurve2d, DerivativesArePassedOnUnchanged) {
  const VyGeCompositeCurve2d c = composite2dTestOpen();
  VyGePoint2d out[4];
  // The first segment runs over [0, 1] of its own parameter: its derivative has length 2.
  c.evaluate(1.0, 2, out);
  composite2dExpectPoint(out[0], 1, 0);
  composite2dExpectPoint(out[1], 2, 0);
  composite2dExpectPoint(out[2], 0, 0);
}

TEST(CompositeCurve2d, SamplingKeepsTheJointTwice) {
  const VyGeCompositeCurve2d c = composite2dTestOpen();
  VyGePoint2dArray points;
  VyGeDoubleArray params;
  c.appendSamplePoints(0.0, 5.0, 1e-3, points, &params);
  ASSERT_EQ(points.length(), params.length());
  int joints = 0;
  for (uint32_t k = 0; k < points.length(); ++k) {
    if (points[k].isEqualTo(VyGePoint2d(2, 0))) {
      ++joints;
      EXPECT_NEAR(params[k], 2.0, 1e-12);
    }
  }
  EXPECT_EQ(joints, 2);
}

TEST(CompositeCurve2d, ExtentsOverAPartOfTheChain) {
  const VyGeCompositeCurve2d c(
      composite2dTestChain({composite2dTestSeg(0, 0, 2, 0),
                            new VyGeCircArc2d(VyGePoint2d(2, 1), 1.0, -std::acos(-1.0) / 2, 0.0)}));
  const VyGeExtents2d whole = c.getGeomExtents();
  composite2dExpectPoint(whole.minPoint(), 0, 0, 1e-6);
  composite2dExpectPoint(whole.maxPoint(), 3, 1, 1e-6);
  const VyGeExtents2d part = c.getGeomExtents(VyGeInterval(0.5, 1.5));
  composite2dExpectPoint(part.minPoint(), 0.5, 0, 1e-9);
  composite2dExpectPoint(part.maxPoint(), 1.5, 0, 1e-9);
  EXPECT_EQ(composite2dThrownCode([&] { c.getGeomExtents(VyGeInterval(10.0, 11.0)); }),
            eInvalidInput);
}

TEST(CompositeCurve2d, ReverseTransformAndEquality) {
  VyGeCompositeCurve2d c = composite2dTestOpen();
  VyGeCompositeCurve2d copy = c;
  EXPECT_TRUE(c.isEqualTo(copy));
  c.reverseParam();
  composite2dExpectPoint(c.pointAtParam(0.0), 2, 3);
  composite2dExpectPoint(c.pointAtParam(3.5), 1.5, 0);
  EXPECT_FALSE(c.isEqualTo(copy));

  copy.transformBy(VyGeMatrix2d::makeTranslation(VyGeVector2d(1, 1)));
  composite2dExpectPoint(copy.pointAtParam(5.0), 3, 4);
  EXPECT_NEAR(copy.length(), 5.0, 1e-12);

  VyGeCompositeCurve2d narrowed = copy;
  ASSERT_TRUE(narrowed.setInterval(VyGeInterval(0.0, 1.0)));
  EXPECT_FALSE(narrowed.isEqualTo(copy));
  EXPECT_FALSE(narrowed.setInterval(VyGeInterval(true, 0.0)));
}

TEST(CompositeCurve2d, OperationsWithoutA2dFormAreNotImplemented) {
  VyGeCompositeCurve2d c = composite2dTestOpen();
  VyGeCurve2d* a = nullptr;
  VyGeCurve2d* b = nullptr;
  EXPECT_EQ(composite2dThrownCode([&] { c.getSplitCurves(1.0, a, b); }), eNotImplementedYet);
  EXPECT_EQ(composite2dThrownCode([&] { c.setInterval(); }), eNotImplementedYet);
  EXPECT_EQ(composite2dThrownCode([&] { c.closestPointTo(VyGePoint2d(1, 1)); }),
            eNotImplementedYet);
}

TEST(CompositeCurve2d, ClosedChainWrapsParameters) {
  const VyGeCompositeCurve2d c(
      composite2dTestChain({composite2dTestSeg(0, 0, 1, 0), composite2dTestSeg(1, 0, 1, 1),
                            composite2dTestSeg(1, 1, 0, 1), composite2dTestSeg(0, 1, 0, 0)}));
  EXPECT_TRUE(c.isClosed());
  composite2dExpectPoint(c.pointAtParam(-0.5), 0, 0.5);
  composite2dExpectPoint(c.pointAtParam(4.0 * 1e9 + 1.5), 1, 0.5);
}
