#pragma once
// A block reference ("INSERT", class "AcDbBlockReference", fixed type 7): one block definition
// placed into a drawing at a position with scale factors, a rotation and a normal. It owns the
// attributes that fill the block's attribute definitions, closed by a sequence end ("SEQEND").
//
// The position is held in world coordinates; every stored form carries it in the object
// coordinate system (OCS) of the normal. The block transform maps a block-definition point X to
// P + R·W·S·(X − B): B the block's base point, S the scaling, W the frame of the normal, R the
// rotation about the normal and P the position.
#include <cstdint>

#include "kit/database/objects/VyDbEntity.h"
#include "kit/database/objects/VyDbObjectId.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeScale3d.h"
#include "kit/geometry/core/VyGeVector3d.h"
#include "kit/runtime/VyArray.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VySmartPtr.h"
#include "kit/runtime/VyString.h"

class VyDbBlockReferenceImpl;
class VyDbBlockTableRecord;
class VyDbDwgFiler;
class VyDbDxfFiler;
class VyDbAuditInfo;
class VyGeExtents3d;
class VyGePlane;
class VyGiDrawable;
class VyGiCommonDraw;
struct VyGiClipBoundary;
class VyGePoint2d;

class VyDbBlockReference : public VyDbEntity {
public:
  // Registered as "AcDbBlockReference" (DXF "INSERT", fixed type 7).
  VY_RX_DECLARE_MEMBERS(VyDbBlockReference);

  // A new reference: no block, no attributes, no sequence end, not registered with a block.
  VyDbBlockReference();
  ~VyDbBlockReference() override;

  // ---- Block ----
  // The block id; null when none.
  VyDbObjectId blockTableRecord() const;
  VyDbObjectId blockTableRecordHolder() const { return blockTableRecord(); }
  // Moves the reference from its old block's reference list into the new block's. An object of
  // another class behind the id throws the wrong-class error.
  void setBlockTableRecord(const VyDbObjectId& blockId);

  // ---- Placement (getters 61 unless open for read, setters 62 unless open for write) ----
  // World coordinates.
  VyGePoint3d position() const;
  void setPosition(const VyGePoint3d& position);
  VyGeScale3d scaleFactors() const;
  // 5 "Invalid input" when a factor's magnitude is not strictly between 1e-15 and 1e99; 137
  // when the block demands uniform scaling and the factors are not uniform (mirroring allowed).
  // Both thrown; nothing changes.
  void setScaleFactors(const VyGeScale3d& scale);
  double rotation() const;
  // Brought into [0, 2π]. A non-finite angle, or one beyond ±1e15 whose direction cannot be
  // told, throws 5 and keeps the rotation.
  void setRotation(double angle);
  VyGeVector3d normal() const;
  // Keeps the OCS coordinates of the insertion point. 5 (thrown) for a vector without direction.
  void setNormal(const VyGeVector3d& normal);

  // The block transform (see above).
  VyGeMatrix3d blockTransform() const;
  // 5 when the axes are not mutually perpendicular; 137 when the block demands uniform scaling
  // and the axes are not of equal length; otherwise the placement is decomposed from the matrix.
  VyResult setBlockTransform(const VyGeMatrix3d& matrix);
  virtual bool treatAsBlockRefForExplode() const { return false; }
  VyResult compoundObjectTransform(VyGeMatrix3d& matrix) const;
  // Whether the block is annotative; false when it cannot be opened.
  bool isAnnotative() const;

  // ---- Attributes ----
  // Makes the entity an owned attribute (the owned-list rules: 20, 25, 108, 132, 40, 31);
  // answers its id (null while the reference is outside a database).
  VyDbObjectId appendAttribute(VyDbEntity* attribute);
  // The ids of the owned attributes that are not erased, in list order (61 unless open for read).
  void attributeIds(VyArray<VyDbObjectId>& ids) const;
  // Every owned attribute id, erased ones included.
  void ownedAttributeIds(VyArray<VyDbObjectId>& ids) const;
  VyDbObjectId sequenceEndId() const;
  // Null when there is none; an object of another class throws the wrong-class error.
  VySmartPtr<VyDbEntity> openSequenceEnd(VyDbOpenMode mode) const;
  // Creates the sequence end when the reference owns attributes and has none (the close of a
  // modified reference does this).
  void ensureSequenceEnd();

  // ---- Stored forms ----
  VyResult readDwgFields(VyDbDwgFiler* filer) override;
  void writeDwgFields(VyDbDwgFiler* filer) const override;
  VyResult readDxfFields(VyDbDxfFiler* filer) override;
  void writeDxfFields(VyDbDxfFiler* filer) const override;
  VyResult readDxfFieldsR12(VyDbDxfFiler* filer) override;
  void writeDxfFieldsR12(VyDbDxfFiler* filer) const override;

