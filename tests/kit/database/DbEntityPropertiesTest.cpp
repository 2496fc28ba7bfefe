// The entity's common properties in a database with its default content: the standard records a
// null id reads as, the database's current defaults, names looked up in the tables and
// dictionaries, hidden and locked layers, plot style modes, the visibility undo records, and the
// entity's space in DWG and DXF.
#include <gtest/gtest.h>

#include "kit/database/blocks/VyDbBlockTable.h"
#include "kit/database/blocks/VyDbBlockTableRecord.h"
#include "kit/database/objects/VyDbFixedTypes.h"
#include "kit/database/core/VyDbCoreClasses.h"
#include "kit/database/core/VyDbDatabaseCreate.h"
#include "kit/database/core/VyDbDatabaseLoading.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/database/styles/VyCmColor.h"
#include "kit/database/styles/VyCmTransparency.h"
#include "kit/database/styles/VyDbMlineStyle.h"
#include "kit/database/tables/VyDbLayerTableRecord.h"
#include "kit/database/tables/VyDbSymbolTable.h"
#include "kit/gi/VyGiSubEntityTraitsStore.h"
#include "kit/runtime/VyResult.h"
#include "tests/kit/database/DbEntityTestSupport.h"
#include "tests/kit/database/DbLayerTestSupport.h"

namespace {

// The multiline style class belongs to the entity library; a stand-in takes its place here.
class DbEntPropsMlineStyle : public VyDbMlineStyle {
public:
  DbEntPropsMlineStyle() : VyDbMlineStyle(new VyDbObjectImpl()) {}
  VyResult setName(const VyString&) override { return eOk; }
  int32_t addElement(double, const VyCmColor&, const VyDbObjectId&) override { return 0; }
};
VySmartPtr<VyRxObject> dbEntPropsMakeStyle() {
  return VySmartPtr<VyRxObject>(new DbEntPropsMlineStyle(), kVyRxObjAttach);
}

class DbEntityPropsTest : public ::testing::Test {
protected:
  void SetUp() override {
    vyrxInitialize(&m_services);
    vyDbRegisterCoreClassGroup();
    if (!VyDbEntity::desc()) {
      VyDbEntity::rxInit();
      m_bEntityRegistered = true;
    }
    if (!vyDbClassForFixedType(73)) {
      VyDbFixedTypeClassMap::registerClass(73, VyDbObject::desc(), dbEntPropsMakeStyle,
                                           VyString(u"AcDbMlineStyle"), VyString(u"MLINESTYLE"),
                                           19, 0, 0, 0x103);
      m_bStyleRegistered = true;
    }
    m_db = vyDbCreateDatabase(nullptr, false, 0);
    m_db->ensureStandardTables(nullptr, true);
    VyDbAuditInfo audit(true);
    m_db->ensureStandardDictionaries(&audit, false);
    addSpaces();
  }
  void TearDown() override {
    m_db->getHostServices()->setHonourLockedLayer(0);
    m_db.release();
    if (m_bStyleRegistered)
      VyDbFixedTypeClassMap::unregisterClass(73);
    if (m_bEntityRegistered)
      VyDbEntity::rxUninit();
    vyDbUnregisterCoreClassGroup();
    vyrxUninitialize();
  }

  // The block table with the two space blocks, as a drawing read from a file holds them.
  void addSpaces() {
    VySmartPtr<VyRxObject> created = vyDbClassForFixedType(VyDbFixedType::kBlockTable)->create();
    VySmartPtr<VyDbBlockTable> table(VyDbBlockTable::cast(created.get()));
    ASSERT_NE(table.get(), nullptr);
    m_db->setRootObjectId(VyDbDatabase::kBlockTable,
                          m_db->registerObject(table.get(), m_db->objectId()));
    for (const char16_t* name : {u"*Model_Space", u"*Paper_Space"}) {
      VySmartPtr<VyDbBlockTableRecord> record = VyDbBlockTableRecord::createNew();
      record->setName(VyString(name));
      table->add(record.get());
    }
  }

