#pragma once
// A circular arc ("ARC", class "AcDbArc", fixed type 17): the part of a circle from the start
// angle to the end angle, counter-clockwise about the normal. The curve parameter is the angle;
// it runs from the start angle to the end angle brought into [start, start + 2π).
#include "kit/database/objects/VyDbFixedTypes.h"
#include "kit/entities/curves/VyDbCurve.h"

class VyDbArcImpl;

class VyDbArc : public VyDbCurve {
public:
  VY_RX_DECLARE_MEMBERS(VyDbArc);
  static constexpr int32_t kFixedType = VyDbFixedType::kArc;
  static VySmartPtr<VyDbArc> createNew();

  VyDbArc();
  ~VyDbArc() override;

  // ---- Accessors (getters 61 unless open for read, setters 62 unless open for write) ----
  VyGePoint3d center() const;
  void setCenter(const VyGePoint3d& center);
  double radius() const;
  void setRadius(double radius);
  double thickness() const;
  void setThickness(double thickness);
  VyGeVector3d normal() const;
  void setNormal(const VyGeVector3d& normal);
  double startAngle() const;
  double endAngle() const;
  // Brought into [0, 2π] (see VyDbArcImpl::normalizeAngle); a non-finite angle throws 5.
  void setStartAngle(double angle);
  void setEndAngle(double angle);

  // ---- Stored forms ----
  void writeDwgFields(VyDbDwgFiler* filer) const override;
  VyResult readDwgFields(VyDbDwgFiler* filer) override;
  void writeDxfFields(VyDbDxfFiler* filer) const override;
  VyResult readDxfFields(VyDbDxfFiler* filer) override;
  void writeDxfFieldsR12(VyDbDxfFiler* filer) const override;
  VyResult readDxfFieldsR12(VyDbDxfFiler* filer) override;

  // ---- Entity ----
  bool isPlanar() const override { return true; }
  VyResult getPlane(VyGePlane& plane, int32_t& kind) const override;
  void coordinateSystem(VyGeMatrix3d& matrix) const override;

  // ---- Curve ----
  bool isClosed() const override { return false; }
  bool isPeriodic() const override { return false; }
  VyResult startParam(double& param) const override;
  VyResult endParam(double& param) const override;
  VyResult startPoint(VyGePoint3d& point) const override;
  VyResult endPoint(VyGePoint3d& point) const override;
  VyResult pointAtParam(double param, VyGePoint3d& point) const override;
  VyResult paramAtPoint(const VyGePoint3d& point, double& param) const override;
  VyResult distAtParam(double param, double& dist) const override;
  VyResult paramAtDist(double dist, double& param) const override;
  VyResult firstDeriv(double param, VyGeVector3d& deriv) const override;
  VyResult secondDeriv(double param, VyGeVector3d& deriv) const override;
  // The area between the arc and its chord.
  VyResult area(double& area) const override;
  // Flips the normal; the arc covers the same points the other way round.
  VyResult reverse() override;
  VyResult toGeCurve(VyGeCurve3d*& curve,
                     const VyGeTolerance& tol = VyGeTolerance()) const override;
  // 39 unless the curve is an open circular arc.
  VyResult setFromGeCurve(const VyGeCurve3d& curve, const VyGeVector3d* normal = nullptr,
                          const VyGeTolerance& tol = VyGeTolerance()) override;

protected:
  explicit VyDbArc(VyDbArcImpl* impl);
  bool worldDrawHook(VyGiWorldDraw* worldDraw) const override;
  VyResult subTransformBy(const VyGeMatrix3d& matrix) override;
  VyResult subGetTransformedCopy(const VyGeMatrix3d& matrix,
                                 VySmartPtr<VyDbEntity>& copy) const override;
  // A copy of the arc for any path.
  VySmartPtr<VyDbEntity> subEntityForPath(const VyDbFullSubentPath& path) const override;

private:
  // The entity's common-group reader, for the groups the record does not know.
  static void readOtherDxfGroup(VyDbObject* object, VyDbDxfFiler* filer, int32_t code);
  const VyDbArcImpl* readImpl() const;
  VyDbArcImpl* writeImpl();
};
