// Real drawings of releases 2004 to 2018 read through the read entry: every file loads through
// the loader of its release, and holds what the same drawing saved by release 2000 holds (layers,
// model-space entities per class, the geometry of its lines and circles), and what its DXF twin
// holds where there is one.
#include "tests/kit/dwg/R2004LoaderTestSupport.h"

namespace {

void pagedExpectSameFacts(const PagedDrawingFacts& facts, const PagedDrawingFacts& expected) {
  EXPECT_EQ(facts.layers, expected.layers);
  // Both readers leave out the same classes that are not built yet.
  EXPECT_EQ(facts.modelSpace, expected.modelSpace);
  for (const auto& [handle, values] : expected.geometry) {
    auto found = facts.geometry.find(handle);
    ASSERT_NE(found, facts.geometry.end()) << std::hex << handle;
    ASSERT_EQ(found->second.size(), values.size());
    for (size_t i = 0; i < values.size(); ++i)
      EXPECT_NEAR(found->second[i], values[i], 1e-9) << std::hex << handle;
  }
}

class R2004LoaderDrawingsTest : public PagedLoaderRuntime,
                                public ::testing::WithParamInterface<const char*> {};

TEST_P(R2004LoaderDrawingsTest, EveryDrawingLoadsAndMatchesItsOlderSave) {
  std::error_code ec;
  const std::vector<std::filesystem::path> files = fixtureDrawingsIn(GetParam(), ".dwg");
  ASSERT_FALSE(files.empty());
  const char16_t* expectedLoader =
      std::string(GetParam()) == "2004" ? u"VyDwgR18FileLoader" : u"VyDwgR24FileLoader";
  int loaded = 0;
  int compared = 0;
  size_t geometryCompared = 0;
  for (const std::filesystem::path& file : files) {
    SCOPED_TRACE(file.string());
    const DwgIoBytes bytes = pagedReadFile(file);
    {
      VySmartPtr<VyMemoryStream> s = dwgIoStream(bytes);
      VySmartPtr<VyDbFilerController> loader = vyDbIoCreateLoader(s.get(), false);
      ASSERT_TRUE(loader);
      EXPECT_EQ(loader->runtimeClass()->name(), VyString(expectedLoader));
    }
    std::string error;
    VySmartPtr<VyDbDatabase> dwg = pagedLoad(bytes, &error);
    ASSERT_TRUE(dwg) << error;
    ++loaded;
    const PagedDrawingFacts facts = pagedDrawingFacts(dwg.get());
    EXPECT_TRUE(facts.layers.count("0"));

    // The same drawing saved by release 2000 keeps its handles.
    const std::filesystem::path older = fixtureDrawingsRoot() / "2000" / file.filename();
    if (std::filesystem::is_regular_file(older, ec)) {
      VySmartPtr<VyDbDatabase> r2000 = pagedLoad(pagedReadFile(older), &error);
      ASSERT_TRUE(r2000) << error;
      const PagedDrawingFacts expected = pagedDrawingFacts(r2000.get());
      pagedExpectSameFacts(facts, expected);
      geometryCompared += expected.geometry.size();
      ++compared;
    }
    std::filesystem::path twin = file;
    twin.replace_extension(".dxf");
    if (std::filesystem::is_regular_file(twin, ec)) {
      VySmartPtr<VyDbDatabase> dxf = pagedLoad(pagedReadFile(twin), &error);
      ASSERT_TRUE(dxf) << error;
      const PagedDrawingFacts expected = pagedDrawingFacts(dxf.get());
      pagedExpectSameFacts(facts, expected);
      geometryCompared += expected.geometry.size();
      ++compared;
    }
  }
  EXPECT_EQ(loaded, int(files.size()));
  // Each release holds drawings whose release 2000 save is there too, with lines and circles.
  EXPECT_GT(compared, 0);
  EXPECT_GT(geometryCompared, 0u);
}

INSTANTIATE_TEST_SUITE_P(PagedReleases, R2004LoaderDrawingsTest,
                         ::testing::Values("2004", "2010", "2013", "2018"));

} // namespace

