#include "kit/dwg/r2004/VyDwgR18FileLoader.h"

#include <cstring>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbDatabaseLoading.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/services/VyDbVersionNames.h"
#include "kit/dwg/controller/VyDwgFileSecurity.h"
#include "kit/dwg/datastorage/VyDsFileController.h"
#include "kit/dwg/r2004/VyDwgR18Bytes.h"
#include "kit/dwg/r2004/VyDwgR18PagedStream.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyFlatMemStream.h"
#include "kit/runtime/VyRxDictionary.h"
#include "kit/runtime/VyTimeStamp.h"

VY_RX_DEFINE_MEMBERS(VyDwgR18FileLoader, VyDwgFileLoader, vyrxPseudoConstructor<VyDwgR18FileLoader>)

void vyDwgR18FileLoaderRxInit() { VyDwgR18FileLoader::rxInit(); }
void vyDwgR18FileLoaderRxUninit() { VyDwgR18FileLoader::rxUninit(); }

namespace {

// The largest buffer the loader builds: the object layout addresses 31 bits.
constexpr uint64_t kR18LoadLargestBuffer = 0x7FFFFFFFu;
// The constant the data-page headers of files are masked with (XOR the page's address).

// Reads little-endian values from a section held in memory, never past its end.
struct R18LoadReader {
  const uint8_t* data;
  uint64_t size;
  uint64_t pos = 0;
  void need(uint64_t n) const {
    if (n > size - pos)
      throw VyError(eUnexpectedEndOfFile, "A record runs past the end of its section");
  }
  void skip(uint64_t n) {
    need(n);
    pos += n;
  }
  uint32_t u32() {
    need(4);
    const uint32_t v = vyDwgR18Get32(data + pos);
    pos += 4;
    return v;
  }
  uint16_t u16() {
    need(2);
    const uint16_t v = uint16_t(data[pos] | (data[pos + 1] << 8));
    pos += 2;
    return v;
  }
  uint8_t u8() {
    need(1);
    return data[pos++];
  }
  // The release 2004 file-level text: int16 byte count with the closing zero, then the bytes.
  void skipText8() {
    const int16_t n = int16_t(u16());
    if (n < 0)
      throw VyError(eObjectImproperlyRead, "A text claims a negative length (%d)", int(n));
    skip(uint64_t(n));
  }
  // The release 2007 file-level text: uint16 character count, then UTF-16LE characters.
  void skipText16() { skip(uint64_t(u16()) * 2); }
};

} // namespace

VyDwgR18FileLoader::VyDwgR18FileLoader() = default;
VyDwgR18FileLoader::~VyDwgR18FileLoader() = default;

VySmartPtr<VyDwgR18FileSection> VyDwgR18FileLoader::findSection(const char16_t* name) const {
  if (!m_pFileInfo || !m_pFileInfo->m_sections)
    return VySmartPtr<VyDwgR18FileSection>();
  VySmartPtr<VyRxObject> found = m_pFileInfo->m_sections->getByKey(VyString(name));
  auto* section = dynamic_cast<VyDwgR18FileSection*>(found.get());
  if (!section || section->length() == 0)
    return VySmartPtr<VyDwgR18FileSection>();
  return VySmartPtr<VyDwgR18FileSection>(section);
}

bool VyDwgR18FileLoader::readSectionBytes(const char16_t* name, std::vector<uint8_t>& out) const {
  out.clear();
  VySmartPtr<VyDwgR18FileSection> section = findSection(name);
  if (!section)
    return false;
  const uint64_t length = section->length();
  // The section map bounds the length by what the file's pages can decode to; the buffer's own
  // limit comes on top.
  if (length > decodedSizeLimit() || length > kR18LoadLargestBuffer)
    throw VyError(eDwgFileNeedsRecovery, "Section \"%ls\" is larger than the file can hold",
                  VyString(name).c_str());
  out.resize(size_t(length));
  section->seek(0, kVySeekFromStart);
  section->readBytes(out.data(), uint32_t(length));
  return true;
}

