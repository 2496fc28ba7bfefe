// Attaching fields to objects and detaching them: the "ACAD_FIELD" dictionary of the extension
// dictionary (or of the in-memory one of an object outside a database) and the drawing's list.
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/dictionaries/VyDbFieldList.h"
#include "kit/database/objects/VyDbObject.h"
#include "kit/database/objects/VyDbObjectExtDict.h"
#include "kit/database/objects/VyDbObjectImpl.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyString.h"

namespace {

const char16_t* const kObjFieldsAttachKey = u"ACAD_FIELD";

// The dictionary under the id opened in the mode; 63 "Not that kind of class" for another kind.
VySmartPtr<VyDbDictionary> objFieldsAttachOpenDict(const VyDbObjectId& id, VyDbOpenMode mode) {
  VySmartPtr<VyDbObject> opened = id.openOrThrow(mode);
  VyDbDictionary* dict = VyDbDictionary::cast(opened.get());
  if (!dict)
    throw VyError(eNotThatKindOfClass);
  return VySmartPtr<VyDbDictionary>(dict);
}

// A new, resident field dictionary whose entries are hard-owned.
VySmartPtr<VyDbDictionary> objFieldsAttachNewDict() {
  VySmartPtr<VyDbDictionary> fields(new VyDbDictionary(), kVyRxObjAttach);
  fields->setTreatElementsAsHard(true);
  return fields;
}

// The field dictionary of an object outside a database, kept in its in-memory extension
// dictionary and made when missing. The field dictionary itself must belong to a database (an
// in-memory dictionary stores only resident objects): the object's own, else the field's.
VySmartPtr<VyDbDictionary> objFieldsAttachInMemoryDict(VyDbObjectImpl* impl, VyDbObject* field) {
  if (!impl->m_pInMemoryExtDict)
    impl->m_pInMemoryExtDict = new VyDbDictionary(); // the object holds this reference
  VyDbDictionary* memExt = VyDbDictionary::cast(impl->m_pInMemoryExtDict);
  if (!memExt)
    throw VyError(eNotThatKindOfClass);
  const VyDbObjectId existing = memExt->getIdByKey(VyString(kObjFieldsAttachKey));
  if (!existing.isNull())
    return objFieldsAttachOpenDict(existing, kVyDbForWrite);
  VyDbDatabase* db = impl->m_pDatabase ? impl->m_pDatabase : field->database();
  if (!db)
    throw VyError(eNoDatabase);
  VySmartPtr<VyDbDictionary> fields = objFieldsAttachNewDict();
  db->registerObject(fields.get());
  memExt->putEntry(VyString(kObjFieldsAttachKey), fields.get());
  return fields;
}

// The resident object's field dictionary opened for write; the extension dictionary and the
// "ACAD_FIELD" entry are made when missing.
VySmartPtr<VyDbDictionary> objFieldsAttachResidentDict(VyDbObject* object) {
  vyDbCreateExtensionDictionary(object);
  VySmartPtr<VyDbDictionary> extDict =
      objFieldsAttachOpenDict(object->impl()->m_extDictId, kVyDbForWrite);
  const VyDbObjectId existing = extDict->getIdByKey(VyString(kObjFieldsAttachKey));
  if (!existing.isNull())
    return objFieldsAttachOpenDict(existing, kVyDbForWrite);
  VySmartPtr<VyDbDictionary> fields = objFieldsAttachNewDict();
  extDict->putEntry(VyString(kObjFieldsAttachKey), fields.get());
  return fields;
}

// Drops the field from the dictionary; an emptied dictionary leaves its owner (the extension
// dictionary) and is erased, so that no owner-less dictionary stays behind.
void objFieldsAttachDetach(VyDbDictionary* fields, const VyDbObjectId& fieldId,
                           VyDbDictionary* extDict) {
  fields->removeById(fieldId);
  if (fields->entryCount() != 0 || !extDict)
    return;
  const VyDbObjectId fieldsId = fields->objectId();
  extDict->removeById(fieldsId);
  if (!fieldsId.isNull())
    fields->erase(true);
}

} // namespace

VyDbObjectId VyDbObject::setField(const VyString& propertyName, VyDbObject* field) {
  checkReadable();
  checkWritable();
  if (!field)
    throw VyError(eInvalidInput);
  VyDbObjectImpl* impl = this->impl();
  VyDbDatabase* db = impl->m_pDatabase;
  const bool resident = !impl->m_id.isNull();
  // The field joins the object's database first.
  if (db && resident && field->impl()->m_id.isNull())
    db->registerObject(field);

  if (resident) {
    VySmartPtr<VyDbDictionary> fields = objFieldsAttachResidentDict(this);
    fields->putEntry(propertyName, field);
  } else {
    VySmartPtr<VyDbDictionary> fields = objFieldsAttachInMemoryDict(impl, field);
    fields->putEntry(propertyName, field);
  }

  const VyDbObjectId fieldId = field->impl()->m_id;
  if (db && !fieldId.isNull() && fieldId.database() == db) {
    if (VySmartPtr<VyDbFieldList> list = vyDbOpenFieldList(db, true))
      list->addField(fieldId);
  }
  field->checkReadable();
  return fieldId;
}

VyResult VyDbObject::removeField(const VyDbObjectId& fieldId) {
  if (fieldId.isNull())
    return eInvalidInput;
  checkReadable();
  checkWritable();
  VyDbObjectImpl* impl = this->impl();
  if (!impl->m_id.isNull()) {
    const VyDbObjectId fieldsId = fieldDictionaryId();
    if (!fieldsId.isNull()) {
      VySmartPtr<VyDbDictionary> fields = objFieldsAttachOpenDict(fieldsId, kVyDbForWrite);
      VySmartPtr<VyDbDictionary> extDict;
      if (fields->entryCount() == 1 && fields->hasId(fieldId))
        extDict = objFieldsAttachOpenDict(impl->m_extDictId, kVyDbForWrite);
      objFieldsAttachDetach(fields.get(), fieldId, extDict.get());
    }
  } else if (VyDbDictionary* memExt = VyDbDictionary::cast(impl->m_pInMemoryExtDict)) {
    const VyDbObjectId fieldsId = memExt->getIdByKey(VyString(kObjFieldsAttachKey));
    if (!fieldsId.isNull()) {
      VySmartPtr<VyDbDictionary> fields = objFieldsAttachOpenDict(fieldsId, kVyDbForWrite);
      objFieldsAttachDetach(fields.get(), fieldId, memExt);
    }
  }
  if (VyDbDatabase* db = impl->m_pDatabase) {
    if (VySmartPtr<VyDbFieldList> list = vyDbOpenFieldList(db, false))
      list->removeField(fieldId);
  }
  return eOk;
}

VyResult VyDbObject::removeFieldByName(const VyString& propertyName) {
  checkReadable();
  checkWritable();
  VyDbObjectId fieldId;
  if (VySmartPtr<VyDbObject> field = getField(propertyName, kVyDbForRead))
    fieldId = field->impl()->m_id;
  return removeField(fieldId);
}
