// The material's DWG and DXF fields, the forms of its value records, damaged input, and the
// steps around saves and loads.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/dictionaries/VyDbXrecord.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/styles/VyDbMaterialFiling.h"
#include "kit/database/styles/VyDbMaterialImpl.h"
#include "kit/database/tables/VyDbRoundTripXrecord.h"
#include "kit/runtime/VyGiVariant.h"
#include "tests/kit/database/DbMaterialTestSupport.h"

namespace {

class DbMaterialFilingTest : public DbMaterialTestBase {
protected:
  // A resident material made by the callback, left closed.
  template <class F> VyDbObjectId addMaterial(F fill) {
    VySmartPtr<VyDbMaterial> m = newMaterial();
    fill(m.get());
    return m_db->registerObject(m.get());
  }
  VyArray<uint8_t> writeDwg(const VyDbObjectId& id, VyDbFilerKind kind, int32_t version) {
    VySmartPtr<VyDbMaterial> m = openMaterial(id, kVyDbForRead);
    DbFilingTestStream st;
    st.m_db = m_db.get();
    st.m_kind = kind;
    st.m_version = version;
    st.openWrite();
    m->writeDwgFields(&st);
    return st.closeWrite();
  }
  // A new resident material read from the bytes, left open for write.
  VySmartPtr<VyDbMaterial> readDwg(const VyArray<uint8_t>& bytes, VyDbFilerKind kind,
                                   int32_t version, VyResult* result = nullptr) {
    const VyDbObjectId id = addMaterial([](VyDbMaterial*) {});
    VySmartPtr<VyDbMaterial> m = openMaterial(id, kVyDbForWrite);
    DbFilingTestStream st;
    st.m_db = m_db.get();
    st.m_kind = kind;
    st.m_version = version;
    st.openReadBytes(bytes);
    const VyResult r = m->readDwgFields(&st);
    if (result)
      *result = r;
    return m;
  }
  static DbDxfRecorder writeDxf(const VyDbMaterial* m, int32_t version,
                                VyDbFilerKind kind = kVyDbFileFiler) {
    DbDxfRecorder rec(version, kind);
    m->writeDxfFields(&rec);
    return rec;
  }
  // The groups after the object base's, up to the end.
  static std::vector<int32_t> ownCodes(const DbDxfRecorder& rec) {
    std::vector<int32_t> codes;
    bool own = false;
    for (const DbDxfRecItem& i : rec.items) {
      if (i.code == 100 && i.text.compare(u"AcDbMaterial") == 0)
        own = true;
      if (own)
        codes.push_back(i.code);
    }
    return codes;
  }
  static size_t countCode(const DbDxfRecorder& rec, int32_t code) {
    size_t n = 0;
    for (const DbDxfRecItem& i : rec.items)
      n += i.code == code;
    return n;
  }
  // A new material read from the recorder's groups (played back from the start).
  static VySmartPtr<VyDbMaterial> readDxf(DbDxfRecorder& rec, VyResult* result = nullptr) {
    VySmartPtr<VyDbMaterial> m = newMaterial();
    rec.readIndex = 0;
    const VyResult r = m->readDxfFields(&rec);
    if (result)
      *result = r;
    return m;
  }
  // A recorder holding only the material's own groups, as a damaged file would give them.
  static DbDxfRecorder ownGroups(int32_t version) {
    DbDxfRecorder rec(version);
    rec.add(100).text = VyString(u"AcDbMaterial");
    rec.add(1).text = VyString(u"Damaged");
    return rec;
  }
};

// ---- Extension records of older versions ----

class DbMaterialOlderTest : public DbMaterialFilingTest {
protected:
  void SetUp() override {
    DbMaterialFilingTest::SetUp();
    VyDbXrecord::rxInit();
    VyDbXrecordIterator::rxInit();
  }
  void TearDown() override {
    VyDbXrecordIterator::rxUninit();
    VyDbXrecord::rxUninit();
    DbMaterialFilingTest::TearDown();
  }
  // A material with a wood texture on the specular channel, unequal diffuse tilings and the
  // advanced properties set.
  VyDbObjectId addRichMaterial() {
    return addMaterial([](VyDbMaterial* m) {
      VyDbMaterialImpl* d = m->materialImpl();
      d->m_current[VyDbMaterial::kSpecular] = proceduralMap(wood(0.1, 0.2, 0.3).get());
      d->m_current[VyDbMaterial::kDiffuse].mapper().uTiling = 2;
      d->m_current[VyDbMaterial::kDiffuse].mapper().vTiling = 3;
      d->m_bAdvanced = true;
      d->m_luminance = 42.0;
      d->m_translucence = 0.25;
    });
  }
  // What an older file gives back: default maps and fields.
  void loadAsOlderFile(const VyDbObjectId& id, int32_t version) {
    VySmartPtr<VyDbMaterial> m = openMaterial(id, kVyDbForWrite);
    VyDbMaterialImpl* d = m->materialImpl();
    for (int32_t ch = 0; ch < VyDbMaterial::kChannelCount; ++ch) {
      d->m_stored[ch] = VyGiTextureMap();
      d->m_current[ch] = VyGiTextureMap();
    }
    d->m_bAdvanced = false;
    d->m_luminance = 0.0;
    d->m_translucence = 0.0;
    d->restoreAfterOlderLoad(m.get(), 0, version);
  }
};

TEST_F(DbMaterialOlderTest, ExtensionRecordsCarryWhatTheFieldsCannot) {
  const struct {
    int32_t version;
    bool roundTrip;
  } cases[] = {{27, true}, {23, true}, {23, false}};
  for (const auto& c : cases) {
    m_db->getHostServices()->setSaveRoundTrip(c.roundTrip);
    const VyDbObjectId id = addRichMaterial();
    {
      VySmartPtr<VyDbMaterial> m = openMaterial(id, kVyDbForWrite);
      m->materialImpl()->prepareForOlderSave(m.get(), 0, c.version);
      EXPECT_FALSE(vyDbRtOpenXrecord(m.get(), VyString(u"SPECULAR"), false).isNull());
      EXPECT_FALSE(vyDbRtOpenXrecord(m.get(), VyString(u"DIFFUSETILE"), false).isNull());
      EXPECT_FALSE(vyDbRtOpenXrecord(m.get(), VyString(u"ADVMATERIAL"), false).isNull());
      const bool section = c.roundTrip && vyDwgAtMost(c.version, VyDwgRelease::k2004);
      EXPECT_EQ(vyDbRtOpenXrecord(m.get(), VyString(kVyDbRoundTripKey), false).isNull(), !section)
          << c.version;
    }
    loadAsOlderFile(id, c.version);
    VySmartPtr<VyDbMaterial> m = openMaterial(id, kVyDbForRead);
    const VyDbMaterialImpl* d = m->materialImpl();
    const VyGiWoodTexture* back =
        VyGiWoodTexture::cast(d->m_current[VyDbMaterial::kSpecular].texture().get());
    ASSERT_NE(back, nullptr) << c.version;
    EXPECT_EQ(back->param3(), 0.3);
    EXPECT_EQ(d->m_current[VyDbMaterial::kSpecular].source(), VyGiTextureMap::kProcedural);
    EXPECT_EQ(d->m_current[VyDbMaterial::kDiffuse].mapper().uTiling, 2);
    EXPECT_EQ(d->m_current[VyDbMaterial::kDiffuse].mapper().vTiling, 3);
    EXPECT_TRUE(d->m_bAdvanced);
    EXPECT_EQ(d->m_luminance, 42.0);
    EXPECT_EQ(d->m_translucence,
              c.roundTrip && vyDwgAtMost(c.version, VyDwgRelease::k2004) ? 0.25 : 0.0)
        << c.version;
    // Every record was taken back.
    const VyDbObjectId dict = m->getExtensionDictionaryId();
    EXPECT_TRUE(dict.isNull() || dict.isErased()) << c.version;
  }
}

TEST_F(DbMaterialOlderTest, TextureItemsBeforeTheirTypeAreRefused) {
  const VyDbObjectId id = addMaterial([](VyDbMaterial*) {});
  VySmartPtr<VyDbMaterial> m = openMaterial(id, kVyDbForWrite);
  VyDbRoundTripItems items;
  items.append(vyDbRtText(300, VyString(u"Container")));
  items.append(vyDbRtInt(77, 2));
  items.append(vyDbRtReal(142, 1.0)); // a wood parameter before 277
  vyDbRtWriteXrecord(m.get(), VyString(u"SPECULAR"), items);
  EXPECT_EQ(dbObjTestErrorCode([&] { m->materialImpl()->restoreAfterOlderLoad(m.get(), 0, 27); }),
            eNullObjectPointer);
}

} // namespace

