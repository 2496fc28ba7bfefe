// The layer record: its class record, its data and operations, the drawing traits it hands to
// the vectorizer and its rules for erasing and renaming.
#include "kit/database/tables/VyDbLayerTableRecord.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/objects/VyDbFixedTypes.h"

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/dictionaries/VyDbDictionaryWithDefault.h"
#include "kit/database/dictionaries/VyDbXrecord.h"
#include "kit/database/filers/VyDbIdMapping.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/objects/VyDbObjectImpl.h"
#include "kit/database/objects/VyDbRxMembers.h"
#include "kit/database/objects/VyDbXDataBuffer.h"
#include "kit/database/objects/VyDbXDataItems.h"
#include "kit/database/styles/VyDbLineWeight.h"
#include "kit/database/tables/VyDbLayerTableRecordImpl.h"
#include "kit/database/tables/VyDbLayerTableRecordSupport.h"
#include "kit/database/tables/VyDbRoundTripXrecord.h"
#include "kit/database/tables/VyDbSymbolTable.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyGiDrawableTraits.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxClass.h"

namespace {

VySmartPtr<VyRxObject> layerRecPseudoConstructor() {
  return VySmartPtr<VyRxObject>(static_cast<VyRxObject*>(new VyDbLayerTableRecord()),
                                kVyRxObjAttach);
}

VyDbLayerTableRecordImpl* layerRecData(const VyDbLayerTableRecord* layer) {
  return static_cast<VyDbLayerTableRecordImpl*>(layer->impl());
}

VyDbLayerTableRecordImpl* layerRecReadable(const VyDbLayerTableRecord* layer) {
  return static_cast<VyDbLayerTableRecordImpl*>(layer->checkReadable());
}

VyDbLayerTableRecordImpl* layerRecWritable(VyDbLayerTableRecord* layer) {
  layer->checkWritable();
  return layerRecData(layer);
}

void layerRecSetFlag(VyDbLayerTableRecord* layer, uint8_t bit, bool on) {
  VyDbLayerTableRecordImpl* d = layerRecWritable(layer);
  const uint8_t flags = d->getFlags();
  d->setFlags(on ? uint8_t(flags | bit) : uint8_t(flags & ~bit));
}

bool layerRecNameIsDefpoints(const VyDbLayerTableRecordImpl* d) {
  return d->name().iCompare(u"Defpoints") == 0;
}

// The extended-data layout of the object's items (a new buffer takes the release-2007 layout).
VyXDataLayout layerRecXDataLayout(const VyDbLayerTableRecord* layer) {
  const VyDbXDataBuffer* buf = layer->impl()->m_pXData;
  return buf ? buf->layout() : VyXDataLayout::kR21;
}

// The names of the per-viewport override xrecords.
const char16_t* const kLayerRecOverrideNames[] = {
    u"ADSK_XREC_LAYER_COLOR_OVR", u"ADSK_XREC_LAYER_LINETYPE_OVR", u"ADSK_XREC_LAYER_LINEWT_OVR",
    u"ADSK_XREC_LAYER_PLOTSTYLE_OVR", u"ADSK_XREC_LAYER_ALPHA_OVR"};

const char16_t* const kLayerRecReconciled = u"ADSK_XREC_LAYER_RECONCILED";

} // namespace

// ---- Class record -------------------------------------------------------------------------------

VY_DB_DEFINE_MEMBERS_FIXED_TYPE_IF_SET(VyDbLayerTableRecord, VyDbSymbolTableRecord,
                                       VyDbFixedType::kLayerTableRecord, layerRecPseudoConstructor,
                                       u"AcDbLayerTableRecord", u"LAYER",
                                       vyDwgNumber(VyDwgRelease::kR13), 0, 0, 387)

// ---- Construction -------------------------------------------------------------------------------

VyDbLayerTableRecordImpl::VyDbLayerTableRecordImpl() : m_color(VyCmEntityColor::kForeground) {}
VyDbLayerTableRecordImpl::~VyDbLayerTableRecordImpl() = default;

VyDbLayerTableRecordImpl* VyDbLayerTableRecordImpl::getImpl(const VyDbLayerTableRecord* layer) {
  return layerRecData(layer);
}

VyDbLayerTableRecord::VyDbLayerTableRecord()
    : VyDbSymbolTableRecord(new VyDbLayerTableRecordImpl()) {}
