#include "kit/runtime/VyMutex.h"

#include <map>
#include <new>
#include <thread>

#include "kit/runtime/VyError.h"
#include "kit/runtime/VyMemory.h"

// ---- VyMutexAux ---------------------------------------------------------------------------------

// The lock behind a VyMutexAux, with its owner and depth so that unlock can tell whether the
// calling thread holds it.
struct VyMutexAuxCore {
  std::recursive_mutex mutex;
  std::atomic<std::thread::id> owner{};
  uint32_t depth = 0; // written only by the owner
};

namespace {

// Starts at 1: nothing registers worker threads unless it says so.
constinit std::atomic<int32_t> g_vyThreadsCount{1};
constinit std::atomic<VyStartThreadFunc> g_vyThreadsStartFunc{nullptr};
constinit std::atomic<VyThreadRunService*> g_vyThreadsRunService{nullptr};

} // namespace

VyMutexAux::~VyMutexAux() {
  if (VyMutexAuxCore* core = m_pCore.load(std::memory_order_acquire)) {
    core->~VyMutexAuxCore();
    vyFreeMemory(core);
  }
}

VyMutexAuxCore* VyMutexAux::core() {
  VyMutexAuxCore* core = m_pCore.load(std::memory_order_acquire);
  if (core)
    return core;
  // Several threads may race to create it: the first to publish wins, the others drop theirs.
  void* block = vyAllocObjectOrThrow(sizeof(VyMutexAuxCore));
  VyMutexAuxCore* fresh = new (block) VyMutexAuxCore();
  if (m_pCore.compare_exchange_strong(core, fresh, std::memory_order_acq_rel,
                                      std::memory_order_acquire))
    return fresh;
  fresh->~VyMutexAuxCore();
  vyFreeMemory(fresh);
  return core;
}

void VyMutexAux::lock() {
  VyMutexAuxCore* held = m_pCore.load(std::memory_order_acquire);
  const bool ownedHere =
      held && held->owner.load(std::memory_order_relaxed) == std::this_thread::get_id();
  if (!ownedHere && g_vyThreadsCount.load(std::memory_order_acquire) <= 1)
    return;
  VyMutexAuxCore* c = core();
  c->mutex.lock();
  if (c->depth++ == 0)
    c->owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
}

void VyMutexAux::unlock() {
  VyMutexAuxCore* c = m_pCore.load(std::memory_order_acquire);
  if (!c || c->owner.load(std::memory_order_relaxed) != std::this_thread::get_id())
    return; // this thread skipped the matching lock
  if (--c->depth == 0)
    c->owner.store(std::thread::id(), std::memory_order_relaxed);
  c->mutex.unlock();
}

// ---- Threads counter ----------------------------------------------------------------------------

void ThreadsCounterReactor::onThreadsStarted(uint32_t, const uint32_t*, uint32_t) {}
void ThreadsCounterReactor::onThreadsStopped(uint32_t, const uint32_t*, uint32_t) {}
void ThreadsCounterReactor::onThreadEnter(uint32_t, uint32_t) {}
void ThreadsCounterReactor::onThreadExit(uint32_t, uint32_t) {}

namespace {

template <class T> struct VyThreadsKitAllocator {
  using value_type = T;
  VyThreadsKitAllocator() = default;
  template <class U> VyThreadsKitAllocator(const VyThreadsKitAllocator<U>&) {}
  T* allocate(size_t n) {
    if (n > UINT32_MAX / sizeof(T))
      throw std::bad_alloc();
    return static_cast<T*>(vyAllocObjectOrThrow(n * sizeof(T)));
  }
  void deallocate(T* p, size_t) { vyFreeMemory(p); }
  template <class U> bool operator==(const VyThreadsKitAllocator<U>&) const { return true; }
};

using VyThreadsAttrMap = std::map<uint32_t, uint32_t, std::less<uint32_t>,
                                  VyThreadsKitAllocator<std::pair<const uint32_t, uint32_t>>>;

struct VyThreadsReactorNode {
  ThreadsCounterReactor* reactor;
  VyThreadsReactorNode* next;
};

// The state behind the counter's lock. It is constant-initialised, so it can be used from any
// static initialiser, and it is torn down at process end.
struct VyThreadsCounterState {
  std::mutex lock;
  VyThreadsReactorNode* reactors = nullptr; // in the order added
  VyThreadsAttrMap* attributes = nullptr;   // created on first start

