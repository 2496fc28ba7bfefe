#include "kit/database/objects/VyDbEntityPE.h"

#include "kit/database/objects/VyDbEntityImpl.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"

VY_RX_DEFINE_MEMBERS(VyDbEntityWithGrDataPE, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyDbPaperOrientationPE, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyDbGripPointsPE, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyDbDgnLSModifiersPE, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyDbEntityIntersectionPE, VyRxObject, nullptr)

// ---- Grip points base ---------------------------------------------------------------------------

VyResult VyDbGripPointsPE::gripData(const VyDbEntity*, VyDbGripDataPtrArray&, double, int32_t,
                                    const VyGeVector3d&, int32_t) const {
  return eNotImplementedYet;
}
VyResult VyDbGripPointsPE::gripPoints(const VyDbEntity*, VyGePoint3dArray&) const {
  return eNotImplementedYet;
}
VyResult VyDbGripPointsPE::moveGripData(VyDbEntity*, const VyDbVoidPtrArray&, const VyGeVector3d&,
                                        int32_t) const {
  return eNotImplementedYet;
}
VyResult VyDbGripPointsPE::moveGripPoints(VyDbEntity*, const VyIntArray&,
                                          const VyGeVector3d&) const {
  return eNotImplementedYet;
}
VyResult VyDbGripPointsPE::secondaryPoints(const VyDbEntity*, VyGePoint3dArray&) const {
  return eNotImplementedYet;
}
VyResult VyDbGripPointsPE::moveSecondaryPoints(VyDbEntity*, const VyIntArray&,
                                               const VyGeVector3d&) const {
  return eNotImplementedYet;
}
VyResult VyDbGripPointsPE::snapPoints(const VyDbEntity* entity, int32_t osnapMode, int32_t gsMarker,
                                      const VyGePoint3d& pickPoint, const VyGePoint3d& lastPoint,
                                      const VyGeMatrix3d& viewXform, VyGePoint3dArray& points,
                                      const VyGeMatrix3d&) const {
  return snapPointsAlt(entity, osnapMode, gsMarker, pickPoint, lastPoint, viewXform, points);
}
VyResult VyDbGripPointsPE::snapPointsAlt(const VyDbEntity*, int32_t, int32_t, const VyGePoint3d&,
                                         const VyGePoint3d&, const VyGeMatrix3d&,
                                         VyGePoint3dArray&) const {
  return eNotImplementedYet;
}
VyResult VyDbGripPointsPE::subentityGripData(const VyDbEntity*, const VyDbFullSubentPath&,
                                             VyDbGripDataPtrArray&, double, int32_t,
                                             const VyGeVector3d&, int32_t) const {
  return eNotImplementedYet;
}
VyResult VyDbGripPointsPE::moveSubentityGripData(VyDbEntity*, const VyDbFullSubentPathArray&,
                                                 const VyDbVoidPtrArray&, const VyGeVector3d&,
                                                 int32_t) const {
  return eNotImplementedYet;
}

// ---- Shared implementations ---------------------------------------------------------------------

bool VyDbEntityWithGrDataPEImpl::worldDraw(const VyDbEntity* entity, VyGiWorldDraw*) {
  uint32_t size = 0;
  VyDbEntityImpl::getImpl(entity)->graphicsData(size);
  if (size == 0)
    return true;
  // Playing stored graphics back needs the graphics reader.
  throw VyError(eNotImplementedYet);
}

VyDbEntityWithGrDataPE* vyDbEntityWithGrDataPEInstance() {
  static VyStaticRxObject<VyDbEntityWithGrDataPEImpl> instance;
  return &instance;
}
