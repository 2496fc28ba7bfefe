#include "VyDbCoreModule.h"

#include "VyDbAnnotationScaleReactor.h"

#include "VyDbBasePE.h"
#include "VyDbDatabasePE.h"
#include "VyDbLayoutPE.h"

#include "VyDbCoreClasses.h"
#include "VyDbCoreModuleEvents.h"
#include "VyDbRootModule.h"
#include <optional>

#include "VyError.h"
#include "VyErrorContext.h"
#include "VyRxClass.h"
#include "VyRxDictionary.h"
#include "VyRxDynamicLinker.h"
#include "VyRxInit.h"
#include "VyString.h"
#include "VySysVarRegistry.h"

const char16_t* const kVyDbCoreModuleName = u"WX_DbCore.dll";
const char16_t* const kVyGiModuleName = u"WX_Gi.dll";
const char16_t* const kVySpatialIndexModuleName = u"WX_SpatialIndex.dll";

namespace {

constexpr VyResult kDbCoreLoadFailed = static_cast<VyResult>(435);

VyRxModule* g_pDbCoreModule = nullptr;
VyRxModule* g_pDbCoreGiModule = nullptr;
VyRxModule* g_pDbCoreSiModule = nullptr;
// The reference vyDbCoreInitialize holds.
VyRxModule* g_pDbCoreHeld = nullptr;

// The vectorization module: its own classes are not part of the kit yet; it starts the spatial
// index module as it should.
class DbCoreGiModule : public VyRxModule {
public:
  void initModule() override {
    g_pDbCoreGiModule = this;
    try {
      vySiModuleAcquire();
    } catch (...) {
      g_pDbCoreGiModule = nullptr;
      throw;
    }
  }
  void uninitModule() override {
    vySiModuleRelease();
    g_pDbCoreGiModule = nullptr;
  }
};

class DbCoreSiModule : public VyRxModule {
public:
  void initModule() override { g_pDbCoreSiModule = this; }
  void uninitModule() override { g_pDbCoreSiModule = nullptr; }
};

VyRxModule* dbCoreGiEntry(const VyString& name) {
  return new VyRxStaticModule<DbCoreGiModule>(name);
}

VyRxModule* dbCoreSiEntry(const VyString& name) {
  return new VyRxStaticModule<DbCoreSiModule>(name);
}

void dbCoreRemoveService(const char16_t* key) {
  if (VyRxDictionary* registry = vyrxSystemRegistry())
    registry->removeByKey(VyString(key));
}

// The event classes, in start order.
struct DbCoreEventStep {
  void (*init)();
  void (*uninit)();
};
const DbCoreEventStep kDbCoreEventSteps[] = {
    {VyRxEvent::rxInit, VyRxEvent::rxUninit},
    {VyEditor::rxInit, VyEditor::rxUninit},
    {VyRxEventImpl::rxInit, VyRxEventImpl::rxUninit},
    {VyEditorImpl::rxInit, VyEditorImpl::rxUninit},
    {VyRxEventReactor::rxInit, VyRxEventReactor::rxUninit},
    {VyEditorReactor::rxInit, VyEditorReactor::rxUninit},
};
constexpr size_t kDbCoreEventStepCount = sizeof(kDbCoreEventSteps) / sizeof(kDbCoreEventSteps[0]);

// What a start has done so far; the stop and a failed start take it back in reverse.
struct DbCoreProgress {
  VyRxModule* previousCore = nullptr;
  bool root = false;
  bool gi = false;
  size_t eventClasses = 0;
  bool services = false;
  bool classGroup = false;
  bool peClasses = false;
  bool corePEs = false;
  bool sysVars = false;
  bool annoScaleReactors = false;
};

void dbCoreTakeBack(DbCoreProgress& done) {
  // Each step is undone even when an earlier one fails; the first failure is not masked by the
  // later ones, but none stops the rest.
  auto quietly = [](auto&& step) {
    try {
      step();
    } catch (...) {
    }
  };
  if (done.annoScaleReactors)
    quietly([] { vyDbUnregisterAnnotationScaleReactorMgr(); });
  if (done.sysVars)
    quietly([] { vyDbUnregisterSysVars(); });
  if (done.corePEs)
    quietly([] { vyDbDetachCorePEs(); });
  if (done.peClasses)
    quietly([] {
      vyDbUnregisterLayoutDataPEClasses();
      vyDbUnregisterBasePEClasses();
    });
  if (done.classGroup)
    quietly([] { vyDbUnregisterCoreClassGroup(); });
  if (done.services) {
    quietly([] { dbCoreRemoveService(u"VyEditor"); });
    quietly([] { dbCoreRemoveService(u"VyRxEvent"); });
  }
  while (done.eventClasses > 0) {
    --done.eventClasses;
    quietly([&] { kDbCoreEventSteps[done.eventClasses].uninit(); });
  }
  if (done.gi)
    quietly([] { vyGiModuleRelease(); });
  if (done.root)
    quietly([] { vyDbRootModuleRelease(); });
  g_pDbCoreModule = done.previousCore;
}

} // namespace

