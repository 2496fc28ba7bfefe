#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "tests/kit/geometry/GeValueTestSupport.h"
#include "kit/geometry/core/VyGeContext.h"
#include "kit/geometry/curves/VyGeCurve3d.h"
#include "kit/geometry/curves/VyGeCurve3dImpl.h"
#include "kit/geometry/core/VyGeExtents3d.h"
#include "kit/geometry/core/VyGeInterval.h"
#include "kit/geometry/curves/VyGeLine3d.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/handles/VyGeSurface.h"
#include "kit/geometry/surfaces/VyGeSurfaceImpl.h"
#include "kit/geometry/surfaces/VyGeUvBox.h"
#include "kit/runtime/VyString.h"

namespace {

constexpr double kGeSurfBaseTestPi = std::numbers::pi;

// A cylinder of radius 2 about the z axis, S(u, v) = (2 cos u, 2 sin u, v), that supplies only
// the primitives: paramOf, closestPointTo, getEnvelope and evaluate (plus, when asked, a
// reparameterization). Everything else comes from the base.
class GeSurfBaseTestCylinder : public VyGeSurfaceImpl {
public:
  static constexpr double kRadius = 2.0;

  GeSurfBaseTestCylinder() : m_uEnv(0.0, 2.0 * kGeSurfBaseTestPi), m_vEnv(0.0, 5.0) {}

  VyGeEntityKind type() const override { return kCylinder; }
  VyGeEntity3dImpl* copy() const override { return new GeSurfBaseTestCylinder(*this); }

  using VyGeSurfaceImpl::paramOf;
  VyGePoint2d paramOf(const VyGePoint3d& point, const VyGeTolerance&) const override {
    double u = std::atan2(point.y, point.x);
    if (u < 0.0)
      u += 2.0 * kGeSurfBaseTestPi;
    return VyGePoint2d(u, point.z);
  }
  using VyGeSurfaceImpl::closestPointTo;
  VyGePoint3d closestPointTo(const VyGePoint3d& point, VyGePoint2d* param, const VyGeUvBox*,
                             const VyGeTolerance& tol) const override {
    const VyGePoint2d p = paramOf(point, tol);
    if (param)
      *param = p;
    return VyGePoint3d(kRadius * std::cos(p.x), kRadius * std::sin(p.x), p.y);
  }
  void getEnvelope(VyGeInterval& u, VyGeInterval& v) const override {
    u = m_uEnv;
    v = m_vEnv;
  }
  void evaluate(const VyGePoint2d& param, int n, VyGeVector3d* buffer,
                VyGeVector3d* normal) const override {
    ++m_evaluations;
    m_evaluatedAt.push_back(param);
    const int stride = n + 1;
    const double c = std::cos(param.x), s = std::sin(param.x);
    buffer[0] = VyGeVector3d(kRadius * c, kRadius * s, param.y);
    if (n >= 1) {
      buffer[stride] = VyGeVector3d(-kRadius * s, kRadius * c, 0.0); // Su
      buffer[1] = VyGeVector3d(0.0, 0.0, 1.0);                       // Sv
    }
    if (n >= 2) {
      buffer[2 * stride] = VyGeVector3d(-kRadius * c, -kRadius * s, 0.0); // Suu
      buffer[stride + 1] = VyGeVector3d(0.0, 0.0, 0.0);                   // Suv
      buffer[2] = VyGeVector3d(0.0, 0.0, 0.0);                            // Svv
    }
    if (normal)
      *normal = VyGeVector3d(c, s, 0.0) * (m_normalReversed ? -1.0 : 1.0);
  }
  bool getReparameterization(bool& swap, double& uScale, double& vScale, double& uShift,
                             double& vShift) const override {
    if (!m_reparam)
      return VyGeSurfaceImpl::getReparameterization(swap, uScale, vScale, uShift, vShift);
    swap = m_swap;
    uScale = m_uScale;
    vScale = m_vScale;
    uShift = m_uShift;
    vShift = m_vShift;
    return true;
  }

