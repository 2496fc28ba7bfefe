// The database reactor's empty defaults, attaching and detaching reactors, and the walks that
// deliver the database's notifications.
#include "kit/database/core/VyDbDatabaseReactor.h"

#include <mutex>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbDatabaseImpl.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyString.h"

VY_RX_DEFINE_MEMBERS(VyDbDatabaseReactor, VyRxObject, nullptr)

VyDbDatabaseReactor::~VyDbDatabaseReactor() = default;

void VyDbDatabaseReactor::objectAppended(const VyDbDatabase*, const VyDbObject*) {}
void VyDbDatabaseReactor::objectUnAppended(const VyDbDatabase*, const VyDbObject*) {}
void VyDbDatabaseReactor::objectReAppended(const VyDbDatabase*, const VyDbObject*) {}
void VyDbDatabaseReactor::objectOpenedForModify(const VyDbDatabase*, const VyDbObject*) {}
void VyDbDatabaseReactor::objectModified(const VyDbDatabase*, const VyDbObject*) {}
void VyDbDatabaseReactor::objectErased(const VyDbDatabase*, const VyDbObject*, bool) {}
void VyDbDatabaseReactor::headerVariableWillChange(const VyDbDatabase*, const VyString&) {}
void VyDbDatabaseReactor::headerVariableChanged(const VyDbDatabase*, const VyString&) {}
void VyDbDatabaseReactor::auxiliaryNotification(const VyDbDatabase*, uintptr_t, uintptr_t) {}
void VyDbDatabaseReactor::goodbye(const VyDbDatabase*) {}

#define VY_DB_REACTOR_DEFINE_WILL(NAME, TYPE, ACCESS, VALUE)                                       \
  VY_DB_HV_IF_SETTABLE_##ACCESS(                                                                   \
      void VyDbDatabaseReactor::headerVar_##NAME##_WillChange(const VyDbDatabase*){})
#define VY_DB_REACTOR_DEFINE_CHANGED(NAME, TYPE, ACCESS, VALUE)                                    \
  void VyDbDatabaseReactor::headerVar_##NAME##_Changed(const VyDbDatabase*) {}
VY_DB_HEADER_VARS(VY_DB_REACTOR_DEFINE_WILL)
VY_DB_HEADER_VARS(VY_DB_REACTOR_DEFINE_CHANGED)
#undef VY_DB_REACTOR_DEFINE_WILL
#undef VY_DB_REACTOR_DEFINE_CHANGED

// ---- Attaching ----------------------------------------------------------------------------------

void VyDbDatabase::addReactor(VyDbDatabaseReactor* reactor) {
  VyDbDatabaseImpl* impl = dbImpl();
  if (impl->m_nMtMode != 0) {
    std::lock_guard<std::mutex> guard(impl->m_reactorMutex);
    impl->m_reactors.append(reactor);
  } else {
    impl->m_reactors.append(reactor);
  }
}

void VyDbDatabase::removeReactor(VyDbDatabaseReactor* reactor) {
  VyDbDatabaseImpl* impl = dbImpl();
  if (impl->m_nMtMode != 0) {
    std::lock_guard<std::mutex> guard(impl->m_reactorMutex);
    impl->m_reactors.remove(reactor);
  } else {
    impl->m_reactors.remove(reactor);
  }
}

// ---- Delivery -----------------------------------------------------------------------------------
// Every walk runs over a snapshot of the reactor array taken at its start (the live array copies
// its buffer when it changes meanwhile) and calls only the reactors that are still attached when
// their turn comes. No lock is held while reactors run; an exception leaves the walk at once.

