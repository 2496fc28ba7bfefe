#pragma once
// The kit's iterator interface: a cursor that starts on the first item (if any) and moves with
// next() until done().
#include "kit/runtime/VyRxObject.h"

class VyRxIterator : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyRxIterator);

  // True when no item is current.
  virtual bool done() const = 0;
  // Steps to the following item; true when an item is current afterwards.
  virtual bool next() = 0;
  // The current item, reference added.
  virtual VySmartPtr<VyRxObject> object() const = 0;
};
