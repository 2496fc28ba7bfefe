// Block records: names and their key, properties, entities, reference lists, external-reference
// status, extents, drawing, the DWG and DXF fields, and the audit.
#include <gtest/gtest.h>

#include <vector>

#include "tests/kit/database/DbBlockRecordTestSupport.h"
#include "kit/database/blocks/VyDbObjectIterator.h"
#include "kit/database/objects/VyDbStub.h"

namespace {

using DbBlockRecordTest = DbBlkRecFixture;

struct DbBlkRecNameCase {
  const char16_t* name;
  int32_t version;
  bool ok;
  const char16_t* key;
  const char16_t* full;
};

// A DWG stream that reads back what it wrote, for the record's database.
class DbBlkRecStream : public DbLayerTestDwgStream {
public:
  DbBlkRecStream(int32_t version, VyDbFilerKind kind, VyDbDatabase* db)
      : DbLayerTestDwgStream(version, kind, db) {
    openWrite();
  }
};

} // namespace

TEST(DbBlockRecordNames, NormalisingFollowsTheFormsOfEachVersion) {
  const DbBlkRecNameCase cases[] = {
      {u"Door", 33, true, u"Door", u"Door"},
      {u"*Model_Space", 33, true, u"*Model_Space", u"*Model_Space"},
      {u"*MODEL_SPACE", 33, true, u"*Model_Space", u"*MODEL_SPACE"},
      {u"*Paper_Space", 33, true, u"*Paper_Space", u"*Paper_Space"},
      {u"*paper_space7", 33, true, u"*Paper_Space", u"*paper_space7"},
      {u"*", 33, true, u"*U", u"*U"},
      {u"*U12", 33, true, u"*U", u"*U12"},
      {u"*D3", 33, true, u"*D", u"*D3"},
      {u"*X", 33, false, u"*X", u"*X"},
      {u"*Block12", 33, false, u"*Block12", u"*Block12"},
      // Release 12 names the spaces with "$" and never fails.
      {u"$MODEL_SPACE", 16, true, u"$MODEL_SPACE", u"$MODEL_SPACE"},
      {u"*X", 16, true, u"*X", u"*X"},
      {u"*Model_Space", 16, true, u"*Model_Space", u"*Model_Space"},
  };
  for (const DbBlkRecNameCase& c : cases) {
    VyString key;
    VyString full;
    EXPECT_EQ(vyDbNormalizeBlockName(VyString(c.name), c.version, key, full), c.ok)
        << VyString(c.name).toUtf8();
    EXPECT_EQ(key.compare(c.key), 0) << VyString(c.name).toUtf8() << " key " << key.toUtf8();
    EXPECT_EQ(full.compare(c.full), 0) << VyString(c.name).toUtf8();
  }
}

TEST_F(DbBlockRecordTest, NewRecordHasTheDefaults) {
  VySmartPtr<VyDbBlockTableRecord> r = newRecord();
  EXPECT_EQ(r->blockFlags(), VyDbBlockTableRecord::kNameNotNormalised);
  EXPECT_TRUE(r->explodable());
  EXPECT_EQ(r->units(), 0);
  EXPECT_EQ(r->blockScaling(), VyDbBlockTableRecord::kAny);
  EXPECT_TRUE(r->origin().isEqualTo(VyGePoint3d::kOrigin));
  EXPECT_FALSE(r->isLayout());
  EXPECT_FALSE(r->hasPreviewIcon());
  EXPECT_EQ(r->xrefStatus(), VyDbBlockTableRecord::kXrfNotAnXref);
  EXPECT_EQ(r->runtimeClass(), vyDbClassForFixedType(49));
}

TEST_F(DbBlockRecordTest, SettingNamesKeepsTheRecordsRules) {
  VySmartPtr<VyDbBlockTableRecord> r = newRecord(u"Start");
  EXPECT_EQ(dbBlkRecErrorCode([&] { r->setName(VyString()); }), eEmptyRecordName);
  r->setName(VyString(u"*U"));
  EXPECT_TRUE(r->isAnonymous());
  EXPECT_EQ(r->keyName().compare(u"*U"), 0);
  // A "*" name longer than two characters is refused and changes nothing.
  EXPECT_EQ(dbBlkRecErrorCode([&] { r->setName(VyString(u"*U12")); }), eInvalidBlockName);
  EXPECT_EQ(r->getName().compare(u"*U"), 0);
  r->setName(VyString(u"Door"));
  EXPECT_FALSE(r->isAnonymous());
  EXPECT_EQ(r->getName().compare(u"Door"), 0);
  r->setName(VyString(u"*Paper_Space2"));
  EXPECT_FALSE(r->isAnonymous());
  EXPECT_EQ(r->keyName().compare(u"*Paper_Space"), 0);
  EXPECT_EQ(r->getName().compare(u"*Paper_Space2"), 0);
  EXPECT_EQ(dbBlkRecErrorCode([&] { r->setName(VyString(u" Door")); }), eInvalidSymbolTableName);
}

