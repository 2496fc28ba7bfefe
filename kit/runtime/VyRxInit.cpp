#include "VyRxInit.h"

#include "VyCodePage.h"
#include "VyError.h"
#include "VyMemoryStream.h"
#include "VyMutex.h"
#include "VyNumberConv.h"
#include "VyRxClass.h"
#include "VyRxDictionary.h"
#include "VyRxDynamicLinker.h"
#include "VyRxModule.h"
#include "VyRxSystemServices.h"
#include "VyRxValueType.h"
#include "VyStreamBuf.h"
#include "VyString.h"

namespace {

// The one linker; it owns exactly one reference, and its count doubles as the start count.
VyRxDynamicLinker* g_rxInitLinker = nullptr;
// Cached from the linker at the start, so that the accessors cost no reference traffic.
VyRxDictionary* g_rxInitRegistry = nullptr;
VyRxSystemServices* g_rxInitServices = nullptr;

VyString& rxInitFontServicesName() {
  static VyString name;
  return name;
}

constexpr const char16_t* kRxInitClassDictionaryKey = u"ClassDictionary";
constexpr const char16_t* kRxInitServiceDictionaryKey = u"ServiceDictionary";
constexpr const char16_t* kRxInitCryptoServicesKey = u"VyCryptoServices";

// One step of the start after the registry exists. A step with an init function runs it (a real
// class's rxInit, or an action on the registry); a step without one registers a bare record of
// the name whose parent is the record named by parent, for classes whose code lives elsewhere
// or is not there yet.
struct RxInitStep {
  const char16_t* name;
  const char16_t* parent;
  void (*init)();
  void (*uninit)();
};

void rxInitPutCryptoService();
void rxInitRemoveCryptoService();

// The label of the one registry action among the class steps.
constexpr const char16_t* kRxInitCryptoEntryStep = u"ServiceDictionary:VyCryptoServices";

// The value-type descriptors with the records "VyRxBoxedValue", "VyRxBoxedValueOnStack" and
// "VyRxValueType".
constexpr const char16_t* kRxInitValueTypesStep = u"ValueTypes";

// clang-format off
const RxInitStep kRxInitSteps[] = {
  // Crypto services.
  {u"VyCryptoServices", u"VyRxObject", nullptr, nullptr},
  {u"VyCryptoServicesWinImpl", u"VyCryptoServices", nullptr, nullptr},
  {kRxInitCryptoEntryStep, nullptr, rxInitPutCryptoService, rxInitRemoveCryptoService},
  // Commands and editor input.
  {u"VyEdCommandContext", u"VyRxObject", nullptr, nullptr},
  {u"VyEdCommand", u"VyRxObject", nullptr, nullptr},
  {u"VyEdCommandStackReactor", u"VyRxObject", nullptr, nullptr},
  {u"GroupHolder", u"VyRxObject", nullptr, nullptr},
  {u"VyEdCommandStack", u"VyRxObject", nullptr, nullptr},
  {u"VyEdUserIO", u"VyRxObject", nullptr, nullptr},
  {u"VyEdBaseUserIO", u"VyEdUserIO", nullptr, nullptr},
  {u"VyEdInputTracker", u"VyRxObject", nullptr, nullptr},
  {u"VyEdIntegerTracker", u"VyEdInputTracker", nullptr, nullptr},
  {u"VyEdRealTracker", u"VyEdInputTracker", nullptr, nullptr},
  {u"VyEdStringTracker", u"VyEdInputTracker", nullptr, nullptr},
  {u"VyEdPointTracker", u"VyEdInputTracker", nullptr, nullptr},
  {u"VyEdPointDefTracker", u"VyEdPointTracker", nullptr, nullptr},
  {u"VyEdColorTracker", u"VyEdInputTracker", nullptr, nullptr},
  {u"VySSetTracker", u"VyEdInputTracker", nullptr, nullptr},
  // Drawing interfaces, raster images and streams.
  {u"VyGiContext", u"VyRxObject", nullptr, nullptr},
  {u"VyGiMetafile", u"VyRxObject", nullptr, nullptr},
  {u"VyGiRasterImage", u"VyRxObject", nullptr, nullptr},
  {u"VyGiRasterImageParam", u"VyGiRasterImage", nullptr, nullptr},
  {u"VyRasterConvertPE", u"VyRxObject", nullptr, nullptr},
  {u"VyRasterProcessingServices", u"VyRxModule", nullptr, nullptr},
  {u"VyGiCommonDraw", u"VyRxObject", nullptr, nullptr},
  {u"VyGiWorldDraw", u"VyGiCommonDraw", nullptr, nullptr},
  {u"VyGiViewportDraw", u"VyGiCommonDraw", nullptr, nullptr},
  {u"VyGiGeometry", u"VyRxObject", nullptr, nullptr},
  {u"VyGiViewportGeometry", u"VyGiGeometry", nullptr, nullptr},
  {u"VyGiWorldGeometry", u"VyGiGeometry", nullptr, nullptr},
  {u"AcGiDrawable", u"VyRxObject", nullptr, nullptr},
  {u"VyGiDrawableTraits", u"VyRxObject", nullptr, nullptr},
  {u"VyGiSubEntityTraits", u"VyGiDrawableTraits", nullptr, nullptr},
  {u"VyGiMaterialTraits", u"VyGiDrawableTraits", nullptr, nullptr},
  {u"VyGiLayerTraits", u"VyGiDrawableTraits", nullptr, nullptr},
  {u"VyGiLinetypeTraits", u"VyGiDrawableTraits", nullptr, nullptr},
  {u"VyGiTextStyleTraits", u"VyGiDrawableTraits", nullptr, nullptr},
  {u"VyGiLightTraits", u"VyGiDrawableTraits", nullptr, nullptr},
  {u"VyGiViewportTraits", u"VyGiDrawableTraits", nullptr, nullptr},
  {u"VyGiVisualStyleTraits", u"VyGiDrawableTraits", nullptr, nullptr},
  {u"VyGiStandardLightTraits", u"VyGiLightTraits", nullptr, nullptr},
  {u"VyGiPointLightTraits", u"VyGiStandardLightTraits", nullptr, nullptr},
  {u"VyGiSpotLightTraits", u"VyGiStandardLightTraits", nullptr, nullptr},
  {u"VyGiDistantLightTraits", u"VyGiStandardLightTraits", nullptr, nullptr},
  {u"VyGiWebLightTraits", u"VyGiPointLightTraits", nullptr, nullptr},
  {u"VyGiRenderEnvironmentTraits", u"VyGiDrawableTraits", nullptr, nullptr},
  {u"VyGiRenderSettingsTraits", u"VyGiDrawableTraits", nullptr, nullptr},
  {u"VyGiMentalRayRenderSettingsTraits", u"VyGiRenderSettingsTraits", nullptr, nullptr},
  {u"VyGiRapidRTRenderSettingsTraits", u"VyGiRenderSettingsTraits", nullptr, nullptr},
  {u"VyGiSolidBackgroundTraits", u"VyGiDrawableTraits", nullptr, nullptr},
  {u"VyGiGradientBackgroundTraits", u"VyGiDrawableTraits", nullptr, nullptr},
  {u"VyGiImageBackgroundTraits", u"VyGiDrawableTraits", nullptr, nullptr},
  {u"VyGiGroundPlaneBackgroundTraits", u"VyGiDrawableTraits", nullptr, nullptr},
  {u"VyGiSkyBackgroundTraits", u"VyGiDrawableTraits", nullptr, nullptr},
  {u"VyGiIBLBackgroundTraits", u"VyGiDrawableTraits", nullptr, nullptr},
  {u"VyGiViewport", u"VyRxObject", nullptr, nullptr},
  {u"VyGsDevice", u"VyRxObject", nullptr, nullptr},
  {u"VyGsView", u"VyRxObject", nullptr, nullptr},
  {u"VyGsModel", u"VyRxObject", nullptr, nullptr},
  {u"VyGsCache", u"VyRxObject", nullptr, nullptr},
  {u"VyGiSelfGdiDrawable", u"VyRxObject", nullptr, nullptr},
  {u"VyStreamBuf", nullptr, VyStreamBuf::rxInit, VyStreamBuf::rxUninit},
  {u"VyMemoryStream", nullptr, VyMemoryStream::rxInit, VyMemoryStream::rxUninit},
  {u"VyFlatMemStream", u"VyStreamBuf", nullptr, nullptr},
  {u"VyFont", u"VyRxObject", nullptr, nullptr},
  // Textures, visual styles and fills.
  {u"VyGiMaterialTexture", u"VyRxObject", nullptr, nullptr},
  {u"VyGiImageTexture", u"VyGiMaterialTexture", nullptr, nullptr},
  {u"VyGiImageFileTexture", u"VyGiImageTexture", nullptr, nullptr},
  {u"VyGiRasterImageTexture", u"VyGiImageTexture", nullptr, nullptr},
  {u"VyGiProceduralTexture", u"VyGiMaterialTexture", nullptr, nullptr},
  {u"VyGiWoodTexture", u"VyGiProceduralTexture", nullptr, nullptr},
  {u"VyGiMarbleTexture", u"VyGiProceduralTexture", nullptr, nullptr},
  {u"VyGiVariant", u"VyRxObject", nullptr, nullptr},
  {u"VyGiGenericTexture", u"VyGiProceduralTexture", nullptr, nullptr},
  {u"VyGiFaceStyle", u"VyRxObject", nullptr, nullptr},
  {u"VyGiEdgeStyle", u"VyRxObject", nullptr, nullptr},
  {u"VyGiDisplayStyle", u"VyRxObject", nullptr, nullptr},
  {u"VyGiVisualStyle", u"VyRxObject", nullptr, nullptr},
  {u"VyGiToneOperatorParameters", u"VyRxObject", nullptr, nullptr},
  {u"VyGiPhotographicExposureParameters", u"VyGiToneOperatorParameters", nullptr, nullptr},
  {u"VyGiFill", u"VyRxObject", nullptr, nullptr},
  {u"VyGiHatchPattern", u"VyGiFill", nullptr, nullptr},
  // Graphics-system modules, plot styles, Lisp and protocol reactors.
  {u"VyGsLight", u"VyRxObject", nullptr, nullptr},
  {u"VyGsModule", u"VyRxModule", nullptr, nullptr},
  {u"VyPsPlotStyleServices", u"VyRxModule", nullptr, nullptr},
  {u"VyPsPlotStyleTable", u"VyRxObject", nullptr, nullptr},
  {u"VyPsPlotStyle", u"VyRxObject", nullptr, nullptr},
  {u"VyEdLispEngineReactor", u"VyRxObject", nullptr, nullptr},
  {u"VyEdLispEngine", u"VyRxObject", nullptr, nullptr},
  {u"VyEdLispModule", u"VyRxModule", nullptr, nullptr},
  {u"VyRxProtocolReactor", u"VyRxObject", nullptr, nullptr},
  {u"VyRxProtocolReactorIterator", u"VyRxObject", nullptr, nullptr},
  {u"VyRxProtocolReactorList", u"VyRxObject", nullptr, nullptr},
  {u"VyRxProtocolReactorListIterator", u"VyRxObject", nullptr, nullptr},
  {u"VyRxProtocolReactorManager", u"VyRxObject", nullptr, nullptr},
  {u"VyRxProtocolReactorManagerFactory", u"VyRxObject", nullptr, nullptr},
  // Services, overrules, selection sets, fonts and units.
  {u"VyRxRasterServices", u"VyRxModule", nullptr, nullptr},
  {u"VyRxPdfToRasterServices", u"VyRxModule", nullptr, nullptr},
  {u"VyPdf2ImageConverter", u"VyRxObject", nullptr, nullptr},
  {u"VyRxOverrule", u"VyRxObject", nullptr, nullptr},
  {u"VyGiDrawableOverrule", u"VyRxOverrule", nullptr, nullptr},
  {u"VyRxThreadPoolService", u"VyRxModule", nullptr, nullptr},
  {u"VySelectionSetIterator", u"VyRxObject", nullptr, nullptr},
  {u"VySelectionSet", u"VyRxObject", nullptr, nullptr},
  {u"VyFontServices", u"VyRxObject", nullptr, nullptr},
  {u"VyUnitsFormatter", u"VyRxObject", nullptr, nullptr},
  {u"VyGiLightTraitsVpDep", u"VyGiDrawableTraits", nullptr, nullptr},
  // Reflection: boxed values, value types, attributes, members and properties.
  {kRxInitValueTypesStep, nullptr, vyrxInitValueTypes, vyrxUninitValueTypes},
  {u"VyRxAttribute", u"VyRxObject", nullptr, nullptr},
  {u"VyRxResourceLoader", u"VyRxObject", nullptr, nullptr},
  {u"VyRxLocalizedNameAttribute", u"VyRxAttribute", nullptr, nullptr},
  {u"VyRxAlternateLocalizedNameAttribute", u"VyRxLocalizedNameAttribute", nullptr, nullptr},
  {u"VyRxUiPlacementAttribute", u"VyRxAttribute", nullptr, nullptr},
  {u"VyRxLMVAttribute", u"VyRxAttribute", nullptr, nullptr},
  {u"VyRxDescriptionAttribute", u"VyRxAttribute", nullptr, nullptr},
  {u"VyRxRefersToAttribute", u"VyRxAttribute", nullptr, nullptr},
  {u"VyRxCOMAttribute", u"VyRxAttribute", nullptr, nullptr},
  {u"VyRxFilePathAttribute", u"VyRxAttribute", nullptr, nullptr},
  {u"VyRxFlagsAttribute", u"VyRxAttribute", nullptr, nullptr},
  {u"VyRxUnitTypeAttribute", u"VyRxAttribute", nullptr, nullptr},
  {u"VyRxUseDialogForReferredCollectionAttribute", u"VyRxAttribute", nullptr, nullptr},
  {u"VyRxUiCascadingContextMenuAttribute", u"VyRxAttribute", nullptr, nullptr},
  {u"VyRxCumulativeAttribute", u"VyRxAttribute", nullptr, nullptr},
  {u"VyRxAffinityAttribute", u"VyRxAttribute", nullptr, nullptr},
  {u"VyRxTypePromotionAttribute", u"VyRxAttribute", nullptr, nullptr},
  {u"VyRxUnionTypeAttribute", u"VyRxAttribute", nullptr, nullptr},
  {u"VyRxDefaultValueAttribute", u"VyRxAttribute", nullptr, nullptr},
  {u"VyRxHierarchyLevelAttribute", u"VyRxAttribute", nullptr, nullptr},
  {u"VyRxDisplayAsAttribute", u"VyRxAttribute", nullptr, nullptr},
  {u"VyRxMember", u"VyRxObject", nullptr, nullptr},
  {u"VyRxEnumTag", u"VyRxMember", nullptr, nullptr},
  {u"VyRxMemberQueryContext", u"VyRxObject", nullptr, nullptr},
  {u"VyRxFacetProvider", u"VyRxObject", nullptr, nullptr},
  {u"VyRxMemberOverrule", u"VyRxObject", nullptr, nullptr},
  {u"VyRxMethod", u"VyRxMember", nullptr, nullptr},
  {u"VyRxPropertyBase", u"VyRxMember", nullptr, nullptr},
  {u"VyRxProperty", u"VyRxPropertyBase", nullptr, nullptr},
  {u"VyRxPropertyOverrule", u"VyRxMemberOverrule", nullptr, nullptr},
  {u"VyRxPromotingQueryContext", u"VyRxMemberQueryContext", nullptr, nullptr},
  {u"VyRxValueIterator", u"VyRxObject", nullptr, nullptr},
  {u"VyRxCollectionProperty", u"VyRxPropertyBase", nullptr, nullptr},
  {u"VyRxCollectionPropertyOverrule", u"VyRxMemberOverrule", nullptr, nullptr},
  {u"VyRxIndexedProperty", u"VyRxCollectionProperty", nullptr, nullptr},
  {u"VyRxDictionaryProperty", u"VyRxCollectionProperty", nullptr, nullptr},
  {u"VyRxCategory", u"VyRxMember", nullptr, nullptr},
};

// The order in which the stop takes the steps down. A step missing here is taken down after
// these, in reverse start order.
const char16_t* const kRxInitStopOrder[] = {
  // Reflection.
  kRxInitValueTypesStep, u"VyRxCategory",
  u"VyRxResourceLoader", u"VyRxLocalizedNameAttribute", u"VyRxAlternateLocalizedNameAttribute",
  u"VyRxUiPlacementAttribute", u"VyRxLMVAttribute", u"VyRxDescriptionAttribute",
  u"VyRxRefersToAttribute", u"VyRxCOMAttribute", u"VyRxFilePathAttribute", u"VyRxFlagsAttribute",
  u"VyRxUnitTypeAttribute", u"VyRxUseDialogForReferredCollectionAttribute",
  u"VyRxUiCascadingContextMenuAttribute", u"VyRxCumulativeAttribute", u"VyRxAffinityAttribute",
  u"VyRxTypePromotionAttribute", u"VyRxUnionTypeAttribute", u"VyRxDefaultValueAttribute",
  u"VyRxHierarchyLevelAttribute", u"VyRxDisplayAsAttribute",
  u"VyRxAttribute",
  u"VyRxMember", u"VyRxEnumTag", u"VyRxMemberQueryContext", u"VyRxFacetProvider",
  u"VyRxMemberOverrule", u"VyRxMethod",
  u"VyRxPropertyBase", u"VyRxProperty", u"VyRxPropertyOverrule", u"VyRxPromotingQueryContext",
  u"VyRxValueIterator", u"VyRxCollectionProperty", u"VyRxCollectionPropertyOverrule",
  u"VyRxIndexedProperty", u"VyRxDictionaryProperty",
  // Services, overrules, selection sets.
  u"VyUnitsFormatter", u"VyFontServices",
  u"VySelectionSet", u"VySelectionSetIterator", u"VyGiDrawableOverrule", u"VyRxOverrule",
  u"VyRxThreadPoolService", u"VyRxRasterServices", u"VyPdf2ImageConverter",
  u"VyRxPdfToRasterServices",
  // Protocol reactors, in the order they were made.
  u"VyRxProtocolReactor", u"VyRxProtocolReactorIterator", u"VyRxProtocolReactorList",
  u"VyRxProtocolReactorListIterator", u"VyRxProtocolReactorManager",
  u"VyRxProtocolReactorManagerFactory",
  // Commands and editor input, derived records first.
  u"VySSetTracker", u"VyEdColorTracker", u"VyEdPointDefTracker", u"VyEdPointTracker",
  u"VyEdStringTracker", u"VyEdRealTracker", u"VyEdIntegerTracker", u"VyEdInputTracker",
  u"VyEdBaseUserIO", u"VyEdUserIO", u"VyEdCommandStack", u"GroupHolder",
  u"VyEdCommandStackReactor", u"VyEdCommand", u"VyEdCommandContext",
  // Drawing interfaces up to the viewport, derived records first.
  u"VyGiLightTraitsVpDep", u"VyGiViewport",
  u"VyGiIBLBackgroundTraits", u"VyGiSkyBackgroundTraits", u"VyGiGroundPlaneBackgroundTraits",
  u"VyGiImageBackgroundTraits", u"VyGiGradientBackgroundTraits", u"VyGiSolidBackgroundTraits",
  u"VyGiRapidRTRenderSettingsTraits", u"VyGiMentalRayRenderSettingsTraits",
  u"VyGiRenderSettingsTraits", u"VyGiRenderEnvironmentTraits", u"VyGiWebLightTraits",
  u"VyGiDistantLightTraits", u"VyGiSpotLightTraits", u"VyGiPointLightTraits",
  u"VyGiStandardLightTraits", u"VyGiVisualStyleTraits", u"VyGiViewportTraits",
  u"VyGiLightTraits", u"VyGiTextStyleTraits", u"VyGiLinetypeTraits", u"VyGiLayerTraits",
  u"VyGiMaterialTraits", u"VyGiSubEntityTraits", u"VyGiDrawableTraits", u"AcGiDrawable",
  u"VyGiWorldGeometry", u"VyGiViewportGeometry", u"VyGiGeometry", u"VyGiViewportDraw",
  u"VyGiWorldDraw", u"VyGiCommonDraw", u"VyRasterProcessingServices", u"VyRasterConvertPE",
  u"VyGiRasterImageParam", u"VyGiRasterImage", u"VyGiMetafile", u"VyGiContext",
  u"VyGsDevice", u"VyGsView", u"VyGsCache", u"VyGsModel",
  u"VyGiSelfGdiDrawable", u"VyFlatMemStream", u"VyMemoryStream", u"VyStreamBuf",
  u"VyFont",
  // Textures, visual styles and fills, derived records first.
  u"VyGiHatchPattern", u"VyGiFill", u"VyGiPhotographicExposureParameters",
  u"VyGiToneOperatorParameters", u"VyGiVisualStyle", u"VyGiDisplayStyle", u"VyGiEdgeStyle",
  u"VyGiFaceStyle", u"VyGiGenericTexture", u"VyGiVariant", u"VyGiMarbleTexture",
  u"VyGiWoodTexture", u"VyGiProceduralTexture", u"VyGiRasterImageTexture",
  u"VyGiImageFileTexture", u"VyGiImageTexture", u"VyGiMaterialTexture",
  u"VyGsLight", u"VyGsModule", u"VyPsPlotStyleServices", u"VyPsPlotStyleTable", u"VyPsPlotStyle",
  u"VyEdLispEngineReactor", u"VyEdLispEngine", u"VyEdLispModule",
  kRxInitCryptoEntryStep, u"VyCryptoServicesWinImpl", u"VyCryptoServices",
};
// clang-format on

constexpr size_t kRxInitStepCount = sizeof(kRxInitSteps) / sizeof(kRxInitSteps[0]);

// Records of the bare steps, and which steps are up (so that a failed start or stop can be
// taken back or finished).
VyRxClass* g_rxInitBareRecords[kRxInitStepCount] = {};
bool g_rxInitStepUp[kRxInitStepCount] = {};

// The records that exist before the registry, in start order.
struct RxInitCoreClass {
  void (*init)();
  void (*uninit)();
};
const RxInitCoreClass kRxInitCoreClasses[] = {
    {VyRxClass::rxInit, VyRxClass::rxUninit},
    {VyRxIterator::rxInit, VyRxIterator::rxUninit},
    {VyRxDictionaryIterator::rxInit, VyRxDictionaryIterator::rxUninit},
    {VyRxDictionary::rxInit, VyRxDictionary::rxUninit},
    {VyRxModule::rxInit, VyRxModule::rxUninit},
    {VyRxDLinkerReactor::rxInit, VyRxDLinkerReactor::rxUninit},
    {VyRxDynamicLinker::rxInit, VyRxDynamicLinker::rxUninit},
};
constexpr size_t kRxInitCoreCount = sizeof(kRxInitCoreClasses) / sizeof(kRxInitCoreClasses[0]);
bool g_rxInitCoreUp[kRxInitCoreCount] = {};

// Stop order of the core records: the linker's three, then the dictionary's, then the class's.
constexpr size_t kRxInitCoreStopOrder[] = {4, 5, 6, 3, 2, 1, 0};

bool rxInitSameName(const char16_t* a, const char16_t* b) {
  while (*a && *a == *b) {
    ++a;
    ++b;
  }
  return *a == *b;
}

VySmartPtr<VyRxDictionary> rxInitRegistryDictionary(const char16_t* key) {
  if (!g_rxInitRegistry)
    return VySmartPtr<VyRxDictionary>();
  return VySmartPtr<VyRxDictionary>::query(g_rxInitRegistry->getByKey(VyString(key)).get());
}

// A parent record by name: the three that are never in the class dictionary directly, every
// other one from it.
VyRxClass* rxInitParentRecord(const char16_t* name) {
  if (rxInitSameName(name, u"VyRxObject"))
    return VyRxObject::desc();
  if (rxInitSameName(name, u"VyRxModule"))
    return VyRxModule::desc();
  if (rxInitSameName(name, u"VyRxClass"))
    return VyRxClass::desc();
  VyRxDictionary* classes = vyrxCachedClassDictionary();
  VyRxClass* parent = classes ? VyRxClass::cast(classes->getByKey(VyString(name)).get()) : nullptr;
  if (!parent)
    vyrxThrowNotInitialized();
  return parent; // the dictionary keeps it alive
}

void rxInitPutCryptoService() {
  VySmartPtr<VyRxDictionary> services = vyrxServiceDictionary();
  VyRxDictionary* classes = vyrxCachedClassDictionary();
  VySmartPtr<VyRxObject> record =
      classes ? classes->getByKey(VyString(u"VyCryptoServicesWinImpl")) : VySmartPtr<VyRxObject>();
  if (!services || !record)
    vyrxThrowNotInitialized();
  services->putByKey(VyString(kRxInitCryptoServicesKey), record.get());
}

void rxInitRemoveCryptoService() {
  if (VySmartPtr<VyRxDictionary> services = vyrxServiceDictionary())
    services->removeByKey(VyString(kRxInitCryptoServicesKey));
}

void rxInitStepUp(size_t i) {
  const RxInitStep& step = kRxInitSteps[i];
  if (step.init)
    step.init();
  else
    vyrxInitClass(g_rxInitBareRecords[i], step.name, rxInitParentRecord(step.parent));
  g_rxInitStepUp[i] = true;
}

// A step whose record is already gone (255) counts as down, so that a repeated stop goes on.
void rxInitStepDown(size_t i) {
  if (!g_rxInitStepUp[i])
    return;
  const RxInitStep& step = kRxInitSteps[i];
  try {
    if (step.init)
      step.uninit();
    else
      vyrxUninitClass(g_rxInitBareRecords[i]);
  } catch (const VyError& err) {
    if (err.resultCode() == eNotInitializedYet)
      g_rxInitStepUp[i] = false;
    throw;
  }
  g_rxInitStepUp[i] = false;
}

void rxInitCoreDown(size_t i) {
  if (!g_rxInitCoreUp[i])
    return;
  try {
    kRxInitCoreClasses[i].uninit();
  } catch (const VyError& err) {
    if (err.resultCode() == eNotInitializedYet)
      g_rxInitCoreUp[i] = false;
    throw;
  }
  g_rxInitCoreUp[i] = false;
}

// Drops the class and service dictionaries and the linker (with the registry).
void rxInitRegistryDown() {
  vyrxSetCachedClassDictionary(nullptr);
  if (g_rxInitRegistry) {
    g_rxInitRegistry->removeByKey(VyString(kRxInitServiceDictionaryKey));
    g_rxInitRegistry->removeByKey(VyString(kRxInitClassDictionaryKey));
  }
  VyRxDynamicLinker* linker = g_rxInitLinker;
  g_rxInitLinker = nullptr;
  g_rxInitRegistry = nullptr;
  g_rxInitServices = nullptr;
  if (linker)
    linker->releaseReference();
}

void rxInitProcessDown() {
  rxInitFontServicesName().clear();
  vyCodePageStop();
  vyThreadsCounterFreeAttributes();
}

// Takes back whatever a failed start had done, newest first. Errors while doing so are
// swallowed: the start's own error is the one that matters.
void rxInitRollBack() {
  for (size_t i = kRxInitStepCount; i-- > 0;) {
    try {
      rxInitStepDown(i);
    } catch (...) {
      g_rxInitStepUp[i] = false;
    }
  }
  try {
    rxInitRegistryDown();
  } catch (...) {
  }
  for (size_t i = kRxInitCoreCount; i-- > 0;) {
    try {
      rxInitCoreDown(i);
    } catch (...) {
      g_rxInitCoreUp[i] = false;
    }
  }
  try {
    rxInitProcessDown();
  } catch (...) {
  }
}

void rxInitStart(VyRxSystemServices* services) {
  vyCodePageStart();
  vyCheckPow5Table();
  rxInitFontServicesName() = u"VyDbFontServices";
  vyrxSetCachedClassDictionary(nullptr);

  // These records exist before any dictionary, so none of them is entered in one.
  for (size_t i = 0; i < kRxInitCoreCount; ++i) {
    kRxInitCoreClasses[i].init();
    g_rxInitCoreUp[i] = true;
  }

  VyRxDynamicLinkerPtr linker = vyrxNewDynamicLinker(services);
  g_rxInitLinker = linker.detach();
  g_rxInitRegistry = g_rxInitLinker->systemRegistry().get();
  g_rxInitServices = g_rxInitLinker->systemServices().get();

  VySmartPtr<VyRxDictionary> classes = vyrxNewCaseInsensitiveDictionary();
  g_rxInitRegistry->putByKey(VyString(kRxInitClassDictionaryKey), classes.get());
  g_rxInitRegistry->putByKey(VyString(kRxInitServiceDictionaryKey),
                             vyrxNewCaseInsensitiveDictionary().get());
  // From here on every record created is entered in the class dictionary.
  vyrxSetCachedClassDictionary(classes.get());

  for (size_t i = 0; i < kRxInitStepCount; ++i)
    rxInitStepUp(i);
}

} // namespace

