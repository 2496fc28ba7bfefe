// The visual style object: its fields, its DWG and DXF forms and the drawing's built-in styles.
#include "kit/database/styles/VyDbVisualStyle.h"

#include <cmath>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/objects/VyDbObjectImpl.h"
#include "kit/database/styles/VyCmColor.h"
#include "kit/database/styles/VyDbVisualStyleData.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"

namespace {

using VsObjOps = VyGiVisualStyleOperations;
using VsObjProperty = VyGiVisualStyle::Property;
constexpr int32_t kVsObjCount = VyGiVisualStyleProperties::kPropertyCount;

class VyDbVisualStyleImpl : public VyDbObjectImpl {
public:
  VyStaticRxObject<VyGiVisualStyleImpl> m_style;
  VyString m_description;
  bool m_bInternalUseOnly = false;
  double m_olderLayoutValue = 0.0;
  int16_t m_layoutLevel = 3;
};

VySmartPtr<VyRxObject> vsObjPseudoConstructor() {
  return VySmartPtr<VyRxObject>(static_cast<VyRxObject*>(new VyDbVisualStyle()), kVyRxObjAttach);
}

const VyDbVisualStyleImpl* vsObjReadable(const VyDbVisualStyle* vs) {
  return static_cast<const VyDbVisualStyleImpl*>(vs->checkReadable());
}
VyDbVisualStyleImpl* vsObjData(const VyDbVisualStyle* vs) {
  return static_cast<VyDbVisualStyleImpl*>(vs->impl());
}

VsObjProperty vsObjProp(int32_t id) { return static_cast<VsObjProperty>(id); }
VyGiVariant::VariantType vsObjKind(int32_t id) {
  return VyGiVisualStyle::propertyType(vsObjProp(id));
}

// ---- Setting properties from file values ----

// A value of the property's kind with the operation; kinds were matched by the caller.
void vsObjSetInt(VyGiVisualStyleImpl& s, int32_t id, int32_t value, int32_t op) {
  s.setTrait(vsObjProp(id), value, static_cast<VyGiVisualStyle::Operation>(op));
}
void vsObjSetDouble(VyGiVisualStyleImpl& s, int32_t id, double value, int32_t op) {
  // Values that are not finite numbers fall back to the property default.
  if (!std::isfinite(value))
    value = vyGiVisualStyleDoubleDefault(id);
  s.setTrait(vsObjProp(id), value, static_cast<VyGiVisualStyle::Operation>(op));
}
void vsObjSetBool(VyGiVisualStyleImpl& s, int32_t id, bool value, int32_t op) {
  s.setTrait(vsObjProp(id), value, static_cast<VyGiVisualStyle::Operation>(op));
}
void vsObjSetColor(VyGiVisualStyleImpl& s, int32_t id, const VyCmColor& value, int32_t op) {
  s.setTrait(vsObjProp(id), static_cast<const VyCmColorBase&>(value),
             static_cast<VyGiVisualStyle::Operation>(op));
}
void vsObjSetString(VyGiVisualStyleImpl& s, int32_t id, const VyString& value, int32_t op) {
  s.setTrait(vsObjProp(id), value, static_cast<VyGiVisualStyle::Operation>(op));
}

// Value readers by kind.
int32_t vsObjInt(const VyGiVisualStyleImpl& s, int32_t id) {
  return s.trait(vsObjProp(id))->asInt();
}
double vsObjDouble(const VyGiVisualStyleImpl& s, int32_t id) {
  return s.trait(vsObjProp(id))->asDouble();
}
bool vsObjBool(const VyGiVisualStyleImpl& s, int32_t id) {
  return s.trait(vsObjProp(id))->asBoolean();
}
int16_t vsObjOp(const VyGiVisualStyleImpl& s, int32_t id) {
  return static_cast<int16_t>(s.operation(vsObjProp(id)));
}

// ---- DWG ----

void vsObjWriteDwgProperty(VyDbDwgFiler* filer, const VyGiVisualStyleImpl& s, int32_t id) {
  switch (vsObjKind(id)) {
  case VyGiVariant::kBoolean:
    filer->writeBool(vsObjBool(s, id));
    break;
  case VyGiVariant::kInteger:
    filer->writeInt32(vsObjInt(s, id));
    break;
  case VyGiVariant::kDouble:
    filer->writeDouble(vsObjDouble(s, id));
    break;
  case VyGiVariant::kColor:
    s.colorValue(vsObjProp(id))->writeDwg(filer);
    break;
  default:
    filer->writeString(s.trait(vsObjProp(id))->asString());
    break;
  }
  filer->writeInt16(vsObjOp(s, id));
}

void vsObjReadDwgProperty(VyDbDwgFiler* filer, VyGiVisualStyleImpl& s, int32_t id,
                          const VyDbObject* object) {
  switch (vsObjKind(id)) {
  case VyGiVariant::kBoolean: {
    const bool v = filer->readBool();
    vsObjSetBool(s, id, v, filer->readInt16());
    break;
  }
  case VyGiVariant::kInteger: {
    const int32_t v = filer->readInt32();
    vsObjSetInt(s, id, v, filer->readInt16());
    break;
  }
  case VyGiVariant::kDouble: {
    const double v = filer->readDouble();
    vsObjSetDouble(s, id, v, filer->readInt16());
    break;
  }
  case VyGiVariant::kColor: {
    VyCmColor c;
    c.readDwg(filer, object);
    vsObjSetColor(s, id, c, filer->readInt16());
    break;
  }
  default: {
    const VyString v = filer->readString();
    vsObjSetString(s, id, v, filer->readInt16());
    break;
  }
  }
}

// The brightness of the older layouts is a whole number, truncated toward zero.
int32_t vsObjBrightnessWord(double brightness) {
  if (!std::isfinite(brightness))
    return 0;
  if (brightness >= 2147483647.0)
    return INT32_MAX;
  if (brightness <= -2147483648.0)
    return INT32_MIN;
  return static_cast<int32_t>(brightness);
}

// ---- DXF ----

// The groups of the layouts up to version 29, in writing order, with their property.
struct VsObjDxfGroup {
  int16_t code;
  int8_t prop;
};
constexpr VsObjDxfGroup kVsObjDxfGroups[] = {
    {71, 0},  {72, 1},   {73, 2},   {90, 3},   {40, 4},  {41, 5},   {63, 6},
    {74, 7},  {91, 8},   {64, 9},   {65, 10},  {75, 11}, {175, 12}, {42, 13},
    {92, 14}, {66, 15},  {43, 16},  {76, 17},  {77, 18}, {78, 19},  {67, 20},
    {79, 21}, {170, 22}, {171, 23}, {290, 24}, {93, 25}, {44, 26},  {173, 27}};

int32_t vsObjPropOfGroup(int32_t code) {
  for (const VsObjDxfGroup& g : kVsObjDxfGroups)
    if (g.code == code)
      return g.prop;
  return -1;
}

// Writes the value of a property in the group of the older layouts.
void vsObjWriteDxfGroup(VyDbDxfFiler* filer, const VyGiVisualStyleImpl& s, const VsObjDxfGroup& g) {
  const int32_t id = g.prop;
  switch (vsObjKind(id)) {
  case VyGiVariant::kBoolean:
    filer->writeBool(g.code, vsObjBool(s, id));
    break;
  case VyGiVariant::kDouble:
    filer->writeDouble(g.code, vsObjDouble(s, id));
    break;
  case VyGiVariant::kColor:
    s.colorValue(vsObjProp(id))->writeDxf(filer, g.code - 62);
    break;
  default:
    if (g.code >= 90 && g.code <= 99)
      filer->writeInt32(g.code, vsObjInt(s, id));
    else
      filer->writeInt16(g.code, static_cast<int16_t>(vsObjInt(s, id)));
    break;
  }
}

// The operation group after a value, when the layout has one: the current operation otherwise.
int32_t vsObjReadDxfOp(VyDbDxfFiler* filer, const VyGiVisualStyleImpl& s, int32_t id,
                       bool withOps) {
  const int32_t current = s.operation(vsObjProp(id));
  if (!withOps)
    return current;
  if (filer->nextItem() == 176)
    return filer->readInt16();
  // Another group: left for the loop to read as the next group of the object.
  filer->pushBackItem();
  return current;
}

bool vsObjDxfEnd(int32_t code) { return code == 0 || code == 1001 || code < 0; }

// One group of the older layouts whose property is id.
void vsObjReadDxfGroup(VyDbDxfFiler* filer, VyGiVisualStyleImpl& s, int32_t code, int32_t id,
                       bool withOps, const VyDbObject* object) {
  switch (vsObjKind(id)) {
  case VyGiVariant::kBoolean: {
    const bool v = filer->readBool();
    vsObjSetBool(s, id, v, vsObjReadDxfOp(filer, s, id, withOps));
    break;
  }
  case VyGiVariant::kDouble: {
    const double v = filer->readDouble();
    vsObjSetDouble(s, id, v, vsObjReadDxfOp(filer, s, id, withOps));
    break;
  }
  case VyGiVariant::kColor: {
    filer->pushBackItem();
    VyCmColor c;
    c.readDxf(filer, code - 62, object);
    vsObjSetColor(s, id, c, vsObjReadDxfOp(filer, s, id, withOps));
    break;
  }
  default: {
    const int32_t v = code >= 90 && code <= 99 ? filer->readInt32() : filer->readInt16();
    vsObjSetInt(s, id, v, vsObjReadDxfOp(filer, s, id, withOps));
    break;
  }
  }
}

// The kind that a group of the property list carries (kUndefined for other groups).
VyGiVariant::VariantType vsObjListKindOfGroup(int32_t code) {
  switch (code) {
  case 290:
    return VyGiVariant::kBoolean;
  case 90:
    return VyGiVariant::kInteger;
  case 40:
    return VyGiVariant::kDouble;
  case 62:
  case 420:
    return VyGiVariant::kColor;
  case 1:
    return VyGiVariant::kString;
  default:
    return VyGiVariant::kUndefined;
  }
}

// The property list: up to count value groups, each setting the next property. A value group of
// another kind than its property's is passed over (the property keeps its value).
void vsObjReadDxfList(VyDbDxfFiler* filer, VyDbVisualStyleImpl* d, int32_t count,
                      const VyDbObject* object) {
  VyGiVisualStyleImpl& s = d->m_style;
  int32_t id = 0;
  // Every pass consumes at least one group, so the data bounds the loop.
  while (id < count) {
    const int32_t code = filer->nextItem();
    if (vsObjDxfEnd(code)) {
      filer->pushBackItem();
      return;
    }
    if (code == 291) {
      d->m_bInternalUseOnly = filer->readBool();
      continue;
    }
    const VyGiVariant::VariantType kind = vsObjListKindOfGroup(code);
    if (kind == VyGiVariant::kUndefined)
      continue; // 176 without a value, or a group the list does not know
    if (kind != vsObjKind(id)) {
      if (kind == VyGiVariant::kColor) {
        filer->pushBackItem();
        VyCmColor ignored;
        ignored.readDxf(filer, 0, object);
      }
      vsObjReadDxfOp(filer, s, id, true);
      ++id;
      continue;
    }
    switch (kind) {
    case VyGiVariant::kBoolean: {
      const bool v = filer->readBool();
      vsObjSetBool(s, id, v, vsObjReadDxfOp(filer, s, id, true));
      break;
    }
    case VyGiVariant::kInteger: {
      const int32_t v = filer->readInt32();
      vsObjSetInt(s, id, v, vsObjReadDxfOp(filer, s, id, true));
      break;
    }
    case VyGiVariant::kDouble: {
      const double v = filer->readDouble();
      vsObjSetDouble(s, id, v, vsObjReadDxfOp(filer, s, id, true));
      break;
    }
    case VyGiVariant::kColor: {
      filer->pushBackItem();
      VyCmColor c;
      c.readDxf(filer, 0, object);
      vsObjSetColor(s, id, c, vsObjReadDxfOp(filer, s, id, true));
      break;
    }
    default: {
      const VyString v = filer->readString();
      vsObjSetString(s, id, v, vsObjReadDxfOp(filer, s, id, true));
      break;
    }
    }
    ++id;
  }
}

// ---- Built-in styles ----

constexpr VyDbBuiltInVisualStyle kVsObjBuiltIns[] = {
    {u"Flat", VyGiVisualStyle::kFlat, true},
    {u"FlatWithEdges", VyGiVisualStyle::kFlatWithEdges, true},
    {u"Gouraud", VyGiVisualStyle::kGouraud, true},
    {u"GouraudWithEdges", VyGiVisualStyle::kGouraudWithEdges, true},
    {u"2dWireframe", VyGiVisualStyle::k2DWireframe, false},
    {u"Wireframe", VyGiVisualStyle::k3DWireframe, false},
    {u"Hidden", VyGiVisualStyle::kHidden, false},
    {u"Basic", VyGiVisualStyle::kBasic, true},
    {u"Realistic", VyGiVisualStyle::kRealistic, false},
    {u"Conceptual", VyGiVisualStyle::kConceptual, false},
    {u"Dim", VyGiVisualStyle::kDim, true},
    {u"Brighten", VyGiVisualStyle::kBrighten, true},
    {u"Thicken", VyGiVisualStyle::kThicken, true},
    {u"Linepattern", VyGiVisualStyle::kLinePattern, true},
    {u"Facepattern", VyGiVisualStyle::kFacePattern, true},
    {u"ColorChange", VyGiVisualStyle::kColorChange, true},
    {u"JitterOff", VyGiVisualStyle::kJitterOff, true},
    {u"OverhangOff", VyGiVisualStyle::kOverhangOff, true},
    {u"EdgeColorOff", VyGiVisualStyle::kEdgeColorOff, true},
    {u"Shades of Gray", VyGiVisualStyle::kShadesOfGray, false},
    {u"Sketchy", VyGiVisualStyle::kSketchy, false},
    {u"X-Ray", VyGiVisualStyle::kXRay, false},
    {u"Shaded with edges", VyGiVisualStyle::kShadedWithEdges, false},
    {u"Shaded", VyGiVisualStyle::kShaded, false}};
constexpr uint32_t kVsObjBuiltInCount = sizeof(kVsObjBuiltIns) / sizeof(kVsObjBuiltIns[0]);

// The built-in style a dictionary key names, or -1. Only short ASCII keys can match.
int32_t vsObjBuiltInOfKey(const VyString& key) {
  const int32_t length = key.length();
  if (length >= 24)
    return -1;
  char16_t folded[24];
  for (int32_t i = 0; i < length; ++i) {
    char16_t c = key[i];
    if (c >= 128)
      return -1;
    if (c >= u'A' && c <= u'Z')
      c = static_cast<char16_t>(c - u'A' + u'a');
    folded[i] = c;
  }
  for (uint32_t k = 0; k < kVsObjBuiltInCount; ++k) {
    const char16_t* name = kVsObjBuiltIns[k].name;
    int32_t i = 0;
    for (; i < length && name[i] != 0; ++i) {
      char16_t n = name[i];
      if (n >= u'A' && n <= u'Z')
        n = static_cast<char16_t>(n - u'A' + u'a');
      if (n != folded[i])
        break;
    }
    if (i == length && name[i] == 0)
      return static_cast<int32_t>(k);
  }
  return -1;
}

} // namespace

