#pragma once
// The in-process load benchmark the DWG and DXF benchmarks share: the kit starts once, then each
// iteration loads a file's bytes (held in memory) into a new database; the database's teardown
// is not timed. Reports MB/s and the process's peak memory, and, when asked to load what a
// drawing leaves for later, the objects loaded and objects/s.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchLoadSupport.h"
#include "tests/tools/drawing-dump/DrawingDump.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/runtime/VyError.h"

inline void benchLoadInProcess(benchmark::State& state, const std::string* bytes, bool loadRest) {
  benchLoadKit();
  uint64_t objects = 0;
  for (auto _ : state) {
    VySmartPtr<VyDbDatabase> db;
    try {
      db = drawingDumpLoadBytes(*bytes);
      if (loadRest)
        objects = benchLoadRest(db.get());
    } catch (const VyError& e) {
      state.SkipWithError(("load failed: " + e.description().toUtf8()).c_str());
      break;
    }
    benchmark::DoNotOptimize(db.get());
    state.PauseTiming();
    db = nullptr;
    state.ResumeTiming();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes->size()));
  if (loadRest) {
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(objects));
    state.counters["objects"] = double(objects);
  }
  state.counters["file_MB"] = double(bytes->size()) / 1e6;
  state.counters["peak_rss_MB"] = double(benchLoadPeakRssKiB()) / 1024.0;
}

// The benchmark's main: what Google Benchmark leaves of the arguments are the files to load, each
// registered as "<prefix><release folder>/<name>".
inline int benchLoadInProcessMain(int argc, char** argv, const char* tool, const char* prefix,
                                  bool loadRest) {
  benchmark::Initialize(&argc, argv);
  std::vector<std::unique_ptr<std::string>> files;
  for (int i = 1; i < argc; ++i) {
    auto bytes = std::make_unique<std::string>();
    if (!benchLoadReadFile(argv[i], *bytes)) {
      std::fprintf(stderr, "%s: cannot read %s\n", tool, argv[i]);
      return 2;
    }
    benchmark::RegisterBenchmark((prefix + benchLoadDisplayName(argv[i])).c_str(),
                                 benchLoadInProcess, bytes.get(), loadRest)
        ->Unit(benchmark::kMillisecond);
    files.push_back(std::move(bytes));
  }
  if (files.empty()) {
    std::fprintf(stderr, "usage: %s [benchmark flags] FILE...\n", tool);
    return 2;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
