// The multiline text entity: class record, construction and the property interface.
#include "kit/entities/text/VyDbMText.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/objects/VyDbFixedTypes.h"

#include <cmath>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/objects/VyDbRxMembers.h"
#include "kit/database/scales/VyDbObjectContext.h"
#include "kit/database/scales/VyDbObjectContextData.h"
#include "kit/database/scales/VyDbObjectContextDataManager.h"
#include "kit/database/scales/VyDbObjectContextPE.h"
#include "kit/entities/fields/VyDbField.h"
#include "kit/entities/text/VyDbMTextImpl.h"
#include "kit/entities/text/VyDbMTextObjectContextData.h"
#include "kit/entities/text/VyMTextParser.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/handles/VyGePlane.h"
#include "kit/runtime/VyCodePage.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyTextConv.h"

namespace {

constexpr double kMTextTol = 1e-10;
const char16_t* const kMTextAnnoScales = u"ACDB_ANNOTATIONSCALES";

VyDbMTextImpl* mtextReadable(const VyDbMText* m) {
  return static_cast<VyDbMTextImpl*>(static_cast<VyDbEntityImpl*>(m->checkReadable()));
}

VyDbMTextImpl* mtextWritable(VyDbMText* m) {
  m->checkWritable();
  VyDbMTextImpl* d = VyDbMTextImpl::getImpl(m);
  d->clearLayoutCache();
  return d;
}

// The current context data when it is not the default one (the getters' rule).
VySmartPtr<VyDbMTextObjectContextData> mtextNonDefaultContext(const VyDbMText* m) {
  VySmartPtr<VyDbMTextObjectContextData> c = m->currentContextData();
  if (c && c->isDefaultContextData())
    return VySmartPtr<VyDbMTextObjectContextData>();
  return c;
}

// The setters' rule: the own member unless a context other than the default one is current.
bool mtextWritesOwn(const VyDbMTextObjectContextData* c) { return !c || c->isDefaultContextData(); }

double mtextWidthOf(int32_t type, int32_t count, double gutter, double columnWidth, double width) {
  if (type == 0)
    return width;
  return double(count - 1) * gutter + double(count) * columnWidth;
}

// A stored attachment outside 1..9 (from a damaged file, before the audit) counts as top left.
int32_t mtextValidAttachment(int32_t attachment) {
  return attachment >= 1 && attachment <= 9 ? attachment : 1;
}
int32_t mtextColumnOf(int32_t attachment) { return (mtextValidAttachment(attachment) - 1) % 3; }
int32_t mtextRowOf(int32_t attachment) {
  return (mtextValidAttachment(attachment) - 1) / 3;
} // 0 top, 1 middle, 2 bottom

VyGeVector3d mtextUnitOrThrow(const VyGeVector3d& v) {
  const double length = v.length();
  if (!(length > kMTextTol))
    throw VyError(eInvalidInput);
  return v / length;
}

} // namespace

// ---- Class record -------------------------------------------------------------------------------

const char16_t* const VyDbMText::overlineOn = u"\\O";
const char16_t* const VyDbMText::overlineOff = u"\\o";
const char16_t* const VyDbMText::underlineOn = u"\\L";
const char16_t* const VyDbMText::underlineOff = u"\\l";
const char16_t* const VyDbMText::strikethroughOn = u"\\K";
const char16_t* const VyDbMText::strikethroughOff = u"\\k";
const char16_t* const VyDbMText::heightChange = u"\\H";
const char16_t* const VyDbMText::widthChange = u"\\W";
const char16_t* const VyDbMText::obliqueChange = u"\\Q";
const char16_t* const VyDbMText::trackChange = u"\\T";
const char16_t* const VyDbMText::paragraph = u"\\p";
const char16_t* const VyDbMText::lineBreak = u"\\P";
const char16_t* const VyDbMText::stackStart = u"\\S";
const char16_t* const VyDbMText::alignChange = u"\\A";
const char16_t* const VyDbMText::blockBegin = u"{";
const char16_t* const VyDbMText::blockEnd = u"}";

VySmartPtr<VyRxObject> VyDbMText::pseudoConstructor() {
  return VySmartPtr<VyRxObject>(static_cast<VyRxObject*>(new VyDbMText()), kVyRxObjAttach);
}
VySmartPtr<VyDbMText> VyDbMText::checkedCast(VyRxObject* object) {
  if (!object)
    return VySmartPtr<VyDbMText>();
  VyDbMText* m = cast(object);
  if (!m)
    throw VyError(eNotThatKindOfClass);
  return VySmartPtr<VyDbMText>(m);
}

