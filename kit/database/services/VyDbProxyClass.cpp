// Proxy class records: the classes a drawing names that the program does not register.
#include "kit/database/services/VyDbProxyClass.h"

#include "kit/database/objects/VyDbEntity.h"
#include "kit/database/objects/VyDbObject.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxDictionary.h"
#include "kit/runtime/VyRxInit.h"

VY_RX_DEFINE_MEMBERS(VyProxyClass, VyRxClass, vyrxPseudoConstructor<VyProxyClass>)

void vyProxyClassRxInit() { VyProxyClass::rxInit(); }
void vyProxyClassRxUninit() { VyProxyClass::rxUninit(); }

VyProxyClass::VyProxyClass() = default;
VyProxyClass::~VyProxyClass() = default;

VySmartPtr<VyProxyClass> VyProxyClass::newProxyClass() {
  return VySmartPtr<VyProxyClass>(new VyRxObjectImpl<VyProxyClass>(), kVyRxObjAttach);
}

void VyProxyClass::copyFrom(const VyRxObject* other) {
  const VyRxClass* cls = VyRxClass::cast(other);
  if (!cls)
    throw VyError(eObjectHasWrongType);
  const VyDbClassDescription d = vyDbDescribeClass(cls);
  m_className = d.name;
  m_dxfName = d.dxfName;
  m_appName = d.appName;
  m_proxyFlags = d.proxyFlags;
  m_dwgVersion = d.dwgVersion;
  m_maintenanceVersion = d.maintenanceVersion;
  if (d.isEntity)
    m_bEntity = 1;
}

VySmartPtr<VyRxObject> VyProxyClass::create() const {
  if (VySmartPtr<VyRxDictionary> classes = vyrxClassDictionary()) {
    VySmartPtr<VyRxObject> rec = classes->getAt(m_className);
    const VyRxClass* real = VyRxClass::cast(rec.get());
    if (real && real != this && !VyProxyClass::cast(real))
      return real->create();
  }
  // The proxy entity and proxy object classes that stand for unknown classes are not built.
  throw VyError(eNotImplementedYet);
}

bool VyProxyClass::derivesFrom(const VyRxClass* other) const {
  if (!other)
    return false;
  if (other == this)
    return true;
  const VyRxClass* base = m_bEntity ? VyDbEntity::desc() : VyDbObject::desc();
  return base && base->derivesFrom(other);
}

VyDbClassDescription vyDbDescribeClass(const VyRxClass* cls, int32_t dwgVersion) {
  VyDbClassDescription d;
  if (!cls)
    return d;
  if (const VyProxyClass* proxy = VyProxyClass::cast(cls)) {
    d.name = proxy->proxyClassName();
    d.dxfName = proxy->proxyDxfName();
    d.appName = proxy->proxyAppName();
    d.proxyFlags = proxy->proxyFlagsValue();
    d.dwgVersion = proxy->proxyDwgVersion();
    d.maintenanceVersion = proxy->proxyMaintenanceVersion();
    d.isEntity = proxy->isEntityClass();
    return d;
  }
  d.name = cls->name();
  d.dxfName = cls->dxfName();
  d.appName = cls->appName();
  if (VyAppNameChangeFunc callback = cls->appNameCallback())
    callback(cls, d.appName, dwgVersion);
  d.proxyFlags = cls->proxyFlags();
  d.dwgVersion = cls->classVersion(&d.maintenanceVersion);
  const VyRxClass* entity = VyDbEntity::desc();
  d.isEntity = entity && cls->derivesFrom(entity);
  return d;
}
