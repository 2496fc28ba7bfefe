// Viewport-entity (VX) table records: the class record, the on flag and ids, names without
// validation, the DWG and DXF fields, the save step and the rebuild that needs viewports.
#include "tests/kit/database/DbSymbolTableTestSupport.h"
#include "kit/database/tables/VyDbSymbolTables.h"
#include "kit/database/tables/VyDbVXTableRecord.h"

namespace {

class DbVXTableRecordTest : public DbSymTabFixture {
protected:
  void SetUp() override {
    DbSymTabFixture::SetUp();
    VyDbVXTableRecord::rxInit();
  }
  void TearDown() override {
    VyDbVXTableRecord::rxUninit();
    DbSymTabFixture::TearDown();
  }

  // A resident record with its ids pointing at two plain objects.
  VySmartPtr<VyDbVXTableRecord> boundRecord() {
    VySmartPtr<VyDbVXTableRecord> r = VyDbVXTableRecord::createNew();
    m_db->registerObject(r.get());
    m_viewport =
        m_db->registerObject(VySmartPtr<VyDbObject>(new DbObjTestObject(), kVyRxObjAttach).get());
    m_next =
        m_db->registerObject(VySmartPtr<VyDbObject>(new DbObjTestObject(), kVyRxObjAttach).get());
    r->setViewportId(m_viewport);
    r->setNextRecordId(m_next);
    r->setIsOn(true);
    return r;
  }

