// The chunked id list, the id buffer object, its iterator and its stored forms.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "tests/kit/database/DbObjectFilingTestSupport.h"
#include "kit/database/filers/VyDwgMemoryStream.h"
#include "kit/database/objects/VyDbIdBuffer.h"
#include "kit/database/objects/VyDbIdBufferImpl.h"
#include "kit/database/objects/VyDbIdLinkedArray.h"
#include "kit/runtime/VyRxClass.h"

namespace {

class DbIdBufferTest : public DbObjTestRuntime {
protected:
  void SetUp() override {
    DbObjTestRuntime::SetUp();
    VyDbIdBuffer::rxInit();
    m_db = newDatabase();
  }
  void TearDown() override {
    m_db.release();
    VyDbIdBuffer::rxUninit();
    DbObjTestRuntime::TearDown();
  }

  // n resident plain objects.
  std::vector<VyDbObjectId> addObjects(int n) {
    std::vector<VyDbObjectId> ids;
    for (int i = 0; i < n; ++i)
      ids.push_back(dbFilingAddPlain(m_db.get()));
    return ids;
  }
  static VySmartPtr<VyDbIdBuffer> newBuffer() {
    return VySmartPtr<VyDbIdBuffer>(new VyDbIdBuffer(), kVyRxObjAttach);
  }
  // A resident buffer holding the ids, left closed.
  VyDbObjectId addBuffer(const std::vector<VyDbObjectId>& ids) {
    VyDbIdBuffer* buffer = new VyDbIdBuffer();
    for (const VyDbObjectId& id : ids)
      buffer->appendId(id);
    return dbFilingAddObject(m_db.get(), buffer);
  }
  static VySmartPtr<VyDbIdBuffer> open(const VyDbObjectId& id, VyDbOpenMode mode) {
    VySmartPtr<VyDbObject> object = id.openOrThrow(mode);
    return VySmartPtr<VyDbIdBuffer>(VyDbIdBuffer::cast(object.get()));
  }
  void erase(const VyDbObjectId& id) {
    VySmartPtr<VyDbObject> object = id.openOrThrow(kVyDbForWrite);
    ASSERT_EQ(object->setErased(true), eOk);
  }
  static std::vector<VyDbObjectId> listed(const VyDbIdLinkedArray& list) {
    std::vector<VyDbObjectId> out;
    for (VyDbIdLinkedArray::Position p = list.begin(); !p.isEnd(); VyDbIdLinkedArray::advance(p))
      out.push_back(p.id());
    return out;
  }
  // A stream over the test database.
  void prepare(DbFilingTestStream& s, VyDbFilerKind kind) {
    s.m_kind = kind;
    s.m_db = m_db.get();
  }

  VySmartPtr<VyDbDatabase> m_db;
};

// Distinct ids of stubs outside any database, for the list tests (never opened).
VyDbObjectId dbIdBufTestFakeId(uintptr_t n) {
  static std::vector<std::unique_ptr<VyDbStub>> stubs;
  while (stubs.size() <= n)
    stubs.push_back(std::make_unique<VyDbStub>(nullptr, VyDbHandle(stubs.size() + 1)));
  return VyDbObjectId(stubs[n].get());
}

} // namespace

// ---- The chunked list ---------------------------------------------------------------------------

TEST(DbIdBufferListTest, The129thAppendStartsASecondChunk) {
  VyDbIdLinkedArray list;
  for (uintptr_t i = 0; i < 128; ++i)
    list.append(dbIdBufTestFakeId(i));
  EXPECT_EQ(list.chunkCount(), 1u);
  list.append(dbIdBufTestFakeId(128));
  EXPECT_EQ(list.chunkCount(), 2u);
  EXPECT_EQ(list.length(), 129u);
  EXPECT_EQ(list.tail()->count, 1u);
  EXPECT_EQ(list.at(128).stub(), dbIdBufTestFakeId(128).stub());
}

