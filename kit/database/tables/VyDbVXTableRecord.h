#pragma once
// A record of the viewport-entity (VX) table that DWG files up to version 23 keep: one record per
// paper-space viewport, with the viewport's id, whether it is on, and the next record in the
// layout's viewport order. Records are reached by position; their names carry no meaning beyond
// "1" marking the record of the first viewport, and are never validated.
#include <cstdint>

#include "kit/database/tables/VyDbSymbolTableRecord.h"

class VyDbDatabase;

class VyDbVXTableRecord : public VyDbSymbolTableRecord {
public:
  // Registered as "AcDbVXTableRecord" (DXF name "VX_TABLE_RECORD", DWG fixed type 71).
  VY_RX_DECLARE_MEMBERS(VyDbVXTableRecord);

  // Both ids null, off, no name; open for write, not resident.
  VyDbVXTableRecord();
  ~VyDbVXTableRecord() override;

  // A new record through the class record; 313 "VyDbVXTableRecord is not loaded" when the class
  // is not registered.
  static VySmartPtr<VyDbVXTableRecord> createNew();

  // Stores any name, without validation (62 unless open for write).
  void setName(const VyString& name) override;

  // Bit 0 of the flags (61 / 62).
  bool isOn() const;
  void setIsOn(bool on);
  // The viewport entity the record stands for, and the next record in viewport order (61 / 62).
  VyDbObjectId viewportId() const;
  void setViewportId(const VyDbObjectId& id);
  VyDbObjectId nextRecordId() const;
  void setNextRecordId(const VyDbObjectId& id);

  VyResult readDwgFields(VyDbDwgFiler* filer) override;
  void writeDwgFields(VyDbDwgFiler* filer) const override;
  // Only the name and the flags are read back; the ids and the on flag come from DWG files.
  VyResult readDxfFields(VyDbDxfFiler* filer) override;
  void writeDxfFields(VyDbDxfFiler* filer) const override;
};

// Regenerates the database's VX table from the paper-space layout's viewports before a save to a
// DWG file of version 23 or lower. Viewport entities and layouts are not available yet: throws
// 3 "Not implemented yet".
void vyDbRebuildVXTable(VyDbDatabase* database);
