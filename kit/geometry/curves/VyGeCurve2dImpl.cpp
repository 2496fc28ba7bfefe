#include "kit/geometry/curves/VyGeCurve2dImpl.h"

#include <cmath>

#include "kit/runtime/VyError.h"
#include "kit/geometry/core/VyGeBoundBlock2d.h"
#include "kit/geometry/core/VyGeContext.h"
#include "kit/geometry/curves/VyGeCurve2d.h"
#include "kit/geometry/curves/VyGeCurveImplCommon.h"
#include "kit/geometry/core/VyGeExtents2d.h"
#include "kit/geometry/core/VyGeInterval.h"
#include "kit/geometry/core/VyGeMatrix2d.h"
#include "kit/geometry/core/VyGeParam.h"
#include "kit/geometry/curves/VyGePointOnCurve2d.h"

namespace {

constexpr double kCurve2dPi = 3.14159265358979323846;

bool curve2dPeriodForExtents(const VyGeCurve2dImpl& curve, double& period) {
  if (curve.isKindOf(kCircArc2d) || curve.isKindOf(kEllipArc2d)) {
    period = 2.0 * kCurve2dPi;
    return true;
  }
  if (curve.isKindOf(kLinearEnt2d))
    return false;
  try {
    return curve.isPeriodic(period);
  } catch (const VyError& e) {
    if (e.code() != eNotImplementedYet)
      throw;
    return false;
  }
}

} // namespace

void VyGeCurve2dImpl::reportNotImplemented(const char* qualifiedName) const {
  vyGeReportNotImplemented(qualifiedName, type());
}

// ---- entity base ----------------------------------------------------------------------------

bool VyGeCurve2dImpl::isKindOf(VyGeEntityKind kind) const {
  return kind == kCurve2d || VyGeEntity2dImpl::isKindOf(kind);
}

VyGeEntityKind VyGeCurve2dImpl::type() const { return kCurve2d; }

VyGeEntity2dImpl* VyGeCurve2dImpl::copy() const {
  reportNotImplemented("VyGeCurve2dImpl::copy");
  return nullptr;
}

bool VyGeCurve2dImpl::isOn(const VyGePoint2d& point, const VyGeTolerance& tol) const {
  double param = 0.0;
  return isOn(point, param, tol);
}

// ---- not-implemented defaults ---------------------------------------------------------------

void VyGeCurve2dImpl::getInterval(VyGeInterval&, VyGePoint2d&, VyGePoint2d&) const {
  reportNotImplemented("VyGeCurve2dImpl::getInterval");
}

void VyGeCurve2dImpl::getInterval(VyGeInterval&) const {
  reportNotImplemented("VyGeCurve2dImpl::getInterval");
}

VyGeCurve2dImpl& VyGeCurve2dImpl::reverseParam() {
  reportNotImplemented("VyGeCurve2dImpl::reverseParam");
  return *this;
}

bool VyGeCurve2dImpl::setInterval(const VyGeInterval&) {
  reportNotImplemented("VyGeCurve2dImpl::setInterval");
  return false;
}

VyGeCurve2dImpl& VyGeCurve2dImpl::setInterval() {
  reportNotImplemented("VyGeCurve2dImpl::setInterval");
  return *this;
}

double VyGeCurve2dImpl::distanceTo(const VyGeCurve2d&, const VyGeTolerance&) const {
  reportNotImplemented("VyGeCurve2dImpl::distanceTo");
  return 0.0;
}

double VyGeCurve2dImpl::distanceTo(const VyGePoint2d&, const VyGeTolerance&) const {
  reportNotImplemented("VyGeCurve2dImpl::distanceTo");
  return 0.0;
}

VyGePoint2d VyGeCurve2dImpl::closestPointTo(const VyGePoint2d&, double&, const VyGeInterval*,
                                            const VyGeTolerance&) const {
  reportNotImplemented("VyGeCurve2dImpl::closestPointTo");
  return VyGePoint2d();
}

void VyGeCurve2dImpl::getClosestPointTo(const VyGeCurve2d&, VyGePointOnCurve2d&,
                                        VyGePointOnCurve2d&, const VyGeTolerance&) const {
  reportNotImplemented("VyGeCurve2dImpl::getClosestPointTo");
}

void VyGeCurve2dImpl::getClosestPointTo(const VyGePoint2d&, VyGePointOnCurve2d&,
                                        const VyGeTolerance&) const {
  reportNotImplemented("VyGeCurve2dImpl::getClosestPointTo");
}