TEST_F(DbBlockRecordTest, NamesFromFilesKeepTheirNumberBehindTheKey) {
  VySmartPtr<VyDbBlockTableRecord> r = newRecord();
  r->setNameForVersion(VyString(u"*U12"), 33);
  EXPECT_EQ(r->getName().compare(u"*U12"), 0);
  EXPECT_EQ(r->keyName().compare(u"*U"), 0);
  EXPECT_FALSE(r->hasNumberedName());
  r->setNameForVersion(VyString(u"*X"), 33);
  EXPECT_TRUE(r->hasNumberedName());
  EXPECT_EQ(dbBlkRecErrorCode([&] { r->setNameForVersion(VyString(), 33); }), eEmptyRecordName);
  // A record named "*" becomes "*U".
  r->setNameForVersion(VyString(u"*"), 33);
  EXPECT_EQ(r->getName().compare(u"*U"), 0);
}

TEST_F(DbBlockRecordTest, PathIsKeptAsGivenAndANewPathClearsFileNotFound) {
  VySmartPtr<VyDbBlockTableRecord> r = newRecord(u"Xref");
  r->setBlockFlags(r->blockFlags() | VyDbBlockTableRecord::kFileNotFound);
  r->setPathName(VyString(u"C:\\Drawings\\Site.dwg"));
  EXPECT_EQ(r->pathName().compare(u"C:\\Drawings\\Site.dwg"), 0);
  EXPECT_EQ(r->blockFlags() & VyDbBlockTableRecord::kFileNotFound, 0);
  r->setBlockFlags(r->blockFlags() | VyDbBlockTableRecord::kFileNotFound);
  r->setPathName(VyString(u"C:\\Drawings\\Site.dwg"));
  EXPECT_NE(r->blockFlags() & VyDbBlockTableRecord::kFileNotFound, 0);
}

TEST_F(DbBlockRecordTest, AppendingEntitiesOwnsThemAndNotesAttributeDefinitions) {
  const VyDbObjectId block = addBlock(u"Door");
  const VyDbObjectId e1 = addEntity(block);
  EXPECT_FALSE(open(block, kVyDbForRead)->hasAttributeDefinitions());
  const VyDbObjectId a1 = addEntity(block, DbBlkRecTestAttdef::make().get());
  EXPECT_TRUE(open(block, kVyDbForRead)->hasAttributeDefinitions());
  EXPECT_EQ(listed(block), (std::vector<VyDbObjectId>{e1, a1}));
  EXPECT_TRUE(e1.stub()->ownerId().isSameObject(block));
  // The list change waits for the draw order while the record is open; closing settles it.
  VySmartPtr<VyDbBlockTableRecord> r = open(block);
  r->appendEntity(DbBlkRecTestEntity::make().get());
  EXPECT_NE(r->blockFlags() & VyDbBlockTableRecord::kEntityListChanged, 0);
  r = nullptr;
  EXPECT_EQ(open(block, kVyDbForRead)->blockFlags() & VyDbBlockTableRecord::kEntityListChanged, 0);
}

TEST_F(DbBlockRecordTest, BlockFramesAndAttributesAreRefused) {
  const VyDbObjectId block = addBlock(u"Door");
  VySmartPtr<VyDbBlockBegin> begin(new VyDbBlockBegin(), kVyRxObjAttach);
  EXPECT_EQ(dbBlkRecErrorCode([&] { open(block)->appendEntity(begin.get()); }), eIllegalEntityType);
  VySmartPtr<VyDbBlockEnd> end(new VyDbBlockEnd(), kVyRxObjAttach);
  EXPECT_EQ(dbBlkRecErrorCode([&] { open(block)->appendEntity(end.get()); }), eIllegalEntityType);
  EXPECT_TRUE(listed(block).empty());
}

TEST_F(DbBlockRecordTest, ListOrderIteratorWalksTheEntitiesWithoutADrawOrderTable) {
  const VyDbObjectId block = addBlock(u"Door");
  const VyDbObjectId e1 = addEntity(block);
  const VyDbObjectId e2 = addEntity(block);
  VySmartPtr<VyDbObjectIterator> it =
      open(block, kVyDbForRead)->createIteratorInDrawOrder(true, true, true);
  std::vector<VyDbObjectId> seen;
  for (; !it->done(); it->step())
    seen.push_back(it->objectId());
  EXPECT_EQ(seen, (std::vector<VyDbObjectId>{e1, e2}));
}

TEST_F(DbBlockRecordTest, DrawOrderIteratorFollowsTheTableAndLaterEntities) {
  const VyDbObjectId block = addBlock(u"Door");
  const VyDbObjectId e1 = addEntity(block);
  const VyDbObjectId e2 = addEntity(block);
  const VyDbObjectId e3 = addEntity(block);
  EXPECT_FALSE(open(block)->sortentsTable(false));
  {
    VySmartPtr<VyDbSortentsTable> table = open(block)->sortentsTable(true);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->blockId(), block);
    VyArray<VyDbObjectId> bottom;
    bottom.append(e3);
    table->moveToBottom(bottom);
  }
  auto walk = [&](bool inDrawOrder) {
    std::vector<VyDbObjectId> seen;
    VySmartPtr<VyDbObjectIterator> it =
        open(block, kVyDbForRead)->createIteratorInDrawOrder(true, true, inDrawOrder);
    for (; !it->done(); it->step())
      seen.push_back(it->objectId());
    return seen;
  };
  EXPECT_EQ(walk(true), (std::vector<VyDbObjectId>{e3, e1, e2}));
  EXPECT_EQ(walk(false), (std::vector<VyDbObjectId>{e1, e2, e3}));
  // An entity appended after the order was built is drawn too, on top.
  const VyDbObjectId e4 = addEntity(block);
  EXPECT_EQ(walk(true), (std::vector<VyDbObjectId>{e3, e1, e2, e4}));
}

