#include "kit/runtime/VyGiInterfaces.h"

#include "kit/runtime/VyError.h"
#include "kit/runtime/VyGiCommonDraw.h"
#include "kit/runtime/VyGiContext.h"
#include "kit/runtime/VyGiDrawable.h"
#include "kit/runtime/VyGiDrawableTraits.h"
#include "kit/runtime/VyGiGeometry.h"
#include "kit/runtime/VyGiViewport.h"
#include "kit/runtime/VyGsCache.h"
#include "kit/runtime/VyGsView.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxOverrule.h"

VY_RX_DEFINE_MEMBERS(VyGiCommonDraw, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyGiWorldDraw, VyGiCommonDraw, nullptr)
VY_RX_DEFINE_MEMBERS(VyGiViewportDraw, VyGiCommonDraw, nullptr)
VY_RX_DEFINE_MEMBERS(VyGiGeometry, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyGiViewportGeometry, VyGiGeometry, nullptr)
VY_RX_DEFINE_MEMBERS(VyGiWorldGeometry, VyGiGeometry, nullptr)
VY_RX_DEFINE_MEMBERS(VyGiDrawableTraits, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyGiSubEntityTraits, VyGiDrawableTraits, nullptr)
VY_RX_DEFINE_MEMBERS(VyGiMaterialTraits, VyGiDrawableTraits, nullptr)
VY_RX_DEFINE_MEMBERS(VyGiLayerTraits, VyGiDrawableTraits, nullptr)
VY_RX_DEFINE_MEMBERS(VyGiLinetypeTraits, VyGiDrawableTraits, nullptr)
VY_RX_DEFINE_MEMBERS(VyGiTextStyleTraits, VyGiDrawableTraits, nullptr)
VY_RX_DEFINE_MEMBERS(VyGiLightTraits, VyGiDrawableTraits, nullptr)
VY_RX_DEFINE_MEMBERS(VyGiViewportTraits, VyGiDrawableTraits, nullptr)
VY_RX_DEFINE_MEMBERS(VyGiStandardLightTraits, VyGiLightTraits, nullptr)
VY_RX_DEFINE_MEMBERS(VyGiPointLightTraits, VyGiStandardLightTraits, nullptr)
VY_RX_DEFINE_MEMBERS(VyGiSpotLightTraits, VyGiStandardLightTraits, nullptr)
VY_RX_DEFINE_MEMBERS(VyGiDistantLightTraits, VyGiStandardLightTraits, nullptr)
VY_RX_DEFINE_MEMBERS(VyGiWebLightTraits, VyGiPointLightTraits, nullptr)
VY_RX_DEFINE_MEMBERS(VyGiRenderEnvironmentTraits, VyGiDrawableTraits, nullptr)
VY_RX_DEFINE_MEMBERS(VyGiRenderSettingsTraits, VyGiDrawableTraits, nullptr)
VY_RX_DEFINE_MEMBERS(VyGiMentalRayRenderSettingsTraits, VyGiRenderSettingsTraits, nullptr)
VY_RX_DEFINE_MEMBERS(VyGiRapidRTRenderSettingsTraits, VyGiRenderSettingsTraits, nullptr)
VY_RX_DEFINE_MEMBERS(VyGiSolidBackgroundTraits, VyGiDrawableTraits, nullptr)
VY_RX_DEFINE_MEMBERS(VyGiGradientBackgroundTraits, VyGiDrawableTraits, nullptr)
VY_RX_DEFINE_MEMBERS(VyGiImageBackgroundTraits, VyGiDrawableTraits, nullptr)
VY_RX_DEFINE_MEMBERS(VyGiGroundPlaneBackgroundTraits, VyGiDrawableTraits, nullptr)
VY_RX_DEFINE_MEMBERS(VyGiSkyBackgroundTraits, VyGiDrawableTraits, nullptr)
VY_RX_DEFINE_MEMBERS(VyGiIBLBackgroundTraits, VyGiDrawableTraits, nullptr)
VY_RX_DEFINE_MEMBERS(VyGiLightTraitsVpDep, VyGiDrawableTraits, nullptr)
VY_RX_DEFINE_MEMBERS(VyGiViewport, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyGiSelfGdiDrawable, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyGsCache, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyGsView, VyRxObject, nullptr)

bool VyGiCommonDraw::displayOptionBit() const {
  const VyGiContext* ctx = context();
  return ctx && (ctx->displayOptionBits() & 2u) != 0;
}

