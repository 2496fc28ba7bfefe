#pragma once
// Steps shared by object classes around saves and loads in other file versions.
#include <cstdint>

#include "kit/runtime/VySmartPtr.h"

class VyDbObject;
class VyResBuf;

// The save step of the classes newer than release 14: at most version 16 the object is erased;
// from 17 to 21 it becomes a proxy when "SAVEROUNDTRIP" is on and the save is DXF or binary DXF
// (stays as it is for a DWG save), and is erased when "SAVEROUNDTRIP" is off; from 22 on nothing
// happens. saveType: 0 DWG, 1 DXF, 2 binary DXF.
void vyDbPrepareNewClassForOlderSave(VyDbObject* object, int32_t saveType, int32_t version);

// The input/output module's proxy for an object. The module is not part of this build: throws
// 3 "Not implemented yet" (63 when a module object of another class answers).
VySmartPtr<VyDbObject> vyDbIoCall20(VyDbObject* object, int32_t version, bool flag);

// Appends the values of the chain (read, not taken over) to the object's extended data of
// "ACAD", which is created when absent. The object must be open for write (62). A 1001 value in
// the chain or a chain that loops: 5 "Invalid input"; a code without extended-data kind: 67;
// nothing is changed then.
void vyDbAppendAcadXData(VyDbObject* object, const VyResBuf* chain);
