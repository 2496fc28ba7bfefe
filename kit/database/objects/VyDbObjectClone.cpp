// Cloning, copying and identity transfer of database objects. Object state always travels through
// a filer: the object writes itself whole and the target reads itself back, so derived classes
// take part through their own filing.
#include <typeinfo>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/filers/VyDbCloneFilers.h"
#include "kit/database/filers/VyDbCopyFiler.h"
#include "kit/database/filers/VyDbIdMapping.h"
#include "kit/database/filers/VyDbUndoFiler.h"
#include "kit/database/objects/VyDbObject.h"
#include "kit/database/objects/VyDbObjectImpl.h"
#include "kit/database/objects/VyDbObjectOverrule.h"
#include "kit/database/objects/VyDbObjectReactor.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/database/objects/VyDbXDataBuffer.h"
#include "kit/database/tables/VyDbSymbolTableRecord.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyErrorContext.h"
#include "kit/runtime/VyGsCache.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VySmartPtr.h"
#include "kit/runtime/VyString.h"

namespace {

// Undo record codes of identity hand-over and exchange.
constexpr int16_t kCloneUndoHandOver = 4;
constexpr int16_t kCloneUndoExchange = 5;
// Clone contexts with their own naming of dictionary entries.
constexpr int32_t kCloneContextXrefBind = 3;
constexpr int32_t kCloneContextXrefKeepKey = 9;
// Clone context in which the object itself becomes its wblock clone.
constexpr int32_t kCloneContextInPlace = 6;

// A new object of the source's class (4 when the class makes none).
VySmartPtr<VyDbObject> cloneNewObjectLike(const VyDbObject* source) {
  VyRxClass* cls = source->runtimeClass();
  if (!cls)
    throw VyError(eNotApplicable);
  VySmartPtr<VyRxObject> made = cls->create();
  VyDbObject* object = dynamic_cast<VyDbObject*>(made.get());
  if (!object || object->runtimeClass() != cls)
    throw VyError(eNotApplicable);
  return VySmartPtr<VyDbObject>(object);
}

bool cloneSameClass(const VyDbObject* a, const VyDbObject* b) {
  VyRxClass* ca = a->runtimeClass();
  VyRxClass* cb = b->runtimeClass();
  if (ca != cb)
    return false;
  // Without class records only the program's own types can tell.
  return ca || typeid(*a) == typeid(*b);
}

// 187 "Invalid owner Object" wrapping the reason.
[[noreturn]] void cloneThrowInvalidOwner(VyResult reason) {
  VyErrorContextPtr previous(new VyRxObjectImpl<VyDefaultErrorContext>(reason), kVyRxObjAttach);
  VyErrorContextPtr context(
      new VyRxObjectImpl<VyDefaultErrorContext>(eInvalidOwnerObject, previous), kVyRxObjAttach);
  throw VyError(context);
}

// Erases a clone that could not be completed; the error that stopped it is what the caller sees.
void cloneDiscard(VyDbObject* clone) {
  try {
    if (clone->isDatabaseResident())
      clone->erase(true);
  } catch (...) {
  }
}

void cloneReleaseTransientReactors(VyDbObjectImpl* impl) {
  VyArray<VyDbObjectReactor*> transients = impl->m_transientReactors;
  impl->m_transientReactors.clear();
  for (uint32_t i = 0; i < transients.length(); ++i)
    transients[i]->releaseReference();
}

bool cloneStartsWithAnonymous(const VyString& key) {
  return key.getLength() >= 2 && key.c_str()[0] == u'*' &&
         (key.c_str()[1] == u'A' || key.c_str()[1] == u'a');
}

} // namespace

// ---- Owner of a clone ---------------------------------------------------------------------------

void VyDbObject::setOwnerForClone(const VyDbObject* owner, VyDbObject* clone, bool isPrimary) {
  setOwnerForClone(owner != nullptr || isPrimary, clone, owner);
}

// ---- Copy ---------------------------------------------------------------------------------------

VySmartPtr<VyRxObject> VyDbObject::clone() const {
  checkReadable();
  VySmartPtr<VyDbObject> copy = cloneNewObjectLike(this);
  copy->copyFrom(this);
  return VySmartPtr<VyRxObject>(copy.get());
}

