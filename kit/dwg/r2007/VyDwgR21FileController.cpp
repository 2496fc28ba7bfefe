#include "kit/dwg/r2007/VyDwgR21FileController.h"

#include <cstring>
#include <ctime>

#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/dwg/controller/VyDwgFileSecurity.h"
#include "kit/dwg/r2007/VyRsCodec.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyFlatMemStream.h"
#include "kit/runtime/VyStreamBuf.h"

namespace {

constexpr uint32_t kR21CtlHeaderDataBytes = 717;
constexpr uint32_t kR21CtlHeaderCodedBytes = 765;
constexpr uint32_t kR21CtlCheckOffset = 0x3D8;
constexpr uint32_t kR21CtlRecord27Bytes = 272;
constexpr uint32_t kR21CtlRecord26Bytes = 232;
constexpr uint64_t kR21CtlMaxExpansion = 13200; // bytes one compressed byte can become, at most
// Fields of the pre-release record in file order; -1 marks a field that is not read.
constexpr int8_t kR21CtlRecord26Order[29] = {0,  1,  -1, -1, -1, -1, 33, 8,  7, 6,
                                             5,  9,  11, 10, 12, 13, -1, -1, 3, 2,
                                             16, 24, 23, 21, 25, 26, 22, -1, 27};

uint64_t r21CtlRound8(uint64_t n) { return (n + 7) & ~uint64_t(7); }
uint64_t r21CtlRound32(uint64_t n) { return (n + 31) & ~uint64_t(31); }

uint64_t r21CtlGet64(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i)
    v |= uint64_t(p[i]) << (8 * i);
  return v;
}
int32_t r21CtlGet32(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) |
                              (uint32_t(p[3]) << 24));
}
void r21CtlPut64(uint8_t* p, uint64_t v) {
  for (int i = 0; i < 8; ++i)
    p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint64_t r21CtlKeyCheck27(uint64_t key) {
  uint8_t bytes[16];
  r21CtlPut64(bytes, key);
  r21CtlPut64(bytes + 8, vyR21Rotate(key, key));
  return vyR21Crc64Ecma(bytes, 16, 0);
}

uint64_t r21CtlKeyCheck26(uint64_t key) {
  uint8_t bytes[16];
  r21CtlPut64(bytes, key);
  r21CtlPut64(bytes + 8, key);
  return vyR21Crc64(bytes, 16, 0);
}

} // namespace

VyDwgR21FileController::VyDwgR21FileController() {
  initialize(static_cast<uint32_t>(static_cast<uint64_t>(std::time(nullptr))));
}

VyDwgR21FileController::VyDwgR21FileController(uint32_t runtimeSeed) { initialize(runtimeSeed); }

VyDwgR21FileController::~VyDwgR21FileController() = default;

void VyDwgR21FileController::initialize(uint32_t runtimeSeed) {
  m_pCodeA = &VyRsCodec::codeA();
  m_pCodeB = &VyRsCodec::codeB();
  VyR21RuntimeRand runtime(runtimeSeed);
  const uint32_t first = vyR21Random32(runtime);
  const uint32_t second = vyR21Random32(runtime);
  m_generator.seed(second, first);
  m_header[kHeaderSize] = 0x70;
  m_header[14] = 0x20;
  m_header[15] = 0x40;
  m_header[17] = 0xF800;
  m_header[18] = 4;
  m_header[19] = 1;
  m_header[kStreamVersion] = 0x60100;
  m_header[kRandomSeed] = m_generator.seedValue();
}

void VyDwgR21FileController::readFileBytes(uint64_t offset, uint8_t* out, uint64_t n) {
  if (!m_pStream)
    throw VyError(eInvalidInput);
  VyMutexAutoLock<VyMutex> lock(m_fileLock);
  const uint64_t total = m_pStream->length();
  if (offset > total || n > total - offset)
    throw VyError(eDwgFileNeedsRecovery);
  m_pStream->seek(static_cast<int64_t>(offset), kVySeekFromStart);
  while (n) {
    const uint32_t chunk = n > 0x40000000 ? 0x40000000u : static_cast<uint32_t>(n);
    m_pStream->readBytes(out, chunk);
    out += chunk;
    n -= chunk;
  }
}

