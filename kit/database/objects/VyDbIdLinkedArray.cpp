// The chunked id list.
#include "kit/database/objects/VyDbIdLinkedArray.h"

#include <cstring>
#include <new>
#include <utility>

#include "kit/runtime/VyError.h"

namespace {
[[noreturn]] void idLinkedArrayThrowIndex() { throw VyError(eInvalidIndex); }
} // namespace

VyDbIdLinkedArray::VyDbIdLinkedArray(uint32_t chunkCapacity)
    : m_nCapacity(chunkCapacity ? chunkCapacity : kDefaultChunkCapacity) {}

VyDbIdLinkedArray::~VyDbIdLinkedArray() { clear(); }

VyDbIdLinkedArray::Chunk* VyDbIdLinkedArray::newChunk() {
  const uint64_t bytes = sizeof(Chunk) + uint64_t(m_nCapacity) * sizeof(VyDbObjectId);
  void* block = bytes <= UINT32_MAX ? vyAllocMemory(uint32_t(bytes)) : nullptr;
  if (!block)
    throw VyError(eOutOfMemory);
  Chunk* chunk = static_cast<Chunk*>(block);
  chunk->next = nullptr;
  chunk->prev = nullptr;
  chunk->count = 0;
  chunk->reserved = 0;
  return chunk;
}

void VyDbIdLinkedArray::unlinkAndFree(Chunk* chunk) {
  if (chunk->prev)
    chunk->prev->next = chunk->next;
  else
    m_pHead = chunk->next;
  if (chunk->next)
    chunk->next->prev = chunk->prev;
  else
    m_pTail = chunk->prev;
  m_nLength -= chunk->count;
  --m_nChunks;
  vyFreeMemory(chunk);
  ++m_nGeneration;
}

VyDbIdLinkedArray::Position VyDbIdLinkedArray::begin() const {
  Position pos{m_pHead, 0};
  // Chunks are never left empty, but a walk must not stop on one.
  while (pos.chunk && pos.chunk->count == 0 && pos.chunk->next)
    pos.chunk = pos.chunk->next;
  return pos;
}

void VyDbIdLinkedArray::advance(Position& pos) {
  if (!pos.chunk)
    return;
  ++pos.index;
  while (pos.index >= pos.chunk->count && pos.chunk->next) {
    pos.index -= pos.chunk->count;
    pos.chunk = pos.chunk->next;
  }
}

VyDbIdLinkedArray::Position VyDbIdLinkedArray::positionAt(uint64_t ordinal) const {
  Position pos{m_pHead, 0};
  for (Chunk* c = m_pHead; c; c = c->next) {
    pos.chunk = c;
    if (ordinal < c->count) {
      pos.index = uint32_t(ordinal);
      return pos;
    }
    ordinal -= c->count;
  }
  pos.index = pos.chunk ? pos.chunk->count : 0;
  return pos;
}

VyDbObjectId VyDbIdLinkedArray::at(uint64_t ordinal) const {
  Position pos = positionAt(ordinal);
  if (pos.isEnd())
    idLinkedArrayThrowIndex();
  return pos.id();
}

void VyDbIdLinkedArray::append(const VyDbObjectId& id) {
  Chunk* tail = m_pTail;
  if (!tail || tail->count >= m_nCapacity)
    tail = insertChunkAfter(m_pTail);
  new (&tail->ids()[tail->count]) VyDbObjectId(id);
  ++tail->count;
  ++m_nLength;
  ++m_nGeneration;
}

VyDbIdLinkedArray::Chunk* VyDbIdLinkedArray::insertChunkAfter(Chunk* chunk) {
  Chunk* fresh = newChunk();
  if (chunk) {
    fresh->prev = chunk;
    fresh->next = chunk->next;
    if (chunk->next)
      chunk->next->prev = fresh;
    else
      m_pTail = fresh;
    chunk->next = fresh;
  } else {
    fresh->next = m_pHead;
    if (m_pHead)
      m_pHead->prev = fresh;
    else
      m_pTail = fresh;
    m_pHead = fresh;
  }
  ++m_nChunks;
  ++m_nGeneration;
  return fresh;
}

void VyDbIdLinkedArray::moveLeadingIds(Chunk* from, Chunk* to, uint32_t n) {
  if (!from || !to || from == to || n > from->count || n > m_nCapacity - to->count)
    idLinkedArrayThrowIndex();
  std::memcpy(static_cast<void*>(to->ids() + to->count), from->ids(), n * sizeof(VyDbObjectId));
  to->count += n;
  std::memmove(static_cast<void*>(from->ids()), from->ids() + n,
               (from->count - n) * sizeof(VyDbObjectId));
  from->count -= n;
  ++m_nGeneration;
}

