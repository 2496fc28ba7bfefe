// The DXF adapters: the class decision of "VERTEX", "POLYLINE", "INSERT" and "DIMENSION" records
// in both file forms, the real entity made from it, and the adapters inside a load.
#include "tests/kit/dxf/DxfLoaderTestSupport.h"

#include "kit/database/blocks/VyDbBlockReference.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/entities/polylines/VyDb2dPolyline.h"
#include "kit/entities/polylines/VyDb2dVertex.h"

namespace {

class DxfAdapterTest : public DxfLoaderTestRuntime {
protected:
  // A filer over the items with its own version (no loader).
  VySmartPtr<VyDbAsciiDxfFilerImpl> filerOver(const DxfLoaderItems& items, int32_t version) {
    m_text = dxfLoaderText(items);
    m_adapterStream = VyMemoryStream::createNew();
    m_adapterStream->writeBytes(m_text.data(), static_cast<uint32_t>(m_text.size()));
    m_adapterStream->rewind();
    VySmartPtr<VyDbAsciiDxfFilerImpl> f = VyDbAsciiDxfFilerImpl::create(m_adapterStream.get());
    f->setOwnVersion(version);
    return f;
  }
  std::string m_text;
  VySmartPtr<VyMemoryStream> m_adapterStream;
};

template <class T> VySmartPtr<T> dxfAdapterMake() {
  VySmartPtr<VyRxObject> obj = T::desc()->create();
  return VySmartPtr<T>(T::cast(obj.get()));
}

struct DxfAdapterDecision {
  const char* what;
  int kind; // 0 vertex, 1 polyline, 2 insert, 3 dimension
  int32_t version;
  DxfAdapterDecision() = default;
  DxfAdapterDecision(const char* w, int k, int32_t v, DxfLoaderItems i, int16_t f)
      : what(w), kind(k), version(v), items(std::move(i)), flags(f) {}
  DxfLoaderItems items;
  int16_t flags;
};

TEST_F(DxfAdapterTest, FieldReadersDecideTheFlags) {
  const DxfLoaderItems entity = {{8, "0"}, {100, "AcDbEntity"}, {8, "0"}};
  auto later = [&](std::initializer_list<std::pair<int, std::string>> rest) {
    DxfLoaderItems items = entity;
    items.insert(items.end(), rest.begin(), rest.end());
    items.push_back({0, "SEQEND"});
    return items;
  };
  auto r12 = [](std::initializer_list<std::pair<int, std::string>> rest) {
    DxfLoaderItems items(rest.begin(), rest.end());
    items.push_back({0, "SEQEND"});
    return items;
  };
  const DxfAdapterDecision cases[] = {
      {"mesh vertex", 0, 23, later({{100, "AcDbVertex"}, {100, "AcDbPolygonMeshVertex"}}), 64},
      {"polyface vertex", 0, 23, later({{100, "AcDbVertex"}, {100, "AcDbPolyFaceMeshVertex"}}),
       192},
      {"3d vertex", 0, 23, later({{100, "AcDbVertex"}, {100, "AcDb3dPolylineVertex"}}), 32},
      {"face record", 0, 23, later({{100, "AcDbFaceRecord"}}), 128},
      {"2d vertex", 0, 23, later({{100, "AcDbVertex"}, {100, "AcDb2dVertex"}, {70, "32"}}), 0},
      {"vertex by group 70", 0, 23,
       later({{100, "AcDbVertex"}, {100, "AcDbOtherVertex"}, {10, "1"}, {70, "16"}, {70, "32"}}),
       32},
      {"3d polyline", 1, 23, later({{100, "AcDb3dPolyline"}}), 8},
      {"polyface mesh", 1, 23, later({{100, "AcDbPolyFaceMesh"}}), 64},
      {"polygon mesh", 1, 23, later({{100, "AcDbPolygonMesh"}}), 16},
      {"2d polyline", 1, 23, later({{100, "AcDb2dPolyline"}, {70, "8"}}), 0},
      {"multiple insert", 2, 23, later({{100, "AcDbMInsertBlock"}}), 1},
      {"block reference", 2, 23, later({{100, "AcDbBlockReference"}, {70, "3"}}), 0},
      {"aligned dimension", 3, 23, later({{100, "AcDbDimension"}, {2, "*D1"}, {70, "33"}}), 33},
      {"dimension without marker", 3, 23, later({{70, "5"}}), 0},
      {"r12 vertex first 70", 0, 16, r12({{10, "0"}, {70, "128"}, {70, "64"}}), 128},
      {"r12 polyline last 70", 1, 16, r12({{70, "8"}, {66, "1"}, {70, "64"}}), 64},
      {"r12 insert with 70 of 0", 2, 16, r12({{2, "B"}, {70, "0"}}), 1},
      {"r12 insert with rows", 2, 16, r12({{2, "B"}, {71, "2"}}), 1},
      {"r12 plain insert", 2, 16, r12({{2, "B"}, {10, "0"}}), 0},
      {"r12 dimension", 3, 16, r12({{2, "*D"}, {70, "38"}}), 38},
  };
  for (const DxfAdapterDecision& c : cases) {
    SCOPED_TRACE(c.what);
    VySmartPtr<VyDbAsciiDxfFilerImpl> f = filerOver(c.items, c.version);
    VySmartPtr<VyDbDxfBase> adapter;
    switch (c.kind) {
    case 0:
      adapter = dxfAdapterMake<VyDbDxfVertex>();
      break;
    case 1:
      adapter = dxfAdapterMake<VyDbDxfPolyline>();
      break;
    case 2:
      adapter = dxfAdapterMake<VyDbDxfInsert>();
      break;
    default:
      adapter = dxfAdapterMake<VyDbDxfDimension>();
      break;
    }
    ASSERT_TRUE(adapter);
    const VyResult r = vyDwgAtMost(c.version, VyDwgRelease::kR12)
                           ? adapter->readDxfFieldsR12(f.get())
                           : adapter->readDxfFields(f.get());
    EXPECT_EQ(r, eOk);
    EXPECT_EQ(adapter->adapterFlags(), c.flags);
  }
}

TEST_F(DxfAdapterTest, TargetsFollowTheFlags) {
  struct {
    int kind;
    int16_t flags;
    const char* className; // null: no class; "!name": the class is not built and is named
  } cases[] = {
      {0, 0, "AcDb2dVertex"},
      {0, 32, "!AcDb3dPolylineVertex"},
      {0, 192, "!AcDbPolyFaceMeshVertex"},
      {1, 0, "AcDb2dPolyline"},
      {1, 72, "!AcDbPolyFaceMesh"},
      {2, 0, "AcDbBlockReference"},
      {2, 1, "!AcDbMInsertBlock"},
      {3, 33, "!AcDbAlignedDimension"},
      {3, 7, nullptr},
      {3, 15, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.flags));
    VySmartPtr<VyDbDxfBase> adapter;
    switch (c.kind) {
    case 0:
      adapter = dxfAdapterMake<VyDbDxfVertex>();
      break;
    case 1:
      adapter = dxfAdapterMake<VyDbDxfPolyline>();
      break;
    case 2:
      adapter = dxfAdapterMake<VyDbDxfInsert>();
      break;
    default:
      adapter = dxfAdapterMake<VyDbDxfDimension>();
      break;
    }
    adapter->setAdapterFlags(c.flags);
    if (!c.className) {
      EXPECT_FALSE(adapter->createTarget());
      continue;
    }
    if (c.className[0] == '!') {
      EXPECT_FALSE(adapter->createTarget());
      EXPECT_EQ(adapter->missingClassName().toUtf8(), c.className + 1);
      continue;
    }
    ASSERT_TRUE(adapter->createTarget());
    EXPECT_EQ(adapter->target()->runtimeClass()->name().toUtf8(), c.className);
  }
}

