// The operations of the value types that take a plane or a line. They need the entity classes,
// which sit above the value types, so they live apart from the rest of each type.

#include <cmath>

#include "kit/geometry/core/VyGeContext.h"
#include "kit/geometry/curves/VyGeLinearEnt2d.h"
#include "kit/geometry/curves/VyGeLinearEnt3d.h"
#include "kit/geometry/core/VyGeMatrix2d.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/handles/VyGePlanarEnt.h"
#include "kit/geometry/handles/VyGePlane.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector2d.h"
#include "kit/geometry/core/VyGeVector3d.h"

#include "kit/geometry/curves/VyGeLine3d.h"

namespace {
struct GePlaneOpsFrame {
  VyGePoint3d origin;
  VyGeVector3d axis1;
  VyGeVector3d axis2;
};

GePlaneOpsFrame gePlaneOpsFrameOf(const VyGePlanarEnt& plane) {
  GePlaneOpsFrame f;
  plane.getCoordSystem(f.origin, f.axis1, f.axis2);
  return f;
}
} // namespace

// ---- VyGeVector3d

VyGeVector3d::VyGeVector3d(const VyGePlanarEnt& plane, const VyGeVector2d& uv) { set(plane, uv); }

VyGeVector3d& VyGeVector3d::set(const VyGePlanarEnt& plane, const VyGeVector2d& uv) {
  const GePlaneOpsFrame f = gePlaneOpsFrameOf(plane);
  *this = f.axis1 * uv.x + f.axis2 * uv.y;
  return *this;
}

VyGeVector2d VyGeVector3d::convert2d(const VyGePlanarEnt& plane) const {
  const GePlaneOpsFrame f = gePlaneOpsFrameOf(plane);
  return VyGeVector2d(dotProduct(f.axis1), dotProduct(f.axis2));
}

double VyGeVector3d::angleOnPlane(const VyGePlanarEnt& plane) const {
  return convert2d(plane).angle();
}

// ---- VyGePoint3d

VyGePoint3d::VyGePoint3d(const VyGePlanarEnt& plane, const VyGePoint2d& uv) { set(plane, uv); }

VyGePoint3d& VyGePoint3d::set(const VyGePlanarEnt& plane, const VyGePoint2d& uv) {
  const GePlaneOpsFrame f = gePlaneOpsFrameOf(plane);
  *this = f.origin + f.axis1 * uv.x + f.axis2 * uv.y;
  return *this;
}

VyGePoint2d VyGePoint3d::convert2d(const VyGePlanarEnt& plane) const {
  const GePlaneOpsFrame f = gePlaneOpsFrameOf(plane);
  const VyGeVector3d d = *this - f.origin;
  return VyGePoint2d(d.dotProduct(f.axis1), d.dotProduct(f.axis2));
}

VyGePoint3d VyGePoint3d::orthoProject(const VyGePlanarEnt& plane) const {
  return plane.closestPointTo(*this, gTol);
}

VyGePoint3d VyGePoint3d::project(const VyGePlanarEnt& plane, const VyGeVector3d& direction) const {
  const VyGeLine3d line(*this, direction);
  VyGePoint3d result;
  if (!plane.intersectWith(line, result, gTol)) {
    vyGeReportError(eInvalidAxis);
    return VyGePoint3d::kOrigin;
  }
  return result;
}

// ---- VyGeMatrix3d

VyGeMatrix3d& VyGeMatrix3d::setToMirroring(const VyGeLinearEnt3d& line) {
  const VyGeVector3d d = line.direction();
  const VyGePoint3d p = line.pointOnLine();
  const VyGeVector3d q = d.perpendicularVector();
  VyGeMatrix3d frame;
  frame.setAxesAndOrigin(p, d, q, d.crossProduct(q));
  VyGeMatrix3d halfTurn;
  halfTurn.entry[1][1] = -1.0;
  halfTurn.entry[2][2] = -1.0;
  *this = frame * halfTurn * frame.inverted();
  return *this;
}

VyGeMatrix3d& VyGeMatrix3d::setToMirroring(const VyGePlane& plane) {
  *this = kIdentity;
  // The static coordinate planes are recognised by identity and mirrored exactly.
  if (&plane == &VyGePlane::kYZPlane) {
    entry[0][0] = -1.0;
    return *this;
  }
  if (&plane == &VyGePlane::kZXPlane) {
    entry[1][1] = -1.0;
    return *this;
  }
  if (&plane == &VyGePlane::kXYPlane) {
    entry[2][2] = -1.0;
    return *this;
  }
  VyGeMatrix3d flip;
  flip.entry[2][2] = -1.0;
  *this = planeToWorldFrame(plane) * flip * worldToPlaneFrame(plane);
  return *this;
}