  VyGeInterval m_uEnv;
  VyGeInterval m_vEnv;
  bool m_reparam = false;
  bool m_swap = false;
  double m_uScale = 1.0, m_vScale = 1.0, m_uShift = 0.0, m_vShift = 0.0;
  mutable int m_evaluations = 0;
  mutable std::vector<VyGePoint2d> m_evaluatedAt;
};

// A surface that answers setReparameterization in one of three ways and records the
// isoparametric requests that reach it.
class GeSurfBaseTestReparamSource : public GeSurfBaseTestCylinder {
public:
  enum Mode { kSucceed, kReplace, kRefuse };
  explicit GeSurfBaseTestReparamSource(Mode mode) : m_mode(mode) {}
  VyGeEntity3dImpl* copy() const override { return new GeSurfBaseTestReparamSource(*this); }
  VyResult setReparameterization(VyGeSurfaceImpl*& newImpl, bool swap, double uScale, double vScale,
                                 double uShift, double vShift) override {
    if (m_mode == kSucceed)
      return eOk;
    if (m_mode == kReplace) {
      GeSurfBaseTestCylinder* variant = new GeSurfBaseTestCylinder();
      variant->m_reparam = true;
      variant->m_swap = swap;
      variant->m_uScale = uScale;
      variant->m_vScale = vScale;
      variant->m_uShift = uShift;
      variant->m_vShift = vShift;
      newImpl = variant;
    }
    return eNotApplicable;
  }
  VyGeCurve3d* makeIsoparamCurve(bool constantU, double value,
                                 const VyGeInterval& interval) const override {
    ++m_isoCalls;
    m_isoConstantU = constantU;
    m_isoValue = value;
    m_isoInterval = interval;
    return nullptr;
  }
  Mode m_mode;
  mutable int m_isoCalls = 0;
  mutable bool m_isoConstantU = false;
  mutable double m_isoValue = 0.0;
  mutable VyGeInterval m_isoInterval;
};

// A surface whose u and v derivatives are parallel: no orientation to sample.
class GeSurfBaseTestFlatDerivs : public GeSurfBaseTestCylinder {
public:
  void evaluate(const VyGePoint2d&, int n, VyGeVector3d* buffer,
                VyGeVector3d* normal) const override {
    buffer[0] = VyGeVector3d();
    if (n >= 1) {
      buffer[n + 1] = VyGeVector3d(1, 0, 0);
      buffer[1] = VyGeVector3d(2, 0, 0);
    }
    if (normal)
      *normal = VyGeVector3d(0, 0, 1);
  }
};

class GeSurfBaseTestHandle : public VyGeSurface {
public:
  explicit GeSurfBaseTestHandle(VyGeSurfaceImpl* impl) : VyGeSurface(impl) {}
};

void geSurfBaseTestExpectPoint(const VyGePoint3d& p, double x, double y, double z,
                               double eps = 1e-12) {
  EXPECT_NEAR(p.x, x, eps);
  EXPECT_NEAR(p.y, y, eps);
  EXPECT_NEAR(p.z, z, eps);
}

void geSurfBaseTestExpectVector(const VyGeVector3d& v, const VyGeVector3d& w, double eps = 1e-12) {
  EXPECT_NEAR(v.x, w.x, eps);
  EXPECT_NEAR(v.y, w.y, eps);
  EXPECT_NEAR(v.z, w.z, eps);
}

std::string geSurfBaseTestNotImplemented(const std::function<void()>& f) {
  try {
    f();
  } catch (const VyError_GeNotImplemted& e) {
    return e.description().toUtf8();
  }
  return std::string();
}

} // namespace

TEST(GeSurfaceBaseTest, GenericOperationsComeFromThePrimitives) {
  const GeSurfBaseTestCylinder cyl;
  VyGePoint2d param;
  EXPECT_TRUE(cyl.isOn(VyGePoint3d(0, 2, 3), param, gTol));
  EXPECT_NEAR(param.x, kGeSurfBaseTestPi / 2, 1e-15);
  EXPECT_NEAR(param.y, 3.0, 1e-15);
  EXPECT_TRUE(cyl.isOn(VyGePoint3d(-2, 0, 0), gTol));
  // On the infinite cylinder but beyond the envelope in v, and off the surface.
  EXPECT_FALSE(cyl.isOn(VyGePoint3d(0, 2, 6), param, gTol));
  EXPECT_FALSE(cyl.isOn(VyGePoint3d(0, 2.5, 3), param, gTol));

  EXPECT_NEAR(cyl.distanceTo(VyGePoint3d(5, 0, 1), gTol), 3.0, 1e-15);
  geSurfBaseTestExpectPoint(cyl.closestPointTo(VyGePoint3d(0, -7, 2), gTol), 0, -2, 2);
  VyGePoint3d projected;
  EXPECT_TRUE(cyl.project(VyGePoint3d(5, 0, 1), projected, VyGeTolerance(1.0, 1.0)));
  geSurfBaseTestExpectPoint(projected, 2, 0, 1);
  geSurfBaseTestExpectPoint(cyl.pointAtParam(VyGePoint2d(kGeSurfBaseTestPi / 2, 1)), 0, 2, 1);

  EXPECT_EQ(cyl.type(), kCylinder);
  EXPECT_TRUE(cyl.isKindOf(kSurface));
  EXPECT_TRUE(cyl.isKindOf(kEntity3d));
  const VyGeSurfaceImpl bare;
  EXPECT_EQ(bare.type(), kSurface);
  EXPECT_TRUE(bare.isKindOf(kSurface));
  EXPECT_FALSE(bare.isKindOf(kPlane));
}