bool vyrxInitialize(VyRxSystemServices* services) {
  if (g_rxInitLinker) {
    g_rxInitLinker->addReference();
    return false;
  }
  try {
    rxInitStart(services);
  } catch (...) {
    rxInitRollBack();
    throw;
  }
  return true;
}

void vyrxUninitialize() {
  if (!g_rxInitLinker)
    vyrxThrowNotInitialized();
  if (g_rxInitLinker->referenceCount() != 1) {
    g_rxInitLinker->releaseReference();
    return;
  }

  if (!g_rxInitLinker->unloadUnreferenced()) {
    VyString text(u"Can't unload locked modules\n");
    text += u"Locked modules:\n";
    text += vyrxListModules(g_rxInitLinker);
    throw VyError(text);
  }

  for (const char16_t* name : kRxInitStopOrder) {
    for (size_t i = 0; i < kRxInitStepCount; ++i) {
      if (rxInitSameName(kRxInitSteps[i].name, name)) {
        rxInitStepDown(i);
        break;
      }
    }
  }
  for (size_t i = kRxInitStepCount; i-- > 0;)
    rxInitStepDown(i);

  rxInitRegistryDown();
  for (size_t i : kRxInitCoreStopOrder)
    rxInitCoreDown(i);
  rxInitProcessDown();
}

VyRxDictionary* vyrxSystemRegistry() { return g_rxInitRegistry; }

VySmartPtr<VyRxDictionary> vyrxClassDictionary() {
  return rxInitRegistryDictionary(kRxInitClassDictionaryKey);
}

VySmartPtr<VyRxDictionary> vyrxServiceDictionary() {
  return rxInitRegistryDictionary(kRxInitServiceDictionaryKey);
}

VyRxSystemServices* vyrxSystemServices() { return g_rxInitServices; }

VySmartPtr<VyRxDictionary> vyrxCreateDictionary() {
  VyRxClass* record = VyRxDictionary::desc();
  if (!record)
    vyrxThrowNotInitialized();
  return VySmartPtr<VyRxDictionary>(record->create());
}

const VyString& vyrxFontServicesName() { return rxInitFontServicesName(); }

VyRxDynamicLinker* vyrxDynamicLinker() { return g_rxInitLinker; }
