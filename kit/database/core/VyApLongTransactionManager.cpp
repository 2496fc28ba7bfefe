// The long transaction manager: its reactors and class filter, the database reactor that adds
// objects appended to the destination block to the work set, check-out, check-in and abort.
#include "kit/database/core/VyApLongTransactionManager.h"

#include <vector>

#include "kit/database/blocks/VyDbBlockTableRecord.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbLongTransaction.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/filers/VyDbIdMapping.h"
#include "kit/database/objects/VyDbEntity.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxDictionary.h"
#include "kit/runtime/VyRxInit.h"
#include "kit/runtime/VyString.h"

namespace {

const char16_t kLtmRegistryKey[] = u"VyApLongTransactionManager";

VySmartPtr<VyDbLongTransaction> ltmOpenTransaction(const VyDbObjectId& id) {
  VySmartPtr<VyDbObject> object = id.openOrThrow(kVyDbForWrite);
  VyDbLongTransaction* transaction = VyDbLongTransaction::cast(object.get());
  if (!transaction)
    throw VyError_NotThatKindOfClass(object->runtimeClass(), VyDbLongTransaction::desc());
  return VySmartPtr<VyDbLongTransaction>(transaction);
}

VySmartPtr<VyDbDictionary> ltmExtensionDictionary(const VyDbObjectId& blockId) {
  VySmartPtr<VyDbObject> block = blockId.openOrThrow(kVyDbForRead);
  const VyDbObjectId dictId = block->getExtensionDictionaryId();
  if (dictId.isNull())
    return VySmartPtr<VyDbDictionary>();
  VySmartPtr<VyDbObject> dict = dictId.tryOpenObject(kVyDbForWrite);
  return VySmartPtr<VyDbDictionary>(VyDbDictionary::cast(dict.get()));
}

// While an edit is open, the destination block's draw-order table waits under another key, so
// that the copies get a draw order of their own.
void ltmSetDrawOrderAside(const VyDbObjectId& blockId) {
  VySmartPtr<VyDbDictionary> dict = ltmExtensionDictionary(blockId);
  if (dict && dict->has(VyString(u"ACAD_SORTENTS")))
    dict->renameEntry(VyString(u"ACAD_SORTENTS"), VyString(u"ACAD_REFEDIT"));
}

// After a failed check-out: the table set aside goes back under its own key. Transactions do not
// take changes back, so without this the block would lose its draw order.
void ltmUndoDrawOrderAside(const VyDbObjectId& blockId) {
  VySmartPtr<VyDbDictionary> dict = ltmExtensionDictionary(blockId);
  if (dict && dict->has(VyString(u"ACAD_REFEDIT")) && !dict->has(VyString(u"ACAD_SORTENTS")))
    dict->renameEntry(VyString(u"ACAD_REFEDIT"), VyString(u"ACAD_SORTENTS"));
}

void ltmPutDrawOrderBack(const VyDbObjectId& blockId) {
  VySmartPtr<VyDbDictionary> dict = ltmExtensionDictionary(blockId);
  if (dict) {
    if (dict->has(VyString(u"ACAD_SORTENTS")))
      dict->removeByKey(VyString(u"ACAD_SORTENTS"));
    if (dict->has(VyString(u"ACAD_REFEDIT")))
      dict->renameEntry(VyString(u"ACAD_REFEDIT"), VyString(u"ACAD_SORTENTS"));
    dict = nullptr;
  }
  VySmartPtr<VyDbObject> object = blockId.openOrThrow(kVyDbForWrite);
  if (VyDbBlockTableRecord* block = VyDbBlockTableRecord::cast(object.get()))
    block->syncDrawOrder();
}

} // namespace

void VyApLongTransactionDatabaseReactor::objectAppended(const VyDbDatabase* database,
                                                        const VyDbObject* object) {
  const VyDbObjectId transactionId = vyDbCurrentLongTransactionId(database);
  if (transactionId.isNull() || !object)
    return;
  VySmartPtr<VyDbObject> opened = transactionId.tryOpenObject(kVyDbForWrite);
  VyDbLongTransaction* transaction = VyDbLongTransaction::cast(opened.get());
  if (transaction && object->ownerId() == transaction->destinationBlockId())
    transaction->addToWorkSet(object->objectId());
}

