// The draw-order table: the order built from the pairs and the block's entities, the iterator in
// drawing order, reordering, the DWG and DXF forms and the audit.
#include <gtest/gtest.h>

#include <vector>

#include "kit/database/blocks/VyDbIndex.h"
#include "kit/database/blocks/VyDbObjectIterator.h"
#include "kit/database/blocks/VyDbSortentsTable.h"
#include "kit/database/blocks/VyDbSortentsTableImpl.h"
#include "kit/runtime/VyResult.h"
#include "tests/kit/database/DbBlockRecordTestSupport.h"
#include "tests/kit/database/DbObjectFilingTestSupport.h"

namespace {

using DbSortIds = std::vector<VyDbObjectId>;

class DbSortentsTest : public DbBlkRecFixture {
protected:
  void SetUp() override {
    DbBlkRecFixture::SetUp();
    m_block = addBlock(u"Sorted");
    for (int i = 0; i < 4; ++i)
      m_e[i] = addEntity(m_block);
    m_table = open(m_block)->sortentsTable(true)->objectId();
  }

  VySmartPtr<VyDbSortentsTable> sortTable(VyDbOpenMode mode = kVyDbForWrite) {
    VySmartPtr<VyDbObject> obj = m_table.openOrThrow(mode);
    return VySmartPtr<VyDbSortentsTable>(VyDbSortentsTable::cast(obj.get()));
  }
  static uint64_t handleOf(const VyDbObjectId& id) { return id.getHandleRef().value(); }
  // Gives the table pairs through its DXF reader.
  void givePairs(const std::vector<std::pair<VyDbObjectId, uint64_t>>& pairs) {
    DbDxfRecorder in;
    in.add(100).text = VyString(u"AcDbSortentsTable");
    in.add(330).id = m_block;
    for (const auto& p : pairs) {
      in.add(331).id = p.first;
      in.add(5).integer = int64_t(p.second);
    }
    ASSERT_EQ(sortTable()->readDxfFields(&in), eOk);
  }
  // The working order (ids only).
  DbSortIds order() {
    VyArray<VyDbSortEntry> entries;
    sortTable(kVyDbForRead)->getSortEntries(entries);
    DbSortIds ids;
    for (uint32_t i = 0; i < entries.length(); ++i)
      ids.push_back(entries[i].entity);
    return ids;
  }
  // What the block's draw-order iterator walks.
  DbSortIds walked(bool skipErased = true) {
    DbSortIds ids;
    VySmartPtr<VyDbBlockTableRecord> r = open(m_block, kVyDbForRead);
    VySmartPtr<VyDbObjectIterator> it = r->createIteratorInDrawOrder(true, skipErased, true);
    for (; !it->done(); it->step(true, skipErased))
      ids.push_back(it->objectId());
    return ids;
  }
  static VyArray<VyDbObjectId> idArray(const DbSortIds& ids) {
    VyArray<VyDbObjectId> a;
    for (const VyDbObjectId& id : ids)
      a.append(id);
    return a;
  }
  // The pairs the DWG writer files, as (entity, sort handle).
  std::vector<std::pair<uint64_t, uint64_t>> dwgPairs(VyDbFilerKind kind, int32_t* countOut) {
    DbFilingTestStream st;
    st.m_db = m_db.get();
    st.m_kind = kind;
    st.openWrite();
    sortTable(kVyDbForRead)->VyDbSortentsTable::writeDwgFields(&st);
    VyArray<uint8_t> bytes = st.closeWrite();
    // Read back past the common part with a second table.
    VySmartPtr<VyDbSortentsTable> probe(new VyDbSortentsTable(), kVyRxObjAttach);
    DbFilingTestStream in;
    in.m_db = m_db.get();
    in.m_kind = kind;
    in.openReadBytes(bytes);
    probe->VyDbObject::readDwgFields(&in);
    *countOut = in.readInt32();
    in.readSoftPointerId();
    std::vector<std::pair<uint64_t, uint64_t>> pairs;
    for (int32_t i = 0; i < *countOut; ++i) {
      const uint64_t sh = in.readDbHandle().value();
      pairs.emplace_back(handleOf(in.readSoftPointerId()), sh);
    }
    return pairs;
  }

  VyDbObjectId m_block;
  VyDbObjectId m_e[4];
  VyDbObjectId m_table;
};

} // namespace

