// The symbol table record base: name validity, renaming through the table's index, un-erasing,
// the DWG and DXF fields, and the audits of name and external-reference dependency.
#include "tests/kit/database/DbSymbolTableTestSupport.h"

namespace {

class DbSymTabRecordTest : public DbSymTabFixture {};

struct DbSymTabInvalidCharCase {
  const char16_t* name;
  bool anonymous;
  int32_t expected;
};

TEST_F(DbSymTabRecordTest, FindInvalidCharFollowsTheNameRules) {
  const DbSymTabInvalidCharCase cases[] = {
      {u"", false, -1},
      {u"Door Frame", false, -1},
      {u"X|WALL", false, -1},
      {u" A", false, 0},
      {u"A ", false, 1},
      {u"|A", false, 0},
      {u"A|", false, 1},
      {u"*U2", false, 0},
      {u"*U2", true, -1},
      {u"*", true, 0},
      {u"A*B", false, 1},
      {u"A<B", false, 1},
      {u"AB\"", false, 2},
      {u"A,B", false, 1},
      {u"A\\B", false, 1},
      {u"A`B", false, 1},
      {u"A\u007F", false, 1},
      {u"A\u0085", false, 1},
      {u"\u00E9t\u00E9", false, -1},
      {u"\u2100", false, -1},
      {u"\u2102", false, 0},
      {u"\uE000", false, -1},
      {u"\uFFF9", false, 0},
      {u"$0$A-b_c.d", false, -1},
  };
  for (const DbSymTabInvalidCharCase& c : cases)
    EXPECT_EQ(vyDbFindInvalidSymbolNameChar(VyString(c.name), c.anonymous), c.expected)
        << VyString(c.name).toUtf8();
  // A lone surrogate lies outside every allowed range.
  const char16_t surrogate[] = {u'A', 0xD800, 0};
  EXPECT_EQ(vyDbFindInvalidSymbolNameChar(VyString(surrogate), false), 1);
}

TEST_F(DbSymTabRecordTest, SetNameRefusesInvalidNamesAndKeepsTheOldOne) {
  VySmartPtr<DbSymTabPlainRecord> r = DbSymTabPlainRecord::create(u"Keep");
  EXPECT_EQ(dbSymTabErrorCode([&] { r->setName(VyString(u"bad/name")); }), eInvalidSymbolTableName);
  EXPECT_EQ(dbSymTabErrorCode([&] { r->setName(VyString(u" lead")); }), eInvalidSymbolTableName);
  EXPECT_EQ(r->getName(), VyString(u"Keep"));
  // Outside a database an empty name is stored as it is.
  r->setName(VyString());
  EXPECT_TRUE(r->getName().isEmpty());
}

TEST_F(DbSymTabRecordTest, RenamingGoesThroughTheTableIndex) {
  const VyDbObjectId alpha = addApp(u"Alpha");
  const VyDbObjectId beta = addApp(u"Beta");
  // Same name in other letter case: the record itself is the only holder.
  openRecord(alpha, kVyDbForWrite)->setName(VyString(u"ALPHA"));
  EXPECT_EQ(nameOf(alpha), VyString(u"ALPHA"));
  EXPECT_EQ(open(m_appTable, kVyDbForRead)->getIdByName(VyString(u"alpha")), alpha);

  VyDbObjectId carried;
  EXPECT_EQ(dbSymTabErrorCode([&] { openRecord(beta, kVyDbForWrite)->setName(VyString(u"alpha")); },
                              &carried),
            eDuplicateRecordName);
  EXPECT_EQ(carried, alpha);
  EXPECT_EQ(nameOf(beta), VyString(u"Beta"));
  EXPECT_EQ(open(m_appTable, kVyDbForRead)->getIdByName(VyString(u"BETA")), beta);

  EXPECT_EQ(dbSymTabErrorCode([&] { openRecord(beta, kVyDbForWrite)->setName(VyString()); }),
            eEmptyRecordName);

  openRecord(beta, kVyDbForWrite)->setName(VyString(u"Gamma"));
  VySmartPtr<VyDbSymbolTable> t = open(m_appTable, kVyDbForRead);
  EXPECT_TRUE(t->getIdByName(VyString(u"Beta")).isNull());
  EXPECT_EQ(t->getIdByName(VyString(u"gamma")), beta);
}

TEST_F(DbSymTabRecordTest, SetNameNeedsWriteAccess) {
  const VyDbObjectId id = addApp(u"Only");
  VySmartPtr<VyDbSymbolTableRecord> r = openRecord(id, kVyDbForRead);
  EXPECT_EQ(dbSymTabErrorCode([&] { r->setName(VyString(u"Other")); }), eNotOpenedForWrite);
}

TEST_F(DbSymTabRecordTest, UnerasingFailsWhileALiveRecordHasTheName) {
  const VyDbObjectId table = residentTable<VyDbAbstractViewTable>();
  const VyDbObjectId first = addRecord(table, u"Door");
  EXPECT_EQ(openRecord(first, kVyDbForWrite)->erase(true), eOk);
  const VyDbObjectId second = addRecord(table, u"DOOR");
  EXPECT_EQ(openRecord(first, kVyDbForWrite)->erase(false), eDuplicateRecordName);
  EXPECT_TRUE(first.isErased());
  EXPECT_EQ(openRecord(second, kVyDbForWrite)->erase(true), eOk);
  EXPECT_EQ(openRecord(first, kVyDbForWrite)->erase(false), eOk);
}

TEST_F(DbSymTabRecordTest, ReleasedRecordLeavesTheIndexUsable) {
  // Without undo an erased record is released at once; the index sorts again without it.
  const VyDbObjectId table = residentTable<VyDbAbstractViewTable>();
  const VyDbObjectId a = addRecord(table, u"A", 0, false);
  const VyDbObjectId b = addRecord(table, u"B", 0, false);
  EXPECT_EQ(openRecord(a, kVyDbForWrite)->erase(true), eOk);
  VySmartPtr<VyDbSymbolTable> t = open(table, kVyDbForRead);
  EXPECT_TRUE(t->getIdByName(VyString(u"A"), true).isNull() ||
              t->getIdByName(VyString(u"A"), true) == a);
  EXPECT_TRUE(t->getIdByName(VyString(u"A")).isNull());
  EXPECT_EQ(t->getIdByName(VyString(u"b")), b);
  t = nullptr;
  EXPECT_NE(addRecord(table, u"a"), VyDbObjectId());
}

struct DbSymTabDwgFlagsCase {
  int32_t version;
  VyDbFilerKind kind;
  uint8_t flagsIn;
  uint8_t flagsBack; // read into a record whose flags were 0
};

TEST_F(DbSymTabRecordTest, DwgFlagsByFilerKindAndVersion) {
  const VyDbObjectId block = addApp(u"XREF");
  const DbSymTabDwgFlagsCase cases[] = {
      // In-memory filers carry the whole byte.
      {33, kVyDbCopyFiler, 0xFF, 0xFF},
      {25, kVyDbUndoFiler, 0x47, 0x47},
      // Files after 2004: only the dependent bit.
      {33, kVyDbFileFiler, 0x10 | 0x20 | 0x01, 0x10},
      {27, kVyDbFileFiler, 0x01, 0x00},
      // Files up to 2004: 0x40 from the first boolean (always written), resolved, dependent.
      {25, kVyDbFileFiler, 0x10 | 0x20 | 0x02, 0x40 | 0x20 | 0x10},
      {21, kVyDbFileFiler, 0x00, 0x40},
  };
  for (const DbSymTabDwgFlagsCase& c : cases) {
    VySmartPtr<DbSymTabPlainRecord> r = DbSymTabPlainRecord::create(u"WALL");
    r->setFlags(c.flagsIn);
    r->recordImpl()->m_xrefBlockId = block;
    DbSymTabDwgStream s(c.version, c.kind, m_db.get());
    r->writeDwgFields(&s);
    s.rewind();
    VySmartPtr<DbSymTabPlainRecord> back = DbSymTabPlainRecord::create(u"");
    ASSERT_EQ(back->readDwgFields(&s), eOk);
    EXPECT_EQ(back->getName(), VyString(u"WALL"));
    EXPECT_EQ(back->flags(), c.flagsBack) << c.version << " " << c.kind;
    // The xref block id is written only for dependent records.
    const bool dependent = (c.flagsIn & 0x10) != 0;
    EXPECT_EQ(back->xrefBlockId(), dependent ? block : VyDbObjectId()) << c.version;
  }
}

TEST_F(DbSymTabRecordTest, DwgFileOf2007WritesDependentAs256) {
  const VyDbObjectId block = addApp(u"XREF");
  for (bool dependent : {true, false}) {
    VySmartPtr<DbSymTabPlainRecord> r = DbSymTabPlainRecord::create(u"X|WALL");
    r->setFlags(dependent ? 0x30 : 0x20);
    r->recordImpl()->m_xrefBlockId = block;
    DbSymTabDwgStream s(27, kVyDbFileFiler, m_db.get());
    r->writeDwgFields(&s);
    s.rewind();
    VySmartPtr<DbSymTabPlainRecord> skip = DbSymTabPlainRecord::create(u"");
    ASSERT_EQ(skip->VyDbObject::readDwgFields(&s), eOk);
    EXPECT_EQ(s.readString(), VyString(u"X|WALL"));
    EXPECT_EQ(s.readInt16(), dependent ? 256 : 0);
    EXPECT_EQ(s.readHardPointerId(), dependent ? block : VyDbObjectId());
  }
}

TEST_F(DbSymTabRecordTest, DxfFieldsHideBit40AndRefuseEmptyNames) {
  VySmartPtr<DbSymTabPlainRecord> r = DbSymTabPlainRecord::create(u"Wall");
  r->setFlags(0x40 | 0x10 | 0x01);
  DbSymTabDxf out;
  r->writeDxfFields(&out);
  const std::vector<int32_t> codes = out.codes();
  ASSERT_GE(codes.size(), 4u);
  const size_t n = codes.size();
  EXPECT_EQ(codes[n - 4], 100);
  EXPECT_EQ(out.items[n - 4].text, VyString(u"AcDbSymbolTableRecord"));
  EXPECT_EQ(out.items[n - 3].text, VyString(u"DbSymTabPlainRecord"));
  EXPECT_EQ(codes[n - 2], 2);
  EXPECT_EQ(out.items[n - 2].text, VyString(u"Wall"));
  EXPECT_EQ(codes[n - 1], 70);
  EXPECT_EQ(out.items[n - 1].integer, 0x11);

  DbSymTabDxf r12(16);
  r->writeDxfFieldsR12(&r12);
  ASSERT_EQ(r12.codes(), (std::vector<int32_t>{2, 70}));
  EXPECT_EQ(r12.items[1].integer, 0x11);

  VySmartPtr<DbSymTabPlainRecord> empty = DbSymTabPlainRecord::create(u"");
  DbSymTabDxf none;
  EXPECT_EQ(dbSymTabErrorCode([&] { empty->writeDxfFields(&none); }), eInvalidSymbolTableName);
}

TEST_F(DbSymTabRecordTest, DxfReaderSkipsTheBaseSubclassUpToTheNext) {
  VySmartPtr<DbSymTabPlainRecord> r = DbSymTabPlainRecord::create(u"Wall");
  DbSymTabDxf in;
  in.s(100, u"AcDbSymbolTableRecord").i(70, 5).s(2, u"Other").s(100, u"DbSymTabPlainRecord");
  ASSERT_EQ(r->readDxfFields(&in), eOk);
  EXPECT_EQ(in.nextItem(), 100);
  EXPECT_EQ(in.readString(), VyString(u"DbSymTabPlainRecord"));
  EXPECT_EQ(r->getName(), VyString(u"Wall"));
}

TEST_F(DbSymTabRecordTest, InvalidNameFromAFileIsKeptAndTheHostWarned) {
  VySmartPtr<DbSymTabPlainRecord> r = DbSymTabPlainRecord::create(u"");
  r->recordImpl()->setNameRaw(VyString(u"bad<name"));
  DbSymTabDwgStream s(33, kVyDbFileFiler, m_db.get());
  r->writeDwgFields(&s);
  s.rewind();
  m_host.clearWarnings();
  VySmartPtr<DbSymTabPlainRecord> back = DbSymTabPlainRecord::create(u"");
  ASSERT_EQ(back->readDwgFields(&s), eOk);
  EXPECT_EQ(back->getName(), VyString(u"bad<name"));
  // Not resident: the process host hears of it.
  const VyArray<VyString> w = vyDbDefaultHostServices()->warnings();
  ASSERT_FALSE(w.isEmpty());
  EXPECT_GE(w.last().find(u"bad<name"), 0);
}

// ---- Audits -------------------------------------------------------------------------------------

struct DbSymTabNameAuditCase {
  const char16_t* name;
  int32_t errors;
  const char16_t* fixedPrefix; // the fixed name begins with it (null: unchanged)
};

TEST_F(DbSymTabRecordTest, NameAuditReportsAndFixes) {
  const DbSymTabNameAuditCase cases[] = {
      {u"Good", 0, nullptr},
      {u"", 1, u"$WX_AUDIT_GENERATED_"},
      {u"bad<name", 1, u"$WX_AUDIT_GENERATED_"},
      // The invalid character lies after the bar: the part up to the bar stays.
      {u"XR|bad>", 1, u"XR|$WX_AUDIT_GENERATED_"},
  };
  for (bool fix : {false, true}) {
    for (const DbSymTabNameAuditCase& c : cases) {
      const VyDbObjectId id = addApp(u"Temp");
      {
        VySmartPtr<VyDbSymbolTableRecord> r = openRecord(id, kVyDbForWrite);
        r->recordImpl()->setNameRaw(VyString(c.name));
      }
      VyDbAuditInfo audit(fix);
      VySmartPtr<VyDbSymbolTableRecord> r = openRecord(id, kVyDbForRead);
      r->recordImpl()->auditName(r.get(), &audit);
      EXPECT_EQ(audit.numErrors(), c.errors) << VyString(c.name).toUtf8();
      EXPECT_EQ(audit.numFixes(), fix ? c.errors : 0);
      const VyString now = r->recordImpl()->name();
      if (!c.fixedPrefix || !fix) {
        EXPECT_EQ(now, VyString(c.name));
      } else {
        EXPECT_EQ(now.find(c.fixedPrefix), 0) << now.toUtf8();
        EXPECT_GE(now.find(vyDbIdToHandleText(id)), 0);
      }
      if (c.errors) {
        ASSERT_EQ(audit.messages().length(), 1u);
        EXPECT_EQ(audit.messages()[0].validation, VyString(u"Invalid"));
      }
      openRecord(id, kVyDbForWrite)->recordImpl()->setNameRaw(VyString(u"Done"));
      open(m_appTable)->removeId(id);
    }
  }
}

class DbSymTabXrefAuditTest : public DbSymTabFixture {
protected:
  void SetUp() override {
    DbSymTabFixture::SetUp();
    m_blocks = installTable<VyDbBlockTable>(VyDbDatabase::kBlockTable);
    m_layers = residentTable<VyDbAbstractViewTable>();
  }
  VyDbObjectId addBlock(const char16_t* name, uint8_t flags, const char16_t* path) {
    VySmartPtr<DbSymTabBlockRecord> b = DbSymTabBlockRecord::create(name);
    b->setFlags(flags);
    b->testImpl()->m_path = VyString(path);
    return open(m_blocks)->VyDbSymbolTable::add(b.get()); // a stand-in block record
  }
  VyDbObjectId addDependent(const char16_t* name, uint8_t flags, const VyDbObjectId& xref) {
    VySmartPtr<DbSymTabPlainRecord> r = DbSymTabPlainRecord::create(u"tmp");
    r->recordImpl()->setNameRaw(VyString(name));
    r->setFlags(flags);
    r->recordImpl()->m_xrefBlockId = xref;
    return open(m_layers)->add(r.get());
  }
  // Audits with fixing and answers the message (first) and the record afterwards.
  VyString auditOnce(const VyDbObjectId& id, VyDbAuditInfo& audit) {
    VySmartPtr<VyDbSymbolTableRecord> r = openRecord(id, kVyDbForRead);
    r->recordImpl()->auditXrefDependency(r.get(), &audit);
    return audit.messages().isEmpty() ? VyString() : audit.messages()[0].value;
  }
  VyDbObjectId m_blocks, m_layers;
};

TEST_F(DbSymTabXrefAuditTest, DependentRecordWithoutUsableBlockLosesItsDependence) {
  const VyDbObjectId id = addDependent(u"X|WALL", 0x30, VyDbObjectId());
  VyDbAuditInfo audit(true);
  const VyString message = auditOnce(id, audit);
  EXPECT_EQ(message, VyString(u"Is externally dependent on an Xref, but Xref BlockRecord ((0))"));
  // Once no longer dependent, the bar in the name is the next problem of the same audit.
  ASSERT_EQ(audit.numErrors(), 2);
  EXPECT_EQ(audit.numFixes(), 2);
  EXPECT_EQ(audit.messages()[0].defaultValue, VyString(u"Removed dependence"));
  EXPECT_EQ(audit.messages()[1].value,
            VyString(u"Non Xref-dependent record contains vertical bar."));
  VySmartPtr<VyDbSymbolTableRecord> r = openRecord(id);
  EXPECT_FALSE(r->isDependent());
  EXPECT_FALSE(r->isResolved());
  EXPECT_EQ(r->getName().find(u"$WX_AUDIT_GENERATED_"), 0);
  VyDbAuditInfo again(true);
  auditOnce(id, again);
  EXPECT_EQ(again.numErrors(), 0);
}

TEST_F(DbSymTabXrefAuditTest, DependentRecordFindsItsBlockByThePrefix) {
  const VyDbObjectId block = addBlock(u"X", 0x04, u"x.dwg");
  const VyDbObjectId id = addDependent(u"X|WALL", 0x10, VyDbObjectId());
  VyDbAuditInfo audit(true);
  auditOnce(id, audit);
  ASSERT_EQ(audit.numErrors(), 1);
  EXPECT_EQ(audit.messages()[0].value,
            VyString(u"Is externally dependent on an Xref, but XRefBlockId (X)"));
  EXPECT_EQ(openRecord(id)->xrefBlockId(), block);
  EXPECT_TRUE(openRecord(id)->isDependent());
}

TEST_F(DbSymTabXrefAuditTest, NonDependentRecordsWithBlocks) {
  const VyDbObjectId block = addBlock(u"X", 0x08, u"x.dwg");
  // A valid block and a matching prefix: the record becomes dependent.
  const VyDbObjectId a = addDependent(u"X|A", 0x00, block);
  VyDbAuditInfo first(true);
  auditOnce(a, first);
  EXPECT_EQ(first.numErrors(), 1);
  EXPECT_TRUE(openRecord(a)->isDependent());
  // A block id without matching prefix is cleared.
  const VyDbObjectId b = addDependent(u"PLAIN", 0x00, block);
  VyDbAuditInfo second(true);
  auditOnce(b, second);
  EXPECT_EQ(second.numErrors(), 1);
  EXPECT_EQ(second.messages()[0].defaultValue, VyString(u"Set to Null"));
  EXPECT_TRUE(openRecord(b)->xrefBlockId().isNull());
  // No id, a bar and a prefix naming an overlay: dependent, with the block's id.
  const VyDbObjectId c = addDependent(u"X|C", 0x00, VyDbObjectId());
  VyDbAuditInfo third(false);
  auditOnce(c, third);
  EXPECT_EQ(third.numErrors(), 1);
  EXPECT_EQ(third.numFixes(), 0);
  EXPECT_FALSE(openRecord(c)->isDependent()); // not fixed
  VyDbAuditInfo fourth(true);
  auditOnce(c, fourth);
  EXPECT_TRUE(openRecord(c)->isDependent());
  EXPECT_EQ(openRecord(c)->xrefBlockId(), block);
}

TEST_F(DbSymTabXrefAuditTest, DependentNameWithoutBarGetsTheBlockPrefix) {
  const VyDbObjectId block = addBlock(u"X", 0x04, u"x.dwg");
  const VyDbObjectId id = addDependent(u"WALL", 0x10, block);
  VyDbAuditInfo audit(true);
  auditOnce(id, audit);
  ASSERT_EQ(audit.numErrors(), 1);
  EXPECT_EQ(audit.messages()[0].defaultValue, VyString(u"X|WALL"));
  EXPECT_EQ(nameOf(id), VyString(u"X|WALL"));
}

} // namespace
