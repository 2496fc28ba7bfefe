#include "kit/gi/VyGiConveyorGeometry.h"

#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector3d.h"

void VyGiConveyorGeometry::xlineProc2(const VyGePoint3d& base, const VyGeVector3d& direction) {
  xlineProc(base, base + direction);
}

void VyGiConveyorGeometry::rayProc2(const VyGePoint3d& base, const VyGeVector3d& direction) {
  rayProc(base, base + direction);
}
