// The loader of the release 13 to 2000 layout.
#include "kit/dwg/r13/VyDwgFileLoader.h"

#include <algorithm>
#include <cstring>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbDatabaseLoading.h"
#include "kit/database/core/VyDbDeferredLoading.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/objects/VyDbEntity.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/objects/VyDbFixedTypes.h"
#include "kit/database/objects/VyDbObject.h"
#include "kit/database/objects/VyDbObjectImpl.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/database/objects/VyEntityContainer.h"
#include "kit/database/services/VyDbClassesSection.h"
#include "kit/database/services/VyDbDwgHeaderSection.h"
#include "kit/database/services/VyDbProxyClass.h"
#include "kit/database/services/VyDbVersionNames.h"
#include "kit/dwg/controller/VyDwgCrc16.h"
#include "kit/dwg/controller/VyDwgStreamIo.h"
#include "kit/dwg/r13/VyDwgFileStreams.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyStreamBuf.h"
#include <unordered_map>
#include <unordered_set>

const uint8_t kVyDwgSentinelFileHeaderEnd[16] = {0x95, 0xA0, 0x4E, 0x28, 0x99, 0x82, 0x1A, 0xE5,
                                                 0x5E, 0x41, 0xE0, 0x5F, 0x9D, 0x3A, 0x4D, 0x00};
const uint8_t kVyDwgSentinelHeaderStart[16] = {0xCF, 0x7B, 0x1F, 0x23, 0xFD, 0xDE, 0x38, 0xA9,
                                               0x5F, 0x7C, 0x68, 0xB8, 0x4E, 0x6D, 0x33, 0x5F};
const uint8_t kVyDwgSentinelHeaderEnd[16] = {0x30, 0x84, 0xE0, 0xDC, 0x02, 0x21, 0xC7, 0x56,
                                             0xA0, 0x83, 0x97, 0x47, 0xB1, 0x92, 0xCC, 0xA0};
const uint8_t kVyDwgSentinelClassesStart[16] = {0x8D, 0xA1, 0xC4, 0xB8, 0xC4, 0xA9, 0xF8, 0xC5,
                                                0xC0, 0xDC, 0xF4, 0x5F, 0xE7, 0xCF, 0xB6, 0x8A};
const uint8_t kVyDwgSentinelClassesEnd[16] = {0x72, 0x5E, 0x3B, 0x47, 0x3B, 0x56, 0x07, 0x3A,
                                              0x3F, 0x23, 0x0B, 0xA0, 0x18, 0x30, 0x49, 0x75};

VY_RX_DEFINE_MEMBERS(VyDwgFileLoader, VyDwgInController, vyrxPseudoConstructor<VyDwgFileLoader>)

void vyDwgFileLoaderRxInit() { VyDwgFileLoader::rxInit(); }
void vyDwgFileLoaderRxUninit() { VyDwgFileLoader::rxUninit(); }

namespace {

// Writers close a handle-map section with the entry that takes it past 2030 bytes, so a section
// holds up to 2032 bytes of entries plus that last entry (a handle step of up to ten bytes and an
// address step of up to five).
constexpr uint64_t kDwgLoadHandleSectionMax = 2032 + 10 + 5;
constexpr uint64_t kDwgLoadFileHeaderFixed = 25;
// Addresses of this layout are 32-bit; nothing larger can be a file of it.
constexpr uint64_t kDwgLoadLargestFile = 0x7FFFFFFFu;

inline uint32_t dwgLoadU32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline uint16_t dwgLoadU16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

// The placeholders' route back to the loader that reads the file.
class DwgLoadObjectLoader : public VyDbObjectLoader {
public:
  explicit DwgLoadObjectLoader(VyDwgFileLoader* loader) : m_pLoader(loader) {}
  VySmartPtr<VyDbObject> loadObject(VyDbStub* stub, int32_t filePosition) override {
    if (!m_pLoader || filePosition < 0)
      return VySmartPtr<VyDbObject>();
    return m_pLoader->readObjectFor(stub, uint64_t(uint32_t(filePosition)));
  }
  void detach() { m_pLoader = nullptr; }

private:
  VyDwgFileLoader* m_pLoader;
};

// A loaded object is left closed, as if it had been opened, read and closed.
void dwgLoadCloseLoaded(VyDbObject* object) {
  VyDbObjectImpl* impl = VyDbObjectImpl::getImpl(object);
  impl->m_flags &= ~static_cast<uint32_t>(
      VyDbObjectImpl::kReadEnabled | VyDbObjectImpl::kWriteEnabled | VyDbObjectImpl::kNewObject |
      VyDbObjectImpl::kModified | VyDbObjectImpl::kModifiedGraphics |
      VyDbObjectImpl::kModifiedXData | VyDbObjectImpl::kModificationRecorded);
  impl->m_nTransactionStep = -1;
  impl->m_nUndoStep = -1;
}

// What stands in for an entity of a class this build cannot make while the chains of entity
// lists are resolved: it reads the common entity part (with the chain links) only.
class DwgLoadStandInEntity : public VyDbEntity {
public:
  DwgLoadStandInEntity() = default;
};

// The name a left-out record is counted under.
VyString dwgLoadClassName(const VyRxClass* cls, int32_t type) {
  VyString name = cls ? cls->name() : VyString();
  // A class the drawing names but no module registers keeps its name in its proxy record.
  if (const VyProxyClass* proxy = name.isEmpty() ? VyProxyClass::cast(cls) : nullptr)
    name = proxy->proxyClassName();
  if (name.isEmpty())
    name = VyString().format(u"object type %d", type);
  return name;
}

} // namespace

