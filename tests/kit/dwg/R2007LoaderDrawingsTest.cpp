// Real drawings of release 2007 read through the read entry: every file loads through the release
// 2007 loader and holds what the same drawing saved by release 2000 holds (layers, model-space
// entities per class, the geometry of its lines and circles), and what its DXF twin holds. Loading
// on demand gives the same objects as the full load.
#include "tests/kit/dwg/R2004LoaderTestSupport.h"
#include "kit/dwg/r2007/VyDwgR21FileLoader.h"
#include "kit/dwg/controller/VyThumbnailImage.h"

namespace {

void r2007DrawingsExpectSame(const PagedDrawingFacts& facts, const PagedDrawingFacts& expected) {
  EXPECT_EQ(facts.layers, expected.layers);
  EXPECT_EQ(facts.modelSpace, expected.modelSpace);
  for (const auto& [handle, values] : expected.geometry) {
    auto found = facts.geometry.find(handle);
    ASSERT_NE(found, facts.geometry.end()) << std::hex << handle;
    ASSERT_EQ(found->second.size(), values.size());
    for (size_t i = 0; i < values.size(); ++i)
      EXPECT_NEAR(found->second[i], values[i], 1e-9) << std::hex << handle;
  }
}

class R2007LoaderDrawingsTest : public PagedLoaderRuntime {};

TEST_F(R2007LoaderDrawingsTest, EveryDrawingLoadsAndMatchesItsOlderSaveAndTwin) {
  std::error_code ec;
  const std::vector<std::filesystem::path> files = fixtureDrawingsIn("2007", ".dwg");
  ASSERT_FALSE(files.empty());
  int loaded = 0;
  int olderCompared = 0;
  int twinsCompared = 0;
  size_t geometryCompared = 0;
  for (const std::filesystem::path& file : files) {
    SCOPED_TRACE(file.string());
    const DwgIoBytes bytes = pagedReadFile(file);
    {
      VySmartPtr<VyMemoryStream> s = dwgIoStream(bytes);
      VySmartPtr<VyDbFilerController> loader = vyDbIoCreateLoader(s.get(), false);
      ASSERT_TRUE(loader);
      EXPECT_EQ(loader->runtimeClass()->name(), VyString(u"VyDwgR21FileLoader"));
    }
    std::string error;
    VySmartPtr<VyDbDatabase> dwg = pagedLoad(bytes, &error);
    ASSERT_TRUE(dwg) << error;
    ++loaded;
    int32_t maintenance = -1;
    EXPECT_EQ(dwg->originalFileVersion(&maintenance), 27);
    const PagedDrawingFacts facts = pagedDrawingFacts(dwg.get());
    EXPECT_TRUE(facts.layers.count("0"));

    // The same drawing saved by release 2000 keeps its handles.
    const std::filesystem::path older = fixtureDrawingsRoot() / "2000" / file.filename();
    if (std::filesystem::is_regular_file(older, ec)) {
      VySmartPtr<VyDbDatabase> r2000 = pagedLoad(pagedReadFile(older), &error);
      ASSERT_TRUE(r2000) << error;
      const PagedDrawingFacts expected = pagedDrawingFacts(r2000.get());
      r2007DrawingsExpectSame(facts, expected);
      geometryCompared += expected.geometry.size();
      ++olderCompared;
      // Header variables come through the release 2007 split stream.
      EXPECT_EQ(dwg->getEXTMAX().x, r2000->getEXTMAX().x);
      EXPECT_EQ(dwg->getEXTMAX().y, r2000->getEXTMAX().y);
      EXPECT_EQ(dwg->getEXTMIN().z, r2000->getEXTMIN().z);
    }
    std::filesystem::path twin = file;
    twin.replace_extension(".dxf");
    if (std::filesystem::is_regular_file(twin, ec)) {
      VySmartPtr<VyDbDatabase> dxf = pagedLoad(pagedReadFile(twin), &error);
      ASSERT_TRUE(dxf) << error;
      const PagedDrawingFacts expected = pagedDrawingFacts(dxf.get());
      r2007DrawingsExpectSame(facts, expected);
      geometryCompared += expected.geometry.size();
      ++twinsCompared;
    }
  }
  EXPECT_EQ(loaded, int(files.size()));
  EXPECT_GT(olderCompared, 0);
  EXPECT_GT(twinsCompared, 0);
  EXPECT_GT(geometryCompared, 0u);
}

TEST_F(R2007LoaderDrawingsTest, ObjectsLoadOnDemandAsInTheFullLoad) {
  const std::filesystem::path path = fixtureDrawing("2007/Text.dwg");
  ASSERT_FALSE(path.empty());
  const DwgIoBytes bytes = pagedReadFile(path);
  std::string error;
  VySmartPtr<VyDbDatabase> full = pagedLoad(bytes, &error);
  ASSERT_TRUE(full) << error;

  VySmartPtr<VyDbDatabase> lazy = bareDatabase();
  VySmartPtr<VyMemoryStream> s = dwgIoStream(bytes);
  vyDbIoReadDatabase(lazy.get(), s.get(), true, nullptr, VyString(), 0);
  // The loader stays with the database and reads each object on its first opening.
  VyDwgR21FileLoader* loader = VyDwgR21FileLoader::cast(lazy->fileLoader());
  ASSERT_NE(loader, nullptr);
  const uint32_t before = loader->numObjectsRead();
  const PagedDrawingFacts expected = pagedDrawingFacts(full.get());
  const PagedDrawingFacts facts = pagedDrawingFacts(lazy.get());
  EXPECT_GT(loader->numObjectsRead(), before);
  EXPECT_EQ(facts.layers, expected.layers);
  EXPECT_EQ(facts.modelSpace, expected.modelSpace);
  EXPECT_EQ(facts.modelSpace.count("AcDbMText"), 1u);
  int32_t day = 0, ms = 0;
  loader->fileUpdateDate(day, ms);
  // Saved after 2000 and before 2050, at a time of day.
  EXPECT_GT(day, 2451545);
  EXPECT_LT(day, 2469808);
  EXPECT_GE(ms, 0);
  EXPECT_LT(ms, 86400000);
  // The summary texts are UTF-16 in this release.
  EXPECT_FALSE(loader->summaryInfo().lastSavedBy.isEmpty());
  // The preview from the file: a device-independent bitmap starting with its 40-byte header.
  const std::vector<uint8_t>& bmp = loader->preview().bmp;
  ASSERT_GE(bmp.size(), 40u);
  EXPECT_EQ(bmp[0] | (bmp[1] << 8) | (bmp[2] << 16) | (bmp[3] << 24), 40);
}

} // namespace