TEST_F(DxfAdapterTest, LaterPolylineWithoutOwnerIsPlacedByItsPaperSpaceFlag) {
  DxfLoaderItems items = {{0, "SECTION"}, {2, "HEADER"},  {9, "$ACADVER"}, {1, "AC1015"},
                          {0, "ENDSEC"},  {0, "SECTION"}, {2, "ENTITIES"}};
  for (const char* space : {"1", "0"}) {
    dxfLoaderAppend(items, {{0, "POLYLINE"},
                            {67, space},
                            {100, "AcDbEntity"},
                            {8, "0"},
                            {100, "AcDb2dPolyline"},
                            {66, "1"},
                            {10, "0"},
                            {20, "0"},
                            {30, "0"},
                            {0, "VERTEX"},
                            {100, "AcDbEntity"},
                            {8, "0"},
                            {100, "AcDbVertex"},
                            {100, "AcDb2dVertex"},
                            {10, "1"},
                            {20, "2"},
                            {30, "0"},
                            {0, "VERTEX"},
                            {100, "AcDbEntity"},
                            {8, "0"},
                            {100, "AcDbVertex"},
                            {100, "AcDb2dVertex"},
                            {10, "3"},
                            {20, "4"},
                            {30, "0"},
                            {0, "SEQEND"},
                            {100, "AcDbEntity"},
                            {8, "0"}});
  }
  dxfLoaderAppend(items, {{0, "ENDSEC"}, {0, "EOF"}});
  ASSERT_TRUE(loadOk(dxfLoaderText(items)));
  EXPECT_EQ(classesIn(u"*Paper_Space"), (std::vector<std::string>{"AcDb2dPolyline"}));
  EXPECT_EQ(classesIn(nullptr), (std::vector<std::string>{"AcDb2dPolyline"}));
  VySmartPtr<VyDbBlockTableRecord> ms = block(nullptr);
  VySmartPtr<VyDbObjectIterator> it = ms->newIterator();
  VySmartPtr<VyDbEntity> entity = it->entity();
  VyDb2dPolyline* poly = VyDb2dPolyline::cast(entity.get());
  ASSERT_NE(poly, nullptr);
  std::vector<std::string> vertexClasses;
  for (VySmartPtr<VyDbObjectIterator> v = poly->vertexIterator(); !v->done(); v->step())
    vertexClasses.push_back(v->entity()->runtimeClass()->name().toUtf8());
  EXPECT_EQ(vertexClasses, (std::vector<std::string>{"AcDb2dVertex", "AcDb2dVertex"}));
}