namespace {

template <class Call> void dbReactorWalk(VyDbDatabaseImpl* impl, const Call& call) {
  if (impl->m_reactors.isEmpty())
    return;
  const VyArray<VyDbDatabaseReactor*> snapshot = impl->m_reactors;
  const uint32_t count = snapshot.length();
  for (uint32_t i = 0; i < count; ++i) {
    VyDbDatabaseReactor* reactor = snapshot[i];
    if (impl->m_reactors.contains(reactor))
      call(reactor);
  }
}

using DbReactorVarOp = void (VyDbDatabaseReactor::*)(const VyDbDatabase*);

// The one body of every per-variable notification member.
void dbReactorWalkVariable(VyDbDatabaseImpl* impl, VyDbDatabase* database, DbReactorVarOp op) {
  dbReactorWalk(impl, [database, op](VyDbDatabaseReactor* reactor) { (reactor->*op)(database); });
}

using DbReactorObjectOp = void (VyDbDatabaseReactor::*)(const VyDbDatabase*, const VyDbObject*);

void dbReactorWalkObject(VyDbDatabaseImpl* impl, VyDbDatabase* database, const VyDbObject* object,
                         DbReactorObjectOp op) {
  dbReactorWalk(impl, [database, object, op](VyDbDatabaseReactor* reactor) {
    (reactor->*op)(database, object);
  });
}

} // namespace

void VyDbDatabaseImpl::notifyObjectAppended(VyDbDatabase* database, const VyDbObject* object) {
  dbReactorWalkObject(this, database, object, &VyDbDatabaseReactor::objectAppended);
}

void VyDbDatabaseImpl::notifyObjectUnAppended(VyDbDatabase* database, const VyDbObject* object) {
  dbReactorWalkObject(this, database, object, &VyDbDatabaseReactor::objectUnAppended);
}

void VyDbDatabaseImpl::notifyObjectReAppended(VyDbDatabase* database, const VyDbObject* object) {
  dbReactorWalkObject(this, database, object, &VyDbDatabaseReactor::objectReAppended);
}

void VyDbDatabaseImpl::notifyObjectOpenedForModify(VyDbDatabase* database,
                                                   const VyDbObject* object) {
  dbReactorWalkObject(this, database, object, &VyDbDatabaseReactor::objectOpenedForModify);
}

void VyDbDatabaseImpl::notifyObjectModified(VyDbDatabase* database, const VyDbObject* object) {
  dbReactorWalkObject(this, database, object, &VyDbDatabaseReactor::objectModified);
}

void VyDbDatabaseImpl::notifyObjectErased(VyDbDatabase* database, const VyDbObject* object,
                                          bool erased) {
  dbReactorWalk(this, [database, object, erased](VyDbDatabaseReactor* reactor) {
    reactor->objectErased(database, object, erased);
  });
}

void VyDbDatabaseImpl::notifyReactors(VyDbDatabase* database,
                                      void (VyDbDatabaseReactor::*op)(const VyDbDatabase*)) {
  dbReactorWalkVariable(this, database, op);
}

void VyDbDatabaseImpl::notifyGoodbye(VyDbDatabase* database) {
  dbReactorWalkVariable(this, database, &VyDbDatabaseReactor::goodbye);
}

void VyDbDatabaseImpl::notifyHeaderVariableWillChange(VyDbDatabase* database,
                                                      const VyString& name) {
  dbReactorWalk(this, [database, &name](VyDbDatabaseReactor* reactor) {
    reactor->headerVariableWillChange(database, name);
  });
}

void VyDbDatabaseImpl::notifyHeaderVariableChanged(VyDbDatabase* database, const VyString& name) {
  dbReactorWalk(this, [database, &name](VyDbDatabaseReactor* reactor) {
    reactor->headerVariableChanged(database, name);
  });
}

#define VY_DB_IMPL_DEFINE_NOTIFY(NAME, TYPE, ACCESS, VALUE)                                        \
  VY_DB_HV_IF_MEMBERS_##ACCESS(                                                                    \
      void VyDbDatabaseImpl::notify_##NAME##_WillChange(VyDbDatabase* database) {                  \
        dbReactorWalkVariable(this, database,                                                      \
                              &VyDbDatabaseReactor::headerVar_##NAME##_WillChange);                \
      } void VyDbDatabaseImpl::notify_##NAME##_Changed(VyDbDatabase* database) {                   \
        dbReactorWalkVariable(this, database, &VyDbDatabaseReactor::headerVar_##NAME##_Changed);   \
      })
VY_DB_HEADER_VARS(VY_DB_IMPL_DEFINE_NOTIFY)
#undef VY_DB_IMPL_DEFINE_NOTIFY

void VyDbDatabase::fireObjectOpenedForModify(const VyDbObject* object) {
  dbImpl()->notifyObjectOpenedForModify(this, object);
}
