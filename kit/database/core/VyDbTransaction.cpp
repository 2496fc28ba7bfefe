// Transactions, the database's undo entry points and the write check.
#include "kit/database/core/VyDbTransaction.h"

#include <cstring>
#include <vector>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbDatabaseImpl.h"
#include "kit/database/filers/VyDbUndoFiler.h"
#include "kit/database/objects/VyDbObject.h"
#include "kit/database/objects/VyDbObjectImpl.h"
#include "kit/database/objects/VyError_WithId.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyStreamBuf.h"

VY_RX_DEFINE_MEMBERS(VyDbTransactionReactor, VyRxObject, nullptr)

void VyDbTransactionReactor::transactionWillBegin(VyDbDatabase*) {}
void VyDbTransactionReactor::transactionBegun(VyDbDatabase*) {}
void VyDbTransactionReactor::transactionWillEnd(VyDbDatabase*) {}
void VyDbTransactionReactor::transactionEnded(VyDbDatabase*) {}
void VyDbTransactionReactor::transactionWillAbort(VyDbDatabase*) {}
void VyDbTransactionReactor::transactionAborted(VyDbDatabase*) {}
void VyDbTransactionReactor::outermostTransactionWillEnd(VyDbDatabase*) {}

namespace {

constexpr uint32_t kTxnPlayingBack = 0x1;
constexpr uint32_t kTxnUndoPending = 0x2;
constexpr uint32_t kTxnRecordNextWrite = 0x4;
constexpr uint32_t kTxnSuspended = 0x8;
constexpr uint32_t kTxnGroupLoop = 0x20;

// Database record codes of the undo stream.
constexpr int16_t kTxnCodeResume = -1;
constexpr int16_t kTxnCodeSuspend = -2;
constexpr int16_t kTxnCodeDatabase = -3;

// Keeps the closed chunks of an undo controller in memory, newest last.
class TxnUndoChunkStore : public VyDbUndoController {
public:
  void pushChunk(VyStreamBuf* stream, uint64_t length, int32_t kind) override {
    if (length > UINT32_MAX)
      throw VyError(eOutOfMemory);
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    if (length)
      stream->readBytes(bytes.data(), static_cast<uint32_t>(length));
    m_chunks.emplace_back(std::move(bytes), kind);
  }
  int32_t popChunk(VyStreamBuf* stream) override {
    if (m_chunks.empty())
      return 0;
    std::pair<std::vector<uint8_t>, int32_t> chunk = std::move(m_chunks.back());
    m_chunks.pop_back();
    if (!chunk.first.empty())
      stream->writeBytes(chunk.first.data(), static_cast<uint32_t>(chunk.first.size()));
    return chunk.second;
  }
  bool hasChunks() const override { return !m_chunks.empty(); }
  uint32_t chunkCount() const override { return static_cast<uint32_t>(m_chunks.size()); }
  int32_t chunkKind(uint32_t indexFromNewest) const override {
    if (indexFromNewest >= m_chunks.size())
      return 0;
    return m_chunks[m_chunks.size() - 1 - indexFromNewest].second;
  }

private:
  std::vector<std::pair<std::vector<uint8_t>, int32_t>> m_chunks;
};

VyDbUndoFiler* txnNewRecorder(VyDbDatabase* database, VySmartPtr<VyRxObject>& slot) {
  VySmartPtr<VyDbDwgFiler> filer = vyDbCreateUndoFiler(database);
  auto* recorder = static_cast<VyDbUndoFiler*>(filer.get());
  VySmartPtr<VyDbUndoController> store(
      static_cast<VyDbUndoController*>(new VyRxObjectImpl<TxnUndoChunkStore>()), kVyRxObjAttach);
  recorder->setUndoController(store.get());
  slot = VySmartPtr<VyRxObject>(filer.get());
  return recorder;
}

VyDbUndoFiler* txnRecorderOf(const VySmartPtr<VyRxObject>& slot) {
  return static_cast<VyDbUndoFiler*>(slot.get());
}

// Calls the operation on each reactor of a snapshot that is still attached when its turn comes.
template <class Op> void txnNotify(VyDbDatabase* database, VyDbDatabaseImpl* impl, Op op) {
  if (impl->m_transactionReactors.isEmpty())
    return;
  const VyArray<VySmartPtr<VyRxObject>> snapshot = impl->m_transactionReactors;
  for (uint32_t i = 0; i < snapshot.length(); ++i) {
    VyRxObject* reactor = snapshot[i].get();
    bool attached = false;
    const VyArray<VySmartPtr<VyRxObject>>& now = impl->m_transactionReactors;
    for (uint32_t j = 0; j < now.length() && !attached; ++j)
      attached = now[j].get() == reactor;
    if (attached)
      op(static_cast<VyDbTransactionReactor*>(reactor), database);
  }
}

// Lowers the depths of the objects that entered at the ending level to the enclosing level.
void txnLowerDepths(VyDbObjectImpl* objImpl, int32_t enclosing) {
  if (objImpl->m_nTransactionStep > enclosing)
    objImpl->m_nTransactionStep = enclosing;
  // The recorder keeps one stream for all levels: what level depth wrote is already part of the
  // enclosing level, so merging only lowers the recorded depth.
  if (objImpl->m_nUndoStep > enclosing)
    objImpl->m_nUndoStep = enclosing;
}

// Ends the outermost level: every object of the list is closed for write and released, oldest
// first. Objects queued while this runs are handled too.
void txnReleaseList(VyDbDatabaseImpl* impl, bool ending) {
  VyDbDatabaseImpl::TransactionList& list = impl->m_transactionList;
  while (list.oldest) {
    VyDbDatabaseImpl::TransactionList::Node* node = list.oldest;
    list.oldest = node->newer;
    if (list.oldest)
      list.oldest->older = nullptr;
    else
      list.newest = nullptr;
    VyDbObject* object = node->object;
    delete node;
    if (!object)
      continue;
    VyDbObjectImpl* objImpl = VyDbObjectImpl::getImpl(object);
    txnLowerDepths(objImpl, 0);
    if (ending && (objImpl->m_flags & VyDbObjectImpl::kModificationRecorded)) {
      objImpl->m_flags &= ~static_cast<uint32_t>(VyDbObjectImpl::kModificationRecorded);
      try {
        object->downgradeToRead();
      } catch (...) {
        object->releaseReference();
        throw;
      }
      objImpl->m_flags |= VyDbObjectImpl::kWriteEnabled;
    } else {
      objImpl->m_flags &= ~static_cast<uint32_t>(VyDbObjectImpl::kModificationRecorded);
    }
    object->releaseReference();
  }
}

bool txnControllerTakesPart(VyDbDatabaseImpl* impl) {
  return impl->m_nUndoSuppress.load(std::memory_order_relaxed) == 0 && impl->m_undoController;
}

} // namespace

