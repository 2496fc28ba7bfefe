// Recompose data of a database (the "ACDB_RECOMPOSE_DATA" xrecord) and result buffers read from a
// DXF filer by the kind of their group code.
#include <gtest/gtest.h>

#include "tests/kit/database/DbDxfRecorderTestSupport.h"
#include "tests/kit/database/DbObjectTestSupport.h"
#include "kit/database/core/VyDbDatabaseImpl.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/services/VyDbRecomposeData.h"
#include "kit/database/dictionaries/VyDbXrecord.h"
#include "kit/database/dictionaries/VyResBuf.h"

namespace {

class DbRecomposeDataTest : public DbObjTestRuntime {
protected:
  void SetUp() override {
    DbObjTestRuntime::SetUp();
    VyDbDictionary::rxInit();
    VyDbXrecord::rxInit();
    VyDbXrecordIterator::rxInit();
    m_db = newDatabase();
    VySmartPtr<VyDbDictionary> root(new VyDbDictionary(), kVyRxObjAttach);
    m_rootId = m_db->registerObject(root.get());
    m_db->setRootObjectId(VyDbDatabase::kNamedObjectsDictionary, m_rootId);
  }
  void TearDown() override {
    m_db.release();
    VyDbXrecordIterator::rxUninit();
    VyDbXrecord::rxUninit();
    VyDbDictionary::rxUninit();
    DbObjTestRuntime::TearDown();
  }
  VyDbObjectId entryId() const {
    VySmartPtr<VyDbObject> obj = m_rootId.openOrThrow(kVyDbForRead);
    return VyDbDictionary::cast(obj.get())->getAt(VyString(kVyDbRecomposeDataKey));
  }
  VySmartPtr<VyDbDatabase> m_db;
  VyDbObjectId m_rootId;
};

} // namespace

TEST_F(DbRecomposeDataTest, SaveThenLoadCarriesTheSetThroughTheXrecord) {
  VyDbDatabaseImpl* impl = m_db->dbImpl();
  const VyDbObjectId a = m_db->idForHandle(VyDbHandle(0x30), true);
  const VyDbObjectId b = m_db->idForHandle(VyDbHandle(0x31), true);
  impl->addRecomposeObject(b.stub());
  impl->addRecomposeObject(a.stub());
  impl->addRecomposeObject(a.stub());
  EXPECT_EQ(impl->m_recomposeStubs.length(), 2u);
  vyDbSaveRecomposeData(m_db.get());
  const VyDbObjectId xrecId = entryId();
  ASSERT_FALSE(xrecId.isNull());
  {
    VySmartPtr<VyDbObject> obj = xrecId.openOrThrow(kVyDbForRead);
    VySmartPtr<VyResBuf> rb = VyDbXrecord::cast(obj.get())->getDataChain(m_db.get());
    ASSERT_TRUE(rb);
    EXPECT_EQ(rb->restype(), 90);
    EXPECT_EQ(rb->getInt32(), 1);
    int refs = 0;
    for (rb = rb->next(); rb; rb = rb->next()) {
      EXPECT_EQ(rb->restype(), 330);
      ++refs;
    }
    EXPECT_EQ(refs, 2);
  }
  impl->clearRecomposeObjects();
  EXPECT_FALSE(impl->isRecomposeObject(a.stub()));
  vyDbLoadRecomposeData(m_db.get());
  EXPECT_TRUE(impl->isRecomposeObject(a.stub()));
  EXPECT_TRUE(impl->isRecomposeObject(b.stub()));
  // Loading takes the entry away and erases the xrecord.
  EXPECT_TRUE(entryId().isNull());
  EXPECT_TRUE(xrecId.tryOpenObject(kVyDbForRead).isNull());
}

TEST_F(DbRecomposeDataTest, SavingAnEmptySetRemovesAStaleEntry) {
  VyDbDatabaseImpl* impl = m_db->dbImpl();
  impl->addRecomposeObject(m_db->idForHandle(VyDbHandle(0x40), true).stub());
  vyDbSaveRecomposeData(m_db.get());
  ASSERT_FALSE(entryId().isNull());
  impl->clearRecomposeObjects();
  vyDbSaveRecomposeData(m_db.get());
  EXPECT_TRUE(entryId().isNull());
  // Nothing to remove: nothing happens.
  vyDbSaveRecomposeData(m_db.get());
  vyDbLoadRecomposeData(m_db.get());
  EXPECT_TRUE(impl->m_recomposeStubs.isEmpty());
}

TEST_F(DbRecomposeDataTest, AnEntryOfAnotherClassIsRefused) {
  {
    VySmartPtr<VyDbObject> obj = m_rootId.openOrThrow(kVyDbForWrite);
    VySmartPtr<VyDbDictionary> other(new VyDbDictionary(), kVyRxObjAttach);
    VyDbDictionary::cast(obj.get())->putEntry(VyString(kVyDbRecomposeDataKey), other.get());
  }
  EXPECT_EQ(dbObjTestErrorCode([&] { vyDbLoadRecomposeData(m_db.get()); }), eNotThatKindOfClass);
}

TEST(DbRecomposeDxfResBufTest, CodesWithoutAValueKind) {
  int32_t unkindedPositive = 0;
  for (int32_t code = 1; code < 5011 && !unkindedPositive; ++code)
    if (vyDxfGroupCodeKind(code) == kVyDxfKindNone)
      unkindedPositive = code;
  ASSERT_NE(unkindedPositive, 0);

  DbDxfRecorder filer;
  DbDxfRecItem text;
  text.code = 1;
  text.text = VyString(u"abc");
  DbDxfRecItem none;
  none.code = -3;
  DbDxfRecItem bad;
  bad.code = unkindedPositive;
  filer.items = {text, none, bad};
  VySmartPtr<VyResBuf> rb = vyDbReadResBufFromDxf(&filer);
  EXPECT_EQ(rb->restype(), 1);
  EXPECT_EQ(rb->getString(), VyString(u"abc"));
  if (vyDxfGroupCodeKind(-3) == kVyDxfKindNone) {
    rb = vyDbReadResBufFromDxf(&filer);
    EXPECT_EQ(rb->restype(), -3);
  } else {
    filer.readIndex = 2;
  }
  EXPECT_EQ(dbObjTestErrorCode([&] { vyDbReadResBufFromDxf(&filer); }), eInvalidGroupCode)
      << unkindedPositive;
}
