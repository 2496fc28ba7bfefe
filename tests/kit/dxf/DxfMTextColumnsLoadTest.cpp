// Multiline texts with columns and a frame in files before release 2018: the column texts and
// frame polylines that stand in for them are folded back into the first text on load, and a
// damaged or misleading record never removes other geometry or fails the load.
#include "tests/kit/dxf/DxfLoaderTestSupport.h"

#include "kit/entities/curves/VyDbLine.h"
#include "kit/entities/text/VyDbMText.h"
#include "kit/entities/text/VyDbMTextImpl.h"

namespace {

class DxfMTextColumnsLoadTest : public DxfLoaderTestRuntime {
protected:
  VySmartPtr<VyDbMText> mtextAt(uint64_t handle) {
    VySmartPtr<VyDbObject> obj = m_db->idForHandle(VyDbHandle(handle)).openOrThrow(kVyDbForRead);
    return VySmartPtr<VyDbMText>(VyDbMText::cast(obj.get()));
  }
  // The warnings about the column and frame records (a damaged block names its begin marker).
  uint32_t roundTripWarnings() {
    uint32_t n = 0;
    const VyArray<VyString> all = m_host.warnings();
    for (uint32_t i = 0; i < all.length(); ++i) {
      const std::string w = all[i].toUtf8();
      if (w.find("ACAD_MTEXT_") != std::string::npos ||
          w.find("record names handle") != std::string::npos)
        ++n;
    }
    return n;
  }
  bool erased(uint64_t handle) { return m_db->idForHandle(VyDbHandle(handle)).isErased(); }
};

DxfLoaderItems mtextRecord(const char* handle, const char* x, const char* text,
                           const char* attachment = "1", const DxfLoaderItems& secondXData = {}) {
  return {{0, "MTEXT"},       {5, handle}, {100, "AcDbEntity"}, {8, "0"},
          {100, "AcDbMText"}, {10, x},     {20, "0"},           {30, "0"},
          {40, "1"},          {41, "20"},  {71, attachment},    {1, text}};
}

// The column settings: static columns, three of width 20 with a gutter of 1.
DxfLoaderItems columnInfo() {
  return {{1000, "ACAD_MTEXT_COLUMN_INFO_BEGIN"},
          {1070, "75"},
          {1070, "1"},
          {1070, "79"},
          {1070, "0"},
          {1070, "76"},
          {1070, "3"},
          {1070, "78"},
          {1070, "0"},
          {1070, "48"},
          {1040, "20"},
          {1070, "49"},
          {1040, "1"},
          {1000, "ACAD_MTEXT_COLUMN_INFO_END"}};
}

DxfLoaderItems columns(const char* second, const char* third) {
  return {
      {1000, "ACAD_MTEXT_COLUMNS_BEGIN"}, {1070, "47"}, {1070, "3"}, {1005, second}, {1005, third},
      {1000, "ACAD_MTEXT_COLUMNS_END"}};
}

DxfLoaderItems borders(const char* polyline) {
  return {{1000, "ACAD_MTEXT_TEXT_BORDERS_BEGIN"},
          {1070, "80"},
          {1070, "17"},
          {1070, "46"},
          {1040, "1.5"},
          {1070, "81"},
          {1070, "1"},
          {1070, "5"},
          {1005, polyline},
          {1000, "ACAD_MTEXT_TEXT_BORDERS_END"}};
}

DxfLoaderItems closedSquare(const char* handle) {
  return {{0, "LWPOLYLINE"}, {5, handle}, {100, "AcDbEntity"}, {8, "0"},  {100, "AcDbPolyline"},
          {90, "4"},         {70, "1"},   {10, "0"},           {20, "0"}, {10, "62"},
          {20, "0"},         {10, "62"},  {20, "-9"},          {10, "0"}, {20, "-9"}};
}

// A release-2000 file: the first text 100 with the given extended data, the column texts 101 and
// 102, the frame polyline 103 and a line 104 that belongs to no text.
std::string columnsFile(const DxfLoaderItems& xdata, const DxfLoaderItems& thirdColumn = {},
                        const char* attachment = "1", const DxfLoaderItems& secondXData = {}) {
  DxfLoaderItems items = {{0, "SECTION"}, {2, "HEADER"},    {9, "$ACADVER"},
                          {1, "AC1015"},  {9, "$HANDSEED"}, {5, "200"},
                          {0, "ENDSEC"},  {0, "SECTION"},   {2, "ENTITIES"}};
  dxfLoaderAppend(items, mtextRecord("100", "0", "First.", attachment));
  if (!xdata.empty()) {
    dxfLoaderAppend(items, {{1001, "ACAD"}});
    dxfLoaderAppend(items, xdata);
  }
  dxfLoaderAppend(items, mtextRecord("101", "21", "Second."));
  if (!secondXData.empty()) {
    dxfLoaderAppend(items, {{1001, "ACAD"}});
    dxfLoaderAppend(items, secondXData);
  }
  dxfLoaderAppend(items, thirdColumn.empty() ? mtextRecord("102", "42", "Third.") : thirdColumn);
  dxfLoaderAppend(items, closedSquare("103"));
  dxfLoaderAppend(items, {{0, "LINE"},
                          {5, "104"},
                          {100, "AcDbEntity"},
                          {8, "0"},
                          {100, "AcDbLine"},
                          {10, "0"},
                          {20, "0"},
                          {30, "0"},
                          {11, "5"},
                          {21, "5"},
                          {31, "0"}});
  dxfLoaderAppend(items, {{0, "ENDSEC"}, {0, "EOF"}});
  return dxfLoaderText(items);
}

DxfLoaderItems joined(std::initializer_list<DxfLoaderItems> parts) {
  DxfLoaderItems all;
  for (const DxfLoaderItems& p : parts)
    dxfLoaderAppend(all, p);
  return all;
}

TEST_F(DxfMTextColumnsLoadTest, ColumnTextsAndFrameFoldIntoOneTextWithThreeColumns) {
  ASSERT_TRUE(loadOk(columnsFile(joined({borders("103"), columnInfo(), columns("101", "102")}))));
  EXPECT_EQ(classesIn(nullptr), (std::vector<std::string>{"AcDbMText", "AcDbLine"}));
  EXPECT_TRUE(erased(0x101));
  EXPECT_TRUE(erased(0x102));
  EXPECT_TRUE(erased(0x103));

  VySmartPtr<VyDbMText> text = mtextAt(0x100);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->contents().toUtf8(), "First.Second.Third.");
  EXPECT_EQ(text->columnType(), 1);
  EXPECT_EQ(text->columnCount(), 3);
  EXPECT_DOUBLE_EQ(text->columnWidth(), 20.0);
  EXPECT_DOUBLE_EQ(text->columnGutterWidth(), 1.0);
  EXPECT_TRUE(text->showBorders());
  // A left-aligned text keeps the place of its first column.
  EXPECT_EQ(text->location(), VyGePoint3d(0, 0, 0));
  // The blocks are taken out of the extended data.
  EXPECT_FALSE(text->hasXData(VyString(u"ACAD")));
  EXPECT_EQ(roundTripWarnings(), 0u);
}

