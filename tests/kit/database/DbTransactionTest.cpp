// Transactions of a database, the write check and the database's undo entry points.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/kit/database/DbObjectTestSupport.h"
#include "kit/database/core/VyDbDatabaseReactor.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/core/VyDbTransaction.h"
#include "kit/database/filers/VyDbUndoFiler.h"
#include "kit/database/objects/VyError_WithId.h"
#include "kit/runtime/VyRxClass.h"

namespace {

// An object whose state is one number, written and read as its fields.
class TxnTestObject : public DbObjTestObject {
public:
  int32_t m_value = 0;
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

// Logs every notification; can detach itself or attach another reactor from transactionWillBegin.
class TxnTestReactor : public VyDbTransactionReactor {
public:
  explicit TxnTestReactor(std::vector<std::string>* log, const char* name)
      : m_log(log), m_name(name) {}
  std::vector<std::string>* m_log;
  std::string m_name;
  bool m_removeSelfOnBegin = false;
  VyDbTransactionReactor* m_addOnBegin = nullptr;

  void note(const char* what) { m_log->push_back(m_name + ":" + what); }
  void transactionWillBegin(VyDbDatabase* db) override {
    note("willBegin");
    if (m_removeSelfOnBegin)
      db->removeTransactionReactor(this);
    if (m_addOnBegin) {
      db->addTransactionReactor(m_addOnBegin);
      m_addOnBegin = nullptr;
    }
  }
  void transactionBegun(VyDbDatabase*) override { note("begun"); }
  void transactionWillEnd(VyDbDatabase*) override { note("willEnd"); }
  void transactionEnded(VyDbDatabase*) override { note("ended"); }
  void transactionWillAbort(VyDbDatabase*) override { note("willAbort"); }
  void transactionAborted(VyDbDatabase*) override { note("aborted"); }
  void outermostTransactionWillEnd(VyDbDatabase*) override { note("outermost"); }
};

// Counts the objects the database reports opened for modify.
class TxnTestDbReactor : public VyDbDatabaseReactor {
public:
  int m_nOpenedForModify = 0;
  void objectOpenedForModify(const VyDbDatabase*, const VyDbObject*) override {
    ++m_nOpenedForModify;
  }
};

} // namespace

class DbTransactionTest : public DbObjTestRuntime {
protected:
  void SetUp() override {
    DbObjTestRuntime::SetUp();
    if (!VyDbTransactionReactor::desc())
      VyDbTransactionReactor::rxInit();
    m_db = newDatabase();
  }
  void TearDown() override {
    m_db = nullptr;
    if (VyDbTransactionReactor::desc())
      VyDbTransactionReactor::rxUninit();
    DbObjTestRuntime::TearDown();
  }

  TxnTestObject* addObject(VyDbObjectId& id, int32_t value) {
    VySmartPtr<TxnTestObject> obj(new TxnTestObject(), kVyRxObjAttach);
    obj->m_value = value;
    id = m_db->registerObject(obj.get());
    return obj.get(); // closed: the stub holds it
  }
  void enableUndo() { m_db->suppressUndoRecording(false); }

