#pragma once
// 3D point value type.
#include "kit/geometry/core/VyGeTol.h"
#include "kit/geometry/core/VyGeVector3d.h"

class VyGeMatrix3d;
class VyGePlanarEnt;
class VyGePoint2d;

class VyGePoint3d {
public:
  constexpr VyGePoint3d() : x(0.0), y(0.0), z(0.0) {}
  constexpr VyGePoint3d(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}
  // origin + u·axis1 + v·axis2 of the plane's coordinate system.
  VyGePoint3d(const VyGePlanarEnt& plane, const VyGePoint2d& uv);

  static const VyGePoint3d kOrigin;

  VyGePoint3d& set(double xx, double yy, double zz) {
    x = xx;
    y = yy;
    z = zz;
    return *this;
  }
  VyGePoint3d& set(const VyGePlanarEnt& plane, const VyGePoint2d& uv);

  double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  double& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

  // Distance at most equalPoint (compared squared).
  bool isEqualTo(const VyGePoint3d& other, const VyGeTolerance& tol = gTol) const {
    const double dx = x - other.x, dy = y - other.y, dz = z - other.z;
    return dx * dx + dy * dy + dz * dz <= tol.equalPoint() * tol.equalPoint();
  }
  bool operator==(const VyGePoint3d& other) const { return isEqualTo(other, gTol); }
  bool operator!=(const VyGePoint3d& other) const { return !isEqualTo(other, gTol); }

  double distanceTo(const VyGePoint3d& other) const;
  double distSqrdTo(const VyGePoint3d& other) const {
    const double dx = x - other.x, dy = y - other.y, dz = z - other.z;
    return dx * dx + dy * dy + dz * dz;
  }

  // Projective: divides by w = row 3 · (p, 1).
  VyGePoint3d& transformBy(const VyGeMatrix3d& m);
  VyGePoint3d& setToProduct(const VyGeMatrix3d& m, const VyGePoint3d& p);
  VyGePoint3d& rotateBy(double angle, const VyGeVector3d& axis,
                        const VyGePoint3d& centre = VyGePoint3d(0.0, 0.0, 0.0));
  VyGePoint3d& scaleBy(double factor, const VyGePoint3d& centre = VyGePoint3d(0.0, 0.0, 0.0));
  // The closest point of the plane.
  VyGePoint3d orthoProject(const VyGePlanarEnt& plane) const;
  // Along the direction onto the plane; reports 148 and gives the origin when the line misses it.
  VyGePoint3d project(const VyGePlanarEnt& plane, const VyGeVector3d& direction) const;
  // ((p - origin)·axis1, (p - origin)·axis2) in the plane's coordinate system.
  VyGePoint2d convert2d(const VyGePlanarEnt& plane) const;

  VyGeVector3d asVector() const { return VyGeVector3d(x, y, z); }

  VyGePoint3d operator+(const VyGeVector3d& v) const {
    return VyGePoint3d(x + v.x, y + v.y, z + v.z);
  }
  VyGePoint3d operator-(const VyGeVector3d& v) const {
    return VyGePoint3d(x - v.x, y - v.y, z - v.z);
  }
  VyGeVector3d operator-(const VyGePoint3d& p) const {
    return VyGeVector3d(x - p.x, y - p.y, z - p.z);
  }
  VyGePoint3d operator*(double s) const { return VyGePoint3d(x * s, y * s, z * s); }
  VyGePoint3d operator/(double s) const { return VyGePoint3d(x / s, y / s, z / s); }
  VyGePoint3d& operator+=(const VyGeVector3d& v) {
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
  }
  VyGePoint3d& operator-=(const VyGeVector3d& v) {
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
  }

  double x;
  double y;
  double z;
};

inline constexpr VyGePoint3d VyGePoint3d::kOrigin{0.0, 0.0, 0.0};

// The projective point formula of transformBy.
VyGePoint3d operator*(const VyGeMatrix3d& m, const VyGePoint3d& p);
VyGePoint3d transformPoint(const VyGeMatrix3d& m, const VyGePoint3d& p);
// transformBy on every point of [first, last) in order.
void transformPoints(VyGePoint3d* first, VyGePoint3d* last, const VyGeMatrix3d& m);