// A centred or right-aligned text was moved to its first column when it was cut: three columns of
// 20 with gutters of 1 are 62 wide.
TEST_F(DxfMTextColumnsLoadTest, CentredAndRightAlignedTextsMoveBackFromTheirFirstColumn) {
  const struct {
    const char* attachment;
    double x;
  } cases[] = {{"2", 21.0}, {"6", 42.0}, {"7", 0.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attachment);
    ASSERT_TRUE(
        loadOk(columnsFile(joined({columnInfo(), columns("101", "102")}), {}, c.attachment)));
    EXPECT_EQ(mtextAt(0x100)->location(), VyGePoint3d(c.x, 0, 0));
  }
}

// Two texts that name each other as a column: neither swallows the other, the load ends, and a
// column text that both name goes to the one that takes it first (the second, whose step runs
// while the first looks at it).
TEST_F(DxfMTextColumnsLoadTest, TextsNamingEachOtherAsColumnsStaySeparate) {
  ASSERT_TRUE(loadOk(columnsFile(joined({columnInfo(), columns("101", "102")}), {}, "1",
                                 joined({columnInfo(), columns("100", "102")}))));
  EXPECT_EQ(classesIn(nullptr),
            (std::vector<std::string>{"AcDbMText", "AcDbMText", "AcDbPolyline", "AcDbLine"}));
  EXPECT_EQ(mtextAt(0x100)->contents().toUtf8(), "First.");
  EXPECT_EQ(mtextAt(0x101)->contents().toUtf8(), "Second.Third.");
  EXPECT_GE(roundTripWarnings(), 2u);
}

