// The data-storage section reader over sections built by a small writer of the tests: records in
// segment and in blob pieces, schemas and their properties, the search index, partial opening,
// and damaged sections whose counts and offsets would reach past the section.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tests/kit/dxf/DxfLoaderTestSupport.h"
#include "kit/dwg/datastorage/VyDbDataStorage.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/dwg/datastorage/VyDsFileController.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyMemoryStream.h"

namespace {

using DsReadBytes = std::vector<uint8_t>;

struct DsReadRecord {
  int32_t schema = 0; // schema index stored in the data index
  uint64_t key = 0;
  DsReadBytes data;
  int32_t blobPieces = 0; // > 0: stored as a blob reference with that many pieces
  int64_t firstWord = -1; // >= 0: replaces the length word of an in-segment record
  int32_t repeat = 1;     // how often the blob reference lists its pieces
};

struct DsReadSearchEntry {
  int32_t schema = 0;
  std::vector<int64_t> records;
  std::vector<std::vector<std::pair<uint64_t, std::vector<int64_t>>>> indexes;
};

// Builds a section: blob pieces, one "_data_" segment, "datidx", one "schdat", "schidx",
// "search", then "segidx". Marks name the places of fields that tests damage.
class DsReadSectionWriter {
public:
  std::vector<std::string> schemaNames{"AcDb3DSolid_ASM_Data", "AcDb_Thumbnail_Schema",
                                       "AcDbOther_Schema"};
  // Stored schema index of each entry of the first schema list; identity by default.
  std::vector<int32_t> storedIndex;
  std::vector<DsReadRecord> records;
  std::vector<DsReadSearchEntry> search;
  bool emptySchemaIndex = false;
  std::map<std::string, size_t> marks;