// ---- Class record -------------------------------------------------------------------------------

VY_RX_DEFINE_MEMBERS_NAMED(VyDbVisualStyle, VyDbObject, u"AcDbVisualStyle", vsObjPseudoConstructor,
                           vyDwgNumber(VyDwgRelease::k2007Beta), 0, 4095, u"VISUALSTYLE",
                           u"ObjectDBX Classes", 384)

// ---- Construction and fields --------------------------------------------------------------------

VyDbVisualStyle::VyDbVisualStyle() : VyDbObject(new VyDbVisualStyleImpl()) {}

VyDbVisualStyle::~VyDbVisualStyle() = default;

VyString VyDbVisualStyle::description() const { return vsObjReadable(this)->m_description; }

void VyDbVisualStyle::setDescription(const VyString& description) {
  checkWritable();
  vsObjData(this)->m_description = description;
}

VyGiVisualStyle::Type VyDbVisualStyle::type() const { return vsObjReadable(this)->m_style.type(); }

bool VyDbVisualStyle::setType(VyGiVisualStyle::Type type) {
  checkWritable();
  return vsObjData(this)->m_style.setType(type);
}

const VyGiFaceStyle& VyDbVisualStyle::faceStyle() const {
  return vsObjReadable(this)->m_style.faceStyle();
}
void VyDbVisualStyle::setFaceStyle(const VyGiFaceStyle& source) {
  checkWritable();
  vsObjData(this)->m_style.setFaceStyle(source);
}
const VyGiEdgeStyle& VyDbVisualStyle::edgeStyle() const {
  return vsObjReadable(this)->m_style.edgeStyle();
}
void VyDbVisualStyle::setEdgeStyle(const VyGiEdgeStyle& source) {
  checkWritable();
  vsObjData(this)->m_style.setEdgeStyle(source);
}
const VyGiDisplayStyle& VyDbVisualStyle::displayStyle() const {
  return vsObjReadable(this)->m_style.displayStyle();
}
void VyDbVisualStyle::setDisplayStyle(const VyGiDisplayStyle& source) {
  checkWritable();
  vsObjData(this)->m_style.setDisplayStyle(source);
}

