#pragma once
// The implementation record of a vertex: the position, then the kind's own fields. Each kind
// defines its DXF groups and its flag byte.
#include <cstdint>

#include "kit/database/objects/VyDbEntityImpl.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/runtime/VyResult.h"

class VyDbDxfFiler;
class VyDbVertex;

class VyDbVertexImpl : public VyDbEntityImpl {
public:
  VyDbVertexImpl() = default;
  ~VyDbVertexImpl() override;

  static VyDbVertexImpl* getImpl(const VyDbVertex* vertex);

  // The kind's groups after its subclass marker (reading) or after the markers (writing).
  virtual VyResult readDxfGroups(VyDbVertex* vertex, VyDbDxfFiler* filer) = 0;
  virtual void writeDxfGroups(const VyDbVertex* vertex, VyDbDxfFiler* filer) const = 0;
  virtual uint8_t flagByte() const = 0;
  virtual void setFlagByte(uint8_t flags) = 0;

  VyGePoint3d m_position;
};
