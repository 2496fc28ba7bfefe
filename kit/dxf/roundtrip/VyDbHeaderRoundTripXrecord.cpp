// The round trip of release-2000 header variables through the xrecords of
// "ACDBHEADERROUNDTRIPXREC", the "DIMSTYLEDATA" chain of the header dimension variables, and the
// entry access of the variable dictionary.
#include "kit/dxf/roundtrip/VyDbHeaderRoundTripXrecord.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "kit/database/styles/VyCmColor.h"
#include "kit/database/blocks/VyDbBlockTableRecord.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbDatabaseLoading.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/dictionaries/VyDbDictionaryVar.h"
#include "kit/database/services/VyDbDimVarData.h"
#include "kit/database/services/VyDbDimVarDataList.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/styles/VyDbLineWeight.h"
#include "kit/database/tables/VyDbLinetypeTableRecord.h"
#include "kit/database/blocks/VyDbPlaceHolder.h"
#include "kit/database/tables/VyDbTextStyleTableRecord.h"
#include "kit/database/dictionaries/VyDbXrecord.h"
#include "kit/runtime/VyError.h"
#include "kit/database/core/VyError_InvalidSysvarValue.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/database/dictionaries/VyResBuf.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyString.h"

namespace {

constexpr int32_t kHxWarnRoundTrip = 70;
constexpr int32_t kHxWarnDimStyleData = 312;
const char16_t kHxRoundTripKey[] = u"ACDBHEADERROUNDTRIPXREC";

// ---- Small helpers ----

VySmartPtr<VyResBuf> hxBuffer(int32_t code) { return VyResBuf::createWithType(code); }

VySmartPtr<VyDbDictionary> hxOpenNamedObjects(VyDbDatabase* db, VyDbOpenMode mode) {
  VySmartPtr<VyDbObject> object = db->namedObjectsDictionaryId().openOrThrow(mode);
  return VySmartPtr<VyDbDictionary>(object);
}

bool hxIsClassNamed(const VyDbObject* object, const char16_t* name) {
  for (const VyRxClass* cls = object ? object->runtimeClass() : nullptr; cls;
       cls = cls->myParent()) {
    if (cls->name().compare(name) == 0)
      return true;
  }
  return false;
}

// The object of the handle opened for read, without creating a stub; null when none opens.
VySmartPtr<VyDbObject> hxOpenHandle(VyDbDatabase* db, const VyDbHandle& handle) {
  if (handle.isNull())
    return nullptr;
  const VyDbObjectId id = db->idForHandle(handle, false);
  if (id.isNull())
    return nullptr;
  return id.tryOpenObject(kVyDbForRead);
}

// ---- The save side ----

// Adds an xrecord under the key whose data is the one buffer.
void hxPutValue(VyDbDictionary* dict, const char16_t* key, VyResBuf* value) {
  VySmartPtr<VyDbXrecord> xrec(new VyDbXrecord(), kVyRxObjAttach);
  dict->putEntry(VyString(key), xrec.get());
  xrec->setDataChain(value);
}
void hxPutInt32(VyDbDictionary* dict, const char16_t* key, int32_t value) {
  VySmartPtr<VyResBuf> rb = hxBuffer(90);
  rb->setInt32(value);
  hxPutValue(dict, key, rb.get());
}
void hxPutInt16(VyDbDictionary* dict, const char16_t* key, int16_t value) {
  VySmartPtr<VyResBuf> rb = hxBuffer(70);
  rb->setInt16(value);
  hxPutValue(dict, key, rb.get());
}
void hxPutText(VyDbDictionary* dict, const char16_t* key, const VyString& value) {
  VySmartPtr<VyResBuf> rb = hxBuffer(1);
  rb->setString(value);
  hxPutValue(dict, key, rb.get());
}
void hxPutReal(VyDbDictionary* dict, const char16_t* key, double value) {
  VySmartPtr<VyResBuf> rb = hxBuffer(40);
  rb->setDouble(value);
  hxPutValue(dict, key, rb.get());
}
void hxPutHandle(VyDbDictionary* dict, const char16_t* key, const VyDbHandle& handle) {
  VySmartPtr<VyResBuf> rb = hxBuffer(340);
  rb->setHandle(handle);
  hxPutValue(dict, key, rb.get());
}
void hxPutPoint(VyDbDictionary* dict, const char16_t* key, const VyGePoint3d& point) {
  VySmartPtr<VyResBuf> rb = hxBuffer(10);
  rb->setPoint3d(point);
  hxPutValue(dict, key, rb.get());
}
// A dictionary's handle, only when the dictionary opens.
void hxPutDictHandle(VyDbDictionary* dict, const char16_t* key, const VyDbObjectId& id) {
  if (id.isNull())
    return;
  VySmartPtr<VyDbObject> object = id.tryOpenObject(kVyDbForRead);
  if (object)
    hxPutHandle(dict, key, id.handle());
}

// CELWEIGHT, ENDCAPS, JOINSTYLE and five flags in one word.
int32_t hxPackLwetcUnion(VyDbDatabase* db) {
  int32_t code = vyDbCodeFromLineweight(db->getCELWEIGHT());
  if (code < 0 || code > 31)
    code = 31;
  int32_t word = code;
  word |= (int32_t(db->getENDCAPS()) & 3) << 5;
  word |= (int32_t(db->getJOINSTYLE()) & 3) << 7;
  if (!db->getLWDISPLAY())
    word |= 1 << 9;
  if (!db->getXEDIT())
    word |= 1 << 10;
  if (db->getEXTNAMES())
    word |= 1 << 11;
  if (db->getPSTYLEMODE())
    word |= 1 << 13;
  if (db->getOLESTARTUP())
    word |= 1 << 14;
  return word;
}

// ---- The dimension variables ----

bool hxSame(double a, double b) { return a == b; }
bool hxSame(int16_t a, int16_t b) { return a == b; }
bool hxSame(bool a, bool b) { return a == b; }
bool hxSame(uint8_t a, uint8_t b) { return a == b; }
bool hxSame(int32_t a, int32_t b) { return a == b; }
bool hxSame(const VyString& a, const VyString& b) { return a == b; }
bool hxSame(const VyDbObjectId& a, const VyDbObjectId& b) { return a == b; }
bool hxSame(const VyCmColor& a, const VyCmColor& b) { return a == b; }

VySmartPtr<VyResBuf> hxDimValue(int16_t v) {
  VySmartPtr<VyResBuf> rb = hxBuffer(70);
  rb->setInt16(v);
  return rb;
}
VySmartPtr<VyResBuf> hxDimValue(bool v) { return hxDimValue(int16_t(v ? 1 : 0)); }
VySmartPtr<VyResBuf> hxDimValue(uint8_t v) { return hxDimValue(int16_t(v)); }
VySmartPtr<VyResBuf> hxDimValue(int32_t v) { return hxDimValue(int16_t(v)); }
VySmartPtr<VyResBuf> hxDimValue(double v) {
  VySmartPtr<VyResBuf> rb = hxBuffer(40);
  rb->setDouble(v);
  return rb;
}
VySmartPtr<VyResBuf> hxDimValue(const VyString& v) {
  VySmartPtr<VyResBuf> rb = hxBuffer(1);
  rb->setString(v);
  return rb;
}
VySmartPtr<VyResBuf> hxDimValue(const VyDbObjectId& v) {
  VySmartPtr<VyResBuf> rb = hxBuffer(340);
  rb->setHandle(v.handle());
  return rb;
}
VySmartPtr<VyResBuf> hxDimValue(const VyCmColor& v) { return hxDimValue(v.colorIndex()); }

enum class HxDimCheck : uint8_t {
  None,
  R16,
  R16U,
  R8,
  B01,
  GE0,
  GT0,
  RD,
  RDS,
  LWT,
  CLR,
  BLK,
  TXS,
  LTP
};

struct HxDimVar {
  int16_t code;
  HxDimCheck check;
  double lower;
  double upper;
};

#define HX_DIM_ENTRY(Name, acc, code, Kind, imp, met, check, lo, hi)                               \
  {code, HxDimCheck::check, double(lo), double(hi)},
const HxDimVar kHxDimVars[] = {VY_DIMVAR_LIST(HX_DIM_ENTRY)};
#undef HX_DIM_ENTRY

// The header dimension variables in the same order: names and typed setters.
template <class T> T hxDimFrom(VyDbDatabase* db, const VyResBuf* rb);
template <> int16_t hxDimFrom<int16_t>(VyDbDatabase*, const VyResBuf* rb) { return rb->getInt16(); }
template <> int8_t hxDimFrom<int8_t>(VyDbDatabase*, const VyResBuf* rb) {
  const int16_t v = rb->getInt16();
  if (v < INT8_MIN || v > INT8_MAX)
    throw VyError(eInvalidResBuf);
  return int8_t(v);
}
template <> bool hxDimFrom<bool>(VyDbDatabase*, const VyResBuf* rb) {
  const int16_t v = rb->getInt16();
  if (v != 0 && v != 1)
    throw VyError(eInvalidResBuf);
  return v != 0;
}
template <> double hxDimFrom<double>(VyDbDatabase*, const VyResBuf* rb) {
  const double v = rb->getDouble();
  if (!std::isfinite(v))
    throw VyError(eInvalidResBuf);
  return v;
}
template <> VyString hxDimFrom<VyString>(VyDbDatabase*, const VyResBuf* rb) {
  return rb->getString();
}
template <> VyDbObjectId hxDimFrom<VyDbObjectId>(VyDbDatabase* db, const VyResBuf* rb) {
  const VyDbHandle handle = rb->getHandle();
  if (handle.isNull())
    return VyDbObjectId();
  const VyDbObjectId id = db->idForHandle(handle, false);
  if (id.isNull())
    throw VyError(eInvalidResBuf);
  return id;
}
template <> VyCmColor hxDimFrom<VyCmColor>(VyDbDatabase*, const VyResBuf* rb) {
  const int16_t index = rb->getInt16();
  if (index < 0 || index > 256)
    throw VyError(eInvalidResBuf);
  VyCmColor color;
  color.setColorIndex(index);
  return color;
}
template <> VyDb::LineWeight hxDimFrom<VyDb::LineWeight>(VyDbDatabase*, const VyResBuf* rb) {
  const int16_t v = rb->getInt16();
  if (!vyDbIsValidLineweight(v))
    throw VyError(eInvalidResBuf);
  return VyDb::LineWeight(v);
}

using HxDimSetter = void (*)(VyDbDatabase* db, const VyResBuf* rb);
struct HxDimHeaderVar {
  const char16_t* name;
  HxDimSetter set;
};

#define HX_DIM_SETTER(NAME, TYPE, ACCESS, VALUE)                                                   \
  {u## #NAME, [](VyDbDatabase* db, const VyResBuf* rb) {                                           \
     using T = std::remove_cv_t<std::remove_reference_t<VY_DB_HV_CTYPE_##TYPE>>;                   \
     db->set##NAME(hxDimFrom<T>(db, rb));                                                          \
   }},