  constexpr VyThreadsCounterState() = default;
  ~VyThreadsCounterState() {
    VyThreadsReactorNode* node = reactors;
    reactors = nullptr;
    while (node) {
      VyThreadsReactorNode* next = node->next;
      node->reactor->releaseReference();
      vyFreeMemory(node);
      node = next;
    }
    freeAttributes();
  }
  void freeAttributes() {
    if (attributes) {
      attributes->~VyThreadsAttrMap();
      vyFreeMemory(attributes);
      attributes = nullptr;
    }
  }
};

constinit VyThreadsCounterState g_vyThreadsState;
constinit VyThreadsCounter g_vyThreadsCounter;

// A counted copy of the reactor list, so that the reactors run outside the lock.
class VyThreadsReactorSnapshot {
public:
  // Called under the counter's lock.
  explicit VyThreadsReactorSnapshot(const VyThreadsReactorNode* head) {
    size_t n = 0;
    for (const VyThreadsReactorNode* p = head; p; p = p->next)
      ++n;
    if (n == 0)
      return;
    void* block = vyAllocMemory(static_cast<uint32_t>(n * sizeof(ThreadsCounterReactor*)));
    if (!block)
      throw VyError(eOutOfMemory);
    m_items = static_cast<ThreadsCounterReactor**>(block);
    for (const VyThreadsReactorNode* p = head; p; p = p->next) {
      p->reactor->addReference();
      m_items[m_count++] = p->reactor;
    }
  }
  ~VyThreadsReactorSnapshot() {
    for (size_t i = 0; i < m_count; ++i)
      m_items[i]->releaseReference();
    vyFreeMemory(m_items);
  }
  VyThreadsReactorSnapshot(const VyThreadsReactorSnapshot&) = delete;
  VyThreadsReactorSnapshot& operator=(const VyThreadsReactorSnapshot&) = delete;

  template <class F> void forEach(F&& f) const {
    for (size_t i = 0; i < m_count; ++i)
      f(m_items[i]);
  }

private:
  ThreadsCounterReactor** m_items = nullptr;
  size_t m_count = 0;
};

// Attribute bits of the calling thread. Called under the lock.
uint32_t vyThreadsCurrentAttributes(uint32_t threadId) {
  if (!g_vyThreadsState.attributes)
    throw VyError(eNullPtr);
  auto it = g_vyThreadsState.attributes->find(threadId);
  return it == g_vyThreadsState.attributes->end() ? 0 : it->second;
}

} // namespace

int32_t VyThreadsCounter::threadCount() const {
  return g_vyThreadsCount.load(std::memory_order_acquire);
}
void VyThreadsCounter::setThreadCount(int32_t count) {
  g_vyThreadsCount.store(count < 1 ? 1 : count, std::memory_order_release);
}
VyStartThreadFunc VyThreadsCounter::startThreadFunc() const {
  return g_vyThreadsStartFunc.load(std::memory_order_acquire);
}
void VyThreadsCounter::setStartThreadFunc(VyStartThreadFunc fn) {
  g_vyThreadsStartFunc.store(fn, std::memory_order_release);
}
VyThreadRunService* VyThreadsCounter::threadService() const {
  return g_vyThreadsRunService.load(std::memory_order_acquire);
}
void VyThreadsCounter::setThreadService(VyThreadRunService* service) {
  g_vyThreadsRunService.store(service, std::memory_order_release);
}

VyThreadsCounter& vyThreadsCounter() { return g_vyThreadsCounter; }

bool vyThreadsCounterAddReactor(ThreadsCounterReactor* reactor) {
  if (!reactor)
    return false;
  std::lock_guard<std::mutex> guard(g_vyThreadsState.lock);
  VyThreadsReactorNode** tail = &g_vyThreadsState.reactors;
  for (; *tail; tail = &(*tail)->next)
    if ((*tail)->reactor == reactor)
      return false;
  void* block = vyAllocObjectOrThrow(sizeof(VyThreadsReactorNode));
  *tail = new (block) VyThreadsReactorNode{reactor, nullptr};
  reactor->addReference();
  return true;
}

bool vyThreadsCounterRemoveReactor(ThreadsCounterReactor* reactor) {
  VyThreadsReactorNode* found = nullptr;
  {
    std::lock_guard<std::mutex> guard(g_vyThreadsState.lock);
    for (VyThreadsReactorNode** link = &g_vyThreadsState.reactors; *link; link = &(*link)->next) {
      if ((*link)->reactor == reactor) {
        found = *link;
        *link = found->next;
        break;
      }
    }
  }
  if (!found)
    return false;
  // Released outside the lock: the reactor's destructor may call back into the counter.
  found->reactor->releaseReference();
  vyFreeMemory(found);
  return true;
}

