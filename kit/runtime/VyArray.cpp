#include "kit/runtime/VyArray.h"

#include "kit/runtime/VyError.h"
#include "kit/runtime/VyMemory.h"

// Constant initialisation: ready before any dynamic initialiser that might build an array. The
// count starts high so that no sequence of releases can ever bring it to a free.
constinit VyArrayBuffer g_vyEmptyArrayBuffer = {10000, -200, 0, 0};

void vyArrayThrowInvalidIndex() { throw VyError_InvalidIndex(); }

void vyArrayThrowIndexError() { vyThrowError(eInvalidIndex); }

void vyArrayThrowOutOfMemory() { throw VyError(eOutOfMemory); }

namespace {

// Block size for a number of slots, or 0 when it does not fit the memory functions' 32 bits.
uint32_t arrayBlockBytes(uint64_t physicalLength, uint32_t elementSize) {
  uint64_t bytes = sizeof(VyArrayBuffer) + physicalLength * elementSize;
  if (physicalLength > UINT32_MAX || bytes > UINT32_MAX)
    return 0;
  return static_cast<uint32_t>(bytes);
}

} // namespace

uint32_t vyArrayNewPhysicalLength(const VyArrayBuffer* buf, uint64_t n, bool exact,
                                  uint32_t elementSize) {
  uint64_t p = n;
  if (!exact) {
    int64_t g = buf->m_nGrowBy;
    if (g > 0) {
      p = (n + uint64_t(g) - 1) / uint64_t(g) * uint64_t(g);
    } else {
      uint64_t len = buf->m_nLength;
      p = len + len * uint64_t(-g) / 100;
      if (p < n)
        p = n;
    }
  }
  // Sizes that overflow count as exhausted memory, before anything is allocated.
  if (arrayBlockBytes(p, elementSize) == 0)
    vyArrayThrowOutOfMemory();
  return static_cast<uint32_t>(p);
}

VyArrayBuffer* vyArrayAllocBuffer(uint32_t physicalLength, int32_t growBy, uint32_t elementSize) {
  uint32_t bytes = arrayBlockBytes(physicalLength, elementSize);
  if (bytes == 0)
    vyArrayThrowOutOfMemory();
  void* block = vyAllocMemory(bytes);
  if (!block)
    vyArrayThrowOutOfMemory();
  VyArrayBuffer* b = static_cast<VyArrayBuffer*>(block);
  b->m_nRefCounter = 1;
  b->m_nGrowBy = growBy;
  b->m_nAllocated = physicalLength;
  b->m_nLength = 0;
  return b;
}

VyArrayBuffer* vyArrayReallocBuffer(VyArrayBuffer* buf, uint32_t physicalLength,
                                    uint32_t elementSize) {
  uint32_t bytes = arrayBlockBytes(physicalLength, elementSize);
  if (bytes == 0)
    vyArrayThrowOutOfMemory();
  uint32_t oldBytes = arrayBlockBytes(buf->m_nAllocated, elementSize);
  void* block = vyReallocMemory(buf, bytes, oldBytes);
  if (!block)
    vyArrayThrowOutOfMemory();
  VyArrayBuffer* b = static_cast<VyArrayBuffer*>(block);
  b->m_nAllocated = physicalLength;
  return b;
}

void vyArrayFreeBuffer(VyArrayBuffer* buf) {
  if (buf != &g_vyEmptyArrayBuffer)
    vyFreeMemory(buf);
}