void VyDwgR18FileLoader::readFileHeader() {
  VyStreamBuf* input = stream();
  if (!input)
    throw VyError(eInvalidInput, "The DWG loader has no stream");
  // The section streams read the file from memory: the bytes the loader read when it was bound,
  // or the stream's.
  if (!m_file.empty()) {
    m_pagedFile.swap(m_file);
  } else {
    const uint64_t streamLength = input->length();
    if (streamLength > kR18LoadLargestBuffer)
      throw VyError(eDwgFileNeedsRecovery, "The file is larger than its layout can address");
    m_pagedFile.resize(size_t(streamLength));
    input->seek(0, kVySeekFromStart);
    if (streamLength)
      input->readBytes(m_pagedFile.data(), uint32_t(streamLength));
  }
  VySmartPtr<VyFlatMemStream> fileView =
      VyFlatMemStream::createNew(m_pagedFile.data(), m_pagedFile.size());
  setFileStream(fileView.get());
  VyStreamBuf* file = fileView.get();
  const uint64_t length = file->length();
  if (length < VyDwgR18FileInfo::kHeaderBlockOffset + VyDwgR18FileInfo::kHeaderBlockSize)
    throw VyError(eDwgFileNeedsRecovery, "The file is too short for its header block (%llu)",
                  static_cast<unsigned long long>(length));
  uint8_t head[VyDwgR18FilePreface::kSize];
  file->seek(0, kVySeekFromStart);
  file->readBytes(head, sizeof(head));
  char versionText[7] = {0};
  std::memcpy(versionText, head, 6);
  const int32_t version = vyDwgVersionFromString(versionText);
  if (vyDwgAtMost(version, VyDwgRelease::k2000) || vyDwgAfter(version, VyDwgRelease::k2018) ||
      vyDwgIs(version, VyDwgRelease::k2007Beta) || vyDwgIs(version, VyDwgRelease::k2007))
    throw VyError(eInvalidFileVersion, "Not a paged file of release 2004 or later: \"%s\"",
                  versionText);
  m_preface.read(head, version);
  m_maintenance = m_preface.maintenanceRelease;
  m_codePage = m_preface.codePage;
  setPreviewAddress(m_preface.previewAddress);
  setFileVersion(version, m_maintenance);
  if (VyDbDatabase* db = database()) {
    db->setOriginalFileVersion(version, m_maintenance);
    db->setOriginalFileSavedByVersion(m_preface.appRelease, m_preface.appMaintenance);
    VyDbDatabaseLoading(db).setRawDWGCODEPAGE(m_codePage);
  }

  uint8_t block[VyDwgR18FileInfo::kHeaderBlockSize];
  file->seek(VyDwgR18FileInfo::kHeaderBlockOffset, kVySeekFromStart);
  file->readBytes(block, sizeof(block));
  m_pFileInfo->readHeaderBlock(block);
  m_pFileInfo->m_sections = vyrxNewCaseSensitiveDictionary();
  readPageMap();
  readSectionMap();

  if (m_preface.securityFlags != 0 && findSection(u"AcDb:Security"))
    readSecurity();
}

void VyDwgR18FileLoader::setPassword(const VyString& password) { m_password = password; }

void VyDwgR18FileLoader::readSecurity() {
  std::vector<uint8_t> record;
  if (readSectionBytes(u"AcDb:Security", record))
    readSecurityRecord(record);
}

void VyDwgR18FileLoader::readSecurityRecord(const std::vector<uint8_t>& record) {
  // The security object reads its record from the loader's stream: the section's bytes stand in
  // for the file while it does.
  // The view only reads: the record is not changed through it.
  VySmartPtr<VyFlatMemStream> view =
      VyFlatMemStream::createNew(const_cast<uint8_t*>(record.data()), record.size());
  VySmartPtr<VyStreamBuf> file(stream());
  VyDwgFileSecurity security;
  if (!m_password.isEmpty())
    security.params().setPassword(m_password);
  setStream(view.get());
  setFileSecurity(&security);
  try {
    security.obtainPassword(this);
  } catch (...) {
    setFileSecurity(nullptr);
    setStream(file.get());
    throw;
  }
  // Reading the objects of a protected drawing needs the pages deciphered, which the section
  // streams do not do yet.
  setFileSecurity(nullptr);
  setStream(file.get());
  throw VyError(eNotImplementedYet, "Password-protected drawings cannot be read yet");
}

