#pragma once
// The block end entity (DXF "ENDBLK"): it closes a block definition in the file formats and
// carries nothing beyond the common entity data.
#include "kit/database/objects/VyDbEntity.h"

class VyDbBlockEnd : public VyDbEntity {
public:
  // Registered as "AcDbBlockEnd" (DXF name "ENDBLK", fixed type 5).
  VY_RX_DECLARE_MEMBERS(VyDbBlockEnd);

  VyDbBlockEnd();
  ~VyDbBlockEnd() override;

  // The entity's fields, then the subclass marker "AcDbBlockEnd" (optional when reading).
  VyResult readDxfFields(VyDbDxfFiler* filer) override;
  void writeDxfFields(VyDbDxfFiler* filer) const override;

protected:
  // 61 unless open for read, else 35 "Invalid extents".
  VyResult subGetGeomExtents(VyGeExtents3d& extents) const override;
};
