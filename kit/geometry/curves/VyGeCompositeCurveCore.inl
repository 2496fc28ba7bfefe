#pragma once
// The algorithms of VyGeCompositeChain (VyGeCompositeCurveCore.h), shared by the 3D and 2D
// composite curves. Included by their implementation files only.
#include <cmath>

#include "kit/runtime/VyError.h"
#include "kit/geometry/curves/VyGeCompositeCurveCore.h"
#include "kit/geometry/core/VyGeContext.h"
#include "kit/geometry/core/VyGeTol.h"

template <class Curve> const Curve& VyGeCompositeChain<Curve>::component(uint32_t index) const {
  const CurvePtr& p = m_components[index];
  if (!p)
    throw VyError(eInvalidInput);
  return *p;
}

template <class Curve> void VyGeCompositeChain<Curve>::recomputeRanges() {
  const uint32_t n = count();
  VyArray<double> lengths;
  VyArray<VyGeInterval> intervals;
  lengths.reserve(n);
  intervals.reserve(n);
  double sum = 0.0;
  for (uint32_t i = 0; i < n; ++i) {
    const Curve* c = m_components[i].get();
    VyGeInterval range;
    double length = 0.0;
    if (!c) {
      vyGeReportError(eInvalidInput);
    } else {
      c->getInterval(range);
      if (!range.isBounded())
        vyGeReportError(eInvalidInput);
      length = c->length(range.lowerBound(), range.upperBound(), gTol.equalPoint());
    }
    intervals.append(range);
    lengths.append(length);
    sum += length;
  }
  m_lengths = lengths;
  m_componentIntervals = intervals;
  m_interval = VyGeInterval(0.0, sum, 0.0);
}

template <class Curve>
double VyGeCompositeChain<Curve>::reduceParam(double param, bool useFullRange, bool closed) const {
  if (!closed)
    return param;
  double period = 0.0;
  for (double l : m_lengths)
    period += l;
  const double lower = useFullRange ? 0.0 : m_interval.lowerBound();
  const double upper = useFullRange ? period : m_interval.upperBound();
  if (!(period > 0.0) || !std::isfinite(period) || !std::isfinite(param))
    return param;
  // Whole periods at once, so that a far-away parameter costs no more than a near one; the
  // loops after each jump only mend rounding.
  if (param < lower) {
    param += std::ceil((lower - param) / period) * period;
    for (int k = 0; k < 4 && param < lower; ++k)
      param += period;
  }
  if (param > upper) {
    param -= std::ceil((param - upper) / period) * period;
    for (int k = 0; k < 4 && param > upper; ++k)
      param -= period;
  }
  return param;
}

template <class Curve>
double VyGeCompositeChain<Curve>::globalToLocalParam(double param, int& index, bool closed) const {
  const uint32_t n = m_lengths.length();
  const double p = reduceParam(param, true, closed);
  if (n == 0) {
    vyGeReportError(eInvalidInput);
    return 0.0;
  }
  double acc = 0.0;
  uint32_t chosen = n;
  for (uint32_t i = 0; i < n; ++i) {
    double end = acc + m_lengths[i];
    if (i + 1 == n)
      end += gTol.equalPoint();
    // A parameter on a joint belongs to the component that ends there.
    if (p <= end) {
      chosen = i;
      break;
    }
    acc += m_lengths[i];
  }
  if (chosen == n) {
    vyGeReportError(eInvalidInput);
    return 0.0;
  }
  // Zero-length components are never chosen while a later one exists.
  while (chosen + 1 < n && m_lengths[chosen] == 0.0)
    ++chosen;
  index = int(chosen);
  return component(chosen).paramAtLength(m_componentIntervals[chosen].lowerBound(), p - acc, true,
                                         gTol.equalPoint());
}

template <class Curve>
double VyGeCompositeChain<Curve>::localToGlobalParam(double localParam, int index) const {
  if (index < 0 || uint32_t(index) >= m_lengths.length() ||
      uint32_t(index) >= m_componentIntervals.length())
    throw VyError_InvalidIndex();
  double acc = 0.0;
  for (int i = 0; i < index; ++i)
    acc += m_lengths[uint32_t(i)];
  double part = component(uint32_t(index))
                    .length(m_componentIntervals[uint32_t(index)].lowerBound(), localParam,
                            gTol.equalPoint());
  if (part > m_lengths[uint32_t(index)])
    part = m_lengths[uint32_t(index)];
  return acc + part;
}

template <class Curve>
void VyGeCompositeChain<Curve>::convertLocalParams(VyArray<double>& params, uint32_t from,
                                                   int index) const {
  for (uint32_t k = from; k < params.length(); ++k)
    params[k] = localToGlobalParam(params[k], index);
}

template <class Curve> void VyGeCompositeChain<Curve>::copyFrom(const VyGeCompositeChain& other) {
  const uint32_t n = other.count();
  CurveArray components;
  components.reserve(n);
  for (uint32_t i = 0; i < n; ++i) {
    const Curve* c = other.m_components[i].get();
    components.append(c ? CurvePtr(static_cast<Curve*>(c->copy())) : CurvePtr());
  }
  m_components = components;
  m_lengths = other.m_lengths;
  m_componentIntervals = other.m_componentIntervals;
  m_interval = other.m_interval;
}

