#pragma once
// 3D vector value type.
#include "kit/geometry/core/VyGeEntityKind.h"
#include "kit/geometry/core/VyGeTol.h"

class VyGeMatrix3d;
class VyGePlanarEnt;
class VyGeVector2d;

class VyGeVector3d {
public:
  constexpr VyGeVector3d() : x(0.0), y(0.0), z(0.0) {}
  constexpr VyGeVector3d(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}
  // u·axis1 + v·axis2 of the plane's coordinate system.
  VyGeVector3d(const VyGePlanarEnt& plane, const VyGeVector2d& uv);

  static const VyGeVector3d kIdentity; // the zero vector
  static const VyGeVector3d kXAxis;
  static const VyGeVector3d kYAxis;
  static const VyGeVector3d kZAxis;

  VyGeVector3d& set(double xx, double yy, double zz) {
    x = xx;
    y = yy;
    z = zz;
    return *this;
  }
  VyGeVector3d& set(const VyGePlanarEnt& plane, const VyGeVector2d& uv);

  double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  double& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

  // Overflow-safe Euclidean length; 0 for the zero vector.
  double length() const;
  double lengthSqrd() const { return x * x + y * y + z * z; }
  bool isZeroLength(const VyGeTolerance& tol = gTol) const {
    return x * x + y * y + z * z <= tol.equalVector() * tol.equalVector();
  }
  // Coordinate-wise within equalVector (not the distance).
  bool isEqualTo(const VyGeVector3d& other, const VyGeTolerance& tol = gTol) const;
  bool operator==(const VyGeVector3d& other) const { return isEqualTo(other, gTol); }
  bool operator!=(const VyGeVector3d& other) const { return !isEqualTo(other, gTol); }

  // Divides by the length when it exceeds equalVector; otherwise reports 5 and stays unchanged.
  VyGeVector3d& normalize(const VyGeTolerance& tol = gTol);
  // As above, answering kGeThisZero instead of reporting.
  VyGeVector3d& normalize(const VyGeTolerance& tol, VyGeStatus& status);
  VyGeVector3d normalized(const VyGeTolerance& tol = gTol) const;
  // Divides and returns the length when it exceeds eps; otherwise 0 and unchanged.
  double normalizeGetLength(double eps = 1e-300);
  // A zero vector stays zero.
  VyGeVector3d& setLength(double newLength);

  bool isParallelTo(const VyGeVector3d& other, const VyGeTolerance& tol = gTol) const;
  bool isParallelTo(const VyGeVector3d& other, const VyGeTolerance& tol, VyGeStatus& status) const;
  bool isSameDirectionAs(const VyGeVector3d& other, const VyGeTolerance& tol = gTol) const;
  bool isSameDirectionAs(const VyGeVector3d& other, const VyGeTolerance& tol,
                         VyGeStatus& status) const;
  // A zero-length vector is perpendicular to everything.
  bool isPerpendicularTo(const VyGeVector3d& other, const VyGeTolerance& tol = gTol) const;
  bool isPerpendicularTo(const VyGeVector3d& other, const VyGeTolerance& tol,
                         VyGeStatus& status) const;

  // In [0, pi]; 0 when either vector is zero.
  double angleTo(const VyGeVector3d& other) const;
  // In [0, 2pi), counted about the reference vector.
  double angleTo(const VyGeVector3d& other, const VyGeVector3d& reference) const;
  // In [0, 2pi): the angle of the vector's coordinates in the plane's axes.
  double angleOnPlane(const VyGePlanarEnt& plane) const;
  // (v·axis1, v·axis2) with the plane's axes.
  VyGeVector2d convert2d(const VyGePlanarEnt& plane) const;

  // A unit vector perpendicular to this one, from the context's callback.
  VyGeVector3d perpendicularVector() const;
  // The 3x3 block times this vector (translation and row 3 ignored).
  VyGeVector3d& transformBy(const VyGeMatrix3d& m);
  VyGeVector3d& rotateBy(double angle, const VyGeVector3d& axis);
  // This vector less its component along the plane normal.
  VyGeVector3d orthoProject(const VyGeVector3d& planeNormal) const;
  // 0, 1 or 2; on a tie the later coordinate wins.
  unsigned largestElement() const;
  VyGeVector3d& setToProduct(const VyGeMatrix3d& m, const VyGeVector3d& v);

  double dotProduct(const VyGeVector3d& v) const { return x * v.x + y * v.y + z * v.z; }
  VyGeVector3d crossProduct(const VyGeVector3d& v) const {
    return VyGeVector3d(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x);
  }

  VyGeVector3d operator-() const { return VyGeVector3d(-x, -y, -z); }
  VyGeVector3d operator+(const VyGeVector3d& v) const {
    return VyGeVector3d(x + v.x, y + v.y, z + v.z);
  }
  VyGeVector3d operator-(const VyGeVector3d& v) const {
    return VyGeVector3d(x - v.x, y - v.y, z - v.z);
  }
  VyGeVector3d operator*(double s) const { return VyGeVector3d(x * s, y * s, z * s); }
  VyGeVector3d operator/(double s) const { return VyGeVector3d(x / s, y / s, z / s); }
  VyGeVector3d& operator+=(const VyGeVector3d& v) {
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
  }
  VyGeVector3d& operator-=(const VyGeVector3d& v) {
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
  }
  VyGeVector3d& operator*=(double s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  VyGeVector3d& operator/=(double s) {
    x /= s;
    y /= s;
    z /= s;
    return *this;
  }

  double x;
  double y;
  double z;
};

inline constexpr VyGeVector3d VyGeVector3d::kIdentity{0.0, 0.0, 0.0};
inline constexpr VyGeVector3d VyGeVector3d::kXAxis{1.0, 0.0, 0.0};
inline constexpr VyGeVector3d VyGeVector3d::kYAxis{0.0, 1.0, 0.0};
inline constexpr VyGeVector3d VyGeVector3d::kZAxis{0.0, 0.0, 1.0};

inline VyGeVector3d operator*(double s, const VyGeVector3d& v) { return v * s; }
// The 3x3 block of the matrix times the vector.
VyGeVector3d operator*(const VyGeMatrix3d& m, const VyGeVector3d& v);
VyGeVector3d transformVector(const VyGeMatrix3d& m, const VyGeVector3d& v);
