#pragma once
// Objects of a drawing that are read when first asked for: the stub holds a load resolver until
// then, and the resolver reads the object through the database's object loader.
#include <atomic>
#include <cstdint>

#include "kit/database/objects/VyDbObjectId.h"
#include "kit/runtime/VyRxObject.h"
#include "kit/runtime/VySmartPtr.h"

class VyDbStub;
class VyDbObject;
class VyDbDatabase;

// Reads one object of a drawing from its position in the file (the filer controller of a load).
class VyDbObjectLoader : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyDbObjectLoader);

  // The object stored at the position, made the stub's object; null when nothing can be read.
  virtual VySmartPtr<VyDbObject> loadObject(VyDbStub* stub, int32_t filePosition) = 0;

  // The objects still to load in a parallel load; lowered once per object loaded.
  std::atomic<int32_t> m_nObjectsToLoad{0};
};

// The stand-in of an object not read yet. Asked for a database-object class, it reads the object
// once and hands it out with a reference added; without an object loader it answers null and
// leaves the stub as it is. Any other class gets the default answer.
class VyObjLoadResolver : public VyRxObject {
public:
  VyObjLoadResolver(VyDbStub* stub, int32_t filePosition)
      : m_pStub(stub), m_nFilePosition(filePosition) {}

  VyRxObject* queryProtocol(const VyRxClass* protocolClass) const override;

  VyDbStub* stub() const { return m_pStub; }
  int32_t filePosition() const { return m_nFilePosition; }

protected:
  // Drops the placeholder, loads through the loader, resets the loaded object's open and
  // transaction state; the object with one reference for the caller (null when none came back).
  VyDbObject* load(VyDbObjectLoader* loader) const;

  VyDbStub* m_pStub;
  int32_t m_nFilePosition;
};

// The stand-in of a parallel load: with its flag at 0 it behaves as the plain one.
class VyObjMTLoadResolver : public VyObjLoadResolver {
public:
  VyObjMTLoadResolver(VyDbStub* stub, int32_t filePosition, uint32_t flag)
      : VyObjLoadResolver(stub, filePosition), m_nFlag(flag) {}

  VyRxObject* queryProtocol(const VyRxClass* protocolClass) const override;
  // Loads the object into the stub and counts it off the loader's objects still to load.
  // 0 when an object came back, 89 "Was permanently erased" when none did.
  VyResult loadInThread(VyDbObjectLoader* context, int32_t threadIndex) const;

private:
  uint32_t m_nFlag;
};

// Pins (or unpins) a symbol table and every record of it: each object gets one extra reference
// held for it and its stub's shared-read flag (0x400). Nothing for a null id.
void vyDbPinSymbolTable(const VyDbObjectId& tableId, bool pin);
