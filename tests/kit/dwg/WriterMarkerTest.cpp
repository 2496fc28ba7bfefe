// The writer-identification block after the header variables: round trip, chaining on the seed,
// files of other programs, and the bound on the identification text.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/kit/dwg/DwgIoTestSupport.h"
#include "kit/dwg/r13/VyDwgWriterMarker.h"

namespace {

class WriterMarkerTest : public DwgIoRuntimeTest {
protected:
  DwgIoBytes written(uint16_t seed, const std::string& text,
                     const uint8_t* version = vyDwgKitMarkerVersion()) {
    VySmartPtr<VyMemoryStream> s = dwgIoStream(DwgIoBytes());
    vyDwgWriteMarker(s.get(), seed, version, text);
    return dwgIoContent(s.get());
  }
};

TEST_F(WriterMarkerTest, RoundTripKeepsVersionAndText) {
  const uint8_t version[4] = {3, 1, 7, 9};
  struct Case {
    uint16_t seed;
    std::string text;
  } cases[] = {{0x0000, ""},
               {0xC0C1, "Plotmeld test drawing"},
               {0xFFFF, std::string(1, '\0')},
               {0x1234, "\xE4\xF6\xFC bytes above 127"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const DwgIoBytes bytes = written(c.seed, c.text, version);
    ASSERT_EQ(bytes.size(), kVyDwgMarkerFixedSize + c.text.size());
    VySmartPtr<VyMemoryStream> s = dwgIoStream(bytes);
    const VyDwgWriterMarker m = vyDwgReadMarker(s.get(), c.seed, UINT64_MAX);
    EXPECT_EQ(std::vector<uint8_t>(m.version, m.version + 4),
              std::vector<uint8_t>(version, version + 4));
    EXPECT_EQ(m.text, c.text);
  }
}

TEST_F(WriterMarkerTest, EmptyTextGivesSixteenBytes) { EXPECT_EQ(written(0x55AA, "").size(), 16u); }

TEST_F(WriterMarkerTest, SeedChangesTheBytesButNotTheContent) {
  const DwgIoBytes a = written(0x0101, "same");
  const DwgIoBytes b = written(0x0202, "same");
  EXPECT_NE(a, b);
  const VyDwgWriterMarker ma = vyDwgDecodeMarker(a.data(), a.size(), 0x0101);
  const VyDwgWriterMarker mb = vyDwgDecodeMarker(b.data(), b.size(), 0x0202);
  EXPECT_EQ(ma.text, "same");
  EXPECT_EQ(mb.text, "same");
  EXPECT_EQ(ma.version[0], mb.version[0]);
  EXPECT_TRUE(ma.recognised());
  // The wrong seed garbles the name: the block is not recognised.
  EXPECT_FALSE(vyDwgDecodeMarker(a.data(), a.size(), 0x0202).recognised());
}

TEST_F(WriterMarkerTest, DataOfOtherProgramsIsNoMarker) {
  // What follows the header in files of other writers: the classes sentinel, then section data.
  DwgIoBytes other = {0x8D, 0xA1, 0xC4, 0xB8, 0xC4, 0xA9, 0xF8, 0xC5, 0xC0, 0xDC,
                      0xF4, 0x5F, 0xE7, 0xCF, 0xB6, 0x8A, 1,    2,    3};
  for (uint16_t seed : {uint16_t(0), uint16_t(0xC0C1), uint16_t(0x8461)}) {
    VySmartPtr<VyMemoryStream> s = dwgIoStream(other);
    const VyDwgWriterMarker m = vyDwgReadMarker(s.get(), seed, UINT64_MAX);
    EXPECT_FALSE(m.recognised());
    EXPECT_TRUE(m.text.empty());
  }
}

TEST_F(WriterMarkerTest, BlockCutShortIsNoMarker) {
  const DwgIoBytes bytes = written(7, "text");
  for (size_t keep : {size_t(0), size_t(5), size_t(9), size_t(15)}) {
    SCOPED_TRACE(keep);
    VySmartPtr<VyMemoryStream> s = dwgIoStream(DwgIoBytes(bytes.begin(), bytes.begin() + keep));
    EXPECT_FALSE(vyDwgReadMarker(s.get(), 7, UINT64_MAX).recognised());
  }
}

TEST_F(WriterMarkerTest, TextStopsAtTheEndOfItsSection) {
  DwgIoBytes bytes = written(9, "identification");
  // The next part of the file follows at once: it must not join the text.
  const size_t sectionEnd = bytes.size();
  bytes.insert(bytes.end(), 4000, 0x41);
  VySmartPtr<VyMemoryStream> s = dwgIoStream(bytes);
  const VyDwgWriterMarker m = vyDwgReadMarker(s.get(), 9, sectionEnd);
  EXPECT_EQ(m.text, "identification");
}

TEST_F(WriterMarkerTest, TextIsCappedWhenNothingEndsIt) {
  const std::string longText(1000, 'x');
  DwgIoBytes bytes = written(3, longText);
  // The writer writes no more than the reader takes.
  EXPECT_EQ(bytes.size(), kVyDwgMarkerFixedSize + kVyDwgMarkerTextLimit);
  bytes.resize(bytes.size() + 100000, 0xEE); // the rest of a large file
  VySmartPtr<VyMemoryStream> s = dwgIoStream(bytes);
  const VyDwgWriterMarker m = vyDwgReadMarker(s.get(), 3, UINT64_MAX);
  EXPECT_EQ(m.text, std::string(kVyDwgMarkerTextLimit, 'x'));
  EXPECT_EQ(s->tell(), uint64_t(kVyDwgMarkerFixedSize + kVyDwgMarkerTextLimit));
}

TEST_F(WriterMarkerTest, CurrentKitAndOtherWritersNeedNoAllowance) {
  // Files of this kit and files without a marker are read as they are.
  const DwgIoBytes bytes = written(0x4242, "");
  const VyDwgWriterMarker own = vyDwgDecodeMarker(bytes.data(), bytes.size(), 0x4242);
  ASSERT_TRUE(own.recognised());
  EXPECT_FALSE(vyDwgMarkerDropsStoredValue(own));
  EXPECT_FALSE(vyDwgMarkerNeedsLongCount(own));
  EXPECT_FALSE(vyDwgMarkerDropsStoredValue(VyDwgWriterMarker()));
  EXPECT_FALSE(vyDwgMarkerNeedsLongCount(VyDwgWriterMarker()));
}

} // namespace
