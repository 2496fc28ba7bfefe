#include "kit/geometry/handles/VyGePlanarEnt.h"

#include "kit/geometry/core/VyGeContext.h"
#include "kit/geometry/surfaces/VyGePlanarEntImpl.h"

VyGePlanarEnt::VyGePlanarEnt(VyGePlanarEntImpl* pImpl) : VyGeSurface(pImpl) {}

VyGePlanarEntImpl* VyGePlanarEnt::planarImpl() const {
  return static_cast<VyGePlanarEntImpl*>(m_pImpl);
}

bool VyGePlanarEnt::intersectWith(const VyGePoint3d& pointOnLine, const VyGeVector3d& direction,
                                  VyGePoint3d& point, const VyGeTolerance& tol) const {
  return planarImpl()->intersectWithLine(pointOnLine, direction, point, tol);
}

VyGePoint3d VyGePlanarEnt::closestPointTo(const VyGePlanarEnt& other, VyGePoint3d& pntOnOther,
                                          const VyGeTolerance& tol) const {
  return planarImpl()->closestPointTo(*other.planarImpl(), pntOnOther, tol);
}

bool VyGePlanarEnt::isParallelTo(const VyGePlanarEnt& other, const VyGeTolerance& tol) const {
  return planarImpl()->isParallelTo(*other.planarImpl(), tol);
}

bool VyGePlanarEnt::isPerpendicularTo(const VyGePlanarEnt& other, const VyGeTolerance& tol) const {
  return planarImpl()->isPerpendicularTo(*other.planarImpl(), tol);
}

bool VyGePlanarEnt::isCoplanarTo(const VyGePlanarEnt& other, const VyGeTolerance& tol) const {
  return planarImpl()->isCoplanarTo(*other.planarImpl(), tol);
}

void VyGePlanarEnt::get(VyGePoint3d& origin, VyGeVector3d& uAxis, VyGeVector3d& vAxis) const {
  planarImpl()->getUnitCoordSystem(origin, uAxis, vAxis);
}

void VyGePlanarEnt::get(VyGePoint3d& uPnt, VyGePoint3d& origin, VyGePoint3d& vPnt) const {
  planarImpl()->get(uPnt, origin, vPnt);
}

void VyGePlanarEnt::getCoordSystem(VyGePoint3d& origin, VyGeVector3d& axis1,
                                   VyGeVector3d& axis2) const {
  planarImpl()->getCoordSystem(origin, axis1, axis2);
}

VyGePoint3d VyGePlanarEnt::pointOnPlane() const { return planarImpl()->pointOnPlane(); }

VyGeVector3d VyGePlanarEnt::normal() const { return planarImpl()->normal(); }

void VyGePlanarEnt::getCoefficients(double& a, double& b, double& c, double& d) const {
  planarImpl()->getCoefficients(a, b, c, d);
}

double VyGePlanarEnt::signedDistanceTo(const VyGePoint3d& point) const {
  return planarImpl()->signedDistanceTo(point);
}

// The operations with linear entities reach the entity's implementation; without the line
// classes they report not implemented.

#include "kit/geometry/curves/VyGeLinearEnt3d.h"
#include "kit/geometry/curves/VyGeLinearEnt3dImpl.h"

namespace {
const VyGeLinearEnt3dImpl& gePlanarEntLinearImpl(const VyGeLinearEnt3d& line) {
  return *static_cast<const VyGeLinearEnt3dImpl*>(line.impl());
}
} // namespace

bool VyGePlanarEnt::intersectWith(const VyGeLinearEnt3d& line, VyGePoint3d& point,
                                  const VyGeTolerance& tol) const {
  return planarImpl()->intersectWith(gePlanarEntLinearImpl(line), point, tol);
}

VyGePoint3d VyGePlanarEnt::closestPointTo(const VyGeLinearEnt3d& line, VyGePoint3d& pntOnLine,
                                          const VyGeTolerance& tol) const {
  return planarImpl()->closestPointTo(gePlanarEntLinearImpl(line), pntOnLine, tol);
}

bool VyGePlanarEnt::isParallelTo(const VyGeLinearEnt3d& line, const VyGeTolerance& tol) const {
  return planarImpl()->isParallelTo(gePlanarEntLinearImpl(line), tol);
}

bool VyGePlanarEnt::isPerpendicularTo(const VyGeLinearEnt3d& line, const VyGeTolerance& tol) const {
  return planarImpl()->isPerpendicularTo(gePlanarEntLinearImpl(line), tol);
}
