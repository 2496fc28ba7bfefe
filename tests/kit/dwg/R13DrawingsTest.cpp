// Real drawings of releases 13, 14 and 2000 read through the read entry: every file loads, and a
// drawing with a DXF twin holds what the twin says (layers, model-space entities per class, the
// geometry of its entities).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "tests/kit/dwg/R13LoaderTestSupport.h"
#include "tests/support/FixtureDrawings.h"
#include "kit/database/blocks/VyDbBlockTableRecord.h"
#include "kit/entities/curves/VyDbCircle.h"
#include "kit/entities/curves/VyDbLine.h"
#include "kit/database/blocks/VyDbObjectIterator.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/database/tables/VyDbSymbolTable.h"
#include "kit/database/tables/VyDbSymbolTableRecord.h"

namespace {

DwgIoBytes r13DrawingsReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return DwgIoBytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct R13DrawingFacts {
  std::set<std::string> layers;
  std::map<std::string, uint32_t> modelSpace;
  // Start and end of every line, centre and radius of every circle, by handle.
  std::map<uint64_t, std::vector<double>> geometry;
};

R13DrawingFacts r13DrawingsFacts(VyDbDatabase* db) {
  R13DrawingFacts f;
  VySmartPtr<VyDbObject> layersObj = db->layerTableId().openOrThrow(kVyDbForRead);
  VyDbSymbolTable* layers = VyDbSymbolTable::cast(layersObj.get());
  EXPECT_NE(layers, nullptr);
  if (layers)
    for (VySmartPtr<VyDbSymbolTableIterator> it = layers->newIterator(); !it->done(); it->step())
      f.layers.insert(it->openRecord()->getName().toUtf8());
  VySmartPtr<VyDbObject> msObj = db->modelSpaceId().openOrThrow(kVyDbForRead);
  VyDbBlockTableRecord* ms = VyDbBlockTableRecord::cast(msObj.get());
  EXPECT_NE(ms, nullptr);
  if (!ms)
    return f;
  for (VySmartPtr<VyDbObjectIterator> it = ms->newIterator(); !it->done(); it->step()) {
    VySmartPtr<VyDbEntity> entity = it->entity();
    if (!entity)
      continue;
    ++f.modelSpace[entity->runtimeClass()->name().toUtf8()];
    // A record whose mode says "model space" stores no owner: the reader gives it the block.
    EXPECT_EQ(entity->ownerId(), ms->objectId()) << entity->objectId().handle().value();
    const uint64_t h = entity->objectId().handle().value();
    if (VyDbLine* line = VyDbLine::cast(entity.get())) {
      f.geometry[h] = {line->start().x, line->start().y, line->start().z,
                       line->end().x,   line->end().y,   line->end().z};
    } else if (VyDbCircle* circle = VyDbCircle::cast(entity.get())) {
      f.geometry[h] = {circle->center().x, circle->center().y, circle->center().z,
                       circle->radius()};
    }
  }
  return f;
}

class R13DrawingsTest : public R13LoaderRuntime {
protected:
  VySmartPtr<VyDbDatabase> load(const std::filesystem::path& path, std::string* error,
                                bool partial = false) {
    VySmartPtr<VyDbDatabase> db = bareDatabase();
    VySmartPtr<VyMemoryStream> s = dwgIoStream(r13DrawingsReadFile(path));
    try {
      vyDbIoReadDatabase(db.get(), s.get(), partial, nullptr, VyString(), 0);
    } catch (const VyError& e) {
      *error = std::to_string(e.code()) + " " + e.description().toUtf8();
      return VySmartPtr<VyDbDatabase>();
    }
    return db;
  }
};

TEST_F(R13DrawingsTest, EveryDrawingLoadsAndMatchesItsTwin) {
  std::error_code ec;
  int loaded = 0;
  int compared = 0;
  size_t geometryCompared = 0;
  // No release 13 DWG file is among the samples; release 14 and 2000 use the same layout.
  for (const char* folder : {"r14", "2000"}) {
    for (const std::filesystem::path& file : fixtureDrawingsIn(folder, ".dwg")) {
      SCOPED_TRACE(file.string());
      std::string error;
      VySmartPtr<VyDbDatabase> dwg = load(file, &error);
      ASSERT_TRUE(dwg) << error;
      ++loaded;
      const R13DrawingFacts facts = r13DrawingsFacts(dwg.get());

      // Drawings whose entities are all of classes not built yet have an empty model space.
      EXPECT_TRUE(facts.layers.count("0"));

      std::filesystem::path twin = file;
      twin.replace_extension(".dxf");
      if (!std::filesystem::is_regular_file(twin, ec))
        continue;
      VySmartPtr<VyDbDatabase> dxf = load(twin, &error);
      ASSERT_TRUE(dxf) << error;
      ++compared;
      const R13DrawingFacts expected = r13DrawingsFacts(dxf.get());

      EXPECT_EQ(facts.layers, expected.layers);
      // Both readers leave out the same classes that are not built yet.
      EXPECT_EQ(facts.modelSpace, expected.modelSpace);
      geometryCompared += expected.geometry.size();
      for (const auto& [handle, values] : expected.geometry) {
        auto found = facts.geometry.find(handle);
        ASSERT_NE(found, facts.geometry.end()) << std::hex << handle;
        ASSERT_EQ(found->second.size(), values.size());
        for (size_t i = 0; i < values.size(); ++i)
          EXPECT_NEAR(found->second[i], values[i], 1e-9) << std::hex << handle;
      }
    }
  }
  EXPECT_GT(loaded, 0);
  EXPECT_GT(compared, 0);
  EXPECT_GT(geometryCompared, 0u);
}

TEST_F(R13DrawingsTest, PartialLoadReadsObjectsOnDemand) {
  const std::filesystem::path path = fixtureDrawing("2000/entities-3d.dwg");
  ASSERT_FALSE(path.empty());
  std::string error;
  VySmartPtr<VyDbDatabase> full = load(path, &error);
  ASSERT_TRUE(full) << error;
  VySmartPtr<VyDbDatabase> partial = load(path, &error, true);
  ASSERT_TRUE(partial) << error;
  ASSERT_NE(partial->fileLoader(), nullptr);
  // The line is still in the file until something asks for it.
  VyDbStub* line = partial->stubForHandle(VyDbHandle(0x2C));
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(line->hasFlags(VyDbStub::kLoadPlaceholder));
  VySmartPtr<VyDbObject> opened = VyDbObjectId(line).openOrThrow(kVyDbForRead);
  EXPECT_NE(VyDbLine::cast(opened.get()), nullptr);
  EXPECT_FALSE(line->hasFlags(VyDbStub::kLoadPlaceholder));
  opened = nullptr;
  partial->loadAllFromFile();
  const R13DrawingFacts a = r13DrawingsFacts(full.get());
  const R13DrawingFacts b = r13DrawingsFacts(partial.get());
  EXPECT_EQ(a.layers, b.layers);
  EXPECT_EQ(a.geometry, b.geometry);
}

} // namespace
