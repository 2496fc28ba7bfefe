// The by-name getters and setters generated from the list of header variables, and their
// registration.
#include "kit/database/services/VyDbSysVarAccessors.h"

#include <cmath>
#include <string_view>

#include "kit/database/styles/VyCmColor.h"
#include "kit/database/styles/VyCmTransparency.h"
#include "kit/database/scales/VyDbAnnotationScale.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbHeaderVarConverters.h"
#include "kit/database/scales/VyDbObjectContext.h"
#include "kit/database/services/VyDbSysVarByName.h"
#include "kit/runtime/VyError.h"
#include "kit/database/core/VyError_InvalidSysvarValue.h"
#include "kit/database/dictionaries/VyResBuf.h"
#include "kit/database/services/VySysVarRegistry.h"

namespace {

// Type codes of the values by name.
constexpr int32_t kSysvarAccReal = 5001;
constexpr int32_t kSysvarAccPoint2d = 5002;
constexpr int32_t kSysvarAccShort = 5003;
constexpr int32_t kSysvarAccText = 5005;
constexpr int32_t kSysvarAccOrientation = 5008;
constexpr int32_t kSysvarAccPoint3d = 5009;
constexpr int32_t kSysvarAccLong = 5010;
constexpr int32_t kSysvarAccColor = 5011;
constexpr int32_t kSysvarAccInt64 = 160;
constexpr int32_t kSysvarAccInt8 = 280;
constexpr int32_t kSysvarAccBool = 290;
constexpr int32_t kSysvarAccId = 330;

// On/off variables of the drawing that keep their boolean byte by name (the others read 0 or 1
// as a 16-bit value); every on/off dimension variable keeps its byte.
constexpr bool sysvarAccKeepsBoolByte(std::u16string_view name, bool isDimVar) {
  if (isDimVar)
    return true;
  for (std::u16string_view n : {u"DIMSHO", u"LWDISPLAY", u"INTERSECTIONDISPLAY", u"HIDETEXT",
                                u"REALWORLDSCALE"})
    if (n == name)
      return true;
  return false;
}

// Reals that are angles by name.
constexpr bool sysvarAccIsOrientation(std::u16string_view name) {
  for (std::u16string_view n :
       {u"DIMJOGANG", u"ANGBASE", u"CHAMFERD", u"LOFTANG1", u"LOFTANG2", u"NORTHDIRECTION"})
    if (n == name)
      return true;
  return false;
}

VySmartPtr<VyResBuf> sysvarAccNew(int32_t code) {
  VySmartPtr<VyResBuf> rb = VyResBuf::createWithType(VyResBuf::kRtNone);
  rb->setRestype(code);
  return rb;
}

// ---- Stored value to buffer, one per value type ----
VySmartPtr<VyResBuf> sysvarAccMake_Int16(int16_t v, std::u16string_view, bool) {
  VySmartPtr<VyResBuf> rb = sysvarAccNew(kSysvarAccShort);
  rb->setInt16(v);
  return rb;
}
VySmartPtr<VyResBuf> sysvarAccMake_Int8(int8_t v, std::u16string_view, bool) {
  VySmartPtr<VyResBuf> rb = sysvarAccNew(kSysvarAccInt8);
  rb->setInt8(v);
  return rb;
}
VySmartPtr<VyResBuf> sysvarAccMake_Bool(bool v, std::u16string_view name, bool isDim) {
  if (sysvarAccKeepsBoolByte(name, isDim)) {
    VySmartPtr<VyResBuf> rb = sysvarAccNew(kSysvarAccBool);
    rb->setBool(v);
    return rb;
  }
  VySmartPtr<VyResBuf> rb = sysvarAccNew(kSysvarAccShort);
  rb->setInt16(v ? 1 : 0);
  return rb;
}
// 32-bit values of the drawing are enumerations: their low 16 bits.
VySmartPtr<VyResBuf> sysvarAccMake_Int32(int32_t v, std::u16string_view, bool) {
  VySmartPtr<VyResBuf> rb = sysvarAccNew(kSysvarAccShort);
  rb->setInt16(static_cast<int16_t>(v));
  return rb;
}
VySmartPtr<VyResBuf> sysvarAccMake_Int64(int64_t v, std::u16string_view, bool) {
  VySmartPtr<VyResBuf> rb = sysvarAccNew(kSysvarAccInt64);
  rb->setInt64(v);
  return rb;
}
VySmartPtr<VyResBuf> sysvarAccMake_Double(double v, std::u16string_view name, bool) {
  VySmartPtr<VyResBuf> rb =
      sysvarAccNew(sysvarAccIsOrientation(name) ? kSysvarAccOrientation : kSysvarAccReal);
  rb->setDouble(v);
  return rb;
}
VySmartPtr<VyResBuf> sysvarAccMake_String(const VyString& v, std::u16string_view, bool) {
  VySmartPtr<VyResBuf> rb = sysvarAccNew(kSysvarAccText);
  rb->setString(v);
  return rb;
}
VySmartPtr<VyResBuf> sysvarAccMake_ObjectId(const VyDbObjectId& v, std::u16string_view, bool) {
  VySmartPtr<VyResBuf> rb = sysvarAccNew(kSysvarAccId);
  rb->setObjectId(v);
  return rb;
}
VySmartPtr<VyResBuf> sysvarAccMake_Color(const VyCmColor& v, std::u16string_view, bool) {
  VySmartPtr<VyResBuf> rb = sysvarAccNew(kSysvarAccColor);
  rb->setColor(v);
  return rb;
}
VySmartPtr<VyResBuf> sysvarAccMake_Date(const VyDbDate& v, std::u16string_view, bool) {
  VySmartPtr<VyResBuf> rb = sysvarAccNew(kSysvarAccReal);
  rb->setDouble(v.julianFraction());
  return rb;
}
VySmartPtr<VyResBuf> sysvarAccMake_Point2d(const VyGePoint2d& v, std::u16string_view, bool) {
  VySmartPtr<VyResBuf> rb = sysvarAccNew(kSysvarAccPoint2d);
  rb->setPoint3d(VyGePoint3d(v.x, v.y, 0.0));
  return rb;
}
VySmartPtr<VyResBuf> sysvarAccMake_Point3d(const VyGePoint3d& v, std::u16string_view, bool) {
  VySmartPtr<VyResBuf> rb = sysvarAccNew(kSysvarAccPoint3d);
  rb->setPoint3d(v);
  return rb;
}
VySmartPtr<VyResBuf> sysvarAccMake_Vector3d(const VyGeVector3d& v, std::u16string_view, bool) {
  VySmartPtr<VyResBuf> rb = sysvarAccNew(kSysvarAccPoint3d);
  rb->setPoint3d(VyGePoint3d(v.x, v.y, v.z));
  return rb;
}
VySmartPtr<VyResBuf> sysvarAccMake_Transparency(const VyCmTransparency& v, std::u16string_view,
                                                bool) {
  VySmartPtr<VyResBuf> rb = sysvarAccNew(kSysvarAccText);
  vyDbConvertTransparencyVar(v, rb.get());
  return rb;
}
VySmartPtr<VyResBuf> sysvarAccMake_AnnoScale(const VySmartPtr<VyDbAnnotationScale>& v,
                                             std::u16string_view, bool) {
  VySmartPtr<VyResBuf> rb = sysvarAccNew(kSysvarAccText);
  rb->setString(v ? v->getName() : VyString());
  return rb;
}
template <class E> VySmartPtr<VyResBuf> sysvarAccMakeEnum(E v) {
  VySmartPtr<VyResBuf> rb = sysvarAccNew(kSysvarAccShort);
  rb->setInt16(static_cast<int16_t>(static_cast<int32_t>(v)));
  return rb;
}
VySmartPtr<VyResBuf> sysvarAccMake_Measurement(VyDb::MeasurementValue v, std::u16string_view,
                                               bool) {
  return sysvarAccMakeEnum(v);
}
VySmartPtr<VyResBuf> sysvarAccMake_LineWeight(VyDb::LineWeight v, std::u16string_view, bool) {
  return sysvarAccMakeEnum(v);
}
VySmartPtr<VyResBuf> sysvarAccMake_EndCaps(VyDb::EndCaps v, std::u16string_view, bool) {
  return sysvarAccMakeEnum(v);
}
VySmartPtr<VyResBuf> sysvarAccMake_JoinStyle(VyDb::JoinStyle v, std::u16string_view, bool) {
  return sysvarAccMakeEnum(v);
}
VySmartPtr<VyResBuf> sysvarAccMake_Units(VyDb::UnitsValue v, std::u16string_view, bool) {
  return sysvarAccMakeEnum(v);
}
VySmartPtr<VyResBuf> sysvarAccMake_LoftNormals(VyDb::LoftNormalsType v, std::u16string_view,
                                               bool) {
  return sysvarAccMakeEnum(v);
}

// ---- Buffer to the typed setter's value, one per value type. The value is read (and so its
// kind checked) even without a database ----
[[maybe_unused]] int16_t sysvarAccRead_Int16(const VyResBuf* rb, VyDbDatabase*,
                                             std::u16string_view) {
  return rb->getInt16();
}
[[maybe_unused]] int8_t sysvarAccRead_Int8(const VyResBuf* rb, VyDbDatabase*,
                                           std::u16string_view) {
  return rb->getInt8();
}
[[maybe_unused]] bool sysvarAccRead_Bool(const VyResBuf* rb, VyDbDatabase*, std::u16string_view) {
  return rb->getBool();
}
[[maybe_unused]] int32_t sysvarAccRead_Int32(const VyResBuf* rb, VyDbDatabase*,
                                             std::u16string_view name) {
  // LOFTPARAM takes its byte as a signed value; the other 32-bit enumerations a 16-bit value.
  if (name == u"LOFTPARAM")
    return rb->getInt8();
  return rb->getInt16();
}
[[maybe_unused]] int64_t sysvarAccRead_Int64(const VyResBuf* rb, VyDbDatabase*,
                                             std::u16string_view) {
  return rb->getInt64();
}
[[maybe_unused]] double sysvarAccRead_Double(const VyResBuf* rb, VyDbDatabase*,
                                             std::u16string_view) {
  return rb->getDouble();
}
[[maybe_unused]] VyString sysvarAccRead_String(const VyResBuf* rb, VyDbDatabase*,
                                               std::u16string_view) {
  return rb->getString();
}
[[maybe_unused]] VyDbObjectId sysvarAccRead_ObjectId(const VyResBuf* rb, VyDbDatabase* db,
                                                     std::u16string_view) {
  if (db != nullptr)
    return rb->getObjectId(db);
  // Without a database only the kind can be checked.
  const int32_t code = rb->restype();
  switch (rb->valueKind()) {
  case kindHandle:
  case kindSoftPointer:
  case kindHardPointer:
  case kindSoftOwner:
  case kindHardOwner:
    return VyDbObjectId();
  default:
    if (code == -1 || code == -2 || code == VyResBuf::kRtEntityName)
      return VyDbObjectId();
    throw VyError(eInvalidResBuf);
  }
}
[[maybe_unused]] VyCmColor sysvarAccRead_Color(const VyResBuf* rb, VyDbDatabase*,
                                               std::u16string_view) {
  return vyDbSysVarColorFromResBuf(rb);
}
[[maybe_unused]] VyGePoint2d sysvarAccRead_Point2d(const VyResBuf* rb, VyDbDatabase*,
                                                   std::u16string_view) {
  const VyGePoint3d p = rb->getPoint3d();
  return VyGePoint2d(p.x, p.y);
}
[[maybe_unused]] VyGePoint3d sysvarAccRead_Point3d(const VyResBuf* rb, VyDbDatabase*,
                                                   std::u16string_view) {
  return rb->getPoint3d();
}
[[maybe_unused]] VyCmTransparency sysvarAccRead_Transparency(const VyResBuf* rb, VyDbDatabase*,
                                                             std::u16string_view) {
  return vyDbSysVarTransparencyFromResBuf(rb);
}
[[maybe_unused]] int16_t sysvarAccReadEnum(const VyResBuf* rb) { return rb->getInt16(); }
[[maybe_unused]] VyDb::MeasurementValue
sysvarAccRead_Measurement(const VyResBuf* rb, VyDbDatabase*, std::u16string_view) {
  return VyDb::MeasurementValue(sysvarAccReadEnum(rb));
}
[[maybe_unused]] VyDb::LineWeight sysvarAccRead_LineWeight(const VyResBuf* rb, VyDbDatabase*,
                                                           std::u16string_view) {
  return VyDb::LineWeight(sysvarAccReadEnum(rb));
}
[[maybe_unused]] VyDb::EndCaps sysvarAccRead_EndCaps(const VyResBuf* rb, VyDbDatabase*,
                                                     std::u16string_view) {
  return VyDb::EndCaps(sysvarAccReadEnum(rb));
}
[[maybe_unused]] VyDb::JoinStyle sysvarAccRead_JoinStyle(const VyResBuf* rb, VyDbDatabase*,
                                                         std::u16string_view) {
  return VyDb::JoinStyle(sysvarAccReadEnum(rb));
}
[[maybe_unused]] VyDb::UnitsValue sysvarAccRead_Units(const VyResBuf* rb, VyDbDatabase*,
                                                      std::u16string_view) {
  return VyDb::UnitsValue(sysvarAccReadEnum(rb));
}
[[maybe_unused]] VyDb::LoftNormalsType sysvarAccRead_LoftNormals(const VyResBuf* rb,
                                                                 VyDbDatabase*,
                                                                 std::u16string_view) {
  return VyDb::LoftNormalsType(sysvarAccReadEnum(rb));
}

void sysvarAccNeedBuffer(const VyResBuf* rb) {
  if (rb == nullptr)
    throw VyError(eInvalidResBuf);
}

// ---- The generated getters and setters ----
#define SYSVAR_ACC_GETTER(NAME, TYPE, ACCESS, VALUE, IS_DIM)                                       \
  VySmartPtr<VyResBuf> sysvarAccGet_##NAME(const VyDbDatabase* db) {                               \
    if (db == nullptr)                                                                             \
      return VySmartPtr<VyResBuf>();                                                               \
    return sysvarAccMake_##TYPE(db->get##NAME(), u"" #NAME, IS_DIM);                               \
  }
