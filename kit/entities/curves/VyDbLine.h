#pragma once
// A straight segment between a start and an end point ("LINE", class "AcDbLine", fixed type 19),
// extruded by its thickness along its normal. The curve parameter is the distance from the
// start point. Points are held in world coordinates.
#include "kit/database/objects/VyDbFixedTypes.h"
#include "kit/entities/curves/VyDbCurve.h"

class VyDbLineImpl;
class VyGeVector3d;

class VyDbLine : public VyDbCurve {
public:
  VY_RX_DECLARE_MEMBERS(VyDbLine);
  static constexpr int32_t kFixedType = VyDbFixedType::kLine;
  // A new line, not database-resident, through the record registered at type 19 (throws 313
  // when the class is not registered).
  static VySmartPtr<VyDbLine> createNew();

  // Both points at the origin, normal (0, 0, 1), thickness 0.
  VyDbLine();
  ~VyDbLine() override;

  // ---- Accessors (getters 61 unless open for read, setters 62 unless open for write) ----
  virtual VyGePoint3d start() const;
  virtual VyGePoint3d end() const;
  virtual double thickness() const;
  virtual VyGeVector3d normal() const;
  void setStartPoint(const VyGePoint3d& point);
  void setEndPoint(const VyGePoint3d& point);
  void setThickness(double thickness);
  // Throws 5 for a vector not longer than 1e-10; stores the normalized vector.
  void setNormal(const VyGeVector3d& normal);

  // ---- Stored forms ----
  void writeDwgFields(VyDbDwgFiler* filer) const override;
  VyResult readDwgFields(VyDbDwgFiler* filer) override;
  void writeDxfFields(VyDbDxfFiler* filer) const override;
  VyResult readDxfFields(VyDbDxfFiler* filer) override;
  void writeDxfFieldsR12(VyDbDxfFiler* filer) const override;
  VyResult readDxfFieldsR12(VyDbDxfFiler* filer) override;

  // ---- Entity ----
  bool isPlanar() const override { return true; }
  // The plane through the start point with the normal; kind 2.
  VyResult getPlane(VyGePlane& plane, int32_t& kind) const override;
  void coordinateSystem(VyGeMatrix3d& matrix) const override;

  // ---- Curve ----
  bool isClosed() const override { return false; }
  bool isPeriodic() const override { return false; }
  VyResult startParam(double& param) const override;
  VyResult endParam(double& param) const override;
  VyResult startPoint(VyGePoint3d& point) const override;
  VyResult endPoint(VyGePoint3d& point) const override;
  // 147 for a line of zero length; 5 (the point still written) outside [0, length].
  VyResult pointAtParam(double param, VyGePoint3d& point) const override;
  // 147 for a line of zero length; 5 for a point off the segment by more than 1e-10.
  VyResult paramAtPoint(const VyGePoint3d& point, double& param) const override;
  VyResult distAtParam(double param, double& dist) const override;
  VyResult paramAtDist(double dist, double& param) const override;
  VyResult firstDeriv(double param, VyGeVector3d& deriv) const override;
  VyResult secondDeriv(double param, VyGeVector3d& deriv) const override;
  VyResult area(double& area) const override;
  VyResult reverse() override;
  VyResult toGeCurve(VyGeCurve3d*& curve,
                     const VyGeTolerance& tol = VyGeTolerance()) const override;
  VyResult setFromGeCurve(const VyGeCurve3d& curve, const VyGeVector3d* normal = nullptr,
                          const VyGeTolerance& tol = VyGeTolerance()) override;

protected:
  explicit VyDbLine(VyDbLineImpl* impl);
  bool worldDrawHook(VyGiWorldDraw* worldDraw) const override;
  VyResult subTransformBy(const VyGeMatrix3d& matrix) override;
  VyResult subGetGeomExtents(VyGeExtents3d& extents) const override;

private:
  const VyDbLineImpl* readImpl() const;
  VyDbLineImpl* writeImpl();
};