TEST_F(DbMaterialFilingTest, NewMaterialDxfCarriesOnlyWhatDiffersFromDefaults) {
  VySmartPtr<VyDbMaterial> m = newMaterial();
  m->setName(VyString(u"Plain"));
  DbDxfRecorder current = writeDxf(m.get(), 27);
  EXPECT_EQ(ownCodes(current), (std::vector<int32_t>{100, 1, 72, 94}));
  EXPECT_EQ(current.find(72)->integer, 1);
  EXPECT_EQ(current.find(94)->integer, 127);
  DbDxfRecorder older = writeDxf(m.get(), 25);
  EXPECT_EQ(ownCodes(older), (std::vector<int32_t>{100, 1}));
}

TEST_F(DbMaterialFilingTest, DxfRoundTripKeepsFieldsAndWindowsFileNames) {
  VySmartPtr<VyDbMaterial> m = newMaterial();
  m->setName(VyString(u"Brick"));
  m->setDescription(VyString(u"Red brick"));
  VyGiMaterialColor own;
  own.setMethod(1);
  own.setFactor(0.75);
  own.setColor(VyCmEntityColor(200, 50, 20));
  VyGiTextureMap map;
  map.setFileName(VyString(u"C:\\Textures\\Brick Wall.JPG"));
  map.setBlendFactor(0.4);
  map.mapper().projection = 2;
  map.mapper().autoTransform = 4;
  map.mapper().transform[0][3] = 5.0;
  m->setDiffuse(own, map);
  m->setSpecular(own, VyGiTextureMap(), 0.9);
  m->setOpacity(0.25, VyGiTextureMap());
  m->setRefraction(1.5, VyGiTextureMap());
  m->setTranslucence(0.1);
  m->setSelfIllumination(0.2);
  m->setReflectivity(0.3);
  m->setIlluminationModel(VyDbMaterial::kMetalShader);
  m->setMode(VyDbMaterial::kAdvanced);
  DbDxfRecorder rec = writeDxf(m.get(), 33);
  EXPECT_EQ(countCode(rec, 43), 16u);
  VySmartPtr<VyDbMaterial> back = readDxf(rec);
  back->materialImpl()->takeStoredMaps();
  EXPECT_EQ(back->name().compare(u"Brick"), 0);
  EXPECT_EQ(back->description().compare(u"Red brick"), 0);
  VyGiMaterialColor color;
  VyGiTextureMap mapBack;
  back->diffuse(color, mapBack);
  EXPECT_EQ(color, own);
  EXPECT_EQ(mapBack.fileName().compare(u"C:\\Textures\\Brick Wall.JPG"), 0);
  EXPECT_EQ(mapBack.blendFactor(), 0.4);
  EXPECT_TRUE(vyGiMapperEquals(mapBack.mapper(), map.mapper()));
  double value = 0.0;
  back->specular(color, mapBack, value);
  EXPECT_EQ(value, 0.9);
  back->opacity(value, mapBack);
  EXPECT_EQ(value, 0.25);
  back->refraction(value, mapBack);
  EXPECT_EQ(value, 1.5);
  EXPECT_EQ(back->translucence(), 0.1);
  EXPECT_EQ(back->selfIllumination(), 0.2);
  EXPECT_EQ(back->reflectivity(), 0.3);
  EXPECT_EQ(back->illuminationModel(), VyDbMaterial::kMetalShader);
  EXPECT_EQ(back->mode(), VyDbMaterial::kAdvanced);
}

