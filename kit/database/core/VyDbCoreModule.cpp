#include "kit/database/core/VyDbCoreModule.h"

#include "kit/database/core/VyApLongTransactionManager.h"
#include "kit/database/scales/VyDbAnnotationScaleReactor.h"
#include "kit/database/core/VyDbCoreClasses.h"
#include "kit/database/core/VyDbCoreModuleEvents.h"
#include "kit/database/services/VyDbDatabasePE.h"
#include "kit/database/services/VyDbHyperlink.h"
#include "kit/database/services/VyDbLayoutPE.h"
#include "kit/database/scales/VyDbObjectContextPE.h"
#include "kit/database/core/VyDbRootModule.h"

#include "kit/runtime/VyError.h"
#include "kit/runtime/VyErrorContext.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxDictionary.h"
#include "kit/runtime/VyRxDynamicLinker.h"
#include "kit/runtime/VyRxInit.h"
#include "kit/runtime/VyString.h"
#include "kit/database/services/VySysVarRegistry.h"

const char16_t* const kVyDbCoreModuleName = u"WX_DbCore.dll";

namespace {

VyRxModule* g_pDbCoreModule = nullptr;
// The reference vyDbCoreInitialize holds.
VyRxModule* g_pDbCoreHeld = nullptr;

void dbCoreRemoveService(const char16_t* key) {
  if (VyRxDictionary* registry = vyrxSystemRegistry())
    registry->removeByKey(VyString(key));
}

// The event classes, in start order. The reactor interfaces come with them so that the
// broadcaster's reactors have their records as soon as the broadcaster exists.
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

const char16_t* const kDbCoreLongTransactionKey = u"VyApLongTransactionManager";

// What a start has done so far; a failed start takes it back in reverse.
struct DbCoreProgress {
  VyRxModule* previousCore = nullptr;
  bool root = false;
  bool gi = false;
  size_t eventClasses = 0;
  bool editor = false;
  bool objects = false;
  bool layoutDataClasses = false;
  bool hyperlinks = false;
  bool overrules = false;
  bool sysVars = false;
  bool contexts = false;
  bool contextDefault = false;
  bool contextPE = false;
  bool longTransactionClass = false;
  bool longTransactionManager = false;
  bool basePEs = false;
  bool layerStates = false;
  bool geoPEs = false;
  bool annoScaleReactors = false;
};

void dbCoreTakeBack(DbCoreProgress& done) {
  // Each step is undone even when an earlier one fails; the first failure is not masked by the
  // later ones, but none stops the rest.
  auto quietly = [](bool flag, auto&& step) {
    if (!flag)
      return;
    try {
      step();
    } catch (...) {
    }
  };
  using Block = VyDbCoreClassBlock;
  quietly(done.annoScaleReactors, [] { vyDbUnregisterAnnotationScaleReactorMgr(); });
  quietly(done.geoPEs, [] { vyDbUnregisterCoreClassBlock(Block::kGeoPEs); });
  quietly(done.layerStates, [] { vyDbUnregisterCoreClassBlock(Block::kLayerStates); });
  quietly(done.basePEs, [] { vyDbDetachCorePEs(); });
  quietly(done.longTransactionManager, [] { dbCoreRemoveService(kDbCoreLongTransactionKey); });
  quietly(done.longTransactionClass, [] { VyApLongTransactionManager::rxUninit(); });
  quietly(done.contextPE, [] { vyDbUnregisterCoreClassBlock(Block::kContextPE); });
  quietly(done.contextDefault, [] { vyDbDetachObjectContextDefaultPE(); });
  quietly(done.contexts, [] { vyDbUnregisterCoreClassBlock(Block::kContexts); });
  quietly(done.sysVars, [] { vyDbUnregisterSysVars(); });
  quietly(done.overrules, [] { vyDbUnregisterCoreClassBlock(Block::kOverrules); });
  quietly(done.hyperlinks, [] { vyDbUnregisterEntityHyperlinkPE(); });
  quietly(done.layoutDataClasses, [] { vyDbUnregisterLayoutDataPEClasses(); });
  quietly(done.objects, [] { vyDbUnregisterCoreClassBlock(Block::kObjects); });
  quietly(done.editor, [] { dbCoreRemoveService(u"VyEditor"); });
  quietly(done.editor, [] { dbCoreRemoveService(u"VyRxEvent"); });
  while (done.eventClasses > 0) {
    --done.eventClasses;
    quietly(true, [&] { kDbCoreEventSteps[done.eventClasses].uninit(); });
  }
  quietly(done.gi, [] { vyGiModuleRelease(); });
  quietly(done.root, [] { vyDbRootModuleRelease(); });
  g_pDbCoreModule = done.previousCore;
}

} // namespace

