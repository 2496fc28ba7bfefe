#include "kit/database/core/VyDbCoreModuleEvents.h"

#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxDictionary.h"
#include "kit/runtime/VyRxInit.h"
#include "kit/runtime/VyString.h"

VY_RX_DEFINE_MEMBERS(VyRxEventReactor, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyEditorReactor, VyRxEventReactor, nullptr)
VY_RX_DEFINE_MEMBERS(VyRxEvent, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyEditor, VyRxEvent, nullptr)
VY_RX_DEFINE_MEMBERS(VyRxEventImpl, VyEditor, nullptr)
VY_RX_DEFINE_MEMBERS(VyEditorImpl, VyRxEventImpl, vyrxPseudoConstructor<VyEditorImpl>)

void VyRxEventReactor::databaseConstructed(VyDbDatabase*) {}
void VyRxEventReactor::databaseToBeDestroyed(VyDbDatabase*) {}
void VyRxEventReactor::partialOpenNotice(VyDbDatabase*) {}
void VyRxEventReactor::initialDwgFileOpenComplete(VyDbDatabase*) {}
void VyEditorReactor::sysVarChanged(VyDbDatabase*, const VyString&) {}
void VyEditorReactor::sysVarWillChange(VyDbDatabase*, const VyString&) {}

void VyRxEventImpl::addReactor(VyRxEventReactor* reactor) {
  if (!reactor)
    return;
  VyMutexAutoLock<VyMutex> lock(m_lock);
  if (isRegistered(reactor))
    return;
  m_reactors.append(VySmartPtr<VyRxEventReactor>(reactor));
}

void VyRxEventImpl::removeReactor(VyRxEventReactor* reactor) {
  VyMutexAutoLock<VyMutex> lock(m_lock);
  for (uint32_t i = 0; i < m_reactors.length(); ++i) {
    if (m_reactors[i].get() == reactor) {
      m_reactors.removeAt(i);
      return;
    }
  }
}

bool VyRxEventImpl::isRegistered(const VyRxEventReactor* reactor) const {
  for (uint32_t i = 0; i < m_reactors.length(); ++i) {
    if (m_reactors[i].get() == reactor)
      return true;
  }
  return false;
}

template <class Call> void VyRxEventImpl::fire(bool editorOnly, const Call& call) {
  VyMutexAutoLock<VyMutex> lock(m_lock);
  // The copy shares the buffer; changes made by reactors copy the live array instead.
  const VyArray<VySmartPtr<VyRxEventReactor>> snapshot = m_reactors;
  const uint32_t count = snapshot.length();
  for (uint32_t i = 0; i < count; ++i) {
    VySmartPtr<VyRxEventReactor> reactor = snapshot[i];
    if (!isRegistered(reactor.get()))
      continue;
    if (editorOnly) {
      VyEditorReactor* editor = VyEditorReactor::cast(reactor.get());
      if (editor)
        call(editor);
    } else {
      call(reactor.get());
    }
  }
}

void VyRxEventImpl::fireDatabaseConstructed(VyDbDatabase* database) {
  fire(false, [database](VyRxEventReactor* r) { r->databaseConstructed(database); });
}

void VyRxEventImpl::fireDatabaseToBeDestroyed(VyDbDatabase* database) {
  fire(false, [database](VyRxEventReactor* r) { r->databaseToBeDestroyed(database); });
}

void VyRxEventImpl::firePartialOpenNotice(VyDbDatabase* database) {
  fire(false, [database](VyRxEventReactor* r) { r->partialOpenNotice(database); });
}

void VyRxEventImpl::fireInitialDwgFileOpenComplete(VyDbDatabase* database) {
  fire(false, [database](VyRxEventReactor* r) { r->initialDwgFileOpenComplete(database); });
}

void VyRxEventImpl::fireSysVarWillChange(VyDbDatabase* database, const VyString& name) {
  fire(true, [database, &name](VyRxEventReactor* r) {
    static_cast<VyEditorReactor*>(r)->sysVarWillChange(database, name);
  });
}

void VyRxEventImpl::fireSysVarChanged(VyDbDatabase* database, const VyString& name) {
  fire(true, [database, &name](VyRxEventReactor* r) {
    static_cast<VyEditorReactor*>(r)->sysVarChanged(database, name);
  });
}

namespace {

template <class T> VySmartPtr<T> coreEventsService(const char16_t* key) {
  VyRxDictionary* registry = vyrxSystemRegistry();
  if (!registry)
    return VySmartPtr<T>();
  VySmartPtr<VyRxObject> found = registry->getByKey(VyString(key));
  return VySmartPtr<T>(T::cast(found.get()));
}

} // namespace

VySmartPtr<VyRxEvent> vyrxEventService() { return coreEventsService<VyRxEvent>(u"VyRxEvent"); }

VySmartPtr<VyEditor> vyedEditorService() { return coreEventsService<VyEditor>(u"VyEditor"); }

VySmartPtr<VyEditorImpl> vyDbCoreEditorCreate() {
  VyRxClass* cls = VyEditorImpl::desc();
  if (!cls)
    vyrxThrowNotInitialized();
  VySmartPtr<VyRxObject> made = cls->create();
  VyEditorImpl* editor = VyEditorImpl::cast(made.get());
  if (!editor)
    throw VyError_NotThatKindOfClass(made ? made->runtimeClass() : nullptr, cls);
  return VySmartPtr<VyEditorImpl>(editor);
}
