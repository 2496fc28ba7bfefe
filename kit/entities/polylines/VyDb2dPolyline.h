#pragma once
// The planar POLYLINE entity (class "AcDb2dPolyline", fixed type 15): a header that owns an
// ordered chain of 2D vertices closed by a SEQEND. The header holds the normal, elevation,
// thickness, default widths, the closed / fit / linetype-generation flags and the spline kind;
// the vertices hold positions, widths, bulges, tangents and identifiers. Vertices lie in the
// object coordinate system of the normal: only their x and y count, z is the elevation.
// Spline control vertices (flag 0x10) are not geometric: drawing and measuring skip them.
#include <cstdint>

#include "kit/database/objects/VyDbFixedTypes.h"
#include "kit/database/objects/VyDbOpenMode.h"
#include "kit/entities/curves/VyDbCurve.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector3d.h"

class VyDb2dPolylineImpl;
class VyDb2dVertex;
class VyDbAuditInfo;
class VyDbDwgFiler;
class VyDbDxfFiler;
class VyDbDxfSubEntityReader;
class VyDbObjectIterator;
class VyDbSequenceEnd;

namespace VyDb {
enum Poly2dType : int32_t {
  k2dSimplePoly = 0,
  k2dFitCurvePoly = 1,
  k2dQuadSplinePoly = 2,
  k2dCubicSplinePoly = 3
};
} // namespace VyDb

class VyDb2dPolyline : public VyDbCurve {
public:
  // Registered as "AcDb2dPolyline" (DXF "POLYLINE", fixed type 15), parent "AcDbCurve".
  VY_RX_DECLARE_MEMBERS(VyDb2dPolyline);
  static constexpr int32_t kFixedType = VyDbFixedType::k2dPolyline;

  // Flag word bits the polyline interprets; the others are kept and filed as they are.
  enum Flag : int16_t {
    kClosed = 0x0001,
    kCurveFit = 0x0002,
    kSplineFit = 0x0004,
    kPlinegen = 0x0080
  };

  VyDb2dPolyline();
  ~VyDb2dPolyline() override;

  // A new polyline through the registered class record (313 when it is not registered).
  static VySmartPtr<VyDb2dPolyline> createNew();

  // ---- Accessors (queries 61 unless open for read, setters 62 unless open for write) ----
  VyDb::Poly2dType polyType() const;
  // Sets the flag bits (and the curve type for the spline kinds); adds or removes no vertex.
  // Other values change nothing.
  void setPolyType(VyDb::Poly2dType kind);
  void makeClosed();
  void makeOpen();
  bool isClosed() const override;
  bool isLinetypeGenerationOn() const;
  void setLinetypeGenerationOn();
  void setLinetypeGenerationOff();
  virtual double defaultStartWidth() const;
  virtual double defaultEndWidth() const;
  void setDefaultStartWidth(double width);
  void setDefaultEndWidth(double width);
  double thickness() const;
  void setThickness(double thickness);
  double elevation() const;
  void setElevation(double elevation);
  VyGeVector3d normal() const;
  // 5 "Invalid input" (thrown, nothing changed) for a vector not longer than 1e-10; otherwise the
  // unit vector is stored.
  void setNormal(const VyGeVector3d& normal);
  // The raw flag word and the curve type (5 quadratic, 6 cubic B-spline).
  int16_t polylineFlags() const;
  int16_t curveType() const;
  void setCurveType(int16_t type);
  // The world point of (x, y, elevation) of the vertex (its own z is ignored).
  VyGePoint3d vertexPosition(const VyDb2dVertex& vertex) const;

  // ---- Vertices ----
  // Owns the vertex at the end of the list (its widths are kept as they are); answers its id,
  // null while the polyline is outside a database. The list's errors are thrown (20, 25, 31,
  // 132, 138).
  VyDbObjectId appendVertex(VyDb2dVertex* vertex);
  // Inserts after the vertex (at the front when null): negative widths become the default
  // widths and the vertex takes the polyline's common properties. Answers its id.
  VyDbObjectId insertVertexAfter(const VyDb2dVertex* after, VyDb2dVertex* vertex);
  // A started iterator over the live vertices, forward.
  VySmartPtr<VyDbObjectIterator> vertexIterator() const;
  VySmartPtr<VyDbSequenceEnd> openSequenceEnd(VyDbOpenMode mode) const;
  // The number of live vertices, control vertices included.
  uint32_t numVertices() const;

  // ---- Stored forms ----
  VyResult readDwgFields(VyDbDwgFiler* filer) override;
  void writeDwgFields(VyDbDwgFiler* filer) const override;
  VyResult readDxfFields(VyDbDxfFiler* filer) override;
  void writeDxfFields(VyDbDxfFiler* filer) const override;
  VyResult readDxfFieldsR12(VyDbDxfFiler* filer) override;
  void writeDxfFieldsR12(VyDbDxfFiler* filer) const override;
  // The whole POLYLINE record with what follows it: the header (from group 0 on), then the
  // VERTEX and SEQEND records, then negative vertex widths become the default widths. An error
  // of the header is answered before anything else is read.
  VyResult readDxfObject(VyDbDxfFiler* filer, VyDbDxfSubEntityReader* reader);
  // The header record (group 0 "POLYLINE" and the fields), then, for a file filer, the vertices
  // and the sequence end. Answers 0.
  VyResult writeDxfObject(VyDbDxfFiler* filer) const;
  // Vertices whose start or end width is negative take the default widths.
  void applyDefaultWidths();

  // ---- Checks and conversions ----
  // The common polyline audit, then fewer than two vertices are reported and completed.
  void audit(VyDbAuditInfo* audit) override;
  // The vertex-count step of the audit (also run after a load): with fewer than two live
  // vertices the polyline is reported and, when the audit fixes (or without an audit), given
  // vertices at the position of the one it has (the origin without any).
  void checkVertexCount(VyDbAuditInfo* audit);

  // ---- Geometry ----
  bool isPlanar() const override { return true; }
  VyResult startParam(double& param) const override;
  // The position of the vertex among the live vertices (0-based).
  int32_t vertexIndex(const VyDbEntity* vertex) const override;

  VyDb2dPolylineImpl* polylineImpl() const;

protected:
  void subClose() override;
  bool worldDrawHook(VyGiWorldDraw* worldDraw) const override;
  // LINE and ARC entities, one per segment; 147 "Degenerate geometry" without a geometric vertex.
  VyResult subExplode(VyRxObjectPtrArray& entities) const override;
  // The edge (kind 2) k: a new LINE or ARC, not database-resident; null otherwise.
  VySmartPtr<VyDbEntity> subEntityForPath(const VyDbFullSubentPath& path) const override;
  VyResult subMarkersForPath(const VyDbFullSubentPath& path, VyIntArray& markers) const override;
  VyResult subSubentityOperation6(int32_t type, int32_t gsMarker, const VyGePoint3d& pickPoint,
                                  const VyGeMatrix3d& viewXform, VyDbFullSubentPathArray& paths,
                                  const VyArray<VyDbObjectId>* insertStack) const override;
};