// ---- Implementation record members ------------------------------------------------------------

bool VyDbDatabaseImpl::startUndoSuppressed() {
  m_nUndoSuppress.store(1, std::memory_order_relaxed);
  return true;
}

VyDbDatabaseImpl::TransactionList::~TransactionList() {
  while (oldest) {
    Node* node = oldest;
    oldest = node->newer;
    if (node->object)
      node->object->releaseReference();
    delete node;
  }
  newest = nullptr;
}

// ---- Transactions ------------------------------------------------------------------------------

void VyDbDatabase::beginTransaction() {
  VyDbDatabaseImpl* impl = dbImpl();
  txnNotify(this, impl,
            [](VyDbTransactionReactor* r, VyDbDatabase* db) { r->transactionWillBegin(db); });
  if (impl->m_nTransactionDepth == INT32_MAX)
    throw VyError(eInvalidInput);
  ++impl->m_nTransactionDepth;
  VyDbUndoFiler* controller = undoController(true);
  if (controller && impl->m_nUndoSuppress.load(std::memory_order_relaxed) == 0)
    controller->beginBlock(static_cast<uint32_t>(impl->m_nTransactionDepth));
  txnNotify(this, impl,
            [](VyDbTransactionReactor* r, VyDbDatabase* db) { r->transactionBegun(db); });
}

