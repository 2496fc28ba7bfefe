// Registered-application records, the registration of an application name and the audit of the
// "ACAD" record.
#include "kit/database/tables/VyDbRegAppTableRecord.h"
#include "kit/database/filers/VyDbDwgRelease.h"

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/objects/VyDbFixedTypes.h"
#include "kit/database/objects/VyDbRxMembers.h"
#include "kit/database/tables/VyDbSymbolTable.h"
#include "kit/database/tables/VyDbSymbolTableImpl.h"
#include "kit/database/tables/VyDbSymbolTableRecordImpl.h"
#include "kit/database/tables/VyDbSymbolTableSupport.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"

namespace {

class RegAppRecordImpl : public VyDbSymbolTableRecordImpl {
public:
  // An application never depends on an external reference and never takes a bound name.
  void setXrefBlockId(const VyDbObjectId&, VyDbSymbolTableRecord*) override {}
  bool composeCloneName(int32_t, int32_t, const VyString&, int32_t, const VyString&) override {
    return false;
  }
  void bindName(const VyDbIdPair&, VyDbIdMapping&, VyDbIdMapping&) override {}

  uint8_t m_dwgOnly = 0;
};

RegAppRecordImpl* regAppData(const VyDbRegAppTableRecord* r) {
  return static_cast<RegAppRecordImpl*>(r->impl());
}

VySmartPtr<VyRxObject> regAppPseudoConstructor() {
  return VySmartPtr<VyRxObject>(static_cast<VyRxObject*>(new VyDbRegAppTableRecord()),
                                kVyRxObjAttach);
}

// Reads 2 (name) and 70 (flags) up to the end of the current part.
void regAppReadNameAndFlags(VyDbRegAppTableRecord* record, VyDbDxfFiler* filer, bool r12) {
  RegAppRecordImpl* d = regAppData(record);
  for (;;) {
    const int32_t code = filer->nextItem();
    const bool end = r12 ? (code == 0 || code == 1001)
                         : (code == 0 || code == 100 || code == 101 || code == 1001);
    if (end) {
      filer->pushBackItem();
      return;
    }
    if (code == 2) {
      d->m_name = filer->readString();
      vyDbSymtabNoteFileName(record->database(), d->m_name);
    } else if (code == 70) {
      d->setFlags(static_cast<uint8_t>(filer->readInt16()));
    }
  }
}

} // namespace

VY_DB_DEFINE_MEMBERS_FIXED_TYPE(VyDbRegAppTableRecord, VyDbSymbolTableRecord,
                                VyDbFixedType::kRegAppTableRecord, regAppPseudoConstructor,
                                u"AcDbRegAppTableRecord", u"APPID", vyDwgNumber(VyDwgRelease::kR13),
                                0, 0, 387)

VyDbRegAppTableRecord::VyDbRegAppTableRecord() : VyDbSymbolTableRecord(new RegAppRecordImpl()) {}
VyDbRegAppTableRecord::~VyDbRegAppTableRecord() = default;

uint8_t VyDbRegAppTableRecord::dwgOnlyValue() const {
  checkReadable();
  return regAppData(this)->m_dwgOnly;
}

VyResult VyDbRegAppTableRecord::subErase(bool erasing) {
  if (erasing) {
    const VyDbObjectId acad = vyDbRegAppAcadId(database());
    if (!acad.isNull() && acad == objectId())
      return eObjectCantBeErased;
  }
  return VyDbSymbolTableRecord::subErase(erasing);
}

VyResult VyDbRegAppTableRecord::readDwgFields(VyDbDwgFiler* filer) {
  const VyResult r = VyDbSymbolTableRecord::readDwgFields(filer);
  if (r != eOk)
    return r;
  regAppData(this)->m_dwgOnly = filer->readUInt8();
  return eOk;
}

void VyDbRegAppTableRecord::writeDwgFields(VyDbDwgFiler* filer) const {
  VyDbSymbolTableRecord::writeDwgFields(filer);
  filer->writeUInt8(regAppData(this)->m_dwgOnly);
}

