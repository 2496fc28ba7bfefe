#pragma once
// The long-transaction extension of the database core, through which the graphics system reads
// an open edit: its destination block, its database and its work set.
#include "kit/database/services/VyDbBasePE.h"

class VyDbLongTransWorkSetIterator;

class VyDbBaseLongTransactionPEImpl : public VyDbBaseLongTransactionPE {
public:
  // No class record of its own, like the block and draw-order extensions: it answers its
  // interface's.
  // Each operation converts its argument to a long transaction (VyError_NotThatKindOfClass for
  // another class, 20 for null) and reads it with its read check.
  VyDbObjectId destinationBlockId(const VyRxObject* transaction) const override;
  VyRxObject* transactionDatabase(const VyRxObject* transaction) const override;
  bool isInWorkSet(const VyRxObject* transaction, const VyDbObjectId& id) const override;
  VySmartPtr<VyRxIterator> newWorkSetIterator(const VyRxObject* transaction, bool includeErased,
                                              bool includeSecondary) const override;
};

// The work set of a long transaction as a plain iterator: object() answers the current object
// opened for read (erased ones included).
class LongTransWorkSetIteratorWrapper : public VyRxIterator {
public:
  // Takes a counted reference to the inner iterator.
  explicit LongTransWorkSetIteratorWrapper(VyDbLongTransWorkSetIterator* inner);
  ~LongTransWorkSetIteratorWrapper() override;
  LongTransWorkSetIteratorWrapper(const LongTransWorkSetIteratorWrapper&) = delete;
  LongTransWorkSetIteratorWrapper& operator=(const LongTransWorkSetIteratorWrapper&) = delete;

  bool done() const override;
  bool next() override;
  VySmartPtr<VyRxObject> object() const override;

private:
  VyDbLongTransWorkSetIterator* m_pInner;
};

// The one process-wide instance (reference counting has no effect on it).
VyDbBaseLongTransactionPEImpl* vyDbBaseLongTransactionPE();
