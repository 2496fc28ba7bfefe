#pragma once
// Root of the 2D implementation classes: the eleven virtual operations every 2D implementation
// starts with, in this order, and their defaults. Derived classes keep the order and append.
#include <cstddef>
#include <new>

#include "kit/geometry/core/VyGeEntityKind.h"
#include "kit/geometry/core/VyGeStaticImpl.h"
#include "kit/geometry/core/VyGeTol.h"

class VyGeMatrix2d;
class VyGeVector2d;
class VyGePoint2d;
class VyGeLine2d;

class VyGeEntity2dImpl {
public:
  VyGeEntity2dImpl() = default;
  VyGeEntity2dImpl(const VyGeEntity2dImpl&) = default;
  VyGeEntity2dImpl& operator=(const VyGeEntity2dImpl&) = default;

  virtual ~VyGeEntity2dImpl();
  // True for kEntity2d; a derived class answers its own kind and asks its parent otherwise.
  virtual bool isKindOf(VyGeEntityKind kind) const;
  virtual VyGeEntityKind type() const;
  // A new object owned by the caller; the base reports not implemented and returns null.
  virtual VyGeEntity2dImpl* copy() const;
  // The base answers false without a report.
  virtual bool isEqualTo(const VyGeEntity2dImpl& other, const VyGeTolerance& tol = gTol) const;
  virtual VyGeEntity2dImpl& transformBy(const VyGeMatrix2d& matrix);
  // The four below build their matrix and call transformBy.
  virtual VyGeEntity2dImpl& translateBy(const VyGeVector2d& vector);
  virtual VyGeEntity2dImpl& rotateBy(double angle, const VyGePoint2d& centre);
  virtual VyGeEntity2dImpl& mirror(const VyGeLine2d& line);
  virtual VyGeEntity2dImpl& scaleBy(double factor, const VyGePoint2d& centre);
  virtual bool isOn(const VyGePoint2d& point, const VyGeTolerance& tol = gTol) const;

  // Classes without a pool of their own live on the kit heap (VyBadAlloc when it is exhausted).
  static void* operator new(size_t size);
  static void operator delete(void* p) noexcept;
  static void* operator new(size_t, void* place) noexcept { return place; }
  static void operator delete(void*, void*) noexcept {}
};
