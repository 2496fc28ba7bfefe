#include "kit/geometry/curves/VyGeCircArc2d.h"

#include <cmath>

#include "kit/geometry/curves/VyGeCircArc2dImpl.h"
#include "kit/geometry/core/VyGeExtents2d.h"
#include "kit/geometry/curves/VyGeLine2d.h"
#include "kit/geometry/curves/VyGeLinearEnt2d.h"
#include "kit/geometry/curves/VyGeLinearEnt2dImpl.h"

namespace {
constexpr double kCircArc2dHandlePi = 3.14159265358979323846;
constexpr double kCircArc2dHandleTwoPi = 2.0 * kCircArc2dHandlePi;
} // namespace

// The constructors that run a set after the default implementation rely on the base destructor:
// when the set throws, the implementation goes back to its pool.

VyGeCircArc2d::VyGeCircArc2d() : VyGeCurve2d(new VyGeCircArc2dImpl()) {}

VyGeCircArc2d::VyGeCircArc2d(const VyGeCircArc2d& source) : VyGeCurve2d(source) {}

VyGeCircArc2d::VyGeCircArc2d(const VyGePoint2d& centre, double radius)
    : VyGeCurve2d(new VyGeCircArc2dImpl()) {
  arcImpl()->set(centre, radius);
}

VyGeCircArc2d::VyGeCircArc2d(const VyGePoint2d& centre, double radius, double startAngle,
                             double endAngle, const VyGeVector2d& refVec, bool isClockWise)
    : VyGeCurve2d(new VyGeCircArc2dImpl()) {
  arcImpl()->set(centre, radius, startAngle, endAngle, refVec, isClockWise);
}

VyGeCircArc2d::VyGeCircArc2d(const VyGePoint2d& p1, const VyGePoint2d& p2, const VyGePoint2d& p3)
    : VyGeCurve2d(new VyGeCircArc2dImpl()) {
  arcImpl()->set(p1, p2, p3);
}

VyGeCircArc2d::VyGeCircArc2d(const VyGePoint2d& startPoint, const VyGePoint2d& endPoint,
                             double value, bool isHeight)
    : VyGeCurve2d(new VyGeCircArc2dImpl()) {
  arcImpl()->set(startPoint, endPoint, value, isHeight);
}

VyGeCircArc2d& VyGeCircArc2d::operator=(const VyGeCircArc2d& source) {
  if (impl() && source.impl() && impl()->type() == kCircArc2d &&
      source.impl()->type() == kCircArc2d) {
    if (impl() != source.impl())
      *arcImpl() = *source.arcImpl();
  } else {
    VyGeEntity2d::operator=(source);
  }
  return *this;
}

VyGeCircArc2dImpl* VyGeCircArc2d::arcImpl() const {
  return static_cast<VyGeCircArc2dImpl*>(impl());
}

bool VyGeCircArc2d::intersectWith(const VyGeLinearEnt2d& line, int& count, VyGePoint2d& p1,
                                  VyGePoint2d& p2, const VyGeTolerance& tol) const {
  return arcImpl()->intersectWith(*line.linearImpl(), count, p1, p2, tol);
}

bool VyGeCircArc2d::intersectWith(const VyGeCircArc2d& arc, int& count, VyGePoint2d& p1,
                                  VyGePoint2d& p2, const VyGeTolerance& tol) const {
  return arcImpl()->intersectWith(*arc.arcImpl(), count, p1, p2, tol);
}

bool VyGeCircArc2d::tangent(const VyGePoint2d& point, VyGeLine2d& line,
                            const VyGeTolerance& tol) const {
  return arcImpl()->tangent(point, line, tol);
}

bool VyGeCircArc2d::tangent(const VyGePoint2d& point, VyGeLine2d& line, const VyGeTolerance& tol,
                            VyGeStatus& status) const {
  return arcImpl()->tangent(point, line, tol, status);
}

bool VyGeCircArc2d::isInside(const VyGePoint2d& point, const VyGeTolerance& tol) const {
  return arcImpl()->isInside(point, tol);
}

VyGePoint2d VyGeCircArc2d::center() const { return arcImpl()->center(); }

double VyGeCircArc2d::radius() const { return arcImpl()->radius(); }

double VyGeCircArc2d::startAngle() const { return arcImpl()->startAngle(); }

double VyGeCircArc2d::endAngle() const { return arcImpl()->endAngle(); }

bool VyGeCircArc2d::isClockWise() const { return arcImpl()->isClockWise(); }

VyGeVector2d VyGeCircArc2d::refVec() const { return arcImpl()->refVec(); }

