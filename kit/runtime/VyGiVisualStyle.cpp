#include "kit/runtime/VyGiVisualStyle.h"

#include <cmath>

#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"

VY_RX_DEFINE_MEMBERS(VyGiFaceStyle, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyGiEdgeStyle, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyGiDisplayStyle, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyGiVisualStyle, VyRxObject, nullptr)

namespace {

using VsProps = VyGiVisualStyleProperties;
using VsOps = VyGiVisualStyleOperations;
using VsProperty = VyGiVisualStyle::Property;

constexpr int32_t kVsCount = VsProps::kPropertyCount;

bool vsValidId(VsProperty prop) { return static_cast<uint32_t>(prop) < uint32_t(kVsCount); }

VsProperty vsProp(int32_t id) { return static_cast<VsProperty>(id); }

// The kind of every property's values, by id.
constexpr VyGiVariant::VariantType kVsKinds[kVsCount] = {
    // Face: 0-6.
    VyGiVariant::kInteger, VyGiVariant::kInteger, VyGiVariant::kInteger, VyGiVariant::kInteger,
    VyGiVariant::kDouble, VyGiVariant::kDouble, VyGiVariant::kColor,
    // Edge: 7-24.
    VyGiVariant::kInteger, VyGiVariant::kInteger, VyGiVariant::kColor, VyGiVariant::kColor,
    VyGiVariant::kInteger, VyGiVariant::kInteger, VyGiVariant::kDouble, VyGiVariant::kInteger,
    VyGiVariant::kColor, VyGiVariant::kDouble, VyGiVariant::kInteger, VyGiVariant::kInteger,
    VyGiVariant::kInteger, VyGiVariant::kColor, VyGiVariant::kInteger, VyGiVariant::kInteger,
    VyGiVariant::kInteger, VyGiVariant::kBoolean,
    // Display: 25-27.
    VyGiVariant::kInteger, VyGiVariant::kDouble, VyGiVariant::kInteger,
    // 28-36.
    VyGiVariant::kBoolean, VyGiVariant::kBoolean, VyGiVariant::kBoolean, VyGiVariant::kBoolean,
    VyGiVariant::kBoolean, VyGiVariant::kBoolean, VyGiVariant::kBoolean, VyGiVariant::kBoolean,
    VyGiVariant::kBoolean,
    // 37-45.
    VyGiVariant::kInteger, VyGiVariant::kDouble, VyGiVariant::kDouble, VyGiVariant::kInteger,
    VyGiVariant::kColor, VyGiVariant::kInteger, VyGiVariant::kInteger, VyGiVariant::kColor,
    VyGiVariant::kBoolean,
    // 46-57.
    VyGiVariant::kInteger, VyGiVariant::kInteger, VyGiVariant::kInteger, VyGiVariant::kBoolean,
    VyGiVariant::kInteger, VyGiVariant::kColor, VyGiVariant::kDouble, VyGiVariant::kInteger,
    VyGiVariant::kString, VyGiVariant::kBoolean, VyGiVariant::kDouble, VyGiVariant::kDouble};

bool vsIsFlagProperty(int32_t id) {
  return id == VsProps::kFaceModifiers || id == VsProps::kEdgeKindFlags ||
         id == VsProps::kEdgeModifiers || id == VsProps::kDisplayFlags || id == 27;
}

// Colour words of the configurations.
constexpr uint32_t vsTrueColor(uint32_t r, uint32_t g, uint32_t b) {
  return uint32_t(VyCmEntityColor::kByColor) << 24 | r << 16 | g << 8 | b;
}
constexpr uint32_t kVsIndex7 = uint32_t(VyCmEntityColor::kByACI) << 24 | 7;
constexpr uint32_t kVsNoColor = uint32_t(VyCmEntityColor::kNone) << 24;
constexpr uint32_t kVsByLayer = uint32_t(VyCmEntityColor::kByLayer) << 24;

// One step of a configuration.
enum VsAction : uint8_t {
  kVsValue,       // property = value, through its sub-style setter or by id
  kVsHighlightOn, // the highlight setter's switch of its modifier bit
  kVsExtra,       // the edge style's extra setting
  kVsOps          // the operation of ids first..last
};
enum VsKind : uint8_t { kVsInt, kVsDouble, kVsBool, kVsColor };

struct VsStep {
  VsAction action;
  VsKind kind;
  int8_t prop;
  int8_t last;
  VsOps::Operation op;
  int32_t i;
  double d;
};

constexpr VsStep vsI(int prop, int32_t v, VsOps::Operation op = VsOps::kSet) {
  return {kVsValue, kVsInt, int8_t(prop), 0, op, v, 0.0};
}
constexpr VsStep vsD(int prop, double v, VsOps::Operation op = VsOps::kSet) {
  return {kVsValue, kVsDouble, int8_t(prop), 0, op, 0, v};
}
constexpr VsStep vsB(int prop, bool v, VsOps::Operation op = VsOps::kSet) {
  return {kVsValue, kVsBool, int8_t(prop), 0, op, v ? 1 : 0, 0.0};
}
constexpr VsStep vsC(int prop, uint32_t word, VsOps::Operation op = VsOps::kSet) {
  return {kVsValue, kVsColor, int8_t(prop), 0, op, static_cast<int32_t>(word), 0.0};
}
constexpr VsStep vsOps(int first, int last, VsOps::Operation op) {
  return {kVsOps, kVsInt, int8_t(first), int8_t(last), op, 0, 0.0};
}
constexpr VsStep kVsHighlightSwitch = {kVsHighlightOn, kVsInt, 0, 0, VsOps::kSet, 0, 0.0};
constexpr VsStep kVsExtraZero = {kVsExtra, kVsInt, 0, 0, VsOps::kSet, 0, 0.0};
constexpr VsStep kVsAllInherit = vsOps(0, kVsCount - 1, VsOps::kInherit);

// The base configuration, in the order its setters run.
constexpr VsStep kVsBase[] = {
    // Face, without switching modifier bits; the modifiers come last.
    vsI(0, 2), vsI(1, 2), vsI(2, 0), vsD(4, 0.6), vsD(5, 30.0), vsC(6, vsTrueColor(255, 255, 255)),
    vsI(3, 0),
    // Edge.
    vsI(7, 1), vsI(8, 4), vsC(9, kVsIndex7), vsC(10, kVsNoColor), vsI(11, 1), vsD(13, 1.0),
    vsI(14, 8), vsC(15, kVsIndex7), vsD(16, 1.0), vsI(17, 1), vsI(18, 6), vsI(19, 2), vsI(53, 2),
    vsC(20, kVsIndex7), vsI(21, 5), vsI(22, 0), vsI(23, 0), vsB(24, false), kVsExtraZero,
    vsI(12, 1),
    // Display.
    vsI(25, 1), vsD(26, 0.0), vsI(27, 0),
    // By id: 28 and 30 take the type's wireframe switch (see configureForType); 53 is the edge
    // style's and 54 is never configured.
    vsB(28, false), vsB(29, true), vsB(30, true), vsB(31, false), vsB(32, false), vsB(33, false),
    vsB(34, false), vsB(35, false), vsB(36, false), vsI(37, 50), vsD(38, 0.0), vsD(39, 1.0),
    vsI(40, 0), vsC(41, vsTrueColor(0, 0, 0)), vsI(42, 50), vsI(43, 3),
    vsC(44, vsTrueColor(0, 0, 255)), vsB(45, false), vsI(46, 50), vsI(47, 50), vsI(48, 50),
    vsB(49, false), vsI(50, 50), vsC(51, kVsByLayer, VsOps::kInherit),
    vsD(52, 1.0, VsOps::kInherit), vsB(55, false), vsD(56, 1.0), vsD(57, 1.0),
    // Everything up to the display style applies.
    vsOps(0, 27, VsOps::kSet)};

// The changes of each type after the base configuration.
constexpr VsStep kVsFlat[] = {vsI(1, 1), vsI(2, 1), vsI(3, 2), vsI(7, 0), vsI(8, 0), vsI(25, 13)};
constexpr VsStep kVsFlatWithEdges[] = {vsI(1, 1),  vsI(2, 1),           vsI(3, 2),  vsI(8, 0),
                                       vsI(14, 0), vsC(15, kVsNoColor), vsI(25, 13)};
constexpr VsStep kVsGouraud[] = {vsI(2, 1), vsI(3, 2),  vsI(7, 0),
                                 vsI(8, 0), vsI(14, 0), vsI(25, 13)};
constexpr VsStep kVsGouraudWithEdges[] = {vsI(2, 1),  vsI(3, 2),           vsI(8, 0),
                                          vsI(14, 0), vsC(15, kVsNoColor), vsI(25, 13)};
constexpr VsStep kVs2DWireframe[] = {vsI(0, 0), vsI(14, 0), vsC(15, kVsNoColor), vsB(28, true),
                                     vsB(30, false)};
constexpr VsStep kVs3DWireframe[] = {vsI(0, 0), vsI(14, 0), vsC(15, kVsNoColor), vsI(21, 3)};
constexpr VsStep kVsHidden[] = {vsI(0, 1),  vsI(2, 2),           vsI(7, 2),
                                vsI(8, 2),  vsI(11, 2),          vsD(13, 40.0),
                                vsI(14, 0), vsC(15, kVsNoColor), vsI(21, 3)};
constexpr VsStep kVsBasic[] = {vsI(0, 1), vsI(1, 0), vsI(2, 1), vsI(7, 0)};
constexpr VsStep kVsRealistic[] = {vsI(1, 3),           kVsHighlightSwitch, vsI(7, 0),  vsI(8, 0),
                                   vsC(15, kVsNoColor), vsI(21, 3),         vsI(25, 13)};
constexpr VsStep kVsConceptual[] = {vsI(0, 3), vsI(7, 2), vsI(8, 2), vsD(13, 179.0), vsI(21, 3)};
constexpr VsStep kVsDim[] = {vsD(26, -50.0)};
constexpr VsStep kVsBrighten[] = {vsD(26, 50.0)};
constexpr VsStep kVsThicken[] = {vsI(14, 12)};
constexpr VsStep kVsLinePattern[] = {vsI(11, 7), vsI(12, 7)};
constexpr VsStep kVsColorChange[] = {vsI(2, 3), vsC(6, vsTrueColor(128, 128, 128)),
                                     vsC(15, vsTrueColor(128, 128, 128))};
constexpr VsStep kVsFaceOnly[] = {kVsAllInherit, vsOps(0, 6, VsOps::kSet)};
constexpr VsStep kVsEdgeOnly[] = {kVsAllInherit, vsOps(7, 24, VsOps::kSet),
                                  vsOps(53, 53, VsOps::kSet)};
constexpr VsStep kVsDisplayOnly[] = {kVsAllInherit, vsOps(25, 27, VsOps::kSet)};
constexpr VsStep kVsJitterOff[] = {vsI(14, 10), kVsAllInherit, vsOps(14, 14, VsOps::kDisable)};
constexpr VsStep kVsOverhangOff[] = {vsI(14, 9), kVsAllInherit, vsOps(14, 14, VsOps::kDisable)};
constexpr VsStep kVsEdgeColorOff[] = {kVsAllInherit, vsOps(14, 14, VsOps::kDisable)};
constexpr VsStep kVsShadesOfGray[] = {vsI(2, 3),          vsI(7, 2),     vsI(8, 2),
                                      vsC(10, kVsIndex7), vsD(13, 40.0), vsI(21, 3)};
constexpr VsStep kVsSketchy[] = {vsI(0, 1),          vsI(2, 2),     vsI(7, 2),   vsI(8, 2),
                                 vsC(10, kVsIndex7), vsD(13, 40.0), vsI(14, 11), vsI(21, 6)};
constexpr VsStep kVsXRay[] = {vsI(2, 1), vsI(3, 1),  vsD(4, 0.5),
                              vsI(8, 0), vsI(21, 3), vsI(25, 13)};
constexpr VsStep kVsShadedWithEdges[] = {vsI(2, 1),           vsI(3, 2),  vsI(8, 10), vsI(11, 2),
                                         vsC(15, kVsNoColor), vsI(21, 3), vsI(25, 5)};
constexpr VsStep kVsShaded[] = {
    vsI(2, 1),  vsI(3, 2), vsI(7, 0), vsC(15, kVsNoColor), vsC(20, vsTrueColor(120, 120, 120)),
    vsI(21, 3), vsI(25, 5)};
constexpr VsStep kVsByOwner[] = {vsI(1, 3),           vsI(3, 2),  vsI(7, 0),  vsI(8, 0),
                                 vsC(15, kVsNoColor), vsI(21, 3), vsI(25, 13)};
constexpr VsStep kVsEmptyStyle[] = {kVsAllInherit};

struct VsStepList {
  const VsStep* steps;
  size_t count;
};

template <size_t N> constexpr VsStepList vsList(const VsStep (&steps)[N]) { return {steps, N}; }

constexpr VsStepList kVsTypeChanges[] = {vsList(kVsFlat),
                                         vsList(kVsFlatWithEdges),
                                         vsList(kVsGouraud),
                                         vsList(kVsGouraudWithEdges),
                                         vsList(kVs2DWireframe),
                                         vsList(kVs3DWireframe),
                                         vsList(kVsHidden),
                                         vsList(kVsBasic),
                                         vsList(kVsRealistic),
                                         vsList(kVsConceptual),
                                         {nullptr, 0} /* kCustom */,
                                         vsList(kVsDim),
                                         vsList(kVsBrighten),
                                         vsList(kVsThicken),
                                         vsList(kVsLinePattern),
                                         {nullptr, 0} /* kFacePattern */,
                                         vsList(kVsColorChange),
                                         vsList(kVsFaceOnly),
                                         vsList(kVsEdgeOnly),
                                         vsList(kVsDisplayOnly),
                                         vsList(kVsJitterOff),
                                         vsList(kVsOverhangOff),
                                         vsList(kVsEdgeColorOff),
                                         vsList(kVsShadesOfGray),
                                         vsList(kVsSketchy),
                                         vsList(kVsXRay),
                                         vsList(kVsShadedWithEdges),
                                         vsList(kVsShaded),
                                         vsList(kVsByOwner),
                                         vsList(kVsByOwner),
                                         vsList(kVsByOwner),
                                         vsList(kVsEmptyStyle)};
static_assert(sizeof(kVsTypeChanges) / sizeof(kVsTypeChanges[0]) ==
              size_t(VyGiVisualStyle::kEmptyStyle) + 1);

VyGiVisualStyleColor vsColorOf(int32_t word) {
  VyGiVisualStyleColor color;
  color.setColor(static_cast<uint32_t>(word));
  return color;
}

// Sets one property: those of the sub-styles through their setters (modifier bits untouched),
// the others by id with the step's operation.
void vsApplyValue(VyGiVisualStyle& style, const VsStep& st) {
  const int32_t i = st.i;
  const double d = st.d;
  switch (st.prop) {
  case 0:
    style.faceStyle().setLightingModel(i);
    return;
  case 1:
    style.faceStyle().setLightingQuality(i);
    return;
  case 2:
    style.faceStyle().setFaceColorMode(static_cast<VyGiFaceStyle::FaceColorMode>(i));
    return;
  case 3:
    style.faceStyle().setFaceModifiers(static_cast<uint32_t>(i));
    return;
  case 4:
    style.faceStyle().setOpacityLevel(d, false);
    return;
  case 5:
    style.faceStyle().setHighlightAmount(d, false);
    return;
  case 6:
    style.faceStyle().setMonoColor(vsColorOf(i), false);
    return;
  case 7:
    style.edgeStyle().setEdgeModel(static_cast<VyGiEdgeStyle::EdgeModel>(i));
    return;
  case 8:
    style.edgeStyle().setEdgeKindFlags(static_cast<uint32_t>(i));
    return;
  case 9:
    style.edgeStyle().setIntersectionColor(vsColorOf(i));
    return;
  case 10:
    style.edgeStyle().setObscuredColor(vsColorOf(i));
    return;
  case 11:
    style.edgeStyle().setObscuredLinetype(i);
    return;
  case 12:
    style.edgeStyle().setIntersectionLinetype(i);
    return;
  case 13:
    style.edgeStyle().setSmoothAngle(d);
    return;
  case 14:
    style.edgeStyle().setEdgeModifiers(static_cast<uint32_t>(i));
    return;
  case 15:
    style.edgeStyle().setEdgeColor(vsColorOf(i), false);
    return;
  case 16:
    style.edgeStyle().setEdgeProperty16(d, false);
    return;
  case 17:
    style.edgeStyle().setEdgeWidth(i, false);
    return;
  case 18:
    style.edgeStyle().setEdgeOverhang(i, false);
    return;
  case 19:
    style.edgeStyle().setEdgeJitter(i, false);
    return;
  case 20:
    style.edgeStyle().setEdgeProperty20(vsColorOf(i));
    return;
  case 21:
    style.edgeStyle().setSilhouetteWidth(static_cast<int16_t>(i));
    return;
  case 22:
    style.edgeStyle().setEdgeHaloGap(i, false);
    return;
  case 23:
    style.edgeStyle().setEdgeProperty23(static_cast<uint16_t>(i));
    return;
  case 24:
    style.edgeStyle().setEdgeProperty24(i != 0);
    return;
  case 25:
    style.displayStyle().setDisplayFlags(static_cast<uint32_t>(i));
    return;
  case 26:
    style.displayStyle().setBrightness(d);
    return;
  case 27:
    style.displayStyle().setDisplayProperty27(static_cast<uint32_t>(i));
    return;
  case 53:
    style.edgeStyle().setEdgeProperty53(i, false);
    return;
  default:
    break;
  }
  const VsProperty prop = vsProp(st.prop);
  switch (st.kind) {
  case kVsInt:
    style.setTrait(prop, i, st.op);
    break;
  case kVsDouble:
    style.setTrait(prop, d, st.op);
    break;
  case kVsBool:
    style.setTrait(prop, i != 0, st.op);
    break;
  case kVsColor:
    style.setTrait(prop, vsColorOf(i).entityColor(), st.op);
    break;
  }
}

void vsRun(VyGiVisualStyle& style, const VsStep& st) {
  switch (st.action) {
  case kVsValue:
    vsApplyValue(style, st);
    break;
  case kVsHighlightOn: {
    VyGiFaceStyle& face = style.faceStyle();
    face.setHighlightAmount(face.highlightAmount(), true);
    break;
  }
  case kVsExtra:
    style.edgeStyle().setExtraSetting(static_cast<uint32_t>(st.i));
    break;
  case kVsOps:
    for (int32_t id = st.prop; id <= st.last; ++id)
      style.setOperation(vsProp(id), st.op);
    break;
  }
}

// The value of a property, which the reading sub-style operations need to be there.
VyGiVariantPtr vsValueOf(const VyGiVisualStyle* style, VsProperty prop) {
  VyGiVariantPtr v = style->trait(prop);
  if (!v)
    throw VyError_InvalidVariantType();
  return v;
}

int32_t vsIntOf(const VyGiVisualStyle* style, VsProperty prop) {
  return vsValueOf(style, prop)->asInt();
}

double vsDoubleOf(const VyGiVisualStyle* style, VsProperty prop) {
  return vsValueOf(style, prop)->asDouble();
}

uint8_t vsUnitToByte(double c) {
  if (!(c > 0.0)) // NaN as well
    return 0;
  if (c >= 1.0)
    return 255;
  return static_cast<uint8_t>(std::lround(c * 255.0));
}

} // namespace

