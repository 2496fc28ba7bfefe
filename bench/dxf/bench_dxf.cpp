// Load speed and memory of the DXF reader.
//
//   bench_dxf [benchmark flags] FILE...   in-process: the kit starts once, then each iteration
//                                         loads the file's bytes (held in memory) into a new
//                                         database; reports MB/s and the process's peak memory.
// Whole fresh processes are timed with bench_load_once.
#include "bench/BenchLoadInProcess.h"

int main(int argc, char** argv) {
  return benchLoadInProcessMain(argc, argv, "bench_dxf", "DxfLoad/", false);
}
