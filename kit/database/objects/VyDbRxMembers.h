#pragma once
// Class record members of database classes that VY_RX_DEFINE_MEMBERS does not fit: a record
// registered under another name than the class's (the names the file formats use) or through the
// fixed-type class map. Not a public interface.
#include "kit/runtime/VyRxClass.h"

// Defines the members VY_RX_DECLARE_MEMBERS declares except rxInit and rxUninit, which the class
// defines itself. ParentName is the direct base class.
#define VY_DB_DEFINE_MEMBERS_OWN_INIT(ClassName, ParentName)                                       \
  VyRxClass* ClassName::g_pDesc = nullptr;                                                         \
  VyRxClass* ClassName::desc() { return g_pDesc; }                                                 \
  ClassName* ClassName::cast(const VyRxObject* p) {                                                \
    return p && p->runtimeClass() && p->runtimeClass()->derivesFrom(g_pDesc)                       \
               ? static_cast<ClassName*>(const_cast<VyRxObject*>(p))                               \
               : nullptr;                                                                          \
  }                                                                                                \
  VySmartPtr<ClassName> ClassName::createObject() {                                                \
    if (!g_pDesc)                                                                                  \
      vyrxThrowNotInitialized();                                                                   \
    return VySmartPtr<ClassName>(g_pDesc->create());                                               \
  }                                                                                                \
  VyRxClass* ClassName::runtimeClass() const { return g_pDesc; }                                   \
  VyRxObject* ClassName::queryProtocol(const VyRxClass* protocolClass) const {                     \
    bool handled = false;                                                                          \
    VyRxObject* r = vyrxQueryProtocolStep(this, g_pDesc, protocolClass, handled);                  \
    return handled ? r : ParentName::queryProtocol(protocolClass);                                 \
  }

// The pseudo-constructor of a concrete database class: database objects count their own
// references, so the object is made with new and the creation reference is handed over.
template <class T> VySmartPtr<VyRxObject> vyDbPseudoConstructor() {
  return VySmartPtr<VyRxObject>(static_cast<VyRxObject*>(new T()), kVyRxObjAttach);
}
