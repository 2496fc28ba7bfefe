// The real drawings of the shared test data: every DXF file loads, or is refused with a message
// that names its release; none crashes or hangs the loader. Skipped when the folder is not there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/kit/dxf/DxfLoaderTestSupport.h"

namespace {

class DxfSampleFilesTest : public DxfLoaderTestRuntime {};

std::vector<std::filesystem::path> dxfSampleFiles() {
  std::vector<std::filesystem::path> files;
  const std::filesystem::path root =
      std::filesystem::path(PLOTMELD_SOURCE_DIR) / ".." / "shared" / "data" / "drawings";
  std::error_code ec;
  if (!std::filesystem::is_directory(root, ec))
    return files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root, ec)) {
    std::string ext = entry.path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    // PLOTMELD_DXF_SAMPLE narrows the run to the paths that contain its text.
    const char* only = std::getenv("PLOTMELD_DXF_SAMPLE");
    if (only && entry.path().string().find(only) == std::string::npos)
      continue;
    if (entry.is_regular_file() && ext == ".dxf")
      files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST_F(DxfSampleFilesTest, EveryDrawingLoadsOrIsRefusedForItsRelease) {
  const std::vector<std::filesystem::path> files = dxfSampleFiles();
  if (files.empty())
    GTEST_SKIP() << "no shared test drawings";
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
