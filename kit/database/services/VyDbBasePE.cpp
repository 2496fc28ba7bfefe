#include "kit/database/services/VyDbBasePE.h"

#include "kit/database/core/VyDbCoreClasses.h"
#include "kit/database/core/VyDbRootModuleClasses.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"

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

VyDbBaseHatchPEImpl* vyDbBaseHatchPE() {
  static VyStaticRxObject<VyDbBaseHatchPEImpl> pe;
  return &pe;
}

namespace {

// The interfaces and the root module's classes stand together in the root module's rows, from the
// database interface up to the hatch interface.
size_t basePEFirstRow() {
  return vyDbClassRowIndex(vyDbRootModuleClassTable(), u"VyDbBaseDatabasePE");
}
size_t basePEEndRow() { return vyDbClassRowIndex(vyDbRootModuleClassTable(), u"VyDbBaseHatchPE"); }

} // namespace

void vyDbRegisterBasePEClasses() {
  vyDbRegisterClassRows(vyDbRootModuleClassTable(), basePEFirstRow(), basePEEndRow());
}

void vyDbUnregisterBasePEClasses() {
  const VyDbClassRowTable& rows = vyDbRootModuleClassTable();
  if (!rows.up[basePEFirstRow()])
    vyrxThrowNotInitialized();
  vyDbUnregisterClassRows(rows, basePEFirstRow(), basePEEndRow());
}