  VyDbObjectId m_viewport, m_next;
};

TEST_F(DbVXTableRecordTest, RegisteredAtFixedType71) {
  VyRxClass* cls = VyDbVXTableRecord::desc();
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(vyDbClassForFixedType(71), cls);
  EXPECT_EQ(cls->name(), VyString(u"AcDbVXTableRecord"));
  EXPECT_EQ(cls->dxfName(), VyString(u"VX_TABLE_RECORD"));
  EXPECT_TRUE(cls->derivesFrom(VyDbSymbolTableRecord::desc()));
}

TEST_F(DbVXTableRecordTest, CreatingWithoutTheClassSaysItIsNotLoaded) {
  VyDbVXTableRecord::rxUninit();
  try {
    VyDbVXTableRecord::createNew();
    ADD_FAILURE() << "no error";
  } catch (const VyError& e) {
    EXPECT_EQ(e.code(), eExtendedError);
    EXPECT_NE(std::u16string(e.description().c_str()).find(u"VyDbVXTableRecord is not loaded"),
              std::u16string::npos);
  }
  VyDbVXTableRecord::rxInit();
}

TEST_F(DbVXTableRecordTest, NewRecordIsOffUnboundAndTakesAnyName) {
  VySmartPtr<VyDbVXTableRecord> r = VyDbVXTableRecord::createNew();
  EXPECT_FALSE(r->isOn());
  EXPECT_TRUE(r->viewportId().isNull());
  EXPECT_TRUE(r->nextRecordId().isNull());
  EXPECT_TRUE(r->getName().isEmpty());
  for (const char16_t* name : {u"1", u"", u"a|b*?<>", u"1"}) {
    r->setName(VyString(name));
    EXPECT_EQ(r->getName(), VyString(name));
  }
  r->setFlags(0x10);
  r->setIsOn(true);
  EXPECT_EQ(r->flags(), 0x11); // bit 0 only
  r->setIsOn(false);
  EXPECT_EQ(r->flags(), 0x10);
}

TEST_F(DbVXTableRecordTest, DwgFieldsRoundTrip) {
  VySmartPtr<VyDbVXTableRecord> r = boundRecord();
  r->setName(VyString(u"1"));
  DbSymTabDwgStream s(23, kVyDbFileFiler, m_db.get());
  r->writeDwgFields(&s);
  s.rewind();
  VySmartPtr<VyDbVXTableRecord> back = VyDbVXTableRecord::createNew();
  ASSERT_EQ(back->readDwgFields(&s), eOk);
  EXPECT_TRUE(back->isOn());
  EXPECT_EQ(back->viewportId(), m_viewport);
  EXPECT_EQ(back->nextRecordId(), m_next);
  EXPECT_EQ(back->getName(), VyString(u"1"));
  EXPECT_TRUE(s.isAtEnd() || s.sizeInBits() - s.bitPosition() < 8);

  // A stream that ends inside the record's own fields is refused.
  DbSymTabDwgStream cut(23, kVyDbFileFiler, m_db.get());
  r->VyDbSymbolTableRecord::writeDwgFields(&cut);
  cut.rewind();
  VySmartPtr<VyDbVXTableRecord> damaged = VyDbVXTableRecord::createNew();
  EXPECT_EQ(dbObjTestErrorCode([&] { damaged->readDwgFields(&cut); }), eObjectImproperlyRead);
}

TEST_F(DbVXTableRecordTest, DxfWritesIdsAndReadsOnlyNameAndFlags) {
  VySmartPtr<VyDbVXTableRecord> r = boundRecord();
  DbSymTabDxf out(23, kVyDbFileFiler, m_db.get());
  r->writeDxfFields(&out);
  std::vector<int32_t> codes;
  bool inside = false;
  for (const DbDxfRecItem& i : out.items) {
    if (i.code == 100 && i.text.compare(u"AcDbSymbolTableRecord") == 0)
      inside = true;
    if (inside)
      codes.push_back(i.code);
  }
  EXPECT_EQ(codes, (std::vector<int32_t>{100, 100, 2, 70, 290, 338, 348}));
  ASSERT_NE(out.find(2), nullptr);
  EXPECT_TRUE(out.find(2)->text.isEmpty()); // an empty name is written
  EXPECT_EQ(out.find(290)->integer, 1);
  EXPECT_EQ(out.find(338)->id, m_viewport);
  EXPECT_EQ(out.find(348)->id, m_next);

  DbSymTabDxf in(23, kVyDbFileFiler, m_db.get());
  in.add(100).text = VyString(u"AcDbSymbolTableRecord");
  in.add(100).text = VyString(u"AcDbVXTableRecord");
  in.add(2).text = VyString(u"1");
  in.add(70).integer = 1;
  in.add(290).integer = 0;
  in.add(338).id = m_viewport;
  VySmartPtr<VyDbVXTableRecord> back = VyDbVXTableRecord::createNew();
  ASSERT_EQ(back->readDxfFields(&in), eOk);
  EXPECT_EQ(back->getName(), VyString(u"1"));
  EXPECT_TRUE(back->isOn()); // from group 70
  EXPECT_TRUE(back->viewportId().isNull());
}

TEST_F(DbVXTableRecordTest, OnlyADwgSaveFromVersion24OnErasesTheRecord) {
  struct Case {
    int32_t saveType;
    int32_t version;
    bool erased;
  };
  const Case cases[] = {
      {0, 24, true}, {0, 33, true}, {0, 23, false}, {1, 33, false}, {2, 27, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.saveType << " " << c.version);
    VySmartPtr<VyDbVXTableRecord> r = VyDbVXTableRecord::createNew();
    const VyDbObjectId id = m_db->registerObject(r.get());
    r->impl()->prepareForOlderSave(r.get(), c.saveType, c.version);
    EXPECT_EQ(id.isErased(), c.erased);
  }
}

TEST_F(DbVXTableRecordTest, RebuildNeedsViewportEntities) {
  EXPECT_EQ(dbObjTestErrorCode([&] { vyDbRebuildVXTable(m_db.get()); }),
            int32_t(eNotImplementedYet));
}

TEST_F(DbVXTableRecordTest, TableNamesTheSecondRecordAndAppendsTheRest) {
  const VyDbObjectId tableId = installTable<VyDbVXTable>(VyDbDatabase::kVxTable);
  auto addTo = [&](const char16_t* name) {
    VySmartPtr<VyDbVXTableRecord> r = VyDbVXTableRecord::createNew();
    r->setName(VyString(name));
    VySmartPtr<VyDbObject> t = tableId.openOrThrow(kVyDbForWrite);
    return VyDbVXTable::cast(t.get())->add(r.get());
  };
  const VyDbObjectId first = addTo(u"");
  const VyDbObjectId second = addTo(u"");
  // Names mean nothing here: a third record of the same name is taken too.
  const VyDbObjectId third = addTo(u"1");
  VySmartPtr<VyDbObject> t = tableId.openOrThrow(kVyDbForRead);
  const VyDbVXTable* table = VyDbVXTable::cast(t.get());
  ASSERT_EQ(table->numItems(), 3u);
  EXPECT_EQ(table->idAt(0), first);
  EXPECT_EQ(table->idAt(1), second);
  EXPECT_EQ(table->idAt(2), third);
  VySmartPtr<VyDbObject> r = second.openOrThrow(kVyDbForRead);
  EXPECT_EQ(VyDbVXTableRecord::cast(r.get())->getName(), VyString(u"1"));
  t.release();
  // Read-only tables refuse.
  VySmartPtr<VyDbObject> readOnly = tableId.openOrThrow(kVyDbForRead);
  VySmartPtr<VyDbVXTableRecord> late = VyDbVXTableRecord::createNew();
  EXPECT_EQ(dbObjTestErrorCode([&] { VyDbVXTable::cast(readOnly.get())->add(late.get()); }),
            eNotOpenedForWrite);
}

TEST_F(DbVXTableRecordTest, DwgSaveFromVersion24OnErasesTheTable) {
  const VyDbObjectId tableId = installTable<VyDbVXTable>(VyDbDatabase::kVxTable);
  const struct {
    int32_t saveType;
    int32_t version;
    bool erased;
  } cases[] = {{0, 23, false}, {1, 27, false}, {0, 24, true}};
  for (const auto& c : cases) {
    VySmartPtr<VyDbObject> t = tableId.openOrThrow(kVyDbForWrite, true);
    t->setErased(false);
    VyDbVXTable::cast(t.get())->tableImpl()->prepareForOlderSave(t.get(), c.saveType, c.version);
    EXPECT_EQ(tableId.isErased(), c.erased) << c.saveType << " " << c.version;
  }
}

} // namespace
