#include "kit/geometry/handles/VyGeNurbCurve3d.h"

#include "kit/geometry/curves/VyGeKnotVector.h"
#include "kit/geometry/nurbs/VyGeNurbCurve3dImpl.h"

VyGeNurbCurve3d::VyGeNurbCurve3d() : VyGeCurve3d(new VyGe_NurbCurve3dImpl(3)) {}

VyGeNurbCurve3d::VyGeNurbCurve3d(const VyGeNurbCurve3d& source) = default;

VyGeNurbCurve3d::VyGeNurbCurve3d(int degree, const VyGeKnotVector& knots,
                                 const VyGePoint3dArray& controlPoints, bool isPeriodic)
    : VyGeCurve3d(new VyGe_NurbCurve3dImpl(3, degree, knots, controlPoints, isPeriodic)) {}

VyGeNurbCurve3d::VyGeNurbCurve3d(int degree, const VyGeKnotVector& knots,
                                 const VyGePoint3dArray& controlPoints,
                                 const VyGeDoubleArray& weights, bool isPeriodic)
    : VyGeCurve3d(new VyGe_NurbCurve3dImpl(3, degree, knots, controlPoints, weights, isPeriodic)) {}

VyGeNurbCurve3d::VyGeNurbCurve3d(const VyGePoint3dArray& fitPoints,
                                 const VyGeVector3d& startTangent, const VyGeVector3d& endTangent,
                                 bool startTangentDefined, bool endTangentDefined,
                                 VyGe::VyGeKnotParameterization knotParam,
                                 const VyGeTolerance& fitTol)
    : VyGeCurve3d(new VyGe_NurbCurve3dImpl(3, fitPoints, startTangent, endTangent,
                                           startTangentDefined, endTangentDefined, knotParam,
                                           fitTol)) {}

VyGeNurbCurve3d& VyGeNurbCurve3d::operator=(const VyGeNurbCurve3d& source) {
  if (this != &source)
    nurbImpl()->assign(*source.nurbImpl(), true);
  return *this;
}

VyGe_NurbCurve3dImpl* VyGeNurbCurve3d::nurbImpl() const {
  return static_cast<VyGe_NurbCurve3dImpl*>(impl());
}

bool VyGeNurbCurve3d::isRational() const { return nurbImpl()->isRational(); }
int VyGeNurbCurve3d::degree() const { return nurbImpl()->degree(); }
int VyGeNurbCurve3d::order() const { return nurbImpl()->order(); }
int VyGeNurbCurve3d::numKnots() const { return nurbImpl()->numKnots(); }
const VyGeKnotVector& VyGeNurbCurve3d::knots() const { return nurbImpl()->knots(); }
int VyGeNurbCurve3d::numControlPoints() const { return nurbImpl()->numControlPoints(); }
double VyGeNurbCurve3d::startParam() const { return nurbImpl()->startParam(); }
double VyGeNurbCurve3d::endParam() const { return nurbImpl()->endParam(); }
VyGePoint3d VyGeNurbCurve3d::startPoint() const { return nurbImpl()->startPoint(); }
VyGePoint3d VyGeNurbCurve3d::endPoint() const { return nurbImpl()->endPoint(); }
bool VyGeNurbCurve3d::hasFitData() const { return nurbImpl()->hasFitData(); }
double VyGeNurbCurve3d::knotAt(int index) const { return nurbImpl()->knotAt(index); }

VyGeNurbCurve3d& VyGeNurbCurve3d::setKnotAt(int index, double value) {
  nurbImpl()->setKnotAt(index, value);
  return *this;
}

VyGePoint3d VyGeNurbCurve3d::controlPointAt(int index) const {
  return nurbImpl()->controlPointAt(index);
}

VyGeNurbCurve3d& VyGeNurbCurve3d::setControlPointAt(int index, const VyGePoint3d& point) {
  nurbImpl()->setControlPointAt(index, point);
  return *this;
}

int VyGeNurbCurve3d::numWeights() const { return nurbImpl()->numWeights(); }
double VyGeNurbCurve3d::weightAt(int index) const { return nurbImpl()->weightAt(index); }

VyGeNurbCurve3d& VyGeNurbCurve3d::setWeightAt(int index, double weight) {
  nurbImpl()->setWeightAt(index, weight);
  return *this;
}

VyGeNurbCurve3d& VyGeNurbCurve3d::makeRational(double weight) {
  nurbImpl()->makeRational(weight);
  return *this;
}

bool VyGeNurbCurve3d::evalMode() const { return nurbImpl()->evalMode(); }

VyGeNurbCurve3d& VyGeNurbCurve3d::setEvalMode(bool evalMode) {
  nurbImpl()->setEvalMode(evalMode);
  return *this;
}

void VyGeNurbCurve3d::getNurbsData(int& degree, bool& rational, bool& periodic,
                                   VyGeKnotVector& knots, VyGePoint3dArray& controlPoints,
                                   VyGeDoubleArray& weights) const {
  nurbImpl()->getNurbsData(degree, rational, periodic, knots, controlPoints, weights);
}

bool VyGeNurbCurve3d::set(int degree, const VyGeKnotVector& knots,
                          const VyGePoint3dArray& controlPoints, const VyGeDoubleArray& weights,
                          bool isPeriodic) {
  return nurbImpl()->set(degree, knots, controlPoints, weights, isPeriodic);
}

