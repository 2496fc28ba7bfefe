#include "platform/PlCrypto.h"

// RC4 comes through its low-level functions: the EVP cipher lives in the optional legacy provider.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/pkcs7.h>
#include <openssl/rand.h>
#include <openssl/rc4.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <new>
#include <system_error>

#include "platform/PlSystem.h"

// ---- Providers, hashes and keys ----

struct PlCryptProvider {
  uint32_t rc4DefaultBits;
  uint32_t rc4MaxBits;
};

struct PlCryptHash {
  EVP_MD_CTX* ctx = nullptr;
  bool finished = false;
  uint32_t valueSize = 0;
  uint8_t value[EVP_MAX_MD_SIZE] = {};
};

struct PlCryptKey {
  uint8_t bytes[16] = {};
  uint32_t size = 0;
  RC4_KEY state;
};

namespace {

struct PlCryptoProviderInfo {
  const char* name;
  uint32_t type;
  uint32_t rc4DefaultBits;
  uint32_t rc4MaxBits;
  bool typeDefault;
};

// The providers drawings name; the first entry of a type marked typeDefault answers an empty name.
const PlCryptoProviderInfo kPlCryptoProviders[] = {
    {"Microsoft Base Cryptographic Provider v1.0", kPlProvRsaFull, 40, 56, false},
    {"Microsoft Enhanced Cryptographic Provider v1.0", kPlProvRsaFull, 128, 128, false},
    {"Microsoft Strong Cryptographic Provider", kPlProvRsaFull, 128, 128, true},
    {"Microsoft Base DSS and Diffie-Hellman Cryptographic Provider", kPlProvDssDh, 40, 56, false},
    {"Microsoft Enhanced DSS and Diffie-Hellman Cryptographic Provider", kPlProvDssDh, 128, 128,
     true},
    {"Microsoft Enhanced RSA and AES Cryptographic Provider", kPlProvRsaAes, 128, 128, true},
};

bool plCryptoSameAsciiNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    unsigned char ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
    if (ca >= 'A' && ca <= 'Z')
      ca = static_cast<unsigned char>(ca + 32);
    if (cb >= 'A' && cb <= 'Z')
      cb = static_cast<unsigned char>(cb + 32);
    if (ca != cb)
      return false;
    if (!ca)
      return true;
  }
}

const EVP_MD* plCryptoHashDigest(uint32_t algId) {
  switch (algId) {
  case kPlCalgMd5:
    return EVP_md5();
  case kPlCalgSha1:
    return EVP_sha1();
  case kPlCalgSha256:
    return EVP_sha256();
  default:
    return nullptr;
  }
}

bool plCryptoFinishHash(PlCryptHash* hash) {
  if (hash->finished)
    return true;
  unsigned int n = 0;
  if (EVP_DigestFinal_ex(hash->ctx, hash->value, &n) != 1)
    return false;
  hash->valueSize = n;
  hash->finished = true;
  return true;
}

PlCryptKey* plCryptoNewRc4Key(const uint8_t* bytes, uint32_t size) {
  PlCryptKey* key = new (std::nothrow) PlCryptKey;
  if (!key)
    return nullptr;
  std::memcpy(key->bytes, bytes, size);
  key->size = size;
  RC4_set_key(&key->state, static_cast<int>(size), key->bytes);
  return key;
}

bool plCryptoRc4(PlCryptKey* key, bool final, uint8_t* data, uint32_t count) {
  if (!key || (!data && count))
    return false;
  if (count)
    RC4(&key->state, count, data, data);
  if (final)
    RC4_set_key(&key->state, static_cast<int>(key->size), key->bytes);
  return true;
}

} // namespace

PlCryptProvider* plCryptAcquireContext(const char* providerName, uint32_t providerType) {
  bool byDefault = !providerName || !*providerName;
  for (const PlCryptoProviderInfo& info : kPlCryptoProviders) {
    if (info.type != providerType)
      continue;
    if (byDefault ? info.typeDefault : plCryptoSameAsciiNoCase(info.name, providerName))
      return new (std::nothrow) PlCryptProvider{info.rc4DefaultBits, info.rc4MaxBits};
  }
  return nullptr;
}

void plCryptReleaseContext(PlCryptProvider* provider) { delete provider; }

