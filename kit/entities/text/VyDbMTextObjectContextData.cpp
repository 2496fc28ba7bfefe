// The per-annotation-scale data of a multiline text.
#include "kit/entities/text/VyDbMTextObjectContextData.h"

#include <cmath>

#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/objects/VyDbFilingSupport.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/objects/VyDbFixedTypes.h"
#include "kit/database/objects/VyDbRxMembers.h"
#include "kit/database/scales/VyDbObjectContext.h"
#include "kit/database/scales/VyDbObjectContextDataImpl.h"
#include "kit/entities/text/VyDbMText.h"
#include "kit/entities/text/VyDbMTextImpl.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"

class VyDbMTextObjectContextDataImpl : public VyDbAnnotScaleObjectContextDataImpl {
public:
  VyGePoint3d m_location;
  VyGeVector3d m_direction = VyGeVector3d(1.0, 0.0, 0.0);
  double m_width = 0.0;
  double m_definedHeight = 0.0;
  double m_actualWidth = 0.0;
  double m_actualHeight = 0.0;
  double m_columnWidth = 0.0;
  double m_gutter = 0.0;
  VyArray<double> m_columnHeights;
  int32_t m_columnCount = 0;
  int32_t m_columnType = 0;
  uint8_t m_attachment = 1;
  bool m_bAutoHeight = false;
  bool m_bFlowReversed = false;
};

namespace {
VyDbMTextObjectContextDataImpl* mtextCtxImpl(const VyDbMTextObjectContextData* d) {
  return static_cast<VyDbMTextObjectContextDataImpl*>(d->impl());
}

// The column count is a 16-bit value; a larger one in a file is damage.
constexpr uint32_t kMTextCtxMaxFileColumns = 0xFFFFu;

// Values of files that are no finite numbers leave the given fallback.
double mtextCtxFinite(double value, double fallback = 0.0) {
  return std::isfinite(value) ? value : fallback;
}
VyGePoint3d mtextCtxFinitePoint(const VyGePoint3d& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) ? p : VyGePoint3d();
}
VyGeVector3d mtextCtxFiniteVector(const VyGeVector3d& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) ? v : VyGeVector3d(1, 0, 0);
}
} // namespace

VY_DB_DEFINE_MEMBERS_OWN_INIT(VyDbMTextObjectContextData, VyDbAnnotScaleObjectContextData)

void VyDbMTextObjectContextData::rxInit() {
  vyrxInitClass(g_pDesc, u"AcDbMTextObjectContextData", VyDbAnnotScaleObjectContextData::desc(),
                vyDbPseudoConstructor<VyDbMTextObjectContextData>, vyDwgNumber(VyDwgRelease::k2007),
                0, 1153, u"ACDB_MTEXTOBJECTCONTEXTDATA_CLASS", u"ObjectDBX Classes", nullptr, 384);
}
void VyDbMTextObjectContextData::rxUninit() { vyrxUninitClass(g_pDesc); }

VyDbMTextObjectContextData::VyDbMTextObjectContextData()
    : VyDbAnnotScaleObjectContextData(new VyDbMTextObjectContextDataImpl()) {}
VyDbMTextObjectContextData::VyDbMTextObjectContextData(VyDbMTextObjectContextDataImpl* impl)
    : VyDbAnnotScaleObjectContextData(impl) {}
VyDbMTextObjectContextData::~VyDbMTextObjectContextData() = default;

