// The index base, the index count of a block, attaching filters and the block change record.
#include "kit/database/blocks/VyDbIndex.h"
#include "kit/database/filers/VyDbDwgRelease.h"

#include "kit/database/core/VyDbDatabase.h"

#include "kit/database/blocks/VyDbBlockTableRecord.h"
#include "kit/database/blocks/VyDbFilter.h"
#include "kit/database/blocks/VyDbIndexImpl.h"
#include "kit/database/blocks/VyDbSpatialFilter.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/objects/VyDbFilingSupport.h"
#include "kit/database/objects/VyDbObjectExtDict.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"

namespace {

VySmartPtr<VyRxObject> dbIndexPseudoConstructor() {
  return VySmartPtr<VyRxObject>(static_cast<VyRxObject*>(new VyDbIndex()), kVyRxObjAttach);
}

const VyDbIndexImpl* dbIndexReadable(const VyDbIndex* index) {
  return static_cast<const VyDbIndexImpl*>(index->checkReadable());
}

VyDbIndexImpl* dbIndexData(const VyDbIndex* index) {
  return static_cast<VyDbIndexImpl*>(index->impl());
}

// The dictionary under the key of an open dictionary, opened in the mode; null when absent. An
// entry of another class throws 63.
VySmartPtr<VyDbDictionary> dbIndexSubDictionary(const VyDbDictionary* dict, const char16_t* key,
                                                VyDbOpenMode mode) {
  VySmartPtr<VyDbObject> entry = dict->getAtAndOpen(VyString(key), mode);
  if (!entry)
    return VySmartPtr<VyDbDictionary>();
  VyDbDictionary* sub = VyDbDictionary::cast(entry.get());
  if (!sub)
    throw VyError_NotThatKindOfClass(entry->runtimeClass(), VyDbDictionary::desc());
  return VySmartPtr<VyDbDictionary>(sub);
}

} // namespace

// ---- Class record -------------------------------------------------------------------------------

VY_RX_DEFINE_MEMBERS_NAMED(VyDbIndex, VyDbObject, u"AcDbIndex", dbIndexPseudoConstructor,
                           vyDwgNumber(VyDwgRelease::kR14Beta), 0, 0, u"INDEX", u"AutoCAD 2000",
                           0x180)

// ---- The index --------------------------------------------------------------------------------

VyDbIndex::VyDbIndex() : VyDbObject(new VyDbIndexImpl()) {}
VyDbIndex::VyDbIndex(VyDbIndexImpl* impl) : VyDbObject(impl) {}
VyDbIndex::~VyDbIndex() = default;

VyDbFilteredBlockIterator* VyDbIndex::newIterator(const VyDbFilter*) const {
  throw VyError(eNotApplicable);
}

void VyDbIndex::rebuildFull(VyDbIndexUpdateData*) {}

void VyDbIndex::rebuildModified(VyDbBlockChangeRecord*) {}

VyDbDate VyDbIndex::lastUpdatedAt() const { return dbIndexReadable(this)->m_lastUpdated; }

void VyDbIndex::setLastUpdatedAt(const VyDbDate& date) {
  checkWritable();
  dbIndexData(this)->m_lastUpdated = date;
}

bool VyDbIndex::isUpToDate() const {
  checkReadable();
  const VyDbDatabase* db = database();
  if (!db)
    return false;
  return isUpToDateAt(db->getTDUPDATE());
}

bool VyDbIndex::isUpToDateAt(const VyDbDate& databaseUpdateLocal) const {
  return !(dbIndexReadable(this)->m_lastUpdated < databaseUpdateLocal);
}

VyResult VyDbIndex::readDwgFields(VyDbDwgFiler* filer) {
  const VyResult r = VyDbObject::readDwgFields(filer);
  if (r != eOk)
    return r;
  const uint32_t day = uint32_t(filer->readInt32());
  const uint32_t ms = uint32_t(filer->readInt32());
  dbIndexData(this)->m_lastUpdated.setClampedJulianDate(day, ms);
  return eOk;
}

void VyDbIndex::writeDwgFields(VyDbDwgFiler* filer) const {
  VyDbObject::writeDwgFields(filer);
  const VyDbDate& d = dbIndexData(this)->m_lastUpdated;
  filer->writeInt32(int32_t(d.julianDay()));
  filer->writeInt32(int32_t(d.msecsPastMidnight()));
}

VyResult VyDbIndex::readDxfFields(VyDbDxfFiler* filer) {
  const VyResult r = VyDbObject::readDxfFields(filer);
  if (r != eOk)
    return r;
  if (!filer->atSubclassData(u"AcDbIndex"))
    return eOk;
  VyDbIndexImpl* d = dbIndexData(this);
  int32_t code = 0;
  while (vyDbDxfNextField(filer, code, false)) {
    // A stamp that is no date (negative, too large, not a number) leaves the date as it was.
    if (code == 40)
      d->m_lastUpdated.setJulianFraction(filer->readDouble());
  }
  return eOk;
}

