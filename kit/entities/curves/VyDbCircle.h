#pragma once
// A full circle ("CIRCLE", class "AcDbCircle", fixed type 18) given by center, radius and
// normal, extruded by its thickness. The curve parameter is the angle in radians from the OCS x
// axis, counter-clockwise about the normal. The center is held in world coordinates.
#include "kit/database/objects/VyDbFixedTypes.h"
#include "kit/entities/curves/VyDbCurve.h"

class VyDbCircleImpl;

class VyDbCircle : public VyDbCurve {
public:
  VY_RX_DECLARE_MEMBERS(VyDbCircle);
  static constexpr int32_t kFixedType = VyDbFixedType::kCircle;
  static VySmartPtr<VyDbCircle> createNew();

  // Center at the origin, radius 0, normal (0, 0, 1), thickness 0.
  VyDbCircle();
  ~VyDbCircle() override;

  // ---- Accessors (getters 61 unless open for read, setters 62 unless open for write) ----
  VyGePoint3d center() const;
  void setCenter(const VyGePoint3d& center);
  double radius() const;
  void setRadius(double radius);
  double thickness() const;
  void setThickness(double thickness);
  VyGeVector3d normal() const;
  // Throws 5 for a vector not longer than 1e-10; keeps the world center.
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
  // The plane through the center with the normal; kind 1.
  VyResult getPlane(VyGePlane& plane, int32_t& kind) const override;
  void coordinateSystem(VyGeMatrix3d& matrix) const override;

  // ---- Curve ----
  bool isClosed() const override { return true; }
  bool isPeriodic() const override { return true; }
  VyResult startParam(double& param) const override;
  VyResult endParam(double& param) const override;
  VyResult startPoint(VyGePoint3d& point) const override;
  VyResult endPoint(VyGePoint3d& point) const override;
  VyResult pointAtParam(double param, VyGePoint3d& point) const override;
  // 5 for a point off the plane or at the center.
  VyResult paramAtPoint(const VyGePoint3d& point, double& param) const override;
  VyResult distAtParam(double param, double& dist) const override;
  // 147 "Degenerate geometry" for a circle of zero radius.
  VyResult paramAtDist(double dist, double& param) const override;
  VyResult firstDeriv(double param, VyGeVector3d& deriv) const override;
  VyResult secondDeriv(double param, VyGeVector3d& deriv) const override;
  VyResult area(double& area) const override;
  VyResult toGeCurve(VyGeCurve3d*& curve,
                     const VyGeTolerance& tol = VyGeTolerance()) const override;
  // 39 unless the curve is a closed circular arc.
  VyResult setFromGeCurve(const VyGeCurve3d& curve, const VyGeVector3d* normal = nullptr,
                          const VyGeTolerance& tol = VyGeTolerance()) override;

protected:
  explicit VyDbCircle(VyDbCircleImpl* impl);
  bool worldDrawHook(VyGiWorldDraw* worldDraw) const override;
  // 137 for a matrix that does not keep circles circular.
  VyResult subTransformBy(const VyGeMatrix3d& matrix) override;
  // Where the circle cannot be transformed, the copy is an ellipse; when no ellipse can be
  // made the transform's refusal (137) is answered and the copy stays null.
  VyResult subGetTransformedCopy(const VyGeMatrix3d& matrix,
                                 VySmartPtr<VyDbEntity>& copy) const override;

private:
  // The entity's common-group reader, for the groups the record does not know.
  static void readOtherDxfGroup(VyDbObject* object, VyDbDxfFiler* filer, int32_t code);
  const VyDbCircleImpl* readImpl() const;
  VyDbCircleImpl* writeImpl();
};
