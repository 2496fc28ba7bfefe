#pragma once
// The plain 0x80-byte preface of a paged DWG file: version text, releases, code page, security
// flags and the addresses of the preview, summary-info, VBA-project and application-info data.
#include <cstdint>

#include "kit/database/filers/VyDbDwgRelease.h"

struct VyDwgR18FilePreface {
  static constexpr uint32_t kSize = 0x80;

  char versionText[7] = {};       // six characters and a zero
  int32_t maintenanceRelease = 0; // of the file format
  // Of the application that saved the file.
  int32_t appRelease = vyDwgNumber(kVyDwgSavedByRelease.release);
  int32_t appMaintenance = kVyDwgSavedByRelease.maintenance;
  int32_t codePage = 0; // sign-extended from 16 bits
  uint32_t securityFlags = 0;
  uint32_t previewAddress = 0; // page address plus 32
  uint32_t summaryInfoAddress = 0;
  uint32_t vbaProjectAddress = 0;
  uint32_t appInfoAddress = 0;

  // Takes the fields the reader keeps; a file of version 32 or above gives its two maintenance
  // releases as int32 values at 0x3C and 0x40.
  void read(const uint8_t bytes[kSize], int32_t version);
  // Writes every byte for the target version.
  void write(uint8_t bytes[kSize], int32_t version) const;
};
