// Facts read by hand from a few real fixture drawings (their layer names, how many entities of
// each class model space holds, one entity's coordinates), checked through the loaded database
// and through the canonical dump.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/support/FixtureDrawings.h"
#include "tests/tools/drawing-dump/DrawingDump.h"
#include "kit/database/blocks/VyDbBlockReference.h"
#include "kit/database/blocks/VyDbBlockTableRecord.h"
#include "kit/entities/curves/VyDbCircle.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/objects/VyDbEntity.h"
#include "kit/entities/curves/VyDbLine.h"
#include "kit/database/blocks/VyDbObjectIterator.h"
#include "kit/entities/polylines/VyDbPolyline.h"
#include "kit/database/tables/VyDbSymbolTable.h"
#include "kit/database/tables/VyDbSymbolTableRecord.h"
#include "kit/entities/text/VyDbText.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"

namespace {

void dxfSampleFactsNear(const VyGePoint3d& p, double x, double y, double z) {
  EXPECT_NEAR(p.x, x, 1e-9);
  EXPECT_NEAR(p.y, y, 1e-9);
  EXPECT_NEAR(p.z, z, 1e-9);
}

// The entity checks open the entity of the case's handle; each sees the object as loaded.
void dxfSampleFactsLine2007(VyDbObject* obj) {
  VyDbLine* line = VyDbLine::cast(obj);
  ASSERT_NE(line, nullptr);
  dxfSampleFactsNear(line->start(), 21.60776672302099, 2.811923503435004, 0.0);
  dxfSampleFactsNear(line->end(), 11.03073729285442, 16.63754473799147, 0.0);
}

void dxfSampleFactsCircle2007(VyDbObject* obj) {
  VyDbCircle* circle = VyDbCircle::cast(obj);
  ASSERT_NE(circle, nullptr);
  dxfSampleFactsNear(circle->center(), 23.44932048154126, -1.092390801834257, 0.0);
  EXPECT_NEAR(circle->radius(), 13.53041384590969, 1e-9);
}

void dxfSampleFactsDoorText(VyDbObject* obj) {
  VyDbText* text = VyDbText::cast(obj);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->textString().toUtf8(), "V");
  dxfSampleFactsNear(text->position(), 2.443505, -58.844322, 0.0);
  dxfSampleFactsNear(text->alignmentPoint(), 7.743707, -58.844322, 0.0);
  EXPECT_NEAR(text->height(), 11.130423, 1e-9);
  EXPECT_EQ(text->horizontalMode(), kVyDbTextCenter);
}

void dxfSampleFactsPolyline2000(VyDbObject* obj) {
  VyDbPolyline* pl = VyDbPolyline::cast(obj);
  ASSERT_NE(pl, nullptr);
  ASSERT_EQ(pl->vertexCount(), 3u);
  EXPECT_FALSE(pl->isClosed());
  EXPECT_NEAR(pl->elevation(), 2.0, 1e-12);
  const double xy[3][2] = {{5, 7}, {6, 8}, {7, 7}};
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(pl->pointAt2d(i).x, xy[i][0]);
    EXPECT_EQ(pl->pointAt2d(i).y, xy[i][1]);
  }
}

struct DxfSampleFactsCase {
  const char* file; // below the fixture drawings folder
  const char* release;
  std::set<std::string> layers;
  // Model-space entities per class; with `allClasses` these are all of them.
  std::map<std::string, uint32_t> modelSpaceClasses;
  bool allClasses;
  uint64_t handle; // of the entity checked
  void (*checkEntity)(VyDbObject*);
  std::vector<std::string> dumpLines; // lines of the dump (without indentation)
};

const std::vector<DxfSampleFactsCase>& dxfSampleFactsCases() {
  static const std::vector<DxfSampleFactsCase> cases = {
      {"2007/Line.dxf",
       "AC1021",
       {"0"},
       {{"AcDbLine", 1}},
       true,
       0x1CA,
       dxfSampleFactsLine2007,
       {"entity AcDbLine handle=1CA owner=1F layer=\"0\" color=bylayer linetype=\"ByLayer\" "
        "lineweight=-1 ltscale=1",
        "start=(21.607767,2.811924,0) end=(11.030737,16.637545,0) thickness=0 "
        "normal=(0,0,1)"}},
      {"2007/circle.dxf",
       "AC1021",
       {"0"},
       {{"AcDbCircle", 1}},
       true,
       0x1BD,
       dxfSampleFactsCircle2007,
       {"center=(23.44932,-1.092391,0) radius=13.530414 thickness=0 normal=(0,0,1)"}},
      {"r13/v.dxf",
       "AC1012",
       {"0", "R-DOOR-ANNO", "R-DOOR-DETL", "R-DOOR-OTLN", "R-DOOR-PATT"},
       {{"AcDbLine", 16}, {"AcDbText", 1}},
       true,
       0x2C,
       dxfSampleFactsDoorText,
       {"layer \"R-DOOR-OTLN\"", "start=(25.388027,-37.737713,0) end=(25.388027,45.387254,0) "
                                 "thickness=0 normal=(0,0,1)"}},
      // Points, shapes, solids, traces and dimensions of this file are not held yet: only the
      // classes the kit builds are counted.
      {"2000/entities-2d.dxf",
       "AC1015",
       {"0", "Defpoints"},
       {{"AcDbLine", 1},
        {"AcDbArc", 1},
        {"AcDbCircle", 1},
        {"AcDbText", 1},
        {"AcDbBlockReference", 2},
        {"AcDbPolyline", 1},
        {"AcDbAttributeDefinition", 1}},
       false,
       0x44,
       dxfSampleFactsPolyline2000,
       {"vertices=3 closed=0 elevation=2 width=0 thickness=0 normal=(0,0,1)",
        "block=\"BLOCK1\" position=(6,1,3) scale=(0.5,0.5,0.5) rotation=30 normal=(0,0,1)",
        "tag=\"ATTR2\" invisible=0 constant=0"}},
  };
  return cases;
}

