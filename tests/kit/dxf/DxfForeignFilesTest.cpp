// DXF files as other programs write them (surveying instruments, CAM and nesting tools, drawing
// libraries): what the kit cannot read yet is left out and reported, what is damaged is mended
// and reported, and the rest of the drawing loads.
#include "tests/kit/dxf/DxfLoaderTestSupport.h"

#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/database/tables/VyDbSymbolTable.h"
#include "kit/database/tables/VyDbSymbolTableRecord.h"
#include "kit/entities/text/VyDbText.h"

namespace {

class DxfForeignFilesTest : public DxfLoaderTestRuntime {
protected:
  // A fresh kit and host for the next case of a table.
  void restart() {
    TearDown();
    m_host.clearWarnings();
    SetUp();
  }
  // The host warnings that contain the text.
  std::vector<std::string> warningsWith(const std::string& text) const {
    std::vector<std::string> found;
    const VyArray<VyString> all = m_host.warnings();
    for (uint32_t i = 0; i < all.length(); ++i) {
      const std::string w = all[i].toUtf8();
      if (w.find(text) != std::string::npos)
        found.push_back(w);
    }
    return found;
  }
  std::string allWarnings() const {
    std::string out;
    const VyArray<VyString> all = m_host.warnings();
    for (uint32_t i = 0; i < all.length(); ++i)
      out += all[i].toUtf8() + "\n";
    return out;
  }
  VySmartPtr<VyDbSymbolTable> table(VyDbDatabase::RootObject which) {
    VySmartPtr<VyDbObject> obj = m_db->rootObjectId(which).openOrThrow(kVyDbForRead);
    return VySmartPtr<VyDbSymbolTable>(VyDbSymbolTable::cast(obj.get()));
  }
};

DxfLoaderItems foreignHeader(const char* version, const char* handseed = nullptr) {
  DxfLoaderItems items = {{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, version}};
  if (handseed)
    dxfLoaderAppend(items, {{9, "$HANDSEED"}, {5, handseed}});
  items.push_back({0, "ENDSEC"});
  return items;
}

// A release-12 line in model space, with a handle when one is given.
DxfLoaderItems foreignR12Line(const char* handle = nullptr) {
  DxfLoaderItems items = {{0, "LINE"}};
  if (handle)
    items.push_back({5, handle});
  dxfLoaderAppend(items,
                  {{8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "1"}, {21, "1"}, {31, "0"}});
  return items;
}

DxfLoaderItems foreignEntities(const DxfLoaderItems& body) {
  DxfLoaderItems items = {{0, "SECTION"}, {2, "ENTITIES"}};
  dxfLoaderAppend(items, body);
  items.push_back({0, "ENDSEC"});
  return items;
}

// ---- Release-12 dimension styles ----------------------------------------------------------------

// A release-12 DIMSTYLE record as AutoCAD and other programs write it: group 5 is the arrow
// block's name (empty here), the handle is group 105, when there is one.
DxfLoaderItems foreignR12DimStyle(const char* name, const char* handle) {
  DxfLoaderItems items = {{0, "DIMSTYLE"}};
  if (handle)
    items.push_back({105, handle});
  dxfLoaderAppend(items, {{2, name},
                          {70, "0"},
                          {3, ""},
                          {4, ""},
                          {5, ""},
                          {6, ""},
                          {7, ""},
                          {40, "1.0"},
                          {41, "0.18"},
                          {42, "0.0625"},
                          {140, "2.5"},
                          {170, "0"},
                          {171, "3"},
                          {172, "1"}});
  return items;
}

TEST_F(DxfForeignFilesTest, Release12DimensionStylesAreLeftOutAndReportedOnce) {
  struct Case {
    const char* what;
    const char* handseed;
    std::vector<std::pair<const char*, const char*>> styles; // name, handle
  };
  const Case cases[] = {
      {"one STANDARD style, no handles", nullptr, {{"STANDARD", nullptr}}},
      {"one STANDARD style with its handle", "400", {{"STANDARD", "1D"}}},
      {"three styles with handles", "400", {{"STANDARD", "1D"}, {"ISO", "1E"}, {"ARCH", "1F"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DxfLoaderItems items = foreignHeader("AC1009", c.handseed);
    dxfLoaderAppend(items, {{0, "SECTION"},
                            {2, "TABLES"},
                            {0, "TABLE"},
                            {2, "DIMSTYLE"},
                            {70, std::to_string(c.styles.size())}});
    for (const auto& [name, handle] : c.styles)
      dxfLoaderAppend(items, foreignR12DimStyle(name, handle));
    dxfLoaderAppend(items, {{0, "ENDTAB"}, {0, "ENDSEC"}});
    dxfLoaderAppend(items, foreignEntities(foreignR12Line(c.handseed ? "2A" : nullptr)));
    items.push_back({0, "EOF"});
    ASSERT_TRUE(loadOk(dxfLoaderText(items)));
    EXPECT_EQ(classesIn(nullptr), (std::vector<std::string>{"AcDbLine"}));
    const std::vector<std::string> reported = warningsWith("DIMSTYLE");
    ASSERT_EQ(reported.size(), 1u) << allWarnings();
    EXPECT_NE(reported[0].find(std::to_string(c.styles.size()) + " DIMSTYLE"), std::string::npos)
        << reported[0];
    // The table itself is there; the database's own default style fills it.
    EXPECT_NE(table(VyDbDatabase::kDimStyleTable), nullptr);
    restart();
  }
}

TEST_F(DxfForeignFilesTest, Release12ViewsAndUcssLoadWhateverTheirRecordClass) {
  DxfLoaderItems items = foreignHeader("AC1009");
  dxfLoaderAppend(items,
                  {{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"},  {2, "VIEW"},   {70, "1"},
                   {0, "VIEW"},    {2, "TOP"},    {70, "0"},     {40, "10"},    {10, "5"},
                   {20, "5"},      {41, "10"},    {0, "ENDTAB"}, {0, "TABLE"},  {2, "UCS"},
                   {70, "1"},      {0, "UCS"},    {2, "TILTED"}, {70, "0"},     {10, "0"},
                   {20, "0"},      {30, "0"},     {11, "1"},     {21, "0"},     {31, "0"},
                   {12, "0"},      {22, "1"},     {32, "0"},     {0, "ENDTAB"}, {0, "ENDSEC"}});
  dxfLoaderAppend(items, foreignEntities(foreignR12Line()));
  items.push_back({0, "EOF"});
  ASSERT_TRUE(loadOk(dxfLoaderText(items)));
  EXPECT_EQ(classesIn(nullptr), (std::vector<std::string>{"AcDbLine"}));
  // Each record is read into its table, or left out and reported when its class is missing.
  const std::pair<VyDbDatabase::RootObject, const char*> records[] = {
      {VyDbDatabase::kViewTable, "TOP"}, {VyDbDatabase::kUcsTable, "TILTED"}};
  for (const auto& [which, name] : records) {
    SCOPED_TRACE(name);
    const bool read = table(which)->has(VyString::fromUtf8(name));
    const std::string kind = which == VyDbDatabase::kViewTable ? "1 VIEW" : "1 UCS";
    EXPECT_NE(read, !warningsWith(kind + " record").empty()) << allWarnings();
  }
}

TEST_F(DxfForeignFilesTest, Release12RecordOfAnotherTableIsAnErrorNamingIt) {
  DxfLoaderItems items = foreignHeader("AC1009");
  dxfLoaderAppend(items, {{0, "SECTION"},
                          {2, "TABLES"},
                          {0, "TABLE"},
                          {2, "LAYER"},
                          {70, "1"},
                          {0, "STYLE"},
                          {2, "ROMANS"},
                          {70, "0"},
                          {0, "ENDTAB"},
                          {0, "ENDSEC"},
                          {0, "EOF"}});
  std::string message;
  EXPECT_EQ(loadError(dxfLoaderText(items), &message), 69);
  EXPECT_NE(message.find("STYLE record in the LAYER table"), std::string::npos) << message;
}

// ---- Blanks around keywords ---------------------------------------------------------------------

TEST_F(DxfForeignFilesTest, KeywordsWithBlanksAreRecognisedAndTextKeepsItsBlanks) {
  DxfLoaderItems text = {{0, "TEXT "}, {8, "0"},  {10, "1"},          {20, "1"},
                         {30, "0"},    {40, "2"}, {1, "Two blanks  "}};
  DxfLoaderItems items = foreignHeader("AC1009");
  dxfLoaderAppend(items, {{0, "SECTION "},
                          {2, "TABLES "},
                          {0, " TABLE"},
                          {2, "LAYER "},
                          {70, "1"},
                          {0, "LAYER "},
                          {2, "WALLS"},
                          {70, "0"},
                          {62, "1"},
                          {6, "CONTINUOUS"},
                          {0, "ENDTAB "},
                          {0, "ENDSEC\t"},
                          {0, "SECTION"},
                          {2, " ENTITIES"}});
  dxfLoaderAppend(items, text);
  dxfLoaderAppend(items, {{0, "ENDSEC "}});
  // The last line is "EOF " with a blank and without a line end.
  std::string file = dxfLoaderText(items) + "0\nEOF ";
  ASSERT_TRUE(loadOk(file));
  ASSERT_EQ(classesIn(nullptr), (std::vector<std::string>{"AcDbText"}));
  EXPECT_TRUE(table(VyDbDatabase::kLayerTable)->has(VyString(u"WALLS")));
  EXPECT_TRUE(warningsWith("EOF").empty()) << allWarnings();
  VySmartPtr<VyDbObjectIterator> it = block(nullptr)->newIterator();
  VySmartPtr<VyDbEntity> entity = it->entity();
  ASSERT_NE(VyDbText::cast(entity.get()), nullptr);
  EXPECT_EQ(VyDbText::cast(entity.get())->textString().toUtf8(), "Two blanks  ");
}

TEST_F(DxfForeignFilesTest, BinaryKeywordsWithBlanksAreRecognised) {
  // The binary form: a sentinel, then code (2 bytes, little-endian) and zero-ended text.
  std::string bytes("AutoCAD Binary DXF\r\n\x1a\0", 22);
  auto group = [&bytes](int code, const std::string& value) {
    bytes += char(code & 0xFF);
    bytes += char((code >> 8) & 0xFF);
    bytes += value;
    bytes += '\0';
  };
  for (const auto& [code, value] : foreignHeader("AC1009"))
    group(code, value);
  group(0, "SECTION ");
  group(2, "ENTITIES ");
  group(0, "LINE ");
  group(8, "0");
  for (int code : {10, 20, 30, 11, 21, 31}) {
    bytes += char(code);
    bytes += '\0';
    const double v = code == 11 || code == 21 ? 1.0 : 0.0;
    bytes.append(reinterpret_cast<const char*>(&v), 8);
  }
  group(0, "ENDSEC ");
  group(0, "EOF ");
  try {
    loadBinary(bytes);
  } catch (const VyError& e) {
    FAIL() << e.description().toUtf8();
  }
  EXPECT_EQ(classesIn(nullptr), (std::vector<std::string>{"AcDbLine"}));
  EXPECT_TRUE(warningsWith("EOF").empty()) << allWarnings();
}

// ---- Repeated handles ---------------------------------------------------------------------------

const DxfLoaderItems kForeignLayerTable2000 = {{0, "SECTION"},
                                               {2, "TABLES"},
                                               {0, "TABLE"},
                                               {2, "LAYER"},
                                               {5, "2"},
                                               {330, "0"},
                                               {100, "AcDbSymbolTable"},
                                               {70, "1"},
                                               {0, "LAYER"},
                                               {5, "10"},
                                               {330, "2"},
                                               {100, "AcDbSymbolTableRecord"},
                                               {100, "AcDbLayerTableRecord"},
                                               {2, "WALLS"},
                                               {70, "0"},
                                               {62, "1"},
                                               {6, "Continuous"},
                                               {0, "ENDTAB"},
                                               {0, "ENDSEC"}};

DxfLoaderItems foreignLine2000(const char* handle, const char* x) {
  return {{0, "LINE"}, {5, handle}, {100, "AcDbEntity"}, {8, "0"},  {100, "AcDbLine"}, {10, x},
          {20, "0"},   {30, "0"},   {11, "1"},           {21, "1"}, {31, "0"}};
}

TEST_F(DxfForeignFilesTest, RecordThatRepeatsATableHandleIsReadAsItselfUnderANewHandle) {
  DxfLoaderItems items = foreignHeader("AC1015");
  dxfLoaderAppend(items, kForeignLayerTable2000);
  // The line reuses handle 2, the LAYER table's.
  dxfLoaderAppend(items, foreignEntities(foreignLine2000("2", "5")));
  items.push_back({0, "EOF"});
  ASSERT_TRUE(loadOk(dxfLoaderText(items)));
  ASSERT_EQ(classesIn(nullptr), (std::vector<std::string>{"AcDbLine"}));
  // The table keeps its handle and its records.
  EXPECT_EQ(m_db->layerTableId(), m_db->idForHandle(VyDbHandle(2)));
  EXPECT_TRUE(table(VyDbDatabase::kLayerTable)->has(VyString(u"WALLS")));
  VySmartPtr<VyDbObjectIterator> it = block(nullptr)->newIterator();
  EXPECT_NE(it->entity()->objectId().handle(), VyDbHandle(2));
  EXPECT_EQ(warningsWith("handle 2 is already used").size(), 1u) << allWarnings();
}

TEST_F(DxfForeignFilesTest, EntityThatRepeatsAnEntityHandleIsKeptUnderANewHandle) {
  DxfLoaderItems body = foreignLine2000("80", "0");
  dxfLoaderAppend(body, foreignLine2000("80", "7"));
  DxfLoaderItems items = foreignHeader("AC1015");
  dxfLoaderAppend(items, foreignEntities(body));
  items.push_back({0, "EOF"});
  ASSERT_TRUE(loadOk(dxfLoaderText(items)));
  ASSERT_EQ(classesIn(nullptr), (std::vector<std::string>{"AcDbLine", "AcDbLine"}));
  // The first keeps the handle; the second is itself, under another handle.
  VySmartPtr<VyDbObjectIterator> it = block(nullptr)->newIterator();
  EXPECT_EQ(it->entity()->objectId().handle(), VyDbHandle(0x80));
  it->step();
  EXPECT_NE(it->entity()->objectId().handle(), VyDbHandle(0x80));
  EXPECT_EQ(warningsWith("handle 80 is already used").size(), 1u) << allWarnings();
  EXPECT_EQ(m_loader->skippedObjectCount(), 0u);
}

TEST_F(DxfForeignFilesTest, RepeatedHandleIsAnAuditErrorWhenRecovering) {
  // The same drawing with distinct handles and with a repeated one: the repeat is one error more,
  // found and fixed (the rest are the completions every such small file gets).
  int32_t errors[2] = {};
  int32_t fixes[2] = {};
  const char* secondHandle[2] = {"81", "80"};
  for (int i = 0; i < 2; ++i) {
    DxfLoaderItems body = foreignLine2000("80", "0");
    dxfLoaderAppend(body, foreignLine2000(secondHandle[i], "7"));
    DxfLoaderItems items = foreignHeader("AC1015");
    dxfLoaderAppend(items, foreignEntities(body));
    items.push_back({0, "EOF"});
    VyDbAuditInfo audit(true);
    prepare(dxfLoaderText(items));
    m_loader->setAuditInfo(&audit);
    ASSERT_NO_THROW(m_loader->loadDatabase());
    EXPECT_EQ(classesIn(nullptr), (std::vector<std::string>{"AcDbLine", "AcDbLine"}));
    errors[i] = audit.numErrors();
    fixes[i] = audit.numFixes();
    restart();
  }
  EXPECT_EQ(errors[1], errors[0] + 1);
  EXPECT_EQ(fixes[1], fixes[0] + 1);
}

// ---- The end of the data
// --------------------------------------------------------------------------

TEST_F(DxfForeignFilesTest, DataEndingBetweenSectionsEndsTheDrawing) {
  DxfLoaderItems items = foreignHeader("AC1009");
  dxfLoaderAppend(items, foreignEntities(foreignR12Line()));
  const std::string text = dxfLoaderText(items); // no "0 / EOF"
  struct Case {
    const char* what;
    std::string file;
  };
  const Case cases[] = {
      {"after ENDSEC", text},
      {"ENDSEC without its line end", text.substr(0, text.size() - 1)},
      {"blank lines and a DOS end mark after ENDSEC", text + "\r\n\n\x1a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(loadOk(c.file));
    EXPECT_EQ(classesIn(nullptr), (std::vector<std::string>{"AcDbLine"}));
    EXPECT_EQ(warningsWith("ends without \"EOF\"").size(), 1u) << allWarnings();
    restart();
  }
}

TEST_F(DxfForeignFilesTest, DataEndingInsideASectionOrAnItemStaysAnError) {
  DxfLoaderItems items = foreignHeader("AC1009");
  dxfLoaderAppend(items, foreignEntities(foreignR12Line()));
  const std::string whole = dxfLoaderText(items);
  const std::string beforeEndsec = whole.substr(0, whole.rfind("0\nENDSEC"));
  struct Case {
    const char* what;
    std::string file;
    const char* message;
  };
  const Case cases[] = {
      {"inside ENTITIES", beforeEndsec, "ENTITIES"},
      {"inside a section passed over",
       dxfLoaderText(foreignHeader("AC1009")) + "0\nSECTION\n2\nTHUMBNAILIMAGE\n90\n0\n",
       "THUMBNAILIMAGE"},
      {"a group code without its value after ENDSEC", whole + "0\n", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string message;
    EXPECT_EQ(loadError(c.file, &message), 46) << message;
    if (c.message)
      EXPECT_NE(message.find(c.message), std::string::npos) << message;
    restart();
  }
}

// ---- Tables without their head ------------------------------------------------------------------

TEST_F(DxfForeignFilesTest, BlockRecordsWithoutTheirTableHeadGetTheirTable) {
  DxfLoaderItems items = foreignHeader("AC1015");
  dxfLoaderAppend(items, {{0, "SECTION"}, {2, "TABLES"}});
  // A table, then three block records where "0 / TABLE" belongs.
  dxfLoaderAppend(items, {{0, "TABLE"},
                          {2, "APPID"},
                          {5, "9"},
                          {330, "0"},
                          {100, "AcDbSymbolTable"},
                          {70, "0"},
                          {0, "ENDTAB"}});
  for (const auto& [handle, name] : std::vector<std::pair<const char*, const char*>>{
           {"1F", "*Model_Space"}, {"1B", "*Paper_Space"}, {"30", "B1"}})
    dxfLoaderAppend(items, {{0, "BLOCK_RECORD"},
                            {5, handle},
                            {330, "1"},
                            {100, "AcDbSymbolTableRecord"},
                            {100, "AcDbBlockTableRecord"},
                            {2, name}});
  dxfLoaderAppend(items, {{0, "ENDTAB"},
                          {0, "ENDSEC"},
                          {0, "SECTION"},
                          {2, "BLOCKS"},
                          {0, "BLOCK"},
                          {5, "31"},
                          {330, "30"},
                          {100, "AcDbEntity"},
                          {8, "0"},
                          {100, "AcDbBlockBegin"},
                          {2, "B1"},
                          {70, "0"},
                          {10, "0"},
                          {20, "0"},
                          {30, "0"},
                          {3, "B1"}});
  dxfLoaderAppend(items, foreignLine2000("33", "0"));
  dxfLoaderAppend(items, {{0, "ENDBLK"},
                          {5, "32"},
                          {330, "30"},
                          {100, "AcDbEntity"},
                          {8, "0"},
                          {100, "AcDbBlockEnd"},
                          {0, "ENDSEC"}});
  dxfLoaderAppend(items, foreignEntities(foreignLine2000("40", "3")));
  items.push_back({0, "EOF"});
  ASSERT_TRUE(loadOk(dxfLoaderText(items)));
  EXPECT_EQ(classesIn(u"B1"), (std::vector<std::string>{"AcDbLine"}));
  EXPECT_EQ(classesIn(nullptr), (std::vector<std::string>{"AcDbLine"}));
  // The records keep their handles and have the new table as their owner.
  const VyDbObjectId b1 = block(u"B1")->objectId();
  EXPECT_EQ(b1, m_db->idForHandle(VyDbHandle(0x30)));
  EXPECT_EQ(block(u"B1")->ownerId(), m_db->blockTableId());
  EXPECT_EQ(block(nullptr)->objectId(), m_db->idForHandle(VyDbHandle(0x1F)));
  EXPECT_EQ(warningsWith("without their TABLE head").size(), 1u) << allWarnings();
}

TEST_F(DxfForeignFilesTest, Release12LayersWithoutTheirTableHeadGetTheirTable) {
  DxfLoaderItems items = foreignHeader("AC1009");
  dxfLoaderAppend(items, {{0, "SECTION"},
                          {2, "TABLES"},
                          {0, "LAYER"},
                          {2, "WALLS"},
                          {70, "0"},
                          {62, "1"},
                          {6, "CONTINUOUS"},
                          {0, "LAYER"},
                          {2, "DOORS"},
                          {70, "0"},
                          {62, "2"},
                          {6, "CONTINUOUS"},
                          {0, "ENDTAB"},
                          {0, "ENDSEC"}});
  dxfLoaderAppend(items, foreignEntities(foreignR12Line()));
  items.push_back({0, "EOF"});
  ASSERT_TRUE(loadOk(dxfLoaderText(items)));
  VySmartPtr<VyDbSymbolTable> layers = table(VyDbDatabase::kLayerTable);
  EXPECT_TRUE(layers->has(VyString(u"WALLS")));
  EXPECT_TRUE(layers->has(VyString(u"DOORS")));
  EXPECT_EQ(warningsWith("without their TABLE head").size(), 1u) << allWarnings();
}

TEST_F(DxfForeignFilesTest, RecordOfNoTableWhereATableMustStartStaysAnError) {
  DxfLoaderItems items = foreignHeader("AC1015");
  dxfLoaderAppend(items, {{0, "SECTION"},
                          {2, "TABLES"},
                          {0, "LINE"},
                          {8, "0"},
                          {0, "ENDTAB"},
                          {0, "ENDSEC"},
                          {0, "EOF"}});
  std::string message;
  EXPECT_EQ(loadError(dxfLoaderText(items), &message), 69);
  EXPECT_NE(message.find("LINE"), std::string::npos) << message;
}

// ---- Release-12 blocks --------------------------------------------------------------------------

// A release-12 block with one line; a null name leaves the name group out.
DxfLoaderItems foreignR12Block(const char* name) {
  DxfLoaderItems items = {{0, "BLOCK"}, {8, "0"}};
  if (name)
    items.push_back({2, name});
  dxfLoaderAppend(items, {{70, "0"}, {10, "0"}, {20, "0"}, {30, "0"}});
  dxfLoaderAppend(items, foreignR12Line());
  dxfLoaderAppend(items, {{0, "ENDBLK"}, {8, "0"}});
  return items;
}

TEST_F(DxfForeignFilesTest, Release12BlockRecordTableIsLeftOutWithOneWarning) {
  DxfLoaderItems items = foreignHeader("AC1009", "7C5");
  dxfLoaderAppend(items, {{0, "SECTION"},
                          {2, "TABLES"},
                          {0, "TABLE"},
                          {2, "BLOCK_RECORD"},
                          {70, "1"},
                          {0, "BLOCK_RECORD"},
                          {2, "B1"},
                          {0, "BLOCK_RECORD"},
                          {2, "*Model_Space"},
                          {0, "ENDTAB"},
                          {0, "ENDSEC"},
                          {0, "SECTION"},
                          {2, "BLOCKS"}});
  dxfLoaderAppend(items, foreignR12Block("B1"));
  items.push_back({0, "ENDSEC"});
  dxfLoaderAppend(items, foreignEntities(foreignR12Line("65")));
  items.push_back({0, "EOF"});
  ASSERT_TRUE(loadOk(dxfLoaderText(items)));
  EXPECT_EQ(classesIn(u"B1"), (std::vector<std::string>{"AcDbLine"}));
  EXPECT_EQ(classesIn(nullptr), (std::vector<std::string>{"AcDbLine"}));
  EXPECT_EQ(warningsWith("BLOCK_RECORD").size(), 1u) << allWarnings();
}

TEST_F(DxfForeignFilesTest, Release12BlocksWithoutANameOrWithARepeatedNameAreLeftOut) {
  struct Case {
    const char* what;
    std::vector<const char*> names; // null: no name group
    std::vector<std::string> expectedB1;
    const char* warning;
  };
  const Case cases[] = {
      {"empty name", {"", "B1"}, {"AcDbLine"}, "block without a name"},
      {"no name group", {nullptr, "B1"}, {"AcDbLine"}, "block without a name"},
      {"name repeated", {"B1", "B1"}, {"AcDbLine"}, "BlockBegin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DxfLoaderItems items = foreignHeader("AC1009");
    dxfLoaderAppend(items, {{0, "SECTION"}, {2, "BLOCKS"}});
    for (const char* name : c.names)
      dxfLoaderAppend(items, foreignR12Block(name));
    items.push_back({0, "ENDSEC"});
    dxfLoaderAppend(items, foreignEntities(foreignR12Line()));
    items.push_back({0, "EOF"});
    ASSERT_TRUE(loadOk(dxfLoaderText(items)));
    EXPECT_EQ(classesIn(u"B1"), c.expectedB1);
    EXPECT_EQ(classesIn(nullptr), (std::vector<std::string>{"AcDbLine"}));
    EXPECT_FALSE(warningsWith(c.warning).empty()) << allWarnings();
    restart();
  }
}

// ---- The ENTITIES section
// -------------------------------------------------------------------------

TEST_F(DxfForeignFilesTest, EntitiesWithoutOwnerGroupsRaiseNoWarning) {
  // Release-12 entities have no owner group: thousands of them must not bury the load's reports.
  DxfLoaderItems body;
  for (int i = 0; i < 1200; ++i)
    dxfLoaderAppend(body, foreignR12Line());
  DxfLoaderItems items = foreignHeader("AC1009");
  dxfLoaderAppend(items, foreignEntities(body)); // and no "0 / EOF"
  ASSERT_TRUE(loadOk(dxfLoaderText(items)));
  EXPECT_EQ(classesIn(nullptr).size(), 1200u);
  EXPECT_EQ(m_host.warnings().length(), 1u) << allWarnings();
  EXPECT_EQ(warningsWith("ends without \"EOF\"").size(), 1u) << allWarnings();
}

TEST_F(DxfForeignFilesTest, TableRecordAmongTheEntitiesIsLeftOutWithAWarning) {
  DxfLoaderItems body = {{0, "LAYER"},
                         {5, "70"},
                         {100, "AcDbSymbolTableRecord"},
                         {100, "AcDbLayerTableRecord"},
                         {2, "STRAY"},
                         {70, "0"},
                         {62, "1"}};
  dxfLoaderAppend(body, foreignLine2000("71", "0"));
  DxfLoaderItems items = foreignHeader("AC1015");
  dxfLoaderAppend(items, foreignEntities(body));
  items.push_back({0, "EOF"});
  ASSERT_TRUE(loadOk(dxfLoaderText(items)));
  EXPECT_EQ(classesIn(nullptr), (std::vector<std::string>{"AcDbLine"}));
  EXPECT_FALSE(table(VyDbDatabase::kLayerTable)->has(VyString(u"STRAY")));
  EXPECT_EQ(warningsWith("AcDbLayerTableRecord").size(), 1u) << allWarnings();
}

} // namespace