void VyDwgR21FileController::readFileHeader() {
  const bool v26 = vyDwgIs(m_fileVersion, VyDwgRelease::k2007Beta);
  const uint32_t recordBytes = v26 ? kR21CtlRecord26Bytes : kR21CtlRecord27Bytes;
  uint8_t block[kHeaderBlockBytes];
  readFileBytes(kHeaderBlockOffset, block, kHeaderBlockBytes);
  m_headerCheck.read(block + kR21CtlCheckOffset);

  uint8_t unit[kR21CtlHeaderDataBytes];
  // Damage beyond correction shows in the checks that follow.
  codeB().decodeInterleaved(unit, block, kR21CtlHeaderDataBytes, 3);

  const uint64_t key = r21CtlGet64(unit + (v26 ? 0 : 8));
  const uint64_t keyCheck = r21CtlGet64(unit + (v26 ? 8 : 0));
  if (keyCheck != (v26 ? r21CtlKeyCheck26(key) : r21CtlKeyCheck27(key)))
    throw VyError(eCrcDoesNotMatch);

  const uint64_t dataCrc = r21CtlGet64(unit + (v26 ? 24 : 16));
  const int32_t s = r21CtlGet32(unit + (v26 ? 16 : 24));
  const int32_t t = r21CtlGet32(unit + (v26 ? 20 : 28));
  if (s > int32_t(recordBytes) || t > 0)
    throw VyError(eInvalidInput);
  uint32_t stored = static_cast<uint32_t>(s);
  bool raw = false;
  if (s < 0 || t < 0) {
    if (s != -int32_t(recordBytes) || t != -1)
      throw VyError(eInvalidInput);
    stored = recordBytes;
    raw = true;
  }
  const uint8_t* data = unit + 32;
  const uint64_t gotCrc =
      v26 ? vyR21Crc64Ecma(data, stored, 0) : vyR21Crc64EcmaSum(data, stored, 0);
  if (gotCrc != dataCrc)
    throw VyError(eCrcDoesNotMatch);

  uint8_t record[kR21CtlRecord27Bytes] = {};
  if (raw || stored == recordBytes)
    std::memcpy(record, data, recordBytes);
  else
    m_decoder.decompress(data, stored, record, recordBytes);

  uint64_t fields[kHeaderFieldCount] = {};
  if (v26) {
    for (uint32_t i = 0; i < 29; ++i)
      if (kR21CtlRecord26Order[i] >= 0)
        fields[kR21CtlRecord26Order[i]] = r21CtlGet64(record + 8 * i);
    std::memset(record + 48, 0, 8);
    if (vyR21Crc64Ecma(record, recordBytes, 0) != fields[kHeaderCrc])
      throw VyError(eCrcDoesNotMatch);
  } else {
    for (uint32_t i = 0; i < kHeaderFieldCount; ++i)
      fields[i] = r21CtlGet64(record + 8 * i);
    std::memset(record + 264, 0, 8);
    if (vyR21Crc64EcmaSum(record, recordBytes, 0) != fields[kHeaderCrc])
      throw VyError(eCrcDoesNotMatch);
  }
  if (fields[kDataPageSeed] == 0) {
    fields[kPageMapSeed] = 0;
    fields[kSectionMapSeed] = 0;
  } else {
    fields[kPageMapSeed] = vyR21DecodeTenBits(fields[kPageMapSeed]);
    fields[kSectionMapSeed] = vyR21DecodeTenBits(fields[kSectionMapSeed]);
  }
  std::memcpy(m_header, fields, sizeof(m_header));
  // Pages are padded from the writer's seed: rebuild its pad block before any page is read.
  m_generator.seed(static_cast<uint32_t>(m_header[kRandomSeed]),
                   static_cast<uint32_t>(m_header[kRandomSeed] >> 32));
}

