// The drawing dump itself: its number text, the order that makes two files of one drawing print
// alike, the common entity fields, the summary, the kit's start and stop, and its errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/tools/drawing-dump/DrawingDump.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/runtime/VyError.h"

namespace {

using DrawingDumpTestGroups = std::vector<std::pair<int, std::string>>;

std::string drawingDumpTestDxf(const DrawingDumpTestGroups& groups) {
  std::string text;
  for (const auto& g : groups) {
    text += std::to_string(g.first);
    text += '\n';
    text += g.second;
    text += '\n';
  }
  return text;
}

void drawingDumpTestAppend(DrawingDumpTestGroups& to, const DrawingDumpTestGroups& more) {
  to.insert(to.end(), more.begin(), more.end());
}

// The lines of a dump without their indentation.
std::vector<std::string> drawingDumpTestLines(const std::string& dump) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < dump.size()) {
    size_t end = dump.find('\n', pos);
    if (end == std::string::npos)
      end = dump.size();
    const size_t first = dump.find_first_not_of(' ', pos);
    lines.push_back(first < end ? dump.substr(first, end - first) : std::string());
    pos = end + 1;
  }
  return lines;
}

bool drawingDumpTestHasLine(const std::string& dump, const std::string& line) {
  const std::vector<std::string> lines = drawingDumpTestLines(dump);
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// ---- Number text ----

TEST(DrawingDumpRealTest, SixDecimalsAfterRoundingWithoutNegativeZero) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.0, "0"},
      {-0.0, "0"},
      {-1e-7, "0"}, // rounds to nothing: no "-0"
      {4e-7, "0"},
      {6e-7, "0.000001"},
      {-6e-7, "-0.000001"},
      {1.5, "1.5"},
      {-2.25, "-2.25"},
      {100.0, "100"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3.0, "0.333333"},
      {2.0 / 3.0, "0.666667"},
      {123456.7890123, "123456.789012"},
      {-37.737713, "-37.737713"},
      {999999.9999996, "1000000"},
      {1e14, "100000000000000"},
      {1e20, "1e+020"},
      {-1e20, "-1e+020"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {std::numeric_limits<double>::infinity(), "Infinity"},
      {-std::numeric_limits<double>::infinity(), "-Infinity"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(drawingDumpReal(c.value), c.text) << c.value;
}

// The process locale has no say in the text: a comma-decimal locale still gives points.
TEST(DrawingDumpRealTest, IgnoresTheProcessLocale) {
  const std::string before = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
    GTEST_SKIP() << "no de_DE.UTF-8 locale";
  const std::string text = drawingDumpReal(1234.5);
  const std::string small = drawingDumpReal(-0.125);
  std::setlocale(LC_ALL, before.c_str());
  EXPECT_EQ(text, "1234.5");
  EXPECT_EQ(small, "-0.125");
}

// ---- Loaded drawings ----

class DrawingDumpTest : public ::testing::Test {
protected:
  void SetUp() override { m_kit = std::make_unique<DrawingDumpKit>(); }
  void TearDown() override { m_kit.reset(); }

  static std::string dumpOf(const DrawingDumpTestGroups& groups) {
    try {
      VySmartPtr<VyDbDatabase> db = drawingDumpLoadBytes(drawingDumpTestDxf(groups));
      return drawingDumpText(db.get());
    } catch (const VyError& e) {
      ADD_FAILURE() << "load failed: " << e.code() << " " << e.description().toUtf8();
      return std::string();
    }
  }

  std::unique_ptr<DrawingDumpKit> m_kit;
};

DrawingDumpTestGroups drawingDumpTestLayer(const char* handle, const char* name,
                                           const char* color) {
  return {{0, "LAYER"},
          {5, handle},
          {330, "2"},
          {100, "AcDbSymbolTableRecord"},
          {100, "AcDbLayerTableRecord"},
          {2, name},
          {70, "0"},
          {62, color},
          {6, "Continuous"}};
}

DrawingDumpTestGroups drawingDumpTestBlockRecord(const char* handle, const char* name) {
  return {{0, "BLOCK_RECORD"},           {5, handle}, {330, "1"}, {100, "AcDbSymbolTableRecord"},
          {100, "AcDbBlockTableRecord"}, {2, name}};
}

DrawingDumpTestGroups drawingDumpTestBlock(const char* begin, const char* end, const char* owner,
                                           const char* name, const DrawingDumpTestGroups& body) {
  DrawingDumpTestGroups g = {{0, "BLOCK"},        {5, begin},  {330, owner},
                             {100, "AcDbEntity"}, {8, "0"},    {100, "AcDbBlockBegin"},
                             {2, name},           {70, "0"},   {10, "0.0"},
                             {20, "0.0"},         {30, "0.0"}, {3, name}};
  drawingDumpTestAppend(g, body);
  drawingDumpTestAppend(g, {{0, "ENDBLK"},
                            {5, end},
                            {330, owner},
                            {100, "AcDbEntity"},
                            {8, "0"},
                            {100, "AcDbBlockEnd"}});
  return g;
}

DrawingDumpTestGroups drawingDumpTestLine(const char* handle, const char* owner, const char* x) {
  return {{0, "LINE"}, {5, handle},       {330, owner}, {100, "AcDbEntity"},
          {8, "0"},    {100, "AcDbLine"}, {10, x},      {20, "0.0"},
          {30, "0.0"}, {11, "1.0"},       {21, "1.0"},  {31, "0.0"}};
}

// One drawing written with its layers, block records and blocks in either order.
DrawingDumpTestGroups drawingDumpTestOrdered(bool reversed) {
  DrawingDumpTestGroups g = {{0, "SECTION"},   {2, "HEADER"},
                             {9, "$ACADVER"},  {1, "AC1015"},
                             {9, "$HANDSEED"}, {5, "90"},
                             {0, "ENDSEC"},    {0, "SECTION"},
                             {2, "TABLES"},    {0, "TABLE"},
                             {2, "LAYER"},     {5, "2"},
                             {330, "0"},       {100, "AcDbSymbolTable"},
                             {70, "3"}};
  std::vector<DrawingDumpTestGroups> layers = {drawingDumpTestLayer("10", "0", "7"),
                                               drawingDumpTestLayer("20", "beta", "2"),
                                               drawingDumpTestLayer("21", "Alpha", "1")};
  if (reversed)
    std::swap(layers[1], layers[2]);
  for (const auto& l : layers)
    drawingDumpTestAppend(g, l);
  drawingDumpTestAppend(g, {{0, "ENDTAB"},
                            {0, "TABLE"},
                            {2, "BLOCK_RECORD"},
                            {5, "1"},
                            {330, "0"},
                            {100, "AcDbSymbolTable"},
                            {70, "4"}});
  std::vector<DrawingDumpTestGroups> records = {drawingDumpTestBlockRecord("1F", "*Model_Space"),
                                                drawingDumpTestBlockRecord("1B", "*Paper_Space"),
                                                drawingDumpTestBlockRecord("40", "Zed"),
                                                drawingDumpTestBlockRecord("50", "Apple")};
  if (reversed)
    std::reverse(records.begin(), records.end());
  for (const auto& r : records)
    drawingDumpTestAppend(g, r);
  drawingDumpTestAppend(g, {{0, "ENDTAB"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "BLOCKS"}});
  std::vector<DrawingDumpTestGroups> blocks = {
      drawingDumpTestBlock("1C", "1D", "1F", "*Model_Space", {}),
      drawingDumpTestBlock("1E", "23", "1B", "*Paper_Space", {}),
      drawingDumpTestBlock("41", "42", "40", "Zed", drawingDumpTestLine("43", "40", "7.0")),
      drawingDumpTestBlock("51", "52", "50", "Apple", drawingDumpTestLine("53", "50", "8.0"))};
  if (reversed)
    std::reverse(blocks.begin(), blocks.end());
  for (const auto& b : blocks)
    drawingDumpTestAppend(g, b);
  drawingDumpTestAppend(g, {{0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}});
  drawingDumpTestAppend(g, drawingDumpTestLine("60", "1F", "1.0"));
  drawingDumpTestAppend(g, drawingDumpTestLine("61", "1F", "2.0"));
  drawingDumpTestAppend(g, {{0, "ENDSEC"}, {0, "EOF"}});
  return g;
}

// Records and blocks print in an order of their own, not the file's: model space, the layouts,
// then the blocks by name; table records by name, letter case aside.
TEST_F(DrawingDumpTest, FileOrderOfRecordsAndBlocksDoesNotChangeTheDump) {
  const std::string forward = dumpOf(drawingDumpTestOrdered(false));
  const std::string reversed = dumpOf(drawingDumpTestOrdered(true));
  ASSERT_FALSE(forward.empty());
  EXPECT_EQ(forward, reversed);

  const size_t zero = forward.find("layer \"0\"");
  const size_t alpha = forward.find("layer \"Alpha\"");
  const size_t beta = forward.find("layer \"beta\"");
  ASSERT_NE(beta, std::string::npos) << forward;
  EXPECT_LT(zero, alpha);
  EXPECT_LT(alpha, beta);
  const size_t model = forward.find("block \"*Model_Space\"");
  const size_t paper = forward.find("block \"*Paper_Space\"");
  const size_t apple = forward.find("block \"Apple\"");
  const size_t zed = forward.find("block \"Zed\"");
  ASSERT_NE(zed, std::string::npos) << forward;
  EXPECT_LT(model, paper);
  EXPECT_LT(paper, apple);
  EXPECT_LT(apple, zed);
  // Entities keep their block's own order.
  EXPECT_LT(forward.find("entity AcDbLine handle=60 "), forward.find("entity AcDbLine handle=61 "));
  EXPECT_TRUE(
      drawingDumpTestHasLine(forward, "block \"Apple\" handle=50 origin=(0,0,0) entities=1"))
      << forward;
}

// The common part of every entity, whatever its class: colour in each of its forms, linetype by
// kind or by record, lineweight, linetype scale and visibility.
TEST_F(DrawingDumpTest, CommonEntityFieldsInTheirCanonicalForms) {
  DrawingDumpTestGroups g = {{0, "SECTION"}, {2, "HEADER"},  {9, "$ACADVER"}, {1, "AC1015"},
                             {0, "ENDSEC"},  {0, "SECTION"}, {2, "ENTITIES"}};
  const struct {
    const char* handle;
    DrawingDumpTestGroups common; // groups between the entity marker and the layer
    const char* line;
  } cases[] = {
      {"70", {}, "layer=\"0\" color=bylayer linetype=\"ByLayer\" lineweight=-1 ltscale=1"},
      {"71", {{62, "0"}}, "layer=\"0\" color=byblock linetype=\"ByLayer\" lineweight=-1 ltscale=1"},
      {"72",
       {{62, "5"}, {6, "ByBlock"}},
       "layer=\"0\" color=aci:5 linetype=\"ByBlock\" lineweight=-1 ltscale=1"},
      {"73",
       {{62, "1"}, {420, "16711935"}, {6, "Continuous"}},
       "layer=\"0\" color=rgb:255,0,255 linetype=\"Continuous\" lineweight=-1 ltscale=1"},
      {"74",
       {{370, "50"}, {48, "0.5"}},
       "layer=\"0\" color=bylayer linetype=\"ByLayer\" lineweight=50 ltscale=0.5"},
      {"75",
       {{60, "1"}},
       "layer=\"0\" color=bylayer linetype=\"ByLayer\" lineweight=-1 ltscale=1 invisible"},
  };
  for (const auto& c : cases) {
    drawingDumpTestAppend(g, {{0, "CIRCLE"}, {5, c.handle}, {100, "AcDbEntity"}});
    drawingDumpTestAppend(g, c.common);
    drawingDumpTestAppend(
        g, {{8, "0"}, {100, "AcDbCircle"}, {10, "1.0"}, {20, "2.0"}, {30, "0.0"}, {40, "0.5"}});
  }
  drawingDumpTestAppend(g, {{0, "ENDSEC"}, {0, "EOF"}});
  const std::string dump = dumpOf(g);
  // Model space takes a new handle here (the file has no block records): the owner is skipped.
  const std::vector<std::string> lines = drawingDumpTestLines(dump);
  for (const auto& c : cases) {
    const std::string head = std::string("entity AcDbCircle handle=") + c.handle + " owner=";
    const std::string tail = std::string(" ") + c.line;
    const auto found = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.rfind(head, 0) == 0 && l.size() > tail.size() &&
             l.compare(l.size() - tail.size(), tail.size(), tail) == 0;
    });
    EXPECT_NE(found, lines.end()) << head << "..." << tail << "\n" << dump;
  }
}