bool VyDwgR18FileLoader::sectionReaderFailed(const char16_t* name, const VyError&) {
  VyDbAuditInfo* audit = auditInfo();
  if (!audit)
    return false;
  audit->countErrorsFound(1);
  audit->printError(VyString(u".dwg file"),
                    VyString().format(u"File section \"%ls\" has invalid data", name), VyString(),
                    VyString(u"Removed"));
  return true;
}

void VyDwgR18FileLoader::readHeaderOnly(VyDbDatabase* database) {
  if (!database)
    throw VyError(eInvalidInput);
  startDbLoading(database, nullptr);
  readFileHeader();
  m_file.clear();
  clearLocators();
  std::vector<uint8_t> bytes;
  if (!readSectionBytes(u"AcDb:Header", bytes))
    requiredSectionMissing(u"AcDb:Header");
  // The preview's file address means nothing in the buffer: it must not end the marker early.
  const uint32_t previewAt = previewAddress();
  setPreviewAddress(0);
  setLocator(kHeaderVars, appendToBuffer(bytes), bytes.size());
  readHeaderVariables();
  setPreviewAddress(previewAt);
}

void VyDwgR18FileLoader::readFileStructure() {
  readFileHeader();
  VyDbAuditInfo* audit = auditInfo();
  if (audit)
    setRecovering(true);

  // The whole file is no longer needed: the buffer holds the decoded sections from here on.
  m_file.clear();
  m_file.shrink_to_fit();
  clearLocators();
  std::vector<uint8_t>& bytes = m_sectionScratch;

  // The objects come first, so that the handle map's offsets index the buffer.
  if (!readSectionBytes(u"AcDb:AcDbObjects", bytes))
    requiredSectionMissing(u"AcDb:AcDbObjects");
  appendToBuffer(bytes);
  m_objectsLimit = m_file.size();
  if (m_objectsLimit == 0)
    requiredSectionMissing(u"AcDb:AcDbObjects");

  std::vector<uint8_t> aux;
  if (readSectionBytes(u"AcDb:AuxHeader", aux)) {
    const uint64_t at = appendToBuffer(aux);
    try {
      readAuxHeader(at, aux.size());
    } catch (const VyError& e) {
      if (!sectionReaderFailed(u"AcDb:AuxHeader", e))
        throw;
    }
  }

  if (!readSectionBytes(u"AcDb:Handles", bytes))
    requiredSectionMissing(u"AcDb:Handles");
  setLocator(kHandleMap, appendToBuffer(bytes), bytes.size());
  try {
    readHandleMap();
  } catch (const VyError& e) {
    if (!sectionReaderFailed(u"AcDb:Handles", e))
      throw;
  }

  if (!readSectionBytes(u"AcDb:Classes", bytes))
    requiredSectionMissing(u"AcDb:Classes");
  setLocator(kClasses, appendToBuffer(bytes), bytes.size());
  try {
    readClasses();
  } catch (const VyError& e) {
    if (!sectionReaderFailed(u"AcDb:Classes", e))
      throw;
  }

  if (!readSectionBytes(u"AcDb:Header", bytes))
    requiredSectionMissing(u"AcDb:Header");
  // The preview's file address means nothing in the buffer: it must not end the marker early.
  const uint32_t previewAt = previewAddress();
  setPreviewAddress(0);
  setLocator(kHeaderVars, appendToBuffer(bytes), bytes.size());
  try {
    readHeaderVariables();
  } catch (const VyError& e) {
    if (!sectionReaderFailed(u"AcDb:Header", e))
      throw;
  }
  setPreviewAddress(previewAt);

  if (readSectionBytes(u"AcDb:Template", bytes)) {
    setLocator(kTemplate, appendToBuffer(bytes), bytes.size());
    try {
      readTemplate();
    } catch (const VyError& e) {
      if (!sectionReaderFailed(u"AcDb:Template", e))
        throw;
    }
  }

  if (readSectionBytes(u"AcDb:SummaryInfo", bytes)) {
    m_summaryBytes = bytes;
    VySmartPtr<VyFlatMemStream> s = VyFlatMemStream::createNew(bytes.data(), bytes.size());
    VySmartPtr<VyStreamBuf> file(stream());
    setStream(s.get());
    try {
      readSummaryInfoRecord();
    } catch (const VyError& e) {
      setStream(file.get());
      if (!sectionReaderFailed(u"AcDb:SummaryInfo", e))
        throw;
    }
    setStream(file.get());
  }

  if (readSectionBytes(u"AcDb:ObjFreeSpace", bytes))
    readFreeSpace(appendToBuffer(bytes));

  if (vyDwgAtLeast(fileVersion(), VyDwgRelease::k2013) && VyDs::FileController::desc() &&
      readSectionBytes(u"AcDb:AcDsPrototype_1b", bytes)) {
    try {
      VySmartPtr<VyDs::FileController> ds(new VyRxObjectImpl<VyDs::FileController>(),
                                          kVyRxObjAttach);
      ds->m_pDatabase = database();
      ds->readSection(bytes.data(), bytes.size());
    } catch (const VyError& e) {
      if (!sectionReaderFailed(u"AcDb:AcDsPrototype", e))
        throw;
    }
  }
  bytes.clear();
  bytes.shrink_to_fit();
}

