#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/objects/VyEntityContainer.h"

#include <vector>

#include "kit/database/core/VyDbDatabaseImpl.h"
#include "kit/database/core/VyDbDatabaseLoading.h"
#include "kit/database/core/VyDbFileDependencyManager.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/filers/VyDbIdMapping.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/database/objects/VyHandleTree.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxInit.h"
#include "kit/runtime/VyRxSystemServices.h"

namespace {

VyDbStubFactory* databaseMakeStubFactory() {
  VyDbStubFactory* factory = g_pVyDbStubFactoryCreator ? g_pVyDbStubFactoryCreator() : nullptr;
  if (!factory)
    throw VyBadAlloc();
  return factory;
}

} // namespace

VySmartPtr<VyRxObject> vyDbDatabasePseudoConstructor() {
  // The caller's reference; the database's own stub holds the other.
  return VySmartPtr<VyRxObject>(static_cast<VyRxObject*>(new VyDbDatabaseHelper()),
                                kVyRxObjAttach);
}

namespace {

VySmartPtr<VyRxObject> databasePseudoConstructor() { return vyDbDatabasePseudoConstructor(); }

} // namespace

VyDbDatabaseImpl::VyDbDatabaseImpl() {
  // Each drawing gets its own fingerprint; without the runtime's services it stays empty.
  if (VyRxSystemServices* services = vyrxSystemServices())
    m_hvFINGERPRINTGUID = services->createGuidText();
  // The code page is the file's to set; a new drawing reads 0.
  m_hvDWGCODEPAGE = 0;
}

VyDbDatabaseImpl::~VyDbDatabaseImpl() = default;

VY_RX_DEFINE_MEMBERS(VyDbDatabase, VyDbObject, databasePseudoConstructor)

void vyDbRegisterDatabaseClass() { VyDbDatabase::rxInit(); }

VyDbDatabase::VyDbDatabase() : VyDbObject(new VyDbDatabaseImpl()) {
  VyDbDatabaseImpl* impl = dbImpl();
  impl->m_pStubFactory = databaseMakeStubFactory();
  try {
    impl->m_pHandleTree = new VyHandleTree(impl->m_pStubFactory);
  } catch (...) {
    delete impl->m_pStubFactory;
    impl->m_pStubFactory = nullptr;
    throw;
  }
  VyDbStub* own = impl->m_pHandleTree->createStub(this, VyDbHandle(0));
  impl->m_pDatabase = this;
  // The stub's reference: a database lives while others than its own stub hold it.
  own->bindObject(this);
}

namespace {

void databaseDetachStub(VyDbStub* stub, void*) { stub->detachObject(); }

} // namespace

VyDbDatabase::~VyDbDatabase() {
  VyDbDatabaseImpl* impl = dbImpl();
  VyDbStub* own = impl->m_id.stub();
  // The own stub's reference is the one being destroyed: it is not released again.
  if (own)
    own->m_pObject = nullptr;
  // Objects that others still hold live on without id; then every stub goes with the tree.
  forEachStub(&databaseDetachStub, nullptr);
  delete impl->m_pHandleTree;
  impl->m_pHandleTree = nullptr;
  impl->m_id.setNull();
  impl->m_pDatabase = nullptr;
  if (impl->m_pXrefIdMapping) {
    impl->m_pXrefIdMapping->releaseReference();
    impl->m_pXrefIdMapping = nullptr;
  }
  delete impl->m_pStubFactory;
  impl->m_pStubFactory = nullptr;
}

void VyDbDatabase::releaseReference() {
  VyDbObjectImpl* impl = this->impl();
  if (impl->m_nRefCount.fetch_sub(1, std::memory_order_acq_rel) != 2)
    return;
  // Only the own stub holds the database now. The reactors hear of it while a reference taken
  // back keeps the database alive; one that throws does not stop the destruction.
  impl->m_nRefCount.fetch_add(1, std::memory_order_relaxed);
  try {
    vyDbFireDatabaseToBeDestroyed(this);
  } catch (...) {
  }
  try {
    fireGoodbye();
  } catch (...) {
  }
  impl->m_nRefCount.fetch_sub(1, std::memory_order_relaxed);
  delete this;
}

