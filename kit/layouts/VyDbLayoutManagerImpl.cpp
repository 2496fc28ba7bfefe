// The database's layout operations behind the layout manager.
#include "kit/layouts/VyDbLayoutManagerImpl.h"

#include "kit/database/blocks/VyDbBlockTable.h"
#include "kit/database/blocks/VyDbBlockTableRecord.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbTileModeSwitch.h"
#include "kit/database/core/VyDbDatabaseReactor.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/layouts/VyDbLayout.h"
#include "kit/layouts/VyDbLayoutImpl.h"
#include "kit/database/blocks/VyDbObjectIterator.h"
#include "kit/runtime/VyError.h"

namespace {

// Calls each reactor of a copy of the list that is still registered at its turn.
template <class F> void layoutMgrNotify(VyDbLayoutManager* manager, F call) {
  const VyArray<VyDbLayoutManagerReactor*> snapshot = manager->reactors();
  for (uint32_t i = 0; i < snapshot.length(); ++i) {
    VyDbLayoutManagerReactor* reactor = snapshot[i];
    if (!manager->hasReactor(reactor))
      continue;
    VySmartPtr<VyDbLayoutManagerReactor> keep(reactor);
    call(reactor);
  }
}

VySmartPtr<VyDbLayout> layoutMgrOpenLayout(const VyDbObjectId& id, VyDbOpenMode mode) {
  VySmartPtr<VyDbObject> object = id.openOrThrow(mode);
  return VySmartPtr<VyDbLayout>(object.get());
}

VySmartPtr<VyDbDictionary> layoutMgrOpenDictionary(VyDbDatabase* db, VyDbOpenMode mode) {
  const VyDbObjectId id = db->layoutDictionaryId(false);
  if (id.isNull())
    return VySmartPtr<VyDbDictionary>();
  VySmartPtr<VyDbObject> object = id.openOrThrow(mode);
  return VySmartPtr<VyDbDictionary>(object.get());
}

// The layout's name, or empty when it does not open as a layout.
VyString layoutMgrNameOf(const VyDbObjectId& id) {
  VySmartPtr<VyDbObject> object;
  if (id.isNull() || id.openObjectCore(object, kVyDbForRead, false) != eOk || !object)
    return VyString();
  VyDbLayout* layout = VyDbLayout::cast(object.get());
  return layout ? layout->getLayoutName() : VyString();
}

// Keeps the model layout and the layout of the paper-space block in step with the header
// variables they mirror. One instance serves every database.
class VyDbLayoutUpdater : public VyStaticRxObject<VyDbDatabaseReactor> {
public:
  void headerVar_INSBASE_Changed(const VyDbDatabase* db) override {
    update(db, true, [db](VyDbLayoutImpl* d) { d->m_insertionBase = db->getINSBASE(); });
  }
  void headerVar_EXTMIN_Changed(const VyDbDatabase* db) override {
    update(db, true, [db](VyDbLayoutImpl* d) { d->m_extentsMin = db->getEXTMIN(); });
  }
  void headerVar_EXTMAX_Changed(const VyDbDatabase* db) override {
    update(db, true, [db](VyDbLayoutImpl* d) { d->m_extentsMax = db->getEXTMAX(); });
  }
  void headerVar_LIMMIN_Changed(const VyDbDatabase* db) override {
    update(db, true, [db](VyDbLayoutImpl* d) { d->m_limitsMin = db->getLIMMIN(); });
  }
  void headerVar_LIMMAX_Changed(const VyDbDatabase* db) override {
    update(db, true, [db](VyDbLayoutImpl* d) { d->m_limitsMax = db->getLIMMAX(); });
  }
  void headerVar_LIMCHECK_Changed(const VyDbDatabase* db) override {
    update(db, true,
           [db](VyDbLayoutImpl* d) { setBit(d, VyDbLayout::kLimCheckFlag, db->getLIMCHECK()); });
  }
  void headerVar_PINSBASE_Changed(const VyDbDatabase* db) override {
    update(db, false, [db](VyDbLayoutImpl* d) { d->m_insertionBase = db->getPINSBASE(); });
  }
  void headerVar_PLIMCHECK_Changed(const VyDbDatabase* db) override {
    update(db, false,
           [db](VyDbLayoutImpl* d) { setBit(d, VyDbLayout::kLimCheckFlag, db->getPLIMCHECK()); });
  }
  void headerVar_PEXTMIN_Changed(const VyDbDatabase* db) override {
    update(db, false, [db](VyDbLayoutImpl* d) { d->m_extentsMin = db->getPEXTMIN(); });
  }
  void headerVar_PEXTMAX_Changed(const VyDbDatabase* db) override {
    update(db, false, [db](VyDbLayoutImpl* d) { d->m_extentsMax = db->getPEXTMAX(); });
  }
  void headerVar_PLIMMIN_Changed(const VyDbDatabase* db) override {
    update(db, false, [db](VyDbLayoutImpl* d) { d->m_limitsMin = db->getPLIMMIN(); });
  }
  void headerVar_PLIMMAX_Changed(const VyDbDatabase* db) override {
    update(db, false, [db](VyDbLayoutImpl* d) { d->m_limitsMax = db->getPLIMMAX(); });
  }
  void headerVar_PUCSNAME_Changed(const VyDbDatabase* db) override {
    update(db, false, [db](VyDbLayoutImpl* d) { d->m_namedUcsId = db->getPUCSNAME(); });
  }
  void headerVar_PSLTSCALE_Changed(const VyDbDatabase* db) override {
    update(db, false, [db](VyDbLayoutImpl* d) {
      d->synchronizeViewportLists();
      setBit(d, VyDbLayout::kPsLtScaleFlag, db->getPSLTSCALE());
    });
  }

private:
  static void setBit(VyDbLayoutImpl* d, int16_t bit, bool on) {
    d->m_layoutFlags =
        static_cast<int16_t>(on ? (d->m_layoutFlags | bit) : (d->m_layoutFlags & ~bit));
  }
  // The stored field is written directly, so no notification loops back.
  template <class F> static void update(const VyDbDatabase* constDb, bool model, F store) {
    VyDbDatabase* db = const_cast<VyDbDatabase*>(constDb);
    const VyDbObjectId blockId = model ? db->modelSpaceId() : db->paperSpaceVportId();
    if (blockId.isNull())
      return;
    VySmartPtr<VyDbObject> blockObject;
    if (blockId.openObjectCore(blockObject, kVyDbForRead, false) != eOk || !blockObject)
      return;
    VyDbBlockTableRecord* block = VyDbBlockTableRecord::cast(blockObject.get());
    if (!block || block->layoutId().isNull())
      return;
    VySmartPtr<VyDbObject> object = block->layoutId().openOrThrow(kVyDbForWrite);
    VyDbLayout* layout = VyDbLayout::cast(object.get());
    if (!layout)
      return;
    store(layout->layoutImpl());
  }
};

VyDbLayoutUpdater& layoutMgrUpdater() {
  static VyDbLayoutUpdater updater;
  return updater;
}

} // namespace

