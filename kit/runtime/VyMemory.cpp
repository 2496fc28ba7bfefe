#include "kit/runtime/VyMemory.h"

#include <cstdlib>
#include <new>

#include "platform/PlSystem.h"

// Each block may have grown the heap: its new part is kept on large pages where the process asked
// for them.
__attribute__((weak)) void* vyAllocMemory(uint32_t size) {
  void* block = std::malloc(size);
  plKeepLargeHeapPages();
  return block;
}

__attribute__((weak)) void* vyReallocMemory(void* block, uint32_t newSize, uint32_t /*oldSize*/) {
  void* moved = std::realloc(block, newSize);
  plKeepLargeHeapPages();
  return moved;
}

__attribute__((weak)) void vyFreeMemory(void* block) { std::free(block); }

void* vyAllocObjectOrThrow(size_t size) {
  if (size > UINT32_MAX)
    throw VyBadAlloc();
  void* p = vyAllocMemory(static_cast<uint32_t>(size));
  if (!p)
    throw VyBadAlloc();
  return p;
}
