#pragma once
// Protocol reactors: watchers of the objects of a class that need no change to that class. A
// manager attached to a class record as a protocol extension keeps one list of reactors per
// reactor class; the factory in the service dictionary ("ProtocolReactorManager") hands out the
// manager of a class. Lists hold a reference to each reactor, and every iterator holds what it
// walks, so neither can reach a destroyed object.
#include <cstdint>

#include "kit/runtime/VyRxObject.h"

class VyRxClass;

// Base of reactors. A list accepts any object that answers queryProtocol for its reactor class.
class VyRxProtocolReactor : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyRxProtocolReactor);
};

// Walks the live reactors of one list: attaching and detaching during the walk are seen at once,
// and the walk always ends.
class VyRxProtocolReactorIterator : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyRxProtocolReactorIterator);

  virtual VyRxClass* acceptedClass() const = 0;
  // Back to the first reactor.
  virtual void start() = 0;
  // True when a reactor is current afterwards.
  virtual bool next() = 0;
  virtual bool done() const = 0;
  // The current reactor (reference added), or null past the last one.
  virtual VySmartPtr<VyRxProtocolReactor> object() const = 0;
};

class VyRxProtocolReactorList : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyRxProtocolReactorList);

  // The reactor class the list was made for (not counted).
  virtual VyRxClass* acceptedClass() const = 0;
  // Appends the reactor with a reference; false (and no change) when it does not answer for the
  // list's reactor class. One reactor may be appended more than once.
  virtual bool attachReactor(VyRxProtocolReactor* reactor) = 0;
  // Removes the first entry of the reactor; nothing when there is none.
  virtual void detachReactor(VyRxProtocolReactor* reactor) = 0;
  // An iterator at the first reactor.
  virtual VySmartPtr<VyRxProtocolReactorIterator> reactorsIterator() const = 0;
};

// Walks a manager's lists in the order of their reactor classes' addresses.
class VyRxProtocolReactorListIterator : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyRxProtocolReactorListIterator);

  virtual void start() = 0;
  virtual bool next() = 0;
  virtual bool done() const = 0;
  // The current list (held by the manager, which the iterator holds), or null at the end.
  virtual VyRxProtocolReactorList* object() const = 0;
};

class VyRxProtocolReactorManager : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyRxProtocolReactorManager);

  // The list of the reactor class, made on first request; held by the manager. 5 "Invalid
  // input" for a null class.
  virtual VyRxProtocolReactorList* listForClass(VyRxClass* reactorClass) = 0;
  virtual VySmartPtr<VyRxProtocolReactorListIterator> listsIterator() const = 0;
};

class VyRxProtocolReactorManagerFactory : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyRxProtocolReactorManagerFactory);

  // The manager attached to this very record (parents are not consulted), attached on first
  // request; the record holds it. VyError_NotThatKindOfClass when the record carries something
  // else under the manager class; 5 "Invalid input" for a null record.
  virtual VyRxProtocolReactorManager* managerForClass(VyRxClass* cls) const = 0;
};

// The factory object that the runtime start puts into the service dictionary.
VySmartPtr<VyRxProtocolReactorManagerFactory> vyrxNewProtocolReactorManagerFactory();

// Records "VyRxProtocolReactor", "VyRxProtocolReactorIterator", "VyRxProtocolReactorList",
// "VyRxProtocolReactorListIterator", "VyRxProtocolReactorManager" and
// "VyRxProtocolReactorManagerFactory", created and deleted in this order. Init throws 313
// (creating nothing) when one exists; uninit removes every one that exists and throws 255 when
// one was missing.
void vyrxInitProtocolReactorClasses();
void vyrxUninitProtocolReactorClasses();