VyUInt8Array VyDwgR21FileController::readSystemPage(uint64_t offset, uint64_t storedSize,
                                                    uint64_t size, uint64_t storedCrc, uint64_t crc,
                                                    uint64_t factor, uint64_t seed) {
  if (!m_pStream)
    throw VyError(eInvalidInput);
  const uint64_t fileLength = m_pStream->length();
  // Every size here comes from the file: bound each by the file before it sizes anything.
  // A map describes pages of the file: 16 bytes per page of the page map and at most 56 per page,
  // plus the section headers, of the section map. No real map is larger than twice the file.
  if (storedSize > fileLength || factor == 0 || size > 0x7FFFFFFF ||
      size > (storedSize + 1) * kR21CtlMaxExpansion || size > 2 * fileLength + 0x10000)
    throw VyError(eDwgFileNeedsRecovery);
  const uint64_t unitBytes = r21CtlRound8(storedSize);
  const VyRsCodec& code = codeB();
  if (factor > 1 && unitBytes && factor > fileLength / unitBytes)
    throw VyError(eDwgFileNeedsRecovery);
  const uint64_t totalBlocks = code.blocksFor(unitBytes * factor);
  const uint64_t pageBytes = r21CtlRound32(totalBlocks * VyRsCodec::kCodewordBytes);
  if (offset > fileLength || pageBytes > fileLength - kPagesStart ||
      offset + kPagesStart > fileLength - pageBytes)
    throw VyError(eDwgFileNeedsRecovery);

  VyUInt8Array coded;
  coded.resize(static_cast<uint32_t>(pageBytes));
  readFileBytes(kPagesStart + offset, coded.asArrayPtr(), pageBytes);
  VyUInt8Array stored;
  stored.resize(static_cast<uint32_t>(unitBytes));
  // The copies are interleaved over all blocks of the page.
  code.decodeInterleaved(stored.asArrayPtr(), coded.getPtr(), static_cast<uint32_t>(unitBytes),
                         static_cast<uint32_t>(totalBlocks));
  if (vyR21Crc64(stored.getPtr(), static_cast<uint32_t>(storedSize), seed) != storedCrc)
    throw VyError(eCrcDoesNotMatch);
  VyUInt8Array data;
  data.resize(static_cast<uint32_t>(size));
  if (storedSize == size) {
    if (size)
      std::memcpy(data.asArrayPtr(), stored.getPtr(), size);
  } else {
    const uint32_t got = m_decoder.decompress(stored.getPtr(), static_cast<uint32_t>(storedSize),
                                              data.asArrayPtr(), static_cast<uint32_t>(size));
    if (got < size)
      std::memset(data.asArrayPtr() + got, 0, size - got);
  }
  if (vyR21Crc64(data.getPtr(), static_cast<uint32_t>(size), seed) != crc)
    throw VyError(eCrcDoesNotMatch);
  return data;
}

