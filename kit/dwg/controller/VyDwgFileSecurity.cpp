// Drawing passwords, the security record and the signature record.
#include "kit/dwg/controller/VyDwgFileSecurity.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/services/VyDbFilerController.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/services/VyDbPasswordCache.h"
#include "kit/dwg/controller/VyDwgCryptService.h"
#include "kit/dwg/controller/VyDwgFileController.h"
#include "kit/dwg/controller/VyDwgStreamIo.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxDictionary.h"
#include "kit/runtime/VyRxInit.h"
#include "kit/runtime/VyStreamBuf.h"

namespace {

constexpr uint32_t kDwgSecMarker = 0xABCDABCD;
constexpr size_t kDwgSecCheckTextSize = 16;
// A host that keeps answering with wrong passwords must not hold the read for ever.
constexpr int32_t kDwgSecMaxPrompts = 1000;

[[noreturn]] void dwgSecThrowNoCheckText() {
  throw VyError(ePasswordIsIncorrect,
                "This drawing is password-protected, and opening or writing protected drawings "
                "is not supported yet (the password check of the format is not available)");
}

VyStreamBuf* dwgSecStream(VyDwgFileController* controller) {
  VyStreamBuf* s = controller ? controller->stream() : nullptr;
  if (!s)
    throw VyError(eInvalidInput, "The DWG controller has no stream");
  return s;
}

} // namespace

const uint8_t* vyDwgPasswordCheckText() { return nullptr; }

VySecurityParams vyDefaultSecurityParams() {
  VySecurityParams p;
  vySetSecurityAlgorithm(p, kVySecurityAlgorithmRc4, kVySecurityDefaultKeyLength);
  return p;
}

CryptError::CryptError(const VyString& providerName)
    : VyError(eCryptoProviderNotInstalled,
              "The cryptography service provider \"%ls\" used to protect this drawing is not "
              "installed on this computer",
              providerName) {}

VyDwgFileSecurity::VyDwgFileSecurity() : m_params(vyDefaultSecurityParams()) {}

VyDwgFileSecurity::~VyDwgFileSecurity() = default;

void VyDwgFileSecurity::getCrypt() {
  if (m_crypt)
    return;
  VySmartPtr<VyRxDictionary> classes = vyrxClassDictionary();
  VySmartPtr<VyRxObject> entry =
      classes ? classes->getByKey(VyString(u"VyDbCrypt")) : VySmartPtr<VyRxObject>();
  auto* record = dynamic_cast<VyRxClass*>(entry.get());
  if (!record)
    throw VyError(eHostAppCannotDecryptData, "No drawing-encryption service is registered");
  VySmartPtr<VyRxObject> made;
  try {
    made = record->create();
  } catch (const VyError&) {
    // An abstract record (no pseudo-constructor) offers no service.
  }
  auto* service = dynamic_cast<VyDbCryptService*>(made.get());
  if (!service)
    throw VyError(eDwgFileIsEncrypted,
                  "The drawing is encrypted and no drawing-encryption service is available");
  m_crypt = VySmartPtr<VyDbCryptService>(service);
}

std::vector<uint8_t> VyDwgFileSecurity::readSecurityRecord(VyStreamBuf* s) {
  if (!s)
    throw VyError(eInvalidInput);
  for (int i = 0; i < 3; ++i)
    (void)vyDwgReadUInt32(s);
  m_params.providerType = vyDwgReadUInt32(s);
  const int32_t nameBytes = static_cast<int32_t>(vyDwgReadUInt32(s));
  if (nameBytes < 0)
    throw VyError(eObjectImproperlyRead, "The security record's provider name has a negative size");
  if (uint64_t(nameBytes) > vyDwgBytesLeft(s))
    throw VyError(eObjectImproperlyRead, "The security record's provider name runs past its end");
  std::vector<uint8_t> raw(static_cast<size_t>(nameBytes));
  if (nameBytes > 0)
    s->readBytes(raw.data(), uint32_t(nameBytes));
  std::u16string name(size_t(nameBytes) / 2, u'\0');
  for (size_t i = 0; i < name.size(); ++i)
    name[i] = static_cast<char16_t>(raw[2 * i] | (raw[2 * i + 1] << 8));
  m_params.providerName = VyString(name.c_str(), int32_t(name.size()));
  const uint32_t algorithm = vyDwgReadUInt32(s);
  const uint32_t keyBits = vyDwgReadUInt32(s);
  vySetSecurityAlgorithm(m_params, algorithm, keyBits);
  const int32_t checkSize = static_cast<int32_t>(vyDwgReadUInt32(s));
  if (checkSize < 0)
    throw VyError(eObjectImproperlyRead, "The security record's check data has a negative size");
  if (uint64_t(checkSize) > vyDwgBytesLeft(s))
    throw VyError(eObjectImproperlyRead, "The security record's check data runs past its end");
  std::vector<uint8_t> check(static_cast<size_t>(checkSize));
  if (checkSize > 0)
    s->readBytes(check.data(), uint32_t(checkSize));
  return check;
}