void VyDbIndex::writeDxfFields(VyDbDxfFiler* filer) const {
  VyDbObject::writeDxfFields(filer);
  filer->writeSubclassMarker(VyString(u"AcDbIndex"));
  filer->writeDouble(40, dbIndexData(this)->m_lastUpdated.julianFraction());
}

// ---- Around indexes -----------------------------------------------------------------------------

int32_t vyDbIndexCount(const VyDbObject* block) {
  if (!block)
    throw VyError(eNullObjectPointer);
  const VyDbObjectId extId = block->getExtensionDictionaryId();
  if (extId.isNull())
    return 0;
  VySmartPtr<VyDbObject> extObj = extId.tryOpenObject(kVyDbForRead);
  if (!extObj)
    return 0;
  const VyDbDictionary* ext = VyDbDictionary::cast(extObj.get());
  if (!ext)
    throw VyError_NotThatKindOfClass(extObj->runtimeClass(), VyDbDictionary::desc());
  VySmartPtr<VyDbDictionary> indexes = dbIndexSubDictionary(ext, u"ACAD_INDEX", kVyDbForRead);
  return indexes ? int32_t(indexes->entryCount()) : 0;
}

void VyDbIndex::addFilterToBlockReference(VyDbObject* blockReference, VyDbFilter* filter) {
  if (!blockReference || !filter)
    throw VyError(eNullObjectPointer);
  VyDbObjectId extId = blockReference->getExtensionDictionaryId();
  if (extId.isNull() || extId.isErased()) {
    vyDbCreateExtensionDictionary(blockReference);
    extId = blockReference->getExtensionDictionaryId();
  }
  VySmartPtr<VyDbObject> extObj = extId.openOrThrow(kVyDbForWrite);
  VyDbDictionary* ext = VyDbDictionary::cast(extObj.get());
  if (!ext)
    throw VyError_NotThatKindOfClass(extObj->runtimeClass(), VyDbDictionary::desc());
  VySmartPtr<VyDbDictionary> filters = dbIndexSubDictionary(ext, u"ACAD_FILTER", kVyDbForWrite);
  if (!filters) {
    filters = VySmartPtr<VyDbDictionary>(new VyDbDictionary(), kVyRxObjAttach);
    filters->setTreatElementsAsHard(true);
    ext->putEntry(VyString(u"ACAD_FILTER"), filters.get());
  }
  const bool spatial = VyDbSpatialFilter::cast(filter) != nullptr;
  filters->putEntry(VyString(spatial ? u"SPATIAL" : u"*A"), filter);
}

void vyDbAddFilter(VyDbObject* blockReference, VyDbFilter* filter) {
  VyDbIndex::addFilterToBlockReference(blockReference, filter);
}

// ---- Block change record ------------------------------------------------------------------------

VyDbBlockChangeRecord::VyDbBlockChangeRecord() : m_pSelf(this) {}

VyDbBlockChangeRecord::~VyDbBlockChangeRecord() { m_pSelf = nullptr; }

VyDbBlockChangeRecord* VyDbBlockChangeRecord::create() { return new VyDbBlockChangeRecord(); }

void VyDbBlockChangeRecord::add(const VyDbObjectId& id) {
  const VyDbStub* stub = id.stub();
  if (stub && stub->hasFlags(kStubNotRecorded))
    return;
  m_changed.append(id);
}

uint32_t VyDbBlockChangeRecord::start() {
  if (m_working.isEmpty()) {
    m_working = m_changed;
    m_cursor = 0;
  }
  return m_cursor;
}

VyDbObjectId VyDbBlockChangeRecord::current() const {
  return done() ? VyDbObjectId() : m_working[m_cursor];
}

VyDbBlockChangeRecord* vyDbBlockChangeRecordOf(VyDbBlockTableRecord* block, bool create) {
  if (!block)
    throw VyError(eNullObjectPointer);
  block->checkReadable();
  if (VyDbBlockChangeRecord* record = block->blockChangeRecord())
    return record;
  if (!create)
    return nullptr;
  // Whether the database maintains indexes is not offered by the database yet.
  throw VyError(eNotImplementedYet);
}

VyDbBlockChangeRecord* vyDbBlockChangeRecordOf(VyDbBlockTableRecord* block, bool create,
                                               bool indexMaintenanceOn) {
  if (!block)
    throw VyError(eNullObjectPointer);
  block->checkReadable();
  if (VyDbBlockChangeRecord* record = block->blockChangeRecord())
    return record;
  if (!create || !indexMaintenanceOn)
    return nullptr;
  VyDbBlockChangeRecord* record = VyDbBlockChangeRecord::create();
  block->setBlockChangeRecord(record);
  return record;
}
