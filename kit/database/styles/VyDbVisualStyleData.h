#pragma once
// The data of one visual style: a face, an edge and a display style with fields of their own,
// thirty style-level values and one operation per numbered property. The drawing's visual style
// object keeps its settings in one of these; the graphics system reads it through the interface.
#include <cstdint>

#include "kit/database/styles/VyCmColor.h"
#include "kit/runtime/VyGiVisualStyle.h"
#include "kit/runtime/VyRxObject.h"
#include "kit/runtime/VyString.h"

class VyGiFaceStyleImpl : public VyGiFaceStyle {
public:
  VY_RX_DECLARE_MEMBERS(VyGiFaceStyleImpl);

  VyGiFaceStyleImpl();

  void setLightingModel(int32_t model) override { m_lightModel = model; }
  int32_t lightingModel() const override { return m_lightModel; }
  void setLightingQuality(int32_t quality) override { m_lightingQuality = quality; }
  int32_t lightingQuality() const override { return m_lightingQuality; }
  void setFaceColorMode(FaceColorMode mode) override { m_colorMode = mode; }
  FaceColorMode faceColorMode() const override { return static_cast<FaceColorMode>(m_colorMode); }
  void setFaceModifiers(uint32_t modifiers) override { m_modifiers = modifiers; }
  void setFaceModifierFlag(uint32_t flags, bool enable) override;
  uint32_t faceModifiers() const override { return m_modifiers; }
  bool isFaceModifierFlagSet(uint32_t flags) const override { return (m_modifiers & flags) != 0; }
  void setOpacityLevel(double level, bool enableModifier) override;
  double opacityLevel() const override { return m_opacity; }
  void setHighlightAmount(double amount, bool enableModifier) override;
  double highlightAmount() const override { return m_highlight; }
  // The whole value (word and names); with enableMono the colour mode becomes kMono.
  void setMonoColor(const VyCmColorBase& color, bool enableMono) override;
  VyCmColorBase& monoColor() override { return m_monoColor; }
  const VyCmColorBase& monoColor() const override { return m_monoColor; }

  VyCmColor& monoColorValue() { return m_monoColor; }
  const VyCmColor& monoColorValue() const { return m_monoColor; }

private:
  uint32_t m_modifiers = 0;
  int32_t m_lightModel = 2;
  int32_t m_lightingQuality = 2;
  int32_t m_colorMode = kNoColorMode;
  double m_opacity = 0.6;
  double m_highlight = 30.0;
  VyCmColor m_monoColor;
};

class VyGiEdgeStyleImpl : public VyGiEdgeStyle {
public:
  VY_RX_DECLARE_MEMBERS(VyGiEdgeStyleImpl);

  VyGiEdgeStyleImpl();

