#include "kit/dwg/r2004/VyDwgR18FileController.h"

#include <cstring>
#include <vector>

#include "kit/dwg/controller/VyDwgFileSecurity.h"
#include "kit/dwg/r2004/VyDwgR18Bytes.h"
#include "kit/dwg/r2004/VyDwgR18Checksums.h"
#include "kit/dwg/r2004/VyDwgR18PagedStream.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyFlatMemStream.h"
#include "kit/runtime/VyRxDictionary.h"
#include "kit/runtime/VyString.h"

namespace {

// One byte of this codec's stream can stand for at most 255 decoded bytes (an extension byte);
// the slack covers the opcodes around it.
constexpr uint64_t kR18CtlExpansion = 256;
constexpr uint64_t kR18CtlExpansionSlack = 64;

} // namespace

VyDwgR18FileController::VyDwgR18FileController() : m_pFileInfo(VyDwgR18FileInfo::createNew()) {}

VyDwgR18FileController::~VyDwgR18FileController() = default;

VyStreamBufPtr VyDwgR18FileController::fileStream() const { return m_pStream; }

void VyDwgR18FileController::setFileStream(VyStreamBuf* stream) { m_pStream = stream; }

void VyDwgR18FileController::setFileInfo(VyDwgR18FileInfo* info) {
  if (!info)
    throw VyError(eNullPtr);
  m_pFileInfo = info;
}

void VyDwgR18FileController::decipherPage(uint8_t* data, uint32_t size) {
  if (!m_pSecurity)
    throw VyError(eHostAppCannotDecryptData,
                  "The drawing has no security settings to decipher with");
  std::vector<uint8_t> bytes(data, data + size);
  if (!m_pSecurity->decrypt(bytes) || bytes.size() != size)
    throw VyError(eHostAppCannotDecryptData);
  std::memcpy(data, bytes.data(), size);
}

void VyDwgR18FileController::encipherPage(uint8_t* data, uint32_t size) {
  if (!m_pSecurity)
    throw VyError(eHostAppCannotDecryptData,
                  "The drawing has no security settings to encipher with");
  std::vector<uint8_t> bytes(data, data + size);
  if (!m_pSecurity->encrypt(bytes) || bytes.size() != size)
    throw VyError(eHostAppCannotDecryptData);
  std::memcpy(data, bytes.data(), size);
}

void VyDwgR18FileController::feedSignatureBytes(const uint8_t* data, uint32_t size) {
  if (!m_pSecurity)
    throw VyError(eNotApplicable, "The drawing has no security settings to sign with");
  m_pSecurity->addData(std::vector<uint8_t>(data, data + size));
}

uint64_t VyDwgR18FileController::decodedSizeLimit() const {
  const uint64_t fileLength = m_pStream ? m_pStream->length() : 0;
  return fileLength * kR18CtlExpansion + kR18CtlExpansionSlack;
}

VyStreamBufPtr VyDwgR18FileController::readSystemPage(uint32_t pageType, int64_t address) {
  VyStreamBuf* file = m_pStream.get();
  if (!file)
    throw VyError(eNullPtr);
  const uint64_t fileLength = file->length();
  if (address < 0 || static_cast<uint64_t>(address) > fileLength ||
      fileLength - static_cast<uint64_t>(address) < kSystemPageHeaderSize)
    throw VyError(eDwgFileNeedsRecovery, "A system page lies outside the file");
  file->seek(address, kVySeekFromStart);
  uint8_t header[kSystemPageHeaderSize];
  file->readBytes(header, kSystemPageHeaderSize);
  if (vyDwgR18Get32(header) != pageType)
    throw VyError(eDwgFileNeedsRecovery, "A system page has the wrong type");
  const uint32_t decodedSize = vyDwgR18Get32(header + 4);
  const uint32_t storedSize = vyDwgR18Get32(header + 8);
  const uint32_t checksum = vyDwgR18Get32(header + 16);
  if (storedSize > fileLength - static_cast<uint64_t>(address) - kSystemPageHeaderSize)
    throw VyError(eDwgFileNeedsRecovery, "A system page runs past the end of the file");
  if (decodedSize > uint64_t(storedSize) * kR18CtlExpansion + kR18CtlExpansionSlack)
    throw VyError(eDwgFileNeedsRecovery, "A system page claims more data than it can hold");
  vyDwgR18Put32(header + 16, 0);
  const uint32_t seed = vyDwgAdler32(0, header, kSystemPageHeaderSize);
  m_scratch.resize(storedSize);
  if (storedSize)
    file->readBytes(m_scratch.asArrayPtr(), storedSize);
  if (vyDwgAdler32(seed, m_scratch.getPtr(), storedSize) != checksum)
    throw VyError(eDwgFileNeedsRecovery, "A system page has a wrong checksum");
  m_codec.decompress(m_scratch, m_systemPage, decodedSize);
  VySmartPtr<VyFlatMemStream> body =
      VyFlatMemStream::createNew(decodedSize ? m_systemPage.asArrayPtr() : nullptr, decodedSize);
  return VyStreamBufPtr(static_cast<VyStreamBuf*>(body.get()));
}

