#include "VyDbEntityOverrule.h"

#include "VyRxClass.h"

VY_RX_DEFINE_MEMBERS(VyDbVisibilityOverrule, VyRxOverrule, nullptr)

VyDbVisibility VyDbVisibilityOverrule::visibility(const VyDbEntity* entity) {
  VyRxOverruleCall call;
  if (VyRxOverrule* o = call.next(this, entity, kVisibility))
    return static_cast<VyDbVisibilityOverrule*>(o)->visibility(entity);
  return entity->subVisibility();
}

VyResult VyDbVisibilityOverrule::setVisibility(VyDbEntity* entity, VyDbVisibility visibility,
                                               bool doSubents) {
  VyRxOverruleCall call;
  if (VyRxOverrule* o = call.next(this, entity, kVisibility))
    return static_cast<VyDbVisibilityOverrule*>(o)->setVisibility(entity, visibility, doSubents);
  return entity->subSetVisibility(visibility, doSubents);
}