class VyApLongTransactionManagerImpl : public VyApLongTransactionManager {
public:
  VyResult checkOut(VyDbObjectId& transactionId, VyDbObjectIdArray& objectIds,
                    const VyDbObjectId& destinationBlockId, VyDbIdMapping& errorMap,
                    const VyDbObjectId& blockReferenceId) override;
  VyResult checkIn(const VyDbObjectId& transactionId, VyDbIdMapping& errorMap,
                   bool keepObjects) override;
  VyResult abortLongTransaction(const VyDbObjectId& transactionId, bool keepObjects) override;
  VyDbObjectId currentLongTransactionFor(const VyDbDatabase* database) const override {
    return vyDbCurrentLongTransactionId(database);
  }
  void addReactor(VyApLongTransactionReactor* reactor) override {
    if (reactor && !hasReactor(reactor))
      m_reactors.push_back(reactor);
  }
  void removeReactor(VyApLongTransactionReactor* reactor) override {
    for (auto it = m_reactors.begin(); it != m_reactors.end(); ++it) {
      if (*it == reactor) {
        m_reactors.erase(it);
        return;
      }
    }
  }
  VyResult addClassFilter(VyRxClass* cls) override {
    if (!cls)
      return eNullObjectPointer;
    if (cls == VyDbObject::desc() || cls == VyDbEntity::desc())
      return eWrongObjectType;
    if (!isClassFiltered(cls))
      m_filters.push_back(cls);
    return eOk;
  }
  bool isClassFiltered(VyRxClass* cls) const override {
    if (!cls)
      return false;
    for (const VyRxClass* filtered : m_filters)
      if (filtered == cls)
        return true;
    for (const VyRxClass* proxy : proxyClasses())
      if (proxy == cls)
        return true;
    return false;
  }

private:
  // The proxy object and proxy entity classes are always filtered. Their records are fixed
  // entries of the class map, so they are looked up when asked: they may be registered after the
  // manager was made.
  static std::vector<const VyRxClass*> proxyClasses() {
    std::vector<const VyRxClass*> out;
    for (int32_t type : {VyDbDwgClassMap::kProxyObjectType, VyDbDwgClassMap::kProxyEntityType})
      if (const VyRxClass* cls = vyDbClassForFixedType(type))
        out.push_back(cls);
    return out;
  }
  bool isEntityFiltered(const VyDbEntity* entity) const {
    const VyRxClass* own = entity->runtimeClass();
    if (!own)
      return false;
    for (const VyRxClass* cls : m_filters)
      if (own->derivesFrom(cls))
        return true;
    for (const VyRxClass* cls : proxyClasses())
      if (own->derivesFrom(cls))
        return true;
    return false;
  }
  bool hasReactor(const VyApLongTransactionReactor* reactor) const {
    for (const VyApLongTransactionReactor* r : m_reactors)
      if (r == reactor)
        return true;
    return false;
  }
  // A reactor may remove itself (or another) while it is told: each is told from a snapshot.
  template <class Call> void tellReactors(const Call& call) {
    const std::vector<VyApLongTransactionReactor*> snapshot = m_reactors;
    for (VyApLongTransactionReactor* reactor : snapshot)
      if (hasReactor(reactor))
        call(reactor);
  }

  VyResult candidate(const VyDbObjectId& id, VyDbObjectId& originBlockId,
                     VyDbIdMapping& errorMap) const;
  void failureEnding(VyDbLongTransaction* transaction);

  std::vector<VyApLongTransactionReactor*> m_reactors;
  std::vector<const VyRxClass*> m_filters;
  VyStaticRxObject<VyApLongTransactionDatabaseReactor> m_databaseReactor;
};

// ---- Class records ------------------------------------------------------------------------------

