#pragma once
// The process-wide event broadcaster for a test: the class records of the event classes (when the
// runtime has none) and a broadcaster under "VyRxEvent" of the system registry, both taken back
// when the object goes.
#include "kit/database/core/VyDbCoreModuleEvents.h"
#include "kit/runtime/VyRxDictionary.h"
#include "kit/runtime/VyRxInit.h"
#include "kit/runtime/VyString.h"

class DbEventTestBroadcaster {
public:
  explicit DbEventTestBroadcaster(VyRxEventReactor* reactor) : m_pReactor(reactor) {
    m_bOwnClasses = !VyRxEventImpl::desc();
    if (m_bOwnClasses) {
      VyRxEventReactor::rxInit();
      VyEditorReactor::rxInit();
      VyRxEvent::rxInit();
      VyEditor::rxInit();
      VyRxEventImpl::rxInit();
      VyEditorImpl::rxInit();
    }
    vyrxSystemRegistry()->putByKey(VyString(u"VyRxEvent"), &m_events);
    m_events.addReactor(m_pReactor);
  }
  ~DbEventTestBroadcaster() {
    m_events.removeReactor(m_pReactor);
    vyrxSystemRegistry()->removeByKey(VyString(u"VyRxEvent"));
    if (m_bOwnClasses) {
      VyEditorImpl::rxUninit();
      VyRxEventImpl::rxUninit();
      VyEditor::rxUninit();
      VyRxEvent::rxUninit();
      VyEditorReactor::rxUninit();
      VyRxEventReactor::rxUninit();
    }
  }
  DbEventTestBroadcaster(const DbEventTestBroadcaster&) = delete;
  DbEventTestBroadcaster& operator=(const DbEventTestBroadcaster&) = delete;

private:
  VyRxObjectImpl<VyEditorImpl> m_events;
  VyRxEventReactor* m_pReactor;
  bool m_bOwnClasses = false;
};
