// The DXF loader: release-12 and later files with tables, blocks and model-space entities, the
// release decision for files without a header, and damaged or truncated files.
#include "tests/kit/dxf/DxfLoaderTestSupport.h"

#include <cstring>

#include "kit/entities/polylines/VyDb2dPolyline.h"
#include "kit/entities/curves/VyDbArc.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/blocks/VyDbBlockReference.h"
#include "kit/database/blocks/VyDbBlockTable.h"
#include "kit/database/blocks/VyDbBlockTableRecord.h"
#include "kit/entities/curves/VyDbCircle.h"
#include "kit/database/tables/VyDbLayerTableRecord.h"
#include "kit/entities/curves/VyDbLine.h"
#include "kit/entities/polylines/VyDbPolyline.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/database/tables/VyDbSymbolTable.h"
#include "kit/database/tables/VyDbSymbolTableRecord.h"
#include "kit/entities/text/VyDbText.h"

namespace {

class DxfLoaderTest : public DxfLoaderTestRuntime {};

DxfLoaderItems dxfLoaderHeader(const char* version) {
  return {{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, version}, {0, "ENDSEC"}};
}

// A release-2000 file: a layer, a block with a line, and model-space entities.
DxfLoaderItems dxfLoaderR2000() {
  DxfLoaderItems items = dxfLoaderHeader("AC1015");
  dxfLoaderAppend(items, {{0, "SECTION"},
                          {2, "ENTITIES"},
                          {0, "LINE"},
                          {5, "100"},
                          {100, "AcDbEntity"},
                          {8, "0"},
                          {100, "AcDbLine"},
                          {10, "1"},
                          {20, "2"},
                          {30, "0"},
                          {11, "4"},
                          {21, "6"},
                          {31, "0"},
                          {0, "CIRCLE"},
                          {5, "101"},
                          {100, "AcDbEntity"},
                          {8, "0"},
                          {100, "AcDbCircle"},
                          {10, "5"},
                          {20, "5"},
                          {30, "0"},
                          {40, "2.5"},
                          {0, "ARC"},
                          {5, "102"},
                          {100, "AcDbEntity"},
                          {8, "0"},
                          {100, "AcDbCircle"},
                          {10, "0"},
                          {20, "0"},
                          {30, "0"},
                          {40, "1"},
                          {100, "AcDbArc"},
                          {50, "0"},
                          {51, "90"},
                          {0, "LWPOLYLINE"},
                          {5, "103"},
                          {100, "AcDbEntity"},
                          {8, "0"},
                          {100, "AcDbPolyline"},
                          {90, "2"},
                          {70, "0"},
                          {10, "0"},
                          {20, "0"},
                          {10, "3"},
                          {20, "4"},
                          {0, "ENDSEC"},
                          {0, "EOF"}});
  return items;
}

TEST_F(DxfLoaderTest, LaterReleaseEntitiesLandInModelSpaceWithTheirHandles) {
  ASSERT_TRUE(loadOk(dxfLoaderText(dxfLoaderR2000())));
  EXPECT_FALSE(m_loader->readAsRelease12());
  EXPECT_EQ(classesIn(nullptr),
            (std::vector<std::string>{"AcDbLine", "AcDbCircle", "AcDbArc", "AcDbPolyline"}));
  const VyDbObjectId lineId = m_db->idForHandle(VyDbHandle(0x100));
  VySmartPtr<VyDbObject> obj = lineId.openOrThrow(kVyDbForRead);
  VyDbLine* line = VyDbLine::cast(obj.get());
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->start(), VyGePoint3d(1, 2, 0));
  EXPECT_EQ(line->end(), VyGePoint3d(4, 6, 0));
  VySmartPtr<VyDbObject> c = m_db->idForHandle(VyDbHandle(0x101)).openOrThrow(kVyDbForRead);
  ASSERT_NE(VyDbCircle::cast(c.get()), nullptr);
  EXPECT_DOUBLE_EQ(VyDbCircle::cast(c.get())->radius(), 2.5);
  VySmartPtr<VyDbObject> p = m_db->idForHandle(VyDbHandle(0x103)).openOrThrow(kVyDbForRead);
  ASSERT_NE(VyDbPolyline::cast(p.get()), nullptr);
  EXPECT_EQ(VyDbPolyline::cast(p.get())->vertexCount(), 2u);
}