VyGePoint3d VyDbMTextObjectContextData::location() const { return mtextCtxImpl(this)->m_location; }
void VyDbMTextObjectContextData::setLocation(const VyGePoint3d& p) {
  mtextCtxImpl(this)->m_location = p;
}
VyGeVector3d VyDbMTextObjectContextData::direction() const {
  return mtextCtxImpl(this)->m_direction;
}
void VyDbMTextObjectContextData::setDirection(const VyGeVector3d& v) {
  mtextCtxImpl(this)->m_direction = v;
}
int32_t VyDbMTextObjectContextData::attachment() const { return mtextCtxImpl(this)->m_attachment; }
void VyDbMTextObjectContextData::setAttachment(int32_t a) {
  mtextCtxImpl(this)->m_attachment = uint8_t(a);
}
double VyDbMTextObjectContextData::width() const { return mtextCtxImpl(this)->m_width; }
void VyDbMTextObjectContextData::setWidth(double w) { mtextCtxImpl(this)->m_width = w; }
double VyDbMTextObjectContextData::definedHeight() const {
  return mtextCtxImpl(this)->m_definedHeight;
}
void VyDbMTextObjectContextData::setDefinedHeight(double h) {
  mtextCtxImpl(this)->m_definedHeight = h;
}
double VyDbMTextObjectContextData::actualWidth() const { return mtextCtxImpl(this)->m_actualWidth; }
void VyDbMTextObjectContextData::setActualWidth(double w) { mtextCtxImpl(this)->m_actualWidth = w; }
double VyDbMTextObjectContextData::actualHeight() const {
  return mtextCtxImpl(this)->m_actualHeight;
}
void VyDbMTextObjectContextData::setActualHeight(double h) {
  mtextCtxImpl(this)->m_actualHeight = h;
}
int32_t VyDbMTextObjectContextData::columnType() const { return mtextCtxImpl(this)->m_columnType; }
void VyDbMTextObjectContextData::setColumnType(int32_t t) { mtextCtxImpl(this)->m_columnType = t; }
bool VyDbMTextObjectContextData::columnAutoHeight() const {
  return mtextCtxImpl(this)->m_bAutoHeight;
}
void VyDbMTextObjectContextData::setColumnAutoHeight(bool on) {
  mtextCtxImpl(this)->m_bAutoHeight = on;
}
int32_t VyDbMTextObjectContextData::columnCount() const {
  return mtextCtxImpl(this)->m_columnCount;
}
void VyDbMTextObjectContextData::setColumnCount(int32_t count) {
  if (count < 0 || count > 100)
    throw VyError(eInvalidInput);
  VyDbMTextObjectContextDataImpl* d = mtextCtxImpl(this);
  d->m_columnHeights.resize(uint32_t(count), 0.0);
  d->m_columnCount = count;
}
double VyDbMTextObjectContextData::columnWidth() const { return mtextCtxImpl(this)->m_columnWidth; }
void VyDbMTextObjectContextData::setColumnWidth(double w) { mtextCtxImpl(this)->m_columnWidth = w; }
double VyDbMTextObjectContextData::columnGutter() const { return mtextCtxImpl(this)->m_gutter; }
void VyDbMTextObjectContextData::setColumnGutter(double g) { mtextCtxImpl(this)->m_gutter = g; }
bool VyDbMTextObjectContextData::columnFlowReversed() const {
  return mtextCtxImpl(this)->m_bFlowReversed;
}
void VyDbMTextObjectContextData::setColumnFlowReversed(bool on) {
  mtextCtxImpl(this)->m_bFlowReversed = on;
}
double VyDbMTextObjectContextData::columnHeight(int32_t index) const {
  const VyDbMTextObjectContextDataImpl* d = mtextCtxImpl(this);
  if (index < 0 || uint32_t(index) >= d->m_columnHeights.length())
    throw VyError(eInvalidIndex);
  return d->m_columnHeights[uint32_t(index)];
}
void VyDbMTextObjectContextData::setColumnHeight(int32_t index, double height) {
  VyDbMTextObjectContextDataImpl* d = mtextCtxImpl(this);
  if (index < 0 || uint32_t(index) >= d->m_columnHeights.length())
    throw VyError(eInvalidIndex);
  d->m_columnHeights[uint32_t(index)] = height;
}
uint32_t VyDbMTextObjectContextData::columnHeightCount() const {
  return mtextCtxImpl(this)->m_columnHeights.length();
}

void VyDbMTextObjectContextData::copyFromEntity(const VyDbMText* mtext) {
  const VyDbMTextImpl* m = VyDbMTextImpl::getImpl(mtext);
  VyDbMTextObjectContextDataImpl* d = mtextCtxImpl(this);
  d->m_location = m->m_data.location;
  d->m_direction = m->m_data.direction;
  d->m_attachment = m->m_data.attachment;
  d->m_width = m->m_data.width;
  d->m_definedHeight = m->m_data.definedHeight;
  d->m_actualWidth = m->m_data.actualWidth;
  d->m_actualHeight = m->m_data.actualHeight;
  d->m_columnType = m->m_columns.columnType;
  d->m_columnCount = m->m_columns.columnCount;
  d->m_columnWidth = m->m_columns.columnWidth;
  d->m_gutter = m->m_columns.gutter;
  d->m_bAutoHeight = m->m_columns.autoHeight;
  d->m_bFlowReversed = m->m_columns.flowReversed;
  d->m_columnHeights = m->m_columns.columnHeights;
}

