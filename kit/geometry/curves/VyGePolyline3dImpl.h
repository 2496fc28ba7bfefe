#pragma once
// VyGePolyline3dImpl: a chain of straight 3D segments through a list of vertices. Built from
// vertices, it is parameterized by arc length: knot i (one per vertex) is the chord length from
// vertex 0 to vertex i and the interval is [0, last knot]. transformBy, setVertexAt and setKnotAt
// keep the knots: afterwards the parameter is the stored knots' one, no longer the arc length.
//
// Segment i (1 <= i < n) runs from vertex i-1 to vertex i over [knot[i-1], knot[i]]; a segment
// whose knot span is not longer than 1e-10 is empty for evaluation and splitting.
#include "kit/geometry/core/VyGeArrays.h"
#include "kit/geometry/core/VyGeImplPool.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/nurbs/VyGeSplineEnt3dImpl.h"

class VyGeCurve3d;

class VyGePolyline3dImpl : public VyGeSplineEnt3dImpl {
public:
  VY_GE_POOLED_IMPL(VyGePolyline3dImpl)

  // Shares the vertex array. An empty array throws VyError_InvalidIndex.
  explicit VyGePolyline3dImpl(const VyGePoint3dArray& vertices);
  // Copies count points. No points throws VyError_InvalidIndex.
  VyGePolyline3dImpl(int count, const VyGePoint3d* points);
  // The curve's samples within approxEps. A curve whose interval is not bounded on both sides is
  // reported (VyResult 5); the polyline then has no vertices and an unbounded interval.
  VyGePolyline3dImpl(const VyGeCurve3dImpl& curve, double approxEps);
  VyGePolyline3dImpl(const VyGePolyline3dImpl&) = default;
  VyGePolyline3dImpl& operator=(const VyGePolyline3dImpl&) = default;
  ~VyGePolyline3dImpl() override;

  using VyGeSplineEnt3dImpl::appendSamplePoints;
  using VyGeSplineEnt3dImpl::isOn;
  using VyGeSplineEnt3dImpl::length;
  using VyGeSplineEnt3dImpl::orthoBoundBlock;
  using VyGeSplineEnt3dImpl::paramOf;

  // Entity operations.
  bool isKindOf(VyGeEntityKind kind) const override;
  VyGeEntityKind type() const override;
  // Shares the vertex array, copies knots and interval.
  VyGeEntity3dImpl* copy() const override;
  // Same kind, vertex and knot counts; vertices equal and knots within tol.equalPoint.
  bool isEqualTo(const VyGeEntity3dImpl& other, const VyGeTolerance& tol = gTol) const override;
  // Every vertex (projective divide included); knots and interval unchanged.
  VyGeEntity3dImpl& transformBy(const VyGeMatrix3d& matrix) override;

  // Curve operations.
  // The box of the vertices; no vertices throws VyError_InvalidIndex.
  VyGeBoundBlock3d orthoBoundBlock() const override;
  // The vertices within range (plus the points at its ends); range missing the interval throws
  // VyError 5. No vertices: the empty extents.
  VyGeExtents3d getGeomExtents(const VyGeInterval& range, const VyGeMatrix3d* xform) const override;
  bool isOn(double param, const VyGeTolerance& tol) const override;
  // The parameter of the nearest point of the nearest segment (the point need not lie on the
  // polyline). Fewer than two vertices throw VyError_InvalidIndex.
  double paramOf(const VyGePoint3d& point, const VyGeTolerance& tol) const override;
  // All vertices in one plane within tol; collinear vertices give a plane containing them.
  bool isPlanar(VyGePlane& plane, const VyGeTolerance& tol) const override;
  // All vertices on the line through the first vertex and the last (or, when those coincide,
  // the first vertex that differs). No vertices throw VyError_InvalidIndex.
  bool isLinear(VyGeLine3d& line, const VyGeTolerance& tol) const override;
  bool isPeriodic(double& period) const override;
  // toParam - fromParam (the parameter is the arc length); a reversed range is reported.
  double length(double fromParam, double toParam, double tol) const override;
  double paramAtLength(double datumParam, double length, bool posParamDir,
                       double tol) const override;
  // The vector area of the planar polygon between the two parameters (the whole polyline when
  // they are equal), closed by its chord; false when the vertices are not planar.
  bool area(double startParam, double endParam, double& value,
            const VyGeTolerance& tol) const override;
  // Two new polylines (parameters starting again at 0); null where a piece would have fewer
  // than two vertices.
  void getSplitCurves(double param, VyGeCurve3d*& piece1, VyGeCurve3d*& piece2) const override;
  bool hasStartPoint(VyGePoint3d& start) const override;
  bool hasEndPoint(VyGePoint3d& end) const override;
  // The point and the first derivative of the segment holding param (higher ones are zero).
  // Below -gTol.equalPoint or beyond the end by more than that: VyResult 5, the origin.
  void evaluate(double param, int numDeriv, VyGePoint3d* result) const override;
  // The vertices inside [fromParam, toParam] and the points at both ends; approxEps is not used.
  void appendSamplePoints(double fromParam, double toParam, double approxEps,
                          VyGePoint3dArray& points, VyGeDoubleArray* params) const override;
  // Segment by segment with lines, segments, arcs and polylines; paramsOnThis receives polyline
  // parameters. Overlaps are not reported. NURBS curves are not implemented.
  bool intersectWith(const VyGeCurve3d& other, VyGePoint3dArray& points,
                     VyGeDoubleArray& paramsOnThis, VyGeDoubleArray& paramsOnOther,
                     VyArray<VyGeInterval>& overlapsOnThis, VyArray<VyGeInterval>& overlapsOnOther,
                     const VyGeTolerance& tol) const override;

  // Spline operations.
  bool isRational() const override; // false: a polyline has no weights
  int order() const override;       // 1

  // Operations of the polyline.
  virtual int numVertices() const;
  // VyError_InvalidIndex outside [0, numVertices).
  virtual VyGePoint3d vertexAt(int index) const;
  // Outside [0, numVertices): VyResult 5 through the callback, then VyError_InvalidIndex.
  virtual VyGePolyline3dImpl& setVertexAt(int index, const VyGePoint3d& point);

  // Not in the table.
  // The point at param and the index of the start vertex of the segment holding it; beyond the
  // end the last vertex and the last segment. Out of range: VyResult 5 and the origin.
  VyGePoint3d pointAndSegmentAtParam(double param, int& index) const;
  const VyGePoint3dArray& vertices() const { return m_vertices; }
  // The parameter of the point at fraction f of segment i (1 <= i < n).
  double segmentParam(int i, double f) const;

private:
  // Knots from the chord lengths, interval [0, total]; no vertices throws VyError_InvalidIndex.
  void computeVertexParams();
  // The segment i (1 <= i < n) that evaluate uses for param, with a = the parameter where it
  // starts; 0 when none is chosen (a is then the parameter of the last vertex).
  int chooseSegment(double param, double& a) const;

  VyGePoint3dArray m_vertices;
};
