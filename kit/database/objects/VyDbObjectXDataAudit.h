#pragma once
// Checks of extended data that report through the database's audit information or its host: the
// audit of an object's registered applications and the size check of a group read from DXF.
#include <cstdint>

class VyDbAuditInfo;
class VyDbDxfFiler;
class VyDbObject;

// Checks that every group of the object's extended data names a live registered application of
// the database's table. Each bad group counts one error; when the audit fixes and the groups are
// kept by id, the record is un-erased or re-created under the group's name.
void vyDbAuditXData(VyDbObject* object, VyDbAuditInfo* audit);

// Whether a group of this size read from DXF is kept (below 32768 bytes). A refused size is
// reported: through the database's audit information when it has one, else as a host warning.
bool vyDbCheckXDataSizeDxf(uint32_t size, VyDbDxfFiler* filer, VyDbObject* object);
