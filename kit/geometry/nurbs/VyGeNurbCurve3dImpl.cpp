#include "kit/geometry/nurbs/VyGeNurbCurve3dImpl.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "kit/runtime/VyError.h"
#include "kit/geometry/core/VyGeContext.h"
#include "kit/geometry/core/VyGeInterval.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/curves/VyGePosition3d.h"

VY_GE_DEFINE_POOLED_IMPL(VyGe_NurbCurve3dImpl)

VyGe::VyGeKnotParameterization vyGeKnotParameterizationFrom(int32_t value) {
  switch (value) {
  case VyGe::kChord:
  case VyGe::kSqrtChord:
  case VyGe::kUniform:
  case VyGe::kCustomParameterization:
  case VyGe::kNotDefinedKnotParam:
    return static_cast<VyGe::VyGeKnotParameterization>(value);
  default:
    return VyGe::kChord;
  }
}

const char* vyGeKnotParameterizationName(VyGe::VyGeKnotParameterization kind) {
  switch (kind) {
  case VyGe::kChord:
    return "chord";
  case VyGe::kSqrtChord:
    return "sqrtChord";
  case VyGe::kUniform:
    return "uniform";
  case VyGe::kCustomParameterization:
    return "customParameterization";
  case VyGe::kNotDefinedKnotParam:
    return "notDefinedKnotParam";
  }
  return nullptr;
}

