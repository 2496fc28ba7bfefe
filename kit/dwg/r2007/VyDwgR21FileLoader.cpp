#include "kit/dwg/r2007/VyDwgR21FileLoader.h"

#include <cstring>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbDatabaseLoading.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/services/VyDbClassesSection.h"
#include "kit/database/services/VyDbDwgHeaderSection.h"
#include "kit/database/services/VyDbVersionNames.h"
#include "kit/dwg/controller/VyDwgCrc16.h"
#include "kit/dwg/controller/VyDwgFileSecurity.h"
#include "kit/dwg/controller/VyDwgStreamIo.h"
#include "kit/dwg/controller/VyThumbnailImage.h"
#include "kit/dwg/r13/VyDwgFileStreams.h"
#include "kit/dwg/r2007/VyDwgR21FileController.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyFlatMemStream.h"

VY_RX_DEFINE_MEMBERS(VyDwgR21FileLoader, VyDwgFileLoader, vyrxPseudoConstructor<VyDwgR21FileLoader>)

void vyDwgR21FileLoaderRxInit() { VyDwgR21FileLoader::rxInit(); }
void vyDwgR21FileLoaderRxUninit() { VyDwgR21FileLoader::rxUninit(); }

namespace {

// The largest buffer the loader builds: the object layout addresses 31 bits.
constexpr uint64_t kR21LoadLargestBuffer = 0x7FFFFFFFu;
// The most bytes one stored byte of a page can expand to.
constexpr uint64_t kR21LoadMaxExpansion = 13200;

uint32_t r21LoadU32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Keeps the loader's stream and puts it back when the scope ends, also on errors.
class R21LoadStreamScope {
public:
  explicit R21LoadStreamScope(VyDbFilerController* loader)
      : m_loader(loader), m_saved(loader->stream()) {}
  ~R21LoadStreamScope() { m_loader->setStream(m_saved.get()); }
  R21LoadStreamScope(const R21LoadStreamScope&) = delete;
  R21LoadStreamScope& operator=(const R21LoadStreamScope&) = delete;

private:
  VyDbFilerController* m_loader;
  VySmartPtr<VyStreamBuf> m_saved;
};

} // namespace

void VyDwgR21FileMetadata::read(const uint8_t* bytes) {
  char versionText[7] = {0};
  std::memcpy(versionText, bytes, 6);
  version = vyDwgVersionFromString(versionText);
  if (!vyDwgIs(version, VyDwgRelease::k2007Beta) && !vyDwgIs(version, VyDwgRelease::k2007))
    throw VyError(eInvalidFileVersion, "Not a file of release 2007: \"%s\"", versionText);
  maintenance = bytes[11];
  previewAddress = r21LoadU32(bytes + 13);
  appVersion = bytes[17];
  appMaintenance = bytes[18];
  codePage = int16_t(uint16_t(bytes[19] | (bytes[20] << 8)));
  securityFlags = r21LoadU32(bytes + 24);
  summaryAddress = r21LoadU32(bytes + 32);
  vbaAddress = r21LoadU32(bytes + 36);
  appInfoAddress = r21LoadU32(bytes + 44);
}

VyDwgR21FileLoader::VyDwgR21FileLoader()
    : m_pController(new VyDwgR21FileController()), m_pPreview(new VyThumbnailImage()) {}

VyDwgR21FileLoader::~VyDwgR21FileLoader() = default;

void VyDwgR21FileLoader::setPassword(const VyString& password) {
  if (!password.isEmpty())
    m_pController->security().params().setPassword(password);
}

const VySignatureData* VyDwgR21FileLoader::signatureData() const {
  return m_pController->security().signatureData().get();
}

VyDwgR21FileSectionPtr VyDwgR21FileLoader::findSection(const char16_t* name) const {
  auto found = m_sections.find(VyString(name));
  if (found == m_sections.end() || !found->second || found->second->length() == 0)
    return VyDwgR21FileSectionPtr();
  return found->second;
}

