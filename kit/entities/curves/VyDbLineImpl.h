#pragma once
// The data of a line: the planar part (normal, thickness) and the two world points.
#include "kit/entities/text/VyDb2dEntityImpl.h"
#include "kit/database/objects/VyDbEntityImpl.h"
#include "kit/geometry/core/VyGePoint3d.h"

class VyDbLineImpl : public VyDbEntityImpl, public VyDb2dEntityImpl {
public:
  VY_DB_OBJECT_BLOCK_OPERATORS()
  // One thickness for the entity record and the planar part.
  double thickness() const override { return m_thickness; }
  void setThickness(double thickness) override { m_thickness = thickness; }

  VyGePoint3d m_start;
  VyGePoint3d m_end;
};
