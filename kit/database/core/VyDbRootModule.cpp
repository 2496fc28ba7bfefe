#include "kit/database/core/VyDbRootModule.h"

#include <iterator>

#include "kit/database/core/VyDbCoreClasses.h"
#include "kit/database/core/VyDbRootModuleClasses.h"
#include "kit/gi/VyGiModule.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxDictionary.h"
#include "kit/runtime/VyRxDynamicLinker.h"
#include "kit/runtime/VyRxInit.h"
#include "kit/runtime/VyRxValueType.h"
#include "kit/runtime/VyString.h"

const char16_t* const kVyDbRootModuleName = u"WX_DbRoot.dll";

namespace {

VyRxModule* g_pDbRootModule = nullptr;

const char16_t* const kRootTrueTypeEngineKey = u"TT_FONT_ENGINE";

// The value and enumeration types the module's classes create on first use; the stop removes
// those that exist, in this order.
const char16_t* const kRootValueTypeNames[] = {
    u"VYRECT",
    u"VyGePoint2d",
    u"VyGePoint3d",
    u"VyGeScale3d",
    u"VyGeVector2d",
    u"VyGeVector3d",
    u"VyTimeStamp",
    u"VyCmEntityColor::ColorMethod",
    u"VyCmEntityColor",
    u"VyDb::LineWeight",
    u"VyDb::UnitsValue",
    u"VyGeExtents2d",
    u"VyGeExtents3d",
    u"VyGeMatrix2d",
    u"VyGeMatrix3d",
    u"VyGeQuaternion",
    u"VyGiDgLinetypeModifiers",
    u"VyGiDgLinetypeModifiers::WidthMode",
    u"VyGiDgLinetypeModifiers::ShiftMode",
    u"VyGiDgLinetypeModifiers::CornersMode",
    u"VyArray<VyGePoint3d>",
    u"VyArray<VyTimeStamp>",
    u"VyGe::VyGeKnotParameterization",
    u"VyGiLightAttenuation::AttenuationType",
    u"VyGiLightAttenuation",
    u"VyGiSkyParameters",
    u"VyGiDrawable::DrawableType",
    u"VyGiShadowParameters::ShadowType",
    u"VyGiShadowParameters::ExtendedLightShape",
    u"VyGiShadowParameters",
    u"VyGiColorRGB",
    u"VyGiViewportTraits::DefaultLightingType",
    u"VyGiMaterialTraits::LuminanceMode",
    u"VyGiMaterialTraits::GlobalIlluminationMode",
    u"VyGiMaterialTraits::FinalGatherMode",
    u"VyGiMaterialTraits::ChannelFlags",
    u"VyGiMaterialTraits::Mode",
    u"VyGiMaterialTraits::IlluminationModel",
    u"VyGiMrExposureType",
    u"VyGiMrShadowMode",
    u"VyGiMrFinalGatheringMode",
    u"VyGiMrDiagnosticMode",
    u"VyGiMrDiagnosticPhotonMode",
    u"VyGiMrDiagnosticBSPMode",
    u"VyGiMrExportMIMode",
    u"VyGiMrTileOrder",
    u"VyGiLightingMode",
    u"VyGiFilterType",
    u"VyGiVisualStyle::Type",
    u"VyGiVisualStyleProperties::FaceColorMode",
    u"VyGiVisualStyleProperties::EdgeModel",
    u"VyGiFaceStyle::FaceColorMode",
    u"VyGiEdgeStyle::EdgeModel",
    u"VyGiToneOperatorParameters::ExteriorDaylightMode",
    u"VyGiToneOperatorParametersPtr",
    u"VyGiMaterialColor",
};

// Class records deleted by the stop, in its order, between its other steps.
const char16_t* const kRootStopLast[] = {u"VyDbUnderlayItem", u"VyDbBaseUnitsFormatter",
                                         u"VyDbEntityHyperlinkPE"};
const char16_t* const kRootStopAbstractView[] = {u"VyAbstractViewPeForGsView", u"VyAbstractViewPE"};
const char16_t* const kRootStopServices[] = {u"VyGiSelfGiDrawablePE", u"VyOleItemHandler",
                                             u"VyOleItemHandlerBase", u"VyOleItemInitStream",
                                             u"VyDbFontServices",     u"VyDbBaseHostAppServices"};
// Each implementation record goes before the interface record it derives from.
const char16_t* const kRootStopInterfaces[] = {u"VySetBasePlotSettingsPEImpl",
                                               u"VyBaseLayoutPEImpl",
                                               u"VyBaseVisualStylePEImpl",
                                               u"VyBaseLayerPEImpl",
                                               u"VyBaseDatabasePEImpl",
                                               u"VyDbSetBasePlotSettingsPE",
                                               u"VyDbBaseLayoutPE",
                                               u"VyDbBaseAnnotationScalePE",
                                               u"VyBaseMaterialPEImpl",
                                               u"VyDbBaseVisualStylePE",
                                               u"VyDbBaseMaterialPE",
                                               u"VyDbBaseLayerPE",
                                               u"VyDbBaseDatabasePE",
                                               u"VyDbBaseBlockPE",
                                               u"VyDbBaseBlockRefPE",
                                               u"VyDbBaseSortEntsPE",
                                               u"VyDbBaseLongTransactionPE",
                                               u"VyDbBaseHatchPE",
                                               u"VyDbUndoController",
                                               u"VyDbUndoControllerRecord",
                                               u"VyGiDefaultContext"};
const char16_t* const kRootStopFonts[] = {
    u"VyTrueTypeFontWin",  u"VyTrueTypeEngineWin", u"VyTrueTypeEngine", u"VyTrueTypeFont",
    u"VyTrueTypeFontBase", u"VyShxBigFont",        u"VyShxFont"};

VyRxClass* rootModuleGsViewClass() {
  VyRxDictionary* classes = vyrxCachedClassDictionary();
  return classes ? VyRxClass::cast(classes->getByKey(VyString(u"VyGsView")).get()) : nullptr;
}

VyRxDictionary* rootModuleRegistry() {
  VyRxDictionary* registry = vyrxSystemRegistry();
  if (!registry)
    vyrxThrowNotInitialized();
  return registry;
}

// What a start has done so far; a failed start takes it back in reverse.
struct RootModuleProgress {
  VyRxModule* previousRoot = nullptr;
  size_t rowsDone = 0; // rows registered by this start, from the first
  bool trueTypeEngine = false;
  bool gsView = false;
};

void rootModuleTakeBack(RootModuleProgress& done) {
  auto quietly = [](auto&& step) {
    try {
      step();
    } catch (...) {
    }
  };
  if (done.gsView)
    quietly([] {
      if (VyRxClass* gsView = rootModuleGsViewClass())
        gsView->removeExtension(VyAbstractViewPE::desc());
    });
  quietly([&] { vyDbUnregisterClassRows(vyDbRootModuleClassTable(), 0, done.rowsDone); });
  if (done.trueTypeEngine)
    quietly([] { rootModuleRegistry()->removeByKey(VyString(kRootTrueTypeEngineKey)); });
  g_pDbRootModule = done.previousRoot;
}

} // namespace

