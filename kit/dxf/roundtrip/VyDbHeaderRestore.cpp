// Restoring header variables from the variable dictionary after a read, and removing the
// round-trip entries before a save that keeps none. One table drives the restore of older
// drawings (all 78 rows), the restore of later drawings and the strip step (the 65 rows that
// later releases keep in the dictionary).
#include "kit/dxf/roundtrip/VyDbHeaderRestore.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbDatabaseLoading.h"
#include "kit/database/core/VyDbHeaderVarConverters.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/core/VyError_InvalidSysvarValue.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/dictionaries/VyDbDictionaryVar.h"
#include "kit/database/dictionaries/VyDbXrecord.h"
#include "kit/database/dictionaries/VyResBuf.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/scales/VyDbAnnotationScale.h"
#include "kit/database/scales/VyDbObjectContext.h"
#include "kit/database/services/VyDbFilerController.h"
#include "kit/database/styles/VyCmColor.h"
#include "kit/database/styles/VyCmTransparency.h"
#include "kit/database/tables/VyDbTextStyleTableRecord.h"
#include "kit/dxf/VyDbDxfLoader.h"
#include "kit/dxf/roundtrip/VyDbDwgProps.h"
#include "kit/geometry/core/VyGePoint2d.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyNumberConv.h"
#include "kit/runtime/VyString.h"