std::vector<std::string> dxfSampleFactsLines(const std::string& dump) {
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

class DxfSampleFactsTest : public ::testing::Test {
protected:
  void SetUp() override { m_kit = std::make_unique<DrawingDumpKit>(); }
  void TearDown() override { m_kit.reset(); }
  std::unique_ptr<DrawingDumpKit> m_kit;
};

TEST_F(DxfSampleFactsTest, DrawingsHoldWhatTheirFilesSay) {
  for (const DxfSampleFactsCase& c : dxfSampleFactsCases()) {
    SCOPED_TRACE(c.file);
    const std::filesystem::path path = fixtureDrawing(c.file);
    if (path.empty())
      continue;
    VySmartPtr<VyDbDatabase> db;
    try {
      db = drawingDumpLoad(path.string());
    } catch (const VyError& e) {
      ADD_FAILURE() << "load failed: " << e.code() << " " << e.description().toUtf8();
      continue;
    }

    // Layer names through the layer table.
    std::set<std::string> layers;
    {
      VySmartPtr<VyDbObject> obj = db->layerTableId().openOrThrow(kVyDbForRead);
      VyDbSymbolTable* table = VyDbSymbolTable::cast(obj.get());
      ASSERT_NE(table, nullptr);
      for (VySmartPtr<VyDbSymbolTableIterator> it = table->newIterator(); !it->done(); it->step())
        layers.insert(it->openRecord()->getName().toUtf8());
    }
    EXPECT_EQ(layers, c.layers);

    // Model-space entities per class through the block's own iterator.
    std::map<std::string, uint32_t> classes;
    {
      VySmartPtr<VyDbObject> obj = db->modelSpaceId().openOrThrow(kVyDbForRead);
      VyDbBlockTableRecord* ms = VyDbBlockTableRecord::cast(obj.get());
      ASSERT_NE(ms, nullptr);
      for (VySmartPtr<VyDbObjectIterator> it = ms->newIterator(); !it->done(); it->step()) {
        VySmartPtr<VyDbEntity> entity = it->entity();
        ASSERT_TRUE(entity);
        ++classes[entity->runtimeClass()->name().toUtf8()];
      }
    }
    if (c.allClasses) {
      EXPECT_EQ(classes, c.modelSpaceClasses);
    } else {
      for (const auto& [name, count] : c.modelSpaceClasses)
        EXPECT_EQ(classes[name], count) << name;
    }

    // One entity as the file gives it.
    const VyDbObjectId id = db->getObjectId(false, VyDbHandle(c.handle));
    ASSERT_FALSE(id.isNull());
    VySmartPtr<VyDbObject> entity = id.openOrThrow(kVyDbForRead);
    c.checkEntity(entity.get());

    // The dump says the same: release, every layer, the summary's counts, the entity's lines.
    const std::string dump = drawingDumpText(db.get());
    const std::vector<std::string> lines = dxfSampleFactsLines(dump);
    auto hasLine = [&](const std::string& text) {
      return std::find(lines.begin(), lines.end(), text) != lines.end();
    };
    auto hasLineStarting = [&](const std::string& text) {
      return std::any_of(lines.begin(), lines.end(),
                         [&](const std::string& l) { return l.rfind(text, 0) == 0; });
    };
    EXPECT_TRUE(hasLine(std::string("release ") + c.release)) << dump;
    for (const std::string& layer : c.layers)
      EXPECT_TRUE(hasLineStarting("layer \"" + layer + "\" ")) << layer;
    for (const std::string& line : c.dumpLines)
      EXPECT_TRUE(hasLine(line) || hasLineStarting(line + " ")) << "missing line: " << line;
    const DrawingDumpSummary summary = drawingDumpSummarize(db.get());
    EXPECT_EQ(summary.release, c.release);
    EXPECT_EQ(summary.layerCount, c.layers.size());
    EXPECT_EQ(summary.modelSpaceClassCounts, classes);
  }
}

} // namespace
