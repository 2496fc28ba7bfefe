#include "kit/geometry/curves/VyGeIsoparametricCurveImpl.h"

#include "kit/geometry/core/VyGeContext.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector3d.h"

#include "kit/geometry/handles/VyGeSurface.h"

void VyGeIsoparametricCurveImpl::evaluate(double param, int numDeriv, VyGePoint3d* result) const {
  if (!m_pSurface) {
    vyGeReportError(eNotInitializedYet);
    result[0] = VyGePoint3d();
    return;
  }
  // One derivative order: (1 + 1)^2 entries; entry 1 is the derivative in the second parameter.
  VyGeVector3d buf[4];
  m_pSurface->evaluate(VyGePoint2d(m_fixedParam, param), 1, buf, nullptr);
  result[0].set(buf[0].x, buf[0].y, buf[0].z);
  const int n = numDeriv > kMaxEvalDeriv ? kMaxEvalDeriv : numDeriv;
  for (int i = 1; i <= n; ++i)
    result[i] = i == 1 ? VyGePoint3d(buf[1].x, buf[1].y, buf[1].z) : VyGePoint3d();
}
