#pragma once
// Keyed mutexes for the per-stub lock of multi-threaded loading: a fixed array of buckets, each
// with its own critical section and a short list of {key, mutex, use count} entries. An entry
// lives while somebody uses its key.
#include <cstdint>
#include <mutex>

class VyMutex;

class VyDbStubMutexPool {
public:
  struct Entry {
    const void* key = nullptr;
    VyMutex* mutex = nullptr;
    uint32_t useCount = 0;
    Entry* next = nullptr;
  };

  explicit VyDbStubMutexPool(uint32_t bucketCount = 127);
  ~VyDbStubMutexPool();
  VyDbStubMutexPool(const VyDbStubMutexPool&) = delete;
  VyDbStubMutexPool& operator=(const VyDbStubMutexPool&) = delete;

  // Finds or adds the entry of the key, counts one more user and enters its mutex.
  Entry* acquire(const void* key);
  // Leaves the entry's mutex and counts one user less; the last user unlinks the entry.
  void release(const void* key, Entry* entry);

  uint32_t bucketCount() const { return m_nBuckets; }
  // (address >> 4) modulo the bucket count.
  uint32_t bucketIndex(const void* key) const;
  // The number of users of the key's entry (0 when it has none).
  uint32_t useCount(const void* key) const;

private:
  struct Bucket {
    std::mutex cs;
    Entry builtIn;
  };
  Bucket& bucketOf(const void* key) const;

  Bucket* m_pBuckets;
  uint32_t m_nBuckets;
};
