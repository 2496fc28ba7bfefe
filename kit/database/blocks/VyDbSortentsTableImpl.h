#pragma once
// The implementation record of the draw-order table: the pairs in two maps (by entity handle and
// by sort handle) and the working order of the whole block.
#include <cstdint>
#include <map>
#include <vector>

#include "kit/database/objects/VyDbObjectImpl.h"
#include "kit/database/blocks/VyDbSortentsTable.h"

class VyDbSortentsTableImpl : public VyDbObjectImpl {
public:
  VyDbSortentsTableImpl() = default;

  // The handle by which an id is ordered; 0 for a null id.
  static uint64_t handleOf(const VyDbObjectId& id);

  // The block: blockId when usable; otherwise the table's owner (it must be a dictionary, else
  // 63) and that dictionary's owner when it is a block record (stored). Null when none.
  VyDbObjectId ownerBlockId(const VyDbObject* table);
  // Builds the working order when it is empty. A null block: 21 "Null object Id"; a block that
  // does not open: its open error; not a block record: 63.
  void buildOrder(const VyDbObject* table);
  // Rebuilds the pairs from the working order unless they are valid.
  void updateMaps();
  // Records one pair in both maps.
  void setSortHandle(const VyDbHandle& sortHandle, const VyDbObjectId& entity);
  // Empties both maps; they are stale until updateMaps.
  void clearMaps();
  // The sort key of an id: its sort handle when it has one, else its own handle.
  uint64_t sortKeyOf(const VyDbObjectId& id) const;
  // The first entry whose sort handle is not less than the key (the length when none).
  uint32_t lowerBound(uint64_t key) const;

  void auditObject(VyDbObject* object, VyDbAuditInfo* audit) override;

  struct Pair {
    VyDbObjectId entity;
    VyDbHandle sortHandle;
  };
  // Keyed by the entity's handle.
  std::map<uint64_t, Pair> m_entityToSortHandle;
  // Keyed by the sort handle; each list in the order the ids were given that handle.
  std::map<uint64_t, std::vector<VyDbObjectId>> m_sortHandleToEntities;
  bool m_mapsValid = false;
  VyArray<VyDbSortEntry> m_entries;
  VyDbObjectId m_blockId;
};