bool VyGeCurve2dImpl::getNormalPoint(const VyGePoint2d&, VyGePointOnCurve2d&,
                                     const VyGeTolerance&) const {
  reportNotImplemented("VyGeCurve2dImpl::getNormalPoint");
  return false;
}

double VyGeCurve2dImpl::paramOf(const VyGePoint2d&, const VyGeInterval*,
                                const VyGeTolerance&) const {
  reportNotImplemented("VyGeCurve2dImpl::paramOf");
  return 0.0;
}

double VyGeCurve2dImpl::paramOf(const VyGePoint2d&, const VyGeTolerance&) const {
  reportNotImplemented("VyGeCurve2dImpl::paramOf");
  return 0.0;
}

void VyGeCurve2dImpl::getTrimmedOffset(double, VyArray<VyGeCurve2d*>&, int,
                                       const VyGeTolerance&) const {
  reportNotImplemented("VyGeCurve2dImpl::getTrimmedOffset");
}

bool VyGeCurve2dImpl::isPeriodic(double&) const {
  reportNotImplemented("VyGeCurve2dImpl::isPeriodic");
  return false;
}

bool VyGeCurve2dImpl::isDegenerate(VyGeEntity2d*&, const VyGeTolerance&) const {
  reportNotImplemented("VyGeCurve2dImpl::isDegenerate");
  return false;
}

bool VyGeCurve2dImpl::isDegenerate(VyGeEntityKind&, const VyGeTolerance&) const {
  reportNotImplemented("VyGeCurve2dImpl::isDegenerate");
  return false;
}

bool VyGeCurve2dImpl::explode(VyArray<VyGeCurve2d*>&, VyArray<int>&, const VyGeInterval*) const {
  reportNotImplemented("VyGeCurve2dImpl::explode");
  return false;
}

void VyGeCurve2dImpl::getLocalClosestPoints(const VyGeCurve2d&, VyGePointOnCurve2d&,
                                            VyGePointOnCurve2d&, const VyGeInterval*,
                                            const VyGeInterval*, const VyGeTolerance&) const {
  reportNotImplemented("VyGeCurve2dImpl::getLocalClosestPoints");
}

void VyGeCurve2dImpl::getLocalClosestPoints(const VyGePoint2d&, VyGePointOnCurve2d&,
                                            const VyGeInterval*, const VyGeTolerance&) const {
  reportNotImplemented("VyGeCurve2dImpl::getLocalClosestPoints");
}

VyGeBoundBlock2d VyGeCurve2dImpl::boundBlock(const VyGeInterval&) const {
  reportNotImplemented("VyGeCurve2dImpl::boundBlock");
  return VyGeBoundBlock2d();
}

VyGeBoundBlock2d VyGeCurve2dImpl::boundBlock() const {
  reportNotImplemented("VyGeCurve2dImpl::boundBlock");
  return VyGeBoundBlock2d();
}

VyGeBoundBlock2d VyGeCurve2dImpl::orthoBoundBlock(const VyGeInterval&) const {
  reportNotImplemented("VyGeCurve2dImpl::orthoBoundBlock");
  return VyGeBoundBlock2d();
}

VyGeBoundBlock2d VyGeCurve2dImpl::orthoBoundBlock() const {
  reportNotImplemented("VyGeCurve2dImpl::orthoBoundBlock");
  return VyGeBoundBlock2d();
}

bool VyGeCurve2dImpl::hasStartPoint(VyGePoint2d&) const {
  reportNotImplemented("VyGeCurve2dImpl::hasStartPoint");
  return false;
}

bool VyGeCurve2dImpl::hasEndPoint(VyGePoint2d&) const {
  reportNotImplemented("VyGeCurve2dImpl::hasEndPoint");
  return false;
}

void VyGeCurve2dImpl::evaluate(double, int, VyGePoint2d*) const {
  reportNotImplemented("VyGeCurve2dImpl::evaluate");
}

// ---- closest points through the point form --------------------------------------------------

VyGePoint2d VyGeCurve2dImpl::closestPointTo(const VyGeCurve2d& other, VyGePoint2d& pntOnOther,
                                            const VyGeTolerance& tol) const {
  VyGePointOnCurve2d onThis, onOther;
  getClosestPointTo(other, onThis, onOther, tol);
  // An implementation may leave the points unbound (it has no handle of its own to bind to).
  pntOnOther = onOther.curve() ? onOther.point() : other.pointAtParam(onOther.parameter());
  return onThis.curve() ? onThis.point() : pointAtParam(onThis.parameter());
}

