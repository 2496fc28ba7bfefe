#pragma once
// 3x3 transformation matrix of the plane, row-major, acting on column vectors: columns 0 and 1
// are the images of the axes, column 2 the translation, row 2 (0, 0, 1).
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/geometry/core/VyGeTol.h"
#include "kit/geometry/core/VyGeVector2d.h"

class VyGeLinearEnt2d;

class VyGeMatrix2d {
public:
  // The identity.
  constexpr VyGeMatrix2d() : entry{{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}} {}

  static const VyGeMatrix2d kIdentity;

  double operator()(int row, int col) const { return entry[row][col]; }
  double& operator()(int row, int col) { return entry[row][col]; }
  const double* operator[](int row) const { return entry[row]; }
  double* operator[](int row) { return entry[row]; }

  VyGeMatrix2d& setToIdentity();
  VyGeMatrix2d& setToTranslationBy(const VyGeVector2d& v);
  static VyGeMatrix2d makeTranslation(const VyGeVector2d& v);
  VyGeMatrix2d& setTranslationPart(const VyGeVector2d& v);
  VyGeVector2d translationPart() const { return VyGeVector2d(entry[0][2], entry[1][2]); }
  VyGeVector2d xAxis() const { return VyGeVector2d(entry[0][0], entry[1][0]); }
  VyGeVector2d yAxis() const { return VyGeVector2d(entry[0][1], entry[1][1]); }
  VyGeMatrix2d& setAxesAndOrigin(const VyGePoint2d& origin, const VyGeVector2d& xAxis,
                                 const VyGeVector2d& yAxis);
  void getAxesAndOrigin(VyGePoint2d& origin, VyGeVector2d& xAxis, VyGeVector2d& yAxis) const;

  VyGeMatrix2d& setToRotationAbout(double angle, const VyGePoint2d& centre = VyGePoint2d::kOrigin);
  static VyGeMatrix2d makeRotation(double angle, const VyGePoint2d& centre = VyGePoint2d::kOrigin);
  VyGeMatrix2d& setToScaling(double factor, const VyGePoint2d& centre = VyGePoint2d::kOrigin);
  static VyGeMatrix2d makeScaling(double factor, const VyGePoint2d& centre = VyGePoint2d::kOrigin);
  VyGeMatrix2d& setToMirroring(const VyGePoint2d& point);
  static VyGeMatrix2d makeMirroring(const VyGePoint2d& point);
  VyGeMatrix2d& setToMirroring(const VyGeLinearEnt2d& line);
  static VyGeMatrix2d makeMirroring(const VyGeLinearEnt2d& line);
  VyGeMatrix2d& setToAlignCoordSys(const VyGePoint2d& fromOrigin, const VyGeVector2d& fromXAxis,
                                   const VyGeVector2d& fromYAxis, const VyGePoint2d& toOrigin,
                                   const VyGeVector2d& toXAxis, const VyGeVector2d& toYAxis);
  static VyGeMatrix2d alignCoordSys(const VyGePoint2d& fromOrigin, const VyGeVector2d& fromXAxis,
                                    const VyGeVector2d& fromYAxis, const VyGePoint2d& toOrigin,
                                    const VyGeVector2d& toXAxis, const VyGeVector2d& toYAxis);

  VyGeMatrix2d& setToProductOf(const VyGeMatrix2d& a, const VyGeMatrix2d& b);
  VyGeMatrix2d operator*(const VyGeMatrix2d& other) const;
  VyGeMatrix2d& operator*=(const VyGeMatrix2d& other) { return multiplyOnRight(other); }
  VyGeMatrix2d& multiplyOnRight(const VyGeMatrix2d& other);
  VyGeMatrix2d& multiplyOnLeft(const VyGeMatrix2d& other);

  // Of the 2x2 block.
  double determinant() const { return entry[1][1] * entry[0][0] - entry[1][0] * entry[0][1]; }
  // The affine inverse; reports 5 and gives the identity when |determinant| <= 1e-100.
  VyGeMatrix2d inverted() const;
  VyGeMatrix2d& invert();

  // Every entry within equalVector.
  bool isEqualTo(const VyGeMatrix2d& other, const VyGeTolerance& tol = gTol) const;
  bool operator==(const VyGeMatrix2d& other) const { return isEqualTo(other, gTol); }
  bool operator!=(const VyGeMatrix2d& other) const { return !isEqualTo(other, gTol); }
  // |determinant| at most equalPoint.
  bool isSingular(const VyGeTolerance& tol = gTol) const;
  bool hasUniformScaleOrthogonalAxes(const VyGeTolerance& tol = gTol) const;
  double maxAxisScale() const;

  double entry[3][3];
};

inline constexpr VyGeMatrix2d VyGeMatrix2d::kIdentity{};
