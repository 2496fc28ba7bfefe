#pragma once
// The block that identifies the writing kit, right after the end sentinel of the header variables:
// a 9-byte name, four version bytes, three filler bytes and an identification text, every byte
// chained to the one before, so that the block looks like noise to other programs.
#include <cstdint>
#include <string>

class VyStreamBuf;

// The longest identification text written or read. The reader of the release 13 to 2000 layout
// would otherwise take the rest of the file as the text.
constexpr uint32_t kVyDwgMarkerTextLimit = 256;
// Name, version and filler.
constexpr uint32_t kVyDwgMarkerFixedSize = 16;

struct VyDwgWriterMarker {
  // Major, minor, build, revision; all 0 when no marker was recognised.
  uint8_t version[4] = {0, 0, 0, 0};
  // The identification text (narrow bytes); empty when none.
  std::string text;
  bool recognised() const { return version[0] | version[1] | version[2] | version[3]; }
};

// The version bytes this kit writes.
const uint8_t* vyDwgKitMarkerVersion();

// Writes the block at the stream's position: the current name, the version bytes, the filler and
// the text (at most kVyDwgMarkerTextLimit bytes of it). seed: the header section's CRC.
void vyDwgWriteMarker(VyStreamBuf* stream, uint16_t seed, const uint8_t version[4],
                      const std::string& text);

// Reads the block at the stream's position, never beyond endPosition (the end of the data that
// may hold it) nor the end of the stream. A block cut short before its text ends, or whose name is
// none of the accepted ones, gives the empty result. The text ends at endPosition, the end of the
// stream or after kVyDwgMarkerTextLimit bytes.
VyDwgWriterMarker vyDwgReadMarker(VyStreamBuf* stream, uint16_t seed, uint64_t endPosition);

// The same over bytes in memory (size: the bytes that may hold the block).
VyDwgWriterMarker vyDwgDecodeMarker(const uint8_t* data, uint64_t size, uint16_t seed);

// What the loader does with a marker of an older kit: whether the stored value of the auxiliary
// header is dropped, and whether 64-bit values with byte count 7 are taken as seven bytes.
bool vyDwgMarkerDropsStoredValue(const VyDwgWriterMarker& marker);
bool vyDwgMarkerNeedsLongCount(const VyDwgWriterMarker& marker);