const HxDimHeaderVar kHxDimHeaderVars[] = {VY_DB_HEADER_VARS_DIM(HX_DIM_SETTER)};
#undef HX_DIM_SETTER

static_assert(sizeof(kHxDimVars) / sizeof(kHxDimVars[0]) ==
                  sizeof(kHxDimHeaderVars) / sizeof(kHxDimHeaderVars[0]),
              "dimension variable lists differ");

int32_t hxDimIndexOfCode(int32_t code) {
  for (size_t i = 0; i < sizeof(kHxDimVars) / sizeof(kHxDimVars[0]); ++i)
    if (kHxDimVars[i].code == code)
      return int32_t(i);
  return -1;
}

// The same checks the dimension style audit applies, before the setter sees the value.
bool hxDimValueAcceptable(VyDbDatabase* db, const HxDimVar& var, const VyResBuf* rb) {
  switch (var.check) {
  case HxDimCheck::None:
    return true;
  case HxDimCheck::R16:
  case HxDimCheck::R8: {
    const int16_t v = rb->getInt16();
    return v >= var.lower && v <= var.upper;
  }
  case HxDimCheck::R16U: {
    const uint16_t v = uint16_t(rb->getInt16());
    return v >= var.lower && v <= var.upper;
  }
  case HxDimCheck::B01: {
    const int16_t v = rb->getInt16();
    return v == 0 || v == 1;
  }
  case HxDimCheck::GE0:
    return rb->getDouble() >= 0.0;
  case HxDimCheck::GT0:
    return rb->getDouble() > 0.0;
  case HxDimCheck::RD: {
    const double v = rb->getDouble();
    return v >= var.lower && v <= var.upper;
  }
  case HxDimCheck::RDS: {
    const double v = rb->getDouble();
    return v >= var.lower - 1e-10 && v <= var.upper + 1e-10;
  }
  case HxDimCheck::LWT:
    return vyDbIsValidLineweight(rb->getInt16());
  case HxDimCheck::CLR: {
    const int16_t v = rb->getInt16();
    return v >= 0 && v <= 256;
  }
  case HxDimCheck::BLK:
  case HxDimCheck::TXS:
  case HxDimCheck::LTP: {
    const VyDbHandle handle = rb->getHandle();
    if (handle.isNull())
      return true;
    VySmartPtr<VyDbObject> object = hxOpenHandle(db, handle);
    if (!object)
      return false;
    if (var.check == HxDimCheck::BLK)
      return object->isKindOf(VyDbBlockTableRecord::desc());
    if (var.check == HxDimCheck::TXS)
      return object->isKindOf(VyDbTextStyleTableRecord::desc());
    return object->isKindOf(VyDbLinetypeTableRecord::desc());
  }
  }
  return false;
}

