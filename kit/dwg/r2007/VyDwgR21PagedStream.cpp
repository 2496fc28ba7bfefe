#include "kit/dwg/r2007/VyDwgR21PagedStream.h"

#include <cstring>
#include <new>

#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/dwg/r2007/VyDwgR21FileController.h"
#include "kit/runtime/VyError.h"
#include "kit/dwg/r2007/VyRsCodec.h"

namespace {

// The most bytes one stored byte can expand to (a five-byte match of 65791 bytes), rounded up.
constexpr uint64_t kR21StreamMaxExpansion = 13200;

uint64_t r21StreamRound8(uint64_t n) { return (n + 7) & ~uint64_t(7); }

uint64_t r21StreamGet64(VyStreamBuf* s) {
  uint8_t b[8];
  s->readBytes(b, 8);
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i)
    v |= uint64_t(b[i]) << (8 * i);
  return v;
}

void r21StreamPut64(VyStreamBuf* s, uint64_t v) {
  uint8_t b[8];
  for (int i = 0; i < 8; ++i)
    b[i] = static_cast<uint8_t>(v >> (8 * i));
  s->writeBytes(b, 8);
}

uint64_t r21StreamBytesLeft(VyStreamBuf* s) {
  const uint64_t len = s->length();
  const uint64_t at = s->tell();
  return at < len ? len - at : 0;
}

} // namespace

VyDwgR21PagedStream::~VyDwgR21PagedStream() = default;

bool VyDwgR21PagedStream::isEof() { return !hasCurrent() || tell() >= m_length; }

uint64_t VyDwgR21PagedStream::tell() {
  return hasCurrent() ? m_pages[m_current].offset + m_position : m_length;
}

void VyDwgR21PagedStream::rewind() {
  m_current = m_pages.empty() ? m_pages.size() : 0;
  m_position = 0;
}

namespace {

// Moves a cursor (current page, position in it) to section offset t, 0 <= t <= length.
void r21StreamLocate(const std::vector<VyDwgR21PageRecord>& pages, uint64_t t, uint64_t length,
                     size_t& current, uint64_t& position) {
  if (t == 0 || pages.empty()) {
    current = pages.empty() ? pages.size() : 0;
    position = 0;
    return;
  }
  if (t == length) {
    current = pages.size() - 1;
    const VyDwgR21PageRecord& last = pages[current];
    if (t >= last.offset + last.pageSize || t < last.offset) {
      current = pages.size();
      position = 0;
    } else {
      position = t - last.offset;
    }
    return;
  }
  if (current < pages.size()) {
    const VyDwgR21PageRecord& cur = pages[current];
    if (t >= cur.offset && t - cur.offset < cur.dataSize) {
      position = t - cur.offset;
      return;
    }
  }
  // The last page whose offset is at most t.
  size_t lo = 0;
  size_t hi = pages.size();
  while (hi - lo > 1) {
    const size_t mid = lo + (hi - lo) / 2;
    if (pages[mid].offset <= t)
      lo = mid;
    else
      hi = mid;
  }
  if (pages[lo].offset > t)
    throw VyError(eDwgFileNeedsRecovery);
  current = lo;
  position = t - pages[lo].offset;
}

} // namespace

uint64_t VyDwgR21PagedStream::seek(int64_t offset, VySeekOrigin origin) {
  const uint64_t t = vySeekTarget(offset, origin, tell(), m_length, m_length);
  r21StreamLocate(m_pages, t, m_length, m_current, m_position);
  return t;
}

uint8_t VyDwgR21PagedStream::readByte() {
  uint8_t b;
  readBytes(&b, 1);
  return b;
}