uint16_t vyDwgFileHeaderCrcMask(uint32_t locatorCount) {
  switch (locatorCount) {
  case 3:
    return 0xA598;
  case 4:
    return 0x8101;
  case 5:
    return 0x3CC4;
  case 6:
    return 0x8461;
  default:
    return 0;
  }
}

uint32_t vyDwgDecodeModularShort(const uint8_t* data, uint64_t available, uint32_t maxWords,
                                 uint64_t& value) {
  value = 0;
  for (uint32_t word = 0; word < maxWords; ++word) {
    if (available < uint64_t(word + 1) * 2)
      return 0;
    const uint16_t w = dwgLoadU16(data + word * 2);
    value |= uint64_t(w & 0x7FFF) << (15 * word);
    if (!(w & 0x8000))
      return (word + 1) * 2;
  }
  return 0;
}

VyDwgFileLoader::VyDwgFileLoader() = default;

VyDwgFileLoader::~VyDwgFileLoader() {
  // The database may be gone already: only the route back to this loader is cut.
  if (m_pObjectLoader)
    static_cast<DwgLoadObjectLoader*>(m_pObjectLoader.get())->detach();
}

void VyDwgFileLoader::needsRecovery(const char* what, uint64_t value) const {
  throw VyError(eDwgFileNeedsRecovery, "%s (%llu)", what, static_cast<unsigned long long>(value));
}

void VyDwgFileLoader::readWholeFile() {
  VyStreamBuf* s = stream();
  if (!s)
    throw VyError(eInvalidInput, "The DWG loader has no stream");
  const uint64_t length = s->length();
  if (length > kDwgLoadLargestFile)
    throw VyError(eDwgFileNeedsRecovery, "The file is larger than its layout can address");
  m_file.resize(static_cast<size_t>(length));
  s->seek(0, kVySeekFromStart);
  if (length)
    s->readBytes(m_file.data(), static_cast<uint32_t>(length));
}

void VyDwgFileLoader::attachDatabase(VyDbDatabase* database, void* progressMeter) {
  if (!database)
    throw VyError(eInvalidInput);
  readWholeFile();
  startDbLoading(database, progressMeter);
  database->attachFileLoader(this);
  if (VyDbAuditInfo* audit = auditInfo()) {
    audit->setFixErrors(true);
    if (VyDbHostAppServices* host = database->getHostServices())
      audit->printInfo(host->formatMessage(eRecoverDwgFile));
  }
  m_pObjectLoader =
      VySmartPtr<VyDbObjectLoader>(new VyRxObjectImpl<DwgLoadObjectLoader>(this), kVyRxObjAttach);
  database->setObjectLoader(m_pObjectLoader.get());
  readFileStructure();
}

VySmartPtr<VyDbDatabase> VyDwgFileLoader::readHeaderOnly(VyDbHostAppServices* host) {
  if (!host)
    throw VyError(eInvalidInput);
  VySmartPtr<VyDbDatabase> db = host->createDatabase(false);
  if (!db)
    throw VyError(eInvalidInput, "The host made no database");
  readHeaderOnly(db.get());
  return db;
}

void VyDwgFileLoader::readHeaderOnly(VyDbDatabase* database) {
  if (!database)
    throw VyError(eInvalidInput);
  readWholeFile();
  startDbLoading(database, nullptr);
  readFileHeader();
  readHeaderVariables();
}

void VyDwgFileLoader::readFileStructure() {
  readFileHeader();
  readHandleMap();
  readClasses();
  readHeaderVariables();
  if (vyDwgAtMost(fileVersion(), VyDwgRelease::kR14))
    resolveDimBlockNames(database());
  if (isPresent(kTemplate))
    readTemplate();
}

