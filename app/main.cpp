// tov: converts CAD drawings to PDF. Until the drawing readers exist it starts the kit's runtime
// and tells, for each drawing given, which format and release it is and whether it can be read.
#include <cstdio>
#include <exception>
#include <string>

#include "app/CDrawingProbe.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxInit.h"
#include "kit/runtime/VyRxSystemServices.h"
#include "kit/runtime/VyStreamBuf.h"
#include "kit/runtime/VyString.h"

namespace {

const char* tovFormatName(CDrawingProbe::Format f) {
  switch (f) {
  case CDrawingProbe::kDwg:
    return "DWG";
  case CDrawingProbe::kDxfAscii:
    return "DXF (ASCII)";
  case CDrawingProbe::kDxfBinary:
    return "DXF (binary)";
  default:
    return "unknown";
  }
}

// Returns true when the drawing can be read.
bool tovSummarize(VyRxSystemServices* services, const char* path) {
  try {
    VySmartPtr<VyStreamBuf> file = services->createFile(VyString::fromUtf8(path), kVyFileRead);
    if (!file) {
      std::printf("%s: failed: cannot open\n", path);
      return false;
    }
    const uint64_t size = file->length();
    std::string head(size < 65536 ? size : 65536, '\0');
    file->readBytes(head.data(), static_cast<uint32_t>(head.size()));
    CDrawingProbe probe =
        probeDrawing(reinterpret_cast<const unsigned char*>(head.data()), head.size());
    if (!probe.supported) {
      std::printf("%s: refused: %s\n", path, probe.message.c_str());
      return false;
    }
    std::printf("%s: %s", path, tovFormatName(probe.format));
    if (!probe.releaseName.empty())
      std::printf(", release %s (%s)", probe.releaseName.c_str(), probe.versionString.c_str());
    std::printf(", %llu bytes\n", static_cast<unsigned long long>(size));
    return true;
  } catch (const VyError& e) {
    std::printf("%s: failed: %s\n", path, e.description().toUtf8().c_str());
  } catch (const std::exception& e) {
    std::printf("%s: failed: %s\n", path, e.what());
  }
  return false;
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: tov drawing...\n");
    return 2;
  }
  static VyStaticRxObject<RxSystemServicesImpl> services;
  try {
    vyrxInitialize(&services);
  } catch (const VyError& e) {
    std::fprintf(stderr, "tov: the runtime did not start: %s\n", e.description().toUtf8().c_str());
    return 3;
  }
  int readable = 0;
  for (int i = 1; i < argc; ++i)
    readable += tovSummarize(&services, argv[i]) ? 1 : 0;
  const int refused = argc - 1 - readable;
  std::printf("%d drawing(s): %d readable, %d refused or failed. Drawing reading and conversion "
              "are not built yet.\n",
              argc - 1, readable, refused);
  try {
    vyrxUninitialize();
  } catch (const VyError& e) {
    std::fprintf(stderr, "tov: the runtime did not stop: %s\n", e.description().toUtf8().c_str());
    return 3;
  }
  return refused ? 1 : 0;
}
