#pragma once
// The byte stream of one section of a release 2007 drawing, spread over the section's pages. A
// page is read, checked, decoded and decompressed the first time one of its bytes is needed; on
// writing, full pages go to the file controller one at a time.
#include <cstdint>
#include <memory>
#include <vector>

#include "kit/runtime/VyMutex.h"
#include "kit/runtime/VyStreamBuf.h"
#include "kit/runtime/VyString.h"

class VyDwgR21FileController;

// One page of a section.
struct VyDwgR21PageRecord {
  uint64_t offset = 0;   // of its data in the section
  uint64_t pageSize = 0; // capacity
  uint64_t pageId = 0;
  uint64_t dataSize = 0;
  uint64_t storedSize = 0; // after compression and encryption
  uint64_t checksum = 0;
  uint64_t crc = 0;
  std::unique_ptr<uint8_t[]> data; // null until loaded (or while a load failed)
};

class VyDwgR21PagedStream : public VyStreamBuf {
public:
  VyDwgR21PagedStream() = default;
  ~VyDwgR21PagedStream() override;

  bool isEof() override;
  uint64_t tell() override;
  uint64_t length() override { return m_length; }
  void rewind() override;
  uint64_t seek(int64_t offset, VySeekOrigin origin) override;
  uint8_t readByte() override;
  void readBytes(void* buffer, uint32_t count) override;
  void writeByte(uint8_t value) override;
  void writeBytes(const void* buffer, uint32_t count) override;
  // Writes out the current page, if any.
  void flush();

  // Length 0, one new empty page.
  void startWriting();
  // Reads, checks and decodes the page's bytes into its buffer. CRC or checksum mismatch: 81;
  // the page then stays unloaded.
  void loadPage(VyDwgR21PageRecord& record);
  // Codes the current page and hands it to the controller; the next page becomes current.
  void writePage();

  void setController(VyDwgR21FileController* controller) { m_pController = controller; }
  VyDwgR21FileController* controller() const { return m_pController; }
  void setLength(uint64_t length) { m_length = length; }
  uint64_t maxPageSize() const { return m_maxPageSize; }
  void setMaxPageSize(uint64_t size) { m_maxPageSize = size; }
  uint64_t encrypted() const { return m_encrypted; }
  void setEncrypted(uint64_t value) { m_encrypted = value; }
  uint64_t encoding() const { return m_encoding; }
  void setEncoding(uint64_t value) { m_encoding = value; }
  bool compress() const { return m_compress; }
  void setCompress(bool value) { m_compress = value; }
  std::vector<VyDwgR21PageRecord>& pages() { return m_pages; }
  const std::vector<VyDwgR21PageRecord>& pages() const { return m_pages; }
  // The buffer of page `index`, loading it first when needed. Reading cursors on several threads
  // call this: a page is loaded at most once, and its buffer is set only after both checks.
  const uint8_t* loadedPageData(size_t index);

private:
  bool hasCurrent() const { return m_current < m_pages.size(); }
  void newPage();

  uint64_t m_length = 0;
  uint64_t m_maxPageSize = 0;
  uint64_t m_encrypted = 0;
  uint64_t m_encoding = 0;
  bool m_compress = false;
  std::vector<VyDwgR21PageRecord> m_pages;
  size_t m_current = 0;    // m_pages.size(): no current page
  uint64_t m_position = 0; // in the current page
  VyDwgR21FileController* m_pController = nullptr;
  VyMutex m_loadLock;
};

// A named section: its paged stream and the descriptor fields of the section map.
class VyDwgR21FileSection : public VyDwgR21PagedStream {
public:
  // Reads one descriptor and its page records. Counts and sizes are checked against the bytes
  // left in the stream (169 when they cannot hold).
  void readDescriptor(VyStreamBuf* stream);
  void writeDescriptor(VyStreamBuf* stream) const;

  uint64_t nameHash() const { return m_nameHash; }
  void setNameHash(uint64_t hash) { m_nameHash = hash; }
  const VyString& name() const { return m_name; }
  void setName(const VyString& name) { m_name = name; }

private:
  uint64_t m_nameHash = 0;
  uint64_t m_notRead = 0;
  VyString m_name;
};

using VyDwgR21FileSectionPtr = VySmartPtr<VyDwgR21FileSection>;
// A new, empty, reference-counted section.
VyDwgR21FileSectionPtr vyCreateDwgR21FileSection();

// A second, read-only cursor over a section, one per loading thread: each keeps its own page and
// position; pages are loaded once, under the section's lock. Writing throws 4 "Not applicable".
class VyDwgR21PagedStreamMTHelper : public VyStreamBuf {
public:
  VyDwgR21PagedStreamMTHelper(const VyDwgR21FileSectionPtr& section, uint32_t threadIndex);
  ~VyDwgR21PagedStreamMTHelper() override;

  bool isEof() override;
  uint64_t tell() override;
  uint64_t length() override;
  void rewind() override;
  uint64_t seek(int64_t offset, VySeekOrigin origin) override;
  uint8_t readByte() override;
  void readBytes(void* buffer, uint32_t count) override;

  uint32_t threadIndex() const { return m_threadIndex; }

private:
  bool hasCurrent() const;

  VyDwgR21FileSectionPtr m_pSection;
  uint32_t m_threadIndex;
  size_t m_current = 0;
  uint64_t m_position = 0;
  const uint8_t* m_pData = nullptr; // buffer of the current page once loaded
};

using VyDwgR21PagedStreamMTHelperPtr = VySmartPtr<VyDwgR21PagedStreamMTHelper>;
// A reference-counted cursor.
VyDwgR21PagedStreamMTHelperPtr
vyCreateDwgR21PagedStreamMTHelper(const VyDwgR21FileSectionPtr& section, uint32_t threadIndex);
