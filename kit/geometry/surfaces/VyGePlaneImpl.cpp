#include "kit/geometry/surfaces/VyGePlaneImpl.h"

#include "kit/geometry/core/VyGeContext.h"

VY_GE_DEFINE_POOLED_IMPL(VyGePlaneImpl)

VyGePlaneImpl::VyGePlaneImpl() {
  setFrame(VyGePoint3d::kOrigin, VyGeVector3d::kXAxis, VyGeVector3d::kYAxis, VyGeVector3d::kZAxis);
}

VyGePlaneImpl::VyGePlaneImpl(const VyGePoint3d& origin, const VyGeVector3d& normal) {
  set(origin, normal);
}

VyGePlaneImpl::VyGePlaneImpl(const VyGePoint3d& uPnt, const VyGePoint3d& origin,
                             const VyGePoint3d& vPnt) {
  set(uPnt, origin, vPnt);
}

VyGePlaneImpl::VyGePlaneImpl(const VyGePoint3d& origin, const VyGeVector3d& uAxis,
                             const VyGeVector3d& vAxis) {
  set(origin, uAxis, vAxis);
}

VyGePlaneImpl::VyGePlaneImpl(double a, double b, double c, double d) { set(a, b, c, d); }

VyGePlaneImpl::~VyGePlaneImpl() = default;

bool VyGePlaneImpl::isKindOf(VyGeEntityKind kind) const {
  return kind == kPlane || VyGePlanarEntImpl::isKindOf(kind);
}

VyGeEntityKind VyGePlaneImpl::type() const { return kPlane; }

VyGeEntity3dImpl* VyGePlaneImpl::copy() const { return new VyGePlaneImpl(*this); }

bool VyGePlaneImpl::intersectWith(const VyGePlanarEntImpl&, VyGeLineSeg3d&,
                                  const VyGeTolerance&) const {
  reportNotImplemented("VyGePlaneImpl::intersectWith");
  return false;
}

VyGePlaneImpl& VyGePlaneImpl::set(const VyGePoint3d& origin, const VyGeVector3d& uAxis,
                                  const VyGeVector3d& vAxis) {
  VyGeStatus su = kGeOk, sv = kGeOk, sn = kGeOk;
  VyGeVector3d u = uAxis, v = vAxis;
  u.normalize(gTol, su);
  v.normalize(gTol, sv);
  VyGeVector3d n = u.crossProduct(v);
  if (su == kGeOk && sv == kGeOk)
    n.normalize(gTol, sn);
  // A zero axis or two parallel axes span no plane.
  if (su != kGeOk || sv != kGeOk || sn != kGeOk) {
    vyGeReportError(eInvalidInput);
    return *this;
  }
  setFrame(origin, uAxis, vAxis, n);
  return *this;
}

VyGePlaneImpl& VyGePlaneImpl::set(double a, double b, double c, double d) {
  const VyGeVector3d n(a, b, c);
  if (n.isZeroLength(gTol)) {
    vyGeReportError(eInvalidInput);
    return *this;
  }
  const VyGeVector3d o = n * (-d / n.lengthSqrd());
  return set(VyGePoint3d(o.x, o.y, o.z), n);
}

VyGePlaneImpl& VyGePlaneImpl::set(const VyGePoint3d& uPnt, const VyGePoint3d& origin,
                                  const VyGePoint3d& vPnt) {
  return set(origin, uPnt - origin, vPnt - origin);
}

VyGePlaneImpl& VyGePlaneImpl::set(const VyGePoint3d& origin, const VyGeVector3d& normal) {
  VyGeVector3d n = normal;
  VyGeStatus status = kGeOk;
  n.normalize(gTol, status);
  if (status != kGeOk) {
    vyGeReportError(eInvalidInput);
    return *this;
  }
  const VyGeVector3d u = n.perpendicularVector();
  // From the unit normal, so that the frame is orthonormal whatever the normal's length.
  setFrame(origin, u, n.crossProduct(u), n);
  return *this;
}
