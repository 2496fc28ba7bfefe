#include "kit/database/objects/VyDbObjectId.h"

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/objects/VyDbHandle.h"
#include "kit/database/objects/VyDbObject.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/database/objects/VyError_WithId.h"
#include "kit/runtime/VyResult.h"

const VyDbObjectId VyDbObjectId::kNull;

namespace {

// Forwarding links are followed at most this far: a longer chain is a cycle.
constexpr int kObjectIdMaxForwardHops = 64;

// The stub a stub stands for through forwarding; null for a dangling or cyclic forward.
VyDbStub* objectIdResolve(VyDbStub* stub) {
  for (int hop = 0; stub && stub->hasFlags(VyDbStub::kForwarded); ++hop) {
    if (hop == kObjectIdMaxForwardHops)
      return nullptr;
    VyDbStub* target = stub->forwardTarget();
    if (target == stub)
      break;
    stub = target;
  }
  return stub;
}

// The erase test without the null test.
bool objectIdStubErased(const VyDbStub* stub) {
  if (!stub->object()) {
    VyDbDatabase* db = stub->database();
    if (!(db && db->isPartiallyLoaded() && stub->hasFlags(VyDbStub::kReadOnDemand)))
      return true;
  }
  return stub->hasFlags(VyDbStub::kErased | VyDbStub::kPermanentlyErased);
}

} // namespace

bool VyDbObjectId::isValid() const {
  if (!m_pStub)
    return false;
  if (m_pStub->object())
    return true;
  VyDbDatabase* db = m_pStub->database();
  return db && db->isPartiallyLoaded() && m_pStub->hasFlags(VyDbStub::kReadOnDemand);
}

bool VyDbObjectId::isErased() const { return !m_pStub || objectIdStubErased(m_pStub); }

bool VyDbObjectId::hasLoadPlaceholder() const {
  return m_pStub && m_pStub->hasFlags(VyDbStub::kLoadPlaceholder);
}

VyDbDatabase* VyDbObjectId::unresolvedDatabase() const {
  return m_pStub ? m_pStub->database() : nullptr;
}

VyDbDatabase* VyDbObjectId::database() const {
  VyDbStub* s = objectIdResolve(m_pStub);
  return s ? s->database() : nullptr;
}

const VyDbHandle& VyDbObjectId::unresolvedHandleRef() const {
  return m_pStub ? m_pStub->handle() : g_vyDbNullHandle;
}

const VyDbHandle& VyDbObjectId::getHandleRef() const {
  VyDbStub* s = objectIdResolve(m_pStub);
  return s ? s->handle() : g_vyDbNullHandle;
}

VyDbHandle VyDbObjectId::handle() const { return getHandleRef(); }

void VyDbObjectId::resolveForwarding() {
  if (m_pStub && m_pStub->hasFlags(VyDbStub::kForwarded))
    m_pStub = objectIdResolve(m_pStub);
}

bool VyDbObjectId::isSameObject(const VyDbObjectId& other) const {
  if (m_pStub == other.m_pStub)
    return true;
  if (!m_pStub || !other.m_pStub || m_pStub->database() == other.m_pStub->database())
    return false;
  return objectIdResolve(m_pStub) == objectIdResolve(other.m_pStub);
}

bool VyDbObjectId::isLess(const VyDbObjectId& other) const {
  VyDbStub* a = m_pStub;
  VyDbStub* b = other.m_pStub;
  if (a && b && a->database() != b->database()) {
    a = objectIdResolve(a);
    b = objectIdResolve(b);
  }
  return reinterpret_cast<uintptr_t>(a) < reinterpret_cast<uintptr_t>(b);
}

bool VyDbObjectId::isErasedUpOwnerChain() const {
  // An ownership chain longer than this loops back on itself: such a chain never reaches a root.
  constexpr int kOwnerChainMaxDepth = 4096;
  VyDbObjectId id = *this;
  for (int depth = 0; depth < kOwnerChainMaxDepth; ++depth) {
    if (id.isErased())
      return true;
    VySmartPtr<VyDbObject> object = id.tryOpenObject(kVyDbForRead, false);
    if (!object)
      return true;
    VyDbObjectId owner = object->getOwnerId();
    if (owner.isNull())
      return false;
    id = owner;
  }
  return true;
}

VyResult VyDbObjectId::openObjectCore(VySmartPtr<VyDbObject>& out, VyDbOpenMode mode,
                                      bool openErased) const {
  out = nullptr;
  if (!m_pStub)
    return eNullObjectId;
  VyDbStub* stub = objectIdResolve(m_pStub);
  if (!stub)
    return eNullObjectId;
  if (!openErased && objectIdStubErased(stub))
    return eObjectWasErased;
  VyDbDatabase* db = stub->database();
  int32_t mtMode = db ? db->multiThreadedLoadingMode() : 0;
  if (mtMode == 1 && db->isPartiallyLoaded()) {
    uint32_t flags = stub->flagsAtomic();
    if (flags & VyDbStub::kSharedReadOpen) {
      out = stub->loadedObject();
      return out ? eOk : eWrongObjectType;
    }
    if (flags & (VyDbStub::kLoadPlaceholder | VyDbStub::kReadOnDemand))
      return eWrongObjectType;
    return vyDbOpenStubObjectLocked(db, stub, out, mode, openErased);
  }
  if (mtMode == 2)
    return vyDbOpenStubObjectLocked(db, stub, out, mode, openErased);
  return vyDbOpenStubObject(stub, out, mode, openErased, nullptr);
}

VySmartPtr<VyDbObject> VyDbObjectId::tryOpenObject(VyDbOpenMode mode, bool openErased) const {
  VySmartPtr<VyDbObject> out;
  openObjectCore(out, mode, openErased);
  return out;
}

VySmartPtr<VyDbObject> VyDbObjectId::openOrThrow(VyDbOpenMode mode, bool openErased) const {
  VySmartPtr<VyDbObject> out;
  VyResult r = openObjectCore(out, mode, openErased);
  if (r != eOk)
    vyDbThrowErrorWithId(r, *this);
  return out;
}

VySmartPtr<VyDbObject> VyDbObjectId::safeOpenObject(VyDbOpenMode mode, bool openErased) const {
  return openOrThrow(mode, openErased);
}

void VyDbObjectId::bindObject(VyDbObject* object) const {
  if (!m_pStub)
    vyDbThrowErrorWithId(eNullObjectId, *this);
  m_pStub->bindObject(object);
}