VyArray<VySmartPtr<VyRxObject>>& vyDbRootModuleMembers() {
  static VyArray<VySmartPtr<VyRxObject>> members;
  return members;
}

VyRxModule* vyDbRootModule() { return g_pDbRootModule; }

void VyDbRootModuleObject::initModule() {
  RootModuleProgress done;
  done.previousRoot = g_pDbRootModule;
  g_pDbRootModule = this;
  const VyDbClassRowTable& rows = vyDbRootModuleClassTable();
  // Registers the rows up to (not including) the named one.
  auto registerRowsUpTo = [&](const char16_t* end) {
    const size_t last = end ? vyDbClassRowIndex(rows, end) : rows.count;
    vyDbRegisterClassRows(rows, done.rowsDone, last);
    done.rowsDone = last;
  };
  try {
    VyRxDictionary* registry = rootModuleRegistry();
    registerRowsUpTo(kVyDbRootRowsContexts);
    // What stood under the key before is released by the put.
    registry->putByKey(VyString(kRootTrueTypeEngineKey), vyDbTrueTypeEngine());
    done.trueTypeEngine = true;
    registerRowsUpTo(kVyDbRootRowsAbstractView);
    // No font services object is published: text styles take a registered one for working fonts
    // and ask it for their default font as they are made, which nothing here can answer.
    registerRowsUpTo(kVyDbRootRowsLast);
    // The graphics system's view record may not exist: then there is nothing to extend.
    if (VyRxClass* gsView = rootModuleGsViewClass()) {
      gsView->addExtension(VyAbstractViewPE::desc(), vyDbAbstractViewPeForGsView());
      done.gsView = true;
    }
    registerRowsUpTo(nullptr);
  } catch (...) {
    rootModuleTakeBack(done);
    throw;
  }
}

