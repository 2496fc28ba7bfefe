#pragma once
// The data of an id buffer.
#include <cstdint>

#include "kit/database/objects/VyDbIdLinkedArray.h"
#include "kit/database/objects/VyDbObjectImpl.h"

class VyDbIdBufferImpl : public VyDbObjectImpl {
public:
  VyDbIdLinkedArray m_ids{128};
  uint8_t m_leadingByte = 0;
};