#define SYSVAR_ACC_SETTER(NAME, TYPE)                                                              \
  void sysvarAccSet_##NAME(VyDbDatabase* db, const VyResBuf* rb) {                                 \
    sysvarAccNeedBuffer(rb);                                                                       \
    auto value = sysvarAccRead_##TYPE(rb, db, u"" #NAME);                                          \
    if (db == nullptr)                                                                             \
      return;                                                                                      \
    db->set##NAME(sysvarAccPass(value));                                                           \
  }
#define SYSVAR_ACC_MAIN(NAME, TYPE, ACCESS, VALUE)                                                 \
  SYSVAR_ACC_GETTER(NAME, TYPE, ACCESS, VALUE, false)                                              \
  VY_DB_HV_IF_SETTABLE_##ACCESS(SYSVAR_ACC_SETTER(NAME, TYPE))
#define SYSVAR_ACC_DIM(NAME, TYPE, ACCESS, VALUE)                                                  \
  SYSVAR_ACC_GETTER(NAME, TYPE, ACCESS, VALUE, true)                                               \
  SYSVAR_ACC_SETTER(NAME, TYPE)

// CANNOSCALE is set by the name of a scale of the database's annotation scale collection; its
// typed setter takes the scale itself. A name the collection lacks is refused.
[[maybe_unused]] VySmartPtr<VyDbAnnotationScale>
sysvarAccRead_AnnoScale(const VyResBuf* rb, VyDbDatabase* db, std::u16string_view) {
  const VyString scaleName = rb->getString();
  if (db == nullptr)
    return VySmartPtr<VyDbAnnotationScale>();
  // Builds the scale collection from the scale list when that has not happened yet.
  db->currentAnnotationScale();
  VyDbObjectContextManager* manager = db->objectContextManager();
  VyDbObjectContextCollection* collection =
      manager != nullptr ? manager->contextCollection(VyString(u"ACDB_ANNOTATIONSCALES")) : nullptr;
  VySmartPtr<VyDbObjectContext> context;
  if (collection != nullptr && !scaleName.isEmpty())
    context = collection->getContext(scaleName);
  VySmartPtr<VyDbAnnotationScale> scale(VyDbAnnotationScale::cast(context.get()));
  if (!scale)
    throw VyError_InvalidSysvarValue(VyString(u"CANNOSCALE"));
  return scale;
}

