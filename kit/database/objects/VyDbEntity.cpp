#include "kit/database/objects/VyDbEntity.h"
#include "kit/database/filers/VyDbDwgRelease.h"

#include <cmath>
#include <utility>

#include "kit/database/blocks/VyDbBlockTableRecord.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbDatabaseImpl.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/dictionaries/VyDbDictionaryWithDefault.h"
#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/filers/VyDbUndoFiler.h"
#include "kit/database/objects/VyDbEntityImpl.h"
#include "kit/database/objects/VyDbFixedTypes.h"
#include "kit/database/objects/VyEntityContainer.h"
#include "kit/database/styles/VyCmColor.h"
#include "kit/database/styles/VyCmTransparency.h"
#include "kit/database/styles/VyDbMaterial.h"
#include "kit/database/tables/VyDbLayerTableRecord.h"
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

bool VyDbEntityImpl::isAnnotative(const VyDbObject* object) const {
  if (!m_pContextData)
    return false;
  bool holdsData = false;
  for (uint32_t i = 0; i < m_pContextData->subManagerCount() && !holdsData; ++i)
    holdsData = m_pContextData->subManagerAt(i)->count() != 0;
  return holdsData && isAnnotativeByXData(object);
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
  // The other entity's linetype query: a null id copies as the standard record it stands for.
  setLinetypeRef(other.resolvedLinetypeId(), other.m_linetypeKind);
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

// ---- Sub-entities ------------------------------------------------------------------------------

namespace {
// The container of an entity kind that owns sub-entities (vertices, attributes); null otherwise.
VyEntityContainer* dbEntitySubents(VyDbEntity* e, bool doSubents) {
  return doSubents ? e->entityImpl()->entityContainer() : nullptr;
}

bool dbEntityIsColorDependent(const VyDbDatabase* db) { return db && db->getPSTYLEMODE(); }

// The object an id opens for read, or null.
VySmartPtr<VyDbObject> dbEntityOpenForRead(const VyDbObjectId& id) {
  VySmartPtr<VyDbObject> object;
  if (id.isNull() || id.openObjectCore(object, kVyDbForRead) != eOk)
    return VySmartPtr<VyDbObject>();
  return object;
}

bool dbEntityIsHiddenLayer(const VyDbObjectId& id) {
  VySmartPtr<VyDbObject> object = dbEntityOpenForRead(id);
  const VyDbLayerTableRecord* layer = VyDbLayerTableRecord::cast(object.get());
  return layer && layer->isHidden();
}

// Partial-undo opcodes of the entity's own records.
constexpr int16_t kDbEntityUndoVisibility = 2;
constexpr int16_t kDbEntityUndoVisibilityOverride = 3;
} // namespace

// ---- Colour -------------------------------------------------------------------------------------

VyResult VyDbEntity::setColor(const VyCmEntityColor& color, bool doSubents) {
  VyDbEntityImpl* impl = writableImpl();
  impl->m_explicitBits |= VyDbEntityImpl::kExplicitColor;
  impl->m_color = color.color();
  impl->m_colorBookEntryId.setNull();
  if (VyEntityContainer* subents = dbEntitySubents(this, doSubents))
    subents->setColorForAll(color);
  return eOk;
}

VyCmEntityColor VyDbEntity::entityColor() const {
  VyCmEntityColor c;
  c.setColor(dbEntityReadable(this)->m_color);
  return c;
}

VyResult VyDbEntity::setColorIndex(int16_t index, bool doSubents) {
  if (index < 0 || index > VyCmEntityColor::kACInone)
    return eInvalidInput;
  VyDbEntityImpl* impl = writableImpl();
  if (index != VyCmEntityColor::kACInone)
    impl->m_explicitBits |= VyDbEntityImpl::kExplicitColor;
  VyCmEntityColor::setColorIndex(impl->m_color, index);
  impl->m_colorBookEntryId.setNull();
  if (VyEntityContainer* subents = dbEntitySubents(this, doSubents))
    subents->setColorIndexForAll(index);
  return eOk;
}

VyResult VyDbEntity::setColorId(const VyDbObjectId& entryId, bool doSubents) {
  // Colour book entries are objects of the colour dictionary, whose class is not built yet.
  if (!entryId.isNull())
    return eNotImplementedYet;
  VyDbEntityImpl* impl = writableImpl();
  impl->m_explicitBits |= VyDbEntityImpl::kExplicitColor;
  impl->m_colorBookEntryId.setNull();
  if (VyEntityContainer* subents = dbEntitySubents(this, doSubents))
    subents->setColorIdForAll(entryId);
  return eOk;
}

int16_t VyDbEntity::colorIndex() const {
  return VyCmEntityColor::colorIndex(dbEntityReadable(this)->m_color);
}

VyDbObjectId VyDbEntity::colorBookEntryId() const {
  return dbEntityReadable(this)->m_colorBookEntryId;
}

// ---- Transparency -------------------------------------------------------------------------------

VyResult VyDbEntity::setTransparency(uint32_t transparency, bool doSubents) {
  VyDbEntityImpl* impl = writableImpl();
  impl->m_explicitBits |= VyDbEntityImpl::kExplicitTransparency;
  impl->m_transparency = transparency;
  if (VyEntityContainer* subents = dbEntitySubents(this, doSubents))
    subents->setTransparencyForAll(transparency);
  return eOk;
}

uint32_t VyDbEntity::transparency() const { return dbEntityReadable(this)->m_transparency; }

// ---- Plot style ---------------------------------------------------------------------------------

VyResult VyDbEntity::setPlotStyleNameById(int32_t type, const VyDbObjectId& id, bool doSubents) {
  if (type < 0 || type > 3)
    return eInvalidInput;
  if (dbEntityIsColorDependent(database()))
    return ePlotStyleIsInColorDependentMode;
  VyDbEntityImpl* impl = writableImpl();
  impl->m_plotStyleType = int8_t(type);
  impl->m_explicitBits |= VyDbEntityImpl::kExplicitPlotStyle;
  if (type == 3)
    impl->m_plotStyleId = id;
  if (VyEntityContainer* subents = dbEntitySubents(this, doSubents))
    subents->setPlotStyleNameForAll(type, id);
  return eOk;
}

VyResult VyDbEntity::setPlotStyleName(const VyString& name, bool doSubents) {
  checkReadable();
  VyDbDatabase* db = database();
  if (!db)
    throw VyError(eNoDatabase);
  if (dbEntityIsColorDependent(db))
    return ePlotStyleIsInColorDependentMode;
  const VyDbObjectId dictId = db->plotStyleNameDictionaryId(false);
  if (!dictId.isNull()) {
    VySmartPtr<VyDbObject> object = dbEntityOpenForRead(dictId);
    const VyDbDictionary* dict = VyDbDictionary::cast(object.get());
    VyDbObjectId entry;
    if (dict && dict->getAt(name, entry) == eOk && !entry.isNull())
      return setPlotStyleNameById(3, entry, doSubents);
  }
  if (name.iCompare(u"ByLayer") == 0)
    return setPlotStyleNameById(0, VyDbObjectId(), doSubents);
  if (name.iCompare(u"ByBlock") == 0)
    return setPlotStyleNameById(1, VyDbObjectId(), doSubents);
  // Any other name gets a placeholder entry of its own.
  const VyDbObjectId created = db->plotStyleNameDictionaryId(true);
  VySmartPtr<VyDbObject> object;
  if (created.isNull() || created.openObjectCore(object, kVyDbForWrite) != eOk)
    return eInvalidDrawing;
  VyDbDictionary* dict = VyDbDictionary::cast(object.get());
  if (!dict)
    return eInvalidDrawing;
  VySmartPtr<VyDbObject> placeholder =
      vyDbCreateFixedTypeObject(VyDbFixedType::kPlaceHolder, u"VyDbPlaceHolder");
  const VyDbObjectId entry = dict->putEntry(name, placeholder.get());
  return setPlotStyleNameById(3, entry, doSubents);
}

int32_t VyDbEntity::plotStyleType() const {
  return dbEntityReadable(this)->effectivePlotStyleType();
}

VyDbObjectId VyDbEntity::plotStyleNameId() const {
  const VyDbEntityImpl* impl = dbEntityReadable(this);
  if (!impl->m_plotStyleId.isNull() || !impl->m_pDatabase)
    return impl->m_plotStyleId;
  return vyDbDefaultPlotStyleNameId(impl->m_pDatabase);
}

VyDbObjectId vyDbDefaultPlotStyleNameId(VyDbDatabase* database) {
  const VyDbObjectId dictId = database ? database->plotStyleNameDictionaryId(false) : VyDbObjectId();
  VySmartPtr<VyDbObject> object = dbEntityOpenForRead(dictId);
  const VyDbDictionaryWithDefault* dict = VyDbDictionaryWithDefault::cast(object.get());
  return dict ? dict->defaultId() : VyDbObjectId();
}

VyString vyDbPlotStyleNameFor(VyDbDatabase* database, const VyDbObjectId& id, int32_t colorIndex) {
  if (dbEntityIsColorDependent(database)) {
    if ((colorIndex & 0x8000) || colorIndex > 256 || colorIndex < 0)
      colorIndex = 256;
    if (colorIndex == 0)
      return VyString(u"ByBlock");
    if (colorIndex == 256)
      return VyString(u"ByLayer");
    return VyString().format(u"Color_%d", int(colorIndex));
  }
  const VyDbObjectId dictId = database ? database->plotStyleNameDictionaryId(false) : VyDbObjectId();
  VySmartPtr<VyDbObject> object = dbEntityOpenForRead(dictId);
  const VyDbDictionary* dict = VyDbDictionary::cast(object.get());
  if (!dict)
    return VyString(u"Normal");
  VyDbObjectId entry = id;
  if (entry.isNull())
    if (const VyDbDictionaryWithDefault* withDefault = VyDbDictionaryWithDefault::cast(dict))
      entry = withDefault->defaultId();
  VyString name;
  if (entry.isNull() || dict->nameAt(entry, name) != eOk)
    return VyString();
  return name;
}

VyString VyDbEntity::plotStyleName() const {
  const VyDbEntityImpl* impl = dbEntityReadable(this);
  VyDbDatabase* db = database();
  if (!db)
    return VyString();
  if (!dbEntityIsColorDependent(db)) {
    switch (impl->effectivePlotStyleType()) {
    case 0:
      return VyString(u"ByLayer");
    case 1:
      return VyString(u"ByBlock");
    default:
      break;
    }
  }
  return vyDbPlotStyleNameFor(db, impl->m_plotStyleId,
                              VyCmEntityColor::colorIndex(impl->m_color));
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

VyDbObjectId VyDbEntityImpl::resolvedLayerId() {
  if (!m_layerId.isNull() || !m_pDatabase)
    return m_layerId;
  const VyDbObjectId zero =
      vyDbEntityStandardId(m_pDatabase, [](VyDbDatabase* d) { return d->layerZeroId(); });
  if (!zero.isNull() && zero.database() == m_pDatabase)
    m_layerId = zero;
  return zero;
}

VyDbObjectId VyDbEntityImpl::resolvedLinetypeId() const {
  if (!m_linetypeId.isNull() || !m_pDatabase)
    return m_linetypeId;
  switch (m_linetypeKind) {
  case kVyDbLinetypeByBlock:
    return vyDbEntityStandardId(m_pDatabase,
                                [](VyDbDatabase* d) { return d->byBlockLinetypeId(); });
  case kVyDbLinetypeContinuous:
    return vyDbEntityStandardId(m_pDatabase,
                                [](VyDbDatabase* d) { return d->continuousLinetypeId(); });
  default:
    return vyDbEntityStandardId(m_pDatabase,
                                [](VyDbDatabase* d) { return d->byLayerLinetypeId(); });
  }
}

VyDbObjectId VyDbEntityImpl::resolvedMaterialId() const {
  if (!m_materialId.isNull() || !m_pDatabase)
    return m_materialId;
  switch (materialKind()) {
  case kVyDbMaterialByBlock:
    return vyDbEntityStandardId(m_pDatabase,
                                [](VyDbDatabase* d) { return d->byBlockMaterialId(); });
  case kVyDbMaterialGlobal:
    return vyDbEntityStandardId(m_pDatabase, [](VyDbDatabase* d) { return d->globalMaterialId(); });
  default:
    return vyDbEntityStandardId(m_pDatabase,
                                [](VyDbDatabase* d) { return d->byLayerMaterialId(); });
  }
}

VyResult VyDbEntity::setLayer(const VyDbObjectId& id, bool doSubents, bool allowHidden) {
  if (!allowHidden) {
    VyDbEntityImpl* impl = dbEntityReadable(this);
    if (dbEntityIsHiddenLayer(impl->resolvedLayerId()) || dbEntityIsHiddenLayer(id))
      return eHiddenLayerNotAllowed;
  }
  VyDbEntityImpl* impl = writableImpl();
  impl->m_layerId = id;
  if (!impl->m_pDatabase && !id.isNull())
    impl->m_pDatabase = id.database();
  if (VyEntityContainer* subents = dbEntitySubents(this, doSubents))
    subents->setLayerForAll(id);
  return eOk;
}

VyResult VyDbEntity::setLayerByName(const VyString& name, bool doSubents, bool allowHidden) {
  checkReadable();
  if (!database())
    return eNoDatabase;
  const VyDbObjectId id = vyDbSymbolRecordIdByName(database()->layerTableId(), name);
  if (id.isNull())
    return eKeyNotFound;
  return setLayer(id, doSubents, allowHidden);
}

VyDbObjectId VyDbEntity::layerId() const { return dbEntityReadable(this)->resolvedLayerId(); }

VyString VyDbEntity::layerName() const {
  const VyDbObjectId id = dbEntityReadable(this)->resolvedLayerId();
  return id.isNull() ? VyString(u"0") : vyDbSymbolRecordName(id);
}

VyResult VyDbEntity::subOpen(VyDbOpenMode mode) {
  if (mode == kVyDbForRead)
    return VyDbObject::subOpen(mode);
  VyDbEntityImpl* impl = entityImpl();
  VyDbDatabase* db = impl->m_pDatabase;
  if (db && db->getHostServices()->getHonourLockedLayer()) {
    VySmartPtr<VyDbObject> object = dbEntityOpenForRead(impl->resolvedLayerId());
    if (const VyDbLayerTableRecord* layer = VyDbLayerTableRecord::cast(object.get()))
      if (layer->isLocked())
        return eOnLockedLayer;
  }
  return VyDbObject::subOpen(mode);
}

VyResult VyDbEntity::subErase(bool erasing) {
  VyDbEntityImpl* impl = entityImpl();
  if (impl->m_pDatabase && impl->isAnnotative(this)) {
    VyDbDatabaseImpl* dbImpl = impl->m_pDatabase->dbImpl();
    if (erasing)
      dbImpl->annotativeObjectRemoved();
    else
      dbImpl->annotativeObjectAdded();
  }
  return VyDbObject::subErase(erasing);
}

namespace {

void dbEntityResolvePending(VyDbEntityImpl* impl) {
  VyEntityContainer* subents = impl->entityContainer();
  if (subents && subents->hasPendingLinks())
    subents->resolveLinks();
}

} // namespace

void VyDbEntity::subHandOverTo(VyDbObject* newObject) {
  VyDbEntityImpl* impl = entityImpl();
  if (VyDbEntity* other = VyDbEntity::cast(newObject)) {
    VyDbEntityImpl* otherImpl = other->entityImpl();
    if (otherImpl != impl) {
      otherImpl->dropLinks();
      otherImpl->m_pLinks = impl->m_pLinks;
      impl->m_pLinks = nullptr;
    }
  }
  dbEntityResolvePending(impl);
  if (gsNode())
    highlight(nullptr, false);
  VyDbObject::subHandOverTo(newObject);
}

void VyDbEntity::subSwapIdWith(const VyDbObjectId& otherId, bool exchangeXData,
                               bool exchangeExtensionDictionary) {
  VySmartPtr<VyDbObject> object = otherId.openOrThrow(kVyDbForWrite, true);
  VyDbEntityImpl* impl = entityImpl();
  if (VyDbEntity* other = VyDbEntity::cast(object.get())) {
    VyDbEntityImpl* otherImpl = other->entityImpl();
    std::swap(impl->m_pLinks, otherImpl->m_pLinks);
    dbEntityResolvePending(impl);
    dbEntityResolvePending(otherImpl);
  }
  VyDbObject::subSwapIdWith(otherId, exchangeXData, exchangeExtensionDictionary);
}

VyDbObjectId VyDbEntity::blockId() const {
  checkReadable();
  // An ownership chain longer than this loops back on itself.
  constexpr int kMaxDepth = 4096;
  VyDbObjectId owner = ownerId();
  for (int depth = 0; depth < kMaxDepth && !owner.isNull(); ++depth) {
    VySmartPtr<VyDbObject> object = dbEntityOpenForRead(owner);
    if (!object)
      return VyDbObjectId();
    if (VyDbBlockTableRecord::cast(object.get()))
      return owner;
    owner = object->ownerId();
  }
  return VyDbObjectId();
}

// ---- Linetype -----------------------------------------------------------------------------------

VyResult VyDbEntity::setLinetype(const VyDbObjectId& id, bool doSubents) {
  writableImpl()->setLinetypeRef(id, kVyDbLinetypeByLayer);
  if (VyEntityContainer* subents = dbEntitySubents(this, doSubents))
    subents->setLinetypeForAll(id);
  return eOk;
}

VyResult VyDbEntity::setLinetypeByName(const VyString& name, bool doSubents) {
  checkReadable();
  if (!database())
    throw VyError(eNoDatabase);
  const VyDbObjectId id = vyDbSymbolRecordIdByName(database()->linetypeTableId(), name);
  if (!id.isNull())
    return setLinetype(id, doSubents);
  // The three standard linetypes stay known by kind in a database whose table lacks them.
  uint8_t kind;
  if (name.iCompare(u"ByLayer") == 0)
    kind = kVyDbLinetypeByLayer;
  else if (name.iCompare(u"ByBlock") == 0)
    kind = kVyDbLinetypeByBlock;
  else if (name.iCompare(u"Continuous") == 0)
    kind = kVyDbLinetypeContinuous;
  else
    throw VyError(eInvalidSymbolTableName);
  writableImpl()->setLinetypeRef(VyDbObjectId(), kind);
  if (VyEntityContainer* subents = dbEntitySubents(this, doSubents))
    subents->setLinetypeForAll(VyDbObjectId());
  return eOk;
}

VyDbObjectId VyDbEntity::linetypeId() const {
  return dbEntityReadable(this)->resolvedLinetypeId();
}

int32_t VyDbEntity::linetypeKind() const { return dbEntityReadable(this)->m_linetypeKind; }

VyString VyDbEntity::linetypeName() const {
  const VyDbEntityImpl* impl = dbEntityReadable(this);
  const VyDbObjectId id = impl->resolvedLinetypeId();
  if (!id.isNull())
    return vyDbSymbolRecordName(id);
  switch (impl->m_linetypeKind) {
  case kVyDbLinetypeByBlock:
    return VyString(u"ByBlock");
  case kVyDbLinetypeContinuous:
    return VyString(u"Continuous");
  default:
    return VyString(u"ByLayer");
  }
}

// ---- Material -----------------------------------------------------------------------------------

VyResult VyDbEntity::setMaterial(const VyDbObjectId& id, bool doSubents) {
  writableImpl()->setMaterialRef(id);
  if (VyEntityContainer* subents = dbEntitySubents(this, doSubents))
    subents->setMaterialForAll(id);
  return eOk;
}

VyResult VyDbEntity::setMaterialByName(const VyString& name, bool doSubents) {
  checkReadable();
  VyDbDatabase* db = database();
  if (!db)
    throw VyError(eNoDatabase);
  VySmartPtr<VyDbObject> object = dbEntityOpenForRead(db->materialDictionaryId());
  const VyDbDictionary* dict = VyDbDictionary::cast(object.get());
  VyDbObjectId id;
  if (!dict || dict->getAt(name, id) != eOk || id.isNull())
    throw VyError(eInvalidSymbolTableName);
  return setMaterial(id, doSubents);
}

VyDbObjectId VyDbEntity::materialId() const {
  return dbEntityReadable(this)->resolvedMaterialId();
}

int32_t VyDbEntity::materialKind() const { return dbEntityReadable(this)->materialKind(); }

VyString VyDbEntity::materialName() const {
  const VyDbEntityImpl* impl = dbEntityReadable(this);
  const VyDbObjectId id = impl->resolvedMaterialId();
  if (id.isNull()) {
    // Without a database the kind still names the standard material.
    switch (impl->materialKind()) {
    case kVyDbMaterialByBlock:
      return VyString(u"ByBlock");
    case kVyDbMaterialGlobal:
      return VyString(u"Global");
    case kVyDbMaterialByLayer:
      return VyString(u"ByLayer");
    default:
      return VyString();
    }
  }
  VySmartPtr<VyDbObject> object = dbEntityOpenForRead(id);
  const VyDbMaterial* material = VyDbMaterial::cast(object.get());
  return material ? material->name() : VyString();
}

// ---- Visual styles and mapper -------------------------------------------------------------------

VyResult VyDbEntity::setVisualStyle(const VyDbObjectId& id, int32_t kind, bool doSubents) {
  if (kind < 0 || kind > 2)
    return eInvalidIndex;
  writableImpl()->m_visualStyleIds[kind] = id;
  if (VyEntityContainer* subents = dbEntitySubents(this, doSubents))
    subents->setVisualStyleForAll(id, kind);
  return eOk;
}

VyDbObjectId VyDbEntity::visualStyleId(int32_t kind) const {
  const VyDbEntityImpl* impl = dbEntityReadable(this);
  if (kind < 0 || kind > 2)
    throw VyError(eInvalidIndex);
  return impl->m_visualStyleIds[kind];
}

// ---- Scale, lineweight, visibility, shadows -----------------------------------------------------

VyResult VyDbEntity::setLinetypeScale(double scale, bool doSubents) {
  // Stored as given: the audit repairs a scale that is not positive.
  VyDbEntityImpl* impl = writableImpl();
  impl->m_explicitBits |= VyDbEntityImpl::kExplicitLinetypeScale;
  impl->m_linetypeScale = scale;
  if (VyEntityContainer* subents = dbEntitySubents(this, doSubents))
    subents->setLinetypeScaleForAll(scale);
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

VyResult VyDbEntity::subSetVisibility(VyDbVisibility visibility, bool doSubents) {
  VyDbEntityImpl* impl = dbEntityReadable(this);
  if (isDatabaseResident()) {
    // The old bit goes to the undo record instead of the object's whole state.
    checkWritable(false, true);
    if (VyDbUndoFiler* undo = undoFiler()) {
      undo->writeClassTag(VyDbEntity::desc());
      undo->writeInt16(kDbEntityUndoVisibility);
      undo->writeBool((impl->m_propertyBits & VyDbEntityImpl::kInvisible) != 0);
      undo->writeBool(doSubents);
    }
  } else {
    checkWritable(true, true);
  }
  if (visibility == kVyDbInvisible)
    impl->m_propertyBits |= VyDbEntityImpl::kInvisible;
  else
    impl->m_propertyBits &= uint8_t(~VyDbEntityImpl::kInvisible);
  if (VyEntityContainer* subents = dbEntitySubents(this, doSubents))
    subents->setVisibilityForAll(visibility);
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
  VyDbEntityImpl* impl = dbEntityReadable(this);
  if (isDatabaseResident()) {
    checkWritable(false, true);
    if (VyDbUndoFiler* undo = undoFiler()) {
      undo->writeClassTag(VyDbEntity::desc());
      undo->writeInt16(kDbEntityUndoVisibilityOverride);
      undo->writeBool((impl->m_explicitBits & VyDbEntityImpl::kVisibilityOverride) != 0);
    }
  } else {
    checkWritable(true, true);
  }
  if (on)
    impl->m_explicitBits |= VyDbEntityImpl::kVisibilityOverride;
  else
    impl->m_explicitBits &= uint8_t(~VyDbEntityImpl::kVisibilityOverride);
}

VyResult VyDbEntity::applyPartialUndo(VyDbDwgFiler* filer, const VyRxClass* classTag) {
  if (classTag != VyDbEntity::desc())
    return VyDbObject::applyPartialUndo(filer, classTag);
  switch (filer->readInt16()) {
  case kDbEntityUndoVisibility: {
    const bool invisible = filer->readBool();
    const bool doSubents = filer->readBool();
    return setVisibility(invisible ? kVyDbInvisible : kVyDbVisible, doSubents);
  }
  case kDbEntityUndoVisibilityOverride:
    setVisibilityOverride(filer->readBool());
    return eOk;
  default:
    return eOk;
  }
}

VyResult VyDbEntity::setLineWeight(int32_t lineweight, bool doSubents) {
  if (!vyDbIsValidLineweight(lineweight))
    return eInvalidInput;
  VyDbEntityImpl* impl = writableImpl();
  impl->m_explicitBits |= VyDbEntityImpl::kExplicitLineweight;
  impl->m_lineweightIndex = uint8_t(vyDbCodeFromLineweight(lineweight));
  if (VyEntityContainer* subents = dbEntitySubents(this, doSubents))
    subents->setLineWeightForAll(lineweight);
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

VyDbEntityDefaults vyDbEntityDefaultsOf(const VyDbDatabase* database) {
  VyDbEntityDefaults d;
  if (!database)
    return d;
  d.layerId = database->getCLAYER();
  d.linetypeId = database->getCELTYPE();
  d.materialId = database->getCMATERIAL();
  d.color.setColor(database->getCECOLOR().color());
  d.linetypeScale = database->getCELTSCALE();
  d.lineweight = int16_t(database->getCELWEIGHT());
  d.plotStyleType = int8_t(database->getCEPSNTYPE());
  d.plotStyleId = database->getCEPSNID();
  d.shadowFlags = uint8_t(database->getCSHADOW() & 3);
  d.thickness = database->getTHICKNESS();
  d.transparency = database->getCETRANSPARENCY().serializeOut();
  return d;
}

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
  // A linetype held by kind (ByBlock, Continuous) counts as set.
  if (impl->m_linetypeId.isNull() && impl->m_linetypeKind == kVyDbLinetypeByLayer &&
      !d.linetypeId.isNull())
    impl->setLinetypeRef(d.linetypeId, kVyDbLinetypeById);
  if (impl->m_materialId.isNull() && !d.materialId.isNull())
    impl->setMaterialRef(d.materialId);
  if (!(impl->m_explicitBits & VyDbEntityImpl::kExplicitColor))
    setColor(d.color, false);
  if (!(impl->m_explicitBits & VyDbEntityImpl::kExplicitLinetypeScale))
    impl->m_linetypeScale = std::isfinite(d.linetypeScale) ? d.linetypeScale : 1.0;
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
  if (VyEntityContainer* subents = dbEntitySubents(this, doSubents))
    subents->applyDefaultsForAll(impl->m_pDatabase);
  setDatabaseDefaultsHook(impl->m_pDatabase, doSubents);
}

void VyDbEntity::copyPropertiesFrom(const VyDbEntity* other, bool doSubents) {
  if (!other)
    throw VyError(eInvalidInput);
  VyDbEntityImpl* impl = writableImpl();
  const VyDbEntityImpl* from = dbEntityReadable(other);
  if (from != impl)
    impl->copyTraitsFrom(*from);
  if (VyEntityContainer* subents = dbEntitySubents(this, doSubents))
    subents->copyPropertiesForAll(other);
}