PlCryptHash* plCryptCreateHash(PlCryptProvider* provider, uint32_t algId) {
  const EVP_MD* md = plCryptoHashDigest(algId);
  if (!provider || !md)
    return nullptr;
  PlCryptHash* hash = new (std::nothrow) PlCryptHash;
  if (!hash)
    return nullptr;
  hash->ctx = EVP_MD_CTX_new();
  if (!hash->ctx || EVP_DigestInit_ex(hash->ctx, md, nullptr) != 1) {
    plCryptDestroyHash(hash);
    return nullptr;
  }
  return hash;
}

bool plCryptHashData(PlCryptHash* hash, const void* data, size_t size) {
  if (!hash || hash->finished || (!data && size))
    return false;
  return size == 0 || EVP_DigestUpdate(hash->ctx, data, size) == 1;
}

bool plCryptGetHashValue(PlCryptHash* hash, uint8_t* value, uint32_t& size) {
  if (!hash || !plCryptoFinishHash(hash))
    return false;
  if (!value || size < hash->valueSize) {
    size = hash->valueSize;
    return false;
  }
  std::memcpy(value, hash->value, hash->valueSize);
  size = hash->valueSize;
  return true;
}

void plCryptDestroyHash(PlCryptHash* hash) {
  if (!hash)
    return;
  EVP_MD_CTX_free(hash->ctx); // cleanses the digest state
  OPENSSL_cleanse(hash->value, sizeof(hash->value));
  delete hash;
}

PlCryptKey* plCryptDeriveKey(PlCryptProvider* provider, uint32_t algId, PlCryptHash* hash,
                             uint32_t flags) {
  if (!provider || !hash || algId != kPlCalgRc4)
    return nullptr;
  if (flags & 0xFFFFu & ~(kPlCryptExportable | kPlCryptNoSalt))
    return nullptr;
  uint32_t bits = flags >> 16;
  if (bits == 0)
    bits = provider->rc4DefaultBits;
  if (bits < 40 || bits > provider->rc4MaxBits || bits % 8 != 0)
    return nullptr;
  if (bits < 128 && !(flags & kPlCryptNoSalt))
    return nullptr;
  if (!plCryptoFinishHash(hash) || hash->valueSize < bits / 8)
    return nullptr;
  return plCryptoNewRc4Key(hash->value, bits / 8);
}

PlCryptKey* plCryptImportRc4Key(PlCryptProvider* provider, const uint8_t* keyBytes, size_t size) {
  if (!provider || !keyBytes || size < 5 || size > 16)
    return nullptr;
  return plCryptoNewRc4Key(keyBytes, static_cast<uint32_t>(size));
}

void plCryptDestroyKey(PlCryptKey* key) {
  if (!key)
    return;
  OPENSSL_cleanse(key, sizeof(*key));
  delete key;
}

bool plCryptEncrypt(PlCryptKey* key, bool final, uint8_t* data, uint32_t count) {
  return plCryptoRc4(key, final, data, count);
}

bool plCryptDecrypt(PlCryptKey* key, bool final, uint8_t* data, uint32_t count) {
  return plCryptoRc4(key, final, data, count);
}

bool plCryptRandomBytes(void* buffer, size_t count) {
  if (count == 0)
    return true;
  if (!buffer || count > INT_MAX)
    return false;
  return RAND_bytes(static_cast<unsigned char*>(buffer), static_cast<int>(count)) == 1;
}

void plCryptWipe(void* buffer, size_t count) {
  if (buffer && count)
    OPENSSL_cleanse(buffer, count);
}

// ---- Certificates ----

struct PlCertificate {
  std::atomic<int32_t> refs{1};
  X509* x509 = nullptr;
  EVP_PKEY* key = nullptr;
  // The certificates it came with (its store or its message), for chain building.
  STACK_OF(X509) * companions = nullptr;
  const PlCertStore* store = nullptr;
  size_t storeIndex = 0;
};

struct PlCertStore {
  std::vector<X509*> certs;
  std::vector<EVP_PKEY*> keys; // parallel to certs; null without a private key
  STACK_OF(X509) * all = nullptr;
};

