#pragma once
// A section of the paged DWG layout as a byte stream: pages are loaded on the first read that
// reaches them and kept; on writing, each page is compressed, checksummed and placed as soon as
// it is full. VyDwgR18FileSection adds the name; VyDwgR18PagedStreamMTHelper is a read-only view
// with a position of its own for a reader thread.
#include <cstdint>
#include <memory>
#include <vector>

#include "kit/runtime/VyArray.h"
#include "kit/runtime/VyStreamBuf.h"
#include "kit/runtime/VyString.h"

class VyDwgR18FileController;
class VyDwgR18Lz77Codec;
class VyMutex;

struct VyDwgR18PageInfo {
  int32_t id = 0;          // 0: not in the file, reads as zeros
  uint32_t storedSize = 0; // from the section map
  uint64_t start = 0;      // offset within the section
  std::unique_ptr<uint8_t[]> buffer;
  uint32_t valid = 0;
  std::shared_ptr<VyMutex> lock; // only for loading on several threads
};

// The 32-byte header in front of the stored bytes of a data page. The file holds its eight
// 32-bit words masked with VyDwgR18FileController::kDataPageMask XOR the low 32 bits of the
// page's file address.
struct VyDwgR18DataPageHeader {
  uint32_t pageType = 0;
  int32_t sectionId = 0;
  uint32_t storedSize = 0; // the stored bytes after the header
  uint32_t pageSize = 0;   // header, stored bytes and padding: the size the page map gives
  uint64_t start = 0;      // offset of the page's first byte within the section
  uint32_t headerChecksum = 0;
  uint32_t dataChecksum = 0; // of the stored bytes before encipherment

  // From the masked bytes of the page at that file address.
  void read(const uint8_t* bytes, int64_t address);
  // The masked bytes of the page at that file address.
  void write(uint8_t* bytes, int64_t address) const;
  // A data page whose stored bytes fit in it.
  bool isValid() const;
  // The header checksum: of the header with that field 0, started from the checksum of the
  // stored bytes as the file holds them.
  uint32_t checksum(uint32_t storedChecksum) const;
};

// Per reader thread: a scratch array and a codec each.
struct VyDwgR18ReaderContext {
  VyArray<VyUInt8Array> scratch;
  VyArray<std::shared_ptr<VyDwgR18Lz77Codec>> codecs;
};

class VyDwgR18PagedStream : public VyStreamBuf {
public:
  VY_RX_DECLARE_MEMBERS(VyDwgR18PagedStream);

  static constexpr uint32_t kDescriptorSize = 0x60;
  static constexpr uint32_t kPageEntrySize = 16;

  explicit VyDwgR18PagedStream(VyDwgR18FileController* owner = nullptr);
  ~VyDwgR18PagedStream() override;

  void setOwner(VyDwgR18FileController* owner) { m_pOwner = owner; }
  VyDwgR18FileController* owner() const { return m_pOwner; }

  bool isEof() override;
  uint64_t tell() override;
  uint64_t length() override;
  // Finishes a partly filled page (flush).
  void truncate() override;
  void rewind() override;
  uint64_t seek(int64_t offset, VySeekOrigin origin) override;
  uint8_t readByte() override;
  void readBytes(void* buffer, uint32_t count) override;
  void writeByte(uint8_t value) override;
  void writeBytes(const void* buffer, uint32_t count) override;

  // One descriptor of the section map. Reading checks every count and size against the bytes
  // left and the file (169).
  void readDescriptor(VyStreamBuf* stream);
  void writeDescriptor(VyStreamBuf* stream);

  // Brings the stored bytes of a record into its buffer.
  void loadPage(uint32_t record, VyUInt8Array& scratch, VyDwgR18Lz77Codec& codec);
  void loadPageShared(uint32_t record, VyUInt8Array& scratch, VyDwgR18Lz77Codec& codec);

  // Write path.
  void startWriting();
  void startAppending();
  void startPage();
  void writePage();
  void flush();

  // The stored bytes of each page record (empty for records not in the file); the number read.
  uint32_t readRawPages(VyArray<VyUInt8Array>& pages);
  // Turns every page of the section into a gap.
  void releasePages();

