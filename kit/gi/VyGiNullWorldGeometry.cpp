#include "kit/gi/VyGiNullWorldGeometry.h"

#include "kit/geometry/core/VyGeVector3d.h"

void VyGiNullWorldGeometry::getModelToWorldTransform(VyGeMatrix3d& matrix) const {
  matrix = VyGeMatrix3d::kIdentity;
  for (const VyGeMatrix3d& m : m_transforms)
    matrix = matrix * m;
}

void VyGiNullWorldGeometry::getWorldToModelTransform(VyGeMatrix3d& matrix) const {
  getModelToWorldTransform(matrix);
  matrix = matrix.inverted();
}

void VyGiNullWorldGeometry::pushModelTransform(const VyGeMatrix3d& matrix) {
  m_transforms.push_back(matrix);
}

void VyGiNullWorldGeometry::pushModelTransform(const VyGeVector3d& normal) {
  m_transforms.push_back(VyGeMatrix3d::planeToWorldFrame(normal));
}

void VyGiNullWorldGeometry::popModelTransform() {
  if (!m_transforms.empty())
    m_transforms.pop_back();
}