// One pair of the chain: refused values are skipped with the warning.
void hxApplyDimPair(VyDbDatabase* db, int16_t code, const VyResBuf* value) {
  const int32_t index = hxDimIndexOfCode(code);
  try {
    if (index < 0)
      throw VyError(eInvalidResBuf);
    const HxDimVar& var = kHxDimVars[index];
    if (!hxDimValueAcceptable(db, var, value))
      throw VyError_InvalidSysvarValue(VyString(kHxDimHeaderVars[index].name));
    kHxDimHeaderVars[index].set(db, value);
  } catch (const VyError&) {
    db->getHostServices()->warningCode(kHxWarnDimStyleData);
  }
}

[[noreturn]] void hxThrowMalformed() { throw VyError(eInvalidDrawing); }

bool hxIsText(const VyResBuf* rb, int32_t code, const char16_t* text) {
  return rb && rb->restype() == code && rb->getString().compare(text) == 0;
}

// ---- The read side ----

const char16_t* const kHxPucsOrigins[] = {u"PUCSORGTOP",   u"PUCSORGBOTTOM", u"PUCSORGLEFT",
                                          u"PUCSORGRIGHT", u"PUCSORGFRONT",  u"PUCSORGBACK"};

// A handle entry that names a dictionary: stored under the standard key when the named-objects
// dictionary has none there.
void hxRestoreDictEntry(VyDbDatabase* db, VyDbDictionary* rt, const char16_t* key,
                        const char16_t* standardKey) {
  VySmartPtr<VyResBuf> rb;
  if (!vyDbTakeRoundTripEntry(rt, rb, VyString(key), 340))
    return;
  VySmartPtr<VyDbObject> object = hxOpenHandle(db, rb->getHandle());
  if (!object || !object->isKindOf(VyDbDictionary::desc()))
    return;
  const VyDbObjectId id = object->objectId();
  object.release();
  VySmartPtr<VyDbDictionary> nod = hxOpenNamedObjects(db, kVyDbForWrite);
  if (!nod->hasKey(VyString(standardKey)) && !nod->hasId(id)) {
    VySmartPtr<VyDbObject> dict = id.openOrThrow(kVyDbForWrite);
    nod->putEntry(VyString(standardKey), dict.get());
  }
}

