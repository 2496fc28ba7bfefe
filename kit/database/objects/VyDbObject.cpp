#include "kit/database/objects/VyDbObject.h"
#include "kit/database/filers/VyDbDwgRelease.h"

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbTransaction.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/objects/VyDbHandle.h"
#include "kit/database/objects/VyDbObjectImpl.h"
#include "kit/database/objects/VyDbObjectReactor.h"
#include "kit/database/objects/VyDbObjectXDataAudit.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/database/objects/VyDbXDataBuffer.h"
#include "kit/database/objects/VyError_WithId.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyGsCache.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyString.h"

// ---- Implementation record ----------------------------------------------------------------------

VyDbObjectImpl::~VyDbObjectImpl() {
  delete m_pXData;
  m_pXData = nullptr;
  VyArray<VyDbObjectReactor*> transients = m_transientReactors;
  m_transientReactors.clear();
  for (uint32_t i = 0; i < transients.length(); ++i)
    transients[i]->releaseReference();
  if (m_pInMemoryExtDict) {
    VyDbObject* dict = m_pInMemoryExtDict;
    m_pInMemoryExtDict = nullptr;
    dict->releaseReference();
  }
}

VyDbObjectImpl* VyDbObjectImpl::getImpl(const VyDbObject* object) {
  return object ? object->impl() : nullptr;
}

void VyDbObjectImpl::setOpenMode(VyDbOpenMode mode) {
  switch (mode) {
  case kVyDbForRead:
    m_flags |= kReadEnabled;
    break;
  case kVyDbForWrite:
    m_flags |= kWriteEnabled | kReadEnabled;
    break;
  case kVyDbForNotify:
    m_flags |= kNotifyEnabled | kWriteEnabled | kReadEnabled;
    break;
  default:
    m_flags &= ~static_cast<uint32_t>(kCloseResetMask);
    m_nTransactionStep = -1;
    m_nUndoStep = -1;
    m_nUndoSuppress.store(0, std::memory_order_relaxed);
    break;
  }
}

void VyDbObjectImpl::subObjectModified(VyDbObject*, const VyDbObject*) {}

VyResult VyDbObjectImpl::handleUnknownDxfGroup(VyDbDxfFiler*, int32_t, int32_t) { return eOk; }

// ---- Class record -------------------------------------------------------------------------------

namespace {
// The base object is abstract: its class record makes nothing.
VySmartPtr<VyRxObject> dbObjectNullPseudoConstructor() { return VySmartPtr<VyRxObject>(); }
} // namespace

// The class dictionary knows the database object as "AcDbObject".
VY_RX_DEFINE_MEMBERS_NAMED(VyDbObject, VyGiDrawable, u"AcDbObject", dbObjectNullPseudoConstructor,
                           vyDwgNumber(VyDwgRelease::kR13), 0, 0, nullptr, nullptr, 0)

// ---- Construction and lifetime ------------------------------------------------------------------

VyDbObject::VyDbObject() : m_pImpl(new VyDbObjectImpl()) {}

VyDbObject::VyDbObject(VyDbObjectImpl* impl) : m_pImpl(impl ? impl : new VyDbObjectImpl()) {}

VyDbObject::~VyDbObject() {
  VyDbObjectImpl* impl = m_pImpl;
  m_pImpl = nullptr;
  if (impl && impl->m_pGsNode)
    impl->m_pGsNode->setDrawableNull();
  delete impl;
}

void VyDbObject::addReference() { m_pImpl->m_nRefCount.fetch_add(1, std::memory_order_relaxed); }

uint32_t VyDbObject::referenceCount() const {
  return static_cast<uint32_t>(m_pImpl->m_nRefCount.load(std::memory_order_acquire));
}

void VyDbObject::releaseReference() {
  VyDbObjectImpl* impl = m_pImpl;
  VyDbStub* stub = impl->m_id.stub();
  if (!stub) {
    // Outside a database the count is all there is.
    if (impl->m_nRefCount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      impl->m_nRefCount.store(1, std::memory_order_relaxed);
      destroyOnLastRelease();
    }
    return;
  }
  VyDbDatabase* db = impl->m_pDatabase;
  int32_t mtMode = db ? db->multiThreadedLoadingMode() : 0;
  if (mtMode == 2) {
    VyDbStubLock lock(stub, db);
    releaseUnlocked();
    return;
  }
  if (mtMode == 1 && db->isPartiallyLoaded() &&
      impl->m_nRefCount.load(std::memory_order_acquire) > 1) {
    impl->m_nRefCount.fetch_sub(1, std::memory_order_acq_rel);
    return;
  }
  releaseUnlocked();
}