TEST_F(DbMaterialFilingTest, DxfTilingTravelsWholeOnlyThroughInMemoryFilers) {
  struct Case {
    VyDbFilerKind kind;
    int32_t u, v, expectU, expectV;
  };
  const Case cases[] = {{kVyDbFileFiler, 2, 3, 2, 2},
                        {kVyDbCopyFiler, 2, 3, 2, 3},
                        {kVyDbUndoFiler, 3, 3, 3, 3},
                        {kVyDbCopyFiler, 1, 4, 1, 4}};
  for (const Case& c : cases) {
    VySmartPtr<VyDbMaterial> m = newMaterial();
    VyGiTextureMap map;
    map.mapper().uTiling = c.u;
    map.mapper().vTiling = c.v;
    m->setBump(map);
    DbDxfRecorder rec = writeDxf(m.get(), 33, c.kind);
    VySmartPtr<VyDbMaterial> back = readDxf(rec);
    const VyGiTextureMap& stored = back->materialImpl()->m_stored[VyDbMaterial::kBump];
    EXPECT_EQ(stored.mapper().uTiling, c.expectU) << c.kind << " " << c.u << "," << c.v;
    EXPECT_EQ(stored.mapper().vTiling, c.expectV) << c.kind << " " << c.u << "," << c.v;
  }
}

