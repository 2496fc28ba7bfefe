// The layout object: its fields, the name and dictionary rules, and the header-variable mirror of
// the current sheet.
#include "kit/layouts/VyDbLayout.h"

#include "kit/database/blocks/VyDbBlockTableRecord.h"
#include "kit/database/blocks/VyDbObjectIterator.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/core/VyDbTileModeSwitch.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/objects/VyDbRxMembers.h"
#include "kit/database/tables/VyDbSymbolTables.h"
#include "kit/database/tables/VyDbViewportTableRecord.h"
#include "kit/layouts/VyDbLayoutImpl.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"

namespace {

VySmartPtr<VyRxObject> layoutPseudoConstructor() {
  return VySmartPtr<VyRxObject>(static_cast<VyRxObject*>(new VyDbLayout()), kVyRxObjAttach);
}

const VyDbLayoutImpl* layoutReadable(const VyDbLayout* l) {
  return static_cast<const VyDbLayoutImpl*>(l->checkReadable());
}

VyDbLayoutImpl* layoutWritable(VyDbLayout* l) {
  l->checkWritable();
  return l->layoutImpl();
}

bool layoutSameObject(const VyDbObjectId& a, const VyDbObjectId& b) {
  return !a.isNull() && a == b;
}

// Whether the layout is the layout of the database's current paper-space block.
bool layoutIsOnPaperSpaceBlock(const VyDbLayout* layout, VyDbDatabase* db) {
  return db &&
         layoutSameObject(layout->layoutImpl()->m_blockTableRecordId, db->paperSpaceVportId());
}

} // namespace

// ---- Class record -------------------------------------------------------------------------------

VY_DB_DEFINE_MEMBERS_OWN_INIT(VyDbLayout, VyDbPlotSettings)

void VyDbLayout::rxInit() {
  g_pDesc = VyDbFixedTypeClassMap::registerClass(
      kFixedType, VyDbPlotSettings::desc(), layoutPseudoConstructor, VyString(u"AcDbLayout"),
      VyString(u"LAYOUT"), vyDwgNumber(VyDwgRelease::k2000Beta), 42, 0, 259);
}
void VyDbLayout::rxUninit() {
  if (!g_pDesc)
    vyrxThrowNotInitialized();
  g_pDesc = nullptr;
  VyDbFixedTypeClassMap::unregisterClass(kFixedType);
}

// ---- Implementation -----------------------------------------------------------------------------

VyDbLayoutImpl::VyDbLayoutImpl() = default;
VyDbLayoutImpl::~VyDbLayoutImpl() = default;

bool VyDbLayoutImpl::isModelType() const {
  VyDbDatabase* db = m_pLayout ? m_pLayout->database() : nullptr;
  if (db && !m_blockTableRecordId.isNull()) {
    const VyDbObjectId modelSpace = db->modelSpaceId();
    if (!modelSpace.isNull())
      return modelSpace == m_blockTableRecordId;
  }
  return VyDbPlotSettingsImpl::isModelType();
}

void VyDbLayoutImpl::synchronizeViewportLists() {
  if (m_viewportIds.length() == m_viewportStack.length())
    return;
  // The stack keeps the order of the ids that are still listed; the others follow in block order.
  VyArray<VyDbObjectId> stack;
  for (uint32_t i = 0; i < m_viewportStack.length(); ++i) {
    const VyDbObjectId& id = m_viewportStack[i];
    if (!id.isNull() && m_viewportIds.contains(id) && !stack.contains(id))
      stack.append(id);
  }
  VyArray<VyDbObjectId> ids;
  for (uint32_t i = 0; i < m_viewportIds.length(); ++i) {
    const VyDbObjectId& id = m_viewportIds[i];
    if (id.isNull() || ids.contains(id))
      continue;
    ids.append(id);
    if (!stack.contains(id))
      stack.append(id);
  }
  m_viewportIds = ids;
  m_viewportStack = stack;
}

void VyDbLayoutImpl::resetViewportLists() {
  m_viewportIds.clear();
  m_viewportStack.clear();
  m_viewportStack.append(VyDbObjectId());
}

// ---- Construction -------------------------------------------------------------------------------

VyDbLayout::VyDbLayout() : VyDbPlotSettings(new VyDbLayoutImpl()) {
  layoutImpl()->m_pLayout = this;
}

VyDbLayout::~VyDbLayout() = default;

VyDbLayoutImpl* VyDbLayout::layoutImpl() const { return static_cast<VyDbLayoutImpl*>(impl()); }

// ---- Readers ------------------------------------------------------------------------------------

