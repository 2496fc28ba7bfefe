#include "kit/runtime/VyCryptoServices.h"

#include <string>
#include <vector>

#include "platform/PlCrypto.h"
#include "platform/PlSystem.h"
#include "kit/runtime/VyRxClass.h"

VY_RX_DEFINE_MEMBERS(VyCryptoServices, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyCryptoServicesWinImpl, VyCryptoServices,
                     vyrxPseudoConstructor<VyCryptoServicesWinImpl>)

// The handles of one derived key; each is released only when it was obtained.
struct VyCryptKeySet {
  PlCryptProvider* provider = nullptr;
  PlCryptHash* hash = nullptr;
  PlCryptKey* key = nullptr;

  VY_HEAP_OPERATORS()
  VyCryptKeySet() = default;
  VyCryptKeySet(const VyCryptKeySet&) = delete;
  VyCryptKeySet& operator=(const VyCryptKeySet&) = delete;
  ~VyCryptKeySet() {
    if (hash)
      plCryptDestroyHash(hash);
    if (key)
      plCryptDestroyKey(key); // the platform wipes the key bytes
    if (provider)
      plCryptReleaseContext(provider);
  }
};

class VyCertificateObjectWinImpl : public VyCertificateObject {
public:
  VY_HEAP_OPERATORS()
  // Takes over one reference of cert (may be null).
  explicit VyCertificateObjectWinImpl(PlCertificate* cert) : m_pCert(cert) {}
  ~VyCertificateObjectWinImpl() override { plCertFree(m_pCert); }
  VyCertificateObjectWinImpl(const VyCertificateObjectWinImpl&) = delete;
  VyCertificateObjectWinImpl& operator=(const VyCertificateObjectWinImpl&) = delete;

  void getDescription(VyCertificateDescription& description) const override;
  bool isValid() const override { return m_pCert && plCertChainIsTrusted(m_pCert); }

  PlCertificate* certificate() const { return m_pCert; }

private:
  PlCertificate* m_pCert;
};

class VySubjectKeyIdAttribWinImpl : public VySubjectKeyIdAttrib {
public:
  VY_HEAP_OPERATORS()
  explicit VySubjectKeyIdAttribWinImpl(PlCryptAttribute attribute)
      : m_attribute(std::move(attribute)) {}
  void getSubjectKeyId(VyUInt8Array& keyId) const override;
  const PlCryptAttribute& attribute() const { return m_attribute; }

private:
  PlCryptAttribute m_attribute;
};

class VyCryptSignMessageParaWinImpl : public VyCryptSignMessagePara {
public:
  VY_HEAP_OPERATORS()
  VyCryptSignMessageParaWinImpl(PlCertificate* signer, std::string hashAlgorithm)
      : m_pSigner(signer), m_hashAlgorithm(std::move(hashAlgorithm)) {}
  ~VyCryptSignMessageParaWinImpl() override { plCertFree(m_pSigner); }
  VyCryptSignMessageParaWinImpl(const VyCryptSignMessageParaWinImpl&) = delete;
  VyCryptSignMessageParaWinImpl& operator=(const VyCryptSignMessageParaWinImpl&) = delete;

  PlCertificate* m_pSigner; // a duplicate of the certificate's own reference
  std::string m_hashAlgorithm;
  bool m_bHasAttribute = false;
  PlCryptAttribute m_attribute; // a deep copy, sent unsigned
};

