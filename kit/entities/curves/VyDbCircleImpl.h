#pragma once
// The data of a circle: the planar part (normal, thickness), the radius and the world center;
// the arc extends it with its two angles. The stored forms keep the center in the object
// coordinate system (OCS) of the normal, the arbitrary-axis frame.
#include "kit/entities/text/VyDb2dEntityImpl.h"
#include "kit/database/objects/VyDbEntityImpl.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector3d.h"

class VyGeMatrix3d;
class VyDbDxfFiler;
class VyDbDwgFiler;
class VyDbObject;
class VyDbEntity;

class VyDbCircleImpl : public VyDbEntityImpl, public VyDb2dEntityImpl {
public:
  VY_DB_OBJECT_BLOCK_OPERATORS()
  double thickness() const override { return m_thickness; }
  void setThickness(double thickness) override { m_thickness = thickness; }

  // The OCS axes of the normal (arbitrary-axis rule).
  VyGeVector3d ocsXAxis() const;
  VyGeVector3d ocsYAxis() const;
  // The center in OCS; the world center itself when the normal is (0, 0, 1).
  VyGePoint3d ocsCenter() const;
  // Stores a center given in the OCS of the current normal.
  void setOcsCenter(const VyGePoint3d& ocs);
  // The world point at an angle about the normal, from the OCS x axis.
  VyGePoint3d pointAtAngle(double angle) const;
  // The derivatives at an angle, as world vectors.
  VyGeVector3d firstDerivAt(double angle) const;
  VyGeVector3d secondDerivAt(double angle) const;

  // The circle's transform: 137 "Cannot transform by non-uniform scaling matrix" for a matrix
  // that scales the plane unevenly or shears it (nothing changes); otherwise normal, thickness,
  // center and radius are mapped.
  VyResult transformCircle(const VyGeMatrix3d& matrix);

  // The circle's DWG fields after the entity part: OCS center, radius, thickness, normal. The
  // reader stores a negative (or non-finite) radius as 0 and maps the center to world last.
  void writeCircleDwg(VyDbDwgFiler* filer) const;
  void readCircleDwg(const VyDbObject* object, VyDbDwgFiler* filer);
  // The DXF groups after the entity part (subclass "AcDbCircle"). The reader hands groups it
  // does not know to readOther.
  void writeCircleDxf(VyDbDxfFiler* filer) const;
  void readCircleDxf(const VyDbObject* object, VyDbDxfFiler* filer,
                     void (*readOther)(VyDbObject*, VyDbDxfFiler*, int32_t));
  // The release 12 groups after the entity's; with angles (arc), 50 and 51 follow the radius.
  void writeCircleR12(VyDbDxfFiler* filer, const double* angles) const;
  // Reads up to the end of the record (or its extended data); angles, when given, receive 50
  // and 51 as read.
  void readCircleR12(const VyDbObject* object, VyDbDxfFiler* filer, double* angles,
                     void (*readOther)(VyDbObject*, VyDbDxfFiler*, int32_t));

  double m_radius = 0.0;
  VyGePoint3d m_center;
};
