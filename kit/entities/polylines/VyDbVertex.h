#pragma once
// The abstract VERTEX entity (class "AcDbVertex", fixed entry 85): a point owned by an old-style
// polyline. The vertex kinds (2D vertex, 3D polyline vertex, mesh vertices) derive from it; it
// gives them the DXF dispatch on their subclass markers, the extents of the position and the
// edge sub-entity, which the owning polyline answers. A vertex draws nothing by itself.
#include <cstdint>

#include "kit/database/objects/VyDbEntity.h"
#include "kit/database/objects/VyDbFixedTypes.h"
#include "kit/geometry/core/VyGePoint3d.h"

class VyDbVertexImpl;
class VyDbDxfFiler;

class VyDbVertex : public VyDbEntity {
public:
  // Registered as "AcDbVertex" (DXF "VERTEX") at entry 85; abstract: its record creates nothing.
  VY_RX_DECLARE_MEMBERS(VyDbVertex);
  static constexpr int32_t kFixedType = VyDbFixedType::kVertex;

  ~VyDbVertex() override;

  // Asking for the vertex's own class (or a parent of it) answers the vertex with one reference
  // added; otherwise the class's protocol extension, otherwise the entity's answer.
  VyRxObject* findInterface(const VyRxClass* wanted) const;

  // The position as stored (the kinds say in which coordinates).
  VyGePoint3d position() const;
  void setPosition(const VyGePoint3d& position);
  // The DXF group 70 bits of the vertex.
  uint8_t flagByte() const;

  // DXF: the entity's groups, then "AcDbVertex" and the kind's marker; the reader accepts any of
  // the four kind markers and hands the groups to the kind.
  VyResult readDxfFields(VyDbDxfFiler* filer) override;
  void writeDxfFields(VyDbDxfFiler* filer) const override;

  VyDbVertexImpl* vertexImpl() const;

protected:
  explicit VyDbVertex(VyDbVertexImpl* impl);

  // The position as a point; every matrix is accepted.
  VyResult subTransformBy(const VyGeMatrix3d& matrix) override;
  // Exactly the position.
  VyResult subGetGeomExtents(VyGeExtents3d& extents) const override;
  // An edge path answers the owning polyline's edge that starts at this vertex.
  VySmartPtr<VyDbEntity> subEntityForPath(const VyDbFullSubentPath& path) const override;
};
