#include "kit/geometry/curves/VyGePolyline2dImpl.h"

#include <algorithm>
#include <cmath>

#include "kit/runtime/VyError.h"
#include "kit/geometry/core/VyGeContext.h"
#include "kit/geometry/core/VyGeInterval.h"
#include "kit/geometry/core/VyGeMatrix2d.h"
#include "kit/geometry/curves/VyGePolyline2d.h"
#include "kit/geometry/curves/VyGePolyline2dSampler.h"
#include "kit/geometry/curves/VyGePolyline2dSegment.h"

VY_GE_DEFINE_POOLED_IMPL(VyGePolyline2dImpl)

namespace {

// evaluate and paramOf take a bulge above this as an arc.
constexpr double kPolyline2dArcBulge = 1e-10;

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction

VyGePolyline2dImpl::VyGePolyline2dImpl(const VyGePoint2dArray& vertices) : m_vertices(vertices) {}

VyGePolyline2dImpl::VyGePolyline2dImpl(const VyGePoint2dArray& vertices,
                                       const VyGeDoubleArray& bulges)
    : m_bulges(bulges), m_vertices(vertices) {}

VyGePolyline2dImpl::VyGePolyline2dImpl(const VyGeCurve2dImpl& curve, double approxEps) {
  VyGeInterval range;
  curve.getInterval(range);
  if (!range.isBounded()) {
    vyGeReportError(eInvalidInput);
    return;
  }
  curve.samplePoints(range.lowerBound(), range.upperBound(), approxEps, m_vertices, nullptr);
}

VyGePolyline2dImpl::~VyGePolyline2dImpl() = default;

void VyGePolyline2dImpl::getSegment(unsigned i, double arcThreshold,
                                    VyGePolyline2dSegment& segment) const {
  const unsigned n = m_vertices.length();
  const VyGePoint2d* v = m_vertices.getPtr();
  segment.set(v[i], v[i + 1 < n ? i + 1 : 0],
              vyGePolyline2dBulgeAt(m_bulges.getPtr(), m_bulges.length(), i), arcThreshold);
}

// ---------------------------------------------------------------------------------------------
// Entity operations

bool VyGePolyline2dImpl::isKindOf(VyGeEntityKind kind) const {
  return kind == kPolyline2d || VyGeSplineEnt2dImpl::isKindOf(kind);
}

VyGeEntityKind VyGePolyline2dImpl::type() const { return kPolyline2d; }

VyGeEntity2dImpl* VyGePolyline2dImpl::copy() const { return new VyGePolyline2dImpl(*this); }

bool VyGePolyline2dImpl::isEqualTo(const VyGeEntity2dImpl& other, const VyGeTolerance& tol) const {
  if (other.type() != type())
    return false;
  const auto& o = static_cast<const VyGePolyline2dImpl&>(other);
  if (o.m_bulges.length() != m_bulges.length() || o.m_vertices.length() != m_vertices.length())
    return false;
  for (uint32_t i = 0; i < m_bulges.length(); ++i)
    if (!(std::fabs(m_bulges[i] - o.m_bulges[i]) <= tol.equalPoint()))
      return false;
  for (uint32_t i = 0; i < m_vertices.length(); ++i)
    if (!m_vertices[i].isEqualTo(o.m_vertices[i], tol))
      return false;
  return true;
}

VyGeEntity2dImpl& VyGePolyline2dImpl::transformBy(const VyGeMatrix2d& matrix) {
  for (VyGePoint2d& p : m_vertices)
    p.transformBy(matrix);
  // A mirror turns every arc the other way.
  if (matrix.determinant() < 0.0)
    for (double& b : m_bulges)
      b = -b;
  return *this;
}

// ---------------------------------------------------------------------------------------------
// Curve operations

void VyGePolyline2dImpl::getInterval(VyGeInterval& range) const {
  const unsigned n = m_vertices.length();
  const double thr = gTol.equalVector();
  double length = 0.0;
  VyGePolyline2dSegment seg;
  for (unsigned i = 0; i + 1 < n; ++i) {
    getSegment(i, thr, seg);
    length += seg.length;
  }
  if (n > 0 && isClosed(gTol) && !m_vertices[n - 1].isEqualTo(m_vertices[0], gTol)) {
    getSegment(n - 1, thr, seg);
    length += seg.length;
  }
  range.set(0.0, length);
}

double VyGePolyline2dImpl::paramOf(const VyGePoint2d& point, const VyGeTolerance& tol) const {
  const unsigned n = m_vertices.length();
  if (n == 0)
    throw VyError_InvalidIndex();
  const unsigned count = isClosed(gTol) ? n : n - 1;
  double a = 0.0;
  VyGePolyline2dSegment seg;
  for (unsigned i = 0; i < count; ++i) {
    getSegment(i, kPolyline2dArcBulge, seg);
    if (seg.isOn(point, tol))
      return a + seg.lengthTo(point, tol);
    a += seg.length;
  }
  if (!point.isEqualTo(m_vertices[n - 1], gTol))
    vyGeReportError(eInvalidInput);
  return a;
}

bool VyGePolyline2dImpl::isClosed(const VyGeTolerance& tol) const {
  const unsigned n = m_vertices.length();
  return n == 0 || m_vertices[0].isEqualTo(m_vertices[n - 1], tol);
}

bool VyGePolyline2dImpl::isPeriodic(double&) const { return false; }

double VyGePolyline2dImpl::length(double fromParam, double toParam, double) const {
  if (!std::isfinite(fromParam) || !std::isfinite(toParam)) {
    vyGeReportError(eInvalidInput);
    return 0.0;
  }
  if (!isClosed(gTol)) {
    VyGeInterval range;
    getInterval(range);
    fromParam = std::clamp(fromParam, range.lowerBound(), range.upperBound());
    toParam = std::clamp(toParam, range.lowerBound(), range.upperBound());
  }
  return std::fabs(toParam - fromParam);
}

bool VyGePolyline2dImpl::area(double startParam, double endParam, double& value,
                              const VyGeTolerance&) const {
  VyGeInterval range;
  getInterval(range);
  double a = 0.0;
  if (endParam == startParam || (startParam == 0.0 && endParam == range.upperBound())) {
    a = std::fabs(vyGePolyline2dSignedArea(m_vertices, m_bulges));
  } else {
    VyGePoint2dArray partVertices;
    VyGeDoubleArray partBulges;
    if (!vyGePolyline2dSubCurve(m_vertices, m_bulges, startParam, endParam, partVertices,
                                partBulges))
      return false;
    a = std::fabs(vyGePolyline2dSignedArea(partVertices, partBulges));
  }
  if (!std::isfinite(a))
    return false;
  value = a;
  return true;
}

bool VyGePolyline2dImpl::hasStartPoint(VyGePoint2d& start) const {
  if (m_vertices.isEmpty())
    return false;
  start = m_vertices.first();
  return true;
}

bool VyGePolyline2dImpl::hasEndPoint(VyGePoint2d& end) const {
  if (m_vertices.isEmpty())
    return false;
  end = m_vertices.last();
  return true;
}

void VyGePolyline2dImpl::evaluate(double param, int numDeriv, VyGePoint2d* result) const {
  if (!result)
    return;
  const int nd = std::clamp(numDeriv, 0, int(kMaxEvalDeriv));
  for (int i = 1; i <= nd; ++i)
    result[i].set(0.0, 0.0);
  const unsigned n = m_vertices.length();
  if (n == 0)
    throw VyError_InvalidIndex();
  const VyGePoint2d* v = m_vertices.getPtr();
  if (!(param >= 0.0)) { // NaN too
    vyGeReportError(eInvalidInput);
    result[0] = v[0];
    return;
  }
  if (!std::isfinite(param)) {
    vyGeReportError(eInvalidInput);
    result[0] = v[n - 1];
    return;
  }
  const bool closed = isClosed(gTol);
  const unsigned count = closed ? n : n - 1;
  VyGePolyline2dSegment seg;
  double r = param;
  // A closed polyline wraps around: a parameter beyond one turn is reduced once, by the
  // remainder of a division, however many turns it asks for.
  for (int pass = 0; pass < 2; ++pass) {
    double walked = 0.0;
    for (unsigned i = 0; i < count; ++i) {
      getSegment(i, kPolyline2dArcBulge, seg);
      if (r <= seg.length) {
        seg.evaluate(r, nd, result);
        return;
      }
      r -= seg.length;
      walked += seg.length;
    }
    if (!closed || !(walked > 0.0) || pass == 1)
      break;
    r = std::fmod(param, walked);
  }
  if (std::fabs(r) > 1e-10)
    vyGeReportError(eInvalidInput);
  for (int i = 1; i <= nd; ++i)
    result[i].set(0.0, 0.0);
  result[0] = v[count % n];
}

void VyGePolyline2dImpl::appendSamplePoints(double fromParam, double toParam, double approxEps,
                                            VyGePoint2dArray& points,
                                            VyGeDoubleArray* params) const {
  VyGePolyline2dSampler sampler(*this, false);
  sampler.run(fromParam, toParam, approxEps, points, params);
}

// ---------------------------------------------------------------------------------------------
// Spline and polyline operations

double VyGePolyline2dImpl::startParam() const {
  if (m_vertices.isEmpty())
    return 0.0;
  return paramOf(startPoint(), gTol);
}

double VyGePolyline2dImpl::endParam() const {
  // The end of the interval: the parameter of the last vertex of a closed polyline would be 0
  // (it is also the first).
  VyGeInterval range;
  getInterval(range);
  return range.upperBound();
}

VyGePoint2d VyGePolyline2dImpl::startPoint() const {
  if (m_vertices.isEmpty())
    throw VyError_InvalidIndex();
  return m_vertices.first();
}

VyGePoint2d VyGePolyline2dImpl::endPoint() const {
  if (m_vertices.isEmpty())
    throw VyError_InvalidIndex();
  return m_vertices.last();
}

int VyGePolyline2dImpl::numVertices() const { return int(m_vertices.length()); }

VyGePoint2d VyGePolyline2dImpl::vertexAt(int index) const {
  if (index < 0 || index >= numVertices())
    throw VyError_InvalidIndex();
  return m_vertices[uint32_t(index)];
}

VyGePolyline2dImpl& VyGePolyline2dImpl::setVertexAt(int index, const VyGePoint2d& point) {
  if (index < 0 || index >= numVertices()) {
    vyGeReportError(eInvalidInput);
    return *this;
  }
  m_vertices.setAt(uint32_t(index), point);
  return *this;
}

bool VyGePolyline2dImpl::hasBulges() const {
  for (double b : m_bulges)
    if (std::isfinite(b) && std::fabs(b) > 1e-10)
      return true;
  return false;
}