TEST_F(DbSortentsTest, ATableWithoutPairsOrdersByOwnHandleNotByListOrder) {
  // A second block whose list holds a newer entity before an older one.
  const VyDbObjectId other = addBlock(u"Other");
  const VyDbObjectId newer = addEntity(other);
  VyArray<VyDbObjectId> move;
  move.append(m_e[1]);
  ASSERT_EQ(open(other)->assumeOwnershipOf(move), eOk);
  ASSERT_EQ(listed(other), (DbSortIds{newer, m_e[1]}));
  VySmartPtr<VyDbSortentsTable> t = open(other)->sortentsTable(true);
  t = nullptr;
  DbSortIds ids;
  VySmartPtr<VyDbObjectIterator> it =
      open(other, kVyDbForRead)->createIteratorInDrawOrder(true, true, true);
  for (; !it->done(); it->step())
    ids.push_back(it->objectId());
  EXPECT_EQ(ids, (DbSortIds{m_e[1], newer}));
}

TEST_F(DbSortentsTest, SortHandlesPlaceEntitiesAndTiesKeepTheirRules) {
  // e0 takes e2's handle: e2 (own handle) is drawn first, then e0. e1 and e3 share e3's handle
  // + 100 in the order they were given it.
  const uint64_t late = handleOf(m_e[3]) + 100;
  givePairs({{m_e[0], handleOf(m_e[2])}, {m_e[3], late}, {m_e[1], late}});
  EXPECT_EQ(order(), (DbSortIds{m_e[2], m_e[0], m_e[3], m_e[1]}));
  EXPECT_EQ(walked(), (DbSortIds{m_e[2], m_e[0], m_e[3], m_e[1]}));
}

TEST_F(DbSortentsTest, PairsOfEntitiesOutsideTheBlockAreNotDrawnButStayFiled) {
  const VyDbObjectId stranger = dbFilingAddPlain(m_db.get());
  givePairs({{stranger, 1}, {m_e[0], handleOf(m_e[3]) + 1}});
  EXPECT_EQ(order(), (DbSortIds{m_e[1], m_e[2], m_e[3], m_e[0]}));
  int32_t count = 0;
  const auto pairs = dwgPairs(kVyDbFileFiler, &count);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(pairs[0].first,
            handleOf(m_e[0]) < handleOf(stranger) ? handleOf(m_e[0]) : handleOf(stranger));
}

TEST_F(DbSortentsTest, IteratorSkipsErasedEntitiesOnlyWhenAsked) {
  {
    VySmartPtr<VyDbObject> e = m_e[1].openOrThrow(kVyDbForWrite);
    ASSERT_EQ(e->setErased(true), eOk);
  }
  EXPECT_EQ(walked(true), (DbSortIds{m_e[0], m_e[2], m_e[3]}));
  EXPECT_EQ(walked(false), (DbSortIds{m_e[0], m_e[1], m_e[2], m_e[3]}));
  EXPECT_EQ(order().size(), 4u);
  VyArray<VyDbObjectId> full;
  sortTable(kVyDbForRead)->getFullDrawOrder(full);
  EXPECT_EQ(full.length(), 3u);
}

TEST_F(DbSortentsTest, IteratorGoesBackwardsSeeksAndOpensEntities) {
  VySmartPtr<VyDbSortentsTable> t = sortTable(kVyDbForRead);
  VySmartPtr<VyDbBlockTableRecord> r = open(m_block, kVyDbForRead);
  VySmartPtr<VyDbObjectIterator> it = t->newIterator(r.get(), false, true);
  DbSortIds back;
  for (; !it->done(); it->step(false, true))
    back.push_back(it->objectId());
  EXPECT_EQ(back, (DbSortIds{m_e[3], m_e[2], m_e[1], m_e[0]}));
  it->step(false, true); // nothing before the first
  EXPECT_TRUE(it->done());
  it->start(true, true);
  EXPECT_TRUE(it->seekObjectId(m_e[2]));
  EXPECT_TRUE(it->objectId().isSameObject(m_e[2]));
  VySmartPtr<VyDbEntity> e = it->entity();
  ASSERT_TRUE(e);
  EXPECT_TRUE(e->objectId().isSameObject(m_e[2]));
  EXPECT_TRUE(it->seekObjectId(VyDbObjectId()));
  EXPECT_TRUE(it->objectId().isSameObject(m_e[0]));
}

