#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

#include "tests/kit/dxf/DxfFilerTestSupport.h"
#include "kit/dxf/VyDbDxfFilerImpl.h"
#include "kit/runtime/VyString.h"

namespace {

constexpr double kDxfAsciiPi = 3.141592653589793;

class DxfFilerAsciiTest : public ::testing::Test {
protected:
  DxfFilerTestStream stream;
  VySmartPtr<VyDbAsciiDxfFilerImpl> filer = VyDbAsciiDxfFilerImpl::create(&stream);

  // Replaces the stream's bytes and starts reading them from the front.
  void load(const std::string& bytes) {
    stream.reset(bytes);
    filer->seek(0, kVySeekFromStart);
  }
  // The value lines written since the stream was emptied, one per item.
  std::string written() const { return stream.text(); }
};

TEST_F(DxfFilerAsciiTest, RoundTripOfEveryValueKind) {
  const uint8_t chunk[3] = {0x00, 0xAB, 0x7F};
  filer->writeString(0, u"SECTION");
  filer->writeString(1, u"tab\there ^caret \u00e9 \u4e2d");
  filer->writeName(8, u"Layer 1");
  filer->writeBool(290, true);
  filer->writeInt8(280, -5);
  filer->writeUInt8(281, 250);
  filer->writeInt16(70, -32768);
  filer->writeUInt16(71, 65535);
  filer->writeInt32(90, -2147483647 - 1);
  filer->writeUInt32(91, 4294967295u);
  filer->writeInt64(160, -1234567890123456789LL);
  filer->writeUInt64(161, 18446744073709551615ull);
  filer->writeHandle(5, VyDbHandle(0x1F2Eull));
  filer->writeDouble(40, 123.456);
  filer->writeAngle(50, kDxfAsciiPi / 2);
  filer->writeDouble(51, kDxfAsciiPi); // angle-kind code: degrees in the file
  filer->writePoint2d(10, VyGePoint2d(1.5, -2.25));
  filer->writePoint3d(11, VyGePoint3d(1.0, 2.0, 3.0));
  filer->writeVector3d(210, VyGeVector3d(0.0, 0.00001, 1.0));
  filer->writeScale3d(41, VyGeScale3d(2.0, 3.0, 4.0));
  filer->writeBinaryChunk(310, chunk, 3);
  filer->writeString(0, u"EOF");

  filer->seek(0, kVySeekFromStart);
  ASSERT_EQ(filer->nextItem(), 0);
  EXPECT_EQ(filer->readString(), VyString(u"SECTION"));
  ASSERT_EQ(filer->nextItem(), 1);
  EXPECT_EQ(filer->readString(), VyString(u"tab\there ^caret \u00e9 \u4e2d"));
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
  ASSERT_EQ(filer->nextItem(), 161);
  EXPECT_EQ(filer->readUInt64(), 18446744073709551615ull);
  ASSERT_EQ(filer->nextItem(), 5);
  EXPECT_EQ(filer->readHandle().value(), 0x1F2Eull);
  ASSERT_EQ(filer->nextItem(), 40);
  EXPECT_DOUBLE_EQ(filer->readDouble(), 123.456);
  ASSERT_EQ(filer->nextItem(), 50);
  EXPECT_DOUBLE_EQ(filer->readAngle(), kDxfAsciiPi / 2);
  ASSERT_EQ(filer->nextItem(), 51);
  EXPECT_EQ(filer->currentValueText(), "180.0");
  EXPECT_DOUBLE_EQ(filer->readDouble(), kDxfAsciiPi);
  ASSERT_EQ(filer->nextItem(), 10);
  const VyGePoint2d p2 = filer->readPoint2d();
  EXPECT_EQ(p2.x, 1.5);
  EXPECT_EQ(p2.y, -2.25);
  ASSERT_EQ(filer->nextItem(), 11);
  const VyGePoint3d p3 = filer->readPoint3d();
  EXPECT_EQ(p3.x, 1.0);
  EXPECT_EQ(p3.y, 2.0);
  EXPECT_EQ(p3.z, 3.0);
  ASSERT_EQ(filer->nextItem(), 210);
  const VyGeVector3d v = filer->readVector3d();
  EXPECT_EQ(v.x, 0.0);
  EXPECT_EQ(v.y, 0.00001);
  EXPECT_EQ(v.z, 1.0);
  ASSERT_EQ(filer->nextItem(), 41);
  const VyGeScale3d s = filer->readScale3d();
  EXPECT_EQ(s.sx, 2.0);
  EXPECT_EQ(s.sy, 3.0);
  EXPECT_EQ(s.sz, 4.0);
  ASSERT_EQ(filer->nextItem(), 310);
  const VyArray<uint8_t> bytes = filer->readBinaryChunk();
  ASSERT_EQ(bytes.length(), 3u);
  EXPECT_EQ(bytes[0], 0x00);
  EXPECT_EQ(bytes[1], 0xAB);
  EXPECT_EQ(bytes[2], 0x7F);
  ASSERT_EQ(filer->nextItem(), 0);
  EXPECT_EQ(filer->readString(), VyString(u"EOF"));
  EXPECT_EQ(dxfFilerErrorCode([&] { filer->nextItem(); }), eUnexpectedEndOfFile);
  // Every code line and value line counts.
  EXPECT_EQ(filer->itemCounter(), 2 * 29);
}

TEST_F(DxfFilerAsciiTest, ItemTextsAsWritten) {
  filer->writeInt16(70, 5);
  filer->writeUInt32(91, 4294967295u);
  filer->writeInt8(280, -3);
  filer->writeHandle(5, VyDbHandle(0xABCull));
  filer->writeString(1, u"a\tb^c");
  filer->writeInt64(160, 7);
  filer->writeString(1000, u"x");
  EXPECT_EQ(written(), " 70\r\n     5\r\n"
                       " 91\r\n       -1\r\n"
                       "280\r\n    -3\r\n"
                       "  5\r\nABC\r\n"
                       "  1\r\na^Ib^ c\r\n"
                       "160\r\n                 7\r\n"
                       "1000\r\nx\r\n");
}

TEST_F(DxfFilerAsciiTest, RealTexts) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {1.5, "1.5"},
      {2.0, "2.0"},
      {0.1, "0.1"},
      {123.456, "123.456"},
      {-0.25, "-0.25"},
      {1e-20, "0.0"},
      {1e20, "1.000000000000000E+20"},
      // The exponent is the real one, not clamped to 99.
      {1e200, "1.000000000000000E+200"},
      {-1e300, "-1.000000000000000E+300"},
      {INFINITY, "1.797693134862316E+308"},
      {NAN, "0.0"},
      {123456789012345.0, "123456789012345.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(VyDbAsciiDxfFilerImpl::formatDouble(c.value, 16), c.text);
    stream.reset("");
    filer->writeDouble(40, c.value);
    EXPECT_EQ(written(), std::string(" 40\r\n") + c.text + "\r\n");
  }
  EXPECT_EQ(VyDbAsciiDxfFilerImpl::formatDouble(1.23456, 2), "1.23");
  EXPECT_EQ(VyDbAsciiDxfFilerImpl::formatDouble(0.004, 2), "0.0");
  EXPECT_EQ(VyDbAsciiDxfFilerImpl::formatVectorCoordinate(0.00001), "1.000000000000000E-5");
  EXPECT_EQ(VyDbAsciiDxfFilerImpl::formatVectorCoordinate(0.5), "0.5");
  EXPECT_EQ(VyDbAsciiDxfFilerImpl::formatVectorCoordinate(-1.0), "-1.0");
  EXPECT_EQ(VyDbAsciiDxfFilerImpl::formatVectorCoordinate(0.0), "0.0");
  EXPECT_EQ(dxfFilerErrorCode([] { VyDbAsciiDxfFilerImpl::formatDouble(1.0, 99); }), eInvalidInput);
}

