#pragma once
// Member definitions of EllipImpl (VyGeEllipArcTemplate.h). Included only by the .cpp files that
// instantiate the template explicitly; the point, vector, matrix, extents, handle and interval
// headers of the instantiating dimension must be included before this file.
#include <cmath>
#include <new>

#include "kit/runtime/VyError.h"
#include "kit/geometry/util/VyGeArcExtents.h"
#include "kit/geometry/core/VyGeContext.h"
#include "kit/geometry/curves/VyGeEllipArcMath.h"
#include "kit/geometry/curves/VyGeEllipArcTemplate.h"
#include "kit/geometry/core/VyGeInterval.h"

#define VY_GE_ELLIP_TEMPLATE                                                                       \
  template <class CurveBase, class Pt, class Vec, class PtArray, class EntityImplBase,             \
            class EllipHandle, class Matrix, class Extents, class CurveHandle>
#define VY_GE_ELLIP_CLASS                                                                          \
  EllipImpl<CurveBase, Pt, Vec, PtArray, EntityImplBase, EllipHandle, Matrix, Extents, CurveHandle>

namespace VyGeEllipArcTemplateDetail {

template <class Pt> constexpr int dimensionOf() { return int(sizeof(Pt) / sizeof(double)); }

// The semi-axis radius*axis mapped by the matrix's linear part: axis becomes its unit direction
// and radius its length. A collapsed axis keeps the (near) zero vector and gets radius 0.
template <class Vec, class Matrix>
void transformSemiAxis(Vec& axis, double& radius, const Matrix& m) {
  Vec image = axis;
  image.transformBy(m);
  const double scale = image.normalizeGetLength(1e-300);
  if (scale == 0.0) {
    axis = image;
    radius = 0.0;
    return;
  }
  axis = image;
  radius *= scale;
}

} // namespace VyGeEllipArcTemplateDetail

VY_GE_ELLIP_TEMPLATE
VY_GE_ELLIP_CLASS::EllipImpl()
    : m_center(), m_majorAxis(), m_minorAxis(), m_majorRadius(1.0), m_minorRadius(1.0),
      m_startAngle(0.0), m_sweepAngle(VyGeEllipArcMath::kTwoPi) {
  m_majorAxis.x = 1.0;
  m_minorAxis.y = 1.0;
}

VY_GE_ELLIP_TEMPLATE
Pt VY_GE_ELLIP_CLASS::pointAt(double param) const {
  return m_center + m_majorAxis * (m_majorRadius * std::cos(param)) +
         m_minorAxis * (m_minorRadius * std::sin(param));
}

VY_GE_ELLIP_TEMPLATE
void VY_GE_ELLIP_CLASS::setAnglesImpl(double startAngle, double endAngle) {
  if (!std::isfinite(startAngle) || !std::isfinite(endAngle)) {
    vyGeReportError(eInvalidInput);
    return;
  }
  m_startAngle = startAngle;
  m_sweepAngle = VyGeEllipArcMath::sweepFromAngles(startAngle, endAngle);
}

VY_GE_ELLIP_TEMPLATE
bool VY_GE_ELLIP_CLASS::isEqualTo(const EntityImplBase& other, const VyGeTolerance& tol) const {
  if (other.type() != this->type())
    return false;
  const auto& o = static_cast<const EllipImpl&>(other);
  auto axisEqual = [&](const Vec& a, const Vec& b) {
    if constexpr (VyGeEllipArcTemplateDetail::dimensionOf<Pt>() == 3)
      return a.isEqualTo(b, tol);
    else
      return (a - b).length() <= tol.equalVector();
  };
  return m_center.isEqualTo(o.m_center, tol) && axisEqual(m_majorAxis, o.m_majorAxis) &&
         std::fabs(m_majorRadius - o.m_majorRadius) <= tol.equalVector() &&
         axisEqual(m_minorAxis, o.m_minorAxis) &&
         std::fabs(m_minorRadius - o.m_minorRadius) <= tol.equalVector() &&
         std::fabs(m_startAngle - o.m_startAngle) <= tol.equalPoint() &&
         std::fabs(m_sweepAngle - o.m_sweepAngle) <= tol.equalPoint();
}