namespace {

std::mutex g_plCryptoFolderMutex;
std::string g_plCryptoFolder; // empty: the default
bool g_plCryptoFolderSet = false;

std::string plCryptoStoreFolder(bool& systemRoots) {
  std::lock_guard<std::mutex> lock(g_plCryptoFolderMutex);
  if (g_plCryptoFolderSet) {
    systemRoots = false;
    std::string f = g_plCryptoFolder;
    if (!f.empty() && f.back() != '/')
      f += '/';
    return f;
  }
  systemRoots = true;
  std::string base;
  if (plGetEnv("XDG_CONFIG_HOME", base) && !base.empty() && base[0] == '/') {
    if (base.back() != '/')
      base += '/';
  } else if (plGetEnv("HOME", base) && !base.empty()) {
    if (base.back() != '/')
      base += '/';
    base += ".config/";
  } else {
    return std::string();
  }
  return base + "plotmeld/certificates/";
}

// The PEM files of a folder in name order; false when the folder cannot be read.
bool plCryptoPemFiles(const std::string& folder, std::vector<std::filesystem::path>& files) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::directory_iterator it(fs::path(folder), ec);
  if (ec)
    return false;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec)
      return false;
    std::error_code ec2;
    if (!it->is_regular_file(ec2))
      continue;
    std::string ext = it->path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; });
    if (ext != ".pem" && ext != ".crt" && ext != ".cer")
      continue;
    // Certificate files are small; anything large is not one.
    if (it->file_size(ec2) > (1u << 20) || ec2)
      continue;
    files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  return true;
}

// Reads the certificates and unencrypted private keys of one PEM file.
void plCryptoReadPem(const std::filesystem::path& file, std::vector<X509*>& certs,
                     std::vector<EVP_PKEY*>& keys) {
  BIO* bio = BIO_new_file(file.c_str(), "rb");
  if (!bio)
    return;
  for (;;) {
    char* name = nullptr;
    char* header = nullptr;
    unsigned char* data = nullptr;
    long len = 0;
    if (PEM_read_bio(bio, &name, &header, &data, &len) != 1)
      break;
    EVP_CIPHER_INFO cipher;
    bool encrypted = header && *header &&
                     (PEM_get_EVP_CIPHER_INFO(header, &cipher) != 1 || cipher.cipher != nullptr);
    const unsigned char* p = data;
    if (!std::strcmp(name, PEM_STRING_X509) || !std::strcmp(name, PEM_STRING_X509_OLD)) {
      if (X509* x = d2i_X509(nullptr, &p, len))
        certs.push_back(x);
    } else if (!std::strcmp(name, PEM_STRING_X509_TRUSTED)) {
      if (X509* x = d2i_X509_AUX(nullptr, &p, len))
        certs.push_back(x);
    } else if (!encrypted &&
               (!std::strcmp(name, PEM_STRING_PKCS8INF) || !std::strcmp(name, PEM_STRING_RSA) ||
                !std::strcmp(name, PEM_STRING_ECPRIVATEKEY))) {
      if (EVP_PKEY* k = d2i_AutoPrivateKey(nullptr, &p, len))
        keys.push_back(k);
    }
    OPENSSL_free(name);
    OPENSSL_free(header);
    OPENSSL_clear_free(data, static_cast<size_t>(len));
  }
  BIO_free(bio);
  ERR_clear_error();
}

PlCertificate* plCryptoNewCert(X509* x, EVP_PKEY* key, STACK_OF(X509) * companions) {
  PlCertificate* c = new (std::nothrow) PlCertificate;
  if (!c)
    return nullptr;
  X509_up_ref(x);
  c->x509 = x;
  if (key) {
    EVP_PKEY_up_ref(key);
    c->key = key;
  }
  if (companions)
    c->companions = X509_chain_up_ref(companions);
  return c;
}

PlCertificate* plCryptoStoreCert(const PlCertStore* store, size_t index) {
  PlCertificate* c = plCryptoNewCert(store->certs[index], store->keys[index], store->all);
  if (c) {
    c->store = store;
    c->storeIndex = index;
  }
  return c;
}

