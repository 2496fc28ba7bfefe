// The visual style object: class record, accessors and their errors, owner key, DWG and DXF forms
// of the three layouts, damaged input and the drawing's built-in styles.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/styles/VyCmColor.h"
#include "kit/database/styles/VyDbVisualStyle.h"
#include "kit/database/styles/VyDbVisualStyleData.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxClass.h"
#include "tests/kit/database/DbDxfRecorderTestSupport.h"
#include "tests/kit/database/DbObjectFilingTestSupport.h"
#include "tests/kit/database/DbObjectTestSupport.h"

namespace {

using DbVsProp = VyGiVisualStyle::Property;
DbVsProp dbVsProp(int id) { return static_cast<DbVsProp>(id); }

class DbVisualStyleTest : public DbObjTestRuntime {
protected:
  void SetUp() override {
    DbObjTestRuntime::SetUp();
    own(VyGiVariant::desc, VyGiVariant::rxInit, VyGiVariant::rxUninit);
    own(VyGiFaceStyle::desc, VyGiFaceStyle::rxInit, VyGiFaceStyle::rxUninit);
    own(VyGiEdgeStyle::desc, VyGiEdgeStyle::rxInit, VyGiEdgeStyle::rxUninit);
    own(VyGiDisplayStyle::desc, VyGiDisplayStyle::rxInit, VyGiDisplayStyle::rxUninit);
    own(VyGiVisualStyle::desc, VyGiVisualStyle::rxInit, VyGiVisualStyle::rxUninit);
    own(VyDbDictionary::desc, VyDbDictionary::rxInit, VyDbDictionary::rxUninit);
    own(VyDbDictionaryIterator::desc, VyDbDictionaryIterator::rxInit,
        VyDbDictionaryIterator::rxUninit);
    own(VyDbVisualStyle::desc, VyDbVisualStyle::rxInit, VyDbVisualStyle::rxUninit);
    m_db = newDatabase();
    VySmartPtr<VyDbDictionary> root(new VyDbDictionary(), kVyRxObjAttach);
    root->setTreatElementsAsHard(true);
    m_rootId = m_db->registerObject(root.get(), m_db->objectId());
    m_db->setRootObjectId(VyDbDatabase::kNamedObjectsDictionary, m_rootId);
  }
  void TearDown() override {
    m_db.release();
    for (auto it = m_owned.rbegin(); it != m_owned.rend(); ++it)
      (*it)();
    DbObjTestRuntime::TearDown();
  }

  static VySmartPtr<VyDbVisualStyle> newStyle() {
    return VySmartPtr<VyDbVisualStyle>(new VyDbVisualStyle(), kVyRxObjAttach);
  }
  VyDbObjectId addStyle(VyDbVisualStyle* style) { return m_db->registerObject(style); }
  static VySmartPtr<VyDbVisualStyle> open(const VyDbObjectId& id, VyDbOpenMode mode) {
    VySmartPtr<VyDbObject> o = id.openOrThrow(mode);
    return VySmartPtr<VyDbVisualStyle>(VyDbVisualStyle::cast(o.get()));
  }
  static VySmartPtr<VyDbDictionary> openDict(const VyDbObjectId& id, VyDbOpenMode mode) {
    VySmartPtr<VyDbObject> o = id.openOrThrow(mode);
    return VySmartPtr<VyDbDictionary>(o.get());
  }

  // A style with a value changed in each part and some operations set.
  VySmartPtr<VyDbVisualStyle> sampleStyle() {
    VySmartPtr<VyDbVisualStyle> s = newStyle();
    s->setDescription(VyString(u"Mine"));
    s->setType(VyGiVisualStyle::kShadesOfGray);
    s->setInternalUseOnly(true);
    s->setTrait(dbVsProp(0), int32_t(3), VyGiVisualStyleOperations::kInherit);
    s->setTrait(dbVsProp(4), 0.75);
    VyCmColor mono;
    mono.setRGB(1, 2, 3);
    mono.setNames(VyString(u"Sea"), VyString(u"Book"));
    s->setTrait(dbVsProp(6), &mono);
    s->setTrait(dbVsProp(13), 33.0, VyGiVisualStyleOperations::kDisable);
    s->setTrait(dbVsProp(17), int32_t(4));
    s->setTrait(dbVsProp(21), int32_t(-3));
    s->setTrait(dbVsProp(23), int32_t(12));
    s->setTrait(dbVsProp(26), 37.8);
    s->setTrait(dbVsProp(37), int32_t(77), VyGiVisualStyleOperations::kInherit);
    s->setTrait(dbVsProp(57), 0.125);
    VyCmColor c41;
    c41.setColorIndex(5);
    s->setTrait(dbVsProp(41), &c41, VyGiVisualStyleOperations::kDisable);
    return s;
  }