VyGePoint2d VyGeCurve2dImpl::closestPointTo(const VyGePoint2d& point,
                                            const VyGeTolerance& tol) const {
  VyGePointOnCurve2d onThis;
  getClosestPointTo(point, onThis, tol);
  return onThis.curve() ? onThis.point() : pointAtParam(onThis.parameter());
}

// ---- point tests ----------------------------------------------------------------------------

bool VyGeCurve2dImpl::isOn(double param, const VyGeTolerance& tol) const {
  VyGeInterval range;
  getInterval(range);
  const double t = range.tolerance();
  if ((!range.isBoundedBelow() || param >= range.lowerBound() - t) &&
      (!range.isBoundedAbove() || param <= range.upperBound() + t))
    return true;
  const VyGePoint2d p = pointAtParam(param);
  VyGePoint2d end;
  if (hasStartPoint(end) && p.isEqualTo(end, tol))
    return true;
  return hasEndPoint(end) && p.isEqualTo(end, tol);
}

bool VyGeCurve2dImpl::isOn(const VyGePoint2d& point, double& param,
                           const VyGeTolerance& tol) const {
  try {
    param = paramOf(point, tol);
  } catch (const VyError& e) {
    if (e.code() != eInvalidInput)
      throw;
    return false; // the curve says the point is not on it
  }
  VyGePoint2d end;
  if (hasStartPoint(end) && point.isEqualTo(end, tol))
    return true;
  if (hasEndPoint(end) && point.isEqualTo(end, tol))
    return true;
  if (!isOn(param, tol))
    return false;
  return pointAtParam(param).isEqualTo(point, tol);
}

bool VyGeCurve2dImpl::isClosed(const VyGeTolerance& tol) const {
  VyGePoint2d start, end;
  if (!hasStartPoint(start) || !hasEndPoint(end))
    return false;
  return start.isEqualTo(end, tol);
}

// ---- evaluation -----------------------------------------------------------------------------

VyGePoint2d VyGeCurve2dImpl::pointAtParam(double param, int numDeriv,
                                          VyGeVector2dArray& derivs) const {
  derivs.clear();
  const int asked = numDeriv < 0 ? 0 : numDeriv;
  if (asked > kMaxEvalDeriv)
    vyGeReportError(eInvalidInput); // beyond the evaluation buffer; zero vectors if it returns
  const int evalDeriv = asked > kMaxEvalDeriv ? kMaxEvalDeriv : asked;
  VyGePoint2d result[kMaxEvalDeriv + 1];
  evaluate(param, evalDeriv, result);
  for (int i = 1; i <= asked; ++i)
    derivs.append(i <= evalDeriv ? result[i].asVector() : VyGeVector2d());
  return result[0];
}

VyGePoint2d VyGeCurve2dImpl::pointAtParam(double param) const {
  VyGePoint2d result[kMaxEvalDeriv + 1];
  evaluate(param, 0, result);
  return result[0];
}

// ---- sampling -------------------------------------------------------------------------------

void VyGeCurve2dImpl::samplePoints(double fromParam, double toParam, double approxEps,
                                   VyGePoint2dArray& points, VyGeDoubleArray* params) const {
  points.clear();
  if (params)
    params->clear();
  appendSamplePoints(fromParam, toParam, approxEps, points, params);
}

void VyGeCurve2dImpl::samplePoints(int numSample, VyGePoint2dArray& points) const {
  points.clear();
  appendSamplePoints(numSample, points);
}

void VyGeCurve2dImpl::samplePoints(double fromParam, double toParam, double approxEps,
                                   VyGePoint2dArray& points, VyGeDoubleArray& params) const {
  points.clear();
  params.clear();
  appendSamplePoints(fromParam, toParam, approxEps, points, &params);
}

void VyGeCurve2dImpl::appendSamplePoints(int numSample, VyGePoint2dArray& points) const {
  VyGeInterval range;
  getInterval(range);
  if (!range.isBounded() || numSample <= 1)
    return;
  const double lower = range.lowerBound();
  const double upper = range.upperBound();
  const double step = (upper - lower) / (numSample - 1);
  points.append(pointAtParam(lower));
  for (int i = 1; i <= numSample - 2; ++i)
    points.append(pointAtParam(lower + step * i));
  if (!isClosed(gTol))
    points.append(pointAtParam(upper));
}

