#pragma once
// A caller's BGRA32 pixels seen as a raster image, the form in which the image primitive enters
// the conveyor. The image refers to the caller's record and pixels without copying them; the
// holder keeps its own copy of the record (still not of the pixels).
#include <cstdint>

#include "kit/runtime/VyGiImageBGRA32.h"
#include "kit/runtime/VyGiRasterImage.h"

class VyGiRasterImageBGRA32 : public VyGiRasterImageParam {
public:
  // Where such an image comes from, as imageSource() reports it.
  static constexpr int32_t kSourceBGRA32 = 11;

  // A new image over the record, which must outlive it; a null record throws VyError 5.
  static VyGiRasterImagePtr createObject(const VyGiImageBGRA32* image, int32_t transparencyMode = 2);

  const VyGiImageBGRA32* image() const { return m_pImage; }

  uint32_t pixelWidth() const override { return m_pImage->width(); }
  uint32_t pixelHeight() const override { return m_pImage->height(); }
  uint32_t colorDepth() const override { return 32; }
  // No palette.
  uint32_t numColors() const override { return 0; }
  uint32_t color(uint32_t) const override { return 0xFF000000u; }
  uint32_t paletteDataSize() const override { return 0; }
  void paletteData(uint8_t*) const override {}
  // Lines outside the image throw VyError 28.
  void scanLines(uint8_t* bytes, uint32_t firstLine, uint32_t numLines) const override;
  const uint8_t* scanLinesData() const override { return m_pImage->pixels(); }
  void pixelFormat(PixelFormatInfo& format) const override { format.setBGRA(); }
  uint32_t scanLinesAlignment() const override { return 4; }
  int32_t imageSource() const override { return kSourceBGRA32; }
  // The transparency mode of the pixels.
  int32_t imageMode() const override { return m_mode; }

  // Only the mode changes in place.
  uint32_t supportedParams() const override { return kImageMode; }
  void setImageSource(int32_t) override {}
  void setSourceFileName(const VyString&) override {}
  void setImageMode(int32_t mode) override { m_mode = mode; }

  // A new image on the same record and mode.
  VySmartPtr<VyRxObject> clone() const override;

protected:
  VyGiRasterImageBGRA32(const VyGiImageBGRA32* image, int32_t transparencyMode);

  const VyGiImageBGRA32* m_pImage;
  int32_t m_mode;
};

// A BGRA32 image that keeps its own copy of the record, so that the caller's record may go; the
// pixels must still outlive it.
class VyGiRasterImageBGRA32Holder : public VyGiRasterImageBGRA32 {
public:
  // A null record throws VyError 5.
  static VyGiRasterImagePtr createObject(const VyGiImageBGRA32* image, int32_t transparencyMode = 2);

  // A new holder with a copy of the record and the same mode.
  VySmartPtr<VyRxObject> clone() const override;

protected:
  VyGiRasterImageBGRA32Holder(const VyGiImageBGRA32* image, int32_t transparencyMode);

private:
  VyGiImageBGRA32 m_copy;
};