// ---- Colours ----

VyCmEntityColor VyCmColorBase::entityColor() const {
  VyCmEntityColor c;
  c.setColor(color());
  return c;
}

uint32_t VyGiVisualStyleColorRef::color() const {
  return vsValueOf(m_pOwner, m_prop)->asColor().color();
}

void VyGiVisualStyleColorRef::setColor(uint32_t word) {
  VyCmEntityColor c;
  c.setColor(word);
  m_pOwner->setTrait(m_prop, c, m_pOwner->operation(m_prop));
}

// ---- VyGiVisualStyle ----

bool VyGiVisualStyle::setTrait(Property prop, const VyString& value, Operation op) {
  VyStaticRxObject<VyGiVariant> v;
  v.set(value);
  return setTrait(prop, static_cast<const VyGiVariant*>(&v), op);
}

bool VyGiVisualStyle::setTrait(Property prop, const VyCmEntityColor& value, Operation op) {
  VyStaticRxObject<VyGiVariant> v;
  v.set(value);
  return setTrait(prop, static_cast<const VyGiVariant*>(&v), op);
}

bool VyGiVisualStyle::setTrait(Property prop, double red, double green, double blue, Operation op) {
  return setTrait(prop, VyCmEntityColor(vsUnitToByte(red), vsUnitToByte(green), vsUnitToByte(blue)),
                  op);
}

