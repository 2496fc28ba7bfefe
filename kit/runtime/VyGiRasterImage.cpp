#include "kit/runtime/VyGiRasterImage.h"

#include <cstring>

#include "kit/runtime/VyError.h"
#include "kit/runtime/VyMemory.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxDynamicLinker.h"

VY_RX_DEFINE_MEMBERS(VyGiRasterImage, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyGiRasterImageParam, VyGiRasterImage, nullptr)
VY_RX_DEFINE_MEMBERS(VyRasterConvertPE, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyRasterProcessingServices, VyRxModule, nullptr)
VY_RX_DEFINE_MEMBERS(VyRxRasterServices, VyRxModule, nullptr)

static_assert(sizeof(VyGiRasterImage::PixelFormatInfo) == 9, "nine bytes, one per field");

namespace {

// Bytes of a line of width pixels at bitsPerPixel, rounded up to a multiple of alignment.
uint32_t rasterLineBytes(uint64_t width, uint64_t bitsPerPixel, uint32_t alignment) {
  if (alignment == 0)
    throw VyError(eInvalidInput, "A scan-line alignment of 0 is not valid");
  // Both factors are below 2^32, so the product fits in 64 bits.
  const uint64_t bits = width * bitsPerPixel;
  uint64_t bytes = bits / 8 + (bits % 8 ? 1 : 0);
  if (bytes % alignment)
    bytes += alignment - bytes % alignment;
  if (bytes > UINT32_MAX)
    throw VyError(eInvalidInput, "A scan line of the image does not fit in 32 bits");
  return static_cast<uint32_t>(bytes);
}

// The crop rectangle clipped to an image of width x height.
void rasterClipRect(uint32_t imageWidth, uint32_t imageHeight, uint32_t& x, uint32_t& y,
                    uint32_t& width, uint32_t& height) {
  if (x > imageWidth)
    x = imageWidth;
  if (y > imageHeight)
    y = imageHeight;
  if (width > imageWidth - x)
    width = imageWidth - x;
  if (height > imageHeight - y)
    height = imageHeight - y;
}

VyGiRasterImage* rasterRequireImage(VyGiRasterImage* image) {
  if (!image)
    throw VyError(eInvalidInput, "No raster image given");
  return image;
}

// One source line: on the stack when it is small, on the heap otherwise.
class RasterLineBuffer {
public:
  explicit RasterLineBuffer(uint32_t size) : m_p(m_local) {
    if (size > sizeof(m_local)) {
      m_p = static_cast<uint8_t*>(vyAllocMemory(size));
      if (!m_p)
        throw VyBadAlloc();
    }
  }
  ~RasterLineBuffer() {
    if (m_p != m_local)
      vyFreeMemory(m_p);
  }
  RasterLineBuffer(const RasterLineBuffer&) = delete;
  RasterLineBuffer& operator=(const RasterLineBuffer&) = delete;
  uint8_t* data() { return m_p; }

private:
  uint8_t* m_p;
  uint8_t m_local[1024];
};

} // namespace

// ---- VyGiRasterImage: the defaults of the interface ----

uint32_t VyGiRasterImage::defaultResolution(double& xPerUnit, double& yPerUnit) const {
  xPerUnit = 0.0;
  yPerUnit = 0.0;
  return kNone;
}

int32_t VyGiRasterImage::transparentColor() const { return -1; }

uint32_t VyGiRasterImage::scanLineSize() const {
  return rasterLineBytes(pixelWidth(), colorDepth(), scanLinesAlignment());
}

int32_t VyGiRasterImage::imageSource() const { return -1; }

VyString VyGiRasterImage::sourceFileName() const { return VyString(); }

int32_t VyGiRasterImage::imageMode() const { return -1; }

int32_t VyGiRasterImage::transparencyMode() const { return 0; }

VyGiRasterImagePtr VyGiRasterImage::crop(uint32_t x, uint32_t y, uint32_t width,
                                         uint32_t height) const {
  return VyGiRasterImageCropWrapper::createObject(const_cast<VyGiRasterImage*>(this), x, y, width,
                                                  height);
}

uint32_t VyGiRasterImage::calcBytesPerLine(uint32_t width, uint32_t bitsPerPixel) {
  return rasterLineBytes(width, bitsPerPixel, 4);
}

