#include "kit/dwg/datastorage/VyDsFileController.h"

#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "kit/dwg/datastorage/VyDbDataStorage.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/services/VyDbInterfaceClasses.h"
#include "kit/dwg/controller/VyDwgFileController.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyFlatMemStream.h"
#include "kit/runtime/VyMemoryStream.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyStreamBuf.h"
#include "kit/runtime/VyString.h"

VY_RX_DEFINE_MEMBERS(VyDs::FileController, VyRxObject, vyrxPseudoConstructor<VyDs::FileController>)

namespace {

// A bounded reader over the section's bytes: every read and seek is checked against the end.
class DsSectionCursor {
public:
  // A well-formed section is read about once; parts that many entries point at again (the
  // same record, schema or blob piece named a thousand times) would multiply the work and the
  // memory, so the bytes taken in one read are bounded by a few times the section's size.
  DsSectionCursor(const uint8_t* bytes, uint64_t size)
      : m_bytes(bytes), m_size(size), m_budget(4 * size + 65536) {}

  uint64_t size() const { return m_size; }
  uint64_t tell() const { return m_pos; }
  uint64_t left() const { return m_size - m_pos; }

  void seek(uint64_t position, const char* what) {
    if (position > m_size)
      throw VyError(eUnexpectedEndOfFile,
                    "The %s at section offset %u lies past the section's %u bytes", what, position,
                    m_size);
    m_pos = position;
  }
  void seekOffset(uint64_t base, int64_t offset, const char* what) {
    const uint64_t target = base + static_cast<uint64_t>(offset);
    if ((offset < 0 && static_cast<uint64_t>(-offset) > base) || (offset > 0 && target < base))
      throw VyError(eUnexpectedEndOfFile, "The %s lies outside the section", what);
    seek(target, what);
  }
  const uint8_t* take(uint64_t n, const char* what) {
    if (n > left())
      throw VyError(eUnexpectedEndOfFile,
                    "The %s needs %u bytes at section offset %u, but only %u remain", what, n,
                    m_pos, left());
    spend(n);
    const uint8_t* p = m_bytes + m_pos;
    m_pos += n;
    return p;
  }
  void spend(uint64_t n) {
    if (n > m_budget)
      throw VyError(eDwgFileNeedsRecovery,
                    "The data-storage section refers to the same bytes too often (at offset %u)",
                    m_pos);
    m_budget -= n;
  }
  uint64_t readLE(int n, const char* what) {
    const uint8_t* p = take(uint64_t(n), what);
    uint64_t v = 0;
    for (int i = n; i-- > 0;)
      v = (v << 8) | p[i];
    return v;
  }
  int16_t read16(const char* what) { return static_cast<int16_t>(readLE(2, what)); }
  int32_t read32(const char* what) { return static_cast<int32_t>(readLE(4, what)); }
  uint32_t readU32(const char* what) { return static_cast<uint32_t>(readLE(4, what)); }
  int64_t read64(const char* what) { return static_cast<int64_t>(readLE(8, what)); }

  // A count of items of at least minItemSize bytes each: refused when negative or when the bytes
  // left cannot hold that many, before anything is sized by it.
  uint32_t readCount(int64_t count, uint64_t minItemSize, const char* what) {
    if (count < 0)
      throw VyError(eDwgFileNeedsRecovery, "The %s count %d is negative", what, count);
    if (minItemSize && uint64_t(count) > left() / minItemSize)
      throw VyError(eUnexpectedEndOfFile,
                    "The %s count %d needs more than the %u bytes left in the section", what, count,
                    left());
    if (uint64_t(count) > 0x7FFFFFFF)
      throw VyError(eOutOfMemory, "The %s count %d is too large", what, count);
    return static_cast<uint32_t>(count);
  }

  // A zero-terminated name (longer names than 255 bytes are read whole).
  VyAnsiString readName(const char* what) {
    const uint8_t* start = m_bytes + m_pos;
    const void* zero = std::memchr(start, 0, static_cast<size_t>(left()));
    if (!zero)
      throw VyError(eUnexpectedEndOfFile, "A %s at section offset %u has no end", what, m_pos);
    const uint64_t n = static_cast<const uint8_t*>(zero) - start;
    spend(n + 1);
    m_pos += n + 1;
    return VyAnsiString(reinterpret_cast<const char*>(start), static_cast<int32_t>(n));
  }

