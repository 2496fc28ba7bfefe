// Translation between DWG version strings and version numbers.
#include "kit/database/services/VyDbVersionNames.h"

#include <cstring>

#include "kit/database/filers/VyDbDwgRelease.h"

namespace {
using R = VyDwgRelease;

struct VersionNamesEntry {
  const char* text;
  VyDwgRelease release;
};

// Order matters: the first match wins, and two strings share 2004.
constexpr VersionNamesEntry kVersionNamesFromText[] = {
    {"AC1009", R::kR12},    {"AC1010", R::kAC1010},   {"AC1011", R::kAC1011},
    {"AC1012", R::kR13},    {"AC1013", R::kR14Beta},  {"AC1014", R::kR14},
    {"AC1015", R::k2000},   {"AC1500", R::k2000Beta}, {"AC402b", R::k2004},
    {"AC1018", R::k2004},   {"AC701a", R::k2007Beta}, {"AC1021", R::k2007},
    {"AC1024", R::k2010},   {"AC1027", R::k2013},     {"AC1032", R::k2018},
    {"AC1.2", R::kR1},      {"AC1.40", R::kR1},       {"AC1.50", R::kR1},
    {"AC2.10", R::kR2_10},  {"AC2.21", R::kR2_21},    {"AC2.22", R::kR2_22},
    {"AC1001", R::kAC1001}, {"AC1002", R::kR2_5},     {"AC1003", R::kR2_6},
    {"AC1004", R::kR9},     {"AC1005", R::kAC1005},   {"AC1006", R::kR10},
    {"AC1007", R::kAC1007}, {"AC1008", R::kAC1008},
};

constexpr VersionNamesEntry kVersionNamesToText[] = {
    {"AC1002", R::kR2_5},     {"AC1003", R::kR2_6}, {"AC1004", R::kR9},       {"AC1006", R::kR10},
    {"AC1009", R::kR12},      {"AC1012", R::kR13},  {"AC1013", R::kR14Beta},  {"AC1014", R::kR14},
    {"AC1500", R::k2000Beta}, {"AC1015", R::k2000}, {"AC1018", R::k2004Beta}, {"AC1018", R::k2004},
    {"AC701a", R::k2007Beta}, {"AC1021", R::k2007}, {"AC1024", R::k2010},     {"AC1027", R::k2013},
    {"AC1032", R::k2018},
};
} // namespace

int32_t vyDwgVersionFromString(const char* versionText) {
  if (!versionText)
    return kVyDwgVersionUnknown;
  for (const VersionNamesEntry& e : kVersionNamesFromText) {
    if (std::strcmp(e.text, versionText) == 0)
      return vyDwgNumber(e.release);
  }
  return kVyDwgVersionUnknown;
}

const char* vyDwgVersionName(int32_t version) {
  for (const VersionNamesEntry& e : kVersionNamesToText) {
    if (vyDwgIs(version, e.release))
      return e.text;
  }
  return "";
}