bool VyGiVisualStyle::setTrait(Property prop, double value, Operation op) {
  VyStaticRxObject<VyGiVariant> v;
  v.set(value);
  return setTrait(prop, static_cast<const VyGiVariant*>(&v), op);
}

bool VyGiVisualStyle::setTrait(Property prop, bool value, Operation op) {
  VyStaticRxObject<VyGiVariant> v;
  v.set(value);
  return setTrait(prop, static_cast<const VyGiVariant*>(&v), op);
}

bool VyGiVisualStyle::setTrait(Property prop, int32_t value, Operation op) {
  VyStaticRxObject<VyGiVariant> v;
  v.set(value);
  return setTrait(prop, static_cast<const VyGiVariant*>(&v), op);
}

VyGiVariant::VariantType VyGiVisualStyle::propertyType(Property prop) {
  if (!vsValidId(prop))
    throw VyError(eInvalidInput);
  return kVsKinds[prop];
}

bool VyGiVisualStyle::setTraitFlag(Property prop, uint32_t flags, bool enable) {
  if (propertyType(prop) != VyGiVariant::kInteger || !vsIsFlagProperty(prop))
    return false;
  Operation op = VsOps::kSet;
  VyGiVariantPtr v = trait(prop, &op);
  if (!v || v->type() != VyGiVariant::kInteger)
    return false;
  uint32_t bits = static_cast<uint32_t>(v->asInt());
  bits = enable ? (bits | flags) : (bits & ~flags);
  return setTrait(prop, static_cast<int32_t>(bits), op);
}

