// Warnings given once per database: each text once for each database, to the database's host.
#include <gtest/gtest.h>

#include "tests/kit/database/DbObjectTestSupport.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/core/VyDbWarnOnce.h"
#include "kit/runtime/VyString.h"

namespace {

class DbWarnOnceTest : public DbObjTestRuntime {
protected:
  void SetUp() override {
    DbObjTestRuntime::SetUp();
    m_db = newDatabase();
  }
  void TearDown() override {
    m_db = nullptr;
    DbObjTestRuntime::TearDown();
  }

  VySmartPtr<VyDbDatabase> m_db;
};

TEST_F(DbWarnOnceTest, AWarningIsGivenOncePerDatabaseAndText) {
  VyDbHostAppServices* host = m_db->getHostServices();
  ASSERT_NE(host, nullptr);
  host->clearWarnings();
  const VyString a(u"first cause"), b(u"second cause");
  EXPECT_TRUE(vyDbWarnOnce(m_db.get(), a));
  EXPECT_FALSE(vyDbWarnOnce(m_db.get(), a));
  EXPECT_TRUE(vyDbWarnOnce(m_db.get(), b));
  VySmartPtr<VyDbDatabase> other = newDatabase();
  EXPECT_TRUE(vyDbWarnOnce(other.get(), a));
  EXPECT_FALSE(vyDbWarnOnce(nullptr, a));
  const VyArray<VyString> warnings = host->warnings();
  ASSERT_EQ(warnings.length(), 3);
  EXPECT_EQ(warnings[0], a);
  EXPECT_EQ(warnings[1], b);
  EXPECT_EQ(warnings[2], a);
  host->clearWarnings();
}

} // namespace
