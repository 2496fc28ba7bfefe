// Load speed and memory of the DWG reader.
//
//   bench_dwg [benchmark flags] FILE...   in-process: the kit starts once, then each iteration
//                                         loads the file's bytes (held in memory) into a new
//                                         database and makes sure that every object of the file
//                                         is loaded; reports MB/s, objects/s and peak memory.
//   bench_dwg --load FILE                 a whole run: start the kit, read the file, load every
//                                         object once, print the times and the peak memory, exit.
//   bench_dwg --start                     a whole run that only starts the kit (start-up cost).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../BenchLoadSupport.h"
#include "DrawingDump.h"
#include "VyDbDatabase.h"
#include "VyDbObject.h"
#include "VyDbObjectId.h"
#include "VyDbStub.h"
#include "VyError.h"

namespace {

struct BenchDwgCount {
  uint64_t loaded = 0;  // stubs that hold their object
  uint64_t pending = 0; // stubs still waiting for the file (opened below)
  std::vector<VyDbStub*> waiting;
};

void benchDwgVisitStub(VyDbStub* stub, void* context) {
  auto* count = static_cast<BenchDwgCount*>(context);
  if (stub->hasFlags(VyDbStub::kLoadPlaceholder | VyDbStub::kReadOnDemand) &&
      !stub->loadedObject()) {
    ++count->pending;
    count->waiting.push_back(stub);
  } else if (stub->loadedObject()) {
    ++count->loaded;
  }
}

// Loads the bytes into a new database through the read entry (a full load), then opens every
// object the file still holds back, so that nothing is left for later. Returns the database (the
// caller decides whether its teardown is timed) and the count of loaded objects.
VySmartPtr<VyDbDatabase> benchDwgLoad(const std::string& bytes, uint64_t& objects) {
  benchLoadKit();
  VySmartPtr<VyDbDatabase> db = drawingDumpLoadBytes(bytes);
  BenchDwgCount count;
  db->forEachStub(benchDwgVisitStub, &count);
  for (VyDbStub* stub : count.waiting) {
    try {
      if (VyDbObjectId(stub).openOrThrow(kVyDbForRead))
        ++count.loaded;
    } catch (const VyError&) {
      // A record the kit cannot make is left out of the count, as the load leaves it out.
    }
  }
  objects = count.loaded;
  return db;
}

std::string benchDwgBaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dir =
      slash == std::string::npos ? std::string::npos : path.find_last_of('/', slash - 1);
  // The release folder and the name: the shared drawings repeat names across releases.
  return dir == std::string::npos ? path : path.substr(dir + 1);
}

void benchDwgLoadInProcess(benchmark::State& state, const std::string* bytes) {
  benchLoadKit();
  uint64_t objects = 0;
  for (auto _ : state) {
    VySmartPtr<VyDbDatabase> db;
    try {
      db = benchDwgLoad(*bytes, objects);
    } catch (const VyError& e) {
      state.SkipWithError(("load failed: " + e.description().toUtf8()).c_str());
      break;
    }
    benchmark::DoNotOptimize(db.get());
    // The database's teardown is not part of the load.
    state.PauseTiming();
    db = nullptr;
    state.ResumeTiming();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes->size()));
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(objects));
  state.counters["file_MB"] = double(bytes->size()) / 1e6;
  state.counters["objects"] = double(objects);
  state.counters["peak_rss_MB"] = double(benchLoadPeakRssKiB()) / 1024.0;
}

// One whole load; prints "<file> <bytes> bytes objects <n> start <ms> ms load <ms> ms total <ms>
// ms peak_rss <KiB> KiB". The total runs from main, so it leaves out only what the system does
// before main (mapping, relocation, static constructors).
int benchDwgLoadOnce(const char* path, std::chrono::steady_clock::time_point mainStart) {
  try {
    benchLoadKit();
    const auto started = std::chrono::steady_clock::now();
    std::string bytes;
    if (!benchLoadReadFile(path, bytes)) {
      std::fprintf(stderr, "bench_dwg: cannot read %s\n", path);
      return 2;
    }
    uint64_t objects = 0;
    VySmartPtr<VyDbDatabase> db = benchDwgLoad(bytes, objects);
    const auto end = std::chrono::steady_clock::now();
    const double startMs = std::chrono::duration<double, std::milli>(started - mainStart).count();
    const double loadMs = std::chrono::duration<double, std::milli>(end - started).count();
    const double totalMs = std::chrono::duration<double, std::milli>(end - mainStart).count();
    std::printf("%s %zu bytes objects %llu start %.2f ms load %.2f ms total %.2f ms peak_rss %llu "
                "KiB\n",
                benchDwgBaseName(path).c_str(), bytes.size(),
                static_cast<unsigned long long>(objects), startMs, loadMs, totalMs,
                static_cast<unsigned long long>(benchLoadPeakRssKiB()));
    std::fflush(stdout);
    // The process ends here: the operating system takes the memory back, as a command-line
    // conversion would.
    std::_Exit(0);
  } catch (const VyError& e) {
    std::fprintf(stderr, "bench_dwg: %s: error %d %s\n", path, int(e.code()),
                 e.description().toUtf8().c_str());
    return 1;
  }
}

int benchDwgStartOnce(std::chrono::steady_clock::time_point mainStart) {
  benchLoadKit();
  const auto end = std::chrono::steady_clock::now();
  std::printf("start %.2f ms peak_rss %llu KiB\n",
              std::chrono::duration<double, std::milli>(end - mainStart).count(),
              static_cast<unsigned long long>(benchLoadPeakRssKiB()));
  std::fflush(stdout);
  std::_Exit(0);
}

} // namespace

int main(int argc, char** argv) {
  const auto mainStart = std::chrono::steady_clock::now();
  if (argc == 3 && std::strcmp(argv[1], "--load") == 0)
    return benchDwgLoadOnce(argv[2], mainStart);
  if (argc == 2 && std::strcmp(argv[1], "--start") == 0)
    return benchDwgStartOnce(mainStart);

  benchmark::Initialize(&argc, argv);
  // What Google Benchmark leaves are the files to load.
  std::vector<std::unique_ptr<std::string>> files;
  for (int i = 1; i < argc; ++i) {
    auto bytes = std::make_unique<std::string>();
    if (!benchLoadReadFile(argv[i], *bytes)) {
      std::fprintf(stderr, "bench_dwg: cannot read %s\n", argv[i]);
      return 2;
    }
    benchmark::RegisterBenchmark(("DwgLoad/" + benchDwgBaseName(argv[i])).c_str(),
                                 benchDwgLoadInProcess, bytes.get())
        ->Unit(benchmark::kMillisecond);
    files.push_back(std::move(bytes));
  }
  if (files.empty()) {
    std::fprintf(stderr, "usage: bench_dwg [benchmark flags] FILE...\n"
                         "       bench_dwg --load FILE\n"
                         "       bench_dwg --start\n");
    return 2;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
