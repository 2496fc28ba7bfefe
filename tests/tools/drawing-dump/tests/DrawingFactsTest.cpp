// The kit's facts of a drawing (layer names, named blocks, model-space entities by DXF type) held
// against those of an independent reader, committed as tests/fixtures/drawings/facts.txt, and the
// comparison itself on small tables made here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/FixtureDrawings.h"
#include "tests/tools/drawing-dump/DrawingDump.h"
#include "tests/tools/drawing-dump/DrawingFacts.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/objects/VyDbFixedTypes.h"
#include "kit/runtime/VyError.h"

namespace {

std::string drawingFactsTestRead(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << "missing " << path.string();
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Fixture drawings whose facts differ today through a fault or gap of the kit, each with its
// cause. The test expects them to differ, so that a fix shows up here: then take the entry out.
struct DrawingFactsExpectedFailure {
  const char* path;
  const char* cause;
};
// Empty today: the release-12 DWG files, which wait for their loader, are in the known list.
const std::vector<DrawingFactsExpectedFailure> kExpectedFailures = {};

const char* drawingFactsExpectedCause(const std::string& path) {
  for (const DrawingFactsExpectedFailure& f : kExpectedFailures)
    if (path == f.path)
      return f.cause;
  return nullptr;
}

class DrawingFactsFixtureTest : public ::testing::Test {
protected:
  void SetUp() override { m_kit = std::make_unique<DrawingDumpKit>(); }
  void TearDown() override { m_kit.reset(); }
  std::unique_ptr<DrawingDumpKit> m_kit;
};

TEST_F(DrawingFactsFixtureTest, EveryFixtureDrawingAgreesWithTheIndependentReader) {
  const std::filesystem::path root = fixtureDrawingsRoot();
  const DrawingFactsTable table = drawingFactsParseTable(drawingFactsTestRead(root / "facts.txt"));
  const std::vector<DrawingFactsKnown> known = drawingFactsParseKnown(drawingFactsTestRead(
      std::filesystem::path(PLOTMELD_SOURCE_DIR) / "scripts/drawing-facts.d/known-differences.txt"));
  std::set<std::string> seen;
  int compared = 0;
  for (const std::filesystem::path& file : fixtureDrawingsAll()) {
    const std::string key = drawingFactsKey(file.string(), root.string());
    seen.insert(key);
    const DrawingFactsCheck check =
        drawingFactsCheckFile(*m_kit, file.string(), key, table, known);
    const std::string report = drawingFactsReport(key, check);
    if (const char* cause = drawingFactsExpectedCause(key)) {
      EXPECT_FALSE(check.ok()) << key << " agrees now: take it out of kExpectedFailures\n"
                               << report;
      std::cout << "[ EXPECTED ] " << key << " differs (" << cause << ")\n";
      continue;
    }
    EXPECT_TRUE(check.ok()) << report;
    if (check.outcome == DrawingFactsCheck::kAgree)
      ++compared;
  }
  // The table is of this folder: no stale drawings in it, and facts for the twins at least.
  for (const auto& [path, record] : table)
    EXPECT_TRUE(seen.count(path)) << path << " is in facts.txt but not in the folder";
  EXPECT_GE(compared, 30);
}

// ---- The comparison on small tables ----

const char kTable[] = "# comment\n"
                      "a.dxf\tsource\tezdxf\n"
                      "a.dxf\tlayer\t0\n"
                      "a.dxf\tlayer\tWalls\n"
                      "a.dxf\tlayer-not-in-file\tDefpoints\n"
                      "a.dxf\tlayer-used-not-in-table\tDoors\n"
                      "a.dxf\tblocks\t5\n"
                      "a.dxf\tblocks-not-in-file\t3\n"
                      "a.dxf\tentity\tLINE\t4\n"
                      "a.dxf\tentity\tPOLYLINE\t3\n"
                      "a.dxf\tentity\tHELIX\t1\n"
                      "a.dwg\tsource\ttwin a.dxf\n"
                      "a.dwg\tblocks\t0\n"
                      "b.dwg\tsource\tnone\n"
                      "c.dxf\trefused\tOSError: not a DXF file\n";

DrawingFacts drawingFactsTestKit() {
  DrawingFacts kit;
  kit.layers = {"0", "Walls", "Doors"};
  kit.namedBlocks = 2;
  kit.entities = {{"LINE", 4}, {"POLYLINE", 2}};
  kit.skipped = {{"POLYLINE", 1}, {"HELIX", 1}};
  return kit;
}

// The live kit's registered classes tell which types are built.
class DrawingFactsCompareTest : public DrawingFactsFixtureTest {
protected:
  DrawingFactsTable m_table = drawingFactsParseTable(kTable);
};

TEST_F(DrawingFactsCompareTest, ReaderMadeRecordsDifferUnlessListed) {
  const DrawingFacts kit = drawingFactsTestKit();
  DrawingFactsCheck bare = drawingFactsCompare("a.dxf", &kit, "", m_table, {});
  EXPECT_EQ(bare.outcome, DrawingFactsCheck::kDiffer);
  const std::vector<std::string> expected = {
      "layer \"Defpoints\": ezdxf only; the file does not name it",
      "layer \"Doors\": kit only; entities name it, the file's layer table does not",
      "named blocks: kit 2, ezdxf 5, of which 3 not in the file"};
  EXPECT_EQ(bare.differences, expected);

  const std::vector<DrawingFactsKnown> known = drawingFactsParseKnown(
      "# why each\n*\tlayer-not-in-file Defpoints\treader's layer\n"
      "a.*\tlayer-used-not-in-table *\tmade on load\n*\tblocks-not-in-file\treader's blocks\n");
  DrawingFactsCheck listed = drawingFactsCompare("a.dxf", &kit, "", m_table, known);
  EXPECT_EQ(listed.outcome, DrawingFactsCheck::kAgree) << drawingFactsReport("a.dxf", listed);
  ASSERT_EQ(listed.known.size(), 3u);
  EXPECT_EQ(listed.known[1], expected[1] + " (made on load)");
}

TEST_F(DrawingFactsCompareTest, EntityTypesComparedOnlyWhereTheKitBuildsThem) {
  ASSERT_TRUE(drawingFactsTypeBuilt("LINE"));
  ASSERT_FALSE(drawingFactsTypeBuilt("HELIX"));
  DrawingFactsTable table = m_table;
  table["a.dxf"].layersNotInFile.clear();
  table["a.dxf"].layersUsedOnly.insert("Doors");
  table["a.dxf"].blocks = 2;
  const std::vector<DrawingFactsKnown> known =
      drawingFactsParseKnown("*\tlayer-used-not-in-table *\tmade on load\n");
  DrawingFacts kit = drawingFactsTestKit();
  // POLYLINE: 2 read and 1 skipped bound ezdxf's 3; HELIX is not built.
  DrawingFactsCheck check = drawingFactsCompare("a.dxf", &kit, "", table, known);
  EXPECT_EQ(check.outcome, DrawingFactsCheck::kAgree) << drawingFactsReport("a.dxf", check);
  const std::vector<std::string> notCompared = {
      "HELIX: kit 0, ezdxf 1 (class not built, 1 skipped)",
      "POLYLINE: kit 2, ezdxf 3 (1 records of classes not built skipped)"};
  EXPECT_EQ(check.notCompared, notCompared);
  // Outside the bound, or a plain count off by one, is a difference.
  kit.skipped.erase("POLYLINE");
  kit.entities["LINE"] = 5;
  check = drawingFactsCompare("a.dxf", &kit, "", table, known);
  const std::vector<std::string> differences = {"entity LINE: kit 5, ezdxf 4",
                                                "entity POLYLINE: kit 2, ezdxf 3"};
  EXPECT_EQ(check.differences, differences);
}

TEST_F(DrawingFactsCompareTest, OutcomesOfLoadsWithoutFacts) {
  const DrawingFacts kit = drawingFactsTestKit();
  const std::vector<DrawingFactsKnown> known =
      drawingFactsParseKnown("a.dwg\tload\trefused by design\n");
  struct Case {
    const char* path;
    bool loaded;
    DrawingFactsCheck::Outcome outcome;
  } cases[] = {
      {"b.dwg", true, DrawingFactsCheck::kNoFacts},    // no twin
      {"b.dwg", false, DrawingFactsCheck::kFailed},    // should load all the same
      {"c.dxf", true, DrawingFactsCheck::kNoFacts},    // the reader refused it
      {"c.dxf", false, DrawingFactsCheck::kRefused},   // both refuse it
      {"a.dwg", false, DrawingFactsCheck::kRefused},   // a listed refusal
      {"a.dxf", false, DrawingFactsCheck::kFailed},    // a plain failure
      {"d.dxf", true, DrawingFactsCheck::kNotListed},  // a table that is out of date
  };
  for (const Case& c : cases) {
    const DrawingFactsCheck check =
        drawingFactsCompare(c.path, c.loaded ? &kit : nullptr, "error 3: x", m_table, known);
    EXPECT_EQ(check.outcome, c.outcome) << c.path << (c.loaded ? " loaded" : " failed");
  }
}

TEST(DrawingFactsTableTest, RefusesLinesThatAreNoFacts) {
  for (const char* bad : {"a.dxf\tlayer\n", "a.dxf\tblocks\tmany\n", "a.dxf\tentity\tLINE\n",
                          "a.dxf\tcolour\tred\n", "a.dxf\tentity\tLINE\t-1\n"}) {
    EXPECT_THROW(drawingFactsParseTable(bad), VyError) << bad;
  }
  EXPECT_THROW(drawingFactsParseKnown("*\tload\n"), VyError);
  // Escapes keep tabs and newlines of names on their line.
  const DrawingFactsTable t = drawingFactsParseTable("x\\ty.dxf\tlayer\tA\\\\B\\nC\n");
  ASSERT_EQ(t.count("x\ty.dxf"), 1u);
  EXPECT_EQ(*t.at("x\ty.dxf").layers.begin(), "A\\B\nC");
}

TEST(DrawingFactsTableTest, PathPatterns) {
  struct Case {
    const char* pattern;
    const char* text;
    bool match;
  } cases[] = {
      {"*", "r10/entities.dwg", true},      {"r10/*.dwg", "r10/entities.dwg", true},
      {"r10/*.dwg", "r10/entities.dxf", false}, {"r?/*", "r9/a.dxf", true},
      {"r?/*", "r10/a.dxf", false},          {"layer *", "layer Tschüss", true},
      {"a*b*c", "aXbYbZc", true},           {"a*b*c", "aXbYc!", false},
      {"", "", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(drawingFactsMatch(c.pattern, c.text), c.match) << c.pattern << " ~ " << c.text;
}

TEST(DrawingFactsClassTest, KitClassesMapToDxfTypes) {
  EXPECT_STREQ(drawingFactsDxfType("AcDbLine"), "LINE");
  EXPECT_STREQ(drawingFactsDxfType("AcDbPolyline"), "LWPOLYLINE");
  for (const char* polyline : {"AcDb2dPolyline", "AcDb3dPolyline", "AcDbPolyFaceMesh",
                               "AcDbPolygonMesh"})
    EXPECT_STREQ(drawingFactsDxfType(polyline), "POLYLINE");
  EXPECT_EQ(drawingFactsDxfType("AcDbProxyEntity"), nullptr);
}

TEST_F(DrawingFactsFixtureTest, KitFactsOfALoadCountSkippedRecordsByType) {
  const std::filesystem::path path = fixtureDrawing("2007/Line.dwg");
  ASSERT_FALSE(path.empty());
  VySmartPtr<VyDbDatabase> db = drawingDumpLoad(path.string());
  VyArray<VyString> warnings;
  warnings.append(VyString(u"DXF: 2 ELLIPSE record(s) skipped: the class is not available"));
  warnings.append(VyString(u"DWG: 1 AcDbHelix record(s) skipped: the class is not available"));
  warnings.append(VyString::fromUtf8(("DWG: 3 object type " +
                                      std::to_string(VyDbFixedType::kEllipse) +
                                      " record(s) skipped: the class is not available")
                                         .c_str()));
  warnings.append(VyString(u"an unrelated warning"));
  const DrawingFacts facts = drawingFactsOf(db.get(), warnings);
  EXPECT_EQ(facts.layers, std::set<std::string>({"0"}));
  EXPECT_EQ(facts.namedBlocks, 0u);
  EXPECT_EQ(facts.entities, (std::map<std::string, uint32_t>{{"LINE", 1}}));
  EXPECT_EQ(facts.skipped, (std::map<std::string, uint32_t>{{"ELLIPSE", 5}, {"HELIX", 1}}));
  EXPECT_EQ(drawingFactsText("2007/Line.dwg", facts),
            "2007/Line.dwg\tblocks\t0\n2007/Line.dwg\tentity\tLINE\t1\n"
            "2007/Line.dwg\tlayer\t0\n2007/Line.dwg\tskipped\tELLIPSE\t5\n"
            "2007/Line.dwg\tskipped\tHELIX\t1\n");
}

} // namespace