void VyDbDatabase::endTransaction() {
  VyDbDatabaseImpl* impl = dbImpl();
  if (impl->m_nTransactionDepth == 0)
    return;
  txnNotify(this, impl,
            [](VyDbTransactionReactor* r, VyDbDatabase* db) { r->transactionWillEnd(db); });
  const int32_t depth = impl->m_nTransactionDepth;
  if (depth > 1) {
    for (auto* node = impl->m_transactionList.newest; node; node = node->older) {
      if (!node->object)
        continue;
      VyDbObjectImpl* objImpl = VyDbObjectImpl::getImpl(node->object);
      if (objImpl->m_nTransactionStep < depth)
        break; // entered at a lower level: so did every older one
      txnLowerDepths(objImpl, depth - 1);
    }
  } else {
    txnNotify(this, impl, [](VyDbTransactionReactor* r, VyDbDatabase* db) {
      r->outermostTransactionWillEnd(db);
    });
    impl->m_bTransactionFinished = 1;
    txnReleaseList(impl, true);
  }
  --impl->m_nTransactionDepth;
  txnNotify(this, impl,
            [](VyDbTransactionReactor* r, VyDbDatabase* db) { r->transactionEnded(db); });
}

void VyDbDatabase::abortTransaction() {
  VyDbDatabaseImpl* impl = dbImpl();
  if (impl->m_nTransactionDepth == 0)
    return;
  txnNotify(this, impl,
            [](VyDbTransactionReactor* r, VyDbDatabase* db) { r->transactionWillAbort(db); });
  const int32_t depth = impl->m_nTransactionDepth;
  if (impl->m_transactionList.newest && txnControllerTakesPart(impl)) {
    impl->m_flags |= VyDbObjectImpl::kUndoing;
    try {
      txnRecorderOf(impl->m_undoController)->undoToMark(static_cast<uint32_t>(depth));
    } catch (...) {
      impl->m_flags &= ~static_cast<uint32_t>(VyDbObjectImpl::kUndoing);
      throw;
    }
    impl->m_flags &= ~static_cast<uint32_t>(VyDbObjectImpl::kUndoing);
  }
  if (depth == 1) {
    impl->m_bTransactionFinished = 1;
    txnReleaseList(impl, true);
  } else {
    for (auto* node = impl->m_transactionList.newest; node; node = node->older) {
      if (!node->object)
        continue;
      VyDbObjectImpl* objImpl = VyDbObjectImpl::getImpl(node->object);
      if (objImpl->m_nTransactionStep < depth)
        break;
      txnLowerDepths(objImpl, depth - 1);
    }
  }
  --impl->m_nTransactionDepth;
  txnNotify(this, impl,
            [](VyDbTransactionReactor* r, VyDbDatabase* db) { r->transactionAborted(db); });
}

int32_t VyDbDatabase::transactionDepth() const { return dbImpl()->m_nTransactionDepth; }

bool VyDbDatabase::transactionFinished() const { return dbImpl()->m_bTransactionFinished != 0; }

void VyDbDatabase::setTransactionGraphicsReactor(VyDbTransactionGraphicsReactor* reactor) {
  dbImpl()->m_pTransactionGraphicsReactor = reactor;
}

VyDbTransactionGraphicsReactor* VyDbDatabase::transactionGraphicsReactor() const {
  return dbImpl()->m_pTransactionGraphicsReactor;
}

bool VyDbDatabase::hasUndoController() const { return txnControllerTakesPart(dbImpl()); }

VyDbUndoFiler* VyDbDatabase::undoFiler() const {
  VyDbDatabaseImpl* impl = dbImpl();
  if (!txnControllerTakesPart(impl) || (impl->m_nUndoState & kTxnSuspended) ||
      !(impl->m_nUndoState & kTxnUndoPending))
    return nullptr;
  return currentUndoRecorder();
}

VyDbObjectId VyDbDatabase::currentLongTransactionId() const {
  return dbImpl()->m_currentLongTransaction;
}

void VyDbDatabase::setCurrentLongTransactionId(const VyDbObjectId& id) {
  dbImpl()->m_currentLongTransaction = id;
}

