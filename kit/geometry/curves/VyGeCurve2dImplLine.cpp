// The 2D curve base defaults that answer with other curve classes: the line of isLinear and the
// pieces of getSplitCurves.
#include "kit/geometry/curves/VyGeCurve2dImpl.h"

#include "kit/geometry/core/VyGeContext.h"
#include "kit/geometry/curves/VyGeCurve2d.h"
#include "kit/geometry/core/VyGeInterval.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/geometry/core/VyGeVector2d.h"

#include "kit/geometry/curves/VyGeLine2d.h"

// The sampled polyline is linear when every inner vertex lies on the line through its ends.
bool VyGeCurve2dImpl::isLinear(VyGeLine2d& line, const VyGeTolerance& tol) const {
  VyGeInterval range;
  getInterval(range);
  if (!range.isBounded()) {
    vyGeReportError(eInvalidInput);
    return false;
  }
  VyGePoint2dArray points;
  samplePoints(range.lowerBound(), range.upperBound(), tol.equalPoint(), points, nullptr);
  if (points.isEmpty())
    return false;
  const VyGePoint2d& first = points[0];
  const VyGeVector2d dir = points.last() - first;
  line.set(first, dir);
  const double len2 = dir.x * dir.x + dir.y * dir.y;
  for (uint32_t i = 1; i + 1 < points.length(); ++i) {
    const VyGeVector2d v = points[i] - first;
    double dist2 = v.x * v.x + v.y * v.y;
    if (len2 > 0.0) {
      const double c = v.x * dir.y - v.y * dir.x;
      dist2 = c * c / len2;
    }
    if (!(dist2 <= tol.equalPoint() * tol.equalPoint()))
      return false;
  }
  return true;
}

// Splitting goes through the 3D form of the curve, and the conversions between 2D and 3D curves
// are not part of the kit yet.
void VyGeCurve2dImpl::getSplitCurves(double, VyGeCurve2d*& piece1, VyGeCurve2d*& piece2) const {
  reportNotImplemented("VyGeCurve2dImpl::getSplitCurves");
  (void)piece1;
  (void)piece2;
}
