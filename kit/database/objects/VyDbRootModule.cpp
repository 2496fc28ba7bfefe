#include "VyDbRootModule.h"

#include "VyRxClass.h"
#include "VyRxDictionary.h"
#include "VyRxDynamicLinker.h"
#include "VyRxInit.h"
#include "VyString.h"

const char16_t* const kVyDbRootModuleName = u"WX_DbRoot.dll";

namespace {

VyRxModule* g_pDbRootModule = nullptr;

} // namespace

VyArray<VySmartPtr<VyRxObject>>& vyDbRootModuleMembers() {
  static VyArray<VySmartPtr<VyRxObject>> members;
  return members;
}

VyRxModule* vyDbRootModule() { return g_pDbRootModule; }

// The font, drawing-context, undo-controller, base protocol-extension, OLE, font-services,
// abstract-view and underlay classes of this module are not part of the kit yet; their steps join
// here when they are.
void VyDbRootModuleObject::initModule() { g_pDbRootModule = this; }

void VyDbRootModuleObject::uninitModule() {
  // Members go first to last; the reflection types they belong to are created on first use.
  VyArray<VySmartPtr<VyRxObject>>& members = vyDbRootModuleMembers();
  members.clear();
  g_pDbRootModule = nullptr;
}

VyRxModule* vyDbRootModuleCreate(const VyString& moduleName) {
  return new VyRxStaticModule<VyDbRootModuleObject>(moduleName);
}

void vyDbAcquireModule(VyRxModule*& slot, const char16_t* name, VyRxModuleEntryFunc entry) {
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

void vyDbReleaseModule(VyRxModule*& slot) {
  VyRxModule* module = slot;
  if (!module)
    vyrxThrowNotInitialized();
  module->releaseReference();
  if (module->referenceCount() == 0) {
    if (VyRxDynamicLinker* linker = vyrxDynamicLinker())
      linker->unloadModule(module->moduleName());
  }
}

void vyDbRootModuleAcquire() {
  vyDbAcquireModule(g_pDbRootModule, kVyDbRootModuleName, &vyDbRootModuleCreate);
}

void vyDbRootModuleRelease() { vyDbReleaseModule(g_pDbRootModule); }