void hxRestoreLwetcUnion(VyDbDatabase* db, int32_t word) {
  db->setCELWEIGHT(VyDb::LineWeight(vyDbLineweightFromCode(word & 31)));
  db->setENDCAPS(VyDb::EndCaps((word >> 5) & 3));
  db->setJOINSTYLE(VyDb::JoinStyle((word >> 7) & 3));
  db->setLWDISPLAY((word & (1 << 9)) == 0);
  db->setXEDIT((word & (1 << 10)) == 0);
  db->setEXTNAMES((word & (1 << 11)) != 0);
  VyDbDatabaseLoading(db).setRawPSTYLEMODE((word & (1 << 13)) != 0);
  db->setOLESTARTUP((word & (1 << 14)) != 0);
}

void hxRestoreEntries(VyDbDatabase* db, VyDbDictionary* rt) {
  VySmartPtr<VyResBuf> rb;
  if (vyDbTakeRoundTripEntry(rt, rb, VyString(u"TSTACKALIGN"), 90))
    db->setTSTACKALIGN(int16_t(rb->getInt32()));
  if (vyDbTakeRoundTripEntry(rt, rb, VyString(u"TSTACKSIZE"), 90))
    db->setTSTACKSIZE(int16_t(rb->getInt32()));
  if (vyDbTakeRoundTripEntry(rt, rb, VyString(u"HYPERLINKBASE"), 1))
    db->setHYPERLINKBASE(rb->getString());
  if (vyDbTakeRoundTripEntry(rt, rb, VyString(u"STYLESHEET"), 1))
    db->setSTYLESHEET(rb->getString());
  hxRestoreDictEntry(db, rt, u"LAYOUTDICT", u"ACAD_LAYOUT");
  hxRestoreDictEntry(db, rt, u"PLOTSETDICT", u"ACAD_PLOTSETTINGS");
  hxRestoreDictEntry(db, rt, u"PLOTSTYLNAMDICT", u"ACAD_PLOTSTYLENAME");
  if (vyDbTakeRoundTripEntry(rt, rb, VyString(u"LWETCUNION"), 90))
    hxRestoreLwetcUnion(db, rb->getInt32());
  if (vyDbTakeRoundTripEntry(rt, rb, VyString(u"INSUNITS"), 90))
    db->setINSUNITS(VyDb::UnitsValue(rb->getInt32()));
  if (vyDbTakeRoundTripEntry(rt, rb, VyString(u"CEPSNTYPE"), 90))
    db->setCEPSNTYPE(rb->getInt32());
  if (vyDbTakeRoundTripEntry(rt, rb, VyString(u"CEPSNID"), 340)) {
    VySmartPtr<VyDbObject> object = hxOpenHandle(db, rb->getHandle());
    if (object && object->isKindOf(VyDbPlaceHolder::desc()))
      db->setCEPSNID(object->objectId());
  }
  if (vyDbTakeRoundTripEntry(rt, rb, VyString(u"FINGERPRINTGUID"), 1))
    db->setFINGERPRINTGUID(rb->getString());
  if (vyDbTakeRoundTripEntry(rt, rb, VyString(u"VERSIONGUID"), 1))
    db->setVERSIONGUID(rb->getString());
  if (vyDbTakeRoundTripEntry(rt, rb, VyString(u"PSVPSCALE"), 40))
    db->setPSVPSCALE(rb->getDouble());
  if (vyDbTakeRoundTripEntry(rt, rb, VyString(u"PUCSORTHOVIEW"), 70))
    db->setPUCSORTHOVIEW(rb->getInt16());
  // The orthographic reference ids have no place in this database yet: their entries stay.
  if (vyDbTakeRoundTripEntry(rt, rb, VyString(u"PUCSBASE"), 340)) {
    VySmartPtr<VyDbObject> object = hxOpenHandle(db, rb->getHandle());
    if (hxIsClassNamed(object.get(), u"AcDbUCSTableRecord"))
      db->setPUCSBASE(object->objectId());
  }
  if (vyDbTakeRoundTripEntry(rt, rb, VyString(u"UCSBASE"), 340)) {
    VySmartPtr<VyDbObject> object = hxOpenHandle(db, rb->getHandle());
    if (hxIsClassNamed(object.get(), u"AcDbUCSTableRecord"))
      db->setUCSBASE(object->objectId());
  }
  if (vyDbTakeRoundTripEntry(rt, rb, VyString(kHxPucsOrigins[0]), 10))
    db->setPUCSORGTOP(rb->getPoint3d());
  if (vyDbTakeRoundTripEntry(rt, rb, VyString(kHxPucsOrigins[1]), 10))
    db->setPUCSORGBOTTOM(rb->getPoint3d());
  if (vyDbTakeRoundTripEntry(rt, rb, VyString(kHxPucsOrigins[2]), 10))
    db->setPUCSORGLEFT(rb->getPoint3d());
  if (vyDbTakeRoundTripEntry(rt, rb, VyString(kHxPucsOrigins[3]), 10))
    db->setPUCSORGRIGHT(rb->getPoint3d());
  if (vyDbTakeRoundTripEntry(rt, rb, VyString(kHxPucsOrigins[4]), 10))
    db->setPUCSORGFRONT(rb->getPoint3d());
  if (vyDbTakeRoundTripEntry(rt, rb, VyString(kHxPucsOrigins[5]), 10))
    db->setPUCSORGBACK(rb->getPoint3d());
  if (vyDbTakeRoundTripEntry(rt, rb, VyString(u"UCSORGTOP"), 10))
    db->setUCSORGTOP(rb->getPoint3d());
  if (vyDbTakeRoundTripEntry(rt, rb, VyString(u"UCSORGBOTTOM"), 10))
    db->setUCSORGBOTTOM(rb->getPoint3d());
  if (vyDbTakeRoundTripEntry(rt, rb, VyString(u"UCSORGLEFT"), 10))
    db->setUCSORGLEFT(rb->getPoint3d());
  if (vyDbTakeRoundTripEntry(rt, rb, VyString(u"UCSORGRIGHT"), 10))
    db->setUCSORGRIGHT(rb->getPoint3d());
  if (vyDbTakeRoundTripEntry(rt, rb, VyString(u"UCSORGFRONT"), 10))
    db->setUCSORGFRONT(rb->getPoint3d());
  if (vyDbTakeRoundTripEntry(rt, rb, VyString(u"UCSORTHOVIEW"), 70))
    db->setUCSORTHOVIEW(rb->getInt16());
  if (vyDbTakeRoundTripEntry(rt, rb, VyString(u"UCSORGBACK"), 10))
    db->setUCSORGBACK(rb->getPoint3d());
  if (vyDbTakeRoundTripEntry(rt, rb, VyString(u"DIMSTYLEDATA"), 1000))
    vyDbApplyDimStyleData(db, rb.get());
}

} // namespace

