// The block table: its two distinguished records, adding records, lookups, iteration, its DWG
// fields, reading its DXF table, its audit, the release-12 names and switching paper space.
#include <gtest/gtest.h>

#include <vector>

#include "tests/kit/database/DbBlockRecordTestSupport.h"

namespace {

using DbBlockTableTest = DbBlkRecFixture;

std::vector<VyDbObjectId> dbBlkTabWalk(VyDbBlockTableIterator* it, bool forward) {
  std::vector<VyDbObjectId> out;
  // Bounded: a table of the tests never holds more than a few records.
  for (int guard = 0; !it->done() && guard < 64; ++guard) {
    out.push_back(it->recordId());
    it->step(forward, true);
  }
  return out;
}

} // namespace

TEST_F(DbBlockTableTest, SpecialNamesAreAlwaysThere) {
  VySmartPtr<VyDbBlockTable> t = table(kVyDbForRead);
  for (const char16_t* name : {u"*Model_Space", u"*MODEL_SPACE", u"*paper_space", u"*Paper_SPACE"})
    EXPECT_TRUE(t->has(VyString(name))) << VyString(name).toUtf8();
  EXPECT_FALSE(t->has(VyString(u"Door")));
  EXPECT_FALSE(t->has(VyDbObjectId()));
}

TEST_F(DbBlockTableTest, SpaceRecordsTakeTheirFieldsOutsideTheList) {
  const VyDbObjectId ms = addBlock(u"*Model_Space");
  const VyDbObjectId ps = addBlock(u"*Paper_Space");
  VySmartPtr<VyDbBlockTable> t = table(kVyDbForRead);
  EXPECT_EQ(t->modelSpaceIdField(), ms);
  EXPECT_EQ(t->paperSpaceIdField(), ps);
  EXPECT_EQ(t->numItems(), 0u);
  EXPECT_TRUE(t->has(ms));
  EXPECT_TRUE(ms.stub()->ownerId().isSameObject(m_tableId));
  t = nullptr;
  // A second model space goes to the list like any other name.
  const VyDbObjectId again = addBlock(u"*Model_Space");
  t = table(kVyDbForRead);
  EXPECT_EQ(t->numItems(), 1u);
  EXPECT_EQ(t->idAt(0), again);
}

TEST_F(DbBlockTableTest, AnonymousRecordsAreNumberedByTheirListPlace) {
  for (const char16_t* name : {u"A", u"B", u"C", u"D", u"E", u"F", u"G"})
    addBlock(name);
  const VyDbObjectId anon = addBlock(u"*U");
  EXPECT_EQ(open(anon, kVyDbForRead)->getName().compare(u"*U7"), 0);
  EXPECT_EQ(open(anon, kVyDbForRead)->keyName().compare(u"*U"), 0);
  EXPECT_TRUE(open(anon, kVyDbForRead)->isAnonymous());
  EXPECT_EQ(table(kVyDbForRead)->getIdByName(VyString(u"*U7")), anon);
  // A second one takes the next number and does not clash.
  const VyDbObjectId next = addBlock(u"*U");
  EXPECT_EQ(open(next, kVyDbForRead)->getName().compare(u"*U8"), 0);
}

TEST_F(DbBlockTableTest, StemWithABarAfterTwoCharactersIsAnonymous) {
  VySmartPtr<VyDbBlockTableRecord> r = newRecord();
  r->setNameAndKeyRaw(VyString(u"*X|Y"), VyString(u"*X|Y"));
  const VyDbObjectId id = table()->add(r.get());
  EXPECT_TRUE(open(id, kVyDbForRead)->isAnonymous());
}

TEST_F(DbBlockTableTest, AddRefusesWhatIsNoNewBlockRecord) {
  EXPECT_EQ(dbBlkRecErrorCode([&] { table()->add(nullptr); }), eInvalidInput);
  const VyDbObjectId anon = addBlock(u"*U");
  VySmartPtr<VyDbBlockTableRecord> listedAgain = open(anon);
  EXPECT_EQ(dbBlkRecErrorCode([&] { table()->add(listedAgain.get()); }), eDuplicateRecordName);
  EXPECT_EQ(dbBlkRecErrorCode([&] { table(kVyDbForRead)->add(newRecord(u"X").get()); }),
            eNotOpenedForWrite);
}

