#include "kit/database/objects/VyDbEntityOverrule.h"

#include "kit/runtime/VyRxClass.h"

VY_RX_DEFINE_MEMBERS(VyDbGeometryOverrule, VyRxOverrule, nullptr)
VY_RX_DEFINE_MEMBERS(VyDbHighlightOverrule, VyRxOverrule, nullptr)
VY_RX_DEFINE_MEMBERS(VyDbSubentityOverrule, VyRxOverrule, nullptr)
VY_RX_DEFINE_MEMBERS(VyDbGripOverrule, VyRxOverrule, nullptr)
VY_RX_DEFINE_MEMBERS(VyDbTransformOverrule, VyRxOverrule, nullptr)
VY_RX_DEFINE_MEMBERS(VyDbOsnapOverrule, VyRxOverrule, nullptr)
VY_RX_DEFINE_MEMBERS(VyDbVisibilityOverrule, VyRxOverrule, nullptr)

// Each default operation: the next applicable overrule of the chain takes the call with the same
// operation; when none is left the entity's body runs.
#define VY_DB_ENT_OVERRULE_PASS(OverruleClass, Kind, Entity, Call, Body)                           \
  VyRxOverruleCall call;                                                                           \
  if (VyRxOverrule* o = call.next(this, Entity, VyRxOverrule::Kind))                               \
    return static_cast<OverruleClass*>(o)->Call;                                                   \
  return Entity->Body

// ---- Geometry -----------------------------------------------------------------------------------

VyResult VyDbGeometryOverrule::intersect(const VyDbEntity* entity, const VyDbEntity* other,
                                         int32_t kind, const VyGePlane& plane,
                                         VyGePoint3dArray& points, int32_t thisMarker,
                                         int32_t otherMarker) {
  VY_DB_ENT_OVERRULE_PASS(VyDbGeometryOverrule, kGeometry, entity,
                          intersect(entity, other, kind, plane, points, thisMarker, otherMarker),
                          subIntersect(other, kind, plane, points, thisMarker, otherMarker));
}

VyResult VyDbGeometryOverrule::intersectAlt(const VyDbEntity* entity, const VyDbEntity* other,
                                            int32_t kind, VyGePoint3dArray& points,
                                            int32_t thisMarker, int32_t otherMarker) {
  VY_DB_ENT_OVERRULE_PASS(VyDbGeometryOverrule, kGeometry, entity,
                          intersectAlt(entity, other, kind, points, thisMarker, otherMarker),
                          subIntersectAlt(other, kind, points, thisMarker, otherMarker));
}

VyResult VyDbGeometryOverrule::geomExtents(const VyDbEntity* entity, VyGeExtents3d& extents) {
  VY_DB_ENT_OVERRULE_PASS(VyDbGeometryOverrule, kGeometry, entity, geomExtents(entity, extents),
                          subGetGeomExtents(extents));
}

// ---- Highlight ----------------------------------------------------------------------------------

void VyDbHighlightOverrule::highlight(const VyDbEntity* entity, const VyDbFullSubentPath* path,
                                      bool on, bool extra) {
  VY_DB_ENT_OVERRULE_PASS(VyDbHighlightOverrule, kHighlight, entity,
                          highlight(entity, path, on, extra), subHighlight(path, on, extra));
}

// ---- Sub-entities -------------------------------------------------------------------------------

VyResult VyDbSubentityOverrule::subentityOperation1(VyDbEntity* entity,
                                                    const VyDbFullSubentPathArray& paths) {
  VY_DB_ENT_OVERRULE_PASS(VyDbSubentityOverrule, kSubentity, entity,
                          subentityOperation1(entity, paths), subSubentityOperation1(paths));
}

VyResult VyDbSubentityOverrule::subentityOperation2(VyDbEntity* entity,
                                                    const VyDbFullSubentPathArray& paths) {
  VY_DB_ENT_OVERRULE_PASS(VyDbSubentityOverrule, kSubentity, entity,
                          subentityOperation2(entity, paths), subSubentityOperation2(paths));
}

VyResult VyDbSubentityOverrule::subentityOperation3(VyDbEntity* entity,
                                                    const VyDbFullSubentPathArray& paths,
                                                    const VyGeMatrix3d& matrix) {
  VY_DB_ENT_OVERRULE_PASS(VyDbSubentityOverrule, kSubentity, entity,
                          subentityOperation3(entity, paths, matrix),
                          subSubentityOperation3(paths, matrix));
}

VyResult VyDbSubentityOverrule::subentityGripData(
    const VyDbEntity* entity, const VyDbFullSubentPath& path, VyDbGripDataPtrArray& grips,
    double curViewUnitSize, int32_t gripSize, const VyGeVector3d& curViewDir, int32_t bitFlags) {
  VY_DB_ENT_OVERRULE_PASS(
      VyDbSubentityOverrule, kSubentity, entity,
      subentityGripData(entity, path, grips, curViewUnitSize, gripSize, curViewDir, bitFlags),
      subSubentityGripData(path, grips, curViewUnitSize, gripSize, curViewDir, bitFlags));
}

