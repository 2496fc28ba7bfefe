// The draw-order table: pairs, the working order of the block, reordering, filing, audit, and the
// iterator that walks a block in drawing order.
#include "kit/database/blocks/VyDbSortentsTable.h"
#include "kit/database/filers/VyDbDwgRelease.h"

#include <algorithm>
#include <utility>

#include "kit/database/blocks/VyDbBlockTableRecord.h"
#include "kit/database/blocks/VyDbObjectIterator.h"
#include "kit/database/blocks/VyDbSortentsTableImpl.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/objects/VyDbEntity.h"
#include "kit/database/objects/VyDbFilingSupport.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxClass.h"

namespace {

VySmartPtr<VyRxObject> dbSortPseudoConstructor() {
  return VySmartPtr<VyRxObject>(static_cast<VyRxObject*>(new VyDbSortentsTable()), kVyRxObjAttach);
}

VyDbSortentsTableImpl* dbSortData(const VyDbSortentsTable* t) { return t->sortentsImpl(); }

VyDbSortentsTableImpl* dbSortReadable(const VyDbSortentsTable* t) {
  t->checkReadable();
  return t->sortentsImpl();
}

VyDbSortentsTableImpl* dbSortWritable(VyDbSortentsTable* t) {
  t->checkWritable();
  return t->sortentsImpl();
}

// "(" upper-case hexadecimal ")".
VyString dbSortHandleText(uint64_t handle) {
  return VyString(u"(") + VyDbHandle(handle).toString() + VyString(u")");
}

VyDbHostAppServices* dbSortHost(const VyDbObject* object) {
  VyDbDatabase* db = object ? object->database() : nullptr;
  VyDbHostAppServices* host = db ? db->getHostServices() : nullptr;
  return host ? host : vyDbDefaultHostServices();
}

// The place of the target among the entries; 5 "Invalid input" when there are no ids to move or
// the target is not there.
uint32_t dbSortTargetIndex(const VyArray<VyDbSortEntry>& entries, const VyArray<VyDbObjectId>& ids,
                           const VyDbObjectId& target) {
  const uint32_t n = entries.length();
  uint32_t t = 0;
  while (t < n && !entries[t].entity.isSameObject(target))
    ++t;
  if (ids.isEmpty() || t == n)
    throw VyError(eInvalidInput);
  return t;
}

// Moves the entity id at from to the place to; the ids in between shift by one place and every
// sort handle stays where it is.
void dbSortMoveEntity(VyArray<VyDbSortEntry>& entries, uint32_t from, uint32_t to) {
  if (from == to)
    return;
  const VyDbObjectId moved = entries[from].entity;
  if (from < to) {
    for (uint32_t i = from; i < to; ++i)
      entries.at(i).entity = entries[i + 1].entity;
  } else {
    for (uint32_t i = from; i > to; --i)
      entries.at(i).entity = entries[i - 1].entity;
  }
  entries.at(to).entity = moved;
}

// The handles of the ids, sorted, for membership tests.
std::vector<uint64_t> dbSortHandleSet(const VyArray<VyDbObjectId>& ids) {
  std::vector<uint64_t> set;
  set.reserve(ids.length());
  for (uint32_t i = 0; i < ids.length(); ++i)
    set.push_back(VyDbSortentsTableImpl::handleOf(ids[i]));
  std::sort(set.begin(), set.end());
  return set;
}

bool dbSortInSet(const std::vector<uint64_t>& set, const VyDbObjectId& id) {
  return std::binary_search(set.begin(), set.end(), VyDbSortentsTableImpl::handleOf(id));
}

} // namespace

// ---- The iterator in drawing order --------------------------------------------------------------

// Walks the working order of a table by position; holds the table for its whole life.
class VyDbSortedEntitiesIterator : public VyDbObjectIterator {
public:
  static VySmartPtr<VyDbObjectIterator> create(VyDbSortentsTable* table,
                                               const VyDbBlockTableRecord* block, bool forward,
                                               bool skipErased) {
    auto* it = new VyRxObjectImpl<VyDbSortedEntitiesIterator, VyDbObjectIterator>(table);
    VySmartPtr<VyDbObjectIterator> held(it, kVyRxObjAttach);
    it->sortentsImpl()->m_blockId = block ? block->objectId() : VyDbObjectId();
    it->start(forward, skipErased);
    return held;
  }

