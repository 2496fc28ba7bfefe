// Drawing passwords and the security and signature records.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>

#include "tests/kit/dwg/DwgIoTestSupport.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/services/VyDbDatabaseIo.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/objects/VyDbObject.h"
#include "kit/database/services/VyDbPasswordCache.h"
#include "kit/dwg/controller/VyDwgCryptService.h"
#include "kit/dwg/controller/VyDwgFileController.h"
#include "kit/dwg/controller/VyDwgFileSecurity.h"
#include "kit/runtime/VyRxClass.h"

namespace {

// The check text the tests' files carry in place of the format's own.
const uint8_t kDwgSecTestCheckText[16] = {'p', 'l', 'o', 't', 'm', 'e', 'l', 'd',
                                          '-', 'c', 'h', 'e', 'c', 'k', '-', '!'};

// A stand-in cipher: every byte XOR-ed with the sum of the password's units. Provider "Broken"
// cannot be initialized; a service told to fail refuses every operation.
class DwgSecTestCrypt : public VyDbCryptService {
public:
  static inline int32_t s_initializations = 0;
  static inline bool s_failOperations = false;
  bool initialize(const VyDbSecurityParams& params) override {
    ++s_initializations;
    if (params.providerName.compare(u"Broken") == 0)
      return false;
    const VyString pw = params.password();
    m_key = 0x5A;
    for (int32_t i = 0; i < pw.length(); ++i)
      m_key = static_cast<uint8_t>(m_key + pw.getAt(i));
    return true;
  }
  bool encrypt(std::vector<uint8_t>& data) override { return apply(data); }
  bool decrypt(std::vector<uint8_t>& data) override { return apply(data); }
  void addData(const std::vector<uint8_t>& data) override {
    m_signed.insert(m_signed.end(), data.begin(), data.end());
  }
  bool canSign() const override { return true; }
  bool sign(std::vector<uint8_t>& signature) override {
    if (s_failOperations)
      return false;
    signature = m_signed;
    return true;
  }
  bool verify(const std::vector<uint8_t>& signature, int32_t& result, int32_t& details) override {
    result = signature == m_signed ? 1 : 0;
    details = static_cast<int32_t>(signature.size());
    return true;
  }

private:
  bool apply(std::vector<uint8_t>& data) {
    if (s_failOperations)
      return false;
    for (uint8_t& b : data)
      b ^= m_key;
    return true;
  }
  uint8_t m_key = 0;
  std::vector<uint8_t> m_signed;
};

VySmartPtr<VyRxObject> dwgSecTestCryptCtor() {
  return VySmartPtr<VyRxObject>(new VyRxObjectImpl<DwgSecTestCrypt>(), kVyRxObjAttach);
}

// The security part with the tests' check text.
class DwgSecTestSecurity : public VyDwgFileSecurity {
public:
  const uint8_t* checkText() const override { return kDwgSecTestCheckText; }
};

// A host whose user types the queued passwords, then gives up.
class DwgSecTestHost : public VyDbHostAppServices {
public:
  bool getPassword(const VyString& fileName, bool, VyString& password) override {
    ++prompts;
    askedFor = fileName.toUtf8();
    if (typed.empty())
      return false;
    password = VyString(typed.front());
    typed.pop_front();
    return true;
  }
  std::deque<const char16_t*> typed;
  int prompts = 0;
  std::string askedFor;
};

class DwgControllerSecurity : public DwgIoRuntimeTest {
protected:
  void SetUp() override {
    DwgIoRuntimeTest::SetUp();
    VyDbObject::rxInit();
    VyDbDatabase::rxInit();
    m_db = VySmartPtr<VyDbDatabase>(new VyDbDatabase(), kVyRxObjAttach);
    m_db->setHostServices(&m_host);
    m_db->setFileName(VyString(u"/drawings/locked.dwg"));
    m_ctl.startDbLoading(m_db.get(), nullptr);
    DwgSecTestCrypt::s_initializations = 0;
    DwgSecTestCrypt::s_failOperations = false;
  }
  void TearDown() override {
    m_ctl.setStream(nullptr);
    unregisterCrypt();
    m_db = nullptr;
    m_host.clearPasswordCache();
    VyDbDatabase::rxUninit();
    VyDbObject::rxUninit();
    DwgIoRuntimeTest::TearDown();
  }
  void registerCrypt(VyPseudoConstructor ctor = dwgSecTestCryptCtor) {
    m_cryptClass = vyrxCreateClass(VyString(u"VyDbCrypt"), VyRxObject::desc(), ctor, 0, 0, 0,
                                   VyString(), VyString(), nullptr, 0, nullptr, nullptr);
  }
  void unregisterCrypt() {
    if (m_cryptClass)
      vyrxDeleteClass(m_cryptClass);
    m_cryptClass = nullptr;
  }
  // A security record whose check data is the test text enciphered with the password.
  static DwgIoBytes record(const char16_t* password, const char16_t* provider = u"Test Provider",
                           size_t checkSize = 16) {
    DwgIoBytes b;
    dwgIoAppendUInt32(b, 12);
    dwgIoAppendUInt32(b, 0);
    dwgIoAppendUInt32(b, 0xABCDABCD);
    dwgIoAppendUInt32(b, 1);
    const VyString name(provider);
    dwgIoAppendUInt32(b, uint32_t(name.length()) * 2);
    for (int32_t i = 0; i < name.length(); ++i) {
      b.push_back(static_cast<uint8_t>(name.getAt(i)));
      b.push_back(static_cast<uint8_t>(name.getAt(i) >> 8));
    }
    dwgIoAppendUInt32(b, kVySecurityAlgorithmRc4);
    dwgIoAppendUInt32(b, 40);
    dwgIoAppendUInt32(b, uint32_t(checkSize));
    VyDbSecurityParams p;
    p.setPassword(VyString(password));
    VyStaticRxObject<DwgSecTestCrypt> cipher;
    cipher.initialize(p);
    std::vector<uint8_t> check(kDwgSecTestCheckText, kDwgSecTestCheckText + 16);
    check.resize(checkSize, 0);
    cipher.encrypt(check);
    b.insert(b.end(), check.begin(), check.end());
    return b;
  }
  void use(const DwgIoBytes& bytes) {
    m_stream = dwgIoStream(bytes);
    m_ctl.setStream(m_stream.get());
  }
  std::string databasePassword() const {
    VyDbSecurityParams p;
    m_db->securityParams(p);
    return p.password().toUtf8();
  }

