#include "kit/database/objects/VyDbEntity.h"
#include "kit/database/filers/VyDbDwgRelease.h"

#include <cmath>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/objects/VyDbEntityImpl.h"
#include "kit/database/objects/VyDbEntityOverrule.h"
#include "kit/database/scales/VyDbObjectContextDataManager.h"
#include "kit/database/styles/VyDbLineWeight.h"
#include "kit/database/tables/VyDbSymbolTable.h"
#include "kit/database/tables/VyDbSymbolTableRecord.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxClass.h"

// ---- Implementation record ----------------------------------------------------------------------

VyDbEntityImpl::VyDbEntityImpl() { m_flags |= kModifiedGraphics; }

VyDbEntityImpl::~VyDbEntityImpl() {
  dropContextDataManager();
  setMapper(nullptr);
  dropLinks();
}

VyDbObjectContextDataManager* VyDbEntityImpl::createContextDataManager() {
  if (!m_pContextData)
    m_pContextData = new VyDbObjectContextDataManager();
  return m_pContextData;
}

void VyDbEntityImpl::dropContextDataManager() {
  VyDbObjectContextDataManager* manager = m_pContextData;
  m_pContextData = nullptr;
  delete manager;
}

void VyDbEntityImpl::resetContextDataManager() {
  dropContextDataManager();
  createContextDataManager();
}

VyDbEntityImpl* VyDbEntityImpl::getImpl(const VyDbObject* entity) {
  return entity ? static_cast<VyDbEntityImpl*>(entity->impl()) : nullptr;
}

void VyDbEntityImpl::setEntityModified(bool on) {
  if (on) {
    m_flags |= kModified | kModifiedGraphics;
    m_propertyBits &= kPersistentPropertyMask;
  } else {
    m_flags &= ~uint32_t(kModified | kModifiedXData | kModifiedGraphics);
  }
}

void VyDbEntityImpl::setLinks(const VyDbObjectId& prev, const VyDbObjectId& next) {
  dropLinks();
  if (prev.isNull() && next.isNull())
    return;
  m_pLinks = new Links();
  m_pLinks->prev = prev;
  m_pLinks->next = next;
}

