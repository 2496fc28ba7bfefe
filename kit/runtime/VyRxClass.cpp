#include "kit/runtime/VyRxClass.h"

#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxDictionary.h"
#include "kit/runtime/VyRxDynamicLinker.h"
#include "kit/runtime/VyRxModule.h"
#include "kit/runtime/VyRxMember.h"
#include "kit/runtime/VyRxOverrule.h"

struct RxClassExtensionNode {
  VyRxClass* protocol; // counted
  VyRxObject* object;  // counted
  RxClassExtensionNode* next;
};

namespace {

VySmartPtr<VyRxObject> rxClassNullPseudoConstructor() { return VySmartPtr<VyRxObject>(); }

VyRxDictionary* g_rxCachedClassDictionary = nullptr;

} // namespace

class VyRxClassImpl {
public:
  RxClassExtensionNode* extensions = nullptr;
  VyRxModule* module = nullptr; // not counted by the record
  VyRxClass* parent = nullptr;  // counted while pinned (module not null)
  void* overrules[kVyOverruleKindCount] = {};
  VyString name;
  VyPseudoConstructor pseudoConstructor = rxClassNullPseudoConstructor;
  VyString dxfName;
  VyString appName;
  VyAppNameChangeFunc appNameCallback = nullptr;
  uint32_t proxyFlags = 0;
  uint32_t customFlags = 0;
  uint16_t maintenanceVersion = 0;
  uint16_t dwgVersion = 0;
  VyRxMembersBuilder membersBuilder = nullptr;
  void* membersBuilderData = nullptr;
  // Built on first use; destroyed with the record.
  VyRxMemberCollection* members = nullptr;
  VyRxAttributeCollection attributes;

  ~VyRxClassImpl() {
    vyrxDeleteMemberCollection(members);
    while (extensions) {
      RxClassExtensionNode* n = extensions;
      extensions = n->next;
      n->protocol->releaseReference();
      n->object->releaseReference();
      delete n;
    }
  }
};

VY_RX_DEFINE_MEMBERS(VyRxClass, VyRxObject, vyrxPseudoConstructor<VyRxClass>)

VyRxClass::VyRxClass() : m_pImpl(new VyRxClassImpl) {}

VyRxClass::~VyRxClass() { delete m_pImpl; }

VySmartPtr<VyRxObject> VyRxClass::create() const {
  if (!m_pImpl->pseudoConstructor)
    throw VyError(eNotApplicable);
  return m_pImpl->pseudoConstructor();
}

bool VyRxClass::derivesFrom(const VyRxClass* other) const {
  if (!other)
    return false;
  for (const VyRxClass* c = this; c; c = c->m_pImpl->parent)
    if (c == other)
      return true;
  return false;
}

VyString VyRxClass::name() const { return m_pImpl->name; }
VyString VyRxClass::dxfName() const { return m_pImpl->dxfName; }
VyString VyRxClass::appName() const { return m_pImpl->appName; }
VyAppNameChangeFunc VyRxClass::appNameCallback() const { return m_pImpl->appNameCallback; }
uint32_t VyRxClass::customFlags() const { return m_pImpl->customFlags; }
uint32_t VyRxClass::proxyFlags() const { return m_pImpl->proxyFlags; }
VyRxClass* VyRxClass::myParent() const { return m_pImpl->parent; }
VyRxModule* VyRxClass::module() const { return m_pImpl->module; }
VyPseudoConstructor VyRxClass::constructor() const { return m_pImpl->pseudoConstructor; }

uint16_t VyRxClass::classVersion(uint16_t* maintenanceVersion) const {
  if (maintenanceVersion)
    *maintenanceVersion = m_pImpl->maintenanceVersion;
  return m_pImpl->dwgVersion;
}

void VyRxClass::setConstructor(VyPseudoConstructor pseudoConstructor) {
  m_pImpl->pseudoConstructor = pseudoConstructor ? pseudoConstructor : rxClassNullPseudoConstructor;
}

