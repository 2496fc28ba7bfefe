#include "kit/geometry/curves/VyGeLinearEnt2dImpl.h"

#include <cfloat>
#include <cmath>

#include "kit/runtime/VyError.h"
#include "kit/geometry/core/VyGeBoundBlock2d.h"
#include "kit/geometry/core/VyGeContext.h"
#include "kit/geometry/core/VyGeExtents2d.h"
#include "kit/geometry/core/VyGeInterval.h"
#include "kit/geometry/curves/VyGeLine2d.h"
#include "kit/geometry/core/VyGeMatrix2d.h"

VY_GE_DEFINE_POOLED_IMPL(VyGeLinearEnt2dImpl)

namespace {

// The unit vector of v and its length; false (v untouched) for a zero or non-finite length.
bool vyGeLinear2dUnit(const VyGeVector2d& v, VyGeVector2d& unit, double& len) {
  len = v.length();
  if (!(len > 0.0) || !std::isfinite(len))
    return false;
  unit = v / len;
  return true;
}

} // namespace

VyGeLinearEnt2dImpl::~VyGeLinearEnt2dImpl() = default;

// ---- entity operations ----------------------------------------------------------------------

bool VyGeLinearEnt2dImpl::isKindOf(VyGeEntityKind kind) const {
  return kind == kLinearEnt2d || VyGeCurve2dImpl::isKindOf(kind);
}

VyGeEntityKind VyGeLinearEnt2dImpl::type() const { return kLinearEnt2d; }

VyGeEntity2dImpl* VyGeLinearEnt2dImpl::copy() const {
  vyGeReportNotImplemented("VyGeLinearEnt2dImpl::copy", type());
  return nullptr;
}

bool VyGeLinearEnt2dImpl::isEqualTo(const VyGeEntity2dImpl& other, const VyGeTolerance& tol) const {
  if (other.type() != type())
    return false;
  // Same type: the other is one of the linear classes.
  const auto& line = static_cast<const VyGeLinearEnt2dImpl&>(other);
  return m_basePoint.isEqualTo(line.m_basePoint, tol) &&
         m_direction.isEqualTo(line.m_direction, tol);
}

VyGeEntity2dImpl& VyGeLinearEnt2dImpl::transformBy(const VyGeMatrix2d& matrix) {
  m_basePoint.transformBy(matrix);
  m_direction.transformBy(matrix);
  return *this;
}

bool VyGeLinearEnt2dImpl::isOnCarrier(const VyGePoint2d& point, const VyGeTolerance& tol) const {
  VyGeVector2d u;
  double len = 0.0;
  // Without a direction the entity is its base point.
  if (!vyGeLinear2dUnit(m_direction, u, len))
    return point.isEqualTo(m_basePoint, tol);
  const VyGeVector2d d = point - m_basePoint;
  return std::fabs(d.y * u.x - d.x * u.y) <= tol.equalPoint();
}

bool VyGeLinearEnt2dImpl::isOn(const VyGePoint2d& point, const VyGeTolerance& tol) const {
  if (!(m_direction.length() > 0.0))
    return point.isEqualTo(m_basePoint, tol);
  return isOnCarrier(point, tol) && isWithinBounds(point, tol);
}

// ---- curve operations -----------------------------------------------------------------------

void VyGeLinearEnt2dImpl::getInterval(VyGeInterval& range, VyGePoint2d& start,
                                      VyGePoint2d& end) const {
  getInterval(range);
  start = m_basePoint;
  end = m_basePoint + m_direction;
}

VyGeCurve2dImpl& VyGeLinearEnt2dImpl::reverseParam() {
  m_direction = -m_direction;
  return *this;
}

VyGePoint2d VyGeLinearEnt2dImpl::closestPointTo(const VyGePoint2d& point, double& param,
                                                const VyGeInterval* range,
                                                const VyGeTolerance& tol) const {
  param = paramOf(point, range, tol);
  return pointAt(param);
}

