#pragma once
// Wall-clock timers: seconds and milliseconds between a start and a stop, or from a start until
// now. VyPerfTimer uses the high-resolution counter and falls back to the millisecond tick count
// (VyPerfTimer_) when the system has no such counter. Plain objects, one owner at a time.
#include <cstdint>

class VyPerfTimerBase {
public:
  virtual ~VyPerfTimerBase() = default;
  // Counts cleared, frequency known, not running.
  virtual void prepare() = 0;
  // Clears the whole state, frequency included; prepare() makes the timer usable again.
  virtual void discard() = 0;
  // Clears the start and stop counts unless running.
  virtual void resetCounts() = 0;
  // Takes the start count unless already running.
  virtual void startCounting() = 0;
  // Takes the stop count if running.
  virtual void stopCounting() = 0;
  // Between the last start and stop; 0 while running.
  virtual double measuredSeconds() = 0;
  virtual uint32_t measuredMilliseconds() = 0;
  // From the start until now; 0 when not running.
  virtual double liveSeconds() = 0;
  virtual uint32_t liveMilliseconds() = 0;
  virtual bool isCounting() = 0;
};

// Where the timers read the time. The default reads the platform's clocks; tests give their own.
struct VyPerfTimerClock {
  // Milliseconds, wrapping at 2^32.
  uint32_t (*tickCount)();
  // False when there is no high-resolution counter.
  bool (*counterFrequency)(int64_t* frequency);
  int64_t (*counter)();
};
const VyPerfTimerClock& vyPerfTimerSystemClock();

// The state both timers keep.
struct VyPerfTimerState {
  int64_t startCount = 0;
  int64_t stopCount = 0;
  int64_t frequency = 0;
  bool running = false;
  bool highResolution = false;
};

// The tick-count timer (frequency 1000). Differences are taken modulo 2^32, so an interval that
// spans a wrap of the tick count still reads right.
class VyPerfTimer_ : public VyPerfTimerBase {
public:
  explicit VyPerfTimer_(const VyPerfTimerClock& clock = vyPerfTimerSystemClock());

  void prepare() override;
  void discard() override;
  void resetCounts() override;
  void startCounting() override;
  void stopCounting() override;
  // 0.0 when the frequency is 0 (after discard).
  double measuredSeconds() override;
  uint32_t measuredMilliseconds() override;
  double liveSeconds() override;
  uint32_t liveMilliseconds() override;
  bool isCounting() override;

private:
  const VyPerfTimerClock* m_pClock;
  VyPerfTimerState m_state;
};

// The high-resolution timer; whenever the counter is not in use, every operation is its
// tick-count fallback's.
class VyPerfTimer : public VyPerfTimerBase {
public:
  explicit VyPerfTimer(const VyPerfTimerClock& clock = vyPerfTimerSystemClock());
  ~VyPerfTimer() override;
  VyPerfTimer(const VyPerfTimer&) = delete;
  VyPerfTimer& operator=(const VyPerfTimer&) = delete;

  // Uses the counter when the system reports a frequency, else the fallback.
  void prepare() override;
  // Also switches to the fallback until the next prepare().
  void discard() override;
  void resetCounts() override;
  void startCounting() override;
  void stopCounting() override;
  double measuredSeconds() override;
  uint32_t measuredMilliseconds() override;
  double liveSeconds() override;
  uint32_t liveMilliseconds() override;
  bool isCounting() override;

  bool isHighResolution() const { return m_state.highResolution; }

private:
  const VyPerfTimerClock* m_pClock;
  VyPerfTimerState m_state;
  VyPerfTimer_* m_pFallback;
};

// A prepared VyPerfTimer on the general heap.
VyPerfTimerBase* newPerfTimer();
// Deletes a timer; null is accepted.
void deletePerfTimer(VyPerfTimerBase* timer);
