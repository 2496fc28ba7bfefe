#pragma once
// The database's implementation record: also the object record of the database object.
#include <cstdint>
#include <map>
#include <mutex>
#include <unordered_map>

#include "VyArray.h"
#include "VyDbDimVarData.h"
#include "VyDbHandle.h"
#include "VyDbHeaderValueTypes.h"
#include "VyDbHeaderVars.h"
#include "VyDbObjectImpl.h"
#include "VyDbStubMutexPool.h"
#include "VyRxObject.h"
#include "VySmartPtr.h"
#include "VyString.h"

class VyDbStub;
class VyDbStubFactory;
class VyDbDatabase;
class VyDbDatabaseReactor;
class VyDbIdMapping;

// What the database's class list keeps of a class that is not one of the built-in fixed types:
// a copy of its description, independent of the class record's lifetime.
struct VyDbClassListEntry {
  VyString m_name;
  VyString m_dxfName;
  VyString m_appName;
  uint16_t m_dwgVersion = 0;
  uint16_t m_maintenanceVersion = 0;
  uint32_t m_proxyFlags = 0;
  uint32_t m_customFlags = 0;
};

class VyDbDatabaseImpl : public VyDbObjectImpl {
public:
  VyDbDatabaseImpl();
  ~VyDbDatabaseImpl() override;

  // ---- Transactions, undo, the write check and deferred loading ----
  // (end of transactions)

  // ---- Class dictionary, proxy classes, header and classes sections, reading ----
  // (end of loading)

  // ---- System variables by name ----
  // (end of sysvars)

  // ---- Layouts, plot settings and default content ----
  // (end of layouts)

  // ---- Header variable support: current annotation scale, dimension styles, raw accessors ----
  // (end of hvsupport)

  // ---- Protocol extensions for the graphics system ----
  // (end of pe)

  // ---- Service routines, file dependencies and fonts ----
  // (end of services)

  // ---- Header variables ----
  // One field per stored variable of the drawing, m_hvANGBASE and so on, at its constructed
  // default; the dimension variables are the block m_dimVars.
#define VY_DB_IMPL_HV_FIELD(NAME, TYPE, ACCESS, VALUE)                                             \
  VY_DB_HV_IF_STORED_##TYPE(VY_DB_HV_CTYPE_##TYPE m_hv##NAME = VY_DB_HV_INIT_##TYPE(VALUE);)
  VY_DB_HEADER_VARS_MAIN(VY_DB_IMPL_HV_FIELD)
#undef VY_DB_IMPL_HV_FIELD
  VyDbDimVarData m_dimVars;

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

  // ---- Reactors ----
  // The attached reactors in order of attachment; the same reactor may stand twice. Not counted.
  VyArray<VyDbDatabaseReactor*> m_reactors;
  // Taken by attach and detach in multi-threaded mode only.
  std::mutex m_reactorMutex;

  // Object events, each to every attached reactor (snapshot taken at the start; a reactor removed
  // meanwhile is skipped, one added meanwhile hears the next event).
  void notifyObjectAppended(VyDbDatabase* database, const VyDbObject* object);
  void notifyObjectUnAppended(VyDbDatabase* database, const VyDbObject* object);
  void notifyObjectReAppended(VyDbDatabase* database, const VyDbObject* object);
  void notifyObjectOpenedForModify(VyDbDatabase* database, const VyDbObject* object);
  void notifyObjectModified(VyDbDatabase* database, const VyDbObject* object);
  void notifyObjectErased(VyDbDatabase* database, const VyDbObject* object, bool erased);
  void notifyGoodbye(VyDbDatabase* database);
  // The by-name header-variable notifications (name in upper case).
  void notifyHeaderVariableWillChange(VyDbDatabase* database, const VyString& name);
  void notifyHeaderVariableChanged(VyDbDatabase* database, const VyString& name);
  // One pair per variable that has notification members: notify_ANGBASE_WillChange and so on.
#define VY_DB_IMPL_DECLARE_NOTIFY(NAME, TYPE, ACCESS, VALUE)                                       \
  VY_DB_HV_IF_MEMBERS_##ACCESS(void notify_##NAME##_WillChange(VyDbDatabase* database);            \
                               void notify_##NAME##_Changed(VyDbDatabase* database);)
  VY_DB_HEADER_VARS(VY_DB_IMPL_DECLARE_NOTIFY)
#undef VY_DB_IMPL_DECLARE_NOTIFY

  // ---- Registration and standard ids ----
  // The classes of the drawing's class section, by class name (compared ignoring case).
  struct ClassNameLess {
    bool operator()(const VyString& a, const VyString& b) const { return a.iCompare(b) < 0; }
  };
  std::map<VyString, VyDbClassListEntry, ClassNameLess> m_classList;
  // Set when an object was added; the undo handling reads and clears it.
  static constexpr uint32_t kObjectsAdded = 4;
  uint32_t m_nChangeFlags = 0;
  // The external-reference load in progress: its id mapping (counted) and the block it fills.
  VyDbIdMapping* m_pXrefIdMapping = nullptr;
  VyDbObjectId m_xrefBlockId;
  VyDbObjectId m_byLayerLinetypeId;
  // Cached ids, each refreshed by its getter when null or erased.
  VyDbObjectId m_layerZeroId;
  VyDbObjectId m_modelSpaceId;
  enum CachedDictionary : int32_t {
    kGroupDict = 0,
    kMlStyleDict,
    kLayoutDict,
    kPlotSettingsDict,
    kColorDict,
    kTableStyleDict,
    kMleaderStyleDict,
    kDetailViewStyleDict,
    kSectionViewStyleDict,
    kPlotStyleNameDict,
    kScaleListDict,
    kCachedDictionaryCount
  };
  VyDbObjectId m_dictIds[kCachedDictionaryCount];

  // The model-space block record (cached).
  VyDbObjectId modelSpaceId(VyDbDatabase* database);
};
