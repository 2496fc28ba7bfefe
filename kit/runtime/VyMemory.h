#pragma once
// The three process-wide memory functions. Every heap block of the kit comes from them, so an
// application that defines its own versions redirects all kit memory; the kit's definitions on
// the standard heap are weak and give way to the application's.
#include <cstddef>
#include <cstdint>
#include <new>

void* vyAllocMemory(uint32_t size);
void* vyReallocMemory(void* block, uint32_t newSize, uint32_t oldSize);
void vyFreeMemory(void* block);

// The out-of-memory exception of object creation; its text is "bad allocation".
class VyBadAlloc : public std::bad_alloc {
public:
  const char* what() const noexcept override { return "bad allocation"; }
};

// Heap operators of runtime classes: allocation failure throws VyBadAlloc
// before any constructor runs.
void* vyAllocObjectOrThrow(size_t size);

#define VY_HEAP_OPERATORS()                                                                       \
  static void* operator new(size_t size) { return vyAllocObjectOrThrow(size); }                 \
  static void operator delete(void* p) { vyFreeMemory(p); }                                      \
  static void* operator new[](size_t) = delete;                                                  \
  static void operator delete[](void*) = delete;                                                 \
  static void* operator new(size_t, void* place) { return place; }                              \
  static void operator delete(void*, void*) {}
