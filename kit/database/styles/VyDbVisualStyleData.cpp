// The visual style data: the sub-style fields, numbered-property access and the type preset.
#include "kit/database/styles/VyDbVisualStyleData.h"

#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"

VY_RX_DEFINE_MEMBERS(VyGiFaceStyleImpl, VyGiFaceStyle, vyrxPseudoConstructor<VyGiFaceStyleImpl>)
VY_RX_DEFINE_MEMBERS(VyGiEdgeStyleImpl, VyGiEdgeStyle, vyrxPseudoConstructor<VyGiEdgeStyleImpl>)
VY_RX_DEFINE_MEMBERS(VyGiDisplayStyleImpl, VyGiDisplayStyle,
                     vyrxPseudoConstructor<VyGiDisplayStyleImpl>)
VY_RX_DEFINE_MEMBERS(VyGiVisualStyleImpl, VyGiVisualStyle,
                     vyrxPseudoConstructor<VyGiVisualStyleImpl>)

namespace {

using VsDataOps = VyGiVisualStyleOperations;
constexpr int32_t kVsDataCount = VyGiVisualStyleProperties::kPropertyCount;
constexpr int32_t kVsDataFirstStyleLevel = 28;

bool vsDataValidId(int32_t id) { return static_cast<uint32_t>(id) < uint32_t(kVsDataCount); }

VyCmColor vsDataColorOfWord(uint32_t word) {
  VyCmColor c;
  c.setColor(word); // validates: 5 for a word of no colour method
  return c;
}

VyCmColor vsDataTrueColor(uint8_t r, uint8_t g, uint8_t b) {
  VyCmColor c;
  c.setRGB(r, g, b);
  return c;
}

VyCmColor vsDataForeground() {
  VyCmColor c;
  c.setColorMethod(VyCmEntityColor::kForeground);
  return c;
}

VyCmColor vsDataNone() {
  VyCmColor c;
  c.setColorMethod(VyCmEntityColor::kNone);
  return c;
}

} // namespace

double vyGiVisualStyleDoubleDefault(int32_t prop) {
  switch (prop) {
  case 4:
    return 0.6;
  case 5:
    return 30.0;
  case 13:
  case 16:
  case 39:
  case 52:
  case 56:
  case 57:
    return 1.0;
  default:
    return 0.0;
  }
}

// ---- Face style ----

VyGiFaceStyleImpl::VyGiFaceStyleImpl() : m_monoColor(vsDataTrueColor(255, 255, 255)) {}

void VyGiFaceStyleImpl::setFaceModifierFlag(uint32_t flags, bool enable) {
  m_modifiers = enable ? (m_modifiers | flags) : (m_modifiers & ~flags);
}

void VyGiFaceStyleImpl::setOpacityLevel(double level, bool enableModifier) {
  m_opacity = level;
  if (enableModifier)
    m_modifiers |= kOpacityFlag;
}

void VyGiFaceStyleImpl::setHighlightAmount(double amount, bool enableModifier) {
  m_highlight = amount;
  if (enableModifier)
    m_modifiers |= kHighlightFlag;
}

void VyGiFaceStyleImpl::setMonoColor(const VyCmColorBase& color, bool enableMono) {
  m_monoColor.assignFromBase(color);
  if (enableMono)
    m_colorMode = kMono;
}

// ---- Edge style ----

VyGiEdgeStyleImpl::VyGiEdgeStyleImpl()
    : m_edgeColor(vsDataForeground()), m_silhouetteColor(vsDataForeground()),
      m_intersectionColor(vsDataForeground()), m_obscuredColor(vsDataNone()) {}

void VyGiEdgeStyleImpl::setEdgeKindFlag(uint32_t flags, bool enable) {
  m_edgeStyles = enable ? (m_edgeStyles | flags) : (m_edgeStyles & ~flags);
}

void VyGiEdgeStyleImpl::setEdgeModifierFlag(uint32_t flags, bool enable) {
  m_modifiers = enable ? (m_modifiers | flags) : (m_modifiers & ~flags);
}

void VyGiEdgeStyleImpl::setIntersectionColor(const VyCmColorBase& color) {
  m_intersectionColor.assignFromBase(color);
}

void VyGiEdgeStyleImpl::setObscuredColor(const VyCmColorBase& color) {
  m_obscuredColor.assignFromBase(color);
}

void VyGiEdgeStyleImpl::setEdgeColor(const VyCmColorBase& color, bool enableModifier) {
  m_edgeColor.assignFromBase(color);
  switchOn(kColorFlag, enableModifier);
}

