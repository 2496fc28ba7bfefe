#include "kit/database/objects/VyDbStub.h"

#include <atomic>
#include <new>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/objects/VyDbObject.h"
#include "kit/database/objects/VyDbObjectImpl.h"
#include "kit/database/objects/VyDbStubMutexPool.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyMemory.h"
#include "kit/runtime/VyMutex.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxClass.h"

uint32_t VyDbStub::flagsAtomic() const {
  return std::atomic_ref<const uint32_t>(m_flags).load(std::memory_order_acquire);
}

VyDbObject* VyDbStub::loadedObject() const {
  // Without a placeholder flag the stub only ever holds database objects (bindObject).
  return (m_flags & kAnyPlaceholder) ? nullptr : static_cast<VyDbObject*>(m_pObject);
}

void VyDbStub::replaceObject(VyRxObject* object) {
  if (object == m_pObject)
    return;
  if (object)
    object->addReference();
  VyRxObject* old = m_pObject;
  m_pObject = object;
  if (old)
    old->releaseReference();
}

void VyDbStub::dropObject() {
  VyRxObject* old = m_pObject;
  m_pObject = nullptr;
  if (old)
    old->releaseReference();
}

void VyDbStub::setPlaceholder(VyRxObject* placeholder, uint32_t kindFlag) {
  kindFlag &= kAnyPlaceholder;
  // The flags go first: releasing the old object can run its close hooks, which may open this
  // stub again and must then see the placeholder for what it is.
  m_flags = (m_flags & ~kAnyPlaceholder) | (placeholder ? kindFlag : 0u);
  replaceObject(placeholder);
}

void VyDbStub::bindObject(VyDbObject* object) {
  if (!object)
    vyThrowError(eInvalidInput);
  // The placeholder flags go first: from now on the stub holds the object itself.
  m_flags &= ~(kErased | kPermanentlyErased | kAnyPlaceholder);
  replaceObject(object);
  VyDbObjectImpl* impl = object->impl();
  impl->m_id = VyDbObjectId(this);
  impl->m_pDatabase = m_pDatabase;
}

void VyDbStub::detachObject() {
  if (!m_pObject || (m_flags & kAnyPlaceholder))
    return;
  VyDbObject* object = static_cast<VyDbObject*>(m_pObject);
  if (object->referenceCount() <= 1)
    return;
  VyDbObjectImpl* impl = object->impl();
  if (impl->m_id.stub() != this)
    return;
  impl->m_id.setNull();
  impl->m_pDatabase = nullptr;
  impl->m_extDictId.setNull();
}

void VyDbStub::erasePermanently() {
  if (m_pObject && !(m_flags & kAnyPlaceholder)) {
    VyDbObject* object = static_cast<VyDbObject*>(m_pObject);
    uint64_t accounting = object->impl()->m_nAccounting;
    if (accounting != 0 && m_pDatabase)
      m_pDatabase->addToAccountingTotal(accounting);
  }
  m_flags |= kPermanentlyErased;
  detachObject();
  // The object is gone from the database: a holder that still references it keeps it as an
  // object without id; otherwise it goes now instead of lingering until the stub is freed.
  dropObject();
}

// Extra data. One value is held in place (kSingleExtraValue); more values form a chain with one
// node per kind bit, in ascending bit order.

void* VyDbStub::extraData(uint32_t kind) const {
  if (!(m_flags & kind & kExtraDataKindMask) || (kind & (kind - 1)) != 0)
    return nullptr;
  if (m_flags & kSingleExtraValue)
    return m_pExtraData;
  const ExtraNode* node = static_cast<const ExtraNode*>(m_pExtraData);
  for (uint32_t bit = kExtraDataKindFirst; bit < kind && node; bit <<= 1)
    if (m_flags & bit)
      node = node->next;
  return node ? node->value : nullptr;
}