void VyDwgFileLoader::readFileHeader() {
  const uint8_t* d = m_file.data();
  const uint64_t size = m_file.size();
  if (size < kDwgLoadFileHeaderFixed)
    needsRecovery("The file header is cut short", size);
  char versionText[7] = {0};
  std::memcpy(versionText, d, 6);
  const int32_t version = vyDwgVersionFromString(versionText);
  if (vyDwgAtMost(version, VyDwgRelease::kR12) || vyDwgAfter(version, VyDwgRelease::k2000))
    throw VyError(eInvalidFileVersion, "Not a file of releases 13 to 2000: \"%s\"", versionText);
  m_maintenance = d[11];
  setPreviewAddress(dwgLoadU32(d + 13));
  const int32_t savedBy = d[17];
  const int32_t savedByMaintenance = d[18];
  m_codePage = dwgLoadU16(d + 19);
  const uint32_t count = dwgLoadU32(d + 21);
  // The locators and the CRC must lie in the file before the count sizes anything.
  if (uint64_t(count) > (size - kDwgLoadFileHeaderFixed) / 9 ||
      kDwgLoadFileHeaderFixed + uint64_t(count) * 9 + 2 > size)
    needsRecovery("The file header lists more section locators than the file holds", count);
  clearLocators();
  const uint8_t* p = d + kDwgLoadFileHeaderFixed;
  for (uint32_t i = 0; i < count; ++i, p += 9) {
    if (p[0] < kRecordCount)
      setLocator(p[0], dwgLoadU32(p + 1), dwgLoadU32(p + 5));
  }
  const uint64_t crcOffset = kDwgLoadFileHeaderFixed + uint64_t(count) * 9;
  const uint16_t crc =
      uint16_t(vyDwgCrc16(0, d, static_cast<size_t>(crcOffset)) ^ vyDwgFileHeaderCrcMask(count));
  if (kVyDwgCheckChecksums && crc != dwgLoadU16(d + crcOffset))
    throw VyError(eCrcDoesNotMatch, "CRC does not match in the file header");

  setFileVersion(version, m_maintenance);
  VyDbDatabase* db = database();
  if (db) {
    db->setOriginalFileVersion(version, m_maintenance);
    db->setOriginalFileSavedByVersion(savedBy, savedByMaintenance);
    VyDbDatabaseLoading(db).setRawDWGCODEPAGE(m_codePage);
  }
}

void VyDwgFileLoader::registerMapEntry(uint64_t handle, uint64_t address) {
  VyDbDatabase* db = database();
  if (!db || handle == 0)
    return;
  VyDbStub* stub = db->idForHandle(VyDbHandle(handle), true).stub();
  // A handle the map names twice keeps its first address.
  if (!stub || stub->object() || stub->hasFlags(VyDbStub::kAnyPlaceholder))
    return;
  auto* placeholder =
      new VyRxObjectImpl<VyObjLoadResolver>(stub, static_cast<int32_t>(uint32_t(address)));
  stub->setPlaceholder(placeholder, VyDbStub::kLoadPlaceholder);
  placeholder->releaseReference();
  m_entries.push_back(MapEntry{stub, address});
}

void VyDwgFileLoader::readHandleMap() {
  const Locator& map = locator(kHandleMap);
  const uint8_t* d = m_file.data();
  const uint64_t size = m_file.size();
  if (map.address >= size)
    needsRecovery("The handle map lies beyond the end of the file", map.address);
  if (m_objectsLimit == 0)
    m_objectsLimit = map.address;
  // The map's own size bounds its sections when it is known; the file does otherwise.
  const uint64_t mapEnd =
      map.size != 0 && map.size <= size - map.address ? map.address + map.size : size;
  uint64_t pos = map.address;
  // Every pass moves on by at least four bytes, so the walk ends with the map.
  for (;;) {
    if (pos + 2 > mapEnd)
      needsRecovery("The handle map runs past the end of its data", pos);
    const uint64_t sectionSize = (uint64_t(d[pos]) << 8) | d[pos + 1];
    if (sectionSize < 2 || sectionSize - 2 > kDwgLoadHandleSectionMax)
      needsRecovery("A handle map section has an invalid size", sectionSize);
    const uint64_t end = pos + sectionSize;
    if (end + 2 > mapEnd)
      needsRecovery("A handle map section runs past the end of the map's data", pos);
    uint64_t handle = 0;
    int64_t address = 0;
    bool moved = false;
    uint64_t p = pos + 2;
    while (p < end) {
      uint64_t handleStep = 0;
      int32_t addressStep = 0;
      const int32_t a = decodeModularUInt(d + p, size_t(end - p), handleStep);
      if (a == 0)
        needsRecovery("A handle map entry runs past its section", p);
      p += uint64_t(a);
      const int32_t b = decodeModularInt(d + p, size_t(end - p), addressStep);
      if (b == 0)
        needsRecovery("A handle map entry runs past its section", p);
      p += uint64_t(b);
      handle += handleStep;
      address += addressStep;
      if (addressStep != 0)
        moved = true;
      // Addresses beyond the object area are kept: reading them gives no object.
      if (address < 0 || address > int64_t(kDwgLoadLargestFile))
        needsRecovery("A handle map entry points outside the file", uint64_t(address));
      registerMapEntry(handle, uint64_t(address));
    }
    pos = end + 2; // the CRC is not compared
    if (!moved)
      break;
  }
}

void VyDwgFileLoader::sectionData(uint64_t address, uint64_t& dataOffset, uint64_t& dataSize,
                                  uint64_t& crcOffset) const {
  const uint64_t size = m_file.size();
  const uint8_t* d = m_file.data();
  int32_t maintenance = 0;
  const int32_t version = fileVersion(&maintenance);
  const uint64_t fields = vyDwgSectionHasSecondSizeWord(version, maintenance) ? 8 : 4;
  if (address > size || size - address < 16 + fields)
    needsRecovery("A section lies beyond the end of the file", address);
  dataSize = dwgLoadU32(d + address + 16);
  dataOffset = address + 16 + fields;
  if (dataSize > size - dataOffset)
    needsRecovery("A section is larger than the file", dataSize);
  crcOffset = dataOffset + dataSize;
}

