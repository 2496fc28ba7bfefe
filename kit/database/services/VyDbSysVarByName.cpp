// Special variables: record-name converters, dates, DIMANNO, cached standard ids, the database's
// own variables, the annotative object count, and the read and write by name.
#include "kit/database/services/VyDbSysVarByName.h"

#include <string_view>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbDatabaseImpl.h"
#include "kit/database/core/VyDbHeaderVarConverters.h"
#include "kit/database/core/VyError_InvalidSysvarValue.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/dictionaries/VyResBuf.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/objects/VyDbFixedTypes.h"
#include "kit/database/scales/VyDbObjectContextPE.h"
#include "kit/database/services/VyDbSysVarAccessors.h"
#include "kit/database/styles/VyDbMlineStyle.h"
#include "kit/database/tables/VyDbSymbolTable.h"
#include "kit/database/tables/VyDbSymbolTableRecord.h"
#include "kit/database/tables/VyDbSymbolTables.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxDictionary.h"
#include "kit/runtime/VyTimeStamp.h"

namespace {

constexpr int32_t kSysvarSpecialText = 5005;
constexpr int32_t kSysvarSpecialId = 330;

VySmartPtr<VyDbSymbolTable> sysvarSpecialOpenTable(const VyDbObjectId& tableId) {
  VySmartPtr<VyDbObject> obj = tableId.openOrThrow(kVyDbForRead);
  VyDbSymbolTable* table = VyDbSymbolTable::cast(obj.get());
  if (table == nullptr)
    throw VyError_NotThatKindOfClass(obj->runtimeClass(), VyDbSymbolTable::desc());
  return VySmartPtr<VyDbSymbolTable>(table);
}

VySmartPtr<VyDbDictionary> sysvarSpecialOpenDictionary(const VyDbObjectId& dictionaryId) {
  VySmartPtr<VyDbObject> obj = dictionaryId.openOrThrow(kVyDbForRead);
  VyDbDictionary* dict = VyDbDictionary::cast(obj.get());
  if (dict == nullptr)
    throw VyError_NotThatKindOfClass(obj->runtimeClass(), VyDbDictionary::desc());
  return VySmartPtr<VyDbDictionary>(dict);
}

void sysvarSpecialStoreId(VyResBuf* value, const VyDbObjectId& id) {
  value->setRestype(kSysvarSpecialId);
  value->setObjectId(id);
}

void sysvarSpecialStoreText(VyResBuf* value, const VyString& text) {
  value->setRestype(kSysvarSpecialText);
  value->setString(text);
}

void sysvarSpecialNeedBuffer(const VyResBuf* value) {
  if (value == nullptr)
    throw VyError(eInvalidResBuf);
}

// ---- Converters of the id-valued variables ----
void sysvarSpecialConvertBlock(VyDbDatabase* db, VyResBuf* value, int32_t direction) {
  vySysVarSymbolTableConvert(db->blockTableId(), value, direction, u".");
  if (direction == 1)
    return;
  // Arrowhead blocks read without one leading underscore ("_Closed" reads "Closed", "__X" stays).
  const VyString text = value->getString();
  if (text.length() > 1 && text.getAt(0) == u'_' && text.getAt(1) != u'_')
    value->setString(VyString(text.c_str() + 1));
}
void sysvarSpecialConvertTextStyle(VyDbDatabase* db, VyResBuf* value, int32_t direction) {
  vySysVarSymbolTableConvert(db->textStyleTableId(), value, direction, nullptr);
}
void sysvarSpecialConvertLayer(VyDbDatabase* db, VyResBuf* value, int32_t direction) {
  vySysVarSymbolTableConvert(db->layerTableId(), value, direction, nullptr);
}
void sysvarSpecialConvertLinetype(VyDbDatabase* db, VyResBuf* value, int32_t direction) {
  vySysVarSymbolTableConvert(db->linetypeTableId(), value, direction, nullptr);
}
void sysvarSpecialConvertDimStyle(VyDbDatabase* db, VyResBuf* value, int32_t direction) {
  vySysVarSymbolTableConvert(db->dimStyleTableId(), value, direction, nullptr);
}
void sysvarSpecialConvertUcs(VyDbDatabase* db, VyResBuf* value, int32_t direction) {
  vySysVarSymbolTableConvert(db->UCSTableId(), value, direction, u".");
}
void sysvarSpecialConvertTableStyle(VyDbDatabase* db, VyResBuf* value, int32_t direction) {
  vyDbConvertDictionaryEntryVar(db->tableStyleDictionaryId(true), value, direction, u"Standard");
}
void sysvarSpecialConvertMLeaderStyle(VyDbDatabase* db, VyResBuf* value, int32_t direction) {
  vyDbConvertDictionaryEntryVar(db->mleaderStyleDictionaryId(true), value, direction, u"Standard");
}
const char16_t* sysvarSpecialViewStyleDefault(VyDbDatabase* db) {
  return db->getMEASUREMENT() == VyDb::kMetric ? u"Metric50" : u"Imperial24";
}
void sysvarSpecialConvertDetailStyle(VyDbDatabase* db, VyResBuf* value, int32_t direction) {
  vyDbConvertDictionaryEntryVar(db->detailViewStyleDictionaryId(true), value, direction,
                                sysvarSpecialViewStyleDefault(db));
}
void sysvarSpecialConvertSectionStyle(VyDbDatabase* db, VyResBuf* value, int32_t direction) {
  vyDbConvertDictionaryEntryVar(db->sectionViewStyleDictionaryId(true), value, direction,
                                sysvarSpecialViewStyleDefault(db));
}
// A multiline style name the dictionary lacks gives the null id; back, the id must be a
// multiline style (its name is its key in the multiline style dictionary).
void sysvarSpecialConvertMlineStyle(VyDbDatabase* db, VyResBuf* value, int32_t direction) {
  sysvarSpecialNeedBuffer(value);
  if (direction == 1) {
    VySmartPtr<VyDbDictionary> dict = sysvarSpecialOpenDictionary(db->mlStyleDictionaryId(true));
    const VyString text = value->getString();
    sysvarSpecialStoreId(value, dict->getIdByKey(text));
    return;
  }
  const VyDbObjectId id = value->getObjectId(db);
  VySmartPtr<VyDbObject> obj = id.openOrThrow(kVyDbForRead);
  if (VyDbMlineStyle::cast(obj.get()) == nullptr)
    throw VyError_NotThatKindOfClass(obj->runtimeClass(), VyDbMlineStyle::desc());
  VyString name;
  const VyDbObjectId dictId = db->mlStyleDictionaryId(false);
  if (!dictId.isNull()) {
    VySmartPtr<VyDbDictionary> dict = sysvarSpecialOpenDictionary(dictId);
    name = dict->keyOfId(id);
  }
  sysvarSpecialStoreText(value, name);
}

struct SysvarSpecialConverterEntry {
  std::u16string_view name;
  VySysVarConverter converter;
};

constexpr SysvarSpecialConverterEntry kSysvarSpecialConverters[] = {
    {u"DIMBLK", &sysvarSpecialConvertBlock},
    {u"DIMBLK1", &sysvarSpecialConvertBlock},
    {u"DIMBLK2", &sysvarSpecialConvertBlock},
    {u"DIMLDRBLK", &sysvarSpecialConvertBlock},
    {u"TEXTSTYLE", &sysvarSpecialConvertTextStyle},
    {u"DIMTXSTY", &sysvarSpecialConvertTextStyle},
    {u"CLAYER", &sysvarSpecialConvertLayer},
    {u"CELTYPE", &sysvarSpecialConvertLinetype},
    {u"DIMLTYPE", &sysvarSpecialConvertLinetype},
    {u"DIMLTEX1", &sysvarSpecialConvertLinetype},
    {u"DIMLTEX2", &sysvarSpecialConvertLinetype},
    {u"DIMSTYLE", &sysvarSpecialConvertDimStyle},
    {u"PUCSBASE", &sysvarSpecialConvertUcs},
    {u"UCSBASE", &sysvarSpecialConvertUcs},
    {u"CTABLESTYLE", &sysvarSpecialConvertTableStyle},
    {u"CMLEADERSTYLE", &sysvarSpecialConvertMLeaderStyle},
    {u"CVIEWDETAILSTYLE", &sysvarSpecialConvertDetailStyle},
    {u"CVIEWSECTIONSTYLE", &sysvarSpecialConvertSectionStyle},
    {u"CMLSTYLE", &sysvarSpecialConvertMlineStyle},
};

// ---- Dates ----
// Universal to local time; a cleared date stays cleared. A date the clock cannot convert throws
// 145 "Out of range" rather than answering a half-converted date.
VyDbDate sysvarSpecialUniversalToLocal(const VyDbDate& date) {
  if (date.julianDay() == 0)
    return date;
  VyTimeStamp stamp;
  stamp.setJulianDayAndMsecs(date.julianDay(), date.msecsPastMidnight());
  stamp.toLocal();
  return VyDbDate(stamp.julianDay(), stamp.msecsPastMidnight());
}

// ---- Getters and setters of the database's own variables ----
VySmartPtr<VyResBuf> sysvarSpecialReal(double value) {
  VySmartPtr<VyResBuf> rb = VyResBuf::createWithType(5001);
  rb->setDouble(value);
  return rb;
}
VySmartPtr<VyResBuf> sysvarSpecialGetTdcreate(const VyDbDatabase* db) {
  return db ? sysvarSpecialReal(db->getTDCREATE().julianFraction()) : VySmartPtr<VyResBuf>();
}
VySmartPtr<VyResBuf> sysvarSpecialGetTdupdate(const VyDbDatabase* db) {
  return db ? sysvarSpecialReal(db->getTDUPDATE().julianFraction()) : VySmartPtr<VyResBuf>();
}
VySmartPtr<VyResBuf> sysvarSpecialGetUndomarks(const VyDbDatabase* db) {
  if (db == nullptr)
    return VySmartPtr<VyResBuf>();
  VySmartPtr<VyResBuf> rb = VyResBuf::createWithType(5010);
  rb->setInt32(db->undoMarkCount());
  return rb;
}
template <int32_t N> VySmartPtr<VyResBuf> sysvarSpecialGetUsers(const VyDbDatabase* db) {
  if (db == nullptr)
    return VySmartPtr<VyResBuf>();
  VySmartPtr<VyResBuf> rb = VyResBuf::createWithType(kSysvarSpecialText);
  rb->setString(db->userString(N));
  return rb;
}
template <int32_t N> void sysvarSpecialSetUsers(VyDbDatabase* db, const VyResBuf* value) {
  sysvarSpecialNeedBuffer(value);
  const VyString text = value->getString();
  if (db != nullptr)
    db->setUserString(N, text);
}
VySmartPtr<VyResBuf> sysvarSpecialGetBindtype(const VyDbDatabase* db) {
  if (db == nullptr)
    return VySmartPtr<VyResBuf>();
  VySmartPtr<VyResBuf> rb = VyResBuf::createWithType(5003);
  rb->setInt16(db->bindType());
  return rb;
}
void sysvarSpecialSetBindtype(VyDbDatabase* db, const VyResBuf* value) {
  sysvarSpecialNeedBuffer(value);
  const int16_t v = value->getInt16();
  if (v < 0 || v > 1)
    throw VyError_InvalidSysvarValue(VyString(u"BINDTYPE"), int32_t(0), int32_t(1));
  if (db != nullptr)
    db->setBindType(v);
}
VySmartPtr<VyResBuf> sysvarSpecialGetDimanno(const VyDbDatabase* db) {
  if (db == nullptr)
    return VySmartPtr<VyResBuf>();
  VySmartPtr<VyResBuf> rb = VyResBuf::createWithType(5003);
  rb->setInt16(db->getDIMANNO() ? 1 : 0);
  return rb;
}

// A cached id is stale when null, unresolved or erased.
bool sysvarSpecialStale(const VyDbObjectId& id) { return id.isNull() || id.isErased(); }

// Refreshes the ByLayer and ByBlock linetype caches from the linetype table.
void sysvarSpecialRefreshLinetypeSlots(VyDbDatabase* db) {
  VySmartPtr<VyDbSymbolTable> table = sysvarSpecialOpenTable(db->linetypeTableId());
  VyDbLinetypeTable* linetypes = VyDbLinetypeTable::cast(table.get());
  if (linetypes == nullptr)
    throw VyError_NotThatKindOfClass(table->runtimeClass(), VyDbLinetypeTable::desc());
  db->dbImpl()->m_byLayerLinetypeId = linetypes->byLayerRecordId();
  db->dbImpl()->m_byBlockLinetypeId = linetypes->byBlockRecordId();
}

} // namespace

