#include "kit/runtime/VyPalette.h"

namespace {

constexpr uint32_t paletteRef(int r, int g, int b) {
  return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16;
}

constexpr uint32_t paletteGrey(int level) { return paletteRef(level, level, level); }

// Rows 10..249: row 10 + 10 h + 2 k is hue h (24 hues, six sectors of four steps between the
// primaries red, yellow, green, cyan, blue, magenta) at shade k, the row after it its pale form.
// Shades are percentages of full brightness; the arithmetic stays in integers so that the
// truncation is that of the exact products.
constexpr uint32_t paletteRuleEntry(int row, const int (&shadePercent)[5]) {
  // Which channels are on in each primary, in sector order and back to red.
  constexpr bool kPrimary[7][3] = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 1, 1},
                                   {0, 0, 1}, {1, 0, 1}, {1, 0, 0}};
  const int hue = (row - 10) / 10;
  const int shade = ((row - 10) % 10) / 2;
  const bool pale = (row % 2) != 0;
  const int sector = hue / 4;
  const int step = hue % 4;
  const int scaled = 255 * shadePercent[shade]; // brightness x 100
  int channel[3] = {};
  for (int c = 0; c < 3; ++c) {
    const bool first = kPrimary[sector][c];
    const bool second = kPrimary[sector + 1][c];
    // The channel's fraction in quarters.
    const int quarters = first ? (second ? 4 : 4 - step) : (second ? step : 0);
    channel[c] = pale ? scaled * (4 + quarters) / 800 : scaled * quarters / 400;
  }
  return paletteRef(channel[0], channel[1], channel[2]);
}

struct PaletteTable {
  uint32_t ref[kVyPaletteSize];
  constexpr PaletteTable(const uint32_t (&first)[10], const int (&shadePercent)[5],
                         const int (&greys)[6])
      : ref() {
    for (int i = 0; i < 10; ++i)
      ref[i] = first[i];
    for (int i = 10; i < 250; ++i)
      ref[i] = paletteRuleEntry(i, shadePercent);
    for (int i = 0; i < 6; ++i)
      ref[250 + i] = paletteGrey(greys[i]);
  }
};

constexpr uint32_t kPaletteDarkFirst[10] = {paletteRef(0, 0, 0),     paletteRef(255, 0, 0),
                                            paletteRef(255, 255, 0), paletteRef(0, 255, 0),
                                            paletteRef(0, 255, 255), paletteRef(0, 0, 255),
                                            paletteRef(255, 0, 255), paletteRef(255, 255, 255),
                                            paletteGrey(128),        paletteGrey(192)};
constexpr uint32_t kPaletteLightFirst[10] = {paletteRef(255, 255, 255), paletteRef(255, 0, 0),
                                             paletteRef(255, 255, 0),   paletteRef(0, 255, 0),
                                             paletteRef(0, 255, 255),   paletteRef(0, 0, 255),
                                             paletteRef(255, 0, 255),   paletteRef(0, 0, 0),
                                             paletteGrey(128),          paletteGrey(192)};
constexpr int kPaletteDarkShades[5] = {100, 80, 60, 50, 30};
constexpr int kPaletteLightShades[5] = {100, 65, 50, 30, 15};
// Both grey ramps rise in five equal steps, truncated: 51 to 255, and 0 to 229 on light
// backgrounds.
constexpr int kPaletteDarkGreys[6] = {51, 91, 132, 173, 214, 255};
constexpr int kPaletteLightGreys[6] = {0, 45, 91, 137, 183, 229};

constexpr PaletteTable kPaletteDark(kPaletteDarkFirst, kPaletteDarkShades, kPaletteDarkGreys);
constexpr PaletteTable kPaletteLight(kPaletteLightFirst, kPaletteLightShades, kPaletteLightGreys);

static_assert(kPaletteDark.ref[12] == paletteRef(204, 0, 0));
static_assert(kPaletteLight.ref[12] == paletteRef(165, 0, 0));
static_assert(kPaletteDark.ref[23] == paletteRef(204, 127, 102));
static_assert(kPaletteLight.ref[23] == paletteRef(165, 103, 82));

} // namespace

const uint32_t* vyDarkBackgroundPalette() { return kPaletteDark.ref; }

const uint32_t* vyLightBackgroundPalette() { return kPaletteLight.ref; }

const uint32_t* vyPaletteForBackground(uint32_t backgroundColorRef) {
  const bool light = (backgroundColorRef & 0xFF) >= 128 ||
                     ((backgroundColorRef >> 8) & 0xFF) >= 128 ||
                     ((backgroundColorRef >> 16) & 0xFF) >= 128;
  return light ? kPaletteLight.ref : kPaletteDark.ref;
}