TEST_F(DbBlockRecordTest, ReferenceListKeepsItsSlotsAndCollectsTransitively) {
  // Door is inserted into Wall (reference r1), Wall into model space (reference r2).
  const VyDbObjectId door = addBlock(u"Door");
  const VyDbObjectId wall = addBlock(u"Wall");
  const VyDbObjectId ms = addBlock(u"*Model_Space");
  const VyDbObjectId r1 = addEntity(wall);
  const VyDbObjectId r2 = addEntity(ms);
  EXPECT_FALSE(open(door)->addBlockReferenceId(VyDbObjectId()));
  EXPECT_TRUE(open(door)->addBlockReferenceId(r1));
  EXPECT_TRUE(open(wall)->addBlockReferenceId(r2));

  VyArray<VyDbObjectId> ids;
  open(door)->getBlockReferenceIds(ids, true);
  ASSERT_EQ(ids.length(), 1u);
  EXPECT_EQ(ids[0], r1);
  open(door)->getBlockReferenceIds(ids, false);
  ASSERT_EQ(ids.length(), 2u);
  EXPECT_EQ(ids[0], r1);
  EXPECT_EQ(ids[1], r2);

  EXPECT_TRUE(open(door)->removeBlockReferenceId(r1));
  EXPECT_FALSE(open(door)->removeBlockReferenceId(r1));
  VySmartPtr<VyDbBlockTableRecord> d = open(door, kVyDbForRead);
  EXPECT_EQ(d->blockReferenceList().length(), 1u);
  EXPECT_TRUE(d->blockReferenceList()[0].isNull());
  EXPECT_FALSE(d->hasReferences());
}

TEST_F(DbBlockRecordTest, ForcedReferenceListNeedsADatabase) {
  VySmartPtr<VyDbBlockTableRecord> r = newRecord(u"Loose");
  VyArray<VyDbObjectId> ids;
  EXPECT_EQ(dbBlkRecErrorCode([&] { r->getBlockReferenceIds(ids, true, true); }), eNoDatabase);
}

TEST_F(DbBlockRecordTest, ExternalReferenceStatusIsTestedInItsOrder) {
  struct Case {
    uint8_t flags;
    uint16_t blockFlags;
    bool referenced;
    VyDbBlockTableRecord::XrefStatus expected;
  };
  using R = VyDbBlockTableRecord;
  const Case cases[] = {
      {0, R::kUnloaded, false, R::kXrfNotAnXref},
      {R::kFromExternalReference | R::kResolved, R::kUnloaded, false, R::kXrfUnloaded},
      {R::kFromExternalReference | R::kResolved, R::kFileNotFound, false, R::kXrfResolved},
      {R::kFromExternalReference, R::kFileNotFound, false, R::kXrfFileNotFound},
      {R::kFromExternalReference, 0, false, R::kXrfUnreferenced},
      {R::kFromExternalReference | R::kReferenced, 0, false, R::kXrfUnresolved},
      {R::kFromExternalReference, 0, true, R::kXrfUnresolved},
  };
  int n = 0;
  for (const Case& c : cases) {
    VyString name;
    name.format(u"X%d", n++);
    const VyDbObjectId id = addBlock(name.c_str());
    VySmartPtr<VyDbBlockTableRecord> r = open(id);
    r->setFlags(c.flags);
    r->setBlockFlags(c.blockFlags);
    if (c.referenced)
      r->addBlockReferenceId(addEntity(addBlock((name + u"Host").c_str())));
    EXPECT_EQ(r->xrefStatus(), c.expected) << "case " << n;
  }
}

TEST_F(DbBlockRecordTest, AttachingADatabaseResolvesAndDetachingUnresolves) {
  VySmartPtr<VyDbBlockTableRecord> r = newRecord(u"Xref");
  r->setIsFromExternalReference(true);
  r->setBlockFlags(r->blockFlags() | VyDbBlockTableRecord::kLoaderManaged);
  VySmartPtr<VyDbDatabase> other = newDatabase();
  r->setXrefDatabase(other.get());
  EXPECT_EQ(r->xrefDatabase(), other.get());
  EXPECT_EQ(r->xrefStatus(), VyDbBlockTableRecord::kXrfResolved);
  EXPECT_EQ(r->blockFlags() & VyDbBlockTableRecord::kLoaderManaged, 0);
  r->setXrefDatabase(nullptr);
  EXPECT_EQ(r->xrefDatabase(), nullptr);
  EXPECT_FALSE(r->isResolved());
}

