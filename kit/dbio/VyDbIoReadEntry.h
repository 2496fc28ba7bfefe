#pragma once
// The read entry of the input/output module: what kind of file a stream holds (from its first 24
// bytes), the loader for it, and the read of a drawing through that loader.
#include <cstddef>
#include <cstdint>

#include "kit/runtime/VySmartPtr.h"
#include "kit/runtime/VyTimeStamp.h"

class VyDbAuditInfo;
class VyDbDatabase;
class VyDbFilerController;
class VyStreamBuf;
class VyString;

// What the first bytes of a file say.
enum class VyDbIoFileKind : int32_t {
  kDwg = 0,    // "AC" and a known version text
  kUnknownDwg, // "AC" and a text of no known version
  kBinaryDxf,  // "AutoCAD Binary DXF" in any letter case
  kAsciiDxf,   // anything else
};

struct VyDbIoDetection {
  VyDbIoFileKind kind = VyDbIoFileKind::kAsciiDxf;
  // The version number of a DWG file (32766 unknown), 0 for DXF.
  int32_t version = 0;
  // The version text as the file gives it (at most six characters, to the first zero byte).
  char versionText[7] = {0};
  // The group-code width of a binary DXF file (1 or 2), 0 otherwise.
  int32_t dxfCodeWidth = 0;
};

// Detection over the first bytes of a file (fewer than 24 are allowed; missing bytes count as 0).
VyDbIoDetection vyDbIoDetect(const uint8_t* head, size_t size);

// The loader class a DWG version is read with ("VyDwgR24FileLoader", "VyDwgR21FileLoader",
// "VyDwgR18FileLoader", "VyDwgFileLoader" or "VyDwgRecover", "VyDwgR12FileLoader" or
// "VyDwgR12Recover"); null for the unknown version.
const char16_t* vyDbIoLoaderClassName(int32_t version, bool recover);

// The release a version text belongs to ("12", "2004", ...), or null when it names none that this
// program knows.
const char16_t* vyDbIoReleaseName(const char* versionText);

// Creates the loader for the stream (recover: the read has audit information). The stream is left
// at offset 0, or at 22 for binary DXF; the loader holds it. Errors: 42 "Invalid file version",
// 255 "Not initialized yet" (with a text naming the release) when the loader of the file's release
// is not registered, 63 when a registered class is not a filer controller.
VySmartPtr<VyDbFilerController> vyDbIoCreateLoader(VyStreamBuf* stream, bool recover);

// The saved date of a drawing without loading it: what a release 2004 or later paged loader reads
// from the file's summary information (local time); a cleared date for any other file.
VyTimeStamp vyDbIoSavedDate(VyStreamBuf* stream);
// A DXF loader with an ASCII filer on the stream, bound to the database, reporting version 25 and
// maintenance version 0 until it has read the file (the input/output module's DXF reader).
VySmartPtr<VyDbFilerController> vyDbIoNewDxfReader(VyDbDatabase* database, VyStreamBuf* stream);

// Reads the stream into the database; errors pass on as VyError. Around the loader's work: a
// DWG read of a loader that can load partially restores the header values its release keeps
// outside the header (while the loader is attached; the DXF loader runs its own sequence), then
// stamps the in-memory release; every read makes sure of the scale list, drops what only the
// load needed, adds the standard materials and visual styles, applies the wipeout frame of
// releases up to 2010 and announces its end to the event reactors (a partial read also its
// start). The host's progress meter carries the header round trip.
void vyDbIoReadDatabase(VyDbDatabase* database, VyStreamBuf* stream, bool partialLoad,
                        VyDbAuditInfo* audit, const VyString& password, int32_t reserved);
