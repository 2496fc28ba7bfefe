#pragma once
// The index base: indexes of a block's entities (spatial, layer) kept in the block record's
// "ACAD_INDEX" dictionary, with the time they were last brought up to date; the operations around
// them (counting a block's indexes, attaching a filter to a block reference) and the per-block
// record of entities changed since the indexes were built.
#include <cstdint>

#include "kit/runtime/VyArray.h"
#include "kit/database/services/VyDbDate.h"
#include "kit/database/objects/VyDbObject.h"

class VyDbBlockTableRecord;
class VyDbBlockChangeRecord;
class VyDbFilter;
class VyDbFilteredBlockIterator;
class VyDbIndexUpdateData;

class VyDbIndex : public VyDbObject {
public:
  // Registered as "AcDbIndex" (DXF name "INDEX").
  VY_RX_DECLARE_MEMBERS(VyDbIndex);

  VyDbIndex();
  ~VyDbIndex() override;

  // ---- Index operations (the derived indexes supply them) ----
  // A new iterator (one reference for the caller) over the entities that pass the filter; the
  // base throws 4 "Not applicable".
  virtual VyDbFilteredBlockIterator* newIterator(const VyDbFilter* filter) const;
  // Rebuilds the whole index; nothing in the base.
  virtual void rebuildFull(VyDbIndexUpdateData* updateData);
  // Updates the index for the changed entities; nothing in the base.
  virtual void rebuildModified(VyDbBlockChangeRecord* changes);

  // When the index was last brought up to date (61 / 62).
  VyDbDate lastUpdatedAt() const;
  void setLastUpdatedAt(const VyDbDate& date);

  // False for an index outside a database; otherwise true unless the time stamp is earlier than
  // the database's last update in local time. The database does not offer that date yet: a
  // resident index throws 3 "Not implemented yet". 61 unless open for read.
  bool isUpToDate() const;
  // The comparison itself, with the database's last update (local time) given.
  bool isUpToDateAt(const VyDbDate& databaseUpdateLocal) const;

  // Attaches the filter to the block reference: the reference's extension dictionary (created
  // when missing; the reference must be open for write then) gets a hard-owning "ACAD_FILTER"
  // dictionary, and the filter goes in under "SPATIAL" for a spatial filter, else under an
  // anonymous key. An "ACAD_FILTER" entry of another class: 63 "Not that kind of class".
  static void addFilterToBlockReference(VyDbObject* blockReference, VyDbFilter* filter);

  // DWG: the Julian day and the milliseconds (clamped to the last one of the day when read).
  // DXF: subclass "AcDbIndex", group 40 the Julian fraction.
  VyResult readDwgFields(VyDbDwgFiler* filer) override;
  void writeDwgFields(VyDbDwgFiler* filer) const override;
  VyResult readDxfFields(VyDbDxfFiler* filer) override;
  void writeDxfFields(VyDbDxfFiler* filer) const override;

protected:
  // Derived indexes build the base on their own record (derived from the index record).
  explicit VyDbIndex(class VyDbIndexImpl* impl);
};

// The number of entries of the block's "ACAD_INDEX" dictionary; 0 without an extension dictionary
// or without that entry. An entry that is not a dictionary: 63 "Not that kind of class". Works on
// any object's extension dictionary (block records carry indexes).
int32_t vyDbIndexCount(const VyDbObject* block);
// The same as VyDbIndex::addFilterToBlockReference.
void vyDbAddFilter(VyDbObject* blockReference, VyDbFilter* filter);

// The ids of the entities of one block that changed since its indexes were built. A block record
// owns at most one (it deletes the record with itself or when it is replaced).
class VyDbBlockChangeRecord {
public:
  VY_HEAP_OPERATORS()
  // An empty record (both lists empty, the cursor at the start); owned by the caller.
  static VyDbBlockChangeRecord* create();
  ~VyDbBlockChangeRecord();
  VyDbBlockChangeRecord(const VyDbBlockChangeRecord&) = delete;
  VyDbBlockChangeRecord& operator=(const VyDbBlockChangeRecord&) = delete;

  // Records the id, unless its stub carries the flag 0x200000.
  void add(const VyDbObjectId& id);
  // Starts a walk: a list not being walked yet becomes a shared copy of the recorded ids; the
  // answer is the cursor (the position in that list).
  uint32_t start();
  // The id under the cursor; null past the end.
  VyDbObjectId current() const;
  // Whether the cursor is past the last id of the walk.
  bool done() const { return m_cursor >= m_working.length(); }
  // Moves the cursor to the next id.
  void step() {
    if (!done())
      ++m_cursor;
  }

  const VyArray<VyDbObjectId>& changedIds() const { return m_changed; }
  bool isAlive() const { return m_pSelf == this; }

  static constexpr uint32_t kStubNotRecorded = 0x200000u;

private:
  VyDbBlockChangeRecord();

  VyDbBlockChangeRecord* m_pSelf;
  VyArray<VyDbObjectId> m_changed;
  uint32_t m_cursor = 0;
  VyArray<VyDbObjectId> m_working;
  int32_t m_position = 0;
};

// The block's change record; with create, and with the database's index maintenance on, a
// missing record is made and stored in the block. The database does not tell its index
// maintenance state yet: creating a missing record through this form throws 3 "Not implemented
// yet". 61 unless the block is open for read.
VyDbBlockChangeRecord* vyDbBlockChangeRecordOf(VyDbBlockTableRecord* block, bool create);
// The same with the database's index maintenance state given by the caller (the block must be
// open for write when a record is made).
VyDbBlockChangeRecord* vyDbBlockChangeRecordOf(VyDbBlockTableRecord* block, bool create,
                                               bool indexMaintenanceOn);
