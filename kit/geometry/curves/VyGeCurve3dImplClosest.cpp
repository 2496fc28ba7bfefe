// Distances, closest points and intersections of the 3D curve base: generic fallbacks written in
// terms of the curve primitives; concrete curves override them with closed forms.
#include <cfloat>
#include <cmath>

#include "kit/runtime/VyError.h"
#include "kit/geometry/core/VyGeBoundBlock3d.h"
#include "kit/geometry/core/VyGeContext.h"
#include "kit/geometry/curves/VyGeCurve3d.h"
#include "kit/geometry/curves/VyGeCurve3dImpl.h"
#include "kit/geometry/core/VyGeExtents3d.h"
#include "kit/geometry/core/VyGeInterval.h"
#include "kit/geometry/curves/VyGeLine3d.h"
#include "kit/geometry/curves/VyGeLinearEnt3d.h"
#include "kit/geometry/curves/VyGeLinearEnt3dImpl.h"
#include "kit/geometry/curves/VyGePointOnCurve3d.h"

namespace {

// Closest point of the segment [a, b] to p.
VyGePoint3d closest3dOnChord(const VyGePoint3d& a, const VyGePoint3d& b, const VyGePoint3d& p) {
  const VyGeVector3d d = b - a;
  const double len2 = d.lengthSqrd();
  if (!(len2 > 0.0))
    return a;
  double t = (p - a).dotProduct(d) / len2;
  t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
  return a + d * t;
}

// Search range of a curve: its interval with open ends replaced by +-1e21.
void closest3dSearchRange(const VyGeInterval& in, double& lo, double& hi) {
  lo = in.isBoundedBelow() ? in.lowerBound() : -1e21;
  hi = in.isBoundedAbove() ? in.upperBound() : 1e21;
}

// Least-squares step of the 2x2 system [a b; c d] x = (e, f); a zero or nearly singular matrix
// gives a scaled gradient step instead of a solution.
void closest3dSolve2x2(double a, double b, double c, double d, double e, double f, double& x,
                       double& y) {
  const double norm2 = a * a + b * b + c * c + d * d;
  x = y = 0.0;
  if (!(norm2 > 1e-40))
    return;
  const double det = a * d - b * c;
  if (det * det <= 1.110223e-15 * 1.110223e-15 * norm2 * norm2) {
    x = (a * e + c * f) / norm2;
    y = (b * e + d * f) / norm2;
    return;
  }
  x = (e * d - b * f) / det;
  y = (a * f - c * e) / det;
}

} // namespace

double VyGeCurve3dImpl::distanceTo(const VyGeCurve3d& other, const VyGeTolerance& tol) const {
  VyGePoint3d onOther;
  const VyGePoint3d p = closestPointTo(other, onOther, tol);
  return p.distanceTo(onOther);
}

double VyGeCurve3dImpl::distanceTo(const VyGePoint3d& point, const VyGeTolerance& tol) const {
  return point.distanceTo(closestPointTo(point, tol));
}

VyGePoint3d VyGeCurve3dImpl::closestPointTo(const VyGeCurve3d& other, VyGePoint3d& pntOnOther,
                                            const VyGeTolerance& tol) const {
  VyGePointOnCurve3d onThis, onOther;
  getClosestPointTo(other, onThis, onOther, tol);
  pntOnOther = other.pointAtParam(onOther.parameter());
  return pointAtParam(onThis.parameter());
}

VyGePoint3d VyGeCurve3dImpl::closestPointTo(const VyGePoint3d& point,
                                            const VyGeTolerance& tol) const {
  VyGeInterval range;
  getInterval(range);
  if (!range.isBounded()) {
    vyGeReportError(eNotImplementedYet);
    return VyGePoint3d();
  }
  VyGePoint3dArray samples;
  samplePoints(range.lowerBound(), range.upperBound(), tol.equalPoint(), samples, nullptr);
  if (samples.isEmpty()) {
    vyGeReportError(eDegenerateGeometry);
    return VyGePoint3d();
  }
  if (samples.length() == 1)
    return samples[0];
  double best = DBL_MAX;
  VyGePoint3d result = samples[0];
  for (uint32_t i = 1; i < samples.length(); ++i) {
    const VyGePoint3d c = closest3dOnChord(samples[i - 1], samples[i], point);
    const double d2 = c.distSqrdTo(point);
    if (d2 < best) {
      best = d2;
      result = c;
    }
  }
  return result;
}

VyGePoint3d VyGeCurve3dImpl::projClosestPointTo(const VyGeCurve3d& other, const VyGeVector3d& dir,
                                                VyGePoint3d& pntOnOther,
                                                const VyGeTolerance& tol) const {
  VyGePointOnCurve3d onThis, onOther;
  getProjClosestPointTo(other, dir, onThis, onOther, tol);
  // An implementation may leave the points unbound (it has no handle of its own to bind to).
  pntOnOther = onOther.curve() ? onOther.point() : other.pointAtParam(onOther.parameter());
  return onThis.curve() ? onThis.point() : pointAtParam(onThis.parameter());
}