  VySmartPtr<VyDbDatabase> m_db;
  std::vector<std::string> m_log;
};

TEST_F(DbTransactionTest, NewDatabaseRecordsNoUndoUntilAllowed) {
  EXPECT_EQ(m_db->undoSuppressionCount(), 1);
  EXPECT_EQ(m_db->undoController(true), nullptr);
  m_db->beginTransaction();
  EXPECT_EQ(m_db->transactionDepth(), 1);
  EXPECT_EQ(m_db->undoController(), nullptr);
  EXPECT_EQ(m_db->beginDatabaseUndoRecord(), nullptr);
  m_db->endTransaction();
  EXPECT_EQ(m_db->transactionDepth(), 0);
  EXPECT_FALSE(m_db->hasUndo());

  enableUndo();
  ASSERT_NE(m_db->undoController(true), nullptr);
  EXPECT_EQ(m_db->undoController(), m_db->undoController(true));
  EXPECT_EQ(m_db->currentUndoRecorder(), m_db->undoController());
}

TEST_F(DbTransactionTest, ReactorsHearNestedEndsAndAbortsInOrder) {
  VySmartPtr<TxnTestReactor> r(new VyRxObjectImpl<TxnTestReactor>(&m_log, "r"), kVyRxObjAttach);
  m_db->addTransactionReactor(r.get());
  // Nothing open: ending and aborting do nothing and notify nobody.
  m_db->endTransaction();
  m_db->abortTransaction();
  EXPECT_TRUE(m_log.empty());
  EXPECT_FALSE(m_db->transactionFinished());

  m_db->beginTransaction();
  m_db->beginTransaction();
  EXPECT_EQ(m_db->transactionDepth(), 2);
  m_db->endTransaction();
  EXPECT_FALSE(m_db->transactionFinished());
  m_db->endTransaction();
  EXPECT_TRUE(m_db->transactionFinished());
  m_db->beginTransaction();
  m_db->abortTransaction();
  const std::vector<std::string> expected = {
      "r:willBegin", "r:begun", "r:willBegin", "r:begun", "r:willEnd",   "r:ended",  "r:willEnd",
      "r:outermost", "r:ended", "r:willBegin", "r:begun", "r:willAbort", "r:aborted"};
  EXPECT_EQ(m_log, expected);
  EXPECT_EQ(m_db->transactionDepth(), 0);
}

TEST_F(DbTransactionTest, ReactorsChangedDuringANotificationFollowTheSnapshotRule) {
  VySmartPtr<TxnTestReactor> quitter(new VyRxObjectImpl<TxnTestReactor>(&m_log, "q"),
                                     kVyRxObjAttach);
  VySmartPtr<TxnTestReactor> late(new VyRxObjectImpl<TxnTestReactor>(&m_log, "late"),
                                  kVyRxObjAttach);
  VySmartPtr<TxnTestReactor> adder(new VyRxObjectImpl<TxnTestReactor>(&m_log, "a"), kVyRxObjAttach);
  quitter->m_removeSelfOnBegin = true;
  adder->m_addOnBegin = late.get();
  m_db->addTransactionReactor(adder.get());
  m_db->addTransactionReactor(quitter.get());
  m_db->beginTransaction();
  // The quitter heard willBegin (its own call) and nothing after; the late one only begun.
  const std::vector<std::string> expected = {"a:willBegin", "q:willBegin", "a:begun", "late:begun"};
  EXPECT_EQ(m_log, expected);
  m_db->endTransaction();

  // Removing one that is not attached changes nothing; null is refused.
  m_db->removeTransactionReactor(quitter.get());
  EXPECT_EQ(dbObjTestErrorCode([&] { m_db->addTransactionReactor(nullptr); }), eInvalidInput);
  // The database holds its reactors: dropping the test's reference keeps them alive.
  m_log.clear();
  late = nullptr;
  m_db->beginTransaction();
  m_db->endTransaction();
  EXPECT_EQ(m_log.size(), 10u); // five notifications each for "a" and "late"
  EXPECT_EQ(std::count(m_log.begin(), m_log.end(), std::string("late:outermost")), 1);
}

TEST_F(DbTransactionTest, WriteCheckRefusesObjectsNotOpenForWrite) {
  VyDbObjectId id;
  addObject(id, 1);
  try {
    vyDbCheckWritable(nullptr, true, true);
    FAIL() << "no error";
  } catch (const VyError_WithId& e) {
    EXPECT_EQ(e.code(), eNotOpenedForWrite);
    EXPECT_TRUE(e.objectId().isNull());
    EXPECT_TRUE(e.className().isEmpty());
  }
  VySmartPtr<VyDbObject> reader = id.openOrThrow(kVyDbForRead);
  try {
    vyDbCheckWritable(reader.get(), true, true);
    FAIL() << "no error";
  } catch (const VyError_WithId& e) {
    EXPECT_EQ(e.code(), eNotOpenedForWrite);
    EXPECT_EQ(e.objectId(), id);
  }
  // An object outside any database passes at once and is not marked.
  VySmartPtr<TxnTestObject> loose(new TxnTestObject(), kVyRxObjAttach);
  loose->flagWord() &= ~static_cast<uint32_t>(VyDbObjectImpl::kModified);
  vyDbCheckWritable(loose.get(), true, true);
  EXPECT_EQ(loose->flagWord() & VyDbObjectImpl::kModified, 0u);
}

TEST_F(DbTransactionTest, ObjectsChangedInAnInnerTransactionBelongToTheOuterOneUntilItEnds) {
  enableUndo();
  VySmartPtr<TxnTestDbReactor> dbReactor(new VyRxObjectImpl<TxnTestDbReactor>(), kVyRxObjAttach);
  m_db->addReactor(dbReactor.get());
  VyDbObjectId id;
  addObject(id, 1);
  m_db->beginTransaction();
  m_db->beginTransaction();
  VySmartPtr<VyDbObject> writer = id.openOrThrow(kVyDbForWrite);
  VyDbObjectImpl* impl = writer->impl();
  impl->m_flags &= ~static_cast<uint32_t>(VyDbObjectImpl::kModified);
  vyDbCheckWritable(writer.get(), true, true);
  vyDbCheckWritable(writer.get(), true, true);
  EXPECT_EQ(dbReactor->m_nOpenedForModify, 1); // only the first change is announced
  EXPECT_EQ(impl->m_nTransactionStep, 2);
  EXPECT_EQ(impl->m_nUndoStep, 2);
  EXPECT_NE(impl->m_flags & VyDbObjectImpl::kModificationRecorded, 0u);
  const uint32_t heldWhileOpen = writer->referenceCount();

  m_db->endTransaction();
  EXPECT_EQ(impl->m_nTransactionStep, 1);
  EXPECT_EQ(impl->m_nUndoStep, 1);
  EXPECT_NE(impl->m_flags & VyDbObjectImpl::kModificationRecorded, 0u);
  EXPECT_EQ(writer->referenceCount(), heldWhileOpen); // still listed

  m_db->endTransaction();
  EXPECT_EQ(impl->m_flags & VyDbObjectImpl::kModificationRecorded, 0u);
  EXPECT_EQ(writer->referenceCount(), heldWhileOpen - 1); // the list let it go
  m_db->removeReactor(dbReactor.get());
}

TEST_F(DbTransactionTest, AbortRestoresTheStateRecordedAtTheFirstChange) {
  enableUndo();
  VyDbObjectId id;
  TxnTestObject* object = addObject(id, 1);
  m_db->beginTransaction();
  {
    VySmartPtr<VyDbObject> writer = id.openOrThrow(kVyDbForWrite);
    vyDbCheckWritable(writer.get(), true, true);
    object->m_value = 5;
    // A second change at the same depth records nothing more.
    vyDbCheckWritable(writer.get(), true, true);
    object->m_value = 6;
  }
  m_db->abortTransaction();
  EXPECT_EQ(object->m_value, 1);
  EXPECT_EQ(m_db->transactionDepth(), 0);
  EXPECT_TRUE(m_db->transactionFinished());
  EXPECT_EQ(dbObjTestOpen(id, kVyDbForWrite), eOk);
}

TEST_F(DbTransactionTest, UndoAndRedoEntryPoints) {
  // Nothing recorded: 290, also when undo is allowed but nothing was recorded yet.
  EXPECT_EQ(dbObjTestErrorCode([&] { m_db->undo(); }), eUndoOperationIsNotAvailable);
  enableUndo();
  EXPECT_EQ(dbObjTestErrorCode([&] { m_db->undo(); }), eUndoOperationIsNotAvailable);
  EXPECT_FALSE(m_db->hasRedo());
  m_db->redo(); // nothing to redo: nothing happens

  VyDbObjectId id;
  TxnTestObject* object = addObject(id, 1);
  m_db->startUndoStep();
  {
    VySmartPtr<VyDbObject> writer = id.openOrThrow(kVyDbForWrite);
    vyDbCheckWritable(writer.get(), true, true);
    object->m_value = 7;
  }
  EXPECT_TRUE(m_db->hasUndo());

  // Inside a transaction undo does nothing.
  m_db->beginTransaction();
  m_db->undo();
  EXPECT_EQ(object->m_value, 7);
  m_db->endTransaction();

  m_db->undo();
  EXPECT_EQ(object->m_value, 1);
  EXPECT_EQ(m_db->undoStateWord() & 0x1u, 0u); // playback ended
  EXPECT_EQ(m_db->currentUndoRecorder(), m_db->undoController());
}

TEST_F(DbTransactionTest, SuspendingUndoSetsTheStateBitAndIsIgnoredInsideATransaction) {
  enableUndo();
  m_db->suspendUndoRecording(true);
  EXPECT_TRUE(m_db->undoSuspended());
  EXPECT_EQ(m_db->undoController()->chunkKind(), 1);
  // Suspending again first resumes, then suspends.
  m_db->suspendUndoRecording(true);
  EXPECT_TRUE(m_db->undoSuspended());
  // A suspended recorder gives no database record.
  EXPECT_EQ(m_db->beginDatabaseUndoRecord(), nullptr);

  m_db->beginTransaction();
  m_db->suspendUndoRecording(false);
  EXPECT_TRUE(m_db->undoSuspended());
  m_db->endTransaction();

  m_db->suspendUndoRecording(false);
  EXPECT_FALSE(m_db->undoSuspended());
  EXPECT_EQ(m_db->undoController()->chunkKind(), 2);
}

TEST_F(DbTransactionTest, DatabaseRecordsAreKindThreeAndOnlyOutsideTransactionsWhenAsked) {
  enableUndo();
  VyDbUndoFiler* recorder = m_db->beginDatabaseUndoRecord();
  ASSERT_NE(recorder, nullptr);
  EXPECT_EQ(recorder, m_db->undoController());
  EXPECT_EQ(recorder->chunkKind(), 3);
  EXPECT_TRUE(m_db->hasUndoSteps());
  // A setter appends its opcode and value after the record's code.
  const int64_t before = recorder->tell();
  recorder->writeInt16(42);
  EXPECT_EQ(recorder->tell(), before + 2);

  m_db->beginTransaction();
  EXPECT_EQ(m_db->beginDatabaseUndoRecordOutsideTransaction(), nullptr);
  EXPECT_NE(m_db->beginDatabaseUndoRecord(), nullptr);
  m_db->endTransaction();
  EXPECT_NE(m_db->beginDatabaseUndoRecordOutsideTransaction(), nullptr);
}

TEST_F(DbTransactionTest, WriteCheckWithoutStateLeavesTheRecordPendingForTheCaller) {
  enableUndo();
  VyDbObjectId id;
  addObject(id, 3);
  m_db->beginTransaction();
  VySmartPtr<VyDbObject> writer = id.openOrThrow(kVyDbForWrite);
  vyDbCheckWritable(writer.get(), false, true);
  EXPECT_NE(m_db->undoStateWord() & 0x2u, 0u); // pending: the caller appends its own data
  EXPECT_EQ(writer->impl()->m_nUndoStep, -1);  // no state recorded yet
  vyDbCheckWritable(writer.get(), true, true);
  EXPECT_EQ(m_db->undoStateWord() & 0x2u, 0u);
  EXPECT_EQ(writer->impl()->m_nUndoStep, 1);
  m_db->endTransaction();
}

namespace {

// Records the objects whose changed graphics the database hands over.
class TxnTestGraphicsReactor : public VyDbTransactionGraphicsReactor {
public:
  std::vector<VyDbObjectId> m_objects;
  std::vector<VyDbObjectId> m_owners;
  void graphicsModified(VyDbObject* object, const VyDbObjectId& ownerId) override {
    m_objects.push_back(object->objectId());
    m_owners.push_back(ownerId);
  }
};

} // namespace

TEST_F(DbTransactionTest, GraphicsOfChangedObjectsAreFlushedOnceAfterTheFirstTransactionEnded) {
  TxnTestGraphicsReactor graphics;
  m_db->setTransactionGraphicsReactor(&graphics);
  VyDbObjectId changedId, plainId, ownerId;
  addObject(ownerId, 0);
  addObject(changedId, 1);
  addObject(plainId, 2);
  {
    VySmartPtr<VyDbObject> changed = changedId.openOrThrow(kVyDbForWrite);
    changed->setOwnerId(ownerId);
  }

  auto changeInTransaction = [&](const VyDbObjectId& id, bool graphicsChanged) {
    VySmartPtr<VyDbObject> writer = id.openOrThrow(kVyDbForWrite);
    VyDbObjectImpl* impl = writer->impl();
    if (graphicsChanged)
      impl->m_flags |= VyDbObjectImpl::kModifiedGraphics;
    else
      impl->m_flags &= ~static_cast<uint32_t>(VyDbObjectImpl::kModifiedGraphics);
    vyDbCheckWritable(writer.get(), true, true);
  };

  // No transaction has finished yet: nothing is flushed.
  m_db->beginTransaction();
  changeInTransaction(changedId, true);
  m_db->flushTransactionGraphics();
  EXPECT_TRUE(graphics.m_objects.empty());
  m_db->endTransaction();

  // Finished, but no transaction open: still nothing.
  m_db->flushTransactionGraphics();
  EXPECT_TRUE(graphics.m_objects.empty());

  m_db->beginTransaction();
  changeInTransaction(changedId, true);
  changeInTransaction(plainId, false);
  m_db->flushTransactionGraphics();
  ASSERT_EQ(graphics.m_objects.size(), 1u);
  EXPECT_EQ(graphics.m_objects[0], changedId);
  EXPECT_EQ(graphics.m_owners[0], ownerId);
  // The mark is cleared: a second flush has nothing to say.
  m_db->flushTransactionGraphics();
  EXPECT_EQ(graphics.m_objects.size(), 1u);
  m_db->endTransaction();

  // Without a reactor the flush does nothing and keeps the marks.
  m_db->setTransactionGraphicsReactor(nullptr);
  m_db->beginTransaction();
  changeInTransaction(changedId, true);
  m_db->flushTransactionGraphics();
  {
    VySmartPtr<VyDbObject> reader = changedId.openOrThrow(kVyDbForRead);
    EXPECT_NE(reader->impl()->m_flags & VyDbObjectImpl::kModifiedGraphics, 0u);
  }
  m_db->endTransaction();
  EXPECT_EQ(graphics.m_objects.size(), 1u);
}

namespace {

// Changes its value with a partial-undo record instead of its whole state.
class TxnPartialObject : public TxnTestObject {
public:
  void setValuePartially(int32_t value) {
    checkWritable(false, true);
    if (VyDbUndoFiler* undo = undoFiler()) {
      undo->writeClassTag(VyDbObject::desc());
      undo->writeInt32(m_value);
    }
    m_value = value;
  }
  VyResult applyPartialUndo(VyDbDwgFiler* filer, const VyRxClass* classTag) override {
    if (classTag != VyDbObject::desc())
      return TxnTestObject::applyPartialUndo(filer, classTag);
    m_value = filer->readInt32();
    return eOk;
  }
};

} // namespace

TEST_F(DbTransactionTest, PartialUndoRecordsAreReplayedByTheirObject) {
  VySmartPtr<TxnPartialObject> held(new TxnPartialObject(), kVyRxObjAttach);
  held->m_value = 1;
  const VyDbObjectId id = m_db->registerObject(held.get());
  TxnPartialObject* object = held.get();
  held = nullptr;

  // Undo not allowed yet: no filer to write to, and the change simply stays.
  {
    VySmartPtr<VyDbObject> writer = id.openOrThrow(kVyDbForWrite);
    object->setValuePartially(2);
    EXPECT_EQ(writer->undoFiler(), nullptr);
  }
  enableUndo();
  m_db->beginTransaction();
  {
    VySmartPtr<VyDbObject> writer = id.openOrThrow(kVyDbForWrite);
    object->setValuePartially(5);
    object->setValuePartially(6);
  }
  m_db->abortTransaction();
  // Both records replay, newest first, back to the value before the transaction.
  EXPECT_EQ(object->m_value, 2);
}
