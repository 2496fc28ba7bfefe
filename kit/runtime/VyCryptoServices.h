#pragma once
// The kit's one door to cryptography: keys from drawing passwords and in-place encryption of
// drawing data; the user's signing certificates, detached signatures, and the signer's
// certificate and subject key identifier read back from a signature. VyCryptoServicesWinImpl is
// the implementation; the service dictionary holds its class record under "VyCryptoServices".
//
// Failures of the cryptography itself are never thrown: they give null, false, an unchanged
// output or a verification status.
#include <cstdint>

#include "kit/runtime/VyArray.h"
#include "kit/runtime/VyRxObject.h"
#include "kit/runtime/VySharedPtr.h"
#include "kit/runtime/VyString.h"

// What a certificate shows the user.
struct VyCertificateDescription {
  VyString subject;
  VyString issuer;
  VyString serialNumber; // lower-case hexadecimal, most significant byte first
  VyString validFrom;    // long local date
  VyString validTo;
};
using VyCertificateDescriptionArray = VyArray<VyCertificateDescription>;

// Data to sign or verify: the byte arrays are taken in order, as one stream.
using VyCryptoDataBlocks = VyArray<VyUInt8Array>;

class VyCertificateObject {
public:
  virtual ~VyCertificateObject() = default;
  // All five fields; empty ones for an object without a certificate.
  virtual void getDescription(VyCertificateDescription& description) const = 0;
  // True when the certificate chains to a trusted root now.
  virtual bool isValid() const = 0;
};

class VySubjectKeyIdAttrib {
public:
  virtual ~VySubjectKeyIdAttrib() = default;
  // The key identifier; out is left unchanged when the attribute does not decode.
  virtual void getSubjectKeyId(VyUInt8Array& keyId) const = 0;
};

class VyCryptSignMessagePara {
public:
  virtual ~VyCryptSignMessagePara() = default;
};

using VyCertificateObjectPtr = VySharedPtr<VyCertificateObject>;
using VySubjectKeyIdAttribPtr = VySharedPtr<VySubjectKeyIdAttrib>;
using VyCryptSignMessageParaPtr = VySharedPtr<VyCryptSignMessagePara>;

// Verification statuses of verifyDetachedSignature.
enum VyCryptoVerifyStatus : uint32_t {
  kVyCryptoSignatureValid = 0,
  kVyCryptoSignatureBad = 2,
  kVyCryptoSignerNotTrusted = 3,
  kVyCryptoBadAlgorithm = 4,
  kVyCryptoNoSigner = 5,
  kVyCryptoUnexpectedMessage = 6,
  kVyCryptoInvalidArgument = 7,
  kVyCryptoVerifyFailed = 8,
};

class VyCryptoServices : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyCryptoServices);

  // Appends the personal certificates that have a private key and a trusted chain; returns how
  // many were appended.
  virtual uint32_t enumCertificates(VyCertificateDescriptionArray& descriptions) = 0;
  // The first personal certificate whose subject contains the description's subject, when its
  // issuer and serial number equal the description's; else null.
  virtual VyCertificateObjectPtr getCertificateFromStore(const VyCertificateDescription& desc) = 0;
  virtual VySubjectKeyIdAttribPtr createSubjectKeyIdAttrib(const VyUInt8Array& keyId) = 0;
  // Null when the certificate is null. The attribute, when given, travels unsigned.
  virtual VyCryptSignMessageParaPtr
  createSignMessagePara(const VyCertificateObjectPtr& cert,
                        const VySubjectKeyIdAttribPtr& attrib) = 0;
  // A detached signature over the blocks; false (signature unchanged) on failure.
  virtual bool signData(const VyCryptSignMessageParaPtr& para, const VyCryptoDataBlocks& blocks,
                        VyUInt8Array& signature) = 0;
  // Sets status to one of VyCryptoVerifyStatus.
  virtual void verifyDetachedSignature(const VyCryptoDataBlocks& blocks,
                                       const VyUInt8Array& signature, uint32_t& status) = 0;
  virtual VyCertificateObjectPtr getSignerCertificate(const VyUInt8Array& signature) = 0;
  virtual VySubjectKeyIdAttribPtr getSubjectKeyIdAttrib(const VyUInt8Array& signature) = 0;
  // Derives the key set from an MD5 hash of the material; on failure no key set remains.
  virtual bool initEncryptionKey(const VyUInt8Array& keyMaterial, uint32_t providerType,
                                 const VyString& providerName, uint32_t algorithmId,
                                 uint32_t keyLengthBits) = 0;
  virtual void clearEncryptionKey() = 0;
  // In place over count bytes; false without a key set.
  virtual bool encryptData(uint8_t* buffer, uint32_t count) = 0;
  virtual bool decryptData(uint8_t* buffer, uint32_t count) = 0;
};

struct VyCryptKeySet;

class VyCryptoServicesWinImpl : public VyCryptoServices {
public:
  VY_RX_DECLARE_MEMBERS(VyCryptoServicesWinImpl);

  VyCryptoServicesWinImpl();
  ~VyCryptoServicesWinImpl() override;
  VyCryptoServicesWinImpl(const VyCryptoServicesWinImpl&) = delete;
  VyCryptoServicesWinImpl& operator=(const VyCryptoServicesWinImpl&) = delete;

  uint32_t enumCertificates(VyCertificateDescriptionArray& descriptions) override;
  VyCertificateObjectPtr getCertificateFromStore(const VyCertificateDescription& desc) override;
  VySubjectKeyIdAttribPtr createSubjectKeyIdAttrib(const VyUInt8Array& keyId) override;
  VyCryptSignMessageParaPtr createSignMessagePara(const VyCertificateObjectPtr& cert,
                                                  const VySubjectKeyIdAttribPtr& attrib) override;
  bool signData(const VyCryptSignMessageParaPtr& para, const VyCryptoDataBlocks& blocks,
                VyUInt8Array& signature) override;
  void verifyDetachedSignature(const VyCryptoDataBlocks& blocks, const VyUInt8Array& signature,
                               uint32_t& status) override;
  VyCertificateObjectPtr getSignerCertificate(const VyUInt8Array& signature) override;
  VySubjectKeyIdAttribPtr getSubjectKeyIdAttrib(const VyUInt8Array& signature) override;
  bool initEncryptionKey(const VyUInt8Array& keyMaterial, uint32_t providerType,
                         const VyString& providerName, uint32_t algorithmId,
                         uint32_t keyLengthBits) override;
  void clearEncryptionKey() override;
  bool encryptData(uint8_t* buffer, uint32_t count) override;
  bool decryptData(uint8_t* buffer, uint32_t count) override;

  // Whether a key set is installed (for callers that check before encrypting).
  bool hasEncryptionKey() const;

private:
  VySharedPtr<VyCryptKeySet> m_pKeySet;
};

// Overwrites memory that held a password or a key, in a way the compiler cannot drop.
void vyCryptoWipe(void* buffer, size_t count);
