#include "kit/geometry/curves/VyGeLinearEnt3dImpl.h"

#include <cmath>
#include <memory>

#include "kit/runtime/VyError.h"
#include "kit/geometry/core/VyGeBoundBlock3d.h"
#include "kit/geometry/core/VyGeContext.h"
#include "kit/geometry/curves/VyGeCurve3d.h"
#include "kit/geometry/core/VyGeExtents3d.h"
#include "kit/geometry/core/VyGeInterval.h"
#include "kit/geometry/curves/VyGeLine3d.h"
#include "kit/geometry/curves/VyGeLine3dImpl.h"
#include "kit/geometry/curves/VyGeLineSeg3d.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/handles/VyGePlanarEnt.h"
#include "kit/geometry/handles/VyGePlane.h"
#include "kit/geometry/curves/VyGePointOnCurve3d.h"
#include "kit/geometry/curves/VyGeRay3d.h"
#include "kit/geometry/curves/VyGeRay3dImpl.h"

VY_GE_DEFINE_POOLED_IMPL(VyGeLinearEnt3dImpl)

namespace {

// A handle that lends an implementation it does not own, for the operations of other entities
// that take a handle; it never destroys the implementation.
class VyGeLinear3dBorrowedHandle : public VyGeLinearEnt3d {
public:
  explicit VyGeLinear3dBorrowedHandle(const VyGeLinearEnt3dImpl& impl) {
    m_pImpl = const_cast<VyGeLinearEnt3dImpl*>(&impl);
  }
  ~VyGeLinear3dBorrowedHandle() { m_pImpl = nullptr; }
  VyGeLinear3dBorrowedHandle(const VyGeLinear3dBorrowedHandle&) = delete;
  VyGeLinear3dBorrowedHandle& operator=(const VyGeLinear3dBorrowedHandle&) = delete;
};

// Too short to define a direction, for the global and for the given tolerance alike: the
// operations that normalize with gTol further on must not meet such a vector.
bool vyGeLinear3dIsDegenerateDir(const VyGeVector3d& d, const VyGeTolerance& tol) {
  return d.isZeroLength(tol) || d.isZeroLength(gTol);
}

void vyGeLinear3dStoreParam(VyGePointOnCurve3d& pnt, double param) { pnt.setParameter(param); }

} // namespace

VyGeLinearEnt3dImpl::~VyGeLinearEnt3dImpl() = default;

bool VyGeLinearEnt3dImpl::isKindOf(VyGeEntityKind kind) const {
  return kind == kLinearEnt3d || VyGeCurve3dImpl::isKindOf(kind);
}

VyGeEntityKind VyGeLinearEnt3dImpl::type() const { return kLinearEnt3d; }

VyGeEntity3dImpl* VyGeLinearEnt3dImpl::copy() const {
  vyGeReportNotImplemented("VyGeLinearEnt3dImpl::copy", type());
  return nullptr;
}

bool VyGeLinearEnt3dImpl::isEqualTo(const VyGeEntity3dImpl& other, const VyGeTolerance& tol) const {
  if (other.type() != type() || !other.isKindOf(kLinearEnt3d))
    return false;
  const auto& o = static_cast<const VyGeLinearEnt3dImpl&>(other);
  return m_basePoint.isEqualTo(o.m_basePoint, tol) && m_direction.isEqualTo(o.m_direction, tol);
}

VyGeEntity3dImpl& VyGeLinearEnt3dImpl::transformBy(const VyGeMatrix3d& matrix) {
  m_basePoint.transformBy(matrix);
  m_direction.transformBy(matrix);
  return *this;
}

bool VyGeLinearEnt3dImpl::isOn(const VyGePoint3d& point, const VyGeTolerance& tol) const {
  if (m_direction.isZeroLength(tol))
    return m_basePoint.isEqualTo(point, tol);
  if (point.isEqualTo(m_basePoint, tol))
    return true;
  const VyGeVector3d w = point - m_basePoint;
  const double eqP = tol.equalPoint();
  // Distance to the carrier line at most equalPoint, without normalizing.
  return m_direction.crossProduct(w).lengthSqrd() <= m_direction.lengthSqrd() * eqP * eqP;
}

VyGeCurve3dImpl& VyGeLinearEnt3dImpl::reverseParam() {
  m_direction = -m_direction;
  return *this;
}

