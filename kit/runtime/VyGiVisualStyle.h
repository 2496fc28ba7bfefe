#pragma once
// Visual styles: 58 numbered properties, each a value of a fixed kind with an operation code,
// reached by id or through the face, edge and display sub-styles; the 32 named style types and
// the property values each one configures; copying and comparing whole styles.
//
// The storage (the values, the operations, the type and the sub-style objects) belongs to the
// implementing classes of the drawing database and of the graphics system. The views at the end
// of this file are sub-styles that keep nothing of their own and work on any style.
#include <cstdint>

#include "kit/runtime/VyCmEntityColor.h"
#include "kit/runtime/VyGiVariant.h"
#include "kit/runtime/VyRxObject.h"
#include "kit/runtime/VyString.h"

// A colour object as the visual-style code sees it: something that carries one colour word. The
// colour classes of the drawing database derive from it; VyGiVisualStyleColor is a plain one.
class VyCmColorBase {
public:
  virtual ~VyCmColorBase() = default;

  // The colour word (VyCmEntityColor layout).
  virtual uint32_t color() const = 0;
  // A word whose method is none of the colour methods throws VyError 5 and changes nothing.
  virtual void setColor(uint32_t word) = 0;

  VyCmEntityColor::ColorMethod colorMethod() const {
    return static_cast<VyCmEntityColor::ColorMethod>(color() >> 24);
  }
  void setColorMethod(uint8_t method) {
    uint32_t w = color();
    VyCmEntityColor::setColorMethod(w, method);
    setColor(w);
  }
  int16_t colorIndex() const {
    const uint32_t w = color();
    return VyCmEntityColor::colorIndex(w);
  }
  // An index outside 0..257 throws VyError 5.
  void setColorIndex(int16_t index) {
    uint32_t w = color();
    VyCmEntityColor::setColorIndex(w, index);
    setColor(w);
  }
  void setRGB(uint8_t red, uint8_t green, uint8_t blue) {
    setColor(VyCmEntityColor(red, green, blue).color());
  }
  uint8_t red() const { return static_cast<uint8_t>(color() >> 16); }
  uint8_t green() const { return static_cast<uint8_t>(color() >> 8); }
  uint8_t blue() const { return static_cast<uint8_t>(color()); }
  VyCmEntityColor entityColor() const;

protected:
  VyCmColorBase() = default;
  VyCmColorBase(const VyCmColorBase&) = default;
  VyCmColorBase& operator=(const VyCmColorBase&) = default;
};

// A colour value of its own, for handing colours to the colour setters.
class VyGiVisualStyleColor : public VyCmColorBase {
public:
  VyGiVisualStyleColor() = default;
  VyGiVisualStyleColor(const VyCmEntityColor& color) : m_word(color.color()) {}
  uint32_t color() const override { return m_word; }
  void setColor(uint32_t word) override { VyCmEntityColor::setColor(m_word, word); }

private:
  uint32_t m_word = VyCmEntityColor(0, 0, 0).color();
};

struct VyGiVisualStyleProperties {
  // Ids 0..57. Properties 0-6 belong to the face style, 7-24 and 53 to the edge style, 25-27 to
  // the display style; the rest are reached by id only. Unnamed ones are known by number.
  enum Property : int32_t {
    kFaceStyle = 0,
    kLightingQuality = 1,
    kFaceColorMode = 2,
    kFaceModifiers = 3,
    kFaceOpacity = 4,
    kFaceHighlight = 5,
    kMonoColor = 6,
    kEdgeModel = 7,
    kEdgeKindFlags = 8,
    kEdgeIntersectionColor = 9,
    kEdgeObscuredColor = 10,
    kObscuredLinetype = 11,
    kIntersectionLinetype = 12,
    kEdgeSmoothAngle = 13,
    kEdgeModifiers = 14,
    kEdgeColor = 15,
    kEdgeWidth = 17,
    kEdgeOverhang = 18,
    kEdgeJitter = 19,
    kSilhWidth = 21,
    kEdgeHaloGap = 22,
    kDisplayFlags = 25,
    kDisplayBrightness = 26,
    kPropertyCount = 58
  };