TEST_F(DbBlockTableTest, LookupsOfTheSpaceRecords) {
  const VyDbObjectId ms = addBlock(u"*Model_Space");
  const VyDbObjectId ps = addBlock(u"*Paper_Space");
  // A further layout block is numbered by its list place when it joins the table.
  const VyDbObjectId layout2 = addBlock(u"*Paper_Space1");
  EXPECT_EQ(open(layout2, kVyDbForRead)->getName().compare(u"*Paper_Space0"), 0);
  VySmartPtr<VyDbBlockTable> t = table(kVyDbForRead);
  EXPECT_EQ(t->getIdByName(VyString(u"*model_space")), ms);
  EXPECT_EQ(t->openByName(VyString(u"*PAPER_SPACE"), kVyDbForRead)->objectId(), ps);
  EXPECT_EQ(t->getIdByName(VyString(u"*Paper_Space0")), layout2);
  VySmartPtr<VyDbSymbolTableRecord> byName =
      t->openByName(VyString(u"*Paper_Space0"), kVyDbForRead);
  ASSERT_TRUE(byName);
  EXPECT_EQ(byName->objectId(), layout2);
  EXPECT_FALSE(t->openByName(VyString(u"Missing"), kVyDbForRead));
}

TEST_F(DbBlockTableTest, IterationYieldsSpacesThenTheList) {
  const VyDbObjectId ms = addBlock(u"*Model_Space");
  const VyDbObjectId a = addBlock(u"A");
  const VyDbObjectId b = addBlock(u"B");
  VySmartPtr<VyDbBlockTable> t = table(kVyDbForRead);
  VySmartPtr<VyDbBlockTableIterator> fwd = t->newIterator(true, true);
  EXPECT_EQ(dbBlkTabWalk(fwd.get(), true), (std::vector<VyDbObjectId>{ms, VyDbObjectId(), a, b}));
  VySmartPtr<VyDbBlockTableIterator> back = t->newIterator(false, true);
  EXPECT_EQ(dbBlkTabWalk(back.get(), false), (std::vector<VyDbObjectId>{b, a, VyDbObjectId(), ms}));
  EXPECT_TRUE(back->done());
  EXPECT_TRUE(fwd->seekId(ms));
  EXPECT_EQ(fwd->phase(), 0);
  EXPECT_TRUE(fwd->seekId(b));
  EXPECT_EQ(fwd->recordId(), b);
}

TEST_F(DbBlockTableTest, DwgFieldsCarryTheSpaceIdsAfterTheList) {
  const VyDbObjectId ms = addBlock(u"*Model_Space");
  const VyDbObjectId ps = addBlock(u"*Paper_Space");
  const VyDbObjectId a = addBlock(u"A");
  DbLayerTestDwgStream s(33, kVyDbFileFiler, m_db.get());
  s.openWrite();
  table(kVyDbForRead)->writeDwgFields(&s);
  s.rewind();
  VySmartPtr<VyDbBlockTable> copy(new VyDbBlockTable(), kVyRxObjAttach);
  ASSERT_EQ(copy->readDwgFields(&s), eOk);
  EXPECT_EQ(copy->modelSpaceIdField(), ms);
  EXPECT_EQ(copy->paperSpaceIdField(), ps);
  ASSERT_EQ(copy->numItems(), 1u);
  EXPECT_EQ(copy->idAt(0), a);
}

TEST_F(DbBlockTableTest, DxfTableKeepsTheFirstOfTwoEqualNames) {
  DbLayerTestDxf in(33, kVyDbFileFiler, m_db.get());
  auto record = [&](const char16_t* name) {
    in.s(0, u"BLOCK_RECORD").s(100, u"AcDbSymbolTableRecord").s(100, u"AcDbBlockTableRecord");
    in.s(2, name);
  };
  in.s(100, u"AcDbSymbolTable");
  record(u"*Model_Space");
  record(u"Door");
  record(u"DOOR");
  record(u"");
  in.s(0, u"ENDTAB");
  ASSERT_EQ(table()->readDxf(&in), eOk);
  VySmartPtr<VyDbBlockTable> t = table(kVyDbForRead);
  EXPECT_FALSE(t->modelSpaceIdField().isNull());
  ASSERT_EQ(t->numItems(), 2u);
  EXPECT_FALSE(t->getIdByName(VyString(u"Door")).isNull());
  EXPECT_FALSE(t->getIdByName(VyString(u"$WX_AUDIT_GENERATED_0")).isNull());
  const VyArray<VyString> warnings = m_host.warnings();
  bool duplicate = false;
  bool empty = false;
  for (uint32_t i = 0; i < warnings.length(); ++i) {
    if (warnings[i].find(u"Duplicate record name \"DOOR\" - Ignored") >= 0)
      duplicate = true;
    if (warnings[i].find(u"Record name is empty - $WX_AUDIT_GENERATED_0") >= 0)
      empty = true;
  }
  EXPECT_TRUE(duplicate);
  EXPECT_TRUE(empty);
}

TEST_F(DbBlockTableTest, DxfTableNeedsARecordOrTheEndAfterEachRecord) {
  DbLayerTestDxf in(33, kVyDbFileFiler, m_db.get());
  in.s(100, u"AcDbSymbolTable");
  in.s(0, u"BLOCK_RECORD").s(100, u"AcDbSymbolTableRecord").s(100, u"AcDbBlockTableRecord");
  in.s(2, u"Door").s(100, u"AcDbStray");
  EXPECT_EQ(dbBlkRecErrorCode([&] { table()->readDxf(&in); }), eBadDxfSequence);
}