TEST_F(DbBlockRecordTest, MovingEntitiesChecksEveryOneFirst) {
  VySmartPtr<VyDbBlockTableRecord> loose = newRecord(u"Loose");
  VyArray<VyDbObjectId> none;
  EXPECT_EQ(loose->assumeOwnershipOf(none), eBlockTableRecordNotResident);

  const VyDbObjectId from = addBlock(u"From");
  const VyDbObjectId to = addBlock(u"To");
  const VyDbObjectId e1 = addEntity(from);
  const VyDbObjectId a1 = addEntity(from, DbBlkRecTestAttdef::make().get());

  // A non-entity in the list refuses the whole move.
  VyArray<VyDbObjectId> bad;
  bad.append(e1);
  bad.append(from);
  EXPECT_EQ(open(to)->assumeOwnershipOf(bad), eObjectToMoveNotAnEntity);
  EXPECT_EQ(listed(from).size(), 2u);

  VyArray<VyDbObjectId> move;
  move.append(e1);
  move.append(a1);
  EXPECT_EQ(open(to)->assumeOwnershipOf(move), eOk);
  EXPECT_TRUE(listed(from).empty());
  EXPECT_EQ(listed(to), (std::vector<VyDbObjectId>{e1, a1}));
  EXPECT_TRUE(e1.stub()->ownerId().isSameObject(to));
  EXPECT_TRUE(open(to, kVyDbForRead)->hasAttributeDefinitions());

  // A block begin cannot be moved.
  const VyDbObjectId beginId = open(to)->openBlockBegin(kVyDbForRead)->objectId();
  VyArray<VyDbObjectId> frame;
  frame.append(beginId);
  EXPECT_EQ(open(from)->assumeOwnershipOf(frame), eIllegalEntityType);
}

TEST_F(DbBlockRecordTest, ExtentsAreShiftedByTheOriginAndGuardedAgainstReentry) {
  const VyDbObjectId block = addBlock(u"Box");
  VyGeExtents3d none;
  EXPECT_EQ(open(block, kVyDbForRead)->getGeomExtents(none), eInvalidExtents)
      << "an empty block has none";
  VySmartPtr<DbBlkRecTestEntity> e = DbBlkRecTestEntity::make();
  e->m_box.set(VyGePoint3d(0, 0, 0), VyGePoint3d(10, 20, 30));
  addEntity(block, e.get());
  open(block)->setOrigin(VyGePoint3d(1, 2, 3));
  VyGeExtents3d ext;
  ASSERT_EQ(open(block, kVyDbForRead)->getGeomExtents(ext), eOk);
  EXPECT_TRUE(ext.minPoint().isEqualTo(VyGePoint3d(-1, -2, -3)));
  EXPECT_TRUE(ext.maxPoint().isEqualTo(VyGePoint3d(9, 18, 27)));
  VySmartPtr<VyDbBlockTableRecord> r = open(block);
  r->setBlockFlags(r->blockFlags() | VyDbBlockTableRecord::kComputingExtents);
  EXPECT_EQ(r->getGeomExtents(ext), eInvalidExtents);
}

TEST_F(DbBlockRecordTest, ABlockThatHoldsItselfIsDrawnOnce) {
  const VyDbObjectId block = addBlock(u"Loop");
  VySmartPtr<DbBlkRecTestEntity> e = DbBlkRecTestEntity::make();
  e->m_nestedBlock = block;
  addEntity(block, e.get());
  EXPECT_TRUE(open(block, kVyDbForRead)->worldDraw(nullptr));
  EXPECT_EQ(e->m_nDraws, 1);
  EXPECT_EQ(open(block, kVyDbForRead)->blockFlags() & VyDbBlockTableRecord::kBeingDrawn, 0);
}

TEST_F(DbBlockRecordTest, FramesAreCreatedOnDemandOnlyInADatabase) {
  EXPECT_FALSE(newRecord(u"Loose")->openBlockBegin(kVyDbForRead));
  const VyDbObjectId block = addBlock(u"Door");
  VySmartPtr<VyDbBlockBegin> begin = open(block)->openBlockBegin(kVyDbForRead);
  ASSERT_TRUE(begin);
  EXPECT_TRUE(begin->getOwnerId().isSameObject(block));
  EXPECT_EQ(open(block, kVyDbForRead)->blockBeginId(), begin->objectId());
  VySmartPtr<VyDbBlockEnd> end = open(block)->openBlockEnd(kVyDbForRead);
  ASSERT_TRUE(end);
  EXPECT_TRUE(end->getOwnerId().isSameObject(block));
}

// ---- DWG fields ---------------------------------------------------------------------------------

