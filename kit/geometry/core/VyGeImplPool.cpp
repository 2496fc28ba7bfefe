#include "kit/geometry/core/VyGeImplPool.h"

#include <cstdint>
#include <new>

#include "kit/runtime/VyError.h"
#include "kit/runtime/VyMemory.h"

namespace {

// All pools in registration order. The registry lives in storage that is never destroyed, so
// pools created or freed during static destruction still find it; a list instead of a fixed table
// puts no limit on the number of pool classes.
struct GeImplPoolRegistry {
  std::mutex lock;
  VyGeImplPool* head = nullptr;
  VyGeImplPool* tail = nullptr;
  size_t count = 0;
};

GeImplPoolRegistry& geImplPoolRegistry() {
  alignas(GeImplPoolRegistry) static unsigned char s_storage[sizeof(GeImplPoolRegistry)];
  static GeImplPoolRegistry* const s_registry = new (s_storage) GeImplPoolRegistry;
  return *s_registry;
}

// At exit, the free blocks go back to the heap; blocks still in use stay with their owners.
struct GeImplPoolExitRelease {
  ~GeImplPoolExitRelease() { VyGeImplPool::releaseFreeBlocks(); }
} s_geImplPoolExitRelease;

} // namespace

VyGeImplPool::VyGeImplPool(const char* name, size_t blockSize)
    : m_name(name), m_blockSize(blockSize) {
  GeImplPoolRegistry& registry = geImplPoolRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  m_regPrev = registry.tail;
  if (registry.tail)
    registry.tail->m_regNext = this;
  else
    registry.head = this;
  registry.tail = this;
  ++registry.count;
}

VyGeImplPool::~VyGeImplPool() {
  {
    GeImplPoolRegistry& registry = geImplPoolRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    (m_regPrev ? m_regPrev->m_regNext : registry.head) = m_regNext;
    (m_regNext ? m_regNext->m_regPrev : registry.tail) = m_regPrev;
    --registry.count;
  }
  releaseFree();
}

VyGeImplPool* VyGeImplPool::createPermanent(const char* name, size_t blockSize) {
  // Plain new: reachable from the caller's static pointer for the whole process.
  return new VyGeImplPool(name, blockSize);
}

void* VyGeImplPool::allocate(size_t size) {
  if (size > m_blockSize)
    throw VyError(eInvalidInput);
  std::lock_guard<std::mutex> guard(m_lock);
  Block* block = m_freeHead;
  if (block) {
    m_freeHead = block->next;
    if (m_freeHead)
      m_freeHead->prev = nullptr;
    --m_freeCount;
  } else {
    if (size == 0)
      return nullptr;
    const size_t bytes = kHeader + m_blockSize;
    block = bytes <= UINT32_MAX ? static_cast<Block*>(vyAllocMemory(static_cast<uint32_t>(bytes)))
                                : nullptr;
    if (!block)
      throw VyError(eOutOfMemory);
  }
  block->prev = nullptr;
  block->next = m_usedHead;
  if (m_usedHead)
    m_usedHead->prev = block;
  m_usedHead = block;
  ++m_usedCount;
  return reinterpret_cast<char*>(block) + kHeader;
}

void VyGeImplPool::free(void* p) noexcept {
  if (!p)
    return;
  Block* block = reinterpret_cast<Block*>(static_cast<char*>(p) - kHeader);
  {
    std::lock_guard<std::mutex> guard(m_lock);
    (block->prev ? block->prev->next : m_usedHead) = block->next;
    if (block->next)
      block->next->prev = block->prev;
    --m_usedCount;
    if (m_freeCount < m_maxFree) {
      block->prev = nullptr;
      block->next = m_freeHead;
      if (m_freeHead)
        m_freeHead->prev = block;
      m_freeHead = block;
      ++m_freeCount;
      return;
    }
  }
  // The free list is full: this block goes back to the heap.
  vyFreeMemory(block);
}

void VyGeImplPool::releaseFreeLocked() noexcept {
  Block* block = m_freeHead;
  m_freeHead = nullptr;
  m_freeCount = 0;
  while (block) {
    Block* next = block->next;
    vyFreeMemory(block);
    block = next;
  }
}

void VyGeImplPool::releaseFree() noexcept {
  std::lock_guard<std::mutex> guard(m_lock);
  releaseFreeLocked();
}

size_t VyGeImplPool::usedCount() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_usedCount;
}

size_t VyGeImplPool::freeCount() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_freeCount;
}

size_t VyGeImplPool::maxFreeBlocks() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_maxFree;
}

void VyGeImplPool::setMaxFreeBlocks(size_t count) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_maxFree = count;
  while (m_freeCount > m_maxFree) {
    Block* block = m_freeHead;
    m_freeHead = block->next;
    if (m_freeHead)
      m_freeHead->prev = nullptr;
    --m_freeCount;
    vyFreeMemory(block);
  }
}

void VyGeImplPool::releaseFreeBlocks() noexcept {
  GeImplPoolRegistry& registry = geImplPoolRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  for (VyGeImplPool* pool = registry.head; pool; pool = pool->m_regNext)
    pool->releaseFree();
}

size_t VyGeImplPool::registeredCount() {
  GeImplPoolRegistry& registry = geImplPoolRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  return registry.count;
}

bool VyGeImplPool::isRegistered(const VyGeImplPool* pool) {
  GeImplPoolRegistry& registry = geImplPoolRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  for (const VyGeImplPool* p = registry.head; p; p = p->m_regNext)
    if (p == pool)
      return true;
  return false;
}

void* vyGePooledNew(VyGeImplPool& pool, size_t size) {
  if (size == pool.blockSize())
    return pool.allocate(size);
  return vyAllocObjectOrThrow(size);
}

void vyGePooledDelete(VyGeImplPool& pool, void* p, size_t size) noexcept {
  if (size == pool.blockSize())
    pool.free(p);
  else
    vyFreeMemory(p);
}
