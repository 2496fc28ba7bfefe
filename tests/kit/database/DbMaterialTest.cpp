// The material object: defaults, accessors and the advanced flag, renaming through its
// dictionary, erase protection, drawing flags, class record and the standard materials.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kit/database/styles/VyAveModule.h"
#include "kit/runtime/VyGiDrawableTraits.h"
#include "kit/runtime/VyGiMaterialTexture.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxClass.h"
#include "tests/kit/database/DbMaterialTestSupport.h"

namespace {

class DbMaterialTest : public DbMaterialTestBase {};

// Records what a material hands to its traits, in order.
class MaterialTraitsRecorder : public VyGiMaterialTraits {
public:
  std::vector<std::string> calls;
  VyGiMaterialColor diffuseColor;
  std::string diffuseFile;
  double gloss = 0.0, translucence = 0.0, luminance = 0.0, normalStrength = 0.0;
  bool twoSided = false;
  int32_t finalGather = -1;

  void setAmbient(const VyGiMaterialColor&) override { calls.push_back("ambient"); }
  void setDiffuse(const VyGiMaterialColor& c, const VyGiTextureMap& m) override {
    calls.push_back("diffuse");
    diffuseColor = c;
    diffuseFile = m.fileName().toUtf8();
  }
  void setSpecular(const VyGiMaterialColor&, const VyGiTextureMap&, double g) override {
    calls.push_back("specular");
    gloss = g;
  }
  void setReflection(const VyGiTextureMap&) override { calls.push_back("reflection"); }
  void setOpacity(double, const VyGiTextureMap&) override { calls.push_back("opacity"); }
  void setBump(const VyGiTextureMap&) override { calls.push_back("bump"); }
  void setRefraction(double, const VyGiTextureMap&) override { calls.push_back("refraction"); }
  void setTranslucence(double v) override {
    calls.push_back("translucence");
    translucence = v;
  }
  void setSelfIllumination(double) override { calls.push_back("selfIllumination"); }
  void setReflectivity(double) override { calls.push_back("reflectivity"); }
  void setIlluminationModel(int32_t) override { calls.push_back("illuminationModel"); }
  void setChannelFlags(int32_t) override { calls.push_back("channelFlags"); }
  void setMode(int32_t) override { calls.push_back("mode"); }
  void setColorBleedScale(double) override { calls.push_back("colorBleedScale"); }
  void setIndirectBumpScale(double) override { calls.push_back("indirectBumpScale"); }
  void setReflectanceScale(double) override { calls.push_back("reflectanceScale"); }
  void setTransmittanceScale(double) override { calls.push_back("transmittanceScale"); }
  void setTwoSided(bool on) override {
    calls.push_back("twoSided");
    twoSided = on;
  }
  void setLuminanceMode(int32_t) override { calls.push_back("luminanceMode"); }
  void setLuminance(double v) override {
    calls.push_back("luminance");
    luminance = v;
  }
  void setNormalMap(const VyGiTextureMap&, int32_t, double strength) override {
    calls.push_back("normalMap");
    normalStrength = strength;
  }
  void setGlobalIllumination(int32_t) override { calls.push_back("globalIllumination"); }
  void setFinalGather(int32_t mode) override {
    calls.push_back("finalGather");
    finalGather = mode;
  }
};

} // namespace

TEST_F(DbMaterialTest, DrawingPassesEveryPropertyToTheMaterialTraitsInOrder) {
  VySmartPtr<VyDbMaterial> m = newMaterial();
  VyGiMaterialColor red;
  red.setMethod(1);
  red.setFactor(0.5);
  VyGiTextureMap wood;
  wood.setFileName(VyString(u"wood.png"));
  m->setDiffuse(red, wood);
  m->setGloss(0.8);
  m->setTranslucence(0.3);
  m->setLuminance(2.5);
  m->setTwoSided(false);
  m->setFinalGather(3);
  m->setNormalMap(VyGiTextureMap(), 0, 0.75);
  VyStaticRxObject<MaterialTraitsRecorder> traits;
  m->setAttributes(&traits);
  EXPECT_EQ(traits.calls,
            (std::vector<std::string>{
                "ambient", "diffuse", "specular", "reflection", "opacity", "bump", "refraction",
                "translucence", "selfIllumination", "reflectivity", "illuminationModel",
                "channelFlags", "mode", "colorBleedScale", "indirectBumpScale",
                "reflectanceScale", "transmittanceScale", "twoSided", "luminanceMode",
                "luminance", "normalMap", "globalIllumination", "finalGather"}));
  EXPECT_EQ(traits.diffuseColor.method(), 1);
  EXPECT_EQ(traits.diffuseColor.factor(), 0.5);
  EXPECT_EQ(traits.diffuseFile, "wood.png");
  EXPECT_EQ(traits.gloss, 0.8);
  EXPECT_EQ(traits.translucence, 0.3);
  EXPECT_EQ(traits.luminance, 2.5);
  EXPECT_FALSE(traits.twoSided);
  EXPECT_EQ(traits.finalGather, 3);
  EXPECT_EQ(traits.normalStrength, 0.75);
}