  // A new entity in the model-space block (or in the given block).
  VyDbObjectId addEntity(VyDbObjectId block = VyDbObjectId()) {
    auto e = DbEntTestEntity::make();
    return m_db->registerObject(e.get(), block.isNull() ? m_db->modelSpaceId() : block);
  }
  VySmartPtr<DbEntTestEntity> open(const VyDbObjectId& id, VyDbOpenMode mode = kVyDbForWrite) {
    VySmartPtr<VyDbObject> obj = id.openOrThrow(mode);
    return VySmartPtr<DbEntTestEntity>(static_cast<DbEntTestEntity*>(obj.get()));
  }
  VyDbObjectId addLayer(const char16_t* name) {
    VySmartPtr<VyDbObject> obj = m_db->layerTableId().openOrThrow(kVyDbForWrite);
    VySmartPtr<VyDbLayerTableRecord> layer = VyDbLayerTableRecord::createObject();
    layer->setName(VyString(name));
    return VyDbSymbolTable::cast(obj.get())->add(layer.get());
  }
  VySmartPtr<VyDbLayerTableRecord> layer(const VyDbObjectId& id) {
    VySmartPtr<VyDbObject> obj = id.openOrThrow(kVyDbForWrite);
    return VySmartPtr<VyDbLayerTableRecord>(VyDbLayerTableRecord::cast(obj.get()));
  }
  void namedPlotStyles() { VyDbDatabaseLoading(m_db.get()).setRawPSTYLEMODE(false); }

  VyStaticRxObject<RxSystemServicesImpl> m_services;
  VySmartPtr<VyDbDatabase> m_db;
  bool m_bStyleRegistered = false;
  bool m_bEntityRegistered = false;
};

} // namespace

TEST_F(DbEntityPropsTest, NullIdsReadAsTheStandardRecords) {
  auto e = open(addEntity());
  EXPECT_EQ(e->layerId(), m_db->layerZeroId());
  EXPECT_EQ(e->rec()->m_layerId, m_db->layerZeroId()); // kept once found
  EXPECT_EQ(e->layerName().compare(u"0"), 0);
  EXPECT_EQ(e->linetypeId(), m_db->byLayerLinetypeId());
  EXPECT_EQ(e->linetypeName().compare(u"ByLayer"), 0);
  EXPECT_EQ(e->materialId(), m_db->byLayerMaterialId());
  EXPECT_EQ(e->materialName().compare(u"ByLayer"), 0);
  e->rec()->setMaterialKind(kVyDbMaterialGlobal);
  EXPECT_EQ(e->materialId(), m_db->globalMaterialId());
  EXPECT_EQ(e->plotStyleName().compare(u"ByLayer"), 0);
}

// Drawing names the standard records too: a taker of the traits gets the ByLayer, ByBlock or
// Continuous linetype and the ByLayer, ByBlock or global material, never a null id.
TEST_F(DbEntityPropsTest, NullIdsReachTheDrawingTraitsAsTheStandardRecords) {
  struct Case {
    uint8_t linetypeKind;
    VyDbObjectId (VyDbDatabase::*linetype)();
    uint8_t materialKind;
    VyDbObjectId (VyDbDatabase::*material)();
  };
  const Case cases[] = {
      {kVyDbLinetypeByLayer, &VyDbDatabase::byLayerLinetypeId, kVyDbMaterialByLayer,
       &VyDbDatabase::byLayerMaterialId},
      {kVyDbLinetypeByBlock, &VyDbDatabase::byBlockLinetypeId, kVyDbMaterialByBlock,
       &VyDbDatabase::byBlockMaterialId},
      {kVyDbLinetypeContinuous, &VyDbDatabase::continuousLinetypeId, kVyDbMaterialGlobal,
       &VyDbDatabase::globalMaterialId},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.linetypeKind));
    auto e = open(addEntity());
    e->rec()->setLinetypeRef(VyDbObjectId(), c.linetypeKind);
    e->rec()->setMaterialKind(c.materialKind);
    VyStaticRxObject<VyGiSubEntityTraitsStore> traits;
    e->setAttributes(&traits);
    const VyDbObjectId linetype = (m_db.get()->*c.linetype)();
    const VyDbObjectId material = (m_db.get()->*c.material)();
    ASSERT_FALSE(linetype.isNull());
    ASSERT_FALSE(material.isNull());
    EXPECT_EQ(traits.lineType(), linetype.stub());
    EXPECT_EQ(traits.material(), material.stub());
  }
}

