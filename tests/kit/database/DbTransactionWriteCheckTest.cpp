// The object's own write check: changes made through it join transactions and undo, and the
// first change is announced once, also for an object added while open.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/kit/database/DbObjectTestSupport.h"
#include "kit/database/core/VyDbDatabaseReactor.h"
#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/objects/VyDbObjectReactor.h"
#include "kit/database/core/VyDbTransaction.h"
#include "kit/runtime/VyRxClass.h"

namespace {

// An object whose state is one number, written and read as its fields; it changes the number
// through the object's own write check, as every setter does. It keeps the base close notices.
class TxnWcObject : public VyDbObject {
public:
  int32_t m_value = 0;
  void setValue(int32_t value) {
    checkWritable(true, true);
    m_value = value;
  }
  VyResult readDwgFields(VyDbDwgFiler* filer) override {
    VyResult r = VyDbObject::readDwgFields(filer);
    if (r == eOk)
      m_value = filer->readInt32();
    return r;
  }
  void writeDwgFields(VyDbDwgFiler* filer) const override {
    VyDbObject::writeDwgFields(filer);
    filer->writeInt32(m_value);
  }
};

class TxnWcReactor : public VyDbObjectReactor {
public:
  std::vector<std::string>* log = nullptr;
  void openedForModify(const VyDbObject*) override { log->push_back("obj:openedForModify"); }
  void modified(const VyDbObject*) override { log->push_back("obj:modified"); }
};

class TxnWcDbReactor : public VyDbDatabaseReactor {
public:
  std::vector<std::string>* log = nullptr;
  void objectOpenedForModify(const VyDbDatabase*, const VyDbObject*) override {
    log->push_back("db:openedForModify");
  }
  void objectAppended(const VyDbDatabase*, const VyDbObject*) override {
    log->push_back("db:appended");
  }
  void objectModified(const VyDbDatabase*, const VyDbObject*) override {
    log->push_back("db:modified");
  }
};

} // namespace

class DbTransactionWriteCheckTest : public DbObjTestRuntime {
protected:
  void SetUp() override {
    DbObjTestRuntime::SetUp();
    if (!VyDbObjectReactor::desc())
      VyDbObjectReactor::rxInit();
    m_db = newDatabase();
    m_dbReactor.log = &m_log;
    m_reactor.log = &m_log;
  }
  void TearDown() override {
    m_db = nullptr;
    if (VyDbObjectReactor::desc())
      VyDbObjectReactor::rxUninit();
    DbObjTestRuntime::TearDown();
  }
  TxnWcObject* addObject(VyDbObjectId& id, int32_t value) {
    VySmartPtr<TxnWcObject> obj(new TxnWcObject(), kVyRxObjAttach);
    obj->m_value = value;
    id = m_db->registerObject(obj.get());
    return obj.get(); // closed: the stub holds it
  }
  long count(const char* what) const { return std::count(m_log.begin(), m_log.end(), what); }

  VySmartPtr<VyDbDatabase> m_db;
  std::vector<std::string> m_log;
  VyStaticRxObject<TxnWcDbReactor> m_dbReactor;
  VyStaticRxObject<TxnWcReactor> m_reactor;
};

TEST_F(DbTransactionWriteCheckTest, AbortUndoesChangesMadeThroughTheObjectsOwnCheck) {
  m_db->suppressUndoRecording(false);
  VyDbObjectId id;
  TxnWcObject* object = addObject(id, 1);
  m_db->beginTransaction();
  {
    VySmartPtr<VyDbObject> writer = id.openOrThrow(kVyDbForWrite);
    static_cast<TxnWcObject*>(writer.get())->setValue(5);
    static_cast<TxnWcObject*>(writer.get())->setValue(6);
  }
  m_db->abortTransaction();
  EXPECT_EQ(object->m_value, 1);
  EXPECT_EQ(m_db->transactionDepth(), 0);
}

