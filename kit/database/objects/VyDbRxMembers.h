#pragma once
// Class record members of database classes that VY_RX_DEFINE_MEMBERS does not fit: a record
// registered through the fixed-type class map, or by an rxInit of the class's own. Not a public
// interface.
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/runtime/VyRxClass.h"

// Defines the members VY_RX_DECLARE_MEMBERS declares except rxInit and rxUninit, which the class
// defines itself. ParentName is the direct base class.
#define VY_DB_DEFINE_MEMBERS_OWN_INIT(ClassName, ParentName)                                       \
  VY_RX_DEFINE_COMMON_MEMBERS(ClassName, ParentName)                                               \
  VY_RX_DEFINE_CREATE_MEMBERS(ClassName)

// The members of a built-in class whose record is the fixed-type class map's entry FixedType,
// registered under RecordName with the DXF name DxfName (both char16_t literals). rxUninit empties
// the entry whether or not this class's record is set, and clears the record afterwards.
#define VY_DB_DEFINE_MEMBERS_FIXED_TYPE(ClassName, ParentName, FixedType, Ctor, RecordName,        \
                                        DxfName, DwgVer, MaintVer, ProxyFlags, CustomFlags)        \
  VY_DB_DEFINE_MEMBERS_OWN_INIT(ClassName, ParentName)                                             \
  void ClassName::rxInit() {                                                                       \
    g_pDesc = VyDbFixedTypeClassMap::registerClass(FixedType, ParentName::desc(), Ctor,            \
                                                   VyString(RecordName), VyString(DxfName),        \
                                                   DwgVer, MaintVer, ProxyFlags, CustomFlags);     \
  }                                                                                                \
  void ClassName::rxUninit() {                                                                     \
    VyDbFixedTypeClassMap::unregisterClass(FixedType);                                             \
    g_pDesc = nullptr;                                                                             \
  }

// As VY_DB_DEFINE_MEMBERS_FIXED_TYPE, but rxUninit does nothing while the record is unset (a
// registration that failed or was already undone), and clears the record before emptying the entry.
#define VY_DB_DEFINE_MEMBERS_FIXED_TYPE_IF_SET(ClassName, ParentName, FixedType, Ctor, RecordName, \
                                               DxfName, DwgVer, MaintVer, ProxyFlags, CustomFlags) \
  VY_DB_DEFINE_MEMBERS_OWN_INIT(ClassName, ParentName)                                             \
  void ClassName::rxInit() {                                                                       \
    g_pDesc = VyDbFixedTypeClassMap::registerClass(FixedType, ParentName::desc(), Ctor,            \
                                                   VyString(RecordName), VyString(DxfName),        \
                                                   DwgVer, MaintVer, ProxyFlags, CustomFlags);     \
  }                                                                                                \
  void ClassName::rxUninit() {                                                                     \
    if (!g_pDesc)                                                                                  \
      return;                                                                                      \
    g_pDesc = nullptr;                                                                             \
    VyDbFixedTypeClassMap::unregisterClass(FixedType);                                             \
  }

// The pseudo-constructor of a concrete database class: database objects count their own
// references, so the object is made with new and the creation reference is handed over.
template <class T> VySmartPtr<VyRxObject> vyDbPseudoConstructor() {
  return VySmartPtr<VyRxObject>(static_cast<VyRxObject*>(new T()), kVyRxObjAttach);
}
