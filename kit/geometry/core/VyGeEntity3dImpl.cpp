#include "kit/geometry/core/VyGeEntity3dImpl.h"

#include "kit/geometry/core/VyGeContext.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/runtime/VyMemory.h"

VyGeEntity3dImpl::~VyGeEntity3dImpl() = default;

void* VyGeEntity3dImpl::operator new(size_t size) { return vyAllocObjectOrThrow(size); }

void VyGeEntity3dImpl::operator delete(void* p) noexcept { vyFreeMemory(p); }

bool VyGeEntity3dImpl::isKindOf(VyGeEntityKind kind) const { return kind == kEntity3d; }

VyGeEntityKind VyGeEntity3dImpl::type() const { return kEntity3d; }

VyGeEntity3dImpl* VyGeEntity3dImpl::copy() const {
  vyGeReportNotImplemented("VyGeEntity3dImpl::copy", type());
  return nullptr;
}

bool VyGeEntity3dImpl::isEqualTo(const VyGeEntity3dImpl&, const VyGeTolerance&) const {
  vyGeReportNotImplemented("VyGeEntity3dImpl::isEqualTo", type());
  return false;
}

VyGeEntity3dImpl& VyGeEntity3dImpl::transformBy(const VyGeMatrix3d&) {
  vyGeReportNotImplemented("VyGeEntity3dImpl::transformBy", type());
  return *this;
}

VyGeEntity3dImpl& VyGeEntity3dImpl::translateBy(const VyGeVector3d& vector) {
  return transformBy(VyGeMatrix3d().setToTranslationBy(vector));
}

VyGeEntity3dImpl& VyGeEntity3dImpl::rotateBy(double angle, const VyGeVector3d& axis,
                                             const VyGePoint3d& centre) {
  return transformBy(VyGeMatrix3d().setToRotationAbout(angle, axis, centre));
}

VyGeEntity3dImpl& VyGeEntity3dImpl::mirror(const VyGePlane& plane) {
  return transformBy(VyGeMatrix3d().setToMirroring(plane));
}

VyGeEntity3dImpl& VyGeEntity3dImpl::scaleBy(double factor, const VyGePoint3d& centre) {
  return transformBy(VyGeMatrix3d().setToScaling(factor, centre));
}

bool VyGeEntity3dImpl::isOn(const VyGePoint3d&, const VyGeTolerance&) const {
  vyGeReportNotImplemented("VyGeEntity3dImpl::isOn", type());
  return false;
}
