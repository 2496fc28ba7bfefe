#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/PlCrypto.h"

namespace {

std::string plCryptoTestHex(const uint8_t* p, size_t n) {
  static const char kDigits[] = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    s += kDigits[p[i] >> 4];
    s += kDigits[p[i] & 15];
  }
  return s;
}

std::string plCryptoTestHex(const std::vector<uint8_t>& v) {
  return plCryptoTestHex(v.data(), v.size());
}

std::vector<uint8_t> plCryptoTestBytes(const char* text) {
  return std::vector<uint8_t>(text, text + std::strlen(text));
}

std::string plCryptoTestFixtures() {
  return std::string(PLOTMELD_SOURCE_DIR) + "/tests/fixtures/crypto/";
}

std::vector<uint8_t> plCryptoTestReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Holds blocks for the signing calls.
struct PlCryptoTestBlocks {
  std::vector<const uint8_t*> data;
  std::vector<uint32_t> sizes;
  PlDataBlocks blocks;

  explicit PlCryptoTestBlocks(std::initializer_list<const char*> texts) {
    for (const char* t : texts) {
      data.push_back(reinterpret_cast<const uint8_t*>(t));
      sizes.push_back(static_cast<uint32_t>(std::strlen(t)));
    }
    blocks.data = data.data();
    blocks.sizes = sizes.data();
    blocks.count = static_cast<uint32_t>(data.size());
  }
};

std::string plCryptoTestDigest(uint32_t alg, std::initializer_list<const char*> parts) {
  PlCryptProvider* prov = plCryptAcquireContext(nullptr, kPlProvRsaAes);
  PlCryptHash* hash = plCryptCreateHash(prov, alg);
  std::string result = "(failed)";
  if (hash) {
    bool ok = true;
    for (const char* p : parts)
      ok = ok && plCryptHashData(hash, p, std::strlen(p));
    uint8_t value[64];
    uint32_t size = sizeof(value);
    if (ok && plCryptGetHashValue(hash, value, size))
      result = plCryptoTestHex(value, size);
  }
  plCryptDestroyHash(hash);
  plCryptReleaseContext(prov);
  return result;
}