bool VyDbVisualStyle::isInternalUseOnly() const { return vsObjReadable(this)->m_bInternalUseOnly; }

void VyDbVisualStyle::setInternalUseOnly(bool internalUseOnly) {
  checkWritable();
  vsObjData(this)->m_bInternalUseOnly = internalUseOnly;
}

void VyDbVisualStyle::setTrait(VyGiVisualStyle::Property prop, int32_t value,
                               VyGiVisualStyle::Operation op) {
  checkWritable();
  if (!vsObjData(this)->m_style.setTrait(prop, value, op))
    throw VyError(eInvalidInput);
}

void VyDbVisualStyle::setTrait(VyGiVisualStyle::Property prop, double value,
                               VyGiVisualStyle::Operation op) {
  checkWritable();
  if (!vsObjData(this)->m_style.setTrait(prop, value, op))
    throw VyError(eInvalidInput);
}

void VyDbVisualStyle::setTrait(VyGiVisualStyle::Property prop, const VyCmColor* value,
                               VyGiVisualStyle::Operation op) {
  checkWritable();
  if (!value ||
      !vsObjData(this)->m_style.setTrait(prop, static_cast<const VyCmColorBase&>(*value), op))
    throw VyError(eInvalidInput);
}

void VyDbVisualStyle::setTraitFlag(VyGiVisualStyle::Property prop, uint32_t flag, bool on) {
  checkWritable();
  if (!vsObjData(this)->m_style.setTraitFlag(prop, flag, on))
    throw VyError(eInvalidInput);
}

