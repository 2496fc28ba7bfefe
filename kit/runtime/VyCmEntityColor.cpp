#include "kit/runtime/VyCmEntityColor.h"

#include "kit/runtime/VyError.h"

namespace {

constexpr uint32_t entityColorPack(int r, int g, int b) {
  return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

// One entry of the colour-index table. Indices 10..249 run through 24 hues in steps of 15 degrees
// (six sectors between the primaries), each in five shades, each shade full and then pale.
constexpr uint32_t entityColorAciEntry(int i) {
  constexpr uint32_t kFirst[10] = {entityColorPack(0, 0, 0),       entityColorPack(255, 0, 0),
                                   entityColorPack(255, 255, 0),   entityColorPack(0, 255, 0),
                                   entityColorPack(0, 255, 255),   entityColorPack(0, 0, 255),
                                   entityColorPack(255, 0, 255),   entityColorPack(255, 255, 255),
                                   entityColorPack(128, 128, 128), entityColorPack(192, 192, 192)};
  constexpr int kGrey[6] = {51, 91, 132, 173, 214, 255};
  constexpr int kShade[5] = {255, 204, 153, 127, 76};
  if (i < 10)
    return kFirst[i];
  if (i >= 250)
    return entityColorPack(kGrey[i - 250], kGrey[i - 250], kGrey[i - 250]);
  const int hue = i / 10 - 1;
  const int v = kShade[(i % 10) / 2];
  const int m = (i % 2) ? v / 2 : 0;
  const int step = hue % 4;
  // Both terms are non-negative, so integer division truncates as the rule asks.
  const int up = m + (v - m) * step / 4;
  const int down = m + (v - m) * (4 - step) / 4;
  switch (hue / 4) {
  case 0:
    return entityColorPack(v, up, m);
  case 1:
    return entityColorPack(down, v, m);
  case 2:
    return entityColorPack(m, v, up);
  case 3:
    return entityColorPack(m, down, v);
  case 4:
    return entityColorPack(up, m, v);
  default:
    return entityColorPack(v, m, down);
  }
}

struct EntityColorAciTable {
  uint32_t rgb[256];
  constexpr EntityColorAciTable() : rgb() {
    for (int i = 0; i < 256; ++i)
      rgb[i] = entityColorAciEntry(i);
  }
};

constexpr EntityColorAciTable kEntityColorAci;

static_assert(kEntityColorAci.rgb[12] == entityColorPack(204, 0, 0));
static_assert(kEntityColorAci.rgb[21] == entityColorPack(255, 159, 127));
static_assert(kEntityColorAci.rgb[45] == entityColorPack(153, 133, 76));
static_assert(kEntityColorAci.rgb[249] == entityColorPack(76, 38, 47));

bool entityColorMethodValid(uint32_t m) {
  return m >= VyCmEntityColor::kByLayer && m <= VyCmEntityColor::kNone && m != 0xC6;
}

constexpr uint32_t entityColorWord(uint32_t method, uint32_t value) { return method << 24 | value; }

// The word after a method change; the method is valid.
uint32_t entityColorWithMethod(uint32_t old, uint32_t method) {
  switch (method) {
  case VyCmEntityColor::kByACI: {
    uint32_t index = old & 0xFFFF;
    // A true colour's low bits are no index: the index becomes the nearest one to that colour.
    // Any other value outside 1..255 would be read as a table position later, so it becomes the
    // foreground colour.
    if (old >> 24 == VyCmEntityColor::kByColor)
      index = VyCmEntityColor::lookupAci(static_cast<uint8_t>(old >> 16),
                                         static_cast<uint8_t>(old >> 8), static_cast<uint8_t>(old));
    else if (index < 1 || index > 255)
      index = VyCmEntityColor::kACIforeground;
    return entityColorWord(method, index);
  }
  case VyCmEntityColor::kByPen:
  case VyCmEntityColor::kByDgnIndex:
    return entityColorWord(method, old & 0xFFFF);
  case VyCmEntityColor::kForeground:
    return entityColorWord(VyCmEntityColor::kByACI, VyCmEntityColor::kACIforeground);
  default:
    return entityColorWord(method, 0);
  }
}

// The word for a colour index 0..257.
uint32_t entityColorFromIndex(uint32_t index) {
  switch (index) {
  case VyCmEntityColor::kACIbyBlock:
    return entityColorWord(VyCmEntityColor::kByBlock, 0);
  case VyCmEntityColor::kACIbyLayer:
    return entityColorWord(VyCmEntityColor::kByLayer, 0);
  case VyCmEntityColor::kACInone:
    return entityColorWord(VyCmEntityColor::kNone, 0);
  default:
    return entityColorWord(VyCmEntityColor::kByACI, index);
  }
}

uint32_t entityColorFromDgnIndex(int16_t index) {
  if (index == -2)
    return entityColorWord(VyCmEntityColor::kByBlock, 0);
  if (index == -1)
    return entityColorWord(VyCmEntityColor::kByLayer, 0);
  return entityColorWord(VyCmEntityColor::kByDgnIndex, static_cast<uint16_t>(index));
}

} // namespace

VyCmEntityColor::VyCmEntityColor(ColorMethod method) : m_word(0) { setColorMethod(m_word, method); }

void VyCmEntityColor::setColorMethod(uint32_t& word, uint8_t method) {
  if (!entityColorMethodValid(method))
    throw VyError(eInvalidInput);
  word = entityColorWithMethod(word, method);
}

void VyCmEntityColor::setColor(uint32_t& word, uint32_t packed) {
  const uint32_t method = packed >> 24;
  if (!entityColorMethodValid(method))
    throw VyError(eInvalidInput);
  const uint32_t low16 = packed & 0xFFFF;
  switch (method) {
  case kByColor:
    word = entityColorWord(method, packed & 0xFFFFFF);
    break;
  case kByACI:
    if (low16 > kACInone)
      throw VyError(eInvalidInput);
    word = entityColorFromIndex(low16);
    break;
  case kByPen:
    word = entityColorWord(method, low16);
    break;
  case kByDgnIndex:
    word = entityColorFromDgnIndex(static_cast<int16_t>(low16));
    break;
  default:
    word = entityColorWithMethod(word, method);
    break;
  }
}

void VyCmEntityColor::setColorIndex(uint32_t& word, int16_t index) {
  const uint32_t i = static_cast<uint16_t>(index);
  if (i > kACInone)
    throw VyError(eInvalidInput);
  word = entityColorFromIndex(i);
}

void VyCmEntityColor::setColorFromDgnIndex(uint32_t& word, int16_t index) {
  word = entityColorFromDgnIndex(index);
}

int16_t VyCmEntityColor::colorIndex(const uint32_t& word) {
  switch (word >> 24) {
  case kByLayer:
    return kACIbyLayer;
  case kByBlock:
    return kACIbyBlock;
  case kByColor:
    return lookupAci(static_cast<uint8_t>(word >> 16), static_cast<uint8_t>(word >> 8),
                     static_cast<uint8_t>(word));
  case kByACI:
  case kByDgnIndex: {
    // A word read from elsewhere may hold any 16 bits; callers index tables with the answer.
    const uint32_t index = word & 0xFFFF;
    return index <= kACInone ? static_cast<int16_t>(index) : int16_t(kACIforeground);
  }
  case kByPen:
  case kForeground:
    return kACIforeground;
  case kNone:
    return kACInone;
  default:
    return 0;
  }
}

uint32_t VyCmEntityColor::lookupRgb(uint8_t index) { return kEntityColorAci.rgb[index]; }

uint8_t VyCmEntityColor::lookupAci(uint8_t red, uint8_t green, uint8_t blue) {
  return nearestIndex(uint32_t(blue) << 16 | uint32_t(green) << 8 | red);
}

uint8_t VyCmEntityColor::nearestIndex(uint32_t colorRef) {
  const int r = static_cast<int>(colorRef & 0xFF);
  const int g = static_cast<int>((colorRef >> 8) & 0xFF);
  const int b = static_cast<int>((colorRef >> 16) & 0xFF);
  // Least squared distance over entries 1..255; the first of equal distances wins.
  int best = 1;
  int bestDistance = 0x7FFFFFFF;
  for (int i = 1; i < 256; ++i) {
    const uint32_t e = kEntityColorAci.rgb[i];
    const int dr = static_cast<int>(e >> 16) - r;
    const int dg = static_cast<int>((e >> 8) & 0xFF) - g;
    const int db = static_cast<int>(e & 0xFF) - b;
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
      if (distance == 0)
        break;
    }
  }
  return static_cast<uint8_t>(best);
}
