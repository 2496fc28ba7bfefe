#include "kit/geometry/curves/VyGeEllipArc3d.h"

#include <cmath>

#include "kit/geometry/core/VyGeContext.h"
#include "kit/geometry/curves/VyGeEllipArc3dImpl.h"
#include "kit/geometry/core/VyGeExtents3d.h"
#include "kit/geometry/curves/VyGeLinearEnt3d.h"
#include "kit/geometry/handles/VyGePlane.h"
#include "kit/geometry/util/VyGeReplay.h"

// The constructors that run a set after the default implementation rely on the base destructor:
// when the set throws, the implementation goes back to its pool.

VyGeEllipArc3d::VyGeEllipArc3d() : VyGeCurve3d(new VyGeEllipArc3dImpl()) {}

VyGeEllipArc3d::VyGeEllipArc3d(const VyGeEllipArc3d& source) : VyGeCurve3d(source) {}

VyGeEllipArc3d::VyGeEllipArc3d(const VyGePoint3d& center, const VyGeVector3d& majorAxis,
                               const VyGeVector3d& minorAxis, double majorRadius,
                               double minorRadius)
    : VyGeCurve3d(new VyGeEllipArc3dImpl()) {
  ellipImpl()->set(center, majorAxis, minorAxis, majorRadius, minorRadius);
}

VyGeEllipArc3d::VyGeEllipArc3d(const VyGePoint3d& center, const VyGeVector3d& majorAxis,
                               const VyGeVector3d& minorAxis, double majorRadius,
                               double minorRadius, double startAngle, double endAngle)
    : VyGeCurve3d(new VyGeEllipArc3dImpl()) {
  // Angles that differ by less than this are one angle, not a full turn minus a hair.
  if (std::fabs(endAngle - startAngle) <= 1e-6)
    endAngle = startAngle;
  ellipImpl()->set(center, majorAxis, minorAxis, majorRadius, minorRadius, startAngle, endAngle);
}

VyGeEllipArc3d& VyGeEllipArc3d::operator=(const VyGeEllipArc3d& source) {
  if (impl() && source.impl() && impl()->type() == kEllipArc3d &&
      source.impl()->type() == kEllipArc3d) {
    if (impl() != source.impl())
      *ellipImpl() = *source.ellipImpl();
  } else {
    VyGeEntity3d::operator=(source);
  }
  return *this;
}

VyGeEllipArc3dImpl* VyGeEllipArc3d::ellipImpl() const {
  return static_cast<VyGeEllipArc3dImpl*>(impl());
}

void VyGeEllipArc3d::getPlane(VyGePlane& plane) const { ellipImpl()->getPlane(plane); }

bool VyGeEllipArc3d::isCircular(const VyGeTolerance& tol) const {
  return ellipImpl()->isCircular(tol);
}

bool VyGeEllipArc3d::isInside(const VyGePoint3d& point, const VyGeTolerance& tol) const {
  return ellipImpl()->isInside(point, tol);
}

bool VyGeEllipArc3d::isOnArcRange(const VyGePoint3d& point, const VyGeTolerance& tol) const {
  return ellipImpl()->isOnArcRange(point, tol);
}

VyGePoint3d VyGeEllipArc3d::center() const { return ellipImpl()->center(); }
double VyGeEllipArc3d::minorRadius() const { return ellipImpl()->minorRadius(); }
double VyGeEllipArc3d::majorRadius() const { return ellipImpl()->majorRadius(); }
VyGeVector3d VyGeEllipArc3d::minorAxis() const { return ellipImpl()->minorAxis(); }
VyGeVector3d VyGeEllipArc3d::majorAxis() const { return ellipImpl()->majorAxis(); }
VyGeVector3d VyGeEllipArc3d::normal() const { return ellipImpl()->normal(); }
double VyGeEllipArc3d::startAngle() const { return ellipImpl()->startAngle(); }
double VyGeEllipArc3d::endAngle() const { return ellipImpl()->endAngle(); }
VyGePoint3d VyGeEllipArc3d::startPoint() const { return ellipImpl()->startPoint(); }
VyGePoint3d VyGeEllipArc3d::endPoint() const { return ellipImpl()->endPoint(); }

VyGeEllipArc3d& VyGeEllipArc3d::setCenter(const VyGePoint3d& center) {
  ellipImpl()->setCenter(center);
  return *this;
}

VyGeEllipArc3d& VyGeEllipArc3d::setMinorRadius(double radius) {
  ellipImpl()->setMinorRadius(radius);
  return *this;
}

VyGeEllipArc3d& VyGeEllipArc3d::setMajorRadius(double radius) {
  ellipImpl()->setMajorRadius(radius);
  return *this;
}

VyGeEllipArc3d& VyGeEllipArc3d::setAxes(const VyGeVector3d& majorAxis,
                                        const VyGeVector3d& minorAxis) {
  ellipImpl()->setAxes(majorAxis, minorAxis);
  return *this;
}

VyGeEllipArc3d& VyGeEllipArc3d::setAngles(double startAngle, double endAngle) {
  ellipImpl()->setAngles(startAngle, endAngle);
  return *this;
}

VyGeEllipArc3d& VyGeEllipArc3d::set(const VyGePoint3d& center, const VyGeVector3d& majorAxis,
                                    const VyGeVector3d& minorAxis, double majorRadius,
                                    double minorRadius) {
  ellipImpl()->set(center, majorAxis, minorAxis, majorRadius, minorRadius);
  return *this;
}

VyGeEllipArc3d& VyGeEllipArc3d::set(const VyGePoint3d& center, const VyGeVector3d& majorAxis,
                                    const VyGeVector3d& minorAxis, double majorRadius,
                                    double minorRadius, double startAngle, double endAngle) {
  ellipImpl()->set(center, majorAxis, minorAxis, majorRadius, minorRadius, startAngle, endAngle);
  return *this;
}

VyGePoint3d VyGeEllipArc3d::closestPointTo(const VyGePoint3d& point, double& param,
                                           const VyGeTolerance& tol) const {
  return ellipImpl()->closestPointTo(point, param, tol);
}

bool VyGeEllipArc3d::intersectWith(const VyGeLinearEnt3d& line, int& numInt, VyGePoint3d& p1,
                                   VyGePoint3d& p2, const VyGeTolerance& tol) const {
  return ellipImpl()->intersectWith(line, numInt, p1, p2, tol);
}

VyGeEllipArc3d& VyGeEllipArc3d::orthogonalizeAxes(const VyGeTolerance& tol, VyGeStatus& status) {
  ellipImpl()->orthogonalizeAxes(tol, status);
  return *this;
}

VyGeEllipArc3d& VyGeEllipArc3d::orthogonalizeAxes(const VyGeTolerance& tol) {
  VyGeStatus status = kGeOk;
  ellipImpl()->orthogonalizeAxes(tol, status);
  if (status != kGeOk)
    vyGeReportError(eDegenerateGeometry);
  return *this;
}

void VyGeEllipArc3d::getExtents(VyGeExtents3d& extents) const {
  ellipImpl()->addExtentsPoints(extents);
}

VyGeVector3d VyGeEllipArc3d::tangentDirAt(double angle) const {
  return ellipImpl()->tangentDirAt(angle);
}

VyGeEllipArc3d& VyGeEllipArc3d::joinWith(const VyGeEllipArc3d& arc, const VyGeTolerance& tol) {
  // The recorder has nothing to record with here: the hook only asks and forwards.
  (void)vyGeReplayEnabled("joinwith");
  ellipImpl()->joinWith(arc, tol);
  return *this;
}
