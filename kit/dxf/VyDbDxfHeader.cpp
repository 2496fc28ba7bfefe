// The DXF HEADER section: the variable table and the scan, read and write of the section.
#include "kit/dxf/VyDbDxfHeader.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <type_traits>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbDatabaseLoading.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/core/VyError_InvalidSysvarValue.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/dictionaries/VyResBuf.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/services/VyDbDate.h"
#include "kit/database/services/VyDbVersionNames.h"
#include "kit/database/styles/VyCmColor.h"
#include "kit/database/tables/VyDbSymbolTable.h"
#include "kit/database/tables/VyDbSymbolTableRecord.h"
#include "kit/database/tables/VyDbSymbolTables.h"
#include "kit/database/tables/VyDbViewportTableRecord.h"
#include "kit/dxf/VyDbDxfFilerImpl.h"
#include "kit/geometry/core/VyGeVector3d.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyTimeStamp.h"

namespace {

using DxfHdrKind = VyDbDxfHeaderKind;
using DxfHdrStore = VyDbDxfHeaderStore;
using DxfHdrValue = VyDbDxfHeaderValue;

// ---- Conversions between the file's value and a variable's C++ type ----
template <class T> T dxfHdrToType(const DxfHdrValue& v, uint8_t flags) {
  if constexpr (std::is_same_v<T, bool>) {
    return (flags & kVyDxfHdrLow8Bool) ? (v.integer & 0xff) != 0 : v.integer != 0;
  } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
    int64_t i = v.integer;
    if (flags & kVyDxfHdrBool01)
      i = i != 0 ? 1 : 0;
    if (flags & kVyDxfHdrLow8Bool)
      i = (i & 0xff) != 0 ? 1 : 0;
    if (flags & kVyDxfHdrLow8)
      i &= 0xff;
    return static_cast<T>(i);
  } else if constexpr (std::is_same_v<T, double>) {
    return v.real;
  } else if constexpr (std::is_same_v<T, VyGePoint2d>) {
    return VyGePoint2d(v.point.x, v.point.y);
  } else if constexpr (std::is_same_v<T, VyGePoint3d>) {
    return v.point;
  } else if constexpr (std::is_same_v<T, VyGeVector3d>) {
    return VyGeVector3d(v.point.x, v.point.y, v.point.z);
  } else if constexpr (std::is_same_v<T, VyString>) {
    return v.text;
  } else if constexpr (std::is_same_v<T, VyCmColor>) {
    VyCmColor c;
    c.setColorIndex(int16_t(v.integer));
    return c;
  } else if constexpr (std::is_same_v<T, VyDbDate>) {
    VyDbDate d;
    if (!d.setJulianFraction(v.real))
      throw VyError(eInvalidInput);
    return d;
  } else {
    static_assert(sizeof(T) == 0, "no DXF header conversion for this type");
  }
}

template <class T> void dxfHdrFromType(const T& x, DxfHdrValue& v) {
  if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
    v.integer = int64_t(x);
  } else if constexpr (std::is_same_v<T, double>) {
    v.real = x;
  } else if constexpr (std::is_same_v<T, VyGePoint2d>) {
    v.point = VyGePoint3d(x.x, x.y, 0.0);
  } else if constexpr (std::is_same_v<T, VyGePoint3d>) {
    v.point = x;
  } else if constexpr (std::is_same_v<T, VyGeVector3d>) {
    v.point = VyGePoint3d(x.x, x.y, x.z);
  } else if constexpr (std::is_same_v<T, VyString>) {
    v.text = x;
  } else if constexpr (std::is_same_v<T, VyCmColor>) {
    v.integer = x.colorIndex();
  } else if constexpr (std::is_same_v<T, VyDbDate>) {
    v.real = x.julianFraction();
  } else if constexpr (std::is_same_v<T, VyDbObjectId>) {
    v.handle = x.handle();
  } else {
    static_assert(sizeof(T) == 0, "no DXF header conversion for this type");
  }
}

template <class M> struct DxfHdrSetterArg;
template <class C, class A> struct DxfHdrSetterArg<void (C::*)(A)> {
  using type = std::remove_cv_t<std::remove_reference_t<A>>;
};
template <class C, class A> struct DxfHdrSetterArg<void (C::*)(A) const> {
  using type = std::remove_cv_t<std::remove_reference_t<A>>;
};

// Through the typed setter, which validates.
template <auto Setter, uint8_t Flags>
void dxfHdrApplySetter(VyDbDatabase* db, const DxfHdrValue& v, int32_t) {
  using T = typename DxfHdrSetterArg<decltype(Setter)>::type;
  (db->*Setter)(dxfHdrToType<T>(v, Flags));
}
template <auto Getter> bool dxfHdrFetchGetter(VyDbDatabase* db, DxfHdrValue& v, int32_t) {
  dxfHdrFromType((db->*Getter)(), v);
  return true;
}
// Straight into the stored field.
template <auto RawSetter, uint8_t Flags>
void dxfHdrApplyField(VyDbDatabase* db, const DxfHdrValue& v, int32_t) {
  using T = typename DxfHdrSetterArg<decltype(RawSetter)>::type;
  (VyDbDatabaseLoading(db).*RawSetter)(dxfHdrToType<T>(v, Flags));
}
template <auto RawGetter> bool dxfHdrFetchField(VyDbDatabase* db, DxfHdrValue& v, int32_t) {
  dxfHdrFromType((VyDbDatabaseLoading(db).*RawGetter)(), v);
  return true;
}
// Ids: a handle, mapped to an id (created when not yet known); written only when not null.
template <auto RawSetter> void dxfHdrApplyIdField(VyDbDatabase* db, const DxfHdrValue& v, int32_t) {
  (VyDbDatabaseLoading(db).*RawSetter)(v.handle.isNull() ? VyDbObjectId()
                                                         : db->idForHandle(v.handle, true));
}
template <auto RawGetter> bool dxfHdrFetchIdField(VyDbDatabase* db, DxfHdrValue& v, int32_t) {
  const VyDbObjectId id = (VyDbDatabaseLoading(db).*RawGetter)();
  if (id.isNull())
    return false;
  v.handle = id.handle();
  return true;
}
// Host-held values.
template <auto Getter> bool dxfHdrFetchHost(VyDbDatabase* db, DxfHdrValue& v, int32_t) {
  VyDbHostAppServices* host = db->getHostServices();
  if (!host)
    host = vyDbDefaultHostServices();
  v.integer = host ? int64_t((host->*Getter)()) : 0;
  return true;
}
// A colour index through the variable's setter.
template <auto Setter> void dxfHdrApplyColor(VyDbDatabase* db, const DxfHdrValue& v, int32_t) {
  VyCmColor c;
  c.setColorIndex(int16_t(v.integer));
  (db->*Setter)(c);
}