// ---- Entry access ----

void vyDbEraseById(const VyDbObjectId& id) {
  VySmartPtr<VyDbObject> object = id.tryOpenObject(kVyDbForWrite);
  if (object)
    object->setErased(true);
}

bool vyDbTakeRoundTripEntry(VyDbDictionary* dictionary, VySmartPtr<VyResBuf>& out,
                            const VyString& key, int32_t groupCode) {
  out.release();
  if (!dictionary->hasKey(key))
    return false;
  VySmartPtr<VyDbObject> object = dictionary->getAtAndOpen(key, kVyDbForWrite);
  VySmartPtr<VyDbXrecord> xrec = VySmartPtr<VyDbXrecord>::query(object.get());
  if (!xrec) {
    dictionary->removeByKey(key);
    return false;
  }
  VyResult decoded = eOk;
  VySmartPtr<VyResBuf> chain = xrec->getDataChain(nullptr, &decoded);
  if (!chain || chain->restype() != groupCode)
    throw VyError(eInvalidResBuf);
  dictionary->removeByKey(key);
  xrec->setErased(true);
  out = chain;
  return true;
}

VySmartPtr<VyDbDictionaryVar> vyDbNewDictionaryVar() {
  VySmartPtr<VyDbObject> object = vyDbCreateFromClassRecord(VyDbDictionaryVar::desc());
  return VySmartPtr<VyDbDictionaryVar>(object);
}

