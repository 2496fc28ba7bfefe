// Colour words: method changes, indices and their bounds, the colour-index table and the nearest
// index of a colour.
#include <gtest/gtest.h>

#include "kit/runtime/VyCmEntityColor.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyPalette.h"

namespace {

using EC = VyCmEntityColor;

constexpr uint32_t kEntityColorThrows = 0xFFFFFFFFu; // expected: refused, word unchanged

struct EntityColorCase {
  uint32_t before;
  uint32_t argument;
  uint32_t after; // or kEntityColorThrows
};

// Runs op on a copy of before; a refusal must leave the word untouched.
template <class Op> void entityColorExpect(const EntityColorCase& c, Op op) {
  SCOPED_TRACE(::testing::Message()
               << std::hex << "word 0x" << c.before << " argument 0x" << c.argument);
  uint32_t word = c.before;
  if (c.after == kEntityColorThrows) {
    try {
      op(word, c.argument);
      ADD_FAILURE() << "no error";
    } catch (const VyError& e) {
      EXPECT_EQ(e.code(), eInvalidInput);
    }
    EXPECT_EQ(word, c.before);
  } else {
    op(word, c.argument);
    EXPECT_EQ(word, c.after);
  }
}

TEST(EntityColorTest, SetColorMethod) {
  const EntityColorCase cases[] = {
      // Refused methods.
      {0xC2123456, 0xC6, kEntityColorThrows},
      {0xC2123456, 0xBF, kEntityColorThrows},
      {0xC2123456, 0xC9, kEntityColorThrows},
      {0xC2123456, 0x00, kEntityColorThrows},
      // Methods without a value clear it: a true colour becomes black.
      {0xC2123456, EC::kByLayer, 0xC0000000},
      {0xC2123456, EC::kByBlock, 0xC1000000},
      {0xC3000005, EC::kByColor, 0xC2000000},
      {0xC2123456, EC::kNone, 0xC8000000},
      // Index methods keep the 16-bit index.
      {0xC300000C, EC::kByPen, 0xC400000C},
      {0xC4003456, EC::kByDgnIndex, 0xC7003456},
      {0xC2123456, EC::kByPen, 0xC4003456},
      {0xC400000C, EC::kByACI, 0xC300000C},
      {0xC70000FF, EC::kByACI, 0xC30000FF},
      // kByACI never keeps a value that is no colour index 1..255.
      {0xC4003456, EC::kByACI, 0xC3000007},
      {0xC7000100, EC::kByACI, 0xC3000007},
      {0xC3000105, EC::kByACI, 0xC3000007},
      {0xC0000000, EC::kByACI, 0xC3000007},
      // A true colour becomes its nearest index.
      {0xC2FF0000, EC::kByACI, 0xC3000001},
      {0xC2CC0000, EC::kByACI, 0xC300000C},
      {0xC2123456, EC::kByACI, 0xC3000000u | EC::lookupAci(0x12, 0x34, 0x56)},
      // The foreground is stored as index 7.
      {0xC2123456, EC::kForeground, 0xC3000007},
  };
  for (const EntityColorCase& c : cases)
    entityColorExpect(
        c, [](uint32_t& w, uint32_t a) { EC::setColorMethod(w, static_cast<uint8_t>(a)); });
}

TEST(EntityColorTest, ByAciFromTrueColourNeverLeavesTheTable) {
  // Every true colour whose low 16 bits are no index yields a usable index.
  for (uint32_t rgb : {0x123456u, 0x00FFFFu, 0xFFFFFFu, 0x000105u, 0x000000u}) {
    uint32_t word = 0xC2000000u | rgb;
    EC::setColorMethod(word, EC::kByACI);
    const int16_t index = EC::colorIndex(word);
    EXPECT_GE(index, 1);
    EXPECT_LE(index, 255);
  }
}

TEST(EntityColorTest, SetColorIndex) {
  const EntityColorCase cases[] = {
      {0xC2123456, 0, 0xC1000000},
      {0xC2123456, 1, 0xC3000001},
      {0xC2123456, 255, 0xC30000FF},
      {0xC2123456, 256, 0xC0000000},
      {0xC2123456, 257, 0xC8000000},
      {0xC2123456, 258, kEntityColorThrows},
      {0xC2123456, 0x7FFF, kEntityColorThrows},
      {0xC2123456, 0xFFFF, kEntityColorThrows}, // -1
      {0xC2123456, 0x8000, kEntityColorThrows}, // most negative
  };
  for (const EntityColorCase& c : cases)
    entityColorExpect(
        c, [](uint32_t& w, uint32_t a) { EC::setColorIndex(w, static_cast<int16_t>(a)); });
}

TEST(EntityColorTest, SetColor) {
  const EntityColorCase cases[] = {
      {0xC0000000, 0xC2123456, 0xC2123456},
      {0xC0000000, 0xC3000005, 0xC3000005},
      {0xC0000000, 0xC3000000, 0xC1000000},
      {0xC0000000, 0xC3000100, 0xC0000000},
      {0xC0000000, 0xC3000101, 0xC8000000},
      {0xC0000000, 0xC3120005, 0xC3000005}, // bits 16..23 of an index word are not kept
      {0xC400000C, 0xC40A0010, 0xC4000010},
      {0xC0000000, 0xC7000005, 0xC7000005},
      {0xC0000000, 0xC700FFFE, 0xC1000000}, // DGN -2
      {0xC0000000, 0xC700FFFF, 0xC0000000}, // DGN -1
      {0xC2123456, 0xC0ABCDEF, 0xC0000000},
      {0xC2123456, 0xC1000001, 0xC1000000},
      {0xC2123456, 0xC8000001, 0xC8000000},
      {0xC2123456, 0xC5000003, 0xC3000007},
      // Refusals leave the word untouched, an index above 257 included.
      {0xC2123456, 0xC6000000, kEntityColorThrows},
      {0xC2123456, 0xBF000000, kEntityColorThrows},
      {0xC2123456, 0xC9000000, kEntityColorThrows},
      {0xC2123456, 0x00123456, kEntityColorThrows},
      {0xC2123456, 0xC3000102, kEntityColorThrows},
      {0xC2123456, 0xC300FFFF, kEntityColorThrows},
  };
  for (const EntityColorCase& c : cases)
    entityColorExpect(c, [](uint32_t& w, uint32_t a) { EC::setColor(w, a); });
}

TEST(EntityColorTest, SetColorFromDgnIndex) {
  const EntityColorCase cases[] = {
      {0xC2123456, 0xFFFE, 0xC1000000}, {0xC2123456, 0xFFFF, 0xC0000000},
      {0xC2123456, 5, 0xC7000005},      {0xC2123456, 0, 0xC7000000},
      {0xC2123456, 0xFFFD, 0xC700FFFD}, {0xC2123456, 0x7FFF, 0xC7007FFF},
  };
  for (const EntityColorCase& c : cases)
    entityColorExpect(
        c, [](uint32_t& w, uint32_t a) { EC::setColorFromDgnIndex(w, static_cast<int16_t>(a)); });
}

TEST(EntityColorTest, ColorIndexOfEveryMethod) {
  struct {
    uint32_t word;
    int16_t index;
  } const cases[] = {
      {0xC0000000, 256},
      {0xC0123456, 256},
      {0xC1000000, 0},
      {0xC2FF0000, 1},
      {0xC2FFFFFF, 7},
      {0xC20000FF, 5},
      {0xC3000005, 5},
      {0xC30000FF, 255},
      {0xC3000100, 256},
      {0xC3000101, 257},
      // Stored indices beyond 257 would run off the 256-entry table: they read as 7.
      {0xC3000105, 7},
      {0xC3003456, 7},
      {0xC300FFFF, 7},
      {0xC7000005, 5},
      {0xC700FFFD, 7},
      {0xC400000C, 7},
      {0xC5000000, 7},
      {0xC8000000, 257},
      {0xC6000000, 0},
      {0x00000000, 0},
      {0xFF000001, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << "word 0x" << c.word);
    EXPECT_EQ(EC::colorIndex(c.word), c.index);
  }
}

TEST(EntityColorTest, TableEntries) {
  struct {
    uint8_t index;
    uint32_t rgb;
  } const cases[] = {
      {0, 0x000000},   {1, 0xFF0000},   {2, 0xFFFF00},   {3, 0x00FF00},   {4, 0x00FFFF},
      {5, 0x0000FF},   {6, 0xFF00FF},   {7, 0xFFFFFF},   {8, 0x808080},   {9, 0xC0C0C0},
      {10, 0xFF0000},  {11, 0xFF7F7F},  {12, 0xCC0000},  {21, 0xFF9F7F},  {30, 0xFF7F00},
      {45, 0x99854C},  {249, 0x4C262F}, {250, 0x333333}, {251, 0x5B5B5B}, {252, 0x848484},
      {253, 0xADADAD}, {254, 0xD6D6D6}, {255, 0xFFFFFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "index " << int(c.index));
    EXPECT_EQ(EC::lookupRgb(c.index), c.rgb);
  }
}

TEST(EntityColorTest, RoundTripOverTheWholeTable) {
  for (int i = 1; i < 256; ++i) {
    SCOPED_TRACE(::testing::Message() << "index " << i);
    const uint32_t rgb = EC::lookupRgb(static_cast<uint8_t>(i));
    const uint8_t r = static_cast<uint8_t>(rgb >> 16);
    const uint8_t g = static_cast<uint8_t>(rgb >> 8);
    const uint8_t b = static_cast<uint8_t>(rgb);
    const uint8_t found = EC::lookupAci(r, g, b);
    // Exact colours are found again; of equal entries the lowest index wins.
    EXPECT_EQ(EC::lookupRgb(found), rgb);
    EXPECT_LE(found, i);
    EXPECT_EQ(EC::nearestIndex(uint32_t(b) << 16 | uint32_t(g) << 8 | r), found);
    // A true colour word reads as that index.
    EXPECT_EQ(EC::colorIndex(0xC2000000u | rgb), found);
  }
  // Known duplicates resolve to the first entry.
  EXPECT_EQ(EC::lookupAci(255, 0, 0), 1);
  EXPECT_EQ(EC::lookupAci(255, 255, 255), 7);
  EXPECT_EQ(EC::lookupAci(255, 255, 0), 2);
}

TEST(EntityColorTest, TableMatchesTheDarkBackgroundPalette) {
  const uint32_t* palette = vyDarkBackgroundPalette();
  for (int i = 0; i < 256; ++i) {
    SCOPED_TRACE(::testing::Message() << "index " << i);
    const uint32_t rgb = EC::lookupRgb(static_cast<uint8_t>(i));
    const uint32_t ref = (rgb >> 16) | (rgb & 0xFF00) | (rgb & 0xFF) << 16;
    EXPECT_EQ(palette[i], ref);
  }
}

TEST(EntityColorTest, NearestIndexOfColoursOffTheTable) {
  EXPECT_EQ(EC::lookupAci(250, 5, 5), 1);
  // Black itself is left out (entry 0): the darkest reds tie with greens; red comes first.
  EXPECT_EQ(EC::lookupAci(0, 0, 0), 18);
  EXPECT_EQ(EC::lookupAci(50, 50, 52), 250);
  // The top byte of a colour reference plays no part.
  EXPECT_EQ(EC::nearestIndex(0xFF0000FF), 1);
}

TEST(EntityColorTest, MemberForms) {
  EC color;
  EXPECT_TRUE(color.isByLayer());
  color.setRGB(0x12, 0x34, 0x56);
  EXPECT_TRUE(color.isByColor());
  EXPECT_EQ(color.color(), 0xC2123456u);
  EXPECT_EQ(color.red(), 0x12);
  EXPECT_EQ(color.blue(), 0x56);
  color.setColorMethod(EC::kForeground);
  EXPECT_EQ(color.color(), 0xC3000007u);
  EXPECT_EQ(color.colorIndex(), 7);
  EXPECT_THROW(color.setColorIndex(-1), VyError);
  EXPECT_EQ(color.color(), 0xC3000007u);
  color.setColorFromDgnIndex(-2);
  EXPECT_TRUE(color.isByBlock());
  EXPECT_EQ(EC(EC::kNone).color(), 0xC8000000u);
  EXPECT_EQ(EC(1, 2, 3), EC(EC(1, 2, 3)));
  EXPECT_THROW(EC(static_cast<EC::ColorMethod>(0xC6)), VyError);
}

} // namespace
