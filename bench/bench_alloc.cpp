// The pool allocators against plain new/delete: batches of equal blocks allocated, touched and
// released in order, on one thread and on several. "Shared" runs every thread through the
// default sub-allocator (locked once the kit counts more than one thread); "PerThread" attaches
// each thread so that it has a sub-allocator of its own.
#include <benchmark/benchmark.h>

#include <cstring>
#include <new>
#include <vector>

#include "kit/runtime/VyAllocator.h"
#include "kit/runtime/VyMutex.h"

namespace {

MtAllocator* g_mtBenchChunked = nullptr;
MtEnhAllocator* g_mtBenchEnh = nullptr;
int32_t g_mtBenchOldThreadCount = 1;

void mtBenchSetup(const benchmark::State& state) {
  g_mtBenchOldThreadCount = vyThreadsCounter().threadCount();
  vyThreadsCounter().setThreadCount(state.threads());
  g_mtBenchChunked = new MtAllocator();
  g_mtBenchEnh = new MtEnhAllocator();
}

void mtBenchTeardown(const benchmark::State&) {
  delete g_mtBenchEnh;
  delete g_mtBenchChunked;
  g_mtBenchEnh = nullptr;
  g_mtBenchChunked = nullptr;
  vyThreadsCounter().setThreadCount(g_mtBenchOldThreadCount);
}

uint32_t mtBenchBatch(uint32_t size) { return size > 100000 ? 16 : 256; }

struct MtBenchNewDelete {
  void* alloc(uint32_t size) { return ::operator new(size); }
  void release(void* p) { ::operator delete(p); }
};

template <class A> void mtBenchBatches(benchmark::State& state, A& allocator) {
  const uint32_t size = static_cast<uint32_t>(state.range(0));
  const uint32_t batch = mtBenchBatch(size);
  std::vector<void*> blocks(batch);
  for (auto _ : state) {
    for (uint32_t i = 0; i < batch; ++i) {
      void* p = allocator.alloc(size);
      *static_cast<volatile char*>(p) = 1;
      blocks[i] = p;
    }
    benchmark::ClobberMemory();
    for (uint32_t i = 0; i < batch; ++i)
      allocator.release(blocks[i]);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * batch);
}

template <class A> void mtBenchPerThread(benchmark::State& state, A& allocator) {
  const uint32_t id = vyCurrentThreadId();
  allocator.threadsAttached(1, &id);
  mtBenchBatches(state, allocator);
  allocator.threadsDetached(1, &id);
}

void BM_MtAllocNewDelete(benchmark::State& state) {
  MtBenchNewDelete plain;
  mtBenchBatches(state, plain);
}

void BM_MtAllocChunkedShared(benchmark::State& state) { mtBenchBatches(state, *g_mtBenchChunked); }

void BM_MtAllocEnhShared(benchmark::State& state) { mtBenchBatches(state, *g_mtBenchEnh); }

void BM_MtAllocChunkedPerThread(benchmark::State& state) {
  mtBenchPerThread(state, *g_mtBenchChunked);
}

void BM_MtAllocEnhPerThread(benchmark::State& state) { mtBenchPerThread(state, *g_mtBenchEnh); }

// Small blocks as the pipeline makes them, an 8-byte block, and a block beyond a chunk.
void mtBenchSizes(benchmark::internal::Benchmark* b) {
  for (int64_t size : {4, 8, 64, 512, 200000})
    b->Arg(size);
  b->Threads(1)->Threads(4)->UseRealTime();
}

BENCHMARK(BM_MtAllocNewDelete)->Apply(mtBenchSizes);
BENCHMARK(BM_MtAllocChunkedShared)
    ->Apply(mtBenchSizes)
    ->Setup(mtBenchSetup)
    ->Teardown(mtBenchTeardown);
BENCHMARK(BM_MtAllocEnhShared)->Apply(mtBenchSizes)->Setup(mtBenchSetup)->Teardown(mtBenchTeardown);
BENCHMARK(BM_MtAllocChunkedPerThread)
    ->Apply(mtBenchSizes)
    ->Setup(mtBenchSetup)
    ->Teardown(mtBenchTeardown);
BENCHMARK(BM_MtAllocEnhPerThread)
    ->Apply(mtBenchSizes)
    ->Setup(mtBenchSetup)
    ->Teardown(mtBenchTeardown);

} // namespace
