// The checks that an id-valued header variable names a record of the right table or an entry of
// the right dictionary, and the MLEADERSCALE check.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "tests/kit/database/DbSymbolUtilTestSupport.h"
#include "kit/database/core/VyDbDatabaseImpl.h"
#include "kit/database/core/VyDbHeaderIdCheck.h"
#include "kit/database/core/VyError_InvalidSysvarValue.h"

namespace {

using DbHeaderIdCheckUcsRecord = DbSymTabTestRecord<41>;

class DbHeaderIdCheckTest : public DbSvcFixture {
protected:
  void SetUp() override {
    DbSvcFixture::SetUp();
    DbHeaderIdCheckUcsRecord::init(u"AcDbUCSTableRecord", u"UCS");
    m_ucsTable = install(VyDbDatabase::kUcsTable, new VyDbUCSTable());
  }
  void TearDown() override {
    m_db = nullptr;
    DbHeaderIdCheckUcsRecord::uninit();
    DbSvcFixture::TearDown();
  }

  // The name the refusal carries; "-" when the check passes, "?" for another error.
  static VyString refusalName(const std::function<void()>& check) {
    try {
      check();
    } catch (const VyError_InvalidSysvarValue& e) {
      EXPECT_EQ(eInvalidInput, e.code());
      return e.name();
    } catch (const VyError&) {
      return VyString(u"?");
    }
    return VyString(u"-");
  }
  VyDbHeaderIdCheck make(const char16_t* name, const VyDbObjectId& id, bool withDb = true) {
    VyDbHeaderIdCheck c;
    c.m_name = name;
    c.m_pDatabase = withDb ? m_db.get() : nullptr;
    c.m_id = id;
    return c;
  }
  // A new dictionary entry of the named-objects dictionary's sub-dictionary.
  VyDbObjectId addEntry(const VyDbObjectId& dictId, const char16_t* key) {
    VySmartPtr<VyDbObject> o = dictId.openOrThrow(kVyDbForWrite);
    VySmartPtr<VyDbDictionary> entry(new VyDbDictionary(), kVyRxObjAttach);
    return VyDbDictionary::cast(o.get())->setAt(VyString(key), entry.get());
  }
  VyDbObjectId rootEntry(const char16_t* key) {
    VySmartPtr<VyDbObject> o = m_nod.openOrThrow(kVyDbForRead);
    return VyDbDictionary::cast(o.get())->getAt(VyString(key));
  }
  VyDbObjectId m_ucsTable;
};

} // namespace

TEST_F(DbHeaderIdCheckTest, TableChecksAcceptOnlyRecordsOfTheirTable) {
  const VyDbObjectId layer = addRecord(m_layers, new VyDbLayerTableRecord(), u"Walls");
  const VyDbObjectId linetype = addLinetype(u"Dashed");
  const VyDbObjectId style = addStyle(u"Notes");
  const VyDbObjectId dimStyle = addRecord(m_dimStyles, new DbSvcDimStyleRecord(), u"Standard");
  const VyDbObjectId ucs = addRecord(m_ucsTable, new DbHeaderIdCheckUcsRecord(), u"Front");
  struct Row {
    const char16_t* name;
    std::function<void(const VyDbHeaderIdCheck&)> check;
    VyDbObjectId good;
    VyDbObjectId wrong;
  };
  const Row rows[] = {
      {u"CLAYER", [](const VyDbHeaderIdCheck& c) { c.checkLayer(); }, layer, linetype},
      {u"CELTYPE", [](const VyDbHeaderIdCheck& c) { c.checkLinetype(); }, linetype, layer},
      {u"TEXTSTYLE", [](const VyDbHeaderIdCheck& c) { c.checkTextStyle(); }, style, dimStyle},
      {u"DIMSTYLE", [](const VyDbHeaderIdCheck& c) { c.checkDimStyle(); }, dimStyle, style},
      {u"UCSNAME", [](const VyDbHeaderIdCheck& c) { c.checkUcs(); }, ucs, layer},
  };
  for (const Row& r : rows) {
    const VyString name(r.name);
    EXPECT_EQ(0, refusalName([&] { r.check(make(r.name, r.good)); }).compare(u"-")) << name.toUtf8();
    EXPECT_EQ(0, refusalName([&] { r.check(make(r.name, r.wrong)); }).compare(name))
        << name.toUtf8();
    // Without a database of its own the check takes the id's.
    EXPECT_EQ(0, refusalName([&] { r.check(make(r.name, r.good, false)); }).compare(u"-"))
        << name.toUtf8();
  }
}