namespace {

// A control point in homogeneous form (x·w, y·w, z·w, w).
struct NurbDataHPoint {
  double x, y, z, w;
};

// The NURBS form being prepared by the setter; nothing reaches the curve until it is complete.
struct NurbDataBuild {
  std::vector<double> knots;
  std::vector<NurbDataHPoint> points;
};

bool nurbDataFinite(const VyGePoint3d& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

bool nurbDataFinite(const VyGeVector3d& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool nurbDataPointsFinite(const VyGePoint3dArray& points) {
  const VyGePoint3d* p = points.getPtr();
  for (uint32_t i = 0, n = points.length(); i < n; ++i)
    if (!nurbDataFinite(p[i]))
      return false;
  return true;
}

bool nurbDataToleranceValid(const VyGeTolerance& tol) {
  return std::isfinite(tol.equalPoint()) && std::isfinite(tol.equalVector());
}

// Finite and non-decreasing.
bool nurbDataKnotsValid(const double* k, int64_t m) {
  for (int64_t i = 0; i < m; ++i) {
    if (!std::isfinite(k[i]))
      return false;
    if (i > 0 && k[i] < k[i - 1])
      return false;
  }
  return true;
}

// Sets every knot within tol of u to u exactly, so that the insertion below sees one value.
void nurbDataSnapKnots(std::vector<double>& U, double u, double tol) {
  for (double& k : U)
    if (std::fabs(k - u) <= tol)
      k = u;
}

// Inserts u (already a value of U's range, not of full multiplicity) once, keeping the shape
// (Boehm). Knots equal to u must be exactly u.
void nurbDataInsertKnot(NurbDataBuild& b, int p, double u) {
  std::vector<double>& U = b.knots;
  std::vector<NurbDataHPoint>& P = b.points;
  const int N = static_cast<int>(P.size());
  // k: last index with U[k] <= u; s: knots equal to u.
  const int k = static_cast<int>(std::upper_bound(U.begin(), U.end(), u) - U.begin()) - 1;
  int s = 0;
  for (int i = k; i >= 0 && U[i] == u; --i)
    ++s;
  std::vector<NurbDataHPoint> Q(static_cast<size_t>(N) + 1);
  for (int i = 0; i <= k - p; ++i)
    Q[i] = P[i];
  for (int i = k - s + 1; i <= N; ++i)
    Q[i] = P[i - 1];
  for (int i = k - p + 1; i <= k - s; ++i) {
    const double a = (u - U[i]) / (U[i + p] - U[i]);
    const NurbDataHPoint& c = P[i];
    const NurbDataHPoint& d = P[i - 1];
    Q[i] = {a * c.x + (1 - a) * d.x, a * c.y + (1 - a) * d.y, a * c.z + (1 - a) * d.z,
            a * c.w + (1 - a) * d.w};
  }
  U.insert(U.begin() + (k + 1), u);
  P.swap(Q);
}

// Removes knots beyond p + 1 equal ones (within tol) at either end together with as many control
// points: their basis functions vanish on the whole range, so the shape does not change.
void nurbDataTrimEndMultiplicity(NurbDataBuild& b, int p, double tol) {
  std::vector<double>& U = b.knots;
  std::vector<NurbDataHPoint>& P = b.points;
  size_t lead = 1;
  while (lead < U.size() && std::fabs(U[lead] - U[0]) <= tol)
    ++lead;
  if (lead > static_cast<size_t>(p) + 1) {
    const size_t extra = lead - p - 1;
    U.erase(U.begin(), U.begin() + extra);
    P.erase(P.begin(), P.begin() + extra);
  }
  size_t trail = 1;
  const size_t m = U.size();
  while (trail < m && std::fabs(U[m - 1 - trail] - U[m - 1]) <= tol)
    ++trail;
  if (trail > static_cast<size_t>(p) + 1) {
    const size_t extra = trail - p - 1;
    U.erase(U.end() - extra, U.end());
    P.erase(P.end() - extra, P.end());
  }
}

// Cuts an unclamped curve to its natural range [U[p], U[n]] and clamps it there: the end knots
// get multiplicity p by insertion, then everything outside the range is dropped.
bool nurbDataClampToNaturalRange(NurbDataBuild& b, int p, double tol) {
  std::vector<double>& U = b.knots;
  const int N = static_cast<int>(b.points.size());
  const int M = static_cast<int>(U.size());
  const bool clampedStart = std::fabs(U[0] - U[p]) <= tol;
  const bool clampedEnd = std::fabs(U[M - p - 1] - U[M - 1]) <= tol;
  if (clampedStart && clampedEnd)
    return true;
  const double a = U[p];
  const double bEnd = U[N];
  if (!(bEnd - a > 2.0 * tol))
    return false;
  auto multiplicity = [&U](double u) {
    return static_cast<int>(std::count(U.begin(), U.end(), u));
  };
  if (!clampedStart) {
    nurbDataSnapKnots(U, a, tol);
    for (int r = multiplicity(a); r < p; ++r)
      nurbDataInsertKnot(b, p, a);
  }
  if (!clampedEnd) {
    nurbDataSnapKnots(U, bEnd, tol);
    for (int r = multiplicity(bEnd); r < p; ++r)
      nurbDataInsertKnot(b, p, bEnd);
  }
  const int m2 = static_cast<int>(U.size());
  const int n2 = static_cast<int>(b.points.size());
  // j: last knot of the start run; l: first knot of the end run.
  int j = p;
  if (!clampedStart)
    j = static_cast<int>(std::upper_bound(U.begin(), U.end(), a) - U.begin()) - 1;
  int l = n2;
  if (!clampedEnd)
    l = static_cast<int>(std::lower_bound(U.begin(), U.end(), bEnd) - U.begin());
  if (l <= j || j < p || l > n2 || l + p + 1 > m2)
    return false;
  std::vector<double> knots;
  knots.reserve(static_cast<size_t>(l - j) + 2 * p + 1);
  if (clampedStart)
    knots.insert(knots.end(), U.begin(), U.begin() + p + 1);
  else
    knots.insert(knots.end(), static_cast<size_t>(p) + 1, a);
  knots.insert(knots.end(), U.begin() + j + 1, U.begin() + l);
  if (clampedEnd)
    knots.insert(knots.end(), U.begin() + l, U.end());
  else
    knots.insert(knots.end(), static_cast<size_t>(p) + 1, bEnd);
  std::vector<NurbDataHPoint> points(b.points.begin() + (j - p), b.points.begin() + l);
  U.swap(knots);
  b.points.swap(points);
  return U.size() == b.points.size() + p + 1;
}

// Checks the data and prepares the stored form: the accepted knot layouts, the end-multiplicity
// clean-up and the clamping. eOk, eGeneralModelingFailure (knots or counts that make no curve),
// eInvalidInput (a degree out of range, values that are not numbers, weights that are not
// positive) or eNotImplementedYet (a periodic curve that would need a closing span).
VyResult nurbDataPrepare(int p, const double* K, int m, double knotTol, const VyGePoint3d* P, int n,
                         const double* W, bool isPeriodic, NurbDataBuild& out) {
  if (p < 1 || p > VyGe_NurbCurve3dImpl::kMaxDegree || !K || !P)
    return eInvalidInput;
  if (!std::isfinite(knotTol) || knotTol < 0.0)
    return eInvalidInput;
  if (n <= p || m <= 0 || !nurbDataKnotsValid(K, m))
    return eGeneralModelingFailure;
  out.points.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    if (!nurbDataFinite(P[i]))
      return eInvalidInput;
    const double w = W ? W[i] : 1.0;
    if (!std::isfinite(w) || !(w > 0.0))
      return eInvalidInput;
    out.points[i] = {P[i].x * w, P[i].y * w, P[i].z * w, w};
  }
  const int64_t full = int64_t(n) + p + 1;
  std::vector<double>& U = out.knots;
  if (isPeriodic && int64_t(m) == int64_t(n) + 1) {
    // Wrapped: the last p points go in front again and the knot spans repeat at both ends.
    std::vector<NurbDataHPoint> wrapped(out.points.end() - p, out.points.end());
    wrapped.insert(wrapped.end(), out.points.begin(), out.points.end());
    out.points.swap(wrapped);
    U.assign(static_cast<size_t>(n) + 2 * p + 1, 0.0);
    for (int i = 0; i <= n; ++i)
      U[p + i] = K[i];
    for (int i = 0; i < p; ++i) {
      U[p + n + 1 + i] = U[p + n + i] + (K[i + 1] - K[i]);
      U[p - 1 - i] = U[p - i] - (K[n - i] - K[n - 1 - i]);
    }
  } else if (m == n) {
    // One knot per control point: the ends become clamped and K[1 .. p-1] are not used.
    U.assign(static_cast<size_t>(p) + 1, K[0]);
    U.insert(U.end(), K + p, K + (n - 1));
    U.insert(U.end(), static_cast<size_t>(p) + 1, K[n - 1]);
  } else if (int64_t(m) == full) {
    U.assign(K, K + m);
  } else {
    return eGeneralModelingFailure;
  }
  const int N = static_cast<int>(out.points.size());
  if (!nurbDataKnotsValid(U.data(), static_cast<int64_t>(U.size())))
    return eGeneralModelingFailure;
  // The natural range must be more than a point.
  if (!(U[N] - U[p] > knotTol))
    return eGeneralModelingFailure;
  nurbDataTrimEndMultiplicity(out, p, knotTol);
  if (!nurbDataClampToNaturalRange(out, p, std::max(knotTol, 1e-8)))
    return eGeneralModelingFailure;
  for (const NurbDataHPoint& h : out.points)
    if (!std::isfinite(h.x) || !std::isfinite(h.y) || !std::isfinite(h.z) || !(h.w > 0.0) ||
        !std::isfinite(h.w))
      return eInvalidInput;
  if (isPeriodic) {
    // A periodic curve is stored closed. Wrapped data close by construction; other data that do
    // not close would need a closing span, which is the editing code's business.
    const NurbDataHPoint& f = out.points.front();
    const NurbDataHPoint& l = out.points.back();
    const double dx = f.x / f.w - l.x / l.w, dy = f.y / f.w - l.y / l.w, dz = f.z / f.w - l.z / l.w;
    double scale = 1.0;
    for (const NurbDataHPoint& h : out.points)
      scale = std::max({scale, std::fabs(h.x / h.w), std::fabs(h.y / h.w), std::fabs(h.z / h.w)});
    const double closeTol = 1e-10 * scale;
    if (dx * dx + dy * dy + dz * dz > closeTol * closeTol)
      return eNotImplementedYet;
  }
  return eOk;
}

} // namespace

VyGe_NurbCurve3dImpl::VyGe_NurbCurve3dImpl(int dimension) : m_dimension(dimension) {}

VyGe_NurbCurve3dImpl::VyGe_NurbCurve3dImpl(int dimension, int degree, const VyGeKnotVector& knots,
                                           const VyGePoint3dArray& controlPoints, bool isPeriodic)
    : m_dimension(dimension) {
  set(degree, knots, controlPoints, VyGeDoubleArray(), isPeriodic);
}

VyGe_NurbCurve3dImpl::VyGe_NurbCurve3dImpl(int dimension, int degree, const VyGeKnotVector& knots,
                                           const VyGePoint3dArray& controlPoints,
                                           const VyGeDoubleArray& weights, bool isPeriodic)
    : m_dimension(dimension) {
  set(degree, knots, controlPoints, weights, isPeriodic);
}

VyGe_NurbCurve3dImpl::VyGe_NurbCurve3dImpl(int dimension, int degree, const VyGeKnotVector& knots,
                                           const VyGePoint3d* controlPoints, int numControlPoints,
                                           const double* weights, int numWeights, bool isPeriodic)
    : m_dimension(dimension) {
  VyGePoint3dArray points;
  if (controlPoints && numControlPoints > 0) {
    points.reserve(static_cast<uint32_t>(numControlPoints));
    for (int i = 0; i < numControlPoints; ++i)
      points.append(controlPoints[i]);
  }
  VyGeDoubleArray w;
  if (weights && numWeights > 0) {
    w.reserve(static_cast<uint32_t>(numWeights));
    for (int i = 0; i < numWeights; ++i)
      w.append(weights[i]);
  }
  set(degree, knots, points, w, isPeriodic);
}

VyGe_NurbCurve3dImpl::VyGe_NurbCurve3dImpl(int dimension, const VyGePoint3dArray& fitPoints,
                                           const VyGeVector3d& startTangent,
                                           const VyGeVector3d& endTangent, bool startTangentDefined,
                                           bool endTangentDefined,
                                           VyGe::VyGeKnotParameterization knotParam,
                                           const VyGeTolerance& fitTol)
    : m_dimension(dimension) {
  if (!setFitData(fitPoints, startTangent, endTangent, fitTol))
    return;
  setFitKnotParameterization(knotParam);
  m_startTangentDefined = startTangentDefined ? 1 : 0;
  m_endTangentDefined = endTangentDefined ? 1 : 0;
}

// ---- entity operations ----

bool VyGe_NurbCurve3dImpl::isKindOf(VyGeEntityKind kind) const {
  return kind == kNurbCurve3d || VyGeSplineEnt3dImpl::isKindOf(kind);
}

VyGeEntityKind VyGe_NurbCurve3dImpl::type() const { return kNurbCurve3d; }

VyGeEntity3dImpl* VyGe_NurbCurve3dImpl::copy() const { return new VyGe_NurbCurve3dImpl(*this); }

bool VyGe_NurbCurve3dImpl::isEqualTo(const VyGeEntity3dImpl& otherEntity,
                                     const VyGeTolerance& tol) const {
  if (otherEntity.type() != type() || !otherEntity.isKindOf(kNurbCurve3d))
    return false;
  const VyGe_NurbCurve3dImpl& other = static_cast<const VyGe_NurbCurve3dImpl&>(otherEntity);
  if (m_dimension != other.m_dimension || !(m_interval == other.m_interval) ||
      m_isPeriodic != other.m_isPeriodic || m_evalMode != other.m_evalMode)
    return false;
  if (hasFitData()) {
    if (!other.hasFitData() || m_fitPoints.length() != other.m_fitPoints.length())
      return false;
    for (uint32_t i = 0, n = m_fitPoints.length(); i < n; ++i)
      if (!m_fitPoints[i].isEqualTo(other.m_fitPoints[i], gTol))
        return false;
    return m_startTangent.isEqualTo(other.m_startTangent, tol) &&
           m_endTangent.isEqualTo(other.m_endTangent, tol) &&
           std::fabs(m_fitTolerance.equalPoint() - other.m_fitTolerance.equalPoint()) <=
               tol.equalPoint() &&
           m_startTangentDefined == other.m_startTangentDefined &&
           m_endTangentDefined == other.m_endTangentDefined &&
           m_knotParameterization == other.m_knotParameterization;
  }
  int d1 = 0, d2 = 0;
  bool r1 = false, r2 = false, p1 = false, p2 = false;
  VyGeKnotVector k1, k2;
  VyGePoint3dArray c1, c2;
  VyGeDoubleArray w1, w2;
  getNurbsData(d1, r1, p1, k1, c1, w1);
  other.getNurbsData(d2, r2, p2, k2, c2, w2);
  if (d1 != d2 || c1.length() != c2.length() || w1.length() != w2.length() ||
      k1.length() != k2.length())
    return false;
  for (uint32_t i = 0, n = c1.length(); i < n; ++i)
    if (!c1[i].isEqualTo(c2[i], gTol))
      return false;
  for (uint32_t i = 0, n = w1.length(); i < n; ++i)
    if (!(w1[i] == w2[i]))
      return false;
  for (int i = 0, n = k1.length(); i < n; ++i)
    if (!(std::fabs(k1[i] - k2[i]) <= tol.equalPoint()))
      return false;
  return true;
}

// ---- curve operations ----

void VyGe_NurbCurve3dImpl::getInterval(VyGeInterval& range, VyGePoint3d& start,
                                       VyGePoint3d& end) const {
  getInterval(range);
  start = startPoint();
  end = endPoint();
}

void VyGe_NurbCurve3dImpl::getInterval(VyGeInterval& range) const {
  range.set(startParam(), endParam());
}

int VyGe_NurbCurve3dImpl::degeneracy(const VyGeTolerance& tol) const {
  applyLazyRule();
  const uint32_t n = m_controlPoints.length();
  if (n == 0)
    return 0;
  const VyGePoint3d* p = m_controlPoints.getPtr();
  VyGePoint3d lo = p[0], hi = p[0];
  for (uint32_t i = 1; i < n; ++i) {
    lo.set(std::min(lo.x, p[i].x), std::min(lo.y, p[i].y), std::min(lo.z, p[i].z));
    hi.set(std::max(hi.x, p[i].x), std::max(hi.y, p[i].y), std::max(hi.z, p[i].z));
  }
  const double side = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
  return side < tol.equalPoint() ? 1 : 2;
}

bool VyGe_NurbCurve3dImpl::isDegenerate(VyGeEntity3d*& degenerateEntity,
                                        const VyGeTolerance& tol) const {
  const int d = degeneracy(tol);
  if (d == 1)
    degenerateEntity = new VyGePosition3d(m_controlPoints[0]);
  return d != 2;
}

bool VyGe_NurbCurve3dImpl::isDegenerate(VyGeEntityKind& degenerateType,
                                        const VyGeTolerance& tol) const {
  const int d = degeneracy(tol);
  // Nothing to collapse to without control points: no point entity is made, so the kind is the
  // generic point kind.
  if (d == 0)
    degenerateType = kPointEnt3d;
  else if (d == 1)
    degenerateType = kPosition3d;
  return d != 2;
}

// ---- spline operations ----

bool VyGe_NurbCurve3dImpl::isRational() const {
  applyLazyRule();
  return !m_weights.isEmpty();
}

int VyGe_NurbCurve3dImpl::degree() const {
  applyLazyRule();
  return m_degree;
}

int VyGe_NurbCurve3dImpl::numKnots() const {
  applyLazyRule();
  return m_knots.length();
}

const VyGeKnotVector& VyGe_NurbCurve3dImpl::knots() const {
  applyLazyRule();
  return m_knots;
}

int VyGe_NurbCurve3dImpl::numControlPoints() const {
  applyLazyRule();
  return static_cast<int>(m_controlPoints.length());
}

double VyGe_NurbCurve3dImpl::startParam() const {
  applyLazyRule();
  if (m_interval.isBoundedBelow())
    return m_interval.lowerBound();
  return naturalStartParam();
}

double VyGe_NurbCurve3dImpl::endParam() const {
  applyLazyRule();
  if (m_interval.isBoundedAbove())
    return m_interval.upperBound();
  return naturalEndParam();
}

double VyGe_NurbCurve3dImpl::naturalStartParam() const {
  return m_degree >= 0 && m_degree < m_knots.length() ? m_knots[m_degree] : 0.0;
}

double VyGe_NurbCurve3dImpl::naturalEndParam() const {
  const int n = static_cast<int>(m_controlPoints.length());
  return n < m_knots.length() ? m_knots[n] : 0.0;
}

VyGePoint3d VyGe_NurbCurve3dImpl::startPoint() const {
  VyGePoint3d p;
  evalPoint(startParam(), p);
  return p;
}

VyGePoint3d VyGe_NurbCurve3dImpl::endPoint() const {
  VyGePoint3d p;
  evalPoint(endParam(), p);
  return p;
}

bool VyGe_NurbCurve3dImpl::hasFitData() const { return !m_fitPoints.isEmpty(); }

double VyGe_NurbCurve3dImpl::knotAt(int index) const {
  applyLazyRule();
  // Also in the knots-only state: an index beyond the knots is an error, never a stray read.
  if (index < 0 || index >= m_knots.length())
    throw VyError_InvalidIndex();
  return m_knots[index];
}

VyGeSplineEnt3dImpl& VyGe_NurbCurve3dImpl::setKnotAt(int index, double value) {
  applyLazyRule();
  const int m = m_knots.length();
  if (index < 0 || index >= m)
    throw VyError_InvalidIndex();
  if (!std::isfinite(value) || (index > 0 && value < m_knots[index - 1]) ||
      (index + 1 < m && value > m_knots[index + 1])) {
    vyGeReportError(eGeneralModelingFailure);
    return *this;
  }
  purgeFitData();
  m_knots[index] = value;
  return *this;
}

VyGePoint3d VyGe_NurbCurve3dImpl::controlPointAt(int index) const {
  applyLazyRule();
  if (index < 0 || static_cast<uint32_t>(index) >= m_controlPoints.length())
    throw VyError_InvalidIndex();
  return m_controlPoints[static_cast<uint32_t>(index)];
}

VyGeSplineEnt3dImpl& VyGe_NurbCurve3dImpl::setControlPointAt(int index, const VyGePoint3d& point) {
  applyLazyRule();
  if (index < 0 || static_cast<uint32_t>(index) >= m_controlPoints.length())
    throw VyError_InvalidIndex();
  if (!nurbDataFinite(point)) {
    vyGeReportError(eInvalidInput);
    return *this;
  }
  purgeFitData();
  m_controlPoints.setAt(static_cast<uint32_t>(index), point);
  return *this;
}

// ---- NURBS operations: reading ----

int VyGe_NurbCurve3dImpl::numFitPoints() const { return static_cast<int>(m_fitPoints.length()); }

bool VyGe_NurbCurve3dImpl::getFitKnotParameterization(
    VyGe::VyGeKnotParameterization& knotParam) const {
  knotParam = m_knotParameterization;
  return true;
}

bool VyGe_NurbCurve3dImpl::getFitPointAt(int index, VyGePoint3d& point) const {
  if (index < 0 || static_cast<uint32_t>(index) >= m_fitPoints.length())
    return false;
  point = m_fitPoints[static_cast<uint32_t>(index)];
  return true;
}

bool VyGe_NurbCurve3dImpl::getFitTolerance(VyGeTolerance& fitTol) const {
  fitTol = m_fitTolerance;
  return hasFitData();
}

bool VyGe_NurbCurve3dImpl::getFitTangents(VyGeVector3d& startTangent, VyGeVector3d& endTangent,
                                          bool& startTangentDefined,
                                          bool& endTangentDefined) const {
  startTangent = m_startTangent;
  endTangent = m_endTangent;
  startTangentDefined = m_startTangentDefined != 0;
  endTangentDefined = m_endTangentDefined != 0;
  return startTangentDefined || endTangentDefined;
}

bool VyGe_NurbCurve3dImpl::getFitTangents(VyGeVector3d& startTangent,
                                          VyGeVector3d& endTangent) const {
  startTangent = m_startTangent;
  endTangent = m_endTangent;
  return m_startTangentDefined || m_endTangentDefined;
}

bool VyGe_NurbCurve3dImpl::getFitData(VyGePoint3dArray& fitPoints, VyGeTolerance& fitTol,
                                      bool& tangentsExist, VyGeVector3d& startTangent,
                                      VyGeVector3d& endTangent,
                                      VyGe::VyGeKnotParameterization& knotParam) const {
  if (!hasFitData())
    return false;
  fitPoints = m_fitPoints;
  fitTol = m_fitTolerance;
  tangentsExist = m_startTangentDefined || m_endTangentDefined;
  startTangent = m_startTangent;
  endTangent = m_endTangent;
  knotParam = m_knotParameterization;
  return true;
}

bool VyGe_NurbCurve3dImpl::getFitData(VyGePoint3dArray& fitPoints, VyGeTolerance& fitTol,
                                      bool& tangentsExist, VyGeVector3d& startTangent,
                                      VyGeVector3d& endTangent) const {
  fitPoints = m_fitPoints;
  fitTol = m_fitTolerance;
  tangentsExist = true;
  startTangent = m_startTangent;
  endTangent = m_endTangent;
  return hasFitData();
}

void VyGe_NurbCurve3dImpl::getNurbsData(int& degree, bool& rational, bool& periodic,
                                        VyGeKnotVector& knots, VyGePoint3dArray& controlPoints,
                                        VyGeDoubleArray& weights) const {
  applyLazyRule();
  periodic = m_isPeriodic != 0;
  if (m_knots.isEmpty()) {
    degree = 0;
    rational = false;
    knots.setPhysicalLength(0);
    controlPoints = VyGePoint3dArray();
    weights = VyGeDoubleArray();
    return;
  }
  degree = m_degree;
  rational = !m_weights.isEmpty();
  knots = m_knots;
  controlPoints = m_controlPoints;
  weights = m_weights;
}

int VyGe_NurbCurve3dImpl::numWeights() const {
  applyLazyRule();
  return static_cast<int>(m_weights.length());
}

double VyGe_NurbCurve3dImpl::weightAt(int index) const {
  applyLazyRule();
  if (index < 0 || static_cast<uint32_t>(index) >= m_weights.length())
    throw VyError_InvalidIndex();
  return m_weights[static_cast<uint32_t>(index)];
}

bool VyGe_NurbCurve3dImpl::evalMode() const { return m_evalMode != 0; }

bool VyGe_NurbCurve3dImpl::getParamsOfC1Discontinuity(VyGeDoubleArray&,
                                                      const VyGeTolerance&) const {
  reportNotImplemented("VyGe_NurbCurve3dImpl::getParamsOfC1Discontinuity");
  return false;
}

bool VyGe_NurbCurve3dImpl::getParamsOfG1Discontinuity(VyGeDoubleArray&,
                                                      const VyGeTolerance&) const {
  reportNotImplemented("VyGe_NurbCurve3dImpl::getParamsOfG1Discontinuity");
  return false;
}

// ---- NURBS operations: fit data ----

bool VyGe_NurbCurve3dImpl::setFitPointAt(int index, const VyGePoint3d& point) {
  m_fitPieces = VyArray<VyGeNurbFitPiece>();
  if (index < 0 || static_cast<uint32_t>(index) >= m_fitPoints.length())
    return false;
  if (!nurbDataFinite(point)) {
    vyGeReportError(eInvalidInput);
    return false;
  }
  invalidateNurbs();
  m_fitPoints.setAt(static_cast<uint32_t>(index), point);
  return true;
}

bool VyGe_NurbCurve3dImpl::addFitPointAt(int index, const VyGePoint3d& point) {
  m_fitPieces = VyArray<VyGeNurbFitPiece>();
  const uint32_t count = m_fitPoints.length();
  if (index < 0 || static_cast<uint32_t>(index) > count)
    return false;
  if (!nurbDataFinite(point)) {
    vyGeReportError(eInvalidInput);
    return false;
  }
  if (count > 0) {
    const uint32_t near = static_cast<uint32_t>(index) == count ? count - 1 : index;
    if (point.isEqualTo(m_fitPoints[near], m_fitTolerance))
      return true;
  }
  invalidateNurbs();
  m_fitPoints.insertAt(static_cast<uint32_t>(index), point);
  return true;
}

bool VyGe_NurbCurve3dImpl::addControlPointAt(double, const VyGePoint3d&, double) {
  reportNotImplemented("VyGe_NurbCurve3dImpl::addControlPointAt");
  return false;
}

bool VyGe_NurbCurve3dImpl::deleteControlPointAt(int) {
  reportNotImplemented("VyGe_NurbCurve3dImpl::deleteControlPointAt");
  return false;
}

bool VyGe_NurbCurve3dImpl::deleteFitPointAt(int index) {
  m_fitPieces = VyArray<VyGeNurbFitPiece>();
  if (index < 0 || static_cast<uint32_t>(index) >= m_fitPoints.length())
    return false;
  invalidateNurbs();
  m_fitPoints.removeAt(static_cast<uint32_t>(index));
  return true;
}

bool VyGe_NurbCurve3dImpl::setFitTolerance(const VyGeTolerance& fitTol) {
  if (!hasFitData())
    return false;
  if (!nurbDataToleranceValid(fitTol)) {
    vyGeReportError(eInvalidInput);
    return false;
  }
  invalidateNurbs();
  m_fitTolerance = fitTol;
  return true;
}

bool VyGe_NurbCurve3dImpl::setFitKnotParameterization(VyGe::VyGeKnotParameterization knotParam) {
  m_fitPieces = VyArray<VyGeNurbFitPiece>();
  if (!hasFitData())
    return false;
  knotParam = vyGeKnotParameterizationFrom(knotParam);
  // Custom parameters are the knots of the current form, so that form must exist first.
  if (knotParam == VyGe::kCustomParameterization && !applyLazyRule())
    return false;
  m_knotParameterization = knotParam;
  invalidateNurbs();
  return true;
}

bool VyGe_NurbCurve3dImpl::setFitTangents(const VyGeVector3d& startTangent,
                                          const VyGeVector3d& endTangent, bool startTangentDefined,
                                          bool endTangentDefined) {
  m_fitPieces = VyArray<VyGeNurbFitPiece>();
  if (!hasFitData())
    return false;
  if (!nurbDataFinite(startTangent) || !nurbDataFinite(endTangent)) {
    vyGeReportError(eInvalidInput);
    return false;
  }
  invalidateNurbs();
  m_startTangent = startTangent;
  m_endTangent = endTangent;
  m_startTangentDefined = startTangentDefined ? 1 : 0;
  m_endTangentDefined = endTangentDefined ? 1 : 0;
  return true;
}

bool VyGe_NurbCurve3dImpl::setFitTangents(const VyGeVector3d& startTangent,
                                          const VyGeVector3d& endTangent) {
  return setFitTangents(startTangent, endTangent, !startTangent.isZeroLength(gTol),
                        !endTangent.isZeroLength(gTol));
}

bool VyGe_NurbCurve3dImpl::setFitData(const VyGePoint3dArray& fitPoints,
                                      const VyGeVector3d& startTangent,
                                      const VyGeVector3d& endTangent, const VyGeTolerance& fitTol) {
  if (!nurbDataPointsFinite(fitPoints) || !nurbDataFinite(startTangent) ||
      !nurbDataFinite(endTangent) || !nurbDataToleranceValid(fitTol)) {
    vyGeReportError(eInvalidInput);
    return false;
  }
  invalidateNurbs();
  storeFitPoints(fitPoints);
  m_startTangent = startTangent;
  m_endTangent = endTangent;
  m_fitTolerance = fitTol;
  m_startTangentDefined = startTangent.isZeroLength(gTol) ? 0 : 1;
  m_endTangentDefined = endTangent.isZeroLength(gTol) ? 0 : 1;
  m_fitPieces = VyArray<VyGeNurbFitPiece>();
  return true;
}

bool VyGe_NurbCurve3dImpl::setFitData(const VyGePoint3dArray& fitPoints,
                                      const VyGeVector3d& startTangent,
                                      const VyGeVector3d& endTangent,
                                      VyGe::VyGeKnotParameterization knotParam,
                                      const VyGeTolerance& fitTol) {
  if (!setFitData(fitPoints, startTangent, endTangent, fitTol))
    return false;
  setFitKnotParameterization(knotParam);
  return true;
}

bool VyGe_NurbCurve3dImpl::setFitData(int, const VyGePoint3dArray& fitPoints,
                                      const VyGeTolerance& fitTol) {
  if (!nurbDataPointsFinite(fitPoints) || !nurbDataToleranceValid(fitTol)) {
    vyGeReportError(eInvalidInput);
    return false;
  }
  invalidateNurbs();
  storeFitPoints(fitPoints);
  m_fitTolerance = fitTol;
  m_fitPieces = VyArray<VyGeNurbFitPiece>();
  return true;
}

bool VyGe_NurbCurve3dImpl::setFitData(const VyGeKnotVector& knots,
                                      const VyGePoint3dArray& fitPoints,
                                      const VyGeVector3d& startTangent,
                                      const VyGeVector3d& endTangent, const VyGeTolerance& fitTol,
                                      bool isPeriodic) {
  if (int64_t(knots.length()) != int64_t(fitPoints.length()) + 6 ||
      !nurbDataKnotsValid(knots.getPtr(), knots.length()) || !nurbDataPointsFinite(fitPoints) ||
      !nurbDataFinite(startTangent) || !nurbDataFinite(endTangent) ||
      !nurbDataToleranceValid(fitTol)) {
    vyGeReportError(eInvalidInput);
    return false;
  }
  const VyGeKnotVector saved = m_knots;
  const VyGe::VyGeKnotParameterization savedParam = m_knotParameterization;
  m_knots = knots;
  m_knotParameterization = VyGe::kCustomParameterization;
  if (!setFitData(fitPoints, startTangent, endTangent, fitTol)) {
    m_knots = saved;
    m_knotParameterization = savedParam;
    return false;
  }
  m_isPeriodic = isPeriodic ? 1 : 0;
  return true;
}

bool VyGe_NurbCurve3dImpl::purgeFitData() {
  if (!hasFitData())
    return false;
  if (!applyLazyRule())
    return false;
  dropFitData();
  return true;
}

// ---- NURBS operations: editing ----

VyGe_NurbCurve3dImpl& VyGe_NurbCurve3dImpl::addKnot(double) {
  reportNotImplemented("VyGe_NurbCurve3dImpl::addKnot");
  return *this;
}

VyGe_NurbCurve3dImpl& VyGe_NurbCurve3dImpl::insertKnot(double) {
  reportNotImplemented("VyGe_NurbCurve3dImpl::insertKnot");
  return *this;
}

VyGe_NurbCurve3dImpl& VyGe_NurbCurve3dImpl::setWeightAt(int index, double weight) {
  applyLazyRule();
  if (index < 0 || static_cast<uint32_t>(index) >= m_controlPoints.length())
    throw VyError_InvalidIndex();
  if (!std::isfinite(weight) || !(weight > 0.0)) {
    vyGeReportError(eInvalidInput);
    return *this;
  }
  purgeFitData();
  if (m_weights.isEmpty())
    makeRational(1.0);
  m_weights.setAt(static_cast<uint32_t>(index), weight);
  return *this;
}

VyGe_NurbCurve3dImpl& VyGe_NurbCurve3dImpl::setEvalMode(bool evalMode) {
  m_evalMode = evalMode ? 1 : 0;
  return *this;
}

VyGe_NurbCurve3dImpl& VyGe_NurbCurve3dImpl::joinWith(const VyGe_NurbCurve3dImpl&,
                                                     const VyGeTolerance&) {
  reportNotImplemented("VyGe_NurbCurve3dImpl::joinWith");
  return *this;
}

VyGe_NurbCurve3dImpl& VyGe_NurbCurve3dImpl::hardTrimByParams(double, double) {
  reportNotImplemented("VyGe_NurbCurve3dImpl::hardTrimByParams");
  return *this;
}

VyGe_NurbCurve3dImpl& VyGe_NurbCurve3dImpl::makeRational(double weight) {
  if (!std::isfinite(weight) || !(weight > 0.0)) {
    vyGeReportError(eInvalidInput);
    return *this;
  }
  if (hasFitData() && !purgeFitData())
    return *this;
  if (!m_weights.isEmpty())
    return *this;
  VyGeDoubleArray w;
  w.resize(m_controlPoints.length(), weight);
  m_weights = w;
  return *this;
}

VyGe_NurbCurve3dImpl& VyGe_NurbCurve3dImpl::makeClosed() {
  reportNotImplemented("VyGe_NurbCurve3dImpl::makeClosed");
  return *this;
}

VyGe_NurbCurve3dImpl& VyGe_NurbCurve3dImpl::makePeriodic() {
  reportNotImplemented("VyGe_NurbCurve3dImpl::makePeriodic");
  return *this;
}

VyGe_NurbCurve3dImpl& VyGe_NurbCurve3dImpl::makeNonPeriodic() {
  reportNotImplemented("VyGe_NurbCurve3dImpl::makeNonPeriodic");
  return *this;
}

VyGe_NurbCurve3dImpl& VyGe_NurbCurve3dImpl::makeOpen() {
  reportNotImplemented("VyGe_NurbCurve3dImpl::makeOpen");
  return *this;
}

VyGe_NurbCurve3dImpl& VyGe_NurbCurve3dImpl::elevateDegree(int) {
  reportNotImplemented("VyGe_NurbCurve3dImpl::elevateDegree");
  return *this;
}

// ---- members outside the table ----

bool VyGe_NurbCurve3dImpl::set(int degree, const VyGeKnotVector& knots,
                               const VyGePoint3dArray& controlPoints,
                               const VyGeDoubleArray& weights, bool isPeriodic) {
  const uint32_t n = controlPoints.length();
  if (n > 0 && !weights.isEmpty() && weights.length() != n) {
    vyGeReportError(eGeneralModelingFailure);
    return false;
  }
  if (n > static_cast<uint32_t>(INT32_MAX)) {
    vyGeReportError(eInvalidInput);
    return false;
  }
  return setNurbsData(degree, knots.getPtr(), knots.length(), knots.tolerance(),
                      controlPoints.getPtr(), static_cast<int>(n),
                      weights.isEmpty() ? nullptr : weights.getPtr(), isPeriodic, true);
}

bool VyGe_NurbCurve3dImpl::setNurbsData(int degree, const double* knots, int numKnots,
                                        double knotTol, const VyGePoint3d* controlPoints,
                                        int numControlPoints, const double* weights,
                                        bool isPeriodic, bool purge) {
  if (numControlPoints <= 0) {
    // Knots without control points (a reader may deliver them first).
    if (numControlPoints < 0 || degree < 0 || degree > kMaxDegree || numKnots < 0 ||
        (numKnots > 0 && !knots)) {
      vyGeReportError(eInvalidInput);
      return false;
    }
    if (!nurbDataKnotsValid(knots, numKnots)) {
      vyGeReportError(eGeneralModelingFailure);
      return false;
    }
    if (purge)
      dropFitData();
    m_degree = degree;
    m_interval = VyGeInterval(m_interval.tolerance());
    m_controlPoints = VyGePoint3dArray();
    m_weights = VyGeDoubleArray();
    m_isPeriodic = 0;
    m_knotsOnly = 1;
    m_knots = VyGeKnotVector(numKnots, knots, 1e-9);
    return true;
  }

  NurbDataBuild build;
  const VyResult rc = nurbDataPrepare(degree, knots, numKnots, knotTol, controlPoints,
                                      numControlPoints, weights, isPeriodic, build);
  if (rc == eNotImplementedYet) {
    reportNotImplemented("VyGe_NurbCurve3dImpl::makeClosed");
    return false;
  }
  if (rc != eOk) {
    vyGeReportError(rc);
    return false;
  }

  // Everything is checked: build the arrays, then store them (nothing below throws but memory).
  const size_t n = build.points.size();
  VyGePoint3dArray points;
  points.resize(static_cast<uint32_t>(n));
  VyGeDoubleArray w;
  if (weights)
    w.resize(static_cast<uint32_t>(n));
  VyGePoint3d* pp = points.asArrayPtr();
  for (size_t i = 0; i < n; ++i) {
    const NurbDataHPoint& h = build.points[i];
    pp[i] = VyGePoint3d(h.x / h.w, h.y / h.w, h.z / h.w);
    if (weights)
      w.asArrayPtr()[i] = h.w;
  }
  const VyGeKnotVector k(static_cast<int>(build.knots.size()), build.knots.data(), knotTol);

  if (purge)
    dropFitData();
  m_degree = degree;
  m_interval = VyGeInterval(m_interval.tolerance());
  m_knots = k;
  m_controlPoints = points;
  m_weights = w;
  m_knotsOnly = 0;
  m_isPeriodic = isPeriodic ? 1 : 0;
  return true;
}

bool VyGe_NurbCurve3dImpl::setNurbsAndFitData(
    int degree, const VyGeKnotVector& knots, const VyGePoint3dArray& controlPoints,
    const VyGeDoubleArray& weights, bool isPeriodic, const VyGePoint3dArray& fitPoints,
    const VyGeVector3d& startTangent, const VyGeVector3d& endTangent, bool startTangentDefined,
    bool endTangentDefined, const VyGeTolerance& fitTol) {
  // The fit data are checked before anything is stored, so that a refusal changes nothing.
  if (!nurbDataPointsFinite(fitPoints) || !nurbDataFinite(startTangent) ||
      !nurbDataFinite(endTangent) || !nurbDataToleranceValid(fitTol)) {
    vyGeReportError(eInvalidInput);
    return false;
  }
  if (!set(degree, knots, controlPoints, weights, isPeriodic))
    return false;
  storeFitPoints(fitPoints);
  m_fitPieces = VyArray<VyGeNurbFitPiece>();
  m_startTangent = startTangent;
  m_endTangent = endTangent;
  m_startTangentDefined = startTangentDefined ? 1 : 0;
  m_endTangentDefined = endTangentDefined ? 1 : 0;
  m_fitTolerance = fitTol;
  return true;
}

void VyGe_NurbCurve3dImpl::assign(const VyGe_NurbCurve3dImpl& source, bool everything) {
  if (&source == this)
    return;
  m_dimension = source.m_dimension;
  m_controlPoints = source.m_controlPoints;
  m_weights = source.m_weights;
  m_knots = source.m_knots;
  m_knotsOnly = source.m_knotsOnly;
  m_degree = source.m_degree;
  if (!everything) {
    m_fitPieces = VyArray<VyGeNurbFitPiece>();
    return;
  }
  m_fitPoints = source.m_fitPoints;
  m_startTangent = source.m_startTangent;
  m_endTangent = source.m_endTangent;
  m_isPeriodic = source.m_isPeriodic;
  m_startTangentDefined = source.m_startTangentDefined;
  m_endTangentDefined = source.m_endTangentDefined;
  m_fitTolerance = source.m_fitTolerance;
  m_interval = source.m_interval;
  m_knotParameterization = source.m_knotParameterization;
  m_evalMode = source.m_evalMode;
  m_fitPieces = source.m_fitPieces;
}

bool VyGe_NurbCurve3dImpl::updateNurbsData() {
  if (m_fitPoints.length() < 2 || m_knotParameterization == VyGe::kNotDefinedKnotParam)
    return true; // no NURBS form to be had: every query sees empty data
  // The interpolation of the fit points lives with the fit code.
  reportNotImplemented("VyGe_NurbCurve3dImpl::updateNurbsData");
  return false;
}

bool VyGe_NurbCurve3dImpl::buildFitData(VyGe::VyGeKnotParameterization) {
  if (!hasKnots())
    return false;
  reportNotImplemented("VyGe_NurbCurve3dImpl::buildFitData");
  return false;
}

// ---- private ----

bool VyGe_NurbCurve3dImpl::applyLazyRule() const {
  if (m_fitPoints.isEmpty() || !m_controlPoints.isEmpty())
    return true;
  // The NURBS form is a cache of the fit data: building it does not change the curve.
  return const_cast<VyGe_NurbCurve3dImpl*>(this)->updateNurbsData();
}

void VyGe_NurbCurve3dImpl::invalidateNurbs() {
  if (m_knotParameterization != VyGe::kCustomParameterization)
    m_knots = VyGeKnotVector(m_knots.tolerance());
  m_controlPoints = VyGePoint3dArray();
  m_weights = VyGeDoubleArray();
  m_isPeriodic = 0;
  m_knotsOnly = 0;
}

void VyGe_NurbCurve3dImpl::dropFitData() {
  m_fitPoints = VyGePoint3dArray();
  m_startTangent = VyGeVector3d();
  m_endTangent = VyGeVector3d();
  m_startTangentDefined = 0;
  m_endTangentDefined = 0;
  m_fitPieces = VyArray<VyGeNurbFitPiece>();
}

void VyGe_NurbCurve3dImpl::storeFitPoints(const VyGePoint3dArray& fitPoints) {
  const uint32_t n = fitPoints.length();
  const VyGePoint3d* src = fitPoints.getPtr();
  const bool customKnots =
      m_knotParameterization == VyGe::kCustomParameterization && !m_knots.isEmpty();
  VyGePoint3dArray kept;
  kept.reserve(n);
  int removed = 0;
  for (uint32_t i = 0; i < n; ++i) {
    if (kept.length() > 0 && src[i].isEqualTo(kept.last(), gTol)) {
      // The dropped point's parameter goes too (knot 3 + i of the original layout).
      if (customKnots) {
        const int at = static_cast<int>(i) + 3 - removed;
        if (at < m_knots.length()) {
          m_knots.removeAt(at);
          ++removed;
        }
      }
      continue;
    }
    kept.append(src[i]);
  }
  m_fitPoints = kept;
}

void VyGe_NurbCurve3dImpl::evaluate(double param, int numDeriv, VyGePoint3d* result) const {
  if (result && numDeriv <= 0 && evalPoint(param, result[0]))
    return;
  VyGeSplineEnt3dImpl::evaluate(param, numDeriv, result);
}

bool VyGe_NurbCurve3dImpl::evalPoint(double param, VyGePoint3d& point) const {
  applyLazyRule();
  const int n = static_cast<int>(m_controlPoints.length());
  const int p = m_degree;
  if (n == 0 || p < 1 || p > kMaxDegree || n <= p || m_knots.length() != n + p + 1)
    return false;
  if (!m_weights.isEmpty() && static_cast<int>(m_weights.length()) != n)
    return false;
  const double* U = m_knots.getPtr();
  const VyGePoint3d* P = m_controlPoints.getPtr();
  const double* W = m_weights.isEmpty() ? nullptr : m_weights.getPtr();
  double t = param;
  if (!(t >= U[p]))
    t = U[p];
  if (!(t <= U[n]))
    t = U[n];
  // Span k in [p, n-1] with U[k] <= t < U[k+1]; at the end, the last non-empty span.
  int k;
  if (t >= U[n]) {
    k = n - 1;
    while (k > p && !(U[k] < U[k + 1]))
      --k;
  } else {
    k = static_cast<int>(std::upper_bound(U + p, U + n, t) - U) - 1;
  }
  NurbDataHPoint d[kMaxDegree + 1];
  for (int j = 0; j <= p; ++j) {
    const VyGePoint3d& c = P[k - p + j];
    const double w = W ? W[k - p + j] : 1.0;
    d[j] = {c.x * w, c.y * w, c.z * w, w};
  }
  for (int r = 1; r <= p; ++r) {
    for (int j = p; j >= r; --j) {
      const int i = k - p + j;
      const double den = U[i + p - r + 1] - U[i];
      const double a = den > 0.0 ? (t - U[i]) / den : 0.0;
      d[j] = {(1 - a) * d[j - 1].x + a * d[j].x, (1 - a) * d[j - 1].y + a * d[j].y,
              (1 - a) * d[j - 1].z + a * d[j].z, (1 - a) * d[j - 1].w + a * d[j].w};
    }
  }
  const NurbDataHPoint& h = d[p];
  if (!(h.w > 0.0))
    return false;
  point.set(h.x / h.w, h.y / h.w, h.z / h.w);
  return true;
}