TEST(PlCryptoHash, KnownAnswers) {
  struct Case {
    uint32_t alg;
    std::initializer_list<const char*> parts;
    const char* hex;
  };
  const Case cases[] = {
      // RFC 1321, appendix A.5.
      {kPlCalgMd5, {""}, "d41d8cd98f00b204e9800998ecf8427e"},
      {kPlCalgMd5, {"a"}, "0cc175b9c0f1b6a831c399e269772661"},
      {kPlCalgMd5, {"abc"}, "900150983cd24fb0d6963f7d28e17f72"},
      {kPlCalgMd5, {"message digest"}, "f96b697d7cb7938d525a2f31aaf161d0"},
      {kPlCalgMd5, {"abcdefghijklmnopqrstuvwxyz"}, "c3fcd3d76192e4007dfb496cca67e13b"},
      {kPlCalgMd5,
       {"1234567890123456789012345678901234567890", "1234567890123456789012345678901234567890"},
       "57edf4a22be3c955ac49da2e2107b67a"},
      // FIPS 180-2 "abc".
      {kPlCalgSha1, {"a", "bc"}, "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {kPlCalgSha256, {"abc"}, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(plCryptoTestDigest(c.alg, c.parts), c.hex) << c.hex;
}

TEST(PlCryptoHash, ValueRoomAndFinish) {
  PlCryptProvider* prov = plCryptAcquireContext("", kPlProvRsaFull);
  ASSERT_NE(prov, nullptr);
  EXPECT_EQ(plCryptCreateHash(prov, 0x8001 /* MD4 */), nullptr);
  EXPECT_EQ(plCryptCreateHash(nullptr, kPlCalgMd5), nullptr);
  PlCryptHash* hash = plCryptCreateHash(prov, kPlCalgMd5);
  ASSERT_NE(hash, nullptr);
  ASSERT_TRUE(plCryptHashData(hash, "abc", 3));
  uint8_t small[8];
  uint32_t size = sizeof(small);
  EXPECT_FALSE(plCryptGetHashValue(hash, small, size));
  EXPECT_EQ(size, 16u);
  // The value is fixed now: more data is refused and the value stays that of "abc".
  EXPECT_FALSE(plCryptHashData(hash, "d", 1));
  uint8_t value[16];
  size = sizeof(value);
  ASSERT_TRUE(plCryptGetHashValue(hash, value, size));
  EXPECT_EQ(plCryptoTestHex(value, size), "900150983cd24fb0d6963f7d28e17f72");
  plCryptDestroyHash(hash);
  plCryptReleaseContext(prov);
}

TEST(PlCryptoRc4, Rfc6229KeyStreams) {
  struct Case {
    std::vector<uint8_t> key;
    const char* at0;
    const char* at16;
    const char* at240;
    const char* at256;
  };
  const Case cases[] = {
      {{1, 2, 3, 4, 5},
       "b2396305f03dc027ccc3524a0a1118a8",
       "6982944f18fc82d589c403a47a0d0919",
       "28cb1132c96ce286421dcaadb8b69eae",
       "1cfcf62b03eddb641d77dfcf7f8d8c93"},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
       "9ac7cc9a609d1ef7b2932899cde41b97",
       "5248c4959014126a6e8a84f11d1a9e1c",
       "065902e4b620f6cc36c8589f66432f2b",
       "d39d566bc6bce3010768151549f3873f"},
  };
  PlCryptProvider* prov = plCryptAcquireContext(nullptr, kPlProvRsaFull);
  ASSERT_NE(prov, nullptr);
  for (const Case& c : cases) {
    PlCryptKey* key = plCryptImportRc4Key(prov, c.key.data(), c.key.size());
    ASSERT_NE(key, nullptr);
    // Zeros encrypt to the key stream; uneven calls without `final` continue the stream.
    std::vector<uint8_t> z(272, 0);
    ASSERT_TRUE(plCryptEncrypt(key, false, z.data(), 7));
    ASSERT_TRUE(plCryptEncrypt(key, false, z.data() + 7, 200));
    ASSERT_TRUE(plCryptEncrypt(key, true, z.data() + 207, 65));
    EXPECT_EQ(plCryptoTestHex(z.data(), 16), c.at0);
    EXPECT_EQ(plCryptoTestHex(z.data() + 16, 16), c.at16);
    EXPECT_EQ(plCryptoTestHex(z.data() + 240, 16), c.at240);
    EXPECT_EQ(plCryptoTestHex(z.data() + 256, 16), c.at256);
    // After a final call the stream starts again from the key.
    std::vector<uint8_t> again(16, 0);
    ASSERT_TRUE(plCryptDecrypt(key, true, again.data(), 16));
    EXPECT_EQ(plCryptoTestHex(again), c.at0);
    plCryptDestroyKey(key);
  }
  uint8_t shortKey[4] = {1, 2, 3, 4};
  EXPECT_EQ(plCryptImportRc4Key(prov, shortKey, 4), nullptr);
  plCryptReleaseContext(prov);
}

// Password keys: MD5 over the password's UTF-16 units, the first bytes as the RC4 key. Expected
// texts computed independently (Python hashlib and a reference RC4).
TEST(PlCryptoDerive, PasswordKeysKnownAnswers) {
  const char16_t password[] = u"secret";
  struct Case {
    const char* provider;
    uint32_t type;
    uint32_t bits;
    const char* cipherHex;
  };
  const Case cases[] = {
      {"Microsoft Base DSS and Diffie-Hellman Cryptographic Provider", kPlProvDssDh, 40,
       "5de0e3e8b94c9c77ce5fd034c0b39cfe3fb1f88521"},
      // A length of 0 takes the provider's default, 40 bits here.
      {"microsoft base dss and diffie-hellman cryptographic provider", kPlProvDssDh, 0,
       "5de0e3e8b94c9c77ce5fd034c0b39cfe3fb1f88521"},
      {"Microsoft Base Cryptographic Provider v1.0", kPlProvRsaFull, 56,
       "51e5577a1fccc753639d979a4001d981f81bed8b1b"},
      {"Microsoft Enhanced RSA and AES Cryptographic Provider", kPlProvRsaAes, 128,
       "59527b0f1d5eb3b5200f813f2dda6630bc91850521"},
      {nullptr, kPlProvRsaAes, 0, "59527b0f1d5eb3b5200f813f2dda6630bc91850521"},
  };
  for (const Case& c : cases) {
    PlCryptProvider* prov = plCryptAcquireContext(c.provider, c.type);
    ASSERT_NE(prov, nullptr) << (c.provider ? c.provider : "(default)");
    PlCryptHash* hash = plCryptCreateHash(prov, kPlCalgMd5);
    ASSERT_TRUE(plCryptHashData(hash, password, sizeof(password) - sizeof(char16_t)));
    PlCryptKey* key = plCryptDeriveKey(prov, kPlCalgRc4, hash, (c.bits << 16) | kPlCryptNoSalt);
    ASSERT_NE(key, nullptr) << c.bits;
    std::vector<uint8_t> data = plCryptoTestBytes("Plotmeld drawing data");
    ASSERT_TRUE(plCryptEncrypt(key, true, data.data(), static_cast<uint32_t>(data.size())));
    EXPECT_EQ(plCryptoTestHex(data), c.cipherHex);
    ASSERT_TRUE(plCryptDecrypt(key, true, data.data(), static_cast<uint32_t>(data.size())));
    EXPECT_EQ(std::string(data.begin(), data.end()), "Plotmeld drawing data");
    plCryptDestroyKey(key);
    plCryptDestroyHash(hash);
    plCryptReleaseContext(prov);
  }
}

TEST(PlCryptoDerive, RefusedProvidersAndKeys) {
  EXPECT_EQ(plCryptAcquireContext("No Such Provider", kPlProvRsaFull), nullptr);
  // A known name under another type.
  EXPECT_EQ(plCryptAcquireContext("Microsoft Base Cryptographic Provider v1.0", kPlProvDssDh),
            nullptr);
  EXPECT_EQ(plCryptAcquireContext(nullptr, 999), nullptr);

  PlCryptProvider* base =
      plCryptAcquireContext("Microsoft Base Cryptographic Provider v1.0", kPlProvRsaFull);
  ASSERT_NE(base, nullptr);
  struct Case {
    uint32_t alg;
    uint32_t flags;
    const char* why;
  };
  const Case cases[] = {
      {0x6602 /* RC2 */, (40u << 16) | kPlCryptNoSalt, "algorithm"},
      {kPlCalgRc4, (64u << 16) | kPlCryptNoSalt, "above the base provider's 56 bits"},
      {kPlCalgRc4, (44u << 16) | kPlCryptNoSalt, "not a whole number of bytes"},
      {kPlCalgRc4, (32u << 16) | kPlCryptNoSalt, "below 40 bits"},
      {kPlCalgRc4, 40u << 16, "salted short key"},
      {kPlCalgRc4, (40u << 16) | kPlCryptNoSalt | 0x4, "unknown flag"},
  };
  for (const Case& c : cases) {
    PlCryptHash* hash = plCryptCreateHash(base, kPlCalgMd5);
    ASSERT_TRUE(plCryptHashData(hash, "pw", 2));
    EXPECT_EQ(plCryptDeriveKey(base, c.alg, hash, c.flags), nullptr) << c.why;
    plCryptDestroyHash(hash);
  }
  EXPECT_FALSE(plCryptEncrypt(nullptr, true, nullptr, 0));
  plCryptReleaseContext(base);
}

TEST(PlCryptoRandom, BytesDiffer) {
  uint8_t a[32] = {}, b[32] = {};
  ASSERT_TRUE(plCryptRandomBytes(a, sizeof(a)));
  ASSERT_TRUE(plCryptRandomBytes(b, sizeof(b)));
  EXPECT_NE(std::memcmp(a, b, sizeof(a)), 0);
  EXPECT_TRUE(plCryptRandomBytes(nullptr, 0));
  plCryptWipe(a, sizeof(a));
  EXPECT_EQ(plCryptoTestHex(a, 4), "00000000");
}

TEST(PlCryptoEncoding, SubjectKeyId) {
  const uint8_t id[] = {1, 2, 3};
  std::vector<uint8_t> der;
  ASSERT_TRUE(plEncodeSubjectKeyId(id, sizeof(id), der));
  EXPECT_EQ(plCryptoTestHex(der), "0403010203"); // OCTET STRING, 3 bytes
  std::vector<uint8_t> back;
  ASSERT_TRUE(plDecodeSubjectKeyId(der.data(), der.size(), back));
  EXPECT_EQ(plCryptoTestHex(back), "010203");
  der.push_back(0);
  back.assign(1, 0xEE);
  EXPECT_FALSE(plDecodeSubjectKeyId(der.data(), der.size(), back));
  const uint8_t notOctets[] = {0x02, 0x01, 0x05}; // an INTEGER
  EXPECT_FALSE(plDecodeSubjectKeyId(notOctets, sizeof(notOctets), back));
  EXPECT_EQ(plCryptoTestHex(back), "ee");
}

class PlCryptoStoreTest : public ::testing::Test {
protected:
  void SetUp() override { plCertSetStoreFolder(plCryptoTestFixtures().c_str()); }
  void TearDown() override { plCertSetStoreFolder(nullptr); }

  // The store's certificates in order; the caller frees them.
  static std::vector<PlCertificate*> all() {
    std::vector<PlCertificate*> v;
    PlCertStore* store = plCertOpenPersonalStore();
    PlCertificate* c = nullptr;
    while ((c = plCertEnumCertificatesInStore(store, c)) != nullptr)
      v.push_back(plCertDuplicate(c));
    plCertCloseStore(store);
    return v;
  }
  static void freeAll(std::vector<PlCertificate*>& v) {
    for (PlCertificate* c : v)
      plCertFree(c);
    v.clear();
  }
};

TEST_F(PlCryptoStoreTest, EnumeratesInFileOrderWithDetails) {
  struct Expected {
    const char* subject;
    const char* serial;
    bool key;
    bool trusted;
    int64_t notBefore;
  };
  // 2024-06-15 12:00 UTC, 2000-01-01 00:00 UTC.
  const int64_t k2024 = 1718452800, k2000 = 946684800;
  const Expected expected[] = {
      {"Plotmeld Test Signer", "7b0201", true, true, k2024},
      {"Plotmeld Test Signer", "0a", true, true, k2024},
      {"Plotmeld Test No Key", "0b", false, true, k2024},
      {"Plotmeld Test Expired", "0c", true, false, k2000},
      {"Plotmeld Test Untrusted", "0d", true, false, k2024},
  };
  std::vector<PlCertificate*> certs = all();
  ASSERT_EQ(certs.size(), std::size(expected));
  for (size_t i = 0; i < certs.size(); ++i) {
    const Expected& e = expected[i];
    EXPECT_EQ(plCertSimpleDisplayName(certs[i], false), e.subject);
    EXPECT_EQ(plCryptoTestHex(plCertSerialNumber(certs[i])), e.serial) << e.subject;
    EXPECT_EQ(plCertHasPrivateKey(certs[i]), e.key) << e.subject;
    EXPECT_EQ(plCertChainIsTrusted(certs[i]), e.trusted) << e.subject;
    int64_t from = 0, to = 0;
    ASSERT_TRUE(plCertValidity(certs[i], from, to));
    EXPECT_EQ(from, e.notBefore) << e.subject;
  }
  EXPECT_EQ(plCertSimpleDisplayName(certs[0], true), "Plotmeld Test Root CA");
  EXPECT_EQ(plCertSimpleDisplayName(certs[4], true), "Plotmeld Test Untrusted");
  int64_t from = 0, to = 0;
  ASSERT_TRUE(plCertValidity(certs[0], from, to));
  EXPECT_EQ(to, 4874126400);                                              // 2124-06-15 12:00 UTC
  EXPECT_EQ(plCertSignatureAlgorithm(certs[0]), "1.2.840.113549.1.1.11"); // sha256WithRSA
  EXPECT_EQ(plCertSignatureAlgorithm(certs[1]), "1.2.840.113549.1.1.12"); // sha384WithRSA
  freeAll(certs);
}

TEST_F(PlCryptoStoreTest, MissingFolderAndSubjectSearch) {
  PlCertStore* store = plCertOpenPersonalStore();
  ASSERT_NE(store, nullptr);
  PlCertificate* found = plCertFindSubject(store, "plotmeld TEST signer");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(plCryptoTestHex(plCertSerialNumber(found)), "7b0201"); // the first of the two
  plCertFree(found);
  found = plCertFindSubject(store, "No Key");
  ASSERT_NE(found, nullptr);
  EXPECT_FALSE(plCertHasPrivateKey(found));
  plCertFree(found);
  EXPECT_EQ(plCertFindSubject(store, "Nobody"), nullptr);
  plCertCloseStore(store);

  plCertSetStoreFolder("/nonexistent/plotmeld-crypto/");
  EXPECT_EQ(plCertOpenPersonalStore(), nullptr);
}

TEST_F(PlCryptoStoreTest, SignAndVerifyDetached) {
  std::vector<PlCertificate*> certs = all();
  ASSERT_EQ(certs.size(), 5u);
  PlCryptoTestBlocks ab({"first block,", "second block"});
  PlCryptoTestBlocks ba({"second block", "first block,"});
  PlCryptoTestBlocks joined({"first block,second block"});
  for (int i : {0, 1}) { // RSA with SHA-256, EC with SHA-384
    std::string alg = plCertSignatureAlgorithm(certs[i]);
    std::vector<uint8_t> sig;
    ASSERT_TRUE(plSignDetached(certs[i], alg.c_str(), nullptr, 0, ab.blocks, sig)) << i;
    PlCertificate* signer = nullptr;
    EXPECT_EQ(plVerifyDetached(sig.data(), sig.size(), ab.blocks, &signer), PlVerifyResult::kOk);
    ASSERT_NE(signer, nullptr);
    EXPECT_EQ(plCryptoTestHex(plCertSerialNumber(signer)),
              plCryptoTestHex(plCertSerialNumber(certs[i])));
    // The signer came with the message only, and still chains to the trusted root.
    EXPECT_TRUE(plCertChainIsTrusted(signer));
    EXPECT_FALSE(plCertHasPrivateKey(signer));
    plCertFree(signer);
    // The blocks are one stream: the same bytes cut differently verify, another order does not.
    EXPECT_EQ(plVerifyDetached(sig.data(), sig.size(), joined.blocks, nullptr),
              PlVerifyResult::kOk);
    EXPECT_EQ(plVerifyDetached(sig.data(), sig.size(), ba.blocks, &signer),
              PlVerifyResult::kBadSignature);
    EXPECT_EQ(signer, nullptr);
    PlCertificate* first = plMessageFirstCertificate(sig.data(), sig.size());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(plCertSimpleDisplayName(first, false), "Plotmeld Test Signer");
    plCertFree(first);
  }
  // No private key: nothing is signed and the output stays.
  std::vector<uint8_t> untouched = {7, 7};
  EXPECT_FALSE(plSignDetached(certs[2], "1.2.840.113549.1.1.11", nullptr, 0, ab.blocks, untouched));
  EXPECT_EQ(plCryptoTestHex(untouched), "0707");
  // A hash algorithm the library does not know.
  EXPECT_FALSE(plSignDetached(certs[0], "1.2.3.4", nullptr, 0, ab.blocks, untouched));
  freeAll(certs);
}

TEST_F(PlCryptoStoreTest, UnsignedAttributeTravelsWithTheSignature) {
  std::vector<PlCertificate*> certs = all();
  ASSERT_FALSE(certs.empty());
  const uint8_t id[] = {0xAA, 0xBB, 0xCC, 0xDD};
  PlCryptAttribute attr;
  attr.oid = "2.5.29.14";
  attr.values.emplace_back();
  ASSERT_TRUE(plEncodeSubjectKeyId(id, sizeof(id), attr.values[0]));
  PlCryptoTestBlocks data({"payload"});
  std::vector<uint8_t> sig;
  ASSERT_TRUE(plSignDetached(certs[0], "2.16.840.1.101.3.4.2.1", &attr, 1, data.blocks, sig));
  EXPECT_EQ(plVerifyDetached(sig.data(), sig.size(), data.blocks, nullptr), PlVerifyResult::kOk);
  PlCryptAttribute back;
  ASSERT_TRUE(plMessageSignerUnsignedAttribute(sig.data(), sig.size(), "2.5.29.14", back));
  EXPECT_EQ(back.oid, "2.5.29.14");
  ASSERT_EQ(back.values.size(), 1u);
  EXPECT_EQ(plCryptoTestHex(back.values[0]), "0404aabbccdd");
  EXPECT_FALSE(plMessageSignerUnsignedAttribute(sig.data(), sig.size(), "2.5.29.15", back));

  // Without the attribute, nothing is found.
  ASSERT_TRUE(plSignDetached(certs[0], "2.16.840.1.101.3.4.2.1", nullptr, 0, data.blocks, sig));
  EXPECT_FALSE(plMessageSignerUnsignedAttribute(sig.data(), sig.size(), "2.5.29.14", back));

  // A value that is not DER is refused.
  attr.values[0] = {0x04, 0x09, 0x01};
  std::vector<uint8_t> kept = {1};
  EXPECT_FALSE(plSignDetached(certs[0], "2.16.840.1.101.3.4.2.1", &attr, 1, data.blocks, kept));
  EXPECT_EQ(kept.size(), 1u);
  freeAll(certs);
}

TEST_F(PlCryptoStoreTest, VerifyStatusesOfOddMessages) {
  PlCryptoTestBlocks data({"Plotmeld detached data"});
  PlCryptoTestBlocks other({"Plotmeld detached dat4"});
  // Made by another tool, with signed attributes.
  std::vector<uint8_t> foreign =
      plCryptoTestReadFile(plCryptoTestFixtures() + "signed-attributes.p7s");
  ASSERT_FALSE(foreign.empty());
  PlCertificate* signer = nullptr;
  EXPECT_EQ(plVerifyDetached(foreign.data(), foreign.size(), data.blocks, &signer),
            PlVerifyResult::kOk);
  ASSERT_NE(signer, nullptr);
  EXPECT_EQ(plCryptoTestHex(plCertSerialNumber(signer)), "7b0201");
  plCertFree(signer);
  EXPECT_EQ(plVerifyDetached(foreign.data(), foreign.size(), other.blocks, nullptr),
            PlVerifyResult::kBadSignature);

  std::vector<uint8_t> certsOnly = plCryptoTestReadFile(plCryptoTestFixtures() + "certs-only.p7b");
  ASSERT_FALSE(certsOnly.empty());
  EXPECT_EQ(plVerifyDetached(certsOnly.data(), certsOnly.size(), data.blocks, nullptr),
            PlVerifyResult::kNoSigner);
  PlCertificate* first = plMessageFirstCertificate(certsOnly.data(), certsOnly.size());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(plCertSimpleDisplayName(first, false), "Plotmeld Test Signer");
  plCertFree(first);

  // ContentInfo { data, [0] OCTET STRING "AB" }.
  const uint8_t plainData[] = {0x30, 0x11, 0x06, 0x09, 0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D,
                               0x01, 0x07, 0x01, 0xA0, 0x04, 0x04, 0x02, 0x41, 0x42};
  EXPECT_EQ(plVerifyDetached(plainData, sizeof(plainData), data.blocks, nullptr),
            PlVerifyResult::kUnexpectedMessageType);
  EXPECT_EQ(plMessageFirstCertificate(plainData, sizeof(plainData)), nullptr);
  const uint8_t garbage[] = {0x30, 0x03, 0x01};
  EXPECT_EQ(plVerifyDetached(garbage, sizeof(garbage), data.blocks, nullptr),
            PlVerifyResult::kOtherError);
  EXPECT_EQ(plVerifyDetached(nullptr, 0, data.blocks, nullptr), PlVerifyResult::kInvalidArgument);

  // Our own signature with its digest identifier (SHA-256) replaced by an unknown one.
  std::vector<PlCertificate*> certs = all();
  std::vector<uint8_t> sig;
  ASSERT_TRUE(plSignDetached(certs[0], "2.16.840.1.101.3.4.2.1", nullptr, 0, data.blocks, sig));
  const uint8_t sha256Oid[] = {0x60, 0x86, 0x48, 0x01, 0x65, 0x03, 0x04, 0x02, 0x01};
  int replaced = 0;
  for (size_t i = 0; i + sizeof(sha256Oid) <= sig.size(); ++i)
    if (std::memcmp(&sig[i], sha256Oid, sizeof(sha256Oid)) == 0) {
      sig[i + sizeof(sha256Oid) - 1] = 0x7F;
      ++replaced;
    }
  ASSERT_GT(replaced, 0);
  EXPECT_EQ(plVerifyDetached(sig.data(), sig.size(), data.blocks, nullptr),
            PlVerifyResult::kBadAlgorithm);
  // A changed signature value (the last bytes of a signature without unsigned attributes).
  ASSERT_TRUE(plSignDetached(certs[0], "2.16.840.1.101.3.4.2.1", nullptr, 0, data.blocks, sig));
  sig.back() ^= 0x01;
  EXPECT_EQ(plVerifyDetached(sig.data(), sig.size(), data.blocks, nullptr),
            PlVerifyResult::kBadSignature);
  freeAll(certs);
}

} // namespace