void VyDwgR21PagedStream::readBytes(void* buffer, uint32_t count) {
  if (!count)
    return;
  if (isEof() || m_length - tell() < count)
    throw VyError(eUnexpectedEndOfFile);
  uint8_t* out = static_cast<uint8_t*>(buffer);
  while (count) {
    if (!hasCurrent())
      throw VyError(eUnexpectedEndOfFile);
    VyDwgR21PageRecord& page = m_pages[m_current];
    if (m_position >= page.dataSize) {
      ++m_current;
      m_position = 0;
      continue;
    }
    const uint8_t* data = page.data ? page.data.get() : loadedPageData(m_current);
    const uint64_t room = page.dataSize - m_position;
    const uint32_t n = room < count ? static_cast<uint32_t>(room) : count;
    std::memcpy(out, data + m_position, n);
    out += n;
    count -= n;
    m_position += n;
    if (m_position >= page.dataSize) {
      ++m_current;
      m_position = 0;
    }
  }
}

void VyDwgR21PagedStream::newPage() {
  if (m_maxPageSize == 0 || m_maxPageSize > 0x7FFFFFFF)
    throw VyError(eInvalidInput);
  VyDwgR21PageRecord record;
  if (!m_pages.empty())
    record.offset = m_pages.back().offset + m_pages.back().dataSize;
  record.pageSize = m_maxPageSize;
  record.data.reset(new (std::nothrow) uint8_t[m_maxPageSize]);
  if (!record.data)
    throw VyError(eOutOfMemory);
  m_pages.push_back(std::move(record));
  m_current = m_pages.size() - 1;
  m_position = 0;
}

const uint8_t* VyDwgR21PagedStream::loadedPageData(size_t index) {
  VyMutexAutoLock<VyMutex> lock(m_loadLock);
  VyDwgR21PageRecord& page = m_pages[index];
  if (!page.data)
    loadPage(page);
  return page.data.get();
}

void VyDwgR21PagedStream::writeByte(uint8_t value) { writeBytes(&value, 1); }

void VyDwgR21PagedStream::writeBytes(const void* buffer, uint32_t count) {
  const uint8_t* in = static_cast<const uint8_t*>(buffer);
  while (count) {
    if (!hasCurrent())
      newPage();
    VyDwgR21PageRecord& page = m_pages[m_current];
    if (!page.data)
      throw VyError(eInvalidInput); // a page that was read, not written
    const uint64_t room = page.pageSize - m_position;
    const uint32_t n = room < count ? static_cast<uint32_t>(room) : count;
    std::memcpy(page.data.get() + m_position, in, n);
    in += n;
    count -= n;
    m_position += n;
    if (m_position > page.dataSize)
      page.dataSize = m_position;
    if (page.offset + page.dataSize > m_length)
      m_length = page.offset + page.dataSize;
    if (page.dataSize >= page.pageSize)
      writePage();
  }
}

void VyDwgR21PagedStream::flush() {
  if (hasCurrent())
    writePage();
}

void VyDwgR21PagedStream::startWriting() {
  m_length = 0;
  m_pages.clear();
  m_current = 0;
  newPage();
}