VyGiVariantPtr VyDbVisualStyle::trait(VyGiVisualStyle::Property prop,
                                      VyGiVisualStyle::Operation* op) const {
  return vsObjReadable(this)->m_style.trait(prop, op);
}

const VyGiVisualStyleImpl& VyDbVisualStyle::visualStyle() const {
  return vsObjReadable(this)->m_style;
}

double VyDbVisualStyle::olderLayoutValue() const { return vsObjReadable(this)->m_olderLayoutValue; }

int16_t VyDbVisualStyle::propertyLayoutLevel() const { return vsObjReadable(this)->m_layoutLevel; }

VyString VyDbVisualStyle::name() const {
  checkReadable();
  const VyDbObjectId owner = ownerId();
  if (owner.isNull() || owner.isErased())
    throw VyError(eInvalidOwnerObject);
  VySmartPtr<VyDbObject> object;
  try {
    object = owner.openOrThrow(kVyDbForRead);
  } catch (const VyError&) {
    throw VyError(eInvalidOwnerObject);
  }
  const VyDbDictionary* dict = VyDbDictionary::cast(object.get());
  VyString key;
  if (!dict || dict->nameAt(objectId(), key) != eOk)
    throw VyError(eInvalidOwnerObject);
  return key;
}

// ---- DWG fields ---------------------------------------------------------------------------------