TEST_F(DbBlockRecordTest, CopyFilerCarriesEveryField) {
  const VyDbObjectId block = addBlock(u"Door");
  const VyDbObjectId ref = addEntity(addBlock(u"Host"));
  const VyDbObjectId second = addEntity(addBlock(u"Other"));
  const VyDbObjectId e1 = addEntity(block);
  {
    VySmartPtr<VyDbBlockTableRecord> r = open(block);
    r->setOrigin(VyGePoint3d(1, 2, 3));
    r->setComments(VyString(u"A door"));
    r->setPathName(VyString(u"..\\door.dwg"));
    r->setUnits(4);
    r->setExplodable(false);
    r->setBlockScaling(VyDbBlockTableRecord::kUniform);
    VyArray<uint8_t> preview;
    for (uint8_t b = 0; b < 200; ++b)
      preview.append(b);
    r->setPreviewIcon(preview);
    r->addBlockReferenceId(ref);
    r->appendSecondReferenceId(second);
  }
  DbBlkRecStream s(33, kVyDbCopyFiler, m_db.get());
  open(block, kVyDbForRead)->writeDwgFields(&s);
  s.rewind();
  VySmartPtr<VyDbBlockTableRecord> copy = newRecord();
  ASSERT_EQ(copy->readDwgFields(&s), eOk);
  EXPECT_EQ(copy->getName().compare(u"Door"), 0);
  EXPECT_TRUE(copy->origin().isEqualTo(VyGePoint3d(1, 2, 3)));
  EXPECT_EQ(copy->comments().compare(u"A door"), 0);
  EXPECT_EQ(copy->pathName().compare(u"..\\door.dwg"), 0);
  EXPECT_EQ(copy->units(), 4);
  EXPECT_FALSE(copy->explodable());
  EXPECT_EQ(copy->blockScaling(), VyDbBlockTableRecord::kUniform);
  VyArray<uint8_t> preview;
  copy->getPreviewIcon(preview);
  ASSERT_EQ(preview.length(), 200u);
  EXPECT_EQ(preview[199], 199);
  ASSERT_EQ(copy->blockReferenceList().length(), 1u);
  EXPECT_EQ(copy->blockReferenceList()[0], ref);
  ASSERT_EQ(copy->secondReferenceList().length(), 1u);
  EXPECT_EQ(copy->secondReferenceList()[0], second);
  // The list itself is the container's: a copy filer's read passes over it.
  EXPECT_EQ(listed(block), std::vector<VyDbObjectId>{e1});
}

TEST_F(DbBlockRecordTest, FileOfRelease2000KeepsDefaultsAndDropsTheReferenceList) {
  const VyDbObjectId block = addBlock(u"Door");
  const VyDbObjectId ref = addEntity(addBlock(u"Host"));
  {
    VySmartPtr<VyDbBlockTableRecord> r = open(block);
    r->setUnits(4);
    r->setExplodable(false);
    r->setBlockScaling(VyDbBlockTableRecord::kUniform);
    r->addBlockReferenceId(ref);
    r->appendSecondReferenceId(ref);
  }
  DbBlkRecStream s(23, kVyDbFileFiler, m_db.get());
  open(block, kVyDbForRead)->writeDwgFields(&s);
  s.rewind();
  VySmartPtr<VyDbBlockTableRecord> copy = newRecord();
  ASSERT_EQ(copy->readDwgFields(&s), eOk);
  EXPECT_EQ(copy->units(), 0);
  EXPECT_TRUE(copy->explodable());
  EXPECT_EQ(copy->blockScaling(), VyDbBlockTableRecord::kAny);
  EXPECT_EQ(copy->blockReferenceList().length(), 0u);
  EXPECT_EQ(copy->secondReferenceList().length(), 1u);
}

TEST_F(DbBlockRecordTest, ExternalReferenceBlockInAFileCarriesNoEntityList) {
  const VyDbObjectId block = addBlock(u"Site");
  addEntity(block);
  {
    VySmartPtr<VyDbBlockTableRecord> r = open(block);
    r->setIsFromExternalReference(true);
    r->setOrigin(VyGePoint3d(5, 6, 7));
    r->setPathName(VyString(u"D:\\site.dwg"));
  }
  DbBlkRecStream s(33, kVyDbFileFiler, m_db.get());
  open(block, kVyDbForRead)->writeDwgFields(&s);
  s.rewind();
  VySmartPtr<VyDbBlockTableRecord> copy = newRecord();
  ASSERT_EQ(copy->readDwgFields(&s), eOk);
  // Everything after the list slot reads back in place: nothing was written there.
  EXPECT_TRUE(copy->isFromExternalReference());
  EXPECT_EQ(copy->entityContainer()->entityCount(), 0u);
  EXPECT_TRUE(copy->origin().isEqualTo(VyGePoint3d(5, 6, 7)));
  EXPECT_EQ(copy->pathName().compare(u"D:\\site.dwg"), 0);
}

TEST_F(DbBlockRecordTest, NumberedNamesOfAFileAreNormalised) {
  const VyDbObjectId block = addBlock(u"*U");
  DbBlkRecStream s(33, kVyDbFileFiler, m_db.get());
  open(block, kVyDbForRead)->writeDwgFields(&s);
  s.rewind();
  VySmartPtr<VyDbBlockTableRecord> copy = newRecord();
  ASSERT_EQ(copy->readDwgFields(&s), eOk);
  EXPECT_EQ(copy->keyName().compare(u"*U"), 0);
  EXPECT_EQ(copy->getName().compare(open(block, kVyDbForRead)->getName()), 0);
}