const uint8_t* VyDwgFileSecurity::checkText() const { return vyDwgPasswordCheckText(); }

bool VyDwgFileSecurity::checkPassword(const std::vector<uint8_t>& checkData) {
  getCrypt();
  if (!m_crypt->initialize(m_params))
    throw CryptError(m_params.providerName);
  std::vector<uint8_t> copy = checkData;
  if (!decrypt(copy))
    throw VyError(eHostAppCannotDecryptData);
  const uint8_t* text = checkText();
  if (!text)
    dwgSecThrowNoCheckText();
  const bool opens = copy.size() >= kDwgSecCheckTextSize &&
                     std::memcmp(copy.data(), text, kDwgSecCheckTextSize) == 0;
  vyDbSecureZero(copy.data(), copy.size());
  return opens;
}

void VyDwgFileSecurity::publishParams(VyDwgFileController* loader) {
  if (VyDbDatabase* db = loader->database())
    db->setSecurityParams(m_params);
}

void VyDwgFileSecurity::obtainPassword(VyDwgFileController* loader) {
  VyStreamBuf* s = dwgSecStream(loader);
  const std::vector<uint8_t> check = readSecurityRecord(s);
  if (!checkText())
    dwgSecThrowNoCheckText();
  getCrypt();

  if (m_params.hasPassword()) {
    if (checkPassword(check)) {
      publishParams(loader);
      return;
    }
    // The pause slows down guessing through a program that passes passwords in.
    if (m_wrongPasswordDelay > 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(m_wrongPasswordDelay));
    throw VyError(ePasswordIsIncorrect);
  }

  VyDbDatabase* db = loader->database();
  VyDbHostAppServices* host = db ? db->getHostServices() : nullptr;
  VySmartPtr<VyPwdCache> cache = host ? host->passwordCache() : VySmartPtr<VyPwdCache>();
  if (cache) {
    for (VySmartPtr<VyPwdIterator> it = cache->newIterator(); it && !it->done(); it->next()) {
      VyString candidate;
      if (!it->get(candidate))
        break;
      m_params.setPassword(candidate);
      if (checkPassword(check)) {
        publishParams(loader);
        return;
      }
    }
    m_params.clearPassword();
  }

  if (host) {
    const VyString fileName = db->fileName();
    for (int32_t prompt = 0; prompt < kDwgSecMaxPrompts; ++prompt) {
      VyString typed;
      if (!host->getPassword(fileName, false, typed))
        break;
      m_params.setPassword(typed);
      if (checkPassword(check)) {
        if (cache)
          cache->add(typed);
        publishParams(loader);
        return;
      }
      m_params.clearPassword();
    }
  }
  m_params.clearPassword();
  throw VyError(eDwgFileIsEncrypted);
}

