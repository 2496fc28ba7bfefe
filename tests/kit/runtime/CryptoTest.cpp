#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/PlCrypto.h"
#include "platform/PlSystem.h"
#include "kit/runtime/VyCryptoServices.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VySharedPtr.h"

void vyTestFailNextAllocations(int n);

namespace {

VyUInt8Array cryptoTestBytes(const char* text) {
  VyUInt8Array a;
  for (const char* p = text; *p; ++p)
    a.append(static_cast<uint8_t>(*p));
  return a;
}

VyUInt8Array cryptoTestBytes(std::initializer_list<uint8_t> bytes) {
  VyUInt8Array a;
  for (uint8_t b : bytes)
    a.append(b);
  return a;
}

VyCryptoDataBlocks cryptoTestBlocks(std::initializer_list<const char*> texts) {
  VyCryptoDataBlocks blocks;
  for (const char* t : texts)
    blocks.append(cryptoTestBytes(t));
  return blocks;
}

std::string cryptoTestHex(const uint8_t* p, size_t n) {
  static const char kDigits[] = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    s += kDigits[p[i] >> 4];
    s += kDigits[p[i] & 15];
  }
  return s;
}

std::string cryptoTestFixtures() {
  return std::string(PLOTMELD_SOURCE_DIR) + "/tests/fixtures/crypto/";
}

VyUInt8Array cryptoTestReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> v((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  VyUInt8Array a;
  for (char c : v)
    a.append(static_cast<uint8_t>(c));
  return a;
}

std::string cryptoTestUtf8(const VyString& s) { return s.toUtf8(); }

int cryptoTestCodeOf(void (*f)()) {
  try {
    f();
  } catch (const VyError& e) {
    return e.code();
  }
  return -1;
}

// The class records of the services, the test store of certificates and a fixed time zone (the
// dates of a description are local).
class CryptoServicesTest : public ::testing::Test {
protected:
  void SetUp() override {
    VyCryptoServices::rxInit();
    VyCryptoServicesWinImpl::rxInit();
    plCertSetStoreFolder(cryptoTestFixtures().c_str());
    m_hadTz = plGetEnv("TZ", m_oldTz);
    plSetEnv("TZ", "UTC");
    m_services =
        VySmartPtr<VyCryptoServices>::query(VyCryptoServicesWinImpl::desc()->create().get());
    ASSERT_TRUE(m_services);
  }
  void TearDown() override {
    m_services = nullptr;
    plSetEnv("TZ", m_hadTz ? m_oldTz.c_str() : "");
    plCertSetStoreFolder(nullptr);
    VyCryptoServicesWinImpl::rxUninit();
    VyCryptoServices::rxUninit();
  }

  static VyCertificateDescription description(const char16_t* subject, const char16_t* issuer,
                                              const char16_t* serial) {
    VyCertificateDescription d;
    d.subject = subject;
    d.issuer = issuer;
    d.serialNumber = serial;
    return d;
  }

  VySmartPtr<VyCryptoServices> m_services;
  std::string m_oldTz;
  bool m_hadTz = false;
};

TEST_F(CryptoServicesTest, ClassRecords) {
  EXPECT_TRUE(VyCryptoServicesWinImpl::desc()->name() == u"VyCryptoServicesWinImpl");
  EXPECT_EQ(VyCryptoServicesWinImpl::desc()->myParent(), VyCryptoServices::desc());
  EXPECT_EQ(VyCryptoServices::desc()->myParent(), VyRxObject::desc());
  EXPECT_TRUE(m_services->isKindOf(VyCryptoServices::desc()));
  EXPECT_EQ(m_services->runtimeClass(), VyCryptoServicesWinImpl::desc());
  // The interface itself makes no objects.
  EXPECT_EQ(cryptoTestCodeOf([] { VyCryptoServices::desc()->create(); }), eNotApplicable);
  EXPECT_EQ(cryptoTestCodeOf([] { VyCryptoServices::rxInit(); }), eExtendedError);
  VyCryptoServicesWinImpl::rxUninit();
  EXPECT_EQ(cryptoTestCodeOf([] { VyCryptoServicesWinImpl::rxUninit(); }), eNotInitializedYet);
  VyCryptoServicesWinImpl::rxInit();
}

// Drawing passwords: MD5 of the UTF-16 units, RC4 with the recorded key length. The cipher text
// was computed independently (Python hashlib and a reference RC4).
TEST_F(CryptoServicesTest, PasswordEncryptionKnownAnswer) {
  const char16_t password[] = u"secret";
  VyUInt8Array material;
  for (const char16_t* p = password; *p; ++p) {
    material.append(static_cast<uint8_t>(*p & 0xFF));
    material.append(static_cast<uint8_t>(*p >> 8));
  }
  VyUInt8Array data = cryptoTestBytes("Plotmeld drawing data");
  // No key yet.
  EXPECT_FALSE(m_services->encryptData(data.asArrayPtr(), data.length()));
  EXPECT_FALSE(m_services->decryptData(data.asArrayPtr(), data.length()));

  ASSERT_TRUE(m_services->initEncryptionKey(
      material, kPlProvDssDh,
      VyString(u"Microsoft Base DSS and Diffie-Hellman Cryptographic Provider"), kPlCalgRc4, 40));
  ASSERT_TRUE(m_services->encryptData(data.asArrayPtr(), data.length()));
  EXPECT_EQ(cryptoTestHex(data.getPtr(), data.length()),
            "5de0e3e8b94c9c77ce5fd034c0b39cfe3fb1f88521");
  // Each call starts the key stream afresh, so a decrypt restores the text.
  ASSERT_TRUE(m_services->decryptData(data.asArrayPtr(), data.length()));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.getPtr()), data.length()),
            "Plotmeld drawing data");

  m_services->clearEncryptionKey();
  EXPECT_FALSE(m_services->encryptData(data.asArrayPtr(), data.length()));

  ASSERT_TRUE(m_services->initEncryptionKey(
      material, kPlProvRsaAes, VyString(u"Microsoft Enhanced RSA and AES Cryptographic Provider"),
      kPlCalgRc4, 128));
  ASSERT_TRUE(m_services->encryptData(data.asArrayPtr(), data.length()));
  EXPECT_EQ(cryptoTestHex(data.getPtr(), data.length()),
            "59527b0f1d5eb3b5200f813f2dda6630bc91850521");
}