TEST_F(DbMaterialTest, AveModuleClassRecord) {
  vyAveRegisterModuleClass();
  VyRxClass* c = VyAveModule::desc();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->name().compare(u"VyAveModule"), 0);
  EXPECT_EQ(c->myParent(), VyRxModule::desc());
  EXPECT_TRUE(c->dxfName().isEmpty());
  EXPECT_TRUE(c->appName().isEmpty());
  EXPECT_EQ(dbObjTestErrorCode([] { vyAveRegisterModuleClass(); }), eExtendedError);
  vyAveUnregisterModuleClass();
  EXPECT_EQ(VyAveModule::desc(), nullptr);
  EXPECT_EQ(dbObjTestErrorCode([] { vyAveUnregisterModuleClass(); }), eNotInitializedYet);
}

TEST_F(DbMaterialTest, NewMaterialHoldsTheDefaults) {
  VySmartPtr<VyDbMaterial> m = newMaterial();
  VyGiMaterialColor color;
  VyGiTextureMap map;
  double gloss = 0.0, value = 0.0;
  m->ambient(color);
  EXPECT_EQ(color.method(), 0);
  EXPECT_EQ(color.factor(), 1.0);
  EXPECT_EQ(color.color().color(), 0xC2000000u);
  m->specular(color, map, gloss);
  EXPECT_EQ(gloss, 0.5);
  EXPECT_EQ(color.color().color(), 0xC2000000u);
  m->opacity(value, map);
  EXPECT_EQ(value, 1.0);
  m->refraction(value, map);
  EXPECT_EQ(value, 1.0);
  EXPECT_EQ(map.source(), VyGiTextureMap::kScene);
  m->diffuse(color, map);
  EXPECT_EQ(map.source(), VyGiTextureMap::kFile);
  EXPECT_EQ(map.blendFactor(), 1.0);
  EXPECT_TRUE(map.fileName().isEmpty());
  EXPECT_FALSE(map.texture());
  EXPECT_TRUE(vyGiMapperIsIdentity(map.mapper()));
  EXPECT_EQ(map.mapper().projection, 1);
  EXPECT_EQ(map.mapper().uTiling, 1);
  EXPECT_EQ(map.mapper().vTiling, 1);
  EXPECT_EQ(map.mapper().autoTransform, 1);
  for (auto getter : {&VyDbMaterial::reflection, &VyDbMaterial::bump}) {
    ((*m).*getter)(map);
    EXPECT_EQ(map.source(), VyGiTextureMap::kFile);
  }
  int32_t method = -1;
  double strength = 0.0;
  m->normalMap(map, method, strength);
  EXPECT_EQ(map.source(), VyGiTextureMap::kFile);
  EXPECT_EQ(method, 0);
  EXPECT_EQ(strength, 1.0);

  EXPECT_EQ(m->translucence(), 0.0);
  EXPECT_EQ(m->selfIllumination(), 0.0);
  EXPECT_EQ(m->reflectivity(), 0.0);
  EXPECT_EQ(m->mode(), VyDbMaterial::kRealistic);
  EXPECT_EQ(m->channelFlags(), 0x7F);
  EXPECT_EQ(m->illuminationModel(), VyDbMaterial::kBlinnShader);
  EXPECT_EQ(m->colorBleedScale(), 100.0);
  EXPECT_EQ(m->indirectBumpScale(), 100.0);
  EXPECT_EQ(m->reflectanceScale(), 100.0);
  EXPECT_EQ(m->transmittanceScale(), 100.0);
  EXPECT_TRUE(m->twoSided());
  EXPECT_EQ(m->luminanceMode(), VyDbMaterial::kSelfIllumination);
  EXPECT_EQ(m->luminance(), 0.0);
  EXPECT_FALSE(m->isAnonymous());
  EXPECT_EQ(m->globalIllumination(), 3);
  EXPECT_EQ(m->finalGather(), 3);
  EXPECT_FALSE(m->hasAdvancedProperties());
  EXPECT_TRUE(m->name().isEmpty());
  EXPECT_TRUE(m->description().isEmpty());
}

