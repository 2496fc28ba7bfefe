#pragma once
// The base of every graphical object of a drawing: the common properties every entity carries
// (layer, colour, linetype and scale, lineweight, plot style, material, transparency, visibility,
// shadows, visual styles), the rule that gives a new entity its database's current defaults, and
// the common part of the entity's stored forms.
#include <cstdint>

#include "kit/runtime/VyArray.h"
#include "kit/runtime/VyCmEntityColor.h"
#include "kit/database/objects/VyDbFullSubentPath.h"
#include "kit/database/objects/VyDbObject.h"
#include "kit/geometry/core/VyGeArrays.h"
#include "kit/runtime/VyString.h"

class VyDbEntityImpl;
class VyDbAuditInfo;
class VyCmColor;
class VyDbDatabase;
class VyGiCommonDraw;
class VyDbDwgFiler;
class VyDbDxfFiler;
class VyGePlane;
class VyGeVector3d;
class VyDbEntity;
class VyDbVisibilityOverrule;
class VyDbGripOverrule;
class VyDbOsnapOverrule;
class VyDbTransformOverrule;
class VyDbSubentityOverrule;
class VyDbHighlightOverrule;
class VyDbGeometryOverrule;
class VyDbGripData;
class VyEntityContainer;
class VyGeMatrix3d;
class VyGePoint3d;
class VyGeExtents3d;
struct VyDbMaterialMapperData;

using VyDbGripDataPtrArray = VyArray<VyDbGripData*>;
using VyDbVoidPtrArray = VyArray<void*>;

enum VyDbVisibility : int32_t { kVyDbVisible = 0, kVyDbInvisible = 1 };

// The current property values a database hands to new entities.
struct VyDbEntityDefaults {
  VyDbObjectId layerId;    // null: layer "0"
  VyDbObjectId linetypeId; // null: ByLayer
  VyDbObjectId materialId; // null: ByLayer
  VyCmEntityColor color;   // ByLayer
  double linetypeScale = 1.0;
  int16_t lineweight = -1;  // ByLayer
  int8_t plotStyleType = 0; // ByLayer
  VyDbObjectId plotStyleId;
  uint8_t shadowFlags = 0;
  double thickness = 0.0;
  uint32_t transparency = 0; // ByLayer
};

// The current defaults of a database: CLAYER, CELTYPE, CMATERIAL, CECOLOR, CELTSCALE, CELWEIGHT,
// CEPSNTYPE, CEPSNID, CSHADOW, THICKNESS and CETRANSPARENCY; a new drawing's values without one.
VyDbEntityDefaults vyDbEntityDefaultsOf(const VyDbDatabase* database);
// The default entry of the plot style name dictionary; null when there is none.
VyDbObjectId vyDbDefaultPlotStyleNameId(VyDbDatabase* database);
// The plot style name of an entity: in colour-dependent mode from the colour index ("ByBlock",
// "ByLayer" or "Color_<index>"); in named mode the dictionary's name of the id (of its default
// entry for a null id), "Normal" when the dictionary is missing.
VyString vyDbPlotStyleNameFor(VyDbDatabase* database, const VyDbObjectId& id, int32_t colorIndex);

// A unit normal for a normal read from a file: a unit vector comes back unchanged; another one is
// normalized, and a vector too short to have a direction (or one that is no finite vector) gives
// (0, 0, 1). repaired, when given, tells whether the vector had to change.
VyGeVector3d vyDbCheckNormal(const VyGeVector3d& normal, bool* repaired = nullptr);
// The same, reporting a vector that had to change when the object id has a database: with audit
// information as one error found (and fixed, when fixing) under the object's handle text,
// "Normal direction (x y z)", "Invalid" and "Set to (0 0 1)" or "Normalized"; without it as a
// host warning of the handle text, ":\n" and the same "Normal direction" text.
VyGeVector3d vyDbCheckNormal(const VyGeVector3d& normal, VyDbAuditInfo* audit,
                             const VyDbObjectId& objectId);
