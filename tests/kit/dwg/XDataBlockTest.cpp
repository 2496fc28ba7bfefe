// The extended-data block: walking, writing, resizing and checking its application entries, the
// iterators of one entry, and the release-12 item layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/kit/dwg/DwgIoTestSupport.h"
#include "tests/kit/dxf/DxfLoaderTestSupport.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/objects/VyDbXDataItems.h"
#include "kit/runtime/VyError.h"
#include "kit/database/dictionaries/VyResBuf.h"
#include "kit/dwg/records/VyXDataBlock.h"
#include "kit/dwg/records/VyXDataR12Iterator.h"

namespace {

using XBlockBytes = std::vector<uint8_t>;

VyUInt8Array xblockArray(const XBlockBytes& b) {
  VyUInt8Array a;
  for (uint8_t x : b)
    a.append(x);
  return a;
}

XBlockBytes xblockVector(const VyUInt8Array& a) { return XBlockBytes(a.begin(), a.end()); }

// Writes a named entry with the items at the position.
void xblockWrite(VyXDataBlock& block, uint32_t& position, const char16_t* app,
                 const XBlockBytes& items, VyDbDatabase* db = nullptr) {
  VyXDataAppEntry e;
  e.m_appName = VyString(app);
  e.m_dataSize = uint16_t(items.size());
  e.m_pData = items.empty() ? nullptr : items.data();
  block.writeEntry(position, e, db);
}

class XDataBlock : public DxfLoaderTestRuntime {
protected:
  void SetUp() override {
    DxfLoaderTestRuntime::SetUp();
    m_db = VySmartPtr<VyDbDatabase>(new VyDbDatabase(), kVyRxObjAttach);
    m_db->setHostServices(&m_host);
  }
};

TEST_F(XDataBlock, EntriesAreWrittenAndWalkedInOrder) {
  VyXDataBlock block;
  uint32_t pos = 0;
  xblockWrite(block, pos, u"APP_A", {0x46, 7, 0}); // 1070 = 7
  xblockWrite(block, pos, u"APP_B", {0x02, 1});    // 1002 "}"
  EXPECT_FALSE(block.appsById());
  // name count, name, size, items
  EXPECT_EQ(block.entrySize(0), 2u + 5 + 2 + 3);
  EXPECT_EQ(pos, block.length());

  std::vector<std::string> names;
  std::vector<uint32_t> sizes;
  VyXDataAppEntry e;
  for (uint32_t at = 0; block.nextEntry(at, e);) {
    names.push_back(e.appName().toUtf8());
    sizes.push_back(e.m_dataSize);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"APP_A", "APP_B"}));
  EXPECT_EQ(sizes, (std::vector<uint32_t>{3, 2}));
  EXPECT_EQ(block.entrySize(block.length()), 0u);
}

TEST_F(XDataBlock, AnEntryOfNoDataDisappearsAndTheNextTakesItsPlace) {
  VyXDataBlock block;
  uint32_t pos = 0;
  xblockWrite(block, pos, u"FIRST", {0x46, 1, 0});
  xblockWrite(block, pos, u"SECOND", {0x46, 2, 0});
  uint32_t at = 0;
  xblockWrite(block, at, u"FIRST", {});
  EXPECT_EQ(at, 0u);
  VyXDataAppEntry e;
  ASSERT_TRUE(block.nextEntry(at, e));
  EXPECT_EQ(e.appName(), VyString(u"SECOND"));
  EXPECT_FALSE(block.nextEntry(at, e));
}

TEST_F(XDataBlock, TheFirstWriteDecidesHowApplicationsAreStored) {
  VyXDataBlock byName;
  uint32_t pos = 0;
  xblockWrite(byName, pos, u"ONE", {0x46, 1, 0});
  // A later write with a database still stores the name.
  xblockWrite(byName, pos, u"TWO", {0x46, 2, 0}, m_db.get());
  EXPECT_FALSE(byName.appsById());
  VyXDataAppEntry e;
  uint32_t at = 0;
  ASSERT_TRUE(byName.nextEntry(at, e));
  ASSERT_TRUE(byName.nextEntry(at, e));
  EXPECT_EQ(e.appName(), VyString(u"TWO"));

  // With a database the block stores ids; an application without a record is refused and the
  // block stays as it was.
  VyXDataBlock byId;
  uint32_t p = 0;
  EXPECT_EQ(dwgIoErrorCode([&] {
              xblockWrite(byId, p, u"NOT_REGISTERED", {0x46, 1, 0}, m_db.get());
            }),
            eInvalidRegApp);
  EXPECT_TRUE(byId.appsById());
  EXPECT_EQ(byId.length(), 0u);
  EXPECT_EQ(p, 0u);
}

