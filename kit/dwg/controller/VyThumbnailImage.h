#pragma once
// The preview of a drawing as a DWG file carries it: header data, a device-independent bitmap
// (without file header), a metafile and a PNG image, each a byte array that may be empty.
#include <cstdint>
#include <vector>

class VyThumbnailImage {
public:
  std::vector<uint8_t> header;
  std::vector<uint8_t> bmp;
  std::vector<uint8_t> wmf;
  std::vector<uint8_t> png;

  void clear() {
    header.clear();
    bmp.clear();
    wmf.clear();
    png.clear();
  }
  bool isEmpty() const { return header.empty() && bmp.empty() && wmf.empty() && png.empty(); }
};