// UTF-8 to case-folded UTF-16; false for invalid UTF-8.
bool plCryptoFold(const char* text, std::u16string& out) {
  UErrorCode status = U_ZERO_ERROR;
  int32_t n = 0;
  u_strFromUTF8(nullptr, 0, &n, text, -1, &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
    return false;
  std::u16string s(static_cast<size_t>(n), u'\0');
  status = U_ZERO_ERROR;
  u_strFromUTF8(s.data(), n + 1, nullptr, text, -1, &status);
  if (U_FAILURE(status))
    return false;
  std::u16string folded(static_cast<size_t>(n) * 3 + 1, u'\0');
  int32_t m = u_strFoldCase(folded.data(), static_cast<int32_t>(folded.size()), s.data(), n,
                            U_FOLD_CASE_DEFAULT, &status);
  if (U_FAILURE(status))
    return false;
  folded.resize(static_cast<size_t>(m));
  out.swap(folded);
  return true;
}

std::string plCryptoUtf8(const ASN1_STRING* s) {
  unsigned char* out = nullptr;
  int n = ASN1_STRING_to_UTF8(&out, s);
  if (n < 0)
    return std::string();
  std::string r(reinterpret_cast<char*>(out), static_cast<size_t>(n));
  OPENSSL_free(out);
  return r;
}

void plCryptoOidText(const ASN1_OBJECT* obj, std::string& out) {
  char buf[128];
  int n = OBJ_obj2txt(buf, sizeof(buf), obj, 1);
  out.assign(buf, n > 0 && n < static_cast<int>(sizeof(buf)) ? static_cast<size_t>(n) : 0);
}

int64_t plCryptoDaysFromCivil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

bool plCryptoTimeSeconds(const ASN1_TIME* t, int64_t& seconds) {
  struct tm tm;
  std::memset(&tm, 0, sizeof(tm));
  if (!t || ASN1_TIME_to_tm(t, &tm) != 1)
    return false;
  seconds = plCryptoDaysFromCivil(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday) * 86400 +
            tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec;
  return true;
}

const EVP_MD* plCryptoDigestForOid(const char* oid) {
  if (!oid || !*oid)
    return nullptr;
  ASN1_OBJECT* obj = OBJ_txt2obj(oid, 1);
  if (!obj)
    return nullptr;
  int nid = OBJ_obj2nid(obj);
  ASN1_OBJECT_free(obj);
  if (nid == NID_undef)
    return nullptr;
  int mdNid = NID_undef;
  if (OBJ_find_sigid_algs(nid, &mdNid, nullptr) && mdNid != NID_undef)
    nid = mdNid;
  return EVP_get_digestbynid(nid);
}

void plCryptoDerLength(std::vector<uint8_t>& out, size_t n) {
  if (n < 0x80) {
    out.push_back(static_cast<uint8_t>(n));
    return;
  }
  uint8_t bytes[sizeof(size_t)];
  int k = 0;
  for (; n; n >>= 8)
    bytes[k++] = static_cast<uint8_t>(n & 0xFF);
  out.push_back(static_cast<uint8_t>(0x80 | k));
  while (k)
    out.push_back(bytes[--k]);
}

// Attribute ::= SEQUENCE { type OBJECT IDENTIFIER, values SET OF ANY }.
X509_ATTRIBUTE* plCryptoMakeAttribute(const PlCryptAttribute& attr) {
  ASN1_OBJECT* obj = OBJ_txt2obj(attr.oid.c_str(), 1);
  if (!obj)
    return nullptr;
  unsigned char* oidDer = nullptr;
  int oidLen = i2d_ASN1_OBJECT(obj, &oidDer);
  ASN1_OBJECT_free(obj);
  if (oidLen <= 0)
    return nullptr;
  size_t valuesLen = 0;
  for (const std::vector<uint8_t>& v : attr.values)
    valuesLen += v.size();
  std::vector<uint8_t> set;
  set.push_back(0x31);
  plCryptoDerLength(set, valuesLen);
  for (const std::vector<uint8_t>& v : attr.values)
    set.insert(set.end(), v.begin(), v.end());
  std::vector<uint8_t> der;
  der.push_back(0x30);
  plCryptoDerLength(der, static_cast<size_t>(oidLen) + set.size());
  der.insert(der.end(), oidDer, oidDer + oidLen);
  der.insert(der.end(), set.begin(), set.end());
  OPENSSL_free(oidDer);
  const unsigned char* p = der.data();
  X509_ATTRIBUTE* a = d2i_X509_ATTRIBUTE(nullptr, &p, static_cast<long>(der.size()));
  if (a && p != der.data() + der.size()) {
    X509_ATTRIBUTE_free(a);
    a = nullptr;
  }
  return a;
}

PKCS7* plCryptoDecodeMessage(const uint8_t* bytes, size_t size) {
  if (!bytes || size == 0 || size > static_cast<size_t>(LONG_MAX))
    return nullptr;
  const unsigned char* p = bytes;
  PKCS7* p7 = d2i_PKCS7(nullptr, &p, static_cast<long>(size));
  ERR_clear_error();
  return p7;
}

STACK_OF(X509) * plCryptoMessageCerts(PKCS7* p7) {
  if (!p7 || !PKCS7_type_is_signed(p7) || !p7->d.sign)
    return nullptr;
  return p7->d.sign->cert;
}

bool plCryptoDigestBlocks(EVP_MD_CTX* ctx, const PlDataBlocks& blocks, bool verifying) {
  for (uint32_t i = 0; i < blocks.count; ++i) {
    const uint8_t* d = blocks.data[i];
    uint32_t n = blocks.sizes[i];
    if (n == 0)
      continue;
    if (!d)
      return false;
    int ok = verifying ? EVP_DigestVerifyUpdate(ctx, d, n) : EVP_DigestUpdate(ctx, d, n);
    if (ok != 1)
      return false;
  }
  return true;
}

bool plCryptoBlocksValid(const PlDataBlocks& blocks) {
  return blocks.count == 0 || (blocks.data && blocks.sizes);
}

} // namespace

