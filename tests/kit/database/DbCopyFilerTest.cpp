// The in-memory copy filer (field sizes, byte order, end-of-data and seek errors, page chains)
// and the decisions of the deep-clone and wblock-clone filers about the references written to
// them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/kit/database/DbIdMappingTestSupport.h"
#include "tests/kit/database/DbObjectTestSupport.h"
#include "kit/database/filers/VyDbCloneFilers.h"
#include "kit/database/filers/VyDbCopyFiler.h"
#include "kit/database/filers/VyDbIdMapping.h"
#include "kit/database/objects/VyDbStub.h"

namespace {

using CopyFilerTestFiler = VyStaticRxObject<VyDbDwgCopyFiler>;

// The bytes the filer holds, read back from the start (the position is left at the end).
std::vector<uint8_t> copyFilerTestBytes(VyDbDwgCopyFiler& filer) {
  std::vector<uint8_t> bytes(static_cast<size_t>(filer.dataSize()));
  filer.seek(0, kVyDbSeekFromStart);
  if (!bytes.empty())
    filer.readBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
  return bytes;
}

TEST(DbCopyFilerTest, EachFieldTakesItsNaturalSizeAndReadsBack) {
  struct Case {
    const char* what;
    void (*write)(VyDbDwgFiler&);
    void (*readAndCheck)(VyDbDwgFiler&);
    int64_t size;
  };
  // Ids travel as their stub address; this one is never dereferenced.
  static int marker = 0;
  static const VyDbObjectId s_id(reinterpret_cast<VyDbStub*>(&marker));
  const Case cases[] = {
      {"bool", [](VyDbDwgFiler& f) { f.writeBool(true); },
       [](VyDbDwgFiler& f) { EXPECT_TRUE(f.readBool()); }, 1},
      {"int8", [](VyDbDwgFiler& f) { f.writeInt8(-5); },
       [](VyDbDwgFiler& f) { EXPECT_EQ(f.readInt8(), -5); }, 1},
      {"uint8", [](VyDbDwgFiler& f) { f.writeUInt8(250); },
       [](VyDbDwgFiler& f) { EXPECT_EQ(f.readUInt8(), 250); }, 1},
      {"int16", [](VyDbDwgFiler& f) { f.writeInt16(-12345); },
       [](VyDbDwgFiler& f) { EXPECT_EQ(f.readInt16(), -12345); }, 2},
      {"int32", [](VyDbDwgFiler& f) { f.writeInt32(-123456789); },
       [](VyDbDwgFiler& f) { EXPECT_EQ(f.readInt32(), -123456789); }, 4},
      {"raw int32", [](VyDbDwgFiler& f) { f.writeRawInt32(0x7FFFFFFF); },
       [](VyDbDwgFiler& f) { EXPECT_EQ(f.readRawInt32(), 0x7FFFFFFF); }, 4},
      {"int64", [](VyDbDwgFiler& f) { f.writeInt64(-0x123456789ALL); },
       [](VyDbDwgFiler& f) { EXPECT_EQ(f.readInt64(), -0x123456789ALL); }, 8},
      {"double", [](VyDbDwgFiler& f) { f.writeDouble(-2.5e-300); },
       [](VyDbDwgFiler& f) { EXPECT_EQ(f.readDouble(), -2.5e-300); }, 8},
      {"thickness", [](VyDbDwgFiler& f) { f.writeThickness(0.25); },
       [](VyDbDwgFiler& f) { EXPECT_EQ(f.readThickness(), 0.25); }, 8},
      {"handle", [](VyDbDwgFiler& f) { f.writeDbHandle(VyDbHandle(0xFEDCBA9876543210ull)); },
       [](VyDbDwgFiler& f) { EXPECT_EQ(f.readDbHandle().value(), 0xFEDCBA9876543210ull); }, 8},
      {"hard owner id", [](VyDbDwgFiler& f) { f.writeHardOwnershipId(s_id); },
       [](VyDbDwgFiler& f) { EXPECT_EQ(f.readHardOwnershipId().stub(), s_id.stub()); }, 8},
      {"soft pointer id", [](VyDbDwgFiler& f) { f.writeSoftPointerId(s_id); },
       [](VyDbDwgFiler& f) { EXPECT_EQ(f.readSoftPointerId().stub(), s_id.stub()); }, 8},
      {"null id", [](VyDbDwgFiler& f) { f.writeHardPointerId(VyDbObjectId()); },
       [](VyDbDwgFiler& f) { EXPECT_TRUE(f.readHardPointerId().isNull()); }, 8},
      {"point2d", [](VyDbDwgFiler& f) { f.writePoint2d(VyGePoint2d(1, -2)); },
       [](VyDbDwgFiler& f) { EXPECT_EQ(f.readPoint2d(), VyGePoint2d(1, -2)); }, 16},
      {"vector2d", [](VyDbDwgFiler& f) { f.writeVector2d(VyGeVector2d(3, 4)); },
       [](VyDbDwgFiler& f) { EXPECT_EQ(f.readVector2d(), VyGeVector2d(3, 4)); }, 16},
      {"point3d", [](VyDbDwgFiler& f) { f.writePoint3d(VyGePoint3d(1, 2, 3)); },
       [](VyDbDwgFiler& f) { EXPECT_EQ(f.readPoint3d(), VyGePoint3d(1, 2, 3)); }, 24},
      {"scale3d", [](VyDbDwgFiler& f) { f.writeScale3d(VyGeScale3d(2, 3, 4)); },
       [](VyDbDwgFiler& f) {
         VyGeScale3d s = f.readScale3d();
         EXPECT_EQ(s.sx, 2);
         EXPECT_EQ(s.sy, 3);
         EXPECT_EQ(s.sz, 4);
       },
       24},
      {"extrusion", [](VyDbDwgFiler& f) { f.writeExtrusion(VyGeVector3d(0, 0, -1)); },
       [](VyDbDwgFiler& f) { EXPECT_EQ(f.readExtrusion(), VyGeVector3d(0, 0, -1)); }, 24},
      {"string", [](VyDbDwgFiler& f) { f.writeString(VyString(u"abc")); },
       [](VyDbDwgFiler& f) { EXPECT_EQ(f.readString(), VyString(u"abc")); }, 8},
      {"empty string", [](VyDbDwgFiler& f) { f.writeString(VyString()); },
       [](VyDbDwgFiler& f) { EXPECT_TRUE(f.readString().isEmpty()); }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CopyFilerTestFiler filer;
    c.write(filer);
    EXPECT_EQ(filer.tell(), c.size);
    filer.rewind();
    c.readAndCheck(filer);
    EXPECT_EQ(filer.tell(), c.size);
  }
}

TEST(DbCopyFilerTest, ValuesAreLittleEndianWithoutTags) {
  CopyFilerTestFiler filer;
  filer.writeInt16(0x0102);
  filer.writeInt32(0x03040506);
  filer.writeString(VyString(u"A"));
  filer.writeBool(true);
  filer.writeDouble(1.0);
  const std::vector<uint8_t> expected = {0x02, 0x01, 0x06, 0x05, 0x04, 0x03, 0x01, 0x00, 0x41, 0x00,
                                         0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F};
  EXPECT_EQ(copyFilerTestBytes(filer), expected);
}

TEST(DbCopyFilerTest, AnyNonZeroByteReadsAsTrue) {
  CopyFilerTestFiler filer;
  filer.writeUInt8(5);
  filer.writeUInt8(0);
  filer.rewind();
  EXPECT_TRUE(filer.readBool());
  EXPECT_FALSE(filer.readBool());
}

TEST(DbCopyFilerTest, ShortDataThrowsUnexpectedEndAndKeepsThePosition) {
  struct Case {
    const char* what;
    void (*read)(VyDbDwgFiler&);
  };
  const Case cases[] = {
      {"point3d", [](VyDbDwgFiler& f) { f.readPoint3d(); }},
      {"vector3d", [](VyDbDwgFiler& f) { f.readVector3d(); }},
      {"scale3d", [](VyDbDwgFiler& f) { f.readScale3d(); }},
      {"extrusion", [](VyDbDwgFiler& f) { f.readExtrusion(); }},
      {"bytes",
       [](VyDbDwgFiler& f) {
         uint8_t buffer[17];
         f.readBytes(buffer, 17);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CopyFilerTestFiler filer;
    filer.writePoint2d(VyGePoint2d(1, 2)); // 16 bytes
    filer.rewind();
    EXPECT_EQ(dbObjTestErrorCode([&] { c.read(filer); }), eUnexpectedEndOfFile);
    EXPECT_EQ(filer.tell(), 0);
    EXPECT_EQ(filer.readPoint2d(), VyGePoint2d(1, 2));
  }
  CopyFilerTestFiler filer;
  filer.writeInt64(1);
  filer.writeInt64(2);
  filer.rewind();
  filer.readInt64();
  filer.readInt64();
  EXPECT_EQ(dbObjTestErrorCode([&] { filer.readInt64(); }), eUnexpectedEndOfFile);
  EXPECT_EQ(filer.tell(), 16);
}

TEST(DbCopyFilerTest, StringCountBeyondTheDataFailsBeforeAllocating) {
  CopyFilerTestFiler filer;
  filer.writeInt16(30000); // claims 60,000 bytes
  filer.writeInt16(0x41);
  filer.rewind();
  EXPECT_EQ(dbObjTestErrorCode([&] { filer.readString(); }), eUnexpectedEndOfFile);

  // A long count behind the escape, also beyond the data.
  CopyFilerTestFiler escaped;
  escaped.writeInt16(-1);
  escaped.writeInt32(0x7FFFFFF0);
  escaped.rewind();
  EXPECT_EQ(dbObjTestErrorCode([&] { escaped.readString(); }), eUnexpectedEndOfFile);
}

TEST(DbCopyFilerTest, StringsOfAnyLengthRoundTrip) {
  for (int32_t length : {1, 32767, 32768, 65534, 65535, 70000}) {
    SCOPED_TRACE(length);
    VyString text;
    char16_t* p = text.getBufferSetLength(length);
    for (int32_t i = 0; i < length; ++i)
      p[i] = static_cast<char16_t>(u'a' + i % 26);
    text.releaseBuffer(length);
    CopyFilerTestFiler filer;
    filer.writeString(text);
    filer.writeInt8(7);
    filer.rewind();
    EXPECT_EQ(filer.readString(), text);
    EXPECT_EQ(filer.readInt8(), 7);
  }
}

TEST(DbCopyFilerTest, SeekChecksOriginAndRange) {
  CopyFilerTestFiler filer;
  for (int32_t i = 0; i < 4; ++i)
    filer.writeInt32(i * 10);
  filer.seek(-4, kVyDbSeekFromEnd);
  EXPECT_EQ(filer.readInt32(), 30);
  filer.seek(4, kVyDbSeekFromStart);
  filer.seek(4, kVyDbSeekFromCurrent);
  EXPECT_EQ(filer.readInt32(), 20);
  filer.seek(16, kVyDbSeekFromStart);
  EXPECT_EQ(filer.tell(), 16);

  struct Case {
    int64_t offset;
    int32_t origin;
    VyResult code;
  };
  const Case cases[] = {
      {0, 3, eInvalidInput},
      {0, -1, eInvalidInput},
      {17, kVyDbSeekFromStart, eUnexpectedEndOfFile},
      {1, kVyDbSeekFromEnd, eUnexpectedEndOfFile},
      {-17, kVyDbSeekFromEnd, eUnexpectedEndOfFile},
      {-1, kVyDbSeekFromStart, eUnexpectedEndOfFile},
      {INT64_MIN, kVyDbSeekFromCurrent, eUnexpectedEndOfFile},
      {INT64_MAX, kVyDbSeekFromCurrent, eUnexpectedEndOfFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    filer.seek(8, kVyDbSeekFromStart);
    EXPECT_EQ(dbObjTestErrorCode([&] { filer.seek(c.offset, c.origin); }), c.code);
    EXPECT_EQ(filer.tell(), 8);
  }
}

TEST(DbCopyFilerTest, ValuesCrossPageBoundariesAndPagesAreReused) {
  // Seven-byte pages: every value of eight bytes or more straddles pages.
  VyStaticRxObject<VyDbDwgCopyFiler> filer(7u);
  for (int32_t round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    filer.reset();
    for (int32_t i = 0; i < 200; ++i) {
      filer.writeDouble(i * 0.5 + round);
      filer.writePoint3d(VyGePoint3d(i, -i, round));
      filer.writeString(VyString(u"xyz"));
    }
    filer.rewind();
    for (int32_t i = 0; i < 200; ++i) {
      ASSERT_EQ(filer.readDouble(), i * 0.5 + round);
      ASSERT_EQ(filer.readPoint3d(), VyGePoint3d(i, -i, round));
      ASSERT_EQ(filer.readString(), VyString(u"xyz"));
    }
    EXPECT_EQ(dbObjTestErrorCode([&] { filer.readUInt8(); }), eUnexpectedEndOfFile);
  }
}

TEST(DbCopyFilerTest, AnswersOfTheFilerInterface) {
  CopyFilerTestFiler filer;
  EXPECT_EQ(filer.filerType(), kVyDbCopyFiler);
  int32_t maintenance = 0;
  EXPECT_EQ(filer.dwgVersion(&maintenance), 33);
  EXPECT_EQ(maintenance, 55);
  EXPECT_EQ(filer.controller(), nullptr);
  EXPECT_EQ(filer.database(), nullptr);
  EXPECT_TRUE(filer.tracksReferences());
  EXPECT_FALSE(filer.isPersistentFiler());
  EXPECT_EQ(dbObjTestErrorCode([&] { filer.filerStatus(); }), eNotApplicable);
  EXPECT_EQ(dbObjTestErrorCode([&] { filer.resetFilerStatus(); }), eNotApplicable);
  EXPECT_EQ(dbObjTestErrorCode([&] { filer.setController(nullptr); }), eNotApplicable);
  int db = 0;
  filer.setDatabase(reinterpret_cast<VyDbDatabase*>(&db));
  EXPECT_EQ(filer.database(), reinterpret_cast<VyDbDatabase*>(&db));
}

// ---- Clone filers
// ---------------------------------------------------------------------------------

class DbCloneFilerTest : public DbIdMapTestRuntime {
protected:
  // The queued ids, in queue order.
  static std::vector<VyDbObjectId> queued(VyDbDeepCloneFiler& filer) {
    std::vector<VyDbObjectId> ids;
    filer.rewindQueue();
    VyDbObjectId id;
    for (int guard = 0; guard < 100 && filer.nextQueued(id); ++guard)
      ids.push_back(id);
    return ids;
  }
};

TEST_F(DbCloneFilerTest, DeepCloneFilerFollowsOwnershipOnly) {
  VyStaticRxObject<VyDbIdMappingImpl> map(m_db.get(), m_db.get(), 0, VyDb::kDrcIgnore, false);
  VySmartPtr<VyDbDeepCloneFiler> filer = vyDbCreateDeepCloneFiler(map);
  EXPECT_EQ(filer->filerType(), kVyDbDeepCloneFiler);
  EXPECT_EQ(filer->database(), m_db.get());
  EXPECT_EQ(&filer->idMapping(), static_cast<VyDbIdMapping*>(&map));

  filer->writeHardOwnershipId(m_ids[0]);
  filer->writeSoftOwnershipId(m_ids[1]);
  filer->writeHardPointerId(m_ids[2]);
  filer->writeSoftPointerId(m_ids[3]);
  filer->writeHardOwnershipId(VyDbObjectId());
  // Every id is in the stream, eight bytes each, followed or not.
  EXPECT_EQ(filer->tell(), 40);

  EXPECT_EQ(queued(*filer), (std::vector<VyDbObjectId>{m_ids[0], m_ids[1]}));
  for (int i = 0; i < 2; ++i) {
    VyDbIdPair pair(m_ids[i]);
    ASSERT_TRUE(map.lookup(pair));
    EXPECT_TRUE(pair.value().isNull());
    EXPECT_TRUE(pair.isOwnerXlated());
    EXPECT_FALSE(pair.isCloned());
  }
  for (int i = 2; i < 4; ++i) {
    VyDbIdPair pair(m_ids[i]);
    EXPECT_FALSE(map.lookup(pair));
  }

  filer->rewind();
  EXPECT_EQ(filer->readHardOwnershipId(), m_ids[0]);
  EXPECT_EQ(filer->readSoftOwnershipId(), m_ids[1]);
  EXPECT_EQ(filer->readHardPointerId(), m_ids[2]);
}

TEST_F(DbCloneFilerTest, WblockCloneFilerFollowsHardReferencesAndMarksSoftOwnership) {
  VyStaticRxObject<VyDbIdMappingImpl> map(m_db.get(), m_db.get(), 0, VyDb::kDrcIgnore, false);
  // A hard pointer already stored with the extra flag, but without clone.
  map.addPair(VyDbIdPair(m_ids[2], VyDbObjectId(), false, false, true));
  VySmartPtr<VyDbWblockCloneFiler> filer = vyDbCreateWblockCloneFiler(map);
  EXPECT_EQ(filer->filerType(), kVyDbWblockCloneFiler);

  filer->writeSoftOwnershipId(m_ids[0]);
  filer->writeHardOwnershipId(m_ids[1]);
  filer->writeHardPointerId(m_ids[2]);
  filer->writeSoftPointerId(m_ids[3]);
  EXPECT_EQ(queued(*filer), (std::vector<VyDbObjectId>{m_ids[1], m_ids[2]}));

  VyDbIdPair soft(m_ids[0]);
  ASSERT_TRUE(map.lookup(soft));
  EXPECT_TRUE(soft.isOwnerXlated());
  VyDbIdPair pointer(m_ids[2]);
  ASSERT_TRUE(map.lookup(pointer));
  EXPECT_FALSE(pointer.extraFlag());
  EXPECT_FALSE(pointer.isOwnerXlated());
  VyDbIdPair softPointer(m_ids[3]);
  EXPECT_FALSE(map.lookup(softPointer));
}

TEST_F(DbCloneFilerTest, ReportedReferencesFollowByKind) {
  struct Case {
    bool wblock;
    VyDbReferenceKind kind;
    bool followed;
  };
  const Case cases[] = {
      {false, kVyDbSoftPointerRef, false},  {false, kVyDbHardPointerRef, false},
      {false, kVyDbSoftOwnershipRef, true}, {false, kVyDbHardOwnershipRef, true},
      {true, kVyDbSoftPointerRef, false},   {true, kVyDbHardPointerRef, true},
      {true, kVyDbSoftOwnershipRef, false}, {true, kVyDbHardOwnershipRef, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.wblock << " kind " << c.kind);
    VyStaticRxObject<VyDbIdMappingImpl> map(m_db.get(), m_db.get(), 0, VyDb::kDrcIgnore, false);
    VySmartPtr<VyDbDeepCloneFiler> filer;
    if (c.wblock) {
      VySmartPtr<VyDbWblockCloneFiler> w = vyDbCreateWblockCloneFiler(map);
      filer = VySmartPtr<VyDbDeepCloneFiler>(static_cast<VyDbDeepCloneFiler*>(w.get()));
    } else {
      filer = vyDbCreateDeepCloneFiler(map);
    }
    filer->addReference(m_ids[4], c.kind);
    filer->addReference(VyDbObjectId(), c.kind);
    EXPECT_EQ(filer->dataSize(), 0u);
    EXPECT_EQ(queued(*filer).size(), c.followed ? 1u : 0u);
    VyDbIdPair pair(m_ids[4]);
    EXPECT_EQ(map.lookup(pair), c.followed);
  }
}

TEST_F(DbCloneFilerTest, ErasedAndAlreadyClonedOwnedObjectsAreNotQueued) {
  VyStaticRxObject<VyDbIdMappingImpl> map(m_db.get(), m_db.get(), 0, VyDb::kDrcIgnore, false);
  m_ids[0].stub()->setFlags(VyDbStub::kErased);
  // Already cloned, with its owner translated: left exactly as it is.
  map.addPair(VyDbIdPair(m_ids[1], m_ids[5], true, true, true));
  // Already cloned without the owner mark: not queued, but marked.
  map.addPair(VyDbIdPair(m_ids[2], m_ids[5], true, false, false));
  VySmartPtr<VyDbDeepCloneFiler> filer = vyDbCreateDeepCloneFiler(map);
  filer->writeHardOwnershipId(m_ids[0]);
  filer->writeHardOwnershipId(m_ids[1]);
  filer->writeHardOwnershipId(m_ids[2]);
  EXPECT_EQ(filer->tell(), 24);
  EXPECT_TRUE(queued(*filer).empty());

  VyDbIdPair erased(m_ids[0]);
  EXPECT_FALSE(map.lookup(erased));
  VyDbIdPair done(m_ids[1]);
  ASSERT_TRUE(map.lookup(done));
  EXPECT_TRUE(done.extraFlag());
  EXPECT_EQ(done.value(), m_ids[5]);
  VyDbIdPair marked(m_ids[2]);
  ASSERT_TRUE(map.lookup(marked));
  EXPECT_TRUE(marked.isOwnerXlated());
  EXPECT_TRUE(marked.isCloned());
  EXPECT_EQ(marked.value(), m_ids[5]);
}

TEST_F(DbCloneFilerTest, AnOwnedObjectMetTwiceWithoutCloneIsQueuedTwice) {
  // Its clone operation makes nothing the second time; the queue just lists both meetings.
  VyStaticRxObject<VyDbIdMappingImpl> map(m_db.get(), m_db.get(), 0, VyDb::kDrcIgnore, false);
  VySmartPtr<VyDbDeepCloneFiler> filer = vyDbCreateDeepCloneFiler(map);
  filer->writeHardOwnershipId(m_ids[0]);
  filer->writeSoftOwnershipId(m_ids[0]);
  EXPECT_EQ(queued(*filer), (std::vector<VyDbObjectId>{m_ids[0], m_ids[0]}));
}

TEST_F(DbCloneFilerTest, OwnerIdUpdateFilerSetsTheOwnerOfOwnedReferencesOnly) {
  VyStaticRxObject<OwnerIdUpdateFiler> filer(m_ids[5]);
  EXPECT_EQ(filer.filerType(), kVyDbIdFiler);
  EXPECT_FALSE(filer.tracksReferences());
  filer.writeHardOwnershipId(m_ids[0]);
  filer.writeSoftOwnershipId(m_ids[1]);
  filer.writeHardPointerId(m_ids[2]);
  filer.writeSoftPointerId(m_ids[3]);
  filer.writeHardOwnershipId(VyDbObjectId());
  EXPECT_EQ(m_ids[0].stub()->ownerId(), m_ids[5]);
  EXPECT_EQ(m_ids[1].stub()->ownerId(), m_ids[5]);
  EXPECT_TRUE(m_ids[2].stub()->ownerId().isNull());
  EXPECT_TRUE(m_ids[3].stub()->ownerId().isNull());
}

} // namespace