void VyDwgR21FileController::readPageMap() {
  const VyUInt8Array data =
      readSystemPage(m_header[kPageMapOffset], m_header[kPageMapStoredSize], m_header[kPageMapSize],
                     m_header[kPageMapStoredCrc], m_header[kPageMapCrc], m_header[kPageMapFactor],
                     m_header[kPageMapSeed]);
  // Every page takes at least 32 bytes of the file, so no id can exceed the file's length / 32.
  const uint64_t highest = m_header[kHighestPageId];
  if (highest > m_pStream->length() / 32)
    throw VyError(eDwgFileNeedsRecovery);
  m_pages.assign(highest + 1, VyDwgR21PageEntry());
  const uint8_t* p = data.getPtr();
  const uint32_t n = data.length();
  uint64_t running = 0;
  for (uint32_t at = 0; n - at >= 16; at += 16) {
    const int64_t size = static_cast<int64_t>(r21CtlGet64(p + at));
    const int64_t id = static_cast<int64_t>(r21CtlGet64(p + at + 8));
    const uint64_t magnitude = id < 0 ? 0 - static_cast<uint64_t>(id) : static_cast<uint64_t>(id);
    if (magnitude > highest || size < 0 || running > UINT64_MAX - uint64_t(size))
      throw VyError(eDwgFileNeedsRecovery);
    VyDwgR21PageEntry& e = m_pages[magnitude];
    e.id = id;
    e.offset = running;
    e.size = static_cast<uint64_t>(size);
    running += static_cast<uint64_t>(size);
  }
}

void VyDwgR21FileController::readSectionMap(std::vector<VyDwgR21FileSectionPtr>& sections) {
  const uint64_t id = m_header[kSectionMapId];
  const uint64_t at = pageOffset(id) - kPagesStart;
  VyUInt8Array data = readSystemPage(at, m_header[kSectionMapStoredSize], m_header[kSectionMapSize],
                                     m_header[kSectionMapStoredCrc], m_header[kSectionMapCrc],
                                     m_header[kSectionMapFactor], m_header[kSectionMapSeed]);
  VySmartPtr<VyFlatMemStream> stream = VyFlatMemStream::createNew(data.asArrayPtr(), data.length());
  while (stream->tell() < stream->length()) {
    VyDwgR21FileSectionPtr section = vyCreateDwgR21FileSection();
    section->readDescriptor(stream.get());
    section->setController(this);
    sections.push_back(section);
  }
}

uint64_t VyDwgR21FileController::pageOffset(uint64_t id) const {
  if (id >= m_pages.size())
    throw VyError_InvalidIndex();
  return kPagesStart + m_pages[id].offset;
}

uint64_t VyDwgR21FileController::pageSize(uint64_t id) const {
  if (id >= m_pages.size())
    throw VyError_InvalidIndex();
  return m_pages[id].size;
}

void VyDwgR21FileController::readPageBytes(uint64_t id, uint8_t* out, uint64_t n) {
  if (n > pageSize(id))
    throw VyError(eDwgFileNeedsRecovery);
  readFileBytes(pageOffset(id), out, n);
}

uint64_t VyDwgR21FileController::appendPage(const uint8_t* bytes, uint64_t n) {
  if (!m_pStream)
    throw VyError(eInvalidInput);
  VyMutexAutoLock<VyMutex> lock(m_fileLock);
  uint64_t position = m_pStream->length();
  m_pStream->seek(0, kVySeekFromEnd);
  if (position < kPagesStart) {
    const uint8_t zeros[64] = {};
    while (position < kPagesStart) {
      const uint32_t chunk = static_cast<uint32_t>(
          kPagesStart - position < sizeof(zeros) ? kPagesStart - position : sizeof(zeros));
      m_pStream->writeBytes(zeros, chunk);
      position += chunk;
    }
  }
  for (uint64_t left = n; left;) {
    const uint32_t chunk = left > 0x40000000 ? 0x40000000u : static_cast<uint32_t>(left);
    m_pStream->writeBytes(bytes, chunk);
    bytes += chunk;
    left -= chunk;
  }
  const uint64_t rounded = r21CtlRound32(n);
  if (rounded > n) {
    uint8_t pad[32];
    m_generator.fillPad(pad, rounded - n);
    m_pStream->writeBytes(pad, static_cast<uint32_t>(rounded - n));
  }
  if (m_pages.empty())
    m_pages.push_back(VyDwgR21PageEntry()); // ids start at 1; index 0 stays unused
  VyDwgR21PageEntry e;
  e.id = static_cast<int64_t>(m_pages.size());
  e.offset = position - kPagesStart;
  e.size = rounded;
  m_pages.push_back(e);
  return static_cast<uint64_t>(e.id);
}

