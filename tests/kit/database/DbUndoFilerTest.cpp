// The undo recorder: its stream layout, field encoding, blocks and marks, chunks handed to a
// controller, replay back to a mark, and damaged records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tests/kit/database/DbObjectTestSupport.h"
#include "kit/database/filers/VyDbFiler.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/database/filers/VyDbUndoFiler.h"
#include "kit/runtime/VyMemoryStream.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyStreamBuf.h"

namespace {

// An object that writes partial records of one 32-bit value; replays are logged.
class DbUndoTestObject : public DbObjTestObject {
public:
  static inline std::vector<std::pair<DbUndoTestObject*, int32_t>> s_log;
  static inline std::vector<bool> s_undoingSeen;
  VyResult applyPartialUndo(VyDbDwgFiler* filer, const VyRxClass* classTag) override {
    s_undoingSeen.push_back(isUndoing());
    if (classTag != VyDbObject::desc())
      return VyDbObject::applyPartialUndo(filer, classTag);
    s_log.emplace_back(this, filer->readInt32());
    return eOk;
  }
};

// Keeps closed chunks as byte strings, newest last.
class DbUndoTestController : public VyDbUndoController {
public:
  std::vector<std::pair<std::vector<uint8_t>, int32_t>> m_chunks;
  void pushChunk(VyStreamBuf* stream, uint64_t length, int32_t kind) override {
    std::vector<uint8_t> bytes(length);
    if (length)
      stream->readBytes(bytes.data(), static_cast<uint32_t>(length));
    m_chunks.emplace_back(std::move(bytes), kind);
  }
  int32_t popChunk(VyStreamBuf* stream) override {
    auto chunk = std::move(m_chunks.back());
    m_chunks.pop_back();
    if (!chunk.first.empty())
      stream->writeBytes(chunk.first.data(), static_cast<uint32_t>(chunk.first.size()));
    return chunk.second;
  }
  bool hasChunks() const override { return !m_chunks.empty(); }
  uint32_t chunkCount() const override { return static_cast<uint32_t>(m_chunks.size()); }
  int32_t chunkKind(uint32_t i) const override { return m_chunks[m_chunks.size() - 1 - i].second; }
};

class DbUndoTestMeter : public VyDbUndoProgressMeter {
public:
  std::vector<std::string> m_events;
  void start(const VyString& text) override {
    m_events.push_back(text == VyString(u"Undoing conversion") ? "start" : "start?");
  }
  void setLimit(uint64_t limit) override { m_events.push_back("limit" + std::to_string(limit)); }
  void meterProgress() override { m_events.push_back("step"); }
  void stop() override { m_events.push_back("stop"); }
};

// Mark record: back link, id, flag, class tag, opcode, mark.
constexpr uint64_t kDbUndoMarkRecordSize = 4 + 8 + 1 + 8 + 2 + 4;

class DbUndoFilerTest : public DbObjTestRuntime {
protected:
  void SetUp() override {
    DbObjTestRuntime::SetUp();
    DbUndoTestObject::s_log.clear();
    DbUndoTestObject::s_undoingSeen.clear();
    m_db = newDatabase();
    m_dwgFiler = vyDbCreateUndoFiler(m_db.get());
    m_filer = static_cast<VyDbUndoFilerImpl*>(m_dwgFiler.get());
    m_a = addObject(m_aId);
    m_b = addObject(m_bId);
  }
  void TearDown() override {
    m_filer = nullptr;
    m_dwgFiler = nullptr;
    m_db = nullptr;
    DbObjTestRuntime::TearDown();
  }

  DbUndoTestObject* addObject(VyDbObjectId& id) {
    VySmartPtr<DbUndoTestObject> obj(new DbUndoTestObject(), kVyRxObjAttach);
    id = m_db->registerObject(obj.get());
    return obj.get(); // closed: only the stub holds it now
  }

  // A partial record of one value for the object; answers the record's start.
  int64_t record(DbUndoTestObject* object, int32_t value) {
    const int64_t start = m_filer->tell();
    m_filer->writeObjectRecord(object, false);
    m_filer->writeClassTag(VyDbObject::desc());
    m_filer->writeInt32(value);
    return start;
  }

  std::vector<uint8_t> streamBytes() {
    VyStreamBuf* s = m_filer->stream();
    const uint64_t pos = s->tell();
    std::vector<uint8_t> bytes(s->length());
    s->rewind();
    if (!bytes.empty())
      s->readBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
    s->seek(static_cast<int64_t>(pos), kVySeekFromStart);
    return bytes;
  }