void VyDbObject::copyFrom(const VyRxObject* other) {
  const VyDbObject* source = dynamic_cast<const VyDbObject*>(other);
  if (!source)
    throw VyError(eNullObjectPointer);
  if (source == this)
    return;
  if (!cloneSameClass(source, this))
    throw VyError(eWrongObjectType);
  VyDbObjectImpl* impl = m_pImpl;
  VyDbDatabase* sourceDb = source->impl()->m_pDatabase;
  if (sourceDb && impl->m_pDatabase && sourceDb != impl->m_pDatabase)
    throw VyError(eWrongDatabase);
  source->checkReadable();
  assertWriteEnabled();

  if (sourceDb && !impl->m_pDatabase)
    impl->m_pDatabase = sourceDb;
  VyStaticRxObject<VyDbDwgCopyFilerForClone> filer;
  source->writeDwg(&filer);
  filer.rewind();
  // The copy never takes the source's reactors.
  const VyArray<VyDbObjectId> keptReactors = impl->m_persistentReactors;
  try {
    readDwg(&filer);
  } catch (...) {
    impl->m_persistentReactors = keptReactors;
    throw;
  }
  impl->m_persistentReactors = keptReactors;
  source->fireCopied(this);
}

// ---- Cloning ------------------------------------------------------------------------------------

VySmartPtr<VyDbObject> VyDbObject::deepClone(VyDbObject* owner, VyDbIdMapping& idMap,
                                             bool isPrimary) const {
  checkReadable();
  if (!isDatabaseObjectItself()) {
    VyRxOverruleCall call;
    if (VyRxOverrule* o = call.first(this, VyRxOverrule::kObject))
      return static_cast<VyDbObjectOverrule*>(o)->deepClone(this, owner, idMap, isPrimary);
  }
  return subDeepClone(owner, idMap, isPrimary);
}

VySmartPtr<VyDbObject> VyDbObject::wblockClone(VyDbObject* owner, VyDbIdMapping& idMap,
                                               bool isPrimary) const {
  checkReadable();
  if (!isDatabaseObjectItself()) {
    VyRxOverruleCall call;
    if (VyRxOverrule* o = call.first(this, VyRxOverrule::kObject))
      return static_cast<VyDbObjectOverrule*>(o)->wblockClone(this, owner, idMap, isPrimary);
  }
  return subWblockClone(owner, idMap, isPrimary);
}

VySmartPtr<VyDbObject> VyDbObject::subDeepClone(VyDbObject* owner, VyDbIdMapping& idMap,
                                                bool isPrimary) const {
  VyDbObjectImpl* impl = checkReadable();
  // Only an object with an id can be a key of the map.
  if (impl->m_id.isNull())
    throw VyError(eNullObjectId);
  VyDbIdPair pair(impl->m_id);
  if (idMap.lookup(pair) && (pair.isCloned() || !pair.value().isNull()))
    return VySmartPtr<VyDbObject>();
  VyDbDatabase* destination = idMap.destinationDatabase();
  if (!destination)
    throw VyError(eNoDatabase);
  if (owner)
    owner->checkReadable();

  VySmartPtr<VyDbObject> clone = cloneNewObjectLike(this);
  destination->registerObject(clone.get());
  VySmartPtr<VyDbDeepCloneFiler> filer;
  try {
    filer = vyDbCreateDeepCloneFiler(idMap);
    writeDwg(filer.get());
    filer->rewind();
    clone->readDwg(filer.get());
    setOwnerForClone(owner, clone.get(), isPrimary);
  } catch (...) {
    cloneDiscard(clone.get());
    throw;
  }

  pair = VyDbIdPair(impl->m_id);
  idMap.lookup(pair);
  pair.setValue(clone->objectId());
  pair.setIsCloned(true);
  pair.setExtraFlag(isPrimary);
  idMap.addPair(pair);
  clone->setObjectIdsInFlux();

  filer->cloneQueued();
  return clone;
}

