// The sequence-end entity: its class record at fixed type 6 and its stored forms, which hold the
// common entity properties only.
#include <gtest/gtest.h>

#include "tests/kit/database/DbEntityTestSupport.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/blocks/VyDbSequenceEnd.h"
#include "kit/runtime/VyRxClass.h"

namespace {
class DbSeqEndTest : public DbEntTestRuntime {
protected:
  void SetUp() override {
    DbEntTestRuntime::SetUp();
    VyDbSequenceEnd::rxInit();
  }
  void TearDown() override {
    VyDbSequenceEnd::rxUninit();
    DbEntTestRuntime::TearDown();
  }
};
} // namespace

TEST_F(DbSeqEndTest, ClassIsRegisteredAtItsFixedType) {
  ASSERT_NE(VyDbSequenceEnd::desc(), nullptr);
  EXPECT_EQ(vyDbClassForFixedType(6), VyDbSequenceEnd::desc());
  EXPECT_EQ(VyDbSequenceEnd::desc()->name().compare(VyString(u"AcDbSequenceEnd")), 0);
  EXPECT_EQ(VyDbSequenceEnd::desc()->dxfName().compare(VyString(u"SEQEND")), 0);
  EXPECT_TRUE(VyDbSequenceEnd::desc()->derivesFrom(VyDbEntity::desc()));
  VySmartPtr<VyDbSequenceEnd> e = VyDbSequenceEnd::createObject();
  ASSERT_FALSE(e.isNull());
  EXPECT_EQ(e->runtimeClass(), VyDbSequenceEnd::desc());
  EXPECT_EQ(VyDbSequenceEnd::cast(DbEntTestEntity::make().get()), nullptr);
  // A second registration is refused and leaves the first in place.
  EXPECT_NE(dbObjTestErrorCode([] { VyDbSequenceEnd::rxInit(); }), -1);
  EXPECT_EQ(vyDbClassForFixedType(6), VyDbSequenceEnd::desc());
}

TEST_F(DbSeqEndTest, DwgFieldsAreTheEntityFields) {
  for (int32_t version : {23, 33}) {
    SCOPED_TRACE(version);
    VySmartPtr<VyDbSequenceEnd> e = VyDbSequenceEnd::createObject();
    ASSERT_EQ(e->setColorIndex(4), eOk);
    ASSERT_EQ(e->setLinetypeScale(3.0), eOk);
    DbEntTestStream out(version, kVyDbFileFiler);
    out.openWrite();
    e->writeDwgFields(&out);
    VyArray<uint8_t> bytes = out.closeWrite();

    // A plain entity writes the same bits: the sequence end adds nothing.
    VySmartPtr<DbEntTestEntity> plain = DbEntTestEntity::make();
    ASSERT_EQ(plain->setColorIndex(4), eOk);
    ASSERT_EQ(plain->setLinetypeScale(3.0), eOk);
    DbEntTestStream ref(version, kVyDbFileFiler);
    ref.openWrite();
    plain->writeDwgFields(&ref);
    VyArray<uint8_t> refBytes = ref.closeWrite();
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()),
              std::vector<uint8_t>(refBytes.begin(), refBytes.end()));

    DbEntTestStream in(version, kVyDbFileFiler);
    in.openReadBytes(bytes);
    VySmartPtr<VyDbSequenceEnd> back = VyDbSequenceEnd::createObject();
    EXPECT_EQ(back->readDwgFields(&in), eOk);
    EXPECT_EQ(back->colorIndex(), 4);
    EXPECT_DOUBLE_EQ(back->linetypeScale(), 3.0);
  }
  // Truncated data fails as a read error, not a crash.
  DbEntTestStream empty(33, kVyDbFileFiler);
  empty.openReadBytes(VyArray<uint8_t>());
  VySmartPtr<VyDbSequenceEnd> back = VyDbSequenceEnd::createObject();
  EXPECT_NE(dbObjTestErrorCode([&] {
              if (back->readDwgFields(&empty) != eOk)
                throw VyError(eInvalidInput);
            }),
            -1);
}

// A sequence end made by its class record is closed when its last reference goes, like every
// other database object: it must not stay open after the caller lets it go.
TEST_F(DbSeqEndTest, ReleasedSequenceEndIsClosed) {
  VySmartPtr<VyDbDatabase> db = newDatabase();
  VySmartPtr<VyDbSequenceEnd> e = VyDbSequenceEnd::createObject();
  const VyDbObjectId id = db->registerObject(e.get());
  e = nullptr;
  VyDbSequenceEnd* raw = nullptr;
  {
    VySmartPtr<VyDbObject> o = id.openOrThrow(kVyDbForWrite, true);
    raw = VyDbSequenceEnd::cast(o.get());
    ASSERT_NE(raw, nullptr);
    EXPECT_TRUE(raw->isWriteEnabled());
  }
  EXPECT_FALSE(raw->isReadEnabled());
  EXPECT_FALSE(raw->isWriteEnabled());
}
