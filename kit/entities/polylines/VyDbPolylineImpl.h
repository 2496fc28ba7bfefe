#pragma once
// The implementation record of the lightweight polyline: the common entity data, the planar part
// (normal and thickness) and the vertex lists. The per-vertex lists (bulges, identifiers,
// widths) may be shorter than the vertex list; readers apply the defaults beyond their ends.
#include <cstdint>

#include "kit/runtime/VyArray.h"
#include "kit/entities/text/VyDb2dEntityImpl.h"
#include "kit/database/objects/VyDbEntityImpl.h"
#include "kit/geometry/core/VyGePoint2d.h"

class VyDbPolyline;
class VyDbDwgFiler;
class VyDbDxfFiler;
class VyDbAuditInfo;
class VyGeCurve3d;
class VyGePlane;
class VyGeMatrix3d;

class VyDbPolylineImpl : public VyDbEntityImpl, public VyDb2dEntityImpl {
public:
  VyDbPolylineImpl();
  ~VyDbPolylineImpl() override;
  VY_DB_OBJECT_BLOCK_OPERATORS()

  static VyDbPolylineImpl* getImpl(const VyDbPolyline* polyline);

  // The thickness of both bases lives in the planar part.
  double thickness() const override { return m_thickness; }
  void setThickness(double thickness) override { m_thickness = thickness; }

  uint32_t vertexCount() const { return m_vertices.length(); }
  double bulgeAt(uint32_t index) const { return index < m_bulges.length() ? m_bulges[index] : 0.0; }
  void widthsAt(uint32_t index, double& startWidth, double& endWidth) const;
  int32_t identifierAt(uint32_t index) const {
    return index < m_identifiers.length() ? m_identifiers[index] : 0;
  }
  // Each extends its list with the defaults up to the index and stores the value.
  void setBulgeAt(uint32_t index, double bulge);
  void setWidthsAt(uint32_t index, double startWidth, double endWidth);
  void setVertexIdentifierAt(uint32_t index, int32_t identifier);
  // 28 for an index beyond the vertex count.
  void addVertexAt(uint32_t index, const VyGePoint2d& point, double bulge, double startWidth,
                   double endWidth, int32_t identifier);
  void reset(bool keep, uint32_t count);
  // A polyline with fewer than two vertices gets a copy of vertex 0 (after (0, 0) when empty).
  void ensureTwoVertices();

  bool hasBulges() const;
  bool hasWidth() const;
  bool hasVertexIdentifiers() const;
  // The unit Z normal within 1e-10.
  bool hasDefaultNormal() const;

  // The index of the vertex that ends segment i; false when the segment does not exist.
  bool nextVertex(uint32_t index, uint32_t& next) const;
  // The ECS-to-world matrix of the normal; the identity for the default normal.
  VyGeMatrix3d planeToWorld() const;

  // ---- Filing ----
  void readDwg(VyDbPolyline* polyline, VyDbDwgFiler* filer, bool packedPointsAllowed);
  void writeDwg(VyDbDwgFiler* filer, bool packedPointsAllowed) const;
  void readDxf(VyDbPolyline* polyline, VyDbDxfFiler* filer);
  void writeDxf(VyDbDxfFiler* filer) const;

  // ---- Geometry conversions ----
  // The lines and arcs of the walk of a whole polyline, in world coordinates, owned by the caller
  // (consecutive equal vertices make no segment).
  void geSegments(VyArray<VyGeCurve3d*>& segments) const;
  // Replaces the vertices by those of a chain of lines, arcs and 3D polylines lying in the plane.
  // Checks every segment first: 25 for a segment of another kind leaves the polyline unchanged.
  VyResult setFromGeSegments(const VyArray<const VyGeCurve3d*>& segments, const VyGePlane& plane);

  // ---- Object steps ----
  void auditObject(VyDbObject* object, VyDbAuditInfo* audit) override;
  void prepareForOlderSave(VyDbObject* object, int32_t saveType, int32_t version) override;
  void restoreAfterOlderLoad(VyDbObject* object, int32_t saveType, int32_t version) override;
  // Release 14 and older have no lightweight polyline: a database-resident one is replaced by a
  // 2D polyline with the same vertices.
  VySmartPtr<VyDbObject> replacementForOlderVersion(const VyDbObject* object, int32_t saveType,
                                                    int32_t version, VyDbObjectId& replacementId,
                                                    bool& handOverXData) override;

  VyArray<VyGePoint2d> m_vertices;
  VyArray<double> m_bulges;
  VyArray<int32_t> m_identifiers;
  // (start width, end width) per vertex.
  VyArray<VyGePoint2d> m_widths;
  double m_elevation = 0.0;
  double m_constantWidth = 0.0;
  bool m_bClosed = false;
  bool m_bPlinegen = false;
};