// The audit of a colour index: 0 (ByBlock) to 256 (ByLayer) are valid. Another index is reported
// for the object as one error and, when the audit fixes errors, counted as fixed and answered as
// 256; otherwise the index comes back as given. Without audit information nothing is checked.
int16_t vyDbAuditColorIndex(int16_t index, VyDbAuditInfo* audit, const VyDbObject* object);
// The same for a colour; only a colour given by index is checked.
void vyDbAuditColor(VyCmColor& color, VyDbAuditInfo* audit, const VyDbObject* object);
// The drawing database of a draw's context, or null without a context or database; a context
// whose database is not a drawing database is refused with the not-that-kind-of-class error.
VyDbDatabase* vyDbDatabaseOfDraw(const VyGiCommonDraw* draw);
// The id of the record of that name in a symbol table, or null when the table or record is not
// there.
VyDbObjectId vyDbSymbolRecordIdByName(const VyDbObjectId& tableId, const VyString& name);
// The name of a symbol table record; 26 when it cannot be opened.
VyString vyDbSymbolRecordName(const VyDbObjectId& recordId);
// The previous and next entity of an entity's list links; null without links.
VyDbObjectId vyDbPrevLinkOf(const VyDbEntity* entity);
VyDbObjectId vyDbNextLinkOf(const VyDbEntity* entity);

class VyDbEntity : public VyDbObject {
public:
  // Registered as "AcDbEntity"; abstract (its record creates nothing).
  VY_RX_DECLARE_MEMBERS(VyDbEntity);

  // ---- Colour ----
  // Stores the colour word; the colour entry link is dropped (colour book entries are not built
  // yet). Each setter with doSubents passes the change on to the entity's sub-entities.
  virtual VyResult setColor(const VyCmEntityColor& color, bool doSubents = true);
  virtual VyCmEntityColor entityColor() const;
  // 0 ByBlock, 1..255, 256 ByLayer, 257 None (which does not count as given); other indices 5.
  virtual VyResult setColorIndex(int16_t index, bool doSubents = true);
  // A null id drops the colour entry; a colour entry needs the colour dictionary: 3.
  virtual VyResult setColorId(const VyDbObjectId& entryId, bool doSubents = true);
  VyCmEntityColor color() const { return entityColor(); }
  int16_t colorIndex() const;
  VyDbObjectId colorBookEntryId() const;

  // ---- Transparency ----
  virtual VyResult setTransparency(uint32_t transparency, bool doSubents = true);
  uint32_t transparency() const;

  // ---- Plot style ----
  // Types: 0 ByLayer, 1 ByBlock, 2 dictionary default, 3 by id. Other types 5; 287 while the
  // database uses colour-dependent plot styles.
  virtual VyResult setPlotStyleNameById(int32_t type, const VyDbObjectId& id,
                                        bool doSubents = true);
  // A name of the plot style name dictionary; else "ByLayer" and "ByBlock" in any case; any other
  // name gets a new placeholder entry. Throws 122 without database; 287 in colour-dependent mode.
  virtual VyResult setPlotStyleName(const VyString& name, bool doSubents = true);
  int32_t plotStyleType() const;
  VyDbObjectId plotStyleNameId() const;
  VyString plotStyleName() const;

  // ---- Layer, linetype, material, visual styles ----
  // 448 when the current or the new layer is hidden, unless allowHidden.
  virtual VyResult setLayer(const VyDbObjectId& id, bool doSubents = true,
                            bool allowHidden = false);
  // 122 without database, 26 for a name the layer table does not hold.
  virtual VyResult setLayerByName(const VyString& name, bool doSubents = true,
                                  bool allowHidden = false);
  // The stored id; a null id reads as layer "0" of the entity's database (and is kept).
  VyDbObjectId layerId() const;
  VyString layerName() const;
  // The first owner up the ownership chain that is a block table record; null when none.
  VyDbObjectId blockId() const;

  virtual VyResult setLinetype(const VyDbObjectId& id, bool doSubents = true);
  // Throws 122 without database and 37 for a name the linetype table does not hold.
  virtual VyResult setLinetypeByName(const VyString& name, bool doSubents = true);
  // A null id reads as the ByLayer (ByBlock, Continuous) record of the entity's database.
  VyDbObjectId linetypeId() const;
  VyString linetypeName() const;
  // 0 ByLayer, 1 ByBlock, 2 Continuous, 3 by id.
  int32_t linetypeKind() const;

