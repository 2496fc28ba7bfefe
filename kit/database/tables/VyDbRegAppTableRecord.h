#pragma once
// A registered application: one record per application name that extended data may use. The
// application "ACAD" always exists, comes first in its table and cannot be erased.
#include <cstdint>

#include "kit/database/tables/VyDbSymbolTableRecord.h"

class VyDbAuditInfo;
class VyDbDatabase;

class VyDbRegAppTableRecord : public VyDbSymbolTableRecord {
public:
  // Registered as "AcDbRegAppTableRecord" (DXF name "APPID", fixed type 67).
  VY_RX_DECLARE_MEMBERS(VyDbRegAppTableRecord);

  VyDbRegAppTableRecord();
  ~VyDbRegAppTableRecord() override;

  // The 8-bit value that only DWG files carry (0 for a new record and after a DXF read).
  uint8_t dwgOnlyValue() const;

  VyResult readDwgFields(VyDbDwgFiler* filer) override;
  void writeDwgFields(VyDbDwgFiler* filer) const override;
  VyResult readDxfFields(VyDbDxfFiler* filer) override;
  VyResult readDxfFieldsR12(VyDbDxfFiler* filer) override;

protected:
  // Erasing the database's "ACAD" record fails with 116 "Object can't be erased".
  VyResult subErase(bool erasing) override;
};

// The id of the database's "ACAD" record (null when the table or the record is missing).
VyDbObjectId vyDbRegAppAcadId(const VyDbDatabase* database);

// Makes sure the database's registered-application table has a record of the name; true when
// one was added. 37 for an invalid name, 106 for an empty one, 122 without a table.
bool vyDbRegisterAppName(VyDbDatabase* database, const VyString& name);

// The audit's check that "ACAD" exists and comes first in the table. With audit information it
// reports (and repairs when the audit fixes); without it repairs silently.
void vyDbRegAppCheckAcadFirst(const VyDbObjectId& tableId, VyDbAuditInfo* audit);