void plCertSetStoreFolder(const char* folder) {
  std::lock_guard<std::mutex> lock(g_plCryptoFolderMutex);
  g_plCryptoFolderSet = folder != nullptr;
  g_plCryptoFolder = folder ? folder : "";
}

PlCertStore* plCertOpenPersonalStore() {
  bool systemRoots = false;
  std::string folder = plCryptoStoreFolder(systemRoots);
  std::vector<std::filesystem::path> files;
  if (folder.empty() || !plCryptoPemFiles(folder + "my/", files))
    return nullptr;
  PlCertStore* store = new (std::nothrow) PlCertStore;
  if (!store)
    return nullptr;
  store->all = sk_X509_new_null();
  for (const std::filesystem::path& f : files) {
    std::vector<X509*> certs;
    std::vector<EVP_PKEY*> keys;
    plCryptoReadPem(f, certs, keys);
    for (X509* x : certs) {
      EVP_PKEY* match = nullptr;
      for (EVP_PKEY* k : keys)
        if (X509_check_private_key(x, k) == 1) {
          match = k;
          break;
        }
      ERR_clear_error();
      if (match)
        EVP_PKEY_up_ref(match);
      if (store->all && sk_X509_push(store->all, x) > 0)
        X509_up_ref(x);
      store->certs.push_back(x);
      store->keys.push_back(match);
    }
    for (EVP_PKEY* k : keys)
      EVP_PKEY_free(k);
  }
  return store;
}

void plCertCloseStore(PlCertStore* store) {
  if (!store)
    return;
  for (X509* x : store->certs)
    X509_free(x);
  for (EVP_PKEY* k : store->keys)
    EVP_PKEY_free(k);
  sk_X509_pop_free(store->all, X509_free);
  delete store;
}

PlCertificate* plCertEnumCertificatesInStore(PlCertStore* store, PlCertificate* previous) {
  size_t next = 0;
  if (previous) {
    next = previous->store == store ? previous->storeIndex + 1 : SIZE_MAX;
    plCertFree(previous);
  }
  if (!store || next >= store->certs.size())
    return nullptr;
  return plCryptoStoreCert(store, next);
}

PlCertificate* plCertFindSubject(PlCertStore* store, const char* text) {
  std::u16string wanted;
  if (!store || !text || !plCryptoFold(text, wanted))
    return nullptr;
  for (size_t i = 0; i < store->certs.size(); ++i) {
    const X509_NAME* name = X509_get_subject_name(store->certs[i]);
    int count = X509_NAME_entry_count(name);
    for (int e = 0; e < count; ++e) {
      std::string value = plCryptoUtf8(X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, e)));
      std::u16string folded;
      if (plCryptoFold(value.c_str(), folded) && folded.find(wanted) != std::u16string::npos)
        return plCryptoStoreCert(store, i);
    }
  }
  return nullptr;
}

PlCertificate* plCertDuplicate(PlCertificate* cert) {
  if (cert)
    cert->refs.fetch_add(1, std::memory_order_relaxed);
  return cert;
}

void plCertFree(PlCertificate* cert) {
  if (!cert || cert->refs.fetch_sub(1, std::memory_order_acq_rel) != 1)
    return;
  X509_free(cert->x509);
  EVP_PKEY_free(cert->key);
  sk_X509_pop_free(cert->companions, X509_free);
  delete cert;
}

bool plCertHasPrivateKey(const PlCertificate* cert) { return cert && cert->key; }

std::string plCertSimpleDisplayName(const PlCertificate* cert, bool issuer) {
  if (!cert)
    return std::string();
  const X509_NAME* name =
      issuer ? X509_get_issuer_name(cert->x509) : X509_get_subject_name(cert->x509);
  static const int kNids[] = {NID_commonName, NID_organizationalUnitName, NID_organizationName,
                              NID_pkcs9_emailAddress};
  for (int nid : kNids) {
    int idx = X509_NAME_get_index_by_NID(name, nid, -1);
    if (idx >= 0)
      return plCryptoUtf8(X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, idx)));
  }
  std::string result;
  auto* alt = static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(
      cert->x509, issuer ? NID_issuer_alt_name : NID_subject_alt_name, nullptr, nullptr));
  for (int i = 0; alt && i < sk_GENERAL_NAME_num(alt); ++i) {
    const GENERAL_NAME* g = sk_GENERAL_NAME_value(alt, i);
    if (g->type == GEN_EMAIL) {
      result = plCryptoUtf8(g->d.rfc822Name);
      break;
    }
  }
  GENERAL_NAMES_free(alt);
  ERR_clear_error();
  return result;
}

