#include "kit/geometry/curves/VyGeCircArc2dImpl.h"

// The fillet construction between two curves lives apart from the arc itself; until it is
// written it reports not implemented and leaves the arc unchanged.
VyGeCircArc2dImpl& VyGeCircArc2dImpl::set(const VyGeCurve2d&, const VyGeCurve2d&, double, double&,
                                          double&, bool& success) {
  success = false;
  reportNotImplemented("VyGeCircArc2dImpl::set");
  return *this;
}
