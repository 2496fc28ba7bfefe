// Cloned records join their destination table under names that do not clash; records of an
// external reference take bound or dependent names.
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/filers/VyDbIdMapping.h"
#include "kit/database/tables/VyDbSymbolTable.h"
#include "kit/database/tables/VyDbSymbolTableImpl.h"
#include "kit/database/tables/VyDbSymbolTableRecord.h"
#include "kit/database/tables/VyDbSymbolTableRecordImpl.h"
#include "kit/database/tables/VyDbSymbolTableSupport.h"
#include "kit/runtime/VyError.h"

namespace {

constexpr int32_t kSymCloneContextXrefBind = 3;
constexpr int32_t kSymCloneContextXrefResolve = 4;
constexpr int32_t kSymCloneContextXrefInsert = 9;

void symCloneOwnedByDatabase(VyDbSymbolTableRecord* clone, VyDbDatabase* db) {
  if (db && clone->isDatabaseResident())
    clone->setOwnerId(db->objectId());
}

VyString symCloneRecordNameOf(const VyDbObjectId& id) {
  VyString name;
  vyDbSymtabRecordName(id, name);
  return name;
}

// The table's add with the handling of names that are taken. True when the clone was added.
bool symCloneTryAdd(VyDbIdPair& pair, VyDbSymbolTable* table, VyDbIdMapping& idMap,
                    VyDbSymbolTableRecord* clone) {
  VyDbDatabase* destination = idMap.destinationDatabase();
  VyDbDatabase* origin = idMap.originDatabase();
  // At most one retry: the retry carries a generated, non-empty name.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      table->add(clone);
      return true;
    } catch (const VyError_DuplicateRecordName& e) {
      const VyDbObjectId existing = e.objectId();
      switch (idMap.duplicateRecordCloning()) {
      case VyDb::kDrcReplace:
        pair.setValue(existing);
        idMap.addPair(pair);
        // The clone takes the existing record's place (and id) in the table.
        clone->exchangeIdWith(existing, false, false);
        return false;
      case VyDb::kDrcXrefMangleName:
      case VyDb::kDrcMangleName:
        return false;
      default:
        pair.setValue(existing);
        pair.setIsCloned(false);
        idMap.addPair(pair);
        symCloneOwnedByDatabase(clone, destination);
        return false;
      }
    } catch (const VyError& e) {
      if (e.code() == eNotThatKindOfClass) {
        vyDbSymtabHost(origin)->warning(eNotThatKindOfClass, pair.key());
        pair.setValue(VyDbObjectId());
        pair.setIsCloned(false);
        idMap.addPair(pair);
        symCloneOwnedByDatabase(clone, destination);
        return false;
      }
      if (e.code() != eEmptyRecordName)
        throw;
      vyDbSymtabHost(origin)->warning(eEmptyRecordName, pair.key());
      const VyDbObjectId unnamed = table->getIdByName(VyString());
      if (!unnamed.isNull()) {
        pair.setValue(unnamed);
        pair.setIsCloned(false);
        idMap.addPair(pair);
        symCloneOwnedByDatabase(clone, destination);
        return true;
      }
      if (clone->isDatabaseResident())
        clone->setOwnerId(VyDbObjectId());
      VyString generated;
      if (idMap.deepCloneContext() == kSymCloneContextXrefResolve)
        generated = vyDbGeneratedName(pair.key()) + u"_XREF";
      else
        generated = vyDbGeneratedName(clone->isDatabaseResident() ? clone->objectId() : pair.key());
      clone->setName(generated);
    }
  }
  return false;
}

// Tries names made by composeCloneName with n = 0, 1, 2, ... until the clone is added. Each name
// differs, so the walk ends within one more try than the table has records; a record class that
// makes no such names is tried once.
bool symCloneAddNumbered(VyDbIdPair& pair, VyDbSymbolTable* table, VyDbIdMapping& idMap,
                         VyDbSymbolTableRecord* clone, int32_t context, int32_t mode,
                         const VyString& baseName, const VyString& prefix) {
  VyDbSymbolTableRecordImpl* d = clone->recordImpl();
  const uint64_t bound = static_cast<uint64_t>(table->numItems()) + 1;
  for (uint64_t n = 0; n <= bound; ++n) {
    const bool named =
        d->composeCloneName(context, mode, baseName, static_cast<int32_t>(n), prefix);
    if (symCloneTryAdd(pair, table, idMap, clone))
      return true;
    const VyDb::DuplicateRecordCloning drc = idMap.duplicateRecordCloning();
    if (!named || (drc != VyDb::kDrcXrefMangleName && drc != VyDb::kDrcMangleName))
      return false;
  }
  return false;
}

} // namespace

bool VyDbSymbolTableRecordImpl::composeCloneName(int32_t context, int32_t mode,
                                                 const VyString& baseName, int32_t number,
                                                 const VyString& prefix) {
  if (mode == VyDb::kDrcXrefMangleName && context == kSymCloneContextXrefResolve) {
    m_name = prefix + u"|" + baseName;
    return true;
  }
  if (mode == VyDb::kDrcUnmangleName) {
    VyString current = name();
    if (current.length() > 0 && current.getAt(0) == u'$') {
      const int32_t second = current.find(u'$', 1);
      if (second >= 1)
        current = current.mid(second + 1);
    }
    const int32_t bar = current.find(u'|', 1);
    if (bar >= 1)
      current = current.mid(bar + 1);
    m_name = current;
    return true;
  }
  VyString middle;
  middle.format(u"$%d$", number);
  m_name = prefix + middle + baseName;
  return true;
}