  // The reader of the records that follow an "INSERT" record in DXF (each owned attribute, then
  // "SEQEND"); the DXF file reader supplies it.
  class OwnedRecordReader {
  public:
    virtual ~OwnedRecordReader() = default;
    // Reads the record that starts at the filer's position (group 0 and its name next) and
    // answers the object made from it; null when it cannot be read.
    virtual VySmartPtr<VyDbObject> readRecord(VyDbDxfFiler* filer) = 0;
    // Whether a record name belongs to the attribute class (or a class derived from it). A
    // record that does not ends the owned records and is left for the next reader.
    virtual bool isAttributeRecord(const VyString& recordName) const = 0;
  };
  // Reads the owned records until "SEQEND". 69 "Bad Dxf sequence" (thrown) when an item other
  // than group 0 comes first. The bag filer reads none.
  VyResult readDxfOwnedEntities(VyDbDxfFiler* filer, OwnedRecordReader& reader);
  // For a file filer: each live attribute's record, then the sequence end's.
  void writeDxfOwnedEntities(VyDbDxfFiler* filer) const;

  // A block name that a release-12 record named before its block was read; empty when none.
  VyString pendingBlockName() const;
  // Binds the pending block name after the whole file was read: the block of that name, or a new
  // block that is created (and reported) when there is none. Nothing without a pending name or
  // when the reference is erased.
  void resolvePendingBlockName(VyDbAuditInfo* audit = nullptr);

  void audit(VyDbAuditInfo* audit) override;
  // After a drawing is read: registers the reference with its block.
  void composeAfterLoad();
  // Invalid factors become 1.0 and are reported (through the audit information, else as the
  // host's warning). False when a factor had to change.
  bool checkScaleFactors(VyDbAuditInfo* audit);

  // ---- Drawing, extents, transformation ----
  bool isPlanar() const override { return true; }
  VyResult getPlane(VyGePlane& plane, int32_t& kind) const override;
  // The exploded block's extents under the matrix; nested references recurse, a block that holds
  // itself is measured once. 35 without a block.
  VyResult explodedGeomExtents(VyGeExtents3d& extents, const VyGeMatrix3d& matrix) const;
  // The spatial filter's clip boundary, pushed into the draw's geometry; false when none was.
  bool applyClipBoundary(VyGiCommonDraw* draw) const;

  VyDbBlockReferenceImpl* blockRefImpl() const;

protected:
  explicit VyDbBlockReference(VyDbBlockReferenceImpl* impl);

  void subClose() override;
  void subHandOverTo(VyDbObject* newObject) override;

  uint32_t setAttributesHook(VyGiDrawableTraits* traits) const override;
  bool worldDrawHook(VyGiWorldDraw* worldDraw) const override;
  void viewportDrawHook(VyGiViewportDraw* viewportDraw) const override;

  VyResult subTransformBy(const VyGeMatrix3d& matrix) override;
  VyResult subGetTransformedCopy(const VyGeMatrix3d& matrix,
                                 VySmartPtr<VyDbEntity>& copy) const override;
  // The extents of the block under the block transform and those of the visible attributes;
  // 35 "Invalid extents" without a block or when nothing was found.
  VyResult subGetGeomExtents(VyGeExtents3d& extents) const override;

private:
  friend class VyDbBlockReferenceImpl;
  // Draws the block, then the attributes; viewport draw when viewportDraw is given.
  void drawBlock(VyGiCommonDraw* draw, bool viewportDraw) const;
};

// Scale factors in DWG data. A file stream of version 22 or later carries them compressed (two
// flag bits, then what they leave open); every other filer uses its 3D scale operation.
void vyDbWriteBlockScale(VyDbDwgFiler* filer, const VyGeScale3d& scale);
VyGeScale3d vyDbReadBlockScale(VyDbDwgFiler* filer);
// A normal in DWG data: a vector with x = y = 0 is (0, 0, ±1) by the sign of z (−1 when z ≤ 0).
void vyDbWriteNormal(VyDbDwgFiler* filer, const VyGeVector3d& normal);
VyGeVector3d vyDbReadNormal(VyDbDwgFiler* filer);

// Whether every factor's magnitude is strictly between 1e-15 and 1e99.
bool vyDbScaleFactorsValid(const VyGeScale3d& scale);

// The placement of a block transform. The base point of the block (when given) is added back.
struct VyDbBlockPlacement {
  VyGePoint3d position; // world
  VyGeScale3d scale;
  double rotation = 0.0;
  VyGeVector3d normal = VyGeVector3d(0.0, 0.0, 1.0);
};
// False when the matrix has a zero-length axis (nothing to decompose).
bool vyDbDecomposeBlockTransform(const VyGeMatrix3d& matrix, const VyGePoint3d& blockOrigin,
                                 VyDbBlockPlacement& out);
// The transform of a placement with the block's base point.
VyGeMatrix3d vyDbComposeBlockTransform(const VyDbBlockPlacement& placement,
                                       const VyGePoint3d& blockOrigin);
