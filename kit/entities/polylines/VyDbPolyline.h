#pragma once
// The lightweight polyline ("LWPOLYLINE", class "AcDbPolyline", fixed type 77): a planar chain of
// straight and circular-arc segments held in one entity. Its vertices are 2D points in the
// entity coordinate system (ECS) of its normal, all at one elevation; each vertex may carry the
// bulge of the segment that starts there, a start and end width and a vertex identifier.
//
// Segment i runs from vertex i to vertex i+1; a closed polyline adds segment n-1 from the last
// vertex back to the first. A bulge is tan(θ/4) of the segment's included angle, positive
// counter-clockwise about the normal; it makes an arc when its magnitude exceeds 1e-10. The
// bulge, width and identifier lists may be shorter than the vertex list: a vertex beyond a list
// has bulge 0, widths (constant width, constant width) and identifier 0.
//
// Accessors check the open state (61 / 62, thrown) and throw 28 "Invalid index" for an index
// outside the vertex list unless said otherwise.
#include <cstdint>

#include "kit/entities/curves/VyDbCurve.h"
#include "kit/geometry/core/VyGePoint2d.h"

class VyDbPolylineImpl;
class VyDb2dPolyline;
class VyGeLineSeg2d;
class VyGeLineSeg3d;
class VyGeCircArc2d;
class VyGeCircArc3d;
class VyGeCurve3d;
class VyGeMatrix3d;
class VyGePlane;
class VyGePoint3d;
class VyGeVector3d;

class VyDbPolyline : public VyDbCurve {
public:
  // Registered as "AcDbPolyline" (DXF "LWPOLYLINE", fixed type 77, DWG version 20, proxy flags
  // 0x8000, custom flags 387).
  VY_RX_DECLARE_MEMBERS(VyDbPolyline);

  // What starts at a vertex.
  enum SegType : int32_t { kLine = 0, kArc = 1, kCoincident = 2, kPoint = 3, kEmpty = 4 };

  VyDbPolyline();
  ~VyDbPolyline() override;
  // A new polyline through the class record of fixed type 77 (313 when none is registered).
  static VySmartPtr<VyDbPolyline> createNew();

  // ---- Vertices ----
  uint32_t vertexCount() const;
  // The stored ECS point.
  void pointAt2d(uint32_t index, VyGePoint2d& point) const;
  VyGePoint2d pointAt2d(uint32_t index) const;
  // (x, y, elevation) in world coordinates.
  void pointAt(uint32_t index, VyGePoint3d& point) const;
  void setPointAt(uint32_t index, const VyGePoint2d& point);
  // 0 beyond the bulge list.
  double bulgeAt(uint32_t index) const;
  // Extends the bulge list with 0 up to the index.
  void setBulgeAt(uint32_t index, double bulge);
  // The list entry, or (constant width, constant width) beyond the list. The index is not checked
  // against the vertex count.
  void widthsAt(uint32_t index, double& startWidth, double& endWidth) const;
  // Extends the widths list with (constant width, constant width) up to the index; 5 for a
  // negative width.
  void setWidthsAt(uint32_t index, double startWidth, double endWidth);
  // 0 beyond the identifier list.
  int32_t vertexIdentifierAt(uint32_t index) const;
  void setVertexIdentifierAt(uint32_t index, int32_t identifier);
  // Inserts a vertex before index (index = vertexCount appends); 28 beyond the count. Negative
  // widths store as 0; widths that are not positive on a vertex beyond the widths list store
  // nothing.
  void addVertexAt(uint32_t index, const VyGePoint2d& point, double bulge = 0.0,
                   double startWidth = -1.0, double endWidth = -1.0, int32_t identifier = 0);
  // Removes the vertex and its list entries.
  void removeVertexAt(uint32_t index);
  // Opens the polyline and cuts (or, keeping, lengthens) the vertex list to count; keep false
  // empties it. Added vertices start at the ECS origin; callers set them.
  void reset(bool keep, uint32_t count);

  // ---- Whole-polyline properties ----
  void setClosed(bool closed);
  bool isPlinegen() const;
  void setPlinegen(bool on);
  double elevation() const;
  void setElevation(double elevation);
  double thickness() const;
  void setThickness(double thickness);
  VyGeVector3d normal() const;
  // 5 for a vector not longer than 1e-10; stores the unit vector.
  void setNormal(const VyGeVector3d& normal);
  double constantWidth() const;
  // 5 for a negative width; empties the widths list.
  void setConstantWidth(double width);
  // Some entry of the bulge list is non-zero.
  bool hasBulges() const;
  // Some width of the widths list is non-zero.
  bool hasWidth() const;
  bool isOnlyLines() const;
  bool hasVertexIdentifiers() const;