VyRxModule* vyDbCoreModule() { return g_pDbCoreModule; }
VyRxModule* vyGiModule() { return g_pDbCoreGiModule; }
VyRxModule* vySiModule() { return g_pDbCoreSiModule; }

void vyGiModuleAcquire() { vyDbAcquireModule(g_pDbCoreGiModule, kVyGiModuleName, &dbCoreGiEntry); }
void vyGiModuleRelease() { vyDbReleaseModule(g_pDbCoreGiModule); }
void vySiModuleAcquire() {
  vyDbAcquireModule(g_pDbCoreSiModule, kVySpatialIndexModuleName, &dbCoreSiEntry);
}
void vySiModuleRelease() { vyDbReleaseModule(g_pDbCoreSiModule); }

VyRxModule* vyDbCoreModuleEntry(const VyString& moduleName) {
  return new VyRxStaticModule<VyDbCoreModule>(moduleName);
}

void VyDbCoreModule::initModule() {
  DbCoreProgress done;
  done.previousCore = g_pDbCoreModule;
  g_pDbCoreModule = this;
  try {
    vyDbRootModuleAcquire();
    done.root = true;
    vyGiModuleAcquire();
    done.gi = true;
    for (; done.eventClasses < kDbCoreEventStepCount; ++done.eventClasses)
      kDbCoreEventSteps[done.eventClasses].init();
    // One broadcaster under both names; what stood there before is released by the put.
    VySmartPtr<VyEditorImpl> editor = vyDbCoreEditorCreate();
    VyRxDictionary* registry = vyrxSystemRegistry();
    if (!registry)
      vyrxThrowNotInitialized();
    done.services = true;
    registry->putByKey(VyString(u"VyEditor"), editor.get());
    registry->putByKey(VyString(u"VyRxEvent"), editor.get());
    vyDbRegisterCoreClassGroup();
    done.classGroup = true;
    vyDbRegisterBasePEClasses();
    vyDbRegisterLayoutDataPEClasses();
    done.peClasses = true;
    vyDbAttachCorePEs();
    done.corePEs = true;
    vyDbRegisterSysVars();
    done.sysVars = true;
    vyDbRegisterAnnotationScaleReactorMgr();
    done.annoScaleReactors = true;
  } catch (...) {
    dbCoreTakeBack(done);
    throw;
  }
}

void VyDbCoreModule::uninitModule() {
  if (g_pDbCoreModule != this)
    vyrxThrowNotInitialized();
  // The stop goes on past a failing step; the first error is rethrown at the end.
  std::optional<VyError> firstError;
  auto step = [&](auto&& call) {
    try {
      call();
    } catch (const VyError& err) {
      if (!firstError)
        firstError.emplace(err);
    }
  };
  step([] { vyDbUnregisterAnnotationScaleReactorMgr(); });
  step([] { vyDbUnregisterSysVars(); });
  step([] { vyDbDetachCorePEs(); });
  step([] { vyDbUnregisterLayoutDataPEClasses(); });
  step([] { vyDbUnregisterBasePEClasses(); });
  step([] { vyDbUnregisterCoreClassGroup(); });
  step([] { dbCoreRemoveService(u"VyEditor"); });
  step([] { dbCoreRemoveService(u"VyRxEvent"); });
  for (size_t i = kDbCoreEventStepCount; i-- > 0;)
    step([i] { kDbCoreEventSteps[i].uninit(); });
  step([] { vyGiModuleRelease(); });
  step([] { vyDbRootModuleRelease(); });
  g_pDbCoreModule = nullptr;
  if (firstError)
    throw *firstError;
}

void vyDbCoreInitialize(VyRxSystemServices* services) {
  vyrxInitialize(services);
  VyRxModulePtr core;
  try {
    core = vyrxLoadModuleWithEntry(VyString(kVyDbCoreModuleName), &vyDbCoreModuleEntry);
  } catch (const VyError&) {
    core = nullptr;
  }
  if (!core) {
    vyrxUninitialize();
    throw VyError(VyString(kVyDbCoreModuleName), VyError(kDbCoreLoadFailed));
  }
  core->addReference();
  g_pDbCoreHeld = core.get();
}

void vyDbCoreUninitialize() {
  VyRxModule* core = g_pDbCoreHeld;
  if (!core || core->referenceCount() == 0)
    vyrxThrowNotInitialized();
  g_pDbCoreHeld = nullptr;
  core->releaseReference();
  if (core->referenceCount() == 0) {
    if (VyRxDynamicLinker* linker = vyrxDynamicLinker())
      linker->unloadModule(core->moduleName());
  }
  vyrxUninitialize();
}
