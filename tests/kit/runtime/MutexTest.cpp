#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "kit/runtime/VyError.h"
#include "kit/runtime/VyMutex.h"

namespace {

// Runs lock()+unlock() of the mutex on another thread and tells whether that got through within
// the wait. A thread that stays blocked is let go once the caller unlocks.
class MutexTestProbe {
public:
  template <class M> explicit MutexTestProbe(M& mutex) {
    std::shared_ptr<std::promise<void>> entered = std::make_shared<std::promise<void>>();
    m_entered = entered->get_future();
    m_thread = std::thread([&mutex, entered] {
      mutex.lock();
      entered->set_value();
      mutex.unlock();
    });
  }
  ~MutexTestProbe() {
    if (m_thread.joinable())
      m_thread.join();
  }
  bool enteredWithin(std::chrono::milliseconds wait) {
    return m_entered.wait_for(wait) == std::future_status::ready;
  }

private:
  std::future<void> m_entered;
  std::thread m_thread;
};

constexpr std::chrono::milliseconds kMutexTestShort{100};
constexpr std::chrono::milliseconds kMutexTestLong{10000};

class MutexTest : public ::testing::Test {
protected:
  void SetUp() override { resetCounter(); }
  void TearDown() override { resetCounter(); }
  static void resetCounter() {
    vyThreadsCounter().setThreadCount(1);
    vyThreadsCounter().setThreadService(nullptr);
    vyThreadsCounter().setStartThreadFunc(nullptr);
    vyThreadsCounterFreeAttributes();
  }
};

TEST_F(MutexTest, MutexExcludesOtherThreadsAndNests) {
  VyMutex m;
  m.lock();
  m.lock(); // re-entrant
  MutexTestProbe probe(m);
  EXPECT_FALSE(probe.enteredWithin(kMutexTestShort));
  m.unlock();
  EXPECT_FALSE(probe.enteredWithin(kMutexTestShort));
  m.unlock();
  EXPECT_TRUE(probe.enteredWithin(kMutexTestLong));
}

TEST_F(MutexTest, AutoLockUnlocksWhenAnErrorLeaves) {
  VyMutex m;
  try {
    VyMutexAutoLock<VyMutex> guard(m);
    throw std::runtime_error("leave");
  } catch (const std::runtime_error&) {
  }
  MutexTestProbe probe(m);
  EXPECT_TRUE(probe.enteredWithin(kMutexTestLong));
}

TEST_F(MutexTest, AuxNeverCreatesItsLockWhileOneThreadIsCounted) {
  VyMutexAux m;
  m.lock();
  m.lock();
  m.unlock();
  m.unlock();
  m.unlock(); // unbalanced: nothing to release
  { VyMutexAutoLock<VyMutexAux> guard(m); }
  EXPECT_FALSE(m.isCreated());
}

TEST_F(MutexTest, AuxLocksWhileSeveralThreadsAreCounted) {
  vyThreadsCounter().setThreadCount(2);
  VyMutexAux m;
  m.lock();
  EXPECT_TRUE(m.isCreated());
  m.lock();
  MutexTestProbe probe(m);
  EXPECT_FALSE(probe.enteredWithin(kMutexTestShort));
  m.unlock();
  EXPECT_FALSE(probe.enteredWithin(kMutexTestShort));
  m.unlock();
  EXPECT_TRUE(probe.enteredWithin(kMutexTestLong));
}

TEST_F(MutexTest, AuxStaysBalancedWhenTheCountFallsWhileHeld) {
  vyThreadsCounter().setThreadCount(2);
  VyMutexAux m;
  m.lock();
  vyThreadsCounter().setThreadCount(1);
  m.lock(); // the holder nests whatever the count
  m.unlock();
  vyThreadsCounter().setThreadCount(2);
  {
    MutexTestProbe probe(m);
    EXPECT_FALSE(probe.enteredWithin(kMutexTestShort));
    vyThreadsCounter().setThreadCount(1);
    m.unlock(); // releases although the count is 1 again
    vyThreadsCounter().setThreadCount(2);
    EXPECT_TRUE(probe.enteredWithin(kMutexTestLong));
  }
}

TEST_F(MutexTest, AuxUnlockWithoutHoldingIsHarmlessWhenTheCountRises) {
  VyMutexAux m;
  m.lock(); // skipped: one thread
  vyThreadsCounter().setThreadCount(3);
  m.unlock(); // must not release a lock this thread does not hold
  MutexTestProbe probe(m);
  EXPECT_TRUE(probe.enteredWithin(kMutexTestLong));
  m.lock();
  m.unlock();
}

// ---- Threads counter ----------------------------------------------------------------------------

std::atomic<int> g_mutexTestStartCalls{0};
std::atomic<int> g_mutexTestFuncCalls{0};

void mutexTestFunc(void* arg) {
  ++g_mutexTestFuncCalls;
  *static_cast<int*>(arg) += 1;
}
void mutexTestStart(VyThreadFunc, void*) { ++g_mutexTestStartCalls; }

class MutexTestService : public VyThreadRunService {
public:
  int calls = 0;
  void runFunction(VyThreadFunc fn, void*) override {
    EXPECT_EQ(fn, &mutexTestFunc);
    ++calls;
  }
};

TEST_F(MutexTest, RunChoosesInlineServiceOrStartFunction) {
  enum Handler { kNone, kService, kStart };
  struct Case {
    int32_t count;
    bool runInline;
    Handler handler;
    bool handedOver;
    int inlineCalls;
  };
  const Case cases[] = {
      {1, true, kNone, false, 1},    {1, false, kNone, false, 0},  {1, true, kService, false, 1},
      {1, false, kService, true, 0}, {2, true, kService, true, 0}, {2, true, kStart, true, 0},
      {2, true, kNone, false, 1},    {2, false, kNone, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " " << c.runInline << " " << c.handler);
    MutexTestService service;
    vyThreadsCounter().setThreadCount(c.count);
    vyThreadsCounter().setThreadService(c.handler == kService ? &service : nullptr);
    vyThreadsCounter().setStartThreadFunc(c.handler == kStart ? &mutexTestStart : nullptr);
    g_mutexTestStartCalls = 0;
    g_mutexTestFuncCalls = 0;
    int arg = 0;
    EXPECT_EQ(vyThreadsCounterRun(&mutexTestFunc, &arg, c.runInline), c.handedOver);
    EXPECT_EQ(arg, c.inlineCalls);
    EXPECT_EQ(service.calls + g_mutexTestStartCalls.load(), c.handedOver ? 1 : 0);
    vyThreadsCounter().setThreadService(nullptr);
  }
}

TEST_F(MutexTest, ThreadCountNeverFallsBelowOne) {
  vyThreadsCounter().setThreadCount(0);
  EXPECT_EQ(vyThreadsCounter().threadCount(), 1);
  vyThreadsCounter().setThreadCount(5);
  EXPECT_EQ(vyThreadsCounter().threadCount(), 5);
}

class MutexTestReactor : public ThreadsCounterReactor {
public:
  explicit MutexTestReactor(std::vector<std::string>* log, const char* name)
      : m_log(log), m_name(name) {}
  int refs = 0;
  std::function<void()> onStarted;