VyResult VyDbMTextObjectContextData::readContextDwg(VyDbDwgFiler* filer) {
  const VyResult r = VyDbAnnotScaleObjectContextData::readContextDwg(filer);
  if (r != eOk)
    return r;
  VyDbMTextObjectContextDataImpl* d = mtextCtxImpl(this);
  if (filer->filerType() == kVyDbFileFiler) {
    d->m_attachment = uint8_t(filer->readInt32());
    d->m_direction = mtextCtxFiniteVector(filer->readVector3d());
    d->m_location = mtextCtxFinitePoint(filer->readPoint3d());
    d->m_width = mtextCtxFinite(filer->readDouble());
    d->m_definedHeight = mtextCtxFinite(filer->readDouble());
    d->m_actualWidth = mtextCtxFinite(filer->readDouble());
    d->m_actualHeight = mtextCtxFinite(filer->readDouble());
    d->m_columnType = filer->readInt32();
    d->m_columnHeights.clear();
    if (d->m_columnType == 0)
      return eOk;
    const uint32_t count = uint32_t(filer->readInt32());
    if (count > kMTextCtxMaxFileColumns)
      return eObjectImproperlyRead;
    d->m_columnCount = int32_t(count);
    d->m_columnWidth = mtextCtxFinite(filer->readDouble());
    d->m_gutter = mtextCtxFinite(filer->readDouble());
    d->m_bAutoHeight = filer->readBool();
    d->m_bFlowReversed = filer->readBool();
    if (d->m_bAutoHeight || d->m_columnType != 2)
      return eOk;
    // The heights grow one read at a time: a count beyond the data ends at the end of the data.
    VyArray<double> heights;
    for (uint32_t i = 0; i < count; ++i)
      heights.append(mtextCtxFinite(filer->readDouble()));
    d->m_columnHeights = heights;
    return eOk;
  }
  d->m_location = filer->readPoint3d();
  d->m_direction = filer->readVector3d();
  d->m_attachment = filer->readUInt8();
  d->m_width = filer->readDouble();
  d->m_definedHeight = filer->readDouble();
  d->m_actualWidth = filer->readDouble();
  d->m_actualHeight = filer->readDouble();
  d->m_columnType = filer->readInt32();
  d->m_columnCount = filer->readInt32();
  d->m_columnWidth = filer->readDouble();
  d->m_gutter = filer->readDouble();
  d->m_bAutoHeight = filer->readBool();
  d->m_bFlowReversed = filer->readBool();
  // The heights grow one read at a time: a damaged count ends at the end of the data.
  const uint32_t count = uint32_t(filer->readInt32()) & 0xFFFFu;
  VyArray<double> heights;
  for (uint32_t i = 0; i < count; ++i)
    heights.append(filer->readDouble());
  d->m_columnHeights = heights;
  return eOk;
}

void VyDbMTextObjectContextData::writeContextDwg(VyDbDwgFiler* filer) const {
  const VyDbMTextObjectContextDataImpl* d = mtextCtxImpl(this);
  if (filer->filerType() == kVyDbFileFiler) {
    const bool heights = d->m_columnType == 2 && !d->m_bAutoHeight;
    // Checked before anything is written, so that a refused record leaves the stream as it was.
    if (heights &&
        (d->m_columnCount < 0 || d->m_columnHeights.length() < uint32_t(d->m_columnCount)))
      throw VyError(eInvalidIndex);
    VyDbAnnotScaleObjectContextData::writeContextDwg(filer);
    filer->writeInt32(d->m_attachment);
    filer->writeVector3d(d->m_direction);
    filer->writePoint3d(d->m_location);
    filer->writeDouble(d->m_width);
    filer->writeDouble(d->m_definedHeight);
    filer->writeDouble(d->m_actualWidth);
    filer->writeDouble(d->m_actualHeight);
    filer->writeInt32(d->m_columnType);
    if (d->m_columnType == 0)
      return;
    filer->writeInt32(d->m_columnCount);
    filer->writeDouble(d->m_columnWidth);
    filer->writeDouble(d->m_gutter);
    filer->writeBool(d->m_bAutoHeight);
    filer->writeBool(d->m_bFlowReversed);
    if (heights)
      for (int32_t i = 0; i < d->m_columnCount; ++i)
        filer->writeDouble(d->m_columnHeights[uint32_t(i)]);
    return;
  }
  VyDbAnnotScaleObjectContextData::writeContextDwg(filer);
  filer->writePoint3d(d->m_location);
  filer->writeVector3d(d->m_direction);
  filer->writeUInt8(d->m_attachment);
  filer->writeDouble(d->m_width);
  filer->writeDouble(d->m_definedHeight);
  filer->writeDouble(d->m_actualWidth);
  filer->writeDouble(d->m_actualHeight);
  filer->writeInt32(d->m_columnType);
  filer->writeInt32(d->m_columnCount);
  filer->writeDouble(d->m_columnWidth);
  filer->writeDouble(d->m_gutter);
  filer->writeBool(d->m_bAutoHeight);
  filer->writeBool(d->m_bFlowReversed);
  const uint32_t count = d->m_columnHeights.length() & 0xFFFFu;
  filer->writeInt32(int32_t(count));
  for (uint32_t i = 0; i < count; ++i)
    filer->writeDouble(d->m_columnHeights[i]);
}