  DwgSecTestHost m_host;
  VySmartPtr<VyDbDatabase> m_db;
  VyStaticRxObject<VyDwgFileController> m_ctl;
  VySmartPtr<VyMemoryStream> m_stream;
  VyRxClass* m_cryptClass = nullptr;
};

TEST_F(DwgControllerSecurity, DefaultsAreRc4With40BitKeys) {
  VyDwgFileSecurity security;
  EXPECT_EQ(vySecurityAlgorithmId(security.params()), 26625u);
  EXPECT_EQ(vySecurityKeyLength(security.params()), 40u);
  EXPECT_EQ(security.params().flags, 0u);
  EXPECT_FALSE(security.params().hasPassword());
  EXPECT_EQ(security.signatureData(), nullptr);
}

TEST_F(DwgControllerSecurity, RecordFieldsGoIntoTheParameters) {
  DwgIoBytes bytes = record(u"pw", u"Microsoft Base Cryptographic Provider v1.0");
  use(bytes);
  VyDwgFileSecurity security;
  const std::vector<uint8_t> check = security.readSecurityRecord(m_stream.get());
  EXPECT_EQ(security.params().providerType, 1u);
  EXPECT_EQ(security.params().providerName.toUtf8(), "Microsoft Base Cryptographic Provider v1.0");
  EXPECT_EQ(vySecurityAlgorithmId(security.params()), 26625u);
  EXPECT_EQ(vySecurityKeyLength(security.params()), 40u);
  EXPECT_EQ(check, std::vector<uint8_t>(bytes.end() - 16, bytes.end()));
  EXPECT_TRUE(m_stream->isEof());
}

TEST_F(DwgControllerSecurity, DamagedRecordsAreRefused) {
  // Offsets: provider name size at 16, its bytes from 20, check size after them.
  struct Case {
    const char* name;
    size_t offset;
    uint32_t value;
    int32_t error;
  };
  const size_t checkSizeAt = 20 + 2 * 13 + 8; // "Test Provider" has 13 units
  const Case cases[] = {
      {"negative name size", 16, 0x80000000u, 83},
      {"name past the end", 16, 0x7FFFFFF0u, 83},
      {"negative check size", checkSizeAt, 0xFFFFFFFFu, 83},
      {"check data past the end", checkSizeAt, 0x10000000u, 83},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DwgIoBytes bytes = record(u"pw");
    for (int i = 0; i < 4; ++i)
      bytes[c.offset + i] = static_cast<uint8_t>(c.value >> (8 * i));
    use(bytes);
    VyDwgFileSecurity security;
    EXPECT_EQ(dwgIoErrorCode([&] { security.readSecurityRecord(m_stream.get()); }), c.error);
  }
  DwgIoBytes cut = record(u"pw");
  cut.resize(30);
  use(cut);
  VyDwgFileSecurity security;
  EXPECT_NE(dwgIoErrorCode([&] { security.readSecurityRecord(m_stream.get()); }), -1);
}

TEST_F(DwgControllerSecurity, WithoutTheFormatsCheckTextAProtectedDrawingFailsClearly) {
  registerCrypt();
  use(record(u"secret"));
  m_host.typed = {u"secret"};
  VyDwgFileSecurity security;
  std::string message;
  EXPECT_EQ(dwgIoErrorCode([&] { security.obtainPassword(&m_ctl); }, &message),
            ePasswordIsIncorrect);
  EXPECT_NE(message.find("password-protected"), std::string::npos) << message;
  EXPECT_EQ(m_host.prompts, 0);
  VySmartPtr<VyMemoryStream> out = dwgIoStream(DwgIoBytes{});
  m_ctl.setStream(out.get());
  EXPECT_EQ(dwgIoErrorCode([&] { security.writeSecurity(&m_ctl); }), ePasswordIsIncorrect);
  EXPECT_EQ(out->length(), 0u);
}

TEST_F(DwgControllerSecurity, EncryptionServiceLookup) {
  {
    VyDwgFileSecurity security;
    EXPECT_EQ(dwgIoErrorCode([&] { security.getCrypt(); }), eHostAppCannotDecryptData);
  }
  // An abstract record that makes nothing.
  registerCrypt(nullptr);
  {
    VyDwgFileSecurity security;
    EXPECT_EQ(dwgIoErrorCode([&] { security.getCrypt(); }), eDwgFileIsEncrypted);
  }
  unregisterCrypt();
  registerCrypt();
  VyDwgFileSecurity security;
  security.getCrypt();
  ASSERT_NE(security.cryptService(), nullptr);
  VyDbCryptService* first = security.cryptService();
  security.getCrypt();
  EXPECT_EQ(security.cryptService(), first); // kept, not made again
}

TEST_F(DwgControllerSecurity, GivenPasswordOpensWithoutCacheOrPrompt) {
  registerCrypt();
  m_host.passwordCache()->add(VyString(u"wrong"));
  m_host.typed = {u"secret"};
  use(record(u"secret"));
  DwgSecTestCrypt::s_initializations = 0;
  DwgSecTestSecurity security;
  security.params().setPassword(VyString(u"secret"));
  security.obtainPassword(&m_ctl);
  EXPECT_EQ(m_host.prompts, 0);
  EXPECT_EQ(DwgSecTestCrypt::s_initializations, 1);
  EXPECT_EQ(databasePassword(), "secret");
  VyDbSecurityParams stored;
  m_db->securityParams(stored);
  EXPECT_EQ(stored.providerName.toUtf8(), "Test Provider");
}

TEST_F(DwgControllerSecurity, WrongGivenPasswordFailsWithoutAskingTheHost) {
  registerCrypt();
  m_host.typed = {u"secret"};
  use(record(u"secret"));
  DwgSecTestSecurity security;
  security.setWrongPasswordDelay(0);
  security.params().setPassword(VyString(u"guess"));
  EXPECT_EQ(dwgIoErrorCode([&] { security.obtainPassword(&m_ctl); }), ePasswordIsIncorrect);
  EXPECT_EQ(m_host.prompts, 0);
  EXPECT_EQ(databasePassword(), "");
}

TEST_F(DwgControllerSecurity, CachedPasswordOpensWithoutPrompt) {
  registerCrypt();
  m_host.passwordCache()->add(VyString(u"older"));
  m_host.passwordCache()->add(VyString(u"secret"));
  use(record(u"secret"));
  DwgSecTestSecurity security;
  security.obtainPassword(&m_ctl);
  EXPECT_EQ(m_host.prompts, 0);
  EXPECT_EQ(databasePassword(), "secret");
}

TEST_F(DwgControllerSecurity, PromptRepeatsAfterAWrongPasswordAndCachesTheRightOne) {
  registerCrypt();
  m_host.typed = {u"first try", u"secret"};
  use(record(u"secret"));
  DwgSecTestSecurity security;
  security.obtainPassword(&m_ctl);
  EXPECT_EQ(m_host.prompts, 2);
  EXPECT_EQ(m_host.askedFor, "/drawings/locked.dwg");
  EXPECT_EQ(databasePassword(), "secret");
  EXPECT_EQ(m_host.passwordCache()->numPasswords(), 1u);
  VyString cached;
  ASSERT_TRUE(m_host.passwordCache()->newIterator()->get(cached));
  EXPECT_EQ(cached.toUtf8(), "secret");
}

TEST_F(DwgControllerSecurity, GivingUpAtThePromptReportsAnEncryptedDrawing) {
  registerCrypt();
  m_host.typed = {u"nope"};
  use(record(u"secret"));
  DwgSecTestSecurity security;
  EXPECT_EQ(dwgIoErrorCode([&] { security.obtainPassword(&m_ctl); }), eDwgFileIsEncrypted);
  EXPECT_EQ(m_host.prompts, 2);
  EXPECT_FALSE(security.params().hasPassword());
  EXPECT_EQ(m_host.passwordCache()->numPasswords(), 0u);
}

TEST_F(DwgControllerSecurity, ShortCheckDataNeverOpens) {
  registerCrypt();
  m_host.typed = {u"secret"};
  use(record(u"secret", u"Test Provider", 15));
  DwgSecTestSecurity security;
  EXPECT_EQ(dwgIoErrorCode([&] { security.obtainPassword(&m_ctl); }), eDwgFileIsEncrypted);
  EXPECT_EQ(m_host.prompts, 2);
}

TEST_F(DwgControllerSecurity, UnusableProviderIsNamed) {
  registerCrypt();
  use(record(u"secret", u"Broken"));
  DwgSecTestSecurity security;
  security.params().setPassword(VyString(u"secret"));
  std::string message;
  EXPECT_EQ(dwgIoErrorCode([&] { security.obtainPassword(&m_ctl); }, &message),
            eCryptoProviderNotInstalled);
  EXPECT_NE(message.find("\"Broken\""), std::string::npos) << message;
}

TEST_F(DwgControllerSecurity, WrittenRecordOpensWithItsPassword) {
  registerCrypt();
  VySmartPtr<VyMemoryStream> out = dwgIoStream(DwgIoBytes{});
  m_ctl.setStream(out.get());
  DwgSecTestSecurity writer;
  writer.params().providerName = VyString(u"Test Provider");
  writer.params().providerType = 1;
  writer.params().setPassword(VyString(u"secret"));
  writer.getCrypt();
  writer.cryptService()->initialize(writer.params());
  writer.writeSecurity(&m_ctl);
  const DwgIoBytes bytes = dwgIoContent(out.get());
  EXPECT_EQ(bytes, record(u"secret"));
  ASSERT_GE(bytes.size(), 20u + 26 + 8);
  uint32_t algorithm = 0, keyBits = 0;
  std::memcpy(&algorithm, &bytes[20 + 26], 4);
  std::memcpy(&keyBits, &bytes[24 + 26], 4);
  EXPECT_EQ(algorithm, 26625u);
  EXPECT_EQ(keyBits, 40u);

  use(bytes);
  m_host.typed = {u"secret"};
  DwgSecTestSecurity reader;
  reader.obtainPassword(&m_ctl);
  EXPECT_EQ(databasePassword(), "secret");
}

TEST_F(DwgControllerSecurity, ServiceOperationsWithoutAndWithAService) {
  VyDwgFileSecurity none;
  std::vector<uint8_t> data{1, 2, 3};
  EXPECT_FALSE(none.encrypt(data));
  EXPECT_FALSE(none.decrypt(data));
  EXPECT_EQ(data, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_FALSE(none.canSign());
  EXPECT_FALSE(none.sign());
  none.addData(data);
  int32_t result = 0, details = 0;
  std::string message;
  EXPECT_EQ(dwgIoErrorCode([&] { none.verify(result, details); }, &message), eExtendedError);
  EXPECT_NE(message.find("No service to verify Digital Signature!"), std::string::npos);

  registerCrypt();
  VyDwgFileSecurity with;
  with.getCrypt();
  EXPECT_TRUE(with.canSign());
  with.addData({7, 8});
  EXPECT_TRUE(with.sign());
  ASSERT_NE(with.signatureData(), nullptr);
  EXPECT_EQ(with.signatureData()->signature, (std::vector<uint8_t>{7, 8}));
  with.verify(result, details);
  EXPECT_EQ(result, 1);
  DwgSecTestCrypt::s_failOperations = true;
  EXPECT_EQ(dwgIoErrorCode([&] { with.encrypt(data); }), eHostAppCannotDecryptData);
  EXPECT_FALSE(with.sign());
  EXPECT_EQ(with.signatureData(), nullptr);
}

TEST_F(DwgControllerSecurity, SignatureRecordRoundTrip) {
  registerCrypt();
  VySmartPtr<VyMemoryStream> out = dwgIoStream(DwgIoBytes{});
  m_ctl.setStream(out.get());
  VyDwgFileSecurity writer;
  auto data = std::make_shared<VySignatureData>();
  data->sectionIds = {3, 5, 9};
  data->signature = {0xAA, 0xBB, 0xCC, 0xDD, 0xEE};
  writer.setSignatureData(data);
  writer.writeSignature(&m_ctl);
  const DwgIoBytes bytes = dwgIoContent(out.get());
  ASSERT_EQ(bytes.size(), 12u + 12 + 5);
  EXPECT_EQ(bytes[0], 24); // 12 + 4 x 3 ids
  EXPECT_EQ(bytes[4], 5);
  EXPECT_EQ((DwgIoBytes(bytes.begin() + 8, bytes.begin() + 12)),
            (DwgIoBytes{0xCD, 0xAB, 0xCD, 0xAB}));

  use(bytes);
  VyDwgFileSecurity reader;
  ASSERT_TRUE(reader.readSignature(&m_ctl));
  ASSERT_NE(reader.signatureData(), nullptr);
  EXPECT_EQ(reader.signatureData()->value, 0xABCDABCDu);
  EXPECT_EQ(reader.signatureData()->sectionIds, (std::vector<uint32_t>{3, 5, 9}));
  EXPECT_EQ(reader.signatureData()->signature, data->signature);
  EXPECT_TRUE(m_stream->isEof());
}

TEST_F(DwgControllerSecurity, SignatureRecordWithoutServiceIsNotRead) {
  use(DwgIoBytes{12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  VyDwgFileSecurity reader;
  EXPECT_FALSE(reader.readSignature(&m_ctl));
  EXPECT_EQ(m_stream->tell(), 0u);
}

TEST_F(DwgControllerSecurity, HostileSignatureSizesAreBoundedByTheBytesLeft) {
  registerCrypt();
  struct Case {
    const char* name;
    uint32_t size;
    uint32_t signatureBytes;
  };
  const Case cases[] = {
      {"size before the ids' start", 4, 0},
      {"size far past the end", 0xFFFFFFF0u, 0},
      {"signature past the end", 16, 0x7FFFFFFFu},
      {"ids and signature together past the end", 16, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DwgIoBytes bytes;
    dwgIoAppendUInt32(bytes, c.size);
    dwgIoAppendUInt32(bytes, c.signatureBytes);
    dwgIoAppendUInt32(bytes, 0xABCDABCD);
    dwgIoAppendUInt32(bytes, 1); // one id, no signature bytes
    use(bytes);
    VyDwgFileSecurity reader;
    EXPECT_EQ(dwgIoErrorCode([&] { reader.readSignature(&m_ctl); }), eDwgFileNeedsRecovery);
  }
}

} // namespace
