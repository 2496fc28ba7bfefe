#pragma once
// The database's implementation record: also the object record of the database object.
#include <cstdint>
#include <unordered_map>

#include "VyDbHandle.h"
#include "VyDbObjectImpl.h"
#include "VyDbStubMutexPool.h"

class VyDbStub;
class VyDbStubFactory;

class VyDbDatabaseImpl : public VyDbObjectImpl {
public:
  VyDbDatabaseImpl();
  ~VyDbDatabaseImpl() override;

  VyDbStubFactory* m_pStubFactory = nullptr;
  std::unordered_map<uint64_t, VyDbStub*> m_stubs;
  // The next handle the map hands out, and the seed stored by a load.
  VyDbHandle m_nextHandle{1};
  VyDbHandle m_storedSeed;
  int32_t m_nMtMode = 0;
  bool m_bPartiallyLoaded = false;
  VyDbStubMutexPool m_stubMutexPool;
  uint64_t m_nAccountingTotal = 0;
  // Bit 0x1: an erase happened.
  uint32_t m_nEraseState = 0;
  VyDbObjectId m_rememberedErasedId;
};