void VyDbVisualStyle::writeDwgFields(VyDbDwgFiler* filer) const {
  VyDbObject::writeDwgFields(filer);
  const VyDbVisualStyleImpl* d = vsObjReadable(this);
  const VyGiVisualStyleImpl& s = d->m_style;
  const int32_t version = filer->dwgVersion();
  filer->writeString(d->m_description);
  filer->writeInt32(s.type());
  if (vyDwgAfter(version, VyDwgRelease::k2007)) {
    filer->writeInt16(2);
    filer->writeBool(d->m_bInternalUseOnly);
    const int32_t last = vyDwgAfter(version, VyDwgRelease::k2010) ? kVsObjCount : 28;
    for (int32_t id = 0; id < last; ++id)
      vsObjWriteDwgProperty(filer, s, id);
    return;
  }
  const VyGiFaceStyleImpl& face = s.face();
  const VyGiEdgeStyleImpl& edge = s.edge();
  const VyGiDisplayStyleImpl& display = s.display();
  filer->writeInt32(face.lightingModel());
  filer->writeInt32(face.lightingQuality());
  filer->writeInt32(face.faceColorMode());
  filer->writeDouble(face.opacityLevel());
  filer->writeDouble(face.highlightAmount());
  face.monoColorValue().writeDwg(filer);
  filer->writeInt32(static_cast<int32_t>(face.faceModifiers()));
  filer->writeInt32(edge.edgeModel());
  filer->writeInt32(static_cast<int32_t>(edge.edgeKindFlags()));
  edge.intersectionColorValue().writeDwg(filer);
  edge.obscuredColorValue().writeDwg(filer);
  filer->writeInt32(edge.obscuredLinetype());
  filer->writeDouble(edge.smoothAngle());
  filer->writeInt32(static_cast<int32_t>(edge.edgeModifiers()));
  edge.edgeColorValue().writeDwg(filer);
  filer->writeDouble(edge.edgeProperty16());
  filer->writeInt16(static_cast<int16_t>(edge.edgeWidth()));
  filer->writeInt16(static_cast<int16_t>(edge.edgeOverhang()));
  filer->writeInt32(edge.edgeJitter());
  edge.silhouetteColorValue().writeDwg(filer);
  filer->writeInt16(edge.silhouetteWidth());
  filer->writeUInt8(static_cast<uint8_t>(edge.edgeHaloGap()));
  filer->writeInt16(static_cast<int16_t>(edge.edgeProperty23()));
  filer->writeBool(edge.edgeProperty24());
  filer->writeInt16(static_cast<int16_t>(edge.extraSetting()));
  filer->writeInt16(static_cast<int16_t>(edge.intersectionLinetype()));
  filer->writeInt32(static_cast<int32_t>(display.displayFlags()));
  filer->writeInt32(vsObjBrightnessWord(display.brightness()));
  filer->writeInt32(static_cast<int32_t>(display.displayProperty27()));
  if (vyDwgIs(version, VyDwgRelease::k2007))
    filer->writeDouble(d->m_olderLayoutValue);
  filer->writeBool(d->m_bInternalUseOnly);
}