TEST(DbIdBufferListTest, InsertKeepsOrderInRoomyAndFullChunks) {
  struct Case {
    uint32_t capacity;
    uint32_t fill;  // ids appended first
    uint32_t chunk; // which chunk to insert into (0 head)
    uint32_t index;
  };
  const Case cases[] = {
      {4, 3, 0, 1}, // room in the chunk: shifted up
      {4, 4, 0, 2}, // full head: a new chunk before it takes the first two and the id
      {4, 8, 1, 1}, // full second chunk, full previous chunk: a chunk in between
      {4, 6, 1, 0}, // full head at index 0 with a previous-less chunk
      {4, 3, 0, 9}, // past the end: appended
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fill << "/" << c.chunk << "/" << c.index);
    VyDbIdLinkedArray list(c.capacity);
    std::vector<VyDbStub*> expected;
    for (uintptr_t i = 0; i < c.fill; ++i) {
      list.append(dbIdBufTestFakeId(i));
      expected.push_back(dbIdBufTestFakeId(i).stub());
    }
    VyDbIdLinkedArray::Chunk* chunk = list.head();
    uint64_t before = 0;
    for (uint32_t k = 0; k < c.chunk; ++k) {
      before += chunk->count;
      chunk = chunk->next;
    }
    const VyDbObjectId fresh = dbIdBufTestFakeId(1000);
    const uint64_t at = c.index > chunk->count ? expected.size() : before + c.index;
    list.insertAt(chunk, c.index, fresh);
    expected.insert(expected.begin() + at, fresh.stub());
    std::vector<VyDbStub*> got;
    for (VyDbIdLinkedArray::Position p = list.begin(); !p.isEnd(); VyDbIdLinkedArray::advance(p))
      got.push_back(p.id().stub());
    EXPECT_EQ(got, expected);
    EXPECT_EQ(list.length(), expected.size());
    for (VyDbIdLinkedArray::Chunk* k = list.head(); k; k = k->next)
      EXPECT_LE(k->count, c.capacity);
  }
}

TEST(DbIdBufferListTest, RemovalFreesEmptiedChunksAndRejectsBadIndex) {
  VyDbIdLinkedArray list(2);
  for (uintptr_t i = 0; i < 5; ++i)
    list.append(dbIdBufTestFakeId(i));
  ASSERT_EQ(list.chunkCount(), 3u);
  EXPECT_EQ(dbObjTestErrorCode([&] { list.removeAt(list.tail(), 1); }), eInvalidIndex);
  EXPECT_EQ(list.removeAt(list.tail(), 0).stub(), dbIdBufTestFakeId(4).stub());
  EXPECT_EQ(list.chunkCount(), 2u);
  EXPECT_EQ(list.length(), 4u);
  EXPECT_TRUE(list.find(dbIdBufTestFakeId(4)).isEnd());
  EXPECT_FALSE(list.find(dbIdBufTestFakeId(2)).isEnd());
}

TEST(DbIdBufferListTest, ResizeGrowsWithNullsAndShrinksFromTheTail) {
  VyDbIdLinkedArray list(4);
  list.append(dbIdBufTestFakeId(0));
  list.resize(10);
  EXPECT_EQ(list.length(), 10u);
  EXPECT_EQ(list.chunkCount(), 3u);
  EXPECT_TRUE(list.at(9).isNull());
  list.resize(5);
  EXPECT_EQ(list.length(), 5u);
  EXPECT_EQ(list.chunkCount(), 2u);
  EXPECT_EQ(list.tail()->count, 1u);
  EXPECT_EQ(dbObjTestErrorCode([&] { list.at(5); }), eInvalidIndex);
  list.resize(0);
  EXPECT_EQ(list.chunkCount(), 0u);
  EXPECT_TRUE(list.begin().isEnd());
}

// ---- The object ---------------------------------------------------------------------------------

TEST_F(DbIdBufferTest, ClassRecordAndPseudoConstructor) {
  VyRxClass* cls = VyDbIdBuffer::desc();
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(cls->name().compare(u"AcDbIdBuffer"), 0);
  EXPECT_EQ(cls->dxfName().compare(u"IDBUFFER"), 0);
  EXPECT_EQ(cls->appName().compare(u"ObjectDBX Classes"), 0);
  EXPECT_EQ(cls->proxyFlags(), 0x8000u);
  EXPECT_EQ(cls->customFlags(), 384u);
  VySmartPtr<VyDbIdBuffer> made = VyDbIdBuffer::createObject();
  ASSERT_FALSE(made.isNull());
  EXPECT_EQ(made->numIds(), 0u);
}

