#pragma once
// Result codes of the kit. Every code from 0 to 880 has a message text (VyResultTable.cpp);
// only the codes that code refers to by name are named here.
#include <cstdint>

enum VyResult : int32_t {
  eOk = 0,
  eMakeMeProxy = 1,
  eInvalidDrawing = 2,
  eNotImplementedYet = 3,
  eNotApplicable = 4,
  eInvalidInput = 5,
  eInvalidFiler = 6,
  eOutOfMemory = 9,
  eBufferTooSmall = 11,
  eKeyNotFound = 26,
  eDuplicateKey = 27,
  eInvalidIndex = 28,
  eInvalidExtents = 35,
  eInvalidKey = 38,
  eCantOpenFile = 48,
  eNoFileName = 51,
  eFileAccessErr = 53,
  eFileNotFound = 57,
  eNotThatKindOfClass = 63,
  eInvalidResBuf = 68,
  eGeneralModelingFailure = 144,
  eDegenerateGeometry = 147,
  eInvalidAxis = 148,
  eNotInitializedYet = 255,
  eExtendedError = 313,
  eFileSharingViolation = 336,
  eNullPtr = 417,
  eInfiniteUnboundedObject = 461,
};

// Codes 0..880 have a text; anything at or above this has none.
constexpr int32_t kVyResultCodeCount = 881;