VyGePoint3d VyGeCurve3dImpl::projClosestPointTo(const VyGePoint3d& point, const VyGeVector3d& dir,
                                                const VyGeTolerance& tol) const {
  VyGePointOnCurve3d onThis;
  getProjClosestPointTo(point, dir, onThis, tol);
  return onThis.curve() ? onThis.point() : pointAtParam(onThis.parameter());
}

// Grid search of 22 x 22 parameter pairs, then local refinement in a window around the best pair.
void VyGeCurve3dImpl::getClosestPointTo(const VyGeCurve3d& other, VyGePointOnCurve3d& pntOnThis,
                                        VyGePointOnCurve3d& pntOnOther,
                                        const VyGeTolerance& tol) const {
  constexpr int kSteps = 21;
  VyGeInterval r1, r2;
  getInterval(r1);
  other.getInterval(r2);
  double lo1, hi1, lo2, hi2;
  closest3dSearchRange(r1, lo1, hi1);
  closest3dSearchRange(r2, lo2, hi2);

  // A linear curve L against a bounded curve N: search L only where it passes N's box (widened
  // by the covered length on both sides); when L misses that stretch, its end towards the box
  // and N's closest point to it are the answer.
  const bool thisLinear = isKindOf(kLinearEnt3d);
  if (thisLinear || other.isKindOf(kLinearEnt3d)) {
    const VyGeInterval& rangeL = thisLinear ? r1 : r2;
    const VyGeInterval& rangeN = thisLinear ? r2 : r1;
    if (rangeN.isBounded()) {
      const VyGeExtents3d ext =
          thisLinear ? other.getGeomExtents(rangeN) : getGeomExtents(rangeN, nullptr);
      const VyGeBoundBlock3d block(ext.minPoint(), ext.maxPoint());
      VyGeLine3d line;
      if (thisLinear)
        static_cast<const VyGeLinearEnt3dImpl*>(this)->getLine(line);
      else
        static_cast<const VyGeLinearEnt3d&>(other).getLine(line);
      VyGeInterval covered;
      vyGeLineParamRangeOfBlock(line, block, covered, gTol);
      const double w = covered.isBounded() ? covered.upperBound() - covered.lowerBound() : -1.0;
      covered.set(covered.lowerBound() - w, covered.upperBound() + w);
      VyGeInterval common;
      if (rangeL.intersect(covered, common)) {
        double& lo = thisLinear ? lo1 : lo2;
        double& hi = thisLinear ? hi1 : hi2;
        closest3dSearchRange(common, lo, hi);
      } else {
        bool haveEnd = false;
        double t = 0.0;
        if (rangeL.isBoundedBelow() && rangeL.lowerBound() > covered.upperBound()) {
          t = rangeL.lowerBound();
          haveEnd = true;
        } else if (rangeL.isBoundedAbove() && rangeL.upperBound() < covered.lowerBound()) {
          t = rangeL.upperBound();
          haveEnd = true;
        }
        if (haveEnd) {
          if (thisLinear) {
            pntOnThis.setParameter(t);
            other.getClosestPointTo(pointAtParam(t), pntOnOther, gTol);
          } else {
            pntOnOther.setParameter(t);
            getClosestPointTo(other.pointAtParam(t), pntOnThis, gTol);
          }
          return;
        }
      }
    }
  }
  const double h1 = (hi1 - lo1) / kSteps;
  const double h2 = (hi2 - lo2) / kSteps;
  VyGePoint3d otherPts[kSteps + 1];
  double otherPrm[kSteps + 1];
  for (int j = 0; j <= kSteps; ++j) {
    otherPrm[j] = j == kSteps ? hi2 : std::fmin(lo2 + h2 * j, hi2);
    otherPts[j] = other.pointAtParam(otherPrm[j]);
  }
  double best = DBL_MAX, bestT = lo1, bestS = lo2;
  for (int i = 0; i <= kSteps; ++i) {
    const double t = i == kSteps ? hi1 : std::fmin(lo1 + h1 * i, hi1);
    const VyGePoint3d p = pointAtParam(t);
    for (int j = 0; j <= kSteps; ++j) {
      const double d2 = p.distSqrdTo(otherPts[j]);
      if (d2 < best) {
        best = d2;
        bestT = t;
        bestS = otherPrm[j];
      }
    }
  }
  pntOnThis.setParameter(bestT);
  pntOnOther.setParameter(bestS);

  // Windows of three grid steps around the best parameters.
  auto window = [](double b, double lo, double hi, double h, bool periodic, double period) {
    double x = lo;
    if (h > 0.0) {
      const double k = std::ceil((b - lo) / h);
      x = lo + (k > 0.0 ? k : 0.0) * h;
    }
    VyGeInterval w(x - 2.0 * h, x + h);
    if (periodic && period < 3.0 * h)
      w.set(x - 2.0 * h, x - 2.0 * h + period);
    else if (!periodic)
      w.set(std::fmax(w.lowerBound(), lo), std::fmin(w.upperBound(), hi));
    return w;
  };
  double period1 = 0.0, period2 = 0.0;
  const bool periodic1 = isPeriodic(period1);
  const bool periodic2 = other.isPeriodic(period2);
  const VyGeInterval w1 = window(bestT, lo1, hi1, h1, periodic1, period1);
  const VyGeInterval w2 = window(bestS, lo2, hi2, h2, periodic2, period2);
  getLocalClosestPoints(other, pntOnThis, pntOnOther, &w1, &w2, tol);

  double t = pntOnThis.parameter();
  if (!(t > -1e21 && t < 1e21))
    pntOnThis.setParameter(t = bestT);
  double s = pntOnOther.parameter();
  if (!(s > -1e21 && s < 1e21))
    pntOnOther.setParameter(s = bestS);
  // A refined parameter stopped at its window's end: the other point follows it.
  if (t == w1.lowerBound() || t == w1.upperBound())
    other.getClosestPointTo(pointAtParam(t), pntOnOther, tol);
  if (s == w2.lowerBound() || s == w2.upperBound())
    getClosestPointTo(other.pointAtParam(s), pntOnThis, tol);
}