void VyGeCurve2dImpl::appendSamplePointsAdaptive(double fromParam, double toParam, double approxEps,
                                                 VyGePoint2dArray& points,
                                                 VyGeDoubleArray* params) const {
  VyGeCurveImplCommon::adaptiveSample<VyGePoint2d>(*this, fromParam, toParam, approxEps, points,
                                                   params);
}

// ---- lengths --------------------------------------------------------------------------------

double VyGeCurve2dImpl::length(double tol) const {
  VyGeInterval range;
  getInterval(range);
  if (!range.isBounded()) {
    reportNotImplemented("VyGeCurve2dImpl::length");
    return 0.0;
  }
  return length(range.lowerBound(), range.upperBound(), tol);
}

double VyGeCurve2dImpl::length(double fromParam, double toParam, double) const {
  VyGePoint2dArray points;
  samplePoints(fromParam, toParam, 0.0, points, nullptr);
  const double sum = VyGeCurveImplCommon::polylineLength(points);
  if (!std::isfinite(sum)) {
    vyGeReportError(eInvalidInput);
    return 0.0;
  }
  return sum;
}

double VyGeCurve2dImpl::paramAtLength(double datumParam, double length, bool posParamDir,
                                      double tol) const {
  return VyGeCurveImplCommon::paramAtLength<VyGePoint2d>(*this, datumParam, length, posParamDir,
                                                         tol);
}

bool VyGeCurve2dImpl::area(double startParam, double endParam, double& value,
                           const VyGeTolerance& tol) const {
  VyGeInterval range;
  getInterval(range);
  if (!range.isBounded()) {
    vyGeReportError(eInvalidInput);
    return false;
  }
  const double eps = tol.equalPoint();
  const double lower = range.lowerBound();
  const double upper = range.upperBound();
  VyGePoint2dArray samples;
  VyGeDoubleArray params;
  samplePoints(lower, upper, eps, samples, &params);
  if (samples.length() < 2)
    return false;
  bool whole = false;
  if (std::fabs(startParam - endParam) <= eps) {
    whole = true;
  } else if (isClosed(tol)) {
    // A range that runs round a closed curve ends at its closure point.
    if (endParam > upper - eps)
      endParam = lower;
    if (std::fabs(startParam - lower) <= eps)
      startParam = lower;
    whole = startParam == endParam;
  }
  VyGePoint2dArray polygon;
  if (whole) {
    polygon = samples;
  } else {
    double lo = startParam, hi = endParam;
    if (lo > hi)
      std::swap(lo, hi);
    polygon.append(pointAtParam(lo));
    for (uint32_t i = 0; i < params.length(); ++i)
      if (params[i] > lo && params[i] < hi)
        polygon.append(samples[i]);
    polygon.append(pointAtParam(hi));
  }
  // Shoelace area of the polygon closed by its last edge.
  double twice = 0.0;
  const VyGePoint2d& o = polygon[0];
  for (uint32_t j = 1; j + 1 < polygon.length(); ++j) {
    const VyGeVector2d a = polygon[j] - o, b = polygon[j + 1] - o;
    twice += a.x * b.y - a.y * b.x;
  }
  const double a = std::fabs(twice) * 0.5;
  if (!std::isfinite(a)) {
    vyGeReportError(eInvalidInput);
    return false;
  }
  value = a;
  return true;
}

// ---- extents --------------------------------------------------------------------------------

VyGeExtents2d VyGeCurve2dImpl::getGeomExtents(const VyGeInterval& range,
                                              const VyGeMatrix2d* xform) const {
  VyGeExtents2d extents;
  VyGeInterval curveRange;
  getInterval(curveRange);
  VyGeInterval r = range;
  double period = 0.0;
  if (r.isBounded() && curve2dPeriodForExtents(*this, period) && period > 0.0) {
    const double half = (r.upperBound() - r.lowerBound()) * 0.5;
    const double centre = (r.upperBound() + r.lowerBound()) * 0.5;
    const double curveCentre = (curveRange.upperBound() + curveRange.lowerBound()) * 0.5;
    const double moved = vyGeParamNearMiddle(centre, curveCentre, 2.0 * kCurve2dPi);
    r.set(moved - half, moved + half);
  }
  VyGeInterval common;
  if (!curveRange.finiteIntersect(r, common))
    throw VyError(eInvalidInput);
  VyGePoint2dArray points;
  appendSamplePoints(common.lowerBound(), common.upperBound(), 1e-5, points, nullptr);
  if (xform) {
    const VyGeMatrix2d inverse = xform->inverted();
    for (VyGePoint2d& p : points)
      p = inverse * p;
  }
  extents.addPoints(points);
  return extents;
}