  int32_t backLinkAt(int64_t position) {
    const std::vector<uint8_t> bytes = streamBytes();
    int32_t v;
    std::memcpy(&v, bytes.data() + position, 4);
    return v;
  }

  VySmartPtr<VyDbDatabase> m_db;
  VySmartPtr<VyDbDwgFiler> m_dwgFiler;
  VyDbUndoFilerImpl* m_filer = nullptr;
  DbUndoTestObject* m_a = nullptr;
  DbUndoTestObject* m_b = nullptr;
  VyDbObjectId m_aId;
  VyDbObjectId m_bId;
};

TEST_F(DbUndoFilerTest, NewFilerHoldsMinusOneAtPositionZeroAndFirstRecordOverwritesIt) {
  EXPECT_EQ(m_filer->filerType(), kVyDbUndoFiler);
  int32_t maintenance = 0;
  EXPECT_EQ(m_filer->dwgVersion(&maintenance), 33);
  EXPECT_EQ(maintenance, 55);
  EXPECT_EQ(m_filer->database(), m_db.get());
  EXPECT_EQ(streamBytes(), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(m_filer->tell(), 0);
  EXPECT_EQ(m_filer->trailerSize(), 4u);
  EXPECT_FALSE(m_filer->hasUndoData());

  m_filer->writeObjectRecord(m_a, false);
  const std::vector<uint8_t> bytes = streamBytes();
  ASSERT_EQ(bytes.size(), 13u); // back link, eight-byte id, flag
  EXPECT_EQ(backLinkAt(0), -1);
  uint64_t stub = 0;
  std::memcpy(&stub, bytes.data() + 4, 8);
  EXPECT_EQ(stub, reinterpret_cast<uintptr_t>(m_aId.stub()));
  EXPECT_EQ(bytes[12], 0);
  EXPECT_EQ(m_filer->lastRecordPosition(), 0);
}

TEST_F(DbUndoFilerTest, TextIsASixteenBitCountAndUtf16Units) {
  m_filer->writeString(VyString(u"ab"));
  EXPECT_EQ(streamBytes(), (std::vector<uint8_t>{0x02, 0x00, 0x61, 0x00, 0x62, 0x00}));
  m_filer->seek(0, kVyDbSeekFromStart);
  EXPECT_EQ(m_filer->readString(), VyString(u"ab"));

  // The text ends at the first zero unit; the whole count is consumed.
  m_filer->seek(0, kVyDbSeekFromStart);
  const uint8_t withZero[] = {0x03, 0x00, 0x61, 0x00, 0x00, 0x00, 0x62, 0x00};
  m_filer->writeBytes(withZero, sizeof withZero);
  m_filer->writeInt8(7);
  m_filer->seek(0, kVyDbSeekFromStart);
  EXPECT_EQ(m_filer->readString(), VyString(u"a"));
  EXPECT_EQ(m_filer->readInt8(), 7);
}

TEST_F(DbUndoFilerTest, TextOfMoreThanSixteenBitsOfUnitsKeepsItsLength) {
  const VyString longText(70000, u'x');
  m_filer->writeString(longText);
  m_filer->writeInt16(0x1234);
  m_filer->seek(0, kVyDbSeekFromStart);
  EXPECT_EQ(m_filer->readString(), longText);
  EXPECT_EQ(m_filer->readInt16(), 0x1234);
}

TEST_F(DbUndoFilerTest, FieldsRoundTripAndAddressesKeepAllSixtyFourBits) {
  const VyDbObjectId id = m_aId;
  void* const farAddress = reinterpret_cast<void*>(uintptr_t(0x00007F1234567890ull));
  const VyRxClass* const farTag =
      reinterpret_cast<const VyRxClass*>(uintptr_t(0x0000654321ABCDEFull));
  m_filer->writeBool(true);
  m_filer->writeInt8(-5);
  m_filer->writeUInt8(250);
  m_filer->writeInt16(-2);
  m_filer->writeInt32(-70000);
  m_filer->writeInt64(-5000000000LL);
  m_filer->writeDouble(-1.25);
  m_filer->writeDbHandle(VyDbHandle(0x123456789AULL));
  m_filer->writeHardPointerId(id);
  m_filer->writeSoftOwnershipId(VyDbObjectId());
  m_filer->writePoint3d(VyGePoint3d(1, 2, 3));
  m_filer->writeVector2d(VyGeVector2d(4, 5));
  m_filer->writeScale3d(VyGeScale3d(6, 7, 8));
  m_filer->writeThickness(0.5);
  m_filer->writeExtrusion(VyGeVector3d(0, 0, 1));
  const int64_t beforePointer = m_filer->tell();
  m_filer->writeRawPointer(farAddress);
  m_filer->writeClassTag(farTag);
  EXPECT_EQ(m_filer->tell() - beforePointer, 16);

  m_filer->seek(0, kVyDbSeekFromStart);
  EXPECT_TRUE(m_filer->readBool());
  EXPECT_EQ(m_filer->readInt8(), -5);
  EXPECT_EQ(m_filer->readUInt8(), 250);
  EXPECT_EQ(m_filer->readInt16(), -2);
  EXPECT_EQ(m_filer->readInt32(), -70000);
  EXPECT_EQ(m_filer->readInt64(), -5000000000LL);
  EXPECT_EQ(m_filer->readDouble(), -1.25);
  EXPECT_EQ(m_filer->readDbHandle(), VyDbHandle(0x123456789AULL));
  EXPECT_EQ(m_filer->readHardPointerId().stub(), id.stub());
  EXPECT_TRUE(m_filer->readSoftOwnershipId().isNull());
  EXPECT_EQ(m_filer->readPoint3d(), VyGePoint3d(1, 2, 3));
  EXPECT_EQ(m_filer->readVector2d(), VyGeVector2d(4, 5));
  const VyGeScale3d s = m_filer->readScale3d();
  EXPECT_EQ(s.sx + s.sy + s.sz, 21.0);
  EXPECT_EQ(m_filer->readThickness(), 0.5);
  EXPECT_EQ(m_filer->readExtrusion(), VyGeVector3d(0, 0, 1));
  EXPECT_EQ(m_filer->readRawPointer(), farAddress);
  EXPECT_EQ(m_filer->readClassTag(), farTag);
}

TEST_F(DbUndoFilerTest, CountsAndReadsBeyondTheDataFailWithEndOfFile) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int which; // 0 text, 1 eight raw bytes, 2 32-bit value
  };
  const Case cases[] = {
      {"text count beyond data", {0x05, 0x00, 0x61, 0x00}, 0},
      {"long text count beyond data", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x61, 0x00}, 0},
      {"escape without its count", {0xFF, 0xFF, 0x01}, 0},
      {"bytes beyond data", {1, 2, 3}, 1},
      {"value cut short", {1, 2}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_filer->stream()->rewind();
    m_filer->stream()->truncate();
    m_filer->writeBytes(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
    m_filer->seek(0, kVyDbSeekFromStart);
    uint8_t sink[8];
    const int32_t code = dbObjTestErrorCode([&] {
      if (c.which == 0)
        m_filer->readString();
      else if (c.which == 1)
        m_filer->readBytes(sink, 8);
      else
        m_filer->readInt32();
    });
    EXPECT_EQ(code, 46);
  }
}

TEST_F(DbUndoFilerTest, RecordsAfterAMarkLinkBackAndReplayStopsAtThatMark) {
  m_filer->beginBlock(7);
  EXPECT_EQ(m_filer->currentMark(), 7u);
  EXPECT_TRUE(m_filer->hasUndoData());
  const int64_t first = record(m_a, 1);
  const int64_t second = record(m_b, 2);
  EXPECT_EQ(first, int64_t(kDbUndoMarkRecordSize));
  EXPECT_EQ(backLinkAt(0), -1);
  EXPECT_EQ(backLinkAt(first), 0);
  EXPECT_EQ(backLinkAt(second), first);

  m_filer->undoToMark(7);
  using Log = std::vector<std::pair<DbUndoTestObject*, int32_t>>;
  EXPECT_EQ(DbUndoTestObject::s_log, (Log{{m_b, 2}, {m_a, 1}}));
  EXPECT_EQ(DbUndoTestObject::s_undoingSeen, (std::vector<bool>{true, true}));
  EXPECT_FALSE(m_a->isUndoing());
  EXPECT_EQ(m_filer->currentMark(), 7u);
  // Everything back to the stream's start was undone: the stream is emptied.
  EXPECT_EQ(m_filer->stream()->length(), 0u);
  EXPECT_EQ(m_filer->lastRecordPosition(), -1);
}

TEST_F(DbUndoFilerTest, ReplayStopsAtTheFirstMarkNotAboveTheRequestedOneAndResumesLater) {
  m_filer->beginBlock(3);
  record(m_a, 1);
  const int64_t markFive = m_filer->tell();
  m_filer->beginBlock(5);
  record(m_b, 2);
  record(m_b, 3);

  m_filer->undoToMark(5);
  using Log = std::vector<std::pair<DbUndoTestObject*, int32_t>>;
  EXPECT_EQ(DbUndoTestObject::s_log, (Log{{m_b, 3}, {m_b, 2}}));
  // New records overwrite the undone ones.
  EXPECT_EQ(m_filer->tell(), markFive);
  const int64_t again = record(m_b, 9);
  EXPECT_EQ(again, markFive);

  DbUndoTestObject::s_log.clear();
  m_filer->undoToMark(3);
  EXPECT_EQ(DbUndoTestObject::s_log, (Log{{m_b, 9}, {m_a, 1}}));
  EXPECT_EQ(m_filer->currentMark(), 3u);
}

TEST_F(DbUndoFilerTest, BeginBlockZeroWithoutControllerDiscardsTheRecordedData) {
  m_filer->beginBlock(0);
  record(m_a, 1);
  record(m_b, 2);
  m_filer->beginBlock(0);
  EXPECT_EQ(m_filer->stream()->length(), kDbUndoMarkRecordSize);
  EXPECT_EQ(m_filer->lastRecordPosition(), 0);
  EXPECT_TRUE(m_filer->hasUndoData());
  m_filer->setMark(0);
  EXPECT_FALSE(m_filer->hasUndoData());
  EXPECT_EQ(m_filer->markCount(), 0u);
  m_filer->setChunkKind(3);
  EXPECT_EQ(m_filer->markCount(), 1u);
  EXPECT_TRUE(m_filer->hasMarks());
}

TEST_F(DbUndoFilerTest, ClosedChunksGoToTheControllerAndComeBackOnReplay) {
  VySmartPtr<DbUndoTestController> controller(new VyRxObjectImpl<DbUndoTestController>(),
                                              kVyRxObjAttach);
  m_filer->setUndoController(controller.get());
  m_filer->beginBlock(0);
  record(m_a, 1);
  m_filer->setChunkKind(3);
  m_filer->beginBlock(0);
  ASSERT_EQ(controller->m_chunks.size(), 1u);
  EXPECT_EQ(controller->m_chunks[0].second, 3);
  // The chunk ends with its trailer: the position of its last record.
  const std::vector<uint8_t>& chunk = controller->m_chunks[0].first;
  ASSERT_EQ(chunk.size(), kDbUndoMarkRecordSize + 4 + 8 + 1 + 8 + 4 + 4);
  int32_t trailer;
  std::memcpy(&trailer, chunk.data() + chunk.size() - 4, 4);
  EXPECT_EQ(trailer, int32_t(kDbUndoMarkRecordSize));
  EXPECT_EQ(m_filer->chunkKind(), 0);
  record(m_b, 2);

  using Log = std::vector<std::pair<DbUndoTestObject*, int32_t>>;
  m_filer->undoToMark(0);
  EXPECT_EQ(DbUndoTestObject::s_log, (Log{{m_b, 2}}));
  EXPECT_TRUE(m_filer->hasUndoData()); // the controller still holds a chunk

  m_filer->undoToMark(0);
  EXPECT_EQ(DbUndoTestObject::s_log, (Log{{m_b, 2}, {m_a, 1}}));
  EXPECT_TRUE(controller->m_chunks.empty());

  // Nothing left: replay stops for lack of data.
  m_filer->undoToMark(0);
  EXPECT_EQ(DbUndoTestObject::s_log.size(), 2u);
  EXPECT_FALSE(m_filer->hasUndoData());
  EXPECT_EQ(m_filer->stream()->length(), 0u);
}

TEST_F(DbUndoFilerTest, MarkCountFollowsTheChunkKindsOfTheController) {
  VySmartPtr<DbUndoTestController> controller(new VyRxObjectImpl<DbUndoTestController>(),
                                              kVyRxObjAttach);
  m_filer->setUndoController(controller.get());
  // Newest first: 3 counts, 2 opens a group, 3 inside does not count, 1 closes it, 3 counts.
  for (int32_t kind : {3, 1, 3, 2, 3})
    controller->m_chunks.emplace_back(std::vector<uint8_t>{}, kind);
  EXPECT_EQ(m_filer->markCount(), 2u);
  m_filer->setChunkKind(3);
  EXPECT_EQ(m_filer->markCount(), 3u);
  EXPECT_TRUE(m_filer->hasMarks());
  controller->m_chunks.clear();
  m_filer->setChunkKind(0);
  EXPECT_FALSE(m_filer->hasMarks());
}

TEST_F(DbUndoFilerTest, ReplayWithNothingRecordedEndsQuietly) {
  m_filer->undoToMark(0);
  EXPECT_FALSE(m_filer->hasUndoData());
  EXPECT_EQ(m_filer->stream()->length(), 0u);
  EXPECT_FALSE(m_filer->restoreChunk());

  // A controller chunk without records is passed over for the next one.
  VySmartPtr<DbUndoTestController> controller(new VyRxObjectImpl<DbUndoTestController>(),
                                              kVyRxObjAttach);
  m_filer->setUndoController(controller.get());
  m_filer->beginBlock(0);
  record(m_a, 1);
  m_filer->beginBlock(0);
  controller->m_chunks.emplace_back(std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}, 0);
  m_filer->stream()->rewind();
  m_filer->stream()->truncate();
  m_filer->setMark(0);
  EXPECT_TRUE(m_filer->restoreChunk());
  EXPECT_EQ(m_filer->lastRecordPosition(), int64_t(kDbUndoMarkRecordSize));
}

