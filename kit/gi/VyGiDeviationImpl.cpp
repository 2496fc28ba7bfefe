#include "kit/gi/VyGiDeviationImpl.h"

#include <cmath>

#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/gi/VyGiModelToViewProc.h"
#include "kit/runtime/VyError.h"

namespace {

// The largest length of the three axis columns of the 3 x 3 part; 0 for a collapsed matrix.
double largestAxisLength(const VyGeMatrix3d& m) {
  const double x = m.xAxis().length();
  const double y = m.yAxis().length();
  const double z = m.zAxis().length();
  const double largest = std::fmax(x, std::fmax(y, z));
  return std::isfinite(largest) ? largest : 0.0;
}

// A world value in model units; a collapsed transform leaves it as it is rather than infinite.
double toModelUnits(double worldValue, const VyGeMatrix3d& modelToWorld) {
  const double scale = largestAxisLength(modelToWorld);
  return scale > 0.0 ? worldValue / scale : worldValue;
}

} // namespace

VyGiDeviationImpl::VyGiDeviationImpl() { m_values.resize(kKindCount); }

void VyGiDeviationImpl::setValues(const VyArray<double>& values) {
  m_values = values;
  m_pSource = nullptr;
}

double VyGiDeviationImpl::storedValue(int32_t kind) const {
  if (kind < 0 || uint32_t(kind) >= m_values.size())
    throw VyError_InvalidIndex();
  return m_values[uint32_t(kind)];
}

double VyGiDeviationImpl::deviation(int32_t kind, const VyGePoint3d& point) const {
  return m_pSource ? m_pSource->deviation(kind, point) : storedValue(kind);
}

double VyGiModelDeviationImpl::deviation(int32_t kind, const VyGePoint3d& point) const {
  const bool transformed = m_pStack && !m_pStack->isEmpty();
  if (m_pSource) {
    if (!transformed)
      return m_pSource->deviation(kind, point);
    const VyGeMatrix3d& modelToWorld = m_pStack->last();
    return toModelUnits(m_pSource->deviation(kind, modelToWorld * point), modelToWorld);
  }
  const double value = storedValue(kind);
  return transformed ? toModelUnits(value, m_pStack->last()) : value;
}

double VyGiEyeDeviationImpl::deviation(int32_t kind, const VyGePoint3d& point) const {
  if (m_pSource && m_pProcessor)
    return m_pSource->deviation(kind, m_pProcessor->eyeToWorldTransform() * point);
  return VyGiDeviationImpl::deviation(kind, point);
}
