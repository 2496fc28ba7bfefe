#include "app/CDrawingProbe.h"

#include <cstring>

namespace {

struct ProbeRelease {
  const char* version;
  const char* name;
  bool dwgReadable; // a DWG of this release can be read
  bool dxfReadable; // a DXF of this release can be read
};

// DWG reading covers release 12 and releases 13 to 2018; DXF reading release 12 to 2018.
const ProbeRelease kProbeReleases[] = {
    {"AC1.40", "R1.4", false, false},
    {"AC1.50", "R2.0", false, false},  {"AC2.10", "R2.10", false, false},
    {"AC1001", "R2.5", false, false},  {"AC1002", "R2.6", false, false},
    {"AC1003", "R2.6", false, false},  {"AC1004", "R9", false, false},
    {"AC1006", "R10", false, false},   {"AC1009", "R11/R12", true, true},
    {"AC1012", "R13", true, true},     {"AC1014", "R14", true, true},
    {"AC1015", "2000", true, true},    {"AC1018", "2004", true, true},
    {"AC1021", "2007", true, true},    {"AC1024", "2010", true, true},
    {"AC1027", "2013", true, true},    {"AC1032", "2018", true, true},
};

const ProbeRelease* probeFindRelease(const std::string& version) {
  for (const ProbeRelease& r : kProbeReleases)
    if (version == r.version)
      return &r;
  return nullptr;
}

std::string probeTrim(const char* begin, const char* end) {
  while (begin < end && (*begin == ' ' || *begin == '\t'))
    ++begin;
  while (end > begin && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\r'))
    --end;
  return std::string(begin, end);
}

// Reads the value of $ACADVER from the lines of an ASCII DXF header.
std::string probeDxfVersion(const char* text, size_t count) {
  const char* end = text + count;
  const char* p = text;
  std::string previous;
  bool wantValue = false;
  while (p < end) {
    const char* eol = static_cast<const char*>(std::memchr(p, '\n', end - p));
    if (!eol)
      break; // a cut line is not trusted
    std::string line = probeTrim(p, eol);
    p = eol + 1;
    if (wantValue) {
      if (previous == "1")
        return line;
      if (line == "1") {
        previous = line;
        continue;
      }
      return std::string();
    }
    if (line == "$ACADVER")
      wantValue = true;
    else if (line == "ENDSEC")
      return std::string();
    previous = line;
  }
  return std::string();
}

bool probeLooksLikeAsciiDxf(const unsigned char* bytes, size_t count) {
  // A DXF starts with group code 0 (or 999, a comment) on its first line.
  size_t i = 0;
  while (i < count && (bytes[i] == ' ' || bytes[i] == '\t'))
    ++i;
  if (i + 1 < count && bytes[i] == '0' && (bytes[i + 1] == '\r' || bytes[i + 1] == '\n'))
    return true;
  return i + 3 < count && std::memcmp(bytes + i, "999", 3) == 0;
}

} // namespace

std::string releaseNameOfVersion(const std::string& versionString) {
  const ProbeRelease* r = probeFindRelease(versionString);
  return r ? r->name : std::string();
}

CDrawingProbe probeDrawing(const unsigned char* bytes, size_t count) {
  CDrawingProbe probe;
  static const char kBinarySentinel[] = "AutoCAD Binary DXF\r\n\x1a";
  if (count >= sizeof(kBinarySentinel) &&
      std::memcmp(bytes, kBinarySentinel, sizeof(kBinarySentinel)) == 0) {
    probe.format = CDrawingProbe::kDxfBinary;
    probe.supported = true;
    return probe;
  }
  if (count >= 6 && bytes[0] == 'A' && bytes[1] == 'C') {
    probe.format = CDrawingProbe::kDwg;
    probe.versionString.assign(reinterpret_cast<const char*>(bytes), 6);
    const ProbeRelease* r = probeFindRelease(probe.versionString);
    if (!r) {
      probe.message = "unknown DWG version \"" + probe.versionString + "\"";
      probe.versionString.clear();
      return probe;
    }
    probe.releaseName = r->name;
    probe.supported = r->dwgReadable;
    if (!probe.supported)
      probe.message = "DWG release " + probe.releaseName + " is older than release 12; not supported";
    return probe;
  }
  if (probeLooksLikeAsciiDxf(bytes, count)) {
    probe.format = CDrawingProbe::kDxfAscii;
    probe.versionString = probeDxfVersion(reinterpret_cast<const char*>(bytes), count);
    if (probe.versionString.empty()) {
      // Files from before release 12 often lack $ACADVER; the reader decides on their content.
      probe.supported = true;
      return probe;
    }
    const ProbeRelease* r = probeFindRelease(probe.versionString);
    if (!r) {
      probe.message = "unknown DXF version \"" + probe.versionString + "\"";
      return probe;
    }
    probe.releaseName = r->name;
    probe.supported = r->dxfReadable;
    if (!probe.supported)
      probe.message = "DXF release " + probe.releaseName + " is older than release 12; not supported";
    return probe;
  }
  probe.message = "not a DWG or DXF drawing";
  return probe;
}