void VyDbDatabase::flushTransactionGraphics() {
  VyDbDatabaseImpl* impl = dbImpl();
  VyDbTransactionGraphicsReactor* reactor = impl->m_pTransactionGraphicsReactor;
  if (!impl->m_bTransactionFinished || !reactor || impl->m_nTransactionDepth == 0)
    return;
  for (auto* node = impl->m_transactionList.newest; node; node = node->older) {
    VyDbObject* object = node->object;
    if (!object)
      continue;
    VyDbObjectImpl* objImpl = VyDbObjectImpl::getImpl(object);
    if (!(objImpl->m_flags & VyDbObjectImpl::kModifiedGraphics))
      continue;
    // Cleared first: a reactor that changes the object again marks it anew for the next flush.
    objImpl->m_flags &= ~static_cast<uint32_t>(VyDbObjectImpl::kModifiedGraphics);
    reactor->graphicsModified(object, object->ownerId());
  }
}

void VyDbDatabase::addTransactionReactor(VyDbTransactionReactor* reactor) {
  if (!reactor)
    throw VyError(eInvalidInput);
  dbImpl()->m_transactionReactors.append(VySmartPtr<VyRxObject>(reactor));
}

void VyDbDatabase::removeTransactionReactor(VyDbTransactionReactor* reactor) {
  VyArray<VySmartPtr<VyRxObject>>& reactors = dbImpl()->m_transactionReactors;
  for (uint32_t i = 0; i < reactors.length(); ++i) {
    if (reactors[i].get() == reactor) {
      reactors.removeAt(i);
      return;
    }
  }
}

// ---- Undo --------------------------------------------------------------------------------------

VyDbUndoFiler* VyDbDatabase::undoController(bool create) {
  VyDbDatabaseImpl* impl = dbImpl();
  if (impl->m_nUndoSuppress.load(std::memory_order_relaxed) != 0)
    return nullptr;
  if (!impl->m_undoController && create) {
    VyDbUndoFiler* recorder = txnNewRecorder(this, impl->m_undoController);
    impl->m_pCurrentRecorder = recorder;
  }
  return txnRecorderOf(impl->m_undoController);
}

VyDbUndoFiler* VyDbDatabase::currentUndoRecorder() const {
  const VyDbDatabaseImpl* impl = dbImpl();
  if (impl->m_nUndoSuppress.load(std::memory_order_relaxed) != 0)
    return nullptr;
  return static_cast<VyDbUndoFiler*>(impl->m_pCurrentRecorder);
}

bool VyDbDatabase::hasUndo() const {
  VyDbUndoFiler* controller = txnRecorderOf(dbImpl()->m_undoController);
  return controller && controller->hasUndoData();
}

bool VyDbDatabase::hasRedo() const {
  VyDbUndoFiler* redo = txnRecorderOf(dbImpl()->m_redoRecorder);
  return redo && redo->hasUndoData();
}

void VyDbDatabase::undo() {
  VyDbDatabaseImpl* impl = dbImpl();
  if (impl->m_nTransactionDepth != 0)
    return;
  VyDbUndoFiler* controller = txnRecorderOf(impl->m_undoController);
  if (!controller || !controller->hasUndoData())
    throw VyError(eUndoOperationIsNotAvailable);
  VyDbUndoFiler* redo = txnRecorderOf(impl->m_redoRecorder);
  if (!redo)
    redo = txnNewRecorder(this, impl->m_redoRecorder);
  impl->m_pCurrentRecorder = redo;
  impl->m_nUndoState |= kTxnPlayingBack;
  try {
    redo->beginBlock(0);
    controller->undoToMark(0);
  } catch (...) {
    impl->m_nUndoState &= ~kTxnPlayingBack;
    impl->m_pCurrentRecorder = controller;
    throw;
  }
  impl->m_nUndoState &= ~kTxnPlayingBack;
  impl->m_pCurrentRecorder = controller;
}

