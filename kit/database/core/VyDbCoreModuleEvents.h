#pragma once
// The process-wide event broadcaster that the database core module publishes under "VyRxEvent"
// and "VyEditor", and the reactor interfaces it calls. Only the whole-database events that the
// database core fires are declared here.
#include "kit/runtime/VyArray.h"
#include "kit/runtime/VyMutex.h"
#include "kit/runtime/VyRxObject.h"
#include "kit/runtime/VySmartPtr.h"

class VyDbDatabase;
class VyString;

class VyRxEventReactor : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyRxEventReactor);
  virtual void databaseConstructed(VyDbDatabase* database);
  virtual void databaseToBeDestroyed(VyDbDatabase* database);
  // A read of the database will load its objects on demand.
  virtual void partialOpenNotice(VyDbDatabase* database);
  // A read of the database has ended: its objects and header are in their final state.
  virtual void initialDwgFileOpenComplete(VyDbDatabase* database);
};

class VyEditorReactor : public VyRxEventReactor {
public:
  VY_RX_DECLARE_MEMBERS(VyEditorReactor);
  virtual void sysVarChanged(VyDbDatabase* database, const VyString& name);
  virtual void sysVarWillChange(VyDbDatabase* database, const VyString& name);
};

class VyRxEvent : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyRxEvent);
  // Registers the reactor once (a counted reference); a second registration keeps one entry.
  virtual void addReactor(VyRxEventReactor* reactor) = 0;
  // Removes the reactor's entry; nothing when it is not registered.
  virtual void removeReactor(VyRxEventReactor* reactor) = 0;
};

class VyEditor : public VyRxEvent {
public:
  VY_RX_DECLARE_MEMBERS(VyEditor);
};

class VyRxEventImpl : public VyEditor {
public:
  VY_RX_DECLARE_MEMBERS(VyRxEventImpl);
  void addReactor(VyRxEventReactor* reactor) override;
  void removeReactor(VyRxEventReactor* reactor) override;

  // Each walks a snapshot of the reactors under the lock; a reactor removed meanwhile is
  // skipped, one added meanwhile hears the next event. A reactor's error passes on.
  void fireDatabaseConstructed(VyDbDatabase* database);
  void fireDatabaseToBeDestroyed(VyDbDatabase* database);
  void firePartialOpenNotice(VyDbDatabase* database);
  void fireInitialDwgFileOpenComplete(VyDbDatabase* database);
  void fireSysVarWillChange(VyDbDatabase* database, const VyString& name);
  void fireSysVarChanged(VyDbDatabase* database, const VyString& name);

private:
  template <class Call> void fire(bool editorOnly, const Call& call);
  bool isRegistered(const VyRxEventReactor* reactor) const;

  VyArray<VySmartPtr<VyRxEventReactor>> m_reactors;
  VyMutex m_lock;
};

class VyEditorImpl : public VyRxEventImpl {
public:
  VY_RX_DECLARE_MEMBERS(VyEditorImpl);
};

// The broadcaster registered under "VyRxEvent" (null when none is registered) and the one under
// "VyEditor".
VySmartPtr<VyRxEvent> vyrxEventService();
VySmartPtr<VyEditor> vyedEditorService();
// Creates the broadcaster through the class record of VyEditorImpl (255 "Not initialized yet"
// without it; not-that-kind-of-class for another object).
VySmartPtr<VyEditorImpl> vyDbCoreEditorCreate();
