// The entity's common data in the DWG bit stream of each release, in the in-memory filers, in
// DXF and R12 DXF, and the entity audit.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "kit/database/core/VyDbDatabaseLoading.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/objects/VyDbXDataItems.h"
#include "kit/database/scales/VyDbObjectContextData.h"
#include "kit/database/styles/VyCmColor.h"
#include "kit/database/scales/VyDbObjectContextDataManager.h"
#include "kit/geometry/core/VyGeVector3d.h"
#include "kit/runtime/VyResult.h"
#include "tests/kit/database/DbEntityTestSupport.h"

namespace {

// Sets one value of every common property that some release stores.
void dbEntFilingTestFill(DbEntTestEntity* e, const VyDbObjectId& styleId) {
  e->setColor(VyCmEntityColor(200, 100, 50));
  e->setTransparency(0x020000B0u);
  e->setLinetypeScale(2.5);
  e->setVisibility(kVyDbInvisible);
  e->setLineWeight(50);
  e->setPlotStyleNameById(2, VyDbObjectId());
  e->rec()->setMaterialKind(kVyDbMaterialByBlock);
  e->setCastShadows(false);
  e->setReceiveShadows(false);
  e->setVisualStyle(styleId, 2);
  e->rec()->setLinetypeRef(VyDbObjectId(), kVyDbLinetypeByBlock);
}

VyArray<uint8_t> dbEntFilingTestWrite(const VyDbEntity* e, int32_t version, VyDbFilerKind kind) {
  DbEntTestStream out(version, kind);
  out.openWrite();
  e->writeDwgFields(&out);
  return out.closeWrite();
}

struct DbEntFilingRelease {
  int32_t version;
  bool lineweight, plotStyle, trueColor, material, visualStyles, linetypeFlags;
};

} // namespace

using DbEntityFilingTest = DbEntTestRuntime;

// Each release keeps what it can store and drops the rest.
TEST_F(DbEntityFilingTest, FileDataOfEachReleaseRoundTrips) {
  const DbEntFilingRelease releases[] = {
      {19, false, false, false, false, false, false},
      {21, false, false, false, false, false, false},
      {23, true, true, false, false, false, true},
      {25, true, true, true, false, false, true},
      {27, true, true, true, true, false, true},
      {29, true, true, true, true, true, true},
      {31, true, true, true, true, true, true},
      {33, true, true, true, true, true, true},
  };
  auto db = newDatabase();
  auto style = DbObjTestObject::make();
  const VyDbObjectId styleId = db->registerObject(style.get());
  for (const DbEntFilingRelease& r : releases) {
    SCOPED_TRACE(r.version);
    auto e = DbEntTestEntity::make();
    dbEntFilingTestFill(e.get(), styleId);
    const VyArray<uint8_t> bytes = dbEntFilingTestWrite(e.get(), r.version, kVyDbFileFiler);
    DbEntTestStream in(r.version, kVyDbFileFiler);
    in.openReadBytes(bytes);
    auto back = DbEntTestEntity::make();
    EXPECT_EQ(back->readDwgFields(&in), eOk);
    EXPECT_LT(in.sizeInBits() - in.bitPosition(), 8u);
    EXPECT_EQ(back->rec()->m_explicitBits, 0x7E);
    EXPECT_DOUBLE_EQ(back->linetypeScale(), 2.5);
    EXPECT_EQ(back->visibility(), kVyDbInvisible);
    if (r.trueColor) {
      EXPECT_EQ(back->entityColor().color(), 0xC2C86432u);
      EXPECT_EQ(back->transparency(), 0x020000B0u);
    } else {
      EXPECT_EQ(back->entityColor().colorMethod(), VyCmEntityColor::kByACI);
      EXPECT_EQ(back->colorIndex(), e->colorIndex());
      EXPECT_EQ(back->transparency(), 0u);
    }
    EXPECT_EQ(back->lineWeight(), r.lineweight ? 50 : -1);
    EXPECT_EQ(back->plotStyleType(), r.plotStyle ? 2 : 0);
    EXPECT_EQ(back->linetypeKind(), r.linetypeFlags ? kVyDbLinetypeByBlock : kVyDbLinetypeByLayer);
    EXPECT_EQ(back->materialKind(), r.material ? kVyDbMaterialByBlock : kVyDbMaterialByLayer);
    EXPECT_EQ(back->castShadows(), !r.material);
    EXPECT_EQ(back->visualStyleId(2), r.visualStyles ? styleId : VyDbObjectId());
  }
}

// Walks "AC1015" data of an entity outside a database up to the plot style flags.
TEST_F(DbEntityFilingTest, TwoBitFlagsPutTheHighBitFirst) {
  struct Case {
    int32_t type;
    bool first, second;
  };
  for (const Case c : {Case{0, false, false}, Case{1, false, true}, Case{2, true, false}}) {
    SCOPED_TRACE(c.type);
    auto e = DbEntTestEntity::make();
    e->setPlotStyleNameById(c.type, VyDbObjectId());
    DbEntTestStream in(23, kVyDbFileFiler);
    in.openReadBytes(dbEntFilingTestWrite(e.get(), 23, kVyDbFileFiler));
    EXPECT_FALSE(in.readBool()); // entity mode 0 0: owner written
    EXPECT_FALSE(in.readBool());
    in.readSoftPointerId();       // owner
    EXPECT_EQ(in.readInt32(), 0); // reactors
    in.readHardOwnershipId();     // extension dictionary
    EXPECT_EQ(in.readInt32(), 0); // no links outside a database
    EXPECT_EQ(in.readInt32(), 0);
    EXPECT_EQ(in.readInt16(), 256); // colour index
    EXPECT_DOUBLE_EQ(in.readDouble(), 1.0);
    in.readHardPointerId(); // layer
    EXPECT_FALSE(in.readBool());
    EXPECT_FALSE(in.readBool());
    EXPECT_EQ(in.readBool(), c.first);
    EXPECT_EQ(in.readBool(), c.second);
    EXPECT_EQ(in.readInt16(), 0);   // visible
    EXPECT_EQ(in.readUInt8(), 29u); // lineweight ByLayer
    EXPECT_LT(in.sizeInBits() - in.bitPosition(), 8u);
  }
}

