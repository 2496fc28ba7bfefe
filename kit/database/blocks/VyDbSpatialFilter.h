#pragma once
// The clip of a block reference: a boundary polygon (or the two corners of a rectangle) in its
// own clip space, optional front and back planes, the matrix from world into clip space and the
// inverse of the reference's transform when the clip was made. It hangs in the reference's
// extension dictionary under "ACAD_FILTER", then "SPATIAL". An inverted clip keeps the outside of
// the boundary; it is drawn through an outline that runs around the reference's extents and,
// through a narrow slit, around the boundary.
#include <cstdint>

#include "kit/runtime/VyArray.h"
#include "kit/database/blocks/VyDbFilter.h"

struct VyGiClipBoundary;
class VyGeExtents3d;
class VyGeMatrix3d;
class VyGePoint2d;
class VyGeVector3d;
class VyDbSpatialFilterImpl;

class VyDbSpatialFilter : public VyDbFilter {
public:
  // Registered as "AcDbSpatialFilter" (DXF name "SPATIAL_FILTER"), parent "AcDbFilter".
  VY_RX_DECLARE_MEMBERS(VyDbSpatialFilter);

  // No boundary, zero normal and origin, identity matrices, both planes off, enabled.
  VyDbSpatialFilter();
  ~VyDbSpatialFilter() override;

  // The "AcDbSpatialIndex" class record when that class is registered, else null.
  VyRxClass* indexClass() const override;

  // Readers need the filter open (61), setters open for write (62).
  bool isEnabled() const;
  bool isInverted() const;
  // Sets the flag and drops the cached outline.
  void setInverted(bool inverted);

  // The record the block reference pushes into the geometry: the boundary (the inverted outline
  // for an inverted clip), the matrices (a singular one replaced by the identity), the planes.
  // The frame is drawn when the database's XCLIPFRAME asks for it: 1 always, 2 on screen only
  // (forPlot false), 0 never; a filter outside a database draws none. The database does not
  // offer XCLIPFRAME yet: a resident filter throws 3 "Not implemented yet" here;
  // getDefinitionWithFrame takes the value from the caller.
  void getDefinition(VyGiClipBoundary& boundary, bool& enabled, bool forPlot) const;
  void getDefinitionWithFrame(VyGiClipBoundary& boundary, bool& enabled, bool forPlot,
                              int16_t xclipFrame) const;
  // Copies the boundary, matrices and planes from the record; the clip stops being inverted.
  void setDefinition(const VyGiClipBoundary& boundary, bool enabled);
  // Stores the matrix, the plane origin and normal derived from its inverse and the boundary; a
  // distance of exactly 1e300 switches its plane off. Keeps the inverse block transform and the
  // inverted flag. Non-finite values: 5 "Invalid input", nothing changed.
  void setDefinitionFromMatrix(const VyArray<VyGePoint2d>& points, const VyGeMatrix3d& toClipSpace,
                               double frontClip, double backClip, bool enabled);
  // The matrix is the translation by -elevation along z after the world-to-plane frame of the
  // normal. A zero or non-finite normal: 5 "Invalid input".
  void setDefinitionFromNormal(const VyArray<VyGePoint2d>& points, const VyGeVector3d& normal,
                               double elevation, double frontClip, double backClip, bool enabled);
  // The boundary, normal, elevation (minus the z translation of the matrix), planes, enabled.
  void getDefinitionData(VyArray<VyGePoint2d>& points, VyGeVector3d& normal, double& elevation,
                         double& frontClip, double& backClip, bool& enabled) const;
  void getPoints(VyArray<VyGePoint2d>& points) const;
  // The inverse of the world-to-clip matrix; the identity when that matrix is singular or its
  // determinant is below 1e-300.
  VyGeMatrix3d getClipSpaceToWcsMatrix() const;
  VyGeMatrix3d getOriginalInverseBlockXform() const;
  // The box of the boundary in clip space, in z from the back to the front plane (+-1e300 for a
  // plane that is off). Fewer than two points: 255 "Not initialized yet".
  VyGeExtents3d clipExtents() const;
  // The outline drawn for an inverted clip (computed on first use and cached; empty for fewer
  // than two boundary points).
  VyArray<VyGePoint2d> invertedOutline() const;

  VyResult readDwgFields(VyDbDwgFiler* filer) override;
  void writeDwgFields(VyDbDwgFiler* filer) const override;
  VyResult readDxfFields(VyDbDxfFiler* filer) override;
  void writeDxfFields(VyDbDxfFiler* filer) const override;

  VyDbSpatialFilterImpl* spatialImpl() const;
};

// Whether the filer keeps a matrix out: one of the first three columns of its 3x3 part has zero
// length, two of them are parallel, or an entry is not finite.
bool vyDbIsSingularClipMatrix(const VyGeMatrix3d& m);
// The keyhole outline around a boundary (two points: the rectangle they span) and a rectangle
// given by its corners; false, outline untouched, when no outline can be built.
bool vyDbKeyholeOutline(const VyArray<VyGePoint2d>& boundary, double minX, double minY, double maxX,
                        double maxY, VyArray<VyGePoint2d>& outline);
