// The AppInfo record of saved DWG files.
#include <gtest/gtest.h>

#include "kit/database/services/VyDbAppInfo.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/services/VyDbProductInfo.h"

namespace {
class AppInfoTestHost : public VyDbHostAppServices {
public:
  VyString programName() const override { return VyString(u"Converter"); }
  VyString companyName() const override { return VyString(u"Acme"); }
};

TEST(DbAppInfoTest, FixedFieldsAndVersionText) {
  VyDbAppInfo info(nullptr);
  EXPECT_EQ(info.classVersion(), 2);
  EXPECT_TRUE(info.name() == u"AppInfoDataList");
  EXPECT_EQ(info.version(), 3);
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(info.zeroBlock()[i], 0);
  EXPECT_TRUE(info.productVersionText() == vyDbRegisteredProductName() + VyString(u" 20.8.0.0"));
  EXPECT_TRUE(info.comment() ==
              u"This file was last saved by an Ferrowise (Ferrowise) application or an Ferrowise "
              u"licensed application.");
}

TEST(DbAppInfoTest, ProductInformationNamesTheHostOrTheProduct) {
  const VyString tail(u"\" build_version=\"0.0\" registry_version=\"20.8\" "
                      u"install_id_string=\"Ferrowise\" registry_localeID=\"1033\"/>");
  VyDbAppInfo plain(nullptr);
  EXPECT_TRUE(plain.productInformation() ==
              VyString(u"<ProductInformation name =\"Ferrowise SDK\" CompanyName = \"Ferrowise") +
                  tail);
  AppInfoTestHost host;
  VyDbAppInfo hosted(&host);
  EXPECT_TRUE(hosted.productInformation() ==
              VyString(u"<ProductInformation name =\"Converter\" CompanyName = \"Acme") + tail);
}
} // namespace