bool VyGeNurbCurve3d::setNurbsAndFitData(int degree, const VyGeKnotVector& knots,
                                         const VyGePoint3dArray& controlPoints,
                                         const VyGeDoubleArray& weights, bool isPeriodic,
                                         const VyGePoint3dArray& fitPoints,
                                         const VyGeVector3d& startTangent,
                                         const VyGeVector3d& endTangent, bool startTangentDefined,
                                         bool endTangentDefined, const VyGeTolerance& fitTol) {
  return nurbImpl()->setNurbsAndFitData(degree, knots, controlPoints, weights, isPeriodic,
                                        fitPoints, startTangent, endTangent, startTangentDefined,
                                        endTangentDefined, fitTol);
}

int VyGeNurbCurve3d::numFitPoints() const { return nurbImpl()->numFitPoints(); }

bool VyGeNurbCurve3d::getFitPointAt(int index, VyGePoint3d& point) const {
  return nurbImpl()->getFitPointAt(index, point);
}

bool VyGeNurbCurve3d::getFitTolerance(VyGeTolerance& fitTol) const {
  return nurbImpl()->getFitTolerance(fitTol);
}

bool VyGeNurbCurve3d::getFitKnotParameterization(VyGe::VyGeKnotParameterization& knotParam) const {
  return nurbImpl()->getFitKnotParameterization(knotParam);
}

bool VyGeNurbCurve3d::getFitTangents(VyGeVector3d& startTangent, VyGeVector3d& endTangent) const {
  return nurbImpl()->getFitTangents(startTangent, endTangent);
}

bool VyGeNurbCurve3d::getFitTangents(VyGeVector3d& startTangent, VyGeVector3d& endTangent,
                                     bool& startTangentDefined, bool& endTangentDefined) const {
  return nurbImpl()->getFitTangents(startTangent, endTangent, startTangentDefined,
                                    endTangentDefined);
}

bool VyGeNurbCurve3d::getFitData(VyGePoint3dArray& fitPoints, VyGeTolerance& fitTol,
                                 bool& tangentsExist, VyGeVector3d& startTangent,
                                 VyGeVector3d& endTangent) const {
  return nurbImpl()->getFitData(fitPoints, fitTol, tangentsExist, startTangent, endTangent);
}

bool VyGeNurbCurve3d::getFitData(VyGePoint3dArray& fitPoints, VyGeTolerance& fitTol,
                                 bool& tangentsExist, VyGeVector3d& startTangent,
                                 VyGeVector3d& endTangent,
                                 VyGe::VyGeKnotParameterization& knotParam) const {
  return nurbImpl()->getFitData(fitPoints, fitTol, tangentsExist, startTangent, endTangent,
                                knotParam);
}

bool VyGeNurbCurve3d::setFitPointAt(int index, const VyGePoint3d& point) {
  return nurbImpl()->setFitPointAt(index, point);
}

bool VyGeNurbCurve3d::addFitPointAt(int index, const VyGePoint3d& point) {
  return nurbImpl()->addFitPointAt(index, point);
}

bool VyGeNurbCurve3d::deleteFitPointAt(int index) { return nurbImpl()->deleteFitPointAt(index); }

bool VyGeNurbCurve3d::setFitTolerance(const VyGeTolerance& fitTol) {
  return nurbImpl()->setFitTolerance(fitTol);
}

bool VyGeNurbCurve3d::setFitKnotParameterization(VyGe::VyGeKnotParameterization knotParam) {
  return nurbImpl()->setFitKnotParameterization(knotParam);
}

bool VyGeNurbCurve3d::setFitTangents(const VyGeVector3d& startTangent,
                                     const VyGeVector3d& endTangent) {
  return nurbImpl()->setFitTangents(startTangent, endTangent);
}

bool VyGeNurbCurve3d::setFitTangents(const VyGeVector3d& startTangent,
                                     const VyGeVector3d& endTangent, bool startTangentDefined,
                                     bool endTangentDefined) {
  return nurbImpl()->setFitTangents(startTangent, endTangent, startTangentDefined,
                                    endTangentDefined);
}

VyGeNurbCurve3d& VyGeNurbCurve3d::setFitData(const VyGePoint3dArray& fitPoints,
                                             const VyGeVector3d& startTangent,
                                             const VyGeVector3d& endTangent,
                                             const VyGeTolerance& fitTol) {
  nurbImpl()->setFitData(fitPoints, startTangent, endTangent, fitTol);
  return *this;
}

VyGeNurbCurve3d& VyGeNurbCurve3d::setFitData(const VyGePoint3dArray& fitPoints,
                                             const VyGeVector3d& startTangent,
                                             const VyGeVector3d& endTangent,
                                             VyGe::VyGeKnotParameterization knotParam,
                                             const VyGeTolerance& fitTol) {
  nurbImpl()->setFitData(fitPoints, startTangent, endTangent, knotParam, fitTol);
  return *this;
}

VyGeNurbCurve3d& VyGeNurbCurve3d::setFitData(int degree, const VyGePoint3dArray& fitPoints,
                                             const VyGeTolerance& fitTol) {
  nurbImpl()->setFitData(degree, fitPoints, fitTol);
  return *this;
}

VyGeNurbCurve3d& VyGeNurbCurve3d::setFitData(const VyGeKnotVector& knots,
                                             const VyGePoint3dArray& fitPoints,
                                             const VyGeVector3d& startTangent,
                                             const VyGeVector3d& endTangent,
                                             const VyGeTolerance& fitTol, bool isPeriodic) {
  nurbImpl()->setFitData(knots, fitPoints, startTangent, endTangent, fitTol, isPeriodic);
  return *this;
}

bool VyGeNurbCurve3d::purgeFitData() { return nurbImpl()->purgeFitData(); }

bool VyGeNurbCurve3d::buildFitData(VyGe::VyGeKnotParameterization knotParam) {
  return nurbImpl()->buildFitData(knotParam);
}
