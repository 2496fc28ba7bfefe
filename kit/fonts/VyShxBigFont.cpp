#include "kit/fonts/VyShxBigFont.h"

#include <algorithm>

#include "kit/runtime/VyError.h"
#include "kit/runtime/VyStreamBuf.h"

namespace {

uint16_t shxBigFontReadUInt16(VyStreamBuf& stream) {
  uint8_t bytes[2];
  stream.readBytes(bytes, 2);
  return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

} // namespace

VyResult VyShxFont::loadFont(VyStreamBuf&) { return eNotImplementedYet; }

int32_t VyShxFont::listCharacters(VyArray<uint16_t>& codes) const {
  for (uint16_t number : m_shapeNumbers)
    codes.append(number);
  return static_cast<int32_t>(m_shapeNumbers.size());
}

bool VyShxFont::containsCharacter(uint16_t code) const {
  return std::binary_search(m_shapeNumbers.begin(), m_shapeNumbers.end(), code);
}

VyResult VyShxBigFont::loadFont(VyStreamBuf&) { return eNotImplementedYet; }

bool VyShxBigFont::inEscapeRange(uint16_t value) const {
  for (const EscapeRange& range : m_escapeRanges)
    if (range.first <= value && value <= range.last)
      return true;
  return false;
}

void VyShxBigFont::readHeader(VyStreamBuf& stream) {
  const uint16_t headerValue = shxBigFontReadUInt16(stream);
  const int16_t indexCount = static_cast<int16_t>(shxBigFontReadUInt16(stream));
  const uint16_t rangeCount = shxBigFontReadUInt16(stream);
  // The ranges are sized only after the bytes for them are known to be there.
  const uint64_t position = stream.tell();
  const uint64_t size = stream.length();
  if (position > size || uint64_t(rangeCount) * 4 > size - position)
    throw VyError_InvalidIndex();
  std::vector<EscapeRange> ranges(rangeCount);
  for (EscapeRange& range : ranges) {
    range.first = shxBigFontReadUInt16(stream);
    range.last = shxBigFontReadUInt16(stream);
  }
  m_headerValue = headerValue;
  m_indexCount = indexCount;
  m_escapeRanges = std::move(ranges);
}