void VyDwgFileLoader::readClasses() {
  VyDbDatabase* db = database();
  if (!db || !isPresent(kClasses))
    return;
  uint64_t offset = 0, dataSize = 0, crcOffset = 0;
  sectionData(locator(kClasses).address, offset, dataSize, crcOffset);
  if (dataSize == 0)
    return;
  VyDwgFileStream s;
  s.attachFileBuffer(this, m_file.data() + offset, dataSize, dataSize * 8);
  s.locateSubStreams();
  const int64_t end = vyDwgAtMost(fileVersion(), VyDwgRelease::k2004) ? int64_t(dataSize - 1) * 8
                                                                      : int64_t(dataSize) * 8;
  vyDbReadClassesSection(db, &s, end);
}

uint16_t VyDwgFileLoader::checkedHeaderVariables(uint64_t& offset, uint64_t& dataSize,
                                                 uint64_t& crcOffset) const {
  if (!isPresent(kHeaderVars))
    needsRecovery("The file has no header variables section");
  const uint64_t address = locator(kHeaderVars).address;
  sectionData(address, offset, dataSize, crcOffset);
  if (m_file.size() - crcOffset < 2)
    needsRecovery("The header variables section has no CRC", crcOffset);
  const uint8_t* d = m_file.data();
  const uint16_t stored = dwgLoadU16(d + crcOffset);
  if (kVyDwgCheckChecksums &&
      vyDwgCrc16(0xC0C1, d + address + 16, size_t(crcOffset - address - 16)) != stored)
    throw VyError(eCrcDoesNotMatch, "CRC does not match in the header variables section");
  return stored;
}

void VyDwgFileLoader::readHeaderVariables() {
  VyDbDatabase* db = database();
  if (!db)
    return;
  uint64_t offset = 0, dataSize = 0, crcOffset = 0;
  const uint16_t stored = checkedHeaderVariables(offset, dataSize, crcOffset);
  const uint64_t size = m_file.size();
  const uint8_t* d = m_file.data();

  // The marker follows the end sentinel and ends where the next located part begins.
  const uint64_t markerStart = crcOffset + 2 + 16;
  uint64_t markerEnd = size;
  for (int32_t r = 0; r < kRecordCount; ++r) {
    const uint64_t a = locator(r).address;
    if (isPresent(r) && a >= markerStart && a < markerEnd)
      markerEnd = a;
  }
  if (previewAddress() >= markerStart && previewAddress() < markerEnd)
    markerEnd = previewAddress();
  m_marker = markerStart < markerEnd
                 ? vyDwgDecodeMarker(d + markerStart, markerEnd - markerStart, stored)
                 : VyDwgWriterMarker();
  if (m_marker.recognised()) {
    if (vyDwgMarkerDropsStoredValue(m_marker))
      m_storedValue = 0;
    if (auditInfo() && vyDwgMarkerNeedsLongCount(m_marker))
      setLongCount(true);
  }

  VyDwgFileSplitStream s;
  s.setSplitMode(false); // the header keeps its references with its data
  s.setCurrentObjectId(db->objectId());
  s.attachFileBuffer(this, d + offset, dataSize, dataSize * 8);
  s.locateSubStreams();
  VyString names[3];
  vyDbReadDwgHeader(db, &s, names[0], names[1], names[2]);
  for (int32_t i = 0; i < 3; ++i)
    setDimBlockName(i, names[i]);
}

void VyDwgFileLoader::readTemplate() {
  const Locator& t = locator(kTemplate);
  const uint64_t size = m_file.size();
  const uint64_t at = t.size > 2 ? t.address + t.size - 2 : t.address;
  if (t.address > size || at > size - 2 || (t.size > 2 && t.size > size - t.address))
    needsRecovery("The template record lies beyond the end of the file", t.address);
  if (dwgLoadU16(m_file.data() + at) == 1)
    if (VyDbDatabase* db = database())
      VyDbDatabaseLoading(db).setRawMEASUREMENT(VyDb::kMetric);
}

void VyDwgFileLoader::readFreeSpace(uint64_t offset) {
  const uint64_t size = m_file.size();
  // Reserved, count, date pair, objects address, pair count.
  if (offset > size || size - offset < 21)
    needsRecovery("The free-space record is cut short", offset);
  m_objectsAddress = dwgLoadU32(m_file.data() + offset + 16);
}

void VyDwgFileLoader::readAuxHeader(uint64_t offset, uint64_t size) {
  const uint64_t fileSize = m_file.size();
  if (offset > fileSize || size > fileSize - offset)
    needsRecovery("The auxiliary header lies beyond the end of the file", offset);
  const bool wide = vyDwgAfter(fileVersion(), VyDwgRelease::k2013);
  const uint64_t m = wide ? 4 : 2; // a maintenance field
  // Marker, version, maintenance; save count.
  uint64_t at = 3 + 2 + m;
  if (size < at + 4)
    needsRecovery("The auxiliary header is cut short", size);
  m_saveCount = dwgLoadU32(m_file.data() + offset + at);
  // Reserved, two save-count halves, reserved, version and maintenance twice, six reserved,
  // five reserved, two dates, handle seed: then the stored value.
  at += 4 + 4 + 4 + 4 + 2 * (2 + m) + 12 + 20 + 16 + 4;
  if (size >= at + 4)
    m_storedValue = dwgLoadU32(m_file.data() + offset + at);
}