VyGePoint3d VyGeLinearEnt3dImpl::closestPointTo(const VyGePoint3d& point, double& param,
                                                const VyGeInterval* range,
                                                const VyGeTolerance& tol) const {
  if (m_direction.isEqualTo(VyGeVector3d::kIdentity, tol))
    param = 0.0;
  else
    param = paramOf(point, range, tol);
  return pointAt(param);
}

VyGePoint3d VyGeLinearEnt3dImpl::closestPointTo(const VyGePoint3d& point,
                                                const VyGeTolerance& tol) const {
  double param = 0.0;
  return closestPointTo(point, param, tol);
}

VyGePoint3d VyGeLinearEnt3dImpl::closestPointTo(const VyGePoint3d& point, double& param,
                                                const VyGeTolerance& tol) const {
  return closestPointTo(point, param, nullptr, tol);
}

void VyGeLinearEnt3dImpl::getClosestPointTo(const VyGePoint3d& point, VyGePointOnCurve3d& pntOnCrv,
                                            const VyGeTolerance& tol) const {
  double param = 0.0;
  closestPointTo(point, param, tol);
  vyGeLinear3dStoreParam(pntOnCrv, param);
}

void VyGeLinearEnt3dImpl::getClosestPointTo(const VyGeCurve3d& other, VyGePointOnCurve3d& pntOnThis,
                                            VyGePointOnCurve3d& pntOnOther,
                                            const VyGeTolerance& tol) const {
  if (!other.isKindOf(kLinearEnt3d)) {
    VyGeCurve3dImpl::getClosestPointTo(other, pntOnThis, pntOnOther, tol);
    return;
  }
  const auto& o = *static_cast<const VyGeLinearEnt3dImpl*>(other.impl());
  const VyGePoint3d& P = m_basePoint;
  const VyGePoint3d& Q = o.m_basePoint;
  const VyGeVector3d& D = m_direction;
  const VyGeVector3d& E = o.m_direction;
  const VyGeInterval ownI = ownInterval(1e-12);
  const VyGeInterval otherI = o.ownInterval(1e-12);

  double t = 0.0;
  double s = 0.0;
  // Parallel (or nearly) entities: from a point of this one to the other's nearest point and
  // back. Two clamped projections find the nearest pair of two parallel bounded pieces.
  auto parallelPair = [&]() {
    const double t0 = ownI.clamp(0.0);
    o.closestPointTo(pointAt(t0), s, tol);
    closestPointTo(o.pointAt(s), t, tol);
  };

  if (E.length() < tol.equalVector()) {
    s = 0.0;
    closestPointTo(Q, t, tol);
  } else if (D.length() < tol.equalVector() || isParallelTo(o, tol)) {
    parallelPair();
  } else {
    const VyGeVector3d U = (P + D) - P;
    const VyGeVector3d V = (Q + E) - Q;
    const VyGeVector3d r = Q - P;
    const double a = U.dotProduct(U);
    const double b = U.dotProduct(V);
    const double c = V.dotProduct(V);
    const double det = b * b - a * c;
    // Relative to the lengths, so that short directions are not mistaken for parallel ones.
    if (!(std::fabs(det) >= 1e-16 * a * c)) {
      parallelPair();
    } else {
      const double ur = U.dotProduct(r);
      const double vr = V.dotProduct(r);
      const double tFree = (-c * ur + b * vr) / det;
      const double sFree = (a * vr - b * ur) / det;
      const double tc = ownI.clamp(tFree);
      const double sc = otherI.clamp(sFree);
      if (tc == tFree && sc == sFree) {
        t = tFree;
        s = sFree;
      } else {
        const VyGePoint3d X = pointAt(tc);
        const VyGePoint3d Y = o.pointAt(sc);
        double sA = 0.0;
        const double dA = o.closestPointTo(X, sA, tol).distanceTo(X);
        double tB = 0.0;
        const double dB = closestPointTo(Y, tB, tol).distanceTo(Y);
        if (dB > dA) {
          t = tc;
          s = sA;
        } else {
          t = tB;
          s = sc;
        }
      }
    }
  }
  vyGeLinear3dStoreParam(pntOnThis, t);
  vyGeLinear3dStoreParam(pntOnOther, s);
}

VyGeBoundBlock3d VyGeLinearEnt3dImpl::boundBlock(const VyGeInterval& range) const {
  return orthoBoundBlock(range);
}

