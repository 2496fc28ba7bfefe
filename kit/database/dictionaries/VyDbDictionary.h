#pragma once
// The database object that maps text keys to object ids and owns the objects it maps. Keys
// compare without regard to case but keep the case they were given in; entries are kept both in
// insertion order (which DWG files store) and in key order (which DXF files and lookups use).
#include <cstdint>

#include "kit/database/objects/VyDbObject.h"
#include "kit/database/objects/VyDbObjectId.h"
#include "kit/database/objects/VyDbOpenMode.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxIterator.h"
#include "kit/runtime/VyString.h"

class VyDbDictionaryImpl;
class VyDbAuditInfo;
class VyDbDwgFiler;
class VyDbDxfFiler;

// A cursor over the entries of a dictionary. It starts on the first entry (if any). Entries whose
// object is erased (tombstones included) are skipped.
class VyDbDictionaryIterator : public VyRxIterator {
public:
  VY_RX_DECLARE_MEMBERS(VyDbDictionaryIterator);

  // The entry's object opened for read (null when it does not open).
  VySmartPtr<VyRxObject> object() const override = 0;
  // The key of the current entry.
  virtual VyString name() const = 0;
  // The entry's object opened in the mode; the result code of the open, the object in out.
  virtual VyResult getObject(VySmartPtr<VyDbObject>& out, VyDbOpenMode mode) const = 0;
  virtual VyDbObjectId objectId() const = 0;
  // Moves to the entry that holds the id; false (position unchanged) when none does.
  virtual bool seek(const VyDbObjectId& id) = 0;
  // Iterators cannot be copied: 4 "Not applicable".
  void copyFrom(const VyRxObject* source) override;
};

class VyDbDictionary : public VyDbObject {
public:
  // Registered as "AcDbDictionary" (DXF name "DICTIONARY", DWG fixed type 42).
  VY_RX_DECLARE_MEMBERS(VyDbDictionary);

  // Iteration orders of createIterator / newIterator.
  enum IterationOrder : int32_t { kKeyOrder = 0, kInsertionOrder = 1 };

  // Empty, merge style 1, not a hard owner; open for write, not resident.
  VyDbDictionary();
  ~VyDbDictionary() override;

  // ---- Readers (61 "Not opened for read" unless open) ----
  // The entry's id; the null id and 26 "Key not found" in *result when absent.
  VyDbObjectId getIdByKey(const VyString& key, VyResult* result = nullptr) const;
  // The entry's object opened in the mode (erased objects are not opened); null when the key is
  // absent or the open fails.
  VySmartPtr<VyDbObject> getAtAndOpen(const VyString& key, VyDbOpenMode mode) const;
  bool hasKey(const VyString& key) const;
  bool hasId(const VyDbObjectId& id) const;
  // The key of the entry holding the id; empty when absent.
  VyString keyOfId(const VyDbObjectId& id) const;
  // Number of live entries.
  uint32_t entryCount() const;
  // kKeyOrder: key order; any other value: insertion order.
  VySmartPtr<VyDbDictionaryIterator> createIterator(int32_t order = kKeyOrder) const;
  bool isTreatElementsAsHard() const;
  // A key not yet in use made from the file-name part of the text, at most maxLength long.
  VyString suggestName(const VyString& text, int32_t maxLength) const;

  // ---- Changers (62 "Not opened for write" unless open for write) ----
  // Adds the object under the key, or replaces (and erases) the object the key held. A key
  // starting with "*" (or an empty key) gets a fresh anonymous key "*A<n>". The dictionary
  // becomes the object's owner and one of its persistent reactors. Null object: 24; an object
  // without id given to a dictionary outside any database: 138. Returns the object's id.
  VyDbObjectId putEntry(const VyString& key, VyDbObject* object);
  // Removes the entry and returns its id (null, nothing changed, when absent). The object is
  // neither erased nor re-owned.
  VyDbObjectId removeByKey(const VyString& key);
  void removeById(const VyDbObjectId& id);
  // False when the new key is empty, the old key is absent or the new key is taken.
  bool renameEntry(const VyString& oldKey, const VyString& newKey);
  void setTreatElementsAsHard(bool hard);
  // The anonymous-key step of putEntry: "*..." becomes "*A<counter+1>"; other keys unchanged.
  VyString makeAnonymousKey(const VyString& key);

  // Duplicate-record cloning style (0..5). Neither checks the open state; any value is stored.
  virtual int32_t mergeStyle() const;
  virtual void setMergeStyle(int32_t style);

  // ---- Familiar forms of the operations above ----
  VyResult getAt(const VyString& key, VyDbObjectId& id) const;
  VyDbObjectId getAt(const VyString& key) const;
  VyResult getAt(const VyString& key, VySmartPtr<VyDbObject>& object, VyDbOpenMode mode) const;
  VyResult setAt(const VyString& key, VyDbObject* value, VyDbObjectId& outId);
  VyDbObjectId setAt(const VyString& key, VyDbObject* value) { return putEntry(key, value); }
  // eOk, or 26 "Key not found" when absent.
  VyResult remove(const VyString& key);
  VyResult remove(const VyString& key, VyDbObjectId& removedId);
  VyResult remove(const VyDbObjectId& id);
  bool has(const VyString& key) const { return hasKey(key); }
  bool has(const VyDbObjectId& id) const { return hasId(id); }
  // eOk, or 26 "Key not found" (name emptied) when no entry holds the id.
  VyResult nameAt(const VyDbObjectId& id, VyString& name) const;
  uint32_t numEntries() const { return entryCount(); }
  VySmartPtr<VyDbDictionaryIterator> newIterator(int32_t order = kKeyOrder) const {
    return createIterator(order);
  }
  bool setName(const VyString& oldKey, const VyString& newKey) {
    return renameEntry(oldKey, newKey);
  }
  void setTreatElementsAsHardOwnership(bool hard) { setTreatElementsAsHard(hard); }

  // ---- Filing ----
  VyResult readDwgFields(VyDbDwgFiler* filer) override;
  void writeDwgFields(VyDbDwgFiler* filer) const override;
  VyResult readDxfFields(VyDbDxfFiler* filer) override;
  void writeDxfFields(VyDbDxfFiler* filer) const override;

  // Replays an undo record of the dictionary; records of another class go to the base.
  VyResult applyPartialUndo(VyDbDwgFiler* filer, const VyRxClass* classTag) override;

  // The audit (VyDbObject::audit) checks, after the extended data, the merge style, repeated
  // references and entries that do not open; fixing repairs each: merge style 1, entries removed.

  // An erased entry object leaves the dictionary (12 unless open for notify).
  void erased(const VyDbObject* object, bool erasing) override;

  VyDbDictionaryImpl* dictImpl() const;

protected:
  explicit VyDbDictionary(VyDbDictionaryImpl* impl);
  // Adopts the entries of a new dictionary after it was first built (reactors, erased entries).
  void subClose() override;
};
