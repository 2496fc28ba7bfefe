#pragma once
// VyGeSegmentChain2d: the public handle of the segment chain, a 2D polyline with an explicit
// closed flag (see VyGeSegmentChain2dImpl.h).
#include "kit/geometry/curves/VyGePolyline2d.h"

class VyGeSegmentChain2dImpl;

class VyGeSegmentChain2d : public VyGePolyline2d {
public:
  // No vertices, open.
  VyGeSegmentChain2d();
  // Shares both arrays.
  VyGeSegmentChain2d(const VyGePoint2dArray& vertices, const VyGeDoubleArray& bulges, bool closed);
  VyGeSegmentChain2d(const VyGeSegmentChain2d& source) = default;
  VyGeSegmentChain2d& operator=(const VyGeSegmentChain2d& source) = default;

  VyGeSegmentChain2dImpl* chainImpl() const;

  bool closed() const;
  VyGeSegmentChain2d& setClosed(bool closed);
};