VY_DB_DEFINE_MEMBERS_FIXED_TYPE_IF_SET(VyDbMText, VyDbEntity, VyDbFixedType::kMText,
                                       pseudoConstructor, u"AcDbMText", u"MTEXT",
                                       vyDwgNumber(VyDwgRelease::kR13), 0, 0, 387)

// ---- Construction -------------------------------------------------------------------------------

VyDbMTextImpl::VyDbMTextImpl() : m_backgroundColor(VyCmEntityColor::kNone) {
  // A colour nobody gave: the DXF reader and the database defaults make it ByLayer.
  VyCmEntityColor::setColorIndex(m_color, VyCmEntityColor::kACInone);
}
VyDbMTextImpl::~VyDbMTextImpl() = default;

VyDbMTextImpl* VyDbMTextImpl::getImpl(const VyDbMText* mtext) {
  return static_cast<VyDbMTextImpl*>(static_cast<VyDbEntityImpl*>(mtext->impl()));
}

double VyDbMTextImpl::rotationOfDirection(const VyGeVector3d& direction,
                                          const VyGeVector3d& normal) {
  const VyGeVector3d v =
      VyGeVector3d(direction).transformBy(VyGeMatrix3d::worldToPlaneFrame(normal));
  double angle = std::atan2(v.y, v.x);
  if (angle < -kMTextTol)
    angle += 2.0 * M_PI;
  return angle;
}

VyDbMText::VyDbMText() : VyDbEntity(new VyDbMTextImpl()) {}
VyDbMText::VyDbMText(VyDbMTextImpl* impl) : VyDbEntity(impl) {}
VyDbMText::~VyDbMText() = default;

VyDbMTextImpl* VyDbMText::mtextImpl() const { return VyDbMTextImpl::getImpl(this); }

// ---- Annotation scaling -------------------------------------------------------------------------

bool VyDbMText::isAnnotative() const {
  const VyDbMTextImpl* d = mtextReadable(this);
  VyDbObjectContextDataManager* manager = d->contextDataManager();
  if (!manager)
    return false;
  VyDbContextDataSubManager* sub = manager->getSubManager(VyString(kMTextAnnoScales));
  if (!sub || sub->count() == 0)
    return false;
  return d->isAnnotativeByXData(this);
}

VySmartPtr<VyDbMTextObjectContextData> VyDbMText::currentContextData() const {
  if (!isAnnotative())
    return VySmartPtr<VyDbMTextObjectContextData>();
  VyDbDatabase* db = database();
  if (!db || !db->objectContextManager())
    return VySmartPtr<VyDbMTextObjectContextData>();
  VyDbObjectContextCollection* collection =
      db->objectContextManager()->contextCollection(VyString(kMTextAnnoScales));
  if (!collection)
    return VySmartPtr<VyDbMTextObjectContextData>();
  VySmartPtr<VyDbObjectContext> context = collection->currentContext(this);
  if (!context)
    return VySmartPtr<VyDbMTextObjectContextData>();
  VyDbContextDataSubManager* sub =
      mtextImpl()->contextDataManager()->getSubManager(VyString(kMTextAnnoScales));
  VySmartPtr<VyDbObjectContextData> data = sub->getContextData(context.get());
  if (!data)
    return VySmartPtr<VyDbMTextObjectContextData>();
  VyDbMTextObjectContextData* m = VyDbMTextObjectContextData::cast(data.get());
  if (!m)
    throw VyError(eNotThatKindOfClass);
  return VySmartPtr<VyDbMTextObjectContextData>(m);
}

namespace {

// The scale pair of an annotative text height: the current (else default) context data's factor
// s and the default context data's factor d. False when the own member is used unchanged.
bool mtextHeightScales(const VyDbMText* m, double& s, double& d) {
  if (!m->isAnnotative())
    return false;
  VySmartPtr<VyRxObject> protocol(m->queryProtocol(VyDbObjectContextInterface::desc()),
                                  kVyRxObjAttach);
  VyDbObjectContextPE* pe = VyDbObjectContextPE::cast(protocol.get());
  if (!pe)
    throw VyError(eNotThatKindOfClass);
  VySmartPtr<VyDbObjectContextData> defaultData =
      pe->getDefaultContextData(m, VyString(kMTextAnnoScales));
  VySmartPtr<VyDbObjectContextData> c(m->currentContextData().get());
  if (!c)
    c = defaultData;
  if (!c || c->isDefaultContextData())
    return false;
  if (c->getScale(s) != eOk || std::fabs(s) <= kMTextTol || !std::isfinite(s))
    return false;
  d = 1.0;
  if (defaultData && defaultData->getScale(d) != eOk)
    d = 1.0;
  // A default scale of zero would divide by zero: the own member is used unchanged then.
  if (std::fabs(d) <= kMTextTol || !std::isfinite(d))
    return false;
  return true;
}

} // namespace

