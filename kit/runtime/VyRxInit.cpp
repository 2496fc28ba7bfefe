#include "kit/runtime/VyRxInit.h"

#include "kit/runtime/VyCodePage.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyMemoryStream.h"
#include "kit/runtime/VyMutex.h"
#include "kit/runtime/VyNumberConv.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxDictionary.h"
#include "kit/runtime/VyRxDynamicLinker.h"
#include "kit/runtime/VyRxModule.h"
#include "kit/runtime/VyRxSystemServices.h"
#include "kit/runtime/VyRxValueType.h"
#include "kit/runtime/VyRxMember.h"
#include "kit/runtime/VyFlatMemStream.h"
#include "kit/runtime/VyUnitsFormatter.h"
#include "kit/runtime/VyCryptoServices.h"
#include "kit/runtime/VyGiCommonDraw.h"
#include "kit/runtime/VyGiContext.h"
#include "kit/runtime/VyGiDrawable.h"
#include "kit/runtime/VyGiDrawableTraits.h"
#include "kit/runtime/VyGiGeometry.h"
#include "kit/runtime/VyGiViewport.h"
#include "kit/runtime/VyGsCache.h"
#include "kit/runtime/VyGsView.h"
#include "kit/runtime/VyRxOverrule.h"
#include "kit/runtime/VyFontServices.h"
#include "kit/runtime/VyEdCommandStack.h"
#include "kit/runtime/VyEdInterfaces.h"
#include "kit/runtime/VyGiFill.h"
#include "kit/runtime/VyGiMaterialTexture.h"
#include "kit/runtime/VyRxProtocolReactor.h"
#include "kit/runtime/VyGiRasterImage.h"
#include "kit/runtime/VyStreamBuf.h"
#include "kit/runtime/VyString.h"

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

// Groups of records made by their own init functions, and the registry entries of the start.
constexpr const char16_t* kRxInitCommandClassesStep = u"CommandClasses";
constexpr const char16_t* kRxInitCommandStackEntryStep = u"Registry:VYRX_REGISTERED_COMMANDS";
constexpr const char16_t* kRxInitLispClassesStep = u"LispClasses";
constexpr const char16_t* kRxInitReactorClassesStep = u"ProtocolReactorClasses";
constexpr const char16_t* kRxInitReactorEntryStep = u"ServiceDictionary:ProtocolReactorManager";
constexpr const char16_t* kRxInitSelectionSetClassesStep = u"SelectionSetClasses";
constexpr const char16_t* kRxInitTextureStyleClassesStep = u"TextureAndStyleClasses";
void rxInitPutCommandStack();
void rxInitRemoveCommandStack();
void rxInitPutReactorFactory();
void rxInitRemoveReactorFactory();

// The value-type descriptors with the records "VyRxBoxedValue", "VyRxBoxedValueOnStack" and
// "VyRxValueType".
constexpr const char16_t* kRxInitValueTypesStep = u"ValueTypes";
// Attributes, members, properties and member queries.
constexpr const char16_t* kRxInitReflectionStep = u"Reflection";