double VyGeLinearEnt2dImpl::paramOf(const VyGePoint2d& point, const VyGeInterval* range,
                                    const VyGeTolerance& tol) const {
  double t = paramOf(point, tol);
  const VyGeInterval own = range ? VyGeInterval() : ownInterval(1e-12);
  const VyGeInterval& r = range ? *range : own;
  if (r.isBoundedAbove() && !(t < r.upperBound()))
    t = r.upperBound();
  if (r.isBoundedBelow() && !(t > r.lowerBound()))
    t = r.lowerBound();
  return t;
}

double VyGeLinearEnt2dImpl::paramOf(const VyGePoint2d& point, const VyGeTolerance&) const {
  const VyGeVector2d d = point - m_basePoint;
  const double dd = m_direction.lengthSqrd();
  double t = 0.0;
  if (dd >= DBL_MIN && dd <= DBL_MAX) {
    t = d.dotProduct(m_direction) / dd;
  } else {
    // Squaring under- or overflows: scale the direction to unit size first.
    const double m = std::fmax(std::fabs(m_direction.x), std::fabs(m_direction.y));
    // A zero direction has one point, the base point, at parameter 0.
    if (!(m > 0.0) || !std::isfinite(m))
      return 0.0;
    const VyGeVector2d s = m_direction / m;
    t = d.dotProduct(s) / s.lengthSqrd() / m;
  }
  if (std::isnan(t))
    return 0.0;
  // A parameter beyond the doubles stays finite and keeps its side.
  if (std::isinf(t))
    return t > 0.0 ? DBL_MAX : -DBL_MAX;
  return t;
}

bool VyGeLinearEnt2dImpl::isPeriodic(double&) const { return false; }

bool VyGeLinearEnt2dImpl::isDegenerate(VyGeEntityKind& degenerateType,
                                       const VyGeTolerance& tol) const {
  if (!(m_direction.length() <= tol.equalVector()))
    return false;
  degenerateType = kPosition2d;
  return true;
}

VyGeBoundBlock2d VyGeLinearEnt2dImpl::boundBlock(const VyGeInterval& range) const {
  return orthoBoundBlock(range);
}

VyGeBoundBlock2d VyGeLinearEnt2dImpl::orthoBoundBlock(const VyGeInterval& range) const {
  if (!range.isBounded())
    throw VyError(eInfiniteUnboundedObject);
  return VyGeBoundBlock2d(pointAt(range.lowerBound()), pointAt(range.upperBound()));
}

VyGeExtents2d VyGeLinearEnt2dImpl::getGeomExtents(const VyGeInterval& range,
                                                  const VyGeMatrix2d* xform) const {
  VyGeExtents2d extents;
  const VyGeInterval own = ownInterval(1e-12);
  VyGeInterval common;
  if (!own.finiteIntersect(range, common))
    throw VyError(eInvalidInput);
  VyGePoint2d p1 = pointAt(common.lowerBound());
  VyGePoint2d p2 = pointAt(common.upperBound());
  if (xform) {
    const VyGeMatrix2d inverse = xform->inverted();
    p1.transformBy(inverse);
    p2.transformBy(inverse);
  }
  extents.addPoint(p1);
  extents.addPoint(p2);
  return extents;
}

void VyGeLinearEnt2dImpl::evaluate(double param, int numDeriv, VyGePoint2d* result) const {
  if (!result)
    return;
  result[0] = pointAt(param);
  // The result buffer holds the point and at most kMaxEvalDeriv derivatives.
  const int n = numDeriv < kMaxEvalDeriv ? numDeriv : kMaxEvalDeriv;
  if (n >= 1)
    result[1] = VyGePoint2d(m_direction.x, m_direction.y);
  for (int i = 2; i <= n; ++i)
    result[i] = VyGePoint2d::kOrigin;
}

void VyGeLinearEnt2dImpl::appendSamplePoints(double fromParam, double toParam, double,
                                             VyGePoint2dArray& points,
                                             VyGeDoubleArray* params) const {
  points.append(pointAt(fromParam));
  points.append(pointAt(toParam));
  if (params) {
    params->append(fromParam);
    params->append(toParam);
  }
}