// A failing init leaves no key set behind, not even the one before it.
TEST_F(CryptoServicesTest, FailedInitLeavesNoKey) {
  VyUInt8Array material = cryptoTestBytes("pw");
  const VyString base(u"Microsoft Base Cryptographic Provider v1.0");
  struct Case {
    uint32_t type;
    VyString name;
    uint32_t alg;
    uint32_t bits;
    const char* why;
  };
  const Case cases[] = {
      {kPlProvRsaFull, VyString(u"No Such Provider"), kPlCalgRc4, 40, "provider"},
      {kPlProvDssDh, base, kPlCalgRc4, 40, "provider type"},
      {kPlProvRsaFull, base, 0x6610 /* AES-256 */, 256, "algorithm"},
      {kPlProvRsaFull, base, kPlCalgRc4, 128, "key length"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(m_services->initEncryptionKey(material, kPlProvRsaFull, base, kPlCalgRc4, 40));
    auto* impl = static_cast<VyCryptoServicesWinImpl*>(m_services.get());
    EXPECT_TRUE(impl->hasEncryptionKey());
    EXPECT_FALSE(m_services->initEncryptionKey(material, c.type, c.name, c.alg, c.bits)) << c.why;
    EXPECT_FALSE(impl->hasEncryptionKey()) << c.why;
    uint8_t buf[4] = {1, 2, 3, 4};
    EXPECT_FALSE(m_services->encryptData(buf, 4)) << c.why;
    EXPECT_EQ(cryptoTestHex(buf, 4), "01020304") << c.why;
  }
}

TEST_F(CryptoServicesTest, EnumeratesUsableCertificates) {
  VyCertificateDescriptionArray list;
  list.append(description(u"kept", u"kept", u"00"));
  // Without a key, expired and untrusted certificates are left out.
  EXPECT_EQ(m_services->enumCertificates(list), 2u);
  ASSERT_EQ(list.length(), 3u);
  EXPECT_EQ(cryptoTestUtf8(list[0].subject), "kept");
  const char* serials[] = {"7b0201", "0a"};
  for (uint32_t i = 1; i < 3; ++i) {
    const VyCertificateDescription& d = list[i];
    EXPECT_EQ(cryptoTestUtf8(d.subject), "Plotmeld Test Signer");
    EXPECT_EQ(cryptoTestUtf8(d.issuer), "Plotmeld Test Root CA");
    EXPECT_EQ(cryptoTestUtf8(d.serialNumber), serials[i - 1]);
    EXPECT_EQ(cryptoTestUtf8(d.validFrom), "Saturday, June 15, 2024");
    EXPECT_EQ(cryptoTestUtf8(d.validTo), "Thursday, June 15, 2124");
  }
  plCertSetStoreFolder("/nonexistent/plotmeld-crypto/");
  EXPECT_EQ(m_services->enumCertificates(list), 0u);
  EXPECT_EQ(list.length(), 3u);
  EXPECT_FALSE(m_services->getCertificateFromStore(list[1]));
}

TEST_F(CryptoServicesTest, FindsOnlyTheFirstCertificateOfASubject) {
  VyCertificateObjectPtr cert = m_services->getCertificateFromStore(
      description(u"Plotmeld Test Signer", u"Plotmeld Test Root CA", u"7b0201"));
  ASSERT_TRUE(cert);
  VyCertificateDescription d;
  cert->getDescription(d);
  EXPECT_EQ(cryptoTestUtf8(d.serialNumber), "7b0201");
  EXPECT_TRUE(cert->isValid());
  struct Case {
    VyCertificateDescription desc;
    const char* why;
  };
  const Case cases[] = {
      // The second certificate with this subject would match, but only the first is considered.
      {description(u"Plotmeld Test Signer", u"Plotmeld Test Root CA", u"0a"), "twin"},
      {description(u"Plotmeld Test Signer", u"plotmeld test root ca", u"7b0201"), "issuer case"},
      {description(u"Plotmeld Test Signer", u"Plotmeld Test Root CA", u"7B0201"), "serial case"},
      {description(u"Nobody", u"Plotmeld Test Root CA", u"7b0201"), "subject"},
  };
  for (const Case& c : cases)
    EXPECT_FALSE(m_services->getCertificateFromStore(c.desc)) << c.why;
  // A certificate without a key is found, but it cannot sign.
  VyCertificateObjectPtr noKey = m_services->getCertificateFromStore(
      description(u"Plotmeld Test No Key", u"Plotmeld Test Root CA", u"0b"));
  ASSERT_TRUE(noKey);
  VyUInt8Array sig = cryptoTestBytes({9});
  EXPECT_FALSE(m_services->signData(m_services->createSignMessagePara(noKey, nullptr),
                                    cryptoTestBlocks({"x"}), sig));
  EXPECT_EQ(sig.length(), 1u);
}

TEST_F(CryptoServicesTest, SignVerifyAndReadBack) {
  VyCertificateObjectPtr cert = m_services->getCertificateFromStore(
      description(u"Plotmeld Test Signer", u"Plotmeld Test Root CA", u"7b0201"));
  ASSERT_TRUE(cert);
  VySubjectKeyIdAttribPtr attr =
      m_services->createSubjectKeyIdAttrib(cryptoTestBytes({0xDE, 0xAD, 0xBE, 0xEF}));
  ASSERT_TRUE(attr);
  VyUInt8Array id;
  attr->getSubjectKeyId(id);
  EXPECT_EQ(cryptoTestHex(id.getPtr(), id.length()), "deadbeef");

  VyCryptSignMessageParaPtr para = m_services->createSignMessagePara(cert, attr);
  ASSERT_TRUE(para);
  VyUInt8Array sig;
  ASSERT_TRUE(m_services->signData(para, cryptoTestBlocks({"block A;", "block B"}), sig));
  ASSERT_FALSE(sig.isEmpty());

  uint32_t status = 99;
  m_services->verifyDetachedSignature(cryptoTestBlocks({"block A;", "block B"}), sig, status);
  EXPECT_EQ(status, 0u);
  m_services->verifyDetachedSignature(cryptoTestBlocks({"block B", "block A;"}), sig, status);
  EXPECT_EQ(status, 2u);

  VyCertificateObjectPtr signer = m_services->getSignerCertificate(sig);
  ASSERT_TRUE(signer);
  VyCertificateDescription d;
  signer->getDescription(d);
  EXPECT_EQ(cryptoTestUtf8(d.subject), "Plotmeld Test Signer");
  EXPECT_EQ(cryptoTestUtf8(d.serialNumber), "7b0201");

  VySubjectKeyIdAttribPtr back = m_services->getSubjectKeyIdAttrib(sig);
  ASSERT_TRUE(back);
  VyUInt8Array backId = cryptoTestBytes({1});
  back->getSubjectKeyId(backId);
  EXPECT_EQ(cryptoTestHex(backId.getPtr(), backId.length()), "deadbeef");

  // Parameters without an attribute give a signature without one.
  VyCryptSignMessageParaPtr plain = m_services->createSignMessagePara(cert, nullptr);
  ASSERT_TRUE(m_services->signData(plain, cryptoTestBlocks({"data"}), sig));
  EXPECT_FALSE(m_services->getSubjectKeyIdAttrib(sig));

  // Null parameters and certificates.
  VyUInt8Array untouched = cryptoTestBytes({7, 7});
  EXPECT_FALSE(m_services->signData(nullptr, cryptoTestBlocks({"data"}), untouched));
  EXPECT_EQ(untouched.length(), 2u);
  EXPECT_FALSE(m_services->createSignMessagePara(nullptr, attr));
}

TEST_F(CryptoServicesTest, VerifyStatuses) {
  // A signer whose chain does not reach a trusted root verifies as 3.
  VyCertificateObjectPtr untrusted = m_services->getCertificateFromStore(
      description(u"Plotmeld Test Untrusted", u"Plotmeld Test Untrusted", u"0d"));
  ASSERT_TRUE(untrusted);
  EXPECT_FALSE(untrusted->isValid());
  VyUInt8Array sig;
  ASSERT_TRUE(m_services->signData(m_services->createSignMessagePara(untrusted, nullptr),
                                   cryptoTestBlocks({"data"}), sig));
  uint32_t status = 0;
  m_services->verifyDetachedSignature(cryptoTestBlocks({"data"}), sig, status);
  EXPECT_EQ(status, 3u);

  struct Case {
    VyUInt8Array signature;
    uint32_t expected;
    const char* why;
  };
  const Case cases[] = {
      {cryptoTestReadFile(cryptoTestFixtures() + "signed-attributes.p7s"), 0, "other tool"},
      {cryptoTestReadFile(cryptoTestFixtures() + "certs-only.p7b"), 5, "no signer"},
      {VyUInt8Array(), 7, "empty"},
      {cryptoTestBytes({0x30, 0x03, 0x01}), 8, "undecodable"},
      {cryptoTestBytes({0x30, 0x11, 0x06, 0x09, 0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x07,
                        0x01, 0xA0, 0x04, 0x04, 0x02, 0x41, 0x42}),
       6, "plain data"},
  };
  for (const Case& c : cases) {
    // The caller's value never survives: a failure cannot read as success.
    status = 0;
    if (c.expected == 0)
      status = 99;
    m_services->verifyDetachedSignature(cryptoTestBlocks({"Plotmeld detached data"}), c.signature,
                                        status);
    EXPECT_EQ(status, c.expected) << c.why;
  }
  VyCertificateObjectPtr first =
      m_services->getSignerCertificate(cryptoTestReadFile(cryptoTestFixtures() + "certs-only.p7b"));
  ASSERT_TRUE(first);
  EXPECT_FALSE(m_services->getSignerCertificate(cryptoTestBytes({0x30, 0x03, 0x01})));
}

// ---- The shared pointer ----

struct CryptoTestCounted {
  static std::atomic<int> s_live;
  CryptoTestCounted() { ++s_live; }
  virtual ~CryptoTestCounted() { --s_live; }
};
std::atomic<int> CryptoTestCounted::s_live{0};

struct CryptoTestDerived : CryptoTestCounted {
  static std::atomic<int> s_derivedGone;
  ~CryptoTestDerived() override { ++s_derivedGone; }
};
std::atomic<int> CryptoTestDerived::s_derivedGone{0};

TEST(CryptoSharedPtr, SharesAndDeletesOnce) {
  {
    VySharedPtr<CryptoTestCounted> a(new CryptoTestCounted);
    EXPECT_EQ(a.useCount(), 1);
    VySharedPtr<CryptoTestCounted> b = a;
    EXPECT_EQ(a.useCount(), 2);
    EXPECT_TRUE(a == b);
    VySharedPtr<CryptoTestCounted> c(std::move(b));
    EXPECT_TRUE(b.isNull());
    EXPECT_EQ(c.useCount(), 2);
    a.reset();
    EXPECT_EQ(CryptoTestCounted::s_live.load(), 1);
    c = nullptr;
    EXPECT_EQ(CryptoTestCounted::s_live.load(), 0);
    EXPECT_EQ(c.useCount(), 0);
  }
  // Destroyed as the type it was handed over as, through a base pointer.
  CryptoTestDerived::s_derivedGone = 0;
  {
    VySharedPtr<CryptoTestCounted> base(VySharedPtr<CryptoTestDerived>(new CryptoTestDerived));
    EXPECT_EQ(base.useCount(), 1);
  }
  EXPECT_EQ(CryptoTestDerived::s_derivedGone.load(), 1);
  EXPECT_EQ(CryptoTestCounted::s_live.load(), 0);
}

TEST(CryptoSharedPtr, CounterAllocationFailureDeletesTheObject) {
  vyTestFailNextAllocations(1);
  bool thrown = false;
  try {
    VySharedPtr<CryptoTestCounted> p(new CryptoTestCounted);
  } catch (const std::bad_alloc&) {
    thrown = true;
  }
  vyTestFailNextAllocations(0);
  EXPECT_TRUE(thrown);
  EXPECT_EQ(CryptoTestCounted::s_live.load(), 0);
}

// Copies made and dropped on several threads at once keep the count exact.
TEST(CryptoSharedPtr, CountIsAtomicAcrossThreads) {
  VySharedPtr<CryptoTestCounted> shared(new CryptoTestCounted);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&shared] {
      for (int i = 0; i < 20000; ++i) {
        VySharedPtr<CryptoTestCounted> copy(shared);
        VySharedPtr<CryptoTestCounted> other = copy;
      }
    });
  for (std::thread& t : threads)
    t.join();
  EXPECT_EQ(shared.useCount(), 1);
  EXPECT_EQ(CryptoTestCounted::s_live.load(), 1);
  shared.reset();
  EXPECT_EQ(CryptoTestCounted::s_live.load(), 0);
}

} // namespace
