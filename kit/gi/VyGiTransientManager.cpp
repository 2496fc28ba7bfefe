#include "kit/gi/VyGiTransientManager.h"

#include "kit/runtime/VyRxClass.h"

VY_RX_DEFINE_MEMBERS(VyGiTransientManager, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyGiTransientManagerPE, VyRxObject, nullptr)

VyGiTransientManager* vyGiTransientManagerOf(VyRxObject* object) {
  if (!object)
    return nullptr;
  VySmartPtr<VyGiTransientManagerPE> pe = VySmartPtr<VyGiTransientManagerPE>::query(object);
  return pe ? pe->transientManager(object) : nullptr;
}