TEST_F(DxfFilerAsciiTest, PrecisionOfTheFiler) {
  EXPECT_EQ(filer->precision(), 16);
  filer->setPrecision(3);
  EXPECT_EQ(filer->precision(), 3);
  filer->writeDouble(40, 3.14159);
  filer->writeDouble(41, 0.0004);
  filer->writeDouble(42, 3.14159, 1);
  EXPECT_EQ(written(), " 40\r\n3.142\r\n 41\r\n0.0\r\n 42\r\n3.1\r\n");
  EXPECT_EQ(dxfFilerErrorCode([&] { filer->setPrecision(-2); }), eInvalidInput);
  EXPECT_EQ(filer->precision(), 3);
}

TEST_F(DxfFilerAsciiTest, NumbersIgnoreTheProcessLocale) {
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  const bool comma = std::setlocale(LC_ALL, "de_DE.utf8") != nullptr ||
                     std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  filer->writeDouble(40, 1.5);
  filer->writeVector3d(210, VyGeVector3d(0.25, 0.0, 1.0));
  filer->seek(0, kVySeekFromStart);
  filer->nextItem();
  const double a = filer->readDouble();
  filer->nextItem();
  const VyGeVector3d v = filer->readVector3d();
  std::setlocale(LC_ALL, saved.c_str());
  if (!comma)
    GTEST_SKIP() << "no comma-decimal locale on this machine";
  EXPECT_EQ(a, 1.5);
  EXPECT_EQ(v.x, 0.25);
  EXPECT_NE(written().find("1.5\r\n"), std::string::npos);
  EXPECT_EQ(written().find(','), std::string::npos);
}