VyDbDatabaseImpl* VyDbDatabase::dbImpl() const { return static_cast<VyDbDatabaseImpl*>(impl()); }

VyDbStubFactory* VyDbDatabase::stubFactory() const { return dbImpl()->m_pStubFactory; }

VyDbStub* VyDbDatabase::stubForHandle(const VyDbHandle& handle) const {
  const VyHandleTree* tree = dbImpl()->m_pHandleTree;
  return tree ? tree->findStub(handle) : nullptr;
}

uint64_t VyDbDatabase::stubCount() const {
  const VyHandleTree* tree = dbImpl()->m_pHandleTree;
  return tree ? tree->count() : 0;
}

VyDbObjectId VyDbDatabase::idForHandle(const VyDbHandle& handle, bool create) {
  VyDbDatabaseImpl* impl = dbImpl();
  if (VyDbStub* found = impl->m_pHandleTree->findStub(handle))
    return VyDbObjectId(found);
  if (!create)
    return VyDbObjectId();
  // Handle 0 is the database's own; "make me one" for it is a caller's error.
  if (handle.isNull())
    vyThrowError(eInvalidInput);
  return VyDbObjectId(impl->m_pHandleTree->createStub(this, handle));
}

void VyDbDatabase::forEachStub(void (*visit)(VyDbStub* stub, void* context), void* context) const {
  const VyHandleTree* tree = dbImpl()->m_pHandleTree;
  if (!tree || !visit)
    return;
  for (VyHandleTree::Iterator it(*tree); !it.done(); it.next())
    visit(it.current(), context);
}

void VyDbDatabase::swapHandles(const VyDbHandle& a, const VyDbHandle& b) {
  dbImpl()->m_pHandleTree->swapHandles(a, b);
}

void VyDbDatabase::swapStubHandles(VyDbStub* a, VyDbStub* b) {
  if (!a || !b)
    return;
  const VyDbHandle h = a->m_handle;
  a->m_handle = b->m_handle;
  b->m_handle = h;
}

uint32_t VyDbDatabase::approxNumObjects() const { return static_cast<uint32_t>(stubCount()); }

VyDbObjectId VyDbDatabase::registerObject(VyDbObject* object, const VyDbObjectId& ownerId,
                                          const VyDbHandle& handle) {
  if (!object)
    return VyDbObjectId();
  VyDbDatabase* current = object->requireDatabase();
  if (current && current != this)
    vyThrowError(eWrongDatabase);
  VyDbObjectImpl* objImpl = object->impl();
  if (!objImpl->m_id.isNull()) {
    if (objImpl->m_id.unresolvedDatabase() == this)
      return VyDbObjectId();
    vyThrowError(eWrongDatabase);
  }
  VyDbDatabaseImpl* impl = dbImpl();

  // Everything that can refuse the object runs before the object or the handle map changes, so
  // a refusal leaves no half-registered object behind.
  VyDbHandle h = handle.isNull() ? handseed() : handle;
  VyDbStub* stub = stubForHandle(h);
  // A stub made for a mere reference takes the object. One that holds an object, or stands for
  // one read later or gone for good, is taken: a second object under a handle (a damaged file
  // that repeats handles) is refused instead of pushing the first one out.
  if (stub &&
      (stub->object() || stub->hasFlags(VyDbStub::kAnyPlaceholder | VyDbStub::kReadOnDemand |
                                        VyDbStub::kPermanentlyErased)))
    vyThrowError(eHandleAlreadyExists);
  recordObjectClass(this, object);

  objImpl->m_pDatabase = this;
  if (!stub) {
    try {
      stub = idForHandle(h, true).stub();
    } catch (...) {
      objImpl->m_pDatabase = current;
      throw;
    }
  }
  stub->bindObject(object);
  stub->setOwnerId(ownerId);
  // The stub's after-load mark stays clear: the after-load pass of a load decides for every
  // object, including those a reader adds through here.
  const VyDbObjectId id(stub);
  // Fields gathered while the object had no database move to its extension dictionary.
  if (objImpl->m_pInMemoryExtDict)
    object->adoptInMemoryFields();
  impl->m_nChangeFlags |= VyDbDatabaseImpl::kObjectsAdded;
  object->checkWritable(false, true);
  object->setOwnerId(ownerId);
  // Entities an owner gathered outside the database join it with the owner.
  if (VyEntityContainer* entities = objImpl->entityContainer())
    entities->makeDbResident();
  return id;
}

