#pragma once
// The implementation record of filters: an object record with nothing added, the base on which
// concrete filters build theirs.
#include "kit/database/objects/VyDbObjectImpl.h"

class VyDbFilterImpl : public VyDbObjectImpl {
public:
  VyDbFilterImpl() = default;
};