TEST_F(DbEntityFilingTest, ConsecutiveHandlesWriteTheNoLinksBit) {
  auto db = newDatabase();
  auto prev = DbObjTestObject::make();
  auto next = DbObjTestObject::make();
  auto e = DbEntTestEntity::make();
  const VyDbObjectId prevId = db->registerObject(prev.get(), VyDbObjectId(), VyDbHandle(0xFF));
  const VyDbObjectId id = db->registerObject(e.get(), VyDbObjectId(), VyDbHandle(0x100));
  const VyDbObjectId nextId = db->registerObject(next.get(), VyDbObjectId(), VyDbHandle(0x101));
  ASSERT_EQ(id.handle().value(), 0x100u);
  e->rec()->setLinks(prevId, nextId);
  const VyArray<uint8_t> adjacent = dbEntFilingTestWrite(e.get(), 23, kVyDbFileFiler);
  e->rec()->setLinks(nextId, prevId);
  const VyArray<uint8_t> apart = dbEntFilingTestWrite(e.get(), 23, kVyDbFileFiler);
  // The two ids (66 bits each here) follow a clear bit only.
  EXPECT_LT(adjacent.length() + 16, apart.length());

  e->rec()->dropLinks();
  DbEntTestStream in(23, kVyDbFileFiler);
  in.openReadBytes(adjacent);
  EXPECT_EQ(e->readDwgFields(&in), eOk);
  ASSERT_FALSE(e->rec()->hasNoLinks());
  EXPECT_EQ(e->rec()->m_pLinks->prev, prevId);
  EXPECT_EQ(e->rec()->m_pLinks->next, nextId);
  ASSERT_EQ(in.references.size(), 1u);
  EXPECT_EQ(in.references[0].id, nextId);
}

TEST_F(DbEntityFilingTest, TransparencyWithoutMethodIsNotWritten) {
  auto e = DbEntTestEntity::make();
  e->setTransparency(0x000000FFu);
  const size_t without = dbEntFilingTestWrite(e.get(), 25, kVyDbFileFiler).length();
  e->setTransparency(0x020000FFu);
  const size_t with = dbEntFilingTestWrite(e.get(), 25, kVyDbFileFiler).length();
  EXPECT_GT(with, without);
  DbEntTestStream in(25, kVyDbFileFiler);
  in.openReadBytes(dbEntFilingTestWrite(e.get(), 25, kVyDbFileFiler));
  auto back = DbEntTestEntity::make();
  back->readDwgFields(&in);
  EXPECT_EQ(back->transparency(), 0x020000FFu);
}

TEST_F(DbEntityFilingTest, DamagedColorIndexBecomesByLayer) {
  auto e = DbEntTestEntity::make();
  const VyArray<uint8_t> good = dbEntFilingTestWrite(e.get(), 21, kVyDbFileFiler);
  // Same layout with a colour index of 300 in place of 256.
  DbEntTestStream out(21, kVyDbFileFiler);
  out.openWrite();
  out.writeBool(false);
  out.writeBool(false);
  out.writeSoftPointerId(VyDbObjectId());
  out.writeInt32(0);
  out.writeHardOwnershipId(VyDbObjectId());
  out.writeHardPointerId(VyDbObjectId());
  out.writeBool(true);
  out.writeInt32(0);
  out.writeInt32(0);
  out.writeInt16(300);
  out.writeDouble(1.0);
  out.writeInt16(0);
  const VyArray<uint8_t> bad = out.closeWrite();
  ASSERT_GT(bad.length(), good.length()); // 256 has a short form, 300 not
  DbEntTestStream in(21, kVyDbFileFiler);
  in.openReadBytes(bad);
  auto back = DbEntTestEntity::make();
  EXPECT_EQ(back->readDwgFields(&in), eOk);
  EXPECT_EQ(back->colorIndex(), 256);
}

TEST_F(DbEntityFilingTest, TruncatedDataThrowsForEveryCut) {
  auto e = DbEntTestEntity::make();
  dbEntFilingTestFill(e.get(), VyDbObjectId());
  for (int32_t version : {21, 27, 33}) {
    const VyArray<uint8_t> bytes = dbEntFilingTestWrite(e.get(), version, kVyDbFileFiler);
    for (uint32_t cut = 0; cut + 1 < bytes.length(); ++cut) {
      VyArray<uint8_t> part;
      for (uint32_t i = 0; i < cut; ++i)
        part.append(bytes[i]);
      DbEntTestStream in(version, kVyDbFileFiler);
      in.openReadBytes(part);
      auto back = DbEntTestEntity::make();
      EXPECT_EQ(dbObjTestErrorCode([&] { back->readDwgFields(&in); }), eObjectImproperlyRead)
          << "version " << version << " cut " << cut;
    }
  }
}

TEST_F(DbEntityFilingTest, CopyFilerCarriesEverything) {
  auto db = newDatabase();
  auto style = DbObjTestObject::make();
  const VyDbObjectId styleId = db->registerObject(style.get());
  auto e = DbEntTestEntity::make();
  dbEntFilingTestFill(e.get(), styleId);
  e->setMaterial(styleId);
  e->setPlotStyleNameById(3, styleId);
  const uint8_t gfx[3] = {1, 2, 3};
  std::copy(gfx, gfx + 3, e->rec()->graphicsDataBuffer(3));
  DbEntTestStream out(33, kVyDbCopyFiler);
  out.openWrite();
  e->writeDwgFields(&out);
  DbEntTestStream in(33, kVyDbCopyFiler);
  in.openReadBytes(out.closeWrite());
  auto back = DbEntTestEntity::make();
  EXPECT_EQ(back->readDwgFields(&in), eOk);
  EXPECT_LT(in.sizeInBits() - in.bitPosition(), 8u);
  EXPECT_EQ(back->entityColor().color(), e->entityColor().color());
  EXPECT_EQ(back->transparency(), e->transparency());
  EXPECT_EQ(back->materialId(), styleId);
  EXPECT_EQ(back->plotStyleNameId(), styleId);
  EXPECT_EQ(back->plotStyleType(), 3);
  EXPECT_EQ(back->linetypeKind(), kVyDbLinetypeByBlock);
  EXPECT_EQ(back->rec()->m_explicitBits, e->rec()->m_explicitBits);
  uint32_t n = 0;
  const uint8_t* g = back->rec()->graphicsData(n);
  ASSERT_EQ(n, 3u);
  EXPECT_EQ(g[2], 3);
}