VY_RX_DEFINE_MEMBERS(VyApLongTransactionReactor, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyApLongTransactionManager, VyRxObject, nullptr)

void VyApLongTransactionReactor::beginCheckOut(VyDbLongTransaction&, VyDbObjectIdArray&) {}
void VyApLongTransactionReactor::endCheckOut(VyDbLongTransaction&) {}
void VyApLongTransactionReactor::beginCheckIn(VyDbLongTransaction&) {}
void VyApLongTransactionReactor::endCheckIn(VyDbLongTransaction&) {}
void VyApLongTransactionReactor::abortLongTransaction(VyDbLongTransaction&) {}

VySmartPtr<VyApLongTransactionManager> vyApLongTransactionManagerCreate() {
  return VySmartPtr<VyApLongTransactionManager>(
      static_cast<VyApLongTransactionManager*>(
          new VyRxObjectImpl<VyApLongTransactionManagerImpl>()),
      kVyRxObjAttach);
}

VySmartPtr<VyApLongTransactionManager> vyApGetLongTransactionManager() {
  VyRxDictionary* registry = vyrxSystemRegistry();
  if (!registry)
    return VySmartPtr<VyApLongTransactionManager>();
  VySmartPtr<VyRxObject> entry = registry->getByKey(VyString(kLtmRegistryKey));
  return VySmartPtr<VyApLongTransactionManager>(VyApLongTransactionManager::cast(entry.get()));
}

// ---- Check-out ----------------------------------------------------------------------------------

// One id of a check-out list: 0 for an entity that may be checked out, 21 for null, 101 when it
// does not open, 187 when it is not owned by the origin block (the first entity's owner), 198
// for a filtered class (its id then goes to the error map with a null value). An object that is
// no entity throws 63.
VyResult VyApLongTransactionManagerImpl::candidate(const VyDbObjectId& id,
                                                   VyDbObjectId& originBlockId,
                                                   VyDbIdMapping& errorMap) const {
  if (id.isNull())
    return eNullObjectId;
  VySmartPtr<VyDbObject> object = id.tryOpenObject(kVyDbForRead);
  if (!object)
    return eObjectToMoveNotAnEntity;
  const VyDbEntity* entity = VyDbEntity::cast(object.get());
  if (!entity)
    throw VyError_NotThatKindOfClass(object->runtimeClass(), VyDbEntity::desc());
  const VyDbObjectId owner = entity->ownerId();
  if (originBlockId.isNull())
    originBlockId = owner;
  if (owner.isNull() || owner != originBlockId)
    return eInvalidOwnerObject;
  if (isEntityFiltered(entity)) {
    errorMap.addPair(VyDbIdPair(id, VyDbObjectId(), false));
    return eEntityIsExcludedFromLongTransaction;
  }
  return eOk;
}

// The end of a vetoed or failed check-out and of an abort.
void VyApLongTransactionManagerImpl::failureEnding(VyDbLongTransaction* transaction) {
  VyDbDatabase* db = transaction->database();
  if (db)
    db->removeReactor(&m_databaseReactor);
  tellReactors([&](VyApLongTransactionReactor* r) { r->abortLongTransaction(*transaction); });
  if (db)
    vyDbSetCurrentLongTransactionId(db, VyDbObjectId());
  transaction->erase(true);
}