VY_GE_ELLIP_TEMPLATE
EntityImplBase& VY_GE_ELLIP_CLASS::transformBy(const Matrix& matrix) {
  m_center.transformBy(matrix);
  VyGeEllipArcTemplateDetail::transformSemiAxis(m_majorAxis, m_majorRadius, matrix);
  VyGeEllipArcTemplateDetail::transformSemiAxis(m_minorAxis, m_minorRadius, matrix);
  return *this;
}

VY_GE_ELLIP_TEMPLATE
void VY_GE_ELLIP_CLASS::getInterval(VyGeInterval& range, Pt& start, Pt& end) const {
  getInterval(range);
  start = pointAt(range.m_lower);
  end = pointAt(range.m_upper);
}

VY_GE_ELLIP_TEMPLATE
void VY_GE_ELLIP_CLASS::getInterval(VyGeInterval& range) const {
  range.m_lower = m_startAngle;
  range.m_upper = m_startAngle + m_sweepAngle;
  range.m_boundedBelow = 1;
  range.m_boundedAbove = 1;
}

VY_GE_ELLIP_TEMPLATE
CurveBase& VY_GE_ELLIP_CLASS::reverseParam() {
  m_majorAxis = -m_majorAxis;
  m_startAngle = VyGeEllipArcMath::kPi - (m_startAngle + m_sweepAngle);
  return *this;
}

VY_GE_ELLIP_TEMPLATE
bool VY_GE_ELLIP_CLASS::setInterval(const VyGeInterval& range) {
  if (!range.isBounded() || !std::isfinite(range.m_lower) || !std::isfinite(range.m_upper))
    return false;
  setAnglesImpl(range.m_lower, range.m_upper);
  return true;
}

VY_GE_ELLIP_TEMPLATE
Pt VY_GE_ELLIP_CLASS::closestPointTo(const Pt& point, const VyGeTolerance& tol) const {
  double param = 0.0;
  return closestPointAndParam(point, param, tol);
}

VY_GE_ELLIP_TEMPLATE
Extents VY_GE_ELLIP_CLASS::getGeomExtents(const VyGeInterval& range, const Matrix* xform) const {
  VyGeInterval own(1e-12);
  getInterval(own);
  VyGeInterval r = range;
  if (!range.isBoundedBelow() && !range.isBoundedAbove()) {
    r = own;
  } else if (range.isBounded()) {
    if (!std::isfinite(range.m_lower) || !std::isfinite(range.m_upper))
      throw VyError(eInvalidInput);
    const double width = range.m_upper - range.m_lower;
    double lower = VyGeEllipArcMath::adjustParam(range.m_lower, m_startAngle, m_sweepAngle);
    if (std::fabs(lower - own.m_upper) <= 1e-13)
      lower -= VyGeEllipArcMath::kTwoPi;
    r.set(lower, lower + width);
  }
  VyGeInterval common;
  if (!own.finiteIntersect(r, common) || !std::isfinite(common.m_lower) ||
      !std::isfinite(common.m_upper))
    throw VyError(eInvalidInput);

  if (!xform)
    return vyGeArcExtents(m_center, m_majorAxis, m_minorAxis, m_majorRadius, m_minorRadius,
                          common.m_lower, common.m_upper);
  const Matrix inverse = xform->inverted();
  return vyGeArcExtents(m_center, m_majorAxis, m_minorAxis, m_majorRadius, m_minorRadius,
                        common.m_lower, common.m_upper, &inverse);
}

VY_GE_ELLIP_TEMPLATE
bool VY_GE_ELLIP_CLASS::isOn(double param, const VyGeTolerance& tol) const {
  adjustParam(param);
  return CurveBase::isOn(param, tol);
}

