#include "kit/database/objects/VyDbObjectBlocks.h"

#include <mutex>
#include <new>

#include "kit/runtime/VyMemory.h"

namespace {

constexpr size_t kObjBlocksClasses = VyDbObjectBlockPool::kMaxBlock / VyDbObjectBlockPool::kGranule;

struct ObjBlocksFree {
  ObjBlocksFree* next;
};

// A slab's header; the blocks follow it, 16-byte aligned.
struct alignas(16) ObjBlocksSlab {
  ObjBlocksSlab* next;
};

inline size_t objBlocksClassOf(size_t size) {
  return size == 0 ? 0 : (size - 1) / VyDbObjectBlockPool::kGranule;
}

} // namespace

struct VyDbObjectBlockPool::Impl {
  mutable std::mutex lock;
  ObjBlocksFree* freeLists[kObjBlocksClasses] = {};
  ObjBlocksSlab* slabs = nullptr;
  char* bump = nullptr; // the unused rest of the newest slab
  char* bumpEnd = nullptr;
  size_t used = 0;
  size_t slabCount = 0;
};

VyDbObjectBlockPool::VyDbObjectBlockPool() : m_pImpl(new Impl()) {}

VyDbObjectBlockPool::~VyDbObjectBlockPool() {
  ObjBlocksSlab* s = m_pImpl->slabs;
  while (s) {
    ObjBlocksSlab* next = s->next;
    vyFreeMemory(s);
    s = next;
  }
  delete m_pImpl;
}

void* VyDbObjectBlockPool::allocate(size_t size) {
  if (size > kMaxBlock)
    return vyAllocObjectOrThrow(size);
  const size_t cls = objBlocksClassOf(size);
  const size_t bytes = (cls + 1) * kGranule;
  Impl& d = *m_pImpl;
  std::lock_guard<std::mutex> guard(d.lock);
  if (ObjBlocksFree* f = d.freeLists[cls]) {
    d.freeLists[cls] = f->next;
    ++d.used;
    return f;
  }
  if (size_t(d.bumpEnd - d.bump) < bytes) {
    // The rest of the old slab is too small for this class: it goes to the lists of the classes
    // it can serve, largest first, so that nothing is lost.
    while (d.bump && size_t(d.bumpEnd - d.bump) >= kGranule) {
      const size_t rest = size_t(d.bumpEnd - d.bump);
      const size_t restClass = rest / kGranule - 1;
      auto* f = reinterpret_cast<ObjBlocksFree*>(d.bump);
      f->next = d.freeLists[restClass];
      d.freeLists[restClass] = f;
      d.bump += (restClass + 1) * kGranule;
    }
    void* raw = vyAllocMemory(uint32_t(kSlabBytes));
    if (!raw)
      throw VyBadAlloc();
    auto* slab = ::new (raw) ObjBlocksSlab{d.slabs};
    d.slabs = slab;
    ++d.slabCount;
    d.bump = reinterpret_cast<char*>(slab) + sizeof(ObjBlocksSlab);
    d.bumpEnd = reinterpret_cast<char*>(slab) + kSlabBytes;
  }
  void* block = d.bump;
  d.bump += bytes;
  ++d.used;
  return block;
}

void VyDbObjectBlockPool::free(void* block, size_t size) noexcept {
  if (!block)
    return;
  if (size > kMaxBlock) {
    vyFreeMemory(block);
    return;
  }
  const size_t cls = objBlocksClassOf(size);
  Impl& d = *m_pImpl;
  std::lock_guard<std::mutex> guard(d.lock);
  auto* f = static_cast<ObjBlocksFree*>(block);
  f->next = d.freeLists[cls];
  d.freeLists[cls] = f;
  --d.used;
}

size_t VyDbObjectBlockPool::usedCount() const {
  std::lock_guard<std::mutex> guard(m_pImpl->lock);
  return m_pImpl->used;
}

size_t VyDbObjectBlockPool::slabCount() const {
  std::lock_guard<std::mutex> guard(m_pImpl->lock);
  return m_pImpl->slabCount;
}

#if defined(__SANITIZE_ADDRESS__)
#define VY_DB_OBJECT_BLOCKS_ON_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VY_DB_OBJECT_BLOCKS_ON_HEAP 1
#endif
#endif

#ifdef VY_DB_OBJECT_BLOCKS_ON_HEAP

void* vyDbObjectBlockNew(size_t size) { return vyAllocObjectOrThrow(size); }
void vyDbObjectBlockDelete(void* block, size_t) noexcept { vyFreeMemory(block); }

#else

namespace {
// Never destroyed: objects may still be released during static destruction.
VyDbObjectBlockPool& objBlocksProcessPool() {
  static VyDbObjectBlockPool* const pool = new VyDbObjectBlockPool();
  return *pool;
}
} // namespace

void* vyDbObjectBlockNew(size_t size) { return objBlocksProcessPool().allocate(size); }
void vyDbObjectBlockDelete(void* block, size_t size) noexcept {
  objBlocksProcessPool().free(block, size);
}

#endif
