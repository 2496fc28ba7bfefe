#pragma once
// The data and the shared bookkeeping of the 3D and 2D composite curves: a chain of component
// curves (public handles, held by counted pointers) parameterized by arc length. The composite
// parameter runs from 0 at the start of the first component to the sum of the component lengths
// at the end of the last; every query maps it to a component index and a component parameter
// through the stored lengths. The algorithms are in VyGeCompositeCurveCore.inl, included only by
// the two implementation files.
#include "kit/runtime/VyArray.h"
#include "kit/geometry/core/VyGeInterval.h"
#include "kit/runtime/VySharedPtr.h"

class VyGeTolerance;

template <class Curve> struct VyGeCompositeChain {
  using CurvePtr = VySharedPtr<Curve>;
  using CurveArray = VyArray<CurvePtr>;

  // Components in chain order; the array is copy-on-write and may be shared with the caller.
  CurveArray m_components;
  // Length of each component over its own interval at the last recompute.
  VyArray<double> m_lengths;
  // Each component's interval at the last recompute.
  VyArray<VyGeInterval> m_componentIntervals;
  // The composite's interval: [0, sum of lengths] after a recompute.
  VyGeInterval m_interval;

  uint32_t count() const { return m_components.length(); }
  // The component at index; a null element throws VyError 5.
  const Curve& component(uint32_t index) const;

  // Lengths and intervals again from the components; an unbounded component interval is reported
  // (VyResult 5) and the work goes on.
  void recomputeRanges();
  // A parameter of a closed chain brought into [0, sum] (useFullRange) or the stored interval.
  double reduceParam(double param, bool useFullRange, bool closed) const;
  double globalToLocalParam(double param, int& index, bool closed) const;
  // An index outside the arrays throws VyError_InvalidIndex.
  double localToGlobalParam(double localParam, int index) const;
  void convertLocalParams(VyArray<double>& params, uint32_t from, int index) const;
  // Deep copy of the other chain's components; lengths and intervals shared.
  void copyFrom(const VyGeCompositeChain& other);
  // Same component count, equal components, lengths and intervals within eps.
  bool isEqualTo(const VyGeCompositeChain& other, const VyGeTolerance& tol, double eps) const;
  void reverse();
  template <class Point> bool startPoint(Point& point) const;
  template <class Point> bool endPoint(Point& point) const;
  // The winner of the components' paramOf, as a parameter of the composite.
  template <class Point>
  double paramOf(const Point& point, const VyGeTolerance& tol, bool clampToComponent,
                 bool closed) const;
  template <class Extents, class Matrix>
  Extents geomExtents(const VyGeInterval& range, const Matrix* xform, bool closed) const;
  template <class Point>
  void appendSamplePoints(double fromParam, double toParam, double approxEps,
                          VyArray<Point>& points, VyArray<double>* params, bool closed) const;
};