VyGeBoundBlock3d VyGeLinearEnt3dImpl::orthoBoundBlock(const VyGeInterval& range) const {
  if (!range.isBounded())
    throw VyError(eInfiniteUnboundedObject);
  return VyGeBoundBlock3d(pointAt(range.lowerBound()), pointAt(range.upperBound()));
}

VyGeBoundBlock3d VyGeLinearEnt3dImpl::orthoBoundBlock() const {
  return VyGeBoundBlock3d(m_basePoint, m_basePoint + m_direction);
}

VyGeExtents3d VyGeLinearEnt3dImpl::getGeomExtents(const VyGeInterval& range,
                                                  const VyGeMatrix3d* xform) const {
  VyGeExtents3d ext;
  const VyGeInterval own = ownInterval(1e-12);
  VyGeInterval common;
  if (!own.finiteIntersect(range, common))
    throw VyError(eInvalidInput);
  VyGePoint3d p1 = pointAt(common.lowerBound());
  VyGePoint3d p2 = pointAt(common.upperBound());
  if (xform) {
    const VyGeMatrix3d inverse = xform->inverted();
    p1.transformBy(inverse);
    p2.transformBy(inverse);
  }
  ext.addPoint(p1);
  ext.addPoint(p2);
  return ext;
}

bool VyGeLinearEnt3dImpl::isOn(double param, const VyGeTolerance& tol) const {
  return isOn(pointAtParam(param), tol);
}

bool VyGeLinearEnt3dImpl::isOn(const VyGePoint3d& point, double& param,
                               const VyGeTolerance& tol) const {
  const bool on = isOn(point, tol);
  param = on ? paramOf(point, tol) : 0.0;
  return on;
}

double VyGeLinearEnt3dImpl::paramOf(const VyGePoint3d& point, const VyGeInterval* range,
                                    const VyGeTolerance& tol) const {
  const double t = paramOf(point, tol);
  if (range)
    return range->clamp(t);
  return ownInterval(1e-12).clamp(t);
}

double VyGeLinearEnt3dImpl::paramOf(const VyGePoint3d& point, const VyGeTolerance&) const {
  if (m_direction.isZeroLength(gTol))
    return 0.0;
  return (point - m_basePoint).dotProduct(m_direction) / m_direction.lengthSqrd();
}

bool VyGeLinearEnt3dImpl::isClosed(const VyGeTolerance&) const { return false; }

bool VyGeLinearEnt3dImpl::isPlanar(VyGePlane& plane, const VyGeTolerance&) const {
  // Any plane through a degenerate entity's point will do.
  const VyGeVector3d normal =
      m_direction.isZeroLength(gTol) ? VyGeVector3d::kZAxis : m_direction.perpendicularVector();
  plane.set(m_basePoint, normal);
  return true;
}

bool VyGeLinearEnt3dImpl::isLinear(VyGeLine3d& line, const VyGeTolerance&) const {
  line.set(m_basePoint, m_direction);
  return true;
}

bool VyGeLinearEnt3dImpl::isPeriodic(double&) const { return false; }

double VyGeLinearEnt3dImpl::paramAtLength(double datumParam, double length, bool posParamDir,
                                          double) const {
  const double len = m_direction.length();
  if (!(len > gTol.equalVector())) {
    // No length can be walked along a point.
    if (length != 0.0)
      vyGeReportError(eInvalidInput);
    return datumParam;
  }
  return posParamDir ? datumParam + length / len : datumParam - length / len;
}

bool VyGeLinearEnt3dImpl::isDegenerate(VyGeEntityKind& degenerateType,
                                       const VyGeTolerance& tol) const {
  if (!m_direction.isEqualTo(VyGeVector3d::kIdentity, tol))
    return false;
  degenerateType = kPosition3d;
  return true;
}