  void addReference() override { ++refs; }
  void releaseReference() override { --refs; }
  void onThreadsStarted(uint32_t count, const uint32_t* ids, uint32_t attributes) override {
    record("started", count, ids, attributes);
    if (onStarted)
      onStarted();
  }
  void onThreadsStopped(uint32_t count, const uint32_t* ids, uint32_t attributes) override {
    record("stopped", count, ids, attributes);
  }
  void onThreadEnter(uint32_t id, uint32_t attributes) override {
    m_log->push_back(m_name + " enter " + std::to_string(id) + " " + std::to_string(attributes));
  }
  void onThreadExit(uint32_t id, uint32_t attributes) override {
    m_log->push_back(m_name + " exit " + std::to_string(id) + " " + std::to_string(attributes));
  }

private:
  void record(const char* what, uint32_t count, const uint32_t* ids, uint32_t attributes) {
    std::string s = m_name + " " + what;
    for (uint32_t i = 0; i < count; ++i)
      s += " " + std::to_string(ids[i]);
    m_log->push_back(s + " bits " + std::to_string(attributes));
  }
  std::vector<std::string>* m_log;
  std::string m_name;
};

VyResult mutexTestErrorCode(const std::function<void()>& f) {
  try {
    f();
  } catch (const VyError& e) {
    return e.code();
  }
  return eOk;
}

TEST_F(MutexTest, ReactorsAreAddedAndRemovedOnce) {
  std::vector<std::string> log;
  MutexTestReactor r(&log, "r");
  EXPECT_TRUE(vyThreadsCounterAddReactor(&r));
  EXPECT_FALSE(vyThreadsCounterAddReactor(&r));
  EXPECT_EQ(r.refs, 1);
  EXPECT_TRUE(vyThreadsCounterRemoveReactor(&r));
  EXPECT_FALSE(vyThreadsCounterRemoveReactor(&r));
  EXPECT_EQ(r.refs, 0);
}

TEST_F(MutexTest, StartedAndStoppedKeepAttributesPerThread) {
  std::vector<std::string> log;
  MutexTestReactor r(&log, "r");
  vyThreadsCounterAddReactor(&r);

  const uint32_t none[1] = {0};
  vyThreadsStarted(0, none, 9); // records nothing, still notifies
  EXPECT_EQ(mutexTestErrorCode([] {
              const uint32_t id = 1;
              vyThreadsStopped(1, &id);
            }),
            eNullPtr);

  const uint32_t started[2] = {7, 8};
  vyThreadsStarted(2, started, 5);
  const uint32_t stopA[2] = {8, 99};
  vyThreadsStopped(2, stopA);
  vyThreadsStopped(2, stopA); // 8 already gone
  const uint32_t stopB[1] = {7};
  vyThreadsStopped(1, stopB);
  vyThreadsStopped(0, nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"r started bits 9", "r started 7 8 bits 5",
                                           "r stopped 8 99 bits 5", "r stopped 8 99 bits 0",
                                           "r stopped 7 bits 5", "r stopped bits 0"}));

  vyThreadsCounterFreeAttributes();
  EXPECT_EQ(mutexTestErrorCode([&] { vyThreadsStopped(1, stopB); }), eNullPtr);
  EXPECT_EQ(mutexTestErrorCode([] { vyThreadsStarted(1, nullptr, 0); }), eInvalidInput);
  vyThreadsCounterRemoveReactor(&r);
}

