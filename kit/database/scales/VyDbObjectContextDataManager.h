#pragma once
// The per-object store of context data: one sub-manager per context collection (for instance
// "ACDB_ANNOTATIONSCALES"), each holding the object's context-data records with the id of the
// stored copy in the object's extension dictionary. In memory the sub-managers hold their own
// copies; saveToDb writes them back into the dictionaries "AcDbContextDataManager" / <collection>,
// loadFromDb reloads them. The transfer record carries the store through copy, undo and clone
// filers.
#include <cstdint>

#include "kit/runtime/VyArray.h"
#include "kit/database/objects/VyDbObjectId.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VySmartPtr.h"
#include "kit/runtime/VyString.h"

class VyDbObject;
class VyDbDwgFiler;
class VyDbObjectContext;
class VyDbObjectContextData;
class VyDbObjectContextDataManagerImpl;

// One entry of a sub-manager: the stored object's id (null while not stored) and the in-memory
// data.
struct VyDbContextDataEntry {
  VyDbObjectId storedId;
  VySmartPtr<VyDbObjectContextData> data;
};

class VyDbContextDataSubManager {
public:
  explicit VyDbContextDataSubManager(const VyString& collectionName);
  virtual ~VyDbContextDataSubManager();
  VyDbContextDataSubManager(const VyDbContextDataSubManager&) = delete;
  VyDbContextDataSubManager& operator=(const VyDbContextDataSubManager&) = delete;

  const VyString& collectionName() const { return m_collectionName; }
  VyDbObjectId storageId() const { return m_storageId; }
  void setStorageId(const VyDbObjectId& id) { m_storageId = id; }

  // The first entry whose data's context has the identifier; -1 when none.
  int32_t findIndex(int64_t uniqueIdentifier) const;
  bool hasContext(const VyDbObjectContext* context) const;
  // Null when absent (or no context given).
  VySmartPtr<VyDbObjectContextData> getContextData(const VyDbObjectContext* context) const;
  // A resident record is copied (the copy keeps the record's context and the entry its id); a
  // record with no context is not added. A record outside a database is held as it is. Anything
  // that is not context data throws 63 "Not that kind of class".
  void addContextData(VyDbObjectContextData* data);
  // Erases the stored object and drops the entry; a removed default passes the flag to the first
  // remaining entry. 26 "Key not found" when absent.
  virtual VyResult removeContextData(const VyDbObjectContext* context);
  // Exactly the entries of that context become the default. 26 "Key not found" when absent.
  VyResult setDefaultContext(const VyDbObjectContext* context);
  // The first entry's data with the default flag, or null.
  VySmartPtr<VyDbObjectContextData> getDefaultContextData() const;
  uint32_t count() const { return m_entries.length(); }
  // eraseAll: every stored object is erased and no entry stays. Otherwise the default entry (the
  // last with the flag) stays alone at position 0 and the other stored objects are erased.
  void removeAllContextData(bool eraseAll);

  // Direct access for the manager, its loaders and the entity code.
  VyArray<VyDbContextDataEntry>& entries() { return m_entries; }
  const VyArray<VyDbContextDataEntry>& entries() const { return m_entries; }
  // 28 "Invalid index" outside the entries.
  const VyDbContextDataEntry& entryAt(uint32_t index) const;
  void appendEntry(const VyDbObjectId& storedId, VyDbObjectContextData* data);

private:
  VyString m_collectionName;
  VyDbObjectId m_storageId;
  VyArray<VyDbContextDataEntry> m_entries;
};

// Walks the entries of one sub-manager (none: empty at once).
class VyDbContextDataSubManagerIterator {
public:
  explicit VyDbContextDataSubManagerIterator(const VyDbContextDataSubManager* subManager)
      : m_pSub(subManager) {}
  bool done() const { return !m_pSub || m_index >= m_pSub->count(); }
  // False when already at the end.
  bool next();
  // Null at the end.
  VySmartPtr<VyDbObjectContextData> current() const;

private:
  const VyDbContextDataSubManager* m_pSub;
  uint32_t m_index = 0;
};

class VyDbObjectContextDataManager {
public:
  VyDbObjectContextDataManager();
  virtual ~VyDbObjectContextDataManager();
  VyDbObjectContextDataManager(const VyDbObjectContextDataManager&) = delete;
  VyDbObjectContextDataManager& operator=(const VyDbObjectContextDataManager&) = delete;

  // The sub-manager of the collection (exact name), or null.
  virtual VyDbContextDataSubManager* getSubManager(const VyString& collectionName) const;
  // Takes ownership on success; 27 "Duplicate key" (nothing changed, the caller keeps it) when
  // one of that collection exists, 5 "Invalid input" for null.
  VyResult addSubManager(VyDbContextDataSubManager* subManager);
  // Number of sub-managers and the one at a position in name order (28 outside).
  uint32_t subManagerCount() const;
  VyDbContextDataSubManager* subManagerAt(uint32_t index) const;
  VyDbObjectId storageId() const;

  // Creates the storage dictionaries in the object's extension dictionary.
  void prepareStorage(VyDbObject* object);
  // Writes the in-memory records into the extension dictionary. 138 "Object not in Database"
  // for an object outside a database.
  VyResult saveToDb(VyDbObject* object);
  // Reloads the records from the extension dictionary.
  void loadFromDb(VyDbObject* object);

  // The transfer record for in-memory filers (the entity writes the leading "has manager" flag).
  VyResult writeTransfer(VyDbDwgFiler* filer) const;
  // Replaces the whole content. Counts beyond what the filer holds throw 83 "Object improperly
  // read"; a class that is not context data throws 63.
  VyResult readTransfer(VyDbObject* object, VyDbDwgFiler* filer);

private:
  VyDbObjectContextDataManagerImpl* m_pImpl;
};