void VyDwgFileLoader::readSummaryInfoRecord() { vyDwgReadSummaryInfo(this, m_summaryInfo); }

void VyDwgFileLoader::fileUpdateDate(int32_t& julianDay, int32_t& milliseconds) const {
  julianDay = 0;
  milliseconds = 0;
}

VyRxClass* VyDwgFileLoader::classForType(int32_t type) const {
  VyArray<VyRxClass*> classes;
  if (type >= kVyDbFirstClassNumber) {
    if (VyDbDatabase* db = database()) {
      const uint32_t n = db->numDwgClasses();
      if (uint32_t(type - kVyDbFirstClassNumber) < n) {
        classes.resize(uint32_t(type - kVyDbFirstClassNumber) + 1);
        for (uint32_t i = 0; i < classes.length(); ++i)
          classes[i] = db->dwgClassAt(i);
      }
    }
  }
  int32_t maintenance = 0;
  const int32_t version = fileVersion(&maintenance);
  return vyDbClassForIndex(type, version, maintenance, classes);
}

VySmartPtr<VyDbObject> VyDwgFileLoader::objectAddressOutside(uint64_t address) {
  if (VyDbAuditInfo* audit = auditInfo()) {
    VyDbHostAppServices* host = database()->getHostServices();
    audit->countErrorsFound(1);
    audit->printError(host->formatMessage(eDwgFile),
                      host->formatMessage(eObjectHasInvalidOffset, u"Unknown", uint32_t(address)),
                      VyString(), host->formatMessage(eResize));
  }
  return VySmartPtr<VyDbObject>();
}

VySmartPtr<VyDbObject> VyDwgFileLoader::readCheckedRecord(VyDwgFileSplitStream& stream,
                                                          uint64_t address, uint64_t start,
                                                          uint64_t recordSize) {
  stream.setSplitMode(true);
  m_currentAddress = address;
  stream.attachFileBuffer(this, m_file.data() + start, recordSize, recordSize * 8);
  return readNestedRecord(stream);
}

VySmartPtr<VyDbObject> VyDwgFileLoader::readNestedRecord(VyDwgFileSplitStream& stream) {
  if (m_nestingDepth >= kVyDwgMaxObjectNesting)
    throw VyError(eDwgFileNeedsRecovery,
                  "The object at address %08X is read inside %d other object reads: records "
                  "that load each other without end",
                  uint32_t(m_currentAddress), int32_t(m_nestingDepth));
  ++m_nestingDepth;
  VySmartPtr<VyDbObject> object;
  try {
    object = readObjectRecord(stream);
  } catch (...) {
    --m_nestingDepth;
    throw;
  }
  --m_nestingDepth;
  return object;
}

VySmartPtr<VyDbObject> VyDwgFileLoader::recordReadFailed(const VyError& error) {
  VyDbAuditInfo* audit = auditInfo();
  if (!audit)
    throw;
  VyDbHostAppServices* host = database()->getHostServices();
  audit->countErrorsFound(1);
  audit->countErrorsFixed(1);
  audit->printError(host->formatMessage(eDwgFile), error.description(), VyString(),
                    host->formatMessage(eRemoved));
  return VySmartPtr<VyDbObject>();
}

VySmartPtr<VyDbObject> VyDwgFileLoader::readObjectAt(uint64_t address) {
  VyDbDatabase* db = database();
  VyDbAuditInfo* audit = auditInfo();
  VyDbHostAppServices* host = db ? db->getHostServices() : nullptr;
  if (!db)
    throw VyError(eInvalidInput);
  if (address >= m_objectsLimit)
    return objectAddressOutside(address);
  const uint8_t* d = m_file.data();
  const uint64_t fileSize = m_file.size();
  const int32_t version = fileVersion();
  try {
    uint64_t recordSize = 0;
    const uint32_t used =
        vyDwgDecodeModularShort(d + address, fileSize - address,
                                vyDwgAfter(version, VyDwgRelease::k2007) ? 5 : 2, recordSize);
    if (used == 0)
      needsRecovery("An object size runs past the end of the file", address);
    const uint64_t start = address + used;
    uint64_t left = fileSize - start;
    if (left < recordSize + 2) {
      if (!audit)
        throw VyError(eDwgFileNeedsRecovery, "The object at address %08X has invalid size %llu",
                      uint32_t(address), static_cast<unsigned long long>(recordSize));
      audit->countErrorsFound(1);
      audit->printError(host->formatMessage(eDwgFile),
                        host->formatMessage(eObjectAtAddressHasInvalidSize, uint32_t(address),
                                            int32_t(recordSize)),
                        VyString(), host->formatMessage(eResize));
      if (left < 2)
        return VySmartPtr<VyDbObject>();
      recordSize = left - 2;
    }
    const uint16_t stored = dwgLoadU16(d + start + recordSize);
    if (kVyDwgCheckChecksums &&
        vyDwgCrc16(0xC0C1, d + address, size_t(used + recordSize)) != stored) {
      // Name the object: its handle follows the type at the start of the record.
      VyString handleText = u"?";
      try {
        VyDwgFileStream probe;
        probe.attachFileBuffer(nullptr, d + start, recordSize, recordSize * 8);
        probe.readObjectType();
        if (vyDwgAfter(version, VyDwgRelease::kR14))
          probe.readRawInt32();
        handleText = probe.readHandleReference().ascii();
      } catch (const VyError&) {
      }
      throw VyError(eCrcDoesNotMatch,
                    "CRC does not match in the object with handle %ls at address %08X",
                    handleText.c_str(), uint32_t(address));
    }
    VyDwgFileSplitStream s;
    return readCheckedRecord(s, address, start, recordSize);
  } catch (const VyError& e) {
    return recordReadFailed(e);
  }
}

