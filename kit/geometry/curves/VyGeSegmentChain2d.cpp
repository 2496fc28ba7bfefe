#include "kit/geometry/curves/VyGeSegmentChain2d.h"

#include "kit/geometry/curves/VyGeSegmentChain2dImpl.h"

VyGeSegmentChain2d::VyGeSegmentChain2d() : VyGePolyline2d(new VyGeSegmentChain2dImpl()) {}

VyGeSegmentChain2d::VyGeSegmentChain2d(const VyGePoint2dArray& vertices,
                                       const VyGeDoubleArray& bulges, bool closed)
    : VyGePolyline2d(new VyGeSegmentChain2dImpl(vertices, bulges, closed)) {}

VyGeSegmentChain2dImpl* VyGeSegmentChain2d::chainImpl() const {
  return static_cast<VyGeSegmentChain2dImpl*>(impl());
}

bool VyGeSegmentChain2d::closed() const { return chainImpl()->closedFlag(); }

VyGeSegmentChain2d& VyGeSegmentChain2d::setClosed(bool closed) {
  chainImpl()->setClosedFlag(closed);
  return *this;
}
