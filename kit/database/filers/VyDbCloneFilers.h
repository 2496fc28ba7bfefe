#pragma once
// The filers through which a cloned object copies its fields. While the object writes its
// references, the filer decides which referenced objects must follow: it enters them in the
// clone's id map and queues them, and after the object itself is copied it clones the queue,
// each object into the clone of its owner. The deep-clone filer follows ownership; the
// wblock-clone filer follows hard ownership and hard pointers and only marks soft ownership.
//
// The owner-id update filer, finally, sets the owner of every object referenced to it as owned.
#include <cstdint>

#include "kit/database/filers/VyDbCopyFiler.h"
#include "kit/runtime/VySmartPtr.h"

class VyDbIdMapping;
class VyDbObject;

class VyDbDeepCloneFiler : public VyDbDwgCopyFiler {
public:
  VY_RX_DECLARE_MEMBERS(VyDbDeepCloneFiler);

  // Back to the first queued id.
  virtual void rewindQueue() = 0;
  // The next queued id; false (id untouched) at the end of the queue.
  virtual bool nextQueued(VyDbObjectId& id) = 0;
  virtual VyDbIdMapping& idMapping() const = 0;
  // Clones every queued object (erased ones are skipped) into the clone of its owner, not as a
  // primary object. Objects queued meanwhile are cloned in the same pass, first in, first out.
  virtual void cloneQueued() = 0;

protected:
  explicit VyDbDeepCloneFiler(uint32_t pageSize) : VyDbDwgCopyFiler(pageSize) {}
};

class VyDbWblockCloneFiler : public VyDbDeepCloneFiler {
public:
  VY_RX_DECLARE_MEMBERS(VyDbWblockCloneFiler);

protected:
  explicit VyDbWblockCloneFiler(uint32_t pageSize) : VyDbDeepCloneFiler(pageSize) {}
};

// New filers bound to the map (which they hold); their database is the map's origin database.
VySmartPtr<VyDbDeepCloneFiler> vyDbCreateDeepCloneFiler(VyDbIdMapping& idMap);
VySmartPtr<VyDbWblockCloneFiler> vyDbCreateWblockCloneFiler(VyDbIdMapping& idMap);

// Registration of "VyDbDeepCloneFiler" and "VyDbWblockCloneFiler" (no constructor, no DXF name).
void vyDbCloneFilersRxInit();
void vyDbCloneFilersRxUninit();

// An id filer (kind 7): every soft or hard ownership reference written to it gets the filer's
// owner id as its object's owner. Everything else written is ignored.
class OwnerIdUpdateFiler : public VyDbDwgCopyFiler {
public:
  explicit OwnerIdUpdateFiler(const VyDbObjectId& ownerId);

  VyDbFilerKind filerType() const override;
  bool tracksReferences() const override;
  void writeSoftOwnershipId(const VyDbObjectId& id) override;
  void writeHardOwnershipId(const VyDbObjectId& id) override;

  const VyDbObjectId& ownerId() const { return m_ownerId; }

  // Writes the object's fields into such a filer: the objects it owns get ownerId as owner.
  static void updateOwnedObjects(const VyDbObject* object, const VyDbObjectId& ownerId);

private:
  void setOwnerOf(const VyDbObjectId& id);

  VyDbObjectId m_ownerId;
};