VyString VyDbLayout::getLayoutName() const { return layoutReadable(this)->m_layoutName; }
int32_t VyDbLayout::getTabOrder() const { return layoutReadable(this)->m_tabOrder; }
bool VyDbLayout::getTabSelected() const {
  return (layoutReadable(this)->m_layoutState & kTabSelectedState) != 0;
}
VyDbObjectId VyDbLayout::getBlockTableRecordId() const {
  return layoutReadable(this)->m_blockTableRecordId;
}
VyGePoint2d VyDbLayout::getLimitsMin() const { return layoutReadable(this)->m_limitsMin; }
VyGePoint2d VyDbLayout::getLimitsMax() const { return layoutReadable(this)->m_limitsMax; }
VyGePoint3d VyDbLayout::getExtentsMin() const { return layoutReadable(this)->m_extentsMin; }
VyGePoint3d VyDbLayout::getExtentsMax() const { return layoutReadable(this)->m_extentsMax; }
VyGePoint3d VyDbLayout::getInsertionBase() const { return layoutReadable(this)->m_insertionBase; }
VyGePoint3d VyDbLayout::ucsOrigin() const { return layoutReadable(this)->m_ucsOrigin; }
VyGeVector3d VyDbLayout::ucsXAxis() const { return layoutReadable(this)->m_ucsXAxis; }
VyGeVector3d VyDbLayout::ucsYAxis() const { return layoutReadable(this)->m_ucsYAxis; }
double VyDbLayout::elevation() const { return layoutReadable(this)->m_elevation; }
int32_t VyDbLayout::orthographicUcsType() const {
  return layoutReadable(this)->m_orthographicUcsType;
}
VyDbObjectId VyDbLayout::baseUcsId() const { return layoutReadable(this)->m_baseUcsId; }
VyDbObjectId VyDbLayout::namedUcsId() const { return layoutReadable(this)->m_namedUcsId; }
int16_t VyDbLayout::layoutFlags() const { return layoutReadable(this)->m_layoutFlags; }
int16_t VyDbLayout::layoutState() const { return layoutReadable(this)->m_layoutState; }
bool VyDbLayout::getPsLtScale() const {
  return (layoutReadable(this)->m_layoutFlags & kPsLtScaleFlag) != 0;
}
bool VyDbLayout::getLimCheck() const {
  return (layoutReadable(this)->m_layoutFlags & kLimCheckFlag) != 0;
}
bool VyDbLayout::isModelLayout() const { return layoutReadable(this)->isModelType(); }

VyArray<VyDbObjectId> VyDbLayout::viewportIds() const {
  layoutReadable(this);
  layoutImpl()->synchronizeViewportLists();
  return layoutImpl()->m_viewportIds;
}

VyArray<VyDbObjectId> VyDbLayout::viewportStack() const {
  layoutReadable(this);
  layoutImpl()->synchronizeViewportLists();
  return layoutImpl()->m_viewportStack;
}

VyArray<VyDbObjectId> VyDbLayout::getViewportArray() const {
  VyArray<VyDbObjectId> all = viewportIds();
  VyArray<VyDbObjectId> live;
  for (uint32_t i = 0; i < all.length(); ++i)
    if (!all[i].isNull() && !all[i].isErased())
      live.append(all[i]);
  return live;
}

VyDbObjectId VyDbLayout::overallVportId() const {
  VyArray<VyDbObjectId> ids = viewportIds();
  return ids.isEmpty() ? VyDbObjectId() : ids[0];
}

VyDbObjectId VyDbLayout::activeViewportId() const {
  const VyDbLayoutImpl* d = layoutReadable(this);
  VyDbDatabase* db = database();
  if (db && isDatabaseResident() && d->isModelType()) {
    const VyDbObjectId tableId = db->viewportTableId();
    if (tableId.isNull())
      return VyDbObjectId();
    VySmartPtr<VyDbObject> object = tableId.openOrThrow(kVyDbForRead);
    VyDbViewportTable* table = VyDbViewportTable::cast(object.get());
    return table ? table->activeRecordId() : VyDbObjectId();
  }
  layoutImpl()->synchronizeViewportLists();
  for (uint32_t i = 0; i < d->m_viewportStack.length(); ++i)
    if (!d->m_viewportStack[i].isNull() && !d->m_viewportStack[i].isErased())
      return d->m_viewportStack[i];
  return VyDbObjectId();
}

// ---- Writers ------------------------------------------------------------------------------------

void VyDbLayout::setBlockTableRecordId(const VyDbObjectId& blockId) {
  VyDbLayoutImpl* d = layoutWritable(this);
  d->m_blockTableRecordId = blockId;
  d->m_viewportIds.clear();
  // The two lists differ in length afterwards, so the next reader rebuilds them.
  if (d->m_viewportStack.isEmpty())
    d->m_viewportIds.append(VyDbObjectId());
}

bool vyDbIsValidLayoutName(const VyString& name) {
  static const char16_t kForbidden[] = u"<>/\\\":;?*|,=`";
  for (int32_t i = 0; i < name.length(); ++i)
    for (const char16_t* f = kForbidden; *f; ++f)
      if (name.getAt(i) == *f)
        return false;
  return true;
}

