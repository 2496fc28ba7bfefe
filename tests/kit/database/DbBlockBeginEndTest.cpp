// Block begin and block end: the record data the block begin carries in DWG, DXF and release-12
// DXF, the records its readers find or create, the block end's marker, extents and the audit.
#include <gtest/gtest.h>

#include "tests/kit/database/DbBlockRecordTestSupport.h"

namespace {

using DbBlockBeginEndTest = DbBlkRecFixture;

// A block begin read from the groups into a resident entity; answers the reader's result.
VyResult dbBlkBeginRead(VyDbDatabase* db, DbLayerTestDxf& in, VyDbObjectId* outId = nullptr,
                        const VyDbObjectId& owner = VyDbObjectId()) {
  VySmartPtr<VyDbBlockBegin> begin(new VyDbBlockBegin(), kVyRxObjAttach);
  const VyDbObjectId id = db->registerObject(begin.get(), owner);
  if (outId)
    *outId = id;
  return begin->readDxfFields(&in);
}

// The release-12 reader on a block begin without owner.
VyResult dbBlkBeginRead16(VyDbDatabase* db, DbLayerTestDxf& in, VyDbObjectId* outId) {
  VySmartPtr<VyDbBlockBegin> begin(new VyDbBlockBegin(), kVyRxObjAttach);
  *outId = db->registerObject(begin.get());
  return begin->readDxfFieldsR12(&in);
}

// The block begin's DWG fields written while its record is named written, read back after the
// record was named stem again.
VyResult dbBlkBeginDwgRoundTrip(VyDbDatabase* db, VyDbBlockTableRecord* record,
                                const char16_t* written, const char16_t* stem) {
  VySmartPtr<VyDbBlockBegin> begin = record->openBlockBegin(kVyDbForWrite);
  record->setNameAndKeyRaw(VyString(written), VyString(stem));
  DbLayerTestDwgStream s(33, kVyDbFileFiler, db);
  s.openWrite();
  begin->writeDwgFields(&s);
  s.rewind();
  record->setNameAndKeyRaw(VyString(stem), VyString(stem));
  return begin->readDwgFields(&s);
}

bool dbBlkBeginWarned(const VyDbHostAppServices& host, const char16_t* text) {
  const VyArray<VyString> warnings = host.warnings();
  for (uint32_t i = 0; i < warnings.length(); ++i)
    if (warnings[i].find(text) >= 0)
      return true;
  return false;
}

} // namespace

TEST_F(DbBlockBeginEndTest, BlockEndMarkerIsOptionalOnRead) {
  VySmartPtr<VyDbBlockEnd> end(new VyDbBlockEnd(), kVyRxObjAttach);
  DbLayerTestDxf bare(33);
  bare.s(100, u"AcDbEntity").s(0, u"BLOCK");
  EXPECT_EQ(end->readDxfFields(&bare), eOk);
  DbLayerTestDxf marked(33);
  marked.s(100, u"AcDbEntity").s(100, u"AcDbBlockEnd").s(0, u"BLOCK");
  EXPECT_EQ(end->readDxfFields(&marked), eOk);
  EXPECT_EQ(marked.nextItem(), 0) << "the marker is consumed";
  DbLayerTestDxf out(33);
  end->writeDxfFields(&out);
  EXPECT_EQ(out.items.back().code, 100);
  EXPECT_EQ(out.items.back().text.compare(u"AcDbBlockEnd"), 0);
}

TEST_F(DbBlockBeginEndTest, NeitherFrameHasExtents) {
  VySmartPtr<VyDbBlockBegin> begin(new VyDbBlockBegin(), kVyRxObjAttach);
  VySmartPtr<VyDbBlockEnd> end(new VyDbBlockEnd(), kVyRxObjAttach);
  VyGeExtents3d ext;
  EXPECT_EQ(begin->geomExtents(ext), eInvalidExtents);
  EXPECT_EQ(end->geomExtents(ext), eInvalidExtents);
  EXPECT_EQ(vyDbClassForFixedType(4), VyDbBlockBegin::desc());
  EXPECT_EQ(vyDbClassForFixedType(5), VyDbBlockEnd::desc());
}