std::vector<uint8_t> plCertSerialNumber(const PlCertificate* cert) {
  std::vector<uint8_t> out;
  if (!cert)
    return out;
  unsigned char* der = nullptr;
  int n = i2d_ASN1_INTEGER(X509_get0_serialNumber(cert->x509), &der);
  if (n >= 2) {
    // Skip the tag and the length octets.
    int pos = 1;
    int lenByte = der[pos++];
    if (lenByte & 0x80)
      pos += lenByte & 0x7F;
    if (pos <= n)
      out.assign(der + pos, der + n);
  }
  OPENSSL_free(der);
  return out;
}

bool plCertValidity(const PlCertificate* cert, int64_t& notBefore, int64_t& notAfter) {
  if (!cert)
    return false;
  int64_t a = 0, b = 0;
  if (!plCryptoTimeSeconds(X509_get0_notBefore(cert->x509), a) ||
      !plCryptoTimeSeconds(X509_get0_notAfter(cert->x509), b))
    return false;
  notBefore = a;
  notAfter = b;
  return true;
}

std::string plCertSignatureAlgorithm(const PlCertificate* cert) {
  std::string text;
  if (!cert)
    return text;
  const X509_ALGOR* alg = nullptr;
  X509_get0_signature(nullptr, &alg, cert->x509);
  const ASN1_OBJECT* obj = nullptr;
  if (alg) {
    X509_ALGOR_get0(&obj, nullptr, nullptr, alg);
    if (obj)
      plCryptoOidText(obj, text);
  }
  return text;
}

bool plCertChainIsTrusted(const PlCertificate* cert) {
  if (!cert)
    return false;
  bool systemRoots = false;
  std::string folder = plCryptoStoreFolder(systemRoots);
  X509_STORE* roots = X509_STORE_new();
  X509_STORE_CTX* ctx = X509_STORE_CTX_new();
  bool trusted = false;
  if (roots && ctx) {
    if (systemRoots)
      X509_STORE_set_default_paths(roots);
    std::vector<std::filesystem::path> files;
    if (!folder.empty() && plCryptoPemFiles(folder + "root/", files)) {
      for (const std::filesystem::path& f : files) {
        std::vector<X509*> certs;
        std::vector<EVP_PKEY*> keys;
        plCryptoReadPem(f, certs, keys);
        for (X509* x : certs) {
          X509_STORE_add_cert(roots, x);
          X509_free(x);
        }
        for (EVP_PKEY* k : keys)
          EVP_PKEY_free(k);
      }
    }
    if (X509_STORE_CTX_init(ctx, roots, cert->x509, cert->companions) == 1)
      trusted = X509_verify_cert(ctx) == 1;
  }
  X509_STORE_CTX_free(ctx);
  X509_STORE_free(roots);
  ERR_clear_error();
  return trusted;
}

bool plEncodeSubjectKeyId(const uint8_t* keyId, size_t size, std::vector<uint8_t>& encoded) {
  if ((!keyId && size) || size > INT_MAX)
    return false;
  ASN1_OCTET_STRING* s = ASN1_OCTET_STRING_new();
  bool ok = false;
  if (s && ASN1_OCTET_STRING_set(s, keyId, static_cast<int>(size)) == 1) {
    unsigned char* der = nullptr;
    int n = i2d_ASN1_OCTET_STRING(s, &der);
    if (n > 0) {
      encoded.assign(der, der + n);
      ok = true;
    }
    OPENSSL_free(der);
  }
  ASN1_OCTET_STRING_free(s);
  return ok;
}

bool plDecodeSubjectKeyId(const uint8_t* encoded, size_t size, std::vector<uint8_t>& keyId) {
  if (!encoded || size == 0 || size > static_cast<size_t>(LONG_MAX))
    return false;
  const unsigned char* p = encoded;
  ASN1_OCTET_STRING* s = d2i_ASN1_OCTET_STRING(nullptr, &p, static_cast<long>(size));
  ERR_clear_error();
  if (!s)
    return false;
  bool ok = p == encoded + size;
  if (ok) {
    const unsigned char* d = ASN1_STRING_get0_data(s);
    keyId.assign(d, d + ASN1_STRING_length(s));
  }
  ASN1_OCTET_STRING_free(s);
  return ok;
}

