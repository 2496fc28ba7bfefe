// Block records of a later-release DXF file keep the names and handles the file gives them:
// numbered anonymous names ("*D3", "*Paper_Space0") are not numbered a second time, and the
// BLOCK entries that follow find their records instead of making new ones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/kit/dxf/DxfLoaderTestSupport.h"
#include "kit/database/tables/VyDbSymbolTable.h"

namespace {

struct DxfTwinFixBlock {
  const char* handle;
  const char* name;
  int lines; // entities in the block
};

// Handles of the entities of a block: the block's handle followed by the entity's number.
std::string dxfTwinFixEntityHandle(const DxfTwinFixBlock& b, int i) {
  return std::string(b.handle) + std::to_string(i + 1);
}

// Layout blocks carry a "*" but not the anonymous flag.
bool dxfTwinFixIsAnonymous(const std::string& name) {
  return name[0] == '*' && name.rfind("*Model_Space", 0) != 0 && name.rfind("*Paper_Space", 0) != 0;
}

DxfLoaderItems dxfTwinFixFile(const std::vector<DxfTwinFixBlock>& blocks) {
  DxfLoaderItems items = {{0, "SECTION"},
                          {2, "HEADER"},
                          {9, "$ACADVER"},
                          {1, "AC1015"},
                          {9, "$HANDSEED"},
                          {5, "9000"},
                          {0, "ENDSEC"},
                          {0, "SECTION"},
                          {2, "TABLES"},
                          {0, "TABLE"},
                          {2, "BLOCK_RECORD"},
                          {5, "1"},
                          {330, "0"},
                          {100, "AcDbSymbolTable"},
                          {70, std::to_string(blocks.size())}};
  for (const DxfTwinFixBlock& b : blocks)
    dxfLoaderAppend(items, {{0, "BLOCK_RECORD"},
                            {5, b.handle},
                            {330, "1"},
                            {100, "AcDbSymbolTableRecord"},
                            {100, "AcDbBlockTableRecord"},
                            {2, b.name}});
  dxfLoaderAppend(items, {{0, "ENDTAB"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "BLOCKS"}});
  for (const DxfTwinFixBlock& b : blocks) {
    const std::string owner = b.handle;
    dxfLoaderAppend(items, {{0, "BLOCK"},
                            {5, owner + "A"},
                            {330, owner},
                            {100, "AcDbEntity"},
                            {8, "0"},
                            {100, "AcDbBlockBegin"},
                            {2, b.name},
                            {70, dxfTwinFixIsAnonymous(b.name) ? "1" : "0"},
                            {10, "0"},
                            {20, "0"},
                            {30, "0"},
                            {3, b.name},
                            {1, ""}});
    for (int i = 0; i < b.lines; ++i)
      dxfLoaderAppend(items, {{0, "LINE"},
                              {5, dxfTwinFixEntityHandle(b, i)},
                              {330, owner},
                              {100, "AcDbEntity"},
                              {8, "0"},
                              {100, "AcDbLine"},
                              {10, "0"},
                              {20, "0"},
                              {30, "0"},
                              {11, std::to_string(i + 1)},
                              {21, "0"},
                              {31, "0"}});
    dxfLoaderAppend(items, {{0, "ENDBLK"},
                            {5, owner + "B"},
                            {330, owner},
                            {100, "AcDbEntity"},
                            {8, "0"},
                            {100, "AcDbBlockEnd"}});
  }
  dxfLoaderAppend(items,
                  {{0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}, {0, "ENDSEC"}, {0, "EOF"}});
  return items;
}

class DxfTwinFixBlockNamesTest : public DxfLoaderTestRuntime {
protected:
  // Name and handle of every record of the block table, in table order.
  std::vector<std::pair<std::string, uint64_t>> records() {
    std::vector<std::pair<std::string, uint64_t>> out;
    VySmartPtr<VyDbObject> obj = m_db->blockTableId().openOrThrow(kVyDbForRead);
    VyDbBlockTable* table = VyDbBlockTable::cast(obj.get());
    if (!table)
      return out;
    for (VySmartPtr<VyDbSymbolTableIterator> it = table->createIterator(); !it->done();
         it->step()) {
      VySmartPtr<VyDbObject> rec = it->recordId().openOrThrow(kVyDbForRead);
      VyDbBlockTableRecord* block = VyDbBlockTableRecord::cast(rec.get());
      if (block)
        out.emplace_back(block->getName().toUtf8(), block->objectId().handle().value());
    }
    return out;
  }
};

TEST_F(DxfTwinFixBlockNamesTest, NumberedNamesAndHandlesStayAsStored) {
  const std::vector<DxfTwinFixBlock> blocks = {
      {"1F", "*Model_Space", 0}, {"1B", "*Paper_Space", 0}, {"23", "*Paper_Space0", 0},
      {"47", "*D3", 3},          {"52", "*U12", 1},         {"60", "DOOR", 2},
      {"61", "*T7", 0}};
  ASSERT_TRUE(loadOk(dxfLoaderText(dxfTwinFixFile(blocks))));

  // No record is made anew: the table holds exactly the file's records.
  std::vector<std::pair<std::string, uint64_t>> expected;
  for (const DxfTwinFixBlock& b : blocks)
    expected.emplace_back(b.name, std::stoull(b.handle, nullptr, 16));
  std::vector<std::pair<std::string, uint64_t>> actual = records();
  std::sort(expected.begin(), expected.end());
  std::sort(actual.begin(), actual.end());
  EXPECT_EQ(actual, expected);

  const struct {
    const char16_t* name;
    const char16_t* key;
    bool anonymous;
  } cases[] = {{u"*Paper_Space0", u"*Paper_Space", false},
               {u"*D3", u"*D", true},
               {u"*U12", u"*U", true},
               {u"*T7", u"*T", true},
               {u"DOOR", u"DOOR", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(VyString(c.name).toUtf8());
    VySmartPtr<VyDbBlockTableRecord> rec = block(c.name);
    ASSERT_FALSE(rec.isNull());
    EXPECT_EQ(rec->getName().compare(c.name), 0) << rec->getName().toUtf8();
    // The stem the table sorts anonymous names by, as a DWG file's reader leaves it.
    EXPECT_EQ(rec->keyName().compare(c.key), 0) << rec->keyName().toUtf8();
    EXPECT_FALSE(rec->hasNumberedName());
    EXPECT_EQ(rec->isAnonymous(), c.anonymous);
  }

  // Each block's entities and its begin and end belong to the record of the file's handle.
  for (const DxfTwinFixBlock& b : blocks) {
    SCOPED_TRACE(b.name);
    const VyDbObjectId recordId = m_db->idForHandle(VyDbHandle(std::stoull(b.handle, nullptr, 16)));
    VySmartPtr<VyDbObject> obj = recordId.openOrThrow(kVyDbForRead);
    VyDbBlockTableRecord* rec = VyDbBlockTableRecord::cast(obj.get());
    ASSERT_NE(rec, nullptr);
    std::vector<uint64_t> handles;
    for (VySmartPtr<VyDbObjectIterator> it = rec->newIterator(); !it->done(); it->step()) {
      VySmartPtr<VyDbEntity> entity = it->entity();
      ASSERT_FALSE(entity.isNull());
      EXPECT_EQ(entity->ownerId(), recordId);
      handles.push_back(entity->objectId().handle().value());
    }
    std::vector<uint64_t> wanted;
    for (int i = 0; i < b.lines; ++i)
      wanted.push_back(std::stoull(dxfTwinFixEntityHandle(b, i), nullptr, 16));
    EXPECT_EQ(handles, wanted);
    if (std::string(b.name) != "*Model_Space" && std::string(b.name) != "*Paper_Space") {
      EXPECT_EQ(rec->blockBeginId().handle().value(),
                std::stoull(std::string(b.handle) + "A", nullptr, 16));
      EXPECT_EQ(rec->blockEndId().handle().value(),
                std::stoull(std::string(b.handle) + "B", nullptr, 16));
    }
  }
  // Nothing had to be repaired on the way.
  EXPECT_EQ(m_host.warnings().length(), 0u);
}

// A numbered layout block listed before the paper space itself shares its stem but does not take
// its place.
TEST_F(DxfTwinFixBlockNamesTest, NumberedLayoutBlockBeforeThePaperSpaceStaysOrdinary) {
  const std::vector<DxfTwinFixBlock> blocks = {
      {"1F", "*Model_Space", 0}, {"23", "*Paper_Space0", 1}, {"1B", "*Paper_Space", 0}};
  ASSERT_TRUE(loadOk(dxfLoaderText(dxfTwinFixFile(blocks))));
  VySmartPtr<VyDbObject> obj = m_db->blockTableId().openOrThrow(kVyDbForRead);
  VyDbBlockTable* table = VyDbBlockTable::cast(obj.get());
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->paperSpaceIdField().handle().value(), 0x1Bu);
  EXPECT_EQ(table->modelSpaceIdField().handle().value(), 0x1Fu);
  obj = nullptr;
  std::vector<std::pair<std::string, uint64_t>> actual = records();
  std::sort(actual.begin(), actual.end());
  EXPECT_EQ(actual, (std::vector<std::pair<std::string, uint64_t>>{
                        {"*Model_Space", 0x1F}, {"*Paper_Space", 0x1B}, {"*Paper_Space0", 0x23}}));
  VySmartPtr<VyDbBlockTableRecord> layout = block(u"*Paper_Space0");
  ASSERT_FALSE(layout.isNull());
  EXPECT_EQ(layout->objectId().handle().value(), 0x23u);
}

// A record whose name another record of the table already holds is the only one that does not
// keep its name: it is reported and left out, and the first record stays as it was.
TEST_F(DxfTwinFixBlockNamesTest, RepeatedNumberedNameKeepsTheFirstRecord) {
  const std::vector<DxfTwinFixBlock> blocks = {
      {"1F", "*Model_Space", 0}, {"1B", "*Paper_Space", 0}, {"47", "*D3", 1}, {"48", "*d3", 0}};
  DxfLoaderItems items = dxfTwinFixFile(blocks);
  // The second record's BLOCK entry is left out: only its table record repeats the name.
  for (size_t i = 0; i + 1 < items.size(); ++i) {
    if (items[i].first == 0 && items[i].second == "BLOCK" && items[i + 1].second == "48A") {
      size_t end = i + 1;
      while (!(items[end].first == 0 && items[end].second == "ENDBLK"))
        ++end;
      end += 6; // the ENDBLK entry's groups
      items.erase(items.begin() + static_cast<std::ptrdiff_t>(i),
                  items.begin() + static_cast<std::ptrdiff_t>(end));
      break;
    }
  }
  ASSERT_TRUE(loadOk(dxfLoaderText(items)));
  std::vector<std::pair<std::string, uint64_t>> actual = records();
  std::sort(actual.begin(), actual.end());
  EXPECT_EQ(actual, (std::vector<std::pair<std::string, uint64_t>>{
                        {"*D3", 0x47}, {"*Model_Space", 0x1F}, {"*Paper_Space", 0x1B}}));
  EXPECT_GE(m_host.warnings().length(), 1u);
  VySmartPtr<VyDbBlockTableRecord> rec = block(u"*D3");
  ASSERT_FALSE(rec.isNull());
  EXPECT_EQ(rec->objectId().handle().value(), 0x47u);
}

} // namespace
