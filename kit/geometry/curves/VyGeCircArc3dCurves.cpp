// The operations of the 3D circular arc that depend on other curve classes: the polyline
// intersection and the closest points to an elliptic arc.
#include <cmath>

#include "kit/geometry/curves/VyGeCircArc3dImpl.h"
#include "kit/geometry/curves/VyGeCurve3d.h"
#include "kit/geometry/core/VyGeInterval.h"
#include "kit/geometry/curves/VyGePointOnCurve3d.h"

#include "kit/geometry/curves/VyGeEllipArc3d.h"

#include "kit/geometry/curves/VyGeLineSeg3d.h"
#include "kit/geometry/curves/VyGeLinearEnt3dImpl.h"
#include "kit/geometry/curves/VyGePolyline3dImpl.h"

void VyGeCircArc3dImpl::getClosestPointTo(const VyGeEllipArc3d& arc, VyGePointOnCurve3d& pntOnThis,
                                          VyGePointOnCurve3d& pntOnOther,
                                          const VyGeTolerance& tol) const {
  VyGeCurve3dImpl::getClosestPointTo(static_cast<const VyGeCurve3d&>(arc), pntOnThis, pntOnOther,
                                     tol);
}

bool vyGeCircArc3dIntersectPolyline(const VyGeCircArc3dImpl& arc, const VyGeCurve3d& polyline,
                                    VyGePoint3dArray& points, VyGeDoubleArray& paramsOnArc,
                                    VyGeDoubleArray& paramsOnPolyline, const VyGeTolerance& tol) {
  if (!polyline.isKindOf(kPolyline3d))
    return false;
  const auto* poly = static_cast<const VyGePolyline3dImpl*>(polyline.impl());
  const int n = poly->numVertices();
  bool found = false;
  bool appended = false;
  double lastParam = 0.0;
  double acc = 0.0;
  VyGeLineSeg3d seg;
  VyGePoint3d a = n > 0 ? poly->vertexAt(0) : VyGePoint3d::kOrigin;
  for (int i = 0; i + 1 < n; ++i) {
    const VyGePoint3d b = poly->vertexAt(i + 1);
    seg.set(a, b);
    int count = 0;
    VyGePoint3d p[2];
    if (arc.intersectWith(*seg.linearImpl(), count, p[0], p[1], tol)) {
      found = true;
      for (int k = 0; k < count && k < 2; ++k) {
        const double s = acc + p[k].distanceTo(a);
        // A point at a shared vertex is found on both segments; keep it once.
        if (appended && std::fabs(s - lastParam) <= 1e-10)
          continue;
        points.append(p[k]);
        paramsOnArc.append(arc.paramOf(p[k], tol));
        paramsOnPolyline.append(s);
        lastParam = s;
        appended = true;
      }
    }
    acc += a.distanceTo(b);
    a = b;
  }
  return found;
}