TEST_F(DxfMTextColumnsLoadTest, FileWithoutColumnRecordsKeepsEveryText) {
  ASSERT_TRUE(loadOk(columnsFile({})));
  EXPECT_EQ(classesIn(nullptr), (std::vector<std::string>{"AcDbMText", "AcDbMText", "AcDbMText",
                                                          "AcDbPolyline", "AcDbLine"}));
  EXPECT_EQ(mtextAt(0x100)->columnType(), 0);
}

// Records that name the wrong entity, or that break off, leave every entity they do not really
// stand for in place, and the load goes on with a warning.
struct DamagedCase {
  const char* name;
  DxfLoaderItems xdata;
  DxfLoaderItems thirdColumn; // empty: the ordinary third column text
  std::vector<std::string> classes;
  const char* contents;
};

class DxfMTextColumnsDamagedTest : public DxfMTextColumnsLoadTest,
                                   public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DxfMTextColumnsDamagedTest, KeepsUnrelatedGeometryAndWarns) {
  const DamagedCase& c = GetParam();
  ASSERT_TRUE(loadOk(columnsFile(c.xdata, c.thirdColumn)));
  EXPECT_EQ(classesIn(nullptr), c.classes);
  EXPECT_FALSE(erased(0x104));
  EXPECT_EQ(mtextAt(0x100)->contents().toUtf8(), c.contents);
  EXPECT_GE(roundTripWarnings(), 1u);
}

DxfLoaderItems openPolyline(const char* handle) {
  DxfLoaderItems items = closedSquare(handle);
  for (auto& item : items)
    if (item.first == 70)
      item.second = "0";
  return items;
}

const DxfLoaderItems kLineAsThirdColumn = {{0, "LINE"}, {5, "102"},        {100, "AcDbEntity"},
                                           {8, "0"},    {100, "AcDbLine"}, {10, "9"},
                                           {20, "9"},   {11, "8"},         {21, "8"}};

INSTANTIATE_TEST_SUITE_P(
    Records, DxfMTextColumnsDamagedTest,
    ::testing::Values(
        DamagedCase{"ColumnHandleOfALine",
                    joined({columnInfo(), columns("101", "104")}),
                    {},
                    {"AcDbMText", "AcDbMText", "AcDbPolyline", "AcDbLine"},
                    "First.Second."},
        DamagedCase{"ColumnHandleOfALineStandingWhereATextWould",
                    joined({columnInfo(), columns("101", "102")}),
                    kLineAsThirdColumn,
                    {"AcDbMText", "AcDbLine", "AcDbPolyline", "AcDbLine"},
                    "First.Second."},
        DamagedCase{"ColumnHandleOfTheTextItself",
                    joined({columnInfo(), columns("100", "101")}),
                    {},
                    {"AcDbMText", "AcDbMText", "AcDbPolyline", "AcDbLine"},
                    "First.Second."},
        DamagedCase{"FrameHandleOfALine",
                    borders("104"),
                    {},
                    {"AcDbMText", "AcDbMText", "AcDbMText", "AcDbPolyline", "AcDbLine"},
                    "First."},
        DamagedCase{"FrameHandleOfAnOpenPolyline",
                    borders("102"),
                    openPolyline("102"),
                    {"AcDbMText", "AcDbMText", "AcDbPolyline", "AcDbPolyline", "AcDbLine"},
                    "First."},
        DamagedCase{"ColumnSettingsBreakOffBeforeAValue",
                    joined({DxfLoaderItems{{1000, "ACAD_MTEXT_COLUMN_INFO_BEGIN"},
                                           {1070, "75"},
                                           {1070, "1"},
                                           {1070, "48"},
                                           {1000, "ACAD_MTEXT_COLUMN_INFO_END"}},
                            columns("101", "102")}),
                    {},
                    {"AcDbMText", "AcDbMText", "AcDbMText", "AcDbPolyline", "AcDbLine"},
                    "First."},
        DamagedCase{"ColumnListBreaksOffBeforeTheCount",
                    joined({columnInfo(),
                            DxfLoaderItems{{1000, "ACAD_MTEXT_COLUMNS_BEGIN"}, {1070, "47"}}}),
                    {},
                    {"AcDbMText", "AcDbMText", "AcDbMText", "AcDbPolyline", "AcDbLine"},
                    "First."}),
    [](const ::testing::TestParamInfo<DamagedCase>& info) { return info.param.name; });

} // namespace