VySmartPtr<VyRxObject> vyDbLayoutManagerPseudoConstructor() {
  return VySmartPtr<VyRxObject>(
      static_cast<VyRxObject*>(new VyRxObjectImpl<VyDbLayoutManagerImpl, VyDbLayoutManagerImpl>()),
      kVyRxObjAttach);
}

// ---- Look-ups -----------------------------------------------------------------------------------

VyDbObjectId VyDbLayoutManagerImpl::getActiveLayoutBlockId(VyDbDatabase* db) {
  return db->getTILEMODE() ? db->modelSpaceId() : db->paperSpaceVportId();
}

VyDbObjectId VyDbLayoutManagerImpl::layoutIdOfBlock(VyDbDatabase*, const VyDbObjectId& blockId) {
  VySmartPtr<VyDbObject> object;
  if (blockId.isNull() || blockId.openObjectCore(object, kVyDbForRead, false) != eOk || !object)
    return VyDbObjectId();
  VyDbBlockTableRecord* block = VyDbBlockTableRecord::cast(object.get());
  return block ? block->layoutId() : VyDbObjectId();
}

VyDbObjectId VyDbLayoutManagerImpl::currentLayoutId(VyDbDatabase* db) {
  return layoutIdOfBlock(db, getActiveLayoutBlockId(db));
}

