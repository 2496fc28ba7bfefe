#pragma once
// The filer controller: what every whole transfer of a database (reading or writing a file,
// auditing, purging) holds while it runs: the database, the stream, the file version, the owned
// ids still to visit, the audit information and the progress display. Loaders, writers and the
// audit and purge controllers derive from it. Also here: the class-number lookups of the DWG
// loaders, demand loading of the application module a drawing's class names, and the trailing
// fields of the DWG header variables.
#include <cstdint>
#include <list>

#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/filers/VyDbFilerKind.h"
#include "kit/database/objects/VyDbObjectId.h"
#include "kit/runtime/VyArray.h"
#include "kit/runtime/VyRxObject.h"
#include "kit/runtime/VySmartPtr.h"
#include "kit/runtime/VyString.h"

class VyDbAuditInfo;
class VyDbDatabase;
class VyDbDwgFiler;
class VyDbHostAppServices;
class VyDbObject;
class VyObjMTLoadResolver;
class VyRxClass;
class VyStreamBuf;

// A deferred action that an object registers while it reads itself from DXF, when it names
// something that may not exist yet (a layer that the tables have not defined). Counted: whoever
// keeps it holds one reference.
class DxfLoadResolver {
public:
  virtual ~DxfLoadResolver() = default;
  virtual void resolve() = 0;
  void addRef() { ++m_refs; }
  void release() {
    if (--m_refs == 0)
      delete this;
  }

private:
  int32_t m_refs = 0;
};

class VyDbFilerController : public VyRxObject {
  VY_RX_DECLARE_MEMBERS(VyDbFilerController);

public:
  VyDbFilerController();
  ~VyDbFilerController() override;
  // The base counts nothing (heap instances are VyRxObjectImpl<VyDbFilerController>).
  void addReference() override {}
  void releaseReference() override {}

  // Throws 3 "Not implemented yet".
  [[noreturn]] virtual void notImplemented();
  // The DWG version of the transfer (33 until set) and its maintenance version (55).
  virtual int32_t fileVersion(int32_t* maintenanceVersion = nullptr) const;
  void setFileVersion(int32_t version, int32_t maintenanceVersion);
  // Post-load processing, once the loader has read every object, under suppressed undo: the
  // database's current controller is told and released; files up to version 23 have the entity
  // chains of their blocks turned into lists (reported to the controller's audit information);
  // a decomposing read drops "AcDsDecomposeData" from the named objects dictionary. Nothing
  // without a database or when the database has no current controller. Not done yet: telling
  // block records their table index, erasing anonymous blocks nothing referenced, and restoring
  // the names of dynamic blocks (their records do not keep those data yet).
  virtual void endDbLoading();
  // Told by endDbLoading before the database lets its controller go.
  virtual void loadingWillEnd() {}
  // Takes a deferred fix-up; a controller that does not load DXF runs it at once.
  virtual void addResolver(DxfLoadResolver* resolver);
  // After a read: when the drawing's code page is not the system's, the nine symbol tables
  // (block, layer, text style, linetype, view, UCS, viewport, registered application, dimension
  // style) drop their name order, so that the next look-up orders the names again. Nothing
  // without a database.
  void refreshSymbolTableNames();
  // Answers 13 "Unsupported method".
  virtual int32_t unsupportedForObject(VyDbObject* object, int32_t a, int32_t b);
  // Holds the stream (the previous one is released); the companion is kept uncounted.
  virtual void setStream(VyStreamBuf* stream);
  virtual void setStreamEx(VyStreamBuf* stream, void* companion);
  VyStreamBuf* stream() const { return m_pStream.get(); }
  void* streamCompanion() const { return m_pCompanion; }
  // Binds the controller to a database being read.
  virtual void startDbLoading(VyDbDatabase* database, void* progressMeter);
  // Binds the controller to a database being written and takes its file version.
  virtual void startDbSaving(VyDbDatabase* database);
  virtual void endDbSaving() {}
  // Loads every object still in the file (partial loading); the base holds nothing pending.
  virtual void loadAllObjects() {}
  // Loads the object of a parallel-load placeholder on a worker thread; the base answers 13
  // "Unsupported method" (loaders that load in parallel replace it).
  virtual VyResult loadObject(VyObjMTLoadResolver* placeholder, int32_t threadIndex) {
    return eUnsupportedMethod;
  }
  // Prepares a parallel load over the thread count, the queue of stubs (null: the whole handle
  // map) and the sink of loaded objects; the base gives none (null).
  virtual void* createMtContext(int32_t threadCount, void* queue, void* sink) { return nullptr; }
  virtual void setAuditInfo(VyDbAuditInfo* auditInfo) { m_pAuditInfo = auditInfo; }
  virtual VyDbAuditInfo* auditInfo() const { return m_pAuditInfo; }

