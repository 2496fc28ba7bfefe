// Translation between DWG version strings and version numbers.
#include "kit/database/services/VyDbVersionNames.h"

#include <cstring>

namespace {
struct VersionNamesEntry {
  const char* text;
  int32_t version;
};

// Order matters: the first match wins, and two strings share number 25.
constexpr VersionNamesEntry kVersionNamesFromText[] = {
    {"AC1009", 16}, {"AC1010", 17}, {"AC1011", 18}, {"AC1012", 19}, {"AC1013", 20},
    {"AC1014", 21}, {"AC1015", 23}, {"AC1500", 22}, {"AC402b", 25}, {"AC1018", 25},
    {"AC701a", 26}, {"AC1021", 27}, {"AC1024", 29}, {"AC1027", 31}, {"AC1032", 33},
    {"AC1.2", 0},   {"AC1.40", 0},  {"AC1.50", 0},  {"AC2.10", 5},  {"AC2.21", 6},
    {"AC2.22", 7},  {"AC1001", 8},  {"AC1002", 9},  {"AC1003", 10}, {"AC1004", 11},
    {"AC1005", 12}, {"AC1006", 13}, {"AC1007", 14}, {"AC1008", 15},
};

constexpr VersionNamesEntry kVersionNamesToText[] = {
    {"AC1002", 9},  {"AC1003", 10}, {"AC1004", 11}, {"AC1006", 13}, {"AC1009", 16},
    {"AC1012", 19}, {"AC1013", 20}, {"AC1014", 21}, {"AC1500", 22}, {"AC1015", 23},
    {"AC1018", 24}, {"AC1018", 25}, {"AC701a", 26}, {"AC1021", 27}, {"AC1024", 29},
    {"AC1027", 31}, {"AC1032", 33},
};
} // namespace

int32_t vyDwgVersionFromString(const char* versionText) {
  if (!versionText)
    return kVyDwgVersionUnknown;
  for (const VersionNamesEntry& e : kVersionNamesFromText) {
    if (std::strcmp(e.text, versionText) == 0)
      return e.version;
  }
  return kVyDwgVersionUnknown;
}

const char* vyDwgVersionName(int32_t version) {
  for (const VersionNamesEntry& e : kVersionNamesToText) {
    if (e.version == version)
      return e.text;
  }
  return "";
}