void VyRxClass::setMembersBuilder(VyRxMembersBuilder builder, void* data) {
  m_pImpl->membersBuilder = builder;
  m_pImpl->membersBuilderData = data;
}

VyRxMemberCollection* VyRxClass::members() const {
  return vyrxClassMembers(this, m_pImpl->members, m_pImpl->membersBuilder,
                          m_pImpl->membersBuilderData);
}

VyRxAttributeCollection* VyRxClass::attributes() const { return &m_pImpl->attributes; }

void*& VyRxClass::overruleChain(int kind) {
  if (kind < 0 || kind >= kVyOverruleKindCount)
    throw VyError(eInvalidIndex);
  return m_pImpl->overrules[kind];
}

VySmartPtr<VyRxObject> VyRxClass::addExtension(const VyRxClass* protocolClass,
                                               VyRxObject* extension) {
  if (!extension)
    return removeExtension(protocolClass);
  for (RxClassExtensionNode* n = m_pImpl->extensions; n; n = n->next) {
    if (n->protocol == protocolClass) {
      VySmartPtr<VyRxObject> previous(n->object);
      if (n->object != extension) {
        extension->addReference();
        n->object->releaseReference();
        n->object = extension;
      }
      return previous;
    }
  }
  VyRxClass* protocol = const_cast<VyRxClass*>(protocolClass);
  if (protocol)
    protocol->addReference();
  extension->addReference();
  m_pImpl->extensions = new RxClassExtensionNode{protocol, extension, m_pImpl->extensions};
  return VySmartPtr<VyRxObject>();
}

VySmartPtr<VyRxObject> VyRxClass::findExtension(const VyRxClass* protocolClass) const {
  for (RxClassExtensionNode* n = m_pImpl->extensions; n; n = n->next)
    if (n->protocol == protocolClass)
      return VySmartPtr<VyRxObject>(n->object);
  return VySmartPtr<VyRxObject>();
}

VySmartPtr<VyRxObject> VyRxClass::removeExtension(const VyRxClass* protocolClass) {
  for (RxClassExtensionNode** link = &m_pImpl->extensions; *link; link = &(*link)->next) {
    RxClassExtensionNode* n = *link;
    if (n->protocol == protocolClass) {
      *link = n->next;
      VySmartPtr<VyRxObject> removed(n->object, kVyRxObjAttach);
      if (n->protocol)
        n->protocol->releaseReference();
      delete n;
      return removed;
    }
  }
  return VySmartPtr<VyRxObject>();
}

void vyrxFillRootClassRecord(VyRxClass* root) { root->impl()->name = VyString(u"VyRxObject"); }

void vyrxSetCachedClassDictionary(VyRxDictionary* dict) { g_rxCachedClassDictionary = dict; }
VyRxDictionary* vyrxCachedClassDictionary() { return g_rxCachedClassDictionary; }

VyRxClass* vyrxCreateClass(const VyString& name, VyRxClass* parent,
                           VyPseudoConstructor pseudoConstructor, uint16_t dwgVersion,
                           uint16_t maintenanceVersion, uint32_t proxyFlags,
                           const VyString& dxfName, const VyString& appName,
                           VyAppNameChangeFunc appNameCallback, uint32_t customFlags,
                           VyRxMembersBuilder membersBuilder, void* membersBuilderData) {
  VyRxClass* cls = new VyRxObjectImpl<VyRxClass>();
  vyrxFillClassRecord(cls, name, parent, pseudoConstructor, dwgVersion, maintenanceVersion,
                      proxyFlags, dxfName, appName, appNameCallback, customFlags, membersBuilder,
                      membersBuilderData);
  return cls;
}

