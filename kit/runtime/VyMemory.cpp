#include "kit/runtime/VyMemory.h"

#include <cstdlib>
#include <new>

__attribute__((weak)) void* vyAllocMemory(uint32_t size) { return std::malloc(size); }

__attribute__((weak)) void* vyReallocMemory(void* block, uint32_t newSize, uint32_t /*oldSize*/) {
  return std::realloc(block, newSize);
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