TEST_F(DbMaterialFilingTest, DxfMatrixRunBrokenByAnotherCodeGivesIdentity) {
  DbDxfRecorder rec = ownGroups(33);
  for (int i = 0; i < 5; ++i)
    rec.add(43).real = 2.0;
  rec.add(44).real = 0.7; // breaks the run and is still read
  VySmartPtr<VyDbMaterial> m = readDxf(rec);
  const VyDbMaterialImpl* d = m->materialImpl();
  EXPECT_TRUE(vyGiMapperIsIdentity(d->m_stored[VyDbMaterial::kDiffuse].mapper()));
  EXPECT_EQ(d->m_gloss, 0.7);
}

TEST_F(DbMaterialFilingTest, MarbleParameterSharesItsCodeWithTheSecondColourFactor) {
  VySmartPtr<VyDbMaterial> m = newMaterial();
  VySmartPtr<VyGiMarbleTexture> t = marble(0.25, 0.5);
  VyGiMaterialColor c2;
  c2.setFactor(0.6);
  t->setColor2(c2);
  m->setDiffuse(VyGiMaterialColor(), proceduralMap(t.get()));
  DbDxfRecorder rec = writeDxf(m.get(), 33);
  EXPECT_EQ(countCode(rec, 466), 2u);
  VySmartPtr<VyDbMaterial> back = readDxf(rec);
  const VyGiMarbleTexture* read = VyGiMarbleTexture::cast(
      back->materialImpl()->m_stored[VyDbMaterial::kDiffuse].texture().get());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->color2().factor(), 0.6);
  EXPECT_EQ(read->param1(), 0.25);
  EXPECT_EQ(read->param2(), 0.5);
}

TEST_F(DbMaterialFilingTest, WoodColourGroupsAreWrittenWholeAndReadBackExactly) {
  VySmartPtr<VyDbMaterial> m = newMaterial();
  VySmartPtr<VyGiWoodTexture> t = wood(0.0, 1.5, 0.0);
  VyGiMaterialColor c1;
  c1.setMethod(0);
  c1.setFactor(0.0);
  c1.setColor(VyCmEntityColor(1, 2, 3));
  t->setColor1(c1);
  m->setDiffuse(VyGiMaterialColor(), proceduralMap(t.get()));
  DbDxfRecorder rec = writeDxf(m.get(), 33);
  ASSERT_NE(rec.find(278), nullptr);
  EXPECT_EQ(rec.find(460)->real, 0.0);
  EXPECT_EQ(uint32_t(rec.find(95)->integer), 0xC2010203u);
  EXPECT_EQ(rec.find(462), nullptr); // parameters at 0.0 are left out
  VySmartPtr<VyDbMaterial> back = readDxf(rec);
  const VyGiWoodTexture* read =
      VyGiWoodTexture::cast(back->materialImpl()->m_stored[VyDbMaterial::kDiffuse].texture().get());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->color1(), c1);
  EXPECT_EQ(read->param2(), 1.5);
  // Release-18 files have no place for the diffuse texture groups.
  EXPECT_EQ(writeDxf(m.get(), 25).find(277), nullptr);
}

