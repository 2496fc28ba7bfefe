#pragma once
// The interface class of the legacy render-data module. The entity module registers its class
// record; the module's implementation answers that record as its runtime class.
#include "kit/runtime/VyRxModule.h"

class VyAveModule : public VyRxModule {
public:
  // Registered as "VyAveModule" under the module class: no pseudo-constructor, no DXF or
  // application name, no versions.
  VY_RX_DECLARE_MEMBERS(VyAveModule);
};

// Registering twice throws 313 "Extended error"; removing an unregistered record throws 255
// "Not initialized yet".
void vyAveRegisterModuleClass();
void vyAveUnregisterModuleClass();
