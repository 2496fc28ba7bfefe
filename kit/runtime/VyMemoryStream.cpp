#include "kit/runtime/VyMemoryStream.h"

#include <cstring>

#include "platform/PlSystem.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyMemory.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyString.h"

VY_RX_DEFINE_MEMBERS(VyMemoryStream, VyStreamBuf, nullptr)

namespace {

struct MemStreamPage {
  uint8_t* data;
  uint64_t start; // stream position of data[0]
  uint32_t size;
};

class MemStreamPaged : public VyMemoryStream {
public:
  MemStreamPaged() = default;
  ~MemStreamPaged() override {
    for (uint32_t i = 0; i < m_pageCount; ++i)
      vyFreeMemory(m_pPages[i].data);
    vyFreeMemory(m_pPages);
  }
  MemStreamPaged(const MemStreamPaged&) = delete;
  MemStreamPaged& operator=(const MemStreamPaged&) = delete;

  VyString fileName() override {
    // A distinct name per stream for code that expects one.
    static const char16_t kHex[] = u"0123456789ABCDEF";
    char16_t buf[40];
    char16_t* o = buf;
    for (const char16_t* p = u"MemoryStream0x"; *p; ++p)
      *o++ = *p;
    uint64_t address = reinterpret_cast<uintptr_t>(this);
    for (int s = 60; s >= 0; s -= 4)
      *o++ = kHex[(address >> s) & 0xF];
    for (const char16_t* p = u".TMP"; *p; ++p)
      *o++ = *p;
    return VyString(buf, static_cast<int32_t>(o - buf));
  }
  bool isEof() override { return m_position >= m_length; }
  uint64_t tell() override { return m_position; }
  uint64_t length() override { return m_length; }
  void truncate() override { m_length = m_position; }
  void rewind() override { m_position = 0; }
  uint64_t seek(int64_t offset, VySeekOrigin origin) override {
    m_position = vySeekTarget(offset, origin, m_position, m_length, m_length);
    return m_position;
  }

  uint8_t readByte() override {
    if (m_position >= m_length)
      throw VyError(eUnexpectedEndOfFile);
    const MemStreamPage& page = m_pPages[pageOf(m_position)];
    return page.data[m_position++ - page.start];
  }

  void readBytes(void* buffer, uint32_t count) override {
    if (count == 0)
      return;
    if (!buffer)
      throw VyError(eInvalidInput);
    if (m_position > m_length || count > m_length - m_position)
      throw VyError(eUnexpectedEndOfFile);
    uint8_t* out = static_cast<uint8_t*>(buffer);
    uint32_t i = pageOf(m_position);
    while (count) {
      const MemStreamPage& page = m_pPages[i];
      uint64_t offset = m_position - page.start;
      uint64_t n = page.size - offset;
      if (n > count)
        n = count;
      std::memcpy(out, page.data + offset, static_cast<size_t>(n));
      out += n;
      m_position += n;
      count -= static_cast<uint32_t>(n);
      ++i;
    }
    m_currentPage = i - 1;
  }

  void writeByte(uint8_t value) override { writeBytes(&value, 1); }

  void writeBytes(const void* buffer, uint32_t count) override {
    if (count == 0)
      return;
    if (!buffer)
      throw VyError(eInvalidInput);
    uint64_t end = m_position + count;
    if (end < m_position)
      throw VyError(eOutOfMemory);
    if (end > m_capacity)
      grow(end);
    const uint8_t* in = static_cast<const uint8_t*>(buffer);
    uint32_t i = pageOf(m_position);
    while (count) {
      const MemStreamPage& page = m_pPages[i];
      uint64_t offset = m_position - page.start;
      uint64_t n = page.size - offset;
      if (n > count)
        n = count;
      std::memcpy(page.data + offset, in, static_cast<size_t>(n));
      in += n;
      m_position += n;
      count -= static_cast<uint32_t>(n);
      ++i;
    }
    m_currentPage = i - 1;
    if (m_position > m_length)
      m_length = m_position;
  }

  uint32_t pageDataSize() const override { return m_pageDataSize; }
  void setPageDataSize(uint32_t size) override {
    if (size == 0)
      throw VyError(eInvalidInput);
    m_pageDataSize = size;
  }
  void reserve(uint64_t size) override {
    if (size > m_capacity)
      grow(size);
  }

private:
  // Index of the page holding a position below the capacity. Sequential access stays on the
  // cached page or its successor; anything else is a binary search.
  uint32_t pageOf(uint64_t pos) {
    uint32_t c = m_currentPage;
    if (c < m_pageCount) {
      const MemStreamPage& p = m_pPages[c];
      if (pos >= p.start && pos - p.start < p.size)
        return c;
      if (c + 1 < m_pageCount && pos >= m_pPages[c + 1].start &&
          pos - m_pPages[c + 1].start < m_pPages[c + 1].size)
        return m_currentPage = c + 1;
    }
    uint32_t lo = 0, hi = m_pageCount;
    while (hi - lo > 1) {
      uint32_t mid = lo + (hi - lo) / 2;
      if (m_pPages[mid].start <= pos)
        lo = mid;
      else
        hi = mid;
    }
    return m_currentPage = lo;
  }

  void grow(uint64_t size) {
    // With overcommitted memory an allocation rarely fails; refuse what no machine here holds.
    uint64_t physical = plPhysicalMemorySize();
    if (physical && size > physical)
      throw VyError(eOutOfMemory);
    while (m_capacity < size) {
      if (m_pageCount == m_pageTableSize) {
        uint64_t entries = m_pageTableSize ? uint64_t(m_pageTableSize) * 2 : 16;
        uint64_t bytes = entries * sizeof(MemStreamPage);
        if (bytes > UINT32_MAX)
          throw VyError(eOutOfMemory);
        void* table =
            vyReallocMemory(m_pPages, static_cast<uint32_t>(bytes),
                            m_pageTableSize * static_cast<uint32_t>(sizeof(MemStreamPage)));
        if (!table)
          throw VyError(eOutOfMemory);
        m_pPages = static_cast<MemStreamPage*>(table);
        m_pageTableSize = static_cast<uint32_t>(entries);
      }
      void* data = vyAllocMemory(m_pageDataSize);
      if (!data)
        throw VyError(eOutOfMemory);
      m_pPages[m_pageCount++] =
          MemStreamPage{static_cast<uint8_t*>(data), m_capacity, m_pageDataSize};
      m_capacity += m_pageDataSize;
    }
  }

  MemStreamPage* m_pPages = nullptr;
  uint32_t m_pageCount = 0;
  uint32_t m_pageTableSize = 0;
  uint32_t m_currentPage = 0;
  uint32_t m_pageDataSize = kDefaultPageDataSize;
  uint64_t m_capacity = 0;
  uint64_t m_length = 0;
  uint64_t m_position = 0;
};

} // namespace

VySmartPtr<VyMemoryStream> VyMemoryStream::createNew(uint32_t pageDataSize) {
  VySmartPtr<VyRxObject> obj(static_cast<VyRxObject*>(new VyRxObjectImpl<MemStreamPaged>()),
                             kVyRxObjAttach);
  VySmartPtr<VyMemoryStream> stream(obj); // the require form: throws when the record is missing
  stream->setPageDataSize(pageDataSize);
  return stream;
}