bool plSignDetached(PlCertificate* signer, const char* hashAlgorithm,
                    const PlCryptAttribute* unsignedAttributes, size_t attributeCount,
                    const PlDataBlocks& blocks, std::vector<uint8_t>& signature) {
  if (!signer || !signer->key || !plCryptoBlocksValid(blocks) ||
      (attributeCount && !unsignedAttributes))
    return false;
  const EVP_MD* md = plCryptoDigestForOid(hashAlgorithm);
  if (!md)
    return false;
  PKCS7* p7 = PKCS7_new();
  BIO* bio = nullptr;
  bool ok = false;
  do {
    if (!p7 || PKCS7_set_type(p7, NID_pkcs7_signed) != 1 ||
        PKCS7_content_new(p7, NID_pkcs7_data) != 1)
      break;
    PKCS7_SIGNER_INFO* si = PKCS7_add_signature(p7, signer->x509, signer->key, md);
    if (!si || PKCS7_add_certificate(p7, signer->x509) != 1)
      break;
    bool attrsOk = true;
    for (size_t i = 0; i < attributeCount && attrsOk; ++i) {
      X509_ATTRIBUTE* a = plCryptoMakeAttribute(unsignedAttributes[i]);
      if (!si->unauth_attr)
        si->unauth_attr = sk_X509_ATTRIBUTE_new_null();
      attrsOk = a && si->unauth_attr && sk_X509_ATTRIBUTE_push(si->unauth_attr, a) > 0;
      if (!attrsOk)
        X509_ATTRIBUTE_free(a);
    }
    if (!attrsOk || PKCS7_set_detached(p7, 1) != 1)
      break;
    bio = PKCS7_dataInit(p7, nullptr);
    if (!bio)
      break;
    bool written = true;
    for (uint32_t i = 0; i < blocks.count && written; ++i) {
      uint32_t n = blocks.sizes[i];
      if (n == 0)
        continue;
      written = blocks.data[i] && n <= INT_MAX &&
                BIO_write(bio, blocks.data[i], static_cast<int>(n)) == static_cast<int>(n);
    }
    if (!written || BIO_flush(bio) != 1 || PKCS7_dataFinal(p7, bio) != 1)
      break;
    unsigned char* der = nullptr;
    int n = i2d_PKCS7(p7, &der);
    if (n > 0) {
      signature.assign(der, der + n);
      ok = true;
    }
    OPENSSL_free(der);
  } while (false);
  BIO_free_all(bio);
  PKCS7_free(p7);
  ERR_clear_error();
  return ok;
}

