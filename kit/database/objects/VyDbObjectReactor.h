#pragma once
// Receivers of an object's events. A transient reactor is a runtime object registered on one
// object (the object's list holds a reference to it); every event does nothing in the base.
#include "kit/runtime/VyRxObject.h"

class VyDbObject;
class VyDbObjectId;

class VyDbObjectReactor : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyDbObjectReactor);

  // Declared for completeness; nothing sends it.
  virtual void unnamedEvent(const VyDbObject* object);
  virtual void copied(const VyDbObject* object, const VyDbObject* newObject);
  virtual void erased(const VyDbObject* object, bool erasing);
  virtual void goodbye(const VyDbObject* object);
  virtual void openedForModify(const VyDbObject* object);
  virtual void modified(const VyDbObject* object);
  virtual void modifiedGraphics(const VyDbObject* object);
  virtual void subObjModified(const VyDbObject* object, const VyDbObject* subObject);
  virtual void modifyUndone(const VyDbObject* object);
  virtual void modifiedXData(const VyDbObject* object);
  virtual void unappended(const VyDbObject* object);
  virtual void reappended(const VyDbObject* object);
  virtual void objectClosed(const VyDbObjectId& objectId);
};