TEST_F(DxfFilerAsciiTest, LineEndsOfEveryKindReadTheSame) {
  const char* ends[] = {"\n", "\r", "\r\n", "\n\r"};
  for (const char* e : ends) {
    SCOPED_TRACE(testing::PrintToString(std::string(e)));
    const std::string s = std::string("0") + e + "LINE" + e + " 10" + e + "2.5" + e;
    load(s);
    ASSERT_EQ(filer->nextItem(), 0);
    EXPECT_EQ(filer->readString(), VyString(u"LINE"));
    ASSERT_EQ(filer->nextItem(), 10);
    EXPECT_EQ(filer->readDouble(), 2.5);
  }
  // Two carriage returns in a row end a line and leave an empty one.
  load("1\r\rx\r\n");
  ASSERT_EQ(filer->nextItem(), 1);
  EXPECT_EQ(filer->readString(), VyString());
  EXPECT_EQ(dxfFilerErrorCode([&] { filer->nextItem(); }), eInvalidGroupCode);
}

TEST_F(DxfFilerAsciiTest, LineEndsAcrossReadPieces) {
  // Value lengths that put a line end, or the second byte of a pair, at the edge of a piece.
  for (size_t len : {61u, 62u, 63u, 64u, 65u, 1085u, 1086u, 1087u, 1088u, 3000u}) {
    for (const char* e : {"\r\n", "\n\r", "\r\r", "\n"}) {
      SCOPED_TRACE(testing::PrintToString(std::string(e)) + " " + std::to_string(len));
      const std::string value(len, 'v');
      load("1\n" + value + e + "2\nw\n");
      ASSERT_EQ(filer->nextItem(), 1);
      EXPECT_EQ(filer->currentValueText(), value);
      if (std::string(e) == "\r\r") {
        EXPECT_EQ(dxfFilerErrorCode([&] { filer->nextItem(); }),
                  eInvalidGroupCode); // the empty line
        continue;
      }
      ASSERT_EQ(filer->nextItem(), 2);
      EXPECT_EQ(filer->currentValueText(), "w");
      EXPECT_EQ(filer->tell(), int64_t(stream.data.size()));
    }
  }
}

TEST_F(DxfFilerAsciiTest, CommentsAreSkipped) {
  load("999\nfirst\n999\nsecond\n  8\nL\n999\nthird\n  0\nEOF\n");
  EXPECT_EQ(filer->nextItem(), 8);
  EXPECT_EQ(filer->readString(), VyString(u"L"));
  EXPECT_EQ(filer->nextItem(), 0);
  EXPECT_EQ(filer->itemCounter(), 10);
}