  DsReadBytes build() {
    m_out.assign(128, 0);
    m_index.assign(2, {0, 0});
    // Blob pieces first.
    std::vector<std::vector<std::pair<int32_t, int32_t>>> pieces(records.size());
    for (size_t r = 0; r < records.size(); ++r) {
      const DsReadRecord& rec = records[r];
      if (rec.blobPieces <= 0)
        continue;
      const size_t n = rec.data.size();
      const size_t each = n / size_t(rec.blobPieces);
      size_t at = 0;
      for (int32_t p = 0; p < rec.blobPieces; ++p) {
        const size_t len = p + 1 == rec.blobPieces ? n - at : each;
        const size_t start = begin();
        put64(n);
        put64(at);
        put32(uint32_t(p));
        put32(uint32_t(rec.blobPieces));
        if (p == 0)
          marks["pieceSize"] = m_out.size();
        put64(len);
        m_out.insert(m_out.end(), rec.data.begin() + long(at), rec.data.begin() + long(at + len));
        const int32_t seg = end(start, "blob01", 0, p, true);
        pieces[r].push_back({seg, int32_t(len)});
        at += len;
      }
    }
    // One data segment with every record.
    const size_t dataSeg = begin();
    const size_t nrec = records.size();
    const size_t reserve = ((20 * nrec + 16) / 16) * 16;
    m_out.insert(m_out.end(), reserve, 0x62);
    const size_t dataStart = m_out.size();
    std::vector<uint32_t> offsets;
    for (size_t r = 0; r < nrec; ++r) {
      const DsReadRecord& rec = records[r];
      offsets.push_back(uint32_t(m_out.size() - dataStart));
      if (rec.blobPieces > 0) {
        put32(0xBB106BB1);
        put64(rec.data.size());
        marks["pieceCount"] = m_out.size();
        const int32_t listed = rec.blobPieces * rec.repeat;
        put32(uint32_t(listed));
        put32(uint32_t(8 * listed + 32));
        put32(uint32_t(pieces[r][0].second));
        put32(uint32_t(pieces[r].back().second));
        put32(0);
        put32(0);
        for (int32_t again = 0; again < rec.repeat; ++again)
          for (const auto& pc : pieces[r]) {
            put32(uint32_t(pc.first));
            put32(uint32_t(pc.second));
          }
      } else {
        put32(rec.firstWord >= 0 ? uint32_t(rec.firstWord) : uint32_t(rec.data.size()));
        m_out.insert(m_out.end(), rec.data.begin(), rec.data.end());
      }
    }
    for (size_t r = 0; r < nrec; ++r) {
      uint8_t* e = &m_out[dataSeg + 48 + 20 * r];
      store(e, 20, 4);
      store(e + 4, 1, 4);
      store(e + 8, records[r].key, 8);
      store(e + 16, offsets[r], 4);
    }
    const int32_t dataNumber = end(dataSeg, "_data_", 0, int32_t((dataStart - dataSeg) / 16));
    // Data index.
    const size_t datIdx = begin();
    marks["datidxCount"] = m_out.size();
    put32(uint32_t(nrec));
    put32(0);
    for (size_t r = 0; r < nrec; ++r) {
      put32(uint32_t(dataNumber));
      put32(uint32_t(20 * r));
      put32(uint32_t(records[r].schema));
    }
    const int32_t datIdxNumber = end(datIdx, "datidx");
    // Schema data: one attribute entry and every schema, then the property names.
    const size_t schDat = begin();
    const size_t schDatData = m_out.size();
    put32(8);
    put32(1);
    std::vector<uint32_t> schemaOffsets;
    for (size_t s = 0; s < schemaNames.size(); ++s) {
      schemaOffsets.push_back(uint32_t(m_out.size() - schDatData));
      put16(1);
      put64(0); // attribute-entry index 0
      put16(3);
      // "AcDbDs::ID": unsigned 64-bit, no values.
      put32(0);
      put32(0);
      put32(10);
      put16(0);
      // The value property: binary data; with its count although no bytes follow.
      put32(8);
      put32(s == 1 ? 2 : 1);
      put32(15);
      put32(0); // extra word of flags 8
      put16(1);
      // A fixed-size property with two values of three bytes.
      if (s == 0)
        marks["valueCount"] = m_out.size() + 16;
      put32(0);
      put32(3);
      put32(14);
      put32(3);
      put16(2);
      for (int v = 0; v < 6; ++v)
        m_out.push_back(uint8_t(0xA0 + v));
    }
    const size_t schDatTable = align16();
    marks["propertyNames"] = m_out.size();
    const char* propertyNames[] = {"AcDbDs::ID", "ASM_Data", "Thumbnail_Data", "Extra"};
    put32(4);
    for (const char* n : propertyNames)
      putName(n);
    const int32_t schDatNumber = end(schDat, "schdat", int32_t((schDatTable - schDat) / 16));
    // Schema index.
    const size_t schIdx = begin();
    marks["schemaCount"] = m_out.size();
    if (emptySchemaIndex) {
      put32(0);
    } else {
      put32(uint32_t(schemaNames.size()));
      put32(0);
      for (size_t s = 0; s < schemaNames.size(); ++s) {
        put32(uint32_t(storedIndex.empty() ? int32_t(s) : storedIndex[s]));
        put32(uint32_t(schDatNumber));
        put32(schemaOffsets[s]);
      }
      put64(0xAF10C);
      put32(1);
      put32(0);
      put32(uint32_t(schDatNumber));
      put32(0);
      put32(1);
    }
    const size_t schIdxTable = align16();
    put32(uint32_t(schemaNames.size()));
    for (const std::string& n : schemaNames)
      putName(n.c_str());
    const int32_t schIdxNumber = end(schIdx, "schidx", int32_t((schIdxTable - schIdx) / 16));
    // Search index.
    const size_t searchSeg = begin();
    marks["searchCount"] = m_out.size();
    put32(uint32_t(search.size()));
    for (const DsReadSearchEntry& e : search) {
      put32(uint32_t(e.schema));
      put64(e.records.size());
      for (int64_t r : e.records)
        put64(uint64_t(r));
      put32(uint32_t(e.indexes.size()));
      put32(0);
      for (const auto& index : e.indexes) {
        put32(uint32_t(index.size()));
        for (const auto& element : index) {
          put64(element.first);
          put64(element.second.size());
          for (int64_t r : element.second)
            put64(uint64_t(r));
        }
      }
    }
    const int32_t searchNumber = end(searchSeg, "search");
    // Segment index last: its own entry is number 1.
    const size_t segIdx = m_out.size();
    const size_t count = m_index.size();
    m_index[1] = {segIdx, int32_t(((12 * count + 48 + 63) / 64) * 64)};
    m_out.insert(m_out.end(), 48, 0x55);
    for (const auto& e : m_index) {
      put64(e.first);
      put32(uint32_t(e.second));
    }
    writeHeader(segIdx, "segidx", 1, 0, 0, 0, false);
    fill(segIdx);
    const uint32_t words[14] = {0x6472616A,
                                128,
                                2,
                                2,
                                0,
                                1,
                                uint32_t(segIdx),
                                0,
                                uint32_t(count),
                                uint32_t(schIdxNumber),
                                uint32_t(datIdxNumber),
                                uint32_t(searchNumber),
                                0,
                                uint32_t(m_out.size())};
    for (int i = 0; i < 14; ++i)
      store(&m_out[size_t(4 * i)], words[i], 4);
    return m_out;
  }