  // ---- Segments ----
  // Never throws: kEmpty for an index outside the list.
  SegType segmentKind(uint32_t index) const;
  // The segment from vertex i to the next; 28 when it does not exist.
  void lineSegAt2d(uint32_t index, VyGeLineSeg2d& line) const;
  void lineSegAt(uint32_t index, VyGeLineSeg3d& line) const;
  // 28 when the segment does not exist, 5 when it is straight.
  void arcSegAt2d(uint32_t index, VyGeCircArc2d& arc) const;
  void arcSegAt(uint32_t index, VyGeCircArc3d& arc) const;

  // ---- Conversions ----
  // Fills a new 2D polyline with this polyline's vertices; with identity transfer this polyline
  // hands its id over and the answer is 41 (the caller deletes this polyline); 44 for identity
  // transfer outside a database.
  VyResult convertTo2dPolyline(VyDb2dPolyline* target, bool transferId);
  // 31 with identity transfer while this polyline has an id; 25 for a source that is no 2D
  // polyline; 4 for a spline-fit source.
  VyResult convertFrom2dPolyline(VyDbEntity* source, bool transferId);
  // 4 for a vertex with extended data (unless for display).
  VyResult copyFrom2dPolyline(const VyDb2dPolyline* source, bool forDisplay);

  // ---- Curve ----
  bool isClosed() const override;
  bool isPeriodic() const override;
  // 147 "Degenerate geometry" without vertices.
  VyResult startPoint(VyGePoint3d& point) const override;
  // toGeCurve: a new composite of the lines and arcs of the walk (one also for a single segment),
  // owned by the caller; 147 when no segment results. setFromGeCurve: 152 for a curve off any
  // plane, 3 for a 3D polyline, 39 for a curve that is not a composite, 25 for a composite with
  // a component other than a line, arc or 3D polyline, and changes nothing in those cases; a
  // zero plane normal throws VyError 5. The result is open and keeps its widths and thickness.
  VyResult toGeCurve(VyGeCurve3d*& curve,
                     const VyGeTolerance& tol = VyGeTolerance()) const override;
  VyResult setFromGeCurve(const VyGeCurve3d& curve, const VyGeVector3d* normal = nullptr,
                          const VyGeTolerance& tol = VyGeTolerance()) override;

  // ---- Entity ----
  VyResult getPlane(VyGePlane& plane, int32_t& kind) const override;
  void coordinateSystem(VyGeMatrix3d& matrix) const override;

  // ---- Stored forms ----
  VyResult readDwgFields(VyDbDwgFiler* filer) override;
  void writeDwgFields(VyDbDwgFiler* filer) const override;
  VyResult readDxfFields(VyDbDxfFiler* filer) override;
  void writeDxfFields(VyDbDxfFiler* filer) const override;
  VyResult readDxfFieldsR12(VyDbDxfFiler* filer) override;

  VyDbPolylineImpl* polylineImpl() const;

protected:
  explicit VyDbPolyline(VyDbPolylineImpl* impl);

  bool worldDrawHook(VyGiWorldDraw* worldDraw) const override;
  void viewportDrawHook(VyGiViewportDraw* viewportDraw) const override;

  VyResult subTransformBy(const VyGeMatrix3d& matrix) override;
  // 135 "Explode before transform" for a matrix that is not a uniformly scaled orthonormal one.
  VyResult subGetTransformedCopy(const VyGeMatrix3d& matrix,
                                 VySmartPtr<VyDbEntity>& copy) const override;
  // Lines and arcs; 147 without vertices.
  VyResult subExplode(VyRxObjectPtrArray& entities) const override;
  // Edges (type 2) and vertices (type 3), marker = 1-based index.
  VyResult subSubentityOperation6(int32_t type, int32_t gsMarker, const VyGePoint3d& pickPoint,
                                  const VyGeMatrix3d& viewXform, VyDbFullSubentPathArray& paths,
                                  const VyArray<VyDbObjectId>* insertStack) const override;
  VyResult subMarkersForPath(const VyDbFullSubentPath& path, VyIntArray& markers) const override;
  VySmartPtr<VyDbEntity> subEntityForPath(const VyDbFullSubentPath& path) const override;

private:
  friend class VyDbPolylineImpl;
  // A DXF group that the polyline part does not know: the entity's common group reader.
  void readOtherDxfGroup(VyDbDxfFiler* filer, int32_t code);
};
