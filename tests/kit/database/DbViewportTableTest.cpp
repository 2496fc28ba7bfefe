// The viewport table's rules: duplicate "*Active" names, the active record, round-trip names;
// and the overflow-free division of the viewport scale.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "tests/kit/database/DbViewportTestSupport.h"
#include "tests/support/CommaLocale.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/tables/VyDbRoundTripXrecord.h"
#include "kit/database/tables/VyDbSymbolTable.h"
#include "kit/database/tables/VyDbSymbolTableImpl.h"
#include "kit/database/tables/VyDbViewportTable.h"
#include "kit/database/tables/VyDbViewportTableRecordImpl.h"
#include "kit/database/dictionaries/VyDbXrecord.h"

namespace {

class DbViewportTableTest : public DbViewportFixture {
protected:
  void SetUp() override {
    DbViewportFixture::SetUp();
    VySmartPtr<VyDbViewportTable> t(new VyDbViewportTable(), kVyRxObjAttach);
    m_table = m_db->registerObject(t.get());
    m_db->setRootObjectId(VyDbDatabase::kViewportTable, m_table);
  }
  VyDbObjectId add(const char16_t* name, VyGePoint2d ll = VyGePoint2d(0, 0),
                   VyGePoint2d ur = VyGePoint2d(1, 1)) {
    VySmartPtr<VyDbViewportTableRecord> r = newVport(name);
    r->setLowerLeftCorner(ll);
    r->setUpperRightCorner(ur);
    return table(kVyDbForWrite)->add(r.get());
  }
  VySmartPtr<VyDbViewportTable> table(VyDbOpenMode mode = kVyDbForRead) {
    VySmartPtr<VyDbObject> o = m_table.openOrThrow(mode);
    return VySmartPtr<VyDbViewportTable>(VyDbViewportTable::cast(o.get()));
  }
  VyDbObjectId m_table;
};

TEST_F(DbViewportTableTest, DuplicateNamesAreKeptAndFirstActiveAnswers) {
  const VyDbObjectId saved = add(u"Saved");
  const VyDbObjectId first = add(u"*ACTIVE", VyGePoint2d(0, 0), VyGePoint2d(0.5, 1));
  const VyDbObjectId second = add(u"*Active", VyGePoint2d(0.5, 0), VyGePoint2d(1, 1));
  EXPECT_NE(first, second);
  VySmartPtr<VyDbViewportTable> t = table();
  EXPECT_EQ(t->numItems(), 3u);
  EXPECT_TRUE(t->containsId(second));
  EXPECT_EQ(t->activeRecordId(), first);
  EXPECT_NE(t->activeRecordId(), saved);
}

TEST_F(DbViewportTableTest, NoActiveRecordGivesNull) {
  add(u"Saved");
  EXPECT_TRUE(table()->activeRecordId().isNull());
}

TEST_F(DbViewportTableTest, AddRefusesEmptyNamesAndOtherRecords) {
  VySmartPtr<VyDbViewportTableRecord> unnamed = newVport(nullptr);
  EXPECT_EQ(dbObjTestErrorCode([&] { table(kVyDbForWrite)->add(unnamed.get()); }),
            eEmptyRecordName);
  VySmartPtr<VyDbSymbolTableRecord> other(new VyDbSymbolTableRecord(), kVyRxObjAttach);
  other->setName(VyString(u"X"));
  EXPECT_EQ(dbObjTestErrorCode([&] { table(kVyDbForWrite)->add(other.get()); }),
            eNotThatKindOfClass);
  EXPECT_EQ(dbObjTestErrorCode([&] { table()->add(newVport().get()); }), eNotOpenedForWrite);
}

TEST_F(DbViewportTableTest, SetActiveRecordMovesItFirst) {
  const VyDbObjectId a = add(u"*Active");
  const VyDbObjectId b = add(u"Saved");
  EXPECT_NO_THROW(table(kVyDbForWrite)->setActiveRecord(b));
  VySmartPtr<VyDbViewportTable> t = table();
  EXPECT_NO_THROW(EXPECT_EQ(t->idAt(0), b));
  EXPECT_NO_THROW(EXPECT_EQ(t->idAt(1), a));
  // Lookups by name still work after the exchange.
  EXPECT_NO_THROW(EXPECT_EQ(t->getIdByName(VyString(u"Saved")), b));
  t.release();
  // The record named "*Active" already is the active one: nothing to do, so a table open for
  // read will do, and the order stays.
  EXPECT_NO_THROW(table()->setActiveRecord(a));
  EXPECT_EQ(table()->idAt(0), b);
}

TEST_F(DbViewportTableTest, SetActiveRecordErrors) {
  add(u"*Active");
  const VyDbObjectId stranger = dbFilingAddPlain(m_db.get());
  EXPECT_EQ(dbObjTestErrorCode([&] { table(kVyDbForWrite)->setActiveRecord(stranger); }),
            eKeyNotFound);
  EXPECT_EQ(dbObjTestErrorCode([&] { table(kVyDbForWrite)->setActiveRecord(VyDbObjectId()); }),
            eKeyNotFound);
  const VyDbObjectId saved = add(u"Saved");
  EXPECT_EQ(dbObjTestErrorCode([&] { table()->setActiveRecord(saved); }), eNotOpenedForWrite);
}

TEST_F(DbViewportTableTest, RoundTripNameHasPointsWhateverTheLocale) {
  VySmartPtr<VyDbViewportTableRecord> r = newVport();
  EXPECT_EQ(utf8(vyDbViewportRoundTripName(r.get())), "VTR_0.000_0.000_1.000_1.000_");
  r->setLowerLeftCorner(VyGePoint2d(0.5, 0.25));
  CommaLocale comma(LC_NUMERIC);
  if (!comma.active())
    GTEST_SKIP() << kCommaLocaleMissing;
  SCOPED_TRACE(comma.name());
  const std::string got = utf8(vyDbViewportRoundTripName(r.get()));
  comma.restore();
  EXPECT_EQ(got, "VTR_0.500_0.250_1.000_1.000_");
}

// A new record closed without a visual style takes "2dWireframe"; one that has a style keeps it.
TEST_F(DbViewportTableTest, NewRecordTakesTheWireframeVisualStyleOnClose) {
  VyDbObjectId wireframe, other;
  {
    VySmartPtr<VyDbDictionary> nod(new VyDbDictionary(), kVyRxObjAttach);
    m_db->setRootObjectId(VyDbDatabase::kNamedObjectsDictionary, m_db->registerObject(nod.get()));
    VySmartPtr<VyDbDictionary> styles(new VyDbDictionary(), kVyRxObjAttach);
    nod->putEntry(VyString(u"ACAD_VISUALSTYLE"), styles.get());
    VySmartPtr<VyDbDictionary> w(new VyDbDictionary(), kVyRxObjAttach);
    VySmartPtr<VyDbDictionary> o(new VyDbDictionary(), kVyRxObjAttach);
    wireframe = styles->putEntry(VyString(u"2dWireframe"), w.get());
    other = styles->putEntry(VyString(u"Realistic"), o.get());
  }
  const VyDbObjectId plain = add(u"*Active");
  VyDbObjectId styled;
  {
    VySmartPtr<VyDbViewportTableRecord> r = newVport(u"Saved");
    r->setVisualStyle(other);
    styled = table(kVyDbForWrite)->add(r.get());
  }
  auto styleOf = [](const VyDbObjectId& id) {
    VySmartPtr<VyDbObject> o = id.openOrThrow(kVyDbForRead);
    return VyDbViewportTableRecord::cast(o.get())->visualStyle();
  };
  EXPECT_EQ(styleOf(plain), wireframe);
  EXPECT_EQ(styleOf(styled), other);
}

// ---- Safe division ----

class DbViewportTableRoundTripTest : public DbViewportTableTest {
protected:
  void SetUp() override {
    DbViewportTableTest::SetUp();
    VyDbXrecord::rxInit();
    VyDbXrecordIterator::rxInit();
    m_db->getHostServices()->setSaveRoundTrip(true);
  }
  void TearDown() override {
    VyDbXrecordIterator::rxUninit();
    VyDbXrecord::rxUninit();
    DbViewportTableTest::TearDown();
  }
  VyDbObjectId addWith(VyGePoint2d ll, VyGePoint2d ur, double brightness, int16_t gridMajor) {
    const VyDbObjectId id = add(u"*Active", ll, ur);
    VySmartPtr<VyDbObject> o = id.openOrThrow(kVyDbForWrite);
    VyDbViewportTableRecord* r = VyDbViewportTableRecord::cast(o.get());
    r->setBrightness(brightness);
    r->setGridMajor(gridMajor);
    r->setDefaultLightingOn(false);
    return id;
  }
  // What a file of an older release gives back: the defaults of a new record.
  static void forgetRenderingData(const VyDbObjectId& id) {
    VySmartPtr<VyDbObject> o = id.openOrThrow(kVyDbForWrite);
    VyDbViewportTableRecord* r = VyDbViewportTableRecord::cast(o.get());
    r->setBrightness(0.0);
    r->setGridMajor(5);
    r->setDefaultLightingOn(true);
  }
  static VySmartPtr<VyDbViewportTableRecord> rec(const VyDbObjectId& id) {
    VySmartPtr<VyDbObject> o = id.openOrThrow(kVyDbForRead);
    return VySmartPtr<VyDbViewportTableRecord>(VyDbViewportTableRecord::cast(o.get()));
  }
};

TEST_F(DbViewportTableRoundTripTest, RenderingDataComesBackPerRecord) {
  const VyDbObjectId left = addWith(VyGePoint2d(0, 0), VyGePoint2d(0.5, 1), 10.0, 7);
  const VyDbObjectId right = addWith(VyGePoint2d(0.5, 0), VyGePoint2d(1, 1), -20.0, 9);
  {
    VySmartPtr<VyDbViewportTable> t = table(kVyDbForWrite);
    t->tableImpl()->prepareForOlderSave(t.get(), 0, 23);
    EXPECT_FALSE(t->getExtensionDictionaryId().isNull());
  }
  forgetRenderingData(left);
  forgetRenderingData(right);
  {
    VySmartPtr<VyDbViewportTable> t = table(kVyDbForWrite);
    t->tableImpl()->restoreAfterOlderLoad(t.get(), 0, 23);
    const VyDbObjectId dict = t->getExtensionDictionaryId();
    EXPECT_TRUE(dict.isNull() || dict.isErased());
  }
  EXPECT_EQ(rec(left)->brightness(), 10.0);
  EXPECT_EQ(rec(left)->gridMajor(), 7);
  EXPECT_FALSE(rec(left)->isDefaultLightingOn());
  EXPECT_EQ(rec(right)->brightness(), -20.0);
  EXPECT_EQ(rec(right)->gridMajor(), 9);
}

TEST_F(DbViewportTableRoundTripTest, OnlyReleases2000To2004WithTheSwitchOn) {
  addWith(VyGePoint2d(0, 0), VyGePoint2d(1, 1), 10.0, 7);
  const struct {
    int32_t version;
    bool roundTrip;
    bool written;
  } cases[] = {{27, true, false}, {16, true, false}, {25, false, false}, {21, true, true}};
  for (const auto& c : cases) {
    m_db->getHostServices()->setSaveRoundTrip(c.roundTrip);
    VySmartPtr<VyDbViewportTable> t = table(kVyDbForWrite);
    t->tableImpl()->prepareForOlderSave(t.get(), 1, c.version);
    EXPECT_EQ(vyDbRtReadXrecord(t.get(), VyString(kVyDbRoundTripKey)).isEmpty(), !c.written)
        << c.version;
  }
}

// The record's UCS travels through releases 13 and 14 in its own round-trip xrecord.
TEST_F(DbViewportTableRoundTripTest, RecordUcsComesBackFromReleases13And14) {
  const VyDbObjectId id = add(u"*Active");
  const struct {
    int32_t version;
    bool roundTrip;
    bool written;
  } cases[] = {{21, true, true}, {19, true, true}, {23, true, false}, {21, false, false}};
  for (const auto& c : cases) {
    m_db->getHostServices()->setSaveRoundTrip(c.roundTrip);
    VySmartPtr<VyDbObject> o = id.openOrThrow(kVyDbForWrite);
    VyDbViewportTableRecord* r = VyDbViewportTableRecord::cast(o.get());
    VyDbViewportTableRecordImpl* d = r->viewportImpl();
    d->m_bUcsPerViewport = true;
    d->m_bUcsAssociated = false;
    d->m_ucsOrigin = VyGePoint3d(1, 2, 3);
    d->m_ucsXAxis = VyGeVector3d(0, 1, 0);
    d->m_ucsYAxis = VyGeVector3d(-1, 0, 0);
    d->m_elevation = 4.0;
    d->m_renderMode = 2;
    d->prepareForOlderSave(r, 0, c.version);
    EXPECT_EQ(vyDbRtReadXrecord(r, VyString(kVyDbRoundTripKey)).isEmpty(), !c.written)
        << c.version;
    if (!c.written)
      continue;
    // What the older file gives back.
    d->m_bUcsPerViewport = false;
    d->m_bUcsAssociated = true;
    d->m_ucsOrigin = VyGePoint3d();
    d->m_ucsXAxis = VyGeVector3d(1, 0, 0);
    d->m_ucsYAxis = VyGeVector3d(0, 1, 0);
    d->m_elevation = 0.0;
    d->m_renderMode = 0;
    d->restoreAfterOlderLoad(r, 0, c.version);
    EXPECT_TRUE(d->m_bUcsPerViewport);
    EXPECT_FALSE(d->m_bUcsAssociated);
    EXPECT_EQ(d->m_ucsOrigin, VyGePoint3d(1, 2, 3));
    EXPECT_EQ(d->m_ucsXAxis, VyGeVector3d(0, 1, 0));
    EXPECT_EQ(d->m_ucsYAxis, VyGeVector3d(-1, 0, 0));
    EXPECT_EQ(d->m_elevation, 4.0);
    EXPECT_EQ(d->m_renderMode, 2);
    const VyDbObjectId dict = r->getExtensionDictionaryId();
    EXPECT_TRUE(dict.isNull() || dict.isErased()) << "the consumed xrecord goes";
  }
}

TEST_F(DbViewportTableRoundTripTest, MalformedRecordUcsStopsWhereItBreaks) {
  const VyDbObjectId id = add(u"*Active");
  VySmartPtr<VyDbObject> o = id.openOrThrow(kVyDbForWrite);
  VyDbViewportTableRecord* r = VyDbViewportTableRecord::cast(o.get());
  VyDbRoundTripItems items;
  items.append(vyDbRtText(102, VyString(u"UCS")));
  items.append(vyDbRtInt(74, 1));
  items.append(vyDbRtInt(71, 0));
  items.append(vyDbRtReal(146, 9.0)); // the origin is missing
  vyDbRtWriteXrecord(r, VyString(kVyDbRoundTripKey), items);
  VyDbViewportTableRecordImpl* d = r->viewportImpl();
  d->m_bUcsAssociated = true;
  d->restoreAfterOlderLoad(r, 0, 21);
  EXPECT_TRUE(d->m_bUcsPerViewport) << "read before the break";
  EXPECT_FALSE(d->m_bUcsAssociated) << "read before the break";
  EXPECT_EQ(d->m_elevation, 0.0) << "not reached";
  const VyDbRoundTripItems rest = vyDbRtReadXrecord(r, VyString(kVyDbRoundTripKey));
  ASSERT_EQ(rest.length(), 1u) << "the consumed items are cut, the rest stays";
  EXPECT_EQ(rest[0]->restype(), 146);
}

TEST_F(DbViewportTableRoundTripTest, ItemsOfOtherRecordsAndWrongCodesStay) {
  const VyDbObjectId only = addWith(VyGePoint2d(0, 0), VyGePoint2d(1, 1), 10.0, 7);
  VyString name;
  {
    VySmartPtr<VyDbViewportTableRecord> r = rec(only);
    name = vyDbViewportRoundTripName(r.get());
  }
  VyDbRoundTripItems items;
  items.append(vyDbRtText(102, name + u"BRIGHTNESS"));
  items.append(vyDbRtText(1, VyString(u"not a number"))); // wrong code: left alone
  items.append(vyDbRtText(102, VyString(u"VTR_9.000_9.000_9.000_9.000_GRIDMAJOR")));
  items.append(vyDbRtInt(70, 3));
  items.append(vyDbRtText(102, name + u"GRIDMAJOR"));
  items.append(vyDbRtInt(70, 12));
  {
    VySmartPtr<VyDbViewportTable> t = table(kVyDbForWrite);
    vyDbRtWriteXrecord(t.get(), VyString(kVyDbRoundTripKey), items);
    t->tableImpl()->restoreAfterOlderLoad(t.get(), 0, 23);
    EXPECT_EQ(vyDbRtReadXrecord(t.get(), VyString(kVyDbRoundTripKey)).length(), 4u);
  }
  EXPECT_EQ(rec(only)->gridMajor(), 12);
  EXPECT_EQ(rec(only)->brightness(), 10.0);
}

TEST(DbViewportSafeDivideTest, Cases) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double num, den, expected;
  } cases[] = {
      {0.0, 0.0, 0.0},         {0.0, 5.0, 0.0},         {-0.0, 2.0, 0.0},    {3.0, 0.0, 1e300},
      {-3.0, 0.0, -1e300},     {3.0, -0.0, -1e300},     {-3.0, -0.0, 1e300}, {1e300, 1e-10, 1e300},
      {-1e300, 1e-10, -1e300}, {-1e300, -1e-10, 1e300}, {6.0, 3.0, 2.0},     {inf, 2.0, 1e300},
      {-inf, 2.0, -1e300},     {5.0, inf, 0.0},         {nan, 1.0, 0.0},     {1.0, nan, 0.0},
  };
  for (const Case& c : cases) {
    const double got = safeDivide(c.num, c.den);
    EXPECT_EQ(got, c.expected) << c.num << " / " << c.den;
    if (c.expected == 0.0) {
      EXPECT_FALSE(std::signbit(got)) << c.num << " / " << c.den;
    }
  }
  // Small quotients are ordinary divisions, not capped.
  EXPECT_DOUBLE_EQ(safeDivide(1e-300, 1e10), 1e-300 / 1e10);
}

} // namespace
