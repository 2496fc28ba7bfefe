// Load speed and memory of the DWG reader.
//
//   bench_dwg [benchmark flags] FILE...   in-process: the kit starts once, then each iteration
//                                         loads the file's bytes (held in memory) into a new
//                                         database and makes sure that every object of the file
//                                         is loaded; reports MB/s, objects/s and peak memory.
// Whole fresh processes are timed with bench_load_once.
#include "bench/BenchLoadInProcess.h"

int main(int argc, char** argv) {
  return benchLoadInProcessMain(argc, argv, "bench_dwg", "DwgLoad/", true);
}