// ---- Converters ----
void vySysVarSymbolTableConvert(const VyDbObjectId& tableId, VyResBuf* value, int32_t direction,
                                const char16_t* defaultName) {
  sysvarSpecialNeedBuffer(value);
  if (direction == 1) {
    VySmartPtr<VyDbSymbolTable> table = sysvarSpecialOpenTable(tableId);
    const VyString text = value->getString();
    VyDbObjectId id;
    if (defaultName == nullptr || text.compare(defaultName) != 0) {
      id = table->getIdByName(text);
      if (id.isNull() || id.isErased())
        throw VyError(eInvalidInput);
    }
    sysvarSpecialStoreId(value, id);
    return;
  }
  const VyDbObjectId id = value->getObjectId(tableId.database());
  VyString text;
  if (id.isNull()) {
    text = VyString(defaultName != nullptr ? defaultName : u"");
  } else {
    VySmartPtr<VyDbObject> obj = id.tryOpenObject(kVyDbForRead, true);
    if (VyDbSymbolTableRecord* record = VyDbSymbolTableRecord::cast(obj.get()))
      text = record->getName();
  }
  sysvarSpecialStoreText(value, text);
}

void vySysVarCheckIdInDictionary(const char16_t* name, const VyDbObjectId& id,
                                 const VyDbObjectId& dictionaryId) {
  VySmartPtr<VyDbDictionary> dict = sysvarSpecialOpenDictionary(dictionaryId);
  if (id.isNull() || !dict->has(id))
    throw VyError_InvalidSysvarValue(VyString(name != nullptr ? name : u""));
}