TEST_F(DbMaterialTest, MapSettersWriteTheCurrentAndTheStoredMap) {
  VySmartPtr<VyDbMaterial> m = newMaterial();
  VySmartPtr<VyGiWoodTexture> w = wood(1.0, 2.0, 3.0);
  VyGiTextureMap map = proceduralMap(w.get());
  map.setBlendFactor(0.5);
  map.mapper().uTiling = 2;
  map.mapper().vTiling = 3;
  VyGiMaterialColor color;
  color.setMethod(1);
  color.setColor(VyCmEntityColor(10, 20, 30));
  m->setDiffuse(color, map);

  const VyDbMaterialImpl* d = m->materialImpl();
  for (const VyGiTextureMap* side :
       {&d->m_current[VyDbMaterial::kDiffuse], &d->m_stored[VyDbMaterial::kDiffuse]}) {
    EXPECT_EQ(side->source(), VyGiTextureMap::kProcedural);
    EXPECT_EQ(side->texture().get(), w.get());
    EXPECT_EQ(side->blendFactor(), 0.5);
    EXPECT_EQ(side->mapper().vTiling, 3);
  }
  VyGiMaterialColor colorBack;
  VyGiTextureMap mapBack;
  m->diffuse(colorBack, mapBack);
  EXPECT_EQ(colorBack, color);
  EXPECT_EQ(mapBack.texture().get(), w.get());
  EXPECT_TRUE(vyGiMapperEquals(mapBack.mapper(), map.mapper()));
}

TEST_F(DbMaterialTest, GlossIsSharedBetweenSpecularAndItsOwnAccessors) {
  VySmartPtr<VyDbMaterial> m = newMaterial();
  VyGiMaterialColor color;
  VyGiTextureMap map;
  m->setSpecular(color, map, 0.8);
  EXPECT_EQ(m->gloss(), 0.8);
  m->setGloss(0.3);
  double gloss = 0.0;
  m->specular(color, map, gloss);
  EXPECT_EQ(gloss, 0.3);
}

TEST_F(DbMaterialTest, OnlyTheAdvancedSettersSetTheAdvancedFlag) {
  struct Case {
    const char* what;
    std::function<void(VyDbMaterial*)> set;
    bool advanced;
  };
  const Case cases[] = {
      {"translucence", [](VyDbMaterial* m) { m->setTranslucence(0.5); }, false},
      {"self-illumination", [](VyDbMaterial* m) { m->setSelfIllumination(0.5); }, false},
      {"reflectivity", [](VyDbMaterial* m) { m->setReflectivity(0.5); }, false},
      {"mode", [](VyDbMaterial* m) { m->setMode(VyDbMaterial::kAdvanced); }, false},
      {"channel flags", [](VyDbMaterial* m) { m->setChannelFlags(0x100); }, false},
      {"gloss", [](VyDbMaterial* m) { m->setGloss(0.1); }, false},
      {"normal map", [](VyDbMaterial* m) { m->setNormalMap(VyGiTextureMap(), 2, 0.5); }, false},
      {"luminance", [](VyDbMaterial* m) { m->setLuminance(3.0); }, true},
      {"luminance mode", [](VyDbMaterial* m) { m->setLuminanceMode(2); }, true},
      {"colour bleed", [](VyDbMaterial* m) { m->setColorBleedScale(50.0); }, true},
      {"indirect bump", [](VyDbMaterial* m) { m->setIndirectBumpScale(50.0); }, true},
      {"reflectance", [](VyDbMaterial* m) { m->setReflectanceScale(50.0); }, true},
      {"transmittance", [](VyDbMaterial* m) { m->setTransmittanceScale(50.0); }, true},
      {"two-sided", [](VyDbMaterial* m) { m->setTwoSided(false); }, true},
      {"anonymous", [](VyDbMaterial* m) { m->setAnonymous(true); }, true},
      {"global illumination", [](VyDbMaterial* m) { m->setGlobalIllumination(1); }, true},
      {"final gather", [](VyDbMaterial* m) { m->setFinalGather(2); }, true},
  };
  for (const Case& c : cases) {
    VySmartPtr<VyDbMaterial> m = newMaterial();
    c.set(m.get());
    EXPECT_EQ(m->hasAdvancedProperties(), c.advanced) << c.what;
  }
  VySmartPtr<VyDbMaterial> m = newMaterial();
  m->setGlobalIllumination(99); // stored as given, no range check
  EXPECT_EQ(m->globalIllumination(), 99);
}