VySmartPtr<VyDbDictionaryVar> vyDbVarDictEntry(VyDbDatabase* database,
                                               VySmartPtr<VyDbDictionary>& varDict,
                                               const VyString& key, VyDbOpenMode mode) {
  if (!varDict) {
    if (mode != kVyDbForWrite)
      return nullptr;
    VySmartPtr<VyDbDictionary> nod = hxOpenNamedObjects(database, kVyDbForRead);
    const VyString dictKey(u"AcDbVariableDictionary");
    VySmartPtr<VyDbObject> found = nod->getAtAndOpen(dictKey, kVyDbForWrite);
    if (found) {
      varDict = VySmartPtr<VyDbDictionary>(found);
    } else {
      nod->promoteToWrite();
      VySmartPtr<VyDbDictionary> made(new VyDbDictionary(), kVyRxObjAttach);
      nod->putEntry(dictKey, made.get());
      varDict = made;
    }
  }
  VySmartPtr<VyDbObject> entry = varDict->getAtAndOpen(key, mode);
  if (entry)
    return VySmartPtr<VyDbDictionaryVar>(entry);
  if (mode != kVyDbForWrite)
    return nullptr;
  varDict->promoteToWrite();
  VySmartPtr<VyDbDictionaryVar> made = vyDbNewDictionaryVar();
  varDict->putEntry(key, made.get());
  return made;
}

