#pragma once
// The attribute interfaces a drawable fills from setAttributes: the sub-entity traits and the
// traits of materials, layers, linetypes, text styles, lights, viewports, render environments,
// render settings and backgrounds, with the path nodes that name a nested drawable. The
// operations of most belong to the vectorization core and the graphics system; the runtime keeps
// their class records so that a traits object can be asked which of them it implements.
#include <cstdint>

#include "kit/runtime/VyCmEntityColor.h"
#include "kit/runtime/VyRxObject.h"

class VyDbStub;
class VyGiDrawable;
class VyGiFill;
class VyGiMaterialColor;
class VyGiTextureMap;
class VyGiPalette;
class VyGeVector3d;
// Opaque records the traits carry through without reading them.
struct VyGiLineStyleModifiers;
struct VyGiLineweightOverride;

class VyGiDrawableTraits : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyGiDrawableTraits);
};

// The texture mapper record a drawable hands to its traits: projection, automatic transform and
// the two tilings (1 each by default) and the mapping transform (identity by default), kept as a
// plain 4 x 4 matrix of rows so that the runtime needs no geometry types.
struct VyGiMapper {
  int32_t projection = 1;
  int32_t autoTransform = 1;
  int32_t uTiling = 1;
  int32_t vTiling = 1;
  double transform[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
};

// The properties of the geometry a drawable is about to draw. Object ids travel as the stubs of
// the database objects (null for none), as drawables report their own ids.
class VyGiSubEntityTraits : public VyGiDrawableTraits {
public:
  VY_RX_DECLARE_MEMBERS(VyGiSubEntityTraits);

  // Which optional traits the taker wants: 0x1 the plot style, 0x2 the material, the mapper and
  // the shadow flags.
  enum Capability : uint32_t { kWantsPlotStyle = 0x1, kWantsMaterial = 0x2 };
  // 1 fills the following closed primitives always, 2 never.
  enum FillType : int32_t { kFillAlways = 1, kFillNever = 2 };

  virtual void setColor(uint16_t colorIndex) = 0;
  virtual void setTrueColor(const VyCmEntityColor& color) = 0;
  virtual void setLayer(VyDbStub* layerId) = 0;
  // A null id clears the linetype.
  virtual void setLineType(VyDbStub* linetypeId) = 0;
  virtual void setSelectionMarker(int32_t marker) = 0;
  virtual void setFillType(FillType fillType) = 0;
  // Null clears the fill plane.
  virtual void setFillPlane(const VyGeVector3d* normal = nullptr) = 0;
  virtual void setLineWeight(int32_t lineweight) = 0;
  virtual void setLineTypeScale(double scale) = 0;
  // The vectorizer extrudes the following primitives by it along their normal.
  virtual void setThickness(double thickness) = 0;
  // Type 0 ByLayer, 1 ByBlock, 2 dictionary default, 3 the entry of the id.
  virtual void setPlotStyleName(int32_t type, VyDbStub* plotStyleNameId) = 0;
  virtual void setMaterial(VyDbStub* materialId) = 0;
  // The record is copied; null clears the mapper.
  virtual void setMapper(const VyGiMapper* mapper) = 0;
  virtual void setVisualStyle(VyDbStub* visualStyleId) = 0;
  // Method in the top byte (0 ByLayer, 1 ByBlock, 2 by alpha), alpha in the low byte.
  virtual void setTransparency(uint32_t transparency) = 0;
  // 0x10 filled solids, 0x100000 geometry of a dimension block.
  virtual void setDrawFlags(uint32_t flags) = 0;
  virtual void setExtraFlags(uint32_t flags) = 0;
  virtual void setSelectionGeom(bool selectionGeom) = 0;
  // Bit 0 does not cast shadows, bit 1 does not receive them.
  virtual void setShadowFlags(uint8_t flags) = 0;
  virtual void setSectionable(bool sectionable) = 0;
  virtual void setSelectionFlags(uint8_t flags) = 0;