TEST_F(DbMaterialTest, GettersNeedAnOpenMaterialAndSettersAWriteOpen) {
  VySmartPtr<VyDbMaterial> fresh = newMaterial();
  const VyDbObjectId id = m_db->registerObject(fresh.get());
  fresh.release();
  VySmartPtr<VyDbMaterial> m = openMaterial(id, kVyDbForRead);
  EXPECT_EQ(m->gloss(), 0.5);
  EXPECT_EQ(dbObjTestErrorCode([&] { m->setGloss(0.1); }), eNotOpenedForWrite);
  EXPECT_EQ(dbObjTestErrorCode([&] { m->setLuminance(1.0); }), eNotOpenedForWrite);
  EXPECT_EQ(dbObjTestErrorCode([&] { m->setName(VyString(u"X")); }), eNotOpenedForWrite);
  EXPECT_EQ(dbObjTestErrorCode([&] { m->setBump(VyGiTextureMap()); }), eNotOpenedForWrite);
  EXPECT_FALSE(m->hasAdvancedProperties());
}

TEST_F(DbMaterialTest, RenamingMovesTheDictionaryEntry) {
  vyDbCreateStandardMaterials(m_db.get());
  const VyDbObjectId global = materialByKey(u"Global");
  {
    VySmartPtr<VyDbMaterial> m = openMaterial(global, kVyDbForWrite);
    EXPECT_EQ(m->setName(VyString(u"Steel")), eOk);
    EXPECT_EQ(m->name().compare(u"Steel"), 0);
  }
  EXPECT_EQ(materialByKey(u"Steel"), global);
  EXPECT_TRUE(materialByKey(u"Global").isNull());
}

TEST_F(DbMaterialTest, RefusedRenameLeavesNameAndEntryAlone) {
  vyDbCreateStandardMaterials(m_db.get());
  const VyDbObjectId global = materialByKey(u"Global");
  // An empty key and a key another material holds are refused by the dictionary.
  for (const char16_t* refused : {u"", u"ByBlock"}) {
    VySmartPtr<VyDbMaterial> m = openMaterial(global, kVyDbForWrite);
    EXPECT_EQ(m->setName(VyString(refused)), eInvalidKey) << (refused[0] ? "taken" : "empty");
    EXPECT_EQ(m->name().compare(u"Global"), 0);
    EXPECT_EQ(m->materialImpl()->m_name.compare(u"Global"), 0);
  }
  EXPECT_EQ(materialByKey(u"Global"), global);
}

TEST_F(DbMaterialTest, NameOutsideADictionaryIsTheStoredName) {
  VySmartPtr<VyDbMaterial> m = newMaterial();
  EXPECT_EQ(m->setName(VyString(u"Loose")), eOk);
  EXPECT_EQ(m->name().compare(u"Loose"), 0);
}

TEST_F(DbMaterialTest, TheCurrentMaterialCannotBeErased) {
  vyDbCreateStandardMaterials(m_db.get());
  const VyDbObjectId byLayer = materialByKey(u"ByLayer");
  const VyDbObjectId global = materialByKey(u"Global");
  EXPECT_EQ(vyDbCurrentMaterialId(m_db.get()), byLayer);
  EXPECT_EQ(openMaterial(byLayer, kVyDbForWrite)->erase(), eObjectCantBeErased);
  EXPECT_FALSE(byLayer.isErased());
  EXPECT_EQ(openMaterial(global, kVyDbForWrite)->erase(), eOk);
  EXPECT_TRUE(global.isErased());
  // Once another material is current, the former one may go.
  vyDbSetCurrentMaterialId(m_db.get(), materialByKey(u"ByBlock"));
  EXPECT_EQ(openMaterial(byLayer, kVyDbForWrite)->erase(), eOk);
}

