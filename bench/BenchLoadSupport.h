#pragma once
// What the load benchmarks share: the kit started once per process, a file read whole, the
// objects a load leaves for later, the name a drawing is reported under, and the process's peak
// memory.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/tools/drawing-dump/DrawingDump.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/objects/VyDbObject.h"
#include "kit/database/objects/VyDbObjectId.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/runtime/VyError.h"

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

struct BenchLoadStubCount {
  uint64_t loaded = 0;            // stubs that hold their object
  std::vector<VyDbStub*> waiting; // stubs still waiting for the file
};

inline void benchLoadVisitStub(VyDbStub* stub, void* context) {
  auto* count = static_cast<BenchLoadStubCount*>(context);
  if (stub->hasFlags(VyDbStub::kLoadPlaceholder | VyDbStub::kReadOnDemand) && !stub->loadedObject())
    count->waiting.push_back(stub);
  else if (stub->loadedObject())
    ++count->loaded;
}

// Opens every object a loaded database still holds back in its file, so that nothing is left for
// later. Returns the count of loaded objects.
inline uint64_t benchLoadRest(VyDbDatabase* db) {
  BenchLoadStubCount count;
  db->forEachStub(benchLoadVisitStub, &count);
  for (VyDbStub* stub : count.waiting) {
    try {
      if (VyDbObjectId(stub).openOrThrow(kVyDbForRead))
        ++count.loaded;
    } catch (const VyError&) {
      // A record the kit cannot make is left out of the count, as the load leaves it out.
    }
  }
  return count.loaded;
}

// The release folder and the name: the shared drawings repeat names across releases.
inline std::string benchLoadDisplayName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dir = slash == std::string::npos || slash == 0 ? std::string::npos
                                                              : path.find_last_of('/', slash - 1);
  return dir == std::string::npos ? path : path.substr(dir + 1);
}

// The size of a file in bytes, 0 when it cannot be read.
inline uint64_t benchLoadFileSize(const char* path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(std::filesystem::path(path), ec);
  return ec ? 0 : uint64_t(size);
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
