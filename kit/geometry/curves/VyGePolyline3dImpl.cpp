#include "kit/geometry/curves/VyGePolyline3dImpl.h"

#include <algorithm>
#include <cmath>

#include "kit/runtime/VyError.h"
#include "kit/geometry/core/VyGeBoundBlock3d.h"
#include "kit/geometry/core/VyGeContext.h"
#include "kit/geometry/curves/VyGeCurve3d.h"
#include "kit/geometry/core/VyGeExtents3d.h"
#include "kit/geometry/core/VyGeInterval.h"
#include "kit/geometry/curves/VyGeLine3d.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/handles/VyGePlane.h"
#include "kit/geometry/curves/VyGePolyline3d.h"
#include "kit/geometry/core/VyGeVector3d.h"

VY_GE_DEFINE_POOLED_IMPL(VyGePolyline3dImpl)

namespace {

// A segment whose knot span is not longer than this is empty for evaluation and splitting.
constexpr double kPolyline3dEmptySpan = 1e-10;

bool polyline3dFinite(const VyGePoint3d& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Accumulates the vector area of a polygon given point by point: the fan of triangles from the
// first point; the closing edge from the last point back to the first is implied.
class VyGePolyline3dAreaSum {
public:
  void add(const VyGePoint3d& p) {
    if (m_count == 0)
      m_first = p;
    else if (m_count >= 2)
      m_sum += (m_prev - m_first).crossProduct(p - m_first);
    m_prev = p;
    ++m_count;
  }
  double area() const { return m_sum.length() * 0.5; }

private:
  VyGePoint3d m_first, m_prev;
  VyGeVector3d m_sum;
  uint32_t m_count = 0;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction

VyGePolyline3dImpl::VyGePolyline3dImpl(const VyGePoint3dArray& vertices) : m_vertices(vertices) {
  computeVertexParams();
}

VyGePolyline3dImpl::VyGePolyline3dImpl(int count, const VyGePoint3d* points) {
  if (count > 0 && points) {
    m_vertices.reserve(uint32_t(count));
    for (int i = 0; i < count; ++i)
      m_vertices.append(points[i]);
  }
  computeVertexParams();
}

VyGePolyline3dImpl::VyGePolyline3dImpl(const VyGeCurve3dImpl& curve, double approxEps) {
  VyGeInterval range;
  curve.getInterval(range);
  if (!range.isBounded()) {
    vyGeReportError(eInvalidInput);
    return;
  }
  curve.samplePoints(range.lowerBound(), range.upperBound(), approxEps, m_vertices, nullptr);
  computeVertexParams();
}

VyGePolyline3dImpl::~VyGePolyline3dImpl() = default;

void VyGePolyline3dImpl::computeVertexParams() {
  const uint32_t n = m_vertices.length();
  m_knots.setLogicalLength(int(n));
  if (n == 0)
    throw VyError_InvalidIndex();
  double* k = m_knots.asArrayPtr();
  const VyGePoint3d* p = m_vertices.getPtr();
  k[0] = 0.0;
  for (uint32_t i = 1; i < n; ++i)
    k[i] = k[i - 1] + p[i].distanceTo(p[i - 1]);
  m_interval.set(0.0, k[n - 1]);
}

// ---------------------------------------------------------------------------------------------
// Entity operations

bool VyGePolyline3dImpl::isKindOf(VyGeEntityKind kind) const {
  return kind == kPolyline3d || VyGeSplineEnt3dImpl::isKindOf(kind);
}

VyGeEntityKind VyGePolyline3dImpl::type() const { return kPolyline3d; }

VyGeEntity3dImpl* VyGePolyline3dImpl::copy() const { return new VyGePolyline3dImpl(*this); }

bool VyGePolyline3dImpl::isEqualTo(const VyGeEntity3dImpl& other, const VyGeTolerance& tol) const {
  if (other.type() != kPolyline3d)
    return false;
  const auto& o = static_cast<const VyGePolyline3dImpl&>(other);
  if (o.numKnots() != numKnots() || o.m_vertices.length() != m_vertices.length())
    return false;
  for (uint32_t i = 0; i < m_vertices.length(); ++i)
    if (!m_vertices[i].isEqualTo(o.m_vertices[i], tol))
      return false;
  for (int i = 0; i < numKnots(); ++i)
    if (!(std::fabs(m_knots[i] - o.m_knots[i]) <= tol.equalPoint()))
      return false;
  return true;
}

VyGeEntity3dImpl& VyGePolyline3dImpl::transformBy(const VyGeMatrix3d& matrix) {
  for (VyGePoint3d& p : m_vertices)
    p.transformBy(matrix);
  return *this;
}

// ---------------------------------------------------------------------------------------------
// Evaluation

double VyGePolyline3dImpl::segmentParam(int i, double f) const {
  const double* k = m_knots.getPtr();
  return (k[i - 1] - k[0]) + f * (k[i] - k[i - 1]);
}

int VyGePolyline3dImpl::chooseSegment(double param, double& a) const {
  const int n = std::min(numVertices(), m_knots.length());
  const double* k = m_knots.getPtr();
  a = 0.0;
  for (int i = 1; i < n; ++i) {
    const double e = k[i] - k[i - 1];
    if (std::fabs(e) > kPolyline3dEmptySpan) {
      if (param < a + e)
        return i;
      if (i == n - 1 && std::fabs(a + e - param) <= kPolyline3dEmptySpan)
        return i;
    }
    a += e;
  }
  return 0;
}

void VyGePolyline3dImpl::evaluate(double param, int numDeriv, VyGePoint3d* result) const {
  if (!result)
    return;
  const int nd = std::clamp(numDeriv, 0, int(kMaxEvalDeriv));
  for (int i = 0; i <= nd; ++i)
    result[i].set(0.0, 0.0, 0.0);
  if (!(param >= 0.0)) { // NaN lands here too
    if (!(param >= -gTol.equalPoint())) {
      vyGeReportError(eInvalidInput);
      return;
    }
    param = 0.0;
  }
  if (m_vertices.isEmpty())
    throw VyError_InvalidIndex();
  double a = 0.0;
  const int i = chooseSegment(param, a);
  if (i == 0) {
    if (param <= a + gTol.equalPoint())
      result[0] = m_vertices.last();
    else
      vyGeReportError(eInvalidInput);
    return;
  }
  const VyGePoint3d* v = m_vertices.getPtr();
  const double e = m_knots[i] - m_knots[i - 1];
  const VyGeVector3d d = v[i] - v[i - 1];
  if (nd > 0) {
    const VyGeVector3d t = d / e;
    result[1].set(t.x, t.y, t.z);
  }
  result[0] = v[i - 1] + d * ((param - a) / e);
}

VyGePoint3d VyGePolyline3dImpl::pointAndSegmentAtParam(double param, int& index) const {
  index = 0;
  if (!(param >= 0.0)) {
    if (!(param >= -gTol.equalPoint())) {
      vyGeReportError(eInvalidInput);
      return VyGePoint3d();
    }
    param = 0.0;
  }
  const int n = std::min(numVertices(), m_knots.length());
  if (n == 0)
    throw VyError_InvalidIndex();
  const VyGePoint3d* v = m_vertices.getPtr();
  const double* k = m_knots.getPtr();
  double a = 0.0;
  for (int i = 1; i < n; ++i) {
    const double e = k[i] - k[i - 1];
    if (param <= a + e) {
      index = i - 1;
      if (std::fabs(e) <= kPolyline3dEmptySpan)
        return v[i - 1];
      return v[i - 1] + (v[i] - v[i - 1]) * ((param - a) / e);
    }
    a += e;
  }
  if (param <= a + gTol.equalPoint()) {
    index = std::max(0, n - 2);
    return v[n - 1];
  }
  vyGeReportError(eInvalidInput);
  return VyGePoint3d();
}

bool VyGePolyline3dImpl::hasStartPoint(VyGePoint3d& start) const {
  if (m_vertices.isEmpty())
    return false;
  start = m_vertices.first();
  return true;
}

bool VyGePolyline3dImpl::hasEndPoint(VyGePoint3d& end) const {
  if (m_vertices.isEmpty())
    return false;
  end = m_vertices.last();
  return true;
}

// ---------------------------------------------------------------------------------------------
// Point and parameter queries

bool VyGePolyline3dImpl::isOn(double param, const VyGeTolerance& tol) const {
  if (m_interval.containsParam(param))
    return true;
  if (m_vertices.isEmpty())
    return false;
  // Only a parameter within the evaluation tolerance of the ends can give an end point; any
  // other one is simply not on the polyline (evaluating it would report an error).
  const double eps = gTol.equalPoint();
  const double end = m_knots.isEmpty() ? 0.0 : m_knots.endParam() - m_knots.startParam();
  if (!(param >= -eps && param <= end + eps))
    return false;
  const VyGePoint3d p = pointAtParam(param);
  return p.isEqualTo(m_vertices.first(), tol) || p.isEqualTo(m_vertices.last(), tol);
}

double VyGePolyline3dImpl::paramOf(const VyGePoint3d& point, const VyGeTolerance&) const {
  const int n = std::min(numVertices(), m_knots.length());
  if (n < 2)
    throw VyError_InvalidIndex();
  if (!polyline3dFinite(point)) {
    vyGeReportError(eInvalidInput);
    return 0.0;
  }
  const VyGePoint3d* v = m_vertices.getPtr();
  double best = HUGE_VAL;
  int bestSeg = 1;
  double bestF = 0.0;
  for (int i = 1; i < n; ++i) {
    const VyGeVector3d d = v[i] - v[i - 1];
    const double len2 = d.lengthSqrd();
    double f = 0.0;
    if (len2 > 0.0)
      f = std::clamp((point - v[i - 1]).dotProduct(d) / len2, 0.0, 1.0);
    const double dist2 = point.distSqrdTo(v[i - 1] + d * f);
    if (dist2 < best) { // the earlier segment wins a tie
      best = dist2;
      bestSeg = i;
      bestF = f;
    }
  }
  return segmentParam(bestSeg, bestF);
}

bool VyGePolyline3dImpl::isPeriodic(double&) const { return false; }

double VyGePolyline3dImpl::length(double fromParam, double toParam, double tol) const {
  if (toParam + tol < fromParam)
    vyGeReportError(eInvalidInput);
  const double result = toParam - fromParam;
  if (!std::isfinite(result)) {
    vyGeReportError(eInvalidInput);
    return 0.0;
  }
  return result;
}

double VyGePolyline3dImpl::paramAtLength(double datumParam, double length, bool posParamDir,
                                         double) const {
  const double result = posParamDir ? datumParam + length : datumParam - length;
  if (!std::isfinite(result)) {
    vyGeReportError(eInvalidInput);
    return datumParam;
  }
  return result;
}

// ---------------------------------------------------------------------------------------------
// Shape

VyGeBoundBlock3d VyGePolyline3dImpl::orthoBoundBlock() const {
  if (m_vertices.isEmpty())
    throw VyError_InvalidIndex();
  VyGeBoundBlock3d block(m_vertices[0], m_vertices[0]);
  for (uint32_t i = 1; i < m_vertices.length(); ++i)
    block.extend(m_vertices[i]);
  return block;
}

VyGeExtents3d VyGePolyline3dImpl::getGeomExtents(const VyGeInterval& range,
                                                 const VyGeMatrix3d* xform) const {
  VyGeExtents3d extents;
  VyGeInterval common;
  if (!m_interval.intersect(range, common))
    throw VyError(eInvalidInput);
  if (m_vertices.isEmpty())
    return extents;
  int i0 = 0, i1 = 0;
  const VyGePoint3d first = pointAndSegmentAtParam(common.lowerBound(), i0);
  const VyGePoint3d last = pointAndSegmentAtParam(common.upperBound(), i1);
  VyGeMatrix3d inverse;
  if (xform)
    inverse = xform->inverted();
  auto add = [&](VyGePoint3d p) {
    if (xform)
      p.transformBy(inverse);
    extents.addPoint(p);
  };
  add(first);
  const VyGePoint3d* v = m_vertices.getPtr();
  for (int i = i0 + 1; i <= i1; ++i)
    add(v[i]);
  add(last);
  return extents;
}

bool VyGePolyline3dImpl::isPlanar(VyGePlane& plane, const VyGeTolerance& tol) const {
  const uint32_t n = m_vertices.length();
  if (n == 0)
    return false;
  const VyGePoint3d* v = m_vertices.getPtr();
  for (uint32_t i = 0; i < n; ++i)
    if (!polyline3dFinite(v[i]))
      return false;
  // The normal estimate: the longest partial sum of the corner cross products.
  VyGeVector3d sum, best;
  double bestLen2 = 0.0;
  for (uint32_t i = 1; i + 1 < n; ++i) {
    sum += (v[i] - v[i - 1]).crossProduct(v[i + 1] - v[i]);
    const double len2 = sum.lengthSqrd();
    if (len2 > bestLen2) {
      best = sum;
      bestLen2 = len2;
    }
  }
  if (bestLen2 > 0.0 && std::isfinite(bestLen2)) {
    // Also below tol: a small or nearly straight polyline still has the plane of its corners,
    // and the vertex test below decides.
    const VyGeVector3d normal = best / std::sqrt(bestLen2);
    for (uint32_t i = 1; i < n; ++i)
      if (!(std::fabs((v[i] - v[0]).dotProduct(normal)) <= tol.equalPoint()))
        return false;
    plane.set(v[0], normal);
    return true;
  }
  // Exactly collinear or coincident vertices: any plane through their line.
  VyGeVector3d normal(0.0, 0.0, 1.0);
  for (uint32_t k = 1; k < n; ++k)
    if (!v[k].isEqualTo(v[0], tol)) {
      normal = (v[k] - v[0]).perpendicularVector();
      break;
    }
  plane.set(v[0], normal);
  return true;
}

bool VyGePolyline3dImpl::isLinear(VyGeLine3d& line, const VyGeTolerance& tol) const {
  const uint32_t n = m_vertices.length();
  if (n == 0)
    throw VyError_InvalidIndex();
  const VyGePoint3d* v = m_vertices.getPtr();
  for (uint32_t i = 0; i < n; ++i)
    if (!polyline3dFinite(v[i]))
      return false;
  VyGeVector3d dir = v[n - 1] - v[0];
  if (v[n - 1].isEqualTo(v[0], tol)) {
    // A polyline that comes back to its start may still run along one line.
    for (uint32_t k = 1; k < n; ++k)
      if (!v[k].isEqualTo(v[0], tol)) {
        dir = v[k] - v[0];
        break;
      }
  }
  line.set(v[0], dir);
  const double len2 = dir.lengthSqrd();
  const double eps2 = tol.equalPoint() * tol.equalPoint();
  for (uint32_t i = 1; i < n; ++i) {
    const VyGeVector3d w = v[i] - v[0];
    const double dist2 = len2 > 0.0 ? w.crossProduct(dir).lengthSqrd() / len2 : w.lengthSqrd();
    if (!(dist2 <= eps2))
      return false;
  }
  return true;
}

bool VyGePolyline3dImpl::area(double startParam, double endParam, double& value,
                              const VyGeTolerance& tol) const {
  VyGePlane plane;
  if (!isPlanar(plane, tol))
    return false;
  VyGePolyline3dAreaSum sum;
  if (endParam == startParam || (startParam == 0.0 && endParam == m_interval.upperBound())) {
    for (const VyGePoint3d& p : m_vertices)
      sum.add(p);
  } else {
    if (!std::isfinite(startParam) || !std::isfinite(endParam)) {
      vyGeReportError(eInvalidInput);
      return false;
    }
    int i0 = 0, i1 = 0;
    const VyGePoint3d s = pointAndSegmentAtParam(startParam, i0);
    const VyGePoint3d e = pointAndSegmentAtParam(endParam, i1);
    const VyGePoint3d* v = m_vertices.getPtr();
    sum.add(s);
    for (int i = i0 + 1; i <= i1; ++i)
      sum.add(v[i]);
    sum.add(e);
  }
  const double a = sum.area();
  if (!std::isfinite(a)) {
    vyGeReportError(eInvalidInput);
    return false;
  }
  value = a;
  return true;
}

void VyGePolyline3dImpl::getSplitCurves(double param, VyGeCurve3d*& piece1,
                                        VyGeCurve3d*& piece2) const {
  piece1 = nullptr;
  piece2 = nullptr;
  if (m_vertices.isEmpty())
    return;
  if (std::isnan(param)) {
    vyGeReportError(eInvalidInput);
    return;
  }
  if (param <= 0.0) {
    piece2 = new VyGePolyline3d(m_vertices);
    return;
  }
  double a = 0.0;
  const int i = chooseSegment(param, a);
  if (i == 0) {
    piece1 = new VyGePolyline3d(m_vertices);
    return;
  }
  const int n = numVertices();
  const VyGePoint3d* v = m_vertices.getPtr();
  const double e = m_knots[i] - m_knots[i - 1];
  const double d = param - a;
  VyGePoint3dArray first, second;
  first.reserve(uint32_t(i + 1));
  second.reserve(uint32_t(n - i + 2));
  for (int j = 0; j < i; ++j)
    first.append(v[j]);
  int rest = i; // the first vertex after the split point in the second list
  if (std::fabs(d) <= kPolyline3dEmptySpan) {
    second.append(v[i - 1]);
  } else if (std::fabs(d - e) <= kPolyline3dEmptySpan) {
    first.append(v[i]);
    second.append(v[i]);
    rest = i + 1;
  } else {
    // The point where evaluate puts param (the same point as the arc length d along the segment
    // while the knots are the chord lengths).
    const VyGePoint3d s = v[i - 1] + (v[i] - v[i - 1]) * (d / e);
    first.append(s);
    second.append(s);
  }
  for (int j = rest; j < n; ++j)
    second.append(v[j]);
  if (first.length() >= 2)
    piece1 = new VyGePolyline3d(first);
  if (second.length() >= 2) {
    try {
      piece2 = new VyGePolyline3d(second);
    } catch (...) {
      delete piece1;
      piece1 = nullptr;
      throw;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Sampling

void VyGePolyline3dImpl::appendSamplePoints(double fromParam, double toParam, double,
                                            VyGePoint3dArray& points,
                                            VyGeDoubleArray* params) const {
  const int n = std::min(numVertices(), m_knots.length());
  if (n == 0)
    return;
  const VyGePoint3d* v = m_vertices.getPtr();
  const double* k = m_knots.getPtr();
  bool any = false;
  double lastParam = 0.0;
  // A point at the parameter just appended (a vertex of an empty segment, or fromParam at a
  // vertex) is not appended twice.
  auto add = [&](const VyGePoint3d& p, double t) {
    if (any && std::fabs(t - lastParam) <= kPolyline3dEmptySpan)
      return;
    points.append(p);
    if (params)
      params->append(t);
    any = true;
    lastParam = t;
  };
  double c = 0.0;
  for (int i = 1; i < n; ++i) {
    const double e = k[i] - k[i - 1];
    if (c <= fromParam && fromParam <= c + e)
      add(pointAtParam(fromParam), fromParam);
    else if (fromParam <= c && c <= toParam)
      add(v[i - 1], c);
    if (c < toParam && toParam < c + e)
      add(pointAtParam(toParam), toParam);
    c += e;
  }
  if (c <= toParam)
    add(v[n - 1], c);
}

// ---------------------------------------------------------------------------------------------
// Spline and polyline operations

bool VyGePolyline3dImpl::isRational() const { return false; }

int VyGePolyline3dImpl::order() const { return 1; }

int VyGePolyline3dImpl::numVertices() const { return int(m_vertices.length()); }

VyGePoint3d VyGePolyline3dImpl::vertexAt(int index) const {
  if (index < 0 || index >= numVertices())
    throw VyError_InvalidIndex();
  return m_vertices[uint32_t(index)];
}

VyGePolyline3dImpl& VyGePolyline3dImpl::setVertexAt(int index, const VyGePoint3d& point) {
  if (index < 0 || index >= numVertices()) {
    vyGeReportError(eInvalidInput);
    throw VyError_InvalidIndex();
  }
  m_vertices.setAt(uint32_t(index), point);
  return *this;
}