TEST_F(DxfFilerAsciiTest, GroupCodeLines) {
  struct Case {
    const char* line;
    int32_t code; // -1: fails with 67
  };
  const Case cases[] = {
      {"10", 10},       {"   10", 10},    {"10   ", 10}, {"\t 1001", 1001}, {"00005", 5},
      {"30000", 30000}, {"32767", 32767}, {"-1", -1},    {"", -1},          {"abc", -1},
      {"123456", -1},   {"40000", -1},    {"45000", -1}, {"99999", -1},     {"32768", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    load(std::string(c.line) + "\nvalue\n");
    if (c.code < 0)
      EXPECT_EQ(dxfFilerErrorCode([&] { filer->nextItem(); }), eInvalidGroupCode);
    else
      EXPECT_EQ(filer->nextItem(), c.code);
  }
}

TEST_F(DxfFilerAsciiTest, OverlongLines) {
  // A code line is cut at 256 bytes and its rest is read as the next line.
  load(std::string(300, ' ') + "7\nx\n");
  EXPECT_EQ(dxfFilerErrorCode([&] { filer->nextItem(); }), eInvalidGroupCode);
  // A value line beyond the limit is a damaged file, not an allocation without end.
  std::string big = "1\n";
  big.append(kVyDxfMaxValueLength + 1, 'a');
  load(big);
  EXPECT_EQ(dxfFilerErrorCode([&] { filer->nextItem(); }), eBadDxfFile);
  // A value line that ends with the stream is taken as it stands.
  load("1\nlast");
  EXPECT_EQ(filer->nextItem(), 1);
  EXPECT_EQ(filer->readString(), VyString(u"last"));
}

TEST_F(DxfFilerAsciiTest, HandlesAndNumbersAroundBlanks) {
  struct Case {
    const char* value;
    uint64_t handle; // ~0: a broken handle (17)
  };
  const Case cases[] = {
      {"1F", 0x1F},
      {"1F ", 0x1F},
      {" \t1f\t ", 0x1F},
      {"0", 0},
      {"", 0},
      {"1Z", ~0ull},
      {"1 F", ~0ull},
      {"G", ~0ull},
      {"FFFFFFFFFFFFFFFF", ~0ull - 0},
      {"10000000000000000", ~0ull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    load(std::string("5\n") + c.value + "\n");
    filer->nextItem();
    if (c.handle == ~0ull && std::string(c.value) != "FFFFFFFFFFFFFFFF")
      EXPECT_EQ(dxfFilerErrorCode([&] { filer->readHandle(); }), eBrokenHandle);
    else
      EXPECT_EQ(filer->readHandle().value(), c.handle);
  }
  load("70\n    12   \n40\n 2.5 \n90\nabc\n40\nx\n");
  filer->nextItem();
  EXPECT_EQ(filer->readInt16(), 12);
  filer->nextItem();
  EXPECT_EQ(filer->readDouble(), 2.5);
  filer->nextItem();
  EXPECT_EQ(filer->readInt32(), 0);
  filer->nextItem();
  EXPECT_EQ(filer->readDouble(), 0.0);
  // Strings keep their blanks.
  load("1\n  padded  \n");
  filer->nextItem();
  EXPECT_EQ(filer->readString(), VyString(u"  padded  "));
}

TEST_F(DxfFilerAsciiTest, BinaryChunks) {
  std::vector<uint8_t> data(300);
  for (size_t i = 0; i < data.size(); ++i)
    data[i] = uint8_t(i * 7);
  filer->writeBinaryChunk(310, data.data(), 300);
  filer->writeBinaryChunk(311, nullptr, 0);
  filer->seek(0, kVySeekFromStart);
  const uint32_t expected[] = {127, 127, 46};
  size_t at = 0;
  for (uint32_t n : expected) {
    ASSERT_EQ(filer->nextItem(), 310);
    EXPECT_EQ(filer->currentValueText().size(), 2u * n);
    const VyArray<uint8_t> got = filer->readBinaryChunk();
    ASSERT_EQ(got.length(), n);
    for (uint32_t i = 0; i < n; ++i)
      EXPECT_EQ(got[i], data[at + i]);
    at += n;
  }
  ASSERT_EQ(filer->nextItem(), 311);
  EXPECT_EQ(filer->readBinaryChunk().length(), 0u);

  load("310\nABC\n310\n12G4\n310\n0a0B  \n");
  filer->nextItem();
  const VyArray<uint8_t> odd = filer->readBinaryChunk();
  ASSERT_EQ(odd.length(), 2u);
  EXPECT_EQ(odd[0], 0x0A);
  EXPECT_EQ(odd[1], 0xBC);
  filer->nextItem();
  EXPECT_EQ(dxfFilerErrorCode([&] { filer->readBinaryChunk(); }), eBadDxfFile);
  filer->nextItem();
  const VyArray<uint8_t> lower = filer->readBinaryChunk();
  ASSERT_EQ(lower.length(), 2u);
  EXPECT_EQ(lower[1], 0x0B);
}

TEST_F(DxfFilerAsciiTest, CaretEscapes) {
  load("1\n^ ^I^J^@x^!^\n");
  filer->nextItem();
  // "^@" and "^!" name no character and stay; a closing caret stays.
  EXPECT_EQ(filer->readString(), VyString(u"^\t\n^@x^!^"));
  EXPECT_EQ(std::string(filer->readAnsiString().c_str()), "^\t\n^@x^!^");
}

TEST_F(DxfFilerAsciiTest, PointsLeaveAnUnexpectedItemPending) {
  load("10\n1\n20\n2\n8\nL\n");
  filer->nextItem();
  const VyGePoint3d p = filer->readPoint3d();
  EXPECT_EQ(p.y, 2.0);
  EXPECT_EQ(p.z, 0.0);
  EXPECT_EQ(filer->nextItem(), 8);
  load("10\n1\n30\n3\n");
  filer->nextItem();
  EXPECT_EQ(filer->readPoint3d().y, 0.0);
  EXPECT_EQ(filer->nextItem(), 30);
  load("41\n2\n");
  filer->nextItem();
  const VyGeScale3d s = filer->readScale3d();
  EXPECT_EQ(s.sx, 2.0);
  EXPECT_EQ(s.sy, 1.0);
  EXPECT_EQ(s.sz, 1.0);
  load("10\n1\n20\n2\n30\n3\n0\nX\n");
  filer->nextItem();
  const VyGePoint2d p2 = filer->readPoint2d();
  EXPECT_EQ(p2.y, 2.0);
  EXPECT_EQ(filer->nextItem(), 0);
}

TEST_F(DxfFilerAsciiTest, Release12ExtendedDataPointAndAngles) {
  filer->setOwnVersion(16);
  filer->writePoint3d(1011, VyGePoint3d(1.0, 2.0, 3.0));
  filer->writeString(0, u"EOF");
  EXPECT_EQ(written(), "1011\r\n1.0\r\n1021\r\n2.0\r\n1031\r\n3.0\r\n1021\r\n2.0\r\n1031\r\n3.0\r\n"
                       "  0\r\nEOF\r\n");
  filer->seek(0, kVySeekFromStart);
  filer->nextItem();
  const VyGePoint3d p = filer->readPoint3d();
  EXPECT_EQ(p.x, 1.0);
  EXPECT_EQ(p.y, 2.0);
  EXPECT_EQ(p.z, 3.0);
  EXPECT_EQ(filer->nextItem(), 0);

  load("50\n370\n50\n-90\n");
  filer->nextItem();
  EXPECT_NEAR(filer->readAngle(), 10.0 * kDxfAsciiPi / 180.0, 1e-12);
  filer->nextItem();
  EXPECT_NEAR(filer->readAngle(), 270.0 * kDxfAsciiPi / 180.0, 1e-12);
  filer->setOwnVersion(33);
  filer->seek(0, kVySeekFromStart);
  filer->nextItem();
  EXPECT_NEAR(filer->readAngle(), 370.0 * kDxfAsciiPi / 180.0, 1e-12);
}

TEST_F(DxfFilerAsciiTest, SubclassAndObjectTests) {
  load("100\nAcDbEntity\n100\nAcDbLine\n101\nEmbedded Object\n1001\nAPP\n0\nEOF\n");
  EXPECT_TRUE(filer->atEndOfSubclassData());
  EXPECT_FALSE(filer->atSubclassData(u"acdbentity"));
  EXPECT_TRUE(filer->atSubclassData(u"AcDbEntity"));
  EXPECT_FALSE(filer->atEmbeddedObjectStart());
  EXPECT_TRUE(filer->atSubclassData(u"AcDbLine"));
  EXPECT_TRUE(filer->atEmbeddedObjectStart());
  EXPECT_TRUE(filer->atExtendedData());
  EXPECT_FALSE(filer->atEndOfObject());
  EXPECT_EQ(filer->nextItem(), 1001);
  EXPECT_TRUE(filer->atEndOfObject());
  EXPECT_EQ(filer->nextItem(), 0);
  filer->pushBackItem();
  EXPECT_EQ(filer->nextItem(), 0);
}

TEST_F(DxfFilerAsciiTest, TruncatedInputFailsCleanlyAtEveryByte) {
  filer->writeString(0, u"LINE");
  filer->writeHandle(5, VyDbHandle(0x2A));
  filer->writePoint3d(10, VyGePoint3d(1.0, 2.0, 3.0));
  filer->writeBinaryChunk(310, reinterpret_cast<const uint8_t*>("\x01\x02"), 2);
  filer->writeString(0, u"EOF");
  const std::string full = written();
  for (size_t n = 0; n < full.size(); ++n) {
    SCOPED_TRACE(n);
    load(full.substr(0, n));
    const int32_t rc = dxfFilerErrorCode([&] {
      for (int guard = 0; guard < 100; ++guard) {
        const int32_t code = filer->nextItem();
        if (code == 10)
          filer->readPoint3d();
        else if (code == 5)
          filer->readHandle();
        else if (code == 310)
          filer->readBinaryChunk();
        else if (code == 0 && filer->readString() == VyString(u"EOF"))
          return;
      }
    });
    // Either the stream ends or a cut line no longer parses; the cut
    // "EOF" line may still read as a whole item when only its line end is missing.
    if (rc == -1)
      EXPECT_GE(n, full.size() - 2);
    else
      EXPECT_TRUE(rc == eUnexpectedEndOfFile || rc == eInvalidGroupCode || rc == eBrokenHandle ||
                  rc == eBadDxfFile)
          << rc;
  }
}

TEST_F(DxfFilerAsciiTest, SeekDropsThePendingItemAndTheCounterIsKept) {
  load("8\nA\n8\nB\n");
  EXPECT_FALSE(filer->atEndOfObject()); // reads "8 A" ahead
  filer->seek(4, kVySeekFromStart);
  filer->setItemCounter(2);
  EXPECT_EQ(filer->nextItem(), 8);
  EXPECT_EQ(filer->currentValueText(), "B");
  EXPECT_EQ(filer->itemCounter(), 4);
  EXPECT_EQ(filer->tell(), 8);
}

TEST_F(DxfFilerAsciiTest, NamesOfCodes0And100AreWrittenPlain) {
  filer->setOwnVersion(27);
  filer->writeString(0, u"\u00e9^X");
  filer->writeString(100, u"AcDb\tX");
  filer->writeString(2, u"\u00e9");
  // Codes 0 and 100: the process code page, no escapes; other codes: UTF-8 and caret escapes.
  EXPECT_EQ(written(), "  0\r\n\xE9^X\r\n100\r\nAcDb\tX\r\n  2\r\n\xC3\xA9\r\n");
}

TEST_F(DxfFilerAsciiTest, NarrowTexts) {
  filer->writeAnsiString(1, "a\tb^");
  EXPECT_EQ(written(), "  1\r\na^Ib^ \r\n");
  filer->seek(0, kVySeekFromStart);
  filer->nextItem();
  EXPECT_EQ(std::string(filer->readAnsiString().c_str()), "a\tb^");
  // From version 26 on, text with bytes above 127 is UTF-8.
  filer->setOwnVersion(27);
  load("1\n\xC3\xA9^I\n");
  filer->nextItem();
  EXPECT_EQ(std::string(filer->readAnsiString().c_str()), "\xE9\t");
}

} // namespace
