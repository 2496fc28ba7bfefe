// The fuzz corpora hold the inputs of earlier fixes; a normal build replays them the way the fuzz
// targets run them (tests/fuzz/fuzz_dxf.cpp, fuzz_dwg.cpp), so that a fault found once stays
// fixed without a fuzzing build. Each input loads or fails with a kit error; any other exception
// fails here, and a memory fault shows under the sanitizers.
#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "tests/tools/drawing-dump/DrawingDump.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyMemoryStream.h"
#include "kit/runtime/VyString.h"

namespace {

// How a fuzz target feeds its bytes to the kit.
enum class FuzzReplayTarget {
  kDxf, // the read entry only
  kDwg, // odd sizes through the repair read, even sizes through the read entry; then the dump
};

struct FuzzReplayCorpus {
  const char* folder; // below tests/fuzz
  FuzzReplayTarget target;
};

std::vector<std::filesystem::path> fuzzReplayInputs(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
    if (entry.is_regular_file())
      files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

std::string fuzzReplayRead(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void fuzzReplayRun(DrawingDumpKit& kit, FuzzReplayTarget target, const std::string& bytes) {
  if (target == FuzzReplayTarget::kDxf) {
    drawingDumpLoadBytes(bytes);
    return;
  }
  VySmartPtr<VyDbDatabase> db;
  if (bytes.size() & 1) {
    VySmartPtr<VyMemoryStream> stream = VyMemoryStream::createNew();
    if (!bytes.empty())
      stream->writeBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
    stream->rewind();
    db = kit.host()->recoverStream(stream.get(), nullptr, VyString());
  } else {
    db = drawingDumpLoadBytes(bytes);
  }
  (void)drawingDumpText(db.get());
}

class FuzzCorpusReplayTest : public ::testing::TestWithParam<FuzzReplayCorpus> {
protected:
  void SetUp() override { m_kit = std::make_unique<DrawingDumpKit>(); }
  void TearDown() override { m_kit.reset(); }
  std::unique_ptr<DrawingDumpKit> m_kit;
};

TEST_P(FuzzCorpusReplayTest, EveryInputLoadsOrFailsWithAKitError) {
  const std::filesystem::path dir =
      std::filesystem::path(PLOTMELD_SOURCE_DIR) / "tests" / "fuzz" / GetParam().folder;
  const std::vector<std::filesystem::path> inputs = fuzzReplayInputs(dir);
  ASSERT_FALSE(inputs.empty()) << "no corpus inputs in " << dir.string();
  for (const std::filesystem::path& input : inputs) {
    SCOPED_TRACE(input.filename().string());
    const std::string bytes = fuzzReplayRead(input);
    try {
      fuzzReplayRun(*m_kit, GetParam().target, bytes);
    } catch (const VyError& e) {
      // The expected answer to bad input; it says what is wrong.
      EXPECT_FALSE(e.description().isEmpty()) << "error " << e.code();
    } catch (const std::exception& e) {
      ADD_FAILURE() << "not a kit error: " << e.what();
    } catch (...) {
      ADD_FAILURE() << "an exception of unknown type";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Corpora, FuzzCorpusReplayTest,
                         ::testing::Values(FuzzReplayCorpus{"corpus", FuzzReplayTarget::kDxf},
                                           FuzzReplayCorpus{"corpus-dwg", FuzzReplayTarget::kDwg}),
                         [](const ::testing::TestParamInfo<FuzzReplayCorpus>& info) {
                           return info.param.target == FuzzReplayTarget::kDxf ? std::string("Dxf")
                                                                              : std::string("Dwg");
                         });

} // namespace
