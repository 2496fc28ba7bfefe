// The overlap of two 2D linear entities, computed by the 3D family on copies in the plane z = 0.
#include "kit/geometry/curves/VyGeLinearEnt2dImpl.h"

#include "kit/geometry/core/VyGeContext.h"

#include <memory>

#include "kit/geometry/core/VyGeInterval.h"
#include "kit/geometry/curves/VyGeLine2d.h"
#include "kit/geometry/curves/VyGeLine3d.h"
#include "kit/geometry/curves/VyGeLineSeg2d.h"
#include "kit/geometry/curves/VyGeLineSeg2dImpl.h"
#include "kit/geometry/curves/VyGeLineSeg3d.h"
#include "kit/geometry/curves/VyGeLineSeg3dImpl.h"
#include "kit/geometry/curves/VyGeRay2d.h"
#include "kit/geometry/curves/VyGeRay2dImpl.h"
#include "kit/geometry/curves/VyGeRay3d.h"
#include "kit/geometry/curves/VyGeRay3dImpl.h"

namespace {

struct VyGeLinear2dOverlapDeleter {
  void operator()(VyGeLinearEnt3d* p) const { delete p; }
};
using VyGeLinear2dOverlapPtr = std::unique_ptr<VyGeLinearEnt3d, VyGeLinear2dOverlapDeleter>;

VyGePoint3d vyGeLinear2dOverlapLift(const VyGePoint2d& p) { return VyGePoint3d(p.x, p.y, 0.0); }
VyGeVector3d vyGeLinear2dOverlapLift(const VyGeVector2d& v) { return VyGeVector3d(v.x, v.y, 0.0); }

// The 3D entity of the same kind in the plane z = 0, covering the same points; null for a kind
// that is not a line, ray or segment.
VyGeLinear2dOverlapPtr vyGeLinear2dOverlapTo3d(const VyGeLinearEnt2dImpl& line) {
  const VyGePoint3d base = vyGeLinear2dOverlapLift(line.basePoint());
  const VyGeVector3d dir = vyGeLinear2dOverlapLift(line.storedDirection());
  switch (line.type()) {
  case kLine2d:
    return VyGeLinear2dOverlapPtr(new VyGeLine3d(base, dir));
  case kRay2d: {
    if (!static_cast<const VyGeRay2dImpl&>(line).isReversed())
      return VyGeLinear2dOverlapPtr(new VyGeRay3d(base, dir));
    // Reversed: built forward along -dir, then reversed, so that the stored data match.
    VyGeLinear2dOverlapPtr ray(new VyGeRay3d(base, -dir));
    ray->reverseParam();
    return ray;
  }
  case kLineSeg2d: {
    // The whole stretch of the segment's own interval takes part.
    const auto& seg = static_cast<const VyGeLineSeg2dImpl&>(line);
    return VyGeLinear2dOverlapPtr(new VyGeLineSeg3d(vyGeLinear2dOverlapLift(seg.startPoint()),
                                                    vyGeLinear2dOverlapLift(seg.endPoint())));
  }
  default:
    return nullptr;
  }
}

VyGePoint2d vyGeLinear2dOverlapDrop(const VyGePoint3d& p) { return VyGePoint2d(p.x, p.y); }
VyGeVector2d vyGeLinear2dOverlapDrop(const VyGeVector3d& v) { return VyGeVector2d(v.x, v.y); }

// The 2D entity of the same kind as a 3D result lying in the plane z = 0 (new, caller owns).
VyGeLinearEnt2d* vyGeLinear2dOverlapTo2d(const VyGeLinearEnt3d& line) {
  const VyGeLinearEnt3dImpl& impl = *line.linearImpl();
  const VyGePoint2d base = vyGeLinear2dOverlapDrop(impl.basePoint());
  const VyGeVector2d dir = vyGeLinear2dOverlapDrop(impl.storedDirection());
  switch (impl.type()) {
  case kLine3d:
    return new VyGeLine2d(base, dir);
  case kRay3d: {
    if (!static_cast<const VyGeRay3dImpl&>(impl).isReversed())
      return new VyGeRay2d(base, dir);
    auto* ray = new VyGeRay2d(base, -dir);
    ray->reverseParam();
    return ray;
  }
  case kLineSeg3d: {
    const auto& seg = static_cast<const VyGeLineSeg3dImpl&>(impl);
    auto* result = new VyGeLineSeg2d(base, dir);
    result->setInterval(VyGeInterval(seg.startParam(), seg.endParam()));
    return result;
  }
  default:
    return nullptr;
  }
}

} // namespace

bool VyGeLinearEnt2dImpl::overlap(const VyGeLinearEnt2dImpl& line, VyGeLinearEnt2d*& overlap,
                                  const VyGeTolerance& tol) const {
  overlap = nullptr;
  const VyGeLinear2dOverlapPtr lifted = vyGeLinear2dOverlapTo3d(*this);
  const VyGeLinear2dOverlapPtr otherLifted = vyGeLinear2dOverlapTo3d(line);
  if (!lifted || !otherLifted)
    return false;
  VyGeLinearEnt3d* common = nullptr;
  const bool found = lifted->overlap(*otherLifted, common, tol);
  const VyGeLinear2dOverlapPtr result(common);
  if (result)
    overlap = vyGeLinear2dOverlapTo2d(*result);
  return found;
}
