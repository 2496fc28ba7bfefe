#pragma once
// The id stub behind every object id. The database creates one stub per handle; the stub
// outlives its object and keeps the handle, the owner id, the database and one counted reference
// to the object (or to a loader's placeholder standing in for it).
#include <cstdint>

#include "kit/database/objects/VyDbHandle.h"
#include "kit/database/objects/VyDbObjectId.h"

class VyRxObject;
class VyDbObject;
class VyDbDatabase;

class VyDbStub {
public:
  enum Flag : uint32_t {
    kChangedSinceLoad = 0x00000001,
    kErased = 0x00000002,
    kReadOnDemand = 0x00000008,
    kHandledInSave = 0x00000020, // also: queued by the filer controller of a transfer
    kHardPointed = 0x00000040,   // a hard pointer of a file being read names it
    kForwarded = 0x00000100,
    kNeverLocked = 0x00000200,
    kSharedReadOpen = 0x00000400,
    kRestoredAfterOlderLoad = 0x00000800,
    kMappingA = 0x00001000,
    kMappingB = 0x01000000,
    kMappingC = 0x02000000,
    kMappingD = 0x04000000,
    kMappingE = 0x08000000,
    kExtraDataKindFirst = 0x00010000,
    kExtraDataKindLast = 0x00400000,
    kExtraDataKindMask = 0x007F0000,
    kSingleExtraValue = 0x00800000,
    kPermanentlyErased = 0x10000000,
    kLoadPlaceholder = 0x20000000,
    kNotClosedSinceChange = 0x40000000,
    kUnloadedPlaceholder = 0x80000000u,
    kAnyPlaceholder = kLoadPlaceholder | kUnloadedPlaceholder
  };
  // Known kinds of extra data.
  enum ExtraKind : uint32_t {
    kExtraLinkedStub = 0x00020000, // forwarding target, or the mapped id while cloning
    kExtraLoadedListEntry = 0x00040000
  };

  VyDbStub(VyDbDatabase* database, const VyDbHandle& handle)
      : m_handle(handle), m_pDatabase(database) {}
  VyDbStub(const VyDbStub&) = delete;
  VyDbStub& operator=(const VyDbStub&) = delete;

  uint32_t flags() const { return m_flags; }
  bool hasFlags(uint32_t mask) const { return (m_flags & mask) != 0; }
  void setFlags(uint32_t mask) { m_flags |= mask; }
  void clearFlags(uint32_t mask) { m_flags &= ~mask; }
  // The flag word read with an atomic load (for threads that share a stub while loading).
  uint32_t flagsAtomic() const;

  const VyDbHandle& handle() const { return m_handle; }
  VyDbDatabase* database() const { return m_pDatabase; }
  const VyDbObjectId& ownerId() const { return m_ownerId; }
  void setOwnerId(const VyDbObjectId& owner) { m_ownerId = owner; }

  // The object or the placeholder; no reference is added.
  VyRxObject* object() const { return m_pObject; }
  // The object when the stub holds one (not a placeholder), else null. No reference is added.
  VyDbObject* loadedObject() const;
  // A loader's stand-in: the placeholder is asked for the object on the first open. kindFlag is
  // kLoadPlaceholder or kUnloadedPlaceholder. The previous object is released.
  void setPlaceholder(VyRxObject* placeholder, uint32_t kindFlag);
  // Marks the object as readable on demand from a partially loaded file.
  void setReadOnDemand(bool on) { on ? setFlags(kReadOnDemand) : clearFlags(kReadOnDemand); }

  // Makes the object the stub's object: its id becomes this stub, its database the stub's, and the
  // erased flags are cleared.
  void bindObject(VyDbObject* object);
  // Lets an object that is still referenced elsewhere live on without id or database.
  void detachObject();
  // The object is gone for good: its accounting value goes to the database's total, the stub is
  // marked permanently erased, the object is detached and the stub's reference dropped.
  void erasePermanently();

  // Extra data: at most one value per kind bit (0x10000 .. 0x400000).
  void* extraData(uint32_t kind) const;
  void setExtraData(uint32_t kind, void* value);
  // Removes the value of a kind; false when the stub had none.
  bool removeExtraData(uint32_t kind);
  void freeExtraData();

  // The stub a forwarded stub stands for; null when the stub is not forwarded or has no target.
  VyDbStub* forwardTarget() const {
    return (m_flags & kForwarded) ? static_cast<VyDbStub*>(extraData(kExtraLinkedStub)) : nullptr;
  }

private:
  friend class VyDbStubExtFactory;
  friend class VyDbDatabase;
  friend VyResult vyDbOpenStubObject(VyDbStub*, VySmartPtr<VyDbObject>&, VyDbOpenMode, bool,
                                     VyDbOpenMode*);
  // Holds the object (reference added); the previous object or placeholder is released last.
  void replaceObject(VyRxObject* object);
  // Drops the stub's reference to its object.
  void dropObject();

  struct ExtraNode {
    void* value;
    ExtraNode* next;
  };

  uint32_t m_flags = 0;
  void* m_pExtraData = nullptr;
  VyDbHandle m_handle;
  VyRxObject* m_pObject = nullptr;
  VyDbObjectId m_ownerId;
  VyDbDatabase* m_pDatabase;
};

// The allocator of stubs. The factory objects hold no data.
class VyDbStubFactory {
public:
  virtual ~VyDbStubFactory() = default;
  // A new stub without object, owner or extra data. Allocation failure throws VyBadAlloc.
  virtual VyDbStub* createStub(VyDbDatabase* database, const VyDbHandle& handle) = 0;
  // Detaches the object, drops the stub's reference, frees the extra data and the stub.
  virtual void freeStub(VyDbStub* stub) = 0;
};

class VyDbStubExtFactory : public VyDbStubFactory {
public:
  VyDbStub* createStub(VyDbDatabase* database, const VyDbHandle& handle) override;
  void freeStub(VyDbStub* stub) override;
};

// A new VyDbStubExtFactory, null when memory fails.
VyDbStubFactory* vyDbNewStubExtFactory();
using VyDbStubFactoryCreator = VyDbStubFactory* (*)();
// The process-wide creator through which a database makes its stub factory.
extern VyDbStubFactoryCreator g_pVyDbStubFactoryCreator;

class VyDbStubMutexPool;

// Takes the per-stub lock of multi-threaded loading for its lifetime. No lock is taken for a
// stub marked never-locked, while one thread runs, or for a database not in loading mode 2.
class VyDbStubLock {
public:
  VyDbStubLock(VyDbStub* stub, VyDbDatabase* database);
  ~VyDbStubLock();
  VyDbStubLock(const VyDbStubLock&) = delete;
  VyDbStubLock& operator=(const VyDbStubLock&) = delete;
  bool isLocked() const { return m_pPool != nullptr; }

private:
  VyDbStubMutexPool* m_pPool = nullptr;
  void* m_pEntry = nullptr;
  const void* m_pKey = nullptr;
};

// Opens the object of a stub (no forwarding, no erase test of the id). previousMode receives the
// object's open mode before the call when given.
VyResult vyDbOpenStubObject(VyDbStub* stub, VySmartPtr<VyDbObject>& out, VyDbOpenMode mode,
                            bool openErased, VyDbOpenMode* previousMode);
// The open of multi-threaded loading, under the per-stub lock.
VyResult vyDbOpenStubObjectLocked(VyDbDatabase* database, VyDbStub* stub,
                                  VySmartPtr<VyDbObject>& out, VyDbOpenMode mode, bool openErased);