TEST_F(DbUndoFilerTest, RecordOfAnObjectThatNoLongerOpensIsSkipped) {
  m_filer->beginBlock(1);
  const int64_t first = record(m_a, 1);
  record(m_b, 2);
  // Point the first record at a stub that holds no object.
  const VyDbObjectId empty = m_db->idForHandle(VyDbHandle(0x777), true);
  const int64_t end = m_filer->tell();
  m_filer->seek(first + 4, kVyDbSeekFromStart);
  m_filer->writeSoftPointerId(empty);
  m_filer->seek(end, kVyDbSeekFromStart);

  m_filer->undoToMark(1);
  using Log = std::vector<std::pair<DbUndoTestObject*, int32_t>>;
  EXPECT_EQ(DbUndoTestObject::s_log, (Log{{m_b, 2}}));
  EXPECT_EQ(m_filer->currentMark(), 1u);
}

TEST_F(DbUndoFilerTest, DamagedBackLinksAndTrailersAreRefused) {
  // A back link that does not point backwards would loop for ever.
  m_filer->beginBlock(1);
  const int64_t first = record(m_a, 1);
  const int64_t end = m_filer->tell();
  m_filer->seek(first, kVyDbSeekFromStart);
  m_filer->writeInt32(static_cast<int32_t>(first));
  m_filer->seek(end, kVyDbSeekFromStart);
  EXPECT_EQ(dbObjTestErrorCode([&] { m_filer->undoToMark(0); }), eInvalidInput);

  struct Case {
    const char* name;
    std::vector<uint8_t> chunk;
    int32_t code;
  };
  const Case cases[] = {
      // The trailer names a position beyond the records.
      {"trailer beyond chunk", {0xFF, 0xFF, 0xFF, 0xFF, 0x40, 0x00, 0x00, 0x00}, eInvalidInput},
      {"trailer below -1", {0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF}, eInvalidInput},
      // The record is cut short: its id runs into the trailer.
      {"record cut short", {0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 0, 0, 0, 0}, 46},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VySmartPtr<DbUndoTestController> controller(new VyRxObjectImpl<DbUndoTestController>(),
                                                kVyRxObjAttach);
    controller->m_chunks.emplace_back(c.chunk, 0);
    VySmartPtr<VyDbDwgFiler> fresh = vyDbCreateUndoFiler(m_db.get());
    auto* filer = static_cast<VyDbUndoFilerImpl*>(fresh.get());
    filer->setUndoController(controller.get());
    EXPECT_EQ(dbObjTestErrorCode([&] { filer->undoToMark(0); }), c.code);
  }
}

