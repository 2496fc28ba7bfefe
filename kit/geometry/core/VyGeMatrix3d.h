#pragma once
// 4x4 transformation matrix, row-major, acting on column vectors: columns 0-2 are the images of
// the axes, column 3 the translation, row 3 (0, 0, 0, 1) for an affine transform.
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeTol.h"
#include "kit/geometry/core/VyGeVector3d.h"

class VyGeScale3d;
class VyGeMatrix2d;
class VyGePlane;
class VyGePlanarEnt;
class VyGeLinearEnt3d;

class VyGeMatrix3d {
public:
  // The identity.
  constexpr VyGeMatrix3d()
      : entry{{1.0, 0.0, 0.0, 0.0},
              {0.0, 1.0, 0.0, 0.0},
              {0.0, 0.0, 1.0, 0.0},
              {0.0, 0.0, 0.0, 1.0}} {}

  static const VyGeMatrix3d kIdentity;

  double operator()(int row, int col) const { return entry[row][col]; }
  double& operator()(int row, int col) { return entry[row][col]; }
  const double* operator[](int row) const { return entry[row]; }
  double* operator[](int row) { return entry[row]; }

  VyGeMatrix3d& setToIdentity();
  VyGeMatrix3d& setToTranslationBy(const VyGeVector3d& v);
  static VyGeMatrix3d makeTranslation(const VyGeVector3d& v);
  // Column 3 only.
  VyGeMatrix3d& setTranslationPart(const VyGeVector3d& v);
  VyGeVector3d translationPart() const {
    return VyGeVector3d(entry[0][3], entry[1][3], entry[2][3]);
  }
  VyGeVector3d xAxis() const { return VyGeVector3d(entry[0][0], entry[1][0], entry[2][0]); }
  VyGeVector3d yAxis() const { return VyGeVector3d(entry[0][1], entry[1][1], entry[2][1]); }
  VyGeVector3d zAxis() const { return VyGeVector3d(entry[0][2], entry[1][2], entry[2][2]); }
  VyGeMatrix3d& setAxesAndOrigin(const VyGePoint3d& origin, const VyGeVector3d& xAxis,
                                 const VyGeVector3d& yAxis, const VyGeVector3d& zAxis);
  void getAxesAndOrigin(VyGePoint3d& origin, VyGeVector3d& xAxis, VyGeVector3d& yAxis,
                        VyGeVector3d& zAxis) const;

  VyGeMatrix3d& setToScaling(double factor, const VyGePoint3d& centre = VyGePoint3d::kOrigin);
  static VyGeMatrix3d makeScaling(double factor, const VyGePoint3d& centre = VyGePoint3d::kOrigin);
  VyGeMatrix3d& setToScaling(const VyGeScale3d& scale,
                             const VyGePoint3d& centre = VyGePoint3d::kOrigin);
  static VyGeMatrix3d makeScaling(const VyGeScale3d& scale,
                                  const VyGePoint3d& centre = VyGePoint3d::kOrigin);

  VyGeMatrix3d& setToProductOf(const VyGeMatrix3d& a, const VyGeMatrix3d& b);
  VyGeMatrix3d operator*(const VyGeMatrix3d& other) const;
  VyGeMatrix3d& operator*=(const VyGeMatrix3d& other) { return multiplyOnRight(other); }
  VyGeMatrix3d& multiplyOnRight(const VyGeMatrix3d& other);
  VyGeMatrix3d& multiplyOnLeft(const VyGeMatrix3d& other);

  double determinant3x3() const;
  double det() const { return determinant3x3(); }
  // Rows 0-2 of result become the affine inverse; false (result untouched) when
  // |determinant3x3| < tol.
  bool inverse(VyGeMatrix3d& result, double tol) const;
  // The affine inverse; reports 147 and gives the identity for a singular block.
  VyGeMatrix3d inverted() const;
  VyGeMatrix3d& invert();
  VyGeMatrix3d transpose() const;
  VyGeMatrix3d& transposeIt();