TEST_F(DbBlockTableTest, AuditRemovesASpaceRecordFromTheList) {
  const VyDbObjectId ms = addBlock(u"*Model_Space");
  addBlock(u"*Paper_Space");
  table()->tableImpl()->m_items.append(ms);
  VyDbAuditInfo fix(true);
  table(kVyDbForRead)->audit(&fix);
  bool reported = false;
  for (uint32_t i = 0; i < fix.messages().length(); ++i)
    if (fix.messages()[i].value.compare(
            u"Duplicate entry of \"*Model_Space\" in BlockRecord Table") == 0)
      reported = true;
  EXPECT_TRUE(reported);
  VySmartPtr<VyDbBlockTable> t = table(kVyDbForRead);
  ASSERT_EQ(t->numItems(), 1u);
  EXPECT_TRUE(t->idAt(0).isNull());
  EXPECT_GE(fix.numFixes(), 1);
}

TEST_F(DbBlockTableTest, AuditCreatesMissingSpacesAndRepairsTheirNames) {
  const VyDbObjectId ms = addBlock(u"*Model_Space");
  m_db->setFileVersion(16);
  VyDbAuditInfo fix(true);
  table(kVyDbForRead)->audit(&fix);
  // Model space is named for release 13 in a release-12 database; paper space is missing.
  bool nameReported = false;
  bool missingReported = false;
  for (uint32_t i = 0; i < fix.messages().length(); ++i) {
    const VyString& v = fix.messages()[i].value;
    if (v.compare(u"\"*Model_Space\" record name \"*Model_Space\"") == 0)
      nameReported = true;
    if (v.compare(u"BlockTableRecord *Paper_Space is missing") == 0)
      missingReported = true;
  }
  EXPECT_TRUE(nameReported);
  EXPECT_TRUE(missingReported);
  VySmartPtr<VyDbBlockTable> t = table(kVyDbForRead);
  EXPECT_FALSE(t->paperSpaceIdField().isNull());
  EXPECT_EQ(open(ms, kVyDbForRead)->getName().compare(u"*Model_Space"), 0);
  EXPECT_EQ(open(t->paperSpaceIdField(), kVyDbForRead)->getName().compare(u"*Paper_Space"), 0);
}

TEST_F(DbBlockTableTest, SwitchingPaperSpacePutsTheFormerBlockInItsPlace) {
  const VyDbObjectId ps = addBlock(u"*Paper_Space");
  addBlock(u"A");
  addBlock(u"B");
  const VyDbObjectId layout = addBlock(u"*Paper_Space2");
  VySmartPtr<VyDbBlockTable> t = table();
  EXPECT_EQ(t->indexOfId(layout), 2);
  vyDbSetPaperSpaceBlock(t.get(), layout);
  EXPECT_EQ(t->paperSpaceIdField(), layout);
  EXPECT_EQ(t->idAt(2), ps);
  EXPECT_EQ(open(ps, kVyDbForRead)->getName().compare(u"*Paper_Space2"), 0);
  EXPECT_EQ(open(layout, kVyDbForRead)->getName().compare(u"*Paper_Space"), 0);
  EXPECT_EQ(dbBlkRecErrorCode([&] { vyDbSetPaperSpaceBlock(t.get(), m_tableId); }),
            eInvalidDrawing);
}

TEST_F(DbBlockTableTest, Release12DxfPreparationRenamesTheSpaces) {
  const VyDbObjectId ms = addBlock(u"*Model_Space");
  const VyDbObjectId ps = addBlock(u"*Paper_Space");
  const VyDbObjectId stray = addBlock(u"$MODEL_SPACE");
  table()->prepareForOlderSave(1, 16);
  EXPECT_TRUE(stray.isErased());
  EXPECT_EQ(open(ms, kVyDbForRead)->getName().compare(u"$MODEL_SPACE"), 0);
  EXPECT_EQ(open(ps, kVyDbForRead)->getName().compare(u"$PAPER_SPACE"), 0);
  VySmartPtr<VyDbBlockTable> t = table(kVyDbForRead);
  EXPECT_EQ(t->getIdByName(VyString(u"$MODEL_SPACE")), ms);
  EXPECT_TRUE(t->openByName(VyString(u"$MODEL_SPACE"), kVyDbForRead).get() == nullptr);
}

TEST_F(DbBlockTableTest, RecordPositionsNumberWaitingNames) {
  addBlock(u"A");
  VySmartPtr<VyDbBlockTableRecord> r = newRecord();
  r->setNameForVersion(VyString(u"*X"), 33);
  const VyDbObjectId id = table()->add(r.get());
  r = nullptr;
  open(id)->setNameAndKeyRaw(VyString(u"*X"), VyString(u"*X"));
  table()->updateRecordPositions();
  EXPECT_EQ(open(id, kVyDbForRead)->getName().compare(u"*X1"), 0);
}
