#include "kit/geometry/curves/VyGePolyline2d.h"

#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/geometry/curves/VyGePolyline2dImpl.h"

VyGePolyline2d::VyGePolyline2d() : VyGeCurve2d(new VyGePolyline2dImpl()) {}

VyGePolyline2d::VyGePolyline2d(const VyGePoint2dArray& vertices)
    : VyGeCurve2d(new VyGePolyline2dImpl(vertices)) {}

VyGePolyline2d::VyGePolyline2d(const VyGePoint2dArray& vertices, const VyGeDoubleArray& bulges)
    : VyGeCurve2d(new VyGePolyline2dImpl(vertices, bulges)) {}

VyGePolyline2d::VyGePolyline2d(const VyGeCurve2d& curve, double approxEps)
    : VyGeCurve2d(new VyGePolyline2dImpl(*curve.curveImpl(), approxEps)) {}

VyGePolyline2d::VyGePolyline2d(VyGePolyline2dImpl* pImpl) : VyGeCurve2d(pImpl) {}

VyGePolyline2dImpl* VyGePolyline2d::polylineImpl() const {
  return static_cast<VyGePolyline2dImpl*>(impl());
}

int VyGePolyline2d::numVertices() const { return polylineImpl()->numVertices(); }

VyGePoint2d VyGePolyline2d::vertexAt(int index) const { return polylineImpl()->vertexAt(index); }

VyGePolyline2d& VyGePolyline2d::setVertexAt(int index, const VyGePoint2d& point) {
  polylineImpl()->setVertexAt(index, point);
  return *this;
}

const VyGePoint2dArray& VyGePolyline2d::vertices() const { return polylineImpl()->vertices(); }

const VyGeDoubleArray& VyGePolyline2d::bulges() const { return polylineImpl()->bulges(); }

bool VyGePolyline2d::hasBulges() const { return polylineImpl()->hasBulges(); }
