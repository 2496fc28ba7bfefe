#include "kit/gi/VyGiBasePE.h"

#include "kit/runtime/VyRxClass.h"

VY_RX_DEFINE_MEMBERS(VyDbUndoControllerRecord, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyDbUndoController, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyDbBaseDatabasePE, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyDbBaseHostAppServices, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyDbBaseLayerPE, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyDbBaseVisualStylePE, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyDbBaseMaterialPE, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyDbBaseAnnotationScalePE, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyDbBaseLayoutPE, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyDbSetBasePlotSettingsPE, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyDbBaseBlockPE, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyDbBaseBlockRefPE, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyDbBaseSortEntsPE, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyDbBaseLongTransactionPE, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyDbBaseHatchPE, VyRxObject, nullptr)