TEST_F(DbTransactionWriteCheckTest, UndoRestoresChangesMadeThroughTheObjectsOwnCheck) {
  m_db->suppressUndoRecording(false);
  VyDbObjectId id;
  TxnWcObject* object = addObject(id, 1);
  m_db->startUndoStep();
  {
    VySmartPtr<VyDbObject> writer = id.openOrThrow(kVyDbForWrite);
    static_cast<TxnWcObject*>(writer.get())->setValue(9);
  }
  ASSERT_TRUE(m_db->hasUndo());
  m_db->undo();
  EXPECT_EQ(object->m_value, 1);
}

TEST_F(DbTransactionWriteCheckTest, RedoPutsBackWhatUndoTookAway) {
  m_db->suppressUndoRecording(false);
  VyDbObjectId id;
  TxnWcObject* object = addObject(id, 1);
  m_db->startUndoStep();
  {
    VySmartPtr<VyDbObject> writer = id.openOrThrow(kVyDbForWrite);
    static_cast<TxnWcObject*>(writer.get())->setValue(9);
  }
  m_db->undo();
  ASSERT_EQ(object->m_value, 1);
  ASSERT_TRUE(m_db->hasRedo());
  m_db->redo();
  EXPECT_EQ(object->m_value, 9);
  // And the redone change can be undone again.
  ASSERT_TRUE(m_db->hasUndo());
  m_db->undo();
  EXPECT_EQ(object->m_value, 1);
}

TEST_F(DbTransactionWriteCheckTest, FirstChangeIsAnnouncedOnceToTheObjectThenTheDatabase) {
  VyDbObjectId id;
  addObject(id, 1);
  id.openOrThrow(kVyDbForRead)->addReactor(&m_reactor);
  m_db->addReactor(&m_dbReactor);
  {
    VySmartPtr<VyDbObject> writer = id.openOrThrow(kVyDbForWrite);
    static_cast<TxnWcObject*>(writer.get())->setValue(2);
    static_cast<TxnWcObject*>(writer.get())->setValue(3);
    EXPECT_EQ(m_log, (std::vector<std::string>{"obj:openedForModify", "db:openedForModify"}));
  }
  EXPECT_EQ(m_log, (std::vector<std::string>{"obj:openedForModify", "db:openedForModify",
                                             "obj:modified", "db:modified"}));
  m_db->removeReactor(&m_dbReactor);
  id.openOrThrow(kVyDbForRead)->removeReactor(&m_reactor);
}

// An object changed between being added and its first close is announced by the close alone.
TEST_F(DbTransactionWriteCheckTest, AnObjectAddedWhileOpenIsAnnouncedOnceAtItsClose) {
  m_db->addReactor(&m_dbReactor);
  VySmartPtr<TxnWcObject> obj(new TxnWcObject(), kVyRxObjAttach);
  obj->addReactor(&m_reactor);
  const VyDbObjectId id = m_db->registerObject(obj.get());
  obj->setValue(4);
  EXPECT_EQ(count("obj:openedForModify"), 0);
  EXPECT_EQ(count("db:openedForModify"), 0);
  obj.release();
  EXPECT_EQ(count("obj:openedForModify"), 1);
  EXPECT_EQ(count("db:openedForModify"), 1);
  EXPECT_EQ(count("db:appended"), 1);
  ASSERT_FALSE(m_log.empty());
  EXPECT_EQ(m_log.front(), "obj:openedForModify");
  m_db->removeReactor(&m_dbReactor);
  id.openOrThrow(kVyDbForRead)->removeReactor(&m_reactor);
}

TEST_F(DbTransactionWriteCheckTest, ObjectsNotOpenForWriteAreRefused) {
  VyDbObjectId id;
  addObject(id, 1);
  VySmartPtr<VyDbObject> reader = id.openOrThrow(kVyDbForRead);
  EXPECT_EQ(dbObjTestErrorCode([&] { static_cast<TxnWcObject*>(reader.get())->setValue(2); }),
            eNotOpenedForWrite);
}