void VyGiEdgeStyleImpl::setEdgeProperty16(double value, bool enableModifier) {
  m_opacity = value;
  switchOn(kProperty16Flag, enableModifier);
}

void VyGiEdgeStyleImpl::setEdgeWidth(int32_t width, bool enableModifier) {
  m_width = width;
  switchOn(kWidthFlag, enableModifier);
}

void VyGiEdgeStyleImpl::setEdgeOverhang(int32_t overhang, bool enableModifier) {
  m_overhang = overhang;
  switchOn(kOverhangFlag, enableModifier);
}

void VyGiEdgeStyleImpl::setEdgeJitter(int32_t jitter, bool enableModifier) {
  m_jitter = jitter;
  switchOn(kJitterFlag, enableModifier);
}

void VyGiEdgeStyleImpl::setEdgeProperty53(int32_t value, bool enableModifier) {
  m_property53 = value;
  switchOn(kProperty53Flag, enableModifier);
}

void VyGiEdgeStyleImpl::setEdgeProperty20(const VyCmColorBase& color) {
  m_silhouetteColor.assignFromBase(color);
}

void VyGiEdgeStyleImpl::setEdgeHaloGap(int32_t gap, bool enableModifier) {
  m_haloGap = gap;
  switchOn(kHaloGapFlag, enableModifier);
}

// ---- Visual style ----

VyGiVisualStyleImpl::VyGiVisualStyleImpl()
    : m_color41(vsDataTrueColor(0, 0, 0)), m_color44(vsDataTrueColor(0, 0, 255)),
      m_string54(u"strokes_ogs.tif") {
  for (int32_t& op : m_operations)
    op = VsDataOps::kSet;
  m_operations[51] = VsDataOps::kInherit;
  m_operations[52] = VsDataOps::kInherit;
  // Style-level defaults, by property id - 28.
  m_bools[29 - kVsDataFirstStyleLevel] = true;
  m_bools[30 - kVsDataFirstStyleLevel] = true;
  for (int32_t id : {37, 42, 46, 47, 48, 50})
    m_ints[id - kVsDataFirstStyleLevel] = 50;
  m_ints[43 - kVsDataFirstStyleLevel] = 3;
  for (int32_t id : {39, 52, 56, 57})
    m_doubles[id - kVsDataFirstStyleLevel] = 1.0;
  m_color51.setColorIndex(VyCmEntityColor::kACIbyLayer);
}

VyGiVisualStyleImpl::~VyGiVisualStyleImpl() = default;

bool VyGiVisualStyleImpl::setType(Type type) {
  if (!applyType(type))
    return false;
  m_type = type;
  return true;
}

VyCmColor* VyGiVisualStyleImpl::colorSlot(int32_t id) {
  switch (id) {
  case 6:
    return &m_face.monoColorValue();
  case 9:
    return &m_edge.intersectionColorValue();
  case 10:
    return &m_edge.obscuredColorValue();
  case 15:
    return &m_edge.edgeColorValue();
  case 20:
    return &m_edge.silhouetteColorValue();
  case 41:
    return &m_color41;
  case 44:
    return &m_color44;
  case 51:
    return &m_color51;
  default:
    return nullptr;
  }
}

const VyCmColor* VyGiVisualStyleImpl::colorValue(Property prop) const {
  return const_cast<VyGiVisualStyleImpl*>(this)->colorSlot(prop);
}

bool VyGiVisualStyleImpl::setTrait(Property prop, const VyCmColorBase& value, Operation op) {
  if (!vsDataValidId(prop) || propertyType(prop) != VyGiVariant::kColor)
    return false;
  switch (static_cast<int32_t>(prop)) {
  case 6:
    m_face.setMonoColor(value, false);
    break;
  case 9:
    m_edge.setIntersectionColor(value);
    break;
  case 10:
    m_edge.setObscuredColor(value);
    break;
  case 15:
    m_edge.setEdgeColor(value, m_edge.isEdgeModifierFlagSet(VyGiEdgeStyle::kColorFlag));
    break;
  case 20:
    m_edge.setEdgeProperty20(value);
    break;
  default:
    colorSlot(prop)->assignFromBase(value);
    break;
  }
  m_operations[prop] = op;
  return true;
}