TEST_F(DbMaterialTest, NewDatabaseMaterialsAreGreyAndByLayerIsCurrent) {
  vyDbCreateStandardMaterials(m_db.get());
  const char16_t* names[] = {u"ByLayer", u"ByBlock", u"Global"};
  for (const char16_t* name : names) {
    const VyDbObjectId id = materialByKey(name);
    ASSERT_FALSE(id.isNull());
    VySmartPtr<VyDbMaterial> m = openMaterial(id, kVyDbForRead);
    EXPECT_EQ(m->name().compare(name), 0);
    VyGiMaterialColor ambient, diffuse, specular;
    VyGiTextureMap map;
    double gloss = 0.0;
    m->ambient(ambient);
    m->diffuse(diffuse, map);
    m->specular(specular, map, gloss);
    for (const VyGiMaterialColor& c : {ambient, diffuse, specular}) {
      EXPECT_EQ(c.color().color(), 0xC2808080u);
      EXPECT_EQ(c.method(), 0);
      EXPECT_EQ(c.factor(), 1.0);
    }
    EXPECT_EQ(gloss, 0.5);
  }
  EXPECT_EQ(vyDbByLayerMaterialId(m_db.get()), materialByKey(u"ByLayer"));
  EXPECT_EQ(vyDbByBlockMaterialId(m_db.get()), materialByKey(u"ByBlock"));
  EXPECT_EQ(vyDbGlobalMaterialId(m_db.get()), materialByKey(u"Global"));
  EXPECT_EQ(vyDbCurrentMaterialId(m_db.get()), materialByKey(u"ByLayer"));
}

TEST_F(DbMaterialTest, EnsureAddsMissingMaterialsWithPlainDefaults) {
  // A drawing read without a material dictionary.
  EXPECT_TRUE(vyDbMaterialDictionaryId(m_db.get()).isNull());
  const VyDbObjectId global = vyDbGlobalMaterialId(m_db.get());
  ASSERT_FALSE(global.isNull());
  EXPECT_EQ(global, materialByKey(u"Global"));
  VyGiMaterialColor ambient;
  openMaterial(global, kVyDbForRead)->ambient(ambient);
  EXPECT_EQ(ambient.color().color(), 0xC2000000u);
  EXPECT_EQ(vyDbCurrentMaterialId(m_db.get()), materialByKey(u"ByLayer"));
}

TEST_F(DbMaterialTest, EnsureKeepsALiveCurrentMaterialAndReplacesErasedOnes) {
  vyDbCreateStandardMaterials(m_db.get());
  const VyDbObjectId oldGlobal = materialByKey(u"Global");
  vyDbSetCurrentMaterialId(m_db.get(), materialByKey(u"ByBlock"));
  ASSERT_EQ(openMaterial(oldGlobal, kVyDbForWrite)->erase(), eOk);
  const VyDbObjectId newGlobal = vyDbGlobalMaterialId(m_db.get());
  EXPECT_NE(newGlobal, oldGlobal);
  EXPECT_FALSE(newGlobal.isErased());
  EXPECT_EQ(openMaterial(newGlobal, kVyDbForRead)->name().compare(u"Global"), 0);
  EXPECT_EQ(vyDbCurrentMaterialId(m_db.get()), materialByKey(u"ByBlock"));
}

TEST_F(DbMaterialTest, MaterialDictionaryIsCreatedOnRequest) {
  EXPECT_TRUE(vyDbMaterialDictionaryId(m_db.get(), false).isNull());
  const VyDbObjectId dictId = vyDbMaterialDictionaryId(m_db.get(), true);
  ASSERT_FALSE(dictId.isNull());
  EXPECT_EQ(openDictionary(dictId, kVyDbForRead)->entryCount(), 3u);
}