VyGeMatrix3d& VyGeMatrix3d::setToProjection(const VyGePlanarEnt& plane,
                                            const VyGeVector3d& direction) {
  double a, b, c, d;
  plane.getCoefficients(a, b, c, d);
  const double dx = direction.x, dy = direction.y, dz = direction.z;
  const double k = a * dx + b * dy + c * dz;
  // A direction parallel to the plane never reaches it: k would divide by (nearly) zero.
  const double scale = VyGeVector3d(a, b, c).length() * direction.length();
  if (!(std::fabs(k) > gTol.equalVector() * scale) || scale == 0.0) {
    vyGeReportError(eInvalidInput);
    return *this;
  }
  entry[0][0] = (k - dx * a) / k;
  entry[0][1] = -dx * b / k;
  entry[0][2] = -dx * c / k;
  entry[0][3] = -dx * d / k;
  entry[1][0] = -dy * a / k;
  entry[1][1] = (k - dy * b) / k;
  entry[1][2] = -dy * c / k;
  entry[1][3] = -dy * d / k;
  entry[2][0] = -dz * a / k;
  entry[2][1] = -dz * b / k;
  entry[2][2] = (k - dz * c) / k;
  entry[2][3] = -dz * d / k;
  return *this;
}

VyGeMatrix3d VyGeMatrix3d::projection(const VyGePlanarEnt& plane, const VyGeVector3d& direction) {
  VyGeMatrix3d m;
  return m.setToProjection(plane, direction);
}

VyGeMatrix3d& VyGeMatrix3d::setToPlaneToWorld(const VyGePlanarEnt& plane) {
  const GePlaneOpsFrame f = gePlaneOpsFrameOf(plane);
  return setAxesAndOrigin(f.origin, f.axis1, f.axis2, plane.normal());
}

VyGeMatrix3d VyGeMatrix3d::planeToWorldFrame(const VyGePlanarEnt& plane) {
  VyGeMatrix3d m;
  return m.setToPlaneToWorld(plane);
}

VyGeMatrix3d& VyGeMatrix3d::setToWorldToPlane(const VyGePlanarEnt& plane) {
  *this = planeToWorldFrame(plane).inverted();
  return *this;
}

VyGeMatrix3d VyGeMatrix3d::worldToPlaneFrame(const VyGePlanarEnt& plane) {
  return planeToWorldFrame(plane).inverted();
}

// ---- 2D

VyGePoint2d& VyGePoint2d::mirror(const VyGeLinearEnt2d& line) {
  const VyGeVector2d d = line.direction();
  const VyGePoint2d p0 = line.pointOnLine();
  const double dd = d.dotProduct(d);
  // A line without direction has no perpendicular to meet.
  if (!(dd > 0.0)) {
    vyGeReportError(eInvalidInput);
    return *this;
  }
  // The foot of the perpendicular from this point.
  const VyGePoint2d foot = p0 + d * ((*this - p0).dotProduct(d) / dd);
  x = 2.0 * foot.x - x;
  y = 2.0 * foot.y - y;
  return *this;
}

VyGeMatrix2d& VyGeMatrix2d::setToMirroring(const VyGeLinearEnt2d& line) {
  const VyGeVector2d d = line.direction();
  VyGeMatrix2d flip;
  flip.entry[1][1] = -1.0;
  const double k = -d.y;
  if (std::fabs(k) > 1e-10) {
    // Turn the line onto the x axis about the point where it crosses it, flip, turn back.
    const VyGePoint2d p0 = line.pointOnLine();
    const VyGePoint2d crossing(p0.x - p0.y * d.x / d.y, 0.0);
    const double theta = std::atan2(d.y, d.x);
    const VyGeMatrix2d back = makeRotation(-theta, crossing);
    *this = back.inverted() * flip * back;
  } else {
    const VyGeVector2d q = line.pointOnLine().asVector();
    *this = makeTranslation(q) * flip * makeTranslation(-q);
  }
  return *this;
}

VyGeMatrix2d VyGeMatrix2d::makeMirroring(const VyGeLinearEnt2d& line) {
  VyGeMatrix2d m;
  return m.setToMirroring(line);
}
