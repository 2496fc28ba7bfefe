#include "VyDbBasePE.h"

#include "VyError.h"
#include "VyRxClass.h"

VY_RX_DEFINE_MEMBERS(VyDbBaseDatabasePE, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyDbBaseLayerPE, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyDbBaseVisualStylePE, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyDbBaseMaterialPE, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyDbBaseLayoutPE, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyDbSetBasePlotSettingsPE, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyDbBaseBlockPE, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyDbBaseBlockRefPE, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyDbBaseSortEntsPE, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyDbBaseLongTransactionPE, VyRxObject, nullptr)

VY_RX_DEFINE_MEMBERS(VyBaseDatabasePEImpl, VyDbBaseDatabasePE, nullptr)
VY_RX_DEFINE_MEMBERS(VyBaseLayerPEImpl, VyDbBaseLayerPE, nullptr)
VY_RX_DEFINE_MEMBERS(VyBaseVisualStylePEImpl, VyDbBaseVisualStylePE, nullptr)
VY_RX_DEFINE_MEMBERS(VyBaseMaterialPEImpl, VyDbBaseMaterialPE, nullptr)
VY_RX_DEFINE_MEMBERS(VyBaseLayoutPEImpl, VyDbBaseLayoutPE, nullptr)
VY_RX_DEFINE_MEMBERS(VySetBasePlotSettingsPEImpl, VyDbSetBasePlotSettingsPE, nullptr)

VySmartPtr<VyRxObject> VyBaseDatabasePEImpl::openObject(const VyDbObjectId& id,
                                                        bool forWrite) const {
  VySmartPtr<VyRxObject> object = openObjectForRead(id);
  if (forWrite && object && !upgradeToWrite(object.get()))
    throw VyError(eNotApplicable);
  return object;
}

VyResult VyBaseLayoutPEImpl::plotTypeChecked(const VyRxObject* layout, int32_t& value) const {
  try {
    const int32_t type = plotType(layout);
    value = type;
  } catch (const VyError& e) {
    return e.code();
  }
  return eOk;
}

VyResult VyBaseLayoutPEImpl::plotPaperUnitsChecked(const VyRxObject* layout, int32_t& value) const {
  try {
    const int32_t units = plotPaperUnits(layout);
    value = units;
  } catch (const VyError& e) {
    return e.code();
  }
  return eOk;
}

namespace {

using BasePERegisterFn = void (*)();

struct BasePEClassEntry {
  BasePERegisterFn init;
  BasePERegisterFn uninit;
};

// Interfaces before the classes derived from them. The root module registers these records as part
// of its start; this list serves setups that use the extensions without the modules.
const BasePEClassEntry kBasePEClasses[] = {
    {&VyDbBaseDatabasePE::rxInit, &VyDbBaseDatabasePE::rxUninit},
    {&VyDbBaseLayerPE::rxInit, &VyDbBaseLayerPE::rxUninit},
    {&VyDbBaseVisualStylePE::rxInit, &VyDbBaseVisualStylePE::rxUninit},
    {&VyDbBaseMaterialPE::rxInit, &VyDbBaseMaterialPE::rxUninit},
    {&VyDbBaseLayoutPE::rxInit, &VyDbBaseLayoutPE::rxUninit},
    {&VyDbSetBasePlotSettingsPE::rxInit, &VyDbSetBasePlotSettingsPE::rxUninit},
    {&VyBaseDatabasePEImpl::rxInit, &VyBaseDatabasePEImpl::rxUninit},
    {&VyBaseLayerPEImpl::rxInit, &VyBaseLayerPEImpl::rxUninit},
    {&VyBaseVisualStylePEImpl::rxInit, &VyBaseVisualStylePEImpl::rxUninit},
    {&VyBaseMaterialPEImpl::rxInit, &VyBaseMaterialPEImpl::rxUninit},
    {&VyBaseLayoutPEImpl::rxInit, &VyBaseLayoutPEImpl::rxUninit},
    {&VySetBasePlotSettingsPEImpl::rxInit, &VySetBasePlotSettingsPEImpl::rxUninit},
    {&VyDbBaseBlockPE::rxInit, &VyDbBaseBlockPE::rxUninit},
    {&VyDbBaseBlockRefPE::rxInit, &VyDbBaseBlockRefPE::rxUninit},
    {&VyDbBaseSortEntsPE::rxInit, &VyDbBaseSortEntsPE::rxUninit},
    {&VyDbBaseLongTransactionPE::rxInit, &VyDbBaseLongTransactionPE::rxUninit},
};

constexpr size_t kBasePEClassCount = sizeof(kBasePEClasses) / sizeof(kBasePEClasses[0]);

} // namespace

void vyDbRegisterBasePEClasses() {
  size_t done = 0;
  try {
    for (; done < kBasePEClassCount; ++done)
      kBasePEClasses[done].init();
  } catch (...) {
    // A half-made set would make the next attempt fail with 313: take back what this call made.
    while (done > 0)
      kBasePEClasses[--done].uninit();
    throw;
  }
}

void vyDbUnregisterBasePEClasses() {
  for (size_t i = kBasePEClassCount; i > 0; --i)
    kBasePEClasses[i - 1].uninit();
}