  VyArray<uint8_t> writeDwg(VyDbVisualStyle* s, int32_t version) {
    DbFilingTestStream st;
    st.m_db = m_db.get();
    st.m_version = version;
    st.openWrite();
    s->writeDwgFields(&st);
    return st.closeWrite();
  }
  void readDwg(VyDbVisualStyle* s, const VyArray<uint8_t>& bytes, int32_t version) {
    DbFilingTestStream st;
    st.m_db = m_db.get();
    st.m_version = version;
    st.openReadBytes(bytes);
    ASSERT_EQ(s->readDwgFields(&st), eOk);
  }
  // The groups from the subclass marker on, ready to be read.
  static DbDxfRecorder fromMarker(const DbDxfRecorder& written) {
    DbDxfRecorder rec(written.m_version);
    bool on = false;
    for (const DbDxfRecItem& i : written.items) {
      on = on || (i.code == 100 && i.text.compare(u"AcDbVisualStyle") == 0);
      if (on)
        rec.items.push_back(i);
    }
    return rec;
  }
  static size_t markerAt(const DbDxfRecorder& rec) {
    for (size_t i = 0; i < rec.items.size(); ++i)
      if (rec.items[i].code == 100 && rec.items[i].text.compare(u"AcDbVisualStyle") == 0)
        return i;
    return rec.items.size();
  }
  static int countCode(const DbDxfRecorder& rec, int32_t code) {
    int n = 0;
    for (const DbDxfRecItem& i : rec.items)
      n += i.code == code;
    return n;
  }
  // The keys of the visual style dictionary.
  std::vector<VyString> styleKeys() {
    std::vector<VyString> keys;
    VySmartPtr<VyDbDictionary> root = openDict(m_rootId, kVyDbForRead);
    const VyDbObjectId dictId = root->getAt(VyString(u"ACAD_VISUALSTYLE"));
    if (dictId.isNull())
      return keys;
    VySmartPtr<VyDbDictionary> dict = openDict(dictId, kVyDbForRead);
    for (VySmartPtr<VyDbDictionaryIterator> it = dict->newIterator(); !it->done(); it->next())
      keys.push_back(it->name());
    return keys;
  }
  VyDbObjectId styleDictionary(bool create) {
    VySmartPtr<VyDbDictionary> root = openDict(m_rootId, kVyDbForWrite);
    VyDbObjectId id = root->getAt(VyString(u"ACAD_VISUALSTYLE"));
    if (id.isNull() && create) {
      VySmartPtr<VyDbDictionary> d(new VyDbDictionary(), kVyRxObjAttach);
      id = root->setAt(VyString(u"ACAD_VISUALSTYLE"), d.get());
    }
    return id;
  }

  VySmartPtr<VyDbDatabase> m_db;
  VyDbObjectId m_rootId;

private:
  void own(VyRxClass* (*desc)(), void (*init)(), void (*uninit)()) {
    if (!desc()) {
      init();
      m_owned.push_back(uninit);
    }
  }
  std::vector<void (*)()> m_owned;
};

} // namespace

