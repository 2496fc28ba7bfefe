#pragma once
// Per-class memory pools of the geometry implementation objects.
//
// How to write a pooled implementation class and its handle
// ----------------------------------------------------------
// 1. The implementation derives from VyGeEntity2dImpl or VyGeEntity3dImpl (or a class below them)
//    and places VY_GE_POOLED_IMPL(ClassName) in a public section of its body:
//
//        class VyGeLineSeg3dImpl : public VyGeLinearEnt3dImpl {
//        public:
//          VY_GE_POOLED_IMPL(VyGeLineSeg3dImpl)
//          VyGeLineSeg3dImpl(const VyGePoint3d& p1, const VyGePoint3d& p2);
//          ...
//        };
//
//    and VY_GE_DEFINE_POOLED_IMPL(ClassName) once, at namespace scope, in its .cpp file.
//    From then on `new VyGeLineSeg3dImpl(...)` takes a block of the class's pool, gives it back
//    when the constructor throws, and `delete p` (through any base pointer: the destructors are
//    virtual) returns the block to the pool. `ClassName::implPool()` is the class's pool.
//    A class derived from a pooled class without a pool of its own and with a different size
//    falls back to the heap, both ways, so a forgotten macro costs speed, never memory safety.
//
// 2. `copy` of such a class is simply `return new VyGeLineSeg3dImpl(*this);`.
//
// 3. The handle derives from VyGeEntity2d/VyGeEntity3d (or the handle of its parent class) and
//    hands a new implementation to the protected base constructor:
//
//        VyGeLineSeg3d::VyGeLineSeg3d(const VyGePoint3d& p1, const VyGePoint3d& p2)
//            : VyGeLinearEnt3d(new VyGeLineSeg3dImpl(p1, p2)) {}
//
//    A handle class of its own has no data and no destructor of its own: the base destroys the
//    implementation. It reaches its implementation with `static_cast<VyGeLineSeg3dImpl*>(impl())`.
//    A constructor that must build its implementation in steps uses the protected default base
//    constructor and `setImpl(new ...)`; when a later step throws, the base destructor runs and
//    destroys whatever was stored.
//
// 4. Constant entities in static storage use VyGeStaticImpl<T> (VyGeStaticImpl.h): deleting
//    such an object does nothing, so a handle may own it.
//
// Blocks move between an in-use list and a free list; at most maxFreeBlocks() blocks wait on the
// free list (the rest go back to the heap), so a burst of temporaries does not pin memory for the
// life of the process.
#include <cstddef>
#include <cstdint>
#include <mutex>

class VyGeImplPool {
public:
  // Free blocks kept per pool unless setMaxFreeBlocks says otherwise.
  static constexpr size_t kDefaultMaxFreeBlocks = 256;

  // A pool for objects of blockSize bytes, registered for releaseFreeBlocks until destroyed.
  // name must outlive the pool (a literal).
  VyGeImplPool(const char* name, size_t blockSize);
  // Releases the free list and unregisters. Blocks still in use are the owners' business.
  ~VyGeImplPool();
  VyGeImplPool(const VyGeImplPool&) = delete;
  VyGeImplPool& operator=(const VyGeImplPool&) = delete;

  // A pool that is never destroyed, so that objects freed during static destruction still find
  // it; used by VY_GE_DEFINE_POOLED_IMPL.
  static VyGeImplPool* createPermanent(const char* name, size_t blockSize);

  // The object area of a block: a free block when there is one, else a new heap block (VyError 9
  // when the heap is exhausted). size 0 with an empty free list returns null; a size beyond the
  // pool's block size throws VyError 5.
  void* allocate(size_t size);
  // Returns the block of an object area from allocate; null does nothing.
  void free(void* p) noexcept;
  // Frees every block of this pool's free list to the heap.
  void releaseFree() noexcept;

  size_t usedCount() const;
  size_t freeCount() const;
  size_t maxFreeBlocks() const;
  // Further blocks freed beyond this count go back to the heap; lowering it trims the list now.
  void setMaxFreeBlocks(size_t count);
  size_t blockSize() const { return m_blockSize; }
  const char* name() const { return m_name; }

  // Frees the free lists of every registered pool, in registration order (module unload, exit).
  static void releaseFreeBlocks() noexcept;
  static size_t registeredCount();
  static bool isRegistered(const VyGeImplPool* pool);

private:
  struct Block {
    Block* prev;
    Block* next;
  };
  // The object area starts this far into a block; it keeps the usual heap alignment.
  static constexpr size_t kHeader = 16;
  static_assert(sizeof(Block) <= kHeader);

  void releaseFreeLocked() noexcept;

  const char* m_name;
  size_t m_blockSize;
  Block* m_usedHead = nullptr;
  Block* m_freeHead = nullptr;
  size_t m_usedCount = 0;
  size_t m_freeCount = 0;
  size_t m_maxFree = kDefaultMaxFreeBlocks;
  mutable std::mutex m_lock;
  // Registry links (guarded by the registry lock).
  VyGeImplPool* m_regPrev = nullptr;
  VyGeImplPool* m_regNext = nullptr;
};

// The allocation functions behind the macros. A request of the pool's own block size goes to the
// pool; any other size (a derived class without a pool of its own) to the heap.
void* vyGePooledNew(VyGeImplPool& pool, size_t size);
void vyGePooledDelete(VyGeImplPool& pool, void* p, size_t size) noexcept;

// In a public section of a pooled implementation class.
#define VY_GE_POOLED_IMPL(ClassName)                                                               \
  static VyGeImplPool& implPool();                                                                 \
  static void* operator new(size_t size);                                                          \
  static void operator delete(void* p, size_t size) noexcept;                                      \
  static void* operator new(size_t, void* place) noexcept { return place; }                        \
  static void operator delete(void*, void*) noexcept {}

// Once, at namespace scope, in the class's .cpp file.
#define VY_GE_DEFINE_POOLED_IMPL(ClassName)                                                        \
  VyGeImplPool& ClassName::implPool() {                                                            \
    static_assert(alignof(ClassName) <= 16, "pool blocks keep 16-byte alignment");                 \
    static VyGeImplPool* const s_pool =                                                            \
        VyGeImplPool::createPermanent(#ClassName, sizeof(ClassName));                              \
    return *s_pool;                                                                                \
  }                                                                                                \
  void* ClassName::operator new(size_t size) { return vyGePooledNew(implPool(), size); }           \
  void ClassName::operator delete(void* p, size_t size) noexcept {                                 \
    vyGePooledDelete(implPool(), p, size);                                                         \
  }
