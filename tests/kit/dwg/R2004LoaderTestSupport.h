#pragma once
// Helpers of the paged loader tests: the runtime of the release 13 to 2000 loader tests with the
// paged loaders' class records, and the facts of a loaded drawing that its DXF twin must share.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/kit/dwg/R13LoaderTestSupport.h"
#include "tests/support/FixtureDrawings.h"
#include "kit/database/blocks/VyDbBlockTableRecord.h"
#include "kit/entities/curves/VyDbCircle.h"
#include "kit/entities/curves/VyDbLine.h"
#include "kit/database/blocks/VyDbObjectIterator.h"
#include "kit/database/tables/VyDbSymbolTable.h"
#include "kit/database/tables/VyDbSymbolTableRecord.h"
#include "kit/dwg/r2004/VyDwgR18FileLoader.h"
#include "kit/dwg/r2004/VyDwgR24FileLoader.h"

class PagedLoaderRuntime : public R13LoaderRuntime {
protected:
  void SetUp() override {
    R13LoaderRuntime::SetUp();
    m_ownR18 = !VyDwgR18FileLoader::desc();
    if (m_ownR18)
      vyDwgR18FileLoaderRxInit();
    m_ownR24 = !VyDwgR24FileLoader::desc();
    if (m_ownR24)
      vyDwgR24FileLoaderRxInit();
  }
  void TearDown() override {
    if (m_ownR24)
      vyDwgR24FileLoaderRxUninit();
    if (m_ownR18)
      vyDwgR18FileLoaderRxUninit();
    R13LoaderRuntime::TearDown();
  }

  // Reads the stream through the read entry; the error's code and text when it fails.
  VySmartPtr<VyDbDatabase> pagedLoad(const DwgIoBytes& bytes, std::string* error,
                                     VyDbAuditInfo* audit = nullptr) {
    VySmartPtr<VyDbDatabase> db = bareDatabase();
    VySmartPtr<VyMemoryStream> s = dwgIoStream(bytes);
    try {
      vyDbIoReadDatabase(db.get(), s.get(), false, audit, VyString(), 0);
    } catch (const VyError& e) {
      if (error)
        *error = std::to_string(e.code()) + " " + e.description().toUtf8();
      m_lastCode = e.code();
      return VySmartPtr<VyDbDatabase>();
    }
    return db;
  }

  bool m_ownR18 = false;
  bool m_ownR24 = false;
  int32_t m_lastCode = 0;
};

inline DwgIoBytes pagedReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return DwgIoBytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct PagedDrawingFacts {
  std::set<std::string> layers;
  std::map<std::string, uint32_t> modelSpace;
  // Start and end of every line, centre and radius of every circle, by handle.
  std::map<uint64_t, std::vector<double>> geometry;
};

inline PagedDrawingFacts pagedDrawingFacts(VyDbDatabase* db) {
  PagedDrawingFacts f;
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
