#pragma once
// DWG version numbers and the six-character version strings that start a DWG file.
#include <cstdint>

#include "kit/database/filers/VyDbDwgRelease.h"

// The number that a version string names no known release by.
constexpr int32_t kVyDwgVersionUnknown = vyDwgNumber(VyDwgRelease::kUnknown);

// The version number of a narrow version string: whole-string, case-sensitive match; no match
// (or a null text) gives kVyDwgVersionUnknown.
int32_t vyDwgVersionFromString(const char* versionText);

// The version string of a version number (static text); the empty string for numbers without one.
const char* vyDwgVersionName(int32_t version);
