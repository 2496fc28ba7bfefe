// The DWG classes section: round trips of proxy and registered classes, the release-dependent
// fields, and damaged sections (numbers out of bounds, truncated data).
#include <gtest/gtest.h>

#include "kit/database/filers/VyBitBuffer.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/filers/VyDwgStream.h"
#include "kit/database/objects/VyDbEntity.h"
#include "kit/database/services/VyDbClassesSection.h"
#include "kit/database/services/VyDbProxyClass.h"
#include "kit/runtime/VyRxDictionary.h"
#include "tests/kit/database/DbFilerTestSupport.h"
#include "tests/kit/database/DbObjectTestSupport.h"

namespace {

class DbClassesSectionStream : public VyDwgStream {
public:
  explicit DbClassesSectionStream(int32_t version) : m_version(version) {}
  int32_t dwgVersion(int32_t* maintenanceOut) const override {
    if (maintenanceOut)
      *maintenanceOut = 0;
    return m_version;
  }

private:
  int32_t m_version;
};
using DbClassesSectionTestStream = VyStaticRxObject<DbClassesSectionStream>;

VySmartPtr<VyProxyClass> dbClassesMakeProxy(const char16_t* name, int32_t itemClassId,
                                            uint32_t flags, int32_t instances) {
  VySmartPtr<VyProxyClass> p = VyProxyClass::newProxyClass();
  p->setClassName(VyString(name));
  p->setDxfName(VyString(u"DXF_") + VyString(name));
  p->setAppName(VyString(u"SomeApp|Product"));
  p->setProxyFlags(flags);
  p->setItemClassId(itemClassId);
  p->setValue(instances);
  p->setDwgVersion(27);
  p->setMaintenanceVersion(12);
  return p;
}

class DbClassesSectionTest : public DbObjTestRuntime {
protected:
  void SetUp() override {
    DbObjTestRuntime::SetUp();
    VyEntityRxInitForClassesTest();
    VyProxyClass::rxInit();
  }
  void TearDown() override {
    VyProxyClass::rxUninit();
    VyDbEntity::rxUninit();
    DbObjTestRuntime::TearDown();
  }
  static void VyEntityRxInitForClassesTest() { VyDbEntity::rxInit(); }

  static VyArray<uint8_t> write(VyDbDatabase* db, int32_t version, uint64_t& bits) {
    DbClassesSectionTestStream s(version);
    s.openWrite();
    vyDbWriteClassesSection(db, &s);
    bits = s.sizeInBits();
    return s.closeWrite();
  }
  static int32_t read(VyDbDatabase* db, const VyArray<uint8_t>& bytes, uint64_t bits,
                      int32_t version, int64_t end = -1) {
    DbClassesSectionTestStream s(version);
    VyBitBuffer buf;
    buf.bytes = bytes;
    buf.bitCount = bits;
    s.openRead(buf);
    return vyDbReadClassesSection(db, &s, end < 0 ? int64_t(bits) : end);
  }
  // A release-13/14 record written field by field.
  static void writeRecord(VyDwgStream& s, int32_t number) {
    s.writeInt16(int16_t(number));
    s.writeInt16(0);
    s.writeString(VyString(u"App"));
    s.writeString(VyString(u"DbClassesOdd"));
    s.writeString(VyString(u"ODD"));
    s.writeBool(true);
    s.writeInt16(499);
  }
};

} // namespace