void VyDwgR21PagedStream::loadPage(VyDwgR21PageRecord& record) {
  if (!m_pController)
    throw VyError(eInvalidInput);
  VyDwgR21FileController& ctl = *m_pController;
  const uint64_t fileBytes = ctl.pageSize(record.pageId);
  // Sizes come from the file: bound them by the page's bytes before anything is allocated.
  // The decoders take 32-bit sizes: a larger page cannot be a real one.
  if (record.storedSize > fileBytes || record.dataSize > record.pageSize ||
      record.dataSize > 0x7FFFFFFF ||
      record.dataSize > (record.storedSize + 1) * kR21StreamMaxExpansion)
    throw VyError(eDwgFileNeedsRecovery);

  const uint64_t padded = r21StreamRound8(record.storedSize);
  const VyRsCodec& code = ctl.codeA();
  const uint32_t blocks = code.blocksFor(padded);
  const bool interleaved = m_encoding == 4;
  const bool appended =
      !interleaved && ctl.headerField(VyDwgR21FileController::kStreamVersion) > 0x600FF;
  const uint64_t onDisk = interleaved
                              ? uint64_t(blocks) * VyRsCodec::kCodewordBytes
                              : padded + (appended ? uint64_t(blocks) * code.checkBytes() : 0);
  if (onDisk > fileBytes)
    throw VyError(eDwgFileNeedsRecovery);

  std::unique_ptr<uint8_t[]> raw(new (std::nothrow) uint8_t[onDisk ? onDisk : 1]);
  std::unique_ptr<uint8_t[]> stored(new (std::nothrow) uint8_t[padded ? padded : 1]);
  std::unique_ptr<uint8_t[]> data(new (std::nothrow)
                                      uint8_t[record.dataSize ? record.dataSize : 1]);
  if (!raw || !stored || !data)
    throw VyError(eOutOfMemory);
  ctl.readPageBytes(record.pageId, raw.get(), onDisk);

  // A block beyond correction is left to the CRC below to judge.
  if (interleaved) {
    code.decodeInterleaved(stored.get(), raw.get(), static_cast<uint32_t>(padded), blocks);
  } else {
    if (appended)
      code.decodeAppended(raw.get(), static_cast<uint32_t>(padded), raw.get() + padded,
                          ctl.padBlock());
    std::memcpy(stored.get(), raw.get(), padded);
  }
  const uint64_t seed = ctl.headerField(VyDwgR21FileController::kDataPageSeed);
  const uint32_t storedSize = static_cast<uint32_t>(record.storedSize);
  if (vyR21Crc64(stored.get(), storedSize, seed) != record.crc)
    throw VyError(eCrcDoesNotMatch);
  if (m_encrypted == 1 && vyDwg2007PagesAreEnciphered(ctl.maintenanceVersion()))
    ctl.decryptPage(stored.get(), storedSize);

  const uint32_t dataSize = static_cast<uint32_t>(record.dataSize);
  if (record.storedSize == record.dataSize) {
    std::memcpy(data.get(), stored.get(), dataSize);
  } else {
    const uint32_t got = ctl.lzDecoder().decompress(stored.get(), storedSize, data.get(), dataSize);
    if (got < dataSize)
      std::memset(data.get() + got, 0, dataSize - got);
  }
  if ((record.checksum >> 32) != 0 || vyR21Checksum(data.get(), dataSize, seed) != record.checksum)
    throw VyError(eCrcDoesNotMatch);
  record.data = std::move(data);
}

void VyDwgR21PagedStream::writePage() {
  if (!hasCurrent() || !m_pController)
    throw VyError(eInvalidInput);
  VyDwgR21FileController& ctl = *m_pController;
  VyDwgR21PageRecord& page = m_pages[m_current];
  const uint64_t seed = ctl.headerField(VyDwgR21FileController::kDataPageSeed);
  const uint32_t dataSize = static_cast<uint32_t>(page.dataSize);
  page.checksum = vyR21Checksum(page.data.get(), dataSize, seed);

  VyUInt8Array stored;
  if (m_compress && dataSize) {
    ctl.lzEncoder().compress(page.data.get(), dataSize, stored);
    if (stored.length() >= dataSize)
      stored.clear();
  }
  if (stored.isEmpty() && dataSize) {
    stored.resize(dataSize);
    std::memcpy(stored.asArrayPtr(), page.data.get(), dataSize);
  }
  if (m_encrypted == 1)
    ctl.encryptPage(stored);
  page.storedSize = stored.length();
  page.crc = vyR21Crc64(stored.getPtr(), stored.length(), seed);

  const uint32_t padded = static_cast<uint32_t>(r21StreamRound8(stored.length()));
  stored.resize(padded, 0);
  const VyRsCodec& code = ctl.codeA();
  const uint32_t blocks = code.blocksFor(padded);
  VyUInt8Array out;
  if (m_encoding == 4) {
    out.resize(blocks * VyRsCodec::kCodewordBytes);
    code.encodeInterleaved(out.asArrayPtr(), stored.getPtr(), padded, ctl.padBlock());
  } else {
    out.resize(padded + blocks * code.checkBytes());
    if (padded)
      std::memcpy(out.asArrayPtr(), stored.getPtr(), padded);
    code.encodeAppended(stored.getPtr(), padded, out.asArrayPtr() + padded, ctl.padBlock());
  }
  page.pageId = ctl.appendPage(out.getPtr(), out.length());
  ++m_current;
  m_position = 0;
}

