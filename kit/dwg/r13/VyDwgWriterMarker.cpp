// The writer-identification block.
#include "kit/dwg/r13/VyDwgWriterMarker.h"

#include <algorithm>
#include <cstring>

#include "kit/runtime/VyError.h"
#include "kit/runtime/VyStreamBuf.h"

namespace {

constexpr uint8_t kMarkerAdd = 0x5B;
constexpr uint8_t kMarkerMask = 0xA7;
constexpr uint32_t kMarkerNameSize = 9;

// The name written, then the names of the kit's earlier products that the reader also accepts.
constexpr char kMarkerNames[3][kMarkerNameSize + 1] = {"PLOTMELD1", "VYDBKIT01", "VYDBKIT02"};
constexpr uint8_t kMarkerKitVersion[4] = {1, 2, 0, 0};

// Versions of the earlier kit whose stored value is not to be trusted.
constexpr uint8_t kMarkerStoredValueVersions[2][3] = {{1, 0, 0}, {1, 0, 1}};
// Up to this 100 * major + 10 * minor + build the older kit wrote 64-bit counts of 7 as 7 bytes.
constexpr int32_t kMarkerLongCountThreshold = 109;

inline uint8_t markerEncode(uint8_t previous, uint8_t input) {
  return static_cast<uint8_t>(static_cast<uint8_t>((previous ^ input) + kMarkerAdd) ^ kMarkerMask);
}
inline uint8_t markerDecode(uint8_t previous, uint8_t encoded) {
  return static_cast<uint8_t>(previous ^
                              static_cast<uint8_t>((encoded ^ kMarkerMask) - kMarkerAdd));
}

} // namespace

const uint8_t* vyDwgKitMarkerVersion() { return kMarkerKitVersion; }

void vyDwgWriteMarker(VyStreamBuf* stream, uint16_t seed, const uint8_t version[4],
                      const std::string& text) {
  if (!stream || !version)
    throw VyError(eInvalidInput);
  const size_t textSize = std::min<size_t>(text.size(), kVyDwgMarkerTextLimit);
  uint8_t block[kVyDwgMarkerFixedSize + kVyDwgMarkerTextLimit] = {};
  std::memcpy(block, kMarkerNames[0], kMarkerNameSize);
  std::memcpy(block + kMarkerNameSize, version, 4);
  // Three zero bytes of filler are already there.
  if (textSize)
    std::memcpy(block + kVyDwgMarkerFixedSize, text.data(), textSize);
  const uint32_t total = static_cast<uint32_t>(kVyDwgMarkerFixedSize + textSize);
  uint8_t previous = static_cast<uint8_t>(seed & 0xFF);
  for (uint32_t i = 0; i < total; ++i) {
    previous = markerEncode(previous, block[i]);
    block[i] = previous;
  }
  stream->writeBytes(block, total);
}

VyDwgWriterMarker vyDwgDecodeMarker(const uint8_t* data, uint64_t size, uint16_t seed) {
  VyDwgWriterMarker result;
  if (!data || size < kVyDwgMarkerFixedSize)
    return result;
  uint8_t previous = static_cast<uint8_t>(seed & 0xFF);
  char name[kMarkerNameSize];
  for (uint32_t i = 0; i < kMarkerNameSize; ++i) {
    name[i] = static_cast<char>(markerDecode(previous, data[i]));
    previous = data[i];
  }
  bool known = false;
  for (const auto& accepted : kMarkerNames)
    known = known || std::memcmp(name, accepted, kMarkerNameSize) == 0;
  if (!known)
    return result;
  uint8_t version[4];
  for (uint32_t i = 0; i < 4; ++i) {
    version[i] = markerDecode(previous, data[kMarkerNameSize + i]);
    previous = data[kMarkerNameSize + i];
  }
  // The filler is not decoded; its last byte chains the text.
  previous = data[kVyDwgMarkerFixedSize - 1];
  std::memcpy(result.version, version, 4);
  const uint64_t textSize = std::min<uint64_t>(size - kVyDwgMarkerFixedSize, kVyDwgMarkerTextLimit);
  result.text.resize(static_cast<size_t>(textSize));
  for (uint64_t i = 0; i < textSize; ++i) {
    const uint8_t encoded = data[kVyDwgMarkerFixedSize + i];
    result.text[i] = static_cast<char>(markerDecode(previous, encoded));
    previous = encoded;
  }
  return result;
}

VyDwgWriterMarker vyDwgReadMarker(VyStreamBuf* stream, uint16_t seed, uint64_t endPosition) {
  if (!stream)
    throw VyError(eInvalidInput);
  const uint64_t position = stream->tell();
  const uint64_t end = std::min<uint64_t>(stream->length(), endPosition);
  if (end <= position)
    return VyDwgWriterMarker();
  const uint32_t available = static_cast<uint32_t>(
      std::min<uint64_t>(end - position, kVyDwgMarkerFixedSize + kVyDwgMarkerTextLimit));
  uint8_t block[kVyDwgMarkerFixedSize + kVyDwgMarkerTextLimit];
  stream->readBytes(block, available);
  return vyDwgDecodeMarker(block, available, seed);
}

bool vyDwgMarkerDropsStoredValue(const VyDwgWriterMarker& marker) {
  for (const auto& v : kMarkerStoredValueVersions)
    if (marker.version[0] == v[0] && marker.version[1] == v[1] && marker.version[2] == v[2])
      return true;
  return false;
}

bool vyDwgMarkerNeedsLongCount(const VyDwgWriterMarker& marker) {
  const int32_t n = 100 * marker.version[0] + 10 * marker.version[1] + marker.version[2];
  return n >= 1 && n <= kMarkerLongCountThreshold;
}
