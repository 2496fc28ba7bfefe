// The dimension style table's DWG record is read whole from real drawings (no "improperly read"
// warning for it), and its fields survive a write and a read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/kit/dwg/R2004LoaderTestSupport.h"
#include "tests/support/FixtureDrawings.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/filers/VyDbCopyFiler.h"
#include "kit/database/tables/VyDbSymbolTables.h"

namespace {

class TableControlHost : public VyDbHostAppServices {
public:
  std::vector<std::string> warnings;
  void warning(const VyString& text) override { warnings.push_back(text.toUtf8()); }
};

class DwgTableControlReadTest : public PagedLoaderRuntime {
protected:
  VySmartPtr<VyDbDatabase> loadFixture(const std::string& relative) {
    VySmartPtr<VyDbDatabase> db(new VyDbDatabase(), kVyRxObjAttach);
    db->setHostServices(&m_recorder);
    VySmartPtr<VyMemoryStream> s = dwgIoStream(pagedReadFile(fixtureDrawing(relative)));
    vyDbIoReadDatabase(db.get(), s.get(), false, nullptr, VyString(), 0);
    return db;
  }
  // Whether a warning says the record of the handle (hex, upper case) was not read whole.
  bool improperlyRead(const std::string& handle) const {
    const std::string text = "improperly read (handle " + handle + ")";
    for (const std::string& w : m_recorder.warnings)
      if (w.find(text) != std::string::npos)
        return true;
    return false;
  }
  TableControlHost m_recorder;
};

TEST_F(DwgTableControlReadTest, DimStyleTableReadWholeFromRealDrawings) {
  // The 2000 file lists its two dimension styles again after the records, as DXF files of that
  // age do with groups 71 and 340; the 2018 file lists none there.
  const struct {
    const char* file;
    std::vector<std::string> records;
    std::vector<std::string> kept;
  } cases[] = {
      {"2000/Line.dwg", {"27", "E1"}, {"27", "E1"}},
      {"2018/Line.dwg", {"27", "E1"}, {}},
      {"r14/v.dwg", {"36"}, {}}, // release 14: no list after the records
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    m_recorder.warnings.clear();
    VySmartPtr<VyDbDatabase> db = loadFixture(c.file);
    VySmartPtr<VyDbObject> obj = db->dimStyleTableId().openOrThrow(kVyDbForRead);
    VyDbDimStyleTable* table = VyDbDimStyleTable::cast(obj.get());
    ASSERT_NE(table, nullptr);
    EXPECT_FALSE(improperlyRead(table->objectId().handle().ascii().toUtf8()));
    std::vector<std::string> records, kept;
    for (uint32_t i = 0; i < table->numItems(); ++i)
      records.push_back(table->idAt(uint16_t(i)).handle().ascii().toUtf8());
    for (const VyDbObjectId& id : table->keptIds())
      kept.push_back(id.handle().ascii().toUtf8());
    EXPECT_EQ(records, c.records);
    EXPECT_EQ(kept, c.kept);
  }
}

TEST_F(DwgTableControlReadTest, DimStyleTableKeptIdsRoundTrip) {
  VySmartPtr<VyDbDatabase> db = loadFixture("2000/Line.dwg");
  VySmartPtr<VyDbObject> obj = db->dimStyleTableId().openOrThrow(kVyDbForWrite);
  VyDbDimStyleTable* table = VyDbDimStyleTable::cast(obj.get());
  ASSERT_NE(table, nullptr);

  const VyDbObjectId extras[] = {db->modelSpaceId(), db->layerTableId()};
  // Reads the filer from its start: it must be used up, and the extra ids come back in order.
  auto readBack = [&](VyDbDwgCopyFiler& filer) {
    const int64_t end = filer.tell();
    filer.rewind();
    ASSERT_EQ(table->readDwgFields(&filer), eOk);
    EXPECT_EQ(filer.tell(), end);
    ASSERT_EQ(table->keptIds().length(), 2u);
    EXPECT_EQ(table->keptIds()[0], extras[0]);
    EXPECT_EQ(table->keptIds()[1], extras[1]);
    EXPECT_EQ(table->numItems(), 2u);
  };

  // A list as a file gives it: the record list, then a one-byte count and its hard pointers.
  VyStaticRxObject<VyDbDwgCopyFiler> hand;
  hand.setDatabase(db.get());
  table->VyDbSymbolTable::writeDwgFields(&hand);
  hand.writeUInt8(2);
  for (const VyDbObjectId& id : extras)
    hand.writeHardPointerId(id);
  readBack(hand);

  // Written and read again, the same fields come back.
  VyStaticRxObject<VyDbDwgCopyFiler> copy;
  copy.setDatabase(db.get());
  table->writeDwgFields(&copy);
  readBack(copy);
}

} // namespace