TEST_F(DbEntityFilingTest, HugeGraphicsLengthEndsAtTheData) {
  // The fields of a plain entity as the copy filer writes them, then a graphics length of
  // 2^31 - 1 with three bytes behind it.
  auto plain = DbEntTestEntity::make();
  DbEntTestStream fake(33, kVyDbCopyFiler);
  fake.openWrite();
  plain->VyDbObject::writeDwgFields(&fake);
  fake.writeHardPointerId(VyDbObjectId());
  fake.writeInt32(int32_t(0xC0000000u));
  fake.writeInt32(0);
  fake.writeDouble(1.0);
  fake.writeHardPointerId(VyDbObjectId());
  fake.writeHardPointerId(VyDbObjectId());
  fake.writeInt8(0);
  for (int i = 0; i < 5; ++i)
    fake.writeHardPointerId(VyDbObjectId());
  fake.writeInt16(0);
  fake.writeUInt8(29);
  fake.writeUInt8(0);
  fake.writeInt32(0x7FFFFFFF);
  fake.writeBytes("abc", 3);
  DbEntTestStream in(33, kVyDbCopyFiler);
  in.openReadBytes(fake.closeWrite());
  EXPECT_EQ(dbObjTestErrorCode([&] { plain->readDwgFields(&in); }), eObjectImproperlyRead);
}

TEST_F(DbEntityFilingTest, ContextDataManagerTravelsWithInMemoryCopies) {
  auto db = newDatabase();
  auto store = DbObjTestObject::make();
  const VyDbObjectId storeId = db->registerObject(store.get());
  auto e = DbEntTestEntity::make();
  auto* sub = new VyDbContextDataSubManager(VyString(u"ACDB_ANNOTATIONSCALES"));
  sub->setStorageId(storeId);
  ASSERT_EQ(e->rec()->createContextDataManager()->addSubManager(sub), eOk);
  EXPECT_EQ(e->rec()->contextDataManager(), e->rec()->createContextDataManager());

  // Undo keeps the stored ids; a copy gets its own storage later.
  const std::pair<VyDbFilerKind, bool> kinds[] = {{kVyDbUndoFiler, true}, {kVyDbCopyFiler, false}};
  auto back = DbEntTestEntity::make();
  for (const auto& k : kinds) {
    DbEntTestStream in(33, k.first);
    in.openReadBytes(dbEntFilingTestWrite(e.get(), 33, k.first));
    ASSERT_EQ(back->readDwgFields(&in), eOk);
    VyDbObjectContextDataManager* m = back->rec()->contextDataManager();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->subManagerCount(), 1u);
    VyDbContextDataSubManager* got = m->getSubManager(VyString(u"ACDB_ANNOTATIONSCALES"));
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->storageId(), k.second ? storeId : VyDbObjectId()) << int(k.first);
  }

  // An entity without a manager hands "none" over: the reader's manager goes.
  auto plain = DbEntTestEntity::make();
  DbEntTestStream in2(33, kVyDbCopyFiler);
  in2.openReadBytes(dbEntFilingTestWrite(plain.get(), 33, kVyDbCopyFiler));
  ASSERT_EQ(back->readDwgFields(&in2), eOk);
  EXPECT_EQ(back->rec()->contextDataManager(), nullptr);

  // A file never carries the in-memory record.
  const VyArray<uint8_t> withManager = dbEntFilingTestWrite(e.get(), 33, kVyDbFileFiler);
  EXPECT_EQ(withManager, dbEntFilingTestWrite(plain.get(), 33, kVyDbFileFiler));

  e->rec()->resetContextDataManager();
  ASSERT_NE(e->rec()->contextDataManager(), nullptr);
  EXPECT_EQ(e->rec()->contextDataManager()->subManagerCount(), 0u);
  e->rec()->dropContextDataManager();
  EXPECT_EQ(e->rec()->contextDataManager(), nullptr);
}

TEST_F(DbEntityFilingTest, TruncatedContextDataRecordIsRefused) {
  auto e = DbEntTestEntity::make();
  e->rec()->createContextDataManager()->addSubManager(
      new VyDbContextDataSubManager(VyString(u"ACDB_ANNOTATIONSCALES")));
  VyArray<uint8_t> bytes = dbEntFilingTestWrite(e.get(), 33, kVyDbCopyFiler);
  // Cut the record inside the sub-manager's name.
  bytes.resize(bytes.length() - 4);
  DbEntTestStream in(33, kVyDbCopyFiler);
  in.openReadBytes(bytes);
  auto back = DbEntTestEntity::make();
  EXPECT_NE(dbObjTestErrorCode([&] { back->readDwgFields(&in); }), -1);
}

// ---- DXF ----

TEST_F(DbEntityFilingTest, DxfWritesOnlyWhatDiffersFromTheDefaults) {
  auto e = DbEntTestEntity::make();
  DbDxfRecorder out(33);
  e->writeDxfFields(&out);
  ASSERT_GE(out.items.size(), 2u);
  EXPECT_EQ(out.items[0].code, 100);
  EXPECT_EQ(out.items[0].text.compare(u"AcDbEntity"), 0);
  EXPECT_EQ(out.items[1].code, 8);
  EXPECT_EQ(out.items[1].text.compare(u"0"), 0);
  EXPECT_EQ(out.items.size(), 2u);

  DbDxfRecorder all(33);
  all.defaults = true;
  e->writeDxfFields(&all);
  for (int32_t code : {62, 48, 370, 284})
    EXPECT_NE(all.find(code), nullptr) << code;
  EXPECT_EQ(all.find(440), nullptr);
}

TEST_F(DbEntityFilingTest, DxfColorNoneIsWrittenAsByLayer) {
  auto e = DbEntTestEntity::make();
  e->setColorIndex(257);
  DbDxfRecorder out(33);
  e->writeDxfFields(&out);
  ASSERT_NE(out.find(62), nullptr);
  EXPECT_EQ(out.find(62)->integer, 256);
}