bool VyDwgR21FileLoader::readSectionBytes(const char16_t* name, std::vector<uint8_t>& out) const {
  out.clear();
  VyDwgR21FileSectionPtr section = findSection(name);
  if (!section)
    return false;
  const uint64_t length = section->length();
  // The pages must be able to hold the length before it sizes anything: each page decodes to at
  // most its data size, and that to at most what its stored bytes in the file can expand to.
  uint64_t room = 0;
  const VyDwgR21FileController& ctl = *m_pController;
  for (const VyDwgR21PageRecord& page : section->pages()) {
    if (page.pageId >= ctl.pageTable().size())
      throw VyError(eDwgFileNeedsRecovery, "Section \"%ls\" names page %llu that the file lacks",
                    VyString(name).c_str(), static_cast<unsigned long long>(page.pageId));
    const uint64_t stored = ctl.pageTable()[page.pageId].size;
    const uint64_t most = stored < kR21LoadLargestBuffer ? (stored + 1) * kR21LoadMaxExpansion
                                                         : kR21LoadLargestBuffer;
    room += page.dataSize < most ? page.dataSize : most;
    if (room > kR21LoadLargestBuffer)
      break;
  }
  if (length > room || length > kR21LoadLargestBuffer)
    throw VyError(eDwgFileNeedsRecovery, "Section \"%ls\" is larger than its pages can hold",
                  VyString(name).c_str());
  out.resize(size_t(length));
  // Page by page, each page's decoded buffer let go once copied: the section is held once.
  std::vector<VyDwgR21PageRecord>& pages = section->pages();
  uint64_t filled = 0;
  try {
    for (size_t i = 0; i < pages.size() && filled < length; ++i) {
      const uint64_t n = pages[i].dataSize < length - filled ? pages[i].dataSize : length - filled;
      if (n == 0)
        continue;
      // The pages follow one another without gaps: one out of place is damage.
      if (pages[i].offset != filled)
        throw VyError(eDwgFileNeedsRecovery, "A page of section \"%ls\" is out of place",
                      VyString(name).c_str());
      const uint8_t* data = section->loadedPageData(i);
      std::memcpy(out.data() + filled, data, size_t(n));
      filled += n;
      pages[i].data.reset();
    }
  } catch (...) {
    out.clear();
    throw;
  }
  section->rewind();
  if (filled < length) {
    out.clear();
    throw VyError(eDwgFileNeedsRecovery, "The pages of section \"%ls\" end before its length",
                  VyString(name).c_str());
  }
  return true;
}

template <class Fn>
void VyDwgR21FileLoader::withBytesAsStream(const std::vector<uint8_t>& bytes, Fn fn) {
  R21LoadStreamScope scope(this);
  VySmartPtr<VyFlatMemStream> view =
      VyFlatMemStream::createNew(const_cast<uint8_t*>(bytes.data()), bytes.size());
  setStream(view.get());
  fn();
}