void VyGeLinearEnt3dImpl::getSplitCurves(double param, VyGeCurve3d*& piece1,
                                         VyGeCurve3d*& piece2) const {
  piece1 = nullptr;
  piece2 = nullptr;
  const VyGeInterval own = ownInterval(0.0);
  const bool below = own.isBoundedBelow();
  const bool above = own.isBoundedAbove();
  if (below && !(param >= own.lowerBound() && param - own.lowerBound() > 1e-10))
    return;
  if (above && !(param <= own.upperBound() && own.upperBound() - param > 1e-10))
    return;
  if (!std::isfinite(param))
    return;

  // One piece per side of param: a segment when bounded on both sides, a ray otherwise.
  auto makePiece = [this](bool hasLower, double lower, bool hasUpper,
                          double upper) -> VyGeCurve3d* {
    if (hasLower && hasUpper)
      return new VyGeLineSeg3d(pointAt(lower), pointAt(upper));
    if (hasUpper) {
      auto* ray = new VyGeRay3d(pointAt(upper), -m_direction);
      ray->reverseParam();
      return ray;
    }
    return new VyGeRay3d(pointAt(lower), m_direction);
  };
  std::unique_ptr<VyGeCurve3d> first(makePiece(below, own.lowerBound(), true, param));
  piece2 = makePiece(true, param, above, own.upperBound());
  piece1 = first.release();
}

void VyGeLinearEnt3dImpl::evaluate(double param, int numDeriv, VyGePoint3d* result) const {
  if (!result)
    return;
  result[0] = pointAt(param);
  if (numDeriv > kMaxEvalDeriv)
    numDeriv = kMaxEvalDeriv;
  if (numDeriv >= 1)
    result[1] = VyGePoint3d(m_direction.x, m_direction.y, m_direction.z);
  for (int i = 2; i <= numDeriv; ++i)
    result[i] = VyGePoint3d(0.0, 0.0, 0.0);
}

bool VyGeLinearEnt3dImpl::isOn(const VyGePlanarEnt&, const VyGeTolerance&) const {
  vyGeReportNotImplemented("VyGeLinearEnt3dImpl::isOn", type());
  return false;
}

bool VyGeLinearEnt3dImpl::intersectWith(const VyGePlanarEnt& plane, VyGePoint3d& point,
                                        const VyGeTolerance& tol) const {
  const VyGeLinear3dBorrowedHandle self(*this);
  return plane.intersectWith(self, point, tol);
}

bool VyGeLinearEnt3dImpl::intersectWith(const VyGeLinearEnt3dImpl& line, VyGePoint3d& point,
                                        const VyGeTolerance& tol) const {
  const VyGePoint3d& P = m_basePoint;
  const VyGePoint3d& Q = line.m_basePoint;
  const VyGeVector3d& D = m_direction;
  const VyGeVector3d& E = line.m_direction;
  const VyGeVector3d n = D.crossProduct(E);
  const double nn = n.lengthSqrd();
  const double eqV = tol.equalVector();
  // The sine of the angle between the directions against equalVector: independent of the two
  // lengths and symmetric; a zero direction counts as parallel.
  if (!(nn > eqV * eqV * D.lengthSqrd() * E.lengthSqrd()))
    return false;

  double t = 0.0;
  VyGePoint3d hit = P;
  double s = 0.0;
  if (!P.isEqualTo(Q, tol)) {
    const VyGeVector3d r = Q - P;
    // Skew lines: their distance |r·n| / |n| exceeds equalPoint.
    const double rn = r.dotProduct(n);
    const double eqP = tol.equalPoint();
    if (rn * rn > eqP * eqP * nn)
      return false;
    // Coplanar: (Q - P) × E = t·(D × E).
    t = r.crossProduct(E).dotProduct(n) / nn;
    hit = P + D * t;
    s = line.paramOf(hit, gTol);
  }
  if (!std::isfinite(t) || !std::isfinite(s))
    return false;
  if (!isOn(t, tol) || !line.isOn(s, tol))
    return false;
  point = hit;
  return true;
}

bool VyGeLinearEnt3dImpl::projIntersectWith(const VyGeLinearEnt3dImpl&, const VyGeVector3d&,
                                            VyGePoint3d&, VyGePoint3d&,
                                            const VyGeTolerance&) const {
  vyGeReportNotImplemented("VyGeLinearEnt3dImpl::projIntersectWith", type());
  return false;
}

