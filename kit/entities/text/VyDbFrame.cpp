#include "kit/entities/text/VyDbFrame.h"

#include "kit/runtime/VyRxClass.h"

VyRxClass* VyDbFrame::g_pDesc = nullptr;
VyRxClass* VyDbFrame::desc() { return g_pDesc; }
VyDbFrame* VyDbFrame::cast(const VyRxObject* p) {
  return p && p->runtimeClass() && p->runtimeClass()->derivesFrom(g_pDesc)
             ? static_cast<VyDbFrame*>(const_cast<VyRxObject*>(p))
             : nullptr;
}
VySmartPtr<VyDbFrame> VyDbFrame::createObject() {
  // An abstract class: its record has no pseudo-constructor.
  if (!g_pDesc)
    vyrxThrowNotInitialized();
  return VySmartPtr<VyDbFrame>(VyDbFrame::cast(g_pDesc->create().get()));
}
void VyDbFrame::rxInit() {
  vyrxInitClass(g_pDesc, u"AcDbFrame", VyDbEntity::desc(), nullptr, 0, 0, 0, u"", u"");
}
void VyDbFrame::rxUninit() { vyrxUninitClass(g_pDesc); }
VyRxClass* VyDbFrame::runtimeClass() const { return g_pDesc; }
VyRxObject* VyDbFrame::queryProtocol(const VyRxClass* protocolClass) const {
  bool handled = false;
  VyRxObject* r = vyrxQueryProtocolStep(this, g_pDesc, protocolClass, handled);
  return handled ? r : VyDbEntity::queryProtocol(protocolClass);
}

VyDbFrame::VyDbFrame() = default;
VyDbFrame::VyDbFrame(VyDbEntityImpl* impl) : VyDbEntity(impl) {}
VyDbFrame::~VyDbFrame() = default;
