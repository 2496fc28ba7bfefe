#pragma once
// The implementation record of a block reference: the owned attribute list with its sequence
// end, the entity's common data and the placement.
#include <cstdint>

#include "kit/database/blocks/VyDbBlockReference.h"
#include "kit/database/objects/VyDbEntityImpl.h"
#include "kit/database/objects/VyEntityContainer.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeScale3d.h"
#include "kit/geometry/core/VyGeVector3d.h"
#include "kit/runtime/VyString.h"

class VyDbBlockTableRecord;

class VyDbBlockReferenceImpl : public VyDbEntityImpl, public VyEntitySeqEndContainer {
public:
  explicit VyDbBlockReferenceImpl(VyDbObject* owner);
  ~VyDbBlockReferenceImpl() override;
  VY_DB_OBJECT_BLOCK_OPERATORS()

  static VyDbBlockReferenceImpl* getImpl(const VyDbBlockReference* reference);
  VyEntityContainer* entityContainer() override { return this; }

  // Only attributes may be owned (and never a sequence end).
  bool isAllowedEntityClass(const VyRxClass* cls) const override;
  // Runs only for a reference that owns an attribute or has a sequence end already.
  void ensureSequenceEnd() override;

  // Attributes keep their own properties: these changes reach the sequence end only, and the
  // colour, transparency, mapper, linetype scale, visibility and lineweight reach neither.
  void setColorIndexForAll(int16_t) override {}
  void setColorForAll(const VyCmEntityColor&) override {}
  void setTransparencyForAll(uint32_t) override {}
  void setMaterialMapperForAll(const VyDbMaterialMapperData*) override {}
  void setLinetypeScaleForAll(double) override {}
  void setVisibilityForAll(VyDbVisibility) override {}
  void setLineWeightForAll(int32_t) override {}
  void applyDefaultsForAll(VyDbDatabase* database) override;
  void setColorIdForAll(const VyDbObjectId& colorId) override;
  void setLayerForAll(const VyDbObjectId& layerId) override;
  void setLinetypeForAll(const VyDbObjectId& linetypeId) override;
  void setMaterialForAll(const VyDbObjectId& materialId) override;
  void setVisualStyleForAll(const VyDbObjectId& styleId, int32_t kind) override;
  void setPlotStyleNameForAll(int32_t kind, const VyDbObjectId& plotStyleId) override;
  void copyPropertiesForAll(const VyDbEntity* source) override;
  // The sequence end opened for write (erased allowed); null when there is none.
  VySmartPtr<VyDbEntity> openSequenceEndForWrite() const;
  // A reference without attributes goes without a sequence end.
  bool requiresSequenceEnd() const override;

  // Whether the reference owns an attribute or a sequence end (DWG "has attributes").
  bool hasAttributesOrSeqEnd() const;

  // The block id; setBlockId moves the registration in the blocks' reference lists.
  const VyDbObjectId& blockId() const { return m_blockId; }
  void setBlockId(VyDbBlockReference* reference, const VyDbObjectId& id);
  // The id is stored without touching any reference list (readers).
  void storeBlockId(const VyDbObjectId& id) { m_blockId = id; }

  // The base point of the block; the origin when the block cannot be opened.
  VyGePoint3d blockOrigin() const;
  // computeBlockTransform with the record's fields.
  VyGeMatrix3d computeBlockTransform() const;
  VyDbBlockPlacement placement() const;
  void setPlacement(const VyDbBlockPlacement& placement);

  // The insertion point in the OCS of the normal (unchanged for (0,0,1)).
  VyGePoint3d ocsPosition() const;
  void setOcsPosition(const VyGePoint3d& ocs);

  // Registers the reference in its block's list when it is not yet; answers whether it is.
  bool registerWithBlock(const VyDbBlockReference* reference);

  VyGePoint3d m_position;  // world
  VyGeScale3d m_scale;     // (1,1,1)
  double m_rotation = 0.0; // radians about the normal
  VyGeVector3d m_normal = VyGeVector3d(0.0, 0.0, 1.0);
  VyDbObjectId m_blockId;
  bool m_bReferenceRegistered = false;
  // A release-12 block name whose block was not read yet.
  VyString m_pendingBlockName;
};

// The insertion point conversions of the arbitrary-axis frame; both are skipped for (0,0,1).
VyGePoint3d vyDbBlockRefOcsToWorld(const VyGePoint3d& ocs, const VyGeVector3d& normal);
VyGePoint3d vyDbBlockRefWorldToOcs(const VyGePoint3d& world, const VyGeVector3d& normal);

bool vyDbBlockRefIsUnitZ(const VyGeVector3d& n);

// The block behind the id, opened in the mode; null when it cannot be opened. Another class
// throws the wrong-class error.
VySmartPtr<VyDbBlockTableRecord> vyDbBlockRefOpenBlock(const VyDbObjectId& id, VyDbOpenMode mode,
                                                       bool openErased = false);
