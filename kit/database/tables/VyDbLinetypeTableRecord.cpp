// The linetype record: its class record, its data and accessors, the pattern length rule, the
// drawing attributes it hands to the vectorizer, and its rules for erasing and renaming.
#include "kit/database/tables/VyDbLinetypeTableRecord.h"
#include "kit/database/filers/VyDbDwgRelease.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/objects/VyDbFixedTypes.h"
#include "kit/database/objects/VyDbRxMembers.h"
#include "kit/database/tables/VyDbLinetypeTable.h"
#include "kit/database/tables/VyDbLinetypeTableRecordImpl.h"
#include "kit/database/tables/VyDbSymbolTable.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyGiDrawableTraits.h"
#include "kit/runtime/VyRxClass.h"

namespace {

VySmartPtr<VyRxObject> linetypeRecPseudoConstructor() {
  return VySmartPtr<VyRxObject>(static_cast<VyRxObject*>(new VyDbLinetypeTableRecord()),
                                kVyRxObjAttach);
}

VyDbLinetypeTableRecordImpl* linetypeRecData(const VyDbLinetypeTableRecord* lt) {
  return static_cast<VyDbLinetypeTableRecordImpl*>(lt->impl());
}

VyDbLinetypeTableRecordImpl* linetypeRecReadable(const VyDbLinetypeTableRecord* lt) {
  return static_cast<VyDbLinetypeTableRecordImpl*>(lt->checkReadable());
}

VyDbLinetypeTableRecordImpl* linetypeRecWritable(VyDbLinetypeTableRecord* lt) {
  lt->checkWritable();
  return linetypeRecData(lt);
}

VyDbLinetypeDash& linetypeRecDash(VyDbLinetypeTableRecordImpl* d, int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= d->m_dashes.size())
    throw VyError(eInvalidIndex);
  return d->m_dashes[static_cast<size_t>(index)];
}

const VyDbLinetypeDash& linetypeRecDashRead(const VyDbLinetypeTableRecord* lt, int32_t index) {
  return linetypeRecDash(linetypeRecReadable(lt), index);
}

VyDbLinetypeDash& linetypeRecDashWrite(VyDbLinetypeTableRecord* lt, int32_t index) {
  VyDbLinetypeTableRecordImpl* d = linetypeRecData(lt);
  // The index is checked before the write guard records anything.
  VyDbLinetypeDash& dash = linetypeRecDash(d, index);
  lt->checkWritable();
  return dash;
}

// Little-endian 32-bit integers of the flags block.
void linetypeRecPutInt32(VyArray<uint8_t>& out, int32_t value) {
  const uint32_t v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i)
    out.append(static_cast<uint8_t>(v >> (8 * i)));
}

int32_t linetypeRecGetInt32(const VyArray<uint8_t>& in, uint32_t at) {
  uint32_t v = 0;
  for (uint32_t i = 0; i < 4; ++i)
    v |= static_cast<uint32_t>(in[at + i]) << (8 * i);
  return static_cast<int32_t>(v);
}

} // namespace

// ---- Class records ------------------------------------------------------------------------------

VY_DB_DEFINE_MEMBERS_FIXED_TYPE_IF_SET(VyDbLinetypeTableRecord, VyDbSymbolTableRecord,
                                       VyDbFixedType::kLinetypeTableRecord,
                                       linetypeRecPseudoConstructor, u"AcDbLinetypeTableRecord",
                                       u"LTYPE", vyDwgNumber(VyDwgRelease::kR13), 0, 0, 387)

VY_DB_DEFINE_MEMBERS_OWN_INIT(VyDbDgnLSPE, VyRxObject)

void VyDbDgnLSPE::rxInit() {
  if (g_pDesc)
    throw VyError(eExtendedError);
  vyrxInitClass(g_pDesc, u"VyDbDgnLSPE", VyRxObject::desc());
}
void VyDbDgnLSPE::rxUninit() {
  if (!g_pDesc)
    vyrxThrowNotInitialized();
  vyrxUninitClass(g_pDesc);
}
bool VyDbDgnLSPE::setAttributes(const VyDbLinetypeTableRecord*, uint32_t&,
                                VyGiDrawableTraits*) const {
  return false;
}

// ---- Construction -------------------------------------------------------------------------------

VyDbLinetypeTableRecordImpl::VyDbLinetypeTableRecordImpl() = default;
VyDbLinetypeTableRecordImpl::~VyDbLinetypeTableRecordImpl() = default;

