#pragma once
// Transient graphics: the manager that keeps drawables shown over a drawing without being part of
// it, and the protocol extension through which an object (a view or a device) gives its manager.
#include "kit/runtime/VyRxObject.h"

class VyGiTransientManager : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyGiTransientManager);
};

class VyGiTransientManagerPE : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyGiTransientManagerPE);
  // The transient manager of the object, or null; not counted.
  virtual VyGiTransientManager* transientManager(VyRxObject* object) const = 0;
};

// The transient manager of an object through its extension: null for a null object or an object
// without the extension.
VyGiTransientManager* vyGiTransientManagerOf(VyRxObject* object);
