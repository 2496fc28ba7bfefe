// A named drawing setting kept as text: typed accessors, stored forms and the class record.
#include "kit/database/dictionaries/VyDbDictionaryVar.h"
#include "kit/database/filers/VyDbDwgRelease.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/objects/VyDbFilingSupport.h"
#include "kit/database/objects/VyDbObjectImpl.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyNumberConv.h"
#include "kit/runtime/VyResultTable.h"
#include "kit/runtime/VyRxClass.h"

class VyDbDictionaryVarImpl : public VyDbObjectImpl {
public:
  uint8_t m_schema = 0;
  VyString m_value;
};

namespace {

constexpr double kDictVarMaxMagnitude = 1e100;
const char16_t kDictVarSubclass[] = u"DictionaryVariables";
const char16_t kDictVarDictionaryKey[] = u"AcDbVariableDictionary";

VySmartPtr<VyRxObject> dictVarPseudoConstructor() {
  return VySmartPtr<VyRxObject>(static_cast<VyRxObject*>(new VyDbDictionaryVar()), kVyRxObjAttach);
}

const VyDbDictionaryVarImpl* dictVarReadable(const VyDbDictionaryVar* v) {
  return static_cast<const VyDbDictionaryVarImpl*>(v->checkReadable());
}

VyDbDictionaryVarImpl* dictVarWritable(VyDbDictionaryVar* v) {
  v->checkWritable();
  return static_cast<VyDbDictionaryVarImpl*>(v->impl());
}

VyDbDictionaryVarImpl* dictVarData(VyDbDictionaryVar* v) {
  return static_cast<VyDbDictionaryVarImpl*>(v->impl());
}

// A finite real below the limit is storable.
bool dictVarStorable(double d) { return std::fabs(d) < kDictVarMaxMagnitude; }

// The shortest text that reads back as the same double; the standard conversion uses no locale.
VyString dictVarDoubleText(double d) {
  char buffer[64];
  const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, d);
  VyString text;
  for (const char* p = buffer; p < r.ptr; ++p)
    text += char16_t(*p);
  return text;
}

// The key of the variable in the database's variable dictionary; empty when it is not there.
VyString dictVarKey(const VyDbDictionaryVar* v) {
  VyDbDatabase* db = v->database();
  const VyDbObjectId id = v->impl()->m_id;
  if (!db || id.isNull())
    return VyString();
  VySmartPtr<VyDbObject> nod = db->namedObjectsDictionaryId().tryOpenObject(kVyDbForRead);
  const VyDbDictionary* root = VyDbDictionary::cast(nod.get());
  if (!root)
    return VyString();
  VySmartPtr<VyDbObject> vars = root->getAtAndOpen(VyString(kDictVarDictionaryKey), kVyDbForRead);
  const VyDbDictionary* dict = VyDbDictionary::cast(vars.get());
  return dict ? dict->keyOfId(id) : VyString();
}

// Refuses a value out of range: naming the variable when it belongs to a database.
[[noreturn]] void dictVarThrowInvalid(const VyDbDictionaryVar* v) {
  if (!v->database())
    throw VyError(eInvalidInput);
  throw VyError(
      VyRxObjectImpl<VyDbDictionaryVarValueErrCtx, VyErrorContext>::createObject(dictVarKey(v)));
}

} // namespace

VyString VyDbDictionaryVarValueErrCtx::description() const {
  return vyResultMessage(eInvalidInput);
}

// ---- Class record -------------------------------------------------------------------------------

VY_RX_DEFINE_MEMBERS_NAMED(VyDbDictionaryVar, VyDbObject, u"AcDbDictionaryVar",
                           dictVarPseudoConstructor, vyDwgNumber(VyDwgRelease::kR14Beta), 0, 0,
                           u"DICTIONARYVAR", u"ObjectDBX Classes", 384)

// ---- Construction and data ----------------------------------------------------------------------

VyDbDictionaryVar::VyDbDictionaryVar() : VyDbObject(new VyDbDictionaryVarImpl()) {}

VyDbDictionaryVar::~VyDbDictionaryVar() = default;

VyString VyDbDictionaryVar::value() const { return dictVarReadable(this)->m_value; }

void VyDbDictionaryVar::setValue(const VyString& text) { dictVarWritable(this)->m_value = text; }

uint8_t VyDbDictionaryVar::schema() const { return dictVarReadable(this)->m_schema; }

void VyDbDictionaryVar::setSchema(uint8_t schema) { dictVarWritable(this)->m_schema = schema; }

void VyDbDictionaryVar::setIntValue(int32_t value) {
  VyDbDictionaryVarImpl* d = dictVarWritable(this);
  d->m_value.format(u"%d", int(value));
}