TEST_F(DbIdBufferTest, IteratorWalksSeeksAndIsDoneForAbsentIds) {
  std::vector<VyDbObjectId> ids = addObjects(3);
  VyDbObjectId absent = dbFilingAddPlain(m_db.get());
  VyDbObjectId bufferId = addBuffer(ids);
  VySmartPtr<VyDbIdBuffer> buffer = open(bufferId, kVyDbForRead);
  VySmartPtr<VyDbIdBufferIterator> it = buffer->newIterator();
  std::vector<VyDbObjectId> walked;
  for (it->start(); !it->done(); it->next())
    walked.push_back(it->id());
  EXPECT_EQ(walked, ids);
  EXPECT_EQ(dbObjTestErrorCode([&] { it->id(); }), eInvalidIndex);
  EXPECT_FALSE(it->seek(ids[1]));
  EXPECT_EQ(it->id(), ids[1]);
  EXPECT_TRUE(it->seek(absent));
  EXPECT_TRUE(it->done());
}

TEST_F(DbIdBufferTest, RemovingTheOnlyIdOfAChunkContinuesInTheNextChunk) {
  // Chunks of 128, 128 and 1 ids.
  VySmartPtr<VyDbIdBuffer> buffer = newBuffer();
  for (uintptr_t i = 0; i < 257; ++i)
    buffer->appendId(dbIdBufTestFakeId(i));
  VySmartPtr<VyDbIdBufferIterator> it = buffer->newIterator();
  ASSERT_FALSE(it->seek(dbIdBufTestFakeId(128)));
  for (int i = 0; i < 127; ++i)
    it->removeCurrent();
  EXPECT_EQ(it->id().stub(), dbIdBufTestFakeId(255).stub());
  EXPECT_EQ(buffer->ids().chunkCount(), 3u);
  it->removeCurrent();
  EXPECT_EQ(buffer->ids().chunkCount(), 2u);
  ASSERT_FALSE(it->done());
  EXPECT_EQ(it->id().stub(), dbIdBufTestFakeId(256).stub());
  it->removeCurrent();
  EXPECT_TRUE(it->done());
  EXPECT_EQ(buffer->numIds(), 128u);
}

TEST_F(DbIdBufferTest, IteratorFollowsChangesMadeThroughTheBuffer) {
  VySmartPtr<VyDbIdBuffer> buffer = newBuffer();
  for (uintptr_t i = 0; i < 3; ++i)
    buffer->appendId(dbIdBufTestFakeId(i));
  VySmartPtr<VyDbIdBufferIterator> it = buffer->newIterator();
  it->next(); // on id 1
  // Another remover frees what the iterator stood on; it then stands on the next ordinal.
  buffer->removeId(dbIdBufTestFakeId(0));
  buffer->removeId(dbIdBufTestFakeId(1));
  EXPECT_TRUE(it->done());
  it->start();
  EXPECT_EQ(it->id().stub(), dbIdBufTestFakeId(2).stub());
}

TEST_F(DbIdBufferTest, OpenStateIsChecked) {
  std::vector<VyDbObjectId> ids = addObjects(1);
  VyDbObjectId bufferId = addBuffer(ids);
  VySmartPtr<VyDbIdBuffer> reader = open(bufferId, kVyDbForRead);
  VySmartPtr<VyDbIdBufferIterator> it = reader->newIterator();
  EXPECT_EQ(dbObjTestErrorCode([&] { it->removeCurrent(); }), eNotOpenedForWrite);
  DbFilingTestStream s;
  prepare(s, kVyDbFileFiler);
  s.openWrite();
  EXPECT_EQ(dbObjTestErrorCode([&] { reader->readDwgFields(&s); }), eNotOpenedForWrite);
  DbDxfRecorder dxf;
  EXPECT_EQ(dbObjTestErrorCode([&] { reader->readDxfFields(&dxf); }), eNotOpenedForWrite);
  VyDbIdBuffer* raw = reader.get();
  it.release();
  reader.release();
  // Closed: only the stub holds it.
  EXPECT_EQ(dbObjTestErrorCode([&] { raw->newIterator(); }), eNotOpenedForRead);
  EXPECT_EQ(dbObjTestErrorCode([&] { raw->writeDwgFields(&s); }), eNotOpenedForRead);
}

