#pragma once
// Overrules of entity behaviour. An overrule registered on an entity class replaces the matching
// public entity operation for the entities it applies to; its default operations pass the call
// on to the next applicable overrule of the list, or to the entity's own body.
#include "VyDbEntity.h"
#include "VyRxOverrule.h"

// Kind 9: the entity's visibility query and setter.
class VyDbVisibilityOverrule : public VyRxOverrule {
public:
  VY_RX_DECLARE_MEMBERS(VyDbVisibilityOverrule);

  virtual VyDbVisibility visibility(const VyDbEntity* entity);
  virtual VyResult setVisibility(VyDbEntity* entity, VyDbVisibility visibility, bool doSubents);
};