TEST_F(DbBlockRecordTest, DamagedPreviewSizeAndTruncatedDataFail) {
  const VyDbObjectId block = addBlock(u"Door");
  VyArray<uint8_t> preview;
  for (uint8_t b = 0; b < 100; ++b)
    preview.append(b);
  open(block)->setPreviewIcon(preview);
  VyArray<uint8_t> bytes;
  {
    DbBlkRecStream again(33, kVyDbCopyFiler, m_db.get());
    open(block, kVyDbForRead)->writeDwgFields(&again);
    bytes = again.closeWrite();
  }
  // Cut the data in the middle of the preview: the read fails with an error, no crash.
  VyArray<uint8_t> cut;
  for (uint32_t i = 0; i + 60 < bytes.length(); ++i)
    cut.append(bytes[i]);
  DbBlkRecStream truncated(33, kVyDbCopyFiler, m_db.get());
  truncated.closeWrite();
  truncated.openReadBytes(cut);
  VySmartPtr<VyDbBlockTableRecord> copy = newRecord();
  EXPECT_NE(dbBlkRecErrorCode([&] { copy->readDwgFields(&truncated); }), -1);
}

// ---- DXF fields ---------------------------------------------------------------------------------

TEST_F(DbBlockRecordTest, DxfFieldsFollowTheVersion) {
  const VyDbObjectId block = addBlock(u"Door");
  const VyDbObjectId ref = addEntity(addBlock(u"Host"));
  {
    VySmartPtr<VyDbBlockTableRecord> r = open(block);
    r->addBlockReferenceId(ref);
    r->appendSecondReferenceId(ref);
    VyArray<uint8_t> preview;
    for (int i = 0; i < 130; ++i)
      preview.append(static_cast<uint8_t>(i));
    r->setPreviewIcon(preview);
    r->setExplodable(false);
  }
  DbLayerTestDxf out(33, kVyDbFileFiler, m_db.get());
  open(block, kVyDbForRead)->writeDxfFields(&out);
  std::vector<int32_t> codes = out.codes();
  const std::vector<int32_t> tail = {100, 100, 2, 340, 310, 310, 102, 331, 332, 102, 70, 280, 281};
  ASSERT_GE(codes.size(), tail.size());
  EXPECT_EQ(std::vector<int32_t>(codes.end() - tail.size(), codes.end()), tail);
  EXPECT_EQ(out.find(2)->text.compare(u"Door"), 0);
  EXPECT_EQ(out.find(280)->integer, 0);

  DbLayerTestDxf r14(21, kVyDbFileFiler, m_db.get());
  open(block, kVyDbForRead)->writeDxfFields(&r14);
  EXPECT_EQ(r14.codes().back(), 2);
}

TEST_F(DbBlockRecordTest, DxfReferenceGroupRestoresOnlyTheSecondList) {
  const VyDbObjectId a = addEntity(addBlock(u"A"));
  const VyDbObjectId b = addEntity(addBlock(u"B"));
  DbLayerTestDxf in(33, kVyDbFileFiler, m_db.get());
  in.s(100, u"AcDbSymbolTableRecord").s(100, u"AcDbBlockTableRecord").s(2, u"Door");
  in.s(102, u"{BLKREFS");
  in.add(331).id = a;
  in.s(102, u"{NESTED");
  in.add(332).id = b;
  in.s(102, u"}");
  in.add(332).id = a;
  in.s(102, u"}");
  in.i(70, 6).i(280, 0).i(281, 1);
  in.s(0, u"BLOCK_RECORD");
  VySmartPtr<VyDbBlockTableRecord> r = newRecord();
  ASSERT_EQ(r->readDxfFields(&in), eOk);
  EXPECT_EQ(r->getName().compare(u"Door"), 0);
  EXPECT_EQ(r->blockReferenceList().length(), 0u);
  ASSERT_EQ(r->secondReferenceList().length(), 2u);
  EXPECT_EQ(r->secondReferenceList()[0], b);
  EXPECT_EQ(r->secondReferenceList()[1], a);
  EXPECT_EQ(r->units(), 6);
  EXPECT_FALSE(r->explodable());
  EXPECT_EQ(r->blockScaling(), VyDbBlockTableRecord::kUniform);
}

TEST_F(DbBlockRecordTest, UnclosedDxfReferenceGroupStopsAtTheNextObject) {
  DbLayerTestDxf in(33, kVyDbFileFiler, m_db.get());
  in.s(100, u"AcDbSymbolTableRecord").s(100, u"AcDbBlockTableRecord").s(2, u"Door");
  in.s(102, u"{BLKREFS").i(70, 3);
  in.s(0, u"BLOCK_RECORD");
  VySmartPtr<VyDbBlockTableRecord> r = newRecord();
  ASSERT_EQ(r->readDxfFields(&in), eOk);
  // The group 70 inside the open group was passed over; the next object is left to read.
  EXPECT_EQ(r->units(), 0);
  EXPECT_EQ(in.nextItem(), 0);
  EXPECT_EQ(in.readString().compare(u"BLOCK_RECORD"), 0);
}