// ---- Rows that need their own code ----
VyString dxfHdrRecordName(const VyDbObjectId& id) {
  if (id.isNull())
    return VyString();
  VySmartPtr<VyDbObject> obj = id.tryOpenObject(kVyDbForRead);
  VyDbSymbolTableRecord* rec = obj ? VyDbSymbolTableRecord::cast(obj.get()) : nullptr;
  return rec ? rec->getName() : VyString();
}
template <auto Getter> bool dxfHdrFetchName(VyDbDatabase* db, DxfHdrValue& v, int32_t) {
  v.text = dxfHdrRecordName((db->*Getter)());
  return true;
}
template <auto Getter> bool dxfHdrFetchNameStandard(VyDbDatabase* db, DxfHdrValue& v, int32_t) {
  v.text = dxfHdrRecordName((db->*Getter)());
  if (v.text.isEmpty() && (db->*Getter)().isNull())
    v.text = u"Standard";
  return true;
}
bool dxfHdrFetchClayer(VyDbDatabase* db, DxfHdrValue& v, int32_t) {
  v.text = dxfHdrRecordName(db->getCLAYER());
  if (db->getCLAYER().isNull())
    v.text = u"0";
  return true;
}
bool dxfHdrFetchCeltype(VyDbDatabase* db, DxfHdrValue& v, int32_t version) {
  VyDbObjectId id = db->getCELTYPE();
  v.text = id.isNull() ? VyString(u"ByLayer") : dxfHdrRecordName(id);
  if (vyDwgAtMost(version, VyDwgRelease::kR14) && v.text.iCompare(u"BYLAYER") == 0)
    v.text = u"BYLAYER";
  return true;
}
bool dxfHdrFetchDimstyle(VyDbDatabase* db, DxfHdrValue& v, int32_t) {
  VyDbObjectId id = db->getDIMSTYLE();
  if (id.isNull())
    v.text = db->getMEASUREMENT() != 0 ? u"ISO-25" : u"Standard";
  else
    v.text = dxfHdrRecordName(id);
  return true;
}
// Arrow blocks: the block's name without one leading "_".
template <auto Getter> bool dxfHdrFetchArrow(VyDbDatabase* db, DxfHdrValue& v, int32_t) {
  VyString name = dxfHdrRecordName((db->*Getter)());
  if (name.length() > 0 && name.c_str()[0] == u'_')
    name = name.mid(1);
  v.text = name;
  return true;
}
// The database keeps no orthographic reference UCS of its own.
bool dxfHdrFetchEmptyName(VyDbDatabase*, DxfHdrValue& v, int32_t) {
  v.text = VyString();
  return true;
}
// The entry name of the current multiline style in the multiline-style dictionary.
bool dxfHdrFetchCmlstyle(VyDbDatabase* db, DxfHdrValue& v, int32_t) {
  v.text = VyString();
  const VyDbObjectId style = db->getCMLSTYLE();
  if (style.isNull())
    return true;
  VySmartPtr<VyDbObject> obj = db->mlStyleDictionaryId(true).openOrThrow(kVyDbForRead);
  if (const VyDbDictionary* dict = VyDbDictionary::cast(obj.get()))
    v.text = dict->keyOfId(style);
  return true;
}
bool dxfHdrFetchDimunit(VyDbDatabase* db, DxfHdrValue& v, int32_t) {
  int16_t u = db->getDIMUNIT();
  if (db->getDIMFRAC() == 2 && (u == 4 || u == 5))
    u = int16_t(u + 2);
  else if (u == 6)
    u = 8;
  v.integer = u;
  return true;
}
VyDbDate dxfHdrConvertDate(const VyDbDate& d, bool toLocal) {
  if (d.julianDay() == 0)
    return d;
  VyTimeStamp stamp;
  stamp.setJulianDayAndMsecs(d.julianDay(), d.msecsPastMidnight());
  if (toLocal)
    stamp.toLocal();
  else
    stamp.toUniversal();
  return VyDbDate(stamp.julianDay(), stamp.msecsPastMidnight());
}
VyDbDate dxfHdrDateOf(const DxfHdrValue& v) {
  VyDbDate d;
  if (!d.setJulianFraction(v.real))
    throw VyError(eInvalidInput);
  return d;
}
bool dxfHdrFetchTdcreate(VyDbDatabase* db, DxfHdrValue& v, int32_t) {
  v.real = dxfHdrConvertDate(VyDbDatabaseLoading(db).rawTDUCREATE(), true).julianFraction();
  return true;
}
bool dxfHdrFetchTdupdate(VyDbDatabase* db, DxfHdrValue& v, int32_t) {
  v.real = dxfHdrConvertDate(VyDbDatabaseLoading(db).rawTDUUPDATE(), true).julianFraction();
  return true;
}
void dxfHdrApplyTdcreate(VyDbDatabase* db, const DxfHdrValue& v, int32_t) {
  VyDbDatabaseLoading(db).setRawTDUCREATE(dxfHdrConvertDate(dxfHdrDateOf(v), false));
}
void dxfHdrApplyTdupdate(VyDbDatabase* db, const DxfHdrValue& v, int32_t) {
  VyDbDatabaseLoading(db).setRawTDUUPDATE(dxfHdrConvertDate(dxfHdrDateOf(v), false));
}
bool dxfHdrFetchHandseed(VyDbDatabase* db, DxfHdrValue& v, int32_t) {
  v.handle = db->handseed();
  return true;
}
bool dxfHdrFetchOne(VyDbDatabase*, DxfHdrValue& v, int32_t) {
  v.integer = 1;
  return true;
}
bool dxfHdrFetchCodePage(VyDbDatabase* db, DxfHdrValue& v, int32_t version) {
  v.text = vyDbDxfCodePageName(db->getDWGCODEPAGE());
  if (vyDwgAfter(version, VyDwgRelease::kR13))
    v.text.makeUpper();
  return true;
}
void dxfHdrApplyCodePage(VyDbDatabase* db, const DxfHdrValue& v, int32_t) {
  VyDbDatabaseLoading(db).setRawDWGCODEPAGE(vyDbDxfCodePageFromName(v.text));
}
bool dxfHdrFetchCepsnid(VyDbDatabase* db, DxfHdrValue& v, int32_t) {
  if (db->getCEPSNTYPE() != 3 || db->getCEPSNID().isNull())
    return false;
  v.handle = db->getCEPSNID().handle();
  return true;
}
bool dxfHdrFetchXclipframe(VyDbDatabase* db, DxfHdrValue& v, int32_t version) {
  const int16_t value = VyDbDatabaseLoading(db).rawXCLIPFRAME();
  v.integer = vyDwgAtLeast(version, VyDwgRelease::k2010) ? value : (value == 1 ? 1 : 0);
  return true;
}
void dxfHdrApplyMeasurement(VyDbDatabase* db, const DxfHdrValue& v, int32_t) {
  // Only imperial and metric exist; anything else is refused and reported by the reader.
  if (v.integer != 0 && v.integer != 1)
    throw VyError_InvalidSysvarValue(VyString(u"MEASUREMENT"), int32_t(0), int32_t(1));
  db->setMEASUREMENT(VyDb::MeasurementValue(v.integer));
}
void dxfHdrApplyCecolor(VyDbDatabase* db, const DxfHdrValue& v, int32_t) {
  if (uint16_t(v.integer) > 256)
    throw VyError_InvalidSysvarValue(VyString(u"CECOLOR"), int32_t(0), int32_t(256));
  VyCmColor c;
  c.setColorIndex(int16_t(v.integer));
  db->setCECOLOR(c);
}
void dxfHdrApplyInterferecolor(VyDbDatabase* db, const DxfHdrValue& v, int32_t) {
  if (uint16_t(v.integer) > 256)
    throw VyError_InvalidSysvarValue(VyString(u"INTERFERECOLOR"), int32_t(0), int32_t(256));
  VyCmColor c;
  c.setColorIndex(int16_t(v.integer));
  db->setINTERFERECOLOR(c);
}
void dxfHdrApplyCepsntype(VyDbDatabase* db, const DxfHdrValue& v, int32_t) {
  db->setCEPSNTYPE(int32_t(uint16_t(v.integer)));
}
void dxfHdrApplyXclipframe(VyDbDatabase* db, const DxfHdrValue& v, int32_t version) {
  VyDbDatabaseLoading(db).setRawXCLIPFRAME(vyDwgAtLeast(version, VyDwgRelease::k2010)
                                               ? int16_t(int8_t(v.integer))
                                               : int16_t(v.integer != 0 ? 1 : 0));
}

// ---- The table ----
using DxfHdrK = VyDbDxfHeaderKind;
using DxfHdrS = VyDbDxfHeaderStore;
// The releases of the rows by name: each row gives the first and the last release that carry it
// (from the kit's release numbers), and a split row the release of its second form.
namespace DxfHdrR {
using enum VyDwgRelease;
constexpr VyDwgRelease kLatest = kVyDxfHdrLatest;
constexpr VyDwgRelease kNotWritten = kVyDxfHdrNotWritten;
constexpr VyDwgRelease kNoSplit = kVyDxfHdrNoSplit;
} // namespace DxfHdrR

#define DXFH_ROW(NAME, C1, C2, K1, K2, LO, HI, SPLIT, STORE, FLAGS, DEC, APPLY, FETCH)             \
  {                                                                                                \
    u"$" NAME, C1, C2, DxfHdrK::K1, DxfHdrK::K2, DxfHdrR::LO, DxfHdrR::HI, DxfHdrR::SPLIT,         \
        DxfHdrS::STORE, FLAGS, DEC, APPLY, FETCH                                                   \
  }