VySmartPtr<VyDbObject> VyDbObject::subWblockClone(VyDbObject* owner, VyDbIdMapping& idMap,
                                                  bool isPrimary) const {
  VyDbDatabase* destination = idMap.destinationDatabase();
  if (owner) {
    owner->checkReadable();
    if (owner->database() != destination)
      cloneThrowInvalidOwner(eWrongDatabase);
  }
  VyDbObjectImpl* impl = checkReadable();
  if (impl->m_id.isNull())
    throw VyError(eNullObjectId);
  VyDbIdPair pair(impl->m_id);
  if (idMap.lookup(pair) && (pair.isCloned() || !pair.value().isNull()))
    return VySmartPtr<VyDbObject>();
  if (!destination)
    throw VyError(eNoDatabase);

  const bool inPlace = idMap.deepCloneContext() == kCloneContextInPlace;
  VySmartPtr<VyDbObject> clone;
  if (inPlace) {
    // The object itself becomes its clone.
    clone = VySmartPtr<VyDbObject>(const_cast<VyDbObject*>(this));
    clone->promoteToWrite();
    clone->assertWriteEnabled();
  } else {
    clone = cloneNewObjectLike(this);
  }

  if (isPrimary && owner) {
    const VyDbObjectId ownerId = getOwnerId();
    VyDbIdPair ownerPair(ownerId);
    if (!ownerId.isNull() && (!idMap.lookup(ownerPair) || ownerPair.value().isNull()))
      idMap.addPair(VyDbIdPair(ownerId, owner->objectId(), false));
  }

  VySmartPtr<VyDbWblockCloneFiler> filer = vyDbCreateWblockCloneFiler(idMap);
  writeDwg(filer.get());
  const bool wasResident = clone->isDatabaseResident();
  try {
    destination->registerObject(clone.get());
    filer->rewind();
    clone->readDwg(filer.get());
    setOwnerForClone(owner, clone.get(), isPrimary);
  } catch (...) {
    if (!wasResident)
      cloneDiscard(clone.get());
    throw;
  }

  clone->checkReadable();
  clone->setObjectIdsInFlux();
  pair = VyDbIdPair(impl->m_id);
  idMap.lookup(pair);
  pair.setValue(clone->objectId());
  pair.setIsCloned(true);
  pair.setExtraFlag(isPrimary);
  idMap.addPair(pair);

  filer->cloneQueued();
  return clone;
}

void VyDbObject::attachCloneToOwner(VyDbIdPair& idPair, VyDbObject* ownerObject,
                                    VyDbIdMapping& idMap) {
  VyDbDictionary* dict = VyDbDictionary::cast(ownerObject);
  if (!dict)
    throw VyError(eInvalidOwnerObject);
  VyDbObjectImpl* impl = checkReadable();
  dict->checkReadable();

  const VyDbObjectId previousOwner = getOwnerId();
  removePersistentReactor(previousOwner);
  const VyDbObjectId dictId = dict->objectId();
  if (!impl->m_id.isNull() && dict->hasId(impl->m_id))
    return;

  // The entry keeps the source's key unless that key is anonymous.
  VyString name(u"*A");
  bool keyTaken = false;
  VyDbObjectId sourceOwnerId;
  const VyDbObjectId sourceId = idPair.key();
  if (VyDbStub* sourceStub = sourceId.stub())
    sourceOwnerId = sourceStub->ownerId();
  if (!sourceOwnerId.isNull()) {
    VySmartPtr<VyDbObject> sourceOwner = sourceOwnerId.tryOpenObject(kVyDbForRead, true);
    VyDbDictionary* sourceDict = VyDbDictionary::cast(sourceOwner.get());
    VyString key;
    if (sourceDict && sourceDict->nameAt(sourceId, key) == eOk && !cloneStartsWithAnonymous(key)) {
      name = key;
      keyTaken = true;
    }
  }

  if (keyTaken) {
    VyDbObjectId xrefBlockId;
    idMap.xrefBlockId(xrefBlockId);
    VyDbIdPair ownerPair(sourceOwnerId);
    const bool ownerCloned = idMap.lookup(ownerPair) && ownerPair.isCloned();
    const int32_t context = idMap.deepCloneContext();
    if (!xrefBlockId.isNull() && !ownerCloned && context != kCloneContextXrefKeepKey) {
      VyString blockName;
      VySmartPtr<VyDbObject> block = xrefBlockId.tryOpenObject(kVyDbForRead, true);
      if (VyDbSymbolTableRecord* record = VyDbSymbolTableRecord::cast(block.get()))
        blockName = record->getName();
      const VyString key = name;
      if (context == kCloneContextXrefBind) {
        // Among entryCount() + 1 numbers at least one is free.
        const uint32_t limit = dict->entryCount() + 1;
        VyString candidate;
        for (uint32_t n = 0; n <= limit; ++n) {
          VyString middle;
          middle.format(u"$%d$", static_cast<int32_t>(n));
          candidate = blockName;
          candidate += middle;
          candidate += key;
          if (!dict->hasKey(candidate))
            break;
        }
        name = candidate;
      } else {
        VyString mangled = blockName;
        mangled += u"|";
        mangled += key;
        name = mangled;
      }
    }
  }

  VyDbObjectId existing;
  if (keyTaken)
    existing = dict->getIdByKey(name);
  if (existing.isNull()) {
    if (!dict->isWriteEnabled())
      dict->promoteToWrite();
    dict->putEntry(name, this);
    if (dict->isObjectIdsInFlux())
      setOwnerId(previousOwner);
    return;
  }

  idPair.setValue(existing);
  if (idMap.duplicateRecordCloning() == VyDb::kDrcReplace) {
    exchangeIdWith(existing, false, false);
    removePersistentReactor(dictId);
    addPersistentReactor(dictId);
    idMap.addPair(idPair);
    return;
  }
  VyDbDatabase* destination = idMap.destinationDatabase();
  VyDbDatabase* database = destination ? destination : impl->m_pDatabase;
  if (!database)
    throw VyError(eNoDatabase);
  database->checkReadable();
  setOwnerId(database->impl()->m_id);
  idPair.setIsCloned(false);
  idMap.addPair(idPair);
}