  void setEdgeModel(EdgeModel model) override { m_edgeModel = model; }
  EdgeModel edgeModel() const override { return static_cast<EdgeModel>(m_edgeModel); }
  void setEdgeKindFlags(uint32_t flags) override { m_edgeStyles = flags; }
  void setEdgeKindFlag(uint32_t flags, bool enable) override;
  uint32_t edgeKindFlags() const override { return m_edgeStyles; }
  bool isEdgeKindFlagSet(uint32_t flags) const override { return (m_edgeStyles & flags) != 0; }
  void setIntersectionColor(const VyCmColorBase& color) override;
  VyCmColorBase& intersectionColor() override { return m_intersectionColor; }
  const VyCmColorBase& intersectionColor() const override { return m_intersectionColor; }
  void setObscuredColor(const VyCmColorBase& color) override;
  VyCmColorBase& obscuredColor() override { return m_obscuredColor; }
  const VyCmColorBase& obscuredColor() const override { return m_obscuredColor; }
  void setObscuredLinetype(int32_t linetype) override { m_obscuredLinetype = linetype; }
  int32_t obscuredLinetype() const override { return m_obscuredLinetype; }
  void setIntersectionLinetype(int32_t linetype) override { m_intersectionLinetype = linetype; }
  int32_t intersectionLinetype() const override { return m_intersectionLinetype; }
  void setSmoothAngle(double angle) override { m_smoothAngle = angle; }
  double smoothAngle() const override { return m_smoothAngle; }
  void setEdgeModifiers(uint32_t modifiers) override { m_modifiers = modifiers; }
  void setEdgeModifierFlag(uint32_t flags, bool enable) override;
  uint32_t edgeModifiers() const override { return m_modifiers; }
  bool isEdgeModifierFlagSet(uint32_t flags) const override { return (m_modifiers & flags) != 0; }
  // Here the flag does switch kColorFlag on, as every other modifier setter does.
  void setEdgeColor(const VyCmColorBase& color, bool enableModifier) override;
  VyCmColorBase& edgeColor() override { return m_edgeColor; }
  const VyCmColorBase& edgeColor() const override { return m_edgeColor; }
  // The edge opacity.
  void setEdgeProperty16(double value, bool enableModifier) override;
  double edgeProperty16() const override { return m_opacity; }
  void setEdgeWidth(int32_t width, bool enableModifier) override;
  int32_t edgeWidth() const override { return m_width; }
  void setEdgeOverhang(int32_t overhang, bool enableModifier) override;
  int32_t edgeOverhang() const override { return m_overhang; }
  void setEdgeJitter(int32_t jitter, bool enableModifier) override;
  int32_t edgeJitter() const override { return m_jitter; }
  void setEdgeProperty53(int32_t value, bool enableModifier) override;
  int32_t edgeProperty53() const override { return m_property53; }
  // The silhouette colour.
  void setEdgeProperty20(const VyCmColorBase& color) override;
  VyCmColorBase& edgeProperty20() override { return m_silhouetteColor; }
  const VyCmColorBase& edgeProperty20() const override { return m_silhouetteColor; }
  void setSilhouetteWidth(int16_t width) override { m_silhouetteWidth = width; }
  int16_t silhouetteWidth() const override { return m_silhouetteWidth; }
  void setEdgeHaloGap(int32_t gap, bool enableModifier) override;
  int32_t edgeHaloGap() const override { return m_haloGap; }
  // The isoline count.
  void setEdgeProperty23(uint16_t value) override { m_isolines = value; }
  uint16_t edgeProperty23() const override { return m_isolines; }
  // The hide-precision flag.
  void setEdgeProperty24(bool value) override { m_precisionFlag = value; }
  bool edgeProperty24() const override { return m_precisionFlag; }
  // The edge-style-apply value that only the older file layouts carry.
  void setExtraSetting(uint32_t value) override { m_extraValue = static_cast<int32_t>(value); }
  uint32_t extraSetting() const override { return static_cast<uint32_t>(m_extraValue); }

  VyCmColor& intersectionColorValue() { return m_intersectionColor; }
  VyCmColor& obscuredColorValue() { return m_obscuredColor; }
  VyCmColor& edgeColorValue() { return m_edgeColor; }
  VyCmColor& silhouetteColorValue() { return m_silhouetteColor; }
  const VyCmColor& intersectionColorValue() const { return m_intersectionColor; }
  const VyCmColor& obscuredColorValue() const { return m_obscuredColor; }
  const VyCmColor& edgeColorValue() const { return m_edgeColor; }
  const VyCmColor& silhouetteColorValue() const { return m_silhouetteColor; }

private:
  void switchOn(uint32_t flag, bool enable) {
    if (enable)
      m_modifiers |= flag;
  }

  int32_t m_overhang = 6;
  int32_t m_jitter = 2;
  int16_t m_silhouetteWidth = 5;
  int32_t m_haloGap = 0;
  uint16_t m_isolines = 0;
  bool m_precisionFlag = false;
  int32_t m_edgeModel = kIsolines;
  uint32_t m_edgeStyles = 4;
  int32_t m_obscuredLinetype = 1;
  int32_t m_intersectionLinetype = 1;
  double m_smoothAngle = 1.0;
  uint32_t m_modifiers = 8;
  double m_opacity = 1.0;
  int32_t m_width = 1;
  VyCmColor m_edgeColor;
  VyCmColor m_silhouetteColor;
  VyCmColor m_intersectionColor;
  VyCmColor m_obscuredColor;
  int32_t m_extraValue = 0;
  int32_t m_property53 = 2;
};

class VyGiDisplayStyleImpl : public VyGiDisplayStyle {
public:
  VY_RX_DECLARE_MEMBERS(VyGiDisplayStyleImpl);