PlVerifyResult plVerifyDetached(const uint8_t* signature, size_t size, const PlDataBlocks& blocks,
                                PlCertificate** signer) {
  if (signer)
    *signer = nullptr;
  if (!signature || size == 0 || !plCryptoBlocksValid(blocks))
    return PlVerifyResult::kInvalidArgument;
  PKCS7* p7 = plCryptoDecodeMessage(signature, size);
  if (!p7)
    return PlVerifyResult::kOtherError;
  PlVerifyResult result = PlVerifyResult::kOtherError;
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  unsigned char* attrDer = nullptr;
  do {
    if (!PKCS7_type_is_signed(p7)) {
      result = PlVerifyResult::kUnexpectedMessageType;
      break;
    }
    STACK_OF(PKCS7_SIGNER_INFO)* infos = PKCS7_get_signer_info(p7);
    if (!infos || sk_PKCS7_SIGNER_INFO_num(infos) == 0) {
      result = PlVerifyResult::kNoSigner;
      break;
    }
    PKCS7_SIGNER_INFO* si = sk_PKCS7_SIGNER_INFO_value(infos, 0);
    if (!si->issuer_and_serial || !si->digest_alg || !si->enc_digest || !ctx)
      break;
    X509* x = X509_find_by_issuer_and_serial(
        plCryptoMessageCerts(p7), si->issuer_and_serial->issuer, si->issuer_and_serial->serial);
    EVP_PKEY* pkey = x ? X509_get0_pubkey(x) : nullptr;
    if (!pkey)
      break;
    const EVP_MD* md = EVP_get_digestbyobj(si->digest_alg->algorithm);
    if (!md) {
      result = PlVerifyResult::kBadAlgorithm;
      break;
    }
    const unsigned char* sig = ASN1_STRING_get0_data(si->enc_digest);
    size_t sigLen = static_cast<size_t>(ASN1_STRING_length(si->enc_digest));
    bool good = false;
    if (sk_X509_ATTRIBUTE_num(si->auth_attr) > 0) {
      // Signed attributes: the data's digest sits among them, and they are what was signed.
      unsigned char digest[EVP_MAX_MD_SIZE];
      unsigned int digestLen = 0;
      if (EVP_DigestInit_ex(ctx, md, nullptr) != 1 || !plCryptoDigestBlocks(ctx, blocks, false) ||
          EVP_DigestFinal_ex(ctx, digest, &digestLen) != 1)
        break;
      ASN1_OCTET_STRING* stated = PKCS7_digest_from_attributes(si->auth_attr);
      if (stated && static_cast<unsigned int>(ASN1_STRING_length(stated)) == digestLen &&
          std::memcmp(ASN1_STRING_get0_data(stated), digest, digestLen) == 0) {
        int attrLen = ASN1_item_i2d(reinterpret_cast<ASN1_VALUE*>(si->auth_attr), &attrDer,
                                    ASN1_ITEM_rptr(PKCS7_ATTR_VERIFY));
        EVP_MD_CTX_reset(ctx);
        good = attrLen > 0 && EVP_DigestVerifyInit(ctx, nullptr, md, nullptr, pkey) == 1 &&
               EVP_DigestVerify(ctx, sig, sigLen, attrDer, static_cast<size_t>(attrLen)) == 1;
      }
    } else {
      good = EVP_DigestVerifyInit(ctx, nullptr, md, nullptr, pkey) == 1 &&
             plCryptoDigestBlocks(ctx, blocks, true) &&
             EVP_DigestVerifyFinal(ctx, sig, sigLen) == 1;
    }
    if (!good) {
      result = PlVerifyResult::kBadSignature;
      break;
    }
    result = PlVerifyResult::kOk;
    if (signer)
      *signer = plCryptoNewCert(x, nullptr, plCryptoMessageCerts(p7));
  } while (false);
  OPENSSL_free(attrDer);
  EVP_MD_CTX_free(ctx);
  PKCS7_free(p7);
  ERR_clear_error();
  return result;
}

PlCertificate* plMessageFirstCertificate(const uint8_t* signature, size_t size) {
  PKCS7* p7 = plCryptoDecodeMessage(signature, size);
  STACK_OF(X509)* certs = plCryptoMessageCerts(p7);
  PlCertificate* c = nullptr;
  if (certs && sk_X509_num(certs) > 0)
    c = plCryptoNewCert(sk_X509_value(certs, 0), nullptr, certs);
  PKCS7_free(p7);
  return c;
}

bool plMessageSignerUnsignedAttribute(const uint8_t* signature, size_t size, const char* oid,
                                      PlCryptAttribute& attribute) {
  if (!oid)
    return false;
  PKCS7* p7 = plCryptoDecodeMessage(signature, size);
  STACK_OF(PKCS7_SIGNER_INFO)* infos =
      p7 && PKCS7_type_is_signed(p7) ? PKCS7_get_signer_info(p7) : nullptr;
  bool found = false;
  if (infos && sk_PKCS7_SIGNER_INFO_num(infos) > 0) {
    STACK_OF(X509_ATTRIBUTE)* attrs = sk_PKCS7_SIGNER_INFO_value(infos, 0)->unauth_attr;
    for (int i = 0; i < sk_X509_ATTRIBUTE_num(attrs) && !found; ++i) {
      X509_ATTRIBUTE* a = sk_X509_ATTRIBUTE_value(attrs, i);
      std::string text;
      plCryptoOidText(X509_ATTRIBUTE_get0_object(a), text);
      if (text != oid)
        continue;
      PlCryptAttribute copy;
      copy.oid = text;
      bool ok = true;
      for (int v = 0; v < X509_ATTRIBUTE_count(a) && ok; ++v) {
        unsigned char* der = nullptr;
        int n = i2d_ASN1_TYPE(X509_ATTRIBUTE_get0_type(a, v), &der);
        ok = n > 0;
        if (ok)
          copy.values.emplace_back(der, der + n);
        OPENSSL_free(der);
      }
      if (ok) {
        attribute = std::move(copy);
        found = true;
      }
      break; // only the first attribute with the identifier counts
    }
  }
  PKCS7_free(p7);
  ERR_clear_error();
  return found;
}
