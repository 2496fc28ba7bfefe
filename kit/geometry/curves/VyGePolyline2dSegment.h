#pragma once
// Internal to the 2D polyline files: the geometry of one polyline segment, straight or the arc
// of a bulge. The arc from start to end with bulge b has the included angle 4·atan(b),
// counter-clockwise for b > 0; its parameter here is the arc length from the start.
//
// Degenerate input never produces an arc: a bulge that is not finite or not above the caller's
// threshold, two equal end points (repeated vertices are common in drawings) and a bulge whose
// circle cannot be represented all give a straight segment (of length 0 for equal end points).
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/geometry/core/VyGeTol.h"
#include "kit/geometry/core/VyGeVector2d.h"

struct VyGePolyline2dSegment {
  VyGePoint2d start, end;
  VyGePoint2d centre;
  VyGeVector2d refVec; // unit, from the centre to the start (arcs only)
  double radius = 0.0;
  double sweep = 0.0; // signed: negative is clockwise; 0 for a straight segment
  double length = 0.0;
  bool arc = false;

  // arcThreshold: a bulge counts when its magnitude exceeds it (0: any nonzero bulge).
  void set(const VyGePoint2d& p0, const VyGePoint2d& p1, double bulge, double arcThreshold);

  // The point at arc length s from the start (not clamped) and, when asked, its derivatives
  // with respect to s (at most three).
  void evaluate(double s, int numDeriv, VyGePoint2d* out) const;
  VyGePoint2d pointAt(double s) const;
  // Within tol.equalPoint of the segment (of the arc between its ends).
  bool isOn(const VyGePoint2d& point, const VyGeTolerance& tol) const;
  // The arc length from the start to the foot of point, within [0, length].
  double lengthTo(const VyGePoint2d& point, const VyGeTolerance& tol) const;
  // The area between the arc and its chord, negative for a clockwise arc; 0 when straight.
  double signedArcArea() const;
  // The angle turned at arc length s (signed like the sweep).
  double angleAt(double s) const { return sweep < 0.0 ? -s / radius : s / radius; }
};

// The segment of a polyline that starts at vertex i: bulge i when it exists.
inline double vyGePolyline2dBulgeAt(const double* bulges, unsigned count, unsigned i) {
  return i < count ? bulges[i] : 0.0;
}
