#include "kit/geometry/handles/VyGeCachingCurve3d.h"

#include "kit/runtime/VyError.h"
#include "kit/geometry/core/VyGeContext.h"

// The caching curve's implementation is not part of the kit yet: a handle without one cannot
// exist, so construction fails with "not implemented" whatever the error callback does.
VyGeCachingCurve3d::VyGeCachingCurve3d(const VyGeCurve3d&, double) {
  vyGeReportNotImplemented("VyGeCachingCurve3d::VyGeCachingCurve3d", kExternalCurve3d);
  throw VyError(eNotImplementedYet);
}