  enum FaceColorMode : int32_t {
    kNoColorMode = 0,
    kObjectColor = 1,
    kBackgroundColor = 2,
    kMono = 3,
    kTint = 4,
    kDesaturate = 5
  };

  enum EdgeModel : int32_t { kNoEdges = 0, kIsolines = 1, kFacetEdges = 2 };
};

struct VyGiVisualStyleOperations {
  enum Operation : int32_t {
    kInvalidOperation = -1, // the answer for an id above 57
    kInherit = 0,           // this style does not set the property
    kSet = 1,               // this style's value applies
    kDisable = 2            // switches an edge effect off
  };
};

class VyGiFaceStyle : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyGiFaceStyle);

  enum FaceColorMode : int32_t {
    kNoColorMode = 0,
    kObjectColor = 1,
    kBackgroundColor = 2,
    kMono = 3,
    kTint = 4,
    kDesaturate = 5
  };
  // Bits of kFaceModifiers.
  enum FaceModifier : uint32_t { kOpacityFlag = 1, kHighlightFlag = 2 };

  virtual void setLightingModel(int32_t model) = 0; // kFaceStyle
  virtual int32_t lightingModel() const = 0;
  virtual void setLightingQuality(int32_t quality) = 0;
  virtual int32_t lightingQuality() const = 0;
  virtual void setFaceColorMode(FaceColorMode mode) = 0;
  virtual FaceColorMode faceColorMode() const = 0;
  virtual void setFaceModifiers(uint32_t modifiers) = 0;
  virtual void setFaceModifierFlag(uint32_t flags, bool enable) = 0;
  virtual uint32_t faceModifiers() const = 0;
  virtual bool isFaceModifierFlagSet(uint32_t flags) const = 0;
  // With enableModifier the opacity bit is switched on as well.
  virtual void setOpacityLevel(double level, bool enableModifier) = 0;
  virtual double opacityLevel() const = 0;
  // With enableModifier the highlight bit is switched on as well.
  virtual void setHighlightAmount(double amount, bool enableModifier) = 0;
  virtual double highlightAmount() const = 0;
  // With enableMono the colour mode becomes kMono as well.
  virtual void setMonoColor(const VyCmColorBase& color, bool enableMono) = 0;
  // Writing through the writable form changes the property at once.
  virtual VyCmColorBase& monoColor() = 0;
  virtual const VyCmColorBase& monoColor() const = 0;
};