// The value as the typed setter takes it.
template <class T> const T& sysvarAccPass(const T& value) { return value; }
VyDbAnnotationScale* sysvarAccPass(const VySmartPtr<VyDbAnnotationScale>& value) {
  return value.get();
}

VY_DB_HEADER_VARS_MAIN(SYSVAR_ACC_MAIN)
VY_DB_HEADER_VARS_DIM(SYSVAR_ACC_DIM)

#undef SYSVAR_ACC_MAIN
#undef SYSVAR_ACC_DIM
#undef SYSVAR_ACC_SETTER
#undef SYSVAR_ACC_GETTER

VySysVarSetter sysvarAccSetterOr(VySysVarSetter setter = nullptr) { return setter; }

// The converter between the stored form and the by-name form: the record-name converters by
// name, then by value type (flags kept as a boolean byte, 8-bit numbers, colours, the code page).
VySysVarConverter sysvarAccConverterFor(std::u16string_view name, VyDbHeaderVarType type,
                                        bool isDimVar) {
  if (VySysVarConverter byName = vyDbSysVarConverterFor(VyString(name.data(), int32_t(name.size()))))
    return byName;
  switch (type) {
  case VyDbHeaderVarType::kBool:
    return sysvarAccKeepsBoolByte(name, isDimVar) ? &vyDbConvertBoolVar : nullptr;
  case VyDbHeaderVarType::kInt8:
    // The frame settings are stored as 8-bit values without a by-name form.
    return name == u"DWFFRAME" || name == u"DGNFRAME" ? nullptr : &vyDbConvertInt8Var;
  case VyDbHeaderVarType::kColor:
    return &vyDbConvertColorVar;
  default:
    return name == u"DWGCODEPAGE" ? &vyDbConvertCodePageVar : nullptr;
  }
}

