#pragma once
// The block begin entity (DXF "BLOCK"): it opens a block definition in the file formats and
// carries the data of its owning block record there (name, flags, base point, external-reference
// path, description). Its readers find or create that record and put the data into it.
#include "kit/database/objects/VyDbEntity.h"
#include "kit/runtime/VyString.h"

class VyDbBlockBeginImpl;

class VyDbBlockBegin : public VyDbEntity {
public:
  // Registered as "AcDbBlockBegin" (DXF name "BLOCK", fixed type 4).
  VY_RX_DECLARE_MEMBERS(VyDbBlockBegin);

  VyDbBlockBegin();
  ~VyDbBlockBegin() override;

  // The block name a parallel DWG read leaves for later (never filled here: reads are serial).
  VyString pendingBlockName() const;
  void setPendingBlockName(const VyString& name);

  // One whole object from DXF: the object's reader, without the entity's model-space owner step.
  VyResult dxfIn(VyDbDxfFiler* filer) override;
  VyResult readDwgFields(VyDbDwgFiler* filer) override;
  void writeDwgFields(VyDbDwgFiler* filer) const override;
  VyResult readDxfFields(VyDbDxfFiler* filer) override;
  void writeDxfFields(VyDbDxfFiler* filer) const override;
  VyResult readDxfFieldsR12(VyDbDxfFiler* filer) override;
  void writeDxfFieldsR12(VyDbDxfFiler* filer) const override;
  // The entity's audit, then the owner must be a block record (else reported, erased when fixing).
  void audit(VyDbAuditInfo* audit) override;

protected:
  // 61 unless open for read, else 35 "Invalid extents": the entity has no geometry.
  VyResult subGetGeomExtents(VyGeExtents3d& extents) const override;
};