// ---- Identity -----------------------------------------------------------------------------------

void VyDbObject::subHandOverTo(VyDbObject*) {}

void VyDbObject::subSwapIdWith(const VyDbObjectId&, bool, bool) {}

void VyDbObject::transferIdentityTo(VyDbObject* newObject, bool handOverXData,
                                    bool handOverExtensionDictionary) {
  VyDbObjectImpl* impl = checkReadable();
  if (!newObject)
    throw VyError(eNullObjectPointer);
  if (newObject == this)
    throw VyError(eInvalidInput);
  VyDbObjectImpl* other = newObject->impl();
  const bool resident = !impl->m_id.isNull();
  if (resident) {
    newObject->checkReadable();
    // An object in a database cannot take another identity.
    if (!other->m_id.isNull())
      throw VyError(eInvalidInput);
  }
  assertWriteEnabled();

  VySmartPtr<VyDbObject> keepThis(this);
  VySmartPtr<VyDbObject> keepNew(newObject);
  VyDbDatabase* db = impl->m_pDatabase;
  if (resident && db)
    db->setIdsChanged(true);
  checkWritable(false, true);
  if (VyDbUndoFiler* undo = resident ? undoFiler() : nullptr) {
    undo->writeClassTag(VyDbObject::desc());
    undo->writeInt16(kCloneUndoHandOver);
    undo->writeClassTag(runtimeClass());
    writeDwg(undo);
    undo->writeInt64(static_cast<int64_t>(impl->m_nOpaque));
    undo->writeInt64(static_cast<int64_t>(impl->m_nAccounting));
  }
  subHandOverTo(newObject);

  if (handOverXData) {
    delete other->m_pXData;
    other->m_pXData = impl->m_pXData;
    impl->m_pXData = nullptr;
  }
  const VyDbObjectId dict = impl->m_extDictId;
  impl->m_extDictId.setNull();
  other->m_persistentReactors = impl->m_persistentReactors;
  impl->m_persistentReactors.clear();
  cloneReleaseTransientReactors(impl);

  if (resident) {
    OwnerIdUpdateFiler::updateOwnedObjects(this, VyDbObjectId());
    VyDbStub* stub = impl->m_id.stub();
    const uint32_t erased = stub->flags() & VyDbStub::kErased;
    // Without its id the stub's release of this object is a plain one.
    impl->m_id.setNull();
    impl->m_pDatabase = nullptr;
    stub->bindObject(newObject);
    stub->setFlags(erased);

    constexpr uint32_t kMoved =
        VyDbObjectImpl::kNewObject | VyDbObjectImpl::kUndoing | VyDbObjectImpl::kErasedAtOpen;
    other->m_flags = (other->m_flags & ~kMoved) | (impl->m_flags & kMoved);
    other->m_nUndoStep = impl->m_nUndoStep;
    other->m_nTransactionStep = impl->m_nTransactionStep;
    impl->m_flags =
        (impl->m_flags | VyDbObjectImpl::kNewObject) &
        ~static_cast<uint32_t>(VyDbObjectImpl::kUndoing | VyDbObjectImpl::kErasedAtOpen);
    impl->m_nUndoStep = -1;
    impl->m_nTransactionStep = -1;
  }

  if (handOverExtensionDictionary) {
    other->m_extDictId = dict;
    if (VyDbObject* dropped = other->m_pInMemoryExtDict) {
      other->m_pInMemoryExtDict = nullptr;
      dropped->releaseReference();
    }
  } else {
    impl->m_extDictId = dict;
  }

  if (resident)
    OwnerIdUpdateFiler::updateOwnedObjects(newObject, other->m_id);

  if (VyGsCache* node = impl->m_pGsNode) {
    impl->m_pGsNode = nullptr;
    other->m_pGsNode = node;
  }
}