// ANNOTATIVEDWG cannot be set by name while the database holds annotative objects. The refusal
// follows the database passed in, so one drawing's objects never lock the variable of another.
void sysvarAccSetAnnotativeDwg(VyDbDatabase* db, const VyResBuf* rb) {
  if (db != nullptr && db->annotativeObjectCount() != 0)
    throw VyError(eNotApplicable);
  sysvarAccSet_ANNOTATIVEDWG(db, rb);
}

} // namespace

void vyDbSysVarSetDimadec(VyDbDatabase* database, const VyResBuf* value) {
  sysvarAccNeedBuffer(value);
  int16_t places = value->getInt16();
  if (places < -1 || places > 8)
    throw VyError_InvalidSysvarValue(VyString(u"dimadec"), int32_t(-1), int32_t(8));
  if (database == nullptr)
    return;
  if (places == -1)
    places = database->getDIMDEC();
  database->setDIMADEC(places);
}

VyCmColor vyDbSysVarColorFromResBuf(const VyResBuf* value) {
  sysvarAccNeedBuffer(value);
  if (value->restype() == VyResBuf::kRtColor)
    return value->getColor();
  if (value->valueKind() != kindInt16)
    throw VyError(eInvalidResBuf);
  int16_t index = value->getInt16();
  if (index < 0 || index > 257)
    index = 0;
  VyCmColor color;
  color.setColorIndex(index);
  return color;
}