VyResult VyApLongTransactionManagerImpl::checkOut(VyDbObjectId& transactionId,
                                                  VyDbObjectIdArray& objectIds,
                                                  const VyDbObjectId& destinationBlockId,
                                                  VyDbIdMapping& errorMap,
                                                  const VyDbObjectId& blockReferenceId) {
  if (objectIds.isEmpty() || !destinationBlockId.isValid())
    return eInvalidInput;
  VyDbDatabase* destination = destinationBlockId.database();
  if (!destination)
    return eInvalidInput;
  // A drawing attached as an external reference is edited through its host.
  if (!destination->xrefBlockId().isNull())
    return eWrongDatabase;

  // Nothing changes before every id has passed.
  VyDbObjectId originBlockId;
  bool excluded = false;
  for (uint32_t i = 0; i < objectIds.length(); ++i) {
    const VyResult r = candidate(objectIds[i], originBlockId, errorMap);
    if (r == eEntityIsExcludedFromLongTransaction)
      excluded = true;
    else if (r != eOk && r != eNullObjectId)
      return r;
  }
  if (excluded)
    return eEntityIsExcludedFromLongTransaction;

  VySmartPtr<VyDbLongTransaction> transaction = VyDbLongTransaction::createObject();
  VyDbDatabase* origin = originBlockId.database();
  int32_t type = VyDbLongTransaction::kUnrelatedDb;
  if (origin == destination)
    type = VyDbLongTransaction::kSameDb;
  else if (origin && !origin->xrefBlockId().isNull() &&
           origin->xrefBlockId().database() == destination)
    type = VyDbLongTransaction::kXrefDb;
  transaction->setType(type);
  transaction->setOriginBlockId(originBlockId);
  transaction->setDestinationBlockId(destinationBlockId);
  {
    VySmartPtr<VyDbIdMapping> map = vyDbCreateIdMapping();
    transaction->setIdMap(map.get());
  }

  bool drawOrderAside = false;
  // What a failure must undo itself: the kit's transactions keep changes when they abort.
  auto cleanUp = [&] {
    tellReactors([&](VyApLongTransactionReactor* r) { r->abortLongTransaction(*transaction); });
    destination->abortTransaction();
    vyDbSetCurrentLongTransactionId(destination, VyDbObjectId());
    if (drawOrderAside)
      ltmUndoDrawOrderAside(destinationBlockId);
    if (!transaction->isErased() && transaction->isDatabaseResident())
      transaction->erase(true);
  };
  destination->beginTransaction();
  try {
    transactionId = destination->addObject(transaction.get());

    bool vetoed = false;
    tellReactors([&](VyApLongTransactionReactor* r) {
      r->beginCheckOut(*transaction, objectIds);
      if (r->isVetoed()) {
        r->clearVeto();
        vetoed = true;
      }
    });
    if (vetoed) {
      destination->endTransaction();
      failureEnding(transaction.get());
      return eVetoed;
    }

    // The ids before the first null id are cloned; those after it take part where they are.
    VyDbObjectIdArray primary;
    VyDbObjectIdArray secondary;
    VyDbObjectId secondPassOrigin;
    bool afterNull = false;
    for (uint32_t i = 0; i < objectIds.length(); ++i) {
      const VyDbObjectId& id = objectIds[i];
      if (id.isNull()) {
        afterNull = true;
        continue;
      }
      const VyResult r = candidate(id, secondPassOrigin, errorMap);
      if (r != eOk) {
        destination->endTransaction();
        failureEnding(transaction.get());
        return r;
      }
      (afterNull ? secondary : primary).append(id);
    }

    transaction->writeUndoState(VyDbLongTransaction::kUndoCheckOut);
    vyDbSetCurrentLongTransactionId(destination, transactionId);
    ltmSetDrawOrderAside(destinationBlockId);
    drawOrderAside = true;

    // Cloning nothing changes nothing, and the draw order of an empty primary list has no first
    // id to start from.
    if (primary.isEmpty())
      throw VyError_InvalidIndex();
    // Copying the primary list into the destination block needs the database-level deep clone
    // (same database) or wblock clone (other databases), which the kit does not have yet.
    (void)blockReferenceId;
    throw VyError(eNotImplementedYet);
  } catch (const VyError& error) {
    cleanUp();
    return error.resultCode();
  } catch (...) {
    cleanUp();
    return eInvalidInput;
  }
}

// ---- Check-in -----------------------------------------------------------------------------------

