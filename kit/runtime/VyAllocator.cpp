#include "kit/runtime/VyAllocator.h"

#include <cmath>
#include <map>
#include <mutex>

#include "kit/runtime/VyArray.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyMutex.h"

// ---- Block layout -------------------------------------------------------------------------------
//
// A block is [owner word: 4 bytes][caller bytes]. The owner word holds the distance from the start
// of the chunk or page to the owner word itself, so it stays 4 bytes on every pointer size. The
// caller's part starts 8-aligned: headers are multiples of 16, the first owner word sits 4 bytes
// into the payload, and every footprint (owner word plus caller bytes) is a multiple of 8.

namespace {

constexpr uint32_t kMtAllocOwnerWord = 4;
constexpr uint32_t kMtAllocAlign = 8;

// Owner word plus caller bytes for a request, or 0 when it cannot be represented.
inline uint64_t mtAllocFootprint(uint32_t size) {
  return (uint64_t(size) + kMtAllocOwnerWord + (kMtAllocAlign - 1)) & ~uint64_t(kMtAllocAlign - 1);
}

inline uint32_t mtAllocReadWord(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void mtAllocWriteWord(uint8_t* p, uint32_t v) { std::memcpy(p, &v, sizeof v); }

[[noreturn]] void mtAllocThrowOutOfMemory() { throw VyError(eOutOfMemory); }

} // namespace

// The part both sub-allocator kinds share: the thread they serve (0 = none) and their lock,
// created on first use and taken only while more than one thread is counted.
struct VySubAllocatorBase {
  uint32_t threadId = 0;
  VyMutexAux lock;
};

// ---- Chunk allocator ---------------------------------------------------------------------------

struct MtAllocChunk {
  ChunkAllocator* owner;
  MtAllocChunk* older;
  MtAllocChunk* newer;
  uint8_t* position;  // owner word of the next block; null when the chunk is full
  uint32_t bytesLeft; // payload bytes after the owner word at position
  uint32_t capacity;  // payload bytes
  uint32_t handedOut;
  uint32_t returned;

  uint8_t* payload() { return reinterpret_cast<uint8_t*>(this) + sizeof(MtAllocChunk); }
};
static_assert(sizeof(MtAllocChunk) % 16 == 0, "chunk payloads start 16-aligned");

namespace {

constexpr uint32_t kMtAllocChunkPayload = MtAllocator::kChunkBytes - sizeof(MtAllocChunk);

} // namespace

class ChunkAllocator : public VySubAllocatorBase {
public:
  ChunkAllocator() = default;
  ~ChunkAllocator() { freeAll(); }
  ChunkAllocator(const ChunkAllocator&) = delete;
  ChunkAllocator& operator=(const ChunkAllocator&) = delete;

  void* allocate(uint32_t size) {
    const uint64_t footprint = mtAllocFootprint(size);
    const uint64_t blockBytes = footprint - kMtAllocOwnerWord;
    // A block that a fresh default chunk cannot hold gets a chunk of its own.
    if (blockBytes > kMtAllocChunkPayload - 2 * kMtAllocOwnerWord)
      return takeBlock(newChunk(footprint + kMtAllocOwnerWord), footprint);
    if (m_pNewest && m_pNewest->position && m_pNewest->bytesLeft >= blockBytes)
      return takeBlock(m_pNewest, footprint);
    return takeBlock(newChunk(kMtAllocChunkPayload), footprint);
  }

  // Counts a block as returned; the chunk goes back once all its blocks have.
  static void releaseBlock(uint8_t* block) {
    uint8_t* ownerWord = block - kMtAllocOwnerWord;
    MtAllocChunk* chunk = reinterpret_cast<MtAllocChunk*>(ownerWord - mtAllocReadWord(ownerWord));
    ChunkAllocator* owner = chunk->owner;
    VyMutexAutoLock<VyMutexAux> guard(owner->lock);
    if (++chunk->returned == chunk->handedOut)
      owner->dropChunk(chunk);
  }

  bool isIdle() const { return m_pNewest == nullptr; }

  void freeAll() {
    MtAllocChunk* c = m_pNewest;
    while (c) {
      MtAllocChunk* older = c->older;
      vyFreeMemory(c);
      c = older;
    }
    m_pNewest = nullptr;
  }

