#include "kit/geometry/curves/VyGePolyline2dSegment.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPolyline2dSegTwoPi = 6.283185307179586476925;

// The angle turned from the start to the direction d (from the centre), in the arc's sense,
// within [0, 2*pi).
double polyline2dSegTurn(const VyGePolyline2dSegment& seg, const VyGeVector2d& d) {
  double phi = std::atan2(seg.refVec.crossProduct(d), seg.refVec.dotProduct(d));
  if (seg.sweep < 0.0)
    phi = -phi;
  if (phi < 0.0)
    phi += kPolyline2dSegTwoPi;
  return phi;
}

} // namespace

void VyGePolyline2dSegment::set(const VyGePoint2d& p0, const VyGePoint2d& p1, double bulge,
                                double arcThreshold) {
  start = p0;
  end = p1;
  centre = p0;
  refVec.set(1.0, 0.0);
  radius = 0.0;
  sweep = 0.0;
  arc = false;
  if (p0.isEqualTo(p1, gTol)) {
    length = 0.0;
    return;
  }
  length = p0.distanceTo(p1);
  if (!std::isfinite(bulge) || !(std::fabs(bulge) > arcThreshold))
    return;
  // The centre lies on the chord's bisector: start = centre + ref with ref = h + k·perp(h),
  // h = half the chord from the end to the start.
  const VyGeVector2d h = (p0 - p1) / 2.0;
  const double k = (1.0 / bulge - bulge) / 2.0;
  const VyGeVector2d ref(h.x - k * h.y, h.y + k * h.x);
  const double r = ref.length();
  const double sw = 4.0 * std::atan(bulge);
  const double len = r * std::fabs(sw);
  const VyGePoint2d c = p0 - ref;
  if (!(r > 0.0) || !std::isfinite(len) || !std::isfinite(c.x) || !std::isfinite(c.y))
    return; // a circle too large to represent: the chord is the better answer
  centre = c;
  refVec = ref / r;
  radius = r;
  sweep = sw;
  length = len;
  arc = true;
}

void VyGePolyline2dSegment::evaluate(double s, int numDeriv, VyGePoint2d* out) const {
  const int nd = std::clamp(numDeriv, 0, 3);
  for (int i = 1; i <= nd; ++i)
    out[i].set(0.0, 0.0);
  if (!arc) {
    if (length > 0.0) {
      const VyGeVector2d d = (end - start) / length;
      out[0] = start + d * s;
      if (nd > 0)
        out[1].set(d.x, d.y);
    } else {
      out[0] = start;
    }
    return;
  }
  const double a = angleAt(s);
  const double c = std::cos(a), sn = std::sin(a);
  const VyGeVector2d y = refVec.perpVector();
  const VyGeVector2d radial = refVec * c + y * sn;
  const VyGeVector2d tangent = (refVec * -sn + y * c) * (sweep < 0.0 ? -1.0 : 1.0);
  out[0] = centre + radial * radius;
  if (nd > 0)
    out[1].set(tangent.x, tangent.y);
  if (nd > 1) {
    const VyGeVector2d d2 = radial * (-1.0 / radius);
    out[2].set(d2.x, d2.y);
  }
  if (nd > 2) {
    const VyGeVector2d d3 = tangent * (-1.0 / (radius * radius));
    out[3].set(d3.x, d3.y);
  }
}

VyGePoint2d VyGePolyline2dSegment::pointAt(double s) const {
  VyGePoint2d p;
  evaluate(s, 0, &p);
  return p;
}

bool VyGePolyline2dSegment::isOn(const VyGePoint2d& point, const VyGeTolerance& tol) const {
  if (point.isEqualTo(start, tol) || point.isEqualTo(end, tol))
    return true;
  if (!arc) {
    if (!(length > 0.0))
      return false;
    const VyGeVector2d d = end - start;
    const double f = std::clamp((point - start).dotProduct(d) / d.lengthSqrd(), 0.0, 1.0);
    return point.distanceTo(start + d * f) <= tol.equalPoint();
  }
  const VyGeVector2d d = point - centre;
  if (!(std::fabs(d.length() - radius) <= tol.equalPoint()))
    return false;
  return polyline2dSegTurn(*this, d) <= std::fabs(sweep);
}

double VyGePolyline2dSegment::lengthTo(const VyGePoint2d& point, const VyGeTolerance& tol) const {
  if (!(length > 0.0) || point.isEqualTo(start, tol))
    return 0.0;
  if (!arc) {
    const VyGeVector2d d = end - start;
    return std::clamp((point - start).dotProduct(d) / d.lengthSqrd(), 0.0, 1.0) * length;
  }
  const double w = std::fabs(sweep);
  const double turn = polyline2dSegTurn(*this, point - centre);
  if (turn <= w)
    return radius * turn;
  // Beyond the arc: the nearer end.
  return (turn - w) < (kPolyline2dSegTwoPi - turn) ? length : 0.0;
}

double VyGePolyline2dSegment::signedArcArea() const {
  if (!arc)
    return 0.0;
  const double a = std::fabs(sweep);
  const double value = radius * radius * (a - std::sin(a)) / 2.0;
  return sweep < 0.0 ? -value : value;
}