// ---- Frame --------------------------------------------------------------------------------------

VyGePoint3d VyDbMText::location() const {
  const VyDbMTextImpl* d = mtextReadable(this);
  if (auto c = mtextNonDefaultContext(this))
    return c->location();
  return d->m_data.location;
}

void VyDbMText::setLocation(const VyGePoint3d& location) {
  VyDbMTextImpl* d = mtextWritable(this);
  VySmartPtr<VyDbMTextObjectContextData> c = currentContextData();
  if (mtextWritesOwn(c.get()))
    d->m_data.location = location;
  if (c)
    c->setLocation(location);
}

VyGeVector3d VyDbMText::normal() const { return mtextReadable(this)->m_data.normal; }

void VyDbMText::setNormal(const VyGeVector3d& normal) {
  const VyGeVector3d unit = mtextUnitOrThrow(normal);
  mtextWritable(this)->m_data.normal = unit;
}

VyGeVector3d VyDbMText::direction() const {
  const VyDbMTextImpl* d = mtextReadable(this);
  if (auto c = mtextNonDefaultContext(this))
    return c->direction();
  return d->m_data.direction;
}

void VyDbMText::setDirection(const VyGeVector3d& direction) {
  const VyGeVector3d unit = mtextUnitOrThrow(direction);
  VyDbMTextImpl* d = mtextWritable(this);
  VySmartPtr<VyDbMTextObjectContextData> c = currentContextData();
  if (mtextWritesOwn(c.get()))
    d->m_data.direction = unit;
  if (c)
    c->setDirection(unit);
}

double VyDbMText::rotation() const {
  return VyDbMTextImpl::rotationOfDirection(direction(), normal());
}

void VyDbMText::setRotation(double angle) {
  if (!std::isfinite(angle))
    throw VyError(eInvalidInput);
  checkWritable();
  const VyGeVector3d inPlane(std::cos(angle), std::sin(angle), 0.0);
  setDirection(VyGeVector3d(inPlane).transformBy(VyGeMatrix3d::planeToWorldFrame(normal())));
}

double VyDbMText::width() const {
  const VyDbMTextImpl* d = mtextReadable(this);
  if (auto c = mtextNonDefaultContext(this))
    return mtextWidthOf(c->columnType(), c->columnCount(), c->columnGutter(), c->columnWidth(),
                        c->width());
  return mtextWidthOf(d->m_columns.columnType, d->m_columns.columnCount, d->m_columns.gutter,
                      d->m_columns.columnWidth, d->m_data.width);
}

void VyDbMText::setWidth(double width) {
  if (std::isnan(width))
    throw VyError(eInvalidInput);
  if (width <= kMTextTol)
    width = 0.0;
  VyDbMTextImpl* d = mtextWritable(this);
  VySmartPtr<VyDbMTextObjectContextData> c = currentContextData();
  if (mtextWritesOwn(c.get()) && d->m_columns.columnType == 0)
    d->m_data.width = width;
  if (c && c->columnType() == 0)
    c->setWidth(width);
}

double VyDbMText::definedHeight() const {
  const VyDbMTextImpl* d = mtextReadable(this);
  if (auto c = mtextNonDefaultContext(this))
    return c->definedHeight();
  return d->m_data.definedHeight;
}

void VyDbMText::setDefinedHeight(double height) {
  if (std::isnan(height))
    throw VyError(eInvalidInput);
  if (height <= kMTextTol)
    height = 0.0;
  VyDbMTextImpl* d = mtextWritable(this);
  VySmartPtr<VyDbMTextObjectContextData> c = currentContextData();
  if (mtextWritesOwn(c.get()))
    d->m_data.definedHeight = height;
  if (c)
    c->setDefinedHeight(height);
}

double VyDbMText::textHeight() const {
  const VyDbMTextImpl* d = mtextReadable(this);
  double s = 1.0, dflt = 1.0;
  if (mtextHeightScales(this, s, dflt))
    return d->m_data.textHeight * dflt / s;
  return d->m_data.textHeight;
}

void VyDbMText::setTextHeight(double height) {
  if (!(height > 0.0) || !std::isfinite(height))
    throw VyError(eInvalidInput);
  // The annotative path empties the layout cache as well, so that no stale layout survives.
  VyDbMTextImpl* d = mtextWritable(this);
  double s = 1.0, dflt = 1.0;
  if (mtextHeightScales(this, s, dflt))
    d->m_data.textHeight = height * s / dflt;
  else
    d->m_data.textHeight = height;
}

