#pragma once
// The CLASSES section of a DXF file (class records of classes other applications define) and the
// four runtime classes through which proxy wrappers and zombies written by other programs come
// back.
#include "kit/database/objects/VyDbEntity.h"
#include "kit/database/objects/VyDbObject.h"

class VyDbDxfLoader;
class VyDbDxfFiler;

// Reads the CLASSES section up to its "ENDSEC": each CLASS record becomes a class record kept in
// the loader's DXF name map (replacing a built-in mapping of the same name). 67 "Invalid group
// code" where a code 0 must stand, 69 "Bad Dxf sequence" for a record that is not "CLASS".
void vyDbDxfReadClassesSection(VyDbDxfLoader* loader);

// Proxy wrappers and zombies. Their objects are proxies, which this kit does not make yet: the
// pseudo-constructors throw an error naming the missing proxy class.
class VyDbProxyEntityWrapper : public VyDbEntity {
public:
  VY_RX_DECLARE_MEMBERS(VyDbProxyEntityWrapper);
};
class VyDbProxyObjectWrapper : public VyDbObject {
public:
  VY_RX_DECLARE_MEMBERS(VyDbProxyObjectWrapper);
};
class VyDbDxfZombieEntity : public VyDbEntity {
public:
  VY_RX_DECLARE_MEMBERS(VyDbDxfZombieEntity);
};
class VyDbDxfZombieObject : public VyDbObject {
public:
  VY_RX_DECLARE_MEMBERS(VyDbDxfZombieObject);
};

// Class registration of the four classes above and their removal.
void vyDbDxfClassesRxInit();
void vyDbDxfClassesRxUninit();