VyDbObjectId VyDbLayoutManagerImpl::findLayoutNamed(VyDbDatabase* db, const VyString& name) {
  VySmartPtr<VyDbDictionary> dictionary = layoutMgrOpenDictionary(db, kVyDbForRead);
  return dictionary ? dictionary->getIdByKey(name) : VyDbObjectId();
}

uint32_t VyDbLayoutManagerImpl::countLayouts(VyDbDatabase* db) {
  VySmartPtr<VyDbDictionary> dictionary = layoutMgrOpenDictionary(db, kVyDbForRead);
  return dictionary ? dictionary->numEntries() : 0;
}

VyString VyDbLayoutManagerImpl::findActiveLayout(VyDbDatabase* db, bool allowModel) {
  const VyDbObjectId blockId = allowModel ? getActiveLayoutBlockId(db) : db->paperSpaceVportId();
  const VyDbObjectId layoutId = layoutIdOfBlock(db, blockId);
  if (layoutId.isNull())
    return VyString();
  VySmartPtr<VyDbDictionary> dictionary = layoutMgrOpenDictionary(db, kVyDbForRead);
  if (!dictionary)
    return VyString();
  for (VySmartPtr<VyDbDictionaryIterator> it = dictionary->newIterator(); !it->done(); it->next())
    if (it->objectId() == layoutId)
      return it->name();
  return VyString();
}

// ---- Making a layout current --------------------------------------------------------------------

void VyDbLayoutManagerImpl::setCurrentLayoutByName(VyDbDatabase* db, const VyString& name) {
  const VyDbObjectId id = findLayoutNamed(db, name);
  if (id.isNull())
    throw VyError(eSettingActiveLayoutFailed);
  setCurrentLayout(db, id);
}

void VyDbLayoutManagerImpl::setCurrentLayout(VyDbDatabase* db, const VyDbObjectId& layoutId) {
  const VyDbObjectId previous = currentLayoutId(db);
  if (previous == layoutId)
    return;
  switchLayout(db, layoutId, previous);
  const VyString name = layoutMgrOpenLayout(layoutId, kVyDbForRead)->getLayoutName();
  layoutMgrNotify(this, [&](VyDbLayoutManagerReactor* r) { r->layoutSwitched(name, layoutId); });
}

