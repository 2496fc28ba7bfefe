#include "kit/database/objects/VyDbXDataItems.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "tests/kit/runtime/RuntimeTestSupport.h"
#include "tests/kit/database/DbDxfRecorderTestSupport.h"
#include "kit/runtime/VyCodePage.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/runtime/VyString.h"

namespace {

constexpr int32_t kXDataTestInvalidGroupCode = 67;

VyUInt8Array xdataTestBytes(std::initializer_list<uint8_t> bytes) {
  VyUInt8Array a;
  for (uint8_t b : bytes)
    a.append(b);
  return a;
}

std::vector<uint8_t> xdataTestVector(const VyUInt8Array& a) {
  return std::vector<uint8_t>(a.getPtr(), a.getPtr() + a.length());
}

// The eight bytes of a double, low byte first.
void xdataTestPutDouble(VyUInt8Array& a, double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  for (int i = 0; i < 8; ++i)
    a.append(static_cast<uint8_t>(bits >> (8 * i)));
}

void xdataTestPutRawBits(VyUInt8Array& a, uint64_t bits) {
  for (int i = 0; i < 8; ++i)
    a.append(static_cast<uint8_t>(bits >> (8 * i)));
}

// Three items: text "hello" (1000), 16-bit 7 (1070), handle 0x1F (1005).
VyUInt8Array xdataTestThreeItems() {
  VyXDataStackIterator it;
  it.setString(1000, VyString(u"hello"));
  it.setPosition(it.buffer().length());
  it.setInt16(1070, 7);
  it.setPosition(it.buffer().length());
  it.setHandle(1005, VyDbHandle(0x1F));
  return it.buffer();
}

} // namespace

TEST(DbXDataItemsLayout, TextOfThreeLettersStandardAndR21) {
  VyXDataStackIterator narrow;
  narrow.setString(1000, VyString(u"abc"));
  EXPECT_EQ(xdataTestVector(narrow.buffer()),
            (std::vector<uint8_t>{0x00, 0x03, 0x00, kVyCodePageAnsi1252, 'a', 'b', 'c'}));

  VyXDataR21StackIterator wide;
  wide.setString(1000, VyString(u"abc"));
  EXPECT_EQ(xdataTestVector(wide.buffer()),
            (std::vector<uint8_t>{0x00, 0x03, 0x00, 'a', 0x00, 'b', 0x00, 'c', 0x00}));
  wide.start();
  EXPECT_EQ(wide.valueSize(), 8u);
  EXPECT_EQ(VyString(u"abc").compare(wide.getString()), 0);
}

TEST(DbXDataItemsLayout, ControlStringIsOneByte) {
  VyXDataStackIterator it;
  it.setString(1002, VyString(u"}"));
  EXPECT_EQ(xdataTestVector(it.buffer()), (std::vector<uint8_t>{0x02, 0x01}));
  it.setString(1002, VyString(u"{"));
  EXPECT_EQ(xdataTestVector(it.buffer()), (std::vector<uint8_t>{0x02, 0x00}));
  it.start();
  EXPECT_EQ(VyString(u"{").compare(it.getString()), 0);

  VyXDataR21StackIterator wide;
  wide.setString(1002, VyString(u"}"));
  EXPECT_EQ(xdataTestVector(wide.buffer()), (std::vector<uint8_t>{0x02, 0x01}));
  wide.start();
  EXPECT_EQ(VyString(u"}").compare(wide.getString()), 0);
}

