// The filter base: class record and the common filing of every filter.
#include "kit/database/blocks/VyDbFilter.h"

#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/objects/VyDbFilingSupport.h"
#include "kit/database/blocks/VyDbFilterImpl.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"

VyRxClass* VyDbFilter::g_pDesc = nullptr;
VyRxClass* VyDbFilter::desc() { return g_pDesc; }
VyDbFilter* VyDbFilter::cast(const VyRxObject* p) {
  return p && p->runtimeClass() && p->runtimeClass()->derivesFrom(g_pDesc)
             ? static_cast<VyDbFilter*>(const_cast<VyRxObject*>(p))
             : nullptr;
}
VySmartPtr<VyDbFilter> VyDbFilter::createObject() {
  // Abstract: the record has no pseudo-constructor.
  if (!g_pDesc)
    vyrxThrowNotInitialized();
  return VySmartPtr<VyDbFilter>(g_pDesc->create());
}
void VyDbFilter::rxInit() { vyrxInitClass(g_pDesc, u"AcDbFilter", VyDbObject::desc()); }
void VyDbFilter::rxUninit() { vyrxUninitClass(g_pDesc); }
VyRxClass* VyDbFilter::runtimeClass() const { return g_pDesc; }
VyRxObject* VyDbFilter::queryProtocol(const VyRxClass* protocolClass) const {
  bool handled = false;
  VyRxObject* r = vyrxQueryProtocolStep(this, g_pDesc, protocolClass, handled);
  return handled ? r : VyDbObject::queryProtocol(protocolClass);
}

VyDbFilter::VyDbFilter(VyDbFilterImpl* impl) : VyDbObject(impl) {}

VyDbFilter::~VyDbFilter() = default;

VyResult VyDbFilter::readDwgFields(VyDbDwgFiler* filer) { return VyDbObject::readDwgFields(filer); }

void VyDbFilter::writeDwgFields(VyDbDwgFiler* filer) const { VyDbObject::writeDwgFields(filer); }

VyResult VyDbFilter::readDxfFields(VyDbDxfFiler* filer) {
  // Refused before anything is read.
  checkWritable();
  const VyResult r = VyDbObject::readDxfFields(filer);
  if (r != eOk)
    return r;
  if (filer->atSubclassData(u"AcDbFilter"))
    vyDbDxfSkipFields(filer, true);
  return eOk;
}

void VyDbFilter::writeDxfFields(VyDbDxfFiler* filer) const {
  checkReadable();
  VyDbObject::writeDxfFields(filer);
  filer->writeSubclassMarker(VyString(u"AcDbFilter"));
}
