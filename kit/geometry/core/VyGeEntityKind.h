#pragma once
// Kinds of geometric entities (what every entity's type() answers) and the status values of the
// geometric tests that answer a status instead of reporting an error.
#include <cstdint>

class VyString;

// Unscoped so that both kCircArc2d and VyGeEntityKind::kCircArc2d read naturally. Values beyond
// kSpunSurface occur (83 is the revolved surface) and have no name.
enum VyGeEntityKind : int32_t {
  kEntity2d = 0,
  kEntity3d = 1,
  kPointEnt2d = 2,
  kPointEnt3d = 3,
  kPosition2d = 4,
  kPosition3d = 5,
  kPointOnCurve2d = 6,
  kPointOnCurve3d = 7,
  kPointOnSurface = 8,
  kBoundedPlane = 9,
  kCircArc2d = 10,
  kCircArc3d = 11,
  kConic2d = 12,
  kConic3d = 13,
  kCurve2d = 14,
  kCurve3d = 15,
  kEllipArc2d = 16,
  kEllipArc3d = 17,
  kLine2d = 18,
  kLine3d = 19,
  kLinearEnt2d = 20,
  kLinearEnt3d = 21,
  kLineSeg2d = 22,
  kLineSeg3d = 23,
  kPlanarEnt = 24,
  kPlane = 25,
  kRay2d = 26,
  kRay3d = 27,
  kSurface = 28,
  kSphere = 29,
  kCylinder = 30,
  kTorus = 31,
  kCone = 32,
  kSplineEnt2d = 33,
  kPolyline2d = 34,
  kAugPolyline2d = 35,
  kNurbCurve2d = 36,
  kDSpline2d = 37,
  kCubicSplineCurve2d = 38,
  kSplineEnt3d = 39,
  kPolyline3d = 40,
  kAugPolyline3d = 41,
  kNurbCurve3d = 42,
  kDSpline3d = 43,
  kCubicSplineCurve3d = 44,
  kTrimmedCrv2d = 45,
  kCompositeCrv2d = 46,
  kCompositeCrv3d = 47,
  kExternalSurface = 48,
  kNurbSurface = 49,
  kTrimmedSurface = 50,
  kOffsetSurface = 51,
  kEnvelope2d = 52,
  kCurveBoundedSurface = 53,
  kExternalCurve3d = 54,
  kExternalCurve2d = 55,
  kSurfaceCurve2dTo3d = 56,
  kSurfaceCurve3dTo2d = 57,
  kExternalBoundedSurface = 58,
  kCurveCurveInt2d = 59,
  kCurveCurveInt3d = 60,
  kBoundBlock2d = 61,
  kBoundBlock3d = 62,
  kOffsetCurve2d = 63,
  kOffsetCurve3d = 64,
  kPolynomCurve3d = 65,
  kBezierCurve3d = 66,
  kObject = 67,
  kFitData3d = 68,
  kHatch = 69,
  kTrimmedCurve2d = 70,
  kTrimmedCurve3d = 71,
  kCurveSampleData = 72,
  kEllipCone = 73,
  kEllipCylinder = 74,
  kIntervalBoundBlock = 75,
  kClipBoundary2d = 76,
  kExternalObject = 77,
  kCurveSurfaceInt = 78,
  kSurfaceSurfaceInt = 79,
  kHelix = 80,
  kSpunSurface = 81,
};

// The name of a kind ("kPlane" for 25); "???" for a value without a name.
VyString vyGeEntityKindName(VyGeEntityKind kind);
// The same name as static text, or null for a value without a name (no allocation).
const char16_t* vyGeEntityKindText(VyGeEntityKind kind);

enum VyGeStatus : int32_t {
  kGeOk = 0,
  kGeThisZero = 1,     // the object itself is zero-length
  kGeArgZero = 2,      // the argument is zero-length
  kGeCollinear = 8,    // the input points are collinear or coincident
  kGePointOutside = 9, // a point lies outside a circle
  kGePointOn = 10,     // ... on it
  kGePointInside = 11, // ... inside it
  kGeNonCoplanar = 12,
  kGeDegenerate = 13,
  kGeCoincident = 14, // the points coincide
};