uint64_t VyDwgR21FileController::systemPageSize(uint64_t size) {
  const uint64_t blocks = (2 * r21CtlRound8(size) + 238) / 239;
  const uint64_t bytes = r21CtlRound32(blocks * VyRsCodec::kCodewordBytes);
  return bytes > 1024 ? bytes : 1024;
}

VyUInt8Array VyDwgR21FileController::buildSystemPage(VyStreamBuf* data, uint64_t pageSize,
                                                     uint64_t seed, VyDwgR21SystemPageInfo& info) {
  const uint64_t size = data->length();
  if (size > 0x7FFFFFFF || pageSize > 0x7FFFFFFF)
    throw VyError(eInvalidInput);
  VyUInt8Array plain;
  plain.resize(static_cast<uint32_t>(size));
  data->rewind();
  if (size)
    data->readBytes(plain.asArrayPtr(), static_cast<uint32_t>(size));
  info.size = size;
  info.crc = vyR21Crc64(plain.getPtr(), static_cast<uint32_t>(size), seed);
  VyUInt8Array stored;
  if (size)
    m_encoder.compress(plain.getPtr(), static_cast<uint32_t>(size), stored);
  if (stored.length() >= size || !size)
    stored = plain;
  info.storedSize = stored.length();
  info.storedCrc = vyR21Crc64(stored.getPtr(), stored.length(), seed);
  const uint64_t unitBytes = r21CtlRound8(stored.length());
  const uint64_t capacity = (pageSize / VyRsCodec::kCodewordBytes) * codeB().dataBytes();
  // An empty map still keeps one (empty) copy.
  info.factor = unitBytes ? capacity / unitBytes : 1;
  if (info.factor == 0)
    throw VyError(eInvalidInput);
  const uint64_t total = unitBytes * info.factor;
  VyUInt8Array units;
  units.resize(static_cast<uint32_t>(total), 0);
  for (uint64_t c = 0; c < info.factor && unitBytes; ++c)
    std::memcpy(units.asArrayPtr() + c * unitBytes, stored.getPtr(), stored.length());
  VyUInt8Array page;
  page.resize(static_cast<uint32_t>(pageSize));
  const uint64_t coded = codeB().encodeInterleaved(page.asArrayPtr(), units.getPtr(),
                                                   static_cast<uint32_t>(total), padBlock());
  m_generator.fillPad(page.asArrayPtr() + coded, pageSize - coded);
  return page;
}

