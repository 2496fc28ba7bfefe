// The CLASSES section and the proxy wrapper and zombie classes.
#include "kit/dxf/VyDbDxfClasses.h"

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/services/VyDbProxyClass.h"
#include "kit/dxf/VyDbDxfFilerImpl.h"
#include "kit/dxf/VyDbDxfLoader.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"

namespace {

// Proxies are not made by this kit yet: the wrapper and zombie classes name what is missing.
VySmartPtr<VyRxObject> dxfClassesNoProxyEntity() {
  throw VyError(eNotInitializedYet, "DXF: class %ls is not registered", u"AcDbProxyEntity");
}
VySmartPtr<VyRxObject> dxfClassesNoProxyObject() {
  throw VyError(eNotInitializedYet, "DXF: class %ls is not registered", u"AcDbProxyObject");
}

} // namespace

VY_RX_DEFINE_MEMBERS_EX(VyDbProxyEntityWrapper, VyDbEntity, dxfClassesNoProxyEntity,
                        vyDwgNumber(VyDwgRelease::k2000), 49, 0, u"ACAD_PROXY_ENTITY_WRAPPER",
                        u"AutoCAD 2000", 256)
VY_RX_DEFINE_MEMBERS_EX(VyDbProxyObjectWrapper, VyDbObject, dxfClassesNoProxyObject,
                        vyDwgNumber(VyDwgRelease::k2000), 49, 0, u"ACAD_PROXY_OBJECT_WRAPPER",
                        u"AutoCAD 2000", 256)
VY_RX_DEFINE_MEMBERS_EX(VyDbDxfZombieEntity, VyDbEntity, dxfClassesNoProxyEntity,
                        vyDwgNumber(VyDwgRelease::kR14), 49, 0, u"ACAD_ZOMBIE_ENTITY", u"AutoCAD",
                        256)
VY_RX_DEFINE_MEMBERS_EX(VyDbDxfZombieObject, VyDbObject, dxfClassesNoProxyObject,
                        vyDwgNumber(VyDwgRelease::kR14), 49, 0, u"ACAD_ZOMBIE_OBJECT", u"AutoCAD",
                        256)

void vyDbDxfClassesRxInit() {
  VyDbProxyEntityWrapper::rxInit();
  VyDbProxyObjectWrapper::rxInit();
  VyDbDxfZombieEntity::rxInit();
  VyDbDxfZombieObject::rxInit();
}

void vyDbDxfClassesRxUninit() {
  VyDbDxfZombieObject::rxUninit();
  VyDbDxfZombieEntity::rxUninit();
  VyDbProxyObjectWrapper::rxUninit();
  VyDbProxyEntityWrapper::rxUninit();
}

void vyDbDxfReadClassesSection(VyDbDxfLoader* loader) {
  VyDbDxfFiler* filer = loader ? loader->filer() : nullptr;
  if (!filer)
    throw VyError(eInvalidInput);
  if (filer->nextItem() != 0)
    throw VyError(eInvalidGroupCode, "DXF: CLASSES section: group 0 expected");
  // Every record consumes its items: the loop ends with the section (46 at the end of the data).
  for (;;) {
    VyString keyword = filer->readString();
    keyword.makeUpper();
    if (keyword.compare(u"ENDSEC") == 0)
      return;
    if (keyword.compare(u"CLASS") != 0)
      throw VyError(eBadDxfSequence, "DXF: CLASSES section: CLASS expected, found %ls",
                    keyword.c_str());
    VySmartPtr<VyProxyClass> cls = VyProxyClass::newProxyClass();
    int32_t code = 0;
    while ((code = filer->nextItem()) != 0) {
      switch (code) {
      case 1:
        cls->setDxfName(filer->readString());
        break;
      case 2:
        cls->setClassName(filer->readString());
        break;
      case 3:
        cls->setAppName(filer->readString());
        break;
      case 90:
        cls->setProxyFlags(filer->readUInt32());
        break;
      case 280:
        cls->setFlag(filer->readInt16() != 0 ? 1 : 0);
        break;
      case 281:
        cls->setItemClassId(filer->readInt16() != 0 ? 498 : 499);
        break;
      default:
        break; // other groups are read and dropped
      }
    }
    if (!cls->proxyDxfName().isEmpty()) {
      // A class that the program registers keeps its own record; others stay class records
      // whose objects would be proxies.
      VyRxClass* known = vyFindRxClassByName(cls->proxyClassName());
      if (known) {
        loader->setClassForDxfName(cls->proxyDxfName(), known);
      } else {
        loader->setClassForDxfName(cls->proxyDxfName(), cls.get());
        loader->keepProxyClass(cls.get());
      }
    }
  }
}
