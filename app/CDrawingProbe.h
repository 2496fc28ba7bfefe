#pragma once
// Tells which format and release a drawing file is from its first bytes, before any reader runs,
// so that files the program cannot read are refused with a clear message.
#include <cstddef>
#include <string>

struct CDrawingProbe {
  enum Format { kUnknown, kDwg, kDxfAscii, kDxfBinary };
  Format format = kUnknown;
  std::string versionString; // "AC1032", or empty when the file does not say
  std::string releaseName;   // "2018", "R14", ... or empty
  bool supported = false;    // a release the program reads
  std::string message;       // why it is refused, when it is
};

// Examines the first bytes of a file (a DXF's header variables sit near its start, so a few tens
// of kilobytes are enough).
CDrawingProbe probeDrawing(const unsigned char* bytes, size_t count);

// The release name of a DWG/DXF version string ("AC1015" -> "2000"); empty when unknown.
std::string releaseNameOfVersion(const std::string& versionString);
