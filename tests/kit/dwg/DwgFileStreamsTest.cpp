// The object streams of DWG files: handle-reference codes resolved against the current object,
// ownership and hard-pointer reports to the controller, relative soft pointers, the object-type
// encoding of release 2010, the string-part size words, and the split of a record into its data,
// string and handle parts.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "tests/kit/database/DbObjectTestSupport.h"
#include "kit/database/filers/VyDwgMemoryStream.h"
#include "kit/database/services/VyDbFilerController.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/dwg/r13/VyDwgFileStreams.h"

namespace {

using DwgStreamsBytes = std::vector<uint8_t>;

class DwgFileStreamsTest : public DbObjTestRuntime {
protected:
  void SetUp() override {
    DbObjTestRuntime::SetUp();
    m_db = newDatabase();
    m_controller.startDbLoading(m_db.get(), nullptr);
  }
  void TearDown() override {
    m_db = nullptr;
    DbObjTestRuntime::TearDown();
  }
  // A stub for the handle, as the handle map of a file makes them.
  VyDbObjectId listed(uint64_t handle) { return m_db->idForHandle(VyDbHandle(handle), true); }

  VySmartPtr<VyDbDatabase> m_db;
  VyStaticRxObject<VyDbFilerController> m_controller;
};

// Bytes of a stream written by f, with its bit count.
template <class F> VyBitBuffer dwgStreamsWrite(F f) {
  VyStaticRxObject<VyDwgStream> s;
  s.openWrite();
  f(s);
  VyBitBuffer out;
  out.bitCount = s.sizeInBits();
  out.bytes = s.closeWrite();
  return out;
}

DwgStreamsBytes dwgStreamsBytesOf(const VyArray<uint8_t>& a) {
  return DwgStreamsBytes(a.getPtr(), a.getPtr() + a.length());
}

TEST_F(DwgFileStreamsTest, ReferenceCodesResolveAgainstTheCurrentObject) {
  const VyDbObjectId self = listed(0x10);
  struct Case {
    int32_t code;
    uint64_t value;
    uint64_t expected;
    VyDbReferenceKind kind;
  } cases[] = {{8, 0, 0x0F, kVyDbSoftPointerRef},      {6, 0, 0x11, kVyDbSoftPointerRef},
               {10, 5, 0x15, kVyDbSoftPointerRef},     {12, 3, 0x0D, kVyDbSoftPointerRef},
               {4, 0x20, 0x20, kVyDbSoftPointerRef},   {5, 0x21, 0x21, kVyDbHardPointerRef},
               {2, 0x22, 0x22, kVyDbSoftOwnershipRef}, {3, 0x23, 0x23, kVyDbHardOwnershipRef}};
  for (const Case& c : cases) {
    listed(c.expected);
    const VyBitBuffer handles = dwgStreamsWrite(
        [&](VyDwgStream& s) { s.writeHandleReference(c.code, VyDbHandle(c.value)); });
    VyDwgFileSplitStream stream;
    stream.attachFileBuffer(&m_controller, handles.bytes.getPtr(), handles.bytes.length(),
                            handles.bitCount);
    stream.setCurrentObjectId(self);
    VyDbReferenceKind kind;
    const VyDbObjectId id = stream.readReference(&kind);
    EXPECT_EQ(id.handle().value(), c.expected) << "code " << c.code;
    EXPECT_EQ(kind, c.kind) << "code " << c.code;
  }
}

TEST_F(DwgFileStreamsTest, UnknownCodesNeedRecoveryAndUnlistedHandlesGiveTheNullId) {
  const VyBitBuffer bad =
      dwgStreamsWrite([](VyDwgStream& s) { s.writeHandleReference(7, VyDbHandle(1)); });
  VyDwgFileSplitStream stream;
  stream.attachFileBuffer(&m_controller, bad.bytes.getPtr(), bad.bytes.length(), bad.bitCount);
  EXPECT_EQ(dbObjTestErrorCode([&] { stream.readReference(nullptr); }), eDwgFileNeedsRecovery);

  const VyBitBuffer unlisted =
      dwgStreamsWrite([](VyDwgStream& s) { s.writeHandleReference(5, VyDbHandle(0x999)); });
  stream.attachFileBuffer(&m_controller, unlisted.bytes.getPtr(), unlisted.bytes.length(),
                          unlisted.bitCount);
  EXPECT_TRUE(stream.readHardPointerId().isNull());
  EXPECT_EQ(m_db->stubForHandle(VyDbHandle(0x999)), nullptr);

  // A count above eight bytes is an improper read.
  const DwgStreamsBytes tooLong = {0x59, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  stream.attachFileBuffer(&m_controller, tooLong.data(), tooLong.size(), tooLong.size() * 8);
  EXPECT_EQ(dbObjTestErrorCode([&] { stream.readReference(nullptr); }), eObjectImproperlyRead);
}

// Bytes that hold a stub's address, as the in-memory stream writes ids, read by every stream
// over file data: each reads a handle (or fails), none hands out the stub from the address.
TEST_F(DwgFileStreamsTest, FileStreamsNeverTakeAnIdFromPointerBytes) {
  const VyDbObjectId target = listed(0x50);
  VyStaticRxObject<VyDwgMemoryStream> memory;
  memory.openWrite();
  memory.writeHardOwnershipId(target);
  memory.writeSoftOwnershipId(target);
  memory.writeHardPointerId(target);
  memory.writeSoftPointerId(target);
  const uint64_t bits = memory.sizeInBits();
  const VyArray<uint8_t> bytes = memory.closeWrite();
  memory.openReadBytes(bytes);
  ASSERT_EQ(memory.readHardOwnershipId(), target); // what the bytes mean in memory

  const std::function<VyDbObjectId(VyDwgStream&)> reads[] = {
      [](VyDwgStream& s) { return s.readHardOwnershipId(); },
      [](VyDwgStream& s) { return s.readSoftOwnershipId(); },
      [](VyDwgStream& s) { return s.readHardPointerId(); },
      [](VyDwgStream& s) { return s.readSoftPointerId(); },
  };
  auto check = [&](VyDwgStream& s, const char* what) {
    for (const auto& read : reads) {
      VyDbObjectId id;
      if (dbObjTestErrorCode([&] { id = read(s); }) == -1) {
        EXPECT_NE(id.stub(), target.stub()) << what;
      }
    }
  };
  VyDwgFileStream file;
  file.attachFileBuffer(&m_controller, bytes.getPtr(), bytes.length(), bits);
  check(file, "release 13 data part");
  VyDwgFileSplitStream split;
  split.setSplitMode(false);
  split.attachFileBuffer(&m_controller, bytes.getPtr(), bytes.length(), bits);
  check(split, "release 13 record");
  VyDwgR21FileSplitStream r21;
  r21.setSplitMode(false);
  r21.attachFileBuffer(&m_controller, bytes.getPtr(), bytes.length(), bits);
  check(r21, "release 2007 record");
  VyDwgR24FileSplitStream r24;
  r24.setSplitMode(false);
  r24.attachFileBuffer(&m_controller, bytes.getPtr(), bytes.length(), bits);
  check(r24, "release 2010 record");

  // The string part of release 2007 and the plain stream hold no ids at all: every id read and
  // write is refused before a bit moves.
  VyDwgR21Stream strings;
  VyStaticRxObject<VyDwgStream> plain;
  for (VyDwgStream* s : {static_cast<VyDwgStream*>(&strings), static_cast<VyDwgStream*>(&plain)}) {
    s->openReadView(bytes.getPtr(), bytes.length(), bits);
    for (const auto& read : reads) {
      EXPECT_EQ(dbObjTestErrorCode([&] { read(*s); }), eInvalidFiler);
      EXPECT_EQ(s->tell(), 0);
    }
    s->openWrite();
    EXPECT_EQ(dbObjTestErrorCode([&] { s->writeHardPointerId(target); }), eInvalidFiler);
    EXPECT_EQ(dbObjTestErrorCode([&] { s->writeSoftOwnershipId(target); }), eInvalidFiler);
    EXPECT_EQ(s->sizeInBits(), 0u);
  }
}

TEST_F(DwgFileStreamsTest, OwnershipQueuesTheTargetOnceAndGivesItItsOwner) {
  const VyDbObjectId self = listed(0x40);
  const VyDbObjectId owned = listed(0x41);
  const VyDbObjectId pointed = listed(0x42);
  const VyBitBuffer handles = dwgStreamsWrite([](VyDwgStream& s) {
    s.writeHandleReference(3, VyDbHandle(0x41));
    s.writeHandleReference(2, VyDbHandle(0x41));
    s.writeHandleReference(5, VyDbHandle(0x42));
    s.writeHandleReference(4, VyDbHandle(0x42));
  });
  VyDwgFileSplitStream stream;
  stream.attachFileBuffer(&m_controller, handles.bytes.getPtr(), handles.bytes.length(),
                          handles.bitCount);
  stream.setCurrentObjectId(self);
  EXPECT_EQ(stream.readHardOwnershipId(), owned);
  EXPECT_EQ(stream.readSoftOwnershipId(), owned);
  EXPECT_EQ(owned.stub()->ownerId(), self);
  EXPECT_EQ(m_controller.numQueuedIds(), 1u);
  EXPECT_EQ(stream.readHardPointerId(), pointed);
  EXPECT_TRUE(pointed.stub()->hasFlags(VyDbStub::kHardPointed));
  EXPECT_EQ(stream.readSoftPointerId(), pointed);
  EXPECT_EQ(m_controller.numQueuedIds(), 1u);
  VyDbObjectId first;
  ASSERT_TRUE(m_controller.popOwnedId(first));
  EXPECT_EQ(first, owned);
}

TEST_F(DwgFileStreamsTest, WrittenReferencesUseTheHandlePartAndSkipErasedOwners) {
  const VyDbObjectId target = listed(0x55);
  const VyDbObjectId gone = listed(0x56);
  gone.stub()->setFlags(VyDbStub::kErased);
  VyDwgFileSplitStream stream;
  stream.attachForSplitWriting(VyArray<uint8_t>(), VyArray<uint8_t>(), &m_controller);
  stream.reserveSizeField();
  stream.writeInt16(7);
  stream.writeHardOwnershipId(gone);
  stream.writeSoftPointerId(target);
  const uint64_t dataBits = stream.bitPosition();
  const VyArray<uint8_t> bytes = stream.close();
  EXPECT_EQ(m_controller.numQueuedIds(), 0u);

  // The size field names where the handle part begins; it holds 0x30 then 0x41 0x55.
  VyDwgFileSplitStream reader;
  reader.attachFileArray(&m_controller, bytes);
  reader.locateSubStreams();
  EXPECT_EQ(reader.handleDataStart(), dataBits);
  EXPECT_EQ(reader.readInt16(), 7);
  EXPECT_TRUE(reader.readHardOwnershipId().isNull());
  EXPECT_EQ(reader.readSoftPointerId(), target);
  // The data part ends where the handles begin.
  EXPECT_EQ(dbObjTestErrorCode([&] { reader.readBool(); }), eObjectImproperlyRead);
}

TEST_F(DwgFileStreamsTest, RelativeSoftPointersTakeTheShortestForm) {
  const VyDbObjectId base = listed(0x1000);
  struct Case {
    uint64_t target;
    DwgStreamsBytes bytes;
  } cases[] = {{0x1001, {0x60}},
               {0x0FFF, {0x80}},
               {0x1005, {0xA1, 0x05}},
               {0x0FF0, {0xC1, 0x10}},
               {0x20000, {0xA3, 0x01, 0xF0, 0x00}},
               {0x80, {0x41, 0x80}}};
  for (const Case& c : cases) {
    const VyDbObjectId target = listed(c.target);
    VyDwgFileSplitStream stream;
    stream.attachForSplitWriting(VyArray<uint8_t>(), VyArray<uint8_t>(), &m_controller);
    stream.writeRelativeSoftPointer(base, target);
    const VyBitBuffer written = [&] {
      VyBitBuffer b;
      b.bitCount = stream.handleStream()->sizeInBits();
      b.bytes = static_cast<VyDwgFileStream*>(stream.handleStream())->closeWrite();
      return b;
    }();
    EXPECT_EQ(dwgStreamsBytesOf(written.bytes), c.bytes) << std::hex << c.target;
    // Read back against the same base.
    VyDwgFileSplitStream reader;
    reader.attachFileBuffer(&m_controller, written.bytes.getPtr(), written.bytes.length(),
                            written.bitCount);
    reader.setCurrentObjectId(base);
    EXPECT_EQ(reader.readSoftPointerId(), target) << std::hex << c.target;
  }
  EXPECT_FALSE(vyDwgOffsetFitsHandle(0x1F000, 0x800));
  EXPECT_TRUE(vyDwgOffsetFitsHandle(5, 0x1005));
}

TEST_F(DwgFileStreamsTest, Release2010TypesUseTheirThreeForms) {
  struct Case {
    int32_t type;
    uint8_t code;
  } cases[] = {{0, 0},     {0xFF, 0},  {0x100, 2}, {0x1EF, 2},
               {0x1F0, 1}, {0x2EF, 1}, {0x2F0, 2}, {0x7FFF, 2}};
  for (const Case& c : cases) {
    VyDwgR24FileSplitStream stream;
    stream.attachForFileWriting(&m_controller);
    stream.writeObjectType(c.type);
    const uint64_t bits = stream.sizeInBits();
    const VyArray<uint8_t> bytes = stream.closeWrite();
    EXPECT_EQ(bytes[0] >> 6, c.code) << c.type;
    VyDwgR24FileSplitStream reader;
    reader.attachFileBuffer(&m_controller, bytes.getPtr(), bytes.length(), bits);
    EXPECT_EQ(reader.readObjectType(), c.type);
  }
  // 0x2F0 is code 2 with the bytes F0 02 after the two code bits.
  VyDwgR24FileSplitStream stream;
  stream.attachForFileWriting(&m_controller);
  stream.writeObjectType(0x2F0);
  const VyArray<uint8_t> bytes = stream.closeWrite();
  ASSERT_GE(bytes.length(), 3u);
  EXPECT_EQ(bytes[0], 0x80 | (0xF0 >> 2));
  EXPECT_EQ(bytes[1], ((0xF0 & 3) << 6) | (0x02 >> 2));
}

TEST_F(DwgFileStreamsTest, StringPartSizesRoundTripInBothWordForms) {
  struct Case {
    int32_t version;
    uint64_t bits;
  } cases[] = {{27, 0}, {27, 9},  {27, 0x7FFF}, {27, 0x8000},  {27, 0x12345},
               {31, 0}, {31, 17}, {31, 0x8000}, {31, 0x100001}};
  for (const Case& c : cases) {
    std::vector<uint8_t> strings(static_cast<size_t>((c.bits + 7) / 8), 0xA5);
    VyStaticRxObject<VyDwgStream> s;
    s.openWrite();
    s.writeBool(true); // something before, so that the part is not byte-aligned
    vyDwgWriteStringData(&s, c.version, strings.data(), c.bits);
    uint64_t end = s.sizeInBits();
    const VyArray<uint8_t> bytes = s.closeWrite();
    VyStaticRxObject<VyDwgStream> r;
    r.openReadBytes(bytes);
    uint64_t size = 99;
    vyDwgReadStringDataSize(&r, c.version, end, size);
    EXPECT_EQ(size, c.bits) << c.version << " " << c.bits;
    EXPECT_EQ(end - size, 1u) << c.version << " " << c.bits;
  }
  // 0x8000 bits below version 28: the words 0x0001 then 0x8000, and the flag bit.
  VyStaticRxObject<VyDwgStream> s;
  s.openWrite();
  std::vector<uint8_t> strings(0x1000, 0);
  vyDwgWriteStringData(&s, 27, strings.data(), 0x8000);
  const uint64_t total = s.sizeInBits();
  const VyArray<uint8_t> bytes = s.closeWrite();
  EXPECT_EQ(total, 0x8000u + 33u);
  EXPECT_EQ(bytes[0x1000], 0x01);
  EXPECT_EQ(bytes[0x1001], 0x00);
  EXPECT_EQ(bytes[0x1002], 0x00);
  EXPECT_EQ(bytes[0x1003], 0x80);
  EXPECT_EQ(bytes[0x1004], 0x80);
}

TEST_F(DwgFileStreamsTest, SizeWordsRunningBeforeTheRecordAreAnImproperRead) {
  // A set flag bit with no room for a size word before it.
  const DwgStreamsBytes bytes = {0x01};
  VyStaticRxObject<VyDwgStream> r;
  VyArray<uint8_t> a;
  a.append(bytes[0]);
  r.openReadBytes(a);
  uint64_t end = 8, size = 0;
  EXPECT_EQ(dbObjTestErrorCode([&] { vyDwgReadStringDataSize(&r, 27, end, size); }),
            eObjectImproperlyRead);
  end = 0;
  EXPECT_EQ(dbObjTestErrorCode([&] { vyDwgReadStringDataSize(&r, 27, end, size); }),
            eObjectImproperlyRead);
}

TEST_F(DwgFileStreamsTest, Release2007RecordsKeepTextsInTheirStringPart) {
  m_controller.setFileVersion(27, 0);
  const VyDbObjectId self = listed(0x70);
  const VyDbObjectId target = listed(0x71);
  VyDwgR21FileSplitStream stream;
  stream.attachForSplitWriting(VyArray<uint8_t>(), VyArray<uint8_t>(), VyArray<uint8_t>(),
                               &m_controller);
  stream.setCurrentObjectId(self);
  stream.reserveSizeField();
  stream.writeInt16(12);
  stream.writeString(VyString(u"Grüße"));
  stream.writeDouble(2.5);
  stream.writeString(VyString());
  stream.writeHardPointerId(target);
  const VyArray<uint8_t> record = stream.close();

  VyDwgR21FileSplitStream reader;
  reader.attachFileArray(&m_controller, record);
  reader.setCurrentObjectId(self);
  reader.locateSubStreams();
  EXPECT_EQ(reader.readInt16(), 12);
  EXPECT_EQ(reader.readString().toUtf8(), "Grüße");
  EXPECT_EQ(reader.readDouble(), 2.5);
  EXPECT_TRUE(reader.readString().isEmpty());
  EXPECT_EQ(reader.readHardPointerId(), target);
  EXPECT_EQ(dbObjTestErrorCode([&] { reader.readBool(); }), eObjectImproperlyRead);

  // Split and joined again, the record is the same bits.
  VyBitBuffer whole;
  whole.bytes = record;
  whole.bitCount = reader.handleDataStart();
  VyBitBuffer strings;
  VyBitBuffer data = whole;
  vyDwgSplitStringData(data, strings, 27);
  EXPECT_GT(strings.bitCount, 0u);
  vyDwgJoinStringData(data, strings, 27);
  EXPECT_EQ(data.bitCount, whole.bitCount);
  for (uint64_t i = 0; i < data.bitCount / 8; ++i)
    EXPECT_EQ(data.bytes[static_cast<uint32_t>(i)], record[static_cast<uint32_t>(i)]) << i;
}

TEST_F(DwgFileStreamsTest, AHandleStartBeyondTheRecordKeepsTheDataEndAndFailsTheSeek) {
  VyStaticRxObject<VyDwgStream> s;
  s.openWrite();
  s.writeRawInt32(5000);
  s.writeInt16(3);
  const VyArray<uint8_t> bytes = s.closeWrite();
  VyDwgFileSplitStream reader;
  reader.attachFileArray(&m_controller, bytes);
  EXPECT_EQ(dbObjTestErrorCode([&] { reader.locateSubStreams(); }), eOutOfRange);
  EXPECT_EQ(reader.readInt16(), 3);
}

} // namespace
