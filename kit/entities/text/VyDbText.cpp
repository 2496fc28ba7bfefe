// The single-line text: class record, construction, properties with their checks, the text
// style reference, the close hook and the audit.
#include "kit/entities/text/VyDbText.h"

#include <cmath>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/objects/VyDbFixedTypes.h"
#include "kit/database/objects/VyDbRxMembers.h"
#include "kit/database/tables/VyDbSymbolTable.h"
#include "kit/database/tables/VyDbTextStyleTableRecord.h"
#include "kit/entities/fields/VyDbField.h"
#include "kit/entities/text/VyDbTextExtentsService.h"
#include "kit/entities/text/VyDbTextImpl.h"
#include "kit/entities/text/VyDbTextObjectContextData.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector3d.h"
#include "kit/geometry/handles/VyGePlane.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyTextConv.h"

namespace {

constexpr double kDbTextTwoPi = 6.28318530717958647692;
constexpr double kDbTextPi = 3.14159265358979323846;
// 85 degrees: the steepest slant a text may have.
constexpr double kDbTextMaxOblique = 1.4835298641951802;
constexpr double kDbTextRotationLimit = 1e16;

VyDbTextImpl* dbTextReadable(const VyDbText* text) {
  return static_cast<VyDbTextImpl*>(static_cast<VyDbEntityImpl*>(text->checkReadable()));
}

VyDbTextImpl* dbTextWritable(VyDbText* text) {
  text->checkWritable();
  return VyDbTextImpl::getImpl(text);
}

bool dbTextIsZAxis(const VyGeVector3d& n) {
  return std::fabs(n.x) <= 1e-10 && std::fabs(n.y) <= 1e-10 && std::fabs(n.z - 1.0) <= 1e-10;
}

VyGePoint3d dbTextToWcs(const VyGePoint3d& ocs, const VyGeVector3d& normal) {
  if (dbTextIsZAxis(normal))
    return ocs;
  VyGePoint3d p = ocs;
  return p.transformBy(VyGeMatrix3d::planeToWorldFrame(normal));
}

VyGePoint3d dbTextToOcs(const VyGePoint3d& wcs, const VyGeVector3d& normal) {
  if (dbTextIsZAxis(normal))
    return wcs;
  VyGePoint3d p = wcs;
  return p.transformBy(VyGeMatrix3d::worldToPlaneFrame(normal));
}

bool dbTextFinite(const VyGePoint3d& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// A value that is no finite number cannot be stored: every placement computed from it would be
// NaN.
void dbTextRequireFinite(double value) {
  if (!std::isfinite(value))
    throw VyError(eInvalidInput);
}

} // namespace

// ---- Class record -------------------------------------------------------------------------------

VY_DB_DEFINE_MEMBERS_OWN_INIT(VyDbText, VyDbEntity)

// The helper classes are registered with the text unless someone registered them before; the
// text removes only what it registered.
namespace {
bool g_dbTextOwnsExtentsClass = false;
bool g_dbTextOwnsContextDataClass = false;
} // namespace

void VyDbText::rxInit() {
  if (!VyDbTextExtentsService::desc()) {
    VyDbTextExtentsService::rxInit();
    g_dbTextOwnsExtentsClass = true;
  }
  if (!VyDbTextObjectContextData::desc() && VyDbAnnotScaleObjectContextData::desc()) {
    VyDbTextObjectContextData::rxInit();
    g_dbTextOwnsContextDataClass = true;
  }
  g_pDesc = VyDbFixedTypeClassMap::registerClass(
      VyDbFixedType::kText, VyDbEntity::desc(), vyDbPseudoConstructor<VyDbText>,
      VyString(u"AcDbText"), VyString(u"TEXT"), vyDwgNumber(VyDwgRelease::kR13), 0, 0, 387);
}

void VyDbText::rxUninit() {
  if (!g_pDesc)
    return;
  g_pDesc = nullptr;
  VyDbFixedTypeClassMap::unregisterClass(VyDbFixedType::kText);
  if (g_dbTextOwnsExtentsClass)
    VyDbTextExtentsService::rxUninit();
  if (g_dbTextOwnsContextDataClass)
    VyDbTextObjectContextData::rxUninit();
  g_dbTextOwnsExtentsClass = false;
  g_dbTextOwnsContextDataClass = false;
}

// ---- Construction -------------------------------------------------------------------------------

VyDbTextImpl::VyDbTextImpl(VyDbText* text) : m_pText(text) {
  // Every text can carry per-annotation-scale data.
  createContextDataManager();
}
VyDbTextImpl::~VyDbTextImpl() = default;

VyDbTextImpl* VyDbTextImpl::getImpl(const VyDbText* text) {
  return text ? static_cast<VyDbTextImpl*>(static_cast<VyDbEntityImpl*>(text->impl())) : nullptr;
}

VyDbText::VyDbText() : VyDbEntity(new VyDbTextImpl(this)) {}
VyDbText::VyDbText(VyDbTextImpl* impl) : VyDbEntity(impl) {}
VyDbText::VyDbText(const VyGePoint3d& position, const VyString& text, const VyDbObjectId& style,
                   double height, double rotation)
    : VyDbText() {
  setPosition(position);
  setTextString(text);
  setTextStyle(style);
  if (height > 0.0)
    setHeight(height);
  setRotation(rotation);
}
VyDbText::~VyDbText() = default;

VyDbTextImpl* VyDbText::textImpl() const { return VyDbTextImpl::getImpl(this); }

// ---- Points -------------------------------------------------------------------------------------

void VyDbTextImpl::setPosition(const VyGePoint3d& ocsPoint) {
  m_position.set(ocsPoint.x, ocsPoint.y);
  m_elevation = ocsPoint.z;
}

void VyDbTextImpl::setAlignmentPoint(const VyGePoint3d& ocsPoint) {
  m_alignmentPoint.set(ocsPoint.x, ocsPoint.y);
  m_elevation = ocsPoint.z;
}

VyGePoint3d VyDbText::position() const {
  const VyDbTextImpl* d = dbTextReadable(this);
  return dbTextToWcs(d->effectivePoint(this, false), d->normal());
}

void VyDbText::setPosition(const VyGePoint3d& position) {
  if (!dbTextFinite(position))
    throw VyError(eInvalidInput);
  VyDbTextImpl* d = dbTextWritable(this);
  d->storePoint(this, dbTextToOcs(position, d->normal()), false);
}

VyGePoint3d VyDbText::alignmentPoint() const {
  const VyDbTextImpl* d = dbTextReadable(this);
  return dbTextToWcs(d->effectivePoint(this, true), d->normal());
}

void VyDbText::setAlignmentPoint(const VyGePoint3d& point) {
  if (!dbTextFinite(point))
    throw VyError(eInvalidInput);
  VyDbTextImpl* d = dbTextWritable(this);
  d->storePoint(this, dbTextToOcs(point, d->normal()), true);
}

// ---- Plane --------------------------------------------------------------------------------------

VyGeVector3d VyDbText::normal() const { return dbTextReadable(this)->normal(); }

void VyDbText::setNormal(const VyGeVector3d& normal) {
  if (!(normal.length() > 1e-10))
    throw VyError(eInvalidInput);
  dbTextWritable(this)->VyDb2dEntityImpl::setNormal(normal);
}

double VyDbText::thickness() const { return dbTextReadable(this)->thickness(); }

void VyDbText::setThickness(double thickness) {
  dbTextRequireFinite(thickness);
  dbTextWritable(this)->setThickness(thickness);
}

VyResult VyDbText::getPlane(VyGePlane& plane, int32_t& kind) const {
  plane.set(position(), normal());
  kind = 1;
  return eOk;
}

// ---- Shape of the characters --------------------------------------------------------------------

double VyDbText::oblique() const { return dbTextReadable(this)->m_oblique; }

void VyDbText::setOblique(double angle) {
  // Into [0, 2π), then into [-π, π): 350 degrees is stored as -10 degrees.
  double a = angle - std::floor(angle / kDbTextTwoPi) * kDbTextTwoPi;
  if (a >= kDbTextPi)
    a -= kDbTextTwoPi;
  if (!(std::fabs(a) <= kDbTextMaxOblique))
    throw VyError(eInvalidInput);
  dbTextWritable(this)->m_oblique = a;
}

double VyDbText::rotation() const { return dbTextReadable(this)->effectiveRotation(this); }

void VyDbText::setRotation(double angle) {
  if (std::isnan(angle) || angle == -HUGE_VAL)
    throw VyError(eInvalidInput);
  VyDbTextImpl* d = dbTextWritable(this);
  const double stored = angle > kDbTextRotationLimit ? 0.0 : angle;
  VySmartPtr<VyDbTextObjectContextData> c = d->currentContextData(this);
  if (c)
    c->setRotation(stored);
  if (!c || c->isDefaultContextData())
    d->m_rotation = stored;
}

double VyDbText::height() const {
  const VyDbTextImpl* d = dbTextReadable(this);
  double current = 1.0, standard = 1.0;
  return d->heightScales(this, current, standard) ? d->m_height * standard / current : d->m_height;
}

void VyDbText::setHeight(double height) {
  if (!(height > 0.0) || !std::isfinite(height))
    throw VyError(eInvalidInput);
  VyDbTextImpl* d = dbTextWritable(this);
  double current = 1.0, standard = 1.0;
  d->m_height = d->heightScales(this, current, standard) ? height * current / standard : height;
}

double VyDbText::widthFactor() const { return dbTextReadable(this)->m_widthFactor; }

void VyDbText::setWidthFactor(double factor) {
  dbTextRequireFinite(factor);
  dbTextWritable(this)->m_widthFactor = factor;
}

bool VyDbText::isMirroredInX() const { return dbTextReadable(this)->isMirroredInX(); }

void VyDbText::mirrorInX(bool mirror) {
  VyDbTextImpl* d = dbTextWritable(this);
  d->m_generationFlags = mirror ? uint8_t(d->m_generationFlags | VyDbTextImpl::kMirroredInX)
                                : uint8_t(d->m_generationFlags & ~VyDbTextImpl::kMirroredInX);
}

bool VyDbText::isMirroredInY() const { return dbTextReadable(this)->isMirroredInY(); }

void VyDbText::mirrorInY(bool mirror) {
  VyDbTextImpl* d = dbTextWritable(this);
  d->m_generationFlags = mirror ? uint8_t(d->m_generationFlags | VyDbTextImpl::kMirroredInY)
                                : uint8_t(d->m_generationFlags & ~VyDbTextImpl::kMirroredInY);
}

// ---- Alignment modes ----------------------------------------------------------------------------

VyDbTextHorzMode VyDbText::horizontalMode() const {
  return VyDbTextHorzMode(dbTextReadable(this)->effectiveHorizontalMode(this));
}

void VyDbText::setHorizontalMode(VyDbTextHorzMode mode) {
  VyDbTextImpl* d = dbTextWritable(this);
  VySmartPtr<VyDbTextObjectContextData> c = d->currentContextData(this);
  if (c)
    c->setHorizontalMode(mode);
  if (!c || c->isDefaultContextData())
    d->m_horizontalMode = uint8_t(mode);
}

VyDbTextVertMode VyDbText::verticalMode() const {
  return VyDbTextVertMode(dbTextReadable(this)->m_verticalMode);
}

void VyDbText::setVerticalMode(VyDbTextVertMode mode) {
  dbTextWritable(this)->m_verticalMode = uint8_t(mode);
}

bool VyDbText::isDefaultAlignment() const {
  const VyDbTextImpl* d = dbTextReadable(this);
  const int32_t h = d->effectiveHorizontalMode(this);
  return (h == kVyDbTextLeft && d->m_verticalMode == kVyDbTextBase) || h == kVyDbTextMid;
}

// ---- Text ---------------------------------------------------------------------------------------

void VyDbTextImpl::setTextString(const VyString& text) {
  m_text = text.find(u"\\U+") >= 0 ? vyDecodeUnicodeEscapes(text) : text;
}

VyString VyDbText::textString() const { return dbTextReadable(this)->textString(); }

void VyDbText::setTextString(const VyString& text) {
  VyDbTextImpl* d = dbTextWritable(this);
  d->setTextString(text);
  // The text given last is plain text: a field that filled it goes.
  // The base removal, not this class's, which would put the field's text back; it also drops
  // the list entry and a field dictionary left empty.
  if (!d->m_id.isNull() && hasFields()) {
    VyDbObjectId fieldId;
    if (VySmartPtr<VyDbObject> field = getField(VyString(u"TEXT"), kVyDbForRead))
      fieldId = field->objectId();
    if (!fieldId.isNull() && VyDbObject::removeField(fieldId) == eOk)
      if (VySmartPtr<VyDbObject> field = fieldId.tryOpenObject(kVyDbForWrite))
        field->erase();
  }
}

// ---- Text style ---------------------------------------------------------------------------------

VyDbObjectId VyDbText::textStyle() const { return dbTextReadable(this)->resolveTextStyle(); }

void VyDbText::setTextStyle(const VyDbObjectId& styleId) {
  dbTextWritable(this)->setTextStyleId(styleId);
}

VyDbObjectId vyDbFirstLiveTextStyleId(VyDbDatabase* database) {
  if (!database || database->textStyleTableId().isNull())
    return VyDbObjectId();
  return database->firstTextStyleId();
}

VyString vyDbTextStyleNameOf(const VyDbObjectId& styleId) {
  if (styleId.isNull())
    return VyString();
  VySmartPtr<VyDbObject> object = styleId.tryOpenObject(kVyDbForRead, true);
  const VyDbTextStyleTableRecord* record = VyDbTextStyleTableRecord::cast(object.get());
  return record ? record->getName() : VyString();
}

bool vyDbTextStyleIdByName(VyDbDatabase* database, VyDbDxfFiler* filer, const VyDbObject* object,
                           const VyString& name, VyDbObjectId& styleId) {
  VyDbDatabase* db = database ? database : (filer ? filer->database() : nullptr);
  if (!db)
    throw VyError(eNoDatabase);
  if (!db->textStyleTableId().isNull()) {
    VySmartPtr<VyDbObject> tableObject = db->textStyleTableId().tryOpenObject(kVyDbForRead);
    if (const VyDbSymbolTable* table = VyDbSymbolTable::cast(tableObject.get())) {
      VyDbObjectId found;
      if (!name.isEmpty() && table->getAt(name, found) == eOk && !found.isNull()) {
        styleId = found;
        return true;
      }
    }
  }
  if (VyDbAuditInfo* audit = filer ? filer->controllerAuditInfo() : nullptr) {
    audit->printError(object, VyString().format(u"TextStyle (%ls)", name.c_str()),
                      VyString(u"Invalid"), VyString(u"Set to Default"));
    audit->countErrorsFound(1);
    audit->countErrorsFixed(1);
  }
  return false;
}

// ---- Database defaults and close ----------------------------------------------------------------

void VyDbText::setDatabaseDefaultsHook(VyDbDatabase* database, bool doSubents) {
  VyDbEntity::setDatabaseDefaultsHook(database, doSubents);
  if (!database)
    return;
  VyDbTextImpl* d = textImpl();
  if (d->storedTextStyleId().isNull())
    d->setTextStyleId(database->getTEXTSTYLE());
  const double size = database->getTEXTSIZE();
  if (std::fabs(d->m_height) <= 1e-10 && size > 0.0 && std::isfinite(size))
    d->m_height = size;
}

namespace {

// A text with a "TEXT" field shows the field's evaluated text; another kind of object there is
// refused.
void dbTextTakeFieldText(VyDbText* text) {
  if (!text->hasFields())
    return;
  VySmartPtr<VyDbObject> stored = text->getField(VyString(u"TEXT"), kVyDbForRead);
  if (!stored)
    return;
  const VyDbField* field = VyDbField::cast(stored.get());
  if (!field)
    throw VyError(eNotThatKindOfClass);
  text->textImpl()->m_text = field->getFieldCode(VyDbField::kEvaluatedText);
}

} // namespace

void VyDbText::subClose() {
  VyDbEntity::subClose();
  VyDbDatabase* db = database();
  if (!db || !isWriteEnabled() || !isModified() || isUndoing() || isErased() ||
      db->isRecomputeSuppressed())
    return;
  try {
    adjustAlignment(db);
  } catch (const VyError& e) {
    // Without a way to measure text (no font layer) the insertion point stays as it was; the
    // next close after fonts are available places it.
    if (e.code() != eNotImplementedYet)
      throw;
  }
  dbTextTakeFieldText(this);
}

// ---- Audit --------------------------------------------------------------------------------------

void VyDbTextImpl::auditObject(VyDbObject* object, VyDbAuditInfo* audit) {
  VyDbEntityImpl::auditObject(object, audit);
  if (!audit)
    return;
  const bool fix = audit->fixErrors();
  VyDbDatabase* db = m_pDatabase;
  auto writable = [object] {
    if (!object->isWriteEnabled())
      object->promoteToWrite();
  };
  int32_t problems = 0;

  if (!(m_height > 1e-10)) {
    double size = db ? db->getTEXTSIZE() : 0.2;
    if (!(size > 1e-10) || !std::isfinite(size))
      size = 0.2;
    audit->printError(object, VyString().format(u"Height (%g)", m_height), VyString(u"Not >0"),
                      VyString().format(u"Set to %g", size));
    ++problems;
    if (fix) {
      writable();
      m_height = size;
    }
  }
  if (!(m_widthFactor > 1e-10) || !std::isfinite(m_widthFactor)) {
    audit->printError(object, VyString().format(u"WidthFactor (%g)", m_widthFactor),
                      VyString(u"Not >0"), VyString().format(u"Set to %g", 1.0));
    ++problems;
    if (fix) {
      writable();
      m_widthFactor = 1.0;
    }
  }
  {
    double a = m_oblique - std::floor(m_oblique / kDbTextTwoPi) * kDbTextTwoPi;
    const double distance = a > kDbTextPi ? kDbTextTwoPi - a : a;
    if (!(distance <= kDbTextMaxOblique)) {
      audit->printError(object,
                        VyString().format(u"ObliqueAngle (%g)", m_oblique * 180.0 / kDbTextPi),
                        VyString().format(u"Not %f..%f degrees", -85.0, 85.0),
                        VyString().format(u"Set to %f degrees", 0.0));
      ++problems;
      if (fix) {
        writable();
        m_oblique = 0.0;
      }
    }
  }
  const VyDbObjectId styleId = resolveTextStyle();
  if (!styleId.isNull()) {
    bool valid = false;
    try {
      VySmartPtr<VyDbObject> style = styleId.tryOpenObject(kVyDbForRead);
      valid = VyDbTextStyleTableRecord::cast(style.get()) != nullptr;
    } catch (const VyError& e) {
      if (e.code() != eInvalidIndex)
        throw;
    }
    if (!valid) {
      audit->printError(object,
                        VyString().format(u"TextStyle (%ls)", vyDbIdToHandleText(styleId).c_str()),
                        VyString(u"Invalid"), VyString(u"Set to Default"));
      ++problems;
      if (fix && db) {
        writable();
        m_textStyleId = db->getTEXTSTYLE();
      }
    }
  }
  // Invalid mirroring bits count as a problem like the others: a repair nobody counts would make
  // the audit's totals disagree with what it reported.
  if (m_generationFlags & ~kValidGenerationBits) {
    audit->printError(object, VyString(u"Mirroring invalid bits"), VyString(u"Invalid"),
                      VyString().format(u"Set to %d", 0));
    ++problems;
    if (fix) {
      writable();
      m_generationFlags = 0;
    }
  }
  if (problems) {
    audit->countErrorsFound(problems);
    if (fix)
      audit->countErrorsFixed(problems);
  }
}

// ---- Copies -------------------------------------------------------------------------------------

void VyDbTextImpl::copyTextDataFrom(const VyDbTextImpl& other) {
  copyTraitsFrom(other);
  m_horizontalMode = other.m_horizontalMode;
  m_verticalMode = other.m_verticalMode;
  m_height = other.m_height;
  m_rotation = other.m_rotation;
  m_widthFactor = other.m_widthFactor;
  m_oblique = other.m_oblique;
  m_text = other.m_text;
  m_generationFlags = other.m_generationFlags;
  m_elevation = other.m_elevation;
  m_position = other.m_position;
  m_alignmentPoint = other.m_alignmentPoint;
  m_normal = other.m_normal;
  m_thickness = other.m_thickness;
  m_textStyleId = other.m_textStyleId;
  copyContextDataFrom(other);
}

// ---- Fields -------------------------------------------------------------------------------------

namespace {

// The evaluated text of a plain-text field with children; false for any other object.
bool dbTextFieldEvaluatedText(const VyDbObject* object, VyString& text) {
  const VyDbField* field = VyDbField::cast(object);
  if (!field || !field->isTextField())
    return false;
  text = field->getFieldCode(VyDbField::kEvaluatedText);
  return true;
}

} // namespace

VyDbObjectId VyDbText::setField(const VyString& propertyName, VyDbObject* field) {
  const VyDbObjectId id = VyDbEntity::setField(propertyName, field);
  VyString text;
  if (dbTextFieldEvaluatedText(field, text))
    dbTextWritable(this)->m_text = text;
  return id;
}

VyResult VyDbText::removeField(const VyDbObjectId& fieldId) {
  if (!fieldId.isNull()) {
    VyString text;
    bool taken = false;
    {
      VySmartPtr<VyDbObject> field = fieldId.tryOpenObject(kVyDbForRead);
      taken = dbTextFieldEvaluatedText(field.get(), text);
    }
    if (taken)
      dbTextWritable(this)->m_text = text;
  }
  return VyDbEntity::removeField(fieldId);
}
