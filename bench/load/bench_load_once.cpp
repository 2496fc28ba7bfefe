// One drawing loaded by a fresh process, as a command-line conversion starts: the kit is started,
// the file is read by its path with every object, and the process ends without tearing the
// database down. No benchmark library is linked, so that the process maps only what a converter
// maps.
//
//   bench_load_once FILE   prints "<file> <bytes> bytes objects <n> start <ms> ms load <ms> ms
//                          total <ms> ms peak_rss <KiB> KiB"
//   bench_load_once        only starts the kit: prints "start <ms> ms peak_rss <KiB> KiB"
//
// "total" runs from main, so it leaves out only what the system does before main (mapping,
// relocation, static constructors); the scripts time the whole process from outside.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "bench/BenchLoadSupport.h"
#include "tests/tools/drawing-dump/DrawingDump.h"
#include "platform/PlSystem.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/runtime/VyError.h"

int main(int argc, char** argv) {
  const auto mainStart = std::chrono::steady_clock::now();
  if (argc > 2) {
    std::fprintf(stderr, "usage: bench_load_once [FILE]\n");
    return 2;
  }
  // As the converter's own start does.
  plPreferLargeHeapPages();
  try {
    benchLoadKit();
    const auto started = std::chrono::steady_clock::now();
    const double startMs = std::chrono::duration<double, std::milli>(started - mainStart).count();
    if (argc == 1) {
      std::printf("start %.2f ms peak_rss %llu KiB\n", startMs,
                  static_cast<unsigned long long>(benchLoadPeakRssKiB()));
      std::fflush(stdout);
      std::_Exit(0);
    }
    const char* path = argv[1];
    VySmartPtr<VyDbDatabase> db = drawingDumpLoad(path);
    const uint64_t objects = benchLoadRest(db.get());
    const auto end = std::chrono::steady_clock::now();
    std::printf("%s %llu bytes objects %llu start %.2f ms load %.2f ms total %.2f ms peak_rss "
                "%llu KiB\n",
                benchLoadDisplayName(path).c_str(),
                static_cast<unsigned long long>(benchLoadFileSize(path)),
                static_cast<unsigned long long>(objects), startMs,
                std::chrono::duration<double, std::milli>(end - started).count(),
                std::chrono::duration<double, std::milli>(end - mainStart).count(),
                static_cast<unsigned long long>(benchLoadPeakRssKiB()));
    std::fflush(stdout);
    // The operating system takes the memory back, as a command-line conversion would.
    std::_Exit(0);
  } catch (const VyError& e) {
    std::fprintf(stderr, "bench_load_once: %s: error %d %s\n", argc > 1 ? argv[1] : "",
                 int(e.code()), e.description().toUtf8().c_str());
    return 1;
  }
}