// ---- DWG ----------------------------------------------------------------------------------------

TEST_F(DbIdBufferTest, FileWriteKeepsLiveIdsAndCopyKeepsAll) {
  std::vector<VyDbObjectId> ids = addObjects(4);
  erase(ids[1]);
  erase(ids[3]);
  VyDbObjectId bufferId = addBuffer(ids);
  {
    VySmartPtr<VyDbIdBuffer> buffer = open(bufferId, kVyDbForWrite);
    buffer->setLeadingByte(7);
  }
  VySmartPtr<VyDbIdBuffer> source = open(bufferId, kVyDbForRead);

  DbFilingTestStream file;
  prepare(file, kVyDbFileFiler);
  file.openWrite();
  source->writeDwgFields(&file);
  VyArray<uint8_t> bytes = file.closeWrite();
  VySmartPtr<VyDbIdBuffer> fromFile = newBuffer();
  file.openReadBytes(bytes);
  ASSERT_EQ(fromFile->readDwgFields(&file), eOk);
  EXPECT_EQ(listed(fromFile->ids()), (std::vector<VyDbObjectId>{ids[0], ids[2]}));
  EXPECT_EQ(fromFile->leadingByte(), 7);
  EXPECT_LT(file.sizeInBits() - file.bitPosition(), 8u); // only the padding of the last byte

  VyStaticRxObject<VyDwgMemoryStream> copy;
  copy.openWrite();
  source->writeDwgFields(&copy);
  VyArray<uint8_t> copied = copy.closeWrite();
  VySmartPtr<VyDbIdBuffer> fromCopy = newBuffer();
  fromCopy->appendId(ids[0]); // replaced by the read
  copy.openReadBytes(copied);
  ASSERT_EQ(fromCopy->readDwgFields(&copy), eOk);
  EXPECT_EQ(listed(fromCopy->ids()), ids);
}

TEST_F(DbIdBufferTest, FileReadDropsNullIdsOtherFilersKeepThem) {
  std::vector<VyDbObjectId> ids = addObjects(2);
  VySmartPtr<VyDbIdBuffer> source = newBuffer();
  source->appendId(ids[0]);
  source->appendId(VyDbObjectId());
  source->appendId(ids[1]);
  // The deep-clone kind writes the common part as a file does, and every id.
  DbFilingTestStream s;
  prepare(s, kVyDbDeepCloneFiler);
  s.openWrite();
  source->writeDwgFields(&s);
  VyArray<uint8_t> bytes = s.closeWrite();

  for (VyDbFilerKind kind : {kVyDbFileFiler, kVyDbDeepCloneFiler}) {
    SCOPED_TRACE(int(kind));
    VySmartPtr<VyDbIdBuffer> target = newBuffer();
    DbFilingTestStream r;
    prepare(r, kind);
    r.openReadBytes(bytes);
    ASSERT_EQ(target->readDwgFields(&r), eOk);
    if (kind == kVyDbFileFiler)
      EXPECT_EQ(listed(target->ids()), ids);
    else
      EXPECT_EQ(listed(target->ids()), (std::vector<VyDbObjectId>{ids[0], VyDbObjectId(), ids[1]}));
  }
}