VyCmTransparency vyDbSysVarTransparencyFromResBuf(const VyResBuf* value) {
  sysvarAccNeedBuffer(value);
  if (value->restype() != kSysvarAccText)
    throw VyError(eInvalidResBuf);
  VyString text = value->getString();
  text.trimLeft();
  text.trimRight();
  text.makeUpper();
  VyCmTransparency result;
  if (text == VyString(u"BYLAYER")) {
    result.setMethod(VyCmTransparency::kByLayer);
    return result;
  }
  if (text == VyString(u"BYBLOCK")) {
    result.setMethod(VyCmTransparency::kByBlock);
    return result;
  }
  if (text == VyString(u".")) {
    result.serializeIn(uint32_t(VyCmTransparency::kErrorValue) << 24);
    return result;
  }
  const int32_t length = text.length();
  if (length == 0)
    throw VyError(eInvalidInput);
  int32_t percent = 0;
  for (int32_t i = 0; i < length; ++i) {
    const char16_t ch = text.getAt(i);
    if (ch < u'0' || ch > u'9')
      throw VyError(eOutOfRange);
    percent = percent * 10 + (ch - u'0');
    // Stops long digit strings before they overflow.
    if (percent > 90)
      throw VyError(eOutOfRange);
  }
  result.setAlpha(static_cast<uint8_t>((100 - percent) * 255 / 100));
  return result;
}