void VyDwgR18FileLoader::readFreeSpace(uint64_t offset) {
  const uint64_t size = m_file.size();
  // Reserved, count, date pair, objects address, pair count.
  if (offset > size || size - offset < 21)
    needsRecovery("The free-space record is cut short", offset);
}

void VyDwgR18FileLoader::fileUpdateDate(int32_t& julianDay, int32_t& milliseconds) const {
  julianDay = 0;
  milliseconds = 0;
  // Without a load the file's own maps lead to the record; a loader that has read them once keeps
  // what it found.
  std::vector<uint8_t> unloaded;
  const std::vector<uint8_t>* summary = &m_summaryBytes;
  if (m_pagedFile.empty() && stream()) {
    const_cast<VyDwgR18FileLoader*>(this)->readFileHeader();
    if (readSectionBytes(u"AcDb:SummaryInfo", unloaded))
      summary = &unloaded;
  }
  if (summary->empty())
    return;
  R18LoadReader r{summary->data(), summary->size()};
  const bool wide = vyDwgAfter(fileVersion(), VyDwgRelease::k2007);
  try {
    for (int i = 0; i < 8; ++i) {
      if (wide)
        r.skipText16();
      else
        r.skipText8();
    }
    r.skip(16); // the editing time and the creation date
    const uint32_t day = r.u32();
    const uint32_t ms = r.u32();
    // The file keeps universal time; the date is given in local time.
    VyTimeStamp stamp;
    stamp.setJulianDayAndMsecs(day, ms);
    stamp.toLocal();
    julianDay = int32_t(stamp.julianDay());
    milliseconds = int32_t(stamp.msecsPastMidnight());
  } catch (const VyError&) {
    // A record cut short has no date.
  }
}

void VyDwgR18FileLoader::readVbaProject(uint32_t size, std::vector<uint8_t>& out) {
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

void VyDwgR18FileLoader::verifySignature(int32_t& status, VyString& details) {
  status = 1;
  details = VyString();
  if (!findSection(u"AcDb:Signature"))
    return;
  throw VyError(eNotImplementedYet, "Digital signatures cannot be verified yet");
}

void VyDwgR18FileLoader::readAppInfo(const uint8_t* data, uint64_t size) {
  R18LoadReader r{data, size};
  r.skipText8();
  r.skip(4);
  for (int i = 0; i < 3; ++i)
    r.skipText8();
}

void VyDwgR18FileLoader::readAppInfoList(const uint8_t*, uint64_t) {}

void VyDwgR18FileLoader::readRevHistory(const uint8_t* data, uint64_t size) {
  R18LoadReader r{data, size};
  r.skip(12);
}