VyResult VyDbMTextObjectContextData::readDxfFields(VyDbDxfFiler* filer) {
  const VyResult r = VyDbAnnotScaleObjectContextData::readDxfFields(filer);
  if (r != eOk)
    return r;
  VyDbMTextObjectContextDataImpl* d = mtextCtxImpl(this);
  d->m_columnHeights.clear();
  int32_t code = 0;
  // Every pass consumes one group; the heights grow one group at a time.
  while (vyDbDxfNextField(filer, code, true)) {
    switch (code) {
    case 10:
      d->m_direction = mtextCtxFiniteVector(filer->readVector3d());
      break;
    case 11:
      d->m_location = mtextCtxFinitePoint(filer->readPoint3d());
      break;
    case 40:
      d->m_width = mtextCtxFinite(filer->readDouble());
      break;
    case 41:
      d->m_definedHeight = mtextCtxFinite(filer->readDouble());
      break;
    case 42:
      d->m_actualWidth = mtextCtxFinite(filer->readDouble());
      break;
    case 43:
      d->m_actualHeight = mtextCtxFinite(filer->readDouble());
      break;
    case 44:
      d->m_columnWidth = mtextCtxFinite(filer->readDouble());
      break;
    case 45:
      d->m_gutter = mtextCtxFinite(filer->readDouble());
      break;
    case 46:
      d->m_columnHeights.append(mtextCtxFinite(filer->readDouble()));
      break;
    case 70:
      d->m_attachment = uint8_t(filer->readInt16());
      break;
    case 71:
      d->m_columnType = filer->readInt16();
      break;
    case 72:
      // A 16-bit count: at most 65535 heights are made up below.
      d->m_columnCount = int32_t(uint16_t(filer->readInt16()));
      break;
    case 73:
      d->m_bAutoHeight = filer->readInt16() == 1;
      break;
    case 74:
      d->m_bFlowReversed = filer->readInt16() == 1;
      break;
    default:
      break;
    }
  }
  // Heights the file does not list take the defined height.
  if (d->m_columnType != 0 && !d->m_bAutoHeight &&
      d->m_columnHeights.length() != uint32_t(d->m_columnCount)) {
    const double fill = d->m_definedHeight;
    d->m_columnHeights.resize(uint32_t(d->m_columnCount), fill);
  }
  return eOk;
}

void VyDbMTextObjectContextData::writeDxfFields(VyDbDxfFiler* filer) const {
  VyDbAnnotScaleObjectContextData::writeDxfFields(filer);
  const VyDbMTextObjectContextDataImpl* d = mtextCtxImpl(this);
  filer->writeInt16(70, int16_t(d->m_attachment));
  filer->writeVector3d(10, d->m_direction);
  filer->writePoint3d(11, d->m_location);
  filer->writeDouble(40, d->m_width);
  filer->writeDouble(41, d->m_definedHeight);
  filer->writeDouble(42, d->m_actualWidth);
  filer->writeDouble(43, d->m_actualHeight);
  filer->writeInt16(71, int16_t(d->m_columnType));
  if (d->m_columnType == 0)
    return;
  filer->writeInt16(72, int16_t(d->m_columnCount));
  filer->writeDouble(44, d->m_columnWidth);
  filer->writeDouble(45, d->m_gutter);
  filer->writeInt16(73, d->m_bAutoHeight ? 1 : 0);
  filer->writeInt16(74, d->m_bFlowReversed ? 1 : 0);
  if (d->m_bAutoHeight)
    return;
  for (uint32_t i = 0; i < d->m_columnHeights.length(); ++i)
    filer->writeDouble(46, d->m_columnHeights[i]);
}

void VyDbMTextObjectContextData::copyFrom(const VyRxObject* other) {
  if (!other)
    return;
  if (other->runtimeClass() && other->runtimeClass() == runtimeClass()) {
    VyDbObject::copyFrom(other);
    return;
  }
  const VyRxClass* mtextClass = vyDbClassForFixedType(VyDbFixedType::kMText);
  if (mtextClass && other->runtimeClass() && other->runtimeClass()->derivesFrom(mtextClass))
    copyFromEntity(static_cast<const VyDbMText*>(other));
}
