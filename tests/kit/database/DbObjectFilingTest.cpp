// The common stored part of every database object in DWG and DXF form.
#include <gtest/gtest.h>

#include <limits>

#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/objects/VyDbObjectImpl.h"
#include "tests/kit/database/DbObjectFilingTestSupport.h"

namespace {

class DbObjectFilingTest : public DbObjTestRuntime {
protected:
  void SetUp() override {
    DbObjTestRuntime::SetUp();
    m_db = newDatabase();
    m_ownerId = dbFilingAddPlain(m_db.get());
    m_reactorA = dbFilingAddPlain(m_db.get());
    m_reactorB = dbFilingAddPlain(m_db.get());
    m_dictId = dbFilingAddPlain(m_db.get());
    m_objId = dbFilingAddPlain(m_db.get());
    m_db->stubForHandle(m_objId.getHandleRef())->setOwnerId(m_ownerId);
  }
  void TearDown() override {
    m_db.release();
    DbObjTestRuntime::TearDown();
  }
  VySmartPtr<VyDbObject> openWrite(const VyDbObjectId& id) { return id.openOrThrow(kVyDbForWrite); }

  // Writes the object's common part through a stream of the kind and version; returns the bytes.
  VyArray<uint8_t> writeFields(const VyDbObjectId& id, VyDbFilerKind kind, int32_t version) {
    VySmartPtr<VyDbObject> obj = id.openOrThrow(kVyDbForRead);
    DbFilingTestStream s;
    s.m_kind = kind;
    s.m_version = version;
    s.m_db = m_db.get();
    s.openWrite();
    obj->writeDwgFields(&s);
    return s.closeWrite();
  }

  VySmartPtr<VyDbDatabase> m_db;
  VyDbObjectId m_ownerId, m_reactorA, m_reactorB, m_dictId, m_objId;
};

} // namespace

TEST_F(DbObjectFilingTest, FileRoundTripKeepsOwnerReactorsDictionaryAndBinaryFlag) {
  {
    VySmartPtr<VyDbObject> obj = openWrite(m_objId);
    obj->addPersistentReactor(m_reactorA);
    obj->addPersistentReactor(m_reactorB);
    obj->impl()->m_extDictId = m_dictId;
    obj->impl()->m_flags |= VyDbObjectImpl::kHasBinaryData;
  }
  VyArray<uint8_t> bytes = writeFields(m_objId, kVyDbFileFiler, 31);
  VyDbObjectId target = dbFilingAddPlain(m_db.get());
  VySmartPtr<VyDbObject> obj = openWrite(target);
  DbFilingTestStream s;
  s.m_version = 31;
  s.m_db = m_db.get();
  s.openReadBytes(bytes);
  EXPECT_EQ(obj->readDwgFields(&s), eOk);
  EXPECT_EQ(obj->ownerId(), m_ownerId);
  VyArray<VyDbObjectId> reactors;
  obj->persistentReactors(reactors);
  ASSERT_EQ(reactors.length(), 2u);
  EXPECT_EQ(reactors[0], m_reactorA);
  EXPECT_EQ(reactors[1], m_reactorB);
  EXPECT_EQ(obj->extensionDictionary(), m_dictId);
  EXPECT_TRUE(obj->impl()->m_flags & VyDbObjectImpl::kHasBinaryData);
  EXPECT_LT(s.sizeInBits() - s.bitPosition(), 8u); // only the last byte's padding is left
}