uint32_t vyRasterChannelMask(uint32_t bitCount, uint32_t shift) {
  const uint32_t bits = bitCount & 0xFF;
  if (bits == 0)
    return 0;
  const uint32_t ones = bits < 32 ? (uint32_t(1) << bits) - 1 : 0xFFFFFFFFu;
  return ones << (shift % 32);
}

// ---- VyGiRasterImageWrapper ----

VyGiRasterImageWrapper::VyGiRasterImageWrapper(VyGiRasterImage* image)
    : m_pOrig(rasterRequireImage(image)) {}

uint32_t VyGiRasterImageWrapper::pixelWidth() const { return m_pOrig->pixelWidth(); }
uint32_t VyGiRasterImageWrapper::pixelHeight() const { return m_pOrig->pixelHeight(); }
uint32_t VyGiRasterImageWrapper::defaultResolution(double& xPerUnit, double& yPerUnit) const {
  return m_pOrig->defaultResolution(xPerUnit, yPerUnit);
}
uint32_t VyGiRasterImageWrapper::colorDepth() const { return m_pOrig->colorDepth(); }
uint32_t VyGiRasterImageWrapper::numColors() const { return m_pOrig->numColors(); }
int32_t VyGiRasterImageWrapper::transparentColor() const { return m_pOrig->transparentColor(); }
uint32_t VyGiRasterImageWrapper::color(uint32_t index) const { return m_pOrig->color(index); }
uint32_t VyGiRasterImageWrapper::paletteDataSize() const { return m_pOrig->paletteDataSize(); }
void VyGiRasterImageWrapper::paletteData(uint8_t* bytes) const { m_pOrig->paletteData(bytes); }
uint32_t VyGiRasterImageWrapper::scanLineSize() const { return m_pOrig->scanLineSize(); }
void VyGiRasterImageWrapper::scanLines(uint8_t* bytes, uint32_t firstLine,
                                       uint32_t numLines) const {
  m_pOrig->scanLines(bytes, firstLine, numLines);
}
const uint8_t* VyGiRasterImageWrapper::scanLinesData() const { return m_pOrig->scanLinesData(); }
void VyGiRasterImageWrapper::pixelFormat(PixelFormatInfo& format) const {
  m_pOrig->pixelFormat(format);
}
uint32_t VyGiRasterImageWrapper::scanLinesAlignment() const {
  return m_pOrig->scanLinesAlignment();
}
int32_t VyGiRasterImageWrapper::imageSource() const { return m_pOrig->imageSource(); }
VyString VyGiRasterImageWrapper::sourceFileName() const { return m_pOrig->sourceFileName(); }
int32_t VyGiRasterImageWrapper::imageMode() const { return m_pOrig->imageMode(); }
int32_t VyGiRasterImageWrapper::transparencyMode() const { return m_pOrig->transparencyMode(); }

VySmartPtr<VyGiRasterImageParam> VyGiRasterImageWrapper::wrappedParam() const {
  return VySmartPtr<VyGiRasterImageParam>::query(m_pOrig.get());
}

uint32_t VyGiRasterImageWrapper::supportedParams() const {
  VySmartPtr<VyGiRasterImageParam> param = wrappedParam();
  return param ? param->supportedParams() : 0;
}

void VyGiRasterImageWrapper::setImageSource(int32_t source) {
  if (VySmartPtr<VyGiRasterImageParam> param = wrappedParam())
    param->setImageSource(source);
}

void VyGiRasterImageWrapper::setSourceFileName(const VyString& fileName) {
  if (VySmartPtr<VyGiRasterImageParam> param = wrappedParam())
    param->setSourceFileName(fileName);
}

void VyGiRasterImageWrapper::setImageMode(int32_t mode) {
  if (VySmartPtr<VyGiRasterImageParam> param = wrappedParam())
    param->setImageMode(mode);
}

namespace {

// A clone of the image, required to be an image; null when the clone is null.
VyGiRasterImagePtr rasterCloneImage(const VyGiRasterImage* image) {
  return VyGiRasterImagePtr(image->clone());
}

} // namespace

VySmartPtr<VyRxObject> VyGiRasterImageWrapper::clone() const {
  VyGiRasterImagePtr copy = rasterCloneImage(m_pOrig.get());
  if (!copy)
    return VySmartPtr<VyRxObject>();
  return VyRxObjectImpl<VyGiRasterImageWrapper, VyRxObject>::createObject(copy.get());
}

