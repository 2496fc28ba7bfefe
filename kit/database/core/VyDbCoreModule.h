#pragma once
// The database core module "WX_DbCore.dll": its start acquires the root module and the
// vectorization module, creates the event broadcaster and the class records of the database
// core, and fills the system-variable registry; its stop takes all of it back.
#include "kit/gi/VyGiModule.h"
#include "kit/runtime/VyRxModule.h"

class VyRxSystemServices;

class VyDbCoreModule : public VyRxModule {
public:
  // A failure on the way takes back what this start had done, then passes on.
  void initModule() override;
  void uninitModule() override;
};

extern const char16_t* const kVyDbCoreModuleName;       // "WX_DbCore.dll"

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

// The vectorization module "WX_Gi.dll" and the spatial index module it starts: vyGiModuleAcquire,
// vyGiModuleRelease, vySiModuleAcquire, vySiModuleRelease, vyGiModule and vySiModule come with
// the module (see VyGiModule.h).