VyDbLinetypeTableRecordImpl*
VyDbLinetypeTableRecordImpl::getImpl(const VyDbLinetypeTableRecord* linetype) {
  return linetypeRecData(linetype);
}

VyDbLinetypeTableRecord::VyDbLinetypeTableRecord()
    : VyDbSymbolTableRecord(new VyDbLinetypeTableRecordImpl()) {}
VyDbLinetypeTableRecord::~VyDbLinetypeTableRecord() = default;

VyDbLinetypeTableRecordImpl* VyDbLinetypeTableRecord::linetypeImpl() const {
  return linetypeRecData(this);
}

// ---- Pattern length -----------------------------------------------------------------------------

double VyDbLinetypeTableRecordImpl::patternLengthValue() const {
  if (m_linetypeFlags & kPatternLengthValid)
    return m_patternLength;
  double sum = 0.0;
  for (size_t i = m_dashes.size(); i > 0; --i)
    sum += std::fabs(m_dashes[i - 1].length);
  return sum;
}

double VyDbLinetypeTableRecordImpl::patternLength() {
  if (!(m_linetypeFlags & kPatternLengthValid)) {
    m_patternLength = patternLengthValue();
    m_linetypeFlags |= kPatternLengthValid;
  }
  return m_patternLength;
}

void VyDbLinetypeTableRecordImpl::setPatternLength(double length) {
  m_patternLength = length;
  if (std::fabs(length) > 1e-10)
    m_linetypeFlags |= kPatternLengthValid;
  else
    m_linetypeFlags &= ~kPatternLengthValid;
}

// ---- Accessors ----------------------------------------------------------------------------------

VyString VyDbLinetypeTableRecord::comments() const {
  return linetypeRecReadable(this)->m_description;
}
void VyDbLinetypeTableRecord::setComments(const VyString& text) {
  linetypeRecWritable(this)->m_description = text;
}

bool VyDbLinetypeTableRecord::isScaledToFit() const {
  return linetypeRecReadable(this)->m_alignment == VyDbLinetypeTableRecordImpl::kAlignScaled;
}
void VyDbLinetypeTableRecord::setIsScaledToFit(bool scaledToFit) {
  linetypeRecWritable(this)->m_alignment = scaledToFit ? VyDbLinetypeTableRecordImpl::kAlignScaled
                                                       : VyDbLinetypeTableRecordImpl::kAlignNormal;
}

double VyDbLinetypeTableRecord::patternLength() const {
  return linetypeRecReadable(this)->patternLength();
}
void VyDbLinetypeTableRecord::setPatternLength(double length) {
  linetypeRecWritable(this)->setPatternLength(length);
}

int32_t VyDbLinetypeTableRecord::numDashes() const {
  return static_cast<int32_t>(linetypeRecReadable(this)->m_dashes.size());
}

void VyDbLinetypeTableRecord::setNumDashes(int32_t count) {
  if (count < 0 || count > kMaxDashes)
    throw VyError(eInvalidInput);
  VyDbLinetypeTableRecordImpl* d = linetypeRecWritable(this);
  try {
    d->m_dashes.assign(static_cast<size_t>(count), VyDbLinetypeDash());
  } catch (const std::bad_alloc&) {
    throw VyError(eOutOfMemory);
  }
}

double VyDbLinetypeTableRecord::dashLengthAt(int32_t index) const {
  return linetypeRecDashRead(this, index).length;
}
void VyDbLinetypeTableRecord::setDashLengthAt(int32_t index, double length) {
  linetypeRecDashWrite(this, index).length = length;
}

VyDbObjectId VyDbLinetypeTableRecord::shapeStyleAt(int32_t index) const {
  return linetypeRecDashRead(this, index).shapeStyleId;
}
void VyDbLinetypeTableRecord::setShapeStyleAt(int32_t index, const VyDbObjectId& id) {
  linetypeRecDashWrite(this, index).shapeStyleId = id;
}

int16_t VyDbLinetypeTableRecord::shapeNumberAt(int32_t index) const {
  const VyDbLinetypeDash& dash = linetypeRecDashRead(this, index);
  return (dash.flags & kDashShape) ? dash.shapeNumber : int16_t(0);
}
void VyDbLinetypeTableRecord::setShapeNumberAt(int32_t index, int16_t number) {
  VyDbLinetypeDash& dash = linetypeRecDashWrite(this, index);
  dash.shapeNumber = number;
  dash.flags = static_cast<int16_t>((dash.flags & ~kDashText) | kDashShape);
}