VySysVarConverter vyDbSysVarConverterFor(const VyString& name) {
  const std::u16string_view key(name.c_str(), size_t(name.length()));
  for (const SysvarSpecialConverterEntry& entry : kSysvarSpecialConverters)
    if (entry.name == key)
      return entry.converter;
  return nullptr;
}

// ---- Registration of the database's own variables ----
void vyDbSysVarRegisterDatabaseVars() {
  vyDbRegisterSysVar(VyString(u"TDCREATE"), &sysvarSpecialGetTdcreate, nullptr);
  vyDbRegisterSysVar(VyString(u"TDUPDATE"), &sysvarSpecialGetTdupdate, nullptr);
  vyDbRegisterSysVar(VyString(u"UNDOMARKS"), &sysvarSpecialGetUndomarks, nullptr);
  vyDbRegisterSysVar(VyString(u"USERS1"), &sysvarSpecialGetUsers<1>, &sysvarSpecialSetUsers<1>);
  vyDbRegisterSysVar(VyString(u"USERS2"), &sysvarSpecialGetUsers<2>, &sysvarSpecialSetUsers<2>);
  vyDbRegisterSysVar(VyString(u"USERS3"), &sysvarSpecialGetUsers<3>, &sysvarSpecialSetUsers<3>);
  vyDbRegisterSysVar(VyString(u"USERS4"), &sysvarSpecialGetUsers<4>, &sysvarSpecialSetUsers<4>);
  vyDbRegisterSysVar(VyString(u"USERS5"), &sysvarSpecialGetUsers<5>, &sysvarSpecialSetUsers<5>);
  vyDbRegisterSysVar(VyString(u"BINDTYPE"), &sysvarSpecialGetBindtype, &sysvarSpecialSetBindtype);
}

