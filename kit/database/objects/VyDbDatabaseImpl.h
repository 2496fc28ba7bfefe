#pragma once
// The database's implementation record: also the object record of the database object.
#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "VyDbHandle.h"
#include "VyDbObjectImpl.h"
#include "VyDbStubMutexPool.h"
#include "VyRxObject.h"
#include "VySmartPtr.h"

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

  VyDbObjectId m_rootIds[16];
  // The current annotation scale (a counted VyDbAnnotationScale, held as its root object).
  VySmartPtr<VyRxObject> m_currentAnnoScale;
  // The object context manager, made on first use (a counted VyDbObjectContextManager).
  mutable VySmartPtr<VyRxObject> m_objectContextManager;
  int32_t m_nFileVersion = 33;
  int32_t m_nLoadSaveType = -1;
  bool m_bAfterLoadSuspended = false;
  bool m_bRecomputeSuppressed = false;
  // Bit 2: ids changed.
  uint32_t m_nStateWord = 0;
  VyDbAuditInfo* m_pAuditInfo = nullptr;
  VyDbHostAppServices* m_pHostServices = nullptr;
  // The file dependency manager, made on first use under the lock (a counted
  // VyFileDependencyManager).
  mutable std::mutex m_lazyMemberMutex;
  mutable VySmartPtr<VyRxObject> m_fileDependencyManager;
};
