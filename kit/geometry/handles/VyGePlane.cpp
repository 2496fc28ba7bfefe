#include "kit/geometry/handles/VyGePlane.h"

#include "kit/geometry/surfaces/VyGePlaneImpl.h"

VyGePlane::VyGePlane() : VyGePlanarEnt(new VyGePlaneImpl()) {}

VyGePlane::VyGePlane(VyGePlaneImpl* pImpl) : VyGePlanarEnt(pImpl) {}

VyGePlane::VyGePlane(const VyGePoint3d& origin, const VyGeVector3d& normal)
    : VyGePlanarEnt(new VyGePlaneImpl(origin, normal)) {}

VyGePlane::VyGePlane(const VyGePoint3d& uPnt, const VyGePoint3d& origin, const VyGePoint3d& vPnt)
    : VyGePlanarEnt(new VyGePlaneImpl(uPnt, origin, vPnt)) {}

VyGePlane::VyGePlane(const VyGePoint3d& origin, const VyGeVector3d& uAxis,
                     const VyGeVector3d& vAxis)
    : VyGePlanarEnt(new VyGePlaneImpl(origin, uAxis, vAxis)) {}

VyGePlane::VyGePlane(double a, double b, double c, double d)
    : VyGePlanarEnt(new VyGePlaneImpl(a, b, c, d)) {}

VyGePlane& VyGePlane::operator=(const VyGePlane& source) {
  if (m_pImpl->type() == kPlane && source.m_pImpl->type() == kPlane)
    planeImpl()->assignPlanar(*source.planeImpl());
  else
    VyGeEntity3d::operator=(source);
  return *this;
}

VyGePlaneImpl* VyGePlane::planeImpl() const { return static_cast<VyGePlaneImpl*>(m_pImpl); }

VyGePlane& VyGePlane::set(const VyGePoint3d& origin, const VyGeVector3d& normal) {
  planeImpl()->set(origin, normal);
  return *this;
}

VyGePlane& VyGePlane::set(const VyGePoint3d& uPnt, const VyGePoint3d& origin,
                          const VyGePoint3d& vPnt) {
  planeImpl()->set(uPnt, origin, vPnt);
  return *this;
}

VyGePlane& VyGePlane::set(const VyGePoint3d& origin, const VyGeVector3d& uAxis,
                          const VyGeVector3d& vAxis) {
  planeImpl()->set(origin, uAxis, vAxis);
  return *this;
}

VyGePlane& VyGePlane::set(double a, double b, double c, double d) {
  planeImpl()->set(a, b, c, d);
  return *this;
}

bool VyGePlane::intersectWith(const VyGePlane& other, VyGeLine3d& line,
                              const VyGeTolerance& tol) const {
  return planeImpl()->intersectWith(*other.planeImpl(), line, tol);
}

// ---- the constant planes

namespace {
VyGePlaneImpl gePlaneConstantFrame(const VyGeVector3d& uAxis, const VyGeVector3d& vAxis) {
  VyGePlaneImpl plane;
  plane.set(VyGePoint3d::kOrigin, uAxis, vAxis);
  return plane;
}

// Declared before the handles, so that at exit the handles go first.
VyGeStaticImpl<VyGePlaneImpl> gePlaneXYStaticImpl(gePlaneConstantFrame(VyGeVector3d::kXAxis,
                                                                       VyGeVector3d::kYAxis));
VyGeStaticImpl<VyGePlaneImpl> gePlaneYZStaticImpl(gePlaneConstantFrame(VyGeVector3d::kYAxis,
                                                                       VyGeVector3d::kZAxis));
VyGeStaticImpl<VyGePlaneImpl> gePlaneZXStaticImpl(gePlaneConstantFrame(VyGeVector3d::kZAxis,
                                                                       VyGeVector3d::kXAxis));
} // namespace

const VyGePlane VyGePlane::kXYPlane(&gePlaneXYStaticImpl);
const VyGePlane VyGePlane::kYZPlane(&gePlaneYZStaticImpl);
const VyGePlane VyGePlane::kZXPlane(&gePlaneZXStaticImpl);