bool vyThreadsCounterRun(VyThreadFunc fn, void* arg, bool runInline) {
  if (runInline && g_vyThreadsCount.load(std::memory_order_acquire) <= 1) {
    fn(arg);
    return false;
  }
  if (VyThreadRunService* service = g_vyThreadsRunService.load(std::memory_order_acquire)) {
    service->runFunction(fn, arg);
    return true;
  }
  if (VyStartThreadFunc start = g_vyThreadsStartFunc.load(std::memory_order_acquire)) {
    start(fn, arg);
    return true;
  }
  if (runInline)
    fn(arg);
  return false;
}

void vyThreadsStarted(uint32_t count, const uint32_t* threadIds, uint32_t attributes) {
  if (count > 0 && !threadIds)
    throw VyError(eInvalidInput);
  std::unique_lock<std::mutex> guard(g_vyThreadsState.lock);
  if (count > 0) {
    if (!g_vyThreadsState.attributes) {
      void* block = vyAllocObjectOrThrow(sizeof(VyThreadsAttrMap));
      g_vyThreadsState.attributes = new (block) VyThreadsAttrMap();
    }
    for (uint32_t i = 0; i < count; ++i)
      (*g_vyThreadsState.attributes)[threadIds[i]] = attributes;
  }
  VyThreadsReactorSnapshot snapshot(g_vyThreadsState.reactors);
  guard.unlock();
  snapshot.forEach(
      [&](ThreadsCounterReactor* r) { r->onThreadsStarted(count, threadIds, attributes); });
}

void vyThreadsStopped(uint32_t count, const uint32_t* threadIds) {
  if (count > 0 && !threadIds)
    throw VyError(eInvalidInput);
  std::unique_lock<std::mutex> guard(g_vyThreadsState.lock);
  uint32_t attributes = 0;
  if (count > 0) {
    VyThreadsAttrMap* map = g_vyThreadsState.attributes;
    if (!map)
      throw VyError(eNullPtr);
    for (uint32_t i = 0; i < count; ++i) {
      auto it = map->find(threadIds[i]);
      if (it != map->end()) {
        attributes = it->second;
        map->erase(it);
      }
    }
  }
  VyThreadsReactorSnapshot snapshot(g_vyThreadsState.reactors);
  guard.unlock();
  snapshot.forEach(
      [&](ThreadsCounterReactor* r) { r->onThreadsStopped(count, threadIds, attributes); });
}

void vyThreadEnter() {
  std::unique_lock<std::mutex> guard(g_vyThreadsState.lock);
  if (!g_vyThreadsState.reactors)
    return;
  const uint32_t id = vyCurrentThreadId();
  const uint32_t attributes = vyThreadsCurrentAttributes(id);
  VyThreadsReactorSnapshot snapshot(g_vyThreadsState.reactors);
  guard.unlock();
  snapshot.forEach([&](ThreadsCounterReactor* r) { r->onThreadEnter(id, attributes); });
}

void vyThreadExit() {
  std::unique_lock<std::mutex> guard(g_vyThreadsState.lock);
  if (!g_vyThreadsState.reactors)
    return;
  const uint32_t id = vyCurrentThreadId();
  const uint32_t attributes = vyThreadsCurrentAttributes(id);
  VyThreadsReactorSnapshot snapshot(g_vyThreadsState.reactors);
  guard.unlock();
  snapshot.forEach([&](ThreadsCounterReactor* r) { r->onThreadExit(id, attributes); });
}

void vyThreadsCounterFreeAttributes() {
  std::lock_guard<std::mutex> guard(g_vyThreadsState.lock);
  g_vyThreadsState.freeAttributes();
}

uint32_t vyCurrentThreadId() {
  static constinit std::atomic<uint32_t> s_nextId{1};
  thread_local uint32_t t_id = 0;
  if (t_id == 0) {
    uint32_t id = s_nextId.fetch_add(1, std::memory_order_relaxed);
    if (id == 0) // wrapped after 2^32 threads
      id = s_nextId.fetch_add(1, std::memory_order_relaxed);
    t_id = id;
  }
  return t_id;
}

void vyThreadYield() { std::this_thread::yield(); }