namespace {

bool hrIsBlank(char16_t c) { return c == u' ' || (c >= 9 && c <= 13); }

// ---- Readings ----

// The leading integer of the text: blanks, a sign, digits. Refuses values beyond 32 bits.
int32_t hrLeadingInt(const char16_t* p) {
  while (*p && hrIsBlank(*p))
    ++p;
  bool negative = false;
  if (*p == u'+' || *p == u'-') {
    negative = *p == u'-';
    ++p;
  }
  int64_t magnitude = 0;
  const int64_t limit = negative ? 2147483648LL : 2147483647LL;
  while (*p >= u'0' && *p <= u'9') {
    magnitude = magnitude * 10 + (*p - u'0');
    if (magnitude > limit)
      throw VyError(eOutOfRange);
    ++p;
  }
  return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

template <class T> bool hrReadIntAs(const VyString& name, const VyString& text, T& value) {
  int32_t wide = 0;
  if (!vyDbVarTextToInt(text, wide))
    return false;
  if (wide < std::numeric_limits<T>::min() || wide > std::numeric_limits<T>::max())
    throw VyError_InvalidSysvarValue(name, int32_t(std::numeric_limits<T>::min()),
                                     int32_t(std::numeric_limits<T>::max()));
  value = static_cast<T>(wide);
  return true;
}

// A real from the front of the text; false (and nothing consumed) when no number starts there.
// A number too large for a double is refused rather than stored as an infinity.
bool hrLeadingReal(const char16_t*& p, double& value) {
  const char16_t* end = p;
  const double v = vyStrtod(p, &end);
  if (end == p)
    return false;
  if (!std::isfinite(v))
    throw VyError(eOutOfRange);
  value = v;
  p = end;
  return true;
}

// Real: empty text has no value; text without a number reads 0.0.
bool hrReadReal(const VyString& text, double& value) {
  if (text.isEmpty())
    return false;
  const char16_t* p = text.c_str();
  double v = 0.0;
  if (!hrLeadingReal(p, v))
    v = 0.0;
  value = v;
  return true;
}

// Point: x, exactly one separator character of any kind, y; both numbers must be there.
bool hrReadPoint(const VyString& text, VyGePoint2d& point) {
  const char16_t* p = text.c_str();
  double x = 0.0;
  double y = 0.0;
  if (!hrLeadingReal(p, x))
    return false;
  if (*p == 0)
    return false;
  ++p;
  if (!hrLeadingReal(p, y))
    return false;
  point = VyGePoint2d(x, y);
  return true;
}

bool hrReadBool(const VyString& text, bool& value) {
  int32_t v = 0;
  if (!vyDbVarTextToInt(text, v))
    return false;
  value = v != 0;
  return true;
}

// ---- The table ----

using HrApplyFn = void (*)(VyDbDatabase* db, const VyString& name, const VyString& text);

// Readings per kind; each calls the variable's setter when the reading gives a value.
#define HR_APPLY_Int(KEY)                                                                          \
  {                                                                                                \
    using T = std::remove_cv_t<std::remove_reference_t<decltype(db->get##KEY())>>;                 \
    T v{};                                                                                         \
    if (hrReadIntAs<T>(name, text, v))                                                             \
      db->set##KEY(v);                                                                             \
  }
#define HR_APPLY_Bool(KEY)                                                                         \
  {                                                                                                \
    bool v = false;                                                                                \
    if (hrReadBool(text, v))                                                                       \
      db->set##KEY(v);                                                                             \
  }
#define HR_APPLY_Real(KEY)                                                                         \
  {                                                                                                \
    double v = 0.0;                                                                                \
    if (hrReadReal(text, v))                                                                       \
      db->set##KEY(v);                                                                             \
  }
#define HR_APPLY_Point(KEY)                                                                        \
  {                                                                                                \
    VyGePoint2d v;                                                                                 \
    if (hrReadPoint(text, v))                                                                      \
      db->set##KEY(v);                                                                             \
  }
#define HR_APPLY_Text(KEY) db->set##KEY(text);
#define HR_APPLY_TableStyle(KEY) db->set##KEY(vyDbTableStyleIdOfName(db, text));
#define HR_APPLY_MLeaderStyle(KEY) db->set##KEY(vyDbMLeaderStyleIdOfName(db, text));
#define HR_APPLY_AnnoScale(KEY) db->set##KEY(vyDbAnnotationScaleOfName(db, text).get());
#define HR_APPLY_Transparency(KEY) db->set##KEY(vyDbTextToTransparency(text));
#define HR_APPLY_TransparencyWord(KEY) db->set##KEY(vyDbTextToTransparencyWord(text));
#define HR_APPLY_Color(KEY) db->set##KEY(vyDbTextToColor(text));
#define HR_APPLY_DetailViewStyle(KEY) db->set##KEY(vyDbTextToDetailViewStyleId(db, text));
#define HR_APPLY_SectionViewStyle(KEY) db->set##KEY(vyDbTextToSectionViewStyleId(db, text));

// X(KEY, READING, KEPT BY LATER RELEASES): every variable of the dictionary, in restore order.
#define HR_ROWS(X)                                                                                 \
  X(CTABLESTYLE, TableStyle, true)                                                                 \
  X(CMLEADERSTYLE, MLeaderStyle, true)                                                             \
  X(CANNOSCALE, AnnoScale, true)                                                                   \
  X(ANNOALLVISIBLE, Bool, true)                                                                    \
  X(ANNOTATIVEDWG, Int, true)                                                                      \
  X(MSLTSCALE, Bool, true)                                                                         \
  X(LAYEREVAL, Int, true)                                                                          \
  X(LAYERNOTIFY, Int, true)                                                                        \
  X(LIGHTINGUNITS, Int, true)                                                                      \
  X(LIGHTSINBLOCKS, Int, true)                                                                     \
  X(DBCSTATE, Int, false)                                                                          \
  X(INTERSECTIONCOLOR, Int, false)                                                                 \
  X(INTERSECTIONDISPLAY, Bool, false)                                                              \
  X(HALOGAP, Int, false)                                                                           \
  X(OBSCUREDCOLOR, Int, false)                                                                     \
  X(OBSCUREDLTYPE, Int, false)                                                                     \
  X(INDEXCTL, Int, false)                                                                          \
  X(PROJECTNAME, Text, false)                                                                      \
  X(SORTENTS, Int, false)                                                                          \
  X(DIMASSOC, Int, false)                                                                          \
  X(HIDETEXT, Bool, false)                                                                         \
  X(DRAWORDERCTL, Int, true)                                                                       \
  X(HPINHERIT, Bool, true)                                                                         \
  X(HPORIGIN, Point, true)                                                                         \
  X(FIELDEVAL, Int, true)                                                                          \
  X(MSOLESCALE, Real, true)                                                                        \
  X(UPDATETHUMBNAIL, Int, true)                                                                    \
  X(PSOLWIDTH, Real, false)                                                                        \
  X(PSOLHEIGHT, Real, false)                                                                       \
  X(DWFFRAME, Int, true)                                                                           \
  X(DXEVAL, Int, true)                                                                             \
  X(GEOLATLONGFORMAT, Int, true)                                                                   \
  X(GEOMARKERVISIBILITY, Int, true)                                                                \
  X(PREVIEWTYPE, Int, true)                                                                        \
  X(EXPORTMODELSPACE, Int, true)                                                                   \
  X(EXPORTPAPERSPACE, Int, true)                                                                   \
  X(EXPORTPAGESETUP, Int, true)                                                                    \
  X(FRAME, Int, true)                                                                              \
  X(PDFFRAME, Int, true)                                                                           \
  X(XCLIPFRAME, Int, true)                                                                         \
  X(MESHTYPE, Int, true)                                                                           \
  X(SKYSTATUS, Int, true)                                                                          \
  X(HPLAYER, Text, true)                                                                           \
  X(MIRRHATCH, Int, true)                                                                          \
  X(HPTRANSPARENCY, Transparency, true)                                                            \
  X(HPCOLOR, Color, true)                                                                          \
  X(HPBACKGROUNDCOLOR, Color, true)                                                                \
  X(CETRANSPARENCY, TransparencyWord, true)                                                        \
  X(CVIEWDETAILSTYLE, DetailViewStyle, true)                                                       \
  X(CVIEWSECTIONSTYLE, SectionViewStyle, true)                                                     \
  X(WIPEOUTFRAME, Int, true)                                                                       \
  X(POINTCLOUDCLIPFRAME, Int, true)                                                                \
  X(MLEADERSCALE, Real, true)                                                                      \
  X(VIEWUPDATEAUTO, Int, true)                                                                     \
  X(VSACURVATUREHIGH, Real, true)                                                                  \
  X(VSACURVATURELOW, Real, true)                                                                   \
  X(VSACURVATURETYPE, Int, true)                                                                   \
  X(VSADRAFTANGLEHIGH, Real, true)                                                                 \
  X(VSADRAFTANGLELOW, Real, true)                                                                  \
  X(VSAZEBRACOLOR1, Text, true)                                                                    \
  X(VSAZEBRACOLOR2, Text, true)                                                                    \
  X(VSAZEBRADIRECTION, Int, true)                                                                  \
  X(VSAZEBRASIZE, Int, true)                                                                       \
  X(VSAZEBRATYPE, Int, true)                                                                       \
  X(GEOMARKPOSITIONSIZE, Real, true)                                                               \
  X(POINTCLOUDPOINTSIZE, Int, true)                                                                \
  X(DIMLAYER, Text, true)                                                                          \
  X(SECTIONOFFSETINC, Real, true)                                                                  \
  X(SECTIONTHICKNESSINC, Real, true)                                                               \
  X(XREFOVERRIDE, Int, true)                                                                       \
  X(CENTERCROSSGAP, Text, true)                                                                    \
  X(CENTERCROSSSIZE, Text, true)                                                                   \
  X(CENTEREXE, Real, true)                                                                         \
  X(CENTERLAYER, Text, true)                                                                       \
  X(CENTERLTSCALE, Real, true)                                                                     \
  X(CENTERLTYPE, Text, true)                                                                       \
  X(CENTERLTYPEFILE, Text, true)                                                                   \
  X(CENTERMARKEXE, Bool, true)

#define HR_DEFINE_APPLY(KEY, READING, LATER)                                                       \
  void hrApply_##KEY(VyDbDatabase* db, const VyString& name, const VyString& text) {               \
    (void)name;                                                                                    \
    HR_APPLY_##READING(KEY)                                                                        \
  }
HR_ROWS(HR_DEFINE_APPLY)
#undef HR_DEFINE_APPLY

struct HrRow {
  const char16_t* key;
  HrApplyFn apply;
  bool keptByLaterReleases;
};

#define HR_ROW_ENTRY(KEY, READING, LATER) {u## #KEY, &hrApply_##KEY, LATER},
const HrRow kHrRows[] = {HR_ROWS(HR_ROW_ENTRY)};
#undef HR_ROW_ENTRY

const char16_t kHrVarDictKey[] = u"AcDbVariableDictionary";
const char16_t kHrRoundTripKey[] = u"ACDBHEADERROUNDTRIPXREC";
const char16_t kHrMLeaderStyleClass[] = u"AcDbMLeaderStyle";

bool hrIsKey(const HrRow& row, const char16_t* key) { return VyString(row.key).compare(key) == 0; }

// The named-objects dictionary opened in the mode; null when the database has none or it does
// not open. An object of another class: VyError_NotThatKindOfClass.
VySmartPtr<VyDbDictionary> hrOpenNamedObjects(VyDbDatabase* db, VyDbOpenMode mode) {
  const VyDbObjectId id = db->namedObjectsDictionaryId();
  if (id.isNull())
    return nullptr;
  VySmartPtr<VyDbObject> object = id.tryOpenObject(mode);
  return VySmartPtr<VyDbDictionary>(object);
}

// A dictionary entry of the named-objects dictionary opened for write (null when missing). With
// tolerate, an entry of another class counts as missing; otherwise it throws.
VySmartPtr<VyDbDictionary> hrOpenSubDictionary(VyDbDictionary* nod, const char16_t* key,
                                               bool tolerate) {
  VySmartPtr<VyDbObject> object = nod->getAtAndOpen(VyString(key), kVyDbForWrite);
  if (!object)
    return nullptr;
  if (tolerate)
    return VySmartPtr<VyDbDictionary>::query(object.get());
  return VySmartPtr<VyDbDictionary>(object);
}

VyDbAuditInfo* hrAuditInfo(VyDbDatabase* db) {
  if (VyDbAuditInfo* audit = db->auditInfo())
    return audit;
  if (VyDbFilerController* loader = db->fileLoader())
    return loader->auditInfo();
  return nullptr;
}

// One guarded step: looks the row's entry up (releasing the previous one), reads, converts and
// sets it. An entry of another class is reported and skipped; a refused value is reported.
void hrRestoreRow(VyDbDatabase* db, VyDbDictionary* varDict, const HrRow& row,
                  VySmartPtr<VyDbDictionaryVar>& current) {
  const VyString key(row.key);
  VySmartPtr<VyDbObject> object = varDict->getAtAndOpen(key, kVyDbForWrite);
  current.release();
  if (!object)
    return;
  current = VySmartPtr<VyDbDictionaryVar>::query(object.get());
  if (!current) {
    vyDbReportInvalidHeaderVar(db, key, nullptr);
    return;
  }
  try {
    const VyString text = current->value();
    row.apply(db, key, text);
  } catch (const VyError&) {
    vyDbReportInvalidHeaderVar(db, key, current.get());
  }
}

// INDEXCTL keeps only its two low bits; an unreadable entry stays as it is (its row reports it).
void hrFixIndexCtl(VyDbDictionary* varDict) {
  VySmartPtr<VyDbObject> object = varDict->getAtAndOpen(VyString(u"INDEXCTL"), kVyDbForWrite);
  VySmartPtr<VyDbDictionaryVar> var = VySmartPtr<VyDbDictionaryVar>::query(object.get());
  if (!var)
    return;
  int32_t value = 0;
  try {
    if (!vyDbVarTextToInt(var->value(), value))
      return;
  } catch (const VyError&) {
    return;
  }
  var->setIntValue(value & 3);
}

// Recreates a standard dictionary that a save to an older release left out, under the handle it
// had then. An xrecord without a usable handle leaves the dictionary unrestored; a handle that is
// taken by now gives the new dictionary a new one.
void hrRestoreStandardDictionary(VyDbDatabase* db, VyDbDictionary* nod, VyDbDictionary* roundTrip,
                                 const char16_t* dictKey, const char16_t* xrecKey) {
  if (nod->hasKey(VyString(dictKey)))
    return;
  VySmartPtr<VyDbObject> object = roundTrip->getAtAndOpen(VyString(xrecKey), kVyDbForWrite);
  VySmartPtr<VyDbXrecord> xrec = VySmartPtr<VyDbXrecord>::query(object.get());
  if (!xrec)
    return;
  VyResult decoded = eOk;
  VySmartPtr<VyResBuf> chain = xrec->getDataChain(nullptr, &decoded);
  VyDbHandle handle;
  if (chain) {
    try {
      handle = chain->getHandle();
    } catch (const VyError&) {
      handle = VyDbHandle();
    }
  }
  if (handle.isNull())
    return;
  VySmartPtr<VyDbDictionary> dict(new VyDbDictionary(), kVyRxObjAttach);
  try {
    db->registerObject(dict.get(), nod->objectId(), handle);
  } catch (const VyError& error) {
    if (error.code() != eHandleAlreadyExists)
      throw;
    db->registerObject(dict.get(), nod->objectId());
  }
  nod->putEntry(VyString(dictKey), dict.get());
  xrec->setErased(true);
}

// TEXTSIZE from the prior size of the current text style, stored directly.
void hrTextSizeFromStyle(VyDbDatabase* db) {
  const VyDbObjectId styleId = db->getTEXTSTYLE();
  if (styleId.isNull())
    return;
  VySmartPtr<VyDbObject> object = styleId.tryOpenObject(kVyDbForRead);
  VySmartPtr<VyDbTextStyleTableRecord> style =
      VySmartPtr<VyDbTextStyleTableRecord>::query(object.get());
  if (style)
    VyDbDatabaseLoading(db).setRawTEXTSIZE(style->priorSize());
}

bool hrMLeaderStyleClassRegistered() {
  return vyFindRxClassByName(VyString(kHrMLeaderStyleClass)) != nullptr;
}

// A style id by name through the dictionary of the id; the default name for the empty text.
VyDbObjectId hrStyleIdOfName(const VyDbObjectId& dictId, const VyString& name,
                             const char16_t* defaultName) {
  if (dictId.isNull())
    throw VyError(eInvalidInput);
  VySmartPtr<VyDbObject> object = dictId.openOrThrow(kVyDbForRead);
  VySmartPtr<VyDbDictionary> dict(object);
  if (name.isEmpty())
    return dict->getIdByKey(VyString(defaultName));
  const VyDbObjectId id = dict->getIdByKey(name);
  if (id.isNull())
    throw VyError(eInvalidInput);
  return id;
}

// View styles: the dictionary is never created here, so a failing text leaves no empty one.
VyDbObjectId hrViewStyleIdOfName(VyDbDatabase* db, const char16_t* dictKey, const VyString& name) {
  const char16_t* defaultName = db->getMEASUREMENT() == VyDb::kMetric ? u"Metric50" : u"Imperial24";
  VySmartPtr<VyDbDictionary> nod = hrOpenNamedObjects(db, kVyDbForRead);
  if (!nod)
    throw VyError(eInvalidInput);
  const VyDbObjectId dictId = nod->getIdByKey(VyString(dictKey));
  nod.release();
  const VyDbObjectId id = hrStyleIdOfName(dictId, name, defaultName);
  if (id.isNull())
    throw VyError(eInvalidInput);
  return id;
}

VyString hrTrimmedUpper(const VyString& text) {
  VyString s(text);
  s.trimLeft();
  s.trimRight();
  s.makeUpper();
  return s;
}

} // namespace

// ---- Readings ----

bool vyDbVarTextToInt(const VyString& text, int32_t& value) {
  if (text.isEmpty())
    return false;
  value = hrLeadingInt(text.c_str());
  return true;
}

bool vyDbVarTextToInt16(const VyString& name, const VyString& text, int16_t& value) {
  return hrReadIntAs<int16_t>(name, text, value);
}

bool vyDbVarTextToInt8(const VyString& name, const VyString& text, int8_t& value) {
  return hrReadIntAs<int8_t>(name, text, value);
}

// ---- Conversions ----

VyCmTransparency vyDbTextToTransparency(const VyString& text) {
  const VyString s = hrTrimmedUpper(text);
  if (s.compare(u"BYLAYER") == 0)
    return VyCmTransparency(0u);
  if (s.compare(u"BYBLOCK") == 0)
    return VyCmTransparency(0x01000000u);
  if (s.compare(u".") == 0)
    return VyCmTransparency(0x03000000u);
  if (s.isEmpty())
    throw VyError(eInvalidInput);
  int32_t percent = 0;
  for (const char16_t* p = s.c_str(); *p; ++p) {
    if (*p < u'0' || *p > u'9')
      throw VyError(eOutOfRange);
    percent = percent * 10 + (*p - u'0');
    if (percent > 90)
      throw VyError(eOutOfRange);
  }
  const uint32_t alpha = static_cast<uint32_t>(255.0 * (100 - percent) / 100.0);
  return VyCmTransparency(0x02000000u | alpha);
}

VyCmTransparency vyDbTextToTransparencyWord(const VyString& text) {
  const int32_t word = text.isEmpty() ? 0 : hrLeadingInt(text.c_str());
  return VyCmTransparency(static_cast<uint32_t>(word));
}

VyCmColor vyDbTextToColor(const VyString& text) { return vyDbColorFromText(text); }

VyDbObjectId vyDbTableStyleIdOfName(VyDbDatabase* database, const VyString& name) {
  return hrStyleIdOfName(database->tableStyleDictionaryId(true), name, u"Standard");
}

VyDbObjectId vyDbMLeaderStyleIdOfName(VyDbDatabase* database, const VyString& name) {
  return hrStyleIdOfName(database->mleaderStyleDictionaryId(true), name, u"Standard");
}

VyDbObjectId vyDbTextToDetailViewStyleId(VyDbDatabase* database, const VyString& name) {
  return hrViewStyleIdOfName(database, u"ACAD_DETAILVIEWSTYLE", name);
}

VyDbObjectId vyDbTextToSectionViewStyleId(VyDbDatabase* database, const VyString& name) {
  return hrViewStyleIdOfName(database, u"ACAD_SECTIONVIEWSTYLE", name);
}

VySmartPtr<VyDbAnnotationScale> vyDbAnnotationScaleOfName(VyDbDatabase* database,
                                                          const VyString& name) {
  database->scaleListDictionaryId(true);
  VyDbObjectContextManager* manager = database->objectContextManager();
  if (!manager)
    return nullptr;
  VyDbObjectContextCollection* scales =
      manager->contextCollection(VyString(u"ACDB_ANNOTATIONSCALES"));
  if (!scales)
    return nullptr;
  VySmartPtr<VyDbObjectContext> context = scales->getContext(name);
  if (!context)
    return nullptr;
  return VySmartPtr<VyDbAnnotationScale>(context);
}

// ---- Report ----

void vyDbReportInvalidHeaderVar(VyDbDatabase* database, const VyString& name,
                                VyDbDictionaryVar* entry) {
  VyDbHostAppServices* host = database->getHostServices();
  if (VyDbAuditInfo* audit = hrAuditInfo(database)) {
    audit->printError(host->formatMessage(eDatabaseHeader),
                      host->formatMessage(eSystemVariable, name.c_str()),
                      host->formatMessage(eInvalid), host->formatMessage(eIgnored));
    audit->countErrorsFound(1);
    if (audit->fixesErrors()) {
      if (entry && !entry->isErased())
        entry->setErased(true);
      audit->countErrorsFixed(1);
    }
    return;
  }
  const VyError refusal = VyError_InvalidSysvarValue(name);
  host->warning(refusal.describe());
}

// ---- Whole restores ----

void vyDbRestoreRoundTripVars(VyDbDatabase* database, int32_t flag) {
  if (!database)
    throw VyError(eNullObjectPointer);
  VySmartPtr<VyDbDictionary> nod = hrOpenNamedObjects(database, kVyDbForWrite);
  if (!nod)
    return;
  VySmartPtr<VyDbDictionary> varDict = hrOpenSubDictionary(nod.get(), kHrVarDictKey, false);
  if (varDict) {
    varDict->renameEntry(VyString(u"OBSCOLOR"), VyString(u"OBSCUREDCOLOR"));
    varDict->renameEntry(VyString(u"OBSLTYPE"), VyString(u"OBSCUREDLTYPE"));
    // The short keys come back whatever happens to the rows.
    auto renameBack = [&varDict]() {
      varDict->renameEntry(VyString(u"OBSCUREDCOLOR"), VyString(u"OBSCOLOR"));
      varDict->renameEntry(VyString(u"OBSCUREDLTYPE"), VyString(u"OBSLTYPE"));
    };
    VySmartPtr<VyDbDictionaryVar> current;
    try {
      hrFixIndexCtl(varDict.get());
      const bool mleaderStyles = hrMLeaderStyleClassRegistered();
      for (const HrRow& row : kHrRows) {
        if (!mleaderStyles && hrIsKey(row, u"CMLEADERSTYLE"))
          continue;
        hrRestoreRow(database, varDict.get(), row, current);
      }
    } catch (...) {
      current.release();
      renameBack();
      throw;
    }
    current.release();
    renameBack();
    varDict->removeByKey(VyString(u"PSOLHEIGHT"));
    varDict->removeByKey(VyString(u"PSOLWIDTH"));
    varDict->removeByKey(VyString(u"CANNOSCALE"));
  }

  VySmartPtr<VyDbDictionary> roundTrip = hrOpenSubDictionary(nod.get(), kHrRoundTripKey, false);
  if (roundTrip) {
    hrRestoreStandardDictionary(database, nod.get(), roundTrip.get(), u"ACAD_COLOR", u"COLORDICT");
    hrRestoreStandardDictionary(database, nod.get(), roundTrip.get(), u"ACAD_MATERIAL",
                                u"MATERIALDICT");
    roundTrip->setErased(true);
  }
  vyDbReadDwgProps(database, flag);
}

void vyDbRestoreVarDictionary(VyDbDatabase* database) {
  if (!database)
    throw VyError(eNullObjectPointer);
  const bool recovering = hrAuditInfo(database) != nullptr;
  VySmartPtr<VyDbDictionary> nod = hrOpenNamedObjects(database, kVyDbForWrite);
  if (!nod && recovering)
    return;
  VySmartPtr<VyDbDictionary> varDict;
  if (nod)
    varDict = hrOpenSubDictionary(nod.get(), kHrVarDictKey, recovering);
  if (varDict) {
    VySmartPtr<VyDbDictionaryVar> current;
    const bool mleaderStyles = hrMLeaderStyleClassRegistered();
    for (const HrRow& row : kHrRows) {
      if (!row.keptByLaterReleases)
        continue;
      if (!mleaderStyles && hrIsKey(row, u"CMLEADERSTYLE"))
        continue;
      hrRestoreRow(database, varDict.get(), row, current);
    }
  }
  hrTextSizeFromStyle(database);
}

void vyDbStripVarDictRoundTrip(VyDbDatabase* database) {
  if (!database)
    throw VyError(eNullObjectPointer);
  VySmartPtr<VyDbDictionary> nod = hrOpenNamedObjects(database, kVyDbForWrite);
  if (!nod)
    return;
  VySmartPtr<VyDbDictionary> varDict = hrOpenSubDictionary(nod.get(), kHrVarDictKey, false);
  if (!varDict)
    return;
  const bool mleaderStyles = hrMLeaderStyleClassRegistered();
  for (const HrRow& row : kHrRows) {
    if (!row.keptByLaterReleases)
      continue;
    if (!mleaderStyles && hrIsKey(row, u"CMLEADERSTYLE"))
      continue;
    varDict->removeByKey(VyString(row.key));
  }
}
