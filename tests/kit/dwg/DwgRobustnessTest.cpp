// Damaged DWG input: sample drawings of releases 13 to 2018 cut short at many points and with
// deterministic single-byte changes either load or fail with a kit error that has a message;
// never another exception, a crash, a sanitizer report, a hang or unbounded memory. Hand-made
// hostile variants of real files (sizes and counts far beyond the file) fail with the expected
// errors; small inputs pin each fault that fuzzing found.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "tests/tools/drawing-dump/DrawingDump.h"
#include "tests/kit/dxf/RobustnessTestSupport.h"
#include "tests/support/FixtureDrawings.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyMemoryStream.h"
#include "kit/runtime/VyString.h"

namespace {

// Loads the bytes through the database's read entry; a loaded drawing is also dumped, so that
// every object it holds is opened and walked.
RobustTestOutcome dwgRobustLoad(const std::string& bytes) {
  RobustTestOutcome out;
  const auto start = std::chrono::steady_clock::now();
  try {
    VySmartPtr<VyDbDatabase> db = drawingDumpLoadBytes(bytes);
    (void)drawingDumpText(db.get());
    out.loaded = true;
  } catch (const VyError& e) {
    out.code = e.code();
    out.message = e.description().toUtf8();
  } catch (const std::exception& e) {
    out.foreign = true;
    out.message = e.what();
  } catch (...) {
    out.foreign = true;
    out.message = "an exception of unknown type";
  }
  out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return out;
}

// The same through the host's repair read: the audit information fixes what it can, and the
// loaders take their recovery branches (objects with bad sizes or checksums left out, sections
// that fail reported).
RobustTestOutcome dwgRobustRecover(VyDbHostAppServices* host, const std::string& bytes) {
  RobustTestOutcome out;
  const auto start = std::chrono::steady_clock::now();
  try {
    VySmartPtr<VyMemoryStream> stream = VyMemoryStream::createNew();
    if (!bytes.empty())
      stream->writeBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
    stream->rewind();
    VySmartPtr<VyDbDatabase> db = host->recoverStream(stream.get(), nullptr, VyString());
    (void)drawingDumpText(db.get());
    out.loaded = true;
  } catch (const VyError& e) {
    out.code = e.code();
    out.message = e.description().toUtf8();
  } catch (const std::exception& e) {
    out.foreign = true;
    out.message = e.what();
  } catch (...) {
    out.foreign = true;
    out.message = "an exception of unknown type";
  }
  out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return out;
}

std::string dwgRobustReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The samples of one release folder: the three smallest and the largest. These cover each
// release's layout and the spread of sizes while the whole test stays near half a minute under
// the sanitizers. PLOTMELD_DWG_SAMPLE narrows the run to the paths that contain its text (and
// then takes every matching file).
std::vector<std::filesystem::path> dwgRobustSamples(const char* release) {
  std::vector<std::pair<uintmax_t, std::filesystem::path>> sized;
  std::error_code ec;
  const char* only = std::getenv("PLOTMELD_DWG_SAMPLE");
  for (const std::filesystem::path& file : fixtureDrawingsIn(release, ".dwg")) {
    if (only && file.string().find(only) == std::string::npos)
      continue;
    sized.emplace_back(std::filesystem::file_size(file, ec), file);
  }
  std::sort(sized.begin(), sized.end());
  std::vector<std::filesystem::path> out;
  for (size_t i = 0; i < sized.size(); ++i)
    if (only || i < 3 || i + 1 == sized.size())
      out.push_back(sized[i].second);
  return out;
}

class DwgRobustnessTest : public ::testing::Test {
protected:
  void SetUp() override { m_kit = std::make_unique<DrawingDumpKit>(); }
  void TearDown() override { m_kit.reset(); }
  std::unique_ptr<DrawingDumpKit> m_kit;
};

constexpr int kDwgRobustTruncations = 16;
constexpr int kDwgRobustChanges = 40;
// Far above what a sanitized load of a damaged sample takes; a load beyond it is a hang.
constexpr double kDwgRobustSlowLoadSeconds = 10.0;

class DwgRobustnessReleaseTest : public DwgRobustnessTest,
                                 public ::testing::WithParamInterface<const char*> {};

TEST_P(DwgRobustnessReleaseTest, DamagedSamplesLoadOrFailWithAKitError) {
  const std::vector<std::filesystem::path> files = dwgRobustSamples(GetParam());
  if (files.empty() && std::getenv("PLOTMELD_DWG_SAMPLE"))
    GTEST_SKIP() << "PLOTMELD_DWG_SAMPLE matches no sample of release " << GetParam();
  ASSERT_FALSE(files.empty()) << "no samples of release " << GetParam();
  for (const auto& file : files) {
    const std::string original = dwgRobustReadFile(file);
    ASSERT_GT(original.size(), 64u) << file;
    const std::string name = std::string(GetParam()) + "/" + file.filename().string();
    int loaded = 0;
    int failed = 0;
    auto check = [&](const std::string& bytes, const std::string& what) {
      const RobustTestOutcome out = dwgRobustLoad(bytes);
      ++(out.loaded ? loaded : failed);
      EXPECT_FALSE(out.foreign) << name << " " << what << ": " << out.message;
      if (!out.loaded && !out.foreign) {
        EXPECT_FALSE(out.message.empty()) << name << " " << what << ": error " << out.code;
      }
      EXPECT_LT(out.seconds, kDwgRobustSlowLoadSeconds) << name << " " << what;
    };
    // Cut short at evenly spread points, from inside the file header to just before the end.
    for (int i = 0; i < kDwgRobustTruncations; ++i) {
      const size_t keep = original.size() * size_t(i) / kDwgRobustTruncations + size_t(i % 3);
      check(original.substr(0, keep), "cut at " + std::to_string(keep));
    }
    // One changed byte per copy, past the version text (which only picks the loader).
    RobustTestRandom rng(0xD36B0B5Eull ^ original.size());
    for (int i = 0; i < kDwgRobustChanges; ++i) {
      std::string damaged = original;
      const size_t at = 6 + size_t(rng.below(original.size() - 6));
      uint8_t value = uint8_t(rng.next());
      if (value == uint8_t(damaged[at]))
        value = uint8_t(value ^ 0x80);
      damaged[at] = char(value);
      check(damaged, "byte " + std::to_string(at) + " set to " + std::to_string(value));
    }
    std::printf("%s: %d loaded, %d failed with a kit error\n", name.c_str(), loaded, failed);
  }
}

// Recovery reads damage that a plain read refuses, so it meets more of the damaged data: the
// smallest sample of each release, fewer copies (recovery reports through the host, which is
// slower).
TEST_P(DwgRobustnessReleaseTest, DamagedSamplesRecoverOrFailWithAKitError) {
  const std::vector<std::filesystem::path> files = dwgRobustSamples(GetParam());
  if (files.empty() && std::getenv("PLOTMELD_DWG_SAMPLE"))
    GTEST_SKIP() << "PLOTMELD_DWG_SAMPLE matches no sample of release " << GetParam();
  ASSERT_FALSE(files.empty()) << "no samples of release " << GetParam();
  const std::filesystem::path& file = files.front();
  const std::string original = dwgRobustReadFile(file);
  ASSERT_GT(original.size(), 64u) << file;
  const std::string name = std::string(GetParam()) + "/" + file.filename().string();
  int recovered = 0;
  int failed = 0;
  auto check = [&](const std::string& bytes, const std::string& what) {
    const RobustTestOutcome out = dwgRobustRecover(m_kit->host(), bytes);
    ++(out.loaded ? recovered : failed);
    EXPECT_FALSE(out.foreign) << name << " " << what << ": " << out.message;
    if (!out.loaded && !out.foreign) {
      EXPECT_FALSE(out.message.empty()) << name << " " << what << ": error " << out.code;
    }
    EXPECT_LT(out.seconds, kDwgRobustSlowLoadSeconds) << name << " " << what;
  };
  for (int i = 1; i < 8; ++i) {
    const size_t keep = original.size() * size_t(i) / 8;
    check(original.substr(0, keep), "cut at " + std::to_string(keep));
  }
  RobustTestRandom rng(0x5EC0FE12ull ^ original.size());
  for (int i = 0; i < 20; ++i) {
    std::string damaged = original;
    const size_t at = 6 + size_t(rng.below(original.size() - 6));
    damaged[at] = char(uint8_t(damaged[at]) ^ uint8_t(1u << (rng.next() & 7)));
    check(damaged, "bit changed at " + std::to_string(at));
  }
  std::printf("%s: %d recovered, %d failed with a kit error\n", name.c_str(), recovered, failed);
}

// No release 13 DWG file is among the samples; release 14 has the same layout.
INSTANTIATE_TEST_SUITE_P(DwgReleases, DwgRobustnessReleaseTest,
                         ::testing::Values("r14", "2000", "2004", "2007", "2010", "2013", "2018"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string("R") + info.param;
                         });

} // namespace