VySmartPtr<VyDbObject> VyDwgFileLoader::readObjectFor(VyDbStub* stub, uint64_t address) {
  m_expectedStub = stub;
  try {
    VySmartPtr<VyDbObject> object = readObjectAt(address);
    m_expectedStub = nullptr;
    return object;
  } catch (...) {
    m_expectedStub = nullptr;
    throw;
  }
}

VySmartPtr<VyDbObject> VyDwgFileLoader::readObjectRecord(VyDwgFileSplitStream& stream) {
  VyDbStub* const expected = m_expectedStub;
  m_expectedStub = nullptr;
  VyDbDatabase* db = database();
  VyDbHostAppServices* host = db->getHostServices();
  VyDbAuditInfo* audit = auditInfo();
  const int32_t version = fileVersion();
  const int32_t type = stream.readObjectType();
  if (vyDwgAfter(version, VyDwgRelease::kR14) && vyDwgAtMost(version, VyDwgRelease::k2007))
    stream.locateSubStreams();
  const VyDbHandle handle = stream.readHandleReference();
  const VyDbObjectId id = handle.isNull() ? VyDbObjectId() : db->idForHandle(handle, false);
  if (id.isNull()) {
    if (audit) {
      audit->countErrorsFound(1);
      audit->countErrorsFixed(1);
      audit->printError(host->formatMessage(eDwgFile), host->formatMessage(eNullObjectId),
                        VyString(), host->formatMessage(eSkip));
    } else {
      host->warning(host->formatMessage(eNullObjectId));
    }
    return VySmartPtr<VyDbObject>();
  }
  VyDbStub* stub = id.stub();
  // A record read for one handle that names another would bind its object to a stub that may be
  // in use (open, or holding its own placeholder).
  if (expected && stub != expected)
    needsRecovery("An object record names another handle than its handle-map entry",
                  handle.value());
  if (VyDbObject* loaded = stub->loadedObject())
    return VySmartPtr<VyDbObject>(loaded); // read already (a nested read got there first)
  stream.setCurrentObjectId(id);

  // A number no class can have is damage; a class this build cannot make yet is left out.
  VyRxClass* cls = nullptr;
  const uint64_t recordAddress = m_currentAddress;
  const VyDwgStreamPositions fieldsStart = stream.savePositions();
  // A left-out entity keeps its place in its entity list through a stand-in that reads the
  // common entity part only; the stand-ins leave the lists and the database once loading ends.
  auto skip = [&](const VyString& name, bool entity) {
    ++m_unavailable[name];
    m_skipped.push_back(SkippedRecord{stub, recordAddress});
    if (!entity)
      return VySmartPtr<VyDbObject>();
    VySmartPtr<VyDbObject> standIn(new DwgLoadStandInEntity(), kVyRxObjAttach);
    stub->bindObject(standIn.get());
    try {
      stream.restorePositions(fieldsStart);
      readObjectFields(stream, standIn.get());
    } catch (const VyError&) {
      stub->setPlaceholder(nullptr, 0);
      return VySmartPtr<VyDbObject>();
    }
    dwgLoadCloseLoaded(standIn.get());
    m_standIns.push_back(VyDbObjectId(stub));
    return standIn;
  };
  auto isEntityClass = [](VyRxClass* c) {
    return VyDbEntity::desc() && c->derivesFrom(VyDbEntity::desc());
  };
  if (type >= 1 && type < VyDbFixedType::kCount) {
    cls = vyDbClassForFixedType(type);
    // Two numbers of the fixed range stand for records that make no object; they are passed
    // over without a word.
    if (!cls && (type == 54 || type == 55))
      return VySmartPtr<VyDbObject>();
    if (!cls)
      return skip(VyString().format(u"object type %d", type), true);
  } else if (type == VyDbFixedType::kFileProxyEntity || type == VyDbFixedType::kFileProxyObject) {
    // Proxies are left out like any other class this build cannot make yet.
    const bool entity = type == VyDbFixedType::kFileProxyEntity;
    cls = vyDbClassForFixedType(entity ? VyDbDwgClassMap::kProxyEntityType
                                       : VyDbDwgClassMap::kProxyObjectType);
    if (!cls)
      return skip(VyString(entity ? u"AcDbProxyEntity" : u"AcDbProxyObject"), entity);
  } else {
    cls = classForType(type);
  }
  VySmartPtr<VyDbObject> object;
  try {
    VySmartPtr<VyRxObject> made = cls->create();
    object = VySmartPtr<VyDbObject>(VyDbObject::cast(made.get()));
  } catch (const VyError&) {
    object = nullptr;
  }
  if (!object) {
    if (type != 54 && type != 55)
      return skip(dwgLoadClassName(cls, type), isEntityClass(cls));
    return VySmartPtr<VyDbObject>();
  }

  // The stub may still hold the placeholder of a full load: the object takes its place.
  stub->bindObject(object.get());
  stub->clearFlags(VyDbStub::kLoadPlaceholder);
  VyResult result = eOk;
  try {
    result = readObjectFields(stream, object.get());
  } catch (const VyError& e) {
    stub->setPlaceholder(nullptr, 0);
    throw VyError(e.code(), "%ls (handle %ls): %ls", cls->name().c_str(), handle.ascii().c_str(),
                  e.description().c_str());
  }
  if (result == eNotImplementedYet || result == eMakeMeProxy) {
    // Records whose class is only partly built, and those that ask to become proxies (not made
    // by this kit yet), are left out and counted.
    stub->setPlaceholder(nullptr, 0);
    return skip(dwgLoadClassName(cls, type), isEntityClass(cls));
  }
  if (result != eOk)
    host->warning(VyString().format(u"%ls (handle %ls): %ls", cls->name().c_str(),
                                    handle.ascii().c_str(), VyError(result).description().c_str()));
  else
    object->restoreAfterOlderLoadOnce(0, version, audit);
  dwgLoadCloseLoaded(object.get());
  stub->setFlags(VyDbStub::kNotClosedSinceChange);

  // Data left unread means the record and its class disagree: the object stays, with a warning.
  if (result == eOk && stream.tell() != int64_t(stream.sizeInBits())) {
    ++m_improperlyRead[cls->name()];
    host->warning(VyString().format(u"%ls (handle %ls)",
                                    VyError(eObjectImproperlyRead).description().c_str(),
                                    handle.ascii().c_str()));
  }
  ++m_objectsRead;
  return object;
}

