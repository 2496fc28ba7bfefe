#include "kit/runtime/VyRxObject.h"

#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"

// The root record "VyRxObject": static, never counted, never in the class dictionary. Built on
// first use so that other static initialisers may already ask for it.
VyRxClass* VyRxObject::desc() {
  static VyStaticRxObject<VyRxClass>* root = [] {
    static VyStaticRxObject<VyRxClass> record;
    vyrxFillRootClassRecord(&record);
    return &record;
  }();
  return root;
}

VyRxObject* vyrxQueryProtocolStep(const VyRxObject* self, const VyRxClass* own,
                                  const VyRxClass* wanted, bool& handled) {
  handled = true;
  if (!wanted)
    return nullptr;
  if (wanted == own) {
    VyRxObject* me = const_cast<VyRxObject*>(self);
    me->addReference();
    return me;
  }
  if (own) {
    VySmartPtr<VyRxObject> ext = own->findExtension(wanted);
    if (ext)
      return ext.detach();
  }
  handled = false;
  return nullptr;
}

VyRxObject* VyRxObject::queryProtocol(const VyRxClass* protocolClass) const {
  bool handled = false;
  VyRxObject* r = vyrxQueryProtocolStep(this, desc(), protocolClass, handled);
  return handled ? r : nullptr;
}

VyRxObject* VyRxObject::requireProtocol(const VyRxClass* protocolClass) const {
  if (!protocolClass)
    throw VyError(eInvalidInput);
  VyRxObject* r = queryProtocol(protocolClass);
  if (!r)
    vyrxThrowNotThatKindOfClass(this, protocolClass);
  return r;
}

VyRxClass* VyRxObject::runtimeClass() const { return desc(); }

VySmartPtr<VyRxObject> VyRxObject::clone() const {
  VyRxClass* cls = runtimeClass();
  if (!cls)
    throw VyError(eNotApplicable);
  VySmartPtr<VyRxObject> copy = cls->create();
  // A default pseudo-constructor yields no object: there is nothing to copy into.
  if (copy)
    copy->copyFrom(this);
  return copy;
}

void VyRxObject::copyFrom(const VyRxObject*) { throw VyError(eNotApplicable); }

int32_t VyRxObject::compare(const VyRxObject*) const { return 2; }

bool VyRxObject::isEqualTo(const VyRxObject* other) const { return other == this; }

bool VyRxObject::isInstanceOf(const VyRxClass* cls) const {
  VyRxObject* r = queryProtocol(cls);
  if (!r)
    return false;
  r->releaseReference();
  return true;
}

VyRxObject* vyrxQueryOrNull(const VyRxObject* obj, const VyRxClass* wanted) {
  return obj ? obj->queryProtocol(wanted) : nullptr;
}
