#pragma once
// The implementation record of a curve without an implementation class of its own: the entity
// record with nothing added.
#include "kit/database/objects/VyDbEntityImpl.h"

class VyDbCurveImpl : public VyDbEntityImpl {
public:
  VY_DB_OBJECT_BLOCK_OPERATORS()
};