TEST_F(DbVisualStyleTest, ClassRecordNamesVersionsAndFlags) {
  VyRxClass* c = VyDbVisualStyle::desc();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->name().compare(u"AcDbVisualStyle"), 0);
  EXPECT_EQ(c->dxfName().compare(u"VISUALSTYLE"), 0);
  EXPECT_EQ(c->appName().compare(u"ObjectDBX Classes"), 0);
  uint16_t maint = 7;
  EXPECT_EQ(c->classVersion(&maint), 26);
  EXPECT_EQ(maint, 0);
  EXPECT_EQ(c->proxyFlags(), 4095u);
  EXPECT_EQ(c->customFlags(), 384u);
  EXPECT_EQ(c->myParent(), VyDbObject::desc());
  VySmartPtr<VyDbVisualStyle> made = VyDbVisualStyle::createObject();
  ASSERT_TRUE(made);
  EXPECT_EQ(made->type(), VyGiVisualStyle::kCustom);
  EXPECT_EQ(dbObjTestErrorCode([] { VyDbVisualStyle::rxInit(); }), eExtendedError);
  VyDbVisualStyle::rxUninit();
  EXPECT_EQ(dbObjTestErrorCode([] { VyDbVisualStyle::rxUninit(); }), eNotInitializedYet);
  EXPECT_EQ(dbObjTestErrorCode([] { VyDbVisualStyle::createObject(); }), eNotInitializedYet);
  VyDbVisualStyle::rxInit();
}

TEST_F(DbVisualStyleTest, NewObjectDefaultsAndTypeConfiguresProperties) {
  VySmartPtr<VyDbVisualStyle> s = newStyle();
  EXPECT_TRUE(s->description().isEmpty());
  EXPECT_FALSE(s->isInternalUseOnly());
  EXPECT_EQ(s->olderLayoutValue(), 0.0);
  EXPECT_EQ(s->propertyLayoutLevel(), 3);
  EXPECT_EQ(s->faceStyle().lightingModel(), 2);
  EXPECT_TRUE(s->setType(VyGiVisualStyle::kBrighten));
  EXPECT_EQ(s->type(), VyGiVisualStyle::kBrighten);
  EXPECT_EQ(s->displayStyle().brightness(), 50.0);
  VyStaticRxObject<VyGiEdgeStyleImpl> edge;
  edge.setEdgeOverhang(11, false);
  s->setEdgeStyle(edge);
  EXPECT_EQ(s->edgeStyle().edgeOverhang(), 11);
}

TEST_F(DbVisualStyleTest, ReadersNeedAnOpenObjectAndWritersAWriteOpen) {
  const VyDbObjectId id = addStyle(newStyle().get());
  VySmartPtr<VyDbVisualStyle> s = open(id, kVyDbForRead);
  EXPECT_EQ(s->type(), VyGiVisualStyle::kCustom);
  EXPECT_EQ(dbObjTestErrorCode([&] { s->setDescription(VyString(u"x")); }), eNotOpenedForWrite);
  EXPECT_EQ(dbObjTestErrorCode([&] { s->setType(VyGiVisualStyle::kFlat); }), eNotOpenedForWrite);
  EXPECT_EQ(dbObjTestErrorCode([&] { s->setTrait(dbVsProp(0), int32_t(1)); }), eNotOpenedForWrite);
}

TEST_F(DbVisualStyleTest, RefusedTraitsThrowInvalidInput) {
  VySmartPtr<VyDbVisualStyle> s = newStyle();
  VyCmColor red;
  red.setRGB(255, 0, 0);
  EXPECT_EQ(dbObjTestErrorCode([&] { s->setTrait(dbVsProp(58), int32_t(1)); }), eInvalidInput);
  EXPECT_EQ(dbObjTestErrorCode([&] { s->setTrait(dbVsProp(4), int32_t(1)); }), eInvalidInput);
  EXPECT_EQ(dbObjTestErrorCode([&] { s->setTrait(dbVsProp(0), 1.0); }), eInvalidInput);
  EXPECT_EQ(dbObjTestErrorCode([&] { s->setTrait(dbVsProp(6), static_cast<VyCmColor*>(nullptr)); }),
            eInvalidInput);
  EXPECT_EQ(dbObjTestErrorCode([&] { s->setTrait(dbVsProp(4), &red); }), eInvalidInput);
  EXPECT_EQ(dbObjTestErrorCode([&] { s->setTraitFlag(dbVsProp(4), 1, true); }), eInvalidInput);
  s->setTraitFlag(dbVsProp(14), 0x2, true);
  EXPECT_EQ(s->edgeStyle().edgeModifiers(), 0xAu);
  VyGiVisualStyle::Operation op = VyGiVisualStyleOperations::kInherit;
  EXPECT_EQ(s->trait(dbVsProp(14), &op)->asInt(), 0xA);
  EXPECT_EQ(op, VyGiVisualStyleOperations::kSet);
}