VyResult VyDbSubentityOverrule::moveSubentityGripData(VyDbEntity* entity,
                                                      const VyDbFullSubentPathArray& paths,
                                                      const VyDbVoidPtrArray& grips,
                                                      const VyGeVector3d& offset,
                                                      int32_t bitFlags) {
  VY_DB_ENT_OVERRULE_PASS(VyDbSubentityOverrule, kSubentity, entity,
                          moveSubentityGripData(entity, paths, grips, offset, bitFlags),
                          subMoveSubentityGripData(paths, grips, offset, bitFlags));
}

VyResult VyDbSubentityOverrule::subentityOperation6(const VyDbEntity* entity, int32_t type,
                                                    int32_t gsMarker, const VyGePoint3d& pickPoint,
                                                    const VyGeMatrix3d& viewXform,
                                                    VyDbFullSubentPathArray& paths,
                                                    const VyArray<VyDbObjectId>* insertStack) {
  VY_DB_ENT_OVERRULE_PASS(
      VyDbSubentityOverrule, kSubentity, entity,
      subentityOperation6(entity, type, gsMarker, pickPoint, viewXform, paths, insertStack),
      subSubentityOperation6(type, gsMarker, pickPoint, viewXform, paths, insertStack));
}

VyResult VyDbSubentityOverrule::markersForPath(const VyDbEntity* entity,
                                               const VyDbFullSubentPath& path,
                                               VyIntArray& markers) {
  VY_DB_ENT_OVERRULE_PASS(VyDbSubentityOverrule, kSubentity, entity,
                          markersForPath(entity, path, markers), subMarkersForPath(path, markers));
}

VySmartPtr<VyDbEntity> VyDbSubentityOverrule::entityForPath(const VyDbEntity* entity,
                                                            const VyDbFullSubentPath& path) {
  VY_DB_ENT_OVERRULE_PASS(VyDbSubentityOverrule, kSubentity, entity, entityForPath(entity, path),
                          subEntityForPath(path));
}

VyResult VyDbSubentityOverrule::subentityTransform(const VyDbEntity* entity,
                                                   const VyDbFullSubentPath& path,
                                                   VyGeMatrix3d& matrix) {
  VY_DB_ENT_OVERRULE_PASS(VyDbSubentityOverrule, kSubentity, entity,
                          subentityTransform(entity, path, matrix),
                          subSubentityTransform(path, matrix));
}

VyResult VyDbSubentityOverrule::subentityOperation10(const VyDbEntity* entity,
                                                     const VyDbFullSubentPath& path,
                                                     VyGeExtents3d& extents) {
  VY_DB_ENT_OVERRULE_PASS(VyDbSubentityOverrule, kSubentity, entity,
                          subentityOperation10(entity, path, extents),
                          subSubentityOperation10(path, extents));
}

void VyDbSubentityOverrule::subentityOperation11(VyDbEntity* entity, int32_t state,
                                                 const VyDbFullSubentPath& path) {
  VY_DB_ENT_OVERRULE_PASS(VyDbSubentityOverrule, kSubentity, entity,
                          subentityOperation11(entity, state, path),
                          subSubentityOperation11(state, path));
}

VyResult VyDbSubentityOverrule::subentityOperation12(const VyDbEntity* entity,
                                                     const VyDbFullSubentPath& path,
                                                     VyRxClass*& cls) {
  VY_DB_ENT_OVERRULE_PASS(VyDbSubentityOverrule, kSubentity, entity,
                          subentityOperation12(entity, path, cls),
                          subSubentityOperation12(path, cls));
}

// ---- Grips --------------------------------------------------------------------------------------

VyResult VyDbGripOverrule::gripData(const VyDbEntity* entity, VyDbGripDataPtrArray& grips,
                                    double curViewUnitSize, int32_t gripSize,
                                    const VyGeVector3d& curViewDir, int32_t bitFlags) {
  VY_DB_ENT_OVERRULE_PASS(VyDbGripOverrule, kGrip, entity,
                          gripData(entity, grips, curViewUnitSize, gripSize, curViewDir, bitFlags),
                          subGripData(grips, curViewUnitSize, gripSize, curViewDir, bitFlags));
}

VyResult VyDbGripOverrule::gripPoints(const VyDbEntity* entity, VyGePoint3dArray& points) {
  VY_DB_ENT_OVERRULE_PASS(VyDbGripOverrule, kGrip, entity, gripPoints(entity, points),
                          subGripPoints(points));
}

VyResult VyDbGripOverrule::moveGripData(VyDbEntity* entity, const VyDbVoidPtrArray& grips,
                                        const VyGeVector3d& offset, int32_t bitFlags) {
  VY_DB_ENT_OVERRULE_PASS(VyDbGripOverrule, kGrip, entity,
                          moveGripData(entity, grips, offset, bitFlags),
                          subMoveGripData(grips, offset, bitFlags));
}

VyResult VyDbGripOverrule::moveGripPoints(VyDbEntity* entity, const VyIntArray& indices,
                                          const VyGeVector3d& offset) {
  VY_DB_ENT_OVERRULE_PASS(VyDbGripOverrule, kGrip, entity, moveGripPoints(entity, indices, offset),
                          subMoveGripPoints(indices, offset));
}