  // Section fields.
  uint64_t dataSize() const { return m_dataSize; }
  uint32_t pageSize() const { return m_pageSize; }
  int32_t keptValue() const { return m_kept; }
  int32_t compressionType() const { return m_compression; }
  int32_t sectionId() const { return m_sectionId; }
  int32_t encryption() const { return m_encryption; }
  void setLayout(uint32_t pageSize, int32_t compression, int32_t sectionId, int32_t encryption,
                 int32_t keptValue = 1);
  uint32_t recordCount() const { return static_cast<uint32_t>(m_records.size()); }
  // 28 "Invalid index" beyond the last record.
  const VyDwgR18PageInfo& record(uint32_t index) const;
  // Gives every record its own lock, for loading on several threads.
  void createPageLocks();

protected:
  virtual void setName(const VyString& name);
  uint32_t recordsEnd() const { return static_cast<uint32_t>(m_records.size()); }
  // The buffer of a record, loaded (or zero-filled for a page the file lacks) on first use.
  uint8_t* pageData(uint32_t record);
  void appendRecord(int32_t id, uint32_t storedSize, uint64_t start, uint32_t valid);
  // Reads and checks the header of a record's page and its stored bytes into stored.
  void fetchStoredPage(const VyDwgR18PageInfo& rec, VyUInt8Array& stored,
                       VyDwgR18DataPageHeader& header);
  // Checks and decodes stored bytes into out (page-size bytes); the valid bytes.
  uint32_t decodeStoredPage(const VyDwgR18PageInfo& rec, VyUInt8Array& stored,
                            const VyDwgR18DataPageHeader& header, uint8_t* out,
                            VyDwgR18Lz77Codec& codec);
  std::unique_ptr<uint8_t[]> newPageBuffer(bool zeroed) const;

  uint64_t m_dataSize = 0;
  uint32_t m_pageSize = 0;
  int32_t m_kept = 1;
  int32_t m_compression = 2;
  int32_t m_sectionId = 0;
  int32_t m_encryption = 0;
  std::vector<VyDwgR18PageInfo> m_records;
  uint32_t m_curPage = 0; // m_records.size(): past the last record
  uint32_t m_offset = 0;
  VyDwgR18FileController* m_pOwner = nullptr;

  friend class VyDwgR18PagedStreamMTHelper;
};

class VyDwgR18FileSection : public VyDwgR18PagedStream {
public:
  explicit VyDwgR18FileSection(VyDwgR18FileController* owner = nullptr)
      : VyDwgR18PagedStream(owner) {}
  ~VyDwgR18FileSection() override;

  const VyString& name() const { return m_name; }
  void setName(const VyString& name) override { m_name = name; }

  static VySmartPtr<VyDwgR18FileSection> createNew(VyDwgR18FileController* owner);

private:
  VyString m_name;
};

using VyDwgR18FileSectionPtr = VySmartPtr<VyDwgR18FileSection>;

// Read-only view of a section for one reader thread.
class VyDwgR18PagedStreamMTHelper : public VyStreamBuf {
public:
  VyDwgR18PagedStreamMTHelper(VyDwgR18PagedStream* section, VyDwgR18ReaderContext* context,
                              uint32_t threadIndex);

  static VySmartPtr<VyDwgR18PagedStreamMTHelper>
  createNew(VyDwgR18PagedStream* section, VyDwgR18ReaderContext* context, uint32_t threadIndex);

  bool isEof() override;
  uint64_t tell() override;
  uint64_t length() override;
  // Writing through a view: 13 "Unsupported method".
  void truncate() override;
  void rewind() override;
  uint64_t seek(int64_t offset, VySeekOrigin origin) override;
  uint8_t readByte() override;
  void readBytes(void* buffer, uint32_t count) override;
  void writeByte(uint8_t value) override;
  void writeBytes(const void* buffer, uint32_t count) override;

private:
  uint8_t* currentPage();

  VyDwgR18PagedStream* m_pSection;
  VyDwgR18ReaderContext* m_pContext;
  uint32_t m_threadIndex;
  uint32_t m_curPage;
  uint32_t m_offset = 0;
};
