// Load speed and memory of the DWG reader.
//
//   bench_dwg [benchmark flags] FILE...   in-process: the kit starts once, then each iteration
//                                         loads the file's bytes (held in memory) into a new
//                                         database and makes sure that every object of the file
//                                         is loaded; reports MB/s, objects/s and peak memory.
// Whole fresh processes are timed with bench_load_once.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "../BenchLoadSupport.h"
#include "DrawingDump.h"
#include "VyDbDatabase.h"
#include "VyError.h"

namespace {

// Loads the bytes into a new database through the read entry (a full load), then the rest of
// the objects. Returns the database (the caller decides whether its teardown is timed) and the
// count of loaded objects.
VySmartPtr<VyDbDatabase> benchDwgLoad(const std::string& bytes, uint64_t& objects) {
  benchLoadKit();
  VySmartPtr<VyDbDatabase> db = drawingDumpLoadBytes(bytes);
  objects = benchLoadRest(db.get());
  return db;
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

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // What Google Benchmark leaves are the files to load.
  std::vector<std::unique_ptr<std::string>> files;
  for (int i = 1; i < argc; ++i) {
    auto bytes = std::make_unique<std::string>();
    if (!benchLoadReadFile(argv[i], *bytes)) {
      std::fprintf(stderr, "bench_dwg: cannot read %s\n", argv[i]);
      return 2;
    }
    benchmark::RegisterBenchmark(("DwgLoad/" + benchLoadDisplayName(argv[i])).c_str(),
                                 benchDwgLoadInProcess, bytes.get())
        ->Unit(benchmark::kMillisecond);
    files.push_back(std::move(bytes));
  }
  if (files.empty()) {
    std::fprintf(stderr, "usage: bench_dwg [benchmark flags] FILE...\n");
    return 2;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