VyGeVector2d VyDbLinetypeTableRecord::shapeOffsetAt(int32_t index) const {
  return linetypeRecDashRead(this, index).offset;
}
void VyDbLinetypeTableRecord::setShapeOffsetAt(int32_t index, const VyGeVector2d& offset) {
  linetypeRecDashWrite(this, index).offset = offset;
}

double VyDbLinetypeTableRecord::shapeScaleAt(int32_t index) const {
  return linetypeRecDashRead(this, index).shapeScale;
}
void VyDbLinetypeTableRecord::setShapeScaleAt(int32_t index, double scale) {
  linetypeRecDashWrite(this, index).shapeScale = scale;
}

double VyDbLinetypeTableRecord::shapeRotationAt(int32_t index) const {
  return linetypeRecDashRead(this, index).shapeRotation;
}
void VyDbLinetypeTableRecord::setShapeRotationAt(int32_t index, double rotation) {
  linetypeRecDashWrite(this, index).shapeRotation = rotation;
}

bool VyDbLinetypeTableRecord::shapeIsUcsOrientedAt(int32_t index) const {
  return (linetypeRecDashRead(this, index).flags & kDashUcsOriented) != 0;
}
void VyDbLinetypeTableRecord::setShapeIsUcsOrientedAt(int32_t index, bool ucsOriented) {
  VyDbLinetypeDash& dash = linetypeRecDashWrite(this, index);
  dash.flags = static_cast<int16_t>(ucsOriented ? (dash.flags | kDashUcsOriented)
                                                : (dash.flags & ~kDashUcsOriented));
}

void VyDbLinetypeTableRecord::setShapeFlag8At(int32_t index, bool on) {
  VyDbLinetypeDash& dash = linetypeRecDashWrite(this, index);
  dash.flags = static_cast<int16_t>(on ? (dash.flags | kDashFlag8) : (dash.flags & ~kDashFlag8));
}

int16_t VyDbLinetypeTableRecord::dashFlagsAt(int32_t index) const {
  return linetypeRecDashRead(this, index).flags;
}

VyString VyDbLinetypeTableRecord::textAt(int32_t index) const {
  return linetypeRecDashRead(this, index).text;
}
void VyDbLinetypeTableRecord::setTextAt(int32_t index, const VyString& text) {
  VyDbLinetypeDash& dash = linetypeRecDashWrite(this, index);
  dash.text = text;
  if (text.isEmpty())
    dash.flags = static_cast<int16_t>(dash.flags & ~kDashText);
  else
    dash.flags = static_cast<int16_t>((dash.flags | kDashText) & ~kDashShape);
}

// ---- Special linetypes --------------------------------------------------------------------------

VyDbLinetypeSpecialIds vyDbLinetypeSpecialIds(VyDbDatabase* db) {
  VyDbLinetypeSpecialIds ids;
  if (!db)
    return ids;
  VySmartPtr<VyDbObject> obj = db->linetypeTableId().tryOpenObject(kVyDbForRead);
  const VyDbSymbolTable* table = VyDbSymbolTable::cast(obj.get());
  if (!table)
    return ids;
  if (const VyDbLinetypeTableImpl* slots =
          dynamic_cast<VyDbLinetypeTableImpl*>(table->tableImpl())) {
    ids.byLayer = slots->m_byLayerId;
    ids.byBlock = slots->m_byBlockId;
  } else {
    ids.byLayer = table->getIdByName(VyString(u"ByLayer"));
    ids.byBlock = table->getIdByName(VyString(u"ByBlock"));
  }
  ids.continuous = table->getIdByName(VyString(u"Continuous"));
  return ids;
}

void VyDbLinetypeTableRecordImpl::setName(VyDbSymbolTableRecord* record, const VyString& name) {
  if (m_pDatabase && !m_id.isNull()) {
    const VyDbLinetypeSpecialIds ids = vyDbLinetypeSpecialIds(m_pDatabase);
    const char16_t* required = nullptr;
    if (m_id == ids.continuous)
      required = u"Continuous";
    else if (m_id == ids.byLayer)
      required = u"ByLayer";
    else if (m_id == ids.byBlock)
      required = u"ByBlock";
    if (required && name.iCompare(required) != 0)
      throw VyError(eInvalidInput);
  }
  VyDbSymbolTableRecordImpl::setName(record, name);
}