VyDbObjectId VyDbMText::textStyle() const { return mtextReadable(this)->resolveTextStyle(); }

void VyDbMText::setTextStyle(const VyDbObjectId& styleId) {
  VyDbMTextImpl* d = mtextWritable(this);
  d->setTextStyleId(styleId);
  if (!d->m_pDatabase && !styleId.isNull())
    d->m_pDatabase = styleId.database();
}

int32_t VyDbMText::attachment() const {
  const VyDbMTextImpl* d = mtextReadable(this);
  if (auto c = mtextNonDefaultContext(this))
    return c->attachment();
  return d->m_data.attachment;
}

void VyDbMText::setAttachment(int32_t attachment) {
  if (attachment < 1 || attachment > 9)
    throw VyError(eInvalidInput);
  VyDbMTextImpl* d = mtextWritable(this);
  VySmartPtr<VyDbMTextObjectContextData> c = currentContextData();
  if (mtextWritesOwn(c.get()))
    d->m_data.attachment = uint8_t(attachment);
  if (c)
    c->setAttachment(attachment);
}

int32_t VyDbMText::horizontalMode() const { return mtextColumnOf(attachment()); }

void VyDbMText::setHorizontalMode(int32_t mode) {
  if (mode < 0 || mode > 2)
    throw VyError(eNotApplicable);
  checkWritable();
  setAttachment(mtextRowOf(attachment()) * 3 + mode + 1);
}

int32_t VyDbMText::verticalMode() const { return 3 - mtextRowOf(attachment()); }

void VyDbMText::setVerticalMode(int32_t mode) {
  if (mode < 1 || mode > 3)
    throw VyError(eNotApplicable);
  checkWritable();
  setAttachment((3 - mode) * 3 + mtextColumnOf(attachment()) + 1);
}

int32_t VyDbMText::flowDirection() const { return mtextReadable(this)->m_data.flowDirection; }

void VyDbMText::setFlowDirection(int32_t direction) {
  if (direction != 1 && direction != 3 && direction != 5)
    throw VyError(eInvalidInput);
  mtextWritable(this)->m_data.flowDirection = uint8_t(direction);
}

// ---- Contents -----------------------------------------------------------------------------------

VyString VyDbMText::contents() const { return mtextReadable(this)->m_data.contents; }

int32_t VyDbMText::setContents(const VyString& text) {
  VyDbMTextImpl* d = mtextWritable(this);
  d->m_data.contents = vyDecodeUnicodeEscapes(text);
  // Explicit contents win over an earlier field.
  // The base removal also drops the list entry and a field dictionary left empty.
  if (hasFields()) {
    VyDbObjectId fieldId;
    if (VySmartPtr<VyDbObject> field = getField(VyString(u"TEXT"), kVyDbForRead))
      fieldId = field->objectId();
    if (!fieldId.isNull() && VyDbObject::removeField(fieldId) == eOk)
      if (VySmartPtr<VyDbObject> field = fieldId.tryOpenObject(kVyDbForWrite))
        field->erase();
  }
  return d->m_data.contents.length();
}

// ---- Paragraph settings -------------------------------------------------------------------------

int32_t VyDbMText::lineSpacingStyle() const { return mtextReadable(this)->m_data.lineSpacingStyle; }
void VyDbMText::setLineSpacingStyle(int32_t style) {
  if (style != 1 && style != 2)
    throw VyError(eInvalidInput);
  mtextWritable(this)->m_data.lineSpacingStyle = int16_t(style);
}
double VyDbMText::lineSpacingFactor() const {
  return mtextReadable(this)->m_data.lineSpacingFactor;
}
void VyDbMText::setLineSpacingFactor(double factor) {
  if (!(factor >= 0.25 && factor <= 4.0))
    throw VyError(eInvalidInput);
  mtextWritable(this)->m_data.lineSpacingFactor = factor;
}

// ---- Background and frame (the layout cache stays)
// -----------------------------------------------