void VyDbObject::releaseUnlocked() {
  VyDbObjectImpl* impl = m_pImpl;
  int32_t count = impl->m_nRefCount.load(std::memory_order_acquire);
  if (count == 2 && impl->m_id.stub()) {
    closeOnRelease();
    impl->m_nRefCount.fetch_sub(1, std::memory_order_acq_rel);
    return;
  }
  if (count <= 1) {
    destroyOnLastRelease();
    return;
  }
  impl->m_nRefCount.fetch_sub(1, std::memory_order_acq_rel);
}

void VyDbObject::closeOnRelease() {
  VyDbObjectImpl* impl = m_pImpl;
  if (impl->m_flags & VyDbObjectImpl::kReadEnabled) {
    // A close hook or notification that fails must neither keep the object open nor escape from
    // a release, which runs in destructors.
    try {
      downgradeToRead();
    } catch (...) {
    }
  }
  impl->m_flags &= ~static_cast<uint32_t>(VyDbObjectImpl::kNewObject);
  if (impl->m_nRefCount.load(std::memory_order_acquire) == 2)
    impl->setOpenMode(kVyDbNotOpen);
}

void VyDbObject::destroyOnLastRelease() {
  VyDbObjectImpl* impl = m_pImpl;
  VyDbStub* stub = impl->m_id.stub();
  if (!stub || !stub->hasFlags(VyDbStub::kUnloadedPlaceholder)) {
    impl->setOpenMode(kVyDbForRead);
    impl->m_nRefCount.fetch_add(1, std::memory_order_relaxed);
    impl->m_flags |= VyDbObjectImpl::kNotifying;
    if (!impl->m_transientReactors.isEmpty()) {
      try {
        fireGoodbye();
      } catch (...) {
      }
    }
    impl->m_flags &= ~static_cast<uint32_t>(VyDbObjectImpl::kNotifying);
    impl->m_nRefCount.fetch_sub(1, std::memory_order_relaxed);
  }
  impl->setOpenMode(kVyDbNotOpen);
  delete this;
}

// ---- Drawable -----------------------------------------------------------------------------------

bool VyDbObject::isPersistent() const { return !m_pImpl->m_id.isNull(); }

VyDbStub* VyDbObject::persistentId() const { return m_pImpl->m_id.stub(); }

void VyDbObject::attachCacheNode(VyGsCache* node) { checkReadable()->m_pGsNode = node; }

VyGsCache* VyDbObject::cacheNode() const { return checkReadable()->m_pGsNode; }

VyDbObjectId VyDbObject::drawableId() const { return checkReadable()->m_id; }

uint32_t VyDbObject::setAttributesHook(VyGiDrawableTraits*) const { return 0; }

bool VyDbObject::worldDrawHook(VyGiWorldDraw*) const { return true; }

void VyDbObject::viewportDrawHook(VyGiViewportDraw*) const {}

// ---- Guards -------------------------------------------------------------------------------------

VyDbObjectImpl* VyDbObject::checkReadable() const {
  VyDbObjectImpl* impl = m_pImpl;
  if (!impl || !(impl->m_flags & VyDbObjectImpl::kReadEnabled))
    vyThrowError(eNotOpenedForRead);
  return impl;
}

void VyDbObject::assertWriteEnabled() const {
  if (!m_pImpl || !(m_pImpl->m_flags & VyDbObjectImpl::kWriteEnabled))
    vyThrowError(eNotOpenedForWrite);
}

void VyDbObject::checkNotifyEnabled() const {
  if (!m_pImpl || !(m_pImpl->m_flags & VyDbObjectImpl::kNotifyEnabled))
    vyThrowError(eInvalidOpenState);
}

void VyDbObject::checkWritable(bool writeUndo, bool recordModification) {
  // One write check for every object, so that changes join transactions and undo.
  vyDbCheckWritable(this, writeUndo, recordModification);
}

// ---- Queries ------------------------------------------------------------------------------------