TEST(GeSurfaceBaseTest, EvalPointOrdersTheDerivatives) {
  const GeSurfBaseTestCylinder cyl;
  const VyGePoint2d at(kGeSurfBaseTestPi / 3, 2.0);
  const double c = std::cos(at.x), s = std::sin(at.x);
  const VyGeVector3d su(-2 * s, 2 * c, 0), sv(0, 0, 1), suu(-2 * c, -2 * s, 0), zero;

  VyGeVector3dArray derivs;
  derivs.append(VyGeVector3d(9, 9, 9));
  VyGeVector3d normal;
  geSurfBaseTestExpectPoint(cyl.evalPoint(at, 1, derivs, normal), 2 * c, 2 * s, 2);
  ASSERT_EQ(derivs.length(), 2u);
  geSurfBaseTestExpectVector(derivs[0], su);
  geSurfBaseTestExpectVector(derivs[1], sv);
  geSurfBaseTestExpectVector(normal, VyGeVector3d(c, s, 0));

  cyl.evalPoint(at, 2, derivs);
  ASSERT_EQ(derivs.length(), 5u);
  const VyGeVector3d expected[5] = {su, suu, sv, zero, zero};
  for (unsigned i = 0; i < 5; ++i)
    geSurfBaseTestExpectVector(derivs[i], expected[i]);

  for (int n : {0, 3, -1}) {
    SCOPED_TRACE(n);
    geSurfBaseTestExpectPoint(cyl.evalPoint(at, n, derivs, normal), 2 * c, 2 * s, 2);
    EXPECT_EQ(derivs.length(), 0u);
  }
}

TEST(GeSurfaceBaseTest, PointAtParamAppliesTheReparameterization) {
  GeSurfBaseTestCylinder cyl;
  const VyGePoint2d at(0.7, 1.5);
  VyGeVector3d buffer[1];
  cyl.evaluate(at, 0, buffer, nullptr);
  geSurfBaseTestExpectPoint(cyl.pointAtParam(at), buffer[0].x, buffer[0].y, buffer[0].z, 0.0);

  struct Case {
    bool swap;
    double uScale, vScale, uShift, vShift;
    VyGePoint2d native;
  } cases[] = {
      {false, 2.0, 4.0, 0.1, -1.0, {(0.7 - 0.1) / 2.0, (1.5 + 1.0) / 4.0}},
      {true, 3.0, 0.5, 0.2, 1.0, {(1.5 - 0.2) / 3.0, (0.7 - 1.0) / 0.5}},
  };
  for (const Case& k : cases) {
    cyl.m_reparam = true;
    cyl.m_swap = k.swap;
    cyl.m_uScale = k.uScale;
    cyl.m_vScale = k.vScale;
    cyl.m_uShift = k.uShift;
    cyl.m_vShift = k.vShift;
    cyl.m_evaluatedAt.clear();
    cyl.pointAtParam(at);
    ASSERT_EQ(cyl.m_evaluatedAt.size(), 1u);
    EXPECT_NEAR(cyl.m_evaluatedAt[0].x, k.native.x, 1e-15);
    EXPECT_NEAR(cyl.m_evaluatedAt[0].y, k.native.y, 1e-15);
    // evalPoint hands the parameter to evaluate unchanged.
    VyGeVector3dArray derivs;
    cyl.evalPoint(at, 1, derivs);
    EXPECT_EQ(cyl.m_evaluatedAt.back().x, at.x);
    EXPECT_EQ(cyl.m_evaluatedAt.back().y, at.y);
  }

  // A zero scale would divide by zero: reported, and the evaluation stays finite.
  GeValueErrorRecorder recorder;
  cyl.m_uScale = 0.0;
  const VyGePoint3d p = cyl.pointAtParam(at);
  ASSERT_EQ(recorder.codes().size(), 1u);
  EXPECT_EQ(recorder.codes()[0], eInvalidInput);
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));

  const VyGeSurfaceImpl bare;
  bool swap = true;
  double a = 0, b = 0, c = 9, d = 9;
  EXPECT_FALSE(bare.getReparameterization(swap, a, b, c, d));
  EXPECT_FALSE(swap);
  EXPECT_EQ(a, 1.0);
  EXPECT_EQ(b, 1.0);
  EXPECT_EQ(c, 0.0);
  EXPECT_EQ(d, 0.0);
}