TEST_F(DbMaterialFilingTest, DamagedTextureGroupsAreSkippedAndTheRestIsRead) {
  struct Case {
    const char* what;
    std::vector<int32_t> codes; // groups inserted before 44
  };
  const Case cases[] = {
      {"wood colour before the texture", {278, 460, 95}},
      {"marble colour before the texture", {281, 466, 98}},
      {"wood parameter before the texture", {462, 463}},
  };
  for (const Case& c : cases) {
    DbDxfRecorder rec = ownGroups(33);
    for (int32_t code : c.codes)
      rec.add(code).integer = 1;
    rec.add(44).real = 0.7;
    VyResult r = eNotImplementedYet;
    VySmartPtr<VyDbMaterial> m = readDxf(rec, &r);
    EXPECT_EQ(r, eOk) << c.what;
    EXPECT_EQ(m->materialImpl()->m_gloss, 0.7) << c.what;
    EXPECT_EQ(m->materialImpl()->m_name.compare(u"Damaged"), 0) << c.what;
  }
  // A marble group on a wood texture is passed over and leaves the wood as it was.
  DbDxfRecorder rec = ownGroups(33);
  rec.add(277).integer = 0;
  rec.add(280).integer = 1;
  rec.add(465).real = 0.5;
  rec.add(97).integer = 0xC2FFFFFF;
  rec.add(462).real = 4.0;
  VySmartPtr<VyDbMaterial> m = readDxf(rec);
  const VyGiWoodTexture* w =
      VyGiWoodTexture::cast(m->materialImpl()->m_stored[VyDbMaterial::kDiffuse].texture().get());
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->color1(), VyGiMaterialColor());
  EXPECT_EQ(w->param1(), 4.0);
}

TEST_F(DbMaterialFilingTest, BadColourWordsBecomeByLayerAndTheHostIsTold) {
  vyDbDefaultHostServices()->clearWarnings();
  DbDxfRecorder rec = ownGroups(33);
  rec.add(70).integer = 1;
  rec.add(90).integer = 0x12345678; // method byte 0x12 is no method
  rec.add(71).integer = 1;
  rec.add(91).integer = int64_t(0xC3000005);
  VyResult r = eNotImplementedYet;
  VySmartPtr<VyDbMaterial> m = readDxf(rec, &r);
  EXPECT_EQ(r, eOk);
  EXPECT_EQ(m->materialImpl()->m_ambient.color().color(), 0xC0000000u);
  EXPECT_EQ(m->materialImpl()->m_diffuse.color().color(), 0xC3000005u);
  EXPECT_EQ(vyDbDefaultHostServices()->warnings().length(), 1u);
  vyDbDefaultHostServices()->clearWarnings();

  // The same in DWG.
  VyGiMaterialColor own;
  own.setMethod(1);
  DbFilingTestStream st;
  st.openWrite();
  st.writeUInt8(1);
  st.writeDouble(0.5);
  st.writeInt32(int32_t(0xFF000001));
  VyArray<uint8_t> bytes = st.closeWrite();
  DbFilingTestStream in;
  in.openReadBytes(bytes);
  vyDbReadMaterialColorDwg(&in, own);
  EXPECT_EQ(own.color().color(), 0xC0000000u);
  EXPECT_EQ(own.factor(), 0.5);
  vyDbDefaultHostServices()->clearWarnings();
}

TEST_F(DbMaterialFilingTest, NonFiniteDxfValuesFallBackToDefaults) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  DbDxfRecorder rec = ownGroups(33);
  rec.add(44).real = nan;
  rec.add(140).real = inf;
  rec.add(42).real = -inf;
  rec.add(148).real = nan;
  for (int i = 0; i < 16; ++i)
    rec.add(47).real = i == 5 ? nan : 2.0;
  VySmartPtr<VyDbMaterial> m = readDxf(rec);
  const VyDbMaterialImpl* d = m->materialImpl();
  EXPECT_EQ(d->m_gloss, 0.5);
  EXPECT_EQ(d->m_opacity, 1.0);
  EXPECT_EQ(d->m_stored[VyDbMaterial::kDiffuse].blendFactor(), 1.0);
  EXPECT_EQ(d->m_translucence, 0.0);
  EXPECT_TRUE(vyGiMapperIsIdentity(d->m_stored[VyDbMaterial::kSpecular].mapper()));
}

