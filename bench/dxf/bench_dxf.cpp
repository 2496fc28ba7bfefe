// Load speed and memory of the DXF reader.
//
//   bench_dxf [benchmark flags] FILE...   in-process: the kit starts once, then each iteration
//                                         loads the file's bytes (held in memory) into a new
//                                         database; reports MB/s and the process's peak memory.
//   bench_dxf --load FILE                 a whole run: start the kit, read the file, load it
//                                         once, print the time and the peak memory, exit.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "../BenchLoadSupport.h"
#include "DrawingDump.h"
#include "VyDbDatabase.h"
#include "VyError.h"

namespace {

// Loads the bytes into a new database through the read entry; the database is returned so that
// the caller decides whether its teardown is timed.
VySmartPtr<VyDbDatabase> benchDxfLoad(const std::string& bytes) {
  benchLoadKit();
  return drawingDumpLoadBytes(bytes);
}

std::string benchDxfBaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void benchDxfLoadInProcess(benchmark::State& state, const std::string* bytes) {
  benchLoadKit();
  for (auto _ : state) {
    VySmartPtr<VyDbDatabase> db;
    try {
      db = benchDxfLoad(*bytes);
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
  state.counters["file_MB"] = double(bytes->size()) / 1e6;
  state.counters["peak_rss_MB"] = double(benchLoadPeakRssKiB()) / 1024.0;
}

// One whole load; prints "<file> <bytes> bytes load <ms> ms peak_rss <KiB> KiB".
int benchDxfLoadOnce(const char* path) {
  const auto start = std::chrono::steady_clock::now();
  std::string bytes;
  if (!benchLoadReadFile(path, bytes)) {
    std::fprintf(stderr, "bench_dxf: cannot read %s\n", path);
    return 2;
  }
  try {
    VySmartPtr<VyDbDatabase> db = benchDxfLoad(bytes);
    const auto end = std::chrono::steady_clock::now();
    const double ms = std::chrono::duration<double, std::milli>(end - start).count();
    std::printf("%s %zu bytes load %.2f ms peak_rss %llu KiB\n", benchDxfBaseName(path).c_str(),
                bytes.size(), ms, static_cast<unsigned long long>(benchLoadPeakRssKiB()));
    std::fflush(stdout);
    // The process ends here: the operating system takes the memory back, as a command-line
    // conversion would.
    std::_Exit(0);
  } catch (const VyError& e) {
    std::fprintf(stderr, "bench_dxf: %s: error %d %s\n", path, int(e.code()),
                 e.description().toUtf8().c_str());
    return 1;
  }
}

} // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--load") == 0)
    return benchDxfLoadOnce(argv[2]);

  benchmark::Initialize(&argc, argv);
  // What Google Benchmark leaves are the files to load.
  std::vector<std::unique_ptr<std::string>> files;
  for (int i = 1; i < argc; ++i) {
    auto bytes = std::make_unique<std::string>();
    if (!benchLoadReadFile(argv[i], *bytes)) {
      std::fprintf(stderr, "bench_dxf: cannot read %s\n", argv[i]);
      return 2;
    }
    benchmark::RegisterBenchmark(("DxfLoad/" + benchDxfBaseName(argv[i])).c_str(),
                                 benchDxfLoadInProcess, bytes.get())
        ->Unit(benchmark::kMillisecond);
    files.push_back(std::move(bytes));
  }
  if (files.empty()) {
    std::fprintf(stderr, "usage: bench_dxf [benchmark flags] FILE...\n"
                         "       bench_dxf --load FILE\n");
    return 2;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
