#include "kit/runtime/VyGiDrawable.h"

#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxOverrule.h"

// The class dictionary knows the drawable interface as "AcGiDrawable".
VY_RX_DEFINE_MEMBERS_NAMED(VyGiDrawable, VyRxObject, u"AcGiDrawable", nullptr, 0, 0, 0, nullptr,
                           nullptr, 0)

// Each public operation: the first applicable drawable overrule of the class takes the call (and
// may pass it on down the chain); without one the drawable's own hook runs.

uint32_t VyGiDrawable::setAttributes(VyGiDrawableTraits* traits) const {
  if (VyRxOverrule::overruling()) {
    VyRxOverruleCall call;
    if (VyRxOverrule* o = call.first(this, VyRxOverrule::kDrawable))
      return static_cast<VyGiDrawableOverrule*>(o)->setAttributes(this, traits);
  }
  return setAttributesHook(traits);
}

bool VyGiDrawable::worldDraw(VyGiWorldDraw* worldDraw) const {
  if (VyRxOverrule::overruling()) {
    VyRxOverruleCall call;
    if (VyRxOverrule* o = call.first(this, VyRxOverrule::kDrawable))
      return static_cast<VyGiDrawableOverrule*>(o)->worldDraw(this, worldDraw);
  }
  return worldDrawHook(worldDraw);
}

void VyGiDrawable::viewportDraw(VyGiViewportDraw* viewportDraw) const {
  if (VyRxOverrule::overruling()) {
    VyRxOverruleCall call;
    if (VyRxOverrule* o = call.first(this, VyRxOverrule::kDrawable))
      return static_cast<VyGiDrawableOverrule*>(o)->viewportDraw(this, viewportDraw);
  }
  viewportDrawHook(viewportDraw);
}

uint32_t VyGiDrawable::viewportDrawFlags(VyGiViewportDraw* viewportDraw) const {
  if (VyRxOverrule::overruling()) {
    VyRxOverruleCall call;
    if (VyRxOverrule* o = call.first(this, VyRxOverrule::kDrawable))
      return static_cast<VyGiDrawableOverrule*>(o)->viewportDrawFlags(this, viewportDraw);
  }
  return viewportDrawFlagsHook(viewportDraw);
}

uint32_t VyGiDrawable::classDrawFlags() const {
  if (VyRxOverrule::overruling()) {
    VyRxOverruleCall call;
    if (VyRxOverrule* o = call.first(this, VyRxOverrule::kDrawable))
      return static_cast<VyGiDrawableOverrule*>(o)->classDrawFlags(this);
  }
  return classDrawFlagsHook();
}

VyResult VyGiDrawable::geomExtents(VyGeExtents3d&) const { return eInvalidExtents; }

uint32_t VyGiDrawable::viewportDrawFlagsHook(VyGiViewportDraw*) const { return 0; }

uint32_t VyGiDrawable::classDrawFlagsHook() const {
  const VyRxClass* cls = runtimeClass();
  return cls ? (cls->customFlags() & 0xFu) : 0;
}