VyRxModule* vyDbCoreModule() { return g_pDbCoreModule; }
VyRxModule* vyDbCoreModuleEntry(const VyString& moduleName) {
  return new VyRxStaticModule<VyDbCoreModule>(moduleName);
}

void VyDbCoreModule::initModule() {
  using Block = VyDbCoreClassBlock;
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
    done.editor = true;
    registry->putByKey(VyString(u"VyEditor"), editor.get());
    registry->putByKey(VyString(u"VyRxEvent"), editor.get());

    vyDbRegisterCoreClassBlock(Block::kObjects);
    done.objects = true;
    vyDbRegisterLayoutDataPEClasses();
    done.layoutDataClasses = true;
    // Of the extensions of objects, views and plot settings only the hyperlinks exist here: the
    // viewport and plot data belong to the layouts, the raster-image loader to the vectorizer.
    vyDbRegisterEntityHyperlinkPE();
    done.hyperlinks = true;

    vyDbRegisterCoreClassBlock(Block::kOverrules);
    done.overrules = true;
    vyDbRegisterSysVars();
    done.sysVars = true;
    vyDbRegisterCoreClassBlock(Block::kContexts);
    done.contexts = true;
    vyDbAttachObjectContextDefaultPE();
    done.contextDefault = true;

    vyDbRegisterCoreClassBlock(Block::kContextPE);
    done.contextPE = true;
    VyApLongTransactionManager::rxInit();
    done.longTransactionClass = true;
    VySmartPtr<VyApLongTransactionManager> manager = vyApLongTransactionManagerCreate();
    registry->putByKey(VyString(kDbCoreLongTransactionKey), manager.get());
    done.longTransactionManager = true;

    vyDbAttachCorePEs();
    done.basePEs = true;
    vyDbRegisterCoreClassBlock(Block::kLayerStates);
    done.layerStates = true;
    vyDbRegisterCoreClassBlock(Block::kGeoPEs);
    done.geoPEs = true;
    vyDbRegisterAnnotationScaleReactorMgr();
    done.annoScaleReactors = true;
  } catch (...) {
    dbCoreTakeBack(done);
    throw;
  }
}

void VyDbCoreModule::uninitModule() {
  using Block = VyDbCoreClassBlock;
  if (g_pDbCoreModule != this)
    vyrxThrowNotInitialized();
  // The stop goes on past a failing step; the first error is rethrown at the end.
  VyDbStopSteps step;
  step([] { vyDbUnregisterAnnotationScaleReactorMgr(); });
  step([] { vyDbUnregisterCoreClassBlock(Block::kLayerStates); });
  step([] { vyDbDetachCorePEs(); });
  step([] { vyDbDetachObjectContextDefaultPE(); });
  // The shared context extension derives from a record of the context block: it goes first.
  step([] { vyDbUnregisterCoreClassBlock(Block::kContextPE); });
  step([] { vyDbUnregisterCoreClassBlock(Block::kContexts); });
  step([] { vyDbUnregisterSysVars(); });
  step([] { vyDbUnregisterCoreClassBlock(Block::kOverrules); });
  step([] { vyDbUnregisterEntityHyperlinkPE(); });
  step([] { vyDbUnregisterLayoutDataPEClasses(); });
  step([] { vyDbUnregisterCoreClassBlock(Block::kObjects); });
  step([] { dbCoreRemoveService(u"VyEditor"); });
  step([] { dbCoreRemoveService(u"VyRxEvent"); });
  step([] { VyApLongTransactionManager::rxUninit(); });
  step([] { dbCoreRemoveService(kDbCoreLongTransactionKey); });
  for (size_t i = kDbCoreEventStepCount; i-- > 0;)
    step([i] { kDbCoreEventSteps[i].uninit(); });
  step([] { vyDbUnregisterCoreClassBlock(Block::kGeoPEs); });
  step([] { vyGiModuleRelease(); });
  step([] { vyDbRootModuleRelease(); });
  g_pDbCoreModule = nullptr;
  step.finish();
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
    throw VyError(VyString(kVyDbCoreModuleName), VyError(eLoadFailed));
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