bool VyGiVisualStyle::traitFlag(Property prop, uint32_t flags) const {
  if (propertyType(prop) != VyGiVariant::kInteger || !vsIsFlagProperty(prop))
    return false;
  VyGiVariantPtr v = trait(prop);
  if (!v || v->type() != VyGiVariant::kInteger)
    return false;
  return (static_cast<uint32_t>(v->asInt()) & flags) != 0;
}

void VyGiVisualStyle::configureForType(Type type) {
  if (type == kCustom || static_cast<uint32_t>(type) > uint32_t(kEmptyStyle))
    return;
  const bool wireframe2D = type == k2DWireframe;
  for (VsStep st : kVsBase) {
    if (st.prop == 28 && st.action == kVsValue)
      st.i = wireframe2D ? 1 : 0;
    else if (st.prop == 30 && st.action == kVsValue)
      st.i = wireframe2D ? 0 : 1;
    vsRun(*this, st);
  }
  const VsStepList& changes = kVsTypeChanges[type];
  for (size_t k = 0; k < changes.count; ++k)
    vsRun(*this, changes.steps[k]);
}

bool VyGiVisualStyle::applyType(Type type) {
  try {
    configureForType(type);
  } catch (const VyError&) {
    return false;
  }
  return true;
}

void VyGiVisualStyle::setFaceStyle(const VyGiFaceStyle& source) {
  VyGiFaceStyle& face = faceStyle();
  face.setLightingModel(source.lightingModel());
  face.setLightingQuality(source.lightingQuality());
  face.setFaceColorMode(source.faceColorMode());
  face.setOpacityLevel(source.opacityLevel(), false);
  face.setHighlightAmount(source.highlightAmount(), false);
  face.setMonoColor(source.monoColor(), false);
  face.setFaceModifiers(source.faceModifiers());
}