void VyDbDatabase::redo() {
  VyDbDatabaseImpl* impl = dbImpl();
  if (impl->m_nTransactionDepth != 0)
    return;
  VyDbUndoFiler* redo = txnRecorderOf(impl->m_redoRecorder);
  if (!redo || !redo->hasUndoData())
    return;
  impl->m_nUndoState |= kTxnPlayingBack;
  try {
    if (VyDbUndoFiler* controller = undoController(true))
      controller->beginBlock(0);
    beginTransaction();
    redo->undoToMark(0);
    endTransaction();
  } catch (...) {
    abortTransaction();
    impl->m_nUndoState &= ~kTxnPlayingBack;
    throw;
  }
  impl->m_nUndoState &= ~kTxnPlayingBack;
}

void VyDbDatabase::undoGroup() {
  VyDbDatabaseImpl* impl = dbImpl();
  if (impl->m_nTransactionDepth != 0 || !hasUndo())
    return;
  impl->m_nUndoState &= ~kTxnSuspended;
  impl->m_nUndoState |= kTxnGroupLoop;
  // Each pass plays one step back, so the loop ends with the recorded steps.
  while ((impl->m_nUndoState & kTxnGroupLoop) && hasUndo()) {
    VyDbUndoFiler* controller = txnRecorderOf(impl->m_undoController);
    const uint32_t before = controller->markCount();
    undo();
    // A step that removed nothing would repeat for ever.
    if (hasUndo() && controller->markCount() >= before && before == 0)
      break;
  }
  impl->m_nUndoState &= ~kTxnGroupLoop;
  if (!hasUndo())
    impl->m_nUndoState &= ~kTxnSuspended;
}

void VyDbDatabase::suspendUndoRecording(bool suspend) {
  VyDbDatabaseImpl* impl = dbImpl();
  if (impl->m_nTransactionDepth != 0 && !(impl->m_nUndoState & kTxnPlayingBack))
    return;
  if (suspend && (impl->m_nUndoState & kTxnSuspended))
    suspendUndoRecording(false);
  if (VyDbUndoFiler* controller = undoController(true)) {
    if (impl->m_nTransactionDepth == 0)
      controller->beginBlock(0);
    vyDbCheckWritable(this, false, false);
    controller->writeObjectRecord(this, false);
    controller->writeClassTag(VyDbDatabase::desc());
    controller->writeInt16(suspend ? kTxnCodeSuspend : kTxnCodeResume);
    controller->setChunkKind(suspend ? 1 : 2);
  }
  if (suspend)
    impl->m_nUndoState |= kTxnSuspended;
  else
    impl->m_nUndoState &= ~kTxnSuspended;
}

bool VyDbDatabase::undoSuspended() const { return (dbImpl()->m_nUndoState & kTxnSuspended) != 0; }

VyDbUndoFiler* VyDbDatabase::beginDatabaseUndoRecord() {
  VyDbDatabaseImpl* impl = dbImpl();
  if (impl->m_nUndoState & kTxnSuspended)
    return nullptr;
  undoController(true);
  VyDbUndoFiler* recorder = currentUndoRecorder();
  if (!recorder)
    return nullptr;
  recorder->writeObjectRecord(this, false);
  recorder->writeClassTag(VyDbDatabase::desc());
  recorder->writeInt16(kTxnCodeDatabase);
  recorder->setChunkKind(3);
  return recorder;
}

VyDbUndoFiler* VyDbDatabase::beginDatabaseUndoRecordOutsideTransaction() {
  if (dbImpl()->m_nTransactionDepth != 0)
    return nullptr;
  return beginDatabaseUndoRecord();
}

bool VyDbDatabase::hasUndoSteps() const {
  VyDbUndoFiler* controller = txnRecorderOf(dbImpl()->m_undoController);
  return controller && (controller->chunkKind() == 3 || controller->markCount() > 0);
}

uint32_t VyDbDatabase::undoStepCount() const {
  VyDbUndoFiler* controller = txnRecorderOf(dbImpl()->m_undoController);
  return controller ? controller->markCount() : 0;
}

void VyDbDatabase::startUndoStep() {
  if (dbImpl()->m_nTransactionDepth != 0)
    return;
  if (VyDbUndoFiler* controller = undoController(true))
    controller->beginBlock(0);
}