  VySmartPtr<VyRxObject> clone() const override {
    auto* copy = new VyRxObjectImpl<VyDbSortedEntitiesIterator, VyDbObjectIterator>(m_table.get());
    copy->m_cursor = m_cursor;
    copy->m_bForward = m_bForward;
    copy->m_bSkipErased = m_bSkipErased;
    return VySmartPtr<VyRxObject>(static_cast<VyRxObject*>(copy), kVyRxObjAttach);
  }

  void start(bool forward = true, bool skipErased = true) override {
    VyDbSortentsTableImpl* d = sortentsImpl();
    d->buildOrder(m_table.get());
    const int64_t n = d->m_entries.length();
    if (!forward && n == 0)
      throw VyError(eInvalidIndex);
    m_cursor = forward ? 0 : n - 1;
    m_bForward = forward;
    m_bSkipErased = skipErased;
    skipEntries(forward, skipErased);
  }

  bool done() const override { return m_bForward ? m_cursor >= length() : m_cursor < 0; }

  VyDbObjectId objectId() const override {
    if (m_cursor < 0 || m_cursor >= length())
      return VyDbObjectId();
    return sortentsImpl()->m_entries[uint32_t(m_cursor)].entity;
  }

  VySmartPtr<VyDbEntity> entity(VyDbOpenMode mode = kVyDbForRead,
                                bool openErased = false) override {
    const VyDbObjectId id = objectId();
    if (id.isNull())
      return VySmartPtr<VyDbEntity>();
    VySmartPtr<VyDbObject> obj = id.tryOpenObject(mode, openErased);
    if (!obj)
      return VySmartPtr<VyDbEntity>();
    VyDbEntity* e = VyDbEntity::cast(obj.get());
    if (!e)
      throw VyError_NotThatKindOfClass(obj->runtimeClass(), VyDbEntity::desc());
    return VySmartPtr<VyDbEntity>(e);
  }

  void step(bool forward = true, bool skipErased = true) override {
    if (forward) {
      if (m_cursor < length())
        ++m_cursor;
    } else if (m_cursor >= 0) {
      --m_cursor;
    }
    skipEntries(forward, skipErased);
  }

  bool seekEntity(const VyDbEntity* entity) override {
    return seekObjectId(entity ? entity->objectId() : VyDbObjectId());
  }

  // Always true: the cursor goes to the first place whose sort handle is not below the id's key.
  bool seekObjectId(const VyDbObjectId& id) override {
    if (id.isNull()) {
      m_cursor = 0;
      return true;
    }
    VyDbSortentsTableImpl* d = sortentsImpl();
    d->updateMaps();
    m_cursor = d->lowerBound(d->sortKeyOf(id));
    skipEntries(m_bForward, m_bSkipErased);
    return true;
  }

  // Builds the order, keeps both flags, then seeks the id.
  void restartAt(const VyDbObjectId& id, bool forward, bool skipErased) {
    sortentsImpl()->buildOrder(m_table.get());
    m_bForward = forward;
    m_bSkipErased = skipErased;
    seekObjectId(id);
  }

protected:
  explicit VyDbSortedEntitiesIterator(VyDbSortentsTable* table) : m_table(table) {}

private:
  VyDbSortentsTableImpl* sortentsImpl() const { return m_table->sortentsImpl(); }
  int64_t length() const { return int64_t(sortentsImpl()->m_entries.length()); }

  // Passes over null entities, and erased ones when asked, in the direction.
  void skipEntries(bool forward, bool skipErased) {
    const VyArray<VyDbSortEntry>& entries = sortentsImpl()->m_entries;
    const int64_t n = int64_t(entries.length());
    while (m_cursor >= 0 && m_cursor < n) {
      const VyDbObjectId& id = entries[uint32_t(m_cursor)].entity;
      if (!id.isNull() && !(skipErased && id.isErased()))
        break;
      m_cursor += forward ? 1 : -1;
    }
  }

  VySmartPtr<VyDbSortentsTable> m_table;
  int64_t m_cursor = 0;
  bool m_bForward = true;
  bool m_bSkipErased = true;
};

// ---- Implementation record ----------------------------------------------------------------------

uint64_t VyDbSortentsTableImpl::handleOf(const VyDbObjectId& id) {
  return id.isNull() ? 0 : id.getHandleRef().value();
}

