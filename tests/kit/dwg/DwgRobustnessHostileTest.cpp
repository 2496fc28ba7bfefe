// Hostile variants of real DWG files: a size or count in the file made far larger than the file
// (with the checksums made right again, so that the bound itself is what refuses it). Each must
// fail with the expected kit error before anything is sized by the value.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/FixtureDrawings.h"
#include "tests/tools/drawing-dump/DrawingDump.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/dwg/controller/VyDwgCrc16.h"
#include "kit/dwg/controller/VyDwgFileController.h"
#include "kit/dwg/r13/VyDwgFileLoader.h"
#include "kit/dwg/controller/VyDwgInController.h"
#include "kit/dwg/r2004/VyDwgR18Checksums.h"
#include "kit/dwg/r2004/VyDwgR18FileInfo.h"
#include "kit/dwg/r2004/VyDwgR18FileLoader.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyMemoryStream.h"
#include "kit/runtime/VyString.h"

namespace {

using DwgHostileBytes = std::string;

DwgHostileBytes dwgHostileRead(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return DwgHostileBytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

uint32_t dwgHostileGet32(const DwgHostileBytes& b, size_t at) {
  return uint32_t(uint8_t(b.at(at))) | uint32_t(uint8_t(b.at(at + 1))) << 8 |
         uint32_t(uint8_t(b.at(at + 2))) << 16 | uint32_t(uint8_t(b.at(at + 3))) << 24;
}

void dwgHostilePut32(DwgHostileBytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    b.at(at + size_t(i)) = char(uint8_t(v >> (8 * i)));
}

// ---- Release 13 to 2000 layout: the file header's locators, with its CRC made right ----

struct DwgHostileLocators {
  uint32_t count = 0;
  uint32_t address[6] = {0};
};

DwgHostileLocators dwgHostileLocators(const DwgHostileBytes& b) {
  DwgHostileLocators l;
  l.count = dwgHostileGet32(b, 21);
  for (uint32_t i = 0; i < l.count && i < 6; ++i) {
    const uint8_t number = uint8_t(b.at(25 + 9 * i));
    if (number < 6)
      l.address[number] = dwgHostileGet32(b, 25 + 9 * i + 1);
  }
  return l;
}

void dwgHostileFixHeaderCrc(DwgHostileBytes& b) {
  const uint32_t count = dwgHostileGet32(b, 21);
  const size_t crcAt = 25 + size_t(count) * 9;
  const uint16_t crc = uint16_t(vyDwgCrc16(0, reinterpret_cast<const uint8_t*>(b.data()), crcAt) ^
                                vyDwgFileHeaderCrcMask(count));
  b.at(crcAt) = char(uint8_t(crc));
  b.at(crcAt + 1) = char(uint8_t(crc >> 8));
}

void dwgHostileSetLocatorAddress(DwgHostileBytes& b, uint8_t number, uint32_t address) {
  const uint32_t count = dwgHostileGet32(b, 21);
  for (uint32_t i = 0; i < count; ++i)
    if (uint8_t(b.at(25 + 9 * i)) == number)
      dwgHostilePut32(b, 25 + 9 * i + 1, address);
  dwgHostileFixHeaderCrc(b);
}

// The file address of the first object the handle map lists.
size_t dwgHostileFirstObject(const DwgHostileBytes& b) {
  const size_t map = dwgHostileLocators(b).address[VyDwgFileController::kHandleMap];
  const auto* d = reinterpret_cast<const uint8_t*>(b.data()) + map + 2;
  const size_t left = b.size() - map - 2;
  uint64_t handle = 0;
  int32_t address = 0;
  const int32_t used = VyDwgInController::decodeModularUInt(d, left, handle);
  EXPECT_GT(used, 0);
  EXPECT_GT(VyDwgInController::decodeModularInt(d + used, left - size_t(used), address), 0);
  return size_t(address);
}

// ---- Paged layout: the system pages, with their checksums made right ----

struct DwgHostilePagedMaps {
  size_t pageMap = 0;
  size_t sectionMap = 0;
};

DwgHostilePagedMaps dwgHostilePagedMaps(const DwgHostileBytes& b) {
  VySmartPtr<VyMemoryStream> s = VyMemoryStream::createNew();
  s->writeBytes(b.data(), uint32_t(b.size()));
  s->rewind();
  VySmartPtr<VyDwgR18FileLoader> loader(new VyRxObjectImpl<VyDwgR18FileLoader>(), kVyRxObjAttach);
  loader->setStream(s.get());
  loader->readFileHeader();
  DwgHostilePagedMaps m;
  m.pageMap = size_t(loader->fileInfo()->m_pageMapAddress);
  m.sectionMap = size_t(loader->pageAddress(loader->fileInfo()->m_sectionMapId));
  return m;
}

// Sets a system page's decoded size and makes its checksum right again.
void dwgHostileSetDecodedSize(DwgHostileBytes& b, size_t page, uint32_t decodedSize) {
  dwgHostilePut32(b, page + 4, decodedSize);
  const uint32_t stored = dwgHostileGet32(b, page + 8);
  dwgHostilePut32(b, page + 16, 0);
  const uint32_t seed = vyDwgAdler32(0, b.data() + page, 20);
  dwgHostilePut32(b, page + 16, vyDwgAdler32(seed, b.data() + page + 20, stored));
}

struct DwgHostileCase {
  const char* what;
  const char* file;
  std::function<void(DwgHostileBytes&)> damage;
  int32_t code;
  const char* messagePart; // a part of the expected message
};

std::vector<DwgHostileCase> dwgHostileCases() {
  using L = VyDwgFileController;
  return {
      {"locator count 2^31", "2000/Line.dwg",
       [](DwgHostileBytes& b) { dwgHostilePut32(b, 21, 0x80000000u); }, 169,
       "more section locators"},
      {"handle map far beyond the end", "2000/Line.dwg",
       [](DwgHostileBytes& b) { dwgHostileSetLocatorAddress(b, L::kHandleMap, 0x7FFFFFF0u); }, 169,
       "beyond the end"},
      {"handle-map section size 65535", "2000/Line.dwg",
       [](DwgHostileBytes& b) {
         const size_t map = dwgHostileLocators(b).address[L::kHandleMap];
         b.at(map) = char(0xFF);
         b.at(map + 1) = char(0xFF);
       },
       169, "invalid size"},
      {"classes section size 2^32 - 16", "2000/Line.dwg",
       [](DwgHostileBytes& b) {
         dwgHostilePut32(b, dwgHostileLocators(b).address[L::kClasses] + 16, 0xFFFFFFF0u);
       },
       169, "larger than the file"},
      {"header variables size 2^31", "2000/Line.dwg",
       [](DwgHostileBytes& b) {
         dwgHostilePut32(b, dwgHostileLocators(b).address[L::kHeaderVars] + 16, 0x80000000u);
       },
       169, "larger than the file"},
      {"object size 2^30 - 1", "2000/Line.dwg",
       [](DwgHostileBytes& b) {
         const size_t at = dwgHostileFirstObject(b);
         b.at(at) = char(0xFF);
         b.at(at + 1) = char(0xFF);
         b.at(at + 2) = char(0xFF);
         b.at(at + 3) = char(0x7F);
       },
       169, "invalid size"},
      {"page map of 2^29 pages", "2004/Line.dwg",
       [](DwgHostileBytes& b) {
         dwgHostileSetDecodedSize(b, dwgHostilePagedMaps(b).pageMap, 0xFFFFFFF8u);
       },
       169, "more data than it can hold"},
      {"section map decoded size 1 GB", "2004/Line.dwg",
       [](DwgHostileBytes& b) {
         dwgHostileSetDecodedSize(b, dwgHostilePagedMaps(b).sectionMap, 0x40000000u);
       },
       169, "more data than it can hold"},
      {"page map of 2^29 pages (2018)", "2018/Line.dwg",
       [](DwgHostileBytes& b) {
         dwgHostileSetDecodedSize(b, dwgHostilePagedMaps(b).pageMap, 0xFFFFFFF8u);
       },
       169, "more data than it can hold"},
      {"section map decoded size 1 GB (2018)", "2018/Line.dwg",
       [](DwgHostileBytes& b) {
         dwgHostileSetDecodedSize(b, dwgHostilePagedMaps(b).sectionMap, 0x40000000u);
       },
       169, "more data than it can hold"},
  };
}

class DwgRobustnessHostileTest : public ::testing::Test {
protected:
  void SetUp() override { m_kit = std::make_unique<DrawingDumpKit>(); }
  void TearDown() override { m_kit.reset(); }
  std::unique_ptr<DrawingDumpKit> m_kit;
};

TEST_F(DwgRobustnessHostileTest, SizesBeyondTheFileFailWithTheExpectedError) {
  for (const DwgHostileCase& c : dwgHostileCases()) {
    SCOPED_TRACE(std::string(c.what) + " in " + c.file);
    const std::filesystem::path path = fixtureDrawing(c.file);
    if (path.empty())
      continue;
    const DwgHostileBytes original = dwgHostileRead(path);
    // The undamaged file loads: the failure below is the damage's.
    EXPECT_NO_THROW(drawingDumpLoadBytes(original));
    DwgHostileBytes bytes = original;
    c.damage(bytes);
    ASSERT_NE(bytes, original);
    int32_t code = -1;
    std::string message;
    try {
      drawingDumpLoadBytes(bytes);
    } catch (const VyError& e) {
      code = e.code();
      message = e.description().toUtf8();
    }
    EXPECT_EQ(code, c.code) << message;
    EXPECT_NE(message.find(c.messagePart), std::string::npos) << message;
  }
}

// The loader with its handle map in reach.
class DwgHostileMapLoader : public VyDwgFileLoader {
public:
  using VyDwgFileLoader::m_entries;
};

// A record read for one handle that holds another handle is refused: binding it would put one
// object into the stub of another, which may be open or still hold its own placeholder (fuzzing
// found a release 2000 file whose records named other handles, and a read of one of them that
// closed an object while its stub held a placeholder).
TEST_F(DwgRobustnessHostileTest, RecordNamingAnotherHandleNeedsRecovery) {
  const std::filesystem::path path = fixtureDrawing("2000/Line.dwg");
  ASSERT_FALSE(path.empty());
  const DwgHostileBytes bytes = dwgHostileRead(path);
  VySmartPtr<VyMemoryStream> s = VyMemoryStream::createNew();
  s->writeBytes(bytes.data(), uint32_t(bytes.size()));
  s->rewind();
  VySmartPtr<VyDbDatabase> db = m_kit->host()->createDatabase(false);
  auto* loader = new VyRxObjectImpl<DwgHostileMapLoader>();
  VySmartPtr<DwgHostileMapLoader> keep(loader, kVyRxObjAttach);
  loader->setStream(s.get());
  loader->attachDatabase(db.get(), nullptr);
  ASSERT_GE(loader->m_entries.size(), 2u);
  const auto first = loader->m_entries[0];
  const auto second = loader->m_entries[1];
  int32_t code = -1;
  std::string message;
  try {
    loader->readObjectFor(second.stub, first.address);
  } catch (const VyError& e) {
    code = e.code();
    message = e.description().toUtf8();
  }
  EXPECT_EQ(code, 169) << message;
  EXPECT_NE(message.find("another handle"), std::string::npos) << message;
  // The right pair reads.
  EXPECT_TRUE(loader->readObjectFor(first.stub, first.address));
  loader->loadingWillEnd();
}

} // namespace
