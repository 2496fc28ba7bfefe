#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "tests/kit/database/DbFilerTestSupport.h"
#include "kit/runtime/VyCodePage.h"
#include "kit/database/filers/VyDwgMemoryStream.h"
#include "kit/database/filers/VyDwgStream.h"
#include "kit/runtime/VyRxObject.h"

namespace {

constexpr int32_t kDbDwgStreamImproperlyRead = 83;
constexpr int32_t kDbDwgStreamOutOfRange = 145;

// A stream that reports a chosen DWG version, as the file streams of each release do.
class DbDwgStreamOfVersion : public VyDwgStream {
public:
  explicit DbDwgStreamOfVersion(int32_t version) : m_version(version) {}
  int32_t dwgVersion(int32_t* maintenanceOut) const override {
    if (maintenanceOut)
      *maintenanceOut = 0;
    return m_version;
  }

private:
  int32_t m_version;
};

// A stream whose controller would carry the legacy byte-count flag.
class DbDwgStreamLegacyCount : public VyDwgStream {
public:
  int repairs = 0;

protected:
  bool takeLegacyInt64Count() override {
    ++repairs;
    return true;
  }
};

// The in-memory stream: the plain bit encodings, and ids as stub addresses.
using DbDwgTestStream = VyStaticRxObject<VyDwgMemoryStream>;
using DbDwgTestVersionedStream = VyStaticRxObject<DbDwgStreamOfVersion>;
using DbDwgTestLegacyStream = VyStaticRxObject<DbDwgStreamLegacyCount>;

// The bits that a writer leaves in a fresh stream.
std::string dbDwgWrittenBits(const std::function<void(VyDwgStream&)>& write, int32_t version = 33) {
  DbDwgTestVersionedStream s(version);
  s.openWrite();
  write(s);
  const uint64_t size = s.sizeInBits();
  VyArray<uint8_t> bytes = s.closeWrite();
  EXPECT_EQ(bytes.length(), (size + 7) / 8);
  return dbFilerBitString(bytes, size);
}

// A stream reading exactly the given bits.
void dbDwgOpenBits(VyDwgStream& s, const std::string& bits) {
  VyBitBuffer buf;
  buf.bytes = dbFilerBytesFromBits(bits);
  buf.bitCount = bits.size();
  s.openRead(buf);
}

std::string dbDwgDoubleBits(double d) {
  uint64_t b;
  std::memcpy(&b, &d, 8);
  std::string s;
  for (int i = 0; i < 8; ++i)
    s += dbFilerByteBits({uint8_t(b >> (8 * i))});
  return s;
}

struct DbDwgInt16Case {
  int16_t value;
  const char* bits;
};

TEST(DbDwgStreamTest, Int16UsesTheShortestOfItsFourCodes) {
  const DbDwgInt16Case cases[] = {
      {0, "10"},
      {1, "01 00000001"},
      {255, "01 11111111"},
      {256, "11"},
      {257, "00 00000001 00000001"},
      {-1, "00 11111111 11111111"},
      {0x1234, "00 00110100 00010010"},
  };
  for (const auto& c : cases) {
    const std::string bits = dbDwgWrittenBits([&](VyDwgStream& s) { s.writeInt16(c.value); });
    EXPECT_EQ(bits, dbFilerBits(c.bits)) << c.value;
    DbDwgTestStream r;
    dbDwgOpenBits(r, bits);
    EXPECT_EQ(r.readInt16(), c.value);
    EXPECT_TRUE(r.isAtEnd());
  }
}

TEST(DbDwgStreamTest, Int32WritesNegativeAndLargeValuesAsFourRawBytes) {
  const struct {
    int32_t value;
    std::string bits;
  } cases[] = {
      {0, "10"},
      {200, dbFilerBits("01 11001000")},
      {255, dbFilerBits("01 11111111")},
      {256, "00" + dbFilerByteBits({0x00, 0x01, 0x00, 0x00})},
      {-1, "00" + dbFilerByteBits({0xFF, 0xFF, 0xFF, 0xFF})},
      {0x12345678, "00" + dbFilerByteBits({0x78, 0x56, 0x34, 0x12})},
  };
  for (const auto& c : cases) {
    const std::string bits = dbDwgWrittenBits([&](VyDwgStream& s) { s.writeInt32(c.value); });
    EXPECT_EQ(bits, c.bits) << c.value;
    DbDwgTestStream r;
    dbDwgOpenBits(r, bits);
    EXPECT_EQ(r.readInt32(), c.value);
  }
  DbDwgTestStream bad;
  dbDwgOpenBits(bad, "11" + dbFilerByteBits({1, 2, 3, 4}));
  EXPECT_EQ(dbFilerErrorCode([&] { bad.readInt32(); }), kDbDwgStreamImproperlyRead);
}

TEST(DbDwgStreamTest, Int64CountsItsSignificantBytesAndWritesEightForSevenOrMore) {
  const struct {
    int64_t value;
    std::string bits;
  } cases[] = {
      {0, "000"},
      {0x1234, "010" + dbFilerByteBits({0x34, 0x12})},
      {int64_t(1) << 48, "111" + dbFilerByteBits({0, 0, 0, 0, 0, 0, 1, 0})},
      {-1, "111" + dbFilerByteBits({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},
      {int64_t(0x0102030405), "101" + dbFilerByteBits({5, 4, 3, 2, 1})},
  };
  for (const auto& c : cases) {
    const std::string bits = dbDwgWrittenBits([&](VyDwgStream& s) { s.writeInt64(c.value); });
    EXPECT_EQ(bits, c.bits) << c.value;
    DbDwgTestStream r;
    dbDwgOpenBits(r, bits);
    EXPECT_EQ(r.readInt64(), c.value);
    EXPECT_TRUE(r.isAtEnd());
  }
}

TEST(DbDwgStreamTest, Int64CountSevenMeansSevenBytesOnlyUnderTheLegacyFlag) {
  // Count 7, seven bytes of value, then a marker byte 0xA5.
  const std::string bits = "111" + dbFilerByteBits({1, 2, 3, 4, 5, 6, 7, 0xA5});
  DbDwgTestLegacyStream legacy;
  dbDwgOpenBits(legacy, bits);
  EXPECT_EQ(legacy.readInt64(), int64_t(0x07060504030201));
  EXPECT_EQ(legacy.readRawByte(), 0xA5);
  EXPECT_EQ(legacy.repairs, 1);

  DbDwgTestStream plain;
  dbDwgOpenBits(plain, bits);
  EXPECT_EQ(plain.readInt64(), int64_t(0xA507060504030201));
}

TEST(DbDwgStreamTest, HandleReferencesDropLeadingZeroBytes) {
  EXPECT_EQ(dbDwgWrittenBits([](VyDwgStream& s) { s.writeHandleReference(4, VyDbHandle(0)); }),
            dbFilerByteBits({0x40}));
  EXPECT_EQ(dbDwgWrittenBits([](VyDwgStream& s) { s.writeHandleReference(5, VyDbHandle(0x1234)); }),
            dbFilerByteBits({0x52, 0x12, 0x34}));
  const uint64_t big = 0xFEDCBA9876543210ull;
  const std::string bits =
      dbDwgWrittenBits([&](VyDwgStream& s) { s.writeHandleReference(3, VyDbHandle(big)); });
  EXPECT_EQ(bits, dbFilerByteBits({0x38, 0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10}));
  DbDwgTestStream r;
  dbDwgOpenBits(r, bits);
  int32_t code = -1;
  EXPECT_EQ(r.readHandleReference(&code).value(), big);
  EXPECT_EQ(code, 3);

  // The DB handle writer uses code 0; its reader ignores the code.
  EXPECT_EQ(dbDwgWrittenBits([](VyDwgStream& s) { s.writeDbHandle(VyDbHandle(0xAB)); }),
            dbFilerByteBits({0x01, 0xAB}));
  DbDwgTestStream h;
  dbDwgOpenBits(h, dbFilerByteBits({0x52, 0x12, 0x34}));
  EXPECT_EQ(h.readDbHandle().value(), 0x1234u);
}

TEST(DbDwgStreamTest, HandleReferenceOfMoreThanEightBytesOrShortDataFails) {
  DbDwgTestStream tooLong;
  dbDwgOpenBits(tooLong, dbFilerByteBits({0x49, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(dbFilerErrorCode([&] { tooLong.readDbHandle(); }), kDbDwgStreamImproperlyRead);
  DbDwgTestStream cut;
  dbDwgOpenBits(cut, dbFilerByteBits({0x54, 1, 2}));
  EXPECT_EQ(dbFilerErrorCode([&] { cut.readDbHandle(); }), kDbDwgStreamImproperlyRead);
}

TEST(DbDwgStreamTest, DoublesUseCodesForZeroAndOne) {
  EXPECT_EQ(dbDwgWrittenBits([](VyDwgStream& s) { s.writeDouble(0.0); }), "10");
  EXPECT_EQ(dbDwgWrittenBits([](VyDwgStream& s) { s.writeDouble(-0.0); }), "10");
  EXPECT_EQ(dbDwgWrittenBits([](VyDwgStream& s) { s.writeDouble(1.0); }), "01");
  EXPECT_EQ(dbDwgWrittenBits([](VyDwgStream& s) { s.writeDouble(2.5); }),
            "00" + dbFilerByteBits({0, 0, 0, 0, 0, 0, 0x04, 0x40}));

  DbDwgTestStream r;
  dbDwgOpenBits(r, dbDwgWrittenBits([](VyDwgStream& s) {
                  s.writeDouble(-0.0);
                  s.writeDouble(-123.456);
                }));
  const double z = r.readDouble();
  EXPECT_EQ(z, 0.0);
  EXPECT_FALSE(std::signbit(z));
  EXPECT_EQ(r.readDouble(), -123.456);

  DbDwgTestStream bad;
  dbDwgOpenBits(bad, "11" + dbDwgDoubleBits(3.0));
  EXPECT_EQ(dbFilerErrorCode([&] { bad.readDouble(); }), kDbDwgStreamImproperlyRead);
}

TEST(DbDwgStreamTest, StoredDoublesWithExponentAllZerosOrOnesReadAsZero) {
  const double specials[] = {std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::denorm_min(), -4.9e-320};
  for (double d : specials) {
    DbDwgTestStream r;
    dbDwgOpenBits(r, dbDwgWrittenBits([&](VyDwgStream& s) {
                    s.writeRawDouble(d);
                    s.writeDouble(d);
                    s.writePoint3d(VyGePoint3d(d, 1.5, d));
                  }));
    EXPECT_EQ(r.readRawDouble(), 0.0) << d;
    EXPECT_EQ(r.readDouble(), 0.0) << d;
    const VyGePoint3d p = r.readPoint3d();
    EXPECT_EQ(p.x, 0.0);
    EXPECT_EQ(p.y, 1.5);
    EXPECT_EQ(p.z, 0.0);
  }
}

TEST(DbDwgStreamTest, PointAndVectorCoordinatesAreClampedOnReading) {
  DbDwgTestStream r;
  dbDwgOpenBits(r, dbDwgWrittenBits([](VyDwgStream& s) {
                  s.writePoint3d(VyGePoint3d(1e300, -1e300, 5.0));
                  s.writeVector3d(VyGeVector3d(-2e100, 1e100, -1e100));
                  s.writePoint2d(VyGePoint2d(1e101, -7.0));
                  s.writeVector2d(VyGeVector2d(3.0, -1e200));
                }));
  const VyGePoint3d p = r.readPoint3d();
  EXPECT_EQ(p.x, 1e100);
  EXPECT_EQ(p.y, -1e100);
  EXPECT_EQ(p.z, 5.0);
  const VyGeVector3d v = r.readVector3d();
  EXPECT_EQ(v.x, -1e100);
  EXPECT_EQ(v.y, 1e100);
  EXPECT_EQ(v.z, -1e100);
  const VyGePoint2d p2 = r.readPoint2d();
  EXPECT_EQ(p2.x, 1e100);
  EXPECT_EQ(p2.y, -7.0);
  const VyGeVector2d v2 = r.readVector2d();
  EXPECT_EQ(v2.x, 3.0);
  EXPECT_EQ(v2.y, -1e100);
  EXPECT_TRUE(r.isAtEnd());
}

TEST(DbDwgStreamTest, TwoDimensionalValuesAreRawAndThreeDimensionalAreCoded) {
  EXPECT_EQ(dbDwgWrittenBits([](VyDwgStream& s) { s.writePoint2d(VyGePoint2d(0.0, 1.0)); }),
            dbDwgDoubleBits(0.0) + dbDwgDoubleBits(1.0));
  EXPECT_EQ(dbDwgWrittenBits([](VyDwgStream& s) { s.writeVector3d(VyGeVector3d(0, 1, 2)); }),
            "10"
            "01"
            "00" +
                dbDwgDoubleBits(2.0));
  DbDwgTestStream r;
  dbDwgOpenBits(
      r, dbDwgWrittenBits([](VyDwgStream& s) { s.writeScale3d(VyGeScale3d(2.0, 1.0, -0.5)); }));
  const VyGeScale3d sc = r.readScale3d();
  EXPECT_EQ(sc.sx, 2.0);
  EXPECT_EQ(sc.sy, 1.0);
  EXPECT_EQ(sc.sz, -0.5);
}

struct DbDwgCompactCase {
  int32_t version;
  VyGeVector3d extrusion;
  std::string bits;
  VyGeVector3d readBack;
};

TEST(DbDwgStreamTest, ExtrusionHasACompactFormFromVersion22) {
  const std::string minusOne = "00" + dbDwgDoubleBits(-1.0);
  const DbDwgCompactCase cases[] = {
      {33, {0, 0, 1}, "1", {0, 0, 1}},
      {22, {0, 0, 1}, "1", {0, 0, 1}},
      {33,
       {0, 0, -2},
       "0"
       "10"
       "10" +
           minusOne,
       {0, 0, -1}},
      {33,
       {0, 0, 0.5},
       "0"
       "10"
       "10"
       "01",
       {0, 0, 1}},
      {33,
       {1, 0, 0},
       "0"
       "01"
       "10"
       "10",
       {1, 0, 0}},
      {21,
       {0, 0, 1},
       "10"
       "10"
       "01",
       {0, 0, 1}},
      {21,
       {0, 0, -2},
       "10"
       "10" +
           minusOne,
       {0, 0, -1}},
      {19,
       {0, 0, 0},
       "10"
       "10" +
           minusOne,
       {0, 0, -1}},
  };
  for (const auto& c : cases) {
    const std::string bits =
        dbDwgWrittenBits([&](VyDwgStream& s) { s.writeExtrusion(c.extrusion); }, c.version);
    EXPECT_EQ(bits, c.bits) << c.version << " " << c.extrusion.z;
    DbDwgTestVersionedStream r(c.version);
    dbDwgOpenBits(r, bits);
    const VyGeVector3d v = r.readExtrusion();
    EXPECT_EQ(v.x, c.readBack.x);
    EXPECT_EQ(v.y, c.readBack.y);
    EXPECT_EQ(v.z, c.readBack.z);
    EXPECT_TRUE(r.isAtEnd());
  }
  // Data of an older writer with a zero extrusion reads as an axis.
  DbDwgTestVersionedStream old(21);
  dbDwgOpenBits(old, "10"
                     "10"
                     "10");
  EXPECT_EQ(old.readExtrusion().z, -1.0);
}

TEST(DbDwgStreamTest, ThicknessHasACompactFormFromVersion22) {
  const struct {
    int32_t version;
    double value;
    std::string bits;
    double readBack;
  } cases[] = {
      {33, 1e-11, "1", 0.0},
      {33, -1e-10, "1", 0.0},
      {33, 0.0, "1", 0.0},
      {33, 2.0,
       "0"
       "00" +
           dbDwgDoubleBits(2.0),
       2.0},
      {33, 1.0,
       "0"
       "01",
       1.0},
      {21, 0.0, "10", 0.0},
      {21, 1e-11, "00" + dbDwgDoubleBits(1e-11), 1e-11},
  };
  for (const auto& c : cases) {
    const std::string bits =
        dbDwgWrittenBits([&](VyDwgStream& s) { s.writeThickness(c.value); }, c.version);
    EXPECT_EQ(bits, c.bits) << c.version << " " << c.value;
    DbDwgTestVersionedStream r(c.version);
    dbDwgOpenBits(r, bits);
    EXPECT_EQ(r.readThickness(), c.readBack);
  }
}

TEST(DbDwgStreamTest, TextIsACountedRunOfCodePageBytes) {
  EXPECT_EQ(dbDwgWrittenBits([](VyDwgStream& s) { s.writeString(VyString()); }), "10");
  EXPECT_EQ(dbDwgWrittenBits([](VyDwgStream& s) { s.writeString(VyString(u"AB")); }),
            dbFilerBits("01 00000010") + dbFilerByteBits({'A', 'B'}));
  // Windows-1252 by default: e-acute is one byte.
  EXPECT_EQ(dbDwgWrittenBits([](VyDwgStream& s) { s.writeString(VyString(u"\u00e9")); }),
            dbFilerBits("01 00000001") + dbFilerByteBits({0xE9}));

  DbDwgTestStream r;
  dbDwgOpenBits(r, dbDwgWrittenBits([](VyDwgStream& s) {
                  s.writeBool(true); // the text starts off a byte boundary
                  s.writeString(VyString(u"Caf\u00e9 \u20ac"));
                  s.writeString(VyString());
                }));
  EXPECT_TRUE(r.readBool());
  EXPECT_EQ(r.readString().compare(u"Caf\u00e9 \u20ac"), 0);
  EXPECT_TRUE(r.readString().isEmpty());
  EXPECT_TRUE(r.isAtEnd());
}

TEST(DbDwgStreamTest, TextUsesTheStreamCodePageNotTheProcessOne) {
  const VyCodePageId cyrillic = 29; // Windows-1251
  const VyCodePageId savedAnsi = vyAnsiCodePage();
  ASSERT_TRUE(vySetAnsiCodePage(cyrillic));
  // The process code page is 1251 now; the stream still writes 1252.
  const std::string bits =
      dbDwgWrittenBits([](VyDwgStream& s) { s.writeString(VyString(u"\u00c6")); });
  vySetAnsiCodePage(savedAnsi);
  EXPECT_EQ(bits, dbFilerBits("01 00000001") + dbFilerByteBits({0xC6}));

  DbDwgTestStream w;
  w.setCodePage(cyrillic);
  w.openWrite();
  w.writeString(VyString(u"\u0416")); // Cyrillic Zhe is 0xC6 in 1251
  VyArray<uint8_t> bytes = w.closeWrite();
  EXPECT_EQ(dbFilerBitString(bytes, 18), bits);

  DbDwgTestStream asCyrillic;
  asCyrillic.setCodePage(cyrillic);
  asCyrillic.openReadBytes(bytes);
  EXPECT_EQ(asCyrillic.readString().compare(u"\u0416"), 0);
  DbDwgTestStream asWestern;
  asWestern.openReadBytes(bytes);
  EXPECT_EQ(asWestern.readString().compare(u"\u00c6"), 0);
}

TEST(DbDwgStreamTest, TextLosesOneTrailingZeroByte) {
  DbDwgTestStream r;
  dbDwgOpenBits(r, dbFilerBits("01 00000011") + dbFilerByteBits({'A', 'B', 0}) +
                       dbFilerBits("01 00000001") + dbFilerByteBits({0}));
  EXPECT_EQ(r.readString().compare(u"AB"), 0);
  EXPECT_TRUE(r.readString().isEmpty());
  EXPECT_TRUE(r.isAtEnd());
}

TEST(DbDwgStreamTest, TextCountBeyondTheDataFailsWithoutReading) {
  DbDwgTestStream r;
  // 65535 bytes announced, three present.
  dbDwgOpenBits(r, dbFilerBits("00 11111111 11111111") + dbFilerByteBits({'A', 'B', 'C'}));
  EXPECT_EQ(dbFilerErrorCode([&] { r.readString(); }), kDbDwgStreamImproperlyRead);
}

TEST(DbDwgStreamTest, TextLongerThanASixteenBitCountIsRefused) {
  DbDwgTestStream w;
  w.openWrite();
  const VyString longText(70000, u'x');
  EXPECT_EQ(dbFilerErrorCode([&] { w.writeString(longText); }), eInvalidInput);
  EXPECT_EQ(w.sizeInBits(), 0u);
  const VyString longest(65535, u'y');
  w.writeString(longest);
  w.seek(0, kVyDbSeekFromStart);
  EXPECT_EQ(w.readString().length(), 65535);
}

TEST(DbDwgStreamTest, ObjectIdsCarryTheirKindAndAnEightByteAddress) {
  alignas(16) static char stubs[4][16];
  auto stubAt = [](int i) { return reinterpret_cast<VyDbStub*>(stubs[i]); };
  DbDwgTestStream w;
  w.openWrite();
  w.writeSoftPointerId(VyDbObjectId(stubAt(0)));
  w.writeHardPointerId(VyDbObjectId(stubAt(1)));
  w.writeSoftOwnershipId(VyDbObjectId(stubAt(2)));
  w.writeHardOwnershipId(VyDbObjectId(stubAt(3)));
  w.writeHardPointerId(VyDbObjectId());
  EXPECT_EQ(w.sizeInBits(), 5u * 66u);
  VyArray<uint8_t> bytes = w.closeWrite();
  const std::string bits = dbFilerBitString(bytes, 66);
  EXPECT_EQ(bits.substr(0, 2), "00");
  const uint64_t address = reinterpret_cast<uintptr_t>(stubAt(0));
  std::string addressBits;
  for (int i = 0; i < 8; ++i)
    addressBits += dbFilerByteBits({uint8_t(address >> (8 * i))});
  EXPECT_EQ(bits.substr(2), addressBits);

  DbDwgTestStream r;
  r.openReadBytes(bytes);
  for (int i = 0; i < 4; ++i) {
    int32_t kind = -1;
    EXPECT_EQ(r.readIdWithKind(&kind).stub(), stubAt(i));
    EXPECT_EQ(kind, i);
  }
  EXPECT_TRUE(r.readSoftOwnershipId().isNull());
}

TEST(DbDwgStreamTest, RawValuesStartAtAnyBit) {
  EXPECT_EQ(dbDwgWrittenBits([](VyDwgStream& s) {
              s.writeBool(true);
              s.writeRawByte(0xAB);
              s.writeRawInt16(0x1234);
              s.writeRawInt32(-2);
            }),
            "1" + dbFilerByteBits({0xAB, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF}));
  DbDwgTestStream w;
  w.openWrite();
  w.writeTwoBits(2);
  w.writeRawByte(0xFF);
  w.writeThreeBits(5);
  VyArray<uint8_t> bytes = w.closeWrite();
  ASSERT_EQ(bytes.length(), 2u);
  EXPECT_EQ(bytes[0], 0xBF); // 10 111111
  EXPECT_EQ(bytes[1], 0xE8); // 11 101 and the unused bits cleared
  DbDwgTestStream r;
  r.openReadBytes(bytes);
  EXPECT_EQ(r.readTwoBits(), 2);
  EXPECT_EQ(r.readRawByte(), 0xFF);
  EXPECT_EQ(r.readThreeBits(), 5);
}

TEST(DbDwgStreamTest, EveryReaderFailsCleanlyAtTheEndOfTheData) {
  const std::function<void(VyDwgStream&)> readers[] = {
      [](VyDwgStream& s) { s.readBool(); },
      [](VyDwgStream& s) { s.readInt8(); },
      [](VyDwgStream& s) { s.readUInt8(); },
      [](VyDwgStream& s) { s.readInt16(); },
      [](VyDwgStream& s) { s.readInt32(); },
      [](VyDwgStream& s) { s.readInt64(); },
      [](VyDwgStream& s) { s.readRawInt32(); },
      [](VyDwgStream& s) { s.readDouble(); },
      [](VyDwgStream& s) { s.readRawDouble(); },
      [](VyDwgStream& s) { s.readDbHandle(); },
      [](VyDwgStream& s) { s.readHardPointerId(); },
      [](VyDwgStream& s) { s.readPoint2d(); },
      [](VyDwgStream& s) { s.readPoint3d(); },
      [](VyDwgStream& s) { s.readVector3d(); },
      [](VyDwgStream& s) { s.readScale3d(); },
      [](VyDwgStream& s) { s.readThickness(); },
      [](VyDwgStream& s) { s.readExtrusion(); },
      [](VyDwgStream& s) { s.readString(); },
      [](VyDwgStream& s) {
        uint8_t b[2];
        s.readBytes(b, 2);
      },
      [](VyDwgStream& s) { s.readDoubleWithDefault(1.0); },
      [](VyDwgStream& s) {
        VyGePoint3d a, b;
        s.readLinePoints(a, b);
      },
      [](VyDwgStream& s) { s.advanceBit(); },
  };
  // Each case: an empty stream, and the first bits of a longer field cut off.
  const std::string truncated[] = {"", "0", "00", "00" + dbFilerByteBits({1})};
  for (const auto& read : readers) {
    for (const std::string& bits : truncated) {
      DbDwgTestStream r;
      dbDwgOpenBits(r, bits);
      const int32_t code = dbFilerErrorCode([&] { read(r); });
      // Short data may still hold a complete small field; never anything but 83 otherwise.
      if (code != -1) {
        EXPECT_EQ(code, kDbDwgStreamImproperlyRead);
      }
      EXPECT_LE(r.bitPosition(), r.sizeInBits());
    }
    DbDwgTestStream empty;
    EXPECT_EQ(dbFilerErrorCode([&] { read(empty); }), kDbDwgStreamImproperlyRead);
  }
  DbDwgTestStream one;
  dbDwgOpenBits(one, "1");
  EXPECT_TRUE(one.readBool());
  EXPECT_EQ(dbFilerErrorCode([&] { one.readBool(); }), kDbDwgStreamImproperlyRead);
}

TEST(DbDwgStreamTest, BitCountBeyondTheBytesHeldIsCutToThem) {
  VyBitBuffer buf;
  buf.bytes = VyArray<uint8_t>{0x12, 0x34};
  buf.bitCount = 1000000;
  DbDwgTestStream r;
  r.openRead(buf);
  EXPECT_EQ(r.sizeInBits(), 16u);
  EXPECT_EQ(r.readRawInt16(), 0x3412);
  EXPECT_EQ(dbFilerErrorCode([&] { r.readBool(); }), kDbDwgStreamImproperlyRead);
  uint8_t sink[4];
  r.seek(0, kVyDbSeekFromStart);
  EXPECT_EQ(dbFilerErrorCode([&] { r.readBytes(sink, 0xFFFFFFFFu); }), kDbDwgStreamImproperlyRead);
}

TEST(DbDwgStreamTest, SeekStaysWithinTheData) {
  DbDwgTestStream r;
  r.openReadBytes(VyArray<uint8_t>{0xF0, 0x0F});
  r.seek(16, kVyDbSeekFromStart);
  EXPECT_TRUE(r.isAtEnd());
  EXPECT_EQ(r.tell(), 16);
  r.seek(-12, kVyDbSeekFromEnd);
  EXPECT_EQ(r.bitPosition(), 4u);
  r.seek(3, kVyDbSeekFromCurrent);
  EXPECT_EQ(r.bitPosition(), 7u);
  EXPECT_EQ(dbFilerErrorCode([&] { r.seek(17, kVyDbSeekFromStart); }), kDbDwgStreamOutOfRange);
  EXPECT_EQ(dbFilerErrorCode([&] { r.seek(-8, kVyDbSeekFromCurrent); }), kDbDwgStreamOutOfRange);
  EXPECT_EQ(dbFilerErrorCode([&] { r.seek(INT64_MAX, kVyDbSeekFromEnd); }), kDbDwgStreamOutOfRange);
  EXPECT_EQ(r.bitPosition(), 7u);
  EXPECT_EQ(dbFilerErrorCode([&] { r.seek(0, 3); }), eInvalidInput);
}

TEST(DbDwgStreamTest, WritingOverEarlierBitsKeepsTheSizeAndTheOtherBits) {
  DbDwgTestStream w;
  w.openWrite();
  w.writeRawByte(0xFF);
  w.writeRawByte(0x00);
  w.seek(2, kVyDbSeekFromStart);
  w.writeBool(false);
  w.writeRawByte(0x0F); // covers bits 3 to 10
  EXPECT_EQ(w.sizeInBits(), 16u);
  EXPECT_EQ(w.bitPosition(), 11u);
  VyArray<uint8_t> bytes = w.closeWrite();
  ASSERT_EQ(bytes.length(), 2u);
  EXPECT_EQ(bytes[0], 0xC1); // 110 00001
  EXPECT_EQ(bytes[1], 0xE0); // 111 00000
  EXPECT_FALSE(w.isWriteMode());
  EXPECT_TRUE(w.closeWrite().isEmpty());
}

TEST(DbDwgStreamTest, WriteBufferGrowsFromItsFirstPages) {
  DbDwgTestStream w;
  w.openWrite();
  std::string big(10000, '\0');
  for (size_t i = 0; i < big.size(); ++i)
    big[i] = char(i * 7);
  w.writeBool(true);
  w.writeBytes(big.data(), uint32_t(big.size()));
  for (int i = 0; i < 5000; ++i)
    w.writeInt16(int16_t(i * 13));
  const uint64_t size = w.sizeInBits();
  VyArray<uint8_t> bytes = w.closeWrite();
  EXPECT_EQ(bytes.length(), (size + 7) / 8);

  DbDwgTestStream r;
  r.openReadBytes(bytes);
  EXPECT_TRUE(r.readBool());
  std::string back(big.size(), '\0');
  r.readBytes(back.data(), uint32_t(back.size()));
  EXPECT_EQ(back, big);
  for (int i = 0; i < 5000; ++i)
    ASSERT_EQ(r.readInt16(), int16_t(i * 13));
}

TEST(DbDwgStreamTest, WritingLeavesASharedArrayItWasGivenUntouched) {
  VyArray<uint8_t> original{0x11, 0x22, 0x33};
  VyArray<uint8_t> shared = original;
  DbDwgTestStream w;
  w.openWrite(shared);
  w.writeRawByte(0xAA);
  VyArray<uint8_t> out = w.closeWrite();
  ASSERT_EQ(out.length(), 1u);
  EXPECT_EQ(out[0], 0xAA);
  EXPECT_EQ(original[0], 0x11);
  EXPECT_EQ(original.length(), 3u);
}

TEST(DbDwgStreamTest, ReadOnlyStreamRefusesWrites) {
  DbDwgTestStream r;
  r.openReadBytes(VyArray<uint8_t>{1});
  EXPECT_EQ(dbFilerErrorCode([&] { r.writeBool(true); }), eNotApplicable);
  DbDwgTestStream closed;
  EXPECT_EQ(dbFilerErrorCode([&] { closed.writeInt16(5); }), eNotApplicable);
}

TEST(DbDwgStreamTest, RemainingBitsComeBackLeftAligned) {
  DbDwgTestStream r;
  r.openReadBytes(VyArray<uint8_t>{0xAB, 0xCD});
  r.seek(13, kVyDbSeekFromStart);
  VyBitBuffer out;
  EXPECT_EQ(r.readRemainingBits(out), 3u);
  EXPECT_EQ(out.bitCount, 3u);
  ASSERT_EQ(out.bytes.length(), 1u);
  EXPECT_EQ(out.bytes[0], 0xA0); // the last three bits of 0xCD: 101
  EXPECT_TRUE(r.isAtEnd());

  r.seek(3, kVyDbSeekFromStart);
  EXPECT_EQ(r.readRemainingBits(out), 13u);
  ASSERT_EQ(out.bytes.length(), 2u);
  EXPECT_EQ(out.bytes[0], 0x5E); // 01011110
  EXPECT_EQ(out.bytes[1], 0x68); // 01101 000
}

// A view is bounded by what the bit positions can count, a copy of the rest by what a byte
// array holds; beyond either the call fails and leaves the stream as it was. The large views
// below are never read: each refusal comes before a byte is touched.
TEST(DbDwgStreamTest, ViewsAndRemainingBitsStayWithinTheirBounds) {
  static const uint8_t data[2] = {0xAB, 0xCD};
  const uint64_t mostViewBytes = uint64_t(INT64_MAX) / 8;
  DbDwgTestStream r;
  r.openReadView(data, 2, 16);
  r.seek(3, kVyDbSeekFromStart);
  for (uint64_t bytes : {mostViewBytes + 1, uint64_t(1) << 62, UINT64_MAX}) {
    EXPECT_EQ(dbFilerErrorCode([&] { r.openReadView(data, bytes, UINT64_MAX); }), eInvalidInput)
        << bytes;
    EXPECT_EQ(r.sizeInBits(), 16u);
    EXPECT_EQ(r.tell(), 3);
  }
  r.openReadView(data, mostViewBytes, UINT64_MAX);
  EXPECT_EQ(r.sizeInBits(), mostViewBytes * 8);

  const uint64_t mostArrayBits = uint64_t(UINT32_MAX) * 8;
  for (uint64_t remaining :
       {mostArrayBits + 1, mostArrayBits + 8, uint64_t(INT64_MAX & ~int64_t(7))}) {
    r.seek(-int64_t(remaining), kVyDbSeekFromEnd);
    VyBitBuffer out;
    out.bitCount = 5;
    EXPECT_EQ(dbFilerErrorCode([&] { r.readRemainingBits(out); }), eOutOfMemory) << remaining;
    EXPECT_EQ(r.sizeInBits() - r.bitPosition(), remaining);
    EXPECT_EQ(out.bitCount, 5u);
  }
  r.seek(0, kVyDbSeekFromEnd);
  VyBitBuffer none;
  EXPECT_EQ(r.readRemainingBits(none), 0u);
  EXPECT_EQ(none.bytes.length(), 0u);
}

TEST(DbDwgStreamTest, WriteBitsAppendsExactlyTheBitCount) {
  VyBitBuffer bits;
  bits.bytes = VyArray<uint8_t>{0xF0, 0xFF};
  bits.bitCount = 11;
  EXPECT_EQ(dbDwgWrittenBits([&](VyDwgStream& s) {
              s.writeBool(false);
              s.writeBits(bits);
              s.writeBool(false);
            }),
            dbFilerBits("0 11110000 111 0"));
  VyBitBuffer lying;
  lying.bytes = VyArray<uint8_t>{0xFF};
  lying.bitCount = 9;
  DbDwgTestStream w;
  w.openWrite();
  EXPECT_EQ(dbFilerErrorCode([&] { w.writeBits(lying); }), eInvalidIndex);
}

TEST(DbDwgStreamTest, DoubleWithDefaultSendsOnlyTheBitsThatDiffer) {
  const double def = 12.5;
  uint64_t defBits;
  std::memcpy(&defBits, &def, 8);
  auto withBits = [](uint64_t b) {
    double d;
    std::memcpy(&d, &b, 8);
    return d;
  };
  const double low = withBits(defBits ^ 0x00000000DEADBEEFull);
  const double mid = withBits(defBits ^ 0x0000123400000001ull);
  const double far = -3.75;
  auto le = [](uint64_t v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
      s += dbFilerByteBits({uint8_t(v >> (8 * i))});
    return s;
  };
  const struct {
    double value;
    std::string bits;
  } cases[] = {
      {def, "00"},
      {low, "01" + le(defBits ^ 0xDEADBEEFull, 4)},
      {mid, "10" + le((defBits ^ 0x0000123400000001ull) >> 32, 2) +
                le(defBits ^ 0x0000123400000001ull, 4)},
      {far, "11" + dbDwgDoubleBits(far)},
  };
  for (const auto& c : cases) {
    const std::string bits =
        dbDwgWrittenBits([&](VyDwgStream& s) { s.writeDoubleWithDefault(c.value, def); });
    EXPECT_EQ(bits, c.bits) << c.value;
    DbDwgTestStream r;
    dbDwgOpenBits(r, bits);
    EXPECT_EQ(r.readDoubleWithDefault(def), c.value);
    EXPECT_TRUE(r.isAtEnd());
  }
  // A pattern built on an infinite default reads as 0.
  DbDwgTestStream r;
  dbDwgOpenBits(r, "01" + le(1, 4));
  EXPECT_EQ(r.readDoubleWithDefault(std::numeric_limits<double>::infinity()), 0.0);
}

TEST(DbDwgStreamTest, LinePointsLeaveOutZeroHeights) {
  const VyGePoint3d a(1.5, -2.0, 0.0), b(1.5, 7.0, 0.0);
  const std::string flat = dbDwgWrittenBits([&](VyDwgStream& s) { s.writeLinePoints(a, b); });
  EXPECT_EQ(flat, "1" + dbDwgDoubleBits(1.5) + "00" + dbDwgDoubleBits(-2.0) + "11" +
                      dbDwgDoubleBits(7.0));
  DbDwgTestStream r;
  dbDwgOpenBits(r, flat);
  VyGePoint3d s, e;
  r.readLinePoints(s, e);
  EXPECT_EQ(s.x, 1.5);
  EXPECT_EQ(s.y, -2.0);
  EXPECT_EQ(e.y, 7.0);
  EXPECT_EQ(e.z, 0.0);

  const VyGePoint3d c(0.0, 0.0, 3.0), d(1e300, 0.0, 3.0);
  DbDwgTestStream r2;
  dbDwgOpenBits(r2, dbDwgWrittenBits([&](VyDwgStream& st) {
                  st.writeLinePoints(c, d);
                  st.writePoint3dWithDefault(VyGePoint3d(1, 2, 3), VyGePoint3d(1, 2, 4));
                }));
  r2.readLinePoints(s, e);
  EXPECT_EQ(s.z, 3.0);
  EXPECT_EQ(e.z, 3.0);
  EXPECT_EQ(e.x, 1e100);
  const VyGePoint3d p = r2.readPoint3dWithDefault(VyGePoint3d(1, 2, 4));
  EXPECT_EQ(p.z, 3.0);
  EXPECT_EQ(p.x, 1.0);
  EXPECT_TRUE(r2.isAtEnd());
}

TEST(DbDwgStreamTest, AddressesOfThePageKindTakeEightBytes) {
  int target = 0;
  DbDwgTestStream w;
  w.openWrite();
  w.writeAddress(&target);
  EXPECT_EQ(w.sizeInBits(), 64u);
  w.seek(0, kVyDbSeekFromStart);
  EXPECT_EQ(w.readAddress(), &target);
}

} // namespace