  void readSegmentHeader(VyDs::FileSegment& segment) {
    segment.m_start = m_pos;
    segment.m_signature = static_cast<uint16_t>(readLE(2, "segment header"));
    const uint8_t* name = take(6, "segment header");
    std::memcpy(segment.m_name, name, 6);
    segment.m_name[6] = 0;
    segment.m_segmentNumber = read32("segment header");
    segment.m_blobFlag = read32("segment header");
    segment.m_segmentSize = read32("segment header");
    segment.m_reserved1 = read32("segment header");
    segment.m_headerWord = read32("segment header");
    segment.m_reserved2 = read32("segment header");
    segment.m_tableOffset = read32("segment header");
    segment.m_dataOffset = read32("segment header");
    take(8, "segment header");
  }

private:
  const uint8_t* m_bytes;
  uint64_t m_size;
  uint64_t m_pos = 0;
  uint64_t m_budget;
};

// The offset of segment k from the section start.
uint64_t dsSegmentOffset(const VyDs::SegIdxSegment& index, int32_t k) {
  if (k < 0 || uint32_t(k) >= index.m_entries.length())
    throw VyError(eInvalidIndex, "Segment %d is not in the segment index (%u entries)", k,
                  index.m_entries.length());
  return index.m_entries[uint32_t(k)].offset;
}

void dsSeekSegment(DsSectionCursor& cur, const VyDs::SegIdxSegment& index, int32_t k,
                   const char* what) {
  cur.seek(dsSegmentOffset(index, k), what);
}

void dsReadProperty(DsSectionCursor& cur, VyDs::Property& p) {
  p.flags = cur.read32("schema property");
  p.nameIndex = cur.read32("schema property");
  if (p.flags & 4) {
    p.type = 0;
    p.elementSize = 0;
  } else {
    p.type = cur.read32("schema property");
    p.elementSize = p.type == VyDs::kTypeFixedBytes ? cur.read32("schema property")
                                                    : VyDs::valueTypeSize(p.type);
  }
  if (p.flags == 1)
    p.extra1 = cur.read32("schema property");
  else if (p.flags == 8)
    p.extra8 = cur.read32("schema property");
  const int16_t count = cur.read16("schema property");
  if (p.elementSize < 0)
    throw VyError(eDwgFileNeedsRecovery, "A schema property has element size %d", p.elementSize);
  if (p.elementSize == 0) {
    if (count < 0)
      throw VyError(eDwgFileNeedsRecovery, "A schema property has %d values", count);
    return;
  }
  const uint32_t n = cur.readCount(count, uint64_t(p.elementSize), "property value");
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t* v = cur.take(uint64_t(p.elementSize), "property value");
    VyArray<uint8_t> bytes;
    bytes.resize(uint32_t(p.elementSize));
    std::memcpy(bytes.asArrayPtr(), v, size_t(p.elementSize));
    p.values.append(bytes);
  }
}

void dsReadSchema(DsSectionCursor& cur, VyDs::Schema& schema) {
  const uint32_t m = cur.readCount(cur.read16("schema"), 8, "attribute index");
  for (uint32_t i = 0; i < m; ++i)
    schema.m_attributeEntryIndices.append(cur.read64("schema"));
  // A property takes at least flags, name index and value count.
  const uint32_t p = cur.readCount(cur.read16("schema"), 10, "property");
  for (uint32_t i = 0; i < p; ++i) {
    VyDs::Property property;
    dsReadProperty(cur, property);
    schema.m_properties.append(property);
  }
}

void dsReadNameTable(DsSectionCursor& cur, const VyDs::FileSegment& seg,
                     VyArray<VyAnsiString>& names, const char* what) {
  if (seg.m_tableOffset < 0)
    throw VyError(eDwgFileNeedsRecovery, "The %s table offset %d is negative", what,
                  seg.m_tableOffset);
  cur.seek(seg.m_start + uint64_t(seg.m_tableOffset) * 16, what);
  const uint32_t n = cur.readCount(cur.read32(what), 1, what);
  for (uint32_t i = 0; i < n; ++i)
    names.append(cur.readName(what));
}

} // namespace

