#pragma once
// The state that the paged DWG loader and writers share: the file stream, the codec, the file
// info, the scratch arrays for stored and decompressed system pages, the file-access lock and
// the recovery flag; with the page-list operations (add, free, gap search) and the reading of
// the header structures (system pages, page map, section map). The loaders and writers derive
// from it next to their release 13 to 2000 base.
#include <cstdint>

#include "kit/runtime/VyArray.h"
#include "kit/dwg/r2004/VyDwgR18FileInfo.h"
#include "kit/dwg/r2004/VyDwgR18Lz77Codec.h"
#include "kit/runtime/VyMutex.h"
#include "kit/runtime/VySmartPtr.h"
#include "kit/runtime/VyStreamBuf.h"

class VyDwgFileSecurity;

class VyDwgR18FileController {
public:
  static constexpr uint32_t kPageMapType = 0x41630E3B;
  static constexpr uint32_t kSectionMapType = 0x4163003B;
  static constexpr uint32_t kDataPageType = 0x4163043B;
  // Data-page headers are masked with this value XOR the page's file address (as drawings are
  // written; a different constant would read no real file).
  static constexpr uint32_t kDataPageMask = 0x4164536B;
  static constexpr uint32_t kSystemPageHeaderSize = 20;
  static constexpr uint32_t kDataPageHeaderSize = 32;

  VyDwgR18FileController();
  virtual ~VyDwgR18FileController();
  VyDwgR18FileController(const VyDwgR18FileController&) = delete;
  VyDwgR18FileController& operator=(const VyDwgR18FileController&) = delete;

  // The file stream with a reference added.
  virtual VyStreamBufPtr fileStream() const;
  void setFileStream(VyStreamBuf* stream);

  // The file's security object (not owned), set by the loader or writer that holds it.
  void setFileSecurity(VyDwgFileSecurity* security) { m_pSecurity = security; }
  VyDwgFileSecurity* fileSecurity() const { return m_pSecurity; }
  // Decipher or encipher stored page bytes in place through the security object: 308 "HostApp
  // cannot decrypt data" without one, or when it cannot.
  virtual void decipherPage(uint8_t* data, uint32_t size);
  virtual void encipherPage(uint8_t* data, uint32_t size);
  // Hands stored page bytes to the security object's signature; 4 "Not applicable" without one.
  virtual void feedSignatureBytes(const uint8_t* data, uint32_t size);

  const VyDwgR18FileInfoPtr& fileInfo() const { return m_pFileInfo; }
  void setFileInfo(VyDwgR18FileInfo* info);
  VyDwgR18Lz77Codec& codec() { return m_codec; }
  VyUInt8Array& scratch() { return m_scratch; }
  VyMutex& fileLock() { return m_fileLock; }
  bool isRecovering() const { return m_bRecover; }
  void setRecovering(bool recover) { m_bRecover = recover; }

  // Reading the header structures.
  // The decompressed body of the system page of that type at that address, valid until the next
  // system page is read. Wrong type or checksum: 169.
  VyStreamBufPtr readSystemPage(uint32_t pageType, int64_t address);
  // Fills the page list, id map and gaps tree from the page map; 169 when it disagrees with the
  // header block.
  void readPageMap();
  // Builds one section per descriptor of the section map into the section dictionary.
  void readSectionMap();

  // The file address of a page; 169 for an id the page map lacks.
  int64_t pageAddress(int32_t pageId) const;
  // The largest number of bytes a page of the file can decode to: anything that claims more is
  // damaged. Bounds every size a map gives before it sizes anything.
  uint64_t decodedSizeLimit() const;

  // Page list operations.
  // Registers a written page of fileSize bytes at address (in gap when not null); its new id.
  int32_t addPage(uint32_t fileSize, int64_t address, IncSaveNamespace::GapsTreeNode* gap);
  // A gap that holds a page of fileSize bytes after aligning its start to 32.
  bool findGap(uint32_t fileSize, int64_t& address, IncSaveNamespace::GapsTreeNode*& gap) const;
  // Turns a page into a gap merged with its neighbouring gaps; false for an unknown id.
  bool freePage(int32_t pageId);

  // Hands the stored bytes of every page of every section but the unnamed one and the one of
  // skipSectionId to feedSignatureBytes, section by section.
  void feedSignature(int32_t skipSectionId);

protected:
  VyStreamBufPtr m_pStream;
  VyDwgR18FileInfoPtr m_pFileInfo;
  VyDwgR18Lz77Codec m_codec;
  VyMutex m_fileLock;
  VyUInt8Array m_scratch;    // stored page bytes
  VyUInt8Array m_systemPage; // decompressed system page bodies
  bool m_bRecover = false;
  VyDwgFileSecurity* m_pSecurity = nullptr;

private:
  IncSaveNamespace::PagesListPos replaceByGap(IncSaveNamespace::PagesListPos pos, uint32_t size,
                                              int64_t address);
  int32_t nextGapId();
};
