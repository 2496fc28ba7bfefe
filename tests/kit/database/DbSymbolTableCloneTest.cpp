// Cloned records joining their destination table: bound and dependent names of external
// references, mangled and unmangled names, and names that are taken.
#include <memory>

#include "tests/kit/database/DbSymbolTableTestSupport.h"

namespace {

class DbSymTabCloneTest : public DbSymTabFixture {
protected:
  void SetUp() override {
    DbSymTabFixture::SetUp();
    m_table = residentTable<VyDbAbstractViewTable>();
    m_sources = residentTable<VyDbAbstractViewTable>();
    m_blocks = installTable<VyDbBlockTable>(VyDbDatabase::kBlockTable);
    m_xref = addRecord<DbSymTabBlockRecord>(m_blocks, u"X");
    m_map.setOriginDatabase(m_db.get());
    m_map.setDestinationDatabase(m_db.get());
  }
  void TearDown() override {
    // The map keeps its pairs on the key stubs: it goes before the database.
    m_pMap.reset();
    DbSymTabFixture::TearDown();
  }

  // A clone as the clone operation hands it over: resident, its pair mapped from a source
  // record, not yet in any table.
  struct Clone {
    VySmartPtr<DbSymTabPlainRecord> record;
    VyDbIdPair pair;
  };
  Clone makeClone(const char16_t* name) {
    Clone c;
    VyString sourceName;
    sourceName.format(u"SRC%d", ++m_nSources);
    const VyDbObjectId key = addRecord(m_sources, sourceName.c_str());
    c.record = DbSymTabPlainRecord::create(u"", true);
    c.record->recordImpl()->setNameRaw(VyString(name));
    const VyDbObjectId value = m_db->registerObject(c.record.get());
    c.pair = VyDbIdPair(key, value, true);
    return c;
  }
  bool append(Clone& c) { return c.record->appendToOwner(c.pair, open(m_table).get(), m_map); }
  void mode(int32_t context, VyDb::DuplicateRecordCloning drc, bool xref = false) {
    m_map.setDeepCloneContext(context);
    m_map.setDuplicateRecordCloning(drc);
    m_map.setXrefBlockId(xref ? m_xref : VyDbObjectId());
  }

