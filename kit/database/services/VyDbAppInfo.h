#pragma once
// The AppInfo record that every saved DWG file carries: who wrote the file.
#include <cstdint>

#include "kit/runtime/VyString.h"

class VyDbHostAppServices;

class VyDbAppInfo {
public:
  // Product and company names come from the host (programName, companyName), or from the
  // process's product information when no host is given.
  explicit VyDbAppInfo(const VyDbHostAppServices* host);

  int32_t classVersion() const { return 2; }
  VyString name() const { return VyString(u"AppInfoDataList"); }
  int32_t version() const { return 3; }
  // The three 16-byte blocks between the texts; all zero.
  const uint8_t* zeroBlock() const { return m_zeroBlock; }
  const VyString& productVersionText() const { return m_productVersion; }
  const VyString& comment() const { return m_comment; }
  const VyString& productInformation() const { return m_productInformation; }

private:
  uint8_t m_zeroBlock[16] = {};
  VyString m_productVersion;
  VyString m_comment;
  VyString m_productInformation;
};
