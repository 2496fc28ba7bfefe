#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kit/database/dictionaries/VyResBuf.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/dxf/VyDbDxfFilerImpl.h"
#include "kit/runtime/VyString.h"
#include "tests/kit/dxf/DxfFilerTestSupport.h"

namespace {

constexpr double kDxfBinaryPi = 3.141592653589793;

class DxfFilerBinaryTest : public ::testing::Test {
protected:
  DxfFilerTestStream stream;
  VySmartPtr<VyDbBinaryDxfFilerImpl> filer = VyDbBinaryDxfFilerImpl::create(&stream);

  void load(const std::vector<uint8_t>& bytes, int32_t width) {
    stream.data = bytes;
    stream.pos = 0;
    filer->setCodeWidth(width);
  }

  // Writes one of every kind; the same list is read back by readAll.
  void writeAll() {
    const uint8_t chunk[3] = {0x00, 0xAB, 0x7F};
    filer->writeString(0, u"SECTION");
    filer->writeString(1, u"text \u00e9");
    filer->writeName(8, u"Layer 1");
    filer->writeBool(290, true);
    filer->writeInt8(280, -5);
    filer->writeUInt8(281, 250);
    filer->writeInt16(70, -32768);
    filer->writeUInt16(71, 65535);
    filer->writeInt32(90, -2147483647 - 1);
    filer->writeUInt32(91, 4294967295u);
    filer->writeInt64(160, -1234567890123456789LL);
    filer->writeHandle(5, VyDbHandle(0x1F2Eull));
    filer->writeDouble(40, 123.456);
    filer->writeAngle(50, kDxfBinaryPi / 2);
    filer->writeDouble(51, kDxfBinaryPi);
    filer->writePoint3d(10, VyGePoint3d(1.0, 2.0, 3.0));
    filer->writePoint2d(11, VyGePoint2d(4.0, 5.0));
    filer->writeVector3d(210, VyGeVector3d(0.0, 0.00001, 1.0));
    filer->writeScale3d(12, VyGeScale3d(2.0, 3.0, 4.0));
    filer->writeBinaryChunk(310, chunk, 3);
    filer->writeString(1001, u"APP");
    filer->writeString(1003, u"0");
    filer->writeString(0, u"EOF");
  }

