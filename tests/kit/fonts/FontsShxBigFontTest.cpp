// The big font's escape ranges read from the part after its header, and the honest answers of
// the shape fonts whose loading is not there yet.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kit/runtime/VyError.h"
#include "kit/runtime/VyFlatMemStream.h"
#include "kit/fonts/VyShxBigFont.h"

namespace {

VySmartPtr<VyShxBigFont> fontsShxNewBigFont() {
  return VyRxObjectImpl<VyShxBigFont>::createObject();
}

// Keeps the bytes alive for the stream over them.
struct FontsShxBytes {
  std::vector<uint8_t> bytes;
  VySmartPtr<VyFlatMemStream> stream() {
    return VyFlatMemStream::createNew(bytes.data(), bytes.size());
  }
};

TEST(FontsShxBigFontTest, EscapeRangesComeFromTheHeader) {
  // Header value 0x1234, 7 index entries, 2 ranges: 0x81..0x9F and 0xE0..0xFC.
  FontsShxBytes data{{0x34, 0x12, 7, 0, 2, 0, 0x81, 0, 0x9F, 0, 0xE0, 0, 0xFC, 0}};
  VySmartPtr<VyShxBigFont> font = fontsShxNewBigFont();
  VySmartPtr<VyFlatMemStream> stream = data.stream();
  font->readHeader(*stream);
  EXPECT_EQ(font->indexCount(), 7);
  ASSERT_EQ(font->escapeRanges().size(), 2u);
  const std::pair<uint16_t, bool> cases[] = {
      {0x00, false}, {0x80, false}, {0x81, true}, {0x9F, true},  {0xA0, false},
      {0xDF, false}, {0xE0, true},  {0xFC, true}, {0xFD, false}, {0x8140, false}};
  for (const auto& [value, inside] : cases)
    EXPECT_EQ(font->inEscapeRange(value), inside) << value;
  EXPECT_EQ(stream->tell(), data.bytes.size());
}

TEST(FontsShxBigFontTest, WithoutRangesNothingIsAnEscape) {
  VySmartPtr<VyShxBigFont> font = fontsShxNewBigFont();
  for (uint16_t v : {0, 0x81, 0xFF, 0xFFFF})
    EXPECT_FALSE(font->inEscapeRange(v));
  FontsShxBytes data{{0, 0, 0, 0, 0, 0}};
  VySmartPtr<VyFlatMemStream> stream = data.stream();
  font->readHeader(*stream);
  EXPECT_TRUE(font->escapeRanges().empty());
  EXPECT_FALSE(font->inEscapeRange(0x81));
}

TEST(FontsShxBigFontTest, ARangeCountBeyondTheDataThrowsAndKeepsTheFont) {
  VySmartPtr<VyShxBigFont> font = fontsShxNewBigFont();
  FontsShxBytes good{{0, 0, 1, 0, 1, 0, 0x81, 0, 0x9F, 0}};
  VySmartPtr<VyFlatMemStream> goodStream = good.stream();
  font->readHeader(*goodStream);
  // 0xFFFF ranges announced, one present: nothing is sized from the count.
  FontsShxBytes bad{{0, 0, 1, 0, 0xFF, 0xFF, 0x81, 0, 0x9F, 0}};
  VySmartPtr<VyFlatMemStream> badStream = bad.stream();
  try {
    font->readHeader(*badStream);
    FAIL() << "no error";
  } catch (const VyError& e) {
    EXPECT_EQ(e.resultCode(), eInvalidIndex);
  }
  ASSERT_EQ(font->escapeRanges().size(), 1u);
  EXPECT_TRUE(font->inEscapeRange(0x90));
}

TEST(FontsShxBigFontTest, LoadingIsNotThereYet) {
  VySmartPtr<VyShxBigFont> big = fontsShxNewBigFont();
  VySmartPtr<VyShxFont> shapes = VyRxObjectImpl<VyShxFont>::createObject();
  FontsShxBytes data{{'A', 'u', 't', 'o', 'C', 'A', 'D', 0x1A}};
  VySmartPtr<VyFlatMemStream> s1 = data.stream();
  VySmartPtr<VyFlatMemStream> s2 = data.stream();
  EXPECT_EQ(big->loadFont(*s1), eNotImplementedYet);
  EXPECT_EQ(shapes->loadFont(*s2), eNotImplementedYet);
  EXPECT_EQ(big->typeFlags(), uint32_t(VyFontBase::kBigFont));
  EXPECT_EQ(big->kindCode(), 3);
  EXPECT_FALSE(shapes->containsCharacter('A'));
  VyArray<uint16_t> codes;
  EXPECT_EQ(shapes->listCharacters(codes), 0);
  shapes->setFileName(VyString(u"txt.shx"));
  EXPECT_EQ(shapes->fileName().toUtf8(), "txt.shx");
  // The metrics every font shares.
  EXPECT_DOUBLE_EQ(shapes->underlineOffset(2.0), -0.4);
  EXPECT_DOUBLE_EQ(shapes->overlineOffset(2.0), 2.4);
  EXPECT_FALSE(shapes->inEscapeRange(0x81));
}

} // namespace
