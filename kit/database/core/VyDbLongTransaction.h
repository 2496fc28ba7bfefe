#pragma once
// The long transaction: the record of one in-place edit of a block's contents inside another
// block. It keeps where the objects came from and went to, the work set (the objects taking part,
// each with a small flag set), the id map of the check-out and what must be put back when the
// edit ends. It lives in the destination database only while the edit is open and is never saved
// in drawing files: its fields are filed for undo only.
#include <cstdint>

#include "kit/database/objects/VyDbObject.h"
#include "kit/database/objects/VyDbObjectId.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxObject.h"
#include "kit/runtime/VySmartPtr.h"

class VyDbDatabase;
class VyDbDwgFiler;
class VyDbIdMapping;
class VyDbLongTransactionImpl;
class VyString;

// A cursor over the work set of a long transaction, in id order. It keeps its own copy of the
// entries, so it stays valid when the long transaction changes or closes.
class VyDbLongTransWorkSetIterator : public VyRxObject {
public:
  // Registered as "VyDbLongTransWorkSetIterator" (parent VyRxObject).
  VY_RX_DECLARE_MEMBERS(VyDbLongTransWorkSetIterator);

  // Goes to the first matching entry: one that is a member (or non-members are included) and is
  // not removed (or removed entries are included).
  virtual void start(bool includeRemoved = false, bool includeNonMembers = false) = 0;
  virtual bool done() const = 0;
  // Steps to the next matching entry.
  virtual void next() = 0;
  // The current id; null at the end.
  virtual VyDbObjectId objectId() const = 0;
  virtual bool curObjectIsErased() const = 0;
  virtual bool curObjectIsRemoved() const = 0;
  virtual bool curObjectIsMember() const = 0;
};

class VyDbLongTransaction : public VyDbObject {
public:
  // Registered as "AcDbLongTransaction" (DXF name "LONG_TRANSACTION", DWG fixed type 76).
  VY_RX_DECLARE_MEMBERS(VyDbLongTransaction);

  // Where the origin block lives, seen from the destination database.
  enum Type : int32_t {
    kSameDb = 0,      // the same database
    kXrefDb = 1,      // an external reference attached to the destination database
    kUnrelatedDb = 2, // any other database
  };

  // Flags of a work-set entry.
  enum WorkSetFlag : uint8_t {
    kMember = 0x01,        // in the work set proper
    kRemoved = 0x02,       // removed from the work set
    kInOriginBlock = 0x04, // lives in the origin block (not cloned)
    kAdded = 0x08,         // added after check-out
    kDependent = 0x10,     // dependent marked by a dependent-objects walk
    kWasInvisible = 0x20,  // the origin object was invisible at check-out
    kCreatedAfter = 0x40,  // the object was new when it was added
  };

  // Undo states written at the steps of an edit.
  enum UndoState : int16_t {
    kUndoCheckIn = 0,
    kRedoCheckIn = 1,
    kUndoCheckOut = 2,
    kRedoCheckOut = 3,
  };

  // Empty (no edit active); open for write.
  VyDbLongTransaction();
  ~VyDbLongTransaction() override;

  // ---- Read access (61 unless open for read) ----
  int32_t type() const;
  VyDbObjectId originBlockId() const;
  VyDbObjectId destinationBlockId() const;
  // Empty when the origin block cannot be opened.
  VyString originBlockName() const;
  VySmartPtr<VyDbLongTransWorkSetIterator> newWorkSetIterator(bool includeRemoved = false,
                                                              bool includeNonMembers = false) const;
  // Without the flag, removed entries and erased objects count as absent.
  bool workSetHas(const VyDbObjectId& id, bool includeRemovedAndErased = false) const;
  // The flags of an entry; false when the id is not in the work set.
  bool workSetFlags(const VyDbObjectId& id, uint8_t& flags) const;
  VyDbObjectId blockReferenceId() const;
  VyDbObjectId savedLayerId() const;
  VyDbObjectId savedCurrentLayerId() const;
  // The id map of the check-out (later of the check-in); null when none.
  VyDbIdMapping* activeIdMap() const;

  // ---- Changes (62 unless open for write) ----
  // 21 null id, 192 no edit active, 40 another database, 88/89 erased, 108 the edit's block
  // reference or a reference of the origin block, 101 not an entity, 187 owned by neither block.
  VyResult addToWorkSet(const VyDbObjectId& id);
  // 26 when the id is not in the work set; otherwise marks it and the owned objects in the work
  // set as removed.
  VyResult removeFromWorkSet(const VyDbObjectId& id);

  // Set by the manager while it builds the edit.
  void setType(int32_t type);
  void setOriginBlockId(const VyDbObjectId& id);
  void setDestinationBlockId(const VyDbObjectId& id);
  // Enters or replaces an entry with exactly these flags.
  void setWorkSetFlags(const VyDbObjectId& id, uint8_t flags);
  void setIdMap(VyDbIdMapping* map);
  void releaseIdMap();
  void setSavedCurrentLayerId(const VyDbObjectId& id);

  // ---- Steps of check-out, check-in and abort ----
  // Puts the block reference on a new locked "<layer>-RefEdit<n>" layer and hides the originals
  // of the checked-out members.
  void startRefEditLayer(const VyDbObjectId& blockReferenceId);
  // Shows again the originals that were visible at check-out.
  void showOriginals();
  // Erases the chosen work-set objects: in check-in mode every entry not removed; in abort mode
  // the copies of the check-out and the objects created after it that were not removed.
  void eraseWorkSetObjects(bool abortMode);
  // Removes the temporary layer and puts the block reference back on its layer.
  void restoreBlockReference();
  // The destination database's current layer back to the one saved at check-out, when the
  // current one is a clone of the check-out.
  void restoreCurrentLayer();
  // Writes an undo record of the state (the id map too for states 0 and 3); nothing when undo is
  // not being recorded.
  void writeUndoState(int16_t state);
  // Replays an undo record written by writeUndoState; records of other classes go to the base.
  VyResult applyPartialUndo(VyDbDwgFiler* filer, const VyRxClass* classTag) override;

  // ---- Filing (the fields reach the undo filer only) ----
  VyResult readDwgFields(VyDbDwgFiler* filer) override;
  void writeDwgFields(VyDbDwgFiler* filer) const override;

protected:
  explicit VyDbLongTransaction(VyDbLongTransactionImpl* impl);
  VyResult subErase(bool erasing) override;
};

// The current long transaction of a database: the one edit open in it (null when none; for a null
// database too). Erasing the long transaction clears it.
VyDbObjectId vyDbCurrentLongTransactionId(const VyDbDatabase* database);
void vyDbSetCurrentLongTransactionId(const VyDbDatabase* database, const VyDbObjectId& id);
