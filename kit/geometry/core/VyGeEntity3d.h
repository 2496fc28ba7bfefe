#pragma once
// Root of the public 3D entity handles. A handle holds exactly one pointer, to the implementation
// object that it owns, and forwards each operation to it; copying a handle copies the
// implementation. See VyGeImplPool.h for writing a concrete handle.
#include <cstddef>

#include "kit/geometry/core/VyGeEntityKind.h"
#include "kit/geometry/core/VyGeTol.h"

class VyGeEntity3dImpl;
class VyGeMatrix3d;
class VyGeVector3d;
class VyGePoint3d;
class VyGePlane;

class VyGeEntity3d {
public:
  VyGeEntity3d(const VyGeEntity3d& source);
  // Copies the source's implementation first, then drops the old one; a self-assignment thus
  // leaves a fresh copy.
  VyGeEntity3d& operator=(const VyGeEntity3d& source);
  ~VyGeEntity3d();

  bool isKindOf(VyGeEntityKind kind) const;
  VyGeEntityKind type() const;
  // A new heap handle on a copy of the implementation, owned by the caller (VyBadAlloc when the
  // handle cannot be allocated); null when the implementation cannot be copied and the error
  // callback returns.
  VyGeEntity3d* copy() const;
  // False when the types differ, without asking the implementation.
  bool isEqualTo(const VyGeEntity3d& other, const VyGeTolerance& tol = gTol) const;
  bool operator==(const VyGeEntity3d& other) const;
  bool operator!=(const VyGeEntity3d& other) const;

  VyGeEntity3d& transformBy(const VyGeMatrix3d& matrix);
  VyGeEntity3d& translateBy(const VyGeVector3d& vector);
  VyGeEntity3d& rotateBy(double angle, const VyGeVector3d& axis);
  VyGeEntity3d& rotateBy(double angle, const VyGeVector3d& axis, const VyGePoint3d& centre);
  VyGeEntity3d& mirror(const VyGePlane& plane);
  VyGeEntity3d& scaleBy(double factor);
  VyGeEntity3d& scaleBy(double factor, const VyGePoint3d& centre);
  bool isOn(const VyGePoint3d& point, const VyGeTolerance& tol = gTol) const;

  // The implementation, for the implementations of other entities.
  VyGeEntity3dImpl* impl() const { return m_pImpl; }
  static VyGeEntity3dImpl* impl(const VyGeEntity3d* handle) {
    return handle ? handle->m_pImpl : nullptr;
  }

  // Handles made by copy live on the kit heap; a failed allocation throws VyBadAlloc.
  static void* operator new(size_t size);
  static void operator delete(void* p) noexcept;
  static void* operator new[](size_t size);
  static void operator delete[](void* p) noexcept;
  static void* operator new(size_t, void* place) noexcept { return place; }
  static void operator delete(void*, void*) noexcept {}

protected:
  // Without an implementation yet: the derived constructor stores one with setImpl.
  VyGeEntity3d() = default;
  // Takes ownership of pImpl (normally `new SomeImpl(...)`).
  explicit VyGeEntity3d(VyGeEntity3dImpl* pImpl) : m_pImpl(pImpl) {}
  // Stores pImpl, destroying the previous implementation unless it is the same object.
  void setImpl(VyGeEntity3dImpl* pImpl);

  VyGeEntity3dImpl* m_pImpl = nullptr;
};