bool VyDbSymbolTableRecordImpl::addAsResolved(VyDbIdPair& pair, VyDbSymbolTable* table,
                                              VyDbIdMapping& idMap, VyDbSymbolTableRecord* record) {
  const bool added = symCloneTryAdd(pair, table, idMap, record);
  VySmartPtr<VyDbObject> value = pair.value().tryOpenObject(kVyDbForWrite);
  if (VyDbSymbolTableRecord* rec = VyDbSymbolTableRecord::cast(value.get())) {
    VyDbSymbolTableRecordImpl* d = rec->recordImpl();
    if (d->getFlags() & kDependent)
      d->setFlags(d->getFlags() | kResolved);
  }
  return added;
}

bool VyDbSymbolTableRecord::appendToOwner(VyDbIdPair& pair, VyDbObject* owner,
                                          VyDbIdMapping& idMap) {
  VyDbSymbolTable* table = VyDbSymbolTable::cast(owner);
  if (!table) {
    VyDbObject::attachCloneToOwner(pair, owner, idMap);
    return true;
  }
  checkWritable();
  VyDbSymbolTableRecordImpl* d = recordImpl();
  VyDbObjectId xref;
  idMap.xrefBlockId(xref);
  const int32_t context = idMap.deepCloneContext();
  if (!xref.isNull()) {
    switch (context) {
    case kSymCloneContextXrefBind:
      return symCloneAddNumbered(pair, table, idMap, this, kSymCloneContextXrefBind,
                                 VyDb::kDrcXrefMangleName, d->name(), symCloneRecordNameOf(xref));
    case kSymCloneContextXrefResolve:
      d->setXrefBlockId(xref, this);
      d->composeCloneName(kSymCloneContextXrefResolve, VyDb::kDrcXrefMangleName, d->name(), 0,
                          symCloneRecordNameOf(xref));
      return d->addAsResolved(pair, table, idMap, this);
    case kSymCloneContextXrefInsert:
      return symCloneTryAdd(pair, table, idMap, this);
    default:
      // Nothing is added in other contexts.
      return false;
    }
  }
  switch (idMap.duplicateRecordCloning()) {
  case VyDb::kDrcMangleName:
    return symCloneAddNumbered(pair, table, idMap, this, context, VyDb::kDrcMangleName, d->name(),
                               VyString());
  case VyDb::kDrcUnmangleName:
    d->composeCloneName(context, VyDb::kDrcUnmangleName, d->name(), 0, VyString());
    return symCloneTryAdd(pair, table, idMap, this);
  default:
    return symCloneTryAdd(pair, table, idMap, this);
  }
}

void VyDbSymbolTableRecord::attachCloneToOwner(VyDbIdPair& pair, VyDbObject* owner,
                                               VyDbIdMapping& idMap) {
  appendToOwner(pair, owner, idMap);
}

void VyDbSymbolTableRecordImpl::bindName(const VyDbIdPair& sourcePair, VyDbIdMapping& idMap,
                                         VyDbIdMapping& resultMap) {
  VyDbIdPair pair = sourcePair;
  VyDbIdPair result(m_id, m_id, true, true);
  const VyString baseName = symCloneRecordNameOf(pair.key());
  VySmartPtr<VyDbObject> self = m_id.openOrThrow(kVyDbForWrite, true);
  VyDbSymbolTableRecord* record = VyDbSymbolTableRecord::cast(self.get());
  if (!record)
    return;
  if (idMap.duplicateRecordCloning() == VyDb::kDrcXrefMangleName) {
    VyDbObjectId xref;
    idMap.xrefBlockId(xref);
    const VyString prefix = symCloneRecordNameOf(xref);
    VySmartPtr<VyDbObject> owner = record->getOwnerId().tryOpenObject(kVyDbForRead, true);
    const VyDbSymbolTable* table = VyDbSymbolTable::cast(owner.get());
    // Each try is a new name: one more try than the table has records always finds a free one.
    const uint64_t bound = (table ? table->numItems() : 0) + 1ull;
    for (uint64_t n = 0; n <= bound; ++n) {
      VyString name;
      name.format(u"%ls$%d$%ls", prefix.c_str(), static_cast<int>(n), baseName.c_str());
      try {
        record->setName(name);
        break;
      } catch (const VyError_DuplicateRecordName&) {
        if (n == bound)
          throw;
      }
    }
  } else {
    try {
      record->setName(baseName);
    } catch (const VyError_DuplicateRecordName& e) {
      pair.setValue(e.objectId());
      idMap.addPair(pair);
      result.setValue(e.objectId());
      result.setIsCloned(false);
      if (VyDbDatabase* db = idMap.destinationDatabase())
        record->setOwnerId(db->objectId());
    }
  }
  resultMap.addPair(result);
}
