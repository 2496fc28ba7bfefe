#pragma once
// The VERTEX entity of a 2D polyline (class "AcDb2dVertex", fixed type 10): a point in the
// polyline's plane with the widths and the bulge of the segment that starts at it, an optional
// curve-fit tangent, a vertex identifier and the flag byte that tells control, fit and ordinary
// vertices apart. Its DXF output needs the owning polyline (elevation, default widths).
#include <cstdint>

#include "kit/database/objects/VyDbFixedTypes.h"
#include "kit/entities/polylines/VyDbVertex.h"

class VyDb2dVertexImpl;
class VyGeMatrix3d;

namespace VyDb {
enum Vertex2dType : int32_t {
  k2dVertex = 0,
  k2dSplineCtlVertex = 1,
  k2dSplineFitVertex = 2,
  k2dCurveFitVertex = 3
};
} // namespace VyDb

class VyDb2dVertex : public VyDbVertex {
public:
  // Registered as "AcDb2dVertex" (DXF "VERTEX", fixed type 10), parent "AcDbVertex".
  VY_RX_DECLARE_MEMBERS(VyDb2dVertex);
  static constexpr int32_t kFixedType = VyDbFixedType::k2dVertex;

  // Flag bits the vertex interprets; the others are kept and filed as they are.
  enum Flag : uint8_t {
    kCurveFitMade = 0x01,
    kTangentUsed = 0x02,
    kSplineFitMade = 0x08,
    kSplineControl = 0x10
  };

  VyDb2dVertex();
  ~VyDb2dVertex() override;

  // A new vertex through the registered class record (313 when it is not registered).
  static VySmartPtr<VyDb2dVertex> createNew();

  // ---- Accessors (getters 61 unless open for read, setters 62 unless open for write) ----
  // x and y in the polyline's plane; z is kept but the polyline's elevation stands in for it.
  VyGePoint3d position() const { return VyDbVertex::position(); }
  void setPosition(const VyGePoint3d& position) { VyDbVertex::setPosition(position); }
  // A negative width means "the polyline's default width".
  double startWidth() const;
  void setStartWidth(double width);
  double endWidth() const;
  void setEndWidth(double width);
  double bulge() const;
  void setBulge(double bulge);
  // Radians in the polyline's plane; meaningful only while the tangent is used.
  double tangent() const;
  void setTangent(double angle);
  bool isTangentUsed() const;
  void useTangent();
  void ignoreTangent();
  int32_t vertexIdentifier() const;
  void setVertexIdentifier(int32_t id);
  // Control (0x10) before spline fit (0x08) before curve fit (0x01).
  VyDb::Vertex2dType vertexType() const;
  // 5 "Invalid input" (thrown, flags unchanged) for a kind outside 0..3.
  void setVertexType(VyDb::Vertex2dType kind);
  // The raw flag byte.
  uint8_t flags() const { return flagByte(); }
  void setFlags(uint8_t flags);

  // ---- Stored forms ----
  VyResult readDwgFields(VyDbDwgFiler* filer) override;
  void writeDwgFields(VyDbDwgFiler* filer) const override;
  VyResult readDxfFieldsR12(VyDbDxfFiler* filer) override;
  void writeDxfFieldsR12(VyDbDxfFiler* filer) const override;

  // The identifier's round trip through older files (an "ACAD_XREC_ROUNDTRIP" xrecord holding
  // "VERTEXIDENTIFIER"). Storing replaces the record's data whatever the identifier; restoring
  // takes an identifier of the expected form and removes the record (and an extension dictionary
  // left empty) in any case. Both make the vertex writable when it is open for read.
  void storeIdentifierRoundTrip();
  void restoreIdentifierRoundTrip();

  VyDb2dVertexImpl* vertex2dImpl() const;

protected:
  // 137 for a matrix that is not a uniform scaling with perpendicular axes (nothing changes).
  VyResult subTransformBy(const VyGeMatrix3d& matrix) override;
  // A 2D vertex makes no transformed copy: 4 "Not applicable".
  VyResult subGetTransformedCopy(const VyGeMatrix3d& matrix,
                                 VySmartPtr<VyDbEntity>& copy) const override;
};