  VyDbObjectId m_table, m_sources, m_blocks, m_xref;
  std::unique_ptr<VyStaticRxObject<VyDbIdMappingImpl>> m_pMap =
      std::make_unique<VyStaticRxObject<VyDbIdMappingImpl>>();
  VyDbIdMappingImpl& m_map = *m_pMap;
  int m_nSources = 0;
};

TEST_F(DbSymTabCloneTest, BindingAnXrefTakesTheNextFreeNumberedName) {
  addRecord(m_table, u"X$0$WALL");
  mode(3, VyDb::kDrcXrefMangleName, true);
  Clone c = makeClone(u"WALL");
  EXPECT_TRUE(append(c));
  EXPECT_EQ(c.record->getName(), VyString(u"X$1$WALL"));
  EXPECT_EQ(open(m_table, kVyDbForRead)->getIdByName(VyString(u"x$1$wall")), c.record->objectId());
}

TEST_F(DbSymTabCloneTest, ResolvingAnXrefAddsADependentResolvedRecord) {
  mode(4, VyDb::kDrcXrefMangleName, true);
  Clone c = makeClone(u"WALL");
  EXPECT_TRUE(append(c));
  EXPECT_EQ(c.record->getName(), VyString(u"X|WALL"));
  EXPECT_TRUE(c.record->isDependent());
  EXPECT_TRUE(c.record->isResolved());
  EXPECT_EQ(c.record->xrefBlockId(), m_xref);
}

TEST_F(DbSymTabCloneTest, OtherXrefContextsAddNothingOrTheOwnName) {
  mode(9, VyDb::kDrcIgnore, true);
  Clone inserted = makeClone(u"WALL");
  EXPECT_TRUE(append(inserted));
  EXPECT_EQ(inserted.record->getName(), VyString(u"WALL"));
  mode(2, VyDb::kDrcIgnore, true);
  Clone skipped = makeClone(u"DOOR");
  EXPECT_FALSE(append(skipped));
  EXPECT_FALSE(open(m_table, kVyDbForRead)->has(VyString(u"DOOR")));
}

TEST_F(DbSymTabCloneTest, IgnoreMapsATakenNameToTheExistingRecord) {
  const VyDbObjectId existing = addRecord(m_table, u"A");
  mode(1, VyDb::kDrcIgnore);
  Clone c = makeClone(u"a");
  EXPECT_FALSE(append(c));
  VyDbIdPair found(c.pair.key());
  ASSERT_TRUE(m_map.lookup(found));
  EXPECT_EQ(found.value(), existing);
  EXPECT_FALSE(found.isCloned());
  EXPECT_EQ(c.record->ownerId(), m_db->objectId());
  EXPECT_EQ(open(m_table, kVyDbForRead)->numItems(), 1u);
}

TEST_F(DbSymTabCloneTest, MangleNeverTriesThePlainName) {
  addRecord(m_table, u"A");
  mode(1, VyDb::kDrcMangleName);
  const char16_t* expected[] = {u"$0$A", u"$1$A", u"$2$A"};
  for (const char16_t* name : expected) {
    Clone c = makeClone(u"A");
    EXPECT_TRUE(append(c));
    EXPECT_EQ(c.record->getName(), VyString(name));
  }
}

TEST_F(DbSymTabCloneTest, UnmangleStripsNumberAndXrefPrefixes) {
  struct Case {
    const char16_t* in;
    const char16_t* out;
  } cases[] = {{u"$3$A", u"A"}, {u"X|B", u"B"}, {u"$7$Y|C", u"C"}, {u"|D", u"|D"}};
  mode(1, VyDb::kDrcUnmangleName);
  for (const Case& c : cases) {
    Clone clone = makeClone(c.in);
    clone.record->recordImpl()->composeCloneName(1, VyDb::kDrcUnmangleName, VyString(), 0,
                                                 VyString());
    EXPECT_EQ(clone.record->getName(), VyString(c.out)) << VyString(c.in).toUtf8();
  }
  Clone added = makeClone(u"$3$E");
  EXPECT_TRUE(append(added));
  EXPECT_EQ(added.record->getName(), VyString(u"E"));
  // "E" is now taken: the next one maps to it.
  Clone taken = makeClone(u"X|E");
  EXPECT_FALSE(append(taken));
  VyDbIdPair found(taken.pair.key());
  ASSERT_TRUE(m_map.lookup(found));
  EXPECT_EQ(found.value(), added.record->objectId());
}

TEST_F(DbSymTabCloneTest, ReplaceTakesTheExistingRecordsPlace) {
  const VyDbObjectId existing = addRecord(m_table, u"A");
  mode(1, VyDb::kDrcReplace);
  Clone c = makeClone(u"A");
  EXPECT_FALSE(append(c));
  // The clone now carries the existing record's id, and the table finds it under the name.
  EXPECT_EQ(c.record->objectId(), existing);
  VySmartPtr<VyDbSymbolTable> t = open(m_table, kVyDbForRead);
  EXPECT_EQ(t->getIdByName(VyString(u"A")), existing);
  EXPECT_EQ(t->numItems(), 1u);
}

TEST_F(DbSymTabCloneTest, WrongClassAndEmptyNamesAreMappedAndWarned) {
  // A registered-application table refuses plain records: mapped to nothing.
  mode(1, VyDb::kDrcIgnore);
  Clone wrong = makeClone(u"A");
  m_host.clearWarnings();
  EXPECT_FALSE(wrong.record->appendToOwner(wrong.pair, open(m_appTable).get(), m_map));
  VyDbIdPair found(wrong.pair.key());
  ASSERT_TRUE(m_map.lookup(found));
  EXPECT_TRUE(found.value().isNull());
  EXPECT_EQ(m_host.warnings().length(), 1u);
  // An empty name gets a generated one and is added.
  Clone empty = makeClone(u"");
  EXPECT_TRUE(append(empty));
  EXPECT_EQ(empty.record->getName().find(u"$WX_AUDIT_GENERATED_"), 0);
  EXPECT_EQ(m_host.warnings().length(), 2u);
}

TEST_F(DbSymTabCloneTest, BindNameRenamesWithTheBlockPrefix) {
  const VyDbObjectId taken = addRecord(m_table, u"X$0$WALL");
  const VyDbObjectId dependent = addRecord(m_table, u"X|WALL");
  const VyDbObjectId source = addRecord(m_sources, u"WALL");
  mode(3, VyDb::kDrcXrefMangleName, true);
  VyStaticRxObject<VyDbIdMappingImpl> results;
  {
    VySmartPtr<VyDbSymbolTableRecord> r = openRecord(dependent, kVyDbForWrite);
    r->recordImpl()->bindName(VyDbIdPair(source, dependent, true), m_map, results);
  }
  EXPECT_EQ(nameOf(dependent), VyString(u"X$1$WALL"));
  VyDbIdPair result(dependent);
  ASSERT_TRUE(results.lookup(result));
  EXPECT_EQ(result.value(), dependent);
  EXPECT_TRUE(result.isCloned());
  EXPECT_NE(taken, dependent);
}

} // namespace
