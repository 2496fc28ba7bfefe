// The filter base: class record and the common filing of every filter.
#include "kit/database/blocks/VyDbFilter.h"

#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/objects/VyDbFilingSupport.h"
#include "kit/database/blocks/VyDbFilterImpl.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"

// Abstract: the record has no pseudo-constructor.
VY_RX_DEFINE_MEMBERS_NAMED(VyDbFilter, VyDbObject, u"AcDbFilter", nullptr, 0, 0, 0, nullptr,
                           nullptr, 0)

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