void VyDwgR18FileController::readPageMap() {
  VyDwgR18FileInfo& info = *m_pFileInfo;
  readSystemPage(kPageMapType, info.m_pageMapAddress);
  const uint8_t* p = m_systemPage.getPtr();
  const uint8_t* const end = p + m_systemPage.length();
  const uint64_t fileLength = m_pStream->length();
  info.clearPages();
  uint64_t address = VyDwgR18FileInfo::kPageAreaStart;
  int32_t lastId = 0;
  const IncSaveNamespace::PagesMapEntry* last = nullptr;
  while (p != end) {
    if (end - p < 8)
      throw VyError(eDwgFileNeedsRecovery, "The page map ends inside an entry");
    const int32_t id = vyDwgR18GetI32(p);
    const uint32_t size = vyDwgR18Get32(p + 4);
    p += 8;
    // Every page starts inside the file. Drawings list their last page (the page map itself) at
    // full size although the file ends earlier, so only the start is checked; reads past the end
    // of a page are refused when the page is read.
    if (address >= fileLength)
      throw VyError(eDwgFileNeedsRecovery, "The page map lists pages beyond the end of the file");
    if (id >= 0) {
      if (id > info.m_highestPageId)
        throw VyError(eDwgFileNeedsRecovery, "The page map lists page %d above the highest id", id);
      last = info.appendPage(id, size, static_cast<int64_t>(address))->get();
      lastId = id;
    } else {
      if (end - p < 16)
        throw VyError(eDwgFileNeedsRecovery, "The page map ends inside a gap entry");
      p += 16;
      info.appendGap(id, size, static_cast<int64_t>(address));
    }
    address += size;
  }
  if (!last || lastId != info.m_lastPageId ||
      static_cast<uint64_t>(last->address) + last->size - VyDwgR18FileInfo::kPageAreaStart !=
          static_cast<uint64_t>(info.m_lastPageEnd))
    throw VyError(eDwgFileNeedsRecovery, "The page map disagrees with the header block");
}

void VyDwgR18FileController::readSectionMap() {
  VyDwgR18FileInfo& info = *m_pFileInfo;
  VyStreamBufPtr body = readSystemPage(kSectionMapType, pageAddress(info.m_sectionMapId));
  if (body->length() < 20)
    throw VyError(eDwgFileNeedsRecovery, "The section map is too short");
  uint8_t head[20];
  body->readBytes(head, sizeof(head));
  const int32_t count = vyDwgR18GetI32(head);
  if (count < 0 ||
      uint64_t(count) * VyDwgR18PagedStream::kDescriptorSize > body->length() - body->tell())
    throw VyError(eDwgFileNeedsRecovery, "The section map holds fewer descriptors than it counts");
  for (int32_t i = 0; i < count; ++i) {
    VyDwgR18FileSectionPtr section = VyDwgR18FileSection::createNew(this);
    section->readDescriptor(body.get());
    info.m_sections->putByKey(section->name(), section.get());
  }
}

int64_t VyDwgR18FileController::pageAddress(int32_t pageId) const {
  const auto& ids = m_pFileInfo->m_pageIds;
  auto it = ids.find(pageId);
  if (it == ids.end())
    throw VyError(eDwgFileNeedsRecovery, "Page %d is not in the page map", pageId);
  return (*it->second)->address;
}

int32_t VyDwgR18FileController::nextGapId() {
  VyDwgR18FileInfo& info = *m_pFileInfo;
  const int32_t id = -(info.m_gapCounter + 1);
  ++info.m_gapCounter;
  return id;
}