uint32_t VyDbDatabase::undoStateWord() const { return dbImpl()->m_nUndoState; }

void VyDbDatabase::setUndoStateBits(uint32_t bits, bool on) {
  if (on)
    dbImpl()->m_nUndoState |= bits;
  else
    dbImpl()->m_nUndoState &= ~bits;
}

// ---- The write check ---------------------------------------------------------------------------

void vyDbCheckWritable(VyDbObject* object, bool writeUndo, bool recordModification) {
  if (!object)
    throw VyError_WithId(eNotOpenedForWrite, VyDbObjectId(), VyString());
  VyDbObjectImpl* objImpl = VyDbObjectImpl::getImpl(object);
  if (!objImpl || !(objImpl->m_flags & VyDbObjectImpl::kWriteEnabled))
    throw VyError_WithId(eNotOpenedForWrite, objImpl ? objImpl->m_id : VyDbObjectId());
  VyDbDatabase* database = objImpl->m_pDatabase;
  if (!database)
    return;
  VyDbDatabaseImpl* impl = database->dbImpl();
  const bool isDatabase = static_cast<VyDbObject*>(database) == object;

  if (recordModification) {
    const bool wasModified = (objImpl->m_flags & VyDbObjectImpl::kModified) != 0;
    objImpl->setModified(true);
    // An object added while open tells its reactors and the database's at its first close; a
    // notice here as well would reach them twice.
    const bool addedWhileOpen = (objImpl->m_flags & VyDbObjectImpl::kNewObject) != 0;
    if (!wasModified && !isDatabase && !addedWhileOpen) {
      object->fireOpenedForModify();
      if (!objImpl->m_id.isNull())
        database->fireObjectOpenedForModify(object);
    }
  }

  const bool takesPart = txnControllerTakesPart(impl);
  VyDbUndoFiler* controller = takesPart ? txnRecorderOf(impl->m_undoController) : nullptr;
  VyDbUndoFiler* recorder = controller ? database->currentUndoRecorder() : nullptr;
  const int32_t depth = impl->m_nTransactionDepth;
  const bool recording = recorder && !(impl->m_nUndoState & kTxnSuspended);
  const bool objectSuppressed = objImpl->m_nUndoSuppress.load(std::memory_order_relaxed) != 0;
  if (recording && objectSuppressed && !(objImpl->m_flags & VyDbObjectImpl::kUndoing)) {
    // The object changes at this depth but keeps its state out of the record.
    if (objImpl->m_nUndoStep < depth)
      objImpl->m_nUndoStep = depth;
  }
  if (depth == 0 && (!controller || !controller->hasUndoData())) {
    // No record is begun, so none waits for a caller's data.
    impl->m_nUndoState &= ~kTxnUndoPending;
    return;
  }

  if (recordModification && depth > 0 && !isDatabase && objImpl->m_nTransactionStep < depth) {
    objImpl->m_flags |= VyDbObjectImpl::kModificationRecorded;
    auto* node = new VyDbDatabaseImpl::TransactionList::Node{object, impl->m_transactionList.newest,
                                                             nullptr};
    object->addReference();
    if (impl->m_transactionList.newest)
      impl->m_transactionList.newest->newer = node;
    else
      impl->m_transactionList.oldest = node;
    impl->m_transactionList.newest = node;
    objImpl->m_nTransactionStep = depth;
  }

  if (recording && !objectSuppressed &&
      ((impl->m_nUndoState & kTxnRecordNextWrite) || objImpl->m_nUndoStep < depth)) {
    if (recordModification) {
      if (writeUndo) {
        impl->m_nUndoState &= ~kTxnUndoPending;
        objImpl->m_nUndoStep = depth;
      } else {
        impl->m_nUndoState |= kTxnUndoPending;
      }
      recorder->writeObjectRecord(object, writeUndo);
      impl->m_nUndoState &= ~kTxnRecordNextWrite;
    } else {
      impl->m_nUndoState |= kTxnUndoPending;
    }
    return;
  }
  impl->m_nUndoState &= ~(kTxnUndoPending | kTxnRecordNextWrite);
}
