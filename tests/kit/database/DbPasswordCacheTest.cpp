// The drawing-password cache: order, removal, clearing, and the scope of one conversion.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/services/VyDbPasswordCache.h"

namespace {
std::vector<VyString> pwdCacheTestAll(VyPwdCache* cache) {
  std::vector<VyString> out;
  VySmartPtr<VyPwdIterator> it = cache->newIterator();
  for (; !it->done(); it->next()) {
    VyString p;
    EXPECT_TRUE(it->get(p));
    out.push_back(p);
  }
  return out;
}

TEST(DbPasswordCacheTest, IteratesInOrderAdded) {
  VySmartPtr<VyPwdCache> cache = vyDbCreatePasswordCache();
  cache->add(u"p1");
  cache->add(u"p2");
  cache->add(u"p1"); // held already
  cache->add(u"");   // nothing to try
  const std::vector<VyString> all = pwdCacheTestAll(cache.get());
  ASSERT_EQ(all.size(), 2u);
  EXPECT_TRUE(all[0] == u"p1");
  EXPECT_TRUE(all[1] == u"p2");
}

TEST(DbPasswordCacheTest, EmptyCacheIteratorIsDoneAndGetsNothing) {
  VySmartPtr<VyPwdCache> cache = vyDbCreatePasswordCache();
  VySmartPtr<VyPwdIterator> it = cache->newIterator();
  EXPECT_TRUE(it->done());
  VyString p(u"untouched");
  EXPECT_FALSE(it->get(p));
  EXPECT_TRUE(p == u"untouched");
}

TEST(DbPasswordCacheTest, RemoveAndClear) {
  VySmartPtr<VyPwdCache> cache = vyDbCreatePasswordCache();
  cache->add(u"alpha");
  cache->add(u"beta");
  cache->add(u"gamma");
  EXPECT_TRUE(cache->remove(u"beta"));
  EXPECT_FALSE(cache->remove(u"beta"));
  EXPECT_FALSE(cache->remove(u"alph"));
  const std::vector<VyString> rest = pwdCacheTestAll(cache.get());
  ASSERT_EQ(rest.size(), 2u);
  EXPECT_TRUE(rest[0] == u"alpha");
  EXPECT_TRUE(rest[1] == u"gamma");
  cache->clear();
  EXPECT_EQ(cache->numPasswords(), 0u);
  EXPECT_TRUE(cache->newIterator()->done());
}

TEST(DbPasswordCacheTest, IteratorOverClearedCacheIsDone) {
  VySmartPtr<VyPwdCache> cache = vyDbCreatePasswordCache();
  cache->add(u"secret");
  VySmartPtr<VyPwdIterator> it = cache->newIterator();
  ASSERT_FALSE(it->done());
  cache->clear();
  EXPECT_TRUE(it->done());
  VyString p;
  EXPECT_FALSE(it->get(p));
  EXPECT_TRUE(p.isEmpty());
}

TEST(DbPasswordCacheTest, IteratorKeepsCacheAlive) {
  VySmartPtr<VyPwdIterator> it;
  {
    VySmartPtr<VyPwdCache> cache = vyDbCreatePasswordCache();
    cache->add(u"kept");
    it = cache->newIterator();
  }
  VyString p;
  ASSERT_TRUE(it->get(p));
  EXPECT_TRUE(p == u"kept");
}

TEST(DbPasswordCacheTest, SecureZeroClearsEveryByte) {
  unsigned char bytes[33];
  std::memset(bytes, 0xA5, sizeof bytes);
  vyDbSecureZero(bytes, sizeof bytes);
  for (unsigned char b : bytes)
    EXPECT_EQ(b, 0);
  vyDbSecureZero(nullptr, 0); // nothing to do
}

TEST(DbPasswordCacheTest, HostCacheIsOnePerHostAndScopedToOneConversion) {
  VyDbHostAppServices host;
  VySmartPtr<VyPwdCache> first = host.passwordCache();
  VySmartPtr<VyPwdCache> second = host.passwordCache();
  EXPECT_EQ(first.get(), second.get());
  {
    VyDbPasswordCacheScope conversion(&host);
    first->add(u"drawing-one");
    EXPECT_EQ(host.passwordCache()->numPasswords(), 1u);
  }
  // A later conversion never tries the earlier drawing's password.
  EXPECT_EQ(host.passwordCache()->numPasswords(), 0u);
  first->add(u"left-over");
  {
    VyDbPasswordCacheScope conversion(&host);
    EXPECT_EQ(host.passwordCache()->numPasswords(), 0u);
  }
  VyDbPasswordCacheScope nothing(nullptr);
}

TEST(DbPasswordCacheTest, HostGoingAwayWipesACacheStillHeld) {
  VySmartPtr<VyPwdCache> cache;
  {
    VyDbHostAppServices host;
    cache = host.passwordCache();
    cache->add(u"secret");
  }
  EXPECT_EQ(cache->numPasswords(), 0u);
}
} // namespace