TEST_F(DbEntityPropsTest, DefaultsComeFromTheHeaderVariables) {
  const VyDbObjectId walls = addLayer(u"Walls");
  m_db->setCLAYER(walls);
  VyCmColor green;
  green.setColorIndex(3);
  m_db->setCECOLOR(green);
  m_db->setCELTSCALE(2.5);
  m_db->setCELWEIGHT(VyDb::kLnWt030);
  m_db->setCSHADOW(2);
  m_db->setTHICKNESS(0.0);
  VyCmTransparency half;
  half.setAlpha(128);
  m_db->setCETRANSPARENCY(half);
  m_db->setCMATERIAL(m_db->globalMaterialId());
  auto e = open(addEntity());
  e->setVisibility(kVyDbInvisible);
  e->applyDatabaseDefaults();
  EXPECT_EQ(e->layerId(), walls);
  EXPECT_EQ(e->colorIndex(), 3);
  EXPECT_DOUBLE_EQ(e->linetypeScale(), 2.5);
  EXPECT_EQ(e->lineWeight(), 30);
  EXPECT_EQ(e->rec()->m_propertyBits & 3u, 2u);
  EXPECT_EQ(e->transparency(), half.serializeOut());
  EXPECT_EQ(e->visibility(), kVyDbVisible);
  EXPECT_EQ(e->materialId(), m_db->globalMaterialId());
  EXPECT_EQ(e->materialKind(), kVyDbMaterialById);

  // Properties given before keep their values; visibility and shadows always follow.
  auto f = open(addEntity());
  f->setLinetypeScale(4.0);
  f->setColorIndex(1);
  f->setVisibility(kVyDbInvisible);
  f->applyDatabaseDefaults();
  EXPECT_DOUBLE_EQ(f->linetypeScale(), 4.0);
  EXPECT_EQ(f->colorIndex(), 1);
  EXPECT_EQ(f->visibility(), kVyDbVisible);
  EXPECT_EQ(f->rec()->m_propertyBits & 3u, 2u);
}

TEST_F(DbEntityPropsTest, NamesAreLookedUpInTheTablesAndDictionaries) {
  auto e = open(addEntity());
  EXPECT_EQ(e->setLinetypeByName(VyString(u"continuous")), eOk);
  EXPECT_EQ(e->linetypeId(), m_db->continuousLinetypeId());
  EXPECT_EQ(dbObjTestErrorCode([&] { e->setLinetypeByName(VyString(u"DASHED")); }),
            eInvalidSymbolTableName);
  EXPECT_EQ(e->setMaterialByName(VyString(u"Global")), eOk);
  EXPECT_EQ(e->materialId(), m_db->globalMaterialId());
  EXPECT_EQ(e->materialKind(), kVyDbMaterialById);
  EXPECT_EQ(e->materialName().compare(u"Global"), 0);
  EXPECT_EQ(dbObjTestErrorCode([&] { e->setMaterialByName(VyString(u"Brick")); }),
            eInvalidSymbolTableName);
  addLayer(u"Walls");
  EXPECT_EQ(e->setLayerByName(VyString(u"Walls")), eOk);
  EXPECT_EQ(e->layerName().compare(u"Walls"), 0);
  EXPECT_EQ(e->setLayerByName(VyString(u"Roof")), eKeyNotFound);
}

TEST_F(DbEntityPropsTest, HiddenLayersAreRefusedUnlessAllowed) {
  const VyDbObjectId hidden = addLayer(u"Secret");
  layer(hidden)->setIsHidden(true);
  const VyDbObjectId plain = addLayer(u"Plain");
  auto e = open(addEntity());
  EXPECT_EQ(e->setLayer(hidden), eHiddenLayerNotAllowed);
  EXPECT_EQ(e->layerId(), m_db->layerZeroId());
  EXPECT_EQ(e->setLayer(hidden, true, true), eOk);
  // Leaving a hidden layer is refused too.
  EXPECT_EQ(e->setLayer(plain), eHiddenLayerNotAllowed);
  EXPECT_EQ(e->setLayer(plain, true, true), eOk);
  EXPECT_EQ(e->layerId(), plain);
}

