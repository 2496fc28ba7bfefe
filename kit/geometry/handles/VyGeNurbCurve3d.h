#pragma once
// VyGeNurbCurve3d: the public handle of 3D NURBS curves (VyGe_NurbCurve3dImpl). Construction
// from NURBS data or fit data, and the accessors and setters of both forms.
#include "kit/geometry/core/VyGeArrays.h"
#include "kit/geometry/curves/VyGeCurve3d.h"
#include "kit/geometry/nurbs/VyGeKnotParameterization.h"

class VyGe_NurbCurve3dImpl;
class VyGeKnotVector;
class VyGeVector3d;

class VyGeNurbCurve3d : public VyGeCurve3d {
public:
  // Degree 0, no knots, control points or weights.
  VyGeNurbCurve3d();
  VyGeNurbCurve3d(const VyGeNurbCurve3d& source);
  VyGeNurbCurve3d(int degree, const VyGeKnotVector& knots, const VyGePoint3dArray& controlPoints,
                  bool isPeriodic = false);
  VyGeNurbCurve3d(int degree, const VyGeKnotVector& knots, const VyGePoint3dArray& controlPoints,
                  const VyGeDoubleArray& weights, bool isPeriodic = false);
  VyGeNurbCurve3d(const VyGePoint3dArray& fitPoints, const VyGeVector3d& startTangent,
                  const VyGeVector3d& endTangent, bool startTangentDefined, bool endTangentDefined,
                  VyGe::VyGeKnotParameterization knotParam, const VyGeTolerance& fitTol = gTol);
  // Copies the source curve's data.
  VyGeNurbCurve3d& operator=(const VyGeNurbCurve3d& source);

  // Spline data.
  bool isRational() const;
  int degree() const;
  int order() const;
  int numKnots() const;
  const VyGeKnotVector& knots() const;
  int numControlPoints() const;
  double startParam() const;
  double endParam() const;
  VyGePoint3d startPoint() const;
  VyGePoint3d endPoint() const;
  bool hasFitData() const;
  double knotAt(int index) const;
  VyGeNurbCurve3d& setKnotAt(int index, double value);
  VyGePoint3d controlPointAt(int index) const;
  VyGeNurbCurve3d& setControlPointAt(int index, const VyGePoint3d& point);

  // NURBS data.
  int numWeights() const;
  double weightAt(int index) const;
  VyGeNurbCurve3d& setWeightAt(int index, double weight);
  VyGeNurbCurve3d& makeRational(double weight = 1.0);
  bool evalMode() const;
  VyGeNurbCurve3d& setEvalMode(bool evalMode = false);
  void getNurbsData(int& degree, bool& rational, bool& periodic, VyGeKnotVector& knots,
                    VyGePoint3dArray& controlPoints, VyGeDoubleArray& weights) const;
  // False (after the error report) when the data were refused; the curve is then unchanged.
  bool set(int degree, const VyGeKnotVector& knots, const VyGePoint3dArray& controlPoints,
           const VyGeDoubleArray& weights, bool isPeriodic = false);
  bool setNurbsAndFitData(int degree, const VyGeKnotVector& knots,
                          const VyGePoint3dArray& controlPoints, const VyGeDoubleArray& weights,
                          bool isPeriodic, const VyGePoint3dArray& fitPoints,
                          const VyGeVector3d& startTangent, const VyGeVector3d& endTangent,
                          bool startTangentDefined, bool endTangentDefined,
                          const VyGeTolerance& fitTol);

  // Fit data.
  int numFitPoints() const;
  bool getFitPointAt(int index, VyGePoint3d& point) const;
  bool getFitTolerance(VyGeTolerance& fitTol) const;
  bool getFitKnotParameterization(VyGe::VyGeKnotParameterization& knotParam) const;
  bool getFitTangents(VyGeVector3d& startTangent, VyGeVector3d& endTangent) const;
  bool getFitTangents(VyGeVector3d& startTangent, VyGeVector3d& endTangent,
                      bool& startTangentDefined, bool& endTangentDefined) const;
  bool getFitData(VyGePoint3dArray& fitPoints, VyGeTolerance& fitTol, bool& tangentsExist,
                  VyGeVector3d& startTangent, VyGeVector3d& endTangent) const;
  bool getFitData(VyGePoint3dArray& fitPoints, VyGeTolerance& fitTol, bool& tangentsExist,
                  VyGeVector3d& startTangent, VyGeVector3d& endTangent,
                  VyGe::VyGeKnotParameterization& knotParam) const;
  bool setFitPointAt(int index, const VyGePoint3d& point);
  bool addFitPointAt(int index, const VyGePoint3d& point);
  bool deleteFitPointAt(int index);
  bool setFitTolerance(const VyGeTolerance& fitTol = gTol);
  bool setFitKnotParameterization(VyGe::VyGeKnotParameterization knotParam);
  bool setFitTangents(const VyGeVector3d& startTangent, const VyGeVector3d& endTangent);
  bool setFitTangents(const VyGeVector3d& startTangent, const VyGeVector3d& endTangent,
                      bool startTangentDefined, bool endTangentDefined);
  VyGeNurbCurve3d& setFitData(const VyGePoint3dArray& fitPoints, const VyGeVector3d& startTangent,
                              const VyGeVector3d& endTangent, const VyGeTolerance& fitTol = gTol);
  VyGeNurbCurve3d& setFitData(const VyGePoint3dArray& fitPoints, const VyGeVector3d& startTangent,
                              const VyGeVector3d& endTangent,
                              VyGe::VyGeKnotParameterization knotParam,
                              const VyGeTolerance& fitTol = gTol);
  VyGeNurbCurve3d& setFitData(int degree, const VyGePoint3dArray& fitPoints,
                              const VyGeTolerance& fitTol = gTol);
  VyGeNurbCurve3d& setFitData(const VyGeKnotVector& knots, const VyGePoint3dArray& fitPoints,
                              const VyGeVector3d& startTangent, const VyGeVector3d& endTangent,
                              const VyGeTolerance& fitTol = gTol, bool isPeriodic = false);
  bool purgeFitData();
  bool buildFitData(VyGe::VyGeKnotParameterization knotParam);

  VyGe_NurbCurve3dImpl* nurbImpl() const;
};