TEST_F(DbEntityFilingTest, DxfRoundTrip) {
  auto db = newDatabase();
  VyDbDatabaseLoading(db.get()).setRawPSTYLEMODE(false);
  auto mat = DbObjTestObject::make();
  const VyDbObjectId matId = db->registerObject(mat.get());
  auto e = DbEntTestEntity::make();
  db->registerObject(e.get());
  e->setColor(VyCmEntityColor(9, 8, 7));
  e->setTransparency(0x02000033u);
  e->setLinetypeScale(0.5);
  e->setLineWeight(211);
  e->setPlotStyleNameById(1, VyDbObjectId());
  e->setMaterial(matId);
  e->setCastShadows(false);
  e->setVisibility(kVyDbInvisible);
  e->setLinetypeByName(VyString(u"ByBlock"));
  DbDxfRecorder io(33);
  e->writeDxfFields(&io);
  EXPECT_EQ(io.find(6)->text.compare(u"ByBlock"), 0);
  auto back = DbEntTestEntity::make();
  db->registerObject(back.get());
  // The object part first, then the entity part.
  io.readIndex = 0;
  while (io.readIndex < io.items.size() && io.items[io.readIndex].code != 100)
    ++io.readIndex;
  EXPECT_EQ(back->readDxfFields(&io), eOk);
  EXPECT_EQ(back->entityColor().color(), 0xC2090807u);
  EXPECT_EQ(back->transparency(), 0x02000033u);
  EXPECT_DOUBLE_EQ(back->linetypeScale(), 0.5);
  EXPECT_EQ(back->lineWeight(), 211);
  EXPECT_EQ(back->plotStyleType(), 1);
  EXPECT_EQ(back->materialId(), matId);
  EXPECT_FALSE(back->castShadows());
  EXPECT_EQ(back->visibility(), kVyDbInvisible);
  EXPECT_EQ(back->linetypeKind(), kVyDbLinetypeByBlock);
  EXPECT_EQ(back->rec()->m_explicitBits, 0x7E);
}

TEST_F(DbEntityFilingTest, DxfOlderReleasesUseUpperCaseNamesAndNoNewGroups) {
  auto db = newDatabase();
  auto e = DbEntTestEntity::make();
  db->registerObject(e.get());
  e->setLinetypeByName(VyString(u"continuous"));
  e->setLineWeight(50);
  e->setTransparency(0x02000033u);
  DbDxfRecorder out(21);
  e->writeDxfFields(&out);
  EXPECT_EQ(out.find(6)->text.compare(u"CONTINUOUS"), 0);
  EXPECT_EQ(out.find(370), nullptr);
  EXPECT_EQ(out.find(440), nullptr);
  DbDxfRecorder r12(9);
  e->setColorIndex(4);
  e->writeDxfFieldsR12(&r12);
  EXPECT_EQ(r12.find(6)->text.compare(u"CONTINUOUS"), 0);
  EXPECT_EQ(r12.find(62)->integer, 4);
  EXPECT_EQ(r12.find(5), nullptr);
}

TEST_F(DbEntityFilingTest, DxfReadsIdGroups480And481AsIds) {
  auto db = newDatabase();
  auto e = DbEntTestEntity::make();
  db->registerObject(e.get());
  DbDxfRecorder in(33);
  in.add(100).text = VyString(u"AcDbEntity");
  in.add(480);
  in.add(481);
  in.add(62).integer = 600; // damaged index
  in.add(370).integer = 7;  // no such lineweight
  in.add(48).real = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(e->readDxfFields(&in), eOk);
  EXPECT_EQ(in.idReads, 2);
  EXPECT_EQ(e->colorIndex(), 256);
  EXPECT_EQ(e->lineWeight(), -1);
  EXPECT_DOUBLE_EQ(e->linetypeScale(), 1.0);
}

TEST_F(DbEntityFilingTest, DxfLayerAndLinetypeNames) {
  auto db = newDatabase();
  auto e = DbEntTestEntity::make();
  db->registerObject(e.get());
  DbDxfRecorder known(33);
  known.add(100).text = VyString(u"AcDbEntity");
  known.add(8).text = VyString(u"0");
  known.add(6).text = VyString(u"BYLAYER");
  EXPECT_EQ(e->readDxfFields(&known), eOk);
  DbDxfRecorder unknown(33);
  unknown.add(100).text = VyString(u"AcDbEntity");
  unknown.add(6).text = VyString(u"DASHED");
  // A linetype the drawing does not hold falls back to ByLayer.
  EXPECT_EQ(e->readDxfFields(&unknown), eOk);
  EXPECT_EQ(e->linetypeKind(), kVyDbLinetypeByLayer);
  auto loose = DbEntTestEntity::make();
  DbDxfRecorder noDb(33);
  noDb.add(100).text = VyString(u"AcDbEntity");
  noDb.add(6).text = VyString(u"ByLayer");
  EXPECT_EQ(dbObjTestErrorCode([&] { loose->readDxfFields(&noDb); }), eNoDatabase);
}

TEST_F(DbEntityFilingTest, DxfR12ReadsUpToTheEndOfTheEntity) {
  auto db = newDatabase();
  auto e = DbEntTestEntity::make();
  db->registerObject(e.get());
  DbDxfRecorder in(9);
  in.add(8).text = VyString(u"0");
  in.add(62).integer = 3;
  in.add(0).text = VyString(u"LINE");
  EXPECT_EQ(e->readDxfFieldsR12(&in), eOk);
  EXPECT_EQ(e->colorIndex(), 3);
  EXPECT_EQ(in.readIndex, 2u);
}

// ---- Audit ----

