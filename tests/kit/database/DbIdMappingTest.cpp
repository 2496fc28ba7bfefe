// The id map of clone operations: pairs kept on the key stubs, first-insertion-order walks, the
// parameters of the operation, and the sorted combined map.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/kit/database/DbIdMappingTestSupport.h"
#include "tests/kit/database/DbObjectTestSupport.h"
#include "kit/database/filers/VyDbIdMapping.h"
#include "kit/database/objects/VyDbStub.h"

namespace {

constexpr uint32_t kIdMapTestAllMarks =
    VyDbIdMappingImpl::kListedFlag | VyDbIdMappingImpl::kLiveFlag | VyDbIdMappingImpl::kPairFlags;

class DbIdMappingTest : public DbIdMapTestRuntime {
protected:
  // The keys of a full walk, in walk order.
  static std::vector<VyDbObjectId> walkKeys(VyDbIdMapping& map) {
    std::vector<VyDbObjectId> keys;
    VySmartPtr<VyDbIdMappingIter> it = map.createIterator();
    for (int guard = 0; !it->done() && guard < 100; ++guard) {
      VyDbIdPair pair;
      it->getPair(pair);
      keys.push_back(pair.key());
      it->next();
    }
    return keys;
  }
};

TEST_F(DbIdMappingTest, PairFlagsAreStoredOnTheKeyStubAndReadBack) {
  struct Case {
    bool cloned, ownerXlated, extra;
    uint32_t stubBits;
  };
  const Case cases[] = {
      {false, false, false, 0x03000000u}, {true, false, false, 0x0B000000u},
      {false, true, false, 0x07000000u},  {false, false, true, 0x03001000u},
      {true, true, true, 0x0F001000u},
  };
  VyStaticRxObject<VyDbIdMappingImpl> map;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stubBits);
    map.addPair(VyDbIdPair(m_ids[0], m_ids[1], c.cloned, c.ownerXlated, c.extra));
    EXPECT_EQ(m_ids[0].stub()->flags() & kIdMapTestAllMarks, c.stubBits);
    VyDbIdPair out(m_ids[0]);
    ASSERT_TRUE(map.lookup(out));
    EXPECT_EQ(out.value(), m_ids[1]);
    EXPECT_EQ(out.isCloned(), c.cloned);
    EXPECT_EQ(out.isOwnerXlated(), c.ownerXlated);
    EXPECT_EQ(out.extraFlag(), c.extra);
  }
}

TEST_F(DbIdMappingTest, OtherStubBitsAndExtraItemsAreLeftAlone) {
  VyDbStub* stub = m_ids[0].stub();
  int marker = 0;
  stub->setExtraData(VyDbStub::kExtraLoadedListEntry, &marker);
  const uint32_t before = stub->flags();
  {
    VyStaticRxObject<VyDbIdMappingImpl> map;
    map.addPair(VyDbIdPair(m_ids[0], m_ids[2], true, true, true));
    EXPECT_EQ(stub->extraData(VyDbStub::kExtraLoadedListEntry), &marker);
    EXPECT_EQ(stub->extraData(VyDbIdMappingImpl::kValueItem), m_ids[2].stub());
  }
  EXPECT_EQ(stub->flags(), before);
  EXPECT_EQ(stub->extraData(VyDbStub::kExtraLoadedListEntry), &marker);
  EXPECT_EQ(stub->extraData(VyDbIdMappingImpl::kValueItem), nullptr);
  stub->removeExtraData(VyDbStub::kExtraLoadedListEntry);
}

TEST_F(DbIdMappingTest, NullValueIsAMappingToNothing) {
  VyStaticRxObject<VyDbIdMappingImpl> map;
  map.addPair(VyDbIdPair(m_ids[0], VyDbObjectId(), false));
  VyDbIdPair out(m_ids[0], m_ids[3], true, true, true);
  ASSERT_TRUE(map.lookup(out));
  EXPECT_TRUE(out.value().isNull());
  EXPECT_FALSE(out.isCloned());
}

TEST_F(DbIdMappingTest, UnmappedAndNullKeysLookUpAsAbsentAndLeaveThePair) {
  VyStaticRxObject<VyDbIdMappingImpl> map;
  VyDbIdPair out(m_ids[1], m_ids[2], true);
  EXPECT_FALSE(map.lookup(out));
  EXPECT_EQ(out.value(), m_ids[2]);
  EXPECT_TRUE(out.isCloned());
  VyDbIdPair nullKey;
  EXPECT_FALSE(map.lookup(nullKey));
  EXPECT_FALSE(map.removeKey(VyDbObjectId()));
  EXPECT_FALSE(map.removeKey(m_ids[1]));
}

TEST_F(DbIdMappingTest, NullKeyThrowsNullObjectId) {
  VyStaticRxObject<VyDbIdMappingImpl> map;
  EXPECT_EQ(dbObjTestErrorCode([&] { map.addPair(VyDbIdPair(VyDbObjectId(), m_ids[0], true)); }),
            eNullObjectId);
}