  // Every entry within equalVector.
  bool isEqualTo(const VyGeMatrix3d& other, const VyGeTolerance& tol = gTol) const;
  bool operator==(const VyGeMatrix3d& other) const { return isEqualTo(other, gTol); }
  bool operator!=(const VyGeMatrix3d& other) const { return !isEqualTo(other, gTol); }
  bool isPerspective(const VyGeTolerance& tol = gTol) const;
  bool isSingular(const VyGeTolerance& tol = gTol) const;
  bool hasUniformScaleOrthogonalAxes(const VyGeTolerance& tol = gTol) const;
  bool isScaledOrtho(const VyGeTolerance& tol = gTol) const;
  double maxAxisScale() const;
  // Entries of magnitude at most equalPoint become 0.
  VyGeMatrix3d& zeroSmallEntries(const VyGeTolerance& tol = gTol);

  VyGeMatrix3d& setToRotationAbout(double angle, const VyGeVector3d& axis,
                                   const VyGePoint3d& centre = VyGePoint3d::kOrigin);
  static VyGeMatrix3d makeRotation(double angle, const VyGeVector3d& axis,
                                   const VyGePoint3d& centre = VyGePoint3d::kOrigin);
  // Point reflection: x' = 2p - x.
  VyGeMatrix3d& setToMirroring(const VyGePoint3d& point);
  // Half turn about the line.
  VyGeMatrix3d& setToMirroring(const VyGeLinearEnt3d& line);
  VyGeMatrix3d& setToMirroring(const VyGePlane& plane);
  // Parallel projection onto the plane along the direction. A direction parallel to the plane is
  // reported with 5 and leaves the matrix unchanged.
  VyGeMatrix3d& setToProjection(const VyGePlanarEnt& plane, const VyGeVector3d& direction);
  static VyGeMatrix3d projection(const VyGePlanarEnt& plane, const VyGeVector3d& direction);
  VyGeMatrix3d& setToPlaneToWorld(const VyGeVector3d& normal);
  static VyGeMatrix3d planeToWorldFrame(const VyGeVector3d& normal);
  VyGeMatrix3d& setToPlaneToWorld(const VyGePlanarEnt& plane);
  static VyGeMatrix3d planeToWorldFrame(const VyGePlanarEnt& plane);
  VyGeMatrix3d& setToWorldToPlane(const VyGeVector3d& normal);
  static VyGeMatrix3d worldToPlaneFrame(const VyGeVector3d& normal);
  VyGeMatrix3d& setToWorldToPlane(const VyGePlanarEnt& plane);
  static VyGeMatrix3d worldToPlaneFrame(const VyGePlanarEnt& plane);
  VyGeMatrix3d& setToAlignCoordSys(const VyGePoint3d& fromOrigin, const VyGeVector3d& fromXAxis,
                                   const VyGeVector3d& fromYAxis, const VyGeVector3d& fromZAxis,
                                   const VyGePoint3d& toOrigin, const VyGeVector3d& toXAxis,
                                   const VyGeVector3d& toYAxis, const VyGeVector3d& toZAxis);
  static VyGeMatrix3d alignCoordSys(const VyGePoint3d& fromOrigin, const VyGeVector3d& fromXAxis,
                                    const VyGeVector3d& fromYAxis, const VyGeVector3d& fromZAxis,
                                    const VyGePoint3d& toOrigin, const VyGeVector3d& toXAxis,
                                    const VyGeVector3d& toYAxis, const VyGeVector3d& toZAxis);
  // The 2D transform this matrix induces in the plane of the normal at the elevation; normal and
  // elevation are replaced by their images.
  VyGeMatrix2d localMatrix2d(VyGeVector3d& normal, double& elevation) const;

  double entry[4][4];
};

inline constexpr VyGeMatrix3d VyGeMatrix3d::kIdentity{};