TEST_F(DbUndoFilerTest, ProgressMeterIsStartedSteppedPerRecordAndStopped) {
  VySmartPtr<DbUndoTestMeter> meter(new VyRxObjectImpl<DbUndoTestMeter>(), kVyRxObjAttach);
  m_filer->setProgressMeter(meter.get());
  m_filer->setProgressLimit(12);
  m_filer->beginBlock(2);
  record(m_a, 1);
  m_filer->undoToMark(2);
  EXPECT_EQ(meter->m_events,
            (std::vector<std::string>{"limit12", "start", "step", "step", "stop"}));
}

TEST_F(DbUndoFilerTest, FullStateRecordIsWrittenAndReadByTheObject) {
  m_filer->beginBlock(4);
  {
    VySmartPtr<VyDbObject> open = m_aId.openOrThrow(kVyDbForWrite);
    m_filer->writeObjectRecord(open.get(), true);
  }
  const int64_t end = m_filer->tell();
  EXPECT_GT(end, int64_t(kDbUndoMarkRecordSize + 13));
  m_filer->undoToMark(4);
  EXPECT_EQ(m_filer->currentMark(), 4u);
  EXPECT_FALSE(m_a->isUndoing());
  EXPECT_EQ(dbObjTestOpen(m_aId, kVyDbForRead), eOk);
}

} // namespace