TEST(DbXDataItemsLayout, HandlesMostSignificantByteFirst) {
  VyXDataStackIterator it;
  it.setHandle(1005, VyDbHandle(0x2A));
  EXPECT_EQ(xdataTestVector(it.buffer()), (std::vector<uint8_t>{0x05, 0, 0, 0, 0, 0, 0, 0, 0x2A}));
  it.setPosition(it.buffer().length());
  it.setHandle(1003, VyDbHandle(0x0102030405060708ull));
  EXPECT_EQ(xdataTestVector(it.buffer()),
            (std::vector<uint8_t>{0x05, 0, 0, 0, 0, 0, 0, 0, 0x2A, 0x03, 1, 2, 3, 4, 5, 6, 7, 8}));
  it.start();
  EXPECT_EQ(it.getHandle().value(), 0x2Au);
  it.next();
  EXPECT_EQ(it.restype(), 1003);
  EXPECT_EQ(it.getHandle().value(), 0x0102030405060708ull);
}

TEST(DbXDataItemsLayout, NumbersLittleEndianAndRoundTrip) {
  VyXDataStackIterator it;
  it.setInt16(1070, -2);
  EXPECT_EQ(xdataTestVector(it.buffer()), (std::vector<uint8_t>{0x46, 0xFE, 0xFF}));
  it.setPosition(it.buffer().length());
  it.setInt32(1071, 0x12345678);
  it.setPosition(it.buffer().length());
  it.setDouble(1040, -2.5);
  it.setPosition(it.buffer().length());
  it.setPoint3d(1010, VyGePoint3d(1.0, -2.0, 3.5));
  EXPECT_EQ(it.buffer().length(), 3u + 5u + 9u + 25u);
  EXPECT_EQ(it.buffer()[4], 0x78);

  it.start();
  EXPECT_EQ(it.getInt16(), -2);
  it.next();
  EXPECT_EQ(it.valueSize(), 4u);
  EXPECT_EQ(it.getInt32(), 0x12345678);
  it.next();
  EXPECT_EQ(it.getDouble(), -2.5);
  it.next();
  const VyGePoint3d p = it.getPoint3d();
  EXPECT_EQ(p.x, 1.0);
  EXPECT_EQ(p.y, -2.0);
  EXPECT_EQ(p.z, 3.5);
  it.next();
  EXPECT_TRUE(it.atEnd());
}

