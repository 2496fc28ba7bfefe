// Damaged DXF input: every sample drawing truncated at many points and with deterministic byte
// changes either loads or fails with a kit error; never another exception, a crash, a sanitizer
// report, a hang or unbounded memory. Small inputs pin each fault that fuzzing found.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/kit/dxf/DxfLoaderTestSupport.h"
#include "tests/kit/dxf/RobustnessTestSupport.h"
#include "tests/support/FixtureDrawings.h"

namespace {

class DxfRobustnessTest : public DxfLoaderTestRuntime {
protected:
  // Loads the bytes as a DXF file: binary after the sentinel, ASCII otherwise.
  RobustTestOutcome robustLoad(const std::string& bytes) {
    RobustTestOutcome out;
    try {
      const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
      if (vyDxfIsBinarySentinel(data, bytes.size())) {
        loadBinary(bytes);
      } else {
        load(bytes);
      }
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
    m_loader.reset();
    return out;
  }
  // Fresh kit state between files, so that one file's classes cannot leak into the next.
  void restartRuntime() {
    TearDown();
    SetUp();
  }
};

// Every DXF fixture drawing; PLOTMELD_DXF_SAMPLE narrows the run to the paths that contain its
// text.
std::vector<std::filesystem::path> dxfRobustSampleFiles() {
  std::vector<std::filesystem::path> files;
  const char* only = std::getenv("PLOTMELD_DXF_SAMPLE");
  for (const std::filesystem::path& file : fixtureDrawingsAll(".dxf"))
    if (!only || file.string().find(only) != std::string::npos)
      files.push_back(file);
  return files;
}

// A byte that damages a DXF text in a telling way: a line break (shifts codes and values), a
// digit or sign (changes a number), a letter, a zero byte or anything at all.
char dxfRobustDamageByte(RobustTestRandom& rng) {
  static const char kPalette[] = {'\n', '\r', '0', '1', '9', '-', '.', 'E', 'A', ' ', '\0'};
  const uint64_t pick = rng.below(2 * sizeof(kPalette));
  if (pick < sizeof(kPalette))
    return kPalette[pick];
  return static_cast<char>(rng.next() & 0xff);
}

// Files up to this size get each byte change in a copy of its own; larger ones get the same
// number of changes spread over fewer copies, which keeps the sanitized run short.
constexpr size_t kDxfRobustOneChangePerCopyLimit = 1024 * 1024;
constexpr int kDxfRobustTruncations = 20;
constexpr int kDxfRobustChanges = 50;
constexpr int kDxfRobustChangesPerLargeCopy = 5;

TEST_F(DxfRobustnessTest, DamagedSampleDrawingsLoadOrFailWithAKitError) {
  const std::vector<std::filesystem::path> files = dxfRobustSampleFiles();
  if (files.empty() && std::getenv("PLOTMELD_DXF_SAMPLE"))
    GTEST_SKIP() << "PLOTMELD_DXF_SAMPLE matches no fixture drawing";
  ASSERT_FALSE(files.empty());
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    const std::string original((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    ASSERT_FALSE(original.empty()) << file;
    const std::string name =
        file.parent_path().filename().string() + "/" + file.filename().string();
    int loaded = 0;
    int failed = 0;
    auto check = [&](const std::string& bytes, const std::string& what) {
      const RobustTestOutcome out = robustLoad(bytes);
      EXPECT_FALSE(out.foreign) << name << " " << what << ": " << out.message;
      if (out.loaded) {
        ++loaded;
      } else {
        ++failed;
        EXPECT_FALSE(out.message.empty()) << name << " " << what << ": error " << out.code;
      }
    };
    restartRuntime();
    for (int k = 1; k <= kDxfRobustTruncations; ++k) {
      const size_t cut = original.size() * size_t(k) / (kDxfRobustTruncations + 1);
      check(original.substr(0, cut), "cut at " + std::to_string(cut));
    }
    // The seed depends on the file's name only, so each file gets its own fixed damage.
    uint64_t seed = 0xC0FFEE;
    for (char c : name)
      seed = seed * 131 + uint8_t(c);
    RobustTestRandom rng(seed);
    const int perCopy =
        original.size() <= kDxfRobustOneChangePerCopyLimit ? 1 : kDxfRobustChangesPerLargeCopy;
    for (int done = 0; done < kDxfRobustChanges; done += perCopy) {
      std::string copy = original;
      std::string what = "changed at";
      for (int i = 0; i < perCopy; ++i) {
        const size_t at = rng.below(copy.size());
        copy[at] = dxfRobustDamageByte(rng);
        what += " " + std::to_string(at);
      }
      check(copy, what);
    }
    std::printf("%s: %d loaded, %d failed with a kit error\n", name.c_str(), loaded, failed);
  }
}

// Binary items for the hand-made binary inputs: 2-byte group codes, zero-ended strings.
std::string dxfRobustBinaryStart() {
  return std::string(reinterpret_cast<const char*>(kVyDxfBinarySentinel),
                     kVyDxfBinarySentinelLength);
}
void dxfRobustBinaryCode(std::string& to, int code) {
  to += static_cast<char>(code & 0xff);
  to += static_cast<char>((code >> 8) & 0xff);
}
void dxfRobustBinaryText(std::string& to, int code, const char* text) {
  dxfRobustBinaryCode(to, code);
  to += text;
  to += '\0';
}

DxfLoaderItems dxfRobustSection(const char* name, const DxfLoaderItems& body) {
  DxfLoaderItems items = {{0, "SECTION"}, {2, name}};
  dxfLoaderAppend(items, body);
  items.push_back({0, "ENDSEC"});
  return items;
}

std::string dxfRobustEntities(const DxfLoaderItems& body) {
  DxfLoaderItems items = dxfRobustSection("HEADER", {{9, "$ACADVER"}, {1, "AC1015"}});
  dxfLoaderAppend(items, dxfRobustSection("ENTITIES", body));
  items.push_back({0, "EOF"});
  return dxfLoaderText(items);
}

const DxfLoaderItems kDxfRobustLine = {
    {0, "LINE"}, {5, "2A"}, {100, "AcDbEntity"}, {8, "0"},  {100, "AcDbLine"}, {10, "1"},
    {20, "2"},   {30, "0"}, {11, "4"},           {21, "6"}, {31, "0"}};

// What a hostile input must give: a load (kDxfRobustLoads), any kit error (kDxfRobustAnyError),
// the kit error of the code, or either a load or a kit error (kDxfRobustEither) where both are
// sound answers.
constexpr int32_t kDxfRobustLoads = -1;
constexpr int32_t kDxfRobustAnyError = -2;
constexpr int32_t kDxfRobustEither = -3;

struct DxfRobustCase {
  const char* what;
  std::string bytes;
  int32_t expect;
};

std::vector<DxfRobustCase> dxfRobustCases() {
  std::vector<DxfRobustCase> cases;
  cases.push_back({"empty input", "", 46});
  cases.push_back({"only an end of file", "0\nEOF\n", kDxfRobustLoads});
  cases.push_back({"a section whose end is missing",
                   dxfLoaderText({{0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"}, {8, "0"}}), 46});
  cases.push_back({"a group code of letters", "0\nSECTION\nAB\nENTITIES\n", 67});
  cases.push_back({"a group code beyond 16 bits", "0\nSECTION\n99999\nENTITIES\n", 67});
  cases.push_back(
      {"a code line far longer than any code", std::string(300, ' ') + "0\nSECTION\n0\nEOF\n", 67});
  cases.push_back({"a value line beyond the limit",
                   "0\nSECTION\n2\n" + std::string(kVyDxfMaxValueLength + 10, 'x') + "\n", 249});
  {
    std::string many;
    for (int i = 0; i < 5000; ++i)
      many += "0\nSECTION\n2\nNOSUCHSECTION\n0\nENDSEC\n";
    cases.push_back({"thousands of unknown sections", many + "0\nEOF\n", kDxfRobustLoads});
  }
  {
    std::string comments;
    for (int i = 0; i < 5000; ++i)
      comments += "999\nnote\n";
    cases.push_back({"nothing but comments", comments, 46});
  }
  {
    std::string lines = dxfRobustEntities(kDxfRobustLine);
    std::replace(lines.begin(), lines.end(), '\n', '\r');
    cases.push_back({"lines ended by CR alone", lines, kDxfRobustLoads});
  }
  cases.push_back({"numbers out of every range",
                   dxfRobustEntities({{0, "CIRCLE"},
                                      {5, "2B"},
                                      {100, "AcDbEntity"},
                                      {8, "0"},
                                      {62, "-99999999999"},
                                      {370, "99999999999999999999"},
                                      {100, "AcDbCircle"},
                                      {10, "1e999"},
                                      {20, "-1e999"},
                                      {30, "nan"},
                                      {40, "inf"},
                                      {210, "0"},
                                      {220, "0"},
                                      {230, "0"}}),
                   kDxfRobustEither});
  cases.push_back({"a light polyline that claims two billion vertices",
                   dxfRobustEntities({{0, "LWPOLYLINE"},
                                      {5, "2C"},
                                      {100, "AcDbEntity"},
                                      {8, "0"},
                                      {100, "AcDbPolyline"},
                                      {90, "2147483647"},
                                      {70, "1"},
                                      {10, "0"},
                                      {20, "0"}}),
                   kDxfRobustLoads});
  {
    DxfLoaderItems nested;
    for (int i = 0; i < 200; ++i) {
      const DxfLoaderItems poly = {
          {0, "POLYLINE"}, {100, "AcDbEntity"}, {8, "0"},  {100, "AcDb2dPolyline"},
          {66, "1"},       {10, "0"},           {20, "0"}, {30, "0"}};
      dxfLoaderAppend(nested, poly);
    }
    cases.push_back({"polylines nested without end", dxfRobustEntities(nested), 69});
  }
  cases.push_back({"vertices and sequence ends with no polyline",
                   dxfRobustEntities({{0, "VERTEX"},
                                      {8, "0"},
                                      {10, "1"},
                                      {20, "1"},
                                      {0, "SEQEND"},
                                      {8, "0"},
                                      {0, "SEQEND"},
                                      {8, "0"}}),
                   kDxfRobustLoads});
  {
    DxfLoaderItems twice = kDxfRobustLine;
    dxfLoaderAppend(twice, kDxfRobustLine);
    cases.push_back({"two objects with one handle", dxfRobustEntities(twice), kDxfRobustEither});
  }
  cases.push_back({"a handle of forty digits",
                   dxfRobustEntities({{0, "LINE"},
                                      {5, std::string(40, 'F')},
                                      {8, "0"},
                                      {10, "0"},
                                      {20, "0"},
                                      {11, "1"},
                                      {21, "1"}}),
                   17});
  cases.push_back({"a release text that is no release",
                   dxfLoaderText({{0, "SECTION"},
                                  {2, "HEADER"},
                                  {9, "$ACADVER"},
                                  {1, "AC99999999999"},
                                  {9, "$HANDSEED"},
                                  {5, "ZZZ"},
                                  {0, "ENDSEC"},
                                  {0, "EOF"}}),
                   17});
  cases.push_back({"a class that takes the name of a built-in entity",
                   dxfLoaderText({{0, "SECTION"},
                                  {2, "CLASSES"},
                                  {0, "CLASS"},
                                  {1, "LINE"},
                                  {2, "AcDbNoSuchThing"},
                                  {3, "app"},
                                  {90, "0"},
                                  {280, "0"},
                                  {281, "1"},
                                  {0, "ENDSEC"},
                                  {0, "SECTION"},
                                  {2, "ENTITIES"},
                                  {0, "LINE"},
                                  {8, "0"},
                                  {0, "ENDSEC"},
                                  {0, "EOF"}}),
                   kDxfRobustLoads});
  {
    std::string b = dxfRobustBinaryStart();
    dxfRobustBinaryText(b, 0, "SECTION");
    dxfRobustBinaryText(b, 2, "ENTITIES");
    dxfRobustBinaryText(b, 0, "LINE");
    dxfRobustBinaryCode(b, 310);
    b += static_cast<char>(200); // a chunk of 200 bytes, of which 3 are there
    b += "abc";
    cases.push_back({"a binary chunk longer than the bytes left", b, 46});
  }
  {
    std::string b = dxfRobustBinaryStart();
    dxfRobustBinaryText(b, 0, "SECTION");
    dxfRobustBinaryCode(b, 2);
    b += "ENTITIES"; // no zero byte before the end
    cases.push_back({"a binary string without its end", b, 46});
  }
  cases.push_back({"a binary sentinel and nothing else", dxfRobustBinaryStart(), 46});
  return cases;
}

TEST_F(DxfRobustnessTest, HostileInputsLoadOrFailWithAKitError) {
  for (const DxfRobustCase& c : dxfRobustCases()) {
    const RobustTestOutcome out = robustLoad(c.bytes);
    EXPECT_FALSE(out.foreign) << c.what << ": " << out.message;
    if (!out.loaded) {
      EXPECT_FALSE(out.message.empty()) << c.what << ": error " << out.code;
    }
    if (c.expect == kDxfRobustLoads) {
      EXPECT_TRUE(out.loaded) << c.what << ": error " << out.code << " " << out.message;
    } else if (c.expect == kDxfRobustAnyError) {
      EXPECT_FALSE(out.loaded) << c.what;
    } else if (c.expect >= 0) {
      EXPECT_EQ(out.code, c.expect) << c.what << ": " << out.message;
    }
    restartRuntime();
  }
}

} // namespace