int32_t VyDwgR18FileController::addPage(uint32_t fileSize, int64_t address,
                                        IncSaveNamespace::GapsTreeNode* gap) {
  VyDwgR18FileInfo& info = *m_pFileInfo;
  if (!gap) {
    const int32_t id = ++info.m_highestPageId;
    info.appendPage(id, fileSize, address);
    return id;
  }
  IncSaveNamespace::PagesListPos pos = gap->pos;
  const IncSaveNamespace::PagesMapEntryPtr gapEntry = *pos;
  const int64_t gapEnd = gapEntry->address + int64_t(gapEntry->size);
  const int64_t pageEnd = address + int64_t(fileSize);
  if (address < gapEntry->address || pageEnd > gapEnd)
    throw VyError(eInvalidInput, "A page does not fit the gap it was given");
  const int32_t id = ++info.m_highestPageId;
  info.m_gaps.erase(gap);
  *pos = std::make_shared<IncSaveNamespace::PagesMapEntry>(id, fileSize, address);
  info.m_pageIds[id] = pos;
  if (pageEnd < gapEnd) {
    auto rest = info.m_pages.insert(
        std::next(pos), std::make_shared<IncSaveNamespace::GapsMapEntry>(
                            nextGapId(), static_cast<uint32_t>(gapEnd - pageEnd), pageEnd));
    info.m_gaps.insert((*rest)->size, rest);
  }
  return id;
}

bool VyDwgR18FileController::findGap(uint32_t fileSize, int64_t& address,
                                     IncSaveNamespace::GapsTreeNode*& gap) const {
  for (IncSaveNamespace::GapsTreeNode* node = m_pFileInfo->m_gaps.firstFit(fileSize); node;
       node = node->right) {
    const int64_t addr = (*node->pos)->address;
    const int64_t size = (*node->pos)->size;
    const int64_t misalign = addr & 31;
    if (misalign != 0 && misalign + size - 32 < int64_t(fileSize))
      continue;
    address = addr;
    gap = node;
    return true;
  }
  return false;
}

IncSaveNamespace::PagesListPos
VyDwgR18FileController::replaceByGap(IncSaveNamespace::PagesListPos pos, uint32_t size,
                                     int64_t address) {
  *pos = std::make_shared<IncSaveNamespace::GapsMapEntry>(nextGapId(), size, address);
  m_pFileInfo->m_gaps.insert(size, pos);
  return pos;
}

bool VyDwgR18FileController::freePage(int32_t pageId) {
  VyDwgR18FileInfo& info = *m_pFileInfo;
  auto it = info.m_pageIds.find(pageId);
  if (it == info.m_pageIds.end())
    return false;
  IncSaveNamespace::PagesListPos pos = it->second;
  info.m_pageIds.erase(it);
  const IncSaveNamespace::PagesMapEntryPtr page = *pos;
  replaceByGap(pos, page->size, page->address);

  auto gapNode = [](IncSaveNamespace::PagesListPos p) {
    return static_cast<IncSaveNamespace::GapsMapEntry*>(p->get())->node;
  };
  const bool isFirst = pos == info.m_pages.begin();
  const bool isLast = std::next(pos) == info.m_pages.end();
  IncSaveNamespace::PagesListPos prev = pos, next = pos;
  const bool prevGap = !isFirst && (*--prev)->isGap();
  const bool nextGap = !isLast && (*++next)->isGap();
  if (!prevGap && !nextGap)
    return true;
  IncSaveNamespace::PagesListPos first = prevGap ? prev : pos;
  IncSaveNamespace::PagesListPos lastPos = nextGap ? next : pos;
  uint64_t sum = 0;
  for (auto p = first;; ++p) {
    sum += (*p)->size;
    if (p == lastPos)
      break;
  }
  // Sizes are 32-bit in the page map: gaps that would not fit one entry stay apart.
  if (sum > UINT32_MAX)
    return true;
  const int64_t start = (*first)->address;
  for (auto p = first;; ++p) {
    info.m_gaps.erase(gapNode(p));
    if (p == lastPos)
      break;
  }
  info.m_pages.erase(std::next(first), std::next(lastPos));
  replaceByGap(first, static_cast<uint32_t>(sum), start);
  return true;
}

void VyDwgR18FileController::feedSignature(int32_t skipSectionId) {
  VySmartPtr<VyRxDictionaryIterator> it = m_pFileInfo->m_sections->newIterator(kVyDictIdUp);
  VyArray<VyUInt8Array> pages;
  for (; it && !it->done(); it->next()) {
    VySmartPtr<VyRxObject> obj = it->object();
    auto* section = dynamic_cast<VyDwgR18PagedStream*>(obj.get());
    if (!section || section->sectionId() == 0 || section->sectionId() == skipSectionId)
      continue;
    section->readRawPages(pages);
    for (uint32_t i = 0; i < pages.length(); ++i)
      if (section->record(i).id != 0)
        feedSignatureBytes(pages[i].getPtr(), pages[i].length());
  }
}