  static void store(uint8_t* p, uint64_t v, int n) {
    for (int i = 0; i < n; ++i, v >>= 8)
      p[i] = uint8_t(v);
  }

private:
  size_t begin() {
    const size_t start = m_out.size();
    m_out.insert(m_out.end(), 48, 0x55);
    return start;
  }
  int32_t end(size_t start, const char* name, int32_t table = 0, int32_t data = 0,
              bool blob = false) {
    fill(start);
    const int32_t number = int32_t(m_index.size());
    m_index.push_back({start, int32_t(m_out.size() - start)});
    writeHeader(start, name, number, table, data, int32_t(m_out.size() - start), blob);
    return number;
  }
  void fill(size_t start) {
    while ((m_out.size() - start) % 64)
      m_out.push_back(0x70);
  }
  size_t align16() {
    while (m_out.size() % 16)
      m_out.push_back(0x73);
    return m_out.size();
  }
  void writeHeader(size_t at, const char* name, int32_t number, int32_t table, int32_t data,
                   int32_t size, bool blob) {
    uint8_t* h = &m_out[at];
    store(h, 0xD5AC, 2);
    std::memcpy(h + 2, name, 6);
    store(h + 8, uint32_t(number), 4);
    store(h + 12, blob ? 1 : 0, 4);
    store(h + 16, blob ? 48 : uint32_t(size), 4);
    store(h + 20, 0, 4);
    store(h + 24, 1, 4);
    store(h + 28, 0, 4);
    store(h + 32, uint32_t(table), 4);
    store(h + 36, uint32_t(data), 4);
    std::memset(h + 40, 0x55, 8);
  }
  void put16(uint32_t v) { putN(v, 2); }
  void put32(uint32_t v) { putN(v, 4); }
  void put64(uint64_t v) { putN(v, 8); }
  void putN(uint64_t v, int n) {
    for (int i = 0; i < n; ++i, v >>= 8)
      m_out.push_back(uint8_t(v));
  }
  void putName(const char* n) {
    m_out.insert(m_out.end(), n, n + std::strlen(n));
    m_out.push_back(0);
  }

