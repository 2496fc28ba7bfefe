#pragma once
// Small curves for the curve-base, curve-handle and point-entity tests. Each supplies only the
// primitives (interval, evaluation, end points, sometimes paramOf and periodicity), so everything
// else comes from the curve bases' defaults. The curves count their evaluations.
#include <algorithm>
#include <cmath>

#include "kit/runtime/VyError.h"
#include "kit/geometry/curves/VyGeCurve2d.h"
#include "kit/geometry/curves/VyGeCurve2dImpl.h"
#include "kit/geometry/curves/VyGeCurve3d.h"
#include "kit/geometry/curves/VyGeCurve3dImpl.h"
#include "kit/geometry/core/VyGeInterval.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/curves/VyGePointOnCurve3d.h"
#include "kit/geometry/core/VyGeVector2d.h"
#include "kit/geometry/core/VyGeVector3d.h"

constexpr double kGeCurveTestPi = 3.14159265358979323846;

// How a test curve answers isPeriodic.
enum class GeCurveTestPeriodic { kNo, kYes, kNotImplemented };

// Evaluation statistics shared by all test curves (tests run on one thread).
struct GeCurveTestStats {
  long evaluations = 0;
  int maxDerivAsked = 0;
  static GeCurveTestStats& get() {
    static GeCurveTestStats s;
    return s;
  }
  static void reset() { get() = GeCurveTestStats(); }
};

// Base of the 3D test curves: the shape comes from at(t, order), everything else is shared.
class GeCurveTestCurve3dImpl : public VyGeCurve3dImpl {
public:
  GeCurveTestCurve3dImpl(double lo, double hi, bool bounded = true)
      : m_lo(lo), m_hi(hi), m_bounded(bounded) {}

  GeCurveTestPeriodic periodic = GeCurveTestPeriodic::kNo;
  double period = 2.0 * kGeCurveTestPi;

  virtual VyGeVector3d at(double t, int order) const = 0;

  void getInterval(VyGeInterval& range) const override {
    range = m_bounded ? VyGeInterval(m_lo, m_hi) : VyGeInterval();
  }
  void getInterval(VyGeInterval& range, VyGePoint3d& s, VyGePoint3d& e) const override {
    getInterval(range);
    hasStartPoint(s);
    hasEndPoint(e);
  }
  bool hasStartPoint(VyGePoint3d& p) const override {
    if (!m_bounded)
      return false;
    p = pointAtParam(m_lo);
    return true;
  }
  bool hasEndPoint(VyGePoint3d& p) const override {
    if (!m_bounded)
      return false;
    p = pointAtParam(m_hi);
    return true;
  }
  bool isPeriodic(double& p) const override {
    if (periodic == GeCurveTestPeriodic::kNotImplemented)
      return VyGeCurve3dImpl::isPeriodic(p);
    p = period;
    return periodic == GeCurveTestPeriodic::kYes;
  }
  void evaluate(double t, int numDeriv, VyGePoint3d* result) const override {
    auto& s = GeCurveTestStats::get();
    ++s.evaluations;
    s.maxDerivAsked = std::max(s.maxDerivAsked, numDeriv);
    // Writes numDeriv + 1 entries, like the arcs do: more than 3 would overflow the buffer.
    for (int i = 0; i <= numDeriv; ++i) {
      const VyGeVector3d v = at(t, i);
      result[i].set(v.x, v.y, v.z);
    }
  }

protected:
  double m_lo, m_hi;
  bool m_bounded;
};

// Circle of radius r around the origin in XY, by angle.
class GeCurveTestCircle3dImpl : public GeCurveTestCurve3dImpl {
public:
  GeCurveTestCircle3dImpl(double r, double lo, double hi)
      : GeCurveTestCurve3dImpl(lo, hi), m_r(r) {}
  VyGeVector3d at(double t, int order) const override {
    const double c = std::cos(t) * m_r, s = std::sin(t) * m_r;
    switch (order % 4) {
    case 0:
      return VyGeVector3d(c, s, 0.0);
    case 1:
      return VyGeVector3d(-s, c, 0.0);
    case 2:
      return VyGeVector3d(-c, -s, 0.0);
    default:
      return VyGeVector3d(s, -c, 0.0);
    }
  }
  VyGeEntity3dImpl* copy() const override { return new GeCurveTestCircle3dImpl(*this); }
  bool isEqualTo(const VyGeEntity3dImpl& other, const VyGeTolerance&) const override {
    const auto* o = dynamic_cast<const GeCurveTestCircle3dImpl*>(&other);
    return o && o->m_r == m_r && o->m_lo == m_lo && o->m_hi == m_hi;
  }
  double paramOf(const VyGePoint3d& p, const VyGeTolerance&) const override {
    double a = std::atan2(p.y, p.x);
    if (a < m_lo)
      a += 2.0 * kGeCurveTestPi;
    return a;
  }
  // The closest point of the arc: the angle of the point, clamped to the interval.
  void getClosestPointTo(const VyGePoint3d& p, VyGePointOnCurve3d& pnt,
                         const VyGeTolerance& tol) const override {
    pnt.setParameter(std::clamp(paramOf(p, tol), m_lo, m_hi));
  }
  using GeCurveTestCurve3dImpl::getClosestPointTo;

private:
  double m_r;
};

