#pragma once
// The database's implementation record: also the object record of the database object.
#include <cstdint>
#include <map>
#include <mutex>
#include <unordered_map>

#include "kit/database/core/VyDbHeaderValueTypes.h"
#include "kit/database/core/VyDbHeaderVars.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/objects/VyDbHandle.h"
#include "kit/database/objects/VyDbObjectImpl.h"
#include "kit/database/objects/VyDbStubMutexPool.h"
#include "kit/database/objects/VyHandleTree.h"
#include "kit/database/services/VyDbDimVarData.h"
#include "kit/runtime/VyArray.h"
#include "kit/runtime/VyRxObject.h"
#include "kit/runtime/VySmartPtr.h"
#include "kit/runtime/VyString.h"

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
  // The database records no undo until its host allows it: the suppression counter of the
  // object record starts at 1 (see startUndoSuppressed).
  bool m_bUndoSuppressedAtStart = startUndoSuppressed();
  bool startUndoSuppressed();
  VySmartPtr<VyRxObject> m_undoController;  // a VyDbUndoFiler
  VySmartPtr<VyRxObject> m_redoRecorder;    // a VyDbUndoFiler
  VyRxObject* m_pCurrentRecorder = nullptr; // not counted: one of the two above
  uint32_t m_nUndoState = 0;
  VyArray<VySmartPtr<VyRxObject>> m_transactionReactors; // VyDbTransactionReactors
  int32_t m_nTransactionDepth = 0;
  // The objects changed inside the open transactions, newest first (one reference each).
  struct TransactionList {
    struct Node {
      VyDbObject* object;
      Node* older;
      Node* newer;
    };
    Node* newest = nullptr;
    Node* oldest = nullptr;
    TransactionList() = default;
    ~TransactionList();
    TransactionList(const TransactionList&) = delete;
    TransactionList& operator=(const TransactionList&) = delete;
  };
  TransactionList m_transactionList;
  uint8_t m_bTransactionFinished = 0;
  class VyDbTransactionGraphicsReactor* m_pTransactionGraphicsReactor = nullptr; // not owned
  VyDbObjectId m_currentLongTransaction;
  VySmartPtr<VyRxObject> m_objectLoader; // a VyDbObjectLoader
  // Room kept for objects pinned while rendering in mode 2.
  VyArray<VyDbStub*> m_mtGrowth;
  uint8_t m_bMtModeChanged = 0;
  // (end of transactions)

  // ---- Class dictionary, proxy classes, header and classes sections, reading ----
  VyString m_fileName;
  VySmartPtr<VyRxObject> m_fileLoader; // a VyDbFilerController
  bool m_bConverting = false;
  bool m_bLoading = false;
  VySmartPtr<VyRxObject> m_securityParams; // holder of the secret fields
  int32_t m_nIsEmr = 0;
  uint32_t m_nOptionFlags = 0;
  // The class map (a VyDbClassDictionary): class list by number and classes by name in one.
  mutable VySmartPtr<VyRxObject> m_classDictionary;
  // Header values the database only keeps and writes back.
  double m_hdrReservedDouble[4] = {412148564080.0, 1.0, 1.0, 1.0};
  VyString m_hdrReservedText[4] = {VyString(u"m"), VyString(), VyString(), VyString()};
  int32_t m_hdrReservedLong[2] = {0, 0};
  int16_t m_hdrReservedShort = 0;
  VyDbObjectId m_hdrReservedRef;
  VyDbObjectId m_currentViewportEntityId;
  VyDbObjectId m_filePaperSpaceBlockId;
  // The cached dictionary ids that m_dictIds lacks: materials, visual styles, and one more.
  VyDbObjectId m_extraDictIds[3];
  // Objects whose newer data was reduced for an older save, by stub address.
  VyArray<VyDbStub*> m_recomposeStubs;
  VyResult readHeader(class VyDbDwgFiler* filer, VyString& dimblk, VyString& dimblk1,
                      VyString& dimblk2);
  bool isRecomposeObject(VyDbStub* stub) const;
  void addRecomposeObject(VyDbStub* stub);
  void clearRecomposeObjects() { m_recomposeStubs.clear(); }
  // (end of loading)

  // ---- System variables by name ----
  // USERS1 to USERS5 and BINDTYPE.
  VyString m_sysvarUsers[5];
  int16_t m_sysvarBindType = 0;
  // Annotative objects of this database (ANNOTATIVEDWG is not settable by name while not 0).
  uint32_t m_nAnnotativeObjects = 0;
  // Cached standard ids (the ByLayer linetype has its own cache above).
  VyDbObjectId m_acadRegAppId;
  VyDbObjectId m_continuousLinetypeId;
  VyDbObjectId m_byBlockLinetypeId;
  // TDUCREATE and TDUUPDATE in local time.
  VyDbDate localCreationDate() const;
  VyDbDate localUpdateDate() const;
  // Counting of annotative objects; the first one sets ANNOTATIVEDWG to 1 and the last removal
  // sets it to 0, both directly.
  void annotativeObjectAdded();
  void annotativeObjectRemoved();
  // (end of sysvars)

  // ---- Layouts, plot settings and default content ----
  // Set once the default content was made (initialize runs once per database).
  bool m_bDefaultContentMade = false;
  // When the editing timers (TDINDWG, and TDUSRTIMER while USRTIMER is on) last started: the
  // time spent since then is theirs to add. Zero dates while the timers have not started.
  VyDbDate m_editingTimerStart;
  VyDbDate m_userTimerStart;
  // (end of layouts)

  // ---- Header variable support: current annotation scale, dimension styles, raw accessors ----
  // (end of hvsupport)

  // ---- Protocol extensions for the graphics system ----
  // (end of pe)

  // ---- Service routines, file dependencies and fonts ----
  uint8_t m_fileProductVersion[4] = {0, 0, 0, 0};
  uint32_t m_nFileFlags = 0;
  VySmartPtr<VyRxObject> m_conversionMeter; // a VyDbConversionMeter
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
  // Every stub of the database by handle, the own stub (handle 0) included; it also keeps the
  // next free handle.
  VyHandleTree* m_pHandleTree = nullptr;
  // The seed stored by a load.
  VyDbHandle m_storedSeed;
  // File and version bookkeeping (the original file version is m_nFileVersion).
  int32_t m_nFileMaintVersion = vyDwgMaintenanceOf(VyDwgRelease::k2018);
  int32_t m_nSavedByVersion = 0;
  int32_t m_nSavedByMaintVersion = 0;
  int32_t m_nLastSavedAsVersion = 0;
  int32_t m_nLastSavedAsMaintVersion = 0;
  int32_t m_nDataVersion = vyDwgNumber(VyDwgRelease::k2018);
  int32_t m_nDataMaintVersion = vyDwgMaintenanceOf(VyDwgRelease::k2018);
  int32_t m_nNumberOfSaves = 0;
  // Cached ids of the accessors.
  VyDbObjectId m_placeholderBlockId;
  VyDbObjectId m_materialDictId;
  VyDbObjectId m_visualStyleDictId;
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
  int32_t m_nFileVersion = vyDwgNumber(VyDwgRelease::k2018);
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
  // The data-storage records (a VyDbDataStorage of the DWG side), made on first use.
  mutable VySmartPtr<VyRxObject> m_dataStorage;
  // The warnings given once per database (vyDbWarnOnce), under their own lock.
  std::mutex m_warnedOnceMutex;
  VyArray<VyString> m_warnedOnce;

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
  // One operation that takes the database only, sent to every attached reactor.
  void notifyReactors(VyDbDatabase* database, void (VyDbDatabaseReactor::*op)(const VyDbDatabase*));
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
