#pragma once
// Checks of extended data that report through the database's audit information or its host: the
// audit of an object's registered applications and the size check of a group read from DXF.
#include <cstdint>

class VyDbAuditInfo;
class VyDbDxfFiler;
class VyDbObject;

// Checks every group of the object's extended data, one error per problem:
// - its application must be a live registered application of the database's table; when the
//   audit fixes and the groups are kept by id, the record is un-erased or re-created under the
//   group's name;
// - an item with an invalid group code (or cut off by the group's end) ends the group: fixing
//   keeps only the items before it;
// - reals and point coordinates of magnitude 1e100 or more (or no finite number) are set to 0;
// - a handle item (1005) naming no object that opens is set to null;
// - control strings "{" "}" must pair; fixing removes a group whose braces do not.
// The errors are counted as found, and as fixed when the audit fixes.
void vyDbAuditXData(VyDbObject* object, VyDbAuditInfo* audit);

// Whether a group of this size read from DXF is kept (below 32768 bytes). A refused size is
// reported: through the database's audit information when it has one, else as a host warning.
bool vyDbCheckXDataSizeDxf(uint32_t size, VyDbDxfFiler* filer, VyDbObject* object);