TEST_F(DbSortentsTest, BackwardIteratorOverAnEmptyBlockIsAnInvalidIndex) {
  const VyDbObjectId empty = addBlock(u"Empty");
  VySmartPtr<VyDbSortentsTable> t = open(empty)->sortentsTable(true);
  VySmartPtr<VyDbBlockTableRecord> r = open(empty, kVyDbForRead);
  EXPECT_EQ(dbObjTestErrorCode([&] { t->newIterator(r.get(), false, true); }), eInvalidIndex);
  VySmartPtr<VyDbObjectIterator> forward = t->newIterator(r.get(), true, true);
  EXPECT_TRUE(forward->done());
}

TEST_F(DbSortentsTest, MoveAboveAndBelowPlaceTheIdsNextToTheTargetInArrayOrder) {
  const VyDbObjectId extra = addEntity(m_block);
  // Order: e0 e1 e2 e3 extra.
  sortTable()->moveBelow(idArray({m_e[0], m_e[3]}), m_e[2]);
  EXPECT_EQ(order(), (DbSortIds{m_e[1], m_e[0], m_e[3], m_e[2], extra}));
  sortTable()->moveAbove(idArray({m_e[0], m_e[1]}), extra);
  EXPECT_EQ(order(), (DbSortIds{m_e[3], m_e[2], extra, m_e[0], m_e[1]}));
  // Ids outside the order are passed over.
  const VyDbObjectId stranger = dbFilingAddPlain(m_db.get());
  sortTable()->moveBelow(idArray({stranger, m_e[1]}), m_e[3]);
  EXPECT_EQ(order(), (DbSortIds{m_e[1], m_e[3], m_e[2], extra, m_e[0]}));
}

TEST_F(DbSortentsTest, MovesRefuseAnEmptyArrayOrATargetOutsideTheOrder) {
  const VyDbObjectId stranger = dbFilingAddPlain(m_db.get());
  VySmartPtr<VyDbSortentsTable> t = sortTable();
  EXPECT_EQ(dbObjTestErrorCode([&] { t->moveAbove(VyArray<VyDbObjectId>(), m_e[0]); }),
            eInvalidInput);
  EXPECT_EQ(dbObjTestErrorCode([&] { t->moveBelow(idArray({m_e[0]}), stranger); }), eInvalidInput);
  EXPECT_EQ(dbObjTestErrorCode([&] { t->moveToTop(VyArray<VyDbObjectId>()); }), eInvalidInput);
  t = nullptr;
  EXPECT_EQ(dbObjTestErrorCode([&] { sortTable(kVyDbForRead)->moveToTop(idArray({m_e[0]})); }),
            eNotOpenedForWrite);
}

TEST_F(DbSortentsTest, MoveToTopAndBottom) {
  sortTable()->moveToTop(idArray({m_e[1], m_e[0]}));
  EXPECT_EQ(order(), (DbSortIds{m_e[2], m_e[3], m_e[1], m_e[0]}));
  sortTable()->moveToBottom(idArray({m_e[0]}));
  EXPECT_EQ(order(), (DbSortIds{m_e[0], m_e[2], m_e[3], m_e[1]}));
  // Every entity of the block: nothing changes.
  sortTable()->moveToTop(idArray({m_e[3], m_e[1], m_e[0], m_e[2]}));
  EXPECT_EQ(order(), (DbSortIds{m_e[0], m_e[2], m_e[3], m_e[1]}));
  // The new order is filed as pairs and survives dropping the working order.
  sortTable()->dropWorkingOrder();
  EXPECT_EQ(walked(), (DbSortIds{m_e[0], m_e[2], m_e[3], m_e[1]}));
}

TEST_F(DbSortentsTest, SwapThenRelativeOrderReflectsTheExchange) {
  sortTable()->swapOrder(m_e[0], m_e[2]);
  EXPECT_EQ(order(), (DbSortIds{m_e[2], m_e[1], m_e[0], m_e[3]}));
  VyArray<VyDbObjectId> rel = idArray({m_e[0], m_e[2]});
  sortTable(kVyDbForRead)->getRelativeDrawOrder(rel);
  EXPECT_TRUE(rel[0].isSameObject(m_e[2]));
  EXPECT_TRUE(rel[1].isSameObject(m_e[0]));
  // An entity of no block finds no place: the order stays as it is.
  const VyDbObjectId stranger = dbFilingAddPlain(m_db.get());
  sortTable()->swapOrder(stranger, m_e[3]);
  EXPECT_EQ(order().size(), 4u);
}

