#include "kit/dwg/r2004/VyDwgR18FilePreface.h"

#include <cstring>

#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/dwg/r2004/VyDwgR18Bytes.h"

void VyDwgR18FilePreface::read(const uint8_t b[kSize], int32_t version) {
  std::memcpy(versionText, b, 6);
  versionText[6] = 0;
  if (vyDwgAfter(version, VyDwgRelease::k2013)) {
    maintenanceRelease = vyDwgR18GetI32(b + 0x3C);
    appMaintenance = vyDwgR18GetI32(b + 0x40);
  } else {
    maintenanceRelease = b[0x0B];
    appMaintenance = b[0x12];
  }
  appRelease = b[0x11];
  codePage = static_cast<int16_t>(uint16_t(b[0x13]) | (uint16_t(b[0x14]) << 8));
  previewAddress = vyDwgR18Get32(b + 0x0D);
  securityFlags = vyDwgR18Get32(b + 0x18);
  summaryInfoAddress = vyDwgR18Get32(b + 0x20);
  vbaProjectAddress = vyDwgR18Get32(b + 0x24);
  appInfoAddress = vyDwgR18Get32(b + 0x2C);
}

void VyDwgR18FilePreface::write(uint8_t b[kSize], int32_t version) const {
  std::memset(b, 0, kSize);
  std::memcpy(b, versionText, 6);
  b[0x0B] = static_cast<uint8_t>(maintenanceRelease);
  b[0x0C] = 3;
  vyDwgR18Put32(b + 0x0D, previewAddress);
  b[0x11] = static_cast<uint8_t>(vyDwgNumber(kVyDwgSavedByRelease.release));
  b[0x12] = static_cast<uint8_t>(kVyDwgSavedByRelease.maintenance);
  b[0x13] = static_cast<uint8_t>(codePage);
  b[0x14] = static_cast<uint8_t>(codePage >> 8);
  vyDwgR18Put32(b + 0x18, (securityFlags & 3) ? securityFlags : 0);
  vyDwgR18Put32(b + 0x20, summaryInfoAddress);
  vyDwgR18Put32(b + 0x24, vbaProjectAddress);
  vyDwgR18Put32(b + 0x28, 0x80);
  vyDwgR18Put32(b + 0x2C, appInfoAddress);
  if (vyDwgAfter(version, VyDwgRelease::k2013)) {
    vyDwgR18Put32(b + 0x3C, static_cast<uint32_t>(maintenanceRelease));
    vyDwgR18Put32(b + 0x40, static_cast<uint32_t>(kVyDwgSavedByRelease.maintenance));
  }
}
