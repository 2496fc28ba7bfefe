// The table-record readers of the release-12 DWG loader: entry headers, name settlement and
// duplicates, and the readers of layers, linetypes, text styles, viewports, registered
// applications, blocks and viewport entity headers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tests/kit/dxf/DxfLoaderTestSupport.h"
#include "kit/runtime/VyCodePage.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/blocks/VyDbBlockTableRecord.h"
#include "kit/database/core/VyDbDatabaseLoading.h"
#include "kit/database/services/VyDbInterfaceClasses.h"
#include "kit/database/tables/VyDbLayerTableRecord.h"
#include "kit/database/tables/VyDbLinetypeTableRecord.h"
#include "kit/database/tables/VyDbLinetypeTableRecordImpl.h"
#include "kit/database/tables/VyDbSymbolTable.h"
#include "kit/database/tables/VyDbTextStyleTableRecord.h"
#include "kit/database/tables/VyDbVXTableRecord.h"
#include "kit/database/tables/VyDbViewportTableRecord.h"
#include "kit/dxf/r12/VyDwgR12TableRecords.h"
#include "kit/runtime/VyMemoryStream.h"

namespace {

// Little-endian entry bytes.
struct R12TestBytes {
  std::vector<uint8_t> data;
  R12TestBytes& u8(uint8_t v) {
    data.push_back(v);
    return *this;
  }
  R12TestBytes& i16(int16_t v) {
    const uint16_t u = static_cast<uint16_t>(v);
    return u8(uint8_t(u & 0xFF)).u8(uint8_t(u >> 8));
  }
  R12TestBytes& i32(int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
      u8(uint8_t(u >> (8 * i)));
    return *this;
  }
  R12TestBytes& f64(double v) {
    uint64_t u;
    std::memcpy(&u, &v, 8);
    for (int i = 0; i < 8; ++i)
      u8(uint8_t(u >> (8 * i)));
    return *this;
  }
  R12TestBytes& text(const std::string& s, size_t n) {
    for (size_t i = 0; i < n; ++i)
      u8(i < s.size() ? uint8_t(s[i]) : 0);
    return *this;
  }
  // The entry header of a drawing later than "AC1006".
  R12TestBytes& header(uint8_t flags, const std::string& name, int16_t xrefIndex = -1) {
    return u8(flags).text(name, 32).i16(xrefIndex);
  }
};

class R12CallbacksTest : public DxfLoaderTestRuntime {
protected:
  void SetUp() override {
    DxfLoaderTestRuntime::SetUp();
    m_db = VySmartPtr<VyDbDatabase>(new VyDbDatabase(), kVyRxObjAttach);
    m_db->setHostServices(&m_host);
    m_db->initialize(0);
    m_host.clearWarnings();
    m_r12.m_pDatabase = m_db.get();
    m_r12.m_version = 16;
  }
  void TearDown() override {
    m_filer.reset();
    m_r12 = VyDwgR12FileLoader();
    DxfLoaderTestRuntime::TearDown();
  }

  VyFlatFiler* filerOver(const R12TestBytes& bytes) {
    m_bytes = VyMemoryStream::createNew();
    m_bytes->writeBytes(bytes.data.data(), static_cast<uint32_t>(bytes.data.size()));
    m_bytes->rewind();
    m_filer = std::make_unique<VyStaticRxObject<VyFlatFiler>>(m_bytes.get());
    return m_filer.get();
  }
  VyDbObjectId tableIdOf(int32_t table) {
    switch (table) {
    case kR12Blocks:
      return m_db->blockTableId();
    case kR12Linetypes:
      return m_db->linetypeTableId();
    case kR12Layers:
      return m_db->layerTableId();
    case kR12TextStyles:
      return m_db->textStyleTableId();
    case kR12ViewportConfigs:
      return m_db->viewportTableId();
    case kR12RegApps:
      return m_db->regAppTableId();
    default:
      return VyDbObjectId();
    }
  }
  // Reads one entry of the table through the per-record step.
  VyDbObjectId readEntry(int32_t table, int32_t entry, const R12TestBytes& bytes) {
    VySmartPtr<VyDbSymbolTable> symbols(tableIdOf(table).openOrThrow(kVyDbForWrite));
    return m_r12.readTableRecord(table, filerOver(bytes), symbols.get(), entry);
  }
  template <class T> VySmartPtr<T> open(const VyDbObjectId& id) {
    return VySmartPtr<T>(id.openOrThrow(kVyDbForRead));
  }
  std::string nameOf(const VyDbObjectId& id) {
    return open<VyDbSymbolTableRecord>(id)->getName().toUtf8();
  }
  R12TestBytes layer(uint8_t flags, const std::string& name, int16_t colour, int16_t linetype = -1,
                     int16_t xrefIndex = -1) {
    R12TestBytes b;
    b.header(flags, name, xrefIndex).i16(colour).i16(linetype).i16(0);
    return b;
  }
  std::vector<std::string> warnings() const {
    std::vector<std::string> out;
    const VyArray<VyString> all = m_host.warnings();
    for (uint32_t i = 0; i < all.length(); ++i)
      out.push_back(all[i].toUtf8());
    return out;
  }