bool VyDbMText::backgroundFillOn() const {
  return (mtextReadable(this)->m_backgroundFlags & VyDbMTextImpl::kBackgroundFill) != 0;
}
void VyDbMText::setBackgroundFill(bool on) {
  checkWritable();
  VyDbMTextImpl* d = mtextImpl();
  if (!on) {
    d->m_backgroundFlags &= uint8_t(~VyDbMTextImpl::kBackgroundFill);
    return;
  }
  d->m_backgroundFlags |= VyDbMTextImpl::kBackgroundFill;
  if (d->m_backgroundColor.isNone()) {
    d->m_backgroundFlags |= VyDbMTextImpl::kBackgroundUseDrawingColor;
    d->m_backgroundColor.setRGB(200, 200, 200);
  }
}
VyCmColor VyDbMText::backgroundFillColor() const { return mtextReadable(this)->m_backgroundColor; }
void VyDbMText::setBackgroundFillColor(const VyCmColor& color) {
  checkWritable();
  VyDbMTextImpl* d = mtextImpl();
  d->m_backgroundColor = color;
  if (color.isNone())
    d->m_backgroundFlags |=
        VyDbMTextImpl::kBackgroundFill | VyDbMTextImpl::kBackgroundUseDrawingColor;
  else
    d->m_backgroundFlags = uint8_t((d->m_backgroundFlags | VyDbMTextImpl::kBackgroundFill) &
                                   ~VyDbMTextImpl::kBackgroundUseDrawingColor);
}
bool VyDbMText::useBackgroundColor() const {
  return (mtextReadable(this)->m_backgroundFlags & VyDbMTextImpl::kBackgroundUseDrawingColor) != 0;
}
void VyDbMText::setUseBackgroundColor(bool on) {
  checkWritable();
  VyDbMTextImpl* d = mtextImpl();
  if (on)
    d->m_backgroundFlags |= VyDbMTextImpl::kBackgroundUseDrawingColor;
  else
    d->m_backgroundFlags &= uint8_t(~VyDbMTextImpl::kBackgroundUseDrawingColor);
}
double VyDbMText::backgroundScaleFactor() const {
  return mtextReadable(this)->m_backgroundScaleFactor;
}
void VyDbMText::setBackgroundScaleFactor(double factor) {
  const bool inRange = factor >= 1.0 && factor <= 5.0;
  const bool namedFactor =
      std::fabs(factor + 1.1) <= kMTextTol || std::fabs(factor + 2.2) <= kMTextTol ||
      std::fabs(factor + 1.25) <= kMTextTol || std::fabs(factor + 2.5) <= kMTextTol;
  if (!inRange && !namedFactor)
    throw VyError(eInvalidInput);
  checkWritable();
  mtextImpl()->m_backgroundScaleFactor = factor;
}
uint32_t VyDbMText::backgroundTransparency() const {
  return mtextReadable(this)->m_backgroundTransparency;
}
void VyDbMText::setBackgroundTransparency(uint32_t transparency) {
  checkWritable();
  mtextImpl()->m_backgroundTransparency = transparency;
}
bool VyDbMText::showBorders() const {
  return (mtextReadable(this)->m_backgroundFlags & VyDbMTextImpl::kBackgroundFrame) != 0;
}
void VyDbMText::setShowBorders(bool on) {
  checkWritable();
  VyDbMTextImpl* d = mtextImpl();
  if (on)
    d->m_backgroundFlags |= VyDbMTextImpl::kBackgroundFrame;
  else
    d->m_backgroundFlags &= uint8_t(~VyDbMTextImpl::kBackgroundFrame);
}

// ---- Columns ------------------------------------------------------------------------------------

int32_t VyDbMText::columnType() const {
  const VyDbMTextImpl* d = mtextReadable(this);
  if (auto c = mtextNonDefaultContext(this))
    return c->columnType();
  return d->m_columns.columnType;
}

void VyDbMText::setColumnType(int32_t type) {
  if (type < 0 || type > 2)
    throw VyError(eInvalidInput);
  checkWritable();
  const double w = width();
  VyDbMTextImpl* d = mtextWritable(this);
  VySmartPtr<VyDbMTextObjectContextData> c = currentContextData();
  if (mtextWritesOwn(c.get()))
    d->m_columns.columnType = type;
  if (c)
    c->setColumnType(type);
  if (type == 0)
    setWidth(w);
}

void VyDbMText::setDynamicColumns(double columnWidth, double gutter, bool autoHeight) {
  VyDbMTextImpl* d = mtextWritable(this);
  VySmartPtr<VyDbMTextObjectContextData> c = currentContextData();
  if (mtextWritesOwn(c.get())) {
    d->m_columns.columnType = 2;
    d->m_columns.gutter = gutter;
    d->m_columns.autoHeight = autoHeight;
    d->m_columns.columnWidth = columnWidth;
    if (autoHeight && std::fabs(d->m_data.definedHeight) <= kMTextTol)
      d->m_data.definedHeight = d->m_data.textHeight;
  }
  if (c) {
    c->setColumnType(2);
    c->setColumnGutter(gutter);
    c->setColumnWidth(columnWidth);
    c->setColumnAutoHeight(autoHeight);
  }
}