void VyDbLayoutManagerImpl::switchLayout(VyDbDatabase* db, const VyDbObjectId& newLayoutId,
                                         const VyDbObjectId& previousLayoutId) {
  if (!previousLayoutId.isNull()) {
    VySmartPtr<VyDbObject> object;
    if (previousLayoutId.openObjectCore(object, kVyDbForRead, false) == eOk && object) {
      VySmartPtr<VyDbLayout> previous(object.get());
      const VyString name = previous->getLayoutName();
      object.release();
      previous.release();
      layoutMgrNotify(this, [&](VyDbLayoutManagerReactor* r) {
        r->layoutToBeDeactivated(name, previousLayoutId);
      });
    }
  }
  VySmartPtr<VyDbLayout> layout = layoutMgrOpenLayout(newLayoutId, kVyDbForRead);
  const VyDbObjectId block = layout->getBlockTableRecordId();
  const VyDbObjectId paperSpace = db->paperSpaceVportId();
  const bool isModel = block == db->modelSpaceId();
  const bool needSwap = !isModel && block != paperSpace;
  layout.release();
  if (needSwap) {
    VySmartPtr<VyDbObject> tableObject = db->blockTableId().openOrThrow(kVyDbForWrite);
    VyDbBlockTable* table = VyDbBlockTable::cast(tableObject.get());
    if (!table)
      throw VyError(eNotThatKindOfClass);
    vyDbSetPaperSpaceBlock(table, block);
  }
  if (isModel != db->getTILEMODE()) {
    vyDbBeginTileModeSwitch(db, isModel);
    // The changed notifications follow when the new layout closes.
    VySmartPtr<VyDbLayout> pending = layoutMgrOpenLayout(newLayoutId, kVyDbForWrite);
    pending->setLayoutState(
        static_cast<int16_t>(pending->layoutState() | VyDbLayout::kTileModeChangePending));
  }
  if (!previousLayoutId.isNull() && !previousLayoutId.isErased()) {
    VySmartPtr<VyDbObject> object;
    if (previousLayoutId.openObjectCore(object, kVyDbForRead, false) == eOk && object) {
      VyDbLayout* previous = VyDbLayout::cast(object.get());
      if (previous && !previous->isModelLayout() &&
          previous->getPsLtScale() != db->getPSLTSCALE()) {
        const bool value = db->getPSLTSCALE();
        object->promoteToWrite();
        previous->layoutImpl()->m_layoutFlags =
            static_cast<int16_t>(value ? (previous->layoutFlags() | VyDbLayout::kPsLtScaleFlag)
                                       : (previous->layoutFlags() & ~VyDbLayout::kPsLtScaleFlag));
      }
    }
  }
  layoutMgrOpenLayout(newLayoutId, kVyDbForRead)->applyAsCurrent();
}

// ---- Creating -----------------------------------------------------------------------------------

VySmartPtr<VyDbLayout> VyDbLayoutManagerImpl::createLayoutObject(VyDbDatabase* db,
                                                                 const VyString& name,
                                                                 const VyDbObjectId& blockId) {
  VyRxClass* cls = vyDbClassForFixedType(VyDbLayout::kFixedType);
  if (!cls || !cls->constructor())
    throw VyError(VyString(u"VyDbVyDbLayoutis not loaded"));
  VySmartPtr<VyDbLayout> layout(cls->create());
  if (!vyDbIsValidLayoutName(name))
    throw VyError(eInvalidLayoutName);
  layout->setLayoutName(name);
  if (db->getMEASUREMENT() == VyDb::kMetric)
    layout->plotSettingsImpl()->m_plotPaperUnits = VyDbPlotSettings::kMillimeters;
  layout->addToLayoutDictionary(db, blockId);
  const VyDbObjectId id = layout->objectId();
  layoutMgrNotify(this, [&](VyDbLayoutManagerReactor* r) { r->layoutCreated(name, id); });
  return layout;
}

VyDbObjectId VyDbLayoutManagerImpl::createLayout(VyDbDatabase* db, const VyString& name,
                                                 VyDbObjectId* blockId) {
  VyDbObjectId block;
  {
    VySmartPtr<VyDbObject> tableObject = db->blockTableId().openOrThrow(kVyDbForWrite);
    VySmartPtr<VyDbBlockTable> table(tableObject.get());
    VySmartPtr<VyDbBlockTableRecord> record(new VyDbBlockTableRecord(), kVyRxObjAttach);
    record->setName(VyString(u"*Paper_Space"));
    block = table->add(record.get());
  }
  VySmartPtr<VyDbLayout> layout = createLayoutObject(db, name, block);
  if (blockId)
    *blockId = block;
  return layout->objectId();
}