void VyGiVisualStyle::setEdgeStyle(const VyGiEdgeStyle& source) {
  VyGiEdgeStyle& edge = edgeStyle();
  edge.setEdgeModel(source.edgeModel());
  edge.setEdgeKindFlags(source.edgeKindFlags());
  edge.setIntersectionColor(source.intersectionColor());
  edge.setObscuredColor(source.obscuredColor());
  edge.setObscuredLinetype(source.obscuredLinetype());
  edge.setSmoothAngle(source.smoothAngle());
  edge.setEdgeColor(source.edgeColor(), false);
  edge.setEdgeProperty16(source.edgeProperty16(), false);
  edge.setEdgeWidth(source.edgeWidth(), false);
  edge.setEdgeOverhang(source.edgeOverhang(), false);
  edge.setEdgeJitter(source.edgeJitter(), false);
  edge.setEdgeProperty53(source.edgeProperty53(), false);
  edge.setEdgeProperty20(source.edgeProperty20());
  edge.setSilhouetteWidth(source.silhouetteWidth());
  edge.setEdgeHaloGap(source.edgeHaloGap(), false);
  edge.setEdgeProperty23(source.edgeProperty23());
  edge.setEdgeProperty24(source.edgeProperty24());
  edge.setExtraSetting(source.extraSetting());
  edge.setIntersectionLinetype(source.intersectionLinetype());
  edge.setEdgeProperty53(source.edgeProperty53(), false);
  edge.setEdgeModifiers(source.edgeModifiers());
}