void VyGiRasterImageWrapper::setWrappedImage(VyGiRasterImage* image) {
  m_pOrig = rasterRequireImage(image);
}

VyGiRasterImagePtr VyGiRasterImageWrapper::wrappedImage() const { return m_pOrig; }

// ---- VyGiRasterImageCropWrapper ----

VyGiRasterImageCropWrapper::VyGiRasterImageCropWrapper(VyGiRasterImage* image, uint32_t x,
                                                       uint32_t y, uint32_t width, uint32_t height)
    : VyGiRasterImageWrapper(image), m_x(x), m_y(y), m_width(width), m_height(height) {
  rasterClipRect(m_pOrig->pixelWidth(), m_pOrig->pixelHeight(), m_x, m_y, m_width, m_height);
}

VyGiRasterImagePtr VyGiRasterImageCropWrapper::createObject(VyGiRasterImage* image, uint32_t x,
                                                            uint32_t y, uint32_t width,
                                                            uint32_t height) {
  rasterRequireImage(image);
  return VyGiRasterImagePtr(VyRxObjectImpl<VyGiRasterImageCropWrapper, VyRxObject>::createObject(
      image, x, y, width, height));
}

uint32_t VyGiRasterImageCropWrapper::scanLineSize() const {
  return VyGiRasterImage::scanLineSize();
}

const uint8_t* VyGiRasterImageCropWrapper::scanLinesData() const {
  if (m_x == 0 && m_y == 0 && m_width == m_pOrig->pixelWidth() &&
      m_height == m_pOrig->pixelHeight())
    return m_pOrig->scanLinesData();
  return nullptr;
}

void VyGiRasterImageCropWrapper::scanLines(uint8_t* bytes, uint32_t firstLine,
                                           uint32_t numLines) const {
  if (m_width == 0 || m_height == 0 || numLines == 0)
    return;
  // The wrapped image may have been replaced by a smaller one since the crop was made.
  const uint64_t end = uint64_t(firstLine) + numLines;
  if (end > m_height || m_y + end > m_pOrig->pixelHeight())
    throw VyError(eInvalidIndex, "Scan lines %u to %u are outside the image", firstLine,
                  static_cast<uint32_t>(end - 1));

  const uint32_t depth = m_pOrig->colorDepth();
  const uint32_t srcSize = m_pOrig->scanLineSize();
  const uint32_t dstSize = scanLineSize();
  const uint64_t bitOffset = uint64_t(m_x) * depth;
  const uint64_t byteOffset = bitOffset / 8;
  const unsigned shift = static_cast<unsigned>(bitOffset % 8);
  // No byte beyond the source line is read.
  const uint32_t avail = byteOffset < srcSize ? static_cast<uint32_t>(srcSize - byteOffset) : 0;
  const uint32_t count = dstSize < avail ? dstSize : avail;

  RasterLineBuffer line(srcSize);
  for (uint32_t i = 0; i < numLines; ++i, bytes += dstSize) {
    m_pOrig->scanLines(line.data(), m_y + firstLine + i, 1);
    const uint8_t* src = line.data() + byteOffset;
    if (shift == 0) {
      std::memcpy(bytes, src, count);
    } else {
      // Packed pixels are most significant bit first: each byte takes the rest of its source
      // byte and the top bits of the next one, when the line has a next one.
      for (uint32_t k = 0; k < count; ++k) {
        uint8_t b = static_cast<uint8_t>(src[k] << shift);
        if (k + 1 < avail)
          b |= static_cast<uint8_t>(src[k + 1] >> (8 - shift));
        bytes[k] = b;
      }
    }
    if (count < dstSize)
      std::memset(bytes + count, 0, dstSize - count);
  }
}

VySmartPtr<VyRxObject> VyGiRasterImageCropWrapper::clone() const {
  VyGiRasterImagePtr copy = rasterCloneImage(m_pOrig.get());
  if (!copy)
    return VySmartPtr<VyRxObject>();
  return VyRxObjectImpl<VyGiRasterImageCropWrapper, VyRxObject>::createObject(copy.get(), m_x, m_y,
                                                                              m_width, m_height);
}

// ---- VyGiRasterImageSourceWrapper ----

VyGiRasterImageSourceWrapper::VyGiRasterImageSourceWrapper(VyGiRasterImage* image, int32_t source)
    : VyGiRasterImageWrapper(image), m_source(source) {}

