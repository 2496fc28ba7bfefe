#include "kit/geometry/core/VyGeEntity2dImpl.h"

#include "kit/geometry/core/VyGeContext.h"
#include "kit/geometry/core/VyGeMatrix2d.h"
#include "kit/runtime/VyMemory.h"
#include "kit/geometry/curves/VyGeLine2d.h"

VyGeEntity2dImpl::~VyGeEntity2dImpl() = default;

void* VyGeEntity2dImpl::operator new(size_t size) { return vyAllocObjectOrThrow(size); }

void VyGeEntity2dImpl::operator delete(void* p) noexcept { vyFreeMemory(p); }

bool VyGeEntity2dImpl::isKindOf(VyGeEntityKind kind) const { return kind == kEntity2d; }

VyGeEntityKind VyGeEntity2dImpl::type() const { return kEntity2d; }

VyGeEntity2dImpl* VyGeEntity2dImpl::copy() const {
  vyGeReportNotImplemented("VyGeEntity2dImpl::copy", type());
  return nullptr;
}

bool VyGeEntity2dImpl::isEqualTo(const VyGeEntity2dImpl&, const VyGeTolerance&) const {
  return false;
}

VyGeEntity2dImpl& VyGeEntity2dImpl::transformBy(const VyGeMatrix2d&) {
  vyGeReportNotImplemented("VyGeEntity2dImpl::transformBy", type());
  return *this;
}

VyGeEntity2dImpl& VyGeEntity2dImpl::translateBy(const VyGeVector2d& vector) {
  return transformBy(VyGeMatrix2d().setToTranslationBy(vector));
}

VyGeEntity2dImpl& VyGeEntity2dImpl::rotateBy(double angle, const VyGePoint2d& centre) {
  return transformBy(VyGeMatrix2d().setToRotationAbout(angle, centre));
}

VyGeEntity2dImpl& VyGeEntity2dImpl::mirror(const VyGeLine2d& line) {
  return transformBy(VyGeMatrix2d().setToMirroring(line));
}

VyGeEntity2dImpl& VyGeEntity2dImpl::scaleBy(double factor, const VyGePoint2d& centre) {
  return transformBy(VyGeMatrix2d().setToScaling(factor, centre));
}

bool VyGeEntity2dImpl::isOn(const VyGePoint2d&, const VyGeTolerance&) const {
  vyGeReportNotImplemented("VyGeEntity2dImpl::isOn", type());
  return false;
}