// The line base + t * dir (bounded to [lo, hi] or unbounded).
class GeCurveTestLine3dImpl : public GeCurveTestCurve3dImpl {
public:
  GeCurveTestLine3dImpl(const VyGePoint3d& base, const VyGeVector3d& dir, double lo = 0.0,
                        double hi = 1.0, bool bounded = true)
      : GeCurveTestCurve3dImpl(lo, hi, bounded), m_base(base), m_dir(dir) {}
  VyGeVector3d at(double t, int order) const override {
    if (order == 0)
      return (m_base + m_dir * t).asVector();
    return order == 1 ? m_dir : VyGeVector3d();
  }
  VyGeEntity3dImpl* copy() const override { return new GeCurveTestLine3dImpl(*this); }
  bool isEqualTo(const VyGeEntity3dImpl& other, const VyGeTolerance& tol) const override {
    const auto* o = dynamic_cast<const GeCurveTestLine3dImpl*>(&other);
    return o && o->m_base.isEqualTo(m_base, tol) && o->m_dir.isEqualTo(m_dir, tol);
  }
  double paramOf(const VyGePoint3d& p, const VyGeTolerance&) const override {
    return (p - m_base).dotProduct(m_dir) / m_dir.lengthSqrd();
  }

private:
  VyGePoint3d m_base;
  VyGeVector3d m_dir;
};

// A wiggle (t, a sin(w t), 0): curved everywhere at a tiny scale; refining it to a tiny
// tolerance would take millions of samples.
class GeCurveTestWiggle3dImpl : public GeCurveTestCurve3dImpl {
public:
  GeCurveTestWiggle3dImpl(double a, double w) : GeCurveTestCurve3dImpl(0.0, 1.0), m_a(a), m_w(w) {}
  VyGeVector3d at(double t, int order) const override {
    if (order == 0)
      return VyGeVector3d(t, m_a * std::sin(m_w * t), 0.0);
    if (order == 1)
      return VyGeVector3d(1.0, m_a * m_w * std::cos(m_w * t), 0.0);
    return VyGeVector3d();
  }

private:
  double m_a, m_w;
};

// The closed triangle (0,0) -> (1,0) -> (0,1) -> (0,0) on [0, 3]: closed, not periodic, with a
// corner at its closure.
class GeCurveTestTriangle3dImpl : public GeCurveTestCurve3dImpl {
public:
  GeCurveTestTriangle3dImpl() : GeCurveTestCurve3dImpl(0.0, 3.0) {}
  VyGeVector3d at(double t, int order) const override {
    static const VyGeVector3d corner[4] = {VyGeVector3d(0, 0, 0), VyGeVector3d(1, 0, 0),
                                           VyGeVector3d(0, 1, 0), VyGeVector3d(0, 0, 0)};
    int k = t >= 3.0 ? 2 : (t <= 0.0 ? 0 : int(t));
    const double f = t - k;
    const VyGeVector3d d = corner[k + 1] - corner[k];
    if (order == 0)
      return corner[k] + d * f;
    return order == 1 ? d : VyGeVector3d();
  }
};

// 2D circle of radius r around the origin, by angle, over [lo, hi]. Its adaptive sampler is
// the base's generic one; paramOf throws VyError 5 for a point off the circle.
class GeCurveTestCircle2dImpl : public VyGeCurve2dImpl {
public:
  GeCurveTestCircle2dImpl(double r, double lo, double hi) : m_r(r), m_lo(lo), m_hi(hi) {}
  void getInterval(VyGeInterval& range) const override { range = VyGeInterval(m_lo, m_hi); }
  bool hasStartPoint(VyGePoint2d& p) const override {
    p = pointAtParam(m_lo);
    return true;
  }
  bool hasEndPoint(VyGePoint2d& p) const override {
    p = pointAtParam(m_hi);
    return true;
  }
  bool isPeriodic(double& p) const override {
    p = 2.0 * kGeCurveTestPi;
    return true;
  }
  void evaluate(double t, int numDeriv, VyGePoint2d* result) const override {
    auto& s = GeCurveTestStats::get();
    ++s.evaluations;
    s.maxDerivAsked = std::max(s.maxDerivAsked, numDeriv);
    const double c = std::cos(t) * m_r, sn = std::sin(t) * m_r;
    const VyGePoint2d v[4] = {VyGePoint2d(c, sn), VyGePoint2d(-sn, c), VyGePoint2d(-c, -sn),
                              VyGePoint2d(sn, -c)};
    for (int i = 0; i <= numDeriv; ++i)
      result[i] = v[i];
  }
  double paramOf(const VyGePoint2d& p, const VyGeTolerance& tol) const override {
    if (std::fabs(std::hypot(p.x, p.y) - m_r) > tol.equalPoint())
      throw VyError(eInvalidInput);
    double a = std::atan2(p.y, p.x);
    if (a < m_lo)
      a += 2.0 * kGeCurveTestPi;
    return a;
  }
  void appendSamplePoints(double from, double to, double eps, VyGePoint2dArray& points,
                          VyGeDoubleArray* params) const override {
    appendSamplePointsAdaptive(from, to, eps, points, params);
  }
  using VyGeCurve2dImpl::appendSamplePoints;
  VyGeEntity2dImpl* copy() const override { return new GeCurveTestCircle2dImpl(*this); }

private:
  double m_r, m_lo, m_hi;
};

// Public handles on the test curves.
inline VyGeCurve3d geCurveTestCircle(double r = 1.0, double lo = 0.0,
                                     double hi = 2.0 * kGeCurveTestPi,
                                     GeCurveTestPeriodic periodic = GeCurveTestPeriodic::kYes) {
  auto* impl = new GeCurveTestCircle3dImpl(r, lo, hi);
  impl->periodic = periodic;
  return VyGeCurve3d(impl);
}

inline VyGeCurve3d geCurveTestLine(const VyGePoint3d& base, const VyGeVector3d& dir,
                                   double lo = 0.0, double hi = 1.0, bool bounded = true) {
  return VyGeCurve3d(new GeCurveTestLine3dImpl(base, dir, lo, hi, bounded));
}