void VyDbStub::setExtraData(uint32_t kind, void* value) {
  if ((kind & kExtraDataKindMask) == 0 || (kind & (kind - 1)) != 0)
    vyThrowError(eInvalidInput);
  uint32_t present = m_flags & kExtraDataKindMask;
  if (present == 0) {
    m_pExtraData = value;
    m_flags |= kind | kSingleExtraValue;
    return;
  }
  if (present == kind && (m_flags & kSingleExtraValue)) {
    m_pExtraData = value;
    return;
  }
  if (m_flags & kSingleExtraValue) {
    // The single value becomes the first node.
    ExtraNode* first = static_cast<ExtraNode*>(vyAllocMemory(sizeof(ExtraNode)));
    if (!first)
      throw VyBadAlloc();
    first->value = m_pExtraData;
    first->next = nullptr;
    m_pExtraData = first;
    m_flags &= ~kSingleExtraValue;
  }
  ExtraNode** link = reinterpret_cast<ExtraNode**>(&m_pExtraData);
  for (uint32_t bit = kExtraDataKindFirst; bit < kind; bit <<= 1)
    if (present & bit)
      link = &(*link)->next;
  if (present & kind) {
    (*link)->value = value;
    return;
  }
  ExtraNode* node = static_cast<ExtraNode*>(vyAllocMemory(sizeof(ExtraNode)));
  if (!node)
    throw VyBadAlloc();
  node->value = value;
  node->next = *link;
  *link = node;
  m_flags |= kind;
}

bool VyDbStub::removeExtraData(uint32_t kind) {
  if ((kind & kExtraDataKindMask) == 0 || (kind & (kind - 1)) != 0 || !(m_flags & kind))
    return false;
  if (m_flags & kSingleExtraValue) {
    m_pExtraData = nullptr;
    m_flags &= ~(kind | kSingleExtraValue);
    return true;
  }
  ExtraNode** link = reinterpret_cast<ExtraNode**>(&m_pExtraData);
  for (uint32_t bit = kExtraDataKindFirst; bit < kind; bit <<= 1)
    if (m_flags & bit)
      link = &(*link)->next;
  ExtraNode* gone = *link;
  *link = gone->next;
  vyFreeMemory(gone);
  m_flags &= ~kind;
  // One value left: it goes back in place.
  uint32_t left = m_flags & kExtraDataKindMask;
  if (left != 0 && (left & (left - 1)) == 0) {
    ExtraNode* only = static_cast<ExtraNode*>(m_pExtraData);
    m_pExtraData = only->value;
    vyFreeMemory(only);
    m_flags |= kSingleExtraValue;
  }
  return true;
}

void VyDbStub::freeExtraData() {
  if (!(m_flags & kSingleExtraValue)) {
    ExtraNode* node = static_cast<ExtraNode*>(m_pExtraData);
    while (node) {
      ExtraNode* next = node->next;
      vyFreeMemory(node);
      node = next;
    }
  }
  m_pExtraData = nullptr;
  m_flags &= ~(kExtraDataKindMask | kSingleExtraValue);
}

// Factory.

VyDbStub* VyDbStubExtFactory::createStub(VyDbDatabase* database, const VyDbHandle& handle) {
  void* mem = vyAllocMemory(sizeof(VyDbStub));
  if (!mem)
    throw VyBadAlloc();
  return new (mem) VyDbStub(database, handle);
}

void VyDbStubExtFactory::freeStub(VyDbStub* stub) {
  if (!stub)
    return;
  stub->detachObject();
  stub->dropObject();
  stub->freeExtraData();
  stub->~VyDbStub();
  vyFreeMemory(stub);
}

VyDbStubFactory* vyDbNewStubExtFactory() { return new (std::nothrow) VyDbStubExtFactory(); }

VyDbStubFactoryCreator g_pVyDbStubFactoryCreator = &vyDbNewStubExtFactory;

// Keyed mutex pool.

VyDbStubMutexPool::VyDbStubMutexPool(uint32_t bucketCount)
    : m_pBuckets(new Bucket[bucketCount ? bucketCount : 1]),
      m_nBuckets(bucketCount ? bucketCount : 1) {}