namespace {

const char kCryptoSubjectKeyIdOid[] = "2.5.29.14";

// The names are read into buffers of 256 characters.
VyString cryptoNameText(const std::string& utf8) {
  VyString s = VyString::fromUtf8(utf8.c_str(), static_cast<int32_t>(utf8.size()));
  if (s.length() > 255)
    s = s.left(255);
  return s;
}

VyString cryptoSerialText(const std::vector<uint8_t>& bytes) {
  static const char16_t kDigits[] = u"0123456789abcdef";
  VyString s;
  for (uint8_t b : bytes) {
    s += kDigits[b >> 4];
    s += kDigits[b & 15];
  }
  return s;
}

// The long date of an instant in local time, in the neutral form "Saturday, June 15, 2024".
VyString cryptoLongLocalDate(int64_t seconds) {
  PlDateTime dt;
  char buffer[255];
  if (!plSecondsToLocal(seconds, dt) ||
      plFormatTime(buffer, sizeof(buffer), "%A, %B %-d, %Y", dt) == 0)
    return VyString();
  return VyString::fromUtf8(buffer);
}

void cryptoDescribe(PlCertificate* cert, VyCertificateDescription& d) {
  d.subject = cryptoNameText(plCertSimpleDisplayName(cert, false));
  d.issuer = cryptoNameText(plCertSimpleDisplayName(cert, true));
  d.serialNumber = cryptoSerialText(plCertSerialNumber(cert));
  int64_t from = 0, to = 0;
  if (plCertValidity(cert, from, to)) {
    d.validFrom = cryptoLongLocalDate(from);
    d.validTo = cryptoLongLocalDate(to);
  } else {
    d.validFrom = VyString();
    d.validTo = VyString();
  }
}

VyCertificateObjectPtr cryptoWrapCertificate(PlCertificate* cert) {
  if (!cert)
    return VyCertificateObjectPtr();
  VyCertificateObjectWinImpl* obj;
  try {
    obj = new VyCertificateObjectWinImpl(cert);
  } catch (...) {
    plCertFree(cert);
    throw;
  }
  return VyCertificateObjectPtr(obj);
}

// The pointer and length arrays of the blocks, in block order; they point into the arrays.
struct CryptoBlockArrays {
  std::vector<const uint8_t*> data;
  std::vector<uint32_t> sizes;
  PlDataBlocks blocks;

  explicit CryptoBlockArrays(const VyCryptoDataBlocks& source) {
    uint32_t n = source.length();
    data.reserve(n);
    sizes.reserve(n);
    for (const VyUInt8Array& b : source) {
      data.push_back(b.getPtr());
      sizes.push_back(b.length());
    }
    blocks.data = data.data();
    blocks.sizes = sizes.data();
    blocks.count = n;
  }
};

} // namespace

void VyCertificateObjectWinImpl::getDescription(VyCertificateDescription& description) const {
  if (!m_pCert) {
    description = VyCertificateDescription();
    return;
  }
  cryptoDescribe(m_pCert, description);
}

void VySubjectKeyIdAttribWinImpl::getSubjectKeyId(VyUInt8Array& keyId) const {
  // Only the subject key identifier structure decodes.
  if (m_attribute.values.empty() || m_attribute.oid != kCryptoSubjectKeyIdOid)
    return;
  const std::vector<uint8_t>& encoded = m_attribute.values[0];
  std::vector<uint8_t> id;
  if (!plDecodeSubjectKeyId(encoded.data(), encoded.size(), id))
    return;
  keyId.resize(static_cast<uint32_t>(id.size()));
  if (!id.empty())
    std::memcpy(keyId.asArrayPtr(), id.data(), id.size());
}

VyCryptoServicesWinImpl::VyCryptoServicesWinImpl() = default;

VyCryptoServicesWinImpl::~VyCryptoServicesWinImpl() = default;

uint32_t VyCryptoServicesWinImpl::enumCertificates(VyCertificateDescriptionArray& descriptions) {
  PlCertStore* store = plCertOpenPersonalStore();
  if (!store)
    return 0;
  uint32_t count = 0;
  PlCertificate* cert = nullptr;
  try {
    while ((cert = plCertEnumCertificatesInStore(store, cert)) != nullptr) {
      if (!plCertHasPrivateKey(cert) || !plCertChainIsTrusted(cert))
        continue;
      VyCertificateDescription d;
      cryptoDescribe(cert, d);
      descriptions.append(d);
      ++count;
    }
  } catch (...) {
    plCertFree(cert);
    plCertCloseStore(store);
    throw;
  }
  plCertCloseStore(store);
  return count;
}