// clang-format off
const RxInitStep kRxInitSteps[] = {
  // Crypto services.
  {u"VyCryptoServices", nullptr, VyCryptoServices::rxInit, VyCryptoServices::rxUninit},
  {u"VyCryptoServicesWinImpl", nullptr, VyCryptoServicesWinImpl::rxInit, VyCryptoServicesWinImpl::rxUninit},
  {kRxInitCryptoEntryStep, nullptr, rxInitPutCryptoService, rxInitRemoveCryptoService},
  // Commands and editor input.
  {kRxInitCommandClassesStep, nullptr, vyedInitCommandClasses, vyedUninitCommandClasses},
  {kRxInitCommandStackEntryStep, nullptr, rxInitPutCommandStack, rxInitRemoveCommandStack},
  // Drawing interfaces, raster images and streams.
  {u"VyGiContext", nullptr, VyGiContext::rxInit, VyGiContext::rxUninit},
  {u"VyGiMetafile", u"VyRxObject", nullptr, nullptr},
  {u"VyGiRasterImage", nullptr, VyGiRasterImage::rxInit, VyGiRasterImage::rxUninit},
  {u"VyGiRasterImageParam", nullptr, VyGiRasterImageParam::rxInit, VyGiRasterImageParam::rxUninit},
  {u"VyRasterConvertPE", nullptr, VyRasterConvertPE::rxInit, VyRasterConvertPE::rxUninit},
  {u"VyRasterProcessingServices", nullptr, VyRasterProcessingServices::rxInit, VyRasterProcessingServices::rxUninit},
  {u"VyGiCommonDraw", nullptr, VyGiCommonDraw::rxInit, VyGiCommonDraw::rxUninit},
  {u"VyGiWorldDraw", nullptr, VyGiWorldDraw::rxInit, VyGiWorldDraw::rxUninit},
  {u"VyGiViewportDraw", nullptr, VyGiViewportDraw::rxInit, VyGiViewportDraw::rxUninit},
  {u"VyGiGeometry", nullptr, VyGiGeometry::rxInit, VyGiGeometry::rxUninit},
  {u"VyGiViewportGeometry", nullptr, VyGiViewportGeometry::rxInit, VyGiViewportGeometry::rxUninit},
  {u"VyGiWorldGeometry", nullptr, VyGiWorldGeometry::rxInit, VyGiWorldGeometry::rxUninit},
  {u"AcGiDrawable", nullptr, VyGiDrawable::rxInit, VyGiDrawable::rxUninit},
  {u"VyGiDrawableTraits", nullptr, VyGiDrawableTraits::rxInit, VyGiDrawableTraits::rxUninit},
  {u"VyGiSubEntityTraits", nullptr, VyGiSubEntityTraits::rxInit, VyGiSubEntityTraits::rxUninit},
  {u"VyGiMaterialTraits", nullptr, VyGiMaterialTraits::rxInit, VyGiMaterialTraits::rxUninit},
  {u"VyGiLayerTraits", nullptr, VyGiLayerTraits::rxInit, VyGiLayerTraits::rxUninit},
  {u"VyGiLinetypeTraits", nullptr, VyGiLinetypeTraits::rxInit, VyGiLinetypeTraits::rxUninit},
  {u"VyGiTextStyleTraits", nullptr, VyGiTextStyleTraits::rxInit, VyGiTextStyleTraits::rxUninit},
  {u"VyGiLightTraits", nullptr, VyGiLightTraits::rxInit, VyGiLightTraits::rxUninit},
  {u"VyGiViewportTraits", nullptr, VyGiViewportTraits::rxInit, VyGiViewportTraits::rxUninit},
  {u"VyGiVisualStyleTraits", u"VyGiDrawableTraits", nullptr, nullptr},
  {u"VyGiStandardLightTraits", nullptr, VyGiStandardLightTraits::rxInit, VyGiStandardLightTraits::rxUninit},
  {u"VyGiPointLightTraits", nullptr, VyGiPointLightTraits::rxInit, VyGiPointLightTraits::rxUninit},
  {u"VyGiSpotLightTraits", nullptr, VyGiSpotLightTraits::rxInit, VyGiSpotLightTraits::rxUninit},
  {u"VyGiDistantLightTraits", nullptr, VyGiDistantLightTraits::rxInit, VyGiDistantLightTraits::rxUninit},
  {u"VyGiWebLightTraits", nullptr, VyGiWebLightTraits::rxInit, VyGiWebLightTraits::rxUninit},
  {u"VyGiRenderEnvironmentTraits", nullptr, VyGiRenderEnvironmentTraits::rxInit, VyGiRenderEnvironmentTraits::rxUninit},
  {u"VyGiRenderSettingsTraits", nullptr, VyGiRenderSettingsTraits::rxInit, VyGiRenderSettingsTraits::rxUninit},
  {u"VyGiMentalRayRenderSettingsTraits", nullptr, VyGiMentalRayRenderSettingsTraits::rxInit, VyGiMentalRayRenderSettingsTraits::rxUninit},
  {u"VyGiRapidRTRenderSettingsTraits", nullptr, VyGiRapidRTRenderSettingsTraits::rxInit, VyGiRapidRTRenderSettingsTraits::rxUninit},
  {u"VyGiSolidBackgroundTraits", nullptr, VyGiSolidBackgroundTraits::rxInit, VyGiSolidBackgroundTraits::rxUninit},
  {u"VyGiGradientBackgroundTraits", nullptr, VyGiGradientBackgroundTraits::rxInit, VyGiGradientBackgroundTraits::rxUninit},
  {u"VyGiImageBackgroundTraits", nullptr, VyGiImageBackgroundTraits::rxInit, VyGiImageBackgroundTraits::rxUninit},
  {u"VyGiGroundPlaneBackgroundTraits", nullptr, VyGiGroundPlaneBackgroundTraits::rxInit, VyGiGroundPlaneBackgroundTraits::rxUninit},
  {u"VyGiSkyBackgroundTraits", nullptr, VyGiSkyBackgroundTraits::rxInit, VyGiSkyBackgroundTraits::rxUninit},
  {u"VyGiIBLBackgroundTraits", nullptr, VyGiIBLBackgroundTraits::rxInit, VyGiIBLBackgroundTraits::rxUninit},
  {u"VyGiViewport", nullptr, VyGiViewport::rxInit, VyGiViewport::rxUninit},
  {u"VyGsDevice", u"VyRxObject", nullptr, nullptr},
  {u"VyGsView", nullptr, VyGsView::rxInit, VyGsView::rxUninit},
  {u"VyGsModel", u"VyRxObject", nullptr, nullptr},
  {u"VyGsCache", nullptr, VyGsCache::rxInit, VyGsCache::rxUninit},
  {u"VyGiSelfGdiDrawable", nullptr, VyGiSelfGdiDrawable::rxInit, VyGiSelfGdiDrawable::rxUninit},
  {u"VyStreamBuf", nullptr, VyStreamBuf::rxInit, VyStreamBuf::rxUninit},
  {u"VyMemoryStream", nullptr, VyMemoryStream::rxInit, VyMemoryStream::rxUninit},
  {u"VyFlatMemStream", nullptr, VyFlatMemStream::rxInit, VyFlatMemStream::rxUninit},
  {u"VyFont", nullptr, VyFont::rxInit, VyFont::rxUninit},
  // Textures, visual styles and fills.
  {kRxInitTextureStyleClassesStep, nullptr, vyGiInitTextureAndStyleClasses, vyGiUninitTextureAndStyleClasses},
  {u"VyGiFill", nullptr, VyGiFill::rxInit, VyGiFill::rxUninit},
  {u"VyGiHatchPattern", nullptr, VyGiHatchPattern::rxInit, VyGiHatchPattern::rxUninit},
  // Graphics-system modules, plot styles, Lisp and protocol reactors.
  {u"VyGsLight", u"VyRxObject", nullptr, nullptr},
  {u"VyGsModule", u"VyRxModule", nullptr, nullptr},
  {u"VyPsPlotStyleServices", u"VyRxModule", nullptr, nullptr},
  {u"VyPsPlotStyleTable", u"VyRxObject", nullptr, nullptr},
  {u"VyPsPlotStyle", u"VyRxObject", nullptr, nullptr},
  {kRxInitLispClassesStep, nullptr, vyedInitLispClasses, vyedUninitLispClasses},
  {kRxInitReactorClassesStep, nullptr, vyrxInitProtocolReactorClasses, vyrxUninitProtocolReactorClasses},
  {kRxInitReactorEntryStep, nullptr, rxInitPutReactorFactory, rxInitRemoveReactorFactory},
  // Services, overrules, selection sets, fonts and units.
  {u"VyRxRasterServices", nullptr, VyRxRasterServices::rxInit, VyRxRasterServices::rxUninit},
  {u"VyRxPdfToRasterServices", u"VyRxModule", nullptr, nullptr},
  {u"VyPdf2ImageConverter", u"VyRxObject", nullptr, nullptr},
  {u"VyRxOverrule", nullptr, VyRxOverrule::rxInit, VyRxOverrule::rxUninit},
  {u"VyGiDrawableOverrule", nullptr, VyGiDrawableOverrule::rxInit, VyGiDrawableOverrule::rxUninit},
  {u"VyRxThreadPoolService", u"VyRxModule", nullptr, nullptr},
  {kRxInitSelectionSetClassesStep, nullptr, vyedInitSelectionSetClasses, vyedUninitSelectionSetClasses},
  {u"VyFontServices", nullptr, VyFontServices::rxInit, VyFontServices::rxUninit},
  {u"VyUnitsFormatter", nullptr, VyUnitsFormatter::rxInit, VyUnitsFormatter::rxUninit},
  {u"VyGiLightTraitsVpDep", nullptr, VyGiLightTraitsVpDep::rxInit, VyGiLightTraitsVpDep::rxUninit},
  // Reflection: boxed values, value types, attributes, members and properties.
  {kRxInitValueTypesStep, nullptr, vyrxInitValueTypes, vyrxUninitValueTypes},
  {kRxInitReflectionStep, nullptr, vyrxInitReflectionClasses, vyrxUninitReflectionClasses},
};