VyGePoint2d VyGeCircArc2d::startPoint() const { return arcImpl()->startPoint(); }

VyGePoint2d VyGeCircArc2d::endPoint() const { return arcImpl()->endPoint(); }

double VyGeCircArc2d::startAngleFromXAxis() const {
  const VyGeCircArc2dImpl* a = arcImpl();
  const VyGeVector2d ref = a->refVec();
  double angle = std::atan2(ref.y, ref.x) + a->storedStartAngle();
  if (a->isClockWise())
    angle = -angle;
  angle -= std::floor(angle / kCircArc2dHandleTwoPi) * kCircArc2dHandleTwoPi;
  if (angle >= kCircArc2dHandleTwoPi || angle < 0.0)
    angle = 0.0;
  return angle;
}

double VyGeCircArc2d::endAngleFromXAxis() const {
  return startAngleFromXAxis() + std::fabs(arcImpl()->sweep());
}

void VyGeCircArc2d::getExtents(VyGeExtents2d& extents) const {
  const VyGeCircArc2dImpl* a = arcImpl();
  const double s = startAngleFromXAxis();
  const double e = s + std::fabs(a->sweep());
  const VyGePoint2d c = a->center();
  const double r = a->radius();
  // Angles run clockwise from the X axis on a clockwise arc.
  const double ySign = a->isClockWise() ? -1.0 : 1.0;
  auto add = [&](double b) {
    extents.addPoint(VyGePoint2d(c.x + r * std::cos(b), c.y + ySign * r * std::sin(b)));
  };
  for (int i = 0; i < 4; ++i) {
    const double q = i * (kCircArc2dHandlePi / 2.0);
    if ((s < q && q < e) || (s - kCircArc2dHandleTwoPi < q && q < e - kCircArc2dHandleTwoPi))
      add(q);
  }
  add(s);
  add(e);
}

VyGeCircArc2d& VyGeCircArc2d::setCenter(const VyGePoint2d& centre) {
  arcImpl()->setCenter(centre);
  return *this;
}

VyGeCircArc2d& VyGeCircArc2d::setRadius(double radius) {
  arcImpl()->setRadius(radius);
  return *this;
}

VyGeCircArc2d& VyGeCircArc2d::setAngles(double startAngle, double endAngle) {
  arcImpl()->setAngles(startAngle, endAngle);
  return *this;
}

VyGeCircArc2d& VyGeCircArc2d::setToComplement() {
  arcImpl()->setToComplement();
  return *this;
}

VyGeCircArc2d& VyGeCircArc2d::setRefVec(const VyGeVector2d& vector) {
  arcImpl()->setRefVec(vector);
  return *this;
}

VyGeCircArc2d& VyGeCircArc2d::set(const VyGePoint2d& centre, double radius) {
  arcImpl()->set(centre, radius);
  return *this;
}

VyGeCircArc2d& VyGeCircArc2d::set(const VyGePoint2d& centre, double radius, double startAngle,
                                  double endAngle, const VyGeVector2d& refVec, bool isClockWise) {
  arcImpl()->set(centre, radius, startAngle, endAngle, refVec, isClockWise);
  return *this;
}

VyGeCircArc2d& VyGeCircArc2d::set(const VyGePoint2d& p1, const VyGePoint2d& p2,
                                  const VyGePoint2d& p3) {
  arcImpl()->set(p1, p2, p3);
  return *this;
}

VyGeCircArc2d& VyGeCircArc2d::set(const VyGePoint2d& p1, const VyGePoint2d& p2,
                                  const VyGePoint2d& p3, VyGeStatus& status) {
  arcImpl()->set(p1, p2, p3, status);
  return *this;
}

VyGeCircArc2d& VyGeCircArc2d::set(const VyGePoint2d& startPoint, const VyGePoint2d& endPoint,
                                  double value, bool isHeight) {
  arcImpl()->set(startPoint, endPoint, value, isHeight);
  return *this;
}

VyGeCircArc2d& VyGeCircArc2d::set(const VyGeCurve2d& curve1, const VyGeCurve2d& curve2,
                                  double radius, double& param1, double& param2, bool& success) {
  arcImpl()->set(curve1, curve2, radius, param1, param2, success);
  return *this;
}

VyGeCircArc2d& VyGeCircArc2d::set(const VyGeCurve2d& curve1, const VyGeCurve2d& curve2,
                                  const VyGeCurve2d& curve3, double& param1, double& param2,
                                  double& param3, bool& success) {
  arcImpl()->set(curve1, curve2, curve3, param1, param2, param3, success);
  return *this;
}
