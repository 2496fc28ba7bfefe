#pragma once
// The draw-order table of a block, kept in the block record's extension dictionary under
// "ACAD_SORTENTS". It gives some entities a sort handle that takes the place of their own handle
// when the block's entities are put in drawing order; the others sort by their own handle. The
// files carry the pairs (entity, sort handle); the working order of the whole block is built on
// demand from them and the block's entities, and reordering works on that order.
#include <cstdint>

#include "kit/runtime/VyArray.h"
#include "kit/database/objects/VyDbHandle.h"
#include "kit/database/objects/VyDbObject.h"

class VyDbBlockTableRecord;
class VyDbObjectIterator;
class VyDbSortentsTableImpl;

// One place of the drawing order.
struct VyDbSortEntry {
  VyDbHandle sortHandle;
  VyDbObjectId entity;
};

class VyDbSortentsTable : public VyDbObject {
public:
  // Registered as "AcDbSortentsTable" (DXF name "SORTENTSTABLE").
  VY_RX_DECLARE_MEMBERS(VyDbSortentsTable);

  // Empty pairs, no working order, null block.
  VyDbSortentsTable();
  ~VyDbSortentsTable() override;

  // ---- Queries (61 "Not opened for read" unless open) ----
  // The block record the table orders (found through the owner chain when not known).
  VyDbObjectId blockId() const;
  // Every non-erased entity of the block in drawing order, through the block's draw-order
  // iterator.
  void getFullDrawOrder(VyArray<VyDbObjectId>& ids) const;
  // The whole working order (shared copy).
  void getSortEntries(VyArray<VyDbSortEntry>& entries) const;
  // Puts the ids into their drawing order.
  void getRelativeDrawOrder(VyArray<VyDbObjectId>& ids) const;

  // ---- Reordering (62 "Not opened for write" unless open for write) ----
  // The entities keep the places they occupy together, re-dealt in the given order; an id whose
  // sort key is not in the order: 26 "Key not found", nothing changed.
  void setRelativeDrawOrder(const VyArray<VyDbObjectId>& ids);
  // Drawn last / first. An empty array on a block with entities: 5 "Invalid input".
  void moveToTop(const VyArray<VyDbObjectId>& ids);
  void moveToBottom(const VyArray<VyDbObjectId>& ids);
  // Drawn directly after / before the target; an empty array or a target outside the order:
  // 5 "Invalid input"; ids outside the order are passed over.
  void moveAbove(const VyArray<VyDbObjectId>& ids, const VyDbObjectId& target);
  void moveBelow(const VyArray<VyDbObjectId>& ids, const VyDbObjectId& target);
  // The two entities exchange their places.
  void swapOrder(const VyDbObjectId& first, const VyDbObjectId& second);

  // ---- For the block record ----
  // A started iterator over the block's entities in drawing order; the table then orders that
  // block. A backward iterator over a block without entities: 28 "Invalid index".
  VySmartPtr<VyDbObjectIterator> newIterator(const VyDbBlockTableRecord* block, bool forward = true,
                                             bool skipErased = true);
  // The block's entity list changed: the pairs are brought up to date from the working order,
  // which is then dropped (rebuilt on next use).
  void dropWorkingOrder();

  // ---- Filing and checks ----
  VyResult readDwgFields(VyDbDwgFiler* filer) override;
  void writeDwgFields(VyDbDwgFiler* filer) const override;
  VyResult readDxfFields(VyDbDxfFiler* filer) override;
  void writeDxfFields(VyDbDxfFiler* filer) const override;

  VyDbSortentsTableImpl* sortentsImpl() const;
};