VY_GE_ELLIP_TEMPLATE
bool VY_GE_ELLIP_CLASS::isClosed(const VyGeTolerance& tol) const {
  const double r = m_majorRadius > m_minorRadius ? m_majorRadius : m_minorRadius;
  return tol.equalPoint() >= r * std::fabs(m_sweepAngle - VyGeEllipArcMath::kTwoPi);
}

VY_GE_ELLIP_TEMPLATE
bool VY_GE_ELLIP_CLASS::isPeriodic(double& period) const {
  period = VyGeEllipArcMath::kTwoPi;
  return isClosed(gTol);
}

VY_GE_ELLIP_TEMPLATE
bool VY_GE_ELLIP_CLASS::area(double startParam, double endParam, double& value,
                             const VyGeTolerance&) const {
  const double d = endParam - startParam;
  if (!(std::fabs(d) <= VyGeEllipArcMath::kTwoPi))
    return false;
  value = (d - std::sin(d)) * 0.5 * m_majorRadius * m_minorRadius;
  return true;
}

VY_GE_ELLIP_TEMPLATE
void VY_GE_ELLIP_CLASS::getSplitCurves(double param, CurveHandle*& piece1,
                                       CurveHandle*& piece2) const {
  piece1 = nullptr;
  piece2 = nullptr;
  const double lo = m_startAngle;
  const double hi = m_startAngle + m_sweepAngle;
  if (!std::isfinite(param) || std::fabs(param - lo) <= 1e-10 || std::fabs(param - hi) <= 1e-10)
    return;
  param = VyGeEllipArcMath::lowerBelow(VyGeEllipArcMath::raiseAbove(param, lo), hi);
  if (!(param > lo && param < hi))
    return;
  // A piece whose allocation fails stays null; any other error goes on.
  auto makePiece = [this](double start, double sweep) -> CurveHandle* {
    try {
      EllipHandle* handle = new EllipHandle();
      static_cast<EllipImpl*>(handle->impl())
          ->setRaw(m_center, m_majorAxis, m_minorAxis, m_majorRadius, m_minorRadius, start, sweep);
      return handle;
    } catch (const std::bad_alloc&) {
      return nullptr;
    } catch (const VyError& e) {
      if (e.code() != eOutOfMemory)
        throw;
      return nullptr;
    }
  };
  piece1 = makePiece(lo, param - lo);
  piece2 = makePiece(param, hi - param);
}

VY_GE_ELLIP_TEMPLATE
bool VY_GE_ELLIP_CLASS::hasStartPoint(Pt& start) const {
  start = pointAt(m_startAngle);
  return true;
}

VY_GE_ELLIP_TEMPLATE
bool VY_GE_ELLIP_CLASS::hasEndPoint(Pt& end) const {
  end = pointAt(m_startAngle + m_sweepAngle);
  return true;
}

VY_GE_ELLIP_TEMPLATE
void VY_GE_ELLIP_CLASS::evaluate(double param, int numDeriv, Pt* result) const {
  if (!result)
    return;
  // The buffer holds the point and three derivatives; higher ones would only repeat with
  // period four anyway.
  const int count =
      numDeriv < 0 ? 0
                   : (numDeriv > CurveBase::kMaxEvalDeriv ? CurveBase::kMaxEvalDeriv : numDeriv);
  const double c = std::cos(param), s = std::sin(param);
  const double cycle[4] = {s, c, -s, -c};
  for (int k = 0; k <= count; ++k)
    result[k] = Pt() + (m_minorAxis * (m_minorRadius * cycle[k % 4]) +
                        m_majorAxis * (m_majorRadius * cycle[(k + 1) % 4]));
  result[0] = m_center + (result[0] - Pt());
}