  void readAll() {
    ASSERT_EQ(filer->nextItem(), 0);
    EXPECT_EQ(filer->readString(), VyString(u"SECTION"));
    ASSERT_EQ(filer->nextItem(), 1);
    EXPECT_EQ(filer->readString(), VyString(u"text \u00e9"));
    ASSERT_EQ(filer->nextItem(), 8);
    EXPECT_EQ(filer->readString(), VyString(u"Layer 1"));
    ASSERT_EQ(filer->nextItem(), 290);
    EXPECT_TRUE(filer->readBool());
    ASSERT_EQ(filer->nextItem(), 280);
    EXPECT_EQ(filer->readInt8(), -5);
    ASSERT_EQ(filer->nextItem(), 281);
    EXPECT_EQ(filer->readUInt8(), 250);
    ASSERT_EQ(filer->nextItem(), 70);
    EXPECT_EQ(filer->readInt16(), -32768);
    ASSERT_EQ(filer->nextItem(), 71);
    EXPECT_EQ(filer->readUInt16(), 65535);
    ASSERT_EQ(filer->nextItem(), 90);
    EXPECT_EQ(filer->readInt32(), -2147483647 - 1);
    ASSERT_EQ(filer->nextItem(), 91);
    EXPECT_EQ(filer->readUInt32(), 4294967295u);
    ASSERT_EQ(filer->nextItem(), 160);
    EXPECT_EQ(filer->readInt64(), -1234567890123456789LL);
    ASSERT_EQ(filer->nextItem(), 5);
    EXPECT_EQ(filer->readHandle().value(), 0x1F2Eull);
    ASSERT_EQ(filer->nextItem(), 40);
    EXPECT_EQ(filer->readDouble(), 123.456);
    ASSERT_EQ(filer->nextItem(), 50);
    EXPECT_DOUBLE_EQ(filer->readAngle(), kDxfBinaryPi / 2);
    ASSERT_EQ(filer->nextItem(), 51);
    EXPECT_DOUBLE_EQ(filer->readDouble(), kDxfBinaryPi);
    ASSERT_EQ(filer->nextItem(), 10);
    const VyGePoint3d p = filer->readPoint3d();
    EXPECT_EQ(p.x, 1.0);
    EXPECT_EQ(p.y, 2.0);
    EXPECT_EQ(p.z, 3.0);
    ASSERT_EQ(filer->nextItem(), 11);
    const VyGePoint2d p2 = filer->readPoint2d();
    EXPECT_EQ(p2.x, 4.0);
    EXPECT_EQ(p2.y, 5.0);
    ASSERT_EQ(filer->nextItem(), 210);
    const VyGeVector3d v = filer->readVector3d();
    EXPECT_EQ(v.y, 0.00001);
    EXPECT_EQ(v.z, 1.0);
    ASSERT_EQ(filer->nextItem(), 12);
    const VyGeScale3d s = filer->readScale3d();
    EXPECT_EQ(s.sx, 2.0);
    EXPECT_EQ(s.sy, 3.0);
    EXPECT_EQ(s.sz, 4.0);
    ASSERT_EQ(filer->nextItem(), 310);
    const VyArray<uint8_t> bytes = filer->readBinaryChunk();
    ASSERT_EQ(bytes.length(), 3u);
    EXPECT_EQ(bytes[1], 0xAB);
    ASSERT_EQ(filer->nextItem(), 1001);
    EXPECT_EQ(filer->readString(), VyString(u"APP"));
    ASSERT_EQ(filer->nextItem(), 1003);
    EXPECT_EQ(filer->readString(), VyString(u"0"));
    ASSERT_EQ(filer->nextItem(), 0);
    EXPECT_EQ(filer->readString(), VyString(u"EOF"));
    EXPECT_EQ(dxfFilerErrorCode([&] { filer->nextItem(); }), eUnexpectedEndOfFile);
  }
};

TEST_F(DxfFilerBinaryTest, RoundTripWithTwoByteCodes) {
  writeAll();
  EXPECT_EQ(stream.data[0], 0);
  EXPECT_EQ(stream.data[1], 0);
  stream.pos = 0;
  readAll();
}

TEST_F(DxfFilerBinaryTest, RoundTripWithOneByteCodes) {
  filer->setOwnVersion(18);
  writeAll();
  EXPECT_EQ(stream.data[0], 0);
  EXPECT_EQ(stream.data[1], 'S');
  stream.pos = 0;
  filer->setCodeWidth(1);
  readAll();
}

TEST_F(DxfFilerBinaryTest, RoundTripOfRelease12Points) {
  filer->setOwnVersion(16);
  filer->writePoint3d(10, VyGePoint3d(1.0, 2.0, 3.0));
  filer->writeString(8, u"L");
  filer->writePoint2d(11, VyGePoint2d(4.0, 5.0));
  filer->writeVector3d(210, VyGeVector3d(0.0, 0.0, 1.0));
  stream.pos = 0;
  filer->setCodeWidth(1);
  ASSERT_EQ(filer->nextItem(), 10);
  const VyGePoint3d p = filer->readPoint3d();
  EXPECT_EQ(p.y, 2.0);
  EXPECT_EQ(p.z, 3.0);
  ASSERT_EQ(filer->nextItem(), 8);
  ASSERT_EQ(filer->nextItem(), 11);
  EXPECT_EQ(filer->readPoint2d().y, 5.0);
  ASSERT_EQ(filer->nextItem(), 210);
  EXPECT_EQ(filer->readVector3d().z, 1.0);
  // A point whose z is missing leaves the next item to be read again.
  stream.data.clear();
  stream.pos = 0;
  filer->writePoint2d(10, VyGePoint2d(1.0, 2.0));
  filer->writeString(0, u"EOF");
  stream.pos = 0;
  filer->nextItem();
  EXPECT_EQ(filer->readPoint3d().z, 0.0);
  EXPECT_EQ(filer->nextItem(), 0);
}

TEST_F(DxfFilerBinaryTest, SentinelAndCodeWidth) {
  filer->writeSentinel();
  EXPECT_EQ(stream.data.size(), 22u);
  EXPECT_TRUE(vyDxfIsBinarySentinel(stream.data.data(), stream.data.size()));
  const char* other = "autocad BINARY dxf";
  EXPECT_TRUE(vyDxfIsBinarySentinel(reinterpret_cast<const uint8_t*>(other), 18));
  EXPECT_FALSE(vyDxfIsBinarySentinel(reinterpret_cast<const uint8_t*>("AutoCAD Binary DX"), 17));
  EXPECT_FALSE(vyDxfIsBinarySentinel(reinterpret_cast<const uint8_t*>("AutoCAD Binary DXG"), 18));
  EXPECT_EQ(vyDxfBinaryCodeWidth(0, 0), 2);
  EXPECT_EQ(vyDxfBinaryCodeWidth(0, 'S'), 1);

  filer->setOwnVersion(18);
  filer->writeString(0, u"SECTION");
  stream.pos = 0;
  filer->setCodeWidth(2);
  filer->readSentinel();
  EXPECT_EQ(filer->codeWidth(), 1);
  EXPECT_EQ(stream.pos, 22u);
  EXPECT_EQ(filer->nextItem(), 0);
  EXPECT_EQ(filer->readString(), VyString(u"SECTION"));

  load({'n', 'o', 't'}, 2);
  EXPECT_EQ(dxfFilerErrorCode([&] { filer->readSentinel(); }), eUnknownDxfFileFormat);
  EXPECT_EQ(dxfFilerErrorCode([&] { filer->setCodeWidth(3); }), eInvalidInput);
  EXPECT_EQ(filer->precision(), -1);
  filer->setPrecision(5);
  EXPECT_EQ(filer->precision(), -1);
  EXPECT_EQ(filer->itemCounter(), 0);
}

TEST_F(DxfFilerBinaryTest, OneByteCodesEscapeLargeCodes) {
  load({255, 233, 3, 'A', 'P', 'P', 0}, 1);
  EXPECT_EQ(filer->nextItem(), 1001);
  EXPECT_EQ(filer->readString(), VyString(u"APP"));
  // Codes 255 to 999 have no one-byte form and are escaped on writing.
  filer->setOwnVersion(18);
  stream.data.clear();
  stream.pos = 0;
  filer->writeInt16(370, 7);
  EXPECT_EQ(stream.data, (std::vector<uint8_t>{255, 0x72, 0x01, 7, 0}));
  stream.pos = 0;
  EXPECT_EQ(filer->nextItem(), 370);
  EXPECT_EQ(filer->readInt16(), 7);
}

TEST_F(DxfFilerBinaryTest, DamagedItemsFail) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int32_t error;
  };
  const Case cases[] = {
      // A code of no value kind cannot be stepped over.
      {"unknown code", {0xD2, 0x04, 1, 2, 3}, 67},
      {"code 2000", {0xD0, 0x07, 0}, 67},
      {"string without end", {1, 0, 'a', 'b'}, 46},
      {"short int32", {90, 0, 1, 2}, 46},
      {"short real", {40, 0, 1, 2, 3, 4, 5, 6, 7}, 46},
      {"chunk beyond data", {0x36, 0x01, 10, 1, 2, 3}, 46},
      {"handle not hexadecimal", {5, 0, '1', 'Z', 0}, 17},
      {"point without y code",
       {10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0, 'L', 0, 0, 0, 0, 0, 0, 0},
       256},
      {"half a code", {10}, 46},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    load(c.bytes, 2);
    EXPECT_EQ(dxfFilerErrorCode([&] { filer->nextItem(); }), c.error);
  }
}