void VyDbDatabase::recordObjectClass(VyDbDatabase* database, const VyDbObject* object) {
  if (!database || !object)
    return;
  VyRxClass* cls = object->runtimeClass();
  if (!cls)
    return;
  const VyDbDwgClassMap* map = vyDbFixedTypeClassMap();
  if (map->isFixedType(cls))
    return;
  if (cls == map->classAt(VyDbDwgClassMap::kProxyObjectType) ||
      cls == map->classAt(VyDbDwgClassMap::kProxyEntityType)) {
    // The class a proxy stands for is recorded by the proxy itself, which cannot be asked yet.
    vyThrowError(eNotImplementedYet);
  }
  VyDbDatabaseLoading(database).ensureClassListEntry(cls);
}

bool VyDbDatabase::hasClassListEntry(const VyString& className) const {
  const auto& list = dbImpl()->m_classList;
  return list.find(className) != list.end();
}

void VyDbDatabase::setXrefIdMapping(VyDbDatabase* database, VyDbIdMapping* mapping) {
  if (!database)
    return;
  VyDbDatabaseImpl* impl = database->dbImpl();
  if (impl->m_pXrefIdMapping != mapping) {
    if (mapping)
      mapping->addReference();
    VyDbIdMapping* old = impl->m_pXrefIdMapping;
    impl->m_pXrefIdMapping = mapping;
    if (old)
      old->releaseReference();
  }
  VyDbObjectId blockId;
  if (mapping)
    mapping->xrefBlockId(blockId);
  impl->m_xrefBlockId = blockId;
}

VyDbIdMapping* VyDbDatabase::xrefIdMapping() const { return dbImpl()->m_pXrefIdMapping; }

VyDbObjectId VyDbDatabase::xrefBlockId() const { return dbImpl()->m_xrefBlockId; }

bool VyDbDatabase::hasObjectsAddedFlag() const {
  return (dbImpl()->m_nChangeFlags & VyDbDatabaseImpl::kObjectsAdded) != 0;
}

void VyDbDatabase::clearObjectsAddedFlag() {
  dbImpl()->m_nChangeFlags &= ~VyDbDatabaseImpl::kObjectsAdded;
}

VyDbHandle VyDbDatabase::handseed() const {
  const VyDbDatabaseImpl* impl = dbImpl();
  const VyDbHandle next = impl->m_pHandleTree->nextHandle();
  return impl->m_storedSeed > next ? impl->m_storedSeed : next;
}

void VyDbDatabase::setHandseed(const VyDbHandle& seed) { dbImpl()->m_storedSeed = seed; }

int32_t VyDbDatabase::multiThreadedLoadingMode() const { return dbImpl()->m_nMtMode; }

void VyDbDatabase::setMultiThreadedLoadingMode(int32_t mode) {
  if (mode < 0 || mode > 2)
    vyThrowError(eInvalidInput);
  dbImpl()->m_nMtMode = mode;
}

bool VyDbDatabase::isPartiallyLoaded() const { return dbImpl()->m_bPartiallyLoaded; }

void VyDbDatabase::setPartiallyLoaded(bool on) { dbImpl()->m_bPartiallyLoaded = on; }

VyDbStubMutexPool& VyDbDatabase::stubMutexPool() const { return dbImpl()->m_stubMutexPool; }

uint64_t VyDbDatabase::accountingTotal() const { return dbImpl()->m_nAccountingTotal; }