void VyGiVisualStyle::setDisplayStyle(const VyGiDisplayStyle& source) {
  VyGiDisplayStyle& display = displayStyle();
  display.setDisplayFlags(source.displayFlags());
  display.setBrightness(source.brightness());
  display.setDisplayProperty27(source.displayProperty27());
}

VyGiVisualStyle& VyGiVisualStyle::operator=(const VyGiVisualStyle& source) {
  if (this == &source)
    return *this;
  setType(source.type());
  for (int32_t id = 0; id < kVsCount; ++id) {
    Operation op = VsOps::kInherit;
    VyGiVariantPtr v = source.trait(vsProp(id), &op);
    // A value this style refuses is left out.
    setTrait(vsProp(id), static_cast<const VyGiVariant*>(v.get()), op);
  }
  return *this;
}

bool VyGiVisualStyle::operator==(const VyGiVisualStyle& other) const {
  if (type() != other.type())
    return false;
  for (int32_t id = 0; id < kVsCount; ++id) {
    Operation opA = VsOps::kInherit;
    Operation opB = VsOps::kInherit;
    VyGiVariantPtr a = trait(vsProp(id), &opA);
    VyGiVariantPtr b = other.trait(vsProp(id), &opB);
    if (opA != opB)
      return false;
    if (!a || !b) {
      if (a || b)
        return false;
      continue;
    }
    if (*a != *b)
      return false;
  }
  return true;
}

// ---- Views ----

VyGiFaceStyleView::VyGiFaceStyleView(VyGiVisualStyle* owner)
    : m_pOwner(owner), m_monoColor(owner, VsProps::kMonoColor) {}

void VyGiFaceStyleView::setLightingModel(int32_t model) {
  m_pOwner->setTrait(VsProps::kFaceStyle, model, VsOps::kSet);
}
int32_t VyGiFaceStyleView::lightingModel() const { return vsIntOf(m_pOwner, VsProps::kFaceStyle); }

void VyGiFaceStyleView::setLightingQuality(int32_t quality) {
  m_pOwner->setTrait(VsProps::kLightingQuality, quality, VsOps::kSet);
}
int32_t VyGiFaceStyleView::lightingQuality() const {
  return vsIntOf(m_pOwner, VsProps::kLightingQuality);
}

void VyGiFaceStyleView::setFaceColorMode(FaceColorMode mode) {
  m_pOwner->setTrait(VsProps::kFaceColorMode, static_cast<int32_t>(mode), VsOps::kSet);
}
VyGiFaceStyle::FaceColorMode VyGiFaceStyleView::faceColorMode() const {
  return static_cast<FaceColorMode>(vsIntOf(m_pOwner, VsProps::kFaceColorMode));
}

void VyGiFaceStyleView::setFaceModifiers(uint32_t modifiers) {
  m_pOwner->setTrait(VsProps::kFaceModifiers, static_cast<int32_t>(modifiers), VsOps::kSet);
}
void VyGiFaceStyleView::setFaceModifierFlag(uint32_t flags, bool enable) {
  m_pOwner->setTraitFlag(VsProps::kFaceModifiers, flags, enable);
}
uint32_t VyGiFaceStyleView::faceModifiers() const {
  return static_cast<uint32_t>(vsIntOf(m_pOwner, VsProps::kFaceModifiers));
}
bool VyGiFaceStyleView::isFaceModifierFlagSet(uint32_t flags) const {
  return m_pOwner->traitFlag(VsProps::kFaceModifiers, flags);
}

void VyGiFaceStyleView::setOpacityLevel(double level, bool enableModifier) {
  m_pOwner->setTrait(VsProps::kFaceOpacity, level, VsOps::kSet);
  if (enableModifier)
    setFaceModifierFlag(kOpacityFlag, true);
}
double VyGiFaceStyleView::opacityLevel() const {
  return vsDoubleOf(m_pOwner, VsProps::kFaceOpacity);
}

