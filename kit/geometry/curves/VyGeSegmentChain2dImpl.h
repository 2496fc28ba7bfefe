#pragma once
// VyGeSegmentChain2dImpl: a 2D polyline with an explicit closed flag. A closed chain has a
// closing segment from its last vertex back to its first (with bulge n-1) unless the two are
// equal; hatch boundary loops are kept in this form.
#include "kit/geometry/curves/VyGePolyline2dImpl.h"

// The kind of the segment chain; it has no name in the kind table.
constexpr VyGeEntityKind kGeSegmentChain2d = static_cast<VyGeEntityKind>(82);

class VyGeSegmentChain2dImpl : public VyGePolyline2dImpl {
public:
  VY_GE_POOLED_IMPL(VyGeSegmentChain2dImpl)

  VyGeSegmentChain2dImpl() = default;
  // Shares both arrays.
  VyGeSegmentChain2dImpl(const VyGePoint2dArray& vertices, const VyGeDoubleArray& bulges,
                         bool closed);
  VyGeSegmentChain2dImpl(const VyGeSegmentChain2dImpl&) = default;
  VyGeSegmentChain2dImpl& operator=(const VyGeSegmentChain2dImpl&) = default;
  ~VyGeSegmentChain2dImpl() override;

  using VyGePolyline2dImpl::appendSamplePoints;

  bool isKindOf(VyGeEntityKind kind) const override;
  VyGeEntityKind type() const override;
  VyGeEntity2dImpl* copy() const override;
  // Same kind and closed flag, then as the 2D polyline.
  bool isEqualTo(const VyGeEntity2dImpl& other, const VyGeTolerance& tol = gTol) const override;
  // The closed flag (tol is not used).
  bool isClosed(const VyGeTolerance& tol = gTol) const override;
  // With the closing segment of a closed chain.
  void appendSamplePoints(double fromParam, double toParam, double approxEps,
                          VyGePoint2dArray& points, VyGeDoubleArray* params) const override;

  bool closedFlag() const { return m_closed; }
  void setClosedFlag(bool closed) { m_closed = closed; }

private:
  bool m_closed = false;
};
