#include "kit/geometry/curves/VyGeCurve3dImpl.h"

#include <cmath>
#include <limits>

#include "kit/runtime/VyError.h"
#include "kit/geometry/core/VyGeBoundBlock3d.h"
#include "kit/geometry/core/VyGeContext.h"
#include "kit/geometry/curves/VyGeCurve3d.h"
#include "kit/geometry/curves/VyGeCurveImplCommon.h"
#include "kit/geometry/core/VyGeExtents3d.h"
#include "kit/geometry/core/VyGeInterval.h"
#include "kit/geometry/curves/VyGeLine3d.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/core/VyGeParam.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector3d.h"

namespace {

constexpr double kCurve3dPi = 3.14159265358979323846;

// The period test of the extents: arcs are periodic, linear entities are not, any other curve
// answers with isPeriodic. A curve that does not implement isPeriodic counts as not periodic.
bool curve3dPeriodForExtents(const VyGeCurve3dImpl& curve, double& period) {
  if (curve.isKindOf(kCircArc3d) || curve.isKindOf(kEllipArc3d)) {
    period = 2.0 * kCurve3dPi;
    return true;
  }
  if (curve.isKindOf(kLinearEnt3d))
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

void VyGeCurve3dImpl::reportNotImplemented(const char* qualifiedName) const {
  vyGeReportNotImplemented(qualifiedName, type());
}

// ---- entity base ----------------------------------------------------------------------------

bool VyGeCurve3dImpl::isKindOf(VyGeEntityKind kind) const {
  return kind == kCurve3d || VyGeEntity3dImpl::isKindOf(kind);
}

VyGeEntityKind VyGeCurve3dImpl::type() const { return kCurve3d; }

VyGeEntity3dImpl* VyGeCurve3dImpl::copy() const {
  reportNotImplemented("VyGeCurve3dImpl::copy");
  return nullptr;
}

bool VyGeCurve3dImpl::isOn(const VyGePoint3d& point, const VyGeTolerance& tol) const {
  double param = 0.0;
  return isOn(point, param, tol);
}

// ---- not-implemented defaults ---------------------------------------------------------------

void VyGeCurve3dImpl::getInterval(VyGeInterval&, VyGePoint3d&, VyGePoint3d&) const {
  reportNotImplemented("VyGeCurve3dImpl::getInterval");
}

void VyGeCurve3dImpl::getInterval(VyGeInterval&) const {
  reportNotImplemented("VyGeCurve3dImpl::getInterval");
}

VyGeCurve3dImpl& VyGeCurve3dImpl::reverseParam() {
  reportNotImplemented("VyGeCurve3dImpl::reverseParam");
  return *this;
}

bool VyGeCurve3dImpl::setInterval(const VyGeInterval&) {
  reportNotImplemented("VyGeCurve3dImpl::setInterval");
  return false;
}

VyGeCurve3dImpl& VyGeCurve3dImpl::setInterval() {
  reportNotImplemented("VyGeCurve3dImpl::setInterval");
  return *this;
}

VyGePoint3d VyGeCurve3dImpl::closestPointTo(const VyGePoint3d&, double&, const VyGeInterval*,
                                            const VyGeTolerance&) const {
  reportNotImplemented("VyGeCurve3dImpl::closestPointTo");
  return VyGePoint3d();
}

void VyGeCurve3dImpl::getClosestPointTo(const VyGePoint3d&, VyGePointOnCurve3d&,
                                        const VyGeTolerance&) const {
  reportNotImplemented("VyGeCurve3dImpl::getClosestPointTo");
}

void VyGeCurve3dImpl::getProjClosestPointTo(const VyGeCurve3d&, const VyGeVector3d&,
                                            VyGePointOnCurve3d&, VyGePointOnCurve3d&,
                                            const VyGeTolerance&) const {
  reportNotImplemented("VyGeCurve3dImpl::getProjClosestPointTo");
}

void VyGeCurve3dImpl::getProjClosestPointTo(const VyGePoint3d&, const VyGeVector3d&,
                                            VyGePointOnCurve3d&, const VyGeTolerance&) const {
  reportNotImplemented("VyGeCurve3dImpl::getProjClosestPointTo");
}

bool VyGeCurve3dImpl::getNormalPoint(const VyGePoint3d&, VyGePointOnCurve3d&,
                                     const VyGeTolerance&) const {
  reportNotImplemented("VyGeCurve3dImpl::getNormalPoint");
  return false;
}

VyGeBoundBlock3d VyGeCurve3dImpl::boundBlock(const VyGeInterval&) const {
  reportNotImplemented("VyGeCurve3dImpl::boundBlock");
  return VyGeBoundBlock3d();
}

VyGeBoundBlock3d VyGeCurve3dImpl::boundBlock() const {
  reportNotImplemented("VyGeCurve3dImpl::boundBlock");
  return VyGeBoundBlock3d();
}

VyGeBoundBlock3d VyGeCurve3dImpl::orthoBoundBlock(const VyGeInterval&) const {
  reportNotImplemented("VyGeCurve3dImpl::orthoBoundBlock");
  return VyGeBoundBlock3d();
}

VyGeEntity3d* VyGeCurve3dImpl::project(const VyGePlane&, const VyGeVector3d&,
                                       const VyGeTolerance&) const {
  reportNotImplemented("VyGeCurve3dImpl::project");
  return nullptr;
}

VyGeEntity3d* VyGeCurve3dImpl::orthoProject(const VyGePlane&, const VyGeTolerance&) const {
  reportNotImplemented("VyGeCurve3dImpl::orthoProject");
  return nullptr;
}

double VyGeCurve3dImpl::paramOf(const VyGePoint3d&, const VyGeInterval*,
                                const VyGeTolerance&) const {
  reportNotImplemented("VyGeCurve3dImpl::paramOf");
  return 0.0;
}

double VyGeCurve3dImpl::paramOf(const VyGePoint3d&, const VyGeTolerance&) const {
  reportNotImplemented("VyGeCurve3dImpl::paramOf");
  return 0.0;
}

void VyGeCurve3dImpl::getTrimmedOffset(double, const VyGeVector3d&, VyArray<VyGeCurve3d*>&, int,
                                       const VyGeTolerance&) const {
  reportNotImplemented("VyGeCurve3dImpl::getTrimmedOffset");
}

bool VyGeCurve3dImpl::isPeriodic(double&) const {
  reportNotImplemented("VyGeCurve3dImpl::isPeriodic");
  return false;
}

bool VyGeCurve3dImpl::isDegenerate(VyGeEntity3d*&, const VyGeTolerance&) const {
  reportNotImplemented("VyGeCurve3dImpl::isDegenerate");
  return false;
}

bool VyGeCurve3dImpl::isDegenerate(VyGeEntityKind&, const VyGeTolerance&) const {
  reportNotImplemented("VyGeCurve3dImpl::isDegenerate");
  return false;
}

void VyGeCurve3dImpl::getSplitCurves(double, VyGeCurve3d*&, VyGeCurve3d*&) const {
  reportNotImplemented("VyGeCurve3dImpl::getSplitCurves");
}

bool VyGeCurve3dImpl::explode(VyArray<VyGeCurve3d*>&, VyArray<int>&, const VyGeInterval*) const {
  reportNotImplemented("VyGeCurve3dImpl::explode");
  return false;
}

void VyGeCurve3dImpl::getLocalClosestPoints(const VyGePoint3d&, VyGePointOnCurve3d&,
                                            const VyGeInterval*, const VyGeTolerance&) const {
  reportNotImplemented("VyGeCurve3dImpl::getLocalClosestPoints");
}

bool VyGeCurve3dImpl::hasStartPoint(VyGePoint3d&) const {
  reportNotImplemented("VyGeCurve3dImpl::hasStartPoint");
  return false;
}

bool VyGeCurve3dImpl::hasEndPoint(VyGePoint3d&) const {
  reportNotImplemented("VyGeCurve3dImpl::hasEndPoint");
  return false;
}

void VyGeCurve3dImpl::evaluate(double, int, VyGePoint3d*) const {
  reportNotImplemented("VyGeCurve3dImpl::evaluate");
}

// ---- point tests ----------------------------------------------------------------------------

bool VyGeCurve3dImpl::isOn(double param, const VyGeTolerance& tol) const {
  VyGeInterval range;
  getInterval(range);
  const double t = range.tolerance();
  if ((!range.isBoundedBelow() || param >= range.lowerBound() - t) &&
      (!range.isBoundedAbove() || param <= range.upperBound() + t))
    return true;
  const VyGePoint3d p = pointAtParam(param);
  VyGePoint3d end;
  if (hasStartPoint(end) && p.isEqualTo(end, tol))
    return true;
  return hasEndPoint(end) && p.isEqualTo(end, tol);
}

bool VyGeCurve3dImpl::isOn(const VyGePoint3d& point, double& param,
                           const VyGeTolerance& tol) const {
  param = paramOf(point, gTol);
  VyGePoint3d end;
  if (hasStartPoint(end) && point.isEqualTo(end, tol))
    return true;
  if (hasEndPoint(end) && point.isEqualTo(end, tol))
    return true;
  if (!isOn(param, tol))
    return false;
  return pointAtParam(param).isEqualTo(point, tol);
}

bool VyGeCurve3dImpl::isClosed(const VyGeTolerance& tol) const {
  VyGePoint3d start, end;
  if (!hasStartPoint(start) || !hasEndPoint(end))
    return false;
  return start.isEqualTo(end, tol);
}

// ---- evaluation -----------------------------------------------------------------------------

VyGePoint3d VyGeCurve3dImpl::pointAtParam(double param, int numDeriv,
                                          VyGeVector3dArray& derivs) const {
  derivs.clear();
  int asked = numDeriv < 0 ? 0 : numDeriv;
  if (asked > kMaxEvalDeriv) {
    // The evaluation buffer holds three derivatives; more are refused. When the callback
    // returns, the ones beyond the third are zero vectors.
    vyGeReportError(eInvalidInput);
  }
  const int evalDeriv = asked > kMaxEvalDeriv ? kMaxEvalDeriv : asked;
  VyGePoint3d result[kMaxEvalDeriv + 1];
  evaluate(param, evalDeriv, result);
  for (int i = 1; i <= asked; ++i)
    derivs.append(i <= evalDeriv ? result[i].asVector() : VyGeVector3d());
  return result[0];
}

VyGePoint3d VyGeCurve3dImpl::pointAtParam(double param) const {
  VyGePoint3d result[kMaxEvalDeriv + 1];
  evaluate(param, 0, result);
  return result[0];
}

// ---- sampling -------------------------------------------------------------------------------

void VyGeCurve3dImpl::samplePoints(const VyGeInterval* range, double approxEps,
                                   VyGePoint3dArray& points, VyGeDoubleArray* params) const {
  VyGeInterval own;
  if (!range) {
    getInterval(own);
    range = &own;
  }
  if (range->isBounded()) {
    samplePoints(range->lowerBound(), range->upperBound(), approxEps, points, params);
    return;
  }
  points.clear();
  if (params)
    params->clear();
}

void VyGeCurve3dImpl::samplePoints(double fromParam, double toParam, double approxEps,
                                   VyGePoint3dArray& points, VyGeDoubleArray* params) const {
  points.clear();
  if (params)
    params->clear();
  appendSamplePoints(fromParam, toParam, approxEps, points, params);
}

void VyGeCurve3dImpl::samplePoints(int numSample, VyGePoint3dArray& points,
                                   VyGeDoubleArray& params) const {
  points.clear();
  params.clear();
  appendSamplePoints(numSample, points, &params);
}

void VyGeCurve3dImpl::samplePoints(int numSample, VyGePoint3dArray& points) const {
  points.clear();
  appendSamplePoints(numSample, points, nullptr);
}

void VyGeCurve3dImpl::samplePoints(double fromParam, double toParam, double approxEps,
                                   VyGePoint3dArray& points, VyGeDoubleArray& params, bool) const {
  points.clear();
  params.clear();
  appendSamplePoints(fromParam, toParam, approxEps, points, &params);
}

void VyGeCurve3dImpl::appendSamplePoints(const VyGeInterval* range, double approxEps,
                                         VyGePoint3dArray& points, VyGeDoubleArray* params) const {
  VyGeInterval own;
  if (!range) {
    getInterval(own);
    range = &own;
  }
  if (range->isBounded())
    appendSamplePoints(range->lowerBound(), range->upperBound(), approxEps, points, params);
}

void VyGeCurve3dImpl::appendSamplePoints(int numSample, VyGePoint3dArray& points,
                                         VyGeDoubleArray* params) const {
  VyGeInterval range;
  getInterval(range);
  if (!range.isBounded() || numSample <= 0)
    return;
  const double lower = range.lowerBound();
  const double upper = range.upperBound();
  points.append(pointAtParam(lower));
  if (params)
    params->append(lower);
  if (numSample == 1)
    return;
  const double step = (upper - lower) / (numSample - 1);
  for (int i = 1; i <= numSample - 2; ++i) {
    const double t = lower + step * i;
    points.append(pointAtParam(t));
    if (params)
      params->append(t);
  }
  bool withEnd = !isClosed(gTol);
  if (!withEnd) {
    double period = 0.0;
    bool periodic = true;
    try {
      periodic = isPeriodic(period);
    } catch (const VyError& e) {
      if (e.code() != eNotImplementedYet)
        throw;
    }
    if (!periodic) {
      // A closed curve that is not periodic repeats its end point only at a corner.
      VyGeVector3dArray d0, d1;
      pointAtParam(lower, 1, d0);
      pointAtParam(upper, 1, d1);
      withEnd = !d0[0].isEqualTo(d1[0], gTol);
    }
  }
  if (withEnd) {
    points.append(pointAtParam(upper));
    if (params)
      params->append(upper);
  }
}

void VyGeCurve3dImpl::appendSamplePoints(double fromParam, double toParam, double approxEps,
                                         VyGePoint3dArray& points, VyGeDoubleArray* params) const {
  VyGeCurveImplCommon::adaptiveSample<VyGePoint3d>(*this, fromParam, toParam, approxEps, points,
                                                   params);
}

// ---- lengths --------------------------------------------------------------------------------

double VyGeCurve3dImpl::length(double tol) const {
  VyGeInterval range;
  getInterval(range);
  if (!range.isBounded()) {
    reportNotImplemented("VyGeCurve3dImpl::length");
    return 0.0;
  }
  return length(range.lowerBound(), range.upperBound(), tol);
}

double VyGeCurve3dImpl::length(double fromParam, double toParam, double) const {
  VyGePoint3dArray points;
  // The sampler raises the tolerance 0 to its floor relative to the range's size.
  samplePoints(fromParam, toParam, 0.0, points, nullptr);
  const double sum = VyGeCurveImplCommon::polylineLength(points);
  if (!std::isfinite(sum)) {
    vyGeReportError(eInvalidInput);
    return 0.0;
  }
  return sum;
}

double VyGeCurve3dImpl::paramAtLength(double datumParam, double length, bool posParamDir,
                                      double tol) const {
  return VyGeCurveImplCommon::paramAtLength<VyGePoint3d>(*this, datumParam, length, posParamDir,
                                                         tol);
}

// ---- extents and boxes ----------------------------------------------------------------------

VyGeExtents3d VyGeCurve3dImpl::getGeomExtents(const VyGeInterval& range,
                                              const VyGeMatrix3d* xform) const {
  VyGeExtents3d extents;
  VyGeInterval curveRange;
  getInterval(curveRange);
  VyGeInterval r = range;
  double period = 0.0;
  // Only a range bounded on both sides is moved into the curve's period; an open range simply
  // leaves the curve's own interval.
  if (r.isBounded() && curve3dPeriodForExtents(*this, period) && period > 0.0) {
    const double half = (r.upperBound() - r.lowerBound()) * 0.5;
    const double centre = (r.upperBound() + r.lowerBound()) * 0.5;
    const double curveCentre = (curveRange.upperBound() + curveRange.lowerBound()) * 0.5;
    const double moved = vyGeParamNearMiddle(centre, curveCentre, 2.0 * kCurve3dPi);
    r.set(moved - half, moved + half);
  }
  VyGeInterval common;
  if (!curveRange.finiteIntersect(r, common))
    throw VyError(eInvalidInput);
  VyGePoint3dArray points;
  appendSamplePoints(common.lowerBound(), common.upperBound(), 1e-5, points, nullptr);
  if (xform) {
    const VyGeMatrix3d inverse = xform->inverted();
    for (VyGePoint3d& p : points)
      p.transformBy(inverse);
  }
  extents.addPoints(points);
  return extents;
}

VyGeBoundBlock3d VyGeCurve3dImpl::orthoBoundBlock() const {
  VyGeInterval range;
  getInterval(range);
  if (!range.isBounded()) {
    vyGeReportError(eInvalidInput);
    return VyGeBoundBlock3d();
  }
  VyGePoint3dArray points;
  samplePoints(range.lowerBound(), range.upperBound(), 0.0, points, nullptr);
  if (points.isEmpty())
    return VyGeBoundBlock3d();
  VyGeBoundBlock3d block(points[0], points[0]);
  for (uint32_t i = 1; i < points.length(); ++i)
    block.extend(points[i]);
  return block;
}

// ---- shape tests on the sampled polyline ----------------------------------------------------

bool VyGeCurve3dImpl::isLinear(VyGeLine3d& line, const VyGeTolerance& tol) const {
  VyGeInterval range;
  getInterval(range);
  if (!range.isBounded()) {
    vyGeReportError(eInvalidInput);
    return false;
  }
  VyGePoint3dArray points;
  samplePoints(range.lowerBound(), range.upperBound(), tol.equalPoint(), points, nullptr);
  if (points.isEmpty())
    return false;
  const VyGePoint3d& first = points[0];
  const VyGePoint3d& last = points.last();
  const VyGeVector3d dir = last - first;
  line.set(first, dir);
  const double len2 = dir.lengthSqrd();
  for (uint32_t i = 1; i + 1 < points.length(); ++i) {
    const VyGeVector3d v = points[i] - first;
    // Distance of the vertex from the line through the ends (a point when the ends coincide).
    double dist2 = v.lengthSqrd();
    if (len2 > 0.0) {
      const VyGeVector3d c = v.crossProduct(dir);
      dist2 = c.lengthSqrd() / len2;
    }
    if (!(dist2 <= tol.equalPoint() * tol.equalPoint()))
      return false;
  }
  return true;
}

bool VyGeCurve3dImpl::area(double startParam, double endParam, double& value,
                           const VyGeTolerance& tol) const {
  VyGeInterval range;
  getInterval(range);
  if (!range.isBounded()) {
    vyGeReportError(eInvalidInput);
    return false;
  }
  VyGePoint3dArray samples;
  VyGeDoubleArray params;
  samplePoints(range.lowerBound(), range.upperBound(), tol.equalPoint(), samples, &params);
  if (samples.length() < 2)
    return false;
  VyGePoint3d origin;
  VyGeVector3d normal;
  if (!VyGeCurveImplCommon::sampledPlane(samples, tol, origin, normal))
    return false;
  VyGePoint3dArray polygon;
  if (startParam == endParam) {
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
  // Vector area of the polygon closed by its last edge.
  VyGeVector3d sum;
  for (uint32_t j = 1; j + 1 < polygon.length(); ++j)
    sum += (polygon[j] - polygon[0]).crossProduct(polygon[j + 1] - polygon[0]);
  const double a = sum.length() * 0.5;
  if (!std::isfinite(a)) {
    vyGeReportError(eInvalidInput);
    return false;
  }
  value = a;
  return true;
}