TEST_F(XDataBlock, AnEntryWithoutANameIsRefusedAndLeavesTheBlockAlone) {
  VyXDataBlock block;
  uint32_t pos = 0;
  xblockWrite(block, pos, u"KEEP", {0x46, 1, 0});
  const XBlockBytes before = xblockVector(block.buffer().m_data);
  uint32_t at = 0;
  EXPECT_EQ(dwgIoErrorCode([&] { xblockWrite(block, at, u"", {0x46, 9, 0}); }), eInvalidRegApp);
  EXPECT_EQ(xblockVector(block.buffer().m_data), before);
}

TEST_F(XDataBlock, RewritingAnEntryFromItsOwnBytesKeepsTheItems) {
  VyXDataBlock block;
  uint32_t pos = 0;
  xblockWrite(block, pos, u"A", {0x46, 5, 0});
  VyXDataAppEntry e;
  uint32_t at = 0;
  ASSERT_TRUE(block.nextEntry(at, e));
  e.m_appName = VyString(u"A_LONGER_NAME");
  uint32_t w = 0;
  block.writeEntry(w, e, nullptr);
  at = 0;
  ASSERT_TRUE(block.nextEntry(at, e));
  EXPECT_EQ(e.appName(), VyString(u"A_LONGER_NAME"));
  EXPECT_EQ(XBlockBytes(e.m_pData, e.m_pData + e.m_dataSize), (XBlockBytes{0x46, 5, 0}));
}

TEST_F(XDataBlock, ResizeMovesTheBytesAfterTheEntry) {
  VyXDataBlock block;
  uint32_t pos = 0;
  xblockWrite(block, pos, u"A", {0x46, 1, 0});
  xblockWrite(block, pos, u"B", {0x46, 2, 0});
  const uint32_t first = block.entrySize(0);
  ASSERT_NE(block.resizeEntry(0, first + 4), nullptr);
  EXPECT_EQ(block.length(), pos + 4);
  // Inserted bytes are at the entry's start: the old entry now begins 4 bytes later.
  EXPECT_EQ(block.entrySize(4), first);
  ASSERT_NE(block.resizeEntry(0, 4), nullptr); // the 4 placeholders form the "entry" now
  EXPECT_EQ(block.resizeEntry(block.length() + 1, 3), nullptr);
  block.resizeEntry(block.length(), 0);
}

TEST_F(XDataBlock, ItemChecksRefuseNegativeCountsAndItemsPastTheEntryEnd) {
  ASSERT_EQ(vyXDataValueKind(1009), kVyXDataKindNone);
  struct Case {
    const char* name;
    bool narrow;
    XBlockBytes items;
    int32_t code; // -1: accepted
  };
  const Case cases[] = {
      {"narrow string", true, {0x00, 2, 0, 30, 'h', 'i', 0x46, 1, 0}, -1},
      {"wide string", false, {0x00, 1, 0, 'h', 0, 0x46, 1, 0}, -1},
      {"narrow negative count", true, {0x00, 0xFE, 0xFF, 30, 'h', 'i'}, 28},
      {"wide negative count", false, {0x00, 0x00, 0x80, 'h', 0}, 28},
      {"narrow count past the end", true, {0x00, 9, 0, 30, 'h'}, 28},
      {"count cut off", true, {0x46, 1, 0, 0x00, 1}, 28},
      {"point past the end", true, {0x0A, 1, 2, 3}, 28},
      {"binary chunk past the end", false, {0x04, 5, 1, 2}, 28},
      {"code without a value", true, {0x09, 0}, 67},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    VyXDataBlock block;
    block.setNarrowStrings(k.narrow);
    uint32_t pos = 0;
    xblockWrite(block, pos, u"APP", k.items);
    // A second entry behind it: the check stops at the entry's own end.
    xblockWrite(block, pos, u"NEXT", {0x46, 1, 0});
    VyXDataAppEntry e;
    uint32_t at = 0;
    ASSERT_TRUE(block.nextEntry(at, e));
    EXPECT_EQ(dwgIoErrorCode([&] { block.checkEntryItems(e); }), k.code);
  }
}

