#pragma once
// The product identity that the kit reports to hosts and writes into saved files.
#include "kit/runtime/VyString.h"

class VyDbProductInfo {
public:
  VyDbProductInfo();
  VyString productName() const;   // "Ferrowise SDK"
  VyString releaseText() const;   // "20.08"
  VyString companyName() const;   // "Ferrowise"
  VyString legalNotice() const;
  VyString productText() const;   // "Ferrowise SDK 20.8.0.0"

private:
  VyString m_releaseText; // formatted once
};

// The process's product information (made on first use).
const VyDbProductInfo& vyDbProductInfo();

// The kit's registered product name, which starts the product version text of saved files.
VyString vyDbRegisteredProductName();
