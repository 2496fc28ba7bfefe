#include "kit/gi/VyGiRasterImageBGRA32.h"

#include <cstring>

#include "kit/runtime/VyError.h"

namespace {

const VyGiImageBGRA32* requireRecord(const VyGiImageBGRA32* image) {
  if (!image)
    throw VyError(eInvalidInput, "No BGRA32 image given");
  return image;
}

} // namespace

VyGiRasterImageBGRA32::VyGiRasterImageBGRA32(const VyGiImageBGRA32* image,
                                             int32_t transparencyMode)
    : m_pImage(requireRecord(image)), m_mode(transparencyMode) {}

VyGiRasterImagePtr VyGiRasterImageBGRA32::createObject(const VyGiImageBGRA32* image,
                                                      int32_t transparencyMode) {
  requireRecord(image);
  return VyGiRasterImagePtr(
      VyRxObjectImpl<VyGiRasterImageBGRA32, VyRxObject>::createObject(image, transparencyMode));
}

void VyGiRasterImageBGRA32::scanLines(uint8_t* bytes, uint32_t firstLine,
                                      uint32_t numLines) const {
  if (numLines == 0)
    return;
  const uint32_t height = m_pImage->height();
  if (firstLine >= height || numLines > height - firstLine || !m_pImage->pixels())
    throw VyError(eInvalidIndex, "Scan lines %u to %u are outside the image", firstLine,
                  firstLine + numLines - 1);
  const size_t lineSize = scanLineSize();
  std::memcpy(bytes, m_pImage->pixels() + size_t(firstLine) * lineSize, size_t(numLines) * lineSize);
}

VySmartPtr<VyRxObject> VyGiRasterImageBGRA32::clone() const {
  return VyRxObjectImpl<VyGiRasterImageBGRA32, VyRxObject>::createObject(m_pImage, m_mode);
}

VyGiRasterImageBGRA32Holder::VyGiRasterImageBGRA32Holder(const VyGiImageBGRA32* image,
                                                         int32_t transparencyMode)
    : VyGiRasterImageBGRA32(image, transparencyMode), m_copy(*image) {
  m_pImage = &m_copy;
}

VyGiRasterImagePtr VyGiRasterImageBGRA32Holder::createObject(const VyGiImageBGRA32* image,
                                                            int32_t transparencyMode) {
  requireRecord(image);
  return VyGiRasterImagePtr(VyRxObjectImpl<VyGiRasterImageBGRA32Holder, VyRxObject>::createObject(
      image, transparencyMode));
}

VySmartPtr<VyRxObject> VyGiRasterImageBGRA32Holder::clone() const {
  return VyRxObjectImpl<VyGiRasterImageBGRA32Holder, VyRxObject>::createObject(m_pImage, m_mode);
}
