#pragma once
// The raster image interface through which the kit hands pixels around, the optional interface
// of images whose source, file name and mode change in place, and the wrappers that change one
// aspect of an image without copying its pixels.
#include <cstdint>

#include "kit/runtime/VyArray.h"
#include "kit/runtime/VyRxModule.h"
#include "kit/runtime/VyRxObject.h"
#include "kit/runtime/VyString.h"

class VyGiRasterImage : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyGiRasterImage);

  // Channel layout of a pixel: each channel's shift and bit count, then the bits of one pixel.
  // A colour value assembled from a pixel holds red in bits 0-7, green 8-15, blue 16-23 and alpha
  // 24-31.
  struct PixelFormatInfo {
    uint8_t redShift = 0;
    uint8_t redBits = 0;
    uint8_t greenShift = 0;
    uint8_t greenBits = 0;
    uint8_t blueShift = 0;
    uint8_t blueBits = 0;
    uint8_t alphaShift = 0;
    uint8_t alphaBits = 0;
    uint8_t bitsPerPixel = 0;

    // The common 32-bit layout: blue in the lowest byte, then green, red and alpha.
    void setBGRA() {
      redShift = 16, redBits = 8, greenShift = 8, greenBits = 8, blueShift = 0, blueBits = 8;
      alphaShift = 24, alphaBits = 8, bitsPerPixel = 32;
    }
    bool isBGRA() const {
      return redShift == 16 && redBits == 8 && greenShift == 8 && greenBits == 8 &&
             blueShift == 0 && blueBits == 8 && alphaShift == 24 && alphaBits == 8 &&
             bitsPerPixel == 32;
    }
  };

  // Units of the default resolution; 0 means none.
  enum Units : uint32_t { kNone = 0 };

  virtual uint32_t pixelWidth() const = 0;
  virtual uint32_t pixelHeight() const = 0;
  // Pixels per unit in x and y; none by default.
  virtual uint32_t defaultResolution(double& xPerUnit, double& yPerUnit) const;
  // Bits per pixel.
  virtual uint32_t colorDepth() const = 0;
  // Palette entries.
  virtual uint32_t numColors() const = 0;
  // Palette index of the transparent colour; -1 when there is none.
  virtual int32_t transparentColor() const;
  // Palette entry as 0xAABBGGRR.
  virtual uint32_t color(uint32_t index) const = 0;
  virtual uint32_t paletteDataSize() const = 0;
  virtual void paletteData(uint8_t* bytes) const = 0;
  // Bytes per scan line: the bits of one line in whole bytes, rounded up to the alignment.
  // An alignment of 0 throws VyError 5; a size beyond 32 bits throws VyError 5.
  virtual uint32_t scanLineSize() const;
  // Copies numLines scan lines from firstLine on, scanLineSize() bytes each.
  virtual void scanLines(uint8_t* bytes, uint32_t firstLine, uint32_t numLines) const = 0;
  // All scan lines in one block, or null when the image has no such block.
  virtual const uint8_t* scanLinesData() const = 0;
  virtual void pixelFormat(PixelFormatInfo& format) const = 0;
  // Bytes that every scan line is padded to a multiple of.
  virtual uint32_t scanLinesAlignment() const = 0;
  // Where the image came from; -1 when unknown.
  virtual int32_t imageSource() const;
  virtual VyString sourceFileName() const;
  virtual int32_t imageMode() const;
  // The part of the image at (x, y) of width x height, clipped to the image (so it may be empty),
  // as a new wrapper that keeps this image alive and shares its pixels.
  virtual VySmartPtr<VyGiRasterImage> crop(uint32_t x, uint32_t y, uint32_t width,
                                           uint32_t height) const;
  // How transparency is handled; 0 is the default handling.
  virtual int32_t transparencyMode() const;

  // Bytes of a line of width pixels at bitsPerPixel, rounded up to a multiple of 4. A size
  // beyond 32 bits throws VyError 5.
  static uint32_t calcBytesPerLine(uint32_t width, uint32_t bitsPerPixel);
};