TEST_F(DbBlockRecordTest, ChangedEntitiesOfAnIndexedBlockAreRecorded) {
  const VyDbObjectId block = addBlock(u"Door");
  const VyDbObjectId e1 = addEntity(block);
  VySmartPtr<VyDbBlockTableRecord> r = open(block);
  VySmartPtr<VyDbObject> entity = e1.openOrThrow(kVyDbForRead);
  r->setBlockChangeRecord(VyDbBlockChangeRecord::create());
  // Without indexes nothing is recorded.
  r->blockImpl()->subObjectModified(r.get(), entity.get());
  EXPECT_EQ(r->blockChangeRecord()->changedIds().length(), 0u);
  r->impl()->ensureExtensionDictionary();
  {
    VySmartPtr<VyDbObject> ext = r->getExtensionDictionaryId().openOrThrow(kVyDbForWrite);
    VySmartPtr<VyDbDictionary> indexes(new VyDbDictionary(), kVyRxObjAttach);
    VyDbDictionary::cast(ext.get())->putEntry(VyString(u"ACAD_INDEX"), indexes.get());
    VySmartPtr<VyDbXrecord> index(new VyDbXrecord(), kVyRxObjAttach);
    indexes->putEntry(VyString(u"SPATIAL"), index.get());
  }
  r->blockImpl()->subObjectModified(r.get(), entity.get());
  ASSERT_EQ(r->blockChangeRecord()->changedIds().length(), 1u);
  EXPECT_EQ(r->blockChangeRecord()->changedIds()[0], e1);
}

// ---- Older releases ----------------------------------------------------------------------------

TEST_F(DbBlockRecordTest, ExplodableTravelsThroughRelease2000InAnXrecord) {
  const VyDbObjectId block = addBlock(u"Door");
  {
    VySmartPtr<VyDbBlockTableRecord> r = open(block);
    r->setExplodable(false);
    r->setBlockScaling(VyDbBlockTableRecord::kUniform);
    r->blockImpl()->prepareForOlderSave(r.get(), 0, 23);
  }
  {
    // The file of that release has no fields for them: a reader keeps the defaults.
    VySmartPtr<VyDbBlockTableRecord> r = open(block);
    r->setExplodable(true);
    r->setBlockScaling(VyDbBlockTableRecord::kAny);
    VySmartPtr<VyDbObject> ext = r->getExtensionDictionaryId().openOrThrow(kVyDbForRead);
    VySmartPtr<VyDbObject> data = VyDbDictionary::cast(ext.get())->getAtAndOpen(
        VyString(u"AcDbBlockTableRecordData"), kVyDbForRead);
    ASSERT_TRUE(data);
    EXPECT_TRUE(VyDbDictionary::cast(data.get())->hasKey(VyString(u"Edit")));
    r->blockImpl()->restoreAfterOlderLoad(r.get(), 0, 23);
  }
  VySmartPtr<VyDbBlockTableRecord> r = open(block, kVyDbForRead);
  EXPECT_FALSE(r->explodable());
  EXPECT_EQ(r->blockScaling(), VyDbBlockTableRecord::kUniform);
}

TEST_F(DbBlockRecordTest, UnloadedReferenceTravelsThroughRelease14) {
  const VyDbObjectId block = addBlock(u"Site");
  {
    VySmartPtr<VyDbBlockTableRecord> r = open(block);
    r->setIsFromExternalReference(true);
    r->setIsUnloaded(true);
    r->blockImpl()->prepareForOlderSave(r.get(), 0, 21);
    r->setIsUnloaded(false);
    r->blockImpl()->restoreAfterOlderLoad(r.get(), 0, 21);
  }
  VySmartPtr<VyDbBlockTableRecord> r = open(block, kVyDbForRead);
  EXPECT_TRUE(r->isUnloaded());
  VySmartPtr<VyDbObject> ext = r->getExtensionDictionaryId().tryOpenObject(kVyDbForRead);
  EXPECT_TRUE(!ext || !VyDbDictionary::cast(ext.get())->hasKey(VyString(u"ACAD_UNLOAD")));
}

TEST_F(DbBlockRecordTest, NewerReleasesAndDefaultsWriteNoXrecord) {
  const VyDbObjectId plain = addBlock(u"Plain");
  const VyDbObjectId newer = addBlock(u"Newer");
  open(newer)->setExplodable(false);
  for (const VyDbObjectId& id : {plain, newer}) {
    VySmartPtr<VyDbBlockTableRecord> r = open(id);
    r->blockImpl()->prepareForOlderSave(r.get(), 0, id == plain ? 23 : 27);
  }
  EXPECT_TRUE(open(plain, kVyDbForRead)->getExtensionDictionaryId().isNull());
  EXPECT_TRUE(open(newer, kVyDbForRead)->getExtensionDictionaryId().isNull());
}

// ---- Audit --------------------------------------------------------------------------------------

TEST_F(DbBlockRecordTest, AuditCreatesMissingFramesAndFixesFlags) {
  // While a drawing loads, closing a record makes no frames: the audit finds them missing.
  m_db->setRecomputeSuppressed(true);
  const VyDbObjectId block = addBlock(u"Door");
  {
    VySmartPtr<VyDbBlockTableRecord> r = open(block);
    r->setIsAnonymous(true);
    r->setHasAttributeDefinitions(true);
  }
  m_db->setRecomputeSuppressed(false);
  VyDbAuditInfo report(false);
  open(block, kVyDbForRead)->audit(&report);
  EXPECT_EQ(report.numErrors(), 4);
  EXPECT_EQ(report.numFixes(), 0);
  EXPECT_TRUE(open(block, kVyDbForRead)->blockBeginId().isNull());

  VyDbAuditInfo fix(true);
  open(block, kVyDbForRead)->audit(&fix);
  EXPECT_EQ(fix.numErrors(), 4);
  EXPECT_EQ(fix.numFixes(), 4);
  VySmartPtr<VyDbBlockTableRecord> r = open(block, kVyDbForRead);
  EXPECT_FALSE(r->blockBeginId().isNull());
  EXPECT_FALSE(r->blockEndId().isNull());
  EXPECT_FALSE(r->isAnonymous());
  EXPECT_FALSE(r->hasAttributeDefinitions());
  bool sawAnonymous = false;
  for (uint32_t i = 0; i < fix.messages().length(); ++i)
    if (fix.messages()[i].value.compare(u"\"<Invalid Anonymous Flag>\" record name \"Door\"") == 0)
      sawAnonymous = true;
  EXPECT_TRUE(sawAnonymous);

  VyDbAuditInfo clean(true);
  open(block, kVyDbForRead)->audit(&clean);
  EXPECT_EQ(clean.numErrors(), 0);
}