TEST_F(DbMaterialFilingTest, InMemoryDxfCarriesTexturesOnEveryChannelAndAdvancedBlock) {
  VySmartPtr<VyDbMaterial> m = newMaterial();
  VySmartPtr<VyGiGenericTexture> generic = VyGiGenericTexture::createObject();
  VySmartPtr<VyGiVariant> def = VyGiVariant::createObject();
  def->setElem(VyString(u"scale"), *VyGiVariant::createObject(2.5));
  def->setElem(VyString(u"name"), *VyGiVariant::createObject(u"checker"));
  generic->setDefinition(*def);
  VySmartPtr<VyGiMarbleTexture> mt = marble(0.1, 0.2);
  m->setReflection(proceduralMap(generic.get()));
  m->setOpacity(0.5, proceduralMap(mt.get()));
  m->setLuminance(7.0);
  m->setTwoSided(false);
  DbDxfRecorder rec = writeDxf(m.get(), 33, kVyDbCopyFiler);
  VySmartPtr<VyDbMaterial> back = newMaterial();
  rec.readIndex = 0;
  ASSERT_EQ(back->readDxfFields(&rec), eOk);
  VyGiTextureMap map;
  back->reflection(map);
  const VyGiGenericTexture* g = VyGiGenericTexture::cast(map.texture().get());
  ASSERT_NE(g, nullptr);
  VySmartPtr<VyGiVariant> defBack;
  g->definition(defBack);
  EXPECT_TRUE(*defBack == *def);
  double opacity = 0.0;
  back->opacity(opacity, map);
  const VyGiMarbleTexture* mb = VyGiMarbleTexture::cast(map.texture().get());
  ASSERT_NE(mb, nullptr);
  EXPECT_EQ(mb->param2(), 0.2);
  EXPECT_EQ(back->luminance(), 7.0);
  EXPECT_FALSE(back->twoSided());
  EXPECT_TRUE(back->hasAdvancedProperties());
}

TEST_F(DbMaterialFilingTest, InMemoryTextureForAChannelOutsideTheSixIsDropped) {
  DbDxfRecorder rec(33, kVyDbCopyFiler);
  rec.add(100).text = VyString(u"AcDbMaterial");
  rec.add(292).integer = 1;
  rec.add(277).integer = 9;
  rec.add(277).integer = 1;
  for (int32_t code : {280, 465, 97, 281, 466, 98})
    rec.add(code).integer = 0;
  rec.add(44).real = 0.6;
  VyResult r = eNotImplementedYet;
  VySmartPtr<VyDbMaterial> m = readDxf(rec, &r);
  EXPECT_EQ(r, eOk);
  for (const VyGiTextureMap& map : m->materialImpl()->m_stored)
    EXPECT_FALSE(map.texture());
  EXPECT_EQ(m->materialImpl()->m_gloss, 0.6);
}

TEST_F(DbMaterialFilingTest, DwgRoundTripThroughAnInMemoryFilerKeepsEverything) {
  VySmartPtr<VyGiGenericTexture> generic = VyGiGenericTexture::createObject();
  VySmartPtr<VyGiVariant> def = VyGiVariant::createObject();
  VySmartPtr<VyGiVariant> inner = VyGiVariant::createObject();
  inner->setElem(VyString(u"on"), *VyGiVariant::createObject(true));
  inner->setElem(VyString(u"colour"), *VyGiVariant::createObject(VyCmEntityColor(1, 2, 3)));
  def->setElem(VyString(u"inner"), *inner);
  def->setElem(VyString(u"count"), *VyGiVariant::createObject(int32_t(12)));
  generic->setDefinition(*def);
  const VyDbObjectId id = addMaterial([&](VyDbMaterial* m) {
    for (int32_t ch = 0; ch < VyDbMaterial::kChannelCount; ++ch) {
      VyGiTextureMap map = proceduralMap(generic.get());
      map.mapper().uTiling = 2;
      map.mapper().vTiling = 5;
      VyDbMaterialImpl* d = m->materialImpl();
      d->m_current[ch] = map;
    }
    m->setLuminance(9.0);
    m->setFinalGather(1);
  });
  VySmartPtr<VyDbMaterial> back = readDwg(writeDwg(id, kVyDbUndoFiler, 33), kVyDbUndoFiler, 33);
  for (int32_t ch = 0; ch < VyDbMaterial::kChannelCount; ++ch) {
    const VyGiTextureMap& map = back->materialImpl()->m_current[ch];
    EXPECT_EQ(map.source(), VyGiTextureMap::kProcedural) << ch;
    EXPECT_EQ(map.mapper().vTiling, 5) << ch;
    const VyGiGenericTexture* g = VyGiGenericTexture::cast(map.texture().get());
    ASSERT_NE(g, nullptr) << ch;
    VySmartPtr<VyGiVariant> defBack;
    g->definition(defBack);
    EXPECT_TRUE(*defBack == *def) << ch;
  }
  EXPECT_EQ(back->luminance(), 9.0);
  EXPECT_EQ(back->finalGather(), 1);
  EXPECT_TRUE(back->hasAdvancedProperties());
}