void VyDwgR21FileLoader::readFileHeader() {
  VyStreamBuf* input = stream();
  if (!input)
    throw VyError(eInvalidInput, "The DWG loader has no stream");
  // The controller reads the pages from memory: the bytes read when the loader was bound, or the
  // stream's.
  if (!m_file.empty()) {
    m_pagedFile.swap(m_file);
    m_file.clear();
  } else {
    const uint64_t streamLength = input->length();
    if (streamLength > kR21LoadLargestBuffer)
      throw VyError(eDwgFileNeedsRecovery, "The file is larger than its layout can address");
    m_pagedFile.resize(size_t(streamLength));
    input->seek(0, kVySeekFromStart);
    if (streamLength)
      input->readBytes(m_pagedFile.data(), uint32_t(streamLength));
  }
  VySmartPtr<VyFlatMemStream> view =
      VyFlatMemStream::createNew(m_pagedFile.data(), m_pagedFile.size());
  m_pFileView = VySmartPtr<VyStreamBuf>(view.get());
  const uint64_t length = m_pagedFile.size();
  if (length < VyDwgR21FileController::kPagesStart)
    throw VyError(eDwgFileNeedsRecovery, "The file is too short for its header block (%llu)",
                  static_cast<unsigned long long>(length));

  m_metadata.read(m_pagedFile.data());
  m_maintenance = m_metadata.maintenance;
  m_codePage = m_metadata.codePage;
  setPreviewAddress(m_metadata.previewAddress);
  setFileVersion(m_metadata.version, m_maintenance);
  if (VyDbDatabase* db = database()) {
    db->setOriginalFileVersion(m_metadata.version, m_maintenance);
    db->setOriginalFileSavedByVersion(m_metadata.appVersion, m_metadata.appMaintenance);
    VyDbDatabaseLoading(db).setRawDWGCODEPAGE(m_codePage);
  }

  VyDwgR21FileController& ctl = *m_pController;
  ctl.setStream(m_pFileView.get());
  ctl.setFileVersion(m_metadata.version);
  ctl.setMaintenanceVersion(m_maintenance);
  ctl.setFlags(m_metadata.securityFlags);
  // Reading the block reseeds the controller's generator from the file's seed: the pad bytes
  // the pages are checked against are the writer's.
  ctl.readFileHeader();
  ctl.readPageMap();
  std::vector<VyDwgR21FileSectionPtr> list;
  ctl.readSectionMap(list);
  m_sections.clear();
  for (VyDwgR21FileSectionPtr& section : list)
    if (!section->name().isEmpty())
      m_sections.emplace(section->name(), section);

  std::vector<uint8_t> bytes;
  VyDwgFileSecurity& security = ctl.security();
  if (m_metadata.securityFlags != 0 && readSectionBytes(u"AcDb:Security", bytes))
    withBytesAsStream(bytes, [&] { security.obtainPassword(this); });
  if (readSectionBytes(u"AcDb:Signature", bytes))
    withBytesAsStream(bytes, [&] { security.readSignature(this); });
}

void VyDwgR21FileLoader::readFileStructure() {
  readFileHeader();
  m_file.clear();
  clearLocators();
  std::vector<uint8_t>& bytes = m_sectionScratch;

  // The objects come first in the buffer, so that the handle map's offsets index it; they are
  // decoded before the handle map is read.
  if (!readSectionBytes(u"AcDb:Handles", bytes))
    requiredSectionMissing(u"AcDb:Handles");
  if (!readSectionBytes(u"AcDb:AcDbObjects", m_file))
    requiredSectionMissing(u"AcDb:AcDbObjects");
  m_objectsLimit = m_file.size();
  setLocator(kHandleMap, appendToBuffer(bytes), bytes.size());
  readHandleMap();

  if (!readSectionBytes(u"AcDb:Classes", bytes))
    requiredSectionMissing(u"AcDb:Classes");
  setLocator(kClasses, appendToBuffer(bytes), bytes.size());
  readClasses();

  if (!readSectionBytes(u"AcDb:Header", bytes))
    requiredSectionMissing(u"AcDb:Header");
  setLocator(kHeaderVars, appendToBuffer(bytes), bytes.size());
  readHeaderVariables();

  if (readSectionBytes(u"AcDb:Template", bytes)) {
    setLocator(kTemplate, appendToBuffer(bytes), bytes.size());
    readTemplate();
  }

  // The preview lies in the file itself, at the address of the metadata.
  withBytesAsStream(m_pagedFile, [&] { readPreviewSection(*m_pPreview); });

  if (readSectionBytes(u"AcDb:SummaryInfo", bytes)) {
    m_summaryBytes = bytes;
    withBytesAsStream(bytes, [&] { readSummaryInfoRecord(); });
  }
  bytes.clear();
  bytes.shrink_to_fit();
}