VyCertificateObjectPtr
VyCryptoServicesWinImpl::getCertificateFromStore(const VyCertificateDescription& desc) {
  PlCertStore* store = plCertOpenPersonalStore();
  if (!store)
    return VyCertificateObjectPtr();
  PlCertificate* found = plCertFindSubject(store, desc.subject.toUtf8().c_str());
  plCertCloseStore(store);
  if (!found)
    return VyCertificateObjectPtr();
  // Only the first certificate with that subject is considered.
  VyCertificateObjectPtr cert = cryptoWrapCertificate(found);
  VyCertificateDescription own;
  cert->getDescription(own);
  if (own.issuer == desc.issuer && own.serialNumber == desc.serialNumber)
    return cert;
  return VyCertificateObjectPtr();
}

VySubjectKeyIdAttribPtr
VyCryptoServicesWinImpl::createSubjectKeyIdAttrib(const VyUInt8Array& keyId) {
  PlCryptAttribute attr;
  attr.oid = kCryptoSubjectKeyIdOid;
  attr.values.emplace_back();
  if (!plEncodeSubjectKeyId(keyId.getPtr(), keyId.length(), attr.values[0]))
    return VySubjectKeyIdAttribPtr();
  return VySubjectKeyIdAttribPtr(new VySubjectKeyIdAttribWinImpl(std::move(attr)));
}

VyCryptSignMessageParaPtr
VyCryptoServicesWinImpl::createSignMessagePara(const VyCertificateObjectPtr& cert,
                                               const VySubjectKeyIdAttribPtr& attrib) {
  auto* own = dynamic_cast<VyCertificateObjectWinImpl*>(cert.get());
  if (!own || !own->certificate())
    return VyCryptSignMessageParaPtr();
  // The digest follows the certificate's own signature algorithm.
  std::string hashAlgorithm = plCertSignatureAlgorithm(own->certificate());
  PlCertificate* signer = plCertDuplicate(own->certificate());
  VyCryptSignMessageParaWinImpl* para;
  try {
    para = new VyCryptSignMessageParaWinImpl(signer, std::move(hashAlgorithm));
  } catch (...) {
    plCertFree(signer);
    throw;
  }
  VyCryptSignMessageParaPtr result(para);
  if (auto* a = dynamic_cast<const VySubjectKeyIdAttribWinImpl*>(attrib.get())) {
    para->m_attribute = a->attribute();
    para->m_bHasAttribute = true;
  }
  return result;
}

bool VyCryptoServicesWinImpl::signData(const VyCryptSignMessageParaPtr& para,
                                       const VyCryptoDataBlocks& blocks, VyUInt8Array& signature) {
  auto* p = dynamic_cast<const VyCryptSignMessageParaWinImpl*>(para.get());
  if (!p)
    return false;
  CryptoBlockArrays arrays(blocks);
  std::vector<uint8_t> sig;
  if (!plSignDetached(p->m_pSigner, p->m_hashAlgorithm.c_str(),
                      p->m_bHasAttribute ? &p->m_attribute : nullptr, p->m_bHasAttribute ? 1 : 0,
                      arrays.blocks, sig))
    return false;
  signature.resize(static_cast<uint32_t>(sig.size()));
  if (!sig.empty())
    std::memcpy(signature.asArrayPtr(), sig.data(), sig.size());
  return true;
}

