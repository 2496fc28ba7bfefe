#include "kit/entities/text/VyDb2dEntityImpl.h"

#include <cmath>

#include "kit/runtime/VyError.h"
#include "kit/geometry/core/VyGeMatrix3d.h"

void VyDb2dEntityImpl::setNormal(const VyGeVector3d& normal) {
  const double length = normal.length();
  if (!(length > 1e-10))
    throw VyError(eInvalidInput);
  m_normal = normal / length;
}

void VyDb2dEntityImpl::transformNormal(const VyGeMatrix3d& matrix) {
  VyGeVector3d mapped = m_normal;
  mapped.transformBy(matrix);
  const double length = mapped.length();
  m_thickness *= length;
  if (std::fabs(length) > 1e-10)
    m_normal = mapped / length;
}