VY_GE_ELLIP_TEMPLATE
void VY_GE_ELLIP_CLASS::appendSamplePoints(double fromParam, double toParam, double approxEps,
                                           PtArray& points, VyGeDoubleArray* params) const {
  if (!std::isfinite(fromParam) || !std::isfinite(toParam)) {
    vyGeReportError(eInvalidInput);
    return;
  }
  const int n = sampleCount(approxEps, fromParam, toParam);
  const double h = (toParam - fromParam) / n;
  const double ch = std::cos(h), sh = std::sin(h);
  double c = std::cos(fromParam), s = std::sin(fromParam);
  const Vec p = m_majorAxis * m_majorRadius;
  const Vec q = m_minorAxis * m_minorRadius;
  const uint32_t base = points.length();
  points.resize(base + uint32_t(n) + 1);
  Pt* out = points.asArrayPtr() + base;
  // One rotation per point instead of a cos/sin pair.
  for (int i = 0; i < n; ++i) {
    out[i] = m_center + p * c + q * s;
    const double cNext = c * ch - s * sh;
    s = s * ch + c * sh;
    c = cNext;
  }
  out[n] = pointAt(toParam);
  if (params) {
    const uint32_t pbase = params->length();
    params->resize(pbase + uint32_t(n) + 1);
    double* pout = params->asArrayPtr() + pbase;
    double t = fromParam;
    for (int i = 0; i < n; ++i) {
      pout[i] = t;
      t += h;
    }
    pout[n] = toParam;
  }
}

VY_GE_ELLIP_TEMPLATE
void VY_GE_ELLIP_CLASS::adjustParam(double& param) const {
  param = VyGeEllipArcMath::adjustParam(param, m_startAngle, m_sweepAngle);
}

VY_GE_ELLIP_TEMPLATE
int VY_GE_ELLIP_CLASS::sampleCount(double approxEps, double from, double to) const {
  const double r = m_majorRadius > m_minorRadius ? m_majorRadius : m_minorRadius;
  return VyGeEllipArcMath::sampleCount(r, approxEps, from, to);
}

VY_GE_ELLIP_TEMPLATE
Pt VY_GE_ELLIP_CLASS::closestPointAndParam(const Pt& point, double& param,
                                           const VyGeTolerance& tol) const {
  // The search runs in the principal frame of the ellipse, whose eccentric angle differs from
  // the arc's parameter by t0; for perpendicular axes that frame is the arc's own (t0 = 0) or
  // the one with the axes exchanged (t0 = pi/2).
  const Vec p = m_majorAxis * m_majorRadius;
  const Vec q = m_minorAxis * m_minorRadius;
  const VyGeEllipArcMath::PrincipalFrame frame =
      VyGeEllipArcMath::principalFrame(p.dotProduct(p), q.dotProduct(q), p.dotProduct(q));
  double t0 = frame.t0;
  Vec u, v;
  if (frame.exactKeep) {
    u = p;
    v = q;
  } else if (frame.exactSwap) {
    u = q;
    v = -p;
  } else {
    const double c0 = std::cos(t0), s0 = std::sin(t0);
    u = p * c0 + q * s0;
    v = q * c0 - p * s0;
  }
  double a = u.length(), b = v.length();
  if (b > a) {
    const Vec w = u;
    u = v;
    v = -w;
    const double r = a;
    a = b;
    b = r;
    t0 += VyGeEllipArcMath::kPi / 2.0;
  }
  const Vec d = point - m_center;
  double x = a > 0.0 ? d.dotProduct(u) / a : 0.0;
  double y = b > 0.0 ? d.dotProduct(v) / b : 0.0;
  if (!std::isfinite(x) || !std::isfinite(y)) {
    vyGeReportError(eInvalidInput);
    x = y = 0.0;
  }
  param = VyGeEllipArcMath::closestParamInFrame(a, b, t0, m_startAngle, m_sweepAngle, x, y,
                                                tol.equalPoint());
  return pointAt(param);
}

#undef VY_GE_ELLIP_CLASS
#undef VY_GE_ELLIP_TEMPLATE