void VyDbMText::setStaticColumns(double columnWidth, double gutter, int32_t count) {
  if (count < 1 || count > 100)
    throw VyError(eInvalidInput);
  VyDbMTextImpl* d = mtextWritable(this);
  VySmartPtr<VyDbMTextObjectContextData> c = currentContextData();
  if (mtextWritesOwn(c.get())) {
    d->m_columns.gutter = gutter;
    d->m_columns.columnWidth = columnWidth;
    d->m_columns.columnType = 1;
  }
  if (c) {
    c->setColumnType(1);
    c->setColumnGutter(gutter);
    c->setColumnWidth(columnWidth);
  }
  setColumnCount(count);
}

bool VyDbMText::columnAutoHeight() const {
  const VyDbMTextImpl* d = mtextReadable(this);
  if (auto c = mtextNonDefaultContext(this))
    return c->columnAutoHeight();
  return d->m_columns.autoHeight;
}

namespace {

// Runs a column setter: the own data when written needs its own column type to pass, the context
// data its own. Every check comes before any change.
template <class OwnCheck, class OwnSet, class CtxSet>
void mtextColumnSetter(VyDbMText* m, OwnCheck typeOk, OwnSet setOwn, CtxSet setCtx) {
  m->checkWritable();
  VyDbMTextImpl* d = VyDbMTextImpl::getImpl(m);
  VySmartPtr<VyDbMTextObjectContextData> c = m->currentContextData();
  const bool own = mtextWritesOwn(c.get());
  if (own && !typeOk(d->m_columns.columnType))
    throw VyError(eNotApplicable);
  if (c && !typeOk(c->columnType()))
    throw VyError(eNotApplicable);
  d->clearLayoutCache();
  if (own)
    setOwn(d);
  if (c)
    setCtx(c.get());
}

} // namespace

void VyDbMText::setColumnAutoHeight(bool on) {
  mtextColumnSetter(
      this, [](int32_t t) { return t == 2; },
      [on](VyDbMTextImpl* d) { d->m_columns.autoHeight = on; },
      [on](VyDbMTextObjectContextData* c) { c->setColumnAutoHeight(on); });
}

int32_t VyDbMText::columnCount() const {
  const VyDbMTextImpl* d = mtextReadable(this);
  if (auto c = mtextNonDefaultContext(this))
    return c->columnCount();
  return d->m_columns.columnCount;
}

void VyDbMText::setColumnCount(int32_t count) {
  if (count < 1 || count > 100)
    throw VyError(eInvalidInput);
  mtextColumnSetter(
      this, [](int32_t t) { return t != 0; },
      [count](VyDbMTextImpl* d) {
        VyDbMTextColumnData& cols = d->m_columns;
        const uint32_t oldCount = uint32_t(cols.columnCount < 0 ? 0 : cols.columnCount);
        cols.columnHeights.resize(uint32_t(count), 0.0);
        for (uint32_t i = oldCount; i < uint32_t(count); ++i)
          cols.columnHeights[i] = 0.0;
        cols.columnCount = count;
      },
      [count](VyDbMTextObjectContextData* c) { c->setColumnCount(count); });
}

double VyDbMText::columnWidth() const {
  const VyDbMTextImpl* d = mtextReadable(this);
  if (auto c = mtextNonDefaultContext(this))
    return c->columnWidth();
  return d->m_columns.columnWidth;
}

void VyDbMText::setColumnWidth(double width) {
  if (!(width > kMTextTol) || !std::isfinite(width))
    throw VyError(eInvalidInput);
  mtextColumnSetter(
      this, [](int32_t t) { return t != 0; },
      [width](VyDbMTextImpl* d) { d->m_columns.columnWidth = width; },
      [width](VyDbMTextObjectContextData* c) { c->setColumnWidth(width); });
}

double VyDbMText::columnGutterWidth() const {
  const VyDbMTextImpl* d = mtextReadable(this);
  if (auto c = mtextNonDefaultContext(this))
    return c->columnGutter();
  return d->m_columns.gutter;
}

void VyDbMText::setColumnGutterWidth(double gutter) {
  if (!(gutter >= 0.0) || !std::isfinite(gutter))
    throw VyError(eInvalidInput);
  mtextColumnSetter(
      this, [](int32_t t) { return t != 0; },
      [gutter](VyDbMTextImpl* d) { d->m_columns.gutter = gutter; },
      [gutter](VyDbMTextObjectContextData* c) { c->setColumnGutter(gutter); });
}