  DsReadBytes m_out;
  std::vector<std::pair<size_t, int32_t>> m_index;
};

DsReadBytes dsReadPattern(size_t n, uint8_t seed) {
  DsReadBytes b(n);
  for (size_t i = 0; i < n; ++i)
    b[i] = uint8_t(seed + i * 7);
  return b;
}

DsReadBytes dsReadAll(VyStreamBuf* s) {
  DsReadBytes out;
  if (!s)
    return out;
  out.resize(size_t(s->length()));
  s->seek(0, kVySeekFromStart);
  if (!out.empty())
    s->readBytes(out.data(), uint32_t(out.size()));
  return out;
}

class DataStorageReader : public DxfLoaderTestRuntime {
protected:
  void SetUp() override {
    DxfLoaderTestRuntime::SetUp();
    m_db = VySmartPtr<VyDbDatabase>(new VyDbDatabase(), kVyRxObjAttach);
    m_db->setHostServices(&m_host);
  }
  void TearDown() override {
    m_controller = nullptr;
    DxfLoaderTestRuntime::TearDown();
  }
  VyDbDataStorage* store() { return vyDbDataStorage(m_db.get()); }
  VyDs::FileController& read(const DsReadBytes& section, bool partial = false,
                             bool viaStream = false) {
    m_controller = VySmartPtr<VyDs::FileController>(new VyRxObjectImpl<VyDs::FileController>(),
                                                    kVyRxObjAttach);
    m_controller->m_pDatabase = m_db.get();
    m_controller->m_bPartial = partial;
    if (viaStream) {
      // The section follows 100 other bytes of the stream: positions are the stream's.
      VySmartPtr<VyMemoryStream> s = VyMemoryStream::createNew();
      DsReadBytes lead(100, 0xEE);
      s->writeBytes(lead.data(), 100);
      s->writeBytes(section.data(), uint32_t(section.size()));
      s->seek(100, kVySeekFromStart);
      m_controller->m_pStream = s;
      m_controller->read();
    } else {
      m_controller->readSection(section.data(), section.size());
    }
    return *m_controller;
  }
  int32_t readError(const DsReadBytes& section, std::string* text = nullptr) {
    try {
      read(section);
    } catch (const VyError& e) {
      if (text)
        *text = e.description().toUtf8();
      return e.code();
    }
    return -1;
  }

