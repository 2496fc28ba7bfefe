#include "kit/database/objects/VyDbEvalWatcherPE.h"

#include "kit/database/objects/VyDbObject.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VySmartPtr.h"

VY_RX_DEFINE_MEMBERS(VyDbEvalWatcherPE, VyRxObject, nullptr)

namespace {

// The watcher extension of the object's class, or null.
VySmartPtr<VyDbEvalWatcherPE> evalWatcherOf(const VyDbObject* watching) {
  const VyRxClass* protocol = VyDbEvalWatcherPE::desc();
  if (!watching || !protocol)
    return VySmartPtr<VyDbEvalWatcherPE>();
  VySmartPtr<VyRxObject> found(watching->queryProtocol(protocol), kVyRxObjAttach);
  // The object itself may answer when it is a watcher; either way it must be one.
  VyDbEvalWatcherPE* watcher = VyDbEvalWatcherPE::cast(found.get());
  return VySmartPtr<VyDbEvalWatcherPE>(watcher);
}

} // namespace

void vyDbEvalWatcherObjectModified(VyDbObject* watching, const VyDbObject* changed) {
  if (VySmartPtr<VyDbEvalWatcherPE> watcher = evalWatcherOf(watching))
    watcher->objectModified(watching, changed);
}

void vyDbEvalWatcherObjectNotified(VyDbObject* watching, int32_t value) {
  if (VySmartPtr<VyDbEvalWatcherPE> watcher = evalWatcherOf(watching))
    watcher->objectNotified(watching, value);
}