// Reading cursor.

VyDwgR21PagedStreamMTHelper::VyDwgR21PagedStreamMTHelper(const VyDwgR21FileSectionPtr& section,
                                                         uint32_t threadIndex)
    : m_pSection(section), m_threadIndex(threadIndex) {
  if (!m_pSection)
    throw VyError(eInvalidInput);
  rewind();
}

VyDwgR21PagedStreamMTHelper::~VyDwgR21PagedStreamMTHelper() = default;

bool VyDwgR21PagedStreamMTHelper::hasCurrent() const {
  return m_current < m_pSection->pages().size();
}

bool VyDwgR21PagedStreamMTHelper::isEof() { return !hasCurrent() || tell() >= length(); }

uint64_t VyDwgR21PagedStreamMTHelper::tell() {
  return hasCurrent() ? m_pSection->pages()[m_current].offset + m_position : length();
}

uint64_t VyDwgR21PagedStreamMTHelper::length() { return m_pSection->length(); }

void VyDwgR21PagedStreamMTHelper::rewind() {
  m_current = m_pSection->pages().empty() ? m_pSection->pages().size() : 0;
  m_position = 0;
  m_pData = nullptr;
}

uint64_t VyDwgR21PagedStreamMTHelper::seek(int64_t offset, VySeekOrigin origin) {
  const uint64_t len = length();
  const uint64_t t = vySeekTarget(offset, origin, tell(), len, len);
  const size_t before = m_current;
  r21StreamLocate(m_pSection->pages(), t, len, m_current, m_position);
  if (m_current != before)
    m_pData = nullptr;
  return t;
}

uint8_t VyDwgR21PagedStreamMTHelper::readByte() {
  uint8_t b;
  readBytes(&b, 1);
  return b;
}

void VyDwgR21PagedStreamMTHelper::readBytes(void* buffer, uint32_t count) {
  if (!count)
    return;
  if (isEof() || length() - tell() < count)
    throw VyError(eUnexpectedEndOfFile);
  const std::vector<VyDwgR21PageRecord>& pages = m_pSection->pages();
  uint8_t* out = static_cast<uint8_t*>(buffer);
  while (count) {
    if (!hasCurrent())
      throw VyError(eUnexpectedEndOfFile);
    const VyDwgR21PageRecord& page = pages[m_current];
    if (m_position >= page.dataSize) {
      ++m_current;
      m_position = 0;
      m_pData = nullptr;
      continue;
    }
    // A loaded buffer never moves or changes, so the pointer may be kept without the lock.
    if (!m_pData)
      m_pData = m_pSection->loadedPageData(m_current);
    const uint64_t room = page.dataSize - m_position;
    const uint32_t n = room < count ? static_cast<uint32_t>(room) : count;
    std::memcpy(out, m_pData + m_position, n);
    out += n;
    count -= n;
    m_position += n;
    if (m_position >= page.dataSize) {
      ++m_current;
      m_position = 0;
      m_pData = nullptr;
    }
  }
}

// Section.