TEST_F(DbIdBufferTest, CountsBeyondTheDataFailWithoutChangingTheBuffer) {
  std::vector<VyDbObjectId> ids = addObjects(2);
  const int32_t counts[] = {std::numeric_limits<int32_t>::max(), 3, -1,
                            std::numeric_limits<int32_t>::min()};
  // The deep-clone kind would size the list from the count before reading.
  for (VyDbFilerKind kind : {kVyDbFileFiler, kVyDbDeepCloneFiler})
    for (int32_t count : counts) {
      SCOPED_TRACE(testing::Message() << int(kind) << ": " << count);
      DbFilingTestStream s;
      prepare(s, kind);
      s.openWrite();
      VySmartPtr<VyDbIdBuffer> header = newBuffer();
      header->VyDbObject::writeDwgFields(&s);
      s.writeUInt8(0);
      s.writeInt32(count);
      s.writeSoftPointerId(ids[0]);
      s.writeSoftPointerId(ids[1]);
      VyArray<uint8_t> bytes = s.closeWrite();

      VySmartPtr<VyDbIdBuffer> target = newBuffer();
      target->appendId(ids[1]);
      s.openReadBytes(bytes);
      EXPECT_EQ(dbObjTestErrorCode([&] { target->readDwgFields(&s); }), eObjectImproperlyRead);
      EXPECT_EQ(listed(target->ids()), (std::vector<VyDbObjectId>{ids[1]}));
    }
}

TEST_F(DbIdBufferTest, TruncatedDataFails) {
  std::vector<VyDbObjectId> ids = addObjects(3);
  VySmartPtr<VyDbIdBuffer> source = newBuffer();
  for (const VyDbObjectId& id : ids)
    source->appendId(id);
  DbFilingTestStream s;
  prepare(s, kVyDbFileFiler);
  s.openWrite();
  source->writeDwgFields(&s);
  VyArray<uint8_t> bytes = s.closeWrite();
  for (uint32_t keep = 0; keep < bytes.length(); ++keep) {
    VyArray<uint8_t> cut;
    for (uint32_t i = 0; i < keep; ++i)
      cut.append(bytes[i]);
    VySmartPtr<VyDbIdBuffer> target = newBuffer();
    s.openReadBytes(cut);
    EXPECT_EQ(dbObjTestErrorCode([&] { target->readDwgFields(&s); }), eObjectImproperlyRead)
        << keep;
    EXPECT_EQ(target->numIds(), 0u);
  }
}

// ---- DXF ----------------------------------------------------------------------------------------

TEST_F(DbIdBufferTest, DxfWritesOne330PerIdAndReadsThemBack) {
  std::vector<VyDbObjectId> ids = addObjects(3);
  VyDbObjectId bufferId = addBuffer(ids);
  VySmartPtr<VyDbIdBuffer> source = open(bufferId, kVyDbForRead);
  DbDxfRecorder rec;
  source->writeDxfFields(&rec);
  size_t marker = 0;
  while (marker < rec.items.size() && rec.items[marker].code != 100)
    ++marker;
  ASSERT_LT(marker, rec.items.size());
  EXPECT_EQ(rec.items[marker].text.compare(u"AcDbIdBuffer"), 0);
  ASSERT_EQ(rec.items.size(), marker + 1 + ids.size());
  for (size_t i = 0; i < ids.size(); ++i) {
    EXPECT_EQ(rec.items[marker + 1 + i].code, 330);
    EXPECT_EQ(rec.items[marker + 1 + i].id, ids[i]);
  }

  // Reading skips other groups, drops null ids of a file and stops at extended data.
  rec.items.insert(rec.items.begin() + long(marker) + 2, DbDxfRecItem{});
  rec.items[marker + 2].code = 90;
  rec.add(330); // null id
  rec.add(1001).text = VyString(u"APP");
  VySmartPtr<VyDbIdBuffer> target = newBuffer();
  rec.readIndex = 0;
  ASSERT_EQ(target->readDxfFields(&rec), eOk);
  EXPECT_EQ(listed(target->ids()), ids);
  EXPECT_EQ(rec.nextItem(), 1001);
}

TEST_F(DbIdBufferTest, DxfWithoutTheSubclassReadsNoIds) {
  DbDxfRecorder rec;
  rec.add(330);
  rec.add(100).text = VyString(u"AcDbOther");
  rec.add(330).id = dbFilingAddPlain(m_db.get());
  VySmartPtr<VyDbIdBuffer> target = newBuffer();
  ASSERT_EQ(target->readDxfFields(&rec), eOk);
  EXPECT_EQ(target->numIds(), 0u);
}