bool VyDbMText::columnFlowReversed() const {
  const VyDbMTextImpl* d = mtextReadable(this);
  if (auto c = mtextNonDefaultContext(this))
    return c->columnFlowReversed();
  return d->m_columns.flowReversed;
}

void VyDbMText::setColumnFlowReversed(bool on) {
  mtextColumnSetter(
      this, [](int32_t t) { return t != 0; },
      [on](VyDbMTextImpl* d) { d->m_columns.flowReversed = on; },
      [on](VyDbMTextObjectContextData* c) { c->setColumnFlowReversed(on); });
}

double VyDbMText::columnHeight(int32_t index) const {
  const VyDbMTextImpl* d = mtextReadable(this);
  if (auto c = mtextNonDefaultContext(this))
    return c->columnHeight(index);
  if (index < 0 || uint32_t(index) >= d->m_columns.columnHeights.length())
    throw VyError(eInvalidIndex);
  return d->m_columns.columnHeights[uint32_t(index)];
}

void VyDbMText::setColumnHeight(int32_t index, double height) {
  checkWritable();
  VyDbMTextImpl* d = mtextImpl();
  VySmartPtr<VyDbMTextObjectContextData> c = currentContextData();
  const bool own = mtextWritesOwn(c.get());
  if (own && (index < 0 || uint32_t(index) >= d->m_columns.columnHeights.length()))
    throw VyError(eInvalidIndex);
  if (c && (index < 0 || uint32_t(index) >= c->columnHeightCount()))
    throw VyError(eInvalidIndex);
  d->clearLayoutCache();
  if (own)
    d->m_columns.columnHeights[uint32_t(index)] = height;
  if (c)
    c->setColumnHeight(index, height);
}

double VyDbMText::actualHeight() const {
  const VyDbMTextImpl* d = mtextReadable(this);
  if (auto c = mtextNonDefaultContext(this))
    return c->actualHeight();
  return d->m_data.actualHeight;
}

double VyDbMText::actualWidth() const {
  const VyDbMTextImpl* d = mtextReadable(this);
  if (auto c = mtextNonDefaultContext(this))
    return c->actualWidth();
  return d->m_data.actualWidth;
}

// ---- Entity services ----------------------------------------------------------------------------

VyResult VyDbMText::getPlane(VyGePlane& plane, int32_t& kind) const {
  const VyGeVector3d x = direction();
  const VyGeVector3d n = normal();
  plane = VyGePlane(location(), x, n.crossProduct(x));
  kind = 1;
  return eOk;
}

void VyDbMText::coordinateSystem(VyGeMatrix3d& matrix) const {
  matrix = VyGeMatrix3d::planeToWorldFrame(mtextReadable(this)->m_data.normal);
}

void VyDbMText::setDatabaseDefaultsHook(VyDbDatabase* database, bool doSubents) {
  VyDbEntity::setDatabaseDefaultsHook(database, doSubents);
  VyDbMTextImpl* d = VyDbMTextImpl::getImpl(this);
  if (!database)
    return;
  if (d->storedTextStyleId().isNull()) {
    const VyDbObjectId style = database->getTEXTSTYLE();
    d->setTextStyleId(style);
    if (!d->m_pDatabase && !style.isNull())
      d->m_pDatabase = style.database();
  }
  if (textHeight() <= 0.0) {
    const double size = database->getTEXTSIZE();
    if (size > 0.0 && std::isfinite(size))
      setTextHeight(size);
  }
  const VyCmEntityColor color = VyCmEntityColor::fromRawWord(d->m_color);
  if (color.colorMethod() == VyCmEntityColor::kNone ||
      (color.colorMethod() == VyCmEntityColor::kByACI &&
       VyCmEntityColor::colorIndex(d->m_color) == VyCmEntityColor::kACInone))
    VyCmEntityColor::setColorIndex(d->m_color, VyCmEntityColor::kACIbyLayer);
}

namespace {

// A multiline text with a "TEXT" field shows the field's evaluated text as its contents; another
// kind of object there is refused.
void mtextTakeFieldContents(VyDbMText* mtext, VyDbMTextImpl* d) {
  if (!mtext->hasFields())
    return;
  VySmartPtr<VyDbObject> stored = mtext->getField(VyString(u"TEXT"), kVyDbForRead);
  if (!stored)
    return;
  const VyDbField* field = VyDbField::cast(stored.get());
  if (!field)
    throw VyError(eNotThatKindOfClass);
  d->m_data.contents = field->getFieldCode(VyDbField::kEvaluatedText);
}

} // namespace

