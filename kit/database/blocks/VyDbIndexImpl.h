#pragma once
// The implementation record of indexes: the object record with the time stamp of the last update.
#include "VyDbDate.h"
#include "VyDbObjectImpl.h"

class VyDbIndexImpl : public VyDbObjectImpl {
public:
  VyDbIndexImpl() = default;

  VyDbDate m_lastUpdated;
};
