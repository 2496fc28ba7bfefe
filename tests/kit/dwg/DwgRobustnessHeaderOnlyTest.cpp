// Reading the header variables only: the loaders of releases 13 to 2000 and of the paged layouts
// give a new database with the same header variables as a full read, without reading any object;
// a damaged header section fails the same way as in a full read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "tests/support/FixtureDrawings.h"
#include "tests/tools/drawing-dump/DrawingDump.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/services/VyDbFilerController.h"
#include "kit/dbio/VyDbIoReadEntry.h"
#include "kit/dwg/r13/VyDwgFileLoader.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyMemoryStream.h"
#include "kit/runtime/VyString.h"

namespace {

std::string dwgHeaderOnlyRead(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

VySmartPtr<VyMemoryStream> dwgHeaderOnlyStream(const std::string& bytes) {
  VySmartPtr<VyMemoryStream> s = VyMemoryStream::createNew();
  s->writeBytes(bytes.data(), uint32_t(bytes.size()));
  s->rewind();
  return s;
}

class DwgRobustnessHeaderOnlyTest : public ::testing::TestWithParam<const char*> {
protected:
  void SetUp() override { m_kit = std::make_unique<DrawingDumpKit>(); }
  void TearDown() override { m_kit.reset(); }
  // The header-only read through the loader the read entry picks for the bytes.
  VySmartPtr<VyDbDatabase> headerOnly(const std::string& bytes) {
    VySmartPtr<VyMemoryStream> s = dwgHeaderOnlyStream(bytes);
    VySmartPtr<VyDbFilerController> loader = vyDbIoCreateLoader(s.get(), false);
    VyDwgFileLoader* dwg = VyDwgFileLoader::cast(loader.get());
    if (!dwg)
      throw VyError(eInvalidInput, "not a DWG loader");
    return dwg->readHeaderOnly(m_kit->host());
  }
  std::unique_ptr<DrawingDumpKit> m_kit;
};

TEST_P(DwgRobustnessHeaderOnlyTest, HeaderVariablesMatchAFullReadWithoutObjects) {
  const std::filesystem::path path = fixtureDrawing(GetParam());
  ASSERT_FALSE(path.empty());
  const std::string bytes = dwgHeaderOnlyRead(path);
  VySmartPtr<VyDbDatabase> full = drawingDumpLoadBytes(bytes);
  VySmartPtr<VyDbDatabase> header;
  try {
    header = headerOnly(bytes);
  } catch (const VyError& e) {
    FAIL() << e.code() << " " << e.description().toUtf8();
  }
  ASSERT_TRUE(header);
  ASSERT_NE(full->handseed().value(), 0u);
  EXPECT_EQ(header->handseed().value(), full->handseed().value());
  EXPECT_TRUE(header->getTDCREATE() == full->getTDCREATE());
  EXPECT_TRUE(header->getTDUPDATE() == full->getTDUPDATE());
  EXPECT_EQ(header->getDWGCODEPAGE(), full->getDWGCODEPAGE());
  // No object was read: the tables come with the objects, and nothing is left to load them.
  EXPECT_FALSE(full->layerTableId().isNull());
  EXPECT_TRUE(header->layerTableId().isNull());
  EXPECT_EQ(header->objectLoader(), nullptr);
}

TEST_P(DwgRobustnessHeaderOnlyTest, CutShortFileFailsWithAKitError) {
  const std::filesystem::path path = fixtureDrawing(GetParam());
  ASSERT_FALSE(path.empty());
  const std::string bytes = dwgHeaderOnlyRead(path);
  int32_t code = -1;
  try {
    headerOnly(bytes.substr(0, 0x70));
  } catch (const VyError& e) {
    code = e.code();
  }
  EXPECT_EQ(code, 169);
}

INSTANTIATE_TEST_SUITE_P(DwgHeaderOnlyReleases, DwgRobustnessHeaderOnlyTest,
                         ::testing::Values("2000/Line.dwg", "2004/Line.dwg", "2010/Line.dwg",
                                           "2013/Line.dwg", "2018/Line.dwg"));

} // namespace