VyDbLayerTableRecord::~VyDbLayerTableRecord() = default;

VyDbLayerTableRecordImpl* VyDbLayerTableRecord::layerImpl() const { return layerRecData(this); }

// ---- Database lookups ---------------------------------------------------------------------------

VyDbObjectId vyDbLayerTableLookup(VyDbDatabase* db, int32_t whichTable, const VyString& name) {
  if (!db)
    return VyDbObjectId();
  const VyDbObjectId tableId = db->rootObjectId(static_cast<VyDbDatabase::RootObject>(whichTable));
  VySmartPtr<VyDbObject> obj = tableId.tryOpenObject(kVyDbForRead);
  const VyDbSymbolTable* table = VyDbSymbolTable::cast(obj.get());
  return table ? table->getIdByName(name) : VyDbObjectId();
}

VyDbObjectId vyDbLayerNamedDictionaryId(VyDbDatabase* db, const char16_t* key) {
  if (!db)
    return VyDbObjectId();
  VySmartPtr<VyDbObject> obj = db->namedObjectsDictionaryId().tryOpenObject(kVyDbForRead);
  const VyDbDictionary* nod = VyDbDictionary::cast(obj.get());
  return nod ? nod->getIdByKey(VyString(key)) : VyDbObjectId();
}

VyDbObjectId vyDbLayerPlotStyleDictionaryId(VyDbDatabase* db) {
  if (!db)
    return VyDbObjectId();
  // A damaged named-objects dictionary means no plot style dictionary here.
  try {
    return db->plotStyleNameDictionaryId();
  } catch (const VyError&) {
    return VyDbObjectId();
  }
}

VyDbObjectId vyDbLayerContinuousLinetypeId(VyDbDatabase* db) {
  return vyDbLayerTableLookup(db, VyDbDatabase::kLinetypeTable, VyString(u"Continuous"));
}

VyDbObjectId vyDbLayerGlobalMaterialId(VyDbDatabase* db) {
  const VyDbObjectId dictId = vyDbLayerNamedDictionaryId(db, u"ACAD_MATERIAL");
  VySmartPtr<VyDbObject> obj = dictId.tryOpenObject(kVyDbForRead);
  const VyDbDictionary* dict = VyDbDictionary::cast(obj.get());
  return dict ? dict->getIdByKey(VyString(u"Global")) : VyDbObjectId();
}

VyDbObjectId vyDbLayerZeroId(VyDbDatabase* db) {
  return vyDbLayerTableLookup(db, VyDbDatabase::kLayerTable, VyString(u"0"));
}

// ---- Resolving getters of the data part ---------------------------------------------------------

VyDbObjectId VyDbLayerTableRecordImpl::linetypeId(const VyDbLayerTableRecord* layer) {
  if (!m_pendingLinetypeName.isEmpty() && m_pDatabase && !m_pDatabase->linetypeTableId().isNull()) {
    m_linetypeId =
        vyDbLayerTableLookup(m_pDatabase, VyDbDatabase::kLinetypeTable, m_pendingLinetypeName);
    m_pendingLinetypeName.clear();
  }
  if (m_linetypeId.isNull() && m_pDatabase)
    m_linetypeId = vyDbLayerContinuousLinetypeId(m_pDatabase);
  return m_linetypeId;
}

void VyDbLayerTableRecordImpl::setLinetypeId(const VyDbObjectId& id) {
  m_linetypeId = id;
  m_pendingLinetypeName.clear();
}

VyDbObjectId VyDbLayerTableRecordImpl::materialId(const VyDbLayerTableRecord* layer) {
  if (m_materialId.isNull() && m_pDatabase)
    m_materialId = vyDbLayerGlobalMaterialId(m_pDatabase);
  return m_materialId;
}

// ---- States -------------------------------------------------------------------------------------

bool VyDbLayerTableRecord::isOff() const { return layerRecReadable(this)->m_bOff; }
void VyDbLayerTableRecord::setIsOff(bool off) { layerRecWritable(this)->m_bOff = off; }

bool VyDbLayerTableRecord::isFrozen() const {
  return (layerRecReadable(this)->getFlags() & VyDbLayerTableRecordImpl::kFrozen) != 0;
}
void VyDbLayerTableRecord::setIsFrozen(bool frozen) {
  layerRecSetFlag(this, VyDbLayerTableRecordImpl::kFrozen, frozen);
}