namespace {

struct GiInterfacesClassStep {
  void (*init)();
  void (*uninit)();
  VyRxClass* (*record)();
};

#define GI_INTERFACES_STEP(C)                                                                      \
  { C::rxInit, C::rxUninit, C::desc }

// Parents before children.
const GiInterfacesClassStep kGiInterfacesSteps[] = {
    GI_INTERFACES_STEP(VyGiContext),
    GI_INTERFACES_STEP(VyGiCommonDraw),
    GI_INTERFACES_STEP(VyGiWorldDraw),
    GI_INTERFACES_STEP(VyGiViewportDraw),
    GI_INTERFACES_STEP(VyGiGeometry),
    GI_INTERFACES_STEP(VyGiViewportGeometry),
    GI_INTERFACES_STEP(VyGiWorldGeometry),
    GI_INTERFACES_STEP(VyGiDrawable),
    GI_INTERFACES_STEP(VyGiDrawableTraits),
    GI_INTERFACES_STEP(VyGiSubEntityTraits),
    GI_INTERFACES_STEP(VyGiMaterialTraits),
    GI_INTERFACES_STEP(VyGiLayerTraits),
    GI_INTERFACES_STEP(VyGiLinetypeTraits),
    GI_INTERFACES_STEP(VyGiTextStyleTraits),
    GI_INTERFACES_STEP(VyGiLightTraits),
    GI_INTERFACES_STEP(VyGiViewportTraits),
    GI_INTERFACES_STEP(VyGiStandardLightTraits),
    GI_INTERFACES_STEP(VyGiPointLightTraits),
    GI_INTERFACES_STEP(VyGiSpotLightTraits),
    GI_INTERFACES_STEP(VyGiDistantLightTraits),
    GI_INTERFACES_STEP(VyGiWebLightTraits),
    GI_INTERFACES_STEP(VyGiRenderEnvironmentTraits),
    GI_INTERFACES_STEP(VyGiRenderSettingsTraits),
    GI_INTERFACES_STEP(VyGiMentalRayRenderSettingsTraits),
    GI_INTERFACES_STEP(VyGiRapidRTRenderSettingsTraits),
    GI_INTERFACES_STEP(VyGiSolidBackgroundTraits),
    GI_INTERFACES_STEP(VyGiGradientBackgroundTraits),
    GI_INTERFACES_STEP(VyGiImageBackgroundTraits),
    GI_INTERFACES_STEP(VyGiGroundPlaneBackgroundTraits),
    GI_INTERFACES_STEP(VyGiSkyBackgroundTraits),
    GI_INTERFACES_STEP(VyGiIBLBackgroundTraits),
    GI_INTERFACES_STEP(VyGiViewport),
    GI_INTERFACES_STEP(VyGsCache),
    GI_INTERFACES_STEP(VyGiSelfGdiDrawable),
    GI_INTERFACES_STEP(VyRxOverrule),
    GI_INTERFACES_STEP(VyGiDrawableOverrule),
    GI_INTERFACES_STEP(VyGiLightTraitsVpDep),
};

#undef GI_INTERFACES_STEP

constexpr size_t kGiInterfacesStepCount =
    sizeof(kGiInterfacesSteps) / sizeof(kGiInterfacesSteps[0]);

void giInterfacesRollBack(size_t end) {
  for (size_t i = end; i-- > 0;)
    if (kGiInterfacesSteps[i].record())
      kGiInterfacesSteps[i].uninit();
}

} // namespace

void vyrxInitGiClasses() {
  size_t done = 0;
  try {
    for (; done < kGiInterfacesStepCount; ++done)
      kGiInterfacesSteps[done].init();
  } catch (...) {
    // Only what this call created goes again; the record that was already there stays.
    giInterfacesRollBack(done);
    throw;
  }
}

void vyrxUninitGiClasses() {
  for (size_t i = kGiInterfacesStepCount; i-- > 0;)
    kGiInterfacesSteps[i].uninit();
}

void VyGiGeometry::polypoint(int32_t count, const VyGePoint3d* points, const VyGeVector3d* normals,
                             const int32_t* subEntMarkers) {
  polypoint(count, points, nullptr, nullptr, normals, subEntMarkers, 0);
}

void VyGiGeometry::polypoint(int32_t count, const VyGePoint3d* points,
                             const VyCmEntityColor* colors, const VyGeVector3d* normals,
                             const int32_t* subEntMarkers) {
  polypoint(count, points, colors, nullptr, normals, subEntMarkers, 0);
}
