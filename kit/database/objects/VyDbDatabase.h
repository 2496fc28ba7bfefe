#pragma once
// The drawing database. This is the start of the database class: it holds the stubs of its
// objects by handle, gives added objects their handles, keeps the handle seed and the state that
// opening and closing objects consult. A database is itself a database object, with handle 0.
#include <cstdint>

#include "VyDbHandle.h"
#include "VyDbObject.h"

class VyDbDatabaseImpl;
class VyDbStubFactory;
class VyDbStubMutexPool;
class VyDbUndoFiler;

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

  VyDbStubFactory* stubFactory() const;
  VyDbDatabaseImpl* dbImpl() const;
};