bool VyDbLayerTableRecord::viewportVisibilityDefault() const {
  return (layerRecReadable(this)->getFlags() & VyDbLayerTableRecordImpl::kFrozenInNewViewports) !=
         0;
}
void VyDbLayerTableRecord::setViewportVisibilityDefault(bool frozen) {
  layerRecSetFlag(this, VyDbLayerTableRecordImpl::kFrozenInNewViewports, frozen);
}

bool VyDbLayerTableRecord::isLocked() const {
  return (layerRecReadable(this)->getFlags() & VyDbLayerTableRecordImpl::kLocked) != 0;
}
void VyDbLayerTableRecord::setIsLocked(bool locked) {
  layerRecSetFlag(this, VyDbLayerTableRecordImpl::kLocked, locked);
}

bool VyDbLayerTableRecord::isPlottable() const {
  const VyDbLayerTableRecordImpl* d = layerRecReadable(this);
  return !layerRecNameIsDefpoints(d) && d->m_bPlottable;
}
void VyDbLayerTableRecord::setIsPlottable(bool plottable) {
  layerRecWritable(this)->m_bPlottable = plottable;
}

bool VyDbLayerTableRecord::isUsed() const { return layerRecReadable(this)->m_bInUse; }

bool VyDbLayerTableRecord::isHidden() const {
  const VyString n = layerRecReadable(this)->name();
  return !n.isEmpty() && n.getAt(0) == u'*';
}

void VyDbLayerTableRecord::setIsHidden(bool hidden) {
  checkWritable();
  const VyString n = layerRecData(this)->name();
  const bool starred = !n.isEmpty() && n.getAt(0) == u'*';
  if (hidden && !starred)
    setName(VyString(u"*") + n);
  else if (!hidden && starred)
    setName(n.mid(1));
}

// ---- Colour -------------------------------------------------------------------------------------

VyCmColor VyDbLayerTableRecord::color() const { return layerRecReadable(this)->m_color; }

void VyDbLayerTableRecord::setColor(const VyCmColor& color) {
  if (!vyDbLayerColorAccepted(color))
    throw VyError(eInvalidInput);
  layerRecWritable(this)->m_color = color;
}

int16_t VyDbLayerTableRecord::colorIndex() const {
  return layerRecReadable(this)->m_color.colorIndex();
}

int16_t VyDbLayerTableRecord::signedColorIndex(bool negateWhenOff) const {
  const VyDbLayerTableRecordImpl* d = layerRecReadable(this);
  const int16_t index = d->m_color.colorIndex();
  return negateWhenOff && d->m_bOff ? int16_t(-index) : index;
}

bool vyDbLayerColorAccepted(const VyCmColor& color) {
  switch (color.colorMethod()) {
  case VyCmEntityColor::kByACI: {
    const uint32_t index = color.color() & 0xFFFF;
    return index >= 1 && index <= 255;
  }
  case VyCmEntityColor::kByColor:
  case VyCmEntityColor::kForeground:
  case VyCmEntityColor::kNone:
    return true;
  default:
    return false;
  }
}

// ---- Linetype, lineweight, plot style, material -------------------------------------------------

VyDbObjectId VyDbLayerTableRecord::linetypeObjectId() const {
  return layerRecReadable(this)->linetypeId(this);
}

void VyDbLayerTableRecord::setLinetypeObjectId(const VyDbObjectId& id) {
  VyDbLayerTableRecordImpl* d = layerRecWritable(this);
  if (!d->m_pDatabase && !id.isNull())
    d->m_pDatabase = id.database();
  d->setLinetypeId(id);
}

VyString VyDbLayerTableRecord::linetypeName() const {
  VySmartPtr<VyDbObject> obj = linetypeObjectId().tryOpenObject(kVyDbForRead);
  const VyDbSymbolTableRecord* rec = VyDbSymbolTableRecord::cast(obj.get());
  return rec ? rec->getName() : VyString();
}

int16_t VyDbLayerTableRecord::lineWeight() const {
  return vyDbLineweightFromCode(layerRecReadable(this)->m_lineweightCode);
}

void VyDbLayerTableRecord::setLineWeight(int16_t lineweight) {
  // A lineweight without a code would be stored as a byte no file form can hold.
  const uint8_t code = vyDbCodeFromLineweightChecked(lineweight);
  layerRecWritable(this)->m_lineweightCode = code;
}