VyDbObjectId VyDbSortentsTableImpl::ownerBlockId(const VyDbObject* table) {
  if (m_blockId.isValid())
    return m_blockId;
  const VyDbObjectId ownerId = table ? table->getOwnerId() : VyDbObjectId();
  VySmartPtr<VyDbObject> owner = ownerId.tryOpenObject(kVyDbForRead);
  if (!owner)
    return m_blockId;
  VyDbDictionary* dict = VyDbDictionary::cast(owner.get());
  if (!dict)
    throw VyError_NotThatKindOfClass(owner->runtimeClass(), VyDbDictionary::desc());
  const VyDbObjectId blockId = dict->getOwnerId();
  VySmartPtr<VyDbObject> block = blockId.tryOpenObject(kVyDbForRead);
  if (block && VyDbBlockTableRecord::cast(block.get()))
    m_blockId = blockId;
  return m_blockId;
}

void VyDbSortentsTableImpl::buildOrder(const VyDbObject* table) {
  if (!m_entries.isEmpty())
    return;
  const VyDbObjectId blockId = ownerBlockId(table);
  if (blockId.isNull())
    throw VyError(eNullObjectId);
  VySmartPtr<VyDbObject> obj = blockId.openOrThrow(kVyDbForRead);
  const VyDbBlockTableRecord* block = VyDbBlockTableRecord::cast(obj.get());
  if (!block)
    throw VyError_NotThatKindOfClass(obj->runtimeClass(), VyDbBlockTableRecord::desc());

  // Every entity of the block, erased ones included, by increasing own handle. A block whose
  // list is in handle order already is taken in one pass.
  std::vector<std::pair<uint64_t, VyDbObjectId>> collected;
  bool ordered = true;
  {
    VySmartPtr<VyDbObjectIterator> it = block->createIteratorInDrawOrder(true, false, false);
    // Each pass moves one entry on; the end of the list ends the loop.
    for (; it && !it->done(); it->step(true, false)) {
      const VyDbObjectId id = it->objectId();
      const uint64_t h = handleOf(id);
      if (!collected.empty() && h < collected.back().first)
        ordered = false;
      collected.emplace_back(h, id);
    }
  }
  if (!ordered)
    std::stable_sort(collected.begin(), collected.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
  if (collected.empty())
    return;

  // Which collected entities have a pair; pairs of entities that are not in the block leave the
  // by-sort-handle map (the by-entity map keeps them until the pairs are rebuilt).
  VyArray<uint8_t> flags;
  flags.setGrowLength(8);
  flags.reserve(uint32_t(collected.size()));
  {
    auto pair = m_entityToSortHandle.begin();
    auto dropFromSortMap = [this](const Pair& p) {
      auto list = m_sortHandleToEntities.find(p.sortHandle.value());
      if (list == m_sortHandleToEntities.end())
        return;
      std::vector<VyDbObjectId>& ids = list->second;
      ids.erase(
          std::remove_if(ids.begin(), ids.end(),
                         [&](const VyDbObjectId& x) { return handleOf(x) == handleOf(p.entity); }),
          ids.end());
      if (ids.empty())
        m_sortHandleToEntities.erase(list);
    };
    for (const auto& c : collected) {
      while (pair != m_entityToSortHandle.end() && pair->first < c.first) {
        dropFromSortMap(pair->second);
        ++pair;
      }
      if (pair != m_entityToSortHandle.end() && pair->first == c.first) {
        flags.append(1);
        ++pair;
      } else {
        flags.append(0);
      }
    }
    for (; pair != m_entityToSortHandle.end(); ++pair)
      dropFromSortMap(pair->second);
  }

  VyArray<VyDbSortEntry> entries;
  entries.reserve(uint32_t(collected.size()));
  auto appendKey = [&entries](uint64_t key, const std::vector<VyDbObjectId>& ids) {
    for (const VyDbObjectId& id : ids)
      if (id.isValid())
        entries.append(VyDbSortEntry{VyDbHandle(key), id});
  };
  size_t e = 0;
  auto key = m_sortHandleToEntities.begin();
  while (e < collected.size() && key != m_sortHandleToEntities.end()) {
    if (collected[e].first <= key->first) {
      if (flags[uint32_t(e)] == 0)
        entries.append(VyDbSortEntry{VyDbHandle(collected[e].first), collected[e].second});
      ++e;
    } else {
      appendKey(key->first, key->second);
      ++key;
    }
  }
  for (; e < collected.size(); ++e)
    if (flags[uint32_t(e)] == 0)
      entries.append(VyDbSortEntry{VyDbHandle(collected[e].first), collected[e].second});
  for (; key != m_sortHandleToEntities.end(); ++key)
    appendKey(key->first, key->second);
  m_entries = entries;
}

void VyDbSortentsTableImpl::updateMaps() {
  if (m_mapsValid)
    return;
  for (uint32_t i = 0; i < m_entries.length(); ++i) {
    const VyDbSortEntry& entry = m_entries[i];
    if (entry.sortHandle.value() != handleOf(entry.entity))
      setSortHandle(entry.sortHandle, entry.entity);
  }
  m_mapsValid = true;
}

void VyDbSortentsTableImpl::setSortHandle(const VyDbHandle& sortHandle,
                                          const VyDbObjectId& entity) {
  const uint64_t own = handleOf(entity);
  auto found = m_entityToSortHandle.find(own);
  if (found != m_entityToSortHandle.end()) {
    auto list = m_sortHandleToEntities.find(found->second.sortHandle.value());
    if (list != m_sortHandleToEntities.end()) {
      std::vector<VyDbObjectId>& ids = list->second;
      ids.erase(std::remove_if(ids.begin(), ids.end(),
                               [own](const VyDbObjectId& x) { return handleOf(x) == own; }),
                ids.end());
      if (ids.empty())
        m_sortHandleToEntities.erase(list);
    }
  }
  m_sortHandleToEntities[sortHandle.value()].push_back(entity);
  m_entityToSortHandle[own] = Pair{entity, sortHandle};
}

void VyDbSortentsTableImpl::clearMaps() {
  m_entityToSortHandle.clear();
  m_sortHandleToEntities.clear();
  m_mapsValid = false;
}

uint64_t VyDbSortentsTableImpl::sortKeyOf(const VyDbObjectId& id) const {
  const uint64_t own = handleOf(id);
  auto found = m_entityToSortHandle.find(own);
  return found != m_entityToSortHandle.end() ? found->second.sortHandle.value() : own;
}

uint32_t VyDbSortentsTableImpl::lowerBound(uint64_t key) const {
  uint32_t lo = 0;
  uint32_t hi = m_entries.length();
  while (lo < hi) {
    const uint32_t mid = lo + (hi - lo) / 2;
    if (m_entries[mid].sortHandle.value() < key)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

void VyDbSortentsTableImpl::auditObject(VyDbObject* object, VyDbAuditInfo* audit) {
  VyDbObjectImpl::auditObject(object, audit);
  if (!audit)
    return;
  const bool fix = audit->fixErrors();
  VyDbHostAppServices* host = dbSortHost(object);
  auto blockOpens = [](const VyDbObjectId& id) {
    VySmartPtr<VyDbObject> block = id.tryOpenObject(kVyDbForRead);
    return block && VyDbBlockTableRecord::cast(block.get()) != nullptr;
  };
  VyDbObjectId blockId;
  try {
    blockId = ownerBlockId(object);
  } catch (const VyError&) {
    blockId = m_blockId;
  }
  if (!blockOpens(blockId)) {
    audit->countErrorsFound(1);
    const VyString handleText =
        blockId.isNull() ? VyString(u"(0)") : dbSortHandleText(handleOf(blockId));
    audit->printError(object, host->formatMessage(eBlockTableRecord, handleText.c_str()),
                      host->formatMessage(eInvalid), host->formatMessage(eRepaired));
    if (!fix)
      return;
    // The owner chain again: extension dictionary, then its block record.
    VyDbObjectId found;
    VySmartPtr<VyDbObject> owner = object->getOwnerId().tryOpenObject(kVyDbForRead);
    if (owner && VyDbDictionary::cast(owner.get())) {
      const VyDbObjectId candidate = owner->getOwnerId();
      if (blockOpens(candidate))
        found = candidate;
    }
    if (found.isNull())
      return;
    m_blockId = found;
    audit->countErrorsFixed(1);
  }
  buildOrder(object);
  const uint32_t n = m_entries.length();
  if (n == 0)
    return;
  int32_t errors = 0;
  uint64_t next = m_entries[0].sortHandle.value();
  uint32_t i = 0;
  while (i < n) {
    const uint64_t runHandle = m_entries[i].sortHandle.value();
    uint32_t j = i + 1;
    while (j < n && m_entries[j].sortHandle.value() == runHandle)
      ++j;
    if (fix && runHandle < next) {
      m_entries.at(i).sortHandle = VyDbHandle(next);
      ++next;
    }
    if (j - i > 1) {
      ++errors;
      const VyString value = dbSortHandleText(m_entries[i + 1].sortHandle.value());
      const VyString remedy = dbSortHandleText(next);
      audit->printError(object, host->formatMessage(eNamedValue, value.c_str()),
                        host->formatMessage(eDuplicateKeysWereFound),
                        host->formatMessage(eNamedValue, remedy.c_str()));
      if (fix)
        for (uint32_t k = i + 1; k < j; ++k)
          m_entries.at(k).sortHandle = VyDbHandle(m_entries[k - 1].sortHandle.value() + 1);
    }
    next = m_entries[j - 1].sortHandle.value() + 1;
    i = j;
  }
  if (errors == 0)
    return;
  audit->countErrorsFound(errors);
  if (fix) {
    audit->countErrorsFixed(errors);
    clearMaps();
  }
}

// ---- Class record -------------------------------------------------------------------------------

VY_RX_DEFINE_MEMBERS_NAMED(VyDbSortentsTable, VyDbObject, u"AcDbSortentsTable",
                           dbSortPseudoConstructor, vyDwgNumber(VyDwgRelease::kR14Beta), 0, 0x8000,
                           u"SORTENTSTABLE", u"ObjectDBX Classes", 0x180)

// ---- The table ----------------------------------------------------------------------------------

VyDbSortentsTable::VyDbSortentsTable() : VyDbObject(new VyDbSortentsTableImpl()) {}

VyDbSortentsTable::~VyDbSortentsTable() = default;

VyDbSortentsTableImpl* VyDbSortentsTable::sortentsImpl() const {
  return static_cast<VyDbSortentsTableImpl*>(impl());
}

VyDbObjectId VyDbSortentsTable::blockId() const { return dbSortReadable(this)->ownerBlockId(this); }

void VyDbSortentsTable::getFullDrawOrder(VyArray<VyDbObjectId>& ids) const {
  VyDbSortentsTableImpl* d = dbSortReadable(this);
  ids = VyArray<VyDbObjectId>();
  const VyDbObjectId blockId = d->ownerBlockId(this);
  if (blockId.isNull())
    throw VyError(eNullObjectId);
  VySmartPtr<VyDbObject> obj = blockId.openOrThrow(kVyDbForRead);
  const VyDbBlockTableRecord* block = VyDbBlockTableRecord::cast(obj.get());
  if (!block)
    throw VyError_NotThatKindOfClass(obj->runtimeClass(), VyDbBlockTableRecord::desc());
  VySmartPtr<VyDbObjectIterator> it = block->createIteratorInDrawOrder(true, true, true);
  // Each pass moves one entry on; the end of the order ends the loop.
  for (; it && !it->done(); it->step(true, true))
    ids.append(it->objectId());
}

void VyDbSortentsTable::getSortEntries(VyArray<VyDbSortEntry>& entries) const {
  VyDbSortentsTableImpl* d = dbSortReadable(this);
  d->buildOrder(this);
  entries = d->m_entries;
}

void VyDbSortentsTable::getRelativeDrawOrder(VyArray<VyDbObjectId>& ids) const {
  VyDbSortentsTableImpl* d = dbSortReadable(this);
  d->updateMaps();
  std::vector<std::pair<uint64_t, VyDbObjectId>> keyed;
  keyed.reserve(ids.length());
  for (uint32_t i = 0; i < ids.length(); ++i)
    keyed.emplace_back(d->sortKeyOf(ids[i]), ids[i]);
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (uint32_t i = 0; i < ids.length(); ++i)
    ids.at(i) = keyed[i].second;
}

void VyDbSortentsTable::setRelativeDrawOrder(const VyArray<VyDbObjectId>& ids) {
  VyDbSortentsTableImpl* d = dbSortWritable(this);
  d->buildOrder(this);
  if (d->m_entries.isEmpty())
    return;
  d->updateMaps();
  std::vector<uint32_t> places;
  places.reserve(ids.length());
  for (uint32_t i = 0; i < ids.length(); ++i) {
    const uint64_t key = d->sortKeyOf(ids[i]);
    const uint32_t at = d->lowerBound(key);
    if (at >= d->m_entries.length() || d->m_entries[at].sortHandle.value() > key)
      throw VyError(eKeyNotFound);
    places.push_back(at);
  }
  std::sort(places.begin(), places.end());
  for (uint32_t i = 0; i < ids.length(); ++i)
    d->m_entries.at(places[i]).entity = ids[i];
  d->clearMaps();
}

void VyDbSortentsTable::moveBelow(const VyArray<VyDbObjectId>& ids, const VyDbObjectId& target) {
  VyDbSortentsTableImpl* d = dbSortWritable(this);
  d->buildOrder(this);
  VyArray<VyDbSortEntry>& entries = d->m_entries;
  const uint32_t n = entries.length();
  const uint32_t t = dbSortTargetIndex(entries, ids, target);
  uint32_t dpos = t;
  for (uint32_t k = 0; k < ids.length(); ++k) {
    const VyDbObjectId& id = ids[k];
    bool moved = false;
    for (uint32_t p = 0; p + 2 <= t && p < n; ++p) {
      if (entries[p].entity.isSameObject(id)) {
        dbSortMoveEntity(entries, p, dpos - 1);
        moved = true;
        break;
      }
    }
    if (moved)
      continue;
    for (uint32_t p = dpos; p < n; ++p) {
      if (entries[p].entity.isSameObject(id)) {
        dbSortMoveEntity(entries, p, dpos);
        ++dpos;
        break;
      }
    }
  }
  d->clearMaps();
}

void VyDbSortentsTable::moveAbove(const VyArray<VyDbObjectId>& ids, const VyDbObjectId& target) {
  VyDbSortentsTableImpl* d = dbSortWritable(this);
  d->buildOrder(this);
  VyArray<VyDbSortEntry>& entries = d->m_entries;
  const uint32_t n = entries.length();
  const uint32_t t = dbSortTargetIndex(entries, ids, target);
  // The target's place; it may fall to -1 when the target itself is among the ids.
  int64_t dpos = t;
  for (uint32_t k = ids.length(); k-- > 0;) {
    const VyDbObjectId& id = ids[k];
    bool moved = false;
    for (uint32_t p = n; p-- > t + 2;) {
      if (entries[p].entity.isSameObject(id)) {
        dbSortMoveEntity(entries, p, uint32_t(dpos + 1));
        moved = true;
        break;
      }
    }
    if (moved)
      continue;
    for (int64_t p = dpos; p >= 0; --p) {
      if (entries[uint32_t(p)].entity.isSameObject(id)) {
        // The target moves down one place, or is the id itself: either way it is now below.
        dbSortMoveEntity(entries, uint32_t(p), uint32_t(dpos));
        --dpos;
        break;
      }
    }
  }
  d->clearMaps();
}

void VyDbSortentsTable::moveToTop(const VyArray<VyDbObjectId>& ids) {
  VyDbSortentsTableImpl* d = dbSortWritable(this);
  d->buildOrder(this);
  const std::vector<uint64_t> set = dbSortHandleSet(ids);
  const VyArray<VyDbSortEntry>& entries = d->m_entries;
  uint32_t i = entries.length();
  while (i > 0 && dbSortInSet(set, entries[i - 1].entity))
    --i;
  if (i == 0)
    return;
  moveAbove(ids, entries[i - 1].entity);
}

void VyDbSortentsTable::moveToBottom(const VyArray<VyDbObjectId>& ids) {
  VyDbSortentsTableImpl* d = dbSortWritable(this);
  d->buildOrder(this);
  const std::vector<uint64_t> set = dbSortHandleSet(ids);
  const VyArray<VyDbSortEntry>& entries = d->m_entries;
  uint32_t i = 0;
  while (i < entries.length() && dbSortInSet(set, entries[i].entity))
    ++i;
  if (i == entries.length())
    return;
  moveBelow(ids, entries[i].entity);
}

void VyDbSortentsTable::swapOrder(const VyDbObjectId& first, const VyDbObjectId& second) {
  VyDbSortentsTableImpl* d = dbSortWritable(this);
  d->buildOrder(this);
  d->updateMaps();
  auto takeKey = [d](const VyDbObjectId& id) {
    const uint64_t own = VyDbSortentsTableImpl::handleOf(id);
    auto found = d->m_entityToSortHandle.find(own);
    if (found == d->m_entityToSortHandle.end())
      return own;
    const uint64_t key = found->second.sortHandle.value();
    d->m_entityToSortHandle.erase(found);
    d->m_sortHandleToEntities.erase(key);
    return key;
  };
  const uint64_t key1 = takeKey(first);
  const uint64_t key2 = takeKey(second);
  d->setSortHandle(VyDbHandle(key1), second);
  d->setSortHandle(VyDbHandle(key2), first);
  const uint32_t n = d->m_entries.length();
  const uint32_t at1 = d->lowerBound(key1);
  const uint32_t at2 = d->lowerBound(key2);
  // An entity outside the order finds no place of its own: nothing past the last entry moves.
  if (at1 < n && at2 < n) {
    const VyDbObjectId held = d->m_entries[at1].entity;
    d->m_entries.at(at1).entity = d->m_entries[at2].entity;
    d->m_entries.at(at2).entity = held;
  }
}

VySmartPtr<VyDbObjectIterator> VyDbSortentsTable::newIterator(const VyDbBlockTableRecord* block,
                                                              bool forward, bool skipErased) {
  return VyDbSortedEntitiesIterator::create(this, block, forward, skipErased);
}

void VyDbSortentsTable::dropWorkingOrder() {
  VyDbSortentsTableImpl* d = dbSortData(this);
  d->updateMaps();
  d->m_entries = VyArray<VyDbSortEntry>();
}

// ---- Filing -------------------------------------------------------------------------------------

VyResult VyDbSortentsTable::readDwgFields(VyDbDwgFiler* filer) {
  const VyResult r = VyDbObject::readDwgFields(filer);
  if (r != eOk)
    return r;
  VyDbSortentsTableImpl* d = dbSortData(this);
  const int32_t n = filer->readInt32();
  if (n < 0)
    throw VyError(eObjectImproperlyRead);
  d->m_entries = VyArray<VyDbSortEntry>();
  d->clearMaps();
  d->m_blockId = filer->readSoftPointerId();
  // Nothing is reserved from the count: each pair is read from the data before it is kept, and
  // data that ends early stops the read.
  for (int32_t i = 0; i < n; ++i) {
    const VyDbHandle sortHandle = filer->readDbHandle();
    const VyDbObjectId entity = filer->readSoftPointerId();
    d->setSortHandle(sortHandle, entity);
  }
  d->m_mapsValid = true;
  return eOk;
}

void VyDbSortentsTable::writeDwgFields(VyDbDwgFiler* filer) const {
  VyDbObject::writeDwgFields(filer);
  VyDbSortentsTableImpl* d = dbSortData(this);
  const VyDbFilerKind kind = filer->filerType();
  if (kind == kVyDbDeepCloneFiler || kind == kVyDbWblockCloneFiler) {
    // A cloned table starts without pairs.
    filer->writeInt32(0);
    filer->writeSoftPointerId(d->m_blockId);
    return;
  }
  d->updateMaps();
  filer->writeInt32(int32_t(d->m_entityToSortHandle.size()));
  filer->writeSoftPointerId(d->m_blockId);
  for (const auto& pair : d->m_entityToSortHandle) {
    filer->writeDbHandle(pair.second.sortHandle);
    filer->writeSoftPointerId(pair.second.entity);
  }
}

VyResult VyDbSortentsTable::readDxfFields(VyDbDxfFiler* filer) {
  const VyResult r = VyDbObject::readDxfFields(filer);
  if (r != eOk)
    return r;
  if (!filer->atSubclassData(u"AcDbSortentsTable"))
    return eOk;
  VyDbSortentsTableImpl* d = dbSortData(this);
  VyDbObjectId entity;
  int32_t code = 0;
  while (vyDbDxfNextField(filer, code, false)) {
    switch (code) {
    case 331:
      entity = filer->readObjectId();
      break;
    case 5:
      d->setSortHandle(filer->readHandle(), entity);
      break;
    case 330:
      d->m_blockId = filer->readObjectId();
      break;
    default:
      break;
    }
  }
  d->m_mapsValid = true;
  return eOk;
}

void VyDbSortentsTable::writeDxfFields(VyDbDxfFiler* filer) const {
  checkReadable();
  VyDbObject::writeDxfFields(filer);
  VyDbSortentsTableImpl* d = dbSortData(this);
  filer->writeSubclassMarker(VyString(u"AcDbSortentsTable"));
  filer->writeObjectId(330, d->ownerBlockId(this));
  d->updateMaps();
  for (const auto& pair : d->m_entityToSortHandle) {
    filer->writeObjectId(331, pair.second.entity);
    filer->writeHandle(5, pair.second.sortHandle);
  }
}
