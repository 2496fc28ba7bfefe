#pragma once
// VyGe_NurbCurve3dImpl: the implementation behind VyGeNurbCurve3d (and, with dimension 2, the
// inner curve of the 2D NURBS curve). It holds a NURBS curve in two forms kept consistent on
// demand: the NURBS form (degree, knots, control points, optional weights, periodic flag) and the
// fit form (fit points, optional end tangents, fit tolerance, knot parameterization).
//
// Lazy NURBS form: a curve with fit points and no control points builds its NURBS form from the
// fit data the first time a NURBS quantity is read; every change of the fit data discards it.
//
// Data from drawings is validated before anything is stored: a refused set() reports
// VyResult 5 through the Ge error callback and leaves the curve exactly as it was.
//
// The order of the virtual functions below is the order of the NURBS operation table; keep it.
#include <cstdint>

#include "kit/geometry/core/VyGeArrays.h"
#include "kit/geometry/core/VyGeImplPool.h"
#include "kit/geometry/nurbs/VyGeKnotParameterization.h"
#include "kit/geometry/nurbs/VyGeSplineEnt3dImpl.h"
#include "kit/geometry/core/VyGeVector3d.h"

// One piece of fit data with its own knots.
struct VyGeNurbFitPiece {
  VyGePoint3dArray fitPoints;
  VyGeVector3d startTangent;
  VyGeVector3d endTangent;
  VyGeTolerance tolerance{1e-10, 1e-10};
  uint8_t tangentsExist = 0;
  VyGeKnotVector knots{1e-9};
};

class VyGe_NurbCurve3dImpl : public VyGeSplineEnt3dImpl {
public:
  VY_GE_POOLED_IMPL(VyGe_NurbCurve3dImpl)

  // Degrees above this are refused as malformed data.
  static constexpr int kMaxDegree = 25;

  explicit VyGe_NurbCurve3dImpl(int dimension = 3);
  VyGe_NurbCurve3dImpl(const VyGe_NurbCurve3dImpl& source) = default;
  VyGe_NurbCurve3dImpl(int dimension, int degree, const VyGeKnotVector& knots,
                       const VyGePoint3dArray& controlPoints, bool isPeriodic);
  VyGe_NurbCurve3dImpl(int dimension, int degree, const VyGeKnotVector& knots,
                       const VyGePoint3dArray& controlPoints, const VyGeDoubleArray& weights,
                       bool isPeriodic);
  // weights may be null (non-rational); numWeights must then be 0.
  VyGe_NurbCurve3dImpl(int dimension, int degree, const VyGeKnotVector& knots,
                       const VyGePoint3d* controlPoints, int numControlPoints,
                       const double* weights, int numWeights, bool isPeriodic);
  VyGe_NurbCurve3dImpl(int dimension, const VyGePoint3dArray& fitPoints,
                       const VyGeVector3d& startTangent, const VyGeVector3d& endTangent,
                       bool startTangentDefined, bool endTangentDefined,
                       VyGe::VyGeKnotParameterization knotParam, const VyGeTolerance& fitTol);
  // Copies everything.
  VyGe_NurbCurve3dImpl& operator=(const VyGe_NurbCurve3dImpl& source) = default;
  ~VyGe_NurbCurve3dImpl() override = default;

  // Entity operations.
  bool isKindOf(VyGeEntityKind kind) const override;
  VyGeEntityKind type() const override;
  VyGeEntity3dImpl* copy() const override;
  bool isEqualTo(const VyGeEntity3dImpl& other, const VyGeTolerance& tol = gTol) const override;

  // Curve operations.
  void getInterval(VyGeInterval& range, VyGePoint3d& start, VyGePoint3d& end) const override;
  // [startParam, endParam], bounded on both sides; range keeps its own tolerance.
  void getInterval(VyGeInterval& range) const override;
  // The point of the NURBS form; derivatives are not available yet.
  void evaluate(double param, int numDeriv, VyGePoint3d* result) const override;
  // A curve without control points is degenerate and gives no entity; otherwise it is when its
  // control points fit in a box smaller than tol.equalPoint, and it gives a new point entity
  // (VyGePosition3d, owned by the caller) at its first control point.
  bool isDegenerate(VyGeEntity3d*& degenerateEntity, const VyGeTolerance& tol) const override;
  // As above; the kind is kPosition3d for a collapsed curve and kPointEnt3d for a curve without
  // control points (no point entity exists there).
  bool isDegenerate(VyGeEntityKind& degenerateType, const VyGeTolerance& tol) const override;