VyGiRasterImagePtr VyGiRasterImageSourceWrapper::createObject(VyGiRasterImage* image,
                                                              int32_t source) {
  rasterRequireImage(image);
  return VyGiRasterImagePtr(
      VyRxObjectImpl<VyGiRasterImageSourceWrapper, VyRxObject>::createObject(image, source));
}

uint32_t VyGiRasterImageSourceWrapper::supportedParams() const {
  return VyGiRasterImageWrapper::supportedParams() | kImageSource;
}

VySmartPtr<VyRxObject> VyGiRasterImageSourceWrapper::clone() const {
  VyGiRasterImagePtr copy = rasterCloneImage(m_pOrig.get());
  if (!copy)
    return VySmartPtr<VyRxObject>();
  return VyRxObjectImpl<VyGiRasterImageSourceWrapper, VyRxObject>::createObject(copy.get(),
                                                                                m_source);
}

// ---- VyGiRasterImageSourceWithFileNameWrapper ----

VyGiRasterImageSourceWithFileNameWrapper::VyGiRasterImageSourceWithFileNameWrapper(
    VyGiRasterImage* image, int32_t source, const VyString& fileName)
    : VyGiRasterImageSourceWrapper(image, source), m_fileName(fileName) {}

VyGiRasterImagePtr
VyGiRasterImageSourceWithFileNameWrapper::createObject(VyGiRasterImage* image, int32_t source,
                                                       const VyString& fileName) {
  rasterRequireImage(image);
  return VyGiRasterImagePtr(
      VyRxObjectImpl<VyGiRasterImageSourceWithFileNameWrapper, VyRxObject>::createObject(
          image, source, fileName));
}

uint32_t VyGiRasterImageSourceWithFileNameWrapper::supportedParams() const {
  return VyGiRasterImageWrapper::supportedParams() | kImageSource | kSourceFileName;
}

VySmartPtr<VyRxObject> VyGiRasterImageSourceWithFileNameWrapper::clone() const {
  VyGiRasterImagePtr copy = rasterCloneImage(m_pOrig.get());
  if (!copy)
    return VySmartPtr<VyRxObject>();
  return VyRxObjectImpl<VyGiRasterImageSourceWithFileNameWrapper, VyRxObject>::createObject(
      copy.get(), imageSource(), m_fileName);
}

// ---- Changing the source, converting ----

VyGiRasterImagePtr vyChangeImageSource(VyGiRasterImage* image, int32_t source,
                                       const VyString& fileName) {
  rasterRequireImage(image);
  const bool withName = !fileName.isEmpty();
  if (image->imageSource() == source && (!withName || image->sourceFileName() == fileName))
    return VyGiRasterImagePtr(image);

  const uint32_t needed = VyGiRasterImageParam::kImageSource |
                          (withName ? uint32_t(VyGiRasterImageParam::kSourceFileName) : 0u);
  if (VySmartPtr<VyGiRasterImageParam> param = VySmartPtr<VyGiRasterImageParam>::query(image)) {
    if ((param->supportedParams() & needed) == needed) {
      param->setImageSource(source);
      if (withName)
        param->setSourceFileName(fileName);
      return VyGiRasterImagePtr(image);
    }
  }

  if (withName)
    return VyGiRasterImageSourceWithFileNameWrapper::createObject(image, source, fileName);
  return VyGiRasterImageSourceWrapper::createObject(image, source);
}

VyGiRasterImagePtr vyConvertRasterImage(const VyGiRasterImage* image, bool option0, double value0,
                                        double value1, double value2, uint32_t color, bool option1,
                                        bool option2, bool option3,
                                        const VyGiRasterImage* destinationDesc, bool option4) {
  if (!image)
    throw VyError(eInvalidInput, "No raster image given");
  // Loading attaches the conversion extension; the module stays loaded until it is unloaded.
  if (VyRxDynamicLinker* linker = vyrxDynamicLinker())
    linker->loadModule(VyString(u"RasterProcessor"), true);
  VySmartPtr<VyRasterConvertPE> pe(image);
  return pe->convertImage(image, option0, value0, value1, value2, color, option1, option2, option3,
                          destinationDesc, option4);
}

// ---- VyRxRasterServices ----

bool VyRxRasterServices::isFormatSupported(uint32_t formatId) const {
  const VyUInt32Array formats = supportedFormats();
  for (uint32_t id : formats)
    if (id == formatId)
      return true;
  return false;
}