TEST_F(DbMaterialFilingTest, DwgFileFormsByVersion) {
  const VyDbObjectId id = addMaterial([](VyDbMaterial* m) {
    m->setName(VyString(u"Old"));
    m->setTranslucence(0.4);
    m->setChannelFlags(3);
    VyGiTextureMap map;
    map.setFileName(VyString(u"D:\\maps\\a.tga"));
    map.mapper().uTiling = 2;
    map.mapper().vTiling = 3;
    m->setSpecular(VyGiMaterialColor(), map, 0.2);
    m->setLuminance(5.0);
  });
  struct Case {
    int32_t version;
    double translucence;
    int32_t flags;
  };
  for (const Case& c : {Case{25, 0.0, 0x7F}, Case{27, 0.4, 3}}) {
    VyResult r = eNotImplementedYet;
    VySmartPtr<VyDbMaterial> back =
        readDwg(writeDwg(id, kVyDbFileFiler, c.version), kVyDbFileFiler, c.version, &r);
    ASSERT_EQ(r, eOk);
    const VyDbMaterialImpl* d = back->materialImpl();
    EXPECT_EQ(d->m_name.compare(u"Old"), 0);
    EXPECT_EQ(d->m_translucence, c.translucence) << c.version;
    EXPECT_EQ(d->m_channelFlags, c.flags) << c.version;
    EXPECT_EQ(d->m_gloss, 0.2);
    const VyGiTextureMap& specular = d->m_stored[VyDbMaterial::kSpecular];
    EXPECT_EQ(specular.fileName().compare(u"D:\\maps\\a.tga"), 0);
    EXPECT_EQ(specular.mapper().vTiling, 2); // files do not carry v
    EXPECT_FALSE(d->m_bAdvanced);            // nor the advanced block
  }
}

TEST_F(DbMaterialFilingTest, TruncatedDwgFailsWithObjectImproperlyRead) {
  const VyDbObjectId id = addMaterial([](VyDbMaterial* m) { m->setName(VyString(u"Cut")); });
  VyArray<uint8_t> bytes = writeDwg(id, kVyDbFileFiler, 33);
  for (uint32_t keep : {bytes.length() / 2, bytes.length() - 4}) {
    VyArray<uint8_t> cut;
    for (uint32_t i = 0; i < keep; ++i)
      cut.append(bytes[i]);
    EXPECT_EQ(dbObjTestErrorCode([&] { readDwg(cut, kVyDbFileFiler, 33); }), eObjectImproperlyRead)
        << keep;
  }
}

TEST_F(DbMaterialFilingTest, DamagedVariantTreesAreRefused) {
  // A negative element count.
  {
    DbFilingTestStream st;
    st.m_kind = kVyDbCopyFiler;
    st.openWrite();
    st.writeInt16(VyGiVariant::kTable);
    st.writeInt16(-3);
    VyArray<uint8_t> bytes = st.closeWrite();
    DbFilingTestStream in;
    in.m_kind = kVyDbCopyFiler;
    in.openReadBytes(bytes);
    VySmartPtr<VyGiVariant> v = VyGiVariant::createObject();
    EXPECT_EQ(dbObjTestErrorCode([&] { vyDbReadVariantDwg(&in, *v); }), eObjectImproperlyRead);
  }
  // A count far beyond the data ends at the end of the data.
  {
    DbFilingTestStream st;
    st.openWrite();
    st.writeInt16(VyGiVariant::kTable);
    st.writeInt16(30000);
    st.writeString(VyString(u"k"));
    st.writeInt16(VyGiVariant::kInteger);
    st.writeInt16(1);
    VyArray<uint8_t> bytes = st.closeWrite();
    DbFilingTestStream in;
    in.openReadBytes(bytes);
    VySmartPtr<VyGiVariant> v = VyGiVariant::createObject();
    EXPECT_EQ(dbObjTestErrorCode([&] { vyDbReadVariantDwg(&in, *v); }), eObjectImproperlyRead);
  }
  // Tables nested deeper than the bound, in both forms.
  {
    DbFilingTestStream st;
    st.openWrite();
    for (int i = 0; i <= kVyDbMaterialVariantDepth + 1; ++i) {
      st.writeInt16(VyGiVariant::kTable);
      st.writeInt16(1);
      st.writeString(VyString(u"k"));
    }
    VyArray<uint8_t> bytes = st.closeWrite();
    DbFilingTestStream in;
    in.openReadBytes(bytes);
    VySmartPtr<VyGiVariant> v = VyGiVariant::createObject();
    EXPECT_EQ(dbObjTestErrorCode([&] { vyDbReadVariantDwg(&in, *v); }), eObjectImproperlyRead);

    DbDxfRecorder rec;
    for (int i = 0; i <= kVyDbMaterialVariantDepth + 1; ++i)
      rec.add(300).text = VyString(u"k");
    VySmartPtr<VyGiVariant> d = VyGiVariant::createObject();
    EXPECT_EQ(dbObjTestErrorCode([&] { vyDbReadVariantDxf(&rec, *d); }), eBadDxfSequence);
  }
}