TEST_F(DbMaterialTest, StandardMaterialsNeedANamedObjectsDictionary) {
  VySmartPtr<VyDbDatabase> bare = newDatabase();
  EXPECT_EQ(dbObjTestErrorCode([&] { vyDbCreateStandardMaterials(bare.get()); }),
            eNotThatKindOfClass);
  EXPECT_EQ(dbObjTestErrorCode([&] { vyDbEnsureStandardMaterials(bare.get()); }),
            eNotThatKindOfClass);
  // An "ACAD_MATERIAL" entry that is no dictionary.
  {
    VySmartPtr<VyDbDictionary> named =
        openDictionary(m_db->namedObjectsDictionaryId(), kVyDbForWrite);
    VySmartPtr<DbFilingPlainObject> plain(new DbFilingPlainObject(), kVyRxObjAttach);
    named->putEntry(VyString(u"ACAD_MATERIAL"), plain.get());
  }
  EXPECT_EQ(dbObjTestErrorCode([&] { vyDbEnsureStandardMaterials(m_db.get()); }),
            eNotThatKindOfClass);
}

TEST_F(DbMaterialTest, DrawingFlagsMarkTheByLayerAndByBlockMaterials) {
  vyDbCreateStandardMaterials(m_db.get());
  struct Case {
    const char16_t* name;
    uint32_t expected;
  };
  const Case cases[] = {{u"ByLayer", 0x40000}, {u"ByBlock", 0x20000}, {u"Global", 0}};
  for (const Case& c : cases) {
    const uint32_t flags =
        openMaterial(materialByKey(c.name), kVyDbForRead)->setAttributes(nullptr);
    EXPECT_EQ(flags & 0x60000u, c.expected);
  }
  EXPECT_EQ(newMaterial()->setAttributes(nullptr) & 0x60000u, 0u);
}

TEST_F(DbMaterialTest, ChannelNamesAndSourceCodes) {
  const char16_t* names[] = {u"DIFFUSE", u"SPECULAR", u"REFLECTION",
                             u"OPACITY", u"BUMP",     u"REFRACTION"};
  const int32_t codes[] = {72, 77, 171, 175, 179, 273};
  for (int32_t i = 0; i < 6; ++i) {
    EXPECT_EQ(VyString(vyDbMaterialChannelName(i)).compare(names[i]), 0);
    EXPECT_EQ(vyDbMaterialChannelSourceCode(i), codes[i]);
  }
  EXPECT_EQ(VyString(vyDbMaterialChannelName(6)).length(), 0);
  EXPECT_EQ(vyDbMaterialChannelSourceCode(-1), 0);
}

TEST_F(DbMaterialTest, ClassRecordNamesVersionsAndFlags) {
  VyRxClass* c = VyDbMaterial::desc();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->name().compare(u"AcDbMaterial"), 0);
  EXPECT_EQ(c->dxfName().compare(u"MATERIAL"), 0);
  EXPECT_EQ(c->appName().compare(u"ObjectDBX Classes"), 0);
  uint16_t maint = 0;
  EXPECT_EQ(c->classVersion(&maint), 23);
  EXPECT_EQ(maint, 14);
  EXPECT_EQ(c->proxyFlags(), 0x481u);
  EXPECT_EQ(c->customFlags(), 0x180u);
  EXPECT_EQ(c->myParent(), VyDbObject::desc());
  VySmartPtr<VyDbMaterial> made = VyDbMaterial::create();
  ASSERT_TRUE(made);
  EXPECT_EQ(made->gloss(), 0.5);
  EXPECT_EQ(dbObjTestErrorCode([] { VyDbMaterial::rxInit(); }), eExtendedError);
  VyDbMaterial::rxUninit();
  EXPECT_EQ(dbObjTestErrorCode([] { VyDbMaterial::rxUninit(); }), eNotInitializedYet);
  EXPECT_EQ(dbObjTestErrorCode([] { VyDbMaterial::create(); }), eNotInitializedYet);
  VyDbMaterial::rxInit(); // for TearDown
}

TEST_F(DbMaterialTest, RenameWhileTheCallerHoldsTheDictionaryOpen) {
  vyDbCreateStandardMaterials(m_db.get());
  const VyDbObjectId global = materialByKey(u"Global");
  VySmartPtr<VyDbDictionary> dict =
      openDictionary(vyDbMaterialDictionaryId(m_db.get()), kVyDbForWrite);
  VySmartPtr<VyDbMaterial> m = openMaterial(global, kVyDbForWrite);
  EXPECT_EQ(m->setName(VyString(u"Stone")), eOk);
  EXPECT_EQ(dict->getIdByKey(VyString(u"Stone")), global);
  EXPECT_EQ(m->name().compare(u"Stone"), 0);
}