void VyDbDatabase::addToAccountingTotal(uint64_t value) { dbImpl()->m_nAccountingTotal += value; }

bool VyDbDatabase::hasEraseMark() const { return (dbImpl()->m_nEraseState & 1u) != 0; }

void VyDbDatabase::clearEraseMark() { dbImpl()->m_nEraseState &= ~1u; }

void VyDbDatabase::noteObjectErased() { dbImpl()->m_nEraseState |= 1u; }

VyDbObjectId VyDbDatabase::rememberedErasedId() const { return dbImpl()->m_rememberedErasedId; }

void VyDbDatabase::setRememberedErasedId(const VyDbObjectId& id) {
  dbImpl()->m_rememberedErasedId = id;
}

// ---- Root objects and load state ----------------------------------------------------------------

VyDbObjectId VyDbDatabase::rootObjectId(RootObject which) const {
  if (which < 0 || which >= kRootObjectCount)
    throw VyError(eInvalidInput);
  return dbImpl()->m_rootIds[which];
}

void VyDbDatabase::setRootObjectId(RootObject which, const VyDbObjectId& id) {
  if (which < 0 || which >= kRootObjectCount)
    throw VyError(eInvalidInput);
  dbImpl()->m_rootIds[which] = id;
}

int32_t VyDbDatabase::fileVersion() const { return dbImpl()->m_nFileVersion; }
void VyDbDatabase::setFileVersion(int32_t version) { dbImpl()->m_nFileVersion = version; }
int32_t VyDbDatabase::loadSaveType() const { return dbImpl()->m_nLoadSaveType; }
void VyDbDatabase::setLoadSaveType(int32_t saveType) { dbImpl()->m_nLoadSaveType = saveType; }
bool VyDbDatabase::isAfterLoadSuspended() const { return dbImpl()->m_bAfterLoadSuspended; }
void VyDbDatabase::setAfterLoadSuspended(bool on) { dbImpl()->m_bAfterLoadSuspended = on; }
bool VyDbDatabase::isRecomputeSuppressed() const { return dbImpl()->m_bRecomputeSuppressed; }
void VyDbDatabase::setRecomputeSuppressed(bool on) { dbImpl()->m_bRecomputeSuppressed = on; }
bool VyDbDatabase::idsChanged() const { return (dbImpl()->m_nStateWord & 4u) != 0; }
void VyDbDatabase::setIdsChanged(bool on) {
  if (on)
    dbImpl()->m_nStateWord |= 4u;
  else
    dbImpl()->m_nStateWord &= ~4u;
}
VyDbAuditInfo* VyDbDatabase::auditInfo() const { return dbImpl()->m_pAuditInfo; }
void VyDbDatabase::setAuditInfo(VyDbAuditInfo* audit) { dbImpl()->m_pAuditInfo = audit; }

// ---- Dictionaries and services -----------------------------------------------------------------

VyDbObjectId VyDbDatabase::plotStyleNameDictionaryId() const {
  const VyDbObjectId rootId = namedObjectsDictionaryId();
  if (rootId.isNull())
    return VyDbObjectId();
  VySmartPtr<VyDbObject> object = rootId.openOrThrow(kVyDbForRead);
  const VyDbDictionary* root = VyDbDictionary::cast(object.get());
  if (!root)
    throw VyError_NotThatKindOfClass(object->runtimeClass(), VyDbDictionary::desc());
  return root->getAt(VyString(u"ACAD_PLOTSTYLENAME"));
}

VyFileDependencyManager* VyDbDatabase::fileDependencyManager() const {
  VyDbDatabaseImpl* impl = dbImpl();
  std::lock_guard<std::mutex> guard(impl->m_lazyMemberMutex);
  if (!impl->m_fileDependencyManager) {
    VySmartPtr<VyRxObject> made(
        static_cast<VyRxObject*>(new VyRxObjectImpl<VyFileDependencyManager>()), kVyRxObjAttach);
    impl->m_fileDependencyManager = made;
  }
  return static_cast<VyFileDependencyManager*>(impl->m_fileDependencyManager.get());
}
