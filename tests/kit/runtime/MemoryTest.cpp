// The application defines the kit's memory functions; this test binary does, too, so that it can
// make allocation fail on demand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "kit/runtime/VyMemory.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxObject.h"

namespace {
thread_local int g_memFailAllocations = 0;
int g_memTestConstructions = 0;

struct MemTestObject : VyRxObject {
  MemTestObject() { ++g_memTestConstructions; }
};
} // namespace

void* vyAllocMemory(uint32_t size) {
  if (g_memFailAllocations > 0) {
    --g_memFailAllocations;
    return nullptr;
  }
  return std::malloc(size);
}
void* vyReallocMemory(void* block, uint32_t newSize, uint32_t) {
  if (g_memFailAllocations > 0) {
    --g_memFailAllocations;
    return nullptr;
  }
  return std::realloc(block, newSize);
}
void vyFreeMemory(void* block) { std::free(block); }

// Makes the next n allocations through the memory functions fail on this thread.
void vyTestFailNextAllocations(int n) { g_memFailAllocations = n; }

TEST(MemoryFunctions, ReallocIgnoresOldSize) {
  for (uint32_t oldSize : {0u, 1u, 16u, 1u << 30}) {
    char* p = static_cast<char*>(vyAllocMemory(16));
    ASSERT_NE(p, nullptr);
    std::memcpy(p, "0123456789abcdef", 16);
    char* q = static_cast<char*>(vyReallocMemory(p, 64, oldSize));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(0, std::memcmp(q, "0123456789abcdef", 16));
    vyFreeMemory(q);
  }
  vyFreeMemory(nullptr);
}

TEST(MemoryFunctions, ObjectCreationThrowsBadAllocationBeforeConstructing) {
  g_memTestConstructions = 0;
  vyTestFailNextAllocations(1);
  try {
    VySmartPtr<MemTestObject> p = VyRxObjectImpl<MemTestObject>::createObject();
    FAIL() << "no exception";
  } catch (const std::bad_alloc& e) {
    EXPECT_STREQ(e.what(), "bad allocation");
  }
  EXPECT_EQ(g_memTestConstructions, 0);
  VySmartPtr<MemTestObject> ok = VyRxObjectImpl<MemTestObject>::createObject();
  EXPECT_EQ(g_memTestConstructions, 1);
}
