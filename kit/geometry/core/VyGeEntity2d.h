#pragma once
// Root of the public 2D entity handles. A handle holds exactly one pointer, to the implementation
// object that it owns, and forwards each operation to it; copying a handle copies the
// implementation. See VyGeImplPool.h for writing a concrete handle.
#include <cstddef>

#include "kit/geometry/core/VyGeEntityKind.h"
#include "kit/geometry/core/VyGeTol.h"

class VyGeEntity2dImpl;
class VyGeMatrix2d;
class VyGeVector2d;
class VyGePoint2d;
class VyGeLine2d;

class VyGeEntity2d {
public:
  VyGeEntity2d(const VyGeEntity2d& source);
  // Copies the source's implementation first, then drops the old one; a self-assignment thus
  // leaves a fresh copy.
  VyGeEntity2d& operator=(const VyGeEntity2d& source);
  ~VyGeEntity2d();

  bool isKindOf(VyGeEntityKind kind) const;
  VyGeEntityKind type() const;
  // A new heap handle on a copy of the implementation, owned by the caller (VyBadAlloc when the
  // handle cannot be allocated); null when the implementation cannot be copied and the error
  // callback returns.
  VyGeEntity2d* copy() const;
  // False when the types differ, without asking the implementation.
  bool isEqualTo(const VyGeEntity2d& other, const VyGeTolerance& tol = gTol) const;
  bool operator==(const VyGeEntity2d& other) const;
  bool operator!=(const VyGeEntity2d& other) const;

  VyGeEntity2d& transformBy(const VyGeMatrix2d& matrix);
  VyGeEntity2d& translateBy(const VyGeVector2d& vector);
  VyGeEntity2d& rotateBy(double angle);
  VyGeEntity2d& rotateBy(double angle, const VyGePoint2d& centre);
  VyGeEntity2d& mirror(const VyGeLine2d& line);
  VyGeEntity2d& scaleBy(double factor);
  VyGeEntity2d& scaleBy(double factor, const VyGePoint2d& centre);
  bool isOn(const VyGePoint2d& point, const VyGeTolerance& tol = gTol) const;

  // The implementation, for the implementations of other entities.
  VyGeEntity2dImpl* impl() const { return m_pImpl; }
  static VyGeEntity2dImpl* impl(const VyGeEntity2d* handle) {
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
  VyGeEntity2d() = default;
  // Takes ownership of pImpl (normally `new SomeImpl(...)`).
  explicit VyGeEntity2d(VyGeEntity2dImpl* pImpl) : m_pImpl(pImpl) {}
  // Stores pImpl, destroying the previous implementation unless it is the same object.
  void setImpl(VyGeEntity2dImpl* pImpl);

  VyGeEntity2dImpl* m_pImpl = nullptr;
};
