#pragma once
// A part of an entity nested in block references: the ids from the outermost object down to the
// entity, and which part of that entity is meant (its kind and index; kind 0 is the whole entity).
#include <cstdint>

#include "kit/runtime/VyArray.h"
#include "kit/database/objects/VyDbObjectId.h"

struct VyDbSubentId {
  enum Type : int32_t { kNull = 0, kFace = 1, kEdge = 2, kVertex = 3 };
  int32_t type = kNull;
  int64_t index = 0;
};

class VyDbFullSubentPath {
public:
  VyDbFullSubentPath() = default;
  VyDbFullSubentPath(const VyArray<VyDbObjectId>& ids, const VyDbSubentId& subentId)
      : m_objectIds(ids), m_subentId(subentId) {}

  const VyArray<VyDbObjectId>& objectIds() const { return m_objectIds; }
  VyArray<VyDbObjectId>& objectIds() { return m_objectIds; }
  const VyDbSubentId& subentId() const { return m_subentId; }
  void setSubentId(const VyDbSubentId& id) { m_subentId = id; }

private:
  VyArray<VyDbObjectId> m_objectIds;
  VyDbSubentId m_subentId;
};

using VyDbFullSubentPathArray = VyArray<VyDbFullSubentPath>;
