#include <gtest/gtest.h>

#include <string>

#include "tests/kit/database/DbObjectTestSupport.h"
#include "tests/kit/dxf/DxfFilerTestSupport.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/dxf/VyDbDxfFilerImpl.h"
#include "kit/database/services/VyDbFilerController.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/runtime/VyRxClass.h"

namespace {

class DxfFilerIdTest : public DbObjTestRuntime {
protected:
  void SetUp() override {
    DbObjTestRuntime::SetUp();
    db = newDatabase();
    a = DbObjTestObject::make();
    b = DbObjTestObject::make();
    aId = db->registerObject(a.get());
    bId = db->addObject(b.get(), aId);
  }
  void TearDown() override {
    a = nullptr;
    b = nullptr;
    db = nullptr;
    DbObjTestRuntime::TearDown();
  }

  VySmartPtr<VyDbDatabase> db;
  VySmartPtr<DbObjTestObject> a, b;
  VyDbObjectId aId, bId;
  DxfFilerTestStream stream;
};

TEST_F(DxfFilerIdTest, IdsRoundTripInBothEncodingsAndOwnersAreQueued) {
  VyDbFilerController controller;
  controller.startDbSaving(db.get());
  VySmartPtr<VyDbAsciiDxfFilerImpl> ascii = VyDbAsciiDxfFilerImpl::create(&stream);
  VySmartPtr<VyDbBinaryDxfFilerImpl> binary = VyDbBinaryDxfFilerImpl::create(&stream);
  VyDbCommonDxfFilerImpl* filers[2] = {ascii.get(), binary.get()};
  for (VyDbCommonDxfFilerImpl* filer : filers) {
    stream.reset("");
    filer->setController(&controller);
    EXPECT_EQ(filer->database(), db.get());
    filer->setQueueOwnedIds(true);
    filer->writeObjectId(330, aId);
    filer->writeObjectId(360, bId);
    filer->writeObjectId(340, VyDbObjectId());
    filer->writeString(0, u"EOF");
    VyDbObjectId queued;
    ASSERT_TRUE(controller.popOwnedId(queued));
    EXPECT_EQ(queued, bId);
    EXPECT_FALSE(controller.popOwnedId(queued));

    filer->seek(0, kVySeekFromStart);
    ASSERT_EQ(filer->nextItem(), 330);
    EXPECT_EQ(filer->readObjectId(), aId);
    ASSERT_EQ(filer->nextItem(), 360);
    EXPECT_EQ(filer->readObjectId(), bId);
    ASSERT_EQ(filer->nextItem(), 340);
    EXPECT_TRUE(filer->readObjectId().isNull());
    filer->setController(nullptr);
  }
}

TEST_F(DxfFilerIdTest, OwnerReferencesGiveNewStubsTheirOwner) {
  VySmartPtr<VyDbAsciiDxfFilerImpl> filer = VyDbAsciiDxfFilerImpl::create(&stream);
  filer->setOwnDatabase(db.get());
  filer->setCurrentObjectId(aId);
  stream.reset("360\n7F\n330\n80\n350\n2\n");
  filer->nextItem();
  const VyDbObjectId owned = filer->readObjectId();
  ASSERT_FALSE(owned.isNull());
  EXPECT_EQ(owned.handle(), VyDbHandle(0x7F));
  EXPECT_EQ(owned.stub()->ownerId(), aId);
  filer->nextItem();
  const VyDbObjectId pointed = filer->readObjectId();
  EXPECT_EQ(pointed.handle(), VyDbHandle(0x80));
  EXPECT_TRUE(pointed.stub()->ownerId().isNull());
  // A stub that has an owner keeps it.
  filer->nextItem();
  filer->setCurrentObjectId(bId);
  EXPECT_EQ(filer->readObjectId(), bId);
  EXPECT_EQ(bId.stub()->ownerId(), aId);
}

TEST_F(DxfFilerIdTest, WithoutDatabaseOnlyTheNullIdReads) {
  VySmartPtr<VyDbBinaryDxfFilerImpl> filer = VyDbBinaryDxfFilerImpl::create(&stream);
  filer->writeHandle(330, VyDbHandle(0));
  filer->writeHandle(330, VyDbHandle(0x10));
  stream.pos = 0;
  filer->nextItem();
  EXPECT_TRUE(filer->readObjectId().isNull());
  filer->nextItem();
  EXPECT_EQ(dxfFilerErrorCode([&] { filer->readObjectId(); }), eNoDatabase);
  EXPECT_EQ(filer->dwgVersion(), 33);
  int32_t maintenance = 0;
  filer->dwgVersion(&maintenance);
  EXPECT_EQ(maintenance, 55);
}

TEST_F(DxfFilerIdTest, TextInTheDrawingCodePageBeforeUtf8Files) {
  VySmartPtr<VyDbAsciiDxfFilerImpl> filer = VyDbAsciiDxfFilerImpl::create(&stream);
  filer->setOwnDatabase(db.get());
  filer->setOwnVersion(21);
  filer->writeString(1, u"\u00e9\u4e2d");
  // Windows-1252 holds the first character; the second becomes a Unicode escape.
  EXPECT_EQ(stream.text(), "  1\r\n\xE9\\U+4E2D\r\n");
  filer->seek(0, kVySeekFromStart);
  filer->nextItem();
  EXPECT_EQ(filer->readString(), VyString(u"\u00e9\u4e2d"));
  // From version 26 on the file is UTF-8.
  stream.reset("");
  filer->setOwnVersion(27);
  filer->writeString(1, u"\u00e9");
  EXPECT_EQ(stream.text(), "  1\r\n\xC3\xA9\r\n");
  filer->seek(0, kVySeekFromStart);
  filer->nextItem();
  EXPECT_EQ(filer->readString(), VyString(u"\u00e9"));
}

TEST_F(DxfFilerIdTest, ClassRecords) {
  const bool ownFiler = !VyDbFiler::desc();
  if (ownFiler)
    VyDbFiler::rxInit();
  const bool ownDxf = !VyDbDxfFiler::desc();
  if (ownDxf)
    VyDbDxfFiler::rxInit();
  VyDbCommonDxfFilerImpl::rxInit();
  VyDbAsciiDxfFilerImpl::rxInit();
  VyDbBinaryDxfFilerImpl::rxInit();
  EXPECT_EQ(VyDbAsciiDxfFilerImpl::desc()->name(), VyString(u"VyDbAsciiDxfFilerImpl"));
  EXPECT_EQ(VyDbBinaryDxfFilerImpl::desc()->myParent(), VyDbCommonDxfFilerImpl::desc());
  EXPECT_EQ(VyDbCommonDxfFilerImpl::desc()->myParent(), VyDbDxfFiler::desc());
  VySmartPtr<VyDbAsciiDxfFilerImpl> ascii = VyDbAsciiDxfFilerImpl::create(&stream);
  EXPECT_TRUE(ascii->isKindOf(VyDbDxfFiler::desc()));
  EXPECT_TRUE(ascii->isKindOf(VyDbCommonDxfFilerImpl::desc()));
  EXPECT_FALSE(ascii->isKindOf(VyDbBinaryDxfFilerImpl::desc()));
  EXPECT_NE(VyDbCommonDxfFilerImpl::cast(ascii.get()), nullptr);
  EXPECT_EQ(VyDbBinaryDxfFilerImpl::cast(ascii.get()), nullptr);
  EXPECT_EQ(dxfFilerErrorCode([] { VyDbAsciiDxfFilerImpl::rxInit(); }), eExtendedError);
  ascii = nullptr;
  // The module helper keeps records it did not make.
  vyDbDxfFilersRxInit();
  vyDbDxfFilersRxUninit();
  EXPECT_NE(VyDbCommonDxfFilerImpl::desc(), nullptr);
  VyDbBinaryDxfFilerImpl::rxUninit();
  VyDbAsciiDxfFilerImpl::rxUninit();
  VyDbCommonDxfFilerImpl::rxUninit();
  if (ownDxf)
    VyDbDxfFiler::rxUninit();
  if (ownFiler)
    VyDbFiler::rxUninit();
}

TEST_F(DxfFilerIdTest, ModuleRecordsComeAndGoTogether) {
  const bool had = VyDbDxfFiler::desc() != nullptr;
  vyDbDxfFilersRxInit();
  ASSERT_NE(VyDbBinaryDxfFilerImpl::desc(), nullptr);
  VySmartPtr<VyDbBinaryDxfFilerImpl> binary = VyDbBinaryDxfFilerImpl::create(&stream);
  EXPECT_EQ(VyDbCommonDxfFilerImpl::cast(binary.get()), binary.get());
  binary = nullptr;
  vyDbDxfFilersRxUninit();
  EXPECT_EQ(VyDbCommonDxfFilerImpl::desc(), nullptr);
  EXPECT_EQ(VyDbDxfFiler::desc() != nullptr, had);
}

} // namespace