TEST_F(DbObjectFilingTest, BinaryDataFlagOnlyFromVersion30AndDictionaryFlagFrom24) {
  VyArray<uint8_t> v23 = writeFields(m_objId, kVyDbFileFiler, 23);
  VyArray<uint8_t> v29 = writeFields(m_objId, kVyDbFileFiler, 29);
  VyArray<uint8_t> v31 = writeFields(m_objId, kVyDbFileFiler, 31);
  // No dictionary: before 24 a null hard-owner reference, from 24 only the bool; from 30 one
  // more bool.
  DbFilingTestStream s;
  s.m_db = m_db.get();
  for (int32_t version : {23, 29, 31}) {
    const VyArray<uint8_t>& bytes = vyDwgIs(version, VyDwgRelease::k2000)   ? v23
                                    : vyDwgIs(version, VyDwgRelease::k2010) ? v29
                                                                            : v31;
    s.m_version = version;
    s.openReadBytes(bytes);
    s.readSoftPointerId();
    EXPECT_EQ(s.readInt32(), 0) << version;
    if (vyDwgAtMost(version, VyDwgRelease::k2000)) {
      EXPECT_TRUE(s.readHardOwnershipId().isNull());
    } else {
      EXPECT_TRUE(s.readBool()) << version;
    }
    if (vyDwgAfter(version, VyDwgRelease::k2010)) {
      EXPECT_FALSE(s.readBool());
    }
    // Nothing else was written: the remaining bits are only the padding of the last byte.
    EXPECT_LT(s.sizeInBits() - s.bitPosition(), 8u) << version;
  }
}

TEST_F(DbObjectFilingTest, FileWriterSkipsErasedReactorsAndErasedDictionary) {
  {
    VySmartPtr<VyDbObject> obj = openWrite(m_objId);
    obj->addPersistentReactor(m_reactorA);
    obj->impl()->m_extDictId = m_dictId;
  }
  m_db->stubForHandle(m_reactorA.getHandleRef())->setFlags(VyDbStub::kErased);
  m_db->stubForHandle(m_dictId.getHandleRef())->setFlags(VyDbStub::kErased);
  VyArray<uint8_t> bytes = writeFields(m_objId, kVyDbFileFiler, 31);
  DbFilingTestStream s;
  s.m_db = m_db.get();
  s.openReadBytes(bytes);
  EXPECT_EQ(s.readSoftPointerId(), m_ownerId);
  EXPECT_EQ(s.readInt32(), 0);
  EXPECT_TRUE(s.readBool()); // no usable dictionary, no reference follows
  EXPECT_FALSE(s.readBool());

  // A copy filer keeps every reactor, erased or not.
  VyArray<uint8_t> copy = writeFields(m_objId, kVyDbCopyFiler, 31);
  s.m_kind = kVyDbCopyFiler;
  s.openReadBytes(copy);
  EXPECT_EQ(s.readInt32(), 1);
}

TEST_F(DbObjectFilingTest, FileReaderDropsNullAndRepeatedReactors) {
  DbFilingTestStream w;
  w.m_db = m_db.get();
  w.openWrite();
  w.writeSoftPointerId(m_ownerId);
  w.writeInt32(3);
  w.writeSoftPointerId(m_reactorA);
  w.writeSoftPointerId(VyDbObjectId());
  w.writeSoftPointerId(m_reactorA);
  w.writeBool(true);
  w.writeBool(false);
  VyArray<uint8_t> bytes = w.closeWrite();

  VySmartPtr<VyDbObject> obj = openWrite(m_objId);
  DbFilingTestStream s;
  s.m_db = m_db.get();
  s.openReadBytes(bytes);
  obj->readDwgFields(&s);
  VyArray<VyDbObjectId> reactors;
  obj->persistentReactors(reactors);
  ASSERT_EQ(reactors.length(), 1u);
  EXPECT_EQ(reactors[0], m_reactorA);
}

TEST_F(DbObjectFilingTest, ReactorCountBeyondTheDataEndsWithEndOfDataError) {
  DbFilingTestStream w;
  w.m_db = m_db.get();
  w.openWrite();
  w.writeSoftPointerId(m_ownerId);
  w.writeInt32(0x7FFFFFFF);
  w.writeSoftPointerId(m_reactorA);
  VyArray<uint8_t> bytes = w.closeWrite();

  VySmartPtr<VyDbObject> obj = openWrite(m_objId);
  DbFilingTestStream s;
  s.m_db = m_db.get();
  s.openReadBytes(bytes);
  EXPECT_EQ(dbObjTestErrorCode([&] { obj->readDwgFields(&s); }), eObjectImproperlyRead);
}