TEST_F(XDataBlock, AnEntryIteratorReadsItsOwnItemsInTheBlocksLayout) {
  for (bool narrow : {true, false}) {
    SCOPED_TRACE(narrow ? "narrow" : "wide");
    VySmartPtr<VyXDataIterator> writer =
        VyXDataIterator::create(narrow ? VyXDataLayout::kStandard : VyXDataLayout::kR21);
    // A write replaces the item at the position; next() moves on to append the next one.
    writer->setString(1000, VyString(u"first"));
    writer->next();
    writer->setInt16(1070, 12);
    const XBlockBytes items = xblockVector(writer->buffer());

    VyXDataBlock block;
    block.setNarrowStrings(narrow);
    uint32_t pos = 0;
    xblockWrite(block, pos, u"APP", items);
    xblockWrite(block, pos, u"OTHER", {0x46, 99, 0});
    VyXDataAppEntry e;
    uint32_t at = 0;
    ASSERT_TRUE(block.nextEntry(at, e));
    VySmartPtr<VyXDataIterator> it = e.newIterator(false);
    ASSERT_FALSE(it->atEnd());
    EXPECT_EQ(it->restype(), 1000);
    EXPECT_EQ(it->getString(), VyString(u"first"));
    it->next();
    EXPECT_EQ(it->getInt16(), 12);
    it->next();
    EXPECT_TRUE(it->atEnd()); // the next entry's items are not this entry's
  }
}

// Texts end at their first zero byte (narrow) or unit (wide), though the item keeps its whole
// count; a header byte holds the code less 1000, so 0xFF is 1255.
TEST_F(XDataBlock, TextsEndAtTheirFirstZeroAndHeaderBytesReachCode1255) {
  struct Case {
    bool narrow;
    XBlockBytes items;
  } cases[] = {
      {true, {0x00, 5, 0, kVyCodePageAnsi1252, 'a', 'b', 0, 'c', 'd', 0xFF}},
      {false, {0x00, 4, 0, 'a', 0, 'b', 0, 0, 0, 'c', 0, 0xFF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.narrow ? "narrow" : "wide");
    VyXDataBlock block;
    block.setNarrowStrings(c.narrow);
    uint32_t pos = 0;
    xblockWrite(block, pos, u"APP", c.items);
    VyXDataAppEntry e;
    uint32_t at = 0;
    ASSERT_TRUE(block.nextEntry(at, e));
    VySmartPtr<VyXDataIterator> it = e.newIterator(false);
    EXPECT_EQ(it->restype(), 1000);
    EXPECT_EQ(it->getString(), VyString(u"ab"));
    it->next();
    ASSERT_FALSE(it->atEnd());
    EXPECT_EQ(it->restype(), 1255);
  }
}

TEST_F(XDataBlock, RegisteredApplicationsAreLookedUpInDatabasesOnly) {
  EXPECT_TRUE(vyDbRegAppIdForName(VyString(u"ACAD"), nullptr).isNull());
  EXPECT_TRUE(vyDbRegAppIdForName(VyString(u"ACAD"), m_db.get()).isNull());
  VySmartPtr<VyResBuf> notADatabase = VyResBuf::createWithType(1);
  EXPECT_THROW(vyDbRegAppIdForName(VyString(u"ACAD"), notADatabase.get()),
               VyError_NotThatKindOfClass);
}

// ---- Release-12 layout
// ----------------------------------------------------------------------------

class XDataBlockR12 : public XDataBlock {
protected:
  void SetUp() override {
    XDataBlock::SetUp();
    m_tables.m_appNames.append(VyString(u"ACAD"));
    m_tables.m_appNames.append(VyString(u"MYAPP"));
    m_tables.m_layerIds.append(VyDbObjectId());
    m_tables.m_layerIds.append(m_db->idForHandle(VyDbHandle(0x10), true));
    m_tables.m_layerIds.append(m_db->idForHandle(VyDbHandle(0x12A4), true));
  }
  VyDwgR12XDataTables m_tables;
};

TEST_F(XDataBlockR12, StringsCarryOneCountByteAndAreCutTo255Bytes) {
  VyDwgR12XDataStackIterator it(VyUInt8Array(), kVyXDataNoEndOffset, &m_tables);
  const std::u16string longText(300, u'x');
  it.setString(1000, VyString(longText.c_str()));
  it.next();
  it.setString(1000, VyString(u"short"));
  it.next();
  it.setString(1002, VyString(u"}"));
  it.next();
  it.setString(1002, VyString(u""));
  const XBlockBytes bytes = xblockVector(it.buffer());
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes[0], 0);
  EXPECT_EQ(bytes[1], 255);
  EXPECT_EQ(bytes.size(), (1 + 1 + 255) + (1 + 1 + 5) + 2 + 2u);

  it.start();
  EXPECT_EQ(it.getString().length(), 255);
  it.next();
  EXPECT_EQ(it.getString(), VyString(u"short"));
  it.next();
  EXPECT_EQ(it.getString(), VyString(u"}"));
  it.next();
  EXPECT_EQ(it.getString(), VyString(u"{"));
  it.next();
  EXPECT_TRUE(it.atEnd());
}