TEST_F(DbVisualStyleTest, NameIsTheKeyInTheOwnerDictionary) {
  const VyDbObjectId dictId = styleDictionary(true);
  VySmartPtr<VyDbVisualStyle> s = newStyle();
  {
    VySmartPtr<VyDbDictionary> dict = openDict(dictId, kVyDbForWrite);
    dict->setAt(VyString(u"Studio"), s.get());
  }
  EXPECT_EQ(s->name().compare(u"Studio"), 0);
  VySmartPtr<VyDbVisualStyle> loose = newStyle();
  EXPECT_EQ(dbObjTestErrorCode([&] { loose->name(); }), eInvalidOwnerObject);
  // An owner that does not hold the object.
  const VyDbObjectId other = addStyle(newStyle().get());
  VySmartPtr<VyDbVisualStyle> w = open(other, kVyDbForWrite);
  w->setOwnerId(dictId);
  EXPECT_EQ(dbObjTestErrorCode([&] { w->name(); }), eInvalidOwnerObject);
}

TEST_F(DbVisualStyleTest, DwgRoundTripOfEachLayout) {
  struct Case {
    int32_t version;
    bool operations;   // operations carried
    bool styleLevel;   // properties 28 to 57 carried
    int16_t level;     // property layout level after reading
    double brightness; // as read back
  };
  const Case cases[] = {{24, false, false, 3, 37.0},
                        {27, false, false, 3, 37.0},
                        {29, true, false, 2, 37.8},
                        {32, true, true, 3, 37.8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    VySmartPtr<VyDbVisualStyle> src = sampleStyle();
    const VyArray<uint8_t> bytes = writeDwg(src.get(), c.version);
    VySmartPtr<VyDbVisualStyle> dst = newStyle();
    readDwg(dst.get(), bytes, c.version);
    EXPECT_EQ(dst->description().compare(u"Mine"), 0);
    EXPECT_EQ(dst->type(), VyGiVisualStyle::kShadesOfGray);
    EXPECT_TRUE(dst->isInternalUseOnly());
    EXPECT_EQ(dst->propertyLayoutLevel(), c.level);
    EXPECT_EQ(dst->faceStyle().lightingModel(), 3);
    EXPECT_EQ(dst->faceStyle().opacityLevel(), 0.75);
    EXPECT_EQ(dst->faceStyle().monoColor().color(), 0xC2010203u);
    EXPECT_EQ(dst->edgeStyle().smoothAngle(), 33.0);
    EXPECT_EQ(dst->edgeStyle().edgeWidth(), 4);
    EXPECT_EQ(dst->edgeStyle().silhouetteWidth(), -3);
    EXPECT_EQ(dst->edgeStyle().edgeProperty23(), 12);
    EXPECT_EQ(dst->displayStyle().brightness(), c.brightness);
    EXPECT_EQ(dst->trait(dbVsProp(0))->asInt(), 3);
    VyGiVisualStyle::Operation op = VyGiVisualStyleOperations::kSet;
    dst->trait(dbVsProp(13), &op);
    EXPECT_EQ(op,
              c.operations ? VyGiVisualStyleOperations::kDisable : VyGiVisualStyleOperations::kSet);
    EXPECT_EQ(dst->trait(dbVsProp(37))->asInt(), c.styleLevel ? 77 : 50);
    EXPECT_EQ(dst->trait(dbVsProp(57))->asDouble(), c.styleLevel ? 0.125 : 1.0);
    EXPECT_EQ(dst->trait(dbVsProp(41))->asColor().color(),
              c.styleLevel ? 0xC3000005u : 0xC2000000u);
    dst->trait(dbVsProp(41), &op);
    EXPECT_EQ(op,
              c.styleLevel ? VyGiVisualStyleOperations::kDisable : VyGiVisualStyleOperations::kSet);
  }
}

TEST_F(DbVisualStyleTest, DwgOldLayoutKeepsTheOlderValueFromVersion27Only) {
  VySmartPtr<VyDbVisualStyle> src = newStyle();
  DbDxfRecorder in(27);
  in.add(100).text = VyString(u"AcDbVisualStyle");
  in.add(45).real = 2.5;
  ASSERT_EQ(src->readDxfFields(&in), eOk);
  ASSERT_EQ(src->olderLayoutValue(), 2.5);
  for (int32_t version : {26, 27}) {
    VySmartPtr<VyDbVisualStyle> dst = newStyle();
    readDwg(dst.get(), writeDwg(src.get(), version), version);
    EXPECT_EQ(dst->olderLayoutValue(), vyDwgIs(version, VyDwgRelease::k2007) ? 2.5 : 0.0)
        << version;
  }
}

namespace {
// A stream that hands out the markers 101, 102 and 103 as values that are not finite numbers
// (the stream itself never stores such a value).
class DbVsNonFiniteStreamBase : public DbFilingTestStreamBase {
public:
  double readDouble() override {
    const double v = DbFilingTestStreamBase::readDouble();
    if (v == 101.0)
      return std::numeric_limits<double>::quiet_NaN();
    if (v == 102.0)
      return std::numeric_limits<double>::infinity();
    if (v == 103.0)
      return -std::numeric_limits<double>::infinity();
    return v;
  }
};
using DbVsNonFiniteStream = VyStaticRxObject<DbVsNonFiniteStreamBase>;
} // namespace

TEST_F(DbVisualStyleTest, DwgNonFiniteDoublesFallBackToTheDefaults) {
  // A full-layout record written by hand, every double property not a finite number.
  const double bad[] = {101.0, 102.0, 103.0};
  VySmartPtr<VyDbVisualStyle> probe = newStyle();
  DbFilingTestStream st;
  st.m_db = m_db.get();
  st.m_version = 32;
  st.openWrite();
  probe->VyDbObject::writeDwgFields(&st);
  st.writeString(VyString(u"Bad"));
  st.writeInt32(VyGiVisualStyle::kCustom);
  st.writeInt16(2);
  st.writeBool(false);
  int doubles = 0;
  for (int id = 0; id < 58; ++id) {
    switch (VyGiVisualStyle::propertyType(dbVsProp(id))) {
    case VyGiVariant::kBoolean:
      st.writeBool(false);
      break;
    case VyGiVariant::kInteger:
      st.writeInt32(0);
      break;
    case VyGiVariant::kDouble:
      st.writeDouble(bad[doubles++ % 3]);
      break;
    case VyGiVariant::kColor:
      VyCmColor().writeDwg(&st);
      break;
    default:
      st.writeString(VyString(u"t"));
      break;
    }
    st.writeInt16(1);
  }
  const VyArray<uint8_t> bytes = st.closeWrite();
  VySmartPtr<VyDbVisualStyle> dst = newStyle();
  dst->setTrait(dbVsProp(4), 0.3);
  dst->setTrait(dbVsProp(56), 7.0);
  DbVsNonFiniteStream in;
  in.m_db = m_db.get();
  in.m_version = 32;
  in.openReadBytes(bytes);
  ASSERT_EQ(dst->readDwgFields(&in), eOk);
  const std::pair<int, double> expected[] = {{4, 0.6},  {5, 30.0}, {13, 1.0}, {16, 1.0}, {26, 0.0},
                                             {38, 0.0}, {39, 1.0}, {52, 1.0}, {56, 1.0}, {57, 1.0}};
  for (const auto& e : expected)
    EXPECT_EQ(dst->trait(dbVsProp(e.first))->asDouble(), e.second) << e.first;
}

TEST_F(DbVisualStyleTest, TruncatedDwgDataThrowsAKitError) {
  VySmartPtr<VyDbVisualStyle> src = sampleStyle();
  for (int32_t version : {27, 32}) {
    const VyArray<uint8_t> bytes = writeDwg(src.get(), version);
    for (uint32_t keep : {0u, 3u, bytes.length() / 2, bytes.length() - 2}) {
      VyArray<uint8_t> cut;
      for (uint32_t i = 0; i < keep; ++i)
        cut.append(bytes[i]);
      VySmartPtr<VyDbVisualStyle> dst = newStyle();
      DbFilingTestStream st;
      st.m_db = m_db.get();
      st.m_version = version;
      st.openReadBytes(cut);
      EXPECT_NE(dbObjTestErrorCode([&] { dst->readDwgFields(&st); }), -1) << version << " " << keep;
    }
  }
}

TEST_F(DbVisualStyleTest, DxfOldLayoutWritesIndexFiveBeforeTheMonoColour) {
  VySmartPtr<VyDbVisualStyle> src = sampleStyle();
  DbDxfRecorder rec(27);
  src->writeDxfFields(&rec);
  const size_t at = markerAt(rec);
  ASSERT_LT(at, rec.items.size());
  const int32_t codes[] = {2,  70, 71, 72,  73,  90,  40,  41, 62, 63,  421, 431,
                           74, 91, 64, 65,  75,  175, 42,  92, 66, 43,  76,  77,
                           78, 67, 79, 170, 171, 290, 174, 93, 44, 173, 291, 45};
  ASSERT_EQ(rec.items.size(), at + 1 + sizeof(codes) / sizeof(codes[0]));
  for (size_t i = 0; i < sizeof(codes) / sizeof(codes[0]); ++i)
    EXPECT_EQ(rec.items[at + 1 + i].code, codes[i]) << i;
  EXPECT_EQ(rec.find(62)->integer, 5);
  EXPECT_EQ(countCode(rec, 176), 0);

  DbDxfRecorder in = fromMarker(rec);
  VySmartPtr<VyDbVisualStyle> dst = newStyle();
  ASSERT_EQ(dst->readDxfFields(&in), eOk);
  const VyCmColor* mono = dst->visualStyle().colorValue(dbVsProp(6));
  EXPECT_EQ(mono->color(), 0xC2010203u);
  EXPECT_EQ(mono->colorName().compare(u"Sea"), 0);
  EXPECT_EQ(dst->edgeStyle().silhouetteWidth(), -3);
  EXPECT_EQ(dst->displayStyle().brightness(), 37.8);
  EXPECT_TRUE(dst->isInternalUseOnly());
}

TEST_F(DbVisualStyleTest, DxfNewerLayoutsCarryOperations) {
  VySmartPtr<VyDbVisualStyle> src = sampleStyle();
  {
    DbDxfRecorder rec(29);
    src->writeDxfFields(&rec);
    const size_t at = markerAt(rec);
    EXPECT_EQ(rec.items[at + 3].code, 177);
    EXPECT_EQ(rec.items[at + 3].integer, 2);
    EXPECT_EQ(rec.items[at + 4].code, 291);
    EXPECT_EQ(countCode(rec, 176), 28);
    EXPECT_EQ(countCode(rec, 174), 0);
    EXPECT_EQ(countCode(rec, 45), 0);
    // 62 counts with property 6: 63 and its true-colour groups follow, then 176.
    for (size_t i = at; i < rec.items.size(); ++i)
      if (rec.items[i].code == 75) {
        ASSERT_EQ(rec.items[i + 1].code, 176);
        EXPECT_EQ(rec.items[i + 1].integer, 1);
      }
  }
  DbDxfRecorder rec(32);
  src->writeDxfFields(&rec);
  const size_t at = markerAt(rec);
  EXPECT_EQ(rec.items[at + 3].code, 177);
  EXPECT_EQ(rec.items[at + 3].integer, 3);
  EXPECT_EQ(rec.items[at + 5].code, 70);
  EXPECT_EQ(rec.items[at + 5].integer, 58);
  EXPECT_EQ(countCode(rec, 176), 58);

  for (int32_t version : {29, 32}) {
    SCOPED_TRACE(version);
    DbDxfRecorder out(version);
    src->writeDxfFields(&out);
    DbDxfRecorder in = fromMarker(out);
    VySmartPtr<VyDbVisualStyle> dst = newStyle();
    ASSERT_EQ(dst->readDxfFields(&in), eOk);
    EXPECT_TRUE(dst->visualStyle() == src->visualStyle() || vyDwgIs(version, VyDwgRelease::k2010));
    VyGiVisualStyle::Operation op = VyGiVisualStyleOperations::kSet;
    EXPECT_EQ(dst->trait(dbVsProp(0), &op)->asInt(), 3);
    EXPECT_EQ(op, VyGiVisualStyleOperations::kInherit);
    EXPECT_EQ(dst->trait(dbVsProp(37))->asInt(),
              vyDwgIs(version, VyDwgRelease::k2018Beta) ? 77 : 50);
    EXPECT_EQ(dst->propertyLayoutLevel(), 3);
    EXPECT_EQ(dst->description().compare(u"Mine"), 0);
  }
}

TEST_F(DbVisualStyleTest, DxfPropertyListSurvivesHostileCountsAndKinds) {
  struct Case {
    const char* what;
    int count;
    bool wrongKindFirst;
    bool endEarly;
  };
  const Case cases[] = {{"count beyond the table", 1000, false, false},
                        {"negative count", -5, false, false},
                        {"value of another kind", 3, true, false},
                        {"list ends early", 58, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DbDxfRecorder in(32);
    in.add(100).text = VyString(u"AcDbVisualStyle");
    in.add(177).integer = 3;
    in.add(70).integer = c.count;
    if (c.wrongKindFirst) {
      in.add(40).real = 9.0; // property 0 is an integer
      in.add(176).integer = 2;
    } else {
      in.add(90).integer = 1; // property 0
      in.add(176).integer = 2;
    }
    in.add(90).integer = 3; // property 1
    in.add(291).integer = 1;
    in.add(90).integer = 4; // property 2
    if (!c.endEarly && c.count > 3)
      for (int i = 0; i < 100; ++i)
        in.add(90).integer = 9; // more values than any count allows
    in.add(1001).text = VyString(u"APP");
    VySmartPtr<VyDbVisualStyle> dst = newStyle();
    ASSERT_EQ(dst->readDxfFields(&in), eOk);
    EXPECT_EQ(in.nextItem(), 1001);
    if (c.count <= 0) {
      EXPECT_EQ(dst->faceStyle().lightingModel(), 2);
      continue;
    }
    EXPECT_EQ(dst->faceStyle().lightingModel(), c.wrongKindFirst ? 2 : 1);
    EXPECT_EQ(dst->faceStyle().lightingQuality(), 3);
    EXPECT_EQ(dst->faceStyle().faceColorMode(), 4);
    EXPECT_TRUE(dst->isInternalUseOnly());
    // Property 4 is a double: integer groups never land there.
    EXPECT_EQ(dst->faceStyle().opacityLevel(), 0.6);
    if (c.endEarly) {
      EXPECT_EQ(dst->edgeStyle().edgeModel(), 1);
    }
  }
}

TEST_F(DbVisualStyleTest, DxfReadRepairsNonFiniteValuesAndSkipsUnknownGroups) {
  DbDxfRecorder in(27);
  in.add(100).text = VyString(u"AcDbVisualStyle");
  in.add(2).text = VyString(u"Odd");
  in.add(40).real = std::numeric_limits<double>::quiet_NaN();
  in.add(999).text = VyString(u"comment");
  in.add(44).real = std::numeric_limits<double>::infinity();
  in.add(45).real = std::numeric_limits<double>::quiet_NaN();
  in.add(62).integer = 5;
  in.add(174).integer = 3;
  in.add(0).text = VyString(u"ENDSEC");
  VySmartPtr<VyDbVisualStyle> dst = newStyle();
  ASSERT_EQ(dst->readDxfFields(&in), eOk);
  EXPECT_EQ(dst->description().compare(u"Odd"), 0);
  EXPECT_EQ(dst->faceStyle().opacityLevel(), 0.6);
  EXPECT_EQ(dst->displayStyle().brightness(), 0.0);
  EXPECT_EQ(dst->olderLayoutValue(), 0.0);
  EXPECT_EQ(dst->edgeStyle().extraSetting(), 3u);
}

TEST_F(DbVisualStyleTest, NewDrawingGetsEveryBuiltInStyle) {
  vyDbCreateDefaultVisualStyles(m_db.get());
  const std::vector<VyString> keys = styleKeys();
  ASSERT_EQ(keys.size(), size_t(vyDbBuiltInVisualStyleCount()));
  VySmartPtr<VyDbDictionary> dict = openDict(styleDictionary(false), kVyDbForRead);
  for (uint32_t k = 0; k < vyDbBuiltInVisualStyleCount(); ++k) {
    const VyDbBuiltInVisualStyle& row = vyDbBuiltInVisualStyle(k);
    const VyDbObjectId id = dict->getAt(VyString(row.name));
    ASSERT_FALSE(id.isNull()) << k;
    VySmartPtr<VyDbVisualStyle> s = open(id, kVyDbForRead);
    EXPECT_EQ(s->type(), row.type) << k;
    EXPECT_EQ(s->isInternalUseOnly(), row.internalUseOnly) << k;
    EXPECT_EQ(s->description().compare(row.name), 0) << k;
  }
  EXPECT_EQ(dbObjTestErrorCode([] { vyDbBuiltInVisualStyle(24); }), eInvalidIndex);
  // A second call finds them all.
  vyDbCreateDefaultVisualStyles(m_db.get());
  EXPECT_EQ(styleKeys().size(), keys.size());
}

TEST_F(DbVisualStyleTest, ExistingKeysMatchBuiltInsCaseInsensitivelyWhenShortAndAscii) {
  const VyDbObjectId dictId = styleDictionary(true);
  {
    VySmartPtr<VyDbDictionary> dict = openDict(dictId, kVyDbForWrite);
    for (const char16_t* key :
         {u"wireframe", u"Realistic", u"SHADED", u"x-ray padded to 24 chars", u"Hidd\u00e9n"}) {
      VySmartPtr<VyDbVisualStyle> s = newStyle();
      dict->setAt(VyString(key), s.get());
    }
    // An erased entry does not count.
    VySmartPtr<VyDbVisualStyle> gone = newStyle();
    const VyDbObjectId goneId = dict->setAt(VyString(u"Sketchy"), gone.get());
    gone.release();
    open(goneId, kVyDbForWrite)->erase();
  }
  vyDbCreateDefaultVisualStyles(m_db.get());
  VySmartPtr<VyDbDictionary> dict = openDict(dictId, kVyDbForRead);
  // The own entry under "wireframe" stays as it was.
  EXPECT_EQ(open(dict->getAt(VyString(u"wireframe")), kVyDbForRead)->type(),
            VyGiVisualStyle::kCustom);
  EXPECT_TRUE(dict->has(VyString(u"X-Ray")));
  EXPECT_TRUE(dict->has(VyString(u"Hidden")));
  EXPECT_TRUE(dict->has(VyString(u"Flat")));
  VySmartPtr<VyDbVisualStyle> sketchy = open(dict->getAt(VyString(u"Sketchy")), kVyDbForRead);
  EXPECT_EQ(sketchy->type(), VyGiVisualStyle::kSketchy);
  // 5 own keys + the 24 built-ins less the three matched ("wireframe", "Realistic", "SHADED").
  EXPECT_EQ(styleKeys().size(), size_t(5 + 21));
}

TEST_F(DbVisualStyleTest, ErasedStyleDictionaryIsReplaced) {
  const VyDbObjectId old = styleDictionary(true);
  openDict(old, kVyDbForWrite)->erase();
  vyDbCreateDefaultVisualStyles(m_db.get());
  VySmartPtr<VyDbDictionary> root = openDict(m_rootId, kVyDbForRead);
  const VyDbObjectId now = root->getAt(VyString(u"ACAD_VISUALSTYLE"));
  EXPECT_NE(now, old);
  EXPECT_EQ(openDict(now, kVyDbForRead)->numEntries(), 24u);
}