void VyDbObject::exchangeIdWith(const VyDbObjectId& otherId, bool exchangeXData,
                                bool exchangeExtensionDictionary) {
  VySmartPtr<VyDbObject> other;
  if (otherId.isNull() || otherId.openObjectCore(other, kVyDbForWrite, true) != eOk || !other)
    throw VyError(eNoDatabase);
  VyDbObjectImpl* impl = checkReadable();
  VyDbObjectImpl* oi = other->impl();
  if (impl->m_id.isNull() || oi->m_id.isNull())
    throw VyError(eNoDatabase);
  other->checkReadable();
  if (impl->m_pDatabase != oi->m_pDatabase)
    throw VyError(eWrongDatabase);
  assertWriteEnabled();
  if (other.get() == this)
    return;

  checkWritable(false, true);
  subSwapIdWith(otherId, exchangeXData, exchangeExtensionDictionary);
  VySmartPtr<VyDbObject> keepThis(this);

  VyDbDatabase* db = impl->m_pDatabase;
  if (db)
    db->setIdsChanged(true);
  if (VyDbUndoFiler* undo = undoFiler()) {
    undo->writeClassTag(VyDbObject::desc());
    undo->writeInt16(static_cast<int16_t>(kCloneUndoExchange + (exchangeXData ? 1 : 0) +
                                          (exchangeExtensionDictionary ? 2 : 0)));
    undo->writeSoftPointerId(otherId);
  }

  other->checkWritable(false, true);
  if (exchangeXData) {
    VyDbXDataBuffer* x = impl->m_pXData;
    impl->m_pXData = oi->m_pXData;
    oi->m_pXData = x;
  }
  if (exchangeExtensionDictionary) {
    const VyDbObjectId d = impl->m_extDictId;
    impl->m_extDictId = oi->m_extDictId;
    oi->m_extDictId = d;
  }

  // The erase state belongs to the object and goes with it; the owner stays with the id.
  VyDbStub* mine = impl->m_id.stub();
  VyDbStub* theirs = oi->m_id.stub();
  const uint32_t myErased = mine->flags() & VyDbStub::kErased;
  const uint32_t theirErased = theirs->flags() & VyDbStub::kErased;
  mine->bindObject(other.get());
  theirs->bindObject(this);
  mine->clearFlags(VyDbStub::kErased);
  mine->setFlags(theirErased);
  theirs->clearFlags(VyDbStub::kErased);
  theirs->setFlags(myErased);

  const bool myFlux = (impl->m_flags & VyDbObjectImpl::kIdsInFlux) != 0;
  const bool theirFlux = (oi->m_flags & VyDbObjectImpl::kIdsInFlux) != 0;
  if (!(myFlux && theirFlux)) {
    if (!myFlux)
      OwnerIdUpdateFiler::updateOwnedObjects(this, impl->m_id);
    if (!theirFlux)
      OwnerIdUpdateFiler::updateOwnedObjects(other.get(), oi->m_id);
  }

  // Graphics nodes stay with their model: exchanged within one model, dropped across two.
  VyGsCache* myNode = impl->m_pGsNode;
  VyGsCache* theirNode = oi->m_pGsNode;
  if (myNode != theirNode) {
    if (myNode && theirNode && myNode->model() == theirNode->model()) {
      impl->m_pGsNode = theirNode;
      oi->m_pGsNode = myNode;
    } else {
      if (myNode)
        myNode->setDrawableNull();
      if (theirNode)
        theirNode->setDrawableNull();
      impl->m_pGsNode = nullptr;
      oi->m_pGsNode = nullptr;
    }
  }
}
