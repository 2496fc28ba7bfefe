#pragma once
// The common base of the DWG loaders of release 13 and later: the preview section, byte blocks of
// checked length, the two modular integer forms of the handle and object maps, and the dimension
// arrow names that older headers keep as texts.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kit/dwg/controller/VyDwgFileController.h"
#include "kit/runtime/VyString.h"

class VyDbDwgFiler;

class VyDwgInController : public VyDwgFileController {
  VY_RX_DECLARE_MEMBERS(VyDwgInController);

public:
  VyDwgInController();
  ~VyDwgInController() override;

  // Hands the proxy to the proxy service of the database layer; 3 "Not implemented yet" while
  // there is none.
  void restoreProxyObject(VyDbObject* proxy) override;
  // Reads the preview section at the preview address into the image. Any failure leaves the image
  // empty and is not reported: a drawing without a readable preview still loads.
  void readPreviewSection(VyThumbnailImage& image) override;
  // The preview address from offset 13 of the stream, then readPreviewSection.
  void readThumbnail(VyThumbnailImage& image) override;

  uint32_t previewAddress() const { return m_previewAddress; }
  void setPreviewAddress(uint32_t address) { m_previewAddress = address; }

  // n bytes of the stream into bytes(); a negative n or fewer bytes left: 5 "Invalid input".
  void readBytes(int64_t n);
  const std::vector<uint8_t>& bytes() const { return m_bytes; }

  // The unsigned modular form (7 bits a byte, bit 7: more follow; at most 10 bytes, else 169).
  // Answers the number of bytes read.
  int32_t readModularUInt(uint64_t& value);
  // The signed form (the last byte keeps 6 bits and the sign in bit 6; at most 6 bytes, else 169).
  int32_t readModularInt(int32_t& value);
  // A byte count n (at most 8, else 169), one byte into flag, then n bytes, most significant
  // first.
  void readSizedUInt64(VyDbDwgFiler* filer, uint8_t& flag, uint64_t& value);
  // The same two forms decoded from memory, for readers that hold a whole page: the number of
  // bytes used, or 0 when the value runs past the available bytes; too long a value throws 169.
  static int32_t decodeModularUInt(const uint8_t* data, size_t available, uint64_t& value);
  static int32_t decodeModularInt(const uint8_t* data, size_t available, int32_t& value);

  // The arrow block names of an older header (DIMBLK, DIMBLK1, DIMBLK2).
  VyString dimBlockName(int32_t index) const;
  void setDimBlockName(int32_t index, const VyString& name);
  // Turns the kept names into the header's block ids; empty names and "." leave a variable as it
  // is.
  void resolveDimBlockNames(VyDbDatabase* database);

private:
  uint32_t m_previewAddress = 0;
  std::vector<uint8_t> m_bytes;
  VyString m_dimBlockNames[3];
};

// Create and delete the class record "VyDwgInController" (313 when created twice, 255 when
// absent).
void vyDwgInControllerRxInit();
void vyDwgInControllerRxUninit();
