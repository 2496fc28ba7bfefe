#pragma once
// The long transaction manager: checks chosen entities of a block out into another block for an
// in-place edit, checks the edited copies back in (the originals keep their ids and handles) or
// aborts the edit, tells its reactors about every phase and keeps a filter of entity classes that
// can never be checked out. One process-wide manager is kept in the system registry.
#include <cstdint>

#include "kit/runtime/VyArray.h"
#include "kit/database/core/VyDbDatabaseReactor.h"
#include "kit/database/objects/VyDbObjectId.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxObject.h"
#include "kit/runtime/VySmartPtr.h"

class VyDbDatabase;
class VyDbIdMapping;
class VyDbLongTransaction;
class VyRxClass;

// The id lists the manager and its reactors pass around.
using VyDbObjectIdArray = VyArray<VyDbObjectId, VyObjectsAllocator<VyDbObjectId>>;

// Told about the phases of every long transaction. A reactor vetoes a check-out by calling
// veto() inside beginCheckOut. The manager does not count its reactors: remove a reactor before
// it is destroyed.
class VyApLongTransactionReactor : public VyRxObject {
public:
  // Registered as "VyApLongTransactionReactor" (parent VyRxObject).
  VY_RX_DECLARE_MEMBERS(VyApLongTransactionReactor);

  virtual void beginCheckOut(VyDbLongTransaction& transaction, VyDbObjectIdArray& originList);
  virtual void endCheckOut(VyDbLongTransaction& transaction);
  virtual void beginCheckIn(VyDbLongTransaction& transaction);
  virtual void endCheckIn(VyDbLongTransaction& transaction);
  virtual void abortLongTransaction(VyDbLongTransaction& transaction);

  void veto() { m_bVeto = true; }
  bool isVetoed() const { return m_bVeto; }
  void clearVeto() { m_bVeto = false; }

private:
  bool m_bVeto = false;
};

class VyApLongTransactionManager : public VyRxObject {
public:
  // Registered as "VyApLongTransactionManager" (parent VyRxObject).
  VY_RX_DECLARE_MEMBERS(VyApLongTransactionManager);

  // Clones the entities of the list (all owned by one origin block) into the destination block
  // and opens an edit; the new long transaction's id goes to transactionId. Ids after a null id
  // take part without being cloned. Entities of filtered classes are refused (198) and entered in
  // errorMap with a null value.
  virtual VyResult checkOut(VyDbObjectId& transactionId, VyDbObjectIdArray& objectIds,
                            const VyDbObjectId& destinationBlockId, VyDbIdMapping& errorMap,
                            const VyDbObjectId& blockReferenceId = VyDbObjectId()) = 0;
  // Writes the edited copies back into the origin block; the copies are erased unless
  // keepObjects is set. The second argument is not used.
  virtual VyResult checkIn(const VyDbObjectId& transactionId, VyDbIdMapping& errorMap,
                           bool keepObjects = false) = 0;
  // Throws the copies away (unless keepObjects) and shows the originals again.
  virtual VyResult abortLongTransaction(const VyDbObjectId& transactionId,
                                        bool keepObjects = false) = 0;
  virtual VyDbObjectId currentLongTransactionFor(const VyDbDatabase* database) const = 0;
  virtual void addReactor(VyApLongTransactionReactor* reactor) = 0;
  virtual void removeReactor(VyApLongTransactionReactor* reactor) = 0;
  // 20 for null, 39 for the object and entity classes themselves; otherwise 0. A filtered class
  // excludes its derived classes too.
  virtual VyResult addClassFilter(VyRxClass* cls) = 0;
  virtual bool isClassFiltered(VyRxClass* cls) const = 0;
};

// The manager's watch over a destination database during an edit: an object appended to the
// destination block of the database's current long transaction joins its work set.
class VyApLongTransactionDatabaseReactor : public VyDbDatabaseReactor {
public:
  void objectAppended(const VyDbDatabase* database, const VyDbObject* object) override;
};

// A new manager holding one reference.
VySmartPtr<VyApLongTransactionManager> vyApLongTransactionManagerCreate();
// The manager kept in the system registry under "VyApLongTransactionManager"; null when absent.
VySmartPtr<VyApLongTransactionManager> vyApGetLongTransactionManager();