VyDbObjectId VyDbLayerTableRecord::plotStyleNameId() const {
  VyDbLayerTableRecordImpl* d = layerRecReadable(this);
  if (!d->m_plotStyleNameId.isNull() || !d->m_pDatabase)
    return d->m_plotStyleNameId;
  const VyDbObjectId dictId = vyDbLayerPlotStyleDictionaryId(d->m_pDatabase);
  VySmartPtr<VyDbObject> obj = dictId.tryOpenObject(kVyDbForRead);
  const VyDbDictionaryWithDefault* dict = VyDbDictionaryWithDefault::cast(obj.get());
  if (!dict)
    return VyDbObjectId();
  const VyDbObjectId def = dict->defaultId();
  if (!def.isNull() && def.database() == d->m_pDatabase)
    d->m_plotStyleNameId = def;
  return def;
}

void VyDbLayerTableRecord::setPlotStyleName(const VyDbObjectId& id) {
  layerRecWritable(this)->m_plotStyleNameId = id;
}

VyResult VyDbLayerTableRecord::setPlotStyleName(const VyString& name) {
  VyDbLayerTableRecordImpl* d = layerRecWritable(this);
  if (!d->m_pDatabase)
    return eNoDatabase;
  const VyDbObjectId dictId = vyDbLayerPlotStyleDictionaryId(d->m_pDatabase);
  VySmartPtr<VyDbObject> obj = dictId.tryOpenObject(kVyDbForRead);
  const VyDbDictionary* dict = VyDbDictionary::cast(obj.get());
  if (!dict)
    return eKeyNotFound;
  VyDbObjectId id;
  const VyResult r = dict->getAt(name, id);
  if (r == eOk)
    d->m_plotStyleNameId = id;
  return r;
}

VyString VyDbLayerTableRecord::plotStyleName() const {
  VyDbDatabase* db = layerRecReadable(this)->m_pDatabase;
  if (db && db->getPSTYLEMODE()) {
    // Colour-dependent plot styles are named after the colour.
    const int16_t index = colorIndex();
    if (index == 0)
      return VyString(u"ByBlock");
    if (index >= 1 && index <= 255) {
      VyString name;
      name.format(u"Color_%d", int(index));
      return name;
    }
    return VyString(u"ByLayer");
  }
  const VyDbObjectId id = plotStyleNameId();
  const VyDbObjectId dictId = vyDbLayerPlotStyleDictionaryId(database());
  VySmartPtr<VyDbObject> obj = dictId.tryOpenObject(kVyDbForRead);
  const VyDbDictionary* dict = VyDbDictionary::cast(obj.get());
  if (!dict)
    return VyString(u"Normal");
  return dict->keyOfId(id);
}

VyDbObjectId VyDbLayerTableRecord::materialId() const {
  return layerRecReadable(this)->materialId(this);
}

void VyDbLayerTableRecord::setMaterialId(const VyDbObjectId& id) {
  layerRecWritable(this)->m_materialId = id;
}

VyDbObjectId VyDbLayerTableRecord::extraReferenceId() const {
  return layerRecReadable(this)->m_extraReferenceId;
}

void VyDbLayerTableRecord::setExtraReferenceId(const VyDbObjectId& id) {
  layerRecWritable(this)->m_extraReferenceId = id;
}

// ---- Extended data: transparency and description ------------------------------------------------

uint32_t VyDbLayerTableRecord::transparency() const {
  VyDbLayerTableRecordImpl* d = layerRecReadable(this);
  if (d->m_bTransparencyCached)
    return d->m_transparency;
  uint32_t value = 0;
  VyUInt8Array items;
  if (xDataGroup(VyString(u"AcCmTransparency"), items)) {
    VySmartPtr<VyXDataIterator> it = VyXDataIterator::create(layerRecXDataLayout(this), items);
    for (; !it->atEnd(); it->next()) {
      if (it->restype() == 1071) {
        value = static_cast<uint32_t>(it->getInt32());
        break;
      }
    }
  }
  d->m_transparency = value;
  d->m_bTransparencyCached = true;
  return value;
}