  VySmartPtr<VyDs::FileController> m_controller;
};

TEST_F(DataStorageReader, RecordsGoToTheirGroupsAndUnknownSchemasAreSkippedWithAWarning) {
  DsReadSectionWriter w;
  w.records = {{0, 0x2A, dsReadPattern(40, 1)},
               {1, 0x3B, dsReadPattern(9, 2)},
               {2, 0x4C, dsReadPattern(5, 3)}};
  w.search = {{0, {0, 1}, {}}};
  const VyDs::FileController& c = read(w.build());

  EXPECT_EQ(c.m_skippedRecords, 1u);
  EXPECT_EQ(c.m_droppedRecords, 0u);
  EXPECT_TRUE(store()->hasRecord(1, 0x2A));
  EXPECT_TRUE(store()->hasRecord(0, 0x3B));
  EXPECT_FALSE(store()->hasRecord(0, 0x4C));
  EXPECT_FALSE(store()->hasRecord(1, 0x4C));
  EXPECT_EQ(dsReadAll(store()->takeRecord(1, 0x2A).get()), dsReadPattern(40, 1));
  EXPECT_EQ(dsReadAll(store()->takeRecord(0, 0x3B).get()), dsReadPattern(9, 2));
  // In-memory records are handed out once.
  EXPECT_FALSE(store()->hasRecord(1, 0x2A));

  bool warned = false;
  for (const VyString& text : m_host.warnings())
    warned =
        warned || text.toUtf8().find("1 record(s) of unknown schemas skipped") != std::string::npos;
  EXPECT_TRUE(warned);
}

TEST_F(DataStorageReader, SchemasPropertiesAndAttributeEntriesAreRead) {
  DsReadSectionWriter w;
  // The first list stores the indexes swapped: the position gives the index, the stored index
  // the name.
  w.storedIndex = {1, 0, 2};
  read(w.build());
  VyDbDataStorage* s = store();
  ASSERT_EQ(s->m_schemas.length(), 3u);
  EXPECT_EQ(s->m_schemas[0]->m_index, 0);
  EXPECT_STREQ(s->m_schemas[0]->m_name.c_str(), "AcDb_Thumbnail_Schema");
  EXPECT_EQ(s->m_schemas[0]->m_recordGroup, 0);
  EXPECT_STREQ(s->m_schemas[1]->m_name.c_str(), "AcDb3DSolid_ASM_Data");
  EXPECT_EQ(s->m_schemas[1]->m_recordGroup, 1);
  EXPECT_EQ(s->m_schemas[2]->m_recordGroup, -1);
  EXPECT_EQ(s->m_schemaMap.at(2).get(), s->m_schemas[2].get());

  const VyDs::Schema& first = *s->m_schemas[0];
  ASSERT_EQ(first.m_attributeEntryIndices.length(), 1u);
  ASSERT_EQ(first.m_properties.length(), 3u);
  EXPECT_EQ(first.m_properties[0].name, VyString(u"AcDbDs::ID"));
  EXPECT_EQ(first.m_properties[0].nameIndex, -1);
  EXPECT_EQ(first.m_properties[1].flags, 8);
  EXPECT_EQ(first.m_properties[1].type, 15);
  // Binary data has no element size: its stored count reads no bytes.
  EXPECT_EQ(first.m_properties[1].values.length(), 0u);
  const VyDs::Property& fixed = first.m_properties[2];
  EXPECT_EQ(fixed.elementSize, 3);
  ASSERT_EQ(fixed.values.length(), 2u);
  EXPECT_EQ(fixed.values[1][0], 0xA3);
  EXPECT_EQ(fixed.name, VyString(u"Extra"));

  ASSERT_EQ(s->m_attributeEntries.length(), 1u);
  EXPECT_EQ(s->m_attributeEntries[0].first, 8);
  EXPECT_EQ(s->m_attributeEntries[0].second, 1);
}

TEST_F(DataStorageReader, BlobRecordsAreJoinedFromTheirPieces) {
  DsReadSectionWriter w;
  w.records = {{0, 0x77, dsReadPattern(1000, 9), 3}, {1, 0x78, dsReadPattern(12, 4)}};
  read(w.build());
  EXPECT_EQ(dsReadAll(store()->takeRecord(1, 0x77).get()), dsReadPattern(1000, 9));
  EXPECT_EQ(dsReadAll(store()->takeRecord(0, 0x78).get()), dsReadPattern(12, 4));
}

TEST_F(DataStorageReader, PartialOpeningKeepsRecordsInTheStreamAndReadsThemEachTime) {
  for (bool viaStream : {false, true}) {
    SCOPED_TRACE(viaStream ? "stream" : "bytes");
    m_db = VySmartPtr<VyDbDatabase>(new VyDbDatabase(), kVyRxObjAttach);
    DsReadSectionWriter w;
    w.records = {{0, 0x10, dsReadPattern(300, 5), 2}, {0, 0x11, dsReadPattern(33, 6)}};
    read(w.build(), true, viaStream);
    for (int pass = 0; pass < 2; ++pass) {
      EXPECT_EQ(dsReadAll(store()->takeRecord(1, 0x10).get()), dsReadPattern(300, 5));
      EXPECT_EQ(dsReadAll(store()->takeRecord(1, 0x11).get()), dsReadPattern(33, 6));
    }
    EXPECT_TRUE(store()->hasRecord(1, 0x11));
  }
}

TEST_F(DataStorageReader, ARecordFillingItsSpaceExactlyIsKeptAndAnOversizedOneIsDropped) {
  // The first record's length word claims its whole space up to the next record (n + 4 equal to
  // the space); the second one claims one byte more than its space and is no blob either.
  DsReadSectionWriter w;
  w.records = {{0, 1, dsReadPattern(16, 1)},
               {0, 2, dsReadPattern(8, 2), 0, 0x7FFFFFF0},
               {0, 3, dsReadPattern(8, 3)},
               // A length that wraps around in 32 bits must not look small.
               {0, 4, dsReadPattern(8, 4), 0, 0xFFFFFFFE}};
  const VyDs::FileController& c = read(w.build());
  EXPECT_EQ(dsReadAll(store()->takeRecord(1, 1).get()), dsReadPattern(16, 1));
  EXPECT_FALSE(store()->hasRecord(1, 2));
  EXPECT_TRUE(store()->hasRecord(1, 3));
  EXPECT_FALSE(store()->hasRecord(1, 4));
  EXPECT_EQ(c.m_droppedRecords, 2u);
  bool warned = false;
  for (const VyString& text : m_host.warnings())
    warned = warned || text.toUtf8().find("2 malformed record(s) dropped") != std::string::npos;
  EXPECT_TRUE(warned);
}

TEST_F(DataStorageReader, AnEmptySchemaIndexSkipsEveryRecordButReadsTheSearchIndex) {
  DsReadSectionWriter w;
  w.emptySchemaIndex = true;
  w.records = {{0, 5, dsReadPattern(4, 1)}};
  w.search = {{3, {7}, {}}};
  const VyDs::FileController& c = read(w.build());
  EXPECT_EQ(store()->m_schemas.length(), 0u);
  EXPECT_EQ(store()->m_attributeEntries.length(), 0u);
  EXPECT_FALSE(store()->hasRecord(1, 5));
  EXPECT_EQ(c.m_skippedRecords, 1u);
  ASSERT_EQ(store()->m_searchEntries.length(), 1u);
  EXPECT_EQ(store()->m_searchEntries[0].schemaIndex, 3);
}

TEST_F(DataStorageReader, SearchEntriesWithAndWithoutIndexesFollowEachOther) {
  DsReadSectionWriter w;
  w.search = {{0, {1, 2}, {}}, {1, {}, {{{0x2A, {4, 5}}, {0x2B, {}}}, {}}}, {2, {9}, {}}};
  read(w.build());
  const VyArray<VyDs::SearchEntry>& e = store()->m_searchEntries;
  ASSERT_EQ(e.length(), 3u);
  EXPECT_EQ(e[0].recordNumbers.length(), 2u);
  EXPECT_EQ(e[0].indexes.length(), 0u);
  ASSERT_EQ(e[1].indexes.length(), 2u);
  ASSERT_EQ(e[1].indexes[0].length(), 2u);
  EXPECT_EQ(e[1].indexes[0][0].key, 0x2Au);
  EXPECT_EQ(e[1].indexes[0][0].recordNumbers[1], 5);
  EXPECT_EQ(e[1].indexes[1].length(), 0u);
  EXPECT_EQ(e[2].schemaIndex, 2);
  EXPECT_EQ(e[2].recordNumbers[0], 9);
}

// Damaged fields: each is patched into a good section and must give a VyError before anything is
// sized by it.
TEST_F(DataStorageReader, DamagedCountsAndOffsetsAreRefusedBeforeTheySizeAnything) {
  struct Case {
    const char* name;
    const char* mark; // null: a file-header word
    size_t headerWord;
    uint64_t value;
    int width;
    int32_t code;
  };
  const Case cases[] = {
      {"segment index count", nullptr, 8, 0x7FFFFFF0, 4, 46},
      {"segment index offset past the end", nullptr, 6, 0x7FFFFFF0, 4, 46},
      {"negative segment index offset", nullptr, 6, 0xFFFFFF00, 4, 46},
      {"schema index segment beyond the index", nullptr, 9, 500, 4, 28},
      {"schema count", "schemaCount", 0, 0x10000000, 4, 46},
      {"negative schema count", "schemaCount", 0, 0xFFFFFFFE, 4, 169},
      {"data index count", "datidxCount", 0, 0x20000000, 4, 46},
      {"blob piece count", "pieceCount", 0, 0x40000000, 4, 46},
      {"blob piece size", "pieceSize", 0, 0xFFFFFFFFFFull, 8, 46},
      {"property value count", "valueCount", 0, 0x7FFF, 2, 46},
      {"negative property value count", "valueCount", 0, 0x8000, 2, 169},
      {"property name count", "propertyNames", 0, 0x7FFFFFFF, 4, 46},
      {"property name index beyond the table", "propertyNames", 0, 1, 4, 28},
      {"search entry count", "searchCount", 0, 0x7FFFFFFF, 4, 46},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    m_db = VySmartPtr<VyDbDatabase>(new VyDbDatabase(), kVyRxObjAttach);
    DsReadSectionWriter w;
    w.records = {{0, 0x99, dsReadPattern(500, 1), 2}};
    w.search = {{0, {1}, {}}};
    DsReadBytes b = w.build();
    const size_t at = k.mark ? w.marks.at(k.mark) : 4 * k.headerWord;
    DsReadSectionWriter::store(&b[at], k.value, k.width);
    std::string text;
    EXPECT_EQ(readError(b, &text), k.code) << text;
  }
}

TEST_F(DataStorageReader, PiecesNamedOverAndOverAreRefusedInsteadOfMultiplied) {
  DsReadSectionWriter w;
  w.records = {{0, 1, dsReadPattern(3000, 1), 1, -1, 200}};
  const DsReadBytes b = w.build();
  ASSERT_LT(b.size(), 8000u);
  std::string text;
  EXPECT_EQ(readError(b, &text), 169) << text;
  // Listed twice, the record reads in full twice over.
  m_db = VySmartPtr<VyDbDatabase>(new VyDbDatabase(), kVyRxObjAttach);
  DsReadSectionWriter twice;
  twice.records = {{0, 1, dsReadPattern(3000, 1), 1, -1, 2}};
  read(twice.build());
  EXPECT_EQ(dsReadAll(store()->takeRecord(1, 1).get()).size(), 6000u);
}

TEST_F(DataStorageReader, DataIndexEntriesOfSegmentZeroAreIgnored) {
  DsReadSectionWriter w;
  w.records = {{0, 1, dsReadPattern(10, 1)}, {0, 2, dsReadPattern(10, 2)}};
  DsReadBytes b = w.build();
  // The second data-index entry names segment 0.
  DsReadSectionWriter::store(&b[w.marks.at("datidxCount") + 8 + 12], 0, 4);
  const VyDs::FileController& c = read(b);
  EXPECT_TRUE(store()->hasRecord(1, 1));
  EXPECT_FALSE(store()->hasRecord(1, 2));
  EXPECT_EQ(c.m_droppedRecords + c.m_skippedRecords, 0u);
}

TEST_F(DataStorageReader, ATruncatedSectionFailsCleanlyAtEveryLength) {
  DsReadSectionWriter w;
  w.records = {{0, 1, dsReadPattern(70, 1), 2}, {1, 2, dsReadPattern(20, 2)}};
  w.search = {{0, {1}, {{{1, {0}}}}}};
  const DsReadBytes full = w.build();
  // The segment index is written last; only its fill bytes may go.
  auto word = [&full](size_t i) {
    return uint32_t(full[4 * i] | full[4 * i + 1] << 8 | full[4 * i + 2] << 16 |
                    uint32_t(full[4 * i + 3]) << 24);
  };
  const size_t needed = word(6) + 48 + 12 * size_t(word(8));
  ASSERT_LT(needed, full.size());
  for (size_t n = 0; n < needed; n += 13) {
    m_db = VySmartPtr<VyDbDatabase>(new VyDbDatabase(), kVyRxObjAttach);
    const DsReadBytes cut(full.begin(), full.begin() + long(n));
    const int32_t code = readError(cut);
    EXPECT_TRUE(code == 46 || code == 28 || code == 169) << "length " << n << " code " << code;
  }
}

} // namespace
