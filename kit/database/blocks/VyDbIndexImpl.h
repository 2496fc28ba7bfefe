#pragma once
// The implementation record of indexes: the object record with the time stamp of the last update.
#include "kit/database/services/VyDbDate.h"
#include "kit/database/objects/VyDbObjectImpl.h"

class VyDbIndexImpl : public VyDbObjectImpl {
public:
  VyDbIndexImpl() = default;

  VyDbDate m_lastUpdated;
};
