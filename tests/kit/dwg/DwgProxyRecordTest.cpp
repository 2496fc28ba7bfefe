// Proxy records (custom objects and entities saved by programs that know their classes) while
// this kit makes no proxies yet: each is left out and counted under its class, and the drawing
// loads.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/objects/VyDbEntity.h"
#include "kit/database/objects/VyDbFixedTypes.h"
#include "kit/dwg/controller/VyDwgCrc16.h"
#include "kit/dwg/r13/VyDwgFileLoader.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyMemoryStream.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyString.h"
#include "tests/support/FixtureDrawings.h"
#include "tests/tools/drawing-dump/DrawingDump.h"

namespace {

class DwgProxyLoader : public VyDwgFileLoader {
public:
  using VyDwgFileLoader::m_entries;
};

uint32_t dwgProxyBits(const std::string& b, size_t at, uint32_t bit, uint32_t n) {
  uint32_t v = 0;
  for (uint32_t i = bit; i < bit + n; ++i)
    v = (v << 1) | ((uint8_t(b.at(at + i / 8)) >> (7 - i % 8)) & 1u);
  return v;
}

void dwgProxyPutBits(std::string& b, size_t at, uint32_t bit, uint32_t n, uint32_t v) {
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t k = bit + i;
    const uint8_t mask = uint8_t(0x80u >> (k % 8));
    char& c = b.at(at + k / 8);
    if ((v >> (n - 1 - i)) & 1u)
      c = char(uint8_t(c) | mask);
    else
      c = char(uint8_t(c) & ~mask);
  }
}

class DwgProxyRecordTest : public ::testing::Test {
protected:
  void SetUp() override { m_kit = std::make_unique<DrawingDumpKit>(); }
  void TearDown() override { m_kit.reset(); }

  // Attaches a loader to the bytes: the handle map is read, no object yet.
  VySmartPtr<DwgProxyLoader> attach(const std::string& bytes) {
    m_stream = VyMemoryStream::createNew();
    m_stream->writeBytes(bytes.data(), uint32_t(bytes.size()));
    m_stream->rewind();
    m_db = m_kit->host()->createDatabase(false);
    VySmartPtr<DwgProxyLoader> loader(new VyRxObjectImpl<DwgProxyLoader>(), kVyRxObjAttach);
    loader->setStream(m_stream.get());
    loader->attachDatabase(m_db.get(), nullptr);
    return loader;
  }

  std::unique_ptr<DrawingDumpKit> m_kit;
  VySmartPtr<VyMemoryStream> m_stream;
  VySmartPtr<VyDbDatabase> m_db;
};

// Patches the type of the first `count` records of the class to the proxy object's number and
// makes their CRCs right again; answers the addresses patched.
std::vector<uint64_t> dwgProxyPatch(std::string& bytes, DwgProxyLoader* loader, VyDbDatabase* db,
                                    const char16_t* className, uint32_t count) {
  std::vector<uint64_t> patched;
  for (const auto& e : loader->m_entries) {
    if (patched.size() == count)
      break;
    const auto* d = reinterpret_cast<const uint8_t*>(bytes.data());
    uint64_t recordSize = 0;
    const uint32_t used =
        vyDwgDecodeModularShort(d + e.address, bytes.size() - e.address, 2, recordSize);
    const size_t at = size_t(e.address) + used;
    // A type of a file class is a full 16-bit short: two zero bits, then two bytes.
    if (used == 0 || dwgProxyBits(bytes, at, 0, 2) != 0)
      continue;
    const uint32_t type = dwgProxyBits(bytes, at, 2, 8) | dwgProxyBits(bytes, at, 10, 8) << 8;
    if (type < 500 || type - 500 >= db->numDwgClasses() ||
        db->dwgClassAt(type - 500)->name() != VyString(className))
      continue;
    const uint32_t proxy = uint32_t(VyDbFixedType::kFileProxyObject);
    dwgProxyPutBits(bytes, at, 2, 8, proxy & 0xFF);
    dwgProxyPutBits(bytes, at, 10, 8, proxy >> 8);
    const uint16_t crc = vyDwgCrc16(0xC0C1, d + e.address, size_t(used + recordSize));
    bytes.at(at + recordSize) = char(uint8_t(crc));
    bytes.at(at + recordSize + 1) = char(uint8_t(crc >> 8));
    patched.push_back(e.address);
  }
  return patched;
}

// Two scales of the scale list dictionary saved as proxies: both are left out under one class
// and the drawing loads with its line.
TEST_F(DwgProxyRecordTest, ProxyObjectsAreLeftOutAndTheDrawingLoads) {
  const std::filesystem::path path = fixtureDrawing("2000/Line.dwg");
  ASSERT_FALSE(path.empty());
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  VySmartPtr<DwgProxyLoader> original = attach(bytes);
  const std::vector<uint64_t> patched =
      dwgProxyPatch(bytes, original.get(), m_db.get(), u"AcDbScale", 2);
  original->loadingWillEnd();
  ASSERT_EQ(patched.size(), 2u);

  VySmartPtr<DwgProxyLoader> loader = attach(bytes);
  for (const auto& e : loader->m_entries)
    if (e.address == patched[0] || e.address == patched[1]) {
      VySmartPtr<VyDbObject> object;
      EXPECT_NO_THROW(object = loader->readObjectFor(e.stub, e.address));
      EXPECT_EQ(object, nullptr);
    }
  ASSERT_EQ(loader->unavailableClasses().size(), 1u);
  EXPECT_EQ(loader->unavailableClasses().begin()->first, VyString(u"AcDbProxyObject"));
  EXPECT_EQ(loader->unavailableClasses().begin()->second, 2u);
  loader->loadingWillEnd();

  VySmartPtr<VyDbDatabase> db;
  try {
    db = drawingDumpLoadBytes(bytes);
  } catch (const VyError& e) {
    FAIL() << e.code() << " " << e.description().toUtf8();
  }
  EXPECT_EQ(drawingDumpSummarize(db.get()).modelSpaceClassCounts["AcDbLine"], 1u);
}

// The records of classes the drawing names but no module registers are counted under the names
// the drawing gives them, not under their numbers.
TEST_F(DwgProxyRecordTest, UnregisteredClassesAreCountedByTheirNames) {
  const std::filesystem::path path = fixtureDrawing("2000/Line.dwg");
  ASSERT_FALSE(path.empty());
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  VySmartPtr<DwgProxyLoader> loader = attach(bytes);
  for (const auto& e : loader->m_entries)
    loader->readObjectFor(e.stub, e.address);
  ASSERT_FALSE(loader->unavailableClasses().empty());
  for (const auto& [name, count] : loader->unavailableClasses()) {
    EXPECT_FALSE(name.isEmpty());
    EXPECT_NE(name.toUtf8().rfind("object type 5", 0), 0u) << name.toUtf8();
  }
  loader->loadingWillEnd();
}

} // namespace
