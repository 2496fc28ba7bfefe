#pragma once
// The security part of the paged DWG loaders and writers: the security record of a
// password-protected drawing, finding its password (given by the caller, from the host's
// password cache, or asked of the user through the host), enciphering and deciphering through
// the drawing-encryption service, and the signature record.
//
// The password lives only in the parameters' wiped buffer and in short-lived copies; it is never
// logged or written anywhere but the database's own security parameters.
#include <cstdint>
#include <memory>
#include <vector>

#include "kit/database/services/VyDbDatabaseIo.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VySmartPtr.h"
#include "kit/runtime/VyString.h"

class VyDbCryptService;
class VyDwgFileController;
class VyStreamBuf;

// The drawing's security settings are the database's: flags (bit 0 object data encrypted, bit 1
// properties encrypted, bit 4 signed, bit 5 time-stamped), password, provider type and name,
// algorithm id (extra[0]), key length in bits (extra[1]), the three certificate texts (texts[0]
// the subject of the signing certificate, texts[1], texts[2]), the comment (texts[3]) and the time
// server (texts[4]).
using VySecurityParams = VyDbSecurityParams;

constexpr uint32_t kVySecurityAlgorithmRc4 = 26625; // 0x6801
constexpr uint32_t kVySecurityDefaultKeyLength = 40;

// Parameters as a new drawing has them: RC4 with 40-bit keys, everything else empty.
VySecurityParams vyDefaultSecurityParams();
inline uint32_t vySecurityAlgorithmId(const VySecurityParams& p) { return p.extra[0]; }
inline uint32_t vySecurityKeyLength(const VySecurityParams& p) { return p.extra[1]; }
inline void vySetSecurityAlgorithm(VySecurityParams& p, uint32_t algorithmId, uint32_t keyBits) {
  p.extra[0] = algorithmId;
  p.extra[1] = keyBits;
}

// The signature record's data: a 32-bit value, the ids of the signed sections, the signature.
struct VySignatureData {
  uint32_t value = 0;
  std::vector<uint32_t> sectionIds;
  std::vector<uint8_t> signature;
};

// Error 452: the cryptographic provider named by the drawing cannot be used; the text names it.
class CryptError : public VyError {
public:
  explicit CryptError(const VyString& providerName);
};

class VyDwgFileSecurity {
public:
  VyDwgFileSecurity();
  virtual ~VyDwgFileSecurity();
  VyDwgFileSecurity(const VyDwgFileSecurity&) = delete;
  VyDwgFileSecurity& operator=(const VyDwgFileSecurity&) = delete;

  VySecurityParams& params() { return m_params; }
  const VySecurityParams& params() const { return m_params; }
  void setParams(const VySecurityParams& params) { m_params = params; }
  const std::shared_ptr<VySignatureData>& signatureData() const { return m_signature; }
  void setSignatureData(std::shared_ptr<VySignatureData> data) { m_signature = std::move(data); }
  VyDbCryptService* cryptService() const { return m_crypt.get(); }

  // Makes sure the encryption service exists: 308 "HostApp cannot decrypt data" when no class is
  // registered under "VyDbCrypt", 306 ".dwg file is encrypted" when it yields no usable object.
  void getCrypt();

  // Reads the security record at the loader's stream position and finds the password: the one
  // given (a wrong one: 307 after the pause), else the host's cache, else the host's prompt until
  // the user gives up (306). The parameters with the password found go to the database.
  void obtainPassword(VyDwgFileController* loader);
  // Reads only the security record into the parameters and answers the check data.
  std::vector<uint8_t> readSecurityRecord(VyStreamBuf* stream);
  // The fixed 16-byte check text that an opened check data must start with; null while this
  // program does not know it (vyDwgPasswordCheckText), and then a protected drawing can be neither
  // opened nor written: 307 with a clear text.
  virtual const uint8_t* checkText() const;
  // True when the parameters' password opens the check data.
  bool checkPassword(const std::vector<uint8_t>& checkData);
  // Writes the security record (needs the check text as well).
  void writeSecurity(VyDwgFileController* writer);

  // The signature record; false when there is no encryption service to verify it with.
  bool readSignature(VyDwgFileController* loader);
  void writeSignature(VyDwgFileController* writer);
  bool sign();
  void verify(int32_t& result, int32_t& details);
  bool canSign();
  void addData(const std::vector<uint8_t>& data);
  // False without a service, true when done; 308 when the service fails.
  bool encrypt(std::vector<uint8_t>& data);
  bool decrypt(std::vector<uint8_t>& data);

  // The pause after a wrong given password, in milliseconds (2000).
  void setWrongPasswordDelay(int32_t milliseconds) { m_wrongPasswordDelay = milliseconds; }

private:
  // Copies the parameters with the password found into the loader's database.
  void publishParams(VyDwgFileController* loader);

  VySmartPtr<VyDbCryptService> m_crypt;
  VySecurityParams m_params;
  std::shared_ptr<VySignatureData> m_signature;
  int32_t m_wrongPasswordDelay = 2000;
};

// The fixed 16-byte check text of drawing passwords, or null while this program does not know it.
const uint8_t* vyDwgPasswordCheckText();
