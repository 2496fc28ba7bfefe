#pragma once
// The kit's two mutex kinds and the threads counter that decides how much locking is needed.
// VyMutex always locks. VyMutexAux creates its lock on first use and takes it only while the
// counter reports more than one thread taking part in kit work.
#include <atomic>
#include <cstdint>
#include <mutex>

// Re-entrant: a thread may lock a mutex it already holds.
class VyMutex {
public:
  VyMutex() = default;
  VyMutex(const VyMutex&) = delete;
  VyMutex& operator=(const VyMutex&) = delete;

  void lock() { m_mutex.lock(); }
  void unlock() { m_mutex.unlock(); }

private:
  std::recursive_mutex m_mutex;
};

struct VyMutexAuxCore;

// A lazily created re-entrant lock that single-threaded work never pays for.
//
// The thread count may change between a lock and its unlock, so unlock does not consult it: it
// releases one level exactly when the calling thread holds the lock, and does nothing otherwise.
// For the same reason a thread that already holds the lock nests into it whatever the count.
// Locks and unlocks therefore stay balanced however the count moves.
class VyMutexAux {
public:
  VyMutexAux() = default;
  ~VyMutexAux();
  VyMutexAux(const VyMutexAux&) = delete;
  VyMutexAux& operator=(const VyMutexAux&) = delete;

  void lock();
  void unlock();
  // True once the underlying lock has been created (it never is while one thread is counted).
  bool isCreated() const { return m_pCore.load(std::memory_order_acquire) != nullptr; }

private:
  VyMutexAuxCore* core();
  std::atomic<VyMutexAuxCore*> m_pCore{nullptr};
};

// Scoped lock for either mutex kind; it unlocks also when an error leaves the scope.
template <class TMutex> class VyMutexAutoLock {
public:
  explicit VyMutexAutoLock(TMutex& mutex) : m_pMutex(&mutex) { mutex.lock(); }
  ~VyMutexAutoLock() { m_pMutex->unlock(); }
  VyMutexAutoLock(const VyMutexAutoLock&) = delete;
  VyMutexAutoLock& operator=(const VyMutexAutoLock&) = delete;

private:
  TMutex* m_pMutex;
};

// ---- Threads counter ----------------------------------------------------------------------------

using VyThreadFunc = void (*)(void* arg);
// Starts fn(arg) on another thread.
using VyStartThreadFunc = void (*)(VyThreadFunc fn, void* arg);

// A service that runs functions on worker threads (the thread-pool service adapts to this).
class VyThreadRunService {
public:
  virtual void runFunction(VyThreadFunc fn, void* arg) = 0;

protected:
  ~VyThreadRunService() = default;
};

// Observer of worker threads. The counter holds one reference to each registered reactor.
class ThreadsCounterReactor {
public:
  virtual void addReference() = 0;
  virtual void releaseReference() = 0;
  virtual void onThreadsStarted(uint32_t count, const uint32_t* threadIds, uint32_t attributes);
  virtual void onThreadsStopped(uint32_t count, const uint32_t* threadIds, uint32_t attributes);
  virtual void onThreadEnter(uint32_t threadId, uint32_t attributes);
  virtual void onThreadExit(uint32_t threadId, uint32_t attributes);
  virtual ~ThreadsCounterReactor() = default;
};

// The process-wide record of how many threads take part in kit work. The reactor list and the
// thread attribute map live behind the notification functions below.
class VyThreadsCounter {
public:
  // Atomic read; 1 unless something registered more threads.
  int32_t threadCount() const;
  // Raises or lowers the count, for code that runs kit work on worker threads. Values below 1
  // are taken as 1.
  void setThreadCount(int32_t count);

  VyStartThreadFunc startThreadFunc() const;
  void setStartThreadFunc(VyStartThreadFunc fn);
  VyThreadRunService* threadService() const;
  void setThreadService(VyThreadRunService* service);
};

VyThreadsCounter& vyThreadsCounter();

// False when the reactor is already registered; otherwise appends it with a reference.
bool vyThreadsCounterAddReactor(ThreadsCounterReactor* reactor);
// False when the reactor is not registered; otherwise unlinks it and releases its reference.
bool vyThreadsCounterRemoveReactor(ThreadsCounterReactor* reactor);
// Runs fn(arg): inline when allowed and only one thread is counted, else through the thread
// service or the start-thread function, else inline when allowed. True when handed to another
// thread.
bool vyThreadsCounterRun(VyThreadFunc fn, void* arg, bool runInline);

// Notifications sent around worker threads. Reactors are called outside the counter's lock, from
// a snapshot of the list, so a reactor may add or remove reactors.
void vyThreadsStarted(uint32_t count, const uint32_t* threadIds, uint32_t attributes);
// Throws 417 "Null Ptr" when count > 0 and no start ever created the attribute map.
void vyThreadsStopped(uint32_t count, const uint32_t* threadIds);
// Throw 417 "Null Ptr" when a reactor is registered and no start created the attribute map.
void vyThreadEnter();
void vyThreadExit();

// Frees the thread attribute map; a later start creates it again (runtime stop).
void vyThreadsCounterFreeAttributes();

// A small process-unique id of the calling thread (never 0).
uint32_t vyCurrentThreadId();
// Gives up the rest of the calling thread's time slice.
void vyThreadYield();
