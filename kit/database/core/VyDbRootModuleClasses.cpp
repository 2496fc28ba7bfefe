#include "kit/database/core/VyDbRootModuleClasses.h"

#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/services/VyDbBasePE.h"
#include "kit/database/core/VyDbBaseUnitsFormatter.h"
#include "kit/database/core/VyDbCoreClasses.h"
#include "kit/database/services/VyDbHyperlink.h"
#include "kit/gi/VyGiDefaultContext.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"

VY_RX_DEFINE_MEMBERS(VyTrueTypeEngine, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyTrueTypeEngineWin, VyTrueTypeEngine, nullptr)
VY_RX_DEFINE_MEMBERS(VyAbstractViewPeForGsView, VyAbstractViewPE, nullptr)

VyGeVector2d VyAbstractViewPeForGsView::viewOffset(const VyRxObject*) const {
  return VyGeVector2d(0.0, 0.0);
}
VyDbStub* VyAbstractViewPeForGsView::ucsName(const VyRxObject*) const { return nullptr; }
void VyAbstractViewPeForGsView::ucs(const VyRxObject*, VyGePoint3d& origin, VyGeVector3d& xAxis,
                                    VyGeVector3d& yAxis) const {
  origin = VyGePoint3d(0.0, 0.0, 0.0);
  xAxis = VyGeVector3d(1.0, 0.0, 0.0);
  yAxis = VyGeVector3d(0.0, 1.0, 0.0);
}

VyTrueTypeEngineWin* vyDbTrueTypeEngine() {
  // Made on first use and kept for the process, so that every start publishes the same engine.
  static VyStaticRxObject<VyTrueTypeEngineWin> engine;
  return &engine;
}

VyAbstractViewPeForGsView* vyDbAbstractViewPeForGsView() {
  static VyStaticRxObject<VyAbstractViewPeForGsView> view;
  return &view;
}

const char16_t* const kVyDbRootRowsContexts = u"VyGiDefaultContext";
const char16_t* const kVyDbRootRowsAbstractView = u"VyAbstractViewPE";
const char16_t* const kVyDbRootRowsLast = u"VyDbEntityHyperlinkPE";