TEST_F(DbHeaderIdCheckTest, NullIdsPassOnlyWhereTheVariableAllowsThem) {
  const VyDbObjectId none;
  EXPECT_EQ(0, refusalName([&] { make(u"CLAYER", none).checkLayer(); }).compare(u"CLAYER"));
  EXPECT_EQ(0, refusalName([&] { make(u"CLAYER", none).checkLayer(true); }).compare(u"-"));
  EXPECT_EQ(0, refusalName([&] { make(u"DIMSTYLE", none).checkDimStyle(); }).compare(u"DIMSTYLE"));
  EXPECT_EQ(0, refusalName([&] { make(u"UCSBASE", none).checkUcs(); }).compare(u"-"));
  EXPECT_EQ(0, refusalName([&] { make(u"CMATERIAL", none).checkMaterial(); }).compare(u"-"));
  EXPECT_EQ(0, refusalName([&] { make(u"DRAGVS", none).checkVisualStyle(); }).compare(u"-"));
  EXPECT_EQ(0, refusalName([&] { make(u"CEPSNID", none).checkPlotStyleName(); }).compare(u"-"));
  // Neither the record nor the id has a database.
  EXPECT_EQ(0,
            refusalName([&] { make(u"CLAYER", none, false).checkLayer(); }).compare(u"CLAYER"));
}

TEST_F(DbHeaderIdCheckTest, TableStyleCheckCreatesItsDictionaryBeforeRefusing) {
  ASSERT_TRUE(rootEntry(u"ACAD_TABLESTYLE").isNull());
  EXPECT_EQ(0, refusalName([&] { make(u"CTABLESTYLE", VyDbObjectId()).checkTableStyle(); })
                   .compare(u"CTABLESTYLE"));
  const VyDbObjectId dict = rootEntry(u"ACAD_TABLESTYLE");
  ASSERT_FALSE(dict.isNull());
  const VyDbObjectId entry = addEntry(dict, u"Standard");
  EXPECT_EQ(0, refusalName([&] { make(u"CTABLESTYLE", entry).checkTableStyle(); }).compare(u"-"));
}

TEST_F(DbHeaderIdCheckTest, DictionaryChecksAcceptOnlyEntriesOfTheirDictionary) {
  const VyDbObjectId material = addEntry(addEntry(m_nod, u"ACAD_MATERIAL"), u"Steel");
  // The visual style dictionary is made by the first check.
  EXPECT_EQ(0, refusalName([&] { make(u"DRAGVS", material).checkVisualStyle(); }).compare(u"DRAGVS"));
  const VyDbObjectId visualStyle = addEntry(rootEntry(u"ACAD_VISUALSTYLE"), u"Realistic");
  const VyDbObjectId mleaderStyle = addEntry(m_db->mleaderStyleDictionaryId(true), u"Standard");
  struct Row {
    const char16_t* name;
    std::function<void(const VyDbHeaderIdCheck&)> check;
    VyDbObjectId good;
    VyDbObjectId wrong;
  };
  const Row rows[] = {
      {u"CMATERIAL", [](const VyDbHeaderIdCheck& c) { c.checkMaterial(); }, material, visualStyle},
      {u"INTERFEREOBJVS", [](const VyDbHeaderIdCheck& c) { c.checkVisualStyle(); }, visualStyle,
       material},
      {u"CMLEADERSTYLE", [](const VyDbHeaderIdCheck& c) { c.checkMLeaderStyle(); }, mleaderStyle,
       material},
      {u"CVIEWDETAILSTYLE", [](const VyDbHeaderIdCheck& c) { c.checkDetailViewStyle(); },
       VyDbObjectId(), mleaderStyle},
  };
  for (const Row& r : rows) {
    const VyString name(r.name);
    if (!r.good.isNull())
      EXPECT_EQ(0, refusalName([&] { r.check(make(r.name, r.good)); }).compare(u"-"))
          << name.toUtf8();
    EXPECT_EQ(0, refusalName([&] { r.check(make(r.name, r.wrong)); }).compare(name))
        << name.toUtf8();
  }
}

TEST_F(DbHeaderIdCheckTest, MLeaderScaleRefusesNegativeAndNonFiniteValues) {
  struct Row {
    double value;
    bool accepted;
  };
  const Row rows[] = {{0.0, true},
                      {2.0, true},
                      {1e-300, true},
                      {-1.0, false},
                      {-1e-300, false},
                      {std::numeric_limits<double>::quiet_NaN(), false},
                      {std::numeric_limits<double>::infinity(), false},
                      {-std::numeric_limits<double>::infinity(), false}};
  for (const Row& r : rows) {
    VyDbHeaderIdCheck c = make(u"MLEADERSCALE", VyDbObjectId());
    c.m_value = r.value;
    EXPECT_EQ(0, refusalName([&] { c.checkMLeaderScale(); })
                     .compare(r.accepted ? u"-" : u"MLEADERSCALE"))
        << r.value;
  }
  // The current multileader style is no annotative style here: any non-negative value passes.
  m_db->dbImpl()->m_hvCMLEADERSTYLE = addEntry(m_db->mleaderStyleDictionaryId(true), u"Plain");
  VyDbHeaderIdCheck c = make(u"MLEADERSCALE", VyDbObjectId());
  c.m_value = 2.0;
  EXPECT_EQ(0, refusalName([&] { c.checkMLeaderScale(); }).compare(u"-"));
  // No database to read the style from.
  VyDbHeaderIdCheck lone = make(u"MLEADERSCALE", VyDbObjectId(), false);
  lone.m_value = 1.0;
  EXPECT_EQ(0, refusalName([&] { lone.checkMLeaderScale(); }).compare(u"MLEADERSCALE"));
}
