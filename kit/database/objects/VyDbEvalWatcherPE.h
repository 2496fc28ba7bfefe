#pragma once
// The evaluation watcher: a protocol extension through which objects that depend on others
// (leaders, dimensions, tolerances, tables, dimension break data) are brought up to date when
// an object they watch changes.
#include <cstdint>

#include "kit/runtime/VyRxObject.h"

class VyDbObject;

class VyDbEvalWatcherPE : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyDbEvalWatcherPE);

  // The watched object changed; the watcher recomputes the watching object from it.
  virtual void objectModified(VyDbObject* watching, const VyDbObject* changed) = 0;
  // A notification carrying a value (the associative-dimension hook sends these).
  virtual void objectNotified(VyDbObject* watching, int32_t value) = 0;
};

// Finds the watcher of the watching object's class and hands it the change; nothing happens
// when the object is null, the watcher record is not registered or the class has no watcher.
void vyDbEvalWatcherObjectModified(VyDbObject* watching, const VyDbObject* changed);
void vyDbEvalWatcherObjectNotified(VyDbObject* watching, int32_t value);