  // A null id makes the material ByLayer again; a set id makes the kind "by id".
  virtual VyResult setMaterial(const VyDbObjectId& id, bool doSubents = true);
  // Throws 122 without database and 37 for a name the material dictionary does not hold.
  virtual VyResult setMaterialByName(const VyString& name, bool doSubents = true);
  // A null id reads as the ByLayer, ByBlock or Global material of the entity's database.
  VyDbObjectId materialId() const;
  int32_t materialKind() const;
  // Empty when the material does not open.
  VyString materialName() const;

  // Kind 0 full, 1 face, 2 edge; others 28 "Invalid index".
  virtual VyResult setVisualStyle(const VyDbObjectId& id, int32_t kind, bool doSubents = true);
  // Throws 28 for kinds other than 0..2.
  VyDbObjectId visualStyleId(int32_t kind) const;

  // The shared mapper record; false when the entity has none.
  virtual bool materialMapper(VyDbMaterialMapperData& out) const;
  // Null removes it.
  virtual VyResult setMaterialMapper(const VyDbMaterialMapperData* mapper, bool doSubents = true);

  // ---- Scale, lineweight, visibility, shadows ----
  // Stored as given; the audit repairs a scale that is not positive.
  virtual VyResult setLinetypeScale(double scale, bool doSubents = true);
  double linetypeScale() const;
  // Both ask the first applicable visibility overrule, else run the entity's body.
  virtual VyResult setVisibility(VyDbVisibility visibility, bool doSubents = true);
  VyDbVisibility visibility() const;
  // The second, independent switch that hides the entity. Both visibility setters keep the old
  // bit in a partial-undo record.
  void setVisibilityOverride(bool on);
  // Replays the entity's visibility records; other classes' records go to the object.
  VyResult applyPartialUndo(VyDbDwgFiler* filer, const VyRxClass* classTag) override;
  // A lineweight of the fixed list or -1, -2, -3; others answer 5.
  virtual VyResult setLineWeight(int32_t lineweight, bool doSubents = true);
  int32_t lineWeight() const;
  virtual bool castShadows() const;
  virtual void setCastShadows(bool on);
  virtual bool receiveShadows() const;
  virtual void setReceiveShadows(bool on);

  // ---- Base answers the entity kinds override ----
  virtual int32_t collisionType() const { return 1; }
  virtual bool isPlanar() const { return false; }
  virtual VyResult getPlane(VyGePlane& plane, int32_t& kind) const { return eNotApplicable; }
  virtual void setDatabaseDefaultsHook(VyDbDatabase* database, bool doSubents) {}

  // ---- Geometry (each asks the first applicable overrule of its kind, else runs its body) ----
  virtual VyResult applyTransform(const VyGeMatrix3d& matrix);
  // A transformed clone; on failure the copy is null and the error is answered.
  virtual VyResult transformedCopy(const VyGeMatrix3d& matrix, VySmartPtr<VyDbEntity>& copy) const;
  // Appends the entities the entity falls apart into.
  virtual VyResult explode(VyRxObjectPtrArray& entities) const;
  // explode, then each piece gets the entity's extended data and joins the block's entity list;
  // the new ids are appended to ids when given.
  virtual VyResult explodeIntoBlock(VyEntityContainer& block, VyArray<VyDbObjectId>* ids = nullptr);
  // Plain geometric entities, made by the entity module "WX_DbEntities"; 3 without it.
  virtual VyResult explodeToGeometry(VyRxObjectPtrArray& entities) const;
  virtual VyResult explodeGeometryIntoBlock(VyEntityContainer& block,
                                            VyArray<VyDbObjectId>* ids = nullptr);
  virtual bool transformFlagA() const;
  virtual bool transformFlagB() const;
  // The entity's own coordinate system; the identity for the base entity.
  virtual void coordinateSystem(VyGeMatrix3d& matrix) const;
  // The drawable's extents query, through the geometry overrule.
  VyResult geomExtents(VyGeExtents3d& extents) const override;
  // Passes to the drawable's public world draw.
  virtual bool drawForWorld(VyGiWorldDraw* worldDraw) const;

