// The drawing's field list: listed ids with their positions, its stored forms and the class
// record.
#include <map>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/dictionaries/VyDbFieldList.h"
#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/objects/VyDbFilingSupport.h"
#include "kit/database/objects/VyDbHandle.h"
#include "kit/database/objects/VyDbObjectImpl.h"
#include "kit/database/services/VyDbFilerController.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyString.h"

class VyDbFieldListImpl : public VyDbObjectImpl {
public:
  VyArray<VyDbObjectId> m_fieldIds;
  std::map<VyDbObjectId, uint32_t> m_indexOfId;
  bool m_flag = false;

  // Older formats: from release 13 with round-trip data kept (or after 2000) the object's own
  // step; otherwise the list leaves the named-objects dictionary.
  void prepareForOlderSave(VyDbObject* object, int32_t saveType, int32_t version) override;

  void clearIds() {
    m_fieldIds.setPhysicalLength(0);
    m_indexOfId.clear();
  }
  // Appends an id not yet listed.
  void appendId(const VyDbObjectId& id) {
    if (m_indexOfId.count(id))
      return;
    m_indexOfId.emplace(id, m_fieldIds.length());
    m_fieldIds.append(id);
  }
};

namespace {

const char16_t kFieldListIdSetMarker[] = u"AcDbIdSet";
const char16_t kFieldListMarker[] = u"AcDbFieldList";
const char16_t kFieldListRootKey[] = u"ACAD_FIELDLIST";
// Room reserved ahead of the ids actually read, whatever count a file claims.
constexpr uint32_t kFieldListReserveCap = 65535;

VySmartPtr<VyRxObject> fieldListPseudoConstructor() {
  return VySmartPtr<VyRxObject>(static_cast<VyRxObject*>(new VyDbFieldList()), kVyRxObjAttach);
}

VyDbFieldListImpl* fieldListData(const VyDbFieldList* list) {
  return static_cast<VyDbFieldListImpl*>(list->impl());
}

const VyDbFieldListImpl* fieldListReadable(const VyDbFieldList* list) {
  return static_cast<const VyDbFieldListImpl*>(list->checkReadable());
}

// The handles of a DXF list, turned into ids once the whole file is read.
class FieldListHandleResolver : public DxfLoadResolver {
public:
  FieldListHandleResolver(VyDbDatabase* db, const VyDbObjectId& listId)
      : m_db(db), m_listId(listId) {}
  VyArray<VyDbHandle> handles;

  void resolve() override {
    VySmartPtr<VyDbObject> opened = m_listId.tryOpenObject(kVyDbForWrite);
    VyDbFieldList* list = VyDbFieldList::cast(opened.get());
    if (list)
      fill(m_db, fieldListData(list), handles);
  }
  // Ids of objects that do not exist are dropped.
  static void fill(VyDbDatabase* db, VyDbFieldListImpl* impl, const VyArray<VyDbHandle>& hs) {
    if (!db)
      return;
    for (uint32_t i = 0; i < hs.length(); ++i) {
      const VyDbObjectId id = db->idForHandle(hs.at(i), false);
      if (id.isValid())
        impl->appendId(id);
    }
  }

private:
  VyDbDatabase* m_db;
  VyDbObjectId m_listId;
};

} // namespace

// ---- Class record -------------------------------------------------------------------------------

VY_RX_DEFINE_MEMBERS_NAMED(VyDbFieldList, VyDbObject, u"AcDbFieldList", fieldListPseudoConstructor,
                           vyDwgNumber(VyDwgRelease::k2004), 0, 1152, u"FIELDLIST",
                           u"ObjectDBX Classes", 384)

// ---- Data ---------------------------------------------------------------------------------------

VyDbFieldList::VyDbFieldList() : VyDbObject(new VyDbFieldListImpl()) {}

VyDbFieldList::~VyDbFieldList() = default;

uint32_t VyDbFieldList::fieldCount() const { return fieldListReadable(this)->m_fieldIds.length(); }

VyDbObjectId VyDbFieldList::fieldAt(uint32_t index) const {
  const VyDbFieldListImpl* d = fieldListReadable(this);
  if (index >= d->m_fieldIds.length())
    throw VyError(eInvalidIndex);
  return d->m_fieldIds.at(index);
}

bool VyDbFieldList::hasField(const VyDbObjectId& id) const {
  return fieldListReadable(this)->m_indexOfId.count(id) != 0;
}

void VyDbFieldList::addField(const VyDbObjectId& id) {
  if (fieldListData(this)->m_indexOfId.count(id))
    return;
  checkWritable();
  fieldListData(this)->appendId(id);
}

VyResult VyDbFieldList::removeField(const VyDbObjectId& id) {
  VyDbFieldListImpl* d = fieldListData(this);
  auto found = d->m_indexOfId.find(id);
  if (found == d->m_indexOfId.end())
    return eOk;
  checkWritable();
  const uint32_t at = found->second;
  d->m_indexOfId.erase(found);
  d->m_fieldIds.removeAt(at);
  for (uint32_t i = at; i < d->m_fieldIds.length(); ++i)
    d->m_indexOfId[d->m_fieldIds.at(i)] = i;
  return eOk;
}

// ---- Stored forms -------------------------------------------------------------------------------

