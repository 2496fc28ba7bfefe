#include "kit/database/objects/VyDbObjectReactor.h"

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbDatabaseImpl.h"
#include "kit/database/objects/VyDbObject.h"
#include "kit/database/objects/VyDbObjectImpl.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/runtime/VyArray.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxClass.h"

VY_RX_DEFINE_MEMBERS(VyDbObjectReactor, VyRxObject, nullptr)

void VyDbObjectReactor::unnamedEvent(const VyDbObject*) {}
void VyDbObjectReactor::copied(const VyDbObject*, const VyDbObject*) {}
void VyDbObjectReactor::erased(const VyDbObject*, bool) {}
void VyDbObjectReactor::goodbye(const VyDbObject*) {}
void VyDbObjectReactor::openedForModify(const VyDbObject*) {}
void VyDbObjectReactor::modified(const VyDbObject*) {}
void VyDbObjectReactor::modifiedGraphics(const VyDbObject*) {}
void VyDbObjectReactor::subObjModified(const VyDbObject*, const VyDbObject*) {}
void VyDbObjectReactor::modifyUndone(const VyDbObject*) {}
void VyDbObjectReactor::modifiedXData(const VyDbObject*) {}
void VyDbObjectReactor::unappended(const VyDbObject*) {}
void VyDbObjectReactor::reappended(const VyDbObject*) {}
void VyDbObjectReactor::objectClosed(const VyDbObjectId&) {}

// ---- Persistent reactor list --------------------------------------------------------------------

void VyDbObject::addPersistentReactor(const VyDbObjectId& id) {
  VyDbObjectImpl* impl = checkReadable();
  if (impl->m_persistentReactors.contains(id))
    return;
  uint32_t graphicsModified = impl->m_flags & VyDbObjectImpl::kModifiedGraphics;
  checkWritable(false, true);
  impl->m_persistentReactors.append(id);
  impl->m_flags = (impl->m_flags & ~static_cast<uint32_t>(VyDbObjectImpl::kModifiedGraphics)) |
                  graphicsModified;
  // The undo record (code 13 with the id) goes to the database's undo filer once undo exists.
}

void VyDbObject::removePersistentReactor(const VyDbObjectId& id) {
  VyDbObjectImpl* impl = checkReadable();
  uint32_t index = 0;
  if (!impl->m_persistentReactors.find(id, index))
    return;
  uint32_t graphicsModified = impl->m_flags & VyDbObjectImpl::kModifiedGraphics;
  checkWritable(false, true);
  impl->m_persistentReactors.removeAt(index);
  impl->m_flags = (impl->m_flags & ~static_cast<uint32_t>(VyDbObjectImpl::kModifiedGraphics)) |
                  graphicsModified;
  // The undo record (code 14 with the id) goes to the database's undo filer once undo exists.
}

bool VyDbObject::hasPersistentReactor(const VyDbObjectId& id) const {
  return checkReadable()->m_persistentReactors.contains(id);
}

// ---- Transient reactor list ---------------------------------------------------------------------

namespace {
VyDbObjectImpl* objReactorOpenImpl(const VyDbObject* object) {
  VyDbObjectImpl* impl = object->impl();
  if (!impl || object->openMode() == kVyDbNotOpen)
    vyThrowError(eNotOpenedForRead);
  return impl;
}
} // namespace

void VyDbObject::addReactor(VyDbObjectReactor* reactor) const {
  VyDbObjectImpl* impl = objReactorOpenImpl(this);
  if (!reactor || impl->m_transientReactors.contains(reactor))
    return;
  reactor->addReference();
  impl->m_transientReactors.append(reactor);
}

void VyDbObject::removeReactor(VyDbObjectReactor* reactor) const {
  VyDbObjectImpl* impl = objReactorOpenImpl(this);
  uint32_t index = 0;
  if (!reactor || !impl->m_transientReactors.find(reactor, index))
    return;
  impl->m_transientReactors.removeAt(index);
  reactor->releaseReference();
}

void VyDbObject::transientReactors(VyArray<VyDbObjectReactor*>& out) const {
  out = objReactorOpenImpl(this)->m_transientReactors;
}

// ---- Fan-outs -----------------------------------------------------------------------------------