  // Spline operations.
  bool isRational() const override;
  int degree() const override;
  int numKnots() const override;
  const VyGeKnotVector& knots() const override;
  int numControlPoints() const override;
  double startParam() const override;
  double endParam() const override;
  VyGePoint3d startPoint() const override;
  VyGePoint3d endPoint() const override;
  bool hasFitData() const override;
  double knotAt(int index) const override;
  // Refuses (5) a value that is not finite or breaks the order of the knots.
  VyGeSplineEnt3dImpl& setKnotAt(int index, double value) override;
  VyGePoint3d controlPointAt(int index) const override;
  VyGeSplineEnt3dImpl& setControlPointAt(int index, const VyGePoint3d& point) override;

  // NURBS operations, in table order.
  virtual int numFitPoints() const;
  virtual bool getFitKnotParameterization(VyGe::VyGeKnotParameterization& knotParam) const;
  virtual bool getFitPointAt(int index, VyGePoint3d& point) const;
  virtual bool getFitTolerance(VyGeTolerance& fitTol) const;
  virtual bool getFitTangents(VyGeVector3d& startTangent, VyGeVector3d& endTangent,
                              bool& startTangentDefined, bool& endTangentDefined) const;
  virtual bool getFitTangents(VyGeVector3d& startTangent, VyGeVector3d& endTangent) const;
  virtual bool getFitData(VyGePoint3dArray& fitPoints, VyGeTolerance& fitTol, bool& tangentsExist,
                          VyGeVector3d& startTangent, VyGeVector3d& endTangent,
                          VyGe::VyGeKnotParameterization& knotParam) const;
  virtual bool getFitData(VyGePoint3dArray& fitPoints, VyGeTolerance& fitTol, bool& tangentsExist,
                          VyGeVector3d& startTangent, VyGeVector3d& endTangent) const;
  virtual void getNurbsData(int& degree, bool& rational, bool& periodic, VyGeKnotVector& knots,
                            VyGePoint3dArray& controlPoints, VyGeDoubleArray& weights) const;
  virtual int numWeights() const;
  virtual double weightAt(int index) const;
  virtual bool evalMode() const;
  virtual bool getParamsOfC1Discontinuity(VyGeDoubleArray& params,
                                          const VyGeTolerance& tol) const; // not implemented
  virtual bool getParamsOfG1Discontinuity(VyGeDoubleArray& params,
                                          const VyGeTolerance& tol) const; // not implemented
  virtual bool setFitPointAt(int index, const VyGePoint3d& point);
  virtual bool addFitPointAt(int index, const VyGePoint3d& point);
  virtual bool addControlPointAt(double newKnot, const VyGePoint3d& point, double weight);
  virtual bool deleteControlPointAt(int index);
  virtual bool deleteFitPointAt(int index);
  virtual bool setFitTolerance(const VyGeTolerance& fitTol);
  // An unknown value is taken as kChord.
  virtual bool setFitKnotParameterization(VyGe::VyGeKnotParameterization knotParam);
  virtual bool setFitTangents(const VyGeVector3d& startTangent, const VyGeVector3d& endTangent,
                              bool startTangentDefined, bool endTangentDefined);
  virtual bool setFitTangents(const VyGeVector3d& startTangent, const VyGeVector3d& endTangent);
  virtual bool setFitData(const VyGePoint3dArray& fitPoints, const VyGeVector3d& startTangent,
                          const VyGeVector3d& endTangent, VyGe::VyGeKnotParameterization knotParam,
                          const VyGeTolerance& fitTol);
  // The degree is ignored: interpolation is always cubic.
  virtual bool setFitData(int degree, const VyGePoint3dArray& fitPoints,
                          const VyGeTolerance& fitTol);
  // Custom parameters: knots must hold fitPoints.length() + 6 values.
  virtual bool setFitData(const VyGeKnotVector& knots, const VyGePoint3dArray& fitPoints,
                          const VyGeVector3d& startTangent, const VyGeVector3d& endTangent,
                          const VyGeTolerance& fitTol, bool isPeriodic);
  virtual bool purgeFitData();
  virtual VyGe_NurbCurve3dImpl& addKnot(double newKnot);
  virtual VyGe_NurbCurve3dImpl& insertKnot(double newKnot);
  virtual VyGe_NurbCurve3dImpl& setWeightAt(int index, double weight);
  virtual VyGe_NurbCurve3dImpl& setEvalMode(bool evalMode);
  virtual VyGe_NurbCurve3dImpl& joinWith(const VyGe_NurbCurve3dImpl& other,
                                         const VyGeTolerance& tol);
  virtual VyGe_NurbCurve3dImpl& hardTrimByParams(double newStartParam, double newEndParam);
  virtual VyGe_NurbCurve3dImpl& makeRational(double weight);
  virtual VyGe_NurbCurve3dImpl& makeClosed();
  virtual VyGe_NurbCurve3dImpl& makePeriodic();
  virtual VyGe_NurbCurve3dImpl& makeNonPeriodic(); // not implemented
  virtual VyGe_NurbCurve3dImpl& makeOpen();        // not implemented
  virtual VyGe_NurbCurve3dImpl& elevateDegree(int plusDegree);

