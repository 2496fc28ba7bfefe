#pragma once
// The drawing database. This is the start of the database class: it holds the stubs of its
// objects by handle, gives added objects their handles, keeps the handle seed and the state that
// opening and closing objects consult. A database is itself a database object, with handle 0.
#include <cstdint>

#include "VyDbHandle.h"
#include "VyDbObject.h"
#include "VyDbObjectId.h"
#include "VySmartPtr.h"

class VyDbDatabaseImpl;
class VyDbStubFactory;
class VyDbStubMutexPool;
class VyDbUndoFiler;
class VyDbAuditInfo;
class VyDbObjectContextManager;
class VyDbAnnotationScale;
class VyDbHostAppServices;
class VyFileDependencyManager;

class VyDbDatabase : public VyDbObject {
public:
  VY_RX_DECLARE_MEMBERS(VyDbDatabase);

  // A bare database: its own stub and nothing else. Held by the caller and by its own stub.
  VyDbDatabase();
  ~VyDbDatabase() override;

  // Destroyed by the release that leaves only its own stub's reference.
  void releaseReference() override;

  // The id of the stub with this handle; with create, a stub without object is made when none
  // exists (a handle that is merely referred to). Null when absent and not created.
  VyDbObjectId idForHandle(const VyDbHandle& handle, bool create = false);
  VyDbObjectId getObjectId(bool create, const VyDbHandle& handle) {
    return idForHandle(handle, create);
  }
  VyDbStub* stubForHandle(const VyDbHandle& handle) const;
  // The number of stubs, the database's own included.
  uint64_t stubCount() const;

  // Makes the object resident: a stub for the handle (the next handle when null) bound to the
  // object, with the owner. An object already in this database keeps its id; one of another
  // database throws 40 "Wrong Database"; a handle whose stub holds an object throws 15 "Handle
  // already exists"; a null object throws 5 "Invalid input".
  VyDbObjectId registerObject(VyDbObject* object, const VyDbObjectId& ownerId = VyDbObjectId(),
                              const VyDbHandle& handle = VyDbHandle());
  VyDbObjectId addObject(VyDbObject* object, const VyDbObjectId& ownerId = VyDbObjectId()) {
    return registerObject(object, ownerId);
  }

  // The next handle (HANDSEED): the larger of the stored seed and the next free handle.
  VyDbHandle handseed() const;
  // Stores the handle seed of a load.
  void setHandseed(const VyDbHandle& seed);

  // State that the open and close protocol reads.
  // Multi-threaded loading: 0 none, 1 (readers share objects the stubs keep open), 2 (per-stub
  // locks). Other values throw 5 "Invalid input".
  int32_t multiThreadedLoadingMode() const;
  void setMultiThreadedLoadingMode(int32_t mode);
  bool isPartiallyLoaded() const;
  void setPartiallyLoaded(bool on);
  VyDbStubMutexPool& stubMutexPool() const;
  // The running total of the accounting values of permanently erased objects.
  uint64_t accountingTotal() const;
  void addToAccountingTotal(uint64_t value);
  // Undo is not recorded yet: no controller, no filer.
  bool hasUndoController() const { return false; }
  VyDbUndoFiler* undoFiler() const { return nullptr; }
  // Erase bookkeeping: the mark an erase sets, and the remembered erased id.
  bool hasEraseMark() const;
  void clearEraseMark();
  void noteObjectErased();
  VyDbObjectId rememberedErasedId() const;
  void setRememberedErasedId(const VyDbObjectId& id);

  // Database events for objects. The database reactors do not exist yet: nothing is sent.
  void fireObjectOpenedForModify(const VyDbObject* object);

  // ---- Root objects ----
  // The symbol tables and the named-objects dictionary. Until the database creates its default
  // content, loaders and tests install them with the setters.
  enum RootObject : int32_t {
    kBlockTable = 0,
    kLayerTable,
    kTextStyleTable,
    kLinetypeTable,
    kViewTable,
    kUcsTable,
    kViewportTable,
    kRegAppTable,
    kDimStyleTable,
    kVxTable,
    kNamedObjectsDictionary,
    kRootObjectCount
  };
  VyDbObjectId rootObjectId(RootObject which) const;
  void setRootObjectId(RootObject which, const VyDbObjectId& id);
  VyDbObjectId blockTableId() const { return rootObjectId(kBlockTable); }
  VyDbObjectId layerTableId() const { return rootObjectId(kLayerTable); }
  VyDbObjectId textStyleTableId() const { return rootObjectId(kTextStyleTable); }
  VyDbObjectId linetypeTableId() const { return rootObjectId(kLinetypeTable); }
  VyDbObjectId viewTableId() const { return rootObjectId(kViewTable); }
  VyDbObjectId UCSTableId() const { return rootObjectId(kUcsTable); }
  VyDbObjectId viewportTableId() const { return rootObjectId(kViewportTable); }
  VyDbObjectId regAppTableId() const { return rootObjectId(kRegAppTable); }
  VyDbObjectId dimStyleTableId() const { return rootObjectId(kDimStyleTable); }
  VyDbObjectId VXTableId() const { return rootObjectId(kVxTable); }
  VyDbObjectId namedObjectsDictionaryId() const { return rootObjectId(kNamedObjectsDictionary); }

  // The "ACAD_SCALELIST" dictionary of the named-objects dictionary; with create, a missing or
  // empty list is created with the default scales (createScaleList).
  VyDbObjectId scaleListId(bool create = false);
  // Fills an empty scale list with the default scales; creates the list when it does not exist.
  void createScaleList();
  // The current annotation scale ("CANNOSCALE"); null when unset and no scale list exists.
  VySmartPtr<VyDbAnnotationScale> currentAnnotationScale();
  void setCurrentAnnotationScale(VyDbAnnotationScale* scale);

  // The "ACAD_PLOTSTYLENAME" dictionary of the named-objects dictionary; null when either is
  // missing.
  VyDbObjectId plotStyleNameDictionaryId() const;

  // The database's file dependency manager (made on first use; never null).
  VyFileDependencyManager* fileDependencyManager() const;

  // The database's object context manager (made on first use with its two annotation-scale
  // collections registered).
  VyDbObjectContextManager* objectContextManager() const;

  // ---- Load and save state ----
  // The version of the file the database was read from (33 for a new database).
  int32_t fileVersion() const;
  void setFileVersion(int32_t version);
  // The save type kept from loading: -1 not loaded from a file, 0 after a DWG load, 1 after a
  // DXF load.
  int32_t loadSaveType() const;
  void setLoadSaveType(int32_t saveType);
  // Suspends the after-load steps of the objects.
  bool isAfterLoadSuspended() const;
  void setAfterLoadSuspended(bool on);
  // True while a file loads or converts.
  bool isRecomputeSuppressed() const;
  void setRecomputeSuppressed(bool on);
  // Set when objects exchanged or handed over their ids.
  bool idsChanged() const;
  void setIdsChanged(bool on = true);
  // The audit information while a drawing is audited or repaired (not owned); null otherwise.
  VyDbAuditInfo* auditInfo() const;
  void setAuditInfo(VyDbAuditInfo* audit);
  // The services of the host (the process default unless set; never null).
  VyDbHostAppServices* getHostServices() const;
  void setHostServices(VyDbHostAppServices* services);

  VyDbStubFactory* stubFactory() const;
  VyDbDatabaseImpl* dbImpl() const;
};