VyDbStubMutexPool::~VyDbStubMutexPool() {
  for (uint32_t i = 0; i < m_nBuckets; ++i) {
    Bucket& b = m_pBuckets[i];
    Entry* e = b.builtIn.next;
    while (e) {
      Entry* next = e->next;
      delete e->mutex;
      delete e;
      e = next;
    }
    delete b.builtIn.mutex;
  }
  delete[] m_pBuckets;
}

uint32_t VyDbStubMutexPool::bucketIndex(const void* key) const {
  return static_cast<uint32_t>((reinterpret_cast<uintptr_t>(key) >> 4) % m_nBuckets);
}

VyDbStubMutexPool::Bucket& VyDbStubMutexPool::bucketOf(const void* key) const {
  uint32_t index = bucketIndex(key);
  if (index >= m_nBuckets)
    throw VyError_InvalidIndex();
  return m_pBuckets[index];
}

VyDbStubMutexPool::Entry* VyDbStubMutexPool::acquire(const void* key) {
  Bucket& b = bucketOf(key);
  Entry* found = nullptr;
  {
    std::lock_guard<std::mutex> guard(b.cs);
    for (Entry* e = &b.builtIn; e; e = e->next)
      if (e->useCount != 0 && e->key == key) {
        found = e;
        break;
      }
    if (!found) {
      if (b.builtIn.useCount == 0) {
        found = &b.builtIn;
      } else {
        found = new Entry();
        found->next = b.builtIn.next;
        b.builtIn.next = found;
      }
      found->key = key;
      if (!found->mutex)
        found->mutex = new VyMutex();
    }
    ++found->useCount;
  }
  found->mutex->lock();
  return found;
}

void VyDbStubMutexPool::release(const void* key, Entry* entry) {
  if (!entry)
    return;
  entry->mutex->unlock();
  Bucket& b = bucketOf(key);
  std::lock_guard<std::mutex> guard(b.cs);
  if (entry->useCount == 0 || --entry->useCount != 0)
    return;
  if (entry == &b.builtIn) {
    entry->key = nullptr; // free for the next key; its mutex is kept for reuse
    return;
  }
  for (Entry** link = &b.builtIn.next; *link; link = &(*link)->next)
    if (*link == entry) {
      *link = entry->next;
      break;
    }
  delete entry->mutex;
  delete entry;
}

uint32_t VyDbStubMutexPool::useCount(const void* key) const {
  Bucket& b = bucketOf(key);
  std::lock_guard<std::mutex> guard(b.cs);
  for (const Entry* e = &b.builtIn; e; e = e->next)
    if (e->useCount != 0 && e->key == key)
      return e->useCount;
  return 0;
}

// Per-stub lock.

VyDbStubLock::VyDbStubLock(VyDbStub* stub, VyDbDatabase* database) {
  if (!stub || stub->hasFlags(VyDbStub::kNeverLocked))
    return;
  if (vyThreadsCounter().threadCount() <= 1)
    return;
  if (database && database->multiThreadedLoadingMode() != 2)
    return;
  if (!database)
    database = stub->database();
  if (!database)
    return;
  VyDbStubMutexPool* pool = &database->stubMutexPool();
  m_pEntry = pool->acquire(stub);
  m_pKey = stub;
  m_pPool = pool;
}

VyDbStubLock::~VyDbStubLock() {
  if (m_pPool)
    m_pPool->release(m_pKey, static_cast<VyDbStubMutexPool::Entry*>(m_pEntry));
}

// Opening.

