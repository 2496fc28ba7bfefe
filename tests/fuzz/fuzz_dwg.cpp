// Feeds arbitrary bytes to the drawing reader through the database's read entry, seeded with DWG
// files: the version text picks the loader (release 13 to 2018 layouts, paged or not). Inputs of
// odd length take the repair read (audit information that fixes errors), so the loaders'
// recovery branches meet damaged data too. A load (and the dump of what loaded) either succeeds
// or throws VyError; anything else (a crash, a sanitizer report, a hang, memory beyond the limit)
// is a finding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/tools/drawing-dump/DrawingDump.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyMemoryStream.h"
#include "kit/runtime/VyString.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static DrawingDumpKit* kit = new DrawingDumpKit(); // lives for the process; never torn down
  // DWG samples are tens of kilobytes; much larger inputs only slow the search down.
  if (size > (1u << 20))
    return 0;
  try {
    VySmartPtr<VyDbDatabase> db;
    if (size & 1) {
      VySmartPtr<VyMemoryStream> stream = VyMemoryStream::createNew();
      if (size)
        stream->writeBytes(data, static_cast<uint32_t>(size));
      stream->rewind();
      db = kit->host()->recoverStream(stream.get(), nullptr, VyString());
    } else {
      db = drawingDumpLoadBytes(std::string(reinterpret_cast<const char*>(data), size));
    }
    // The dump opens every object and walks every entity: damage that the load let through shows
    // there.
    (void)drawingDumpText(db.get());
  } catch (const VyError&) {
    // A kit error is the expected answer to bad input.
  }
  return 0;
}