void VyDwgR21FileSection::readDescriptor(VyStreamBuf* stream) {
  if (r21StreamBytesLeft(stream) < 64)
    throw VyError(eDwgFileNeedsRecovery);
  setLength(r21StreamGet64(stream));
  setMaxPageSize(r21StreamGet64(stream));
  setEncrypted(r21StreamGet64(stream));
  m_nameHash = r21StreamGet64(stream);
  const uint64_t nameLength = r21StreamGet64(stream);
  m_notRead = r21StreamGet64(stream);
  setEncoding(r21StreamGet64(stream));
  const uint64_t pageCount = r21StreamGet64(stream);
  if (nameLength > r21StreamBytesLeft(stream))
    throw VyError(eDwgFileNeedsRecovery);
  if (nameLength) {
    std::vector<uint8_t> raw(nameLength);
    stream->readBytes(raw.data(), static_cast<uint32_t>(nameLength));
    std::u16string text;
    for (uint64_t i = 0; i + 1 < nameLength; i += 2) {
      const char16_t ch = static_cast<char16_t>(raw[i] | (raw[i + 1] << 8));
      if (!ch)
        break;
      text.push_back(ch);
    }
    m_name = VyString(text.c_str());
  } else {
    m_name = VyString();
  }
  constexpr uint64_t kRecordBytes = 56;
  if (pageCount > r21StreamBytesLeft(stream) / kRecordBytes)
    throw VyError(eDwgFileNeedsRecovery);
  std::vector<VyDwgR21PageRecord>& list = pages();
  list.clear();
  list.reserve(pageCount);
  for (uint64_t i = 0; i < pageCount; ++i) {
    VyDwgR21PageRecord r;
    r.offset = r21StreamGet64(stream);
    r.pageSize = r21StreamGet64(stream);
    r.pageId = r21StreamGet64(stream);
    r.dataSize = r21StreamGet64(stream);
    r.storedSize = r21StreamGet64(stream);
    r.checksum = r21StreamGet64(stream);
    r.crc = r21StreamGet64(stream);
    // Seeking searches the offsets: they must ascend.
    if (!list.empty() && r.offset < list.back().offset)
      throw VyError(eDwgFileNeedsRecovery);
    list.push_back(std::move(r));
  }
  rewind();
}

void VyDwgR21FileSection::writeDescriptor(VyStreamBuf* stream) const {
  const int32_t units = m_name.getLength();
  const uint64_t nameLength = units ? uint64_t(units + 1) * 2 : 0;
  r21StreamPut64(stream, const_cast<VyDwgR21FileSection*>(this)->length());
  r21StreamPut64(stream, maxPageSize());
  r21StreamPut64(stream, encrypted());
  r21StreamPut64(stream, m_nameHash);
  r21StreamPut64(stream, nameLength);
  r21StreamPut64(stream, 0);
  r21StreamPut64(stream, encoding());
  r21StreamPut64(stream, pages().size());
  if (units) {
    std::vector<uint8_t> raw(nameLength, 0);
    const char16_t* text = m_name.c_str();
    for (int32_t i = 0; i < units; ++i) {
      raw[2 * i] = static_cast<uint8_t>(text[i]);
      raw[2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
    }
    stream->writeBytes(raw.data(), static_cast<uint32_t>(nameLength));
  }
  for (const VyDwgR21PageRecord& r : pages()) {
    r21StreamPut64(stream, r.offset);
    r21StreamPut64(stream, r.pageSize);
    r21StreamPut64(stream, r.pageId);
    r21StreamPut64(stream, r.dataSize);
    r21StreamPut64(stream, r.storedSize);
    r21StreamPut64(stream, r.checksum);
    r21StreamPut64(stream, r.crc);
  }
}

VyDwgR21FileSectionPtr vyCreateDwgR21FileSection() {
  return VyRxObjectImpl<VyDwgR21FileSection>::createObject();
}

VyDwgR21PagedStreamMTHelperPtr
vyCreateDwgR21PagedStreamMTHelper(const VyDwgR21FileSectionPtr& section, uint32_t threadIndex) {
  return VyRxObjectImpl<VyDwgR21PagedStreamMTHelper>::createObject(section, threadIndex);
}
