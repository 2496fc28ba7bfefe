// Deferred object loading and the multi-threaded mode of a database.
#include "kit/database/core/VyDbDeferredLoading.h"

#include "kit/database/blocks/VyDbBlockTable.h"
#include "kit/database/blocks/VyDbBlockTableRecord.h"
#include "kit/database/blocks/VyDbObjectIterator.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbDatabaseImpl.h"
#include "kit/database/objects/VyDbObject.h"
#include "kit/database/objects/VyDbObjectImpl.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/database/tables/VyDbSymbolTable.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxClass.h"

VY_RX_DEFINE_MEMBERS(VyDbObjectLoader, VyRxObject, nullptr)

namespace {

bool deferredAsksForObject(const VyRxClass* protocolClass) {
  return protocolClass && VyDbObject::desc() && protocolClass->derivesFrom(VyDbObject::desc());
}

void deferredResetLoaded(VyDbObject* object) {
  VyDbObjectImpl* impl = VyDbObjectImpl::getImpl(object);
  impl->m_flags &=
      ~static_cast<uint32_t>(VyDbObjectImpl::kReadEnabled | VyDbObjectImpl::kWriteEnabled);
  impl->m_nTransactionStep = -1;
  impl->m_nUndoStep = -1;
}

// The extra reference of a pinned object goes with the flag.
void deferredUnpinStub(VyDbStub* stub) {
  if (!stub->hasFlags(VyDbStub::kSharedReadOpen))
    return;
  stub->clearFlags(VyDbStub::kSharedReadOpen | VyDbStub::kNeverLocked);
  if (VyDbObject* object = stub->loadedObject())
    object->releaseReference();
}

void deferredPinObject(const VyDbObjectId& id, bool pin) {
  VyDbStub* stub = id.stub();
  if (!stub)
    return;
  if (!pin) {
    if (stub->hasFlags(VyDbStub::kSharedReadOpen)) {
      stub->clearFlags(VyDbStub::kSharedReadOpen);
      if (VyDbObject* object = stub->loadedObject())
        object->releaseReference();
    }
    return;
  }
  if (stub->hasFlags(VyDbStub::kSharedReadOpen))
    return; // pinned already: one extra reference per object
  VySmartPtr<VyDbObject> object;
  if (id.openObjectCore(object, kVyDbForRead, true) != eOk || !object)
    return;
  object->addReference();
  stub->setFlags(VyDbStub::kSharedReadOpen);
}

} // namespace

VyDbObject* VyObjLoadResolver::load(VyDbObjectLoader* loader) const {
  VyDbStub* stub = m_pStub;
  // The stub's reference to this placeholder goes now; this one keeps it alive meanwhile.
  VySmartPtr<VyRxObject> keep(const_cast<VyObjLoadResolver*>(this));
  stub->setPlaceholder(nullptr, 0);
  stub->setFlags(VyDbStub::kReadOnDemand);
  VySmartPtr<VyDbObject> object;
  try {
    object = loader->loadObject(stub, m_nFilePosition);
  } catch (...) {
    // The placeholder stays, so that a later open can try again.
    stub->clearFlags(VyDbStub::kReadOnDemand);
    stub->setPlaceholder(keep.get(), VyDbStub::kLoadPlaceholder);
    throw;
  }
  if (object) {
    deferredResetLoaded(object.get());
    if (stub->object() != object.get())
      stub->bindObject(object.get());
  }
  stub->clearFlags(VyDbStub::kReadOnDemand);
  return object.detach();
}

VyRxObject* VyObjLoadResolver::queryProtocol(const VyRxClass* protocolClass) const {
  if (!deferredAsksForObject(protocolClass))
    return VyRxObject::queryProtocol(protocolClass);
  VyDbDatabase* database = m_pStub ? m_pStub->database() : nullptr;
  VyDbObjectLoader* loader = database ? database->objectLoader() : nullptr;
  if (!loader)
    return nullptr;
  return load(loader);
}

