// The input controller of the DWG loaders: modular numbers, checked byte blocks and the preview.
#include <gtest/gtest.h>

#include "tests/kit/dwg/DwgIoTestSupport.h"
#include "kit/dwg/controller/VyDwgInController.h"
#include "kit/dwg/controller/VyThumbnailImage.h"

namespace {

class DwgInputController : public DwgIoRuntimeTest {
protected:
  void use(const DwgIoBytes& bytes) {
    m_stream = dwgIoStream(bytes);
    m_ctl.setStream(m_stream.get());
  }
  VyStaticRxObject<VyDwgInController> m_ctl;
  VySmartPtr<VyMemoryStream> m_stream;
};

struct DwgInputUnsignedCase {
  DwgIoBytes bytes;
  uint64_t value;
  int32_t used; // 0: error 169 expected
};

TEST_F(DwgInputController, UnsignedModularNumbers) {
  DwgIoBytes tenContinuations(10, 0x80);
  tenContinuations.push_back(0x01);
  DwgIoBytes longest(9, 0xFF);
  longest.push_back(0x01);
  const DwgInputUnsignedCase cases[] = {
      {{0x00}, 0, 1},
      {{0x7F}, 127, 1},
      {{0x85, 0x01}, 133, 2},
      {{0x80, 0x80, 0x01}, 1u << 14, 3},
      {longest, UINT64_MAX, 10},
      {tenContinuations, 0, 0},
  };
  for (const DwgInputUnsignedCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    use(c.bytes);
    uint64_t v = 1;
    if (c.used) {
      EXPECT_EQ(m_ctl.readModularUInt(v), c.used);
      EXPECT_EQ(v, c.value);
      uint64_t w = 1;
      EXPECT_EQ(VyDwgInController::decodeModularUInt(c.bytes.data(), c.bytes.size(), w), c.used);
      EXPECT_EQ(w, c.value);
    } else {
      EXPECT_EQ(dwgIoErrorCode([&] { m_ctl.readModularUInt(v); }), eDwgFileNeedsRecovery);
      // The eleventh byte is where it stops.
      EXPECT_EQ(m_stream->tell(), 11u);
      EXPECT_EQ(dwgIoErrorCode([&] {
                  VyDwgInController::decodeModularUInt(c.bytes.data(), c.bytes.size(), v);
                }),
                eDwgFileNeedsRecovery);
    }
  }
}

struct DwgInputSignedCase {
  DwgIoBytes bytes;
  int32_t value;
  int32_t used;
};

TEST_F(DwgInputController, SignedModularNumbers) {
  const DwgInputSignedCase cases[] = {
      {{0x45}, -5, 1},
      {{0x05}, 5, 1},
      {{0x85, 0x01}, 133, 2},
      {{0x85, 0x41}, -133, 2},
      {{0x40}, 0, 1},
      {{0x80, 0x80, 0x80, 0x80, 0x04}, 1 << 30, 5},
      {{0x81, 0x80, 0x80, 0x80, 0x80, 0x40}, -1, 6},
      {{0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01}, 0, 0},
  };
  for (const DwgInputSignedCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    use(c.bytes);
    int32_t v = 7;
    if (c.used) {
      EXPECT_EQ(m_ctl.readModularInt(v), c.used);
      EXPECT_EQ(v, c.value);
      int32_t w = 7;
      EXPECT_EQ(VyDwgInController::decodeModularInt(c.bytes.data(), c.bytes.size(), w), c.used);
      EXPECT_EQ(w, c.value);
    } else {
      EXPECT_EQ(dwgIoErrorCode([&] { m_ctl.readModularInt(v); }), eDwgFileNeedsRecovery);
      EXPECT_EQ(m_stream->tell(), 6u);
    }
  }
}

TEST_F(DwgInputController, DecodingStopsAtTheEndOfTheBytes) {
  const uint8_t cut[] = {0x85, 0x85};
  uint64_t u = 0;
  int32_t s = 0;
  EXPECT_EQ(VyDwgInController::decodeModularUInt(cut, sizeof cut, u), 0);
  EXPECT_EQ(VyDwgInController::decodeModularInt(cut, sizeof cut, s), 0);
  EXPECT_EQ(VyDwgInController::decodeModularUInt(cut, 0, u), 0);
  use({0x85});
  EXPECT_NE(dwgIoErrorCode([&] { m_ctl.readModularUInt(u); }), -1);
}

TEST_F(DwgInputController, ByteBlocksAreCheckedAgainstTheBytesLeft) {
  use({1, 2, 3, 4, 5});
  m_ctl.readBytes(3);
  EXPECT_EQ(m_ctl.bytes(), (DwgIoBytes{1, 2, 3}));
  m_ctl.readBytes(0);
  EXPECT_TRUE(m_ctl.bytes().empty());
  EXPECT_EQ(dwgIoErrorCode([&] { m_ctl.readBytes(3); }), eInvalidInput);
  EXPECT_EQ(dwgIoErrorCode([&] { m_ctl.readBytes(-1); }), eInvalidInput);
  EXPECT_EQ(dwgIoErrorCode([&] { m_ctl.readBytes(int64_t(1) << 40); }), eInvalidInput);
  m_ctl.readBytes(2);
  EXPECT_EQ(m_ctl.bytes(), (DwgIoBytes{4, 5}));
}

// A preview section at the address: sentinel, overall size, entries; then the image bytes.
struct DwgInputPreviewEntry {
  uint8_t code;
  uint32_t start;
  uint32_t size;
};

DwgIoBytes dwgInputPreviewFile(uint32_t address, const std::vector<DwgInputPreviewEntry>& entries,
                               size_t total, uint8_t count) {
  DwgIoBytes file(total, 0);
  for (size_t i = 0; i < total; ++i)
    file[i] = static_cast<uint8_t>(i * 7 + 3);
  // Offset 13 holds the preview address, as a release 13 to 2000 file header does.
  for (int i = 0; i < 4; ++i)
    file[13 + i] = static_cast<uint8_t>(address >> (8 * i));
  size_t p = address + 16;
  for (int i = 0; i < 4; ++i)
    file[p++] = 0xEE;
  file[p++] = count;
  for (const DwgInputPreviewEntry& e : entries) {
    file[p++] = e.code;
    for (int i = 0; i < 4; ++i)
      file[p++] = static_cast<uint8_t>(e.start >> (8 * i));
    for (int i = 0; i < 4; ++i)
      file[p++] = static_cast<uint8_t>(e.size >> (8 * i));
  }
  return file;
}

DwgIoBytes dwgInputSlice(const DwgIoBytes& file, uint32_t start, uint32_t size) {
  return DwgIoBytes(file.begin() + start, file.begin() + start + size);
}

TEST_F(DwgInputController, PreviewWithBmpAndPng) {
  const DwgIoBytes file = dwgInputPreviewFile(32, {{2, 100, 40}, {6, 150, 20}}, 200, 2);
  use(file);
  VyThumbnailImage image;
  image.wmf = {9, 9}; // whatever was there goes
  m_ctl.readThumbnail(image);
  EXPECT_EQ(m_ctl.previewAddress(), 32u);
  EXPECT_EQ(image.bmp, dwgInputSlice(file, 100, 40));
  EXPECT_EQ(image.png, dwgInputSlice(file, 150, 20));
  EXPECT_TRUE(image.header.empty());
  EXPECT_TRUE(image.wmf.empty());
}

TEST_F(DwgInputController, PreviewRepeatedCodeKeepsTheFirst) {
  const DwgIoBytes file =
      dwgInputPreviewFile(40, {{2, 100, 10}, {2, 120, 30}, {1, 160, 8}}, 200, 3);
  use(file);
  m_ctl.setPreviewAddress(40);
  VyThumbnailImage image;
  m_ctl.readPreviewSection(image);
  EXPECT_EQ(image.bmp, dwgInputSlice(file, 100, 10));
  EXPECT_EQ(image.header, dwgInputSlice(file, 160, 8));
}

TEST_F(DwgInputController, PreviewThatCannotBeReadStaysEmpty) {
  struct Case {
    const char* name;
    std::vector<DwgInputPreviewEntry> entries;
    uint8_t count;
    uint32_t address;
  };
  const Case cases[] = {
      {"unknown entry code 4", {{2, 100, 10}, {4, 120, 10}}, 2, 32},
      {"no entries", {}, 0, 32},
      {"more than three entries", {{1, 100, 4}, {2, 110, 4}, {3, 120, 4}, {6, 130, 4}}, 4, 32},
      {"image past the end of the file", {{2, 100, 0x7FFFFFF0}}, 1, 32},
      {"image start past the end", {{6, 0xFFFFFFF0, 0x20}}, 1, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    use(dwgInputPreviewFile(c.address, c.entries, 200, c.count));
    m_ctl.setPreviewAddress(c.address);
    VyThumbnailImage image;
    image.png = {1};
    m_ctl.readPreviewSection(image);
    EXPECT_TRUE(image.isEmpty());
  }
  // An address past the end of the stream is no error either.
  use(DwgIoBytes(40, 0));
  m_ctl.setPreviewAddress(0x10000);
  VyThumbnailImage image;
  m_ctl.readPreviewSection(image);
  EXPECT_TRUE(image.isEmpty());
}

TEST_F(DwgInputController, DimensionArrowNamesAreKeptByIndex) {
  m_ctl.setDimBlockName(1, VyString(u"_DOT"));
  EXPECT_EQ(m_ctl.dimBlockName(1).toUtf8(), "_DOT");
  EXPECT_TRUE(m_ctl.dimBlockName(0).isEmpty());
  EXPECT_EQ(dwgIoErrorCode([&] { m_ctl.setDimBlockName(3, VyString(u"x")); }), eInvalidIndex);
  EXPECT_EQ(dwgIoErrorCode([&] { m_ctl.restoreProxyObject(nullptr); }), eNotImplementedYet);
}

} // namespace
