#pragma once
// VyGePlanarEntImpl: the implementation base of flat surfaces. A frame (origin, u axis, v axis,
// normal) and a parameter envelope; the surface point at (u, v) is origin + u·uAxis + v·vAxis.
// The axes need be neither unit nor perpendicular (paramOf is exact only when they are
// perpendicular); the normal is kept unit by the setters.
#include "kit/geometry/core/VyGeInterval.h"
#include "kit/geometry/surfaces/VyGeSurfaceImpl.h"

class VyGeLinearEnt3dImpl;

class VyGePlanarEntImpl : public VyGeSurfaceImpl {
public:
  // Everything zero, both envelopes unbounded.
  constexpr VyGePlanarEntImpl() = default;
  VyGePlanarEntImpl(const VyGePlanarEntImpl&) = default;
  VyGePlanarEntImpl& operator=(const VyGePlanarEntImpl&) = default;
  ~VyGePlanarEntImpl() override;

  // Entity operations.
  bool isKindOf(VyGeEntityKind kind) const override;
  VyGeEntityKind type() const override;
  // Not implemented for the bare planar entity.
  VyGeEntity3dImpl* copy() const override;
  // Same type, origins equal within equalPoint, axes and normals coordinate-wise within
  // equalVector; envelopes are not compared.
  bool isEqualTo(const VyGeEntity3dImpl& other, const VyGeTolerance& tol = gTol) const override;
  // Origin as a point, axes as vectors; the normal follows the axes and keeps its reversal.
  VyGeEntity3dImpl& transformBy(const VyGeMatrix3d& matrix) override;
  bool isOn(const VyGePoint3d& point, const VyGeTolerance& tol = gTol) const override;

  // Surface operations.
  using VyGeSurfaceImpl::isOn;
  bool isLeftHanded() const override;
  // The envelope clamps when no box is given.
  VyGePoint2d paramOf(const VyGePoint3d& point, const VyGeUvBox* uvBox,
                      const VyGeTolerance& tol) const override;
  // Exact for perpendicular axes; a zero axis gives parameter 0 in its direction.
  VyGePoint2d paramOf(const VyGePoint3d& point, const VyGeTolerance& tol) const override;
  VyGePoint3d closestPointTo(const VyGePoint3d& point, const VyGeTolerance& tol) const override;
  VyGePoint3d closestPointTo(const VyGePoint3d& point, VyGePoint2d* param, const VyGeUvBox* uvBox,
                             const VyGeTolerance& tol) const override;
  double distanceTo(const VyGePoint3d& point, const VyGeTolerance& tol) const override;
  // The normal disagrees with uAxis x vAxis.
  bool isNormalReversed() const override;
  // Negates the normal.
  VyGeSurfaceImpl& reverseNormal() override;
  void getEnvelope(VyGeInterval& uRange, VyGeInterval& vRange) const override;
  bool isClosedInU(const VyGeTolerance& tol) const override;
  bool isClosedInV(const VyGeTolerance& tol) const override;
  void evaluate(const VyGePoint2d& param, int n, VyGeVector3d* buffer,
                VyGeVector3d* normal) const override;
  // The four corners of the box (open sides take the envelope's bounds) met with the envelope.
  // Throws VyError 5 for a side bounded by neither, and when the box misses the envelope.
  VyGeExtents3d getGeomExtents(const VyGeUvBox& uvBox, const VyGeMatrix3d* matrix) const override;
  // The foot of the perpendicular; true.
  bool project(const VyGePoint3d& point, VyGePoint3d& projected,
               const VyGeTolerance& tol) const override;
  bool setEnvelope(const VyGeInterval& uRange, const VyGeInterval& vRange) override;
  // The segment along the isoparametric line; null unless interval is bounded on both sides.
  VyGeCurve3d* makeIsoparamCurve(bool constantU, double value,
                                 const VyGeInterval& interval) const override;
  // A plane has no poles: true, nothing appended.
  bool getPoles(const VyGeUvBox* uvBox, VyGePoint2dArray& params, VyGePoint3dArray& points,
                const VyGeTolerance& tol) const override;