class VyGiEdgeStyle : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyGiEdgeStyle);

  enum EdgeModel : int32_t { kNoEdges = 0, kIsolines = 1, kFacetEdges = 2 };
  // Bits of kEdgeModifiers and the property each one belongs to.
  enum EdgeModifier : uint32_t {
    kOverhangFlag = 1,     // kEdgeOverhang
    kJitterFlag = 2,       // kEdgeJitter
    kWidthFlag = 4,        // kEdgeWidth
    kColorFlag = 8,        // kEdgeColor
    kHaloGapFlag = 16,     // kEdgeHaloGap
    kProperty16Flag = 128, // property 16
    kProperty53Flag = 256  // property 53
  };

  virtual void setEdgeModel(EdgeModel model) = 0;
  virtual EdgeModel edgeModel() const = 0;
  virtual void setEdgeKindFlags(uint32_t flags) = 0;
  virtual void setEdgeKindFlag(uint32_t flags, bool enable) = 0;
  virtual uint32_t edgeKindFlags() const = 0;
  virtual bool isEdgeKindFlagSet(uint32_t flags) const = 0;
  virtual void setIntersectionColor(const VyCmColorBase& color) = 0;
  virtual VyCmColorBase& intersectionColor() = 0;
  virtual const VyCmColorBase& intersectionColor() const = 0;
  virtual void setObscuredColor(const VyCmColorBase& color) = 0;
  virtual VyCmColorBase& obscuredColor() = 0;
  virtual const VyCmColorBase& obscuredColor() const = 0;
  virtual void setObscuredLinetype(int32_t linetype) = 0;
  virtual int32_t obscuredLinetype() const = 0;
  virtual void setIntersectionLinetype(int32_t linetype) = 0;
  virtual int32_t intersectionLinetype() const = 0;
  virtual void setSmoothAngle(double angle) = 0;
  virtual double smoothAngle() const = 0;
  virtual void setEdgeModifiers(uint32_t modifiers) = 0;
  virtual void setEdgeModifierFlag(uint32_t flags, bool enable) = 0;
  virtual uint32_t edgeModifiers() const = 0;
  virtual bool isEdgeModifierFlagSet(uint32_t flags) const = 0;
  // The flag is taken for symmetry with the other setters; kColorFlag is left as it is.
  virtual void setEdgeColor(const VyCmColorBase& color, bool enableModifier) = 0;
  virtual VyCmColorBase& edgeColor() = 0;
  virtual const VyCmColorBase& edgeColor() const = 0;
  virtual void setEdgeProperty16(double value, bool enableModifier) = 0;
  virtual double edgeProperty16() const = 0;
  virtual void setEdgeWidth(int32_t width, bool enableModifier) = 0;
  virtual int32_t edgeWidth() const = 0;
  virtual void setEdgeOverhang(int32_t overhang, bool enableModifier) = 0;
  virtual int32_t edgeOverhang() const = 0;
  virtual void setEdgeJitter(int32_t jitter, bool enableModifier) = 0;
  virtual int32_t edgeJitter() const = 0;
  virtual void setEdgeProperty53(int32_t value, bool enableModifier) = 0;
  virtual int32_t edgeProperty53() const = 0;
  virtual void setEdgeProperty20(const VyCmColorBase& color) = 0;
  virtual VyCmColorBase& edgeProperty20() = 0;
  virtual const VyCmColorBase& edgeProperty20() const = 0;
  virtual void setSilhouetteWidth(int16_t width) = 0; // kSilhWidth
  virtual int16_t silhouetteWidth() const = 0;
  virtual void setEdgeHaloGap(int32_t gap, bool enableModifier) = 0;
  virtual int32_t edgeHaloGap() const = 0;
  virtual void setEdgeProperty23(uint16_t value) = 0;
  virtual uint16_t edgeProperty23() const = 0;
  virtual void setEdgeProperty24(bool value) = 0;
  virtual bool edgeProperty24() const = 0;
  // A setting the edge style keeps outside the property table.
  virtual void setExtraSetting(uint32_t value) = 0;
  virtual uint32_t extraSetting() const = 0;
};

class VyGiDisplayStyle : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyGiDisplayStyle);

  virtual void setDisplayFlags(uint32_t flags) = 0;
  virtual void setDisplayFlag(uint32_t flags, bool enable) = 0;
  virtual uint32_t displayFlags() const = 0;
  virtual bool isDisplayFlagSet(uint32_t flags) const = 0;
  virtual void setBrightness(double brightness) = 0; // kDisplayBrightness
  virtual double brightness() const = 0;
  virtual void setDisplayProperty27(uint32_t value) = 0;
  virtual uint32_t displayProperty27() const = 0;
};

