// The operations of planar entities and planes that take or make straight curves. They need the
// line classes, which may be absent from a partial build; without them each operation reports
// not implemented.
#include "kit/geometry/core/VyGeContext.h"
#include "kit/geometry/surfaces/VyGePlaneImpl.h"

#include <cmath>

#include "kit/geometry/curves/VyGeCurve3d.h"
#include "kit/geometry/core/VyGeInterval.h"
#include "kit/geometry/curves/VyGeLine3d.h"
#include "kit/geometry/curves/VyGeLineSeg3d.h"
#include "kit/geometry/curves/VyGeLinearEnt3dImpl.h"

bool VyGePlanarEntImpl::intersectWith(const VyGeLinearEnt3dImpl& line, VyGePoint3d& point,
                                      const VyGeTolerance& tol) const {
  const VyGePoint3d p = line.pointOnLine();
  const VyGeVector3d d = line.direction();
  const double denom = d.dotProduct(m_normal);
  if (!(std::fabs(denom) > tol.equalPoint()))
    return false;
  point = p + d * ((m_origin - p).dotProduct(m_normal) / denom);
  // Segments and rays that stop short of the plane: the point is written, the answer is false.
  return line.isOn(point, tol);
}

VyGePoint3d VyGePlanarEntImpl::closestPointTo(const VyGeLinearEnt3dImpl& line,
                                              VyGePoint3d& pntOnLine,
                                              const VyGeTolerance& tol) const {
  if (intersectWith(line, pntOnLine, tol))
    return pntOnLine;
  // The entity misses the plane: it runs parallel to it, or its nearest point is one of its
  // bounded ends (an unbounded side would have reached the plane or runs away from it).
  VyGeInterval range;
  line.getInterval(range);
  if (range.isBoundedBelow() || range.isBoundedAbove()) {
    double param;
    if (range.isBoundedBelow() && range.isBoundedAbove()) {
      const double dLower = std::fabs(signedDistanceTo(line.pointAt(range.lowerBound())));
      const double dUpper = std::fabs(signedDistanceTo(line.pointAt(range.upperBound())));
      param = dLower < dUpper ? range.lowerBound() : range.upperBound();
    } else {
      param = range.isBoundedBelow() ? range.lowerBound() : range.upperBound();
    }
    pntOnLine = line.pointAt(param);
  } else {
    // An unbounded line parallel to the plane: every point is equally near.
    pntOnLine = line.pointOnLine();
  }
  VyGePoint3d result;
  project(pntOnLine, result, gTol);
  return result;
}

bool VyGePlanarEntImpl::isParallelTo(const VyGeLinearEnt3dImpl& line,
                                     const VyGeTolerance& tol) const {
  const VyGeVector3d d = line.direction();
  // A point has no direction to be parallel with.
  if (d.isZeroLength(tol))
    return false;
  return m_normal.isPerpendicularTo(d, tol);
}

bool VyGePlanarEntImpl::isPerpendicularTo(const VyGeLinearEnt3dImpl& line,
                                          const VyGeTolerance& tol) const {
  const VyGeVector3d d = line.direction();
  if (d.isZeroLength(tol))
    return false;
  return m_normal.isParallelTo(d, tol);
}

VyGeCurve3d* VyGePlanarEntImpl::makeIsoparamCurve(bool constantU, double value,
                                                  const VyGeInterval& interval) const {
  if (!interval.isBoundedBelow() || !interval.isBoundedAbove())
    return nullptr;
  VyGeVector3d buffer[4];
  evaluate(constantU ? VyGePoint2d(value, 0.0) : VyGePoint2d(0.0, value), 1, buffer, nullptr);
  const VyGePoint3d start(buffer[0].x, buffer[0].y, buffer[0].z);
  // The segment's parameter runs along the other direction, so the interval traces exactly
  // the isoparametric line.
  VyGeLineSeg3d* segment = new VyGeLineSeg3d(start, constantU ? buffer[1] : buffer[2]);
  try {
    segment->setInterval(interval);
  } catch (...) {
    delete segment;
    throw;
  }
  return segment;
}

bool VyGePlaneImpl::intersectWith(const VyGePlaneImpl& other, VyGeLine3d& line,
                                  const VyGeTolerance& tol) const {
  const VyGeVector3d n = m_normal;
  const VyGeVector3d m = other.normal();
  const VyGeVector3d d = n.crossProduct(m);
  if (d.isZeroLength(tol))
    return false;
  // Across the line within this plane, towards the other plane.
  VyGeVector3d f = n.crossProduct(d);
  VyGeStatus status = kGeOk;
  f.normalize(gTol, status);
  const double fm = f.dotProduct(m);
  if (status != kGeOk || fm == 0.0)
    return false;
  const VyGePoint3d p = m_origin + f * ((other.pointOnPlane() - m_origin).dotProduct(m) / fm);
  line.set(p, d);
  return true;
}

bool VyGePlaneImpl::getIntersectWith(const VyGeSurfaceImpl& other, VyGeCurve3dSharedArray& curves,
                                     VyGePoint3dArray&, const VyGeTolerance& tol) const {
  switch (other.type()) {
  case kPlane: {
    // Held from the start, so that it goes whether the intersection fails or throws.
    VyGeLine3d* line = new VyGeLine3d();
    VySharedPtr<VyGeCurve3d> holder(line);
    if (!intersectWith(static_cast<const VyGePlaneImpl&>(other), *line, tol))
      return false;
    curves.append(holder);
    return true;
  }
  case kBoundedPlane: {
    VyGeLineSeg3d* segment = new VyGeLineSeg3d();
    VySharedPtr<VyGeCurve3d> holder(segment);
    if (!intersectWith(static_cast<const VyGePlanarEntImpl&>(other), *segment, tol))
      return false;
    curves.append(holder);
    return true;
  }
  case kCylinder:
  case kCone:
    // The closed-form sections exist (VyGePlaneConicInt.h); the cylinder and cone classes that
    // would hand over their data do not yet.
    reportNotImplemented("VyGePlaneImpl::getIntersectWith");
    return false;
  default:
    return false;
  }
}

bool VyGePlaneImpl::intersectWithCurve(const VyGeCurve3dImpl& curve, const void*,
                                       VyGePoint3dArray& points, const VyGeTolerance& tol) const {
  const VyGeEntityKind kind = curve.type();
  if (kind != kLine3d && kind != kLineSeg3d)
    return false;
  VyGePoint3d point;
  if (!intersectWith(static_cast<const VyGeLinearEnt3dImpl&>(curve), point, tol))
    return false;
  points.append(point);
  return true;
}
