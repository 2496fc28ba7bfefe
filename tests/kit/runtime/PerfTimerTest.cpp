#include <gtest/gtest.h>

#include <cmath>

#include "kit/runtime/VyPerfTimer.h"

namespace {

// A clock the test moves by hand.
uint32_t g_perfTestTicks = 0;
int64_t g_perfTestCounter = 0;
int64_t g_perfTestFrequency = 1000000; // 0: no high-resolution counter

uint32_t perfTestTicks() { return g_perfTestTicks; }
bool perfTestFrequency(int64_t* frequency) {
  if (g_perfTestFrequency == 0)
    return false;
  *frequency = g_perfTestFrequency;
  return true;
}
int64_t perfTestCounter() { return g_perfTestCounter; }

const VyPerfTimerClock kPerfTestClock = {perfTestTicks, perfTestFrequency, perfTestCounter};

class PerfTimerTest : public ::testing::Test {
protected:
  void SetUp() override {
    g_perfTestTicks = 5000;
    g_perfTestCounter = 1000;
    g_perfTestFrequency = 1000000;
  }
};

TEST_F(PerfTimerTest, HighResolutionStartStop) {
  VyPerfTimer t(kPerfTestClock);
  EXPECT_TRUE(t.isHighResolution());
  EXPECT_FALSE(t.isCounting());
  EXPECT_EQ(t.measuredSeconds(), 0.0);
  EXPECT_EQ(t.liveSeconds(), 0.0);

  t.startCounting();
  EXPECT_TRUE(t.isCounting());
  g_perfTestCounter += 500000;
  g_perfTestTicks += 999; // the tick count plays no part
  EXPECT_DOUBLE_EQ(t.liveSeconds(), 0.5);
  EXPECT_EQ(t.liveMilliseconds(), 500u);
  // Measured readings wait for the stop.
  EXPECT_EQ(t.measuredSeconds(), 0.0);
  EXPECT_EQ(t.measuredMilliseconds(), 0u);

  g_perfTestCounter += 1999999;
  t.stopCounting();
  EXPECT_FALSE(t.isCounting());
  EXPECT_DOUBLE_EQ(t.measuredSeconds(), 2.499999);
  EXPECT_EQ(t.measuredMilliseconds(), 2499u); // truncated
  // Live readings are for a running timer only.
  EXPECT_EQ(t.liveSeconds(), 0.0);
  EXPECT_EQ(t.liveMilliseconds(), 0u);
}

TEST_F(PerfTimerTest, RepeatedStartAndStopChangeNothing) {
  VyPerfTimer t(kPerfTestClock);
  t.startCounting();
  g_perfTestCounter += 300000;
  t.startCounting(); // the first start stands
  g_perfTestCounter += 200000;
  t.stopCounting();
  EXPECT_EQ(t.measuredMilliseconds(), 500u);
  g_perfTestCounter += 700000;
  t.stopCounting(); // the old stop stands
  EXPECT_EQ(t.measuredMilliseconds(), 500u);

  // Counts are reset only while stopped.
  t.startCounting();
  t.resetCounts();
  g_perfTestCounter += 100000;
  EXPECT_EQ(t.liveMilliseconds(), 100u);
  t.stopCounting();
  EXPECT_EQ(t.measuredMilliseconds(), 100u);
  t.resetCounts();
  EXPECT_EQ(t.measuredMilliseconds(), 0u);
  EXPECT_EQ(t.measuredSeconds(), 0.0);
}

TEST_F(PerfTimerTest, NoHighResolutionCounterMeansTicks) {
  g_perfTestFrequency = 0;
  VyPerfTimer t(kPerfTestClock);
  EXPECT_FALSE(t.isHighResolution());
  t.startCounting();
  EXPECT_TRUE(t.isCounting());
  g_perfTestTicks += 1234;
  g_perfTestCounter += 999999999; // ignored
  EXPECT_EQ(t.liveMilliseconds(), 1234u);
  EXPECT_DOUBLE_EQ(t.liveSeconds(), 1.234);
  t.stopCounting();
  EXPECT_EQ(t.measuredMilliseconds(), 1234u);
  EXPECT_DOUBLE_EQ(t.measuredSeconds(), 1.234);
}

TEST_F(PerfTimerTest, DiscardHandsOverToTheFallbackUntilPrepare) {
  VyPerfTimer t(kPerfTestClock);
  t.startCounting();
  t.discard();
  EXPECT_FALSE(t.isHighResolution());
  EXPECT_FALSE(t.isCounting());
  t.startCounting();
  g_perfTestTicks += 40;
  g_perfTestCounter += 5000000;
  t.stopCounting();
  EXPECT_EQ(t.measuredMilliseconds(), 40u);

  t.prepare();
  EXPECT_TRUE(t.isHighResolution());
  t.startCounting();
  g_perfTestCounter += 5000;
  t.stopCounting();
  EXPECT_EQ(t.measuredMilliseconds(), 5u);
}

TEST_F(PerfTimerTest, TickTimerAcrossATickCountWrap) {
  g_perfTestTicks = 0xFFFFFF00u;
  VyPerfTimer_ t(kPerfTestClock);
  t.startCounting();
  g_perfTestTicks = 0x100;
  EXPECT_EQ(t.liveMilliseconds(), 0x200u);
  EXPECT_DOUBLE_EQ(t.liveSeconds(), 0.512);
  t.stopCounting();
  EXPECT_EQ(t.measuredMilliseconds(), 0x200u);
  EXPECT_DOUBLE_EQ(t.measuredSeconds(), 0.512);
}

TEST_F(PerfTimerTest, TickTimerAfterDiscardReadsZeroSeconds) {
  VyPerfTimer_ t(kPerfTestClock);
  t.startCounting();
  g_perfTestTicks += 10;
  t.stopCounting();
  t.discard();
  EXPECT_EQ(t.measuredSeconds(), 0.0);
  t.startCounting();
  g_perfTestTicks += 10;
  EXPECT_EQ(t.liveSeconds(), 0.0); // no frequency: no seconds, and never a NaN
  t.prepare();
  EXPECT_FALSE(t.isCounting());
}

// A fast counter over a long interval: the milliseconds are right although the difference times
// 1000 does not fit 64 bits.
TEST_F(PerfTimerTest, MillisecondsOfALongIntervalOnAFastCounter) {
  g_perfTestFrequency = 1000000000000; // 1 THz
  VyPerfTimer t(kPerfTestClock);
  g_perfTestCounter = 0;
  t.startCounting();
  g_perfTestCounter = 10000000000000000; // 10^4 s
  t.stopCounting();
  EXPECT_EQ(t.measuredMilliseconds(), 10000000u);
  EXPECT_DOUBLE_EQ(t.measuredSeconds(), 10000.0);
}

TEST_F(PerfTimerTest, SystemClockTimerThroughTheInterface) {
  VyPerfTimerBase* t = newPerfTimer();
  ASSERT_NE(t, nullptr);
  EXPECT_FALSE(t->isCounting());
  t->startCounting();
  double first = t->liveSeconds();
  double second = t->liveSeconds();
  EXPECT_GE(first, 0.0);
  EXPECT_GE(second, first); // the clock never runs backwards
  t->stopCounting();
  EXPECT_GE(t->measuredSeconds(), 0.0);
  EXPECT_TRUE(std::isfinite(t->measuredSeconds()));
  deletePerfTimer(t);
  deletePerfTimer(nullptr);
}

} // namespace
