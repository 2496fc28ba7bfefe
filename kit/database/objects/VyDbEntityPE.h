#pragma once
// The protocol extensions through which the base entity hands work to the entity kinds and
// modules that can do it: stored graphics, paper orientation, grips and snaps, line-style
// modifiers and intersections (the annotative-object extension lives with the object contexts).
// Each is registered on an entity class record and found through the entity's queryProtocol.
#include <cstdint>

#include "kit/database/objects/VyDbEntity.h"
#include "kit/runtime/VyRxObject.h"

class VyGiWorldDraw;
class VyGiDrawableTraits;

// Draws the graphics an entity stored (proxy graphics).
class VyDbEntityWithGrDataPE : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyDbEntityWithGrDataPE);
  // Answers as a world draw does: true when the entity is completely drawn.
  virtual bool worldDraw(const VyDbEntity* entity, VyGiWorldDraw* worldDraw) = 0;
};

// The orientation of an object drawn in paper space; its operations belong to the entity kinds.
class VyDbPaperOrientationPE : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyDbPaperOrientationPE);
};

// Grips and snap points of the entity kinds that have them. The base answers 3 "Not implemented
// yet"; snapPoints drops the insertion matrix and answers snapPointsAlt.
class VyDbGripPointsPE : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyDbGripPointsPE);
  virtual VyResult gripData(const VyDbEntity* entity, VyDbGripDataPtrArray& grips,
                            double curViewUnitSize, int32_t gripSize,
                            const VyGeVector3d& curViewDir, int32_t bitFlags) const;
  virtual VyResult gripPoints(const VyDbEntity* entity, VyGePoint3dArray& points) const;
  virtual VyResult moveGripData(VyDbEntity* entity, const VyDbVoidPtrArray& grips,
                                const VyGeVector3d& offset, int32_t bitFlags) const;
  virtual VyResult moveGripPoints(VyDbEntity* entity, const VyIntArray& indices,
                                  const VyGeVector3d& offset) const;
  virtual VyResult secondaryPoints(const VyDbEntity* entity, VyGePoint3dArray& points) const;
  virtual VyResult moveSecondaryPoints(VyDbEntity* entity, const VyIntArray& indices,
                                       const VyGeVector3d& offset) const;
  virtual VyResult snapPoints(const VyDbEntity* entity, int32_t osnapMode, int32_t gsMarker,
                              const VyGePoint3d& pickPoint, const VyGePoint3d& lastPoint,
                              const VyGeMatrix3d& viewXform, VyGePoint3dArray& points,
                              const VyGeMatrix3d& insertionXform) const;
  virtual VyResult snapPointsAlt(const VyDbEntity* entity, int32_t osnapMode, int32_t gsMarker,
                                 const VyGePoint3d& pickPoint, const VyGePoint3d& lastPoint,
                                 const VyGeMatrix3d& viewXform, VyGePoint3dArray& points) const;
  virtual VyResult subentityGripData(const VyDbEntity* entity, const VyDbFullSubentPath& path,
                                     VyDbGripDataPtrArray& grips, double curViewUnitSize,
                                     int32_t gripSize, const VyGeVector3d& curViewDir,
                                     int32_t bitFlags) const;
  virtual VyResult moveSubentityGripData(VyDbEntity* entity, const VyDbFullSubentPathArray& paths,
                                         const VyDbVoidPtrArray& grips, const VyGeVector3d& offset,
                                         int32_t bitFlags) const;
};

// Line-style modifiers (DGN line styles) carried by an entity.
class VyDbDgnLSModifiersPE : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyDbDgnLSModifiersPE);
  // Whether the entity has line-style modifiers; the traits receive them.
  virtual bool hasModifiers(const VyDbEntity* entity, VyGiDrawableTraits* traits) const = 0;
};

// Intersections of an entity with another one.
class VyDbEntityIntersectionPE : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyDbEntityIntersectionPE);
  virtual VyResult intersect(const VyDbEntity* entity, const VyDbEntity* other, int32_t kind,
                             const VyGePlane& projectionPlane, VyGePoint3dArray& points,
                             int32_t thisMarker, int32_t otherMarker) const = 0;
  virtual VyResult intersectAlt(const VyDbEntity* entity, const VyDbEntity* other, int32_t kind,
                                VyGePoint3dArray& points, int32_t thisMarker,
                                int32_t otherMarker) const = 0;
};

// What the entity module "WX_DbEntities" offers the entity: its module object implements this
// interface besides VyRxModule.
class VyDbEntitiesModuleInterface {
public:
  virtual ~VyDbEntitiesModuleInterface() = default;
  // Appends plain geometric entities that together draw like the entity.
  virtual VyResult explodeToGeometry(const VyDbEntity* entity, VyRxObjectPtrArray& entities) = 0;
};

// The extension of the entity, null when it answers none. The reference added by
// queryProtocol is the caller's.
VySmartPtr<VyDbEntityWithGrDataPE> vyDbEntityWithGrDataPEOf(const VyDbEntity* entity);
VySmartPtr<VyDbGripPointsPE> vyDbGripPointsPEOf(const VyDbEntity* entity);
VySmartPtr<VyDbDgnLSModifiersPE> vyDbDgnLSModifiersPEOf(const VyDbEntity* entity);
VySmartPtr<VyDbEntityIntersectionPE> vyDbEntityIntersectionPEOf(const VyDbEntity* entity);

// The stored-graphics extension for the entity kinds that keep proxy graphics. An entity without
// stored graphics is drawn as complete; playing stored graphics back needs the graphics reader,
// which is not built: that answers 3 "Not implemented yet" (thrown).
class VyDbEntityWithGrDataPEImpl : public VyDbEntityWithGrDataPE {
public:
  bool worldDraw(const VyDbEntity* entity, VyGiWorldDraw* worldDraw) override;
};
// The shared instance (not counted).
VyDbEntityWithGrDataPE* vyDbEntityWithGrDataPEInstance();
