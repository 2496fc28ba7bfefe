// The symbol table base: adding, lookups by name without regard to case, the name index, the
// iterator, the DWG and DXF forms of the record list, the list audit, and the layer and text
// style tables.
#include <algorithm>

#include "tests/kit/database/DbSymbolTableTestSupport.h"

namespace {

class DbSymTabTableTest : public DbSymTabFixture {
protected:
  void SetUp() override {
    DbSymTabFixture::SetUp();
    m_table = residentTable<VyDbAbstractViewTable>();
  }
  VyDbObjectId m_table;
};

TEST_F(DbSymTabTableTest, AddRefusesWithTheRightErrorAndLeavesTheTableAlone) {
  const VyDbObjectId first = addRecord(m_table, u"Door");
  VyDbObjectId carried;
  // Same name in other letter case: 104 with the first record's id.
  EXPECT_EQ(dbSymTabErrorCode([&] { addRecord(m_table, u"DOOR"); }, &carried),
            eDuplicateRecordName);
  EXPECT_EQ(carried, first);
  // Empty name.
  EXPECT_EQ(dbSymTabErrorCode([&] { addRecord(m_table, u""); }), eEmptyRecordName);
  // A record of a class the table does not take.
  EXPECT_EQ(dbSymTabErrorCode([&] { addRecord(m_appTable, u"Plain"); }), eNotThatKindOfClass);
  // Not open for write.
  EXPECT_EQ(dbSymTabErrorCode([&] {
              VySmartPtr<DbSymTabPlainRecord> r = DbSymTabPlainRecord::create(u"Window");
              open(m_table, kVyDbForRead)->add(r.get());
            }),
            eNotOpenedForWrite);
  // A table outside a database.
  VySmartPtr<VyDbAbstractViewTable> loose(new VyDbAbstractViewTable(), kVyRxObjAttach);
  EXPECT_EQ(dbSymTabErrorCode([&] {
              VySmartPtr<DbSymTabPlainRecord> r = DbSymTabPlainRecord::create(u"Window");
              loose->add(r.get());
            }),
            eNoDatabase);
  VySmartPtr<VyDbSymbolTable> t = open(m_table, kVyDbForRead);
  EXPECT_EQ(t->numItems(), 1u);
  EXPECT_EQ(t->indexOfName(VyString(u"door")), 0);
}

TEST_F(DbSymTabTableTest, ErasedRecordsShareNamesWithOneLiveRecord) {
  const VyDbObjectId erased = addRecord(m_table, u"Door");
  EXPECT_EQ(openRecord(erased, kVyDbForWrite)->erase(true), eOk);
  const VyDbObjectId live = addRecord(m_table, u"DOOR");
  VySmartPtr<VyDbSymbolTable> t = open(m_table, kVyDbForRead);
  EXPECT_EQ(t->getIdByName(VyString(u"door")), live);
  EXPECT_TRUE(t->has(VyString(u"dOOr")));
  EXPECT_TRUE(t->has(erased));
  const VyDbObjectId any = t->getIdByName(VyString(u"door"), true);
  EXPECT_TRUE(any == live || any == erased);
  VyDbObjectId viaGetAt;
  EXPECT_EQ(t->getAt(VyString(u"Door"), viaGetAt), eOk);
  EXPECT_EQ(viaGetAt, live);
  EXPECT_EQ(t->getAt(VyString(u"Window"), viaGetAt), eKeyNotFound);
  EXPECT_TRUE(viaGetAt.isNull());
  EXPECT_FALSE(t->openByName(VyString(u"Window"), kVyDbForRead));
  ASSERT_TRUE(t->openByName(VyString(u"DOOR"), kVyDbForRead));
  // Only erased records of a name: found only when erased ones are asked for.
  t = nullptr;
  EXPECT_EQ(openRecord(live, kVyDbForWrite)->erase(true), eOk);
  t = open(m_table, kVyDbForRead);
  EXPECT_TRUE(t->getIdByName(VyString(u"Door")).isNull());
  EXPECT_FALSE(t->getIdByName(VyString(u"Door"), true).isNull());
  EXPECT_FALSE(t->containsName(VyString(u"Door")));
}

TEST_F(DbSymTabTableTest, NameIndexAccessors) {
  const VyDbObjectId b = addRecord(m_table, u"b");
  const VyDbObjectId a = addRecord(m_table, u"A");
  VySmartPtr<VyDbSymbolTable> t = open(m_table, kVyDbForRead);
  EXPECT_EQ(t->idAt(0), b);
  EXPECT_EQ(t->idAt(1), a);
  EXPECT_EQ(t->indexOfId(a), 1);
  EXPECT_EQ(t->nameAt(1), VyString(u"A"));
  EXPECT_EQ(t->indexOfName(VyString(u"B")), 0);
  EXPECT_EQ(t->indexOfName(VyString(u"C")), VyDbSymbolTable::kNoIndex);
  EXPECT_EQ(t->indexOfId(VyDbObjectId()), VyDbSymbolTable::kNoIndex);
  EXPECT_EQ(dbSymTabErrorCode([&] { t->idAt(2); }), eInvalidIndex);
  EXPECT_EQ(dbSymTabErrorCode([&] { t->nameAt(7); }), eInvalidIndex);
}

TEST_F(DbSymTabTableTest, UnsortedAppendsAreSortedOnTheNextLookup) {
  // Records made resident elsewhere and listed in reverse name order, as a reader does.
  std::vector<VyDbObjectId> ids;
  const char16_t* names[] = {u"zeta", u"Epsilon", u"delta", u"Gamma", u"beta", u"ALPHA"};
  for (const char16_t* n : names) {
    VySmartPtr<DbSymTabPlainRecord> r = DbSymTabPlainRecord::create(n);
    ids.push_back(m_db->registerObject(r.get(), m_table));
  }
  VySmartPtr<VyDbSymbolTable> t = open(m_table);
  for (const VyDbObjectId& id : ids)
    t->appendUnsorted(id);
  EXPECT_FALSE(t->tableImpl()->m_bSorted);
  for (size_t i = 0; i < ids.size(); ++i) {
    VyString upper(names[i]);
    upper.makeUpper();
    EXPECT_EQ(t->getIdByName(upper), ids[i]) << upper.toUtf8();
  }
  EXPECT_TRUE(t->tableImpl()->m_bSorted);
  // moveToFront keeps the lookups right and puts the record first.
  t->moveToFront(ids[3]);
  EXPECT_EQ(t->idAt(0), ids[3]);
  EXPECT_EQ(t->idAt(3), ids[0]);
  EXPECT_EQ(t->getIdByName(VyString(u"Zeta")), ids[0]);
  EXPECT_EQ(t->getIdByName(VyString(u"gamma")), ids[3]);
  // removeId leaves a null slot that no lookup finds.
  t->removeId(ids[1]);
  EXPECT_EQ(t->numItems(), ids.size());
  EXPECT_TRUE(t->idAt(1).isNull());
  EXPECT_FALSE(t->has(ids[1]));
  EXPECT_TRUE(t->getIdByName(VyString(u"epsilon")).isNull());
}

struct DbSymTabIterCase {
  bool atStart;
  bool skipErased;
  std::vector<int> expected; // record numbers in visiting order
};

TEST_F(DbSymTabTableTest, IteratorWalksBothWaysAndSkipsErasedRecords) {
  const VyDbObjectId ids[3] = {addRecord(m_table, u"R0"), addRecord(m_table, u"R1"),
                               addRecord(m_table, u"R2")};
  EXPECT_EQ(openRecord(ids[1], kVyDbForWrite)->erase(true), eOk);
  const DbSymTabIterCase cases[] = {
      {true, true, {0, 2}},
      {false, true, {2, 0}},
      {true, false, {0, 1, 2}},
      {false, false, {2, 1, 0}},
  };
  for (const DbSymTabIterCase& c : cases) {
    VySmartPtr<VyDbSymbolTableIterator> it =
        open(m_table, kVyDbForRead)->newIterator(c.atStart, c.skipErased);
    std::vector<int> seen;
    for (int guard = 0; !it->done() && guard < 10; ++guard) {
      const VyDbObjectId id = it->recordId();
      seen.push_back(static_cast<int>(std::find(ids, ids + 3, id) - ids));
      it->step(c.atStart, c.skipErased);
    }
    EXPECT_EQ(seen, c.expected) << c.atStart << c.skipErased;
  }
  VySmartPtr<VyDbSymbolTableIterator> it = open(m_table, kVyDbForRead)->newIterator();
  EXPECT_TRUE(it->seekId(ids[2]));
  EXPECT_EQ(it->openRecord()->getName(), VyString(u"R2"));
  EXPECT_FALSE(it->seekId(VyDbObjectId()));
}

TEST_F(DbSymTabTableTest, IteratorOpenOfANonRecordThrows) {
  const VyDbObjectId stranger = residentTable<VyDbUCSTable>();
  open(m_table)->appendUnsorted(stranger);
  VySmartPtr<VyDbSymbolTableIterator> it = open(m_table, kVyDbForRead)->newIterator();
  ASSERT_FALSE(it->done());
  EXPECT_EQ(dbSymTabErrorCode([&] { it->openRecord(); }), eNotThatKindOfClass);
}

TEST_F(DbSymTabTableTest, RemoveRecordsOfADatabaseLeavesNullSlots) {
  const VyDbObjectId own = addRecord(m_table, u"Own");
  VySmartPtr<VyDbDatabase> other = newDatabase();
  VySmartPtr<DbSymTabPlainRecord> foreign = DbSymTabPlainRecord::create(u"Foreign");
  const VyDbObjectId foreignId = other->registerObject(foreign.get());
  foreign = nullptr;
  open(m_table)->appendUnsorted(foreignId);
  VyDbSymbolTable::removeRecordsOf(m_table, other.get());
  VySmartPtr<VyDbSymbolTable> t = open(m_table, kVyDbForRead);
  EXPECT_EQ(t->numItems(), 2u);
  EXPECT_EQ(t->idAt(0), own);
  EXPECT_TRUE(t->idAt(1).isNull());
  EXPECT_EQ(t->getIdByName(VyString(u"own")), own);
}

// ---- DWG ----------------------------------------------------------------------------------------

TEST_F(DbSymTabTableTest, DwgListDropsTrailingNullsFromFilesOnly) {
  const VyDbObjectId a = addRecord(m_table, u"A");
  const VyDbObjectId b = addRecord(m_table, u"B");
  const VyDbObjectId c = addRecord(m_table, u"C");
  {
    VySmartPtr<VyDbSymbolTable> t = open(m_table);
    t->removeId(b);
    t->removeId(c);
  }
  for (VyDbFilerKind kind : {kVyDbFileFiler, kVyDbCopyFiler}) {
    DbSymTabDwgStream s(33, kind, m_db.get());
    open(m_table, kVyDbForRead)->writeDwgFields(&s);
    s.rewind();
    VySmartPtr<VyDbAbstractViewTable> back(new VyDbAbstractViewTable(), kVyRxObjAttach);
    ASSERT_EQ(back->readDwgFields(&s), eOk);
    EXPECT_EQ(back->numItems(), kind == kVyDbFileFiler ? 1u : 3u);
    EXPECT_EQ(back->idAt(0), a);
  }
}

TEST_F(DbSymTabTableTest, DwgFileListLeavesOutDependentRecords) {
  addRecord(m_table, u"Own");
  addRecord(m_table, u"X|Dep", 0x10);
  for (VyDbFilerKind kind : {kVyDbFileFiler, kVyDbCopyFiler}) {
    DbSymTabDwgStream s(33, kind, m_db.get());
    open(m_table, kVyDbForRead)->writeDwgFields(&s);
    s.rewind();
    VySmartPtr<VyDbAbstractViewTable> back(new VyDbAbstractViewTable(), kVyRxObjAttach);
    ASSERT_EQ(back->readDwgFields(&s), eOk);
    EXPECT_EQ(back->numItems(), kind == kVyDbFileFiler ? 1u : 2u) << kind;
  }
}

TEST_F(DbSymTabTableTest, DwgCountBeyondTheDataFailsWithoutReservingIt) {
  struct Case {
    int32_t count;
  } cases[] = {{-1}, {1000000}, {0x7FFFFFFF}};
  for (const Case& c : cases) {
    DbSymTabDwgStream s(33, kVyDbFileFiler, m_db.get());
    open(m_table, kVyDbForRead)->VyDbObject::writeDwgFields(&s);
    s.writeInt32(c.count);
    s.rewind();
    VySmartPtr<VyDbAbstractViewTable> back(new VyDbAbstractViewTable(), kVyRxObjAttach);
    EXPECT_NE(dbSymTabErrorCode([&] { back->readDwgFields(&s); }), -1) << c.count;
  }
}

// ---- DXF ----------------------------------------------------------------------------------------

class DbSymTabDxfTest : public DbSymTabFixture {};

TEST_F(DbSymTabDxfTest, TableWritesItsHeadItsRecordsAndEndtab) {
  addApp(u"ACAD");
  addApp(u"Other");
  DbSymTabDxf out(33, kVyDbFileFiler, m_db.get());
  open(m_appTable, kVyDbForRead)->writeDxf(&out);
  const std::vector<int32_t> codes = out.codes();
  ASSERT_GE(codes.size(), 8u);
  EXPECT_EQ(out.items[0].text, VyString(u"TABLE"));
  EXPECT_EQ(codes[1], 2);
  EXPECT_EQ(out.items[1].text, VyString(u"APPID"));
  EXPECT_EQ(codes[2], 5);
  const auto marker = std::find_if(out.items.begin(), out.items.end(), [](const DbDxfRecItem& i) {
    return i.code == 100 && i.text == VyString(u"AcDbSymbolTable");
  });
  ASSERT_NE(marker, out.items.end());
  EXPECT_EQ((marker + 1)->code, 70);
  EXPECT_EQ((marker + 1)->integer, 2);
  int records = 0;
  for (const DbDxfRecItem& i : out.items)
    records += i.code == 0 && i.text == VyString(u"APPID");
  EXPECT_EQ(records, 2);
  EXPECT_EQ(out.items.back().code, 0);
  EXPECT_EQ(out.items.back().text, VyString(u"ENDTAB"));

  DbSymTabDxf r12(16, kVyDbFileFiler, m_db.get());
  open(m_appTable, kVyDbForRead)->writeDxf(&r12);
  const std::vector<int32_t> r12Codes = r12.codes();
  ASSERT_GE(r12Codes.size(), 3u);
  EXPECT_EQ(std::vector<int32_t>(r12Codes.begin(), r12Codes.begin() + 3),
            (std::vector<int32_t>{0, 2, 70}));
}

// A DXF stream of a table with APPID records of the given names and flags.
DbSymTabDxf& dbSymTabAppRecords(DbSymTabDxf& in,
                                std::initializer_list<std::pair<const char16_t*, int>> records,
                                bool endtab = true) {
  for (const auto& r : records) {
    in.s(0, u"APPID").s(100, u"AcDbSymbolTableRecord").s(100, u"AcDbRegAppTableRecord");
    in.s(2, r.first).i(70, r.second);
  }
  if (endtab)
    in.s(0, u"ENDTAB");
  return in;
}

TEST_F(DbSymTabDxfTest, DuplicateRecordOfRelease12KeepsTheFirstRecordWithTheSecondsData) {
  VySmartPtr<VyDbRegAppTable> table(new VyDbRegAppTable(), kVyRxObjAttach);
  const VyDbObjectId id = m_db->registerObject(table.get(), m_db->objectId());
  (void)id;
  DbSymTabDxf in(16, kVyDbFileFiler, m_db.get());
  dbSymTabAppRecords(in, {{u"APP", 0}, {u"app", 1}});
  m_host.clearWarnings();
  ASSERT_EQ(table->readDxf(&in), eOk);
  EXPECT_EQ(table->numItems(), 1u);
  VySmartPtr<VyDbSymbolTableRecord> kept = openRecord(table->idAt(0));
  EXPECT_EQ(kept->getName(), VyString(u"app"));
  EXPECT_EQ(kept->flags(), 1);
  // The merge is not silent.
  const VyArray<VyString> warnings = m_host.warnings();
  ASSERT_EQ(warnings.length(), 1u);
  EXPECT_GE(warnings[0].find(u"Duplicate record name \"app\" - Updated"), 0)
      << warnings[0].toUtf8();
}

TEST_F(DbSymTabDxfTest, LaterDuplicatesAndEmptyNamesAreReportedAndLeftOut) {
  VySmartPtr<VyDbRegAppTable> table(new VyDbRegAppTable(), kVyRxObjAttach);
  m_db->registerObject(table.get(), m_db->objectId());
  DbSymTabDxf in(33, kVyDbFileFiler, m_db.get());
  dbSymTabAppRecords(in, {{u"APP", 0}, {u"app", 1}, {u"", 0}});
  m_host.clearWarnings();
  ASSERT_EQ(table->readDxf(&in), eOk);
  EXPECT_EQ(table->numItems(), 1u);
  EXPECT_EQ(openRecord(table->idAt(0))->flags(), 0);
  const VyArray<VyString> warnings = m_host.warnings();
  ASSERT_EQ(warnings.length(), 2u);
  EXPECT_GE(warnings[0].find(u"Duplicate record name \"app\" - Ignored"), 0)
      << warnings[0].toUtf8();
  EXPECT_GE(warnings[1].find(u"Record name is empty - Ignored"), 0) << warnings[1].toUtf8();
}

TEST_F(DbSymTabDxfTest, MissingEndtabAndForeignRecordsAreBadSequences) {
  for (bool endtab : {false, true}) {
    VySmartPtr<VyDbRegAppTable> table(new VyDbRegAppTable(), kVyRxObjAttach);
    m_db->registerObject(table.get(), m_db->objectId());
    DbSymTabDxf in(33, kVyDbFileFiler, m_db.get());
    dbSymTabAppRecords(in, {{u"ONE", 0}}, false);
    if (endtab)
      in.s(0, u"LAYER").s(2, u"0").s(0, u"ENDTAB");
    EXPECT_EQ(dbSymTabErrorCode([&] { table->readDxf(&in); }), eBadDxfSequence);
  }
}

// ---- Audit --------------------------------------------------------------------------------------

TEST_F(DbSymTabTableTest, AuditRemovesRepeatedAndForeignEntriesAndRenamesDuplicates) {
  const VyDbObjectId a = addRecord(m_table, u"A");
  const VyDbObjectId b = addRecord(m_table, u"B");
  const VyDbObjectId stranger = residentTable<VyDbUCSTable>();
  {
    VySmartPtr<VyDbSymbolTable> t = open(m_table);
    t->appendUnsorted(a);
    t->appendUnsorted(stranger);
    openRecord(b, kVyDbForWrite)->recordImpl()->setNameRaw(VyString(u"a"));
    t->markUnsorted();
  }
  for (bool fix : {false, true}) {
    VyDbAuditInfo audit(fix);
    vyDbAuditSymbolTable(open(m_table).get(), &audit);
    EXPECT_EQ(audit.numErrors(), 3) << fix;
    EXPECT_EQ(audit.numFixes(), fix ? 3 : 0);
    ASSERT_EQ(audit.messages().length(), 3u);
    EXPECT_EQ(audit.messages()[0].value.find(u"Multiple entries of reference"), 0);
    EXPECT_EQ(audit.messages()[1].value.find(u"Entry object"), 0);
    EXPECT_EQ(audit.messages()[2].value, VyString(u"Duplicate record name \"a\""));
  }
  VySmartPtr<VyDbSymbolTable> t = open(m_table, kVyDbForRead);
  EXPECT_TRUE(t->idAt(2).isNull());
  EXPECT_TRUE(t->idAt(3).isNull());
  EXPECT_EQ(nameOf(a), VyString(u"A"));
  EXPECT_EQ(nameOf(b).find(u"$WX_AUDIT_GENERATED_"), 0);
  EXPECT_EQ(t->getIdByName(nameOf(b)), b);
  VyDbAuditInfo clean(true);
  vyDbAuditSymbolTable(open(m_table).get(), &clean);
  EXPECT_EQ(clean.numErrors(), 0);
}

struct DbSymTabLayerAuditCase {
  std::vector<const char16_t*> names;
  bool fix;
  int32_t errors;
  bool zeroFirstAfter;
};

TEST_F(DbSymTabFixture, LayerTableAuditMakesLayerZeroExistAndComeFirst) {
  const DbSymTabLayerAuditCase cases[] = {
      {{}, true, 1, true},
      {{u"A", u"B"}, true, 2, true},
      {{u"A", u"B"}, false, 1, false},
      {{u"A", u"0"}, true, 1, true},
      {{u"A", u"0"}, false, 1, false},
      {{u"0", u"A"}, true, 0, true},
  };
  for (const DbSymTabLayerAuditCase& c : cases) {
    const VyDbObjectId table = residentTable<VyDbLayerTable>();
    for (const char16_t* n : c.names)
      addRecord<DbSymTabLayerRecord>(table, n);
    VyDbAuditInfo audit(c.fix);
    VySmartPtr<VyDbSymbolTable> t = open(table);
    VyDbLayerTable::cast(t.get())->audit(&audit);
    EXPECT_EQ(audit.numErrors(), c.errors) << c.names.size() << c.fix;
    EXPECT_EQ(audit.numFixes(), c.fix ? c.errors : 0);
    const VyDbObjectId zero = t->getIdByName(VyString(u"0"));
    EXPECT_EQ(!zero.isNull() && t->idAt(0) == zero, c.zeroFirstAfter);
  }
}

TEST_F(DbSymTabFixture, ShapeFileStylesAreAddedWithoutNamesAndNotFoundByName) {
  const VyDbObjectId table = residentTable<VyDbTextStyleTable>();
  VySmartPtr<DbSymTabStyleRecord> s1 = DbSymTabStyleRecord::create(u"");
  VySmartPtr<DbSymTabStyleRecord> s2 = DbSymTabStyleRecord::create(u"");
  s1->setFlags(0x01);
  s2->setFlags(0x01);
  VySmartPtr<VyDbSymbolTable> t = open(table);
  const VyDbObjectId id1 = t->add(s1.get());
  const VyDbObjectId id2 = t->add(s2.get());
  EXPECT_EQ(t->numItems(), 2u);
  EXPECT_EQ(t->idAt(1), id2);
  EXPECT_TRUE(t->getIdByName(VyString()).isNull());
  VySmartPtr<VyDbSymbolTableIterator> it = t->newIterator();
  EXPECT_EQ(it->recordId(), id1);
  // An ordinary style still needs a unique name.
  VySmartPtr<DbSymTabStyleRecord> plain = DbSymTabStyleRecord::create(u"");
  EXPECT_EQ(dbSymTabErrorCode([&] { t->add(plain.get()); }), eEmptyRecordName);
  VySmartPtr<DbSymTabPlainRecord> other = DbSymTabPlainRecord::create(u"X");
  EXPECT_EQ(dbSymTabErrorCode([&] { t->add(other.get()); }), eNotThatKindOfClass);
  EXPECT_FALSE(t->uniqueNames(s1.get()));
  EXPECT_TRUE(t->uniqueNames(nullptr));
}

TEST_F(DbSymTabFixture, TableClassesAnswerTheirNamesAndRecordClasses) {
  struct Case {
    VyRxClass* cls;
    const char16_t* name;
    const char16_t* dxfTable;
    VyRxClass* record;
    bool unique;
  } cases[] = {
      {VyDbLayerTable::desc(), u"AcDbLayerTable", u"LAYER", DbSymTabLayerRecord::s_pDesc, true},
      {VyDbTextStyleTable::desc(), u"AcDbTextStyleTable", u"STYLE", DbSymTabStyleRecord::s_pDesc,
       true},
      {VyDbBlockTable::desc(), u"AcDbBlockTable", u"BLOCK_RECORD", DbSymTabBlockRecord::s_pDesc,
       true},
      {VyDbRegAppTable::desc(), u"AcDbRegAppTable", u"APPID", VyDbRegAppTableRecord::desc(), true},
      {VyDbViewportTable::desc(), u"AcDbViewportTable", u"VPORT", nullptr, false},
      {VyDbVXTable::desc(), u"AcDbVXTable", u"SYMBOL_TABLE_RECORD", DbSymTabPlainRecord::s_pDesc,
       false},
      {VyDbAbstractViewTable::desc(), u"AcDbAbstractViewTable", u"SYMBOL_TABLE_RECORD",
       DbSymTabPlainRecord::s_pDesc, true},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.cls, nullptr);
    EXPECT_EQ(c.cls->name(), VyString(c.name));
    VySmartPtr<VyRxObject> made = c.cls->create();
    VyDbSymbolTable* t = VyDbSymbolTable::cast(made.get());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->dxfTableName(), VyString(c.dxfTable));
    EXPECT_EQ(t->uniqueNames(nullptr), c.unique);
    if (c.record) {
      EXPECT_TRUE(t->isRecordClass(c.record));
    }
    EXPECT_FALSE(t->isRecordClass(VyDbSymbolTable::desc()));
  }
  EXPECT_EQ(vyDbClassForFixedType(50), VyDbLayerTable::desc());
  EXPECT_EQ(vyDbClassForFixedType(66), VyDbRegAppTable::desc());
  EXPECT_EQ(vyDbClassForFixedType(67), VyDbRegAppTableRecord::desc());
  EXPECT_EQ(dbSymTabErrorCode([] { VyDbLayerTable::rxInit(); }), eDuplicateKey);
  EXPECT_EQ(dbSymTabErrorCode([] { VyDbAbstractViewTable::rxInit(); }), eExtendedError);
}

} // namespace