VyResult VyDbVisualStyle::readDwgFields(VyDbDwgFiler* filer) {
  const VyResult r = VyDbObject::readDwgFields(filer);
  if (r != eOk)
    return r;
  VyDbVisualStyleImpl* d = vsObjData(this);
  VyGiVisualStyleImpl& s = d->m_style;
  const int32_t version = filer->dwgVersion();
  d->m_description = filer->readString();
  s.setType(static_cast<VyGiVisualStyle::Type>(filer->readInt32()));
  if (vyDwgAfter(version, VyDwgRelease::k2007)) {
    d->m_layoutLevel = filer->readInt16();
    d->m_bInternalUseOnly = filer->readBool();
    for (int32_t id = 0; id < 28; ++id)
      vsObjReadDwgProperty(filer, s, id, this);
    if (vyDwgAfter(version, VyDwgRelease::k2010)) {
      for (int32_t id = 28; id < kVsObjCount; ++id)
        vsObjReadDwgProperty(filer, s, id, this);
      ++d->m_layoutLevel;
    }
    return eOk;
  }
  VyGiFaceStyleImpl& face = s.face();
  VyGiEdgeStyleImpl& edge = s.edge();
  VyGiDisplayStyleImpl& display = s.display();
  auto finite = [](double v, int32_t id) {
    return std::isfinite(v) ? v : vyGiVisualStyleDoubleDefault(id);
  };
  VyCmColor color;
  face.setLightingModel(filer->readInt32());
  face.setLightingQuality(filer->readInt32());
  face.setFaceColorMode(static_cast<VyGiFaceStyle::FaceColorMode>(filer->readInt32()));
  face.setOpacityLevel(finite(filer->readDouble(), 4), false);
  face.setHighlightAmount(finite(filer->readDouble(), 5), false);
  color.readDwg(filer, this);
  face.setMonoColor(color, false);
  face.setFaceModifiers(static_cast<uint32_t>(filer->readInt32()));
  edge.setEdgeModel(static_cast<VyGiEdgeStyle::EdgeModel>(filer->readInt32()));
  edge.setEdgeKindFlags(static_cast<uint32_t>(filer->readInt32()));
  color.readDwg(filer, this);
  edge.setIntersectionColor(color);
  color.readDwg(filer, this);
  edge.setObscuredColor(color);
  edge.setObscuredLinetype(filer->readInt32());
  edge.setSmoothAngle(finite(filer->readDouble(), 13));
  edge.setEdgeModifiers(static_cast<uint32_t>(filer->readInt32()));
  color.readDwg(filer, this);
  edge.setEdgeColor(color, false);
  edge.setEdgeProperty16(finite(filer->readDouble(), 16), false);
  edge.setEdgeWidth(filer->readInt16(), false);
  edge.setEdgeOverhang(filer->readInt16(), false);
  edge.setEdgeJitter(filer->readInt32(), false);
  color.readDwg(filer, this);
  edge.setEdgeProperty20(color);
  edge.setSilhouetteWidth(filer->readInt16());
  edge.setEdgeHaloGap(filer->readUInt8(), false);
  edge.setEdgeProperty23(static_cast<uint16_t>(filer->readInt16()));
  edge.setEdgeProperty24(filer->readBool());
  edge.setExtraSetting(static_cast<uint32_t>(static_cast<int32_t>(filer->readInt16())));
  edge.setIntersectionLinetype(filer->readInt16());
  display.setDisplayFlags(static_cast<uint32_t>(filer->readInt32()));
  display.setBrightness(filer->readInt32());
  display.setDisplayProperty27(static_cast<uint32_t>(filer->readInt32()));
  d->m_olderLayoutValue =
      vyDwgAtLeast(version, VyDwgRelease::k2007) ? finite(filer->readDouble(), -1) : 0.0;
  d->m_bInternalUseOnly = filer->readBool();
  return eOk;
}