// ---- linear entity operations ---------------------------------------------------------------

bool VyGeLinearEnt2dImpl::intersectWith(const VyGeLinearEnt2dImpl& line, VyGePoint2d& point,
                                        const VyGeTolerance& tol) const {
  // Work on unit directions: the parallel test is the sine of the angle between the two
  // directions against equalVector, whatever their lengths, and a zero direction never meets.
  VyGeVector2d u, v;
  double lenD = 0.0, lenE = 0.0;
  if (!vyGeLinear2dUnit(m_direction, u, lenD) || !vyGeLinear2dUnit(line.m_direction, v, lenE))
    return false;
  const double sine = u.crossProduct(v);
  if (!(std::fabs(sine) > tol.equalVector()))
    return false;
  // P + s·u = Q + w·v, crossed with v: s·(u × v) = (Q - P) × v.
  const double s = (line.m_basePoint - m_basePoint).crossProduct(v) / sine;
  const VyGePoint2d hit = m_basePoint + u * s;
  if (!std::isfinite(hit.x) || !std::isfinite(hit.y))
    return false;
  if (!isWithinBounds(hit, tol) || !line.isWithinBounds(hit, tol))
    return false;
  point = hit;
  return true;
}

bool VyGeLinearEnt2dImpl::isParallelTo(const VyGeLinearEnt2dImpl& line,
                                       const VyGeTolerance& tol) const {
  VyGeVector2d U = m_direction;
  VyGeVector2d V = line.m_direction;
  U.normalize(tol);
  V.normalize(tol);
  const double eqV = tol.equalVector();
  return (U - V).length() <= eqV || (U + V).length() <= eqV;
}

bool VyGeLinearEnt2dImpl::isPerpendicularTo(const VyGeLinearEnt2dImpl& line,
                                            const VyGeTolerance& tol) const {
  const double eqV = tol.equalVector();
  VyGeVector2d u, v;
  double lenD = 0.0, lenE = 0.0;
  // A point has no direction to be perpendicular to.
  if (!vyGeLinear2dUnit(m_direction, u, lenD) || !vyGeLinear2dUnit(line.m_direction, v, lenE) ||
      !(lenD > eqV) || !(lenE > eqV))
    return false;
  return std::fabs(u.dotProduct(v)) <= eqV;
}

bool VyGeLinearEnt2dImpl::isColinearTo(const VyGeLinearEnt2dImpl& line,
                                       const VyGeTolerance& tol) const {
  return isParallelTo(line, tol) && isOnCarrier(line.m_basePoint, tol);
}

void VyGeLinearEnt2dImpl::getPerpLine(const VyGePoint2d& point, VyGeLine2d& line) const {
  line.set(point, VyGeVector2d(m_direction.y, -m_direction.x));
}

VyGePoint2d VyGeLinearEnt2dImpl::pointOnLine() const { return m_basePoint; }

VyGeVector2d VyGeLinearEnt2dImpl::direction() const {
  const double len = m_direction.length();
  if (len > 1e-300)
    return m_direction / len;
  return m_direction;
}

void VyGeLinearEnt2dImpl::getLine(VyGeLine2d& line) const { line.set(m_basePoint, m_direction); }

bool VyGeLinearEnt2dImpl::isWithinBounds(const VyGePoint2d& point, const VyGeTolerance& tol) const {
  VyGeInterval range(0.0);
  getInterval(range);
  const double t = paramOf(point, tol);
  const double own = range.tolerance();
  if ((!range.isBoundedBelow() || t >= range.lowerBound() - own) &&
      (!range.isBoundedAbove() || t <= range.upperBound() + own))
    return true;
  VyGePoint2d end;
  if (hasStartPoint(end) && end.isEqualTo(point, tol))
    return true;
  return hasEndPoint(end) && end.isEqualTo(point, tol);
}

VyGeInterval VyGeLinearEnt2dImpl::ownInterval(double tolOwn) const {
  VyGeInterval range(tolOwn);
  getInterval(range);
  return range;
}