  VyDwgR12FileLoader m_r12;
  VySmartPtr<VyMemoryStream> m_bytes;
  std::unique_ptr<VyStaticRxObject<VyFlatFiler>> m_filer;
};

TEST_F(R12CallbacksTest, ReaderTableHoldsOneReaderPerTable) {
  EXPECT_EQ(VyDwgR12FileLoader::recordReaders[0], &VyDwgR12FileLoader::readBaseRecord);
  EXPECT_EQ(VyDwgR12FileLoader::recordReaders[3], &VyDwgR12FileLoader::readLayerRecord);
  EXPECT_EQ(VyDwgR12FileLoader::recordReaders[10], &VyDwgR12FileLoader::readVxRecord);
  EXPECT_EQ(std::u16string(VyDwgR12FileLoader::recordClassName(7)), u"AcDbViewportTableRecord");
  EXPECT_EQ(VyDwgR12FileLoader::recordClassName(11), nullptr);
}

TEST_F(R12CallbacksTest, EmptyNamesGetATemporaryNameByEntry) {
  const VyDbObjectId id = readEntry(kR12Layers, 4, layer(0, "", 1));
  EXPECT_EQ(nameOf(id), "$TEMP_REC4");
  EXPECT_EQ(m_r12.recordList(kR12Layers).length(), 1u);
  EXPECT_TRUE(warnings().empty());
}

TEST_F(R12CallbacksTest, DuplicateNamesAreRepairedAndReported) {
  const VyDbObjectId first = readEntry(kR12Layers, 2, layer(0, "N", 1));
  const VyDbObjectId second = readEntry(kR12Layers, 5, layer(0, "N", 2));
  EXPECT_EQ(nameOf(first), "N");
  EXPECT_EQ(nameOf(second), "N_5");
  ASSERT_EQ(warnings().size(), 1u);
  EXPECT_NE(warnings()[0].find(": Duplicate record name \"N\" - Repaired"), std::string::npos);
  // N_5 is taken now: the next clash at entry 5 goes one step further.
  const VyDbObjectId third = readEntry(kR12Layers, 5, layer(0, "N", 3));
  EXPECT_EQ(nameOf(third), "N_5_5");
}

TEST_F(R12CallbacksTest, DeletedHolderOfTheNameGivesItUp) {
  const VyDbObjectId first = readEntry(kR12Layers, 2, layer(0x80, "N", 1));
  const VyDbObjectId second = readEntry(kR12Layers, 5, layer(0, "N", 2));
  EXPECT_EQ(nameOf(first), "N_5");
  EXPECT_EQ(nameOf(second), "N");
  EXPECT_TRUE(warnings().empty());
}

TEST_F(R12CallbacksTest, DuplicatesReportToTheAuditInRecoverRuns) {
  VyDbAuditInfo audit(true);
  m_r12.m_pAudit = &audit;
  readEntry(kR12Layers, 0, layer(0, "N", 1));
  readEntry(kR12Layers, 1, layer(0, "N", 1));
  EXPECT_EQ(audit.numErrors(), 1);
  EXPECT_EQ(audit.numFixes(), 1);
  EXPECT_TRUE(warnings().empty());
}

TEST_F(R12CallbacksTest, FullLengthNameKeepsAllItsCharacters) {
  const std::string name(32, 'A');
  EXPECT_EQ(nameOf(readEntry(kR12Layers, 0, layer(0, name, 1))), name);
}

TEST_F(R12CallbacksTest, LayerColours) {
  struct Case {
    uint8_t flags;
    int16_t colour;
    int16_t expected;
    bool off;
    bool reported;
  };
  const Case cases[] = {
      {0, 5, 5, false, false},  {0, -3, 3, true, false},    {0, 0, 7, false, true},
      {0, 256, 7, false, true}, {0x80, 0, 7, false, false}, {0, -32768, 7, true, true},
  };
  int entry = 0;
  for (const Case& c : cases) {
    m_host.clearWarnings();
    std::string name = "L" + std::to_string(entry);
    const VyDbObjectId id = readEntry(kR12Layers, entry++, layer(c.flags, name, c.colour));
    VySmartPtr<VyDbLayerTableRecord> rec = open<VyDbLayerTableRecord>(id);
    EXPECT_EQ(rec->colorIndex(), c.expected) << c.colour;
    EXPECT_EQ(rec->isOff(), c.off) << c.colour;
    EXPECT_EQ(warnings().size(), c.reported ? 1u : 0u) << c.colour;
    if (c.reported) {
      EXPECT_NE(warnings()[0].find("Color index"), std::string::npos);
    }
  }
}

TEST_F(R12CallbacksTest, LayerLinetypesByIndex) {
  R12TestBytes dashed;
  dashed.header(0, "DASHED").text("- -", 48).u8('A').u8(0).f64(0.0);
  const VyDbObjectId dashedId = readEntry(kR12Linetypes, 0, dashed);
  const VyDbObjectId defaultLinetype =
      open<VyDbLayerTableRecord>(readEntry(kR12Layers, 0, layer(0, "D", 1)))->linetypeObjectId();

  struct Case {
    const char* name;
    int16_t index;
    VyDbObjectId expected;
  };
  const Case cases[] = {
      {"A", 0, dashedId},
      {"B", 32766, m_db->byBlockLinetypeId()},
      {"C", 32767, m_db->byLayerLinetypeId()},
      {"E", -1, defaultLinetype},
      {"F", 9, defaultLinetype},
      {"X|G", 0, defaultLinetype}, // names of external references keep theirs without VISRETAIN
  };
  m_db->setVISRETAIN(false);
  int entry = 1;
  for (const Case& c : cases) {
    const VyDbObjectId id = readEntry(kR12Layers, entry++, layer(0, c.name, 1, c.index));
    EXPECT_EQ(open<VyDbLayerTableRecord>(id)->linetypeObjectId(), c.expected) << c.name;
  }
  EXPECT_EQ(m_r12.recordList(kR12Linetypes).m_used[0], 1);
  EXPECT_TRUE(warnings().empty());
}

TEST_F(R12CallbacksTest, ExternalReferenceBlockIndexOfTheHeader) {
  m_r12.addTableRecord(kR12Blocks, m_db->modelSpaceId(), VyString(u"XREF"));
  struct Case {
    const char* name;
    int16_t index;
    bool dependent;
  };
  const Case cases[] = {
      {"X|A", 0, true}, {"X|B", -1, false}, {"|C", 0, false}, {"X|D", 3, false}, {"E", 0, false}};
  int entry = 0;
  for (const Case& c : cases) {
    const VyDbObjectId id = readEntry(kR12Layers, entry++, layer(0, c.name, 1, -1, c.index));
    VySmartPtr<VyDbLayerTableRecord> rec = open<VyDbLayerTableRecord>(id);
    EXPECT_EQ((rec->flags() & 0x10) != 0, c.dependent) << c.name;
    EXPECT_EQ(rec->xrefBlockId() == m_db->modelSpaceId(), c.dependent) << c.name;
  }
}

TEST_F(R12CallbacksTest, LinetypeDashesAreBoundedByTwelve) {
  struct Case {
    uint8_t count;
    double pattern;
    int32_t dashes;
    bool explicitLength;
  };
  const Case cases[] = {
      {15, 1.0, 12, false}, {2, 1.0, 2, false}, {0, 1.5, 0, true}, {0, 0.0, 0, false}};
  int entry = 0;
  for (const Case& c : cases) {
    R12TestBytes b;
    b.header(0, "LT" + std::to_string(entry)).text("desc", 48).u8('A').u8(c.count).f64(c.pattern);
    for (int k = 0; k < 12; ++k)
      b.f64(0.25 * (k + 1));
    const VyDbObjectId id = readEntry(kR12Linetypes, entry++, b);
    // Only the announced lengths are read (at most twelve).
    EXPECT_EQ(m_filer->tell(), int64_t(35 + 50 + 8 + 8 * c.dashes)) << int(c.count);
    VySmartPtr<VyDbLinetypeTableRecord> rec = open<VyDbLinetypeTableRecord>(id);
    EXPECT_EQ(rec->numDashes(), c.dashes);
    if (c.dashes > 1) {
      EXPECT_DOUBLE_EQ(rec->dashLengthAt(1), 0.5);
    }
    EXPECT_EQ(rec->comments().toUtf8(), "desc");
    const uint32_t flags = VyDbLinetypeTableRecordImpl::getImpl(rec.get())->m_linetypeFlags;
    EXPECT_EQ((flags & VyDbLinetypeTableRecordImpl::kPatternLengthValid) != 0, c.explicitLength)
        << int(c.count);
  }
}

TEST_F(R12CallbacksTest, PlainDashOutsideTheListIsRefused) {
  VySmartPtr<VyDbLinetypeTableRecord> rec(new VyDbLinetypeTableRecord(), kVyRxObjAttach);
  rec->setNumDashes(1);
  vyDbLinetypeSetPlainDash(rec.get(), 0, -0.5);
  EXPECT_DOUBLE_EQ(rec->dashLengthAt(0), -0.5);
  EXPECT_EQ(dbObjTestErrorCode([&] { vyDbLinetypeSetPlainDash(rec.get(), 1, 1.0); }),
            eInvalidIndex);
  EXPECT_EQ(dbObjTestErrorCode([&] { vyDbLinetypeSetPlainDash(rec.get(), -1, 1.0); }),
            eInvalidIndex);
}

TEST_F(R12CallbacksTest, TextStyleAnglesAndFonts) {
  const double pi = 3.14159265358979323846;
  const double deg = pi / 180.0;
  struct Case {
    double angle;
    double expected;
  };
  const Case cases[] = {
      {90 * deg, 0.0}, {-10 * deg, 350 * deg}, {85 * deg, 85 * deg}, {275 * deg, 275 * deg}};
  // As in a load: a new style does not take the header's text size when it is closed.
  m_db->setRecomputeSuppressed(true);
  int entry = 0;
  for (const Case& c : cases) {
    R12TestBytes b;
    b.header(0, "S" + std::to_string(entry)).f64(2.0).f64(-1.0).f64(c.angle).u8(2).f64(3.5);
    b.text("romans.shx", 64).text("big.shx", 64);
    const VyDbObjectId id = readEntry(kR12TextStyles, entry++, b);
    VySmartPtr<VyDbTextStyleTableRecord> rec = open<VyDbTextStyleTableRecord>(id);
    EXPECT_NEAR(rec->obliquingAngle(), c.expected, 1e-9) << c.angle;
    EXPECT_DOUBLE_EQ(rec->xScale(), 1.0);
    EXPECT_TRUE(rec->isBackwards());
    EXPECT_FALSE(rec->isUpsideDown());
    EXPECT_EQ(rec->bigFontFileName().toUtf8(), "big.shx");
    EXPECT_DOUBLE_EQ(rec->textSize(), 2.0);
    EXPECT_DOUBLE_EQ(rec->priorSize(), 3.5);
  }
  // A shape file reads no big font name.
  R12TestBytes shape;
  shape.header(1, "SHAPES").f64(0.0).f64(1.0).f64(0.0).u8(0).f64(0.0).text("ltypeshp.shx", 64);
  const VyDbObjectId id = readEntry(kR12TextStyles, entry, shape);
  EXPECT_EQ(m_filer->tell(), int64_t(35 + 33 + 64));
  EXPECT_TRUE(open<VyDbTextStyleTableRecord>(id)->isShapeFile());
}

TEST_F(R12CallbacksTest, ViewportRatioAndCorners) {
  R12TestBytes b;
  b.header(0, "V").f64(0.5).f64(0.0).f64(0.5).f64(1.0); // corners
  b.f64(0).f64(0).f64(0).f64(0).f64(0).f64(1);          // target, direction
  b.f64(0.0).f64(8.0).f64(1.0).f64(2.0);                // twist, height, center
  b.f64(0.0).f64(50.0).f64(0.0).f64(0.0);               // ratio, lens, clips
  b.i16(0).i16(100).i16(1).i16(3).i16(1).i16(0).i16(0).i16(0);
  b.f64(0.0).f64(0).f64(0).f64(1).f64(1).f64(1).f64(1);
  const VyDbObjectId id = readEntry(kR12ViewportConfigs, 0, b);
  VySmartPtr<VyDbViewportTableRecord> rec = open<VyDbViewportTableRecord>(id);
  EXPECT_DOUBLE_EQ(rec->width(), 8.0);
  EXPECT_DOUBLE_EQ(rec->height(), 8.0);
  EXPECT_EQ(rec->lowerLeftCorner(), VyGePoint2d(0.0, 0.0));
  EXPECT_EQ(rec->upperRightCorner(), VyGePoint2d(1.0, 1.0));
  // Configurations may share a name.
  const VyDbObjectId twin = readEntry(kR12ViewportConfigs, 1, b);
  EXPECT_EQ(nameOf(twin), "V");
}

TEST_F(R12CallbacksTest, RegisteredApplicationsNeverCountAsDependent) {
  R12TestBytes b;
  b.header(0x30, "APP|X");
  const VyDbObjectId id = readEntry(kR12RegApps, 0, b);
  EXPECT_EQ(open<VyDbSymbolTableRecord>(id)->flags() & 0x30, 0);
}

TEST_F(R12CallbacksTest, BlockEntriesQueueTheirOffsets) {
  R12TestBytes anonymous;
  anonymous.header(0, "").i32(int32_t(0xC0000010u));
  const VyDbObjectId id = readEntry(kR12Blocks, 0, anonymous);
  ASSERT_EQ(m_r12.m_blockOffsets.length(), 1u);
  EXPECT_EQ(m_r12.m_blockOffsets[0], 0x10u);
  VySmartPtr<VyDbBlockTableRecord> block = open<VyDbBlockTableRecord>(id);
  EXPECT_TRUE(block->isAnonymous());
  EXPECT_EQ(block->getName().left(2).toUtf8(), "*U");
}

TEST_F(R12CallbacksTest, ViewportEntityHeaderNamesAndOffsets) {
  m_r12.m_extraEntityStart = 1000;
  struct Case {
    int32_t offset;
    int16_t number;
    const char* name;
    int32_t stored;
  };
  const Case cases[] = {{-1, 5, "", -1},
                        {int32_t(0x80000010u), 2, "2", 1016},
                        {200, 0, "", 200},
                        {200, -2, "-2", 200}};
  for (const Case& c : cases) {
    VySmartPtr<VyDbVXTableRecord> rec = VyDbVXTableRecord::createNew();
    R12TestBytes b;
    b.i32(c.offset).i16(c.number);
    m_r12.readVxRecord(filerOver(b), rec.get());
    EXPECT_EQ(rec->getName().toUtf8(), c.name) << c.offset;
    EXPECT_EQ(m_r12.m_vxEntries[m_r12.m_vxEntries.length() - 1].offset, c.stored);
  }
}

TEST_F(R12CallbacksTest, TextsUseTheDrawingCodePage) {
  VyDbDatabaseLoading(m_db.get()).setRawDWGCODEPAGE(kVyCodePageAnsi1252);
  R12TestBytes b;
  b.text("caf\xE9", 8);
  const VyString text = m_r12.readFixedText(filerOver(b), 8);
  EXPECT_EQ(text.length(), 4);
  EXPECT_EQ(text.getAt(3), char16_t(0x00E9));
}

TEST_F(R12CallbacksTest, RecordListLookupsAreBounded) {
  m_r12.addTableRecord(kR12Linetypes, m_db->byLayerLinetypeId(), VyString(u"BYLAYER"));
  VyDbObjectId id;
  EXPECT_TRUE(m_r12.tableRecordId(kR12Linetypes, 0, id));
  EXPECT_FALSE(m_r12.tableRecordId(kR12Linetypes, 1, id));
  EXPECT_TRUE(id.isNull());
  EXPECT_FALSE(m_r12.tableRecordId(kR12Linetypes, -5, id));
  EXPECT_EQ(dbObjTestErrorCode([&] { m_r12.tableRecordId(11, 0, id); }), eInvalidIndex);
  EXPECT_EQ(dbObjTestErrorCode([&] { m_r12.recordId(kR12Linetypes, 4); }), eInvalidIndex);
  EXPECT_EQ(m_r12.recordList(kR12Linetypes).indexOfId(m_db->byLayerLinetypeId()), 0);
  EXPECT_EQ(m_r12.recordList(kR12Linetypes).indexOfId(VyDbObjectId()), -1);
}

TEST_F(R12CallbacksTest, TruncatedEntryEndsTheRecordWithAnError) {
  R12TestBytes b;
  b.header(0, "SHORT").i16(1);
  EXPECT_EQ(dbObjTestErrorCode([&] { readEntry(kR12Layers, 0, b); }), eUnexpectedEndOfFile);
}

} // namespace
