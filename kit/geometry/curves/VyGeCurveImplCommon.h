#pragma once
// Internal to the curve base implementations (VyGeCurve3dImpl*.cpp, VyGeCurve2dImpl*.cpp): the
// generic algorithms shared by the 2D and 3D bases, written once over the point type. Not for
// other code: include VyGeCurve3dImpl.h / VyGeCurve2dImpl.h instead.
#include <cmath>
#include <cstdint>
#include <vector>

#include "kit/runtime/VyArray.h"
#include "kit/geometry/core/VyGeArrays.h"
#include "kit/geometry/core/VyGeContext.h"
#include "kit/geometry/core/VyGeInterval.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeTol.h"
#include "kit/geometry/core/VyGeVector2d.h"
#include "kit/geometry/core/VyGeVector3d.h"

namespace VyGeCurveImplCommon {

// The adaptive sampler splits a span at most this deep (21 levels below the whole range).
constexpr int kMaxSampleDepth = 20;
// At most this many samples per adaptive call: a drawing cannot make one call sample without end.
constexpr uint32_t kMaxAdaptiveSamples = 1u << 17;
// The approximation tolerance never goes below this fraction of the sampled range's size (nor
// below the rounding noise of its coordinates): a tolerance of 0 would otherwise split every
// curved span to the full depth.
constexpr double kRelativeEpsFloor = 1e-9;
constexpr double kRoundingEpsFloor = 1e-12;
// Probes of the sampled range that measure its box.
constexpr int kBoxProbes = 8;
// The two interior probe fractions of the chord test.
constexpr double kProbeHigh = 0.6897362819287;
constexpr double kProbeLow = 0.3102637180713;

inline double maxAbsCoord(const VyGePoint3d& p) {
  return std::fmax(std::fabs(p.x), std::fmax(std::fabs(p.y), std::fabs(p.z)));
}
inline double maxAbsCoord(const VyGePoint2d& p) {
  return std::fmax(std::fabs(p.x), std::fabs(p.y));
}
inline bool isFinitePoint(const VyGePoint3d& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}
inline bool isFinitePoint(const VyGePoint2d& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

template <class Pt> struct BoxMeasure {
  Pt lo, hi;
  bool empty = true;
  bool finite = true;
  void add(const Pt& p);
  double diagonal() const { return empty ? 0.0 : (hi - lo).length(); }
  double magnitude() const { return empty ? 0.0 : std::fmax(maxAbsCoord(lo), maxAbsCoord(hi)); }
};
template <> inline void BoxMeasure<VyGePoint3d>::add(const VyGePoint3d& p) {
  if (!isFinitePoint(p)) {
    finite = false;
    return;
  }
  if (empty) {
    lo = hi = p;
    empty = false;
    return;
  }
  lo.set(std::fmin(lo.x, p.x), std::fmin(lo.y, p.y), std::fmin(lo.z, p.z));
  hi.set(std::fmax(hi.x, p.x), std::fmax(hi.y, p.y), std::fmax(hi.z, p.z));
}
template <> inline void BoxMeasure<VyGePoint2d>::add(const VyGePoint2d& p) {
  if (!isFinitePoint(p)) {
    finite = false;
    return;
  }
  if (empty) {
    lo = hi = p;
    empty = false;
    return;
  }
  lo.x = std::fmin(lo.x, p.x);
  lo.y = std::fmin(lo.y, p.y);
  hi.x = std::fmax(hi.x, p.x);
  hi.y = std::fmax(hi.y, p.y);
}

// The approximation tolerance the sampler uses for [from, to] of curve: approxEps (a value that
// is not positive, 0 included, means 1e-15), raised to the floors above. Returns a negative value
// when the curve does not evaluate to finite points there (nothing to refine).
template <class Pt, class Curve>
double effectiveSampleEps(const Curve& curve, double from, double to, double approxEps) {
  double eps = approxEps > 0.0 ? approxEps : 1e-15;
  BoxMeasure<Pt> box;
  for (int i = 0; i <= kBoxProbes; ++i)
    box.add(curve.pointAtParam(from + (to - from) * (double(i) / kBoxProbes)));
  if (!box.finite)
    return -1.0;
  const double floor = kRelativeEpsFloor * box.diagonal() + kRoundingEpsFloor * box.magnitude();
  return std::fmax(eps, floor);
}

// Adaptive sampling of [from, to] (either order) appended to points (and params): the point at
// from, the interior samples in parameter order, the point at to. A span [a, b] is flat when the
// curve's points at its midpoint and at the fractions kProbeLow / kProbeHigh lie on the chord
// within eps; otherwise it is split at the midpoint, at most kMaxSampleDepth + 1 levels deep.
// Refinement runs level by level, so the result is the same as a depth-first split, and stops
// refining once kMaxAdaptiveSamples samples exist.
template <class Pt, class Curve>
void adaptiveSample(const Curve& curve, double from, double to, double approxEps,
                    VyArray<Pt>& points, VyGeDoubleArray* params) {
  if (!std::isfinite(from) || !std::isfinite(to)) {
    vyGeReportError(eInvalidInput);
    return;
  }
  const Pt pFrom = curve.pointAtParam(from);
  const Pt pTo = curve.pointAtParam(to);
  const double eps = effectiveSampleEps<Pt>(curve, from, to, approxEps);
  const VyGeTolerance tol(eps, eps);

  std::vector<double> t{from, to};
  std::vector<Pt> p{pFrom, pTo};
  std::vector<uint8_t> done{uint8_t(eps < 0.0 ? 1 : 0)}; // per span: flat or finished
  std::vector<double> nt;
  std::vector<Pt> np;
  std::vector<uint8_t> ndone;
  for (int level = 0; level <= kMaxSampleDepth; ++level) {
    bool split = false;
    nt.clear();
    np.clear();
    ndone.clear();
    size_t count = t.size();
    for (size_t i = 0; i + 1 < t.size(); ++i) {
      nt.push_back(t[i]);
      np.push_back(p[i]);
      if (done[i] || count >= kMaxAdaptiveSamples) {
        ndone.push_back(1);
        continue;
      }
      const double a = t[i], b = t[i + 1];
      const double m = (a + b) * 0.5;
      if (!(m != a && m != b)) { // no parameter left between a and b
        ndone.push_back(1);
        continue;
      }
      const Pt& pa = p[i];
      const Pt& pb = p[i + 1];
      const Pt pm = curve.pointAtParam(m);
      bool flat = pm.isEqualTo(pa + (pb - pa) * 0.5, tol);
      if (flat)
        flat = curve.pointAtParam(kProbeHigh * b + kProbeLow * a)
                   .isEqualTo(pa + (pb - pa) * kProbeHigh, tol);
      if (flat)
        flat = curve.pointAtParam(kProbeHigh * a + kProbeLow * b)
                   .isEqualTo(pa + (pb - pa) * kProbeLow, tol);
      if (flat) {
        ndone.push_back(1);
        continue;
      }
      ndone.push_back(0);
      nt.push_back(m);
      np.push_back(pm);
      ndone.push_back(0);
      ++count;
      split = true;
    }
    nt.push_back(t.back());
    np.push_back(p.back());
    t.swap(nt);
    p.swap(np);
    done.swap(ndone);
    if (!split)
      break;
  }
  points.reserve(points.length() + uint32_t(p.size()));
  for (const Pt& q : p)
    points.append(q);
  if (params) {
    params->reserve(params->length() + uint32_t(t.size()));
    for (double v : t)
      params->append(v);
  }
}

// Sum of the chords of consecutive samples.
template <class Pt> double polylineLength(const VyArray<Pt>& points) {
  double sum = 0.0;
  for (uint32_t i = 1; i < points.length(); ++i)
    sum += (points[i] - points[i - 1]).length();
  return sum;
}

// The parameter at arc length `length` from datum along the sampled curve; see
// VyGeCurve3dImpl::paramAtLength. Curve needs getInterval, samplePoints(from, to, eps, points,
// params*) and reportNotImplemented.
template <class Pt, class Curve>
double paramAtLength(const Curve& curve, double datum, double length, bool posParamDir,
                     double tol) {
  if (!std::isfinite(datum) || !std::isfinite(length)) {
    vyGeReportError(eInvalidInput);
    return datum;
  }
  if (length < 0.0) { // a negative length walks the other way
    length = -length;
    posParamDir = !posParamDir;
  }
  VyGeInterval range;
  curve.getInterval(range);
  if (posParamDir ? !range.isBoundedAbove() : !range.isBoundedBelow()) {
    vyGeReportError(eInvalidInput); // nothing to walk to
    return datum;
  }
  datum = range.clamp(datum);
  const double tolEps = std::isfinite(tol) && tol > 0.0 ? tol : 0.0;
  VyArray<Pt> pts;
  VyGeDoubleArray prm;
  if (posParamDir) {
    const double upper = range.upperBound();
    curve.samplePoints(datum, upper, tolEps, pts, &prm);
    double before = 0.0;
    for (uint32_t i = 1; i < pts.length(); ++i) {
      const double after = before + (pts[i] - pts[i - 1]).length();
      if (after > length)
        return prm[i - 1] + (prm[i] - prm[i - 1]) * (length - before) / (after - before);
      before = after;
    }
    return upper;
  }
  const double lower = range.lowerBound();
  curve.samplePoints(lower, datum, tolEps, pts, &prm);
  double before = 0.0;
  for (uint32_t i = pts.length(); i-- > 1;) {
    const double after = before + (pts[i] - pts[i - 1]).length();
    if (after > length)
      return prm[i] - (prm[i] - prm[i - 1]) * (length - before) / (after - before);
    before = after;
  }
  // The walk reached the lower bound short of the length.
  if (length - before > tolEps)
    vyGeReportError(eInvalidInput);
  return lower;
}

// Planarity of a sampled 3D polyline P[0..n-1]: the normal estimate is the longest partial sum
// of (P[i] - P[i-1]) x (P[i+1] - P[i]); with a normal, the plane through P[0] must hold every
// vertex but the last within tol.equalPoint. Collinear or coincident vertices lie in the plane
// through P[0] with normal Z (all coincident) or a perpendicular of the first differing chord.
// False for no vertices or a non-finite vertex.
inline bool sampledPlane(const VyGePoint3dArray& pts, const VyGeTolerance& tol, VyGePoint3d& origin,
                         VyGeVector3d& normal) {
  const uint32_t n = pts.length();
  if (n == 0)
    return false;
  for (const VyGePoint3d& p : pts)
    if (!isFinitePoint(p))
      return false;
  origin = pts[0];
  VyGeVector3d sum, best;
  for (uint32_t i = 1; i + 1 < n; ++i) {
    sum += (pts[i] - pts[i - 1]).crossProduct(pts[i + 1] - pts[i]);
    if (sum.lengthSqrd() > best.lengthSqrd())
      best = sum;
  }
  if (best.isZeroLength(tol)) {
    normal.set(0.0, 0.0, 1.0);
    for (uint32_t k = 1; k < n; ++k)
      if (!pts[k].isEqualTo(pts[0], tol)) {
        normal = (pts[k] - pts[0]).perpendicularVector();
        break;
      }
    return true;
  }
  normal = best / best.length();
  for (uint32_t i = 1; i < n; ++i)
    if (!(std::fabs((pts[i] - origin).dotProduct(normal)) <= tol.equalPoint()))
      return false;
  return true;
}

} // namespace VyGeCurveImplCommon