TEST_F(DbEntityFilingTest, AuditRepairsScalesThatAreNotPositive) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (double scale : {-2.0, 0.0, nan}) {
    SCOPED_TRACE(scale);
    auto e = DbEntTestEntity::make();
    e->rec()->m_linetypeScale = scale;
    VyDbAuditInfo check(false);
    e->audit(&check);
    EXPECT_EQ(check.numErrors(), 1);
    EXPECT_EQ(check.numFixes(), 0);
    EXPECT_TRUE(std::isnan(scale) || e->linetypeScale() == scale);
    VyDbAuditInfo fixed(true);
    e->audit(&fixed);
    EXPECT_EQ(fixed.numFixes(), 1);
    EXPECT_DOUBLE_EQ(e->linetypeScale(), 1.0);
    ASSERT_EQ(fixed.messages().length(), 1u);
    EXPECT_EQ(fixed.messages()[0].validation.compare(u"Not >0"), 0);
    EXPECT_EQ(fixed.messages()[0].defaultValue.compare(u"Set to 1"), 0);
  }
  auto e = DbEntTestEntity::make();
  e->rec()->m_linetypeScale = -2.0;
  VyDbAuditInfo r(true);
  e->audit(&r);
  ASSERT_EQ(r.messages().length(), 1u);
  EXPECT_EQ(r.messages()[0].value.compare(u"LinetypeScale - -2"), 0);
}

TEST_F(DbEntityFilingTest, AuditRepairsColorAndDanglingIds) {
  auto db = newDatabase();
  VyDbObjectId gone;
  {
    auto obj = DbObjTestObject::make();
    gone = db->registerObject(obj.get());
    obj->erase();
  }
  auto e = DbEntTestEntity::make();
  e->rec()->m_color = 0xC3000000u | 0xFFFFu; // index -1
  e->rec()->m_layerId = gone;
  e->rec()->m_materialId = gone;
  e->rec()->setMaterialKind(kVyDbMaterialById);
  e->rec()->m_plotStyleType = 3;
  VyDbAuditInfo r(true);
  e->audit(&r);
  EXPECT_EQ(r.numErrors(), 4);
  EXPECT_EQ(r.numFixes(), 4);
  EXPECT_EQ(e->colorIndex(), 256);
  EXPECT_TRUE(e->layerId().isNull());
  EXPECT_EQ(e->materialKind(), kVyDbMaterialByLayer);
  EXPECT_EQ(e->plotStyleType(), 0);
  ASSERT_GE(r.messages().length(), 2u);
  EXPECT_EQ(r.messages()[1].value.compare(u"Color index -1"), 0);
  // The entity is described by class and handle in every message.
  EXPECT_EQ(r.messages()[1].name, vyDbObjectDescription(e.get()));
  VyDbAuditInfo again(true);
  e->audit(&again);
  EXPECT_EQ(again.numErrors(), 0);
  EXPECT_TRUE(again.messages().isEmpty());
}

// Ids that open, but not as the kind of object the property needs, are repaired like dangling
// ones; a plot style or material must also be an entry of its dictionary.
TEST_F(DbEntityFilingTest, AuditRepairsIdsOfTheWrongKind) {
  auto db = newDatabase();
  auto other = DbObjTestObject::make();
  const VyDbObjectId otherId = db->registerObject(other.get());
  struct Case {
    const char* name;
    std::function<void(VyDbEntityImpl*)> spoil;
    const char16_t* valuePrefix;
  };
  const Case cases[] = {
      {"layer", [&](VyDbEntityImpl* r) { r->m_layerId = otherId; }, u"Layer Id "},
      {"linetype", [&](VyDbEntityImpl* r) { r->setLinetypeRef(otherId, kVyDbLinetypeById); },
       u"LineType Id "},
      {"material",
       [&](VyDbEntityImpl* r) {
         r->m_materialId = otherId;
         r->setMaterialKind(kVyDbMaterialById);
       },
       u"Material Id "},
      {"plot style",
       [&](VyDbEntityImpl* r) {
         r->m_plotStyleType = 3;
         r->m_plotStyleId = otherId;
       },
       u"PlotStyleName Id "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto e = DbEntTestEntity::make();
    db->registerObject(e.get());
    c.spoil(e->rec());
    VyDbAuditInfo r(true);
    e->audit(&r);
    EXPECT_EQ(r.numErrors(), 1);
    EXPECT_EQ(r.numFixes(), 1);
    ASSERT_EQ(r.messages().length(), 1u);
    EXPECT_EQ(r.messages()[0].value.find(c.valuePrefix), 0);
    EXPECT_TRUE(e->rec()->m_layerId.isNull());
    EXPECT_TRUE(e->rec()->m_linetypeId.isNull());
    EXPECT_TRUE(e->rec()->m_materialId.isNull());
    EXPECT_EQ(e->plotStyleType(), 0);
  }
}

TEST_F(DbEntityFilingTest, AuditOfAColourIndexAlone) {
  struct Case {
    int16_t index;
    bool fix;
    int16_t kept;
    int32_t errors, fixes, lines;
  };
  const Case cases[] = {
      {0, true, 0, 0, 0, 0},     {7, true, 7, 0, 0, 0},       {256, true, 256, 0, 0, 0},
      {257, false, 257, 1, 0, 1}, {257, true, 256, 1, 1, 2},   {-1, true, 256, 1, 1, 2},
      {-1, false, -1, 1, 0, 1},
  };
  auto e = DbEntTestEntity::make();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.index << (c.fix ? " fixing" : " checking"));
    VyDbAuditInfo r(c.fix);
    EXPECT_EQ(vyDbAuditColorIndex(c.index, &r, e.get()), c.kept);
    EXPECT_EQ(r.numErrors(), c.errors);
    EXPECT_EQ(r.numFixes(), c.fixes);
    ASSERT_EQ(int32_t(r.messages().length()), c.lines);
    if (c.lines > 0) {
      EXPECT_EQ(r.messages()[0].value.compare(VyString().format(u"Color index %d", int(c.index))),
                0);
      EXPECT_EQ(r.messages()[0].validation.compare(u"Not 1..255, ByBlock, or ByLayer"), 0);
      EXPECT_EQ(r.messages()[0].defaultValue.compare(u"Set to ByLayer"), 0);
    }
  }
  // A colour is checked only when it is given by index.
  VyDbAuditInfo r(true);
  VyCmColor trueColor;
  trueColor.setRGB(1, 2, 3);
  vyDbAuditColor(trueColor, &r, e.get());
  EXPECT_EQ(r.numErrors(), 0);
  EXPECT_TRUE(trueColor.isByColor());
}

