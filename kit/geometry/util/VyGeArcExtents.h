#pragma once
// Exact axis-aligned extents of an elliptic or circular arc piece: the points
// centre + radius1*cos(t)*axis1 + radius2*sin(t)*axis2 for t in [lower, upper] (lower <= upper).
// With xform, centre and axes are transformed by it first (pass the inverse of a coordinate
// system's matrix to get the extents in that system). Each coordinate takes its extremes at the
// range ends and at the interior angles where it is stationary.
class VyGeExtents2d;
class VyGeExtents3d;
class VyGeMatrix2d;
class VyGeMatrix3d;
class VyGePoint2d;
class VyGePoint3d;
class VyGeVector2d;
class VyGeVector3d;

VyGeExtents3d vyGeArcExtents(const VyGePoint3d& centre, const VyGeVector3d& axis1,
                             const VyGeVector3d& axis2, double radius1, double radius2,
                             double lower, double upper, const VyGeMatrix3d* xform = nullptr);
VyGeExtents2d vyGeArcExtents(const VyGePoint2d& centre, const VyGeVector2d& axis1,
                             const VyGeVector2d& axis2, double radius1, double radius2,
                             double lower, double upper, const VyGeMatrix2d* xform = nullptr);
