// Layer records: defaults, states, colours, lineweights, names, erasing, extended-data values,
// drawing flags, the DWG and DXF forms with their repairs, the audit and the older-version steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/kit/database/DbLayerTestSupport.h"
#include "tests/kit/database/DbObjectFilingTestSupport.h"
#include "tests/kit/database/DbObjectTestSupport.h"
#include "kit/database/tables/VyDbAbstractViewTableRecord.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/dictionaries/VyDbDictionaryWithDefault.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/core/VyDbDatabaseLoading.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/tables/VyDbLayerTableRecord.h"
#include "kit/database/tables/VyDbLayerTableRecordImpl.h"
#include "kit/database/tables/VyDbLayerTableRecordOlder.h"
#include "kit/database/tables/VyDbLinetypeTableRecord.h"
#include "kit/database/tables/VyDbRegAppTableRecord.h"
#include "kit/database/tables/VyDbRoundTripXrecord.h"
#include "kit/database/tables/VyDbSymbolTables.h"
#include "kit/database/tables/VyDbViewportTableRecord.h"
#include "kit/database/objects/VyDbXDataItems.h"
#include "kit/database/dictionaries/VyDbXrecord.h"
#include "kit/runtime/VyCmEntityColor.h"
#include "kit/runtime/VyGiDrawableTraits.h"
#include "kit/runtime/VyRxClass.h"

namespace {

const char16_t* const kReconciledKey = u"ADSK_XREC_LAYER_RECONCILED";

std::string dbLayerUtf8(const VyString& s) { return s.toUtf8(); }

class DbLayerTest : public DbObjTestRuntime {
protected:
  void SetUp() override {
    DbObjTestRuntime::SetUp();
    VyDbDictionary::rxInit();
    VyDbDictionaryWithDefault::rxInit();
    vyDbRegisterSymbolTableClasses();
    VyDbLayerTableRecord::rxInit();
    VyDbLinetypeTableRecord::rxInit();
    m_db = newDatabase();
    m_db->getHostServices()->clearWarnings();
  }
  void TearDown() override {
    m_db->setAuditInfo(nullptr);
    m_db.release();
    VyDbLinetypeTableRecord::rxUninit();
    VyDbLayerTableRecord::rxUninit();
    vyDbUnregisterSymbolTableClasses();
    VyDbDictionaryWithDefault::rxUninit();
    VyDbDictionary::rxUninit();
    DbObjTestRuntime::TearDown();
  }

  static VySmartPtr<VyDbLayerTableRecord> newLayer(const char16_t* name = nullptr) {
    VySmartPtr<VyDbLayerTableRecord> l(new VyDbLayerTableRecord(), kVyRxObjAttach);
    if (name)
      l->setName(VyString(name));
    return l;
  }
  // A table installed as the database's root table.
  VyDbObjectId installTable(VyDbDatabase::RootObject which, VyDbSymbolTable* table) {
    VySmartPtr<VyDbSymbolTable> t(table, kVyRxObjAttach);
    const VyDbObjectId id = m_db->registerObject(t.get());
    m_db->setRootObjectId(which, id);
    return id;
  }
  VyDbObjectId addRecord(const VyDbObjectId& tableId, VyDbSymbolTableRecord* record) {
    VySmartPtr<VyDbSymbolTableRecord> r(record, kVyRxObjAttach);
    VySmartPtr<VyDbObject> t = tableId.openOrThrow(kVyDbForWrite);
    return VyDbSymbolTable::cast(t.get())->add(r.get());
  }
  VyDbObjectId addLayer(const char16_t* name) {
    return addRecord(m_layers, newLayer(name).detach());
  }
  VyDbObjectId addLinetype(const char16_t* name) {
    VyDbLinetypeTableRecord* lt = new VyDbLinetypeTableRecord();
    lt->setName(VyString(name));
    return addRecord(m_linetypes, lt);
  }
  // The layer and linetype tables with layer "0" and the linetypes ByLayer, ByBlock, Continuous.
  void installStandardTables() {
    m_layers = installTable(VyDbDatabase::kLayerTable, new VyDbLayerTable());
    m_linetypes = installTable(VyDbDatabase::kLinetypeTable, new VyDbLinetypeTable());
    installTable(VyDbDatabase::kRegAppTable, new VyDbRegAppTable());
    m_zero = addLayer(u"0");
    m_byLayer = addLinetype(u"ByLayer");
    m_byBlock = addLinetype(u"ByBlock");
    m_continuous = addLinetype(u"Continuous");
  }
  VySmartPtr<VyDbLayerTableRecord> open(const VyDbObjectId& id, VyDbOpenMode mode = kVyDbForWrite) {
    VySmartPtr<VyDbObject> o = id.openOrThrow(mode);
    return VySmartPtr<VyDbLayerTableRecord>(VyDbLayerTableRecord::cast(o.get()));
  }
  VyArray<VyString> warnings() const { return m_db->getHostServices()->warnings(); }

  // Group codes and values of an application's extended-data items.
  static std::vector<std::pair<int32_t, std::string>> xdataTexts(const VyDbObject* o,
                                                                 const char16_t* app) {
    std::vector<std::pair<int32_t, std::string>> out;
    VyUInt8Array items;
    if (!o->xDataGroup(VyString(app), items))
      return out;
    VySmartPtr<VyXDataIterator> it = VyXDataIterator::create(VyXDataLayout::kR21, items);
    for (; !it->atEnd(); it->next())
      out.emplace_back(it->restype(), it->restype() == 1000 ? dbLayerUtf8(it->getString())
                                                            : std::to_string(it->getInt32()));
    return out;
  }

