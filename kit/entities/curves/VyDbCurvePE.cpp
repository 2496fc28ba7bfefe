// The curve protocol extension base: every operation unsupported until an extension overrides it.
#include "kit/entities/curves/VyDbCurvePE.h"

#include "kit/runtime/VyRxClass.h"

VY_RX_DEFINE_MEMBERS(VyDbCurvePE, VyRxObject, nullptr)

VyResult VyDbCurvePE::orthoProjectedCurve(const VyDbCurve*, const VyGePlane&,
                                          VySmartPtr<VyDbCurve>&) {
  return eNotImplementedYet;
}
VyResult VyDbCurvePE::projectedCurve(const VyDbCurve*, const VyGePlane&, const VyGeVector3d&,
                                     VySmartPtr<VyDbCurve>&) {
  return eNotImplementedYet;
}
VyResult VyDbCurvePE::offsetCurves(const VyDbCurve*, double, VyRxObjectPtrArray&) {
  return eNotImplementedYet;
}
VyResult VyDbCurvePE::offsetCurvesInPlane(const VyDbCurve*, const VyGeVector3d&, double,
                                          VyRxObjectPtrArray&) {
  return eNotImplementedYet;
}
VyResult VyDbCurvePE::splitAtPoints(const VyDbCurve*, const VyGePoint3dArray&,
                                    VyRxObjectPtrArray&) {
  return eNotImplementedYet;
}
VyResult VyDbCurvePE::splitAtParams(const VyDbCurve*, const VyGeDoubleArray&, VyRxObjectPtrArray&) {
  return eNotImplementedYet;
}
VyResult VyDbCurvePE::extendToPoint(VyDbCurve*, bool, const VyGePoint3d&) {
  return eNotImplementedYet;
}
VyResult VyDbCurvePE::extendToParam(VyDbCurve*, double) { return eNotImplementedYet; }
VyResult VyDbCurvePE::toSpline(const VyDbCurve*, VySmartPtr<VyDbEntity>&) {
  return eNotImplementedYet;
}
VyResult VyDbCurvePE::closestPointAlongDirection(const VyDbCurve*, const VyGePoint3d&,
                                                 const VyGeVector3d&, VyGePoint3d&, bool) {
  return eNotImplementedYet;
}
VyResult VyDbCurvePE::closestPoint(const VyDbCurve*, const VyGePoint3d&, VyGePoint3d&, bool) {
  return eNotImplementedYet;
}