TEST_F(DbEntityPropsTest, LockedLayerRefusesWriteOpensWhenTheHostHonoursLocks) {
  const VyDbObjectId locked = addLayer(u"Locked");
  const VyDbObjectId id = addEntity();
  open(id)->setLayer(locked);
  layer(locked)->setIsLocked(true);
  VySmartPtr<VyDbObject> out;
  EXPECT_EQ(id.openObjectCore(out, kVyDbForWrite), eOk);
  out.release();
  m_db->getHostServices()->setHonourLockedLayer(1);
  EXPECT_EQ(id.openObjectCore(out, kVyDbForWrite), eOnLockedLayer);
  EXPECT_EQ(out.get(), nullptr);
  EXPECT_EQ(id.openObjectCore(out, kVyDbForRead), eOk);
}

TEST_F(DbEntityPropsTest, ColorDependentModeRefusesNamesAndNamesByColor) {
  ASSERT_TRUE(m_db->getPSTYLEMODE());
  auto e = open(addEntity());
  EXPECT_EQ(e->setPlotStyleNameById(1, VyDbObjectId()), ePlotStyleIsInColorDependentMode);
  EXPECT_EQ(e->setPlotStyleName(VyString(u"ByBlock")), ePlotStyleIsInColorDependentMode);
  EXPECT_EQ(e->plotStyleType(), 0);
  const struct {
    int16_t index;
    const char16_t* name;
  } cases[] = {{5, u"Color_5"}, {256, u"ByLayer"}, {0, u"ByBlock"}, {255, u"Color_255"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    e->setColorIndex(c.index);
    EXPECT_EQ(e->plotStyleName().compare(c.name), 0);
  }
}

TEST_F(DbEntityPropsTest, NamedModeLooksUpOrAddsPlotStyleNames) {
  namedPlotStyles();
  auto e = open(addEntity());
  EXPECT_EQ(e->setPlotStyleName(VyString(u"bYbLoCk")), eOk);
  EXPECT_EQ(e->plotStyleType(), 1);
  EXPECT_EQ(e->plotStyleName().compare(u"ByBlock"), 0);
  EXPECT_EQ(e->setPlotStyleName(VyString(u"Thick")), eOk);
  EXPECT_EQ(e->plotStyleType(), 3);
  EXPECT_EQ(e->plotStyleName().compare(u"Thick"), 0);
  VySmartPtr<VyDbObject> dict = m_db->plotStyleNameDictionaryId(false).openOrThrow(kVyDbForRead);
  EXPECT_EQ(VyDbDictionary::cast(dict.get())->getAt(VyString(u"Thick")), e->plotStyleNameId());
  // The dictionary's default entry stands for a null id.
  auto f = open(addEntity());
  EXPECT_EQ(f->setPlotStyleNameById(2, VyDbObjectId()), eOk);
  EXPECT_EQ(f->plotStyleName().compare(u"Normal"), 0);
  EXPECT_EQ(f->plotStyleNameId(), VyDbDictionary::cast(dict.get())->getAt(VyString(u"Normal")));
}

TEST_F(DbEntityPropsTest, VisibilityUndoRecordsAreReplayed) {
  auto e = open(addEntity());
  auto replay = [&](int16_t opcode, std::initializer_list<bool> values,
                    const VyRxClass* tag) -> VyResult {
    DbEntTestStream st(33, kVyDbUndoFiler);
    st.openWrite();
    st.writeInt16(opcode);
    for (bool v : values)
      st.writeBool(v);
    VyArray<uint8_t> bytes = st.closeWrite();
    st.openReadBytes(bytes);
    return e->applyPartialUndo(&st, tag);
  };
  EXPECT_EQ(replay(2, {true, false}, VyDbEntity::desc()), eOk);
  EXPECT_EQ(e->visibility(), kVyDbInvisible);
  EXPECT_EQ(replay(2, {false, false}, VyDbEntity::desc()), eOk);
  EXPECT_EQ(e->visibility(), kVyDbVisible);
  EXPECT_EQ(replay(3, {true}, VyDbEntity::desc()), eOk);
  EXPECT_TRUE(e->isExplicit(VyDbEntityImpl::kVisibilityOverride));
  EXPECT_EQ(e->visibility(), kVyDbInvisible);
  EXPECT_EQ(replay(9, {false}, VyDbEntity::desc()), eOk); // unknown records change nothing
  EXPECT_EQ(e->visibility(), kVyDbInvisible);
  EXPECT_EQ(replay(2, {false, false}, VyDbObject::desc()), eNotImplementedYet);
}

// ---- The entity's space in DWG and DXF ----------------------------------------------------------

TEST_F(DbEntityPropsTest, DwgEntityModeImpliesTheSpaceBlocks) {
  const VyDbObjectId paper = m_db->paperSpaceVportId();
  const struct {
    VyDbObjectId owner;
    bool first, second;
  } cases[] = {{m_db->modelSpaceId(), true, false}, {paper, false, true}};
  for (const auto& c : cases) {
    auto e = open(addEntity(c.owner));
    DbLayerTestDwgStream s(23, kVyDbFileFiler, m_db.get());
    s.openWrite();
    e->writeDwgFields(&s);
    s.rewind();
    EXPECT_EQ(s.readBool(), c.first);
    EXPECT_EQ(s.readBool(), c.second);
    // No owner follows: the reactor count comes next.
    EXPECT_EQ(s.readInt32(), 0);
  }
  // Mode 1 1 reads as paper space.
  auto e = open(addEntity());
  DbLayerTestDwgStream out(23, kVyDbFileFiler, m_db.get());
  out.openWrite();
  e->writeDwgFields(&out);
  VyArray<uint8_t> bytes = out.closeWrite();
  bytes[0] |= 0x40; // the second mode bit
  DbLayerTestDwgStream in(23, kVyDbFileFiler, m_db.get());
  in.openReadBytes(bytes);
  EXPECT_EQ(e->readDwgFields(&in), eOk);
  EXPECT_EQ(e->ownerId(), paper);
}

TEST_F(DbEntityPropsTest, DxfGroup67CarriesPaperSpace) {
  const VyDbObjectId paper = m_db->paperSpaceVportId();
  auto p = open(addEntity(paper));
  DbLayerTestDxf out(33, kVyDbFileFiler, m_db.get());
  p->writeDxfFields(&out);
  ASSERT_NE(out.find(67), nullptr);
  EXPECT_EQ(out.find(67)->integer, 1);
  auto m = open(addEntity());
  DbLayerTestDxf none(33, kVyDbFileFiler, m_db.get());
  m->writeDxfFields(&none);
  EXPECT_EQ(none.find(67), nullptr);

  // Reading: group 67 moves the entity between the two space blocks.
  auto r = open(addEntity());
  DbLayerTestDxf toPaper(33, kVyDbFileFiler, m_db.get());
  toPaper.s(100, u"AcDbEntity").i(67, 1);
  EXPECT_EQ(r->readDxfFields(&toPaper), eOk);
  EXPECT_EQ(r->ownerId(), paper);
  DbLayerTestDxf toModel(33, kVyDbFileFiler, m_db.get());
  toModel.s(100, u"AcDbEntity").i(67, 0).s(8, u"0");
  EXPECT_EQ(r->readDxfFields(&toModel), eOk);
  EXPECT_EQ(r->ownerId(), m_db->modelSpaceId());
}

TEST_F(DbEntityPropsTest, DwgReadReportsReferencesThatLeadNowhere) {
  auto e = open(addEntity());
  auto f = open(addEntity());
  // A handle the database never holds an object for.
  const VyDbObjectId dangling = m_db->idForHandle(VyDbHandle(0xFFFF0), true);
  e->rec()->m_layerId = dangling;
  e->rec()->setLinetypeRef(dangling, kVyDbLinetypeById);
  DbLayerTestDwgStream out(23, kVyDbFileFiler, m_db.get());
  out.openWrite();
  e->writeDwgFields(&out);
  VyArray<uint8_t> bytes = out.closeWrite();
  m_db->getHostServices()->clearWarnings();
  DbLayerTestDwgStream in(23, kVyDbFileFiler, m_db.get());
  in.openReadBytes(bytes);
  EXPECT_EQ(f->readDwgFields(&in), eOk);
  EXPECT_EQ(f->layerId(), m_db->layerZeroId());
  EXPECT_EQ(f->linetypeId(), m_db->byLayerLinetypeId());
  EXPECT_EQ(m_db->getHostServices()->warnings().length(), 2u);
}