TEST_F(DbObjectFilingTest, UndoRecordCarriesEraseStateAndPendingNotification) {
  m_db->stubForHandle(m_objId.getHandleRef())->setFlags(VyDbStub::kErased);
  VySmartPtr<VyDbObject> obj = m_objId.openOrThrow(kVyDbForRead, true);
  // Undo sets the pending mark on an open object; closing clears it.
  obj->impl()->m_flags |= VyDbObjectImpl::kEraseNotifyPending;
  DbFilingTestStream s;
  s.m_kind = kVyDbUndoFiler;
  s.m_db = m_db.get();
  s.openWrite();
  obj->writeDwgFields(&s);
  VyArray<uint8_t> bytes = s.closeWrite();
  s.openReadBytes(bytes);
  EXPECT_EQ(s.readUInt8(), 3);
  EXPECT_EQ(s.readSoftPointerId(), m_ownerId);
}

TEST_F(DbObjectFilingTest, CopyFilerWritesNoOwnerAndWriteNeedsTheObjectOpen) {
  VyArray<uint8_t> bytes = writeFields(m_objId, kVyDbCopyFiler, 33);
  DbFilingTestStream s;
  s.m_kind = kVyDbCopyFiler;
  s.m_db = m_db.get();
  s.openReadBytes(bytes);
  EXPECT_EQ(s.readInt32(), 0); // reactor count first: no owner field

  VySmartPtr<DbFilingPlainObject> loose(new DbFilingPlainObject(), kVyRxObjAttach);
  loose->impl()->setOpenMode(kVyDbNotOpen);
  s.openWrite();
  EXPECT_EQ(dbObjTestErrorCode([&] { loose->writeDwgFields(&s); }), eNotOpenedForRead);
}

TEST_F(DbObjectFilingTest, DxfWritesHandleReactorsDictionaryAndOwner) {
  {
    VySmartPtr<VyDbObject> obj = openWrite(m_objId);
    obj->addPersistentReactor(m_reactorA);
    obj->impl()->m_extDictId = m_dictId;
  }
  VySmartPtr<VyDbObject> obj = m_objId.openOrThrow(kVyDbForRead);
  DbDxfRecorder f;
  obj->writeDxfFields(&f);
  ASSERT_EQ(f.items.size(), 8u);
  EXPECT_EQ(f.items[0].code, 5);
  EXPECT_EQ(uint64_t(f.items[0].integer), m_objId.getHandleRef().value());
  EXPECT_EQ(f.items[1].text.compare(u"{ACAD_REACTORS"), 0);
  EXPECT_EQ(f.items[2].code, 330);
  EXPECT_EQ(f.items[2].id, m_reactorA);
  EXPECT_EQ(f.items[3].text.compare(u"}"), 0);
  EXPECT_EQ(f.items[4].text.compare(u"{ACAD_XDICTIONARY"), 0);
  EXPECT_EQ(f.items[5].code, 360);
  EXPECT_EQ(f.items[6].text.compare(u"}"), 0);
  EXPECT_EQ(f.items[7].code, 330);
  EXPECT_EQ(f.items[7].id, m_ownerId);
}

TEST_F(DbObjectFilingTest, DxfWithOnlyErasedReactorsStillWritesTheEmptyBlock) {
  {
    VySmartPtr<VyDbObject> obj = openWrite(m_objId);
    obj->addPersistentReactor(m_reactorA);
  }
  m_db->stubForHandle(m_reactorA.getHandleRef())->setFlags(VyDbStub::kErased);
  VySmartPtr<VyDbObject> obj = m_objId.openOrThrow(kVyDbForRead);
  DbDxfRecorder f;
  obj->writeDxfFields(&f);
  ASSERT_EQ(f.items.size(), 4u);
  EXPECT_EQ(f.items[1].text.compare(u"{ACAD_REACTORS"), 0);
  EXPECT_EQ(f.items[2].text.compare(u"}"), 0);
}

