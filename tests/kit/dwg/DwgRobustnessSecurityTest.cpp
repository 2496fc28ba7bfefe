// The security record of a password-protected paged drawing: the loader reads it through the
// file security and, while the format's password check is not available, refuses the drawing
// with 307 and a text that says why, whether a password was given or not. A damaged record fails
// with 83; the loader's stream is its own again afterwards.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/tools/drawing-dump/DrawingDump.h"
#include "kit/dwg/r2004/VyDwgR18FileLoader.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyMemoryStream.h"
#include "kit/runtime/VyString.h"

namespace {

using DwgSecurityBytes = std::vector<uint8_t>;

void dwgSecurityPut32(DwgSecurityBytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    b.push_back(uint8_t(v >> (8 * i)));
}

// Three reserved words, provider type, provider name (UTF-16LE with its byte count), algorithm,
// key length, check data (with its byte count).
DwgSecurityBytes dwgSecurityRecord(int32_t nameBytes, int32_t checkBytes, size_t checkHave) {
  DwgSecurityBytes b;
  for (int i = 0; i < 3; ++i)
    dwgSecurityPut32(b, 0);
  dwgSecurityPut32(b, 1); // provider type
  dwgSecurityPut32(b, uint32_t(nameBytes));
  const std::u16string name = u"Provider";
  // Only a short name is written out: a larger count claims bytes the record does not have.
  if (nameBytes > 0 && nameBytes <= 64)
    for (int32_t i = 0; i < nameBytes; ++i)
      b.push_back(i / 2 < int32_t(name.size()) ? uint8_t(name[size_t(i / 2)] >> (8 * (i & 1)))
                                               : uint8_t(0));
  dwgSecurityPut32(b, 0x6801);
  dwgSecurityPut32(b, 40);
  dwgSecurityPut32(b, uint32_t(checkBytes));
  for (size_t i = 0; i < checkHave; ++i)
    b.push_back(uint8_t(0xA5 ^ i));
  return b;
}

struct DwgSecurityCase {
  const char* what;
  DwgSecurityBytes record;
  const char16_t* password; // given to the loader; empty: none
  int32_t code;
  const char* messagePart;
};

class DwgRobustnessSecurityTest : public ::testing::Test {
protected:
  void SetUp() override { m_kit = std::make_unique<DrawingDumpKit>(); }
  void TearDown() override { m_kit.reset(); }
  std::unique_ptr<DrawingDumpKit> m_kit;
};

TEST_F(DwgRobustnessSecurityTest, ProtectedDrawingsFailWithAClearError) {
  const DwgSecurityCase cases[] = {
      {"a whole record, no password", dwgSecurityRecord(16, 16, 16), u"", 307,
       "password-protected"},
      {"a whole record, a password given", dwgSecurityRecord(16, 16, 16), u"secret", 307,
       "password-protected"},
      {"provider name of negative size", dwgSecurityRecord(-2, 16, 16), u"", 83, "negative size"},
      {"provider name past the end", dwgSecurityRecord(0x7FFFFFF0, 0, 0), u"", 83, "past its end"},
      {"check data of negative size", dwgSecurityRecord(16, -16, 16), u"", 83, "negative size"},
      {"check data past the end", dwgSecurityRecord(16, 1 << 30, 16), u"", 83, "past its end"},
  };
  for (const DwgSecurityCase& c : cases) {
    SCOPED_TRACE(c.what);
    VySmartPtr<VyDwgR18FileLoader> loader(new VyRxObjectImpl<VyDwgR18FileLoader>(), kVyRxObjAttach);
    VySmartPtr<VyMemoryStream> file = VyMemoryStream::createNew();
    loader->setStream(file.get());
    if (*c.password)
      loader->setPassword(VyString(c.password));
    int32_t code = -1;
    std::string message;
    try {
      loader->readSecurityRecord(c.record);
    } catch (const VyError& e) {
      code = e.code();
      message = e.description().toUtf8();
    }
    EXPECT_EQ(code, c.code) << message;
    EXPECT_NE(message.find(c.messagePart), std::string::npos) << message;
    EXPECT_EQ(loader->stream(), file.get());
  }
}

} // namespace