VyResult VyDbLayerTableRecord::setTransparency(uint32_t transparency) {
  VyDbLayerTableRecordImpl* d = static_cast<VyDbLayerTableRecordImpl*>(impl());
  if (!d->m_pDatabase)
    return eNoDatabase;
  checkWritable();
  const VyString app(u"AcCmTransparency");
  VyUInt8Array items;
  xDataGroup(app, items);
  VySmartPtr<VyXDataIterator> it = VyXDataIterator::create(layerRecXDataLayout(this), items);
  // The first 1071 item takes the value; without one, a new item goes at the end.
  while (!it->atEnd() && it->restype() != 1071)
    it->next();
  it->setInt32(1071, static_cast<int32_t>(transparency));
  vyDbLayerRegisterApp(d->m_pDatabase, app);
  setXDataGroup(app, it->buffer());
  d->m_transparency = transparency;
  d->m_bTransparencyCached = true;
  return eOk;
}

VyString VyDbLayerTableRecord::description() const {
  VyUInt8Array items;
  if (!xDataGroup(VyString(u"AcAecLayerStandard"), items))
    return VyString();
  VySmartPtr<VyXDataIterator> it = VyXDataIterator::create(layerRecXDataLayout(this), items);
  int found = 0;
  for (; !it->atEnd(); it->next())
    if (it->restype() == 1000 && ++found == 2)
      return it->getString();
  return VyString();
}

void VyDbLayerTableRecord::setDescription(const VyString& description) {
  checkWritable();
  const VyString app(u"AcAecLayerStandard");
  VyUInt8Array items;
  VyDbDatabase* db = database();
  if (!xDataGroup(app, items)) {
    if (!db)
      throw VyError(eNoDatabase);
    vyDbLayerRegisterApp(db, app);
  }
  VySmartPtr<VyXDataIterator> it = VyXDataIterator::create(layerRecXDataLayout(this), items);
  int found = 0;
  while (!it->atEnd()) {
    if (it->restype() == 1000 && ++found == 2)
      break;
    it->next();
  }
  // At the end with fewer than two 1000 items: the missing ones are appended, the first of
  // them empty; otherwise the iterator stands on the second one.
  if (found == 0) {
    it->setString(1000, VyString());
    it->next();
  }
  it->setString(1000, description);
  setXDataGroup(app, it->buffer());
}

// ---- Reconciled state ---------------------------------------------------------------------------

bool VyDbLayerTableRecord::isReconciled() const {
  checkReadable();
  const VyDbObjectId dictId = getExtensionDictionaryId();
  VySmartPtr<VyDbObject> obj = dictId.tryOpenObject(kVyDbForRead);
  const VyDbDictionary* dict = VyDbDictionary::cast(obj.get());
  if (!dict)
    return false;
  VySmartPtr<VyDbObject> xobj =
      dict->getIdByKey(VyString(kLayerRecReconciled)).tryOpenObject(kVyDbForRead);
  const VyDbXrecord* x = VyDbXrecord::cast(xobj.get());
  if (!x)
    return false;
  VyResult decoded = eOk;
  VySmartPtr<VyResBuf> first = x->getDataChain(database(), &decoded);
  return first && first->restype() == 290 && vyDbRtIntOf(first.get()) != 0;
}

void VyDbLayerTableRecord::setIsReconciled(bool reconciled) {
  checkWritable();
  VySmartPtr<VyDbXrecord> x = vyDbRtOpenXrecord(this, VyString(kLayerRecReconciled), true);
  VyResult decoded = eOk;
  VyDbRoundTripItems items = vyDbRtItemsOf(x->getDataChain(database(), &decoded).get());
  if (!items.isEmpty() && items[0]->restype() == 290) {
    if ((vyDbRtIntOf(items[0].get()) != 0) == reconciled)
      return;
    items.setAt(0, vyDbRtInt(290, reconciled ? 1 : 0));
  } else {
    items = VyDbRoundTripItems();
    items.append(vyDbRtInt(290, reconciled ? 1 : 0));
  }
  VySmartPtr<VyResBuf> chain = vyDbRtChainOf(items);
  x->setDataChain(chain.get(), database());
}

// ---- Cloning ------------------------------------------------------------------------------------

