#include "kit/database/objects/VyDbFixedTypeClassMap.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>

#include "kit/database/objects/VyDbFixedTypes.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxDictionary.h"

// An entry is a class record in its own storage (counting does nothing), followed by the pointer
// to the registered class: null while the entry is free, the entry itself once registered.
struct VyDbDwgClassMap::Entry : public VyStaticRxObject<VyRxClass> {
  std::atomic<VyRxClass*> registered{nullptr};
};

namespace {

// Registrations come from module starts and stops; one lock keeps two of them from taking the
// same entry. Lookups read the published pointer without a lock.
std::mutex& fixedTypeMapMutex() {
  static std::mutex mutex;
  return mutex;
}

} // namespace

VyDbDwgClassMap::VyDbDwgClassMap() : m_pEntries(new Entry[kEntryCount]) {
  m_appName = VyString(u"ObjectDBX Classes");
}

VyDbDwgClassMap::~VyDbDwgClassMap() {
  // Classes still registered leave the class dictionary with the map.
  for (int32_t i = 0; i < kEntryCount; ++i)
    if (m_pEntries[i].registered.load(std::memory_order_acquire))
      vyrxDeleteClass(&m_pEntries[i]);
  delete[] m_pEntries;
}

VyRxClass* VyDbDwgClassMap::addClass(int32_t index, VyRxClass* parent,
                                     VyPseudoConstructor pseudoConstructor,
                                     const VyString& className, const VyString& dxfName,
                                     uint16_t dwgVersion, uint16_t maintenanceVersion,
                                     uint32_t proxyFlags, uint32_t customFlags) {
  if (index < 0 || index >= kEntryCount)
    throw VyError(eInvalidIndex);
  std::lock_guard<std::mutex> guard(fixedTypeMapMutex());
  Entry& entry = m_pEntries[index];
  if (entry.registered.load(std::memory_order_relaxed))
    throw VyError(eDuplicateKey);
  // A class of that name made elsewhere is not replaced, as with every other class record.
  if (VyRxDictionary* classes = vyrxCachedClassDictionary(); classes && classes->has(className))
    throw VyError(eExtendedError);
  vyrxFillClassRecord(&entry, className, parent, pseudoConstructor, dwgVersion, maintenanceVersion,
                      proxyFlags, dxfName, m_appName, nullptr, customFlags, nullptr, nullptr);
  // Published only once filled, so that a reader never sees a half-made record.
  entry.registered.store(&entry, std::memory_order_release);
  return &entry;
}

void VyDbDwgClassMap::removeClass(int32_t index) {
  if (index < 0 || index >= kEntryCount)
    throw VyError(eInvalidIndex);
  std::lock_guard<std::mutex> guard(fixedTypeMapMutex());
  Entry* entry = &m_pEntries[index];
  if (!entry->registered.load(std::memory_order_relaxed))
    throw VyError(eNotInitializedYet);
  entry->registered.store(nullptr, std::memory_order_release);
  // Leaves the class dictionary, unpins the parent and drops the overrules; the release of the
  // creation reference does nothing for an entry.
  vyrxDeleteClass(entry);
  // The record is emptied by making it anew in place: its address stays the fixed type's.
  entry->~Entry();
  new (entry) Entry();
}

VyRxClass* VyDbDwgClassMap::registerClass(int32_t index, VyRxClass* parent,
                                          VyPseudoConstructor pseudoConstructor,
                                          const VyString& className, const VyString& dxfName,
                                          uint16_t dwgVersion, uint16_t maintenanceVersion,
                                          uint32_t proxyFlags, uint32_t customFlags) {
  return vyDbFixedTypeClassMap()->addClass(index, parent, pseudoConstructor, className, dxfName,
                                           dwgVersion, maintenanceVersion, proxyFlags, customFlags);
}

void VyDbDwgClassMap::unregisterClass(int32_t index) {
  vyDbFixedTypeClassMap()->removeClass(index);
}

VyRxClass* VyDbDwgClassMap::classAt(int32_t index) const {
  if (index < 0 || index >= kEntryCount)
    throw VyError(eInvalidInput);
  return m_pEntries[index].registered.load(std::memory_order_acquire);
}

VyRxClass* VyDbDwgClassMap::entryAt(int32_t index) const {
  if (index < 0 || index >= kFixedTypeCount)
    throw VyError(eInvalidInput);
  return &m_pEntries[index];
}

int32_t VyDbDwgClassMap::entryIndexOf(const VyRxClass* cls) const {
  if (!cls)
    return -1;
  // The record's position in the entry array, found by address and confirmed by identity.
  const auto first = reinterpret_cast<uintptr_t>(static_cast<const VyRxClass*>(&m_pEntries[0]));
  const auto address = reinterpret_cast<uintptr_t>(cls);
  if (address < first)
    return -1;
  const uintptr_t offset = address - first;
  if (offset % sizeof(Entry) != 0)
    return -1;
  const uintptr_t index = offset / sizeof(Entry);
  if (index >= static_cast<uintptr_t>(kFixedTypeCount))
    return -1;
  if (static_cast<const VyRxClass*>(&m_pEntries[index]) != cls)
    return -1;
  return static_cast<int32_t>(index);
}

int32_t VyDbDwgClassMap::fixedTypeOf(const VyRxClass* cls) const {
  const int32_t index = entryIndexOf(cls);
  return index < 0 ? 0 : index;
}

bool VyDbDwgClassMap::isFixedType(const VyRxClass* cls) const { return entryIndexOf(cls) >= 0; }

VyDbDwgClassMap* vyDbFixedTypeClassMap() {
  // Never destroyed: classes of modules still up at exit keep valid records, and no release runs
  // against a class dictionary that may already be gone.
  static VyDbDwgClassMap* const map = new VyDbDwgClassMap();
  return map;
}

VyRxClass* vyDbClassForFixedType(int32_t fixedType) {
  return vyDbFixedTypeClassMap()->classAt(fixedType);
}

int32_t vyDbDwgTypeNumberOfClass(const VyRxClass* cls) {
  const VyDbDwgClassMap* map = vyDbFixedTypeClassMap();
  if (const int32_t type = map->fixedTypeOf(cls))
    return type;
  if (cls && cls == map->classAt(VyDbDwgClassMap::kProxyObjectType))
    return VyDbFixedType::kFileProxyObject;
  if (cls && cls == map->classAt(VyDbDwgClassMap::kProxyEntityType))
    return VyDbFixedType::kFileProxyEntity;
  return 0;
}