namespace {
// Delivers one event: transient reactors first (each only while still registered), then the
// persistent reactors opened for notification (erased ones included; never the object itself).
template <class FTransient, class FPersistent>
void objReactorFanOut(const VyDbObject* object, bool toPersistent, FTransient&& transientEvent,
                      FPersistent&& persistentEvent) {
  VyDbObjectImpl* impl = object->impl();
  // Most objects have no reactor at all: nothing to tell, nothing to copy (loading a drawing
  // sends several events per object).
  if (impl->m_transientReactors.length() == 0 &&
      (!toPersistent || impl->m_persistentReactors.length() == 0))
    return;
  impl->m_flags |= VyDbObjectImpl::kNotifying;
  struct NotifyingReset {
    VyDbObjectImpl* p;
    ~NotifyingReset() { p->m_flags &= ~static_cast<uint32_t>(VyDbObjectImpl::kNotifying); }
  } reset{impl};

  // Each reactor of the copy keeps a reference while it is called: one that removes itself from
  // the live list stays alive until its call returns.
  VyArray<VyDbObjectReactor*> transients = impl->m_transientReactors;
  for (uint32_t i = 0; i < transients.length(); ++i) {
    VyDbObjectReactor* reactor = transients[i];
    if (!impl->m_transientReactors.contains(reactor))
      continue;
    VySmartPtr<VyDbObjectReactor> hold(reactor);
    transientEvent(reactor);
  }
  if (!toPersistent)
    return;
  VyArray<VyDbObjectId> persistents = impl->m_persistentReactors;
  for (uint32_t i = 0; i < persistents.length(); ++i) {
    const VyDbObjectId& id = persistents[i];
    if (id.isNull() || id == impl->m_id)
      continue;
    VySmartPtr<VyDbObject> target = id.tryOpenObject(kVyDbForNotify, true);
    if (target.isNull())
      continue;
    persistentEvent(target.get());
    target->impl()->m_flags &= ~static_cast<uint32_t>(VyDbObjectImpl::kNotifyEnabled);
  }
}
} // namespace

void VyDbObject::fireCopied(const VyDbObject* newObject) const {
  objReactorFanOut(
      this, true, [&](VyDbObjectReactor* r) { r->copied(this, newObject); },
      [&](VyDbObject* o) { o->copied(this, newObject); });
}
void VyDbObject::fireErased(bool erasing) const {
  objReactorFanOut(
      this, true, [&](VyDbObjectReactor* r) { r->erased(this, erasing); },
      [&](VyDbObject* o) { o->erased(this, erasing); });
}
void VyDbObject::fireGoodbye() const {
  objReactorFanOut(
      this, false, [&](VyDbObjectReactor* r) { r->goodbye(this); }, [](VyDbObject*) {});
}
void VyDbObject::fireOpenedForModify() const {
  objReactorFanOut(
      this, true, [&](VyDbObjectReactor* r) { r->openedForModify(this); },
      [&](VyDbObject* o) { o->openedForModify(this); });
}
void VyDbObject::fireModified() const {
  objReactorFanOut(
      this, true, [&](VyDbObjectReactor* r) { r->modified(this); },
      [&](VyDbObject* o) { o->modified(this); });
}
void VyDbObject::fireModifiedGraphics() const {
  objReactorFanOut(
      this, true, [&](VyDbObjectReactor* r) { r->modifiedGraphics(this); },
      [&](VyDbObject* o) { o->modifiedGraphics(this); });
}
void VyDbObject::fireModifyUndone() const {
  objReactorFanOut(
      this, true, [&](VyDbObjectReactor* r) { r->modifyUndone(this); },
      [&](VyDbObject* o) { o->modifyUndone(this); });
}
void VyDbObject::fireModifiedXData() const {
  objReactorFanOut(
      this, true, [&](VyDbObjectReactor* r) { r->modifiedXData(this); },
      [&](VyDbObject* o) { o->modifiedXData(this); });
}
void VyDbObject::fireUnappended() const {
  objReactorFanOut(
      this, true, [&](VyDbObjectReactor* r) { r->unappended(this); },
      [&](VyDbObject* o) { o->unappended(this); });
}
void VyDbObject::fireReappended() const {
  objReactorFanOut(
      this, true, [&](VyDbObjectReactor* r) { r->reappended(this); },
      [&](VyDbObject* o) { o->reappended(this); });
}
void VyDbObject::fireObjectClosed(const VyDbObjectId& id) const {
  objReactorFanOut(
      this, true, [&](VyDbObjectReactor* r) { r->objectClosed(id); },
      [&](VyDbObject* o) { o->objectClosed(id); });
}