TEST(GeSurfaceBaseTest, InsideEnvelopeComparesPointsOnlyOutsideIt) {
  GeSurfBaseTestCylinder cyl;
  EXPECT_TRUE(cyl.isInsideEnvelope(VyGePoint2d(1.0, 2.0), gTol));
  EXPECT_EQ(cyl.m_evaluations, 0);
  // Beyond the upper bound of v: the points at v = 6 and at v = 5 differ.
  EXPECT_FALSE(cyl.isInsideEnvelope(VyGePoint2d(1.0, 6.0), gTol));
  ASSERT_EQ(cyl.m_evaluatedAt.size(), 2u);
  EXPECT_EQ(cyl.m_evaluatedAt[1].y, 5.0);
  // Just past the seam of the closed direction the point is the same.
  EXPECT_TRUE(cyl.isInsideEnvelope(VyGePoint2d(2.0 * kGeSurfBaseTestPi + 1e-12, 1.0), gTol));
  EXPECT_FALSE(cyl.isInsideEnvelope(VyGePoint2d(2.0 * kGeSurfBaseTestPi + 0.1, 1.0), gTol));

  // An open u side clamps nothing.
  cyl.m_uEnv = VyGeInterval();
  cyl.m_evaluations = 0;
  EXPECT_TRUE(cyl.isInsideEnvelope(VyGePoint2d(100.0, 2.0), gTol));
  EXPECT_EQ(cyl.m_evaluations, 0);
  EXPECT_FALSE(cyl.isInsideEnvelope(VyGePoint2d(100.0, -1.0), gTol));
  EXPECT_EQ(cyl.m_evaluatedAt.back().x, 100.0);
  EXPECT_EQ(cyl.m_evaluatedAt.back().y, 0.0);
}

TEST(GeSurfaceBaseTest, LeftHandednessIsSampledOverTheEnvelope) {
  GeSurfBaseTestCylinder cyl;
  EXPECT_FALSE(cyl.isLeftHanded());
  ASSERT_EQ(cyl.m_evaluatedAt.size(), 5u);
  EXPECT_NEAR(cyl.m_evaluatedAt[0].x, 0.61695324047886 * 2.0 * kGeSurfBaseTestPi, 1e-14);
  EXPECT_NEAR(cyl.m_evaluatedAt[0].y, 0.42991253516824 * 5.0, 1e-14);

  cyl.reverseNormal();
  EXPECT_TRUE(cyl.isNormalReversed());
  EXPECT_TRUE(cyl.isLeftHanded());
  cyl.reverseNormal();
  EXPECT_FALSE(cyl.isNormalReversed());

  // With an open envelope the raw fractions are the parameters.
  cyl.m_uEnv = VyGeInterval();
  cyl.m_vEnv = VyGeInterval(false, 3.0);
  cyl.m_evaluatedAt.clear();
  cyl.isLeftHanded();
  ASSERT_EQ(cyl.m_evaluatedAt.size(), 5u);
  EXPECT_EQ(cyl.m_evaluatedAt[4].x, 0.498524688421029);
  EXPECT_EQ(cyl.m_evaluatedAt[4].y, 0.383856774569213);

  // Parallel derivatives leave no normal to normalize.
  const GeSurfBaseTestFlatDerivs flat;
  EXPECT_EQ(geValueThrownCode([&] { flat.isLeftHanded(); }), eInvalidInput);
}

