#pragma once
// The kit's DWG release numbers and the comparisons every release gate is written with.
//
// A filer's dwgVersion(), a database's file and data versions and a class record's DWG version
// are these numbers, kept as int32_t. Gates compare them only through the functions below, and a
// boundary always reads the same way, by the release next to it: the first newer number when that
// is a release (vyDwgAtLeast / vyDwgBefore), else the last older one (vyDwgAfter / vyDwgAtMost).
// So "newer than R14" is vyDwgAfter(version, VyDwgRelease::kR14), never a test against 22. The
// steps (kR14Beta, k2000Beta, ...) are the numbers of pre-release formats just before a release;
// a form that starts at a step applies from that release on.
#include <cstdint>

enum class VyDwgRelease : int32_t {
  kR1 = 0, // "AC1.2", "AC1.40", "AC1.50"
  kR2_10 = 5,
  kR2_21 = 6,
  kR2_22 = 7,
  kAC1001 = 8,
  kR2_5 = 9,  // "AC1002"
  kR2_6 = 10, // "AC1003"
  kR9 = 11,   // "AC1004"
  kAC1005 = 12,
  kR10 = 13, // "AC1006"
  kAC1007 = 14,
  kAC1008 = 15,
  kR12 = 16, // "AC1009", also release 11
  kAC1010 = 17,
  kAC1011 = 18,
  kR13 = 19,      // "AC1012"
  kR14Beta = 20,  // "AC1013"
  kR14 = 21,      // "AC1014"
  k2000Beta = 22, // "AC1500"
  k2000 = 23,     // "AC1015"
  k2004Beta = 24,
  k2004 = 25,     // "AC1018"
  k2007Beta = 26, // "AC701a"
  k2007 = 27,     // "AC1021"
  k2010Beta = 28,
  k2010 = 29, // "AC1024"
  k2013Beta = 30,
  k2013 = 31, // "AC1027"
  k2018Beta = 32,
  k2018 = 33, // "AC1032", the release the kit keeps in memory
  // What a version text that names no known release gives.
  kUnknown = 32766,
};

// The number of a release, where an int32_t version is stored or passed.
constexpr int32_t vyDwgNumber(VyDwgRelease release) { return static_cast<int32_t>(release); }
// The release of a number, to switch on (numbers without a name fall to the default).
constexpr VyDwgRelease vyDwgRelease(int32_t version) { return static_cast<VyDwgRelease>(version); }

constexpr bool vyDwgIs(int32_t version, VyDwgRelease release) {
  return version == vyDwgNumber(release);
}
// The release itself or anything newer.
constexpr bool vyDwgAtLeast(int32_t version, VyDwgRelease release) {
  return version >= vyDwgNumber(release);
}
// Strictly older than the release.
constexpr bool vyDwgBefore(int32_t version, VyDwgRelease release) {
  return version < vyDwgNumber(release);
}
// Strictly newer than the release.
constexpr bool vyDwgAfter(int32_t version, VyDwgRelease release) {
  return version > vyDwgNumber(release);
}
// The release itself or anything older.
constexpr bool vyDwgAtMost(int32_t version, VyDwgRelease release) {
  return version <= vyDwgNumber(release);
}

// The maintenance release the kit writes with a release it saves (0 for the other numbers).
constexpr int32_t vyDwgMaintenanceOf(VyDwgRelease release) {
  switch (release) {
  case VyDwgRelease::kR14:
    return 9;
  case VyDwgRelease::k2000:
    return 6;
  case VyDwgRelease::k2007:
    return 25;
  case VyDwgRelease::k2010:
    return 6;
  case VyDwgRelease::k2013:
    return 105;
  case VyDwgRelease::k2018:
    return 55;
  default:
    return 0;
  }
}

// A release with one of its maintenance releases, for the forms that changed within a release.
struct VyDwgMaintenanceRelease {
  VyDwgRelease release;
  int32_t maintenance;
};

// The version and maintenance pair is that maintenance release or a later one (of the same
// release or of a newer one).
constexpr bool vyDwgAtLeast(int32_t version, int32_t maintenance, VyDwgMaintenanceRelease at) {
  return vyDwgAfter(version, at.release) ||
         (vyDwgIs(version, at.release) && maintenance >= at.maintenance);
}
constexpr bool vyDwgBefore(int32_t version, int32_t maintenance, VyDwgMaintenanceRelease at) {
  return !vyDwgAtLeast(version, maintenance, at);
}

// Dictionaries file their flags from this maintenance release of the R14 pre-release on.
constexpr VyDwgMaintenanceRelease kVyDwgDictionaryFlags{VyDwgRelease::kR14Beta, 5};
// Headers keep MSLTSCALE from this maintenance release of 2007 on.
constexpr VyDwgMaintenanceRelease kVyDwgHeaderMsltscale{VyDwgRelease::k2007, 15};

// The version and maintenance pair is exactly that maintenance release.
constexpr bool vyDwgIs(int32_t version, int32_t maintenance, VyDwgMaintenanceRelease at) {
  return vyDwgIs(version, at.release) && maintenance == at.maintenance;
}

// Object type 83 is the colour class only in files of this maintenance release.
constexpr VyDwgMaintenanceRelease kVyDwgColorObjectType{VyDwgRelease::k2004, 0};

// The header-variables and classes sections carry a further 32-bit word after their size in 2018
// files, and from the 2010 pre-release on in maintenance releases above 3.
constexpr bool vyDwgSectionHasSecondSizeWord(int32_t version, int32_t maintenance) {
  return (vyDwgAfter(version, VyDwgRelease::k2007) && maintenance > 3) ||
         vyDwgIs(version, VyDwgRelease::k2018);
}

// The pages of an enciphered section of a release 2007 file are deciphered only from maintenance
// release 2 on.
constexpr bool vyDwg2007PagesAreEnciphered(int32_t maintenance) { return maintenance > 1; }

// The program and maintenance release that the kit names as the one that saved a file: the
// release it keeps in memory.
constexpr VyDwgMaintenanceRelease kVyDwgSavedByRelease{VyDwgRelease::k2018,
                                                       vyDwgMaintenanceOf(VyDwgRelease::k2018)};
