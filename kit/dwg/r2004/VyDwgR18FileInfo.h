#pragma once
// The in-memory layout of a paged DWG file: the fields of its header block, the scramble
// sequence, the page list with its id map, the gaps tree and the section dictionary. Shared by
// the paged loader, the paged writers and, after a load or save, the database.
#include <cstdint>
#include <map>

#include "kit/dwg/r2004/VyDwgR18PageList.h"
#include "kit/runtime/VyRxObject.h"
#include "kit/runtime/VySmartPtr.h"

class VyRxDictionary;

class VyDwgR18FileInfo : public VyRxObject {
public:
  static constexpr uint32_t kHeaderBlockSize = 108;
  static constexpr uint32_t kHeaderBlockOffset = 0x80;
  static constexpr uint64_t kPageAreaStart = 0x100;

  // Builds the scramble sequence; every header field 0 but the one at 0x24 (1); empty maps.
  VyDwgR18FileInfo();
  ~VyDwgR18FileInfo() override;

  static VySmartPtr<VyDwgR18FileInfo> createNew();

  // Unmasks, checks and decodes a stored header block. Wrong file id: 169 ".dwg file needs
  // recovery"; wrong CRC: 81 "CRC does not match". Nothing changes on failure.
  void readHeaderBlock(const uint8_t block[kHeaderBlockSize]);
  // Encodes the fields, adds the CRC and masks the result.
  void writeHeaderBlock(uint8_t block[kHeaderBlockSize]) const;

  const uint8_t* scramble() const { return m_scramble; }

  // Registers a page of the page map at the end of the list; 169 for an id mapped already.
  IncSaveNamespace::PagesListPos appendPage(int32_t id, uint32_t size, int64_t address);
  // Registers a gap at the end of the list and in the gaps tree.
  IncSaveNamespace::PagesListPos appendGap(int32_t id, uint32_t size, int64_t address);
  // Empties the page list, the id map and the gaps tree.
  void clearPages();

  // Header-block fields.
  int32_t m_gapsRootId = 0;
  int32_t m_largestGapId = 0;
  int32_t m_smallestGapId = 0;
  int32_t m_value24 = 1;
  int32_t m_lastPageId = 0;
  int64_t m_lastPageEnd = 0; // without the 0x100
  int64_t m_headerCopyAddress = 0;
  int32_t m_gapCount = 0;
  int32_t m_pageCount = 0;
  int32_t m_pageMapId = 0;
  int64_t m_pageMapAddress = 0; // with the 0x100 added
  int32_t m_sectionMapId = 0;
  int32_t m_highestPageId = 0;
  int32_t m_gapCounter = 0;

  // Page list in file order, page id to its entry, gaps by size.
  IncSaveNamespace::PagesList m_pages;
  std::map<int32_t, IncSaveNamespace::PagesListPos> m_pageIds;
  IncSaveNamespace::GapsTree m_gaps;

  // Sections by name in insertion order (VyDwgR18FileSection values).
  VySmartPtr<VyRxDictionary> m_sections;

  // Save state.
  int64_t m_appendAddress = 0;
  bool m_incremental = false;
  bool m_saveFailed = false;
  int64_t m_freeSpace = 0;
  int64_t m_waste = 0;

private:
  uint8_t m_scramble[256];
};

using VyDwgR18FileInfoPtr = VySmartPtr<VyDwgR18FileInfo>;