TEST_F(DxfFilerBinaryTest, LongStringsAndTheirLimit) {
  for (size_t len : {0u, 62u, 63u, 64u, 1086u, 1087u, 5000u}) {
    SCOPED_TRACE(len);
    stream.data.clear();
    stream.pos = 0;
    const std::u16string text(len, u'q');
    filer->writeString(1, VyString(text.c_str(), int32_t(text.size())));
    filer->writeInt16(70, 9);
    stream.pos = 0;
    ASSERT_EQ(filer->nextItem(), 1);
    EXPECT_EQ(filer->readString().length(), int32_t(len));
    ASSERT_EQ(filer->nextItem(), 70);
    EXPECT_EQ(filer->readInt16(), 9);
  }
  std::vector<uint8_t> big = {1, 0};
  big.insert(big.end(), kVyDxfMaxValueLength + 1, 'a');
  big.push_back(0);
  load(big, 2);
  EXPECT_EQ(dxfFilerErrorCode([&] { filer->nextItem(); }), eBadDxfFile);
}

TEST_F(DxfFilerBinaryTest, TypeMismatchesAreErrors) {
  filer->writeString(1, u"text");
  filer->writeInt16(70, 3);
  stream.pos = 0;
  filer->nextItem();
  EXPECT_EQ(dxfFilerErrorCode([&] { filer->readInt16(); }), eInvalidResBuf);
  EXPECT_EQ(dxfFilerErrorCode([&] { filer->readBinaryChunk(); }), eInvalidResBuf);
  filer->nextItem();
  EXPECT_EQ(dxfFilerErrorCode([&] { filer->readString(); }), eInvalidResBuf);
  EXPECT_EQ(filer->readDouble(), 3.0);
}

