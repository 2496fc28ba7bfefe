#pragma once
// A growable stream kept in memory as a chain of pages. Seeking beyond the length, or reading
// past it, throws VyError 46 "Unexpected end of file"; writing past the end grows the stream.
#include <cstdint>

#include "kit/runtime/VyStreamBuf.h"

class VyMemoryStream : public VyStreamBuf {
public:
  VY_RX_DECLARE_MEMBERS(VyMemoryStream);

  static constexpr uint32_t kDefaultPageDataSize = 8192;

  // Data bytes per page.
  virtual uint32_t pageDataSize() const = 0;
  // Applies to pages allocated from now on; 0 throws VyError 5.
  virtual void setPageDataSize(uint32_t size) = 0;
  // Allocates pages until the capacity covers the size; a failed allocation (or a size beyond the
  // machine's memory) throws VyError 9 "Out of memory".
  virtual void reserve(uint64_t size) = 0;

  // A new, empty stream with the given page data size.
  static VySmartPtr<VyMemoryStream> createNew(uint32_t pageDataSize = kDefaultPageDataSize);
};

using VyMemoryStreamPtr = VySmartPtr<VyMemoryStream>;
