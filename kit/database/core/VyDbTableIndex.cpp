#include "kit/database/core/VyDbTableIndex.h"

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/dictionaries/VyDbDictionaryWithDefault.h"
#include "kit/database/tables/VyDbSymbolTable.h"
#include "kit/database/tables/VyDbSymbolTableRecord.h"
#include "kit/runtime/VyError.h"

namespace {

// The table opened for read; a null id or a failed open throws the open's error, an object of
// another class throws 63.
VySmartPtr<VyDbSymbolTable> tableIndexOpenTable(const VyDbObjectId& tableId) {
  VySmartPtr<VyDbObject> object = tableId.openOrThrow(kVyDbForRead);
  VyDbSymbolTable* table = VyDbSymbolTable::cast(object.get());
  if (!table)
    throw VyError_NotThatKindOfClass(object->runtimeClass(), VyDbSymbolTable::desc());
  return VySmartPtr<VyDbSymbolTable>(table);
}

uint16_t tableIndexOfName(const VyDbObjectId& tableId, const VyString& name) {
  return tableIndexOpenTable(tableId)->indexOfName(name);
}

VyDbObjectId tableIndexIdAt(const VyDbObjectId& tableId, uint16_t index,
                            const VyDbObjectId& fallbackId) {
  VySmartPtr<VyDbSymbolTable> table = tableIndexOpenTable(tableId);
  return vyDbTableRecordIdByIndex(table.get(), index, fallbackId);
}

} // namespace

uint16_t vyDbTableRecordIndex(const VyDbSymbolTable* table, const VyString& name) {
  if (!table)
    throw VyError(eInvalidInput);
  const uint16_t index = table->indexOfName(name);
  if (index == VyDbSymbolTable::kNoIndex)
    throw VyError(eInvalidKey);
  return index;
}

uint16_t vyDbLinetypeIndexByName(const VyString& name, const VyDbDatabase* database) {
  if (!database)
    return VyDbSymbolTable::kNoIndex;
  return tableIndexOfName(database->linetypeTableId(), name);
}

uint16_t vyDbLayerIndexByName(const VyString& name, const VyDbDatabase* database) {
  if (!database)
    return VyDbSymbolTable::kNoIndex;
  return tableIndexOfName(database->layerTableId(), name);
}

VyDbObjectId vyDbTableRecordIdByIndex(const VyDbSymbolTable* table, uint16_t index,
                                      const VyDbObjectId& fallbackId) {
  if (!table)
    return fallbackId;
  // Only an index the table does not have falls back; other errors (the table not open) are
  // the caller's fault and go up.
  try {
    return table->idAt(index);
  } catch (const VyError& e) {
    if (e.code() == eInvalidIndex)
      return fallbackId;
    throw;
  }
}

VyDbObjectId vyDbLinetypeIdByIndex(const VyDbDatabase* database, uint16_t index,
                                   const VyDbObjectId& fallbackId) {
  if (!database)
    return fallbackId;
  return tableIndexIdAt(database->linetypeTableId(), index, fallbackId);
}

VyDbObjectId vyDbLayerIdByIndex(const VyDbDatabase* database, uint16_t index,
                                const VyDbObjectId& fallbackId) {
  if (!database)
    return fallbackId;
  return tableIndexIdAt(database->layerTableId(), index, fallbackId);
}

VyDbObjectId vyDbPlotStyleIdByIndex(uint16_t index, const VyDbDatabase* database) {
  if (!database)
    return VyDbObjectId();
  const VyDbObjectId dictId = const_cast<VyDbDatabase*>(database)->plotStyleNameDictionaryId();
  if (dictId.isNull())
    return VyDbObjectId();
  VySmartPtr<VyDbObject> object = dictId.openOrThrow(kVyDbForRead);
  VyDbDictionaryWithDefault* dict = VyDbDictionaryWithDefault::cast(object.get());
  if (!dict)
    throw VyError_NotThatKindOfClass(object->runtimeClass(), VyDbDictionaryWithDefault::desc());
  const uint32_t count = dict->numEntries();
  if (index >= count)
    return dict->defaultId();
  // The entries in the order the file keeps them; the walk ends with the entries.
  VySmartPtr<VyDbDictionaryIterator> it = dict->newIterator(VyDbDictionary::kInsertionOrder);
  for (uint32_t i = 0; it && !it->done(); it->next(), ++i)
    if (i == index)
      return it->objectId();
  return dict->defaultId();
}