TEST_F(DbIdMappingTest, SecondAddOfAKeyWinsAndListsItOnce) {
  VyStaticRxObject<VyDbIdMappingImpl> map;
  map.addPair(VyDbIdPair(m_ids[0], m_ids[1], true, true, false));
  map.addPair(VyDbIdPair(m_ids[0], m_ids[2], false, false, true));
  EXPECT_EQ(map.keyListLength(), 1u);
  VyDbIdPair out(m_ids[0]);
  ASSERT_TRUE(map.lookup(out));
  EXPECT_EQ(out.value(), m_ids[2]);
  EXPECT_FALSE(out.isCloned());
  EXPECT_FALSE(out.isOwnerXlated());
  EXPECT_TRUE(out.extraFlag());
  EXPECT_EQ(walkKeys(map), std::vector<VyDbObjectId>{m_ids[0]});
}

TEST_F(DbIdMappingTest, WalkKeepsFirstInsertionOrderAcrossRemoveAndReAdd) {
  VyStaticRxObject<VyDbIdMappingImpl> map;
  map.addPair(VyDbIdPair(m_ids[3], m_ids[0], true));
  map.addPair(VyDbIdPair(m_ids[1], m_ids[0], true));
  map.addPair(VyDbIdPair(m_ids[4], m_ids[0], true));
  EXPECT_TRUE(map.removeKey(m_ids[1]));
  EXPECT_FALSE(map.removeKey(m_ids[1]));
  // The listed flag stays after removal.
  EXPECT_EQ(m_ids[1].stub()->flags() & kIdMapTestAllMarks, VyDbIdMappingImpl::kListedFlag);
  EXPECT_EQ(walkKeys(map), (std::vector<VyDbObjectId>{m_ids[3], m_ids[4]}));
  map.addPair(VyDbIdPair(m_ids[1], m_ids[5], false));
  EXPECT_EQ(map.keyListLength(), 3u);
  EXPECT_EQ(walkKeys(map), (std::vector<VyDbObjectId>{m_ids[3], m_ids[1], m_ids[4]}));
}

TEST_F(DbIdMappingTest, WalkSeesNewKeysAddedDuringItAndSkipsRemovedOnes) {
  VyStaticRxObject<VyDbIdMappingImpl> map;
  map.addPair(VyDbIdPair(m_ids[0], m_ids[5], true));
  map.addPair(VyDbIdPair(m_ids[1], m_ids[5], true));
  map.addPair(VyDbIdPair(m_ids[2], m_ids[5], true));
  std::vector<VyDbObjectId> seen;
  VySmartPtr<VyDbIdMappingIter> it = map.createIterator();
  for (int guard = 0; !it->done() && guard < 100; ++guard) {
    VyDbIdPair pair;
    it->getPair(pair);
    seen.push_back(pair.key());
    if (pair.key() == m_ids[0]) {
      map.removeKey(m_ids[1]);
      map.addPair(VyDbIdPair(m_ids[3], m_ids[5], false));
    }
    it->next();
  }
  EXPECT_EQ(seen, (std::vector<VyDbObjectId>{m_ids[0], m_ids[2], m_ids[3]}));
}

TEST_F(DbIdMappingTest, IteratorEndsOnlyAfterTheLastPairAndThenThrowsOutOfRange) {
  VyStaticRxObject<VyDbIdMappingImpl> map;
  VySmartPtr<VyDbIdMappingIter> empty = map.createIterator();
  EXPECT_TRUE(empty->done());
  EXPECT_EQ(dbObjTestErrorCode([&] { empty->next(); }), eOutOfRange);

  map.addPair(VyDbIdPair(m_ids[0], m_ids[1], true));
  map.addPair(VyDbIdPair(m_ids[2], m_ids[3], true));
  VySmartPtr<VyDbIdMappingIter> it = map.createIterator();
  EXPECT_FALSE(it->done());
  it->next();
  VyDbIdPair pair;
  it->getPair(pair);
  EXPECT_EQ(pair.key(), m_ids[2]);
  EXPECT_EQ(pair.value(), m_ids[3]);
  // The list is read to its end, but the last pair is still current.
  EXPECT_FALSE(it->done());
  it->next();
  EXPECT_TRUE(it->done());
  EXPECT_EQ(dbObjTestErrorCode([&] { it->next(); }), eOutOfRange);
  it->start();
  EXPECT_FALSE(it->done());
}

TEST_F(DbIdMappingTest, DestroyedMapLeavesNoMarkOnAnyStub) {
  {
    VyStaticRxObject<VyDbIdMappingImpl> map;
    for (size_t i = 0; i < 4; ++i)
      map.addPair(VyDbIdPair(m_ids[i], m_ids[5 - i], true, true, true));
    map.removeKey(m_ids[1]);
    map.removeKey(m_ids[2]);
    map.addPair(VyDbIdPair(m_ids[2], m_ids[0], true));
  }
  for (const VyDbObjectId& id : m_ids) {
    EXPECT_EQ(id.stub()->flags() & (kIdMapTestAllMarks | VyDbStub::kExtraDataKindMask), 0u);
    EXPECT_EQ(id.stub()->extraData(VyDbIdMappingImpl::kValueItem), nullptr);
  }
  // A new map over the same database starts clean.
  VyStaticRxObject<VyDbIdMappingImpl> next;
  VyDbIdPair out(m_ids[0]);
  EXPECT_FALSE(next.lookup(out));
}

