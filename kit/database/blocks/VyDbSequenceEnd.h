#pragma once
// The entity that closes an owned list of vertices or attributes (DXF record "SEQEND"). It has no
// data of its own beyond the common entity properties; its owner keeps its id beside the list.
#include "kit/database/objects/VyDbEntity.h"
#include "kit/database/objects/VyDbFixedTypes.h"

class VyDbSequenceEnd : public VyDbEntity {
public:
  // Registered as "AcDbSequenceEnd" at fixed type 6, DXF name "SEQEND".
  VY_RX_DECLARE_MEMBERS(VyDbSequenceEnd);
  static constexpr int32_t kFixedType = VyDbFixedType::kSequenceEnd;

  VyDbSequenceEnd();
  ~VyDbSequenceEnd() override;
};
