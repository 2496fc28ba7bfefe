// The class record of the legacy render-data module's interface.
#include "kit/database/styles/VyAveModule.h"

#include "kit/runtime/VyRxClass.h"

VY_RX_DEFINE_MEMBERS(VyAveModule, VyRxModule, nullptr)

void vyAveRegisterModuleClass() { VyAveModule::rxInit(); }

void vyAveUnregisterModuleClass() { VyAveModule::rxUninit(); }
