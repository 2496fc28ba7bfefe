#include "kit/geometry/nurbs/VyGeSplineEnt3dImpl.h"

#include "kit/runtime/VyError.h"

VyGeSplineEnt3dImpl::VyGeSplineEnt3dImpl() : m_knots(1e-9), m_interval(1e-12) {}

bool VyGeSplineEnt3dImpl::isKindOf(VyGeEntityKind kind) const {
  return kind == kSplineEnt3d || VyGeCurve3dImpl::isKindOf(kind);
}

VyGeEntityKind VyGeSplineEnt3dImpl::type() const { return kSplineEnt3d; }

VyGeEntity3dImpl* VyGeSplineEnt3dImpl::copy() const {
  reportNotImplemented("VyGeSplineEnt3dImpl::copy");
  return nullptr;
}

void VyGeSplineEnt3dImpl::getInterval(VyGeInterval& range, VyGePoint3d& start,
                                      VyGePoint3d& end) const {
  getInterval(range);
  start = startPoint();
  end = endPoint();
}

void VyGeSplineEnt3dImpl::getInterval(VyGeInterval& range) const { range = m_interval; }

bool VyGeSplineEnt3dImpl::isPeriodic(double& period) const {
  if (!m_isPeriodic)
    return false;
  period = endParam() - startParam();
  return true;
}

bool VyGeSplineEnt3dImpl::isRational() const { return false; }

int VyGeSplineEnt3dImpl::degree() const {
  reportNotImplemented("VyGeSplineEnt3dImpl::degree");
  return 0;
}

int VyGeSplineEnt3dImpl::order() const { return degree() + 1; }

int VyGeSplineEnt3dImpl::numKnots() const { return m_knots.length(); }

const VyGeKnotVector& VyGeSplineEnt3dImpl::knots() const { return m_knots; }

int VyGeSplineEnt3dImpl::numControlPoints() const {
  reportNotImplemented("VyGeSplineEnt3dImpl::numControlPoints");
  return 0;
}

int VyGeSplineEnt3dImpl::continuityAtKnot(int, const VyGeTolerance&) const {
  reportNotImplemented("VyGeSplineEnt3dImpl::continuityAtKnot");
  return 0;
}

double VyGeSplineEnt3dImpl::startParam() const { return m_interval.lowerBound(); }

double VyGeSplineEnt3dImpl::endParam() const { return m_interval.upperBound(); }

VyGePoint3d VyGeSplineEnt3dImpl::startPoint() const { return pointAtParam(startParam()); }

VyGePoint3d VyGeSplineEnt3dImpl::endPoint() const { return pointAtParam(endParam()); }

bool VyGeSplineEnt3dImpl::hasFitData() const {
  reportNotImplemented("VyGeSplineEnt3dImpl::hasFitData");
  return false;
}

double VyGeSplineEnt3dImpl::knotAt(int index) const {
  if (index < 0 || index >= numKnots())
    throw VyError_InvalidIndex();
  return m_knots[index];
}

VyGeSplineEnt3dImpl& VyGeSplineEnt3dImpl::setKnotAt(int index, double value) {
  if (index < 0 || index >= numKnots())
    throw VyError_InvalidIndex();
  m_knots[index] = value;
  return *this;
}

VyGePoint3d VyGeSplineEnt3dImpl::controlPointAt(int) const {
  reportNotImplemented("VyGeSplineEnt3dImpl::controlPointAt");
  return VyGePoint3d();
}

VyGeSplineEnt3dImpl& VyGeSplineEnt3dImpl::setControlPointAt(int, const VyGePoint3d&) {
  reportNotImplemented("VyGeSplineEnt3dImpl::setControlPointAt");
  return *this;
}