TEST_F(MutexTest, EnterAndExitReportTheCallingThread) {
  // Without reactors nothing is read, so no map is needed.
  vyThreadEnter();
  vyThreadExit();

  std::vector<std::string> log;
  MutexTestReactor r(&log, "r");
  vyThreadsCounterAddReactor(&r);
  EXPECT_EQ(mutexTestErrorCode([] { vyThreadEnter(); }), eNullPtr);

  const uint32_t self = vyCurrentThreadId();
  EXPECT_NE(self, 0u);
  EXPECT_EQ(vyCurrentThreadId(), self);
  vyThreadsStarted(1, &self, 0x30);
  log.clear();
  vyThreadEnter();
  uint32_t otherId = 0;
  std::thread([&otherId] {
    otherId = vyCurrentThreadId();
    vyThreadExit(); // a thread that was never started has bits 0
  }).join();
  vyThreadExit();
  EXPECT_NE(otherId, self);
  const std::string s = std::to_string(self);
  EXPECT_EQ(log, (std::vector<std::string>{"r enter " + s + " 48",
                                           "r exit " + std::to_string(otherId) + " 0",
                                           "r exit " + s + " 48"}));
  vyThreadsCounterRemoveReactor(&r);
}

TEST_F(MutexTest, NotificationsGoToASnapshotOfTheReactors) {
  std::vector<std::string> log;
  MutexTestReactor a(&log, "a");
  MutexTestReactor b(&log, "b");
  MutexTestReactor c(&log, "c");
  a.onStarted = [&] {
    vyThreadsCounterRemoveReactor(&b);
    vyThreadsCounterAddReactor(&c);
  };
  vyThreadsCounterAddReactor(&a);
  vyThreadsCounterAddReactor(&b);
  vyThreadsStarted(0, nullptr, 1);
  // b was removed during the notification but still receives it; c joins only afterwards.
  EXPECT_EQ(log, (std::vector<std::string>{"a started bits 1", "b started bits 1"}));
  EXPECT_EQ(b.refs, 0);
  a.onStarted = nullptr;
  log.clear();
  vyThreadsStarted(0, nullptr, 2);
  EXPECT_EQ(log, (std::vector<std::string>{"a started bits 2", "c started bits 2"}));
  vyThreadsCounterRemoveReactor(&a);
  vyThreadsCounterRemoveReactor(&c);
  EXPECT_EQ(a.refs + b.refs + c.refs, 0);
}

} // namespace