// The order in which the stop takes the steps down. A step missing here is taken down after
// these, in reverse start order.
const char16_t* const kRxInitStopOrder[] = {
  // Reflection.
  kRxInitValueTypesStep, kRxInitReflectionStep,
  // Services, overrules, selection sets.
  u"VyUnitsFormatter", u"VyFontServices",
  kRxInitSelectionSetClassesStep, u"VyGiDrawableOverrule", u"VyRxOverrule",
  u"VyRxThreadPoolService", u"VyRxRasterServices", u"VyPdf2ImageConverter",
  u"VyRxPdfToRasterServices",
  // Protocol reactors, then the command stack and the command classes.
  kRxInitReactorEntryStep, kRxInitReactorClassesStep,
  kRxInitCommandStackEntryStep, kRxInitCommandClassesStep,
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
  u"VyGiHatchPattern", u"VyGiFill", kRxInitTextureStyleClassesStep,
  u"VyGsLight", u"VyGsModule", u"VyPsPlotStyleServices", u"VyPsPlotStyleTable", u"VyPsPlotStyle",
  kRxInitLispClassesStep,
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

void rxInitPutCommandStack() {
  if (!g_rxInitRegistry)
    vyrxThrowNotInitialized();
  VySmartPtr<VyEdCommandStack> stack = vyedNewCommandStack();
  g_rxInitRegistry->putByKey(VyString(u"VYRX_REGISTERED_COMMANDS"), stack.get());
}

void rxInitRemoveCommandStack() {
  if (g_rxInitRegistry)
    g_rxInitRegistry->removeByKey(VyString(u"VYRX_REGISTERED_COMMANDS"));
}

void rxInitPutReactorFactory() {
  VySmartPtr<VyRxDictionary> services = vyrxServiceDictionary();
  if (!services)
    vyrxThrowNotInitialized();
  VySmartPtr<VyRxProtocolReactorManagerFactory> factory = vyrxNewProtocolReactorManagerFactory();
  services->putByKey(VyString(u"ProtocolReactorManager"), factory.get());
}

void rxInitRemoveReactorFactory() {
  if (VySmartPtr<VyRxDictionary> services = vyrxServiceDictionary())
    services->removeByKey(VyString(u"ProtocolReactorManager"));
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

  // No overrule may outlive the stop in a class record's chain.
  vyrxDetachAllOverrules();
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