VyDbObjectId VyDbObject::objectId() const { return checkReadable()->m_id; }

VyDbDatabase* VyDbObject::requireDatabase() const { return checkReadable()->m_pDatabase; }

VyDbDatabase* VyDbObject::database() const { return m_pImpl->m_pDatabase; }

VyDbObjectId VyDbObject::getOwnerId() const {
  VyDbStub* stub = checkReadable()->m_id.stub();
  return stub ? stub->ownerId() : VyDbObjectId();
}

bool VyDbObject::isDatabaseResident() const { return !checkReadable()->m_id.isNull(); }

bool VyDbObject::isErased() const {
  const VyDbObjectId& id = checkReadable()->m_id;
  return !id.isNull() && id.isErased();
}

bool VyDbObject::isEraseStatusToggled() const {
  VyDbObjectImpl* impl = checkReadable();
  bool erasedNow = !impl->m_id.isNull() && impl->m_id.isErased();
  return erasedNow != ((impl->m_flags & VyDbObjectImpl::kErasedAtOpen) != 0);
}

VyDbObjectId VyDbObject::getExtensionDictionaryId() const {
  VyDbObjectImpl* impl = checkReadable();
  if (impl->m_id.isNull() || impl->m_extDictId.isNull() || impl->m_extDictId.isErased())
    return VyDbObjectId();
  return impl->m_extDictId;
}

VyDbHandle VyDbObject::handle() const { return checkReadable()->m_id.getHandleRef(); }

bool VyDbObject::isReadEnabled() const {
  return (m_pImpl->m_flags & VyDbObjectImpl::kReadEnabled) != 0;
}
bool VyDbObject::isWriteEnabled() const {
  return (m_pImpl->m_flags & VyDbObjectImpl::kWriteEnabled) != 0;
}
bool VyDbObject::isNotifyEnabled() const {
  return (m_pImpl->m_flags & VyDbObjectImpl::kNotifyEnabled) != 0;
}
bool VyDbObject::isNotifying() const {
  return (m_pImpl->m_flags & VyDbObjectImpl::kNotifying) != 0;
}
bool VyDbObject::isUndoing() const { return (m_pImpl->m_flags & VyDbObjectImpl::kUndoing) != 0; }
bool VyDbObject::isNewObject() const {
  return (m_pImpl->m_flags & VyDbObjectImpl::kNewObject) != 0;
}
bool VyDbObject::isModified() const { return m_pImpl->isModified(); }
bool VyDbObject::isModifiedXData() const {
  return (m_pImpl->m_flags & VyDbObjectImpl::kModifiedXData) != 0;
}
bool VyDbObject::isModifiedGraphics() const {
  return (m_pImpl->m_flags & VyDbObjectImpl::kModifiedGraphics) != 0;
}
bool VyDbObject::isAProxy() const { return (m_pImpl->m_flags & VyDbObjectImpl::kIsAProxy) != 0; }
bool VyDbObject::isObjectIdsInFlux() const {
  return (m_pImpl->m_flags & VyDbObjectImpl::kIdsInFlux) != 0;
}
bool VyDbObject::hasSaveVersionOverride() const {
  return (m_pImpl->m_flags & VyDbObjectImpl::kSaveVersionOverride) != 0;
}

bool VyDbObject::isReallyClosing() const {
  uint32_t count = referenceCount();
  return m_pImpl->m_id.isNull() ? count == 1 : count == 2;
}

VyDbOpenMode VyDbObject::openMode() const { return m_pImpl->openMode(); }

bool VyDbObject::isDatabaseObjectItself() const {
  VyDbDatabase* db = m_pImpl->m_pDatabase;
  if (!db)
    return false;
  if (static_cast<const VyDbObject*>(db) == this)
    return true;
  return !m_pImpl->m_id.isNull() && m_pImpl->m_id.isSameObject(db->impl()->m_id);
}

// ---- Setters and actions ------------------------------------------------------------------------

void VyDbObject::setOwnerId(const VyDbObjectId& owner) {
  VyDbObjectImpl* impl = m_pImpl;
  uint32_t graphicsModified = impl->m_flags & VyDbObjectImpl::kModifiedGraphics;
  checkWritable(true, true);
  VyDbStub* stub = impl->m_id.stub();
  if (!stub)
    vyThrowError(eObjectNotInDatabase);
  stub->setOwnerId(owner);
  impl->m_flags = (impl->m_flags & ~static_cast<uint32_t>(VyDbObjectImpl::kModifiedGraphics)) |
                  graphicsModified;
}