TEST_F(DbIdMappingTest, OperationParametersAndDestinationFallback) {
  VyStaticRxObject<VyDbIdMappingImpl> defaults;
  EXPECT_EQ(defaults.deepCloneContext(), 8);
  EXPECT_EQ(defaults.duplicateRecordCloning(), VyDb::kDrcIgnore);
  EXPECT_FALSE(defaults.creatorOption());
  EXPECT_EQ(defaults.destinationDatabase(), nullptr);

  VySmartPtr<VyDbDatabase> other = newDatabase();
  VyStaticRxObject<VyDbIdMappingImpl> map(m_db.get(), nullptr, 11, VyDb::kDrcMangleName, true);
  EXPECT_EQ(map.originDatabase(), m_db.get());
  EXPECT_EQ(map.destinationDatabase(), m_db.get());
  map.setDestinationDatabase(other.get());
  EXPECT_EQ(map.destinationDatabase(), other.get());
  EXPECT_EQ(map.deepCloneContext(), 11);
  EXPECT_EQ(map.duplicateRecordCloning(), VyDb::kDrcMangleName);
  EXPECT_TRUE(map.creatorOption());
  VyDbObjectId xref = m_ids[4];
  map.xrefBlockId(xref);
  EXPECT_TRUE(xref.isNull());
  map.setXrefBlockId(m_ids[2]);
  map.xrefBlockId(xref);
  EXPECT_EQ(xref, m_ids[2]);
}

TEST_F(DbIdMappingTest, CreationThroughTheRegisteredClasses) {
  VySmartPtr<VyDbIdMapping> map = vyDbCreateIdMapping();
  ASSERT_TRUE(map);
  EXPECT_EQ(map->runtimeClass(), VyDbIdMappingImpl::desc());
  EXPECT_EQ(map->deepCloneContext(), 8);
  EXPECT_EQ(vyDbCreateIdMappingWithContext(4)->deepCloneContext(), 4);
  VySmartPtr<VyDbIdMappingImpl> impl = vyDbCreateIdMappingImpl();
  ASSERT_TRUE(impl);
  EXPECT_EQ(impl->duplicateRecordCloning(), VyDb::kDrcIgnore);
  map = nullptr;
  impl = nullptr;

  vyDbIdMappingRxUninit();
  EXPECT_EQ(dbObjTestErrorCode([] { vyDbCreateIdMappingImpl(); }), eNotInitializedYet);
  EXPECT_EQ(dbObjTestErrorCode([] { vyDbCreateIdMapping(); }), eNotInitializedYet);
  vyDbIdMappingRxInit();
  EXPECT_EQ(dbObjTestErrorCode([] { VyDbIdMapping::rxInit(); }), eExtendedError);
}

TEST_F(DbIdMappingTest, CombinedMapReplacesWalksInKeyOrderAndHasNoXrefBlock) {
  VyStaticRxObject<VyDbCombinedIdMapping> map(m_db.get(), 3, VyDb::kDrcReplace);
  map.addPair(VyDbIdPair(m_ids[4], m_ids[0], true));
  map.addPair(VyDbIdPair(m_ids[1], m_ids[0], false));
  map.addPair(VyDbIdPair(m_ids[3], m_ids[0], false));
  map.addPair(VyDbIdPair(m_ids[1], m_ids[5], true, true, true));
  VyDbIdPair out(m_ids[1]);
  ASSERT_TRUE(map.lookup(out));
  EXPECT_EQ(out.value(), m_ids[5]);
  EXPECT_TRUE(out.isCloned() && out.isOwnerXlated() && out.extraFlag());
  // Stubs of the general map stay untouched.
  EXPECT_EQ(m_ids[1].stub()->flags() & kIdMapTestAllMarks, 0u);

  std::vector<VyDbObjectId> expected{m_ids[1], m_ids[3], m_ids[4]};
  std::sort(expected.begin(), expected.end(),
            [](const VyDbObjectId& a, const VyDbObjectId& b) { return a.isLess(b); });
  EXPECT_EQ(walkKeys(map), expected);

  EXPECT_TRUE(map.removeKey(m_ids[3]));
  EXPECT_FALSE(map.removeKey(m_ids[3]));
  VyDbIdPair gone(m_ids[3]);
  EXPECT_FALSE(map.lookup(gone));

  VySmartPtr<VyDbIdMappingIter> it = map.createIterator();
  it->next();
  it->next();
  EXPECT_TRUE(it->done());
  it->next(); // stays at the end
  EXPECT_TRUE(it->done());

  VyDbObjectId xref = m_ids[0];
  map.xrefBlockId(xref);
  EXPECT_TRUE(xref.isNull());
  EXPECT_EQ(map.originDatabase(), m_db.get());
  EXPECT_EQ(map.destinationDatabase(), m_db.get());
  EXPECT_EQ(map.deepCloneContext(), 3);
  EXPECT_EQ(map.duplicateRecordCloning(), VyDb::kDrcReplace);
}

} // namespace