  VyDbDatabase* database() const { return m_pDatabase; }
  void* progressMeter() const { return m_pProgressMeter; }

  // Owned ids met during the transfer, in the order met (not queued while the no-queue flag is
  // set).
  void queueOwnedId(const VyDbObjectId& id);
  bool popOwnedId(VyDbObjectId& id);
  size_t numQueuedIds() const { return m_ownedIds.size(); }
  void setNoQueue(bool on) { m_bNoQueue = on; }
  bool noQueue() const { return m_bNoQueue; }
  // A reference met while an object of the transfer is filed, for the controller's own database
  // only: a hard pointer (1) marks its target; an ownership reference (2, 3) queues a target that
  // is neither erased nor queued yet (unless the no-queue flag is set) and marks it queued.
  virtual void addReference(const VyDbObjectId& id, VyDbReferenceKind kind);
  // Whether a 64-bit value with byte count 7 means seven bytes (data of older writers).
  void setLongCount(bool on) { m_bLongCount = on; }
  bool longCount() const { return m_bLongCount; }

  void setDecomposition(bool on) { m_bDecomposition = on; }
  bool decomposition() const { return m_bDecomposition; }
  void setSkipBlockTable(bool on) { m_bSkipBlockTable = on; }
  bool skipBlockTable() const { return m_bSkipBlockTable; }

private:
  VyDbDatabase* m_pDatabase = nullptr;
  VySmartPtr<VyStreamBuf> m_pStream;
  int32_t m_fileVersion = vyDwgNumber(VyDwgRelease::k2018);
  int32_t m_maintenanceVersion = vyDwgMaintenanceOf(VyDwgRelease::k2018);
  bool m_bDecomposition = false;
  std::list<VyDbObjectId> m_ownedIds;
  void* m_pCompanion = nullptr;
  VyDbAuditInfo* m_pAuditInfo = nullptr;
  void* m_pProgressMeter = nullptr;
  bool m_bSkipBlockTable = false;
  bool m_bNoQueue = false;
  bool m_bLongCount = false;
};

// The class record of a DWG object type number: 0 throws 5 "Invalid input"; 1..82 the built-in
// fixed types; 83 the named colour class only in a version 25 maintenance 0 file; 498 and 499 the
// proxy entity and object; 500 and above the file's classes (index number - 500). Every other
// number, and a missing record, throws 169 ".dwg file needs recovery".
VyRxClass* vyDbClassForIndex(int32_t typeNumber, int32_t fileVersion, int32_t maintenanceVersion,
                             const VyArray<VyRxClass*>& fileClasses);

// The module name in a class's application name: leading double quotes stripped, the part before
// the first "|", trailing double quotes and surrounding blanks stripped.
VyString vyDbDemandLoadAppName(const VyString& appName);

// Demand loading for a class that a drawing names: when the class has no record yet, the host's
// "DEMANDLOAD" has bit 1 set and the application name gives a module of the program's own module
// table, that module is started (silently; failure is ignored). A name from a drawing never loads
// anything from a file. True when a module was started.
bool vyDbDemandLoadClass(const VyDbHostAppServices* host, const VyString& className,
                         const VyString& appName);

// The fields after the DWG header variables: version 20 on four 16-bit integers, version 24 on
// two 32-bit integers and a boolean. Reading drops them and stops quietly at the end of the data.
void vyDbReadHeaderTrailer(VyDbDwgFiler* filer);
void vyDbWriteHeaderTrailer(VyDbDwgFiler* filer);

// The interface class of drawing encryption (its implementation belongs to the file module).
class VyDbCrypt : public VyRxObject {
  VY_RX_DECLARE_MEMBERS(VyDbCrypt);
};

// Create and delete the class records "VyDbFilerController" and "VyDbCrypt" (313 when created
// twice, 255 when deleted while absent).
void vyDbFilerControllerRxInit();
void vyDbFilerControllerRxUninit();
void vyDbCryptRxInit();
void vyDbCryptRxUninit();