// A visual style. An implementing class that overrides one setTrait form must bring the others
// back into scope (using VyGiVisualStyle::setTrait), and its copy assignment must forward to the
// one here.
class VyGiVisualStyle : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyGiVisualStyle);

  using Property = VyGiVisualStyleProperties::Property;
  using Operation = VyGiVisualStyleOperations::Operation;

  enum Type : int32_t {
    kFlat = 0,
    kFlatWithEdges = 1,
    kGouraud = 2,
    kGouraudWithEdges = 3,
    k2DWireframe = 4,
    k3DWireframe = 5,
    kHidden = 6,
    kBasic = 7,
    kRealistic = 8,
    kConceptual = 9,
    kCustom = 10,
    kDim = 11,
    kBrighten = 12,
    kThicken = 13,
    kLinePattern = 14,
    kFacePattern = 15,
    kColorChange = 16,
    kFaceOnly = 17,
    kEdgeOnly = 18,
    kDisplayOnly = 19,
    kJitterOff = 20,
    kOverhangOff = 21,
    kEdgeColorOff = 22,
    kShadesOfGray = 23,
    kSketchy = 24,
    kXRay = 25,
    kShadedWithEdges = 26,
    kShaded = 27,
    kByViewport = 28,
    kByLayer = 29,
    kByBlock = 30,
    kEmptyStyle = 31
  };

  VyGiVisualStyle() = default;
  VyGiVisualStyle(const VyGiVisualStyle&) = default;

  // Storage.
  virtual VyGiFaceStyle& faceStyle() = 0;
  virtual const VyGiFaceStyle& faceStyle() const = 0;
  virtual VyGiEdgeStyle& edgeStyle() = 0;
  virtual const VyGiEdgeStyle& edgeStyle() const = 0;
  virtual VyGiDisplayStyle& displayStyle() = 0;
  virtual const VyGiDisplayStyle& displayStyle() const = 0;
  // Read through the source's getters and written through this style's setters, modifier and
  // flag properties last so that they end equal to the source's.
  virtual void setFaceStyle(const VyGiFaceStyle& source);
  virtual void setEdgeStyle(const VyGiEdgeStyle& source);
  virtual void setDisplayStyle(const VyGiDisplayStyle& source);
  // Runs configureForType and stores the type (any value); false, with nothing stored, when
  // the configuration throws a VyError (see applyType).
  virtual bool setType(Type type) = 0;
  virtual Type type() const = 0;

  // Typed forms: each makes a variant of its kind and hands it to the variant form, so a value
  // of another kind than the property's is refused, never converted.
  virtual bool setTrait(Property prop, const VyString& value, Operation op = Operation::kSet);
  bool setTrait(Property prop, const char16_t* value, Operation op = Operation::kSet) {
    return setTrait(prop, VyString(value), op);
  }
  virtual bool setTrait(Property prop, const VyCmEntityColor& value,
                        Operation op = Operation::kSet);
  virtual bool setTrait(Property prop, const VyCmColorBase& value,
                        Operation op = Operation::kSet) = 0;
  // Each component is clamped to 0..1 and scaled to 0..255 (halves away from zero).
  virtual bool setTrait(Property prop, double red, double green, double blue,
                        Operation op = Operation::kSet);
  virtual bool setTrait(Property prop, double value, Operation op = Operation::kSet);
  virtual bool setTrait(Property prop, bool value, Operation op = Operation::kSet);
  virtual bool setTrait(Property prop, int32_t value, Operation op = Operation::kSet);
  // Storage contract: false (nothing changed) for an id above 57, a null value or a value whose
  // kind differs from the property's; otherwise a copy of the value and the operation are kept.
  virtual bool setTrait(Property prop, const VyGiVariant* value,
                        Operation op = Operation::kSet) = 0;
  // False for an id above 57.
  virtual bool setOperation(Property prop, Operation op) = 0;
  // The value, and its operation through op when given.
  virtual VyGiVariantPtr trait(Property prop, Operation* op = nullptr) const = 0;
  // kInvalidOperation for an id above 57.
  virtual Operation operation(Property prop) const = 0;
  // On the flag properties 3, 8, 14, 25 and 27: switches bits on or off, keeping the operation.
  // False for any other property; VyError 5 for an id above 57.
  virtual bool setTraitFlag(Property prop, uint32_t flags, bool enable = true);
  // True when any of the bits is set; false and 5 as setTraitFlag.
  virtual bool traitFlag(Property prop, uint32_t flags) const;

  // The base configuration and then the values of the type. kCustom and values above kEmptyStyle
  // change nothing.
  void configureForType(Type type);
  // The source's type, then every value the target accepts, with its operation.
  VyGiVisualStyle& operator=(const VyGiVisualStyle& source);
  // Same type, and every value and operation equal.
  bool operator==(const VyGiVisualStyle& other) const;
  bool operator!=(const VyGiVisualStyle& other) const { return !(*this == other); }

  // The kind of a property's values; VyError 5 for an id above 57.
  static VyGiVariant::VariantType propertyType(Property prop);

