#pragma once
// Root of the 3D implementation classes: the eleven virtual operations every 3D implementation
// starts with, in this order, and their defaults. Derived classes keep the order and append.
#include <cstddef>
#include <new>

#include "kit/geometry/core/VyGeEntityKind.h"
#include "kit/geometry/core/VyGeStaticImpl.h"
#include "kit/geometry/core/VyGeTol.h"

class VyGeMatrix3d;
class VyGeVector3d;
class VyGePoint3d;
class VyGePlane;

class VyGeEntity3dImpl {
public:
  VyGeEntity3dImpl() = default;
  VyGeEntity3dImpl(const VyGeEntity3dImpl&) = default;
  VyGeEntity3dImpl& operator=(const VyGeEntity3dImpl&) = default;

  virtual ~VyGeEntity3dImpl();
  // True for kEntity3d; a derived class answers its own kind and asks its parent otherwise.
  virtual bool isKindOf(VyGeEntityKind kind) const;
  virtual VyGeEntityKind type() const;
  // A new object owned by the caller; the base reports not implemented and returns null.
  virtual VyGeEntity3dImpl* copy() const;
  virtual bool isEqualTo(const VyGeEntity3dImpl& other, const VyGeTolerance& tol = gTol) const;
  virtual VyGeEntity3dImpl& transformBy(const VyGeMatrix3d& matrix);
  // The four below build their matrix and call transformBy.
  virtual VyGeEntity3dImpl& translateBy(const VyGeVector3d& vector);
  virtual VyGeEntity3dImpl& rotateBy(double angle, const VyGeVector3d& axis,
                                     const VyGePoint3d& centre);
  virtual VyGeEntity3dImpl& mirror(const VyGePlane& plane);
  virtual VyGeEntity3dImpl& scaleBy(double factor, const VyGePoint3d& centre);
  virtual bool isOn(const VyGePoint3d& point, const VyGeTolerance& tol = gTol) const;

  // Classes without a pool of their own live on the kit heap (VyBadAlloc when it is exhausted).
  static void* operator new(size_t size);
  static void operator delete(void* p) noexcept;
  static void* operator new(size_t, void* place) noexcept { return place; }
  static void operator delete(void*, void*) noexcept {}
};