TEST_F(DbMaterialFilingTest, VariantDxfFormReadsEachKindBack) {
  VySmartPtr<VyGiVariant> tree = VyGiVariant::createObject();
  tree->setElem(VyString(u"b"), *VyGiVariant::createObject(true));
  tree->setElem(VyString(u"i"), *VyGiVariant::createObject(int32_t(-7)));
  tree->setElem(VyString(u"d"), *VyGiVariant::createObject(0.125));
  tree->setElem(VyString(u"s"), *VyGiVariant::createObject(u"text"));
  VyCmEntityColor aci;
  aci.setColorIndex(5);
  tree->setElem(VyString(u"c"), *VyGiVariant::createObject(aci));
  DbDxfRecorder rec;
  vyDbWriteVariantDxf(&rec, *tree);
  rec.add(44).real = 1.0; // what follows the tree stays for its reader
  VySmartPtr<VyGiVariant> back = VyGiVariant::createObject();
  vyDbReadVariantDxf(&rec, *back);
  EXPECT_TRUE(*back == *tree);
  EXPECT_EQ(rec.nextItem(), 44);
}

TEST_F(DbMaterialFilingTest, AfterLoadStepMakesTheStoredMapsCurrent) {
  const VyDbObjectId id = addMaterial([](VyDbMaterial* m) {
    VyGiTextureMap map;
    map.setFileName(VyString(u"C:\\a\\b.png"));
    m->setBump(map);
  });
  // A DWG file read fills only the stored maps; the after-load step runs for every load.
  VySmartPtr<VyDbMaterial> back = readDwg(writeDwg(id, kVyDbFileFiler, 33), kVyDbFileFiler, 33);
  VyGiTextureMap map;
  back->bump(map);
  EXPECT_TRUE(map.fileName().isEmpty());
  back->materialImpl()->restoreAfterOlderLoad(back.get(), 0, 33);
  back->bump(map);
  EXPECT_EQ(map.fileName().compare(u"C:\\a\\b.png"), 0);
}

TEST_F(DbMaterialFilingTest, SaveStepKeepsOnlyTexturesTheTargetCanHold) {
  struct Case {
    int32_t version;
    int32_t channel;
    bool marbleTexture;
    int32_t storedSource;
    bool storedTexture;
  };
  const Case cases[] = {
      {33, VyDbMaterial::kDiffuse, false, 2, true},  // wood on diffuse: own fields
      {27, VyDbMaterial::kDiffuse, true, 2, true},   // marble on diffuse
      {25, VyDbMaterial::kDiffuse, false, 1, true},  // kept attached, not written
      {16, VyDbMaterial::kDiffuse, false, 1, false}, // dropped
      {33, VyDbMaterial::kSpecular, true, 1, false}, // no place in the own fields
  };
  for (const Case& c : cases) {
    VySmartPtr<VyDbMaterial> m = newMaterial();
    VySmartPtr<VyGiMaterialTexture> t(
        c.marbleTexture ? static_cast<VyGiMaterialTexture*>(marble(0.1, 0.2).get())
                        : static_cast<VyGiMaterialTexture*>(wood(0.1, 0.2, 0.3).get()));
    m->materialImpl()->m_current[c.channel] = proceduralMap(t.get());
    m->materialImpl()->prepareForOlderSave(m.get(), 0, c.version);
    const VyDbMaterialImpl* d = m->materialImpl();
    EXPECT_EQ(d->m_stored[c.channel].source(), c.storedSource) << c.version << "/" << c.channel;
    EXPECT_EQ(bool(d->m_stored[c.channel].texture()), c.storedTexture)
        << c.version << "/" << c.channel;
    // The current maps never change on a save.
    EXPECT_EQ(d->m_current[c.channel].source(), VyGiTextureMap::kProcedural);
    EXPECT_EQ(d->m_current[c.channel].texture().get(), t.get());
  }
}
