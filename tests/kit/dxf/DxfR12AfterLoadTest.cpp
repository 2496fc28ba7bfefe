// A release-12 DXF drawing gets the after-load step of every entity of every block, as a later
// release does: the steps that apply to an older drawing check the release themselves.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/FixtureDrawings.h"
#include "tests/tools/drawing-dump/DrawingDump.h"
#include "kit/database/blocks/VyDbBlockTable.h"
#include "kit/database/blocks/VyDbBlockTableRecord.h"
#include "kit/database/blocks/VyDbObjectIterator.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbHeaderValueTypes.h"
#include "kit/database/objects/VyDbEntity.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/runtime/VyError.h"

namespace {

struct DxfAfterLoadCounts {
  int entities = 0;
  int restored = 0;
  int modelSpace = 0;
};

// Every entity of every block, and how many of them went through their after-load step.
DxfAfterLoadCounts dxfAfterLoadCounts(VyDbDatabase* db) {
  DxfAfterLoadCounts counts;
  VySmartPtr<VyDbBlockTable> table(db->blockTableId().openOrThrow(kVyDbForRead));
  for (VySmartPtr<VyDbSymbolTableIterator> it = table->newIterator(); !it->done(); it->step()) {
    VySmartPtr<VyDbBlockTableRecord> block(it->recordId().openOrThrow(kVyDbForRead));
    const bool model = it->recordId() == db->modelSpaceId();
    for (VySmartPtr<VyDbObjectIterator> e = block->newIterator(); !e->done(); e->step()) {
      ++counts.entities;
      if (model)
        ++counts.modelSpace;
      const VyDbStub* stub = e->objectId().stub();
      if (stub && stub->hasFlags(VyDbStub::kRestoredAfterOlderLoad))
        ++counts.restored;
    }
  }
  return counts;
}

class DxfR12AfterLoadTest : public ::testing::TestWithParam<const char*> {};

TEST_P(DxfR12AfterLoadTest, EveryEntityOfEveryBlockGetsItsStep) {
  const std::filesystem::path path = fixtureDrawing(GetParam());
  ASSERT_FALSE(path.empty());
  DrawingDumpKit kit;
  VySmartPtr<VyDbDatabase> db = drawingDumpLoad(path.string());
  const DxfAfterLoadCounts counts = dxfAfterLoadCounts(db.get());
  ASSERT_GT(counts.modelSpace, 0);
  ASSERT_GT(counts.entities, counts.modelSpace); // blocks beside model space hold entities too
  EXPECT_EQ(counts.restored, counts.entities);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DxfR12AfterLoadTest,
                         ::testing::Values("r11/entities-2d.dxf", "r11/entities-3d.dxf",
                                           "2000/entities-2d.dxf"));

// The entity step takes its round-trip extended data back in a release-12 drawing as well: the
// lineweight kept under "ACAD" becomes the line's own and the extended data goes.
TEST(DxfR12AfterLoadBytesTest, ModelSpaceLineTakesBackItsRoundTripData) {
  const std::string text = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n"
                           "0\nSECTION\n2\nENTITIES\n"
                           "0\nLINE\n8\n0\n10\n0.0\n20\n0.0\n30\n0.0\n11\n1.0\n21\n1.0\n31\n0.0\n"
                           "1001\nACAD\n1000\nRTLwPs\n1070\n137\n"
                           "0\nENDSEC\n0\nEOF\n";
  DrawingDumpKit kit;
  VySmartPtr<VyDbDatabase> db = drawingDumpLoadBytes(text);
  VySmartPtr<VyDbBlockTableRecord> model(db->modelSpaceId().openOrThrow(kVyDbForRead));
  VySmartPtr<VyDbObjectIterator> it = model->newIterator();
  ASSERT_FALSE(it->done());
  VySmartPtr<VyDbEntity> line(it->objectId().openOrThrow(kVyDbForRead));
  EXPECT_NE(line->lineWeight(), int32_t(VyDb::kLnWtByLayer));
  EXPECT_FALSE(line->hasXData(VyString(u"ACAD")));
}

} // namespace