VyResult VyApLongTransactionManagerImpl::checkIn(const VyDbObjectId& transactionId, VyDbIdMapping&,
                                                 bool keepObjects) {
  if (transactionId.isNull())
    return eInvalidInput;
  VyDbDatabase* db = transactionId.database();
  if (!db)
    return eInvalidInput;
  db->beginTransaction();
  try {
    VySmartPtr<VyDbLongTransaction> transaction = ltmOpenTransaction(transactionId);
    db->removeReactor(&m_databaseReactor);
    tellReactors([&](VyApLongTransactionReactor* r) { r->beginCheckIn(*transaction); });

    std::vector<VyDbObjectId> members;
    {
      VySmartPtr<VyDbLongTransWorkSetIterator> it = transaction->newWorkSetIterator(false, false);
      for (; !it->done(); it->next()) {
        uint8_t flags = 0;
        transaction->workSetFlags(it->objectId(), flags);
        if (!(flags & VyDbLongTransaction::kInOriginBlock) && !it->curObjectIsErased())
          members.push_back(it->objectId());
      }
    }
    std::vector<VyDbIdPair> pairs;
    if (VyDbIdMapping* map = transaction->activeIdMap()) {
      VySmartPtr<VyDbIdMappingIter> it = map->createIterator();
      for (it->start(); !it->done(); it->next()) {
        VyDbIdPair pair;
        it->getPair(pair);
        pairs.push_back(pair);
      }
    }

    transaction->writeUndoState(VyDbLongTransaction::kUndoCheckIn);
    const int32_t type = transaction->type();
    // Other databases take part through undo marks, which the kit cannot set yet.
    if (type != VyDbLongTransaction::kSameDb)
      throw VyError(eNotImplementedYet);
    VyDbIdMapping* map = transaction->activeIdMap();
    VyDbDatabase* origin = map ? map->originDatabase() : nullptr;
    if (origin)
      origin->beginTransaction();
    if (members.empty()) {
      // Every copy was erased or removed: the edit erased the originals.
      for (const VyDbIdPair& pair : pairs) {
        if (!transaction->workSetHas(pair.value(), true))
          continue;
        uint8_t flags = 0;
        transaction->workSetFlags(pair.value(), flags);
        if (!(flags & VyDbLongTransaction::kMember))
          continue;
        VySmartPtr<VyDbObject> original = pair.key().tryOpenObject(kVyDbForWrite);
        if (original)
          original->erase(true);
      }
    } else {
      // Writing the copies back needs the database-level deep clone, which the kit does not
      // have yet.
      if (origin)
        origin->abortTransaction();
      throw VyError(eNotImplementedYet);
    }
    if (origin)
      origin->endTransaction();

    if (!keepObjects)
      transaction->eraseWorkSetObjects(false);
    tellReactors([&](VyApLongTransactionReactor* r) { r->endCheckIn(*transaction); });
    ltmPutDrawOrderBack(transaction->destinationBlockId());
    transaction->restoreBlockReference();
    vyDbSetCurrentLongTransactionId(db, VyDbObjectId());
    transaction->erase(true);
    transaction = nullptr;
    db->endTransaction();
    return eOk;
  } catch (const VyError& error) {
    db->abortTransaction();
    return error.resultCode();
  } catch (...) {
    db->abortTransaction();
    return eInvalidInput;
  }
}

// ---- Abort --------------------------------------------------------------------------------------

VyResult VyApLongTransactionManagerImpl::abortLongTransaction(const VyDbObjectId& transactionId,
                                                              bool keepObjects) {
  VySmartPtr<VyDbLongTransaction> transaction = ltmOpenTransaction(transactionId);
  // An external reference's edit needs an undo mark in its database and its resolution into the
  // host again afterwards, which the kit cannot do yet: nothing is changed.
  if (transaction->type() == VyDbLongTransaction::kXrefDb)
    throw VyError(eNotImplementedYet);
  transaction->showOriginals();
  transaction->writeUndoState(VyDbLongTransaction::kUndoCheckIn);
  if (!keepObjects)
    transaction->eraseWorkSetObjects(true);
  ltmPutDrawOrderBack(transaction->destinationBlockId());
  transaction->restoreBlockReference();
  failureEnding(transaction.get());
  return eOk;
}
