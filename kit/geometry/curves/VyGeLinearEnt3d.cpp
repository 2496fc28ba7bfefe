#include "kit/geometry/curves/VyGeLinearEnt3d.h"

#include "kit/geometry/core/VyGeBoundBlock3d.h"
#include "kit/geometry/core/VyGeInterval.h"
#include "kit/geometry/curves/VyGeLine3d.h"
#include "kit/geometry/curves/VyGeLinearEnt3dImpl.h"
#include "kit/geometry/handles/VyGePlanarEnt.h"

VyGeLinearEnt3d::VyGeLinearEnt3d(VyGeLinearEnt3dImpl* pImpl) : VyGeCurve3d(pImpl) {}

VyGeLinearEnt3dImpl* VyGeLinearEnt3d::linearImpl() const {
  return static_cast<VyGeLinearEnt3dImpl*>(impl());
}

bool VyGeLinearEnt3d::intersectWith(const VyGeLinearEnt3d& line, VyGePoint3d& point,
                                    const VyGeTolerance& tol) const {
  return linearImpl()->intersectWith(*line.linearImpl(), point, tol);
}

bool VyGeLinearEnt3d::intersectWith(const VyGePlanarEnt& plane, VyGePoint3d& point,
                                    const VyGeTolerance& tol) const {
  // The planar entity decides; it takes this handle as it is.
  return plane.intersectWith(*this, point, tol);
}

bool VyGeLinearEnt3d::projIntersectWith(const VyGeLinearEnt3d& line, const VyGeVector3d& projDir,
                                        VyGePoint3d& pntOnThis, VyGePoint3d& pntOnOther,
                                        const VyGeTolerance& tol) const {
  return linearImpl()->projIntersectWith(*line.linearImpl(), projDir, pntOnThis, pntOnOther, tol);
}

bool VyGeLinearEnt3d::overlap(const VyGeLinearEnt3d& line, VyGeLinearEnt3d*& overlap,
                              const VyGeTolerance& tol) const {
  return linearImpl()->overlap(*line.linearImpl(), overlap, tol);
}

bool VyGeLinearEnt3d::isOn(const VyGePlanarEnt& plane, const VyGeTolerance& tol) const {
  return linearImpl()->isOn(plane, tol);
}

bool VyGeLinearEnt3d::isParallelTo(const VyGeLinearEnt3d& line, const VyGeTolerance& tol) const {
  return linearImpl()->isParallelTo(*line.linearImpl(), tol);
}

bool VyGeLinearEnt3d::isParallelTo(const VyGePlanarEnt& plane, const VyGeTolerance& tol) const {
  return linearImpl()->isParallelTo(plane, tol);
}

bool VyGeLinearEnt3d::isPerpendicularTo(const VyGeLinearEnt3d& line,
                                        const VyGeTolerance& tol) const {
  return linearImpl()->isPerpendicularTo(*line.linearImpl(), tol);
}

bool VyGeLinearEnt3d::isPerpendicularTo(const VyGePlanarEnt& plane,
                                        const VyGeTolerance& tol) const {
  return linearImpl()->isPerpendicularTo(plane, tol);
}

bool VyGeLinearEnt3d::isColinearTo(const VyGeLinearEnt3d& line, const VyGeTolerance& tol) const {
  return linearImpl()->isColinearTo(*line.linearImpl(), tol);
}

void VyGeLinearEnt3d::getPerpPlane(const VyGePoint3d& point, VyGePlane& plane) const {
  linearImpl()->getPerpPlane(point, plane);
}

VyGePoint3d VyGeLinearEnt3d::pointOnLine() const { return linearImpl()->pointOnLine(); }

VyGeVector3d VyGeLinearEnt3d::direction() const { return linearImpl()->direction(); }

void VyGeLinearEnt3d::getLine(VyGeLine3d& line) const { linearImpl()->getLine(line); }

void vyGeLineParamRangeOfBlock(const VyGeLinearEnt3d& line, const VyGeBoundBlock3d& block,
                               VyGeInterval& range, const VyGeTolerance& tol) {
  VyGePoint3d base;
  VyGeVector3d side[3];
  block.getBaseAndSides(base, side[0], side[1], side[2]);
  const VyGeLinearEnt3dImpl& impl = *line.linearImpl();
  double lower = 0.0;
  double upper = 0.0;
  for (int mask = 0; mask < 8; ++mask) {
    VyGePoint3d corner = base;
    for (int i = 0; i < 3; ++i) {
      if (mask & (1 << i))
        corner += side[i];
    }
    double param = 0.0;
    impl.closestPointTo(corner, param, tol);
    if (mask == 0 || param < lower)
      lower = param;
    if (mask == 0 || param > upper)
      upper = param;
  }
  range.set(lower, upper);
}