TEST_F(DrawingDumpTest, SummaryCountsModelSpaceClassesAndLayers) {
  VySmartPtr<VyDbDatabase> db =
      drawingDumpLoadBytes(drawingDumpTestDxf(drawingDumpTestOrdered(false)));
  const DrawingDumpSummary summary = drawingDumpSummarize(db.get());
  EXPECT_EQ(summary.release, "AC1015");
  EXPECT_EQ(summary.layerCount, 3u);
  EXPECT_EQ(summary.modelSpaceEntityCount, 2u); // the lines inside blocks do not count
  EXPECT_EQ(drawingDumpSummaryLine(summary),
            "release AC1015, 3 layers, 2 model-space entities (AcDbLine 2)");
}

TEST_F(DrawingDumpTest, ErrorsComeAsKitErrors) {
  const std::filesystem::path missing =
      std::filesystem::temp_directory_path() / "drawing-dump-test-no-such-file.dxf";
  std::filesystem::remove(missing);
  try {
    drawingDumpLoad(missing.string());
    ADD_FAILURE() << "a missing file loaded";
  } catch (const VyError& e) {
    EXPECT_EQ(e.code(), eCantOpenFile);
    EXPECT_NE(e.description().toUtf8().find("drawing-dump-test-no-such-file.dxf"),
              std::string::npos);
  }
  // A folder is no drawing file.
  try {
    drawingDumpLoad(std::filesystem::temp_directory_path().string());
    ADD_FAILURE() << "a folder loaded";
  } catch (const VyError& e) {
    EXPECT_EQ(e.code(), eCantOpenFile);
  }
  // Bytes that are no drawing: empty, a code line that is no number, a section never ended.
  const char* bad[] = {"", "LINE\nfoo\n", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n"};
  for (const char* bytes : bad) {
    SCOPED_TRACE(bytes);
    int32_t code = -1;
    try {
      drawingDumpLoadBytes(bytes);
    } catch (const VyError& e) {
      code = e.code();
    }
    EXPECT_NE(code, -1);
  }
  try {
    drawingDumpText(nullptr);
    ADD_FAILURE() << "a null database was dumped";
  } catch (const VyError& e) {
    EXPECT_EQ(e.code(), eInvalidInput);
  }
}

// The drawings the demo runs on load, each with the layers and entities written into it.
TEST_F(DrawingDumpTest, DemoSamplesLoadWithTheirContent) {
  const std::filesystem::path samples = std::filesystem::path(PLOTMELD_SOURCE_DIR) / "samples";
  const struct {
    const char* file;
    const char* summary;
  } cases[] = {
      {"lines-layers-2000.dxf", "release AC1015, 4 layers, 6 model-space entities (AcDbLine 6)"},
      {"circles-arcs-2004.dxf",
       "release AC1018, 2 layers, 5 model-space entities (AcDbArc 2, AcDbCircle 3)"},
      {"text-blocks-2000.dxf", "release AC1015, 3 layers, 5 model-space entities "
                               "(AcDbBlockReference 1, AcDbMText 1, AcDbPolyline 1, AcDbText 2)"},
      // The release-12 drawing's 2D polyline is a lightweight one after the load.
      {"site-r12.dxf", "release AC1009, 2 layers, 4 model-space entities (AcDbCircle 1, "
                       "AcDbLine 1, AcDbPolyline 1, AcDbText 1)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    try {
      VySmartPtr<VyDbDatabase> db = drawingDumpLoad((samples / c.file).string());
      EXPECT_EQ(drawingDumpSummaryLine(drawingDumpSummarize(db.get())), c.summary);
      EXPECT_FALSE(drawingDumpText(db.get()).empty());
    } catch (const VyError& e) {
      ADD_FAILURE() << "load failed: " << e.code() << " " << e.description().toUtf8();
    }
  }
}

// One kit at a time; it stops cleanly and starts again; nothing loads without one.
TEST(DrawingDumpKitTest, StartsOnceStopsAndStartsAgain) {
  try {
    drawingDumpLoadBytes("0\nEOF\n");
    ADD_FAILURE() << "loaded without a kit";
  } catch (const VyError& e) {
    EXPECT_EQ(e.code(), eNotInitializedYet);
  }
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    DrawingDumpKit kit;
    try {
      DrawingDumpKit second;
      ADD_FAILURE() << "a second kit started";
    } catch (const VyError& e) {
      EXPECT_EQ(e.code(), eExtendedError);
    }
    VySmartPtr<VyDbDatabase> db =
        drawingDumpLoadBytes(drawingDumpTestDxf(drawingDumpTestOrdered(false)));
    EXPECT_NE(drawingDumpText(db.get()).find("entity AcDbLine handle=60 "), std::string::npos);
  }
}

} // namespace