// A normal that had to change is reported through the audit, or to the host without one; a
// unit normal, or an object outside a database, passes silently.
TEST_F(DbEntityFilingTest, CheckedNormalsAreReported) {
  auto db = newDatabase();
  auto o = DbObjTestObject::make();
  const VyDbObjectId id = db->registerObject(o.get());
  struct Case {
    VyGeVector3d normal;
    VyGeVector3d expected;
    const char16_t* value;  // null: silent
    const char16_t* remedy;
  };
  const Case cases[] = {
      {VyGeVector3d(0, 0, 1), VyGeVector3d(0, 0, 1), nullptr, nullptr},
      {VyGeVector3d(0, 0, 2), VyGeVector3d(0, 0, 1), u"Normal direction (0 0 2)", u"Normalized"},
      {VyGeVector3d(0, 3, 4), VyGeVector3d(0, 0.6, 0.8), u"Normal direction (0 3 4)",
       u"Normalized"},
      {VyGeVector3d(0, 0, 0), VyGeVector3d(0, 0, 1), u"Normal direction (0 0 0)",
       u"Set to (0 0 1)"},
  };
  VyDbHostAppServices* host = db->getHostServices();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.normal.x << " " << c.normal.y << " " << c.normal.z);
    for (const bool fixing : {false, true}) {
      VyDbAuditInfo r(fixing);
      const VyGeVector3d n = vyDbCheckNormal(c.normal, &r, id);
      EXPECT_NEAR(n.x, c.expected.x, 1e-12);
      EXPECT_NEAR(n.y, c.expected.y, 1e-12);
      EXPECT_NEAR(n.z, c.expected.z, 1e-12);
      EXPECT_EQ(r.numErrors(), c.value ? 1 : 0);
      EXPECT_EQ(r.numFixes(), c.value && fixing ? 1 : 0);
      ASSERT_EQ(r.messages().length(), c.value ? 1u : 0u);
      if (c.value) {
        EXPECT_EQ(r.messages()[0].value.compare(c.value), 0);
        EXPECT_EQ(r.messages()[0].validation.compare(u"Invalid"), 0);
        EXPECT_EQ(r.messages()[0].defaultValue.compare(c.remedy), 0);
      }
    }
    host->clearWarnings();
    vyDbCheckNormal(c.normal, nullptr, id);
    ASSERT_EQ(host->warnings().length(), c.value ? 1u : 0u);
    if (c.value) {
      const VyString w = host->warnings()[0];
      EXPECT_EQ(w.find(u"("), 0);
      EXPECT_GT(w.find(u"):\n"), 0);
      EXPECT_GT(w.find(c.value), 0);
    }
    VyDbAuditInfo outside(true);
    vyDbCheckNormal(c.normal, &outside, VyDbObjectId());
    EXPECT_EQ(outside.numErrors(), 0);
  }
}

// ---- Round trip through older releases ----

TEST_F(DbEntityFilingTest, OlderSaveCarriesNewerPropertiesInAcadXData) {
  auto db = newDatabase();
  auto mat = DbObjTestObject::make();
  const VyDbObjectId matId = db->registerObject(mat.get());
  auto e = DbEntTestEntity::make();
  db->registerObject(e.get());
  e->setLineWeight(50);
  e->setColor(VyCmEntityColor(200, 100, 50));
  e->setMaterial(matId);
  e->setCastShadows(false);
  e->setVisualStyle(matId, 1);
  e->prepareForOlderSave(0, 21);
  EXPECT_EQ(e->rec()->m_flags & VyDbObjectImpl::kModifiedGraphics, 0u);
  VyUInt8Array items;
  ASSERT_TRUE(e->xDataGroup(VyString(u"ACAD"), items));
  // The block added last stands first.
  VySmartPtr<VyXDataIterator> it = VyXDataIterator::create(VyXDataLayout::kR21, items);
  ASSERT_FALSE(it->atEnd());
  EXPECT_EQ(it->getString().compare(u"RTFaceStyle"), 0);

  // The entity as an "AC1014" file gives it back: index colour, ByLayer lineweight.
  auto back = DbEntTestEntity::make();
  db->registerObject(back.get());
  back->setColorIndex(VyCmEntityColor::lookupAci(200, 100, 50));
  back->setXDataGroup(VyString(u"ACAD"), items);
  EXPECT_EQ(back->restoreRoundTripXData(), 0);
  EXPECT_EQ(back->lineWeight(), 50);
  EXPECT_EQ(back->entityColor().color(), 0xC2C86432u);
  EXPECT_EQ(back->materialId(), matId);
  EXPECT_FALSE(back->castShadows());
  EXPECT_EQ(back->visualStyleId(1), matId);
  EXPECT_FALSE(back->hasXData(VyString(u"ACAD")));
}

TEST_F(DbEntityFilingTest, OlderSaveWritesNothingForOtherKindsOrR12) {
  auto e = DbEntTestEntity::make();
  e->setLineWeight(50);
  e->prepareForOlderSave(1, 21);
  e->prepareForOlderSave(0, 16);
  e->prepareForOlderSave(0, 21, false);
  e->prepareForOlderSave(0, 23); // lineweights are stored from this release on
  EXPECT_FALSE(e->hasXData(VyString(u"ACAD")));
}

TEST_F(DbEntityFilingTest, RestoreLeavesMalformedAndMismatchedBlocks) {
  auto db = newDatabase();
  auto e = DbEntTestEntity::make();
  db->registerObject(e.get());
  VySmartPtr<VyXDataIterator> it = VyXDataIterator::create(VyXDataLayout::kR21);
  auto step = [&] { it->setPosition(it->buffer().length()); };
  it->setString(1000, VyString(u"RTLwPs"));
  step();
  it->setString(1000, VyString(u"not a number"));
  step();
  it->setString(1000, VyString(u"RTTcAl"));
  step();
  it->setInt16(1070, int16_t(0x9200 + 5));
  step();
  it->setInt32(1071, int32_t(0xC2010203u));
  step();
  it->setString(1000, VyString(u"$$NoName$$"));
  step();
  it->setString(1000, VyString(u"RTShadowFlags")); // nothing follows
  step();
  e->setColorIndex(7); // the colour no longer matches index 5
  e->setXDataGroup(VyString(u"ACAD"), it->buffer());
  EXPECT_EQ(e->restoreRoundTripXData(), 2);
  EXPECT_EQ(e->colorIndex(), 7);
  EXPECT_EQ(e->lineWeight(), -1);
  VyUInt8Array left;
  ASSERT_TRUE(e->xDataGroup(VyString(u"ACAD"), left));
  VySmartPtr<VyXDataIterator> rest = VyXDataIterator::create(VyXDataLayout::kR21, left);
  EXPECT_EQ(rest->getString().compare(u"RTLwPs"), 0);
}

