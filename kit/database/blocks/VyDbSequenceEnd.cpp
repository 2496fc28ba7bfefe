// The sequence-end entity.
#include "kit/database/blocks/VyDbSequenceEnd.h"

#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/runtime/VyRxClass.h"

namespace {
VySmartPtr<VyRxObject> seqEndPseudoConstructor() {
  // The object's own reference count closes it when the last reference goes.
  return VySmartPtr<VyRxObject>(static_cast<VyRxObject*>(new VyDbSequenceEnd()), kVyRxObjAttach);
}
} // namespace

VyRxClass* VyDbSequenceEnd::g_pDesc = nullptr;
VyRxClass* VyDbSequenceEnd::desc() { return g_pDesc; }
VyDbSequenceEnd* VyDbSequenceEnd::cast(const VyRxObject* p) {
  return p && p->runtimeClass() && p->runtimeClass()->derivesFrom(g_pDesc)
             ? static_cast<VyDbSequenceEnd*>(const_cast<VyRxObject*>(p))
             : nullptr;
}
VySmartPtr<VyDbSequenceEnd> VyDbSequenceEnd::createObject() {
  if (!g_pDesc)
    vyrxThrowNotInitialized();
  return VySmartPtr<VyDbSequenceEnd>(g_pDesc->create());
}
void VyDbSequenceEnd::rxInit() {
  g_pDesc = VyDbFixedTypeClassMap::registerClass(
      kFixedType, VyDbEntity::desc(), seqEndPseudoConstructor, VyString(u"AcDbSequenceEnd"),
      VyString(u"SEQEND"), vyDwgNumber(VyDwgRelease::kR13), 0, 0, 0);
}
void VyDbSequenceEnd::rxUninit() {
  VyDbFixedTypeClassMap::unregisterClass(kFixedType);
  g_pDesc = nullptr;
}
VyRxClass* VyDbSequenceEnd::runtimeClass() const { return g_pDesc; }
VyRxObject* VyDbSequenceEnd::queryProtocol(const VyRxClass* protocolClass) const {
  bool handled = false;
  VyRxObject* r = vyrxQueryProtocolStep(this, g_pDesc, protocolClass, handled);
  return handled ? r : VyDbEntity::queryProtocol(protocolClass);
}

VyDbSequenceEnd::VyDbSequenceEnd() = default;
VyDbSequenceEnd::~VyDbSequenceEnd() = default;
