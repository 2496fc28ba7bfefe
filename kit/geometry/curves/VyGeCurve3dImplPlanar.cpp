// Planarity tests of the 3D curve base: they answer with a plane, so they need the plane class.
#include "kit/geometry/curves/VyGeCurve3dImpl.h"

#include "kit/geometry/core/VyGeContext.h"
#include "kit/geometry/curves/VyGeCurve3d.h"
#include "kit/geometry/curves/VyGeCurveImplCommon.h"
#include "kit/geometry/core/VyGeInterval.h"

#include "kit/geometry/handles/VyGePlane.h"

bool VyGeCurve3dImpl::isPlanar(VyGePlane& plane, const VyGeTolerance& tol) const {
  VyGeInterval range;
  getInterval(range);
  if (!range.isBounded()) {
    vyGeReportError(eInvalidInput);
    return false;
  }
  VyGePoint3dArray points;
  samplePoints(range.lowerBound(), range.upperBound(), tol.equalPoint(), points, nullptr);
  if (points.length() == 2) {
    // Two samples say little about a curve: look at three uniform ones.
    VyGePoint3dArray three;
    appendSamplePoints(3, three, nullptr);
    if (three.length() == 3 && (three[1] - three[0]).isParallelTo(three[2] - three[1], gTol)) {
      plane.set(three[0], VyGeVector3d(0.0, 0.0, 1.0));
      return true;
    }
    if (three.length() >= 2)
      points = three;
  }
  VyGePoint3d origin;
  VyGeVector3d normal;
  if (!VyGeCurveImplCommon::sampledPlane(points, tol, origin, normal))
    return false;
  plane.set(origin, normal);
  return true;
}

bool VyGeCurve3dImpl::isCoplanarWith(const VyGeCurve3d& other, VyGePlane& plane,
                                     const VyGeTolerance& tol) const {
  VyGePlane first, second;
  if (!isPlanar(first, tol) || !other.isPlanar(second, tol))
    return false;
  if (!first.isCoplanarTo(second, tol))
    return false;
  plane = first;
  return true;
}
