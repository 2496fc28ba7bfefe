#pragma once
// File search of the host services for names that drawings supply, and its path helpers.
// Names may hold "\" or "/" separators and a drive letter; the search works on '/' paths.
#include <cstdint>

#include "VyString.h"

// The kinds of file asked of the host's file search.
enum FindFileHint : int32_t {
  kFontFile = 1,
  kCompiledShapeFile = 2,
  kTrueTypeFontFile = 3,
  kEmbeddedImageFile = 4,
  kXRefDrawing = 5,
  kPatternFile = 6,
  kPhotometricWebFile = 9,
  kUnderlayFile = 10,
  kDataFile = 11,
};

// A drawing's name on this system: "\" becomes "/" and a leading drive letter ("C:") goes.
VyString vyDbHostPathFromDrawing(const VyString& name);

// Resolves "/./" and "/../" in a '/' path; false (path unchanged) when a "/../" has no folder
// before it.
bool vyNormalizePath(VyString& path);