TEST(GeSurfaceBaseTest, ExtentsSampleTheBoxWithinTheEnvelope) {
  const GeSurfBaseTestCylinder cyl;
  const VyGeUvBox quarter(VyGeInterval(0.0, kGeSurfBaseTestPi / 2), VyGeInterval(-3.0, 1.0));
  VyGeExtents3d ext = cyl.getGeomExtents(quarter, nullptr);
  geSurfBaseTestExpectPoint(ext.minPoint(), 0, 0, 0);
  geSurfBaseTestExpectPoint(ext.maxPoint(), 2, 2, 1);
  // In a frame placed at (10, 0, 0).
  const VyGeMatrix3d frame = VyGeMatrix3d::makeTranslation(VyGeVector3d(10, 0, 0));
  ext = cyl.getGeomExtents(quarter, &frame);
  geSurfBaseTestExpectPoint(ext.minPoint(), -10, 0, 0);
  // An open side of the box takes the envelope's bound.
  ext = cyl.getGeomExtents(VyGeUvBox(VyGeInterval(0.0, kGeSurfBaseTestPi / 2), VyGeInterval()),
                           nullptr);
  EXPECT_NEAR(ext.maxPoint().z, 5.0, 1e-15);
  EXPECT_EQ(geValueThrownCode([&] {
              cyl.getGeomExtents(VyGeUvBox(VyGeInterval(7.0, 8.0), VyGeInterval()), nullptr);
            }),
            eInvalidInput);
}