// Newton iteration on the squared distance, at most 44 steps; a step that keeps hitting the
// ranges' ends stops the iteration.
void VyGeCurve3dImpl::getLocalClosestPoints(const VyGeCurve3d& other,
                                            VyGePointOnCurve3d& approxOnThis,
                                            VyGePointOnCurve3d& approxOnOther,
                                            const VyGeInterval* range1, const VyGeInterval* range2,
                                            const VyGeTolerance& tol) const {
  VyGeInterval own1, own2;
  if (!range1) {
    getInterval(own1);
    range1 = &own1;
  }
  if (!range2) {
    other.getInterval(own2);
    range2 = &own2;
  }
  double t = approxOnThis.parameter();
  double s = approxOnOther.parameter();
  const double eps2 = tol.equalPoint() * tol.equalPoint();
  int clamps = 0;
  for (int iter = 0; iter < 44; ++iter) {
    VyGePoint3d pe[4], qe[4];
    evaluate(t, 2, pe);
    other.evaluate(s, 2, qe);
    const VyGePoint3d P = pe[0], Q = qe[0];
    const VyGeVector3d P1 = pe[1].asVector(), P2 = pe[2].asVector();
    const VyGeVector3d Q1 = qe[1].asVector(), Q2 = qe[2].asVector();
    const VyGeVector3d D = P - Q;
    const double a = P1.lengthSqrd() + P2.dotProduct(D);
    const double b = -P1.dotProduct(Q1);
    const double d = Q1.lengthSqrd() - Q2.dotProduct(D);
    double dt = 0.0, ds = 0.0;
    closest3dSolve2x2(a, b, b, d, -P1.dotProduct(D), Q1.dotProduct(D), dt, ds);
    if (!std::isfinite(dt) || !std::isfinite(ds))
      break;
    if (range1->isBoundedBelow() && t + dt <= range1->lowerBound()) {
      dt = range1->lowerBound() - t;
      ++clamps;
    } else if (range1->isBoundedAbove() && t + dt >= range1->upperBound()) {
      dt = range1->upperBound() - t;
      ++clamps;
    }
    if (range2->isBoundedBelow() && s + ds <= range2->lowerBound()) {
      ds = range2->lowerBound() - s;
      ++clamps;
    } else if (range2->isBoundedAbove() && s + ds >= range2->upperBound()) {
      ds = range2->upperBound() - s;
      ++clamps;
    }
    if (clamps > 4)
      break;
    t += dt;
    s += ds;
    const VyGePoint3d Pn = pointAtParam(t);
    const VyGePoint3d Qn = other.pointAtParam(s);
    if (P.distSqrdTo(Qn) < eps2 || (P.distSqrdTo(Pn) < eps2 && Q.distSqrdTo(Qn) < eps2))
      break;
  }
  approxOnThis.setParameter(t);
  approxOnOther.setParameter(s);
}

// The intersection of the sampled polylines needs the polyline intersection, which is not part
// of the kit yet.
bool VyGeCurve3dImpl::intersectWith(const VyGeCurve3d&, VyGePoint3dArray&, VyGeDoubleArray&,
                                    VyGeDoubleArray&, VyArray<VyGeInterval>&,
                                    VyArray<VyGeInterval>&, const VyGeTolerance&) const {
  reportNotImplemented("VyGeCurve3dImpl::intersectWith");
  return false;
}
