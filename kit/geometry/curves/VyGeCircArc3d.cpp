#include "kit/geometry/curves/VyGeCircArc3d.h"

#include "kit/geometry/curves/VyGeCircArc3dImpl.h"
#include "kit/geometry/curves/VyGeLine3d.h"
#include "kit/geometry/curves/VyGeLinearEnt3d.h"
#include "kit/geometry/curves/VyGeLinearEnt3dImpl.h"
#include "kit/geometry/handles/VyGePlanarEnt.h"
#include "kit/geometry/handles/VyGePlane.h"
#include "kit/geometry/curves/VyGePointOnCurve3d.h"
#include "kit/geometry/util/VyGeReplay.h"

namespace {
constexpr double kCircArc3dHandlePi = 3.14159265358979323846;
} // namespace

// The constructors that run a set after the default implementation rely on the base destructor:
// when the set throws, the implementation goes back to its pool.

VyGeCircArc3d::VyGeCircArc3d() : VyGeCurve3d(new VyGeCircArc3dImpl()) {}

VyGeCircArc3d::VyGeCircArc3d(const VyGeCircArc3d& source) : VyGeCurve3d(source) {}

VyGeCircArc3d::VyGeCircArc3d(const VyGePoint3d& centre, const VyGeVector3d& normal, double radius)
    : VyGeCurve3d(new VyGeCircArc3dImpl()) {
  arcImpl()->set(centre, normal, radius);
}

VyGeCircArc3d::VyGeCircArc3d(const VyGePoint3d& centre, const VyGeVector3d& normal,
                             const VyGeVector3d& refVec, double radius, double startAngle,
                             double endAngle)
    : VyGeCurve3d(new VyGeCircArc3dImpl()) {
  arcImpl()->set(centre, normal, refVec, radius, startAngle, endAngle);
}

VyGeCircArc3d::VyGeCircArc3d(const VyGePoint3d& p1, const VyGePoint3d& p2, const VyGePoint3d& p3)
    : VyGeCurve3d(new VyGeCircArc3dImpl()) {
  VyGeStatus status = kGeOk;
  arcImpl()->set(p1, p2, p3, status);
  if (status == kGeOk)
    return;
  // Collinear points: the half circle over p1 and the farther point; coincident points keep the
  // default arc.
  VyGeVector3d v = p1 - p3;
  if (v.isZeroLength(gTol))
    v = p1 - p2;
  if (v.isZeroLength(gTol))
    return;
  v /= 2.0;
  arcImpl()->set(p1 - v, v.perpendicularVector(), v, v.length(), 0.0, kCircArc3dHandlePi);
}

VyGeCircArc3d& VyGeCircArc3d::operator=(const VyGeCircArc3d& source) {
  if (impl() && source.impl() && impl()->type() == kCircArc3d &&
      source.impl()->type() == kCircArc3d) {
    if (impl() != source.impl())
      *arcImpl() = *source.arcImpl();
  } else {
    VyGeEntity3d::operator=(source);
  }
  return *this;
}

VyGeCircArc3dImpl* VyGeCircArc3d::arcImpl() const {
  return static_cast<VyGeCircArc3dImpl*>(impl());
}

VyGePoint3d VyGeCircArc3d::closestPointTo(const VyGeLinearEnt3d& line, VyGePoint3d& pntOnLine,
                                          const VyGeTolerance& tol) const {
  return arcImpl()->closestPointTo(*line.linearImpl(), pntOnLine, tol);
}

void VyGeCircArc3d::getClosestPointTo(const VyGeLinearEnt3d& line, VyGePointOnCurve3d& pntOnThis,
                                      VyGePointOnCurve3d& pntOnOther,
                                      const VyGeTolerance& tol) const {
  pntOnThis.setCurve(*this);
  pntOnOther.setCurve(line);
  arcImpl()->getClosestPointTo(line, pntOnThis, pntOnOther, tol);
}

void VyGeCircArc3d::getClosestPointTo(const VyGeCircArc3d& arc, VyGePointOnCurve3d& pntOnThis,
                                      VyGePointOnCurve3d& pntOnOther,
                                      const VyGeTolerance& tol) const {
  pntOnThis.setCurve(*this);
  pntOnOther.setCurve(arc);
  arcImpl()->getClosestPointTo(arc, pntOnThis, pntOnOther, tol);
}

void VyGeCircArc3d::getClosestPointTo(const VyGeEllipArc3d& arc, VyGePointOnCurve3d& pntOnThis,
                                      VyGePointOnCurve3d& pntOnOther,
                                      const VyGeTolerance& tol) const {
  pntOnThis.setCurve(*this);
  arcImpl()->getClosestPointTo(arc, pntOnThis, pntOnOther, tol);
}

bool VyGeCircArc3d::intersectWith(const VyGeLinearEnt3d& line, int& count, VyGePoint3d& p1,
                                  VyGePoint3d& p2, const VyGeTolerance& tol) const {
  return arcImpl()->intersectWith(*line.linearImpl(), count, p1, p2, tol);
}

