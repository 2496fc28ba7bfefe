#include "kit/database/services/VyDbDimVarData.h"

#include <cmath>

#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/tables/VyDbLinetypeTable.h"
#include "kit/database/tables/VyDbLinetypeTableRecord.h"
#include "kit/database/objects/VyDbObject.h"
#include "kit/database/tables/VyDbSymbolTable.h"
#include "kit/database/tables/VyDbSymbolTables.h"
#include "kit/database/services/VyDbSymbolUtil.h"
#include "kit/database/tables/VyDbTextStyleTableRecord.h"
#include "kit/runtime/VyError.h"
#include "kit/database/dictionaries/VyResBuf.h"

namespace {

// Defaults by kind: Str, Id and Clr have one default each.
inline int16_t dimVarDefault_I16(double v) { return static_cast<int16_t>(v); }
inline uint8_t dimVarDefault_Bool(double v) { return static_cast<uint8_t>(v); }
inline uint8_t dimVarDefault_U8(double v) { return static_cast<uint8_t>(v); }
inline double dimVarDefault_Dbl(double v) { return v; }
inline int32_t dimVarDefault_LW(double v) { return static_cast<int32_t>(v); }
inline VyString dimVarDefault_Str(double) { return VyString(); }
inline VyDbObjectId dimVarDefault_Id(double) { return VyDbObjectId(); }
inline VyCmColor dimVarDefault_Clr(double) { return VyCmColor(VyCmEntityColor::kByBlock); }

// ---- Value to extended-data buffer --------------------------------------------------------------

VySmartPtr<VyResBuf> dimVarInt16Buffer(int16_t value) {
  VySmartPtr<VyResBuf> rb = VyResBuf::createWithType(1070);
  rb->setInt16(value);
  return rb;
}
VySmartPtr<VyResBuf> dimVarToXData_I16(int16_t v) { return dimVarInt16Buffer(v); }
VySmartPtr<VyResBuf> dimVarToXData_Bool(uint8_t v) { return dimVarInt16Buffer(v != 0 ? 1 : 0); }
VySmartPtr<VyResBuf> dimVarToXData_U8(uint8_t v) { return dimVarInt16Buffer(v); }
VySmartPtr<VyResBuf> dimVarToXData_LW(int32_t v) {
  return dimVarInt16Buffer(static_cast<int16_t>(v));
}
VySmartPtr<VyResBuf> dimVarToXData_Clr(const VyCmColor& v) {
  return dimVarInt16Buffer(v.colorIndex());
}
VySmartPtr<VyResBuf> dimVarToXData_Dbl(double v) {
  VySmartPtr<VyResBuf> rb = VyResBuf::createWithType(1040);
  rb->setDouble(v);
  return rb;
}
VySmartPtr<VyResBuf> dimVarToXData_Str(const VyString& v) {
  VySmartPtr<VyResBuf> rb = VyResBuf::createWithType(1000);
  rb->setString(v);
  return rb;
}
VySmartPtr<VyResBuf> dimVarToXData_Id(const VyDbObjectId& v) {
  VySmartPtr<VyResBuf> rb = VyResBuf::createWithType(1005);
  rb->setHandle(v.isNull() ? VyDbHandle() : v.handle());
  return rb;
}

// ---- Buffer to value (the field is assigned only after the read succeeded) ---------------------

void dimVarFromResBuf_I16(const VyResBuf* rb, VyDbDatabase*, int16_t& f) { f = rb->getInt16(); }
void dimVarFromResBuf_LW(const VyResBuf* rb, VyDbDatabase*, int32_t& f) {
  f = static_cast<int32_t>(rb->getInt16());
}
void dimVarFromResBuf_Bool(const VyResBuf* rb, VyDbDatabase*, uint8_t& f) {
  f = rb->getBool() ? 1 : 0;
}
void dimVarFromResBuf_U8(const VyResBuf* rb, VyDbDatabase*, uint8_t& f) {
  f = static_cast<uint8_t>(rb->getInt8());
}
void dimVarFromResBuf_Dbl(const VyResBuf* rb, VyDbDatabase*, double& f) { f = rb->getDouble(); }
void dimVarFromResBuf_Str(const VyResBuf* rb, VyDbDatabase*, VyString& f) { f = rb->getString(); }
void dimVarFromResBuf_Id(const VyResBuf* rb, VyDbDatabase* db, VyDbObjectId& f) {
  f = rb->getObjectId(db);
}
void dimVarFromResBuf_Clr(const VyResBuf* rb, VyDbDatabase*, VyCmColor& f) {
  if (rb->restype() == VyResBuf::kRtColor) {
    f = rb->getColor();
    return;
  }
  if (rb->valueKind() != kindInt16)
    throw VyError(eInvalidResBuf);
  int16_t index = rb->getInt16();
  // A negative index or one above "none" counts as by block.
  if ((static_cast<uint16_t>(index) & 0x8000u) != 0 || index > 257)
    index = 0;
  VyCmColor color;
  color.setColorIndex(index);
  f = color;
}

// ---- Audit --------------------------------------------------------------------------------------

// What every check of one audit shares: where to report, how to name the variable, whether to
// repair.
class DimVarAuditContext {
public:
  DimVarAuditContext(VyDbAuditInfo* audit, VyDbDatabase* db, const VyDbObject* record)
      : m_pAudit(audit), m_pDb(db), m_pRecord(record),
        m_pHost(db ? db->getHostServices() : vyDbDefaultHostServices()) {}

