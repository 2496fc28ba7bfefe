#include "kit/database/styles/VyDbLineWeight.h"

#include <gtest/gtest.h>

#include "tests/kit/runtime/RuntimeTestSupport.h"

namespace {

// Code -> lineweight as files store it.
const int16_t kLineWeightTestTable[32] = {0,   5,   9,  13, 15, 18, 20,  25,  30,  35,  40,
                                          50,  53,  60, 70, 80, 90, 100, 106, 120, 140, 158,
                                          200, 211, 0,  0,  0,  0,  -1,  -1,  -2,  -3};

} // namespace

TEST(DbLineWeightCodes, EveryCodeReadsItsLineweight) {
  for (int32_t code = 0; code < 32; ++code)
    EXPECT_EQ(vyDbLineweightFromCode(code), kLineWeightTestTable[code]) << code;
}

TEST(DbLineWeightCodes, CodesOutsideTheTableReadAsByLayer) {
  for (int32_t code : {32, 200, 255, 256, -1, -200})
    EXPECT_EQ(vyDbLineweightFromCode(code), -1) << code;
}

TEST(DbLineWeightCodes, EveryValidLineweightWritesTheFirstCodeThatHoldsIt) {
  for (int32_t code = 0; code < 24; ++code)
    EXPECT_EQ(vyDbCodeFromLineweight(kLineWeightTestTable[code]), code);
  EXPECT_EQ(vyDbCodeFromLineweight(0), 0);
  EXPECT_EQ(vyDbCodeFromLineweight(-1), 29);
  EXPECT_EQ(vyDbCodeFromLineweight(-2), 30);
  EXPECT_EQ(vyDbCodeFromLineweight(-3), 31);
  // Both by-layer codes read back as -1, which writes as 29.
  EXPECT_EQ(vyDbLineweightFromCode(28), -1);
  EXPECT_EQ(vyDbCodeFromLineweight(vyDbLineweightFromCode(28)), 29);
}

TEST(DbLineWeightCodes, LineweightsOutsideTheTable) {
  for (int32_t lw : {7, 1, 212, 1000, -4, -100}) {
    EXPECT_EQ(vyDbCodeFromLineweight(lw), -1) << lw;
    EXPECT_FALSE(vyDbIsValidLineweight(lw)) << lw;
    EXPECT_EQ(vyTestErrorCode([&] { vyDbCodeFromLineweightChecked(lw); }), eInvalidInput) << lw;
  }
  EXPECT_TRUE(vyDbIsValidLineweight(211));
  EXPECT_TRUE(vyDbIsValidLineweight(-3));
  EXPECT_EQ(vyDbCodeFromLineweightChecked(211), 23);
  EXPECT_EQ(vyDbCodeFromLineweightChecked(-1), 29);
}

TEST(DbLineWeightCodes, NearestLineweight) {
  struct Case {
    int32_t in;
    int16_t nearest;
  };
  const Case cases[] = {
      {0, 0},     {1, 0},     {3, 5},        {7, 5}, // halfway between 5 and 9: the thinner
      {8, 9},     {52, 53},   {51, 50},      {104, 106}, {103, 100}, {185, 200},
      {206, 211}, {212, 211}, {100000, 211}, {-1, -1},   {-2, -2},   {-3, -3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vyDbNearestLineweight(c.in), c.nearest) << c.in;
    const uint8_t code = vyDbCodeFromNearestLineweight(c.in);
    EXPECT_LT(code, 32) << c.in;
    EXPECT_EQ(vyDbLineweightFromCode(code), c.nearest) << c.in;
  }
  for (int32_t lw : {-4, -1000})
    EXPECT_EQ(vyTestErrorCode([&] { vyDbNearestLineweight(lw); }), eInvalidInput) << lw;
}