// ---- DIMSTYLEDATA ----

VySmartPtr<VyResBuf> vyDbDimVarDefault(int32_t dxfCode, bool metric) {
  VyDbDimVarData defaults;
  defaults.setDefaults(metric);
  switch (dxfCode) {
#define HX_DIM_DEFAULT(Name, acc, code, Kind, imp, met, check, lo, hi)                             \
  case code:                                                                                       \
    return hxDimValue(defaults.acc());
    VY_DIMVAR_LIST(HX_DIM_DEFAULT)
#undef HX_DIM_DEFAULT
  default:
    return nullptr;
  }
}

VySmartPtr<VyResBuf> vyDbBuildDimStyleData(VyDbDatabase* database) {
  const bool metric = database->getMEASUREMENT() != VyDb::kEnglish;
  VyDbDimVarData defaults;
  defaults.setDefaults(metric);
  const VyDbDimVarData& current = VyDbDatabaseLoading(database).rawDimVars();

  VySmartPtr<VyResBuf> head = hxBuffer(1000);
  head->setString(VyString(u"DSTYLE"));
  VySmartPtr<VyResBuf> last = hxBuffer(1002);
  last->setString(VyString(u"{"));
  head->setNext(last.get());
  auto append = [&last](const VySmartPtr<VyResBuf>& rb) {
    last->setNext(rb.get());
    last = rb;
  };
#define HX_DIM_EMIT(Name, acc, code, Kind, imp, met, check, lo, hi)                                \
  if (!hxSame(current.acc(), defaults.acc())) {                                                    \
    VySmartPtr<VyResBuf> tag = hxBuffer(1070);                                                     \
    tag->setInt16(int16_t(code));                                                                  \
    append(tag);                                                                                   \
    append(hxDimValue(current.acc()));                                                             \
  }
  VY_DIMVAR_LIST(HX_DIM_EMIT)
#undef HX_DIM_EMIT
  VySmartPtr<VyResBuf> close = hxBuffer(1002);
  close->setString(VyString(u"}"));
  append(close);
  return head;
}

void vyDbApplyDimStyleData(VyDbDatabase* database, const VyResBuf* chain) {
  if (!hxIsText(chain, 1000, u"DSTYLE"))
    hxThrowMalformed();
  VySmartPtr<VyResBuf> rb = chain->next();
  if (!hxIsText(rb.get(), 1002, u"{"))
    hxThrowMalformed();
  rb = rb->next();
  // Each pair consumes two buffers of a finite chain, so the walk ends.
  while (rb && rb->restype() != 1002) {
    if (rb->restype() != 1070)
      hxThrowMalformed();
    const int16_t code = rb->getInt16();
    VySmartPtr<VyResBuf> value = rb->next();
    if (!value)
      hxThrowMalformed();
    hxApplyDimPair(database, code, value.get());
    rb = value->next();
  }
  if (!hxIsText(rb.get(), 1002, u"}"))
    hxThrowMalformed();
}

// ---- The round trip ----