void VyDbRootModuleObject::uninitModule() {
  if (g_pDbRootModule != this)
    vyrxThrowNotInitialized();
  // The stop goes on past a failing step; the first error is rethrown at the end.
  VyDbStopSteps step;
  const VyDbClassRowTable& rows = vyDbRootModuleClassTable();
  auto deleteRows = [&](const char16_t* const* names, size_t count) {
    for (size_t i = 0; i < count; ++i)
      step([&] { vyDbUnregisterClassRow(rows, names[i]); });
  };
  auto removeEntry = [&](const char16_t* key) {
    step([key] {
      if (VyRxDictionary* registry = vyrxSystemRegistry())
        registry->removeByKey(VyString(key));
    });
  };

  // Members first to last, then the value types they belong to.
  step([] { vyDbRootModuleMembers().clear(); });
  step([] {
    VyRxDictionary* classes = vyrxCachedClassDictionary();
    if (!classes)
      return;
    for (const char16_t* name : kRootValueTypeNames) {
      // A type that was never asked for was never made.
      VySmartPtr<VyRxObject> found = classes->getByKey(VyString(name));
      if (VyRxValueType* type = VyRxValueType::cast(found.get())) {
        found = nullptr;
        VyRxValueType::deleteRecord(type);
      }
    }
  });
  deleteRows(kRootStopLast, std::size(kRootStopLast));
  step([] {
    VyRxClass* gsView = rootModuleGsViewClass();
    if (gsView && VyAbstractViewPE::desc())
      gsView->removeExtension(VyAbstractViewPE::desc());
  });
  deleteRows(kRootStopAbstractView, std::size(kRootStopAbstractView));
  deleteRows(kRootStopServices, std::size(kRootStopServices));
  deleteRows(kRootStopInterfaces, std::size(kRootStopInterfaces));
  removeEntry(kRootTrueTypeEngineKey);
  deleteRows(kRootStopFonts, std::size(kRootStopFonts));
  g_pDbRootModule = nullptr;
  step.finish();
}

VyRxModule* vyDbRootModuleCreate(const VyString& moduleName) {
  return new VyRxStaticModule<VyDbRootModuleObject>(moduleName);
}

void vyDbAcquireModule(VyRxModule*& slot, const char16_t* name, VyRxModuleEntryFunc entry) {
  vyGiAcquireModule(slot, name, entry);
}

void vyDbReleaseModule(VyRxModule*& slot) { vyGiReleaseModule(slot); }

void vyDbRootModuleAcquire() {
  vyDbAcquireModule(g_pDbRootModule, kVyDbRootModuleName, &vyDbRootModuleCreate);
}

void vyDbRootModuleRelease() { vyDbReleaseModule(g_pDbRootModule); }
