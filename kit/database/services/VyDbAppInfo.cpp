// The AppInfo record of saved DWG files.
#include "kit/database/services/VyDbAppInfo.h"

#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/services/VyDbProductInfo.h"

VyDbAppInfo::VyDbAppInfo(const VyDbHostAppServices* host) {
  const VyString registered = vyDbRegisteredProductName();
  m_productVersion.format(u"%ls %d.%d.%d.%d", registered.c_str(), 20, 8, 0, 0);
  m_comment = u"This file was last saved by an Ferrowise (Ferrowise) application or an Ferrowise "
              u"licensed application.";
  const VyString product = host ? host->programName() : vyDbProductInfo().productName();
  const VyString company = host ? host->companyName() : vyDbProductInfo().companyName();
  m_productInformation.format(
      u"<ProductInformation name =\"%ls\" CompanyName = \"%ls\" build_version=\"%d.%d\" "
      u"registry_version=\"%d.%d\" install_id_string=\"%ls\" registry_localeID=\"%d\"/>",
      product.c_str(), company.c_str(), 0, 0, 20, 8, u"Ferrowise", 1033);
}