void VyGiFaceStyleView::setHighlightAmount(double amount, bool enableModifier) {
  m_pOwner->setTrait(VsProps::kFaceHighlight, amount, VsOps::kSet);
  if (enableModifier)
    setFaceModifierFlag(kHighlightFlag, true);
}
double VyGiFaceStyleView::highlightAmount() const {
  return vsDoubleOf(m_pOwner, VsProps::kFaceHighlight);
}

void VyGiFaceStyleView::setMonoColor(const VyCmColorBase& color, bool enableMono) {
  m_pOwner->setTrait(VsProps::kMonoColor, color, VsOps::kSet);
  if (enableMono)
    setFaceColorMode(kMono);
}

VyGiEdgeStyleView::VyGiEdgeStyleView(VyGiVisualStyle* owner)
    : m_pOwner(owner), m_intersectionColor(owner, VsProps::kEdgeIntersectionColor),
      m_obscuredColor(owner, VsProps::kEdgeObscuredColor), m_edgeColor(owner, VsProps::kEdgeColor),
      m_property20(owner, vsProp(20)) {}

void VyGiEdgeStyleView::switchModifier(uint32_t flag, bool enable) {
  if (enable)
    m_pOwner->setTraitFlag(VsProps::kEdgeModifiers, flag, true);
}

void VyGiEdgeStyleView::setEdgeModel(EdgeModel model) {
  m_pOwner->setTrait(VsProps::kEdgeModel, static_cast<int32_t>(model), VsOps::kSet);
}
VyGiEdgeStyle::EdgeModel VyGiEdgeStyleView::edgeModel() const {
  return static_cast<EdgeModel>(vsIntOf(m_pOwner, VsProps::kEdgeModel));
}

void VyGiEdgeStyleView::setEdgeKindFlags(uint32_t flags) {
  m_pOwner->setTrait(VsProps::kEdgeKindFlags, static_cast<int32_t>(flags), VsOps::kSet);
}
void VyGiEdgeStyleView::setEdgeKindFlag(uint32_t flags, bool enable) {
  m_pOwner->setTraitFlag(VsProps::kEdgeKindFlags, flags, enable);
}
uint32_t VyGiEdgeStyleView::edgeKindFlags() const {
  return static_cast<uint32_t>(vsIntOf(m_pOwner, VsProps::kEdgeKindFlags));
}
bool VyGiEdgeStyleView::isEdgeKindFlagSet(uint32_t flags) const {
  return m_pOwner->traitFlag(VsProps::kEdgeKindFlags, flags);
}

void VyGiEdgeStyleView::setIntersectionColor(const VyCmColorBase& color) {
  m_pOwner->setTrait(VsProps::kEdgeIntersectionColor, color, VsOps::kSet);
}
void VyGiEdgeStyleView::setObscuredColor(const VyCmColorBase& color) {
  m_pOwner->setTrait(VsProps::kEdgeObscuredColor, color, VsOps::kSet);
}

void VyGiEdgeStyleView::setObscuredLinetype(int32_t linetype) {
  m_pOwner->setTrait(VsProps::kObscuredLinetype, linetype, VsOps::kSet);
}
int32_t VyGiEdgeStyleView::obscuredLinetype() const {
  return vsIntOf(m_pOwner, VsProps::kObscuredLinetype);
}

void VyGiEdgeStyleView::setIntersectionLinetype(int32_t linetype) {
  m_pOwner->setTrait(VsProps::kIntersectionLinetype, linetype, VsOps::kSet);
}
int32_t VyGiEdgeStyleView::intersectionLinetype() const {
  return vsIntOf(m_pOwner, VsProps::kIntersectionLinetype);
}

void VyGiEdgeStyleView::setSmoothAngle(double angle) {
  m_pOwner->setTrait(VsProps::kEdgeSmoothAngle, angle, VsOps::kSet);
}
double VyGiEdgeStyleView::smoothAngle() const {
  return vsDoubleOf(m_pOwner, VsProps::kEdgeSmoothAngle);
}

void VyGiEdgeStyleView::setEdgeModifiers(uint32_t modifiers) {
  m_pOwner->setTrait(VsProps::kEdgeModifiers, static_cast<int32_t>(modifiers), VsOps::kSet);
}
void VyGiEdgeStyleView::setEdgeModifierFlag(uint32_t flags, bool enable) {
  m_pOwner->setTraitFlag(VsProps::kEdgeModifiers, flags, enable);
}
uint32_t VyGiEdgeStyleView::edgeModifiers() const {
  return static_cast<uint32_t>(vsIntOf(m_pOwner, VsProps::kEdgeModifiers));
}
bool VyGiEdgeStyleView::isEdgeModifierFlagSet(uint32_t flags) const {
  return m_pOwner->traitFlag(VsProps::kEdgeModifiers, flags);
}

void VyGiEdgeStyleView::setEdgeColor(const VyCmColorBase& color, bool /*enableModifier*/) {
  m_pOwner->setTrait(VsProps::kEdgeColor, color, VsOps::kSet);
}

