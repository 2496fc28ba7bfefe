// Raster images: the interface defaults, scan-line sizes, channel masks, the crop and source
// wrappers, source changes and the conversion entry.
#include <gtest/gtest.h>

#include "tests/kit/runtime/RuntimeTestSupport.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "kit/runtime/VyError.h"
#include "kit/runtime/VyGiRasterImage.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxDynamicLinker.h"
#include "kit/runtime/VyRxInit.h"
#include "kit/runtime/VyRxSystemServices.h"
#include "kit/runtime/VyString.h"

void vyTestFailNextAllocations(int n);

namespace {

// An image in memory whose scan lines refuse any access outside the image, so that a wrapper
// that reads too far fails the test instead of reading silently.
class RasterTestImage : public VyGiRasterImage {
public:
  RasterTestImage(uint32_t width, uint32_t height, uint32_t depth, uint32_t alignment)
      : m_width(width), m_height(height), m_depth(depth), m_alignment(alignment) {
    m_bytes.resize(size_t(scanLineSize()) * height);
    for (size_t i = 0; i < m_bytes.size(); ++i)
      m_bytes[i] = static_cast<uint8_t>(i * 37 + 11);
  }

  uint32_t pixelWidth() const override { return m_width; }
  uint32_t pixelHeight() const override { return m_height; }
  uint32_t colorDepth() const override { return m_depth; }
  uint32_t numColors() const override { return 2; }
  uint32_t color(uint32_t index) const override { return index ? 0xFF00FF00u : 0xFF0000FFu; }
  uint32_t paletteDataSize() const override { return 8; }
  void paletteData(uint8_t* bytes) const override { std::memset(bytes, 0xAB, 8); }
  void scanLines(uint8_t* bytes, uint32_t first, uint32_t count) const override {
    ++scanLineCalls;
    if (uint64_t(first) + count > m_height)
      throw VyError(eInvalidIndex);
    const size_t size = scanLineSize();
    std::memcpy(bytes, m_bytes.data() + first * size, count * size);
  }
  const uint8_t* scanLinesData() const override { return m_bytes.data(); }
  void pixelFormat(PixelFormatInfo& format) const override { format.setBGRA(); }
  uint32_t scanLinesAlignment() const override { return m_alignment; }
  uint32_t defaultResolution(double& x, double& y) const override {
    x = 72.0;
    y = 96.0;
    return 3;
  }
  VySmartPtr<VyRxObject> clone() const override {
    return VyRxObjectImpl<RasterTestImage, VyRxObject>::createObject(*this);
  }

  // The bits of one pixel, most significant bit first.
  uint64_t pixel(uint32_t x, uint32_t y) const {
    return rasterTestBits(m_bytes.data() + size_t(y) * scanLineSize(), uint64_t(x) * m_depth,
                          m_depth);
  }
  static uint64_t rasterTestBits(const uint8_t* line, uint64_t bit, uint32_t count) {
    uint64_t v = 0;
    for (uint32_t i = 0; i < count; ++i, ++bit)
      v = (v << 1) | ((line[bit / 8] >> (7 - bit % 8)) & 1);
    return v;
  }

  std::vector<uint8_t> m_bytes;
  mutable int scanLineCalls = 0;

private:
  uint32_t m_width, m_height, m_depth, m_alignment;
};

using RasterTestImageObj = VyRxObjectImpl<RasterTestImage>;

VySmartPtr<RasterTestImage> rasterTestMake(uint32_t w, uint32_t h, uint32_t depth,
                                           uint32_t alignment = 4) {
  return RasterTestImageObj::createObject(w, h, depth, alignment);
}

// An image whose source, file name and mode change in place, as far as its bits allow.
class RasterTestParamImage : public VyGiRasterImageParam {
public:
  explicit RasterTestParamImage(uint32_t bits) : m_bits(bits) {}
  uint32_t pixelWidth() const override { return 4; }
  uint32_t pixelHeight() const override { return 2; }
  uint32_t colorDepth() const override { return 8; }
  uint32_t numColors() const override { return 0; }
  uint32_t color(uint32_t) const override { return 0; }
  uint32_t paletteDataSize() const override { return 0; }
  void paletteData(uint8_t*) const override {}
  void scanLines(uint8_t*, uint32_t, uint32_t) const override {}
  const uint8_t* scanLinesData() const override { return nullptr; }
  void pixelFormat(PixelFormatInfo&) const override {}
  uint32_t scanLinesAlignment() const override { return 1; }
  int32_t imageSource() const override { return m_source; }
  VyString sourceFileName() const override { return m_name; }
  int32_t imageMode() const override { return m_mode; }
  uint32_t supportedParams() const override { return m_bits; }
  void setImageSource(int32_t source) override { m_source = source; }
  void setSourceFileName(const VyString& name) override { m_name = name; }
  void setImageMode(int32_t mode) override { m_mode = mode; }

