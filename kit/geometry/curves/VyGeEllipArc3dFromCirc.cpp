// Conversion of a 3D circular arc into an elliptic arc. It needs the circular arc's handle; a
// build without it reports the conversion as not implemented.
#include <cmath>

#include "kit/geometry/core/VyGeContext.h"
#include "kit/geometry/curves/VyGeEllipArc3d.h"
#include "kit/geometry/curves/VyGeEllipArc3dImpl.h"
#include "kit/geometry/curves/VyGeEllipArcMath.h"

#include "kit/geometry/curves/VyGeCircArc3d.h"

VyGeEllipArc3dImpl& VyGeEllipArc3dImpl::set(const VyGeCircArc3d& arc) {
  VyGeVector3d major = arc.refVec();
  const VyGeVector3d n = arc.normal();
  if (major.isZeroLength(gTol) || n.isZeroLength(gTol)) {
    vyGeReportError(eInvalidInput);
    return *this;
  }
  major.normalize(gTol);
  VyGeVector3d minor = n.crossProduct(major);
  if (minor.isZeroLength(gTol)) {
    vyGeReportError(eInvalidInput);
    return *this;
  }
  minor.normalize(gTol);
  double radius = arc.radius();
  if (radius < 0.0) { // the same points with both axes turned round
    major = -major;
    minor = -minor;
    radius = -radius;
  }
  const double start = arc.startAngle();
  setRaw(arc.center(), major, minor, radius, radius, start,
         VyGeEllipArcMath::sweepFromAngles(start, arc.endAngle()));
  return *this;
}

VyGeEllipArc3d::VyGeEllipArc3d(const VyGeCircArc3d& arc) : VyGeCurve3d(new VyGeEllipArc3dImpl()) {
  ellipImpl()->set(arc);
}

VyGeEllipArc3d& VyGeEllipArc3d::set(const VyGeCircArc3d& arc) {
  ellipImpl()->set(arc);
  return *this;
}
