#pragma once
// Pool allocators for the many small blocks of the vectorization pipeline and the graphics cache,
// and the minimal-standard random generator with its 64-bit sampler.
//
// MtAllocator cuts blocks one after another out of large chunks and returns a chunk once all its
// blocks are back. MtEnhAllocator keeps one pool of equal-sized blocks per requested size and
// recycles them through free lists. Both serve every thread from one default sub-allocator
// (locked only while the kit counts more than one thread) until worker threads are announced
// through threadsAttached; each announced thread then gets a sub-allocator of its own.
//
// Every block is preceded by a 4-byte owner word holding the distance back to its chunk or page,
// so a block may be released from any thread. Blocks are aligned to 8 bytes.
#include <atomic>
#include <cstdint>

#include "kit/runtime/VyMemory.h"

class IAllocator {
public:
  // A block of at least size bytes; throws VyError 9 "Out of memory" when no memory is left.
  virtual void* alloc(uint32_t size) = 0;
  // Returns a block of this allocator; null does nothing.
  virtual void release(void* block) = 0;
  virtual ~IAllocator() = default;
};

// An allocator that takes part in the process-wide list, so that worker-thread announcements
// reach it.
class IAllocatorImp : public IAllocator {
public:
  IAllocatorImp();
  ~IAllocatorImp() override;
  IAllocatorImp(const IAllocatorImp&) = delete;
  IAllocatorImp& operator=(const IAllocatorImp&) = delete;

  virtual void threadsAttached(uint32_t count, const uint32_t* threadIds);
  virtual void threadsDetached(uint32_t count, const uint32_t* threadIds);

  // The next older allocator in the process-wide list. Walk the list only through
  // vyAllocatorsThreadsAttached/Detached, which hold the list's lock.
  IAllocatorImp* nextAllocator() const { return m_pNext; }

private:
  IAllocatorImp* m_pNext = nullptr;
};

// Announce worker threads to every allocator of the process-wide list (newest first).
void vyAllocatorsThreadsAttached(uint32_t count, const uint32_t* threadIds);
void vyAllocatorsThreadsDetached(uint32_t count, const uint32_t* threadIds);
// Allocators currently in the process-wide list.
uint32_t vyAllocatorsCount();

class ChunkAllocator;
class EnhAllocator;
struct VyMtAllocatorShared;

// The thread-aware frame shared by both allocator kinds; A is the sub-allocator kind.
template <class A> class TMtAllocator : public IAllocatorImp {
public:
  // Throws std::bad_alloc when the bookkeeping cannot be allocated.
  TMtAllocator();
  ~TMtAllocator() override;

  void* alloc(uint32_t size) override;
  // Assigns each id a sub-allocator: unassigned ones first (the default one included), new ones
  // for the rest. Unassigned idle sub-allocators beyond the last one needed are destroyed. Ids
  // that already have a sub-allocator, and id 0, are skipped.
  void threadsAttached(uint32_t count, const uint32_t* threadIds) override;
  // Unassigns the ids' sub-allocators; their blocks stay valid.
  void threadsDetached(uint32_t count, const uint32_t* threadIds) override;

  // Diagnostics.
  uint32_t subAllocatorCount() const;
  // Index of the sub-allocator assigned to a thread, or -1.
  int32_t subAllocatorOfThread(uint32_t threadId) const;
  bool hasThreadAllocators() const { return m_perThread.load(std::memory_order_acquire) != 0; }

protected:
  // Null when the index is out of range.
  A* subAllocatorAt(uint32_t index) const;

private:
  VyMtAllocatorShared* m_pShared; // critical section, sub-allocator array, thread map
  A* m_pDefault;
  std::atomic<int32_t> m_perThread{0};
};

extern template class TMtAllocator<ChunkAllocator>;
extern template class TMtAllocator<EnhAllocator>;

class MtAllocator : public TMtAllocator<ChunkAllocator> {
public:
  VY_HEAP_OPERATORS()
  void release(void* block) override;