// ---- DXF fields ---------------------------------------------------------------------------------

void VyDbVisualStyle::writeDxfFields(VyDbDxfFiler* filer) const {
  VyDbObject::writeDxfFields(filer);
  const VyDbVisualStyleImpl* d = vsObjReadable(this);
  const VyGiVisualStyleImpl& s = d->m_style;
  const int32_t version = filer->dwgVersion();
  filer->writeSubclassMarker(VyString(u"AcDbVisualStyle"));
  filer->writeString(2, d->m_description);
  filer->writeInt16(70, static_cast<int16_t>(s.type()));
  if (vyDwgAfter(version, VyDwgRelease::k2010)) {
    filer->writeInt16(177, 3);
    filer->writeBool(291, d->m_bInternalUseOnly);
    filer->writeInt16(70, static_cast<int16_t>(kVsObjCount));
    for (int32_t id = 0; id < kVsObjCount; ++id) {
      switch (vsObjKind(id)) {
      case VyGiVariant::kBoolean:
        filer->writeBool(290, vsObjBool(s, id));
        break;
      case VyGiVariant::kInteger:
        filer->writeInt32(90, vsObjInt(s, id));
        break;
      case VyGiVariant::kDouble:
        filer->writeDouble(40, vsObjDouble(s, id));
        break;
      case VyGiVariant::kColor:
        s.colorValue(vsObjProp(id))->writeDxf(filer, 0);
        break;
      default:
        filer->writeString(1, s.trait(vsObjProp(id))->asString());
        break;
      }
      filer->writeInt16(176, vsObjOp(s, id));
    }
    return;
  }
  const bool withOps = vyDwgAfter(version, VyDwgRelease::k2007);
  if (withOps) {
    filer->writeInt16(177, 2);
    filer->writeBool(291, d->m_bInternalUseOnly);
  }
  for (const VsObjDxfGroup& g : kVsObjDxfGroups) {
    if (g.code == 63)
      filer->writeInt16(62, 5);
    vsObjWriteDxfGroup(filer, s, g);
    if (withOps)
      filer->writeInt16(176, vsObjOp(s, g.prop));
    else if (g.code == 290)
      filer->writeInt16(174, static_cast<int16_t>(s.edge().extraSetting()));
  }
  if (!withOps) {
    filer->writeBool(291, d->m_bInternalUseOnly);
    filer->writeDouble(45, d->m_olderLayoutValue);
  }
}

