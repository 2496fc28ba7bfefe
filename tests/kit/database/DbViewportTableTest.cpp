// The viewport table's rules: duplicate "*Active" names, the active record, round-trip names;
// and the overflow-free division of the viewport scale.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "DbViewportTestSupport.h"
#include "VyDbSymbolTable.h"
#include "VyDbViewportTable.h"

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
    return vyDbViewportTableAdd(table(kVyDbForWrite).get(), r.get());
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
  EXPECT_EQ(vyDbViewportActiveRecordId(t.get()), first);
  EXPECT_NE(vyDbViewportActiveRecordId(t.get()), saved);
}

TEST_F(DbViewportTableTest, NoActiveRecordGivesNull) {
  add(u"Saved");
  EXPECT_TRUE(vyDbViewportActiveRecordId(table().get()).isNull());
}

TEST_F(DbViewportTableTest, AddRefusesEmptyNamesAndOtherRecords) {
  VySmartPtr<VyDbViewportTableRecord> unnamed = newVport(nullptr);
  EXPECT_EQ(
      dbObjTestErrorCode([&] { vyDbViewportTableAdd(table(kVyDbForWrite).get(), unnamed.get()); }),
      106);
  VySmartPtr<VyDbSymbolTableRecord> other(new VyDbSymbolTableRecord(), kVyRxObjAttach);
  other->setName(VyString(u"X"));
  EXPECT_EQ(
      dbObjTestErrorCode([&] { vyDbViewportTableAdd(table(kVyDbForWrite).get(), other.get()); }),
      63);
  EXPECT_EQ(dbObjTestErrorCode([&] { vyDbViewportTableAdd(table().get(), newVport().get()); }), 62);
}

TEST_F(DbViewportTableTest, SetActiveRecordMovesItFirst) {
  const VyDbObjectId a = add(u"*Active");
  const VyDbObjectId b = add(u"Saved");
  EXPECT_NO_THROW(vyDbViewportSetActiveRecord(table(kVyDbForWrite).get(), b));
  VySmartPtr<VyDbViewportTable> t = table();
  EXPECT_NO_THROW(EXPECT_EQ(t->idAt(0), b));
  EXPECT_NO_THROW(EXPECT_EQ(t->idAt(1), a));
  // Lookups by name still work after the exchange.
  EXPECT_NO_THROW(EXPECT_EQ(t->getIdByName(VyString(u"Saved")), b));
  t.release();
  // The record named "*Active" already is the active one: nothing to do, so a table open for
  // read will do, and the order stays.
  EXPECT_NO_THROW(vyDbViewportSetActiveRecord(table().get(), a));
  EXPECT_EQ(table()->idAt(0), b);
}

TEST_F(DbViewportTableTest, SetActiveRecordErrors) {
  add(u"*Active");
  const VyDbObjectId stranger = dbFilingAddPlain(m_db.get());
  EXPECT_EQ(dbObjTestErrorCode(
                [&] { vyDbViewportSetActiveRecord(table(kVyDbForWrite).get(), stranger); }),
            eKeyNotFound);
  EXPECT_EQ(dbObjTestErrorCode(
                [&] { vyDbViewportSetActiveRecord(table(kVyDbForWrite).get(), VyDbObjectId()); }),
            eKeyNotFound);
  const VyDbObjectId saved = add(u"Saved");
  EXPECT_EQ(dbObjTestErrorCode([&] { vyDbViewportSetActiveRecord(table().get(), saved); }), 62);
}

TEST_F(DbViewportTableTest, RoundTripNameHasPointsWhateverTheLocale) {
  VySmartPtr<VyDbViewportTableRecord> r = newVport();
  EXPECT_EQ(utf8(vyDbViewportRoundTripName(r.get())), "VTR_0.000_0.000_1.000_1.000_");
  r->setLowerLeftCorner(VyGePoint2d(0.5, 0.25));
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = old ? old : "C";
  // A decimal-comma locale, when the machine has one.
  for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE"})
    if (std::setlocale(LC_NUMERIC, name))
      break;
  const std::string got = utf8(vyDbViewportRoundTripName(r.get()));
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(got, "VTR_0.500_0.250_1.000_1.000_");
}

// ---- Safe division ----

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
