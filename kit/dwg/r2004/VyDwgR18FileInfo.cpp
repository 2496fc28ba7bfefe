#include "kit/dwg/r2004/VyDwgR18FileInfo.h"

#include <cstring>

#include "kit/dwg/r2004/VyDwgR18Bytes.h"
#include "kit/dwg/r2004/VyDwgR18Checksums.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxDictionary.h"

namespace {

constexpr char kFileInfoFileId[12] = "AcFssFcAJMB";
constexpr uint32_t kFileInfoCrcOffset = 0x68;

} // namespace

VyDwgR18FileInfo::VyDwgR18FileInfo() : m_sections(vyrxNewCaseSensitiveDictionary()) {
  std::memcpy(m_scramble, vyDwgR18ScrambleSequence(), sizeof(m_scramble));
}

VyDwgR18FileInfo::~VyDwgR18FileInfo() {
  // Nodes refer to list positions: the tree goes first.
  m_gaps.clear();
}

VySmartPtr<VyDwgR18FileInfo> VyDwgR18FileInfo::createNew() {
  return VyRxObjectImpl<VyDwgR18FileInfo>::createObject();
}

void VyDwgR18FileInfo::readHeaderBlock(const uint8_t stored[kHeaderBlockSize]) {
  uint8_t b[kHeaderBlockSize];
  for (uint32_t i = 0; i < kHeaderBlockSize; ++i)
    b[i] = stored[i] ^ m_scramble[i];
  const uint32_t storedCrc = vyDwgR18Get32(b + kFileInfoCrcOffset);
  vyDwgR18Put32(b + kFileInfoCrcOffset, 0);
  if (std::strncmp(reinterpret_cast<const char*>(b), kFileInfoFileId, sizeof(kFileInfoFileId)) != 0)
    throw VyError(eDwgFileNeedsRecovery, "The header block of the file has a wrong id");
  const uint32_t crc = ~vyDwgCrc32Update(0xFFFFFFFFu, b, kHeaderBlockSize);
  if (crc != storedCrc)
    throw VyError(eCrcDoesNotMatch);
  m_gapsRootId = vyDwgR18GetI32(b + 0x18);
  m_largestGapId = vyDwgR18GetI32(b + 0x1C);
  m_smallestGapId = vyDwgR18GetI32(b + 0x20);
  m_value24 = vyDwgR18GetI32(b + 0x24);
  m_lastPageId = vyDwgR18GetI32(b + 0x28);
  m_lastPageEnd = vyDwgR18GetI64(b + 0x2C);
  m_headerCopyAddress = vyDwgR18GetI64(b + 0x34);
  m_gapCount = vyDwgR18GetI32(b + 0x3C);
  m_pageCount = vyDwgR18GetI32(b + 0x40);
  m_pageMapId = vyDwgR18GetI32(b + 0x50);
  // Wraps rather than overflows on a hostile value; the page map read refuses it later.
  m_pageMapAddress =
      static_cast<int64_t>(static_cast<uint64_t>(vyDwgR18GetI64(b + 0x54)) + kPageAreaStart);
  m_sectionMapId = vyDwgR18GetI32(b + 0x5C);
  m_highestPageId = vyDwgR18GetI32(b + 0x60);
  m_gapCounter = vyDwgR18GetI32(b + 0x64);
}

void VyDwgR18FileInfo::writeHeaderBlock(uint8_t b[kHeaderBlockSize]) const {
  std::memset(b, 0, kHeaderBlockSize);
  std::memcpy(b, kFileInfoFileId, sizeof(kFileInfoFileId));
  vyDwgR18Put32(b + 0x10, 0x6C);
  vyDwgR18Put32(b + 0x14, 4);
  vyDwgR18Put32(b + 0x18, static_cast<uint32_t>(m_gapsRootId));
  vyDwgR18Put32(b + 0x1C, static_cast<uint32_t>(m_largestGapId));
  vyDwgR18Put32(b + 0x20, static_cast<uint32_t>(m_smallestGapId));
  vyDwgR18Put32(b + 0x24, static_cast<uint32_t>(m_value24));
  vyDwgR18Put32(b + 0x28, static_cast<uint32_t>(m_lastPageId));
  vyDwgR18Put64(b + 0x2C, static_cast<uint64_t>(m_lastPageEnd));
  vyDwgR18Put64(b + 0x34, static_cast<uint64_t>(m_headerCopyAddress));
  vyDwgR18Put32(b + 0x3C, static_cast<uint32_t>(m_gapCount));
  vyDwgR18Put32(b + 0x40, static_cast<uint32_t>(m_pageCount));
  vyDwgR18Put32(b + 0x44, 0x20);
  vyDwgR18Put32(b + 0x48, 0x80);
  vyDwgR18Put32(b + 0x4C, 0x40);
  vyDwgR18Put32(b + 0x50, static_cast<uint32_t>(m_pageMapId));
  vyDwgR18Put64(b + 0x54, static_cast<uint64_t>(m_pageMapAddress) - kPageAreaStart);
  vyDwgR18Put32(b + 0x5C, static_cast<uint32_t>(m_sectionMapId));
  vyDwgR18Put32(b + 0x60, static_cast<uint32_t>(m_highestPageId));
  vyDwgR18Put32(b + 0x64, static_cast<uint32_t>(m_gapCounter));
  vyDwgR18Put32(b + kFileInfoCrcOffset, ~vyDwgCrc32Update(0xFFFFFFFFu, b, kHeaderBlockSize));
  for (uint32_t i = 0; i < kHeaderBlockSize; ++i)
    b[i] ^= m_scramble[i];
}

IncSaveNamespace::PagesListPos VyDwgR18FileInfo::appendPage(int32_t id, uint32_t size,
                                                            int64_t address) {
  if (m_pageIds.count(id))
    throw VyError(eDwgFileNeedsRecovery, "The page map lists page %d twice", id);
  auto pos = m_pages.insert(m_pages.end(),
                            std::make_shared<IncSaveNamespace::PagesMapEntry>(id, size, address));
  m_pageIds.emplace(id, pos);
  return pos;
}

IncSaveNamespace::PagesListPos VyDwgR18FileInfo::appendGap(int32_t id, uint32_t size,
                                                           int64_t address) {
  auto pos = m_pages.insert(m_pages.end(),
                            std::make_shared<IncSaveNamespace::GapsMapEntry>(id, size, address));
  m_gaps.insert(size, pos);
  return pos;
}

void VyDwgR18FileInfo::clearPages() {
  m_gaps.clear();
  m_pageIds.clear();
  m_pages.clear();
}