TEST_F(DbBlockBeginEndTest, DxfFlagsOfAnOverlayAreReadWithoutResolvedAndWrittenBack) {
  DbLayerTestDxf in(33, kVyDbFileFiler, m_db.get());
  in.s(100, u"AcDbEntity").s(100, u"AcDbBlockBegin").s(2, u"Site");
  in.i(70, 4 | 8 | 32 | 16).i(71, 1);
  in.add(10).real = 1.5;
  in.add(20).real = 2.5;
  in.s(1, u"C:\\x\\site.dwg").s(4, u"Survey").s(3, u"ignored").s(0, u"ENDBLK");
  VyDbObjectId beginId;
  ASSERT_EQ(dbBlkBeginRead(m_db.get(), in, &beginId), eOk);
  const VyDbObjectId recordId = table(kVyDbForRead)->getIdByName(VyString(u"Site"));
  ASSERT_FALSE(recordId.isNull());
  EXPECT_TRUE(beginId.stub()->ownerId().isSameObject(recordId));
  VySmartPtr<VyDbBlockTableRecord> r = open(recordId, kVyDbForRead);
  EXPECT_TRUE(r->isFromExternalReference());
  EXPECT_TRUE(r->isFromOverlayReference());
  EXPECT_TRUE(r->isDependent());
  EXPECT_FALSE(r->isResolved());
  EXPECT_TRUE(r->isUnloaded());
  EXPECT_TRUE(r->origin().isEqualTo(VyGePoint3d(1.5, 2.5, 0)));
  EXPECT_EQ(r->pathName().compare(u"C:\\x\\site.dwg"), 0);
  EXPECT_EQ(r->comments().compare(u"Survey"), 0);
  r = nullptr;
  // The missing record was created and reported.
  EXPECT_TRUE(dbBlkBeginWarned(m_host, u"BlockTableRecord Site is missing"));

  DbLayerTestDxf out(33, kVyDbFileFiler, m_db.get());
  VySmartPtr<VyDbObject> begin = beginId.openOrThrow(kVyDbForRead);
  begin->writeDxfFields(&out);
  EXPECT_EQ(out.find(70)->integer, 4 | 8 | 16);
  ASSERT_NE(out.find(71), nullptr);
  EXPECT_EQ(out.find(71)->integer, 1);
  EXPECT_EQ(out.find(2)->text.compare(u"Site"), 0);
  EXPECT_EQ(out.find(3)->text.compare(u"Site"), 0);
}

TEST_F(DbBlockBeginEndTest, GroupSeventyWritesOverlayOnlyForExternalReferences) {
  const VyDbObjectId block = addBlock(u"Plain");
  {
    VySmartPtr<VyDbBlockTableRecord> r = open(block);
    r->setIsFromOverlayReference(true);
    r->setHasAttributeDefinitions(true);
  }
  VySmartPtr<VyDbBlockBegin> begin = open(block)->openBlockBegin(kVyDbForRead);
  DbLayerTestDxf out(33, kVyDbFileFiler, m_db.get());
  begin->writeDxfFields(&out);
  EXPECT_EQ(out.find(70)->integer, 2);
  EXPECT_EQ(out.find(71), nullptr) << "a loaded block writes no group 71";
  EXPECT_EQ(out.find(4), nullptr) << "empty comments are left out";
}

TEST_F(DbBlockBeginEndTest, EmptyDxfNameTakesTheOwnersNameOrAGeneratedOne) {
  const VyDbObjectId door = addBlock(u"Door");
  DbLayerTestDxf in(33, kVyDbFileFiler, m_db.get());
  in.s(100, u"AcDbEntity").s(100, u"AcDbBlockBegin").i(70, 0).s(0, u"ENDBLK");
  ASSERT_EQ(dbBlkBeginRead(m_db.get(), in, nullptr, door), eOk);
  EXPECT_TRUE(dbBlkBeginWarned(m_host, u"Record name is empty - Door"));

  const VyDbObjectId ms = addBlock(u"*Model_Space");
  DbLayerTestDxf again(33, kVyDbFileFiler, m_db.get());
  again.s(100, u"AcDbEntity").s(100, u"AcDbBlockBegin").i(70, 0).s(0, u"ENDBLK");
  VyDbObjectId beginId;
  ASSERT_EQ(dbBlkBeginRead(m_db.get(), again, &beginId, ms), eOk);
  EXPECT_TRUE(dbBlkBeginWarned(m_host, u"Record name is empty - $WX_AUDIT_GENERATED_0"));
  const VyDbObjectId generated =
      table(kVyDbForRead)->getIdByName(VyString(u"$WX_AUDIT_GENERATED_0"));
  ASSERT_FALSE(generated.isNull());
  EXPECT_TRUE(beginId.stub()->ownerId().isSameObject(generated));
}

TEST_F(DbBlockBeginEndTest, DxfBeginWithoutMarkerLeavesTheRecordAlone) {
  const VyDbObjectId door = addBlock(u"Door");
  DbLayerTestDxf in(33, kVyDbFileFiler, m_db.get());
  in.s(100, u"AcDbEntity").s(2, u"Other").s(0, u"ENDBLK");
  ASSERT_EQ(dbBlkBeginRead(m_db.get(), in, nullptr, door), eOk);
  EXPECT_EQ(open(door, kVyDbForRead)->getName().compare(u"Door"), 0);
  EXPECT_TRUE(table(kVyDbForRead)->getIdByName(VyString(u"Other")).isNull());
}

TEST_F(DbBlockBeginEndTest, Release14DxfWritesNoPathForTheModelSpace) {
  const VyDbObjectId ms = addBlock(u"*Model_Space");
  open(ms)->setPathName(VyString(u"kept.dwg"));
  VySmartPtr<VyDbBlockBegin> begin = open(ms)->openBlockBegin(kVyDbForRead);
  DbLayerTestDxf r14(21, kVyDbFileFiler, m_db.get());
  begin->writeDxfFields(&r14);
  EXPECT_TRUE(r14.find(1)->text.isEmpty());
  DbLayerTestDxf r2000(23, kVyDbFileFiler, m_db.get());
  begin->writeDxfFields(&r2000);
  EXPECT_EQ(r2000.find(1)->text.compare(u"kept.dwg"), 0);
}