TEST_F(DbObjectFilingTest, ObjectOutsideADatabaseWritesNoDxfPart) {
  VySmartPtr<DbFilingPlainObject> loose(new DbFilingPlainObject(), kVyRxObjAttach);
  DbDxfRecorder f;
  loose->writeDxfFields(&f);
  EXPECT_TRUE(f.items.empty());
}

TEST_F(DbObjectFilingTest, DxfReadTakesReactorsDictionaryOwnerAndStopsAtSubclass) {
  DbDxfRecorder f;
  f.add(5).integer = 0x99;
  f.add(102).text = u"{ACAD_REACTORS";
  f.add(330).id = m_reactorA;
  f.add(330).id = VyDbObjectId();
  f.add(330).id = m_reactorA;
  f.add(102).text = u"}";
  f.add(102).text = u"{ACAD_XDICTIONARY";
  f.add(360).id = m_dictId;
  f.add(102).text = u"}";
  // A block of an application of its own: its 330 is read as any other group (the owner).
  f.add(102).text = u"{MYAPP";
  f.add(330).id = m_reactorB;
  f.add(102).text = u"}";
  f.add(100).text = u"AcDbSomething";

  VySmartPtr<VyDbObject> obj = openWrite(m_objId);
  EXPECT_EQ(obj->readDxfFields(&f), eOk);
  VyArray<VyDbObjectId> reactors;
  obj->persistentReactors(reactors);
  ASSERT_EQ(reactors.length(), 1u);
  EXPECT_EQ(reactors[0], m_reactorA);
  EXPECT_EQ(obj->extensionDictionary(), m_dictId);
  EXPECT_EQ(obj->ownerId(), m_reactorB);
  EXPECT_EQ(f.nextItem(), 100); // left for the subclass
}

TEST_F(DbObjectFilingTest, DxfReadOfAnUnterminatedBlockEndsWithTheObject) {
  DbDxfRecorder f;
  f.add(102).text = u"{ACAD_REACTORS";
  f.add(330).id = m_reactorA;
  VySmartPtr<VyDbObject> obj = openWrite(m_objId);
  EXPECT_EQ(obj->dxfIn(&f), eOk);
  EXPECT_TRUE(obj->hasPersistentReactor(m_reactorA));
}

TEST_F(DbObjectFilingTest, DxfReadNeedsWriteAccess) {
  DbDxfRecorder f;
  VySmartPtr<VyDbObject> obj = m_objId.openOrThrow(kVyDbForRead);
  EXPECT_EQ(dbObjTestErrorCode([&] { obj->readDxfFields(&f); }), eNotOpenedForWrite);
}

TEST(DbObjectFilingValueTest, ScaleVectorAndAngleChecks) {
  EXPECT_TRUE(VyDbObject::isValidScaleVector(VyGeVector3d(1, -2, 3)));
  EXPECT_FALSE(VyDbObject::isValidScaleVector(VyGeVector3d(1, 0, 1)));
  EXPECT_FALSE(VyDbObject::isValidScaleVector(VyGeVector3d(1, 1e99, 1)));
  struct Case {
    double in;
    double out;
    bool ok;
  } cases[] = {{1.0, 1.0, true},
               {-1.0, 6.283185307179586 - 1.0, true},
               {7.0, 7.0 - 6.283185307179586, true},
               {2e15, 0.0, false},
               {std::numeric_limits<double>::quiet_NaN(), 0.0, false}};
  for (const Case& c : cases) {
    double a = c.in;
    EXPECT_EQ(VyDbObject::normalizeAngle(a), c.ok) << c.in;
    EXPECT_NEAR(a, c.out, 1e-12) << c.in;
  }
}
