// The classes section of DWG data.
#include "kit/database/services/VyDbClassesSection.h"

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/services/VyDbFilerController.h"
#include "kit/database/services/VyDbProxyClass.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxDictionary.h"
#include "kit/runtime/VyRxInit.h"

namespace {

// The registered record of the name in the runtime, or null.
VySmartPtr<VyRxClass> classesRegisteredClass(const VyString& name) {
  VySmartPtr<VyRxDictionary> classes = vyrxClassDictionary();
  if (!classes || name.isEmpty())
    return VySmartPtr<VyRxClass>();
  VySmartPtr<VyRxObject> rec = classes->getAt(name);
  VyRxClass* cls = VyRxClass::cast(rec.get());
  if (!cls || VyProxyClass::cast(cls))
    return VySmartPtr<VyRxClass>();
  return VySmartPtr<VyRxClass>(cls);
}

} // namespace

void vyDbWriteClassesSection(VyDbDatabase* database, VyDbDwgFiler* filer) {
  const int32_t version = filer->dwgVersion();
  uint32_t count = database->numDwgClasses();
  if (vyDwgAfter(version, VyDwgRelease::k2000)) {
    while (count > 0 && !database->dwgClassAt(count - 1))
      --count;
    filer->writeInt32(static_cast<int32_t>(499 + count));
    filer->writeBool(true);
  }
  for (uint32_t i = 0; i < count; ++i) {
    VyRxClass* listed = database->dwgClassAt(i);
    if (!listed)
      continue;
    const VyProxyClass* proxy = VyProxyClass::cast(listed);
    // A class registered since the drawing was read is written as the registered class.
    const VyDbClassDescription listedDesc = vyDbDescribeClass(listed, version);
    VySmartPtr<VyRxClass> registered = classesRegisteredClass(listedDesc.name);
    const VyRxClass* cls = registered ? registered.get() : listed;
    if (registered)
      proxy = nullptr;
    const VyDbClassDescription d = vyDbDescribeClass(cls, version);
    uint32_t flags = d.proxyFlags;
    if (vyDwgAfter(version, VyDwgRelease::kR13))
      flags &= ~0x8000u;
    filer->writeInt16(static_cast<int16_t>(500 + i));
    filer->writeInt16(static_cast<int16_t>(flags));
    filer->writeString(d.appName);
    filer->writeString(d.name);
    filer->writeString(d.dxfName);
    filer->writeBool(proxy != nullptr);
    filer->writeInt16(
        static_cast<int16_t>(proxy ? proxy->itemClassId() : (d.isEntity ? 498 : 499)));
    if (vyDwgAfter(version, VyDwgRelease::k2000)) {
      filer->writeInt32(proxy ? proxy->value() : 1);
      filer->writeInt32(d.dwgVersion);
      filer->writeInt32(d.maintenanceVersion);
      filer->writeInt32(0);
      filer->writeInt32(0);
    }
  }
}

int32_t vyDbReadClassesSection(VyDbDatabase* database, VyDbDwgFiler* filer, int64_t endPosition) {
  const int32_t version = filer->dwgVersion();
  int32_t highest = -1;
  if (vyDwgAfter(version, VyDwgRelease::k2000)) {
    highest = filer->readInt32();
    (void)filer->readBool();
    if (highest < 499 || highest > kVyDbLastClassNumber)
      throw VyError(eDwgFileNeedsRecovery, "class section announces class number %d", highest);
  }
  const VyDbHostAppServices* host = database->getHostServices();
  int32_t read = 0;
  // Each record moves the position on, and the record count is bounded by the number range.
  while (filer->tell() < endPosition && read <= kVyDbLastClassNumber - kVyDbFirstClassNumber) {
    if (highest == 499)
      break;
    const int32_t number = static_cast<uint16_t>(filer->readInt16());
    const uint32_t flags = static_cast<uint16_t>(filer->readInt16());
    const VyString appName = filer->readString();
    const VyString name = filer->readString();
    const VyString dxfName = filer->readString();
    const bool notRegistered = filer->readBool();
    const int32_t itemClassId = filer->readInt16();
    int32_t instances = 1;
    int32_t dwgVersion = 0;
    int32_t maintenance = 0;
    if (vyDwgAfter(version, VyDwgRelease::k2000)) {
      instances = filer->readInt32();
      dwgVersion = filer->readInt32();
      maintenance = filer->readInt32();
      (void)filer->readInt32();
      (void)filer->readInt32();
    }
    if (number < kVyDbFirstClassNumber || number > kVyDbLastClassNumber)
      throw VyError(eDwgFileNeedsRecovery, "class record with number %d", number);
    ++read;

    vyDbDemandLoadClass(host, name, appName);
    VySmartPtr<VyRxClass> cls = classesRegisteredClass(name);
    if (!cls) {
      VySmartPtr<VyProxyClass> proxy = VyProxyClass::newProxyClass();
      proxy->setClassName(name);
      proxy->setDxfName(dxfName);
      proxy->setAppName(appName);
      proxy->setProxyFlags(flags);
      proxy->setDwgVersion(static_cast<uint16_t>(dwgVersion));
      proxy->setMaintenanceVersion(static_cast<uint16_t>(maintenance));
      proxy->setItemClassId(itemClassId);
      proxy->setValue(instances);
      proxy->setFlag(notRegistered ? 1 : 0);
      cls = VySmartPtr<VyRxClass>(proxy.get());
    }
    // The class map indexes the name at the number: the class list and the dictionary by name
    // are the same map.
    database->setDwgClass(number, cls.get());
    if (highest >= 0 && number == highest)
      break;
  }
  return read;
}
