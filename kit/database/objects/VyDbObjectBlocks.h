#pragma once
// Heap blocks of database objects and of their implementation records. A drawing holds tens of
// thousands of small objects that live and die together; taking them from size-classed slabs
// instead of one general heap block each keeps loading free of per-object heap bookkeeping and
// keeps a closed drawing's blocks ready for the next one.
#include <cstddef>
#include <cstdint>

// A pool of small blocks in size classes of kGranule bytes up to kMaxBlock bytes, cut from slabs
// of the process heap (vyAllocMemory). Freed blocks wait on their class's list for the next
// request of that class; slabs stay with the pool until it is destroyed. Larger requests go to
// the heap directly. Every block keeps 16-byte alignment. Safe to use from several threads.
class VyDbObjectBlockPool {
public:
  static constexpr size_t kGranule = 16;
  static constexpr size_t kMaxBlock = 1024;
  static constexpr size_t kSlabBytes = 64 * 1024;

  VyDbObjectBlockPool();
  // Frees the slabs: blocks still in use become invalid.
  ~VyDbObjectBlockPool();
  VyDbObjectBlockPool(const VyDbObjectBlockPool&) = delete;
  VyDbObjectBlockPool& operator=(const VyDbObjectBlockPool&) = delete;

  // A block of at least `size` bytes (size 0 is taken as 1); out of memory throws VyBadAlloc.
  void* allocate(size_t size);
  // Gives back a block from allocate with the same size; null does nothing.
  void free(void* block, size_t size) noexcept;

  // Blocks handed out and not given back, and slabs taken from the heap.
  size_t usedCount() const;
  size_t slabCount() const;

private:
  struct Impl;
  Impl* m_pImpl;
};

// The allocation functions of database objects and implementation records: the process-wide
// pool, or the plain heap in builds that check memory access (so that those checks see every
// object block).
void* vyDbObjectBlockNew(size_t size);
void vyDbObjectBlockDelete(void* block, size_t size) noexcept;

// In a public section of a class whose heap blocks come from the object pool. The size given to
// delete is the size of the object's dynamic type (the destructors are virtual).
#define VY_DB_OBJECT_BLOCK_OPERATORS()                                                             \
  static void* operator new(size_t size) { return vyDbObjectBlockNew(size); }                      \
  static void operator delete(void* p, size_t size) noexcept { vyDbObjectBlockDelete(p, size); }   \
  static void* operator new[](size_t) = delete;                                                    \
  static void operator delete[](void*) = delete;                                                   \
  static void* operator new(size_t, void* place) noexcept { return place; }                        \
  static void operator delete(void*, void*) noexcept {}
