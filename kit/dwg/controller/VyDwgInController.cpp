// The input controller shared by the DWG loaders of release 13 and later.
#include "kit/dwg/controller/VyDwgInController.h"

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/services/VyDbDimVarData.h"
#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/dwg/controller/VyDwgStreamIo.h"
#include "kit/runtime/VyError.h"
#include "kit/database/dictionaries/VyResBuf.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyStreamBuf.h"
#include "kit/dwg/controller/VyThumbnailImage.h"

VY_RX_DEFINE_MEMBERS(VyDwgInController, VyDwgFileController, nullptr)

void vyDwgInControllerRxInit() { VyDwgInController::rxInit(); }
void vyDwgInControllerRxUninit() { VyDwgInController::rxUninit(); }

namespace {

// Limits of the two modular forms: a 64-bit value takes at most 10 bytes of 7 bits, a 32-bit
// signed value at most 6 bytes (five of 7 bits, the last of 6).
constexpr int32_t kDwgInModularUIntMaxBytes = 10;
constexpr int32_t kDwgInModularIntMaxBytes = 6;

[[noreturn]] void dwgInThrowModularTooLong() {
  throw VyError(eDwgFileNeedsRecovery, "A modular number in the file is longer than its limit");
}

// Accumulates 7 more bits; bits beyond the 64 of the value are dropped (they cannot be set in a
// well-formed file and the shift must stay defined).
inline void dwgInAddBits(uint64_t& value, uint64_t bits, int32_t shift) {
  if (shift < 64)
    value |= bits << shift;
}

} // namespace

VyDwgInController::VyDwgInController() = default;
VyDwgInController::~VyDwgInController() = default;

void VyDwgInController::restoreProxyObject(VyDbObject*) {
  throw VyError(eNotImplementedYet, "Turning proxy objects back into their classes");
}

void VyDwgInController::readPreviewSection(VyThumbnailImage& image) {
  image.clear();
  VyStreamBuf* s = stream();
  if (!s)
    return;
  try {
    s->seek(int64_t(m_previewAddress) + 16, kVySeekFromStart);
    (void)vyDwgReadUInt32(s);
    uint8_t count = 0;
    s->readBytes(&count, 1);
    if (count == 0 || count > 3)
      return;
    struct Entry {
      uint32_t start = 0;
      uint32_t size = 0;
      bool seen = false;
    } entries[4]; // header, BMP, WMF, PNG
    for (uint8_t i = 0; i < count; ++i) {
      uint8_t code = 0;
      s->readBytes(&code, 1);
      int slot = -1;
      switch (code) {
      case 1:
        slot = 0;
        break;
      case 2:
        slot = 1;
        break;
      case 3:
        slot = 2;
        break;
      case 6:
        slot = 3;
        break;
      default:
        return; // an unknown entry leaves the record empty
      }
      if (entries[slot].seen) {
        s->seek(8, kVySeekFromCurrent);
        continue;
      }
      entries[slot].seen = true;
      entries[slot].start = vyDwgReadUInt32(s);
      entries[slot].size = vyDwgReadUInt32(s);
    }
    // Sizes come from the file: each must lie inside the stream before it sizes an array.
    const uint64_t length = s->length();
    std::vector<uint8_t>* arrays[4] = {&image.header, &image.bmp, &image.wmf, &image.png};
    for (int slot = 0; slot < 4; ++slot) {
      const Entry& e = entries[slot];
      if (!e.seen || e.size == 0)
        continue;
      if (uint64_t(e.start) + e.size > length) {
        image.clear();
        return;
      }
      arrays[slot]->resize(e.size);
      s->seek(e.start, kVySeekFromStart);
      s->readBytes(arrays[slot]->data(), e.size);
    }
  } catch (const VyError&) {
    image.clear();
  }
}

void VyDwgInController::readThumbnail(VyThumbnailImage& image) {
  image.clear();
  VyStreamBuf* s = stream();
  if (!s)
    throw VyError(eInvalidInput, "The DWG controller has no stream");
  s->seek(13, kVySeekFromStart);
  m_previewAddress = vyDwgReadUInt32(s);
  readPreviewSection(image);
}

void VyDwgInController::readBytes(int64_t n) {
  VyStreamBuf* s = stream();
  if (!s || n < 0 || uint64_t(n) > vyDwgBytesLeft(s) || n > int64_t(UINT32_MAX))
    throw VyError(eInvalidInput, "A block of %lld bytes does not fit the data left",
                  static_cast<long long>(n));
  m_bytes.resize(size_t(n));
  if (n > 0)
    s->readBytes(m_bytes.data(), uint32_t(n));
}