bool VyGiVisualStyleImpl::setTrait(Property prop, const VyGiVariant* value, Operation op) {
  if (!vsDataValidId(prop) || !value)
    return false;
  const VyGiVariant::VariantType kind = propertyType(prop);
  if (value->type() != kind)
    return false;
  const int32_t id = prop;
  if (kind == VyGiVariant::kColor) {
    // Validated first, so a refused word leaves value and operation as they were.
    const VyCmColor fresh = vsDataColorOfWord(value->asColor().color());
    switch (id) {
    case 6:
      m_face.setMonoColor(fresh, false);
      break;
    case 9:
      m_edge.setIntersectionColor(fresh);
      break;
    case 10:
      m_edge.setObscuredColor(fresh);
      break;
    case 15:
      m_edge.setEdgeColor(fresh, m_edge.isEdgeModifierFlagSet(VyGiEdgeStyle::kColorFlag));
      break;
    case 20:
      m_edge.setEdgeProperty20(fresh);
      break;
    default:
      // Style-level colours keep their names.
      colorSlot(id)->setColor(fresh.color());
      break;
    }
    m_operations[id] = op;
    return true;
  }
  switch (id) {
  case 0:
    m_face.setLightingModel(value->asInt());
    break;
  case 1:
    m_face.setLightingQuality(value->asInt());
    break;
  case 2:
    m_face.setFaceColorMode(static_cast<VyGiFaceStyle::FaceColorMode>(value->asInt()));
    break;
  case 3:
    m_face.setFaceModifiers(static_cast<uint32_t>(value->asInt()));
    break;
  case 4:
    m_face.setOpacityLevel(value->asDouble(),
                           m_face.isFaceModifierFlagSet(VyGiFaceStyle::kOpacityFlag));
    break;
  case 5:
    m_face.setHighlightAmount(value->asDouble(),
                              m_face.isFaceModifierFlagSet(VyGiFaceStyle::kHighlightFlag));
    break;
  case 7:
    m_edge.setEdgeModel(static_cast<VyGiEdgeStyle::EdgeModel>(value->asInt()));
    break;
  case 8:
    m_edge.setEdgeKindFlags(static_cast<uint32_t>(value->asInt()));
    break;
  case 11:
    m_edge.setObscuredLinetype(value->asInt());
    break;
  case 12:
    m_edge.setIntersectionLinetype(value->asInt());
    break;
  case 13:
    m_edge.setSmoothAngle(value->asDouble());
    break;
  case 14:
    m_edge.setEdgeModifiers(static_cast<uint32_t>(value->asInt()));
    break;
  case 16:
    m_edge.setEdgeProperty16(value->asDouble(),
                             m_edge.isEdgeModifierFlagSet(VyGiEdgeStyle::kProperty16Flag));
    break;
  case 17:
    m_edge.setEdgeWidth(value->asInt(), m_edge.isEdgeModifierFlagSet(VyGiEdgeStyle::kWidthFlag));
    break;
  case 18:
    m_edge.setEdgeOverhang(value->asInt(),
                           m_edge.isEdgeModifierFlagSet(VyGiEdgeStyle::kOverhangFlag));
    break;
  case 19:
    m_edge.setEdgeJitter(value->asInt(), m_edge.isEdgeModifierFlagSet(VyGiEdgeStyle::kJitterFlag));
    break;
  case 21:
    m_edge.setSilhouetteWidth(static_cast<int16_t>(static_cast<uint16_t>(value->asInt())));
    break;
  case 22:
    m_edge.setEdgeHaloGap(value->asInt(),
                          m_edge.isEdgeModifierFlagSet(VyGiEdgeStyle::kHaloGapFlag));
    break;
  case 23:
    m_edge.setEdgeProperty23(static_cast<uint16_t>(value->asInt()));
    break;
  case 24:
    m_edge.setEdgeProperty24(value->asBoolean());
    break;
  case 25:
    m_display.setDisplayFlags(static_cast<uint32_t>(value->asInt()));
    break;
  case 26:
    m_display.setBrightness(value->asDouble());
    break;
  case 27:
    m_display.setDisplayProperty27(static_cast<uint32_t>(value->asInt()));
    break;
  case 53:
    m_edge.setEdgeProperty53(value->asInt(),
                             m_edge.isEdgeModifierFlagSet(VyGiEdgeStyle::kProperty53Flag));
    break;
  case 54:
    m_string54 = value->asString();
    break;
  default: {
    const int32_t at = id - kVsDataFirstStyleLevel;
    if (kind == VyGiVariant::kBoolean)
      m_bools[at] = value->asBoolean();
    else if (kind == VyGiVariant::kInteger)
      m_ints[at] = value->asInt();
    else
      m_doubles[at] = value->asDouble();
    break;
  }
  }
  m_operations[id] = op;
  return true;
}

bool VyGiVisualStyleImpl::setOperation(Property prop, Operation op) {
  if (!vsDataValidId(prop))
    return false;
  m_operations[prop] = op;
  return true;
}

