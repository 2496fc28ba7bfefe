// The place-holder object: registered through the fixed-type class map, filed as its common part.
#include "kit/database/blocks/VyDbPlaceHolder.h"

#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/objects/VyDbFilingSupport.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"

namespace {
VySmartPtr<VyRxObject> dbPlaceHolderPseudoConstructor() {
  // A failed allocation raises the standard allocation failure.
  return VySmartPtr<VyRxObject>(static_cast<VyRxObject*>(new VyDbPlaceHolder()), kVyRxObjAttach);
}
} // namespace

VyRxClass* VyDbPlaceHolder::g_pDesc = nullptr;
VyRxClass* VyDbPlaceHolder::desc() { return g_pDesc; }
VyDbPlaceHolder* VyDbPlaceHolder::cast(const VyRxObject* p) {
  return p && p->runtimeClass() && p->runtimeClass()->derivesFrom(g_pDesc)
             ? static_cast<VyDbPlaceHolder*>(const_cast<VyRxObject*>(p))
             : nullptr;
}
VySmartPtr<VyDbPlaceHolder> VyDbPlaceHolder::createObject() {
  if (!g_pDesc)
    vyrxThrowNotInitialized();
  return VySmartPtr<VyDbPlaceHolder>(g_pDesc->create());
}
void VyDbPlaceHolder::rxInit() {
  // The map reports a taken entry (27) itself; the record stays unset then.
  g_pDesc = VyDbFixedTypeClassMap::registerClass(
      kFixedType, VyDbObject::desc(), dbPlaceHolderPseudoConstructor, VyString(u"AcDbPlaceHolder"),
      VyString(u"ACDBPLACEHOLDER"), vyDwgNumber(VyDwgRelease::k2000Beta), 42, 0, 0x183);
}
void VyDbPlaceHolder::rxUninit() {
  VyDbFixedTypeClassMap::unregisterClass(kFixedType);
  g_pDesc = nullptr;
}
VyRxClass* VyDbPlaceHolder::runtimeClass() const { return g_pDesc; }
VyRxObject* VyDbPlaceHolder::queryProtocol(const VyRxClass* protocolClass) const {
  bool handled = false;
  VyRxObject* r = vyrxQueryProtocolStep(this, g_pDesc, protocolClass, handled);
  return handled ? r : VyDbObject::queryProtocol(protocolClass);
}

VyDbPlaceHolder::VyDbPlaceHolder() = default;
VyDbPlaceHolder::~VyDbPlaceHolder() = default;

VyResult VyDbPlaceHolder::readDxfFields(VyDbDxfFiler* filer) {
  const VyResult r = VyDbObject::readDxfFields(filer);
  if (r != eOk)
    return r;
  if (filer->atSubclassData(u"AcDbPlaceHolder"))
    vyDbDxfSkipFields(filer, true);
  return eOk;
}

void VyDbPlaceHolder::writeDxfFields(VyDbDxfFiler* filer) const {
  VyDbObject::writeDxfFields(filer);
  if (vyDwgAtMost(filer->dwgVersion(), VyDwgRelease::kR14))
    filer->writeSubclassMarker(VyString(u"AcDbPlaceHolder"));
}
