#include "kit/geometry/core/VyGeEntity3d.h"

#include "kit/geometry/core/VyGeEntity3dImpl.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/runtime/VyMemory.h"

VyGeEntity3d::VyGeEntity3d(const VyGeEntity3d& source) : m_pImpl(source.m_pImpl->copy()) {}

VyGeEntity3d& VyGeEntity3d::operator=(const VyGeEntity3d& source) {
  VyGeEntity3dImpl* pCopy = source.m_pImpl->copy();
  // A class without copy whose error callback returns: keep what we have.
  if (pCopy)
    setImpl(pCopy);
  return *this;
}

VyGeEntity3d::~VyGeEntity3d() { delete m_pImpl; }

void VyGeEntity3d::setImpl(VyGeEntity3dImpl* pImpl) {
  if (pImpl == m_pImpl)
    return;
  VyGeEntity3dImpl* pOld = m_pImpl;
  m_pImpl = pImpl;
  delete pOld;
}

void* VyGeEntity3d::operator new(size_t size) { return vyAllocObjectOrThrow(size); }
void VyGeEntity3d::operator delete(void* p) noexcept { vyFreeMemory(p); }
void* VyGeEntity3d::operator new[](size_t size) { return vyAllocObjectOrThrow(size); }
void VyGeEntity3d::operator delete[](void* p) noexcept { vyFreeMemory(p); }

bool VyGeEntity3d::isKindOf(VyGeEntityKind kind) const { return m_pImpl->isKindOf(kind); }

VyGeEntityKind VyGeEntity3d::type() const { return m_pImpl->type(); }

VyGeEntity3d* VyGeEntity3d::copy() const {
  VyGeEntity3dImpl* pCopy = m_pImpl->copy();
  if (!pCopy)
    return nullptr;
  try {
    return new VyGeEntity3d(pCopy);
  } catch (...) {
    delete pCopy;
    throw;
  }
}

bool VyGeEntity3d::isEqualTo(const VyGeEntity3d& other, const VyGeTolerance& tol) const {
  if (type() != other.type())
    return false;
  return m_pImpl->isEqualTo(*other.m_pImpl, tol);
}

bool VyGeEntity3d::operator==(const VyGeEntity3d& other) const { return isEqualTo(other, gTol); }

bool VyGeEntity3d::operator!=(const VyGeEntity3d& other) const { return !isEqualTo(other, gTol); }

VyGeEntity3d& VyGeEntity3d::transformBy(const VyGeMatrix3d& matrix) {
  m_pImpl->transformBy(matrix);
  return *this;
}

VyGeEntity3d& VyGeEntity3d::translateBy(const VyGeVector3d& vector) {
  m_pImpl->translateBy(vector);
  return *this;
}

VyGeEntity3d& VyGeEntity3d::rotateBy(double angle, const VyGeVector3d& axis) {
  m_pImpl->rotateBy(angle, axis, VyGePoint3d::kOrigin);
  return *this;
}

VyGeEntity3d& VyGeEntity3d::rotateBy(double angle, const VyGeVector3d& axis,
                                     const VyGePoint3d& centre) {
  m_pImpl->rotateBy(angle, axis, centre);
  return *this;
}

VyGeEntity3d& VyGeEntity3d::mirror(const VyGePlane& plane) {
  m_pImpl->mirror(plane);
  return *this;
}

VyGeEntity3d& VyGeEntity3d::scaleBy(double factor) {
  m_pImpl->scaleBy(factor, VyGePoint3d::kOrigin);
  return *this;
}

VyGeEntity3d& VyGeEntity3d::scaleBy(double factor, const VyGePoint3d& centre) {
  m_pImpl->scaleBy(factor, centre);
  return *this;
}

bool VyGeEntity3d::isOn(const VyGePoint3d& point, const VyGeTolerance& tol) const {
  return m_pImpl->isOn(point, tol);
}
