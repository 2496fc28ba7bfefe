#include "kit/dwg/r2004/VyDwgR24FileLoader.h"

#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/services/VyDbClassesSection.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/services/VyDbDwgHeaderSection.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/dwg/controller/VyDwgCrc16.h"
#include "kit/dwg/r13/VyDwgFileStreams.h"
#include "kit/dwg/r2004/VyDwgR18Bytes.h"
#include "kit/dwg/controller/VyDwgStreamIo.h"
#include "kit/runtime/VyError.h"

VY_RX_DEFINE_MEMBERS(VyDwgR24FileLoader, VyDwgR18FileLoader,
                     vyrxPseudoConstructor<VyDwgR24FileLoader>)

void vyDwgR24FileLoaderRxInit() { VyDwgR24FileLoader::rxInit(); }
void vyDwgR24FileLoaderRxUninit() { VyDwgR24FileLoader::rxUninit(); }

namespace {

// Little-endian reads from a section in memory, never past its end.
struct R24LoadReader {
  const uint8_t* data;
  uint64_t size;
  uint64_t pos = 0;
  void skip(uint64_t n) {
    if (n > size - pos)
      throw VyError(eUnexpectedEndOfFile, "A record runs past the end of its section");
    pos += n;
  }
  uint32_t u32() {
    skip(4);
    return vyDwgR18Get32(data + pos - 4);
  }
  uint16_t u16() {
    skip(2);
    return uint16_t(data[pos - 2] | (data[pos - 1] << 8));
  }
  uint8_t u8() {
    skip(1);
    return data[pos - 1];
  }
  void skipText() { skip(uint64_t(u16()) * 2); }
};

// The unsigned 7-bit form before a release 2010 object record: at most five bytes; the number
// of bytes used, 0 when it does not end within them.
uint32_t r24LoadDecodeModularChar(const uint8_t* data, uint64_t available, uint64_t& value) {
  value = 0;
  for (uint32_t i = 0; i < 5 && i < available; ++i) {
    value |= uint64_t(data[i] & 0x7F) << (7 * i);
    if (!(data[i] & 0x80))
      return i + 1;
  }
  return 0;
}

} // namespace

VyDwgR24FileLoader::VyDwgR24FileLoader() = default;
VyDwgR24FileLoader::~VyDwgR24FileLoader() = default;

VyString VyDwgR24FileLoader::readString16() { return readUtf16String16(); }

VyString VyDwgR24FileLoader::readString32() { return readUtf16String32(); }

void VyDwgR24FileLoader::readClasses() { readSplitClasses(); }

void VyDwgR24FileLoader::readHeaderVariables() { readSplitHeaderVariables(); }

void VyDwgR24FileLoader::readFreeSpace(uint64_t offset) {
  const uint64_t size = m_file.size();
  if (offset > size)
    needsRecovery("The free-space record lies beyond the loader's buffer", offset);
  R24LoadReader r{m_file.data() + offset, size - offset};
  const uint32_t low = r.u32();
  const uint32_t high = r.u32();
  const int64_t freeSpace = int64_t((uint64_t(high) << 32) | low);
  r.skip(8);     // passed over
  r.skip(4 + 4); // a date that is not kept
  const uint8_t pairs = r.u8();
  r.skip(uint64_t(pairs) * 16);
  m_pFileInfo->m_freeSpace = freeSpace;
  m_pFileInfo->m_waste = freeSpace;
}

void VyDwgR24FileLoader::readAppInfo(const uint8_t* data, uint64_t size) {
  R24LoadReader r{data, size};
  r.skip(4);
  r.skipText();
  r.skip(4);
  for (int i = 0; i < 3; ++i) {
    r.skip(16);
    r.skipText();
  }
}

void VyDwgR24FileLoader::readAppInfoList(const uint8_t* data, uint64_t size) {
  R24LoadReader r{data, size};
  r.skip(32);
  r.skip(4);
  r.skipText();
  const uint32_t count = r.u32();
  // Every entry takes at least 18 bytes: the count cannot outrun the section.
  if (uint64_t(count) > (r.size - r.pos) / 18)
    throw VyError(eUnexpectedEndOfFile,
                  "The application-info list counts more entries than it has");
  for (uint32_t i = 0; i < count; ++i) {
    r.skip(16);
    r.skipText();
  }
}

void VyDwgR24FileLoader::readRevHistory(const uint8_t* data, uint64_t size) {
  R24LoadReader r{data, size};
  r.skip(16);
}

VySmartPtr<VyDbObject> VyDwgR24FileLoader::readObjectAt(uint64_t address) {
  VyDbDatabase* db = database();
  if (!db)
    throw VyError(eInvalidInput);
  if (address >= m_objectsLimit) {
    if (VyDbAuditInfo* audit = auditInfo())
      audit->countErrorsFound(1);
    return VySmartPtr<VyDbObject>();
  }
  const uint8_t* d = m_file.data();
  const uint64_t limit = m_objectsLimit;
  try {
    uint64_t recordSize = 0;
    const uint32_t used = vyDwgDecodeModularShort(d + address, limit - address, 5, recordSize);
    if (used == 0)
      needsRecovery("An object size runs past the end of the objects", address);
    uint64_t handleBits = 0;
    const uint32_t usedMc =
        r24LoadDecodeModularChar(d + address + used, limit - address - used, handleBits);
    if (usedMc == 0)
      needsRecovery("An object's handle size runs past the end of the objects", address);
    const uint64_t start = address + used + usedMc;
    if (limit - start < 2 || recordSize > limit - start - 2)
      throw VyError(eDwgFileNeedsRecovery, "The object at address %08X has invalid size %llu",
                    uint32_t(address), static_cast<unsigned long long>(recordSize));
    if (handleBits > recordSize * 8)
      throw VyError(eDwgFileNeedsRecovery,
                    "The object at address %08X has more handle bits than bytes",
                    uint32_t(address));
    const uint16_t stored = uint16_t(d[start + recordSize] | (d[start + recordSize + 1] << 8));
    if (kVyDwgCheckChecksums &&
        vyDwgCrc16(0xC0C1, d + address, size_t(start - address + recordSize)) != stored)
      throw VyError(eCrcDoesNotMatch, "CRC does not match in the object at address %08X",
                    uint32_t(address));
    VyDwgR24FileSplitStream s;
    s.setSplitMode(true);
    m_currentAddress = address;
    s.attachFileBuffer(this, d + start, recordSize, recordSize * 8);
    s.setHandleDataStart(recordSize * 8 - handleBits);
    s.locateSubStreams();
    return readNestedRecord(s);
  } catch (const VyError& e) {
    return recordReadFailed(e);
  }
}