VyResult VyDbRegAppTableRecord::readDxfFields(VyDbDxfFiler* filer) {
  const VyResult r = VyDbSymbolTableRecord::readDxfFields(filer);
  if (r != eOk)
    return r;
  regAppData(this)->m_dwgOnly = 0;
  if (filer->atSubclassData(u"AcDbRegAppTableRecord"))
    regAppReadNameAndFlags(this, filer, false);
  return eOk;
}

VyResult VyDbRegAppTableRecord::readDxfFieldsR12(VyDbDxfFiler* filer) {
  checkWritable();
  regAppData(this)->m_dwgOnly = 0;
  if (filer->nextItem() == 0) {
    filer->pushBackItem();
    return eOk;
  }
  filer->pushBackItem();
  regAppReadNameAndFlags(this, filer, true);
  return eOk;
}

// ---- Database services --------------------------------------------------------------------------

VyDbObjectId vyDbRegAppAcadId(const VyDbDatabase* database) {
  if (!database)
    return VyDbObjectId();
  VySmartPtr<VyDbObject> obj = database->regAppTableId().tryOpenObject(kVyDbForRead);
  const VyDbSymbolTable* table = VyDbSymbolTable::cast(obj.get());
  return table ? table->getIdByName(VyString(u"ACAD")) : VyDbObjectId();
}

bool vyDbRegisterAppName(VyDbDatabase* database, const VyString& name) {
  if (!database)
    throw VyError(eNoDatabase);
  VySmartPtr<VyDbObject> obj = database->regAppTableId().tryOpenObject(kVyDbForRead);
  VyDbSymbolTable* table = VyDbSymbolTable::cast(obj.get());
  if (!table)
    throw VyError(eNoDatabase);
  if (table->has(name))
    return false;
  VySmartPtr<VyDbRegAppTableRecord> record = VyDbRegAppTableRecord::createObject();
  record->setName(name);
  if (name.isEmpty())
    throw VyError(eEmptyRecordName);
  table->promoteToWrite();
  table->add(record.get());
  return true;
}

void vyDbRegAppCheckAcadFirst(const VyDbObjectId& tableId, VyDbAuditInfo* audit) {
  VySmartPtr<VyDbObject> obj = tableId.openOrThrow(kVyDbForRead);
  VyDbSymbolTable* table = VyDbSymbolTable::cast(obj.get());
  if (!table)
    throw VyError_NotThatKindOfClass(obj->runtimeClass(), VyDbSymbolTable::desc());
  const VyDbDatabase* db = table->database();
  const bool repair = !audit || audit->fixErrors();
  int32_t errors = 0;
  const VyString acadName(u"ACAD");
  VyDbObjectId acad = table->getIdByName(acadName);
  if (acad.isNull()) {
    ++errors;
    if (audit)
      audit->printError(table, vyDbSymtabMessage(db, eRegAppAcadMissing, u"RegApp ACAD missing"),
                        vyDbSymtabMessage(db, eInvalid, u"Invalid"),
                        vyDbSymtabMessage(db, eCreated, u"Created"));
    if (repair) {
      VySmartPtr<VyDbRegAppTableRecord> record = VyDbRegAppTableRecord::createObject();
      record->setName(acadName);
      table->promoteToWrite();
      acad = table->add(record.get());
    }
  }
  if (!acad.isNull()) {
    uint32_t at = 0;
    const VyDbSymbolTableImpl* d = table->tableImpl();
    if (d->m_items.find(acad, at) && at != 0) {
      ++errors;
      if (audit)
        audit->printError(table,
                          vyDbSymtabMessage(db, eRegAppAcadHasInvalidIndex,
                                            u"RegApp ACAD has invalid index %d",
                                            static_cast<int>(at)),
                          vyDbSymtabMessage(db, eNotInteger, u"Not %d", 0),
                          vyDbSymtabMessage(db, eSetToInteger, u"Set to %d", 0));
      if (repair) {
        table->promoteToWrite();
        table->moveToFront(acad);
      }
    }
  }
  if (audit) {
    audit->countErrorsFound(errors);
    if (repair)
      audit->countErrorsFixed(errors);
  }
}
