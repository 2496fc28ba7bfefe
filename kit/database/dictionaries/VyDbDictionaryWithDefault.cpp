// The dictionary with a default entry: the default id and its fields after the dictionary's.
#include "kit/database/dictionaries/VyDbDictionaryWithDefault.h"
#include "kit/database/filers/VyDbDwgRelease.h"

#include "kit/database/dictionaries/VyDbDictionaryImpl.h"
#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/objects/VyDbFilingSupport.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"

namespace {

class DictWdfltImpl : public VyDbDictionaryImpl {
public:
  VyDbObjectId m_defaultId;
};

DictWdfltImpl* dictWdfltData(const VyDbDictionaryWithDefault* d) {
  return static_cast<DictWdfltImpl*>(d->impl());
}

VySmartPtr<VyRxObject> dictWdfltPseudoConstructor() {
  return VySmartPtr<VyRxObject>(static_cast<VyRxObject*>(new VyDbDictionaryWithDefault()),
                                kVyRxObjAttach);
}

} // namespace

VY_RX_DEFINE_MEMBERS_NAMED(VyDbDictionaryWithDefault, VyDbDictionary, u"AcDbDictionaryWithDefault",
                           dictWdfltPseudoConstructor, vyDwgNumber(VyDwgRelease::k2000Beta), 42,
                           0x8000, u"ACDBDICTIONARYWDFLT", u"ObjectDBX Classes", 384)

VyDbDictionaryWithDefault::VyDbDictionaryWithDefault() : VyDbDictionary(new DictWdfltImpl()) {
  impl()->m_flags |= VyDbObjectImpl::kSaveVersionOverride;
}

VyDbDictionaryWithDefault::~VyDbDictionaryWithDefault() = default;

VyDbObjectId VyDbDictionaryWithDefault::defaultId() const {
  return dictWdfltData(this)->m_defaultId;
}

void VyDbDictionaryWithDefault::setDefaultId(const VyDbObjectId& id) {
  dictWdfltData(this)->m_defaultId = id;
}

VyResult VyDbDictionaryWithDefault::readDwgFields(VyDbDwgFiler* filer) {
  const VyResult r = VyDbDictionary::readDwgFields(filer);
  if (r != eOk)
    return r;
  dictWdfltData(this)->m_defaultId = filer->readHardPointerId();
  return eOk;
}

void VyDbDictionaryWithDefault::writeDwgFields(VyDbDwgFiler* filer) const {
  VyDbDictionary::writeDwgFields(filer);
  filer->writeHardPointerId(dictWdfltData(this)->m_defaultId);
}

VyResult VyDbDictionaryWithDefault::readDxfFields(VyDbDxfFiler* filer) {
  const VyResult r = VyDbDictionary::readDxfFields(filer);
  if (r != eOk)
    return r;
  if (!filer->atSubclassData(u"AcDbDictionaryWithDefault"))
    return eOk;
  DictWdfltImpl* d = dictWdfltData(this);
  // Every pass consumes one group; the end of the subclass data ends the loop.
  int32_t code = 0;
  while (vyDbDxfNextField(filer, code, true)) {
    if (code == 340)
      d->m_defaultId = filer->readObjectId();
  }
  return eOk;
}

void VyDbDictionaryWithDefault::writeDxfFields(VyDbDxfFiler* filer) const {
  VyDbDictionary::writeDxfFields(filer);
  filer->writeSubclassMarker(VyString(u"AcDbDictionaryWithDefault"));
  filer->writeObjectId(340, dictWdfltData(this)->m_defaultId);
}