VyResult vyDbOpenStubObject(VyDbStub* stub, VySmartPtr<VyDbObject>& out, VyDbOpenMode mode,
                            bool openErased, VyDbOpenMode* previousMode) {
  out = nullptr;
  if (!stub)
    return eNullObjectId;
  if (mode != kVyDbForRead && mode != kVyDbForWrite && mode != kVyDbForNotify)
    return eInvalidInput;
  // A permanently erased object cannot be read again, even when erased objects are allowed.
  if (stub->hasFlags(VyDbStub::kPermanentlyErased))
    return eObjectWasPermanentlyErased;

  VySmartPtr<VyDbObject> object;
  if (stub->hasFlags(VyDbStub::kAnyPlaceholder)) {
    if (VyRxObject* placeholder = stub->object()) {
      // The placeholder reads the object when asked for it.
      VyRxObject* got = placeholder->queryProtocol(VyDbObject::desc());
      VyDbObject* loaded = VyDbObject::cast(got);
      if (loaded)
        object.attach(loaded);
      else if (got)
        got->releaseReference();
    }
  } else if (stub->object()) {
    object = static_cast<VyDbObject*>(stub->object());
  }
  if (!object) {
    stub->setFlags(VyDbStub::kPermanentlyErased);
    return eObjectWasPermanentlyErased;
  }

  VyDbObjectImpl* impl = object->impl();
  VyDbOpenMode previous = impl->openMode();
  if (previousMode)
    *previousMode = previous;
  if (previous == kVyDbNotOpen) {
    bool erasedNow = stub->hasFlags(VyDbStub::kErased | VyDbStub::kPermanentlyErased) ||
                     (!stub->object() && !stub->hasFlags(VyDbStub::kReadOnDemand));
    if (erasedNow)
      impl->m_flags |= VyDbObjectImpl::kErasedAtOpen;
    else
      impl->m_flags &= ~VyDbObjectImpl::kErasedAtOpen;
  } else if (mode != kVyDbForRead) {
    if (impl->m_flags & VyDbObjectImpl::kNotifying)
      return eWasNotifying; // `object` releases its reference on the way out
    if ((impl->m_flags & VyDbObjectImpl::kUndoing) &&
        !(impl->m_flags & VyDbObjectImpl::kModificationRecorded))
      return eWasOpenForUndo;
  }

  impl->setOpenMode(mode);
  VyResult hook = object->isDatabaseObjectItself() ? eOk : object->runOpenHook(mode);
  if (hook != eOk) {
    static const uint32_t kModeBit[3] = {VyDbObjectImpl::kReadEnabled,
                                         VyDbObjectImpl::kWriteEnabled,
                                         VyDbObjectImpl::kNotifyEnabled};
    // The bits go before the reference: the release may be the one that closes the object.
    impl->m_flags &= ~kModeBit[mode];
    if (previous != kVyDbNotOpen)
      impl->setOpenMode(previous);
    object.release();
    return hook;
  }

  if (stub->object() != object.get()) {
    // The object read through a placeholder takes its place.
    stub->replaceObject(object.get());
    if (impl->m_id.stub() != stub) {
      impl->m_id = VyDbObjectId(stub);
      impl->m_pDatabase = stub->database();
    }
  }
  stub->clearFlags(VyDbStub::kAnyPlaceholder);

  if (!openErased && stub->hasFlags(VyDbStub::kErased | VyDbStub::kPermanentlyErased)) {
    // Reading the object showed that it is erased.
    object.release();
    return eObjectWasErased;
  }
  out = std::move(object);
  return eOk;
}

VyResult vyDbOpenStubObjectLocked(VyDbDatabase* database, VyDbStub* stub,
                                  VySmartPtr<VyDbObject>& out, VyDbOpenMode mode, bool openErased) {
  out = nullptr;
  if (!stub)
    return eNullObjectId;
  if (mode == kVyDbForRead && stub->hasFlags(VyDbStub::kSharedReadOpen) && stub->loadedObject()) {
    out = stub->loadedObject();
    return eOk;
  }
  VyDbStubLock lock(stub, database);
  VyDbOpenMode previous = kVyDbNotOpen;
  VyResult r = vyDbOpenStubObject(stub, out, mode, openErased, &previous);
  if (r != eOk || !out)
    return r;
  if (mode == kVyDbForRead) {
    if (previous == kVyDbNotOpen && !stub->hasFlags(VyDbStub::kSharedReadOpen)) {
      // The stub keeps the object open for read for every later reader.
      out->addReference();
      stub->setFlags(VyDbStub::kSharedReadOpen);
    }
  } else if (stub->hasFlags(VyDbStub::kSharedReadOpen)) {
    stub->clearFlags(VyDbStub::kSharedReadOpen);
    out->releaseReference(); // `out` still holds the object: this only counts down
  }
  return eOk;
}
