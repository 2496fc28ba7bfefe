#include "kit/geometry/curves/VyGeSegmentChain2dImpl.h"

#include "kit/geometry/curves/VyGePolyline2dSampler.h"

VY_GE_DEFINE_POOLED_IMPL(VyGeSegmentChain2dImpl)

VyGeSegmentChain2dImpl::VyGeSegmentChain2dImpl(const VyGePoint2dArray& vertices,
                                               const VyGeDoubleArray& bulges, bool closed)
    : VyGePolyline2dImpl(vertices, bulges), m_closed(closed) {}

VyGeSegmentChain2dImpl::~VyGeSegmentChain2dImpl() = default;

bool VyGeSegmentChain2dImpl::isKindOf(VyGeEntityKind kind) const {
  return kind == kGeSegmentChain2d || VyGePolyline2dImpl::isKindOf(kind);
}

VyGeEntityKind VyGeSegmentChain2dImpl::type() const { return kGeSegmentChain2d; }

VyGeEntity2dImpl* VyGeSegmentChain2dImpl::copy() const { return new VyGeSegmentChain2dImpl(*this); }

bool VyGeSegmentChain2dImpl::isEqualTo(const VyGeEntity2dImpl& other,
                                       const VyGeTolerance& tol) const {
  if (other.type() != kGeSegmentChain2d)
    return false;
  if (static_cast<const VyGeSegmentChain2dImpl&>(other).m_closed != m_closed)
    return false;
  return VyGePolyline2dImpl::isEqualTo(other, tol);
}

bool VyGeSegmentChain2dImpl::isClosed(const VyGeTolerance&) const { return m_closed; }

void VyGeSegmentChain2dImpl::appendSamplePoints(double fromParam, double toParam, double approxEps,
                                                VyGePoint2dArray& points,
                                                VyGeDoubleArray* params) const {
  VyGePolyline2dSampler sampler(*this, true);
  sampler.run(fromParam, toParam, approxEps, points, params);
}