bool vyDbCompareLayoutsByTabOrder(const VyDbLayout* first, const VyDbLayout* second) {
  return first->getTabOrder() < second->getTabOrder();
}

void VyDbLayout::setLayoutName(const VyString& name) {
  VyDbLayoutImpl* d = layoutImpl();
  checkReadable();
  if (d->isModelType() && database() && !d->m_blockTableRecordId.isNull())
    throw VyError(eModelSpaceLayoutCantBeRenamed);
  VyDbDatabase* db = database();
  if (isDatabaseResident()) {
    if (name.length() > 65534)
      throw VyError(eInvalidInput);
    if (!vyDbIsValidLayoutName(name))
      throw VyError(eInvalidLayoutName);
    if (!d->m_layoutName.isEmpty() && db && getOwnerId() == db->layoutDictionaryId(false) &&
        !getOwnerId().isNull()) {
      VySmartPtr<VyDbObject> object = getOwnerId().openOrThrow(kVyDbForWrite);
      VyDbDictionary* dictionary = VyDbDictionary::cast(object.get());
      if (dictionary && dictionary->hasId(objectId()) && d->m_layoutName.compare(name) != 0 &&
          !dictionary->renameEntry(d->m_layoutName, name))
        throw VyError(eLayoutAlreadyExists);
    }
  }
  checkWritable();
  d->m_layoutName = name;
}

void VyDbLayout::setTabOrder(int32_t order) {
  layoutWritable(this)->m_tabOrder = static_cast<int16_t>(static_cast<uint16_t>(order & 0xFFFF));
}

void VyDbLayout::setTabSelected(bool selected) {
  VyDbLayoutImpl* d = layoutWritable(this);
  d->m_layoutState = static_cast<int16_t>(selected ? (d->m_layoutState | kTabSelectedState)
                                                   : (d->m_layoutState & ~kTabSelectedState));
}

void VyDbLayout::addToLayoutDictionary(VyDbDatabase* database, const VyDbObjectId& blockId) {
  if (!database)
    throw VyError(eNoDatabase);
  VySmartPtr<VyDbObject> object = database->layoutDictionaryId(true).openOrThrow(kVyDbForWrite);
  VySmartPtr<VyDbDictionary> dictionary(object.get());
  VyDbLayoutImpl* d = layoutWritable(this);
  // Each try takes a new number, so the walk ends once the numbers pass the entries.
  uint32_t n = dictionary->numEntries();
  const uint32_t lastTry = n + dictionary->numEntries() + 1;
  while (dictionary->hasKey(d->m_layoutName) && n <= lastTry) {
    VyString next =
        database->getHostServices()->formatMessage(eLayoutNumbered, static_cast<int>(n));
    d->m_layoutName = next;
    ++n;
  }
  dictionary->putEntry(d->m_layoutName, this);
  d->m_tabOrder = static_cast<int32_t>(dictionary->numEntries()) - 1;
  d->m_blockTableRecordId = blockId;
  d->m_viewportIds.clear();
  if (d->m_viewportStack.isEmpty())
    d->m_viewportIds.append(VyDbObjectId());
  if (!blockId.isNull()) {
    VySmartPtr<VyDbObject> blockObject = blockId.openOrThrow(kVyDbForWrite);
    VySmartPtr<VyDbBlockTableRecord> block(blockObject.get());
    block->setLayoutId(objectId());
  }
}

void VyDbLayout::setLimits(const VyGePoint2d& minimum, const VyGePoint2d& maximum) {
  setLimitsMin(minimum);
  setLimitsMax(maximum);
}

void VyDbLayout::setLimitsMin(const VyGePoint2d& value) {
  VyDbDatabase* db = database();
  if (isDatabaseResident() && db && layoutReadable(this)->isModelType()) {
    db->setLIMMIN(value);
    return;
  }
  if (isDatabaseResident() && layoutIsOnPaperSpaceBlock(this, db)) {
    db->setPLIMMIN(value);
    return;
  }
  layoutWritable(this)->m_limitsMin = value;
}

void VyDbLayout::setLimitsMax(const VyGePoint2d& value) {
  VyDbDatabase* db = database();
  if (isDatabaseResident() && db && layoutReadable(this)->isModelType()) {
    db->setLIMMAX(value);
    return;
  }
  if (isDatabaseResident() && layoutIsOnPaperSpaceBlock(this, db)) {
    db->setPLIMMAX(value);
    return;
  }
  layoutWritable(this)->m_limitsMax = value;
}