  // Not in the table.

  // Validates the data, then stores it through setNurbsData (fit data purged). The accepted
  // forms, with n > 0 control points: n + degree + 1 knots; n knots (the ends are clamped and the
  // knots at 1 .. degree - 1 are not used); with isPeriodic, n + 1 knots (wrapped). weights is
  // empty or holds one positive weight per control point. False (after a report of code 5, or 3
  // where closing a periodic curve would be needed) when nothing was stored.
  bool set(int degree, const VyGeKnotVector& knots, const VyGePoint3dArray& controlPoints,
           const VyGeDoubleArray& weights, bool isPeriodic);
  // The core setter (also used by the fit interpolation, without purging the fit data).
  // Validates everything first; on refusal reports code 5 (or 3) and changes nothing.
  bool setNurbsData(int degree, const double* knots, int numKnots, double knotTol,
                    const VyGePoint3d* controlPoints, int numControlPoints, const double* weights,
                    bool isPeriodic, bool purge);
  // set, then the fit data stored as passed (duplicates dropped), without rebuilding either
  // form; the knot parameterization is kept. The drawing reader loads splines through it.
  bool setNurbsAndFitData(int degree, const VyGeKnotVector& knots,
                          const VyGePoint3dArray& controlPoints, const VyGeDoubleArray& weights,
                          bool isPeriodic, const VyGePoint3dArray& fitPoints,
                          const VyGeVector3d& startTangent, const VyGeVector3d& endTangent,
                          bool startTangentDefined, bool endTangentDefined,
                          const VyGeTolerance& fitTol);
  // Copies the NURBS form (and, when everything, the fit data and the rest).
  void assign(const VyGe_NurbCurve3dImpl& source, bool everything);
  bool setFitData(const VyGePoint3dArray& fitPoints, const VyGeVector3d& startTangent,
                  const VyGeVector3d& endTangent, const VyGeTolerance& fitTol);
  // Builds the NURBS form from the fit data. True when there is a NURBS form afterwards or none
  // is to be had (fewer than two fit points, undefined parameterization).
  bool updateNurbsData();
  bool buildFitData(VyGe::VyGeKnotParameterization knotParam);
  double naturalStartParam() const;
  double naturalEndParam() const;
  bool hasKnots() const { return !m_knots.isEmpty(); }
  int dimension() const { return m_dimension; }
  bool isKnotsOnly() const { return m_knotsOnly != 0; }

private:
  // The lazy rule; false when a NURBS form was needed but could not be built.
  bool applyLazyRule() const;
  // Discards the NURBS form after a change of the fit data.
  void invalidateNurbs();
  // Empties fit points, tangents, their flags and the pieces, without building anything.
  void dropFitData();
  // fitPoints with consecutive duplicates (global tolerance) removed; under custom parameters
  // the knot of each dropped point goes with it.
  void storeFitPoints(const VyGePoint3dArray& fitPoints);
  // 0: no control points; 1: collapsed into a box below tol; 2: not degenerate.
  int degeneracy(const VyGeTolerance& tol) const;
  // The point at param of the NURBS form (clamped to the knot range); false without one.
  bool evalPoint(double param, VyGePoint3d& point) const;

  int32_t m_degree = 0;
  VyGePoint3dArray m_controlPoints;
  VyGeDoubleArray m_weights;
  int32_t m_dimension = 3;
  VyGePoint3dArray m_fitPoints;
  VyGeVector3d m_startTangent;
  VyGeVector3d m_endTangent;
  VyGeTolerance m_fitTolerance{1e-10, 1e-10};
  uint8_t m_startTangentDefined = 0;
  uint8_t m_endTangentDefined = 0;
  VyGe::VyGeKnotParameterization m_knotParameterization = VyGe::kChord;
  uint8_t m_evalMode = 0;
  uint8_t m_knotsOnly = 0;
  VyArray<VyGeNurbFitPiece> m_fitPieces;
};
