#pragma once
// Overrules of entity behaviour. An overrule registered on an entity class replaces the matching
// public entity operation for the entities it applies to; its default operations pass the call
// on to the next applicable overrule of the list, or to the entity's own body. Every operation
// receives the entity first and then the entity operation's arguments unchanged.
#include "kit/database/objects/VyDbEntity.h"
#include "kit/runtime/VyRxOverrule.h"

// Kind 3: intersections and extents.
class VyDbGeometryOverrule : public VyRxOverrule {
public:
  VY_RX_DECLARE_MEMBERS(VyDbGeometryOverrule);

  virtual VyResult intersect(const VyDbEntity* entity, const VyDbEntity* other, int32_t kind,
                             const VyGePlane& projectionPlane, VyGePoint3dArray& points,
                             int32_t thisMarker, int32_t otherMarker);
  virtual VyResult intersectAlt(const VyDbEntity* entity, const VyDbEntity* other, int32_t kind,
                                VyGePoint3dArray& points, int32_t thisMarker, int32_t otherMarker);
  virtual VyResult geomExtents(const VyDbEntity* entity, VyGeExtents3d& extents);
};

// Kind 4: highlighting.
class VyDbHighlightOverrule : public VyRxOverrule {
public:
  VY_RX_DECLARE_MEMBERS(VyDbHighlightOverrule);

  virtual void highlight(const VyDbEntity* entity, const VyDbFullSubentPath* path, bool on,
                         bool extra);
};

// Kind 5: the parts of an entity.
class VyDbSubentityOverrule : public VyRxOverrule {
public:
  VY_RX_DECLARE_MEMBERS(VyDbSubentityOverrule);

  virtual VyResult subentityOperation1(VyDbEntity* entity, const VyDbFullSubentPathArray& paths);
  virtual VyResult subentityOperation2(VyDbEntity* entity, const VyDbFullSubentPathArray& paths);
  virtual VyResult subentityOperation3(VyDbEntity* entity, const VyDbFullSubentPathArray& paths,
                                       const VyGeMatrix3d& matrix);
  virtual VyResult subentityGripData(const VyDbEntity* entity, const VyDbFullSubentPath& path,
                                     VyDbGripDataPtrArray& grips, double curViewUnitSize,
                                     int32_t gripSize, const VyGeVector3d& curViewDir,
                                     int32_t bitFlags);
  virtual VyResult moveSubentityGripData(VyDbEntity* entity, const VyDbFullSubentPathArray& paths,
                                         const VyDbVoidPtrArray& grips, const VyGeVector3d& offset,
                                         int32_t bitFlags);
  virtual VyResult subentityOperation6(const VyDbEntity* entity, int32_t type, int32_t gsMarker,
                                       const VyGePoint3d& pickPoint, const VyGeMatrix3d& viewXform,
                                       VyDbFullSubentPathArray& paths,
                                       const VyArray<VyDbObjectId>* insertStack);
  virtual VyResult markersForPath(const VyDbEntity* entity, const VyDbFullSubentPath& path,
                                  VyIntArray& markers);
  virtual VySmartPtr<VyDbEntity> entityForPath(const VyDbEntity* entity,
                                               const VyDbFullSubentPath& path);
  virtual VyResult subentityTransform(const VyDbEntity* entity, const VyDbFullSubentPath& path,
                                      VyGeMatrix3d& matrix);
  virtual VyResult subentityOperation10(const VyDbEntity* entity, const VyDbFullSubentPath& path,
                                        VyGeExtents3d& extents);
  virtual void subentityOperation11(VyDbEntity* entity, int32_t state,
                                    const VyDbFullSubentPath& path);
  virtual VyResult subentityOperation12(const VyDbEntity* entity, const VyDbFullSubentPath& path,
                                        VyRxClass*& cls);
};

// Kind 6: grips.
class VyDbGripOverrule : public VyRxOverrule {
public:
  VY_RX_DECLARE_MEMBERS(VyDbGripOverrule);

  virtual VyResult gripData(const VyDbEntity* entity, VyDbGripDataPtrArray& grips,
                            double curViewUnitSize, int32_t gripSize,
                            const VyGeVector3d& curViewDir, int32_t bitFlags);
  virtual VyResult gripPoints(const VyDbEntity* entity, VyGePoint3dArray& points);
  virtual VyResult moveGripData(VyDbEntity* entity, const VyDbVoidPtrArray& grips,
                                const VyGeVector3d& offset, int32_t bitFlags);
  virtual VyResult moveGripPoints(VyDbEntity* entity, const VyIntArray& indices,
                                  const VyGeVector3d& offset);
  virtual VyResult secondaryPoints(const VyDbEntity* entity, VyGePoint3dArray& points);
  virtual VyResult moveSecondaryPoints(VyDbEntity* entity, const VyIntArray& indices,
                                       const VyGeVector3d& offset);
  virtual void gripStateChanged(VyDbEntity* entity, int32_t state);
};

// Kind 7: transformation and explosion.
class VyDbTransformOverrule : public VyRxOverrule {
public:
  VY_RX_DECLARE_MEMBERS(VyDbTransformOverrule);

  virtual VyResult applyTransform(VyDbEntity* entity, const VyGeMatrix3d& matrix);
  virtual VyResult transformedCopy(const VyDbEntity* entity, const VyGeMatrix3d& matrix,
                                   VySmartPtr<VyDbEntity>& copy);
  virtual VyResult explode(const VyDbEntity* entity, VyRxObjectPtrArray& entities);
  virtual bool transformFlagA(const VyDbEntity* entity);
  virtual bool transformFlagB(const VyDbEntity* entity);
};

// Kind 8: object snaps.
class VyDbOsnapOverrule : public VyRxOverrule {
public:
  VY_RX_DECLARE_MEMBERS(VyDbOsnapOverrule);

  virtual VyResult snapPoints(const VyDbEntity* entity, int32_t osnapMode, int32_t gsMarker,
                              const VyGePoint3d& pickPoint, const VyGePoint3d& lastPoint,
                              const VyGeMatrix3d& viewXform, VyGePoint3dArray& points,
                              const VyGeMatrix3d& insertionXform);
  virtual VyResult snapPointsAlt(const VyDbEntity* entity, int32_t osnapMode, int32_t gsMarker,
                                 const VyGePoint3d& pickPoint, const VyGePoint3d& lastPoint,
                                 const VyGeMatrix3d& viewXform, VyGePoint3dArray& points);
  virtual bool snapsToContent(const VyDbEntity* entity);
};

// Kind 9: the entity's visibility query and setter.
class VyDbVisibilityOverrule : public VyRxOverrule {
public:
  VY_RX_DECLARE_MEMBERS(VyDbVisibilityOverrule);

  virtual VyDbVisibility visibility(const VyDbEntity* entity);
  virtual VyResult setVisibility(VyDbEntity* entity, VyDbVisibility visibility, bool doSubents);
};
