#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <thread>

#include "tests/kit/geometry/GeValueTestSupport.h"
#include "kit/geometry/core/VyGeContext.h"
#include "kit/geometry/core/VyGeEntityKind.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeTol.h"
#include "kit/geometry/core/VyGeVector3d.h"
#include "kit/runtime/VyString.h"

namespace {

struct GeContextOrthoCase {
  VyGeVector3d in;
  VyGeVector3d expected;
};

TEST(GeContextTest, OrthoVectorPicksTheAxisByTheOneSixtyFourthRule) {
  const double n = std::sqrt(1.0 + 0.01 * 0.01);
  const GeContextOrthoCase cases[] = {
      {{0, 0, 1}, {1, 0, 0}},
      {{1, 0, 0}, {0, 1, 0}},
      // Both of x and y below 1/64: (z, 0, -x) of the unit vector.
      {{0.01, 0.01, 1}, {1 / n, 0, -0.01 / n}},
      {{0.02, 0, 1}, {0, 1, 0}},
      // Unnormalized input gives a unit result.
      {{0, 0, -7}, {-1, 0, 0}},
  };
  for (const auto& c : cases) {
    VyGeVector3d result(9, 9, 9);
    const VyGeVector3d& returned = vyGeOrthoVector(c.in, result);
    EXPECT_EQ(&returned, &result);
    EXPECT_NEAR(result.x, c.expected.x, 1e-15) << c.in.x << " " << c.in.y << " " << c.in.z;
    EXPECT_NEAR(result.y, c.expected.y, 1e-15);
    EXPECT_NEAR(result.z, c.expected.z, 1e-15);
    EXPECT_NEAR(result.dotProduct(c.in), 0.0, 1e-15);
  }
}

TEST(GeContextTest, OrthoVectorOfZeroVectorReportsInvalidInput) {
  EXPECT_EQ(geValueThrownCode([] {
              VyGeVector3d r;
              vyGeOrthoVector(VyGeVector3d(), r);
            }),
            eInvalidInput);
  GeValueErrorRecorder recorder;
  VyGeVector3d r;
  vyGeOrthoVector(VyGeVector3d(), r);
  ASSERT_FALSE(GeValueErrorRecorder::codes().empty());
  EXPECT_EQ(GeValueErrorRecorder::codes().front(), eInvalidInput);
}

TEST(GeContextTest, PerpendicularVectorGoesThroughTheCallback) {
  static int calls;
  calls = 0; // the hook can only reach a static, which outlives one run of the test
  struct Hook {
    static VyGeVector3d& fake(const VyGeVector3d&, VyGeVector3d& result) {
      ++calls;
      // The result arrives zeroed.
      EXPECT_TRUE(result.x == 0.0 && result.y == 0.0 && result.z == 0.0);
      return result.set(0, 0, 5);
    }
  };
  const auto saved = VyGeContext::orthoVectorCallback;
  VyGeContext::orthoVectorCallback = &Hook::fake;
  const VyGeVector3d p = VyGeVector3d(1, 2, 3).perpendicularVector();
  VyGeContext::orthoVectorCallback = saved;
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(p.z, 5.0);
}

TEST(GeContextTest, KindNames) {
  EXPECT_TRUE(vyGeEntityKindName(kEntity2d) == u"kEntity2d");
  EXPECT_TRUE(vyGeEntityKindName(static_cast<VyGeEntityKind>(25)) == u"kPlane");
  EXPECT_TRUE(vyGeEntityKindName(kCircArc2d) == u"kCircArc2d");
  EXPECT_TRUE(vyGeEntityKindName(kSpunSurface) == u"kSpunSurface");
  EXPECT_TRUE(vyGeEntityKindName(kBoundBlock3d) == u"kBoundBlock3d");
  for (int unnamed : {82, 83, -1, 1000})
    EXPECT_TRUE(vyGeEntityKindName(static_cast<VyGeEntityKind>(unnamed)) == u"???") << unnamed;
  EXPECT_EQ(vyGeEntityKindText(static_cast<VyGeEntityKind>(83)), nullptr);
}

TEST(GeContextTest, NotImplementedReportThrowsNamedErrorWithComposedDescription) {
  try {
    vyGeReportNotImplemented("VyGeEntity2dImpl::copy", kCircArc2d);
    FAIL() << "no throw";
  } catch (const VyError_GeNotImplemted& e) {
    EXPECT_EQ(e.code(), eNotImplementedYet);
    EXPECT_EQ(e.description().toUtf8(),
              "Not implemented yet method VyGeEntity2dImpl::copy for Ge type kCircArc2d");
  }
  // Caught as the kit's plain error as well.
  EXPECT_EQ(
      geValueThrownCode([] { vyGeReportNotImplemented("VyGeCurve3dImpl::getInterval", kLine3d); }),
      eNotImplementedYet);
}

TEST(GeContextTest, NotImplementedReportKeepsPercentSignsLiteral) {
  try {
    vyGeReportNotImplemented("Odd%sName::op%d", static_cast<VyGeEntityKind>(90));
    FAIL() << "no throw";
  } catch (const VyError& e) {
    EXPECT_EQ(e.description().toUtf8(),
              "Not implemented yet method Odd%sName::op%d for Ge type ???");
  }
}

TEST(GeContextTest, NotImplementedReportReturnsWhenTheCallbackReturns) {
  GeValueErrorRecorder recorder;
  vyGeReportNotImplemented("VyGeEntity3dImpl::copy", kLine3d);
  ASSERT_EQ(GeValueErrorRecorder::codes().size(), 1u);
  EXPECT_EQ(GeValueErrorRecorder::codes()[0], eNotImplementedYet);
}

TEST(GeContextTest, NotImplementedReportLetsOtherErrorsThrough) {
  struct Hook {
    static void throwFive(VyResult) { throw VyError(eInvalidInput); }
    static void throwStd(VyResult) { throw std::runtime_error("host"); }
  };
  const auto saved = VyGeContext::errorCallback;
  VyGeContext::errorCallback = &Hook::throwFive;
  bool plain = false;
  try {
    vyGeReportNotImplemented("A::b", kLine2d);
  } catch (const VyError_GeNotImplemted&) {
  } catch (const VyError& e) {
    plain = e.code() == eInvalidInput;
  }
  VyGeContext::errorCallback = &Hook::throwStd;
  bool standard = false;
  try {
    vyGeReportNotImplemented("A::b", kLine2d);
  } catch (const std::runtime_error&) {
    standard = true;
  }
  VyGeContext::errorCallback = saved;
  EXPECT_TRUE(plain);
  EXPECT_TRUE(standard);
}

TEST(GeContextTest, DefaultToleranceAndExactBoundary) {
  EXPECT_EQ(gTol.equalPoint(), 1e-10);
  EXPECT_EQ(gTol.equalVector(), 1e-10);
  const VyGePoint3d origin;
  // Exactly equalPoint away is equal; the next double beyond is not.
  EXPECT_TRUE(origin.isEqualTo(VyGePoint3d(1e-10, 0, 0)));
  EXPECT_TRUE(origin == VyGePoint3d(0, -1e-10, 0));
  EXPECT_FALSE(origin.isEqualTo(VyGePoint3d(std::nextafter(1e-10, 1.0), 0, 0)));
  EXPECT_TRUE(VyGeVector3d(1e-10, 0, 0).isZeroLength());
  EXPECT_FALSE(VyGeVector3d(std::nextafter(1e-10, 1.0), 0, 0).isZeroLength());
}

TEST(GeContextTest, ToleranceScopeRestoresEvenWhenAnErrorPasses) {
  try {
    VyGeTolScope scope(1e-9, 1e-9);
    EXPECT_EQ(gTol.equalPoint(), 1e-9);
    EXPECT_TRUE(VyGePoint3d().isEqualTo(VyGePoint3d(5e-10, 0, 0)));
    throw VyError(eInvalidInput);
  } catch (const VyError&) {
  }
  EXPECT_EQ(gTol.equalPoint(), 1e-10);
  EXPECT_EQ(gTol.equalVector(), 1e-10);
}

TEST(GeContextTest, EachThreadHasItsOwnDefaultTolerance) {
  VyGeTolScope scope(VyGeTolerance(0.5, 0.25));
  double seenPoint = 0, seenVector = 0;
  std::thread other([&] {
    seenPoint = gTol.equalPoint();
    seenVector = gTol.equalVector();
    VyGeTolScope inner(3.0, 3.0); // must not leak into the first thread
  });
  other.join();
  EXPECT_EQ(seenPoint, 1e-10);
  EXPECT_EQ(seenVector, 1e-10);
  EXPECT_EQ(gTol.equalPoint(), 0.5);
  EXPECT_EQ(gTol.equalVector(), 0.25);
}

} // namespace