void vyDbSysVarRegisterDimVars() {
#define SYSVAR_ACC_REGISTER_DIM(NAME, TYPE, ACCESS, VALUE)                                         \
  vyDbRegisterSysVar(VyString(u"" #NAME), &sysvarAccGet_##NAME, &sysvarAccSet_##NAME,              \
                     sysvarAccConverterFor(u"" #NAME, VyDbHeaderVarType::k##TYPE, true));
  VY_DB_HEADER_VARS_DIM(SYSVAR_ACC_REGISTER_DIM)
#undef SYSVAR_ACC_REGISTER_DIM
  // DIMADEC takes -1 for "as many places as DIMDEC".
  if (VySmartPtr<VySysVarInfo> info = vyDbSysVarRecordByName(VyString(u"DIMADEC")))
    info->m_setter = &vyDbSysVarSetDimadec;
}

void vyDbSysVarRegisterHeaderVars() {
#define SYSVAR_ACC_REGISTER_MAIN(NAME, TYPE, ACCESS, VALUE)                                        \
  vyDbRegisterSysVar(VyString(u"" #NAME), &sysvarAccGet_##NAME,                                    \
                     sysvarAccSetterOr(VY_DB_HV_IF_SETTABLE_##ACCESS(&sysvarAccSet_##NAME)),       \
                     sysvarAccConverterFor(u"" #NAME, VyDbHeaderVarType::k##TYPE, false));
  VY_DB_HEADER_VARS_MAIN(SYSVAR_ACC_REGISTER_MAIN)
#undef SYSVAR_ACC_REGISTER_MAIN
  if (VySmartPtr<VySysVarInfo> info = vyDbSysVarRecordByName(VyString(u"ANNOTATIVEDWG")))
    info->m_setter = &sysvarAccSetAnnotativeDwg;
}
