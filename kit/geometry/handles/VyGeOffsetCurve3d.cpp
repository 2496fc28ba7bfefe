#include "kit/geometry/handles/VyGeOffsetCurve3d.h"

#include "kit/runtime/VyError.h"
#include "kit/geometry/core/VyGeContext.h"

// The offset curve's implementation is not part of the kit yet: a handle without one cannot
// exist, so construction fails with "not implemented" whatever the error callback does.
VyGeOffsetCurve3d::VyGeOffsetCurve3d(const VyGeCurve3d&, const VyGeVector3d&, double, bool) {
  vyGeReportNotImplemented("VyGeOffsetCurve3d::VyGeOffsetCurve3d", kOffsetCurve3d);
  throw VyError(eNotImplementedYet);
}

double VyGeOffsetCurve3d::offsetDistance() const {
  vyGeReportNotImplemented("VyGeOffsetCurve3d::offsetDistance", kOffsetCurve3d);
  return 0.0;
}

VyGeVector3d VyGeOffsetCurve3d::normal() const {
  vyGeReportNotImplemented("VyGeOffsetCurve3d::normal", kOffsetCurve3d);
  return VyGeVector3d();
}
