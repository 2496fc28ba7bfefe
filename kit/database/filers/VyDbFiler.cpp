#include "kit/database/filers/VyDbFiler.h"

#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"

VY_RX_DEFINE_MEMBERS(VyDbFiler, VyRxObject, nullptr)

VyResult VyDbFiler::filerStatus() const { throw VyError(eNotApplicable); }

void VyDbFiler::resetFilerStatus() { throw VyError(eNotApplicable); }

// Filers driven by a controller override database() and dwgVersion() with the controller's
// answers; the base has no controller to ask.
VyDbDatabase* VyDbFiler::database() const { return nullptr; }

int32_t VyDbFiler::dwgVersion(int32_t* maintenanceOut) const {
  if (maintenanceOut)
    *maintenanceOut = kVyDbFilerDefaultMaintenance;
  return kVyDbFilerDefaultVersion;
}

void VyDbFiler::setController(VyDbFilerController*) { throw VyError(eNotApplicable); }

VyDbFilerController* VyDbFiler::controller() const { return nullptr; }

VyDbAuditInfo* VyDbFiler::controllerAuditInfo() const { return nullptr; }