VyGiVisualStyle::Operation VyGiVisualStyleImpl::operation(Property prop) const {
  if (!vsDataValidId(prop))
    return VsDataOps::kInvalidOperation;
  return static_cast<Operation>(m_operations[prop]);
}

VyGiVariantPtr VyGiVisualStyleImpl::trait(Property prop, Operation* op) const {
  if (!vsDataValidId(prop))
    return VyRxObjectImpl<VyGiVariant>::createObject();
  if (op)
    *op = static_cast<Operation>(m_operations[prop]);
  const int32_t id = prop;
  switch (id) {
  case 0:
    return VyGiVariant::createObject(m_face.lightingModel());
  case 1:
    return VyGiVariant::createObject(m_face.lightingQuality());
  case 2:
    return VyGiVariant::createObject(static_cast<int32_t>(m_face.faceColorMode()));
  case 3:
    return VyGiVariant::createObject(static_cast<int32_t>(m_face.faceModifiers()));
  case 4:
    return VyGiVariant::createObject(m_face.opacityLevel());
  case 5:
    return VyGiVariant::createObject(m_face.highlightAmount());
  case 7:
    return VyGiVariant::createObject(static_cast<int32_t>(m_edge.edgeModel()));
  case 8:
    return VyGiVariant::createObject(static_cast<int32_t>(m_edge.edgeKindFlags()));
  case 11:
    return VyGiVariant::createObject(m_edge.obscuredLinetype());
  case 12:
    return VyGiVariant::createObject(m_edge.intersectionLinetype());
  case 13:
    return VyGiVariant::createObject(m_edge.smoothAngle());
  case 14:
    return VyGiVariant::createObject(static_cast<int32_t>(m_edge.edgeModifiers()));
  case 16:
    return VyGiVariant::createObject(m_edge.edgeProperty16());
  case 17:
    return VyGiVariant::createObject(m_edge.edgeWidth());
  case 18:
    return VyGiVariant::createObject(m_edge.edgeOverhang());
  case 19:
    return VyGiVariant::createObject(m_edge.edgeJitter());
  case 21:
    return VyGiVariant::createObject(static_cast<int32_t>(m_edge.silhouetteWidth()));
  case 22:
    return VyGiVariant::createObject(m_edge.edgeHaloGap());
  case 23:
    return VyGiVariant::createObject(static_cast<int32_t>(m_edge.edgeProperty23()));
  case 24:
    return VyGiVariant::createObject(m_edge.edgeProperty24());
  case 25:
    return VyGiVariant::createObject(static_cast<int32_t>(m_display.displayFlags()));
  case 26:
    return VyGiVariant::createObject(m_display.brightness());
  case 27:
    return VyGiVariant::createObject(static_cast<int32_t>(m_display.displayProperty27()));
  case 53:
    return VyGiVariant::createObject(m_edge.edgeProperty53());
  case 54:
    return VyGiVariant::createObject(m_string54);
  default:
    break;
  }
  switch (propertyType(prop)) {
  case VyGiVariant::kColor:
    return VyGiVariant::createObject(colorValue(prop)->toEntityColor());
  case VyGiVariant::kBoolean:
    return VyGiVariant::createObject(m_bools[id - kVsDataFirstStyleLevel]);
  case VyGiVariant::kInteger:
    return VyGiVariant::createObject(m_ints[id - kVsDataFirstStyleLevel]);
  default:
    return VyGiVariant::createObject(m_doubles[id - kVsDataFirstStyleLevel]);
  }
}

// ---- Sub-style creation ----

namespace {
template <class Interface, class Impl> VySmartPtr<Interface> vsDataCreateSubStyle() {
  if (!Impl::desc())
    vyrxThrowNotInitialized();
  VySmartPtr<VyRxObject> object = Impl::desc()->create();
  Interface* typed = Interface::cast(object.get());
  if (!typed)
    throw VyError(eNotThatKindOfClass);
  return VySmartPtr<Interface>(typed);
}
} // namespace

VySmartPtr<VyGiFaceStyle> vyGiCreateFaceStyle() {
  return vsDataCreateSubStyle<VyGiFaceStyle, VyGiFaceStyleImpl>();
}
VySmartPtr<VyGiEdgeStyle> vyGiCreateEdgeStyle() {
  return vsDataCreateSubStyle<VyGiEdgeStyle, VyGiEdgeStyleImpl>();
}
VySmartPtr<VyGiDisplayStyle> vyGiCreateDisplayStyle() {
  return vsDataCreateSubStyle<VyGiDisplayStyle, VyGiDisplayStyleImpl>();
}