  uint32_t m_bits;
  int32_t m_source = -1;
  int32_t m_mode = -1;
  VyString m_name;
};

using RasterTestParamObj = VyRxObjectImpl<RasterTestParamImage>;

// Registers the raster records for a test unless the runtime already has them.
class RasterTestRecords {
public:
  void up() {
    for (size_t i = 0; i < kCount; ++i) {
      if (!kRecords[i].desc()) {
        kRecords[i].init();
        m_own[i] = true;
      }
    }
  }
  void down() {
    for (size_t i = kCount; i-- > 0;) {
      if (m_own[i])
        kRecords[i].uninit();
      m_own[i] = false;
    }
  }

private:
  struct Record {
    VyRxClass* (*desc)();
    void (*init)();
    void (*uninit)();
  };
  static constexpr Record kRecords[] = {
      {VyGiRasterImage::desc, VyGiRasterImage::rxInit, VyGiRasterImage::rxUninit},
      {VyGiRasterImageParam::desc, VyGiRasterImageParam::rxInit, VyGiRasterImageParam::rxUninit},
      {VyRasterConvertPE::desc, VyRasterConvertPE::rxInit, VyRasterConvertPE::rxUninit},
      {VyRasterProcessingServices::desc, VyRasterProcessingServices::rxInit,
       VyRasterProcessingServices::rxUninit},
      {VyRxRasterServices::desc, VyRxRasterServices::rxInit, VyRxRasterServices::rxUninit},
  };
  static constexpr size_t kCount = sizeof(kRecords) / sizeof(kRecords[0]);
  bool m_own[kCount] = {};
};

class RasterImageTest : public ::testing::Test {
protected:
  void SetUp() override { m_records.up(); }
  void TearDown() override { m_records.down(); }
  RasterTestRecords m_records;
};

TEST_F(RasterImageTest, ClassRecords) {
  EXPECT_EQ(VyGiRasterImage::desc()->name(), VyString(u"VyGiRasterImage"));
  EXPECT_EQ(VyGiRasterImage::desc()->myParent(), VyRxObject::desc());
  EXPECT_EQ(VyGiRasterImageParam::desc()->myParent(), VyGiRasterImage::desc());
  EXPECT_EQ(VyRasterConvertPE::desc()->myParent(), VyRxObject::desc());
  EXPECT_EQ(VyRasterProcessingServices::desc()->name(), VyString(u"VyRasterProcessingServices"));
  EXPECT_EQ(VyRasterProcessingServices::desc()->myParent(), VyRxModule::desc());
  EXPECT_EQ(VyRxRasterServices::desc()->myParent(), VyRxModule::desc());
  EXPECT_EQ(vyTestErrorCode([] { VyGiRasterImage::rxInit(); }), eExtendedError);
  // None of them is creatable.
  EXPECT_EQ(vyTestErrorCode([] { VyGiRasterImage::desc()->create(); }), eNotApplicable);
  EXPECT_EQ(vyTestErrorCode([] { VyRxRasterServices::desc()->create(); }), eNotApplicable);

  // Every wrapper answers the parameter record and falls back to the image record.
  VySmartPtr<RasterTestImage> image = rasterTestMake(4, 4, 8);
  VyGiRasterImagePtr wrappers[] = {
      image->crop(0, 0, 2, 2),
      VyGiRasterImageSourceWrapper::createObject(image.get(), 1),
      VyGiRasterImageSourceWithFileNameWrapper::createObject(image.get(), 1, u"a.png"),
  };
  for (const VyGiRasterImagePtr& w : wrappers) {
    EXPECT_EQ(w->runtimeClass(), VyGiRasterImageParam::desc());
    EXPECT_TRUE(w->isKindOf(VyGiRasterImage::desc()));
    EXPECT_FALSE(w->isKindOf(VyRasterConvertPE::desc()));
  }
  EXPECT_FALSE(VySmartPtr<VyGiRasterImageParam>::query(image.get()));
}

TEST_F(RasterImageTest, UninitOfAnAbsentRecordFails) {
  m_records.down();
  EXPECT_EQ(vyTestErrorCode([] { VyRasterConvertPE::rxUninit(); }), eNotInitializedYet);
  m_records.up();
}

TEST_F(RasterImageTest, BaseDefaults) {
  struct Bare : RasterTestImage {
    Bare() : RasterTestImage(1, 1, 8, 1) {}
    uint32_t defaultResolution(double& x, double& y) const override {
      return VyGiRasterImage::defaultResolution(x, y);
    }
  };
  VyStaticRxObject<Bare> image;
  double x = 5, y = 5;
  EXPECT_EQ(image.defaultResolution(x, y), VyGiRasterImage::kNone);
  EXPECT_EQ(x, 0.0);
  EXPECT_EQ(y, 0.0);
  EXPECT_EQ(image.transparentColor(), -1);
  EXPECT_EQ(image.imageSource(), -1);
  EXPECT_TRUE(image.sourceFileName().isEmpty());
  EXPECT_EQ(image.imageMode(), -1);
  EXPECT_EQ(image.transparencyMode(), 0);
}

TEST_F(RasterImageTest, ScanLineSizes) {
  struct Case {
    uint32_t width, depth, alignment, size;
  };
  const Case cases[] = {
      {3, 1, 4, 4}, {10, 24, 4, 32}, {0, 8, 4, 0},   {10, 24, 1, 30}, {9, 1, 1, 2},
      {8, 1, 1, 1}, {5, 4, 2, 4},    {7, 32, 8, 32}, {1, 1, 3, 3},    {6, 8, 3, 6},
  };
  for (const Case& c : cases) {
    VyStaticRxObject<RasterTestImage> image(c.width, 1, c.depth, c.alignment);
    EXPECT_EQ(image.scanLineSize(), c.size) << c.width << "x" << c.depth << "/" << c.alignment;
  }
  const Case perLine[] = {{10, 24, 4, 32}, {0, 24, 4, 0}, {3, 1, 4, 4}, {4, 8, 4, 4}, {5, 8, 4, 8}};
  for (const Case& c : perLine)
    EXPECT_EQ(VyGiRasterImage::calcBytesPerLine(c.width, c.depth), c.size) << c.width;

  // An alignment of 0 and lines beyond 32 bits are refused, not divided by or wrapped.
  struct Odd : RasterTestImage {
    Odd(uint32_t w, uint32_t depth, uint32_t alignment) : RasterTestImage(0, 0, 8, 1) {
      m_w = w, m_d = depth, m_a = alignment;
    }
    uint32_t pixelWidth() const override { return m_w; }
    uint32_t colorDepth() const override { return m_d; }
    uint32_t scanLinesAlignment() const override { return m_a; }
    uint32_t m_w, m_d, m_a;
  };
  VyStaticRxObject<Odd> zeroAlignment(4, 8, 0);
  EXPECT_EQ(vyTestErrorCode([&] { zeroAlignment.scanLineSize(); }), eInvalidInput);
  VyStaticRxObject<Odd> huge(0xFFFFFFFFu, 64, 4);
  EXPECT_EQ(vyTestErrorCode([&] { huge.scanLineSize(); }), eInvalidInput);
  EXPECT_EQ(vyTestErrorCode([] { VyGiRasterImage::calcBytesPerLine(0xFFFFFFFFu, 48); }),
            eInvalidInput);
}

TEST_F(RasterImageTest, ChannelMasks) {
  struct Case {
    uint32_t bits, shift, mask;
  };
  const Case cases[] = {
      {5, 11, 0xF800u},     {0, 7, 0u},           {40, 4, 0xFFFFFFF0u}, {8, 24, 0xFF000000u},
      {32, 0, 0xFFFFFFFFu}, {31, 1, 0xFFFFFFFEu}, {1, 33, 0x2u},        {0x105, 0, 0x1Fu},
      {0x100, 3, 0u},       {6, 5, 0x7E0u},
  };
  for (const Case& c : cases)
    EXPECT_EQ(vyRasterChannelMask(c.bits, c.shift), c.mask) << c.bits << " << " << c.shift;
}

TEST_F(RasterImageTest, CropIsClippedToTheImage) {
  VySmartPtr<RasterTestImage> image = rasterTestMake(10, 8, 8);
  VyGiRasterImagePtr a = image->crop(5, 5, 100, 100);
  EXPECT_EQ(a->pixelWidth(), 5u);
  EXPECT_EQ(a->pixelHeight(), 3u);

  VyGiRasterImagePtr b = a->crop(20, 0, 5, 5);
  EXPECT_EQ(b->pixelWidth(), 0u);
  EXPECT_EQ(b->pixelHeight(), 3u);
  uint8_t canary[16];
  std::memset(canary, 0x5A, sizeof(canary));
  b->scanLines(canary, 0, 3);
  for (uint8_t byte : canary)
    EXPECT_EQ(byte, 0x5A);

  // The creation function clips the same way, so a wrapper never describes pixels that are not
  // there.
  VyGiRasterImagePtr c =
      VyGiRasterImageCropWrapper::createObject(image.get(), 50, 3, 4, 0xFFFFFFFFu);
  EXPECT_EQ(c->pixelWidth(), 0u);
  EXPECT_EQ(c->pixelHeight(), 5u);
  VyGiRasterImagePtr d =
      VyGiRasterImageCropWrapper::createObject(image.get(), 9, 7, 0xFFFFFFFFu, 3);
  EXPECT_EQ(d->pixelWidth(), 1u);
  EXPECT_EQ(d->pixelHeight(), 1u);
}

TEST_F(RasterImageTest, CropKeepsItsImageAliveAndSharesPixels) {
  VySmartPtr<RasterTestImage> image = rasterTestMake(6, 4, 8);
  EXPECT_EQ(image->referenceCount(), 1u);
  VyGiRasterImagePtr crop = image->crop(1, 1, 2, 2);
  EXPECT_EQ(image->referenceCount(), 2u);
  VySmartPtr<VyGiRasterImageCropWrapper> wrapper(
      static_cast<VyGiRasterImageCropWrapper*>(crop.get()));
  EXPECT_EQ(wrapper->wrappedImage().get(), image.get());
  RasterTestImage* raw = image.get();
  image.release();
  EXPECT_EQ(raw->referenceCount(), 1u);
  // A change of the pixels shows through the wrapper: nothing was copied.
  raw->m_bytes[1 * 8 + 1] = 0xEE;
  uint8_t line[4] = {};
  crop->scanLines(line, 0, 1);
  EXPECT_EQ(line[0], 0xEE);
}

TEST_F(RasterImageTest, CropOfWholeBytesCopiesAndPads) {
  VySmartPtr<RasterTestImage> image = rasterTestMake(10, 8, 8); // 12 bytes per line
  VyGiRasterImagePtr crop = image->crop(2, 1, 3, 2);
  ASSERT_EQ(crop->scanLineSize(), 4u);
  uint8_t out[8];
  std::memset(out, 0x77, sizeof(out));
  crop->scanLines(out, 0, 2);
  for (uint32_t row = 0; row < 2; ++row) {
    for (uint32_t k = 0; k < 3; ++k)
      EXPECT_EQ(out[row * 4 + k], image->m_bytes[(1 + row) * 12 + 2 + k]);
    // The padding comes from the source line, which reaches that far.
    EXPECT_EQ(out[row * 4 + 3], image->m_bytes[(1 + row) * 12 + 5]);
  }
  // Reading the second line alone gives the same bytes.
  uint8_t second[4];
  crop->scanLines(second, 1, 1);
  EXPECT_EQ(std::memcmp(second, out + 4, 4), 0);
}

TEST_F(RasterImageTest, CropAtABitOffsetShiftsPackedPixels) {
  // 1 bit per pixel, 16 pixels, alignment 1: two bytes per line.
  VySmartPtr<RasterTestImage> image = rasterTestMake(16, 1, 1, 1);
  image->m_bytes = {0b10110011, 0b01011100};
  VyGiRasterImagePtr crop = image->crop(3, 0, 13, 1);
  ASSERT_EQ(crop->scanLineSize(), 2u);
  uint8_t out[2] = {};
  crop->scanLines(out, 0, 1);
  // Shifted left by 3; the next byte's top 3 bits fill the low bits of the first byte.
  EXPECT_EQ(out[0], uint8_t((0b10110011 << 3) | (0b01011100 >> 5)));
  EXPECT_EQ(out[1], uint8_t(0b01011100 << 3));
}

TEST_F(RasterImageTest, CropPixelsMatchTheSourceAtEveryOffsetAndDepth) {
  const uint32_t depths[] = {1, 2, 4, 8, 24, 32};
  const uint32_t alignments[] = {1, 4};
  for (uint32_t depth : depths) {
    for (uint32_t alignment : alignments) {
      VySmartPtr<RasterTestImage> image = rasterTestMake(21, 3, depth, alignment);
      for (uint32_t x = 0; x < 21; ++x) {
        for (uint32_t w = 1; x + w <= 21; w += 3) {
          VyGiRasterImagePtr crop = image->crop(x, 1, w, 2);
          const uint32_t size = crop->scanLineSize();
          std::vector<uint8_t> out(size_t(size) * 2 + 1, 0xC3);
          crop->scanLines(out.data(), 0, 2);
          EXPECT_EQ(out.back(), 0xC3) << "wrote past the lines";
          for (uint32_t row = 0; row < 2; ++row)
            for (uint32_t i = 0; i < w; ++i)
              ASSERT_EQ(RasterTestImage::rasterTestBits(out.data() + size_t(row) * size,
                                                        uint64_t(i) * depth, depth),
                        image->pixel(x + i, 1 + row))
                  << "depth " << depth << " align " << alignment << " x " << x << " w " << w
                  << " pixel " << i;
        }
      }
    }
  }
}

TEST_F(RasterImageTest, CropNeverReadsOutsideTheImage) {
  VySmartPtr<RasterTestImage> image = rasterTestMake(10, 8, 8);
  VyGiRasterImagePtr crop = image->crop(2, 2, 4, 4);
  std::vector<uint8_t> out(64);
  EXPECT_EQ(vyTestErrorCode([&] { crop->scanLines(out.data(), 3, 2); }), eInvalidIndex);
  EXPECT_EQ(vyTestErrorCode([&] { crop->scanLines(out.data(), 0xFFFFFFFFu, 2); }), eInvalidIndex);
  EXPECT_EQ(image->scanLineCalls, 0);

  // The wrapped image replaced by a smaller one: lines it lacks are refused, columns it lacks
  // read as 0.
  VySmartPtr<VyGiRasterImageCropWrapper> wrapper(
      static_cast<VyGiRasterImageCropWrapper*>(crop.get()));
  VySmartPtr<RasterTestImage> small = rasterTestMake(3, 5, 8, 1);
  wrapper->setWrappedImage(small.get());
  EXPECT_EQ(vyTestErrorCode([&] { crop->scanLines(out.data(), 2, 2); }), eInvalidIndex);
  std::fill(out.begin(), out.end(), 0x99);
  crop->scanLines(out.data(), 0, 1);
  EXPECT_EQ(out[0], small->m_bytes[2 * 3 + 2]);
  for (int k = 1; k < 4; ++k)
    EXPECT_EQ(out[k], 0);
  EXPECT_EQ(out[4], 0x99);
}

TEST_F(RasterImageTest, CropOfLongLinesReportsAllocationFailure) {
  VySmartPtr<RasterTestImage> image = rasterTestMake(4000, 2, 8);
  VyGiRasterImagePtr crop = image->crop(1, 0, 10, 2);
  std::vector<uint8_t> out(64);
  vyTestFailNextAllocations(1);
  bool badAlloc = false;
  try {
    crop->scanLines(out.data(), 0, 2);
  } catch (const std::bad_alloc&) {
    badAlloc = true;
  }
  vyTestFailNextAllocations(0);
  EXPECT_TRUE(badAlloc);
  crop->scanLines(out.data(), 0, 2);
  EXPECT_EQ(out[0], image->m_bytes[1]);
}

TEST_F(RasterImageTest, ScanLinesDataOnlyForTheWholeImage) {
  VySmartPtr<RasterTestImage> image = rasterTestMake(10, 8, 8);
  EXPECT_EQ(image->crop(0, 0, 10, 8)->scanLinesData(), image->m_bytes.data());
  EXPECT_EQ(image->crop(0, 0, 100, 100)->scanLinesData(), image->m_bytes.data());
  EXPECT_EQ(image->crop(0, 0, 9, 8)->scanLinesData(), nullptr);
  EXPECT_EQ(image->crop(0, 1, 10, 7)->scanLinesData(), nullptr);
}

TEST_F(RasterImageTest, CloneOfACropClonesThePixels) {
  VySmartPtr<RasterTestImage> image = rasterTestMake(10, 8, 8);
  VyGiRasterImagePtr crop = image->crop(2, 3, 4, 5);
  VyGiRasterImagePtr copy(crop->clone());
  ASSERT_TRUE(copy);
  EXPECT_NE(copy.get(), crop.get());
  EXPECT_EQ(copy->pixelWidth(), 4u);
  EXPECT_EQ(copy->pixelHeight(), 5u);
  uint8_t before[4], after[4];
  copy->scanLines(before, 0, 1);
  image->m_bytes[3 * 12 + 2] ^= 0xFF;
  copy->scanLines(after, 0, 1);
  EXPECT_EQ(std::memcmp(before, after, 4), 0);
  uint8_t live[4];
  crop->scanLines(live, 0, 1);
  EXPECT_NE(live[0], before[0]);
}

TEST_F(RasterImageTest, WrapperForwardsEverything) {
  VySmartPtr<RasterTestImage> image = rasterTestMake(7, 3, 4);
  VyGiRasterImagePtr w = VyGiRasterImageSourceWrapper::createObject(image.get(), 2);
  EXPECT_EQ(w->pixelWidth(), 7u);
  EXPECT_EQ(w->pixelHeight(), 3u);
  EXPECT_EQ(w->colorDepth(), 4u);
  EXPECT_EQ(w->numColors(), 2u);
  EXPECT_EQ(w->color(1), 0xFF00FF00u);
  EXPECT_EQ(w->paletteDataSize(), 8u);
  uint8_t palette[8] = {};
  w->paletteData(palette);
  EXPECT_EQ(palette[7], 0xAB);
  EXPECT_EQ(w->scanLineSize(), image->scanLineSize());
  EXPECT_EQ(w->scanLinesData(), image->m_bytes.data());
  EXPECT_EQ(w->scanLinesAlignment(), 4u);
  VyGiRasterImage::PixelFormatInfo format;
  w->pixelFormat(format);
  EXPECT_TRUE(format.isBGRA());
  double x = 0, y = 0;
  EXPECT_EQ(w->defaultResolution(x, y), 3u);
  EXPECT_EQ(x, 72.0);
  EXPECT_EQ(y, 96.0);
  uint8_t line[4] = {};
  w->scanLines(line, 2, 1);
  EXPECT_EQ(std::memcmp(line, image->m_bytes.data() + 8, 4), 0);
}

TEST_F(RasterImageTest, WrappersRefuseANullImage) {
  EXPECT_EQ(vyTestErrorCode([] { VyGiRasterImageCropWrapper::createObject(nullptr, 0, 0, 1, 1); }),
            eInvalidInput);
  EXPECT_EQ(vyTestErrorCode([] { VyGiRasterImageSourceWrapper::createObject(nullptr, 1); }),
            eInvalidInput);
  EXPECT_EQ(vyTestErrorCode([] { vyChangeImageSource(nullptr, 1); }), eInvalidInput);
  VySmartPtr<RasterTestImage> image = rasterTestMake(2, 2, 8);
  VyGiRasterImagePtr w = VyGiRasterImageSourceWrapper::createObject(image.get(), 1);
  auto* wrapper = static_cast<VyGiRasterImageWrapper*>(w.get());
  EXPECT_EQ(vyTestErrorCode([&] { wrapper->setWrappedImage(nullptr); }), eInvalidInput);
  EXPECT_EQ(wrapper->wrappedImage().get(), image.get());
}

TEST_F(RasterImageTest, SourceWrappersAddTheirParameterBits) {
  VySmartPtr<RasterTestImage> plain = rasterTestMake(2, 2, 8);
  VySmartPtr<RasterTestParamImage> modeOnly =
      RasterTestParamObj::createObject(uint32_t(VyGiRasterImageParam::kImageMode));
  struct Case {
    VyGiRasterImage* image;
    bool withName;
    uint32_t bits;
  };
  const Case cases[] = {
      {plain.get(), false, 1},
      {plain.get(), true, 5},
      {modeOnly.get(), false, 3},
      {modeOnly.get(), true, 7},
  };
  for (const Case& c : cases) {
    VyGiRasterImagePtr w =
        c.withName ? VyGiRasterImageSourceWithFileNameWrapper::createObject(c.image, 9, u"x.tif")
                   : VyGiRasterImageSourceWrapper::createObject(c.image, 9);
    VySmartPtr<VyGiRasterImageParam> p(w);
    EXPECT_EQ(p->supportedParams(), c.bits);
  }

  // A plain forwarding wrapper answers the wrapped image's bits, or 0.
  VyGiRasterImagePtr crop = plain->crop(0, 0, 1, 1);
  EXPECT_EQ(VySmartPtr<VyGiRasterImageParam>(crop)->supportedParams(), 0u);
  VyGiRasterImagePtr paramCrop = modeOnly->crop(0, 0, 1, 1);
  EXPECT_EQ(VySmartPtr<VyGiRasterImageParam>(paramCrop)->supportedParams(), 2u);
}

TEST_F(RasterImageTest, SourceWrappersStoreTheirOwnValues) {
  VySmartPtr<RasterTestParamImage> inner = RasterTestParamObj::createObject(7u);
  inner->m_source = 4;
  inner->m_name = u"inner.bmp";
  VyGiRasterImagePtr w =
      VyGiRasterImageSourceWithFileNameWrapper::createObject(inner.get(), 8, u"outer.bmp");
  VySmartPtr<VyGiRasterImageParam> p(w);
  EXPECT_EQ(w->imageSource(), 8);
  EXPECT_EQ(w->sourceFileName(), VyString(u"outer.bmp"));
  p->setImageSource(10);
  p->setSourceFileName(u"renamed.bmp");
  EXPECT_EQ(w->imageSource(), 10);
  EXPECT_EQ(w->sourceFileName(), VyString(u"renamed.bmp"));
  EXPECT_EQ(inner->m_source, 4);
  EXPECT_EQ(inner->m_name, VyString(u"inner.bmp"));
  // The mode is not the wrapper's: it goes to the wrapped image.
  p->setImageMode(3);
  EXPECT_EQ(inner->m_mode, 3);
  EXPECT_EQ(w->imageMode(), 3);

  // A source wrapper keeps its source but passes the file name on.
  VyGiRasterImagePtr s = VyGiRasterImageSourceWrapper::createObject(inner.get(), 1);
  VySmartPtr<VyGiRasterImageParam>(s)->setSourceFileName(u"passed.bmp");
  EXPECT_EQ(inner->m_name, VyString(u"passed.bmp"));
  EXPECT_EQ(s->sourceFileName(), VyString(u"passed.bmp"));
}

TEST_F(RasterImageTest, CloneOfSourceWrappersKeepsTheirValues) {
  VySmartPtr<RasterTestImage> image = rasterTestMake(3, 3, 8);
  VyGiRasterImagePtr s = VyGiRasterImageSourceWrapper::createObject(image.get(), 6);
  VyGiRasterImagePtr sc(s->clone());
  EXPECT_EQ(sc->imageSource(), 6);
  EXPECT_NE(sc->scanLinesData(), image->m_bytes.data());
  VyGiRasterImagePtr n =
      VyGiRasterImageSourceWithFileNameWrapper::createObject(image.get(), 6, u"n");
  VyGiRasterImagePtr nc(n->clone());
  EXPECT_EQ(nc->imageSource(), 6);
  EXPECT_EQ(nc->sourceFileName(), VyString(u"n"));
  EXPECT_EQ(VySmartPtr<VyGiRasterImageParam>(nc)->supportedParams(), 5u);
}

TEST_F(RasterImageTest, ChangeImageSource) {
  VySmartPtr<RasterTestImage> plain = rasterTestMake(2, 2, 8);
  // Already so: the same object.
  EXPECT_EQ(vyChangeImageSource(plain.get(), -1).get(), plain.get());

  // Changeable in place.
  VySmartPtr<RasterTestParamImage> full = RasterTestParamObj::createObject(7u);
  EXPECT_EQ(vyChangeImageSource(full.get(), 3, u"a.jpg").get(), full.get());
  EXPECT_EQ(full->m_source, 3);
  EXPECT_EQ(full->m_name, VyString(u"a.jpg"));
  EXPECT_EQ(vyChangeImageSource(full.get(), 3, u"a.jpg").get(), full.get());
  // The name compares with case.
  EXPECT_EQ(vyChangeImageSource(full.get(), 3, u"A.JPG").get(), full.get());
  EXPECT_EQ(full->m_name, VyString(u"A.JPG"));

  // The source changes in place, but the name cannot: a wrapper with both.
  VySmartPtr<RasterTestParamImage> sourceOnly = RasterTestParamObj::createObject(1u);
  VyGiRasterImagePtr r = vyChangeImageSource(sourceOnly.get(), 5, u"b.jpg");
  EXPECT_NE(r.get(), sourceOnly.get());
  EXPECT_EQ(r->imageSource(), 5);
  EXPECT_EQ(r->sourceFileName(), VyString(u"b.jpg"));
  EXPECT_EQ(sourceOnly->m_source, -1);
  EXPECT_EQ(vyChangeImageSource(sourceOnly.get(), 5).get(), sourceOnly.get());
  EXPECT_EQ(sourceOnly->m_source, 5);

  // Not changeable: wrappers.
  VyGiRasterImagePtr a = vyChangeImageSource(plain.get(), 2);
  EXPECT_NE(a.get(), plain.get());
  EXPECT_EQ(a->imageSource(), 2);
  EXPECT_EQ(VySmartPtr<VyGiRasterImageParam>(a)->supportedParams(), 1u);
  VyGiRasterImagePtr b = vyChangeImageSource(plain.get(), -1, u"c.png");
  EXPECT_EQ(b->imageSource(), -1);
  EXPECT_EQ(b->sourceFileName(), VyString(u"c.png"));
  EXPECT_EQ(plain->referenceCount(), 3u);
}

// The conversion extension that the raster-processing module attaches.
class RasterTestConvertPE : public VyRasterConvertPE {
public:
  VyGiRasterImagePtr convertImage(const VyGiRasterImage* image, bool o0, double v0, double v1,
                                  double v2, uint32_t color, bool o1, bool o2, bool o3,
                                  const VyGiRasterImage* dest, bool o4) const override {
    ++calls;
    lastArgs = {double(o0), v0,         v1,         v2,        double(color),
                double(o1), double(o2), double(o3), double(o4)};
    lastDest = dest;
    return image->crop(0, 0, 1, 1);
  }
  mutable int calls = 0;
  mutable std::vector<double> lastArgs;
  mutable const VyGiRasterImage* lastDest = nullptr;
};

VyStaticRxObject<RasterTestConvertPE> g_rasterTestConverter;

TEST_F(RasterImageTest, ConversionNeedsTheExtension) {
  VySmartPtr<RasterTestImage> image = rasterTestMake(4, 4, 8);
  auto convert = [&] {
    return vyConvertRasterImage(image.get(), true, 0.5, 1.5, 2.5, 0xC2010203u, false, true, false,
                                nullptr, true);
  };
  EXPECT_EQ(vyTestErrorCode(convert), eNotThatKindOfClass);
  EXPECT_EQ(vyTestErrorCode([] {
              vyConvertRasterImage(nullptr, false, 0, 0, 0, 0, false, false, false, nullptr, false);
            }),
            eInvalidInput);

  VyGiRasterImage::desc()->addExtension(VyRasterConvertPE::desc(), &g_rasterTestConverter);
  g_rasterTestConverter.calls = 0;
  VyGiRasterImagePtr out = convert();
  VyGiRasterImage::desc()->removeExtension(VyRasterConvertPE::desc());
  ASSERT_TRUE(out);
  EXPECT_EQ(out->pixelWidth(), 1u);
  EXPECT_EQ(g_rasterTestConverter.calls, 1);
  const std::vector<double> expected = {1, 0.5, 1.5, 2.5, double(0xC2010203u), 0, 1, 0, 1};
  EXPECT_EQ(g_rasterTestConverter.lastArgs, expected);
}

// Raster-processing module of the test table: attaches the conversion extension while loaded.
class RasterTestProcessorModule : public VyRasterProcessingServices {
public:
  void initModule() override {
    VyGiRasterImage::desc()->addExtension(VyRasterConvertPE::desc(), &g_rasterTestConverter);
    ++g_loads;
  }
  void uninitModule() override {
    VyGiRasterImage::desc()->removeExtension(VyRasterConvertPE::desc());
  }
  static int g_loads;
};
int RasterTestProcessorModule::g_loads = 0;

// Raster-services module that reads three formats.
class RasterTestServicesModule : public VyRxRasterServices {
public:
  void initModule() override {}
  void uninitModule() override {}
  VyUInt32Array supportedFormats() const override { return m_formats; }
  VyUInt32Array m_formats;
};

const VyRxStaticModuleEntry kRasterTestModules[] = {
    {u"RasterProcessor", &VyRxStaticModule<RasterTestProcessorModule>::createModule},
    {nullptr, nullptr},
};

// A running runtime with the test module table; the raster records are added when the start
// does not make them.
class RasterImageRuntimeTest : public ::testing::Test {
protected:
  void SetUp() override {
    vyrxSetStaticModuleTable(kRasterTestModules);
    ASSERT_TRUE(vyrxInitialize(&m_services));
    m_records.up();
  }
  void TearDown() override {
    vyrxDynamicLinker()->unloadUnreferenced();
    m_records.down();
    vyrxUninitialize();
    vyrxSetStaticModuleTable(nullptr);
  }
  VyStaticRxObject<RxSystemServicesImpl> m_services;
  RasterTestRecords m_records;
};

TEST_F(RasterImageRuntimeTest, ConversionLoadsTheRasterProcessor) {
  RasterTestProcessorModule::g_loads = 0;
  VySmartPtr<RasterTestImage> image = rasterTestMake(4, 4, 8);
  VyGiRasterImagePtr out =
      vyConvertRasterImage(image.get(), false, 0, 0, 0, 0, false, false, false, image.get(), false);
  ASSERT_TRUE(out);
  EXPECT_EQ(g_rasterTestConverter.lastDest, image.get());
  // Loaded once, unreferenced, still loaded.
  VyRxModulePtr module = vyrxDynamicLinker()->getModule(u"RasterProcessor");
  ASSERT_TRUE(module);
  EXPECT_EQ(module->runtimeClass(), VyRasterProcessingServices::desc());
  EXPECT_EQ(module->referenceCount(), 1u); // ours
  module.release();
  vyConvertRasterImage(image.get(), false, 0, 0, 0, 0, false, false, false, nullptr, false);
  EXPECT_EQ(RasterTestProcessorModule::g_loads, 1);
}

TEST_F(RasterImageTest, FormatSupportIsALookupInTheList) {
  VyRxStaticModule<RasterTestServicesModule> module(VyString(u"RasterSvc"));
  EXPECT_EQ(module.runtimeClass(), VyRxRasterServices::desc());
  EXPECT_FALSE(module.isFormatSupported(0));
  module.m_formats = {3, 7, 11};
  EXPECT_TRUE(module.isFormatSupported(7));
  EXPECT_TRUE(module.isFormatSupported(11));
  EXPECT_FALSE(module.isFormatSupported(4));
}

} // namespace