namespace {

#define VY_DB_ROOT_REAL(Class, Name, Parent)                                                       \
  { Name, Parent, nullptr, -1, Class::rxInit, Class::rxUninit }
#define VY_DB_ROOT_BARE(Name, Parent)                                                              \
  { Name, Parent, nullptr, -1, nullptr, nullptr }

// clang-format off
const VyDbClassRow kRootClassRows[] = {
  // Fonts and the TrueType engine.
  VY_DB_ROOT_BARE(u"VyShxFont", u"VyFont"),
  VY_DB_ROOT_BARE(u"VyShxBigFont", u"VyShxFont"),
  VY_DB_ROOT_BARE(u"VyTrueTypeFontBase", u"VyFont"),
  VY_DB_ROOT_BARE(u"VyTrueTypeFont", u"VyTrueTypeFontBase"),
  VY_DB_ROOT_REAL(VyTrueTypeEngine, u"VyTrueTypeEngine", u"VyRxObject"),
  VY_DB_ROOT_BARE(u"VyTrueTypeFontWin", u"VyTrueTypeFont"),
  VY_DB_ROOT_REAL(VyTrueTypeEngineWin, u"VyTrueTypeEngineWin", u"VyTrueTypeEngine"),
  // Drawing context, undo controller and the base protocol-extension interfaces.
  VY_DB_ROOT_REAL(VyGiDefaultContext, u"VyGiDefaultContext", u"VyGiContext"),
  VY_DB_ROOT_REAL(VyDbUndoControllerRecord, u"VyDbUndoControllerRecord", u"VyRxObject"),
  VY_DB_ROOT_REAL(VyDbUndoController, u"VyDbUndoController", u"VyRxObject"),
  VY_DB_ROOT_REAL(VyDbBaseDatabasePE, u"VyDbBaseDatabasePE", u"VyRxObject"),
  VY_DB_ROOT_REAL(VyDbBaseHostAppServices, u"VyDbBaseHostAppServices", u"VyRxObject"),
  VY_DB_ROOT_REAL(VyDbBaseLayerPE, u"VyDbBaseLayerPE", u"VyRxObject"),
  VY_DB_ROOT_REAL(VyDbBaseVisualStylePE, u"VyDbBaseVisualStylePE", u"VyRxObject"),
  VY_DB_ROOT_REAL(VyDbBaseMaterialPE, u"VyDbBaseMaterialPE", u"VyRxObject"),
  VY_DB_ROOT_REAL(VyDbBaseAnnotationScalePE, u"VyDbBaseAnnotationScalePE", u"VyRxObject"),
  VY_DB_ROOT_REAL(VyDbBaseLayoutPE, u"VyDbBaseLayoutPE", u"VyRxObject"),
  VY_DB_ROOT_REAL(VyDbSetBasePlotSettingsPE, u"VyDbSetBasePlotSettingsPE", u"VyRxObject"),
  // The root module's own intermediate classes.
  VY_DB_ROOT_REAL(VyBaseDatabasePEImpl, u"VyBaseDatabasePEImpl", u"VyDbBaseDatabasePE"),
  VY_DB_ROOT_REAL(VyBaseLayerPEImpl, u"VyBaseLayerPEImpl", u"VyDbBaseLayerPE"),
  VY_DB_ROOT_REAL(VyBaseVisualStylePEImpl, u"VyBaseVisualStylePEImpl", u"VyDbBaseVisualStylePE"),
  VY_DB_ROOT_REAL(VyBaseMaterialPEImpl, u"VyBaseMaterialPEImpl", u"VyDbBaseMaterialPE"),
  VY_DB_ROOT_REAL(VyBaseLayoutPEImpl, u"VyBaseLayoutPEImpl", u"VyDbBaseLayoutPE"),
  VY_DB_ROOT_REAL(VySetBasePlotSettingsPEImpl, u"VySetBasePlotSettingsPEImpl", u"VyDbSetBasePlotSettingsPE"),
  // Block, block reference, draw order, long transaction and hatch interfaces.
  VY_DB_ROOT_REAL(VyDbBaseBlockPE, u"VyDbBaseBlockPE", u"VyRxObject"),
  VY_DB_ROOT_REAL(VyDbBaseBlockRefPE, u"VyDbBaseBlockRefPE", u"VyRxObject"),
  VY_DB_ROOT_REAL(VyDbBaseSortEntsPE, u"VyDbBaseSortEntsPE", u"VyRxObject"),
  VY_DB_ROOT_REAL(VyDbBaseLongTransactionPE, u"VyDbBaseLongTransactionPE", u"VyRxObject"),
  VY_DB_ROOT_REAL(VyDbBaseHatchPE, u"VyDbBaseHatchPE", u"VyRxObject"),
  // Font services, OLE items and self-drawing drawables.
  VY_DB_ROOT_BARE(u"VyDbFontServices", u"VyFontServices"),
  VY_DB_ROOT_BARE(u"VyOleItemHandler", u"VyRxObject"),
  VY_DB_ROOT_BARE(u"VyOleItemHandlerBase", u"VyRxObject"),
  VY_DB_ROOT_BARE(u"VyOleItemInitStream", u"VyRxObject"),
  VY_DB_ROOT_BARE(u"VyGiSelfGiDrawablePE", u"VyRxObject"),
  // Abstract views.
  VY_DB_ROOT_REAL(VyAbstractViewPE, u"VyAbstractViewPE", u"VyRxObject"),
  VY_DB_ROOT_REAL(VyAbstractViewPeForGsView, u"VyAbstractViewPeForGsView", u"VyAbstractViewPE"),
  // Hyperlinks, units formatting and underlays.
  VY_DB_ROOT_REAL(VyDbEntityHyperlinkPE, u"VyDbEntityHyperlinkPE", u"VyRxObject"),
  VY_DB_ROOT_REAL(VyDbBaseUnitsFormatter, u"VyDbBaseUnitsFormatter", u"VyUnitsFormatter"),
  VY_DB_ROOT_BARE(u"VyDbUnderlayItem", u"VyRxObject"),
};
// clang-format on

#undef VY_DB_ROOT_REAL
#undef VY_DB_ROOT_BARE

constexpr size_t kRootClassRowCount = sizeof(kRootClassRows) / sizeof(kRootClassRows[0]);
VyRxClass* g_rootClassBareRecords[kRootClassRowCount] = {};
bool g_rootClassRowUp[kRootClassRowCount] = {};
const VyDbClassRowTable kRootClassTable = {kRootClassRows, kRootClassRowCount,
                                           g_rootClassBareRecords, g_rootClassRowUp};

} // namespace

const VyDbClassRowTable& vyDbRootModuleClassTable() { return kRootClassTable; }