// Items of an "ACAD" group built one by one.
class DbEntRtItems {
public:
  DbEntRtItems() : m_it(VyXDataIterator::create(VyXDataLayout::kR21)) {}
  DbEntRtItems& text(int32_t code, const char16_t* value) {
    m_it->setString(code, VyString(value));
    return step();
  }
  DbEntRtItems& int16(int16_t value) {
    m_it->setInt16(1070, value);
    return step();
  }
  DbEntRtItems& int32(uint32_t value) {
    m_it->setInt32(1071, int32_t(value));
    return step();
  }
  DbEntRtItems& handle(const VyDbObjectId& id) {
    m_it->setHandle(1005, id.handle());
    return step();
  }
  const VyUInt8Array& items() const { return m_it->buffer(); }

private:
  DbEntRtItems& step() {
    m_it->setPosition(m_it->buffer().length());
    return *this;
  }
  VySmartPtr<VyXDataIterator> m_it;
};

// The colour word is taken back whenever the stored index still matches the entity's colour,
// whatever the colour kind and flag bits.
TEST_F(DbEntityFilingTest, RestoredTrueColourFollowsTheStoredIndex) {
  struct Case {
    const char* name;
    uint16_t stored;
    uint32_t word;
    const char16_t* text; // null: no text item
    int16_t entityIndex;
    uint32_t expected;
  };
  const Case cases[] = {
      {"plain", 0x9200 + 5, 0xC2010203u, u"$$NoName$$", 5, 0xC2010203u},
      {"no text item", 0x9200 + 5, 0xC2010203u, nullptr, 5, 0xC2010203u},
      {"bit 14 with empty text", 0xD200 + 5, 0xC2040506u, u"", 5, 0xC2040506u},
      {"not a true colour word", 5, 0xC3000009u, nullptr, 5, 0xC3000009u},
      {"index no longer matches", 0x9200 + 5, 0xC2010203u, nullptr, 7, 0xC3000007u},
  };
  auto db = newDatabase();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto e = DbEntTestEntity::make();
    db->registerObject(e.get());
    e->setColorIndex(c.entityIndex);
    DbEntRtItems items;
    items.text(1000, u"RTTcAl").int16(int16_t(c.stored)).int32(c.word);
    if (c.text)
      items.text(1000, c.text);
    e->setXDataGroup(VyString(u"ACAD"), items.items());
    EXPECT_EQ(e->restoreRoundTripXData(), 0);
    EXPECT_EQ(e->entityColor().color(), c.expected);
    EXPECT_FALSE(e->hasXData(VyString(u"ACAD")));
  }
}

// A block in the wrong form stays and is reported to the host with "Invalid ResBuf" and the
// entity; the blocks after it are still taken.
TEST_F(DbEntityFilingTest, MalformedRoundTripBlocksWarnWithInvalidResBuf) {
  auto db = newDatabase();
  VyDbHostAppServices* host = db->getHostServices();
  auto e = DbEntTestEntity::make();
  const VyDbObjectId id = db->registerObject(e.get());
  DbEntRtItems items;
  items.text(1000, u"RTTcAl").int16(0x9200 + 5).text(1000, u"no colour word");
  items.text(1000, u"RTMaterial").int16(3);
  items.text(1000, u"RTShadowFlags").int16(2);
  e->setXDataGroup(VyString(u"ACAD"), items.items());
  host->clearWarnings();
  EXPECT_EQ(e->restoreRoundTripXData(), 2);
  EXPECT_FALSE(e->castShadows());
  VyDbHostAppServices expected;
  expected.warning(eInvalidResBuf, id);
  ASSERT_EQ(host->warnings().length(), 2u);
  EXPECT_EQ(host->warnings()[0].compare(expected.warnings()[0]), 0);
  EXPECT_EQ(host->warnings()[1].compare(expected.warnings()[0]), 0);
  VyUInt8Array left;
  ASSERT_TRUE(e->xDataGroup(VyString(u"ACAD"), left));
  EXPECT_EQ(VyXDataIterator::create(VyXDataLayout::kR21, left)->getString().compare(u"RTTcAl"),
            0);
}

// The bounds block of an older file names the entity's reactors; a hatch keeps the block to read
// it itself.
TEST_F(DbEntityFilingTest, RestoredBoundsBlockBecomesPersistentReactors) {
  auto db = newDatabase();
  auto a = DbObjTestObject::make();
  auto b = DbObjTestObject::make();
  const VyDbObjectId aId = db->registerObject(a.get());
  const VyDbObjectId bId = db->registerObject(b.get());
  for (const bool hatch : {false, true}) {
    SCOPED_TRACE(hatch ? "hatch" : "other entity");
    auto e = DbEntTestEntity::make();
    db->registerObject(e.get());
    DbEntRtItems items;
    if (hatch)
      items.text(1000, u"HATCH");
    items.text(1000, u"ASC_BOUNDS").int16(2).handle(aId).int16(9).handle(bId).text(1002, u"}");
    items.text(1000, u"RTShadowFlags").int16(1);
    e->setXDataGroup(VyString(u"ACAD"), items.items());
    EXPECT_EQ(e->restoreRoundTripXData(), 0);
    EXPECT_FALSE(e->receiveShadows());
    EXPECT_EQ(e->hasPersistentReactor(aId), !hatch);
    EXPECT_EQ(e->hasPersistentReactor(bId), !hatch);
    VyUInt8Array left;
    EXPECT_EQ(e->xDataGroup(VyString(u"ACAD"), left) && !left.isEmpty(), hatch);
  }
}

