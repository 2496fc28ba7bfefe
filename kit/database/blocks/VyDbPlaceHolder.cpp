// The place-holder object: registered through the fixed-type class map, filed as its common part.
#include "kit/database/blocks/VyDbPlaceHolder.h"

#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/objects/VyDbFilingSupport.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/objects/VyDbRxMembers.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"

namespace {
VySmartPtr<VyRxObject> dbPlaceHolderPseudoConstructor() {
  // A failed allocation raises the standard allocation failure.
  return VySmartPtr<VyRxObject>(static_cast<VyRxObject*>(new VyDbPlaceHolder()), kVyRxObjAttach);
}
} // namespace

// The map reports a taken entry (27) itself; the record stays unset then.
VY_DB_DEFINE_MEMBERS_FIXED_TYPE(VyDbPlaceHolder, VyDbObject, kFixedType,
                                dbPlaceHolderPseudoConstructor, u"AcDbPlaceHolder",
                                u"ACDBPLACEHOLDER", vyDwgNumber(VyDwgRelease::k2000Beta), 42, 0,
                                0x183)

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