  void setDisplayFlags(uint32_t flags) override { m_settings = flags; }
  void setDisplayFlag(uint32_t flags, bool enable) override {
    m_settings = enable ? (m_settings | flags) : (m_settings & ~flags);
  }
  uint32_t displayFlags() const override { return m_settings; }
  bool isDisplayFlagSet(uint32_t flags) const override { return (m_settings & flags) != 0; }
  void setBrightness(double brightness) override { m_brightness = brightness; }
  double brightness() const override { return m_brightness; }
  // The shadow type.
  void setDisplayProperty27(uint32_t value) override { m_shadowType = static_cast<int32_t>(value); }
  uint32_t displayProperty27() const override { return static_cast<uint32_t>(m_shadowType); }

private:
  uint32_t m_settings = 1;
  int32_t m_shadowType = 0;
  double m_brightness = 0.0;
};

// A whole visual style. A new one holds the defaults with the type kCustom; it is configured for
// a type only by setType.
class VyGiVisualStyleImpl : public VyGiVisualStyle {
public:
  VY_RX_DECLARE_MEMBERS(VyGiVisualStyleImpl);
  using VyGiVisualStyle::setTrait;

  VyGiVisualStyleImpl();
  ~VyGiVisualStyleImpl() override;

  VyGiFaceStyle& faceStyle() override { return m_face; }
  const VyGiFaceStyle& faceStyle() const override { return m_face; }
  VyGiEdgeStyle& edgeStyle() override { return m_edge; }
  const VyGiEdgeStyle& edgeStyle() const override { return m_edge; }
  VyGiDisplayStyle& displayStyle() override { return m_display; }
  const VyGiDisplayStyle& displayStyle() const override { return m_display; }

  VyGiFaceStyleImpl& face() { return m_face; }
  const VyGiFaceStyleImpl& face() const { return m_face; }
  VyGiEdgeStyleImpl& edge() { return m_edge; }
  const VyGiEdgeStyleImpl& edge() const { return m_edge; }
  VyGiDisplayStyleImpl& display() { return m_display; }
  const VyGiDisplayStyleImpl& display() const { return m_display; }

  // Configures the properties for the type, then stores it; false (type kept) when the
  // configuration throws a VyError.
  bool setType(Type type) override;
  Type type() const override { return static_cast<Type>(m_type); }

  // The whole colour value (word and names) for a colour property; false for an id above 57 or a
  // property of another kind.
  bool setTrait(Property prop, const VyCmColorBase& value, Operation op = Operation::kSet) override;
  bool setColorTrait(Property prop, const VyCmColorBase& value, Operation op = Operation::kSet) {
    return setTrait(prop, value, op);
  }
  // False (nothing changed) for an id above 57, a null value or a value of another kind. A colour
  // variant's word is validated (5 "Invalid input", operation not stored).
  bool setTrait(Property prop, const VyGiVariant* value, Operation op = Operation::kSet) override;
  bool setOperation(Property prop, Operation op) override;
  // An empty variant for an id above 57 (op is then not written).
  VyGiVariantPtr trait(Property prop, Operation* op = nullptr) const override;
  Operation operation(Property prop) const override;
  Operation operationAt(Property prop) const { return operation(prop); }

  // The full colour value of a colour property (null for other ids).
  const VyCmColor* colorValue(Property prop) const;

private:
  VyCmColor* colorSlot(int32_t id);

  VyStaticRxObject<VyGiFaceStyleImpl> m_face;
  VyStaticRxObject<VyGiEdgeStyleImpl> m_edge;
  VyStaticRxObject<VyGiDisplayStyleImpl> m_display;
  int32_t m_type = kCustom;
  int32_t m_operations[VyGiVisualStyleProperties::kPropertyCount];
  // Style-level values of properties 28 to 57 (53 is the edge style's).
  bool m_bools[30] = {};
  int32_t m_ints[30] = {};
  double m_doubles[30] = {};
  VyCmColor m_color41;
  VyCmColor m_color44;
  VyCmColor m_color51;
  VyString m_string54;
};

// The default of a double property (0.0 for ids of another kind); readers put it in place of a
// value that is not a finite number.
double vyGiVisualStyleDoubleDefault(int32_t prop);

// New sub-style objects made through the classes registered for VyGiFaceStyleImpl,
// VyGiEdgeStyleImpl and VyGiDisplayStyleImpl: 255 "Not initialized yet" when the class is not
// registered, 63 when its constructor makes an object of another kind.
VySmartPtr<VyGiFaceStyle> vyGiCreateFaceStyle();
VySmartPtr<VyGiEdgeStyle> vyGiCreateEdgeStyle();
VySmartPtr<VyGiDisplayStyle> vyGiCreateDisplayStyle();