VyDbObjectId VyDbLayoutManagerImpl::createModelLayout(VyDbDatabase* db,
                                                      const VyDbObjectId& modelSpaceBlockId) {
  VySmartPtr<VyDbLayout> layout = createLayoutObject(db, VyString(u"Model"), modelSpaceBlockId);
  VyDbLayoutImpl* d = layout->layoutImpl();
  layout->checkWritable();
  d->m_tabOrder = 0;
  d->m_flags = static_cast<int16_t>(d->m_flags | VyDbPlotSettings::kModelType);
  d->m_stdScaleType = VyDbPlotSettings::kScaleToFit;
  d->m_plotType = VyDbPlotSettings::kDisplay;
  d->m_plotConfigurationName = VyString(u"None");
  d->m_canonicalMediaName = VyString();
  d->m_limitsMax = db->getLIMMAX();
  d->m_extentsMin = db->getEXTMIN();
  d->m_extentsMax = db->getEXTMAX();
  d->m_insertionBase = db->getINSBASE();
  d->m_layoutFlags =
      static_cast<int16_t>(db->getLIMCHECK() ? (d->m_layoutFlags | VyDbLayout::kLimCheckFlag)
                                             : (d->m_layoutFlags & ~VyDbLayout::kLimCheckFlag));
  return layout->objectId();
}

VyDbObjectId VyDbLayoutManagerImpl::createDefaultPaperLayout(VyDbDatabase* db,
                                                             const VyDbObjectId& blockId,
                                                             int32_t number) {
  const VyString name =
      db->getHostServices()->formatMessage(eLayoutNumbered, static_cast<int>(number));
  VySmartPtr<VyDbLayout> layout = createLayoutObject(db, name, blockId);
  layout->setTabOrder(number);
  if (number == 1) {
    VyDbLayoutImpl* d = layout->layoutImpl();
    d->m_limitsMax = db->getPLIMMAX();
    d->m_extentsMin = db->getPEXTMIN();
    d->m_extentsMax = db->getPEXTMAX();
    d->m_insertionBase = db->getPINSBASE();
    int16_t flags = d->m_layoutFlags;
    flags = static_cast<int16_t>(db->getPSLTSCALE() ? (flags | VyDbLayout::kPsLtScaleFlag)
                                                    : (flags & ~VyDbLayout::kPsLtScaleFlag));
    flags = static_cast<int16_t>(db->getPLIMCHECK() ? (flags | VyDbLayout::kLimCheckFlag)
                                                    : (flags & ~VyDbLayout::kLimCheckFlag));
    d->m_layoutFlags = flags;
  }
  return layout->objectId();
}

void VyDbLayoutManagerImpl::attachLayoutUpdater(VyDbDatabase* db) {
  db->addReactor(&layoutMgrUpdater());
}

// ---- Renaming, deleting, copying ----------------------------------------------------------------

void VyDbLayoutManagerImpl::renameLayout(VyDbDatabase* db, const VyString& oldName,
                                         const VyString& newName) {
  const VyDbObjectId id = findLayoutNamed(db, oldName);
  layoutMgrNotify(this,
                  [&](VyDbLayoutManagerReactor* r) { r->layoutToBeRenamed(oldName, newName, id); });
  try {
    if (id.isNull())
      throw VyError(eNullObjectId);
    layoutMgrOpenLayout(id, kVyDbForWrite)->setLayoutName(newName);
  } catch (...) {
    layoutMgrNotify(
        this, [&](VyDbLayoutManagerReactor* r) { r->layoutRenameAborted(oldName, newName, id); });
    throw;
  }
  layoutMgrNotify(this,
                  [&](VyDbLayoutManagerReactor* r) { r->layoutRenamed(oldName, newName, id); });
}