  // Diagnostics of the sub-allocator at an index (0 is the default one).
  uint32_t chunkCount(uint32_t subIndex = 0) const;
  // Payload bytes left after the next owner word of the newest chunk; 0 without chunks.
  uint32_t newestChunkBytesLeft(uint32_t subIndex = 0) const;
  // Payload size of the newest chunk; 0 without chunks.
  uint32_t newestChunkCapacity(uint32_t subIndex = 0) const;

  // A chunk with its header takes this many bytes unless one block needs more.
  static constexpr uint32_t kChunkBytes = 102400;
};

class MtEnhAllocator : public TMtAllocator<EnhAllocator> {
public:
  VY_HEAP_OPERATORS()
  void release(void* block) override;

  // Diagnostics of the pool for a requested size in the sub-allocator at an index.
  uint32_t pageCount(uint32_t size, uint32_t subIndex = 0) const;
  uint32_t fullPageCount(uint32_t size, uint32_t subIndex = 0) const;

  // Minimum payload of a page.
  static constexpr uint32_t kPagePayload = 102400;
};

// A fixed set of allocators: element i is an MtEnhAllocator when bit (i mod 32) of the mask is
// set, else an MtAllocator.
class MtAllocatorSet {
public:
  MtAllocatorSet(uint32_t count, uint32_t enhMask);
  // Destroys the elements from the last to the first.
  ~MtAllocatorSet();
  MtAllocatorSet(const MtAllocatorSet&) = delete;
  MtAllocatorSet& operator=(const MtAllocatorSet&) = delete;

  uint32_t count() const { return m_count; }
  IAllocator* at(uint32_t index) const { return index < m_count ? m_ppAllocators[index] : nullptr; }

private:
  void destroyAll();
  IAllocator** m_ppAllocators = nullptr;
  uint32_t m_count = 0;
};

// ---- Random numbers --------------------------------------------------------------------------

class VyRandomGen {
public:
  VY_HEAP_OPERATORS()
  virtual ~VyRandomGen() = default;
  // A new generator with the same state; the caller deletes it.
  virtual VyRandomGen* clone() const = 0;
  virtual void seed(uint32_t s) = 0;
  virtual uint32_t state() const = 0;
  // The largest value the generator reports (its values lie below it for minstd).
  virtual uint32_t maxValue() const = 0;
  virtual uint32_t next() = 0;
};

// The minimal-standard linear congruential generator, multiplier 48271, modulus 2^31 - 1.
class VyRandomGenMinstd : public VyRandomGen {
public:
  static constexpr uint32_t kModulus = 2147483647u;
  static constexpr uint32_t kMultiplier = 48271u;

  explicit VyRandomGenMinstd(uint32_t s = 1) { seed(s); }

  VyRandomGen* clone() const override;
  // A seed that reduces to 0 modulo 2^31 - 1 would stick at 0 for ever: it becomes 1.
  void seed(uint32_t s) override;
  uint32_t state() const override { return m_state; }
  uint32_t maxValue() const override { return kModulus; }
  uint32_t next() override;

private:
  uint32_t m_state = 1;
};

// Combines several draws of a generator into 64-bit values and uniform doubles.
class VyRandomSampler {
public:
  // Without a generator the sampler makes (and owns) a minstd generator with state 1; a given
  // generator stays the caller's.
  explicit VyRandomSampler(VyRandomGen* generator = nullptr);
  ~VyRandomSampler();
  VyRandomSampler(const VyRandomSampler&) = delete;
  VyRandomSampler& operator=(const VyRandomSampler&) = delete;

  uint64_t next64();
  // A double in [a, b) for a < b.
  double uniform(double a, double b);

  VyRandomGen* generator() const { return m_pGen; }
  uint32_t drawsPerValue() const { return m_draws; }

private:
  VyRandomGen* m_pGen;
  bool m_ownsGen;
  uint32_t m_max;
  uint32_t m_draws;
};

// Starts and stops the allocators' per-thread machinery from the kit's worker-thread
// notifications whose attributes have bit 1 (value 2) set. The vectorization module registers
// one with vyThreadsCounterAddReactor.
class ThreadsCounterReactor;
ThreadsCounterReactor* vyNewAllocatorThreadsReactor();