  uint32_t chunkCount() const {
    uint32_t n = 0;
    for (const MtAllocChunk* c = m_pNewest; c; c = c->older)
      ++n;
    return n;
  }
  const MtAllocChunk* newest() const { return m_pNewest; }

private:
  // A chunk of the given payload (at least a multiple of 8), put at the head of the list.
  MtAllocChunk* newChunk(uint64_t payload) {
    payload = (payload + kMtAllocAlign - 1) & ~uint64_t(kMtAllocAlign - 1);
    if (payload < kMtAllocChunkPayload)
      payload = kMtAllocChunkPayload;
    const uint64_t total = sizeof(MtAllocChunk) + payload;
    if (total > UINT32_MAX)
      mtAllocThrowOutOfMemory();
    void* mem = vyAllocMemory(static_cast<uint32_t>(total));
    if (!mem)
      mtAllocThrowOutOfMemory();
    MtAllocChunk* c = static_cast<MtAllocChunk*>(mem);
    c->owner = this;
    c->older = m_pNewest;
    c->newer = nullptr;
    c->position = c->payload() + kMtAllocOwnerWord;
    c->bytesLeft = static_cast<uint32_t>(payload) - 2 * kMtAllocOwnerWord;
    c->capacity = static_cast<uint32_t>(payload);
    c->handedOut = 0;
    c->returned = 0;
    mtAllocWriteWord(c->position,
                     static_cast<uint32_t>(c->position - reinterpret_cast<uint8_t*>(c)));
    if (m_pNewest)
      m_pNewest->newer = c;
    m_pNewest = c;
    return c;
  }

  static void* takeBlock(MtAllocChunk* c, uint64_t footprint) {
    uint8_t* q = c->position;
    ++c->handedOut;
    if (c->bytesLeft > footprint) {
      uint8_t* next = q + footprint;
      mtAllocWriteWord(next, static_cast<uint32_t>(next - reinterpret_cast<uint8_t*>(c)));
      c->position = next;
      c->bytesLeft -= static_cast<uint32_t>(footprint);
    } else {
      c->position = nullptr;
      c->bytesLeft = 0;
    }
    return q + kMtAllocOwnerWord;
  }

  void dropChunk(MtAllocChunk* c) {
    if (c->newer)
      c->newer->older = c->older;
    else
      m_pNewest = c->older;
    if (c->older)
      c->older->newer = c->newer;
    vyFreeMemory(c);
  }

  MtAllocChunk* m_pNewest = nullptr;
};

// ---- Size-pool allocator -----------------------------------------------------------------------

struct MtAllocSizePool;

struct MtAllocPage {
  uint32_t stride; // footprint of one block
  uint32_t blockCount;
  MtAllocSizePool* pool;
  uint32_t freeBlocks;
  uint32_t reserved;
  uint8_t* nextFree; // owner word of the next block to hand out; null when the page is full
  MtAllocPage* nextPage;
  MtAllocPage* prevPage;

  uint8_t* base() { return reinterpret_cast<uint8_t*>(this); }
  uint8_t* firstBlock() { return base() + sizeof(MtAllocPage) + kMtAllocOwnerWord; }
};
static_assert(sizeof(MtAllocPage) % 16 == 0, "page payloads start 16-aligned");

struct MtAllocSizePool {
  MtAllocPage* available = nullptr; // pages with free blocks
  MtAllocPage* full = nullptr;      // pages without
  EnhAllocator* owner = nullptr;
};

namespace {

inline void mtAllocPagePushFront(MtAllocPage*& head, MtAllocPage* p) {
  p->prevPage = nullptr;
  p->nextPage = head;
  if (head)
    head->prevPage = p;
  head = p;
}

inline void mtAllocPageUnlink(MtAllocPage*& head, MtAllocPage* p) {
  if (p->prevPage)
    p->prevPage->nextPage = p->nextPage;
  else
    head = p->nextPage;
  if (p->nextPage)
    p->nextPage->prevPage = p->prevPage;
  p->prevPage = p->nextPage = nullptr;
}

inline uint32_t mtAllocPageCountOf(const MtAllocPage* p) {
  uint32_t n = 0;
  for (; p; p = p->nextPage)
    ++n;
  return n;
}

// Requests below this size find their pool by index, larger ones through the ordered map.
constexpr uint32_t kMtAllocDirectSizes = 128;

} // namespace

class EnhAllocator : public VySubAllocatorBase {
public:
  EnhAllocator() = default;
  ~EnhAllocator() { freeAll(); }
  EnhAllocator(const EnhAllocator&) = delete;
  EnhAllocator& operator=(const EnhAllocator&) = delete;