VyResult VyDbVisualStyle::readDxfFields(VyDbDxfFiler* filer) {
  const VyResult r = VyDbObject::readDxfFields(filer);
  if (r != eOk)
    return r;
  if (!filer->atSubclassData(u"AcDbVisualStyle"))
    return eOk;
  VyDbVisualStyleImpl* d = vsObjData(this);
  VyGiVisualStyleImpl& s = d->m_style;
  const bool withOps = vyDwgAfter(filer->dwgVersion(), VyDwgRelease::k2007);
  // Every pass consumes at least one group; the end of the object or its extended data ends it.
  for (;;) {
    const int32_t code = filer->nextItem();
    if (vsObjDxfEnd(code)) {
      filer->pushBackItem();
      break;
    }
    switch (code) {
    case 2:
      d->m_description = filer->readString();
      continue;
    case 70:
      s.setType(static_cast<VyGiVisualStyle::Type>(filer->readInt16()));
      continue;
    case 45: {
      const double v = filer->readDouble();
      d->m_olderLayoutValue = std::isfinite(v) ? v : 0.0;
      continue;
    }
    case 291:
      d->m_bInternalUseOnly = filer->readBool();
      continue;
    case 62:
      filer->readInt16();
      continue;
    case 174:
      s.edge().setExtraSetting(static_cast<uint32_t>(static_cast<int32_t>(filer->readInt16())));
      continue;
    case 177: {
      const int16_t level = filer->readInt16();
      if (level != 3) {
        d->m_layoutLevel = static_cast<int16_t>(level + 1);
        continue;
      }
      d->m_layoutLevel = 3;
      int32_t countCode = filer->nextItem();
      // Bounded by the data: each pass consumes a group.
      while (countCode == 291) {
        d->m_bInternalUseOnly = filer->readBool();
        countCode = filer->nextItem();
      }
      if (countCode != 70) {
        filer->pushBackItem();
        continue;
      }
      int32_t count = filer->readInt16();
      // A count beyond the property table reads the known properties only.
      if (count < 0)
        count = 0;
      if (count > kVsObjCount)
        count = kVsObjCount;
      vsObjReadDxfList(filer, d, count, this);
      continue;
    }
    default:
      break;
    }
    const int32_t id = vsObjPropOfGroup(code);
    if (id >= 0)
      vsObjReadDxfGroup(filer, s, code, id, withOps, this);
  }
  return eOk;
}

// ---- Built-in styles ----------------------------------------------------------------------------

uint32_t vyDbBuiltInVisualStyleCount() { return kVsObjBuiltInCount; }

const VyDbBuiltInVisualStyle& vyDbBuiltInVisualStyle(uint32_t index) {
  if (index >= kVsObjBuiltInCount)
    throw VyError(eInvalidIndex);
  return kVsObjBuiltIns[index];
}

void vyDbCreateDefaultVisualStyles(VyDbDatabase* database) {
  if (!database)
    throw VyError(eInvalidInput);
  static const VyString kDictionaryKey(u"ACAD_VISUALSTYLE");
  VySmartPtr<VyDbObject> rootObject =
      database->namedObjectsDictionaryId().openOrThrow(kVyDbForWrite);
  VySmartPtr<VyDbDictionary> root(rootObject.get());
  VySmartPtr<VyDbDictionary> styles;
  const VyDbObjectId stylesId = root->getAt(kDictionaryKey);
  if (stylesId.isValid() && !stylesId.isErased()) {
    VySmartPtr<VyDbObject> o = stylesId.openOrThrow(kVyDbForWrite);
    styles = VySmartPtr<VyDbDictionary>(o.get());
  } else {
    styles = VySmartPtr<VyDbDictionary>(new VyDbDictionary(), kVyRxObjAttach);
    root->setAt(kDictionaryKey, styles.get());
  }
  bool present[kVsObjBuiltInCount] = {};
  if (styles->numEntries() != 0) {
    for (VySmartPtr<VyDbDictionaryIterator> it = styles->newIterator(); !it->done(); it->next()) {
      if (it->objectId().isErased())
        continue;
      const int32_t k = vsObjBuiltInOfKey(it->name());
      if (k >= 0)
        present[k] = true;
    }
  }
  for (uint32_t k = 0; k < kVsObjBuiltInCount; ++k) {
    if (present[k])
      continue;
    const VyDbBuiltInVisualStyle& row = kVsObjBuiltIns[k];
    VySmartPtr<VyDbVisualStyle> style(new VyDbVisualStyle(), kVyRxObjAttach);
    style->setDescription(VyString(row.name));
    style->setType(row.type);
    style->setInternalUseOnly(row.internalUseOnly);
    styles->setAt(VyString(row.name), style.get());
  }
}
