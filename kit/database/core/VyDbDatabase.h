#pragma once
// The drawing database. This is the start of the database class: it holds the stubs of its
// objects by handle, gives added objects their handles, keeps the handle seed and the state that
// opening and closing objects consult. A database is itself a database object, with handle 0.
#include <cstdint>

#include "kit/database/objects/VyDbHandle.h"
#include "kit/database/core/VyDbHeaderValueTypes.h"
#include "kit/database/core/VyDbHeaderVars.h"
#include "kit/database/objects/VyDbObject.h"
#include "kit/database/objects/VyDbObjectId.h"
#include "kit/runtime/VySmartPtr.h"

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
class VyDbDictionary;
class VyDbStub;
class VyRxClass;
class VyString;
class VyResBuf;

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
  // Whether an undo controller records for this database (it exists and undo is not suppressed).
  bool hasUndoController() const;
  // Where an object appends its partial-undo data: the current recorder while the write check
  // has begun an object record without state for that data; null otherwise (no controller,
  // recording suspended, or no record waiting), so data never lands in another record.
  VyDbUndoFiler* undoFiler() const;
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
  // The database's part of setting CANNOSCALE and CMLEADERSTYLE (the setters add the viewport
  // and MLEADERSCALE parts).
  void assignCurrentAnnotationScale(VyDbAnnotationScale* scale);
  void assignCMLEADERSTYLE(const VyDbObjectId& styleId);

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

  // ---- Notifications ----
  // Goodbye to the database reactors (snapshot walk).
  void fireGoodbye();
  // The generic header-variable-changed notification to the database reactors.
  void fireHeaderSysVarChanged(const VyString& name);

  // ---- Lookups ----
  // With TILEMODE 1 the "*Active" record of the viewport table; otherwise the active viewport of
  // the current layout (3 "Not implemented yet" while layouts are not reachable from here).
  VyDbObjectId activeViewportId();
  // The "ACAD_DATALINK" dictionary opened in the mode; in write mode a missing one is created.
  // Null when absent and the mode is not write.
  VySmartPtr<VyDbDictionary> dataLinkDictionary(VyDbOpenMode mode);
  // The anonymous "*U" block that nested external-reference merges use; made again when null
  // or erased.
  VyDbObjectId placeholderBlockId();
  VyDbObjectId ucsTableId() const { return rootObjectId(kUcsTable); }
  // The default materials "ByLayer", "ByBlock" and "Global" of "ACAD_MATERIAL" (made when the
  // cached id is null or erased).
  VyDbObjectId byLayerMaterialId();
  VyDbObjectId byBlockMaterialId();
  VyDbObjectId globalMaterialId();
  // "ACAD_MATERIAL" and "ACAD_VISUALSTYLE" of the named-objects dictionary (cached); with create,
  // a missing one is made with its default content, undo suppressed.
  VyDbObjectId materialDictionaryId(bool create = true);
  VyDbObjectId visualStyleDictionaryId(bool create = true);
  // "ACAD_SECTION_MANAGER" of the named-objects dictionary, looked up each time; null when none.
  VyDbObjectId sectionManagerId();

  // ---- File and version bookkeeping ----
  // Version pairs: the version, and its maintenance version through the pointer when given.
  int32_t originalFileVersion(int32_t* maintenance = nullptr) const;
  void setOriginalFileVersion(int32_t version, int32_t maintenance);
  int32_t originalFileSavedByVersion(int32_t* maintenance = nullptr) const;
  void setOriginalFileSavedByVersion(int32_t version, int32_t maintenance);
  int32_t lastSavedAsVersion(int32_t* maintenance = nullptr) const;
  void setLastSavedAsVersion(int32_t version, int32_t maintenance);
  int32_t dataVersion(int32_t* maintenance = nullptr) const;
  void setDataVersion(int32_t version, int32_t maintenance);
  int32_t numberOfSaves() const;
  void setNumberOfSaves(int32_t count);
  // -1 not read from a file, 0 read from DWG, 1 read from DXF (the load-save type).
  int32_t sourceFormat() const { return loadSaveType(); }
  void setSourceFormat(int32_t format) { setLoadSaveType(format); }
  // The number of stubs the handle tree holds.
  uint32_t approxNumObjects() const;
  // Stubs in ascending handle order, the database's own (handle 0) first.
  void forEachStub(void (*visit)(VyDbStub* stub, void* context), void* context) const;
  // Exchanges the handles of two stubs of this database (nothing when either is absent).
  void swapHandles(const VyDbHandle& a, const VyDbHandle& b);
  static void swapStubHandles(VyDbStub* a, VyDbStub* b);

  // ---- Transactions, undo, the write check and deferred loading ----
  // Nested transactions: objects changed inside one stay open until the outermost ends.
  // Ending or aborting with no transaction open does nothing.
  void beginTransaction();
  void endTransaction();
  void abortTransaction();
  int32_t transactionDepth() const;
  // The reactors are held (counted); removing one that is absent does nothing.
  void addTransactionReactor(class VyDbTransactionReactor* reactor);
  void removeTransactionReactor(class VyDbTransactionReactor* reactor);
  // The undo controller: made when asked and allowed (the database's undo suppression is 0; a
  // new database starts suppressed at 1); null while suppressed.
  VyDbUndoFiler* undoController(bool create = false);
  // The recorder that object changes go to now (the redo recorder while an undo plays back).
  VyDbUndoFiler* currentUndoRecorder() const;
  bool hasUndo() const;
  bool hasRedo() const;
  // 290 "Undo operation is not available" without undo data; nothing inside a transaction.
  void undo();
  void redo();
  void undoGroup();
  void suspendUndoRecording(bool suspend);
  bool undoSuspended() const;
  // The recorder positioned after a database record (code -3, kind 3); null when no undo is
  // recorded. The second does so only outside a transaction.
  VyDbUndoFiler* beginDatabaseUndoRecord();
  VyDbUndoFiler* beginDatabaseUndoRecordOutsideTransaction();
  bool hasUndoSteps() const;
  uint32_t undoStepCount() const;
  void startUndoStep();
  // Bits: 0x1 playing back, 0x2 undo pending, 0x4 record the next write, 0x8 suspended,
  // 0x20 undo-group loop.
  uint32_t undoStateWord() const;
  void setUndoStateBits(uint32_t bits, bool on);
  // Set when the outermost transaction ended or aborted.
  bool transactionFinished() const;
  // The long transaction checked out into this database (null when none); kept here for the long
  // transaction manager, which sets and clears it.
  VyDbObjectId currentLongTransactionId() const;
  void setCurrentLongTransactionId(const VyDbObjectId& id);
  // What the graphics model of this database listens with (not owned; null detaches). Graphics
  // of objects changed inside a transaction are handed to it in one go by the flush below.
  void setTransactionGraphicsReactor(class VyDbTransactionGraphicsReactor* reactor);
  class VyDbTransactionGraphicsReactor* transactionGraphicsReactor() const;
  // After an outermost transaction has finished and while a new one is open: every object of the
  // transaction list whose graphics changed goes to the reactor with its owner, and its
  // graphics-changed mark is cleared. Nothing without a reactor.
  void flushTransactionGraphics();
  // 0 off, 1 loading, 2 rendering; others throw 5 "Invalid input".
  void setMultiThreadedMode(int32_t mode);
  // What loads the objects that stubs hold as placeholders (counted; may be null).
  void setObjectLoader(class VyDbObjectLoader* loader);
  class VyDbObjectLoader* objectLoader() const;
  // (end of transactions)

  // ---- Class dictionary, proxy classes, header and classes sections, reading ----
  // The header variables section of DWG data: written for every filer kind (id-collecting and
  // purge filers get the references only); read straight into the fields, without notification.
  // Reading returns 0; filer errors (83 past the end) propagate.
  void writeHeader(class VyDbDwgFiler* filer);
  VyResult readHeaderFields(class VyDbDwgFiler* filer);
  // Reading and writing through the input/output module, and the whole-database audit through
  // the entity module; both are found by name among the program's modules only.
  void readStream(class VyStreamBuf* stream, bool partialLoad, VyDbAuditInfo* audit,
                  const VyString& password, int32_t reserved = 0);
  void writeStream(class VyStreamBuf* stream, int32_t fileType, int32_t version, bool preview,
                   int32_t dxfPrecision = 16);
  void audit(VyDbAuditInfo* audit);
  VyString fileName() const;
  void setFileName(const VyString& name);
  // The file controller of the read while objects may still come from the file (counted).
  bool isPartiallyOpened() const;
  void loadAllFromFile();
  void attachFileLoader(class VyDbFilerController* loader);
  class VyDbFilerController* fileLoader() const;
  // The drawing's security parameters (flags, password, provider ...).
  void securityParams(struct VyDbSecurityParams& out) const;
  bool hasPasswordProtection(struct VyDbSecurityParams& out) const;
  void setSecurityParams(const struct VyDbSecurityParams& params);
  int32_t isEmr() const;
  void setEmr(int32_t emr);
  uint32_t optionFlags() const;
  void setOptionFlags(uint32_t flags);
  // True while a version conversion runs.
  bool isConverting() const;
  void setConverting(bool on);
  // The UCS origin kept for an orthographic view (1 top, 2 bottom, 3 front, 4 back, 5 left,
  // 6 right); any other code throws 5 "Invalid input".
  VyGePoint3d ucsOriginForView(int32_t viewCode) const;
  VyGePoint3d paperUcsOriginForView(int32_t viewCode) const;
  // The drawing's classes by name (case-sensitive; made on first use, never null).
  class VyRxDictionary* classDictionary() const;
  // The DWG class list: entry n is class number 500 + n (null entries allowed).
  uint32_t numDwgClasses() const;
  VyRxClass* dwgClassAt(uint32_t index) const;
  // Stores the class under its number; numbers below 500 or beyond the list's bound throw 5.
  void setDwgClass(int32_t classNumber, VyRxClass* cls);
  void clearDwgClasses();
  // The class map: the class list and the class dictionary are one insertion-ordered map whose
  // position n is class number 500 + n. registerClassAt appends the class (the record already
  // mapped under its name, when there is one) at the end, first padding a map too short for the
  // number with copies of its first item (28 "Invalid index" when the map is empty); numbers
  // beyond kVyDbLastClassNumber throw 5. registerClass makes sure the name is mapped, storing a
  // proxy-class copy of a class that is not one; with moveToEnd a mapped name is appended again.
  void registerClassAt(uint32_t classNumber, VyRxClass* cls);
  void registerClass(VyRxClass* cls, bool moveToEnd);
  // After a DXF or release-12 load and from the header audit: the standard tables and records, and
  // the standard dictionaries, that the drawing lacks are created (each repair reported to the
  // audit information when given; its fix decision overrides the flag). Without fixing, a missing
  // table throws 109 "Missing Symbol Table".
  void ensureStandardTables(VyDbAuditInfo* audit, bool fix);
  void ensureStandardDictionaries(VyDbAuditInfo* audit, bool fix);
  // (end of loading)

  // ---- System variables by name ----
  // Reads a variable by name (any case) through the system-variable registry: a new buffer from
  // the variable's getter. A name that is not registered: 5 "Invalid input".
  VySmartPtr<VyResBuf> getSysVar(const VyString& name) const;
  // Writes a variable by name through its setter (no converter runs). 5 "Invalid input" for a name
  // that is not registered, 4 "Not applicable" for a read-only variable.
  void setSysVar(const VyString& name, const VyResBuf* value);
  // The creation and update dates (TDUCREATE, TDUUPDATE) in local time.
  VyDbDate getTDCREATE() const;
  VyDbDate getTDUPDATE() const;
  // The first values of the four date variables of a new drawing.
  void initDateVariables();
  // Whether the current dimension style is annotative (false without the annotative protocol
  // extension or when the style does not open).
  bool getDIMANNO() const;
  // Cached standard ids, looked up again when null, unresolved or erased.
  VyDbObjectId acadRegAppId();
  VyDbObjectId continuousLinetypeId();
  VyDbObjectId byBlockLinetypeId();
  // The "ACAD_DATALINK" entry of the named-objects dictionary; null when absent (creates nothing).
  VyDbObjectId dataLinkDictionaryId() const;
  // The user strings USERS1 to USERS5 (index 1 to 5; others 28 "Invalid index") and BINDTYPE.
  VyString userString(int32_t index) const;
  void setUserString(int32_t index, const VyString& text);
  int16_t bindType() const;
  void setBindType(int16_t value);
  // The number of undo marks (UNDOMARKS): 0 without an undo filer.
  int32_t undoMarkCount() const;
  // The number of annotative objects; while it is not 0, ANNOTATIVEDWG of this database cannot
  // be set by name.
  uint32_t annotativeObjectCount() const;
  // (end of sysvars)

  // ---- Layouts, plot settings and default content ----
  // The default content of a new drawing: symbol tables, root and standard dictionaries, layer
  // "0", linetypes, text and dimension style, model and paper layouts, the "*Active" viewport
  // record, visual styles, materials, the scale list and header variables at the defaults of the
  // measurement system (0 imperial, any other value metric). Layouts need the layouts library;
  // without its classes this throws 255 "Not initialized yet" after the rest is made.
  void initialize(int32_t measurement);
  // The part of initialize a loader runs: what the file supplies is skipped (the default records
  // unless reading DXF; the second paper layout, the dimension style, the "*Active" record, visual
  // styles, materials and the scale list always); the file version decides the block names.
  void initializeWhileLoading(int32_t fileVersion, bool fromDxf);
  // Resets the dimension variables and the header variables to the defaults of the measurement
  // system, directly (no undo, no notification).
  void applyMeasurementDefaults(int32_t measurement);
  // Repairs: opens the table in the slot; when it is missing or of another class, reports the error
  // to the audit (when given) and, with fix, creates a table of the class (else throws 109 "Missing
  // Symbol Table"). Answers the table opened for write.
  static VySmartPtr<VyDbObject> ensureSymbolTable(VyDbDatabase* database, VyDbAuditInfo* audit,
                                                  bool fix, VyDbHostAppServices* host,
                                                  RootObject slot, VyRxClass* tableClass);
  // Reports the missing linetype to the audit (when given); with fix, creates it in the table (open
  // for write) and answers its id; null otherwise.
  VyDbObjectId ensureLinetype(VyDbAuditInfo* audit, bool fix, VyDbHostAppServices* host,
                              VyDbObject* linetypeTable, const VyString& name,
                              const VyString& comments);

  // Layout operations; each forwards to the layout manager of the database's host (255 "Not
  // initialized yet" without the layouts library).
  virtual void setCurrentLayout(const VyDbObjectId& layoutId);
  virtual void setCurrentLayoutByName(const VyString& name);
  virtual VyString findActiveLayout(bool allowModel);
  virtual VyDbObjectId getActiveLayoutBlockId();
  virtual VyDbObjectId findLayoutNamed(const VyString& name);
  virtual void deleteLayout(const VyString& name);
  virtual VyDbObjectId createLayout(const VyString& name, VyDbObjectId* blockId = nullptr);
  virtual uint32_t countLayouts();
  virtual void renameLayout(const VyString& oldName, const VyString& newName);
  // The layout of the active block.
  VyDbObjectId currentLayoutId();
  // (end of layouts)

  // ---- Header variable support: current annotation scale, dimension styles, raw accessors ----
  // The legacy DIMFIT and DIMUNIT: worked out from DIMATFIT/DIMTMOVE and DIMLUNIT/DIMFRAC;
  // the setters split the value into those two, directly (no check, undo or notification).
  int16_t getDIMFIT() const;
  void setDIMFIT(int16_t value);
  int16_t getDIMUNIT() const;
  void setDIMUNIT(int16_t value);
  // Copies every dimension variable into the header through its setter, in list order (each
  // setter checks, notifies and stores); a refused value ends the copy, the earlier ones stay.
  // A null record: 20 "Null object pointer".
  void setDimstyleData(const class VyDbDimStyleTableRecord* record);
  void setDimstyleData(const class VyDbDimVarData& vars);
  // The child of the dimension style for the kind of dimension of the class (the record named
  // after the style with "$0", "$2", "$3", "$4", "$6" or "$7"); null when there is none.
  VyDbObjectId dimStyleChildId(const VyRxClass* dimensionClass, const VyDbObjectId& styleId) const;
  // Fills the block with the dimension variables a new dimension of the class receives, and
  // sets styleId to the style it is to reference (the current one or its child). Answers eOk.
  VyResult effectiveDimVars(const VyRxClass* dimensionClass, class VyDbDimVarData& vars,
                            VyDbObjectId& styleId);
  // (end of hvsupport)

  // ---- Protocol extensions for the graphics system ----
  // (end of pe)

  // ---- Service routines, file dependencies and fonts ----
  // The version bytes of the application that last saved the drawing (kept by the reader), and
  // the file flags (bit value 64: saved by the original product).
  void setFileProductVersion(uint8_t a, uint8_t b, uint8_t c, uint8_t d);
  void fileProductVersion(uint8_t out[4]) const;
  uint32_t fileFlags() const;
  void setFileFlags(uint32_t flags);
  // The progress meter of a conversion between file versions (counted; may be null).
  void setConversionMeter(class VyDbConversionMeter* meter);
  class VyDbConversionMeter* conversionMeter() const;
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