TEST_F(DxfFilerBinaryTest, BinaryChunkPieces) {
  std::vector<uint8_t> data(300);
  for (size_t i = 0; i < data.size(); ++i)
    data[i] = uint8_t(i * 3);
  filer->writeBinaryChunk(310, data.data(), 300);
  const uint64_t afterChunk = stream.data.size();
  filer->writeBinaryChunk(311, nullptr, 0);
  EXPECT_EQ(stream.data.size(), afterChunk); // an empty chunk writes nothing
  stream.pos = 0;
  size_t at = 0;
  for (uint32_t n : {127u, 127u, 46u}) {
    ASSERT_EQ(filer->nextItem(), 310);
    const VyArray<uint8_t> got = filer->readBinaryChunk();
    ASSERT_EQ(got.length(), n);
    for (uint32_t i = 0; i < n; ++i)
      EXPECT_EQ(got[i], data[at + i]);
    at += n;
  }
}

TEST_F(DxfFilerBinaryTest, SubclassTestsUnreadByPosition) {
  filer->writeString(100, u"AcDbEntity");
  filer->writeString(101, u"Embedded Object");
  filer->writeString(1001, u"APP");
  filer->writeString(0, u"EOF");
  stream.pos = 0;
  EXPECT_TRUE(filer->atEndOfSubclassData());
  EXPECT_EQ(stream.pos, 0u);
  EXPECT_FALSE(filer->atSubclassData(u"AcDbLine"));
  EXPECT_EQ(stream.pos, 0u);
  EXPECT_TRUE(filer->atSubclassData(u"AcDbEntity"));
  EXPECT_TRUE(filer->atEmbeddedObjectStart());
  EXPECT_TRUE(filer->atExtendedData());
  EXPECT_FALSE(filer->atEndOfObject());
  EXPECT_EQ(filer->nextItem(), 1001);
  EXPECT_TRUE(filer->atEndOfObject());
  EXPECT_EQ(filer->nextItem(), 0);
  filer->pushBackItem();
  EXPECT_EQ(filer->nextItem(), 0);
}