VyRxObject* VyObjMTLoadResolver::queryProtocol(const VyRxClass* protocolClass) const {
  if (m_nFlag == 0 || !deferredAsksForObject(protocolClass))
    return VyObjLoadResolver::queryProtocol(protocolClass);
  VyDbStub* stub = m_pStub;
  VyDbDatabase* database = stub ? stub->database() : nullptr;
  VyDbObjectLoader* loader = database ? database->objectLoader() : nullptr;
  if (!loader)
    return nullptr;
  loadInThread(loader, -1);
  VyDbObject* object = stub->loadedObject();
  if (object)
    object->addReference();
  return object;
}

VyResult VyObjMTLoadResolver::loadInThread(VyDbObjectLoader* context, int32_t) const {
  if (!context || !m_pStub)
    return eInvalidInput;
  VyDbObject* object = load(context);
  if (!object)
    return eObjectWasPermanentlyErased;
  context->m_nObjectsToLoad.fetch_sub(1, std::memory_order_acq_rel);
  object->releaseReference();
  return eOk;
}

void vyDbPinSymbolTable(const VyDbObjectId& tableId, bool pin) {
  if (tableId.isNull())
    return;
  VySmartPtr<VyDbObject> object;
  if (tableId.openObjectCore(object, kVyDbForRead, false) != eOk || !object)
    return;
  VyDbSymbolTable* table = VyDbSymbolTable::cast(object.get());
  if (!table)
    throw VyError(eWrongObjectType);
  deferredPinObject(tableId, pin);
  VySmartPtr<VyDbSymbolTableIterator> it = table->newIterator(true, false);
  // The walk is bounded by the table's own list.
  for (; it && !it->done(); it->step(true, false))
    deferredPinObject(it->recordId(), pin);
}

// ---- The database's members --------------------------------------------------------------------

void VyDbDatabase::setObjectLoader(VyDbObjectLoader* loader) {
  dbImpl()->m_objectLoader = VySmartPtr<VyRxObject>(loader);
}

VyDbObjectLoader* VyDbDatabase::objectLoader() const {
  return static_cast<VyDbObjectLoader*>(dbImpl()->m_objectLoader.get());
}

void VyDbDatabase::setMultiThreadedMode(int32_t mode) {
  VyDbDatabaseImpl* impl = dbImpl();
  const int32_t previous = impl->m_nMtMode;
  if (mode == previous)
    return;
  setMultiThreadedLoadingMode(mode); // refuses modes other than 0, 1 and 2
  if (mode == 2)
    impl->m_mtGrowth.setPhysicalLength(97);
  if (previous == 2 && mode == 0) {
    impl->m_mtGrowth.clear();
    if (impl->m_pHandleTree) {
      // The walk goes in handle order; unpinning changes no stub of the tree.
      for (VyHandleTree::Iterator it(*impl->m_pHandleTree); !it.done(); it.next())
        deferredUnpinStub(it.current());
    }
  }
  impl->m_bMtModeChanged = 0;
  if (mode == 1)
    return;
  // Loaded external drawings follow their host drawing.
  const VyDbObjectId blockTableId = this->blockTableId();
  VySmartPtr<VyDbObject> tableObject;
  if (blockTableId.isNull() ||
      blockTableId.openObjectCore(tableObject, kVyDbForRead, false) != eOk || !tableObject)
    return;
  VyDbSymbolTable* table = VyDbSymbolTable::cast(tableObject.get());
  if (!table)
    return;
  VySmartPtr<VyDbSymbolTableIterator> it = table->newIterator(true, true);
  for (; it && !it->done(); it->step(true, true)) {
    VySmartPtr<VyDbObject> recordObject;
    if (it->recordId().openObjectCore(recordObject, kVyDbForRead, false) != eOk || !recordObject)
      continue;
    VyDbBlockTableRecord* record = VyDbBlockTableRecord::cast(recordObject.get());
    if (!record || !record->isFromExternalReference())
      continue;
    VyDbDatabase* xref = record->xrefDatabase();
    if (xref && xref != this)
      xref->setMultiThreadedMode(mode);
  }
}
