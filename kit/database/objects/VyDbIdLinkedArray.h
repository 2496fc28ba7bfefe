#pragma once
// An ordered list of object ids kept in a doubly linked chain of fixed-size chunks. Appends and
// walks stay cheap for lists of many thousands of ids, and a removal shifts ids within one chunk
// only. Id buffers and owned-entity containers keep their lists in it.
#include <cstdint>

#include "kit/database/objects/VyDbObjectId.h"
#include "kit/runtime/VyMemory.h"

class VyDbIdLinkedArray {
public:
  // A chunk's ids follow the header in the same block.
  struct Chunk {
    Chunk* next;
    Chunk* prev;
    uint32_t count;
    uint32_t reserved;
    VyDbObjectId* ids() { return reinterpret_cast<VyDbObjectId*>(this + 1); }
    const VyDbObjectId* ids() const { return reinterpret_cast<const VyDbObjectId*>(this + 1); }
  };
  // A place in the list; it is at the end when it has no chunk or its index is not below the
  // chunk's count.
  struct Position {
    Chunk* chunk = nullptr;
    uint32_t index = 0;
    bool isEnd() const { return !chunk || index >= chunk->count; }
    const VyDbObjectId& id() const { return chunk->ids()[index]; }
  };

  static constexpr uint32_t kDefaultChunkCapacity = 128;

  // A capacity of 0 takes the default.
  explicit VyDbIdLinkedArray(uint32_t chunkCapacity = kDefaultChunkCapacity);
  ~VyDbIdLinkedArray();
  VyDbIdLinkedArray(const VyDbIdLinkedArray&) = delete;
  VyDbIdLinkedArray& operator=(const VyDbIdLinkedArray&) = delete;
  VY_HEAP_OPERATORS()

  uint64_t length() const { return m_nLength; }
  bool isEmpty() const { return m_nLength == 0; }
  uint32_t chunkCount() const { return m_nChunks; }
  uint32_t chunkCapacity() const { return m_nCapacity; }
  Chunk* head() const { return m_pHead; }
  Chunk* tail() const { return m_pTail; }
  // Changes with every change of the list; positions taken before a change may be stale.
  uint64_t generation() const { return m_nGeneration; }

  // The first id's position (the end position for an empty list).
  Position begin() const;
  // Moves to the following id: past the chunk's count it continues in the next chunk.
  static void advance(Position& pos);
  // The position of the id with that ordinal (the end position past the last one).
  Position positionAt(uint64_t ordinal) const;
  // The id with that ordinal; 28 "Invalid index" beyond the end.
  VyDbObjectId at(uint64_t ordinal) const;

  // Chunk allocation failure throws 9 "Out of memory" in every operation that adds a chunk.
  void append(const VyDbObjectId& id);
  // Inserts before the id at the position. An index at the chunk's count inserts before the next
  // chunk's first id; a null chunk, or a position past the last id, appends.
  void insertAt(Chunk* chunk, uint32_t index, const VyDbObjectId& id);
  // Replaces the id at the position; 28 "Invalid index" at the end.
  void replaceAt(const Position& pos, const VyDbObjectId& id);
  // Links a new empty chunk after the given one (before the head when null); answers it.
  Chunk* insertChunkAfter(Chunk* chunk);
  // Appends the first n ids of one chunk to another and shifts the rest of the source down;
  // 28 "Invalid index" when the source lacks them or the target lacks room.
  void moveLeadingIds(Chunk* from, Chunk* to, uint32_t n);
  // Removes and answers the id; a chunk that becomes empty is freed. 28 "Invalid index" when the
  // index is not below the chunk's count.
  VyDbObjectId removeAt(Chunk* chunk, uint32_t index);
  // As removeAt; answers the position of the id that followed the removed one.
  Position removeAtPosition(Position pos, VyDbObjectId* removed = nullptr);
  // Removes the first id that is the same object; false when there is none.
  bool remove(const VyDbObjectId& id);
  // The first position holding the same object, else the end position.
  Position find(const VyDbObjectId& id) const;
  bool contains(const VyDbObjectId& id) const { return !find(id).isEnd(); }
  // Grows with null ids or shrinks from the tail.
  void resize(uint64_t n);
  void clear();
  // Exchanges the contents (capacities included).
  void swap(VyDbIdLinkedArray& other);

private:
  Chunk* newChunk();
  void unlinkAndFree(Chunk* chunk);

  Chunk* m_pHead = nullptr;
  Chunk* m_pTail = nullptr;
  uint32_t m_nChunks = 0;
  uint32_t m_nCapacity;
  uint64_t m_nLength = 0;
  uint64_t m_nGeneration = 0;
};
