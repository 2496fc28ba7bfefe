#include "kit/geometry/core/VyGeEntity2d.h"

#include "kit/geometry/core/VyGeEntity2dImpl.h"
#include "kit/geometry/core/VyGeMatrix2d.h"
#include "kit/runtime/VyMemory.h"

VyGeEntity2d::VyGeEntity2d(const VyGeEntity2d& source) : m_pImpl(source.m_pImpl->copy()) {}

VyGeEntity2d& VyGeEntity2d::operator=(const VyGeEntity2d& source) {
  VyGeEntity2dImpl* pCopy = source.m_pImpl->copy();
  // A class without copy whose error callback returns: keep what we have.
  if (pCopy)
    setImpl(pCopy);
  return *this;
}

VyGeEntity2d::~VyGeEntity2d() { delete m_pImpl; }

void VyGeEntity2d::setImpl(VyGeEntity2dImpl* pImpl) {
  if (pImpl == m_pImpl)
    return;
  VyGeEntity2dImpl* pOld = m_pImpl;
  m_pImpl = pImpl;
  delete pOld;
}

void* VyGeEntity2d::operator new(size_t size) { return vyAllocObjectOrThrow(size); }
void VyGeEntity2d::operator delete(void* p) noexcept { vyFreeMemory(p); }
void* VyGeEntity2d::operator new[](size_t size) { return vyAllocObjectOrThrow(size); }
void VyGeEntity2d::operator delete[](void* p) noexcept { vyFreeMemory(p); }

bool VyGeEntity2d::isKindOf(VyGeEntityKind kind) const { return m_pImpl->isKindOf(kind); }

VyGeEntityKind VyGeEntity2d::type() const { return m_pImpl->type(); }

VyGeEntity2d* VyGeEntity2d::copy() const {
  VyGeEntity2dImpl* pCopy = m_pImpl->copy();
  if (!pCopy)
    return nullptr;
  try {
    return new VyGeEntity2d(pCopy);
  } catch (...) {
    delete pCopy;
    throw;
  }
}

bool VyGeEntity2d::isEqualTo(const VyGeEntity2d& other, const VyGeTolerance& tol) const {
  if (type() != other.type())
    return false;
  return m_pImpl->isEqualTo(*other.m_pImpl, tol);
}

bool VyGeEntity2d::operator==(const VyGeEntity2d& other) const { return isEqualTo(other, gTol); }

bool VyGeEntity2d::operator!=(const VyGeEntity2d& other) const { return !isEqualTo(other, gTol); }

VyGeEntity2d& VyGeEntity2d::transformBy(const VyGeMatrix2d& matrix) {
  m_pImpl->transformBy(matrix);
  return *this;
}

VyGeEntity2d& VyGeEntity2d::translateBy(const VyGeVector2d& vector) {
  m_pImpl->translateBy(vector);
  return *this;
}

VyGeEntity2d& VyGeEntity2d::rotateBy(double angle) {
  m_pImpl->rotateBy(angle, VyGePoint2d::kOrigin);
  return *this;
}

VyGeEntity2d& VyGeEntity2d::rotateBy(double angle, const VyGePoint2d& centre) {
  m_pImpl->rotateBy(angle, centre);
  return *this;
}

VyGeEntity2d& VyGeEntity2d::mirror(const VyGeLine2d& line) {
  m_pImpl->mirror(line);
  return *this;
}

VyGeEntity2d& VyGeEntity2d::scaleBy(double factor) {
  m_pImpl->scaleBy(factor, VyGePoint2d::kOrigin);
  return *this;
}

VyGeEntity2d& VyGeEntity2d::scaleBy(double factor, const VyGePoint2d& centre) {
  m_pImpl->scaleBy(factor, centre);
  return *this;
}

bool VyGeEntity2d::isOn(const VyGePoint2d& point, const VyGeTolerance& tol) const {
  return m_pImpl->isOn(point, tol);
}