void VyDbObject::setObjectIdsInFlux() { checkReadable()->m_flags |= VyDbObjectImpl::kIdsInFlux; }

void VyDbObject::setHasSaveVersionOverride(bool on) {
  if (on)
    m_pImpl->m_flags |= VyDbObjectImpl::kSaveVersionOverride;
  else
    m_pImpl->m_flags &= ~static_cast<uint32_t>(VyDbObjectImpl::kSaveVersionOverride);
}

void VyDbObject::suppressUndoRecording(bool suppress) {
  std::atomic<int32_t>& counter = m_pImpl->m_nUndoSuppress;
  if (suppress) {
    counter.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  int32_t value = counter.load(std::memory_order_relaxed);
  while (value > 0 && !counter.compare_exchange_weak(value, value - 1, std::memory_order_relaxed)) {
  }
}

int32_t VyDbObject::undoSuppressionCount() const {
  return m_pImpl->m_nUndoSuppress.load(std::memory_order_relaxed);
}

VyDbUndoFiler* VyDbObject::undoFiler() {
  assertWriteEnabled();
  VyDbObjectImpl* impl = checkReadable();
  if (!impl->m_pDatabase || impl->m_nUndoSuppress.load(std::memory_order_relaxed) != 0)
    return nullptr;
  return impl->m_pDatabase->undoFiler();
}

VyResult VyDbObject::applyPartialUndo(VyDbDwgFiler*, const VyRxClass* classTag) {
  return classTag == desc() ? eNotImplementedYet : eNotThatKindOfClass;
}

void VyDbObject::promoteToWrite() {
  VyDbObjectImpl* impl = checkReadable();
  if (impl->m_flags & VyDbObjectImpl::kWriteEnabled)
    return;
  // The extra reference of the write open goes at once: the object keeps its count.
  VySmartPtr<VyDbObject> again = impl->m_id.tryOpenObject(kVyDbForWrite, true);
}

void VyDbObject::downgradeToRead() {
  VyDbObjectImpl* impl = checkReadable();
  if (impl->m_id.isNull() || isDatabaseObjectItself())
    return;
  runCloseHook();
  if (impl->m_flags & VyDbObjectImpl::kWriteEnabled) {
    notifyChanges();
    impl->m_flags &= ~static_cast<uint32_t>(VyDbObjectImpl::kWriteEnabled);
    // The object's undo data is written here once the database has an undo controller.
  }
}

VyResult VyDbObject::setErased(bool erasing) {
  VyDbObjectImpl* impl = m_pImpl;
  if (impl->m_id.isNull())
    return eNoDatabase;
  checkReadable();
  VyDbStub* stub = impl->m_id.stub();
  if (impl->m_id.isErased() == erasing)
    return eOk;
  if (!isDatabaseObjectItself()) {
    VyResult hook = runEraseHook(erasing);
    if (hook != eOk)
      return hook;
  }
  VyDbDatabase* db = impl->m_pDatabase;
  if (db)
    db->noteObjectErased();
  checkWritable(false, true);
  VyDbUndoFiler* filer = undoFiler();

  if (erasing) {
    stub->setFlags(VyDbStub::kErased);
  } else {
    stub->clearFlags(VyDbStub::kErased);
    if (db)
      db->setRememberedErasedId(VyDbObjectId());
  }

  if (!filer) {
    bool hasUndoController = db && db->hasUndoController();
    if (erasing && !hasUndoController && !(impl->m_flags & VyDbObjectImpl::kModificationRecorded) &&
        impl->canEraseForGood()) {
      // Nothing can bring the object back: it ends here, as a plain object of its holders.
      downgradeToRead();
      impl->m_nTransactionStep = 0;
      impl->m_nUndoStep = 0;
      impl->m_nUndoSuppress.store(0, std::memory_order_relaxed);
      impl->m_flags =
          (impl->m_flags & VyDbObjectImpl::kEraseForGoodKeepMask) | VyDbObjectImpl::kNewObjectFlags;
      impl->m_extDictId.setNull();
      impl->m_id.setNull();
      impl->m_pDatabase = nullptr;
      stub->clearFlags(VyDbStub::kNotClosedSinceChange);
      stub->erasePermanently();
    }
  }
  // With an undo filer the erase undo record (codes 0 to 3) is written here.
  return eOk;
}

void VyDbObject::persistentReactors(VyArray<VyDbObjectId>& out) const {
  out = checkReadable()->m_persistentReactors;
}

void VyDbObject::setOwnerForClone(bool enable, VyDbObject* clone, const VyDbObject* owner) {
  if (!enable || !clone)
    return;
  if (owner) {
    clone->setOwnerId(owner->objectId());
    return;
  }
  VyDbDatabase* db = clone->database();
  clone->setOwnerId(db ? db->impl()->m_id : VyDbObjectId());
}

void VyDbObject::throwXDataSizeExceeded(const VyDbObjectId& id) {
  vyDbThrowErrorWithId(eXDataSizeExceeded, id);
}

VyRxClass* VyDbObject::saveAsClass() const { return m_pImpl->saveAsClass(runtimeClass()); }

// ---- Hooks --------------------------------------------------------------------------------------

VyResult VyDbObject::subOpen(VyDbOpenMode) { return eOk; }

void VyDbObject::subClose() {
  // Storing annotation-scale context data at close comes with the object contexts.
  checkReadable();
}

VyResult VyDbObject::subErase(bool) { return eOk; }

void VyDbObject::subObjectModified(const VyDbObject* subObject) {
  m_pImpl->subObjectModified(this, subObject);
}

void VyDbObject::copied(const VyDbObject*, const VyDbObject*) {}
void VyDbObject::erased(const VyDbObject*, bool) {}
void VyDbObject::goodbye(const VyDbObject*) {}
void VyDbObject::openedForModify(const VyDbObject*) {}
void VyDbObject::modified(const VyDbObject*) {}
void VyDbObject::subObjModified(const VyDbObject*, const VyDbObject*) {}
void VyDbObject::modifyUndone(const VyDbObject*) {}
void VyDbObject::modifiedXData(const VyDbObject*) {}
void VyDbObject::unappended(const VyDbObject*) {}
void VyDbObject::reappended(const VyDbObject*) {}
void VyDbObject::objectClosed(const VyDbObjectId&) {}
void VyDbObject::modifiedGraphics(const VyDbObject*) {}

// ---- Texts --------------------------------------------------------------------------------------

VyString vyDbIdToHandleText(const VyDbObjectId& id) {
  if (id.isNull())
    return VyString(u"(0)");
  return id.getHandleRef().ascii();
}

VyString vyDbObjectDescription(const VyDbObject* object) {
  if (!object)
    return VyString(u"Null");
  VyRxClass* cls = object->runtimeClass();
  VyString text = cls ? cls->name() : VyString();
  text += u"(";
  text += object->impl()->m_id.getHandleRef().ascii();
  text += u")";
  return text;
}

VyString vyDbIdKeyText(const VyDbObjectId& id, const VyString& text) {
  VyString key = vyDbIdToHandleText(id);
  key += u"_";
  key += text;
  return key;
}

VyString vyDbNumberedName(const VyString& text, int32_t n) {
  VyString name;
  name.format(u"%ls_%d", text.c_str(), n);
  return name;
}

// ---- Audit --------------------------------------------------------------------------------------

void VyDbObjectImpl::auditObject(VyDbObject* object, VyDbAuditInfo* audit) {
  vyDbAuditXData(object, audit);
}

void VyDbObject::audit(VyDbAuditInfo* audit) {
  if (!audit)
    return;
  VyDbObjectImpl* impl = m_pImpl;
  if (!audit->fixErrors()) {
    checkReadable();
    impl->auditObject(this, audit);
    return;
  }
  // Fixing needs the object writable: one open for read is raised to write in place.
  if (!isWriteEnabled() && isReadEnabled() && !impl->m_id.isNull())
    promoteToWrite();
  checkWritable(true, true);
  const int32_t before = audit->numErrors();
  impl->auditObject(this, audit);
  // An audit that found nothing leaves the object as unmodified as it found it.
  if (audit->numErrors() == before)
    impl->setModified(false);
}