TEST_F(DbBlockBeginEndTest, Release12GroupsFollowTheVersion) {
  const VyDbObjectId block = addBlock(u"Door");
  open(block)->setOrigin(VyGePoint3d(1, 2, 3));
  VySmartPtr<VyDbBlockBegin> begin = open(block)->openBlockBegin(kVyDbForRead);
  DbLayerTestDxf v11(11, kVyDbFileFiler, m_db.get());
  begin->writeDxfFieldsR12(&v11);
  EXPECT_EQ(v11.codes(), (std::vector<int32_t>{8, 2, 70, 10, 20}));
  DbLayerTestDxf v16(16, kVyDbFileFiler, m_db.get());
  begin->writeDxfFieldsR12(&v16);
  EXPECT_EQ(v16.codes(), (std::vector<int32_t>{8, 2, 70, 10, 20, 30, 3, 1}));
}

TEST_F(DbBlockBeginEndTest, Release12BeginCreatesItsRecordOrIsErasedOnADuplicate) {
  DbLayerTestDxf in(16, kVyDbFileFiler, m_db.get());
  in.s(2, u"Door").i(70, 1 | 4 | 32).s(0, u"ENDBLK");
  VyDbObjectId beginId;
  ASSERT_EQ(dbBlkBeginRead16(m_db.get(), in, &beginId), eOk);
  const VyDbObjectId door = table(kVyDbForRead)->getIdByName(VyString(u"Door"));
  ASSERT_FALSE(door.isNull());
  EXPECT_TRUE(beginId.stub()->ownerId().isSameObject(door));
  EXPECT_TRUE(open(door, kVyDbForRead)->isResolved());

  DbLayerTestDxf dup(16, kVyDbFileFiler, m_db.get());
  dup.s(2, u"Door").i(70, 0).s(0, u"ENDBLK");
  VyDbObjectId dupId;
  EXPECT_EQ(dbBlkBeginRead16(m_db.get(), dup, &dupId), eObjectWasErased);
  EXPECT_TRUE(dupId.isErased());
  EXPECT_TRUE(dbBlkBeginWarned(m_host, u"BlockBegin Id"));
}

TEST_F(DbBlockBeginEndTest, DwgNameRestoresNumberedNamesOfAnonymousBlocks) {
  const VyDbObjectId anon = addBlock(u"*U");
  m_host.clearWarnings();
  ASSERT_EQ(dbBlkBeginDwgRoundTrip(m_db.get(), open(anon).get(), u"*U42", u"*U"), eOk);
  EXPECT_EQ(open(anon, kVyDbForRead)->getName().compare(u"*U42"), 0);
  EXPECT_EQ(open(anon, kVyDbForRead)->keyName().compare(u"*U"), 0);
  EXPECT_EQ(m_host.warnings().length(), 0u);
}

TEST_F(DbBlockBeginEndTest, DwgStarNameOverAPlainStemIsWarnedAndSetForTheVersion) {
  const VyDbObjectId plain = addBlock(u"Door");
  m_host.clearWarnings();
  ASSERT_EQ(dbBlkBeginDwgRoundTrip(m_db.get(), open(plain).get(), u"*D7", u"Door"), eOk);
  EXPECT_EQ(m_host.warnings().length(), 1u);
  EXPECT_EQ(open(plain, kVyDbForRead)->getName().compare(u"*D7"), 0);
  EXPECT_EQ(open(plain, kVyDbForRead)->keyName().compare(u"*D"), 0);
}

TEST_F(DbBlockBeginEndTest, DwgPlainNameIsLeftToTheRecord) {
  const VyDbObjectId plain = addBlock(u"Door");
  ASSERT_EQ(dbBlkBeginDwgRoundTrip(m_db.get(), open(plain).get(), u"Window", u"Door"), eOk);
  EXPECT_EQ(open(plain, kVyDbForRead)->getName().compare(u"Door"), 0);
}

TEST_F(DbBlockBeginEndTest, AuditErasesABeginOwnedByANonRecord) {
  VySmartPtr<VyDbBlockBegin> begin(new VyDbBlockBegin(), kVyRxObjAttach);
  const VyDbObjectId id = m_db->registerObject(begin.get(), m_tableId);
  begin = nullptr;
  VyDbAuditInfo report(false);
  VySmartPtr<VyDbObject>(id.openOrThrow(kVyDbForRead))->audit(&report);
  EXPECT_EQ(report.numErrors(), 1);
  EXPECT_FALSE(id.isErased());
  VyDbAuditInfo fix(true);
  VySmartPtr<VyDbObject>(id.openOrThrow(kVyDbForRead))->audit(&fix);
  EXPECT_EQ(fix.numFixes(), 1);
  EXPECT_TRUE(id.isErased());
}