void vyDbSysVarRegisterViewportVars() {
  // Only the variables of this group that the database itself answers; the layout and viewport
  // ones come with the layout services.
  vyDbRegisterSysVar(VyString(u"DIMANNO"), &sysvarSpecialGetDimanno, nullptr);
}

// ---- Read and write by name ----
VySmartPtr<VyResBuf> VyDbDatabase::getSysVar(const VyString& name) const {
  VySmartPtr<VySysVarInfo> info = vyDbSysVarRecordByName(name);
  if (!info || info->m_getter == nullptr)
    throw VyError_UnknownSysvar(name);
  return info->m_getter(this);
}

void VyDbDatabase::setSysVar(const VyString& name, const VyResBuf* value) {
  VySmartPtr<VySysVarInfo> info = vyDbSysVarRecordByName(name);
  if (!info)
    throw VyError_UnknownSysvar(name);
  const VySysVarSetter setter = info->m_setter;
  if (setter == nullptr)
    throw VyError(eNotApplicable);
  setter(this, value);
}

// ---- Dates ----
VyDbDate VyDbDatabaseImpl::localCreationDate() const {
  return sysvarSpecialUniversalToLocal(m_hvTDUCREATE);
}

VyDbDate VyDbDatabaseImpl::localUpdateDate() const {
  return sysvarSpecialUniversalToLocal(m_hvTDUUPDATE);
}

VyDbDate VyDbDatabase::getTDCREATE() const { return dbImpl()->localCreationDate(); }

VyDbDate VyDbDatabase::getTDUPDATE() const { return dbImpl()->localUpdateDate(); }