// ---- Close-time dispatch ------------------------------------------------------------------------

void VyDbObject::notifyChanges() {
  VyDbObjectImpl* impl = m_pImpl;
  if (openMode() == kVyDbNotOpen)
    vyThrowError(eNotOpenedForRead);
  if (impl->m_id.isNull() || !impl->isModified())
    return;
  const bool erasedNow = impl->m_id.isErased();
  const uint32_t modeBits =
      impl->m_flags & (VyDbObjectImpl::kReadEnabled | VyDbObjectImpl::kWriteEnabled |
                       VyDbObjectImpl::kNotifyEnabled);
  impl->m_flags = (impl->m_flags & ~modeBits) | VyDbObjectImpl::kReadEnabled;
  VyDbDatabase* db = impl->m_pDatabase;
  // The database object itself is not reported to its own reactors.
  VyDbDatabaseImpl* dbImpl =
      (db && static_cast<const VyDbObject*>(db) != this) ? db->dbImpl() : nullptr;
  const uint32_t flags = impl->m_flags;

  if (flags & VyDbObjectImpl::kNewObject) {
    fireOpenedForModify();
    if (dbImpl) {
      dbImpl->notifyObjectOpenedForModify(db, this);
      dbImpl->notifyObjectAppended(db, this);
    }
  }
  if (flags & VyDbObjectImpl::kModifiedGraphics)
    fireModifiedGraphics();
  if (flags & VyDbObjectImpl::kUndoing) {
    fireModifyUndone();
    if (flags & VyDbObjectImpl::kEraseNotifyPending) {
      if (erasedNow) {
        fireUnappended();
        if (dbImpl)
          dbImpl->notifyObjectUnAppended(db, this);
      } else {
        fireReappended();
        if (dbImpl)
          dbImpl->notifyObjectReAppended(db, this);
      }
      impl->m_flags &= ~static_cast<uint32_t>(VyDbObjectImpl::kEraseNotifyPending);
    }
  }
  const bool erasedAtOpen = (flags & VyDbObjectImpl::kErasedAtOpen) != 0;
  if (erasedAtOpen != erasedNow) {
    if (erasedNow)
      impl->m_flags |= VyDbObjectImpl::kErasedAtOpen;
    else
      impl->m_flags &= ~static_cast<uint32_t>(VyDbObjectImpl::kErasedAtOpen);
    fireErased(erasedNow);
  }
  if (flags & VyDbObjectImpl::kModifiedXData)
    fireModifiedXData();
  if (flags & VyDbObjectImpl::kModified) {
    fireModified();
    if (VyDbStub* stub = impl->m_id.stub())
      stub->setFlags(VyDbStub::kChangedSinceLoad);
  }
  if (dbImpl) {
    if (erasedAtOpen == erasedNow)
      dbImpl->notifyObjectModified(db, this);
    else
      dbImpl->notifyObjectErased(db, this, erasedNow);
  }
  if (!(flags & VyDbObjectImpl::kUndoing)) {
    VyDbStub* stub = impl->m_id.stub();
    VyDbObjectId ownerId = stub ? stub->ownerId() : VyDbObjectId();
    if (!ownerId.isNull() && !(ownerId == impl->m_id)) {
      VySmartPtr<VyDbObject> owner = ownerId.tryOpenObject(kVyDbForRead, true);
      if (!owner.isNull())
        owner->subObjectModified(this);
    }
  }
  fireObjectClosed(impl->m_id);

  impl->m_flags = (impl->m_flags & ~static_cast<uint32_t>(VyDbObjectImpl::kReadEnabled |
                                                          VyDbObjectImpl::kWriteEnabled |
                                                          VyDbObjectImpl::kNotifyEnabled)) |
                  modeBits;
  impl->m_flags &=
      ~static_cast<uint32_t>(VyDbObjectImpl::kNewObject | VyDbObjectImpl::kModified |
                             VyDbObjectImpl::kModifiedXData | VyDbObjectImpl::kUndoing);
  if (VyDbStub* stub = impl->m_id.stub())
    stub->clearFlags(VyDbStub::kNotClosedSinceChange);
}