// A database made through the class record; it adds nothing to the database.
class VyDbDatabaseHelper : public VyDbDatabase {
public:
  VyDbDatabaseHelper() = default;
};

// Registers the class record "VyDbDatabase" (313 "Extended error" when it exists).
void vyDbRegisterDatabaseClass();
// A new VyDbDatabaseHelper; the caller's reference and the database's own stub's.
VySmartPtr<VyRxObject> vyDbDatabasePseudoConstructor();
// The layout of a block record opened for read (not-that-kind-of-class for another object).
VyDbObjectId vyDbBlockLayoutId(const VyDbObjectId& blockRecordId);

// Process-wide event fan-outs over the registered event reactors ("VyRxEvent" of the system
// registry); nothing when no broadcaster is registered. The sys-var ones reach editor reactors
// only.
void vyDbFireDatabaseConstructed(VyDbDatabase* database);
void vyDbFireDatabaseToBeDestroyed(VyDbDatabase* database);
void vyDbFirePartialOpenNotice(VyDbDatabase* database);
void vyDbFireInitialDwgFileOpenComplete(VyDbDatabase* database);
void vyDbFireSysVarWillChange(VyDbDatabase* database, const VyString& name);
void vyDbFireSysVarChanged(VyDbDatabase* database, const VyString& name);

// Clears mask bits of an object's flags when the scope ends (nothing for a null record).
class vyDbObjectFlagGuard {
public:
  vyDbObjectFlagGuard(VyDbObjectImpl* impl, uint16_t mask) : m_pImpl(impl), m_mask(mask) {}
  ~vyDbObjectFlagGuard();
  vyDbObjectFlagGuard(const vyDbObjectFlagGuard&) = delete;
  vyDbObjectFlagGuard& operator=(const vyDbObjectFlagGuard&) = delete;

private:
  VyDbObjectImpl* m_pImpl;
  uint16_t m_mask;
};