TEST_F(DbSortentsTest, SetRelativeDrawOrderDealsThePlacesAndRefusesUnknownKeys) {
  sortTable()->setRelativeDrawOrder(idArray({m_e[3], m_e[1]}));
  EXPECT_EQ(order(), (DbSortIds{m_e[0], m_e[3], m_e[2], m_e[1]}));
  const VyDbObjectId stranger = dbFilingAddPlain(m_db.get());
  const DbSortIds before = order();
  EXPECT_EQ(dbObjTestErrorCode([&] {
              sortTable()->setRelativeDrawOrder(idArray({m_e[0], stranger, m_e[2]}));
            }),
            eKeyNotFound);
  EXPECT_EQ(order(), before);
}

TEST_F(DbSortentsTest, DwgWritesPairsInEntityHandleOrderAndClonesCarryNone) {
  givePairs({{m_e[2], 1000}, {m_e[0], 2000}});
  int32_t count = 0;
  auto pairs = dwgPairs(kVyDbFileFiler, &count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(pairs[0], std::make_pair(handleOf(m_e[0]), uint64_t(2000)));
  EXPECT_EQ(pairs[1], std::make_pair(handleOf(m_e[2]), uint64_t(1000)));
  for (VyDbFilerKind kind : {kVyDbDeepCloneFiler, kVyDbWblockCloneFiler}) {
    dwgPairs(kind, &count);
    EXPECT_EQ(count, 0) << int(kind);
  }
}

TEST_F(DbSortentsTest, DwgReadReplacesThePairsAndWritingBackGivesTheSame) {
  givePairs({{m_e[1], 7}});
  DbFilingTestStream st;
  st.m_db = m_db.get();
  st.openWrite();
  {
    VySmartPtr<VyDbSortentsTable> t = sortTable(kVyDbForRead);
    t->VyDbObject::writeDwgFields(&st);
  }
  st.writeInt32(2);
  st.writeSoftPointerId(m_block);
  st.writeDbHandle(VyDbHandle(900));
  st.writeSoftPointerId(m_e[3]);
  st.writeDbHandle(VyDbHandle(1));
  st.writeSoftPointerId(m_e[2]);
  VyArray<uint8_t> bytes = st.closeWrite();
  DbFilingTestStream in;
  in.m_db = m_db.get();
  in.openReadBytes(bytes);
  ASSERT_EQ(sortTable()->readDwgFields(&in), eOk);
  EXPECT_EQ(order(), (DbSortIds{m_e[2], m_e[0], m_e[1], m_e[3]}));
  int32_t count = 0;
  const auto pairs = dwgPairs(kVyDbFileFiler, &count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(pairs[0], std::make_pair(handleOf(m_e[2]), uint64_t(1)));
  EXPECT_EQ(pairs[1], std::make_pair(handleOf(m_e[3]), uint64_t(900)));
}

TEST_F(DbSortentsTest, DamagedDwgCountsAreRefused) {
  struct Case {
    int32_t count;
    int pairsPresent;
  };
  // A negative count, and counts beyond the pairs the data holds.
  const Case cases[] = {{-1, 0}, {0x7FFFFFFF, 1}, {3, 2}};
  for (const Case& c : cases) {
    DbFilingTestStream st;
    st.m_db = m_db.get();
    st.openWrite();
    sortTable(kVyDbForRead)->VyDbObject::writeDwgFields(&st);
    st.writeInt32(c.count);
    st.writeSoftPointerId(m_block);
    for (int i = 0; i < c.pairsPresent; ++i) {
      st.writeDbHandle(VyDbHandle(50 + i));
      st.writeSoftPointerId(m_e[i]);
    }
    VyArray<uint8_t> bytes = st.closeWrite();
    DbFilingTestStream in;
    in.m_db = m_db.get();
    in.openReadBytes(bytes);
    EXPECT_NE(dbObjTestErrorCode([&] { sortTable()->readDwgFields(&in); }), -1) << c.count;
  }
}

TEST_F(DbSortentsTest, DxfWritesTheBlockAndThePairs) {
  givePairs({{m_e[3], 4}});
  DbDxfRecorder out;
  sortTable(kVyDbForRead)->writeDxfFields(&out);
  size_t at = 0;
  while (at < out.items.size() && out.items[at].code != 100)
    ++at;
  ASSERT_EQ(out.items.size(), at + 4);
  EXPECT_EQ(out.items[at].text.compare(u"AcDbSortentsTable"), 0);
  EXPECT_EQ(out.items[at + 1].code, 330);
  EXPECT_TRUE(out.items[at + 1].id.isSameObject(m_block));
  EXPECT_EQ(out.items[at + 2].code, 331);
  EXPECT_TRUE(out.items[at + 2].id.isSameObject(m_e[3]));
  EXPECT_EQ(out.items[at + 3].code, 5);
  EXPECT_EQ(out.items[at + 3].integer, 4);
}

TEST_F(DbSortentsTest, TheBlockIsFoundThroughTheOwnerChain) {
  VySmartPtr<VyDbSortentsTable> t = sortTable(kVyDbForRead);
  EXPECT_TRUE(t->blockId().isSameObject(m_block));
  VySmartPtr<VyDbSortentsTable> loose(new VyDbSortentsTable(), kVyRxObjAttach);
  EXPECT_TRUE(loose->blockId().isNull());
  VyArray<VyDbSortEntry> entries;
  EXPECT_EQ(dbObjTestErrorCode([&] { loose->getSortEntries(entries); }), eNullObjectId);
}

TEST_F(DbSortentsTest, AuditRenumbersDuplicateSortHandles) {
  // Sort handles far above the entities' own ones.
  givePairs({{m_e[0], 0x500}, {m_e[1], 0x500}, {m_e[2], 0x500}, {m_e[3], 0x900}});
  {
    VyDbAuditInfo report(false);
    sortTable(kVyDbForRead)->audit(&report);
    EXPECT_EQ(report.numErrors(), 1);
    ASSERT_EQ(report.messages().length(), 1u);
    EXPECT_NE(report.messages()[0].value.find(u"(500)"), -1);
    EXPECT_NE(report.messages()[0].defaultValue.find(u"(500)"), -1);
  }
  VyDbAuditInfo fix(true);
  sortTable()->audit(&fix);
  EXPECT_EQ(fix.numErrors(), 1);
  EXPECT_EQ(fix.numFixes(), 1);
  VyArray<VyDbSortEntry> entries;
  sortTable(kVyDbForRead)->getSortEntries(entries);
  ASSERT_EQ(entries.length(), 4u);
  const uint64_t want[] = {0x500, 0x501, 0x502, 0x900};
  for (uint32_t i = 0; i < 4; ++i)
    EXPECT_EQ(entries[i].sortHandle.value(), want[i]);
  int32_t count = 0;
  const auto pairs = dwgPairs(kVyDbFileFiler, &count);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(pairs[1], std::make_pair(handleOf(m_e[1]), uint64_t(0x501)));
}

TEST_F(DbSortentsTest, AuditRepairsAMissingBlockFromTheOwnerChain) {
  {
    VySmartPtr<VyDbSortentsTable> t = sortTable();
    t->sortentsImpl()->m_blockId = m_e[0]; // not a block record
  }
  // Reporting only: the wrong block stays.
  VyDbAuditInfo report(false);
  sortTable(kVyDbForRead)->audit(&report);
  EXPECT_EQ(report.numErrors(), 1);
  VyDbAuditInfo fix(true);
  sortTable()->audit(&fix);
  EXPECT_EQ(fix.numFixes(), 1);
  EXPECT_TRUE(sortTable(kVyDbForRead)->blockId().isSameObject(m_block));
}

TEST_F(DbSortentsTest, ChangeRecordIsMadeOnlyWithIndexMaintenance) {
  VySmartPtr<VyDbBlockTableRecord> r = open(m_block);
  EXPECT_EQ(vyDbBlockChangeRecordOf(r.get(), false), nullptr);
  EXPECT_EQ(vyDbBlockChangeRecordOf(r.get(), true, false), nullptr);
  VyDbBlockChangeRecord* made = vyDbBlockChangeRecordOf(r.get(), true, true);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(r->blockChangeRecord(), made);
  EXPECT_EQ(vyDbBlockChangeRecordOf(r.get(), false), made);
  EXPECT_EQ(vyDbIndexCount(r.get()), 0);
}
