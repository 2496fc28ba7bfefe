#pragma once
// The two fixed 256-entry colour-index palettes, for dark and for light backgrounds. Entries are
// colour references: red in the low byte, then green, then blue, the top byte 0.
#include <cstdint>

constexpr int kVyPaletteSize = 256;

// The palette for dark backgrounds: the colour-index colours themselves.
const uint32_t* vyDarkBackgroundPalette();
// The palette for light backgrounds: the same hues in darker shades, index 0 white, 7 black.
const uint32_t* vyLightBackgroundPalette();
// The light-background palette when the background's red, green or blue is 128 or more.
const uint32_t* vyPaletteForBackground(uint32_t backgroundColorRef);