protected:
  // configureForType for setType: false when it throws a VyError (values set by then stay).
  bool applyType(Type type);
};

// A colour property of a style seen as a colour object: reads the property, and writing stores
// the new colour with the property's current operation.
class VyGiVisualStyleColorRef : public VyCmColorBase {
public:
  VyGiVisualStyleColorRef(VyGiVisualStyle* owner, VyGiVisualStyle::Property prop)
      : m_pOwner(owner), m_prop(prop) {}
  VyGiVisualStyleColorRef(const VyGiVisualStyleColorRef&) = delete;
  VyGiVisualStyleColorRef& operator=(const VyGiVisualStyleColorRef&) = delete;

  // VyError_InvalidVariantType (68) when the property holds no colour.
  uint32_t color() const override;
  void setColor(uint32_t word) override;

private:
  VyGiVisualStyle* m_pOwner;
  VyGiVisualStyle::Property m_prop;
};

// Sub-styles that keep nothing but the edge style's extra setting: every getter reads the owning
// style's property, every setter stores through its typed setTrait with kSet, and every flag
// operation is setTraitFlag or traitFlag on the flag property. They live inside their style and
// are not counted.
class VyGiFaceStyleView : public VyGiFaceStyle {
public:
  explicit VyGiFaceStyleView(VyGiVisualStyle* owner);
  VyGiFaceStyleView(const VyGiFaceStyleView&) = delete;
  VyGiFaceStyleView& operator=(const VyGiFaceStyleView&) = delete;

  void addReference() override {}
  void releaseReference() override {}

  void setLightingModel(int32_t model) override;
  int32_t lightingModel() const override;
  void setLightingQuality(int32_t quality) override;
  int32_t lightingQuality() const override;
  void setFaceColorMode(FaceColorMode mode) override;
  FaceColorMode faceColorMode() const override;
  void setFaceModifiers(uint32_t modifiers) override;
  void setFaceModifierFlag(uint32_t flags, bool enable) override;
  uint32_t faceModifiers() const override;
  bool isFaceModifierFlagSet(uint32_t flags) const override;
  void setOpacityLevel(double level, bool enableModifier) override;
  double opacityLevel() const override;
  void setHighlightAmount(double amount, bool enableModifier) override;
  double highlightAmount() const override;
  void setMonoColor(const VyCmColorBase& color, bool enableMono) override;
  VyCmColorBase& monoColor() override { return m_monoColor; }
  const VyCmColorBase& monoColor() const override { return m_monoColor; }

private:
  VyGiVisualStyle* m_pOwner;
  VyGiVisualStyleColorRef m_monoColor;
};

class VyGiEdgeStyleView : public VyGiEdgeStyle {
public:
  explicit VyGiEdgeStyleView(VyGiVisualStyle* owner);
  VyGiEdgeStyleView(const VyGiEdgeStyleView&) = delete;
  VyGiEdgeStyleView& operator=(const VyGiEdgeStyleView&) = delete;

  void addReference() override {}
  void releaseReference() override {}