// Implemented by images whose source, file name and mode change in place.
class VyGiRasterImageParam : public VyGiRasterImage {
public:
  VY_RX_DECLARE_MEMBERS(VyGiRasterImageParam);

  enum ParamType : uint32_t { kImageSource = 1, kImageMode = 2, kSourceFileName = 4 };

  // The ParamType bits this image lets change.
  virtual uint32_t supportedParams() const = 0;
  virtual void setImageSource(int32_t source) = 0;
  virtual void setSourceFileName(const VyString& fileName) = 0;
  virtual void setImageMode(int32_t mode) = 0;
};

using VyGiRasterImagePtr = VySmartPtr<VyGiRasterImage>;

// A mask of bitCount one-bits moved left by shift. Only the low 8 bits of bitCount count; 0 gives
// 0, 32 and more give all ones; the shift is taken modulo 32.
uint32_t vyRasterChannelMask(uint32_t bitCount, uint32_t shift);

// Forwards every operation to the image it wraps, which it keeps alive. Its class record is
// "VyGiRasterImageParam": the parameter operations go to the wrapped image when that has them and
// do nothing (or answer 0) otherwise.
class VyGiRasterImageWrapper : public VyGiRasterImageParam {
public:
  // A null image throws VyError 5.
  explicit VyGiRasterImageWrapper(VyGiRasterImage* image);

  uint32_t pixelWidth() const override;
  uint32_t pixelHeight() const override;
  uint32_t defaultResolution(double& xPerUnit, double& yPerUnit) const override;
  uint32_t colorDepth() const override;
  uint32_t numColors() const override;
  int32_t transparentColor() const override;
  uint32_t color(uint32_t index) const override;
  uint32_t paletteDataSize() const override;
  void paletteData(uint8_t* bytes) const override;
  uint32_t scanLineSize() const override;
  void scanLines(uint8_t* bytes, uint32_t firstLine, uint32_t numLines) const override;
  const uint8_t* scanLinesData() const override;
  void pixelFormat(PixelFormatInfo& format) const override;
  uint32_t scanLinesAlignment() const override;
  int32_t imageSource() const override;
  VyString sourceFileName() const override;
  int32_t imageMode() const override;
  int32_t transparencyMode() const override;

  uint32_t supportedParams() const override;
  void setImageSource(int32_t source) override;
  void setSourceFileName(const VyString& fileName) override;
  void setImageMode(int32_t mode) override;

  // A new wrapper over a clone of the wrapped image; null when that clone is null.
  VySmartPtr<VyRxObject> clone() const override;

  // Replaces the wrapped image (the old one is released); null throws VyError 5.
  virtual void setWrappedImage(VyGiRasterImage* image);
  virtual VyGiRasterImagePtr wrappedImage() const;

protected:
  // The wrapped image as a parameter image, or null.
  VySmartPtr<VyGiRasterImageParam> wrappedParam() const;
  // Never null.
  VyGiRasterImagePtr m_pOrig;
};

// A rectangle of another image. Scan lines are cut out of the wrapped image's lines one at a
// time; a rectangle or lines outside the wrapped image are never read.
class VyGiRasterImageCropWrapper : public VyGiRasterImageWrapper {
public:
  // The rectangle is clipped to the image as crop() clips it. A null image throws VyError 5.
  static VyGiRasterImagePtr createObject(VyGiRasterImage* image, uint32_t x, uint32_t y,
                                         uint32_t width, uint32_t height);

  uint32_t pixelWidth() const override { return m_width; }
  uint32_t pixelHeight() const override { return m_height; }
  uint32_t scanLineSize() const override;
  // Lines beyond the crop's height, or beyond the wrapped image's, throw VyError 28. Bytes of a
  // line that the wrapped line does not reach are written as 0.
  void scanLines(uint8_t* bytes, uint32_t firstLine, uint32_t numLines) const override;
  // The wrapped image's block when the crop is the whole image; otherwise null.
  const uint8_t* scanLinesData() const override;
  VySmartPtr<VyRxObject> clone() const override;

