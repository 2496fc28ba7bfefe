// Creating and dropping an object's extension dictionary.
#include "kit/database/objects/VyDbObjectExtDict.h"

#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/objects/VyDbObject.h"
#include "kit/database/objects/VyDbObjectImpl.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"

void vyDbCreateExtensionDictionary(VyDbObject* object) {
  object->checkReadable();
  object->impl()->ensureExtensionDictionary();
}

bool vyDbReleaseExtensionDictionary(VyDbObject* object) {
  VyDbObjectImpl* impl = object->impl();
  const VyDbObjectId dictId = impl->m_extDictId;
  if (impl->m_id.isNull() || dictId.isNull() || dictId.isErased())
    return true;
  VySmartPtr<VyDbObject> opened;
  if (dictId.openObjectCore(opened, kVyDbForRead) != eOk)
    return true;
  VyDbDictionary* dict = VyDbDictionary::cast(opened.get());
  if (dict && dict->numEntries() != 0)
    return false;
  opened->promoteToWrite();
  opened->setErased(true);
  return true;
}

VySmartPtr<VyDbObject> vyDbGetOrCreateXDictionaryEntry(VyDbObject* object, const VyString& key,
                                                       const VyRxClass* cls) {
  VyDbObjectImpl* impl = object->checkReadable();
  impl->ensureExtensionDictionary();
  VySmartPtr<VyDbObject> opened = impl->m_extDictId.openOrThrow(kVyDbForWrite);
  VySmartPtr<VyDbDictionary> dict(opened.get());
  VySmartPtr<VyDbObject> entry;
  if (dict->getAt(key, entry, kVyDbForWrite) == eOk && entry)
    return entry;
  if (!cls)
    throw VyError(eInvalidInput);
  VySmartPtr<VyRxObject> made = cls->create();
  if (!made)
    throw VyError(eInvalidInput);
  entry = VySmartPtr<VyDbObject>(made.get());
  dict->setAt(key, entry.get());
  return entry;
}