template <class Curve>
bool VyGeCompositeChain<Curve>::isEqualTo(const VyGeCompositeChain& other, const VyGeTolerance& tol,
                                          double eps) const {
  const uint32_t n = count();
  if (n != other.count())
    return false;
  for (uint32_t i = 0; i < n; ++i)
    if (!component(i).isEqualTo(other.component(i), tol))
      return false;
  if (m_lengths.length() != other.m_lengths.length())
    return false;
  for (uint32_t i = 0; i < m_lengths.length(); ++i)
    if (!(std::fabs(m_lengths[i] - other.m_lengths[i]) <= eps))
      return false;
  if (m_componentIntervals.length() != other.m_componentIntervals.length())
    return false;
  for (uint32_t i = 0; i < m_componentIntervals.length(); ++i) {
    const VyGeInterval& a = m_componentIntervals[i];
    const VyGeInterval& b = other.m_componentIntervals[i];
    if (!(std::fabs(a.lowerBound() - b.lowerBound()) <= eps) ||
        !(std::fabs(a.upperBound() - b.upperBound()) <= eps))
      return false;
  }
  return std::fabs(m_interval.lowerBound() - other.m_interval.lowerBound()) <= eps &&
         std::fabs(m_interval.upperBound() - other.m_interval.upperBound()) <= eps;
}

template <class Curve> void VyGeCompositeChain<Curve>::reverse() {
  const uint32_t n = count();
  CurveArray reversed;
  reversed.reserve(n);
  for (uint32_t i = n; i > 0; --i)
    reversed.append(m_components[i - 1]);
  m_components = reversed;
  for (uint32_t i = 0; i < n; ++i)
    if (Curve* c = m_components[i].get())
      c->reverseParam();
  recomputeRanges();
}

template <class Curve>
template <class Point>
bool VyGeCompositeChain<Curve>::startPoint(Point& point) const {
  return count() != 0 && component(0).hasStartPoint(point);
}

template <class Curve>
template <class Point>
bool VyGeCompositeChain<Curve>::endPoint(Point& point) const {
  return count() != 0 && component(count() - 1).hasEndPoint(point);
}

template <class Curve>
template <class Point>
double VyGeCompositeChain<Curve>::paramOf(const Point& point, const VyGeTolerance& tol,
                                          bool clampToComponent, bool closed) const {
  int winner = 0;
  double winnerParam = 0.0;
  double winnerDistance = 0.0;
  bool found = false;
  for (uint32_t i = 0; i < count(); ++i) {
    const Curve& c = component(i);
    double t = c.paramOf(point, tol);
    if (clampToComponent) {
      VyGeInterval range;
      c.getInterval(range);
      t = range.clamp(t);
    }
    const double d = c.pointAtParam(t).distanceTo(point);
    // The earlier component keeps a tie.
    if (!found || d < winnerDistance) {
      found = true;
      winner = int(i);
      winnerParam = t;
      winnerDistance = d;
    }
  }
  // Without components the conversion raises the invalid-index error.
  return reduceParam(localToGlobalParam(winnerParam, winner), false, closed);
}

template <class Curve>
template <class Extents, class Matrix>
Extents VyGeCompositeChain<Curve>::geomExtents(const VyGeInterval& range, const Matrix* xform,
                                               bool closed) const {
  Extents result;
  VyGeInterval r;
  if (!m_interval.intersect(range, r) || !r.isBounded())
    throw VyError(eInvalidInput);
  int i = 0, j = 0;
  const double low = globalToLocalParam(r.lowerBound(), i, closed);
  const double high = globalToLocalParam(r.upperBound(), j, closed);
  auto addPiece = [&](int k, double from, double to) {
    const Extents piece =
        component(uint32_t(k)).getGeomExtents(VyGeInterval(from, to, 1e-12), xform);
    if (piece.isValidExtents())
      result.addExt(piece);
  };
  if (i == j) {
    addPiece(i, low, high);
  } else if (i < j) {
    addPiece(i, low, m_componentIntervals[uint32_t(i)].upperBound());
    for (int k = i + 1; k < j; ++k)
      addPiece(k, m_componentIntervals[uint32_t(k)].lowerBound(),
               m_componentIntervals[uint32_t(k)].upperBound());
    addPiece(j, m_componentIntervals[uint32_t(j)].lowerBound(), high);
  }
  return result;
}

template <class Curve>
template <class Point>
void VyGeCompositeChain<Curve>::appendSamplePoints(double fromParam, double toParam,
                                                   double approxEps, VyArray<Point>& points,
                                                   VyArray<double>* params, bool closed) const {
  int i = 0, j = 0;
  const double lf = globalToLocalParam(fromParam, i, closed);
  const double lt = globalToLocalParam(toParam, j, closed);
  auto sampleOne = [&](int k, double from, double to) {
    const uint32_t before = params ? params->length() : 0;
    component(uint32_t(k)).appendSamplePoints(from, to, approxEps, points, params);
    if (params)
      convertLocalParams(*params, before, k);
  };
  if (i < j) {
    sampleOne(i, lf, m_componentIntervals[uint32_t(i)].upperBound());
    for (int k = i + 1; k < j; ++k)
      sampleOne(k, m_componentIntervals[uint32_t(k)].lowerBound(),
                m_componentIntervals[uint32_t(k)].upperBound());
    sampleOne(j, m_componentIntervals[uint32_t(j)].lowerBound(), lt);
  } else if (i == j && lt >= lf) {
    sampleOne(i, lf, lt);
  }
}
