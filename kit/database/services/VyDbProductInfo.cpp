// Product identity texts.
#include "kit/database/services/VyDbProductInfo.h"

VyDbProductInfo::VyDbProductInfo() { m_releaseText.format(u"%d.%2.2d", 20, 8); }

VyString VyDbProductInfo::productName() const { return VyString(u"Ferrowise SDK"); }
VyString VyDbProductInfo::releaseText() const { return m_releaseText; }
VyString VyDbProductInfo::companyName() const { return VyString(u"Ferrowise"); }
VyString VyDbProductInfo::legalNotice() const {
  return VyString(u"Copyright (C) Ferrowise. All rights reserved.");
}
VyString VyDbProductInfo::productText() const { return VyString(u"Ferrowise SDK 20.8.0.0"); }

const VyDbProductInfo& vyDbProductInfo() {
  static const VyDbProductInfo s_productInfo;
  return s_productInfo;
}

VyString vyDbRegisteredProductName() { return VyString(u"Plotmeld"); }