  // Planar operations, in table order.
  // Where the line carrying the entity meets the plane (written also when it lies beyond the
  // entity's bounds); true when that point is on the entity. False when parallel.
  virtual bool intersectWith(const VyGeLinearEnt3dImpl& line, VyGePoint3d& point,
                             const VyGeTolerance& tol) const;
  // The point of this plane nearest the linear entity; pntOnLine gets the entity's point.
  virtual VyGePoint3d closestPointTo(const VyGeLinearEnt3dImpl& line, VyGePoint3d& pntOnLine,
                                     const VyGeTolerance& tol) const;
  // The point of this plane nearest the other; pntOnOther gets the other's point.
  virtual VyGePoint3d closestPointTo(const VyGePlanarEntImpl& other, VyGePoint3d& pntOnOther,
                                     const VyGeTolerance& tol) const;
  virtual bool isParallelTo(const VyGePlanarEntImpl& other, const VyGeTolerance& tol) const;
  // The normal is perpendicular to the entity's direction; false for a zero direction.
  virtual bool isParallelTo(const VyGeLinearEnt3dImpl& line, const VyGeTolerance& tol) const;
  virtual bool isPerpendicularTo(const VyGePlanarEntImpl& other, const VyGeTolerance& tol) const;
  // The normal is parallel to the entity's direction; false for a zero direction.
  virtual bool isPerpendicularTo(const VyGeLinearEnt3dImpl& line, const VyGeTolerance& tol) const;
  virtual bool isCoplanarTo(const VyGePlanarEntImpl& other, const VyGeTolerance& tol) const;
  // origin + uAxis, origin, origin + vAxis.
  virtual void get(VyGePoint3d& uPnt, VyGePoint3d& origin, VyGePoint3d& vPnt) const;
  virtual void getCoordSystem(VyGePoint3d& origin, VyGeVector3d& uAxis, VyGeVector3d& vAxis) const;
  virtual VyGePoint3d pointOnPlane() const;
  virtual VyGeVector3d normal() const;
  // (a, b, c) = normal, d = -(normal · origin): the plane a·x + b·y + c·z + d = 0.
  virtual void getCoefficients(double& a, double& b, double& c, double& d) const;
  // The origin and unit copies of the axes (a zero axis is reported with 5).
  virtual void getUnitCoordSystem(VyGePoint3d& origin, VyGeVector3d& uAxis,
                                  VyGeVector3d& vAxis) const;
  // (point - origin) · normal: positive on the normal's side.
  virtual double signedDistanceTo(const VyGePoint3d& point) const;
  // Where the line through point along direction meets the plane; false when
  // |normal · direction| < equalVector.
  virtual bool intersectWithLine(const VyGePoint3d& point, const VyGeVector3d& direction,
                                 VyGePoint3d& result, const VyGeTolerance& tol) const;

  // The stored data, for the implementations of other entities.
  const VyGePoint3d& origin() const { return m_origin; }
  const VyGeVector3d& uAxis() const { return m_uAxis; }
  const VyGeVector3d& vAxis() const { return m_vAxis; }
  const VyGeVector3d& storedNormal() const { return m_normal; }

protected:
  // Stores the frame as given; the envelopes stay.
  void setFrame(const VyGePoint3d& origin, const VyGeVector3d& uAxis, const VyGeVector3d& vAxis,
                const VyGeVector3d& normal) {
    m_origin = origin;
    m_uAxis = uAxis;
    m_vAxis = vAxis;
    m_normal = normal;
  }

  VyGePoint3d m_origin;
  VyGeVector3d m_uAxis;
  VyGeVector3d m_vAxis;
  VyGeVector3d m_normal;
  VyGeInterval m_uEnvelope;
  VyGeInterval m_vEnvelope;
};