bool VyGeLinearEnt3dImpl::overlap(const VyGeLinearEnt3dImpl& line, VyGeLinearEnt3d*& overlap,
                                  const VyGeTolerance& tol) const {
  overlap = nullptr;
  const VyGeVector3d dir = direction();
  const VyGeVector3d otherDir = line.direction();
  if (otherDir.isZeroLength(tol) || vyGeLinear3dIsDegenerateDir(m_direction, tol))
    return false;
  if (!dir.isParallelTo(otherDir, tol))
    return false;
  const VyGeLine3dImpl carrier(pointOnLine(), dir);
  if (!carrier.isOn(line.pointOnLine(), tol))
    return false;
  const bool same = dir.isSameDirectionAs(otherDir, tol);

  const VyGeInterval A = ownInterval(1e-12);
  const VyGeInterval B = line.ownInterval(1e-12);
  VyGeInterval C(1e-12);
  if (B.isBoundedBelow()) {
    const double t = paramOf(line.pointAt(B.lowerBound()), gTol);
    if (same)
      C.setLower(t);
    else
      C.setUpper(t);
  }
  if (B.isBoundedAbove()) {
    const double t = paramOf(line.pointAt(B.upperBound()), gTol);
    if (same)
      C.setUpper(t);
    else
      C.setLower(t);
  }
  VyGeInterval R(1e-12);
  if (!A.intersect(C, R))
    return false;

  if (R.isBoundedBelow() && R.isBoundedAbove())
    overlap = new VyGeLineSeg3d(pointAt(R.lowerBound()), pointAt(R.upperBound()));
  else if (R.isBoundedBelow())
    overlap = new VyGeRay3d(pointAt(R.lowerBound()), dir);
  else if (R.isBoundedAbove())
    overlap = new VyGeRay3d(pointAt(R.upperBound()), -dir);
  else
    overlap = new VyGeLine3d(pointOnLine(), dir);
  return true;
}

bool VyGeLinearEnt3dImpl::isParallelTo(const VyGePlanarEnt& plane, const VyGeTolerance& tol) const {
  // A point has no direction to be parallel with.
  if (m_direction.isZeroLength(tol))
    return false;
  return m_direction.isPerpendicularTo(plane.normal(), tol);
}

bool VyGeLinearEnt3dImpl::isParallelTo(const VyGeLinearEnt3dImpl& line,
                                       const VyGeTolerance& tol) const {
  const double eqV = tol.equalVector();
  const double lenU = m_direction.length();
  const double lenV = line.m_direction.length();
  if (!(lenU > eqV) || !(lenV > eqV))
    return false;
  const VyGeVector3d U = m_direction / lenU;
  const VyGeVector3d V = line.m_direction / lenV;
  return (U - V).length() <= eqV || (U + V).length() <= eqV;
}

bool VyGeLinearEnt3dImpl::isPerpendicularTo(const VyGePlanarEnt& plane,
                                            const VyGeTolerance& tol) const {
  return m_direction.isParallelTo(plane.normal(), tol);
}

bool VyGeLinearEnt3dImpl::isPerpendicularTo(const VyGeLinearEnt3dImpl& line,
                                            const VyGeTolerance& tol) const {
  // A point has no direction to be perpendicular to.
  if (m_direction.isZeroLength(tol) || line.m_direction.isZeroLength(tol))
    return false;
  return m_direction.isPerpendicularTo(line.m_direction, tol);
}

bool VyGeLinearEnt3dImpl::isColinearTo(const VyGeLinearEnt3dImpl& line,
                                       const VyGeTolerance& tol) const {
  if (vyGeLinear3dIsDegenerateDir(m_direction, tol) ||
      vyGeLinear3dIsDegenerateDir(line.m_direction, tol))
    return false;
  const VyGeLine3dImpl carrier(pointOnLine(), direction());
  return carrier.isOn(line.pointOnLine(), tol) && direction().isParallelTo(line.direction(), gTol);
}

void VyGeLinearEnt3dImpl::getPerpPlane(const VyGePoint3d& point, VyGePlane& plane) const {
  plane.set(point, m_direction);
}

VyGePoint3d VyGeLinearEnt3dImpl::pointOnLine() const { return m_basePoint; }

VyGeVector3d VyGeLinearEnt3dImpl::direction() const {
  const double len = m_direction.length();
  if (!(len > gTol.equalVector()))
    return m_direction;
  return m_direction / len;
}

void VyGeLinearEnt3dImpl::getLine(VyGeLine3d& line) const { line.set(pointOnLine(), direction()); }

VyGeInterval VyGeLinearEnt3dImpl::ownInterval(double tolOwn) const {
  VyGeInterval range(tolOwn);
  getInterval(range);
  return range;
}