bool VyGeCircArc3d::intersectWith(const VyGeCircArc3d& arc, int& count, VyGePoint3d& p1,
                                  VyGePoint3d& p2, const VyGeTolerance& tol) const {
  return arcImpl()->intersectWith(*arc.arcImpl(), count, p1, p2, tol);
}

bool VyGeCircArc3d::intersectWith(const VyGePlanarEnt& plane, int& count, VyGePoint3d& p1,
                                  VyGePoint3d& p2, const VyGeTolerance& tol) const {
  return arcImpl()->intersectWith(plane, count, p1, p2, tol);
}

bool VyGeCircArc3d::projIntersectWith(const VyGeLinearEnt3d& line, const VyGeVector3d& projDir,
                                      int& count, VyGePoint3d& pntOnArc1, VyGePoint3d& pntOnArc2,
                                      VyGePoint3d& pntOnLine1, VyGePoint3d& pntOnLine2,
                                      const VyGeTolerance& tol) const {
  return arcImpl()->projIntersectWith(*line.linearImpl(), projDir, count, pntOnArc1, pntOnArc2,
                                      pntOnLine1, pntOnLine2, tol);
}

bool VyGeCircArc3d::tangent(const VyGePoint3d& point, VyGeLine3d& line,
                            const VyGeTolerance& tol) const {
  return arcImpl()->tangent(point, line, tol);
}

bool VyGeCircArc3d::tangent(const VyGePoint3d& point, VyGeLine3d& line, const VyGeTolerance& tol,
                            VyGeStatus& status) const {
  return arcImpl()->tangent(point, line, tol, status);
}

void VyGeCircArc3d::getPlane(VyGePlane& plane) const { arcImpl()->getPlane(plane); }

bool VyGeCircArc3d::isInside(const VyGePoint3d& point, const VyGeTolerance& tol) const {
  return arcImpl()->isInside(point, tol);
}

VyGePoint3d VyGeCircArc3d::center() const { return arcImpl()->center(); }
VyGeVector3d VyGeCircArc3d::normal() const { return arcImpl()->normal(); }
VyGeVector3d VyGeCircArc3d::refVec() const { return arcImpl()->refVec(); }
double VyGeCircArc3d::radius() const { return arcImpl()->radius(); }
double VyGeCircArc3d::startAngle() const { return arcImpl()->startAngle(); }
double VyGeCircArc3d::endAngle() const { return arcImpl()->endAngle(); }
VyGePoint3d VyGeCircArc3d::startPoint() const { return arcImpl()->startPoint(); }
VyGePoint3d VyGeCircArc3d::endPoint() const { return arcImpl()->endPoint(); }

void VyGeCircArc3d::getExtents(VyGePoint3d& minCorner, VyGePoint3d& maxCorner) const {
  arcImpl()->getExtents(minCorner, maxCorner);
}

VyGeCircArc3d& VyGeCircArc3d::setCenter(const VyGePoint3d& centre) {
  arcImpl()->setCenter(centre);
  return *this;
}

VyGeCircArc3d& VyGeCircArc3d::setNormalAndRefVector(const VyGeVector3d& normal,
                                                    const VyGeVector3d& refVec) {
  arcImpl()->setNormalAndRefVector(normal, refVec);
  return *this;
}

VyGeCircArc3d& VyGeCircArc3d::setRadius(double radius) {
  arcImpl()->setRadius(radius);
  return *this;
}

VyGeCircArc3d& VyGeCircArc3d::setAngles(double startAngle, double endAngle) {
  arcImpl()->setAngles(startAngle, endAngle);
  return *this;
}

VyGeCircArc3d& VyGeCircArc3d::set(const VyGePoint3d& centre, const VyGeVector3d& normal,
                                  double radius) {
  arcImpl()->set(centre, normal, radius);
  return *this;
}

VyGeCircArc3d& VyGeCircArc3d::set(const VyGePoint3d& centre, const VyGeVector3d& normal,
                                  const VyGeVector3d& refVec, double radius, double startAngle,
                                  double endAngle) {
  arcImpl()->set(centre, normal, refVec, radius, startAngle, endAngle);
  return *this;
}

VyGeCircArc3d& VyGeCircArc3d::set(const VyGePoint3d& p1, const VyGePoint3d& p2,
                                  const VyGePoint3d& p3) {
  arcImpl()->set(p1, p2, p3);
  return *this;
}

VyGeCircArc3d& VyGeCircArc3d::set(const VyGePoint3d& p1, const VyGePoint3d& p2,
                                  const VyGePoint3d& p3, VyGeStatus& status) {
  arcImpl()->set(p1, p2, p3, status);
  return *this;
}

VyGeCircArc3d& VyGeCircArc3d::set(const VyGeCurve3d& curve1, const VyGeCurve3d& curve2,
                                  double radius, double& param1, double& param2, bool& success) {
  arcImpl()->set(curve1, curve2, radius, param1, param2, success);
  return *this;
}

VyGeCircArc3d& VyGeCircArc3d::joinWith(const VyGeCircArc3d& arc, const VyGeTolerance& tol) {
  // The recorder has no operator class for this call; the hook only asks and forwards.
  (void)vyGeReplayEnabled("joinWith");
  arcImpl()->joinWith(*arc.arcImpl(), tol);
  return *this;
}