void VyDwgR21FileController::writeFileHeader() {
  if (!m_pStream)
    throw VyError(eInvalidInput);
  const uint64_t fileLength = m_pStream->length();
  if (fileLength < kPagesStart)
    throw VyError(eInvalidInput);
  m_header[kFileSize] = fileLength + kHeaderBlockBytes;
  m_header[kTrailerOffset] = fileLength - kPagesStart;
  m_header[kSectionMapSeed] =
      vyR21EncodeTenBits(m_generator, static_cast<uint32_t>(m_header[kSectionMapSeed]));
  m_header[kPageMapSeed] =
      vyR21EncodeTenBits(m_generator, static_cast<uint32_t>(m_header[kPageMapSeed]));
  m_headerCheck.build(m_generator, m_flags);
  m_header[kDataPageSeedCoded] =
      vyR21EncodeTenBits(m_generator, static_cast<uint32_t>(m_header[kDataPageSeed]));

  uint8_t record[kR21CtlRecord27Bytes];
  m_header[kHeaderCrc] = 0;
  for (uint32_t i = 0; i < kHeaderFieldCount; ++i)
    r21CtlPut64(record + 8 * i, m_header[i]);
  m_header[kHeaderCrc] = vyR21Crc64EcmaSum(record, kR21CtlRecord27Bytes, 0);
  r21CtlPut64(record + 264, m_header[kHeaderCrc]);

  VyUInt8Array packed;
  m_encoder.compress(record, kR21CtlRecord27Bytes, packed);
  const bool raw = packed.length() >= kR21CtlRecord27Bytes;
  const uint8_t* stored = raw ? record : packed.getPtr();
  const uint32_t storedSize = raw ? kR21CtlRecord27Bytes : packed.length();
  const uint64_t dataCrc = vyR21Crc64EcmaSum(stored, storedSize, 0);
  const uint64_t key = m_generator.nextPair();

  const uint32_t unitBytes = static_cast<uint32_t>(32 + r21CtlRound8(storedSize));
  uint8_t unit[kR21CtlHeaderDataBytes];
  r21CtlPut64(unit, r21CtlKeyCheck27(key));
  r21CtlPut64(unit + 8, key);
  r21CtlPut64(unit + 16, dataCrc);
  r21CtlPut64(unit + 24, raw ? uint64_t(-int64_t(kR21CtlRecord27Bytes)) : uint64_t(storedSize));
  std::memcpy(unit + 32, stored, storedSize);
  // Every padded stretch takes the pad block from its start.
  m_generator.fillPad(unit + 32 + storedSize, unitBytes - 32 - storedSize);
  uint8_t data[kR21CtlHeaderDataBytes];
  const uint32_t repeats = kR21CtlHeaderDataBytes / unitBytes;
  for (uint32_t r = 0; r < repeats; ++r)
    std::memcpy(data + r * unitBytes, unit, unitBytes);
  m_generator.fillPad(data + repeats * unitBytes, kR21CtlHeaderDataBytes - repeats * unitBytes);

  uint8_t block[kHeaderBlockBytes];
  m_generator.fillPad(block, sizeof(block));
  codeB().encodeInterleaved(block, data, kR21CtlHeaderDataBytes, padBlock());
  uint8_t pad[kHeaderBlockBytes - kR21CtlHeaderCodedBytes];
  m_generator.fillPad(pad, sizeof(pad));
  std::memcpy(block + kR21CtlHeaderCodedBytes, pad, sizeof(pad));
  m_headerCheck.write(block + kR21CtlCheckOffset);

  VyMutexAutoLock<VyMutex> lock(m_fileLock);
  m_pStream->seek(0, kVySeekFromEnd);
  m_pStream->writeBytes(block, kHeaderBlockBytes);
  m_pStream->seek(static_cast<int64_t>(kHeaderBlockOffset), kVySeekFromStart);
  m_pStream->writeBytes(block, kHeaderBlockBytes);
}

VyDwgFileSecurity& VyDwgR21FileController::security() {
  if (!m_pSecurity)
    m_pSecurity.reset(new VyDwgFileSecurity());
  return *m_pSecurity;
}

void VyDwgR21FileController::decryptPage(uint8_t* data, uint32_t size) {
  VyDwgFileSecurity& sec = security();
  sec.getCrypt();
  std::vector<uint8_t> bytes(data, data + size);
  if (!sec.decrypt(bytes))
    throw VyError(eHostAppCannotDecryptData);
  // The page's sizes were checked for these bytes: a cipher that changes the size is unusable.
  if (bytes.size() != size)
    throw VyError(eDwgFileNeedsRecovery);
  std::memcpy(data, bytes.data(), size);
}

void VyDwgR21FileController::encryptPage(VyUInt8Array& data) {
  VyDwgFileSecurity& sec = security();
  sec.getCrypt();
  std::vector<uint8_t> bytes(data.getPtr(), data.getPtr() + data.length());
  if (!sec.encrypt(bytes))
    throw VyError(eHostAppCannotDecryptData);
  data.resize(static_cast<uint32_t>(bytes.size()));
  if (!bytes.empty())
    std::memcpy(data.asArrayPtr(), bytes.data(), bytes.size());
}