void VyDbEntityImpl::dropLinks() {
  Links* links = m_pLinks;
  m_pLinks = nullptr;
  if (links && links->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
    delete links;
}

void VyDbEntityImpl::setMapper(const VyDbMaterialMapperData* data) {
  SharedMapper* old = m_pMapper;
  m_pMapper = nullptr;
  if (old && old->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
    delete old;
  if (data) {
    m_pMapper = new SharedMapper();
    m_pMapper->data = *data;
  }
}

uint8_t* VyDbEntityImpl::graphicsDataBuffer(uint32_t size) {
  m_graphicsData.resize(size);
  return size ? m_graphicsData.asArrayPtr() : nullptr;
}

const uint8_t* VyDbEntityImpl::graphicsData(uint32_t& size) const {
  size = m_graphicsData.length();
  return m_graphicsData.getPtr();
}

void VyDbEntityImpl::setLinetypeRef(const VyDbObjectId& id, uint8_t kind) {
  m_linetypeId = id;
  if (!id.isNull())
    m_linetypeKind = kVyDbLinetypeById;
  else
    m_linetypeKind = kind == kVyDbLinetypeById ? uint8_t(kVyDbLinetypeByLayer) : kind;
  if (!m_pDatabase && !id.isNull())
    m_pDatabase = id.database();
}

void VyDbEntityImpl::setMaterialRef(const VyDbObjectId& id) {
  m_materialId = id;
  setMaterialKind(id.isNull() ? kVyDbMaterialByLayer : kVyDbMaterialById);
}

void VyDbEntityImpl::copyTraitsFrom(const VyDbEntityImpl& other) {
  if (other.m_pDatabase)
    m_pDatabase = other.m_pDatabase;
  m_explicitBits = other.m_explicitBits;
  m_layerId = other.m_layerId;
  m_color = other.m_color;
  m_colorBookEntryId = other.m_colorBookEntryId;
  m_transparency = other.m_transparency;
  m_linetypeScale = other.m_linetypeScale;
  m_lineweightIndex = other.m_lineweightIndex;
  setLinetypeRef(other.m_linetypeId, other.m_linetypeKind);
  m_plotStyleId = other.m_plotStyleId;
  m_plotStyleType = other.effectivePlotStyleType();
  m_explicitBits |= kExplicitPlotStyle;
  m_propertyBits = uint8_t((m_propertyBits & ~kPersistentPropertyMask) |
                           (other.m_propertyBits & kPersistentPropertyMask));
  m_materialId = other.m_materialId;
  setThickness(other.thickness());
}

// ---- Class record -------------------------------------------------------------------------------

namespace {
// The entity is abstract: its class record makes nothing.
VySmartPtr<VyRxObject> dbEntityNullPseudoConstructor() { return VySmartPtr<VyRxObject>(); }

bool dbEntityIsFiniteScale(double scale) { return std::isfinite(scale) && scale > 0.0; }
} // namespace

VY_RX_DEFINE_MEMBERS_NAMED(VyDbEntity, VyDbObject, u"AcDbEntity", dbEntityNullPseudoConstructor,
                           vyDwgNumber(VyDwgRelease::kR13), 0, 0, nullptr, nullptr, 0)

// ---- Construction -------------------------------------------------------------------------------

VyDbEntity::VyDbEntity() : VyDbObject(new VyDbEntityImpl()) {}

VyDbEntity::VyDbEntity(VyDbEntityImpl* impl) : VyDbObject(impl ? impl : new VyDbEntityImpl()) {}

VyDbEntityImpl* VyDbEntity::entityImpl() const { return static_cast<VyDbEntityImpl*>(impl()); }

VyDbEntityImpl* VyDbEntity::writableImpl() {
  checkWritable(true, true);
  return entityImpl();
}

namespace {
VyDbEntityImpl* dbEntityReadable(const VyDbEntity* e) {
  return static_cast<VyDbEntityImpl*>(e->checkReadable());
}
} // namespace

// ---- Colour -------------------------------------------------------------------------------------

VyResult VyDbEntity::setColor(const VyCmEntityColor& color, bool) {
  VyDbEntityImpl* impl = writableImpl();
  impl->m_explicitBits |= VyDbEntityImpl::kExplicitColor;
  impl->m_color = color.color();
  impl->m_colorBookEntryId.setNull();
  return eOk;
}

VyCmEntityColor VyDbEntity::entityColor() const {
  VyCmEntityColor c;
  c.setColor(dbEntityReadable(this)->m_color);
  return c;
}

VyResult VyDbEntity::setColorIndex(int16_t index, bool) {
  if (index < 0 || index > VyCmEntityColor::kACInone)
    return eInvalidInput;
  VyDbEntityImpl* impl = writableImpl();
  if (index != VyCmEntityColor::kACInone)
    impl->m_explicitBits |= VyDbEntityImpl::kExplicitColor;
  VyCmEntityColor::setColorIndex(impl->m_color, index);
  impl->m_colorBookEntryId.setNull();
  return eOk;
}

VyResult VyDbEntity::setColorId(const VyDbObjectId& entryId, bool) {
  if (!entryId.isNull())
    return eNotImplementedYet;
  VyDbEntityImpl* impl = writableImpl();
  impl->m_explicitBits |= VyDbEntityImpl::kExplicitColor;
  impl->m_colorBookEntryId.setNull();
  return eOk;
}

int16_t VyDbEntity::colorIndex() const {
  return VyCmEntityColor::colorIndex(dbEntityReadable(this)->m_color);
}

VyDbObjectId VyDbEntity::colorBookEntryId() const {
  return dbEntityReadable(this)->m_colorBookEntryId;
}

// ---- Transparency -------------------------------------------------------------------------------

VyResult VyDbEntity::setTransparency(uint32_t transparency, bool) {
  VyDbEntityImpl* impl = writableImpl();
  impl->m_explicitBits |= VyDbEntityImpl::kExplicitTransparency;
  impl->m_transparency = transparency;
  return eOk;
}

uint32_t VyDbEntity::transparency() const { return dbEntityReadable(this)->m_transparency; }

// ---- Plot style ---------------------------------------------------------------------------------

VyResult VyDbEntity::setPlotStyleNameById(int32_t type, const VyDbObjectId& id, bool) {
  if (type < 0 || type > 3)
    return eInvalidInput;
  VyDbEntityImpl* impl = writableImpl();
  impl->m_plotStyleType = int8_t(type);
  impl->m_explicitBits |= VyDbEntityImpl::kExplicitPlotStyle;
  if (type == 3)
    impl->m_plotStyleId = id;
  return eOk;
}

VyResult VyDbEntity::setPlotStyleName(const VyString& name, bool doSubents) {
  checkReadable();
  if (!database())
    throw VyError(eNoDatabase);
  if (name.iCompare(u"ByLayer") == 0)
    return setPlotStyleNameById(0, VyDbObjectId(), doSubents);
  if (name.iCompare(u"ByBlock") == 0)
    return setPlotStyleNameById(1, VyDbObjectId(), doSubents);
  return eNotImplementedYet;
}

int32_t VyDbEntity::plotStyleType() const {
  return dbEntityReadable(this)->effectivePlotStyleType();
}

VyDbObjectId VyDbEntity::plotStyleNameId() const { return dbEntityReadable(this)->m_plotStyleId; }

VyString VyDbEntity::plotStyleName() const {
  const VyDbEntityImpl* impl = dbEntityReadable(this);
  if (!database())
    return VyString();
  switch (impl->effectivePlotStyleType()) {
  case 0:
    return VyString(u"ByLayer");
  case 1:
    return VyString(u"ByBlock");
  default:
    break;
  }
  // The dictionary's default entry is "Normal"; a named entry needs the dictionary.
  if (impl->m_plotStyleId.isNull())
    return VyString(u"Normal");
  throw VyError(eNotImplementedYet);
}

// ---- Records by name ----------------------------------------------------------------------------

VyDbObjectId vyDbSymbolRecordIdByName(const VyDbObjectId& tableId, const VyString& name) {
  VySmartPtr<VyDbObject> object;
  if (tableId.isNull() || tableId.openObjectCore(object, kVyDbForRead) != eOk || !object)
    return VyDbObjectId();
  const VyDbSymbolTable* table = VyDbSymbolTable::cast(object.get());
  VyDbObjectId id;
  if (!table || table->getAt(name, id) != eOk)
    return VyDbObjectId();
  return id;
}

VyString vyDbSymbolRecordName(const VyDbObjectId& recordId) {
  VySmartPtr<VyDbObject> object;
  if (recordId.isNull() || recordId.openObjectCore(object, kVyDbForRead, true) != eOk || !object)
    throw VyError(eKeyNotFound);
  const VyDbSymbolTableRecord* record = VyDbSymbolTableRecord::cast(object.get());
  if (!record)
    throw VyError_NotThatKindOfClass(object->runtimeClass(), VyDbSymbolTableRecord::desc());
  return record->getName();
}

// ---- Layer --------------------------------------------------------------------------------------

VyResult VyDbEntity::setLayer(const VyDbObjectId& id, bool, bool) {
  VyDbEntityImpl* impl = writableImpl();
  impl->m_layerId = id;
  if (!impl->m_pDatabase && !id.isNull())
    impl->m_pDatabase = id.database();
  return eOk;
}

VyResult VyDbEntity::setLayerByName(const VyString& name, bool doSubents, bool allowHidden) {
  checkReadable();
  if (!database())
    return eNoDatabase;
  if (name.compare(u"0") == 0)
    return setLayer(VyDbObjectId(), doSubents, allowHidden);
  const VyDbObjectId id = vyDbSymbolRecordIdByName(database()->layerTableId(), name);
  if (id.isNull())
    return eKeyNotFound;
  return setLayer(id, doSubents, allowHidden);
}

VyDbObjectId VyDbEntity::layerId() const { return dbEntityReadable(this)->m_layerId; }

VyString VyDbEntity::layerName() const {
  const VyDbObjectId id = dbEntityReadable(this)->m_layerId;
  return id.isNull() ? VyString(u"0") : vyDbSymbolRecordName(id);
}

// ---- Linetype -----------------------------------------------------------------------------------

VyResult VyDbEntity::setLinetype(const VyDbObjectId& id, bool) {
  writableImpl()->setLinetypeRef(id, kVyDbLinetypeByLayer);
  return eOk;
}

VyResult VyDbEntity::setLinetypeByName(const VyString& name, bool) {
  checkReadable();
  if (!database())
    throw VyError(eNoDatabase);
  uint8_t kind;
  if (name.iCompare(u"ByLayer") == 0)
    kind = kVyDbLinetypeByLayer;
  else if (name.iCompare(u"ByBlock") == 0)
    kind = kVyDbLinetypeByBlock;
  else if (name.iCompare(u"Continuous") == 0)
    kind = kVyDbLinetypeContinuous;
  else {
    const VyDbObjectId id = vyDbSymbolRecordIdByName(database()->linetypeTableId(), name);
    if (id.isNull())
      return eKeyNotFound;
    writableImpl()->setLinetypeRef(id, kVyDbLinetypeById);
    return eOk;
  }
  writableImpl()->setLinetypeRef(VyDbObjectId(), kind);
  return eOk;
}

VyDbObjectId VyDbEntity::linetypeId() const { return dbEntityReadable(this)->m_linetypeId; }

int32_t VyDbEntity::linetypeKind() const { return dbEntityReadable(this)->m_linetypeKind; }

VyString VyDbEntity::linetypeName() const {
  switch (dbEntityReadable(this)->m_linetypeKind) {
  case kVyDbLinetypeByLayer:
    return VyString(u"ByLayer");
  case kVyDbLinetypeByBlock:
    return VyString(u"ByBlock");
  case kVyDbLinetypeContinuous:
    return VyString(u"Continuous");
  default:
    return vyDbSymbolRecordName(dbEntityReadable(this)->m_linetypeId);
  }
}

// ---- Material -----------------------------------------------------------------------------------

VyResult VyDbEntity::setMaterial(const VyDbObjectId& id, bool) {
  writableImpl()->setMaterialRef(id);
  return eOk;
}

VyResult VyDbEntity::setMaterialByName(const VyString& name, bool) {
  checkReadable();
  if (!database())
    throw VyError(eNoDatabase);
  uint8_t kind;
  if (name.iCompare(u"ByLayer") == 0)
    kind = kVyDbMaterialByLayer;
  else if (name.iCompare(u"ByBlock") == 0)
    kind = kVyDbMaterialByBlock;
  else if (name.iCompare(u"Global") == 0)
    kind = kVyDbMaterialGlobal;
  else
    throw VyError(eNotImplementedYet);
  VyDbEntityImpl* impl = writableImpl();
  impl->m_materialId.setNull();
  impl->setMaterialKind(kind);
  return eOk;
}

VyDbObjectId VyDbEntity::materialId() const { return dbEntityReadable(this)->m_materialId; }

int32_t VyDbEntity::materialKind() const { return dbEntityReadable(this)->materialKind(); }

VyString VyDbEntity::materialName() const {
  const VyDbEntityImpl* impl = dbEntityReadable(this);
  if (!impl->m_materialId.isNull())
    throw VyError(eNotImplementedYet);
  switch (impl->materialKind()) {
  case kVyDbMaterialByBlock:
    return VyString(u"ByBlock");
  case kVyDbMaterialGlobal:
    return VyString(u"Global");
  default:
    return VyString(u"ByLayer");
  }
}

// ---- Visual styles and mapper -------------------------------------------------------------------

VyResult VyDbEntity::setVisualStyle(const VyDbObjectId& id, int32_t kind, bool) {
  if (kind < 0 || kind > 2)
    return eInvalidIndex;
  writableImpl()->m_visualStyleIds[kind] = id;
  return eOk;
}

VyDbObjectId VyDbEntity::visualStyleId(int32_t kind) const {
  const VyDbEntityImpl* impl = dbEntityReadable(this);
  if (kind < 0 || kind > 2)
    throw VyError(eInvalidIndex);
  return impl->m_visualStyleIds[kind];
}

// ---- Scale, lineweight, visibility, shadows -----------------------------------------------------

VyResult VyDbEntity::setLinetypeScale(double scale, bool) {
  // A scale of zero, below zero or not finite would make every dash pattern degenerate.
  if (!dbEntityIsFiniteScale(scale))
    return eInvalidInput;
  VyDbEntityImpl* impl = writableImpl();
  impl->m_explicitBits |= VyDbEntityImpl::kExplicitLinetypeScale;
  impl->m_linetypeScale = scale;
  return eOk;
}

double VyDbEntity::linetypeScale() const { return dbEntityReadable(this)->m_linetypeScale; }

VyResult VyDbEntity::setVisibility(VyDbVisibility visibility, bool doSubents) {
  VyRxOverruleCall call;
  if (VyRxOverrule* o = call.first(this, VyRxOverrule::kVisibility))
    return static_cast<VyDbVisibilityOverrule*>(o)->setVisibility(this, visibility, doSubents);
  return subSetVisibility(visibility, doSubents);
}

VyDbVisibility VyDbEntity::visibility() const {
  VyRxOverruleCall call;
  if (VyRxOverrule* o = call.first(this, VyRxOverrule::kVisibility))
    return static_cast<VyDbVisibilityOverrule*>(o)->visibility(this);
  return subVisibility();
}

VyResult VyDbEntity::subSetVisibility(VyDbVisibility visibility, bool) {
  VyDbEntityImpl* impl = writableImpl();
  if (visibility == kVyDbInvisible)
    impl->m_propertyBits |= VyDbEntityImpl::kInvisible;
  else
    impl->m_propertyBits &= uint8_t(~VyDbEntityImpl::kInvisible);
  return eOk;
}

VyDbVisibility VyDbEntity::subVisibility() const {
  const VyDbEntityImpl* impl = dbEntityReadable(this);
  return (impl->m_propertyBits & VyDbEntityImpl::kInvisible) ||
                 (impl->m_explicitBits & VyDbEntityImpl::kVisibilityOverride)
             ? kVyDbInvisible
             : kVyDbVisible;
}

void VyDbEntity::setVisibilityOverride(bool on) {
  VyDbEntityImpl* impl = writableImpl();
  if (on)
    impl->m_explicitBits |= VyDbEntityImpl::kVisibilityOverride;
  else
    impl->m_explicitBits &= uint8_t(~VyDbEntityImpl::kVisibilityOverride);
}

VyResult VyDbEntity::setLineWeight(int32_t lineweight, bool) {
  if (!vyDbIsValidLineweight(lineweight))
    return eInvalidInput;
  VyDbEntityImpl* impl = writableImpl();
  impl->m_explicitBits |= VyDbEntityImpl::kExplicitLineweight;
  impl->m_lineweightIndex = uint8_t(vyDbCodeFromLineweight(lineweight));
  return eOk;
}

int32_t VyDbEntity::lineWeight() const {
  return vyDbLineweightFromCode(dbEntityReadable(this)->m_lineweightIndex);
}

bool VyDbEntity::castShadows() const {
  return !(dbEntityReadable(this)->m_propertyBits & VyDbEntityImpl::kNoCastShadows);
}

void VyDbEntity::setCastShadows(bool on) {
  VyDbEntityImpl* impl = writableImpl();
  if (on)
    impl->m_propertyBits &= uint8_t(~VyDbEntityImpl::kNoCastShadows);
  else
    impl->m_propertyBits |= VyDbEntityImpl::kNoCastShadows;
}

bool VyDbEntity::receiveShadows() const {
  return !(dbEntityReadable(this)->m_propertyBits & VyDbEntityImpl::kNoReceiveShadows);
}

void VyDbEntity::setReceiveShadows(bool on) {
  VyDbEntityImpl* impl = writableImpl();
  if (on)
    impl->m_propertyBits &= uint8_t(~VyDbEntityImpl::kNoReceiveShadows);
  else
    impl->m_propertyBits |= VyDbEntityImpl::kNoReceiveShadows;
}

// ---- Defaults and copies ------------------------------------------------------------------------

VyDbEntityDefaults vyDbEntityDefaultsOf(const VyDbDatabase*) { return VyDbEntityDefaults(); }

bool VyDbEntity::isExplicit(uint8_t explicitBit) const {
  return (dbEntityReadable(this)->m_explicitBits & explicitBit) != 0;
}

void VyDbEntity::applyDatabaseDefaults(VyDbDatabase* database, bool doSubents) {
  checkWritable(true, true);
  VyDbDatabase* own = this->database();
  VyDbDatabase* db = own ? own : database;
  if (!db)
    throw VyError(eNoDatabase);
  if (own && database && own != database)
    throw VyError(eWrongDatabase);
  applyDefaults(db, vyDbEntityDefaultsOf(db), doSubents);
}

void VyDbEntity::applyDefaults(VyDbDatabase* database, const VyDbEntityDefaults& d,
                               bool doSubents) {
  VyDbEntityImpl* impl = writableImpl();
  VyDbDatabase* own = impl->m_pDatabase;
  if (own && database && own != database)
    throw VyError(eWrongDatabase);
  if (!own && !database)
    throw VyError(eNoDatabase);
  if (!own)
    impl->m_pDatabase = database;
  if (impl->m_layerId.isNull())
    impl->m_layerId = d.layerId;
  if (impl->m_linetypeId.isNull() && !d.linetypeId.isNull())
    impl->setLinetypeRef(d.linetypeId, kVyDbLinetypeById);
  if (impl->m_materialId.isNull() && !d.materialId.isNull())
    impl->setMaterialRef(d.materialId);
  if (!(impl->m_explicitBits & VyDbEntityImpl::kExplicitColor)) {
    impl->m_color = d.color.color();
    impl->m_colorBookEntryId.setNull();
  }
  if (!(impl->m_explicitBits & VyDbEntityImpl::kExplicitLinetypeScale))
    impl->m_linetypeScale = dbEntityIsFiniteScale(d.linetypeScale) ? d.linetypeScale : 1.0;
  if (!(impl->m_explicitBits & VyDbEntityImpl::kExplicitLineweight)) {
    const int16_t code = vyDbCodeFromLineweight(d.lineweight);
    impl->m_lineweightIndex = code < 0 ? VyDbEntityImpl::kLineweightByLayerIndex : uint8_t(code);
  }
  if (!(impl->m_explicitBits & VyDbEntityImpl::kExplicitPlotStyle)) {
    impl->m_plotStyleType = d.plotStyleType < 0 || d.plotStyleType > 3 ? 0 : d.plotStyleType;
    impl->m_explicitBits |= VyDbEntityImpl::kExplicitPlotStyle;
  }
  if (impl->m_plotStyleId.isNull())
    impl->m_plotStyleId = d.plotStyleId;
  impl->m_propertyBits =
      uint8_t((impl->m_propertyBits & ~(VyDbEntityImpl::kInvisible | 3u)) | (d.shadowFlags & 3u));
  if (!(impl->m_explicitBits & VyDbEntityImpl::kExplicitThickness))
    impl->setThickness(d.thickness);
  if (!(impl->m_explicitBits & VyDbEntityImpl::kExplicitTransparency))
    impl->m_transparency = d.transparency;
  setDatabaseDefaultsHook(impl->m_pDatabase, doSubents);
}

void VyDbEntity::copyPropertiesFrom(const VyDbEntity* other, bool) {
  if (!other)
    throw VyError(eInvalidInput);
  VyDbEntityImpl* impl = writableImpl();
  const VyDbEntityImpl* from = dbEntityReadable(other);
  if (from != impl)
    impl->copyTraitsFrom(*from);
}
