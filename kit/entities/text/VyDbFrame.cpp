#include "kit/entities/text/VyDbFrame.h"

#include "kit/runtime/VyRxClass.h"

VY_RX_DEFINE_COMMON_MEMBERS(VyDbFrame, VyDbEntity)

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

VyDbFrame::VyDbFrame() = default;
VyDbFrame::VyDbFrame(VyDbEntityImpl* impl) : VyDbEntity(impl) {}
VyDbFrame::~VyDbFrame() = default;
