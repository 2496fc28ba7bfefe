#include "kit/gi/VyGiModule.h"

#include <iterator>

#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/geometry/core/VyGeTol.h"
#include "kit/geometry/curves/VyGeLineSeg2d.h"
#include "kit/gi/VyGiConveyorEmbranchment.h"
#include "kit/gi/VyGiConveyorNode.h"
#include "kit/gi/VyGiModelToViewProc.h"
#include "kit/gi/VyGiOrthoClipperStandIn.h"
#include "kit/gi/VyGiPolyline.h"
#include "kit/gi/VyGiTransientManager.h"
#include "kit/gi/VyGiXform.h"
#include "kit/runtime/VyAllocator.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyMutex.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxDictionary.h"
#include "kit/runtime/VyRxDynamicLinker.h"
#include "kit/runtime/VyString.h"

const char16_t* const kVyGiModuleName = u"WX_Gi.dll";
const char16_t* const kVySpatialIndexModuleName = u"WX_SpatialIndex.dll";

namespace {

VyRxModule* g_pGiModule = nullptr;
VyRxModule* g_pSiModule = nullptr;

const char16_t* const kGiRasterProcessorName = u"RasterProcessor";

// A class of the pipeline. Classes whose own code is not in the kit yet get a record of their
// name and parent without a pseudo-constructor (init is null), so that the names are taken and
// the parents of later records exist.
struct GiClassRow {
  const char16_t* name;
  const char16_t* parent; // null: VyRxObject
  void (*init)();
  void (*uninit)();
};

#define VY_GI_REAL(Class, Parent)                                                                  \
  { u"" #Class, Parent, Class::rxInit, Class::rxUninit }
#define VY_GI_STAND_IN(Name, Parent)                                                               \
  { Name, Parent, nullptr, nullptr }

constexpr const char16_t* kNode = u"VyGiConveyorNode";
// The root class.
constexpr const char16_t* kRoot = nullptr;

// clang-format off
const GiClassRow kGiClassRows[] = {
  VY_GI_STAND_IN(u"VyGiHlrResults", kRoot),
  VY_GI_REAL(VyGiConveyorNode, kRoot),
  VY_GI_STAND_IN(u"VyGiLinetypeApplier", kNode),
  VY_GI_REAL(VyGiConveyorEmbranchment, kNode),
  VY_GI_STAND_IN(u"VyGiExtAccum", kNode),
  VY_GI_STAND_IN(u"VyGiHLRemover", kNode),
  VY_GI_STAND_IN(u"VyGiLinetyper", kNode),
  VY_GI_REAL(VyGiModelToViewProc, kRoot),
  VY_GI_STAND_IN(u"VyGiModelSection", kNode),
  VY_GI_STAND_IN(u"VyGiSectionGeometryMap", kRoot),
  VY_GI_STAND_IN(u"VyGiSectionGeometryManager", kRoot),
  VY_GI_STAND_IN(u"VyGiOrthoClipper", kNode),
  VY_GI_STAND_IN(u"VyGiOrthoPrismIntersector", kNode),
  VY_GI_STAND_IN(u"VyGiOrthoClipperEx", u"VyGiOrthoClipper"),
  VY_GI_REAL(VyGiSectionGeometryOutput, kRoot),
  VY_GI_REAL(VyGiCuttedGeometryOutput, kRoot),
  VY_GI_STAND_IN(u"VyGiClippedGeometryConnector", kRoot),
  VY_GI_STAND_IN(u"VyGiPerspectivePreprocessor", kNode),
  VY_GI_STAND_IN(u"VyGiRectIntersDetector", kNode),
  VY_GI_STAND_IN(u"VyGiSelector", kNode),
  VY_GI_STAND_IN(u"VyGiSpatialFilter", kNode),
  VY_GI_REAL(VyGiXform, kNode),
  VY_GI_STAND_IN(u"VyGiMetafiler", kNode),
  VY_GI_STAND_IN(u"VyGiGeometryMetafile", kRoot),
  VY_GI_REAL(VyGiPolyline, kRoot),
  VY_GI_STAND_IN(u"VyGiSelectProc", kNode),
  VY_GI_STAND_IN(u"VyGiPlotGenerator", kNode),
  VY_GI_STAND_IN(u"VyGiProceduralGeneratorPE", kRoot),
  VY_GI_STAND_IN(u"VyGiProceduralGenerator", kRoot),
  VY_GI_STAND_IN(u"VyGiMaterialTextureData", kRoot),
  VY_GI_STAND_IN(u"VyGiDefaultMaterialTextureDataImpl", u"VyGiMaterialTextureData"),
  VY_GI_STAND_IN(u"VyGiMaterialTextureLoadPE", kRoot),
  VY_GI_STAND_IN(u"VyGiMaterialTextureLoaderExt", kRoot),
  VY_GI_STAND_IN(u"VyGiMaterialTextureManager", kRoot),
  VY_GI_STAND_IN(u"VyGiMaterialTextureEntry", kRoot),
  VY_GI_STAND_IN(u"VyGiMaterialItem", kRoot),
  VY_GI_STAND_IN(u"VyGiMaterialRenderItem", kRoot),
  VY_GI_STAND_IN(u"VyGiMapperItemEntry", kRoot),
  VY_GI_STAND_IN(u"VyGiMapperItem", kRoot),
  VY_GI_STAND_IN(u"VyGiMapperRenderItem", kRoot),
  VY_GI_STAND_IN(u"VyGiNoiseGenerator", kRoot),
  VY_GI_STAND_IN(u"VyGiRasterImageLoaderPE", kRoot),
  VY_GI_STAND_IN(u"VyGiRasterImageLoader", kRoot),
  VY_GI_STAND_IN(u"VyGiXYProjector", kNode),
  VY_GI_STAND_IN(u"VyGiPlaneProjector", kNode),
  VY_GI_REAL(VyGiXformOptimizer, kNode),
  VY_GI_REAL(VyGiTranslationXform, u"VyGiXformOptimizer"),
  VY_GI_STAND_IN(u"VyGiDgLinetypeTraits", kRoot),
  VY_GI_STAND_IN(u"VyGiDgLinetyper", kNode),
  VY_GI_STAND_IN(u"VyGiLinetypeRedir", u"VyGiDgLinetyper"),
  VY_GI_STAND_IN(u"VyGiContextualColors", kRoot),
  VY_GI_STAND_IN(u"VyGiContextualColorsImpl", u"VyGiContextualColors"),
  VY_GI_STAND_IN(u"VyGiContextualColorsRedir", u"VyGiContextualColors"),
  VY_GI_REAL(VyGiTransientManager, kRoot),
  VY_GI_REAL(VyGiTransientManagerPE, kRoot),
  VY_GI_STAND_IN(u"VyGiGeometryRecorderPlayer", kRoot),
  VY_GI_STAND_IN(u"VyGiCollideProc", kNode),
  VY_GI_STAND_IN(u"VyGiBrep", kRoot),
  VY_GI_STAND_IN(u"VyGiProgressiveMesh", kRoot),
};
// clang-format on

#undef VY_GI_REAL
#undef VY_GI_STAND_IN

constexpr uint32_t kGiClassRowCount = uint32_t(std::size(kGiClassRows));
// The records of the stand-in rows.
VyRxClass* g_giStandInRecords[kGiClassRowCount] = {};

VyRxClass* giClassRecord(const char16_t* name) {
  VyRxDictionary* classes = vyrxCachedClassDictionary();
  if (!classes)
    vyrxThrowNotInitialized();
  return VyRxClass::cast(classes->getByKey(VyString(name)).get());
}

void giRegisterRow(uint32_t i) {
  const GiClassRow& row = kGiClassRows[i];
  if (row.init) {
    row.init();
    return;
  }
  if (giClassRecord(row.name))
    throw VyError(eExtendedError);
  VyRxClass* parent = row.parent ? giClassRecord(row.parent) : VyRxObject::desc();
  if (!parent)
    vyrxThrowNotInitialized();
  vyrxInitClass(g_giStandInRecords[i], row.name, parent);
}

void giUnregisterRow(uint32_t i) {
  const GiClassRow& row = kGiClassRows[i];
  if (row.uninit)
    row.uninit();
  else
    vyrxUninitClass(g_giStandInRecords[i]);
}

// Reference counting does nothing: the reactor lives as long as the program.
class VyGiThreadCounterReactor : public ThreadsCounterReactor {
public:
  void addReference() override {}
  void releaseReference() override {}
  // Worker-thread maps of the text-extents cache belong here too once the kit measures text.
  void onThreadsStarted(uint32_t count, const uint32_t* threadIds, uint32_t attributes) override {
    if (!threadIds)
      return;
    if (attributes & 2)
      vyAllocatorsThreadsAttached(count, threadIds);
  }
  void onThreadsStopped(uint32_t count, const uint32_t* threadIds, uint32_t attributes) override {
    if (!threadIds)
      return;
    if (attributes & 2)
      vyAllocatorsThreadsDetached(count, threadIds);
  }
};

MtAllocatorSet* g_pMetafileAllocators = nullptr;

void giBuildMetafileAllocators() {
  if (!g_pMetafileAllocators)
    g_pMetafileAllocators = new MtAllocatorSet(2, 2);
}

void giDestroyMetafileAllocators() {
  delete g_pMetafileAllocators;
  g_pMetafileAllocators = nullptr;
}

// What a start has done so far; a failed start takes it back in reverse.
struct GiModuleProgress {
  VyRxModule* previous = nullptr;
  bool spatialIndex = false;
  uint32_t rows = 0;
  bool reactor = false;
  bool allocators = false;
};

void giTakeBack(GiModuleProgress& done) noexcept {
  auto quietly = [](auto&& step) {
    try {
      step();
    } catch (...) {
    }
  };
  if (done.allocators)
    giDestroyMetafileAllocators();
  if (done.reactor)
    vyThreadsCounterRemoveReactor(vyGiThreadCounterReactor());
  while (done.rows > 0) {
    --done.rows;
    quietly([&] { giUnregisterRow(done.rows); });
  }
  if (done.spatialIndex)
    quietly([] { vySiModuleRelease(); });
  g_pGiModule = done.previous;
}

// The spatial index module: its contents are not part of the kit; it only exists under its name.
class VySiModuleObject : public VyRxModule {
public:
  void initModule() override { g_pSiModule = this; }
  void uninitModule() override { g_pSiModule = nullptr; }
};

} // namespace

void VyGiModuleObject::initModule() {
  GiModuleProgress done;
  done.previous = g_pGiModule;
  g_pGiModule = this;
  try {
    vySiModuleEntry();
    done.spatialIndex = true;
    for (; done.rows < kGiClassRowCount; ++done.rows)
      giRegisterRow(done.rows);
    // The plot-style pattern store and the shared default dash pattern belong here once the
    // plot generator and the linetype applier are part of the kit.
    vyThreadsCounterAddReactor(vyGiThreadCounterReactor());
    done.reactor = true;
    // The text-extents cache belongs here once the kit measures text.
    if (!g_pMetafileAllocators) {
      giBuildMetafileAllocators();
      done.allocators = true;
    }
    VyRxDynamicLinker* linker = vyrxDynamicLinker();
    m_pRasterProcessor =
        linker ? linker->loadModule(VyString(kGiRasterProcessorName), true) : VyRxModulePtr();
  } catch (...) {
    giTakeBack(done);
    throw;
  }
}

void VyGiModuleObject::uninitModule() {
  vyThreadsCounterRemoveReactor(vyGiThreadCounterReactor());
  giDestroyMetafileAllocators();
  for (uint32_t i = kGiClassRowCount; i-- > 0;)
    giUnregisterRow(i);
  vySiModuleRelease();
  g_pGiModule = nullptr;
  m_pRasterProcessor = nullptr;
}

VyRxModule* vyGiModuleCreate(const VyString& moduleName) {
  return new VyRxStaticModule<VyGiModuleObject>(moduleName);
}

VyRxModule* vySiModuleCreate(const VyString& moduleName) {
  return new VyRxStaticModule<VySiModuleObject>(moduleName);
}

void vyGiAcquireModule(VyRxModule*& slot, const char16_t* name, VyRxModuleEntryFunc entry) {
  VyRxModule* module = slot;
  VyRxModulePtr loaded;
  if (!module) {
    loaded = vyrxLoadModuleWithEntry(VyString(name), entry);
    module = loaded.get();
    if (!module)
      vyrxThrowNotInitialized();
  }
  module->addReference();
}

void vyGiReleaseModule(VyRxModule*& slot) {
  VyRxModule* module = slot;
  if (!module)
    vyrxThrowNotInitialized();
  module->releaseReference();
  if (module->referenceCount() == 0) {
    if (VyRxDynamicLinker* linker = vyrxDynamicLinker())
      linker->unloadModule(module->moduleName());
  }
}

void vyGiModuleEntry() { vyGiAcquireModule(g_pGiModule, kVyGiModuleName, &vyGiModuleCreate); }
void vyGiModuleRelease() { vyGiReleaseModule(g_pGiModule); }
void vySiModuleEntry() {
  vyGiAcquireModule(g_pSiModule, kVySpatialIndexModuleName, &vySiModuleCreate);
}
void vySiModuleRelease() { vyGiReleaseModule(g_pSiModule); }
VyRxModule* vyGiModule() { return g_pGiModule; }
VyRxModule* vySiModule() { return g_pSiModule; }

uint32_t vyGiModuleClassCount() { return kGiClassRowCount; }

const char16_t* vyGiModuleClassName(uint32_t index) {
  return index < kGiClassRowCount ? kGiClassRows[index].name : nullptr;
}

ThreadsCounterReactor* vyGiThreadCounterReactor() {
  static VyGiThreadCounterReactor reactor;
  return &reactor;
}

MtAllocatorSet* vyGiMetafileAllocators() { return g_pMetafileAllocators; }

bool vyGiIsValidClipBoundary(const VyGePoint2dArray& points) {
  uint32_t n = points.size();
  if (n == 0)
    throw VyError(eInvalidIndex);
  const VyGeTolerance tol = gTol;
  if (n > 1 && points[n - 1].isEqualTo(points[0], tol))
    --n;
  if (n <= 2)
    return false;
  if (n < 4)
    return true;
  // Edge i runs from point i to point i + 1, the last one back to point 0.
  auto edge = [&](uint32_t i) { return VyGeLineSeg2d(points[i], points[(i + 1) % n]); };
  for (uint32_t i = 0; i < n; ++i) {
    const VyGeLineSeg2d a = edge(i);
    for (uint32_t j = i + 2; j < n; ++j) {
      // The last edge and the first meet at point 0.
      if (i == 0 && j == n - 1)
        continue;
      VyGePoint2d where;
      if (a.intersectWith(edge(j), where, tol))
        return false;
    }
  }
  return true;
}
