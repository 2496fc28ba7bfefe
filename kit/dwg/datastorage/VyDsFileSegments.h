#pragma once
// The segments of the data-storage section as read from (or made for) a file. Every segment
// starts with a 48-byte header and is found through the segment index by its number; the body
// layouts are those of the section format (see VyDsFileController.h for the reading order).
#include <cstdint>

#include "kit/runtime/VyAnsiString.h"
#include "kit/runtime/VyArray.h"
#include "kit/dwg/datastorage/VyDsSchema.h"

namespace VyDs {

constexpr uint32_t kFileSignature = 0x6472616A; // "jard"
constexpr uint32_t kFileHeaderSize = 128;
constexpr uint32_t kFileHeaderWords = 14;
constexpr uint16_t kSegmentSignature = 0xD5AC;
constexpr uint32_t kSegmentHeaderSize = 48;
constexpr uint32_t kSegmentAlignment = 64;
constexpr uint32_t kBlobMarker = 0xBB106BB1;
constexpr uint32_t kDataEntrySize = 20;
constexpr uint64_t kSchemaIndexSeparator = 0xAF10C;
// Fields of a "blob01" segment in front of its piece data.
constexpr uint32_t kBlobFieldsSize = 32;

// File-header word positions that a reader uses.
enum FileHeaderWord : uint32_t {
  kHdrSegIdxOffset = 6,
  kHdrSegIdxCount = 8,
  kHdrSchIdxSegment = 9,
  kHdrDatIdxSegment = 10,
  kHdrSearchSegment = 11,
};

class FileSegment {
public:
  explicit FileSegment(const char* name);
  virtual ~FileSegment();

  uint16_t m_signature = kSegmentSignature;
  char m_name[7] = {};
  int32_t m_segmentNumber = 0;
  int32_t m_blobFlag = 0;
  int32_t m_segmentSize = 0;
  int32_t m_reserved1 = 0;
  int32_t m_headerWord = 1;
  int32_t m_reserved2 = 0;
  int32_t m_tableOffset = 0; // in 16-byte units
  int32_t m_dataOffset = 0;  // in 16-byte units; the piece index of "blob01"
  uint64_t m_start = 0;
};

class SegIdxSegment : public FileSegment {
public:
  SegIdxSegment() : FileSegment("segidx") {}
  struct Entry {
    uint64_t offset = 0;
    int32_t size = 0;
  };
  VyArray<Entry> m_entries;
};

class DatIdxSegment : public FileSegment {
public:
  DatIdxSegment() : FileSegment("datidx") {}
  struct Entry {
    int32_t segment = 0;
    int32_t tableOffset = 0;
    int32_t schemaIndex = 0;
  };
  VyArray<Entry> m_entries;
};

struct BlobReference {
  uint64_t totalSize = 0;
  int32_t pieceCount = 0;
  int32_t pieceSize = 0;
  int32_t lastPieceSize = 0;
  struct Piece {
    int32_t segment = 0;
    int32_t size = 0;
  };
  VyArray<Piece> pieces;
};

class DataSegment : public FileSegment {
public:
  DataSegment() : FileSegment("_data_") {}
  enum EntryKind : int32_t { kAbsent = 0, kPresent = 1, kInSegment = 2, kBlob = 3 };
  struct TableEntry {
    uint64_t key = 0;
    int32_t index = 0; // data offset, or index into the records or blob references
    int32_t kind = kAbsent;
  };
  VyArray<TableEntry> m_table;
  VyArray<VyArray<uint8_t>> m_records;
  VyArray<BlobReference> m_blobs;
  VyArray<int32_t> m_tableOffsets;
};

class SchIdxSegment : public FileSegment {
public:
  SchIdxSegment() : FileSegment("schidx") {}
  struct SchemaEntry {
    int32_t schemaIndex = 0;
    int32_t segment = 0;
    int32_t offset = 0;
  };
  struct AttributeEntryRef {
    int32_t attributeSchemaIndex = 0;
    int32_t segment = 0;
    int32_t offset = 0;
  };
  VyArray<SchemaEntry> m_schemas;
  VyArray<AttributeEntryRef> m_attributes;
  VyArray<VyAnsiString> m_names;
  // The "schdat" segment numbers named by both lists, ascending, each once.
  VyArray<int32_t> m_schDatSegments;
};

class SchDatSegment : public FileSegment {
public:
  SchDatSegment() : FileSegment("schdat") {}
  VyArray<SchemaPtr> m_schemas;
  VyArray<AttributeEntry> m_attributeEntries;
  const SchIdxSegment* m_pSchemaIndex = nullptr;
};

class SearchSegment : public FileSegment {
public:
  SearchSegment() : FileSegment("search") {}
  VyArray<SearchEntry> m_entries;
};

class Blob01Segment : public FileSegment {
public:
  Blob01Segment() : FileSegment("blob01") { m_blobFlag = 1; }
  uint64_t m_totalSize = 0;
  uint64_t m_pieceOffset = 0;
  int32_t m_pieceIndex = 0;
  int32_t m_pieceCount = 0;
  uint64_t m_pieceSize = 0;
  VyArray<uint8_t> m_data;
};

} // namespace VyDs
