#include "kit/geometry/curves/VyGeLinearEnt2d.h"

#include "kit/geometry/curves/VyGeLine2d.h"
#include "kit/geometry/curves/VyGeLinearEnt2dImpl.h"

VyGeLinearEnt2d::VyGeLinearEnt2d(VyGeLinearEnt2dImpl* pImpl) : VyGeCurve2d(pImpl) {}

VyGeLinearEnt2dImpl* VyGeLinearEnt2d::linearImpl() const {
  return static_cast<VyGeLinearEnt2dImpl*>(impl());
}

bool VyGeLinearEnt2d::intersectWith(const VyGeLinearEnt2d& line, VyGePoint2d& point,
                                    const VyGeTolerance& tol) const {
  return linearImpl()->intersectWith(*line.linearImpl(), point, tol);
}

bool VyGeLinearEnt2d::overlap(const VyGeLinearEnt2d& line, VyGeLinearEnt2d*& overlap,
                              const VyGeTolerance& tol) const {
  return linearImpl()->overlap(*line.linearImpl(), overlap, tol);
}

bool VyGeLinearEnt2d::isParallelTo(const VyGeLinearEnt2d& line, const VyGeTolerance& tol) const {
  return linearImpl()->isParallelTo(*line.linearImpl(), tol);
}

bool VyGeLinearEnt2d::isPerpendicularTo(const VyGeLinearEnt2d& line,
                                        const VyGeTolerance& tol) const {
  return linearImpl()->isPerpendicularTo(*line.linearImpl(), tol);
}

bool VyGeLinearEnt2d::isColinearTo(const VyGeLinearEnt2d& line, const VyGeTolerance& tol) const {
  return linearImpl()->isColinearTo(*line.linearImpl(), tol);
}

void VyGeLinearEnt2d::getPerpLine(const VyGePoint2d& point, VyGeLine2d& line) const {
  linearImpl()->getPerpLine(point, line);
}

VyGePoint2d VyGeLinearEnt2d::pointOnLine() const { return linearImpl()->pointOnLine(); }

VyGeVector2d VyGeLinearEnt2d::direction() const { return linearImpl()->direction(); }

void VyGeLinearEnt2d::getLine(VyGeLine2d& line) const { linearImpl()->getLine(line); }