  virtual VyResult intersect(const VyDbEntity* other, int32_t kind,
                             const VyGePlane& projectionPlane, VyGePoint3dArray& points,
                             int32_t thisMarker = 0, int32_t otherMarker = 0) const;
  virtual VyResult intersectAlt(const VyDbEntity* other, int32_t kind, VyGePoint3dArray& points,
                                int32_t thisMarker = 0, int32_t otherMarker = 0) const;

  // ---- Properties query ----
  virtual void entityPropertiesHook() const {}
  virtual void entityPropertiesQuery() const;

  // ---- Highlighting ----
  // Highlights the entity, or the part of it the path names, in its graphics node.
  virtual void highlight(const VyDbFullSubentPath* path = nullptr, bool on = true,
                         bool extra = false) const;

  // ---- Snap points and grips ----
  virtual VyResult snapPoints(int32_t osnapMode, int32_t gsMarker, const VyGePoint3d& pickPoint,
                              const VyGePoint3d& lastPoint, const VyGeMatrix3d& viewXform,
                              VyGePoint3dArray& points, const VyGeMatrix3d& insertionXform) const;
  virtual VyResult snapPointsAlt(int32_t osnapMode, int32_t gsMarker, const VyGePoint3d& pickPoint,
                                 const VyGePoint3d& lastPoint, const VyGeMatrix3d& viewXform,
                                 VyGePoint3dArray& points) const;
  virtual bool snapsToContent() const;
  virtual VyResult gripData(VyDbGripDataPtrArray& grips, double curViewUnitSize, int32_t gripSize,
                            const VyGeVector3d& curViewDir, int32_t bitFlags) const;
  virtual VyResult gripPoints(VyGePoint3dArray& points) const;
  virtual VyResult moveGripData(const VyDbVoidPtrArray& grips, const VyGeVector3d& offset,
                                int32_t bitFlags);
  virtual VyResult moveGripPoints(const VyIntArray& indices, const VyGeVector3d& offset);
  virtual VyResult secondaryPoints(VyGePoint3dArray& points) const;
  virtual VyResult moveSecondaryPoints(const VyIntArray& indices, const VyGeVector3d& offset);
  virtual void gripStateChanged(int32_t state);

  // ---- Sub-entities ----
  virtual VyResult subentityTransform(const VyDbFullSubentPath& path, VyGeMatrix3d& matrix) const;
  // Removes (1) and adds (2) the parts the paths name.
  virtual VyResult subentityOperation1(const VyDbFullSubentPathArray& paths);
  virtual VyResult subentityOperation2(const VyDbFullSubentPathArray& paths);
  // Transforms the parts the paths name.
  virtual VyResult subentityOperation3(const VyDbFullSubentPathArray& paths,
                                       const VyGeMatrix3d& matrix);
  // The paths of the parts at a graphics marker.
  virtual VyResult subentityOperation6(int32_t type, int32_t gsMarker, const VyGePoint3d& pickPoint,
                                       const VyGeMatrix3d& viewXform,
                                       VyDbFullSubentPathArray& paths,
                                       const VyArray<VyDbObjectId>* insertStack) const;
  virtual VyResult markersForPath(const VyDbFullSubentPath& path, VyIntArray& markers) const;
  virtual VyResult subentityGripData(const VyDbFullSubentPath& path, VyDbGripDataPtrArray& grips,
                                     double curViewUnitSize, int32_t gripSize,
                                     const VyGeVector3d& curViewDir, int32_t bitFlags) const;
  virtual VyResult moveSubentityGripData(const VyDbFullSubentPathArray& paths,
                                         const VyDbVoidPtrArray& grips, const VyGeVector3d& offset,
                                         int32_t bitFlags);
  // The part the path names as an entity of its own; null when there is none.
  virtual VySmartPtr<VyDbEntity> entityForPath(const VyDbFullSubentPath& path) const;
  // The extents of the part (10), the grip state of the part (11), its class (12).
  virtual VyResult subentityOperation10(const VyDbFullSubentPath& path,
                                        VyGeExtents3d& extents) const;
  virtual void subentityOperation11(int32_t state, const VyDbFullSubentPath& path);
  virtual VyResult subentityOperation12(const VyDbFullSubentPath& path, VyRxClass*& cls) const;

