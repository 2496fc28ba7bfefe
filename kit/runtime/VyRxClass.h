#pragma once
// Class records: the name, parent, pseudo-constructor, file-format names and versions of a kit
// class, the module that registered it and the protocol extensions attached to it.
#include <cstdint>

#include "kit/runtime/VyRxObject.h"
#include "kit/runtime/VyString.h"

class VyRxModule;
class VyRxClass;
class VyRxClassImpl;
class VyRxMemberCollection;
class VyRxMemberCollectionBuilder;
class VyRxAttributeCollection;

using VyPseudoConstructor = VySmartPtr<VyRxObject> (*)();
using VyAppNameChangeFunc = void (*)(const VyRxClass* cls, VyString& newAppName, int saveVer);
using VyRxMembersBuilder = void (*)(VyRxMemberCollectionBuilder& builder, void* data);

// Number of overrule kinds (drawable, object, properties, geometry, highlight, sub-entity, grip,
// transform, object snap, visibility).
constexpr int kVyOverruleKindCount = 10;

class VyRxClass : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyRxClass);

  VyRxClass();
  ~VyRxClass() override;
  VyRxClass(const VyRxClass&) = delete;
  VyRxClass& operator=(const VyRxClass&) = delete;

  // Creates an object of the class: throws 4 "Not applicable" without a pseudo-constructor.
  virtual VySmartPtr<VyRxObject> create() const;
  // True for this record and every record on its parent chain; false for null.
  virtual bool derivesFrom(const VyRxClass* other) const;

  VyString name() const;
  VyString dxfName() const;
  VyString appName() const;
  VyAppNameChangeFunc appNameCallback() const;
  uint32_t customFlags() const;
  uint32_t proxyFlags() const;
  uint16_t classVersion(uint16_t* maintenanceVersion = nullptr) const;
  VyRxClass* myParent() const;
  VyRxModule* module() const;
  VyPseudoConstructor constructor() const;

  // Null installs the default pseudo-constructor, which yields a null object.
  void setConstructor(VyPseudoConstructor pseudoConstructor);
  void setMembersBuilder(VyRxMembersBuilder builder, void* data);
  // The reflected members, built on first use; null when there is no builder or it adds nothing.
  VyRxMemberCollection* members() const;
  VyRxAttributeCollection* attributes() const;

  // Protocol extensions of this record only (parents are not consulted).
  VySmartPtr<VyRxObject> addExtension(const VyRxClass* protocolClass, VyRxObject* extension);
  VySmartPtr<VyRxObject> findExtension(const VyRxClass* protocolClass) const;
  VySmartPtr<VyRxObject> removeExtension(const VyRxClass* protocolClass);

  // Overrule chain heads, one per kind; the overrule registry owns the nodes' meaning.
  void*& overruleChain(int kind);

  VyRxClassImpl* impl() const { return m_pImpl; }

private:
  VyRxClassImpl* m_pImpl;
};

// Creates a record and enters it in the class dictionary when that exists. The result owns the
// creation reference.
VyRxClass* vyrxCreateClass(const VyString& name, VyRxClass* parent,
                           VyPseudoConstructor pseudoConstructor, uint16_t dwgVersion,
                           uint16_t maintenanceVersion, uint32_t proxyFlags,
                           const VyString& dxfName, const VyString& appName,
                           VyAppNameChangeFunc appNameCallback, uint32_t customFlags,
                           VyRxMembersBuilder membersBuilder, void* membersBuilderData);
// Fills and registers a record that a subclass of VyRxClass constructed itself on the heap
// (VyRxObjectImpl), exactly as vyrxCreateClass does for the records it allocates; the caller's
// reference becomes the creation reference that vyrxDeleteClass releases.
void vyrxFillClassRecord(VyRxClass* record, const VyString& name, VyRxClass* parent,
                         VyPseudoConstructor pseudoConstructor, uint16_t dwgVersion,
                         uint16_t maintenanceVersion, uint32_t proxyFlags, const VyString& dxfName,
                         const VyString& appName, VyAppNameChangeFunc appNameCallback,
                         uint32_t customFlags, VyRxMembersBuilder membersBuilder,
                         void* membersBuilderData);
void vyrxDeleteClass(VyRxClass* cls);
// Creates an object by class name through the class dictionary; null when no record has it.
VySmartPtr<VyRxObject> vyrxCreateObject(const VyString& className);

// Fills the static root record "VyRxObject" (no parent, no module, default pseudo-constructor).
void vyrxFillRootClassRecord(VyRxClass* root);

// The class dictionary cache that vyrxCreateClass/vyrxDeleteClass consult; the runtime start
// sets it once the system registry holds "ClassDictionary" and clears it at the stop.
class VyRxDictionary;
void vyrxSetCachedClassDictionary(VyRxDictionary* dict);
VyRxDictionary* vyrxCachedClassDictionary();

