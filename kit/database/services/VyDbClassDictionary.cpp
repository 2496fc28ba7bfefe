// The per-drawing class dictionary and the database's DWG class list.
#include "VyDbClassDictionary.h"

#include "VyDbDatabase.h"
#include "VyDbDatabaseImpl.h"
#include "VyDbClassesSection.h"
#include "VyError.h"
#include "VyRxClass.h"

VySmartPtr<VyDbClassDictionary> VyDbClassDictionary::newDictionary() {
  return VySmartPtr<VyDbClassDictionary>(new VyRxObjectImpl<VyDbClassDictionary>(),
                                         kVyRxObjAttach);
}

VyRxDictionary* VyDbDatabase::classDictionary() const {
  VyDbDatabaseImpl* impl = dbImpl();
  std::lock_guard<std::mutex> lock(impl->m_lazyMemberMutex);
  if (!impl->m_classDictionary) {
    VySmartPtr<VyDbClassDictionary> dict = VyDbClassDictionary::newDictionary();
    impl->m_classDictionary = VySmartPtr<VyRxObject>(dict.get());
  }
  return static_cast<VyDbClassDictionary*>(impl->m_classDictionary.get());
}

uint32_t VyDbDatabase::numDwgClasses() const { return dbImpl()->m_dwgClasses.length(); }

VyRxClass* VyDbDatabase::dwgClassAt(uint32_t index) const {
  const VyDbDatabaseImpl* impl = dbImpl();
  if (index >= impl->m_dwgClasses.length())
    throw VyError(eInvalidIndex);
  return VyRxClass::cast(impl->m_dwgClasses[index].get());
}

void VyDbDatabase::setDwgClass(int32_t classNumber, VyRxClass* cls) {
  // Numbers below 500 are fixed types; the bound keeps a damaged number from growing the list
  // without end.
  if (classNumber < kVyDbFirstClassNumber || classNumber > kVyDbLastClassNumber)
    throw VyError(eInvalidInput);
  VyDbDatabaseImpl* impl = dbImpl();
  const uint32_t index = uint32_t(classNumber - kVyDbFirstClassNumber);
  if (index >= impl->m_dwgClasses.length())
    impl->m_dwgClasses.resize(index + 1);
  impl->m_dwgClasses[index] = VySmartPtr<VyRxObject>(cls);
}

void VyDbDatabase::clearDwgClasses() { dbImpl()->m_dwgClasses.clear(); }