void VyDbDictionaryVar::setBoolValue(bool value) {
  dictVarWritable(this)->m_value = VyString(value ? u"1" : u"0");
}

void VyDbDictionaryVar::setDoubleValue(double value) {
  assertWriteEnabled();
  if (!dictVarStorable(value))
    dictVarThrowInvalid(this);
  dictVarWritable(this)->m_value = dictVarDoubleText(value);
}

void VyDbDictionaryVar::setPoint2dValue(const VyGePoint2d& point) {
  assertWriteEnabled();
  if (!dictVarStorable(point.x) || !dictVarStorable(point.y))
    dictVarThrowInvalid(this);
  VyString text = dictVarDoubleText(point.x);
  text += u";";
  text += dictVarDoubleText(point.y);
  dictVarWritable(this)->m_value = text;
}

bool VyDbDictionaryVar::intValue(int32_t& value) const {
  const VyString& text = dictVarReadable(this)->m_value;
  if (text.isEmpty())
    return false;
  // Leading blanks, one sign, then digits; the first other character ends the number.
  const char16_t* p = text.c_str();
  while (*p == u' ' || (*p >= 9 && *p <= 13))
    ++p;
  bool negative = false;
  if (*p == u'+' || *p == u'-')
    negative = *p++ == u'-';
  int64_t magnitude = 0;
  const int64_t cap = negative ? int64_t(INT32_MAX) + 1 : int64_t(INT32_MAX);
  for (; *p >= u'0' && *p <= u'9'; ++p) {
    magnitude = magnitude * 10 + (*p - u'0');
    if (magnitude > cap)
      magnitude = cap; // saturates; the loop still ends with the text
  }
  value = int32_t(negative ? -magnitude : magnitude);
  return true;
}

bool VyDbDictionaryVar::boolValue(bool& value) const {
  int32_t n = 0;
  const bool ok = intValue(n);
  value = ok && n != 0;
  return ok;
}

bool VyDbDictionaryVar::doubleValue(double& value) const {
  const VyString& text = dictVarReadable(this)->m_value;
  if (text.isEmpty())
    return false;
  const double d = vyStrtod(text.c_str());
  if (!std::isfinite(d))
    return false;
  value = d;
  return true;
}

bool VyDbDictionaryVar::point2dValue(VyGePoint2d& point) const {
  VyString text = dictVarReadable(this)->m_value;
  double x = 0.0;
  double y = 0.0;
  if (!vyParseLeadingDouble(text, x))
    return false;
  point.x = x;
  return vyParseLeadingDouble(text, y) && (point.y = y, true);
}

bool vyParseLeadingDouble(VyString& text, double& value) {
  const char16_t* start = text.c_str();
  const char16_t* end = start;
  const double d = vyStrtod(start, &end);
  if (end == start || !std::isfinite(d))
    return false;
  value = d;
  // The number and one separator after it are used up.
  int32_t used = int32_t(end - start);
  if (*end)
    ++used;
  text = text.mid(used);
  return true;
}

// ---- Stored forms -------------------------------------------------------------------------------

VyResult VyDbDictionaryVar::readDwgFields(VyDbDwgFiler* filer) {
  const VyResult r = VyDbObject::readDwgFields(filer);
  if (r != eOk)
    return r;
  VyDbDictionaryVarImpl* d = dictVarData(this);
  d->m_schema = filer->readUInt8();
  d->m_value = filer->readString();
  return eOk;
}

void VyDbDictionaryVar::writeDwgFields(VyDbDwgFiler* filer) const {
  VyDbObject::writeDwgFields(filer);
  const VyDbDictionaryVarImpl* d = dictVarReadable(this);
  filer->writeUInt8(d->m_schema);
  filer->writeString(d->m_value);
}

VyResult VyDbDictionaryVar::readDxfFields(VyDbDxfFiler* filer) {
  const VyResult r = VyDbObject::readDxfFields(filer);
  if (r != eOk)
    return r;
  if (!filer->atSubclassData(kDictVarSubclass))
    return eOk;
  VyDbDictionaryVarImpl* d = dictVarData(this);
  // Every pass consumes one group; the end of the subclass data ends the loop.
  int32_t code = 0;
  while (vyDbDxfNextField(filer, code, true)) {
    switch (code) {
    case 1:
      d->m_value = filer->readString();
      break;
    case 280:
      d->m_schema = filer->readUInt8();
      break;
    default:
      break;
    }
  }
  return eOk;
}

void VyDbDictionaryVar::writeDxfFields(VyDbDxfFiler* filer) const {
  VyDbObject::writeDxfFields(filer);
  const VyDbDictionaryVarImpl* d = dictVarReadable(this);
  filer->writeSubclassMarker(VyString(kDictVarSubclass));
  filer->writeUInt8(280, d->m_schema);
  filer->writeString(1, d->m_value);
}