void vyDbSaveHeaderRoundTrip(VyDbDatabase* database) {
  VySmartPtr<VyDbDictionary> nod = hxOpenNamedObjects(database, kVyDbForWrite);
  VySmartPtr<VyDbDictionary> rt(new VyDbDictionary(), kVyRxObjAttach);
  nod->putEntry(VyString(kHxRoundTripKey), rt.get());
  VyDbDictionary* d = rt.get();

  hxPutInt32(d, u"TSTACKALIGN", database->getTSTACKALIGN());
  hxPutInt32(d, u"TSTACKSIZE", database->getTSTACKSIZE());
  hxPutText(d, u"HYPERLINKBASE", database->getHYPERLINKBASE());
  hxPutText(d, u"STYLESHEET", database->getSTYLESHEET());
  hxPutDictHandle(d, u"LAYOUTDICT", nod->getIdByKey(VyString(u"ACAD_LAYOUT")));
  hxPutDictHandle(d, u"PLOTSETDICT", nod->getIdByKey(VyString(u"ACAD_PLOTSETTINGS")));
  hxPutDictHandle(d, u"PLOTSTYLNAMDICT", nod->getIdByKey(VyString(u"ACAD_PLOTSTYLENAME")));
  hxPutInt32(d, u"LWETCUNION", hxPackLwetcUnion(database));
  hxPutInt32(d, u"INSUNITS", int32_t(database->getINSUNITS()));
  hxPutInt32(d, u"CEPSNTYPE", database->getCEPSNTYPE());
  hxPutHandle(d, u"CEPSNID", database->getCEPSNID().handle());
  hxPutText(d, u"FINGERPRINTGUID", database->getFINGERPRINTGUID());
  hxPutText(d, u"VERSIONGUID", database->getVERSIONGUID());
  hxPutReal(d, u"PSVPSCALE", database->getPSVPSCALE());
  hxPutInt16(d, u"PUCSORTHOVIEW", database->getPUCSORTHOVIEW());
  hxPutHandle(d, u"PUCSBASE", database->getPUCSBASE().handle());
  hxPutPoint(d, u"PUCSORGTOP", database->getPUCSORGTOP());
  hxPutPoint(d, u"PUCSORGBOTTOM", database->getPUCSORGBOTTOM());
  hxPutPoint(d, u"PUCSORGLEFT", database->getPUCSORGLEFT());
  hxPutPoint(d, u"PUCSORGRIGHT", database->getPUCSORGRIGHT());
  hxPutPoint(d, u"PUCSORGFRONT", database->getPUCSORGFRONT());
  hxPutPoint(d, u"PUCSORGBACK", database->getPUCSORGBACK());
  hxPutInt16(d, u"UCSORTHOVIEW", database->getUCSORTHOVIEW());
  hxPutHandle(d, u"UCSBASE", database->getUCSBASE().handle());
  hxPutPoint(d, u"UCSORGTOP", database->getUCSORGTOP());
  hxPutPoint(d, u"UCSORGBOTTOM", database->getUCSORGBOTTOM());
  hxPutPoint(d, u"UCSORGLEFT", database->getUCSORGLEFT());
  hxPutPoint(d, u"UCSORGRIGHT", database->getUCSORGRIGHT());
  hxPutPoint(d, u"UCSORGFRONT", database->getUCSORGFRONT());
  hxPutPoint(d, u"UCSORGBACK", database->getUCSORGBACK());

  VySmartPtr<VyDbXrecord> dimData(new VyDbXrecord(), kVyRxObjAttach);
  d->putEntry(VyString(u"DIMSTYLEDATA"), dimData.get());
  VySmartPtr<VyResBuf> chain = vyDbBuildDimStyleData(database);
  dimData->setDataChain(chain.get());
}

void vyDbRestoreHeaderRoundTrip(VyDbDatabase* database) {
  VySmartPtr<VyDbObject> nodObject =
      database->namedObjectsDictionaryId().tryOpenObject(kVyDbForRead);
  VySmartPtr<VyDbDictionary> nod = VySmartPtr<VyDbDictionary>::query(nodObject.get());
  if (!nod)
    return;
  VySmartPtr<VyDbObject> object = nod->getAtAndOpen(VyString(kHxRoundTripKey), kVyDbForWrite);
  nod.release();
  nodObject.release();
  if (!object)
    return;
  VySmartPtr<VyDbDictionary> rt(object);
  try {
    hxRestoreEntries(database, rt.get());
  } catch (const VyError&) {
    database->getHostServices()->warningCode(kHxWarnRoundTrip);
  }
}
