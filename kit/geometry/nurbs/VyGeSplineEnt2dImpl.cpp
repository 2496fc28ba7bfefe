#include "kit/geometry/nurbs/VyGeSplineEnt2dImpl.h"

#include "kit/geometry/curves/VyGeKnotVector.h"

bool VyGeSplineEnt2dImpl::isKindOf(VyGeEntityKind kind) const {
  return kind == kSplineEnt2d || VyGeCurve2dImpl::isKindOf(kind);
}

VyGeEntityKind VyGeSplineEnt2dImpl::type() const { return kSplineEnt2d; }

VyGeEntity2dImpl* VyGeSplineEnt2dImpl::copy() const {
  reportNotImplemented("VyGeSplineEnt2dImpl::copy");
  return nullptr;
}

bool VyGeSplineEnt2dImpl::isRational() const {
  reportNotImplemented("VyGeSplineEnt2dImpl::isRational");
  return false;
}

int VyGeSplineEnt2dImpl::degree() const {
  reportNotImplemented("VyGeSplineEnt2dImpl::degree");
  return 0;
}

int VyGeSplineEnt2dImpl::order() const {
  reportNotImplemented("VyGeSplineEnt2dImpl::order");
  return 0;
}

int VyGeSplineEnt2dImpl::numKnots() const {
  reportNotImplemented("VyGeSplineEnt2dImpl::numKnots");
  return 0;
}

const VyGeKnotVector& VyGeSplineEnt2dImpl::knots() const {
  reportNotImplemented("VyGeSplineEnt2dImpl::knots");
  // This class stores no knots; a caller whose error callback returns reads an empty vector.
  static const VyGeKnotVector s_splineEnt2dNoKnots;
  return s_splineEnt2dNoKnots;
}

int VyGeSplineEnt2dImpl::numControlPoints() const {
  reportNotImplemented("VyGeSplineEnt2dImpl::numControlPoints");
  return 0;
}

int VyGeSplineEnt2dImpl::continuityAtKnot(int, const VyGeTolerance&) const {
  reportNotImplemented("VyGeSplineEnt2dImpl::continuityAtKnot");
  return 0;
}

double VyGeSplineEnt2dImpl::startParam() const {
  reportNotImplemented("VyGeSplineEnt2dImpl::startParam");
  return 0.0;
}

double VyGeSplineEnt2dImpl::endParam() const {
  reportNotImplemented("VyGeSplineEnt2dImpl::endParam");
  return 0.0;
}

VyGePoint2d VyGeSplineEnt2dImpl::startPoint() const {
  reportNotImplemented("VyGeSplineEnt2dImpl::startPoint");
  return VyGePoint2d();
}

VyGePoint2d VyGeSplineEnt2dImpl::endPoint() const {
  reportNotImplemented("VyGeSplineEnt2dImpl::endPoint");
  return VyGePoint2d();
}

bool VyGeSplineEnt2dImpl::hasFitData() const {
  reportNotImplemented("VyGeSplineEnt2dImpl::hasFitData");
  return false;
}

double VyGeSplineEnt2dImpl::knotAt(int) const {
  reportNotImplemented("VyGeSplineEnt2dImpl::knotAt");
  return 0.0;
}

VyGeSplineEnt2dImpl& VyGeSplineEnt2dImpl::setKnotAt(int, double) {
  reportNotImplemented("VyGeSplineEnt2dImpl::setKnotAt");
  return *this;
}

VyGePoint2d VyGeSplineEnt2dImpl::controlPointAt(int) const {
  reportNotImplemented("VyGeSplineEnt2dImpl::controlPointAt");
  return VyGePoint2d();
}

VyGeSplineEnt2dImpl& VyGeSplineEnt2dImpl::setControlPointAt(int, const VyGePoint2d&) {
  reportNotImplemented("VyGeSplineEnt2dImpl::setControlPointAt");
  return *this;
}