  bool fixes() const { return m_pAudit->fixesErrors(); }
  VyDbDatabase* database() const { return m_pDb; }
  VyDbHostAppServices* host() const { return m_pHost; }

  // Reports one invalid variable and counts it; true when the caller is to repair it.
  bool report(const char16_t* variable, const VyString& validation, const VyString& remedy) {
    VyString owner, value;
    if (m_pRecord) {
      owner = vyDbObjectDescription(m_pRecord);
      value = m_pHost->formatMessage(eNamedValue, variable);
    } else {
      owner = m_pHost->formatMessage(eDatabaseHeader);
      value = m_pHost->formatMessage(eSystemVariable, variable);
    }
    m_pAudit->printError(owner, value, validation, remedy);
    m_pAudit->countErrorsFound(1);
    if (!fixes())
      return false;
    m_pAudit->countErrorsFixed(1);
    return true;
  }

  VyString message(int32_t number) const { return m_pHost->formatMessage(number); }
  VyString messageInts(int32_t number, int a, int b = 0) const {
    return m_pHost->formatMessage(number, a, b);
  }
  VyString messageReal(int32_t number, double a) const { return m_pHost->formatMessage(number, a); }
  VyString messageReals(int32_t number, double a, double b) const {
    return m_pHost->formatMessage(number, a, b);
  }

private:
  VyDbAuditInfo* m_pAudit;
  VyDbDatabase* m_pDb;
  const VyDbObject* m_pRecord;
  VyDbHostAppServices* m_pHost;
};

template <class T>
void dimVarCheck_None(DimVarAuditContext&, const char16_t*, T&, const T&, double, double) {}

void dimVarCheck_R16(DimVarAuditContext& c, const char16_t* n, int16_t& f, const int16_t& d,
                     double lo, double hi) {
  if (f >= lo && f <= hi)
    return;
  if (c.report(n, c.messageInts(eNotIntegerInRange, int(lo), int(hi)),
               c.messageInts(eSetToInteger, d)))
    f = d;
}

void dimVarCheck_R16U(DimVarAuditContext& c, const char16_t* n, int16_t& f, const int16_t& d,
                      double lo, double hi) {
  const uint16_t u = static_cast<uint16_t>(f);
  if (u >= lo && u <= hi)
    return;
  if (c.report(n, c.messageInts(eNotIntegerInRange, int(lo), int(hi)),
               c.messageInts(eSetToInteger, d)))
    f = d;
}

void dimVarCheck_R8(DimVarAuditContext& c, const char16_t* n, uint8_t& f, const uint8_t& d,
                    double lo, double hi) {
  if (f >= lo && f <= hi)
    return;
  if (c.report(n, c.messageInts(eNotIntegerInRange, int(lo), int(hi)),
               c.messageInts(eSetToInteger, d)))
    f = d;
}

void dimVarCheck_B01(DimVarAuditContext& c, const char16_t* n, uint8_t& f, const uint8_t& d, double,
                     double) {
  if (f <= 1)
    return;
  if (c.report(n, c.message(eInvalid), c.message(d != 0 ? eSetToTrue : eSetToFalse)))
    f = d;
}

// The double checks also refuse a NaN, which no comparison would catch.
void dimVarCheck_GE0(DimVarAuditContext& c, const char16_t* n, double& f, const double& d, double,
                     double) {
  if (f >= 0.0)
    return;
  if (c.report(n, c.message(eNotNonNegative), c.messageReal(eSetToReal, d)))
    f = d;
}

void dimVarCheck_GT0(DimVarAuditContext& c, const char16_t* n, double& f, const double& d, double,
                     double) {
  if (f > 0.0)
    return;
  if (c.report(n, c.message(eNotPositive), c.messageReal(eSetToReal, d)))
    f = d;
}

// The range checks report and repair like the others, so that one bad value does not end the
// audit of the variables after it.
void dimVarCheck_RD(DimVarAuditContext& c, const char16_t* n, double& f, const double& d, double lo,
                    double hi) {
  if (f >= lo && f <= hi)
    return;
  if (c.report(n, c.messageReals(eNotRealInRange, lo, hi), c.messageReal(eSetToReal, d)))
    f = d;
}

void dimVarCheck_RDS(DimVarAuditContext& c, const char16_t* n, double& f, const double& d,
                     double lo, double hi) {
  constexpr double kSlack = 1e-10;
  if (f >= lo - kSlack && f <= hi + kSlack)
    return;
  if (c.report(n, c.messageReals(eNotRealInRange, lo, hi), c.messageReal(eSetToReal, d)))
    f = d;
}

bool dimVarIsLineweight(int32_t v) {
  static constexpr int16_t kWeights[] = {0,  5,  9,  13, 15, 18,  20,  25,  30,  35,  40,  50,
                                         53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};
  if (v >= -3 && v <= -1)
    return true;
  for (int16_t w : kWeights)
    if (v == w)
      return true;
  return false;
}

void dimVarCheck_LWT(DimVarAuditContext& c, const char16_t* n, int32_t& f, const int32_t& d, double,
                     double) {
  if (dimVarIsLineweight(f))
    return;
  if (c.report(n, c.message(eInvalid), c.messageInts(eSetToInteger, d)))
    f = d;
}

// A colour that the drawing can hold: by layer, by block, none, a true colour, a pen, or an index
// colour of 1..255.
bool dimVarIsValidColor(const VyCmColor& color) {
  switch (color.colorMethod()) {
  case VyCmEntityColor::kByLayer:
  case VyCmEntityColor::kByBlock:
  case VyCmEntityColor::kByColor:
  case VyCmEntityColor::kByPen:
  case VyCmEntityColor::kNone:
    return true;
  case VyCmEntityColor::kByACI: {
    const uint32_t index = color.color() & 0xFFFFu;
    return index >= 1 && index <= 255;
  }
  default:
    return false;
  }
}

void dimVarCheck_CLR(DimVarAuditContext& c, const char16_t* n, VyCmColor& f, const VyCmColor& d,
                     double, double) {
  if (dimVarIsValidColor(f))
    return;
  if (c.report(n, VyString(), VyString()))
    f = d;
}

// The symbol table that holds the id's record, opened for read; null when the table is missing.
VySmartPtr<VyDbSymbolTable> dimVarOpenTable(const VyDbObjectId& tableId) {
  VySmartPtr<VyDbObject> object;
  if (tableId.isNull() || tableId.openObjectCore(object, kVyDbForRead) != eOk)
    return VySmartPtr<VyDbSymbolTable>();
  return VySmartPtr<VyDbSymbolTable>(VyDbSymbolTable::cast(object.get()));
}

// Whether the id names a live record of the table's own record class.
bool dimVarIsRecordOf(const VyDbObjectId& tableId, const VyDbObjectId& id) {
  VySmartPtr<VyDbSymbolTable> table = dimVarOpenTable(tableId);
  if (!table || !table->containsId(id))
    return false;
  VySmartPtr<VyDbObject> object;
  if (id.openObjectCore(object, kVyDbForRead) != eOk || !object)
    return false;
  return table->isRecordClass(object->runtimeClass());
}

void dimVarCheck_BLK(DimVarAuditContext& c, const char16_t* n, VyDbObjectId& f, const VyDbObjectId&,
                     double, double) {
  if (f.isNull() || (c.database() && dimVarIsRecordOf(c.database()->blockTableId(), f)))
    return;
  if (c.report(n, c.message(eInvalid), c.message(eSetToNull)))
    f = VyDbObjectId();
}

void dimVarCheck_TXS(DimVarAuditContext& c, const char16_t* n, VyDbObjectId& f, const VyDbObjectId&,
                     double, double) {
  if (f.isNull())
    return;
  VyString validation;
  try {
    VySmartPtr<VyDbObject> object = f.openOrThrow(kVyDbForRead, false);
    VySmartPtr<VyDbTextStyleTableRecord> style(object);
    VySmartPtr<VyDbSymbolTable> table =
        dimVarOpenTable(c.database() ? c.database()->textStyleTableId() : VyDbObjectId());
    if (style->isShapeFile())
      validation = c.message(eIsShapeFile);
    else if (!table || !table->containsId(f))
      validation = c.message(eIsNotInTable);
    else
      return;
  } catch (const VyError& e) {
    validation = e.description();
  }
  if (c.report(n, validation, VyString(u"Standard")))
    f = vyDbStandardTextStyleId(c.database());
}

void dimVarCheck_LTP(DimVarAuditContext& c, const char16_t* n, VyDbObjectId& f, const VyDbObjectId&,
                     double, double) {
  if (f.isNull())
    return;
  const VyDbObjectId tableId = c.database() ? c.database()->linetypeTableId() : VyDbObjectId();
  if (dimVarIsRecordOf(tableId, f))
    return;
  if (!c.report(n, c.message(eInvalid), VyString(u"ByLayer")))
    return;
  VyDbObjectId byLayer;
  VySmartPtr<VyDbSymbolTable> table = dimVarOpenTable(tableId);
  if (const VyDbLinetypeTable* linetypes = VyDbLinetypeTable::cast(table.get()))
    byLayer = linetypes->byLayerRecordId();
  f = byLayer;
}

constexpr int16_t kDimVarXDataTypeCodes[] = {1000, 1005, 1040, 1070, 1090};
constexpr int16_t kDimVarRoundTripCodes[] = {1, 340, 40, 70, 90, 3};

} // namespace

