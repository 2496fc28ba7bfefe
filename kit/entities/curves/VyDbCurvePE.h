#pragma once
// The curve protocol extension: an object attached to a curve class record that supplies the
// operations the curve base forwards (projection, offset, split, extend, spline conversion,
// closest points). Each operation takes the curve first, then the curve operation's arguments.
// Every operation of this base answers 3 "Not implemented yet"; an extension overrides what it
// supports.
#include "kit/runtime/VyArray.h"
#include "kit/geometry/core/VyGeArrays.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxObject.h"
#include "kit/runtime/VySmartPtr.h"

class VyDbCurve;
class VyDbEntity;
class VyGePlane;
class VyGePoint3d;
class VyGeVector3d;

class VyDbCurvePE : public VyRxObject {
public:
  // Registered as "VyDbCurvePE" (parent the root class, no pseudo-constructor).
  VY_RX_DECLARE_MEMBERS(VyDbCurvePE);

  virtual VyResult orthoProjectedCurve(const VyDbCurve* curve, const VyGePlane& plane,
                                       VySmartPtr<VyDbCurve>& projected);
  virtual VyResult projectedCurve(const VyDbCurve* curve, const VyGePlane& plane,
                                  const VyGeVector3d& direction, VySmartPtr<VyDbCurve>& projected);
  virtual VyResult offsetCurves(const VyDbCurve* curve, double distance,
                                VyRxObjectPtrArray& curves);
  virtual VyResult offsetCurvesInPlane(const VyDbCurve* curve, const VyGeVector3d& planeNormal,
                                       double distance, VyRxObjectPtrArray& curves);
  virtual VyResult splitAtPoints(const VyDbCurve* curve, const VyGePoint3dArray& points,
                                 VyRxObjectPtrArray& curves);
  virtual VyResult splitAtParams(const VyDbCurve* curve, const VyGeDoubleArray& params,
                                 VyRxObjectPtrArray& curves);
  virtual VyResult extendToPoint(VyDbCurve* curve, bool atStart, const VyGePoint3d& point);
  virtual VyResult extendToParam(VyDbCurve* curve, double param);
  virtual VyResult toSpline(const VyDbCurve* curve, VySmartPtr<VyDbEntity>& spline);
  virtual VyResult closestPointAlongDirection(const VyDbCurve* curve, const VyGePoint3d& given,
                                              const VyGeVector3d& direction, VyGePoint3d& closest,
                                              bool extend);
  virtual VyResult closestPoint(const VyDbCurve* curve, const VyGePoint3d& given,
                                VyGePoint3d& closest, bool extend);
};