TEST_F(DxfAdapterTest, DimensionOfUnknownTypeIsSkippedAsInvalidData) {
  DxfLoaderItems items = {
      {0, "SECTION"}, {2, "HEADER"},       {9, "$ACADVER"}, {1, "AC1015"},
      {0, "ENDSEC"},  {0, "SECTION"},      {2, "ENTITIES"}, {0, "DIMENSION"},
      {5, "50"},      {100, "AcDbEntity"}, {8, "0"},        {100, "AcDbDimension"},
      {2, "*D1"},     {70, "9"},           {0, "LINE"},     {100, "AcDbEntity"},
      {8, "0"},       {100, "AcDbLine"},   {10, "0"},       {20, "0"},
      {30, "0"},      {11, "1"},           {21, "0"},       {31, "0"},
      {0, "ENDSEC"},  {0, "EOF"}};
  ASSERT_TRUE(loadOk(dxfLoaderText(items)));
  EXPECT_EQ(classesIn(nullptr), (std::vector<std::string>{"AcDbLine"}));
  EXPECT_EQ(m_loader->skippedObjectCount(), 1u);
  EXPECT_GE(m_host.warnings().length(), 1u);
}

TEST_F(DxfAdapterTest, Release12PolyfaceMeshIsSkippedNamingItsMissingClass) {
  DxfLoaderItems items = {{0, "SECTION"}, {2, "ENTITIES"}, {0, "POLYLINE"}, {8, "0"},
                          {66, "1"},      {70, "64"},      {0, "VERTEX"},   {8, "0"},
                          {10, "0"},      {20, "0"},       {30, "0"},       {70, "192"},
                          {0, "VERTEX"},  {8, "0"},        {71, "1"},       {70, "128"},
                          {0, "SEQEND"},  {8, "0"},        {0, "ENDSEC"},   {0, "EOF"}};
  // The mesh and its vertices are left out; the load goes on and names the class.
  ASSERT_TRUE(loadOk(dxfLoaderText(items)));
  EXPECT_TRUE(classesIn(nullptr).empty());
  const std::vector<std::pair<VyString, uint32_t>> skipped = m_loader->unavailableClasses();
  ASSERT_EQ(skipped.size(), 1u);
  EXPECT_EQ(skipped[0].first.toUtf8(), "AcDbPolyFaceMesh");
  bool warned = false;
  for (uint32_t i = 0; i < m_host.warnings().length(); ++i)
    warned = warned || m_host.warnings()[i].toUtf8().find("AcDbPolyFaceMesh") != std::string::npos;
  EXPECT_TRUE(warned);
}

} // namespace