VyDbDimVarData::VyDbDimVarData() { setDefaults(false); }

VyDbDimVarData::~VyDbDimVarData() = default;

void VyDbDimVarData::setDefaults(bool metric) {
#define VY_DIMVAR_SET_DEFAULT(Name, acc, code, Kind, imp, met, check, lo, hi)                      \
  m_##Name = metric ? dimVarDefault_##Kind(met) : dimVarDefault_##Kind(imp);
  VY_DIMVAR_LIST(VY_DIMVAR_SET_DEFAULT)
#undef VY_DIMVAR_SET_DEFAULT
}

int16_t VyDbDimVarData::dimfit() const {
  // Any pair outside the older variable's range, negative values included, reads as 3.
  if (m_Dimatfit < 0 || m_Dimatfit > 3 || m_Dimtmove < 0 || m_Dimtmove > 2)
    return 3;
  return m_Dimtmove == 0 ? m_Dimatfit : int16_t(m_Dimtmove == 1 ? 4 : 5);
}

void VyDbDimVarData::setDimfit(int16_t value) {
  static constexpr int16_t kAtfit[] = {0, 1, 2, 3, 3, 3};
  static constexpr int16_t kTmove[] = {0, 0, 0, 0, 1, 2};
  if (value >= 0 && value <= 5) {
    m_Dimatfit = kAtfit[value];
    m_Dimtmove = kTmove[value];
  } else {
    m_Dimatfit = 3;
    m_Dimtmove = 0;
  }
}

