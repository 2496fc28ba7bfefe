// Feeds arbitrary bytes to the drawing reader through the database's read entry: DXF text, binary
// DXF (the sentinel) or DWG (a version text) by what the bytes start with. A load either succeeds
// or throws VyError; anything else is a finding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/tools/drawing-dump/DrawingDump.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/runtime/VyError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static DrawingDumpKit* kit = new DrawingDumpKit(); // lives for the process; never torn down
  (void)kit;
  // Keep single inputs small: the reader's cost is linear, and small inputs explore faster.
  if (size > (1u << 20))
    return 0;
  try {
    drawingDumpLoadBytes(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const VyError&) {
    // A kit error is the expected answer to bad input.
  }
  return 0;
}