// A release-12 file: a layer table, a block with a line, and model-space entities of every kind
// the adapters decide.
DxfLoaderItems dxfLoaderR12(bool withHandles) {
  DxfLoaderItems items = {{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1009"}};
  if (withHandles)
    dxfLoaderAppend(items, {{9, "$HANDSEED"}, {5, "400"}});
  dxfLoaderAppend(items,
                  {{0, "ENDSEC"},     {0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"},   {2, "LAYER"},
                   {70, "1"},         {0, "LAYER"},   {2, "WALLS"},  {70, "0"},      {62, "1"},
                   {6, "CONTINUOUS"}, {0, "ENDTAB"},  {0, "ENDSEC"}, {0, "SECTION"}, {2, "BLOCKS"},
                   {0, "BLOCK"},      {8, "0"},       {2, "B1"},     {70, "0"},      {10, "0"},
                   {20, "0"},         {30, "0"},      {3, "B1"},     {0, "LINE"},    {8, "0"},
                   {10, "0"},         {20, "0"},      {30, "0"},     {11, "1"},      {21, "1"},
                   {31, "0"},         {0, "ENDBLK"},  {8, "0"},      {0, "ENDSEC"},  {0, "SECTION"},
                   {2, "ENTITIES"},   {0, "LINE"}});
  if (withHandles)
    items.push_back({5, "2A"});
  // Layers are named "0" on entities: names of other layers are not resolved by the entity
  // readers yet.
  dxfLoaderAppend(
      items,
      {{8, "0"},      {10, "0"},       {20, "0"},     {30, "0"},     {11, "10"},  {21, "0"},
       {31, "0"},     {0, "POLYLINE"}, {8, "0"},      {66, "1"},     {10, "0"},   {20, "0"},
       {30, "0"},     {70, "1"},       {0, "VERTEX"}, {8, "0"},      {10, "0"},   {20, "0"},
       {30, "0"},     {0, "VERTEX"},   {8, "0"},      {10, "5"},     {20, "0"},   {30, "0"},
       {0, "VERTEX"}, {8, "0"},        {10, "5"},     {20, "5"},     {30, "0"},   {0, "SEQEND"},
       {8, "0"},      {0, "TEXT"},     {8, "0"},      {10, "1"},     {20, "1"},   {30, "0"},
       {40, "2.5"},   {1, "Hello"},    {0, "INSERT"}, {8, "0"},      {66, "1"},   {2, "B1"},
       {10, "3"},     {20, "4"},       {30, "0"},     {0, "ATTRIB"}, {8, "0"},    {10, "3"},
       {20, "4"},     {30, "0"},       {40, "1"},     {1, "V1"},     {2, "TAG1"}, {70, "0"},
       {0, "SEQEND"}, {8, "0"},        {0, "CIRCLE"}, {8, "0"},      {10, "0"},   {20, "0"},
       {30, "0"},     {40, "3"},       {0, "ENDSEC"}, {0, "EOF"}});
  return items;
}

TEST_F(DxfLoaderTest, Release12FileGivesTablesBlocksAndEntities) {
  ASSERT_TRUE(loadOk(dxfLoaderText(dxfLoaderR12(false))));
  EXPECT_TRUE(m_loader->readAsRelease12());
  // The 2D polyline of the older drawing becomes a lightweight one after the load (the host's
  // PLINETYPE 2), as in a release-13 or 14 drawing.
  EXPECT_EQ(classesIn(nullptr), (std::vector<std::string>{"AcDbLine", "AcDbPolyline", "AcDbText",
                                                          "AcDbBlockReference", "AcDbCircle"}));
  EXPECT_EQ(classesIn(u"B1"), (std::vector<std::string>{"AcDbLine"}));
  VySmartPtr<VyDbObject> layers = m_db->layerTableId().openOrThrow(kVyDbForRead);
  EXPECT_TRUE(VyDbSymbolTable::cast(layers.get())->has(VyString(u"WALLS")));

  VySmartPtr<VyDbBlockTableRecord> ms = block(nullptr);
  VySmartPtr<VyDbObjectIterator> it = ms->newIterator();
  it->step(); // the polyline
  VySmartPtr<VyDbEntity> polyEntity = it->entity();
  VyDbPolyline* poly = VyDbPolyline::cast(polyEntity.get());
  ASSERT_NE(poly, nullptr);
  EXPECT_EQ(poly->vertexCount(), 3u);
  EXPECT_TRUE(poly->isClosed());
  it->step();
  it->step(); // the insert
  VySmartPtr<VyDbEntity> insertEntity = it->entity();
  VyDbBlockReference* insert = VyDbBlockReference::cast(insertEntity.get());
  ASSERT_NE(insert, nullptr);
  EXPECT_EQ(insert->blockTableRecord(), block(u"B1")->objectId());
  VyArray<VyDbObjectId> attributes;
  insert->attributeIds(attributes);
  EXPECT_EQ(attributes.length(), 1u);
}

TEST_F(DxfLoaderTest, Release12HandlesComeFromTheSeedRule) {
  // With $HANDSEED the handle of group 5 is taken; without it every object gets a new one.
  ASSERT_TRUE(loadOk(dxfLoaderText(dxfLoaderR12(true))));
  VySmartPtr<VyDbObject> withSeed = m_db->idForHandle(VyDbHandle(0x2A)).openOrThrow(kVyDbForRead);
  EXPECT_NE(VyDbLine::cast(withSeed.get()), nullptr);
}

TEST_F(DxfLoaderTest, FileWithoutHeaderButWithSubclassMarkersIsReadAsLaterRelease) {
  DxfLoaderItems items = dxfLoaderR2000();
  items.erase(items.begin(), items.begin() + 5); // no HEADER section
  ASSERT_TRUE(loadOk(dxfLoaderText(items)));
  EXPECT_FALSE(m_loader->readAsRelease12());
  EXPECT_EQ(classesIn(nullptr).size(), 4u);
  VySmartPtr<VyDbObject> p = m_db->idForHandle(VyDbHandle(0x103)).openOrThrow(kVyDbForRead);
  ASSERT_NE(VyDbPolyline::cast(p.get()), nullptr);
  EXPECT_EQ(VyDbPolyline::cast(p.get())->vertexCount(), 2u);
}

TEST_F(DxfLoaderTest, FileWithoutEntitiesSectionStillHasModelAndPaperSpace) {
  // A header-only file is an empty drawing, not one without spaces.
  DxfLoaderItems items = dxfLoaderHeader("AC1015");
  items.push_back({0, "EOF"});
  ASSERT_TRUE(loadOk(dxfLoaderText(items)));
  VySmartPtr<VyDbObject> table = m_db->blockTableId().openOrThrow(kVyDbForRead);
  ASSERT_NE(VyDbBlockTable::cast(table.get()), nullptr);
  for (const char16_t* name : {u"*Model_Space", u"*Paper_Space"}) {
    const VyDbObjectId id = VyDbBlockTable::cast(table.get())->getIdByName(VyString(name));
    ASSERT_FALSE(id.isNull()) << VyString(name).toUtf8();
    VySmartPtr<VyDbObject> space = id.openOrThrow(kVyDbForRead);
    EXPECT_NE(VyDbBlockTableRecord::cast(space.get()), nullptr);
  }
  EXPECT_EQ(m_db->modelSpaceId(),
            VyDbBlockTable::cast(table.get())->getIdByName(VyString(u"*Model_Space")));
}

TEST_F(DxfLoaderTest, FileWithoutCurrentLinetypeKeepsByLayer) {
  ASSERT_TRUE(loadOk(dxfLoaderText(dxfLoaderR2000())));
  ASSERT_FALSE(m_db->byLayerLinetypeId().isNull());
  EXPECT_EQ(m_db->getCELTYPE(), m_db->byLayerLinetypeId());
}

TEST_F(DxfLoaderTest, HeaderTextSizeSurvivesTheCurrentTextStyle) {
  // The style's last height (0.2 for a new one) must not replace the file's text size.
  DxfLoaderItems items = {{0, "SECTION"},    {2, "HEADER"},    {9, "$ACADVER"},
                          {1, "AC1015"},     {9, "$TEXTSIZE"}, {40, "2.5"},
                          {9, "$TEXTSTYLE"}, {7, "Standard"},  {0, "ENDSEC"}};
  DxfLoaderItems rest = dxfLoaderR2000();
  rest.erase(rest.begin(), rest.begin() + 5);
  dxfLoaderAppend(items, rest);
  ASSERT_TRUE(loadOk(dxfLoaderText(items)));
  EXPECT_DOUBLE_EQ(m_db->getTEXTSIZE(), 2.5);
}

TEST_F(DxfLoaderTest, FileWithoutHeaderOrMarkersIsReadAsRelease12) {
  const DxfLoaderItems items = {{0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"},   {8, "0"},
                                {10, "0"},      {20, "0"},       {30, "0"},     {11, "1"},
                                {21, "0"},      {31, "0"},       {0, "ENDSEC"}, {0, "EOF"}};
  ASSERT_TRUE(loadOk(dxfLoaderText(items)));
  EXPECT_TRUE(m_loader->readAsRelease12());
  EXPECT_EQ(classesIn(nullptr), (std::vector<std::string>{"AcDbLine"}));
}

DxfLoaderItems dxfLoaderEntities(const DxfLoaderItems& body) {
  DxfLoaderItems items = dxfLoaderHeader("AC1015");
  dxfLoaderAppend(items, {{0, "SECTION"}, {2, "ENTITIES"}});
  dxfLoaderAppend(items, body);
  dxfLoaderAppend(items, {{0, "ENDSEC"}, {0, "EOF"}});
  return items;
}

const DxfLoaderItems kDxfLoaderLine = {
    {0, "LINE"}, {100, "AcDbEntity"}, {8, "0"},  {100, "AcDbLine"}, {10, "0"},
    {20, "0"},   {30, "0"},           {11, "1"}, {21, "1"},         {31, "0"}};

TEST_F(DxfLoaderTest, StrayEntityGroupBetweenEntitiesIsSkipped) {
  // Groups after an entity's last group belong to it; the section meets a stray group only
  // where no entity is being read, as at its start.
  DxfLoaderItems body = {{8, "STRAY"}, {62, "3"}};
  dxfLoaderAppend(body, kDxfLoaderLine);
  ASSERT_TRUE(loadOk(dxfLoaderText(dxfLoaderEntities(body))));
  EXPECT_EQ(classesIn(nullptr), (std::vector<std::string>{"AcDbLine"}));
}

TEST_F(DxfLoaderTest, UnknownObjectIsSkippedAndTheLoadGoesOn) {
  DxfLoaderItems body = {{0, "NOSUCHTHING"}, {5, "77"}, {8, "0"}, {10, "1"}};
  dxfLoaderAppend(body, kDxfLoaderLine);
  ASSERT_TRUE(loadOk(dxfLoaderText(dxfLoaderEntities(body))));
  EXPECT_EQ(m_loader->skippedObjectCount(), 1u);
  EXPECT_EQ(classesIn(nullptr), (std::vector<std::string>{"AcDbLine"}));
  const VyDbObjectId kept = m_db->idForHandle(VyDbHandle(0x77));
  ASSERT_FALSE(kept.isNull());
  EXPECT_EQ(kept.stub()->loadedObject(), nullptr);
}

TEST_F(DxfLoaderTest, RecordsOfUnavailableClassesAreSkippedAndCountedPerClass) {
  // A 3D polyline with its vertices and end, and a dimension: neither class is in this build.
  DxfLoaderItems body = {{0, "POLYLINE"},
                         {5, "80"},
                         {100, "AcDbEntity"},
                         {8, "0"},
                         {100, "AcDb3dPolyline"},
                         {66, "1"},
                         {70, "8"},
                         {0, "VERTEX"},
                         {5, "81"},
                         {100, "AcDbEntity"},
                         {8, "0"},
                         {100, "AcDbVertex"},
                         {100, "AcDb3dPolylineVertex"},
                         {10, "1"},
                         {20, "2"},
                         {30, "3"},
                         {70, "32"},
                         {0, "VERTEX"},
                         {5, "82"},
                         {100, "AcDbEntity"},
                         {8, "0"},
                         {100, "AcDbVertex"},
                         {100, "AcDb3dPolylineVertex"},
                         {10, "4"},
                         {20, "5"},
                         {30, "6"},
                         {70, "32"},
                         {0, "SEQEND"},
                         {5, "83"},
                         {100, "AcDbEntity"},
                         {8, "0"},
                         {0, "DIMENSION"},
                         {5, "84"},
                         {100, "AcDbEntity"},
                         {8, "0"},
                         {100, "AcDbDimension"},
                         {10, "0"},
                         {20, "0"},
                         {30, "0"},
                         {70, "1"},
                         {100, "AcDbAlignedDimension"},
                         {13, "0"},
                         {23, "0"},
                         {33, "0"}};
  dxfLoaderAppend(body, kDxfLoaderLine);
  ASSERT_TRUE(loadOk(dxfLoaderText(dxfLoaderEntities(body))));
  // The line after them is read; nothing of the skipped records lands in model space.
  EXPECT_EQ(classesIn(nullptr), (std::vector<std::string>{"AcDbLine"}));
  const std::vector<std::pair<VyString, uint32_t>> skipped = m_loader->unavailableClasses();
  ASSERT_EQ(skipped.size(), 2u);
  EXPECT_EQ(skipped[0].first.toUtf8(), "AcDb3dPolyline");
  EXPECT_EQ(skipped[0].second, 1u);
  EXPECT_EQ(skipped[1].first.toUtf8(), "AcDbAlignedDimension");
  EXPECT_EQ(skipped[1].second, 1u);
}

TEST_F(DxfLoaderTest, ReleaseOneInterchangeFileIsRefusedNamingTheRelease) {
  std::string message;
  EXPECT_EQ(loadError("EXTENTS,1\r\n0.000000,8.000000,0.000000,8.000000\r\nLIMITS,1\r\n0,0\r\n",
                      &message),
            42);
  EXPECT_NE(message.find("release 1"), std::string::npos) << message;
  // A damaged group code that merely looks odd keeps its own error.
  EXPECT_EQ(loadError("ABC\n0\n"), 67);
}

TEST_F(DxfLoaderTest, LaterReleaseTablesAndBlocksKeepTheirHandles) {
  DxfLoaderItems items = {{0, "SECTION"},   {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1015"},
                          {9, "$HANDSEED"}, {5, "100"},    {0, "ENDSEC"}};
  dxfLoaderAppend(items, {{0, "SECTION"},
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
                          {2, "0"},
                          {70, "0"},
                          {62, "7"},
                          {6, "Continuous"},
                          {0, "LAYER"},
                          {5, "11"},
                          {330, "2"},
                          {100, "AcDbSymbolTableRecord"},
                          {100, "AcDbLayerTableRecord"},
                          {2, "WALLS"},
                          {70, "0"},
                          {62, "1"},
                          {6, "Continuous"},
                          {0, "LAYER"},
                          {5, "12"},
                          {330, "2"},
                          {100, "AcDbSymbolTableRecord"},
                          {100, "AcDbLayerTableRecord"},
                          {2, "B1|DOORS"},
                          {70, "16"},
                          {62, "2"},
                          {6, "Continuous"},
                          {0, "ENDTAB"},
                          {0, "TABLE"},
                          {2, "BLOCK_RECORD"},
                          {5, "1"},
                          {330, "0"},
                          {100, "AcDbSymbolTable"},
                          {70, "3"},
                          {0, "BLOCK_RECORD"},
                          {5, "1F"},
                          {330, "1"},
                          {100, "AcDbSymbolTableRecord"},
                          {100, "AcDbBlockTableRecord"},
                          {2, "*Model_Space"},
                          {0, "BLOCK_RECORD"},
                          {5, "1B"},
                          {330, "1"},
                          {100, "AcDbSymbolTableRecord"},
                          {100, "AcDbBlockTableRecord"},
                          {2, "*Paper_Space"},
                          {0, "BLOCK_RECORD"},
                          {5, "30"},
                          {330, "1"},
                          {100, "AcDbSymbolTableRecord"},
                          {100, "AcDbBlockTableRecord"},
                          {2, "B1"},
                          {0, "ENDTAB"},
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
                          {3, "B1"},
                          {1, ""},
                          {0, "CIRCLE"},
                          {5, "33"},
                          {330, "30"},
                          {100, "AcDbEntity"},
                          {8, "0"},
                          {100, "AcDbCircle"},
                          {10, "0"},
                          {20, "0"},
                          {30, "0"},
                          {40, "1"},
                          {0, "ENDBLK"},
                          {5, "32"},
                          {330, "30"},
                          {100, "AcDbEntity"},
                          {8, "0"},
                          {100, "AcDbBlockEnd"},
                          {0, "ENDSEC"},
                          {0, "SECTION"},
                          {2, "ENTITIES"},
                          {0, "INSERT"},
                          {5, "40"},
                          {330, "1F"},
                          {100, "AcDbEntity"},
                          {8, "0"},
                          {100, "AcDbBlockReference"},
                          {2, "B1"},
                          {10, "1"},
                          {20, "1"},
                          {30, "0"},
                          {0, "ENDSEC"},
                          {0, "EOF"}});
  ASSERT_TRUE(loadOk(dxfLoaderText(items)));
  EXPECT_EQ(classesIn(u"B1"), (std::vector<std::string>{"AcDbCircle"}));
  EXPECT_EQ(classesIn(nullptr), (std::vector<std::string>{"AcDbBlockReference"}));
  EXPECT_EQ(block(u"B1")->objectId(), m_db->idForHandle(VyDbHandle(0x30)));
  VySmartPtr<VyDbObject> layers = m_db->layerTableId().openOrThrow(kVyDbForRead);
  EXPECT_TRUE(VyDbSymbolTable::cast(layers.get())->has(VyString(u"WALLS")));
  // A record that depends on an external reference is tied to the block named before its bar.
  VySmartPtr<VyDbObject> doors = m_db->idForHandle(VyDbHandle(0x12)).openOrThrow(kVyDbForRead);
  ASSERT_NE(VyDbSymbolTableRecord::cast(doors.get()), nullptr);
  EXPECT_EQ(VyDbSymbolTableRecord::cast(doors.get())->xrefBlockId(), block(u"B1")->objectId());
  VySmartPtr<VyDbObject> ref = m_db->idForHandle(VyDbHandle(0x40)).openOrThrow(kVyDbForRead);
  ASSERT_NE(VyDbBlockReference::cast(ref.get()), nullptr);
  EXPECT_EQ(VyDbBlockReference::cast(ref.get())->blockTableRecord(), block(u"B1")->objectId());
}

TEST_F(DxfLoaderTest, RepeatedEntityHandleGivesTheSecondRecordANewHandle) {
  DxfLoaderItems first = kDxfLoaderLine;
  first.insert(first.begin() + 1, {5, "80"});
  DxfLoaderItems body = first;
  dxfLoaderAppend(body, {{0, "CIRCLE"},
                         {5, "80"},
                         {100, "AcDbEntity"},
                         {8, "0"},
                         {100, "AcDbCircle"},
                         {10, "0"},
                         {20, "0"},
                         {30, "0"},
                         {40, "1"}});
  ASSERT_TRUE(loadOk(dxfLoaderText(dxfLoaderEntities(body))));
  EXPECT_EQ(classesIn(nullptr), (std::vector<std::string>{"AcDbLine", "AcDbCircle"}));
  EXPECT_EQ(m_loader->skippedObjectCount(), 0u);
  VySmartPtr<VyDbObject> kept = m_db->idForHandle(VyDbHandle(0x80)).openOrThrow(kVyDbForRead);
  EXPECT_NE(VyDbLine::cast(kept.get()), nullptr);
}

TEST_F(DxfLoaderTest, EntityOwnedByAnotherBlockLandsInModelSpaceWithAWarning) {
  DxfLoaderItems body = {{0, "LINE"}, {5, "90"},         {330, "4321"}, {100, "AcDbEntity"},
                         {8, "0"},    {100, "AcDbLine"}, {10, "0"},     {20, "0"},
                         {30, "0"},   {11, "1"},         {21, "1"},     {31, "0"}};
  ASSERT_TRUE(loadOk(dxfLoaderText(dxfLoaderEntities(body))));
  EXPECT_EQ(classesIn(nullptr), (std::vector<std::string>{"AcDbLine"}));
  EXPECT_GE(m_host.warnings().length(), 1u);
}

TEST_F(DxfLoaderTest, BlockWithoutEndEndsAtTheSectionEnd) {
  DxfLoaderItems items = dxfLoaderR12(false);
  // Drop the ENDBLK item pair of the block.
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].first == 0 && items[i].second == "ENDBLK") {
      items.erase(items.begin() + static_cast<std::ptrdiff_t>(i),
                  items.begin() + static_cast<std::ptrdiff_t>(i + 2));
      break;
    }
  }
  ASSERT_TRUE(loadOk(dxfLoaderText(items)));
  EXPECT_EQ(classesIn(u"B1"), (std::vector<std::string>{"AcDbLine"}));
}

TEST_F(DxfLoaderTest, RecoveringKeepsWhatWasReadFromATruncatedFile) {
  DxfLoaderItems body = kDxfLoaderLine;
  dxfLoaderAppend(body, {{0, "CIRCLE"},
                         {100, "AcDbEntity"},
                         {8, "0"},
                         {100, "AcDbCircle"},
                         {10, "0"},
                         {20, "0"},
                         {30, "0"},
                         {40, "1"}});
  std::string text = dxfLoaderText(dxfLoaderEntities(body));
  text.resize(text.size() - 15);  // cuts "0 ENDSEC" and "0 EOF"
  text += "0\nARC\n100\nAcDbEnt"; // and a record cut short
  VyDbAuditInfo audit(true);
  prepare(text);
  m_loader->setAuditInfo(&audit);
  try {
    m_loader->loadDatabase();
  } catch (const VyError& e) {
    FAIL() << e.description().toUtf8();
  }
  EXPECT_EQ(classesIn(nullptr), (std::vector<std::string>{"AcDbLine", "AcDbCircle"}));
  EXPECT_GE(audit.numErrors(), 1); // the file too short
}

// Records the order in which resolvers run.
class DxfLoaderTestResolver : public DxfLoadResolver {
public:
  DxfLoaderTestResolver(std::vector<int>& log, int tag) : m_log(log), m_tag(tag) {}
  void resolve() override { m_log.push_back(m_tag); }

private:
  std::vector<int>& m_log;
  int m_tag;
};

TEST_F(DxfLoaderTest, ResolversRunLastPushedFirstAfterTheSections) {
  std::vector<int> log;
  prepare(dxfLoaderText(dxfLoaderEntities(kDxfLoaderLine)));
  for (int tag : {1, 2, 3})
    m_loader->addResolver(new DxfLoaderTestResolver(log, tag));
  m_loader->loadDatabase();
  EXPECT_EQ(log, (std::vector<int>{3, 2, 1}));
  m_loader->runResolvers(); // the stack is empty now
  EXPECT_EQ(log.size(), 3u);
}

// Binary items: 2-byte group codes, strings ending with a zero byte, reals of 8 bytes.
struct DxfLoaderBinary {
  std::string bytes;
  void code(int c) {
    bytes += static_cast<char>(c & 0xff);
    bytes += static_cast<char>((c >> 8) & 0xff);
  }
  void text(int c, const char* value) {
    code(c);
    bytes += value;
    bytes += '\0';
  }
  void real(int c, double value) {
    code(c);
    char raw[8];
    std::memcpy(raw, &value, 8);
    bytes.append(raw, 8);
  }
};

TEST_F(DxfLoaderTest, BinaryFileIsReadThroughTheSameLoader) {
  DxfLoaderBinary b;
  b.bytes.assign(reinterpret_cast<const char*>(kVyDxfBinarySentinel), kVyDxfBinarySentinelLength);
  b.text(0, "SECTION");
  b.text(2, "ENTITIES");
  b.text(0, "LINE");
  b.text(5, "2A");
  b.text(100, "AcDbEntity");
  b.text(8, "0");
  b.text(100, "AcDbLine");
  const double coords[6] = {1, 2, 0, 4, 6, 0};
  const int codes[6] = {10, 20, 30, 11, 21, 31};
  for (int i = 0; i < 6; ++i)
    b.real(codes[i], coords[i]);
  b.text(0, "ENDSEC");
  b.text(0, "EOF");
  try {
    loadBinary(b.bytes);
  } catch (const VyError& e) {
    FAIL() << e.code() << " " << e.description().toUtf8();
  }
  EXPECT_FALSE(m_loader->readAsRelease12());
  VySmartPtr<VyDbObject> obj = m_db->idForHandle(VyDbHandle(0x2A)).openOrThrow(kVyDbForRead);
  ASSERT_NE(VyDbLine::cast(obj.get()), nullptr);
  EXPECT_EQ(VyDbLine::cast(obj.get())->end(), VyGePoint3d(4, 6, 0));
  m_loader.reset();
}

TEST_F(DxfLoaderTest, SharedHelpersCreateCastAndReadBytes) {
  try {
    vyCreateRotatedDimension();
    ADD_FAILURE() << "a dimension was made";
  } catch (const VyError& e) {
    EXPECT_NE(e.description().toUtf8().find("AcDbRotatedDimension"), std::string::npos);
  }
  EXPECT_TRUE(vyCreateResBuf());
  EXPECT_EQ(vyCastToViewportTableRecord(nullptr), nullptr);
  VySmartPtr<VyDbLine> line(new VyDbLine(), kVyRxObjAttach);
  EXPECT_EQ(vyCastToViewportTableRecord(line.get()), nullptr);
  EXPECT_EQ(vyCastToUcsTableRecord(line.get()), nullptr);
  prepare("AB");
  EXPECT_EQ(vyInnerStreamGetByte(m_filer.get()), 'A');
  EXPECT_EQ(vyInnerStreamGetByte(m_filer.get()), 'B');
  EXPECT_EQ(dbObjTestErrorCode([&] { vyInnerStreamGetByte(m_filer.get()); }), eUnexpectedEndOfFile);
}

// Damaged inputs: each fails with a kit error, never a crash or a hang.
struct DxfLoaderDamage {
  const char* what;
  DxfLoaderItems items;
  bool truncate;
  int32_t code;
};

TEST_F(DxfLoaderTest, DamagedFilesFailCleanly) {
  DxfLoaderItems nested = dxfLoaderHeader("AC1009");
  dxfLoaderAppend(nested, {{0, "SECTION"}, {2, "ENTITIES"}});
  // A polyline reads the record after it as its next vertex or the end of its vertices: a run
  // of polylines nests each in the one before.
  for (int i = 0; i < 200; ++i)
    dxfLoaderAppend(nested, {{0, "POLYLINE"}, {8, "0"}, {66, "1"}, {70, "0"}});
  dxfLoaderAppend(nested, {{0, "SEQEND"}, {0, "ENDSEC"}, {0, "EOF"}});
  const DxfLoaderDamage cases[] = {
      {"no EOF", dxfLoaderEntities(kDxfLoaderLine), true, 46},
      {"stray point between entities",
       [] {
         DxfLoaderItems body = {{10, "5"}};
         dxfLoaderAppend(body, kDxfLoaderLine);
         return dxfLoaderEntities(body);
       }(),
       false, 67},
      {"unknown version", dxfLoaderHeader("AC9999"), false, 42},
      {"TABLES without TABLE",
       [] {
         DxfLoaderItems items = dxfLoaderHeader("AC1015");
         dxfLoaderAppend(
             items, {{0, "SECTION"}, {2, "TABLES"}, {0, "NOTATABLE"}, {0, "ENDSEC"}, {0, "EOF"}});
         return items;
       }(),
       false, 69},
      {"SECTION without name", {{0, "SECTION"}, {8, "X"}, {0, "EOF"}}, false, 69},
  };
  for (const DxfLoaderDamage& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = dxfLoaderText(c.items);
    if (c.truncate)
      text.resize(text.size() - 8); // cuts "0\nEOF\n" and part of ENDSEC
    EXPECT_EQ(loadError(text), c.code);
  }
  // Owned sequences nested without end stop at the nesting bound.
  std::string message;
  EXPECT_EQ(loadError(dxfLoaderText(nested), &message), 69);
  EXPECT_NE(message.find("nested"), std::string::npos) << message;
}

} // namespace
