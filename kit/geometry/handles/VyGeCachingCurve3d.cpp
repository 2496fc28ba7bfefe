#include "VyGeCachingCurve3d.h"

#include "VyError.h"
#include "VyGeContext.h"

// The caching curve's implementation is not part of the kit yet: a handle without one cannot
// exist, so construction fails with "not implemented" whatever the error callback does.
VyGeCachingCurve3d::VyGeCachingCurve3d(const VyGeCurve3d&, double) {
  vyGeReportNotImplemented("VyGeCachingCurve3d::VyGeCachingCurve3d", kExternalCurve3d);
  throw VyError(eNotImplementedYet);
}