int32_t VyDwgInController::readModularUInt(uint64_t& value) {
  VyStreamBuf* s = stream();
  if (!s)
    throw VyError(eInvalidInput, "The DWG controller has no stream");
  value = 0;
  int32_t shift = 0;
  int32_t count = 0;
  uint8_t b = 0;
  do {
    s->readBytes(&b, 1);
    if (++count > kDwgInModularUIntMaxBytes)
      dwgInThrowModularTooLong();
    dwgInAddBits(value, b & 0x7F, shift);
    shift += 7;
  } while (b & 0x80);
  return count;
}

int32_t VyDwgInController::readModularInt(int32_t& value) {
  VyStreamBuf* s = stream();
  if (!s)
    throw VyError(eInvalidInput, "The DWG controller has no stream");
  uint64_t v = 0;
  int32_t shift = 0;
  int32_t count = 0;
  for (;;) {
    if (count >= kDwgInModularIntMaxBytes)
      dwgInThrowModularTooLong();
    uint8_t b = 0;
    s->readBytes(&b, 1);
    ++count;
    if (b & 0x80) {
      dwgInAddBits(v, b & 0x7F, shift);
      shift += 7;
      continue;
    }
    dwgInAddBits(v, b & 0x3F, shift);
    const int32_t magnitude = static_cast<int32_t>(static_cast<uint32_t>(v));
    value = (b & 0x40) ? static_cast<int32_t>(0u - static_cast<uint32_t>(magnitude)) : magnitude;
    return count;
  }
}

int32_t VyDwgInController::decodeModularUInt(const uint8_t* data, size_t available,
                                             uint64_t& value) {
  value = 0;
  int32_t shift = 0;
  for (size_t i = 0; i < available; ++i) {
    if (int32_t(i) >= kDwgInModularUIntMaxBytes)
      dwgInThrowModularTooLong();
    const uint8_t b = data[i];
    dwgInAddBits(value, b & 0x7F, shift);
    shift += 7;
    if (!(b & 0x80))
      return int32_t(i + 1);
  }
  return 0;
}

int32_t VyDwgInController::decodeModularInt(const uint8_t* data, size_t available, int32_t& value) {
  uint64_t v = 0;
  int32_t shift = 0;
  for (size_t i = 0; i < available; ++i) {
    if (int32_t(i) >= kDwgInModularIntMaxBytes)
      dwgInThrowModularTooLong();
    const uint8_t b = data[i];
    if (b & 0x80) {
      dwgInAddBits(v, b & 0x7F, shift);
      shift += 7;
      continue;
    }
    dwgInAddBits(v, b & 0x3F, shift);
    const uint32_t magnitude = static_cast<uint32_t>(v);
    value = static_cast<int32_t>((b & 0x40) ? 0u - magnitude : magnitude);
    return int32_t(i + 1);
  }
  return 0;
}

void VyDwgInController::readSizedUInt64(VyDbDwgFiler* filer, uint8_t& flag, uint64_t& value) {
  if (!filer)
    throw VyError(eInvalidInput);
  const uint8_t n = filer->readUInt8();
  if (n > 8)
    throw VyError(eDwgFileNeedsRecovery, "A sized number of %d bytes is longer than 64 bits",
                  int(n));
  flag = filer->readUInt8();
  value = 0;
  for (uint8_t i = 0; i < n; ++i)
    value = (value << 8) | filer->readUInt8();
}

VyString VyDwgInController::dimBlockName(int32_t index) const {
  if (index < 0 || index > 2)
    throw VyError_InvalidIndex();
  return m_dimBlockNames[index];
}

void VyDwgInController::setDimBlockName(int32_t index, const VyString& name) {
  if (index < 0 || index > 2)
    throw VyError_InvalidIndex();
  m_dimBlockNames[index] = name;
}

void VyDwgInController::resolveDimBlockNames(VyDbDatabase* database) {
  if (!database)
    throw VyError(eInvalidInput);
  for (int32_t i = 0; i < 3; ++i) {
    const VyString& name = m_dimBlockNames[i];
    if (name.isEmpty() || name.compare(u".") == 0)
      continue;
    VySmartPtr<VyResBuf> buffer = VyResBuf::createWithType(1);
    buffer->setString(name);
    const VyDbObjectId id = vyDimArrowIdFromResBuf(buffer.get(), database);
    switch (i) {
    case 0:
      database->setDIMBLK(id);
      break;
    case 1:
      database->setDIMBLK1(id);
      break;
    default:
      database->setDIMBLK2(id);
      break;
    }
  }
}