  // ---- Defaults and copies ----
  // 122 without any database, 40 when the given one is not the entity's (both thrown).
  void applyDatabaseDefaults(VyDbDatabase* database = nullptr, bool doSubents = true);
  void applyDefaults(VyDbDatabase* database, const VyDbEntityDefaults& defaults, bool doSubents);
  void copyPropertiesFrom(const VyDbEntity* other, bool doSubents = true);
  bool isExplicit(uint8_t explicitBit) const;

  // ---- Stored forms ----
  // Each calls the object's part first (the R12 forms have none).
  void writeDwgFields(VyDbDwgFiler* filer) const override;
  VyResult readDwgFields(VyDbDwgFiler* filer) override;
  void writeDxfFields(VyDbDxfFiler* filer) const override;
  VyResult readDxfFields(VyDbDxfFiler* filer) override;
  void writeDxfFieldsR12(VyDbDxfFiler* filer) const override;
  VyResult readDxfFieldsR12(VyDbDxfFiler* filer) override;
  // The audit (VyDbObject::audit) checks, after the extended data, the common properties: a
  // plot style name id that does not open, a colour index outside 0..256, a linetype scale that
  // is not a positive number, and linetype, layer and material ids that do not open. Fixing sets
  // each to its default (ByLayer, scale 1).

  // Newer properties carried through a save in an older release as extended data of "ACAD":
  // added for save kind 0 above release 16 when the round trip is wanted.
  void prepareForOlderSave(int32_t saveKind, int32_t version, bool roundTripWanted = true);
  // Takes those blocks back after a load; answers the number of malformed blocks, which stay.
  int32_t restoreRoundTripXData();

  VyDbEntityImpl* entityImpl() const;

protected:
  friend class VyDbVisibilityOverrule;
  friend class VyDbGripOverrule;
  friend class VyDbOsnapOverrule;
  friend class VyDbTransformOverrule;
  friend class VyDbSubentityOverrule;
  friend class VyDbHighlightOverrule;
  friend class VyDbGeometryOverrule;

  // The drawable's hooks: the common traits (answering 0x01, and 0x10 when invisible) and the
  // drawing of stored graphics.
  uint32_t setAttributesHook(VyGiDrawableTraits* traits) const override;
  // A write or notify open is refused (95) on a locked layer when the host honours locks.
  VyResult subOpen(VyDbOpenMode mode) override;
  // An annotative entity leaves the database's count of annotative objects when erased and
  // comes back into it when un-erased.
  VyResult subErase(bool erasing) override;
  // The list links go with the identity: the new object takes them over, and an exchange of ids
  // exchanges them. Sub-entity chains still pending are resolved first, while they can be.
  void subHandOverTo(VyDbObject* newObject) override;
  void subSwapIdWith(const VyDbObjectId& otherId, bool exchangeXData,
                     bool exchangeExtensionDictionary) override;
  bool worldDrawHook(VyGiWorldDraw* worldDraw) const override;