  void* allocate(uint32_t size) {
    MtAllocSizePool* pool = poolFor(size);
    if (!pool->available)
      newPage(pool, size);
    MtAllocPage* p = pool->available;
    uint8_t* b = p->nextFree;
    if (p->freeBlocks-- == 1) {
      p->nextFree = nullptr;
    } else if (uint32_t link = mtAllocReadWord(b + kMtAllocOwnerWord)) {
      p->nextFree = p->base() + link;
    } else {
      uint8_t* nb = b + p->stride;
      mtAllocWriteWord(nb, static_cast<uint32_t>(nb - p->base()));
      mtAllocWriteWord(nb + kMtAllocOwnerWord, 0);
      p->nextFree = nb;
    }
    if (p->freeBlocks == 0) {
      mtAllocPageUnlink(pool->available, p);
      mtAllocPagePushFront(pool->full, p);
    }
    return b + kMtAllocOwnerWord;
  }

  static void releaseBlock(uint8_t* block) {
    uint8_t* b = block - kMtAllocOwnerWord;
    MtAllocPage* p = reinterpret_cast<MtAllocPage*>(b - mtAllocReadWord(b));
    MtAllocSizePool* pool = p->pool;
    VyMutexAutoLock<VyMutexAux> guard(pool->owner->lock);
    if (p->nextFree) {
      ++p->freeBlocks;
      mtAllocWriteWord(b + kMtAllocOwnerWord, static_cast<uint32_t>(p->nextFree - p->base()));
      p->nextFree = b;
      // An empty page behind the head goes back at once; the head stays for the next blocks.
      if (p->freeBlocks == p->blockCount && pool->available != p) {
        mtAllocPageUnlink(pool->available, p);
        vyFreeMemory(p);
      }
    } else {
      mtAllocPageUnlink(pool->full, p);
      ++p->freeBlocks;
      mtAllocWriteWord(b + kMtAllocOwnerWord, 0);
      p->nextFree = b;
      if (p->freeBlocks == p->blockCount && pool->available)
        vyFreeMemory(p);
      else
        mtAllocPagePushFront(pool->available, p);
    }
  }

  bool isIdle() const {
    for (const auto& entry : m_pools)
      if (entry.second.available || entry.second.full)
        return false;
    return true;
  }

  void freeAll() {
    for (auto& entry : m_pools) {
      for (MtAllocPage** list : {&entry.second.available, &entry.second.full}) {
        MtAllocPage* p = *list;
        while (p) {
          MtAllocPage* next = p->nextPage;
          vyFreeMemory(p);
          p = next;
        }
        *list = nullptr;
      }
    }
    m_pools.clear();
    std::memset(m_direct, 0, sizeof m_direct);
  }

  const MtAllocSizePool* findPool(uint32_t size) const {
    auto it = m_pools.find(size);
    return it == m_pools.end() ? nullptr : &it->second;
  }

private:
  MtAllocSizePool* poolFor(uint32_t size) {
    if (size < kMtAllocDirectSizes && m_direct[size])
      return m_direct[size];
    auto it = m_pools.find(size);
    if (it == m_pools.end()) {
      it = m_pools.emplace(size, MtAllocSizePool()).first; // std::bad_alloc when no node
      it->second.owner = this;
    }
    if (size < kMtAllocDirectSizes)
      m_direct[size] = &it->second;
    return &it->second;
  }