  virtual uint16_t color() const = 0;
  virtual VyCmEntityColor trueColor() const = 0;
  virtual VyDbStub* layer() const = 0;
  virtual VyDbStub* lineType() const = 0;
  virtual FillType fillType() const = 0;
  // False when no fill plane is set.
  virtual bool fillPlane(VyGeVector3d& normal) = 0;
  virtual int32_t lineWeight() const = 0;
  virtual double lineTypeScale() const = 0;
  virtual double thickness() const = 0;
  virtual int32_t plotStyleNameType() const = 0;
  virtual VyDbStub* plotStyleNameId() const = 0;
  virtual VyDbStub* material() const = 0;
  virtual const VyGiMapper* mapper() const = 0;
  virtual VyDbStub* visualStyle() const = 0;
  virtual uint32_t transparency() const = 0;
  virtual uint32_t drawFlags() const = 0;
  virtual uint32_t extraFlags() const = 0;
  virtual bool selectionGeom() const = 0;
  virtual uint8_t shadowFlags() const = 0;
  virtual bool sectionable() const = 0;
  virtual uint8_t selectionFlags() const = 0;

  virtual void setSecondaryTrueColor(const VyCmEntityColor& color) = 0;
  virtual VyCmEntityColor secondaryTrueColor() const = 0;
  virtual void setLineStyleModifiers(const VyGiLineStyleModifiers* modifiers) = 0;
  virtual const VyGiLineStyleModifiers* lineStyleModifiers() const = 0;
  virtual void setFill(const VyGiFill* fill) = 0;
  virtual const VyGiFill* fill() const = 0;
  // False when the implementation keeps no override stack.
  virtual bool pushLineweightOverride(const VyGiLineweightOverride* override) { return false; }
  virtual void popLineweightOverride() {}
  virtual bool pushPaletteOverride(const VyGiPalette* palette) { return false; }
  virtual void popPaletteOverride() {}
  virtual uint32_t traitsCapabilities() const = 0;
  virtual void reservedTraitsOption(uint32_t) {}
};

// One node of the path from the outermost drawable down to a nested one: its container's node
// (null at the root), the drawable by persistent id or, for a drawable outside a database, by
// pointer, and the graphics marker of the part meant.
class VyGiPathNode {
public:
  virtual ~VyGiPathNode() = default;
  virtual const VyGiPathNode* parent() const = 0;
  virtual VyDbStub* persistentDrawableId() const = 0;
  virtual const VyGiDrawable* transientDrawable() const = 0;
  virtual int32_t selectionMarker() const = 0;
};

// What a material hands to the vectorizer when it is drawn. The enumerations travel as their
// stored integers. A taker overrides what it uses; the rest is dropped.
class VyGiMaterialTraits : public VyGiDrawableTraits {
public:
  VY_RX_DECLARE_MEMBERS(VyGiMaterialTraits);

  virtual void setAmbient(const VyGiMaterialColor& color) {}
  virtual void setDiffuse(const VyGiMaterialColor& color, const VyGiTextureMap& map) {}
  virtual void setSpecular(const VyGiMaterialColor& color, const VyGiTextureMap& map,
                           double gloss) {}
  virtual void setReflection(const VyGiTextureMap& map) {}
  virtual void setOpacity(double opacity, const VyGiTextureMap& map) {}
  virtual void setBump(const VyGiTextureMap& map) {}
  virtual void setRefraction(double index, const VyGiTextureMap& map) {}
  virtual void setTranslucence(double value) {}
  virtual void setSelfIllumination(double value) {}
  virtual void setReflectivity(double value) {}
  virtual void setIlluminationModel(int32_t model) {}
  virtual void setChannelFlags(int32_t flags) {}
  virtual void setMode(int32_t mode) {}
  virtual void setColorBleedScale(double value) {}
  virtual void setIndirectBumpScale(double value) {}
  virtual void setReflectanceScale(double value) {}
  virtual void setTransmittanceScale(double value) {}
  virtual void setTwoSided(bool on) {}
  virtual void setLuminanceMode(int32_t mode) {}
  virtual void setLuminance(double value) {}
  virtual void setNormalMap(const VyGiTextureMap& map, int32_t method, double strength) {}
  virtual void setGlobalIllumination(int32_t mode) {}
  virtual void setFinalGather(int32_t mode) {}
};

// What a layer hands to the vectorizer when it is drawn. A taker overrides what it uses.
class VyGiLayerTraits : public VyGiDrawableTraits {
public:
  VY_RX_DECLARE_MEMBERS(VyGiLayerTraits);

  virtual void setColor(const VyCmEntityColor& color) {}
  // Type as VyGiSubEntityTraits::setPlotStyleName.
  virtual void setPlotStyleName(int32_t type, VyDbStub* plotStyleNameId) {}
  virtual void setLineType(VyDbStub* linetypeId) {}
  virtual void setLineWeight(int32_t lineweight) {}
  virtual void setMaterial(VyDbStub* materialId) {}
  virtual void setTransparency(uint32_t transparency) {}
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
