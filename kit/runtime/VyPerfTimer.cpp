#include "kit/runtime/VyPerfTimer.h"

#include "platform/PlSystem.h"

namespace {

uint32_t perfTimerSystemTicks() { return plTickCount(); }

bool perfTimerSystemFrequency(int64_t* frequency) {
  const int64_t f = plPerformanceFrequency();
  if (f <= 0)
    return false;
  *frequency = f;
  return true;
}

int64_t perfTimerSystemCounter() { return plPerformanceCounter(); }

constexpr VyPerfTimerClock kPerfTimerSystemClock = {perfTimerSystemTicks, perfTimerSystemFrequency,
                                                    perfTimerSystemCounter};

// Counter units to whole milliseconds, truncated toward zero, without overflowing the product.
int64_t perfTimerUnitsToMs(int64_t units, int64_t frequency) {
  if (frequency <= 0)
    return 0;
  return units / frequency * 1000 + units % frequency * 1000 / frequency;
}

} // namespace

const VyPerfTimerClock& vyPerfTimerSystemClock() { return kPerfTimerSystemClock; }

// ---- Tick-count timer --------------------------------------------------------------------------

VyPerfTimer_::VyPerfTimer_(const VyPerfTimerClock& clock) : m_pClock(&clock) { prepare(); }

void VyPerfTimer_::prepare() {
  m_state.startCount = 0;
  m_state.stopCount = 0;
  m_state.frequency = 1000;
  m_state.running = false;
}

void VyPerfTimer_::discard() {
  prepare();
  m_state.frequency = 0;
}

void VyPerfTimer_::resetCounts() {
  if (!m_state.running) {
    m_state.startCount = 0;
    m_state.stopCount = 0;
  }
}

void VyPerfTimer_::startCounting() {
  if (!m_state.running) {
    m_state.startCount = m_pClock->tickCount();
    m_state.running = true;
  }
}

void VyPerfTimer_::stopCounting() {
  if (m_state.running) {
    m_state.stopCount = m_pClock->tickCount();
    m_state.running = false;
  }
}

double VyPerfTimer_::measuredSeconds() {
  if (m_state.running || m_state.frequency == 0)
    return 0.0;
  return static_cast<double>(measuredMilliseconds()) / static_cast<double>(m_state.frequency);
}

uint32_t VyPerfTimer_::measuredMilliseconds() {
  if (m_state.running)
    return 0;
  return static_cast<uint32_t>(m_state.stopCount) - static_cast<uint32_t>(m_state.startCount);
}

double VyPerfTimer_::liveSeconds() {
  if (!m_state.running || m_state.frequency == 0)
    return 0.0;
  return static_cast<double>(liveMilliseconds()) / static_cast<double>(m_state.frequency);
}

uint32_t VyPerfTimer_::liveMilliseconds() {
  if (!m_state.running)
    return 0;
  return m_pClock->tickCount() - static_cast<uint32_t>(m_state.startCount);
}

bool VyPerfTimer_::isCounting() { return m_state.running; }

// ---- High-resolution timer ---------------------------------------------------------------------

VyPerfTimer::VyPerfTimer(const VyPerfTimerClock& clock)
    : m_pClock(&clock), m_pFallback(new VyPerfTimer_(clock)) {
  prepare();
}

VyPerfTimer::~VyPerfTimer() {
  if (m_state.highResolution)
    discard();
  else
    m_pFallback->discard();
  delete m_pFallback;
}

void VyPerfTimer::prepare() {
  int64_t frequency = 0;
  if (m_pClock->counterFrequency(&frequency) && frequency > 0) {
    m_state.startCount = 0;
    m_state.stopCount = 0;
    m_state.frequency = frequency;
    m_state.running = false;
    m_state.highResolution = true;
  } else {
    m_state.highResolution = false;
    m_pFallback->prepare();
  }
}

void VyPerfTimer::discard() {
  if (!m_state.highResolution)
    return m_pFallback->discard();
  m_state = VyPerfTimerState();
}

void VyPerfTimer::resetCounts() {
  if (!m_state.highResolution)
    return m_pFallback->resetCounts();
  if (!m_state.running) {
    m_state.startCount = 0;
    m_state.stopCount = 0;
  }
}

void VyPerfTimer::startCounting() {
  if (!m_state.highResolution)
    return m_pFallback->startCounting();
  if (!m_state.running) {
    m_state.startCount = m_pClock->counter();
    m_state.running = true;
  }
}

void VyPerfTimer::stopCounting() {
  if (!m_state.highResolution)
    return m_pFallback->stopCounting();
  if (m_state.running) {
    m_state.stopCount = m_pClock->counter();
    m_state.running = false;
  }
}

double VyPerfTimer::measuredSeconds() {
  if (!m_state.highResolution)
    return m_pFallback->measuredSeconds();
  if (m_state.running)
    return 0.0;
  return static_cast<double>(m_state.stopCount - m_state.startCount) /
         static_cast<double>(m_state.frequency);
}

uint32_t VyPerfTimer::measuredMilliseconds() {
  if (!m_state.highResolution)
    return m_pFallback->measuredMilliseconds();
  if (m_state.running)
    return 0;
  return static_cast<uint32_t>(
      perfTimerUnitsToMs(m_state.stopCount - m_state.startCount, m_state.frequency));
}

double VyPerfTimer::liveSeconds() {
  if (!m_state.highResolution)
    return m_pFallback->liveSeconds();
  if (!m_state.running)
    return 0.0;
  return static_cast<double>(m_pClock->counter() - m_state.startCount) /
         static_cast<double>(m_state.frequency);
}

uint32_t VyPerfTimer::liveMilliseconds() {
  if (!m_state.highResolution)
    return m_pFallback->liveMilliseconds();
  if (!m_state.running)
    return 0;
  return static_cast<uint32_t>(
      perfTimerUnitsToMs(m_pClock->counter() - m_state.startCount, m_state.frequency));
}

bool VyPerfTimer::isCounting() {
  if (!m_state.highResolution)
    return m_pFallback->isCounting();
  return m_state.running;
}

// ---- Creation -----------------------------------------------------------------------------------

VyPerfTimerBase* newPerfTimer() { return new VyPerfTimer(); }

void deletePerfTimer(VyPerfTimerBase* timer) { delete timer; }