void VyGiEdgeStyleView::setEdgeProperty16(double value, bool enableModifier) {
  m_pOwner->setTrait(vsProp(16), value, VsOps::kSet);
  switchModifier(kProperty16Flag, enableModifier);
}
double VyGiEdgeStyleView::edgeProperty16() const { return vsDoubleOf(m_pOwner, vsProp(16)); }

void VyGiEdgeStyleView::setEdgeWidth(int32_t width, bool enableModifier) {
  m_pOwner->setTrait(VsProps::kEdgeWidth, width, VsOps::kSet);
  switchModifier(kWidthFlag, enableModifier);
}
int32_t VyGiEdgeStyleView::edgeWidth() const { return vsIntOf(m_pOwner, VsProps::kEdgeWidth); }

void VyGiEdgeStyleView::setEdgeOverhang(int32_t overhang, bool enableModifier) {
  m_pOwner->setTrait(VsProps::kEdgeOverhang, overhang, VsOps::kSet);
  switchModifier(kOverhangFlag, enableModifier);
}
int32_t VyGiEdgeStyleView::edgeOverhang() const {
  return vsIntOf(m_pOwner, VsProps::kEdgeOverhang);
}

void VyGiEdgeStyleView::setEdgeJitter(int32_t jitter, bool enableModifier) {
  m_pOwner->setTrait(VsProps::kEdgeJitter, jitter, VsOps::kSet);
  switchModifier(kJitterFlag, enableModifier);
}
int32_t VyGiEdgeStyleView::edgeJitter() const { return vsIntOf(m_pOwner, VsProps::kEdgeJitter); }

void VyGiEdgeStyleView::setEdgeProperty53(int32_t value, bool enableModifier) {
  m_pOwner->setTrait(vsProp(53), value, VsOps::kSet);
  switchModifier(kProperty53Flag, enableModifier);
}
int32_t VyGiEdgeStyleView::edgeProperty53() const { return vsIntOf(m_pOwner, vsProp(53)); }

void VyGiEdgeStyleView::setEdgeProperty20(const VyCmColorBase& color) {
  m_pOwner->setTrait(vsProp(20), color, VsOps::kSet);
}

void VyGiEdgeStyleView::setSilhouetteWidth(int16_t width) {
  m_pOwner->setTrait(VsProps::kSilhWidth, static_cast<int32_t>(width), VsOps::kSet);
}
int16_t VyGiEdgeStyleView::silhouetteWidth() const {
  return static_cast<int16_t>(vsIntOf(m_pOwner, VsProps::kSilhWidth));
}

void VyGiEdgeStyleView::setEdgeHaloGap(int32_t gap, bool enableModifier) {
  m_pOwner->setTrait(VsProps::kEdgeHaloGap, gap, VsOps::kSet);
  switchModifier(kHaloGapFlag, enableModifier);
}
int32_t VyGiEdgeStyleView::edgeHaloGap() const { return vsIntOf(m_pOwner, VsProps::kEdgeHaloGap); }

void VyGiEdgeStyleView::setEdgeProperty23(uint16_t value) {
  m_pOwner->setTrait(vsProp(23), static_cast<int32_t>(value), VsOps::kSet);
}
uint16_t VyGiEdgeStyleView::edgeProperty23() const {
  return static_cast<uint16_t>(vsIntOf(m_pOwner, vsProp(23)));
}

void VyGiEdgeStyleView::setEdgeProperty24(bool value) {
  m_pOwner->setTrait(vsProp(24), value, VsOps::kSet);
}
bool VyGiEdgeStyleView::edgeProperty24() const {
  return vsValueOf(m_pOwner, vsProp(24))->asBoolean();
}

void VyGiDisplayStyleView::setDisplayFlags(uint32_t flags) {
  m_pOwner->setTrait(VsProps::kDisplayFlags, static_cast<int32_t>(flags), VsOps::kSet);
}
void VyGiDisplayStyleView::setDisplayFlag(uint32_t flags, bool enable) {
  m_pOwner->setTraitFlag(VsProps::kDisplayFlags, flags, enable);
}
uint32_t VyGiDisplayStyleView::displayFlags() const {
  return static_cast<uint32_t>(vsIntOf(m_pOwner, VsProps::kDisplayFlags));
}
bool VyGiDisplayStyleView::isDisplayFlagSet(uint32_t flags) const {
  return m_pOwner->traitFlag(VsProps::kDisplayFlags, flags);
}

void VyGiDisplayStyleView::setBrightness(double brightness) {
  m_pOwner->setTrait(VsProps::kDisplayBrightness, brightness, VsOps::kSet);
}
double VyGiDisplayStyleView::brightness() const {
  return vsDoubleOf(m_pOwner, VsProps::kDisplayBrightness);
}

void VyGiDisplayStyleView::setDisplayProperty27(uint32_t value) {
  m_pOwner->setTrait(vsProp(27), static_cast<int32_t>(value), VsOps::kSet);
}
uint32_t VyGiDisplayStyleView::displayProperty27() const {
  return static_cast<uint32_t>(vsIntOf(m_pOwner, vsProp(27)));
}
