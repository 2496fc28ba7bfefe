#pragma once
// A caller's image of 32-bit pixels, handed to the geometry's image primitive: four bytes a pixel
// in the order blue, green, red, alpha; rows of width x 4 bytes without padding, row 0 first. The
// record only points at the pixels; the caller keeps them alive while they are in use.
#include <cstdint>

class VyGiImageBGRA32 {
public:
  VyGiImageBGRA32() = default;
  VyGiImageBGRA32(uint32_t width, uint32_t height, const uint8_t* pixels)
      : m_pPixels(pixels), m_width(width), m_height(height) {}

  const uint8_t* pixels() const { return m_pPixels; }
  uint32_t width() const { return m_width; }
  uint32_t height() const { return m_height; }
  void setImage(uint32_t width, uint32_t height, const uint8_t* pixels) {
    m_pPixels = pixels;
    m_width = width;
    m_height = height;
  }

private:
  const uint8_t* m_pPixels = nullptr;
  uint32_t m_width = 0;
  uint32_t m_height = 0;
};
