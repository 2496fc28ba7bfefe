#pragma once
// Cryptography of the host system, shaped after the classic provider interface that drawings
// name: a provider session, hashes, keys derived from a hash, the RC4 stream cipher; random bytes;
// and X.509 certificates with detached PKCS #7 signatures. No type of the underlying library
// appears here. Texts are UTF-8.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Algorithm ids, as drawings record them.
constexpr uint32_t kPlCalgMd5 = 0x8003;
constexpr uint32_t kPlCalgSha1 = 0x8004;
constexpr uint32_t kPlCalgSha256 = 0x800C;
constexpr uint32_t kPlCalgRc4 = 0x6801;

// Provider types.
constexpr uint32_t kPlProvRsaFull = 1;
constexpr uint32_t kPlProvDssDh = 13;
constexpr uint32_t kPlProvRsaAes = 24;

// Key derivation flags; the key length in bits goes in the upper 16 bits (0: the provider's
// default length).
constexpr uint32_t kPlCryptExportable = 0x1;
constexpr uint32_t kPlCryptNoSalt = 0x10;

struct PlCryptProvider;
struct PlCryptHash;
struct PlCryptKey;

// A provider by name (empty or null: the default provider of the type) and type; null when the
// host has no such provider or the name belongs to another type. Names compare without case.
PlCryptProvider* plCryptAcquireContext(const char* providerName, uint32_t providerType);
void plCryptReleaseContext(PlCryptProvider* provider);

// MD5, SHA-1 or SHA-256; null for any other algorithm.
PlCryptHash* plCryptCreateHash(PlCryptProvider* provider, uint32_t algId);
// False once the hash value was taken or a key derived from it.
bool plCryptHashData(PlCryptHash* hash, const void* data, size_t size);
// The hash value: size gives the room at value and receives the byte count; false when the room
// is too small (size then holds the count needed). Finishes the hash.
bool plCryptGetHashValue(PlCryptHash* hash, uint8_t* value, uint32_t& size);
void plCryptDestroyHash(PlCryptHash* hash);

// RC4 key from the first bytes of the hash value. Lengths run in steps of 8 bits within the
// provider's range (base providers 40 to 56, others 40 to 128). Keys shorter than 128 bits need
// kPlCryptNoSalt: salted short keys are not supported.
PlCryptKey* plCryptDeriveKey(PlCryptProvider* provider, uint32_t algId, PlCryptHash* hash,
                             uint32_t flags);
// RC4 key from plain key bytes (5 to 16).
PlCryptKey* plCryptImportRc4Key(PlCryptProvider* provider, const uint8_t* keyBytes, size_t size);
void plCryptDestroyKey(PlCryptKey* key);
// In place over count bytes. The key stream runs on across calls until a call with `final`,
// after which it starts again from the key.
bool plCryptEncrypt(PlCryptKey* key, bool final, uint8_t* data, uint32_t count);
bool plCryptDecrypt(PlCryptKey* key, bool final, uint8_t* data, uint32_t count);

// Bytes from the library's cryptographic generator; false when it cannot be seeded.
bool plCryptRandomBytes(void* buffer, size_t count);
// Overwrites memory in a way the compiler cannot drop (passwords, keys).
void plCryptWipe(void* buffer, size_t count);

// ---- Certificates ----

struct PlCertificate;
struct PlCertStore;

// The folder of the certificate stores: "my/" is the personal store (PEM files, each with
// certificates and the unencrypted private keys that belong to them), "root/" the trusted roots
// (PEM). The default is $XDG_CONFIG_HOME/plotmeld/certificates/ (~/.config/... without it), with
// the system's trusted roots in addition. A folder given here replaces it and the system's roots
// are then not consulted; null restores the default.
void plCertSetStoreFolder(const char* folder);

// The personal store, read when opened; null when its folder cannot be read.
PlCertStore* plCertOpenPersonalStore();
void plCertCloseStore(PlCertStore* store);
// The certificate after `previous` (the first when null), in file-name order; previous is freed.
// The result holds one reference (plCertFree), null at the end.
PlCertificate* plCertEnumCertificatesInStore(PlCertStore* store, PlCertificate* previous);
// The first certificate with a subject attribute that contains the text, case ignored; null
// when none.
PlCertificate* plCertFindSubject(PlCertStore* store, const char* text);

// Adds a reference; null gives null.
PlCertificate* plCertDuplicate(PlCertificate* cert);
void plCertFree(PlCertificate* cert);

// Whether the certificate's private key is at hand for signing.
bool plCertHasPrivateKey(const PlCertificate* cert);
// The display name of the subject (or issuer): common name, else unit, organisation, e-mail.
std::string plCertSimpleDisplayName(const PlCertificate* cert, bool issuer);
// The content bytes of the serial number, most significant first.
std::vector<uint8_t> plCertSerialNumber(const PlCertificate* cert);
// NotBefore and NotAfter in seconds since 1970-01-01 UTC.
bool plCertValidity(const PlCertificate* cert, int64_t& notBefore, int64_t& notAfter);
// The object identifier of the algorithm the issuer signed the certificate with.
std::string plCertSignatureAlgorithm(const PlCertificate* cert);
// True when a chain from the certificate to a trusted root builds and verifies now, using the
// certificates that came with it (its store or message) as intermediates.
bool plCertChainIsTrusted(const PlCertificate* cert);

// ---- Detached signatures ----

// One attribute: object identifier text and its values, each DER-encoded.
struct PlCryptAttribute {
  std::string oid;
  std::vector<std::vector<uint8_t>> values;
};

// The X.509 subject key identifier ("2.5.29.14") as an encoded object and back.
bool plEncodeSubjectKeyId(const uint8_t* keyId, size_t size, std::vector<uint8_t>& encoded);
bool plDecodeSubjectKeyId(const uint8_t* encoded, size_t size, std::vector<uint8_t>& keyId);

// Data to sign or verify: count blocks, taken in order.
struct PlDataBlocks {
  const uint8_t* const* data = nullptr;
  const uint32_t* sizes = nullptr;
  uint32_t count = 0;
};

// Signs with the certificate's private key; the digest is the one of hashAlgorithm (a digest or
// a signature algorithm identifier). The signature carries the certificate, no signed attributes
// and the given unsigned attributes. False (signature unchanged) on any failure.
bool plSignDetached(PlCertificate* signer, const char* hashAlgorithm,
                    const PlCryptAttribute* unsignedAttributes, size_t attributeCount,
                    const PlDataBlocks& blocks, std::vector<uint8_t>& signature);

enum class PlVerifyResult {
  kOk,
  kInvalidArgument,       // no signature bytes
  kBadSignature,          // the data or the signature was changed
  kBadAlgorithm,          // a digest the library does not know
  kUnexpectedMessageType, // not signed data
  kNoSigner,              // signed data without a signer
  kOtherError             // undecodable message, signer certificate missing, ...
};
// Verifies the first signer; on kOk *signer (when given) receives its certificate, with the
// message's certificates as its store.
PlVerifyResult plVerifyDetached(const uint8_t* signature, size_t size, const PlDataBlocks& blocks,
                                PlCertificate** signer);
// The first certificate the message carries; null when none or undecodable.
PlCertificate* plMessageFirstCertificate(const uint8_t* signature, size_t size);
// The first unsigned attribute of the first signer with the object identifier; false when none.
bool plMessageSignerUnsignedAttribute(const uint8_t* signature, size_t size, const char* oid,
                                      PlCryptAttribute& attribute);