  VySmartPtr<VyDbDatabase> m_db;
  VyDbObjectId m_layers, m_linetypes, m_zero, m_byLayer, m_byBlock, m_continuous;
};

// ---- Class and defaults ----

TEST_F(DbLayerTest, ClassRecordAtFixedType51) {
  VyRxClass* cls = VyDbLayerTableRecord::desc();
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(dbLayerUtf8(cls->name()), "AcDbLayerTableRecord");
  EXPECT_EQ(dbLayerUtf8(cls->dxfName()), "LAYER");
  EXPECT_EQ(cls->myParent(), VyDbSymbolTableRecord::desc());
  EXPECT_EQ(vyDbClassForFixedType(51), cls);
  VySmartPtr<VyRxObject> made = cls->create();
  EXPECT_NE(VyDbLayerTableRecord::cast(made.get()), nullptr);
}

TEST_F(DbLayerTest, NewLayerDefaults) {
  VySmartPtr<VyDbLayerTableRecord> l = newLayer(u"Walls");
  EXPECT_FALSE(l->isOff());
  EXPECT_FALSE(l->isFrozen());
  EXPECT_FALSE(l->isLocked());
  EXPECT_FALSE(l->viewportVisibilityDefault());
  EXPECT_TRUE(l->isPlottable());
  EXPECT_TRUE(l->isUsed());
  EXPECT_FALSE(l->isHidden());
  EXPECT_EQ(l->color().color(), 0xC3000007u);
  EXPECT_EQ(l->colorIndex(), 7);
  EXPECT_EQ(l->lineWeight(), -3);
  EXPECT_EQ(l->layerImpl()->m_lineweightCode, 31);
  EXPECT_TRUE(l->linetypeObjectId().isNull());
  EXPECT_TRUE(l->materialId().isNull());
  EXPECT_TRUE(l->plotStyleNameId().isNull());
  EXPECT_TRUE(l->description().isEmpty());
  EXPECT_EQ(l->transparency(), 0u);
}

TEST_F(DbLayerTest, UnsetLinetypeResolvesToContinuousInDatabase) {
  installStandardTables();
  VySmartPtr<VyDbLayerTableRecord> walls = open(addLayer(u"Walls"));
  EXPECT_EQ(walls->linetypeObjectId(), m_continuous);
  EXPECT_EQ(walls->layerImpl()->m_linetypeId, m_continuous); // kept
  EXPECT_EQ(dbLayerUtf8(walls->linetypeName()), "Continuous");

  // A record outside a database takes the database of the id it is given.
  VySmartPtr<VyDbLayerTableRecord> loose = newLayer(u"Loose");
  loose->setLinetypeObjectId(m_byBlock);
  EXPECT_EQ(loose->database(), m_db.get());
  EXPECT_EQ(loose->linetypeObjectId(), m_byBlock);
}

// ---- States, names and colours ----

TEST_F(DbLayerTest, StateSettersUseTheirOwnBits) {
  VySmartPtr<VyDbLayerTableRecord> l = newLayer(u"A");
  l->setIsFrozen(true);
  l->setViewportVisibilityDefault(true);
  l->setIsLocked(true);
  l->setIsOff(true);
  EXPECT_EQ(l->flags(), 0x07);
  EXPECT_TRUE(l->isOff());
  l->setIsFrozen(false);
  EXPECT_EQ(l->flags(), 0x06);
  EXPECT_TRUE(l->viewportVisibilityDefault());
  EXPECT_TRUE(l->isLocked());
}

TEST_F(DbLayerTest, DefpointsNeverPlots) {
  VyStaticRxObject<VyGiLayerTraits> traits;
  for (const char16_t* name : {u"Defpoints", u"DEFPOINTS", u"defPoints"}) {
    VySmartPtr<VyDbLayerTableRecord> l = newLayer(name);
    l->setIsPlottable(true);
    EXPECT_FALSE(l->isPlottable());
    EXPECT_EQ(l->setAttributes(&traits) & 0x100000u, 0u);
  }
  VySmartPtr<VyDbLayerTableRecord> other = newLayer(u"Defpoints2");
  EXPECT_TRUE(other->isPlottable());
  EXPECT_NE(other->setAttributes(&traits) & 0x100000u, 0u);
  other->setIsPlottable(false);
  EXPECT_FALSE(other->isPlottable());
}

TEST_F(DbLayerTest, DrawingFlags) {
  VyStaticRxObject<VyGiLayerTraits> traits;
  VySmartPtr<VyDbLayerTableRecord> zero = newLayer(u"0");
  zero->setIsFrozen(true);
  zero->setIsOff(true);
  zero->setIsLocked(true);
  zero->setIsPlottable(false);
  EXPECT_EQ(zero->setAttributes(&traits) & 0x3F0000u, 0x2E0000u);
  VySmartPtr<VyDbLayerTableRecord> plain = newLayer(u"A");
  EXPECT_EQ(plain->setAttributes(&traits) & 0x3F0000u, 0x100000u);
  // Traits that take no layer traits get the base flags only.
  EXPECT_EQ(zero->setAttributes(nullptr) & 0x3F0000u, 0u);
  EXPECT_TRUE(plain->worldDraw(nullptr)); // no overrides: good for every viewport
}

namespace {

// Records what a layer hands to its traits, in order.
class LayerTraitsRecorder : public VyGiLayerTraits {
public:
  std::vector<std::string> calls;
  VyCmEntityColor color;
  int32_t plotStyleType = -1;
  VyDbStub* linetype = nullptr;
  int32_t lineweight = 0;
  uint32_t transparency = 0;
  void setColor(const VyCmEntityColor& c) override {
    calls.push_back("color");
    color = c;
  }
  void setPlotStyleName(int32_t type, VyDbStub*) override {
    calls.push_back("plotStyle");
    plotStyleType = type;
  }
  void setLineType(VyDbStub* id) override {
    calls.push_back("linetype");
    linetype = id;
  }
  void setLineWeight(int32_t lw) override {
    calls.push_back("lineweight");
    lineweight = lw;
  }
  void setMaterial(VyDbStub*) override { calls.push_back("material"); }
  void setTransparency(uint32_t t) override {
    calls.push_back("transparency");
    transparency = t;
  }
};

} // namespace

TEST_F(DbLayerTest, DrawingPassesTheLayerTraitsInOrder) {
  installStandardTables();
  VySmartPtr<VyDbLayerTableRecord> l = open(addLayer(u"T"));
  VyCmColor red;
  red.setColorIndex(1);
  l->setColor(red);
  l->setLineWeight(211);
  EXPECT_EQ(l->setTransparency(0x020000FFu), eOk);
  VyStaticRxObject<LayerTraitsRecorder> traits;
  l->setAttributes(&traits);
  EXPECT_EQ(traits.calls, (std::vector<std::string>{"color", "plotStyle", "linetype", "lineweight",
                                                    "material", "transparency"}));
  EXPECT_EQ(traits.color.colorIndex(), 1);
  EXPECT_EQ(traits.plotStyleType, 3);
  EXPECT_EQ(traits.linetype, m_continuous.stub()) << "the unset linetype reads as Continuous";
  EXPECT_EQ(traits.lineweight, 211);
  EXPECT_EQ(traits.transparency, 0x020000FFu);
}

TEST_F(DbLayerTest, AuditMadeLayerZeroTakesTheDefaultPlotStyle) {
  m_layers = installTable(VyDbDatabase::kLayerTable, new VyDbLayerTable());
  addLayer(u"A");
  VyDbObjectId normal;
  {
    VySmartPtr<VyDbDictionary> nod(new VyDbDictionary(), kVyRxObjAttach);
    m_db->setRootObjectId(VyDbDatabase::kNamedObjectsDictionary, m_db->registerObject(nod.get()));
    VySmartPtr<VyDbDictionaryWithDefault> styles(new VyDbDictionaryWithDefault(), kVyRxObjAttach);
    nod->putEntry(VyString(u"ACAD_PLOTSTYLENAME"), styles.get());
    VySmartPtr<DbFilingPlainObject> n(new DbFilingPlainObject(), kVyRxObjAttach);
    normal = styles->putEntry(VyString(u"Normal"), n.get());
    styles->setDefaultId(normal);
  }
  VyDbAuditInfo audit(true);
  {
    VySmartPtr<VyDbObject> o = m_layers.openOrThrow(kVyDbForWrite);
    VyDbLayerTable::cast(o.get())->audit(&audit);
  }
  EXPECT_EQ(audit.numFixes(), 2) << "made, then moved to the front";
  VySmartPtr<VyDbObject> o = m_layers.openOrThrow(kVyDbForRead);
  const VyDbObjectId zero = VyDbLayerTable::cast(o.get())->getIdByName(VyString(u"0"));
  ASSERT_FALSE(zero.isNull());
  EXPECT_EQ(open(zero, kVyDbForRead)->layerImpl()->m_plotStyleNameId, normal);
}

TEST_F(DbLayerTest, HiddenNames) {
  VySmartPtr<VyDbLayerTableRecord> l = newLayer(u"Secret");
  l->setIsHidden(true);
  EXPECT_EQ(dbLayerUtf8(l->getName()), "*Secret");
  EXPECT_TRUE(l->isHidden());
  l->setIsHidden(true);
  EXPECT_EQ(dbLayerUtf8(l->getName()), "*Secret");
  l->setIsHidden(false);
  EXPECT_EQ(dbLayerUtf8(l->getName()), "Secret");
  EXPECT_EQ(dbObjTestErrorCode([&] { l->setName(VyString(u"*")); }), eInvalidSymbolTableName);
  EXPECT_EQ(dbLayerUtf8(l->getName()), "Secret");
}

TEST_F(DbLayerTest, SetColorAcceptsLayerColorsOnly) {
  VyCmColor pen;
  pen.setColor(0xC4000003u);
  VyCmColor aci0;
  aci0.setColorIndex(3);
  // Index words holding 0 come only from data stored without checks.
  DbLayerTestDwgStream s(33, kVyDbCopyFiler);
  s.openWrite();
  s.writeInt16(0);
  s.writeInt32(int32_t(0xC3000000u));
  s.writeUInt8(0);
  s.rewind();
  aci0.readDwg(&s);
  const struct {
    VyCmColor color;
    bool accepted;
  } cases[] = {{VyCmColor(), false},
               {VyCmColor(VyCmEntityColor::kByBlock), false},
               {pen, false},
               {aci0, false},
               {VyCmColor(VyCmEntityColor::kNone), true},
               {VyCmColor(VyCmEntityColor::kForeground), true},
               {VyCmColor(VyCmEntityColor::kByColor), true}};
  for (const auto& c : cases) {
    VySmartPtr<VyDbLayerTableRecord> l = newLayer(u"A");
    const int32_t code = dbObjTestErrorCode([&] { l->setColor(c.color); });
    EXPECT_EQ(code, c.accepted ? -1 : int32_t(eInvalidInput)) << std::hex << c.color.color();
    EXPECT_EQ(l->color().color(), c.accepted ? c.color.color() : 0xC3000007u);
  }
  VyCmColor named;
  named.setRGB(1, 2, 3);
  named.setNames(u"Ocean", u"Book");
  VySmartPtr<VyDbLayerTableRecord> l = newLayer(u"A");
  l->setColor(named);
  EXPECT_TRUE(l->color() == named);
}

TEST_F(DbLayerTest, SetColorChecksTheColorBeforeTheOpenMode) {
  installStandardTables();
  VySmartPtr<VyDbLayerTableRecord> l = open(m_zero, kVyDbForRead);
  EXPECT_EQ(dbObjTestErrorCode([&] { l->setColor(VyCmColor()); }), eInvalidInput);
  EXPECT_EQ(dbObjTestErrorCode([&] { l->setColor(VyCmColor(VyCmEntityColor::kNone)); }),
            eNotOpenedForWrite);
}

TEST_F(DbLayerTest, LineweightCodes) {
  const struct {
    int16_t lineweight;
    uint8_t code;
  } cases[] = {{-1, 29}, {-2, 30}, {-3, 31}, {0, 0}, {211, 23}, {5, 1}};
  for (const auto& c : cases) {
    VySmartPtr<VyDbLayerTableRecord> l = newLayer(u"A");
    l->setLineWeight(c.lineweight);
    EXPECT_EQ(l->layerImpl()->m_lineweightCode, c.code) << c.lineweight;
    EXPECT_EQ(l->lineWeight(), c.lineweight);
  }
}

TEST_F(DbLayerTest, LineweightWithoutCodeIsRefused) {
  for (int16_t bad : {int16_t(7), int16_t(-4), int16_t(212), int16_t(300)}) {
    VySmartPtr<VyDbLayerTableRecord> l = newLayer(u"A");
    l->setLineWeight(50);
    EXPECT_EQ(dbObjTestErrorCode([&] { l->setLineWeight(bad); }), eInvalidInput) << bad;
    EXPECT_EQ(l->lineWeight(), 50);
  }
}

TEST_F(DbLayerTest, SignedColorIndex) {
  VySmartPtr<VyDbLayerTableRecord> l = newLayer(u"A");
  VyCmColor c;
  c.setColorIndex(3);
  l->setColor(c);
  EXPECT_EQ(l->signedColorIndex(true), 3);
  l->setIsOff(true);
  EXPECT_EQ(l->signedColorIndex(true), -3);
  EXPECT_EQ(l->signedColorIndex(false), 3);
}

TEST_F(DbLayerTest, LayerZeroKeepsItsNameAndCannotBeErased) {
  installStandardTables();
  VySmartPtr<VyDbLayerTableRecord> zero = open(m_zero);
  EXPECT_EQ(dbObjTestErrorCode([&] { zero->setName(VyString(u"Zero")); }), eInvalidInput);
  zero->setName(VyString(u"0")); // the same name
  EXPECT_EQ(zero->erase(), eObjectCantBeErased);
  EXPECT_FALSE(zero->isErased());
  zero.release();

  const VyDbObjectId wallsId = addLayer(u"Walls");
  VySmartPtr<VyDbLayerTableRecord> walls = open(wallsId);
  walls->setName(VyString(u"*Walls"));
  EXPECT_EQ(dbLayerUtf8(walls->getName()), "*Walls");
  EXPECT_EQ(walls->erase(), eOk);
  EXPECT_TRUE(wallsId.isErased());
}

// ---- Extended data ----

TEST_F(DbLayerTest, TransparencyNeedsADatabase) {
  VySmartPtr<VyDbLayerTableRecord> loose = newLayer(u"A");
  EXPECT_EQ(loose->setTransparency(0x020000FFu), 122);
  EXPECT_EQ(loose->transparency(), 0u);
  EXPECT_FALSE(loose->hasXData(VyString(u"AcCmTransparency")));
}

TEST_F(DbLayerTest, TransparencyInExtendedData) {
  installStandardTables();
  VySmartPtr<VyDbLayerTableRecord> l = open(addLayer(u"Glass"));
  ASSERT_EQ(l->setTransparency(0x0200007Fu), eOk);
  EXPECT_EQ(l->transparency(), 0x0200007Fu);
  EXPECT_EQ(xdataTexts(l.get(), u"AcCmTransparency"),
            (std::vector<std::pair<int32_t, std::string>>{{1071, std::to_string(0x0200007F)}}));
  ASSERT_EQ(l->setTransparency(0x02000010u), eOk);
  EXPECT_EQ(xdataTexts(l.get(), u"AcCmTransparency").size(), 1u); // the item was reused
  // The application is registered.
  VySmartPtr<VyDbObject> apps = m_db->regAppTableId().openOrThrow(kVyDbForRead);
  EXPECT_TRUE(VyDbSymbolTable::cast(apps.get())->has(VyString(u"AcCmTransparency")));
  // A read drops the cache: the value then comes from the extended data.
  l->layerImpl()->dropTransparencyCache();
  EXPECT_EQ(l->transparency(), 0x02000010u);
}

TEST_F(DbLayerTest, DescriptionInExtendedData) {
  VySmartPtr<VyDbLayerTableRecord> loose = newLayer(u"A");
  EXPECT_EQ(dbObjTestErrorCode([&] { loose->setDescription(VyString(u"x")); }), eNoDatabase);

  installStandardTables();
  VySmartPtr<VyDbLayerTableRecord> l = open(addLayer(u"Doors"));
  l->setDescription(VyString(u"All doors"));
  EXPECT_EQ(dbLayerUtf8(l->description()), "All doors");
  EXPECT_EQ(xdataTexts(l.get(), u"AcAecLayerStandard"),
            (std::vector<std::pair<int32_t, std::string>>{{1000, ""}, {1000, "All doors"}}));
  l->setDescription(VyString(u"Inner doors"));
  EXPECT_EQ(xdataTexts(l.get(), u"AcAecLayerStandard"),
            (std::vector<std::pair<int32_t, std::string>>{{1000, ""}, {1000, "Inner doors"}}));
}

TEST_F(DbLayerTest, DescriptionCompletesShortData) {
  installStandardTables();
  VySmartPtr<VyDbLayerTableRecord> l = open(addLayer(u"Doors"));
  VySmartPtr<VyXDataIterator> it = VyXDataIterator::create(VyXDataLayout::kR21);
  it->setString(1000, VyString(u"first"));
  // With a registered-application table, extended data names only registered applications.
  EXPECT_EQ(
      dbObjTestErrorCode([&] { l->setXDataGroup(VyString(u"AcAecLayerStandard"), it->buffer()); }),
      eInvalidRegApp);
  vyDbRegisterAppName(m_db.get(), VyString(u"AcAecLayerStandard"));
  l->setXDataGroup(VyString(u"AcAecLayerStandard"), it->buffer());
  EXPECT_TRUE(l->description().isEmpty());
  l->setDescription(VyString(u"second"));
  EXPECT_EQ(xdataTexts(l.get(), u"AcAecLayerStandard"),
            (std::vector<std::pair<int32_t, std::string>>{{1000, "first"}, {1000, "second"}}));
}

TEST_F(DbLayerTest, ReconciledFlagLivesInItsXrecord) {
  VyDbXrecord::rxInit();
  VyDbXrecordIterator::rxInit();
  installStandardTables();
  {
    VySmartPtr<VyDbLayerTableRecord> l = open(addLayer(u"A"));
    EXPECT_FALSE(l->isReconciled()) << "no xrecord";
    l->setIsReconciled(true);
    EXPECT_TRUE(l->isReconciled());
    const VyDbRoundTripItems items = vyDbRtReadXrecord(l.get(), VyString(kReconciledKey));
    ASSERT_EQ(items.length(), 1u);
    EXPECT_EQ(items[0]->restype(), 290);
    l->setIsReconciled(false);
    EXPECT_FALSE(l->isReconciled());
    EXPECT_EQ(vyDbRtReadXrecord(l.get(), VyString(kReconciledKey)).length(), 1u);

    // An xrecord whose first item is not the flag reads false and is replaced by the flag alone.
    VyDbRoundTripItems other;
    other.append(vyDbRtText(1, VyString(u"x")));
    other.append(vyDbRtInt(290, 1));
    vyDbRtWriteXrecord(l.get(), VyString(kReconciledKey), other);
    EXPECT_FALSE(l->isReconciled());
    l->setIsReconciled(true);
    const VyDbRoundTripItems now = vyDbRtReadXrecord(l.get(), VyString(kReconciledKey));
    ASSERT_EQ(now.length(), 1u);
    EXPECT_EQ(now[0]->restype(), 290);
    EXPECT_TRUE(l->isReconciled());
  }
  VyDbXrecordIterator::rxUninit();
  VyDbXrecord::rxUninit();
}

TEST_F(DbLayerTest, ColourDependentPlotStyleNameFollowsTheColour) {
  installStandardTables();
  VySmartPtr<VyDbLayerTableRecord> l = open(addLayer(u"C"));
  ASSERT_TRUE(m_db->getPSTYLEMODE());
  const struct {
    VyCmColor color;
    const char* name;
  } cases[] = {{VyCmColor(VyCmEntityColor::kForeground), "Color_7"},
               {[] { VyCmColor c; c.setColorIndex(1); return c; }(), "Color_1"},
               {[] { VyCmColor c; c.setColorIndex(255); return c; }(), "Color_255"}};
  for (const auto& c : cases) {
    l->setColor(c.color);
    EXPECT_EQ(dbLayerUtf8(l->plotStyleName()), c.name);
  }
}

TEST_F(DbLayerTest, PlotStyleAndMaterialFromTheDatabaseDictionaries) {
  installStandardTables();
  VyDbDatabaseLoading(m_db.get()).setRawPSTYLEMODE(false); // named plot styles
  VyDbObjectId normal, bold, global;
  {
    VySmartPtr<VyDbDictionary> nod(new VyDbDictionary(), kVyRxObjAttach);
    m_db->setRootObjectId(VyDbDatabase::kNamedObjectsDictionary, m_db->registerObject(nod.get()));
    VySmartPtr<VyDbDictionaryWithDefault> styles(new VyDbDictionaryWithDefault(), kVyRxObjAttach);
    nod->putEntry(VyString(u"ACAD_PLOTSTYLENAME"), styles.get());
    VySmartPtr<DbFilingPlainObject> n(new DbFilingPlainObject(), kVyRxObjAttach);
    VySmartPtr<DbFilingPlainObject> b(new DbFilingPlainObject(), kVyRxObjAttach);
    normal = styles->putEntry(VyString(u"Normal"), n.get());
    bold = styles->putEntry(VyString(u"Bold"), b.get());
    styles->setDefaultId(normal);
    VySmartPtr<VyDbDictionary> materials(new VyDbDictionary(), kVyRxObjAttach);
    nod->putEntry(VyString(u"ACAD_MATERIAL"), materials.get());
    VySmartPtr<DbFilingPlainObject> g(new DbFilingPlainObject(), kVyRxObjAttach);
    global = materials->putEntry(VyString(u"Global"), g.get());
  }
  VySmartPtr<VyDbLayerTableRecord> l = open(addLayer(u"Styled"));
  EXPECT_EQ(l->plotStyleNameId(), normal);
  EXPECT_EQ(l->layerImpl()->m_plotStyleNameId, normal); // kept
  EXPECT_EQ(dbLayerUtf8(l->plotStyleName()), "Normal");
  EXPECT_EQ(l->setPlotStyleName(VyString(u"BOLD")), eOk); // keys compare without case
  EXPECT_EQ(l->plotStyleNameId(), bold);
  EXPECT_EQ(dbLayerUtf8(l->plotStyleName()), "Bold");
  EXPECT_EQ(l->setPlotStyleName(VyString(u"Missing")), eKeyNotFound);
  EXPECT_EQ(l->plotStyleNameId(), bold);
  EXPECT_EQ(l->materialId(), global);

  VySmartPtr<VyDbLayerTableRecord> loose = newLayer(u"Loose");
  EXPECT_EQ(loose->setPlotStyleName(VyString(u"Bold")), 122);
  EXPECT_EQ(dbLayerUtf8(loose->plotStyleName()), "Normal"); // no dictionary to name it
}

TEST_F(DbLayerTest, OverrideXrecordsAskForViewportDrawing) {
  installStandardTables();
  VySmartPtr<VyDbLayerTableRecord> l = open(addLayer(u"Ovr"));
  l->impl()->ensureExtensionDictionary();
  {
    VySmartPtr<VyDbObject> d = l->getExtensionDictionaryId().openOrThrow(kVyDbForWrite);
    VySmartPtr<DbFilingPlainObject> entry(new DbFilingPlainObject(), kVyRxObjAttach);
    VyDbDictionary::cast(d.get())->putEntry(VyString(u"ADSK_XREC_LAYER_LINEWT_OVR"), entry.get());
  }
  EXPECT_TRUE(l->hasOverrides());
  EXPECT_FALSE(l->worldDraw(nullptr));
  EXPECT_EQ(l->layerImpl()->m_overrideCache, 0x03);
}

// ---- DWG ----

class DbLayerDwgTest : public DbLayerTest {
protected:
  VyArray<uint8_t> write(const VyDbLayerTableRecord* l, int32_t version,
                         VyDbFilerKind kind = kVyDbFileFiler) {
    DbFilingTestStream st;
    st.m_db = m_db.get();
    st.m_kind = kind;
    st.m_version = version;
    st.openWrite();
    l->writeDwgFields(&st);
    return st.closeWrite();
  }
  void read(VyDbLayerTableRecord* l, const VyArray<uint8_t>& bytes, int32_t version,
            VyDbFilerKind kind = kVyDbFileFiler) {
    DbFilingTestStream st;
    st.m_db = m_db.get();
    st.m_kind = kind;
    st.m_version = version;
    st.openReadBytes(bytes);
    ASSERT_EQ(l->readDwgFields(&st), eOk);
  }
};

TEST_F(DbLayerDwgTest, RoundTripByVersion) {
  installStandardTables();
  const VyDbObjectId dash = addLinetype(u"Dashed");
  const VyDbObjectId materialStandIn = addLinetype(u"NotAMaterial");
  VySmartPtr<VyDbLayerTableRecord> src = newLayer(u"Src");
  src->setIsFrozen(true);
  src->setIsOff(true);
  src->setViewportVisibilityDefault(true);
  src->setIsLocked(true);
  src->setIsPlottable(false);
  src->setLineWeight(50);
  VyCmColor tc;
  tc.setRGB(10, 20, 30);
  tc.setNames(u"Deep");
  src->setColor(tc);
  src->setLinetypeObjectId(dash);
  src->setMaterialId(materialStandIn);
  const struct {
    int32_t version;
    bool plotData;
    bool trueColor;
    bool material;
  } cases[] = {{21, false, false, false},
               {23, true, false, false},
               {25, true, true, false},
               {27, true, true, true},
               {33, true, true, true}};
  for (const auto& c : cases) {
    VySmartPtr<VyDbLayerTableRecord> back = newLayer();
    read(back.get(), write(src.get(), c.version), c.version);
    EXPECT_EQ(dbLayerUtf8(back->getName()), "Src");
    EXPECT_TRUE(back->isFrozen() && back->isOff() && back->isLocked() &&
                back->viewportVisibilityDefault())
        << c.version;
    EXPECT_EQ(back->isPlottable(), !c.plotData) << c.version;
    EXPECT_EQ(back->lineWeight(), c.plotData ? 50 : -3) << c.version;
    EXPECT_EQ(back->color().color(),
              c.trueColor ? 0xC20A141Eu : 0xC3000000u + uint32_t(tc.colorIndex()))
        << c.version;
    EXPECT_EQ(back->layerImpl()->m_linetypeId, dash) << c.version;
    EXPECT_EQ(back->layerImpl()->m_materialId, c.material ? materialStandIn : VyDbObjectId())
        << c.version;
  }
  EXPECT_EQ(warnings().length(), 0u);
}

TEST_F(DbLayerDwgTest, FlagWordSplitsIntoStates) {
  installStandardTables();
  VySmartPtr<VyDbLayerTableRecord> src = newLayer(u"L");
  DbFilingTestStream st;
  st.m_db = m_db.get();
  st.m_version = 33;
  st.openWrite();
  src->VyDbSymbolTableRecord::writeDwgFields(&st);
  st.writeInt16(0x2B); // frozen, off, locked, lineweight code 1
  st.writeHardPointerId(VyDbObjectId());
  st.writeInt16(0);
  st.writeInt32(int32_t(0xC1000000u)); // by block
  st.writeUInt8(0);
  st.writeHardPointerId(VyDbObjectId()); // material
  st.writeHardPointerId(m_continuous);
  st.writeHardPointerId(VyDbObjectId()); // extra reference
  VySmartPtr<VyDbLayerTableRecord> back = newLayer();
  read(back.get(), st.closeWrite(), 33);
  EXPECT_TRUE(back->isFrozen());
  EXPECT_TRUE(back->isOff());
  EXPECT_TRUE(back->isLocked());
  EXPECT_FALSE(back->viewportVisibilityDefault());
  EXPECT_FALSE(back->isPlottable());
  EXPECT_EQ(back->lineWeight(), 5);
  EXPECT_EQ(back->color().color(), 0xC3000007u); // by block became 7
}

TEST_F(DbLayerDwgTest, MissingLinetypeBecomesByLayer) {
  installStandardTables();
  VySmartPtr<VyDbLayerTableRecord> src = newLayer(u"L");
  // Outside the database the layer has no linetype to write.
  const VyArray<uint8_t> bytes = write(src.get(), 33);

  VySmartPtr<VyDbLayerTableRecord> warned = newLayer();
  read(warned.get(), bytes, 33);
  EXPECT_EQ(warned->layerImpl()->m_linetypeId, m_byLayer);
  ASSERT_EQ(warnings().length(), 1u);
  EXPECT_EQ(dbLayerUtf8(warnings()[0]).rfind("Undefined LineType", 0), 0u);

  VyDbAuditInfo audit(true);
  m_db->setAuditInfo(&audit);
  VySmartPtr<VyDbLayerTableRecord> audited = newLayer();
  read(audited.get(), bytes, 33);
  EXPECT_EQ(audited->layerImpl()->m_linetypeId, m_byLayer);
  ASSERT_EQ(audit.messages().length(), 1u);
  EXPECT_EQ(dbLayerUtf8(audit.messages()[0].value), "LineType Id (0)");
  EXPECT_EQ(dbLayerUtf8(audit.messages()[0].defaultValue), "Set to default LineType \"ByLayer\"");
  EXPECT_EQ(audit.numErrors(), 1);
  EXPECT_EQ(audit.numFixes(), 1);
  EXPECT_EQ(warnings().length(), 1u);

  // In-memory copies keep an unset linetype as it is.
  VySmartPtr<VyDbLayerTableRecord> copy = newLayer();
  read(copy.get(), write(src.get(), 33, kVyDbCopyFiler), 33, kVyDbCopyFiler);
  EXPECT_TRUE(copy->layerImpl()->m_linetypeId.isNull());
}

TEST_F(DbLayerDwgTest, TruncatedFieldsThrow) {
  installStandardTables();
  VySmartPtr<VyDbLayerTableRecord> src = newLayer(u"L");
  VyArray<uint8_t> bytes = write(src.get(), 33);
  bytes.resize(bytes.length() / 2);
  VySmartPtr<VyDbLayerTableRecord> back = newLayer();
  DbFilingTestStream st;
  st.m_db = m_db.get();
  st.openReadBytes(bytes);
  EXPECT_NE(dbObjTestErrorCode([&] { back->readDwgFields(&st); }), -1);
}

// ---- DXF ----

class DbLayerDxfTest : public DbLayerTest {
protected:
  // The groups after the record base's subclass marker.
  static std::vector<int32_t> layerCodes(const DbLayerTestDxf& f) {
    std::vector<int32_t> out;
    bool in = false;
    for (const DbDxfRecItem& i : f.items) {
      if (in)
        out.push_back(i.code);
      if (i.code == 100 && dbLayerUtf8(i.text) == "AcDbLayerTableRecord")
        in = true;
    }
    return out;
  }
  static const DbDxfRecItem* group(const DbLayerTestDxf& f, int32_t code) { return f.find(code); }
  // A DXF record body: the layer subclass, then the given groups.
  static void startLayer(DbLayerTestDxf& f) {
    f.s(100, u"AcDbSymbolTableRecord").s(100, u"AcDbLayerTableRecord").s(2, u"Read");
  }
};

TEST_F(DbLayerDxfTest, GroupsByVersion) {
  installStandardTables();
  VySmartPtr<VyDbLayerTableRecord> l = open(addLayer(u"L"));
  VyCmColor tc;
  tc.setRGB(1, 2, 3);
  tc.setNames(u"Ink");
  l->setColor(tc);
  l->setIsPlottable(false);
  const struct {
    int32_t version;
    std::vector<int32_t> codes;
  } cases[] = {{21, {2, 70, 62, 6}},
               {23, {2, 70, 62, 6, 290, 370, 390}},
               {25, {2, 70, 62, 420, 430, 6, 290, 370, 390}},
               {27, {2, 70, 62, 420, 430, 6, 290, 370, 390, 347}},
               {33, {2, 70, 62, 420, 430, 6, 290, 370, 390, 347, 348}}};
  for (const auto& c : cases) {
    DbLayerTestDxf f(c.version, kVyDbFileFiler, m_db.get());
    l->writeDxfFields(&f);
    EXPECT_EQ(layerCodes(f), c.codes) << c.version;
  }
  DbLayerTestDxf f(33, kVyDbFileFiler, m_db.get());
  l->writeDxfFields(&f);
  EXPECT_EQ(dbLayerUtf8(group(f, 430)->text), "UNNAMED$Ink");
  EXPECT_EQ(dbLayerUtf8(group(f, 6)->text), "Continuous");
}

TEST_F(DbLayerDxfTest, PlottableGroupOmittedAsDefault) {
  VySmartPtr<VyDbLayerTableRecord> l = newLayer(u"L");
  const struct {
    VyDbFilerKind kind;
    bool defaults;
    bool plottable;
    bool written;
  } cases[] = {{kVyDbFileFiler, false, true, false},
               {kVyDbFileFiler, false, false, true},
               {kVyDbFileFiler, true, true, true},
               {kVyDbBagFiler, false, true, true}};
  for (const auto& c : cases) {
    l->setIsPlottable(c.plottable);
    DbLayerTestDxf f(33, c.kind);
    f.defaults = c.defaults;
    l->writeDxfFields(&f);
    EXPECT_EQ(group(f, 290) != nullptr, c.written) << c.kind << c.defaults << c.plottable;
  }
}

TEST_F(DbLayerDxfTest, OffLayerWritesNegativeIndex) {
  VySmartPtr<VyDbLayerTableRecord> l = newLayer(u"L");
  VyCmColor green;
  green.setColorIndex(3);
  l->setColor(green);
  l->setIsOff(true);
  DbLayerTestDxf f(33);
  l->writeDxfFields(&f);
  EXPECT_EQ(group(f, 62)->integer, -3);
  DbLayerTestDxf r12(16);
  l->writeDxfFieldsR12(&r12);
  EXPECT_EQ(r12.codes(), (std::vector<int32_t>{2, 70, 62, 6}));
  EXPECT_EQ(r12.items[2].integer, -3);
}

TEST_F(DbLayerDxfTest, ColorIndexGroupWithRepairs) {
  const struct {
    int64_t value;
    bool off;
    int16_t index;
    bool reported;
  } cases[] = {{3, false, 3, false},  {-3, true, 3, false},    {0, false, 7, true},
               {300, false, 7, true}, {-300, true, 7, true},   {-32768, true, 7, true},
               {256, false, 7, true}, {255, false, 255, false}};
  for (const auto& c : cases) {
    m_db->getHostServices()->clearWarnings();
    DbLayerTestDxf f(33, kVyDbFileFiler, m_db.get());
    startLayer(f);
    f.i(62, c.value).i(0, 0);
    VySmartPtr<VyDbLayerTableRecord> l = newLayer();
    ASSERT_EQ(l->readDxfFields(&f), eOk);
    EXPECT_EQ(l->isOff(), c.off) << c.value;
    EXPECT_EQ(l->colorIndex(), c.index) << c.value;
    EXPECT_EQ(warnings().length(), c.reported ? 1u : 0u) << c.value;
  }
}

TEST_F(DbLayerDxfTest, BadIndexReportedToAudit) {
  VyDbAuditInfo audit(false);
  m_db->setAuditInfo(&audit);
  DbLayerTestDxf f(33, kVyDbFileFiler, m_db.get());
  startLayer(f);
  f.i(62, 0).i(0, 0);
  VySmartPtr<VyDbLayerTableRecord> l = newLayer();
  ASSERT_EQ(l->readDxfFields(&f), eOk);
  ASSERT_EQ(audit.messages().length(), 1u);
  EXPECT_EQ(dbLayerUtf8(audit.messages()[0].value), "Color index 0");
  EXPECT_EQ(dbLayerUtf8(audit.messages()[0].validation), "Not 1..255");
  EXPECT_EQ(dbLayerUtf8(audit.messages()[0].defaultValue), "Set to 7");
  EXPECT_EQ(audit.numErrors(), 1);
  EXPECT_EQ(audit.numFixes(), 1);
}

TEST_F(DbLayerDxfTest, BadIndexWarningNamesTheLayer) {
  DbLayerTestDxf f(33, kVyDbFileFiler, m_db.get());
  startLayer(f);
  f.i(62, -300).i(0, 0);
  VySmartPtr<VyDbLayerTableRecord> l = newLayer();
  ASSERT_EQ(l->readDxfFields(&f), eOk);
  ASSERT_EQ(warnings().length(), 1u);
  EXPECT_EQ(dbLayerUtf8(warnings()[0]),
            dbLayerUtf8(vyDbObjectDescription(l.get())) + ": Color index 300");
}

TEST_F(DbLayerDxfTest, ReadsEveryGroup) {
  installStandardTables();
  DbLayerTestDxf f(33, kVyDbFileFiler, m_db.get());
  startLayer(f);
  f.i(70, 0x105) // frozen, locked; the high byte is dropped
      .s(6, u"ByBlock")
      .i(62, 5)
      .i(420, 0x102030)
      .s(430, u"Book$Ink")
      .i(290, 0)
      .i(370, 211)
      .i(999, 1) // unknown: skipped
      .s(1001, u"App");
  f.add(347).id = m_byLayer;
  std::swap(f.items[f.items.size() - 1], f.items[f.items.size() - 2]); // 347 before 1001
  VySmartPtr<VyDbLayerTableRecord> l = newLayer();
  ASSERT_EQ(l->readDxfFields(&f), eOk);
  EXPECT_EQ(dbLayerUtf8(l->getName()), "Read");
  EXPECT_EQ(l->flags(), 0x05);
  EXPECT_EQ(l->layerImpl()->m_linetypeId, m_byBlock);
  EXPECT_EQ(l->color().color(), 0xC2102030u);
  EXPECT_EQ(dbLayerUtf8(l->color().bookName()), "Book");
  EXPECT_FALSE(l->isPlottable());
  EXPECT_EQ(l->lineWeight(), 211);
  EXPECT_EQ(l->layerImpl()->m_materialId, m_byLayer);
  EXPECT_EQ(f.nextItem(), 1001); // extended data left for the object reader
}

TEST_F(DbLayerDxfTest, LineweightWithoutCodeTakesNearest) {
  const struct {
    int64_t value;
    int16_t lineweight;
  } cases[] = {{7, 5}, {212, 211}, {-7, -3}, {-1, -1}};
  for (const auto& c : cases) {
    DbLayerTestDxf f(33, kVyDbFileFiler, m_db.get());
    startLayer(f);
    f.i(370, c.value).i(0, 0);
    VySmartPtr<VyDbLayerTableRecord> l = newLayer();
    ASSERT_EQ(l->readDxfFields(&f), eOk);
    EXPECT_EQ(l->lineWeight(), c.lineweight) << c.value;
  }
}

TEST_F(DbLayerDxfTest, WithoutLayerSubclassNothingIsRead) {
  DbLayerTestDxf f(33, kVyDbFileFiler, m_db.get());
  f.s(100, u"AcDbSymbolTableRecord").s(100, u"AcDbOther").i(62, 3).i(0, 0);
  VySmartPtr<VyDbLayerTableRecord> l = newLayer(u"Keep");
  ASSERT_EQ(l->readDxfFields(&f), eOk);
  EXPECT_EQ(l->colorIndex(), 7);
}

TEST_F(DbLayerDxfTest, LinetypeNamedBeforeItsTableIsResolvedLater) {
  m_layers = installTable(VyDbDatabase::kLayerTable, new VyDbLayerTable());
  const VyDbObjectId id = addLayer(u"Early");
  {
    VySmartPtr<VyDbLayerTableRecord> l = open(id);
    DbLayerTestDxf f(33, kVyDbFileFiler, m_db.get());
    startLayer(f);
    f.s(6, u"Dashed").i(0, 0);
    ASSERT_EQ(l->readDxfFields(&f), eOk);
  }
  m_linetypes = installTable(VyDbDatabase::kLinetypeTable, new VyDbLinetypeTable());
  addLinetype(u"Continuous");
  const VyDbObjectId dashed = addLinetype(u"Dashed");
  VySmartPtr<VyDbLayerTableRecord> l = open(id, kVyDbForRead);
  EXPECT_EQ(l->linetypeObjectId(), dashed);
}

TEST_F(DbLayerDxfTest, ReleaseTwelveForm) {
  installStandardTables();
  DbLayerTestDxf f(16, kVyDbFileFiler, m_db.get());
  f.s(2, u"Old").i(70, 1).i(62, -4).s(6, u"ByBlock").s(1001, u"App");
  VySmartPtr<VyDbLayerTableRecord> l = open(addLayer(u"New"));
  ASSERT_EQ(l->readDxfFieldsR12(&f), eOk);
  EXPECT_EQ(dbLayerUtf8(l->getName()), "Old");
  EXPECT_TRUE(l->isFrozen());
  EXPECT_TRUE(l->isOff());
  EXPECT_EQ(l->colorIndex(), 4);
  EXPECT_EQ(l->layerImpl()->m_linetypeId, m_byBlock);
  EXPECT_EQ(f.nextItem(), 1001);

  DbLayerTestDxf atEnd(16, kVyDbFileFiler, m_db.get());
  atEnd.i(0, 0);
  EXPECT_EQ(l->readDxfFieldsR12(&atEnd), eOk);
  EXPECT_EQ(dbLayerUtf8(l->getName()), "Old");
}

// ---- Audit ----

TEST_F(DbLayerTest, AuditRepairsColorAndLinetype) {
  installStandardTables();
  VySmartPtr<VyDbLayerTableRecord> l = open(addLayer(u"Bad"));
  // Values that only damaged data can give the layer.
  l->layerImpl()->m_color = VyCmColor();
  l->setLinetypeObjectId(m_byLayer);
  for (bool fix : {false, true}) {
    VyDbAuditInfo audit(fix);
    l->audit(&audit);
    ASSERT_EQ(audit.messages().length(), 2u) << fix;
    EXPECT_EQ(dbLayerUtf8(audit.messages()[0].value), "Color method 192");
    EXPECT_EQ(dbLayerUtf8(audit.messages()[0].validation),
              "Not ByLayer, ByBlock, ByPen, Foreground, LayerOff, LayerFrozen, None, ByColor, or "
              "ByACI");
    EXPECT_EQ(dbLayerUtf8(audit.messages()[0].defaultValue), "Set to ByACI");
    EXPECT_EQ(dbLayerUtf8(audit.messages()[1].validation), "Invalid");
    EXPECT_EQ(dbLayerUtf8(audit.messages()[1].defaultValue),
              "Set to default LineType \"Continuous\"");
    EXPECT_EQ(audit.numErrors(), 2);
    EXPECT_EQ(audit.numFixes(), fix ? 2 : 0);
  }
  EXPECT_EQ(l->colorIndex(), 7);
  EXPECT_EQ(l->linetypeObjectId(), m_continuous);
  VyDbAuditInfo again(true);
  l->audit(&again);
  EXPECT_EQ(again.numErrors(), 0);
}

TEST_F(DbLayerTest, AuditDropsPlotStyleOutsideTheDictionary) {
  installStandardTables();
  VySmartPtr<VyDbLayerTableRecord> l = open(addLayer(u"P"));
  l->setPlotStyleName(m_byBlock); // an object that no plot style dictionary holds
  l->setMaterialId(m_byLayer);    // not a material
  VyDbAuditInfo audit(true);
  l->audit(&audit);
  ASSERT_EQ(audit.messages().length(), 2u);
  EXPECT_EQ(dbLayerUtf8(audit.messages()[0].defaultValue), "Set to Null");
  EXPECT_EQ(dbLayerUtf8(audit.messages()[1].defaultValue), "Set to Null"); // no global material
  EXPECT_TRUE(l->layerImpl()->m_plotStyleNameId.isNull());
  EXPECT_TRUE(l->layerImpl()->m_materialId.isNull());
}

// ---- Older versions ----

TEST_F(DbLayerTest, RoundTripEntriesByVersion) {
  VySmartPtr<VyDbLayerTableRecord> plain = newLayer(u"Plain");
  for (int32_t v : {16, 21, 23, 25, 33})
    EXPECT_EQ(vyDbLayerRoundTripEntries(plain.get(), v).length(), 0u) << v;

  VySmartPtr<VyDbLayerTableRecord> rich = newLayer(u"Rich");
  rich->setLineWeight(50);
  rich->setIsPlottable(false);
  VyCmColor tc;
  tc.setRGB(255, 0, 0);
  tc.setNames(u"Signal");
  rich->setColor(tc);
  rich->setMaterialId(m_db->impl()->m_id); // any id will do: only its presence counts
  const struct {
    int32_t version;
    std::vector<std::string> keys;
  } cases[] = {{21, {"LINEWEIGHT", "PLOTBIT", "COLORACI", "COLORTRUE", "COLORNAME", "MATERIAL"}},
               {23, {"COLORACI", "COLORTRUE", "COLORNAME", "MATERIAL"}},
               {25, {"MATERIAL"}},
               {27, {}}};
  for (const auto& c : cases) {
    const VyArray<VyDbLayerRoundTripEntry> e = vyDbLayerRoundTripEntries(rich.get(), c.version);
    std::vector<std::string> keys;
    for (uint32_t i = 0; i < e.length(); ++i)
      keys.push_back(dbLayerUtf8(e[i].key));
    EXPECT_EQ(keys, c.keys) << c.version;
  }
  const VyArray<VyDbLayerRoundTripEntry> e = vyDbLayerRoundTripEntries(rich.get(), 21);
  EXPECT_EQ(e[0].integer, 11); // the code of 0.50 mm
  EXPECT_EQ(e[2].integer, 1);
  EXPECT_EQ(uint32_t(e[3].integer), 0xC2FF0000u);
}

TEST_F(DbLayerTest, HiddenNamesAreShownToOlderVersions) {
  installStandardTables();
  addLayer(u"Stair");
  addLayer(u"Stair1");
  const VyDbObjectId hidden = addLayer(u"*Stair");
  const VyDbObjectId lights = addLayer(u"*ADSK_SYSTEM_LIGHTS");
  const VyDbObjectId kept = addLayer(u"*Kept");
  m_db->getHostServices()->setSaveRoundTrip(false);
  {
    VySmartPtr<VyDbLayerTableRecord> l = open(hidden);
    l->layerImpl()->prepareForOlderSave(l.get(), 0, 25);
    EXPECT_EQ(dbLayerUtf8(l->getName()), "Stair2");
  }
  {
    VySmartPtr<VyDbLayerTableRecord> l = open(lights);
    l->layerImpl()->prepareForOlderSave(l.get(), 0, 25);
    EXPECT_EQ(dbLayerUtf8(l->getName()), "ADSK_SYSTEM_LIGHTS");
    EXPECT_TRUE(l->isFrozen());
    EXPECT_TRUE(l->isLocked());
    EXPECT_EQ(dbLayerUtf8(l->description()), "Special layer for Autodesk lights, do not use");
    // Reading the older file back gives the hidden name again.
    l->layerImpl()->restoreAfterOlderLoad(l.get(), 0, 25);
    EXPECT_EQ(dbLayerUtf8(l->getName()), "*ADSK_SYSTEM_LIGHTS");
  }
  {
    VySmartPtr<VyDbLayerTableRecord> l = open(kept);
    l->layerImpl()->prepareForOlderSave(l.get(), 0, 27);
    EXPECT_EQ(dbLayerUtf8(l->getName()), "*Kept");
  }
  m_db->getHostServices()->setSaveRoundTrip(true);
}

TEST_F(DbLayerTest, RestoreRenamesSpecialLayers) {
  installStandardTables();
  const struct {
    const char16_t* from;
    const char* to;
  } cases[] = {{u"*LayerNameForDynamicConstraint", "*ADSK_CONSTRAINTS"},
               {u"ADSK_CONSTRAINTS", "*ADSK_CONSTRAINTS"},
               {u"Other", "Other"}};
  for (const auto& c : cases) {
    const VyDbObjectId id = addLayer(c.from);
    VySmartPtr<VyDbLayerTableRecord> l = open(id);
    l->layerImpl()->restoreAfterOlderLoad(l.get(), 0, 21);
    EXPECT_EQ(dbLayerUtf8(l->getName()), c.to);
    l->erase();
  }
}

// ---- Round-trip data of older versions ----

class DbLayerRoundTripTest : public DbLayerTest {
protected:
  void SetUp() override {
    DbLayerTest::SetUp();
    VyDbXrecord::rxInit();
    VyDbXrecordIterator::rxInit();
    installStandardTables();
    m_db->getHostServices()->setSaveRoundTrip(true);
  }
  void TearDown() override {
    VyDbXrecordIterator::rxUninit();
    VyDbXrecord::rxUninit();
    DbLayerTest::TearDown();
  }
  static bool hasRoundTrip(VyDbLayerTableRecord* l) {
    return !vyDbRtOpenXrecord(l, VyString(kVyDbRoundTripKey), false).isNull();
  }
  static bool hasLiveExtensionDictionary(const VyDbLayerTableRecord* l) {
    const VyDbObjectId dict = l->getExtensionDictionaryId();
    return !dict.isNull() && !dict.isErased();
  }
  // A true-colour, unplottable layer saved to release 14 with round-trip data.
  VyCmColor saveRichLayer(const VyDbObjectId& id) {
    VyCmColor tc;
    tc.setRGB(10, 20, 30);
    tc.setNames(u"Deep");
    VySmartPtr<VyDbLayerTableRecord> l = open(id);
    l->setColor(tc);
    l->setIsPlottable(false);
    l->layerImpl()->prepareForOlderSave(l.get(), 0, 21);
    EXPECT_TRUE(hasRoundTrip(l.get()));
    return tc;
  }
  // What an older file gives back: the colour index only, and a plottable layer.
  void readAsOlderFile(const VyDbObjectId& id, int16_t colorIndex) {
    VySmartPtr<VyDbLayerTableRecord> l = open(id);
    VyCmColor aci;
    aci.setColorIndex(colorIndex);
    l->setColor(aci);
    l->setIsPlottable(true);
    l->layerImpl()->restoreAfterOlderLoad(l.get(), 0, 21);
  }
};

TEST_F(DbLayerRoundTripTest, TrueColourAndPlotBitComeBack) {
  const VyDbObjectId id = addLayer(u"Walls");
  const VyCmColor tc = saveRichLayer(id);
  readAsOlderFile(id, tc.colorIndex());
  VySmartPtr<VyDbLayerTableRecord> l = open(id, kVyDbForRead);
  EXPECT_EQ(l->color().color(), tc.color());
  EXPECT_EQ(dbLayerUtf8(l->color().colorName()), "Deep");
  EXPECT_FALSE(l->isPlottable());
  // Everything was taken back: the xrecord and the emptied dictionary are gone.
  EXPECT_FALSE(hasLiveExtensionDictionary(l.get()));
}

TEST_F(DbLayerRoundTripTest, ChangedColourIndexKeepsTheIndex) {
  const VyDbObjectId id = addLayer(u"Walls");
  const VyCmColor tc = saveRichLayer(id);
  const int16_t other = tc.colorIndex() == 1 ? 2 : 1;
  readAsOlderFile(id, other);
  VySmartPtr<VyDbLayerTableRecord> l = open(id, kVyDbForRead);
  EXPECT_EQ(l->color().colorIndex(), other);
  EXPECT_FALSE(l->color().isByColor());
  EXPECT_FALSE(l->isPlottable());
  EXPECT_FALSE(hasLiveExtensionDictionary(l.get()));
}

TEST_F(DbLayerRoundTripTest, NothingToKeepWritesNothing) {
  // Named plot styles: a colour-dependent drawing would keep the name "Color_7".
  VyDbDatabaseLoading(m_db.get()).setRawPSTYLEMODE(false);
  // An upper-case name: release 14 keeps it as it is.
  const VyDbObjectId id = addLayer(u"PLAIN");
  VySmartPtr<VyDbLayerTableRecord> l = open(id);
  l->layerImpl()->prepareForOlderSave(l.get(), 0, 21);
  EXPECT_TRUE(l->getExtensionDictionaryId().isNull());
  // Nor with the host's round-trip switch off, however much there is to keep.
  m_db->getHostServices()->setSaveRoundTrip(false);
  l->setIsPlottable(false);
  l->layerImpl()->prepareForOlderSave(l.get(), 0, 21);
  EXPECT_TRUE(l->getExtensionDictionaryId().isNull());
}

TEST_F(DbLayerRoundTripTest, DamagedEntriesCutTheList) {
  const struct {
    const char* what;
    std::vector<std::pair<int32_t, const char16_t*>> texts; // group 280 items carry "13"
    int expectedCode;
    bool plottable;
    bool xrecordLeft;
  } cases[] = {
      // The value item of PLOTBIT has the wrong group: the list ends before it.
      {"wrong group",
       {{102, u"LINEWEIGHT"}, {280, u"13"}, {102, u"PLOTBIT"}, {1, u"x"}},
       13,
       true,
       false},
      // A key without its value item at the end of the list.
      {"missing value", {{102, u"PLOTBIT"}}, 31, true, false},
      // Unknown entries stay in the xrecord.
      {"unknown kept",
       {{102, u"OTHER"}, {1, u"keep"}, {102, u"PLOTBIT"}, {280, u"0"}},
       31,
       false,
       true},
  };
  for (const auto& c : cases) {
    const VyDbObjectId id = addLayer(u"Damaged");
    {
      VySmartPtr<VyDbLayerTableRecord> l = open(id);
      VyDbRoundTripItems items;
      for (const auto& [group, text] : c.texts)
        items.append(group == 280 ? vyDbRtInt(280, std::u16string(text) == u"13" ? 13 : 0)
                                  : vyDbRtText(group, VyString(text)));
      vyDbRtWriteXrecord(l.get(), VyString(kVyDbRoundTripKey), items);
      l->layerImpl()->restoreAfterOlderLoad(l.get(), 0, 21);
    }
    VySmartPtr<VyDbLayerTableRecord> l = open(id);
    EXPECT_EQ(l->layerImpl()->m_lineweightCode, c.expectedCode) << c.what;
    EXPECT_EQ(l->isPlottable(), c.plottable) << c.what;
    EXPECT_EQ(hasRoundTrip(l.get()), c.xrecordLeft) << c.what;
    if (c.xrecordLeft) {
      const VyDbRoundTripItems left = vyDbRtReadXrecord(l.get(), VyString(kVyDbRoundTripKey));
      ASSERT_EQ(left.length(), 2u) << c.what;
      EXPECT_EQ(dbLayerUtf8(left[1]->getString()), "keep");
    }
    l->erase();
  }
}

// ---- Name rules of the audit ----

TEST_F(DbLayerTest, NameAuditAppliesEachRecordKindsOwnRule) {
  VyDbAbstractViewTableRecord::rxInit();
  VyDbViewportTableRecord::rxInit();
  installStandardTables();
  const struct {
    const char* what;
    VySmartPtr<VyDbSymbolTableRecord> record;
    const char16_t* name;
    int errors;
  } cases[] = {
      {"hidden layer", VySmartPtr<VyDbSymbolTableRecord>(newLayer().get()), u"*Hidden", 0},
      {"active viewport",
       VySmartPtr<VyDbSymbolTableRecord>(new VyDbViewportTableRecord(), kVyRxObjAttach), u"*Active",
       0},
      {"starred viewport",
       VySmartPtr<VyDbSymbolTableRecord>(new VyDbViewportTableRecord(), kVyRxObjAttach), u"*Other",
       1},
      {"plain record",
       VySmartPtr<VyDbSymbolTableRecord>(new VyDbSymbolTableRecord(), kVyRxObjAttach), u"*Hidden",
       1},
      {"bad character in a layer", VySmartPtr<VyDbSymbolTableRecord>(newLayer().get()), u"A<B", 1},
  };
  for (const auto& c : cases) {
    c.record->recordImpl()->setNameRaw(VyString(c.name));
    VyDbAuditInfo audit(false);
    c.record->recordImpl()->auditName(c.record.get(), &audit);
    EXPECT_EQ(audit.numErrors(), c.errors) << c.what;
  }
  VyDbViewportTableRecord::rxUninit();
  VyDbAbstractViewTableRecord::rxUninit();
}

} // namespace
