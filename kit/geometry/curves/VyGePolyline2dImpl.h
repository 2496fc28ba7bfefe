#pragma once
// VyGePolyline2dImpl: a chain of segments through 2D vertices; the segment from vertex i to
// vertex i+1 is straight or, with a bulge b (bulge i, a missing entry counts as 0), the arc of
// included angle 4·atan(b), counter-clockwise for b > 0. The parameter is the arc length from
// the first vertex, computed from vertices and bulges by each operation (nothing is stored).
//
// A plain 2D polyline is closed when its last vertex equals its first; the segment chain
// (VyGeSegmentChain2dImpl.h) has a closed flag and then a closing segment back to the first
// vertex, with bulge n-1.
//
// Repeated vertices (common in drawings) make zero-length segments whatever their bulge; a bulge
// that is not finite counts as 0.
#include "kit/geometry/core/VyGeArrays.h"
#include "kit/geometry/core/VyGeImplPool.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/geometry/nurbs/VyGeSplineEnt2dImpl.h"

struct VyGePolyline2dSegment;

class VyGePolyline2dImpl : public VyGeSplineEnt2dImpl {
public:
  VY_GE_POOLED_IMPL(VyGePolyline2dImpl)

  // No vertices, no bulges.
  VyGePolyline2dImpl() = default;
  // Shares the array; no bulges.
  explicit VyGePolyline2dImpl(const VyGePoint2dArray& vertices);
  // Shares both arrays.
  VyGePolyline2dImpl(const VyGePoint2dArray& vertices, const VyGeDoubleArray& bulges);
  // The curve's samples within approxEps; a curve without a bounded interval is reported
  // (VyResult 5) and gives no vertices.
  VyGePolyline2dImpl(const VyGeCurve2dImpl& curve, double approxEps);
  VyGePolyline2dImpl(const VyGePolyline2dImpl&) = default;
  VyGePolyline2dImpl& operator=(const VyGePolyline2dImpl&) = default;
  ~VyGePolyline2dImpl() override;

  using VyGeSplineEnt2dImpl::appendSamplePoints;
  using VyGeSplineEnt2dImpl::getInterval;
  using VyGeSplineEnt2dImpl::length;
  using VyGeSplineEnt2dImpl::paramOf;

  // Entity operations.
  bool isKindOf(VyGeEntityKind kind) const override;
  VyGeEntityKind type() const override;
  // Shares the vertex and bulge arrays.
  VyGeEntity2dImpl* copy() const override;
  // Same kind and counts; bulges within tol.equalPoint, vertices equal with tol.
  bool isEqualTo(const VyGeEntity2dImpl& other, const VyGeTolerance& tol = gTol) const override;
  // Every vertex; a mirroring matrix (negative determinant) negates every bulge.
  VyGeEntity2dImpl& transformBy(const VyGeMatrix2d& matrix) override;

  // Curve operations.
  // [0, L], L the length of the segments (with the closing one of a closed chain); the
  // interval's own tolerance is kept.
  void getInterval(VyGeInterval& range) const override;
  // The arc length to the first segment the point lies on (within tol). A point on no segment
  // is reported (VyResult 5) unless it is the last vertex; the result is then the whole length.
  // No vertices throw VyError_InvalidIndex.
  double paramOf(const VyGePoint2d& point, const VyGeTolerance& tol) const override;
  // No vertices, or the last vertex equal to the first.
  bool isClosed(const VyGeTolerance& tol = gTol) const override;
  bool isPeriodic(double& period) const override;
  // The parameter is the arc length, so the length between two parameters is their distance
  // (within the interval unless the polyline is closed and wraps); sampling arcs would only
  // approximate it.
  double length(double fromParam, double toParam, double tol) const override;
  // The area enclosed by the outline between the parameters (the whole polyline when they are
  // equal) closed by its chord, arcs included; never negative.
  bool area(double startParam, double endParam, double& value,
            const VyGeTolerance& tol) const override;
  bool hasStartPoint(VyGePoint2d& start) const override;
  bool hasEndPoint(VyGePoint2d& end) const override;
  // The point at arc length param and its derivatives with respect to it (unit tangent,
  // curvature vector...). A closed polyline wraps around; a negative or too large parameter on
  // an open one is reported (VyResult 5) and gives the first or last vertex.
  void evaluate(double param, int numDeriv, VyGePoint2d* result) const override;
  // Straight segments give their end points, arcs the arc's samples within approxEps.
  void appendSamplePoints(double fromParam, double toParam, double approxEps,
                          VyGePoint2dArray& points, VyGeDoubleArray* params) const override;

  // Spline operations.
  double startParam() const override;
  // The upper bound of the interval (0 without vertices).
  double endParam() const override;
  // The first / last vertex; no vertices throw VyError_InvalidIndex.
  VyGePoint2d startPoint() const override;
  VyGePoint2d endPoint() const override;

  // Operations of the polyline.
  virtual int numVertices() const;
  // VyError_InvalidIndex outside [0, numVertices).
  virtual VyGePoint2d vertexAt(int index) const;
  // Outside [0, numVertices): VyResult 5 through the callback and nothing changes.
  virtual VyGePolyline2dImpl& setVertexAt(int index, const VyGePoint2d& point);

  // Not in the table.
  // Some finite bulge's magnitude exceeds 1e-10.
  bool hasBulges() const;
  const VyGePoint2dArray& vertices() const { return m_vertices; }
  const VyGeDoubleArray& bulges() const { return m_bulges; }
  // Segment i (the closing one for i = n-1) with the given arc threshold.
  void getSegment(unsigned i, double arcThreshold, VyGePolyline2dSegment& segment) const;

protected:
  VyGeDoubleArray m_bulges;
  VyGePoint2dArray m_vertices;
};