  uint32_t x() const { return m_x; }
  uint32_t y() const { return m_y; }

protected:
  VyGiRasterImageCropWrapper(VyGiRasterImage* image, uint32_t x, uint32_t y, uint32_t width,
                             uint32_t height);

private:
  uint32_t m_x, m_y, m_width, m_height;
};

// Reports a source code of its own.
class VyGiRasterImageSourceWrapper : public VyGiRasterImageWrapper {
public:
  // A null image throws VyError 5.
  static VyGiRasterImagePtr createObject(VyGiRasterImage* image, int32_t source);

  int32_t imageSource() const override { return m_source; }
  void setImageSource(int32_t source) override { m_source = source; }
  // The wrapped image's bits with kImageSource added.
  uint32_t supportedParams() const override;
  VySmartPtr<VyRxObject> clone() const override;

protected:
  VyGiRasterImageSourceWrapper(VyGiRasterImage* image, int32_t source);

private:
  int32_t m_source;
};

// Reports a source code and a file name of its own.
class VyGiRasterImageSourceWithFileNameWrapper : public VyGiRasterImageSourceWrapper {
public:
  // A null image throws VyError 5.
  static VyGiRasterImagePtr createObject(VyGiRasterImage* image, int32_t source,
                                         const VyString& fileName);

  VyString sourceFileName() const override { return m_fileName; }
  void setSourceFileName(const VyString& fileName) override { m_fileName = fileName; }
  // The wrapped image's bits with kImageSource and kSourceFileName added.
  uint32_t supportedParams() const override;
  VySmartPtr<VyRxObject> clone() const override;

protected:
  VyGiRasterImageSourceWithFileNameWrapper(VyGiRasterImage* image, int32_t source,
                                           const VyString& fileName);

private:
  VyString m_fileName;
};

// An image that reports the given source and, unless fileName is empty, the given file name: the
// image itself when it already does or can be changed in place, otherwise a new wrapper over it.
// A null image throws VyError 5.
VyGiRasterImagePtr vyChangeImageSource(VyGiRasterImage* image, int32_t source,
                                       const VyString& fileName = VyString());

// Protocol extension that the raster-processing module attaches to raster image classes.
class VyRasterConvertPE : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyRasterConvertPE);

  // A new image converted from image. The raster-processing module gives the options, the three
  // values, the colour word and the destination descriptor (may be null) their meaning.
  virtual VyGiRasterImagePtr convertImage(const VyGiRasterImage* image, bool option0, double value0,
                                          double value1, double value2, uint32_t color,
                                          bool option1, bool option2, bool option3,
                                          const VyGiRasterImage* destinationDesc,
                                          bool option4) const = 0;
};

// Loads the raster-processing module (which stays loaded) and converts the image through the
// VyRasterConvertPE of its class; a class without one throws VyError_NotThatKindOfClass, a null
// image VyError 5.
VyGiRasterImagePtr vyConvertRasterImage(const VyGiRasterImage* image, bool option0, double value0,
                                        double value1, double value2, uint32_t color, bool option1,
                                        bool option2, bool option3,
                                        const VyGiRasterImage* destinationDesc, bool option4);

// The module object of the raster-processing module.
class VyRasterProcessingServices : public VyRxModule {
public:
  VY_RX_DECLARE_MEMBERS(VyRasterProcessingServices);
};

// The module object of a raster-services module: the image formats it reads.
class VyRxRasterServices : public VyRxModule {
public:
  VY_RX_DECLARE_MEMBERS(VyRxRasterServices);

  // Ids of the image formats the module reads.
  virtual VyUInt32Array supportedFormats() const = 0;
  // True when formatId is one of supportedFormats().
  virtual bool isFormatSupported(uint32_t formatId) const;
};
