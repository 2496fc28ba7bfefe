// Entities name their layer and linetype in DXF: names the tables define are bound to their
// records, a layer the tables lack is made once the file is read, a linetype they lack falls
// back to ByLayer. Written back, the names come out again.
#include <gtest/gtest.h>

#include "tests/kit/dxf/DxfLoaderTestSupport.h"
#include "kit/entities/curves/VyDbLine.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/database/tables/VyDbSymbolTable.h"
#include "kit/runtime/VyError.h"

namespace {

class DxfLoaderNamesTest : public DxfLoaderTestRuntime {
protected:
  VySmartPtr<VyDbLine> lineAt(size_t index) {
    VySmartPtr<VyDbBlockTableRecord> ms = block(nullptr);
    size_t i = 0;
    for (VySmartPtr<VyDbObjectIterator> it = ms->newIterator(); !it->done(); it->step(), ++i)
      if (i == index) {
        VySmartPtr<VyDbEntity> entity = it->entity();
        return VySmartPtr<VyDbLine>(VyDbLine::cast(entity.get()));
      }
    return VySmartPtr<VyDbLine>();
  }
};

DxfLoaderItems dxfLoaderNamesFile() {
  DxfLoaderItems items = {{0, "SECTION"}, {2, "HEADER"},  {9, "$ACADVER"},   {1, "AC1009"},
                          {0, "ENDSEC"},  {0, "SECTION"}, {2, "TABLES"},     {0, "TABLE"},
                          {2, "LAYER"},   {70, "1"},      {0, "LAYER"},      {2, "WALLS"},
                          {70, "0"},      {62, "1"},      {6, "CONTINUOUS"}, {0, "ENDTAB"},
                          {0, "ENDSEC"},  {0, "SECTION"}, {2, "ENTITIES"}};
  const char* layers[] = {"WALLS", "  WALLS ", "GHOST"};
  for (const char* layer : layers)
    dxfLoaderAppend(items, {{0, "LINE"},
                            {8, layer},
                            {6, "DASHED"},
                            {10, "0"},
                            {20, "0"},
                            {30, "0"},
                            {11, "1"},
                            {21, "1"},
                            {31, "0"}});
  dxfLoaderAppend(items, {{0, "ENDSEC"}, {0, "EOF"}});
  return items;
}

TEST_F(DxfLoaderNamesTest, LayersBindByNameAndMissingOnesAreMadeAfterLoading) {
  ASSERT_TRUE(loadOk(dxfLoaderText(dxfLoaderNamesFile())));
  VySmartPtr<VyDbObject> tableObject = m_db->layerTableId().openOrThrow(kVyDbForRead);
  const VyDbSymbolTable* layers = VyDbSymbolTable::cast(tableObject.get());
  ASSERT_NE(layers, nullptr);
  VyDbObjectId walls, ghost;
  ASSERT_EQ(layers->getAt(VyString(u"WALLS"), walls), eOk);
  ASSERT_EQ(layers->getAt(VyString(u"GHOST"), ghost), eOk);
  tableObject = nullptr;

  const struct {
    size_t index;
    VyDbObjectId layer;
    const char16_t* name;
  } cases[] = {{0, walls, u"WALLS"}, {1, walls, u"WALLS"}, {2, ghost, u"GHOST"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    VySmartPtr<VyDbLine> line = lineAt(c.index);
    ASSERT_FALSE(line.isNull());
    EXPECT_EQ(line->layerId(), c.layer);
    EXPECT_EQ(line->layerName().compare(c.name), 0);
    // "DASHED" is no linetype of this drawing.
    EXPECT_EQ(line->linetypeKind(), kVyDbLinetypeByLayer);
    EXPECT_EQ(line->linetypeId(), m_db->byLayerLinetypeId());
  }
}

TEST_F(DxfLoaderNamesTest, SettersByNameFindRecordsOrAnswerKeyNotFound) {
  ASSERT_TRUE(loadOk(dxfLoaderText(dxfLoaderNamesFile())));
  VySmartPtr<VyDbObject> obj =
      m_db->idForHandle(lineAt(2)->objectId().handle()).openOrThrow(kVyDbForWrite);
  VyDbLine* line = VyDbLine::cast(obj.get());
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->setLayerByName(VyString(u"WALLS")), eOk);
  EXPECT_EQ(line->layerName().compare(u"WALLS"), 0);
  EXPECT_EQ(line->setLayerByName(VyString(u"NOWHERE")), eKeyNotFound);
  EXPECT_EQ(line->layerName().compare(u"WALLS"), 0);
  VyResult missing = eOk;
  try {
    line->setLinetypeByName(VyString(u"DASHED"));
  } catch (const VyError& e) {
    missing = e.code();
  }
  EXPECT_EQ(missing, eInvalidSymbolTableName);
  EXPECT_EQ(line->setLinetypeByName(VyString(u"continuous")), eOk);
  EXPECT_EQ(line->linetypeName().compare(u"Continuous"), 0);
}

// Appending an attribute definition asks it for its class; the answer's reference must go back,
// or the definition stays open (and in memory) after the load.
TEST_F(DxfLoaderNamesTest, AttributeDefinitionIsClosedAfterLoading) {
  const DxfLoaderItems items = {
      {0, "SECTION"},      {2, "HEADER"}, {9, "$ACADVER"},
      {1, "AC1015"},       {0, "ENDSEC"}, {0, "SECTION"},
      {2, "ENTITIES"},     {0, "ATTDEF"}, {5, "3B"},
      {100, "AcDbEntity"}, {8, "0"},      {100, "AcDbText"},
      {10, "9"},           {20, "5"},     {30, "2"},
      {40, "0.2"},         {1, "3"},      {100, "AcDbAttributeDefinition"},
      {3, "PROMPT"},       {2, "ATTR1"},  {70, "0"},
      {0, "ENDSEC"},       {0, "EOF"}};
  ASSERT_TRUE(loadOk(dxfLoaderText(items)));
  const VyDbObjectId id = m_db->idForHandle(VyDbHandle(0x3B));
  ASSERT_NE(id.stub(), nullptr);
  VyDbObject* loaded = id.stub()->loadedObject();
  ASSERT_NE(loaded, nullptr);
  EXPECT_FALSE(loaded->isWriteEnabled());
  EXPECT_FALSE(loaded->isReadEnabled());
  EXPECT_EQ(loaded->referenceCount(), 1u);
}

} // namespace