TEST_F(DbClassesSectionTest, ProxyClassesRoundTripWithTheirStoredFields) {
  for (int32_t version : {19, 21, 23, 25, 27, 33}) {
    SCOPED_TRACE(version);
    VySmartPtr<VyDbDatabase> a = newDatabase();
    a->setDwgClass(500, dbClassesMakeProxy(u"DbClassesThing", 498, 0x8001, 7).get());
    a->setDwgClass(502, dbClassesMakeProxy(u"DbClassesOther", 499, 0x0400, 3).get());
    uint64_t bits = 0;
    const VyArray<uint8_t> bytes = write(a.get(), version, bits);
    VySmartPtr<VyDbDatabase> b = newDatabase();
    EXPECT_EQ(read(b.get(), bytes, bits, version), 2);
    ASSERT_EQ(b->numDwgClasses(), 3u);
    EXPECT_EQ(b->dwgClassAt(1), nullptr);
    const VyProxyClass* thing = VyProxyClass::cast(b->dwgClassAt(0));
    const VyProxyClass* other = VyProxyClass::cast(b->dwgClassAt(2));
    ASSERT_NE(thing, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(thing->proxyClassName(), VyString(u"DbClassesThing"));
    EXPECT_EQ(thing->proxyDxfName(), VyString(u"DXF_DbClassesThing"));
    EXPECT_EQ(thing->proxyAppName(), VyString(u"SomeApp|Product"));
    EXPECT_EQ(thing->itemClassId(), 498);
    EXPECT_EQ(other->itemClassId(), 499);
    // From release 14 on bit 15 of the proxy flags is written as 0.
    EXPECT_EQ(thing->proxyFlagsValue(),
              vyDwgAfter(version, VyDwgRelease::kR13) ? 0x0001u : 0x8001u);
    EXPECT_EQ(other->proxyFlagsValue(), 0x0400u);
    EXPECT_EQ(thing->value(), vyDwgAfter(version, VyDwgRelease::k2000) ? 7 : 1);
    EXPECT_EQ(other->proxyDwgVersion(), vyDwgAfter(version, VyDwgRelease::k2000) ? 27 : 0);
    EXPECT_EQ(other->proxyMaintenanceVersion(), vyDwgAfter(version, VyDwgRelease::k2000) ? 12 : 0);
    // The class dictionary finds them by name.
    EXPECT_EQ(b->classDictionary()->getAt(VyString(u"DbClassesOther")).get(),
              static_cast<const VyRxObject*>(other));
  }
}

TEST_F(DbClassesSectionTest, From2004TheHighestNumberLeadsAndTrailingGapsAreDropped) {
  VySmartPtr<VyDbDatabase> a = newDatabase();
  a->setDwgClass(500, dbClassesMakeProxy(u"DbClassesA", 499, 0, 1).get());
  a->setDwgClass(502, dbClassesMakeProxy(u"DbClassesB", 499, 0, 1).get());
  a->setDwgClass(505, nullptr);
  ASSERT_EQ(a->numDwgClasses(), 6u);
  uint64_t bits = 0;
  const VyArray<uint8_t> bytes = write(a.get(), 25, bits);
  DbClassesSectionTestStream s(25);
  VyBitBuffer buf;
  buf.bytes = bytes;
  buf.bitCount = bits;
  s.openRead(buf);
  EXPECT_EQ(s.readInt32(), 502);
  EXPECT_TRUE(s.readBool());
  EXPECT_EQ(s.readInt16(), 500);
}

TEST_F(DbClassesSectionTest, RegisteredClassesResolveToTheirRecord) {
  VySmartPtr<VyDbDatabase> a = newDatabase();
  a->setDwgClass(500, VyDbEntity::desc());
  uint64_t bits = 0;
  const VyArray<uint8_t> bytes = write(a.get(), 33, bits);
  // Registered: item class 498 for an entity, one instance, not marked as file-only.
  DbClassesSectionTestStream s(33);
  VyBitBuffer buf;
  buf.bytes = bytes;
  buf.bitCount = bits;
  s.openRead(buf);
  EXPECT_EQ(s.readInt32(), 500);
  s.readBool();
  EXPECT_EQ(s.readInt16(), 500);
  s.readInt16();
  s.readString();
  EXPECT_EQ(s.readString(), VyString(u"AcDbEntity"));
  s.readString();
  EXPECT_FALSE(s.readBool());
  EXPECT_EQ(s.readInt16(), 498);
  EXPECT_EQ(s.readInt32(), 1);

  VySmartPtr<VyDbDatabase> b = newDatabase();
  EXPECT_EQ(read(b.get(), bytes, bits, 33), 1);
  EXPECT_EQ(b->dwgClassAt(0), VyDbEntity::desc());
}

TEST_F(DbClassesSectionTest, ClassNumbersOutsideTheBoundNeedRecovery) {
  for (int32_t number : {0, 499, 498, kVyDbLastClassNumber + 1, 40000, 65535}) {
    DbClassesSectionTestStream w(21);
    w.openWrite();
    writeRecord(w, number);
    const uint64_t bits = w.sizeInBits();
    const VyArray<uint8_t> bytes = w.closeWrite();
    VySmartPtr<VyDbDatabase> b = newDatabase();
    EXPECT_EQ(dbFilerErrorCode([&] { read(b.get(), bytes, bits, 21); }), eDwgFileNeedsRecovery)
        << number;
    EXPECT_EQ(b->numDwgClasses(), 0u) << number;
  }
  // The last number in bounds is taken.
  DbClassesSectionTestStream w(21);
  w.openWrite();
  writeRecord(w, kVyDbLastClassNumber);
  const uint64_t bits = w.sizeInBits();
  const VyArray<uint8_t> bytes = w.closeWrite();
  VySmartPtr<VyDbDatabase> b = newDatabase();
  EXPECT_EQ(read(b.get(), bytes, bits, 21), 1);
  EXPECT_EQ(b->numDwgClasses(), uint32_t(kVyDbLastClassNumber - 499));
}

TEST_F(DbClassesSectionTest, AnnouncedHighestNumberIsBoundedAndEndsTheRead) {
  for (int32_t highest : {100000, -1, 0x7FFFFFFF}) {
    DbClassesSectionTestStream w(25);
    w.openWrite();
    w.writeInt32(highest);
    w.writeBool(true);
    const uint64_t bits = w.sizeInBits();
    const VyArray<uint8_t> bytes = w.closeWrite();
    VySmartPtr<VyDbDatabase> b = newDatabase();
    EXPECT_EQ(dbFilerErrorCode([&] { read(b.get(), bytes, bits, 25); }), eDwgFileNeedsRecovery)
        << highest;
  }
  // Records after the announced last one are left alone.
  VySmartPtr<VyDbDatabase> a = newDatabase();
  a->setDwgClass(500, dbClassesMakeProxy(u"DbClassesA", 499, 0, 1).get());
  a->setDwgClass(501, dbClassesMakeProxy(u"DbClassesB", 499, 0, 1).get());
  uint64_t bits = 0;
  VyArray<uint8_t> bytes = write(a.get(), 25, bits);
  // Announce 500 instead of 501.
  DbClassesSectionTestStream w(25);
  w.openWrite();
  w.writeInt32(500);
  w.writeBool(true);
  DbClassesSectionTestStream r(25);
  VyBitBuffer buf;
  buf.bytes = bytes;
  buf.bitCount = bits;
  r.openRead(buf);
  r.readInt32();
  r.readBool();
  VyBitBuffer rest;
  r.readRemainingBits(rest);
  w.writeBits(rest);
  const uint64_t bits2 = w.sizeInBits();
  const VyArray<uint8_t> bytes2 = w.closeWrite();
  VySmartPtr<VyDbDatabase> b = newDatabase();
  EXPECT_EQ(read(b.get(), bytes2, bits2, 25), 1);
  EXPECT_EQ(b->numDwgClasses(), 1u);
}

TEST_F(DbClassesSectionTest, TruncatedSectionFailsWithObjectImproperlyRead) {
  VySmartPtr<VyDbDatabase> a = newDatabase();
  a->setDwgClass(500, dbClassesMakeProxy(u"DbClassesA", 499, 0, 1).get());
  for (int32_t version : {21, 33}) {
    uint64_t bits = 0;
    const VyArray<uint8_t> bytes = write(a.get(), version, bits);
    for (uint64_t keep : {uint64_t(20), bits / 2, bits - 3}) {
      VySmartPtr<VyDbDatabase> b = newDatabase();
      // The caller's end position says more data follows than the buffer holds.
      EXPECT_EQ(dbFilerErrorCode([&] {
                  DbClassesSectionTestStream s(version);
                  VyBitBuffer buf;
                  buf.bytes = bytes;
                  buf.bitCount = keep;
                  s.openRead(buf);
                  vyDbReadClassesSection(b.get(), &s, int64_t(bits));
                }),
                eObjectImproperlyRead)
          << version << " keeping " << keep;
    }
  }
}

TEST_F(DbClassesSectionTest, TheDatabaseClassListRefusesNumbersOutOfBounds) {
  VySmartPtr<VyDbDatabase> db = newDatabase();
  for (int32_t number : {-1, 0, 499, kVyDbLastClassNumber + 1})
    EXPECT_EQ(dbObjTestErrorCode([&] { db->setDwgClass(number, nullptr); }), eInvalidInput)
        << number;
  EXPECT_EQ(dbObjTestErrorCode([&] { db->dwgClassAt(0); }), eInvalidIndex);
}