namespace {

class R2004LoaderDateTest : public PagedLoaderRuntime,
                            public ::testing::WithParamInterface<const char*> {};

// The saved date comes from the summary information of each release's own text form; read
// without loading the drawing it is the same.
TEST_P(R2004LoaderDateTest, SavedDateIsPlausible) {
  const std::filesystem::path path = fixtureDrawing(std::string(GetParam()) + "/Line.dwg");
  ASSERT_FALSE(path.empty());
  const DwgIoBytes bytes = pagedReadFile(path);
  VySmartPtr<VyMemoryStream> unloadedStream = dwgIoStream(bytes);
  const VyTimeStamp unloaded = vyDbIoSavedDate(unloadedStream.get());
  VySmartPtr<VyMemoryStream> s = dwgIoStream(bytes);
  VySmartPtr<VyDbFilerController> made = vyDbIoCreateLoader(s.get(), false);
  VyDwgR18FileLoader* loader = VyDwgR18FileLoader::cast(made.get());
  ASSERT_NE(loader, nullptr);
  VySmartPtr<VyDbDatabase> db = bareDatabase();
  loader->attachDatabase(db.get(), nullptr);
  int32_t day = -1, ms = -1;
  loader->fileUpdateDate(day, ms);
  // Between 2000 and 2100, within the day.
  EXPECT_GT(day, 2451544);
  EXPECT_LT(day, 2488069);
  EXPECT_GE(ms, 0);
  EXPECT_LT(ms, 86400000);
  EXPECT_EQ(unloaded.julianDay(), uint32_t(day));
  EXPECT_EQ(unloaded.msecsPastMidnight(), uint32_t(ms));
  loader->loadingWillEnd();
}

INSTANTIATE_TEST_SUITE_P(PagedReleases, R2004LoaderDateTest,
                         ::testing::Values("2004", "2010", "2013", "2018"));

class R2004LoaderOtherDatesTest : public PagedLoaderRuntime {};

// Only the paged loaders of release 2004 and later read a saved date without loading.
TEST_F(R2004LoaderOtherDatesTest, OtherFilesHaveNoSavedDate) {
  for (const char* name : {"2000/Line.dwg", "2007/Line.dwg", "2000/PolyLine2D.dxf"}) {
    SCOPED_TRACE(name);
    const std::filesystem::path path = fixtureDrawing(name);
    ASSERT_FALSE(path.empty());
    VySmartPtr<VyMemoryStream> s = dwgIoStream(pagedReadFile(path));
    EXPECT_TRUE(vyDbIoSavedDate(s.get()).isCleared());
  }
}

} // namespace

namespace {

class R2004LoaderOnRequestTest : public PagedLoaderRuntime,
                                 public ::testing::WithParamInterface<const char*> {};

// Sections read only on request: the VBA project and the signature of a plain drawing.
TEST_P(R2004LoaderOnRequestTest, PlainDrawingHasNoProjectOrSignature) {
  const std::filesystem::path path = fixtureDrawing(std::string(GetParam()) + "/Line.dwg");
  ASSERT_FALSE(path.empty());
  VySmartPtr<VyMemoryStream> s = dwgIoStream(pagedReadFile(path));
  VySmartPtr<VyDbFilerController> made = vyDbIoCreateLoader(s.get(), false);
  VyDwgR18FileLoader* loader = VyDwgR18FileLoader::cast(made.get());
  ASSERT_NE(loader, nullptr);
  VySmartPtr<VyDbDatabase> db = bareDatabase();
  loader->attachDatabase(db.get(), nullptr);

  std::vector<uint8_t> project = {1, 2, 3};
  loader->readVbaProject(0, project);
  EXPECT_TRUE(project.empty());
  try {
    loader->readVbaProject(16, project);
    FAIL() << "a missing project was read";
  } catch (const VyError& e) {
    EXPECT_EQ(e.code(), eDwgFileNeedsRecovery);
  }

  int32_t status = 0;
  VyString details = u"x";
  loader->verifySignature(status, details);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(details.isEmpty());
  loader->loadingWillEnd();
}

INSTANTIATE_TEST_SUITE_P(PagedReleases, R2004LoaderOnRequestTest,
                         ::testing::Values("2004", "2018"));

} // namespace