void VyCryptoServicesWinImpl::verifyDetachedSignature(const VyCryptoDataBlocks& blocks,
                                                      const VyUInt8Array& signature,
                                                      uint32_t& status) {
  // Failure until proven otherwise: a success without a signer must not read as valid.
  status = kVyCryptoVerifyFailed;
  CryptoBlockArrays arrays(blocks);
  PlCertificate* signer = nullptr;
  PlVerifyResult r =
      plVerifyDetached(signature.getPtr(), signature.length(), arrays.blocks, &signer);
  switch (r) {
  case PlVerifyResult::kOk:
    if (signer) {
      VyCertificateObjectPtr cert = cryptoWrapCertificate(signer);
      status = cert->isValid() ? kVyCryptoSignatureValid : kVyCryptoSignerNotTrusted;
    }
    break;
  case PlVerifyResult::kInvalidArgument:
    status = kVyCryptoInvalidArgument;
    break;
  case PlVerifyResult::kBadSignature:
    status = kVyCryptoSignatureBad;
    break;
  case PlVerifyResult::kBadAlgorithm:
    status = kVyCryptoBadAlgorithm;
    break;
  case PlVerifyResult::kUnexpectedMessageType:
    status = kVyCryptoUnexpectedMessage;
    break;
  case PlVerifyResult::kNoSigner:
    status = kVyCryptoNoSigner;
    break;
  case PlVerifyResult::kOtherError:
    status = kVyCryptoVerifyFailed;
    break;
  }
}

VyCertificateObjectPtr
VyCryptoServicesWinImpl::getSignerCertificate(const VyUInt8Array& signature) {
  return cryptoWrapCertificate(plMessageFirstCertificate(signature.getPtr(), signature.length()));
}

VySubjectKeyIdAttribPtr
VyCryptoServicesWinImpl::getSubjectKeyIdAttrib(const VyUInt8Array& signature) {
  PlCryptAttribute attr;
  if (!plMessageSignerUnsignedAttribute(signature.getPtr(), signature.length(),
                                        kCryptoSubjectKeyIdOid, attr))
    return VySubjectKeyIdAttribPtr();
  return VySubjectKeyIdAttribPtr(new VySubjectKeyIdAttribWinImpl(std::move(attr)));
}

bool VyCryptoServicesWinImpl::initEncryptionKey(const VyUInt8Array& keyMaterial,
                                                uint32_t providerType, const VyString& providerName,
                                                uint32_t algorithmId, uint32_t keyLengthBits) {
  m_pKeySet = VySharedPtr<VyCryptKeySet>(new VyCryptKeySet);
  VyCryptKeySet* ks = m_pKeySet.get();
  bool ok = false;
  ks->provider = plCryptAcquireContext(providerName.toUtf8().c_str(), providerType);
  if (ks->provider) {
    ks->hash = plCryptCreateHash(ks->provider, kPlCalgMd5);
    if (ks->hash && plCryptHashData(ks->hash, keyMaterial.getPtr(), keyMaterial.length())) {
      // The drawing format fixes MD5 without salt; the key is only as strong as that allows.
      ks->key = plCryptDeriveKey(ks->provider, algorithmId, ks->hash,
                                 (keyLengthBits << 16) | kPlCryptNoSalt);
      ok = ks->key != nullptr;
    }
  }
  // A partial key set must not linger: it would hold a hash of the password for nothing.
  if (!ok)
    m_pKeySet.reset();
  return ok;
}

void VyCryptoServicesWinImpl::clearEncryptionKey() { m_pKeySet.reset(); }

bool VyCryptoServicesWinImpl::hasEncryptionKey() const { return m_pKeySet && m_pKeySet->key; }

bool VyCryptoServicesWinImpl::encryptData(uint8_t* buffer, uint32_t count) {
  if (!hasEncryptionKey())
    return false;
  return plCryptEncrypt(m_pKeySet->key, true, buffer, count);
}

bool VyCryptoServicesWinImpl::decryptData(uint8_t* buffer, uint32_t count) {
  if (!hasEncryptionKey())
    return false;
  return plCryptDecrypt(m_pKeySet->key, true, buffer, count);
}

void vyCryptoWipe(void* buffer, size_t count) { plCryptWipe(buffer, count); }