  // The bodies of the overrulable operations, run when no overrule applies.
  virtual VyResult subTransformBy(const VyGeMatrix3d& matrix);
  virtual VyResult subGetTransformedCopy(const VyGeMatrix3d& matrix,
                                         VySmartPtr<VyDbEntity>& copy) const;
  virtual VyResult subExplode(VyRxObjectPtrArray& entities) const;
  virtual VyResult subSubentityTransform(const VyDbFullSubentPath& path,
                                         VyGeMatrix3d& matrix) const;
  virtual bool subTransformFlagA() const { return true; }
  virtual bool subTransformFlagB() const { return false; }
  virtual void subGripStateChanged(int32_t) {}
  virtual VyResult subSnapPoints(int32_t osnapMode, int32_t gsMarker, const VyGePoint3d& pickPoint,
                                 const VyGePoint3d& lastPoint, const VyGeMatrix3d& viewXform,
                                 VyGePoint3dArray& points,
                                 const VyGeMatrix3d& insertionXform) const;
  virtual VyResult subSnapPointsAlt(int32_t osnapMode, int32_t gsMarker,
                                    const VyGePoint3d& pickPoint, const VyGePoint3d& lastPoint,
                                    const VyGeMatrix3d& viewXform, VyGePoint3dArray& points) const;
  virtual bool subSnapsToContent() const { return true; }
  virtual VyResult subGripData(VyDbGripDataPtrArray& grips, double curViewUnitSize,
                               int32_t gripSize, const VyGeVector3d& curViewDir,
                               int32_t bitFlags) const;
  virtual VyResult subGripPoints(VyGePoint3dArray& points) const;
  virtual VyResult subMoveGripData(const VyDbVoidPtrArray& grips, const VyGeVector3d& offset,
                                   int32_t bitFlags);
  virtual VyResult subMoveGripPoints(const VyIntArray& indices, const VyGeVector3d& offset);
  virtual VyResult subSecondaryPoints(VyGePoint3dArray& points) const;
  virtual VyResult subMoveSecondaryPoints(const VyIntArray& indices, const VyGeVector3d& offset);
  virtual VyResult subIntersect(const VyDbEntity* other, int32_t kind,
                                const VyGePlane& projectionPlane, VyGePoint3dArray& points,
                                int32_t thisMarker, int32_t otherMarker) const;
  virtual VyResult subIntersectAlt(const VyDbEntity* other, int32_t kind, VyGePoint3dArray& points,
                                   int32_t thisMarker, int32_t otherMarker) const;
  virtual void subHighlight(const VyDbFullSubentPath* path, bool on, bool extra) const;
  // The bodies of the overrulable visibility operations.
  virtual VyDbVisibility subVisibility() const;
  virtual VyResult subSetVisibility(VyDbVisibility visibility, bool doSubents);
  // 212 "Null extents" when nothing was found.
  virtual VyResult subGetGeomExtents(VyGeExtents3d& extents) const;
  virtual VyResult subSubentityOperation1(const VyDbFullSubentPathArray& paths);
  virtual VyResult subSubentityOperation2(const VyDbFullSubentPathArray& paths);
  virtual VyResult subMoveSubentityGripData(const VyDbFullSubentPathArray& paths,
                                            const VyDbVoidPtrArray& grips,
                                            const VyGeVector3d& offset, int32_t bitFlags);
  virtual VyResult subSubentityGripData(const VyDbFullSubentPath& path, VyDbGripDataPtrArray& grips,
                                        double curViewUnitSize, int32_t gripSize,
                                        const VyGeVector3d& curViewDir, int32_t bitFlags) const;
  virtual VyResult subSubentityOperation6(int32_t type, int32_t gsMarker,
                                          const VyGePoint3d& pickPoint,
                                          const VyGeMatrix3d& viewXform,
                                          VyDbFullSubentPathArray& paths,
                                          const VyArray<VyDbObjectId>* insertStack) const;
  virtual VyResult subMarkersForPath(const VyDbFullSubentPath& path, VyIntArray& markers) const;
  virtual VySmartPtr<VyDbEntity> subEntityForPath(const VyDbFullSubentPath& path) const;
  virtual VyResult subSubentityOperation3(const VyDbFullSubentPathArray& paths,
                                          const VyGeMatrix3d& matrix);
  virtual VyResult subSubentityOperation12(const VyDbFullSubentPath& path, VyRxClass*& cls) const;
  virtual VyResult subSubentityOperation10(const VyDbFullSubentPath& path,
                                           VyGeExtents3d& extents) const;
  virtual void subSubentityOperation11(int32_t, const VyDbFullSubentPath&) {}

  // A new entity with a plain record.
  VyDbEntity();
  explicit VyDbEntity(VyDbEntityImpl* impl);
  VyDbEntityImpl* writableImpl();
  // One DXF group of the entity part.
  void readDxfGroup(VyDbDxfFiler* filer, int32_t code, VyUInt8Array& graphicsBytes);
};
