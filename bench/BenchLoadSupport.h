#pragma once
// What the load benchmarks share: the kit started once per process, a file read whole, and the
// process's peak memory.
#include <cstdint>
#include <fstream>
#include <string>

#include "DrawingDump.h"

// The kit, started once for the process and never torn down (the process ends).
inline DrawingDumpKit& benchLoadKit() {
  static DrawingDumpKit* kit = new DrawingDumpKit();
  return *kit;
}

inline bool benchLoadReadFile(const char* path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return false;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0)
    return false;
  in.seekg(0, std::ios::beg);
  bytes.resize(size_t(size));
  return bool(in.read(bytes.data(), size));
}

// The process's peak resident memory in KiB (the kernel's high-water mark), 0 when unknown.
inline uint64_t benchLoadPeakRssKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.compare(0, 6, "VmHWM:") != 0)
      continue;
    uint64_t value = 0;
    for (char c : line)
      if (c >= '0' && c <= '9')
        value = value * 10 + uint64_t(c - '0');
    return value;
  }
  return 0;
}