VyResult VyDwgFileLoader::readObjectFields(VyDwgFileSplitStream& stream, VyDbObject* object) {
  VyDbObjectImpl::getImpl(object)->readXDataDwg(object, &stream);
  if (VyDbEntity::cast(object) && stream.readBool()) {
    const uint64_t size = vyDwgAfter(fileVersion(), VyDwgRelease::k2007)
                              ? uint64_t(stream.readInt64())
                              : uint64_t(uint32_t(stream.readRawInt32()));
    const uint64_t left = stream.sizeInBits() - uint64_t(stream.tell());
    if (size > left / 8)
      throw VyError(eObjectImproperlyRead, "The graphics of an entity run past its record");
    stream.seek(int64_t(size * 8), kVyDbSeekFromCurrent);
  }
  if (vyDwgAtMost(fileVersion(), VyDwgRelease::kR14))
    stream.locateSubStreams();
  return object->readDwgFields(&stream);
}

void VyDwgFileLoader::loadDrawing() {
  VyDbDatabase* db = database();
  if (!db)
    throw VyError(eInvalidInput);
  // In handle-map order; objects that a nested read loaded already are passed over.
  for (size_t i = 0; i < m_entries.size(); ++i) {
    VyDbStub* stub = m_entries[i].stub;
    if (!stub->hasFlags(VyDbStub::kLoadPlaceholder))
      continue;
    // The placeholder stays alive while the object takes its place in the stub.
    VySmartPtr<VyRxObject> keep(stub->object());
    VySmartPtr<VyDbObject> object = readObjectFor(stub, m_entries[i].address);
    if (!object && stub->hasFlags(VyDbStub::kLoadPlaceholder))
      stub->setPlaceholder(nullptr, 0);
  }
  VyDbHostAppServices* host = db->getHostServices();
  for (const auto& [className, count] : m_unavailable)
    host->warning(VyString().format(u"DWG: %u %ls record(s) skipped: the class is not available",
                                    count, className.c_str()));
  if (VyDbAuditInfo* audit = auditInfo())
    audit->printInfo(host->formatMessage(eTotalErrorsFoundDuringRecover, audit->numErrors()));
}

void VyDwgFileLoader::bridgeSkippedEntities() {
  if (m_standIns.empty())
    return;
  // The lists still waiting for their chains are resolved while the stand-ins are there; then
  // every list lets the stand-ins go.
  std::unordered_set<const VyDbStub*> standIns;
  for (const VyDbObjectId& id : m_standIns)
    standIns.insert(id.stub());
  for (const MapEntry& e : m_entries) {
    if (standIns.count(e.stub))
      continue;
    VyDbObject* object = e.stub->loadedObject();
    VyEntityContainer* list = object ? VyDbObjectImpl::getImpl(object)->entityContainer() : nullptr;
    if (!list)
      continue;
    if (list->hasPendingLinks())
      list->resolveLinks(auditInfo());
    for (const VyDbObjectId& id : m_standIns)
      list->removeEntityId(id);
  }
  for (const VyDbObjectId& id : m_standIns)
    id.stub()->setPlaceholder(nullptr, 0);
  m_standInsBridged += uint32_t(m_standIns.size());
  m_standIns.clear();
}

