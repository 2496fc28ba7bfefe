#pragma once
// The drawing database. This is the start of the database class: it holds the stubs of its
// objects by handle, gives added objects their handles, keeps the handle seed and the state that
// opening and closing objects consult. A database is itself a database object, with handle 0.
#include <cstdint>

#include "VyDbHandle.h"
#include "VyDbHeaderValueTypes.h"
#include "VyDbHeaderVars.h"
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
class VyDbDatabaseReactor;
class VyDbIdMapping;
class VyRxClass;
class VyString;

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

  // Makes the object resident: checks its database, takes a stub for the handle (the next one when
  // the handle is null), records its class in the class list, binds it to the stub with the
  // owner, moves its in-memory fields, marks it changed and calls its setOwnerId. Answers the new
  // id; the null id for a null object or one already in this database. Errors, all before anything
  // changed: 61 "Not opened for read" (object not open), 40 "Wrong Database", 15 "Handle already
  // exists" (the handle's stub holds another object or is taken), 3 "Not implemented yet" for a
  // proxy (the class it stands for cannot be read yet).
  VyDbObjectId registerObject(VyDbObject* object, const VyDbObjectId& ownerId = VyDbObjectId(),
                              const VyDbHandle& handle = VyDbHandle());
  VyDbObjectId addObject(VyDbObject* object, const VyDbObjectId& ownerId = VyDbObjectId()) {
    return registerObject(object, ownerId);
  }
  // Enters the object's class in the database's class list unless it is a built-in fixed type or
  // listed already.
  static void recordObjectClass(VyDbDatabase* database, const VyDbObject* object);
  // Whether the class list has an entry of the name (ignoring case).
  bool hasClassListEntry(const VyString& className) const;
  // The id mapping of an external-reference load into this database (counted; null ends it) and
  // the block it loads into.
  static void setXrefIdMapping(VyDbDatabase* database, VyDbIdMapping* mapping);
  VyDbIdMapping* xrefIdMapping() const;
  VyDbObjectId xrefBlockId() const;

  // ---- Reactors ----
  // Appends the reactor (no reference, no duplicate check: attached twice, notified twice).
  void addReactor(VyDbDatabaseReactor* reactor);
  // Removes the first entry of the reactor; nothing when it is not attached.
  void removeReactor(VyDbDatabaseReactor* reactor);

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

  // Sends objectOpenedForModify to the database reactors.
  void fireObjectOpenedForModify(const VyDbObject* object);
  // Set when an object was added (registerObject); the undo handling clears it.
  bool hasObjectsAddedFlag() const;
  void clearObjectsAddedFlag();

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

  // ---- Standard dictionaries ----
  // Each looks its key up in the named-objects dictionary and caches the id; with create, a
  // missing one (for some keys an erased one too) is made and stored under the key.
  VyDbObjectId groupDictionaryId(bool create = true);
  VyDbObjectId mlStyleDictionaryId(bool create = true);
  VyDbObjectId layoutDictionaryId(bool create = true);
  VyDbObjectId plotSettingsDictionaryId(bool create = true);
  VyDbObjectId colorDictionaryId(bool create = true);
  VyDbObjectId tableStyleDictionaryId(bool create = true);
  VyDbObjectId mleaderStyleDictionaryId(bool create = true);
  VyDbObjectId detailViewStyleDictionaryId(bool create = true);
  VyDbObjectId sectionViewStyleDictionaryId(bool create = true);
  // A dictionary with default holding a placeholder under "Normal" (also its default). Null when
  // the named-objects dictionary does not open.
  VyDbObjectId plotStyleNameDictionaryId(bool create);
  // Also replaces an entry that is no dictionary or an empty one, filled with the default scales.
  VyDbObjectId scaleListDictionaryId(bool create = true);

  // ---- Standard records ----
  // Layer "0" (cached).
  VyDbObjectId layerZeroId();
  // Layer "Defpoints"; with create, made when absent or erased.
  VyDbObjectId defpointsLayerId(bool create = true);
  // The first live record of the text style or dimension style table; null when none.
  VyDbObjectId firstTextStyleId();
  VyDbObjectId firstDimStyleId();
  // The model-space record (cached) and the current paper-space record of the block table.
  VyDbObjectId modelSpaceId();
  VyDbObjectId paperSpaceVportId();
  // The "ByLayer" linetype (cached).
  VyDbObjectId byLayerLinetypeId();
  // Adds a registered application of the name; false when one of that name exists.
  bool registerAppName(const VyString& name);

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
  // One typed getter per variable (getANGBASE ... getCENTERMARKEXE), then the setters of the
  // settable ones in the same order, then each dimension variable's getter and setter
  // (getDIMADEC, setDIMADEC, ...). A getter returns the stored value (CANNOSCALE computes its
  // own); a setter checks the value (a refused one throws VyError_InvalidSysvarValue, 5 "Invalid
  // input"), does nothing when the value is unchanged, and otherwise notifies, records undo and
  // stores.
#define VY_DB_DECLARE_HV_GETTER(NAME, TYPE, ACCESS, VALUE)                                         \
  virtual VY_DB_HV_CTYPE_##TYPE get##NAME() const;
#define VY_DB_DECLARE_HV_SETTER(NAME, TYPE, ACCESS, VALUE)                                         \
  VY_DB_HV_IF_SETTABLE_##ACCESS(virtual void set##NAME(VY_DB_HV_PARAM_##TYPE value);)
#define VY_DB_DECLARE_HV_DIM(NAME, TYPE, ACCESS, VALUE)                                            \
  virtual VY_DB_HV_CTYPE_##TYPE get##NAME() const;                                                 \
  virtual void set##NAME(VY_DB_HV_PARAM_##TYPE value);
  VY_DB_HEADER_VARS_MAIN(VY_DB_DECLARE_HV_GETTER)
  VY_DB_HEADER_VARS_MAIN(VY_DB_DECLARE_HV_SETTER)
  VY_DB_HEADER_VARS_DIM(VY_DB_DECLARE_HV_DIM)
#undef VY_DB_DECLARE_HV_GETTER
#undef VY_DB_DECLARE_HV_SETTER
#undef VY_DB_DECLARE_HV_DIM

  VyDbStubFactory* stubFactory() const;
  VyDbDatabaseImpl* dbImpl() const;
};

// Creators of built-in objects. The class is found through its fixed DWG type; when none is
// registered there, the error's text is "<className> is not loaded" (313 "Extended error"). An
// object of another class throws VyError_NotThatKindOfClass. The caller holds the one reference.
VySmartPtr<VyDbObject> vyDbCreateFixedTypeObject(int32_t fixedType, const char16_t* className);
// The same through a class's own record; a null record throws 255 "Not initialized yet".
VySmartPtr<VyDbObject> vyDbCreateFromClassRecord(VyRxClass* cls);
