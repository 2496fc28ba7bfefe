// The object's field dictionary: the "ACAD_FIELD" entry of its extension dictionary.
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/objects/VyDbObject.h"
#include "kit/database/objects/VyDbObjectExtDict.h"
#include "kit/database/objects/VyDbObjectImpl.h"
#include "kit/runtime/VyArray.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyString.h"

namespace {

const char16_t* const kObjFieldsDictKey = u"ACAD_FIELD";

// The dictionary under the id opened in the mode; null when it does not open or is another kind.
VySmartPtr<VyDbDictionary> objFieldsOpenDictionary(const VyDbObjectId& id, VyDbOpenMode mode) {
  if (id.isNull())
    return VySmartPtr<VyDbDictionary>();
  VySmartPtr<VyDbObject> opened = id.tryOpenObject(mode, false);
  VyDbDictionary* dict = VyDbDictionary::cast(opened.get());
  return dict ? VySmartPtr<VyDbDictionary>(dict) : VySmartPtr<VyDbDictionary>();
}

// The field dictionary held by an in-memory extension dictionary, opened for read.
VySmartPtr<VyDbDictionary> objFieldsInMemoryFieldDictionary(const VyDbObject* extDictObject) {
  const VyDbDictionary* extDict = VyDbDictionary::cast(extDictObject);
  if (!extDict)
    return VySmartPtr<VyDbDictionary>();
  return objFieldsOpenDictionary(extDict->getIdByKey(VyString(kObjFieldsDictKey)), kVyDbForRead);
}

// Drops the reference to the taken in-memory dictionary on every way out.
struct ObjFieldsHeldRelease {
  VyDbObject* object;
  ~ObjFieldsHeldRelease() {
    if (object)
      object->releaseReference();
  }
};

} // namespace

VyDbObjectId VyDbObject::fieldDictionaryId() const {
  const VyDbObjectId extDictId = getExtensionDictionaryId();
  if (extDictId.isNull())
    return VyDbObjectId();
  VySmartPtr<VyDbDictionary> extDict = objFieldsOpenDictionary(extDictId, kVyDbForRead);
  if (extDict.isNull())
    return VyDbObjectId();
  return extDict->getIdByKey(VyString(kObjFieldsDictKey));
}

VySmartPtr<VyDbDictionary> VyDbObject::fieldDictionary(VyDbOpenMode mode) const {
  return objFieldsOpenDictionary(fieldDictionaryId(), mode);
}

VySmartPtr<VyDbObject> VyDbObject::getField(const VyString& key, VyDbOpenMode mode) const {
  const VyDbObjectImpl* impl = checkReadable();
  VySmartPtr<VyDbDictionary> fields;
  if (impl->m_id.isNull()) {
    if (impl->m_pInMemoryExtDict)
      fields = objFieldsInMemoryFieldDictionary(impl->m_pInMemoryExtDict);
  } else {
    fields = fieldDictionary(kVyDbForRead);
  }
  if (fields.isNull())
    return VySmartPtr<VyDbObject>();
  return fields->getAtAndOpen(key, mode);
}

bool VyDbObject::hasFields() const { return !fieldDictionaryId().isNull(); }

void VyDbObject::adoptInMemoryFields() {
  VyDbObjectImpl* impl = checkReadable();
  if (!impl->m_pInMemoryExtDict)
    return;
  if (impl->m_id.isNull())
    throw VyError(eNoDatabase);
  ObjFieldsHeldRelease held{impl->m_pInMemoryExtDict};
  impl->m_pInMemoryExtDict = nullptr;

  VySmartPtr<VyDbDictionary> memFields = objFieldsInMemoryFieldDictionary(held.object);
  if (memFields.isNull())
    return;
  // The entries are read first: storing them re-owns the fields.
  VyArray<VyString> names;
  VyArray<VyDbObjectId> ids;
  for (VySmartPtr<VyDbDictionaryIterator> it =
           memFields->createIterator(VyDbDictionary::kInsertionOrder);
       !it->done(); it->next()) {
    names.append(it->name());
    ids.append(it->objectId());
  }
  memFields.release();

  vyDbCreateExtensionDictionary(this);
  VySmartPtr<VyDbObject> extOpened = impl->m_extDictId.openOrThrow(kVyDbForWrite);
  VyDbDictionary* extDict = VyDbDictionary::cast(extOpened.get());
  if (!extDict)
    throw VyError(eNotThatKindOfClass);
  VySmartPtr<VyDbDictionary> fields(new VyDbDictionary(), kVyRxObjAttach);
  extDict->putEntry(VyString(kObjFieldsDictKey), fields.get());
  for (uint32_t i = 0; i < ids.length(); ++i) {
    VySmartPtr<VyDbObject> field = ids.at(i).openOrThrow(kVyDbForWrite);
    fields->putEntry(names.at(i), field.get());
  }
}