TEST(DbXDataItemsLayout, InvalidCodesFailWhenTheirSizeIsNeeded) {
  for (uint8_t typeByte : {uint8_t(6), uint8_t(50), uint8_t(72), uint8_t(255)}) {
    VyXDataStackIterator it;
    it.setBuffer(xdataTestBytes({typeByte, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(it.restype(), 1000 + typeByte);
    EXPECT_EQ(vyTestErrorCode([&] { it.valueSize(); }), kXDataTestInvalidGroupCode);
    EXPECT_EQ(vyTestErrorCode([&] { it.next(); }), kXDataTestInvalidGroupCode);
  }
}

TEST(DbXDataItemsIterator, AtEndOnEmptyBufferAndAtEndOffset) {
  VyXDataStackIterator empty;
  EXPECT_TRUE(empty.atEnd());
  EXPECT_EQ(vyTestErrorCode([&] { empty.restype(); }), eInvalidIndex);
  EXPECT_EQ(vyTestErrorCode([&] { empty.getInt16(); }), eInvalidIndex);

  const VyUInt8Array three = xdataTestThreeItems();
  VyXDataStackIterator it;
  it.setBuffer(three, 9); // just the text item "hello"
  EXPECT_FALSE(it.atEnd());
  it.next();
  EXPECT_EQ(it.position(), 9u);
  EXPECT_TRUE(it.atEnd());
  // The item behind the end offset belongs to someone else and is not read.
  EXPECT_EQ(vyTestErrorCode([&] { it.restype(); }), eInvalidIndex);
}

TEST(DbXDataItemsIterator, AppendingAndResizingItems) {
  VyXDataStackIterator it;
  it.setInt16(1070, 1);
  EXPECT_EQ(it.buffer().length(), 3u);

  // A shorter text over a longer one shrinks only the first item.
  it.setBuffer(xdataTestThreeItems());
  const uint32_t before = it.buffer().length();
  it.setString(1000, VyString(u"hi"));
  EXPECT_EQ(it.buffer().length(), before - 3);
  it.start();
  EXPECT_EQ(VyString(u"hi").compare(it.getString()), 0);
  it.next();
  EXPECT_EQ(it.getInt16(), 7);
  it.next();
  EXPECT_EQ(it.getHandle().value(), 0x1Fu);

  // A longer value in the middle grows only that item.
  it.start();
  it.next();
  it.setInt32(1071, -5);
  it.start();
  EXPECT_EQ(VyString(u"hi").compare(it.getString()), 0);
  it.next();
  EXPECT_EQ(it.restype(), 1071);
  EXPECT_EQ(it.getInt32(), -5);
  it.next();
  EXPECT_EQ(it.getHandle().value(), 0x1Fu);
  it.next();
  EXPECT_TRUE(it.atEnd());
}

TEST(DbXDataItemsIterator, AppendingWithinAnEndOffsetKeepsTheRest) {
  VyXDataStackIterator it;
  it.setBuffer(xdataTestThreeItems(), 9);
  it.setPosition(9);
  it.setInt16(1070, 42);
  EXPECT_EQ(it.endOffset(), 12u);
  it.setEndOffset(kVyXDataNoEndOffset);
  it.start();
  it.next();
  EXPECT_EQ(it.getInt16(), 42);
  it.next();
  EXPECT_EQ(it.getInt16(), 7);
  it.next();
  EXPECT_EQ(it.getHandle().value(), 0x1Fu);
}

TEST(DbXDataItemsIterator, EditsDoNotReachTheOwnersSharedBuffer) {
  const VyUInt8Array owner = xdataTestThreeItems();
  const std::vector<uint8_t> original = xdataTestVector(owner);
  VyXDataStackIterator it;
  it.setBuffer(owner);
  it.setString(1000, VyString(u"a much longer text than before"));
  EXPECT_EQ(xdataTestVector(owner), original);
  EXPECT_NE(xdataTestVector(it.buffer()), original);
}

TEST(DbXDataItemsIterator, TypedGettersCheckTheGroupCode) {
  VyXDataStackIterator it;
  it.setBuffer(xdataTestThreeItems());
  // On the text item.
  EXPECT_EQ(vyTestErrorCode([&] { it.getInt16(); }), kXDataTestInvalidGroupCode);
  EXPECT_EQ(vyTestErrorCode([&] { it.getDouble(); }), kXDataTestInvalidGroupCode);
  EXPECT_EQ(vyTestErrorCode([&] { it.getHandle(); }), kXDataTestInvalidGroupCode);
  EXPECT_EQ(vyTestErrorCode([&] { it.getBinaryChunk(); }), kXDataTestInvalidGroupCode);
  it.next();
  // On the 16-bit item: a 32-bit read would take two bytes of the next item.
  EXPECT_EQ(vyTestErrorCode([&] { it.getInt32(); }), kXDataTestInvalidGroupCode);
  EXPECT_EQ(vyTestErrorCode([&] { it.getInt64(); }), kXDataTestInvalidGroupCode);
  EXPECT_EQ(vyTestErrorCode([&] { it.getString(); }), kXDataTestInvalidGroupCode);
  EXPECT_EQ(vyTestErrorCode([&] { it.getPoint3d(); }), kXDataTestInvalidGroupCode);
  EXPECT_EQ(it.getInt16(), 7);
}

TEST(DbXDataItemsIterator, SettersRefuseCodesOfAnotherKindAndLeaveTheBuffer) {
  VyXDataStackIterator it;
  it.setBuffer(xdataTestThreeItems());
  const std::vector<uint8_t> original = xdataTestVector(it.buffer());
  EXPECT_EQ(vyTestErrorCode([&] { it.setInt16(1071, 1); }), kXDataTestInvalidGroupCode);
  EXPECT_EQ(vyTestErrorCode([&] { it.setInt32(1070, 1); }), kXDataTestInvalidGroupCode);
  EXPECT_EQ(vyTestErrorCode([&] { it.setDouble(1010, 1.0); }), kXDataTestInvalidGroupCode);
  EXPECT_EQ(vyTestErrorCode([&] { it.setPoint3d(1040, VyGePoint3d()); }),
            kXDataTestInvalidGroupCode);
  EXPECT_EQ(vyTestErrorCode([&] { it.setString(1005, VyString(u"x")); }),
            kXDataTestInvalidGroupCode);
  EXPECT_EQ(vyTestErrorCode([&] { it.setHandle(1000, VyDbHandle(1)); }),
            kXDataTestInvalidGroupCode);
  EXPECT_EQ(vyTestErrorCode([&] { it.setInt16(1006, 1); }), kXDataTestInvalidGroupCode);
  EXPECT_EQ(vyTestErrorCode([&] { it.setInt16(70, 1); }), kXDataTestInvalidGroupCode);
  const uint8_t two[2] = {1, 2};
  EXPECT_EQ(vyTestErrorCode([&] { it.setBinaryChunk(1000, two, 2); }), kXDataTestInvalidGroupCode);
  EXPECT_EQ(xdataTestVector(it.buffer()), original);
}

TEST(DbXDataItemsIterator, DoublesWithAllZeroOrAllOneExponentReadAsZero) {
  const uint64_t cases[] = {
      0x7FF0000000000000ull, // +infinity
      0xFFF0000000000000ull, // -infinity
      0x7FF8000000000000ull, // NaN
      0x0000000000000001ull, // smallest subnormal
      0x8000000000000000ull, // -0.0
  };
  for (uint64_t bits : cases) {
    VyUInt8Array a = xdataTestBytes({40}); // 1040
    xdataTestPutRawBits(a, bits);
    a.append(10); // 1010
    xdataTestPutRawBits(a, bits);
    xdataTestPutDouble(a, 4.0);
    xdataTestPutRawBits(a, bits);
    VyXDataStackIterator it;
    it.setBuffer(a);
    const double d = it.getDouble();
    EXPECT_EQ(d, 0.0);
    EXPECT_FALSE(std::signbit(d));
    it.next();
    const VyGePoint3d p = it.getPoint3d();
    EXPECT_EQ(p.x, 0.0);
    EXPECT_EQ(p.y, 4.0);
    EXPECT_EQ(p.z, 0.0);
  }
  VyXDataStackIterator it;
  it.setDouble(1041, std::numeric_limits<double>::infinity());
  it.start();
  EXPECT_EQ(it.getDouble(), 0.0);
}

TEST(DbXDataItemsIterator, BinaryChunks) {
  VyXDataStackIterator it;
  uint8_t bytes[256];
  for (int i = 0; i < 256; ++i)
    bytes[i] = static_cast<uint8_t>(i);
  it.setBinaryChunk(1004, bytes, 255);
  EXPECT_EQ(it.buffer().length(), 257u);
  it.start();
  EXPECT_EQ(it.valueSize(), 256u);
  const VyUInt8Array back = it.getBinaryChunk();
  ASSERT_EQ(back.length(), 255u);
  EXPECT_EQ(std::memcmp(back.getPtr(), bytes, 255), 0);

  // More than a count byte can say is refused, and the buffer stays as it was.
  const std::vector<uint8_t> before = xdataTestVector(it.buffer());
  EXPECT_EQ(vyTestErrorCode([&] { it.setBinaryChunk(1004, bytes, 256); }), eInvalidInput);
  EXPECT_EQ(xdataTestVector(it.buffer()), before);

  // An empty chunk is two bytes; a chunk taken from the buffer itself survives the resize.
  it.setBinaryChunk(1004, nullptr, 0);
  EXPECT_EQ(xdataTestVector(it.buffer()), (std::vector<uint8_t>{0x04, 0x00}));
  it.setBinaryChunk(1004, bytes, 3);
  it.setBinaryChunk(1004, it.buffer().getPtr(), 3);
  EXPECT_EQ(xdataTestVector(it.buffer()), (std::vector<uint8_t>{0x04, 3, 0x04, 3, 0}));
}

TEST(DbXDataItemsIterator, RemoveBytes) {
  VyXDataStackIterator it;
  it.setBuffer(xdataTestThreeItems(), 12); // the text and the 16-bit item
  it.removeBytes(0, 9);
  EXPECT_EQ(it.position(), 0u);
  EXPECT_EQ(it.endOffset(), 3u);
  EXPECT_EQ(it.getInt16(), 7);
  EXPECT_EQ(vyTestErrorCode([&] { it.removeBytes(2, 1); }), eInvalidIndex);
  EXPECT_EQ(vyTestErrorCode([&] { it.removeBytes(0, 13); }), eInvalidIndex);
  it.removeBytes(0, it.buffer().length());
  EXPECT_TRUE(it.atEnd());
}

TEST(DbXDataItemsIterator, HeapIteratorsOfBothLayouts) {
  VySmartPtr<VyXDataIterator> wide = VyXDataIterator::create(VyXDataLayout::kR21);
  wide->setString(1000, VyString(u"\u00e9t\u00e9"));
  EXPECT_EQ(wide->buffer().length(), 1u + 2u + 6u);
  VySmartPtr<VyXDataIterator> narrow =
      VyXDataIterator::create(VyXDataLayout::kStandard, wide->buffer());
  // The same bytes read in the standard layout: the count says 3 bytes after the code page.
  EXPECT_EQ(narrow->valueSize(), 6u);
}

// Texts are written in the drawing's code page and read in the code page stored beside them;
// a text whose code-page byte names none is read in the drawing's.
TEST(DbXDataItemsCodePage, TextsUseTheDrawingsCodePage) {
  constexpr VyCodePageId kCyrillic = 29; // Windows-1251
  VyXDataStackIterator it;
  EXPECT_EQ(it.codePage(), kVyCodePageAnsi1252);
  it.setCodePage(kCyrillic);
  it.setString(1000, VyString(u"\u0439"));
  EXPECT_EQ(xdataTestVector(it.buffer()), (std::vector<uint8_t>{0x00, 1, 0, kCyrillic, 0xE9}));

  // Read back by an iterator of another drawing: the stored code page wins.
  VyXDataStackIterator other;
  other.setBuffer(it.buffer());
  EXPECT_EQ(VyString(u"\u0439").compare(other.getString()), 0);

  for (uint8_t stored : {uint8_t(0), uint8_t(kVyCodePageAnsi), uint8_t(200)}) {
    const VyUInt8Array a = xdataTestBytes({0x00, 1, 0, stored, 0xE9});
    VyXDataStackIterator western;
    western.setBuffer(a);
    EXPECT_EQ(VyString(u"\u00e9").compare(western.getString()), 0) << int(stored);
    VyXDataStackIterator cyrillic;
    cyrillic.setCodePage(kCyrillic);
    cyrillic.setBuffer(a);
    EXPECT_EQ(VyString(u"\u0439").compare(cyrillic.getString()), 0) << int(stored);
  }
  EXPECT_EQ(vyTestErrorCode([&] { it.setCodePage(47); }), eInvalidInput);
  EXPECT_EQ(vyTestErrorCode([&] { it.setCodePage(-1); }), eInvalidInput);
}

TEST(DbXDataItemsCodePage, TextsLongerThanTheCountAreRefused) {
  VyXDataStackIterator it;
  const VyString fits(65535, u'x');
  it.setString(1000, fits);
  EXPECT_EQ(it.buffer().length(), 65535u + 4u);
  const VyString tooLong(65536, u'x');
  EXPECT_EQ(vyTestErrorCode([&] { it.setString(1000, tooLong); }), eInvalidInput);
  EXPECT_EQ(it.buffer().length(), 65535u + 4u);

  VyXDataR21StackIterator wide;
  EXPECT_EQ(vyTestErrorCode([&] { wide.setString(1000, tooLong); }), eInvalidInput);
  EXPECT_TRUE(wide.buffer().isEmpty());
}

// Damaged buffers, as a DWG file may hand them over: every read stays inside the bytes.
struct XDataDamagedCase {
  const char* name;
  VyXDataLayout layout;
  std::vector<uint8_t> bytes;
  int32_t code;       // of the check
  uint32_t badOffset; // of the first bad item
};

class DbXDataItemsDamaged : public ::testing::TestWithParam<XDataDamagedCase> {};

TEST_P(DbXDataItemsDamaged, RefusedWithoutReadingPastTheEnd) {
  const XDataDamagedCase& c = GetParam();
  // An exactly sized heap copy, so that any read past the end shows up under the sanitizer.
  VyUInt8Array a;
  for (uint8_t b : c.bytes)
    a.append(b);
  a.setPhysicalLength(a.length());

  uint32_t bad = 12345;
  EXPECT_EQ(vyXDataCheckItems(a.getPtr(), a.length(), c.layout, &bad), c.code);
  EXPECT_EQ(bad, c.badOffset);
  EXPECT_EQ(vyTestErrorCode([&] { vyXDataValidateItems(a, c.layout); }), c.code);

  VySmartPtr<VyXDataIterator> it = VyXDataIterator::create(c.layout, a);
  // Walk to the bad item; every typed read there is refused.
  while (it->position() < c.badOffset)
    it->next();
  EXPECT_EQ(vyTestErrorCode([&] { it->valueSize(); }), c.code);
  EXPECT_EQ(vyTestErrorCode([&] { it->next(); }), c.code);
  EXPECT_NE(vyTestErrorCode([&] { it->getString(); }), -1);
  EXPECT_NE(vyTestErrorCode([&] { it->getBinaryChunk(); }), -1);
  EXPECT_NE(vyTestErrorCode([&] { it->getInt16(); }), -1);
  EXPECT_NE(vyTestErrorCode([&] { it->getPoint3d(); }), -1);
  // Overwriting a damaged item is refused as well.
  EXPECT_NE(vyTestErrorCode([&] { it->setInt16(1070, 1); }), -1);
}

INSTANTIATE_TEST_SUITE_P(
    Buffers, DbXDataItemsDamaged,
    ::testing::Values(
        XDataDamagedCase{"TextCountPastEnd",
                         VyXDataLayout::kStandard,
                         {0x00, 0x10, 0x00, 30, 'a', 'b'},
                         eInvalidIndex,
                         0},
        XDataDamagedCase{"TextHugeCount",
                         VyXDataLayout::kStandard,
                         {0x46, 1, 0, 0x00, 0xFF, 0xFF, 30, 'a'},
                         eInvalidIndex,
                         3},
        XDataDamagedCase{"TextCountCutOff",
                         VyXDataLayout::kStandard,
                         {0x46, 1, 0, 0x00, 0x05},
                         eInvalidIndex,
                         3},
        XDataDamagedCase{"WideTextCountPastEnd",
                         VyXDataLayout::kR21,
                         {0x00, 0x03, 0x00, 'a', 0, 'b', 0},
                         eInvalidIndex,
                         0},
        XDataDamagedCase{"BinaryCountPastEnd",
                         VyXDataLayout::kStandard,
                         {0x04, 0x20, 1, 2, 3},
                         eInvalidIndex,
                         0},
        XDataDamagedCase{
            "BinaryCountMissing", VyXDataLayout::kStandard, {0x46, 1, 0, 0x04}, eInvalidIndex, 3},
        XDataDamagedCase{
            "TypeByteAtTheVeryEnd", VyXDataLayout::kStandard, {0x46, 1, 0, 0x46}, eInvalidIndex, 3},
        XDataDamagedCase{
            "HandleCutOff", VyXDataLayout::kStandard, {0x05, 0, 0, 0, 0x2A}, eInvalidIndex, 0},
        XDataDamagedCase{"PointCutOff",
                         VyXDataLayout::kR21,
                         {0x0A, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F},
                         eInvalidIndex,
                         0},
        XDataDamagedCase{"InvalidCode",
                         VyXDataLayout::kStandard,
                         {0x46, 1, 0, 0x06, 0, 0},
                         kXDataTestInvalidGroupCode,
                         3}),
    [](const ::testing::TestParamInfo<XDataDamagedCase>& info) { return info.param.name; });

TEST(DbXDataItemsDamagedEnd, AnItemCutByTheEndOffsetIsRefused) {
  VyXDataStackIterator it;
  it.setBuffer(xdataTestThreeItems(), 6); // in the middle of the text "hello"
  EXPECT_EQ(vyTestErrorCode([&] { it.getString(); }), eInvalidIndex);
  EXPECT_EQ(vyTestErrorCode([&] { it.next(); }), eInvalidIndex);
}

TEST(DbXDataItemsConvert, BetweenLayouts) {
  VyXDataStackIterator it;
  it.setString(1001, VyString(u"APP"));
  it.setPosition(it.buffer().length());
  it.setString(1002, VyString(u"{"));
  it.setPosition(it.buffer().length());
  it.setString(1000, VyString(u"caf\u00e9"));
  it.setPosition(it.buffer().length());
  it.setInt16(1070, 3);
  const VyUInt8Array narrow = it.buffer();

  const VyUInt8Array wide = vyXDataConvertItems(narrow, VyXDataLayout::kStandard,
                                                VyXDataLayout::kR21, kVyCodePageAnsi1252);
  EXPECT_EQ(xdataTestVector(wide),
            (std::vector<uint8_t>{0x01, 3,   0, 'A', 0, 'P', 0, 'P',  0, 0x02, 0x00, 0x00, 4,
                                  0,    'c', 0, 'a', 0, 'f', 0, 0xE9, 0, 0x46, 3,    0}));
  const VyUInt8Array back =
      vyXDataConvertItems(wide, VyXDataLayout::kR21, VyXDataLayout::kStandard, kVyCodePageAnsi1252);
  EXPECT_EQ(xdataTestVector(back), xdataTestVector(narrow));

  const VyUInt8Array damaged = xdataTestBytes({0x00, 9, 0, 30, 'a'});
  EXPECT_EQ(vyTestErrorCode([&] {
              vyXDataConvertItems(damaged, VyXDataLayout::kStandard, VyXDataLayout::kR21,
                                  kVyCodePageAnsi1252);
            }),
            eInvalidIndex);
}

// ---------------------------------------------------------------------------------------------
// DXF transfer through a filer that records the items it is given and plays them back.

namespace {

class XDataDxfTestLayers : public VyXDataLayerResolver {
public:
  bool layerName(VyDbHandle handle, VyString& name) const override {
    if (handle.value() != 0x10)
      return false;
    name = VyString(u"WALLS");
    return true;
  }
  bool layerHandle(const VyString& name, VyDbHandle& handle) const override {
    if (name.compare(u"WALLS") != 0)
      return false;
    handle = VyDbHandle(0x10);
    return true;
  }
};

VyUInt8Array xdataDxfTestItems() {
  VyXDataStackIterator it;
  auto append = [&] { it.setPosition(it.buffer().length()); };
  it.setString(1001, VyString(u"APP"));
  append();
  it.setString(1002, VyString(u"{"));
  append();
  it.setString(1000, VyString(u"text"));
  append();
  it.setHandle(1003, VyDbHandle(0x10));
  append();
  const uint8_t chunk[3] = {9, 8, 7};
  it.setBinaryChunk(1004, chunk, 3);
  append();
  it.setHandle(1005, VyDbHandle(0xABC));
  append();
  it.setPoint3d(1011, VyGePoint3d(1, 2, 3));
  append();
  it.setDouble(1040, 0.25);
  append();
  it.setInt16(1070, -3);
  append();
  it.setInt32(1071, 100000);
  append();
  it.setString(1002, VyString(u"}"));
  return it.buffer();
}

} // namespace

TEST(DbXDataItemsDxf, RoundTripThroughAFiler) {
  const VyUInt8Array items = xdataDxfTestItems();
  XDataDxfTestLayers layers;
  DbDxfRecorder filer;

  VyXDataStackIterator out;
  out.setLayerResolver(&layers);
  out.setBuffer(items);
  int guard = 0;
  while (!out.atEnd() && guard++ < 100)
    ASSERT_TRUE(out.writeDxfItem(&filer));
  ASSERT_EQ(filer.items.size(), 11u);
  EXPECT_EQ(filer.items[1].text.compare(u"{"), 0);
  EXPECT_EQ(filer.items[3].code, 1003);
  EXPECT_EQ(filer.items[3].text.compare(u"WALLS"), 0);
  EXPECT_EQ(filer.items[4].bytes, (std::vector<uint8_t>{9, 8, 7}));
  EXPECT_EQ(filer.items[5].integer, 0xABC);
  EXPECT_EQ(filer.items[6].point.z, 3.0);
  EXPECT_EQ(filer.items[8].integer, -3);

  VyXDataStackIterator in;
  in.setLayerResolver(&layers);
  while (filer.readIndex < filer.items.size())
    ASSERT_TRUE(in.readDxfItem(&filer, filer.nextItem()));
  EXPECT_EQ(xdataTestVector(in.buffer()), xdataTestVector(items));
}

TEST(DbXDataItemsDxf, LayerReferencesWithoutLayers) {
  VyXDataStackIterator it;
  it.setHandle(1003, VyDbHandle(0x2F));
  it.start();
  DbDxfRecorder filer;
  // Without a resolver, and when handle text is kept, the handle travels as text.
  ASSERT_TRUE(it.writeDxfItem(&filer));
  EXPECT_EQ(filer.items[0].text.compare(u"2F"), 0);

  // A layer that no longer exists is written as an empty name.
  XDataDxfTestLayers layers;
  it.setLayerResolver(&layers);
  it.start();
  ASSERT_TRUE(it.writeDxfItem(&filer));
  EXPECT_TRUE(filer.items[1].text.isEmpty());
  it.setKeepLayerHandleText(true);
  it.start();
  ASSERT_TRUE(it.writeDxfItem(&filer));
  EXPECT_EQ(filer.items[2].text.compare(u"2F"), 0);

  // Reading: an unknown layer name, or handle text that is no handle, stores handle 0.
  DbDxfRecorder source;
  source.add(1003).text = VyString(u"NOSUCH");
  source.add(1003).text = VyString(u"zz");
  VyXDataStackIterator in;
  in.setLayerResolver(&layers);
  ASSERT_TRUE(in.readDxfItem(&source, source.nextItem()));
  in.setKeepLayerHandleText(true);
  ASSERT_TRUE(in.readDxfItem(&source, source.nextItem()));
  in.start();
  EXPECT_EQ(in.getHandle().value(), 0u);
  in.next();
  EXPECT_EQ(in.getHandle().value(), 0u);
}

TEST(DbXDataItemsDxf, UnsupportedCodesAndOversizedChunks) {
  DbDxfRecorder source;
  source.add(1006);
  source.add(70).integer = 1;
  source.add(1004).bytes.assign(300, 1);
  VyXDataStackIterator in;
  EXPECT_FALSE(in.readDxfItem(&source, source.nextItem()));
  EXPECT_FALSE(in.readDxfItem(&source, source.nextItem()));
  EXPECT_TRUE(in.buffer().isEmpty());
  EXPECT_EQ(vyTestErrorCode([&] { in.readDxfItem(&source, source.nextItem()); }), eInvalidInput);
  EXPECT_TRUE(in.buffer().isEmpty());
}
