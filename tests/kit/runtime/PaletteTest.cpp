// The two default palettes and the choice between them.
#include <gtest/gtest.h>

#include "kit/runtime/VyPalette.h"

namespace {

constexpr uint32_t paletteTestRef(int r, int g, int b) {
  return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16;
}

TEST(PaletteTest, FirstRowsAndKnownEntries) {
  const uint32_t* dark = vyDarkBackgroundPalette();
  const uint32_t* light = vyLightBackgroundPalette();
  struct {
    int index;
    uint32_t dark;
    uint32_t light;
  } const cases[] = {
      {0, paletteTestRef(0, 0, 0), paletteTestRef(255, 255, 255)},
      {1, paletteTestRef(255, 0, 0), paletteTestRef(255, 0, 0)},
      {5, paletteTestRef(0, 0, 255), paletteTestRef(0, 0, 255)},
      {7, paletteTestRef(255, 255, 255), paletteTestRef(0, 0, 0)},
      {9, paletteTestRef(192, 192, 192), paletteTestRef(192, 192, 192)},
      {10, paletteTestRef(255, 0, 0), paletteTestRef(255, 0, 0)},
      {12, paletteTestRef(204, 0, 0), paletteTestRef(165, 0, 0)},
      {20, paletteTestRef(255, 63, 0), paletteTestRef(255, 63, 0)},
      {23, paletteTestRef(204, 127, 102), paletteTestRef(165, 103, 82)},
      // Shade 3 of the dark palette is half brightness: 127.5 truncates to 127.
      {16, paletteTestRef(127, 0, 0), paletteTestRef(76, 0, 0)},
      {19, paletteTestRef(76, 38, 38), paletteTestRef(38, 19, 19)},
      {249, paletteTestRef(76, 38, 47), paletteTestRef(38, 19, 23)},
      {250, paletteTestRef(51, 51, 51), paletteTestRef(0, 0, 0)},
      {254, paletteTestRef(214, 214, 214), paletteTestRef(183, 183, 183)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "index " << c.index);
    EXPECT_EQ(dark[c.index], c.dark);
    EXPECT_EQ(light[c.index], c.light);
  }
}

TEST(PaletteTest, GreyRampsRise) {
  // Both ramps grow step by step to their brightest entry at 255, as the dark one ends on white.
  for (const uint32_t* palette : {vyDarkBackgroundPalette(), vyLightBackgroundPalette()}) {
    for (int i = 250; i < 256; ++i) {
      const uint32_t level = palette[i] & 0xFF;
      EXPECT_EQ(palette[i], paletteTestRef(level, level, level)) << i;
      if (i > 250) {
        EXPECT_GT(level, palette[i - 1] & 0xFF) << i;
      }
    }
  }
  EXPECT_EQ(vyDarkBackgroundPalette()[255], paletteTestRef(255, 255, 255));
  EXPECT_EQ(vyLightBackgroundPalette()[255], paletteTestRef(229, 229, 229));
}

TEST(PaletteTest, LightPaletteKeepsHuesInDarkerShades) {
  const uint32_t* dark = vyDarkBackgroundPalette();
  const uint32_t* light = vyLightBackgroundPalette();
  for (int i = 10; i < 250; ++i) {
    SCOPED_TRACE(::testing::Message() << "index " << i);
    for (int shift = 0; shift < 24; shift += 8) {
      const uint32_t d = (dark[i] >> shift) & 0xFF;
      const uint32_t l = (light[i] >> shift) & 0xFF;
      EXPECT_LE(l, d);
      // Off channels stay off; the top byte is always 0.
      if (d == 0) {
        EXPECT_EQ(l, 0u);
      }
    }
    EXPECT_EQ(dark[i] >> 24, 0u);
    EXPECT_EQ(light[i] >> 24, 0u);
  }
}

TEST(PaletteTest, ChoiceByBackground) {
  const uint32_t* dark = vyDarkBackgroundPalette();
  const uint32_t* light = vyLightBackgroundPalette();
  struct {
    uint32_t background;
    const uint32_t* palette;
  } const cases[] = {
      {paletteTestRef(255, 255, 255), light},
      {paletteTestRef(128, 0, 0), light},
      {paletteTestRef(0, 128, 0), light},
      {paletteTestRef(0, 0, 128), light},
      {paletteTestRef(0, 0, 0), dark},
      {paletteTestRef(127, 127, 127), dark},
      {0xFF000000u, dark}, // the top byte is no colour
  };
  for (const auto& c : cases)
    EXPECT_EQ(vyPaletteForBackground(c.background), c.palette) << std::hex << c.background;
}

} // namespace
