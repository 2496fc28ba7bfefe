#include "kit/dwg/r2004/VyDwgR18PagedStream.h"

#include <cstring>
#include <new>

#include "kit/runtime/VyAnsiString.h"
#include "kit/dwg/r2004/VyDwgR18Bytes.h"
#include "kit/dwg/r2004/VyDwgR18Checksums.h"
#include "kit/dwg/r2004/VyDwgR18FileController.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyMutex.h"
#include "kit/runtime/VyRxClass.h"

VY_RX_DEFINE_MEMBERS(VyDwgR18PagedStream, VyStreamBuf, nullptr)

namespace {

constexpr uint32_t kPagedNameSize = 64;

[[noreturn]] void pagedThrowEof() { throw VyError(eUnexpectedEndOfFile); }

// One little-endian field of a fixed structure of the section map.
struct PagedField {
  const char* name;
  uint32_t offset;
  uint32_t width; // bytes
};

// A section's descriptor, then one entry per stored page: both reading and writing go by these.
enum PagedDescriptorField : uint32_t {
  kDescDataSize,
  kDescPageCount,
  kDescPageSize,
  kDescKept,
  kDescCompression,
  kDescSectionId,
  kDescEncryption,
  kDescName,
  kDescFieldCount
};
constexpr PagedField kPagedDescriptor[kDescFieldCount] = {
    {"data size", 0x00, 8},   {"page count", 0x08, 4},  {"page size", 0x0C, 4},
    {"kept value", 0x10, 4},  {"compression", 0x14, 4}, {"section id", 0x18, 4},
    {"encryption", 0x1C, 4},  {"name", 0x20, kPagedNameSize},
};

enum PagedEntryField : uint32_t { kEntryPageId, kEntryStoredSize, kEntryStart, kEntryFieldCount };
constexpr PagedField kPagedEntry[kEntryFieldCount] = {
    {"page id", 0x00, 4},
    {"stored size", 0x04, 4},
    {"start", 0x08, 8},
};

// A table covers its structure exactly, each field right after the one before.
constexpr bool pagedFieldsTile(const PagedField* fields, uint32_t count, uint32_t size) {
  uint32_t at = 0;
  for (uint32_t i = 0; i < count; ++i) {
    if (fields[i].offset != at || fields[i].width == 0)
      return false;
    at += fields[i].width;
  }
  return at == size;
}
static_assert(pagedFieldsTile(kPagedDescriptor, kDescFieldCount,
                              VyDwgR18PagedStream::kDescriptorSize));
static_assert(pagedFieldsTile(kPagedEntry, kEntryFieldCount, VyDwgR18PagedStream::kPageEntrySize));

// The header of a data page: reading, writing and the header checksum go by this.
enum PagedPageHeaderField : uint32_t {
  kPageHdrType,
  kPageHdrSectionId,
  kPageHdrStoredSize,
  kPageHdrPageSize,
  kPageHdrStart,
  kPageHdrHeaderChecksum,
  kPageHdrDataChecksum,
  kPageHdrFieldCount
};
constexpr PagedField kPagedPageHeader[kPageHdrFieldCount] = {
    {"page type", 0x00, 4},     {"section id", 0x04, 4}, {"stored size", 0x08, 4},
    {"page size", 0x0C, 4},     {"start", 0x10, 8},      {"header checksum", 0x18, 4},
    {"data checksum", 0x1C, 4},
};
static_assert(pagedFieldsTile(kPagedPageHeader, kPageHdrFieldCount,
                              VyDwgR18FileController::kDataPageHeaderSize));

// A numeric field (at most eight bytes).
uint64_t pagedGet(const uint8_t* base, PagedField f) {
  uint64_t v = 0;
  for (uint32_t i = f.width; i-- > 0;)
    v = v << 8 | base[f.offset + i];
  return v;
}

void pagedPut(uint8_t* base, PagedField f, uint64_t value) {
  for (uint32_t i = 0; i < f.width; ++i)
    base[f.offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

int32_t pagedGetI32(const uint8_t* base, PagedField f) {
  return static_cast<int32_t>(static_cast<uint32_t>(pagedGet(base, f)));
}

uint32_t pagedGetU32(const uint8_t* base, PagedField f) {
  return static_cast<uint32_t>(pagedGet(base, f));
}

// The plain bytes of a page header.
void pagedPutPageHeader(uint8_t* h, const VyDwgR18DataPageHeader& v) {
  pagedPut(h, kPagedPageHeader[kPageHdrType], v.pageType);
  pagedPut(h, kPagedPageHeader[kPageHdrSectionId], static_cast<uint32_t>(v.sectionId));
  pagedPut(h, kPagedPageHeader[kPageHdrStoredSize], v.storedSize);
  pagedPut(h, kPagedPageHeader[kPageHdrPageSize], v.pageSize);
  pagedPut(h, kPagedPageHeader[kPageHdrStart], v.start);
  pagedPut(h, kPagedPageHeader[kPageHdrHeaderChecksum], v.headerChecksum);
  pagedPut(h, kPagedPageHeader[kPageHdrDataChecksum], v.dataChecksum);
}

// Masks plain header bytes, or unmasks masked ones, word by word.
void pagedMaskPageHeader(uint8_t* h, int64_t address) {
  const uint32_t mask = VyDwgR18FileController::kDataPageMask ^ static_cast<uint32_t>(address);
  for (uint32_t at = 0; at < VyDwgR18FileController::kDataPageHeaderSize; at += 4)
    vyDwgR18Put32(h + at, vyDwgR18Get32(h + at) ^ mask);
}

VyDwgR18FileController& pagedOwner(VyDwgR18FileController* owner) {
  if (!owner)
    throw VyError(eNullPtr, "The section belongs to no file");
  return *owner;
}

} // namespace

// --- Data-page headers -------------------------------------------------------------------------

void VyDwgR18DataPageHeader::read(const uint8_t* bytes, int64_t address) {
  uint8_t h[VyDwgR18FileController::kDataPageHeaderSize];
  std::memcpy(h, bytes, sizeof(h));
  pagedMaskPageHeader(h, address);
  pageType = pagedGetU32(h, kPagedPageHeader[kPageHdrType]);
  sectionId = pagedGetI32(h, kPagedPageHeader[kPageHdrSectionId]);
  storedSize = pagedGetU32(h, kPagedPageHeader[kPageHdrStoredSize]);
  pageSize = pagedGetU32(h, kPagedPageHeader[kPageHdrPageSize]);
  start = pagedGet(h, kPagedPageHeader[kPageHdrStart]);
  headerChecksum = pagedGetU32(h, kPagedPageHeader[kPageHdrHeaderChecksum]);
  dataChecksum = pagedGetU32(h, kPagedPageHeader[kPageHdrDataChecksum]);
}

void VyDwgR18DataPageHeader::write(uint8_t* bytes, int64_t address) const {
  pagedPutPageHeader(bytes, *this);
  pagedMaskPageHeader(bytes, address);
}

bool VyDwgR18DataPageHeader::isValid() const {
  return pageType == VyDwgR18FileController::kDataPageType && storedSize <= pageSize;
}

uint32_t VyDwgR18DataPageHeader::checksum(uint32_t storedChecksum) const {
  uint8_t h[VyDwgR18FileController::kDataPageHeaderSize];
  pagedPutPageHeader(h, *this);
  pagedPut(h, kPagedPageHeader[kPageHdrHeaderChecksum], 0);
  return vyDwgAdler32(storedChecksum, h, sizeof(h));
}

VyDwgR18PagedStream::VyDwgR18PagedStream(VyDwgR18FileController* owner) : m_pOwner(owner) {}

VyDwgR18PagedStream::~VyDwgR18PagedStream() = default;

VyDwgR18FileSection::~VyDwgR18FileSection() = default;

VySmartPtr<VyDwgR18FileSection> VyDwgR18FileSection::createNew(VyDwgR18FileController* owner) {
  return VyRxObjectImpl<VyDwgR18FileSection>::createObject(owner);
}

void VyDwgR18PagedStream::setName(const VyString&) {}

void VyDwgR18PagedStream::setLayout(uint32_t pageSize, int32_t compression, int32_t sectionId,
                                    int32_t encryption, int32_t keptValue) {
  m_pageSize = pageSize;
  m_compression = compression;
  m_sectionId = sectionId;
  m_encryption = encryption;
  m_kept = keptValue;
}

void VyDwgR18PagedStream::createPageLocks() {
  for (VyDwgR18PageInfo& rec : m_records)
    if (!rec.lock)
      rec.lock = std::make_shared<VyMutex>();
}

std::unique_ptr<uint8_t[]> VyDwgR18PagedStream::newPageBuffer(bool zeroed) const {
  uint8_t* p =
      zeroed ? new (std::nothrow) uint8_t[m_pageSize]() : new (std::nothrow) uint8_t[m_pageSize];
  if (!p)
    throw VyError(eOutOfMemory);
  return std::unique_ptr<uint8_t[]>(p);
}

void VyDwgR18PagedStream::appendRecord(int32_t id, uint32_t storedSize, uint64_t start,
                                       uint32_t valid) {
  VyDwgR18PageInfo rec;
  rec.id = id;
  rec.storedSize = storedSize;
  rec.start = start;
  rec.valid = valid;
  m_records.push_back(std::move(rec));
}

// --- Descriptors ------------------------------------------------------------------------------

void VyDwgR18PagedStream::readDescriptor(VyStreamBuf* stream) {
  VyDwgR18FileController& owner = pagedOwner(m_pOwner);
  uint8_t d[kDescriptorSize];
  if (stream->length() - stream->tell() < kDescriptorSize)
    throw VyError(eDwgFileNeedsRecovery, "The section map ends inside a descriptor");
  stream->readBytes(d, kDescriptorSize);
  const uint64_t dataSize = pagedGet(d, kPagedDescriptor[kDescDataSize]);
  const int32_t pageCount = pagedGetI32(d, kPagedDescriptor[kDescPageCount]);
  const uint32_t pageSize = static_cast<uint32_t>(pagedGet(d, kPagedDescriptor[kDescPageSize]));
  const PagedField nameField = kPagedDescriptor[kDescName];
  const uint8_t* nameBytes = d + nameField.offset;
  uint32_t nameLength = 0;
  while (nameLength < nameField.width && nameBytes[nameLength])
    ++nameLength;
  const VyString name(
      VyAnsiString(reinterpret_cast<const char*>(nameBytes), static_cast<int32_t>(nameLength)));

  const uint64_t left = stream->length() - stream->tell();
  if (pageCount < 0 || uint64_t(pageCount) * kPageEntrySize > left)
    throw VyError(eDwgFileNeedsRecovery, "Section \"%ls\" lists more pages than the map holds",
                  name);
  const uint64_t limit = owner.decodedSizeLimit();
  if (dataSize > limit || pageSize > limit)
    throw VyError(eDwgFileNeedsRecovery, "Section \"%ls\" claims more data than the file can hold",
                  name);
  if (pageSize == 0 && (dataSize != 0 || pageCount != 0))
    throw VyError(eDwgFileNeedsRecovery, "Section \"%ls\" has a page size of 0", name);
  // Pages the file lacks read as zeros, but no more of them than the file has room for pages.
  const VyStreamBufPtr file = owner.fileStream();
  const uint64_t maxRecords = uint64_t(pageCount) + (file ? file->length() / 32 : 0) + 2;

  std::vector<VyDwgR18PageInfo> records;
  records.reserve(static_cast<size_t>(pageCount));
  auto addRecord = [&](int32_t id, uint32_t stored, uint64_t start) {
    if (records.size() >= maxRecords)
      throw VyError(eDwgFileNeedsRecovery, "Section \"%ls\" has too many pages", name);
    VyDwgR18PageInfo rec;
    rec.id = id;
    rec.storedSize = stored;
    rec.start = start;
    rec.valid = pageSize;
    records.push_back(std::move(rec));
  };
  uint64_t running = 0;
  for (int32_t i = 0; i < pageCount; ++i) {
    uint8_t e[kPageEntrySize];
    stream->readBytes(e, kPageEntrySize);
    const int32_t id = pagedGetI32(e, kPagedEntry[kEntryPageId]);
    const uint32_t stored = static_cast<uint32_t>(pagedGet(e, kPagedEntry[kEntryStoredSize]));
    const uint64_t start = pagedGet(e, kPagedEntry[kEntryStart]);
    if (start > dataSize)
      throw VyError(eDwgFileNeedsRecovery, "A page of section \"%ls\" starts past its end", name);
    while (start > running) {
      addRecord(0, 0, running);
      running += pageSize;
    }
    // Every page starts at a multiple of the page size: that is how a position finds its page.
    if (start != running)
      throw VyError(eDwgFileNeedsRecovery, "The pages of section \"%ls\" overlap", name);
    addRecord(id, stored, start);
    running += pageSize;
  }
  while (dataSize > running) {
    addRecord(0, 0, running);
    running += pageSize;
  }
  if (pageSize && dataSize % pageSize && !records.empty())
    records.back().valid = static_cast<uint32_t>(dataSize % pageSize);

  m_dataSize = dataSize;
  m_pageSize = pageSize;
  m_kept = pagedGetI32(d, kPagedDescriptor[kDescKept]);
  m_compression = pagedGetI32(d, kPagedDescriptor[kDescCompression]);
  m_sectionId = pagedGetI32(d, kPagedDescriptor[kDescSectionId]);
  m_encryption = pagedGetI32(d, kPagedDescriptor[kDescEncryption]);
  m_records = std::move(records);
  setName(name);
  rewind();
}

void VyDwgR18PagedStream::writeDescriptor(VyStreamBuf* stream) {
  uint32_t count = 0;
  for (const VyDwgR18PageInfo& rec : m_records)
    if (rec.id != 0)
      ++count;
  VyUInt8Array bytes;
  bytes.resize(kDescriptorSize + count * kPageEntrySize);
  uint8_t* d = bytes.asArrayPtr();
  std::memset(d, 0, kDescriptorSize);
  pagedPut(d, kPagedDescriptor[kDescDataSize], m_dataSize);
  pagedPut(d, kPagedDescriptor[kDescPageCount], count);
  pagedPut(d, kPagedDescriptor[kDescPageSize], m_pageSize);
  pagedPut(d, kPagedDescriptor[kDescKept], static_cast<uint32_t>(m_kept));
  pagedPut(d, kPagedDescriptor[kDescCompression], static_cast<uint32_t>(m_compression));
  pagedPut(d, kPagedDescriptor[kDescSectionId], static_cast<uint32_t>(m_sectionId));
  pagedPut(d, kPagedDescriptor[kDescEncryption], static_cast<uint32_t>(m_encryption));
  if (auto* section = dynamic_cast<VyDwgR18FileSection*>(this)) {
    const PagedField nameField = kPagedDescriptor[kDescName];
    VyAnsiString narrow;
    narrow = section->name();
    const uint32_t n = static_cast<uint32_t>(narrow.length());
    std::memcpy(d + nameField.offset, narrow.c_str(), n < nameField.width ? n : nameField.width);
  }
  uint8_t* e = d + kDescriptorSize;
  for (const VyDwgR18PageInfo& rec : m_records) {
    if (rec.id == 0)
      continue;
    pagedPut(e, kPagedEntry[kEntryPageId], static_cast<uint32_t>(rec.id));
    pagedPut(e, kPagedEntry[kEntryStoredSize], rec.storedSize);
    pagedPut(e, kPagedEntry[kEntryStart], rec.start);
    e += kPageEntrySize;
  }
  stream->writeBytes(d, bytes.length());
}

// --- Loading pages ----------------------------------------------------------------------------

void VyDwgR18PagedStream::fetchStoredPage(const VyDwgR18PageInfo& rec, VyUInt8Array& stored,
                                          VyDwgR18DataPageHeader& header) {
  VyDwgR18FileController& owner = pagedOwner(m_pOwner);
  const int64_t address = owner.pageAddress(rec.id);
  VyStreamBufPtr file = owner.fileStream();
  if (!file)
    throw VyError(eNullPtr);
  const uint64_t fileLength = file->length();
  if (address < 0 || uint64_t(address) > fileLength ||
      fileLength - uint64_t(address) < VyDwgR18FileController::kDataPageHeaderSize)
    throw VyError(eDwgFileNeedsRecovery, "Page %d lies outside the file", rec.id);
  file->seek(address, kVySeekFromStart);
  uint8_t raw[VyDwgR18FileController::kDataPageHeaderSize];
  file->readBytes(raw, sizeof(raw));
  header.read(raw, address);
  if (!header.isValid())
    throw VyError(eDwgFileNeedsRecovery, "Page %d is not a valid data page", rec.id);
  if (header.storedSize > fileLength - uint64_t(address) - sizeof(raw))
    throw VyError(eDwgFileNeedsRecovery, "Page %d runs past the end of the file", rec.id);
  stored.resize(header.storedSize);
  if (header.storedSize)
    file->readBytes(stored.asArrayPtr(), header.storedSize);
}

uint32_t VyDwgR18PagedStream::decodeStoredPage(const VyDwgR18PageInfo& rec, VyUInt8Array& stored,
                                               const VyDwgR18DataPageHeader& header, uint8_t* out,
                                               VyDwgR18Lz77Codec& codec) {
  const uint32_t size = stored.length();
  // The page header and the section map must agree on what the page holds.
  if (size != rec.storedSize)
    throw VyError(eDwgFileNeedsRecovery, "Page %d has a size that the section map does not give",
                  rec.id);
  uint32_t d = vyDwgAdler32(0, stored.getPtr(), size);
  if (header.checksum(d) != header.headerChecksum)
    throw VyError(eDwgFileNeedsRecovery, "Page %d has a wrong header checksum", rec.id);
  if (m_encryption == 1 && size) {
    uint8_t* p = stored.asArrayPtr();
    pagedOwner(m_pOwner).decipherPage(p, size);
    d = vyDwgAdler32(0, p, size);
  }
  if (d != header.dataChecksum)
    throw VyError(eDwgFileNeedsRecovery, "Page %d has a wrong data checksum", rec.id);
  if (m_compression == 2) {
    codec.decompress(stored.getPtr(), size, out, m_pageSize);
    return m_pageSize;
  }
  if (size > m_pageSize)
    throw VyError(eDwgFileNeedsRecovery, "Page %d holds more than its page size", rec.id);
  if (size)
    std::memcpy(out, stored.getPtr(), size);
  return size;
}

void VyDwgR18PagedStream::loadPage(uint32_t record, VyUInt8Array& scratch,
                                   VyDwgR18Lz77Codec& codec) {
  VyDwgR18PageInfo& rec = m_records.at(record);
  VyDwgR18FileController& owner = pagedOwner(m_pOwner);
  try {
    rec.buffer = newPageBuffer(false);
    VyDwgR18DataPageHeader header;
    fetchStoredPage(rec, scratch, header);
    rec.valid = decodeStoredPage(rec, scratch, header, rec.buffer.get(), codec);
  } catch (...) {
    rec.buffer.reset();
    if (owner.isRecovering()) {
      if (m_curPage > 0)
        --m_curPage;
      owner.freePage(rec.id);
    }
    throw;
  }
}

void VyDwgR18PagedStream::loadPageShared(uint32_t record, VyUInt8Array& scratch,
                                         VyDwgR18Lz77Codec& codec) {
  VyDwgR18PageInfo& rec = m_records.at(record);
  VyDwgR18FileController& owner = pagedOwner(m_pOwner);
  std::unique_ptr<uint8_t[]> buffer = newPageBuffer(false);
  VyDwgR18DataPageHeader header;
  {
    std::lock_guard<VyMutex> guard(owner.fileLock());
    fetchStoredPage(rec, scratch, header);
  }
  rec.valid = decodeStoredPage(rec, scratch, header, buffer.get(), codec);
  rec.buffer = std::move(buffer);
}

const VyDwgR18PageInfo& VyDwgR18PagedStream::record(uint32_t index) const {
  if (index >= m_records.size())
    throw VyError_InvalidIndex();
  return m_records[index];
}

uint8_t* VyDwgR18PagedStream::pageData(uint32_t record) {
  VyDwgR18PageInfo& rec = m_records[record];
  if (!rec.buffer) {
    if (rec.id == 0)
      rec.buffer = newPageBuffer(true);
    else
      loadPage(record, pagedOwner(m_pOwner).scratch(), m_pOwner->codec());
  }
  return rec.buffer.get();
}

// --- Reading ----------------------------------------------------------------------------------

bool VyDwgR18PagedStream::isEof() { return m_curPage >= recordsEnd() || tell() >= m_dataSize; }

uint64_t VyDwgR18PagedStream::tell() {
  if (m_curPage >= recordsEnd())
    return m_dataSize;
  return m_records[m_curPage].start + m_offset;
}

uint64_t VyDwgR18PagedStream::length() { return m_dataSize; }

void VyDwgR18PagedStream::rewind() {
  m_curPage = 0;
  m_offset = 0;
}

uint64_t VyDwgR18PagedStream::seek(int64_t offset, VySeekOrigin origin) {
  const uint64_t pos = vySeekTarget(offset, origin, tell(), m_dataSize, m_dataSize);
  if (pos == 0) {
    rewind();
    return 0;
  }
  if (pos == tell() && m_curPage < recordsEnd())
    return pos;
  const uint64_t index = pos / m_pageSize;
  if (index >= recordsEnd()) {
    m_curPage = recordsEnd();
    m_offset = 0;
  } else {
    m_curPage = static_cast<uint32_t>(index);
    m_offset = static_cast<uint32_t>(pos - m_records[m_curPage].start);
  }
  return pos;
}

uint8_t VyDwgR18PagedStream::readByte() {
  if (m_curPage >= recordsEnd() || tell() >= m_dataSize)
    pagedThrowEof();
  const uint8_t* data = pageData(m_curPage);
  // A page may hold fewer bytes than it covers (a short stored page): go on at the next one.
  while (m_offset >= m_records[m_curPage].valid) {
    m_offset = 0;
    if (++m_curPage >= recordsEnd() || tell() >= m_dataSize)
      pagedThrowEof();
    data = pageData(m_curPage);
  }
  const uint8_t b = data[m_offset++];
  if (m_offset >= m_records[m_curPage].valid) {
    ++m_curPage;
    m_offset = 0;
  }
  return b;
}

void VyDwgR18PagedStream::readBytes(void* buffer, uint32_t count) {
  if (count == 0)
    return;
  if (m_curPage >= recordsEnd() || tell() > m_dataSize || count > m_dataSize - tell())
    pagedThrowEof();
  uint8_t* out = static_cast<uint8_t*>(buffer);
  while (count) {
    if (m_curPage >= recordsEnd())
      pagedThrowEof();
    const uint8_t* data = pageData(m_curPage);
    const uint32_t valid = m_records[m_curPage].valid;
    if (m_offset < valid) {
      const uint32_t n = valid - m_offset < count ? valid - m_offset : count;
      std::memcpy(out, data + m_offset, n);
      out += n;
      count -= n;
      m_offset += n;
    }
    if (m_offset >= valid) {
      ++m_curPage;
      m_offset = 0;
    }
  }
}

// --- Writing ----------------------------------------------------------------------------------

void VyDwgR18PagedStream::startWriting() {
  m_dataSize = 0;
  m_curPage = recordsEnd();
  startPage();
}

void VyDwgR18PagedStream::startAppending() {
  m_curPage = recordsEnd();
  startPage();
}

void VyDwgR18PagedStream::startPage() {
  if (m_pageSize == 0)
    throw VyError(eInvalidInput, "A section cannot be written with a page size of 0");
  const uint64_t start = m_records.empty() ? 0 : m_records.back().start + m_pageSize;
  VyDwgR18PageInfo rec;
  rec.start = start;
  rec.buffer = newPageBuffer(false);
  m_records.push_back(std::move(rec));
  m_curPage = recordsEnd() - 1;
  m_offset = 0;
}

void VyDwgR18PagedStream::writeByte(uint8_t value) { writeBytes(&value, 1); }

void VyDwgR18PagedStream::writeBytes(const void* buffer, uint32_t count) {
  const uint8_t* in = static_cast<const uint8_t*>(buffer);
  while (count) {
    if (m_curPage >= recordsEnd())
      startPage();
    VyDwgR18PageInfo& rec = m_records[m_curPage];
    uint8_t* data = pageData(m_curPage);
    const uint32_t n = m_pageSize - m_offset < count ? m_pageSize - m_offset : count;
    std::memcpy(data + m_offset, in, n);
    in += n;
    count -= n;
    m_offset += n;
    if (rec.valid < m_offset)
      rec.valid = m_offset;
    if (rec.start + m_offset > m_dataSize)
      m_dataSize = rec.start + m_offset;
    if (m_offset == m_pageSize)
      writePage();
  }
}

void VyDwgR18PagedStream::truncate() { flush(); }

void VyDwgR18PagedStream::flush() {
  if (m_curPage >= recordsEnd() || m_offset == 0)
    return;
  uint8_t* data = pageData(m_curPage);
  // A page of only zero bytes need not be stored: it reads back as zeros without it.
  bool allZero = true;
  for (uint32_t i = 0; i < m_offset && allZero; ++i)
    allZero = data[i] == 0;
  if (allZero)
    return;
  std::memset(data + m_offset, 0, m_pageSize - m_offset);
  writePage();
}

void VyDwgR18PagedStream::writePage() {
  VyDwgR18FileController& owner = pagedOwner(m_pOwner);
  VyDwgR18PageInfo& rec = m_records.at(m_curPage);
  VyDwgR18FileInfo& info = *owner.fileInfo();
  VyStreamBufPtr file = owner.fileStream();
  if (!file)
    throw VyError(eNullPtr);
  const uint8_t* data = pageData(m_curPage);
  VyUInt8Array& scratch = owner.scratch();
  if (m_compression == 2) {
    owner.codec().compress(data, m_pageSize, scratch);
  } else {
    scratch.resize(m_pageSize);
    std::memcpy(scratch.asArrayPtr(), data, m_pageSize);
  }
  const uint32_t stored = scratch.length();
  const uint32_t dataChecksum = vyDwgAdler32(0, scratch.getPtr(), stored);
  uint32_t seed = dataChecksum;
  if (m_encryption == 1 && stored) {
    owner.encipherPage(scratch.asArrayPtr(), stored);
    seed = vyDwgAdler32(0, scratch.getPtr(), stored);
  }
  VyDwgR18DataPageHeader header;
  header.pageType = VyDwgR18FileController::kDataPageType;
  header.sectionId = m_sectionId;
  header.storedSize = stored;
  header.pageSize = VyDwgR18FileController::kDataPageHeaderSize + ((stored + 31) & ~31u);
  header.start = rec.start;
  header.dataChecksum = dataChecksum;
  header.headerChecksum = header.checksum(seed);
  const uint32_t fileSize = header.pageSize;

  IncSaveNamespace::GapsTreeNode* gap = nullptr;
  bool atAppend = false;
  if (info.m_incremental) {
    int64_t gapAddress = 0;
    if (owner.findGap(fileSize, gapAddress, gap)) {
      file->seek(gapAddress, kVySeekFromStart);
    } else {
      gap = nullptr;
      atAppend = true;
      file->seek(info.m_appendAddress, kVySeekFromStart);
    }
  }
  const uint8_t* scramble = vyDwgR18ScrambleSequence();
  const uint32_t misalign = static_cast<uint32_t>(file->tell() & 31);
  if (misalign)
    file->writeBytes(scramble, 32 - misalign);
  const int64_t address = static_cast<int64_t>(file->tell());
  uint8_t masked[VyDwgR18FileController::kDataPageHeaderSize];
  header.write(masked, address);
  file->writeBytes(masked, sizeof(masked));
  if (stored)
    file->writeBytes(scratch.getPtr(), stored);
  const uint32_t padding = fileSize - VyDwgR18FileController::kDataPageHeaderSize - stored;
  if (m_compression == 2 && padding)
    file->writeBytes(scramble, padding);
  rec.id = owner.addPage(fileSize, address, gap);
  rec.storedSize = stored;
  ++m_curPage;
  m_offset = 0;
  if (atAppend)
    info.m_appendAddress = static_cast<int64_t>(file->tell());
}

uint32_t VyDwgR18PagedStream::readRawPages(VyArray<VyUInt8Array>& pages) {
  pages.clear();
  pages.resize(recordsEnd());
  uint32_t read = 0;
  for (uint32_t i = 0; i < recordsEnd(); ++i) {
    if (m_records[i].id == 0)
      continue;
    VyDwgR18DataPageHeader header;
    fetchStoredPage(m_records[i], pages[i], header);
    ++read;
  }
  return read;
}

void VyDwgR18PagedStream::releasePages() {
  VyDwgR18FileController& owner = pagedOwner(m_pOwner);
  for (const VyDwgR18PageInfo& rec : m_records)
    if (rec.id != 0)
      owner.freePage(rec.id);
}

// --- Reader-thread view -----------------------------------------------------------------------

VyDwgR18PagedStreamMTHelper::VyDwgR18PagedStreamMTHelper(VyDwgR18PagedStream* section,
                                                         VyDwgR18ReaderContext* context,
                                                         uint32_t threadIndex)
    : m_pSection(section), m_pContext(context), m_threadIndex(threadIndex),
      m_curPage(section ? section->recordsEnd() : 0) {
  if (!section)
    throw VyError(eNullPtr);
}

VySmartPtr<VyDwgR18PagedStreamMTHelper>
VyDwgR18PagedStreamMTHelper::createNew(VyDwgR18PagedStream* section, VyDwgR18ReaderContext* context,
                                       uint32_t threadIndex) {
  return VyRxObjectImpl<VyDwgR18PagedStreamMTHelper>::createObject(section, context, threadIndex);
}

uint8_t* VyDwgR18PagedStreamMTHelper::currentPage() {
  VyDwgR18PageInfo& rec = m_pSection->m_records[m_curPage];
  if (rec.buffer)
    return rec.buffer.get();
  std::unique_lock<VyMutex> pageLock;
  if (rec.lock)
    pageLock = std::unique_lock<VyMutex>(*rec.lock);
  if (!rec.buffer) {
    if (rec.id == 0) {
      rec.buffer = m_pSection->newPageBuffer(true);
    } else {
      if (!m_pContext || m_threadIndex >= m_pContext->scratch.length() ||
          m_threadIndex >= m_pContext->codecs.length() || !m_pContext->codecs[m_threadIndex])
        throw VyError(eInvalidIndex);
      m_pSection->loadPageShared(m_curPage, m_pContext->scratch[m_threadIndex],
                                 *m_pContext->codecs[m_threadIndex]);
    }
  }
  return rec.buffer.get();
}

bool VyDwgR18PagedStreamMTHelper::isEof() {
  return m_curPage >= m_pSection->recordsEnd() || tell() >= m_pSection->m_dataSize;
}

uint64_t VyDwgR18PagedStreamMTHelper::tell() {
  if (m_curPage >= m_pSection->recordsEnd())
    return m_pSection->m_dataSize;
  return m_pSection->m_records[m_curPage].start + m_offset;
}

uint64_t VyDwgR18PagedStreamMTHelper::length() { return m_pSection->m_dataSize; }

void VyDwgR18PagedStreamMTHelper::truncate() { throw VyError(eUnsupportedMethod); }

void VyDwgR18PagedStreamMTHelper::rewind() {
  m_curPage = 0;
  m_offset = 0;
}

uint64_t VyDwgR18PagedStreamMTHelper::seek(int64_t offset, VySeekOrigin origin) {
  const uint64_t size = m_pSection->m_dataSize;
  const uint64_t pos = vySeekTarget(offset, origin, tell(), size, size);
  if (pos == 0) {
    rewind();
    return 0;
  }
  const uint64_t index = pos / m_pSection->m_pageSize;
  if (index >= m_pSection->recordsEnd()) {
    m_curPage = m_pSection->recordsEnd();
    m_offset = 0;
  } else {
    m_curPage = static_cast<uint32_t>(index);
    m_offset = static_cast<uint32_t>(pos - m_pSection->m_records[m_curPage].start);
  }
  return pos;
}

uint8_t VyDwgR18PagedStreamMTHelper::readByte() {
  uint8_t b;
  readBytes(&b, 1);
  return b;
}

void VyDwgR18PagedStreamMTHelper::readBytes(void* buffer, uint32_t count) {
  if (count == 0)
    return;
  const uint64_t size = m_pSection->m_dataSize;
  if (m_curPage >= m_pSection->recordsEnd() || tell() > size || count > size - tell())
    pagedThrowEof();
  uint8_t* out = static_cast<uint8_t*>(buffer);
  while (count) {
    if (m_curPage >= m_pSection->recordsEnd())
      pagedThrowEof();
    const uint8_t* data = currentPage();
    const uint32_t valid = m_pSection->m_records[m_curPage].valid;
    if (m_offset < valid) {
      const uint32_t n = valid - m_offset < count ? valid - m_offset : count;
      std::memcpy(out, data + m_offset, n);
      out += n;
      count -= n;
      m_offset += n;
    }
    if (m_offset >= valid) {
      ++m_curPage;
      m_offset = 0;
    }
  }
}

void VyDwgR18PagedStreamMTHelper::writeByte(uint8_t) { throw VyError(eUnsupportedMethod); }

void VyDwgR18PagedStreamMTHelper::writeBytes(const void*, uint32_t) {
  throw VyError(eUnsupportedMethod);
}