// Through the setter and getter of the variable of the same name.
#define DXFH_SET(NAME, CODE, KIND, LO, HI, FLAGS)                                                  \
  DXFH_ROW(#NAME, CODE, CODE, KIND, KIND, LO, HI, kNoSplit, kSetter, FLAGS, -1,                    \
           (&dxfHdrApplySetter<&VyDbDatabase::set##NAME, FLAGS>),                                  \
           (&dxfHdrFetchGetter<&VyDbDatabase::get##NAME>))
#define DXFH_SETP(NAME, CODE, KIND, LO, HI, DEC)                                                   \
  DXFH_ROW(#NAME, CODE, CODE, KIND, KIND, LO, HI, kNoSplit, kSetter, 0, DEC,                       \
           (&dxfHdrApplySetter<&VyDbDatabase::set##NAME, 0>),                                      \
           (&dxfHdrFetchGetter<&VyDbDatabase::get##NAME>))
// Through the setter and getter of another variable.
#define DXFH_SETAS(TEXT, VAR, CODE, KIND, LO, HI)                                                  \
  DXFH_ROW(TEXT, CODE, CODE, KIND, KIND, LO, HI, kNoSplit, kSetter, 0, -1,                         \
           (&dxfHdrApplySetter<&VyDbDatabase::set##VAR, 0>),                                       \
           (&dxfHdrFetchGetter<&VyDbDatabase::get##VAR>))
// Straight into the stored field.
#define DXFH_DIRECT(NAME, CODE, KIND, LO, HI, DEC)                                                 \
  DXFH_ROW(#NAME, CODE, CODE, KIND, KIND, LO, HI, kNoSplit, kDirect, 0, DEC,                       \
           (&dxfHdrApplyField<&VyDbDatabaseLoading::setRaw##NAME, 0>),                             \
           (&dxfHdrFetchField<&VyDbDatabaseLoading::raw##NAME>))
#define DXFH_DIRECTID(NAME, CODE, LO, HI)                                                          \
  DXFH_ROW(#NAME, CODE, CODE, kId, kId, LO, HI, kNoSplit, kDirect, 0, -1,                          \
           (&dxfHdrApplyIdField<&VyDbDatabaseLoading::setRaw##NAME>),                              \
           (&dxfHdrFetchIdField<&VyDbDatabaseLoading::raw##NAME>))
#define DXFH_COLOR(NAME, CODE, LO, HI)                                                             \
  DXFH_ROW(#NAME, CODE, CODE, kInt16, kInt16, LO, HI, kNoSplit, kColor, 0, -1,                     \
           (&dxfHdrApplyColor<&VyDbDatabase::set##NAME>),                                          \
           (&dxfHdrFetchGetter<&VyDbDatabase::get##NAME>))
#define DXFH_HOST(NAME, LO, HI)                                                                    \
  DXFH_ROW(#NAME, 70, 70, kInt16, kInt16, LO, HI, kNoSplit, kNotKept, 0, -1, nullptr,              \
           (&dxfHdrFetchHost<&VyDbHostAppServices::get##NAME>))
#define DXFH_PEND(NAME, CODE, KIND, LO, HI, FETCH)                                                 \
  DXFH_ROW(#NAME, CODE, CODE, KIND, KIND, LO, HI, kNoSplit, kPending, 0, -1, nullptr, FETCH)
#define DXFH_SUMMARY(NAME)                                                                         \
  DXFH_ROW(#NAME, 1, 1, kText, kText, k2004Beta, kLatest, kNoSplit, kSummary, 0, -1, nullptr,      \
           nullptr)
#define DXFH_READONLY(NAME, KIND, STORE, FLAGS, APPLY)                                             \
  DXFH_ROW(#NAME, 0, 0, KIND, KIND, kR1, kNotWritten, kNoSplit, STORE, FLAGS, -1, APPLY, nullptr)
#define DXFH_B01 kVyDxfHdrBool01
#define DXFH_L8B kVyDxfHdrLow8Bool

const VyDbDxfHeaderVar kDxfHdrRows[] = {
    DXFH_ROW("ACADVER", 1, 1, kText, kText, kR1, kLatest, kNoSplit, kSkipped, 0, -1, nullptr,
             nullptr),
    DXFH_ROW("ACADMAINTVER", 70, 90, kInt16, kInt32, kR14Beta, kLatest, k2018Beta, kOwnRule, 0, -1,
             nullptr, nullptr),
    DXFH_ROW("DWGCODEPAGE", 3, 3, kText, kText, kAC1005, kLatest, kNoSplit, kOwnRule, 0, -1,
             &dxfHdrApplyCodePage, &dxfHdrFetchCodePage),
    DXFH_SUMMARY(TITLE),
    DXFH_SUMMARY(SUBJECT),
    DXFH_SUMMARY(AUTHOR),
    DXFH_SUMMARY(KEYWORDS),
    DXFH_SUMMARY(COMMENTS),
    DXFH_SUMMARY(LASTSAVEDBY),
    DXFH_SUMMARY(REVISIONNUMBER),
    DXFH_SUMMARY(CUSTOMPROPERTYTAG),
    DXFH_SUMMARY(CUSTOMPROPERTY),
    DXFH_ROW("REQUIREDVERSIONS", 160, 160, kInt64, kInt64, k2013Beta, kLatest, kNoSplit, kDirect, 0,
             -1, (&dxfHdrApplyField<&VyDbDatabaseLoading::setRawREQUIREDVERSIONS, 0>),
             (&dxfHdrFetchField<&VyDbDatabaseLoading::rawREQUIREDVERSIONS>)),
    DXFH_ROW("INSBASE", 10, 10, kPoint2d, kPoint3d, kR1, kLatest, kAC1005, kSetter, 0, -1,
             (&dxfHdrApplySetter<&VyDbDatabase::setINSBASE, 0>),
             (&dxfHdrFetchGetter<&VyDbDatabase::getINSBASE>)),
    DXFH_ROW("EXTMIN", 10, 10, kPoint2d, kPoint3d, kR1, kLatest, kAC1007, kSetter, 0, -1,
             (&dxfHdrApplySetter<&VyDbDatabase::setEXTMIN, 0>),
             (&dxfHdrFetchGetter<&VyDbDatabase::getEXTMIN>)),
    DXFH_ROW("EXTMAX", 10, 10, kPoint2d, kPoint3d, kR1, kLatest, kAC1007, kSetter, 0, -1,
             (&dxfHdrApplySetter<&VyDbDatabase::setEXTMAX, 0>),
             (&dxfHdrFetchGetter<&VyDbDatabase::getEXTMAX>)),
    DXFH_DIRECT(LIMMIN, 10, kPoint2d, kR1, kLatest, -1),
    DXFH_DIRECT(LIMMAX, 10, kPoint2d, kR1, kLatest, -1),
    DXFH_SET(ORTHOMODE, 70, kInt16, kR1, kLatest, DXFH_B01),
    DXFH_SET(REGENMODE, 70, kInt16, kR1, kLatest, DXFH_B01),
    DXFH_SET(FILLMODE, 70, kInt16, kR1, kLatest, DXFH_B01),
    DXFH_SET(QTEXTMODE, 70, kInt16, kR1, kLatest, DXFH_B01),
    DXFH_SET(MIRRTEXT, 70, kInt16, kAC1005, kLatest, DXFH_B01),
    DXFH_HOST(DRAGMODE, kR1, kR14),
    DXFH_SET(LTSCALE, 40, kDouble, kR1, kLatest, 0),
    DXFH_HOST(OSMODE, kR1, kR14),
    DXFH_SET(ATTMODE, 70, kInt16, kR1, kLatest, 0),
    DXFH_DIRECT(TEXTSIZE, 40, kDouble, kR1, kLatest, -1),
    DXFH_SET(TRACEWID, 40, kDouble, kR1, kLatest, 0),
    DXFH_PEND(TEXTSTYLE, 7, kName, kR1, kLatest,
              (&dxfHdrFetchNameStandard<&VyDbDatabase::getTEXTSTYLE>)),
    DXFH_PEND(CLAYER, 8, kName, kR1, kLatest, &dxfHdrFetchClayer),
    DXFH_PEND(CELTYPE, 6, kName, kR1, kLatest, &dxfHdrFetchCeltype),
    DXFH_ROW("CECOLOR", 62, 62, kInt16, kInt16, kR1, kLatest, kNoSplit, kColor, 0, -1,
             &dxfHdrApplyCecolor, (&dxfHdrFetchGetter<&VyDbDatabase::getCECOLOR>)),
    DXFH_SET(CELTSCALE, 40, kDouble, kAC1010, kLatest, 0),
    DXFH_HOST(DELOBJ, kAC1010, kR14),
    DXFH_SET(DISPSILH, 70, kInt16, kAC1010, kLatest, DXFH_B01),
    DXFH_SET(DIMSCALE, 40, kDouble, kR1, kLatest, 0),
    DXFH_SET(DIMASZ, 40, kDouble, kR1, kLatest, 0),
    DXFH_SET(DIMEXO, 40, kDouble, kR1, kLatest, 0),
    DXFH_SET(DIMDLI, 40, kDouble, kR1, kLatest, 0),
    DXFH_SET(DIMRND, 40, kDouble, kR1, kLatest, 0),
    DXFH_SET(DIMDLE, 40, kDouble, kR1, kLatest, 0),
    DXFH_SET(DIMEXE, 40, kDouble, kR1, kLatest, 0),
    DXFH_SET(DIMTP, 40, kDouble, kR1, kLatest, 0),
    DXFH_SET(DIMTM, 40, kDouble, kR1, kLatest, 0),
    DXFH_SET(DIMTXT, 40, kDouble, kR1, kLatest, 0),
    DXFH_SET(DIMCEN, 40, kDouble, kR1, kLatest, 0),
    DXFH_SET(DIMTSZ, 40, kDouble, kR1, kLatest, 0),
    DXFH_SET(DIMTOL, 70, kInt16, kR1, kLatest, DXFH_L8B),
    DXFH_SET(DIMLIM, 70, kInt16, kR1, kLatest, DXFH_L8B),
    DXFH_SET(DIMTIH, 70, kInt16, kR1, kLatest, DXFH_L8B),
    DXFH_SET(DIMTOH, 70, kInt16, kR1, kLatest, DXFH_L8B),
    DXFH_SET(DIMSE1, 70, kInt16, kR1, kLatest, DXFH_L8B),
    DXFH_SET(DIMSE2, 70, kInt16, kR1, kLatest, DXFH_L8B),
    DXFH_SET(DIMTAD, 70, kInt16, kR1, kLatest, 0),
    DXFH_SET(DIMZIN, 70, kInt16, kR1, kLatest, 0),
    DXFH_PEND(DIMBLK, 1, kText, kR1, kLatest, (&dxfHdrFetchArrow<&VyDbDatabase::getDIMBLK>)),
    DXFH_SET(DIMASO, 70, kInt16, kR2_6, kLatest, DXFH_B01),
    DXFH_SET(DIMSHO, 70, kInt16, kR2_6, kLatest, DXFH_B01),
    DXFH_SET(DIMPOST, 1, kText, kR2_6, kLatest, 0),
    DXFH_SET(DIMAPOST, 1, kText, kR2_6, kLatest, 0),
    DXFH_SET(DIMALT, 70, kInt16, kR2_6, kLatest, DXFH_L8B),
    DXFH_SET(DIMALTD, 70, kInt16, kR2_6, kLatest, 0),
    DXFH_SET(DIMALTF, 40, kDouble, kR2_6, kLatest, 0),
    DXFH_SET(DIMLFAC, 40, kDouble, kR2_6, kLatest, 0),
    DXFH_SET(DIMTOFL, 70, kInt16, kR2_6, kLatest, DXFH_L8B),
    DXFH_SET(DIMTVP, 40, kDouble, kR2_6, kLatest, 0),
    DXFH_SET(DIMTIX, 70, kInt16, kR2_6, kLatest, DXFH_L8B),
    DXFH_SET(DIMSOXD, 70, kInt16, kR2_6, kLatest, DXFH_L8B),
    DXFH_SET(DIMSAH, 70, kInt16, kR2_6, kLatest, DXFH_L8B),
    DXFH_PEND(DIMBLK1, 1, kText, kR2_6, kLatest, (&dxfHdrFetchArrow<&VyDbDatabase::getDIMBLK1>)),
    DXFH_PEND(DIMBLK2, 1, kText, kR2_6, kLatest, (&dxfHdrFetchArrow<&VyDbDatabase::getDIMBLK2>)),
    DXFH_PEND(DIMSTYLE, 2, kName, kAC1007, kLatest, &dxfHdrFetchDimstyle),
    DXFH_COLOR(DIMCLRD, 70, kAC1007, kLatest),
    DXFH_COLOR(DIMCLRE, 70, kAC1007, kLatest),
    DXFH_COLOR(DIMCLRT, 70, kAC1007, kLatest),
    DXFH_SET(DIMTFAC, 40, kDouble, kAC1007, kLatest, 0),
    DXFH_SET(DIMGAP, 40, kDouble, kAC1007, kLatest, 0),
    DXFH_SET(DIMJUST, 70, kInt16, kAC1010, kLatest, 0),
    DXFH_SET(DIMSD1, 70, kInt16, kAC1010, kLatest, DXFH_L8B),
    DXFH_SET(DIMSD2, 70, kInt16, kAC1010, kLatest, DXFH_L8B),
    DXFH_SET(DIMTOLJ, 70, kInt16, kAC1010, kLatest, 0),
    DXFH_SET(DIMTZIN, 70, kInt16, kAC1010, kLatest, 0),
    DXFH_SET(DIMALTZ, 70, kInt16, kAC1010, kLatest, 0),
    DXFH_SET(DIMALTTZ, 70, kInt16, kAC1010, kLatest, 0),
    DXFH_ROW("DIMFIT", 70, 70, kInt16, kInt16, kAC1010, kR14, kNoSplit, kDerived, 0, -1,
             (&dxfHdrApplySetter<&VyDbDatabase::setDIMFIT, 0>),
             (&dxfHdrFetchGetter<&VyDbDatabase::getDIMFIT>)),
    DXFH_SET(DIMUPT, 70, kInt16, kAC1010, kLatest, DXFH_L8B),
    DXFH_ROW("DIMUNIT", 70, 70, kInt16, kInt16, kAC1010, kR14, kNoSplit, kDerived, 0, -1,
             (&dxfHdrApplySetter<&VyDbDatabase::setDIMUNIT, 0>), &dxfHdrFetchDimunit),
    DXFH_SET(DIMDEC, 70, kInt16, kAC1010, kLatest, 0),
    DXFH_SET(DIMTDEC, 70, kInt16, kAC1010, kLatest, 0),
    DXFH_SET(DIMALTU, 70, kInt16, kAC1010, kLatest, 0),
    DXFH_SET(DIMALTTD, 70, kInt16, kAC1010, kLatest, 0),
    DXFH_PEND(DIMTXSTY, 7, kName, kAC1010, kLatest,
              (&dxfHdrFetchNameStandard<&VyDbDatabase::getDIMTXSTY>)),
    DXFH_SET(DIMAUNIT, 70, kInt16, kAC1010, kLatest, 0),
    DXFH_SET(DIMADEC, 70, kInt16, k2000Beta, kLatest, 0),
    DXFH_SET(DIMALTRND, 40, kDouble, k2000Beta, kLatest, 0),
    DXFH_SET(DIMAZIN, 70, kInt16, k2000Beta, kLatest, 0),
    DXFH_SET(DIMDSEP, 70, kInt16, k2000Beta, kLatest, 0),
    DXFH_SET(DIMATFIT, 70, kInt16, k2000Beta, kLatest, 0),
    DXFH_SET(DIMFRAC, 70, kInt16, k2000Beta, kLatest, 0),
    DXFH_PEND(DIMLDRBLK, 1, kText, k2000Beta, kLatest,
              (&dxfHdrFetchArrow<&VyDbDatabase::getDIMLDRBLK>)),
    DXFH_SET(DIMLUNIT, 70, kInt16, k2000Beta, kLatest, 0),
    DXFH_SET(DIMLWD, 70, kInt16, k2000Beta, kLatest, 0),
    DXFH_SET(DIMLWE, 70, kInt16, k2000Beta, kLatest, 0),
    DXFH_SET(DIMTMOVE, 70, kInt16, k2000Beta, kLatest, 0),
    DXFH_SET(DIMFXL, 40, kDouble, k2007Beta, kLatest, 0),
    DXFH_SET(DIMFXLON, 70, kInt16, k2007Beta, kLatest, DXFH_B01),
    DXFH_SET(DIMJOGANG, 40, kDouble, k2007Beta, kLatest, 0),
    DXFH_SET(DIMTFILL, 70, kInt16, k2007Beta, kLatest, 0),
    DXFH_COLOR(DIMTFILLCLR, 70, k2007Beta, kLatest),
    DXFH_SET(DIMARCSYM, 70, kInt16, k2007Beta, kLatest, 0),
    DXFH_PEND(DIMLTYPE, 6, kName, k2007Beta, kLatest,
              (&dxfHdrFetchName<&VyDbDatabase::getDIMLTYPE>)),
    DXFH_PEND(DIMLTEX1, 6, kName, k2007Beta, kLatest,
              (&dxfHdrFetchName<&VyDbDatabase::getDIMLTEX1>)),
    DXFH_PEND(DIMLTEX2, 6, kName, k2007Beta, kLatest,
              (&dxfHdrFetchName<&VyDbDatabase::getDIMLTEX2>)),
    DXFH_SET(DIMTXTDIRECTION, 70, kInt16, k2010Beta, kLatest, DXFH_B01),
    DXFH_SET(LUNITS, 70, kInt16, kR1, kLatest, 0),
    DXFH_SET(LUPREC, 70, kInt16, kR1, kLatest, 0),
    DXFH_SET(SKETCHINC, 40, kDouble, kR1, kLatest, 0),
    DXFH_SET(FILLETRAD, 40, kDouble, kR1, kLatest, 0),
    DXFH_SET(AUNITS, 70, kInt16, kR1, kLatest, 0),
    DXFH_SET(AUPREC, 70, kInt16, kR1, kLatest, 0),
    DXFH_SETAS("MENU", MENUNAME, 1, kText, kR1, kLatest),
    DXFH_SET(ELEVATION, 40, kDouble, kR1, kLatest, 0),
    DXFH_SET(PELEVATION, 40, kDouble, kAC1007, kLatest, 0),
    DXFH_SET(THICKNESS, 40, kDouble, kR1, kLatest, 0),
    DXFH_SET(LIMCHECK, 70, kInt16, kR1, kLatest, DXFH_B01),
    DXFH_HOST(BLIPMODE, kR1, kR14),
    DXFH_SET(CHAMFERA, 40, kDouble, kR1, kLatest, 0),
    DXFH_SET(CHAMFERB, 40, kDouble, kR1, kLatest, 0),
    DXFH_SET(CHAMFERC, 40, kDouble, kAC1010, kLatest, 0),
    DXFH_SET(CHAMFERD, 40, kDouble, kAC1010, kLatest, 0),
    DXFH_SET(SKPOLY, 70, kInt16, kR1, kLatest, DXFH_B01),
    DXFH_ROW("TDCREATE", 40, 40, kDouble, kDouble, kR1, kLatest, kNoSplit, kDirect, 0, 9,
             &dxfHdrApplyTdcreate, &dxfHdrFetchTdcreate),
    DXFH_DIRECT(TDUCREATE, 40, kDouble, k2000Beta, kLatest, 9),
    DXFH_ROW("TDUPDATE", 40, 40, kDouble, kDouble, kR1, kLatest, kNoSplit, kDirect, 0, 9,
             &dxfHdrApplyTdupdate, &dxfHdrFetchTdupdate),
    DXFH_DIRECT(TDUUPDATE, 40, kDouble, k2000Beta, kLatest, 9),
    DXFH_DIRECT(TDINDWG, 40, kDouble, kR1, kLatest, 10),
    DXFH_DIRECT(TDUSRTIMER, 40, kDouble, kR1, kLatest, 10),
    DXFH_SET(USRTIMER, 70, kInt16, kR1, kLatest, DXFH_B01),
    DXFH_SET(ANGBASE, 50, kAngle, kR1, kLatest, 0),
    DXFH_SET(ANGDIR, 70, kInt16, kR1, kLatest, DXFH_B01),
    DXFH_SET(PDMODE, 70, kInt16, kR1, kLatest, 0),
    DXFH_SET(PDSIZE, 40, kDouble, kR1, kLatest, 0),
    DXFH_SET(PLINEWID, 40, kDouble, kR1, kLatest, 0),
    DXFH_HOST(COORDS, kR1, kR14),
    DXFH_SET(SPLFRAME, 70, kInt16, kR9, kLatest, DXFH_B01),
    DXFH_SET(SPLINETYPE, 70, kInt16, kR9, kLatest, 0),
    DXFH_SET(SPLINESEGS, 70, kInt16, kR9, kLatest, kVyDxfHdrLow8),
    DXFH_HOST(ATTDIA, kR9, kR14),
    DXFH_HOST(ATTREQ, kR9, kR14),
    DXFH_ROW("HANDLING", 70, 70, kInt16, kInt16, kAC1005, kR14, kNoSplit, kNotKept, 0, -1, nullptr,
             &dxfHdrFetchOne),
    DXFH_ROW("HANDSEED", 5, 5, kHandle, kHandle, kAC1005, kLatest, kNoSplit, kSkipped, 0, -1,
             nullptr, &dxfHdrFetchHandseed),
    DXFH_SET(SURFTAB1, 70, kInt16, kR1, kLatest, 0),
    DXFH_SET(SURFTAB2, 70, kInt16, kR1, kLatest, 0),
    DXFH_SET(SURFTYPE, 70, kInt16, kR1, kLatest, 0),
    DXFH_SET(SURFU, 70, kInt16, kR1, kLatest, 0),
    DXFH_SET(SURFV, 70, kInt16, kR1, kLatest, 0),
    DXFH_PEND(UCSBASE, 2, kName, k2000Beta, kLatest, (&dxfHdrFetchName<&VyDbDatabase::getUCSBASE>)),
    DXFH_PEND(UCSNAME, 2, kName, kR1, kLatest, (&dxfHdrFetchName<&VyDbDatabase::getUCSNAME>)),
    DXFH_DIRECT(UCSORG, 10, kPoint3d, kR1, kLatest, -1),
    DXFH_DIRECT(UCSXDIR, 10, kPoint3d, kR1, kLatest, 16),
    DXFH_DIRECT(UCSYDIR, 10, kPoint3d, kR1, kLatest, 16),
    DXFH_PEND(UCSORTHOREF, 2, kName, k2000Beta, kLatest, &dxfHdrFetchEmptyName),
    DXFH_DIRECT(UCSORTHOVIEW, 70, kInt16, k2000Beta, kLatest, -1),
    DXFH_SETP(UCSORGTOP, 10, kPoint3d, k2000Beta, kLatest, 16),
    DXFH_SETP(UCSORGBOTTOM, 10, kPoint3d, k2000Beta, kLatest, 16),
    DXFH_SETP(UCSORGLEFT, 10, kPoint3d, k2000Beta, kLatest, 16),
    DXFH_SETP(UCSORGRIGHT, 10, kPoint3d, k2000Beta, kLatest, 16),
    DXFH_SETP(UCSORGFRONT, 10, kPoint3d, k2000Beta, kLatest, 16),
    DXFH_SETP(UCSORGBACK, 10, kPoint3d, k2000Beta, kLatest, 16),
    DXFH_PEND(PUCSBASE, 2, kName, k2000Beta, kLatest,
              (&dxfHdrFetchName<&VyDbDatabase::getPUCSBASE>)),
    DXFH_PEND(PUCSNAME, 2, kName, kAC1007, kLatest, (&dxfHdrFetchName<&VyDbDatabase::getPUCSNAME>)),
    DXFH_DIRECT(PUCSORG, 10, kPoint3d, kAC1007, kLatest, 16),
    DXFH_DIRECT(PUCSXDIR, 10, kPoint3d, kAC1007, kLatest, 16),
    DXFH_DIRECT(PUCSYDIR, 10, kPoint3d, kAC1007, kLatest, 16),
    DXFH_PEND(PUCSORTHOREF, 2, kName, k2000Beta, kLatest, &dxfHdrFetchEmptyName),
    DXFH_SET(PUCSORTHOVIEW, 70, kInt16, k2000Beta, kLatest, 0),
    // Paper-space origins: kept with the pending values and applied with the paper-space UCS.
    DXFH_PEND(PUCSORGTOP, 10, kPoint3d, k2000Beta, kLatest,
              (&dxfHdrFetchGetter<&VyDbDatabase::getPUCSORGTOP>)),
    DXFH_PEND(PUCSORGBOTTOM, 10, kPoint3d, k2000Beta, kLatest,
              (&dxfHdrFetchGetter<&VyDbDatabase::getPUCSORGBOTTOM>)),
    DXFH_PEND(PUCSORGLEFT, 10, kPoint3d, k2000Beta, kLatest,
              (&dxfHdrFetchGetter<&VyDbDatabase::getPUCSORGLEFT>)),
    DXFH_PEND(PUCSORGRIGHT, 10, kPoint3d, k2000Beta, kLatest,
              (&dxfHdrFetchGetter<&VyDbDatabase::getPUCSORGRIGHT>)),
    DXFH_PEND(PUCSORGFRONT, 10, kPoint3d, k2000Beta, kLatest,
              (&dxfHdrFetchGetter<&VyDbDatabase::getPUCSORGFRONT>)),
    DXFH_PEND(PUCSORGBACK, 10, kPoint3d, k2000Beta, kLatest,
              (&dxfHdrFetchGetter<&VyDbDatabase::getPUCSORGBACK>)),
    DXFH_SET(USERI1, 70, kInt16, kR1, kLatest, 0),
    DXFH_SET(USERI2, 70, kInt16, kR1, kLatest, 0),
    DXFH_SET(USERI3, 70, kInt16, kR1, kLatest, 0),
    DXFH_SET(USERI4, 70, kInt16, kR1, kLatest, 0),
    DXFH_SET(USERI5, 70, kInt16, kR1, kLatest, 0),
    DXFH_SET(USERR1, 40, kDouble, kR1, kLatest, 0),
    DXFH_SET(USERR2, 40, kDouble, kR1, kLatest, 0),
    DXFH_SET(USERR3, 40, kDouble, kR1, kLatest, 0),
    DXFH_SET(USERR4, 40, kDouble, kR1, kLatest, 0),
    DXFH_SET(USERR5, 40, kDouble, kR1, kLatest, 0),
    DXFH_SET(WORLDVIEW, 70, kInt16, kR2_6, kLatest, DXFH_B01),
    DXFH_SET(SHADEDGE, 70, kInt16, kAC1007, kLatest, 0),
    DXFH_SET(SHADEDIF, 70, kInt16, kAC1007, kLatest, 0),
    DXFH_DIRECT(TILEMODE, 70, kInt16, kAC1007, kLatest, -1),
    DXFH_SET(MAXACTVP, 70, kInt16, kAC1007, kLatest, 0),
    DXFH_SET(PINSBASE, 10, kPoint3d, kAC1010, kLatest, 0),
    DXFH_SET(PLIMCHECK, 70, kInt16, kAC1007, kLatest, DXFH_B01),
    DXFH_SET(PEXTMIN, 10, kPoint3d, kAC1007, kLatest, 0),
    DXFH_SET(PEXTMAX, 10, kPoint3d, kAC1007, kLatest, 0),
    DXFH_SET(PLIMMIN, 10, kPoint2d, kAC1007, kLatest, 0),
    DXFH_SET(PLIMMAX, 10, kPoint2d, kAC1007, kLatest, 0),
    DXFH_SET(UNITMODE, 70, kInt16, kAC1007, kLatest, 0),
    DXFH_SET(VISRETAIN, 70, kInt16, kAC1007, kLatest, DXFH_B01),
    DXFH_SET(PLINEGEN, 70, kInt16, kAC1007, kLatest, DXFH_B01),
    DXFH_SET(PSLTSCALE, 70, kInt16, kAC1007, kLatest, DXFH_B01),
    DXFH_SET(TREEDEPTH, 70, kInt16, kAC1010, kLatest, 0),
    DXFH_HOST(PICKSTYLE, kAC1010, kR14),
    DXFH_PEND(CMLSTYLE, 2, kName, kAC1010, kLatest, &dxfHdrFetchCmlstyle),
    DXFH_SET(CMLJUST, 70, kInt16, kAC1010, kLatest, 0),
    DXFH_SET(CMLSCALE, 40, kDouble, kAC1010, kLatest, 0),
    DXFH_SET(PROXYGRAPHICS, 70, kInt16, kR14Beta, kLatest, 0),
    DXFH_ROW("MEASUREMENT", 70, 70, kInt16, kInt16, kR14Beta, kLatest, kNoSplit, kSetter, 0, -1,
             &dxfHdrApplyMeasurement, (&dxfHdrFetchGetter<&VyDbDatabase::getMEASUREMENT>)),
    DXFH_SET(CELWEIGHT, 370, kInt16, k2000Beta, kLatest, 0),
    DXFH_SET(ENDCAPS, 280, kInt8, k2000Beta, kLatest, 0),
    DXFH_SET(JOINSTYLE, 280, kInt8, k2000Beta, kLatest, 0),
    DXFH_SET(LWDISPLAY, 290, kBool, k2000Beta, kLatest, 0),
    DXFH_SET(INSUNITS, 70, kInt16, k2000Beta, kLatest, 0),
    // The database keeps the hyperlink base itself; there is no summary object to carry it.
    DXFH_SET(HYPERLINKBASE, 1, kText, k2000Beta, kLatest, 0),
    DXFH_SET(STYLESHEET, 1, kText, k2000Beta, kLatest, 0),
    DXFH_SET(XEDIT, 290, kBool, k2000Beta, kLatest, 0),
    DXFH_ROW("CEPSNTYPE", 380, 380, kInt16, kInt16, k2000Beta, kLatest, kNoSplit, kSetter,
             kVyDxfHdrUnsigned16, -1, &dxfHdrApplyCepsntype,
             (&dxfHdrFetchGetter<&VyDbDatabase::getCEPSNTYPE>)),
    DXFH_ROW("CEPSNID", 390, 390, kId, kId, k2000Beta, kLatest, kNoSplit, kDirect, 0, -1,
             (&dxfHdrApplyIdField<&VyDbDatabaseLoading::setRawCEPSNID>), &dxfHdrFetchCepsnid),
    DXFH_DIRECT(PSTYLEMODE, 290, kBool, k2000Beta, kLatest, -1),
    DXFH_SET(FINGERPRINTGUID, 2, kName, k2000Beta, kLatest, 0),
    DXFH_SET(VERSIONGUID, 2, kName, k2000Beta, kLatest, 0),
    DXFH_SET(EXTNAMES, 290, kBool, k2000Beta, kLatest, 0),
    DXFH_SET(PSVPSCALE, 40, kDouble, k2000Beta, kLatest, 0),
    DXFH_SET(OLESTARTUP, 290, kBool, k2000Beta, kLatest, 0),
    DXFH_DIRECT(SORTENTS, 280, kInt8, k2004Beta, kLatest, -1),
    DXFH_SET(INDEXCTL, 280, kInt8, k2004Beta, kLatest, 0),
    DXFH_SET(HIDETEXT, 280, kInt8, k2004Beta, kLatest, DXFH_L8B),
    DXFH_ROW("XCLIPFRAME", 290, 280, kBool, kInt8, k2004Beta, kLatest, k2010, kDirect, 0, -1,
             &dxfHdrApplyXclipframe, &dxfHdrFetchXclipframe),
    DXFH_SET(HALOGAP, 280, kInt8, k2004Beta, kLatest, 0),
    DXFH_SETAS("OBSCOLOR", OBSCUREDCOLOR, 70, kInt16, k2004Beta, kLatest),
    DXFH_SETAS("OBSLTYPE", OBSCUREDLTYPE, 280, kInt8, k2004Beta, kLatest),
    DXFH_SET(INTERSECTIONDISPLAY, 280, kInt8, k2004Beta, kLatest, DXFH_L8B),
    DXFH_SET(INTERSECTIONCOLOR, 70, kInt16, k2004Beta, kLatest, 0),
    DXFH_SET(DIMASSOC, 280, kInt8, k2004Beta, kLatest, 0),
    DXFH_DIRECT(PROJECTNAME, 1, kText, k2004Beta, kLatest, -1),
    DXFH_ROW("SAVEIMAGES", 70, 70, kInt16, kInt16, kAC1010, kR13, kNoSplit, kNotKept, 0, -1,
             nullptr, (&dxfHdrFetchGetter<&VyDbDatabase::getPROXYGRAPHICS>)),
    DXFH_SET(CAMERADISPLAY, 290, kBool, k2007Beta, kLatest, 0),
    DXFH_SET(LENSLENGTH, 40, kDouble, k2007Beta, kLatest, 0),
    DXFH_SET(CAMERAHEIGHT, 40, kDouble, k2007Beta, kLatest, 0),
    DXFH_SET(STEPSPERSEC, 40, kDouble, k2007Beta, kLatest, 0),
    DXFH_SET(STEPSIZE, 40, kDouble, k2007Beta, kLatest, 0),
    DXFH_SET(3DDWFPREC, 40, kDouble, k2007Beta, kLatest, 0),
    DXFH_SET(PSOLWIDTH, 40, kDouble, k2007Beta, kLatest, 0),
    DXFH_SET(PSOLHEIGHT, 40, kDouble, k2007Beta, kLatest, 0),
    DXFH_SET(LOFTANG1, 40, kDouble, k2007Beta, kLatest, 0),
    DXFH_SET(LOFTANG2, 40, kDouble, k2007Beta, kLatest, 0),
    DXFH_SET(LOFTMAG1, 40, kDouble, k2007Beta, kLatest, 0),
    DXFH_SET(LOFTMAG2, 40, kDouble, k2007Beta, kLatest, 0),
    DXFH_SET(LOFTPARAM, 70, kInt16, k2007Beta, kLatest, 0),
    DXFH_SET(LOFTNORMALS, 280, kInt8, k2007Beta, kLatest, 0),
    DXFH_SET(LATITUDE, 40, kDouble, k2007Beta, kLatest, 0),
    DXFH_SET(LONGITUDE, 40, kDouble, k2007Beta, kLatest, 0),
    DXFH_SET(NORTHDIRECTION, 40, kDouble, k2007Beta, kLatest, 0),
    DXFH_SET(TIMEZONE, 70, kInt16, k2007Beta, kLatest, 0),
    DXFH_SET(LIGHTGLYPHDISPLAY, 280, kInt8, k2007Beta, kLatest, 0),
    DXFH_DIRECT(TILEMODELIGHTSYNCH, 280, kInt8, k2007Beta, kLatest, -1),
    DXFH_DIRECTID(CMATERIAL, 347, k2007Beta, kLatest),
    DXFH_DIRECT(SOLIDHIST, 280, kInt8, k2007Beta, kLatest, -1),
    DXFH_DIRECT(SHOWHIST, 280, kInt8, k2007Beta, kLatest, -1),
    DXFH_SET(DWFFRAME, 280, kInt8, k2007Beta, kLatest, 0),
    DXFH_SET(DGNFRAME, 280, kInt8, k2007Beta, kLatest, 0),
    DXFH_SET(REALWORLDSCALE, 290, kBool, k2007Beta, kLatest, 0),
    DXFH_ROW("INTERFERECOLOR", 62, 62, kInt16, kInt16, k2007Beta, kLatest, kNoSplit, kColor, 0, -1,
             &dxfHdrApplyInterferecolor, (&dxfHdrFetchGetter<&VyDbDatabase::getINTERFERECOLOR>)),
    DXFH_DIRECTID(INTERFEREOBJVS, 345, k2007Beta, kLatest),
    DXFH_DIRECTID(INTERFEREVPVS, 346, k2007Beta, kLatest),
    DXFH_DIRECTID(DRAGVS, 349, k2007Beta, kLatest),
    DXFH_SET(CSHADOW, 280, kInt8, k2007Beta, kLatest, 0),
    DXFH_SET(SHADOWPLANELOCATION, 40, kDouble, k2007Beta, kLatest, 0),
    // Read only.
    DXFH_READONLY(AXISMODE, kInt16, kNotKept, 0, nullptr),
    DXFH_READONLY(AXISUNIT, kPoint2d, kNotKept, 0, nullptr),
    DXFH_READONLY(DBCSTATE, kInt16, kSetter, 0,
                  (&dxfHdrApplySetter<&VyDbDatabase::setDBCSTATE, 0>)),
    DXFH_READONLY(DRAWORDERCTL, kInt8, kSetter, 0,
                  (&dxfHdrApplySetter<&VyDbDatabase::setDRAWORDERCTL, 0>)),
    DXFH_READONLY(FASTZOOM, kInt16, kView, 0, nullptr),
    DXFH_READONLY(FLATLAND, kInt16, kSkipped, 0, nullptr),
    DXFH_READONLY(GRIDMODE, kInt16, kView, 0, nullptr),
    DXFH_READONLY(GRIDUNIT, kPoint2d, kView, 0, nullptr),
    DXFH_READONLY(HPINHERIT, kInt8, kSetter, DXFH_L8B,
                  (&dxfHdrApplySetter<&VyDbDatabase::setHPINHERIT, DXFH_L8B>)),
    DXFH_READONLY(ISOLINES, kInt16, kSetter, 0,
                  (&dxfHdrApplySetter<&VyDbDatabase::setISOLINES, 0>)),
    DXFH_READONLY(SNAPANG, kAngle, kView, 0, nullptr),
    DXFH_READONLY(SNAPBASE, kPoint2d, kView, 0, nullptr),
    DXFH_READONLY(SNAPISOPAIR, kInt16, kView, 0, nullptr),
    DXFH_READONLY(SNAPMODE, kInt16, kView, 0, nullptr),
    DXFH_READONLY(SNAPSTYLE, kInt16, kView, 0, nullptr),
    DXFH_READONLY(SNAPUNIT, kPoint2d, kView, 0, nullptr),
    DXFH_READONLY(VIEWCTR, kPoint2d, kView, 0, nullptr),
    DXFH_READONLY(VIEWDIR, kPoint3d, kView, 0, nullptr),
    DXFH_READONLY(VIEWSIZE, kDouble, kView, 0, nullptr),
};

constexpr uint32_t kDxfHdrRowCount = sizeof(kDxfHdrRows) / sizeof(kDxfHdrRows[0]);

} // namespace

const VyDbDxfHeaderVar* vyDbDxfHeaderVars(uint32_t* count) {
  if (count)
    *count = kDxfHdrRowCount;
  return kDxfHdrRows;
}

const VyDbDxfHeaderVar* vyDbDxfFindHeaderVar(const VyString& upperName) {
  // A sorted index built once; names are compared exactly.
  struct Index {
    uint16_t order[kDxfHdrRowCount];
    Index() {
      for (uint32_t i = 0; i < kDxfHdrRowCount; ++i)
        order[i] = uint16_t(i);
      std::sort(order, order + kDxfHdrRowCount, [](uint16_t a, uint16_t b) {
        return std::u16string_view(kDxfHdrRows[a].name) < std::u16string_view(kDxfHdrRows[b].name);
      });
    }
  };
  static const Index index;
  const std::u16string_view key(upperName.c_str(), size_t(upperName.length()));
  const uint16_t* end = index.order + kDxfHdrRowCount;
  const uint16_t* at =
      std::lower_bound(index.order, end, key, [](uint16_t a, std::u16string_view k) {
        return std::u16string_view(kDxfHdrRows[a].name) < k;
      });
  if (at == end || std::u16string_view(kDxfHdrRows[*at].name) != key)
    return nullptr;
  return &kDxfHdrRows[*at];
}

VyString vyDbDxfVersionName(int32_t version) {
  const char* text = vyDwgVersionName(version);
  return text ? VyString::fromUtf8(text) : VyString();
}

int32_t vyDbDxfVersionFromName(const VyString& text) {
  // Version texts are short ASCII; anything else is unknown.
  char narrow[16];
  const int32_t n = text.length();
  if (n <= 0 || n >= int32_t(sizeof(narrow)))
    return vyDwgNumber(VyDwgRelease::kUnknown);
  for (int32_t i = 0; i < n; ++i) {
    const char16_t c = text.c_str()[i];
    if (c == 0 || c > 0x7e)
      return vyDwgNumber(VyDwgRelease::kUnknown);
    narrow[i] = char(c);
  }
  narrow[n] = 0;
  return vyDwgVersionFromString(narrow);
}

namespace {
const char16_t* const kDxfHdrCodePageNames[46] = {
    u"undefined", u"ascii",     u"iso8859-1", u"iso8859-2", u"iso8859-3", u"iso8859-4",
    u"iso8859-5", u"iso8859-6", u"iso8859-7", u"iso8859-8", u"iso8859-9", u"dos437",
    u"dos850",    u"dos852",    u"dos855",    u"dos857",    u"dos860",    u"dos861",
    u"dos863",    u"dos864",    u"dos865",    u"dos869",    u"dos932",    u"mac-roman",
    u"big5",      u"ksc5601",   u"johab",     u"dos866",    u"ansi_1250", u"ansi_1251",
    u"ansi_1252", u"gb2312",    u"ansi_1253", u"ansi_1254", u"ansi_1255", u"ansi_1256",
    u"ansi_1257", u"ansi_874",  u"ansi_932",  u"ansi_936",  u"ansi_949",  u"ansi_950",
    u"ansi_1361", u"ansi_1200", u"ansi_1258", u"cnt"};
} // namespace

const char16_t* vyDbDxfCodePageName(int32_t id) {
  if (id < 0 || id > 45)
    throw VyError(eInvalidInput);
  return kDxfHdrCodePageNames[id];
}

int32_t vyDbDxfCodePageFromName(const VyString& name) {
  for (int32_t id = 45; id >= 0; --id)
    if (name.iCompare(kDxfHdrCodePageNames[id]) == 0)
      return id;
  return 0;
}

// ---- Pre-scan ----
void vyDbDxfScanHeaderSection(VyDbDxfFiler* filer, VyDbDxfHeaderScan& scan) {
  if (!filer)
    throw VyError(eInvalidInput);
  // Every pass consumes at least one item, so the scan ends with the input.
  for (;;) {
    const int32_t code = filer->nextItem();
    if (code == 0) {
      if (filer->readString().iCompare(u"SECTION") != 0)
        return;
      if (filer->nextItem() != 2)
        return;
      if (filer->readString().iCompare(u"HEADER") != 0)
        return;
      scan.position = filer->tell();
      const VyDbCommonDxfFilerImpl* file = dynamic_cast<const VyDbCommonDxfFilerImpl*>(filer);
      scan.counter = file ? file->itemCounter() : 0;
    } else if (code == 9) {
      VyString name = filer->readString();
      name.trimRight();
      filer->nextItem();
      if (name.iCompare(u"$ACADVER") == 0)
        scan.version = vyDbDxfVersionFromName(filer->readString());
      else if (name.iCompare(u"$HANDSEED") == 0)
        scan.handseed = filer->readHandle();
    }
  }
}

// ---- Reading ----
namespace {

void dxfHdrReadValue(VyDbDxfFiler* filer, VyDbDxfHeaderKind kind, uint8_t flags, DxfHdrValue& v) {
  switch (kind) {
  case DxfHdrK::kText:
  case DxfHdrK::kName:
    v.text = filer->readString();
    break;
  case DxfHdrK::kInt8:
    v.integer = filer->readInt8();
    break;
  case DxfHdrK::kInt16:
    v.integer =
        (flags & kVyDxfHdrUnsigned16) ? int64_t(filer->readUInt16()) : int64_t(filer->readInt16());
    break;
  case DxfHdrK::kInt32:
    v.integer = filer->readInt32();
    break;
  case DxfHdrK::kInt64:
    v.integer = filer->readInt64();
    break;
  case DxfHdrK::kBool:
    v.integer = filer->readBool() ? 1 : 0;
    break;
  case DxfHdrK::kDouble:
    v.real = filer->readDouble();
    break;
  case DxfHdrK::kAngle:
    v.real = filer->readAngle();
    break;
  case DxfHdrK::kPoint2d: {
    const VyGePoint2d p = filer->readPoint2d();
    v.point = VyGePoint3d(p.x, p.y, 0.0);
    break;
  }
  case DxfHdrK::kPoint3d:
    v.point = filer->readPoint3d();
    break;
  case DxfHdrK::kHandle:
  case DxfHdrK::kId:
    v.handle = filer->readHandle();
    break;
  }
}

bool dxfHdrIsFinite(const DxfHdrValue& v, VyDbDxfHeaderKind kind) {
  switch (kind) {
  case DxfHdrK::kDouble:
  case DxfHdrK::kAngle:
    return std::isfinite(v.real);
  case DxfHdrK::kPoint2d:
  case DxfHdrK::kPoint3d:
    return std::isfinite(v.point.x) && std::isfinite(v.point.y) && std::isfinite(v.point.z);
  default:
    return true;
  }
}

// Whether a value item of the group code can hold a value of the kind: a text where a number
// belongs (or the reverse) is refused for that variable instead of misreading the items after it.
bool dxfHdrCodeFits(int32_t code, VyDbDxfHeaderKind kind) {
  if (code == 0 || code == 9)
    return false;
  const VyDxfCodeKind k = vyDxfGroupCodeKind(code);
  switch (kind) {
  case DxfHdrK::kText:
  case DxfHdrK::kName:
    return k == kVyDxfKindName || k == kVyDxfKindString || k == kVyDxfKindHandle ||
           k == kVyDxfKindXDataHandle;
  case DxfHdrK::kInt8:
  case DxfHdrK::kInt16:
  case DxfHdrK::kInt32:
  case DxfHdrK::kInt64:
  case DxfHdrK::kBool:
    return k == kVyDxfKindBool || k == kVyDxfKindInt8 || k == kVyDxfKindInt16 ||
           k == kVyDxfKindInt32 || k == kVyDxfKindInt64;
  case DxfHdrK::kDouble:
  case DxfHdrK::kAngle:
    return k == kVyDxfKindDouble || k == kVyDxfKindAngle;
  case DxfHdrK::kPoint2d:
  case DxfHdrK::kPoint3d:
    return k == kVyDxfKindPoint;
  case DxfHdrK::kHandle:
  case DxfHdrK::kId:
    return k == kVyDxfKindHandle || k == kVyDxfKindObjectId || k == kVyDxfKindSoftPointerId ||
           k == kVyDxfKindHardPointerId || k == kVyDxfKindSoftOwnershipId ||
           k == kVyDxfKindHardOwnershipId;
  }
  return false;
}

// The validation text of a refused value.
VyString dxfHdrValidationText(const VyError& error) {
  const VyInvalidSysvarValueErrCtx* ctx =
      dynamic_cast<const VyInvalidSysvarValueErrCtx*>(error.context().get());
  const VyResBuf* lo = ctx ? ctx->lowerLimit() : nullptr;
  const VyResBuf* hi = ctx ? ctx->upperLimit() : nullptr;
  VyString text;
  if (lo && hi) {
    const VyDxfCodeKind k = vyDxfGroupCodeKind(lo->restype());
    if (k == kVyDxfKindInt8 || k == kVyDxfKindInt16 || k == kVyDxfKindInt32 || k == kVyDxfKindInt64)
      return text.format(u"Not %d..%d", int(lo->getInt32()), int(hi->getInt32()));
    if (k == kVyDxfKindDouble || k == kVyDxfKindAngle)
      return text.format(u"Not %g..%g", lo->getDouble(), hi->getDouble());
  }
  return VyString(u"Invalid");
}

} // namespace

VyDbDxfHeaderReader::VyDbDxfHeaderReader(VyDbDxfFiler* filer, VyDbDatabase* database,
                                         int32_t fileVersion, VyDbAuditInfo* audit)
    : m_pFiler(filer), m_pDb(database), m_version(fileVersion), m_pAudit(audit) {
  if (!filer || !database)
    throw VyError(eInvalidInput);
}

void VyDbDxfHeaderReader::report(const VyString& name, const VyString& text,
                                 const VyString& validation) {
  if (m_pAudit) {
    m_pAudit->countErrorsFound(1);
    m_pAudit->countErrorsFixed(1);
    m_pAudit->printError(u"Database header", text, validation, u"Ignored");
  }
  VyString line(u"Database header: ");
  line += text;
  if (!m_pAudit) {
    line += u" - ";
    line += validation;
    VyDbHostAppServices* host = m_pDb->getHostServices();
    if (!host)
      host = vyDbDefaultHostServices();
    if (host)
      host->warning(line);
  }
  (void)name;
  m_warnings.append(line);
}

void VyDbDxfHeaderReader::skipUnknown(int32_t code) {
  // Every step consumes an item, so the loop ends with the section or the input.
  while (code != 0 && code != 9)
    code = m_pFiler->nextItem();
  m_pFiler->pushBackItem();
}

void VyDbDxfHeaderReader::read() {
  // The view settings start again with each read.
  m_pending.viewHeight = 0.0;
  m_pending.snapMode = 0;
  m_pending.snapAngle = 0.0;
  m_pending.snapStyle = 0;
  m_pending.snapIsoPair = 0;
  m_pending.gridMode = 0;
  m_pending.fastZoom = 0;
  for (;;) {
    const int32_t code = m_pFiler->nextItem();
    if (code == 0 || code == 100 || code == 101 || code == 1001) {
      m_pFiler->pushBackItem();
      return;
    }
    if (code != 9)
      throw VyError(eInvalidGroupCode);
    VyString name = m_pFiler->readString();
    const int32_t valueCode = m_pFiler->nextItem();
    VyString upper = name;
    const VyDbDxfHeaderVar* row = nullptr;
    if (name.length() >= 2) {
      upper.trimRight();
      upper.makeUpper();
      row = vyDbDxfFindHeaderVar(upper);
    }
    if (!row) {
      VyString text;
      text.format(u"Unknown System Variable %ls", name.c_str());
      report(name, text, u"Invalid");
      skipUnknown(valueCode);
      continue;
    }
    if (row->store == DxfHdrS::kSkipped) {
      // Nothing to read; a missing value item must not swallow the next variable.
      if (valueCode == 0 || valueCode == 9)
        m_pFiler->pushBackItem();
      continue;
    }
    if (!dxfHdrCodeFits(valueCode, row->kindFor(m_version))) {
      // No value, or a value of another kind: refused, and its items are passed over.
      VyString text;
      text.format(u"System Variable \"%ls\"", upper.c_str() + 1);
      report(upper, text, u"Invalid");
      skipUnknown(valueCode);
      continue;
    }
    try {
      readOne(*row, upper);
    } catch (const VyError_InvalidSysvarValue& e) {
      VyString text;
      text.format(u"System Variable \"%ls\"", upper.c_str() + 1);
      report(upper, text, dxfHdrValidationText(e));
    }
  }
}

void VyDbDxfHeaderReader::readOne(const VyDbDxfHeaderVar& row, const VyString& name) {
  if (row.store == DxfHdrS::kSkipped)
    return;
  const VyDbDxfHeaderKind kind = row.kindFor(m_version);
  DxfHdrValue v;
  if (&row == &kDxfHdrRows[1]) {
    const int32_t maint =
        vyDwgAfter(m_version, VyDwgRelease::k2013) ? m_pFiler->readInt32() : m_pFiler->readInt16();
    m_pDb->setOriginalFileVersion(m_pDb->originalFileVersion(), maint);
    int32_t dataMaint = 0;
    m_pDb->setDataVersion(m_pDb->dataVersion(&dataMaint), maint);
    return;
  }
  try {
    dxfHdrReadValue(m_pFiler, kind, row.readFlags, v);
  } catch (const VyError& e) {
    // A value text that does not parse (68) or a broken handle (17) is this variable's fault
    // only; anything else (end of file, a broken stream) ends the read.
    if (e.code() != eInvalidResBuf && e.code() != eBrokenHandle)
      throw;
    throw VyError_InvalidSysvarValue(name.mid(1));
  }
  // A value that is not a number is refused for this variable only.
  if (!dxfHdrIsFinite(v, kind))
    throw VyError_InvalidSysvarValue(name.mid(1));
  const char16_t* n = name.c_str() + 1;
  switch (row.store) {
  case DxfHdrS::kSetter:
  case DxfHdrS::kDirect:
  case DxfHdrS::kColor:
  case DxfHdrS::kDerived:
  case DxfHdrS::kOwnRule:
    if (row.apply)
      row.apply(m_pDb, v, m_version);
    return;
  case DxfHdrS::kSummary:
    if (name.compare(u"$CUSTOMPROPERTYTAG") == 0) {
      m_pending.customPropertyKey = v.text;
    } else if (name.compare(u"$CUSTOMPROPERTY") == 0) {
      m_pending.summaryNames.append(m_pending.customPropertyKey);
      m_pending.summaryValues.append(v.text);
    } else {
      m_pending.summaryNames.append(name);
      m_pending.summaryValues.append(v.text);
    }
    return;
  case DxfHdrS::kPending: {
    struct NameSlot {
      const char16_t* n;
      VyString VyDbDxfPendingHeader::*field;
    };
    static const NameSlot kSlots[] = {
        {u"CLAYER", &VyDbDxfPendingHeader::clayer},
        {u"CELTYPE", &VyDbDxfPendingHeader::celtype},
        {u"CMLSTYLE", &VyDbDxfPendingHeader::cmlstyle},
        {u"DIMBLK", &VyDbDxfPendingHeader::dimblk},
        {u"DIMBLK1", &VyDbDxfPendingHeader::dimblk1},
        {u"DIMBLK2", &VyDbDxfPendingHeader::dimblk2},
        {u"DIMLDRBLK", &VyDbDxfPendingHeader::dimldrblk},
        {u"DIMSTYLE", &VyDbDxfPendingHeader::dimstyle},
        {u"DIMTXSTY", &VyDbDxfPendingHeader::dimtxsty},
        {u"PUCSBASE", &VyDbDxfPendingHeader::pucsbase},
        {u"PUCSNAME", &VyDbDxfPendingHeader::pucsname},
        {u"PUCSORTHOREF", &VyDbDxfPendingHeader::pucsorthoref},
        {u"TEXTSTYLE", &VyDbDxfPendingHeader::textstyle},
        {u"UCSBASE", &VyDbDxfPendingHeader::ucsbase},
        {u"UCSNAME", &VyDbDxfPendingHeader::ucsname},
        {u"UCSORTHOREF", &VyDbDxfPendingHeader::ucsorthoref},
        {u"DIMLTYPE", &VyDbDxfPendingHeader::dimltype},
        {u"DIMLTEX1", &VyDbDxfPendingHeader::dimltex1},
        {u"DIMLTEX2", &VyDbDxfPendingHeader::dimltex2},
    };
    for (const NameSlot& s : kSlots)
      if (std::u16string_view(s.n) == n) {
        m_pending.*(s.field) = v.text;
        return;
      }
    static const char16_t* const kOrigins[6] = {u"PUCSORGTOP",   u"PUCSORGBOTTOM", u"PUCSORGLEFT",
                                                u"PUCSORGRIGHT", u"PUCSORGFRONT",  u"PUCSORGBACK"};
    for (int i = 0; i < 6; ++i)
      if (std::u16string_view(kOrigins[i]) == n) {
        m_pending.pucsOrg[i] = v.point;
        m_pending.hasPucsOrg[i] = true;
        return;
      }
    return;
  }
  case DxfHdrS::kView: {
    const std::u16string_view sv(n);
    const VyGePoint2d p2(v.point.x, v.point.y);
    if (sv == u"VIEWCTR")
      m_pending.viewCenter = p2;
    else if (sv == u"VIEWSIZE")
      m_pending.viewHeight = v.real;
    else if (sv == u"VIEWDIR")
      m_pending.viewDirection = v.point;
    else if (sv == u"SNAPMODE")
      m_pending.snapMode = int16_t(v.integer);
    else if (sv == u"SNAPUNIT")
      m_pending.snapUnit = p2;
    else if (sv == u"SNAPBASE")
      m_pending.snapBase = p2;
    else if (sv == u"SNAPANG")
      m_pending.snapAngle = v.real;
    else if (sv == u"SNAPSTYLE")
      m_pending.snapStyle = int16_t(v.integer);
    else if (sv == u"SNAPISOPAIR")
      m_pending.snapIsoPair = int16_t(v.integer);
    else if (sv == u"GRIDMODE")
      m_pending.gridMode = int16_t(v.integer);
    else if (sv == u"GRIDUNIT")
      m_pending.gridUnit = p2;
    else if (sv == u"FASTZOOM")
      m_pending.fastZoom = int16_t(v.integer);
    return;
  }
  case DxfHdrS::kNotKept:
  case DxfHdrS::kSkipped:
    return;
  }
}

// ---- Writing ----
namespace {
void dxfHdrWriteValue(VyDbDxfFiler* filer, int32_t code, VyDbDxfHeaderKind kind,
                      const DxfHdrValue& v, int32_t decimals) {
  switch (kind) {
  case DxfHdrK::kText:
    filer->writeString(code, v.text);
    break;
  case DxfHdrK::kName:
    filer->writeName(code, v.text);
    break;
  case DxfHdrK::kInt8:
    filer->writeInt8(code, int8_t(v.integer));
    break;
  case DxfHdrK::kInt16:
    filer->writeInt16(code, int16_t(v.integer));
    break;
  case DxfHdrK::kInt32:
    filer->writeInt32(code, int32_t(v.integer));
    break;
  case DxfHdrK::kInt64:
    filer->writeInt64(code, v.integer);
    break;
  case DxfHdrK::kBool:
    filer->writeBool(code, v.integer != 0);
    break;
  case DxfHdrK::kDouble:
    filer->writeDouble(code, v.real, decimals);
    break;
  case DxfHdrK::kAngle:
    filer->writeAngle(code, v.real, decimals);
    break;
  case DxfHdrK::kPoint2d:
    filer->writePoint2d(code, VyGePoint2d(v.point.x, v.point.y), decimals);
    break;
  case DxfHdrK::kPoint3d:
    filer->writePoint3d(code, v.point, decimals);
    break;
  case DxfHdrK::kHandle:
  case DxfHdrK::kId:
    filer->writeHandle(code, v.handle);
    break;
  }
}
} // namespace

void vyDbDxfWriteHeaderSection(VyDbDxfFiler* filer, VyDbDatabase* database, int32_t version) {
  if (!filer || !database)
    throw VyError(eInvalidInput);
  filer->writeString(0, u"SECTION");
  filer->writeString(2, u"HEADER");
  for (uint32_t i = 0; i < kDxfHdrRowCount; ++i) {
    const VyDbDxfHeaderVar& row = kDxfHdrRows[i];
    if (!row.writtenFor(version))
      continue;
    const int32_t code = row.codeFor(version);
    const VyDbDxfHeaderKind kind = row.kindFor(version);
    DxfHdrValue v;
    if (i == 0) {
      v.text = vyDbDxfVersionName(version);
    } else if (i == 1) {
      int32_t maint = 0;
      filer->dwgVersion(&maint);
      v.integer = maint;
    } else if (row.store == DxfHdrS::kSummary) {
      // The drawing keeps no summary information yet, and empty values are not written.
      continue;
    } else if (!row.fetch || !row.fetch(database, v, version)) {
      continue;
    }
    filer->writeString(9, row.name);
    dxfHdrWriteValue(filer, code, kind, v, row.decimals);
  }
  filer->writeString(0, u"ENDSEC");
}

// ---- Resolution after the last section ----
namespace {

// The id of the live record of the name; null when there is none (or no table).
VyDbObjectId dxfHdrLookup(const VyDbObjectId& tableId, const VyString& name) {
  if (tableId.isNull() || name.isEmpty())
    return VyDbObjectId();
  VySmartPtr<VyDbObject> obj = tableId.openOrThrow(kVyDbForRead);
  VyDbSymbolTable* table = VyDbSymbolTable::cast(obj.get());
  if (!table)
    return VyDbObjectId();
  VyDbObjectId id;
  return table->getAt(name, id) == eOk ? id : VyDbObjectId();
}

// The record of the name, else the table's first live record.
VyDbObjectId dxfHdrLookupOrFirst(const VyDbObjectId& tableId, const VyString& name) {
  VyDbObjectId id = dxfHdrLookup(tableId, name);
  if (!id.isNull() || tableId.isNull())
    return id;
  VySmartPtr<VyDbObject> obj = tableId.openOrThrow(kVyDbForRead);
  VyDbSymbolTable* table = VyDbSymbolTable::cast(obj.get());
  if (!table)
    return id;
  VySmartPtr<VyDbSymbolTableIterator> it = table->newIterator(true, true);
  return it && !it->done() ? it->recordId() : VyDbObjectId();
}

// A drawing without an active viewport record gets one with the header's view settings.
void dxfHdrApplyView(VyDbDatabase* db, const VyDbDxfPendingHeader& p) {
  const VyDbObjectId tableId = db->viewportTableId();
  if (tableId.isNull())
    return;
  VySmartPtr<VyDbObject> obj = tableId.openOrThrow(kVyDbForRead);
  VyDbViewportTable* table = VyDbViewportTable::cast(obj.get());
  if (!table || !table->activeRecordId().isNull())
    return;
  if (p.viewHeight < 0.0 || !std::isfinite(p.viewHeight))
    throw VyError(eInvalidInput);
  obj = nullptr;
  VySmartPtr<VyDbObject> writable = tableId.openOrThrow(kVyDbForWrite);
  table = VyDbViewportTable::cast(writable.get());
  VySmartPtr<VyDbViewportTableRecord> rec(new VyDbViewportTableRecord(), kVyRxObjAttach);
  rec->setName(VyString(u"*Active"));
  table->add(rec.get());
  rec->setCenterPoint(p.viewCenter);
  rec->setHeight(p.viewHeight);
  // A header without $VIEWDIR leaves the record's own direction rather than a zero vector.
  const VyGeVector3d direction(p.viewDirection.x, p.viewDirection.y, p.viewDirection.z);
  if (!direction.isZeroLength())
    rec->setViewDirection(direction);
  rec->setSnapEnabled(p.snapMode != 0);
  rec->setSnapIncrements(p.snapUnit);
  rec->setSnapBase(p.snapBase);
  rec->setSnapAngle(p.snapAngle);
  rec->setIsometricSnapEnabled(p.snapStyle != 0);
  rec->setSnapPair(p.snapIsoPair);
  rec->setGridEnabled(p.gridMode != 0);
  rec->setGridIncrements(p.gridUnit);
  rec->setFastZoomsEnabled(p.fastZoom != 0);
}

} // namespace

void vyDbDxfResolveHeaderReferences(VyDbDatabase* db, const VyDbDxfPendingHeader& p) {
  if (!db)
    throw VyError(eInvalidInput);
  VyDbObjectId id = dxfHdrLookupOrFirst(db->layerTableId(), p.clayer);
  if (!id.isNull())
    db->setCLAYER(id);
  // A file without $CELTYPE keeps the drawing's default (ByLayer), not the table's first record.
  id = p.celtype.isEmpty() ? VyDbObjectId() : dxfHdrLookupOrFirst(db->linetypeTableId(), p.celtype);
  if (!id.isNull())
    db->setCELTYPE(id);
  else if (db->getCELTYPE().isNull() && !db->byLayerLinetypeId().isNull())
    db->setCELTYPE(db->byLayerLinetypeId());
  if (!p.cmlstyle.isEmpty()) {
    VySmartPtr<VyDbObject> obj = db->mlStyleDictionaryId(true).openOrThrow(kVyDbForRead);
    const VyDbDictionary* dict = VyDbDictionary::cast(obj.get());
    const VyDbObjectId style = dict ? dict->getIdByKey(p.cmlstyle) : VyDbObjectId();
    obj = nullptr;
    if (!style.isNull())
      db->setCMLSTYLE(style);
  }
  // The arrow blocks wait for the dimension module's arrow lookup; their names stay pending.
  id = dxfHdrLookup(db->dimStyleTableId(), p.dimstyle);
  if (!id.isNull())
    VyDbDatabaseLoading(db).setRawDIMSTYLE(id);
  id = dxfHdrLookupOrFirst(db->textStyleTableId(), p.textstyle);
  if (!id.isNull()) {
    // Choosing the style brings its last height along; the file's $TEXTSIZE is what counts.
    const double size = db->getTEXTSIZE();
    db->setTEXTSTYLE(id);
    if (db->getTEXTSIZE() != size && size > 0.0)
      db->setTEXTSIZE(size);
  }
  id = dxfHdrLookupOrFirst(db->textStyleTableId(), p.dimtxsty);
  if (!id.isNull())
    db->setDIMTXSTY(id);
  const VyDbObjectId ucsTable = db->ucsTableId();
  db->setUCSNAME(dxfHdrLookup(ucsTable, p.ucsname));
  db->setUCSBASE(dxfHdrLookup(ucsTable, p.ucsbase));
  db->setPUCSBASE(dxfHdrLookup(ucsTable, p.pucsbase));
  // The paper-space UCS is applied like its model-space twin.
  db->setPUCSNAME(dxfHdrLookup(ucsTable, p.pucsname));
  using Setter = void (VyDbDatabase::*)(const VyGePoint3d&);
  static const Setter kOrigins[6] = {
      &VyDbDatabase::setPUCSORGTOP,   &VyDbDatabase::setPUCSORGBOTTOM,
      &VyDbDatabase::setPUCSORGLEFT,  &VyDbDatabase::setPUCSORGRIGHT,
      &VyDbDatabase::setPUCSORGFRONT, &VyDbDatabase::setPUCSORGBACK};
  for (int i = 0; i < 6; ++i)
    if (p.hasPucsOrg[i])
      (db->*kOrigins[i])(p.pucsOrg[i]);
  dxfHdrApplyView(db, p);
  id = dxfHdrLookup(db->linetypeTableId(), p.dimltype);
  if (!id.isNull())
    db->setDIMLTYPE(id);
  id = dxfHdrLookup(db->linetypeTableId(), p.dimltex1);
  if (!id.isNull())
    db->setDIMLTEX1(id);
  id = dxfHdrLookup(db->linetypeTableId(), p.dimltex2);
  if (!id.isNull())
    db->setDIMLTEX2(id);
}
