#include "kit/geometry/curves/VyGePolyline3d.h"

#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/curves/VyGePolyline3dImpl.h"

VyGePolyline3d::VyGePolyline3d(const VyGePoint3dArray& vertices)
    : VyGeCurve3d(new VyGePolyline3dImpl(vertices)) {}

VyGePolyline3d::VyGePolyline3d(int count, const VyGePoint3d* points)
    : VyGeCurve3d(new VyGePolyline3dImpl(count, points)) {}

VyGePolyline3d::VyGePolyline3d(const VyGeCurve3d& curve, double approxEps)
    : VyGeCurve3d(new VyGePolyline3dImpl(*curve.curveImpl(), approxEps)) {}

VyGePolyline3dImpl* VyGePolyline3d::polylineImpl() const {
  return static_cast<VyGePolyline3dImpl*>(impl());
}

int VyGePolyline3d::numVertices() const { return polylineImpl()->numVertices(); }

VyGePoint3d VyGePolyline3d::vertexAt(int index) const { return polylineImpl()->vertexAt(index); }

VyGePolyline3d& VyGePolyline3d::setVertexAt(int index, const VyGePoint3d& point) {
  polylineImpl()->setVertexAt(index, point);
  return *this;
}

VyGePoint3d VyGePolyline3d::pointAndSegmentAtParam(double param, int& index) const {
  return polylineImpl()->pointAndSegmentAtParam(param, index);
}
