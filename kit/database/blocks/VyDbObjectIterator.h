#pragma once
// The iterator over the entities an entity container owns: forwards or backwards, optionally
// passing over erased entities, and placeable on a given entity or id. A container hands out a
// started iterator (VyEntityContainer::newIterator).
#include "kit/database/objects/VyDbObjectId.h"
#include "kit/database/objects/VyDbOpenMode.h"
#include "kit/runtime/VyRxObject.h"
#include "kit/runtime/VySmartPtr.h"

class VyDbEntity;

class VyDbObjectIterator : public VyRxObject {
public:
  // Registered as "VyDbObjectIterator"; abstract (its record creates nothing).
  VY_RX_DECLARE_MEMBERS(VyDbObjectIterator);

  // Places the iterator on the first (atBeginning) or the last entry; with skipErased it then
  // passes over erased entries in that direction.
  virtual void start(bool atBeginning = true, bool skipErased = true) = 0;
  virtual bool done() const = 0;
  // The entry's id; null when done.
  virtual VyDbObjectId objectId() const = 0;
  // The entry opened in the mode; null when it cannot be opened (done included).
  virtual VySmartPtr<VyDbEntity> entity(VyDbOpenMode mode = kVyDbForRead,
                                        bool openErased = false) = 0;
  // One entry on; nothing once done.
  virtual void step(bool forward = true, bool skipErased = true) = 0;
  // Places the iterator on the entity (or id); false, and done, when it is not there.
  virtual bool seekEntity(const VyDbEntity* entity) = 0;
  virtual bool seekObjectId(const VyDbObjectId& id) = 0;

  // Iterators take no state from other objects: 4 "Not applicable".
  void copyFrom(const VyRxObject* source) override;
};