  void newPage(MtAllocSizePool* pool, uint32_t size) {
    const uint64_t stride = mtAllocFootprint(size);
    const uint64_t payload =
        stride > MtEnhAllocator::kPagePayload ? stride : MtEnhAllocator::kPagePayload;
    const uint64_t total = sizeof(MtAllocPage) + kMtAllocOwnerWord + payload;
    if (total > UINT32_MAX)
      mtAllocThrowOutOfMemory();
    void* mem = vyAllocMemory(static_cast<uint32_t>(total));
    if (!mem)
      mtAllocThrowOutOfMemory();
    MtAllocPage* p = static_cast<MtAllocPage*>(mem);
    p->stride = static_cast<uint32_t>(stride);
    p->blockCount = static_cast<uint32_t>(payload / stride);
    p->pool = pool;
    p->freeBlocks = p->blockCount;
    p->reserved = 0;
    uint8_t* first = p->firstBlock();
    mtAllocWriteWord(first, static_cast<uint32_t>(first - p->base()));
    mtAllocWriteWord(first + kMtAllocOwnerWord, 0);
    p->nextFree = first;
    mtAllocPagePushFront(pool->available, p);
  }

  std::map<uint32_t, MtAllocSizePool> m_pools; // nodes never move: pages point at their pool
  MtAllocSizePool* m_direct[kMtAllocDirectSizes] = {};
};

// ---- Process-wide allocator list ---------------------------------------------------------------

namespace {

// Constant-initialised: allocators are built during static initialisation of their modules.
std::mutex g_mtAllocListLock;
IAllocatorImp* g_mtAllocListHead = nullptr;

} // namespace

IAllocatorImp::IAllocatorImp() {
  std::lock_guard<std::mutex> guard(g_mtAllocListLock);
  m_pNext = g_mtAllocListHead;
  g_mtAllocListHead = this;
}

IAllocatorImp::~IAllocatorImp() {
  std::lock_guard<std::mutex> guard(g_mtAllocListLock);
  for (IAllocatorImp** link = &g_mtAllocListHead; *link; link = &(*link)->m_pNext) {
    if (*link == this) {
      *link = m_pNext;
      break;
    }
  }
}

void IAllocatorImp::threadsAttached(uint32_t, const uint32_t*) {}
void IAllocatorImp::threadsDetached(uint32_t, const uint32_t*) {}

void vyAllocatorsThreadsAttached(uint32_t count, const uint32_t* threadIds) {
  std::lock_guard<std::mutex> guard(g_mtAllocListLock);
  for (IAllocatorImp* a = g_mtAllocListHead; a; a = a->nextAllocator())
    a->threadsAttached(count, threadIds);
}

void vyAllocatorsThreadsDetached(uint32_t count, const uint32_t* threadIds) {
  std::lock_guard<std::mutex> guard(g_mtAllocListLock);
  for (IAllocatorImp* a = g_mtAllocListHead; a; a = a->nextAllocator())
    a->threadsDetached(count, threadIds);
}

uint32_t vyAllocatorsCount() {
  std::lock_guard<std::mutex> guard(g_mtAllocListLock);
  uint32_t n = 0;
  for (IAllocatorImp* a = g_mtAllocListHead; a; a = a->nextAllocator())
    ++n;
  return n;
}

// ---- Thread-aware frame -------------------------------------------------------------------------

// Each thread remembers which sub-allocator serves it in the last few allocators it used, so
// that the per-thread path does not take the allocator's critical section on every block. Any
// change of assignments, and any allocator's construction or destruction, moves the process-wide
// generation on and so empties every thread's memory.
namespace {

std::atomic<uint64_t> g_mtAllocGeneration{1};

struct MtAllocThreadCache {
  static constexpr uint32_t kSlots = 4;
  uint64_t generation = 0;
  const void* owner[kSlots] = {};
  void* sub[kSlots] = {}; // null: the thread has none in that allocator
  uint32_t next = 0;
};
thread_local MtAllocThreadCache t_mtAllocCache;

// Returns the remembered sub-allocator, null when there is none or nothing is remembered;
// found tells the two apart.
inline void* mtAllocCachedSub(const void* owner, bool& found) {
  MtAllocThreadCache& c = t_mtAllocCache;
  found = false;
  if (c.generation != g_mtAllocGeneration.load(std::memory_order_acquire))
    return nullptr;
  for (uint32_t i = 0; i < MtAllocThreadCache::kSlots; ++i) {
    if (c.owner[i] == owner) {
      found = true;
      return c.sub[i];
    }
  }
  return nullptr;
}

inline void mtAllocCacheSub(const void* owner, uint64_t generation, void* sub) {
  MtAllocThreadCache& c = t_mtAllocCache;
  if (c.generation != generation) {
    c = MtAllocThreadCache();
    c.generation = generation;
  }
  c.owner[c.next] = owner;
  c.sub[c.next] = sub;
  c.next = (c.next + 1) % MtAllocThreadCache::kSlots;
}

inline void mtAllocBumpGeneration() { g_mtAllocGeneration.fetch_add(1, std::memory_order_acq_rel); }

} // namespace

struct VyMtAllocatorShared {
  std::mutex cs; // guards the array, the map and writes of the per-thread flag
  VyArray<VySubAllocatorBase*, VyMemoryAllocator<VySubAllocatorBase*>> subs;
  std::map<uint32_t, VySubAllocatorBase*> threads;
};

template <class A> TMtAllocator<A>::TMtAllocator() : m_pShared(new VyMtAllocatorShared) {
  mtAllocBumpGeneration(); // a thread may remember an earlier allocator at this address
  try {
    m_pDefault = new A();
    try {
      m_pShared->subs.append(m_pDefault);
    } catch (...) {
      delete m_pDefault;
      throw;
    }
  } catch (...) {
    delete m_pShared;
    throw;
  }
}

template <class A> TMtAllocator<A>::~TMtAllocator() {
  mtAllocBumpGeneration();
  VyMtAllocatorShared* shared = m_pShared;
  for (VySubAllocatorBase* base : shared->subs) {
    A* sub = static_cast<A*>(base);
    {
      VyMutexAutoLock<VyMutexAux> guard(sub->lock);
      sub->freeAll();
    }
    delete sub;
  }
  delete shared;
}

template <class A> void* TMtAllocator<A>::alloc(uint32_t size) {
  if (m_perThread.load(std::memory_order_acquire)) {
    bool known = false;
    void* sub = mtAllocCachedSub(this, known);
    if (!known) {
      const uint64_t generation = g_mtAllocGeneration.load(std::memory_order_acquire);
      {
        std::lock_guard<std::mutex> guard(m_pShared->cs);
        auto it = m_pShared->threads.find(vyCurrentThreadId());
        if (it != m_pShared->threads.end())
          sub = it->second;
      }
      mtAllocCacheSub(this, generation, sub);
    }
    if (sub) {
      A* own = static_cast<A*>(static_cast<VySubAllocatorBase*>(sub));
      VyMutexAutoLock<VyMutexAux> guard(own->lock);
      return own->allocate(size);
    }
  }
  VyMutexAutoLock<VyMutexAux> guard(m_pDefault->lock);
  return m_pDefault->allocate(size);
}

template <class A>
void TMtAllocator<A>::threadsAttached(uint32_t count, const uint32_t* threadIds) {
  if (count == 0 || !threadIds)
    return;
  VyMtAllocatorShared& sh = *m_pShared;
  std::lock_guard<std::mutex> guard(sh.cs);
  uint32_t next = 0;
  auto skipPlaced = [&] {
    while (next < count && (threadIds[next] == 0 || sh.threads.count(threadIds[next])))
      ++next;
  };
  auto assign = [&](VySubAllocatorBase* sub) {
    sh.threads.emplace(threadIds[next], sub); // std::bad_alloc leaves the sub unassigned
    mtAllocBumpGeneration();
    sub->threadId = threadIds[next];
    m_perThread.store(1, std::memory_order_release);
    ++next;
    skipPlaced();
  };

  skipPlaced();
  uint32_t visited = 0;
  const uint32_t length = sh.subs.length();
  while (visited < length && next < count) {
    VySubAllocatorBase* sub = sh.subs[visited++];
    if (sub->threadId == 0)
      assign(sub);
  }

  if (next >= count) {
    // Unassigned sub-allocators beyond those needed go when they hold nothing. The default one
    // (element 0) always stays.
    const uint32_t keep = visited > 0 ? visited : 1;
    for (uint32_t j = sh.subs.length(); j-- > keep;) {
      A* sub = static_cast<A*>(sh.subs[j]);
      if (sub->threadId != 0)
        continue;
      bool idle;
      {
        VyMutexAutoLock<VyMutexAux> subGuard(sub->lock);
        idle = sub->isIdle();
      }
      if (idle) {
        sh.subs.removeAt(j);
        delete sub;
      }
    }
    return;
  }

  while (next < count) {
    A* sub = new A();
    try {
      sh.subs.append(sub); // VyError 9 when the array cannot grow
    } catch (...) {
      delete sub;
      throw;
    }
    try {
      assign(sub);
    } catch (...) {
      sh.subs.removeLast();
      delete sub;
      throw;
    }
  }
}

template <class A>
void TMtAllocator<A>::threadsDetached(uint32_t count, const uint32_t* threadIds) {
  if (!threadIds)
    return;
  VyMtAllocatorShared& sh = *m_pShared;
  for (uint32_t i = 0; i < count; ++i) {
    std::lock_guard<std::mutex> guard(sh.cs);
    auto it = sh.threads.find(threadIds[i]);
    if (it == sh.threads.end())
      continue;
    it->second->threadId = 0;
    sh.threads.erase(it);
    mtAllocBumpGeneration();
    if (sh.threads.empty())
      m_perThread.store(0, std::memory_order_release);
  }
}

template <class A> uint32_t TMtAllocator<A>::subAllocatorCount() const {
  std::lock_guard<std::mutex> guard(m_pShared->cs);
  return m_pShared->subs.length();
}

template <class A> int32_t TMtAllocator<A>::subAllocatorOfThread(uint32_t threadId) const {
  std::lock_guard<std::mutex> guard(m_pShared->cs);
  auto it = m_pShared->threads.find(threadId);
  if (it == m_pShared->threads.end())
    return -1;
  uint32_t index = 0;
  if (!m_pShared->subs.find(it->second, index))
    return -1;
  return static_cast<int32_t>(index);
}

template <class A> A* TMtAllocator<A>::subAllocatorAt(uint32_t index) const {
  std::lock_guard<std::mutex> guard(m_pShared->cs);
  if (index >= m_pShared->subs.length())
    return nullptr;
  return static_cast<A*>(m_pShared->subs[index]);
}

template class TMtAllocator<ChunkAllocator>;
template class TMtAllocator<EnhAllocator>;

// ---- The two allocators -------------------------------------------------------------------------

void MtAllocator::release(void* block) {
  if (block)
    ChunkAllocator::releaseBlock(static_cast<uint8_t*>(block));
}

uint32_t MtAllocator::chunkCount(uint32_t subIndex) const {
  ChunkAllocator* sub = subAllocatorAt(subIndex);
  if (!sub)
    return 0;
  VyMutexAutoLock<VyMutexAux> guard(sub->lock);
  return sub->chunkCount();
}

uint32_t MtAllocator::newestChunkBytesLeft(uint32_t subIndex) const {
  ChunkAllocator* sub = subAllocatorAt(subIndex);
  if (!sub)
    return 0;
  VyMutexAutoLock<VyMutexAux> guard(sub->lock);
  return sub->newest() ? sub->newest()->bytesLeft : 0;
}

uint32_t MtAllocator::newestChunkCapacity(uint32_t subIndex) const {
  ChunkAllocator* sub = subAllocatorAt(subIndex);
  if (!sub)
    return 0;
  VyMutexAutoLock<VyMutexAux> guard(sub->lock);
  return sub->newest() ? sub->newest()->capacity : 0;
}

void MtEnhAllocator::release(void* block) {
  if (block)
    EnhAllocator::releaseBlock(static_cast<uint8_t*>(block));
}

uint32_t MtEnhAllocator::pageCount(uint32_t size, uint32_t subIndex) const {
  EnhAllocator* sub = subAllocatorAt(subIndex);
  if (!sub)
    return 0;
  VyMutexAutoLock<VyMutexAux> guard(sub->lock);
  const MtAllocSizePool* pool = sub->findPool(size);
  return pool ? mtAllocPageCountOf(pool->available) + mtAllocPageCountOf(pool->full) : 0;
}

uint32_t MtEnhAllocator::fullPageCount(uint32_t size, uint32_t subIndex) const {
  EnhAllocator* sub = subAllocatorAt(subIndex);
  if (!sub)
    return 0;
  VyMutexAutoLock<VyMutexAux> guard(sub->lock);
  const MtAllocSizePool* pool = sub->findPool(size);
  return pool ? mtAllocPageCountOf(pool->full) : 0;
}

// ---- Allocator sets -----------------------------------------------------------------------------

MtAllocatorSet::MtAllocatorSet(uint32_t count, uint32_t enhMask) {
  if (count == 0)
    return;
  m_ppAllocators = new IAllocator*[count]();
  try {
    for (uint32_t i = 0; i < count; ++i) {
      if (enhMask & (1u << (i % 32)))
        m_ppAllocators[i] = new MtEnhAllocator();
      else
        m_ppAllocators[i] = new MtAllocator();
      m_count = i + 1;
    }
  } catch (...) {
    destroyAll();
    throw;
  }
}

MtAllocatorSet::~MtAllocatorSet() { destroyAll(); }

void MtAllocatorSet::destroyAll() {
  for (uint32_t i = m_count; i-- > 0;)
    delete m_ppAllocators[i];
  delete[] m_ppAllocators;
  m_ppAllocators = nullptr;
  m_count = 0;
}

// ---- Random numbers -----------------------------------------------------------------------------

VyRandomGen* VyRandomGenMinstd::clone() const { return new VyRandomGenMinstd(*this); }

void VyRandomGenMinstd::seed(uint32_t s) {
  m_state = s % kModulus;
  if (m_state == 0)
    m_state = 1;
}

uint32_t VyRandomGenMinstd::next() {
  m_state = static_cast<uint32_t>(uint64_t(m_state) * kMultiplier % kModulus);
  return m_state;
}

VyRandomSampler::VyRandomSampler(VyRandomGen* generator)
    : m_pGen(generator), m_ownsGen(generator == nullptr), m_max(0), m_draws(1) {
  if (!m_pGen)
    m_pGen = new VyRandomGenMinstd(1);
  m_max = m_pGen->maxValue();
  // A generator that only ever reports 0 carries no bits: one draw is as good as any number.
  if (m_max == 0)
    return;
  const uint64_t radix = uint64_t(m_max) + 1;
  const uint64_t q = UINT64_MAX / radix;
  if (q == 0)
    return;
  uint64_t acc = 0;
  do {
    acc = acc * radix + m_max;
    ++m_draws;
  } while (acc < q);
}

VyRandomSampler::~VyRandomSampler() {
  if (m_ownsGen)
    delete m_pGen;
}

uint64_t VyRandomSampler::next64() {
  const uint64_t radix = uint64_t(m_max) + 1;
  uint64_t v = m_pGen->next();
  for (uint32_t i = 1; i < m_draws; ++i)
    v = v * radix + m_pGen->next();
  return v;
}

double VyRandomSampler::uniform(double a, double b) {
  const uint64_t bits = next64() & ~(uint64_t(1) << 63);
  double r = a + static_cast<double>(bits) * 0x1p-63 * (b - a);
  // Converting the top values to double rounds them up to 2^63, and the sum may round up too:
  // keep the result below b.
  if (a < b && r >= b)
    r = std::nextafter(b, a);
  return r;
}

// ---- Worker-thread reactor ----------------------------------------------------------------------

namespace {

class MtAllocThreadsReactor : public ThreadsCounterReactor {
public:
  void addReference() override { m_refs.fetch_add(1, std::memory_order_relaxed); }
  void releaseReference() override {
    if (m_refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
      delete this;
  }
  void onThreadsStarted(uint32_t count, const uint32_t* threadIds, uint32_t attributes) override {
    if ((attributes & 2) && threadIds)
      vyAllocatorsThreadsAttached(count, threadIds);
  }
  void onThreadsStopped(uint32_t count, const uint32_t* threadIds, uint32_t attributes) override {
    if ((attributes & 2) && threadIds)
      vyAllocatorsThreadsDetached(count, threadIds);
  }

private:
  std::atomic<int32_t> m_refs{1};
};

} // namespace

ThreadsCounterReactor* vyNewAllocatorThreadsReactor() { return new MtAllocThreadsReactor(); }