void VyDbIdLinkedArray::insertAt(Chunk* chunk, uint32_t index, const VyDbObjectId& id) {
  // The end of a chunk is the start of the next one; moving a full chunk's every id into the
  // previous chunk would leave an empty chunk behind.
  while (chunk && index >= chunk->count && chunk->next) {
    index -= chunk->count;
    chunk = chunk->next;
  }
  if (!chunk || index >= chunk->count) {
    append(id);
    return;
  }
  if (chunk->count < m_nCapacity) {
    VyDbObjectId* ids = chunk->ids();
    std::memmove(static_cast<void*>(ids + index + 1), ids + index,
                 (chunk->count - index) * sizeof(VyDbObjectId));
    new (&ids[index]) VyDbObjectId(id);
    ++chunk->count;
    ++m_nLength;
    ++m_nGeneration;
    return;
  }
  // A full chunk: its first index ids go to the previous chunk, followed by the new id.
  Chunk* prev = chunk->prev;
  if (!prev || m_nCapacity - prev->count < index + 1)
    prev = insertChunkAfter(chunk->prev);
  moveLeadingIds(chunk, prev, index);
  new (&prev->ids()[prev->count]) VyDbObjectId(id);
  ++prev->count;
  ++m_nLength;
  ++m_nGeneration;
}

void VyDbIdLinkedArray::replaceAt(const Position& pos, const VyDbObjectId& id) {
  if (pos.isEnd())
    idLinkedArrayThrowIndex();
  pos.chunk->ids()[pos.index] = id;
  ++m_nGeneration;
}

VyDbObjectId VyDbIdLinkedArray::removeAt(Chunk* chunk, uint32_t index) {
  if (!chunk || index >= chunk->count)
    idLinkedArrayThrowIndex();
  VyDbObjectId* ids = chunk->ids();
  const VyDbObjectId removed = ids[index];
  if (chunk->count == 1) {
    unlinkAndFree(chunk);
    return removed;
  }
  std::memmove(static_cast<void*>(ids + index), ids + index + 1,
               (chunk->count - index - 1) * sizeof(VyDbObjectId));
  --chunk->count;
  --m_nLength;
  ++m_nGeneration;
  return removed;
}

VyDbIdLinkedArray::Position VyDbIdLinkedArray::removeAtPosition(Position pos,
                                                                VyDbObjectId* removed) {
  if (pos.isEnd())
    idLinkedArrayThrowIndex();
  Position following = pos;
  if (pos.chunk->count == 1)
    following = Position{pos.chunk->next, 0};
  const VyDbObjectId id = removeAt(pos.chunk, pos.index);
  if (removed)
    *removed = id;
  // An index left at the chunk's end continues in the next chunk.
  if (following.chunk && following.index >= following.chunk->count && following.chunk->next)
    following = Position{following.chunk->next, 0};
  if (!following.chunk)
    following = Position{m_pTail, m_pTail ? m_pTail->count : 0};
  return following;
}

bool VyDbIdLinkedArray::remove(const VyDbObjectId& id) {
  Position pos = find(id);
  if (pos.isEnd())
    return false;
  removeAt(pos.chunk, pos.index);
  return true;
}

VyDbIdLinkedArray::Position VyDbIdLinkedArray::find(const VyDbObjectId& id) const {
  for (Chunk* c = m_pHead; c; c = c->next) {
    const VyDbObjectId* ids = c->ids();
    for (uint32_t i = 0; i < c->count; ++i)
      if (ids[i].stub() == id.stub() || ids[i].isSameObject(id))
        return Position{c, i};
  }
  return Position{m_pTail, m_pTail ? m_pTail->count : 0};
}

void VyDbIdLinkedArray::resize(uint64_t n) {
  if (n > m_nLength) {
    uint64_t missing = n - m_nLength;
    while (missing > 0) {
      Chunk* tail = m_pTail;
      if (!tail || tail->count >= m_nCapacity)
        tail = insertChunkAfter(m_pTail);
      const uint32_t room = m_nCapacity - tail->count;
      const uint32_t take = missing < room ? uint32_t(missing) : room;
      for (uint32_t i = 0; i < take; ++i)
        new (&tail->ids()[tail->count + i]) VyDbObjectId();
      tail->count += take;
      m_nLength += take;
      missing -= take;
    }
  } else {
    while (m_pTail && m_nLength - m_pTail->count >= n)
      unlinkAndFree(m_pTail);
    if (m_pTail) {
      const uint64_t cut = m_nLength - n;
      m_pTail->count -= uint32_t(cut);
      m_nLength = n;
    }
  }
  ++m_nGeneration;
}

void VyDbIdLinkedArray::clear() {
  Chunk* c = m_pHead;
  while (c) {
    Chunk* next = c->next;
    vyFreeMemory(c);
    c = next;
  }
  m_pHead = m_pTail = nullptr;
  m_nChunks = 0;
  m_nLength = 0;
  ++m_nGeneration;
}

void VyDbIdLinkedArray::swap(VyDbIdLinkedArray& other) {
  std::swap(m_pHead, other.m_pHead);
  std::swap(m_pTail, other.m_pTail);
  std::swap(m_nChunks, other.m_nChunks);
  std::swap(m_nCapacity, other.m_nCapacity);
  std::swap(m_nLength, other.m_nLength);
  ++m_nGeneration;
  ++other.m_nGeneration;
}