namespace VyDs {

FileSegment::FileSegment(const char* name) {
  std::strncpy(m_name, name, 6);
  m_name[6] = 0;
}

FileSegment::~FileSegment() = default;

FileController::FileController() = default;

FileController::~FileController() { clearSegments(); }

void FileController::clearSegments() {
  for (SchDatSegment* s : m_schDat)
    delete s;
  m_schDat.clear();
}

bool FileController::partialOpening() const {
  if (m_bPartial || !m_pDatabase)
    return m_bPartial;
  const VyDwgFileController* loader = VyDwgFileController::cast(m_pDatabase->fileLoader());
  return loader && loader->partialLoading();
}

void FileController::read() {
  const bool partial = partialOpening();
  if (!m_pStream)
    throw VyError(eNotApplicable, "The data-storage reader has no section stream");
  const uint64_t start = m_pStream->tell();
  const uint64_t length = m_pStream->length();
  const uint64_t size = length > start ? length - start : 0;
  if (size > 0xFFFFFFFFu)
    throw VyError(eOutOfMemory, "A data-storage section of %u bytes", size);
  VyArray<uint8_t> bytes;
  bytes.resize(uint32_t(size));
  if (size)
    m_pStream->readBytes(bytes.asArrayPtr(), uint32_t(size));
  readBody(bytes.getPtr(), size, start, partial ? m_pStream.get() : nullptr);
}

void FileController::readSection(const uint8_t* bytes, uint64_t size) {
  if (!bytes && size)
    throw VyError(eInvalidInput, "No section bytes");
  VySmartPtr<VyStreamBuf> kept;
  if (partialOpening()) {
    // The store reads partially opened records from its own copy of the section later.
    kept = VyFlatMemStreamManaged::createNew(size);
    if (size)
      kept->writeBytes(bytes, static_cast<uint32_t>(size));
  }
  readBody(bytes, size, 0, kept.get());
}

void FileController::readBody(const uint8_t* bytes, uint64_t size, uint64_t streamBase,
                              VyStreamBuf* retained) {
  VyDbDataStorage* store = vyDbDataStorage(m_pDatabase);
  if (!store)
    throw VyError(eNoDatabase, "The data-storage reader has no database");
  if (retained)
    store->retainedFiler()->setStream(retained);
  clearSegments();
  m_skippedRecords = 0;
  m_droppedRecords = 0;
  m_sectionStart = streamBase;
  DsSectionCursor cur(bytes, size);

  // File header.
  for (uint32_t i = 0; i < kFileHeaderWords; ++i)
    m_fileHeader[i] = cur.readU32("file header");

  // Segment index.
  cur.seekOffset(0, static_cast<int32_t>(m_fileHeader[kHdrSegIdxOffset]), "segment index");
  m_segIdx = SegIdxSegment();
  cur.readSegmentHeader(m_segIdx);
  const uint32_t segCount =
      cur.readCount(int64_t(int32_t(m_fileHeader[kHdrSegIdxCount])), 12, "segment index entry");
  m_segIdx.m_entries.resize(segCount);
  for (uint32_t i = 0; i < segCount; ++i) {
    SegIdxSegment::Entry& e = m_segIdx.m_entries[i];
    e.offset = static_cast<uint64_t>(cur.read64("segment index"));
    e.size = cur.read32("segment index");
  }

  // Schema index.
  m_schIdx = SchIdxSegment();
  dsSeekSegment(cur, m_segIdx, int32_t(m_fileHeader[kHdrSchIdxSegment]), "schema index");
  cur.readSegmentHeader(m_schIdx);
  std::set<int32_t> schDatNumbers;
  const int32_t c1 = cur.read32("schema index");
  if (c1 != 0) {
    cur.read32("schema index");
    const uint32_t n1 = cur.readCount(c1, 12, "schema index entry");
    for (uint32_t i = 0; i < n1; ++i) {
      SchIdxSegment::SchemaEntry e;
      e.schemaIndex = cur.read32("schema index");
      e.segment = cur.read32("schema index");
      e.offset = cur.read32("schema index");
      m_schIdx.m_schemas.append(e);
      schDatNumbers.insert(e.segment);
    }
    cur.read64("schema index");
    const int32_t c2 = cur.read32("schema index");
    cur.read32("schema index");
    const uint32_t n2 = cur.readCount(c2, 12, "attribute entry");
    for (uint32_t i = 0; i < n2; ++i) {
      SchIdxSegment::AttributeEntryRef e;
      e.segment = cur.read32("schema index");
      e.offset = cur.read32("schema index");
      e.attributeSchemaIndex = cur.read32("schema index");
      m_schIdx.m_attributes.append(e);
      schDatNumbers.insert(e.segment);
    }
    dsReadNameTable(cur, m_schIdx, m_schIdx.m_names, "schema name");
  }
  for (int32_t k : schDatNumbers)
    m_schIdx.m_schDatSegments.append(k);
  // The entries of each "schdat" segment, in list order, so that each list is walked once.
  std::map<int32_t, std::vector<uint32_t>> schemasBySegment, attributesBySegment;
  for (uint32_t i = 0; i < m_schIdx.m_schemas.length(); ++i)
    schemasBySegment[m_schIdx.m_schemas[i].segment].push_back(i);
  for (uint32_t i = 0; i < m_schIdx.m_attributes.length(); ++i)
    attributesBySegment[m_schIdx.m_attributes[i].segment].push_back(i);

  // Schema data, one segment at a time in ascending number.
  for (int32_t k : schDatNumbers) {
    SchDatSegment* seg = new SchDatSegment();
    m_schDat.append(seg);
    seg->m_pSchemaIndex = &m_schIdx;
    dsSeekSegment(cur, m_segIdx, k, "schema data");
    cur.readSegmentHeader(*seg);
    const uint64_t dataStart = cur.tell();
    for (uint32_t ai : attributesBySegment[k]) {
      const SchIdxSegment::AttributeEntryRef& a = m_schIdx.m_attributes[ai];
      cur.seekOffset(dataStart, a.offset, "attribute entry");
      AttributeEntry entry;
      entry.first = cur.read32("attribute entry");
      entry.second = cur.read32("attribute entry");
      entry.attributeSchemaIndex = 0;
      seg->m_attributeEntries.append(entry);
    }
    for (uint32_t i : schemasBySegment[k]) {
      const SchIdxSegment::SchemaEntry& e = m_schIdx.m_schemas[i];
      cur.seekOffset(dataStart, e.offset, "schema");
      SchemaPtr schema = Schema::desc() ? Schema::createObject()
                                        : SchemaPtr(new VyRxObjectImpl<Schema>(), kVyRxObjAttach);
      schema->setDatabase(m_pDatabase);
      schema->m_index = static_cast<int32_t>(i);
      if (e.schemaIndex < 0 || uint32_t(e.schemaIndex) >= m_schIdx.m_names.length())
        throw VyError(eInvalidIndex, "Schema %d has no name in the schema index", e.schemaIndex);
      schema->m_name = m_schIdx.m_names[uint32_t(e.schemaIndex)];
      dsReadSchema(cur, *schema);
      seg->m_schemas.append(schema);
    }
    VyArray<VyAnsiString> propertyNames;
    dsReadNameTable(cur, *seg, propertyNames, "property name");
    for (SchemaPtr& schema : seg->m_schemas) {
      for (Property& p : schema->m_properties) {
        if (p.nameIndex < 0 || uint32_t(p.nameIndex) >= propertyNames.length())
          throw VyError(eInvalidIndex, "Property name %d is not in the name table (%u names)",
                        p.nameIndex, propertyNames.length());
        p.name = VyString(propertyNames[uint32_t(p.nameIndex)]);
        p.nameIndex = -1;
      }
    }
  }
  for (SchDatSegment* seg : m_schDat) {
    store->m_schemas.append(seg->m_schemas);
    store->m_attributeEntries.append(seg->m_attributeEntries);
  }
  for (SchemaPtr& schema : store->m_schemas) {
    store->m_schemaMap[schema->m_index] = schema;
    schema->m_recordGroup = recordGroupOfSchema(schema->m_name);
  }

  // Data index.
  m_datIdx = DatIdxSegment();
  dsSeekSegment(cur, m_segIdx, int32_t(m_fileHeader[kHdrDatIdxSegment]), "data index");
  cur.readSegmentHeader(m_datIdx);
  const int32_t dcount = cur.read32("data index");
  cur.read32("data index");
  const uint32_t nd = cur.readCount(dcount, 12, "data index entry");
  m_datIdx.m_entries.resize(nd);
  for (uint32_t i = 0; i < nd; ++i) {
    DatIdxSegment::Entry& e = m_datIdx.m_entries[i];
    e.segment = cur.read32("data index");
    e.tableOffset = cur.read32("data index");
    e.schemaIndex = cur.read32("data index");
  }

  // Data segments, each once.
  std::map<int32_t, VyArray<uint32_t>> bySegment;
  for (uint32_t i = 0; i < nd; ++i)
    if (m_datIdx.m_entries[i].segment != 0)
      bySegment[m_datIdx.m_entries[i].segment].append(i);
  for (const auto& [k, positions] : bySegment) {
    DataSegment seg;
    for (uint32_t p : positions)
      seg.m_tableOffsets.append(m_datIdx.m_entries[p].tableOffset);
    dsSeekSegment(cur, m_segIdx, k, "data segment");
    cur.readSegmentHeader(seg);
    const uint64_t tableStart = cur.tell();
    for (int32_t off : seg.m_tableOffsets) {
      cur.seekOffset(tableStart, off, "data table entry");
      DataSegment::TableEntry t;
      if (cur.read32("data table entry") == int32_t(kDataEntrySize)) {
        cur.read32("data table entry");
        t.key = static_cast<uint64_t>(cur.read64("data table entry"));
        t.index = cur.read32("data table entry");
        t.kind = DataSegment::kPresent;
      }
      seg.m_table.append(t);
    }
    if (seg.m_dataOffset < 0)
      throw VyError(eDwgFileNeedsRecovery, "A data segment's data offset %d is negative",
                    seg.m_dataOffset);
    const uint64_t dataStart = seg.m_start + uint64_t(seg.m_dataOffset) * 16;
    for (uint32_t i = 0; i < seg.m_table.length(); ++i) {
      DataSegment::TableEntry& t = seg.m_table[i];
      if (t.kind != DataSegment::kPresent)
        continue;
      int64_t avail = -1;
      if (i + 1 < seg.m_table.length()) {
        const int64_t next =
            seg.m_table[i + 1].kind == DataSegment::kAbsent ? 0 : int64_t(seg.m_table[i + 1].index);
        if (next - t.index >= 0)
          avail = next - t.index;
      }
      if (avail < 0)
        avail = int64_t(seg.m_segmentSize) - t.index - int64_t(seg.m_dataOffset) * 16;
      cur.seekOffset(dataStart, t.index, "record");
      // The space of a record never reaches past the section, whatever the sizes say.
      const uint64_t space =
          avail < 0 ? 0 : (uint64_t(avail) < cur.left() ? uint64_t(avail) : cur.left());
      const uint32_t position = positions[i];
      const int32_t schemaIndex = m_datIdx.m_entries[position].schemaIndex;
      const auto found = store->m_schemaMap.find(schemaIndex);
      const int32_t group = found == store->m_schemaMap.end() ? -1 : found->second->m_recordGroup;

      const uint32_t n = cur.readU32("record");
      if (uint64_t(n) + 4 <= space) {
        t.kind = DataSegment::kInSegment;
        t.index = static_cast<int32_t>(seg.m_records.length());
        seg.m_records.append(VyArray<uint8_t>());
        if (group < 0) {
          ++m_skippedRecords;
          continue;
        }
        if (retained) {
          store->putFileRecord(group, t.key, m_sectionStart + cur.tell(), int32_t(n));
        } else {
          const uint8_t* data = cur.take(n, "record");
          VyArray<uint8_t> recordBytes;
          recordBytes.resize(n);
          if (n)
            std::memcpy(recordBytes.asArrayPtr(), data, n);
          store->putBytes(group, t.key, recordBytes);
        }
      } else if (n == kBlobMarker) {
        BlobReference ref;
        ref.totalSize = static_cast<uint64_t>(cur.read64("blob reference"));
        const int32_t pieceCount = cur.read32("blob reference");
        cur.read32("blob reference");
        ref.pieceSize = cur.read32("blob reference");
        ref.lastPieceSize = cur.read32("blob reference");
        cur.read32("blob reference");
        cur.read32("blob reference");
        ref.pieceCount = int32_t(cur.readCount(pieceCount, 8, "blob piece"));
        if (ref.totalSize > size)
          throw VyError(eDwgFileNeedsRecovery,
                        "A blob of %u bytes cannot lie in a section of %u bytes", ref.totalSize,
                        size);
        for (int32_t pc = 0; pc < ref.pieceCount; ++pc) {
          BlobReference::Piece piece;
          piece.segment = cur.read32("blob reference");
          piece.size = cur.read32("blob reference");
          ref.pieces.append(piece);
        }
        t.kind = DataSegment::kBlob;
        t.index = static_cast<int32_t>(seg.m_blobs.length());
        seg.m_blobs.append(ref);
        if (group < 0) {
          ++m_skippedRecords;
          continue;
        }
        if (retained) {
          DataInFileAsBlob* locator = new DataInFileAsBlob();
          for (const BlobReference::Piece& piece : ref.pieces) {
            DataInFileAsBlob::Piece lp;
            lp.position = m_sectionStart + dsSegmentOffset(m_segIdx, piece.segment);
            lp.size = piece.size;
            locator->m_pieces.append(lp);
          }
          store->putFileBlob(group, t.key, locator);
        } else {
          const uint64_t back = cur.tell();
          VySmartPtr<VyMemoryStream> stream = VyMemoryStream::createNew(kBlobPieceSize);
          for (const BlobReference::Piece& piece : ref.pieces) {
            Blob01Segment blob;
            dsSeekSegment(cur, m_segIdx, piece.segment, "blob piece");
            cur.readSegmentHeader(blob);
            blob.m_totalSize = static_cast<uint64_t>(cur.read64("blob piece"));
            blob.m_pieceOffset = static_cast<uint64_t>(cur.read64("blob piece"));
            blob.m_pieceIndex = cur.read32("blob piece");
            blob.m_pieceCount = cur.read32("blob piece");
            blob.m_pieceSize = static_cast<uint64_t>(cur.read64("blob piece"));
            // take() refuses a piece size beyond the section before anything is copied.
            const uint8_t* data = cur.take(blob.m_pieceSize, "blob piece");
            if (blob.m_pieceSize)
              stream->writeBytes(data, static_cast<uint32_t>(blob.m_pieceSize));
          }
          stream->seek(0, kVySeekFromStart);
          store->putStream(group, t.key, stream.get());
          cur.seek(back, "record");
        }
      } else {
        ++m_droppedRecords;
      }
    }
  }

  // Search index.
  m_search = SearchSegment();
  dsSeekSegment(cur, m_segIdx, int32_t(m_fileHeader[kHdrSearchSegment]), "search index");
  cur.readSegmentHeader(m_search);
  // An entry takes at least its schema index, record count, index count and zero word.
  const uint32_t ne = cur.readCount(cur.read32("search index"), 20, "search entry");
  for (uint32_t i = 0; i < ne; ++i) {
    SearchEntry entry;
    entry.schemaIndex = cur.read32("search entry");
    const uint32_t nr = cur.readCount(cur.read64("search entry"), 8, "record number");
    for (uint32_t r = 0; r < nr; ++r)
      entry.recordNumbers.append(cur.read64("search entry"));
    const int32_t k = cur.read32("search entry");
    cur.read32("search entry");
    const uint32_t nk = cur.readCount(k, 4, "search index");
    for (uint32_t x = 0; x < nk; ++x) {
      VyArray<IndexElement> elements;
      const uint32_t nel = cur.readCount(cur.read32("search entry"), 16, "index element");
      for (uint32_t el = 0; el < nel; ++el) {
        IndexElement element;
        element.key = static_cast<uint64_t>(cur.read64("index element"));
        const uint32_t nn = cur.readCount(cur.read64("index element"), 8, "record number");
        for (uint32_t r = 0; r < nn; ++r)
          element.recordNumbers.append(cur.read64("index element"));
        elements.append(element);
      }
      entry.indexes.append(elements);
    }
    m_search.m_entries.append(entry);
  }
  store->m_searchEntries = m_search.m_entries;

  if ((m_skippedRecords || m_droppedRecords) && m_pDatabase)
    if (VyDbHostAppServices* host = m_pDatabase->getHostServices()) {
      VyString text(u"Data storage: ");
      text += VyString::fromUtf8(std::to_string(m_skippedRecords).c_str());
      text += u" record(s) of unknown schemas skipped, ";
      text += VyString::fromUtf8(std::to_string(m_droppedRecords).c_str());
      text += u" malformed record(s) dropped";
      host->warning(text);
    }
}

} // namespace VyDs

void vyDsRegisterClasses() {
  VyDs::Object::rxInit();
  VyDs::Schema::rxInit();
  VyDs::Record::rxInit();
  VyDs::FileController::rxInit();
}

void vyDsUnregisterClasses() {
  VyDs::FileController::rxUninit();
  VyDs::Record::rxUninit();
  VyDs::Schema::rxUninit();
  VyDs::Object::rxUninit();
}