void VyDbLayoutManagerImpl::deleteLayout(VyDbDatabase* db, const VyString& name) {
  const VyDbObjectId id = findLayoutNamed(db, name);
  if (id.isNull() || id.isErased())
    throw VyError(eInvalidKey);
  layoutMgrNotify(this, [&](VyDbLayoutManagerReactor* r) { r->layoutToBeRemoved(name, id); });
  const VyDbObjectId modelSpace = db->modelSpaceId();
  VyDbObjectId block;
  {
    VySmartPtr<VyDbLayout> layout = layoutMgrOpenLayout(id, kVyDbForRead);
    block = layout->getBlockTableRecordId();
  }
  if (block == modelSpace) {
    layoutMgrNotify(this, [&](VyDbLayoutManagerReactor* r) { r->layoutRemovalAborted(name, id); });
    throw VyError(eModelSpaceLayoutCantBeDeleted);
  }
  bool switched = false;
  if (block == db->paperSpaceVportId()) {
    // The replacement: the last other paper layout in the dictionary's entry order.
    const VyDbObjectId modelLayout = layoutIdOfBlock(db, modelSpace);
    VyDbObjectId replacement;
    {
      VySmartPtr<VyDbDictionary> dictionary = layoutMgrOpenDictionary(db, kVyDbForRead);
      for (VySmartPtr<VyDbDictionaryIterator> it = dictionary->newIterator(1); !it->done();
           it->next()) {
        const VyDbObjectId entry = it->objectId();
        if (entry != id && entry != modelLayout)
          replacement = entry;
      }
    }
    if (replacement.isNull()) {
      layoutMgrNotify(this,
                      [&](VyDbLayoutManagerReactor* r) { r->layoutRemovalAborted(name, id); });
      throw VyError(eLastPaperSpaceLayoutCantBeDeleted);
    }
    const VyDbObjectId current = currentLayoutId(db);
    if (current != replacement) {
      if (!db->getTILEMODE()) {
        switchLayout(db, replacement, current);
      } else {
        const VyDbObjectId replacementBlock =
            layoutMgrOpenLayout(replacement, kVyDbForRead)->getBlockTableRecordId();
        if (replacementBlock != db->paperSpaceVportId()) {
          VySmartPtr<VyDbObject> tableObject = db->blockTableId().openOrThrow(kVyDbForWrite);
          vyDbSetPaperSpaceBlock(VyDbBlockTable::cast(tableObject.get()), replacementBlock);
        }
        layoutMgrOpenLayout(replacement, kVyDbForRead)->applyAsCurrent();
      }
      switched = true;
    }
  }
  int32_t tabOrder = 0;
  {
    VySmartPtr<VyDbObject> blockObject = block.openOrThrow(kVyDbForWrite);
    VySmartPtr<VyDbLayout> layout = layoutMgrOpenLayout(id, kVyDbForWrite);
    tabOrder = layout->getTabOrder();
    layout->erase(true);
    blockObject->erase(true);
  }
  {
    VySmartPtr<VyDbDictionary> dictionary = layoutMgrOpenDictionary(db, kVyDbForRead);
    for (VySmartPtr<VyDbDictionaryIterator> it = dictionary->newIterator(); !it->done();
         it->next()) {
      VySmartPtr<VyDbObject> object;
      if (it->getObject(object, kVyDbForRead) != eOk || !object)
        continue;
      VyDbLayout* other = VyDbLayout::cast(object.get());
      if (other && other->getTabOrder() > tabOrder) {
        object->promoteToWrite();
        other->setTabOrder(other->getTabOrder() - 1);
      }
    }
  }
  if (switched) {
    const VyDbObjectId current = currentLayoutId(db);
    const VyString currentName = layoutMgrNameOf(current);
    layoutMgrNotify(this,
                    [&](VyDbLayoutManagerReactor* r) { r->layoutSwitched(currentName, current); });
  }
  layoutMgrNotify(this, [&](VyDbLayoutManagerReactor* r) { r->layoutRemoved(name, id); });
}

VyDbObjectId VyDbLayoutManagerImpl::cloneLayout(VyDbDatabase*, VyDbObject* layout, const VyString&,
                                                int32_t) {
  if (!layout)
    return VyDbObjectId();
  // Copying a layout needs the clone machinery for whole blocks, which this kit does not offer yet.
  throw VyError(eNotImplementedYet);
}