void VyDbLayout::setPsLtScale(bool on) {
  VyDbDatabase* db = database();
  if (isDatabaseResident() && db && layoutReadable(this)->isModelType())
    return;
  if (isDatabaseResident() && layoutIsOnPaperSpaceBlock(this, db)) {
    db->setPSLTSCALE(on);
    return;
  }
  VyDbLayoutImpl* d = layoutWritable(this);
  d->m_layoutFlags = static_cast<int16_t>(on ? (d->m_layoutFlags | kPsLtScaleFlag)
                                             : (d->m_layoutFlags & ~kPsLtScaleFlag));
}

void VyDbLayout::setExtents(const VyGePoint3d& minimum, const VyGePoint3d& maximum) {
  VyDbLayoutImpl* d = layoutWritable(this);
  d->m_extentsMin = minimum;
  d->m_extentsMax = maximum;
}

void VyDbLayout::setInsertionBase(const VyGePoint3d& base) {
  layoutWritable(this)->m_insertionBase = base;
}
void VyDbLayout::setLayoutFlags(int16_t flags) { layoutWritable(this)->m_layoutFlags = flags; }
void VyDbLayout::setLayoutState(int16_t state) { layoutWritable(this)->m_layoutState = state; }

void VyDbLayout::setUcs(const VyGePoint3d& origin, const VyGeVector3d& xAxis,
                        const VyGeVector3d& yAxis) {
  VyDbLayoutImpl* d = layoutWritable(this);
  d->m_ucsOrigin = origin;
  d->m_ucsXAxis = xAxis;
  d->m_ucsYAxis = yAxis;
}
void VyDbLayout::setElevation(double elevation) { layoutWritable(this)->m_elevation = elevation; }
void VyDbLayout::setNamedUcsId(const VyDbObjectId& id) { layoutWritable(this)->m_namedUcsId = id; }
void VyDbLayout::setBaseUcsId(const VyDbObjectId& id, int32_t orthographicType) {
  VyDbLayoutImpl* d = layoutWritable(this);
  d->m_baseUcsId = id;
  d->m_orthographicUcsType = orthographicType;
}

void VyDbLayout::applyAsCurrent() {
  const VyDbLayoutImpl* d = layoutReadable(this);
  VyDbDatabase* db = database();
  if (!db)
    throw VyError(eNoDatabase);
  if (d->isModelType()) {
    // The model sheet's view lives in the "*Active" viewport record; one is made when missing.
    const VyDbObjectId tableId = db->viewportTableId();
    if (tableId.isNull())
      return;
    VySmartPtr<VyDbObject> tableObject = tableId.openOrThrow(kVyDbForRead);
    VyDbViewportTable* table = VyDbViewportTable::cast(tableObject.get());
    if (table && table->activeRecordId().isNull()) {
      tableObject->promoteToWrite();
      VySmartPtr<VyDbViewportTableRecord> record(new VyDbViewportTableRecord(), kVyRxObjAttach);
      record->setName(VyString(u"*Active"));
      table->add(record.get());
    }
    return;
  }
  const int16_t flags = d->m_layoutFlags;
  const VyGePoint2d limitsMin = d->m_limitsMin;
  const VyGePoint2d limitsMax = d->m_limitsMax;
  const VyGePoint3d insertionBase = d->m_insertionBase;
  const VyGePoint3d extentsMin = d->m_extentsMin;
  const VyGePoint3d extentsMax = d->m_extentsMax;
  db->setPSLTSCALE((flags & kPsLtScaleFlag) != 0);
  db->setPLIMCHECK((flags & kLimCheckFlag) != 0);
  db->setPINSBASE(insertionBase);
  db->setPLIMMIN(limitsMin);
  db->setPLIMMAX(limitsMax);
  db->setPEXTMIN(extentsMin);
  db->setPEXTMAX(extentsMax);
}

void VyDbLayout::subClose() {
  VyDbLayoutImpl* d = layoutImpl();
  VyDbPlotSettings::subClose();
  if ((d->m_layoutState & kTileModeChangePending) == 0)
    return;
  d->m_layoutState = static_cast<int16_t>(d->m_layoutState & ~kTileModeChangePending);
  vyDbFinishTileModeSwitch(database());
}

void VyDbLayout::audit(VyDbAuditInfo* audit) {
  VyDbPlotSettings::audit(audit);
  if (!audit)
    return;
  VyDbLayoutImpl* d = layoutImpl();
  const bool model = d->isModelType();
  const bool flag = (d->m_flags & kModelType) != 0;
  if (model == flag)
    return;
  audit->printError(this, VyString(u"Layout has invalid ModelType flag"), VyString(u"Invalid"),
                    VyString(model ? u"Set to True" : u"Set to False"));
  audit->countErrorsFound(1);
  if (!audit->fixErrors())
    return;
  promoteToWrite();
  checkWritable();
  d->m_flags = static_cast<int16_t>(model ? (d->m_flags | kModelType) : (d->m_flags & ~kModelType));
  audit->countErrorsFixed(1);
}