TEST_F(DxfFilerBinaryTest, TruncatedInputFailsCleanlyAtEveryByte) {
  for (int32_t version : {33, 18}) {
    SCOPED_TRACE(version);
    stream.data.clear();
    stream.pos = 0;
    filer->setOwnVersion(version);
    writeAll();
    const std::vector<uint8_t> full = stream.data;
    for (size_t n = 0; n < full.size(); ++n) {
      load(std::vector<uint8_t>(full.begin(), full.begin() + std::ptrdiff_t(n)),
           vyDwgAtLeast(version, VyDwgRelease::kR13) ? 2 : 1);
      const int32_t rc = dxfFilerErrorCode([&] {
        for (int guard = 0; guard < 100; ++guard) {
          const int32_t code = filer->nextItem();
          if (code == 0 && filer->readString() == VyString(u"EOF"))
            return;
        }
      });
      // Every cut is seen: no prefix reads as the whole file.
      EXPECT_TRUE(rc == eUnexpectedEndOfFile || rc == eInvalidGroupCode || rc == eBrokenHandle ||
                  rc == eInvalidDxf2dPoint)
          << n << " " << rc;
    }
  }
}

} // namespace

namespace {

// Copies every item of one filer into the other up to and including "0 EOF".
void dxfFilerCopyAll(VyDbDxfFiler* from, VyDbDxfFiler* to) {
  for (int guard = 0; guard < 1000; ++guard) {
    const int32_t code = from->nextItem();
    const bool last = code == 0 && from->readString() == VyString(u"EOF");
    from->pushBackItem();
    to->copyItem(from);
    if (last)
      return;
  }
  FAIL() << "no end";
}

TEST(DxfFilerCopyTest, ItemsCopyBetweenEncodingsUnchanged) {
  DxfFilerTestStream asciiIn, binary, asciiOut;
  const std::string text = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  5\r\n1F2E\r\n  8\r\nLayer ^I\r\n"
                           " 10\r\n1.5\r\n 20\r\n-2.0\r\n 30\r\n0.0\r\n 40\r\n123.456\r\n"
                           " 50\r\n90.0\r\n 62\r\n   256\r\n 90\r\n  1000000\r\n"
                           "160\r\n                 9\r\n280\r\n    -2\r\n290\r\n     1\r\n"
                           "310\r\n00AB7F\r\n1001\r\nAPP\r\n1000\r\nx^ y\r\n  0\r\nEOF\r\n";
  asciiIn.reset(text);
  VySmartPtr<VyDbAsciiDxfFilerImpl> in = VyDbAsciiDxfFilerImpl::create(&asciiIn);
  VySmartPtr<VyDbBinaryDxfFilerImpl> bin = VyDbBinaryDxfFilerImpl::create(&binary);
  VySmartPtr<VyDbAsciiDxfFilerImpl> out = VyDbAsciiDxfFilerImpl::create(&asciiOut);
  dxfFilerCopyAll(in.get(), bin.get());
  binary.pos = 0;
  dxfFilerCopyAll(bin.get(), out.get());
  EXPECT_EQ(asciiOut.text(), text);

  // Result buffers take the value by the code's kind.
  asciiIn.reset(" 10\r\n1.0\r\n 20\r\n2.0\r\n 30\r\n3.0\r\n 70\r\n     4\r\n");
  in->seek(0, kVySeekFromStart);
  VySmartPtr<VyResBuf> point = in->readResBuf();
  EXPECT_EQ(point->restype(), 10);
  EXPECT_EQ(point->getPoint3d().z, 3.0);
  VySmartPtr<VyResBuf> flags = in->readResBuf();
  EXPECT_EQ(flags->getInt16(), 4);
  asciiOut.reset("");
  out->writeResBuf(*point);
  EXPECT_EQ(asciiOut.text(), " 10\r\n1.0\r\n 20\r\n2.0\r\n 30\r\n3.0\r\n");
}

} // namespace