// Registration helpers behind rxInit/rxUninit: init throws 313 when the record exists,
// uninit throws 255 when it does not.
void vyrxInitClass(VyRxClass*& slot, const char16_t* name, VyRxClass* parent,
                   VyPseudoConstructor pseudoConstructor = nullptr, uint16_t dwgVersion = 0,
                   uint16_t maintenanceVersion = 0, uint32_t proxyFlags = 0,
                   const char16_t* dxfName = nullptr, const char16_t* appName = nullptr,
                   VyAppNameChangeFunc appNameCallback = nullptr, uint32_t customFlags = 0,
                   VyRxMembersBuilder membersBuilder = nullptr, void* membersBuilderData = nullptr);
void vyrxUninitClass(VyRxClass*& slot);
// Throws 255 "Not initialized yet" (a creation function called before its record exists).
[[noreturn]] void vyrxThrowNotInitialized();

// Defines the members declared by VY_RX_DECLARE_MEMBERS that every class writes alike: the record,
// desc, cast and queryProtocol. ParentName is the direct base class. The class defines
// createObject, runtimeClass, rxInit and rxUninit itself.
#define VY_RX_DEFINE_COMMON_MEMBERS(ClassName, ParentName)                                         \
  VyRxClass* ClassName::g_pDesc = nullptr;                                                         \
  VyRxClass* ClassName::desc() { return g_pDesc; }                                                 \
  ClassName* ClassName::cast(const VyRxObject* p) {                                                \
    return p && p->runtimeClass() && p->runtimeClass()->derivesFrom(g_pDesc)                       \
               ? static_cast<ClassName*>(const_cast<VyRxObject*>(p))                               \
               : nullptr;                                                                          \
  }                                                                                                \
  VyRxObject* ClassName::queryProtocol(const VyRxClass* protocolClass) const {                     \
    bool handled = false;                                                                          \
    VyRxObject* r = vyrxQueryProtocolStep(this, g_pDesc, protocolClass, handled);                  \
    return handled ? r : ParentName::queryProtocol(protocolClass);                                 \
  }

// Defines createObject and runtimeClass as most classes do: an object made by the record's
// pseudo-constructor, and the record itself.
#define VY_RX_DEFINE_CREATE_MEMBERS(ClassName)                                                     \
  VySmartPtr<ClassName> ClassName::createObject() {                                                \
    if (!g_pDesc)                                                                                  \
      vyrxThrowNotInitialized();                                                                   \
    return VySmartPtr<ClassName>(g_pDesc->create());                                               \
  }                                                                                                \
  VyRxClass* ClassName::runtimeClass() const { return g_pDesc; }

// Defines the members declared by VY_RX_DECLARE_MEMBERS. ParentName is the direct base class
// (it must have a record); Ctor is a pseudo-constructor or nullptr; the remaining arguments are
// those of vyrxCreateClass after the pseudo-constructor.
#define VY_RX_DEFINE_MEMBERS_EX(ClassName, ParentName, Ctor, DwgVer, MaintVer, ProxyFlags,         \
                                DxfName, AppName, CustomFlags)                                     \
  VY_RX_DEFINE_MEMBERS_NAMED(ClassName, ParentName, u"" #ClassName, Ctor, DwgVer, MaintVer,        \
                             ProxyFlags, DxfName, AppName, CustomFlags)

// As VY_RX_DEFINE_MEMBERS_EX for a record registered under RecordName (a char16_t literal), the
// name the file formats know the class by, rather than under the class's own name.
#define VY_RX_DEFINE_MEMBERS_NAMED(ClassName, ParentName, RecordName, Ctor, DwgVer, MaintVer,      \
                                   ProxyFlags, DxfName, AppName, CustomFlags)                      \
  VY_RX_DEFINE_COMMON_MEMBERS(ClassName, ParentName)                                               \
  VY_RX_DEFINE_CREATE_MEMBERS(ClassName)                                                           \
  void ClassName::rxInit() {                                                                       \
    vyrxInitClass(g_pDesc, RecordName, ParentName::desc(), Ctor, DwgVer, MaintVer, ProxyFlags,     \
                  DxfName, AppName, nullptr, CustomFlags);                                         \
  }                                                                                                \
  void ClassName::rxUninit() { vyrxUninitClass(g_pDesc); }

#define VY_RX_DEFINE_MEMBERS(ClassName, ParentName, Ctor)                                          \
  VY_RX_DEFINE_MEMBERS_EX(ClassName, ParentName, Ctor, 0, 0, 0, nullptr, nullptr, 0)

// A pseudo-constructor for a concrete class created as VyRxObjectImpl<Impl>.
template <class Impl> VySmartPtr<VyRxObject> vyrxPseudoConstructor() {
  return VySmartPtr<VyRxObject>(static_cast<VyRxObject*>(new VyRxObjectImpl<Impl>()),
                                kVyRxObjAttach);
}