VyResult VyDbFieldList::readDwgFields(VyDbDwgFiler* filer) {
  const VyResult r = VyDbObject::readDwgFields(filer);
  if (r != eOk)
    return r;
  VyDbFieldListImpl* d = fieldListData(this);
  d->clearIds();
  const int32_t count = filer->readInt32();
  d->m_flag = filer->readBool();
  if (count > 0)
    d->m_fieldIds.reserve(uint32_t(count) < kFieldListReserveCap ? uint32_t(count)
                                                                 : kFieldListReserveCap);
  // Each reference read consumes data; the filer ends a short record with its error.
  for (int32_t i = 0; i < count; ++i) {
    const VyDbObjectId id = filer->readSoftPointerId();
    if (id.isValid())
      d->appendId(id);
  }
  return eOk;
}

void VyDbFieldList::writeDwgFields(VyDbDwgFiler* filer) const {
  VyDbObject::writeDwgFields(filer);
  const VyDbFieldListImpl* d = fieldListReadable(this);
  filer->writeInt32(int32_t(d->m_fieldIds.length()));
  filer->writeBool(d->m_flag);
  for (uint32_t i = 0; i < d->m_fieldIds.length(); ++i)
    filer->writeSoftPointerId(d->m_fieldIds.at(i));
}

VyResult VyDbFieldList::readDxfFields(VyDbDxfFiler* filer) {
  const VyResult r = VyDbObject::readDxfFields(filer);
  if (r != eOk)
    return r;
  if (!filer->atSubclassData(kFieldListIdSetMarker))
    return eOk;
  VyDbFieldListImpl* d = fieldListData(this);
  d->clearIds();
  auto* resolver = new FieldListHandleResolver(filer->database(), d->m_id);
  resolver->addRef();
  // Every pass consumes one group; the end of the object ends the loop.
  int32_t code = 0;
  while (vyDbDxfNextField(filer, code, false)) {
    if (code == 330)
      resolver->handles.append(filer->readHandle());
  }
  if (filer->database() && !d->m_pDatabase)
    d->m_pDatabase = filer->database();
  VyDbFilerController* controller = filer->controller();
  try {
    if (controller && !d->m_id.isNull())
      controller->addResolver(resolver);
    else
      FieldListHandleResolver::fill(d->m_pDatabase, d, resolver->handles);
  } catch (...) {
    resolver->release();
    throw;
  }
  resolver->release();
  filer->atSubclassData(kFieldListMarker);
  return eOk;
}

void VyDbFieldList::writeDxfFields(VyDbDxfFiler* filer) const {
  VyDbObject::writeDxfFields(filer);
  const VyDbFieldListImpl* d = fieldListReadable(this);
  filer->writeSubclassMarker(VyString(kFieldListIdSetMarker));
  filer->writeInt32(90, int32_t(d->m_fieldIds.length()));
  for (uint32_t i = 0; i < d->m_fieldIds.length(); ++i)
    filer->writeObjectId(330, d->m_fieldIds.at(i));
  filer->writeSubclassMarker(VyString(kFieldListMarker));
}

bool vyDbFieldObjectKeptForOlderSave(VyDbObject* object, int32_t version) {
  constexpr int32_t kFieldOlderR12 = 16;
  constexpr int32_t kFieldOlderR2000 = 23;
  VyDbDatabase* db = object->database();
  VyDbHostAppServices* host = db ? db->getHostServices() : nullptr;
  const bool roundTrip = host && host->getSaveRoundTrip();
  if (version > kFieldOlderR12 && (roundTrip || version > kFieldOlderR2000))
    return true;
  const VyDbObjectId ownerId = object->getOwnerId();
  if (ownerId.isNull())
    return false;
  VySmartPtr<VyDbObject> owner = ownerId.openOrThrow(kVyDbForWrite);
  VyDbDictionary* dict = VyDbDictionary::cast(owner.get());
  if (!dict)
    throw VyError(eNotThatKindOfClass);
  dict->removeById(object->objectId());
  return false;
}

void VyDbFieldListImpl::prepareForOlderSave(VyDbObject* object, int32_t saveType, int32_t version) {
  // Releases 14 and older reach the own step only with round-trip data kept; the object that
  // stands in for the list there is the input/output module's, which makes none yet.
  if (vyDbFieldObjectKeptForOlderSave(object, version))
    VyDbObjectImpl::prepareForOlderSave(object, saveType, version);
}

// ---- The drawing's list -------------------------------------------------------------------------

VySmartPtr<VyDbFieldList> vyDbOpenFieldList(VyDbDatabase* database, bool create) {
  if (!database)
    return VySmartPtr<VyDbFieldList>();
  VySmartPtr<VyDbObject> rootObject =
      database->namedObjectsDictionaryId().tryOpenObject(kVyDbForWrite);
  VyDbDictionary* root = VyDbDictionary::cast(rootObject.get());
  if (!root)
    return VySmartPtr<VyDbFieldList>();
  VyDbObjectId listId = root->getIdByKey(VyString(kFieldListRootKey));
  if (listId.isNull()) {
    if (!create)
      return VySmartPtr<VyDbFieldList>();
    VySmartPtr<VyDbFieldList> made = VyDbFieldList::createObject();
    root->putEntry(VyString(kFieldListRootKey), made.get());
    return made;
  }
  rootObject.release();
  VySmartPtr<VyDbObject> opened = listId.tryOpenObject(kVyDbForWrite);
  VyDbFieldList* list = VyDbFieldList::cast(opened.get());
  return list ? VySmartPtr<VyDbFieldList>(list) : VySmartPtr<VyDbFieldList>();
}