TEST_F(DbBlockRecordTest, AuditReplacesAGoneBlockBegin) {
  const VyDbObjectId block = addBlock(u"Door");
  const VyDbObjectId beginId = open(block)->openBlockBegin(kVyDbForRead)->objectId();
  {
    // Without undo an erased entity is gone for good.
    VySmartPtr<VyDbObject> begin = beginId.openOrThrow(kVyDbForWrite);
    begin->setErased(true);
  }
  VyDbAuditInfo fix(true);
  open(block, kVyDbForRead)->audit(&fix);
  EXPECT_EQ(fix.numErrors(), 1);
  ASSERT_GE(fix.messages().length(), 1u);
  EXPECT_EQ(fix.messages()[0].value.compare(u"BlockBegin Id"), 0);
  EXPECT_EQ(fix.messages()[0].defaultValue.compare(u"Created"), 0);
  const VyDbObjectId now = open(block, kVyDbForRead)->blockBeginId();
  EXPECT_NE(now, beginId);
  EXPECT_FALSE(now.isErased());
  EXPECT_TRUE(now.stub()->ownerId().isSameObject(block));
}

TEST_F(DbBlockRecordTest, AuditReplacesABlockEndOwnedElsewhere) {
  const VyDbObjectId block = addBlock(u"Door");
  const VyDbObjectId other = addBlock(u"Other");
  const VyDbObjectId foreignEnd = open(other)->openBlockEnd(kVyDbForRead)->objectId();
  open(block)->openBlockBegin(kVyDbForRead);
  open(block)->setBlockEndId(foreignEnd);
  VyDbAuditInfo fix(true);
  open(block, kVyDbForRead)->audit(&fix);
  ASSERT_EQ(fix.numErrors(), 1);
  const VyString expected = VyString(u"BlockEnd owner Id is invalid ") + vyDbIdToHandleText(other);
  EXPECT_EQ(fix.messages()[0].value.compare(expected), 0);
  EXPECT_NE(open(block, kVyDbForRead)->blockEndId(), foreignEnd);
}

TEST_F(DbBlockRecordTest, NameAuditRepairsStarKeys) {
  struct Case {
    const char16_t* key;
    const char16_t* expected; // null: no finding
  };
  const Case cases[] = {
      {u"*Model_Space", nullptr}, {u"*MODEL_SPACE", nullptr}, {u"*Mess", u"*N"},
      {u"*Paper_Space", nullptr}, {u"*Pad", u"*N"},           {u"*U", nullptr},
      {u"*Dxx", u"*D"},           {u"*D|X", nullptr},
  };
  for (const Case& c : cases) {
    VySmartPtr<VyDbBlockTableRecord> r = newRecord(u"Any");
    r->setNameAndKeyRaw(VyString(c.key), VyString(c.key));
    VyDbAuditInfo fix(true);
    r->recordImpl()->auditName(r.get(), &fix);
    EXPECT_EQ(fix.numErrors(), c.expected ? 1 : 0) << VyString(c.key).toUtf8();
    if (c.expected) {
      EXPECT_EQ(r->keyName().compare(c.expected), 0) << VyString(c.key).toUtf8();
    }
  }
}

// Entities appended while the record is outside the database join it with the record, owned by
// it and listed in append order.
TEST_F(DbBlockRecordTest, EntitiesGatheredOutsideTheDatabaseJoinWithTheRecord) {
  VySmartPtr<VyDbBlockTableRecord> r = newRecord(u"Window");
  VySmartPtr<DbBlkRecTestEntity> e1 = DbBlkRecTestEntity::make();
  VySmartPtr<DbBlkRecTestEntity> e2 = DbBlkRecTestEntity::make();
  EXPECT_TRUE(r->appendEntity(e1.get()).isNull());
  EXPECT_TRUE(r->appendEntity(e2.get()).isNull());
  const VyDbObjectId block = table()->add(r.get());
  r = nullptr;
  const VyDbObjectId id1 = e1->objectId();
  const VyDbObjectId id2 = e2->objectId();
  ASSERT_FALSE(id1.isNull());
  ASSERT_FALSE(id2.isNull());
  EXPECT_TRUE(id1.stub()->ownerId().isSameObject(block));
  EXPECT_EQ(listed(block), (std::vector<VyDbObjectId>{id1, id2}));
}
