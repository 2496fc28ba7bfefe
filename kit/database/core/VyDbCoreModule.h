#pragma once
// The database core module "WX_DbCore.dll": its start acquires the root module and the
// vectorization module, creates the event broadcaster and the class records of the database
// core, and fills the system-variable registry; its stop takes all of it back.
#include "kit/runtime/VyRxModule.h"

class VyRxSystemServices;

class VyDbCoreModule : public VyRxModule {
public:
  // A failure on the way takes back what this start had done, then passes on.
  void initModule() override;
  void uninitModule() override;
};

extern const char16_t* const kVyDbCoreModuleName;       // "WX_DbCore.dll"
extern const char16_t* const kVyGiModuleName;           // "WX_Gi.dll"
extern const char16_t* const kVySpatialIndexModuleName; // "WX_SpatialIndex.dll"

// The entry function of the module table row "WX_DbCore.dll".
VyRxModule* vyDbCoreModuleEntry(const VyString& moduleName);
// The running core module, or null.
VyRxModule* vyDbCoreModule();

// Starts the runtime with the services, then loads "WX_DbCore.dll" and holds one reference. A
// module that does not load gives an error naming it (435 "Load failed").
void vyDbCoreInitialize(VyRxSystemServices* services);
// Drops that reference (255 "Not initialized yet" when none is held), unloads what nobody
// holds and stops the runtime.
void vyDbCoreUninitialize();

// The vectorization module "WX_Gi.dll" and the spatial index module it starts. Each acquire
// loads on first use and adds one reference; each release drops one and unloads at 0 (255 "Not
// initialized yet" when the module is not held).
void vyGiModuleAcquire();
void vyGiModuleRelease();
void vySiModuleAcquire();
void vySiModuleRelease();
VyRxModule* vyGiModule();
VyRxModule* vySiModule();