int16_t VyDbDimVarData::dimunit() const {
  if (m_Dimlunit < 1 || m_Dimlunit > 6 || m_Dimfrac < 0 || m_Dimfrac > 2)
    return 2;
  static constexpr int16_t kStacked[] = {1, 2, 3, 4, 5, 8};
  static constexpr int16_t kFree[] = {1, 2, 3, 6, 7, 8};
  return m_Dimfrac == 2 ? kFree[m_Dimlunit - 1] : kStacked[m_Dimlunit - 1];
}

void VyDbDimVarData::setDimunit(int16_t value) {
  static constexpr int16_t kLunit[] = {1, 2, 3, 4, 5, 4, 5, 6};
  static constexpr int16_t kFrac[] = {0, 0, 0, 0, 0, 2, 2, 0};
  if (value >= 1 && value <= 8) {
    m_Dimlunit = kLunit[value - 1];
    m_Dimfrac = kFrac[value - 1];
  } else {
    m_Dimlunit = 2;
    m_Dimfrac = 2;
  }
}

VySmartPtr<VyResBuf> VyDbDimVarData::getAsXData(int32_t groupCode) const {
  switch (groupCode) {
#define VY_DIMVAR_TO_XDATA(Name, acc, code, Kind, imp, met, check, lo, hi)                         \
  case code:                                                                                       \
    return dimVarToXData_##Kind(m_##Name);
    VY_DIMVAR_LIST(VY_DIMVAR_TO_XDATA)
#undef VY_DIMVAR_TO_XDATA
  default:
    return VySmartPtr<VyResBuf>();
  }
}