void VyDwgFileSecurity::writeSecurity(VyDwgFileController* writer) {
  VyStreamBuf* s = dwgSecStream(writer);
  const uint8_t* text = checkText();
  if (!text)
    dwgSecThrowNoCheckText();
  std::vector<uint8_t> check(text, text + kDwgSecCheckTextSize);
  if (!encrypt(check))
    throw VyError(eHostAppCannotDecryptData);
  vyDwgWriteUInt32(s, 12);
  vyDwgWriteUInt32(s, 0);
  vyDwgWriteUInt32(s, kDwgSecMarker);
  vyDwgWriteUInt32(s, m_params.providerType);
  const VyString& name = m_params.providerName;
  const int32_t units = name.length();
  vyDwgWriteUInt32(s, uint32_t(units) * 2);
  for (int32_t i = 0; i < units; ++i)
    vyDwgWriteUInt16(s, static_cast<uint16_t>(name.getAt(i)));
  vyDwgWriteUInt32(s, vySecurityAlgorithmId(m_params));
  vyDwgWriteUInt32(s, vySecurityKeyLength(m_params));
  vyDwgWriteUInt32(s, uint32_t(check.size()));
  s->writeBytes(check.data(), uint32_t(check.size()));
}

bool VyDwgFileSecurity::readSignature(VyDwgFileController* loader) {
  try {
    getCrypt();
  } catch (const VyError&) {
    return false;
  }
  VyStreamBuf* s = dwgSecStream(loader);
  auto data = std::make_shared<VySignatureData>();
  m_signature = data;
  const uint32_t size = vyDwgReadUInt32(s);
  const uint32_t signatureBytes = vyDwgReadUInt32(s);
  data->value = vyDwgReadUInt32(s);
  const int64_t idBytes = int64_t(size) - int64_t(s->tell());
  const uint64_t left = vyDwgBytesLeft(s);
  if (idBytes < 0 || uint64_t(idBytes) > left ||
      uint64_t(signatureBytes) > left - uint64_t(idBytes))
    throw VyError(eDwgFileNeedsRecovery,
                  "The signature record's sizes do not fit the bytes of its section");
  const uint64_t idCount = uint64_t(idBytes) / 4;
  data->sectionIds.resize(size_t(idCount));
  for (uint64_t i = 0; i < idCount; ++i)
    data->sectionIds[size_t(i)] = vyDwgReadUInt32(s);
  data->signature.resize(signatureBytes);
  if (signatureBytes > 0)
    s->readBytes(data->signature.data(), signatureBytes);
  return true;
}

void VyDwgFileSecurity::writeSignature(VyDwgFileController* writer) {
  VyStreamBuf* s = dwgSecStream(writer);
  if (!m_signature)
    m_signature = std::make_shared<VySignatureData>();
  VySignatureData& data = *m_signature;
  data.value = kDwgSecMarker;
  if (data.sectionIds.size() > (UINT32_MAX - 12) / 4 || data.signature.size() > UINT32_MAX)
    throw VyError(eInvalidInput);
  vyDwgWriteUInt32(s, uint32_t(12 + 4 * data.sectionIds.size()));
  vyDwgWriteUInt32(s, uint32_t(data.signature.size()));
  vyDwgWriteUInt32(s, data.value);
  for (uint32_t id : data.sectionIds)
    vyDwgWriteUInt32(s, id);
  if (!data.signature.empty())
    s->writeBytes(data.signature.data(), uint32_t(data.signature.size()));
}

bool VyDwgFileSecurity::sign() {
  if (!m_crypt)
    return false;
  auto data = std::make_shared<VySignatureData>();
  m_signature = data;
  if (!m_crypt->sign(data->signature)) {
    m_signature.reset();
    return false;
  }
  return true;
}

void VyDwgFileSecurity::verify(int32_t& result, int32_t& details) {
  if (!m_crypt)
    throw VyError(VyString(u"No service to verify Digital Signature!"));
  static const std::vector<uint8_t> kNoSignature;
  m_crypt->verify(m_signature ? m_signature->signature : kNoSignature, result, details);
}

bool VyDwgFileSecurity::canSign() { return m_crypt ? m_crypt->canSign() : false; }

void VyDwgFileSecurity::addData(const std::vector<uint8_t>& data) {
  if (m_crypt)
    m_crypt->addData(data);
}

bool VyDwgFileSecurity::encrypt(std::vector<uint8_t>& data) {
  if (!m_crypt)
    return false;
  if (!m_crypt->encrypt(data))
    throw VyError(eHostAppCannotDecryptData);
  return true;
}

bool VyDwgFileSecurity::decrypt(std::vector<uint8_t>& data) {
  if (!m_crypt)
    return false;
  if (!m_crypt->decrypt(data))
    throw VyError(eHostAppCannotDecryptData);
  return true;
}
