#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "kit/gi/VyGiRasterImageBGRA32.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxInit.h"
#include "kit/runtime/VyRxSystemServices.h"

namespace {

// Images are counted runtime objects: the runtime must be up.
class GiRasterImageBGRA32 : public ::testing::Test {
protected:
  void SetUp() override { vyrxInitialize(&m_services); }
  void TearDown() override { vyrxUninitialize(); }

  VyStaticRxObject<RxSystemServicesImpl> m_services;
};

// Three pixels a row, two rows; every byte tells its own offset.
struct GiBgraPixels {
  uint8_t bytes[2 * 3 * 4];
  GiBgraPixels() {
    for (uint8_t i = 0; i < sizeof(bytes); ++i)
      bytes[i] = i;
  }
};

TEST_F(GiRasterImageBGRA32, DescribesTheCallersPixels) {
  GiBgraPixels px;
  const VyGiImageBGRA32 record(3, 2, px.bytes);
  const VyGiRasterImagePtr image = VyGiRasterImageBGRA32::createObject(&record);
  EXPECT_EQ(image->pixelWidth(), 3u);
  EXPECT_EQ(image->pixelHeight(), 2u);
  EXPECT_EQ(image->colorDepth(), 32u);
  EXPECT_EQ(image->scanLineSize(), 12u);
  EXPECT_EQ(image->scanLinesAlignment(), 4u);
  EXPECT_EQ(image->numColors(), 0u);
  EXPECT_EQ(image->paletteDataSize(), 0u);
  EXPECT_EQ(image->color(0), 0xFF000000u);
  EXPECT_EQ(image->scanLinesData(), px.bytes);
  EXPECT_EQ(image->imageSource(), 11);
  EXPECT_EQ(image->imageMode(), 2) << "the transparency mode starts at 2";
  VyGiRasterImage::PixelFormatInfo format;
  image->pixelFormat(format);
  EXPECT_TRUE(format.isBGRA());
}

TEST_F(GiRasterImageBGRA32, ScanLinesCopyWholeRows) {
  GiBgraPixels px;
  const VyGiImageBGRA32 record(3, 2, px.bytes);
  const VyGiRasterImagePtr image = VyGiRasterImageBGRA32::createObject(&record);
  std::vector<uint8_t> out(24, 0xEE);
  image->scanLines(out.data(), 1, 1);
  for (uint8_t i = 0; i < 12; ++i)
    EXPECT_EQ(out[i], 12 + i);
  EXPECT_EQ(out[12], 0xEE) << "one row asked, one row written";
  image->scanLines(out.data(), 0, 2);
  EXPECT_EQ(out, std::vector<uint8_t>(px.bytes, px.bytes + 24));

  const struct {
    uint32_t first, count;
  } outside[] = {{2, 1}, {1, 2}, {0, 3}, {0xFFFFFFFFu, 2}};
  for (const auto& c : outside) {
    SCOPED_TRACE(c.first);
    int code = -1;
    try {
      image->scanLines(out.data(), c.first, c.count);
    } catch (const VyError& e) {
      code = e.code();
    }
    EXPECT_EQ(code, eInvalidIndex);
  }
}

TEST_F(GiRasterImageBGRA32, OnlyTheModeChangesInPlace) {
  GiBgraPixels px;
  const VyGiImageBGRA32 record(3, 2, px.bytes);
  VyGiRasterImagePtr image = VyGiRasterImageBGRA32::createObject(&record, 3);
  auto* param = static_cast<VyGiRasterImageParam*>(image.get());
  EXPECT_EQ(param->supportedParams(), uint32_t(VyGiRasterImageParam::kImageMode));
  param->setImageSource(4);
  param->setSourceFileName(VyString(u"a.png"));
  param->setImageMode(1);
  EXPECT_EQ(image->imageSource(), 11);
  EXPECT_TRUE(image->sourceFileName().isEmpty());
  EXPECT_EQ(image->imageMode(), 1);
}

TEST_F(GiRasterImageBGRA32, ACopySharesTheRecordAHolderKeepsItsOwn) {
  GiBgraPixels px;
  VyGiImageBGRA32 record(3, 2, px.bytes);
  const VyGiRasterImagePtr image = VyGiRasterImageBGRA32::createObject(&record, 3);
  const VyGiRasterImagePtr holder = VyGiRasterImageBGRA32Holder::createObject(&record, 3);
  const VySmartPtr<VyRxObject> imageClone = image->clone();
  const VySmartPtr<VyRxObject> holderClone = holder->clone();
  ASSERT_TRUE(imageClone && holderClone);
  const auto* imageCopy = static_cast<const VyGiRasterImage*>(imageClone.get());
  const auto* holderCopy = static_cast<const VyGiRasterImage*>(holderClone.get());
  EXPECT_EQ(imageCopy->imageMode(), 3);
  EXPECT_EQ(holderCopy->imageMode(), 3);
  // The caller changes its record: the plain image and its copy follow, the holders do not.
  record.setImage(1, 1, px.bytes + 4);
  EXPECT_EQ(image->pixelWidth(), 1u);
  EXPECT_EQ(imageCopy->scanLinesData(), px.bytes + 4);
  EXPECT_EQ(holder->pixelWidth(), 3u);
  EXPECT_EQ(holderCopy->pixelHeight(), 2u);
  EXPECT_EQ(holderCopy->scanLinesData(), px.bytes) << "the pixels themselves are never copied";
}

TEST_F(GiRasterImageBGRA32, ANullRecordIsRefused) {
  for (bool holder : {false, true}) {
    int code = -1;
    try {
      if (holder)
        VyGiRasterImageBGRA32Holder::createObject(nullptr);
      else
        VyGiRasterImageBGRA32::createObject(nullptr);
    } catch (const VyError& e) {
      code = e.code();
    }
    EXPECT_EQ(code, eInvalidInput) << holder;
  }
}

} // namespace