void VyDbMText::subClose() {
  VyDbEntity::subClose();
  VyDbMTextImpl* d = VyDbMTextImpl::getImpl(this);
  VyDbDatabase* db = d->m_pDatabase;
  if (db && !db->isRecomputeSuppressed() && isNewObject() && !isUndoing() && !isErased() &&
      d->storedTextStyleId().isNull() && isWriteEnabled())
    d->setTextStyleId(db->getTEXTSTYLE());
  if (isModifiedGraphics() && isWriteEnabled()) {
    d->m_previousContents = VyString();
    d->clearLayoutCache();
    mtextTakeFieldContents(this, d);
  }
}

uint32_t VyDbMText::setAttributesHook(VyGiDrawableTraits* traits) const {
  return VyDbEntity::setAttributesHook(traits) | 0x10000u;
}

bool VyDbMText::worldDrawHook(VyGiWorldDraw*) const {
  checkReadable();
  // The layout engine that places the fragments is not part of the kit yet.
  throw VyError(eNotImplementedYet);
}

VyResult VyDbMText::subExplode(VyRxObjectPtrArray&) const {
  checkReadable();
  return eNotImplementedYet;
}

VyResult VyDbMText::subGetGeomExtents(VyGeExtents3d&) const {
  checkReadable();
  return eNotImplementedYet;
}

namespace {

// The two parts of a stacked fragment: split by the layout, else the raw "top/bottom" text split
// at its first unescaped separator.
VyString mtextStackedText(const TextProps& fragment) {
  const VyMTextStackPart& stack = fragment.stack;
  std::u16string out;
  if (stack.topText || stack.bottomText) {
    if (stack.topText && stack.topLength > 0)
      out.append(stack.topText, size_t(stack.topLength));
    out.push_back(u'/');
    if (stack.bottomText && stack.bottomLength > 0)
      out.append(stack.bottomText, size_t(stack.bottomLength));
    return VyString(out.data(), int32_t(out.size()));
  }
  const VyString raw = fragment.chars();
  const char16_t* p = raw.c_str();
  const int32_t n = raw.length();
  bool split = false;
  for (int32_t i = 0; i < n; ++i) {
    if (p[i] == u'\\' && i + 1 < n) {
      out.push_back(p[++i]);
      continue;
    }
    if (!split && (p[i] == u'/' || p[i] == u'#' || p[i] == u'^')) {
      out.push_back(u'/');
      split = true;
      continue;
    }
    out.push_back(p[i]);
  }
  return VyString(out.data(), int32_t(out.size()));
}

} // namespace

VyString VyDbMText::text() const {
  const VyDbMTextImpl* d = mtextReadable(this);
  VyString contents = d->m_data.contents;
  // A "TEXT" field supplies the text, each field value in its markers.
  if (hasFields()) {
    VySmartPtr<VyDbObject> stored = getField(VyString(u"TEXT"), kVyDbForRead);
    if (const VyDbField* field = VyDbField::cast(stored.get()))
      contents = field->getFieldCode(VyDbField::kEvaluatedText | VyDbField::kAddMarkers);
  }
  contents.replace(u"\\~", u"\u00A0");
  TextProps initial;
  VyMTextFragmentList fragments;
  VyMTextBraceStack braces;
  braces.push_back(initial);
  VyMTextParagraphFormatArray formats;
  VyMTextIterator parser(database(), contents, vyAnsiCodePage(), nullptr, nullptr);
  parser.parse(fragments, braces, formats, false);
  std::u16string out;
  for (const TextProps& fragment : fragments) {
    if (fragment.isParagraphBreak) {
      out.append(u"\r\n");
    } else if (fragment.isTab) {
      out.push_back(u'\t');
    } else if (fragment.isStacked) {
      const VyString part = mtextStackedText(fragment);
      out.append(part.c_str(), size_t(part.length()));
    } else if (!fragment.isLineBreak && !fragment.isColumnBreak && !fragment.isEndMarker) {
      const VyString part = fragment.chars();
      out.append(part.c_str(), size_t(part.length()));
    }
  }
  return VyString(out.data(), int32_t(out.size()));
}

// ---- Fields -------------------------------------------------------------------------------------

VyDbObjectId VyDbMText::setField(const VyString& propertyName, VyDbObject* field) {
  const VyDbObjectId id = VyDbEntity::setField(propertyName, field);
  const VyDbField* textField = VyDbField::cast(field);
  if (textField && textField->isTextField())
    mtextWritable(this)->m_data.contents = textField->getFieldCode(VyDbField::kEvaluatedText);
  return id;
}