VyResult VyDbGripOverrule::secondaryPoints(const VyDbEntity* entity, VyGePoint3dArray& points) {
  VY_DB_ENT_OVERRULE_PASS(VyDbGripOverrule, kGrip, entity, secondaryPoints(entity, points),
                          subSecondaryPoints(points));
}

VyResult VyDbGripOverrule::moveSecondaryPoints(VyDbEntity* entity, const VyIntArray& indices,
                                               const VyGeVector3d& offset) {
  VY_DB_ENT_OVERRULE_PASS(VyDbGripOverrule, kGrip, entity,
                          moveSecondaryPoints(entity, indices, offset),
                          subMoveSecondaryPoints(indices, offset));
}

void VyDbGripOverrule::gripStateChanged(VyDbEntity* entity, int32_t state) {
  VY_DB_ENT_OVERRULE_PASS(VyDbGripOverrule, kGrip, entity, gripStateChanged(entity, state),
                          subGripStateChanged(state));
}

// ---- Transform ----------------------------------------------------------------------------------

VyResult VyDbTransformOverrule::applyTransform(VyDbEntity* entity, const VyGeMatrix3d& matrix) {
  VY_DB_ENT_OVERRULE_PASS(VyDbTransformOverrule, kTransform, entity, applyTransform(entity, matrix),
                          subTransformBy(matrix));
}

VyResult VyDbTransformOverrule::transformedCopy(const VyDbEntity* entity,
                                                const VyGeMatrix3d& matrix,
                                                VySmartPtr<VyDbEntity>& copy) {
  VY_DB_ENT_OVERRULE_PASS(VyDbTransformOverrule, kTransform, entity,
                          transformedCopy(entity, matrix, copy),
                          subGetTransformedCopy(matrix, copy));
}

VyResult VyDbTransformOverrule::explode(const VyDbEntity* entity, VyRxObjectPtrArray& entities) {
  VY_DB_ENT_OVERRULE_PASS(VyDbTransformOverrule, kTransform, entity, explode(entity, entities),
                          subExplode(entities));
}

bool VyDbTransformOverrule::transformFlagA(const VyDbEntity* entity) {
  VY_DB_ENT_OVERRULE_PASS(VyDbTransformOverrule, kTransform, entity, transformFlagA(entity),
                          subTransformFlagA());
}

bool VyDbTransformOverrule::transformFlagB(const VyDbEntity* entity) {
  VY_DB_ENT_OVERRULE_PASS(VyDbTransformOverrule, kTransform, entity, transformFlagB(entity),
                          subTransformFlagB());
}

// ---- Object snaps -------------------------------------------------------------------------------

VyResult VyDbOsnapOverrule::snapPoints(const VyDbEntity* entity, int32_t osnapMode,
                                       int32_t gsMarker, const VyGePoint3d& pickPoint,
                                       const VyGePoint3d& lastPoint, const VyGeMatrix3d& viewXform,
                                       VyGePoint3dArray& points,
                                       const VyGeMatrix3d& insertionXform) {
  VY_DB_ENT_OVERRULE_PASS(
      VyDbOsnapOverrule, kOsnap, entity,
      snapPoints(entity, osnapMode, gsMarker, pickPoint, lastPoint, viewXform, points,
                 insertionXform),
      subSnapPoints(osnapMode, gsMarker, pickPoint, lastPoint, viewXform, points, insertionXform));
}

VyResult VyDbOsnapOverrule::snapPointsAlt(const VyDbEntity* entity, int32_t osnapMode,
                                          int32_t gsMarker, const VyGePoint3d& pickPoint,
                                          const VyGePoint3d& lastPoint,
                                          const VyGeMatrix3d& viewXform, VyGePoint3dArray& points) {
  VY_DB_ENT_OVERRULE_PASS(
      VyDbOsnapOverrule, kOsnap, entity,
      snapPointsAlt(entity, osnapMode, gsMarker, pickPoint, lastPoint, viewXform, points),
      subSnapPointsAlt(osnapMode, gsMarker, pickPoint, lastPoint, viewXform, points));
}

bool VyDbOsnapOverrule::snapsToContent(const VyDbEntity* entity) {
  VY_DB_ENT_OVERRULE_PASS(VyDbOsnapOverrule, kOsnap, entity, snapsToContent(entity),
                          subSnapsToContent());
}

// ---- Visibility ---------------------------------------------------------------------------------

VyDbVisibility VyDbVisibilityOverrule::visibility(const VyDbEntity* entity) {
  VY_DB_ENT_OVERRULE_PASS(VyDbVisibilityOverrule, kVisibility, entity, visibility(entity),
                          subVisibility());
}

VyResult VyDbVisibilityOverrule::setVisibility(VyDbEntity* entity, VyDbVisibility visibility,
                                               bool doSubents) {
  VY_DB_ENT_OVERRULE_PASS(VyDbVisibilityOverrule, kVisibility, entity,
                          setVisibility(entity, visibility, doSubents),
                          subSetVisibility(visibility, doSubents));
}

#undef VY_DB_ENT_OVERRULE_PASS
