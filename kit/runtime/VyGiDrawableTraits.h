#pragma once
// The attribute interfaces a drawable fills from setAttributes: the sub-entity traits and the
// traits of materials, layers, linetypes, text styles, lights, viewports, render environments,
// render settings and backgrounds. Their operations belong to the vectorization core and the
// graphics system; the runtime keeps their class records so that a traits object can be asked
// which of them it implements.
#include "VyRxObject.h"

class VyGiDrawableTraits : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyGiDrawableTraits);
};

class VyGiSubEntityTraits : public VyGiDrawableTraits {
public:
  VY_RX_DECLARE_MEMBERS(VyGiSubEntityTraits);
};

class VyGiMaterialTraits : public VyGiDrawableTraits {
public:
  VY_RX_DECLARE_MEMBERS(VyGiMaterialTraits);
};

class VyGiLayerTraits : public VyGiDrawableTraits {
public:
  VY_RX_DECLARE_MEMBERS(VyGiLayerTraits);
};

class VyGiLinetypeTraits : public VyGiDrawableTraits {
public:
  VY_RX_DECLARE_MEMBERS(VyGiLinetypeTraits);
};

class VyGiTextStyleTraits : public VyGiDrawableTraits {
public:
  VY_RX_DECLARE_MEMBERS(VyGiTextStyleTraits);
};

class VyGiLightTraits : public VyGiDrawableTraits {
public:
  VY_RX_DECLARE_MEMBERS(VyGiLightTraits);
};

class VyGiViewportTraits : public VyGiDrawableTraits {
public:
  VY_RX_DECLARE_MEMBERS(VyGiViewportTraits);
};

class VyGiStandardLightTraits : public VyGiLightTraits {
public:
  VY_RX_DECLARE_MEMBERS(VyGiStandardLightTraits);
};

class VyGiPointLightTraits : public VyGiStandardLightTraits {
public:
  VY_RX_DECLARE_MEMBERS(VyGiPointLightTraits);
};

class VyGiSpotLightTraits : public VyGiStandardLightTraits {
public:
  VY_RX_DECLARE_MEMBERS(VyGiSpotLightTraits);
};

class VyGiDistantLightTraits : public VyGiStandardLightTraits {
public:
  VY_RX_DECLARE_MEMBERS(VyGiDistantLightTraits);
};

class VyGiWebLightTraits : public VyGiPointLightTraits {
public:
  VY_RX_DECLARE_MEMBERS(VyGiWebLightTraits);
};

class VyGiRenderEnvironmentTraits : public VyGiDrawableTraits {
public:
  VY_RX_DECLARE_MEMBERS(VyGiRenderEnvironmentTraits);
};

class VyGiRenderSettingsTraits : public VyGiDrawableTraits {
public:
  VY_RX_DECLARE_MEMBERS(VyGiRenderSettingsTraits);
};

class VyGiMentalRayRenderSettingsTraits : public VyGiRenderSettingsTraits {
public:
  VY_RX_DECLARE_MEMBERS(VyGiMentalRayRenderSettingsTraits);
};

class VyGiRapidRTRenderSettingsTraits : public VyGiRenderSettingsTraits {
public:
  VY_RX_DECLARE_MEMBERS(VyGiRapidRTRenderSettingsTraits);
};

class VyGiSolidBackgroundTraits : public VyGiDrawableTraits {
public:
  VY_RX_DECLARE_MEMBERS(VyGiSolidBackgroundTraits);
};

class VyGiGradientBackgroundTraits : public VyGiDrawableTraits {
public:
  VY_RX_DECLARE_MEMBERS(VyGiGradientBackgroundTraits);
};

class VyGiImageBackgroundTraits : public VyGiDrawableTraits {
public:
  VY_RX_DECLARE_MEMBERS(VyGiImageBackgroundTraits);
};

class VyGiGroundPlaneBackgroundTraits : public VyGiDrawableTraits {
public:
  VY_RX_DECLARE_MEMBERS(VyGiGroundPlaneBackgroundTraits);
};

class VyGiSkyBackgroundTraits : public VyGiDrawableTraits {
public:
  VY_RX_DECLARE_MEMBERS(VyGiSkyBackgroundTraits);
};

class VyGiIBLBackgroundTraits : public VyGiDrawableTraits {
public:
  VY_RX_DECLARE_MEMBERS(VyGiIBLBackgroundTraits);
};

class VyGiLightTraitsVpDep : public VyGiDrawableTraits {
public:
  VY_RX_DECLARE_MEMBERS(VyGiLightTraitsVpDep);
};