bool VyDbLayerTableRecordImpl::addAsResolved(VyDbIdPair& pair, VyDbSymbolTable* table,
                                             VyDbIdMapping& idMap, VyDbSymbolTableRecord* record) {
  VyDbIdMappingImpl* map = VyDbIdMappingImpl::cast(&idMap);
  VyDbDatabase* dest = table ? table->database() : idMap.destinationDatabase();
  if (!map || !dest)
    return VyDbSymbolTableRecordImpl::addAsResolved(pair, table, idMap, record);
  const VyDb::DuplicateRecordCloning former = map->duplicateRecordCloning();
  map->setDuplicateRecordCloning(dest->getVISRETAIN() ? VyDb::kDrcIgnore : VyDb::kDrcReplace);
  try {
    const bool added = VyDbSymbolTableRecordImpl::addAsResolved(pair, table, idMap, record);
    map->setDuplicateRecordCloning(former);
    return added;
  } catch (...) {
    map->setDuplicateRecordCloning(former);
    throw;
  }
}

// ---- Renaming and erasing -----------------------------------------------------------------------

int32_t VyDbLayerTableRecordImpl::findInvalidChar(const VyString& name) const {
  return vyDbFindInvalidSymbolNameChar(name, true);
}

void VyDbLayerTableRecord::setName(const VyString& name) {
  checkWritable();
  VyDbDatabase* db = database();
  const VyDbObjectId own = impl()->m_id;
  if (db && !own.isNull() && own == vyDbLayerZeroId(db) && name.compare(u"0") != 0)
    throw VyError(eInvalidInput);
  if (recordImpl()->findInvalidChar(name) >= 0)
    throw VyError(eInvalidSymbolTableName);
  recordImpl()->setName(this, name);
}

VyResult VyDbLayerTableRecord::subErase(bool erasing) {
  if (erasing) {
    // Exact comparison: only the layer named "0" itself.
    if (layerRecData(this)->name().compare(u"0") == 0)
      return eObjectCantBeErased;
    VyDbDatabase* db = database();
    const VyDbObjectId own = impl()->m_id;
    if (db && !own.isNull() && own == vyDbLayerCurrentLayerId(db))
      return eObjectCantBeErased;
  }
  return VyDbSymbolTableRecord::subErase(erasing);
}

// ---- Drawing ------------------------------------------------------------------------------------

uint32_t VyDbLayerTableRecord::setAttributesHook(VyGiDrawableTraits* traits) const {
  uint32_t flags = VyDbSymbolTableRecord::setAttributesHook(traits);
  VyGiLayerTraits* lt = traits ? VyGiLayerTraits::cast(traits) : nullptr;
  if (!lt)
    return flags;
  const VyDbLayerTableRecordImpl* d = layerRecData(this);
  lt->setColor(d->m_color.toEntityColor());
  lt->setPlotStyleName(3, plotStyleNameId().stub());
  lt->setLineType(linetypeObjectId().stub());
  lt->setLineWeight(lineWeight());
  lt->setMaterial(materialId().stub());
  lt->setTransparency(transparency());
  const uint8_t recFlags = d->getFlags();
  if (d->name().iCompare(u"0") == 0)
    flags |= 0x20000;
  if (recFlags & VyDbLayerTableRecordImpl::kFrozen)
    flags |= 0x40000;
  if (d->m_bOff)
    flags |= 0x80000;
  if (d->m_bPlottable && !layerRecNameIsDefpoints(d))
    flags |= 0x100000;
  if (recFlags & VyDbLayerTableRecordImpl::kLocked)
    flags |= 0x200000;
  return flags;
}

bool VyDbLayerTableRecord::hasOverrides() const {
  VyDbLayerTableRecordImpl* d = layerRecData(this);
  if (!(d->m_overrideCache & VyDbLayerTableRecordImpl::kOverridesKnown)) {
    bool any = false;
    VySmartPtr<VyDbObject> obj;
    if (!d->m_id.isNull() && !d->m_extDictId.isNull())
      obj = d->m_extDictId.tryOpenObject(kVyDbForRead);
    if (const VyDbDictionary* dict = VyDbDictionary::cast(obj.get()))
      for (const char16_t* name : kLayerRecOverrideNames)
        any = any || dict->hasKey(VyString(name));
    d->m_overrideCache = VyDbLayerTableRecordImpl::kOverridesKnown |
                         (any ? VyDbLayerTableRecordImpl::kHasOverrides : 0);
  }
  return (d->m_overrideCache & VyDbLayerTableRecordImpl::kHasOverrides) != 0;
}

bool VyDbLayerTableRecord::worldDrawHook(VyGiWorldDraw*) const { return !hasOverrides(); }

// The per-viewport overrides are applied by their own step, which does not exist yet.
void VyDbLayerTableRecord::viewportDrawHook(VyGiViewportDraw*) const {}
