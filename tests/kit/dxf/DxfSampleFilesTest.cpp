// The real fixture drawings: every DXF file loads, or is refused with a message that names its
// release; none crashes or hangs the loader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/kit/dxf/DxfLoaderTestSupport.h"
#include "tests/support/FixtureDrawings.h"

namespace {

class DxfSampleFilesTest : public DxfLoaderTestRuntime {};

// Every DXF fixture drawing; PLOTMELD_DXF_SAMPLE narrows the run to the paths that contain its
// text.
std::vector<std::filesystem::path> dxfSampleFiles() {
  std::vector<std::filesystem::path> files;
  const char* only = std::getenv("PLOTMELD_DXF_SAMPLE");
  for (const std::filesystem::path& file : fixtureDrawingsAll(".dxf"))
    if (!only || file.string().find(only) != std::string::npos)
      files.push_back(file);
  return files;
}

TEST_F(DxfSampleFilesTest, EveryDrawingLoadsOrIsRefusedForItsRelease) {
  const std::vector<std::filesystem::path> files = dxfSampleFiles();
  if (files.empty() && std::getenv("PLOTMELD_DXF_SAMPLE"))
    GTEST_SKIP() << "PLOTMELD_DXF_SAMPLE matches no fixture drawing";
  ASSERT_FALSE(files.empty());
  int loaded = 0;
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string message;
    const int32_t code = loadError(text, &message);
    if (code == -1) {
      ++loaded;
    } else {
      // The only refusal left is of a release this kit does not read, and it says which.
      EXPECT_EQ(code, 42) << file << ": " << message;
      EXPECT_NE(message.find("release"), std::string::npos) << file << ": " << message;
    }
    std::printf("%s: %s\n", file.filename().string().c_str(),
                code == -1 ? "loaded" : ("error " + std::to_string(code) + " " + message).c_str());
    TearDown();
    SetUp();
  }
  std::printf("%d of %zu loaded\n", loaded, files.size());
}

} // namespace
