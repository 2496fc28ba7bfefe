#pragma once
// The database root module "WX_DbRoot.dll": linked into the program, not listed in the module
// table; the database core module acquires it first when it starts and releases it last.
#include "kit/runtime/VyArray.h"
#include "kit/runtime/VyRxModule.h"
#include "kit/runtime/VySmartPtr.h"

class VyDbRootModuleObject : public VyRxModule {
public:
  void initModule() override;
  void uninitModule() override;
};

// The module name.
extern const char16_t* const kVyDbRootModuleName; // "WX_DbRoot.dll"

// A module held through a slot that its own start sets: loaded by name with its entry function
// on first use, then one reference added; released by one reference, unloaded by the linker at 0
// (255 "Not initialized yet" when the slot is empty).
void vyDbAcquireModule(VyRxModule*& slot, const char16_t* name, VyRxModuleEntryFunc entry);
void vyDbReleaseModule(VyRxModule*& slot);
// Loads the module on first use (its initialization runs then) and adds one reference.
void vyDbRootModuleAcquire();
// Drops one reference; at 0 the linker unloads the module. 255 "Not initialized yet" when no
// root module is held.
void vyDbRootModuleRelease();
// The entry function: a new module object with counter 0.
VyRxModule* vyDbRootModuleCreate(const VyString& moduleName);
// The running root module, or null.
VyRxModule* vyDbRootModule();

// Reflection members that value-type builders created; the module's stop deletes them.
VyArray<VySmartPtr<VyRxObject>>& vyDbRootModuleMembers();