  void setEdgeModel(EdgeModel model) override;
  EdgeModel edgeModel() const override;
  void setEdgeKindFlags(uint32_t flags) override;
  void setEdgeKindFlag(uint32_t flags, bool enable) override;
  uint32_t edgeKindFlags() const override;
  bool isEdgeKindFlagSet(uint32_t flags) const override;
  void setIntersectionColor(const VyCmColorBase& color) override;
  VyCmColorBase& intersectionColor() override { return m_intersectionColor; }
  const VyCmColorBase& intersectionColor() const override { return m_intersectionColor; }
  void setObscuredColor(const VyCmColorBase& color) override;
  VyCmColorBase& obscuredColor() override { return m_obscuredColor; }
  const VyCmColorBase& obscuredColor() const override { return m_obscuredColor; }
  void setObscuredLinetype(int32_t linetype) override;
  int32_t obscuredLinetype() const override;
  void setIntersectionLinetype(int32_t linetype) override;
  int32_t intersectionLinetype() const override;
  void setSmoothAngle(double angle) override;
  double smoothAngle() const override;
  void setEdgeModifiers(uint32_t modifiers) override;
  void setEdgeModifierFlag(uint32_t flags, bool enable) override;
  uint32_t edgeModifiers() const override;
  bool isEdgeModifierFlagSet(uint32_t flags) const override;
  void setEdgeColor(const VyCmColorBase& color, bool enableModifier) override;
  VyCmColorBase& edgeColor() override { return m_edgeColor; }
  const VyCmColorBase& edgeColor() const override { return m_edgeColor; }
  void setEdgeProperty16(double value, bool enableModifier) override;
  double edgeProperty16() const override;
  void setEdgeWidth(int32_t width, bool enableModifier) override;
  int32_t edgeWidth() const override;
  void setEdgeOverhang(int32_t overhang, bool enableModifier) override;
  int32_t edgeOverhang() const override;
  void setEdgeJitter(int32_t jitter, bool enableModifier) override;
  int32_t edgeJitter() const override;
  void setEdgeProperty53(int32_t value, bool enableModifier) override;
  int32_t edgeProperty53() const override;
  void setEdgeProperty20(const VyCmColorBase& color) override;
  VyCmColorBase& edgeProperty20() override { return m_property20; }
  const VyCmColorBase& edgeProperty20() const override { return m_property20; }
  void setSilhouetteWidth(int16_t width) override;
  int16_t silhouetteWidth() const override;
  void setEdgeHaloGap(int32_t gap, bool enableModifier) override;
  int32_t edgeHaloGap() const override;
  void setEdgeProperty23(uint16_t value) override;
  uint16_t edgeProperty23() const override;
  void setEdgeProperty24(bool value) override;
  bool edgeProperty24() const override;
  void setExtraSetting(uint32_t value) override { m_extraSetting = value; }
  uint32_t extraSetting() const override { return m_extraSetting; }

private:
  void switchModifier(uint32_t flag, bool enable);

  VyGiVisualStyle* m_pOwner;
  VyGiVisualStyleColorRef m_intersectionColor;
  VyGiVisualStyleColorRef m_obscuredColor;
  VyGiVisualStyleColorRef m_edgeColor;
  VyGiVisualStyleColorRef m_property20;
  uint32_t m_extraSetting = 0;
};

class VyGiDisplayStyleView : public VyGiDisplayStyle {
public:
  explicit VyGiDisplayStyleView(VyGiVisualStyle* owner) : m_pOwner(owner) {}
  VyGiDisplayStyleView(const VyGiDisplayStyleView&) = delete;
  VyGiDisplayStyleView& operator=(const VyGiDisplayStyleView&) = delete;

  void addReference() override {}
  void releaseReference() override {}

  void setDisplayFlags(uint32_t flags) override;
  void setDisplayFlag(uint32_t flags, bool enable) override;
  uint32_t displayFlags() const override;
  bool isDisplayFlagSet(uint32_t flags) const override;
  void setBrightness(double brightness) override;
  double brightness() const override;
  void setDisplayProperty27(uint32_t value) override;
  uint32_t displayProperty27() const override;

private:
  VyGiVisualStyle* m_pOwner;
};