TEST_F(XDataBlockR12, ApplicationsAndLayersAreTableIndexes) {
  struct AppCase {
    const char16_t* name;
    uint8_t index;
  };
  const AppCase apps[] = {{u"MYAPP", 1}, {u"myapp", 0}, {u"ABSENT", 0}, {u"", 0}};
  for (const AppCase& k : apps) {
    SCOPED_TRACE(VyString(k.name).toUtf8());
    VyDwgR12XDataStackIterator it(VyUInt8Array(), kVyXDataNoEndOffset, &m_tables);
    it.setString(1001, VyString(k.name));
    EXPECT_EQ(xblockVector(it.buffer()), (XBlockBytes{1, k.index, 0}));
  }

  VyDwgR12XDataStackIterator it(VyUInt8Array(), kVyXDataNoEndOffset, &m_tables);
  it.setHandle(1003, VyDbHandle(0x12A4));
  it.next();
  it.setHandle(1003, VyDbHandle(0x999)); // unmapped
  it.next();
  it.setHandle(1005, VyDbHandle(0x12A4));
  EXPECT_EQ(xblockVector(it.buffer()),
            (XBlockBytes{3, 2, 0, 3, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0x12, 0xA4}));
  it.start();
  EXPECT_EQ(it.getHandle().value(), 0x12A4u);
  it.next();
  EXPECT_EQ(it.getHandle().value(), 0u);
  it.next();
  EXPECT_EQ(it.getHandle().value(), 0x12A4u);
}

TEST_F(XDataBlockR12, ReadingAnApplicationIndexMarksItUsedAndChecksTheList) {
  VyDwgR12XDataStackIterator it(xblockArray({1, 1, 0, 1, 7, 0}), kVyXDataNoEndOffset, &m_tables);
  EXPECT_EQ(it.getString(), VyString(u"MYAPP"));
  ASSERT_EQ(m_tables.m_appUsed.length(), 2u);
  EXPECT_EQ(m_tables.m_appUsed[1], 1);
  EXPECT_EQ(m_tables.m_appUsed[0], 0);
  it.next();
  EXPECT_EQ(dwgIoErrorCode([&] { it.getString(); }), eInvalidIndex);
}

TEST_F(XDataBlockR12, ACountPastTheEndIsRefused) {
  VyDwgR12XDataStackIterator it(xblockArray({0, 200, 'a', 'b'}), kVyXDataNoEndOffset, &m_tables);
  EXPECT_EQ(dwgIoErrorCode([&] { it.next(); }), eInvalidIndex);
  VyDwgR12XDataStackIterator bounded(xblockArray({1, 1, 0, 0x46, 1, 0}), 2, &m_tables);
  EXPECT_EQ(dwgIoErrorCode([&] { bounded.getString(); }), eInvalidIndex);
}

} // namespace