// Every primitive of the bare base reports not implemented under its name, and gives its neutral
// result when the error callback returns.
TEST(GeSurfaceBaseTest, PrimitivesOfTheBareBaseReportNotImplemented) {
  VyGeSurfaceImpl bare;
  VyGeInterval u(1.0, 2.0), v(3.0, 4.0);
  VyGePoint3dArray points;
  VyGePoint2dArray params;
  VyGeCurve3dSharedArray curves;
  const VyGeLine3d line(VyGePoint3d(), VyGeVector3d(1, 0, 0));
  const VyGeCurve3dImpl& lineImpl = *static_cast<const VyGeCurve3dImpl*>(line.impl());
  VyGeSurfaceImpl* replacement = nullptr;
  VyGeVector3d buffer[4];

  struct Case {
    const char* name;
    std::function<void()> call;
  } cases[] = {
      {"copy", [&] { EXPECT_EQ(bare.copy(), nullptr); }},
      {"paramOf", [&] { EXPECT_EQ(bare.paramOf(VyGePoint3d(1, 2, 3), gTol), VyGePoint2d()); }},
      {"paramOf",
       [&] {
         const VyGeUvBox box;
         EXPECT_EQ(bare.paramOf(VyGePoint3d(1, 2, 3), &box, gTol), VyGePoint2d());
       }},
      {"closestPointTo",
       [&] { EXPECT_EQ(bare.closestPointTo(VyGePoint3d(1, 2, 3), gTol), VyGePoint3d()); }},
      {"getEnvelope",
       [&] {
         bare.getEnvelope(u, v);
         EXPECT_EQ(u.lowerBound(), 1.0);
         EXPECT_EQ(v.upperBound(), 4.0);
       }},
      {"isClosedInU", [&] { EXPECT_FALSE(bare.isClosedInU(gTol)); }},
      {"isClosedInV", [&] { EXPECT_FALSE(bare.isClosedInV(gTol)); }},
      {"evaluate",
       [&] {
         buffer[0].set(7, 7, 7);
         bare.evaluate(VyGePoint2d(), 1, buffer, nullptr);
         EXPECT_EQ(buffer[0].x, 7.0);
       }},
      {"setReparameterization",
       [&] {
         EXPECT_EQ(bare.setReparameterization(replacement, true, 2, 2, 0, 0), eNotImplementedYet);
         EXPECT_EQ(replacement, nullptr);
       }},
      {"setEnvelope", [&] { EXPECT_FALSE(bare.setEnvelope(u, v)); }},
      {"getIntersectWith",
       [&] { EXPECT_FALSE(bare.getIntersectWith(bare, curves, points, gTol)); }},
      {"getIntersectWithCurve",
       [&] { EXPECT_FALSE(bare.getIntersectWithCurve(lineImpl, points, curves, gTol)); }},
      {"makeIsoparamCurve",
       [&] { EXPECT_EQ(bare.makeIsoparamCurve(true, 0.5, VyGeInterval(0.0, 1.0)), nullptr); }},
      {"getPoles", [&] { EXPECT_FALSE(bare.getPoles(nullptr, params, points, gTol)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(geSurfBaseTestNotImplemented(c.call),
              std::string("Not implemented yet method VyGeSurfaceImpl::") + c.name +
                  " for Ge type kSurface");
    GeValueErrorRecorder recorder;
    c.call();
    ASSERT_EQ(recorder.codes().size(), 1u);
    EXPECT_EQ(recorder.codes()[0], eNotImplementedYet);
  }
  EXPECT_EQ(points.length(), 0u);
  EXPECT_EQ(curves.length(), 0u);
}

TEST(GeSurfaceBaseTest, HandleForwardsAndAdoptsAReparameterizedReplacement) {
  GeSurfBaseTestHandle surface(new GeSurfBaseTestCylinder());
  EXPECT_EQ(surface.type(), kCylinder);
  geSurfBaseTestExpectPoint(surface.closestPointTo(VyGePoint3d(0, 9, 1)), 0, 2, 1);
  EXPECT_NEAR(surface.paramOf(VyGePoint3d(0, 9, 1)).x, kGeSurfBaseTestPi / 2, 1e-15);
  EXPECT_NEAR(surface.distanceTo(VyGePoint3d(0, 0, 1)), 2.0, 1e-15);
  VyGeUvBox envelope;
  surface.getEnvelope(envelope);
  EXPECT_EQ(envelope.v.upperBound(), 5.0);
  VyGeVector3dArray derivs;
  VyGeVector3d normal;
  surface.pointAtParam(VyGePoint2d(0, 0), 1, derivs, normal);
  EXPECT_EQ(derivs.length(), 2u);
  geSurfBaseTestExpectVector(normal, VyGeVector3d(1, 0, 0));
  surface.reverseNormal().reverseNormal();
  EXPECT_FALSE(surface.isNormalReversed());
  EXPECT_FALSE(surface.isLeftHanded());

  GeSurfBaseTestHandle succeeding(
      new GeSurfBaseTestReparamSource(GeSurfBaseTestReparamSource::kSucceed));
  VyGeEntity3dImpl* before = succeeding.impl();
  succeeding.setReparameterization(true, 2, 3, 4, 5);
  EXPECT_EQ(succeeding.impl(), before);

  GeSurfBaseTestHandle refusing(
      new GeSurfBaseTestReparamSource(GeSurfBaseTestReparamSource::kRefuse));
  before = refusing.impl();
  refusing.setReparameterization(true, 2, 3, 4, 5);
  EXPECT_EQ(refusing.impl(), before);

  GeSurfBaseTestHandle replaced(
      new GeSurfBaseTestReparamSource(GeSurfBaseTestReparamSource::kReplace));
  replaced.setReparameterization(true, 2, 3, 4, 5);
  bool swap = false;
  double uScale = 0, vScale = 0, uShift = 0, vShift = 0;
  replaced.getReparameterization(swap, uScale, vScale, uShift, vShift);
  EXPECT_TRUE(swap);
  EXPECT_EQ(uScale, 2.0);
  EXPECT_EQ(vShift, 5.0);
}

TEST(GeSurfaceBaseTest, HandleIsoparamCurveRangeIsMetWithTheEnvelope) {
  GeSurfBaseTestReparamSource* impl =
      new GeSurfBaseTestReparamSource(GeSurfBaseTestReparamSource::kSucceed);
  GeSurfBaseTestHandle surface(impl);

  // Fixed u: the curve runs over the v interval.
  surface.makeIsoparamCurve(true, 1.25);
  EXPECT_EQ(impl->m_isoCalls, 1);
  EXPECT_TRUE(impl->m_isoConstantU);
  EXPECT_EQ(impl->m_isoValue, 1.25);
  EXPECT_EQ(impl->m_isoInterval.lowerBound(), 0.0);
  EXPECT_EQ(impl->m_isoInterval.upperBound(), 5.0);

  surface.makeIsoparamCurve(false, 2.0, VyGeInterval(1.0, 10.0));
  EXPECT_FALSE(impl->m_isoConstantU);
  EXPECT_EQ(impl->m_isoInterval.lowerBound(), 1.0);
  EXPECT_EQ(impl->m_isoInterval.upperBound(), 2.0 * kGeSurfBaseTestPi);

  // Bounds stored the wrong way round are put in order first.
  impl->m_vEnv.m_lower = 4.0;
  impl->m_vEnv.m_upper = 1.0;
  surface.makeIsoparamCurve(true, 0.0, VyGeInterval(2.0, 3.0));
  EXPECT_EQ(impl->m_isoInterval.lowerBound(), 2.0);
  EXPECT_EQ(impl->m_isoInterval.upperBound(), 3.0);

  // A range beyond the envelope: null, and the implementation is not asked.
  const int calls = impl->m_isoCalls;
  EXPECT_EQ(surface.makeIsoparamCurve(true, 0.0, VyGeInterval(8.0, 9.0)), nullptr);
  EXPECT_EQ(impl->m_isoCalls, calls);
}