// An annotative entity counts in its database while it is not erased.
TEST_F(DbEntityFilingTest, AnnotativeEntityCountsWhileNotErased) {
  auto db = newDatabase();
  auto e = DbEntTestEntity::make();
  db->registerObject(e.get());
  auto* sub = new VyDbContextDataSubManager(VyString(u"ACDB_ANNOTATIONSCALES"));
  ASSERT_EQ(e->rec()->createContextDataManager()->addSubManager(sub), eOk);
  sub->appendEntry(VyDbObjectId(),
                   VySmartPtr<VyDbAnnotScaleObjectContextData>(
                       new VyDbAnnotScaleObjectContextData(), kVyRxObjAttach)
                       .get());
  // Context data alone do not make the entity annotative.
  e->rec()->restoreAfterOlderLoad(e.get(), 0, 21);
  EXPECT_EQ(db->annotativeObjectCount(), 0u);
  e->setXDataGroup(VyString(u"AcadAnnotative"), DbEntRtItems()
                                                    .text(1000, u"AnnotativeData")
                                                    .text(1002, u"{")
                                                    .int16(1)
                                                    .int16(1)
                                                    .text(1002, u"}")
                                                    .items());
  ASSERT_TRUE(e->rec()->isAnnotative(e.get()));
  e->rec()->restoreAfterOlderLoad(e.get(), 0, 21);
  EXPECT_EQ(db->annotativeObjectCount(), 1u);
  EXPECT_EQ(db->getANNOTATIVEDWG(), 1);
  // A change that was recorded keeps the erased entity, so it can come back.
  e->rec()->m_flags |= VyDbObjectImpl::kModificationRecorded;
  e->erase();
  EXPECT_EQ(db->annotativeObjectCount(), 0u);
  EXPECT_EQ(db->getANNOTATIVEDWG(), 0);
  e->erase(false);
  EXPECT_EQ(db->annotativeObjectCount(), 1u);
}

// The list links belong to the identity: the object that takes an entity's id takes its links,
// and two entities that exchange ids exchange links.
TEST_F(DbEntityFilingTest, ListLinksGoWithTheIdentity) {
  auto db = newDatabase();
  auto a = DbObjTestObject::make();
  auto b = DbObjTestObject::make();
  const VyDbObjectId aId = db->registerObject(a.get());
  const VyDbObjectId bId = db->registerObject(b.get());
  auto old = DbEntTestEntity::make();
  const VyDbObjectId oldId = db->registerObject(old.get());
  old->rec()->setLinks(aId, bId);
  auto fresh = DbEntTestEntity::make();
  fresh->rec()->setLinks(bId, bId);
  old->transferIdentityTo(fresh.get(), false, false);
  ASSERT_EQ(fresh->objectId(), oldId);
  EXPECT_EQ(vyDbPrevLinkOf(fresh.get()), aId);
  EXPECT_EQ(vyDbNextLinkOf(fresh.get()), bId);
  EXPECT_TRUE(old->rec()->hasNoLinks());

  auto other = DbEntTestEntity::make();
  const VyDbObjectId otherId = db->registerObject(other.get());
  other->rec()->setLinks(bId, aId);
  fresh->exchangeIdWith(otherId, false, false);
  EXPECT_EQ(vyDbPrevLinkOf(fresh.get()), bId);
  EXPECT_EQ(vyDbNextLinkOf(fresh.get()), aId);
  EXPECT_EQ(vyDbPrevLinkOf(other.get()), aId);
  EXPECT_EQ(vyDbNextLinkOf(other.get()), bId);
}

// Entity modes 1 0 and 0 1 imply the owner: no owner field follows.
TEST_F(DbEntityFilingTest, ImpliedOwnerModesHaveNoOwnerField) {
  for (const bool modelSpace : {true, false}) {
    DbEntTestStream out(21, kVyDbFileFiler);
    out.openWrite();
    out.writeBool(modelSpace);
    out.writeBool(!modelSpace);
    out.writeInt32(0);                        // reactors
    out.writeHardOwnershipId(VyDbObjectId()); // extension dictionary
    out.writeHardPointerId(VyDbObjectId());   // layer
    out.writeBool(true);                      // linetype ByLayer
    out.writeInt32(0);
    out.writeInt32(0);
    out.writeInt16(3);
    out.writeDouble(4.0);
    out.writeInt16(1);
    DbEntTestStream in(21, kVyDbFileFiler);
    in.openReadBytes(out.closeWrite());
    auto e = DbEntTestEntity::make();
    EXPECT_EQ(e->readDwgFields(&in), eOk);
    EXPECT_EQ(e->colorIndex(), 3);
    EXPECT_DOUBLE_EQ(e->linetypeScale(), 4.0);
    EXPECT_EQ(e->visibility(), kVyDbInvisible);
    EXPECT_LT(in.sizeInBits() - in.bitPosition(), 8u);
  }
}

TEST_F(DbEntityFilingTest, CheckNormalGivesUnitVectors) {
  struct Case {
    VyGeVector3d in, out;
    bool repaired;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {{0, 0, 1}, {0, 0, 1}, false},
      {{0.6, 0.8, 0}, {0.6, 0.8, 0}, false},
      {{0, 3, 4}, {0, 0.6, 0.8}, true},
      {{1e300, 1e300, 0}, {std::sqrt(0.5), std::sqrt(0.5), 0}, true},
      {{0, 0, 0}, {0, 0, 1}, true},
      {{1e-9, 0, 0}, {0, 0, 1}, true},
      {{inf, 0, 0}, {0, 0, 1}, true},
  };
  for (const Case& c : cases) {
    bool repaired = !c.repaired;
    const VyGeVector3d n = vyDbCheckNormal(c.in, &repaired);
    EXPECT_EQ(repaired, c.repaired);
    EXPECT_NEAR(n.x, c.out.x, 1e-12);
    EXPECT_NEAR(n.y, c.out.y, 1e-12);
    EXPECT_NEAR(n.z, c.out.z, 1e-12);
  }
  auto e = DbEntTestEntity::make();
  EXPECT_TRUE(vyDbNextLinkOf(e.get()).isNull());
  EXPECT_TRUE(vyDbPrevLinkOf(nullptr).isNull());
}