void VyDwgFileLoader::loadingWillEnd() {
  try {
    bridgeSkippedEntities();
  } catch (const VyError&) {
    // The lists are then resolved as they are, without the left-out entities' links.
  }
  if (!m_pObjectLoader)
    return;
  static_cast<DwgLoadObjectLoader*>(m_pObjectLoader.get())->detach();
  VyDbDatabase* db = database();
  if (db && db->objectLoader() == m_pObjectLoader.get())
    db->setObjectLoader(nullptr);
  m_pObjectLoader = nullptr;
}

// ---- Forms of releases 2007 and later ----------------------------------------------------------

namespace {
VyString dwgLoadUtf16(VyStreamBuf* s, uint64_t units) {
  std::u16string text;
  text.reserve(size_t(units));
  uint8_t pair[2];
  for (uint64_t i = 0; i < units; ++i) {
    s->readBytes(pair, 2);
    text.push_back(char16_t(pair[0] | (pair[1] << 8)));
  }
  return VyString(text.c_str(), int32_t(text.size()));
}
} // namespace

void VyDwgFileLoader::requiredSectionMissing(const char16_t* name) {
  VyDbAuditInfo* audit = auditInfo();
  if (!audit)
    throw VyError(eDwgFileNeedsRecovery, "File section \"%ls\" is missing or empty",
                  VyString(name).c_str());
  audit->countErrorsFound(1);
  audit->printError(VyString(u".dwg file"),
                    VyString().format(u"File section \"%ls\" has invalid data", name), VyString(),
                    VyString(u"Failed"));
  throw VyError(eRecoveryFailed, "File section \"%ls\" is missing or empty",
                VyString(name).c_str());
}

uint64_t VyDwgFileLoader::appendToBuffer(const std::vector<uint8_t>& bytes) {
  constexpr uint64_t kLargestBuffer = 0x7FFFFFFFu;
  const uint64_t at = m_file.size();
  if (bytes.size() > kLargestBuffer - at)
    throw VyError(eDwgFileNeedsRecovery, "The sections are larger than the loader can hold");
  m_file.insert(m_file.end(), bytes.begin(), bytes.end());
  return at;
}

VyString VyDwgFileLoader::readUtf16String16() {
  VyStreamBuf* s = stream();
  if (!s)
    throw VyError(eInvalidInput, "The DWG loader has no stream");
  const uint16_t count = vyDwgReadUInt16(s);
  if (count == 0)
    return VyString();
  if (uint64_t(count) * 2 > vyDwgBytesLeft(s))
    throw VyError(eUnexpectedEndOfFile, "A text of %u characters runs past the end of the data",
                  unsigned(count));
  VyString text = dwgLoadUtf16(s, uint64_t(count) - 1);
  vyDwgReadUInt16(s); // the closing zero
  return text;
}

VyString VyDwgFileLoader::readUtf16String32() {
  VyStreamBuf* s = stream();
  if (!s)
    throw VyError(eInvalidInput, "The DWG loader has no stream");
  const int32_t count = int32_t(vyDwgReadUInt32(s));
  if (count < 2)
    return VyString();
  const uint64_t units = uint64_t(count) / 2;
  if (units * 2 > vyDwgBytesLeft(s))
    throw VyError(eUnexpectedEndOfFile, "A text of %d bytes runs past the end of the data", count);
  return dwgLoadUtf16(s, units);
}

void VyDwgFileLoader::readSplitClasses() {
  VyDbDatabase* db = database();
  if (!db || !isPresent(kClasses))
    return;
  uint64_t offset = 0, dataSize = 0, crcOffset = 0;
  sectionData(locator(kClasses).address, offset, dataSize, crcOffset);
  if (dataSize == 0)
    return;
  VyDwgR21FileSplitStream s;
  s.attachFileBuffer(this, m_file.data() + offset, dataSize, dataSize * 8);
  s.locateSubStreams();
  // The data part ends where the string part begins.
  vyDbReadClassesSection(db, &s, int64_t(s.sizeInBits()));
}

void VyDwgFileLoader::readSplitHeaderVariables() {
  VyDbDatabase* db = database();
  if (!db)
    return;
  uint64_t offset = 0, dataSize = 0, crcOffset = 0;
  const uint16_t stored = checkedHeaderVariables(offset, dataSize, crcOffset);
  const uint64_t size = m_file.size();
  const uint8_t* d = m_file.data();

  // The header section is the last part of the buffer here: the marker runs to its end.
  const uint64_t markerStart = crcOffset + 2 + 16;
  m_marker = markerStart < size ? vyDwgDecodeMarker(d + markerStart, size - markerStart, stored)
                                : VyDwgWriterMarker();
  if (m_marker.recognised() && vyDwgMarkerDropsStoredValue(m_marker))
    m_storedValue = 0;

  VyDwgR21FileSplitStream s;
  s.setCurrentObjectId(db->objectId());
  s.attachFileBuffer(this, d + offset, dataSize, dataSize * 8);
  s.locateSubStreams();
  VyString names[3];
  vyDbReadDwgHeader(db, &s, names[0], names[1], names[2]);
}