void vyrxFillClassRecord(VyRxClass* cls, const VyString& name, VyRxClass* parent,
                         VyPseudoConstructor pseudoConstructor, uint16_t dwgVersion,
                         uint16_t maintenanceVersion, uint32_t proxyFlags,
                         const VyString& dxfName, const VyString& appName,
                         VyAppNameChangeFunc appNameCallback, uint32_t customFlags,
                         VyRxMembersBuilder membersBuilder, void* membersBuilderData) {
  VyRxModule* module = vyrxModuleBeingInitialized();
  VyRxClassImpl* impl = cls->impl();
  impl->name = name;
  impl->parent = parent;
  impl->pseudoConstructor = pseudoConstructor;
  impl->dwgVersion = dwgVersion;
  impl->maintenanceVersion = maintenanceVersion;
  impl->proxyFlags = proxyFlags;
  impl->dxfName = dxfName;
  impl->appName = appName;
  impl->appNameCallback = appNameCallback;
  impl->customFlags = customFlags;
  impl->membersBuilder = membersBuilder;
  impl->membersBuilderData = membersBuilderData;
  impl->module = module;
  // Narrow forms are built now so that later readers on other threads never race to build them.
  impl->name.ansiChars();
  impl->dxfName.ansiChars();
  impl->appName.ansiChars();

  // A record made while a module starts pins its parent (and, across modules, the parent's
  // module), so that a module with subclasses elsewhere cannot be unloaded under them.
  if (module && parent) {
    VyRxModule* parentModule = parent->module();
    if (parentModule && parentModule != module)
      parentModule->addReference();
    parent->addReference();
  }

  if (VyRxDictionary* dict = vyrxCachedClassDictionary())
    dict->putAt(name, cls);
}

void vyrxDeleteClass(VyRxClass* cls) {
  if (!cls)
    return;
  VyRxClassImpl* impl = cls->impl();
  if (VyRxDictionary* dict = vyrxCachedClassDictionary()) {
    // Only this record's own entry goes: a later record registered under the same name keeps its
    // entry when the earlier one is deleted.
    VySmartPtr<VyRxObject> stored = dict->getAt(impl->name);
    if (stored.get() == cls)
      dict->remove(impl->name);
  }
  if (impl->module && impl->parent) {
    VyRxModule* parentModule = impl->parent->module();
    if (parentModule && parentModule != impl->module)
      parentModule->releaseReference();
    impl->parent->releaseReference();
  }
  // A deleted class keeps no overrule chain that a later record could reach.
  vyrxDetachClassOverrules(cls);
  cls->releaseReference();
}

VySmartPtr<VyRxObject> vyrxCreateObject(const VyString& className) {
  VyRxDictionary* dict = vyrxCachedClassDictionary();
  if (!dict)
    return VySmartPtr<VyRxObject>();
  VySmartPtr<VyRxObject> entry = dict->getAt(className);
  VyRxClass* cls = VyRxClass::cast(entry.get());
  if (!cls)
    return VySmartPtr<VyRxObject>();
  return cls->create();
}

void vyrxInitClass(VyRxClass*& slot, const char16_t* name, VyRxClass* parent,
                   VyPseudoConstructor pseudoConstructor, uint16_t dwgVersion,
                   uint16_t maintenanceVersion, uint32_t proxyFlags, const char16_t* dxfName,
                   const char16_t* appName, VyAppNameChangeFunc appNameCallback,
                   uint32_t customFlags, VyRxMembersBuilder membersBuilder,
                   void* membersBuilderData) {
  if (slot)
    throw VyError(eExtendedError);
  slot = vyrxCreateClass(VyString(name), parent, pseudoConstructor, dwgVersion,
                         maintenanceVersion, proxyFlags, VyString(dxfName), VyString(appName),
                         appNameCallback, customFlags, membersBuilder, membersBuilderData);
}

void vyrxUninitClass(VyRxClass*& slot) {
  if (!slot)
    throw VyError(eNotInitializedYet);
  VyRxClass* cls = slot;
  slot = nullptr;
  vyrxDeleteClass(cls);
}

void vyrxThrowNotInitialized() { throw VyError(eNotInitializedYet); }