void VyDbDimVarData::setFromResBuf(int32_t groupCode, const VyResBuf* buffer,
                                   VyDbDatabase* database) {
  if (!buffer)
    throw VyError(eInvalidResBuf);
  switch (groupCode) {
#define VY_DIMVAR_FROM_RESBUF(Name, acc, code, Kind, imp, met, check, lo, hi)                      \
  case code: {                                                                                     \
    VY_DIMVAR_FIELD_##Kind value = m_##Name;                                                       \
    dimVarFromResBuf_##Kind(buffer, database, value);                                              \
    m_##Name = value;                                                                              \
    return;                                                                                        \
  }
    VY_DIMVAR_LIST(VY_DIMVAR_FROM_RESBUF)
#undef VY_DIMVAR_FROM_RESBUF
  case 5:
    m_Dimblk = vyDimArrowIdFromResBuf(buffer, database);
    return;
  case 6:
    m_Dimblk1 = vyDimArrowIdFromResBuf(buffer, database);
    return;
  case 7:
    m_Dimblk2 = vyDimArrowIdFromResBuf(buffer, database);
    return;
  default:
    return;
  }
}

void VyDbDimVarData::audit(VyDbAuditInfo* audit, VyDbDatabase* database, const VyDbObject* record) {
  this->audit(audit, database, record, vyDbMeasurementOf(database) != 0);
}

void VyDbDimVarData::audit(VyDbAuditInfo* audit, VyDbDatabase* database, const VyDbObject* record,
                           bool metric) {
  if (!audit)
    return;
  DimVarAuditContext context(audit, database, record);
#define VY_DIMVAR_AUDIT(Name, acc, code, Kind, imp, met, check, lo, hi)                            \
  {                                                                                                \
    const VY_DIMVAR_FIELD_##Kind def =                                                             \
        metric ? dimVarDefault_##Kind(met) : dimVarDefault_##Kind(imp);                            \
    dimVarCheck_##check(context, u"" #Name, m_##Name, def, lo, hi);                                \
  }
  VY_DIMVAR_LIST(VY_DIMVAR_AUDIT)
#undef VY_DIMVAR_AUDIT
}

VyDbObjectId vyDimArrowIdFromResBuf(const VyResBuf* buffer, VyDbDatabase* database) {
  if (!buffer)
    throw VyError(eInvalidResBuf);
  const VyString name = buffer->getString();
  if (!database)
    throw VyError(eNoDatabase);
  if (name.isEmpty() || name.compare(u".") == 0)
    return VyDbObjectId();
  VySmartPtr<VyDbSymbolTable> blocks = dimVarOpenTable(database->blockTableId());
  if (blocks) {
    VyDbObjectId id;
    if (blocks->getAt(name, id) == eOk)
      return id;
    if (name.getAt(0) != u'_') {
      VyString underscored(u"_");
      underscored += name;
      if (blocks->getAt(underscored, id) == eOk)
        return id;
    }
  }
  throw VyError(eNotImplementedYet,
                "the predefined arrowhead block \"%ls\" would be made by the "
                "entities module",
                name);
}

const int16_t* vyXDataTypeCodes() { return kDimVarXDataTypeCodes; }

const int16_t* vyXrecordRoundTripCodes() { return kDimVarRoundTripCodes; }
