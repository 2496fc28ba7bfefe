#pragma once
// The id of a database object: one pointer to the object's id stub, which the database owns and
// which outlives the object. Ids are copied and compared by value; they own nothing.
#include <cstddef>
#include <cstdint>

#include "kit/database/objects/VyDbOpenMode.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VySmartPtr.h"

class VyDbStub;
class VyDbObject;
class VyDbDatabase;
class VyDbHandle;

class VyDbObjectId {
public:
  constexpr VyDbObjectId() = default;
  constexpr VyDbObjectId(VyDbStub* stub) : m_pStub(stub) {}

  // The null id.
  static const VyDbObjectId kNull;

  constexpr bool isNull() const { return m_pStub == nullptr; }
  constexpr void setNull() { m_pStub = nullptr; }
  constexpr VyDbStub* stub() const { return m_pStub; }
  explicit constexpr operator bool() const { return m_pStub != nullptr; }

  // False for a null id; true when the stub holds an object or it can be read on demand.
  bool isValid() const;
  // True for a null id, for an id whose object is neither in memory nor readable on demand, and
  // for an erased or permanently erased object.
  bool isErased() const;
  bool hasLoadPlaceholder() const;
  // True when the id or any owner up its ownership chain is erased or cannot be opened.
  bool isErasedUpOwnerChain() const;

  // The database through forwarding (null for a null id or a forwarded id without target).
  VyDbDatabase* database() const;
  VyDbDatabase* unresolvedDatabase() const;
  // The handle through forwarding; the null handle for a null id or a dangling forward.
  const VyDbHandle& getHandleRef() const;
  VyDbHandle handle() const;
  const VyDbHandle& unresolvedHandleRef() const;
  // Replaces a forwarded id by its target (null when it has none).
  void resolveForwarding();

  // Stub identity; ids of two different databases are resolved through forwarding first.
  bool isSameObject(const VyDbObjectId& other) const;
  bool isDifferentObject(const VyDbObjectId& other) const { return !isSameObject(other); }
  bool isLess(const VyDbObjectId& other) const;

  friend bool operator==(const VyDbObjectId& a, const VyDbObjectId& b) {
    return a.m_pStub == b.m_pStub || a.isSameObject(b);
  }
  friend bool operator<(const VyDbObjectId& a, const VyDbObjectId& b) { return a.isLess(b); }
  friend bool operator>(const VyDbObjectId& a, const VyDbObjectId& b) { return b.isLess(a); }
  friend bool operator<=(const VyDbObjectId& a, const VyDbObjectId& b) { return !b.isLess(a); }
  friend bool operator>=(const VyDbObjectId& a, const VyDbObjectId& b) { return !a.isLess(b); }
  friend bool operator==(const VyDbObjectId& a, std::nullptr_t) { return a.m_pStub == nullptr; }

  // Opening. The core form returns the result code and leaves the object (or null) in out.
  VyResult openObjectCore(VySmartPtr<VyDbObject>& out, VyDbOpenMode mode,
                          bool openErased = false) const;
  // Null on any failure.
  VySmartPtr<VyDbObject> tryOpenObject(VyDbOpenMode mode = kVyDbForRead,
                                       bool openErased = false) const;
  // Throws VyError_WithId with the code and the id on any failure.
  VySmartPtr<VyDbObject> openOrThrow(VyDbOpenMode mode = kVyDbForRead,
                                     bool openErased = false) const;
  VySmartPtr<VyDbObject> safeOpenObject(VyDbOpenMode mode = kVyDbForRead,
                                        bool openErased = false) const;

  // Makes the object the stub's object (see VyDbStub::bindObject).
  void bindObject(VyDbObject* object) const;

private:
  VyDbStub* m_pStub = nullptr;
};

// Hashes by stub address (ids of one database).
struct VyDbObjectIdHash {
  size_t operator()(const VyDbObjectId& id) const noexcept {
    return reinterpret_cast<uintptr_t>(id.stub()) >> 4;
  }
};