void VyDbLinetypeTableRecordImpl::setXrefBlockIdFromName(const VyDbSymbolTable* blockTable) {
  VyDbSymbolTableRecordImpl::setXrefBlockIdFromName(blockTable);
  for (const VyDbLinetypeDash& dash : m_dashes) {
    if (dash.shapeStyleId.isNull())
      continue;
    VySmartPtr<VyDbObject> obj = dash.shapeStyleId.tryOpenObject(kVyDbForWrite);
    VyDbSymbolTableRecord* style = VyDbSymbolTableRecord::cast(obj.get());
    if (!style)
      continue;
    VyDbSymbolTableRecordImpl* s = style->recordImpl();
    // Shape-file styles (bit 0x01) that depend on a reference not bound to a block yet.
    if ((s->getFlags() & 0x01) && (s->getFlags() & kDependent) && s->m_xrefBlockId.isNull()) {
      s->m_xrefBlockId = m_xrefBlockId;
      if (!m_xrefBlockId.isNull())
        s->setFlags(s->getFlags() | kDependent);
    }
  }
}

// ---- Erasing and drawing ------------------------------------------------------------------------

VyResult VyDbLinetypeTableRecord::subErase(bool erasing) {
  if (erasing) {
    const VyDbObjectId own = impl()->m_id;
    const VyDbLinetypeSpecialIds ids = vyDbLinetypeSpecialIds(database());
    // The drawing's current linetype (CELTYPE) is not kept by the database yet.
    if (!own.isNull() && (own == ids.continuous || own == ids.byLayer || own == ids.byBlock))
      return eObjectCantBeErased;
  }
  return VyDbSymbolTableRecord::subErase(erasing);
}

uint32_t VyDbLinetypeTableRecord::setAttributesHook(VyGiDrawableTraits* traits) const {
  uint32_t flags = VyDbSymbolTableRecord::setAttributesHook(traits);
  const VyDbObjectId own = impl()->m_id;
  if (!own.isNull()) {
    const VyDbLinetypeSpecialIds ids = vyDbLinetypeSpecialIds(database());
    if (own == ids.continuous)
      return flags | 0x80000;
    if (own == ids.byBlock)
      return flags | 0x20000;
    if (own == ids.byLayer)
      return flags | 0x40000;
  }
  if (!traits || !VyGiLinetypeTraits::cast(traits))
    return flags;
  // The linetype traits interface takes no dashes yet; the drawing flags carry the alignment.
  if (linetypeRecData(this)->m_alignment == VyDbLinetypeTableRecordImpl::kAlignScaled)
    flags |= 0x100000;
  return flags;
}

// ---- Flags block of older formats ---------------------------------------------------------------

VyArray<uint8_t> vyDbLinetypeFlagsBlock(const VyDbLinetypeTableRecord* linetype) {
  const VyDbLinetypeTableRecordImpl* d = linetypeRecReadable(linetype);
  VyArray<uint8_t> out;
  const int32_t n = static_cast<int32_t>(d->m_dashes.size());
  linetypeRecPutInt32(out, n + 1);
  for (const VyDbLinetypeDash& dash : d->m_dashes)
    linetypeRecPutInt32(out, static_cast<uint16_t>(dash.flags));
  return out;
}

int32_t vyDbLinetypeApplyFlagsBlock(VyDbLinetypeTableRecord* linetype,
                                    const VyArray<uint8_t>& block) {
  VyDbLinetypeTableRecordImpl* d = linetypeRecWritable(linetype);
  const uint32_t available = block.length() / 4;
  if (available == 0)
    return 0;
  const int32_t first = linetypeRecGetInt32(block, 0);
  // The announced count, the integers present and the dashes all bound the walk.
  int64_t count = static_cast<int64_t>(first) - 1;
  count = std::min<int64_t>(count, static_cast<int64_t>(d->m_dashes.size()));
  count = std::min<int64_t>(count, static_cast<int64_t>(available) - 1);
  if (count <= 0)
    return 0;
  for (int32_t i = 0; i < count; ++i)
    d->m_dashes[static_cast<size_t>(i)].flags =
        static_cast<int16_t>(linetypeRecGetInt32(block, 4u * static_cast<uint32_t>(i + 1)));
  return static_cast<int32_t>(count);
}