void VyDwgR21FileLoader::readHeaderOnly(VyDbDatabase* database) {
  if (!database)
    throw VyError(eInvalidInput);
  readWholeFile();
  startDbLoading(database, nullptr);
  readFileHeader();
  m_file.clear();
  clearLocators();
  std::vector<uint8_t> bytes;
  if (!readSectionBytes(u"AcDb:Header", bytes))
    requiredSectionMissing(u"AcDb:Header");
  setLocator(kHeaderVars, appendToBuffer(bytes), bytes.size());
  readHeaderVariables();
}

void VyDwgR21FileLoader::readVbaProject(uint32_t size, std::vector<uint8_t>& out) {
  out.clear();
  if (size == 0)
    return;
  std::vector<uint8_t> bytes;
  if (!readSectionBytes(u"AcDb:VBAProject", bytes))
    throw VyError(eDwgFileNeedsRecovery, "The drawing has no VBA project section");
  if (bytes.size() < 16 || size > bytes.size() - 16)
    throw VyError(eUnexpectedEndOfFile, "The VBA project is shorter than asked for");
  out.assign(bytes.begin() + 16, bytes.begin() + 16 + size);
}

void VyDwgR21FileLoader::createMtContext(uint32_t threads) {
  if (threads > 1)
    throw VyError(eNotImplementedYet,
                  "Loading objects on several threads needs a thread pool, which is not built");
}

VyString VyDwgR21FileLoader::readString16() { return readUtf16String16(); }

VyString VyDwgR21FileLoader::readString32() { return readUtf16String32(); }

void VyDwgR21FileLoader::readClasses() { readSplitClasses(); }

void VyDwgR21FileLoader::readHeaderVariables() { readSplitHeaderVariables(); }

VySmartPtr<VyDbObject> VyDwgR21FileLoader::readObjectAt(uint64_t address) {
  if (!database())
    throw VyError(eInvalidInput);
  if (address >= m_objectsLimit)
    return objectAddressOutside(address);
  const uint8_t* d = m_file.data();
  const uint64_t limit = m_objectsLimit;
  try {
    uint64_t recordSize = 0;
    const uint32_t used = vyDwgDecodeModularShort(d + address, limit - address, 2, recordSize);
    if (used == 0)
      needsRecovery("An object size runs past the end of the objects", address);
    const uint64_t start = address + used;
    if (limit - start < 2 || recordSize > limit - start - 2)
      throw VyError(eDwgFileNeedsRecovery, "The object at address %08X has invalid size %llu",
                    uint32_t(address), static_cast<unsigned long long>(recordSize));
    const uint16_t stored = uint16_t(d[start + recordSize] | (d[start + recordSize + 1] << 8));
    if (kVyDwgCheckChecksums &&
        vyDwgCrc16(0xC0C1, d + address, size_t(used + recordSize)) != stored)
      throw VyError(eCrcDoesNotMatch, "CRC does not match in the object at address %08X",
                    uint32_t(address));
    VyDwgR21FileSplitStream s;
    return readCheckedRecord(s, address, start, recordSize);
  } catch (const VyError& e) {
    return recordReadFailed(e);
  }
}

void VyDwgR21FileLoader::fileUpdateDate(int32_t& julianDay, int32_t& milliseconds) const {
  julianDay = 0;
  milliseconds = 0;
  const uint8_t* d = m_summaryBytes.data();
  const uint64_t size = m_summaryBytes.size();
  uint64_t pos = 0;
  // Eight texts (16-bit unit count, then the units), the editing time and the creation date.
  for (int i = 0; i < 8; ++i) {
    if (size - pos < 2)
      return;
    const uint64_t units = uint64_t(d[pos] | (d[pos + 1] << 8));
    pos += 2;
    if (units * 2 > size - pos)
      return;
    pos += units * 2;
  }
  if (size - pos < 16 + 8)
    return;
  pos += 16;
  julianDay = int32_t(r21LoadU32(d + pos));
  milliseconds = int32_t(r21LoadU32(d + pos + 4));
}
