#pragma once
// The implementation record of a 2D vertex: position (from the vertex record), widths, bulge,
// tangent, identifier and flag byte.
#include <cstdint>

#include "kit/entities/polylines/VyDb2dVertex.h"
#include "kit/entities/polylines/VyDbVertexImpl.h"

class VyGeMatrix3d;

class VyDb2dVertexImpl : public VyDbVertexImpl {
public:
  VyDb2dVertexImpl() = default;
  ~VyDb2dVertexImpl() override;

  static VyDb2dVertexImpl* getImpl(const VyDb2dVertex* vertex);

  VyResult readDxfGroups(VyDbVertex* vertex, VyDbDxfFiler* filer) override;
  void writeDxfGroups(const VyDbVertex* vertex, VyDbDxfFiler* filer) const override;
  uint8_t flagByte() const override { return m_flags; }
  void setFlagByte(uint8_t flags) override { m_flags = flags; }

  // Saving for R13 to R2007 with SAVEROUNDTRIP on keeps the identifier in the round-trip record;
  // loading takes it back.
  void prepareForOlderSave(VyDbObject* object, int32_t saveType, int32_t version) override;
  void restoreAfterOlderLoad(VyDbObject* object, int32_t saveType, int32_t version) override;

  // Position, widths, bulge and tangent under a uniform transform with scale s; a mirror turns
  // the bulge round. The polyline's transform passes its plane-to-plane matrix.
  void transformData(const VyGeMatrix3d& matrix, double scale, bool mirror);

  double m_startWidth = 0.0;
  double m_endWidth = 0.0;
  double m_bulge = 0.0;
  double m_tangent = 0.0;
  int32_t m_vertexId = 0;
  uint8_t m_flags = 0;
};
