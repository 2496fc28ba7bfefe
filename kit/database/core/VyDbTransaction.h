#pragma once
// Transactions of a database: the reactor that hears them, and the write check that every change
// of a database object goes through.
#include "kit/runtime/VyRxObject.h"

class VyDbDatabase;
class VyDbObject;

// Told about the transactions of the databases it is attached to. Every operation does nothing
// unless overridden.
class VyDbTransactionReactor : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyDbTransactionReactor);

  virtual void transactionWillBegin(VyDbDatabase* database);
  virtual void transactionBegun(VyDbDatabase* database);
  virtual void transactionWillEnd(VyDbDatabase* database);
  virtual void transactionEnded(VyDbDatabase* database);
  virtual void transactionWillAbort(VyDbDatabase* database);
  virtual void transactionAborted(VyDbDatabase* database);
  virtual void outermostTransactionWillEnd(VyDbDatabase* database);
};

// What a graphics model attaches to a database to hear, after a transaction, which objects'
// graphics changed inside it (VyDbDatabase::flushTransactionGraphics).
class VyDbTransactionGraphicsReactor {
public:
  virtual ~VyDbTransactionGraphicsReactor() = default;
  virtual void graphicsModified(VyDbObject* object, const class VyDbObjectId& ownerId) = 0;
};

// The write check with its database side: 62 "Not opened for write" (a VyError_WithId) for a null
// object or one not open for write. With recordModification the object is marked modified (the
// first time its reactors and the database reactors hear openedForModify) and, inside a
// transaction, joins the transaction's list; with an undo controller the object's undo record is
// begun (its state written when writeUndo is set, otherwise left pending for the caller to
// append its own data).
void vyDbCheckWritable(VyDbObject* object, bool writeUndo, bool recordModification);