void VyDbDatabase::initDateVariables() {
  VyDbDatabaseImpl* d = dbImpl();
  d->m_hvTDUCREATE = VyDbDate::fromKind(VyTimeStamp::kInitUniversalTime);
  // One millisecond later, carried into the next day at the last millisecond of a day.
  d->m_hvTDUUPDATE = d->m_hvTDUCREATE;
  d->m_hvTDUUPDATE.addMilliseconds(1);
  d->m_hvTDINDWG = VyDbDate(0, 1);
  d->m_hvTDUSRTIMER = VyDbDate(0, 1);
}

// ---- DIMANNO ----
bool VyDbDatabase::getDIMANNO() const {
  VyRxClass* styleClass = vyDbClassForFixedType(VyDbFixedType::kDimStyleTableRecord);
  const VyRxClass* peClass = VyDbAnnotativeObjectPE::desc();
  if (styleClass == nullptr || peClass == nullptr)
    return false;
  VySmartPtr<VyRxObject> ext = styleClass->findExtension(peClass);
  if (!ext)
    return false;
  const VyDbAnnotativeObjectPE* pe = VyDbAnnotativeObjectPE::cast(ext.get());
  if (pe == nullptr)
    throw VyError_NotThatKindOfClass(ext->runtimeClass(), peClass);
  VySmartPtr<VyDbObject> style = getDIMSTYLE().tryOpenObject(kVyDbForRead);
  if (!style)
    return false;
  return pe->annotative(style.get());
}

// ---- Cached standard ids ----
VyDbObjectId VyDbDatabase::acadRegAppId() {
  VyDbDatabaseImpl* d = dbImpl();
  if (sysvarSpecialStale(d->m_acadRegAppId)) {
    VySmartPtr<VyDbSymbolTable> table = sysvarSpecialOpenTable(regAppTableId());
    if (VyDbRegAppTable::cast(table.get()) == nullptr)
      throw VyError_NotThatKindOfClass(table->runtimeClass(), VyDbRegAppTable::desc());
    d->m_acadRegAppId = table->getIdByName(VyString(u"ACAD"));
  }
  return d->m_acadRegAppId;
}

VyDbObjectId VyDbDatabase::continuousLinetypeId() {
  VyDbDatabaseImpl* d = dbImpl();
  if (sysvarSpecialStale(d->m_continuousLinetypeId)) {
    sysvarSpecialRefreshLinetypeSlots(this);
    VySmartPtr<VyDbSymbolTable> table = sysvarSpecialOpenTable(linetypeTableId());
    d->m_continuousLinetypeId = table->getIdByName(VyString(u"Continuous"));
  }
  return d->m_continuousLinetypeId;
}

VyDbObjectId VyDbDatabase::byBlockLinetypeId() {
  VyDbDatabaseImpl* d = dbImpl();
  if (sysvarSpecialStale(d->m_byBlockLinetypeId))
    sysvarSpecialRefreshLinetypeSlots(this);
  return d->m_byBlockLinetypeId;
}

VyDbObjectId VyDbDatabase::dataLinkDictionaryId() const {
  VySmartPtr<VyDbDictionary> dict = sysvarSpecialOpenDictionary(namedObjectsDictionaryId());
  return dict->getIdByKey(VyString(u"ACAD_DATALINK"));
}

// ---- The database's own variables ----
VyString VyDbDatabase::userString(int32_t index) const {
  if (index < 1 || index > 5)
    throw VyError_InvalidIndex();
  return dbImpl()->m_sysvarUsers[index - 1];
}

void VyDbDatabase::setUserString(int32_t index, const VyString& text) {
  if (index < 1 || index > 5)
    throw VyError_InvalidIndex();
  dbImpl()->m_sysvarUsers[index - 1] = text;
}

int16_t VyDbDatabase::bindType() const { return dbImpl()->m_sysvarBindType; }

void VyDbDatabase::setBindType(int16_t value) { dbImpl()->m_sysvarBindType = value; }

int32_t VyDbDatabase::undoMarkCount() const {
  // No undo filer yet (see undoFiler), so no marks.
  return 0;
}

uint32_t VyDbDatabase::annotativeObjectCount() const { return dbImpl()->m_nAnnotativeObjects; }

// ---- Annotative objects ----
void VyDbDatabaseImpl::annotativeObjectAdded() {
  if (m_nAnnotativeObjects++ == 0)
    m_hvANNOTATIVEDWG = 1;
}

void VyDbDatabaseImpl::annotativeObjectRemoved() {
  if (m_nAnnotativeObjects == 0)
    return;
  if (--m_nAnnotativeObjects == 0)
    m_hvANNOTATIVEDWG = 0;
}
