#pragma once
// The class records the database core module registers as one group when it starts, and the
// records that exist only as interfaces of the module.
#include <cstddef>

#include "VyRxObject.h"

// Registers the group in dependency order. A second registration while the group is up throws
// 313 "Extended error" and changes nothing; a failure on the way takes back what this call had
// registered and rethrows.
void vyDbRegisterCoreClassGroup();
// Removes the group in reverse order. Throws 255 "Not initialized yet" when the group is not up;
// a failing record does not stop the others, the first error is rethrown at the end.
void vyDbUnregisterCoreClassGroup();
bool vyDbCoreClassGroupIsRegistered();

// The group's rows, for those who need to walk it (names of record and parent, DXF name, and
// whether the record is made by its class's own registration or is a bare record).
struct VyDbCoreClassRow {
  const char16_t* name;
  const char16_t* parent;
  const char16_t* dxfName;
  bool bare;
};
size_t vyDbCoreClassRowCount();
VyDbCoreClassRow vyDbCoreClassRow(size_t index);

// The interface of protocol extensions that copy properties between entities; only its record
// exists here.
class VyDbMatchProperties : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyDbMatchProperties);
};
